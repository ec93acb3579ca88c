// The flexible grid control: lists, summaries, qualifier tables and the user-profile grid. Rows
// and columns count from 0; the first FixedRows rows and FixedCols columns are headings. Cells
// hold texts with per-cell check state (0 no box, 1 checked, 2 unchecked), alignment, colours,
// bold, italic and border lines; columns hold a width in twips (0 hides), a data value, a sort
// code, a data type and a display format; rows hold a hidden flag, a data value and the outline
// (node flag, level, collapsed). The grid subtotals, sorts, selects, copies, prints, edits and
// saves itself to a text file of its own.
//
// Events report the user's actions only (through the user* entry points a backend calls), with
// three exceptions the windows rely on: a sort fires AfterSort, moving the current cell fires
// the row/column change events whoever moved it, and an edit session the program opens and ends
// (EditCell, FinishEditing) fires the edit events as the user's would.
//
// Bound to a data source (setDataSource), the grid holds no data texts of its own: Rows and Cols
// are the headings plus the source's records and fields, the last heading row shows the field
// names, a data cell reads the source's record (row FixedRows is record 0, column FixedCols
// field 0), a text written into a data cell goes to the source, and a sort asks the source to
// order its records by the field. Formats, colours and check boxes stay the grid's own.
//
// The save format (SaveGrid/LoadGrid): UTF-8 lines ending in LF,
//   KVPROFILE 1
//   size <rows> <cols> <fixedRows> <fixedCols>
//   col <c> <escaped column data>           one per column with data
//   row <r> <node 0/1> <level>              one per row that is a node or has a level
//   cell <r> <c> <check> <escaped text>     one per cell with a text or a check box
//   sum <hex FNV-1a 64 of every line above, each with its LF>
// Escapes: "\\" for "\", "\n" for LF, "\r" for CR, "\t" for TAB. The file is written to a
// temporary file in the same folder and renamed over the old one, with the mode its caller gives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/grids/FlexDataSource.h"
#include "platform/grids/GridAccessor.h"
#include "platform/grids/GridPrint.h"

namespace kv {

namespace flex {
// Cell(...) properties.
enum class cp { Text, TextDisplay, Checked, Alignment, BackColor, ForeColor, FontBold, FontItalic };
// Check states.
inline constexpr int NoCheckbox = 0, Checked = 1, Unchecked = 2;
// Column sort codes (ColSort and Sort).
inline constexpr int SortNone = 0, SortGenericAscending = 1, SortGenericDescending = 2, SortNumericAscending = 3,
                     SortNumericDescending = 4, SortStringNoCaseAscending = 5, SortStringNoCaseDescending = 6,
                     SortStringAscending = 7, SortStringDescending = 8, SortUseColSort = 9;
// ColDataType codes.
inline constexpr int DTEmpty = 0, DTShort = 2, DTLong = 3, DTSingle = 4, DTDouble = 5, DTCurrency = 6, DTDate = 7,
                     DTString = 8, DTBoolean = 11;
// Alignment.
inline constexpr int AlignLeftCenter = 1, AlignCenterCenter = 4, AlignRightCenter = 7, AlignGeneral = 9;
// Subtotal functions.
inline constexpr int STNone = 0, STClear = 1, STSum = 2, STCount = 4, STAverage = 5, STMax = 6, STMin = 7;
// Outline states (IsCollapsed).
inline constexpr int OutlineExpanded = 0, OutlineCollapsed = 2;
// SelectionMode.
inline constexpr int SelFree = 0, SelByRow = 1, SelByColumn = 2, SelListBox = 3;
// Editable.
inline constexpr int EDNone = 0, EDKbd = 1, EDKbdMouse = 2;
// FillStyle.
inline constexpr int FillSingle = 0, FillRepeat = 1;
// The most cells (rows times columns) a grid takes from a file: a file that asks for more is
// refused before anything is allocated, however small it is. A grid holds its rows and columns
// and only the cells that were set, but the windows lay out and walk the whole shape.
inline constexpr long long MaxFileCells = 1'000'000;
// Each side within MaxFileCells as well as the product: a shape of 0 rows and a billion columns
// holds no cells but would still allocate every column.
inline constexpr bool ShapeFits(long long rows, long long cols) {
  return rows >= 0 && cols >= 0 && rows <= MaxFileCells && cols <= MaxFileCells && rows * cols <= MaxFileCells;
}
}  // namespace flex

class FlexGrid;

// One Cell(property, r1, c1, r2, c2) access: reads the first cell, writes the whole range.
class FlexCellRef {
 public:
  FlexCellRef(FlexGrid* g, flex::cp p, int r1, int c1, int r2, int c2) : g_(g), p_(p), r1_(r1), c1_(c1), r2_(r2), c2_(c2) {}
  FlexCellRef& operator=(long v);
  FlexCellRef& operator=(int v) { return *this = static_cast<long>(v); }
  FlexCellRef& operator=(bool v) { return *this = static_cast<long>(v ? 1 : 0); }
  FlexCellRef& operator=(const std::string& text);
  FlexCellRef& operator=(const char* text) { return *this = std::string(text); }
  operator long() const;
  std::string text() const;

