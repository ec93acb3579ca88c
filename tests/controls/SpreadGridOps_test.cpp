/*
 * Tests SpreadGridOps on a SpreadGrid of 10 rows by 5 columns and on a combo box, using
 * TestBackend to check message boxes, the clipboard and sent keys. SetUp installs a program-end
 * handler that throws ProgramEnded, so any call that would end the program fails its test;
 * TearDown removes the handler. keys() writes the three sort keys as "column/order", for example
 * "1/2 2/1 3/1".
 */
#include "controls/SpreadGridOps.h"

#include <gtest/gtest.h>

#include "base/FileErrorTexts.h"
#include "platform/forms/Form.h"
#include "platform/runtime/ProgramEnd.h"
#include "testui/TestBackend.h"

namespace {

using namespace SpreadGridOps;
using namespace kv::spread;


struct FpGrd : ::testing::Test {
  kv::test::TestBackend ui;
  kv::Form form{"frmTest"};
  kv::SpreadGrid grd{form, "grdTest"};
  kv::ComboBox cbo{form, "cboTest"};

  void SetUp() override {
    grd.MaxRows = 10;
    grd.MaxCols = 5;
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded{}; });
  }
  void TearDown() override { kv::SetProgramEndHandler(nullptr); }
  std::string keys() const {
    std::string out;
    for (int i = 1; i <= 3; ++i)
      out += std::to_string(grd.SortKey(i)) + "/" + std::to_string(grd.SortKeyOrder(i)) + (i < 3 ? " " : "");
    return out;
  }
};

TEST_F(FpGrd, SortByColumnTogglesTheFirstKeyOrPushesTheOthersDown) {
  struct Case {
    const char* name;
    int col, order;
    const char* keysAfter;
  };
  // Starting from keys A=1 descending, B=2 ascending, C=3 ascending.
  const Case cases[] = {
      {"new column ascending, old keys move down", 4, 0, "4/1 1/2 2/1"},
      {"new column with a given order", 4, 2, "4/2 1/2 2/1"},
      {"first key toggles descending to ascending", 1, 0, "1/1 2/1 3/1"},
      {"first key with a given order keeps it", 1, 2, "1/2 2/1 3/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridSortByKeys(grd, 1, SortDescending, 2, SortAscending, 3, SortAscending);
    GridSortByColumn(grd, c.col, c.order);
    EXPECT_EQ(keys(), c.keysAfter);
  }
  // With only two keys set, repeated clicks on the first column flip its order between 2 and 1.
  GridSortByKeys(grd, 1, SortAscending, 2, SortAscending, 0, 0);
  GridSortByColumn(grd, 1, 0);
  EXPECT_EQ(keys(), "1/2 2/1 0/0");
  GridSortByColumn(grd, 1, 0);
  EXPECT_EQ(keys(), "1/1 2/1 0/0");
}

TEST_F(FpGrd, SortByColumnSortsTheRows) {
  // Rows 1 to 3 of column 2 get 'c', 'b' and 'a', so the first sort gives "abc" and the second
  // click reverses it.
  for (int r = 1; r <= 3; ++r) grd.SetText(2, r, std::string(1, static_cast<char>('d' - r)));
  GridSortByKeys(grd, 0, 0, 0, 0, 0, 0);
  GridSortByColumn(grd, 2, 0);
  EXPECT_EQ(grd.GetText(2, 1) + grd.GetText(2, 2) + grd.GetText(2, 3), "abc");
  GridSortByColumn(grd, 2, 0);
  EXPECT_EQ(grd.GetText(2, 1) + grd.GetText(2, 2) + grd.GetText(2, 3), "cba");
}

TEST_F(FpGrd, LocksAndShadesByColumnAndCell) {
  GridLockColumn(grd, 2);
  GridLockCell(grd, 4, 3);
  GridShadeColumn(grd, 3);
  GridShadeCell(grd, 5, 7);
  // The static column counts as locked on every row, like a locked column.
  GridSetStaticColumn(grd, 1);
  for (int r = 1; r <= 10; ++r) {
    EXPECT_TRUE(GridIsCellLocked(grd, 2, r));
    EXPECT_TRUE(GridIsCellLocked(grd, 1, r));
    EXPECT_EQ(grd.cellBackColor(3, r), kShadeColor);
  }
  EXPECT_TRUE(GridIsCellLocked(grd, 4, 3));
  EXPECT_FALSE(GridIsCellLocked(grd, 4, 4));
  EXPECT_EQ(grd.cellBackColor(5, 7), kShadeColor);
  EXPECT_EQ(grd.cellBackColor(5, 6), -1);
  // Column 0, a negative column and row 0 change nothing.
  GridLockColumn(grd, 0);
  // Row 0 is ignored, so no cell in column 5 becomes locked.
  GridLockCell(grd, 5, 0);
  EXPECT_FALSE(GridIsCellLocked(grd, 5, 1));
  GridLockAll(grd);
  GridShadeAll(grd);
  EXPECT_TRUE(GridIsCellLocked(grd, 5, 9));
  EXPECT_EQ(grd.cellBackColor(4, 9), kShadeColor);
}

TEST_F(FpGrd, FloatColumnLimitsAndNothingForColumnZero) {
  // Column 0 is ignored and the cell stays TypeEdit.
  GridSetFloatColumn(grd, 0, true, 3);
  grd.Row = 1;
  grd.Col = 1;
  EXPECT_EQ(grd.CellType(), TypeEdit);
  GridSetFloatColumn(grd, 2, true, 3);
  grd.Col = 2;
  EXPECT_EQ(grd.CellType(), TypeFloat);
  // The expected bounds and flags are compared as exact strings and values.
  EXPECT_EQ(grd.TypeFloatMin(), "-2000000009.99");
  EXPECT_EQ(grd.TypeFloatMax(), "2000000009.99");
  EXPECT_EQ(grd.TypeFloatDecimalPlaces(), 3);
  EXPECT_TRUE(grd.AllowUserFormulas());
  EXPECT_FALSE(grd.BlockMode());
  GridSetDateColumn(grd, 3);
  grd.Col = 3;
  EXPECT_EQ(grd.TypeDateMin(), "01011930");
  EXPECT_EQ(grd.TypeDateMax(), "12312029");
}

TEST_F(FpGrd, CellNumberFollowsTheFormulaRules) {
  GridSetFloatColumn(grd, 1, true, 2);
  struct Case {
    const char* text;
    double number;
  };
  // Empty text, a malformed formula, division by zero and plain words all give 0; separators are
  // dropped and formulas are evaluated.
  const Case cases[] = {{"", 0}, {"-1,234.56", -1234.56}, {"=4*3", 12}, {"=4*", 0}, {"=A9/0", 0}, {"abc", 0}};
  int row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    grd.SetText(1, row, c.text);
    EXPECT_EQ(GridCellNumber(grd, 1, row), c.number);
    ++row;
  }
}

