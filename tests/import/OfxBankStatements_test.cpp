#include "import/OfxBankStatements.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "import/NumberShapes.h"
#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Files.h"

namespace {

using Row = std::vector<std::string>;
using kv::mb::No, kv::mb::OK, kv::mb::Yes;

std::string fixture(const std::string& name) { return kv::ReadWholeFile(std::string(KV_FIXTURES) + "/ofx/" + name); }

// bank-and-card.ofx holds a savings statement (99887766) whose transfer names the checking
// account in BANKACCTTO, the checking statement (000123-45) with a transfer to savings, and a
// card statement (9111111111111111); one <ORG> in the sign-on names the bank for all.
const std::vector<Row> kCheckingRows = {
    {"000123-45", "CHECK", "01/03/2024", "", "1042", "1042", "-42.17", "CHECK", "", "First Harbor Bank", "", "",
     "CHK-1", "Check paid"},
    {"000123-45", "CHECK", "01/04/2024", "", "1043", "77001043", "-1,250.00", "Landlord Properties", "",
     "First Harbor Bank", "", "", "CHK-2", ""},
    {"000123-45", "POS", "01/09/2024", "", "", "", "-18.40", "Smith & Sons", "", "First Harbor Bank", "", "",
     "CHK-3", "Store #12 & more"},
    {"000123-45", "XFER", "01/15/2024", "", "", "", "-300.00", "Transfer to savings", "", "First Harbor Bank", "",
     "", "CHK-4", ""},
    {"000123-45", "DIRECTDEP", "01/31/2024", "", "", "", "2,500.00", "Caf\xc3\xa9 Lumi\xc3\xa8re Payroll", "",
     "First Harbor Bank", "", "", "CHK-5", "Salary January"},
};

class OfxBank : public kvtest::RegisterTest {
 protected:
  // Reads a whole file line by line, as the load driver does, for the download's ids.
  bool readLines(const std::string& bytes, std::vector<std::string> ids) {
    OfxBankStatements::BeginOfxBankFile(std::move(ids));
    bool stop = false, found = false;
    for (const auto& line : kv::SplitLines(bytes)) {
      stop = false;
      OfxBankStatements::ReadOfxBankLine(line, stop, found);
      EXPECT_FALSE(stop);
    }
    whole = OfxBankStatements::EndOfxBankFile(found);
    return found;
  }
  // Reads a file handed on in pieces of the given size.
  bool readPieces(const std::string& bytes, std::vector<std::string> ids, std::size_t piece) {
    OfxBankStatements::BeginOfxBankFile(std::move(ids));
    bool found = false;
    for (std::size_t i = 0; i < bytes.size(); i += piece)
      OfxBankStatements::ReadOfxBankPiece(std::string_view(bytes).substr(i, piece), found);
    whole = OfxBankStatements::EndOfxBankFile(found);
    return found;
  }
  void expectChecking() {
    EXPECT_EQ(rows(), kCheckingRows);
    EXPECT_EQ(Register::GetStatementBalanceAmount(), "3089.43");
    EXPECT_EQ(Register::GetStatementBalanceDate(), "20240131235959.000[-5:EST]");
    EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "20240101");
    EXPECT_EQ(OfxBankStatements::GetStatementEndDate(), "20240131235959.000[-5:EST]");
  }
  void clearRegister() {
    clearGrid();
    Register::SetStatementBalance("", "");
  }
  bool whole = false;  // the file read last ended after the closing </OFX> of its last <OFX>
};

TEST_F(OfxBank, OnlyTheDownloadsStatementBecomesRows) {
  // "000123-45" is the account "12345": the savings statement's transfer naming it pulls in
  // nothing, and the checking statement's own transfer to savings drops nothing.
  EXPECT_TRUE(readLines(fixture("bank-and-card.ofx"), {"12345"}));
  expectChecking();
}

TEST_F(OfxBank, TheCardStatementOfTheSameFile) {
  EXPECT_TRUE(readLines(fixture("bank-and-card.ofx"), {"4000", "9111111111111111"}));
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"9111111111111111", "DEBIT", "01/10/2024", "", "", "", "-64.99", "StreamFlix", "",
                         "First Harbor Bank", "", "", "CC-1", "Monthly plan"},
                        {"9111111111111111", "CREDIT", "01/20/2024", "", "", "", "64.99", "Payment - thank you", "",
                         "First Harbor Bank", "", "", "CC-2", ""},
                    }));
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "-412.30");
}

