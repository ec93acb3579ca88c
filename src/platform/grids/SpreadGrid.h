// The spreadsheet grid control: the register and ledger grids, the split editor, the automatic-
// entry grid and the chart's property grid. It is a row store with typed cells, driven the way
// those windows drive it: by an addressing state (Col/Row, Col2/Row2, BlockMode; -1 means all)
// whose cell or block the cell properties (Text, CellType, Lock, BackColor ...) read and write,
// and by Action commands.
//
// Cell values. Each cell keeps the text it was given, normalised by the cell's type when written:
//   - date: any of "mmddyyyy", "mm/dd/yyyy", "mmddyy", "m/d/yy" is kept as "mm/dd/yyyy", so both
//     register and ledger forms of one date read back alike and sort by date; a text that is not
//     a date is kept as given. Text and Value both give this text.
//   - float: a number typed with separators, sign or parentheses is kept as the number. Text gives
//     it formatted with the cell's decimals and, when TypeFloatSeparator is set, thousands
//     separators ("-1,234.56"); Value gives the plain number ("-1234.56"), the form for
//     arithmetic. A text starting "=" is a formula when AllowUserFormulas is set: Text gives the
//     formula, Value its result ("" when it cannot be evaluated). Any other text is kept as given
//     (Text gives it, Value gives "").
//   - integer: as float, without decimals and separators.
//   - check box: "1" when set, "0" when clear, "" when never set.
//   - combo box: the text of the chosen item (TypeComboBoxCurSel chooses by index).
//   - edit: the text, cut to TypeMaxEditLen characters when a limit is set; static text: as given.
// The limits of a type (TypeDateMin/Max, TypeFloatMin/Max) and Lock govern what the user may type
// (userEditCell); the program's own writes are kept as written.
//
// Attributes (type, lock, colours, font) are kept per cell over per column over the sheet: a
// write to a whole column or the sheet replaces what its cells had of that attribute, a write to a
// cell or a row overrides it for those cells. The last write wins.
//
// Events report the user's actions only (through the user* entry points a backend calls); the
// program's own changes fire none. Rows grow and shrink by MaxRows alone: InsertRows and
// DeleteRows keep MaxRows (the last row drops off an insert; a delete adds an empty last row).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/GridAccessor.h"
#include "platform/grids/GridPrint.h"
#include "platform/grids/RowCellPool.h"

namespace kv {

namespace spread {
// CellType values.
inline constexpr int TypeDate = 0, TypeEdit = 1, TypeFloat = 2, TypeInteger = 3, TypeStaticText = 5,
                     TypeComboBox = 8, TypeCheckBox = 10;
// Action commands.
inline constexpr int ActionActiveCell = 0, ActionSelectBlock = 2, ActionDeleteRow = 5, ActionInsertRow = 7,
                     ActionDeselectBlock = 14, ActionClipboardCopy = 22, ActionSort = 25, ActionPrint = 32;
// TypeHAlign.
inline constexpr int AlignLeft = 0, AlignRight = 1, AlignCenter = 2;
// EditEnterAction: what Enter does after an edit.
inline constexpr int EnterNone = 0, EnterUp = 1, EnterDown = 2, EnterLeft = 3, EnterRight = 4, EnterNext = 5;
// OperationMode: 0 normal, 1 read only, 2 row, 3 single select, 4 multi select, 5 extended select.
inline constexpr int OpNormal = 0, OpReadOnly = 1, OpRow = 2, OpSingleSelect = 3, OpMultiSelect = 4, OpExtendedSelect = 5;
// SortKeyOrder.
inline constexpr int SortNone = 0, SortAscending = 1, SortDescending = 2;
// A colour value that means "not set here".
inline constexpr std::uint32_t NoColor = 0xFFFFFFFFu;
}  // namespace spread

class SpreadGrid : public Control {
 public:
  SpreadGrid(Form& form, std::string name, int index = -1);
  ControlKind kind() const override { return ControlKind::SpreadGrid; }

  // ---- sheet ----
  Accessor<SpreadGrid, int> MaxRows{this, &SpreadGrid::getMaxRows, &SpreadGrid::setMaxRows};
  Accessor<SpreadGrid, int> MaxCols{this, &SpreadGrid::getMaxCols, &SpreadGrid::setMaxCols};
  // The last row that holds a text (0 when none).
  int DataRowCnt() const;
  // The last column that holds a text in any row (0 when none).
  int DataColCnt() const;
  // An empty sheet with the default settings (500 rows, 500 columns, no texts, default types).
  void Reset();

