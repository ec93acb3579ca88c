// Every reader of the broker edition takes a line's shares as its code directs them: a sale, a short
// sale, a transfer out and a cover of a short sale count their quantity's magnitude, whichever sign
// the statement wrote; a buy, a reinvestment and a transfer in never receive a negative quantity:
// their line is refused with its report; a split keeps the sign written, and so do the kinds whose
// code gives no direction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "import/BrokerCsvReader.h"
#include "import/FixedColumns.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/OfxInvestmentStatements.h"
#include "import/QifReader.h"
#include "import/RegisterFixture.h"
#include "import/UnpostedFile.h"
#include "register/LineShares.h"

namespace {

using kvtest::at;
namespace col = Register::col;

struct Case {
  const char* kind;      // the reader's own word for the line's kind
  const char* quantity;  // as the statement writes it
  const char* shares;    // the Shares cell's value; nullptr: the line is refused with its report
  int rows = 1;          // rows the line makes when it is read
};

class ShareQuantities : public kvtest::RegisterTest {
 protected:
  ShareQuantities() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("X0-1001");
    OfxInvestmentStatements::reset();
  }
  ~ShareQuantities() override { OfxInvestmentStatements::reset(); }
  // Each case read on an empty register: its rows with the shares expected, or its report and no row.
  void check(const std::vector<Case>& cases, const std::function<void(const Case&)>& read) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " " + c.quantity);
      clearGrid();
      StatementRows::BeginStatementFile();
      if (!c.shares)
        ui.expectMsgBoxStartingWith("Statement line skipped: a negative quantity", kv::mb::Yes);
      read(c);
      EXPECT_TRUE(ui.allAnswered());
      if (!c.shares) {
        EXPECT_EQ(grid.DataRowCnt(), 0);
        continue;
      }
      ASSERT_EQ(grid.DataRowCnt(), c.rows);
      for (int row = 1; row <= c.rows; ++row) EXPECT_EQ(grid.GetValue(col::Shares, row), c.shares) << row;
    }
  }
};

TEST_F(ShareQuantities, OfxTransactions) {
  const std::string tran = "<INVTRAN><FITID>T1<DTTRADE>20240305<DTSETTLE>20240305</INVTRAN>"
                           "<SECID><UNIQUEID>000111AAA<UNIQUEIDTYPE>CUSIP</SECID>";
  const auto transaction = [&](const std::string& kind, const std::string& units) -> std::string {
    const std::string u = "<UNITS>" + units;
    if (kind == "buy") return "<BUYSTOCK><INVBUY>" + tran + u + "<TOTAL>-100</INVBUY><BUYTYPE>BUY</BUYSTOCK>";
    if (kind == "cover") return "<BUYSTOCK><INVBUY>" + tran + u + "<TOTAL>-100</INVBUY><BUYTYPE>BUYTOCOVER</BUYSTOCK>";
    if (kind == "reinvestment") return "<REINVEST>" + tran + "<INCOMETYPE>DIV<TOTAL>-50" + u + "</REINVEST>";
    if (kind == "sale") return "<SELLSTOCK><INVSELL>" + tran + u + "<TOTAL>100</INVSELL><SELLTYPE>SELL</SELLSTOCK>";
    if (kind == "short sale")
      return "<SELLSTOCK><INVSELL>" + tran + u + "<TOTAL>100</INVSELL><SELLTYPE>SELLSHORT</SELLSTOCK>";
    if (kind == "transfer in") return "<TRANSFER>" + tran + "<TFERACTION>IN" + u + "</TRANSFER>";
    if (kind == "transfer out") return "<TRANSFER>" + tran + "<TFERACTION>OUT" + u + "</TRANSFER>";
    return "<SPLIT>" + tran + u + "</SPLIT>";
  };
  check({{"buy", "10", "10"},
         {"buy", "-10", nullptr},
         {"reinvestment", "-2.5", nullptr},
         {"reinvestment", "2.5", "2.5", 2},
         {"transfer in", "-5", nullptr},
         {"cover", "-3", "3"},
         {"sale", "-40", "40"},
         {"sale", "40", "40"},
         {"short sale", "-3", "3"},
         {"transfer out", "-5", "5"},
         {"split", "-5", "-5"}},
        [&](const Case& c) {
          OfxInvestmentStatements::BeginOfxInvestmentFile({"X01001"});
          bool found = false;
          OfxInvestmentStatements::ReadOfxInvestmentPiece(
              "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM>"
              "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM><INVTRANLIST>" +
                  transaction(c.kind, c.quantity) + "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\r\n",
              found);
          OfxInvestmentStatements::EndOfxInvestmentFile(found);
        });
}

