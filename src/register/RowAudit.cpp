#include "register/RowAudit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/CheckNumbers.h"
#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"
#include "register/RowCells.h"
#include "register/RowValidation.h"
#include "register/TransactionCodes.h"

namespace Register {

namespace spread = kv::spread;

namespace {

void address(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row) {
  grid.BlockMode = false;
  grid.Col = col;
  grid.Row = row;
}


// Copies the amount the Amount cell shows into one amount cell and greys the other, if asked: a
// statement's third decimal (-0.145, shown -0.15) does not reach the amounts that are matched
// and posted.
void placeAmount(std::int32_t row, int filled, int other, bool greyOther) {
  kv::SpreadGrid& grid = RegisterGrid();
  const std::optional<double> number = grid.GetNumber(col::Amount, row);
  const std::optional<std::int64_t> cents = number ? ShownCents(*number) : std::nullopt;
  GridSetText(filled, row, cents ? kv::GeneralNumber(static_cast<double>(*cents) / 100) : grid.GetValue(col::Amount, row));
  if (greyOther) GreyCell(other, row);
}

double placeDeposit(std::int32_t row, bool greyCharge) {
  placeAmount(row, col::Deposit, col::Charge, greyCharge);
  return CellNumber(RegisterGrid(), col::Deposit, row);
}

}  // namespace

// Only settings that differ are written: each type change makes the grid look at the cell's
// text again, and matching sets these cells on thousands of rows. The cell's format is looked up
// again only after a type change, which may change the rest of it.
void SetStaticCell(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row, const std::string& text, bool locked) {
  address(grid, col, row);
  const kv::SpreadGrid::CellFormat& format = grid.cellFormat(col, row);
  int hAlign = format.hAlign;
  if (format.type != spread::TypeStaticText) {
    grid.CellType = spread::TypeStaticText;
    hAlign = grid.cellFormat(col, row).hAlign;
  }
  if (hAlign != spread::AlignCenter) grid.TypeHAlign = spread::AlignCenter;
  grid.Text = text;
  grid.Lock = locked;
}

void SetCheckCell(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row, bool checked) {
  address(grid, col, row);
  const kv::SpreadGrid::CellFormat& format = grid.cellFormat(col, row);
  bool centred = format.checkCenter;
  if (format.type != spread::TypeCheckBox) {
    grid.CellType = spread::TypeCheckBox;
    centred = grid.cellFormat(col, row).checkCenter;
  }
  if (!centred) grid.TypeCheckCenter = true;
  grid.Value = checked ? "1" : "0";
}

bool IsCheckCellSet(const kv::SpreadGrid& grid, std::int32_t col, std::int32_t row) {
  const std::string value = grid.GetValue(col, row);
  return !value.empty() && kv::Val(value) != 0;
}

bool IsCashOutPosition(std::int16_t codeIndex) {
  using namespace TransactionCodes::pos;
  return codeIndex == Buy || codeIndex == CoverShort || codeIndex == Withdrawal || codeIndex == PurchaseAccruedInterest;
}

bool IsChargeWhenZero(std::int16_t codeIndex) {
  return IsCashOutPosition(codeIndex) || codeIndex == TransactionCodes::pos::TransferIn;
}

AuditResult AuditRow(std::int32_t row, const std::string& code, bool greyCells) {
  return AuditRow(row, code, TransactionCodes::TrnTypePosition(code), greyCells);
}

AuditResult AuditRow(std::int32_t row, const std::string& code, std::int16_t codeIndex, bool greyCells) {
  AuditResult result;
  // Made once, not once for each step of each row.
  static const kv::StepAsk ask = [](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertAbortRetryIgnoreDefRetry(
        "Error:" + e.description() + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" +
        " while auditing " + Edition::ProductName + " Transactions"));
  };
  // Each row runs several steps: a step is made a std::function only when it fails.
  auto step = [&](auto&& run) { return kv::RunStepInline("", run, ask) != kv::StepOutcome::Aborted; };
  // A step with nothing to do cannot fail: without greying, the greying steps are not run.
  if (greyCells && !step([&] {
        for (int c : {col::SecDate, col::SecQty, col::SecText}) GreyCell(c, row);
      }))
    return result;
  result.codeIndex = codeIndex;
  if (result.codeIndex == 0) {
    kv::MsgBox("Undefine Transaction code: " + code + "\r\non row:" + kv::StrForm(row) +
                   "\r\nTransaction will not be process.",
               kv::mb::OKOnly);
    return {};
  }
  double amount = 0;
  if (!step([&] { amount = ShownAmount(RegisterGrid(), col::Amount, row); })) return result;
  // Broker statements give buys and withdrawals as positive totals: their code says the money
  // leaves the account.
  if (Edition::IsBrokerEdition() && IsCashOutPosition(result.codeIndex)) amount = -std::fabs(amount);
  if (amount < 0 || (amount == 0 && Edition::IsBrokerEdition() && IsChargeWhenZero(result.codeIndex))) {
    std::string checkNo;
    if (!step([&] { RegisterGrid().GetText(col::CheckNo, row, checkNo); })) return result;
    // A column 5 that holds no check number as it stands (a broker row's ticker "3M", "1e3") gives
    // no check number, never the number its text begins with.
    const std::string number = CheckNumbers::CheckNumberDigits(checkNo);
    // The row lies in the grid: its cells are written straight in.
    static const std::string charge = "Chg";
    if (!step([&] { RegisterGrid().SetText(col::Id, row, number.empty() ? charge : number); })) return result;
    result.id = RowIdKind::Other;
    // The charge is written once, as a positive number (SetRowCharge would copy the Amount first).
    if (greyCells && !step([&] { GreyCell(col::Deposit, row); })) return result;
    if (!step([&] { RegisterGrid().SetText(col::Charge, row, kv::GeneralNumber(std::fabs(amount))); })) return result;
    result.amount = amount;
    return result;
  }
  static const std::string deposit = "Dep";
  if (!step([&] { RegisterGrid().SetText(col::Id, row, deposit); })) return result;
  result.id = RowIdKind::Deposit;
  step([&] { result.amount = placeDeposit(row, greyCells); });
  return result;
}

