// Find in the tree and in the grid, Go to Chart, the Properties items, Copy and printing.
#include "accounts/ChartFind.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "dialogs/FindDialog.h"
#include "testui/Drivers.h"
#include "testui/TestPrinter.h"

namespace {

using kvtest::ChartFixture;
namespace mb = kv::mb;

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

TEST_P(ChartFindTest, CopyTakesTheActiveCellAndPrintingGoesToThePrinter) {
  seed(standardChart());
  ChartWindow& w = open();
  w.grdAcct.SetFocus();
  w.grdAcct.SetActiveCell(1, 2);
  kv::test::chooseMenu(w.mnuEditCopy);
  EXPECT_EQ(ui->clipboard(), "Savings");
  w.tvwCOA.SetFocus();
  ui->setClipboard("kept");
  kv::test::chooseMenu(w.mnuEditCopy);  // the tree's labels are not copied
  EXPECT_EQ(ui->clipboard(), "kept");
  kv::test::chooseMenu(w.mnuPrintScreen);
  EXPECT_EQ(ui->printedForms(), std::vector<std::string>{"frmCOA"});
  // Print Properties prints the grid's rows, with the box that cancels it.
  kv::test::TestPrinter printer;
  kv::test::chooseMenu(w.mnuPrintProp);
  ASSERT_EQ(printer.printed().size(), 1u);
  EXPECT_EQ(printer.printed()[0].cancelText, "Account Properties");
  EXPECT_NE(printer.printed()[0].text().find("Petty Cash"), std::string::npos);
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
  w.tvwCOA.SetFocus();
  ui->setClipboard("OTHER");
  const std::string selected = w.tvwCOA.SelectedItem()->Text();
  ChartFind::PasteCommand(w);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), selected);
  EXPECT_EQ(g.GetText(1, 2), "RESERVE");
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartFindTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
