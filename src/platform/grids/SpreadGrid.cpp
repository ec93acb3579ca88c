/*
 * Keeps a spreadsheet grid's sheet in memory: a table of rows, row 0 holding the column headings,
 * each row with its own cell vector that is made only when a cell of the row is first written. A
 * cell holds a short text inline or a longer one in a block from rowcells, plus the index of an
 * interned attribute set in attrs_. Each attribute is looked up in the cell's own set, then the
 * column's, then the sheet's, and otherwise takes its default. Property writes address Col, Row,
 * Col2 and Row2 through target() and BlockMode, put texts into each type's stored form, and mark
 * damage_ for the attached view. Sorting, printing (a GridPrintJob), geometry and the user* entry
 * points that fire the event handlers all work on the same rows_, cols_ and attribute tables.
 */
#include "platform/grids/SpreadGrid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/grids/GridPrint.h"

namespace kv {
namespace {

// A new or reset sheet has 500 data rows and 500 data columns; rows_ and cols_ are one longer
// because index 0 holds the heading row and the heading column.
constexpr int kDefaultRows = 500;
constexpr int kDefaultCols = 500;
// Widths are kept in characters and turned into twips by ColWidthToTwips; the heading width
// applies to column 0 whenever its stored width is negative.
constexpr double kDefaultColWidth = 9.0;       // characters
constexpr double kDefaultHeadingWidth = 4.0;   // characters
// Used by getRowHeight whenever a row's stored height is negative, which is the state RowStore{}
// is given on Reset, on growth and on inserted rows.
constexpr double kDefaultRowHeight = 255.0;    // twips

// A row or column takes whole pixels on the screen: the twips it is placed by are those, so cells
// placed by summing rows (the register's boxes) stay on their rows however many lie above.
int wholePixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)) * TwipsPerPixel; }
// numberIn gives no number once a formula chain is deeper than this, so a formula that refers to
// itself, directly or through others, ends with no value and never recurses without end.
constexpr int kFormulaDepth = 32;

// Whether the text is `lowerCase` in any ASCII case.
bool equalsLower(std::string_view text, std::string_view lowerCase) {
  // Only `text` is folded to lower case, so `lowerCase` must already be all lower case. A size
  // mismatch is ruled out before any byte is read.
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes outside A to Z, including every byte of a multi-byte UTF-8 character, are compared as
    // they are.
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerCase[i]) return false;
  }
  return true;
}

// Cuts a UTF-8 text to at most n characters.
std::string cutChars(std::string_view s, int n) {
  // Counts lead bytes, meaning any byte whose top two bits are not 10. The text is cut just before
  // the lead byte of character n+1, so a multi-byte character is never split. For "héllo" and n =
  // 2, 'h' and 'é' are counted, and the 'l' at byte 3 finds count == 2, giving the first 3 bytes,
  // "hé".
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) return std::string(s.substr(0, i));
      ++count;
    }
  }
  return std::string(s);
}

// Whether a text has the form the grid writes dates in, MM/DD/YYYY: reading it as a date and
// writing that date again gives the same text.
bool isWrittenDate(std::string_view s) {
  // Only the shape is checked, so "13/45/2024" passes as well. normalise then keeps such a text
  // exactly as given.
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The number of UTF-8 characters, counted as lead bytes; userEditCell compares it with MaxEditLen.
int charCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// An empty text gives no items, not one empty item. Otherwise n tabs give n+1 items: "a\t\tb"
// gives "a", "", "b", and a trailing tab gives a trailing empty item.
std::vector<std::string> splitTabs(const std::string& s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::size_t start = 0;
  // The loop runs to i == size so that the piece after the last tab is added too.
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '\t') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// A formula is any text that starts with '='. Whether it is kept as a formula depends on the
// cell's type and on AllowFormulas.
bool isFormulaText(std::string_view s) { return !s.empty() && s[0] == '='; }

// A number's text without the zeros that end its decimals, and without its point when no
// decimal is left ("12.50" 12.5, "100.00" 100); a text without a point as it is.
std::string_view withoutTrailingZeros(std::string_view s) {
  // Without a point, zeros belong to the integer part and must stay: "100" is returned as it is.
  // With a point, "100.00" goes to "100." and then to "100", and "0.00" goes to "0".
  if (s.find('.') == std::string_view::npos) return s;
  while (!s.empty() && s.back() == '0') s.remove_suffix(1);
  // Drops a point left with no decimals after it, so "5.0" gives "5" and not "5.".
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

}  // namespace

// Index 0 of formats_ and fonts_ is the default that an unset attribute falls back to; Reset sets
// both tables back to that single entry.
SpreadGrid::SpreadGrid(Form& form, std::string name, int index) : Control(form, std::move(name), index) {
  formats_.push_back(CellFormat{});
  fonts_.push_back(Font{});
  Reset();
}

// Gives back a fresh 500 by 500 sheet with default widths, heights and formats, and no selection
// or sort keys. The interned attribute sets in attrs_ are left as they are.
void SpreadGrid::Reset() {
  rows_.assign(kDefaultRows + 1, RowStore{});
  maxCols_ = kDefaultCols;
  cols_.assign(maxCols_ + 1, ColumnStore{});
  sheet_ = Attrs{};
  formats_.assign(1, CellFormat{});
  fonts_.assign(1, Font{});
  // Col, Row, Col2 and Row2 all address cell (1, 1), with block mode off.
  row_ = col_ = row2_ = col2_ = 1;
  blockMode_ = false;
  allowFormulas_ = false;
  editMode_ = doubleClickEdit_ = false;
  editModeCol_ = editModeRow_ = editCol_ = editRow_ = 0;
  redraw_ = true;
  topRow_ = leftCol_ = activeRow_ = activeCol_ = 1;
  topOffset_ = leftOffset_ = 0;
  for (int i = 0; i < 3; ++i) {
    sortKeys_[i] = 0;
    sortOrders_[i] = spread::SortAscending;
  }
  hasSelection_ = false;
  selectedRows_.clear();
  // Zero is the exact count here because every row is empty. RestoreContents stores -1 instead,
  // because it cannot know the count.
  dataRowCache_ = 0;
  // Flags a full reset, together with layout and rows, so the view rebuilds everything at its next
  // sync.
  touchReset();
}

// A complete copy of every row's cells and texts, the column stores, the attribute and format
// tables, and the addressing, sort and selection state. The edit state, the redraw flag and the
// scroll offsets are not part of it.
SpreadGrid::Contents SpreadGrid::SaveContents() const {
  Contents c;
  c.rows = rows_;
  c.cols = cols_;
  c.sheet = sheet_;
  c.attrs = attrs_;
  c.maxCols = maxCols_;
  c.formats = formats_;
  c.fonts = fonts_;
  c.row = row_, c.col = col_, c.row2 = row2_, c.col2 = col2_;
  c.blockMode = blockMode_;
  c.topRow = topRow_, c.leftCol = leftCol_, c.activeRow = activeRow_, c.activeCol = activeCol_;
  std::copy(std::begin(sortKeys_), std::end(sortKeys_), c.sortKeys);
  std::copy(std::begin(sortOrders_), std::end(sortOrders_), c.sortOrders);
  c.hasSelection = hasSelection_;
  c.selC1 = selC1_, c.selR1 = selR1_, c.selC2 = selC2_, c.selR2 = selR2_;
  c.selectedRows = selectedRows_;
  return c;
}

// Takes the contents by value, so a caller can move a saved copy in without a second copy of its
// rows.
void SpreadGrid::RestoreContents(Contents c) {
  rows_ = std::move(c.rows);
  cols_ = std::move(c.cols);
  sheet_ = c.sheet;
  attrs_ = std::move(c.attrs);
  // Contents carries only the vector of sets. The hash index is rebuilt so that internAttrs finds
  // every existing set at its own position and never adds a duplicate of it.
  attrsIndex_.clear();
  for (std::size_t i = 0; i < attrs_.size(); ++i) attrsIndex_.emplace(attrs_[i], static_cast<std::uint32_t>(i));
  maxCols_ = c.maxCols;
  formats_ = std::move(c.formats);
  fonts_ = std::move(c.fonts);
  row_ = c.row, col_ = c.col, row2_ = c.row2, col2_ = c.col2;
  blockMode_ = c.blockMode;
  topRow_ = c.topRow, leftCol_ = c.leftCol, activeRow_ = c.activeRow, activeCol_ = c.activeCol;
  // The scroll offsets are not saved, so the restored top-left cell is shown from its edge.
  topOffset_ = leftOffset_ = 0;
  std::copy(std::begin(c.sortKeys), std::end(c.sortKeys), sortKeys_);
  std::copy(std::begin(c.sortOrders), std::end(c.sortOrders), sortOrders_);
  hasSelection_ = c.hasSelection;
  selC1_ = c.selC1, selR1_ = c.selR1, selC2_ = c.selC2, selR2_ = c.selR2;
  selectedRows_ = std::move(c.selectedRows);
  // Marks the data row count as unknown, so the next DataRowCnt call scans again.
  dataRowCache_ = -1;
  touchReset();
}

// ---------------------------------------------------------------- sheet size

void SpreadGrid::setMaxRows(const int& n) {
  // A sheet of n rows has n+1 entries in rows_. An unchanged count returns before any damage is
  // flagged, so the view is not redrawn.
  if (n < 0 || n == getMaxRows()) return;
  // Entry 0 of rows_ is the heading row, so n data rows need n+1 entries.
  const std::size_t rows = static_cast<std::size_t>(n) + 1;
  if (rows > rows_.capacity()) {
    // A large table is a mapping of whole huge pages, each cleared by the kernel when first
    // touched: the table fills the mapping it has before it moves, and moves to one four times
    // its size (room not touched costs nothing), so a load that adds a hundred rows at a time
    // moves it seldom and clears no page it does not use.
    const std::size_t grown = std::max(rows, 4 * rows_.capacity());
    // Room rounds a request of more than 64 KB up to whole 2 MB pages, so the capacity asked for
    // fills the last page of the mapping instead of leaving part of it unused.
    rows_.reserve(rowcells::Room(grown * sizeof(RowStore)) / sizeof(RowStore));
  }
  rows_.resize(rows);
  dataRowCache_ = -1;
  // After shrinking, the active and top rows are kept inside the sheet; with n = 0, max(1, n)
  // keeps them at 1.
  if (activeRow_ > n) activeRow_ = std::max(1, n);
  if (topRow_ > n) topRow_ = std::max(1, n);
  // selectedRows_ is ordered, so every selected row numbered above n is removed in one erase from
  // upper_bound(n).
  selectedRows_.erase(selectedRows_.upper_bound(n), selectedRows_.end());
  // The view is told to keep no more rows than still exist, and touchLayoutKeepingRows then redoes
  // the layout without rebuilding those rows.
  damage_.keptRows = std::min(damage_.keptRows, n);
  touchLayoutKeepingRows();
}

void SpreadGrid::setMaxCols(const int& n) {
  // The same early return as setMaxRows: a negative count or an unchanged one leaves everything as
  // it is.
  if (n < 0 || n == maxCols_) return;
  maxCols_ = n;
  cols_.resize(static_cast<std::size_t>(n) + 1);
  // Every row that has cells is widened or narrowed to n+1 cells. This keeps the rule that each
  // non-empty cell vector spans exactly maxCols_+1 columns, which cellAt, ensureCell and the raw
  // indexing in writeAttr and sortTarget rely on.
  for (auto& r : rows_)
    if (!r.cells.empty()) r.cells.resize(static_cast<std::size_t>(n) + 1);
  dataRowCache_ = -1;
  if (activeCol_ > n) activeCol_ = std::max(1, n);
  if (leftCol_ > n) leftCol_ = std::max(1, n);
  damage_.keptCols = std::min(damage_.keptCols, n);
  touchLayoutKeepingRows();
}

// Gives the last row with a non-empty data text; column 0 does not count. Rows are scanned from
// the bottom, so the scan stops at the first hit. The result is cached, and writeCell keeps the
// cache right as texts are written or cleared.
int SpreadGrid::DataRowCnt() const {
  if (dataRowCache_ >= 0) return dataRowCache_;
  // The scan counts from getMaxRows() and not from rows_.size(), which is always one larger.
  for (int r = getMaxRows(); r >= 1; --r) {
    const auto& cells = rows_[r].cells;
    for (std::size_t c = 1; c < cells.size(); ++c)
      if (!cells[c].text.empty()) return dataRowCache_ = r;
  }
  return dataRowCache_ = 0;
}

int SpreadGrid::DataColCnt() const {
  // Not cached. Each row is scanned from its right end, but only down to the best column found so
  // far: if row 1 has text in column 3 and row 2 in column 7, row 2 checks columns 500 down to 7
  // and row 3 stops at column 8.
  int last = 0;
  for (int r = 1; r <= getMaxRows(); ++r) {
    const auto& cells = rows_[r].cells;
    // The test `c > last` never reaches column 0, so a row heading never counts as data.
    for (int c = static_cast<int>(cells.size()) - 1; c > last; --c)
      if (!cells[c].text.empty()) {
        last = c;
        break;
      }
  }
  return last;
}

// ---------------------------------------------------------------- addressing

SpreadGrid::Target SpreadGrid::target() const {
  // Without block mode the target is the single cell at (Col, Row), even when either is -1.
  // forEachCell and writeAttr then read -1 as all columns or all rows.
  if (!blockMode_) return {col_, row_, col_, row_};
  Target t{col_, row_, col2_, row2_};
  // In block mode, -1 at either end of an axis means the whole axis, and a reversed pair is put in
  // order: Col = 5 with Col2 = 2 gives columns 2 to 5.
  if (t.c1 == -1 || t.c2 == -1) t.c1 = t.c2 = -1;
  else if (t.c1 > t.c2) std::swap(t.c1, t.c2);
  if (t.r1 == -1 || t.r2 == -1) t.r1 = t.r2 = -1;
  else if (t.r1 > t.r2) std::swap(t.r1, t.r2);
  return t;
}

// Index 0 counts as in range on both axes, because the headings live there.
bool SpreadGrid::inRange(int col, int row) const { return col >= 0 && col <= maxCols_ && row >= 0 && row <= getMaxRows(); }

const SpreadGrid::Cell* SpreadGrid::cellAt(int col, int row) const {
  // A null result stands for an empty cell with default attributes. That is the case outside the
  // sheet and for any row whose cells were never made.
  if (!inRange(col, row)) return nullptr;
  const auto& cells = rows_[row].cells;
  return cells.empty() ? nullptr : &cells[col];
}

SpreadGrid::Cell& SpreadGrid::ensureCell(int col, int row) {
  // No range check is done here, so every caller must pass col in 0..maxCols_ and row in
  // 0..getMaxRows(). The first write to a row makes its full width of maxCols_+1 cells at once.
  auto& cells = rows_[row].cells;
  if (cells.empty()) cells.resize(static_cast<std::size_t>(maxCols_) + 1);
  return cells[col];
}

// Calls fn(col, row) for every cell of the target inside the sheet; "all" covers the data cells
// (rows and columns from 1), headings only when addressed by number.
template <typename Fn>
void SpreadGrid::forEachCell(const Target& t, Fn&& fn) {
  // A -1 axis covers 1 to the maximum and leaves out the headings. Numbers given explicitly are
  // clamped to 0..maximum, so a heading row or column is reached only when it is named by its
  // number.
  int c1 = t.c1 == -1 ? 1 : std::max(0, t.c1), c2 = t.c1 == -1 ? maxCols_ : std::min(maxCols_, t.c2);
  int r1 = t.r1 == -1 ? 1 : std::max(0, t.r1), r2 = t.r1 == -1 ? getMaxRows() : std::min(getMaxRows(), t.r2);
  // Coordinates below -1 address nothing. This check comes after the clamps but before the loops.
  if ((t.c1 < -1) || (t.r1 < -1)) return;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) fn(c, r);
}

