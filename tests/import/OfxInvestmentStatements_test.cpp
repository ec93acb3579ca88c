#include "import/OfxInvestmentStatements.h"

#include <gtest/gtest.h>

#include "import/OfxBankStatements.h"
#include "import/OfxPositions.h"
#include "import/RegisterFixture.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/RuntimeError.h"

namespace {

using kv::mb::No, kv::mb::OK, kv::mb::Yes;

std::string investmentFixture(const std::string& name) { return kv::ReadWholeFile(std::string(KV_FIXTURES) + "/ofx/" + name); }

// A statement of account 1 around the given transaction-list lines (CR LF line ends).
std::string investmentStatement(const std::string& transactions) {
  return "<OFX>\r\n<INVSTMTRS><DTASOF>20240131\r\n<INVACCTFROM><BROKERID>b.example<ACCTID>1</INVACCTFROM>\r\n"
         "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\r\n" +
         transactions + "</INVTRANLIST>\r\n</INVSTMTRS>\r\n</OFX>\r\n";
}

class OfxInvestment : public kvtest::RegisterTest {
 protected:
  OfxInvestment() {
    TransactionCodes::OFXTrnTypeList();
    OfxInvestmentStatements::reset();
    OfxPositions::reset();
  }
  ~OfxInvestment() override {
    OfxInvestmentStatements::reset();
    OfxPositions::reset();
  }
  bool read(const std::string& bytes, std::vector<std::string> ids = {"1"}) {
    OfxInvestmentStatements::BeginOfxInvestmentFile(std::move(ids));
    bool stop = false, found = false;
    for (const auto& line : kv::SplitLines(bytes)) OfxInvestmentStatements::ReadOfxInvestmentLine(line, stop, found);
    whole = OfxInvestmentStatements::EndOfxInvestmentFile(found);
    EXPECT_FALSE(stop);
    return found;
  }
  bool whole = false;  // the file read last ended after the closing </OFX> of its last <OFX>
  std::vector<std::string> column(int col) const {
    std::vector<std::string> cells;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) cells.push_back(grid.GetText(col, row));
    return cells;
  }
};

// The bank edition's code list files the positions under its own codes.
TEST_F(OfxInvestment, PositionsTakeTheRegistersCodeList) {
  EXPECT_TRUE(read(investmentFixture("investment.ofx"), {"X0-1001"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"INT", "POS", "XFER", "SRVCHG", "INT", "SRVCHG", "CHECK", "FEE",
                                                 "INT", "CHECK"}));
}

TEST_F(OfxInvestment, AValueOnTheLineAfterItsTag) {
  read(investmentStatement("<INCOME><INVTRAN><DTTRADE>20240105<NAME>\r\nACME Corp\r\n<INCOMETYPE>DIV<TOTAL>5</INCOME>\r\n"));
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(8, 1), "ACME Corp");
  EXPECT_EQ(grid.GetText(3, 1), "01/05/2024");  // no settlement date: the trade date
}

TEST_F(OfxInvestment, TypesItCannotPlaceAreAskedAbout) {
  ui.expectMsgBox("Invalid OptBuyType\r\nBUYSOME\r\nAssume Buy\r\n\r\nContinue to receive messages?", No);
  ui.expectMsgBox("Invalid OptSellType\r\n\r\nAssume Sell\r\n\r\nContinue to receive messages?", Yes);
  ui.expectMsgBox("Invalid TFERACTION" + std::string("SIDEWAYS"), OK, kv::mb::OKOnly);
  ui.expectMsgBox("Undefined OFX income type: BONUS\r\nAssume other\r\n\r\nContinue to receive messages?", Yes);
  ui.expectMsgBox("Undefined OFX income type: BONUS\r\nAssume Interest\r\n\r\nContinue to receive messages?", Yes);
  read(investmentStatement("<BUYOPT><INVTRAN><DTTRADE>20240102</INVTRAN><OPTBUYTYPE>BUYSOME<TOTAL>-1</BUYOPT>\r\n"
                 "<BUYOPT><INVTRAN><DTTRADE>20240102</INVTRAN><OPTBUYTYPE>WHATEVER<TOTAL>-1</BUYOPT>\r\n"
                 "<SELLOPT><INVTRAN><DTTRADE>20240103</INVTRAN><TOTAL>1</SELLOPT>\r\n"
                 "<TRANSFER><INVTRAN><DTTRADE>20240104</INVTRAN><TFERACTION>SIDEWAYS</TRANSFER>\r\n"
                 "<INCOME><INVTRAN><DTTRADE>20240105</INVTRAN><INCOMETYPE>BONUS<TOTAL>1</INCOME>\r\n"));
  EXPECT_EQ(column(2), (std::vector<std::string>{"INT", "INT", "POS", "INT", "DEP"}));
  EXPECT_EQ(column(4), (std::vector<std::string>{"opt", "opt", "opt", "other", "other"}));
}

