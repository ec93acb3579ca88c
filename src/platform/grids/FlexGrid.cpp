/*
 * Implements the flexible grid control: rows of cells with per-column settings, fixed heading rows
 * and columns, an outline of node rows, subtotals, sorting, selection, an in-cell editor,
 * printing, saving and loading, and binding to a FlexDataSource. Every cell text passes through
 * cellText and putText, which send the non-fixed cells of a bound grid to the source and the rest
 * to the row's stored cells. Rows store cells only up to the last one written, and cellIn reads
 * the columns past that as one shared unset cell. Cell styles live in a shared table of looks that
 * cells refer to by number, made and reused through restyle. Each change ends in touchCells or
 * touchLayout, which mark the damage, drop the cached heading widths and sync the view while
 * redraw is on; the user* methods carry input from the view, raising Before events that may cancel
 * it and After events once it is done.
 */
#include "platform/grids/FlexGrid.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>
#include <optional>

#include "platform/grids/CellValues.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

// Sizes are in twips. A column or row whose own size is negative takes kFlexColWidth or
// kFlexRowHeight, and kCellPadding is added once to each width AutoSize measures.
constexpr int kFlexColWidth = 960;  // twips
constexpr int kFlexRowHeight = 240;
constexpr int kCellPadding = 120;

// Folds only A-Z: every other byte, including those of multibyte characters, stays as it is, so
// the case-insensitive orders fold only Latin letters.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A text ParseNumber does not take counts 0, so "abc", "" and "12abc" all total and sort as 0.
double numberOf(const std::string& text) {
  auto v = cells::ParseNumber(text);
  return v ? *v : 0.0;
}

// Escapes the four characters that would break a line of a grid file or be misread, and unescape
// reverses it exactly: a tab becomes backslash-t and back.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Fails on a trailing backslash or a backslash before any other character, which LoadGrid treats
// as a damaged line; out then holds a partial result.
bool unescape(const std::string& s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

// Hashes the bytes one at a time, xor then multiply, with unsigned wraparound; SaveGrid and
// LoadGrid hash the same text the same way, which is all the check needs.
std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Always sixteen lowercase hex digits with leading zeros, so the sum line has exactly one form to
// compare.
std::string hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Splits off the first n blank-separated words; the rest of the line is the tail.
bool words(const std::string& line, int n, std::vector<std::string>& out, std::string& tail) {
  out.clear();
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) {
      // Fewer than n words fails: "row 2 1" split into 4 words finds no blank after "1".
      if (i != n - 1) return false;
      out.push_back(line.substr(pos));
      pos = line.size();
      tail.clear();
      return true;
    }
    out.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  // For "col 3 a b" split into 2 words the words are "col" and "3" and the tail is "a b"; a line
  // of exactly n words leaves the tail empty.
  tail = line.substr(std::min(pos, line.size()));
  return true;
}

bool toInt(const std::string& s, int& v) {
  // Nine digits at most keep x below 1e9, so it never overflows an int; a sign is no digit, so
  // every value read is 0 or more and the loaders check only upper limits.
  if (s.empty() || s.size() > 9) return false;
  int x = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    x = x * 10 + (c - '0');
  }
  v = x;
  return true;
}

// A check box sorts as a Boolean value: no box and unchecked are false, checked is true.
int checkRank(int check) { return check == flex::Checked ? 1 : 0; }