double SetRowDeposit(std::int32_t row) { return placeDeposit(row, true); }

double SetRowCharge(std::int32_t row) {
  placeAmount(row, col::Charge, col::Deposit, true);
  return -CellNumber(RegisterGrid(), col::Charge, row);
}

bool IsRowToBePosted(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  if (grid.cellFormat(col::Post, row).type == spread::TypeCheckBox) return grid.GetValue(col::Post, row) == "1";
  const std::string text = grid.GetText(col::Post, row);
  return text == "Clr" || text == "Out";
}

bool NothingLeftToPost(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  std::string text;
  grid.GetText(col::Post, row, text);
  return text == "Posted" || (IsRowMatched(row) && !IsRowToBePosted(row));
}

bool IsPostChecked(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  return grid.cellFormat(col::Post, row).type == spread::TypeCheckBox && grid.GetValue(col::Post, row) == "1";
}

bool IsTwoWayTrnType(std::int32_t row) {
  const std::string code = GridGetText(col::Code, row);
  for (const char* twoWay : {"INT", "XFER", "REPEATPMT", "POS", "DIV", "ATM", "OTHER"})
    if (code == twoWay) return true;
  return false;
}

void RefreshRowPostFlag(std::int32_t row) {
  if (row < 1 || row > RegisterGrid().DataRowCnt()) return;
  if (!IsValidTrn(row)) {
    UncheckPostFlag(row);
  } else if (!IsRowMatched(row) && !RowLeftUnmarked(row) && (!RowWaitsForCheck(row) || RowChosenToPost(row))) {
    CheckPostFlag(row);
  }
}

// The register grid's row data holds the row's flags: bit 0, the wait for the user's check; bit 1,
// a row back from an unposted file apart from its line's holding; bit 2, one that lends its shares
// while it has no account; bit 3, one read back whose shares were its part by amount; bit 4, a
// waiting row the user's click chose to post; bit 5, a row read back whose Post? box the user had
// cleared, until the user marks it; bit 6, a row of a split line read back from a file of an earlier version; bit 7, a row
// waiting since the load of such a file; bit 8, a row of a split line the load read whole; bit 9,
// a row the user unpaired from its ledger transaction; bit 10, a split line's row read back from a
// file that does not name the holding it stood on.
constexpr long kWaitsForCheck = 1, kCameBackApart = 2, kLendsWithoutAccount = 4, kSharesByAmount = 8,
               kChosenToPost = 16, kLeftUnmarked = 32, kOfEarlierFilesLine = 64, kWaitsForEarlierFile = 128,
               kLineReadWhole = 256, kUnpairedByUser = 512, kHoldingUnsaid = 1024;

