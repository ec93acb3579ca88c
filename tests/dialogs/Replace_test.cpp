/*
 * Tests replacing text: first the one-occurrence helpers on plain strings, then the modal replace
 * dialog run over a range of cells in a grid. Each queued Turn answers one showing of the
 * "frmReplace" dialog, in order: it fills in the texts and options and presses a button.
 * ReplaceInFlexGrid writes back through its reference arguments what the dialog left behind. That
 * covers the search and replacement texts with their histories, the options, the found row and
 * column, and whether any cell changed. Message boxes queued on the backend answer the
 * confirmations and reports along the way.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DialogFixture.h"
#include "dialogs/CellReplace.h"
#include "dialogs/FlexGridReplace.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/grids/FlexGrid.h"
#include "testui/Drivers.h"

namespace {

TEST(ReplaceInText, FirstOccurrenceByTheOptions) {
  // Without match case, the first hit is the "ab" inside "cab", which comes before "AB".
  EXPECT_EQ(CellReplace::ReplaceFirstNoCase("cab ABd", "ab", "X"), "cX ABd");
  EXPECT_EQ(CellReplace::ReplaceFirstNoCase("none", "ab", "X"), "none");
  // Whole words: the occurrence inside "cab" is no word.
  EXPECT_EQ(CellReplace::ReplaceFirstMatch("cab ab", "ab", "X", true, false), "cab X");
  // Match case: the first "AB" is not the text searched for.
  EXPECT_EQ(CellReplace::ReplaceFirstMatch("AB ab", "ab", "X", false, true), "AB X");
  EXPECT_EQ(CellReplace::ReplaceFirstMatch("AB ab", "ab", "X", false, false), "X ab");
  // Case-insensitive matching also covers non-ASCII letters, so "ÄRGER" matches "Ärger".
  EXPECT_EQ(CellReplace::ReplaceFirstMatch("Ärger ärger", "ÄRGER", "Zorn", false, false), "Zorn ärger");
  EXPECT_EQ(CellReplace::ReplaceFirstMatch("abc", "", "X", false, false), "abc");
}

// The grid has one fixed header row and four data rows. "ab" appears, ignoring case, in three
// cells: "ab one", "cab" and "AB ab". That gives the count of three replacements further down.
class ReplaceGridForm : public kv::Form {
 public:
  ReplaceGridForm() : kv::Form("frmTable") {
    flex.Rows = 5;
    flex.Cols = 2;
    flex.FixedRows = 1;
    flex.FixedCols = 0;
    const char* cells[5][2] = {{"Pattern", "Account"}, {"ab one", "x"}, {"cab", "1234"}, {"zz", "AB ab"}, {"q", ""}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 2; ++c) flex.TextMatrix(r, c) = cells[r][c];
  }
  kv::FlexGrid flex{*this, "flexTable"};
};

class Replace : public kvtest::DialogTest {
 protected:
  // The grid form is shown for the whole test and unloaded when the fixture is destroyed.
  Replace() { f.Show(); }
  ~Replace() override { f.Unload(); }
  using Turn = std::function<void(ReplaceDialog&)>;
  // One turn: the user sets the texts and options and presses a button.
  static Turn press(int button, std::string find = "ab", std::string with = "X", bool whole = false,
                    bool matchCase = false) {
    return [=](ReplaceDialog& w) {
      w.cboReplace(0).Text = find;
      w.cboReplace(1).Text = with;
      w.chkReplace(1).Value = whole ? 1 : 0;
      w.chkReplace(2).Value = matchCase ? 1 : 0;
      kv::test::click(w.cmdReplace(button));
    };
  }
  // Registering one modal handler per turn before the call means each showing of the dialog uses
  // the next turn. The search covers columns 0-1 and rows 1-4, starting with no row found.
  void run(std::vector<Turn> turns) {
    for (auto& t : turns) ui.onModal("frmReplace", [t](kv::Form& w) { t(static_cast<ReplaceDialog&>(w)); });
    FlexGridReplace::ReplaceInFlexGrid(f.flex, text, history, with, withHistory, whole, matchCase, firstCol, lastCol, foundCol,
                               firstRow, lastRow, foundRow, "", changed, false);
  }
  std::string cell(int r, int c) { return f.flex.TextMatrix(r, c); }
  ReplaceGridForm f;
  std::string text, with;
  // Each history list has five entries. The texts just used appear at index 0.
  std::vector<std::string> history = std::vector<std::string>(5), withHistory = std::vector<std::string>(5);
  bool whole = false, matchCase = false, changed = false;
  long firstCol = 0, lastCol = 1, foundCol = 1, firstRow = 1, lastRow = 4, foundRow = 0;
};

const std::string kAskAll = "Replace all occurences of:\r\n     ab\r\nwith:\r\n     X";

// The dialog replaces only the first occurrence in each cell, so "AB ab" becomes "X ab". Three
// cells give three replacements.
TEST_F(Replace, ReplaceAllReportsTheCount) {
  ui.expectMsgBox(kAskAll, kv::mb::Yes, kv::mb::YesNoCancel, std::string("Replace All"))
      .expectMsgBox(" 3 replacements made.", kv::mb::OK, kv::mb::OKOnly, std::string("Replace"));
  run({press(4)});
  EXPECT_EQ(cell(1, 0), "X one");
  EXPECT_EQ(cell(2, 0), "cX");
  EXPECT_EQ(cell(3, 1), "X ab");  // one occurrence per cell
  EXPECT_TRUE(changed);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(history[0], "ab");
  EXPECT_EQ(withHistory[0], "X");
}

// Answering No and answering Cancel to the confirmation both leave every cell as it was.
TEST_F(Replace, ReplaceAllDeclinedChangesNothing) {
  ui.expectMsgBox(kAskAll, kv::mb::No);
  run({press(4)});
  EXPECT_EQ(cell(1, 0), "ab one");
  EXPECT_FALSE(changed);
  ui.expectMsgBox(kAskAll, kv::mb::Cancel);
  run({press(4)});
  EXPECT_FALSE(changed);
}

// With whole words on, "cab ab" still counts as one replacement, on its second "ab", so the total
// stays at three.
TEST_F(Replace, WholeWordAndMatchCaseHoldWhenReplacing) {
  f.flex.TextMatrix(2, 0) = "cab ab";
  ui.expectMsgBox(kAskAll, kv::mb::Yes).expectMsgBox(" 3 replacements made.", kv::mb::OK);
  run({press(4, "ab", "X", true)});
  EXPECT_EQ(cell(1, 0), "X one");
  EXPECT_EQ(cell(2, 0), "cab X");  // not the "ab" inside "cab"
  EXPECT_EQ(cell(3, 1), "X ab");
}

TEST_F(Replace, MatchCaseReplacesTheMatchingOccurrence) {
  ui.expectMsgBox(kAskAll, kv::mb::Yes).expectMsgBox(" 3 replacements made.", kv::mb::OK);
  run({press(4, "ab", "X", false, true)});
  EXPECT_EQ(cell(3, 1), "AB X");
}

// With the "#,##0" format, 1234 is shown as "1,234". The search matches the shown text, but the
// replacement works on the stored text, so nothing changes and nothing is counted.
TEST_F(Replace, AMatchOnTheDisplayOnlyChangesAndCountsNothing) {
  f.flex.ColFormat(1) = "#,##0";
  ui.expectMsgBox("Replace all occurences of:\r\n     1,234\r\nwith:\r\n     5", kv::mb::Yes)
      .expectMsgBox(" 0 replacements made.", kv::mb::OK);
  run({press(4, "1,234", "5")});
  EXPECT_EQ(cell(2, 1), "1234");
  EXPECT_FALSE(changed);
}

// The first press of Replace only finds the match and shows the found text and its result in the
// labels. The second press makes the change and moves on to the next match, "cab". Button 1 then
// ends the run, so only the first cell is changed.
TEST_F(Replace, ReplaceTakesTwoPresses) {
  bool labelsChecked = false;
  run({press(3),
       [&](ReplaceDialog& w) {
         EXPECT_TRUE(w.lblReplace(2).Visible());
         EXPECT_EQ(w.lblReplace(3).Caption(), "ab one");
         EXPECT_EQ(w.lblReplace(5).Caption(), "X one");
         labelsChecked = true;
         press(3)(w);
       },
       [&](ReplaceDialog& w) {
         EXPECT_EQ(w.lblReplace(3).Caption(), "cab");
         kv::test::click(w.cmdReplace(1));
       }});
  EXPECT_TRUE(labelsChecked);
  EXPECT_EQ(cell(1, 0), "X one");
  EXPECT_EQ(cell(2, 0), "cab");
  EXPECT_TRUE(changed);
  EXPECT_EQ(foundRow, 2);
  EXPECT_EQ(f.flex.Row(), 2);
}

TEST_F(Replace, FindNextWrapsOnceAndStopsAtTheFirstMatch) {
  firstRow = 2;
  // The first box comes after row 3 and is answered Yes, so the search wraps. The second box comes
  // when the search reaches row 2 again.
  ui.expectMsgBox("Text:\r\n     ab\r\nnot found.\r\n\r\nContinue search from beginning?", kv::mb::Yes)
      .expectMsgBox("Text:\r\n     ab\r\nnot found.", kv::mb::OK, kv::mb::OKOnly, std::string("Replace"));
  std::vector<long> shown;
  auto findNext = [&](ReplaceDialog& w) {
    shown.push_back(foundRow);
    press(0)(w);
  };
  run({findNext, findNext, findNext, findNext});
  // Before the first turn the search stands just before row 2; it shows rows 2 and 3, wraps to
  // row 1, and meeting row 2 again ends the run.
  EXPECT_EQ(shown, (std::vector<long>{1, 2, 3, 1}));
  EXPECT_FALSE(changed);
}

// The range covers row 2 alone, and "zz" sits in row 3. The dialog asks whether to continue beyond
// the range, and the answer is No.
TEST_F(Replace, ContinueSearchWhenTheRangeEndsEarly) {
  firstRow = 2;
  lastRow = 2;
  ui.expectMsgBox("Text:\r\n     zz\r\nnot found.\r\n\r\nContinue search?", kv::mb::No);
  run({press(0, "zz")});
}

TEST_F(Replace, TheWindowsButtonsAndKeys) {
  // Find Next and Replace All start out disabled. Typing a search text enables Replace. The first
  // Escape only clears the replacement box. The second Escape cancels the dialog.
  run({[this](ReplaceDialog& w) {
    EXPECT_FALSE(w.lblReplace(2).Visible());
    EXPECT_FALSE(w.cmdReplace(0).Enabled());
    EXPECT_FALSE(w.cmdReplace(4).Enabled());
    kv::test::type(w.cboReplace(0), "ab");
    EXPECT_TRUE(w.cmdReplace(3).Enabled());
    kv::test::pressKey(w, kv::key::Down);
    EXPECT_EQ(w.ActiveControl(), &w.cboReplace(1));
    kv::test::pressKey(w, kv::key::Down);
    EXPECT_EQ(w.ActiveControl(), &w.chkReplace(1));
    kv::test::typeChar(w, 'w');  // the check box's letter
    EXPECT_EQ(w.chkReplace(1).Value(), 1);
    w.lblReplace(2).Click();  // the "Found:" label does nothing
    EXPECT_TRUE(ui.shell().started.empty());
    kv::test::click(w.lblReplace(1));  // the replacement is no date: the calculator
    EXPECT_EQ(ui.shell().started.size(), 1u);
    w.cboReplace(1).SetFocus();
    kv::test::type(w.cboReplace(1), "new");
    kv::test::pressKey(w, kv::key::Escape);
    EXPECT_EQ(w.cboReplace(1).Text(), "");
    kv::test::pressKey(w, kv::key::Escape);
  }});
  EXPECT_EQ(text, "");  // cancelled: nothing read back
}

}  // namespace