  // ---- addressing ----
  Accessor<SpreadGrid, int> Row{this, &SpreadGrid::getRow, &SpreadGrid::setRow};
  Accessor<SpreadGrid, int> Col{this, &SpreadGrid::getCol, &SpreadGrid::setCol};
  Accessor<SpreadGrid, int> Row2{this, &SpreadGrid::getRow2, &SpreadGrid::setRow2};
  Accessor<SpreadGrid, int> Col2{this, &SpreadGrid::getCol2, &SpreadGrid::setCol2};
  Accessor<SpreadGrid, bool> BlockMode{this, &SpreadGrid::getBlockMode, &SpreadGrid::setBlockMode};
  // Write-only command on the addressed cell or block (spread::Action...). Reading gives the last one.
  Accessor<SpreadGrid, int> Action{this, &SpreadGrid::getAction, &SpreadGrid::setAction};

  // ---- cell content of the addressed cell (a write goes to every cell of the block) ----
  TextAccessor<SpreadGrid> Text{this, &SpreadGrid::getText, &SpreadGrid::setText};
  TextAccessor<SpreadGrid> Value{this, &SpreadGrid::getValue, &SpreadGrid::setValue};
  // The cell's text into `out`; false (and "") when the cell holds no text or lies outside.
  bool GetText(int col, int row, std::string& out) const;
  std::string GetText(int col, int row) const;
  // What the cell shows while no editor is open on it: its text, except that a formula cell shows
  // the figure it counts as any amount cell shows its number (the formula itself while it cannot
  // be counted). Views and printouts draw this; the editor takes the text.
  std::string ShownText(int col, int row) const;
  void SetText(int col, int row, const std::string& text);
  std::string GetValue(int col, int row) const;
  // Starts fetching a row's cells into the processor's cache, for a pass that goes through the
  // rows in turn: sorted rows lie apart in memory. Changes nothing; a row outside is ignored.
  void PrefetchRow(int row) const;
  // The cell's number for arithmetic: float/integer value, formula result; nothing otherwise.
  std::optional<double> GetNumber(int col, int row) const;
  // True when the formula (with or without its "=") parses.
  bool IsFormulaValid(const std::string& formula) const;
  Accessor<SpreadGrid, bool> AllowUserFormulas{this, &SpreadGrid::getAllowFormulas, &SpreadGrid::setAllowFormulas};

  // ---- cell types and their settings (addressed cell or block) ----
  Accessor<SpreadGrid, int> CellType{this, &SpreadGrid::getCellType, &SpreadGrid::setCellType};
  TextAccessor<SpreadGrid> TypeDateMin{this, &SpreadGrid::getDateMin, &SpreadGrid::setDateMin};  // "mmddyyyy"
  TextAccessor<SpreadGrid> TypeDateMax{this, &SpreadGrid::getDateMax, &SpreadGrid::setDateMax};
  Accessor<SpreadGrid, int> TypeFloatDecimalPlaces{this, &SpreadGrid::getDecimals, &SpreadGrid::setDecimals};
  TextAccessor<SpreadGrid> TypeFloatMin{this, &SpreadGrid::getFloatMin, &SpreadGrid::setFloatMin};
  TextAccessor<SpreadGrid> TypeFloatMax{this, &SpreadGrid::getFloatMax, &SpreadGrid::setFloatMax};
  Accessor<SpreadGrid, bool> TypeFloatSeparator{this, &SpreadGrid::getSeparator, &SpreadGrid::setSeparator};
  Accessor<SpreadGrid, int> TypeMaxEditLen{this, &SpreadGrid::getMaxEditLen, &SpreadGrid::setMaxEditLen};  // 0: no limit
  Accessor<SpreadGrid, int> TypeHAlign{this, &SpreadGrid::getHAlign, &SpreadGrid::setHAlign};
  Accessor<SpreadGrid, bool> TypeCheckCenter{this, &SpreadGrid::getCheckCenter, &SpreadGrid::setCheckCenter};
  // Combo items as one text, items separated by TAB.
  TextAccessor<SpreadGrid> TypeComboBoxList{this, &SpreadGrid::getComboList, &SpreadGrid::setComboList};
  Accessor<SpreadGrid, bool> TypeComboBoxEditable{this, &SpreadGrid::getComboEditable, &SpreadGrid::setComboEditable};
  int TypeComboBoxCount() const;
  // Item pointer for TypeComboBoxString.
  Accessor<SpreadGrid, int> TypeComboBoxIndex{this, &SpreadGrid::getComboIndex, &SpreadGrid::setComboIndex};
  TextAccessor<SpreadGrid> TypeComboBoxString{this, &SpreadGrid::getComboString, &SpreadGrid::setComboString};
  // The chosen item (-1 when the text is no item); writing it sets the cell text to that item.
  Accessor<SpreadGrid, int> TypeComboBoxCurSel{this, &SpreadGrid::getComboCurSel, &SpreadGrid::setComboCurSel};