// The generic order: empty cells, then numbers by value, then texts without regard to case; in a
// date column the dates after all of them, by date. Each cell falls in one class, so the order is
// total and consistent (numbers compared as numbers and texts as texts, with nothing between the
// two, make 9 < 10 < "1ta" < 9 a loop, which no sort may be given).
int genericCompare(const std::string& x, const std::string& y, bool dateColumn) {
  struct Key {
    int rank;  // 0 empty, 1 number, 2 text, 3 date
    double value;
  };
  const auto keyOf = [dateColumn](const std::string& t) -> Key {
    if (t.empty()) return {0, 0};
    // In a date column the date test comes before the number test, so a text that is both ranks as
    // a date, by its serial.
    if (dateColumn && IsDate(t)) return {3, CDate(t).serial};
    if (const auto n = cells::ParseNumber(t)) return {1, *n};
    return {2, 0};
  };
  const Key kx = keyOf(x), ky = keyOf(y);
  // Ranks decide across classes: "" < "9" < "10" < "abc", and in a date column a date follows
  // "abc".
  if (kx.rank != ky.rank) return kx.rank < ky.rank ? -1 : 1;
  // Empty cells are all equal; numbers and dates compare by value.
  if (kx.rank != 2) return kx.value < ky.value ? -1 : (kx.value > ky.value ? 1 : 0);
  // Texts compare case-insensitively, so "abc" and "ABC" are equal and the stable sort keeps their
  // order.
  const std::string lx = lower(x), ly = lower(y);
  return lx < ly ? -1 : (lx > ly ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------- Cell(...)

FlexCellRef& FlexCellRef::operator=(long v) {
  // A negative second corner means a single cell, and corners in either order are normalized:
  // (5,3) to (2,1) covers rows 2-5 and columns 1-3.
  int r1 = r1_, c1 = c1_, r2 = r2_ < 0 ? r1_ : r2_, c2 = c2_ < 0 ? c1_ : c2_;
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  // A value a cell never set reads as already: such a cell stays unset.
  bool unsetReads = false;
  switch (p_) {
    case flex::cp::Checked:
    case flex::cp::FontBold:
    case flex::cp::FontItalic: unsetReads = v == 0; break;
    case flex::cp::Alignment:
    case flex::cp::BackColor:
    case flex::cp::ForeColor: unsetReads = v == -1; break;
    case flex::cp::Text:
    case flex::cp::TextDisplay: break;
  }
  for (int r = r1; r <= r2; ++r) {
    // When the value is the one an unset cell reads, the columns stop at the last cell the row
    // already stores, so writing BackColor -1 over a wide range does not visit cells the row has
    // not stored; any other value visits every column of the range.
    const int last = unsetReads && r >= 0 && r < g_->getRows()
                         ? std::min(c2, static_cast<int>(g_->rows_[static_cast<std::size_t>(r)].cells.size()) - 1)
                         : c2;
    for (int c = c1; c <= last; ++c) {
      auto* cell = g_->cell(r, c);
      // The range may reach past the grid; cell() gives nothing there and those positions are
      // skipped.
      if (!cell) continue;
      switch (p_) {
        case flex::cp::Checked: cell->check = static_cast<std::int8_t>(v); break;
        case flex::cp::Alignment: g_->restyle(*cell, [v](auto& l) { l.align = static_cast<std::int16_t>(v); }); break;
        case flex::cp::BackColor: g_->restyle(*cell, [v](auto& l) { l.back = v; }); break;
        case flex::cp::ForeColor: g_->restyle(*cell, [v](auto& l) { l.fore = v; }); break;
        case flex::cp::FontBold: g_->restyle(*cell, [v](auto& l) { l.bold = v ? 1 : 0; }); break;
        case flex::cp::FontItalic: g_->restyle(*cell, [v](auto& l) { l.italic = v ? 1 : 0; }); break;
        case flex::cp::Text:
        // A number written as text goes through putText, so a bound cell hands its decimal text,
        // such as "42", to the source.
        case flex::cp::TextDisplay: g_->putText(r, c, std::to_string(v)); break;
      }
    }
  }
  // One damage mark for the whole range, not one per cell.
  g_->touchCells();
  return *this;
}

FlexCellRef& FlexCellRef::operator=(const std::string& text) {
  // A non-text property takes the number of the text, cut toward zero: "12.7" sets 12 and "abc"
  // sets 0.
  if (p_ != flex::cp::Text && p_ != flex::cp::TextDisplay) return *this = static_cast<long>(numberOf(text));
  int r1 = r1_, c1 = c1_, r2 = r2_ < 0 ? r1_ : r2_, c2 = c2_ < 0 ? c1_ : c2_;
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c)
      if (g_->valid(r, c)) g_->putText(r, c, text);
  g_->touchCells();
  return *this;
}

// Reads only the first corner's cell, whatever range the reference covers.
FlexCellRef::operator long() const {
  switch (p_) {
    case flex::cp::Checked: return g_->cellCheck(r1_, c1_);
    case flex::cp::Alignment: return g_->cellAlignment(r1_, c1_);
    case flex::cp::BackColor: return g_->cellBackColor(r1_, c1_);
    case flex::cp::ForeColor: return g_->cellForeColor(r1_, c1_);
    case flex::cp::FontBold: return g_->cellBold(r1_, c1_) ? 1 : 0;
    case flex::cp::FontItalic: return g_->cellItalic(r1_, c1_) ? 1 : 0;
    case flex::cp::Text:
    // Text reads the same way assignment converts it: "1,234.9" gives 1234.
    case flex::cp::TextDisplay: return static_cast<long>(numberOf(text()));
  }
  return 0;
}

std::string FlexCellRef::text() const {
  if (p_ == flex::cp::TextDisplay) return g_->TextDisplay(r1_, c1_);
  if (p_ == flex::cp::Text) return g_->getTextMatrix(r1_, c1_);
  // A style property reads as the decimal text of its number.
  return std::to_string(static_cast<long>(*this));
}

// ---------------------------------------------------------------- shape

const FlexGrid::FlexCell& FlexGrid::cellIn(const FlexRow& row, int c) {
  // One shared empty cell answers for every column past a row's stored cells; callers only read
  // it.
  static const FlexCell unset;
  return static_cast<std::size_t>(c) < row.cells.size() ? row.cells[static_cast<std::size_t>(c)] : unset;
}

FlexGrid::FlexCell& FlexGrid::cellFor(int r, int c) {
  auto& cells = rows_[static_cast<std::size_t>(r)].cells;
  // Growing the row's cells up to c makes every cell before it too, all unset; r must already be a
  // row of the grid.
  if (static_cast<std::size_t>(c) >= cells.size()) cells.resize(static_cast<std::size_t>(c) + 1);
  return cells[static_cast<std::size_t>(c)];
}

FlexGrid::FlexGrid(Form& form, std::string name, int index) : Control(form, std::move(name), index) {
  // A new grid is 2 rows by 2 columns.
  setCols(2);
  setRows(2);
}

void FlexGrid::setRows(const int& n) {
  if (n < 0) throw RuntimeError(err::InvalidPropertyValue, "Invalid property value");
  // New rows hold no cells; removed rows take their cells along.
  rows_.resize(static_cast<std::size_t>(n));
  // A kept block could name rows that are gone.
  keptBlock_.reset();
  keepWithinRows();
  touchLayout();
}

// Shrinking from 10 rows to 3 with FixedRows 1 moves a current row 7 to 2 and a top row 5 to
// max(1, 2) = 2; shrinking to 0 gives FixedRows 0 and current row -1.
void FlexGrid::keepWithinRows() {
  const int n = getRows();
  fixedRows_ = std::min(fixedRows_, n);
  if (row_ >= n) row_ = rowSel_ = n - 1;
  if (topRow_ >= n) topRow_ = std::max(fixedRows_, n - 1);
}

void FlexGrid::setCols(const int& n) {
  if (n < 0) throw RuntimeError(err::InvalidPropertyValue, "Invalid property value");
  cols_.resize(static_cast<std::size_t>(n));
  keptBlock_.reset();
  // Cells past the new last column are dropped, so no row stores more cells than there are
  // columns.
  for (auto& r : rows_)
    if (r.cells.size() > cols_.size()) r.cells.resize(cols_.size());
  fixedCols_ = std::min(fixedCols_, n);
  if (col_ >= n) col_ = colSel_ = n - 1;
  if (leftCol_ >= n) leftCol_ = std::max(fixedCols_, n - 1);
  touchLayout();
}

void FlexGrid::setFixedRows(const int& n) {
  // FixedRows may equal Rows, every row fixed, but not exceed it.
  if (n < 0 || n > getRows()) throw RuntimeError(err::InvalidPropertyValue, "Invalid property value");
  fixedRows_ = n;
  touchLayout();
}

void FlexGrid::setFixedCols(const int& n) {
  if (n < 0 || n > getCols()) throw RuntimeError(err::InvalidPropertyValue, "Invalid property value");
  fixedCols_ = n;
  touchLayout();
}

// A row or column outside the grid is error 381, as the grid control reports it.
std::string FlexGrid::getTextMatrix(int r, int c) const {
  if (!valid(r, c)) throw RuntimeError(381, "Subscript out of range");
  return cellText(r, c);
}

void FlexGrid::setTextMatrix(int r, int c, const std::string& v) {
  if (!valid(r, c)) throw RuntimeError(381, "Subscript out of range");
  putText(r, c, v);
  touchCells();
}

void FlexGrid::setText(const std::string& v) {
  int r1, c1, r2, c2;
  // With FillRepeat the text goes to every cell of the selection, otherwise to the current cell
  // alone.
  formatRange(r1, c1, r2, c2);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c)
      if (valid(r, c)) putText(r, c, v);
  touchCells();
}

std::string FlexGrid::TextDisplay(int row, int col) const {
  if (!valid(row, col)) return "";
  std::string text = cellText(row, col);
  // Fixed rows and empty cells show their text as stored; the rest go through the column's Format
  // string.
  if (row < fixedRows_ || cols_[col].format.empty() || text.empty()) return text;
  return FormatText(text, cols_[col].format);
}

