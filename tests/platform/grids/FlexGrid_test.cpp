#include "platform/grids/FlexGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "platform/forms/Form.h"
#include "platform/runtime/Files.h"
#include "support/MemoryCap.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"

namespace {

using namespace kv;

struct FlexFixture : ::testing::Test {
  test::TestBackend ui;
  Form form{"frmTest"};
  FlexGrid flex{form, "flexTest"};

  // Heading row, one fixed column; rows of (group, amount).
  void fillGroups() {
    flex.Cols = 3;
    flex.Rows = 1;
    flex.FixedRows = 1;
    flex.FixedCols = 1;
    flex.AddItem("\tName\tAmount", 0);
    flex.RemoveItem(1);
    for (const char* row : {"\tA\t10", "\tA\t5.5", "\tB\t(2)", "\tC\t1,000"}) flex.AddItem(row);
  }
};

TEST_F(FlexFixture, CellRangesSetChecksColoursAndTexts) {
  flex.Rows = 4;
  flex.Cols = 4;
  flex.Cell(flex::cp::Checked, 1, 1, 3, 2) = flex::Unchecked;
  flex.Cell(flex::cp::FontBold, 2, 0, 2, 3) = true;
  flex.Cell(flex::cp::Text, 1, 3, 3, 3) = "x";
  EXPECT_EQ(static_cast<long>(flex.Cell(flex::cp::Checked, 3, 2)), flex::Unchecked);
  EXPECT_EQ(static_cast<long>(flex.Cell(flex::cp::Checked, 1, 3)), flex::NoCheckbox);
  EXPECT_TRUE(flex.cellBold(2, 3));
  EXPECT_FALSE(flex.cellBold(1, 3));
  EXPECT_EQ(flex.TextMatrix(3, 3)(), "x");
  EXPECT_THROW(flex.TextMatrix(4, 0)(), RuntimeError);
  flex.Editable = flex::EDKbdMouse;
  EXPECT_TRUE(flex.userToggleCheck(1, 1));
  EXPECT_EQ(flex.cellCheck(1, 1), flex::Checked);
}

// Cells given colours, fonts, an alignment or borders each keep their own; setting a cell back to
// the default look leaves the others as they are.
TEST_F(FlexFixture, EachCellKeepsItsOwnLook) {
  flex.Rows = 4;
  flex.Cols = 4;
  flex.ColAlignment(2) = flex::AlignCenterCenter;
  flex.Cell(flex::cp::BackColor, 1, 0, 1, 3) = 0xFF;
  flex.Cell(flex::cp::FontItalic, 2, 1) = true;
  flex.Cell(flex::cp::ForeColor, 2, 1) = 0xFF00L;
  flex.Cell(flex::cp::Alignment, 3, 1) = flex::AlignRightCenter;
  flex.FillStyle = flex::FillRepeat;
  flex.Select(2, 2, 3, 3);
  flex.CellBorder(0x123456, 1, 1, 1, 1, 0, 0);
  for (int c = 0; c <= 3; ++c) EXPECT_EQ(flex.cellBackColor(1, c), 0xFF) << c;
  EXPECT_EQ(flex.cellBackColor(2, 1), -1);
  EXPECT_TRUE(flex.cellItalic(2, 1));
  EXPECT_FALSE(flex.cellItalic(2, 2));
  EXPECT_EQ(flex.cellForeColor(2, 1), 0xFF00);
  EXPECT_EQ(flex.cellAlignment(3, 1), flex::AlignRightCenter);
  EXPECT_EQ(flex.cellAlignment(3, 2), flex::AlignCenterCenter) << "the column's alignment";
  EXPECT_EQ(flex.cellBorders(3, 3).color, 0x123456);
  EXPECT_EQ(flex.cellBorders(3, 3).bottom, 1);
  EXPECT_EQ(flex.cellBorders(1, 1).color, 0);
  flex.Cell(flex::cp::FontItalic, 2, 1) = false;
  flex.Cell(flex::cp::BackColor, 1, 2) = -1;
  EXPECT_FALSE(flex.cellItalic(2, 1));
  EXPECT_EQ(flex.cellForeColor(2, 1), 0xFF00);
  EXPECT_EQ(flex.cellBackColor(1, 2), -1);
  EXPECT_EQ(flex.cellBackColor(1, 3), 0xFF);
}

TEST_F(FlexFixture, SelectionClipAndColumnFormat) {
  fillGroups();
  flex.ColFormat(2) = "#,##0.00";
  flex.Select(1, 1, 2, 2);
  EXPECT_EQ(flex.Clip(), "A\t10.00\r\nA\t5.50");
  EXPECT_EQ(flex.TextDisplay(4, 2), "1,000.00");
  EXPECT_EQ(flex.TextMatrix(4, 2)(), "1,000");
}

// A right press makes the row pressed current, for the commands on the current row, in both
// selection modes; a block holding it stays the selection that copies and totals take, and the
// next move of the current cell ends it. A press outside the block, or on the current cell, keeps
// no block around another row.
TEST_F(FlexFixture, ARightPressInsideABlockMakesItsRowCurrentAndKeepsTheBlock) {
  for (const int mode : {flex::SelFree, flex::SelByRow}) {
    SCOPED_TRACE(mode == flex::SelFree ? "free" : "by row");
    fillGroups();
    flex.SelectionMode = mode;
    const int lastCol = mode == flex::SelFree ? 1 : 2;
    // Dragged from row 3 up to row 1: the drag ends on row 1, the current one.
    flex.Select(1, 1, 3, lastCol);
    ASSERT_TRUE(flex.userContextPress(2, 1));
    EXPECT_EQ(flex.Row(), 2);
    EXPECT_EQ(flex.RowSel(), 2) << "a pick takes the row pressed";
    EXPECT_TRUE(flex.BlockKept());
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    flex.SelectionBounds(r1, c1, r2, c2);
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{1, 1, 3, lastCol}));
    EXPECT_EQ(flex.Clip(), mode == flex::SelFree ? "A\r\nA\r\nB" : "A\t10\r\nA\t5.5\r\nB\t(2)");