  // ---- cell attributes (addressed cell or block); they hide the control-wide ones ----
  Accessor<SpreadGrid, bool> Lock{this, &SpreadGrid::getLock, &SpreadGrid::setLock};
  Accessor<SpreadGrid, long> BackColor{this, &SpreadGrid::getBackColor, &SpreadGrid::setBackColor};
  Accessor<SpreadGrid, long> ForeColor{this, &SpreadGrid::getForeColor, &SpreadGrid::setForeColor};
  Accessor<SpreadGrid, bool> FontBold{this, &SpreadGrid::getFontBold, &SpreadGrid::setFontBold};
  Accessor<SpreadGrid, bool> FontItalic{this, &SpreadGrid::getFontItalic, &SpreadGrid::setFontItalic};
  TextAccessor<SpreadGrid> FontName{this, &SpreadGrid::getFontName, &SpreadGrid::setFontName};
  Accessor<SpreadGrid, double> FontSize{this, &SpreadGrid::getFontSize, &SpreadGrid::setFontSize};
  // Font and colours of the addressed cell or block written together: each one given is written
  // as its own property writes it (FontName, FontSize, FontBold, FontItalic, ForeColor,
  // BackColor), a block of cells in one pass over its cells.
  struct CellStyle {
    std::optional<std::string> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic;
    std::optional<long> foreColor, backColor;
  };
  void SetStyle(const CellStyle& style);
  // A mark the program keeps on a cell, apart from its font and colours: no font, colour or style
  // write changes it, and a view draws it over whatever the cell shows (a corner mark), so that
  // neither a bold font nor the active cell's bold hides or fakes it. It moves with the cell (a
  // sort, an inserted row); a write to whole columns replaces their cells' own, as any attribute.
  Accessor<SpreadGrid, bool> CellMark{this, &SpreadGrid::getCellMark, &SpreadGrid::setCellMark};
  // One number the program keeps with each row (the chart keeps its row's key there).
  Indexed<SpreadGrid, long> RowData{this, &SpreadGrid::getRowData, &SpreadGrid::setRowData};

  // ---- columns and rows ----
  // Width in characters of the grid's font; column 0 is the row-heading column.
  Indexed<SpreadGrid, double> ColWidth{this, &SpreadGrid::getColWidth, &SpreadGrid::setColWidth};
  Indexed<SpreadGrid, bool> ColHidden{this, &SpreadGrid::getColHidden, &SpreadGrid::setColHidden};
  Indexed<SpreadGrid, bool> RowHidden{this, &SpreadGrid::getRowHidden, &SpreadGrid::setRowHidden};
  // Height in twips; row 0 is the heading row.
  Indexed<SpreadGrid, double> RowHeight{this, &SpreadGrid::getRowHeight, &SpreadGrid::setRowHeight};
  // A width in characters and the twips it takes: the characters at the font's character width,
  // and the padding a cell keeps around its text (none for a width of 0).
  int ColWidthToTwips(double width) const;
  double TwipsToColWidth(int twips) const;
  // The width a column is shown at, in twips: its ColWidth, but never narrower than its heading
  // or, in a date column, than a date ("00/00/0000") in the grid's bold font, so neither is cut.
  // A width of 0 stays 0. Column 0 is the row-heading column: never narrower than its widest
  // heading (a row's text, or the last row's number). In whole pixels, as the screen shows it.
  int ColumnTwips(int col) const;
  // Whether the column (1 to MaxCols) is on the sheet the user sees: not hidden, and not 0 wide,
  // which hides a column as well. The user's keys and clicks never make another column active.
  bool ColShown(int col) const;
  // A row's height as the screen shows it, in whole pixels.
  int RowHeightToTwips(int row) const;
  Property<bool> DisplayRowHeaders{this, true}, DisplayColHeaders{this, true};
  Property<long> ShadowColor{this, 0x8000000F}, ShadowDark{this, 0x80000010}, ShadowText{this, 0x80000012};
  Property<bool> GridShowHoriz{this, true}, GridShowVert{this, true};
  Property<int> ScrollBars{this, 3};  // 0 none, 1 horizontal, 2 vertical, 3 both
  Property<std::string> DragPicture{this};

  // ---- behaviour ----
  // On while the program holds it on (F2 and the like) and while the user types into a cell: a
  // key handler that reads it leaves the keys of an open editor (Delete, the arrows) to the editor.
  // Switched off while a cell is typed into, the edit ends with the text typed (its Change fires).
  Accessor<SpreadGrid, bool> EditMode{this, &SpreadGrid::getEditMode, &SpreadGrid::setEditMode};
  Property<int> EditEnterAction{this, spread::EnterNone};
  Accessor<SpreadGrid, bool> ReDraw{this, &SpreadGrid::getReDraw, &SpreadGrid::setReDraw};
  Accessor<SpreadGrid, int> TopRow{this, &SpreadGrid::getTopRow, &SpreadGrid::setTopRow};
  Accessor<SpreadGrid, int> LeftCol{this, &SpreadGrid::getLeftCol, &SpreadGrid::setLeftCol};
  // Twips of the left column and of the top row that lie scrolled past the cells' edge: a view
  // asked for a corner beyond the end of the grid shows its last column at the right edge (its
  // last row at the bottom) and cuts the first one it shows. 0 otherwise, and whenever the
  // program sets LeftCol or TopRow. Cell positions count them.
  int LeftColOffset() const { return leftOffset_; }
  int TopRowOffset() const { return topOffset_; }
  Property<int> OperationMode{this, spread::OpNormal};
  // Sorting: SortBy 0 sorts rows; keys 1..3 are columns (0 none) with orders 1 ascending, 2 descending.
  Property<int> SortBy{this, 0};
  Indexed<SpreadGrid, int> SortKey{this, &SpreadGrid::getSortKey, &SpreadGrid::setSortKey};
  Indexed<SpreadGrid, int> SortKeyOrder{this, &SpreadGrid::getSortKeyOrder, &SpreadGrid::setSortKeyOrder};