TEST_F(OfxInvestment, TransactionsOutOfStep) {
  ui.expectMsgBox("Invalid transaction tag: <FOO>\r\nSkip investment transaction data\r\n\r\nContinue to receive "
                  "messages?",
                  Yes);
  // The data after <FOO> is a transaction of its own: nothing of the first buy (its date, its
  // memo) reaches it, so it has no date.
  ui.expectMsgBox("Statement line without a date skipped:\r\nAccount 1, Type <FOO>, Units 2\r\n\r\nContinue to "
                  "receive messages?",
                  Yes);
  ui.expectMsgBox("Starting a new OFX transaction: <SELLSTOCK>\r\n before finishing another transaction:\r\n"
                  "<BUYSTOCK>\r\nComment:half done",
                  OK, kv::mb::OKOnly);
  read(investmentStatement("<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240102<MEMO>first</INVTRAN><UNITS>5<TOTAL>-5"
                 "</INVBUY></BUYSTOCK>\r\n"
                 "<FOO>x\r\n<UNITS>2</SELLSTOCK>\r\n"
                 "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240103<MEMO>half done</INVTRAN>\r\n"
                 "<SELLSTOCK><INVSELL><INVTRAN><DTTRADE>20240104</INVTRAN><UNITS>-2<TOTAL>2</INVSELL></SELLSTOCK>\r\n"));
  EXPECT_EQ(column(9), (std::vector<std::string>{"5.000", "2.000"}));
  EXPECT_EQ(column(14), (std::vector<std::string>{"first", ""}));
}

// The report names the transaction by its figures as the file writes them: a purchase's total -10,
// not the 10 its row would show.
TEST_F(OfxInvestment, ATransactionWithoutDatesIsReportedAndTheNextOneRead) {
  ui.expectMsgBox("Statement line without a date skipped:\r\nAccount 1, Type <BUYSTOCK>, Total -10, Units 1\r\n\r\n"
                  "Continue to receive messages?",
                  Yes);
  read(investmentStatement("<BUYSTOCK><UNITS>1<TOTAL>-10</BUYSTOCK>\r\n"
                 "<BUYSTOCK><INVTRAN><DTTRADE>20240103</INVTRAN><UNITS>2<TOTAL>-20</BUYSTOCK>\r\n"));
  EXPECT_EQ(column(9), (std::vector<std::string>{"2.000"}));
}

// An error raised while a tag is read (here the register grid is gone when the first transaction
// closes; a figure of the file raises none, see OfxInvestmentStatements_broker_test) offers Abort,
// Retry and Ignore: Retry reads the tag again, Ignore passes the transaction over and reads on.
TEST_F(OfxInvestment, AnErrorInATagOffersAbortRetryIgnore) {
  const std::string box = "Error:" + kv::RuntimeError(kv::err::ObjectNotSet).description() +
                          " 91 parsing OFX Investment transaction\r\ntag:</INVBANKTRAN>\r\nfor data:\r\n"
                          "<TRNAMT>5</STMTTRN></INVBANKTRAN>";
  ui.expectMsgBox(box, 4);  // Retry: the same error again
  ui.expectMsgBox(box, 5);  // Ignore: the transaction is passed over
  OfxInvestmentStatements::BeginOfxInvestmentFile({"1"});
  bool stop = false, found = false;
  for (const auto& line :
       kv::SplitLines(investmentStatement("<INVBANKTRAN><STMTTRN><DTPOSTED>20240102\r\n<TRNAMT>5</STMTTRN></INVBANKTRAN>\r\n"
                                          "<INVBANKTRAN><STMTTRN><DTPOSTED>20240103<TRNAMT>7</STMTTRN></INVBANKTRAN>\r\n"))) {
    const bool failing = line.starts_with("<TRNAMT>5");
    if (failing) Register::BindRegisterControls({});
    OfxInvestmentStatements::ReadOfxInvestmentLine(line, stop, found);
    if (failing) Register::BindRegisterControls({&grid, &ledger, &status, &chkRememberPay});
  }
  OfxInvestmentStatements::EndOfxInvestmentFile(found);
  EXPECT_EQ(column(7), (std::vector<std::string>{"7.00"}));
}

