// The OFX request texts, the password mask, the line-end repair and the response readers.
#include "import/OfxRequests.h"
#include "import/OfxResponses.h"

#include <gtest/gtest.h>

#include "testui/TestBackend.h"

using namespace OfxRequests;

namespace {

// Every whole-request comparison starts with this fixed SGML header, which ends in the opening
// <OFX> tag.
const std::string kHeader =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n";
// The fake clock's start, 2024-01-15 09:00:00.
const std::string kNow = "20240115090000";

// The expected sign-on block for user "jo": the password "s&cret" appears escaped as "s&amp;cret".
// fiBlock sits between LANGUAGE and APPID and is empty when no FID is given. appId defaults to
// QWIN.
std::string sonrq(const std::string& fiBlock, const std::string& appId = "QWIN") {
  return "<SONRQ>\r\n<DTCLIENT>" + kNow + "\r\n<USERID>jo\r\n<USERPASS>s&amp;cret<GENUSERKEY>N\r\n<LANGUAGE>ENG\r\n" +
         fiBlock + "<APPID>" + appId + "\r\n<APPVER>1000\r\n</SONRQ>";
}

// The expected bank statement request for one account. For example, stmt("3", 3, dates) gives
// "<TRNUID>3-3-20240115090000", and dates carries the DTSTART line or nothing.
std::string stmt(const std::string& id, int position, const std::string& dates) {
  return "<STMTTRNRQ>\r\n<TRNUID>" + id + "-" + std::to_string(position) + "-" + kNow +
         "\r\n<STMTRQ>\r\n<BANKACCTFROM>\r\n<ACCTID>" + id + "\r\n</BANKACCTFROM>\r\n<INCTRAN>\r\n" + dates +
         "<INCLUDE>Y\r\n</INCTRAN>\r\n</STMTRQ>\r\n</STMTTRNRQ>\r\n";
}

}  // namespace

// The account list {"", "1", "", "3"} yields requests only for "1" and "3", yet each keeps its
// list index as position, so the TRNUIDs read "1-1-" and "3-3-" followed by the clock time. The
// given start date reaches both requests as DTSTART.
TEST(OfxRequests, StatementRequestSkipsEmptyIdsButKeepsTheirPositions) {
  kv::test::TestBackend ui;
  const std::string request = BuildStatementRequest("jo", "s&cret", {"", "1", "", "3"}, "20240101180000", "",
                                                    "6805", "HAN", "", "Bank");
  EXPECT_EQ(request, kHeader + "<SIGNONMSGSRQV1>\r\n" +
                         sonrq("<FI>\r\n<ORG>HAN\r\n<FID>6805\r\n</FI>\r\n") + "\r\n</SIGNONMSGSRQV1>\r\n" +
                         "<BANKMSGSRQV1>\r\n" + stmt("1", 1, "<DTSTART>20240101180000\r\n") +
                         stmt("3", 3, "<DTSTART>20240101180000\r\n") + "</BANKMSGSRQV1>\r\n</OFX>");
}

TEST(OfxRequests, CreditCardRequestAndTheSignOnVariants) {
  kv::test::TestBackend ui;
  // Class "CC" switches to the credit-card message set. "9" sits at index 1, so its TRNUID starts
  // "9-1-". An empty date drops DTSTART, and "HALVR" replaces the default app id.
  const std::string cc = BuildStatementRequest("jo", "pw", {"", "9"}, "", "", "", "AMEX", "HALVR", "CC");
  EXPECT_NE(cc.find("<CREDITCARDMSGSRQV1>\r\n<CCSTMTTRNRQ>\r\n<TRNUID>9-1-" + kNow + "\r\n<CCSTMTRQ>\r\n<CCACCTFROM>"),
            std::string::npos);
  EXPECT_EQ(cc.find("<FI>"), std::string::npos) << "no FID: no FI block, whatever the ORG";
  EXPECT_EQ(cc.find("<DTSTART>"), std::string::npos);
  EXPECT_NE(cc.find("<APPID>HALVR\r\n"), std::string::npos);
  EXPECT_TRUE(cc.ends_with("</CCSTMTTRNRQ>\r\n</CREDITCARDMSGSRQV1>\r\n</OFX>"));
  // A FID of "1" with an empty ORG still writes the FI block, with ORG left blank, and an empty
  // app id falls back to QWIN.
  EXPECT_NE(BuildSonrq("a", "b", kNow, "1", "", "").find("<FI>\r\n<ORG>\r\n<FID>1\r\n</FI>\r\n<APPID>QWIN"),
            std::string::npos);
  // With every id empty, the bank message set is still written, but it is empty.
  const std::string none = BuildStatementRequest("jo", "pw", {"", ""}, "", "", "", "", "", "Bank");
  EXPECT_TRUE(none.ends_with("</SIGNONMSGSRQV1>\r\n<BANKMSGSRQV1>\r\n</BANKMSGSRQV1>\r\n</OFX>"));
}