    flex.Row = 4;
    EXPECT_FALSE(flex.BlockKept());
    flex.SelectionBounds(r1, c1, r2, c2);
    EXPECT_EQ((std::vector<int>{r1, r2}), (std::vector<int>{4, 4}));

    flex.Select(1, 1, 2, lastCol);
    ASSERT_TRUE(flex.userContextPress(4, 1));
    EXPECT_EQ(flex.Row(), 4);
    EXPECT_FALSE(flex.BlockKept()) << "pressed outside the block";
    flex.Select(1, 1, 2, lastCol);
    ASSERT_TRUE(flex.userContextPress(1, 1));
    EXPECT_EQ(flex.RowSel(), 2) << "pressed on the current cell: the selection stays as it was";
    EXPECT_FALSE(flex.BlockKept());
  }
}

TEST_F(FlexFixture, SubtotalsAndTheirRemoval) {
  fillGroups();
  flex.Subtotal(flex::STSum, 1, 2, "#,##0.00", 0xC0C0C0, -1, true, "Total %s");
  ASSERT_EQ(flex.Rows(), 8);
  std::vector<std::string> got;
  for (int r = 1; r < flex.Rows(); ++r)
    got.push_back(flex.TextMatrix(r, 1)() + "|" + flex.TextMatrix(r, 2)() + (flex.IsSubtotal(r) ? "*" : ""));
  EXPECT_EQ(got, (std::vector<std::string>{"A|10", "A|5.5", "Total A|15.50*", "B|(2)", "Total B|-2.00*", "C|1,000",
                                            "Total C|1,000.00*"}));
  EXPECT_TRUE(flex.cellBold(3, 2));
  flex.Subtotal(flex::STClear);
  EXPECT_EQ(flex.Rows(), 5);
}

// Rows taken away never leave more fixed rows than rows: with every row fixed, a removed row takes
// a fixed one with it, and subtotals made and cleared afterwards read only the rows there are.
TEST_F(FlexFixture, ARemovedRowTakesAFixedRowWithItWhenEveryRowIsFixed) {
  flex.Cols = 3;
  flex.Rows = 3;
  flex.FixedRows = 3;
  flex.RemoveItem(2);
  EXPECT_EQ(flex.FixedRows(), 2);
  flex.Subtotal(flex::STSum, 1, 2, "", -1, -1, true, "Total");
  EXPECT_EQ(flex.Rows(), 2);
  flex.AddItem("\tA\t10");
  flex.Subtotal(flex::STSum, 1, 2, "", -1, -1, true, "Total");
  ASSERT_EQ(flex.Rows(), 4);
  EXPECT_EQ(flex.TextMatrix(3, 1)() + "|" + flex.TextMatrix(3, 2)(), "Total|10");
  flex.Subtotal(flex::STClear);
  EXPECT_EQ(flex.Rows(), 3);
  EXPECT_EQ(flex.FixedRows(), 2);
}

