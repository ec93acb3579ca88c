// The 104-character record reader in the broker edition: each word gives its investment code.
#include "import/FixedRecordReader.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"

namespace {

class BrokerFixedRecord : public kvtest::RegisterTest {
 protected:
  BrokerFixedRecord() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerFixedRecord, WordsGiveInvestmentCodes) {
  const std::vector<std::pair<std::string, std::string>> words = {
      {"buy", "by"}, {"SEL", "sl"}, {"dep", "dp"}, {"wdl", "wd"}, {"cdt", "dp"}, {"dbt", "wd"}, {"int", "in"},
      {"div", "dv"}};
  for (const auto& [word, code] : words) EXPECT_EQ(FixedRecordReader::CsTransactionCode(word), code) << word;

  // The second amount is accrued interest.
  std::string record = "ACC00001 011524 buy mf  VFIAX       2500.00   VFI         10.000";
  record.resize(86, ' ');
  record += "      12.50 CS    ";
  bool stop = false;
  FixedRecordReader::ReadCs104Line(record, stop);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(2, 1), "by");
  EXPECT_EQ(grid.GetText(2, 2), "ai");
  EXPECT_EQ(grid.GetText(7, 2), "12.50");
}

}  // namespace
