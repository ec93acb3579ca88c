// Readers of what an OFX server answers to direct connect: the status of any answer (its last
// <CODE> and a message made of the failing codes and the status messages), and the account ids
// of an account-information answer. Both walk the answer with NextOfxTag. An error while a tag
// is read (a code too large for a number, more account ids than the list can count) shows the
// error box with the tag and the answer: Abort ends the reading with what it has, Retry reads
// the tag again, Ignore goes on with the next. Own nothing.
#pragma once

#include <string>
#include <vector>

namespace OfxResponses {

// message: one "Error: " line per different failing code and one line per different status
// message other than SUCCESS, each ended by CR LF; "" when nothing failed. statusCode: the last
// <CODE> read, left as it was when there is none. anyCodeFailed (when given): some <CODE> was not
// 0; a code that cannot be read as a number counts as failing.
void ParseStatementStatus(const std::string& response, std::string& message, std::string& statusCode,
                          bool* anyCodeFailed = nullptr);
// Every <ACCTID> value in answer order, from index 1 (index 0 is left as the caller had it); at
// most 32767 of them.
void ParseAccountInfoResponse(const std::string& response, std::vector<std::string>& list);
// True when the answer confirms a password change: a password-change reply (<PINCHTRNRS>) whose
// status code is 0 and which holds the change's answer (<PINCHRS>). A sign-on alone, a reply that
// failed, or one without the change's answer confirms nothing.
bool PasswordChangeConfirmed(const std::string& response);
// Why the answer is not a whole OFX answer (it holds no <CODE>, or it ends before </OFX>); ""
// when it is one.
std::string IncompleteResponseReason(const std::string& response);

}  // namespace OfxResponses