TEST_F(OfxBank, ANeighbouringCardNumberIsAnotherAccount) {
  EXPECT_FALSE(readLines(fixture("bank-and-card.ofx"), {"9111111111111112"}));
  EXPECT_EQ(grid.DataRowCnt(), 0);
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "");
}

// Real institutions' files: other line ends, one line, lower-case tags, a byte-order mark, and
// pieces of any size all read alike.
TEST_F(OfxBank, FileShapesReadAlike) {
  const std::string sgml = fixture("bank-and-card.ofx");
  const std::regex tag("<[^>]*>");
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> shape;
  } shapes[] = {
      {"lf", [](const std::string& s) { return std::regex_replace(s, std::regex("\r\n"), "\n"); }},
      {"one line", [](const std::string& s) { return std::regex_replace(s, std::regex("\r\n"), ""); }},
      {"lower-case tags",
       [&](const std::string& s) {
         std::string out;
         std::size_t last = 0;
         for (auto it = std::sregex_iterator(s.begin(), s.end(), tag); it != std::sregex_iterator(); ++it) {
           out += s.substr(last, static_cast<std::size_t>(it->position()) - last);
           std::string t = it->str();
           for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
           out += t;
           last = static_cast<std::size_t>(it->position() + it->length());
         }
         return out + s.substr(last);
       }},
      {"byte-order mark", [](const std::string& s) { return "\xEF\xBB\xBF" + s; }},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    clearRegister();
    EXPECT_TRUE(readLines(s.shape(sgml), {"12345"}));
    expectChecking();
    for (std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{4096}}) {
      clearRegister();
      EXPECT_TRUE(readPieces(s.shape(sgml), {"12345"}, piece));
      expectChecking();
    }
  }
}

TEST_F(OfxBank, XmlStatementWithClosedElements) {
  const std::vector<Row> expected = {
      {"9111111111111111", "DEBIT", "01/10/2024", "", "", "", "-64.99", "Caf\xc3\xa9 Cr\xc3\xa8me & Co", "",
       "Northwind Card", "", "", "CC-1", "Monthly plan"},
      {"9111111111111111", "CREDIT", "01/20/2024", "", "", "", "64.99", "Payment - thank you", "", "Northwind Card",
       "", "", "CC-2", ""},
  };
  const std::string xml = fixture("card-v2.ofx");
  EXPECT_TRUE(readLines(xml, {"9111111111111111"}));
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "-412.30");
  EXPECT_EQ(Register::GetStatementBalanceDate(), "20240131");
  EXPECT_EQ(OfxBankStatements::GetStatementEndDate(), "20240131");
  clearRegister();
  EXPECT_TRUE(readLines(std::regex_replace(xml, std::regex("\n"), ""), {"9111111111111111"}));
  EXPECT_EQ(rows(), expected);
}

// A small statement of the download's account around the given transaction lines.
std::string statement(const std::string& transactions) {
  return "OFXHEADER:100\r\n<OFX>\r\n<ORG>B\r\n<BANKACCTFROM>\r\n<ACCTID>1\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" +
         transactions + "</BANKTRANLIST>\r\n</OFX>\r\n";
}
std::string trn(const std::string& fields) { return "<STMTTRN>\r\n" + fields + "</STMTTRN>\r\n"; }

TEST_F(OfxBank, ANewTransactionInsideAnOpenOneIsReported) {
  ui.expectMsgBox(
      "Starting a new OFX transaction: <STMTTRN>\r\n before finishing another transaction:\r\n<STMTTRN>\r\n"
      "Comment:half done",
      OK, kv::mb::OKOnly);
  readLines(statement("<STMTTRN>\r\n<DTPOSTED>20240102\r\n<TRNAMT>-1\r\n<MEMO>half done\r\n" +
                      trn("<DTPOSTED>20240103\r\n<TRNAMT>-2\r\n<FITID>B\r\n")),
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(13, 1), "B");
  EXPECT_EQ(grid.GetText(14, 1), "");  // the dropped transaction's memo went with it
}

