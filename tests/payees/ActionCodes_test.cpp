/*
 * Checks the automatic-entry action code tables: how many codes each account class lists, the name
 * and letter lookups, and whether a code may stand on a given line for an account class and MD
 * flag. Two helpers read the tables. codesOf turns the selector-0 table string into byte values,
 * and allowed masks a code's placement digit with a line's placement bit. A parameterized fixture
 * then runs every stored line of the demo ledgers through the same placement and account rules on
 * each engine, so the demo data and the tables must change together.
 */
#include "payees/ActionCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/DataFixture.h"
#include "platform/runtime/Values.h"
#include "testui/TestBackend.h"

namespace {

using namespace ActionCodes;

// Each character of the selector-0 table is one code; casting through unsigned char keeps the byte
// value non-negative whatever the signedness of char.
std::vector<int> codesOf(int accountClass) {
  std::vector<int> out;
  for (char c : ValidActionTable(0, accountClass)) out.push_back(static_cast<unsigned char>(c));
  return out;
}

bool allowed(int code, int accountClass, int line, bool md) {
  return (PlacementDigit(code, accountClass) & PlacementBit(line, md)) != 0;
}

TEST(ActionCodes, EachClassHoldsItsCodesAscendingWithOneDigitEach) {
  // Expected counts are 14 codes for class 0, 57 for class 1 and 34 for class 2; selector 1 must
  // yield a table of the same length.
  for (auto [cls, count] : std::vector<std::pair<int, std::size_t>>{{0, 14}, {1, 57}, {2, 34}}) {
    SCOPED_TRACE(cls);
    const auto codes = codesOf(cls);
    EXPECT_EQ(codes.size(), count);
    EXPECT_EQ(ValidActionTable(1, cls).size(), count);
    // Order is checked on the byte values, so a code inserted out of place fails here.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  }
  std::vector<std::string> letters, names;
  int highest = 0;
  // FillActionTable reports the highest code through its third argument, and 73 of its entries
  // carry letters.
  FillActionTable(letters, names, highest);
  EXPECT_EQ(highest, 127);
  EXPECT_EQ(std::count_if(letters.begin(), letters.end(), [](const std::string& l) { return !l.empty(); }), 73);
  // Code 100 has no entry: its name falls back to the number as text, it has no letters, and no
  // class places it on any line.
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

// A selector other than 0 or 1, or a class outside 0 to 2, shows an "Invalid Vacct$" box naming
// both values and yields an empty table.
TEST(ActionCodes, AnUnknownSelectorOrClassIsReportedAndAllowsNothing) {
  kv::test::TestBackend ui;
  ui.expectMsgBox("Invalid Vacct$ 2 1").expectMsgBox("Invalid Vacct$ 0 3");
  EXPECT_EQ(ValidActionTable(2, 1), "");
  EXPECT_EQ(ValidActionTable(0, 3), "");
}

}  // namespace

namespace {

// The demo ledgers (bank and broker) hold automatic-entry lines the program itself could have
// written: each code allowed for its line's account and position, an account on every amount
// line and none on the others, no amount on an Enter Amount line.
class DemoLines : public kvtest::DataFixture {
 protected:
  void checkLines() {
    auto db = ledger->connect();
    // The LEFT JOIN keeps lines that have no account, whose account code then reads as null.
    const auto lines = db->execute(
        "SELECT p.Pay_Name, p.MD, e.Line_No, e.Pay_Action, e.Account_No, a.Account_Code, e.Amount FROM PayeeAE e "
        "JOIN Payee p ON p.Entity_No = e.Entity_No AND p.Pay_No = e.Pay_No "
        "LEFT JOIN Accounts a ON a.Entity_No = e.Entity_No AND a.Account_No = e.Account_No "
        "ORDER BY e.Pay_No, e.Line_No",
        {});
    ASSERT_FALSE(lines.rows.empty());
    for (const auto& r : lines.rows) {
      const std::string payee = r[0].toText();
      const bool md = kv::Val(r[1].toText()) == 1;
      // Line_No is stored from 0, while PlacementBit counts lines from 1.
      const int line = static_cast<int>(kv::Val(r[2].toText())) + 1;
      // The stored action may be negative; only its magnitude is the code.
      const int code = std::abs(static_cast<int>(kv::Val(r[3].toText())));
      const long account = static_cast<long>(kv::Val(r[4].toText()));
      const long accountCode = static_cast<long>(kv::Val(r[5].toText()));
      SCOPED_TRACE(payee + " line " + std::to_string(line) + " code " + std::to_string(code));
      // An account below 1 gives class 0, an account code below 20000 gives class 1, and any other
      // gives class 2; for example, account code 15000 gives class 1.
      const int accountClass = account < 1 ? 0 : accountCode < 20000 ? 1 : 2;
      EXPECT_TRUE(ActionCodes::PlacementDigit(code, accountClass) & ActionCodes::PlacementBit(line, md));
      if (ActionCodes::NeedsAccount(code)) {
        EXPECT_GE(account, 1);
      } else if (code == 1 || ActionCodes::IsMemoAction(code)) {
        EXPECT_LT(account, 1);
      }
      if (code == 16) {
        EXPECT_EQ(kv::Val(r[6].toText()), 0);
      }
    }
  }
};

// Runs the same checks on the broker demo ledger; the option must be set before the base SetUp
// builds the data.
class BrokerDemoLines : public DemoLines {
 protected:
  void SetUp() override {
    demoOptions.broker = true;
    DemoLines::SetUp();
  }
};

TEST_P(DemoLines, AreLinesTheProgramCouldHaveWritten) { checkLines(); }
TEST_P(BrokerDemoLines, AreLinesTheProgramCouldHaveWritten) { checkLines(); }

// Each suite runs once per engine listed by AllEngines and is named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoLines, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, BrokerDemoLines, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
