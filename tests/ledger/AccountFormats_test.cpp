/*
 * Checks the format-number families of AccountFormats, the display-name table, the sold and unsold
 * format pairs and the price scaling. Each family predicate is tried on every number from -40 to
 * 100 and on both 16-bit extremes, against the exact set it must accept. The sets are built with
 * Range and set union, so the shape of related families shows in their definitions. For example,
 * MutualFund {46, 47, 51, 52} is EquityFund {46, 51} joined with FixedIncomeFund {47, 52}, and
 * Holding is NonIraHolding plus IraSecurity's 24 and 53.
 */
#include "ledger/AccountFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace AccountFormats;

// Both ends are included, so Range(54, 59) holds six numbers. A range whose start is above its end
// is empty.
std::set<int> Range(int from, int to) {
  std::set<int> s;
  for (int n = from; n <= to; ++n) s.insert(n);
  return s;
}
// The left set is taken by value, then filled and returned, so neither operand changes. Numbers in
// both sets appear once.
std::set<int> operator+(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The test expects the predicate to be true for a number in the accepted set and false for any
// other number.
struct Family {
  const char* name;
  bool (*test)(std::int16_t);
  std::set<int> accepted;
};
std::ostream& operator<<(std::ostream& os, const Family& f) { return os << f.name; }

class FormatFamilies : public testing::TestWithParam<Family> {};

// Every number from well below 0 to well above 59 is tried, so a family that takes one number
// too many or too few fails with that number.
TEST_P(FormatFamilies, AcceptExactlyTheirNumbers) {
  const Family& f = GetParam();
  // Every n from -40 to 100 fits in 16 bits, so the cast keeps its value.
  for (int n = -40; n <= 100; ++n)
    EXPECT_EQ(f.test(static_cast<std::int16_t>(n)), f.accepted.count(n) == 1) << f.name << " of " << n;
  // The extremes catch a predicate that accepts by a lower or upper bound alone.
  EXPECT_FALSE(f.test(32767));
  EXPECT_FALSE(f.test(-32768));
}

INSTANTIATE_TEST_SUITE_P(
    All, FormatFamilies,
    testing::Values(
        Family{"Bond", IsBondFormat, {8, 45}}, Family{"Stock", IsStockFormat, {7, 48}},
        Family{"BrokerCash", IsBrokerCashFormat, {44}},
        Family{"LongTermInvestment", IsLongTermInvestmentFormat, {12}},
        Family{"PrivateEquity", IsPrivateEquityFormat, Range(54, 59)},
        Family{"PrivateEquityFMV", IsPrivateEquityFMVFormat, {57}},
        Family{"IraSecurity", IsIraSecurityFormat, {24, 53}},
        Family{"EquityFund", IsEquityFundFormat, {46, 51}},
        Family{"FixedIncomeFund", IsFixedIncomeFundFormat, {47, 52}},
        Family{"HeldMutualFund", IsHeldMutualFundFormat, {46, 47}},
        Family{"MutualFund", IsMutualFundFormat, {46, 47, 51, 52}},
        Family{"QuotedSecurity", IsQuotedSecurityFormat, Range(7, 11) + std::set<int>{46, 47}},
        Family{"TradedSecurity", IsTradedSecurityFormat, Range(7, 11) + std::set<int>{24, 46, 47}},
        Family{"SoldQuotedSecurity", IsSoldQuotedSecurityFormat, Range(48, 52) + std::set<int>{13, 45}},
        Family{"SoldSecurity", IsSoldSecurityFormat, Range(48, 53) + std::set<int>{13, 45}},
        Family{"Sold", IsSoldFormat, Range(48, 53) + std::set<int>{13, 43, 45}},
        Family{"Brokerage", IsBrokerageFormat, Range(7, 11) + Range(44, 53) + std::set<int>{13, 24}},
        Family{"HeldOtherInvestment", IsHeldOtherInvestmentFormat,
               Range(54, 59) + std::set<int>{12, 18, 20, 21, 22, 26, 30, 32, 34}},
        Family{"OtherInvestment", IsOtherInvestmentFormat,
               Range(54, 59) + std::set<int>{12, 18, 20, 21, 22, 26, 30, 32, 34, 43}},
        Family{"Investment", IsInvestmentFormat,
               Range(7, 13) + Range(43, 59) + std::set<int>{18, 20, 21, 22, 24, 26, 30, 32, 34}},
        Family{"NonIraHolding", IsNonIraHoldingFormat,
               Range(6, 13) + Range(45, 52) + std::set<int>{18, 20, 21, 22, 26, 27, 28, 30, 32, 34, 43}},
        Family{"Holding", IsHoldingFormat,
               Range(6, 13) + Range(45, 53) + std::set<int>{18, 20, 21, 22, 24, 26, 27, 28, 30, 32, 34, 43}}),
    [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

TEST(FormatNames, DisplayNamesListAndLookUp) {
  FormatNames table;
  LoadFormatTables(table);
  // Entry 0 of the table is empty, yet its display name is "(none)".
  EXPECT_EQ(table[0], "");
  EXPECT_EQ(FormatDisplayName(table, 0), "(none)");
  // A display name is the table's name followed by the format number in parentheses.
  EXPECT_EQ(FormatDisplayName(table, 1), "Miscellaneous (1)");
  EXPECT_EQ(FormatDisplayName(table, 8), "Bonds (8)");
  EXPECT_EQ(FormatDisplayName(table, 35), "Credit Cards (35)");
  EXPECT_EQ(FormatDisplayName(table, 59), "Private Equity-Recallable Capital (59)");
  // Numbers outside the table, above or below it, get "Format #" in place of a name.
  EXPECT_EQ(FormatDisplayName(table, 60), "Format # (60)");
  EXPECT_EQ(FormatDisplayName(table, -1), "Format # (-1)");

  const std::string list = FormatDisplayList(table, "\t");
  // The list joins the display names of formats 0 to 59 with the separator, so its 60 names give
  // 59 tabs. The first 27 characters are "(none)" (6), a tab, "Miscellaneous (1)" (17), a tab and
  // the first two letters of the name for format 2.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\t'), 59);
  EXPECT_EQ(list.substr(0, 27), "(none)\tMiscellaneous (1)\tBa");
  EXPECT_EQ(list.substr(list.rfind('\t') + 1), "Private Equity-Recallable Capital (59)");

  for (std::int16_t n = 0; n <= LastFormat; ++n) EXPECT_EQ(FormatFromDisplayName(FormatDisplayName(table, n), table), n);
  // Only the exact display text is found: a bare name, another case or a trailing space all give
  // 0. That is also the result for "(none)", so a miss cannot be told from format 0.
  EXPECT_EQ(FormatFromDisplayName("Bonds", table), 0);
  EXPECT_EQ(FormatFromDisplayName("bonds (8)", table), 0);
  EXPECT_EQ(FormatFromDisplayName("Bonds (8) ", table), 0);
  EXPECT_EQ(FormatFromDisplayName("", table), 0);
  EXPECT_EQ(FormatFromDisplayName("Format # (60)", table), 0);
}

TEST(FormatNames, NamesComeFromTheCallersTable) {
  FormatNames table;
  // The lookups use the table they are given, so renaming entry 8 changes the lookup both ways.
  LoadFormatNames(table);
  table[8] = "Obligations";
  EXPECT_EQ(FormatDisplayName(table, 8), "Obligations (8)");
  EXPECT_EQ(FormatFromDisplayName("Obligations (8)", table), 8);
}

TEST(SoldFormats, SoldAndUnsoldPairs) {
  struct Case {
    std::int16_t held, sold, back;
  };
  // Each held format maps to its sold format and back again. Formats that are already sold keep
  // their value: 45 stays 45 but maps back to 8. Format 34 maps to itself. Every other number,
  // including those out of range, gives 43, and 43 maps back to 30, so 12 does not come back as
  // 12.
  const Case cases[] = {{7, 48, 7},   {8, 45, 8},   {9, 49, 9},   {10, 50, 10}, {11, 13, 11}, {24, 53, 24},
                        {46, 51, 46}, {47, 52, 47}, {45, 45, 8},  {13, 13, 11}, {34, 34, 34}, {12, 43, 30},
                        {30, 43, 30}, {48, 43, 30}, {53, 43, 30}, {0, 43, 30},  {60, 43, 30}, {-1, 43, 30},
                        {2, 43, 30}};
  for (const auto& c : cases) {
    EXPECT_EQ(SoldFormatOf(c.held), c.sold) << c.held;
    EXPECT_EQ(UnsoldFormatOf(SoldFormatOf(c.held)), c.back) << c.held;
  }
  // A format that has no pair comes back unchanged, including a negative one.
  EXPECT_EQ(UnsoldFormatOf(2), 2);
  EXPECT_EQ(UnsoldFormatOf(-7), -7);
}

TEST(SoldFormats, BondPricesAreScaled) {
  // Only the bond formats 8 and 45 divide the price by 10: 1025 becomes 102.5, and -3 becomes
  // -0.3. Format 7 leaves 1025 as it is.
  EXPECT_DOUBLE_EQ(ScaledPrice(1025, 8), 102.5);
  EXPECT_DOUBLE_EQ(ScaledPrice(1025, 45), 102.5);
  EXPECT_DOUBLE_EQ(ScaledPrice(1025, 7), 1025);
  EXPECT_DOUBLE_EQ(ScaledPrice(-3, 8), -0.3);
}

}  // namespace
