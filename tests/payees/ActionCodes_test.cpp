#include "payees/ActionCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testui/TestBackend.h"

namespace {

using namespace ActionCodes;

std::vector<int> codesOf(int accountClass) {
  std::vector<int> out;
  for (char c : ValidActionTable(0, accountClass)) out.push_back(static_cast<unsigned char>(c));
  return out;
}

bool allowed(int code, int accountClass, int line, bool md) {
  return (PlacementDigit(code, accountClass) & PlacementBit(line, md)) != 0;
}

TEST(ActionCodes, EachClassHoldsItsCodesAscendingWithOneDigitEach) {
  for (auto [cls, count] : std::vector<std::pair<int, std::size_t>>{{0, 14}, {1, 57}, {2, 34}}) {
    SCOPED_TRACE(cls);
    const auto codes = codesOf(cls);
    EXPECT_EQ(codes.size(), count);
    EXPECT_EQ(ValidActionTable(1, cls).size(), count);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  }
  std::vector<std::string> letters, names;
  int highest = 0;
  FillActionTable(letters, names, highest);
  EXPECT_EQ(highest, 127);
  EXPECT_EQ(std::count_if(letters.begin(), letters.end(), [](const std::string& l) { return !l.empty(); }), 73);
  EXPECT_EQ(GetActionInfo(100).name, "100");
  EXPECT_EQ(GetActionInfo(100).letters, "");
  EXPECT_EQ(GetActionInfo(47).name, "Payment x Qty/Cycle");
  EXPECT_EQ(GetActionInfo(47).letters, "GIDL");
  for (int cls = 0; cls <= 2; ++cls) EXPECT_EQ(PlacementDigit(100, cls), 0);
}

TEST(ActionCodes, PlacementByLineAndAccountClass) {
  struct Case {
    int code, cls, line;
    bool md, valid;
  };
  for (const Case& c : std::vector<Case>{
           {2, 1, 1, true, true},    {2, 1, 1, false, false}, {2, 2, 5, false, false},
           {21, 2, 1, true, true},   {21, 2, 1, false, true}, {21, 2, 2, false, false},
           {105, 1, 1, false, true}, {105, 1, 3, false, false},
           {22, 2, 1, false, false}, {32, 1, 1, true, false}, {64, 2, 1, false, false}, {96, 1, 2, false, true},
           {1, 0, 2, false, true},   {1, 0, 1, false, false}, {1, 1, 2, false, false},
           {113, 0, 2, false, true}, {124, 0, 1, false, false}, {113, 2, 2, false, false},
           {0, 0, 1, false, true},   {0, 1, 1, true, false}, {0, 2, 7, false, true},
           {20, 2, 2, false, true},  {20, 1, 2, false, false}, {34, 1, 2, false, false}, {66, 2, 2, false, true},
           {18, 1, 2, false, true},  {18, 2, 2, false, false}, {84, 2, 2, false, false}, {84, 1, 2, false, true},
       }) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " class " + std::to_string(c.cls) + " line " +
                 std::to_string(c.line));
    EXPECT_EQ(allowed(c.code, c.cls, c.line, c.md), c.valid);
  }
}

TEST(ActionCodes, AnUnknownSelectorOrClassIsReportedAndAllowsNothing) {
  kv::test::TestBackend ui;
  ui.expectMsgBox("Invalid Vacct$ 2 1").expectMsgBox("Invalid Vacct$ 0 3");
  EXPECT_EQ(ValidActionTable(2, 1), "");
  EXPECT_EQ(ValidActionTable(0, 3), "");
}

}  // namespace
