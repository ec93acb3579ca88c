// The payee pick list as its driver shows it: the answers it hides with, sorting by the menu,
// Show Only, hiding columns and the settings it keeps.
#include "payees/PayeeListDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/ProgramSettings.h"
#include "dialogs/DialogFixture.h"
#include "payees/PayeeLookup.h"
#include "testui/Drivers.h"

namespace {

using PayeeLookup::CacheRow;

// Tests the pick list through `PayeeLookup::ShowPayeeList`. Each test fills `rows` and
// `positions`, then calls `show` with a script that drives the dialog while it is modal.
class PayeeListDialogTest : public kvtest::DialogTest {
 protected:
  // Payees 1 Adams (payee), 2 Baker (payor), 3 Cole (both), 10 Dunn (payee, set 5), in rows
  // 2, 3, 4 and 11 of the cache; listed in name order.
  PayeeListDialogTest() {
    // Cache rows are indexed from 0 to 11 so that row 11 exists. Rows 0, 1 and 5 to 10 stay empty
    // and are reached through no position.
    rows.resize(12);
    // Each row holds the name, the number, the type word and the set. The tests expect the number
    // column to show "1", "2" and so on, without the leading space stored here.
    rows[2] = {"Adams", " 1", "Payee", " 0"};
    rows[3] = {"Baker", " 2", "Payor", " 0"};
    rows[4] = {"Cole", " 3", "Payee/Payor", " 0"};
    rows[11] = {"Dunn", " 10", "Payee", " 5"};
    // Entries 1 to 4 name the cache rows of the four listed payees in name order. The 4 passed in
    // `show` is their count.
    positions = {0, 2, 3, 4, 11};
  }
  // Shows the list at the start row with the script; its answer.
  std::int32_t show(std::function<void(PayeeListDialog&)> script, std::int32_t startRow = 1) {
    // The handler must be registered before `ShowPayeeList` runs, since the script is what answers
    // the modal form.
    ui.onModal("frmPayList", [script](kv::Form& f) { script(static_cast<PayeeListDialog&>(f)); });
    // The start row is the grid row that is current on opening; the first test checks it with 3.
    return PayeeLookup::ShowPayeeList(rows, positions, 4, startRow, "Select Payee");
  }
  // Reads column `c` from grid row 1 to the last, skipping row 0. Hidden rows are included, so it
  // shows the sort order whatever Show Only hides.
  static std::vector<std::string> column(PayeeListDialog& w, int c) {
    std::vector<std::string> cells;
    for (int r = 1; r < w.flexPayList.Rows(); ++r) cells.push_back(w.flexPayList.TextMatrix(r, c)());
    return cells;
  }
  // Only rows not hidden are collected, so the result reflects Show Only.
  static std::vector<std::string> shownNames(PayeeListDialog& w) {
    std::vector<std::string> names;
    for (int r = 1; r < w.flexPayList.Rows(); ++r)
      if (!w.flexPayList.RowHidden(r)) names.push_back(w.flexPayList.TextMatrix(r, 0)());
    return names;
  }
  std::vector<CacheRow> rows;
  std::vector<std::int32_t> positions;
};

// Each button or key leaves its own answer text and return value. OK with Baker in row 2 gives "1"
// and 2. Button 2 gives "True" and 0. Button 5 and Ctrl+U give "-1" and `AskSetRange`. F5 gives
// "-3" and `RefreshList`.
TEST_F(PayeeListDialogTest, TheAnswersItHidesWith) {
  EXPECT_EQ(show([](PayeeListDialog& w) {
              EXPECT_EQ(w.Caption(), "Select Payee");
              EXPECT_EQ(w.flexPayList.Row(), 3) << "the start row";
              w.flexPayList.Select(2, 0);
              kv::test::click(w.cmdListBox(1));
              EXPECT_EQ(w.Answer(), "1");
            }, 3),
            2);
  EXPECT_EQ(show([](PayeeListDialog& w) {
              kv::test::click(w.cmdListBox(2));
              EXPECT_EQ(w.Answer(), "True");
            }),
            0);
  EXPECT_EQ(show([](PayeeListDialog& w) {
              kv::test::click(w.cmdListBox(5));
              EXPECT_EQ(w.Answer(), "-1");
            }),
            PayeeLookup::AskSetRange);
  EXPECT_EQ(show([](PayeeListDialog& w) {
              kv::test::pressKey(w, 'U', kv::shiftmask::Ctrl);
              EXPECT_EQ(w.Answer(), "-1");
            }),
            PayeeLookup::AskSetRange);
  EXPECT_EQ(show([](PayeeListDialog& w) {
              kv::test::pressKey(w, kv::key::F5);
              EXPECT_EQ(w.Answer(), "-3");
            }),
            PayeeLookup::RefreshList);
  EXPECT_EQ(show([](PayeeListDialog& w) {
              w.flexPayList.Select(4, 0);
              kv::test::closeWindow(w);
            }),
            0)
      << "the close box picks nothing";
}

TEST_F(PayeeListDialogTest, SortingFromTheMenuKeepsTheSelectedPayee) {
  show([](PayeeListDialog& w) {
    w.flexPayList.Select(2, 0);  // Baker
    // Choosing the same column twice flips numeric ascending to descending. Choosing Name sets its
    // generic ascending sort and clears the number column's sort to `SortNone`.
    w.SetPayListSortColumn(PayeeListDialog::NumberCol);
    EXPECT_EQ(w.flexPayList.ColSort(1), kv::flex::SortNumericAscending);
    EXPECT_EQ(column(w, 1), (std::vector<std::string>{"1", "2", "3", "10"})) << "by value, not by text";
    w.SetPayListSortColumn(PayeeListDialog::NumberCol);
    EXPECT_EQ(w.flexPayList.ColSort(1), kv::flex::SortNumericDescending);
    EXPECT_EQ(column(w, 1), (std::vector<std::string>{"10", "3", "2", "1"}));
    // The current row follows Baker through the re-sort instead of staying at its old grid row.
    EXPECT_EQ(w.flexPayList.TextMatrix(w.flexPayList.Row(), 0)(), "Baker");
    w.SetPayListSortColumn(PayeeListDialog::NameCol);
    EXPECT_EQ(w.flexPayList.ColSort(0), kv::flex::SortGenericAscending);
    EXPECT_EQ(w.flexPayList.ColSort(1), kv::flex::SortNone);
    EXPECT_EQ(column(w, 0), (std::vector<std::string>{"Adams", "Baker", "Cole", "Dunn"}));
    EXPECT_EQ(w.flexPayList.TextMatrix(w.flexPayList.Row(), 0)(), "Baker");
    kv::test::click(w.cmdListBox(2));
  });
  // The order is kept for the next list, which opens sorted by it.
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Select Payee/Payor", "ColSort1"), "1");
  // Setting keys count columns from 1, so `ColSort1` and `ColWidth1` belong to the name column.
  // 3600 is the name width the reset in the last test restores.
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Select Payee/Payor", "ColWidth1"), "3600");
}

// Ctrl+2 and `ShowOnlyType(2)` select the same filter. Type 3 (payee/payor) is shown under both 1
// and 2, while Ctrl+0 shows every type again.
TEST_F(PayeeListDialogTest, ShowOnlyATypeAndAllTypes) {
  show([](PayeeListDialog& w) {
    kv::test::pressKey(w, '2', kv::shiftmask::Ctrl);
    EXPECT_EQ(shownNames(w), (std::vector<std::string>{"Baker", "Cole"})) << "payors and payee/payors";
    w.ShowOnlyType(1);
    EXPECT_EQ(shownNames(w), (std::vector<std::string>{"Adams", "Cole", "Dunn"}));
    w.ShowOnlyType(3);
    EXPECT_EQ(shownNames(w), (std::vector<std::string>{"Cole"}));
    kv::test::pressKey(w, '0', kv::shiftmask::Ctrl);
    EXPECT_EQ(shownNames(w), (std::vector<std::string>{"Adams", "Baker", "Cole", "Dunn"}));
    EXPECT_EQ(w.mnuShowOnlyType(2).Caption(), "Pay&ors\tCtrl+2");
    EXPECT_EQ(w.mnuShowAllTypes.Caption(), "&All Types\tCtrl+0");
    kv::test::click(w.cmdListBox(2));
  });
}

// OK picks a payee the list shows: a Show Only that hides the current row moves it to the nearest
// payee shown (below first), and Home and End pass over the payees it hides.
TEST_F(PayeeListDialogTest, TheCurrentRowIsAPayeeTheListShows) {
  // Traced cases: starting on Adams, Ctrl+2 hides it and Baker below is taken. Starting on Dunn,
  // Ctrl+3 hides it with nothing shown below, so Cole above is taken. Home then skips the hidden
  // Adams, and End skips the hidden Dunn.
  const struct {
    std::int32_t startRow;  // Adams, Baker, Cole, Dunn in rows 1 to 4
    char type;              // Ctrl and the digit: 1 payees, 2 payors, 3 payee/payors
    int key;                // then Home, End or none
    const char* picked;
  } cases[] = {
      {1, '2', 0, "Baker"},
      {4, '3', 0, "Cole"},
      {4, '2', kv::key::Home, "Baker"},
      {1, '2', kv::key::End, "Cole"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Ctrl+") + c.type + ", " + c.picked);
    std::string picked;
    show([&](PayeeListDialog& w) {
      w.flexPayList.SetFocus();
      kv::test::pressKey(w, c.type, kv::shiftmask::Ctrl);
      if (c.key != 0) kv::test::pressKey(w, c.key);
      const int row = w.flexPayList.Row();
      EXPECT_FALSE(w.flexPayList.RowHidden(row));
      picked = w.flexPayList.TextMatrix(row, 0)();
      kv::test::click(w.cmdListBox(1));
    }, c.startRow);
    EXPECT_EQ(picked, c.picked);
  }
}

// A Show Only that hides every payee leaves nothing to pick: OK and Enter answer as a list with
// no payees does.
TEST_F(PayeeListDialogTest, NothingIsPickedWhenTheListShowsNoPayee) {
  // Baker and Cole become plain payees, so Ctrl+2 hides all four rows.
  rows[3][2] = rows[4][2] = "Payee";
  for (const bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter" : "OK");
    EXPECT_EQ(show([byEnter](PayeeListDialog& w) {
                w.flexPayList.SetFocus();
                kv::test::pressKey(w, '2', kv::shiftmask::Ctrl);
                EXPECT_TRUE(shownNames(w).empty());
                if (byEnter) kv::test::pressKey(w, kv::key::Return);
                else kv::test::click(w.cmdListBox(1));
                // OK still leaves the answer "1", yet `ShowPayeeList` returns 0 because no shown
                // payee is current.
                EXPECT_EQ(w.Answer(), "1");
              }, 2),
              0);
  }
}

TEST_F(PayeeListDialogTest, SavedSettingsAndHidingColumns) {
  const char* section = "Select Payee/Payor";
  // Settings written before `show` are read when the list opens. `ColWidth1` applies to grid
  // column 0.
  ProgramSettings::WriteHVWinIni(section, "ColWidth1", " 4000");
  ProgramSettings::WriteHVWinIni(section, "ColWidth2", " 0");
  ProgramSettings::WriteHVWinIni(section, "ColWidth3", " 80");
  ProgramSettings::WriteHVWinIni(section, "ColWidth4", " 500");
  // `ColSort4` sorts column 3 (set) on opening, so Dunn with set 5 comes first. The ignored value
  // 8 leaves the name column unsorted.
  ProgramSettings::WriteHVWinIni(section, "ColSort1", " 8");
  ProgramSettings::WriteHVWinIni(section, "ColSort4", " 4");
  show([](PayeeListDialog& w) {
    kv::FlexGrid& g = w.flexPayList;
    EXPECT_EQ(g.ColWidth(0), 4000);
    EXPECT_EQ(g.ColWidth(1), 0) << "a saved width of 0 opens hidden";
    EXPECT_EQ(g.ColSort(0), kv::flex::SortNone) << "a sort setting of 8 is ignored";
    EXPECT_EQ(column(w, 0), (std::vector<std::string>{"Dunn", "Adams", "Baker", "Cole"})) << "sorted on activation";
    w.HidePayListColumn(2);
    // A stored 80 counts as hidden, so hiding toggles column 2 back to a default width wide enough
    // for "Payee/Payor".
    EXPECT_GE(g.ColWidth(2), 600) << "80 twips count as hidden: the default width comes back";
    EXPECT_GT(g.ColWidth(2), w.TextWidth("Payee/Payor")) << "Type holds its longest word";
    w.HidePayListColumn(0);
    EXPECT_EQ(g.ColWidth(0), 0);
    w.UpdatePayListMenuChecks();
    EXPECT_TRUE(w.mnuHideCol(0).Checked());
    EXPECT_TRUE(w.mnuSortCol(3).Checked());
    // The reset replaces both saved widths: 4000 becomes 3600, and the hidden 0 becomes 500.
    w.ResetPayListColumnWidths();
    EXPECT_EQ(g.ColWidth(0), 3600);
    EXPECT_EQ(g.ColWidth(1), 500);
    kv::test::click(w.cmdListBox(2));
  });
}

}  // namespace