 private:
  FlexGrid* g_;
  flex::cp p_;
  int r1_, c1_, r2_, c2_;
};

class FlexGrid : public Control {
 public:
  FlexGrid(Form& form, std::string name, int index = -1);
  ControlKind kind() const override { return ControlKind::FlexGrid; }

  // ---- shape ----
  Accessor<FlexGrid, int> Rows{this, &FlexGrid::getRows, &FlexGrid::setRows};
  Accessor<FlexGrid, int> Cols{this, &FlexGrid::getCols, &FlexGrid::setCols};
  Accessor<FlexGrid, int> FixedRows{this, &FlexGrid::getFixedRows, &FlexGrid::setFixedRows};
  Accessor<FlexGrid, int> FixedCols{this, &FlexGrid::getFixedCols, &FlexGrid::setFixedCols};

  // ---- texts ----
  Indexed2<FlexGrid, std::string> TextMatrix{this, &FlexGrid::getTextMatrix, &FlexGrid::setTextMatrix};
  // The current cell's text.
  TextAccessor<FlexGrid> Text{this, &FlexGrid::getText, &FlexGrid::setText};
  // The text as shown: the column's format applied to a number (or a date) the cell holds.
  std::string TextDisplay(int row, int col) const;
  // A cell range property; r2/c2 of -1 mean the same as r1/c1.
  FlexCellRef Cell(flex::cp property, int r1, int c1, int r2 = -1, int c2 = -1) { return {this, property, r1, c1, r2, c2}; }
  // Adds a row at the end (or before `row`): the text's TAB-separated parts fill its columns.
  void AddItem(const std::string& text, int row = -1);
  void RemoveItem(int row);
  // Empties every text (fixed cells included) and every check box; keeps the shape.
  void Clear();

  // ---- columns ----
  Indexed<FlexGrid, int> ColWidth{this, &FlexGrid::getColWidth, &FlexGrid::setColWidth};  // twips; -1 default
  Indexed<FlexGrid, bool> ColHidden{this, &FlexGrid::getColHidden, &FlexGrid::setColHidden};
  Indexed<FlexGrid, std::string> ColData{this, &FlexGrid::getColData, &FlexGrid::setColData};
  Indexed<FlexGrid, int> ColSort{this, &FlexGrid::getColSort, &FlexGrid::setColSort};
  Indexed<FlexGrid, int> ColDataType{this, &FlexGrid::getColDataType, &FlexGrid::setColDataType};
  Indexed<FlexGrid, std::string> ColFormat{this, &FlexGrid::getColFormat, &FlexGrid::setColFormat};
  Indexed<FlexGrid, int> ColAlignment{this, &FlexGrid::getColAlignment, &FlexGrid::setColAlignment};