TEST_F(OfxBank, AnInvalidTagBetweenTransactionsIsAskedAboutUntilSilenced) {
  const std::string question =
      "Invalid transaction tag: <BOGUS>\r\nSkip bank transaction data\r\n\r\nContinue to receive messages?";
  auto undated = [](const std::string& record) {
    return "Statement line without a date skipped:\r\n" + record + "\r\n\r\nContinue to receive messages?";
  };
  // The data after an invalid tag starts from nothing: without a date of its own it adds no row,
  // never a copy of the previous transaction's date, name and id with another amount.
  ui.expectMsgBox(question, Yes, kv::mb::YesNoCancel)
      .expectMsgBox(undated("Account 1, Amount -7"), No, kv::mb::YesNoCancel)
      .expectMsgBox(question, No, kv::mb::YesNoCancel);
  const std::string body = trn("<DTPOSTED>20240102\r\n<TRNAMT>-1\r\n<NAME>First\r\n<FITID>A\r\n") +
                           "<BOGUS>x\r\n<TRNAMT>-7\r\n</STMTTRN>\r\n" + "<BOGUS>y\r\n</STMTTRN>\r\n" +
                           trn("<DTPOSTED>20240104\r\n<TRNAMT>-3\r\n<FITID>C\r\n");
  readLines(statement(body), {"1"});
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(grid.GetText(13, 1), "A");
  EXPECT_EQ(grid.GetText(13, 2), "C");
  EXPECT_TRUE(OfxBankStatements::SuppressTagMessages());

  // The tag question stays silent for the run; the date report speaks again in a new file.
  clearRegister();
  ui.expectMsgBox(undated("Account 1"), Yes, kv::mb::YesNoCancel);
  readLines(statement("<BOGUS>z\r\n</STMTTRN>\r\n" + trn("<DTPOSTED>20240105\r\n<TRNAMT>-4\r\n")), {"1"});
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

TEST_F(OfxBank, ATransactionWithoutADateIsReportedAndSkipped) {
  const std::string report =
      "Statement line without a date skipped:\r\nAccount 1, Type DEBIT, Amount -5.00, Name Nodate, FITID N1"
      "\r\n\r\nContinue to receive messages?";
  ui.expectMsgBox(report, No, kv::mb::YesNoCancel);
  readLines(statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-1\r\n<FITID>A\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<TRNAMT>-5.00\r\n<NAME>Nodate\r\n<FITID>N1\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<DTPOSTED>\r\n<TRNAMT>-6.00\r\n<FITID>N2\r\n") +
                      trn("<DTPOSTED>20240104\r\n<TRNAMT>-3\r\n<FITID>C\r\n")),
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(13, 1), "A");
  EXPECT_EQ(grid.GetText(13, 2), "C");
}

// An amount that is not a number as a whole gives no row, never the part of it a number reads.
TEST_F(OfxBank, AnAmountThatDoesNotReadWholeIsReportedAndSkipped) {
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nAccount 1, Amount 4,5,0, FITID X1"
                  "\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel)
      .expectMsgBox("Statement line whose amount cannot be read skipped:\r\nAccount 1, Amount 12abc, FITID X2"
                    "\r\n\r\nContinue to receive messages?",
                    Yes, kv::mb::YesNoCancel);
  readLines(statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>4,5,0\r\n<FITID>X1\r\n") +
                      trn("<DTPOSTED>20240102\r\n<TRNAMT>12abc\r\n<FITID>X2\r\n") +
                      trn("<DTPOSTED>20240103\r\n<TRNAMT>1,234,567\r\n<FITID>C\r\n")),
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "1,234,567.00");
}

// The file's first amount that shows a mark decides it for the whole file (the load driver's first
// pass): an amount against it is refused, never read as another number, and the report shows it as
// the file writes it. A lone separator before three digits is the file's mark ("-2,500"), or groups
// thousands where it is the other one ("-2.500").
TEST_F(OfxBank, AnAmountAgainstTheFilesMarkIsRefusedAsTheFileWritesIt) {
  dir.write("s.ofx", statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-1.234,56\r\n<FITID>A\r\n") +
                               trn("<DTPOSTED>20240103\r\n<TRNAMT>-1,234.56\r\n<FITID>B\r\n") +
                               trn("<DTPOSTED>20240104\r\n<TRNAMT>-2,500\r\n<FITID>C\r\n") +
                               trn("<DTPOSTED>20240105\r\n<TRNAMT>-2.500\r\n<FITID>D\r\n")));
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nAccount 1, Amount -1,234.56, FITID B"
                  "\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel);
  Register::SetBankId("OFX");
  Register::SetBankAccountNumber("1");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "1", flags);
  EXPECT_TRUE(ui.allAnswered());
  ASSERT_EQ(grid.DataRowCnt(), 3);
  EXPECT_EQ(grid.GetText(7, 1), "-1,234.56");
  EXPECT_EQ(grid.GetText(7, 2), "-2.50");
  EXPECT_EQ(grid.GetText(7, 3), "-2,500.00");
}

