/*
 * Keeps the register window's bound controls and hands the register and ledger grids to the rest
 * of the program, raising the runtime's object-not-set error when a grid is not bound. A fixed
 * table of 38 column layouts drives both the cell setup and the headings, widths and hiding of the
 * register grid's columns. Cell helpers read and write row texts, amounts at two decimals, payee
 * and account numbers, and the colours of the amount cells. Split helpers turn one statement row
 * into several rows that share a split-line mark, count statement lines, and find a line's rows,
 * from an index while a StatementLinesHeld lives. HeldRedraw turns a grid's drawing off for its
 * own lifetime.
 */
#include "register/RegisterGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "base/NumberText.h"
#include "controls/SpreadGridOps.h"
#include "ledger/Money.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/RowAudit.h"

namespace Register {

namespace spread = kv::spread;

namespace {

// The controls as last bound; every accessor below reads this one copy, so a new binding takes
// effect for all of them at once.
RegisterControls controls;

// An unbound grid raises the runtime error rather than being dereferenced, so a caller sees the
// same failure the form runtime gives.
kv::SpreadGrid& bound(kv::SpreadGrid* grid) {
  if (grid == nullptr) throw kv::RuntimeError(kv::err::ObjectNotSet);
  return *grid;
}

// One-letter aliases keep each row of the table on one line; X (-1) tells LayoutRegisterCells to
// leave the grid's cell type as it is.
constexpr int S = spread::TypeStaticText, D = spread::TypeDate, F = spread::TypeFloat, E = spread::TypeEdit,
              C = spread::TypeCheckBox, X = -1;  // X: the grid's default cell type
constexpr int L = spread::AlignLeft, R = spread::AlignRight;

// col, heading, type, width, shown, locked, decimals, separator, align, amount limits, edit length, centred
constexpr std::array<ColumnLayout, kMaxCols> kColumns{{
    {1, "Account", S, 7, true, false, 0, false, L, false, 0, false},
    {2, "Code", S, 4, true, false, 0, false, L, false, 0, false},
    {3, "Date", D, 8, true, true, 0, false, L, false, 0, false},
    {4, "", S, 0, false, false, 0, false, L, false, 0, false},
    {5, "Check#", S, 6, true, false, 0, false, L, false, 0, false},
    {6, "Ref#", S, 8, true, false, 0, false, L, false, 0, false},
    {7, "Amount", F, 9, true, true, 2, true, L, false, 0, false},
    {8, "Name", S, 6, true, false, 0, false, L, false, 0, false},
    {9, "", F, 0, false, true, 3, true, L, false, 0, false},
    {10, "Bank", S, 6, true, false, 0, false, L, false, 0, false},
    {11, "", F, 0, false, true, 2, true, L, false, 0, false},
    {12, "", D, 0, false, true, 0, false, L, false, 0, false},
    {13, "FITID", S, 10, true, false, 0, false, L, false, 0, false},
    {14, "Comment", S, 20, true, false, 0, false, L, false, 0, false},
    {15, "", S, 0, false, false, 0, false, L, false, 0, false},
    {16, "match#", X, 0, false, false, 0, false, L, false, 0, false},
    {17, "Match?", C, 5, true, false, 0, false, L, false, 0, true},
    {18, "Post?", C, 5, true, false, 0, false, L, false, 0, true},
    {19, "ID", S, 5, true, false, 0, false, L, false, 0, false},
    {20, "Date", D, 8, true, false, 0, false, L, false, 0, false},
    {21, "Payee/Payor", S, 20, true, false, 0, false, L, false, 0, false},
    {22, "Pay#", S, 4, true, false, 0, false, R, false, 0, false},
    {23, "Status", S, 3, true, false, 0, false, L, false, 0, false},
    {24, "Deposit", F, 11, true, false, 2, true, L, true, 0, false},
    {25, "Charge", F, 11, true, false, 2, true, L, true, 0, false},
    {26, "Account", S, 25, true, false, 0, false, L, false, 0, false},
    {27, "Acct#", S, 4, true, false, 0, false, R, false, 0, false},
    {28, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {29, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {30, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {31, "Memo", E, 20, true, false, 0, false, L, false, 260, false},
    {32, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {33, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {34, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {35, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {36, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {37, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
    {38, nullptr, X, 0, false, false, 0, false, L, false, 0, false},
}};

// The amount limit of the Deposit and Charge cells in currency units.
std::string amountMaximum() { return kv::GeneralNumber(Money::MaxAmount() / 100); }

}  // namespace

// Copies the whole set; pointers not filled in by the caller replace the earlier ones too.
void BindRegisterControls(const RegisterControls& c) { controls = c; }
kv::SpreadGrid& RegisterGrid() { return bound(controls.grdKVTrn); }
kv::SpreadGrid& LedgerGrid() { return bound(controls.grdHVTrn); }
// The status bar, check box and combo boxes come back as bound, unchecked; callers such as
// enableBox test them.
kv::StatusBar* RegisterStatusBar() { return controls.sbrStatusBar; }
kv::CheckBox* RegisterRememberPayCheckBox() { return controls.chkRememberPay; }
kv::ComboBox* RegisterPayeeCombo() { return controls.cboPayee; }
kv::ComboBox* RegisterAccountCombo() { return controls.cboAccount; }
const RegisterControls& BoundRegisterControls() { return controls; }
// A missing menu item reads as unchecked.
bool MenuChecked(kv::Menu* item) { return item != nullptr && item->Checked(); }

// Indexed by column minus one: column c's layout is at c - 1.
const std::array<ColumnLayout, kMaxCols>& RegisterColumns() { return kColumns; }

// The cells first, then the headings, widths and hidden state.
void LayoutRegisterColumns(kv::SpreadGrid& grid, int first, int last) {
  LayoutRegisterCells(grid, first, last);
  ShowRegisterColumns(grid, first, last);
}

void LayoutRegisterCells(kv::SpreadGrid& grid, int first, int last) {
  // MaxCols only grows here; a grid with more columns keeps them.
  if (grid.MaxCols() < last) grid.MaxCols = last;
  grid.EditEnterAction = spread::EnterNext;
  for (int c = first; c <= last; ++c) {
    const ColumnLayout& k = kColumns[static_cast<std::size_t>(c - 1)];
    // Row -1 with Col and Col2 both c addresses every row of column c, and BlockMode makes the
    // settings below apply to that whole block.
    grid.Row = -1;
    grid.Col = c;
    grid.Col2 = c;
    grid.BlockMode = true;
    if (k.cellType != X) grid.CellType = k.cellType;
    if (k.cellType == F) {
      grid.TypeFloatDecimalPlaces = k.decimals;
      grid.TypeFloatSeparator = k.separator;
      // Only the Deposit and Charge columns carry amount limits, from zero up to the ledger's
      // largest amount.
      if (k.amountLimits) {
        grid.TypeFloatMin = "0";
        grid.TypeFloatMax = amountMaximum();
      }
    }
    if (k.cellType == S) grid.TypeHAlign = k.hAlign;
    if (k.maxEditLen > 0) grid.TypeMaxEditLen = k.maxEditLen;
    if (k.checkCenter) grid.TypeCheckCenter = true;
    if (k.locked) grid.Lock = true;
    if (c <= col::Comment) grid.ForeColor = kGreyTextColour;  // imported: shown, not edited
    // Block mode ends before the next column, so no setting of one column leaks into the next
    // block.
    grid.BlockMode = false;
  }
}

void ShowRegisterColumns(kv::SpreadGrid& grid, int first, int last) {
  if (grid.MaxCols() < last) grid.MaxCols = last;
  for (int c = first; c <= last; ++c) {
    const ColumnLayout& k = kColumns[static_cast<std::size_t>(c - 1)];
    // Columns without a heading keep whatever their header cell holds.
    if (k.heading != nullptr) grid.SetText(c, 0, k.heading);
    if (k.width >= 0) grid.ColWidth(c) = k.width;
    // Columns the table hides are hidden. The imported ones it shows keep what View > Bank Data
    // made of them; the ledger-side ones, hidden by a load until this pass, show.
    if (!k.shown) {
      grid.ColHidden(c) = true;
    } else if (c >= col::Match) {
      // Only the ledger-side columns from Match? on are unhidden; a shown imported column's hidden
      // state is left to the user's choice.
      grid.ColHidden(c) = false;
    }
  }
}

// ---- cell access ----

double CellNumber(const kv::SpreadGrid& grid, int col, int row) {
  // A numeric cell gives its number; any other falls back to the text parsed with Val, so an empty
  // cell reads as 0.
  if (auto n = grid.GetNumber(col, row)) return *n;
  return kv::Val(grid.GetText(col, row));
}

std::optional<std::int64_t> ShownCents(double units) { return kv::cells::FixedUnits(units, 2); }

// The amount at two decimals when FixedUnits gives cents, or the raw number when it gives none.
double ShownAmount(const kv::SpreadGrid& grid, int col, int row) {
  const double units = CellNumber(grid, col, row);
  const std::optional<std::int64_t> cents = ShownCents(units);
  return cents ? static_cast<double>(*cents) / 100 : units;
}

// The text starts empty, so a cell that GetText reports as holding nothing comes back as "".
std::string GridGetText(std::int32_t col, std::int32_t row) {
  std::string text;
  RegisterGrid().GetText(col, row, text);
  return text;
}

std::string LedgerGetText(std::int32_t col, std::int32_t row) {
  std::string text;
  LedgerGrid().GetText(col, row, text);
  return text;
}

void GridSetText(std::int32_t col, std::int32_t row, const std::string& value) {
  SpreadGridOps::SetSpreadCellText(RegisterGrid(), col, row, value);
}

// Works in the grid's current row: only the column changes, so the caller sets Row first.
void CopyCellInRow(std::int32_t fromCol, std::int32_t toCol) {
  kv::SpreadGrid& grid = RegisterGrid();
  grid.Col = fromCol;
  const std::string text = grid.Text();
  grid.Col = toCol;
  grid.Text = text;
}

// Payee numbers are 32-bit everywhere else; a 16-bit read here would wrap numbers above 32767.
std::int32_t GetRowPayeeNumber(std::int32_t row) {
  return kv::CLng(kv::Val(GridGetText(col::PayNo, row)));
}

std::int32_t ListPayeeNumber(const kv::SpreadGrid& grid, std::int32_t row) {
  // Rounds half to even and gives 0 outside 1 to the largest 32-bit value: "2.5" gives 2, "-3" and
  // "abc" give 0.
  const double number = kv::RoundHalfEven(kv::Val(grid.GetText(col::PayNo, row)));
  return number >= 1 && number <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(number) : 0;
}

std::int32_t GetRowAccountNumber(std::int32_t row) {
  // The nearest whole number, or 0 when it does not fit 32 bits: "12.6" gives 13.
  const double number = std::nearbyint(kv::Val(GridGetText(col::AcctNo, row)));
  return std::fabs(number) < 2147483648.0 ? static_cast<std::int32_t>(number) : 0;
}

std::string GetRowAmountText(std::int32_t row) {
  // The Deposit text, or the Charge text when Deposit is empty.
  std::string text = GridGetText(col::Deposit, row);
  return text.empty() ? GridGetText(col::Charge, row) : text;
}

// Deposits are positive, charges negative; a zero deposit counts as none, so Deposit empty and
// Charge 25.00 gives -25.
double GetRowSignedAmount(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  const double deposit = ShownAmount(grid, col::Deposit, row);
  if (deposit != 0) return deposit;
  return -ShownAmount(grid, col::Charge, row);
}

std::string GetLedgerAmountText(std::int32_t row) {
  std::string text = LedgerGetText(col::Deposit, row);
  // A ledger Deposit of "0" also counts as empty, so the Charge text is taken.
  if (text.empty() || text == "0") return LedgerGetText(col::Charge, row);
  return text;
}

std::string GetRowSecNamePart(std::int32_t row) { return GridGetText(col::SecQty, row); }
void SetRowSecNamePart(std::int32_t row, const std::string& text) { GridSetText(col::SecQty, row, text); }
void SetRowAmountText(std::int32_t row, const std::string& text) { GridSetText(col::Amount, row, text); }
void SetRowSharesText(std::int32_t row, const std::string& text) { GridSetText(col::Shares, row, text); }

std::string GetRowSharesText(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  const std::string shown = GridGetText(col::Shares, row);
  const std::optional<double> quantity = grid.GetNumber(col::Shares, row);
  if (shown.empty() || !quantity) return shown;
  const std::optional<std::int64_t> units = kv::cells::FixedUnits(*quantity, 4);
  if (!units || *units % 10 == 0) return shown;
  return kv::cells::FormatFixed(*quantity, 4, true);
}

void SetRowId(std::int32_t row, const std::string& text) { GridSetText(col::Id, row, text); }

void HideRow(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  grid.RowHidden(row) = true;
  // Hiding the active row also calls the window's handler, when it gave one, so the selection can
  // move off the hidden row.
  if (row == grid.ActiveRow() && controls.activeRowHidden) controls.activeRowHidden();
}

namespace {
// Addresses one cell by Col and Row; the colour goes to that cell alone while block mode is off.
void setBackColour(std::int32_t col, std::int32_t row, long colour) {
  kv::SpreadGrid& grid = RegisterGrid();
  grid.Col = col;
  grid.Row = row;
  grid.BackColor = colour;
}
}  // namespace

void GreyCell(std::int32_t col, std::int32_t row) { setBackColour(col, row, kButtonFaceColour); }
void ColourAmountCell(std::int32_t col, std::int32_t row) { setBackColour(col, row, GetRegisterCellColour()); }

// The amount column a row does not use: Charge for a "Dep" row, Deposit for any other ID.
std::int16_t OtherAmountColumn(std::int32_t row) {
  return GridGetText(col::Id, row) == "Dep" ? ChargeColumnNumber() : DepositColumnNumber();
}

// Greys each row's unused amount cell, taking a row's kind from `known` where it has an entry and
// reading the ID cell otherwise.
void GreyOtherAmountCells(const RowIdKinds* known) {
  kv::SpreadGrid& grid = RegisterGrid();
  const int last = grid.DataRowCnt();
  if (last < 1) return;
  // Rows in a run that grey the same column are greyed as one block. The grid is left addressed
  // as greying the last row's cell alone leaves it.
  const int row2 = grid.Row2(), col2 = grid.Col2();
  // from is the first row of the current run, column the cell being greyed there; 0 means no run
  // is open yet.
  int from = 1, column = 0;
  const auto grey = [&](int to) { SetCellBlock(grid, column, from, column, to, [&] { grid.BackColor = kButtonFaceColour; }); };
  std::string id;
  for (int row = 1; row <= last; ++row) {
    const auto at = static_cast<std::size_t>(row - 1);
    RowIdKind kind = known != nullptr && at < known->size() ? (*known)[at] : RowIdKind::Unknown;
    if (kind == RowIdKind::Unknown) {
      grid.GetText(col::Id, row, id);
      kind = id == "Dep" ? RowIdKind::Deposit : RowIdKind::Other;
    }
    const int other = kind == RowIdKind::Deposit ? col::Charge : col::Deposit;
    // The same column as the row above extends the run; a change closes the run at the row before
    // and opens a new one, so Dep, Dep, Chg greys Charge in rows 1 to 2 and Deposit in row 3.
    if (other == column) continue;
    if (column != 0) grey(row - 1);
    from = row;
    column = other;
  }
  // The last run closes at the last row; at least one row exists here, so a column is set.
  grey(last);
  grid.Row2 = row2;
  grid.Col2 = col2;
  grid.Row = last;
}

// kind "Dep" fills Deposit; any other kind fills Charge and becomes the row's ID; the other amount
// cell is emptied and greyed.
void SetRowDepositOrCharge(std::int32_t row, const std::string& amountText, const std::string& kind) {
  const bool deposit = kind == "Dep";
  if (kv::Val(amountText) > 0) {
    const int filled = deposit ? col::Deposit : col::Charge;
    const int emptied = deposit ? col::Charge : col::Deposit;
    GridSetText(filled, row, amountText);
    GridSetText(emptied, row, "");
    SetRowId(row, deposit ? "Dep" : kind);
    ColourAmountCell(filled, row);
    GreyCell(emptied, row);
    return;
  }
  // A zero or negative amount goes to the other side, positive.
  const std::string shown = kv::Format(std::fabs(NumberText::ParseNumberText(amountText)), "#,###.00");
  const int filled = deposit ? col::Charge : col::Deposit;
  const int emptied = deposit ? col::Deposit : col::Charge;
  GridSetText(filled, row, shown);
  GridSetText(emptied, row, "");
  SetRowId(row, deposit ? "Chg" : "Dep");
  ColourAmountCell(filled, row);
  GreyCell(emptied, row);
}

namespace {

// Copies a register cell with its type, text, colours, font and mark from one row to another.
void copyCell(kv::SpreadGrid& grid, int col, int from, int to) {
  // The source cell's format is read in full before the grid is readdressed to the target cell.
  const kv::SpreadGrid::CellFormat format = grid.cellFormat(col, from);
  // Block mode off so each setting below reaches the one target cell.
  grid.BlockMode = false;
  grid.Col = col;
  grid.Row = to;
  grid.CellType = format.type;
  switch (format.type) {
    case kv::spread::TypeFloat:
      grid.TypeFloatDecimalPlaces = format.decimals;
      grid.TypeFloatSeparator = format.separator;
      grid.TypeFloatMin = format.floatMin;
      grid.TypeFloatMax = format.floatMax;
      break;
    case kv::spread::TypeCheckBox: grid.TypeCheckCenter = format.checkCenter; break;
    case kv::spread::TypeEdit: grid.TypeMaxEditLen = format.maxEditLen; break;
    default: break;
  }
  grid.TypeHAlign = format.hAlign;
  grid.SetText(col, to, grid.GetText(col, from));
  grid.Col = col;
  grid.Row = to;
  // -1 is taken as no colour of the cell's own, and the target keeps its colour.
  if (const long back = grid.cellBackColor(col, from); back != -1) grid.BackColor = back;
  if (const long fore = grid.cellForeColor(col, from); fore != -1) grid.ForeColor = fore;
  if (const std::string font = grid.cellFontName(col, from); !font.empty()) grid.FontName = font;
  // The size is truncated to whole points.
  if (const double size = grid.cellFontSize(col, from); size > 0) grid.FontSize = static_cast<double>(static_cast<int>(size));
  grid.FontBold = grid.cellBold(col, from);
  grid.FontItalic = grid.cellItalic(col, from);
  // A row's status-change mark is its data: the copy is a row of the same state.
  grid.CellMark = grid.cellMarked(col, from);
}

// The line's amount as the imported Amount holds it: in the statement's own sign, negative where
// the statement wrote the split row's amount negative (a bank charge). A row read back from the
// unposted file takes its kind from that sign, so a charge's line must stay a charge there.
std::string importedAmountText(const std::string& amount, bool negativeRow) {
  // With negativeRow, "12.50" becomes "-12.50" and "-3" becomes "3"; a zero amount stays unsigned,
  // and an empty one stays empty.
  if (!negativeRow || amount.empty()) return amount;
  if (amount.front() == '-') return amount.substr(1);
  return kv::cells::ParseNumber(amount).value_or(0) == 0 ? amount : "-" + amount;
}

}  // namespace

// Writes the lines from the last to the first into the same row: for lines A, B, C, C goes to row,
// a row inserted above takes B, pushing C down, and so on, leaving A, B, C in order. Returns the
// lines written; with none, only the resharing runs.
std::int32_t SplitRowIntoLines(std::int32_t row, const std::vector<SplitRowLine>& lines) {
  kv::SpreadGrid& reg = RegisterGrid();
  // The ID and the sign are read once from the original row, before any line rewrites it, so every
  // line takes the split row's kind and sign.
  const std::string id = GridGetText(IdColumnNumber(), row);
  const bool negativeRow = ShownAmount(reg, col::Amount, row) < 0;
  std::int32_t written = 0;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (written > 0) {
      // The lines written so far move down; the new row copies the split row's cells, its mark
      // of the statement line among them, so every row of the line keeps saying whose it is.
      MarkSplitLine(row);
      // The grid grows by one row before the insert, so the last row is not pushed out.
      reg.MaxRows = reg.MaxRows() + 1;
      reg.InsertRows(row, 1);
      for (int c = 1; c <= reg.MaxCols(); ++c) copyCell(reg, c, row + 1, row);
      // And its flags: a row waiting for the user's check waits in every line it is split into.
      reg.RowData(row) = reg.RowData(row + 1)();
    }
    // Each line's amount goes through SetRowDepositOrCharge, which may swap a negative line to the
    // other side.
    SetRowDepositOrCharge(row, line->amount, id);
    SetRowAmountText(row, importedAmountText(line->amount, negativeRow));
    SetRowSecNamePart(row, line->quantity);
    SetRowSharesText(row, line->quantity);
    GridSetText(col::OwnShares, row, line->ownShares);
    // What the split window showed the line is its own, wherever its account goes.
    GridSetText(col::ShownShares, row, line->quantity);
    ++written;
  }
  // The line's rows keep the split's order whatever the grid's order later (a sort).
  if (written > 0) NumberRowsOfPlace(row);
  // Rows whose account holds no shares lend theirs to the line's rows that do, as before the split.
  ReshareLine(row);
  return written;
}

// The marks read as numbers; 0 when no row has one.
long long HighestSplitLineMark() {
  const kv::SpreadGrid& grid = RegisterGrid();
  long long last = 0;
  std::string mark;
  const int n = grid.DataRowCnt();
  for (int r = 1; r <= n; ++r)
    if (grid.GetText(col::SplitLine, r, mark)) last = std::max(last, static_cast<long long>(kv::Val(mark)));
  return last;
}

void MarkSplitLine(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  std::string mark;
  // A row already marked keeps its mark, so its line's other rows stay with it.
  if (grid.GetText(col::SplitLine, row, mark)) return;
  // The next mark after those in use: a number no other line has.
  grid.SetText(col::SplitLine, row, std::to_string(HighestSplitLineMark() + 1));
}

// Each unmarked row counts as one line and each distinct mark as one: 10 rows, 3 marked "1" and 2
// marked "2", give 10 - 5 + 2 = 7.
std::int32_t StatementLineCount() {
  const kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  std::set<std::string> lines;
  std::int32_t splitRows = 0;
  std::string mark;
  for (int r = 1; r <= n; ++r) {
    if (!grid.GetText(col::SplitLine, r, mark)) continue;
    ++splitRows;
    lines.insert(mark);
  }
  return n - splitRows + static_cast<std::int32_t>(lines.size());
}

namespace {

// The innermost live StatementLinesHeld; each one keeps the one it replaced.
const StatementLinesHeld* heldLines = nullptr;

}  // namespace

// One pass over the grid groups the marked rows by mark, each group in statement order, and makes
// this index the current one.
StatementLinesHeld::StatementLinesHeld() : previous_(heldLines) {
  const kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  std::string mark;
  for (int r = 1; r <= n; ++r)
    if (grid.GetText(col::SplitLine, r, mark)) byMark_[mark].push_back(r);
  for (auto& [shared, rows] : byMark_) SortInStatementOrder(rows);
  heldLines = this;
}

// Restores the index that was current before, so holds must end in the reverse order of their
// creation.
StatementLinesHeld::~StatementLinesHeld() { heldLines = previous_; }

// Null for a mark no row held when the index was built.
const std::vector<std::int32_t>* StatementLinesHeld::RowsOf(const std::string& mark) const {
  const auto it = byMark_.find(mark);
  return it == byMark_.end() ? nullptr : &it->second;
}

// An unmarked row is a line of its own; a marked row gets every row sharing its mark, in statement
// order.
std::vector<std::int32_t> RowsOfItsLine(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  std::string mark, other;
  if (!grid.GetText(col::SplitLine, row, mark)) return {row};
  // The lines held, as long as they hold the row where it is.
  if (heldLines != nullptr)
    if (const std::vector<std::int32_t>* rows = heldLines->RowsOf(mark);
        rows != nullptr && std::find(rows->begin(), rows->end(), row) != rows->end())
      return *rows;
  // Without an index that still holds the row, the grid is scanned and sorted afresh.
  std::vector<std::int32_t> rows;
  const int n = grid.DataRowCnt();
  for (int r = 1; r <= n; ++r)
    if (grid.GetText(col::SplitLine, r, other) && other == mark) rows.push_back(r);
  SortInStatementOrder(rows);
  return rows;
}

// True when every other row of the row's line reads "Posted" in the Post? column, and so always
// for an unmarked row.
bool CompletesItsLine(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  std::string text;
  for (const std::int32_t r : RowsOfItsLine(row)) {
    if (r == row) continue;
    grid.GetText(col::Post, r, text);
    if (text != "Posted") return false;
  }
  return true;
}

// Remembers the grid's drawing setting and turns drawing off; the destructor restores the
// remembered setting, so a nested hold leaves drawing off until the outer one ends.
HeldRedraw::HeldRedraw(kv::SpreadGrid& grid) : grid_(grid), redraw_(grid.ReDraw()) { grid_.ReDraw = false; }
HeldRedraw::~HeldRedraw() { grid_.ReDraw = redraw_; }

}  // namespace Register