  // ---- rows ----
  Indexed<FlexGrid, bool> RowHidden{this, &FlexGrid::getRowHidden, &FlexGrid::setRowHidden};
  Indexed<FlexGrid, int> RowHeight{this, &FlexGrid::getRowHeight, &FlexGrid::setRowHeight};
  Indexed<FlexGrid, long> RowData{this, &FlexGrid::getRowData, &FlexGrid::setRowData};
  // Subtotal rows and outline nodes share one flag.
  Indexed<FlexGrid, bool> IsSubtotal{this, &FlexGrid::getIsNode, &FlexGrid::setIsNode};
  Indexed<FlexGrid, bool> IsNode{this, &FlexGrid::getIsNode, &FlexGrid::setIsNode};
  Indexed<FlexGrid, int> RowOutlineLevel{this, &FlexGrid::getLevel, &FlexGrid::setLevel};
  Indexed<FlexGrid, int> IsCollapsed{this, &FlexGrid::getCollapsed, &FlexGrid::setCollapsed};
  // Moves a row to another position (the user's row drag).
  void MoveRow(int from, int to);
  // Starts the user's drag of a row: a window's MouseDown calls it over the row's handle; the
  // backend ends the drag where the user lets go (userDropRow) or cancels it.
  void DragRow(int row) { dragRow_ = row; }
  int draggedRow() const { return dragRow_; }

  // ---- outline and subtotals ----
  // Collapses the nodes deeper than `level` and expands the others (-1 expands all).
  void Outline(int level);
  // The node above the row one level up; -1 when none.
  int ParentNode(int row) const;
  // The last row under a node (the node itself when it has no children).
  int LastChildRow(int row) const;
  // Inserts a subtotal row after every run of equal texts in column groupOn, totalling column
  // totalOn (function STSum ...); groupOn -1 totals all rows in one grand-total row at the end.
  // Calls for further columns with the same groupOn write into the subtotal rows already there,
  // so the columns share them. The caption (or the group's text) stands in column groupOn, a grand
  // total's in the first column that is not fixed. STClear removes every subtotal row. Format is
  // a Format pattern for the totals ("" writes the plain number).
  void Subtotal(int function, int groupOn = 0, int totalOn = 0, const std::string& format = {}, long backColor = -1,
                long foreColor = -1, bool fontBold = false, const std::string& caption = {});

