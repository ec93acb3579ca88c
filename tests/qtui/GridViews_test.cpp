// The grids drawn by the desktop: every cell type shows and edits as the grid model says, and the
// user's edits reach the model as its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/Units.h"
#include "qtui/WindowFit.h"

namespace {

using namespace kv;
using kvtest::qt::App;

struct GridForm : Form {
  SpreadGrid grd{*this, "grdKVTrn"};
  FlexGrid flex{*this, "flexList"};
  GridForm() : Form("frmGrids") {
    Move(0, 0, 9000, 6000);
    grd.Move(0, 0, 9000, 3000);
    flex.Move(0, 3000, 9000, 3000);
    grd.MaxRows = 3;
    grd.MaxCols = 5;
    grd.Row = -1;
    grd.BlockMode = true;
    int types[] = {spread::TypeDate, spread::TypeFloat, spread::TypeCheckBox, spread::TypeComboBox, spread::TypeStaticText};
    for (int c = 1; c <= 5; ++c) {
      grd.Col = grd.Col2 = c;
      grd.CellType = types[c - 1];
    }
    grd.Col = grd.Col2 = 2;
    grd.TypeFloatSeparator = true;
    grd.Col = grd.Col2 = 4;
    grd.TypeComboBoxList = "Deposit\tCharge";
    grd.BlockMode = false;
    grd.SetText(1, 0, "Date");
    grd.SetText(1, 1, "01152024");
    grd.SetText(2, 1, "-1234.5");
    grd.SetText(3, 1, "1");
    grd.SetText(4, 1, "Charge");
    grd.SetText(5, 1, "fixed");
    flex.Rows = 3;
    flex.Cols = 3;
    flex.TextMatrix(0, 1) = "Name";
    flex.TextMatrix(1, 1) = "Alpha";
    flex.Cell(flex::cp::Checked, 1, 2) = flex::Unchecked;
    flex.Editable = flex::EDKbdMouse;
  }
};

// The table of a grid of this many columns, not a frozen view over its fixed rows.
QTableView* tableOf(qt::QtBackend& ui, const Form& f, int columns) {
  for (auto* t : ui.windowOf(f)->findChildren<QTableView*>())
    if (!qobject_cast<QTableView*>(t->parentWidget()) && t->model()->columnCount() == columns) return t;
  return nullptr;
}

TEST(GridViews, CellsShowAndEditAsTheModelSays) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  QTableView* grid = nullptr;
  QTableView* list = nullptr;
  // The grids' tables, not the frozen views over their fixed rows.
  for (auto* t : ui.windowOf(f)->findChildren<QTableView*>())
    if (!qobject_cast<QTableView*>(t->parentWidget())) (t->model()->columnCount() == 5 ? grid : list) = t;
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(list, nullptr);
  auto* m = grid->model();
  EXPECT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(m->index(0, 0).data().toString(), "01/15/2024");
  EXPECT_EQ(m->index(0, 1).data().toString(), "-1,234.50");
  EXPECT_EQ(m->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m->index(0, 3).data().toString(), "Charge");
  EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);

  std::vector<std::string> events;
  f.grd.Change = [&](int c, int r) { events.push_back("Change " + std::to_string(c) + "," + std::to_string(r)); };
  f.grd.ButtonClicked = [&](int c, int r, int s) {
    events.push_back("Button " + std::to_string(c) + "," + std::to_string(r) + "=" + std::to_string(s));
  };
  // An editor's text reaches a cell only while that cell's edit is open (it began on the active
  // cell); a commit for any other cell writes nothing.
  const auto edited = [&](int row, int col, const QString& text) {
    f.grd.SetActiveCell(col + 1, row + 1);
    EXPECT_TRUE(f.grd.userBeginEdit(col + 1, row + 1));
    return m->setData(m->index(row, col), text, Qt::EditRole);
  };
  EXPECT_FALSE(m->setData(m->index(1, 0), "2/3/2024", Qt::EditRole));
  EXPECT_EQ(f.grd.GetText(1, 2), "");
  f.grd.SetActiveCell(2, 2);
  ASSERT_TRUE(f.grd.userBeginEdit(2, 2));
  EXPECT_FALSE(m->setData(m->index(1, 0), "2/3/2024", Qt::EditRole));
  EXPECT_TRUE(edited(1, 0, "2/3/2024"));
  EXPECT_FALSE(edited(1, 1, "abc"));
  EXPECT_TRUE(m->setData(m->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(f.grd.GetText(1, 2), "02/03/2024");
  EXPECT_EQ(f.grd.GetText(3, 1), "0");
  EXPECT_EQ(events, (std::vector<std::string>{"Change 1,2", "Button 3,1=0", "Change 3,1"}));

  f.grd.SetText(2, 3, "7");
  EXPECT_EQ(m->index(2, 1).data().toString(), "7.00");
  f.grd.ColHidden(5) = true;
  EXPECT_TRUE(grid->isColumnHidden(4));

  auto* lm = list->model();
  EXPECT_EQ(lm->index(1, 1).data().toString(), "Alpha");
  EXPECT_EQ(lm->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(lm->setData(lm->index(1, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(f.flex.cellCheck(1, 2), flex::Checked);
  EXPECT_TRUE(lm->setData(lm->index(2, 1), "Beta", Qt::EditRole));
  EXPECT_EQ(f.flex.TextMatrix(2, 1)(), "Beta");
  f.Unload();
}

// A flexible grid's cell editor that the user opens (F2, a key typed) is the grid's edit session,
// as one the program opens: BeforeEdit decides whether it opens at all, and Escape in it closes
// it without its text and presses no Cancel button of the window.
TEST(GridViews, TheUsersCellEditorOfAFlexibleGridIsItsEditSession) {
  App();
  qt::QtBackend ui;
  struct EditForm : Form {
    FlexGrid flex{*this, "flexList"};
    CommandButton cancel{*this, "cmdCancel"};
    EditForm() : Form("frmFlexEdit") {
      Move(0, 0, 6000, 4000);
      flex.Move(0, 0, 6000, 3000);
      cancel.Move(0, 3200, 1200, 375);
      cancel.Caption = "&Cancel";
      cancel.Cancel = true;
      flex.Rows = 3;
      flex.Cols = 3;
      flex.TextMatrix(1, 1) = "Alpha";
      flex.TextMatrix(1, 2) = "Refused";
      flex.Editable = flex::EDKbdMouse;
    }
  } f;
  std::vector<std::string> events;
  f.flex.BeforeEdit = [&](int row, int col, bool& cancel) {
    events.push_back("BeforeEdit " + std::to_string(row) + "," + std::to_string(col));
    cancel = col == 2;
  };
  f.flex.AfterEdit = [&](int row, int col) { events.push_back("AfterEdit " + std::to_string(row) + "," + std::to_string(col)); };
  f.cancel.Click = [&] { events.push_back("Cancel"); };
  f.Show();
  QTableView* table = tableOf(ui, f, 3);
  ASSERT_NE(table, nullptr);
  table->setFocus();
  const auto editor = [&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };

  // F2 on a cell its program refuses opens no editor.
  f.flex.Select(1, 2);
  kvtest::qt::settle();
  kvtest::qt::pressKey(table, Qt::Key_F2);
  kvtest::qt::settle();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_FALSE(f.flex.Editing());

  // F2 on another opens the session's editor; Escape in it closes it alone.
  f.flex.Select(1, 1);
  kvtest::qt::settle();
  kvtest::qt::pressKey(table, Qt::Key_F2);
  kvtest::qt::settle();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(f.flex.Editing());
  editor()->setText("Beta");
  kvtest::qt::pressKey(editor(), Qt::Key_Escape);
  kvtest::qt::settle();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_FALSE(f.flex.Editing());
  EXPECT_EQ(f.flex.TextMatrix(1, 1)(), "Alpha");
  EXPECT_TRUE(f.Visible());

  // A letter typed opens it too, and Enter takes the text.
  kvtest::qt::pressKey(table, Qt::Key_G, Qt::NoModifier, "G");
  kvtest::qt::settle();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(f.flex.Editing());
  kvtest::qt::pressKey(editor(), Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_FALSE(f.flex.Editing());
  EXPECT_EQ(f.flex.TextMatrix(1, 1)(), "G");
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeEdit 1,2", "BeforeEdit 1,1", "BeforeEdit 1,1", "AfterEdit 1,1"}));
  f.Unload();
}

// Colours reach the widgets and follow the model back: a grid's own colour and the colour below
// its rows, set, changed and cleared again.
TEST(GridViews, ColoursFollowTheModelBackAndForth) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  auto* grid = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  auto* list = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.flex));
  kv::Control& grd = f.grd;  // the control's own colour, not the addressed cell's
  f.flex.BackColorBkg = -1;  // the window's
  const QColor base = list->palette().color(QPalette::Base), text = grid->palette().color(QPalette::Text);
  f.flex.BackColorBkg = 0x0000FF;  // red, as the model writes colours (BGR)
  grd.ForeColor = 0xFF0000;
  EXPECT_EQ(list->palette().color(QPalette::Base).name().toStdString(), "#ff0000");
  EXPECT_EQ(grid->palette().color(QPalette::Text).name().toStdString(), "#0000ff");
  f.flex.BackColorBkg = 0x00FF00;
  grd.ForeColor = 0x00FF00;
  EXPECT_EQ(list->palette().color(QPalette::Base).name().toStdString(), "#00ff00");
  EXPECT_EQ(grid->palette().color(QPalette::Text).name().toStdString(), "#00ff00");
  f.flex.BackColorBkg = -1;
  grd.ForeColor = -1;
  EXPECT_EQ(list->palette().color(QPalette::Base), base);
  EXPECT_EQ(grid->palette().color(QPalette::Text), text);
  f.Unload();
}

// Hidden rows and rows of their own height reach the table, and go back to the default there.
TEST(GridViews, RowsHideAndTakeTheirHeightsBackAndForth) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  auto* grid = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  const int normal = grid->rowHeight(0);
  f.grd.RowHidden(2) = true;
  f.grd.RowHeight(3) = 600;
  EXPECT_TRUE(grid->isRowHidden(1));
  EXPECT_GT(grid->rowHeight(2), normal);
  f.grd.RowHeight(2) = 600;  // a hidden row's height shows with the row
  f.grd.RowHidden(2) = false;
  f.grd.RowHeight(3) = 255;
  EXPECT_FALSE(grid->isRowHidden(1));
  EXPECT_GT(grid->rowHeight(1), normal);
  EXPECT_EQ(grid->rowHeight(2), normal);
  f.grd.RowHeight(-1) = 400;  // every row
  for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->rowHeight(r), grid->rowHeight(0)) << r;
  EXPECT_GT(grid->rowHeight(0), normal);
  const int tall = grid->rowHeight(0);
  // Rows of a grid emptied and filled again come back at a new row's height, whatever the rows
  // had before; and rows given a height after that have it.
  for (double twips : {400.0, 255.0, 400.0}) {
    f.grd.MaxRows = 0;
    f.grd.MaxRows = 3;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->rowHeight(r), normal) << twips << " " << r;
    f.grd.RowHeight(-1) = twips;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->rowHeight(r), twips == 255.0 ? normal : tall) << twips << " " << r;
  }
  f.Unload();
}

