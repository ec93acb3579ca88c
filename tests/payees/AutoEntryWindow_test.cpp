/*
 * Drives the automatic-entries window for payee 5 of entity 7 on each engine, through
 * AutoEntryEditor. Each test fills lines, then shows the window modally with a script that types
 * into the grid and combos and clicks numbered buttons. After the window closes, the test checks
 * the result code and the MD flag and lines handed back. The tests cover the first-open layout,
 * refused action codes, amounts kept in cents or as typed, the amount limit, insert and delete, a
 * user without change rights, key movement, the sign column, and column widths kept in the
 * settings file.
 */
#include "payees/AutoEntryWindow.h"

#include <gtest/gtest.h>

#include <functional>

#include "payees/AutoEntryEditor.h"
#include "payees/ActionCodes.h"
#include "payees/AutoEntryFixture.h"
#include "payees/Payees.h"
#include "desktop/ProgramSettings.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

namespace ed = AutoEntryEditor;
using Lines = AutoEntryLinesTable::AutoEntryLines;
namespace key = kv::key;

// Payee 5 "Gas Co/Home" (type 1) of entity 7; its lines are given by each test.
class AutoEntryWindowTest : public kvtest::AutoEntryFixture {
 protected:
  void SetUp() override {
    AutoEntryFixture::SetUp();
    if (IsSkipped()) return;
    seed({{5, "Gas Co", "Home", 1}});
    current().PayNo = 5;
    current().LoadEntries = 1;
    // Loads payee 5 as the current payee, so the window's labels can show its name and For.
    Payees::ReadCurrentPayee();
  }
  void TearDown() override {
    // User profiles made by the rights test are cleared before the base fixture tears down.
    kvtest::ResetUserProfiles();
    AutoEntryFixture::TearDown();
  }
  static Lines linesOf(std::vector<std::tuple<int, std::int32_t, double>> given) {
    Lines l;
    for (std::size_t i = 0; i < given.size(); ++i) {
      l.Action[i] = static_cast<std::int16_t>(std::get<0>(given[i]));
      l.Account[i] = std::get<1>(given[i]);
      l.Amount[i] = std::get<2>(given[i]);
    }
    return l;
  }
  // Fills and shows the window with the lines; the script runs while it is shown.
  std::int16_t show(std::function<void(AutoEntryWindow&)> script, std::int16_t mdIn = 0) {
    // md and lines are members that ShowAutoEntryWindow fills in, so tests read them after the
    // window closes. result starts at -1, so a window that never set it is caught.
    md = mdIn;
    ui->onModal("frmAutoEntry3", [script](kv::Form& f) { script(static_cast<AutoEntryWindow&>(f)); });
    std::string title;
    std::int16_t result = -1;
    ed::ShowAutoEntryWindow(md, lines, title, result);
    EXPECT_EQ(title, "Automatic Entries");
    return result;
  }
  static std::string cell(AutoEntryWindow& w, int col, int row) { return w.grdAutoEntry.GetText(col, row); }
  // The line's code typed into the action combo and left.
  static void typeAction(AutoEntryWindow& w, int row, const std::string& code) {
    kv::SpreadGrid& g = w.grdAutoEntry;
    // The action cell is made active and its row the entry row before the code is typed, so the
    // check applies to that row's line.
    g.SetActiveCell(AutoEntryWindow::ColAction, row);
    w.ActivateEntryRow(row);
    w.cboAction.Text = code;
    ed::CheckLineActionText();
  }
  Lines lines;
  std::int16_t md = 0;
};

TEST_P(AutoEntryWindowTest, APayeeWithoutLinesOpensAsAMultipleDistribution) {
  const std::int16_t result = show([](AutoEntryWindow& w) {
    EXPECT_EQ(w.lblAutoEntry(0).Caption(), "Payee: ");
    EXPECT_EQ(w.lblAutoEntry(2).Caption(), "For: ");
    EXPECT_EQ(w.lblAutoEntry(1).Caption(), "Gas Co");
    EXPECT_EQ(w.lblAutoEntry(3).Caption(), "Home(5)");
    // With no lines, row 1 opens as a multiple distribution with Enter Amount, and row 2 ends the
    // entries.
    EXPECT_EQ(cell(w, 1, 1), "*** Multiple Distribution");
    EXPECT_EQ(cell(w, 2, 1), "Enter Amount");
    EXPECT_EQ(cell(w, 3, 1), "Chg");
    EXPECT_EQ(cell(w, 2, 2), "End Entries");
    EXPECT_EQ(cell(w, 2, 3), "") << "only the first End Entries is named";
    EXPECT_EQ(w.cboAccount.Text(), "*** Multiple Distribution");
    EXPECT_EQ(w.grdAutoEntry.GetText(3, 0), "Chg/Dep");
    kv::test::click(w.cmdAutoEntry(8));
  });
  EXPECT_EQ(result, 8);
  EXPECT_EQ(md, 1);
  EXPECT_EQ(lines.Account[0], 1);
  EXPECT_EQ(lines.Action[0], 16);
}