  // ---- active cell and selection ----
  int ActiveRow() const { return activeRow_; }
  int ActiveCol() const { return activeCol_; }
  // Moving the active cell to another cell ends an edit of the cell it leaves and switches
  // EditMode off (see the cell being edited below).
  void SetActiveCell(int col, int row);
  bool IsBlockSelected() const;
  // The selected block (corners ordered); false when none.
  bool GetSelectedBlock(int& col, int& row, int& col2, int& row2) const;
  // Rows selected in the row-selection modes.
  int SelModeSelCount() const { return static_cast<int>(selectedRows_.size()); }
  bool IsRowSelected(int row) const { return selectedRows_.count(row) != 0; }
  // The selected cells as text: cells separated by TAB, every row ended by CR LF.
  std::string SelectionClipText() const;
  std::string ClipText(int col, int row, int col2, int row2) const;

  // Scrolls as little as the cell needs to be on view within the grid's Height and Width: a row
  // above the top row or below the last row shown becomes the top row (the view then shows it as
  // near the top as the end of the grid lets it), a column likewise the left column. A hidden row
  // or column, or a cell on view already, moves nothing.
  void ShowCell(int col, int row);

  // ---- geometry (twips, relative to the grid's top-left corner, heading row and column included) ----
  // False when the cell is not on view (hidden, or scrolled away above or left of the top-left cell).
  bool GetCellPos(int col, int row, int& x, int& y, int& width, int& height) const;
  // The cell under a point; false (and -1, -1) outside every cell. Headings are row 0 / column 0.
  bool GetCellFromScreenCoord(int& col, int& row, int x, int y) const;
  // The backend's measures of the grid's font: twips per character of width, the padding of a
  // cell's text in twips, and the width of a text in the bold font. Until a backend sets them a
  // character is 105 twips, a cell has no padding and no text is measured.
  void setTextMetrics(int charTwips, int paddingTwips, std::function<int(const std::string&)> textTwips);

  // ---- rows ----
  void InsertRows(int row, int count);
  void DeleteRows(int row, int count);

  // ---- printing ----
  Property<std::string> PrintJobName{this}, PrintHeader{this}, PrintFooter{this}, PrintAbortMsg{this};
  Property<int> PrintOrientation{this, 0};  // 0 default, 1 portrait, 2 landscape
  Property<bool> PrintColHeaders{this, true}, PrintRowHeaders{this, true}, PrintGrid{this, true}, PrintColor{this, true};
  // Margins in twips; -1 keeps the printer's.
  Property<int> PrintMarginLeft{this, -1}, PrintMarginTop{this, -1}, PrintMarginRight{this, -1}, PrintMarginBottom{this, -1};
  Property<bool> PrintShowDialog{this, false};
  // What Action 32 hands to the printer: the visible rows up to the last data cell.
  GridPrintJob printJob() const;

  // ---- events (user actions only) ----
  std::function<void(int Col, int Row)> Change, Click, DblClick;
  std::function<void(int Col, int Row, int ButtonDown)> ButtonClicked;
  std::function<void(int Col, int Row, int NewCol, int NewRow, bool& Cancel)> LeaveCell;
  std::function<void(int Row, int NewRow, bool& Cancel)> LeaveRow;
  std::function<void(int Col1, int Col2)> ColWidthChange;
  std::function<void(int Row1, int Row2)> RowHeightChange;
  std::function<void(int OldLeft, int OldTop, int NewLeft, int NewTop)> TopLeftChange;
  // The user pressed a key that moves on from the last cell (Tab/Enter past the end).
  std::function<void(bool AdvanceNext, bool& Cancel)> Advance;
  // The user's number was refused for passing the cell's TypeFloatMin or TypeFloatMax, the bound
  // it passed given as the cell holds it ("2000000009.99"); the cell keeps its text.
  std::function<void(int Col, int Row, const std::string& Limit)> NumberOutOfRange;
  // The user's text in a number cell was refused for being no number (nor a formula the cell
  // takes): "1,2", "1.2.3", "=A1+"; the cell keeps its text.
  std::function<void(int Col, int Row, const std::string& Text)> NotANumber;

