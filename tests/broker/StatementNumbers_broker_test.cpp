// The investment readers of the broker edition, fed each number shape in each of their numeric
// fields, as tests/import/StatementNumbers_test.cpp feeds the other readers: a number accepted is
// the number its cell holds; any other text refuses its transaction with the line's report (an
// OFX total of 1e309 too, which no longer stops the reading with an overflow).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/FixedColumns.h"
#include "import/NumberShapes.h"
#include "import/OfxInvestmentStatements.h"
#include "import/QifReader.h"

namespace {

using kvtest::Commas;
using kvtest::figure;
namespace col = Register::col;

// An investment statement of account X0-1001 with the given transactions, read whole.
void readInvestmentStatement(const std::string& transactions) {
  OfxInvestmentStatements::BeginOfxInvestmentFile({"X01001"});
  bool found = false;
  OfxInvestmentStatements::ReadOfxInvestmentPiece(
      "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM>"
      "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM><INVTRANLIST>" + transactions +
          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n",
      found);
  OfxInvestmentStatements::EndOfxInvestmentFile(found);
}

std::vector<kvtest::ShapeReader> readers() {
  return {
      {"OFX", Commas::Ofx,
       {{"amount", col::Amount}, {"quantity", col::Shares}, {"commission", col::Commission}},
       [](const std::string& what, const std::string& text, kvtest::FileMark mark) {
         // Income stands as written; a split's units (which keep the sign written) and commission too.
         // The cash balance, before the list here, shows the file's mark.
         const std::string transaction =
             what == "amount"
                 ? "<INCOME><INVTRAN><FITID>T1<DTTRADE>20240116<DTSETTLE>20240116</INVTRAN><SECID><UNIQUEID>000222BBB"
                   "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>" + text + "<SUBACCTSEC>CASH</INCOME>"
                 : "<SPLIT><INVTRAN><FITID>T1<DTTRADE>20240105<DTSETTLE>20240108</INVTRAN><SECID>"
                   "<UNIQUEID>000111AAA<UNIQUEIDTYPE>CUSIP</SECID><UNITS>" + figure(what, text, "quantity", "10") +
                       "<COMMISSION>" + figure(what, text, "commission", "0") + "<TOTAL>-100</SPLIT>";
         const std::string balance = mark == kvtest::FileMark::None
                                         ? std::string()
                                         : std::string("<INVBAL><AVAILCASH>") + kvtest::MarkingNumber(mark) +
                                               "</INVBAL>\r\n";
         kvtest::ReadStatementFile("OFX", "X0-1001",
                                   "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM>"
                                   "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM>\r\n" + balance +
                                       "<INVTRANLIST>" + transaction + "</INVTRANLIST>\r\n"
                                       "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n");
       }},
      {"QIF", Commas::Qif,
       {{"amount", col::Amount}, {"quantity", col::Shares}, {"commission", col::Commission}},
       [](const std::string& what, const std::string& text, kvtest::FileMark mark) {
         // A split, whose quantity keeps the sign written.
         std::string file = "!Type:Invst\r\n";
         if (mark != kvtest::FileMark::None)
           file += std::string("D1/6/24\r\nNDiv\r\nYACME\r\nT") + kvtest::MarkingNumber(mark) + "\r\n^\r\n";
         file += "D1/5/24\r\nNStkSplit\r\nYACME\r\nQ" + figure(what, text, "quantity", "10") + "\r\nO" +
                 figure(what, text, "commission", "0") + "\r\nT" + figure(what, text, "amount", "100") + "\r\n^\r\n";
         kvtest::ReadStatementFile("QIF", "X0-1001", file);
       },
       1},
  };
}

class InvestmentNumbers : public kvtest::NumberShapeTest {
 protected:
  InvestmentNumbers() {
    OfxInvestmentStatements::reset();
    Register::SetBankAccountNumber("X0-1001");
  }
  ~InvestmentNumbers() override { OfxInvestmentStatements::reset(); }
};

TEST_P(InvestmentNumbers, ANumberReadIsTheNumberItsCellHolds) { checkEveryShape(); }

// A total or units whose sign chooses the code or the sign written are read whole first: a text
// that is no number refuses its transaction with its report and never stops the reading ("1e309"
// raised an overflow of the OFX transaction).
TEST_F(InvestmentNumbers, ATotalOrUnitsThatIsNoNumberRefusesItsTransactionWhateverItsKind) {
  const std::string security = "<SECID><UNIQUEID>000111AAA<UNIQUEIDTYPE>CUSIP</SECID>";
  const std::string tran = "<INVTRAN><FITID>T1<DTTRADE>20240105<DTSETTLE>20240108</INVTRAN>";
  const struct {
    const char* kind;
    const char* what;
    std::string transaction;  // with @ where the text goes
  } cases[] = {
      {"buy", "amount", "<BUYSTOCK><INVBUY>" + tran + security + "<UNITS>10<TOTAL>@</INVBUY><BUYTYPE>BUY</BUYSTOCK>"},
      {"reinvestment", "amount", "<REINVEST>" + tran + security + "<INCOMETYPE>DIV<TOTAL>@<UNITS>2</REINVEST>"},
      {"expense", "amount", "<INVEXPENSE>" + tran + security + "<TOTAL>@</INVEXPENSE>"},
      {"bank transaction", "amount",
       "<INVBANKTRAN><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240117<TRNAMT>@<FITID>T6</STMTTRN></INVBANKTRAN>"},
      {"sale", "quantity", "<SELLSTOCK><INVSELL>" + tran + security + "<UNITS>@<TOTAL>435.05</INVSELL>"
                           "<SELLTYPE>SELL</SELLSTOCK>"},
  };
  for (const auto& c : cases) {
    for (const char* text : {"1e309", "-1e309", "12abc"}) {
      SCOPED_TRACE(std::string(c.kind) + " " + text);
      clearGrid();
      StatementRows::BeginStatementFile();
      std::string transaction = c.transaction;
      transaction.replace(transaction.find('@'), 1, text);
      // Refused once, its rows with it: a reinvestment's income and purchase are one transaction.
      ui.expectMsgBoxStartingWith("Statement line whose " + std::string(c.what) + " cannot be read skipped:\r\n",
                                  kv::mb::Yes);
      readInvestmentStatement(transaction);
      EXPECT_TRUE(ui.allAnswered());
      EXPECT_EQ(grid.DataRowCnt(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, InvestmentNumbers, ::testing::ValuesIn(readers()), kvtest::ShapeReaderName);

// A figure written on the line after its tag, through the load driver. The investment reader reads
// it, also where the tag stands alone on its line or blanks follow it; a figure's tag with no figure
// on its line nor on the next refuses its transaction with the report that names it, never read as
// 0, and the reading goes on. A QIF record whose figure stands on the line after its letter is
// refused whole as a record a line end cut, named with its lines.
class InvestmentFiguresOnTheNextLine : public kvtest::RegisterTest {
 protected:
  InvestmentFiguresOnTheNextLine() {
    QifReader::reset();  // its questions speak
    TransactionCodes::OFXTrnTypeList();
    OfxInvestmentStatements::reset();
    Register::SetBankAccountNumber("X0-1001");
  }
  ~InvestmentFiguresOnTheNextLine() override {
    OfxInvestmentStatements::reset();
    StatementLoader::reset();
  }
};

TEST_F(InvestmentFiguresOnTheNextLine, AreReadOrTheirTransactionRefused) {
  const auto ofx = [](const std::string& transaction, const std::string& balance = "") {
    return "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><DTASOF>20240131<INVACCTFROM>"
           "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM>\r\n<INVTRANLIST>\r\n" + transaction +
           "<INCOME><INVTRAN><DTTRADE>20240120</INVTRAN><INCOMETYPE>DIV<TOTAL>3.00</INCOME>\r\n</INVTRANLIST>\r\n" +
           balance + "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n";
  };
  const auto income = [](const std::string& total) {
    return "<INCOME><INVTRAN><DTTRADE>20240116</INVTRAN><SECID><UNIQUEID>000222BBB</SECID><INCOMETYPE>DIV" + total +
           "<SUBACCTSEC>CASH</INCOME>\r\n";
  };
  const std::string buy =
      "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000111AAA</SECID>\r\n<UNITS>\r\n10\r\n"
      "<UNITPRICE>\r\n100.00\r\n<COMMISSION>\r\n9.95\r\n<TOTAL>\r\n-1009.95\r\n<SUBACCTSEC>CASH</INVBUY>"
      "<BUYTYPE>BUY</BUYSTOCK>\r\n";
  const std::string qifNext = "D1/20/24\r\nNDiv\r\nYACME\r\nT3.00\r\n^\r\n";
  const struct {
    const char* name;
    const char* institution;
    std::string file;
    std::vector<std::string> read;  // amount, units, commission of its row; {} when it makes none
    std::string report;             // the refusal's report, after a question about the figure's line
    std::string balance = "";       // the statement balance read
  } cases[] = {
      {"the total alone on its line", "OFX", ofx(income("\r\n<TOTAL>\r\n12.50\r\n")), {"12.5", "0", "0"}, ""},
      {"blanks after the total", "OFX", ofx(income("<TOTAL>  \t\r\n12.50")), {"12.5", "0", "0"}, ""},
      {"units, commission and total each alone", "OFX", ofx(buy), {"1009.95", "10", "9.95"}, ""},
      {"the cash balance alone on its line", "OFX", ofx("", "<INVBAL>\r\n<AVAILCASH>\r\n512.30\r\n</INVBAL>\r\n"), {},
       "", "512.30"},
      {"a total the next line leaves out", "OFX", ofx(income("\r\n<TOTAL>\r\n")), {},
       "Statement line whose amount cannot be read skipped:\r\nAccount X0-1001, Type <INCOME>, Security 000222BBB"},
      {"an empty total", "OFX", ofx(income("<TOTAL></TOTAL>")), {},
       "Statement line whose amount cannot be read skipped:\r\nAccount X0-1001, Type <INCOME>, Security 000222BBB"},
      {"QIF units on the next line", "QIF", "!Type:Invst\r\nD1/5/24\r\nNBuy\r\nYACME\r\nQ\r\n10\r\nT100.00\r\n^\r\n" + qifNext,
       {}, "Statement line broken by a line end skipped:\r\nD1/5/24\nNBuy\nYACME\nQ\n10\nT100.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    Register::SetStatementBalance("", "");
    std::string report = c.report;
    if (const std::size_t bar = report.find('|'); bar != std::string::npos) {
      ui.expectMsgBox(report.substr(0, bar), kv::mb::Yes);
      report = report.substr(bar + 1);
    }
    if (!report.empty())
      ui.expectMsgBox(report + "\r\n\r\nContinue to receive messages?", kv::mb::Yes, kv::mb::YesNoCancel);
    kvtest::ReadStatementFile(c.institution, "X0-1001", c.file);
    EXPECT_TRUE(ui.allAnswered());
    // The transaction after it is read in every case: the income of 3.00.
    ASSERT_EQ(grid.DataRowCnt(), c.read.empty() ? 1 : 2);
    EXPECT_EQ(grid.GetValue(col::Amount, grid.DataRowCnt()), "3");
    if (!c.read.empty()) {
      EXPECT_EQ(grid.GetValue(col::Amount, 1), c.read[0]);
      EXPECT_EQ(grid.GetValue(col::Shares, 1), c.read[1]);
      EXPECT_EQ(grid.GetValue(col::Commission, 1), c.read[2]);
    }
    EXPECT_EQ(Register::GetStatementBalanceAmount(), c.balance);
  }
}

// A figure a line's kind must write, left out altogether or written empty, refuses the line with
// its report, never read as 0: a dividend its amount, a buy its amount and its shares. A figure it
// need not write, left out or written empty, is none: a commission, an income's shares, a transfer's
// or a split's amount. Through the load driver, in each reader of the broker edition; the line after
// (an income of 3.00) is read each time.
TEST_F(InvestmentFiguresOnTheNextLine, AFigureLeftOutIsToldAndAnOptionalOneIsNone) {
  const auto ofx = [](const std::string& transaction) {
    return "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><DTASOF>20240131<INVACCTFROM>"
           "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM>\r\n<INVTRANLIST>\r\n" + transaction +
           "\r\n<INCOME><INVTRAN><DTTRADE>20240120</INVTRAN><INCOMETYPE>DIV<TOTAL>3.00</INCOME>\r\n</INVTRANLIST>\r\n"
           "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n";
  };
  const auto buy = [](const std::string& figures) {
    return "<BUYSTOCK><INVBUY><INVTRAN><DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000111AAA</SECID>" + figures +
           "</INVBUY><BUYTYPE>BUY</BUYSTOCK>";
  };
  const auto income = [](const std::string& figures) {
    return "<INCOME><INVTRAN><DTTRADE>20240116</INVTRAN><SECID><UNIQUEID>000222BBB</SECID><INCOMETYPE>DIV" + figures +
           "</INCOME>";
  };
  const auto qif = [](const std::string& record) {
    return "!Type:Invst\r\nD1/5/24\r\n" + record + "^\r\nD1/20/24\r\nNDiv\r\nYACME\r\nT3.00\r\n^\r\n";
  };
  const auto baa = [](const std::string& line) {
    return line + "\r\nX0-1001,IBM,TICKER,,,,,,dividend,20240116,,,,,3\r\n";
  };
  const auto mspw = [](const std::string& line) {
    return line + "\r\nJane Doe (X0-1001)\tDIVIDEND INCOME\t01/14/2024\t01/16/2024\t3\t\tIBM\tINTL\t\r\n";
  };
  const auto fixed = [](const std::string& record) {
    return record + "\r\n" + kvtest::at({{1, "X0-1001"}, {10, "dv"}, {13, "011624"}, {32, "        3.00"}}) + "\r\n";
  };
  const auto unposted = [](const std::string& line) {
    return line + "\r\n\"X0-1001\",\"dv\",\"01/16/2024\",\"\",\"\",\"\",\"3.00\",\"Next\"\r\n";
  };
  const std::string baaBuy = "X0-1001,IBM,TICKER,,,,,,buy,20240115,,,,,-100";
  // The bank edition's codes, which this edition's list does not hold, move money.
  const std::string unpostedDebit = "\"X0-1001\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"\",\"Shop\"";
  const std::string mspwPurchase = "Jane Doe (X0-1001)\tPURCHASE\t01/14/2024\t01/16/2024\t-100\t\tIBM\tINTL\t";
  const std::string fixedBuy = kvtest::at({{1, "X0-1001"}, {10, "by"}, {13, "011524"}, {52, "      10.000"}});
  const struct {
    const char* name;
    const char* institution;
    std::string file;
    std::string report;             // the refusal's report; "" when the line is read
    std::vector<std::string> read = {};  // amount, units of its row when read
    const char* extension = ".txt";
  } cases[] = {
      {"OFX, a dividend without <TOTAL>", "OFX", ofx(income("")),
       "Statement line whose amount cannot be read skipped:\r\nAccount X0-1001, Type <INCOME>, Security 000222BBB"},
      {"OFX, a buy without <TOTAL>", "OFX", ofx(buy("<UNITS>10")),
       "Statement line whose amount cannot be read skipped:\r\nAccount X0-1001, Type <BUYSTOCK>, Units 10, "
       "Security 000111AAA"},
      {"OFX, a buy without <UNITS>", "OFX", ofx(buy("<TOTAL>-2.00")),
       "Statement line whose quantity cannot be read skipped:\r\nAccount X0-1001, Type <BUYSTOCK>, Total -2.00, "
       "Security 000111AAA"},
      {"OFX, a buy's commission written empty", "OFX", ofx(buy("<UNITS>10<COMMISSION></COMMISSION><TOTAL>-1000")),
       "", {"1000", "10"}},
      {"OFX, an income's units written empty", "OFX", ofx(income("<UNITS></UNITS><TOTAL>12.50")), "",
       {"12.5", "0"}},
      {"OFX, a transfer of shares", "OFX",
       ofx("<TRANSFER><INVTRAN><DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000111AAA</SECID><UNITS>10"
           "<TFERACTION>IN</TRANSFER>"),
       "", {"0", "10"}},
      {"OFX, a split", "OFX",
       ofx("<SPLIT><INVTRAN><DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000111AAA</SECID><OLDUNITS>10"
           "<NEWUNITS>20<NUMERATOR>2<DENOMINATOR>1</SPLIT>"),
       "", {"0", "0"}},
      {"QIF, a buy without its T line", "QIF", qif("NBuy\r\nYACME\r\nQ10\r\n"),
       "Statement line whose amount cannot be read skipped:\r\nDate 1/5/24, Number Buy, Security ACME, Quantity 10"},
      {"QIF, a buy without its Q line", "QIF", qif("NBuy\r\nYACME\r\nT100.00\r\n"),
       "Statement line whose quantity cannot be read skipped:\r\nDate 1/5/24, Amount 100.00, Number Buy, "
       "Security ACME"},
      {"QIF, a buy's O line empty", "QIF", qif("NBuy\r\nYACME\r\nQ10\r\nT100.00\r\nO\r\n"), "", {"100", "10"}},
      {"QIF, a dividend's Q line empty", "QIF", qif("NDiv\r\nYACME\r\nT12.50\r\nQ\r\n"), "", {"12.5", ""}},
      {"QIF, shares moved in", "QIF", qif("NShrsIn\r\nYACME\r\nQ10\r\n"), "", {"0", "10"}},
      {"broker CSV, a buy without its quantity", "BAA", baa(baaBuy),
       "Statement line whose quantity cannot be read skipped:\r\n" + baaBuy},
      {"MSPW, a purchase without its quantity", "MSPW", mspw(mspwPurchase),
       "Statement line whose quantity cannot be read skipped:\r\n" + mspwPurchase},
      {"fixed record, a buy without its amount", "BS", fixed(fixedBuy),
       "Statement line whose amount cannot be read skipped:\r\n" + fixedBuy},
      {"fixed record, shares moved in", "BS",
       fixed(kvtest::at({{1, "X0-1001"}, {10, "li"}, {13, "011524"}, {52, "      10.000"}})), "", {"0", "10"}},
      {"unposted file, a bank row's empty amount", "OFX", unposted(unpostedDebit),
       "Statement line whose amount cannot be read skipped:\r\n" + unpostedDebit, {}, ".unp"},
      {"unposted file, an uncoded line's empty amount", "OFX",
       unposted("\"X0-1001\",\"xx\",\"01/05/2024\",\"\",\"ACME\",\"\",\"\",\"ACME\""), "", {"0", ""}, ".unp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    if (!c.report.empty())
      ui.expectMsgBox(c.report + "\r\n\r\nContinue to receive messages?", kv::mb::Yes, kv::mb::YesNoCancel);
    kvtest::ReadStatementFile(c.institution, "X0-1001", c.file, c.extension);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), c.read.empty() ? 1 : 2);
    EXPECT_EQ(grid.GetValue(col::Amount, grid.DataRowCnt()), "3");
    if (!c.read.empty()) {
      EXPECT_EQ(grid.GetValue(col::Amount, 1), c.read[0]);
      EXPECT_EQ(grid.GetValue(col::Shares, 1), c.read[1]);
      EXPECT_EQ(Register::GetStatementBalanceAmount(), "");
    }
  }
}

// The cash balance without its figure (no <AVAILCASH>, or one that gets no figure on its line nor
// on the next) is told, saying which, and no balance is kept: the summary shows none.
TEST_F(InvestmentFiguresOnTheNextLine, ACashBalanceWithoutItsFigureIsTold) {
  for (const auto& [balance, told] :
       {std::pair<std::string, std::string>{"<INVBAL>\r\n<AVAILCASH>\r\n</INVBAL>\r\n", "its <AVAILCASH> holds no figure."},
        {"<INVBAL><MARGINBALANCE>0</INVBAL>\r\n", "it has no <AVAILCASH>."}}) {
    SCOPED_TRACE(balance);
    clearGrid();
    Register::SetStatementBalance("20231231", "1.00");  // an earlier load's
    ui.expectMsgBox("The statement balance in the file cannot be read: " + told + "\r\n\r\nThe "
                    "Transaction Summary shows no statement balance for this file. Compare its New Balance with the "
                    "balance your bank or broker reports.",
                    kv::mb::OK, kv::mb::Exclamation);
    kvtest::ReadStatementFile("OFX", "X0-1001",
                              "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><DTASOF>20240131"
                              "<INVACCTFROM><BROKERID>b<ACCTID>X0-1001</INVACCTFROM>\r\n" + balance +
                                  "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n");
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(Register::GetStatementBalanceAmount(), "");
  }
}

}  // namespace