TEST_P(AutoEntryWindowTest, EachRefusedCodeNamesItsReasonAndKeepsTheLine) {
  lines = linesOf({{16, Rent, 0}, {113, 0, 0}, {16, Fuel, 0}, {16, Fuel, 0}, {16, Fuel, 0}});
  struct Case {
    int row;
    std::string typed, reason;
  };
  const std::vector<Case> cases{
      {3, "200", "Enter number between 0 and 127."},
      {2, "23", "Not valid with action in line 2."},
      {5, "23", "Not valid with action in line 2."},  // line 2 holds a memo code
      {3, "77", "Not valid with action in line 3."},
      {3, "113", "Not valid for this account."},
      {3, "2", "Not valid on this line."},
      {1, "0", ""},
  };
  // The messages are queued in case order; the row-1 case has no reason and is neither queued nor
  // typed.
  for (const Case& c : cases)
    if (!c.reason.empty()) ui->expectMsgBox("Invalid action code!\r\n" + c.reason);
  // Placing the combos on other rows changed their texts: Cancel asks first.
  ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
  show([&](AutoEntryWindow& w) {
    for (const Case& c : cases) {
      if (c.reason.empty()) continue;
      SCOPED_TRACE(c.typed);
      // LineActionCode takes the 0-based line, so grid row r is line r - 1. After a refusal, the
      // line keeps its code and the combo goes back to that code's name, without its sign.
      const int before = ed::LineActionCode(c.row - 1);
      typeAction(w, c.row, c.typed);
      EXPECT_EQ(ed::LineActionCode(c.row - 1), before);
      EXPECT_EQ(w.cboAction.Text(), ActionCodes::GetActionInfo(std::abs(before)).name);
    }
    kv::test::click(w.cmdAutoEntry(9));
  });
}

TEST_P(AutoEntryWindowTest, AmountsAreStoredByCodeAndAMissingAccountKeepsTheWindowOpen) {
  lines = linesOf({{104, Rent, 0}, {70, Fuel, 0}, {16, 0, 0}, {123, 0, 0}});
  ui->expectMsgBox("An account is required for this action code! 16");
  const std::int16_t result = show([](AutoEntryWindow& w) {
    w.grdAutoEntry.SetText(4, 1, "12.50");
    w.grdAutoEntry.SetText(4, 2, "1.123456789");
    w.grdAutoEntry.SetText(4, 4, "Paid  ");
    // OK stops on row 3 with the account message, yet the cells typed so far are already in the
    // working lines.
    kv::test::click(w.cmdAutoEntry(8));
    EXPECT_TRUE(w.Visible()) << "line 3 has no account";
    EXPECT_EQ(w.grdAutoEntry.ActiveRow(), 3);
    // Under 104, 12.50 is kept in cents as 1250; under 70, the typed value is kept unrounded; and
    // the memo loses its trailing spaces.
    EXPECT_EQ(ed::WorkingLines().Amount[0], 1250);
    EXPECT_DOUBLE_EQ(ed::WorkingLines().Amount[1], 1.123456789);
    EXPECT_EQ(ed::WorkingLines().Memo[3], "Paid");
    kv::test::click(w.cmdAutoEntry(4));
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(lines.Amount[0], 1250);
}

// An amount in cents is stored as its cell shows it, a half cent away from zero, whatever the
// binary value of the typed number falls short of.
TEST_P(AutoEntryWindowTest, AnAmountInCentsIsStoredAsItsCellShowsIt) {
  // For example, 100.005 times 100 is 10000.5, stored as 10001, and -0.125 gives -12.5, stored as
  // -13.
  const std::vector<std::pair<std::string, double>> cases = {{"100.005", 10001}, {"2.675", 268}, {"-0.125", -13}};
  lines = linesOf({{104, Rent, 0}, {104, Rent, 0}, {104, Rent, 0}});
  show([&cases](AutoEntryWindow& w) {
    for (int row = 1; row <= 3; ++row)
      ASSERT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, row, cases[row - 1].first)) << row;
    kv::test::click(w.cmdAutoEntry(8));
  });
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines.Amount[i], cases[i].second) << cases[i].first;
}

