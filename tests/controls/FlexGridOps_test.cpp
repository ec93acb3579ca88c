/*
 * Tests FlexGridOps and FlexColumnSettings on a six-row, four-column grid whose cells start as
 * their row digit followed by their column digit, so cell (2,1) holds "21". TestBackend records
 * the clipboard and checks each expected message box with its answer. SetUp points the Windows
 * folder at a temporary folder, so the column settings are read from and written to HVWIN.INI
 * there, and TearDown resets the folders.
 */
#include "controls/FlexGridOps.h"

#include <gtest/gtest.h>

#include "controls/FlexColumnSettings.h"
#include "desktop/ProgramSettings.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

using namespace FlexGridOps;

struct Flex : ::testing::Test {
  kv::test::TestBackend ui;
  kvtest::TempFolder dir;
  kv::Form form{"frmTest"};
  kv::FlexGrid grid{form, "flexTest"};

  void SetUp() override {
    kv::SetWindowsFolder(dir.path());
    grid.Rows = 6;
    grid.Cols = 4;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c) grid.TextMatrix(r, c) = std::to_string(r) + std::to_string(c);
  }
  void TearDown() override { kv::resetFolders(); }
};

TEST_F(Flex, SortSettingToggles) {
  struct Case {
    int current, type, next;
  };
  // Each case is current setting, sort type and expected next setting: type 5 moves 0 to 3 and
  // toggles 3 and 4, type 8 toggles 1 and 2, type 2 moves 1 to 4, and type 11 moves 7 to 1.
  const Case cases[] = {{0, 5, 3}, {3, 5, 4}, {4, 5, 3}, {1, 8, 2}, {2, 8, 1}, {1, 2, 4}, {7, 11, 1}};
  for (const auto& c : cases) EXPECT_EQ(FlexSortSetting(c.current, static_cast<std::int16_t>(c.type)), c.next) << c.current << "," << c.type;
  EXPECT_EQ(NonZeroFlag(0), 0);
  EXPECT_EQ(NonZeroFlag(-3), 1);
}

TEST_F(Flex, SelectionTotalShowsTheFormattedSum) {
  grid.TextMatrix(1, 1) = "1,234.5";
  grid.TextMatrix(2, 1) = "(10)";
  grid.Select(1, 1, 2, 1);
  // "1,234.5" plus "(10)", read as -10, gives 1224.5, shown with a thousands separator and two
  // decimals.
  ui.expectMsgBox("Total is 1,224.50", kv::mb::OK, kv::mb::OKOnly, "Total");
  ShowFlexSelectionTotal(grid, "Total");
  grid.TextMatrix(1, 1) = "";
  grid.TextMatrix(2, 1) = "";
  // Empty cells sum to zero, which is shown as ".00" with no leading digit.
  ui.expectMsgBox("Sum is .00", kv::mb::OK, kv::mb::OKOnly, "Sum");
  ShowFlexSelectionTotal(grid, "Sum");
}

TEST_F(Flex, CopySelectionOrTheCurrentCell) {
  grid.Select(2, 1);
  // With a single cell selected, only its text is copied and the cursor stays on row 2, column 1.
  CopyFlexSelection(grid);
  EXPECT_EQ(ui.clipboard(), "21");
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  grid.Select(1, 1, 2, 2);
  EXPECT_TRUE(IsFlexRangeSelected(grid));
  CopyFlexSelection(grid);
  // Columns are joined by tabs and rows by CRLF, with no line break after the last row.
  EXPECT_EQ(ui.clipboard(), "11\t12\r\n21\t22");
  // Selection starts at the first non-fixed column: column 1 with the default fixed columns, and
  // column 0 once FixedCols is 0.
  SelectAllFlexCells(grid);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 1);
  grid.FixedCols = 0;
  SelectAllFlexCells(grid);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(grid.RowSel(), 5);
  EXPECT_EQ(grid.ColSel(), 3);
}

