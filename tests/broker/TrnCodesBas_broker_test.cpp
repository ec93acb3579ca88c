// The broker edition's code list.
#include "import/TrnCodesBas.h"

#include <gtest/gtest.h>


namespace {

TEST(BrokerCodes, TheListHoldsTheInvestmentCodesByPosition) {
  TrnCodesBas::reset();
  TrnCodesBas::OFXTrnTypeList();
  const std::vector<std::string> expected = {"",   "ac", "ai", "by", "cs", "dp", "dv", "in", "rc", "sl",
                                             "ss", "wd", "xc", "xx", "pa", "sa", "li", "lo"};
  EXPECT_EQ(TrnCodesBas::TrnTypeList(), expected);
  // Position 0 holds the empty code, so "sl", tenth in the list, has index 9.
  EXPECT_EQ(TrnCodesBas::TrnTypeIndex("sl"), 9);

  // Reset again so tests after this one do not start with this list.
  TrnCodesBas::reset();
}

}  // namespace