// A sort moves the rows with their hidden flags: the table hides the rows the grid hides, in
// both grids, so no row the program left out shows after a sort and none it keeps disappears.
TEST(GridViews, HiddenRowsMoveWithTheirRowsInASort) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.Rows = 5;
  f.flex.FixedRows = 1;
  f.grd.MaxRows = 4;
  const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
  for (int r = 1; r <= 4; ++r) {
    f.flex.TextMatrix(r, 1) = names[r - 1];
    f.grd.SetText(5, r, names[r - 1]);
  }
  f.Show();
  QTableView* flexTable = tableOf(ui, f, 3);
  QTableView* spreadTable = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  ASSERT_NE(flexTable, nullptr);
  ASSERT_NE(spreadTable, nullptr);
  // Alpha and Charlie hidden, then both grids sorted by name.
  f.flex.RowHidden(2) = true;
  f.flex.RowHidden(3) = true;
  f.grd.RowHidden(2) = true;
  f.grd.RowHidden(3) = true;
  f.flex.Col = f.flex.ColSel = 1;
  f.flex.Sort = flex::SortStringAscending;
  f.grd.Row = f.grd.Col = -1;
  f.grd.SortBy = 0;
  f.grd.SortKey(1) = 5;
  f.grd.SortKeyOrder(1) = spread::SortAscending;
  f.grd.Action = spread::ActionSort;
  kvtest::qt::settle();
  std::vector<std::string> flexShown, spreadShown;
  for (int r = 1; r <= 4; ++r) {
    if (!flexTable->isRowHidden(r)) flexShown.push_back(flexTable->model()->index(r, 1).data().toString().toStdString());
    if (!spreadTable->isRowHidden(r - 1))
      spreadShown.push_back(spreadTable->model()->index(r - 1, 4).data().toString().toStdString());
  }
  EXPECT_EQ(flexShown, (std::vector<std::string>{"Bravo", "Delta"}));
  EXPECT_EQ(spreadShown, (std::vector<std::string>{"Bravo", "Delta"}));
  f.Unload();
}