  // ---- current cell, selection and view ----
  Accessor<FlexGrid, int> Row{this, &FlexGrid::getRow, &FlexGrid::setRow};
  Accessor<FlexGrid, int> Col{this, &FlexGrid::getCol, &FlexGrid::setCol};
  Accessor<FlexGrid, int> RowSel{this, &FlexGrid::getRowSel, &FlexGrid::setRowSel};
  Accessor<FlexGrid, int> ColSel{this, &FlexGrid::getColSel, &FlexGrid::setColSel};
  void Select(int row, int col, int rowSel = -1, int colSel = -1);
  // The selected block: the rectangle between the current cell and RowSel/ColSel, or the block a
  // right press inside it kept around the cell it made current (userContextPress), whose RowSel
  // and ColSel are then the current cell's. Commands on the selection (copy, totals, filling)
  // take this block; commands on the current row take Row.
  void SelectionBounds(int& row1, int& col1, int& row2, int& col2) const;
  // The same selection by its two corners, for the commands that search it from where it begins:
  // the current cell and RowSel/ColSel as the user dragged them, or a kept block's top left and
  // bottom right.
  void SelectionCorners(int& row, int& col, int& rowSel, int& colSel) const;
  // Whether the selection is such a block kept around the current cell.
  bool BlockKept() const { return keptBlock_.has_value(); }
  // The selected range's texts: TAB between cells, CR LF between rows.
  std::string Clip() const;
  Accessor<FlexGrid, int> TopRow{this, &FlexGrid::getTopRow, &FlexGrid::setTopRow};
  Accessor<FlexGrid, int> LeftCol{this, &FlexGrid::getLeftCol, &FlexGrid::setLeftCol};
  bool RowIsVisible(int row) const;
  bool ColIsVisible(int col) const;
  void ShowCell(int row, int col);
  Accessor<FlexGrid, bool> Redraw{this, &FlexGrid::getRedraw, &FlexGrid::setRedraw};
  Property<int> FillStyle{this, flex::FillSingle};
  Property<int> AutoSizeMode{this, 0};
  Property<int> SelectionMode{this, flex::SelFree};
  Property<int> Editable{this, flex::EDNone};
  Property<bool> ExplorerBar{this, false};  // a header click sorts
  Property<bool> ScrollTips{this, false};
  Property<std::string> ScrollTipText{this};
  Property<long> BackColorAlternate{this, -1};
  // The fixed cells' background, and the area below the last row.
  Property<long> BackColorFixed{this, 0x8000000F}, BackColorBkg{this, 0x8000000C};
  Property<int> GridLines{this, 1}, GridLinesFixed{this, 1};  // 0 none
  Property<bool> AllowUserResizing{this, true};
  // Fits columns c1..c2 to their texts (headings included), plus `extraSpace` twips.
  void AutoSize(int col1, int col2 = -1, bool equal = false, int extraSpace = 0);
  // Border lines of the current cell, or of the selection when FillStyle is 1. Widths -1 leave a
  // line unchanged.
  void CellBorder(long color, int left, int top, int right, int bottom, int vertical, int horizontal);
  // Border widths of a cell (for views and tests): top, bottom, left, right.
  struct Borders {
    int left = 0, top = 0, right = 0, bottom = 0;
    long color = 0;
  };
  Borders cellBorders(int row, int col) const;
  // Sort the rows below the headings by the columns Col..ColSel with a code, or by their ColSort (9).
  // A cell's check box is its first key, as a Boolean column's value: unchecked (or no box) before
  // checked when ascending; its text comes next. The generic codes compare two numbers by value,
  // anything else by its lower-case text; in a date column (ColDataType 7) dates by date, a text
  // that is no date before them. Header clicks sort the same way.
  Accessor<FlexGrid, int> Sort{this, &FlexGrid::getSort, &FlexGrid::setSort};
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }
  // Twips per character for AutoSize measures; a backend sets it from the real font.
  void setCharWidthTwips(int twips) { charTwips_ = twips > 0 ? twips : 105; }
  // The backend's measures of the grid's font: the width of a text (bold or not) in twips, the
  // margins a cell keeps around its text and the room a check box takes. Until a backend sets them
  // no text is measured.
  void setTextMetrics(std::function<int(const std::string& text, bool bold)> textTwips, int paddingTwips, int checkTwips);

  // ---- printing ----
  // Prints the grid titled with docName. False when the user cancelled the printer dialog.
  bool PrintGrid(const std::string& docName, bool showDialog = false, int orientation = 0, int marginLR = -1,
                 int marginTB = -1);
  GridPrintJob printJob(const std::string& docName) const;

  // ---- bound data ----
  // Shows the source's rows (nullptr: the grid's own cells again). The grid does not own the
  // source; the caller keeps it alive while it is bound.
  void setDataSource(FlexDataSource* source);
  FlexDataSource* dataSource() const { return source_; }
  // Takes the counts again after the source changed its rows (a new query).
  void DataRefresh();

  // ---- save and load ----
  // Raise RuntimeError with the file error numbers; a damaged file (a bad line or checksum, or a
  // shape beyond flex::ShapeFits) raises 13 naming the line, and leaves the grid as
  // it was.
  // mode: of the file written; a grid file of no one else's reading is its owner's alone.
  void SaveGrid(const std::string& path, unsigned mode = 0600) const;
  void LoadGrid(const std::string& path);

  // ---- events ----
  std::function<void(int OldRow, int OldCol, int NewRow, int NewCol, bool& Cancel)> BeforeRowColChange;
  std::function<void()> RowColChange, SelChange;
  std::function<void(int Row, int Col, bool& Cancel)> BeforeEdit;
  std::function<void(int Row, int Col, const std::string& EditText, bool& Cancel)> ValidateEdit;
  std::function<void(int Row, int Col)> AfterEdit;
  std::function<void(int Col, int Order)> AfterSort;
  std::function<void(int Row)> BeforeScrollTip;
  std::function<void(int Row, int Col)> StartEdit;
  // A key pressed in the cell editor; setting KeyCode to 0 keeps it from the editor.
  std::function<void(int Row, int Col, int& KeyCode, int Shift)> KeyDownEdit;
  // A dragged row is dropped: BeforeMoveRow may set Position to -1 to keep the row where it was;
  // AfterMoveRow follows a move.
  std::function<void(int Row, int& Position)> BeforeMoveRow;
  std::function<void(int Row, int Position)> AfterMoveRow;