// Subtotals of two columns share their rows; a grand total follows every group's subtotal.
TEST_F(FlexFixture, ColumnsShareSubtotalRowsAndAGrandTotalEndsThem) {
  fillGroups();
  flex.Cols = 4;
  for (int r = 1; r <= 4; ++r) flex.TextMatrix(r, 3) = "1";
  for (int col : {2, 3}) {
    flex.Subtotal(flex::STSum, 1, col, "", -1, -1, true, "Sub");
    flex.Subtotal(flex::STSum, -1, col, "", -1, -1, true, "All");
  }
  std::vector<std::string> got;
  for (int r = 1; r < flex.Rows(); ++r)
    got.push_back(flex.TextMatrix(r, 1)() + "|" + flex.TextMatrix(r, 2)() + "|" + flex.TextMatrix(r, 3)());
  EXPECT_EQ(got, (std::vector<std::string>{"A|10|1", "A|5.5|1", "Sub|15.5|2", "B|(2)|1", "Sub|-2|1", "C|1,000|1",
                                            "Sub|1000|1", "All|1013.5|4"}));
}

// A dragged row dropped elsewhere moves unless BeforeMoveRow keeps it; AfterMoveRow follows.
TEST_F(FlexFixture, ADraggedRowMovesWhereItIsDropped) {
  fillGroups();
  int moved = 0;
  flex.BeforeMoveRow = [](int, int& position) {
    if (position == 1) position = -1;
  };
  flex.AfterMoveRow = [&moved](int, int position) { moved = position; };
  flex.DragRow(4);
  EXPECT_FALSE(flex.userDropRow(1));
  EXPECT_EQ(flex.TextMatrix(4, 1)(), "C");
  EXPECT_FALSE(flex.userDropRow(2));  // the drag ended with the drop before
  flex.DragRow(4);
  EXPECT_TRUE(flex.userDropRow(2));
  EXPECT_EQ(flex.TextMatrix(2, 1)(), "C");
  EXPECT_EQ(moved, 2);
}

TEST_F(FlexFixture, OutlineCollapsesAndFindsParentsAndLastChildren) {
  flex.Cols = 2;
  flex.Rows = 7;  // heading, node(0) a, b, node(1) c, d, node(0) e
  for (int r : {1, 6}) {
    flex.IsNode(r) = true;
    flex.RowOutlineLevel(r) = 0;
  }
  flex.IsNode(3) = true;
  flex.RowOutlineLevel(3) = 1;
  EXPECT_EQ(flex.ParentNode(2), 1);
  EXPECT_EQ(flex.ParentNode(4), 3);
  EXPECT_EQ(flex.ParentNode(3), 1);
  EXPECT_EQ(flex.ParentNode(1), -1);
  EXPECT_EQ(flex.LastChildRow(1), 5);
  EXPECT_EQ(flex.LastChildRow(3), 5);
  EXPECT_EQ(flex.LastChildRow(6), 6);
  flex.IsCollapsed(3) = flex::OutlineCollapsed;
  EXPECT_TRUE(flex.RowHidden(4));
  EXPECT_TRUE(flex.RowHidden(5));
  EXPECT_FALSE(flex.RowHidden(2));
  flex.Outline(0);
  EXPECT_TRUE(flex.RowHidden(2));
  flex.Outline(-1);
  EXPECT_FALSE(flex.RowHidden(4));
}

TEST_F(FlexFixture, SortsByColSortAndOnHeaderClicksWithAfterSort) {
  fillGroups();
  std::vector<std::pair<int, int>> sorts;
  flex.AfterSort = [&](int col, int order) { sorts.emplace_back(col, order); };
  flex.ColSort(2) = flex::SortNumericDescending;
  flex.Select(1, 2);
  flex.Sort = flex::SortUseColSort;
  EXPECT_EQ(flex.TextMatrix(1, 2)(), "1,000");
  EXPECT_EQ(flex.TextMatrix(4, 2)(), "(2)");
  flex.ExplorerBar = true;
  flex.ColDataType(2) = flex::DTDouble;
  flex.userHeaderClick(2);
  flex.userHeaderClick(2);
  EXPECT_EQ(sorts, (std::vector<std::pair<int, int>>{{2, 4}, {2, 3}, {2, 4}}));
  EXPECT_EQ(flex.TextMatrix(1, 2)(), "1,000");
}