// A flexible grid's view follows the program's scroll: a list opened at a row far down (ShowCell
// before and after the window shows, and after a sort) shows it at its top, so the row Enter
// would pick is on view; the user's scroll tells the grid what is on view.
TEST(GridViews, AFlexibleGridShowsTheRowItsProgramScrollsTo) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.Rows = 101;
  f.flex.FixedRows = 1;
  for (int r = 1; r <= 100; ++r) f.flex.TextMatrix(r, 1) = std::to_string(1000 + r);
  f.flex.Row = 80;
  f.flex.ShowCell(80, 1);
  f.Show();
  kvtest::qt::settle();
  QTableView* table = tableOf(ui, f, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowAt(0), 80) << "opened at the row it shows";
  f.flex.Row = 30;
  f.flex.ShowCell(30, 1);
  kvtest::qt::settle();
  EXPECT_EQ(table->rowAt(0), 30);
  // Sorted the other way round, the row moves to 71 and is shown there.
  f.flex.Col = f.flex.ColSel = 1;
  f.flex.Sort = flex::SortStringDescending;
  const int moved = 101 - 30;
  f.flex.Row = moved;
  f.flex.ShowCell(moved, 1);
  kvtest::qt::settle();
  EXPECT_EQ(table->rowAt(0), moved);
  EXPECT_EQ(table->model()->index(table->rowAt(0), 1).data().toString().toStdString(), "1030");
  // The user scrolls to the top: the grid knows row 1 is on view and row 80 is not.
  table->verticalScrollBar()->setValue(0);
  kvtest::qt::settle();
  EXPECT_EQ(f.flex.TopRow(), 1);
  EXPECT_TRUE(f.flex.RowIsVisible(2));
  EXPECT_FALSE(f.flex.RowIsVisible(80));
  f.Unload();
}

// Hidden columns and columns of their own width reach the table, in whatever order the program
// hides, shows and sizes them: the first column's width (the default of the others) too, and
// columns added later.
TEST(GridViews, ColumnsHideAndTakeTheirWidthsBackAndForth) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  auto* grid = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  auto expectModelsWidths = [&](const char* step) {
    for (int c = 1; c <= f.grd.MaxCols(); ++c) {
      EXPECT_EQ(grid->isColumnHidden(c - 1), f.grd.ColHidden(c)) << step << " " << c;
      if (!f.grd.ColHidden(c)) {
        EXPECT_EQ(grid->columnWidth(c - 1), qt::toPixels(f.grd.ColumnTwips(c))) << step << " " << c;
      }
    }
  };
  f.grd.ColWidth(3) = 20;
  f.grd.ColHidden(4) = true;
  f.grd.ColWidth(4) = 30;  // a hidden column's width shows with the column
  expectModelsWidths("hidden and sized");
  f.grd.ColHidden(4) = false;
  expectModelsWidths("shown");
  EXPECT_GT(grid->columnWidth(3), grid->columnWidth(4));
  f.grd.ColWidth(1) = 25;
  expectModelsWidths("first column wider");
  f.grd.MaxCols = 7;
  f.grd.ColHidden(2) = true;
  f.grd.ColWidth(1) = 9;
  f.grd.ColHidden(2) = false;
  expectModelsWidths("columns added, first column narrower");
  f.Unload();
}