// An amount past what its cell holds, either way, is refused with the cell's limit: the cell keeps
// the line's amount, which OK stores.
TEST_P(AutoEntryWindowTest, AnAmountPastTheCellsLimitIsRefusedWithTheLimit) {
  // 4567 cents shows in its cell as 45.67.
  lines = linesOf({{104, Rent, 4567}});
  show([this](AutoEntryWindow& w) {
    for (const char* typed : {"9000000000010", "-9000000000010"}) {
      SCOPED_TRACE(typed);
      ui->expectMsgBox("Amount will exceed system limits of 9,000,000,000,009.99");
      EXPECT_FALSE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 1, typed));
      // Each refusal's message is shown during the edit itself, not later.
      EXPECT_TRUE(ui->allAnswered());
      EXPECT_EQ(cell(w, AutoEntryWindow::ColAmount, 1), "45.67");
    }
    kv::test::click(w.cmdAutoEntry(8));
  });
  EXPECT_EQ(lines.Amount[0], 4567);
}

TEST_P(AutoEntryWindowTest, APositiveEnterAmountIsRefusedWithTheFocusOnTheLastOne) {
  // Rows 1 and 2 are Enter Amount lines; row 3 is -16, shown as Dep.
  lines = linesOf({{16, Rent, 0}, {16, Fuel, 0}, {-16, Fuel, 0}});
  ui->expectMsgBox("Amount is not allowed for the Action Enter Amount.\r\n\r\n"
                   "Either remove amount or use the Action Constant Amount.");
  const std::int16_t result = show([](AutoEntryWindow& w) {
    w.grdAutoEntry.SetText(4, 1, "5.00");
    w.grdAutoEntry.SetText(4, 2, "5.00");
    w.grdAutoEntry.SetText(4, 3, "-5.00");
    // Both positive amounts bring one message, and the focus goes to the amount cell of row 2, the
    // last of them; row 3's -5.00 is not counted.
    kv::test::click(w.cmdAutoEntry(6));
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.grdAutoEntry.ActiveRow(), 2);
    EXPECT_EQ(w.grdAutoEntry.ActiveCol(), 4);
    // With row 1 empty and row 2 at 0, button 6 closes with 6, even though row 3 keeps -5.00.
    w.grdAutoEntry.SetText(4, 1, "");
    w.grdAutoEntry.SetText(4, 2, "0");
    kv::test::click(w.cmdAutoEntry(6));
  });
  EXPECT_EQ(result, 6);
}

TEST_P(AutoEntryWindowTest, InsertRefusesAFullGridAndDeleteMovesLinesUp) {
  Lines full;
  // 100 lines fill every grid row, so insert (button 13) has no free row.
  for (int i = 0; i < 100; ++i) {
    full.Action[static_cast<std::size_t>(i)] = 16;
    full.Account[static_cast<std::size_t>(i)] = i % 2 == 0 ? Rent : Fuel;
  }
  lines = full;
  ui->expectMsgBox("Cannot insert a row since all rows are used.");
  show([this](AutoEntryWindow& w) {
    kv::test::click(w.cmdAutoEntry(13));
    w.grdAutoEntry.SetActiveCell(1, 1);
    w.mnuDeleteRow.userClick();
    EXPECT_EQ(cell(w, 1, 1), "FUEL");
    EXPECT_EQ(ed::WorkingLines().Account[0], Fuel);
    EXPECT_EQ(ed::WorkingLines().Action[99], 0);
    EXPECT_EQ(cell(w, 1, 100), "");
    w.mnuInsertRow.userClick();
    EXPECT_EQ(cell(w, 1, 1), "");
    EXPECT_EQ(cell(w, 1, 2), "FUEL");
    EXPECT_EQ(ed::WorkingLines().Account[1], Fuel);
    // The first Cancel answer keeps the window open; the No answer then closes it without storing.
    ui->expectMsgBox("Save changes before exiting?", kv::mb::Cancel);
    kv::test::click(w.cmdAutoEntry(9));
    EXPECT_TRUE(w.Visible()) << "Cancel to the save question keeps the window";
    ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
    kv::test::click(w.cmdAutoEntry(9));
  });
}

