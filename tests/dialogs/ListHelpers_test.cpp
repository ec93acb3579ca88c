/*
 * Tests the text-screen list helpers: box placement and longest-item width in TextScreenPlacement,
 * string ordering in OrderSort, and name casing in NameCase. In the list helpers, index 0 holds a
 * caption that LenMax and SortStrings leave out, and items 1 to n are measured or sorted.
 * SortStrings sorts an array of item indexes and leaves the items themselves where they are. The
 * keep-case tests change Session entity settings and reset EntityTable around themselves.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "base/NameCase.h"
#include "base/OrderSort.h"
#include "base/Session.h"
#include "dialogs/TextScreenPlacement.h"
#include "ledger/tables/EntityTable.h"

namespace {

// count is the number of items; top and bottom given as 0 are left for BoxCalc to choose. The want
// fields are the resulting screen rows and the row count.
struct BoxCase {
  const char* name;
  long count;
  int minimum, extra, top, bottom;
  int wantTop, wantBottom, wantRows;
  // Lets gtest print the case name when a parameter fails.
  friend std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }
};

class BoxCalcTest : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxCalcTest, PlacesTheBox) {
  const BoxCase& c = GetParam();
  int top = c.top, bottom = c.bottom;
  int rows = TextScreenPlacement::BoxCalc(c.count, c.minimum, c.extra, top, bottom);
  EXPECT_EQ(top, c.wantTop);
  EXPECT_EQ(bottom, c.wantBottom);
  EXPECT_EQ(rows, c.wantRows);
}

// In every case, rows equals bottom minus top plus 1. For lists it also equals count plus extra
// plus 2, so 5 items give 10 rows (10 to 19) and an empty list gives 5. At 100 items the list is
// cut to rows 2 to 24, that is 23 rows. A top of 1 is raised to 2, and a bottom too low for the
// rows is pushed down to top plus rows minus 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxCalcTest,
    testing::Values(BoxCase{"list_of_5", 5, 1, 3, 0, 0, 10, 19, 10},
                    BoxCase{"list_of_100_scrolls", 100, 1, 3, 0, 0, 2, 24, 23},
                    BoxCase{"empty_list", 0, 1, 3, 0, 0, 12, 16, 5},
                    BoxCase{"given_top_kept", 5, 1, 3, 5, 0, 5, 14, 10},
                    BoxCase{"top_raised_to_2", 3, 1, 3, 1, 0, 2, 9, 8},
                    BoxCase{"bottom_cut_to_fit_list", 5, 1, 3, 10, 23, 10, 19, 10},
                    BoxCase{"bottom_raised_to_minimum", 1, 1, 3, 10, 11, 10, 15, 6},
                    BoxCase{"option_box_of_5", 5, 5, 2, 0, 0, 10, 18, 9},
                    BoxCase{"option_box_of_21_moves_up", 21, 21, 2, 0, 0, 0, 24, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// LenMax measures items 1 to n, skipping the caption at 0: n = 3 gives 6 ("abcdef") and n = 0
// gives 0. "Müller" counts as 6, one per letter.
TEST(LenMax, LongestItemAfterTheCaption) {
  std::vector<std::string> items = {"A much longer caption", "abc", "abcdef", "ab"};
  EXPECT_EQ(TextScreenPlacement::LenMax(items, 3), 6);
  EXPECT_EQ(TextScreenPlacement::LenMax(items, 1), 3);
  EXPECT_EQ(TextScreenPlacement::LenMax(items, 0), 0);
  EXPECT_EQ(TextScreenPlacement::LenMax({"", "Müller"}, 1), 6);
  EXPECT_EQ(TextScreenPlacement::MinInt(3, -2), -2);
}

// order[0] stays 0 for the caption, and entries 1 to n start as themselves. The sorted order is
// then mapped back to the strings.
std::vector<std::string> Sorted(const std::vector<std::string>& items) {
  std::vector<long> order(items.size());
  for (size_t i = 1; i < items.size(); ++i) order[i] = static_cast<long>(i);
  OrderSort::SortStrings(items, order, static_cast<long>(items.size()) - 1);
  std::vector<std::string> out;
  for (size_t i = 1; i < items.size(); ++i) out.push_back(items[order[i]]);
  return out;
}

TEST(SortStrings, SortsTheOrderByCharacterCodes) {
  // Ordering by character codes puts uppercase before lowercase, matching std::sort on
  // std::string.
  EXPECT_EQ(Sorted({"", "b", "A", "a", "B"}), (std::vector<std::string>{"A", "B", "a", "b"}));
  std::vector<std::string> many = {""};
  for (int i = 0; i < 200; ++i) many.push_back(std::to_string((i * 7919) % 1000));
  std::vector<std::string> expected(many.begin() + 1, many.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Sorted(many), expected);
}

// A count of 1 moves nothing. With a count of 2, the order {2, 1} already reads "a", "z", so it
// stays, and the items vector is not rearranged.
TEST(SortStrings, LeavesItemsAndShortListsAlone) {
  std::vector<std::string> items = {"caption", "z", "a"};
  std::vector<long> order = {0, 2, 1};
  OrderSort::SortStrings(items, order, 1);
  EXPECT_EQ(order, (std::vector<long>{0, 2, 1}));
  OrderSort::SortStrings(items, order, 2);
  EXPECT_EQ(order, (std::vector<long>{0, 2, 1}));
  EXPECT_EQ(items[1], "z");
}

// Blanks, '/', ',', '&' and '?' start a new word and get a capital. An apostrophe or hyphen does
// not, so the letters after it are lowered.
TEST(ProperCase, WordsStartAfterTheSeparators) {
  EXPECT_EQ(NameCase::ProperCase("JOHN O'BRIEN/ACME CO.,INC"), "John O'brien/Acme Co.,Inc");
  EXPECT_EQ(NameCase::ProperCase("mary-ann smith"), "Mary-ann Smith");
  EXPECT_EQ(NameCase::ProperCase("a&b"), "A&B");
  EXPECT_EQ(NameCase::ProperCase("what?now"), "What?Now");
  EXPECT_EQ(NameCase::ProperCase(""), "");
}

}  // namespace

namespace {

// By default both helpers change case. Once entry 97 is 1, ProperCaseUnlessKeepCase leaves "eBay
// Inc" as typed while UpperKeyUnlessKeepCase still raises keys. Once entry 96 is -1, text and keys
// are left as typed too. The resets on both sides keep these settings out of other tests.
TEST(ProperCase, KeepCaseSettingsLeaveNamesAsTyped) {
  EntityTable::reset();
  EXPECT_EQ(NameCase::ProperCaseUnlessKeepCase("eBay Inc"), "Ebay Inc");
  EXPECT_EQ(NameCase::UpperCaseUnlessKeepCase("cash/petty"), "CASH/PETTY");
  EXPECT_EQ(NameCase::UpperKeyUnlessKeepCase('a'), 'A');
  Session::EntitySettings()[97] = 1;
  EXPECT_EQ(NameCase::ProperCaseUnlessKeepCase("eBay Inc"), "eBay Inc");
  EXPECT_EQ(NameCase::UpperKeyUnlessKeepCase('a'), 'A');
  Session::EntitySettings()[96] = -1;
  EXPECT_EQ(NameCase::UpperCaseUnlessKeepCase("cash/petty"), "cash/petty");
  EXPECT_EQ(NameCase::UpperKeyUnlessKeepCase('a'), 'a');
  EntityTable::reset();
}

}  // namespace