using kvtest::qt::drag;

TEST(GridViews, AMouseDragSelectsTheLastRectangle) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  QTableView* grid = nullptr;
  QTableView* list = nullptr;
  // The grids' tables, not the frozen views over their fixed rows.
  for (auto* t : ui.windowOf(f)->findChildren<QTableView*>())
    if (!qobject_cast<QTableView*>(t->parentWidget())) (t->model()->columnCount() == 5 ? grid : list) = t;
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(list, nullptr);
  auto* m = grid->model();
  // Grown to (row 3, col 3), then shrunk back to (row 2, col 2).
  drag(grid, {m->index(0, 0), m->index(2, 2), m->index(1, 1)});
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(f.grd.GetSelectedBlock(c1, r1, c2, r2));
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 4);

  auto* lm = list->model();
  // The current cell follows the pointer; the selection's other corner stays where the drag began.
  drag(list, {lm->index(1, 1), lm->index(2, 2), lm->index(2, 1)});
  EXPECT_EQ((std::vector<int>{f.flex.Row(), f.flex.Col()}), (std::vector<int>{2, 1}));
  EXPECT_EQ((std::vector<int>{f.flex.RowSel(), f.flex.ColSel()}), (std::vector<int>{1, 1}));
  EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 2);
  f.Unload();
}

// A right press on a grid's cell makes it the current one before the window hears of the press,
// so that a menu of the window acts on the row pressed: a cell outside the selection, or an open
// editor, whose text goes to its cell first and which shows no text menu of its own. A press
// inside a selected block keeps the block for the commands on it, and makes the cell pressed the
// active one all the same, in both grid kinds.
TEST(GridViews, ARightPressMakesTheCellPressedCurrentFirst) {
  App();
  qt::QtBackend ui;
  GridForm f;
  std::vector<std::string> heard;  // where each grid stood as it heard of a right press
  f.grd.MouseDown = [&](int button, int, float, float) {
    if (button != mousebutton::Right) return;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    heard.push_back("grid at " + std::to_string(f.grd.ActiveCol()) + "," + std::to_string(f.grd.ActiveRow()) +
                    (f.grd.GetSelectedBlock(c1, r1, c2, r2) ? " in a block" : ""));
  };
  f.flex.MouseDown = [&](int button, int, float, float) {
    if (button == mousebutton::Right)
      heard.push_back("list at " + std::to_string(f.flex.Row()) + "," + std::to_string(f.flex.Col()) +
                      (f.flex.BlockKept() ? " in a block" : ""));
  };
  f.Show();
  QTableView* grid = tableOf(ui, f, 5);
  QTableView* list = tableOf(ui, f, 3);
  ASSERT_TRUE(grid && list);
  const auto pressOn = [](QTableView* t, int row, int col) {  // the model's row and column
    kvtest::qt::rightClickAsUser(t->viewport(), t->visualRect(t->model()->index(row, col)).center());
    kvtest::qt::settle();
  };
  // The editor open in the table, or none.
  const auto editorIn = [](QTableView* t) -> QWidget* {
    for (auto* line : t->viewport()->findChildren<QLineEdit*>())
      if (line->isVisible()) return line;
    return nullptr;
  };

  f.grd.SetActiveCell(1, 1);
  pressOn(grid, 2, 1);
  // A block dragged from (2, 1) to (2, 3), and a press on its middle cell.
  drag(grid, {grid->model()->index(0, 1), grid->model()->index(2, 1)});
  pressOn(grid, 1, 1);
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 3) << "the block the press was in";

  // A click on the cell, which ends the block.
  kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(1, 1)).center());
  grid->setFocus();
  kvtest::qt::pressKey(grid, Qt::Key_7, Qt::NoModifier, "7");
  QWidget* editor = editorIn(grid);
  ASSERT_NE(editor, nullptr);
  kvtest::qt::rightClickAsUser(editor);
  kvtest::qt::settle();
  EXPECT_EQ(f.grd.GetText(2, 2), "7.00");
  EXPECT_EQ(editorIn(grid), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no text menu of the editor";

  // The same in the list: a block dragged from (2, 2) to (1, 1), and a press on (1, 2).
  drag(list, {list->model()->index(2, 2), list->model()->index(1, 1)});
  pressOn(list, 1, 2);
  EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 4) << "the block the press was in";
  EXPECT_EQ(list->currentIndex(), list->model()->index(1, 2));
  EXPECT_EQ(f.flex.Clip(), "Alpha\t\r\n\t");

  f.flex.Select(1, 1);
  pressOn(list, 2, 1);
  list->setFocus();
  kvtest::qt::pressKey(list, Qt::Key_G, Qt::NoModifier, "G");
  editor = editorIn(list);
  ASSERT_NE(editor, nullptr);
  kvtest::qt::rightClickAsUser(editor);
  kvtest::qt::settle();
  EXPECT_EQ(f.flex.TextMatrix(2, 1)(), "G");
  EXPECT_FALSE(f.flex.Editing());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no text menu of the editor";

  EXPECT_EQ(heard, (std::vector<std::string>{"grid at 2,3", "grid at 2,2 in a block", "grid at 2,2",
                                             "list at 1,2 in a block", "list at 2,1", "list at 2,1"}));

  // A grid whose window hears no mouse leaves its editor's own text menu.
  f.grd.MouseDown = nullptr;
  grid->setFocus();
  kvtest::qt::pressKey(grid, Qt::Key_8, Qt::NoModifier, "8");
  editor = editorIn(grid);
  ASSERT_NE(editor, nullptr);
  kvtest::qt::rightClickAsUser(editor);
  kvtest::qt::settle();
  QWidget* menu = QApplication::activePopupWidget();
  EXPECT_NE(menu, nullptr);
  if (menu) menu->close();
  f.Unload();
}