  // ---- input from a backend ----
  bool userMoveTo(int row, int col);
  // A right press on a cell, before the window hears of the press (MouseDown): the row and cell
  // become the current ones as a click makes them, so that the window's menu acts on the row
  // pressed; a selection of more than one cell that holds them stays selected for the commands
  // on it (SelectionBounds). A press on a heading moves nothing; one on a fixed column takes its
  // row.
  // False when the move was refused (BeforeRowColChange): the window then hears of no press.
  bool userContextPress(int row, int col);
  void userSelect(int row, int col, int rowSel, int colSel);
  // The user stretched the selection from the current cell to (rowSel, colSel) in the view, which
  // shows it already: the other corner moves and SelChange fires; the current cell stays.
  void userExtendSelection(int rowSel, int colSel);
  // The user typed a text into a cell: BeforeEdit and ValidateEdit may refuse it; AfterEdit follows.
  bool userEditCell(int row, int col, const std::string& text);
  // The user clicked a check box, or pressed Space on its cell: BeforeEdit may refuse; AfterEdit
  // follows. A box in a heading row toggles too: heading rows keep boxes in view (the user grid's
  // Disabled row) and their texts stay out of reach of userEditCell.
  bool userToggleCheck(int row, int col);
  // A click on a column heading: with ExplorerBar on, sorts by the column (toggling the order)
  // and fires AfterSort.
  void userHeaderClick(int col);
  void userMouseOver(int row, int col) { mouseRow_ = row, mouseCol_ = col; }
  void userResizeColumn(int col, int widthTwips) { setColWidth(col, widthTwips); }
  // The user let the dragged row go over row `position`: BeforeMoveRow, the move, AfterMoveRow.
  // False when nothing moved (no drag, the same row, or refused).
  bool userDropRow(int position);
  void userCancelDrag() { dragRow_ = -1; }
  // The scroll tip for a row while the user drags the scroll bar: BeforeScrollTip sets ScrollTipText.
  std::string userScrollTip(int row);
  // The user scrolled: the view shows `topRow` at its top edge (TopRow; the view shows it already).
  void userScrollTo(int topRow);
  // The user opened the cell editor on a cell (a double-click, F2, typing); false when refused.
  bool userStartEdit(int row, int col);
  // The user changed the editor's text.
  void userEditorText(const std::string& text);
  // A key in the cell editor: KeyDownEdit sees it first; false when it was swallowed.
  bool userEditorKeyDown(int& keyCode, int shift);
  // The user ended the edit (Enter or a click elsewhere keeps the text, Escape cancels).
  void userFinishEdit(bool cancel) { FinishEditing(cancel); }

  // ---- the cell editor ----
  // An edit session on one cell: the program opens it with EditCell (or the user with
  // userStartEdit), the user types into the editor (userEditorText, keys through KeyDownEdit),
  // and FinishEditing ends it: the text goes through ValidateEdit into the cell and AfterEdit
  // follows, unless the edit is cancelled or refused. Only one cell is edited at a time.
  //   no edit --EditCell / userStartEdit (BeforeEdit may refuse)--> editing (StartEdit fired)
  //   editing --FinishEditing(cancel) / userFinishEdit--> no edit
  // userEditCell (a whole edit at once, from the views' own editors) stays as it is.
  void EditCell();
  bool Editing() const { return editing_; }
  // Its editor keeps the keys it edits text with, and Escape (Control::keepsEditingKeys).
  bool keepsEditingKeys() const override { return editing_; }
  // Keys typed into it go to KeyDownEdit, not KeyDown (Control::editorTakesKeys).
  bool editorTakesKeys() const override { return editing_; }
  bool editRefused() const override { return editRefused_; }
  int EditRow() const { return editing_ ? editRow_ : -1; }
  int EditCol() const { return editing_ ? editCol_ : -1; }
  // The editor's text while editing; the program may replace it (the editor shows the new text).
  const std::string& EditText() const { return editText_; }
  void SetEditText(const std::string& text);
  void FinishEditing(bool cancel = false);