// OFX groups no thousands: an amount with three decimals (a bank of a three-decimal currency, or a
// writer that gives every amount three) is read by the file's own mark, whatever larger amount or
// balance decided it, never refused as a thousands group.
TEST_F(OfxBank, AmountsWithThreeDecimalsReadByTheFilesMark) {
  for (const std::string mark : {".", ","}) {
    SCOPED_TRACE("decimal mark " + mark);
    clearRegister();
    dir.write("s.ofx", statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-50" + mark + "000\r\n<FITID>A\r\n") +
                                 trn("<DTPOSTED>20240103\r\n<TRNAMT>-1500" + mark + "000\r\n<FITID>B\r\n") +
                                 trn("<DTPOSTED>20240104\r\n<TRNAMT>7" + mark + "250\r\n<FITID>C\r\n")));
    Register::SetBankId("OFX");
    Register::SetBankAccountNumber("1");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "1", flags);
    ASSERT_EQ(grid.DataRowCnt(), 3);
    EXPECT_EQ(grid.GetText(7, 1), "-50.00");
    EXPECT_EQ(grid.GetText(7, 2), "-1,500.00");
    EXPECT_EQ(grid.GetText(7, 3), "7.25");
  }
}

// The closing balance is read as the statement's amounts are, by the file's own mark: one against
// that mark, one that does not read whole and one beyond what a row may post are no balance the
// summary could reconcile with. Nor is a balance without its figure (a <BALAMT> alone on its line,
// the figure on the next, which this reader never reads; an empty one; none at all), nor one whose
// date is no day. It keeps none (as for a statement without one), and the user is told, with the
// figure or the date as the file writes it, or with what the file lacks.
TEST_F(OfxBank, ABalanceThatCannotBeReadIsToldAndNoneKept) {
  const std::string noFigure = "its <BALAMT> has no figure on its line.";
  const struct {
    std::string ledgerBal;  // what <LEDGERBAL> holds
    const char* kept;       // nullptr: told, none kept
    std::string told = "";  // what cannot be read, when told
  } cases[] = {
      {"<BALAMT>3.089,43\r\n<DTASOF>20240131", "3089.43"},
      {"<BALAMT>1.500\r\n<DTASOF>20240131", "1500"},
      {"<BALAMT>3,089.43\r\n<DTASOF>20240131", nullptr, "3,089.43"},
      {"<BALAMT>12.50\r\n<DTASOF>20240131", nullptr, "12.50"},
      {"<BALAMT>n/a\r\n<DTASOF>20240131", nullptr, "n/a"},
      {"<BALAMT>100000000000000000\r\n<DTASOF>20240131", nullptr, "100000000000000000"},
      {"<BALAMT>\r\n3.089,43\r\n<DTASOF>20240131", nullptr, noFigure},
      {"<BALAMT></BALAMT><DTASOF>20240131", nullptr, noFigure},
      {"<DTASOF>20240131", nullptr, "it has no <BALAMT>."},
      {"<BALAMT>3.089,43\r\n<DTASOF>20260431", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ledgerBal);
    clearRegister();
    Register::SetStatementBalance("20231231", "1.00");  // an earlier load's
    std::string file = statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-1.234,56\r\n<FITID>A\r\n"));
    file.insert(file.find("</OFX>"), "<LEDGERBAL>\r\n" + c.ledgerBal + "\r\n</LEDGERBAL>\r\n");
    dir.write("s.ofx", file);
    if (!c.kept)
      ui.expectMsgBox((c.told.empty() ? "The date of the statement balance in the file cannot be read: 20260431"
                                      : "The statement balance in the file cannot be read: " + c.told) +
                          "\r\n\r\nThe Transaction Summary shows no statement balance for this file. Compare its "
                          "New Balance with the balance your bank or broker reports.",
                      OK, kv::mb::Exclamation);
    Register::SetBankId("OFX");
    Register::SetBankAccountNumber("1");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "1", flags);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(Register::GetStatementBalanceAmount(), c.kept ? c.kept : "");
  }
}

