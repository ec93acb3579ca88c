/*
 * Tests the find commands for text matching, the Find window, spread grids, flex grids, list grids
 * and tree views. GridForm holds one control of each kind. The Find fixture shows that form for
 * each test, and answerFind scripts the modal Find window before a call opens it. Every search
 * call takes its state (text, history, options, found cell, start row) by reference, and the tests
 * check what each call leaves for the next find-next. Message box answers are queued before any
 * call that reaches the end of its range, and the answer decides whether the search starts again
 * from the top.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/FindCommand.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FlexGridFind.h"
#include "dialogs/ListGridCommands.h"
#include "dialogs/TreeFind.h"
#include "platform/forms/TreeView.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "testui/Drivers.h"

namespace {

// The question shown when a search reaches the end of its range; NotFound puts the searched text,
// indented, after "Text:" in front of it.
const std::string kNotFound = "\r\nnot found.\r\n\r\nContinue search from beginning?";
std::string NotFound(const std::string& text) { return "Text:\r\n     " + text + kNotFound; }

// The cases show that matching ignores case unless matchCase is set. A whole-word match needs
// blanks or the cell's ends on both sides, so "cash," and "(cash)" fail. An empty find text
// matches any cell that holds text.
TEST(FindMatching, CaseAndWholeWords) {
  struct Case {
    const char *find, *cell;
    bool whole, matchCase, match;
  } cases[] = {{"CASH", "Petty Cash", false, false, true}, {"CASH", "Petty Cash", false, true, false},
               {"cash", "Petty cash", true, false, true},  {"cash", "cash box", true, false, true},
               {"cash", "cash", true, false, true},        {"cash", "cash,", true, false, false},
               {"cash", "(cash)", true, false, false},     {"cash", "cashier", true, false, false},
               {"cash", "cashier", false, false, true},    {"", "x", false, false, true},
               {"", "", false, false, false}};  // an empty cell holds no text, not even the empty one
  for (const auto& c : cases)
    EXPECT_EQ(FindCommand::TextMatches(c.find, c.cell, c.whole, c.matchCase), c.match)
        << c.find << " in " << c.cell << " whole " << c.whole << " case " << c.matchCase;
}

// The spread grid is 3 columns by 5 rows and is filled 1-based. The flex grid has 6 rows and 3
// columns, with row 0 as its only fixed heading row and no fixed columns.
class GridForm : public kv::Form {
 public:
  GridForm() : kv::Form("frmGrids") {
    grid.MaxCols = 3;
    grid.MaxRows = 5;
    flex.Rows = 6;
    flex.Cols = 3;
    flex.FixedRows = 1;
    flex.FixedCols = 0;
  }
  kv::SpreadGrid grid{*this, "grdRegister"};
  kv::FlexGrid flex{*this, "flexList"};
  kv::TreeView tree{*this, "tvwChart"};
};

class Find : public kvtest::DialogTest {
 protected:
  // Showing the form in the constructor and unloading it in the destructor keeps each test's
  // controls separate.
  Find() { f.Show(); }
  ~Find() override { f.Unload(); }
  // Answers the Find window: types the text (replacing what is there), sets the options, and
  // presses Enter; an empty text presses F3 instead.
  void answerFind(const std::string& text, bool whole = false, bool matchCase = false) {
    // The handler runs when frmFind is next shown modally; it captures by value so text and the
    // options stay valid after answerFind returns.
    ui.onModal("frmFind", [=](kv::Form& form) {
      auto& w = static_cast<FindDialog&>(form);
      // Clearing the combo first makes the typed text replace whatever the window filled in,
      // rather than add to it.
      w.cboFind.Text = "";
      kv::test::type(w.cboFind, text);
      w.chkFind(1).Value = whole ? 1 : 0;
      w.chkFind(2).Value = matchCase ? 1 : 0;
      kv::test::pressKey(form, text.empty() ? kv::key::F3 : kv::key::Return);
    });
  }
  GridForm f;
  std::string text;
  // Ten slots, where empty strings are unused entries.
  std::vector<std::string> history = std::vector<std::string>(10);
  bool whole = false, matchCase = false;
};

// The combo lists only the non-empty history entries. Accepting "b" puts it in front and shifts
// the rest down, dropping the last slot, and keeps the older "b" as a duplicate.
TEST_F(Find, TheWindowFillsFromAndUpdatesTheCallersState) {
  history = {"a", "", "b", "", "", "", "", "", "", ""};
  text = "a";
  ui.onModal("frmFind", [](kv::Form& form) {
    auto& w = static_cast<FindDialog&>(form);
    EXPECT_EQ(w.Caption(), "Find in Chart");
    ASSERT_EQ(w.cboFind.ListCount(), 2);
    EXPECT_EQ(w.cboFind.List(0), "a");
    EXPECT_EQ(w.cboFind.List(1), "b");
    EXPECT_EQ(w.cboFind.Text(), "a");
    EXPECT_EQ(w.ActiveControl(), &w.cboFind);
    w.cboFind.Text = "b";
    kv::test::click(w.chkFind(2));
    kv::test::pressKey(form, kv::key::Return);
  });
  // AskFindText returns true when the window is accepted, writing the text and both options back
  // into the caller's variables.
  EXPECT_TRUE(FindCommand::AskFindText(text, history, whole, matchCase, "Find in Chart"));
  EXPECT_EQ(text, "b");
  EXPECT_TRUE(matchCase);
  EXPECT_FALSE(whole);
  EXPECT_EQ(history, (std::vector<std::string>{"b", "a", "b", "", "", "", "", "", "", ""}));

  // A three-slot history stays three long: "ABC" goes in front and "abc" stays as a separate entry
  // because the case differs.
  history = {"abc", "", ""};
  answerFind("ABC");
  EXPECT_TRUE(FindCommand::AskFindText(text, history, whole, matchCase, ""));
  EXPECT_EQ(history, (std::vector<std::string>{"ABC", "abc", ""}));
}

// Escape pressed after editing restores the stored text and leaves the window open, and only the
// second Escape closes it. Escape, the cmdFind(1) button and the close box all return false and
// leave text and history unchanged.
TEST_F(Find, CancelEscapeAndTheCloseBoxChangeNothing) {
  text = "kept";
  history = {"kept", ""};
  ui.onModal("frmFind", [](kv::Form& form) {
    auto& w = static_cast<FindDialog&>(form);
    EXPECT_EQ(w.Caption(), "Find");
    kv::test::type(w.cboFind, "x");
    kv::test::pressKey(form, kv::key::Escape);  // restores the text
    EXPECT_EQ(w.cboFind.Text(), "kept");
    EXPECT_TRUE(w.Visible());
    kv::test::pressKey(form, kv::key::Escape);
  });
  EXPECT_FALSE(FindCommand::AskFindText(text, history, whole, matchCase, ""));
  ui.onModal("frmFind", [](kv::Form& form) { kv::test::click(static_cast<FindDialog&>(form).cmdFind(1)); });
  EXPECT_FALSE(FindCommand::AskFindText(text, history, whole, matchCase, ""));
  ui.onModal("frmFind", [](kv::Form& form) { kv::test::closeWindow(form); });
  EXPECT_FALSE(FindCommand::AskFindText(text, history, whole, matchCase, ""));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(history, (std::vector<std::string>{"kept", ""}));
}

// The Find button stays disabled until the combo holds text. Down moves from the combo to the
// first check box, and the letters w and c tick the options. The letter n returns to the combo,
// and Up from there reaches cmdFind(2). Shift+F1 opens no help while h opens index.htm, and f
// accepts.
TEST_F(Find, KeysOfTheFindWindow) {
  ui.onModal("frmFind", [this](kv::Form& form) {
    auto& w = static_cast<FindDialog&>(form);
    EXPECT_FALSE(w.cmdFind(0).Enabled());  // no text yet
    kv::test::type(w.cboFind, "x");
    EXPECT_TRUE(w.cmdFind(0).Enabled());
    kv::test::pressKey(form, kv::key::Down);
    EXPECT_EQ(w.ActiveControl(), &w.chkFind(1));
    kv::test::typeChar(form, 'w');
    EXPECT_EQ(w.chkFind(1).Value(), 1);
    kv::test::typeChar(form, 'c');
    EXPECT_EQ(w.chkFind(2).Value(), 1);
    EXPECT_EQ(w.ActiveControl(), &w.chkFind(2));
    kv::test::typeChar(form, 'n');
    EXPECT_EQ(w.ActiveControl(), &w.cboFind);
    kv::test::pressKey(form, kv::key::Up);
    EXPECT_EQ(w.ActiveControl(), &w.cmdFind(2));
    kv::test::pressKey(form, kv::key::F1, kv::shiftmask::Shift);
    EXPECT_TRUE(helpOpened().empty());
    kv::test::typeChar(form, 'h');
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"index.htm"});
    kv::test::typeChar(form, 'f');
  });
  EXPECT_TRUE(FindCommand::AskFindText(text, history, whole, matchCase, ""));
  EXPECT_EQ(text, "x");
  EXPECT_TRUE(whole);
  EXPECT_TRUE(matchCase);
}

// Fills the spread grid through SetText(column, row, text), with both indexes starting at 1.
class SpreadFind : public Find {
 protected:
  SpreadFind() {
    const char* cells[5][3] = {{"Opening", "", "cash"},
                               {"Petty Cash", "12.00", "Cash box"},
                               {"Rent", "", ""},
                               {"cashier", "", "hidden cash"},
                               {"Total", "", ""}};
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 3; ++c) f.grid.SetText(c, r, cells[r - 1][c - 1]);
  }
  void findNext() {
    // Searches columns 1 to 3 and rows startRow to 5. A match sets foundCol and foundRow and moves
    // startRow past the found row.
    FindCommand::FindNextInGrid(f.grid, text, whole, matchCase, 1, 3, foundCol, startRow, 5, foundRow);
  }
  long foundCol = 0, startRow = 1, foundRow = 0;
};

// After the match on row 1, startRow becomes 2, so each search begins on the row after the last
// match. Row 4's "cashier" fails the whole-word test, which leaves "hidden cash" in column 3.
// Answering No sets foundRow to 0 and leaves startRow at 5, while Yes starts again and finds row
// 1.
TEST_F(SpreadFind, WholeWordsOnePerRowAndTheWrapQuestion) {
  answerFind("cash", true);
  long first = 1, last = 3, lastRow = 5;
  FindCommand::FindInGrid(f.grid, text, history, whole, matchCase, first, last, foundCol, startRow, lastRow, foundRow, "");
  EXPECT_EQ(foundRow, 1);
  EXPECT_EQ(foundCol, 3);
  EXPECT_EQ(f.grid.ActiveRow(), 1);
  EXPECT_EQ(f.grid.ActiveCol(), 3);
  EXPECT_EQ(startRow, 2);
  findNext();  // "Petty Cash" and "Cash box" share row 2: one stop
  EXPECT_EQ(foundRow, 2);
  EXPECT_EQ(foundCol, 1);
  f.grid.RowHidden(4) = true;  // hidden rows are searched
  findNext();
  EXPECT_EQ(foundRow, 4);
  EXPECT_EQ(foundCol, 3);
  ui.expectMsgBox(NotFound("cash"), kv::mb::No, kv::mb::YesNoCancel, std::string("Find"));
  findNext();
  EXPECT_EQ(foundRow, 0);
  EXPECT_EQ(startRow, 5);
  ui.expectMsgBox(NotFound("cash"), kv::mb::Yes, kv::mb::YesNoCancel, std::string("Find"));
  findNext();
  EXPECT_EQ(foundRow, 1);
}

// With column 3 at width 0, its "cash" in row 1 and the cells in row 4 column 3 are passed over.
// The first stop is therefore "Petty Cash" in column 1 of row 2.
TEST_F(SpreadFind, ColumnsOfWidthZeroNeverMatch) {
  text = "cash";
  f.grid.ColWidth(3) = 0;
  findNext();
  EXPECT_EQ(foundRow, 2);
  EXPECT_EQ(foundCol, 1);
  matchCase = true;
  findNext();  // only "cashier" has the letters in this case
  EXPECT_EQ(foundRow, 4);
}

// Starting at column 2 of row 1, the empty cell (2, 1) does not match, so F3's empty text stops at
// "cash" in (3, 1).
TEST_F(SpreadFind, AnEmptyTextFromF3MatchesTheFirstFilledCell) {
  answerFind("");
  long first = 2, last = 3, lastRow = 5;  // the search starts on the empty cell (2, 1)
  FindCommand::FindInGrid(f.grid, text, history, whole, matchCase, first, last, foundCol, startRow, lastRow, foundRow,
                      "Find in Properties");
  EXPECT_EQ(foundRow, 1);
  EXPECT_EQ(foundCol, 3);
}

// Fills the flex grid through TextMatrix with 0-based indexes, and the headings go in row 0.
class FlexFind : public Find {
 protected:
  FlexFind() {
    const char* cells[6][3] = {{"Name", "Amount", "Memo"},  {"Rent", "1200", "rent due"},
                               {"Food", "50", ""},          {"Rent rent", "75", ""},
                               {"Hidden", "0", "rent"},     {"Travel", "1234567", ""}};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 3; ++c) f.flex.TextMatrix(r, c) = cells[r][c];
  }
  void findNext(bool skipHidden = true) {
    // Searches columns 0 to 2 and rows 1 to 5, beginning after foundRow and foundCol. With
    // skipHidden, rows of height 0 are passed over.
    FlexGridFind::FindNextInFlexGrid(f.flex, text, whole, matchCase, 0, 2, foundCol, 1, 5, foundRow, skipHidden);
  }
  long foundCol = 0, foundRow = 0;
};

// From (2, 1), the next cell (2, 2) is empty, so the search moves on to (3, 0).
TEST_F(FlexFind, AnEmptyTextPassesOverEmptyCells) {
  text = "";
  foundRow = 2;  // after "50": the next cell is the empty memo of row 2
  foundCol = 1;
  findNext();
  EXPECT_EQ(foundRow, 3);
  EXPECT_EQ(foundCol, 0);
}

// Unlike the spread grid search, the flex search goes on within the same row after a match, giving
// two stops on row 1. The Cancel answer resets foundRow to 0.
TEST_F(FlexFind, TwoMatchesInARowTakeTwoFindNext) {
  text = "rent";
  findNext();
  EXPECT_EQ(foundRow, 1);
  EXPECT_EQ(foundCol, 0);
  EXPECT_EQ(f.flex.Row(), 1);
  EXPECT_EQ(f.flex.Col(), 0);
  findNext();
  EXPECT_EQ(foundRow, 1);
  EXPECT_EQ(foundCol, 2);
  findNext();
  EXPECT_EQ(foundRow, 3);
  f.flex.RowHeight(4) = 0;  // a row of height 0 is passed over when hidden ones are skipped
  ui.expectMsgBox(NotFound("rent"), kv::mb::Cancel);
  findNext();
  EXPECT_EQ(foundRow, 0);
  EXPECT_EQ(foundCol, 0);  // kept from the last match
  findNext();  // found row and column both 0: from the range's first cell again
  EXPECT_EQ(foundRow, 1);
}

// Rows 2 to 4 dragged over and a right press on row 3, which makes it current and keeps the
// block: a list grid's Find searches the block, where Travel of row 5 is not found.
TEST_F(FlexFind, FindAfterARightPressInsideABlockSearchesTheBlock) {
  // Selects rows 2 to 4 across all three columns. The right press on row 3 must keep that block,
  // or the search would cover the whole grid.
  f.flex.Select(2, 0, 4, 2);
  ASSERT_TRUE(f.flex.userContextPress(3, 0));
  ASSERT_TRUE(f.flex.BlockKept());
  ListGridCommands::ListFind find;
  answerFind("travel");
  ui.expectMsgBox(NotFound("travel"), kv::mb::No);
  // The range ListFind keeps afterwards equals the block. The current row stays 3 because nothing
  // was found, and allAnswered confirms the single queued No was used.
  ListGridCommands::FindInListGrid(f.flex, find, false);
  EXPECT_EQ((std::vector<long>{find.firstRow, find.firstCol, find.lastRow, find.lastCol}),
            (std::vector<long>{2, 0, 4, 2}));
  EXPECT_EQ(f.flex.Row(), 3);
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(FlexFind, HiddenColumnsHeadingsAndFormats) {
  // The search covers rows 1 to 5, so a text found only in heading row 0 gives the not-found
  // question.
  text = "Memo";  // only in the heading row
  ui.expectMsgBox(NotFound("Memo"), kv::mb::No);
  findNext();
  EXPECT_EQ(foundRow, 0);
  text = "rent";
  // With skipHidden false, the search from (3, 0) goes through hidden column 2 and stops at "rent"
  // in (4, 2).
  f.flex.ColHidden(2) = true;
  foundRow = 3;
  foundCol = 0;
  findNext(false);  // qualifier tables search hidden rows and columns
  EXPECT_EQ(foundRow, 4);
  EXPECT_EQ(foundCol, 2);
  // Cells are compared as formatted, so 1234567 under "#,##0" is found as "1,234,567".
  f.flex.ColFormat(1) = "#,##0";
  text = "1,234,567";
  foundRow = foundCol = 0;
  findNext();
  EXPECT_EQ(foundRow, 5);
  EXPECT_EQ(foundCol, 1);
}

// Given a current cell of one row and column, a selection end cell, and grid sizes of 20 rows and
// 6 columns, FlexFindRange sets the range. When both cells are the same, the range is the whole
// grid: last row 19, last column 5, and firstRow left as passed in. Otherwise the range runs from
// the lower to the higher row and column of the two cells, whichever way the block was dragged. A
// first row given as 1 becomes 4, while one given as 5 stays 5.
TEST(FlexFindRange, FromTheSelection) {
  struct Case {
    long row, col, selRow, selCol, firstRowIn;
    long firstRow, firstCol, lastRow, lastCol;
  } cases[] = {
      {4, 2, 4, 2, 7, 7, 0, 19, 5},  // one cell: the whole grid, the first row kept
      {4, 3, 9, 1, 1, 4, 1, 9, 3},   // a block downwards
      {4, 3, 9, 1, 5, 5, 1, 9, 3},   // the first row already the row after the current one
      {9, 1, 4, 3, 1, 4, 1, 9, 3},   // a block upwards
  };
  for (const auto& c : cases) {
    // Starting the outputs at -1 makes any output the function fails to set show up as a mismatch.
    long firstRow = c.firstRowIn, firstCol = -1, lastRow = -1, lastCol = -1;
    FlexGridFind::FlexFindRange(c.row, c.col, c.selRow, c.selCol, 20, 6, firstRow, firstCol, lastRow, lastCol);
    EXPECT_EQ(firstRow, c.firstRow) << c.row << "," << c.col;
    EXPECT_EQ(firstCol, c.firstCol);
    EXPECT_EQ(lastRow, c.lastRow);
    EXPECT_EQ(lastCol, c.lastCol);
  }
}

// Node indexes follow the order of adding, so "Petty cash" is node 3 even though it is shown
// first. The search over 1 to Count stops at node 2, selects it, and moves start to 3.
TEST_F(Find, TreeSearchFollowsTheOrderOfAdding) {
  f.tree.Nodes.Add("", kv::tvw::Last, "k1", "Assets");
  f.tree.Nodes.Add("k1", kv::tvw::Child, "k2", "Cash accounts");
  f.tree.Nodes.Add("", kv::tvw::First, "k3", "Petty cash");  // shown first, added third
  long start = 1, end = f.tree.Nodes.Count(), found = 0;
  answerFind("cash");
  TreeFind::FindInTree(f.tree, text, history, whole, matchCase, start, end, found, "Find in Chart");
  EXPECT_EQ(found, 2);
  EXPECT_EQ(f.tree.SelectedItem(), &f.tree.Nodes(2));
  EXPECT_EQ(start, 3);
  EXPECT_TRUE(TreeFind::IsTreeActive());
  TreeFind::FindNextInTree(f.tree, text, whole, matchCase, start, end, found);
  EXPECT_EQ(found, 3);
}

// With end 0 there is nothing to search, so each Yes asks the question again. No ends the loop and
// sets found to 0, replacing the 7 passed in.
TEST_F(Find, AnEmptyTreeAsksUntilNo) {
  GridForm empty;
  long start = 1, end = 0, found = 7;
  ui.expectMsgBox(NotFound("x"), kv::mb::Yes).expectMsgBox(NotFound("x"), kv::mb::Yes).expectMsgBox(NotFound("x"),
                                                                                                   kv::mb::No);
  TreeFind::FindNextInTree(empty.tree, "x", false, false, start, end, found);
  EXPECT_EQ(found, 0);
}

}  // namespace