// ---------------------------------------------------------------- attributes

template <typename T>
T SpreadGrid::resolveAttr(T Attrs::*field, T unset, T fallback, int col, int row) const {
  // A negative col or row skips the cell's own set. resolveAttr(field, ..., c, -1) therefore gives
  // what a cell of column c shows when it has no value of its own, which SetStyle uses.
  if (col >= 0 && row >= 0) {
    if (const Cell* cell = cellAt(col, row); cell && attrs_[cell->attrs].*field != unset)
      return attrs_[cell->attrs].*field;
  }
  // Column 0, the row headings, has its own ColumnStore and takes part in the lookup the same way
  // data columns do.
  if (col >= 0 && col <= maxCols_ && cols_[col].a.*field != unset) return cols_[col].a.*field;
  if (sheet_.*field != unset) return sheet_.*field;
  return fallback;
}

// Each attribute field has its own bit in ColumnStore::cellsSet, meaning some cell of that column
// may hold its own value for the field: format 1, back 2, fore 4, font 8, lock 16, bold 32, italic
// 64, mark 128.
std::uint8_t SpreadGrid::attrBit(std::int32_t Attrs::*) { return 1; }
std::uint8_t SpreadGrid::attrBit(std::uint32_t Attrs::*field) { return field == &Attrs::back ? 2 : 4; }
std::uint8_t SpreadGrid::attrBit(std::int16_t Attrs::*) { return 8; }
// The int8 fields are told apart by comparing member pointers. Any int8 field other than lock,
// bold or italic gets 128.
std::uint8_t SpreadGrid::attrBit(std::int8_t Attrs::*field) {
  return field == &Attrs::lock ? 16 : field == &Attrs::bold ? 32 : field == &Attrs::italic ? 64 : 128;
}

// `next` maps the value a cell or column shows now to the value it is to get. The result is true
// only when a sheet or whole-column write removed values that cells or columns held of their own;
// updateFormat uses it to decide whether texts must be checked again.
template <typename T, typename Next>
bool SpreadGrid::writeAttr(T Attrs::*field, T unset, T fallback, const Next& next) {
  // One cell, as a fill locks and shades cell by cell: its set is looked up once, without the
  // machinery a block needs.
  if (const Target one = target(); one.c1 >= 0 && one.c1 == one.c2 && one.r1 >= 0 && one.r1 == one.r2 &&
                                   one.c1 <= maxCols_ && one.r1 <= getMaxRows()) {
    // A target of one cell inside the sheet. Its current value is resolved inline in the same
    // order resolveAttr uses: the cell's own set, then the column, then the sheet, then the
    // fallback.
    const int c = one.c1, r = one.r1;
    Cell& cell = ensureCell(c, r);
    // Reads the set through cell.attrs after ensureCell, so a row that had no cells starts from
    // the attribute set that a new Cell holds.
    const T own = attrs_[cell.attrs].*field;
    const T current = own != unset                      ? own
                      : cols_[c].a.*field != unset      ? cols_[c].a.*field
                      : sheet_.*field != unset          ? sheet_.*field
                                                        : fallback;
    const T value = next(current);
    if (!(attrs_[cell.attrs].*field == value)) {
      Attrs a = attrs_[cell.attrs];
      a.*field = value;
      cell.attrs = internAttrs(a);
    }
    // The bit tells a later whole-column or sheet write that this column's cells need a scan to
    // drop their own values.
    cols_[c].cellsSet |= attrBit(field);
    touch(c, r, c, r);
    // A single-cell write never drops another level's value, so it reports false.
    return false;
  }
  // A write over many cells meets few distinct attribute sets: the set each one becomes with the
  // new value is looked up once per write, not once per cell.
  struct Seen {
    // A 16-slot cache keyed by the old set and the new value. When two keys fall into one slot,
    // the later one overwrites it, and the next lookup of the earlier key interns the set again;
    // internAttrs then finds the existing index, so the cache only saves time.
    std::uint32_t from = UINT32_MAX;
    T value{};
    std::uint32_t to = 0;
  };
  std::array<Seen, 16> seen{};
  // A set that already has the value is returned as it is, with no cache lookup and no interning.
  const auto changed = [&](std::uint32_t from, T value) {
    if (attrs_[from].*field == value) return from;
    Seen& s = seen[(from * 0x9E3779B1u ^ static_cast<std::uint32_t>(value)) % seen.size()];
    if (s.from != from || !(s.value == value)) {
      Attrs a = attrs_[from];
      a.*field = value;
      s = {from, value, internAttrs(a)};
    }
    return s.to;
  };
  // The value a cell of column c shows when it has none of its own: the column's value, else the
  // sheet's, else the fallback.
  const auto columnValue = [&](int c) {
    if (cols_[c].a.*field != unset) return cols_[c].a.*field;
    return sheet_.*field != unset ? sheet_.*field : fallback;
  };
  const std::uint8_t bit = attrBit(field);
  Target t = target();
  // Targets below -1 change nothing and report no drop.
  if (t.c1 < -1 || t.r1 < -1) return false;
  bool dropped = false;
  if (t.r1 == -1) {
    // The sheet or whole columns: their cells lose their own value of the field.
    int c1 = std::max(0, t.c1), c2 = std::min(maxCols_, t.c2);
    // With the sheet as target, the sheet's value becomes next of what it showed, and every
    // column, heading column included, loses its own value below, so all columns follow the sheet.
    if (t.c1 == -1) {
      sheet_.*field = next(sheet_.*field != unset ? sheet_.*field : fallback);
      c1 = 0, c2 = maxCols_;
    }
    std::vector<int> withCells;
    for (int c = c1; c <= c2; ++c) {
      ColumnStore& column = cols_[c];
      // A column's own value removed by a sheet write counts as dropped. A whole-column write
      // instead replaces the value, which it computes from what the column showed.
      if (t.c1 == -1 && column.a.*field != unset) dropped = true;
      column.a.*field = t.c1 == -1 ? unset : next(columnValue(c));
      // Only columns whose bit is set are scanned row by row, and the bit is then cleared because
      // no cell of the column keeps its own value afterwards.
      if (column.cellsSet & bit) withCells.push_back(c);
      column.cellsSet &= static_cast<std::uint8_t>(~bit);
    }
    // Example: setting BackColor on column 3, whose bit 2 is set, passes through every row that
    // has cells and sets each cell 3 back to unset, so they all show the column's new color.
    if (!withCells.empty())
      for (std::size_t r = 1; r < rows_.size(); ++r)
        if (auto& cells = rows_[r].cells; !cells.empty())
          for (int c : withCells)
            if (attrs_[cells[c].attrs].*field != unset) {
              cells[c].attrs = changed(cells[c].attrs, unset);
              dropped = true;
            }
    // A sheet write damages every data cell; a column write damages rows 1 to the end of the
    // columns, after clamping.
    if (t.c1 == -1) touch(1, 1, maxCols_, getMaxRows());
    else touch(c1, 1, c2, getMaxRows());
    // The value from whole-column or sheet writes, the only path that can report true.
    return dropped;
  }
  // A block that has rows: Col = -1 means data columns 1 to the maximum. Explicit bounds are
  // clamped to the sheet, so a block partly outside it writes only the part inside.
  const int c1 = t.c1 == -1 ? 1 : std::max(0, t.c1), c2 = t.c1 == -1 ? maxCols_ : std::min(maxCols_, t.c2);
  const int r1 = std::max(0, t.r1), r2 = std::min(getMaxRows(), t.r2);
  if (c1 <= c2 && r1 <= r2) {
    for (int r = r1; r <= r2; ++r) {
      // A pointer to cell 0 of the row; cells[c] then relies on the row spanning every column,
      // which ensureCell guarantees.
      Cell* cells = &ensureCell(0, r);
      for (int c = c1; c <= c2; ++c) {
        const T own = attrs_[cells[c].attrs].*field;
        // A cell that followed its column now gets the new value as its own, computed from the
        // value it showed.
        cells[c].attrs = changed(cells[c].attrs, next(own != unset ? own : columnValue(c)));
      }
    }
    // Bits are set for every column written, even when a cell's set did not change, so a later
    // whole-column write scans them.
    for (int c = c1; c <= c2; ++c) cols_[c].cellsSet |= bit;
  }
  // Damage covers the target as given, not clamped, with -1 columns taken as 1 to maxCols_.
  touch(t.c1 == -1 ? 1 : t.c1, t.r1, t.c1 == -1 ? maxCols_ : t.c2, t.r2);
  return false;
}

std::int32_t SpreadGrid::resolvedFormatIndex(int col, int row) const {
  // -1 marks an unset format; with nothing set at any level, format 0, the default, applies.
  return resolveAttr<std::int32_t>(&Attrs::format, -1, 0, col, row);
}

// Headings are always static text, whatever attributes their cells or columns hold. That is why
// cellLocked treats them as locked and normalise never changes them.
const SpreadGrid::CellFormat& SpreadGrid::cellFormat(int col, int row) const {
  if (row == 0 || col == 0) {
    // Built once on first use and then shared by every heading cell.
    static const CellFormat heading = [] {
      CellFormat f;
      f.type = spread::TypeStaticText;
      return f;
    }();
    return heading;
  }
  return formats_[resolvedFormatIndex(col, row)];
}

// The getters read the format at (Col, Row). With Row = -1 that is the column's format, and with
// Col = -1 the sheet's, because resolveAttr skips the cell for a negative index.
const SpreadGrid::CellFormat& SpreadGrid::readFormat() const { return formats_[resolvedFormatIndex(col_, row_)]; }

// Combines every field that goes into the hash by multiply and xor. Sets that are equal must give
// the same hash, so any field added here must also be one that Attrs equality compares.
std::size_t SpreadGrid::AttrsHash::operator()(const Attrs& a) const {
  std::uint64_t h = static_cast<std::uint32_t>(a.format);
  h = h * 0x9E3779B97F4A7C15ULL ^ a.back;
  h = h * 0x9E3779B97F4A7C15ULL ^ a.fore;
  h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint16_t>(a.font);
  // The four one-byte flags are packed into one word so that a single step mixes them all.
  h = h * 0x9E3779B97F4A7C15ULL ^ (static_cast<std::uint8_t>(a.lock) | static_cast<std::uint8_t>(a.bold) << 8 |
                                   static_cast<std::uint8_t>(a.italic) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(a.mark)) << 24);
  // Folds the high bits of the product into the low bits, so the low bits depend on every field.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// attrs_ only grows. An index handed out stays valid for every cell that holds it, and equal sets
// always share one index.
std::uint32_t SpreadGrid::internAttrs(const Attrs& a) {
  // Looked up before it is added: an emplace makes (and frees) a node even for a set it has.
  if (const auto it = attrsIndex_.find(a); it != attrsIndex_.end()) return it->second;
  // The index is added before push_back and takes the position that the new set will have.
  attrsIndex_.emplace(a, static_cast<std::uint32_t>(attrs_.size()));
  attrs_.push_back(a);
  return static_cast<std::uint32_t>(attrs_.size()) - 1;
}

// ---------------------------------------------------------------- cell texts

SpreadGrid::CellText::CellText(CellText&& o) noexcept {
  // The bytes are copied as they are, which includes a heap block's pointer. Ownership of the
  // block moves to this text.
  std::memcpy(bytes_, o.bytes_, sizeof bytes_);
  // The source's count byte is set to 0, which leaves it as an empty inline text; its release then
  // frees nothing, so the block is never freed twice.
  o.bytes_[kCountAt] = 0;
}

SpreadGrid::CellText& SpreadGrid::CellText::operator=(const CellText& o) {
  // Copying goes through assign, which makes a new block for a long text, so two cells never share
  // one.
  if (this != &o) assign(o.view());
  return *this;
}

SpreadGrid::CellText& SpreadGrid::CellText::operator=(CellText&& o) noexcept {
  if (this != &o) {
    // This text's own block is freed before the other's bytes take its place.
    release();
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    o.bytes_[kCountAt] = 0;
  }
  return *this;
}

std::string_view SpreadGrid::CellText::view() const {
  // The byte at kCountAt holds either the length of an inline text of at most kCountAt bytes, or
  // kOnHeap.
  const auto count = static_cast<unsigned char>(bytes_[kCountAt]);
  if (count != kOnHeap) return {bytes_, count};
  const char* block;
  // A long text keeps a pointer to its block in the first bytes; the block starts with a 4-byte
  // length, followed by the text. memcpy is used because bytes_ has no alignment for a pointer.
  std::memcpy(&block, bytes_, sizeof block);
  std::uint32_t size;
  std::memcpy(&size, block, sizeof size);
  return {block + sizeof size, size};
}

