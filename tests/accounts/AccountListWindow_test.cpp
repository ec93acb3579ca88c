// The account pick-list window on its own: its settings per list title, its answers and keys,
// and the commands of its pop-up menu (Show Only, Include Sold, sorting, hiding columns), over a
// small list filled as the account list fills it.
#include "accounts/AccountListWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "controls/FlexGridExport.h"
#include "desktop/ProgramSettings.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using W = AccountListWindow;

struct Row {
  const char* name;
  int number;
  const char* className;
  int format;
  const char* activeFrom = "";
  const char* activeTo = "";
};

// A small chart: 12 OLD LOAN is inactive in 2004, 6 SOLD BONDS is of a sold format (45).
const std::vector<Row> kRows = {
    {"CASH", 2, "Asset", 1},           {"VISA", 5, "Liability", 3},  {"OLD LOAN", 12, "Liability", 3, "2006"},
    {"SOLD BONDS", 6, "Asset", 45},    {"STOCKS", 7, "Asset", 7},    {"CAPITAL", 9, "Equity", 0},
    {"SALES", 20, "Income", 0},        {"RENT", 30, "Expense", 0},
};

class AccountListWindowTest : public testing::Test {
 protected:
  AccountListWindowTest() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    LedgerConnection::SetCurrentYear(2004);
  }
  ~AccountListWindowTest() override {
    AccountListCache::reset();
    AccountLookup::reset();
    kv::resetFolders();
  }
  // Loads a window titled so and fills it with the rows, marking them as the list does.
  void open(const std::string& title = "Select Account") {
    AccountLookup::SetAccountListTitle(title);
    window = std::make_unique<W>();
    window->Load();
    kv::FlexGrid& g = window->flexActList;
    g.Rows = static_cast<int>(kRows.size()) + 1;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      const Row& row = kRows[i];
      g.TextMatrix(r, W::NameCol) = row.name;
      g.TextMatrix(r, W::NumberCol) = std::to_string(row.number);
      g.TextMatrix(r, W::ClassCol) = row.className;
      g.TextMatrix(r, W::FormatNoCol) = std::to_string(row.format);
      g.TextMatrix(r, W::ActiveFromCol) = row.activeFrom;
      g.TextMatrix(r, W::ActiveToCol) = row.activeTo;
      window->SetRowMark(r, W::LeftOut,
                         !AccountListCache::IncludeRowByFormat(static_cast<std::int16_t>(row.format),
                                                               window->IncludeSold()) ||
                             !window->IsRowInActiveView(row.activeFrom, row.activeTo));
    }
    window->Show();
    g.SetFocus();
  }
  // The numbers of the rows shown, top down.
  std::vector<int> shown() {
    std::vector<int> numbers;
    kv::FlexGrid& g = window->flexActList;
    for (int r = 1; r < g.Rows(); ++r)
      if (!g.RowHidden(r)) numbers.push_back(std::stoi(g.TextMatrix(r, W::NumberCol)()));
    return numbers;
  }
  std::vector<int> order() {
    std::vector<int> numbers;
    for (int r = 1; r < window->flexActList.Rows(); ++r)
      numbers.push_back(std::stoi(window->flexActList.TextMatrix(r, W::NumberCol)()));
    return numbers;
  }
  void setting(const std::string& section, const std::string& key, const std::string& value) {
    ProgramSettings::WriteHVWinIni(section, key, value);
  }
  std::string saved(const std::string& section, const std::string& key) {
    return ProgramSettings::GetHVWinIni(section, key);
  }

  kvtest::TempFolder dir;
  kv::test::TestBackend ui;
  std::unique_ptr<W> window;
};

TEST_F(AccountListWindowTest, ANewTitleOpensWithItsDefaults) {
  struct Case {
    const char* title;
    bool holdingsHidden, includeSold;
  };
  for (const Case c : {Case{"Select Account", true, true}, Case{"Select Investment", false, false}}) {
    open(c.title);
    kv::FlexGrid& g = window->flexActList;
    EXPECT_EQ(g.ColWidth(W::NameCol), 2700) << c.title;
    EXPECT_FALSE(window->ColumnCountsHidden(W::NameCol));
    for (int col : {W::FormatNoCol, W::CodeCol, W::ActiveFromCol, W::ActiveToCol})
      EXPECT_TRUE(g.ColHidden(col)) << c.title << " " << col;
    for (int col : {W::DateAcqCol, W::QtyCol, W::TaxBasisCol, W::AvgCostCol, W::CostBasisCol, W::DateSoldCol})
      EXPECT_EQ(g.ColHidden(col), c.holdingsHidden) << c.title << " " << col;
    EXPECT_EQ(window->IncludeSold(), c.includeSold);
    EXPECT_TRUE(window->ViewChecked(1));
    EXPECT_FALSE(window->mnuViewActive(1).Enabled()) << "the checked view is the disabled one";
    EXPECT_EQ(window->mnuShowOnlyClass(1).Caption(), "&Assets\tCtrl+1");
    EXPECT_TRUE(window->cmdListBox(W::SymbolButton).Enabled());
    window->Unload();
  }
  EXPECT_EQ(saved("Select Account", "ColWidth1"), "2700");
  EXPECT_EQ(saved("Select Account", "ColHidden7"), "1");
  EXPECT_EQ(saved("Select Account", "ColSort1"), "0");
  EXPECT_EQ(saved("Select Investment", "IncludeSold"), "0");
  EXPECT_EQ(saved("Select Investment", "ViewActive"), "1");
}