TEST_F(ShareQuantities, QifRecords) {
  check({{"Buy", "-10", nullptr},
         {"ReinvDiv", "-2.5", nullptr},
         {"ShrsIn", "-5", nullptr},
         {"Buy", "10", "10"},
         {"Sell", "-40", "40"},
         {"Sell", "40-", "40"},
         {"ShrsOut", "-5", "5"},
         {"StkSplit", "-2", "-2"}},
        [](const Case& c) {
          QifReader::QifFile file;
          bool stop = false;
          QifReader::ReadQifLine("!Type:Invst\nD3/12/24\nN" + std::string(c.kind) + "\nYACME\nQ" + c.quantity +
                                     "\nT2400\n^\n",
                                 stop, file);
        });
}

TEST_F(ShareQuantities, BrokerCsvLines) {
  check({{"buy", "-10", nullptr},
         {"reinvestment", "-2", nullptr},
         {"transfer", "-10", nullptr},  // a positive amount: shares transferred in
         {"sell", "-10", "10"},
         {"closure", "-10", "10"},
         {"split", "-5", "-5"}},
        [](const Case& c) {
          bool stop = false;
          BrokerCsvReader::ReadBaaLine(
              "X0-1001,IBM,TICKER,,,,,," + std::string(c.kind) + ",20240312,,," + c.quantity + ",,200", stop);
        });
}

TEST_F(ShareQuantities, FixedRecords) {
  check({{"by", "-10", nullptr},
         {"li", "-5", nullptr},
         {"BY", "10", "10"},
         {"sl", "-40", "40"},
         {"lo", "-5", "5"},
         {"ss", "-3", "3"},
         {"cs", "-3", "3"},
         {"dv", "-1", "-1"}},
        [](const Case& c) {
          std::string quantity = c.quantity;
          quantity.insert(0, 12 - quantity.size(), ' ');
          bool stop = false;
          FixedRecordReader::ReadFixedRecordLine(at({{1, "X0-1001"}, {10, c.kind}, {13, "031224"}, {20, "cs"},
                                                     {23, "ACME"}, {32, "     2400.00"}, {44, "ACME"}, {52, quantity},
                                                     {64, "TA"}}),
                                                 stop);
        });
  check({{"buy", "-10", nullptr}, {"sel", "-10", "10"}}, [](const Case& c) {
    std::string quantity = c.quantity;
    quantity.insert(0, 11 - quantity.size(), ' ');
    bool stop = false;
    FixedRecordReader::ReadCs104Line(
        at({{1, "X0-1001"}, {10, "031224"}, {17, c.kind}, {21, "cs"}, {24, "ACME"}, {34, "     2400.00"},
            {47, "ACME"}, {54, quantity}, {99, "CS"}},
           104),
        stop);
  });
}

TEST_F(ShareQuantities, MspwLines) {
  check({{"PURCHASE", "-10", nullptr},
         {"PURCHASE", "10", "10"},
         {"SALE", "-10", "10"},
         {"REVERSE SPLIT", "-5", "-5"}},
        [](const Case& c) {
          bool stop = false;
          MspwReader::ReadMspwLine(
              std::string("Jane Doe (X0-1001)\t") + c.kind + "\t03/12/2024\t03/14/2024\t2400\t" + c.quantity, stop);
        });
}

