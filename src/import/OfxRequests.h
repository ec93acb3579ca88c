// The OFX 1.02 (SGML) requests that direct connect sends: a bank or credit-card statement
// download, an account-information request and a password change, each a header block, an empty
// line and <OFX> ... </OFX>, lines joined by CR LF and no line end after </OFX>. Also the
// request log's password mask, the response's line ends and the OFX date texts.
// Values go into the request with "&", "<" and ">" written as entities, so no value can open or
// close an element; a value holding CR or LF is refused by the callers (HasLineBreak) before
// a request is built. Owns nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Dates.h"

namespace OfxRequests {

// "&", "<" and ">" as "&amp;", "&lt;" and "&gt;".
std::string OfxValue(std::string_view text);
bool HasLineBreak(std::string_view text);

// "yyyymmdd" and "yyyymmddhhnnss"; "" for a date before the year 100 or after 9999.
std::string FormatOfxDate(kv::DateValue date);
std::string FormatOfxDateTime(kv::DateValue date);

std::string BuildOfxHeader();
std::string BuildSonrq(const std::string& userId, const std::string& password, const std::string& clientDateTime,
                       const std::string& fid, const std::string& org, const std::string& appId);
std::string BuildSignonMsgSet(const std::string& userId, const std::string& password,
                              const std::string& clientDateTime, const std::string& fid, const std::string& org,
                              const std::string& appId);
std::string BuildBankStmtTrnRq(const std::string& accountId, const std::string& trnUid, const std::string& start,
                               const std::string& end);
std::string BuildCcStmtTrnRq(const std::string& accountId, const std::string& trnUid, const std::string& start,
                             const std::string& end);
// accountIds from index 1 (index 0 is not read); empty entries are skipped but keep their
// position in the TRNUID. An account class other than "Bank" or "CC" is reported once
// ("BankCC$ ... is invalid in Create OFX stmt request") and gives "": nothing is to be sent.
std::string BuildStatementRequest(const std::string& userId, const std::string& password,
                                  const std::vector<std::string>& accountIds, const std::string& start,
                                  const std::string& end, const std::string& fid, const std::string& org,
                                  const std::string& appId, const std::string& accountClass);
std::string BuildAccountInfoRequest(const std::string& userId, const std::string& password, const std::string& fid,
                                    const std::string& org, const std::string& appId);
std::string BuildPasswordChangeRequest(const std::string& userId, const std::string& password,
                                       const std::string& newPassword, const std::string& appId);

// Every line end as CR LF.
std::string NormalizeLineEnds(std::string_view text);
// Each <USERPASS> value as "XXX   " and each <NEWUSERPASS> value as "ZZZ   " (a value runs to the
// next "<" or line end).
std::string MaskRequestPasswords(std::string_view request);

}  // namespace OfxRequests