TEST_F(AccountListWindowTest, SavedSettingsApplyByTheirRules) {
  // Widths of 100 twips or less everywhere keep the defaults.
  for (int n = 1; n <= 16; ++n) setting("Narrow", "ColWidth" + std::to_string(n), "100");
  open("Narrow");
  EXPECT_EQ(window->flexActList.ColWidth(W::NameCol), 2700);
  window->Unload();

  // One real width brings all sixteen; a missing one is 0 and counts as hidden. Sort orders 0,
  // 8 and -1 are ignored; 3 sorts when the window first becomes active.
  setting("Wide", "ColWidth1", "3000");
  setting("Wide", "ColSort1", "8");
  setting("Wide", "ColSort2", "-1");
  setting("Wide", "ColSort3", "0");
  setting("Wide", "ColSort4", "3");
  setting("Wide", "ViewActive", "0");
  ui.expectMsgBox("Invalid ini settings for View Active 0");
  open("Wide");
  kv::FlexGrid& g = window->flexActList;
  EXPECT_EQ(g.ColWidth(W::NameCol), 3000);
  EXPECT_EQ(g.ColWidth(W::NumberCol), 0);
  EXPECT_TRUE(window->ColumnCountsHidden(W::NumberCol));
  EXPECT_EQ(g.ColSort(0), 0);
  EXPECT_EQ(g.ColSort(1), 0);
  EXPECT_EQ(g.ColSort(3), 3);
  EXPECT_TRUE(window->ViewChecked(1));
  EXPECT_TRUE(window->mnuViewActive(1).Enabled()) << "left as designed after an invalid setting";
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(AccountListWindowTest, SortNumberTwiceThenNameKeepsTheSelectedAccount) {
  open();
  kv::FlexGrid& g = window->flexActList;
  g.Row = 2;  // VISA
  window->ToggleColumnSort(W::NumberCol);
  EXPECT_EQ(g.ColSort(W::NumberCol), kv::flex::SortNumericAscending);
  EXPECT_EQ(order(), (std::vector<int>{2, 5, 6, 7, 9, 12, 20, 30}));
  EXPECT_EQ(g.TextMatrix(g.Row(), W::NameCol)(), "VISA");
  window->ToggleColumnSort(W::NumberCol);
  EXPECT_EQ(g.ColSort(W::NumberCol), kv::flex::SortNumericDescending);
  EXPECT_EQ(order(), (std::vector<int>{30, 20, 12, 9, 7, 6, 5, 2}));
  window->ToggleColumnSort(W::NameCol);
  EXPECT_EQ(g.ColSort(W::NumberCol), 0);
  EXPECT_EQ(g.ColSort(W::NameCol), kv::flex::SortGenericAscending);
  EXPECT_EQ(order(), (std::vector<int>{9, 2, 12, 30, 20, 6, 7, 5}));
  EXPECT_EQ(g.TextMatrix(g.Row(), W::NameCol)(), "VISA") << "the selected account stays selected";
  window->SyncColumnMenuChecks();
  EXPECT_TRUE(window->mnuSortCol(W::NameCol).Checked());
  EXPECT_FALSE(window->mnuSortCol(W::NumberCol).Checked());
}

// A load ended by Abort has not read every setting: closing the window writes none of them.
TEST_F(AccountListWindowTest, ALoadEndedByAbortLeavesTheSettingsAsTheyWere) {
  setting("Select Account", "IncludeSold", "0");
  setting("Select Account", "ViewActive", "3");
  const std::string file = dir.file("HVWIN.INI");
  const std::string before = kv::ReadWholeFile(file);
  AccountLookup::SetAccountListTitle("Select Account");
  window = std::make_unique<W>();
  window->mnuShowOnlyClass.Unload(5);  // the step captioning the menus meets an error
  ui.expectMsgBox("Error: 340 Control array element '5' doesn't exist\r\nLoadingSelect Account", kv::mb::Abort);
  window->Load();
  window->Unload();
  EXPECT_EQ(kv::ReadWholeFile(file), before);
}

TEST_F(AccountListWindowTest, ShowOnlyAndIncludeSold) {
  open();
  EXPECT_EQ(shown(), (std::vector<int>{2, 5, 6, 7, 9, 20, 30})) << "OLD LOAN is inactive in 2004";
  // A class shows the rows that pass Include Sold, those the active view left out too; a class
  // group also asks the active view.
  window->ShowOnlyClass(2);
  EXPECT_EQ(shown(), (std::vector<int>{5, 12}));
  window->ShowOnlyClassGroup(1);
  EXPECT_EQ(shown(), (std::vector<int>{2, 5, 6, 7}));
  // Include Sold off re-runs the group without the sold bonds, on again brings them back.
  window->ToggleIncludeSold();
  EXPECT_EQ(shown(), (std::vector<int>{2, 5, 7}));
  window->ShowOnlyFormatGroup(2);  // bonds
  EXPECT_TRUE(shown().empty());
  window->ToggleIncludeSold();
  EXPECT_EQ(shown(), (std::vector<int>{6}));
  // All Classes: with Include Sold every row; without it the rows left out stay out.
  window->ShowAllClasses();
  EXPECT_EQ(shown(), (std::vector<int>{2, 5, 12, 6, 7, 9, 20, 30}));
  window->ToggleIncludeSold();
  EXPECT_EQ(shown(), (std::vector<int>{2, 5, 12, 7, 9, 20, 30})) << "no Show Only: every row by Include Sold";
}

TEST_F(AccountListWindowTest, AnExportWritesTheRowsShown) {
  open();
  window->ShowOnlyFormatGroup(1);  // stocks
  const std::string text = FlexGridExport::GridExportText(window->flexActList, "");
  EXPECT_NE(text.find("STOCKS"), std::string::npos);
  EXPECT_EQ(text.find("CASH"), std::string::npos);
  EXPECT_EQ(text.substr(0, text.find('\t')), "Account Name");
}

TEST_F(AccountListWindowTest, TheKeysActAsTheirCommands) {
  open();
  kv::test::pressKey(*window, '1', kv::shiftmask::Ctrl);
  EXPECT_EQ(shown(), (std::vector<int>{2, 6, 7}));
  kv::test::pressKey(*window, 101, kv::shiftmask::Ctrl);  // keypad 5
  EXPECT_EQ(shown(), (std::vector<int>{30}));
  kv::test::pressKey(*window, '1', kv::shiftmask::Ctrl | kv::shiftmask::Shift);
  EXPECT_EQ(shown(), (std::vector<int>{30})) << "Ctrl must be the only modifier";
  kv::test::pressKey(*window, '0', kv::shiftmask::Ctrl);
  EXPECT_EQ(shown().size(), 8u);

  // A disabled Qualifier... stays disabled from Ctrl+Q and from its letter.
  window->DisableQualifierCommand();
  kv::test::pressKey(*window, 'Q', kv::shiftmask::Ctrl);
  window->cmdListBox(W::MenuButton).SetFocus();
  kv::test::typeChar(*window, 'q');
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Answer(), "");

  kv::test::typeChar(*window, 'y');
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->Answer(), "-2") << "Symbol... asks for a symbol";
  window->Show();
  window->flexActList.SetFocus();
  kv::test::pressKey(*window, kv::key::F5);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->Answer(), "-3");
}