void SpreadGrid::CellText::assign(std::string_view text) {
  // A short text over a short one (the most frequent write) goes straight in; memmove, since the
  // text may be this cell's own.
  if (text.size() <= kCountAt && static_cast<unsigned char>(bytes_[kCountAt]) != kOnHeap) {
    // Zero-length copies are skipped, so the data pointer of an empty view is never passed to
    // memmove.
    if (!text.empty()) std::memmove(bytes_, text.data(), text.size());
    bytes_[kCountAt] = static_cast<char>(text.size());
    return;
  }
  // The new bytes are built apart from the old ones, because `text` may point into the block that
  // release is about to free.
  char next[sizeof bytes_] = {};
  if (text.size() <= kCountAt) {
    if (!text.empty()) std::memcpy(next, text.data(), text.size());
    next[kCountAt] = static_cast<char>(text.size());
  } else {
    // The length is stored in 4 bytes at the head of the block, which takes 4 + size bytes from
    // the pool.
    const auto size = static_cast<std::uint32_t>(text.size());
    char* block = static_cast<char*>(rowcells::Allocate(sizeof size + size));
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    std::memcpy(next, &block, sizeof block);
    next[kCountAt] = static_cast<char>(kOnHeap);
  }
  // Copied in after the old text is read, so a text may be given its own view.
  release();
  // Done after release, so the old block is already gone when the new pointer or inline text takes
  // its place.
  std::memcpy(bytes_, next, sizeof bytes_);
}

void SpreadGrid::CellText::release() {
  // Inline texts own no memory, so only a heap text frees anything.
  if (static_cast<unsigned char>(bytes_[kCountAt]) != kOnHeap) return;
  char* block;
  std::memcpy(&block, bytes_, sizeof block);
  std::uint32_t size;
  std::memcpy(&size, block, sizeof size);
  // The pool must get back the same byte count it handed out, and that count is read from the
  // block's own length.
  rowcells::Release(block, sizeof size + size);
  // After this the text is empty, so a second release or a view finds nothing to free or show.
  bytes_[kCountAt] = 0;
}

std::int32_t SpreadGrid::internFormat(const CellFormat& f) {
  // A linear search with ==; an equal format already in the table keeps its index, so writes that
  // arrive at the same format share one entry.
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == f) return static_cast<std::int32_t>(i);
  formats_.push_back(f);
  return static_cast<std::int32_t>(formats_.size() - 1);
}

std::int16_t SpreadGrid::internFont(const Font& f) {
  // The same scheme as internFormat; the index is an int16 because Attrs::font is one.
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == f) return static_cast<std::int16_t>(i);
  fonts_.push_back(f);
  return static_cast<std::int16_t>(fonts_.size() - 1);
}

namespace {
// Whether texts kept under format `a` stand as they are under format `b`: only the type and an
// edit cell's length limit change what a cell keeps of a text, and static, combo-box and unlimited
// edit cells keep any text as given.
bool sameTexts(const SpreadGrid::CellFormat& a, const SpreadGrid::CellFormat& b) {
  // The switch looks at the new type b. A date, number or check box cell keeps its texts only
  // under the same type. An edit cell keeps them when it has no limit, or when the type and the
  // limit are both unchanged: going from edit with limit 10 to edit with limit 20 gives false.
  // Every other type keeps any text.
  switch (b.type) {
    case spread::TypeDate:
    case spread::TypeFloat:
    case spread::TypeInteger:
    case spread::TypeCheckBox: return a.type == b.type;
    // maxEditLen 0 means no limit, so any earlier text fits.
    case spread::TypeEdit: return b.maxEditLen == 0 || (a.type == b.type && a.maxEditLen == b.maxEditLen);
    default: return true;
  }
}
}  // namespace

void SpreadGrid::updateFormat(const std::function<void(CellFormat&)>& change) {
  // Indexed by the old format index. `change` therefore runs once for each distinct format the
  // target shows, not once for each cell.
  std::vector<std::int32_t> becomes;  // by the format a record had: the one it gets; -1 not yet known
  bool textsChange = false;
  const bool dropped = writeAttr<std::int32_t>(&Attrs::format, -1, 0, [&](std::int32_t from) {
    const auto at = static_cast<std::size_t>(from);
    // A repeat of a format already seen returns its cached result.
    if (at < becomes.size() && becomes[at] >= 0) return becomes[at];
    CellFormat f = formats_[at];
    // `change` works on a copy. formats_ itself never changes, so cells that hold the old index
    // keep their format.
    change(f);
    const std::int32_t to = internFormat(f);
    if (becomes.size() <= at) becomes.resize(at + 1, -1);
    becomes[at] = to;
    // A block holding formats 0 and 3 runs this twice. Either new format can make texts change,
    // for example when it turns a static column into a Float one.
    if (!sameTexts(formats_[at], formats_[static_cast<std::size_t>(to)])) textsChange = true;
    return to;
  });
  // Texts already stand as the unchanged type keeps them; a new type or limit, or cells and
  // columns that now follow the column's or the sheet's format, look at them again.
  if (textsChange || dropped) renormaliseTarget(target());
}

const SpreadGrid::Font& SpreadGrid::resolvedFont(int col, int row) const {
  // An index of -1 is unset, and font 0 is the default.
  return fonts_[resolveAttr<std::int16_t>(&Attrs::font, -1, 0, col, row)];
}

void SpreadGrid::updateFont(const std::function<void(Font&)>& change) {
  std::vector<std::int16_t> becomes;
  // Fonts never change what a cell keeps, so no texts are checked again afterwards.
  writeAttr<std::int16_t>(&Attrs::font, -1, 0, [&](std::int16_t from) {
    const auto at = static_cast<std::size_t>(from);
    if (at < becomes.size() && becomes[at] >= 0) return becomes[at];
    Font f = fonts_[at];
    change(f);
    const std::int16_t to = internFont(f);
    if (becomes.size() <= at) becomes.resize(at + 1, -1);
    becomes[at] = to;
    return to;
  });
}

// Type settings: reads look at the addressed cell (or column, or sheet), writes go to the target.
int SpreadGrid::getCellType() const { return readFormat().type; }
// Each setter below changes one field of the format that each target cell shows, through
// updateFormat. Decimals is clamped to 0..15, and a negative MaxEditLen becomes 0, meaning no
// limit.
void SpreadGrid::setCellType(const int& v) { updateFormat([&](CellFormat& f) { f.type = v; }); }
std::string SpreadGrid::getDateMin() const { return readFormat().dateMin; }
void SpreadGrid::setDateMin(const std::string& v) { updateFormat([&](CellFormat& f) { f.dateMin = v; }); }
std::string SpreadGrid::getDateMax() const { return readFormat().dateMax; }
void SpreadGrid::setDateMax(const std::string& v) { updateFormat([&](CellFormat& f) { f.dateMax = v; }); }
int SpreadGrid::getDecimals() const { return readFormat().decimals; }
void SpreadGrid::setDecimals(const int& v) { updateFormat([&](CellFormat& f) { f.decimals = std::clamp(v, 0, 15); }); }
std::string SpreadGrid::getFloatMin() const { return readFormat().floatMin; }
void SpreadGrid::setFloatMin(const std::string& v) { updateFormat([&](CellFormat& f) { f.floatMin = v; }); }
std::string SpreadGrid::getFloatMax() const { return readFormat().floatMax; }
void SpreadGrid::setFloatMax(const std::string& v) { updateFormat([&](CellFormat& f) { f.floatMax = v; }); }
bool SpreadGrid::getSeparator() const { return readFormat().separator; }
void SpreadGrid::setSeparator(const bool& v) { updateFormat([&](CellFormat& f) { f.separator = v; }); }
int SpreadGrid::getMaxEditLen() const { return readFormat().maxEditLen; }
void SpreadGrid::setMaxEditLen(const int& v) { updateFormat([&](CellFormat& f) { f.maxEditLen = std::max(0, v); }); }
int SpreadGrid::getHAlign() const { return readFormat().hAlign; }
void SpreadGrid::setHAlign(const int& v) { updateFormat([&](CellFormat& f) { f.hAlign = v; }); }
bool SpreadGrid::getCheckCenter() const { return readFormat().checkCenter; }
void SpreadGrid::setCheckCenter(const bool& v) { updateFormat([&](CellFormat& f) { f.checkCenter = v; }); }
bool SpreadGrid::getComboEditable() const { return readFormat().comboEditable; }
void SpreadGrid::setComboEditable(const bool& v) { updateFormat([&](CellFormat& f) { f.comboEditable = v; }); }

std::string SpreadGrid::getComboList() const {
  // The items joined by tabs, the reverse of setComboList's split; an empty list gives "".
  std::string out;
  for (const auto& item : readFormat().comboItems) {
    if (!out.empty()) out += '\t';
    out += item;
  }
  return out;
}
void SpreadGrid::setComboList(const std::string& v) {
  // Split once, so every distinct format in the target gets the same list of items.
  auto items = splitTabs(v);
  updateFormat([&](CellFormat& f) { f.comboItems = items; });
}
int SpreadGrid::TypeComboBoxCount() const { return static_cast<int>(readFormat().comboItems.size()); }
std::string SpreadGrid::getComboString() const {
  const auto& items = readFormat().comboItems;
  // comboIndex_ picks the item; any index outside the list gives "".
  return comboIndex_ >= 0 && comboIndex_ < static_cast<int>(items.size()) ? items[comboIndex_] : std::string();
}
void SpreadGrid::setComboString(const std::string& v) {
  // The index is taken before the change. Writing past the end pads the list with empty items:
  // with 2 items and index 4, items 2 and 3 become "" and item 4 becomes v. A negative index
  // leaves every format as it was.
  int index = comboIndex_;
  updateFormat([&](CellFormat& f) {
    if (index < 0) return;
    // Each format's own list is padded on its own, so formats whose lists differ in length all end
    // up with index 4.
    if (index >= static_cast<int>(f.comboItems.size())) f.comboItems.resize(static_cast<std::size_t>(index) + 1);
    f.comboItems[index] = v;
  });
}
int SpreadGrid::getComboCurSel() const {
  const auto& items = readFormat().comboItems;
  std::string text = GetText(col_, row_);
  // The position of the first item equal to the text at (Col, Row); -1 when none matches, and for
  // an empty cell unless an item is empty.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) return static_cast<int>(i);
  return -1;
}
void SpreadGrid::setComboCurSel(const int& v) {
  Target t = target();
  // Each cell takes the item at v from its own format's list. An index outside a cell's list
  // clears that cell. The writes go through writeCell and raise no Change event.
  forEachCell(t, [&](int c, int r) {
    const auto& items = cellFormat(c, r).comboItems;
    // writeCell normalises the item under the cell's format, as any program write does.
    writeCell(c, r, v >= 0 && v < static_cast<int>(items.size()) ? items[v] : std::string());
  });
}

// Lock, bold, italic and mark are int8 fields where -1 means unset and 0 means off, so only a
// value above 0 counts as set.
bool SpreadGrid::getLock() const { return resolveAttr<std::int8_t>(&Attrs::lock, -1, 0, col_, row_) > 0; }
void SpreadGrid::setLock(const bool& v) {
  writeAttr<std::int8_t>(&Attrs::lock, -1, 0, [v](std::int8_t) { return static_cast<std::int8_t>(v ? 1 : 0); });
}
long SpreadGrid::getBackColor() const {
  auto v = resolveAttr<std::uint32_t>(&Attrs::back, spread::NoColor, spread::NoColor, col_, row_);
  // NoColor, which means no color at any level, is reported as -1.
  return v == spread::NoColor ? -1 : static_cast<long>(v);
}
void SpreadGrid::setBackColor(const long& v) {
  writeAttr<std::uint32_t>(&Attrs::back, spread::NoColor, spread::NoColor,
                          [v](std::uint32_t) { return static_cast<std::uint32_t>(v); });
}
long SpreadGrid::getForeColor() const {
  auto v = resolveAttr<std::uint32_t>(&Attrs::fore, spread::NoColor, spread::NoColor, col_, row_);
  return v == spread::NoColor ? -1 : static_cast<long>(v);
}
void SpreadGrid::setForeColor(const long& v) {
  writeAttr<std::uint32_t>(&Attrs::fore, spread::NoColor, spread::NoColor,
                          [v](std::uint32_t) { return static_cast<std::uint32_t>(v); });
}
bool SpreadGrid::getFontBold() const { return resolveAttr<std::int8_t>(&Attrs::bold, -1, 0, col_, row_) > 0; }
void SpreadGrid::setFontBold(const bool& v) {
  writeAttr<std::int8_t>(&Attrs::bold, -1, 0, [v](std::int8_t) { return static_cast<std::int8_t>(v ? 1 : 0); });
}
bool SpreadGrid::getFontItalic() const { return resolveAttr<std::int8_t>(&Attrs::italic, -1, 0, col_, row_) > 0; }
void SpreadGrid::setFontItalic(const bool& v) {
  writeAttr<std::int8_t>(&Attrs::italic, -1, 0, [v](std::int8_t) { return static_cast<std::int8_t>(v ? 1 : 0); });
}
bool SpreadGrid::getCellMark() const { return resolveAttr<std::int8_t>(&Attrs::mark, -1, 0, col_, row_) > 0; }
void SpreadGrid::setCellMark(const bool& v) {
  writeAttr<std::int8_t>(&Attrs::mark, -1, 0, [v](std::int8_t) { return static_cast<std::int8_t>(v ? 1 : 0); });
}
std::string SpreadGrid::getFontName() const { return resolvedFont(col_, row_).name; }
void SpreadGrid::setFontName(const std::string& v) { updateFont([&](Font& f) { f.name = v; }); }
double SpreadGrid::getFontSize() const { return resolvedFont(col_, row_).size; }
void SpreadGrid::setFontSize(const double& v) { updateFont([&](Font& f) { f.size = v; }); }

