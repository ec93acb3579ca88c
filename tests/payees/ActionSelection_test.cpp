/*
 * Tests ActionSelection's rate text, the list of codes offered for a line, the rate-and-limit
 * dialog and the action pick list. The dialog tests script the frmEditBox and frmListbox modals
 * through the test UI before calling EditActionRates or SelectActionCode. They then compare
 * Session::UserAmounts slots 3 and 4 with the User_Amt3 and User_Amt4 columns of entity 7, which
 * must agree after a save, a refusal or a failed write alike. The fixture tests run once per
 * engine, each against entity 7 as inserted in SetUp.
 */
#include "payees/ActionSelection.h"

#include <gtest/gtest.h>

#include "accounts/ChartEdits.h"
#include "dialogs/EditBoxDialog.h"
#include "dialogs/PickListDialog.h"
#include "payees/AutoEntryFixture.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Values.h"
#include "testui/Drivers.h"

namespace {

using ActionSelection::FormatRatePercent;
using ActionSelection::ListedActionCodes;

TEST(ActionSelectionTexts, RatesShowFiveDecimalsTruncatedInFourteenCharacters) {
  struct Case {
    double rate;
    const char* shown;
  };
  // Rates are right-aligned in 14 characters with five decimals that are cut, not rounded:
  // 12.3456789 shows as 12.34567, and a rate below 1 drops its leading zero, so 0.123456 gives
  // .12345.
  for (const Case& c : std::vector<Case>{{6.25, "     6.25000 %"},
                                         {7, "     7.00000 %"},
                                         {0.123456, "      .12345 %"},
                                         {0, "     0.00000 %"},
                                         {100, "   100.00000 %"},
                                         {12.3456789, "    12.34567 %"}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(FormatRatePercent(c.rate), c.shown);
    EXPECT_EQ(FormatRatePercent(c.rate).size(), 14u);
  }
}

TEST(ActionSelectionTexts, TheListOffersOnlyTheCodesTheLineMayTake) {
  // The same eight codes come back whether the first argument is 1 or 2 when the other two are 1.
  const std::vector<int> md{2, 16, 17, 21, 80, 104, 105, 106};
  EXPECT_EQ(ListedActionCodes(1, 1, 1), md);
  EXPECT_EQ(ListedActionCodes(2, 1, 1), md);
  auto has = [](const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  // As the third argument grows from 2 to 4, codes 23, 27, 31 and 76 first appear at 3 and code 77
  // only at 4, while code 22 is already listed at 2.
  const auto line2 = ListedActionCodes(2, 0, 2), line3 = ListedActionCodes(2, 0, 3), line4 = ListedActionCodes(2, 0, 4);
  for (int code : {23, 27, 31, 76}) {
    EXPECT_FALSE(has(line2, code)) << code;
    EXPECT_TRUE(has(line3, code)) << code;
  }
  EXPECT_TRUE(has(line2, 22));
  EXPECT_FALSE(has(line3, 77));
  EXPECT_TRUE(has(line4, 77));
  // With all three arguments zero, only code 0 is offered.
  EXPECT_EQ(ListedActionCodes(0, 0, 1), (std::vector<int>{0}));
}

class ActionSelectionTest : public kvtest::AutoEntryFixture {
 protected:
  void SetUp() override {
    AutoEntryFixture::SetUp();
    // A skipped engine has no database, so the insert must not run.
    if (IsSkipped()) return;
    exec("INSERT INTO Entity (Entity_No, Entity_Name) VALUES (7, 'Seven')");
  }
  // The rate dialog answered with the texts, in turn, for each showing.
  void answerRates(std::vector<std::vector<std::string>> showings) {
    // Registers one modal handler per showing, in order; an empty list of texts confirms the box
    // as it was shown.
    for (auto& texts : showings)
      ui->onModal("frmEditBox", [texts](kv::Form& f) {
        auto& w = static_cast<EditBoxDialog&>(f);
        for (std::size_t i = 0; i < texts.size(); ++i) w.txtEditField(static_cast<int>(i)).Text = texts[i];
        kv::test::click(w.cmdEditBox(1));
      });
  }
  Rows stored() { return rows("SELECT User_Amt3, User_Amt4 FROM Entity WHERE Entity_No = 7"); }
};

TEST_P(ActionSelectionTest, TheLimitReachesExactlyTheLargestAmount) {
  // The limit is typed in currency and kept in cents, so 21000009.99 becomes 2100000999, which is
  // the largest limit this test expects to be accepted.
  answerRates({{"6.25", "21000009.99"}});
  // Called here with -24 and below with 24; both calls edit the same two values.
  ActionSelection::EditActionRates(-24);
  EXPECT_EQ(Session::UserAmounts()[3], 6.25);
  EXPECT_EQ(Session::UserAmounts()[4], 2100000999);
  EXPECT_EQ(kv::Val(stored().at(0).at(0)), 6.25);
  EXPECT_EQ(kv::Val(stored().at(0).at(1)), 2100000999);

  // Confirmed as shown ("     6.25000 %", "21,000,009.99"), the values stay.
  answerRates({{}});
  ActionSelection::EditActionRates(24);
  EXPECT_EQ(Session::UserAmounts()[3], 6.25);
  EXPECT_EQ(Session::UserAmounts()[4], 2100000999);

  // The third call keeps showing the dialog: a limit one cent over the maximum, and then a rate
  // over 100, are each refused with a box, until 5 and 1 are accepted as rate 5 and 100 cents.
  ui->expectMsgBox("Limit is invalid!\r\nMust be between 0 & 21,000,009.99")
      .expectMsgBox("Rate % is invalid!\r\nMust be between 0 & 100%");
  answerRates({{"5", "21000010.00"}, {"101", "1"}, {"5", "1"}});
  ActionSelection::EditActionRates(28);
  EXPECT_EQ(Session::UserAmounts()[3], 5);
  EXPECT_EQ(Session::UserAmounts()[4], 100);
}

TEST_P(ActionSelectionTest, AFailedWriteStoresNeitherValue) {
  const Rows before = stored();
  // The second write fails: the Abort box and the not-saved box follow, and neither the row nor
  // memory keeps either value, so nothing from the first write survives.
  LedgerConnection::SQLConnection()->SetFaultHook(
      kv::FailNthWrite(2, kv::RuntimeError(3146, "ODBC--call failed.")));
  ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox(ChartEdits::NotSavedMessage);
  answerRates({{"6.25", "100"}});
  ActionSelection::EditActionRates(24);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(Session::UserAmounts()[3], 0);
  EXPECT_EQ(Session::UserAmounts()[4], 0);
}

// The box for code 24 shows the rate 2 % and the limit 50.00 as this program read them; another
// user changes one of them while it is open, and this user types over one. Only a box the user
// typed in is written, and only while the ledger holds what it showed: the other user's change of
// the other box holds, and one of the same box refuses the user's ("The change was not saved.").
// Memory then holds what the ledger holds.
TEST_P(ActionSelectionTest, AnotherUsersChangeOfARateOrLimitIsNotWrittenOver) {
  struct Case {
    const char* name;
    const char* change;          // the other user's, while the box is open
    int typedBox;                // 0 the rate, 1 the limit
    const char* typed;
    bool refused;
    std::vector<double> stored;  // rate and limit (cents) afterwards, in the ledger and in memory
  };
  const Case cases[] = {
      {"limit changed, rate typed", "UPDATE Entity SET User_Amt4 = 7500 WHERE Entity_No = 7", 0, "3", false, {3, 7500}},
      {"rate changed, limit typed", "UPDATE Entity SET User_Amt3 = 4 WHERE Entity_No = 7", 1, "60.00", false, {4, 6000}},
      {"rate changed, rate typed", "UPDATE Entity SET User_Amt3 = 4 WHERE Entity_No = 7", 0, "3", true, {4, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from rate 2 and limit 5000 cents in both the ledger and memory, so the box
    // shows them as read.
    exec("UPDATE Entity SET User_Amt3 = 2, User_Amt4 = 5000 WHERE Entity_No = 7");
    Session::UserAmounts()[3] = 2;
    Session::UserAmounts()[4] = 5000;
    ui->onModal("frmEditBox", [&](kv::Form& f) {
      auto& w = static_cast<EditBoxDialog&>(f);
      EXPECT_EQ(w.txtEditField(0).Text(), "     2.00000 %");
      EXPECT_EQ(w.txtEditField(1).Text(), "50.00");
      // The other user's change lands after the box has shown its values and before this user
      // presses OK.
      exec(c.change);
      w.txtEditField(c.typedBox).Text = c.typed;
      kv::test::click(w.cmdEditBox(1));
    });
    // Only the refused case expects the not-saved box; allAnswered then proves that no other box
    // was shown.
    if (c.refused) ui->expectMsgBox(ChartEdits::NotSavedMessage);
    ActionSelection::EditActionRates(24);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(kv::Val(stored().at(0).at(0)), c.stored[0]);
    EXPECT_EQ(kv::Val(stored().at(0).at(1)), c.stored[1]);
    EXPECT_EQ(Session::UserAmounts()[3], c.stored[0]);
    EXPECT_EQ(Session::UserAmounts()[4], c.stored[1]);
  }
}

TEST_P(ActionSelectionTest, TheListPreselectsTheLinesCodeAndAnswersTheChosenOne) {
  // For these arguments the list holds eight entries with the line's current code 104 preselected.
  // Choosing code 2 must return it both as the result and through the code argument, with the
  // chosen text in item.
  ui->onModal("frmListbox", [](kv::Form& f) {
    auto& w = static_cast<PickListDialog&>(f);
    EXPECT_EQ(w.Caption(), "Select Action");
    ASSERT_EQ(w.lstListBox.ListCount(), 8);
    EXPECT_EQ(w.lstListBox.List(w.lstListBox.ListIndex()), "Constant Amount  (104)");
    kv::test::choose(w.lstListBox, "Net Distribution Amount  (2)");
    kv::test::click(w.cmdListBox(1));
  });
  std::int16_t code = 104;
  std::string item;
  EXPECT_EQ(ActionSelection::SelectActionCode(code, 2, 1, 1, item), 2);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(item, "Net Distribution Amount  (2)");
}

INSTANTIATE_TEST_SUITE_P(Engines, ActionSelectionTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
