// The MSPW reader in the broker edition: descriptions give investment codes.
#include "import/MspwReader.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"

namespace {

// Every test of this fixture starts by calling TransactionCodes::OFXTrnTypeList, before any
// description is mapped or any line is read.
class BrokerMspw : public kvtest::RegisterTest {
 protected:
  BrokerMspw() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerMspw, DescriptionsGiveInvestmentCodes) {
  // Each pair is a description and the code it must map to; the lowercase "purchase" checks that
  // lowercase text still maps to by.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"COST REDUCED", "ac"},   {"BOND PURCHASE INTEREST", "ai"}, {"purchase", "by"},        {"COVER SHORT", "cs"},
      {"DEPOSIT", "dp"},        {"DIVIDEND INCOME", "dv"},        {"INTEREST INCOME", "in"}, {"RETURN OF CAPITAL", "rc"},
      {"SALE", "sl"},           {"SHORT SALE", "ss"},             {"MANAGEMENT FEE", "wd"}};
  // The description is streamed into the failure message, so a failing case names itself.
  for (const auto& [description, code] : cases) EXPECT_EQ(MspwReader::MsTransactionCode(description), code) << description;
  // A negative deposit is a withdrawal.
  bool stop = false;
  // The line is tab-separated: account A1, description DEPOSIT, an empty field, the date, then
  // -25.00; the sign turns DEPOSIT's dp into wd, and the amount cell keeps only 25.00.
  MspwReader::ReadMspwLine("A1\tDEPOSIT\t\t01/16/2024\t-25.00", stop);
  EXPECT_EQ(grid.GetText(2, 1), "wd");
  EXPECT_EQ(grid.GetText(7, 1), "25.00");
}

}  // namespace