// Applies several attributes in one pass over the target, where one setter per attribute would
// pass over it once each.
void SpreadGrid::SetStyle(const CellStyle& style) {
  const Target t = target();
  // Whole columns or the sheet: each setter takes writeAttr's column path, which never touches the
  // cells beyond dropping their own values.
  if (t.r1 == -1 || t.c1 < -1 || t.r1 < -1) {
    // Whole columns or the sheet: each write stands on its own, and none goes through the rows.
    if (style.fontName) setFontName(*style.fontName);
    if (style.bold) setFontBold(*style.bold);
    if (style.italic) setFontItalic(*style.italic);
    if (style.fontSize) setFontSize(*style.fontSize);
    if (style.foreColor) setForeColor(*style.foreColor);
    if (style.backColor) setBackColor(*style.backColor);
    return;
  }
  // A font change can come from either the name or the size, and either way it leads to a new
  // interned font.
  const bool fontChanges = style.fontName || style.fontSize;
  std::uint8_t bits = 0;
  if (fontChanges) bits |= attrBit(&Attrs::font);
  if (style.bold) bits |= attrBit(&Attrs::bold);
  if (style.italic) bits |= attrBit(&Attrs::italic);
  if (style.foreColor) bits |= attrBit(&Attrs::fore);
  if (style.backColor) bits |= attrBit(&Attrs::back);
  // A cell's new font follows from the font it shows now (its own, else its column's or the
  // sheet's); the new font of each is found once.
  std::vector<std::int16_t> fontBecomes;
  // The new font for a font shown now, computed once for each distinct old font and cached like
  // updateFont's `becomes`.
  const auto newFont = [&](std::int16_t from) {
    const auto at = static_cast<std::size_t>(from);
    if (at < fontBecomes.size() && fontBecomes[at] >= 0) return fontBecomes[at];
    Font f = fonts_[at];
    if (style.fontName) f.name = *style.fontName;
    if (style.fontSize) f.size = *style.fontSize;
    const std::int16_t to = internFont(f);
    if (fontBecomes.size() <= at) fontBecomes.resize(at + 1, -1);
    fontBecomes[at] = to;
    return to;
  };
  // The attribute set a cell's set becomes, for the font the cell shows when it has none of its
  // own: a block meets few of them, each looked up once.
  struct Seen {
    std::uint32_t from = UINT32_MAX;
    std::int16_t shownFont = -1;
    std::uint32_t to = 0;
  };
  std::array<Seen, 16> seen{};
  // The key includes the font the cell shows when it has none of its own. Cells that share one set
  // but lie in columns with different fonts then get different new sets.
  const auto becomes = [&](std::uint32_t from, std::int16_t shownFont) {
    Seen& s = seen[(from * 0x9E3779B1u ^ static_cast<std::uint16_t>(shownFont)) % seen.size()];
    if (s.from != from || s.shownFont != shownFont) {
      Attrs a = attrs_[from];
      // A cell with its own font changes that font; one without starts from the font its column or
      // the sheet gives it, and from then on holds the result as its own.
      if (fontChanges) a.font = newFont(a.font != -1 ? a.font : shownFont);
      if (style.bold) a.bold = static_cast<std::int8_t>(*style.bold ? 1 : 0);
      if (style.italic) a.italic = static_cast<std::int8_t>(*style.italic ? 1 : 0);
      if (style.foreColor) a.fore = static_cast<std::uint32_t>(*style.foreColor);
      if (style.backColor) a.back = static_cast<std::uint32_t>(*style.backColor);
      s = {from, shownFont, internAttrs(a)};
    }
    return s.to;
  };
  const int c1 = t.c1 == -1 ? 1 : std::max(0, t.c1), c2 = t.c1 == -1 ? maxCols_ : std::min(maxCols_, t.c2);
  const int r1 = std::max(0, t.r1), r2 = std::min(getMaxRows(), t.r2);
  if (c1 <= c2 && r1 <= r2) {
    // The font a cell without its own shows, by column (only needed when the font changes).
    std::vector<std::int16_t> columnFont(static_cast<std::size_t>(c2 - c1 + 1), -1);
    // Looked up once per column, using resolveAttr with row -1 so that the cell is skipped.
    if (fontChanges)
      for (int c = c1; c <= c2; ++c) columnFont[static_cast<std::size_t>(c - c1)] = resolveAttr<std::int16_t>(&Attrs::font, -1, 0, c, -1);
    for (int r = r1; r <= r2; ++r) {
      // Starts the next row's cells loading while this one is written, since each row's cells sit
      // in memory of their own.
      if (r < r2) PrefetchRow(r + 1);
      // A pointer to cell 0. Every row is widened to the full width first, so cells[c] stays
      // inside the vector.
      Cell* cells = &ensureCell(0, r);
      for (int c = c1; c <= c2; ++c)
        cells[c].attrs = becomes(cells[c].attrs, columnFont[static_cast<std::size_t>(c - c1)]);
    }
    // The bits for exactly the fields written, so later column writes know which cells to scan.
    for (int c = c1; c <= c2; ++c) cols_[c].cellsSet |= bits;
  }
  // The same damage rule as writeAttr's block path: the raw target, with -1 columns taken as all
  // data columns.
  touch(t.c1 == -1 ? 1 : t.c1, t.r1, t.c1 == -1 ? maxCols_ : t.c2, t.r2);
}

bool SpreadGrid::cellLocked(int col, int row) const {
  // A static-text cell counts as locked whatever its lock attribute, and so does every heading,
  // since cellFormat gives them static text.
  return resolveAttr<std::int8_t>(&Attrs::lock, -1, 0, col, row) > 0 || cellFormat(col, row).type == spread::TypeStaticText;
}
long SpreadGrid::cellBackColor(int col, int row) const {
  auto v = resolveAttr<std::uint32_t>(&Attrs::back, spread::NoColor, spread::NoColor, col, row);
  return v == spread::NoColor ? -1 : static_cast<long>(v);
}
long SpreadGrid::cellForeColor(int col, int row) const {
  auto v = resolveAttr<std::uint32_t>(&Attrs::fore, spread::NoColor, spread::NoColor, col, row);
  return v == spread::NoColor ? -1 : static_cast<long>(v);
}
bool SpreadGrid::cellBold(int col, int row) const { return resolveAttr<std::int8_t>(&Attrs::bold, -1, 0, col, row) > 0; }
bool SpreadGrid::cellItalic(int col, int row) const { return resolveAttr<std::int8_t>(&Attrs::italic, -1, 0, col, row) > 0; }
bool SpreadGrid::cellMarked(int col, int row) const { return resolveAttr<std::int8_t>(&Attrs::mark, -1, 0, col, row) > 0; }
std::string SpreadGrid::cellFontName(int col, int row) const { return resolvedFont(col, row).name; }
double SpreadGrid::cellFontSize(int col, int row) const { return resolvedFont(col, row).size; }

// Row data out of range reads as 0, and a write out of range is ignored.
long SpreadGrid::getRowData(int row) const { return row >= 0 && row <= getMaxRows() ? rows_[row].data : 0; }
void SpreadGrid::setRowData(int row, const long& v) {
  if (row >= 0 && row <= getMaxRows()) rows_[row].data = v;
}

// ---------------------------------------------------------------- values

// The types that keep every text as given, empty texts and texts within an edit cell's limit in
// bytes stay as they are without a look at them.
bool SpreadGrid::mayNormalise(const CellFormat& f, std::string_view text) {
  // A cheap test made before normalise. An edit cell with limit 5 passes "abcdef" (6 bytes) on and
  // stops "abc" at once. A UTF-8 text has at least as many bytes as characters, so a text within
  // the limit in bytes is within it in characters too.
  switch (f.type) {
    case spread::TypeDate:
    case spread::TypeFloat:
    case spread::TypeInteger:
    case spread::TypeCheckBox: return !text.empty();
    // Only the byte count is compared here; normalise counts characters by cutting.
    case spread::TypeEdit: return f.maxEditLen > 0 && text.size() > static_cast<std::size_t>(f.maxEditLen);
    default: return false;
  }
}

bool SpreadGrid::normalise(const CellFormat& f, std::string_view text, std::string& out) const {
  // True only when the text to store differs from the text given. A false result means the text is
  // kept exactly as given, including numbers and dates that cannot be read.
  const auto keep = [&](std::string kept) {
    if (kept == text) return false;
    out = std::move(kept);
    return true;
  };
  switch (f.type) {
    case spread::TypeDate: {
      // A text already written as the grid writes dates stays as it is, a date or not; any other
      // date is written so, and then differs from the text.
      if (isWrittenDate(text)) return false;
      // Eight digits "mmddyyyy", as statements give dates: a day that exists keeps its digits,
      // with the slashes put in.
      if (text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // When ParseDate finds no date in the digits, the text is kept as given. "12312024"
        // becomes "12/31/2024".
        if (!cells::ParseDate(text)) return false;
        // The digits are kept as typed, and only the slashes are put in.
        const char written[] = {text[0], text[1], '/', text[2], text[3], '/', text[4], text[5], text[6], text[7]};
        out.assign(written, sizeof written);
        return true;
      }
      // Any other form goes through ParseDate and is written back by FormatDate; a text with no
      // date is kept.
      const auto d = cells::ParseDate(text);
      if (!d) return false;
      out = cells::FormatDate(*d);
      return true;
    }
    case spread::TypeFloat:
    case spread::TypeInteger: {
      if (text.empty()) return false;
      // A formula stays as written only in a Float cell with AllowFormulas on. In an Integer cell,
      // or with formulas off, it goes on to be read as a number, and a text that is no number is
      // kept.
      if (isFormulaText(text) && allowFormulas_ && f.type == spread::TypeFloat) return false;
      // A plain number text is kept, except in an Integer cell when it has a point. "12.5" stays
      // in a Float cell and goes on to rounding in an Integer cell.
      const auto keptPlain = [&](std::string_view t) {
        return cells::IsPlainNumberText(t) && (f.type == spread::TypeFloat || t.find('.') == std::string_view::npos);
      };
      if (keptPlain(text)) return false;
      // Amounts often come with trailing zeros ("12.50", "-100.00"): without them they are their
      // plain number, and 0 is "0" whatever its sign.
      if (const std::string_view trimmed = withoutTrailingZeros(text); trimmed.size() != text.size()) {
        // "-0.00" trims to "-0" and is stored as "0", so both zeros store the same text.
        if (trimmed == "0" || trimmed == "-0") {
          out = "0";
          return true;
        }
        if (keptPlain(trimmed)) {
          out.assign(trimmed);
          return true;
        }
      }
      // The last case. An Integer cell stores the rounded value; `keep` stores nothing when the
      // written number equals the text, and a text that is no number stays as it is.
      auto v = cells::ParseNumber(text);
      return v && keep(cells::PlainNumber(f.type == spread::TypeInteger ? std::round(*v) : *v));
    }
    case spread::TypeCheckBox: {
      // Most writes are the program's own "0" and "1", which stay as they are.
      if (text.empty() || text == "0" || text == "1") return false;
      // "TRUE" and "False" in any ASCII case give "1" and "0".
      if (equalsLower(text, "true")) return keep("1");
      if (equalsLower(text, "false")) return keep("0");
      // Any other number that is not zero, such as "2", gives "1". Zero, and any text that is no
      // number, such as "no", gives "0".
      auto v = cells::ParseNumber(text);
      return keep(v && *v != 0 ? "1" : "0");
    }
    // Cutting by characters stops a multi-byte character from being split at the limit.
    case spread::TypeEdit:
      // No more bytes than the limit are no more characters.
      return f.maxEditLen > 0 && text.size() > static_cast<std::size_t>(f.maxEditLen) &&
             keep(cutChars(text, f.maxEditLen));
    default:
      return false;
  }
}

void SpreadGrid::displayText(int col, int row, const Cell& cell, std::string& out) const {
  const std::string_view text = cell.text.view();
  // Headings, empty texts and formulas are shown exactly as stored.
  if (row > 0 && col > 0 && !text.empty() && text[0] != '=') {
    const CellFormat& f = formats_[static_cast<std::size_t>(formatIndexOf(cell, col))];
    // Only Float cells are reformatted: a stored number is shown with the format's decimals and
    // separator, while a Float text that is no number is shown as it is.
    if (f.type == spread::TypeFloat) {
      if (auto v = cells::ParseNumber(text)) {
        out = cells::FormatFixed(*v, f.decimals, f.separator);
        return;
      }
    }
  }
  out.assign(text);
}

std::string SpreadGrid::displayText(int col, int row, const Cell& cell) const {
  std::string out;
  displayText(col, row, cell, out);
  return out;
}

std::string SpreadGrid::valueText(int col, int row, const Cell& cell) const {
  // Headings are static text and give their text unchanged.
  if (row == 0 || col == 0) return cell.text.str();
  const CellFormat& f = cellFormat(col, row);
  if (f.type == spread::TypeFloat || f.type == spread::TypeInteger) {
    if (cell.text.empty()) return "";
    // A number kept plain is its own value.
    if (cells::IsPlainNumberText(cell.text.view())) return cell.text.str();
    // A Float formula, or a text that is no plain number, gives the number numberOf computes, as a
    // plain number, or "" when there is none.
    auto v = numberOf(col, row, 0);
    return v ? cells::PlainNumber(*v) : std::string();
  }
  return displayText(col, row, cell);
}

std::optional<double> SpreadGrid::numberOf(int col, int row, int depth) const {
  // A row without cells, or a position out of range, has no number.
  const Cell* cell = cellAt(col, row);
  if (!cell) return std::nullopt;
  // Headings are static texts.
  if (row == 0 || col == 0) return cell->text.empty() ? std::nullopt : cells::ParseNumber(cell->text.view());
  // Only headings skip the format; data cells are read under the format their cell resolves to.
  return numberIn(*cell, formats_[static_cast<std::size_t>(formatIndexOf(*cell, col))], depth);
}

std::optional<double> SpreadGrid::numberIn(const Cell& cell, const CellFormat& f, int depth) const {
  // Too deep, or empty, gives no number; an empty cell referred to by a formula is instead counted
  // as 0 in the lambda below.
  if (depth > kFormulaDepth || cell.text.empty()) return std::nullopt;
  const std::string_view text = cell.text.view();
  // Formulas count only in Float cells. In any other type, a text starting with '=' is read as a
  // number and so gives none.
  if (text[0] == '=' && f.type == spread::TypeFloat) {
    return cells::EvaluateFormula(text, [&](int c, int r) -> std::optional<double> {
      if (!inRange(c, r) || r == 0 || c == 0) return std::nullopt;
      const Cell* ref = cellAt(c, r);
      // A reference to an empty cell, or to one in a row without cells, counts as 0. A heading or
      // a cell outside the sheet gives no value.
      if (!ref || ref->text.empty()) return 0.0;
      return numberOf(c, r, depth + 1);
    });
  }
  // Date cells never give a number here; sortTarget orders them by ParseDate's key instead.
  if (f.type == spread::TypeDate) return std::nullopt;
  return cells::ParseNumber(text);
}

std::optional<double> SpreadGrid::GetNumber(int col, int row) const { return numberOf(col, row, 0); }

bool SpreadGrid::IsFormulaValid(const std::string& formula) const { return cells::FormulaParses(formula); }