TEST_F(FlexFixture, CheckBoxesSortAsBooleansAndToggleInHeadingRows) {
  flex.Cols = 2;
  flex.Rows = 5;
  const int boxes[] = {flex::Checked, flex::NoCheckbox, flex::Unchecked, flex::Checked};
  for (int r = 1; r <= 4; ++r) {
    flex.TextMatrix(r, 1) = std::string(1, static_cast<char>('a' + r - 1));
    flex.Cell(flex::cp::Checked, r, 1) = boxes[r - 1];
  }
  auto texts = [&] {
    std::string s;
    for (int r = 1; r <= 4; ++r) s += flex.TextMatrix(r, 1)();
    return s;
  };
  flex.Select(1, 1);
  flex.Sort = flex::SortGenericAscending;
  EXPECT_EQ(texts(), "bcad") << "no box and unchecked before checked, then by text";
  flex.Sort = flex::SortGenericDescending;
  EXPECT_EQ(texts(), "dacb");
  EXPECT_EQ(flex.cellCheck(1, 1), flex::Checked) << "the boxes move with their rows";

  flex.Cell(flex::cp::Checked, 0, 1) = flex::Unchecked;
  EXPECT_FALSE(flex.userToggleCheck(0, 1)) << "not editable";
  flex.Editable = flex::EDKbdMouse;
  EXPECT_TRUE(flex.userToggleCheck(0, 1));
  EXPECT_EQ(flex.cellCheck(0, 1), flex::Checked);
  EXPECT_FALSE(flex.userEditCell(0, 1, "x")) << "heading texts stay";
}

TEST_F(FlexFixture, BordersFollowFillStyle) {
  flex.Rows = 3;
  flex.Cols = 4;
  flex.FillStyle = flex::FillRepeat;
  flex.Select(1, 1, 1, 3);
  flex.CellBorder(0, -1, -1, -1, 1, -1, -1);
  EXPECT_EQ(flex.cellBorders(1, 2).bottom, 1);
  EXPECT_EQ(flex.cellBorders(1, 3).bottom, 1);
  EXPECT_EQ(flex.cellBorders(1, 2).top, 0);
  flex.FillStyle = flex::FillSingle;
  flex.CellBorder(0, -1, 1, -1, 0, -1, -1);
  EXPECT_EQ(flex.cellBorders(1, 1).bottom, 0);
  EXPECT_EQ(flex.cellBorders(1, 1).top, 1);
  EXPECT_EQ(flex.cellBorders(1, 2).bottom, 1);
}

TEST_F(FlexFixture, EditsGoThroughBeforeEditAndValidateEdit) {
  fillGroups();
  std::vector<std::string> log;
  flex.BeforeEdit = [&](int r, int, bool& cancel) { cancel = r == 1; };
  flex.ValidateEdit = [&](int, int, const std::string& text, bool& cancel) { cancel = text == "bad"; };
  flex.AfterEdit = [&](int r, int c) { log.push_back(std::to_string(r) + "," + std::to_string(c)); };
  EXPECT_FALSE(flex.userEditCell(2, 1, "x"));  // not editable
  flex.Editable = flex::EDKbdMouse;
  EXPECT_FALSE(flex.userEditCell(1, 1, "x"));
  EXPECT_FALSE(flex.userEditCell(2, 1, "bad"));
  EXPECT_TRUE(flex.userEditCell(2, 1, "good"));
  EXPECT_EQ(flex.TextMatrix(2, 1)(), "good");
  EXPECT_EQ(log, std::vector<std::string>{"2,1"});
}

