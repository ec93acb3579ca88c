// Account classes by chart code: every boundary of the class table, on both sides.
#include "ledger/AccountClasses.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  const char* name;
  std::int32_t code;
  // balance sheet, asset, liability/equity, credit-normal, income, income/expense, expense, net worth
  bool bs, asset, le, credit, income, ie, expense, netWorth;
  std::int16_t classIndex, band;
  const char* className;
  friend std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }
};

constexpr Case kCases[] = {
    {"minus1", -1, false, false, false, false, false, false, false, false, 0, 0, "Asset"},
    {"zero", 0, true, true, false, false, false, false, false, false, 0, 0, "Asset"},
    {"c9999", 9999, true, true, false, false, false, false, false, false, 0, 0, "Asset"},
    {"c10000", 10000, true, false, true, true, false, false, false, true, 1, 1, "Liability"},
    {"c10001", 10001, true, false, true, true, false, false, false, false, 1, 1, "Liability"},
    {"c12999", 12999, true, false, true, true, false, false, false, false, 1, 1, "Liability"},
    {"c13000", 13000, true, false, true, true, false, false, false, true, 2, 1, "Equity"},
    {"c13999", 13999, true, false, true, true, false, false, false, true, 2, 1, "Equity"},
    {"c14000", 14000, true, false, true, true, false, false, false, false, 2, 1, "Equity"},
    {"c19999", 19999, true, false, true, true, false, false, false, false, 2, 1, "Equity"},
    {"c20000", 20000, false, false, false, true, true, true, false, false, 3, 2, "Income"},
    {"c29999", 29999, false, false, false, true, true, true, false, false, 3, 2, "Income"},
    {"c30000", 30000, false, false, false, false, false, true, true, false, 4, 3, "Expense"},
    {"c39999", 39999, false, false, false, false, false, true, true, false, 4, 3, "Expense"},
    {"c45000", 45000, false, false, false, false, false, true, true, false, 5, 4, "Invalid Class 5"},
};

class ClassBoundaries : public ::testing::TestWithParam<Case> {};

std::int16_t f(bool b) { return b ? -1 : 0; }

TEST_P(ClassBoundaries, PredicatesClassAndBand) {
  using namespace AccountClasses;
  const Case& c = GetParam();
  EXPECT_EQ(IsBalanceSheetCode(c.code), f(c.bs));
  EXPECT_EQ(IsAssetCode(c.code), f(c.asset));
  EXPECT_EQ(IsLiabilityEquityCode(c.code), f(c.le));
  EXPECT_EQ(IsCreditNormalCode(c.code), f(c.credit));
  EXPECT_EQ(IsIncomeCode(c.code), f(c.income));
  EXPECT_EQ(IsIncomeExpenseCode(c.code), f(c.ie));
  EXPECT_EQ(IsExpenseCode(c.code), f(c.expense));
  EXPECT_EQ(IsNetWorthCode(c.code), f(c.netWorth));
  EXPECT_EQ(AccountClassOfCode(c.code), c.classIndex);
  EXPECT_EQ(AccountCodeBand(c.code), c.band);
  EXPECT_EQ(AccountClassName(AccountClassOfCode(c.code)), c.className);
}

INSTANTIATE_TEST_SUITE_P(Codes, ClassBoundaries, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccountClassName, NegativeIndexIsInvalidWithItsSign) {
  EXPECT_EQ(AccountClasses::AccountClassName(-1), "Invalid Class-1");
}

}  // namespace