bool SpreadGrid::GetText(int col, int row, std::string& out) const {
  // out is cleared and false returned for an empty or absent cell, so a caller can reuse one
  // string across many cells.
  const Cell* cell = cellAt(col, row);
  if (!cell || cell->text.empty()) {
    out.clear();
    return false;
  }
  displayText(col, row, *cell, out);
  return true;
}

std::string SpreadGrid::GetText(int col, int row) const {
  std::string s;
  GetText(col, row, s);
  return s;
}

std::string SpreadGrid::ShownText(int col, int row) const {
  std::string text = GetText(col, row);
  // Only a Float formula in a data cell is shown as its computed value; every other text is what
  // GetText gives.
  if (row < 1 || col < 1 || !isFormulaText(text)) return text;
  const CellFormat& f = cellFormat(col, row);
  if (f.type != spread::TypeFloat) return text;
  const std::optional<double> counted = numberOf(col, row, 0);
  // A formula with no value is shown as its own text.
  return counted ? cells::FormatFixed(*counted, f.decimals, f.separator) : text;
}

void SpreadGrid::PrefetchRow(int row) const {
  // Out of range does nothing. A row without cells gives an empty range and fetches nothing.
  if (row < 0 || row > getMaxRows()) return;
  const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
  const char* at = reinterpret_cast<const char*>(cells.data());
  const char* end = at + cells.size() * sizeof(Cell);
  // One prefetch for each 64-byte step across the row's cells; the builtin is only a hint to the
  // processor.
  for (; at < end; at += 64) __builtin_prefetch(at);
}

std::string SpreadGrid::GetValue(int col, int row) const {
  const Cell* cell = cellAt(col, row);
  return cell ? valueText(col, row, *cell) : std::string();
}

void SpreadGrid::SetText(int col, int row, const std::string& text) {
  // Out-of-range writes are ignored. Unlike setText, this writes one cell whatever the block mode.
  if (!inRange(col, row)) return;
  writeCell(col, row, text);
}

// The cell is looked up once, and its format and text are read from it: a load writes millions
// of cells.
void SpreadGrid::writeCell(int col, int row, std::string_view text) {
  // Only the caller's range check keeps row and col inside the sheet, as in SetText and setText.
  auto& cells = rows_[static_cast<std::size_t>(row)].cells;
  if (cells.empty()) {
    // An empty text written to a row without cells makes no cells.
    if (text.empty()) return;
    cells.resize(static_cast<std::size_t>(maxCols_) + 1);
  }
  Cell& cell = cells[static_cast<std::size_t>(col)];
  // An empty text where there is none changes nothing, whatever the cell's type.
  if (text.empty() && cell.text.empty()) return;
  // Headings are stored without normalising. Their text can change column widths and the row
  // heading width, so the layout is redone.
  if (row == 0 || col == 0) {
    if (cell.text.view() == text) return;
    cell.text.assign(text);
    // heldText marks a column that has ever held a text. It is never cleared here, and
    // renormaliseTarget and rowHeadingTwips scan only columns that have it set.
    if (!text.empty()) cols_[static_cast<std::size_t>(col)].heldText = true;
    touchLayoutKeepingRows();
    return;
  }
  // Stores only a real change, so unchanged writes neither damage the view nor touch the row
  // count.
  const auto store = [&](std::string_view stored) {
    if (cell.text.view() == stored) return;
    cell.text.assign(stored);
    if (!stored.empty()) {
      cols_[static_cast<std::size_t>(col)].heldText = true;
      // A known count only grows: with the cache at 10, a text written in row 15 makes it 15. An
      // unknown count (-1) stays unknown.
      if (dataRowCache_ >= 0 && row > dataRowCache_) dataRowCache_ = row;
    } else if (row == dataRowCache_) {
      // Clearing the last data row leaves the count unknown until the next DataRowCnt scan.
      dataRowCache_ = -1;
    }
    touch(col, row, col, row);
  };
  // The format is resolved from the cell already found, not through another cellAt.
  const CellFormat& f = formats_[static_cast<std::size_t>(formatIndexOf(cell, col))];
  if (std::string normalised; mayNormalise(f, text) && normalise(f, text, normalised)) store(normalised);
  else store(text);
}

std::string SpreadGrid::getText() const { return GetText(col_, row_); }
void SpreadGrid::setText(const std::string& v) {
  // With block mode off and both indexes at least 0, one cell is written, and only if it lies in
  // the sheet.
  if (!blockMode_ && col_ >= 0 && row_ >= 0) {
    if (inRange(col_, row_)) writeCell(col_, row_, v);
    return;
  }
  // Also reached with block mode off when Col or Row is -1. Col = -1 and Row = 3 then write the
  // same text into every data column of row 3.
  forEachCell(target(), [&](int c, int r) { writeCell(c, r, v); });
}
std::string SpreadGrid::getValue() const { return GetValue(col_, row_); }
// Value and Text are written the same way; only the getters differ.
void SpreadGrid::setValue(const std::string& v) { setText(v); }

void SpreadGrid::renormaliseTarget(const Target& t) {
  std::string normalised;
  auto fix = [&](int c, int r) {
    // Headings are never normalised, the same rule writeCell follows.
    if (r == 0 || c == 0) return;
    const Cell* cell = cellAt(c, r);
    if (!cell || cell->text.empty()) return;
    // The new text is stored directly, without writeCell's row-count update; normalise only
    // rewrites texts that are not empty.
    if (normalise(cellFormat(c, r), cell->text.view(), normalised)) ensureCell(c, r).text.assign(normalised);
  };
  // Whole columns or the sheet: only rows that have cells, in columns that have ever held a text,
  // can hold a text to check.
  if (t.r1 == -1) {
    // Whole columns or the sheet: only rows holding cells, in columns given texts, hold texts.
    int c1 = t.c1 == -1 ? 1 : std::max(1, t.c1), c2 = t.c1 == -1 ? maxCols_ : std::min(maxCols_, t.c2);
    // Columns are filtered once, so a sheet of empty columns returns without visiting a single
    // row.
    std::vector<int> withTexts;
    for (int c = c1; c <= c2; ++c)
      if (cols_[c].heldText) withTexts.push_back(c);
    if (withTexts.empty()) return;
    for (int r = 1; r <= getMaxRows(); ++r)
      if (!rows_[r].cells.empty())
        for (int c : withTexts) fix(c, r);
    return;
  }
  forEachCell(t, fix);
}

std::string SpreadGrid::headingText(int col, int row) const {
  const Cell* cell = cellAt(col, row);
  // A heading's own text is shown whenever it has one, and takes the place of the letters or the
  // number.
  if (cell && !cell->text.empty()) return cell->text.str();
  if (row == 0 && col > 0) return cells::ColumnLetters(col);
  if (col == 0 && row > 0) return std::to_string(row);
  return "";
}

// ---------------------------------------------------------------- columns and rows

double SpreadGrid::getColWidth(int col) const {
  // Outside 0..maxCols_ the width reads as 0.
  if (col < 0 || col > maxCols_) return 0;
  double w = cols_[col].width;
  // A negative stored width means the default: 4 characters for the heading column and 9 for any
  // other.
  return w >= 0 ? w : (col == 0 ? kDefaultHeadingWidth : kDefaultColWidth);
}
void SpreadGrid::setColWidth(int col, const double& w) {
  // -1 sets every data column but not the heading column. A negative width becomes 0, which
  // ColShown then treats as hidden.
  if (col == -1) {
    for (int c = 1; c <= maxCols_; ++c) cols_[c].width = std::max(0.0, w);
  } else if (col >= 0 && col <= maxCols_) {
    cols_[col].width = std::max(0.0, w);
  }
  touchLayoutKeepingRows();
}
bool SpreadGrid::getColHidden(int col) const { return col >= 0 && col <= maxCols_ && cols_[col].hidden; }
void SpreadGrid::setColHidden(int col, const bool& v) {
  // -1 hides or shows every data column. A single column that is already in the asked state
  // returns before any redraw.
  if (col == -1) {
    for (int c = 1; c <= maxCols_; ++c) cols_[c].hidden = v;
  } else if (col >= 0 && col <= maxCols_) {
    if (cols_[col].hidden == v) return;
    cols_[col].hidden = v;
  }
  touchLayoutKeepingRows();
}
bool SpreadGrid::getRowHidden(int row) const { return row >= 0 && row <= getMaxRows() && rows_[row].hidden; }
void SpreadGrid::setRowHidden(int row, const bool& v) {
  // Unlike column changes, row changes call touchLayout, so the view rebuilds its rows as well.
  if (row == -1) {
    for (int r = 1; r <= getMaxRows(); ++r) rows_[r].hidden = v;
  } else if (row >= 0 && row <= getMaxRows()) {
    if (rows_[row].hidden == v) return;
    rows_[row].hidden = v;
  }
  touchLayout();
}
double SpreadGrid::getRowHeight(int row) const {
  if (row < 0 || row > getMaxRows()) return 0;
  // Heights are in twips; a negative height means 255.
  return rows_[row].height >= 0 ? rows_[row].height : kDefaultRowHeight;
}
void SpreadGrid::setRowHeight(int row, const double& h) {
  // -1 sets every data row, and a negative height becomes 0.
  if (row == -1) {
    for (int r = 1; r <= getMaxRows(); ++r) rows_[r].height = std::max(0.0, h);
  } else if (row >= 0 && row <= getMaxRows()) {
    rows_[row].height = std::max(0.0, h);
  }
  touchLayout();
}

int SpreadGrid::ColWidthToTwips(double width) const {
  // A width of 0 or less gives 0 with no padding, so a zero-width column takes no space. Otherwise
  // 9 characters at 105 twips each, with padding p, give 945 + p.
  if (width <= 0) return 0;
  return static_cast<int>(std::lround(width * charTwips_)) + paddingTwips_;
}
double SpreadGrid::TwipsToColWidth(int twips) const {
  // The reverse of ColWidthToTwips, taking padding away first; a twips value within the padding
  // gives 0.
  return static_cast<double>(std::max(0, twips - paddingTwips_)) / charTwips_;
}

void SpreadGrid::setTextMetrics(int charTwips, int paddingTwips, std::function<int(const std::string&)> textTwips) {
  // A non-positive width per character falls back to 105 twips, so no measure ever divides by zero
  // in TwipsToColWidth.
  charTwips_ = charTwips > 0 ? charTwips : 105;
  paddingTwips_ = std::max(0, paddingTwips);
  // With no text measure set, ColumnTwips uses the set widths alone.
  textTwips_ = std::move(textTwips);
  touchLayout();
}

bool SpreadGrid::ColShown(int col) const {
  // A column counts as shown only when it is a data column, not hidden, and has a width above 0.
  return col >= 1 && col <= maxCols_ && !getColHidden(col) && ColumnTwips(col) > 0;
}

int SpreadGrid::ColumnTwips(int col) const {
  const int twips = ColWidthToTwips(getColWidth(col));
  // A zero-width column stays 0 and is not widened to fit its heading, so setting a width of 0
  // hides a column.
  if (twips == 0 || !textTwips_ || col < 0) return wholePixels(twips);
  int needed = 0;
  if (col == 0) {
    needed = rowHeadingTwips();
  } else {
    needed = textTwips_(headingText(col, 0));
    // A column is treated as a date column when row 1 has the date type. It is then made wide
    // enough for a written date.
    if (cellFormat(col, 1).type == spread::TypeDate) needed = std::max(needed, textTwips_("00/00/0000"));
  }
  // A width a text asks for is rounded up: a pixel less would cut it.
  const int textTwips = (needed + paddingTwips_ + TwipsPerPixel - 1) / TwipsPerPixel * TwipsPerPixel;
  return std::max(wholePixels(twips), textTwips);
}

// The widest row heading: the last row's number (digits are all as wide), or a text a row was
// given. Kept until the rows or their headings change: the register asks for it for every cell
// it places, and a statement has thousands of rows.
int SpreadGrid::rowHeadingTwips() const {
  // Reset to -1 by touchLayout and touchLayoutKeepingRows, which every row-count change and every
  // heading write calls.
  if (rowHeadingCache_ >= 0) return rowHeadingCache_;
  // At least the width of "1", so an empty sheet still has room for a heading.
  int widest = textTwips_(std::to_string(std::max(1, getMaxRows())));
  // Texts given to row headings are measured only if column 0 has ever held one.
  if (cols_[0].heldText)
    for (int r = 1; r <= getMaxRows(); ++r)
      if (const Cell* cell = cellAt(0, r); cell && !cell->text.empty())
        widest = std::max(widest, textTwips_(std::string(cell->text.view())));
  return rowHeadingCache_ = widest;
}
// A row's height on screen in whole pixels, so rows placed by summing heights stay aligned.
int SpreadGrid::RowHeightToTwips(int row) const { return wholePixels(getRowHeight(row)); }

void SpreadGrid::setReDraw(const bool& v) {
  // While redraw is off, notifyView does nothing and damage_ builds up; turning it back on syncs
  // the view once with everything that changed.
  redraw_ = v;
  if (v) notifyView();
}
void SpreadGrid::setTopRow(const int& v) {
  // An out-of-range row is ignored. The offset within the row is cleared, so the new top row shows
  // from its top edge.
  if (v < 1 || v > std::max(1, getMaxRows())) return;
  topRow_ = v;
  topOffset_ = 0;
  touchActive();
}
void SpreadGrid::setLeftCol(const int& v) {
  // The same rule as setTopRow, applied to columns and the left offset.
  if (v < 1 || v > std::max(1, maxCols_)) return;
  leftCol_ = v;
  leftOffset_ = 0;
  touchActive();
}
// Keys and orders are numbered 1 to 3; any other number reads 0 and a write to it is ignored.
int SpreadGrid::getSortKey(int i) const { return i >= 1 && i <= 3 ? sortKeys_[i - 1] : 0; }
void SpreadGrid::setSortKey(int i, const int& v) {
  if (i >= 1 && i <= 3) sortKeys_[i - 1] = v;
}
int SpreadGrid::getSortKeyOrder(int i) const { return i >= 1 && i <= 3 ? sortOrders_[i - 1] : 0; }
void SpreadGrid::setSortKeyOrder(int i, const int& v) {
  if (i >= 1 && i <= 3) sortOrders_[i - 1] = v;
}