// The program's own edit session: EditCell opens it on the current cell, the editor's text and
// keys come from the user, FinishEditing keeps the text (through ValidateEdit) or drops it.
TEST_F(FlexFixture, AnEditSessionTheProgramOpensAndEnds) {
  fillGroups();
  std::vector<std::string> log;
  flex.StartEdit = [&](int r, int c) { log.push_back("start " + std::to_string(r) + "," + std::to_string(c)); };
  flex.ValidateEdit = [&](int, int, const std::string& text, bool& cancel) { cancel = text.empty(); };
  flex.AfterEdit = [&](int r, int) { log.push_back("after " + std::to_string(r)); };
  flex.KeyDownEdit = [&](int, int, int& key, int) {
    if (key == key::Down) {
      key = 0;
      flex.FinishEditing();
    }
  };
  flex.Select(2, 1);
  flex.EditCell();
  ASSERT_TRUE(flex.Editing());
  EXPECT_EQ(flex.EditRow(), 2);
  EXPECT_EQ(flex.EditText(), "A") << "the editor starts with the cell's text";
  flex.EditCell();  // one edit at a time
  flex.userEditorText("Z");
  int key = key::Down;
  EXPECT_FALSE(flex.userEditorKeyDown(key, 0)) << "the key was taken";
  EXPECT_FALSE(flex.Editing());
  EXPECT_EQ(flex.TextMatrix(2, 1)(), "Z");

  flex.EditCell();
  flex.userEditorText("");
  flex.FinishEditing();
  EXPECT_EQ(flex.TextMatrix(2, 1)(), "Z") << "refused by ValidateEdit";
  flex.EditCell();
  flex.userEditorText("Y");
  flex.userFinishEdit(true);
  EXPECT_EQ(flex.TextMatrix(2, 1)(), "Z") << "cancelled";
  flex.Select(0, 1);
  flex.EditCell();
  EXPECT_FALSE(flex.Editing()) << "headings are not edited";
  EXPECT_EQ(log, (std::vector<std::string>{"start 2,1", "after 2", "start 2,1", "start 2,1"}));
}

TEST_F(FlexFixture, TheGenericSortOrdersADateColumnByDate) {
  flex.Cols = 1;
  flex.FixedCols = 0;
  flex.Rows = 1;
  for (const char* d : {"12/1/2003", "", "2/1/2004", "1/15/2003"}) flex.AddItem(d);
  flex.ColDataType(0) = flex::DTDate;
  flex.Col = 0;
  flex.ColSel = 0;
  flex.Sort = flex::SortGenericAscending;
  std::vector<std::string> got;
  for (int r = 1; r < flex.Rows(); ++r) got.push_back(flex.TextMatrix(r, 0));
  EXPECT_EQ(got, (std::vector<std::string>{"", "1/15/2003", "12/1/2003", "2/1/2004"}));
}

// Empty cells, then numbers by value, then texts: one order whatever order the rows came in,
// and descending is its reverse.
TEST_F(FlexFixture, TheGenericSortIsOneOrderOnAMixedColumn) {
  const std::vector<std::string> sorted = {"", "-3", "2", "9", "10", "1,000", "1ta", "a10", "B", "c"};
  auto sortFrom = [&](std::vector<std::string> given, int order) {
    flex.Cols = 1;
    flex.FixedCols = 0;
    flex.Rows = 1;
    for (const std::string& text : given) flex.AddItem(text);
    flex.Col = 0;
    flex.ColSel = 0;
    flex.Sort = order;
    std::vector<std::string> got;
    for (int r = 1; r < flex.Rows(); ++r) got.push_back(flex.TextMatrix(r, 0));
    return got;
  };
  EXPECT_EQ(sortFrom({"10", "9", "1ta"}, flex::SortGenericAscending), (std::vector<std::string>{"9", "10", "1ta"}));
  std::vector<std::string> given = {"1ta", "10", "c", "9", "", "B", "1,000", "a10", "-3", "2"};
  for (std::size_t turn = 0; turn < given.size(); ++turn) {
    std::rotate(given.begin(), given.begin() + 1, given.end());
    EXPECT_EQ(sortFrom(given, flex::SortGenericAscending), sorted) << "turn " << turn;
    EXPECT_EQ(sortFrom(given, flex::SortGenericDescending), std::vector<std::string>(sorted.rbegin(), sorted.rend()))
        << "turn " << turn;
  }
}