// Enter moves to the next cell, after an edit too, as the register's grids ask.
TEST(GridViews, EnterMovesToTheNextCell) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  QTableView* grid = tableOf(ui, f, 5);
  ASSERT_NE(grid, nullptr);
  f.grd.EditEnterAction = spread::EnterNext;
  f.grd.SetActiveCell(1, 2);
  kvtest::qt::pressKey(grid, Qt::Key_Return);
  EXPECT_EQ((std::vector<int>{f.grd.ActiveCol(), f.grd.ActiveRow()}), (std::vector<int>{2, 2}));

  grid->edit(grid->model()->index(1, 1));
  auto* editor = grid->focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, grid);
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_EQ((std::vector<int>{f.grd.ActiveCol(), f.grd.ActiveRow()}), (std::vector<int>{3, 2}));
  f.Unload();
}

// A formula typed into an amount cell shows the figure it counts once the editor has closed,
// right-aligned as any amount; the editor opened on it again shows the formula.
TEST(GridViews, AFormulaCellShowsTheFigureItCountsOnceLeft) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.grd.AllowUserFormulas = true;
  f.Show();
  QTableView* grid = tableOf(ui, f, 5);
  ASSERT_NE(grid, nullptr);
  auto* m = grid->model();
  for (const auto& [typed, shown] : {std::pair{"=250/3", "83.33"}, std::pair{"=100.005", "100.01"},
                                     std::pair{"=B1*-1", "1,234.50"}}) {
    SCOPED_TRACE(typed);
    f.grd.SetActiveCell(2, 2);
    grid->edit(m->index(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid->focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    kvtest::qt::pressKey(editor, Qt::Key_Return);
    kvtest::qt::settle();
    EXPECT_EQ(f.grd.GetText(2, 2), typed);
    EXPECT_EQ(m->index(1, 1).data().toString().toStdString(), shown);
    EXPECT_EQ(m->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(m->index(1, 1).data(Qt::EditRole).toString().toStdString(), typed);
  }
  // One that cannot be counted shows as typed.
  f.grd.SetText(2, 3, "=1/0");
  EXPECT_EQ(m->index(2, 1).data().toString().toStdString(), "=1/0");
  f.Unload();
}

// The user's selections reach the models, where the copy and total commands look for them.
TEST(GridViews, SelectionsReachTheModels) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  QTableView* grid = nullptr;
  QTableView* list = nullptr;
  // The grids' tables, not the frozen views over their fixed rows.
  for (auto* t : ui.windowOf(f)->findChildren<QTableView*>())
    if (!qobject_cast<QTableView*>(t->parentWidget())) (t->model()->columnCount() == 5 ? grid : list) = t;
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(list, nullptr);

  auto* m = grid->model();
  auto* sel = grid->selectionModel();
  // A drag from (row 1, col 2) to (row 3, col 4), as the view reports it: current cell first.
  sel->setCurrentIndex(m->index(2, 3), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(m->index(0, 1), m->index(2, 3)), QItemSelectionModel::ClearAndSelect);
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(f.grd.GetSelectedBlock(c1, r1, c2, r2));
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{2, 1, 4, 3}));
  sel->select(m->index(1, 1), QItemSelectionModel::ClearAndSelect);
  EXPECT_FALSE(f.grd.IsBlockSelected());

  f.grd.OperationMode = spread::OpMultiSelect;
  sel->select(QItemSelection(m->index(0, 0), m->index(0, 4)), QItemSelectionModel::ClearAndSelect);
  sel->select(QItemSelection(m->index(2, 0), m->index(2, 4)), QItemSelectionModel::Select);
  EXPECT_EQ(f.grd.SelModeSelCount(), 2);
  EXPECT_TRUE(f.grd.IsRowSelected(3));

  auto* lm = list->model();
  auto* lsel = list->selectionModel();
  int changes = 0;
  f.flex.SelChange = [&] { ++changes; };
  lsel->setCurrentIndex(lm->index(2, 2), QItemSelectionModel::NoUpdate);
  lsel->select(QItemSelection(lm->index(1, 1), lm->index(2, 2)), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ((std::vector<int>{f.flex.Row(), f.flex.Col(), f.flex.RowSel(), f.flex.ColSel()}),
            (std::vector<int>{2, 2, 1, 1}));
  EXPECT_EQ(changes, 1);
  lsel->select(lm->index(2, 2), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(f.flex.RowSel(), 2);
  EXPECT_EQ(f.flex.ColSel(), 2);
  f.Unload();
}

// What the program changes while the user works in the grid (rows a load adds at the end, columns
// hidden and shown, widths, heights, headings, other cells, all of it with the redraw held or not)
// keeps the user's selection and the open cell editor with what was typed in it. Rows taken away
// take their selection and editor with them; rows moved start the view again.
TEST(GridViews, TheProgramsChangesKeepTheUsersSelectionAndEditor) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  auto* grid = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  auto* m = grid->model();
  auto* sel = grid->selectionModel();
  sel->setCurrentIndex(m->index(1, 1), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(m->index(0, 0), m->index(1, 1)), QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(f.grd.IsBlockSelected());
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"rows added", [&] { f.grd.MaxRows = 50; }},
      {"column hidden", [&] { f.grd.ColHidden(5) = true; }},
      {"column shown", [&] { f.grd.ColHidden(5) = false; }},
      {"width", [&] { f.grd.ColWidth(3) = 20; }},
      {"row height", [&] { f.grd.RowHeight(3) = 400; }},
      {"heading", [&] { f.grd.SetText(2, 0, "Amount"); }},
      {"other cell", [&] { f.grd.SetText(5, 3, "x"); }},
      {"redraw held", [&] {
         f.grd.ReDraw = false;
         f.grd.MaxRows = 60;
         f.grd.ColHidden(4) = true;
         f.grd.SetText(1, 40, "01022024");
         f.grd.ReDraw = true;
       }},
  };
  auto selected = [&] {
    std::vector<std::pair<int, int>> cells;
    for (const QModelIndex& i : sel->selectedIndexes()) cells.emplace_back(i.row(), i.column());
    std::sort(cells.begin(), cells.end());
    return cells;
  };
  const std::vector<std::pair<int, int>> block = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(selected(), block) << what;
    EXPECT_EQ(grid->currentIndex(), m->index(1, 1)) << what;
  }
  EXPECT_EQ(m->rowCount(), 60);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Amount");
  EXPECT_EQ(m->index(39, 0).data().toString(), "01/02/2024");

  // An editor on row 2, part typed: it stays open, with its text, through every change.
  grid->edit(m->index(1, 1));
  QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(grid->focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("42");
  for (const auto& [what, change] : changes) {
    change();
    ASSERT_TRUE(editor) << what;
    EXPECT_EQ(editor->text(), "42") << what;
    EXPECT_TRUE(editor->isVisible()) << what;
  }
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_EQ(f.grd.GetText(2, 2), "42.00");

  sel->setCurrentIndex(m->index(1, 1), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(m->index(0, 0), m->index(1, 1)), QItemSelectionModel::ClearAndSelect);
  grid->edit(m->index(1, 1));
  editor = qobject_cast<QLineEdit*>(grid->focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("7");
  f.grd.MaxRows = 1;  // row 2 goes, with its editor; the active cell moves up to row 1
  kvtest::qt::settle();
  EXPECT_FALSE(editor);
  EXPECT_EQ(grid->currentIndex(), m->index(0, 1));
  EXPECT_EQ(selected(), (std::vector<std::pair<int, int>>{{0, 1}}));
  f.grd.MaxRows = 3;
  EXPECT_EQ(f.grd.GetText(2, 2), "");  // nothing of the closed editor's text reached the grid

  // Rows emptied and filled again while the redraw is held are new rows: the editor on them closes
  // without writing, and a row hidden before shows.
  f.grd.RowHidden(3) = true;
  sel->setCurrentIndex(m->index(1, 1), QItemSelectionModel::NoUpdate);
  grid->edit(m->index(1, 1));
  editor = qobject_cast<QLineEdit*>(grid->focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("9");
  f.grd.ReDraw = false;
  f.grd.MaxRows = 0;
  f.grd.MaxRows = 3;
  f.grd.ReDraw = true;
  kvtest::qt::settle();
  EXPECT_FALSE(editor);
  EXPECT_FALSE(grid->isRowHidden(2));
  EXPECT_EQ(f.grd.GetText(2, 2), "");

  sel->select(QItemSelection(m->index(0, 0), m->index(1, 1)), QItemSelectionModel::ClearAndSelect);
  f.grd.SetText(1, 2, "01032024");
  f.grd.InsertRows(1, 1);  // the rows move down: the view starts again
  EXPECT_EQ(m->index(2, 0).data().toString(), "01/03/2024");
  EXPECT_LE(sel->selectedIndexes().size(), 1);
  f.Unload();
}

// A load changes the grid's rows and columns: the window draws the grid once with all of it, not
// once before Qt lays the new rows and widths out and again after, nor again when Qt shows the
// scroll bars the new rows and widths ask for.
TEST(GridViews, ALoadIsDrawnOnce) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Show();
  auto* grid = static_cast<QTableView*>(kvtest::qt::widgetOf(ui, f.grd));
  for (int i = 0; i < 5; ++i) kvtest::qt::settle();
  ASSERT_FALSE(grid->verticalScrollBar()->isVisible());
  ASSERT_FALSE(grid->horizontalScrollBar()->isVisible());
  kvtest::qt::EventCount paints(grid->viewport(), QEvent::Paint);
  kvtest::qt::EventCount downPaints(grid->verticalScrollBar(), QEvent::Paint);
  kvtest::qt::EventCount acrossPaints(grid->horizontalScrollBar(), QEvent::Paint);
  // The register's load hides the grid while it fills it.
  f.grd.Visible = false;
  f.grd.MaxRows = 40;
  f.grd.ColWidth(1) = 150;
  // A long load serves the events now and then (its progress window): the grid's layout may start
  // there, before the load is done.
  kvtest::qt::settle();
  f.grd.ColHidden(4) = true;
  f.grd.MaxRows = 60;
  f.grd.SetText(2, 30, "12.5");
  f.grd.Visible = true;
  for (int i = 0; i < 5; ++i) kvtest::qt::settle();
  EXPECT_EQ(paints.count, 1);
  EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
  EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
  EXPECT_EQ(downPaints.count, 1);
  EXPECT_EQ(acrossPaints.count, 1);
  EXPECT_EQ(grid->columnWidth(0), qt::toPixels(f.grd.ColumnTwips(1)));
  f.Unload();
}

// The view follows the program's TopRow and LeftCol: set before the window shows (the register's
// load scrolls the ledger grid to the first row's partner), set right after many rows came in,
// and set to rows a post appends at the end; the layout the view makes meanwhile never reports
// itself back as a scroll of the user's. A top row the end of the grid keeps from the top edge
// gives way to the row the view shows there, with the part of it the edge cuts.
TEST(GridViews, TheViewFollowsTopRowAndLeftCol) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.grd.MaxRows = 200;
  f.grd.MaxCols = 40;
  f.grd.TopRow = 150;
  f.grd.LeftCol = 20;
  f.Show();
  QTableView* grid = tableOf(ui, f, 40);
  ASSERT_NE(grid, nullptr);
  // The first and last rows on view, the first column, and the model's top row and left column.
  const auto shown = [&] {
    kvtest::qt::settle();
    const int bottom = grid->rowAt(grid->viewport()->height() - 1);
    return std::vector<int>{grid->rowAt(0) + 1, bottom < 0 ? f.grd.MaxRows() : bottom + 1, grid->columnAt(0) + 1,
                            f.grd.TopRow(), f.grd.LeftCol()};
  };
  std::vector<int> view = shown();
  EXPECT_EQ(view[0], 150);
  EXPECT_EQ(view[2], 20);
  EXPECT_EQ(view[3], 150);
  // Back to the top, then many rows at once and a row among them.
  f.grd.TopRow = 1;
  f.grd.LeftCol = 1;
  f.grd.MaxRows = 30;
  view = shown();
  EXPECT_EQ(view[0], 1);
  f.grd.MaxRows = 300;
  f.grd.TopRow = 250;
  f.grd.LeftCol = 5;
  view = shown();
  EXPECT_EQ(view[0], 250);
  EXPECT_EQ(view[2], 5);
  EXPECT_EQ(view[3], 250);
  // Rows a post appends, the last of them made the top row: on view, as far down as the view goes.
  f.grd.MaxRows = 302;
  f.grd.TopRow = 302;
  view = shown();
  EXPECT_LT(view[0], 302);
  EXPECT_EQ(view[1], 302);
  EXPECT_EQ(view[3], view[0]);
  EXPECT_EQ(f.grd.TopRowOffset(), qt::toTwips(-grid->rowViewportPosition(view[0] - 1)));
  f.Unload();
}

}  // namespace