void SpreadGrid::ShowCell(int col, int row) {
  // Whether the cell's far edge lies within the grid's size, counted from the top-left cell; a
  // grid of no size yet shows everything from there.
  const auto onView = [](int from, int at, int size, int heading, const auto& extent, const auto& hidden) {
    // A cell before the first visible row or column is not on view.
    if (at < from) return false;
    // A grid with no size yet is taken to show everything from its top-left cell on.
    if (size <= 0) return true;
    // The edge starts after the heading, less the offset scrolled into the first cell. With a
    // 300-twip heading, rows 255 twips high on screen and a height of 1000, rows 1 and 2 end at
    // 555 and 810, and row 3 at 1065 is off view.
    int edge = heading;
    for (int i = from; i <= at; ++i)
      if (!hidden(i) && (edge += extent(i)) > size) return false;
    return true;
  };
  // A row that is off view becomes the top row. Hidden rows, and rows outside the sheet, leave the
  // scroll position as it is.
  if (row >= 1 && row <= getMaxRows() && !rows_[row].hidden &&
      !onView(topRow_, row, Height(), (DisplayColHeaders() ? RowHeightToTwips(0) : 0) - topOffset_,
              [this](int r) { return RowHeightToTwips(r); }, [this](int r) { return rows_[r].hidden; }))
    setTopRow(row);
  // The same rule for columns, using the row heading width and the left offset.
  if (col >= 1 && col <= maxCols_ && !cols_[col].hidden &&
      !onView(leftCol_, col, Width(), (DisplayRowHeaders() ? ColumnTwips(0) : 0) - leftOffset_,
              [this](int c) { return ColumnTwips(c); }, [this](int c) { return cols_[c].hidden; }))
    setLeftCol(col);
}

void SpreadGrid::InsertRows(int row, int count) {
  int maxRows = getMaxRows();
  if (row < 1 || row > maxRows || count < 1) return;
  // The sheet keeps its size, so rows pushed past the end fall off. With 500 rows, inserting 3 at
  // row 10 drops old rows 498 to 500, and count is capped at the rows from `row` to the end.
  count = std::min(count, maxRows - row + 1);
  rows_.insert(rows_.begin() + row, static_cast<std::size_t>(count), RowStore{});
  // Cuts rows_ back to its old length; rows inserted in the middle carry default heights, no data
  // and no cells.
  rows_.resize(static_cast<std::size_t>(maxRows) + 1);
  dataRowCache_ = -1;
  touchReset();
}

void SpreadGrid::DeleteRows(int row, int count) {
  int maxRows = getMaxRows();
  if (row < 1 || row > maxRows || count < 1) return;
  count = std::min(count, maxRows - row + 1);
  // A deleted row takes its cells, height, hidden flag and data with it.
  rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  // Empty rows are added at the end so the sheet keeps its size.
  rows_.resize(static_cast<std::size_t>(maxRows) + 1);
  dataRowCache_ = -1;
  touchReset();
}

// ---------------------------------------------------------------- active cell, selection, actions

void SpreadGrid::setEditMode(const bool& v) {
  // Switched off while a cell is typed into (F2 again), the edit ends with the text typed.
  if (!v && Editing()) form().CommitEdits();
  // Edit mode is tied to the active cell at the time, and userBeginEdit refuses any other cell
  // while it lasts.
  editMode_ = v;
  editModeCol_ = v ? activeCol_ : 0;
  editModeRow_ = v ? activeRow_ : 0;
  // Turning edit mode off also forgets a pending double-click edit.
  if (!v) doubleClickEdit_ = false;
  touchActive();
}

void SpreadGrid::SetActiveCell(int col, int row) {
  // Only a data cell inside the sheet can become active; anything else is ignored.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows()) return;
  // Moving to another cell ends edit mode and any open edit. Setting the same cell again keeps
  // them.
  if (col != activeCol_ || row != activeRow_) {
    // The edit of the cell left behind ends there.
    editMode_ = doubleClickEdit_ = false;
    editModeCol_ = editModeRow_ = editCol_ = editRow_ = 0;
  }
  activeCol_ = col;
  activeRow_ = row;
  touchActive();
}

bool SpreadGrid::IsBlockSelected() const { return hasSelection_; }

bool SpreadGrid::GetSelectedBlock(int& col, int& row, int& col2, int& row2) const {
  // With no selection all four corners are 0.
  if (!hasSelection_) {
    col = row = col2 = row2 = 0;
    return false;
  }
  col = selC1_, row = selR1_, col2 = selC2_, row2 = selR2_;
  return true;
}

std::string SpreadGrid::ClipText(int col, int row, int col2, int row2) const {
  // The corners are put in order and clamped to the sheet, so headings are included when row or
  // column 0 is asked for.
  if (col > col2) std::swap(col, col2);
  if (row > row2) std::swap(row, row2);
  col = std::max(col, 0), row = std::max(row, 0);
  col2 = std::min(col2, maxCols_), row2 = std::min(row2, getMaxRows());
  std::string out;
  for (int r = row; r <= row2; ++r) {
    for (int c = col; c <= col2; ++c) {
      // Tab between the cells of a row. Cells hold their shown text, so Float numbers are
      // formatted and formulas stay as written.
      if (c > col) out += '\t';
      out += GetText(c, r);
    }
    // Every row, the last one included, ends with CR LF.
    out += "\r\n";
  }
  return out;
}

std::string SpreadGrid::SelectionClipText() const {
  // Without a selection the clip text is empty, which ActionClipboardCopy never asks for.
  if (!hasSelection_) return "";
  return ClipText(selC1_, selR1_, selC2_, selR2_);
}

void SpreadGrid::setAction(const int& action) {
  // Recorded before the action runs, for every value, whether or not it is known.
  lastAction_ = action;
  Target t = target();
  switch (action) {
    case spread::ActionActiveCell:
      SetActiveCell(col_, row_);
      break;
    case spread::ActionSelectBlock:
      // The block is (Col, Row) to (Col2, Row2) whatever BlockMode says; -1 means all.
      hasSelection_ = true;
      // -1 at the start of an axis selects the whole of it from 1. A -1 at the far end alone also
      // reaches the last column or row.
      selC1_ = col_ == -1 ? 1 : col_;
      selR1_ = row_ == -1 ? 1 : row_;
      // The far corner is the maximum when either end is -1, so Col = -1 selects columns 1 to
      // maxCols_ whatever Col2 holds.
      selC2_ = col_ == -1 || col2_ == -1 ? maxCols_ : col2_;
      selR2_ = row_ == -1 || row2_ == -1 ? getMaxRows() : row2_;
      if (selC1_ > selC2_) std::swap(selC1_, selC2_);
      if (selR1_ > selR2_) std::swap(selR1_, selR2_);
      touchActive();
      break;
    case spread::ActionDeselectBlock:
      hasSelection_ = false;
      selectedRows_.clear();
      touchActive();
      break;
    case spread::ActionClipboardCopy:
      // Copies only when there is a selection and a backend to hand the clipboard to.
      if (hasSelection_ && hasBackend()) backend().ClipboardSetText(SelectionClipText());
      break;
    case spread::ActionSort:
      sortTarget(t);
      break;
    case spread::ActionPrint:
      // Whether the printer dialog was cancelled is not used here.
      printGridJob(printJob());
      break;
    case spread::ActionInsertRow:
      // In block mode with Row2 at or below... at or above Row, Row2 - Row + 1 rows are inserted;
      // otherwise one.
      InsertRows(row_, blockMode_ && row2_ >= row_ ? row2_ - row_ + 1 : 1);
      break;
    case spread::ActionDeleteRow:
      DeleteRows(row_, blockMode_ && row2_ >= row_ ? row2_ - row_ + 1 : 1);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- sorting

namespace {
// Folds A to Z only, like equalsLower.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Texts compare without regard to ASCII case first, then as they are; no copy is made.
int compareTexts(std::string_view a, std::string_view b) {
  // Texts are compared first with ASCII case ignored, then shorter before longer, then byte by
  // byte as they stand. "ABC" against "abc" ties on the first two and then gives -1, since 'A' is
  // below 'a', so distinct texts never compare equal.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(asciiLower(a[i])), y = static_cast<unsigned char>(asciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // A prefix comes first: "ab" before "abc".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // The tie-break by exact bytes gives distinct texts a fixed order, which sortTarget's ranks
  // need.
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

// A number as an integer of the same order (0 and -0 alike).
std::uint64_t orderedBits(double number) {
  // Both zeros are read as +0, so 0 and -0 give one key.
  const auto bits = std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
  constexpr std::uint64_t sign = std::uint64_t{1} << 63;
  // Positives get the sign bit set, which puts them above every negative. Negatives are inverted,
  // so a larger magnitude gives a smaller key: -2.0 orders before -1.0, which orders before 0.0,
  // which orders before 1.0.
  return (bits & sign) != 0 ? ~bits : bits | sign;
}

// One row's sort keys as integers that compare in the order the keys ask for: for each key its
// kind (empty, number, text) and then its number's bits or its text's rank among the texts. The
// row's place in the block comes last, so that rows with equal keys keep their order.
struct SortEntry {
  // Compared before the value, so within one key empty cells come first, then numbers, then texts.
  std::array<std::uint8_t, 3> kind{};  // 0 empty, 1 number, 2 text; the other way round descending
  // The row's index within the block. It settles ties and names the row to move when the order is
  // applied.
  int row = 0;                         // here, so that the entry takes 32 bytes, not 40
  std::array<std::uint64_t, 3> value{};
  // Key by key: kind, then value. Unused keys are zero in every entry and so always tie.
  bool operator<(const SortEntry& o) const {
    for (std::size_t k = 0; k < kind.size(); ++k) {
      if (kind[k] != o.kind[k]) return kind[k] < o.kind[k];
      if (value[k] != o.value[k]) return value[k] < o.value[k];
    }
    // Rows with equal keys keep their order, which makes std::sort stable here.
    return row < o.row;
  }
};
static_assert(sizeof(SortEntry) == 32);
}  // namespace

void SpreadGrid::sortTarget(const Target& t) {
  // Only SortBy 0 is handled; any other value leaves the sheet as it is.
  if (SortBy() != 0) return;
  // With Row = -1 the block runs from row 1 to the last data row, so empty rows at the end stay
  // where they are.
  int r1 = t.r1 == -1 ? 1 : std::max(1, t.r1);
  int r2 = t.r1 == -1 ? DataRowCnt() : std::min(getMaxRows(), t.r2);
  // A block of one row or none has nothing to sort.
  if (r2 <= r1) return;
  // A block that spans every column moves whole rows, with their heights, hidden flags and data. A
  // narrower one moves only the cells of columns c1 to c2.
  bool wholeRows = t.c1 == -1 || (t.c1 <= 1 && t.c2 >= maxCols_);
  int c1 = wholeRows ? 1 : std::max(1, t.c1), c2 = wholeRows ? maxCols_ : std::min(maxCols_, t.c2);

  struct Key {
    int col;
    int order;
  };
  std::vector<Key> keys;
  // Up to three keys, in priority order. A key whose column is outside the sheet, or whose order
  // is neither ascending nor descending, is skipped.
  for (int i = 0; i < 3; ++i)
    if (sortKeys_[i] >= 1 && sortKeys_[i] <= maxCols_ &&
        (sortOrders_[i] == spread::SortAscending || sortOrders_[i] == spread::SortDescending))
      keys.push_back({sortKeys_[i], sortOrders_[i]});
  // With no valid key, the rows stay as they are.
  if (keys.empty()) return;

  int n = r2 - r1 + 1;
  std::vector<SortEntry> entries(static_cast<std::size_t>(n));
  // A text key is the cell's own text, seen where it lies; only a number cell's text that is no
  // number is shown otherwise, and that shown text is kept here. Each distinct text is kept once
  // (a column of codes holds a handful) and gets its rank below.
  std::vector<std::string_view> texts;
  // string_view keys point into the cells' own texts or into `shown`, and these must not move
  // while the map lives.
  std::unordered_map<std::string_view, std::uint32_t> textIds;
  // A deque never moves its elements when one is added at the end, so views into texts added
  // earlier stay valid.
  std::deque<std::string> shown;
  // The prefetch reaches 8 rows ahead, and only for the first key's cell.
  constexpr int kAhead = 8;
  for (int i = 0; i < n; ++i) {
    int r = r1 + i;
    // Each row's cells lie in memory of their own: a later row's first key cell is fetched
    // while this row's keys are read.
    if (i + kAhead < n)
      if (const auto& ahead = rows_[r + kAhead].cells; !ahead.empty()) __builtin_prefetch(&ahead[keys[0].col]);
    SortEntry& e = entries[static_cast<std::size_t>(i)];
    // The position in the block, not the row number, so that order[] indexes the block directly.
    e.row = i;
    const auto& rowCells = rows_[static_cast<std::size_t>(r)].cells;
    // A row without cells leaves every key empty (kind 0), so such rows come first in ascending
    // order.
    if (rowCells.empty()) continue;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const int c = keys[k].col;
      const Cell* cell = &rowCells[static_cast<std::size_t>(c)];
      if (cell->text.empty()) continue;
      const CellFormat& f = formats_[static_cast<std::size_t>(formatIndexOf(*cell, c))];
      if (f.type == spread::TypeDate) {
        if (auto d = cells::ParseDate(cell->text.view())) {
          e.kind[k] = 1;
          e.value[k] = orderedBits(d->key());
          continue;
        }
      } else if (auto num = numberIn(*cell, f, 0)) {
        // A number, which includes a Float formula's computed value, orders by its value. A date
        // that ParseDate cannot read falls through to the texts below.
        e.kind[k] = 1;
        e.value[k] = orderedBits(*num);
        continue;
      }
      // Anything left orders as a text and gets a provisional id: its index in `texts`, which
      // becomes its rank later.
      e.kind[k] = 2;
      std::string_view text = cell->text.view();
      // A Float cell's text that is no number is keyed by its shown text. That is looked up before
      // it is stored, so a repeated text is not stored again.
      if (f.type == spread::TypeFloat) {
        std::string display = displayText(c, r, *cell);
        if (auto known = textIds.find(display); known != textIds.end()) {
          e.value[k] = known->second;
          continue;
        }
        // emplace_back returns the element now in the deque, and the view points into it there.
        text = shown.emplace_back(std::move(display));
      }
      // try_emplace leaves an existing id in place, so equal texts share one id and `texts` holds
      // each distinct text once.
      const auto [id, added] = textIds.try_emplace(text, static_cast<std::uint32_t>(texts.size()));
      if (added) texts.push_back(text);
      e.value[k] = id->second;
    }
  }
  if (!texts.empty()) {
    // The ids sorted by compareTexts; a text's rank is its place in that order.
    std::vector<std::uint32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compareTexts(texts[a], texts[b]) < 0; });
    std::vector<std::uint64_t> rank(texts.size());
    // `at` grows at every change of text, and since the texts are distinct, each one gets its own
    // rank.
    for (std::size_t i = 0, at = 0; i < byText.size(); ++i) {
      if (i > 0 && texts[byText[i]] != texts[byText[i - 1]]) ++at;
      rank[byText[i]] = at;
    }
    // Provisional ids are swapped for ranks, so text values now compare in text order.
    for (SortEntry& e : entries)
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (e.kind[k] == 2) e.value[k] = rank[e.value[k]];
  }
  // Where each key's numbers lie within 2^62 of each other (dates, check numbers, amounts of one
  // sign), a key's kind and value go into one number: empty cells 0, numbers from 1 on by their
  // distance from the smallest, texts after the largest by rank. Rows then compare one number a
  // key, which is most of a sort's work.
  std::array<std::uint64_t, 3> lowest{}, textsFrom{};
  // The packing below is chosen when, for every key, the span of its numbers and the highest rank
  // both lie under 2^62, so that 2 + span + rank fits in 64 bits. Numbers of both signs are about
  // 2^63 apart in orderedBits and fall back to the unpacked sort.
  bool packed = true;
  for (std::size_t k = 0; k < keys.size() && packed; ++k) {
    // lo stays above hi when a key has no number; the span is then 0 and lowest is 0.
    std::uint64_t lo = UINT64_MAX, hi = 0, lastRank = 0;
    for (const SortEntry& e : entries) {
      if (e.kind[k] == 1) lo = std::min(lo, e.value[k]), hi = std::max(hi, e.value[k]);
      else if (e.kind[k] == 2) lastRank = std::max(lastRank, e.value[k]);
    }
    const std::uint64_t span = lo <= hi ? hi - lo : 0;
    packed = span < (std::uint64_t{1} << 62) && lastRank < (std::uint64_t{1} << 62);
    lowest[k] = lo <= hi ? lo : 0;
    // Texts start just above the largest number, which is 1 + span.
    textsFrom[k] = 2 + span;
  }
  if (packed) {
    for (SortEntry& e : entries)
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::uint64_t v = e.value[k];
        // Amounts -3, 5 and 12 become 1, 9 and 16 after subtracting the key of -3. A text of rank
        // 0 then becomes 2 + span, and empty cells become 0.
        e.value[k] = e.kind[k] == 0 ? 0 : (e.kind[k] == 1 ? 1 + (v - lowest[k]) : textsFrom[k] + v);
        // Inverting the whole value reverses the order as a whole: texts first, then numbers from
        // largest to smallest, then empty cells, the same result as the unpacked descending order.
        if (keys[k].order == spread::SortDescending) e.value[k] = ~e.value[k];
        // The kind is now carried in the value, so it is cleared to keep it from deciding
        // anything.
        e.kind[k] = 0;
      }
    // One number compared per key, with the row last, as in SortEntry's operator< without the
    // kinds.
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
      if (a.value[0] != b.value[0]) return a.value[0] < b.value[0];
      if (a.value[1] != b.value[1]) return a.value[1] < b.value[1];
      if (a.value[2] != b.value[2]) return a.value[2] < b.value[2];
      return a.row < b.row;
    });
  } else {
    // Unpacked descending: the kind becomes 2 - kind (texts 0, numbers 1, empty cells 2) and the
    // value is inverted, which reverses both levels.
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (keys[k].order == spread::SortDescending)
        for (SortEntry& e : entries) {
          e.kind[k] = static_cast<std::uint8_t>(2 - e.kind[k]);
          e.value[k] = ~e.value[k];
        }
    // Uses SortEntry's operator<.
    std::sort(entries.begin(), entries.end());
  }
  // order[i] is the block index of the row that goes to position i.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i)].row;
  // The entries are freed before rows are moved, since they are no longer needed.
  entries = {};

  // Whole rows: a row heading stays at its position, so headings are saved before the move and put
  // back after it.
  if (wholeRows) {
    // The row headings stay with their position: kept aside when a row has one.
    std::vector<Cell> headings;
    // Saved only when some row of the block has a heading text or a heading with attributes other
    // than set 0.
    for (int i = 0; i < n && headings.empty(); ++i)
      if (const Cell* h = cellAt(0, r1 + i); h && (!h->text.empty() || h->attrs != 0)) headings.resize(n);
    if (!headings.empty())
      for (int i = 0; i < n; ++i)
        if (!rows_[r1 + i].cells.empty()) headings[i] = rows_[r1 + i].cells[0];
    // Each row moves to its place along the cycles of the order, one row held aside per cycle.
    std::vector<bool> placed(n);
    // Each cycle of the order is followed once, holding one row aside. With order = [2, 0, 1], row
    // 0 is held, row 0 takes row 2, row 2 takes row 1, and row 1 takes the held row.
    for (int start = 0; start < n; ++start) {
      if (placed[start]) continue;
      // Moving a RowStore takes along its cell vector, height, hidden flag and data, without
      // copying any cells.
      RowStore held = std::move(rows_[r1 + start]);
      for (int i = start;;) {
        placed[i] = true;
        const int from = order[i];
        // The cycle closes when the source is the row held aside.
        if (from == start) {
          rows_[r1 + i] = std::move(held);
          break;
        }
        rows_[r1 + i] = std::move(rows_[r1 + from]);
        i = from;
      }
    }
    // A row with cells gets back its position's heading cell. A row without cells gets one only
    // when the heading has text, since ensureCell makes a full row.
    for (std::size_t i = 0; i < headings.size(); ++i) {
      const int r = r1 + static_cast<int>(i);
      if (!rows_[r].cells.empty()) rows_[r].cells[0] = headings[i];
      else if (!headings[i].text.empty()) ensureCell(0, r) = headings[i];
    }
  } else {
    // Partial rows: the cells of c1 to c2 are moved out in the new order, then written back, while
    // everything else in a row stays where it was.
    std::vector<std::vector<Cell>> moved(n);
    for (int i = 0; i < n; ++i) {
      int src = r1 + order[i];
      // A row without cells gives default empty cells.
      moved[i].resize(static_cast<std::size_t>(c2 - c1 + 1));
      if (!rows_[src].cells.empty())
        for (int c = c1; c <= c2; ++c) moved[i][c - c1] = std::move(rows_[src].cells[c]);
    }
    // ensureCell gives every row of the block cells, even when the cells moved into it are empty.
    for (int i = 0; i < n; ++i)
      for (int c = c1; c <= c2; ++c) ensureCell(c, r1 + i) = std::move(moved[i][c - c1]);
  }
  // Rows may have moved up or down, so the data row count is worked out again on demand.
  dataRowCache_ = -1;
  // Whole rows took their heights and hidden flags along: the view takes them again with the cells.
  if (wholeRows) damage_.layout = damage_.rows = true;
  // Every data column of the block's rows is damaged, whichever columns moved.
  touch(1, r1, maxCols_, r2);
}

