/*
 * Builds OFX 1.02 SGML request texts: the fixed header, the signon set, bank or credit-card
 * statement requests, an account-info request and a password-change request. Each builder joins
 * tags with line(), which ends every line in CRLF, and passes user text through OfxValue. Blocks
 * built by the helpers end without a line end, so callers wrap them in line(). NormalizeLineEnds
 * and MaskRequestPasswords rework finished texts: the first turns every line end into CRLF, the
 * second hides the password values.
 */
#include "import/OfxRequests.h"

#include "base/MessageBoxes.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"

namespace OfxRequests {

namespace {

constexpr const char* CrLf = "\r\n";

// The value is not escaped here; callers escape user text with OfxValue before passing it.
std::string line(const std::string& tag, const std::string& value = {}) { return tag + value + CrLf; }

std::string stmtTrnRq(bool bank, const std::string& accountId, const std::string& trnUid, const std::string& start,
                      const std::string& end) {
  // bank picks the STMT element names; otherwise the credit-card ones.
  const std::string trn = bank ? "STMTTRNRQ" : "CCSTMTTRNRQ";
  const std::string rq = bank ? "STMTRQ" : "CCSTMTRQ";
  const std::string from = bank ? "BANKACCTFROM" : "CCACCTFROM";
  std::string s = line("<" + trn + ">") + line("<TRNUID>", OfxValue(trnUid)) + line("<" + rq + ">") +
                  line("<" + from + ">") + line("<ACCTID>", OfxValue(accountId)) + line("</" + from + ">") +
                  line("<INCTRAN>");
  // An empty start or end date leaves its element out of the request entirely.
  if (!start.empty()) s += line("<DTSTART>", OfxValue(start));
  if (!end.empty()) s += line("<DTEND>", OfxValue(end));
  // The closing aggregate tag has no CRLF; the caller's line() adds it.
  return s + line("<INCLUDE>Y") + line("</INCTRAN>") + line("</" + rq + ">") + "</" + trn + ">";
}

std::string accountInfoLines(const std::string& userId, const std::string& clientDateTime) {
  return line("<SIGNUPMSGSRQV1>") + line("<ACCTINFOTRNRQ>") +
         line("<TRNUID>", OfxValue(userId + "-ACCTINFORQ-" + clientDateTime)) + line("<ACCTINFORQ>") +
         line("<DTACCTUP>", "19900101") + line("</ACCTINFORQ>") + line("</ACCTINFOTRNRQ>") +
         line("</SIGNUPMSGSRQV1>");
}

// The header ends in CRLF, and one more CRLF adds a blank line before <OFX>.
std::string opening() { return BuildOfxHeader() + CrLf + line("<OFX>"); }

// Replaces the value after each occurrence of tag by mask.
std::string maskElement(std::string text, std::string_view tag, std::string_view mask) {
  std::size_t at = 0;
  while ((at = text.find(tag, at)) != std::string::npos) {
    const std::size_t start = at + tag.size();
    // A value ends at the next '<', CR or LF. For example, "<USERPASS>abc<GENUSERKEY>N" becomes
    // "<USERPASS>XXX   <GENUSERKEY>N".
    std::size_t stop = text.find_first_of("<\r\n", start);
    if (stop == std::string::npos) stop = text.size();
    text.replace(start, stop - start, mask);
    // Searching resumes after the mask, so the inserted mask is never scanned again.
    at = start + mask.size();
  }
  return text;
}

}  // namespace

std::string OfxValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each character is escaped once in a single pass, so the '&' of an inserted "&lt;" is not
  // escaped again.
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string FormatOfxDate(kv::DateValue date) {
  const int year = kv::Year(date);
  // Years outside 100..9999 give an empty string rather than a malformed date.
  if (year < 100 || year > 9999) return "";
  return kv::Format(date, "yyyymmdd");
}

std::string FormatOfxDateTime(kv::DateValue date) {
  const int year = kv::Year(date);
  if (year < 100 || year > 9999) return "";
  return kv::Format(date, "yyyymmddhhnnss");
}

std::string BuildOfxHeader() {
  return line("OFXHEADER:100") + line("DATA:OFXSGML") + line("VERSION:102") + line("SECURITY:NONE") +
         line("ENCODING:USASCII") + line("CHARSET:1252") + line("COMPRESSION:NONE") + line("OLDFILEUID:NONE") +
         line("NEWFILEUID:NONE");
}

std::string BuildSonrq(const std::string& userId, const std::string& password, const std::string& clientDateTime,
                       const std::string& fid, const std::string& org, const std::string& appId) {
  std::string s = line("<SONRQ>") + line("<DTCLIENT>", clientDateTime) + line("<USERID>", OfxValue(userId)) +
                  line("<USERPASS>", OfxValue(password) + "<GENUSERKEY>N") + line("<LANGUAGE>ENG");
  // The FI aggregate is written only when fid is non-empty; org alone is not enough.
  if (!fid.empty()) s += line("<FI>") + line("<ORG>", OfxValue(org)) + line("<FID>", OfxValue(fid)) + line("</FI>");
  // An empty appId falls back to a fixed application id, written unescaped.
  return s + line("<APPID>", appId.empty() ? std::string("QWIN") : OfxValue(appId)) + line("<APPVER>1000") +
         "</SONRQ>";
}

std::string BuildSignonMsgSet(const std::string& userId, const std::string& password,
                              const std::string& clientDateTime, const std::string& fid, const std::string& org,
                              const std::string& appId) {
  // The signon block is wrapped in line() because BuildSonrq ends without CRLF.
  return line("<SIGNONMSGSRQV1>") + line(BuildSonrq(userId, password, clientDateTime, fid, org, appId)) +
         "</SIGNONMSGSRQV1>";
}

std::string BuildBankStmtTrnRq(const std::string& accountId, const std::string& trnUid, const std::string& start,
                               const std::string& end) {
  return stmtTrnRq(true, accountId, trnUid, start, end);
}

std::string BuildCcStmtTrnRq(const std::string& accountId, const std::string& trnUid, const std::string& start,
                             const std::string& end) {
  return stmtTrnRq(false, accountId, trnUid, start, end);
}

// A request for an unknown message set would go out holding no statement request at all; it is
// reported once and not built.
std::string BuildStatementRequest(const std::string& userId, const std::string& password,
                                  const std::vector<std::string>& accountIds, const std::string& start,
                                  const std::string& end, const std::string& fid, const std::string& org,
                                  const std::string& appId, const std::string& accountClass) {
  const bool bank = accountClass == "Bank";
  // accountClass must be exactly "Bank" or "CC". Any other value, including an empty one, shows a
  // message and returns "".
  if (!bank && accountClass != "CC") {
    kv::MsgBox("BankCC$ " + accountClass + " is invalid in Create OFX stmt request");
    return "";
  }
  // One timestamp serves DTCLIENT and every TRNUID, so all parts of the request agree.
  const std::string now = FormatOfxDateTime(kv::Now());
  const std::string set = bank ? "BANKMSGSRQV1" : "CREDITCARDMSGSRQV1";
  std::string s = opening() + line(BuildSignonMsgSet(userId, password, now, fid, org, appId)) + line("<" + set + ">");
  // Index 0 is never requested, and empty ids are skipped. For example, id "A1" at index 2 gets
  // the TRNUID "A1-2-" followed by the timestamp.
  for (std::size_t i = 1; i < accountIds.size(); ++i) {
    if (accountIds[i].empty()) continue;
    const std::string trnUid = accountIds[i] + "-" + std::to_string(i) + "-" + now;
    s += line(stmtTrnRq(bank, accountIds[i], trnUid, start, end));
  }
  return s + line("</" + set + ">") + "</OFX>";
}

std::string BuildAccountInfoRequest(const std::string& userId, const std::string& password, const std::string& fid,
                                    const std::string& org, const std::string& appId) {
  const std::string now = FormatOfxDateTime(kv::Now());
  return opening() + line(BuildSignonMsgSet(userId, password, now, fid, org, appId)) + accountInfoLines(userId, now) +
         "</OFX>";
}

std::string BuildPasswordChangeRequest(const std::string& userId, const std::string& password,
                                       const std::string& newPassword, const std::string& appId) {
  const std::string now = FormatOfxDateTime(kv::Now());
  // The signon here carries no FI, because fid and org are empty. The account-info request follows
  // after </SIGNONMSGSRQV1>.
  return opening() + line("<SIGNONMSGSRQV1>") + line(BuildSonrq(userId, password, now, "", "", appId)) +
         line("<PINCHTRNRQ>") + line("<TRNUID>", OfxValue(userId + "-PINCHRQ-" + now)) + line("<PINCHRQ>") +
         line("<USERID>", OfxValue(userId)) + line("<NEWUSERPASS>", OfxValue(newPassword) + "</PINCHRQ>") +
         line("</PINCHTRNRQ>") + line("</SIGNONMSGSRQV1>") + accountInfoLines(userId, now) + "</OFX>";
}

std::string NormalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // A lone CR, a lone LF and a CRLF each become one CRLF. For example, "a\rb\nc\r\n" becomes
      // "a\r\nb\r\nc\r\n".
      out += CrLf;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += CrLf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MaskRequestPasswords(std::string_view request) {
  // "<USERPASS>" never matches inside "<NEWUSERPASS>", so each mask touches only its own element.
  // The fixed masks hide the password's length.
  return maskElement(maskElement(std::string(request), "<USERPASS>", "XXX   "), "<NEWUSERPASS>", "ZZZ   ");
}

}  // namespace OfxRequests