TEST_P(AutoEntryWindowTest, AReadOnlyUserCannotChangeTheLines) {
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"READER", "pw", {{223, kvtest::RightChange}}}});
  kvtest::LogOn("READER");
  lines = linesOf({{16, Rent, 0}, {16, Fuel, 0}});
  show([](AutoEntryWindow& w) {
    // For READER, the editing buttons and the account combo are disabled, the amount cell is
    // locked, and the row menus change nothing.
    for (int i : {8, 4, 13, 1, 5}) EXPECT_FALSE(w.cmdAutoEntry(i).Enabled()) << i;
    for (int i : {2, 6, 9, 10, 11}) EXPECT_TRUE(w.cmdAutoEntry(i).Enabled()) << i;
    EXPECT_FALSE(w.cboAccount.Enabled());
    EXPECT_TRUE(w.grdAutoEntry.cellLocked(4, 1));
    w.grdAutoEntry.SetActiveCell(1, 1);
    w.mnuDeleteRow.userClick();
    w.mnuInsertRow.userClick();
    EXPECT_EQ(cell(w, 1, 1), "RENT");
    EXPECT_EQ(cell(w, 1, 2), "FUEL");
    kv::test::click(w.cmdAutoEntry(9));
  });
}

TEST_P(AutoEntryWindowTest, EnterAndTabMoveThroughTheCellsOfTheEditedRow) {
  lines = linesOf({{16, Rent, 0}, {16, Fuel, 0}});
  ui->deliverSentKeys(true);
  const std::int16_t result = show([](AutoEntryWindow& w) {
    w.grdAutoEntry.SetActiveCell(1, 2);
    // Row 2 is made the entry row, so the combos sit on it before any key is pressed.
    w.ActivateEntryRow(2);
    w.cboAccount.SetFocus();
    kv::test::pressKey(w, key::Return);
    EXPECT_TRUE(w.cboAction.HasFocus()) << "Enter in the account combo goes to the action";
    EXPECT_TRUE(w.Visible());
    w.cboAction.Text = "106";
    kv::test::pressKey(w, key::Return);
    EXPECT_EQ(ed::LineActionCode(1), 106);
    EXPECT_EQ(w.grdAutoEntry.ActiveCol(), AutoEntryWindow::ColSign);
    EXPECT_TRUE(w.grdAutoEntry.HasFocus());
    kv::test::pressKey(w, key::Return);
    EXPECT_EQ(w.grdAutoEntry.ActiveCol(), AutoEntryWindow::ColAmount) << "the grid's own Enter: the next cell";
    w.cboAction.SetFocus();
    kv::test::pressKey(w, key::Tab);
    EXPECT_EQ(w.grdAutoEntry.ActiveCol(), AutoEntryWindow::ColSign) << "Tab in the action combo: Enter";
    w.cboAction.SetFocus();
    kv::test::pressKey(w, key::Tab, kv::shiftmask::Shift);
    EXPECT_TRUE(w.cboAccount.HasFocus()) << "Shift+Tab in the action combo: Left, back to the account";
    w.cboAction.SetFocus();
    // Down and Up move the entry row one line at a time and keep the focus in the action combo.
    kv::test::pressKey(w, key::Down);
    EXPECT_EQ(w.editedRow(), 3);
    EXPECT_TRUE(w.cboAction.HasFocus());
    kv::test::pressKey(w, key::Up);
    kv::test::pressKey(w, key::Up);
    EXPECT_EQ(w.editedRow(), 1);
    kv::test::pressKey(w, key::Up);
    EXPECT_TRUE(w.cmdAutoEntry(10).HasFocus()) << "Up on row 1 goes to Help";
    w.cmdAutoEntry(8).SetFocus();
    kv::test::pressKey(w, key::Return);
  });
  EXPECT_EQ(result, 8);
  EXPECT_EQ(lines.Action[1], 106);
}

