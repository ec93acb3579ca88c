// The OFX investment reader in the broker edition, on a statement file of two accounts with a
// security list.
#include "import/OfxInvestmentStatements.h"

#include <gtest/gtest.h>

#include <regex>

#include "import/OfxBankStatements.h"
#include "import/RegisterFixture.h"
#include "platform/runtime/Files.h"

namespace {

using Row = std::vector<std::string>;

// Reads a file of the ofx fixtures whole, so a test can reshape it or cut it into pieces before
// reading.
std::string fixture(const std::string& name) { return kv::ReadWholeFile(std::string(KV_FIXTURES) + "/ofx/" + name); }

// investment.ofx: the statement of X0-1001 (buy, sell, short sale, reinvested dividend, capital
// gain distribution, a wire fee whose BANKACCTTO names another account, a deposit, a transfer in
// from another broker's account, an advisory fee, positions, available cash), the statement of
// X0-2002, then the security list of both (an option whose underlying is the stock bought).
const std::vector<Row> kRows = {
    {"X0-1001", "by", "01/08/2024", "stock", "ACME", "000111AAA", "1,009.95", "Acme & Co", "100.000",
     "broker.example.com", "9.95", "01/05/2024", "<BUYSTOCK>", "Bought ACME"},
    {"X0-1001", "sl", "01/12/2024", "stock", "ACME", "000111AAA", "435.05", "Acme & Co", "40.000",
     "broker.example.com", "4.95", "01/10/2024", "<SELLSTOCK>", ""},
    {"X0-1001", "ss", "01/11/2024", "stock", "ACME", "000111AAA", "110.00", "Acme & Co", "10.000",
     "broker.example.com", "0.00", "01/11/2024", "<SELLSTOCK>", ""},
    {"X0-1001", "dv", "01/15/2024", "mf", "BETAX", "000222BBB", "50.00", "Beta Fund", "2.500", "broker.example.com",
     "0.00", "01/15/2024", "<REINVEST>", "Dividend reinvested"},
    {"X0-1001", "by", "01/15/2024", "mf", "BETAX", "000222BBB", "50.00", "Beta Fund", "2.500", "broker.example.com",
     "0.00", "01/15/2024", "<REINVEST>", "Dividend reinvested"},
    {"X0-1001", "dv", "01/16/2024", "mf", "BETAX", "000222BBB", "20.00", "Beta Fund", "0.000", "broker.example.com",
     "0.00", "01/16/2024", "<INCOME>", ""},
    {"X0-1001", "wd", "01/17/2024", "other", "", "", "25.00", "Wire fee", "0.000", "broker.example.com", "0.00", "",
     "DEBIT", ""},
    {"X0-1001", "dp", "01/18/2024", "other", "", "", "25.00", "Deposit & credit", "0.000", "broker.example.com",
     "0.00", "", "CREDIT", ""},
    {"X0-1001", "by", "01/19/2024", "other", "", "000333CCC", "0.00", "Gamma Partners LP", "10.000",
     "broker.example.com", "0.00", "01/19/2024", "<TRANSFER>", ""},
    {"X0-1001", "wd", "01/20/2024", "other", "", "", "15.00", "", "0.000", "broker.example.com", "0.00",
     "01/20/2024", "<INVEXPENSE>", "Advisory fee"},
};

// The reader is reset on construction and on destruction, so state left by one file cannot carry
// into the next test.
class BrokerOfxInvestment : public kvtest::RegisterTest {
 protected:
  BrokerOfxInvestment() {
    TransactionCodes::OFXTrnTypeList();
    OfxInvestmentStatements::reset();
  }
  ~BrokerOfxInvestment() override { OfxInvestmentStatements::reset(); }
  // Drives the line-at-a-time path: Begin with the account ids to keep, one ReadOfxInvestmentLine
  // per line, then End after the last line with the found flag. It returns found, and stop must
  // stay false because every file here is read to its end.
  bool readLines(const std::string& bytes, std::vector<std::string> ids) {
    OfxInvestmentStatements::BeginOfxInvestmentFile(std::move(ids));
    bool stop = false, found = false;
    for (const auto& line : kv::SplitLines(bytes)) OfxInvestmentStatements::ReadOfxInvestmentLine(line, stop, found);
    OfxInvestmentStatements::EndOfxInvestmentFile(found);
    EXPECT_FALSE(stop);
    return found;
  }
  // Checks the ten rows of X0-1001 and the statement figures. The balance date keeps the OFX
  // timestamp as written, zone bracket included, and the start and end dates are read back through
  // OfxBankStatements' getters.
  void expectStatement() {
    EXPECT_EQ(rows(), kRows);
    EXPECT_EQ(Register::GetStatementBalanceAmount(), "512.30");
    EXPECT_EQ(Register::GetStatementBalanceDate(), "20240131160000.000[-5:EST]");
    EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "20240101");
    EXPECT_EQ(OfxBankStatements::GetStatementEndDate(), "20240131");
  }
};