// A posted date that is no day refuses its transaction with its report, as an amount that does not
// read does; the next transaction is read. A date of the statement period that is no day is told,
// and the summary shows no period: neither date is kept, the other of the pair read after it
// neither, until the next statement.
TEST_F(OfxBank, ADateThatIsNoDayIsToldByItsLine) {
  for (const char* date : {"2024ABCD", "20260431"}) {
    SCOPED_TRACE(date);
    clearRegister();
    ui.expectMsgBox("Statement line whose date cannot be read skipped:\r\nAccount 1, Amount -1, FITID A\r\n\r\n"
                    "Continue to receive messages?",
                    Yes, kv::mb::YesNoCancel);
    readLines(statement(trn("<DTPOSTED>" + std::string(date) + "\r\n<TRNAMT>-1\r\n<FITID>A\r\n") +
                        trn("<DTPOSTED>20240103\r\n<TRNAMT>-2\r\n")),
              {"1"});
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(grid.GetText(7, 1), "-2.00");
  }
  const std::string period = "The statement period in the file cannot be read: 20260431\r\n\r\nThe Transaction "
                             "Summary shows no statement period for this file.";
  for (const std::string dates : {"<DTSTART>20260431\r\n<DTEND>20240131\r\n", "<DTSTART>20240101\r\n<DTEND>20260431\r\n"}) {
    SCOPED_TRACE(dates);
    clearRegister();
    ui.expectMsgBox(period, OK, kv::mb::Exclamation);
    readLines(statement(dates + trn("<DTPOSTED>20240103\r\n<TRNAMT>-2\r\n")), {"1"});
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "");
    EXPECT_EQ(OfxBankStatements::GetStatementEndDate(), "");
  }
  // The next statement's period is its own.
  clearRegister();
  ui.expectMsgBox(period, OK, kv::mb::Exclamation);
  readLines(statement("<DTSTART>20260431\r\n<DTEND>20240131\r\n") + statement("<DTSTART>20240201\r\n<DTEND>20240229\r\n"),
            {"1"});
  EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "20240201");
  EXPECT_EQ(OfxBankStatements::GetStatementEndDate(), "20240229");
}

// What real banks write: every character reference, names in CDATA sections, amounts with a
// decimal comma, and a balance after a transaction list that was never closed.
TEST_F(OfxBank, ReferencesCdataDecimalCommasAndAnUnclosedListReadAsMeant) {
  readLines("OFXHEADER:100\r\n<OFX>\r\n<ORG>B\r\n<BANKACCTFROM>\r\n<ACCTID>1\r\n</BANKACCTFROM>\r\n"
            "<BANKTRANLIST>\r\n" +
                trn("<DTPOSTED>20240102\r\n<TRNAMT>-1006,60\r\n"
                    "<NAME>&lt;Tom&gt; &quot;Q&quot; O&apos;Neil &#38; Sons&#x21; &#233;\r\n<MEMO>AT&amp;T &unknown; & more\r\n") +
                "<STMTTRN><DTPOSTED>20240103<TRNAMT>1.234,5<NAME><![CDATA[Caf\xc3\xa9 & <Bar> ]]]></NAME>"
                "<MEMO>x <![CDATA[a&amp;b]]> y</MEMO></STMTTRN>\r\n"
                "<LEDGERBAL>\r\n<BALAMT>-12,30\r\n<DTASOF>20240131\r\n</LEDGERBAL>\r\n</OFX>\r\n",
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(7, 1), "-1,006.60");
  EXPECT_EQ(grid.GetText(8, 1), "<Tom> \"Q\" O'Neil & Sons! \xc3\xa9");
  EXPECT_EQ(grid.GetText(14, 1), "AT&T &unknown; & more");
  EXPECT_EQ(grid.GetText(7, 2), "1,234.50");
  EXPECT_EQ(grid.GetText(8, 2), "Caf\xc3\xa9 & <Bar> ]");
  EXPECT_EQ(grid.GetText(14, 2), "x a&amp;b y");
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "-12.30");
  EXPECT_EQ(Register::GetStatementBalanceDate(), "20240131");
}

