// The parts of a split line's quantity its rows going to a holding take by their amounts: rounded
// to the ten-thousandth, the last amount that is not 0 taking what the rounding left.
#include "register/LineShares.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

struct ShareCase {
  const char* name;
  std::int64_t quantity;              // ten-thousandths
  std::vector<std::int64_t> amounts;  // cents
  std::vector<std::int64_t> parts;    // empty: nothing to share by
  friend std::ostream& operator<<(std::ostream& os, const ShareCase& c) { return os << c.name; }
};

class ShareByAmounts : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareByAmounts, PartsAddUpToTheQuantity) {
  const ShareCase& c = GetParam();
  EXPECT_EQ(Register::ShareByAmounts(c.quantity, c.amounts), c.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareByAmounts,
    ::testing::Values(ShareCase{"OneLineTakesAll", 400000, {245000}, {400000}},
                      ShareCase{"ASaleAndItsCommission", 400000, {245000, -5000}, {408333, -8333}},
                      ShareCase{"ThreeEqualLines", 400000, {80000, 80000, 80000}, {133333, 133333, 133334}},
                      ShareCase{"ALineOfNothingTakesNone", 400000, {80000, 160000, 0}, {133333, 266667, 0}},
                      ShareCase{"ABuysLinesAreCharges", 100000, {-99000, -1000}, {99000, 1000}},
                      ShareCase{"AmountsOfNoSum", 400000, {5000, -5000}, {}}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

}  // namespace