TEST_F(AccountListWindowTest, AnswersOfTheButtonsAndTheMouse) {
  open();
  kv::test::click(window->cmdListBox(W::QualifierButton));
  EXPECT_EQ(window->Answer(), "-1");
  window->Show();
  window->flexActList.userMouseOver(0, 1);
  kv::test::doubleClick(window->flexActList);
  EXPECT_TRUE(window->Visible()) << "a double-click on the title row picks nothing";
  window->flexActList.userMouseOver(3, 1);
  kv::test::doubleClick(window->flexActList);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->Answer(), "1");
  window->Show();
  window->ChooseActiveView(3);
  EXPECT_EQ(window->Answer(), "-3");
  window->Unload();
  EXPECT_EQ(saved("Select Account", "ViewActive"), "3");
}

TEST_F(AccountListWindowTest, HidingColumns) {
  open();
  kv::FlexGrid& g = window->flexActList;
  window->HideColumn(W::NameCol);
  EXPECT_TRUE(g.ColHidden(W::NameCol));
  window->ShowAllColumns();
  EXPECT_TRUE(g.ColHidden(W::NameCol)) << "Show All leaves the name column";
  EXPECT_FALSE(g.ColHidden(W::CodeCol));
  window->ResetColumns();
  EXPECT_FALSE(g.ColHidden(W::NameCol));
  EXPECT_TRUE(g.ColHidden(W::CodeCol));
  // A column dragged narrow counts as hidden; Hide gives it its width back.
  g.userResizeColumn(W::ClassCol, 50);
  window->SyncColumnMenuChecks();
  EXPECT_TRUE(window->mnuHideCol(W::ClassCol).Checked());
  window->HideColumn(W::ClassCol);
  EXPECT_EQ(g.ColWidth(W::ClassCol), 800);
  EXPECT_FALSE(g.ColHidden(W::ClassCol));
}

}  // namespace