void FlexGrid::AddItem(const std::string& text, int row) {
  FlexRow newRow;
  newRow.cells.resize(cols_.size());
  std::size_t start = 0;
  // Fields split on tabs, one per column: "a\tb" in a 3-column grid fills "a" and "b" and leaves
  // the third empty; fields past the last column are dropped, and a trailing tab gives one more
  // empty field.
  for (std::size_t c = 0; c < cols_.size() && start <= text.size(); ++c) {
    std::size_t tab = text.find('\t', start);
    newRow.cells[c].text = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // A row outside the grid, such as -1, appends; otherwise the new row goes before the one at that
  // index.
  if (row < 0 || row >= getRows()) rows_.push_back(std::move(newRow));
  else rows_.insert(rows_.begin() + row, std::move(newRow));
  keptBlock_.reset();
  touchLayout();
}

void FlexGrid::RemoveItem(int row) {
  if (row < 0 || row >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_.erase(rows_.begin() + row);
  keptBlock_.reset();
  // keepWithinRows pulls the current and top rows back when the last row went.
  keepWithinRows();
  touchLayout();
}

void FlexGrid::Clear() {
  // Only stored cells are cleared, and only text and check: looks, widths and row settings stay,
  // and bound cells, whose texts the source gives, read as before.
  for (auto& r : rows_)
    for (auto& c : r.cells) {
      c.text.clear();
      c.check = 0;
    }
  touchCells();
}

// ---------------------------------------------------------------- columns and rows

int FlexGrid::getColWidth(int c) const {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  // A negative width means the column takes kFlexColWidth.
  return cols_[c].width < 0 ? kFlexColWidth : cols_[c].width;
}
void FlexGrid::setColWidth(int c, const int& v) {
  // Column -1 sets the width of every column.
  if (c == -1) {
    for (auto& col : cols_) col.width = v;
  } else {
    if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
    cols_[c].width = v;
  }
  touchLayout();
}
// These getters give a default out of range, while the setters raise error 381.
bool FlexGrid::getColHidden(int c) const { return c >= 0 && c < getCols() && cols_[c].hidden; }
void FlexGrid::setColHidden(int c, const bool& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].hidden = v;
  touchLayout();
}
std::string FlexGrid::getColData(int c) const { return c >= 0 && c < getCols() ? cols_[c].data : std::string(); }
void FlexGrid::setColData(int c, const std::string& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].data = v;
}
int FlexGrid::getColSort(int c) const { return c >= 0 && c < getCols() ? cols_[c].sort : 0; }
void FlexGrid::setColSort(int c, const int& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].sort = v;
}
int FlexGrid::getColDataType(int c) const { return c >= 0 && c < getCols() ? cols_[c].dataType : 0; }
void FlexGrid::setColDataType(int c, const int& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].dataType = v;
  touchCells();
}
std::string FlexGrid::getColFormat(int c) const { return c >= 0 && c < getCols() ? cols_[c].format : std::string(); }
void FlexGrid::setColFormat(int c, const std::string& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].format = v;
  touchCells();
}
int FlexGrid::getColAlignment(int c) const { return c >= 0 && c < getCols() ? cols_[c].align : flex::AlignGeneral; }
void FlexGrid::setColAlignment(int c, const int& v) {
  if (c < 0 || c >= getCols()) throw RuntimeError(381, "Subscript out of range");
  cols_[c].align = v;
  touchCells();
}
bool FlexGrid::getRowHidden(int r) const { return r >= 0 && r < getRows() && rows_[r].hidden; }
void FlexGrid::setRowHidden(int r, const bool& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].hidden = v;
  touchLayout();
}
int FlexGrid::getRowHeight(int r) const {
  // Out of range reads 0, which adds nothing to a sum of heights.
  if (r < 0 || r >= getRows()) return 0;
  return rows_[r].height < 0 ? kFlexRowHeight : rows_[r].height;
}
void FlexGrid::setRowHeight(int r, const int& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].height = v;
  touchLayout();
}
long FlexGrid::getRowData(int r) const { return r >= 0 && r < getRows() ? rows_[r].data : 0; }
void FlexGrid::setRowData(int r, const long& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].data = v;
}
bool FlexGrid::getIsNode(int r) const { return r >= 0 && r < getRows() && rows_[r].node; }
void FlexGrid::setIsNode(int r, const bool& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].node = v;
  touchLayout();
}
int FlexGrid::getLevel(int r) const { return r >= 0 && r < getRows() ? rows_[r].level : 0; }
void FlexGrid::setLevel(int r, const int& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].level = v;
  touchLayout();
}
int FlexGrid::getCollapsed(int r) const { return r >= 0 && r < getRows() ? rows_[r].collapsed : 0; }
void FlexGrid::setCollapsed(int r, const int& v) {
  if (r < 0 || r >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rows_[r].collapsed = v;
  // Collapsing or expanding a node shows or hides its rows at once.
  applyOutline();
}

void FlexGrid::MoveRow(int from, int to) {
  // An out-of-range or equal pair is ignored without error.
  if (from < 0 || from >= getRows() || to < 0 || to >= getRows() || from == to) return;
  // The row comes out first, so to is its final index: moving 2 to 5 shifts rows 3-5 up by one and
  // puts it at 5.
  FlexRow moved = std::move(rows_[from]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moved));
  keptBlock_.reset();
  touchLayout();
}

bool FlexGrid::userDropRow(int position) {
  // The drag is used up whether or not the drop succeeds.
  const int row = dragRow_;
  dragRow_ = -1;
  // A fixed row cannot be dragged, and a drop on its own place does nothing.
  if (row < fixedRows_ || row >= getRows() || position < 0 || position >= getRows() || position == row) return false;
  if (BeforeMoveRow) BeforeMoveRow(row, position);
  // BeforeMoveRow runs program code that may change the grid, so the drop is checked again, now
  // also refusing a fixed target row.
  if (position < fixedRows_ || position >= getRows() || position == row) return false;
  MoveRow(row, position);
  if (AfterMoveRow) AfterMoveRow(row, position);
  return true;
}

int FlexGrid::effectiveColWidth(int c) const {
  // Hidden and out-of-range columns take no room.
  if (c < 0 || c >= getCols() || cols_[c].hidden) return 0;
  const int width = getColWidth(c);
  // Without text metrics, or for a width of 0 or less, the width stands; otherwise a column is
  // never narrower than its heading text.
  if (width <= 0 || !textTwips_) return width;
  return std::max(width, headingTwips(c));
}

void FlexGrid::setTextMetrics(std::function<int(const std::string&, bool)> textTwips, int paddingTwips,
                              int checkTwips) {
  textTwips_ = std::move(textTwips);
  // Negative margins count as 0.
  paddingTwips_ = std::max(0, paddingTwips);
  checkTwips_ = std::max(0, checkTwips);
  touchLayout();
}

// The widest text of the column's heading rows with the cell's margins (and its check box), 0
// when they hold none. Kept until the grid changes: cells are placed column by column.
int FlexGrid::headingTwips(int c) const {
  // The cache is sized on first use after a change, -1 marking a column not yet measured;
  // touchCells and touchLayout empty it.
  if (headingTwips_.size() != static_cast<std::size_t>(getCols())) headingTwips_.assign(static_cast<std::size_t>(getCols()), -1);
  int& widest = headingTwips_[static_cast<std::size_t>(c)];
  if (widest >= 0) return widest;
  widest = 0;
  for (int r = 0; r < std::min(fixedRows_, getRows()); ++r) {
    if (rows_[r].hidden) continue;
    const std::string text = TextDisplay(r, c);
    int needs = 0;
    // Each line of a heading, split at CR or LF, is measured alone and the widest counts:
    // "Net\r\nAmount" needs the wider of "Net" and "Amount"; the empty piece between CR and LF is
    // skipped.
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      if (end > start) needs = std::max(needs, textTwips_(text.substr(start, end - start), cellBold(r, c)));
      start = end + 1;
    }
    // A heading row with no text adds nothing, not even padding or the check box.
    if (needs == 0) continue;
    if (cellCheck(r, c) != flex::NoCheckbox) needs += checkTwips_;
    widest = std::max(widest, needs + paddingTwips_);
  }
  return widest;
}

// ---------------------------------------------------------------- outline and subtotals

void FlexGrid::applyOutline() {
  // A row under a collapsed node is hidden; every other row under a node is shown.
  std::vector<std::pair<int, bool>> stack;  // (level, collapsed) of the open nodes
  // Rows above the first node are never touched; a node first pops the open nodes of its own level
  // and deeper, so it becomes their sibling, not their child.
  for (int r = fixedRows_; r < getRows(); ++r) {
    FlexRow& row = rows_[r];
    if (row.node)
      while (!stack.empty() && stack.back().first >= row.level) stack.pop_back();
    if (!stack.empty()) {
      bool hide = false;
      // A row hides when any open ancestor node is collapsed: under an expanded level-1 node and a
      // collapsed level-2 node, the level-2 node shows and the rows after it hide.
      for (auto& s : stack) hide = hide || s.second;
      row.hidden = hide;
    }
    // A node is pushed after its own visibility is set, so its collapsed state hides the rows
    // after it, never itself.
    if (row.node) stack.emplace_back(row.level, row.collapsed == flex::OutlineCollapsed);
  }
  touchLayout();
}

void FlexGrid::Outline(int level) {
  for (int r = fixedRows_; r < getRows(); ++r)
    if (rows_[r].node) rows_[r].collapsed = (level >= 0 && rows_[r].level >= level) ? flex::OutlineCollapsed : flex::OutlineExpanded;
  applyOutline();
}