TEST_F(Flex, ColumnsShownAndHiddenWalkBothWays) {
  grid.Cols = 6;
  grid.setCharWidthTwips(110);
  grid.ColWidth(3) = 12;  // counts as hidden
  grid.ColWidth(2) = 0;
  std::vector<int> walked;
  // Records each column the walk visits, so the order of the steps can be checked.
  grid.RowColChange = [&] { walked.push_back(grid.Col()); };
  grid.Col = 0;
  walked.clear();
  SetFlexColumnsShown(grid, 5, 2, false);
  // The walk runs from the first given column down to the second, firing RowColChange at each
  // column.
  EXPECT_EQ(walked, (std::vector<int>{5, 4, 3, 2}));
  EXPECT_GT(grid.ColWidth(3), 15);
  EXPECT_GT(grid.ColWidth(2), 15);
  EXPECT_EQ(grid.ColWidth(5), 960);  // visible columns keep their width
  // Hiding sets the width to 0, and a column still counts as hidden through ColHidden even at
  // width 500.
  SetFlexColumnsShown(grid, 1, 2, true);
  EXPECT_EQ(grid.ColWidth(1), 0);
  EXPECT_TRUE(IsFlexColumnHidden(grid, 2));
  grid.ColWidth(1) = 500;
  grid.ColHidden(1) = true;
  EXPECT_TRUE(IsFlexColumnHidden(grid, 1));
}

TEST_F(Flex, AutoSizeAddsATenth) {
  grid.setCharWidthTwips(110);
  for (int r = 0; r < 6; ++r) grid.TextMatrix(r, 2) = "";
  grid.TextMatrix(3, 2) = "12345678";  // needs 1000 twips
  AutoSizeFlexColumn(grid, 2);
  // The 1000 twips the text needs, plus a tenth, gives 1100.
  EXPECT_EQ(grid.ColWidth(2), 1100);
}

TEST_F(Flex, RowLinesAndSubtotalRows) {
  // Only columns 1 to 3 of row 2 get a bottom line, and FillStyle is left at FillSingle
  // afterwards.
  UnderlineFlexRow(grid, 2, 1, 3, true);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(grid.cellBorders(2, c).bottom, 1);
  EXPECT_EQ(grid.cellBorders(2, 0).bottom, 0);
  EXPECT_EQ(grid.FillStyle(), kv::flex::FillSingle);
  UnderlineAllFlexRows(grid);
  EXPECT_EQ(grid.cellBorders(2, 2).bottom, 0);
  // Only subtotal cells in columns whose ColData is "1" and that hold text get a top line.
  grid.IsSubtotal(4) = true;
  grid.ColData(2) = "1";
  grid.TextMatrix(4, 3) = "";
  grid.ColData(3) = "1";
  FormatSubtotalRows(grid, true);
  EXPECT_EQ(grid.cellBorders(4, 2).top, 1);
  EXPECT_EQ(grid.cellBorders(4, 1).top, 0);
  EXPECT_EQ(grid.cellBorders(4, 3).top, 0);  // empty cell
  // Row 9 lies past the six rows, so error 381 is reported and the Abort answer is given.
  ui.expectMsgBox("Error: 381 Subscript out of range\r\nwhile Underlining row 9 columns 1 thru 2", kv::mb::Abort,
                  kv::mb::AbortRetryIgnore);
  UnderlineFlexRow(grid, 9, 1, 2, true);
  EXPECT_EQ(grid.FillStyle(), kv::flex::FillRepeat);  // Abort leaves at once
}

TEST_F(Flex, MovingTextsBetweenGrids) {
  kv::FlexGrid target{form, "flexTarget"};
  target.Rows = 2;
  target.Cols = 1;
  // The target grows to the source's 6 rows and 4 columns, and source column 2 lands in target
  // column 3.
  CopyFlexColumn(grid, target, 2, 3, 1, 1);
  EXPECT_EQ(target.Rows(), 6);
  EXPECT_EQ(target.Cols(), 4);
  EXPECT_EQ(target.TextMatrix(5, 3)(), "52");
  // Transposing swaps the sizes to 4 by 6, and target (3,5) takes source (5,3), "53".
  TransposeFlexGrid(grid, target);
  EXPECT_EQ(target.Rows(), 4);
  EXPECT_EQ(target.Cols(), 6);
  EXPECT_EQ(target.TextMatrix(3, 5)(), "53");
  SwapFlexCells(grid, 1, 1, 2, 3);
  EXPECT_EQ(grid.TextMatrix(1, 1)(), "23");
  EXPECT_EQ(grid.TextMatrix(2, 3)(), "11");
  SwapFlexCells(grid, 6, 1, 2, 3);  // row equal to the row count
  EXPECT_EQ(grid.TextMatrix(2, 3)(), "11");
}

TEST_F(Flex, NextVisibleRow) {
  for (int r = 3; r < 6; ++r) grid.RowHidden(r) = true;
  // The search looks forward first and then back: with rows 3 to 5 hidden it returns 2, with 1 and
  // 2 also hidden it returns 0, and once row 4 shows it returns 4.
  EXPECT_EQ(NextVisibleFlexRow(grid, 3), 2);
  grid.RowHidden(1) = true;
  grid.RowHidden(2) = true;
  EXPECT_EQ(NextVisibleFlexRow(grid, 3), 0);
  grid.RowHidden(4) = false;
  EXPECT_EQ(NextVisibleFlexRow(grid, 3), 4);
}

