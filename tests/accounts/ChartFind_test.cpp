// Find in the tree and in the grid, Go to Chart, the Properties items, Copy, Paste and printing.
#include "accounts/ChartFind.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ChartFixture.h"
#include "base/NameCharacters.h"
#include "dialogs/FindDialog.h"
#include "testui/Drivers.h"
#include "testui/TestPrinter.h"

namespace {

using kvtest::ChartFixture;
namespace mb = kv::mb;

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class ChartFindTest : public ChartFixture {
 protected:
  // The Find window answered with the text and Find Next.
  void answerFind(const std::string& text, const std::string& title) {
    ui->onModal("frmFind", [text, title](kv::Form& form) {
      auto& find = static_cast<FindDialog&>(form);
      EXPECT_EQ(find.Caption(), title);
      kv::test::type(find.cboFind, text);
      kv::test::click(find.cmdFind(0));
    });
  }
  static std::string notFound(const std::string& text) {
    return "Text:\r\n     " + text + "\r\nnot found.\r\n\r\nContinue search from beginning?";
  }
};

TEST_P(ChartFindTest, FindInChartGoesOnAfterAHitAndFromTheBeginning) {
  seed(standardChart());
  ChartWindow& w = open();
  answerFind("sav", "Find in Chart");
  kv::test::chooseMenu(w.mnuFindNextinChart);  // nothing searched yet: runs as Find
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  EXPECT_EQ(w.ActiveControl(), &w.tvwCOA);
  ui->expectMsgBox(notFound("sav"), mb::Yes);
  kv::test::pressKey(w, kv::key::F3);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  // After the user moved elsewhere, the search starts at the selected node itself.
  kv::test::clickNode(w.tvwCOA, "A_Checking");
  kv::test::pressKey(w, kv::key::F3);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(ChartFindTest, FindInPropertiesMovesTheActiveCell) {
  seed(standardChart());
  ChartWindow& w = open();
  answerFind("Visa", "Find in Properties");
  kv::test::chooseMenu(w.mnuFindinProp);
  EXPECT_EQ(w.grdAcct.ActiveRow(), 4);
  EXPECT_EQ(w.grdAcct.ActiveCol(), 1);
  EXPECT_EQ(w.EditRow, 4);
  ui->onModal("frmFind", [](kv::Form& form) { kv::test::click(static_cast<FindDialog&>(form).cmdFind(1)); });
  kv::test::chooseMenu(w.mnuFindinProp);  // cancelled: the cell stays
  EXPECT_EQ(w.grdAcct.ActiveRow(), 4);
}

// A hit below the rows the grid shows is scrolled to the top; Find Next to a hit on view leaves
// the grid where it is.
TEST_P(ChartFindTest, FindInPropertiesBringsAHitBelowTheRowsShownIntoView) {
  auto chart = standardChart();
  for (int i = 1; i <= 60; ++i) chart.insert(chart.begin() + 6, {4, 1030, 100 + i, "Cash " + std::to_string(i)});
  seed(chart);
  ChartWindow& w = open();
  kv::SpreadGrid& g = w.grdAcct;
  ASSERT_EQ(g.MaxRows(), 65);
  ASSERT_EQ(g.TopRow(), 1);
  answerFind("Visa", "Find in Properties");
  kv::test::chooseMenu(w.mnuFindinProp);
  EXPECT_EQ(g.ActiveRow(), 64);
  EXPECT_EQ(g.TopRow(), 64);
  answerFind("Salary", "Find in Properties");
  kv::test::chooseMenu(w.mnuFindinProp);
  EXPECT_EQ(g.ActiveRow(), 65);
  EXPECT_EQ(g.TopRow(), 64) << "a hit on view moves nothing";
}

TEST_P(ChartFindTest, GoToChartFromAGroupRowOfTheFoldersView) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuViewAccounts(3));
  kv::test::clickNode(w.tvwCOA, "F_ 7");
  ui->advance(0.1);
  ASSERT_EQ(w.grdAcct.GetText(1, 1), "Cash");
  kv::test::chooseMenu(w.mnuGotoChart);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "G_ 8");
  EXPECT_EQ(w.ActiveControl(), &w.tvwCOA);

  // An account row of the Accounts view goes to its account; a name no node has says so.
  kv::test::chooseMenu(w.mnuViewAccounts(1));
  w.grdAcct.SetActiveCell(1, 1);
  w.grdAcct.SetText(1, 1, "Nobody");
  ui->expectMsgBox("Error: 35601 Element not found\r\nwhile Goto Chart for name: Nobody\r\nKey: A_Nobody\r\nForms loaded: " +
                       std::to_string(kv::Forms().size()),
                   mb::Ignore);
  kv::test::chooseMenu(w.mnuGotoChart);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "G_ 8");
}