TEST_F(FlexFixture, SavesAndLoadsItsOwnFormat) {
  kvtest::TempFolder dir;
  flex.Rows = 3;
  flex.Cols = 4;
  flex.FixedRows = 1;
  flex.FixedCols = 2;
  flex.TextMatrix(0, 2) = "Name\twith tab";
  flex.TextMatrix(1, 3) = "back\\slash\r\nnew line";
  flex.Cell(flex::cp::Checked, 2, 2) = flex::Checked;
  flex.Cell(flex::cp::Checked, 2, 3) = flex::Unchecked;
  flex.IsNode(1) = true;
  flex.RowOutlineLevel(1) = 2;
  flex.ColData(3) = "7";
  const std::string path = dir.file("hvu2.dat");
  flex.SaveGrid(path);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string saved = dir.read("hvu2.dat");
  EXPECT_EQ(saved.substr(0, saved.find("sum ")),
            "KVPROFILE 1\nsize 3 4 1 2\ncol 3 7\nrow 1 1 2\ncell 0 2 0 Name\\twith tab\n"
            "cell 1 3 0 back\\\\slash\\r\\nnew line\ncell 2 2 1 \ncell 2 3 2 \n");

  FlexGrid loaded{form, "flexLoaded"};
  loaded.LoadGrid(path);
  EXPECT_EQ(loaded.Rows(), 3);
  EXPECT_EQ(loaded.Cols(), 4);
  EXPECT_EQ(loaded.FixedRows(), 1);
  EXPECT_EQ(loaded.FixedCols(), 2);
  EXPECT_EQ(loaded.TextMatrix(0, 2)(), "Name\twith tab");
  EXPECT_EQ(loaded.TextMatrix(1, 3)(), "back\\slash\r\nnew line");
  EXPECT_EQ(loaded.cellCheck(2, 2), flex::Checked);
  EXPECT_EQ(loaded.cellCheck(2, 3), flex::Unchecked);
  EXPECT_TRUE(loaded.IsNode(1));
  EXPECT_EQ(loaded.RowOutlineLevel(1), 2);
  EXPECT_EQ(loaded.ColData(3)(), "7");

  // A changed byte fails the checksum and leaves the grid as it was.
  std::string damaged = saved;
  damaged[damaged.find("Name")] = 'n';
  dir.write("bad.dat", damaged);
  try {
    loaded.LoadGrid(dir.file("bad.dat"));
    FAIL() << "a damaged file loaded";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 13);
  }
  EXPECT_EQ(loaded.TextMatrix(0, 2)(), "Name\twith tab");
  EXPECT_THROW(loaded.LoadGrid(dir.file("missing.dat")), RuntimeError);

  // A later save replaces the file, which keeps its mode; no temporary file stays behind. A link
  // planted where a temporary file might go is never written through.
  dir.write("victim", "untouched");
  ASSERT_EQ(::symlink(dir.file("victim").c_str(), (path + ".tmp").c_str()), 0);
  flex.TextMatrix(0, 2) = "Changed";
  flex.SaveGrid(path);
  EXPECT_EQ(dir.read("victim"), "untouched");
  std::filesystem::remove(path + ".tmp");
  loaded.LoadGrid(path);
  EXPECT_EQ(loaded.TextMatrix(0, 2)(), "Changed");
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A file of a few bytes, its checksum right, may still ask for a shape whose cells would exhaust
// memory, or as many columns or rows alone: beyond MaxFileCells it is damaged, refused at once,
// and the grid stays as it was.
TEST_F(FlexFixture, AGridFileAskingForTooManyCellsIsRefused) {
  const auto withSum = [](const std::string& body) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    return body + "sum " + sum + "\n";
  };
  kvtest::TempFolder dir;
  flex.Rows = 2;
  flex.Cols = 2;
  flex.TextMatrix(1, 1) = "kept";
  for (const char* size : {"size 999999999 999999999 0 0", "size 1001 1000 1 1", "size 1 1000001 0 0",
                           "size 0 30000000 0 0", "size 0 999999999 0 0", "size 999999999 0 0 0"}) {
    SCOPED_TRACE(size);
    dir.write("hvu2.dat", withSum(std::string("KVPROFILE 1\n") + size + "\ncell 0 0 0 x\n"));
    try {
      flex.LoadGrid(dir.file("hvu2.dat"));
      FAIL() << "loaded";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 13);
      EXPECT_EQ(e.context(), "while loading grid file " + dir.file("hvu2.dat") + ": damaged in line 2");
    }
    EXPECT_EQ(flex.Rows(), 2);
    EXPECT_EQ(flex.TextMatrix(1, 1)(), "kept");
  }
  // A grid of MaxFileCells cells loads, and costs the cells it holds: within a few megabytes
  // (every cell of its shape would take some 80), it is laid out, formatted, sorted and saved.
  dir.write("hvu2.dat", withSum("KVPROFILE 1\nsize 1000 1000 1 1\ncell 999 999 0 x\ncell 999 7 1 \n"));
  {
    kvtest::MemoryCap cap(std::size_t{16} << 20);
    flex.LoadGrid(dir.file("hvu2.dat"));
    flex.AutoSize(0, 999);
    flex.Cell(flex::cp::FontBold, 0, 0, 999, 999) = false;
    flex.Cell(flex::cp::BackColor, 1, 1, 999, 999) = -1L;
    flex.Select(1, 999);
    flex.Sort = flex::SortGenericDescending;
    flex.SaveGrid(dir.file("saved.dat"));
  }
  EXPECT_EQ(flex.TextMatrix(1, 999)(), "x");
  EXPECT_EQ(flex.cellCheck(1, 7), flex::Checked) << "sorted first";
  EXPECT_GT(flex.ColWidth(999)(), flex.ColWidth(998)());
  flex.LoadGrid(dir.file("saved.dat"));
  EXPECT_EQ(flex.Rows(), 1000);
  EXPECT_EQ(flex.Cols(), 1000);
  EXPECT_EQ(flex.TextMatrix(1, 999)(), "x");
}