  // ---- the cell being edited ----
  // An edit belongs to the cell it begins in: it begins, is checked by the program's key and
  // double-click handlers, and is written in that one cell, whatever keys lead to it. A backend
  // asks userBeginEdit before it opens an editor for the user: only the active cell is edited;
  // while the program holds EditMode on (its F2 and the like) only the cell it switched it on at;
  // and after a double click only when the DblClick handler did not switch EditMode off. The
  // editor's text goes into that cell alone (userCommitEdit). Moving the active cell to another
  // cell, by the program or the user, ends the edit: its text is not taken afterwards (a backend
  // commits an editor before it reports the user's own move).
  bool Editing() const { return editCol_ > 0; }
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  // byDoubleClick: the editor opens for the double click just reported (userDoubleClick).
  bool userBeginEdit(int col, int row, bool byDoubleClick = false);
  // The editor's text: written as userEditCell writes it when the edit of that cell is open;
  // refused, with nothing written, otherwise. The edit ends either way.
  bool userCommitEdit(int col, int row, const std::string& text);
  // The editor closed without its text (Escape, or the edit ended).
  void userEndEdit() { editCol_ = editRow_ = 0; }
  // Whether a cell's editor takes the text a key or a paste would give it: a number cell takes
  // only the characters a number is typed with (cells::NumberCharacters), no letter, unless the
  // text is a formula the cell allows; any other cell takes any text. An editor refuses the key or
  // the paste that would give it a text its cell does not take.
  bool userEditorTakes(int col, int row, std::string_view text) const;
  // While a cell is edited, its editor keeps the keys it edits text with (Ctrl+A, C, V and X).
  bool keepsEditingKeys() const override { return Editing(); }
  bool editRefused() const override { return !editRefusal_.empty(); }

  // ---- input from a backend ----
  // Moves the active cell as the user did: LeaveCell (may cancel), then LeaveRow when the row
  // changes (may cancel). Returns whether the move happened; never to a column not shown.
  bool userMoveTo(int col, int row);
  void userClick(int col, int row);
  void userDoubleClick(int col, int row);
  // A right press on a cell, before the window hears of the press (MouseDown): the cell becomes
  // the active one as a click makes it, so that the window's menu acts on the row pressed; a
  // selected block or rows it lies in stay selected for the commands on them (SelectionHolds).
  // False when the move was refused (LeaveCell, LeaveRow): the window then hears of no press.
  bool userContextPress(int col, int row);
  // True when the selected block, or the selected rows (more than one), hold the cell.
  bool SelectionHolds(int col, int row) const;
  // The user finished typing `text` into a cell: refused (false) when the cell is locked, static,
  // a check box, or the text does not fit the type and its limits; else written, and Change fires
  // when the cell's value changed (an editor closed on the value it opened with changes nothing).
  bool userEditCell(int col, int row, const std::string& text);
  // Why userEditCell refused the last text ("" when it was accepted).
  const std::string& lastEditRefusal() const { return editRefusal_; }
  // A figure the last edit refused (no number, or past its cell's limits; NotANumber and
  // NumberOutOfRange tell it), with its cell: a backend gives the text back to the cell's editor,
  // selected, for the user to correct, where it would be lost otherwise. Taken once.
  struct RefusedFigure {
    int col = 0, row = 0;
    std::string text;
  };
  std::optional<RefusedFigure> takeRefusedFigure() { return std::exchange(refusedFigure_, std::nullopt); }
  // A click on a check-box cell: toggles it, then ButtonClicked and Change fire.
  bool userToggleCheck(int col, int row);
  // The user picked combo item `index` in a combo cell.
  bool userPickComboItem(int col, int row, int index);
  void userResizeColumn(int col, double widthChars);
  void userResizeRow(int row, double heightTwips);
  // The view shows leftCol and topRow at its top-left corner, each cut by the offset in twips
  // (see LeftColOffset); TopLeftChange fires when any of the four changed.
  void userScrollTo(int leftCol, int topRow, int leftOffset = 0, int topOffset = 0);
  void userSelectBlock(int col, int row, int col2, int row2);
  void userSelectRows(const std::vector<int>& rows);
  // The user's selection shrank to the one active cell: no block is selected any more.
  void userClearSelection();
  void userSetEditMode(bool on) { editMode_ = on; touchActive(); }
  // The user pressed Enter (or a key the program turned into Enter): the active cell moves as
  // EditEnterAction says, through userMoveTo, over hidden rows and columns not shown (ColShown). EnterNext goes right
  // and on to the first column of the next row; with nowhere to go Advance fires instead.
  // Returns whether the active cell moved.
  bool userEnterKey();

  // ---- for views: what changed since the view last looked ----
  struct Damage {
    bool layout = false;  // rows, columns, widths, hidden flags or headings changed
    bool rows = false;    // among them, heights or hidden flags of rows the sheet kept
    bool reset = false;   // rows moved or the whole sheet was replaced: the view starts again
    // The fewest rows and columns the sheet had meanwhile: those beyond were taken away, even
    // where as many came back.
    int keptRows = std::numeric_limits<int>::max(), keptCols = std::numeric_limits<int>::max();
    bool any = false;     // some cells changed: the rectangle below
    int col1 = 0, row1 = 0, col2 = -1, row2 = -1;
  };
  const Damage& damage() const { return damage_; }
  void clearDamage() { damage_ = {}; }