TEST_F(OfxBank, TheCheckRule) {
  readLines(statement(trn("<TRNTYPE>debit\r\n<NAME>Check\r\n<DTPOSTED>20240102\r\n<TRNAMT>-9\r\n<REFNUM>123456789\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<NAME>CHECK\r\n<DTPOSTED>20240102\r\n<REFNUM>1234567890\r\n<TRNAMT>0\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<NAME>CHECK\r\n<DTPOSTED>20240102\r\n<REFNUM>12A\r\n<TRNAMT>-2\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<NAME>CHECK\r\n<DTPOSTED>20240102\r\n<REFNUM>1e3\r\n<TRNAMT>-3\r\n") +
                      trn("<TRNTYPE>DEBIT\r\n<NAME>CHECK\r\n<DTPOSTED>20240102\r\n<REFNUM>-12\r\n<TRNAMT>-4\r\n")),
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 5);
  EXPECT_EQ(grid.GetText(2, 1), "CHECK");
  EXPECT_EQ(grid.GetText(5, 1), "123456789");
  EXPECT_EQ(grid.GetText(2, 2), "DEBIT");  // ten digits are no check number
  EXPECT_EQ(grid.GetText(5, 2), "");
  EXPECT_EQ(grid.GetText(7, 2), "0.00");
  EXPECT_EQ(grid.GetText(2, 3), "DEBIT");
  // A reference that only reads as a number is no check number either.
  for (int row : {4, 5}) {
    EXPECT_EQ(grid.GetText(2, row), "DEBIT") << row;
    EXPECT_EQ(grid.GetText(5, row), "") << row;
  }
}

