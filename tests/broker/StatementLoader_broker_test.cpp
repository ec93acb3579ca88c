// The load driver in the broker edition: an OFX file goes to the investment reader (the bank
// edition's reader finds no bank transactions in it).
#include "import/StatementLoader.h"

#include <gtest/gtest.h>

#include "import/OfxInvestmentStatements.h"
#include "import/RegisterFixture.h"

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

}  // namespace
