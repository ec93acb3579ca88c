// The load driver in the broker edition: an OFX file goes to the investment reader (the bank
// edition's reader finds no bank transactions in it).
#include "import/StatementLoader.h"

#include <gtest/gtest.h>

#include "import/OfxInvestmentStatements.h"
#include "import/RegisterFixture.h"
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

}  // namespace