TEST_F(FpGrd, CellBoldForCellsRowsAndNothingBelowMinusOne) {
  // Column -1 applies the setting to the whole row, while -2 changes nothing.
  GridSetCellBold(grd, -1, 5, true);
  for (int c = 1; c <= 5; ++c) EXPECT_TRUE(grd.cellBold(c, 5));
  GridSetCellBold(grd, 2, 5, false);
  EXPECT_FALSE(grd.cellBold(2, 5));
  GridSetCellBold(grd, -2, 6, true);
  EXPECT_FALSE(grd.cellBold(1, 6));
}

TEST_F(FpGrd, ComboTextSelectsTheTrimmedItemOrTheFirst) {
  grd.Row = 1;
  grd.Col = 1;
  grd.CellType = TypeComboBox;
  // The list is tab-separated; trimmed text that matches exactly selects its index, while
  // "charge", differing in case, falls back to item 0.
  grd.TypeComboBoxList = "Deposit\tCharge";
  grd.TypeComboBoxEditable = true;
  grd.SetText(1, 1, "  Charge ");
  GridSelectComboText(grd, 1, 1);
  EXPECT_EQ(grd.TypeComboBoxCurSel(), 1);
  grd.SetText(1, 1, "charge");
  GridSelectComboText(grd, 1, 1);
  EXPECT_EQ(grd.TypeComboBoxCurSel(), 0);
}