  // ---- resolved cell facts, for views and helpers ----
  struct CellFormat {
    int type = spread::TypeEdit;
    int hAlign = spread::AlignLeft;
    std::string dateMin = "01011900", dateMax = "12312100";
    int decimals = 2;
    std::string floatMin = "-99999999999.99", floatMax = "99999999999.99";
    bool separator = false;
    int maxEditLen = 0;
    bool checkCenter = false;
    std::vector<std::string> comboItems;
    bool comboEditable = false;
    bool operator==(const CellFormat&) const = default;
  };
  const CellFormat& cellFormat(int col, int row) const;
  bool cellLocked(int col, int row) const;       // Lock set, or static text
  long cellBackColor(int col, int row) const;    // -1: the default window colour
  long cellForeColor(int col, int row) const;
  bool cellBold(int col, int row) const;
  bool cellItalic(int col, int row) const;
  bool cellMarked(int col, int row) const;  // CellMark
  std::string cellFontName(int col, int row) const;
  double cellFontSize(int col, int row) const;
  // The heading text shown for a column (row 0) or a row (column 0).
  std::string headingText(int col, int row) const;

  void propertyChanged() override;

 private:
  // Per-cell attribute overrides; also used for a column's and the sheet's settings.
  struct Attrs {
    std::int32_t format = -1;
    std::uint32_t back = spread::NoColor, fore = spread::NoColor;
    std::int16_t font = -1;  // index into fonts_
    std::int8_t lock = -1, bold = -1, italic = -1, mark = -1;
    bool operator==(const Attrs&) const = default;
  };
  struct AttrsHash {
    std::size_t operator()(const Attrs& a) const;
  };
  // A cell's text: up to 11 bytes inside the cell, longer ones on the heap. A statement fills
  // most of its cells with short texts or none, so the cell stays 16 bytes with its attributes.
  class CellText {
   public:
    CellText() = default;
    CellText(const CellText& o) { assign(o.view()); }
    CellText(CellText&& o) noexcept;
    CellText& operator=(const CellText& o);
    CellText& operator=(CellText&& o) noexcept;
    ~CellText() { release(); }
    std::string_view view() const;
    std::string str() const { return std::string(view()); }
    bool empty() const { return bytes_[kCountAt] == 0; }
    void assign(std::string_view text);

   private:
    static constexpr std::size_t kCountAt = 11;  // the last byte: the inline count, or kOnHeap
    static constexpr unsigned char kOnHeap = 0xFF;
    void release();
    char bytes_[12] = {};  // the inline text, or the heap block's address (its length first)
  };
  struct Cell {
    CellText text;
    std::uint32_t attrs = 0;  // index into attrs_; 0: none set
  };
  struct RowStore {
    // Empty until a cell of the row is written; then 0 = row heading, 1..MaxCols.
    std::vector<Cell, rowcells::Allocator<Cell>> cells;
    bool hidden = false;
    double height = -1;  // -1: default
    long data = 0;
  };
  struct ColumnStore {
    Attrs a;
    double width = -1;  // -1: default
    bool hidden = false;
    // The attribute fields (attrBit) some cell of the column has set for itself: a write to the
    // whole column looks through its rows only for these. A bit may outlive the cells that set it.
    std::uint8_t cellsSet = 0;
    // Whether a cell of the column has been given a text: a new type looks through the rows of
    // the columns that have. May stay set after the texts are gone.
    bool heldText = false;
  };
  struct Font {
    std::string name;
    double size = 0;
    bool operator==(const Font&) const = default;
  };
  // A target of a property write: a set of cells expressed as whole sheet, whole columns or cells.
  struct Target {
    int c1, r1, c2, r2;  // -1 in c1 means all columns; -1 in r1 all rows
  };

