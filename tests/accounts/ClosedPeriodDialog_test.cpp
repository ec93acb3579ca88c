/*
 * Tests ClosedPeriod::IsMonthClosed against the closed month and year in the entity settings and
 * the ledger's current year, then drives the closed period dialog as a user would. The fixture
 * points the Windows and application folders at a temporary folder, loads the dialog and fills the
 * year list and the month Tags as a caller does. The show helper runs a script inside the modal
 * show and returns the OK button's Tag afterwards: "False" after an accepted OK, "True" after
 * Escape or Cancel. TearDown unloads the dialog and resets folders, help pages and user profiles,
 * so no test sees another's state.
 */
#include <gtest/gtest.h>

#include "accounts/ClosedPeriodDialog.h"
#include "base/Session.h"
#include "desktop/HelpPages.h"
#include "ledger/ClosedPeriod.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::click;
using kv::test::TestBackend;

// Each case writes the closed month to entity setting 112, the closed year to 116 and the ledger
// year, then expects -1 for closed and 0 for open. For example, closed through month 3 of 2004
// closes months 1 to 3 of 2004 and every month of 2003, but nothing in 2005. A closed month of 0
// or below keeps every period open.
TEST(IsMonthClosed, ClosedThroughTheMonthOfTheYearAndEveryEarlierYear) {
  struct Case {
    const char* name;
    int closedMonth, closedYear, ledgerYear, month;
    int closed;
  };
  const Case cases[] = {
      {"month 3 of 2004, in 2004: month 1", 3, 2004, 2004, 1, -1},
      {"month 3 of 2004, in 2004: month 3", 3, 2004, 2004, 3, -1},
      {"month 3 of 2004, in 2004: month 4", 3, 2004, 2004, 4, 0},
      {"month 3 of 2004, in 2003: month 12", 3, 2004, 2003, 12, -1},
      {"month 3 of 2004, in 2005: month 1", 3, 2004, 2005, 1, 0},
      {"month 12 closes the whole year", 12, 2004, 2004, 12, -1},
      {"month 1 closes month 1 only", 1, 2004, 2004, 2, 0},
      {"closed 0: open", 0, 2004, 2003, 1, 0},
      {"closed -1: open", -1, 2004, 2003, 1, 0},
      {"closed -12: open", -12, 2004, 2004, 1, 0},
  };
  for (const auto& c : cases) {
    Session::EntitySettings()[112] = static_cast<std::int16_t>(c.closedMonth);
    Session::EntitySettings()[116] = static_cast<std::int16_t>(c.closedYear);
    LedgerConnection::SetCurrentYear(static_cast<std::int16_t>(c.ledgerYear));
    EXPECT_EQ(ClosedPeriod::IsMonthClosed(static_cast<std::int16_t>(c.month)), c.closed) << c.name;
  }
  // The loop leaves its values in shared statics, so they are reset here for the tests that
  // follow.
  EntityTable::reset();
  LedgerConnection::reset();
}

// These captions go into each month's Tag. The ampersand marks the access letter, which the typed
// 'r' in a later test relies on to reach "Ma&r".
const char* const MonthNames[] = {"&Jan", "&Feb", "Ma&r", "&Apr", "Ma&y", "J&un",
                                  "Ju&l", "Au&g", "&Sep", "&Oct", "&Nov", "&Dec"};

class ClosedPeriodWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  void TearDown() override {
    if (f.Loaded()) f.Unload();
    kv::resetFolders();
    HelpPages::reset();
    kvtest::ResetUserProfiles();
  }
  // Loads the window and fills it as a caller does.
  void open(const std::string& year = "2024") {
    f.Load();
    for (const char* y : {"2022", "2023", "2024"}) f.cboYear.AddItem(y);
    f.cboYear.Text = year;
    f.cboYear.Tag = year;
    for (int i = 1; i <= 12; ++i) f.optMth(i).Tag = MonthNames[i - 1];
  }
  // Shows the window modally with the script; the result is the OK button's Tag.
  std::string show(std::function<void()> script) {
    ui.onModal("frmClosedMonths", [script](kv::Form&) { script(); });
    f.Show(kv::vbModal);
    return f.cmdClosedMonths(1).Tag();
  }
  std::vector<std::string> captions() {
    std::vector<std::string> out;
    for (int i = 1; i <= 12; ++i) out.push_back(f.optMth(i).Caption());
    return out;
  }

  kvtest::TempFolder dir;
  TestBackend ui;
  ClosedPeriodDialog f;
};