TEST_P(ChartFindTest, PropertiesItemShowsItsColumnAtTheSelectedNodesRow) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "A_Visa");
  ui->advance(0.1);
  kv::test::clickNode(w.tvwCOA, "F_ 7");  // the grid still lists the Visa's category
  w.tvwCOA.SetFocus();
  kv::test::chooseMenu(w.mnuProp(2));  // hidden by default
  EXPECT_TRUE(w.mnuViewDetailItems(2).Checked());
  EXPECT_GT(w.grdAcct.ColWidth(2), 0);
  EXPECT_EQ(w.grdAcct.ActiveCol(), 1);  // the class has no row: only the column is shown
  kv::test::clickNode(w.tvwCOA, "A_Visa");
  w.tvwCOA.SetFocus();
  kv::test::chooseMenu(w.mnuProp(3));
  EXPECT_EQ(w.grdAcct.ActiveCol(), 3);
  EXPECT_EQ(w.ActiveControl(), &w.grdAcct);
}

// Whole within the grid's size: the cell the user sees.
bool cellOnView(const kv::SpreadGrid& g, int col, int row) {
  int x = 0, y = 0, width = 0, height = 0;
  return g.GetCellPos(col, row, x, y, width, height) && x + width <= g.Width() && y + height <= g.Height();
}

// Ctrl+B, Ctrl+T and Ctrl+E, and Refresh after them, leave their cell where the user sees it: a
// row below the rows shown, a column left of those shown or right of them in a narrow window.
TEST_P(ChartFindTest, PropertiesCommandsAndRefreshBringTheCurrentCellIntoView) {
  auto chart = standardChart();
  for (int i = 1; i <= 60; ++i) chart.insert(chart.begin() + 6, {4, 1030, 100 + i, "Cash " + std::to_string(i)});
  seed(chart);
  ChartWindow& w = open();
  kv::SpreadGrid& g = w.grdAcct;
  kv::test::clickNode(w.tvwCOA, "A_Cash 1");
  ui->advance(0.1);
  const std::int32_t row = ChartFind::GridRowOfSelectedNode(w);
  ASSERT_GT(row, 50);
  ASSERT_EQ(g.TopRow(), 1);
  w.tvwCOA.SetFocus();

  kv::test::pressKey(w, 'B', kv::shiftmask::Ctrl);
  EXPECT_EQ(g.ActiveRow(), row);
  EXPECT_EQ(g.ActiveCol(), 3);
  EXPECT_TRUE(cellOnView(g, 3, row)) << "top row " << g.TopRow();
  EXPECT_EQ(w.ActiveControl(), &g);

  g.userScrollTo(12, g.TopRow());
  ASSERT_FALSE(cellOnView(g, 6, row));
  kv::test::pressKey(w, 'T', kv::shiftmask::Ctrl);
  EXPECT_EQ(g.ActiveCol(), 6);
  EXPECT_TRUE(cellOnView(g, 6, row)) << "left column " << g.LeftCol();

  w.Width = 4000;
  g.userScrollTo(1, g.TopRow());
  kv::test::pressKey(w, 'E', kv::shiftmask::Ctrl);
  EXPECT_EQ(g.ActiveCol(), 8);
  EXPECT_TRUE(cellOnView(g, 8, row)) << "left column " << g.LeftCol() << ", grid " << g.Width() << " wide";

  // The grid filled anew finds the entry's row again and shows it.
  g.userScrollTo(g.LeftCol(), row - 1);
  ASSERT_TRUE(cellOnView(g, g.ActiveCol(), row));
  kv::test::chooseMenu(w.mnuRefresh);
  EXPECT_EQ(g.ActiveRow(), row);
  EXPECT_TRUE(cellOnView(g, g.ActiveCol(), row)) << "top row " << g.TopRow();
}

TEST_P(ChartFindTest, CopyTakesTheActiveCellAndPrintingGoesToThePrinter) {
  seed(standardChart());
  ChartWindow& w = open();
  w.grdAcct.SetFocus();
  w.grdAcct.SetActiveCell(1, 2);
  kv::test::chooseMenu(w.mnuEditCopy);
  EXPECT_EQ(ui->clipboard(), "Savings");
  // The tree focused: the selected node's name.
  kv::test::clickNode(w.tvwCOA, "A_Petty Cash");
  w.tvwCOA.SetFocus();
  kv::test::chooseMenu(w.mnuEditCopy);
  EXPECT_EQ(ui->clipboard(), "Petty Cash");
  kv::test::chooseMenu(w.mnuPrintScreen);
  EXPECT_EQ(ui->printedForms(), std::vector<std::string>{"frmCOA"});
  // Print Properties prints the grid's rows, with the box that cancels it.
  kv::test::TestPrinter printer;
  kv::test::chooseMenu(w.mnuPrintProp);
  ASSERT_EQ(printer.printed().size(), 1u);
  const kv::PrintDocument& doc = printer.printed()[0];
  EXPECT_EQ(doc.cancelText, "Account Properties");
  EXPECT_EQ(doc.title(), "Account Properties") << "a PDF of it is named so";
  EXPECT_NE(doc.text().find("Petty Cash"), std::string::npos);
  // Every shown column's heading is printed whole (a heading may break at its blanks), and
  // everything lies on its page: columns that do not fit go on a page across.
  std::set<std::string> words;
  for (const kv::PrintPage& page : doc.pages)
    for (const kv::PrintItem& item : page.items) {
      if (item.kind != kv::PrintItem::Kind::Text) continue;
      EXPECT_LE(item.x + 120 * static_cast<int>(item.text.size()), doc.setup.pageWidth() - doc.setup.marginRight)
          << item.text;
      for (const std::string& word : wordsOf(item.text)) words.insert(word);
    }
  for (int c = 1; c <= w.grdAcct.MaxCols(); ++c) {
    if (w.grdAcct.ColHidden(c) || w.grdAcct.ColWidth(c) <= 0) continue;
    for (const std::string& word : wordsOf(w.grdAcct.GetText(c, 0)))
      EXPECT_EQ(words.count(word), 1u) << "column " << c << ": " << word;
  }
}

