// The register row: every statement line is one row of the register grid grdKVTrn, and the grid
// is the only row store. This file fixes the 38 columns (numbers, headings, cell kinds, widths),
// the cell accessors every reader, the register, matching and posting use, the amount and ID
// rule of a row, and the built security name. The register window binds its two grids and its
// status bar here when it loads; until then an accessor raises error 91 (object not set).
//
// Columns 1 to 15 are the imported fields the readers write and nothing else changes; 16 to 38
// are the ledger fields and working state. Dates in the grid's date cells read back as
// "mm/dd/yyyy" whether they were written "mmddyyyy" or "mm/dd/yyyy" (the grid normalises them),
// so register and ledger dates compare and sort alike. Amounts in cells are currency units.
//
// The download context and the register state live in DownloadContext.h (same namespace).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {
class CheckBox;
class ComboBox;
class Frame;
class Label;
class Menu;
class SpreadGrid;
class StatusBar;
template <typename T>
class ControlArray;
}  // namespace kv

namespace Register {

// ---- the register window's controls ----
// What the register logic reads or changes of its window. A menu item that is not bound counts
// as unchecked; the other controls are left alone when not bound, except the grids.
struct RegisterControls {
  kv::SpreadGrid* grdKVTrn = nullptr;      // the register grid: the row store
  kv::SpreadGrid* grdHVTrn = nullptr;      // the ledger grid: the journal account's ledger rows
  kv::StatusBar* sbrStatusBar = nullptr;   // panel 1 shows the register's status text
  kv::CheckBox* chkRememberPay = nullptr;  // Remember Payee: the row's payee goes into payee memory
  kv::ComboBox* cboPayee = nullptr;        // the payee and account boxes over the active row
  kv::ComboBox* cboAccount = nullptr;
  kv::Frame* fraHVTrn = nullptr;                          // the ledger grid's frame
  kv::ControlArray<kv::Label>* lblBrokerStmt = nullptr;   // the row-detail labels 2 to 12
  kv::Frame* fraBrokerStmt = nullptr;                     // their frame, the statement panel
  kv::Menu* mnuViewMatched = nullptr;                     // matched rows shown
  kv::Menu* mnuAllowEdit = nullptr;                       // ledger fields editable
  kv::Menu* mnuViewPayNo = nullptr;                       // Pay# column shown
  kv::Menu* mnuViewActNo = nullptr;                       // Acct# column shown
  kv::Menu* mnuFilePrintExisting = nullptr;               // printing of the ledger rows
  kv::Menu* mnuViewTransSummaryAfterLoad = nullptr;       // the summary after each load
  kv::Menu* mnuViewTransSummaryAfterPost = nullptr;       // the summary after each posting run
  kv::ControlArray<kv::Menu>* mnuAutoEntry = nullptr;     // 1 "&Save Auto Entry", 2 "&Null Auto Entry"
  // Called when the active row is hidden (HideRow): the boxes over it close at once, before any
  // box or window of the same run shows over the register.
  void (*activeRowHidden)() = nullptr;
};
// The register window binds its controls when it loads and binds {} when it unloads.
void BindRegisterControls(const RegisterControls& controls);
// The bound grids; error 91 when the register window has not bound them.
kv::SpreadGrid& RegisterGrid();
kv::SpreadGrid& LedgerGrid();
kv::StatusBar* RegisterStatusBar();  // may be null
kv::CheckBox* RegisterRememberPayCheckBox();  // may be null
kv::ComboBox* RegisterPayeeCombo();           // may be null
kv::ComboBox* RegisterAccountCombo();         // may be null
const RegisterControls& BoundRegisterControls();
// The check mark of a bound menu item; false when the item is not bound.
bool MenuChecked(kv::Menu* item);

// ---- columns ----
inline constexpr int kMaxCols = 38;

inline constexpr std::int16_t CodeColumnNumber() { return 2; }
inline constexpr std::int16_t ImportDateColumnNumber() { return 3; }
inline constexpr std::int16_t CheckNoColumnNumber() { return 5; }
inline constexpr std::int16_t MatchColumnNumber() { return 17; }
inline constexpr std::int16_t PostColumnNumber() { return 18; }
inline constexpr std::int16_t IdColumnNumber() { return 19; }
inline constexpr std::int16_t DateColumnNumber() { return 20; }
inline constexpr std::int16_t PayeeColumnNumber() { return 21; }
inline constexpr std::int16_t PayNoColumnNumber() { return 22; }
inline constexpr std::int16_t StatusColumnNumber() { return 23; }
inline constexpr std::int16_t DepositColumnNumber() { return 24; }
inline constexpr std::int16_t ChargeColumnNumber() { return 25; }
inline constexpr std::int16_t AccountColumnNumber() { return 26; }
inline constexpr std::int16_t AcctNoColumnNumber() { return 27; }
inline constexpr std::int16_t SecDateColumnNumber() { return 28; }
inline constexpr std::int16_t SecTextColumnNumber() { return 30; }

// The imported columns the readers write, and the ledger-side columns, by name.
namespace col {
inline constexpr int Account = 1, Code = 2, Date = 3, SecId = 4, CheckNo = 5, RefNo = 6, Amount = 7,
                     Name = 8, Shares = 9, Bank = 10, Commission = 11, Date2 = 12, FitId = 13,
                     Comment = 14, Source = 15, MatchNo = 16, Match = 17, Post = 18, Id = 19,
                     LedgerDate = 20, Payee = 21, PayNo = 22, Status = 23, Deposit = 24, Charge = 25,
                     AccountName = 26, AcctNo = 27, SecDate = 28, SecQty = 29, SecText = 30, Memo = 31,
                     SplitLine = 32,  // hidden: the mark the rows of one split statement line share
                     OwnShares = 33,  // hidden: the shares the user gave a split line's row, kept while
                                      // its line shares again; empty where it takes its part by amount
                     LineFigures = 34,  // hidden: a split line's whole amount and quantity, carried by
                                        // its rows read back from an unposted file (LineShares.h)
                     ShownShares = 35,  // hidden: the shares the split window last showed a split line's
                                        // row (or its unposted file gave it), its own whatever its
                                        // account; empty where it showed none (LineShares.h)
                     AccountAtSave = 36,  // hidden: while a load reads a row back from an unposted
                                          // file, the account it had at the save (RowAudit.h)
                     LineTransactions = 38;  // hidden: the transactions a split line's rows posted
                                             // before, carried by its rows read back (Matching.h)
}  // namespace col

// How one column is laid out. Kinds are the grid's cell types (spread::Type...); `shown` false
// means hidden with width 0.
struct ColumnLayout {
  int col;
  const char* heading;  // nullptr: the column keeps the grid's default heading
  int cellType;
  double width;         // characters; 0 for hidden columns and -1 for the grid's default
  bool shown;
  bool locked;
  int decimals;         // float cells
  bool separator;       // float cells: thousands separators
  int hAlign;           // static text alignment
  bool amountLimits;    // float cells: minimum 0, maximum MaxAmount / 100
  int maxEditLen;       // edit cells
  bool checkCenter;     // check-box cells
};
// Columns 1 to 38 (element i-1 is column i).
const std::array<ColumnLayout, kMaxCols>& RegisterColumns();
// Lays out columns first..last of the grid by RegisterColumns: LayoutRegisterCells, then
// ShowRegisterColumns.
void LayoutRegisterColumns(kv::SpreadGrid& grid, int first, int last);
// The cells' part, for all rows: cell type and its settings and lock; the imported columns 1 to
// 14 get the grey-text colour, and Enter moves to the next cell. Each setting goes through every
// row the grid holds, so a load lays the cells out while the grid is still empty.
void LayoutRegisterCells(kv::SpreadGrid& grid, int first, int last);
// The columns' part: heading, width and hidden flag.
void ShowRegisterColumns(kv::SpreadGrid& grid, int first, int last);

// Runs `set`, a cell setting, on the block of columns col1..col2 by rows row1..row2 addressed in
// block mode, and ends block mode.
template <typename Grid, typename Set>
void SetCellBlock(Grid& grid, int col1, int row1, int col2, int row2, Set&& set) {
  grid.Row = row1;
  grid.Row2 = row2;
  grid.Col = col1;
  grid.Col2 = col2;
  grid.BlockMode = true;
  set();
  grid.BlockMode = false;
}

// Colours of the register's cells.
inline constexpr long kButtonFaceColour = 0x8000000F;  // cells not in use, ledger rows
inline constexpr long kGreyTextColour = 0x80000011;    // the imported columns' text

// Holds a grid's drawing off for a scope and puts back what it was: the grid's view follows its
// layout once, at the end, instead of after each setting.
class HeldRedraw {
 public:
  explicit HeldRedraw(kv::SpreadGrid& grid);
  ~HeldRedraw();
  HeldRedraw(const HeldRedraw&) = delete;
  HeldRedraw& operator=(const HeldRedraw&) = delete;