namespace {

// A flexible grid's fixed rows and columns stay in place while the rest scrolls under them.
TEST(GridViews, FixedRowsAndColumnsStayWhileTheRestScrolls) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.Rows = 60;
  f.flex.Cols = 30;
  f.flex.FixedRows = 1;
  f.flex.FixedCols = 1;
  // Built by appending: GCC 12 warns falsely about "r" + std::to_string(r) in Release.
  auto label = [](char kind, int n) {
    std::string text(1, kind);
    text += std::to_string(n);
    return text;
  };
  for (int r = 0; r < 60; ++r) f.flex.TextMatrix(r, 0) = label('r', r);
  for (int c = 0; c < 30; ++c) f.flex.TextMatrix(0, c) = label('c', c);
  f.Show();
  kvtest::qt::settle();
  QTableView* table = tableOf(ui, f, 30);
  ASSERT_NE(table, nullptr);
  auto* m = table->model();
  table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
  table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
  kvtest::qt::settle();
  // The scrolled cells start far below and right; the heading row and column still show.
  EXPECT_GT(table->rowAt(0), 10);
  EXPECT_GT(table->columnAt(0), 5);
  QTableView* top = kvtest::qt::viewShowing(table, m->index(0, 20));
  QTableView* left = kvtest::qt::viewShowing(table, m->index(50, 0));
  QTableView* corner = kvtest::qt::viewShowing(table, m->index(0, 0));
  for (QTableView* v : {top, left, corner}) {
    ASSERT_NE(v, table);
    EXPECT_TRUE(v->isVisible());
  }
  // Each sits over the table's margin, showing its part in line with the scrolled cells.
  EXPECT_EQ(top->rowAt(0), 0);
  EXPECT_EQ(top->columnAt(0), table->columnAt(0));
  EXPECT_EQ(left->columnAt(0), 0);
  EXPECT_EQ(left->rowAt(0), table->rowAt(0));
  EXPECT_EQ(corner->indexAt({1, 1}), m->index(0, 0));
  EXPECT_LE(top->geometry().bottom(), table->viewport()->geometry().top());
  EXPECT_LE(left->geometry().right(), table->viewport()->geometry().left());
  f.Unload();
}

