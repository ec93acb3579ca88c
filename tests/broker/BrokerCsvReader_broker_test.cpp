// The CSV reader in the broker edition: each transaction type gives its investment code.
#include "import/BrokerCsvReader.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"

namespace {

class BrokerBaa : public kvtest::RegisterTest {
 protected:
  BrokerBaa() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerBaa, TypesGiveInvestmentCodes) {
  const struct {
    const char* type;
    const char* quantity;
    const char* amount;
    const char* code;
  } cases[] = {{"buy", "10", "-150", "by"},      {"sell", "-10", "150", "sl"},   {"dividend", "", "5", "dv"},
               {"interest", "", "1", "in"},      {"deposit", "", "100", "dp"},   {"withdrawal", "", "-9", "wd"},
               {"return_of_capital", "", "3", "rc"}, {"transfer", "4", "-80", "sl"},
               // Shares moved without money go the way their quantity goes.
               {"transfer", "-50", "", "sl"}, {"transfer", "50", "", "by"}};
  bool stop = false;
  for (const auto& c : cases) {
    std::string line = "A1,IBM,TICKER,,,,,," + std::string(c.type) + ",20080102,,," + c.quantity + ",," + c.amount;
    BrokerCsvReader::ReadBaaLine(line, stop);
  }
  ASSERT_EQ(grid.DataRowCnt(), 10);
  EXPECT_EQ(grid.GetText(9, 9), "50.000");  // the transfer out's shares, as a sale's
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(grid.GetText(2, row), cases[row - 1].code) << cases[row - 1].type;
}

}  // namespace