TEST_F(ClosedPeriodWindow, DesignAsTheUserSeesIt) {
  EXPECT_EQ(f.Caption(), "Set Closed Period");
  EXPECT_EQ(f.BorderStyle(), 3);
  EXPECT_FALSE(f.ShowInTaskbar());
  // The design is the inner area the controls are laid out in.
  EXPECT_EQ(f.ScaleWidth(), 3360);
  EXPECT_EQ(f.ScaleHeight(), 5265);
  EXPECT_EQ(f.optOpenClosed(1).Caption(), "Keep All &Periods Open");
  EXPECT_EQ(f.optOpenClosed(2).Caption(), "&Close Periods Through:");
  EXPECT_EQ(f.lblYear.Caption(), "Y&ear:");
  EXPECT_EQ(f.cmdClosedMonths(1).Caption(), "O&K");
  EXPECT_EQ(f.cmdClosedMonths(2).Caption(), "Cancel");
  EXPECT_EQ(f.cmdClosedMonths(3).Caption(), "&Help");
  EXPECT_TRUE(f.cmdClosedMonths(1).Default());
  EXPECT_TRUE(f.cmdClosedMonths(2).Cancel());
  // The months are stacked 240 twips apart starting at 720, so the twelfth sits 11 steps down,
  // inside the month frame.
  EXPECT_EQ(f.optMth(12).Top(), 720 + 11 * 240);
  EXPECT_EQ(f.optMth(12).Container(), &f.fraMth);
}

TEST_F(ClosedPeriodWindow, KeepingAllPeriodsOpenNeedsNoYearOrMonth) {
  open("");
  f.optOpenClosed(1).Value = true;
  EXPECT_EQ(show([&] { click(f.cmdClosedMonths(1)); }), "False");
  EXPECT_FALSE(f.fraMth.Enabled());
  EXPECT_FALSE(f.cboYear.Enabled());
}

TEST_F(ClosedPeriodWindow, AYearAndAMonthAreRequired) {
  open("");
  f.optOpenClosed(2).Value = true;
  // Each refused OK, whether clicked or sent by F3, shows its message, keeps the window up and
  // moves the focus to what is missing. With no year, the first year in the list is picked. A
  // double click on a month then accepts.
  const std::string tag = show([&] {
    ui.expectMsgBox("No year selected.\r\n\r\nSelect closed year.");
    click(f.cmdClosedMonths(1));
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.cboYear.Text(), "2022") << "the first year of the list is selected";
    EXPECT_EQ(f.ActiveControl(), &f.cboYear);
    ui.expectMsgBox("No month selected.\r\n\r\nSelect closed month.");
    kv::test::pressKey(f, kv::key::F3);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), &f.optMth(1));
    EXPECT_FALSE(f.optMth(1).Value()) << "the user has yet to choose the month";
    kv::test::doubleClick(f.optMth(3));
  });
  EXPECT_EQ(tag, "False");
  EXPECT_TRUE(f.optMth(3).Value());
  EXPECT_EQ(f.cboYear.Text(), "2022");
}