// The frozen views give a row its height when it shows, in whichever view shows it, and stay
// against the cells' area when the grid changes size.
TEST(GridViews, FrozenViewsTakeTheRowsTheyShowAndFollowTheCells) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.Rows = 8;
  f.flex.Cols = 4;
  f.flex.FixedRows = 1;
  f.flex.FixedCols = 1;
  f.flex.RowHidden(3) = true;
  f.flex.RowHeight(3) = 600;
  f.flex.ColWidth(2) = 0;
  f.Show();
  kvtest::qt::settle();
  QTableView* table = tableOf(ui, f, 4);
  ASSERT_NE(table, nullptr);
  auto* m = table->model();
  const int tall = qt::toPixels(600), wide = qt::toPixels(1500);
  auto left = [&](int row) { return kvtest::qt::viewShowing(table, m->index(row, 0)); };
  auto top = [&](int col) { return kvtest::qt::viewShowing(table, m->index(0, col)); };
  EXPECT_TRUE(left(3)->isRowHidden(3));
  f.flex.RowHidden(3) = false;
  f.flex.ColWidth(2) = 1500;
  kvtest::qt::settle();
  for (QTableView* v : {table, left(3)}) {
    EXPECT_FALSE(v->isRowHidden(3));
    EXPECT_EQ(v->rowHeight(3), tall);
  }
  for (QTableView* v : {table, top(2)}) {
    EXPECT_FALSE(v->isColumnHidden(2));
    EXPECT_EQ(v->columnWidth(2), wide);
  }
  // A row that becomes fixed moves to the views above the cells, with its height.
  f.flex.FixedRows = 4;
  kvtest::qt::settle();
  EXPECT_TRUE(table->isRowHidden(3));
  EXPECT_NE(top(1), table);
  EXPECT_EQ(top(1)->rowHeight(3), tall);
  EXPECT_EQ(kvtest::qt::viewShowing(table, m->index(3, 0))->rowHeight(3), tall);
  for (int twips : {2000, 4000}) {
    f.flex.Move(0, 3000, 4000 + twips, twips);
    kvtest::qt::settle();
    const QRect cells = table->viewport()->geometry();
    EXPECT_EQ(top(1)->geometry().bottom() + 1, cells.top()) << twips;
    EXPECT_EQ(left(5)->geometry().right() + 1, cells.left()) << twips;
    EXPECT_EQ(left(5)->geometry().top(), cells.top()) << twips;
    EXPECT_EQ(left(5)->height(), cells.height()) << twips;
    EXPECT_EQ(top(1)->width(), cells.width()) << twips;
  }
  f.Unload();
}

}  // namespace
// While the user drags the scroll box of a flexible grid, the tip names the row at the top; the
// cell under the mouse is the grid's MouseRow before its double-click event runs.
TEST(GridViews, ScrollTipsAndTheMouseCellOfAFlexibleGrid) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.Rows = 200;
  for (int r = 1; r < 200; ++r) f.flex.TextMatrix(r, 1) = "row " + std::to_string(r);
  f.flex.ScrollTips = true;
  f.flex.BeforeScrollTip = [&f](int row) { f.flex.ScrollTipText = f.flex.TextMatrix(row, 1)(); };
  int clickedRow = -2;
  f.flex.DblClick = [&] { clickedRow = f.flex.MouseRow(); };
  f.Show();
  QTableView* list = tableOf(ui, f, 3);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = list->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setSliderDown(true);
  bar->setSliderPosition(50);
  const int top = list->rowAt(0);
  EXPECT_GT(top, 1);
  EXPECT_EQ(QToolTip::text().toStdString(), "row " + std::to_string(top));
  bar->setSliderDown(false);

  QWidget* vp = list->viewport();
  const QModelIndex cell = list->model()->index(top + 2, 1);
  QPointF at(list->visualRect(cell).center());
  QMouseEvent press(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &press);
  EXPECT_EQ(clickedRow, top + 2);
  f.Unload();
}