TEST_F(FlexFixture, AutoSizeFitsTheLongestTextAndPrintingSkipsHiddenRows) {
  test::TestPrinter printer;
  fillGroups();
  flex.setCharWidthTwips(110);
  flex.TextMatrix(1, 1) = "12345678";  // 8 characters: 880 twips and the cell padding
  flex.AutoSize(1);
  EXPECT_EQ(flex.ColWidth(1), 1000);
  flex.RowHidden(2) = true;
  GridPrintJob job = flex.printJob("Summary");
  EXPECT_EQ(job.headingRows, 1);
  EXPECT_EQ(job.rows.size(), 4u);
  EXPECT_TRUE(flex.PrintGrid("Summary"));
  ASSERT_EQ(printer.printed().size(), 1u);
  EXPECT_EQ(printer.printed()[0].name, "Summary");

  // Check boxes print as boxes, a checked one ticked (two strokes more).
  flex.Cell(flex::cp::Checked, 1, 1) = flex::Checked;
  flex.Cell(flex::cp::Checked, 3, 1) = flex::Unchecked;
  EXPECT_TRUE(flex.PrintGrid("Summary"));
  const auto& items = printer.printed().back().pages.at(0).items;
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const PrintItem& i) { return i.kind == PrintItem::Kind::Line; }),
            4 + 2 + 4);
}

// A list's title holds names (an entity, a user, a qualifier table): it prints as it reads on the
// header's line, never as header codes.
TEST_F(FlexFixture, ATitleWithSlashesPrintsAsItReads) {
  test::TestPrinter printer;
  fillGroups();
  const std::string title = "Qualifier Table for Runs/reports/pat A/rB//p";
  EXPECT_TRUE(flex.PrintGrid(title));
  ASSERT_EQ(printer.printed().size(), 1u);
  const PrintDocument& doc = printer.printed()[0];
  EXPECT_EQ(doc.name, title);
  const std::string page = doc.pageText(1);
  EXPECT_EQ(page.substr(0, page.find('\n')), title);
}

}  // namespace

// A column is never narrower than the texts of its heading rows (bold ones measured bold, a check
// box's room added), as the backend measures them; a hidden column stays hidden.
TEST_F(FlexFixture, AColumnHoldsItsHeadingTexts) {
  flex.Cols = 3;
  flex.Rows = 3;
  flex.FixedRows = 1;
  flex.FixedCols = 0;
  for (int c = 0; c < 3; ++c) flex.ColWidth(c) = 300;
  flex.TextMatrix(0, 0) = "View";
  flex.TextMatrix(0, 1) = "Change";
  flex.TextMatrix(1, 2) = "a long text below the headings";
  flex.setTextMetrics([](const std::string& text, bool bold) { return static_cast<int>(text.size()) * (bold ? 120 : 100); },
                      90, 200);
  EXPECT_EQ(flex.effectiveColWidth(0), 490);
  EXPECT_EQ(flex.effectiveColWidth(2), 300) << "only the headings count";
  flex.Cell(flex::cp::FontBold, 0, 1) = true;
  EXPECT_EQ(flex.effectiveColWidth(1), 810);
  flex.Cell(flex::cp::Checked, 0, 1) = flex::Unchecked;
  EXPECT_EQ(flex.effectiveColWidth(1), 1010);
  flex.ColHidden(1) = true;
  EXPECT_EQ(flex.effectiveColWidth(1), 0);
}