TEST_F(ClosedPeriodWindow, ClickedMonthsMarkTheClosedOnes) {
  open();
  f.optOpenClosed(2).Value = true;
  const std::string tag = show([&] {
    // Clicking month 3 marks months 1 through 3 with "  (Closed)". Clicking month 1 afterwards
    // leaves only the first marked, so the captions always show the period through the chosen
    // month.
    click(f.optMth(3));
    std::vector<std::string> expected(MonthNames, MonthNames + 12);
    for (int i = 0; i < 3; ++i) expected[static_cast<size_t>(i)] += "  (Closed)";
    EXPECT_EQ(captions(), expected);
    click(f.optMth(1));
    expected.assign(MonthNames, MonthNames + 12);
    expected[0] += "  (Closed)";
    EXPECT_EQ(captions(), expected);
    // A key that takes the focus to a month or to an option of the period chooses it.
    kv::test::typeChar(f, 'r');  // the access letter of "Ma&r"
    EXPECT_EQ(f.ActiveControl(), &f.optMth(3));
    EXPECT_TRUE(f.optMth(3).Value());
    EXPECT_EQ(captions()[2], "Ma&r  (Closed)");
    kv::test::pressKey(f, kv::key::End);
    EXPECT_EQ(f.ActiveControl(), &f.optMth(12));
    EXPECT_TRUE(f.optMth(12).Value());
    kv::test::pressKey(f, kv::key::Up);
    EXPECT_TRUE(f.optMth(11).Value());
    // This key takes the focus to the keep-open option, which selects it and disables the month
    // frame.
    kv::test::typeChar(f, 't');
    EXPECT_EQ(f.ActiveControl(), &f.optOpenClosed(1));
    EXPECT_TRUE(f.optOpenClosed(1).Value());
    EXPECT_FALSE(f.fraMth.Enabled()) << "keeping all periods open leaves no month to choose";
    kv::test::pressKey(f, kv::key::Escape);
  });
  EXPECT_EQ(tag, "True");
}

TEST_F(ClosedPeriodWindow, TheScrollBarStepsThroughTheYearList) {
  open("2023");
  f.optOpenClosed(2).Value = true;
  show([&] {
    struct Step {
      int value;
      const char* year;
    };
    // Up moves to the next item, down to the one before; at either end the year stays.
    const Step steps[] = {{5, "2024"}, {6, "2024"}, {4, "2023"}, {3, "2022"}, {2, "2022"}, {3, "2023"}};
    // Each step compares the new value with the last. Going from 4 to 5 moves to the next year,
    // 2024. Going to 6 at the end of the list leaves 2024 in place. Falling to 2 at the start
    // leaves 2022.
    for (const auto& s : steps) {
      f.vsbYear.userScroll(s.value, true);
      EXPECT_EQ(f.cboYear.Text(), s.year) << s.value;
    }
    EXPECT_EQ(f.ActiveControl(), &f.cboYear);
    kv::test::pressKey(f, kv::key::Escape);
  });
}

TEST_F(ClosedPeriodWindow, WithoutTheRightNothingButCancelAndHelpWorks) {
  // With the change right for function 209 cleared, every editing control and the OK button are
  // disabled. Cancel and Help still respond.
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "pw", .cleared = {{209, kvtest::RightChange}}}});
  kvtest::LogOn("CLERK");
  open();
  f.optOpenClosed(2).Value = true;
  const std::string tag = show([&] {
    EXPECT_FALSE(f.cmdClosedMonths(1).Enabled());
    EXPECT_FALSE(f.optOpenClosed(1).Enabled());
    EXPECT_FALSE(f.optOpenClosed(2).Enabled());
    EXPECT_FALSE(f.cboYear.Enabled());
    EXPECT_FALSE(f.optMth(1).Enabled());
    EXPECT_FALSE(f.canChangePeriod());
    // F3 on a button reaches the OK action, which refuses: the window stays, nothing returns.
    f.cmdClosedMonths(2).SetFocus();
    kv::test::pressKey(f, kv::key::F3);
    EXPECT_TRUE(f.Visible());
    // The refused OK only beeps; it shows no message box.
    EXPECT_EQ(ui.beeps(), 1);
    // No help file exists under the temporary folder, so Help reports the missing file and the
    // window stays open.
    ui.expectMsgBox("Help file not found.\r\n\r\n   " + dir.path() +
                    "/help\r\n\r\nReinstall application or contact Halvorn, Inc. for support");
    click(f.cmdClosedMonths(3));
    EXPECT_TRUE(f.Visible());
    click(f.cmdClosedMonths(2));
  });
  EXPECT_EQ(tag, "True");
}

}  // namespace