// The report of a purchase of negative shares says what is wrong and what to do, names the
// security by its ticker (else its name) where the line gives one, and shows the line as the file
// writes it: an OFX purchase's total as written, though its row would show it positive, and the
// ticker that the security list after the statement gives for the CUSIP of the transaction.
TEST_F(ShareQuantities, TheReportNamesTheSecurityAndShowsTheFilesFigures) {
  const auto report = [](const std::string& security, const std::string& line) {
    return "Statement line skipped: a negative quantity" + security +
           " on a transaction that adds shares (a buy, a reinvestment or a transfer in).\r\n"
           "Ask the broker for a corrected statement, or enter the transaction in the ledger by hand.\r\n" +
           line + "\r\n\r\nContinue to receive messages?";
  };
  const std::string secId = "<SECID><UNIQUEID>000111AAA<UNIQUEIDTYPE>CUSIP</SECID>";
  const std::string buy = "<BUYSTOCK><INVBUY><INVTRAN><FITID>T1<DTTRADE>20240305</INVTRAN>" + secId +
                          "<UNITS>-10<TOTAL>-1000.00</INVBUY><BUYTYPE>BUY</BUYSTOCK>";
  const auto ofx = [&](const std::string& seclist) {
    OfxInvestmentStatements::BeginOfxInvestmentFile({"X01001"});
    bool found = false;
    OfxInvestmentStatements::ReadOfxInvestmentPiece(
        "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM>"
        "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM><INVTRANLIST>" + buy +
            "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1><SECLISTMSGSRSV1><SECLIST>" + seclist +
            "</SECLIST></SECLISTMSGSRSV1></OFX>\r\n",
        found);
    OfxInvestmentStatements::EndOfxInvestmentFile(found);
  };
  const std::string ofxLine = "Account X0-1001, Type <BUYSTOCK>, Total -1000.00, Units -10, Security 000111AAA";
  const std::string csvLine = "X0-1001,459200101,CUSIP,,,,,,buy,20240312,,,-10,,-2400" + std::string(21, ',') +
                              "INTL BUSINESS MACH";
  const std::string mspwLine = "Jane Doe (X0-1001)\tPURCHASE\t03/12/2024\t03/14/2024\t2400\t-10\t\tACME CORP";
  const struct {
    const char* reader;
    std::string security, line;
    std::function<void()> read;
  } cases[] = {
      {"OFX, a ticker in the security list", " of ACME", ofxLine,
       [&] { ofx("<STOCKINFO><SECINFO>" + secId + "<SECNAME>Acme Corp<TICKER>ACME</SECINFO></STOCKINFO>"); }},
      {"OFX, a name alone", " of Acme Corp", ofxLine,
       [&] { ofx("<STOCKINFO><SECINFO>" + secId + "<SECNAME>Acme Corp</SECINFO></STOCKINFO>"); }},
      {"OFX, no security list", " of 000111AAA", ofxLine, [&] { ofx(""); }},
      {"QIF", " of Acme Corp", "Date 3/12/24, Amount 2,400.00, Number Buy, Security Acme Corp, Quantity -1.5",
       [] {
         QifReader::QifFile file;
         file.Mark = DecimalMarks::Mark::Point;
         bool stop = false;
         QifReader::ReadQifLine("!Type:Invst\nD3/12/24\nNBuy\nYAcme Corp\nQ-1.5\nT2,400.00\n^\n", stop, file);
       }},
      {"broker CSV, a CUSIP and a name", " of INTL BUSINESS MACH", csvLine,
       [&] {
         bool stop = false;
         BrokerCsvReader::ReadBaaLine(csvLine, stop);
       }},
      {"MSPW, a name alone", " of ACME CORP", mspwLine,
       [&] {
         bool stop = false;
         MspwReader::ReadMspwLine(mspwLine, stop);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    clearGrid();
    StatementRows::BeginStatementFile();
    ui.expectMsgBox(report(c.security, c.line), kv::mb::Yes, kv::mb::YesNoCancel);
    c.read();
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), 0);
  }
}

// A saved row comes back with a sale's shares as their magnitude; a buy's or a transfer in's
// negative quantity refuses the line unless the row moves no money: a split filed with the buys
// keeps its sign.
TEST_F(ShareQuantities, UnpostedRows) {
  const auto unposted = [](const char* amount) {
    return [amount](const Case& c) {
      UnpostedFile::AddUnpostedRow(std::string("\"X0-1001\",\"") + c.kind + "\",\"03/12/2024\",\"\",\"ACME\",\"\",\"" +
                                   amount + "\",\"ACME\",\"" + c.quantity + "\"");
    };
  };
  check({{"sl", "-40", "40"}, {"by", "-10", nullptr}, {"li", "-5", nullptr}, {"by", "10", "10"}}, unposted("-1000"));
  check({{"by", "-10", "-10"}}, unposted("0"));
}

// The rows of one split line read back with more decimals than the register keeps hold the line's
// shares to the fourth decimal: each row its own figure rounded, the last what the others leave,
// so the rows add up to the line's shares rounded once. Figures the register holds as written stay.
TEST_F(ShareQuantities, ASplitLinesRowsReadKeepTheLinesShares) {
  const struct {
    const char* name;
    std::vector<std::string> written, held;
  } cases[] = {
      {"five decimals", {"13.33333", "13.33333", "13.33334"}, {"13.3333", "13.3333", "13.3334"}},
      {"six decimals, each rounding up", {"13.333336", "13.333336", "13.333336"}, {"13.3333", "13.3333", "13.3334"}},
      {"shares too small to show alone", {"0.00004", "0.00004", "0.00004"}, {"0.000", "0.000", "0.0001"}},
      {"figures the register holds", {"25.5", "14.25", ""}, {"25.500", "14.250", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    StatementRows::BeginStatementFile();
    for (const std::string& shares : c.written) {
      UnpostedFile::AddUnpostedRow("\"X0-1001\",\"sl\",\"03/12/2024\",\"\",\"ACME\",\"\",\"800\",\"ACME\",\"" + shares +
                                   "\"");
      grid.SetText(col::SplitLine, grid.DataRowCnt(), "7");
    }
    // A row that is a line by itself keeps its figure for the register to round alone.
    UnpostedFile::AddUnpostedRow("\"X0-1001\",\"sl\",\"03/12/2024\",\"\",\"ACME\",\"\",\"800\",\"ACME\",\"1.23456\"");
    Register::HoldLineSharesRead(1);
    std::vector<std::string> held;
    for (int row = 1; row <= static_cast<int>(c.written.size()); ++row) held.push_back(Register::GetRowSharesText(row));
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(grid.GetNumber(col::Shares, grid.DataRowCnt()).value_or(0), 1.23456);
  }
}

}  // namespace