 private:
  kv::SpreadGrid& grid_;
  bool redraw_;
};

// ---- cell access (column, row; both 1-based; the caller keeps them in range) ----
// The number a cell holds: a number cell's value, else the number its text starts with. Number
// cells give their text with thousands separators, which a plain Val would stop at.
double CellNumber(const kv::SpreadGrid& grid, int col, int row);
// The whole cents an amount cell (two decimals) shows for a number in currency units: 0.145
// shows 0.15 and is 15 cents, though the double lies just below the half. Nothing beyond 9e16.
std::optional<std::int64_t> ShownCents(double units);
// The amount a cell shows, in currency units: its CellNumber as its two decimals show it.
double ShownAmount(const kv::SpreadGrid& grid, int col, int row);
// The cell's text; "" when the grid gives none.
std::string GridGetText(std::int32_t col, std::int32_t row);
std::string LedgerGetText(std::int32_t col, std::int32_t row);
// Writes a register cell; a failing write shows the cell error box (Abort, Retry, Ignore).
void GridSetText(std::int32_t col, std::int32_t row, const std::string& value);
// On the grid's current row, copies the text of one cell into another.
void CopyCellInRow(std::int32_t fromCol, std::int32_t toCol);

// The row's payee number (Pay#); 0 when empty. Memo payees are negative.
std::int32_t GetRowPayeeNumber(std::int32_t row);
// The row's account number (Acct#); 0 when empty or no account number (an edited cell).
std::int32_t GetRowAccountNumber(std::int32_t row);
// The payee of the list a row of either grid names in its Pay# cell: its number; 0 when it names
// none (empty: a memo payee, or one still to be made; or no number a payee has).
std::int32_t ListPayeeNumber(const kv::SpreadGrid& grid, std::int32_t row);
// The Deposit text, or the Charge text when the Deposit text is empty.
std::string GetRowAmountText(std::int32_t row);
// Deposit when it is not 0, else minus the Charge, as the cells show them (currency units).
double GetRowSignedAmount(std::int32_t row);
// For a ledger row: the Deposit text unless it is empty or "0", else the Charge text.
std::string GetLedgerAmountText(std::int32_t row);
std::string GetRowSecNamePart(std::int32_t row);                          // column 29
void SetRowSecNamePart(std::int32_t row, const std::string& text);        // column 29
void SetRowAmountText(std::int32_t row, const std::string& text);         // column 7
void SetRowSharesText(std::int32_t row, const std::string& text);         // column 9
// The quantity of the Shares cell to the four decimals the register holds quantities in (a split
// line's 13.3333), where the cell shows three: its shown text ("100.000") unless the fourth
// decimal is not 0. Every reader of a row's quantity from that cell takes this text.
std::string GetRowSharesText(std::int32_t row);
void SetRowId(std::int32_t row, const std::string& text);                 // column 19
// Hides the row; the active row hidden so tells the register window (activeRowHidden).
void HideRow(std::int32_t row);
// Back colour of one cell: button face / the register cell colour.
void GreyCell(std::int32_t col, std::int32_t row);
void ColourAmountCell(std::int32_t col, std::int32_t row);
// 25 (Charge) when the row's ID is "Dep", otherwise 24 (Deposit): the amount cell not in use.
std::int16_t OtherAmountColumn(std::int32_t row);
// What a pass over the rows knows of each data row's ID (index row - 1), so that greying need not
// read it again: "Dep", another text, or not known (read from the grid).
enum class RowIdKind : std::int8_t { Unknown = 0, Deposit, Other };
using RowIdKinds = std::vector<RowIdKind>;
// Greys the amount cell not in use of every data row; the IDs `known` gives are not read.
void GreyOtherAmountCells(const RowIdKinds* known = nullptr);

// Places an amount given as text into the row's Deposit or Charge cell and sets the ID.
//   kind "Dep", amount > 0:  Deposit := the text as given, ID "Dep"
//   other kind, amount > 0:  Charge := the text as given, ID := kind
//   kind "Dep", amount <= 0: Charge := |amount| as "#,###.00", ID "Chg"
//   other kind, amount <= 0: Deposit := |amount| as "#,###.00", ID "Dep"
// The other amount cell is emptied and greyed; the filled one gets the register cell colour.
// "amount > 0" reads the number the text starts with; the <= 0 cases read the whole text,
// accepting "$", "%" and parentheses. So a zero amount lands as ".00" on the other side.
void SetRowDepositOrCharge(std::int32_t row, const std::string& amountText, const std::string& kind);

// ---- statement lines ----
// A statement line is one row until the split editor makes it several: the rows of a split line
// share a mark (column SplitLine, empty on a row that is a line by itself), so the statement's
// lines can be counted as the statement holds them however often they were split.
// Gives the row a mark of its own unless it has one; the rows a split copies from it carry it.
void MarkSplitLine(std::int32_t row);
// One line of a split row: its amount as the split editor shows it ("80.00"; a negative one turns
// the line into the other kind), its quantity text ("" on a bank row), and the shares that are
// the line's own ("" where it takes its part by amount).
struct SplitRowLine {
  std::string amount, quantity, ownShares;
};
// The row becomes one row per line (at least one), in order: the row itself takes the first, a
// copy of it inserted below for each further one, every copy carrying the row's cells and its
// statement line's mark. The rows below move down. The number of rows written.
std::int32_t SplitRowIntoLines(std::int32_t row, const std::vector<SplitRowLine>& lines);
// The highest mark in use (0 when none): every number above it is a new line's.
long long HighestSplitLineMark();
// The statement's lines among the data rows: the rows of a split line count once.
std::int32_t StatementLineCount();
// True when no other row of the row's statement line is still unposted (always for a row that
// is a line by itself): posting the row completes its line.
bool CompletesItsLine(std::int32_t row);
// The rows of the row's statement line in their line's order (SortInStatementOrder), whatever the grid's
// order: the row alone when it is a line by itself.
std::vector<std::int32_t> RowsOfItsLine(std::int32_t row);
// The register's statement lines read once, for a pass over the rows that moves, adds and marks
// none of them (a posting run, whose boxes are modal): while one is held, RowsOfItsLine and
// CompletesItsLine find a row's line in it at the cost of the line's own rows, not of the whole
// register, so a run's cost grows with its rows and not with their square. Holds may nest.
class StatementLinesHeld {
 public:
  StatementLinesHeld();
  ~StatementLinesHeld();
  StatementLinesHeld(const StatementLinesHeld&) = delete;
  StatementLinesHeld& operator=(const StatementLinesHeld&) = delete;
  // The rows of the line of that mark, in their line's order; nullptr when none was read.
  const std::vector<std::int32_t>* RowsOf(const std::string& mark) const;

 private:
  std::unordered_map<std::string, std::vector<std::int32_t>> byMark_;
  const StatementLinesHeld* previous_;
};

// ---- security name ----
// True when the row's code is "INT", "XFER" or "REPEATPMT".
bool IsSecNameTrnType(std::int32_t row);
// Column 30, column 28 as "mmm dd yy" and column 29, joined by blanks and trimmed; with the
// register option SecNameQual set, cut to fit and followed by "/" and the qualifier, so the
// whole stays within 255 characters.
std::string BuildSecurityName(std::int32_t row);

}  // namespace Register