int FlexGrid::ParentNode(int row) const {
  if (row < 0 || row >= getRows()) return -1;
  // A data row's parent is the nearest node above it of any level, a node's the nearest node above
  // of a lower level; fixed rows are never searched, and -1 means none.
  int limit = rows_[row].node ? rows_[row].level : 1 << 30;
  for (int r = row - 1; r >= fixedRows_; --r)
    if (rows_[r].node && rows_[r].level < limit) return r;
  return -1;
}

int FlexGrid::LastChildRow(int row) const {
  // A row that is no node is its own last child.
  if (row < 0 || row >= getRows() || !rows_[row].node) return row;
  int level = rows_[row].level, last = row;
  for (int r = row + 1; r < getRows(); ++r) {
    // A node's rows run until the next node at the same or a lower level.
    if (rows_[r].node && rows_[r].level <= level) break;
    last = r;
  }
  return last;
}

void FlexGrid::Subtotal(int function, int groupOn, int totalOn, const std::string& format, long backColor, long foreColor,
                        bool fontBold, const std::string& caption) {
  if (function == flex::STNone) return;
  keptBlock_.reset();
  if (function == flex::STClear) {
    std::vector<FlexRow> kept;
    // STClear removes every node row below the fixed rows, however it was made, and keeps every
    // data row.
    for (int r = 0; r < getRows(); ++r)
      if (r < fixedRows_ || !rows_[r].node) kept.push_back(std::move(rows_[r]));
    rows_ = std::move(kept);
    keepWithinRows();
    touchLayout();
    return;
  }
  // groupOn -1 asks for one grand total over all rows.
  if (groupOn < -1 || groupOn >= getCols() || totalOn < 0 || totalOn >= getCols())
    throw RuntimeError(381, "Subscript out of range");
  // The caption stands in the grouping column; a grand total's in the first column that is not fixed.
  const int captionCol = groupOn >= 0 ? groupOn : std::min(fixedCols_, getCols() - 1);
  // total is only reached for a run with at least one value, so max, min and average never see an
  // empty list.
  auto total = [&](const std::vector<double>& values) {
    switch (function) {
      case flex::STCount: return static_cast<double>(values.size());
      case flex::STAverage: return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
      case flex::STMax: return *std::max_element(values.begin(), values.end());
      case flex::STMin: return *std::min_element(values.begin(), values.end());
      default: return std::accumulate(values.begin(), values.end(), 0.0);
    }
  };
  auto fill = [&](FlexRow& sub, const std::string& group, const std::vector<double>& values) {
    // The first "%s" of the caption takes the group text: "Total %s" in group "East" gives "Total
    // East"; an empty caption shows the group text itself.
    std::string label = caption.empty() ? group : caption;
    if (auto p = label.find("%s"); p != std::string::npos) label.replace(p, 2, group);
    if (sub.cells.size() < cols_.size()) sub.cells.resize(cols_.size());
    sub.cells[static_cast<std::size_t>(captionCol)].text = label;
    const double result = total(values);
    // Without a format the total is written as a number cell's Value: 1234.5 as "1234.5".
    sub.cells[static_cast<std::size_t>(totalOn)].text = format.empty() ? cells::PlainNumber(result) : Format(result, format);
    for (auto& c : sub.cells)
      restyle(c, [&](FlexLook& l) {
        l.back = backColor;
        l.fore = foreColor;
        // -1 leaves bold unset, which cellBold reads as not bold.
        l.bold = fontBold ? 1 : -1;
      });
  };
  // One pass over the rows: each run of equal group texts (every row for a grand total) gets
  // its total in the subtotal row of this grouping that follows it, or in a new one inserted
  // right after its last row (a grand total at the very end). Subtotal rows of other groupings stay where they are, so several
  // columns share their subtotal rows.
  std::vector<FlexRow> out(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.begin() + fixedRows_));
  std::string group;
  std::vector<double> values;
  // lastData is the index in out of the last data row of the current run; a new subtotal goes
  // right after it, ahead of subtotal rows of other groupings that follow it.
  std::size_t lastData = 0;
  bool active = false;
  auto flush = [&] {
    if (!active) return;
    FlexRow sub;
    sub.cells.resize(cols_.size());
    sub.node = true;
    // Group subtotals are level-1 nodes and a grand total a level-0 node; subtotalGroup remembers
    // the grouping column, so a later call on the same column refills this row rather than adding
    // one.
    sub.level = groupOn >= 0 ? 1 : 0;
    sub.subtotalGroup = groupOn;
    fill(sub, group, values);
    // A grand total comes after everything, the subtotal rows of the groups included.
    const std::size_t at = groupOn >= 0 ? lastData + 1 : out.size();
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), std::move(sub));
    active = false;
    values.clear();
  };
  for (int r = fixedRows_; r < getRows(); ++r) {
    FlexRow& row = rows_[static_cast<std::size_t>(r)];
    if (row.node) {
      // A subtotal row of this grouping ends the current run and takes its new total in place; one
      // of another grouping leaves the run open.
      if (active && row.subtotalGroup == groupOn) {
        fill(row, group, values);
        active = false;
        values.clear();
      }
      out.push_back(std::move(row));
      continue;
    }
    const std::string key = groupOn >= 0 ? cellIn(row, groupOn).text : std::string();
    // A change of group text closes the run: rows grouped "A", "A", "B" get a subtotal after the
    // second row and another after the third.
    if (active && key != group) flush();
    group = key;
    active = true;
    // The total column counts by ParseNumber, 0 when its text is no number.
    values.push_back(numberOf(cellIn(row, totalOn).text));
    out.push_back(std::move(row));
    lastData = out.size() - 1;
  }
  // The last run closes after the loop.
  flush();
  rows_ = std::move(out);
  touchLayout();
}

// ---------------------------------------------------------------- current cell, selection, view

void FlexGrid::moveCurrent(int row, int col) {
  // Any move, even to the same cell, gives up a kept block.
  keptBlock_.reset();
  // Staying on the same cell only collapses the selection onto it; RowColChange is raised for a
  // real move alone.
  if (row == row_ && col == col_) {
    rowSel_ = row;
    colSel_ = col;
    return;
  }
  row_ = rowSel_ = row;
  col_ = colSel_ = col;
  touchCells();
  if (RowColChange) RowColChange();
}

void FlexGrid::setRow(const int& v) {
  // -1 is allowed: no current row.
  if (v < -1 || v >= getRows()) throw RuntimeError(381, "Subscript out of range");
  moveCurrent(v, col_);
}
void FlexGrid::setCol(const int& v) {
  if (v < -1 || v >= getCols()) throw RuntimeError(381, "Subscript out of range");
  moveCurrent(row_, v);
}
void FlexGrid::setRowSel(const int& v) {
  if (v < 0 || v >= getRows()) throw RuntimeError(381, "Subscript out of range");
  rowSel_ = v;
  keptBlock_.reset();
  touchCells();
}
void FlexGrid::setColSel(const int& v) {
  if (v < 0 || v >= getCols()) throw RuntimeError(381, "Subscript out of range");
  colSel_ = v;
  keptBlock_.reset();
  touchCells();
}

void FlexGrid::Select(int row, int col, int rowSel, int colSel) {
  if (!valid(row, col) || rowSel >= getRows() || colSel >= getCols()) throw RuntimeError(381, "Subscript out of range");
  moveCurrent(row, col);
  // A negative rowSel or colSel selects the current cell alone.
  rowSel_ = rowSel < 0 ? row : std::min(rowSel, getRows() - 1);
  colSel_ = colSel < 0 ? col : std::min(colSel, getCols() - 1);
  touchCells();
  if (SelChange) SelChange();
}