TEST(OfxRequests, AnUnknownAccountClassIsReportedOnceAndSendsNothing) {
  kv::test::TestBackend ui;
  // Exactly one box is expected although two accounts are listed. An account class that is neither
  // Bank nor CC gives an empty request.
  ui.expectMsgBox("BankCC$  is invalid in Create OFX stmt request");
  EXPECT_EQ(BuildStatementRequest("jo", "pw", {"", "1", "2"}, "", "", "", "", "", ""), "");
}

TEST(OfxRequests, ValuesCannotOpenOrCloseAnElement) {
  EXPECT_EQ(OfxValue("a<b>&c"), "a&lt;b&gt;&amp;c");
  EXPECT_TRUE(HasLineBreak("a\nb"));
  EXPECT_TRUE(HasLineBreak("a\rb"));
  EXPECT_FALSE(HasLineBreak("a b"));
  // A user id that holds tags has its brackets escaped, so it cannot close USERID or open
  // USERPASS.
  const std::string sonrq = BuildSonrq("x</USERID><USERPASS>", "p", kNow, "", "", "");
  EXPECT_NE(sonrq.find("<USERID>x&lt;/USERID&gt;&lt;USERPASS&gt;\r\n"), std::string::npos);
}

TEST(OfxRequests, PasswordChangeRequestAndItsMask) {
  kv::test::TestBackend ui;
  const std::string request = BuildPasswordChangeRequest("jo", "s&cret", "n3w<pw", "");
  EXPECT_EQ(request, kHeader + "<SIGNONMSGSRQV1>\r\n" + sonrq("") + "\r\n<PINCHTRNRQ>\r\n<TRNUID>jo-PINCHRQ-" + kNow +
                         "\r\n<PINCHRQ>\r\n<USERID>jo\r\n<NEWUSERPASS>n3w&lt;pw</PINCHRQ>\r\n</PINCHTRNRQ>\r\n"
                         "</SIGNONMSGSRQV1>\r\n<SIGNUPMSGSRQV1>\r\n<ACCTINFOTRNRQ>\r\n<TRNUID>jo-ACCTINFORQ-" +
                         kNow +
                         "\r\n<ACCTINFORQ>\r\n<DTACCTUP>19900101\r\n</ACCTINFORQ>\r\n</ACCTINFOTRNRQ>\r\n"
                         "</SIGNUPMSGSRQV1>\r\n</OFX>");
  // Masking overwrites the old password with "XXX   " and the new one with "ZZZ   ". Neither
  // secret survives anywhere in the text.
  const std::string masked = MaskRequestPasswords(request);
  EXPECT_NE(masked.find("<USERPASS>XXX   <GENUSERKEY>N\r\n"), std::string::npos);
  EXPECT_NE(masked.find("<NEWUSERPASS>ZZZ   </PINCHRQ>\r\n"), std::string::npos);
  EXPECT_EQ(masked.find("cret"), std::string::npos);
  EXPECT_EQ(masked.find("n3w"), std::string::npos);
  // Every USERPASS is masked, and each value ends at the line break that follows it.
  EXPECT_EQ(MaskRequestPasswords("<USERPASS>a\r\n<USERPASS>b"), "<USERPASS>XXX   \r\n<USERPASS>XXX   ");
}

TEST(OfxRequests, AccountInfoRequest) {
  kv::test::TestBackend ui;
  EXPECT_EQ(BuildAccountInfoRequest("jo", "s&cret", "", "", "APP"),
            kHeader + "<SIGNONMSGSRQV1>\r\n" + sonrq("", "APP") + "\r\n</SIGNONMSGSRQV1>\r\n<SIGNUPMSGSRQV1>\r\n" +
                "<ACCTINFOTRNRQ>\r\n<TRNUID>jo-ACCTINFORQ-" + kNow +
                "\r\n<ACCTINFORQ>\r\n<DTACCTUP>19900101\r\n</ACCTINFORQ>\r\n</ACCTINFOTRNRQ>\r\n</SIGNUPMSGSRQV1>\r\n"
                "</OFX>");
}