// Above the flags, from bit 16 on, the row's order among the rows of its place (a split line's rows:
// RowOrderInItsPlace), and from bit 32 on, the row's place in its statement (RowPlace).
static_assert(sizeof(long) >= 8, "the row data holds the flags and the place");
constexpr int kOrderShift = 16, kPlaceShift = 32;
constexpr long kFlagsMask = (1L << kOrderShift) - 1;
constexpr long kOrderMask = ((1L << kPlaceShift) - 1) & ~kFlagsMask;

namespace {
void setRowFlag(std::int32_t row, long flag, bool set) {
  kv::SpreadGrid& grid = RegisterGrid();
  if (row < 1 || row > grid.MaxRows()) return;
  const long flags = grid.RowData(row);
  grid.RowData(row) = set ? flags | flag : flags & ~flag;
}
bool rowFlag(std::int32_t row, long flag) {
  const kv::SpreadGrid& grid = RegisterGrid();
  return row >= 1 && row <= grid.MaxRows() && (grid.RowData(row) & flag) != 0;
}
}  // namespace

void SetRowWaitsForCheck(std::int32_t row, bool waits) {
  setRowFlag(row, kWaitsForCheck, waits);
  // A wait begun (or ended) is no click's: the user has yet to choose.
  setRowFlag(row, kChosenToPost, false);
  setRowFlag(row, kWaitsForEarlierFile, false);
}
void SetRowWaitsForEarlierFile(std::int32_t row) {
  SetRowWaitsForCheck(row, true);
  setRowFlag(row, kWaitsForEarlierFile, true);
}
bool RowWaitsForEarlierFile(std::int32_t row) { return RowWaitsForCheck(row) && rowFlag(row, kWaitsForEarlierFile); }
void SetRowLeftUnmarked(std::int32_t row, bool left) { setRowFlag(row, kLeftUnmarked, left); }
bool RowLeftUnmarked(std::int32_t row) { return rowFlag(row, kLeftUnmarked); }
void SetRowOfEarlierFilesLine(std::int32_t row, bool of) { setRowFlag(row, kOfEarlierFilesLine, of); }
bool RowOfEarlierFilesLine(std::int32_t row) { return rowFlag(row, kOfEarlierFilesLine); }
void SetRowOfLineReadWhole(std::int32_t row, bool whole) { setRowFlag(row, kLineReadWhole, whole); }
void SetRowUnpairedByUser(std::int32_t row, bool unpaired) { setRowFlag(row, kUnpairedByUser, unpaired); }
bool RowUnpairedByUser(std::int32_t row) { return rowFlag(row, kUnpairedByUser); }
void SetRowHoldingUnsaid(std::int32_t row, bool unsaid) { setRowFlag(row, kHoldingUnsaid, unsaid); }
bool RowHoldingUnsaid(std::int32_t row) { return rowFlag(row, kHoldingUnsaid); }
bool RowOfLineReadWhole(std::int32_t row) { return rowFlag(row, kLineReadWhole); }