TEST_P(ChartFindTest, PasteIntoTheActiveCellIsTakenAsIfTyped) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::SpreadGrid& g = w.grdAcct;
  ui->setClipboard("RESERVE");
  g.SetFocus();  // the grid taking the focus offers Paste while the clipboard holds text
  ASSERT_EQ(g.GetText(1, 2), "Savings");
  g.SetActiveCell(1, 2);
  kv::test::clickButton(w.tbrToolbar, "Paste");
  EXPECT_EQ(g.GetText(1, 2), "RESERVE");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_Name = 'RESERVE'").size(), 1u);
  EXPECT_NE(w.tvwCOA.Nodes.find("A_RESERVE"), nullptr);

  // The locked number column, an empty clipboard and the tree take nothing.
  g.SetFocus();
  g.SetActiveCell(2, 2);
  const std::string number = g.GetText(2, 2);
  ChartFind::PasteCommand(w);
  EXPECT_EQ(g.GetText(2, 2), number);
  g.SetActiveCell(1, 2);
  ui->setClipboard("");
  ChartFind::PasteCommand(w);
  EXPECT_EQ(g.GetText(1, 2), "RESERVE");

  // A block copied from the grid, pasted onto a name: refused, the name stays.
  ui->setClipboard("RESERVE\t0.00\r\nCHECKING\t0.00\r\n");
  ui->expectMsgBox(NameCharacters::ControlCharacterMessage);
  ChartFind::PasteCommand(w);
  EXPECT_EQ(g.GetText(1, 2), "RESERVE");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 3"), (Rows{{"RESERVE"}}));
  EXPECT_TRUE(ui->allAnswered());
}

// The tree focused, a paste renames the selected entry as its label's editor would: the copied
// line's end dropped, an account's name in upper case and in name order, a category's with its
// colon. The root, blanks alone and a user without the change right take nothing, and a name of
// several lines is refused.
TEST_P(ChartFindTest, PasteInTheTreeRenamesTheSelectedEntry) {
  seed(upperChart());
  ChartWindow& w = open();
  kv::TreeView& tree = w.tvwCOA;
  // A copy first: it offers Paste whatever the node and the right.
  const auto paste = [&](const std::string& key, const std::string& text) {
    kv::test::clickNode(tree, key);
    tree.SetFocus();
    kv::test::chooseMenu(w.mnuEditCopy);
    ui->setClipboard(text);
    kv::test::chooseMenu(w.mnuEditPaste);
  };
  const auto storedName = [&](int account) {
    return value("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = " + std::to_string(account));
  };
  // A name copied from another node, then changed: its line end goes.
  kv::test::clickNode(tree, "A_SALARY");
  tree.SetFocus();
  kv::test::chooseMenu(w.mnuEditCopy);
  ASSERT_EQ(ui->clipboard(), "SALARY");
  paste("A_VISA", ui->clipboard() + " bonus\r\n");
  EXPECT_EQ(tree.SelectedItem()->Text(), "SALARY BONUS");
  EXPECT_EQ(tree.SelectedItem()->Key(), "A_SALARY BONUS");
  EXPECT_EQ(storedName(5), "SALARY BONUS");
  EXPECT_EQ(rows("SELECT Account_No FROM AccountIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Index_No"),
            (Rows{{"2"}, {"4"}, {"6"}, {"5"}, {"3"}}));
  paste("C_ 9", "Banks");
  EXPECT_EQ(tree.SelectedItem()->Text(), "Banks:");
  EXPECT_EQ(value("SELECT Group_Name FROM COA WHERE Entity_No = 7 AND Group_No = 9"), "Banks:");

  const std::string before = outline(tree);
  paste("R_Chart of Accounts", "NEW ROOT");
  paste("A_CHECKING", "   ");  // no question about deleting it
  ui->expectMsgBox(NameCharacters::ControlCharacterMessage);
  paste("A_CHECKING", "TWO\r\nLINES");
  EXPECT_EQ(outline(tree), before);
  EXPECT_EQ(storedName(2), "CHECKING");
  w.Rights.name = false;
  paste("A_SAVINGS", "RESERVE");
  EXPECT_EQ(storedName(3), "SAVINGS");
  EXPECT_EQ(outline(tree), before);

  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartFindTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
