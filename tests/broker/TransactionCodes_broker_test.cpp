// The broker edition's code list.
#include "register/TransactionCodes.h"

#include <gtest/gtest.h>


namespace {

TEST(BrokerCodes, TheListHoldsTheInvestmentCodesByPosition) {
  // Reset first so the list checked is the one built here.
  TransactionCodes::reset();
  TransactionCodes::OFXTrnTypeList();
  const std::vector<std::string> expected = {"",   "ac", "ai", "by", "cs", "dp", "dv", "in", "rc", "sl",
                                             "ss", "wd", "xc", "xx", "pa", "sa", "li", "lo"};
  EXPECT_EQ(TransactionCodes::TrnTypeList(), expected);
  // The index counts from the empty entry at 0, so "sl", tenth in the list, is 9.
  EXPECT_EQ(TransactionCodes::TrnTypeIndex("sl"), 9);

  TransactionCodes::reset();
}

}  // namespace