bool PostLeftClearedByUser(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  return grid.cellFormat(col::Post, row).type == spread::TypeCheckBox && grid.GetValue(col::Post, row) != "1" &&
         !IsRowMatched(row) && !RowWaitsForCheck(row) &&
         (RowLeftUnmarked(row) || RowValidation::ValidateRow(row).valid.has_value());
}
bool RowWaitsForCheck(std::int32_t row) { return rowFlag(row, kWaitsForCheck); }
void SetRowChosenToPost(std::int32_t row, bool chosen) { setRowFlag(row, kChosenToPost, chosen); }
bool RowChosenToPost(std::int32_t row) { return rowFlag(row, kChosenToPost); }
void SetRowCameBackApart(std::int32_t row, bool apart) { setRowFlag(row, kCameBackApart, apart); }
bool RowCameBackApart(std::int32_t row) { return rowFlag(row, kCameBackApart); }
void SetRowAccountAtSave(std::int32_t row, std::int32_t account) {
  GridSetText(col::AccountAtSave, row, account > 0 ? std::to_string(account) : std::string());
}
std::int32_t RowAccountAtSave(std::int32_t row) {
  return static_cast<std::int32_t>(kv::CLng(kv::Val(GridGetText(col::AccountAtSave, row))));
}
bool LoadMayGiveAccount(std::int32_t row, std::int32_t account) {
  return !RowCameBackApart(row) || (account > 0 && account == RowAccountAtSave(row));
}
void SetRowLendsWithoutAccount(std::int32_t row, bool lends) { setRowFlag(row, kLendsWithoutAccount, lends); }
bool RowLendsWithoutAccount(std::int32_t row) { return rowFlag(row, kLendsWithoutAccount); }
void SetRowSharesByAmount(std::int32_t row, bool byAmount) { setRowFlag(row, kSharesByAmount, byAmount); }
bool RowSharesByAmount(std::int32_t row) { return rowFlag(row, kSharesByAmount); }

void NumberRowsInStatementOrder() {
  kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  for (int row = 1; row <= n; ++row)
    grid.RowData(row) = (grid.RowData(row) & kFlagsMask) | (static_cast<long>(row) << kPlaceShift);
}

std::int64_t RowPlace(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  return row >= 1 && row <= grid.MaxRows() ? grid.RowData(row) >> kPlaceShift : 0;
}

std::int64_t RowOrderInItsPlace(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  return row >= 1 && row <= grid.MaxRows() ? (grid.RowData(row) & kOrderMask) >> kOrderShift : 0;
}

void SortInStatementOrder(std::vector<std::int32_t>& rows) {
  const auto key = [](std::int32_t row) { return std::pair(RowPlace(row), RowOrderInItsPlace(row)); };
  std::stable_sort(rows.begin(), rows.end(), [&key](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
}

std::vector<std::int32_t> RowsInStatementOrder(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> rows;
  for (std::int32_t row = std::max(first, 1); row <= last; ++row) rows.push_back(row);
  SortInStatementOrder(rows);
  return rows;
}

void NumberRowsOfPlace(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  const std::int64_t place = RowPlace(row);
  const int n = grid.DataRowCnt();
  std::vector<std::int32_t> rows;
  for (int r = 1; r <= n; ++r)
    if (RowPlace(r) == place) rows.push_back(r);
  // The rows a split just made share the order of the row split, and stand in the grid in their
  // line's order: the grid's order decides among them alone.
  SortInStatementOrder(rows);
  long order = 0;
  for (const std::int32_t r : rows)
    grid.RowData(r) = (grid.RowData(r) & ~kOrderMask) | (std::min(++order, kOrderMask >> kOrderShift) << kOrderShift);
}

// The two below address the cell as a write through the Value property would, and write it
// straight in: the display pass sets every row's flag.
void CheckPostFlag(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  std::string text;
  grid.GetText(col::Post, row, text);
  if (std::string_view(text) == "Posted") return;
  address(grid, col::Post, row);
  static const std::string checked = "1";
  grid.SetText(col::Post, row, checked);
}

void UncheckPostFlag(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  std::string text;
  grid.GetText(col::Post, row, text);
  const std::string_view t = text;
  if (t == "Posted" || t == " " || t == "Clr" || t == "Out") return;
  address(grid, col::Post, row);
  static const std::string unchecked = "0";
  grid.SetText(col::Post, row, unchecked);
}

void ResetPostCheckBox(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  if (grid.GetText(col::Post, row) == "Posted") return;
  address(grid, col::Post, row);
  if (grid.CellType() != spread::TypeCheckBox) {
    grid.CellType = spread::TypeCheckBox;
    grid.TypeCheckCenter = true;
    grid.Lock = false;
  }
  grid.Value = "0";
}

bool IsRowMatched(std::int32_t row) { return row >= 1 && IsCheckCellSet(RegisterGrid(), col::Match, row); }

void ResetRowMatchCell(std::int32_t row) { SetStaticCell(RegisterGrid(), col::Match, row, "", true); }

}  // namespace Register