TEST_F(FpGrd, CopyAsksFirstAndCopiesTheSheetOrTheBlock) {
  grd.MaxRows = 2;
  grd.MaxCols = 2;
  grd.SetText(1, 0, "Head");
  grd.SetText(1, 1, "a");
  grd.SetText(2, 2, "d");
  ui.setClipboard("kept");
  // Cancel leaves the clipboard as it was.
  ui.expectMsgBox("Copy to Clipboard?", kv::mb::Cancel, 33, "Korvane");
  CopyGridToClipboard(grd);
  EXPECT_EQ(ui.clipboard(), "kept");

  ui.expectMsgBox("Copy to Clipboard?", kv::mb::OK);
  CopyGridToClipboard(grd);
  // With no block selected, every data row and column is copied, header row 0 is left out, empty
  // cells give empty fields, and each row ends in CRLF.
  EXPECT_EQ(ui.clipboard(), "a\t\r\n\td\r\n");
  EXPECT_FALSE(grd.IsBlockSelected());

  // With a block selected, the prompt changes, only the block is copied, the block stays selected
  // and the mouse pointer is reset to 0.
  grd.userSelectBlock(2, 2, 2, 2);
  ui.expectMsgBox("Copy selected text to Clipboard?", kv::mb::OK);
  CopyGridToClipboard(grd);
  EXPECT_EQ(ui.clipboard(), "d\r\n");
  EXPECT_TRUE(grd.IsBlockSelected());
  EXPECT_EQ(ui.mousePointer(), 0);
}

TEST_F(FpGrd, BlockSelectedInRowModesNeedsTwoRows) {
  // In extended-select mode one selected row is not a block, but two are.
  grd.OperationMode = OpExtendedSelect;
  grd.userSelectRows({3});
  EXPECT_FALSE(IsGridBlockSelected(grd));
  grd.userSelectRows({3, 4});
  EXPECT_TRUE(IsGridBlockSelected(grd));
}

TEST_F(FpGrd, TabBecomesTheGridsKeysOncePerPress) {
  struct Case {
    const char* name;
    long keyData;
    int shift;
    bool handled;
    const char* sent;
  };
  // Tab and shift-tab send "{Enter}" and "{LEFT}"; the repeat and release cases are handled but
  // send nothing, and ctrl-tab is left unhandled.
  const Case cases[] = {
      {"tab", 0x000F0001, 0, true, "{Enter}"},
      {"shift tab", 0x000F0001, 1, true, "{LEFT}"},
      {"repeat", 0x400F0001, 0, true, ""},
      {"release", static_cast<long>(static_cast<int>(0xC00F0001u)), 0, true, ""},
      {"ctrl tab", 0x000F0001, 2, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = ui.sentKeys().size();
    bool handled = false;
    TabKeyToGridKeys(c.keyData, c.shift, handled);
    EXPECT_EQ(handled, c.handled);
    // Only a key sent during this call counts, which is found by comparing the count from before.
    std::string sent = ui.sentKeys().size() > before ? ui.sentKeys().back() : "";
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(FpGrd, SetCellTextAfterAFailedAddressWritesNothing) {
  grd.SetText(1, 1, "before");
  grd.Row = 1;
  grd.Col = 1;
  // The error box is the advice text for error 380 followed by the row, the column and the text.
  const std::string box = FileErrorTexts::FileErrorAdvice(380);
  ui.expectMsgBox(box + "in row 3 column 9 for 'x'", kv::mb::Ignore);
  // Ignore skips the write, so the current cell (1,1) keeps "before".
  SetSpreadCellText(grd, 9, 3, "x");
  EXPECT_EQ(grd.GetText(1, 1), "before");
  SetSpreadCellText(grd, 2, 3, "y");
  EXPECT_EQ(grd.GetText(2, 3), "y");
  // Abort abandons the write and leaves the program running.
  ui.expectMsgBox(box + "in row-4 column 1 for 'z'", kv::mb::Abort);
  SetSpreadCellText(grd, 1, -4, "z");
  EXPECT_EQ(grd.GetText(1, 1), "before");
}

TEST_F(FpGrd, ComboWidthGrowsOnlyAndFollowsTheColumn) {
  cbo.Width = 5000;
  cbo.Text = "abc";
  // The width only grows, so 5000 stays and 100 widens past 510.
  FitComboWidthToText(cbo);
  EXPECT_EQ(cbo.Width(), 5000);
  cbo.Width = 100;
  FitComboWidthToText(cbo);
  EXPECT_GT(cbo.Width(), 510);
  grd.ColWidth(3) = 12;
  // The width follows the column converted to twips, and a hidden column leaves it unchanged.
  FitComboToGridColumn(cbo, grd, 3);
  EXPECT_EQ(cbo.Width(), grd.ColWidthToTwips(12));
  grd.ColHidden(4) = true;
  FitComboToGridColumn(cbo, grd, 4);
  EXPECT_EQ(cbo.Width(), grd.ColWidthToTwips(12));
}

}  // namespace