  // ---- for views ----
  struct Damage {
    bool layout = false, cells = false;
  };
  const Damage& damage() const { return damage_; }
  void clearDamage() { damage_ = {}; }
  int cellCheck(int row, int col) const;
  int cellAlignment(int row, int col) const;
  long cellBackColor(int row, int col) const;
  long cellForeColor(int row, int col) const;
  bool cellBold(int row, int col) const;
  bool cellItalic(int row, int col) const;
  // The width a column is shown at, in twips: its ColWidth, never narrower than the texts of its
  // heading rows (the fixed rows) in the real font, so no heading is cut; hidden columns 0.
  int effectiveColWidth(int col) const;
  void propertyChanged() override;

 private:
  friend class FlexCellRef;
  // What a cell looks like besides its text and check box. Few cells look other than the grid's
  // default, so a cell names its look by number in the grid's table of looks (0 the default): a
  // list of 30,000 rows of 16 columns then takes 20 MB less.
  struct FlexLook {
    std::int8_t bold = -1, italic = -1;
    std::int16_t align = -1;
    long back = -1, fore = -1;
    Borders border;
    bool operator==(const FlexLook& o) const {
      return bold == o.bold && italic == o.italic && align == o.align && back == o.back && fore == o.fore &&
             border.left == o.border.left && border.top == o.border.top && border.right == o.border.right &&
             border.bottom == o.border.bottom && border.color == o.border.color;
    }
  };
  struct FlexCell {
    std::string text;
    std::uint32_t look = 0;  // in looks_
    std::int8_t check = 0;
  };
  struct FlexRow {
    std::vector<FlexCell> cells;
    bool hidden = false, node = false;
    int level = 0, collapsed = 0, height = -1;
    int subtotalGroup = -2;  // the grouping column a subtotal row totals (-1 the grand total)
    long data = 0;
  };
  struct FlexCol {
    int width = -1;
    bool hidden = false;
    std::string data, format;
    int sort = 0, dataType = 0, align = flex::AlignGeneral;
  };

  int getRows() const { return static_cast<int>(rows_.size()); }
  void setRows(const int& n);
  int getCols() const { return static_cast<int>(cols_.size()); }
  void setCols(const int& n);
  int getFixedRows() const { return fixedRows_; }
  void setFixedRows(const int& n);
  int getFixedCols() const { return fixedCols_; }
  void setFixedCols(const int& n);
  std::string getTextMatrix(int r, int c) const;
  void setTextMatrix(int r, int c, const std::string& v);
  std::string getText() const { return getTextMatrix(row_, col_); }
  void setText(const std::string& v);
  int getColWidth(int c) const;
  void setColWidth(int c, const int& v);
  bool getColHidden(int c) const;
  void setColHidden(int c, const bool& v);
  std::string getColData(int c) const;
  void setColData(int c, const std::string& v);
  int getColSort(int c) const;
  void setColSort(int c, const int& v);
  int getColDataType(int c) const;
  void setColDataType(int c, const int& v);
  std::string getColFormat(int c) const;
  void setColFormat(int c, const std::string& v);
  int getColAlignment(int c) const;
  void setColAlignment(int c, const int& v);
  bool getRowHidden(int r) const;
  void setRowHidden(int r, const bool& v);
  int getRowHeight(int r) const;
  void setRowHeight(int r, const int& v);
  long getRowData(int r) const;
  void setRowData(int r, const long& v);
  bool getIsNode(int r) const;
  void setIsNode(int r, const bool& v);
  int getLevel(int r) const;
  void setLevel(int r, const int& v);
  int getCollapsed(int r) const;
  void setCollapsed(int r, const int& v);
  int getRow() const { return row_; }
  void setRow(const int& v);
  int getCol() const { return col_; }
  void setCol(const int& v);
  int getRowSel() const { return rowSel_; }
  void setRowSel(const int& v);
  int getColSel() const { return colSel_; }
  void setColSel(const int& v);
  int getTopRow() const { return topRow_; }
  void setTopRow(const int& v);
  int getLeftCol() const { return leftCol_; }
  void setLeftCol(const int& v);
  bool getRedraw() const { return redraw_; }
  void setRedraw(const bool& v);
  int getSort() const { return 0; }
  void setSort(const int& code);

