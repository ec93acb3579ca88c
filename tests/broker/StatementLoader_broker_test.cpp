// The load driver in the broker edition: an OFX file goes to the investment reader (the bank
// edition's reader finds no bank transactions in it).
#include "import/StatementLoader.h"

#include <gtest/gtest.h>

#include "base/TextEdits.h"
#include "import/OfxInvestmentStatements.h"
#include "import/RegisterFixture.h"
#include "import/UnpostedFile.h"
#include "platform/runtime/Files.h"

namespace {

class BrokerLoad : public kvtest::RegisterTest {
 protected:
  BrokerLoad() {
    TransactionCodes::OFXTrnTypeList();
    OfxInvestmentStatements::reset();
  }
  ~BrokerLoad() override {
    OfxInvestmentStatements::reset();
    StatementLoader::reset();
  }
};

TEST_F(BrokerLoad, AnOfxFileIsReadAsAnInvestmentStatement) {
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(std::string(KV_FIXTURES) + "/ofx/investment.ofx", "X0-1001", flags);
  EXPECT_TRUE(flags.OfxHeaderAccepted);
  EXPECT_TRUE(flags.AccountFoundFlag);
  ASSERT_GT(grid.DataRowCnt(), 0);
  EXPECT_EQ(grid.GetText(Register::col::Code, 1), "by");
  EXPECT_EQ(grid.GetText(Register::col::Account, 1), "X0-1001");
}

// An investment statement cut short is told with its lines read, as a bank statement is; its
// positions read no rows, so a cut there has nothing to tell.
TEST_F(BrokerLoad, AnInvestmentStatementCutShortIsTold) {
  const std::string whole = kv::ReadWholeFile(std::string(KV_FIXTURES) + "/ofx/investment.ofx");
  dir.write("cut.ofx", whole.substr(0, whole.find("</INVTRANLIST>")));
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  ui.expectMsgBox("The statement file ends early, before the end of the statement:\r\n" + dir.file("cut.ofx") +
                      "\r\n\r\nStatement lines read: 10\r\nThe lines after them are missing from the file. "
                      "Download the statement again to get them.",
                  kv::mb::OK, kv::mb::Exclamation);
  StatementLoader::ReadTransactionFile(dir.file("cut.ofx"), "X0-1001", flags);
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(grid.DataRowCnt(), 10);

  clearGrid();
  StatementLoader::PositionsFlag() = true;
  StatementLoader::ReadTransactionFile(dir.file("cut.ofx"), "X0-1001", flags);
  EXPECT_EQ(grid.DataRowCnt(), 0);
}

// Some brokers write a figure on the line after its tag, which the investment reader takes as the
// tag's value: the first pass for the file's decimal mark sees those figures too. Here the only
// figure that shows the mark is carried so, across the first block of 64 KiB the file is read in:
// every "-2.500" before it is 2,500.00, whichever line ends the file has.
TEST_F(BrokerLoad, AFigureOnTheLineAfterItsTagDecidesTheDecimalMark) {
  const std::string head =
      "OFXHEADER:100|<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM><BROKERID>b.example"
      "<ACCTID>X0-1001</INVACCTFROM>|<INVTRANLIST>|";
  const auto buy = [](const std::string& total) {
    return "<BUYSTOCK><INVBUY><INVTRAN><FITID>T1<DTTRADE>20240105<DTSETTLE>20240108</INVTRAN><SECID><UNIQUEID>"
           "000111AAA<UNIQUEIDTYPE>CUSIP</SECID><UNITS>|10<UNITPRICE>250<TOTAL>|" + total +
           "<SUBACCTSEC>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>|";
  };
  const std::string tail = "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>|";
  constexpr std::size_t kBlock = 64 * 1024;
  for (const std::string lineEnd : {"\r\n", "\n", "\r", "\n\r"}) {
    SCOPED_TRACE(lineEnd == "\r\n" ? "CR LF" : lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "LF CR");
    const auto ends = [&](const std::string& text) { return TextEdits::ReplaceText(text, "|", lineEnd); };
    std::string before = ends(head);
    int buys = 0;
    for (; before.size() + 2 * ends(buy("-2.500")).size() < kBlock; ++buys) before += ends(buy("-2.500"));
    std::string last = ends(buy("-2.500,00"));
    last = last.substr(0, last.find("<TOTAL>") + 7 + lineEnd.size());
    // A line of blanks after the header fills the block up to the end of the line of that <TOTAL>.
    const std::size_t blanks = kBlock - before.size() - last.size() - lineEnd.size();
    before.insert(before.find(lineEnd) + lineEnd.size(), std::string(blanks, ' ') + lineEnd);
    ASSERT_EQ(before.size() + last.size(), kBlock);
    const std::string whole = ends(buy("-2.500,00"));
    dir.write("s.ofx", before + whole + ends(tail));
    clearGrid();
    Register::SetBankId("OFX");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "X0-1001", flags);
    ASSERT_EQ(grid.DataRowCnt(), buys + 1);
    int wrong = 0;
    for (int row = 1; row <= buys; ++row) wrong += grid.GetValue(Register::col::Amount, row) != "2500" ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "row 1 reads " << grid.GetValue(Register::col::Amount, 1);
    EXPECT_EQ(grid.GetValue(Register::col::Amount, buys + 1), "2500");
  }
}

}  // namespace

namespace {

// What the program writes it reads back: a fixed-record file's rows saved unposted, its note at
// the top (an "xc" comment row without a figure) and another account's "; " row among them, come
// back from the unposted file as they were saved, every cell.
TEST_F(BrokerLoad, AFixedRecordFilesRowsSavedUnpostedReadBackAsSaved) {
  dir.write("notes.txt",
            "ACC00001 xc 010524 statement of January\r\n"
            "ACC00001 by 010524 cs ACME         -1000.00ACME              10SCHWAB       9.95 010724 X\r\n"
            "ACC00001 xc 010524 bought for the plan\r\n"
            "ACC00002 ;  010624 another account's note\r\n"
            "ACC00001 sl 010824 cs ACME           450.00ACME              -4\r\n");
  Register::SetBankId("TA");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("notes.txt"), "*", flags);
  const std::vector<std::vector<std::string>> saved = rows();
  ASSERT_EQ(saved.size(), 4u);
  ASSERT_TRUE(UnpostedFile::SaveUnpostedTransactions(dir.file("notes.unp")));
  clearGrid();
  StatementLoader::ReadTransactionFile(dir.file("notes.unp"), "*", flags);
  EXPECT_TRUE(ui.allAnswered());
  std::vector<std::vector<std::string>> read = rows();
  // The note's amount, left empty by its reader, comes back as 0.00: it moves no money.
  ASSERT_EQ(read.size(), saved.size());
  EXPECT_EQ(read[0][Register::col::Amount - 1], "0.00");
  read[0][Register::col::Amount - 1] = saved[0][Register::col::Amount - 1];
  read[2][Register::col::Amount - 1] = saved[2][Register::col::Amount - 1];
  EXPECT_EQ(read, saved);
}

}  // namespace