  int getMaxRows() const { return static_cast<int>(rows_.size()) - 1; }
  void setMaxRows(const int& n);
  int getMaxCols() const { return maxCols_; }
  void setMaxCols(const int& n);
  int getRow() const { return row_; }
  void setRow(const int& v) { row_ = v; }
  int getCol() const { return col_; }
  void setCol(const int& v) { col_ = v; }
  int getRow2() const { return row2_; }
  void setRow2(const int& v) { row2_ = v; }
  int getCol2() const { return col2_; }
  void setCol2(const int& v) { col2_ = v; }
  bool getBlockMode() const { return blockMode_; }
  void setBlockMode(const bool& v) { blockMode_ = v; }
  int getAction() const { return lastAction_; }
  void setAction(const int& action);
  std::string getText() const;
  void setText(const std::string& v);
  std::string getValue() const;
  void setValue(const std::string& v);
  bool getAllowFormulas() const { return allowFormulas_; }
  void setAllowFormulas(const bool& v) { allowFormulas_ = v; }
  int getCellType() const;
  void setCellType(const int& v);
  std::string getDateMin() const;
  void setDateMin(const std::string& v);
  std::string getDateMax() const;
  void setDateMax(const std::string& v);
  int getDecimals() const;
  void setDecimals(const int& v);
  std::string getFloatMin() const;
  void setFloatMin(const std::string& v);
  std::string getFloatMax() const;
  void setFloatMax(const std::string& v);
  bool getSeparator() const;
  void setSeparator(const bool& v);
  int getMaxEditLen() const;
  void setMaxEditLen(const int& v);
  int getHAlign() const;
  void setHAlign(const int& v);
  bool getCheckCenter() const;
  void setCheckCenter(const bool& v);
  std::string getComboList() const;
  void setComboList(const std::string& v);
  bool getComboEditable() const;
  void setComboEditable(const bool& v);
  int getComboIndex() const { return comboIndex_; }
  void setComboIndex(const int& v) { comboIndex_ = v; }
  std::string getComboString() const;
  void setComboString(const std::string& v);
  int getComboCurSel() const;
  void setComboCurSel(const int& v);
  bool getLock() const;
  void setLock(const bool& v);
  long getBackColor() const;
  void setBackColor(const long& v);
  long getForeColor() const;
  void setForeColor(const long& v);
  bool getFontBold() const;
  void setFontBold(const bool& v);
  bool getFontItalic() const;
  void setFontItalic(const bool& v);
  bool getCellMark() const;
  void setCellMark(const bool& v);
  std::string getFontName() const;
  void setFontName(const std::string& v);
  double getFontSize() const;
  void setFontSize(const double& v);
  long getRowData(int row) const;
  void setRowData(int row, const long& v);
  double getColWidth(int col) const;
  void setColWidth(int col, const double& w);
  bool getColHidden(int col) const;
  void setColHidden(int col, const bool& v);
  bool getRowHidden(int row) const;
  void setRowHidden(int row, const bool& v);
  double getRowHeight(int row) const;
  void setRowHeight(int row, const double& h);
  // In edit mode while the program holds EditMode on, and while a cell's editor is open.
  bool getEditMode() const { return editMode_ || Editing(); }
  void setEditMode(const bool& v);
  bool getReDraw() const { return redraw_; }
  void setReDraw(const bool& v);
  int getTopRow() const { return topRow_; }
  void setTopRow(const int& v);
  int getLeftCol() const { return leftCol_; }
  void setLeftCol(const int& v);
  int getSortKey(int i) const;
  void setSortKey(int i, const int& v);
  int getSortKeyOrder(int i) const;
  void setSortKeyOrder(int i, const int& v);

  // Addressing.
  Target target() const;
  // The cell a read looks at: (Col, Row) with -1 read as the column's / sheet's own setting.
  bool inRange(int col, int row) const;
  // nullptr when the row holds no written cell yet (every cell of it is empty with defaults).
  const Cell* cellAt(int col, int row) const;
  Cell& ensureCell(int col, int row);
  template <typename Fn>
  void forEachCell(const Target& t, Fn&& fn);

  // Attributes.
  std::int32_t resolvedFormatIndex(int col, int row) const;
  // The format of a data cell (col and row from 1) held in `cell`: resolvedFormatIndex without
  // looking the cell up again.
  std::int32_t formatIndexOf(const Cell& cell, int col) const {
    if (const std::int32_t own = attrs_[cell.attrs].format; own != -1) return own;
    if (const std::int32_t column = cols_[static_cast<std::size_t>(col)].a.format; column != -1) return column;
    return sheet_.format != -1 ? sheet_.format : 0;
  }
  const CellFormat& readFormat() const;
  // Writes one attribute field over the addressed target; next(current) gives the new value for
  // the record of a cell, a column (row -1) or the sheet (both -1) from the value it resolves to
  // now (fallback when nothing sets it). True when a cell or column lost its own value of the
  // field to the column's or the sheet's.
  template <typename T, typename Next>
  bool writeAttr(T Attrs::*field, T unset, T fallback, const Next& next);
  template <typename T>
  T resolveAttr(T Attrs::*field, T unset, T fallback, int col, int row) const;
  // One bit per attribute field, for ColumnStore::cellsSet.
  static std::uint8_t attrBit(std::int32_t Attrs::*field);
  static std::uint8_t attrBit(std::uint32_t Attrs::*field);
  static std::uint8_t attrBit(std::int16_t Attrs::*field);
  static std::uint8_t attrBit(std::int8_t Attrs::*field);
  void updateFormat(const std::function<void(CellFormat&)>& change);
  void updateFont(const std::function<void(Font&)>& change);
  std::int32_t internFormat(const CellFormat& f);
  std::int16_t internFont(const Font& f);
  const Font& resolvedFont(int col, int row) const;