void FlexGrid::SelectionCorners(int& row, int& col, int& rowSel, int& colSel) const {
  // A block kept by a context press stands for the selection until the current cell moves; its far
  // corner is clipped to the present number of rows and columns.
  if (keptBlock_) {
    row = keptBlock_->top, col = keptBlock_->left;
    rowSel = std::min(keptBlock_->bottom, getRows() - 1), colSel = std::min(keptBlock_->right, getCols() - 1);
    return;
  }
  row = row_, col = col_, rowSel = rowSel_, colSel = colSel_;
}

void FlexGrid::SelectionBounds(int& r1, int& c1, int& r2, int& c2) const {
  int row, col, rowSel, colSel;
  SelectionCorners(row, col, rowSel, colSel);
  // The corners come in any order; the bounds are the rectangle between them.
  r1 = std::min(row, rowSel), r2 = std::max(row, rowSel);
  c1 = std::min(col, colSel), c2 = std::max(col, colSel);
}

// Rows end with CR LF and columns are tab-separated, each cell giving its displayed, formatted
// text: a 2 by 2 selection of a, b, c, d copies "a\tb\r\nc\td".
std::string FlexGrid::Clip() const {
  int r1, c1, r2, c2;
  SelectionBounds(r1, c1, r2, c2);
  std::string out;
  for (int r = std::max(0, r1); r <= r2 && r < getRows(); ++r) {
    if (r > r1) out += "\r\n";
    for (int c = std::max(0, c1); c <= c2 && c < getCols(); ++c) {
      if (c > c1) out += '\t';
      out += TextDisplay(r, c);
    }
  }
  return out;
}

void FlexGrid::formatRange(int& r1, int& c1, int& r2, int& c2) const {
  if (FillStyle() == flex::FillRepeat) {
    SelectionBounds(r1, c1, r2, c2);
  } else {
    r1 = r2 = row_;
    c1 = c2 = col_;
  }
}

int FlexGrid::visibleRowCount() const {
  int height = Height();
  // A grid with no height yet counts 20 scrolling rows.
  if (height <= 0) return 20;
  int used = 0;
  for (int r = 0; r < fixedRows_; ++r) used += rows_[r].hidden ? 0 : getRowHeight(r);
  // Fixed rows use their own heights, scrolling rows count at kFlexRowHeight: 1200 twips with one
  // fixed row of 240 gives (1200 - 240) / 240 = 4 rows, and never fewer than 1.
  return std::max(1, (height - used) / kFlexRowHeight);
}

void FlexGrid::setTopRow(const int& v) {
  // Clamped to the range from the first scrolling row to the last row, never an error.
  topRow_ = std::clamp(v, fixedRows_, std::max(fixedRows_, getRows() - 1));
  touchCells();
}
// Same clamp as setTopRow, but without touchCells.
void FlexGrid::userScrollTo(int topRow) { topRow_ = std::clamp(topRow, fixedRows_, std::max(fixedRows_, getRows() - 1)); }

void FlexGrid::setLeftCol(const int& v) {
  leftCol_ = std::clamp(v, fixedCols_, std::max(fixedCols_, getCols() - 1));
  touchCells();
}

bool FlexGrid::RowIsVisible(int row) const {
  if (row < 0 || row >= getRows() || rows_[row].hidden) return false;
  if (row < fixedRows_) return true;
  if (row < topRow_) return false;
  int shown = 0;
  // Counts the shown rows from the top row; the row is visible while fewer than a screenful come
  // before it.
  for (int r = topRow_; r < row; ++r)
    if (!rows_[r].hidden) ++shown;
  return shown < visibleRowCount();
}

bool FlexGrid::ColIsVisible(int col) const {
  if (col < 0 || col >= getCols() || effectiveColWidth(col) == 0) return false;
  if (col < fixedCols_) return true;
  if (col < leftCol_) return false;
  // Without a width every column from LeftCol on counts as visible.
  int width = Width() > 0 ? Width() : 1 << 30;
  int used = 0;
  for (int c = 0; c < fixedCols_; ++c) used += effectiveColWidth(c);
  for (int c = leftCol_; c < col; ++c) used += effectiveColWidth(c);
  // Only the room before the column is summed, so a column partly in view counts as visible.
  return used < width;
}

void FlexGrid::ShowCell(int row, int col) {
  // A cell out of view scrolls to the top or left edge; fixed rows and columns never scroll.
  if (row >= fixedRows_ && row < getRows() && !RowIsVisible(row)) setTopRow(row);
  if (col >= fixedCols_ && col < getCols() && !ColIsVisible(col)) setLeftCol(col);
}

void FlexGrid::setRedraw(const bool& v) {
  redraw_ = v;
  // Turning redraw on shows at once the changes made while it was off.
  if (v && view()) view()->sync();
}

void FlexGrid::AutoSize(int col1, int col2, bool equal, int extraSpace) {
  // col2 < 0 sizes col1 alone; the columns may come in either order and are clipped to the grid.
  if (col2 < 0) col2 = col1;
  if (col1 > col2) std::swap(col1, col2);
  const int first = std::max(0, col1), last = std::min(col2, getCols() - 1);
  if (first > last) {
    // An empty range only refreshes the layout.
    touchLayout();
    return;
  }
  // Row by row over the cells each row holds (a bound grid's data cells are all there): the cells
  // it never set are empty and need no room.
  std::vector<int> widths(static_cast<std::size_t>(last - first + 1), 0);
  for (int r = 0; r < getRows(); ++r) {
    // Hidden rows do not count toward widths.
    if (rows_[r].hidden) continue;
    // A row's unstored columns are skipped, except in a bound grid, where each column has a text
    // from the source.
    const int end = source_ ? last : std::min(last, static_cast<int>(rows_[r].cells.size()) - 1);
    for (int c = first; c <= end; ++c) {
      const int chars = static_cast<int>(kv::CharCount(TextDisplay(r, c)));
      int& w = widths[static_cast<std::size_t>(c - first)];
      // Character count times charTwips_ plus kCellPadding: with charTwips_ 100, "Total" needs 5 *
      // 100 + 120 = 620 twips; empty cells add nothing.
      if (chars) w = std::max(w, chars * charTwips_ + kCellPadding);
    }
  }
  int widest = 0;
  for (int& w : widths) {
    // A column with no text gets extraSpace alone; with equal set every column takes the widest.
    w += extraSpace;
    widest = std::max(widest, w);
  }
  for (int c = first; c <= last; ++c) cols_[c].width = equal ? widest : widths[static_cast<std::size_t>(c - first)];
  touchLayout();
}

void FlexGrid::CellBorder(long color, int left, int top, int right, int bottom, int vertical, int horizontal) {
  int r1, c1, r2, c2;
  formatRange(r1, c1, r2, c2);
  // -1 leaves that edge as it was; the color is set on every cell regardless.
  auto set = [](int& field, int v) {
    if (v != -1) field = v;
  };
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      FlexCell* cell = this->cell(r, c);
      if (!cell) continue;
      restyle(*cell, [&](FlexLook& l) {
        // Edges on the outside of the range take left, top, right and bottom, edges inside take
        // vertical and horizontal: in a 2 by 2 range the top-left cell gets top and left, vertical
        // on its right and horizontal at its bottom.
        l.border.color = color;
        set(l.border.top, r == r1 ? top : horizontal);
        set(l.border.bottom, r == r2 ? bottom : horizontal);
        set(l.border.left, c == c1 ? left : vertical);
        set(l.border.right, c == c2 ? right : vertical);
      });
    }
  touchCells();
}