TEST_F(Flex, GoToCellScrollsItIntoView) {
  grid.Rows = 100;
  grid.Height = 240 * 11;  // ten data rows on view
  // Row 50 becomes the top row, and row 55 already lies within the ten rows in view, so TopRow
  // stays at 50.
  GoToFlexCell(grid, 2, 50);
  EXPECT_EQ(grid.Row(), 50);
  EXPECT_EQ(grid.TopRow(), 50);
  GoToFlexCell(grid, 2, 55);
  EXPECT_EQ(grid.TopRow(), 50);
}

TEST_F(Flex, ColumnSettingsApplyWidthsOnlyWhenOneIsOverAHundred) {
  bool sortSet = true;
  // Keys are named after column plus one, so column 1 uses "2ColWidth"; when nothing is stored,
  // sortSet is cleared and the width is unchanged.
  FlexColumnSettings::LoadFlexColSettings("List", grid, 1, 2, sortSet);  // nothing stored
  EXPECT_FALSE(sortSet);
  EXPECT_EQ(grid.ColWidth(1), 960);

  // 1200 is over a hundred, so the widths are applied and column 2, which has no key, gets 0; sort
  // 9 is not taken, so ColSort stays 0.
  ProgramSettings::WriteHVWinIni("List", "2ColWidth", " 1200");
  ProgramSettings::WriteHVWinIni("List", "2ColSort", " 9");
  FlexColumnSettings::LoadFlexColSettings("List", grid, 1, 2, sortSet);
  EXPECT_EQ(grid.ColWidth(1), 1200);
  EXPECT_EQ(grid.ColWidth(2), 0);  // its key is missing: hidden
  EXPECT_EQ(grid.ColSort(1), 0);
  EXPECT_FALSE(sortSet);

  // Sort 4 is taken and sortSet is set.
  ProgramSettings::WriteHVWinIni("List", "2ColSort", " 4");
  ProgramSettings::WriteHVWinIni("List", "3ColWidth", " 90");
  ProgramSettings::WriteHVWinIni("List", "2ColWidth", " 100");
  grid.ColWidth(1) = 777;
  FlexColumnSettings::LoadFlexColSettings("List", grid, 1, 2, sortSet);
  EXPECT_TRUE(sortSet);
  EXPECT_EQ(grid.ColSort(1), 4);
  EXPECT_EQ(grid.ColWidth(1), 777);  // every width 100 or less: none applied

  grid.ColWidth(1) = 1500;
  grid.ColWidth(2) = 30;
  grid.ColSort(2) = 3;
  // Values are saved with a leading space, as in "2ColWidth= 1500", and a reload restores them.
  FlexColumnSettings::SaveFlexColSettings("List", grid, 1, 2);
  const std::string ini = dir.read("HVWIN.INI");
  EXPECT_NE(ini.find("2ColWidth= 1500"), std::string::npos) << ini;
  EXPECT_NE(ini.find("3ColSort= 3"), std::string::npos) << ini;
  grid.ColWidth(1) = 5;
  grid.ColWidth(2) = 5;
  FlexColumnSettings::LoadFlexColSettings("List", grid, 1, 2, sortSet);
  EXPECT_EQ(grid.ColWidth(1), 1500);
  EXPECT_EQ(grid.ColWidth(2), 30);

  // A width beyond 32 bits counts as absent, as a value that is no number does.
  ProgramSettings::WriteHVWinIni("List", "2ColWidth", "99999999999");
  ProgramSettings::WriteHVWinIni("List", "3ColWidth", "wide");
  // The sort value that does not fit leaves ColSort(2) at 3, and the range 1 to 3 reads
  // "4ColWidth" for column 3.
  ProgramSettings::WriteHVWinIni("List", "3ColSort", "99999999999");
  ProgramSettings::WriteHVWinIni("List", "4ColWidth", " 1200");
  FlexColumnSettings::LoadFlexColSettings("List", grid, 1, 3, sortSet);
  EXPECT_EQ(grid.ColWidth(1), 0);
  EXPECT_EQ(grid.ColWidth(2), 0);
  EXPECT_EQ(grid.ColWidth(3), 1200);
  EXPECT_EQ(grid.ColSort(2), 3);
}

}  // namespace