// ---------------------------------------------------------------- printing

GridPrintJob SpreadGrid::printJob() const {
  // The print settings are copied from the grid's own print properties.
  GridPrintJob job;
  job.jobName = PrintJobName();
  job.header = PrintHeader();
  job.footer = PrintFooter();
  job.abortMessage = PrintAbortMsg();
  job.orientation = PrintOrientation();
  job.showPrinterDialog = PrintShowDialog();
  job.gridLines = PrintGrid();
  job.marginLeft = PrintMarginLeft();
  job.marginTop = PrintMarginTop();
  job.marginRight = PrintMarginRight();
  job.marginBottom = PrintMarginBottom();
  // Printing stops at the last data row and column; empty rows and columns after them do not
  // print.
  int lastRow = DataRowCnt(), lastCol = DataColCnt();
  std::vector<int> cols;
  // The row heading column prints only when it is both printed and shown, and it is then repeated
  // on every page across.
  if (PrintRowHeaders() && DisplayRowHeaders()) {
    cols.push_back(0);
    job.repeatColumns = 1;
  }
  // Hidden columns and zero-width columns are left out.
  for (int c = 1; c <= lastCol; ++c)
    if (!cols_[c].hidden && getColWidth(c) > 0) cols.push_back(c);
  // A cell as the screen shows it: numbers to the right unless aligned otherwise, a check box as
  // a box (centred when the cell centres it).
  auto printed = [&](int c, int r) {
    // A row heading prints its heading text, aligned right.
    GridPrintCell cell;
    if (c == 0) {
      cell.text = headingText(0, r);
      cell.align = 1;
      return cell;
    }
    const CellFormat& f = cellFormat(c, r);
    // A number cell set to align left prints aligned right, as the screen shows it; any other
    // alignment is kept.
    const int align = (f.type == spread::TypeFloat || f.type == spread::TypeInteger) && f.hAlign == spread::AlignLeft
                          ? spread::AlignRight
                          : f.hAlign;
    cell.align = align == spread::AlignRight ? 1 : align == spread::AlignCenter ? 2 : 0;
    // A check box prints no text: ticked for "1", and unticked for anything else, an empty cell
    // included.
    if (f.type == spread::TypeCheckBox) {
      // Any text but "1" prints as an unticked box.
      cell.check = GetText(c, r) == "1" ? 1 : 2;
      if (f.checkCenter) cell.align = 2;
    } else {
      cell.text = ShownText(c, r);
    }
    return cell;
  };
  // One heading row, printed only when column headings are both printed and shown.
  if (PrintColHeaders() && DisplayColHeaders()) {
    std::vector<GridPrintCell> line;
    // A heading stands over its column's cells as they align.
    for (int c : cols) {
      // A heading takes the alignment of row 1's cell in its column, or of the heading cell when
      // the sheet has no data row.
      GridPrintCell h = printed(c, lastRow >= 1 ? 1 : 0);
      // The corner over the row headings prints blank.
      line.push_back({c == 0 ? std::string() : headingText(c, 0), h.align, 0});
    }
    job.rows.push_back(std::move(line));
    job.headingRows = 1;
  }
  for (int r = 1; r <= lastRow; ++r) {
    // Hidden rows do not print.
    if (rows_[r].hidden) continue;
    std::vector<GridPrintCell> line;
    for (int c : cols) line.push_back(printed(c, r));
    job.rows.push_back(std::move(line));
  }
  return job;
}

// ---------------------------------------------------------------- geometry

bool SpreadGrid::GetCellPos(int col, int row, int& x, int& y, int& width, int& height) const {
  // All four values are 0 whenever the result is false.
  x = y = width = height = 0;
  if (!inRange(col, row)) return false;
  // Positions are in twips from the grid's top-left corner, heading strips included, with each row
  // and column rounded to whole pixels.
  int headW = DisplayRowHeaders() ? ColumnTwips(0) : 0;
  int headH = DisplayColHeaders() ? RowHeightToTwips(0) : 0;
  if (col == 0) {
    if (!DisplayRowHeaders()) return false;
    x = 0;
    width = headW;
  } else {
    // A cell left of the first visible column, or a hidden one, has no position. A cell past the
    // right edge still gets one, beyond the grid's width.
    if (col < leftCol_ || cols_[col].hidden) return false;
    x = headW - leftOffset_;
    // The cost grows with the distance from the left column: each shown column is measured once.
    for (int c = leftCol_; c < col; ++c)
      if (!cols_[c].hidden) x += ColumnTwips(c);
    width = ColumnTwips(col);
  }
  if (row == 0) {
    if (!DisplayColHeaders()) return false;
    y = 0;
    height = headH;
  } else {
    if (row < topRow_ || rows_[row].hidden) return false;
    // The same for rows, starting below the heading row and less the top offset.
    y = headH - topOffset_;
    for (int r = topRow_; r < row; ++r)
      if (!rows_[r].hidden) y += RowHeightToTwips(r);
    height = RowHeightToTwips(row);
  }
  return true;
}

bool SpreadGrid::GetCellFromScreenCoord(int& col, int& row, int x, int y) const {
  // Both are -1 when no cell is found.
  col = row = -1;
  if (x < 0 || y < 0) return false;
  int headW = DisplayRowHeaders() ? ColumnTwips(0) : 0;
  int headH = DisplayColHeaders() ? RowHeightToTwips(0) : 0;
  int foundCol = -1, foundRow = -1;
  // A point inside the heading strip is column 0 or row 0.
  if (x < headW) {
    foundCol = 0;
  } else {
    int pos = headW - leftOffset_;
    // Hidden columns are skipped. A point past the last column finds none, and the result is
    // false.
    for (int c = leftCol_; c <= maxCols_; ++c) {
      if (cols_[c].hidden) continue;
      int w = ColumnTwips(c);
      if (x < pos + w) {
        foundCol = c;
        break;
      }
      pos += w;
    }
  }
  if (y < headH) {
    foundRow = 0;
  } else {
    int pos = headH - topOffset_;
    for (int r = topRow_; r <= getMaxRows(); ++r) {
      if (rows_[r].hidden) continue;
      int h = RowHeightToTwips(r);
      if (y < pos + h) {
        foundRow = r;
        break;
      }
      pos += h;
    }
  }
  // The point must land on both a column and a row.
  if (foundCol < 0 || foundRow < 0) return false;
  col = foundCol;
  row = foundRow;
  return true;
}

// ---------------------------------------------------------------- user input

bool SpreadGrid::userMoveTo(int col, int row) {
  // Moves only to a data cell inside the sheet, in a column that is shown.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows() || !ColShown(col)) return false;
  // Pressing the active cell again succeeds and raises no events.
  if (col == activeCol_ && row == activeRow_) return true;
  int oldCol = activeCol_, oldRow = activeRow_;
  bool cancel = false;
  // LeaveCell comes first, and may cancel the move.
  if (LeaveCell) LeaveCell(oldCol, oldRow, col, row, cancel);
  if (cancel) return false;
  // LeaveRow is raised only when the row changes, and may also cancel the move.
  if (row != oldRow && LeaveRow) {
    LeaveRow(oldRow, row, cancel);
    if (cancel) return false;
  }
  // The LeaveCell handler may have placed the active cell itself; the move stands either way.
  SetActiveCell(col, row);
  return true;
}