// Only the reader's own tags count, in any letter case: a tag that is one letter longer or
// shorter, or differs in one letter, is passed over inside a transaction.
TEST_F(OfxBank, OnlyItsOwnTagsFillTheRow) {
  readLines(statement(trn("<dtposted>20240102\r\n<TrnAmt>-7.5\r\n<name>N\r\n<memo2>M2\r\n<FitId>F\r\n"
                          "<TRNAMTX>9\r\n<TRNAM>8\r\n<NAMES>x\r\n<NAMF>y\r\n<MEMO3>z\r\n<FITIDS>w\r\n"
                          "<DTPOSTEDX>20240909\r\n<CHECKNUMS>5\r\n<REFNUN>6\r\n<ORGS>o\r\n<ACCTIDS>2\r\n")),
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(imported(1), (Row{"1", "", "01/02/2024", "", "", "", "-7.50", "N", "", "B", "", "", "F", "M2"}));
}

TEST_F(OfxBank, EveryFileStartsFromNothing) {
  // A file cut off inside a transaction leaves nothing open for the next file.
  readLines("OFXHEADER:100\r\n<OFX><BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST><LEDGERBAL>"
            "<STMTTRN><DTPOSTED>20240101<TRNAMT>-1",
            {"1"});
  EXPECT_EQ(grid.DataRowCnt(), 0);
  readLines("<STMTTRN><DTPOSTED>20240101<TRNAMT>-1</STMTTRN><BALAMT>5<DTASOF>20240101</LEDGERBAL>", {"1"});
  EXPECT_EQ(grid.DataRowCnt(), 0);
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "");
  readLines(statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-2\r\n")), {"1"});  // no "Starting a new" message
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

// A file ends whole after the closing </OFX> of its last <OFX>, in any letter case and whatever
// follows it; a download cut short ends inside it, wherever the cut falls. The lines before the cut
// are read either way (the load driver tells of the cut).
TEST_F(OfxBank, AFileEndsWholeOnlyAfterTheClosingTagOfItsLastOfx) {
  const std::string head = "OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>1"
                           "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" +
                           trn("<DTPOSTED>20240102\r\n<TRNAMT>-2\r\n");
  const std::string end = "</BANKTRANLIST>\r\n<LEDGERBAL><BALAMT>98<DTASOF>20240131</LEDGERBAL>\r\n"
                          "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n";
  const struct {
    const char* name;
    std::string file;
    bool whole;
    int rows;
  } cases[] = {
      {"whole", head + end + "</OFX>\r\n", true, 1},
      {"whole, lower case, blank lines after", head + end + "</ofx>\r\n\r\n\r\n", true, 1},
      {"whole, on one line without a line end", head + end + "</OFX>", true, 1},
      {"cut inside a transaction", head + "<STMTTRN>\r\n<DTPOSTED>20240103\r\n<TRNAMT>-1", false, 1},
      {"cut inside a tag", head + end + "</OF", false, 1},
      {"cut before the balance", head + "</BANKTRANLIST>\r\n", false, 1},
      {"cut before </OFX>", head + end, false, 1},
      {"header alone", "OFXHEADER:100\r\n\r\n", false, 0},
      {"second statement cut", head + end + "</OFX>\r\n" + head, false, 2},
      {"two statements whole", head + end + "</OFX>\r\n" + head + end + "</OFX>\r\n", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearRegister();
    readLines(c.file, {"1"});
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(grid.DataRowCnt(), c.rows);
    clearRegister();
    readPieces(c.file, {"1"}, 7);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(grid.DataRowCnt(), c.rows);
  }
}

TEST_F(OfxBank, TheGridGrowsByAHundredWhenFull) {
  grid.MaxRows = 100;
  for (int row = 1; row <= 100; ++row) grid.SetText(1, row, "x");
  readLines(statement(trn("<DTPOSTED>20240102\r\n<TRNAMT>-2\r\n")), {"1"});
  EXPECT_EQ(grid.MaxRows(), 200);
  EXPECT_EQ(grid.GetText(7, 101), "-2.00");
}

TEST_F(OfxBank, ReadingNeedsAFileBegun) {
  bool stop = false, found = false;
  EXPECT_THROW(OfxBankStatements::ReadOfxBankLine("<OFX>", stop, found), kv::RuntimeError);
}

}  // namespace

namespace {

// An OFX bank transaction a line end cuts inside a value that is no name or memo, or inside a tag,
// is refused whole and named, the transaction after it read; one cut inside its name is read with
// the name's first part, its figures whole.

class OfxCuts : public kvtest::RegisterTest {
 protected:
  OfxCuts() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
  ~OfxCuts() override { StatementLoader::reset(); }
};

TEST_F(OfxCuts, AValueOrATagALineEndCutsRefusesItsTransaction) {
  const std::string head = "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345"
                           "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
  const std::string next = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240106<TRNAMT>-3.00<FITID>2<NAME>Next</STMTTRN>\r\n"
                           "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  const struct {
    const char* name;
    std::string transaction;
    std::string refused;  // the transaction as the box names it; "" when it is read
    const char* amount = "";
    const char* payee = "";
  } cases[] = {
      {"the amount, by a CR LF", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1,240.5\r\n6<FITID>1<NAME>Shop</STMTTRN>",
       "Account 12345, Type DEBIT, Amount -1,240.5, Name Shop, FITID 1"},
      {"the amount, by an LF", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12\n40.56<FITID>1<NAME>Shop</STMTTRN>",
       "Account 12345, Type DEBIT, Amount -12, Name Shop, FITID 1"},
      {"the date, by a CR", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202401\r05<TRNAMT>-1240.56<FITID>1<NAME>Shop</STMTTRN>",
       "Account 12345, Type DEBIT, Amount -1240.56, Name Shop, FITID 1"},
      {"its closing tag", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1240.56<FITID>1<NAME>Shop</STM\r\nTRN>",
       "Account 12345, Type DEBIT, Amount -1240.56, Name Shop, FITID 1"},
      {"the name", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1240.56<FITID>1<NAME>Sh\r\nop</STMTTRN>", "",
       "-1,240.56", "Sh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    if (!c.refused.empty())
      ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + c.refused +
                          "\r\n\r\nContinue to receive messages?",
                      kv::mb::Yes, kv::mb::YesNoCancel);
    kvtest::ReadStatementFile("OFX", "12345", head + c.transaction + "\r\n" + next);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), c.refused.empty() ? 2 : 1);
    EXPECT_EQ(grid.GetText(Register::col::Amount, grid.DataRowCnt()), "-3.00");
    if (c.refused.empty()) {
      EXPECT_EQ(grid.GetText(Register::col::Amount, 1), c.amount);
      EXPECT_EQ(grid.GetText(Register::col::Name, 1), c.payee);
    }
  }
}

}  // namespace