FlexGrid::Borders FlexGrid::cellBorders(int row, int col) const {
  const FlexCell* c = cell(row, col);
  // A position outside the grid has no borders.
  return c ? lookOf(*c).border : Borders{};
}

int FlexGrid::cellCheck(int row, int col) const {
  const FlexCell* c = cell(row, col);
  return c ? c->check : 0;
}
int FlexGrid::cellAlignment(int row, int col) const {
  const FlexCell* c = cell(row, col);
  if (!c) return 0;
  // A negative cell alignment falls back to the column's.
  return lookOf(*c).align >= 0 ? lookOf(*c).align : getColAlignment(col);
}
long FlexGrid::cellBackColor(int row, int col) const {
  const FlexCell* c = cell(row, col);
  // -1 outside the grid, the same value an unset color reads.
  return c ? lookOf(*c).back : -1;
}
long FlexGrid::cellForeColor(int row, int col) const {
  const FlexCell* c = cell(row, col);
  return c ? lookOf(*c).fore : -1;
}
bool FlexGrid::cellBold(int row, int col) const {
  const FlexCell* c = cell(row, col);
  return c && lookOf(*c).bold > 0;
}
bool FlexGrid::cellItalic(int row, int col) const {
  const FlexCell* c = cell(row, col);
  return c && lookOf(*c).italic > 0;
}

void FlexGrid::restyle(FlexCell& cell, const std::function<void(FlexLook&)>& change) {
  // The cell's look is copied, changed and looked up: an equal look already in the table is
  // reused, a new one appended; looks are never removed, so every cell's number stays valid.
  FlexLook look = looks_[cell.look];
  change(look);
  // An unchanged look keeps the cell's number and adds nothing.
  if (look == looks_[cell.look]) return;
  const auto [it, added] = lookNumbers_.try_emplace(look, static_cast<std::uint32_t>(looks_.size()));
  if (added) looks_.push_back(look);
  cell.look = it->second;
}

// ---------------------------------------------------------------- sorting

void FlexGrid::setSort(const int& code) {
  // Keys come from the selected columns left to right, the leftmost deciding first.
  int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
  std::vector<std::pair<int, int>> keys;
  for (int c = std::max(0, c1); c <= c2 && c < getCols(); ++c) {
    // SortUseColSort takes each column's own ColSort; codes outside 1-8 leave the column out,
    // ColSort 0 included.
    int k = code == flex::SortUseColSort ? cols_[c].sort : code;
    if (k >= 1 && k <= 8) keys.emplace_back(c, k);
  }
  // A source orders its records by one field: the first key.
  if (source_) {
    // A source orders by one field, so only the first key is used.
    if (!keys.empty()) sortBound(keys.front().first, keys.front().second);
    return;
  }
  // Only the rows below the fixed rows move.
  sortRows(fixedRows_, getRows() - 1, keys);
}

void FlexGrid::sortRows(int r1, int r2, const std::vector<std::pair<int, int>>& keys) {
  // No key, or fewer than two rows: nothing happens, AfterSort included.
  if (keys.empty() || r2 <= r1) return;
  keptBlock_.reset();
  auto compare = [&](const FlexRow& a, const FlexRow& b) {
    for (auto [c, code] : keys) {
      const FlexCell& cellA = cellIn(a, c);
      const FlexCell& cellB = cellIn(b, c);
      const std::string& x = cellA.text;
      const std::string& y = cellB.text;
      // Check boxes decide first: no box and unchecked before checked in ascending order, after it
      // in descending; only then the texts.
      int cmp = checkRank(cellA.check) - checkRank(cellB.check);
      // Odd codes ascend, even codes descend.
      if (cmp != 0) return code % 2 == 1 ? cmp < 0 : cmp > 0;
      switch (code) {
        case flex::SortNumericAscending:
        case flex::SortNumericDescending: {
          double dx = numberOf(x), dy = numberOf(y);
          // Numeric: a text that is no number counts 0, so "abc" sorts with "0".
          cmp = dx < dy ? -1 : (dx > dy ? 1 : 0);
          break;
        }
        case flex::SortStringAscending:
        case flex::SortStringDescending:
          // String: byte order, case-sensitive, so "B" comes before "a".
          cmp = x < y ? -1 : (x > y ? 1 : 0);
          break;
        case flex::SortGenericAscending:
        case flex::SortGenericDescending:
          cmp = genericCompare(x, y, cols_[c].dataType == flex::DTDate);
          break;
        default: {
          // The remaining codes compare case-insensitively.
          std::string lx = lower(x), ly = lower(y);
          cmp = lx < ly ? -1 : (lx > ly ? 1 : 0);
          break;
        }
      }
      if (cmp != 0) return code % 2 == 1 ? cmp < 0 : cmp > 0;
    }
    return false;
  };
  // A stable sort, so rows that tie keep their former order.
  std::stable_sort(rows_.begin() + r1, rows_.begin() + r2 + 1, compare);
  // The rows took their heights and hidden flags along: the view lays them out again.
  touchLayout();
  // AfterSort reports the first key's column and code.
  if (AfterSort) AfterSort(keys.front().first, keys.front().second);
}

// ---------------------------------------------------------------- printing

GridPrintJob FlexGrid::printJob(const std::string& docName) const {
  GridPrintJob job;
  job.jobName = docName;
  // The title prints as it reads: a name in it never acts as a header code.
  job.header = GridHeaderLiteral(docName);
  std::vector<int> cols;
  for (int c = 0; c < getCols(); ++c)
    if (effectiveColWidth(c) > 0) {
      cols.push_back(c);
      // The fixed columns head the rows: they print on every page across.
      if (c < fixedCols_) ++job.repeatColumns;
    }
  for (int r = 0; r < getRows(); ++r) {
    if (rows_[r].hidden) continue;
    std::vector<GridPrintCell> line;
    for (int c : cols) {
      GridPrintCell cell;
      cell.text = TextDisplay(r, c);
      const int a = cellAlignment(r, c);
      cell.align = a >= 6 && a <= 8 ? 1 : (a >= 3 && a <= 5 ? 2 : 0);
      const FlexCell* x = this->cell(r, c);
      // Only a cell with a real box prints one; the others leave check unset.
      if (x && (x->check == flex::Checked || x->check == flex::Unchecked)) cell.check = x->check;
      line.push_back(std::move(cell));
    }
    job.rows.push_back(std::move(line));
    // headingRows counts only the visible fixed rows, since hidden rows were skipped.
    if (r < fixedRows_) ++job.headingRows;
  }
  return job;
}

bool FlexGrid::PrintGrid(const std::string& docName, bool showDialog, int orientation, int marginLR, int marginTB) {
  GridPrintJob job = printJob(docName);
  job.showPrinterDialog = showDialog;
  job.orientation = orientation;
  job.marginLeft = job.marginRight = marginLR;
  job.marginTop = job.marginBottom = marginTB;
  return printGridJob(job);
}

// ---------------------------------------------------------------- save and load