TEST_F(BrokerOfxInvestment, TheDownloadsStatementWithItsSecurities) {
  // The id is given without its dash, yet the statement of X0-1001 is found, and its rows carry
  // the dashed account as the file writes it.
  EXPECT_TRUE(readLines(fixture("investment.ofx"), {"X01001"}));
  expectStatement();
  // Column 15 lies past the fourteen columns of kRows and stays empty for the first row.
  EXPECT_EQ(grid.GetText(15, 1), "");
}

TEST_F(BrokerOfxInvestment, FileShapesReadAlike) {
  const std::string file = fixture("investment.ofx");
  // The same file is read with CRLF, with LF and with no line breaks at all. Each shape is fed one
  // byte at a time and in 4096-byte pieces, so a tag split between two pieces has to be joined
  // before it is read.
  for (const std::string& shaped : {file, std::regex_replace(file, std::regex("\r\n"), "\n"),
                                    std::regex_replace(file, std::regex("\r\n"), "")}) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{4096}}) {
      // Empties the rows of the previous shape, since expectStatement compares every row.
      clearGrid();
      // Here the id is given with its dash, unlike the line-by-line test.
      OfxInvestmentStatements::BeginOfxInvestmentFile({"X0-1001"});
      bool found = false;
      for (std::size_t i = 0; i < shaped.size(); i += piece)
        OfxInvestmentStatements::ReadOfxInvestmentPiece(std::string_view(shaped).substr(i, piece), found);
      OfxInvestmentStatements::EndOfxInvestmentFile(found);
      EXPECT_TRUE(found);
      expectStatement();
    }
  }
}

// The other statement's rows stay out; the security list still names the rows of the first.
TEST_F(BrokerOfxInvestment, TheOtherAccountOfTheFile) {
  EXPECT_TRUE(readLines(fixture("investment.ofx"), {"X0-2002"}));
  // The row's type, symbol, CUSIP and name come from the security list, which comes after this
  // statement in the file.
  EXPECT_EQ(rows(), (std::vector<Row>{{"X0-2002", "by", "12/05/2023", "stock", "ACME", "000111AAA", "9.00",
                                       "Acme & Co", "1.000", "broker.example.com", "0.00", "12/05/2023",
                                       "<BUYSTOCK>", ""}}));
  // The balance and the start date are those of X0-2002's statement, not of the first.
  EXPECT_EQ(Register::GetStatementBalanceAmount(), "99.99");
  EXPECT_EQ(OfxBankStatements::GetStatementStartDate(), "20231201");
}

TEST_F(BrokerOfxInvestment, TransfersOutAndExpensesOfHarris) {
  // There is no security list and no balance. A transfer out of -7 units becomes a sale of 7.000
  // shares, and the INVEXPENSE totals 4 and -4 become a dp and a wd, the wd's amount shown
  // unsigned as 4.00.
  readLines("<OFX><INVSTMTRS><INVACCTFROM><BROKERID>HARRIS<ACCTID>1</INVACCTFROM><INVTRANLIST>\r\n"
            "<TRANSFER><INVTRAN><DTTRADE>20240105</INVTRAN><UNITS>-7<TFERACTION>out</TRANSFER>\r\n"
            "<INVEXPENSE><INVTRAN><DTTRADE>20240106</INVTRAN><TOTAL>4</INVEXPENSE>\r\n"
            "<INVEXPENSE><INVTRAN><DTTRADE>20240107</INVTRAN><TOTAL>-4</INVEXPENSE>\r\n"
            "</INVTRANLIST></INVSTMTRS></OFX>\r\n",
            {"1"});
  ASSERT_EQ(grid.DataRowCnt(), 3);
  EXPECT_EQ(grid.GetText(2, 1), "sl");
  // Column 9 holds the quantity, as the ninth field of kRows does.
  EXPECT_EQ(grid.GetText(9, 1), "7.000");
  EXPECT_EQ(grid.GetText(2, 2), "dp");
  EXPECT_EQ(grid.GetText(2, 3), "wd");
  EXPECT_EQ(grid.GetText(7, 3), "4.00");
}

}  // namespace