// Amounts with a decimal comma, and a cash balance after a transaction list that was never closed.
TEST_F(OfxInvestment, DecimalCommasAndAnUnclosedListReadAsMeant) {
  read("<OFX>\r\n<INVSTMTRS><DTASOF>20240131\r\n<INVACCTFROM><BROKERID>b.example<ACCTID>1</INVACCTFROM>\r\n"
       "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
       "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240102</INVTRAN><UNITS>2,5<UNITPRICE>10,25<COMMISSION>1,5"
       "<TOTAL>-27,13</INVBUY></BUYSTOCK>\r\n"
       "<INVBAL><AVAILCASH>1.006,60</INVBAL>\r\n</INVSTMTRS>\r\n</OFX>\r\n");
  EXPECT_EQ(column(9), (std::vector<std::string>{"2.500"}));
  EXPECT_EQ(column(7), (std::vector<std::string>{"27.13"}));
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "1006.60");
}

// The cash balance is read as the amounts are: against the file's decimal mark it is told, and
// none is kept for the summary.
TEST_F(OfxInvestment, ACashBalanceAgainstTheFilesMarkIsToldAndNoneKept) {
  ui.expectMsgBox("The statement balance in the file cannot be read: 1,006.60\r\n\r\nThe Transaction Summary "
                  "shows no statement balance for this file. Compare its New Balance with the balance your bank or "
                  "broker reports.",
                  OK, kv::mb::Exclamation);
  OfxInvestmentStatements::BeginOfxInvestmentFile({"1"}, DecimalMarks::Mark::Comma);
  bool found = false;
  OfxInvestmentStatements::ReadOfxInvestmentPiece(
      "<OFX>\r\n<INVSTMTRS><DTASOF>20240131\r\n<INVACCTFROM><BROKERID>b.example<ACCTID>1</INVACCTFROM>\r\n"
      "<INVBAL><AVAILCASH>1,006.60</INVBAL>\r\n</INVSTMTRS>\r\n</OFX>\r\n",
      found);
  OfxInvestmentStatements::EndOfxInvestmentFile(found);
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "");
}