TEST_P(AutoEntryWindowTest, ALetterOnAButtonRunsItsCommandAndCopyToStoresNothing) {
  lines = linesOf({{16, Rent, 0}});
  EXPECT_EQ(show([](AutoEntryWindow& w) {
              w.cmdAutoEntry(8).SetFocus();
              // With button 8 focused, typing n runs button 6's command, which closes with 6.
              kv::test::typeChar(w, 'n');
            }),
            6);
  lines = linesOf({{16, Rent, 0}});
  EXPECT_EQ(show([](AutoEntryWindow& w) {
              w.grdAutoEntry.SetText(AutoEntryWindow::ColSign, 1, "Dep");
              kv::test::click(w.cmdAutoEntry(4));
            }),
            4);
  EXPECT_EQ(lines.Action[0], 16) << "Copy to takes the lines without the grid's sign column";
  // The third show opens with the lines as button 4 left them.
  EXPECT_EQ(show([](AutoEntryWindow& w) { kv::test::click(w.cmdAutoEntry(9)); }), 0) << "nothing changed: no question";
}

TEST_P(AutoEntryWindowTest, TheSignCellTakesTheFirstLettersOfItsChoices) {
  // Row 2 holds memo code 124; rows 3 and 4 are Enter Amount on FUEL.
  lines = linesOf({{16, Rent, 0}, {124, 0, 0}, {16, Fuel, 0}, {16, Fuel, 0}});
  ui->expectMsgBox("Chg/Dep:\r\n     x\r\nis not valid!\r\n\r\nEnter Chg or Dep or Memo.");
  show([](AutoEntryWindow& w) {
    struct Case {
      int row;
      std::string typed, shown;
      int code;
    };
    for (const Case& c : std::vector<Case>{{2, "m", "Memo", 124},
                                           {3, "M", "Memo", 113},
                                           {4, "d", "Dep", -16},
                                           {4, "c", "Chg", 16},
                                           {1, "x", "x", 16}}) {
      SCOPED_TRACE(c.typed);
      w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColSign, c.row);
      w.grdAutoEntry.SetText(AutoEntryWindow::ColSign, c.row, c.typed);
      // CheckSignCell takes the 0-based line of the edited row.
      ed::CheckSignCell(c.row - 1);
      EXPECT_EQ(cell(w, AutoEntryWindow::ColSign, c.row), c.shown);
      EXPECT_EQ(ed::LineActionCode(c.row - 1), c.code);
    }
    kv::test::click(w.cmdAutoEntry(9));
  });
}

TEST_P(AutoEntryWindowTest, ColumnWidthsComeBackRoundedAndKeysReachTheWindow) {
  kvtest::TempFolder settings;
  // Settings are read and written under a temporary Windows folder, so this run's widths start
  // from the two written here.
  kv::SetWindowsFolder(settings.path());
  ProgramSettings::WriteHVWinIni("Automatic Entries", "ColWidth1", " 27.6");
  ProgramSettings::WriteHVWinIni("Automatic Entries", "ColWidth2", " 0");
  lines = linesOf({{16, Rent, 0}, {16, Fuel, 0}});
  EXPECT_EQ(show([](AutoEntryWindow& w) {
              // 27.6 is read back rounded to 28, and a stored 0 leaves column 2 at its width from
              // load.
              EXPECT_EQ(w.grdAutoEntry.ColWidth(1), 28);
              EXPECT_EQ(w.grdAutoEntry.ColWidth(2), 15.3) << "a stored 0 keeps the width at load";
              w.grdAutoEntry.userResizeColumn(4, 30);
              EXPECT_EQ(w.grdAutoEntry.ColWidth(4), 35) << "widening column 4 adds 5 more";
              w.grdAutoEntry.SetFocus();
              kv::test::pressKey(w, key::F3);
            }),
            8)
      << "F3 pressed and released here runs the OK step";
  EXPECT_EQ(show([](AutoEntryWindow& w) {
              // The two lines end well within the page, and the amount cell of row 1 is active
              // when Page Down is pressed.
              w.grdAutoEntry.SetActiveCell(4, 1);
              w.grdAutoEntry.SetFocus();
              kv::test::pressKey(w, key::PageDown);
            }),
            6)
      << "the lines end within the page: Page Down goes to the next payee";
  // Unloading the window writes the current column widths, so column 4's 35 can be read back.
  ed::UnloadAutoEntryWindow();
  EXPECT_EQ(kv::Val(ProgramSettings::GetHVWinIni("Automatic Entries", "ColWidth4")), 35);
  // Restores the folders for the tests that follow.
  kv::resetFolders();
}

INSTANTIATE_TEST_SUITE_P(Engines, AutoEntryWindowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