  // The source's field and record shown in a cell; false for headings or when nothing is bound.
  bool boundCell(int r, int c, std::int32_t& field, std::int32_t& record) const;
  std::string cellText(int r, int c) const;
  void putText(int r, int c, const std::string& text);
  // Orders a bound grid through its source; false when it cannot.
  bool sortBound(int col, int code);

  bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < getRows() && c < getCols(); }
  // A row keeps its cells up to the last one written; the cells after it read as an empty cell
  // that was never set. A grid thus costs the cells it holds, not the rows times the columns of
  // its shape (a file may declare a shape of a million cells and hold a few hundred).
  static const FlexCell& cellIn(const FlexRow& row, int c);
  bool stored(int r, int c) const { return static_cast<std::size_t>(c) < rows_[r].cells.size(); }
  const FlexCell& cellOf(int r, int c) const { return cellIn(rows_[r], c); }
  FlexCell& cellFor(int r, int c);
  FlexCell* cell(int r, int c) { return valid(r, c) ? &cellFor(r, c) : nullptr; }
  const FlexCell* cell(int r, int c) const { return valid(r, c) ? &cellOf(r, c) : nullptr; }
  const FlexLook& lookOf(const FlexCell& cell) const { return looks_[cell.look]; }
  // Gives the cell its look changed by `change`, a look of the table's or a new one.
  void restyle(FlexCell& cell, const std::function<void(FlexLook&)>& change);
  // The range a formatting write covers: the cell, or the selection with FillStyle 1.
  void formatRange(int& r1, int& c1, int& r2, int& c2) const;
  void moveCurrent(int row, int col);
  // After rows were taken away: the fixed rows, the current row and the top row lie within those left.
  void keepWithinRows();
  void sortRows(int r1, int r2, const std::vector<std::pair<int, int>>& keys);
  void applyOutline();
  int visibleRowCount() const;
  void touchCells();
  void touchLayout();

  std::vector<FlexRow> rows_;
  std::vector<FlexCol> cols_;
  struct FlexLookHash {
    std::size_t operator()(const FlexLook& l) const {
      std::size_t h = static_cast<std::size_t>(l.back) * 31 + static_cast<std::size_t>(l.fore);
      for (long v : {long{l.bold}, long{l.italic}, long{l.align}, long{l.border.left}, long{l.border.top},
                     long{l.border.right}, long{l.border.bottom}, l.border.color})
        h = h * 31 + static_cast<std::size_t>(v);
      return h;
    }
  };
  std::vector<FlexLook> looks_{FlexLook{}};
  std::unordered_map<FlexLook, std::uint32_t, FlexLookHash> lookNumbers_{{FlexLook{}, 0}};
  int fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  // The block a right press kept around the current cell it moved; any other move of the current
  // cell or of the selection, and any change of the rows or columns, drops it.
  struct Block {
    int top, left, bottom, right;
  };
  std::optional<Block> keptBlock_;
  int topRow_ = 1, leftCol_ = 1;
  bool redraw_ = true;
  int mouseRow_ = -1, mouseCol_ = -1;
  int dragRow_ = -1;
  int charTwips_ = 105;
  std::function<int(const std::string&, bool)> textTwips_;
  int paddingTwips_ = 0, checkTwips_ = 0;
  mutable std::vector<int> headingTwips_;  // per column, -1 until measured; cleared by every change
  int headingTwips(int col) const;
  int lastSortCol_ = -1, lastSortOrder_ = 0;
  bool editing_ = false;
  bool editRefused_ = false;  // ValidateEdit turned down the last edit's text
  int editRow_ = -1, editCol_ = -1;
  std::string editText_;
  FlexDataSource* source_ = nullptr;
  Damage damage_;
};

}  // namespace kv