namespace {

// The headings show whole, drawn in the grid's font: the last of 30,000 row numbers and a heading
// text in the heading column, column headings in their bold face, and a flexible grid's bold
// heading cell.
TEST(GridViews, HeadingsShowWholeInTheGridsFont) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.Move(0, 0, 9300, 6600);  // room for the grids inside the window's frame
  f.grd.MaxRows = 30000;
  f.grd.ColWidth(0) = 1;
  f.grd.SetText(0, 2, "Transaction");
  f.grd.SetText(2, 0, "Starting Balance");
  f.grd.ColWidth(2) = 3;
  f.flex.FixedRows = 1;
  f.flex.TextMatrix(0, 2) = "View";
  f.flex.ColWidth(2) = 300;
  f.flex.Cell(flex::cp::FontBold, 0, 2) = true;
  f.Show();
  kvtest::qt::settle();
  QTableView* grid = tableOf(ui, f, 5);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->horizontalHeader()->font(), grid->font());
  grid->scrollToBottom();
  kvtest::qt::settle();
  std::string all;
  for (const std::string& line : kvtest::qt::WhatIsCut(ui, f)) all += line + "\n";
  EXPECT_EQ(all, "");
}

}  // namespace

namespace {

// The program moves the active cell: the cell it leaves is drawn again without its highlight, in
// both kinds of grid, at once, not at the user's next move.
TEST(GridViews, AMoveOfTheProgramTakesTheHighlightAlong) {
  App();
  qt::QtBackend ui;
  GridForm f;
  f.flex.FixedRows = 1;
  f.Show();
  kvtest::qt::settle();
  QTableView* grid = tableOf(ui, f, 5);
  QTableView* list = tableOf(ui, f, 3);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(list, nullptr);
  f.grd.SetActiveCell(2, 1);
  f.flex.Row = 1;
  f.flex.Col = 1;
  kvtest::qt::settle();
  const QRect cell = grid->visualRect(grid->model()->index(0, 1));
  const QRect row = list->visualRect(list->model()->index(1, 1));
  kvtest::qt::PaintRecorder gridPaints(grid->viewport()), listPaints(list->viewport());
  f.grd.SetActiveCell(4, 3);
  f.flex.Row = 2;
  kvtest::qt::settle();
  EXPECT_FALSE(grid->selectionModel()->isSelected(grid->model()->index(0, 1)));
  EXPECT_TRUE(gridPaints.drawn.contains(cell));
  EXPECT_FALSE(list->selectionModel()->isSelected(list->model()->index(1, 1)));
  EXPECT_TRUE(listPaints.drawn.contains(row));
}

}  // namespace