bool SpreadGrid::userEnterKey() {
  // Steps start from the active cell; hidden rows and columns are skipped.
  int col = activeCol_, row = activeRow_;
  const int maxRows = getMaxRows();
  auto colShown = [&](int c) { return c >= 1 && c <= maxCols_ && ColShown(c); };
  auto rowShown = [&](int r) { return r >= 1 && r <= maxRows && !getRowHidden(r); };
  auto stepRow = [&](int step) {
    // Steps until a shown row or the edge of the sheet; the result says whether a shown row was
    // found.
    do row += step;
    while (row >= 1 && row <= maxRows && !rowShown(row));
    return rowShown(row);
  };
  auto stepCol = [&](int step) {
    do col += step;
    while (col >= 1 && col <= maxCols_ && !colShown(col));
    return colShown(col);
  };
  bool found = false;
  // Up, down, left and right move one shown cell; any other setting does nothing and returns
  // false.
  switch (EditEnterAction()) {
    case spread::EnterUp: found = stepRow(-1); break;
    case spread::EnterDown: found = stepRow(1); break;
    case spread::EnterLeft: found = stepCol(-1); break;
    case spread::EnterRight: found = stepCol(1); break;
    // Next moves right along the row, then to the first shown column of the next shown row.
    case spread::EnterNext:
      found = stepCol(1);
      if (!found && stepRow(1)) {
        // With col at 0, the step below lands on the first shown column.
        col = 0;
        found = stepCol(1);
      }
      if (!found) {
        // Past the last cell, Advance is raised and false returned; whatever the handler sets in
        // cancel is not used.
        bool cancel = false;
        if (Advance) Advance(true, cancel);
        return false;
      }
      break;
    default: return false;
  }
  return found && userMoveTo(col, row);
}

void SpreadGrid::userClick(int col, int row) {
  // Headings are never made active.
  if (col >= 1 && row >= 1) userMoveTo(col, row);
  // Click is raised even when the move was refused, and for heading cells too.
  if (Click) Click(col, row);
}

bool SpreadGrid::userContextPress(int col, int row) {
  // A press on a heading, or on the active cell, changes nothing and counts as taken.
  if (col < 1 || row < 1 || (col == activeCol_ && row == activeRow_)) return true;
  // A press inside the selection keeps it for the menu's commands on it (the register's Total),
  // and the cell pressed becomes the active one all the same: a command on the current row (Delete
  // Row) acts on the row pressed, not on the row the drag ended on.
  return userMoveTo(col, row);
}

bool SpreadGrid::SelectionHolds(int col, int row) const {
  // Corners stay 0 when nothing is selected, and 0 is below every data cell.
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (GetSelectedBlock(c1, r1, c2, r2) && col >= std::min(c1, c2) && col <= std::max(c1, c2) &&
      row >= std::min(r1, r2) && row <= std::max(r1, r2))
    return true;
  // A single selected row does not count; only a selection of more than one row holds its rows.
  return selectedRows_.size() > 1 && IsRowSelected(row);
}

void SpreadGrid::userDoubleClick(int col, int row) {
  // Records whether the double click was on the active cell. The next userBeginEdit consumes it.
  doubleClickEdit_ = col == activeCol_ && row == activeRow_;
  if (DblClick) DblClick(col, row);
}

bool SpreadGrid::userBeginEdit(int col, int row, bool byDoubleClick) {
  // Each attempt starts with no reason given.
  editRefusal_.clear();
  // Consumed on every attempt, refused ones included, so a double click counts for one edit only.
  const bool doubleClicked = std::exchange(doubleClickEdit_, false);
  // The first failing check, in this order, gives the reason; a read-only grid or a locked cell
  // comes last.
  if (col != activeCol_ || row != activeRow_) editRefusal_ = "not the active cell";
  else if (editMode_ && (col != editModeCol_ || row != editModeRow_)) editRefusal_ = "edit mode is another cell's";
  else if (byDoubleClick && !doubleClicked) editRefusal_ = "the double click was not for editing";
  else if (OperationMode() == spread::OpReadOnly || cellLocked(col, row)) editRefusal_ = "locked";
  // A refused edit leaves editCol_ and editRow_ as they were.
  if (!editRefusal_.empty()) return false;
  editCol_ = col;
  editRow_ = row;
  return true;
}

bool SpreadGrid::userCommitEdit(int col, int row, const std::string& text) {
  // Cleared first, so a figure refused earlier does not show up with this edit.
  refusedFigure_.reset();
  const bool open = col == editCol_ && row == editRow_ && Editing();
  // The edit is closed whether or not the text is taken.
  userEndEdit();
  if (!open) {
    editRefusal_ = "not the cell being edited";
    return false;
  }
  return userEditCell(col, row, text);
}

bool SpreadGrid::userEditorTakes(int col, int row, std::string_view text) const {
  // Outside the sheet, and in cells that are not numbers, any keystroke is let through.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows()) return true;
  const CellFormat& f = cellFormat(col, row);
  // Only Float and Integer cells filter what the editor takes.
  if (f.type != spread::TypeFloat && f.type != spread::TypeInteger) return true;
  // A formula is let through only where userEditCell would take it: in a Float cell with
  // AllowFormulas on.
  if (isFormulaText(text) && f.type == spread::TypeFloat && allowFormulas_) return true;
  return cells::NumberCharacters(text);
}

bool SpreadGrid::userEditCell(int col, int row, const std::string& text) {
  // The reason and the refused figure from any earlier edit are cleared.
  editRefusal_.clear();
  refusedFigure_.reset();
  auto refuse = [&](std::string why) {
    editRefusal_ = std::move(why);
    return false;
  };
  // The checks come in order: the place, read-only, the lock, then the type's own rules.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows()) return refuse("outside the sheet");
  if (OperationMode() == spread::OpReadOnly) return refuse("read only");
  if (cellLocked(col, row)) return refuse("locked");
  const CellFormat& f = cellFormat(col, row);
  std::string value = text;
  switch (f.type) {
    // Check boxes take no typed text; userToggleCheck changes them.
    case spread::TypeCheckBox:
      return refuse("check box");
    // A combo box that is not editable takes an empty text or an exact item, and nothing else.
    case spread::TypeComboBox:
      if (!f.comboEditable && !value.empty() &&
          std::find(f.comboItems.begin(), f.comboItems.end(), value) == f.comboItems.end())
        return refuse("not an item of the list");
      break;
    case spread::TypeDate:
      // An empty date is always taken. Limits that ParseDateLimit cannot read do not apply.
      if (!value.empty()) {
        auto d = cells::ParseDate(value);
        if (!d) return refuse("not a date");
        // Dates are compared by their key, with both ends counting as inside the range.
        auto lo = cells::ParseDateLimit(f.dateMin), hi = cells::ParseDateLimit(f.dateMax);
        if ((lo && d->key() < lo->key()) || (hi && d->key() > hi->key())) return refuse("date out of range");
      }
      break;
    case spread::TypeFloat:
    case spread::TypeInteger:
      // An empty figure clears the cell without a check.
      if (!value.empty()) {
        // A figure that is no number is told, never dropped without a word.
        const auto notANumber = [&](std::string why) {
          refuse(std::move(why));
          refusedFigure_ = RefusedFigure{col, row, value};
          if (NotANumber) NotANumber(col, row, value);
          return false;
        };
        // Formulas are taken only in Float cells with AllowFormulas on, and only when they parse.
        if (isFormulaText(value)) {
          if (f.type != spread::TypeFloat || !allowFormulas_) return notANumber("formulas not allowed");
          if (!cells::FormulaParses(value)) return notANumber("invalid formula");
          break;
        }
        // Numbers are read by ParseNumber, the same reader normalise uses.
        auto v = cells::ParseNumber(value);
        if (!v) return notANumber("not a number");
        // Integer cells refuse anything with a fraction. 2.0 passes and 2.5 is refused.
        if (f.type == spread::TypeInteger && *v != std::round(*v)) return notANumber("not a whole number");
        // Limits apply to Float cells only, and a limit that cannot be read does not apply.
        auto lo = cells::ParseNumber(f.floatMin), hi = cells::ParseNumber(f.floatMax);
        if (f.type == spread::TypeFloat && ((lo && *v < *lo) || (hi && *v > *hi))) {
          // The event gets the limit that was crossed: with FloatMin "0", "-5" raises
          // NumberOutOfRange with "0".
          const std::string limit = lo && *v < *lo ? f.floatMin : f.floatMax;
          refuse("number out of range");
          refusedFigure_ = RefusedFigure{col, row, value};
          if (NumberOutOfRange) NumberOutOfRange(col, row, limit);
          return false;
        }
      }
      break;
    case spread::TypeEdit:
      // The cut is by characters before the write. A text within the limit in characters but
      // longer in bytes is then kept whole, where normalise would have cut it by characters again
      // anyway.
      if (f.maxEditLen > 0 && charCount(value) > f.maxEditLen) value = cutChars(value, f.maxEditLen);
      break;
    default:
      break;
  }
  // Change is raised only when the stored text changed. Typing "12.50" over a Float cell holding
  // "12.5" stores "12.5" again, raises nothing, and still counts as taken.
  if (!writeChanges(col, row, value)) return true;
  if (Change) Change(col, row);
  return true;
}

bool SpreadGrid::writeChanges(int col, int row, std::string_view text) {
  const Cell* cell = cellAt(col, row);
  // Copied before the write, because the write may free the block the old view points into.
  const std::string before = cell ? std::string(cell->text.view()) : std::string();
  writeCell(col, row, text);
  // Looked up again, since the write may have made the row's cells.
  cell = cellAt(col, row);
  return (cell ? cell->text.view() : std::string_view()) != before;
}

bool SpreadGrid::userToggleCheck(int col, int row) {
  // Toggles only a check box in the sheet that is neither locked nor read-only.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows()) return false;
  if (cellFormat(col, row).type != spread::TypeCheckBox || cellLocked(col, row)) return false;
  if (OperationMode() == spread::OpReadOnly) return false;
  // Anything but "1" counts as unchecked, so an empty box becomes "1".
  bool set = GetText(col, row) == "1";
  writeCell(col, row, set ? "0" : "1");
  // ButtonClicked gets the new state. Change follows every time, because the stored text always
  // changes.
  if (ButtonClicked) ButtonClicked(col, row, set ? 0 : 1);
  if (Change) Change(col, row);
  return true;
}

bool SpreadGrid::userPickComboItem(int col, int row, int index) {
  // Picks only an item of a combo box's own list, in a cell inside the sheet that is not locked.
  if (col < 1 || row < 1 || col > maxCols_ || row > getMaxRows()) return false;
  const CellFormat& f = cellFormat(col, row);
  if (f.type != spread::TypeComboBox || cellLocked(col, row)) return false;
  // An index outside the list is refused, and nothing is written.
  if (index < 0 || index >= static_cast<int>(f.comboItems.size())) return false;
  // Picking the item already shown changes nothing and raises no Change.
  if (!writeChanges(col, row, f.comboItems[index])) return true;
  if (Change) Change(col, row);
  return true;
}

void SpreadGrid::userResizeColumn(int col, double widthChars) {
  // The heading column can be resized too; -1 is not taken here.
  if (col < 0 || col > maxCols_) return;
  setColWidth(col, widthChars);
  // The event gets the same column as first and last.
  if (ColWidthChange) ColWidthChange(col, col);
}

void SpreadGrid::userResizeRow(int row, double heightTwips) {
  // Heights are in twips, and row 0 can be resized.
  if (row < 0 || row > getMaxRows()) return;
  setRowHeight(row, heightTwips);
  if (RowHeightChange) RowHeightChange(row, row);
}

void SpreadGrid::userScrollTo(int leftCol, int topRow, int leftOffset, int topOffset) {
  // The old state is taken first, so the event fires only on a real change.
  const int oldLeft = leftCol_, oldTop = topRow_, oldLeftOffset = leftOffset_, oldTopOffset = topOffset_;
  setLeftCol(leftCol);
  setTopRow(topRow);
  // Set after setLeftCol and setTopRow, because both of them clear the offsets. Negative offsets
  // become 0.
  leftOffset_ = std::max(0, leftOffset);
  topOffset_ = std::max(0, topOffset);
  // Out-of-range columns or rows are ignored by the setters; the event still fires if only the
  // offsets changed.
  if ((oldLeft != leftCol_ || oldTop != topRow_ || oldLeftOffset != leftOffset_ || oldTopOffset != topOffset_) &&
      TopLeftChange)
    TopLeftChange(oldLeft, oldTop, leftCol_, topRow_);
}

void SpreadGrid::userSelectBlock(int col, int row, int col2, int row2) {
  // The corners are put in order. Rows selected through userSelectRows are left as they are.
  hasSelection_ = true;
  selC1_ = std::min(col, col2), selC2_ = std::max(col, col2);
  selR1_ = std::min(row, row2), selR2_ = std::max(row, row2);
  touchActive();
}

// Clears the block only; selectedRows_ stays, unlike with ActionDeselectBlock.
void SpreadGrid::userClearSelection() {
  hasSelection_ = false;
  touchActive();
}

void SpreadGrid::userSelectRows(const std::vector<int>& rows) {
  // The rows given replace the earlier ones. Out-of-range rows are dropped, and repeats count
  // once.
  selectedRows_.clear();
  // Only rows 1 to the last row of the sheet are taken.
  for (int r : rows)
    if (r >= 1 && r <= getMaxRows()) selectedRows_.insert(r);
  touchActive();
}

// ---------------------------------------------------------------- views

void SpreadGrid::touchLayout() {
  // Layout and rows both need rebuilding. The row heading width may change, so its cache is
  // cleared too.
  damage_.layout = damage_.rows = true;
  // Cleared on every layout change, since row counts and heading texts can both change the width.
  rowHeadingCache_ = -1;
  notifyView();
}

void SpreadGrid::touchLayoutKeepingRows() {
  // Layout only: the view keeps its rows, for changes such as column widths and heading texts.
  damage_.layout = true;
  rowHeadingCache_ = -1;
  notifyView();
}

// A full rebuild, which also marks layout and rows through touchLayout.
void SpreadGrid::touchReset() {
  damage_.reset = true;
  touchLayout();
}

// Moves of the active cell, the selection and the scroll position change no layout, so only a sync
// is needed.
void SpreadGrid::touchActive() { notifyView(); }

void SpreadGrid::notifyView() {
  // Nothing is sent while redraw is off or no view is attached; damage_ keeps what changed for the
  // next sync.
  if (redraw_ && view()) view()->sync();
}

// No property of the grid's own or of its control's sets a row's height or hides a row.
void SpreadGrid::propertyChanged() { touchLayoutKeepingRows(); }

}  // namespace kv