  // Values.
  // The text a cell of format f keeps for `text`: false when it keeps `text` as given, true
  // when `out` holds the text it keeps instead.
  bool normalise(const CellFormat& f, std::string_view text, std::string& out) const;
  // False when normalise keeps the text as given, seen from the type and the text's length alone.
  static bool mayNormalise(const CellFormat& f, std::string_view text);
  // The cell's text as shown into `out`.
  void displayText(int col, int row, const Cell& cell, std::string& out) const;
  std::string displayText(int col, int row, const Cell& cell) const;
  std::string valueText(int col, int row, const Cell& cell) const;
  std::optional<double> numberOf(int col, int row, int depth) const;
  // numberOf for a cell already looked up, with its format.
  std::optional<double> numberIn(const Cell& cell, const CellFormat& f, int depth) const;
  void writeCell(int col, int row, std::string_view text);  // col and row inside the sheet
  // writeCell for the user's text; whether the cell's value changed.
  bool writeChanges(int col, int row, std::string_view text);
  void renormaliseTarget(const Target& t);

  // Sorting.
  void sortTarget(const Target& t);

  // Widens what the view has yet to look at by the cells given; a load touches every cell it writes.
  void touch(int c1, int r1, int c2, int r2) {
    if (!damage_.any) {
      damage_.any = true;
      damage_.col1 = c1, damage_.row1 = r1, damage_.col2 = c2, damage_.row2 = r2;
    } else {
      damage_.col1 = std::min(damage_.col1, c1), damage_.row1 = std::min(damage_.row1, r1);
      damage_.col2 = std::max(damage_.col2, c2), damage_.row2 = std::max(damage_.row2, r2);
    }
    if (redraw_) notifyView();
  }
  void touchLayout();
  // Widths, hidden columns, headings or the sheet's size: no row kept has a new height or hidden flag.
  void touchLayoutKeepingRows();
  void touchReset();
  void touchActive();
  void notifyView();

  using RowTable = std::vector<RowStore, rowcells::Allocator<RowStore>>;
  RowTable rows_;  // index 0 = heading row
  std::vector<ColumnStore> cols_;  // index 0 = heading column
  Attrs sheet_;
  // The distinct attribute sets cells use, each once; 0 is the set with nothing set.
  std::vector<Attrs> attrs_{Attrs{}};
  std::unordered_map<Attrs, std::uint32_t, AttrsHash> attrsIndex_{{Attrs{}, 0}};
  std::uint32_t internAttrs(const Attrs& a);
  int maxCols_ = 0;
  std::vector<CellFormat> formats_;
  std::vector<Font> fonts_;
  int row_ = 1, col_ = 1, row2_ = 1, col2_ = 1;
  bool blockMode_ = false;
  int lastAction_ = 0;
  bool allowFormulas_ = false;
  int comboIndex_ = 0;
  bool editMode_ = false, redraw_ = true;
  // Where EditMode was switched on; the cell whose editor is open (0: none); a double click whose
  // editor may open (its DblClick handler left EditMode alone or on).
  int editModeCol_ = 0, editModeRow_ = 0, editCol_ = 0, editRow_ = 0;
  bool doubleClickEdit_ = false;
  int topRow_ = 1, leftCol_ = 1;
  int topOffset_ = 0, leftOffset_ = 0;
  int activeRow_ = 1, activeCol_ = 1;
  int sortKeys_[3] = {0, 0, 0}, sortOrders_[3] = {spread::SortAscending, spread::SortAscending, spread::SortAscending};
  bool hasSelection_ = false;
  int selC1_ = 0, selR1_ = 0, selC2_ = 0, selR2_ = 0;
  std::set<int> selectedRows_;
  int charTwips_ = 105, paddingTwips_ = 0;
  std::function<int(const std::string&)> textTwips_;
  std::string editRefusal_;
  std::optional<RefusedFigure> refusedFigure_;
  Damage damage_;
  mutable int dataRowCache_ = -1;
  mutable int rowHeadingCache_ = -1;  // rowHeadingTwips(); -1 when it must be measured again
  int rowHeadingTwips() const;

 public:
  // Everything the grid holds: its cells with their attributes, its rows and columns, the
  // addressing, the active cell, the scroll position and the selection. For a caller that tries
  // a change and must be able to put the grid back exactly as it was.
  struct Contents {
    RowTable rows;
    std::vector<ColumnStore> cols;
    Attrs sheet;
    std::vector<Attrs> attrs;
    int maxCols = 0;
    std::vector<CellFormat> formats;
    std::vector<Font> fonts;
    int row = 1, col = 1, row2 = 1, col2 = 1;
    bool blockMode = false;
    int topRow = 1, leftCol = 1, activeRow = 1, activeCol = 1;
    int sortKeys[3] = {0, 0, 0}, sortOrders[3] = {0, 0, 0};
    bool hasSelection = false;
    int selC1 = 0, selR1 = 0, selC2 = 0, selR2 = 0;
    std::set<int> selectedRows;
  };
  Contents SaveContents() const;
  void RestoreContents(Contents contents);
};

}  // namespace kv