TEST(OfxRequests, DatesAndLineEnds) {
  EXPECT_EQ(FormatOfxDate(kv::DateSerial(2024, 3, 7)), "20240307");
  // Adding the 13:05:09 time serial to the date serial yields the seconds-precise form
  // "20240307130509".
  EXPECT_EQ(FormatOfxDateTime(kv::DateValue{kv::DateSerial(2024, 3, 7).serial + kv::TimeSerial(13, 5, 9).serial}),
            "20240307130509");
  EXPECT_EQ(NormalizeLineEnds("a\nb\rc\r\nd\r"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(NormalizeLineEnds("\na"), "\r\na");
  EXPECT_EQ(NormalizeLineEnds("a\r\n\r\nb"), "a\r\n\r\nb");
}

TEST(OfxResponses, StatusMessageAndCode) {
  struct Case {
    const char* name;
    std::string response, message, code;
    bool anyFailed;
  };
  // The message gathers an entry only for a nonzero code, and the same code and message appear
  // once even when repeated. Code ends as the last code seen: in the sign-on failure, "2000" is
  // reported but code is "0".
  const Case cases[] = {
      {"all zero", "<CODE>0<MESSAGE>Success<CODE>0", "", "0", false},
      {"same code twice", "<CODE>15000<MESSAGE>Must change<CODE>15000<MESSAGE>Must change",
       "Error: 15000\r\nMust change\r\n", "15000", true},
      {"sign-on fails, last code 0", "<CODE>2000<MESSAGE>Bad<CODE>0<MESSAGE>SUCCESS",
       "Error: 2000\r\nBad\r\n", "0", true},
      {"info message with code 0", "<CODE>0<MESSAGE>Partial<MESSAGE><CODE>0", "Partial\r\n", "0", false},
      {"empty", "", "", "untouched", false},
  };
  for (const Case& c : cases) {
    // Starting from "old" and "untouched" shows which outputs the parser overwrites. An empty
    // answer clears the message but leaves the code alone.
    std::string message = "old", code = "untouched";
    // The flag starts opposite to the expected result, so each case proves the parser writes it.
    bool anyFailed = !c.anyFailed;
    OfxResponses::ParseStatementStatus(c.response, message, code, &anyFailed);
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(anyFailed, c.anyFailed) << c.name;
  }
  EXPECT_EQ(OfxResponses::IncompleteResponseReason("<OFX><CODE>0</OFX>"), "");
  // An answer with no CODE is reported before the missing </OFX> is.
  EXPECT_EQ(OfxResponses::IncompleteResponseReason("<html>hi</html>"), "The answer holds no <CODE>.");
  EXPECT_EQ(OfxResponses::IncompleteResponseReason("<OFX><CODE>0<STMTTRN>"), "The answer ends before </OFX>.");
}

TEST(OfxResponses, AccountIdsInAnswerOrder) {
  std::vector<std::string> list{"Select Account Number"};
  // Ids are appended after the existing prompt entry in answer order, from bank and card blocks
  // alike, and the duplicate "111" is kept.
  OfxResponses::ParseAccountInfoResponse(
      "<ACCTINFO><BANKACCTFROM><ACCTID>111</BANKACCTFROM><CCACCTFROM><ACCTID>222<ACCTID>111", list);
  EXPECT_EQ(list, (std::vector<std::string>{"Select Account Number", "111", "222", "111"}));
}

// The list counts in 16 bits: the id that would overflow it is reported once, with the box's
// tag and a readable start of the answer, and reading ends with the ids it has.
TEST(OfxResponses, AccountIdsPastTheListsCountAreReportedOnce) {
  kv::test::TestBackend ui;
  std::string answer;
  // 32769 ids are sent, one more than the list can count.
  for (int i = 1; i <= 32769; ++i) answer += "<ACCTID>" + std::to_string(i);
  // The box shows the first 1500 characters of the answer followed by an ellipsis, with Ignore as
  // the default third button.
  ui.expectMsgBox("Error:Overflow 6 parsing OFX Acct Info Response\r\ntag:<ACCTID>\r\nfor data:\r\n" +
                      answer.substr(0, 1500) + "\u2026",
                  kv::mb::Ignore, kv::mb::AbortRetryIgnore + kv::mb::DefaultButton3);
  std::vector<std::string> list{"Select Account Number"};
  OfxResponses::ParseAccountInfoResponse(answer, list);
  // The prompt plus ids 1 to 32767 make 32768 entries. Id 32768 raises the overflow, and answering
  // Ignore ends the reading, so 32769 is never tried.
  ASSERT_EQ(list.size(), 32768u);
  EXPECT_EQ(list.back(), "32767");
}