void FlexGrid::SaveGrid(const std::string& path, unsigned mode) const {
  // The file is a header line, a size line, col, row and cell lines, and a closing sum line.
  std::string body = "KVPROFILE 1\n";
  body += "size " + std::to_string(getRows()) + " " + std::to_string(getCols()) + " " + std::to_string(fixedRows_) + " " +
          std::to_string(fixedCols_) + "\n";
  for (int c = 0; c < getCols(); ++c)
    if (!cols_[c].data.empty()) body += "col " + std::to_string(c) + " " + escape(cols_[c].data) + "\n";
  // A row line is written only for a node or a row with a level.
  for (int r = 0; r < getRows(); ++r)
    if (rows_[r].node || rows_[r].level != 0)
      body += "row " + std::to_string(r) + " " + (rows_[r].node ? "1" : "0") + " " + std::to_string(rows_[r].level) + "\n";
  for (int r = 0; r < getRows(); ++r)
    for (int c = 0; c < getCols() && stored(r, c); ++c) {
      const FlexCell& cell = rows_[r].cells[c];
      // Empty unchecked cells are left out; the loader makes them unset.
      if (cell.text.empty() && cell.check == 0) continue;
      // The text goes last on the line, escaped, so it may hold blanks: "cell 2 1 0 a b" has the
      // text "a b".
      body += "cell " + std::to_string(r) + " " + std::to_string(c) + " " + std::to_string(cell.check) + " " +
              escape(cell.text) + "\n";
    }
  // The sum covers every byte before it, newlines included, which LoadGrid rebuilds line by line.
  body += "sum " + hex64(fnv1a(body)) + "\n";
  // Written beside the target and renamed over it, so a failure never leaves half a file.
  try {
    ReplaceFile(path, body, mode);
  } catch (RuntimeError& e) {
    // The error keeps its number and gains the path as context.
    throw e.addContext("while saving grid file " + path);
  }
}

void FlexGrid::LoadGrid(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  auto damaged = [&](std::size_t line) {
    return RuntimeError(err::TypeMismatch, "Type mismatch",
                        "while loading grid file " + path + ": damaged in line " + std::to_string(line));
  };
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    // A file whose last line has no newline is damaged at the line after the last whole one.
    if (end == std::string::npos) throw damaged(lines.size() + 1);  // the last line must be ended
    lines.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  // At least the header, the size line and the sum line.
  if (lines.size() < 3 || lines[0] != "KVPROFILE 1") throw damaged(1);
  std::string summed;
  // Every line but the last, each with its newline, is exactly the text SaveGrid hashed; any
  // changed byte before the sum line makes the file damaged at its last line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) summed += lines[i] + "\n";
  if (lines.back() != "sum " + hex64(fnv1a(summed))) throw damaged(lines.size());

  std::vector<std::string> w;
  std::string tail;
  int rows, cols, fr, fc;
  // The size line holds exactly four numbers: "size 5 3 1 1" is 5 rows, 3 columns, 1 fixed row and
  // 1 fixed column.
  if (!words(lines[1], 5, w, tail) || w[0] != "size" || !toInt(w[1], rows) || !toInt(w[2], cols) || !toInt(w[3], fr) ||
      !toInt(w[4], fc) || fr > rows || fc > cols || !tail.empty() || !flex::ShapeFits(rows, cols))
    throw damaged(2);
  // Everything is read into a fresh grid state first, so a damaged file changes nothing.
  // Only the cells the file holds are made: the others read as unset cells.
  std::vector<FlexRow> newRows(static_cast<std::size_t>(rows));
  std::vector<FlexCol> newCols(static_cast<std::size_t>(cols));
  // The other lines may come in any order; a repeated col, row or cell line overwrites the earlier
  // one.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string text;
    int r, c, node, level, check;
    if (line.rfind("col ", 0) == 0) {
      // toInt takes no sign, so only the upper limits of row and column need checking.
      if (!words(line, 2, w, tail) || !toInt(w[1], c) || c >= cols || !unescape(tail, text)) throw damaged(i + 1);
      newCols[c].data = text;
    } else if (line.rfind("row ", 0) == 0) {
      if (!words(line, 4, w, tail) || !toInt(w[1], r) || r >= rows || !toInt(w[2], node) || node > 1 ||
          !toInt(w[3], level) || !tail.empty())
        throw damaged(i + 1);
      newRows[r].node = node == 1;
      newRows[r].level = level;
    } else if (line.rfind("cell ", 0) == 0) {
      // A check value above 2 is damage.
      if (!words(line, 4, w, tail) || !toInt(w[1], r) || r >= rows || !toInt(w[2], c) || c >= cols ||
          !toInt(w[3], check) || check > 2 || !unescape(tail, text))
        throw damaged(i + 1);
      auto& cells = newRows[static_cast<std::size_t>(r)].cells;
      if (static_cast<std::size_t>(c) >= cells.size()) cells.resize(static_cast<std::size_t>(c) + 1);
      cells[static_cast<std::size_t>(c)].text = text;
      cells[static_cast<std::size_t>(c)].check = static_cast<std::int8_t>(check);
    } else {
      throw damaged(i + 1);
    }
  }
  // Only now, with the whole file read, is the grid replaced.
  rows_ = std::move(newRows);
  cols_ = std::move(newCols);
  keptBlock_.reset();
  fixedRows_ = fr;
  fixedCols_ = fc;
  // The current cell becomes the first scrolling cell, or the last row or column when all are
  // fixed; with 0 rows it is -1.
  row_ = rowSel_ = std::min(fr, rows - 1);
  col_ = colSel_ = std::min(fc, cols - 1);
  topRow_ = fr;
  leftCol_ = fc;
  touchLayout();
}

// ---------------------------------------------------------------- user input

bool FlexGrid::userMoveTo(int row, int col) {
  if (!valid(row, col)) return false;
  bool cancel = false;
  // The handler may cancel the move; nothing changes then.
  if (BeforeRowColChange) BeforeRowColChange(row_, col_, row, col, cancel);
  if (cancel) return false;
  // In the row modes the row is selected from FixedCols to the last column and the current column
  // set to FixedCols after moveCurrent, so RowColChange still sees the column pressed.
  if (SelectionMode() == flex::SelByRow || SelectionMode() == flex::SelListBox) {
    moveCurrent(row, col);
    colSel_ = getCols() - 1;
    col_ = fixedCols_;
  } else {
    moveCurrent(row, col);
  }
  return true;
}

bool FlexGrid::userContextPress(int row, int col) {
  // Presses on fixed rows or outside the grid leave everything as it is.
  if (!valid(row, col) || row < fixedRows_) return true;
  const bool byRow = SelectionMode() == flex::SelByRow || SelectionMode() == flex::SelListBox;
  // A press on a fixed column acts on the current column, or the first scrolling one.
  if (col < fixedCols_) col = std::max(col_, fixedCols_);
  // Pressing the current cell, or its row when selecting by rows, keeps the selection.
  if (row == row_ && (byRow || col == col_)) return true;
  int top, left, bottom, right;
  // The selection is read before the move, which collapses it.
  SelectionBounds(top, left, bottom, right);
  const bool inside = row >= top && row <= bottom && (byRow || (col >= left && col <= right));
  const bool block = top != bottom || (!byRow && left != right);
  if (!valid(row, col) || !userMoveTo(row, col)) return false;
  // The row pressed is the current one, for the commands on it (Remove, Delete User), and a block
  // it lies in stays selected for the commands on the selection (Copy, Total).
  if (inside && block && row_ == row) {
    keptBlock_ = Block{top, left, bottom, right};
    touchCells();
  }
  return true;
}

void FlexGrid::userSelect(int row, int col, int rowSel, int colSel) {
  if (!valid(row, col)) return;
  userMoveTo(row, col);
  // Clamped rather than checked.
  rowSel_ = std::clamp(rowSel, 0, getRows() - 1);
  colSel_ = std::clamp(colSel, 0, getCols() - 1);
  touchCells();
  if (SelChange) SelChange();
}

void FlexGrid::userExtendSelection(int rowSel, int colSel) {
  if (!valid(rowSel, colSel)) return;
  // Extending to the same corner raises nothing, unless a kept block is to be given up.
  if (rowSel == rowSel_ && colSel == colSel_ && !keptBlock_) return;
  keptBlock_.reset();
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (SelChange) SelChange();
}

