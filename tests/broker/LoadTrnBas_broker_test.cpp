// The load driver in the broker edition: an OFX file goes to the investment reader (the bank
// edition's reader finds no bank transactions in it).
#include "import/LoadTrnBas.h"

#include <gtest/gtest.h>

#include "import/OFXInvBas.h"
#include "import/RegisterFixture.h"

namespace {

class BrokerLoad : public kvtest::RegisterTest {
 protected:
  BrokerLoad() {
    TrnCodesBas::OFXTrnTypeList();
    OFXInvBas::reset();
  }
  ~BrokerLoad() override {
    OFXInvBas::reset();
    LoadTrnBas::reset();
  }
};

TEST_F(BrokerLoad, AnOfxFileIsReadAsAnInvestmentStatement) {
  KVTrnBas::SetBankId("OFX");
  LoadTrnBas::LoadFlags flags;
  LoadTrnBas::ReadTransactionFile(std::string(KV_FIXTURES) + "/ofx/investment.ofx", "X0-1001", flags);
  EXPECT_TRUE(flags.OfxHeaderAccepted);
  EXPECT_TRUE(flags.AccountFoundFlag);
  ASSERT_GT(grid.DataRowCnt(), 0);
  EXPECT_EQ(grid.GetText(KVTrnBas::col::Code, 1), "by");
  EXPECT_EQ(grid.GetText(KVTrnBas::col::Account, 1), "X0-1001");
}

}  // namespace