// Units and commission reach the register beside the total: each is read whole, or the
// transaction is refused with a report, never taken as the digits it begins with.
TEST_F(OfxInvestment, UnitsOrACommissionThatDoNotReadWholeRefuseTheTransaction) {
  ui.expectMsgBox("Statement line whose quantity cannot be read skipped:\r\nAccount 1, Type <BUYSTOCK>, Total -10, "
                  "Units 1,5,0\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel);
  ui.expectMsgBox("Statement line whose commission cannot be read skipped:\r\nAccount 1, Type <BUYSTOCK>, Total -10, "
                  "Units 2, Commission 1.5x\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel);
  // A purchase's total turned positive is the whole number's: -1,234.56 is no 1, -12abc no 12.
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nAccount 1, Type <BUYSTOCK>, Total -12abc, "
                  "Units 4\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel);
  read(investmentStatement(
      "<BUYSTOCK><INVTRAN><DTTRADE>20240102</INVTRAN><UNITS>1,5,0<TOTAL>-10</BUYSTOCK>\r\n"
      "<BUYSTOCK><INVTRAN><DTTRADE>20240102</INVTRAN><UNITS>2<COMMISSION>1.5x<TOTAL>-10</BUYSTOCK>\r\n"
      "<BUYSTOCK><INVTRAN><DTTRADE>20240103</INVTRAN><UNITS>3<COMMISSION>1,5<TOTAL>-10</BUYSTOCK>\r\n"
      "<BUYSTOCK><INVTRAN><DTTRADE>20240104</INVTRAN><UNITS>4<TOTAL>-12abc</BUYSTOCK>\r\n"
      "<BUYSTOCK><INVTRAN><DTTRADE>20240105</INVTRAN><UNITS>5<TOTAL>-1,234.56</BUYSTOCK>\r\n"));
  EXPECT_EQ(column(9), (std::vector<std::string>{"3.000", "5.000"}));
  EXPECT_EQ(column(11), (std::vector<std::string>{"1.50", "0.00"}));
  EXPECT_EQ(column(7), (std::vector<std::string>{"10.00", "1,234.56"}));
}

// The sign that chooses a code, or turns a total or units positive, is the sign of the number read
// whole: a trailing "-" is money out as a leading one is.
TEST_F(OfxInvestment, TheSignOfANumberReadWholeChoosesTheCode) {
  read(investmentStatement(
      "<INVBANKTRAN><STMTTRN><DTPOSTED>20240102<TRNAMT>-25.10</STMTTRN></INVBANKTRAN>\r\n"
      "<INVBANKTRAN><STMTTRN><DTPOSTED>20240102<TRNAMT>25.10-</STMTTRN></INVBANKTRAN>\r\n"
      "<SELLSTOCK><INVSELL><INVTRAN><DTTRADE>20240104</INVTRAN><UNITS>-2<TOTAL>40</INVSELL></SELLSTOCK>\r\n"
      "<SELLSTOCK><INVSELL><INVTRAN><DTTRADE>20240104</INVTRAN><UNITS>2-<TOTAL>40</INVSELL></SELLSTOCK>\r\n"
      "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240105</INVTRAN><UNITS>1<TOTAL>-7.50</INVBUY></BUYSTOCK>\r\n"
      "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240105</INVTRAN><UNITS>1<TOTAL>7.50-</INVBUY></BUYSTOCK>\r\n"));
  ASSERT_EQ(grid.DataRowCnt(), 6);
  for (int row : {1, 3, 5}) {
    EXPECT_EQ(grid.GetText(2, row + 1), grid.GetText(2, row)) << row;
    EXPECT_EQ(grid.GetText(7, row + 1), grid.GetText(7, row)) << row;
    EXPECT_EQ(grid.GetText(9, row + 1), grid.GetText(9, row)) << row;
  }
  EXPECT_EQ(column(7), (std::vector<std::string>{"25.10", "25.10", "40.00", "40.00", "7.50", "7.50"}));
  EXPECT_EQ(grid.GetText(9, 4), "2.000");
}

TEST_F(OfxInvestment, ASecurityEntryWithoutAnIdChangesNothing) {
  read(investmentStatement("<BUYSTOCK><INVTRAN><DTTRADE>20240102</INVTRAN><SECID><UNIQUEID>9</SECID><TOTAL>-1</BUYSTOCK>\r\n"
                 "<BUYSTOCK><INVTRAN><DTTRADE>20240103</INVTRAN><SECID><UNIQUEID>9</SECID><TOTAL>-1</BUYSTOCK>\r\n") +
       "<OFX><SECLIST><STOCKINFO><SECINFO><SECNAME>No id<TICKER>NOID</SECINFO></STOCKINFO>\r\n"
       "<MFINFO><SECINFO><SECID><UNIQUEID>9</SECID><SECNAME>Nine Fund<TICKER>NINE</SECINFO></MFINFO></SECLIST>\r\n");
  EXPECT_EQ(column(5), (std::vector<std::string>{"NINE", "NINE"}));
  EXPECT_EQ(column(4), (std::vector<std::string>{"mf", "mf"}));
}

// As the bank reader's: a file ends whole after the closing </OFX> of its last <OFX>; a download
// cut short ends inside it, its transactions before the cut read.
TEST_F(OfxInvestment, AFileEndsWholeOnlyAfterTheClosingTagOfItsLastOfx) {
  const std::string income = "<INCOME><INVTRAN><DTTRADE>20240105</INVTRAN><INCOMETYPE>DIV<TOTAL>5</INCOME>\r\n";
  const std::string complete = investmentStatement(income);
  const std::string head = complete.substr(0, complete.find("</INVTRANLIST>"));
  const struct {
    const char* name;
    std::string file;
    bool whole;
    int rows;
  } cases[] = {
      {"whole", complete, true, 1},
      {"whole, lower case", head + "</INVTRANLIST></INVSTMTRS></ofx>", true, 1},
      {"cut inside a transaction", head + "<INCOME><INVTRAN><DTTRADE>20240106", false, 1},
      {"cut before </OFX>", head + "</INVTRANLIST>\r\n</INVSTMTRS>\r\n", false, 1},
      {"second statement cut", complete + head, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    read(c.file);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(grid.DataRowCnt(), c.rows);
  }
}

// The positions reader adds no rows: it keeps the statement period and tells of positions out of
// step.
TEST_F(OfxInvestment, PositionsAddNoRows) {
  ui.expectMsgBox("Starting a new OFX position: <POSMF>\r\n before finishing another position:\r\n<POSSTOCK>\r\n"
                  "CUSIP:111",
                  OK, kv::mb::OKOnly);
  ui.expectMsgBox("Invalid transaction tag: <FOO>\r\nSkip positions data\r\n\r\nContinue to receive messages?", No);
  OfxPositions::BeginOfxPositionsFile({"X0-1001"});
  bool stop = false;
  for (const auto& line : kv::SplitLines(investmentFixture("investment.ofx") +
                                         "<OFX><INVACCTFROM><ACCTID>X0-1001</INVACCTFROM><INVPOSLIST>"
                                         "<DTSTART>20240201<POSSTOCK><INVPOS><SECID><UNIQUEID>111</SECID>"
                                         "<POSMF><UNITS>1</POSMF><FOO>1<BAR>2</INVPOSLIST></OFX>"))
    OfxPositions::ReadOfxPositionsLine(line, stop);
  OfxPositions::EndOfxPositionsFile();
  EXPECT_EQ(grid.DataRowCnt(), 0);
  EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "20240201");
}

}  // namespace