bool FlexGrid::userEditCell(int row, int col, const std::string& text) {
  // Fixed cells, and a grid that is not editable, refuse the edit without any event.
  if (!valid(row, col) || row < fixedRows_ || col < fixedCols_ || Editable() == flex::EDNone) return false;
  bool cancel = false;
  if (BeforeEdit) BeforeEdit(row, col, cancel);
  if (cancel) return false;
  // ValidateEdit sees the new text before it is stored and may refuse it.
  if (ValidateEdit) ValidateEdit(row, col, text, cancel);
  if (cancel) return false;
  putText(row, col, text);
  touchCells();
  if (AfterEdit) AfterEdit(row, col);
  return true;
}

bool FlexGrid::userToggleCheck(int row, int col) {
  // Only a cell with a box toggles, so cellFor is reached only for such a cell; unlike text edits,
  // a fixed cell may toggle.
  if (!valid(row, col) || Editable() == flex::EDNone || cellOf(row, col).check == flex::NoCheckbox) return false;
  FlexCell& cell = cellFor(row, col);
  bool cancel = false;
  if (BeforeEdit) BeforeEdit(row, col, cancel);
  if (cancel) return false;
  // Checked becomes Unchecked; any other box state becomes Checked.
  cell.check = cell.check == flex::Checked ? flex::Unchecked : flex::Checked;
  touchCells();
  if (AfterEdit) AfterEdit(row, col);
  return true;
}

void FlexGrid::userHeaderClick(int col) {
  if (!ExplorerBar() || col < 0 || col >= getCols()) return;
  bool numeric = cols_[col].dataType >= flex::DTShort && cols_[col].dataType <= flex::DTDouble;
  int order;
  // A second click on the column last sorted ascending sorts it descending, any other click
  // ascending: three clicks on one column give ascending, descending, ascending.
  if (lastSortCol_ == col && lastSortOrder_ % 2 == 1) order = numeric ? flex::SortNumericDescending : flex::SortGenericDescending;
  else order = numeric ? flex::SortNumericAscending : flex::SortGenericAscending;
  lastSortCol_ = col;
  lastSortOrder_ = order;
  if (source_) {
    sortBound(col, order);
    return;
  }
  sortRows(fixedRows_, getRows() - 1, {{col, order}});
}

// ---------------------------------------------------------------- the cell editor

void FlexGrid::EditCell() {
  // Only one editing session at a time.
  if (editing_) return;
  userStartEdit(row_, col_);
}

bool FlexGrid::userStartEdit(int row, int col) {
  if (editing_ || !valid(row, col) || row < fixedRows_ || col < fixedCols_) return false;
  bool cancel = false;
  if (BeforeEdit) BeforeEdit(row, col, cancel);
  if (cancel) return false;
  editing_ = true;
  editRefused_ = false;
  editRow_ = row;
  editCol_ = col;
  // The editor starts from the stored cell text, not the formatted display.
  editText_ = cellText(row, col);
  touchCells();
  if (StartEdit) StartEdit(row, col);
  return true;
}

void FlexGrid::userEditorText(const std::string& text) {
  // Text from the editor is kept without a redraw; SetEditText from program code redraws.
  if (editing_) editText_ = text;
}

void FlexGrid::SetEditText(const std::string& text) {
  if (!editing_ || editText_ == text) return;
  editText_ = text;
  touchCells();
}

bool FlexGrid::userEditorKeyDown(int& keyCode, int shift) {
  // Without a session the key passes; a KeyDownEdit handler may set keyCode to 0 to swallow it.
  if (!editing_) return keyCode != 0;
  if (KeyDownEdit) KeyDownEdit(editRow_, editCol_, keyCode, shift);
  return keyCode != 0;
}

void FlexGrid::FinishEditing(bool cancel) {
  if (!editing_) return;
  // The session ends before the events run, so an event that ends it again does nothing.
  editing_ = false;
  const int row = editRow_, col = editCol_;
  const std::string text = editText_;
  editText_.clear();
  // A cancelled edit, or one whose cell left the grid while editing, stores nothing.
  if (!cancel && valid(row, col)) {
    bool refused = false;
    if (ValidateEdit) ValidateEdit(row, col, text, refused);
    // editRefused_ tells whether ValidateEdit refused the session just ended; after a cancel it
    // stays false from the start of the session.
    editRefused_ = refused;
    if (!refused) {
      putText(row, col, text);
      touchCells();
      if (AfterEdit) AfterEdit(row, col);
      return;
    }
  }
  touchCells();
}

std::string FlexGrid::userScrollTip(int row) {
  if (!ScrollTips()) return "";
  // BeforeScrollTip lets program code set the tip text that is returned for that row.
  if (BeforeScrollTip) BeforeScrollTip(row);
  return ScrollTipText();
}

// ---------------------------------------------------------------- bound data

void FlexGrid::setDataSource(FlexDataSource* source) {
  source_ = source;
  // A new source reshapes the grid at once; with none, the grid redraws and shows its stored cells
  // again.
  if (source_) DataRefresh();
  else touchCells();
}

void FlexGrid::DataRefresh() {
  if (!source_) return;
  // Counts first: a source that fails to give them leaves the shape as it was.
  const int fields = source_->GetFieldCount(), records = source_->GetRecordCount();
  // A view drawn between the two resizes would ask for records the source no longer has.
  const bool redraw = redraw_;
  redraw_ = false;
  // Fixed rows and columns stay, followed by one column per field and one row per record: 1 fixed
  // row, 1 fixed column, 4 fields and 10 records give 11 rows and 5 columns.
  setCols(fixedCols_ + fields);
  setRows(fixedRows_ + records);
  redraw_ = redraw;
  // With redraw restored, this syncs the view once for both resizes.
  touchLayout();
}

bool FlexGrid::boundCell(int r, int c, std::int32_t& field, std::int32_t& record) const {
  // With 1 fixed row and 1 fixed column, cell (3, 2) is field 1 of record 2.
  if (!source_ || r < fixedRows_ || c < fixedCols_) return false;
  field = c - fixedCols_;
  record = r - fixedRows_;
  return true;
}

std::string FlexGrid::cellText(int r, int c) const {
  std::int32_t field = 0, record = 0;
  if (boundCell(r, c, field, record)) return source_->GetData(field, record);
  // The last fixed row of a bound grid shows the field names; other fixed cells keep their stored
  // texts.
  if (source_ && r == fixedRows_ - 1 && c >= fixedCols_) return source_->GetFieldName(c - fixedCols_);
  return cellOf(r, c).text;
}

void FlexGrid::putText(int r, int c, const std::string& text) {
  std::int32_t field = 0, record = 0;
  // A bound cell stores nothing itself; the source holds its text.
  if (boundCell(r, c, field, record)) source_->SetData(field, record, text);
  else cellFor(r, c).text = text;
}

bool FlexGrid::sortBound(int col, int code) {
  // Only codes from SortGenericAscending through SortStringDescending reach a source, and a fixed
  // column never; even codes ask for descending.
  if (col < fixedCols_ || code < flex::SortGenericAscending || code > flex::SortStringDescending) return false;
  if (!source_->SortByField(col - fixedCols_, code % 2 == 0)) return false;
  // The source's counts are read again after it reorders.
  DataRefresh();
  if (AfterSort) AfterSort(col, code);
  return true;
}

// ---------------------------------------------------------------- views

void FlexGrid::touchCells() {
  damage_.cells = true;
  // Any cell change may change a heading's width, so the cache is dropped.
  headingTwips_.clear();
  if (redraw_ && view()) view()->sync();
}

void FlexGrid::touchLayout() {
  damage_.layout = true;
  headingTwips_.clear();
  if (redraw_ && view()) view()->sync();
}

// Any property change lays the grid out again.
void FlexGrid::propertyChanged() { touchLayout(); }

}  // namespace kv
