/*
 * Keeps a cache of account list rows as text, one row per account number, filled from the Accounts
 * and Balances tables, and uses it to fill the modal account list window.
 * AccountLookup::ShowAccountList drives each showing. KeepCacheCurrent reuses, refreshes, extends,
 * rebuilds or drops the cache according to AccountLookup::AccountListCacheState(). StartRowOf then
 * picks the opening row, FilterByQualifier narrows the name-ordered index to the accounts passing
 * the session qualifier, and ShowAccountListWindow fills, sorts and shows the grid. The window's
 * answer is either an account number, read into CurrentAccount, or -1, -2 or -3, which reopen the
 * list after the qualifier dialog, symbol entry or an index reload.
 */
#include "accounts/AccountListCache.h"

#include <algorithm>
#include <cstdlib>

#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifierDialog.h"
#include "accounts/AccountQualifier.h"
#include "accounts/QualifierMatch.h"
#include "base/NameCase.h"
#include "base/PackedDates.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "dialogs/SymbolEntry.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/forms/Backend.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/HeapReserve.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AccountListCache {

namespace {

using Col = AccountListWindow::Column;
// Entity setting that FilterByQualifier tracks alongside the qualifier; ShowAccountList reads the
// same element as 45.
constexpr int kExcludeElement = 45;
// SortForHoldingSelection leaves the order untouched for this method.
constexpr std::int32_t kNoSymbolMethod = 0;
// Bytes reserved per index entry before a full build; 1000 accounts reserve 1,536,000 bytes.
constexpr std::size_t kHeapPerAccount = 1536;

// The name-ordered index; the loops here read positions 1 to IndexCount().
OrderedIndex::IndexArray& Index() { return AccountIndexCache::AccountIndex(); }
std::int32_t IndexCount() { return OrderedIndex::EntryCount(Index()); }
std::int32_t IndexAt(std::int32_t position) { return Index()[static_cast<std::size_t>(position)]; }

// Returns null for an account with no cached row; callers skip such accounts.
CacheRow* RowOf(std::int32_t account) {
  auto& rows = TheCache().rows;
  const auto it = rows.find(account);
  return it == rows.end() ? nullptr : &it->second;
}

// Amounts are held in cents, so 123456 is shown as "1,234.56".
std::string Money(double cents) { return kv::Format(cents / 100, "#,###.00"); }

// Columns 0 to 8, 12, 13 and 15 of an account; the balance columns are the balance refresh's.
void FillCacheRow(CacheRow& row, std::int32_t account, const std::string& name, std::int32_t code,
                  const std::array<std::int16_t, 4>& dates, const std::string& description, std::int16_t formatType,
                  const std::string& activeFrom, const std::string& activeTo) {
  const auto& formats = TheCache().formatNames;
  row[Col::NameCol] = kv::RTrim(name);
  row[Col::NumberCol] = kv::StrForm(account);
  row[Col::ClassCol] = AccountClasses::AccountClassName(AccountClasses::AccountClassOfCode(code));
  row[Col::QualifierCol] = QualifierMatch::QualifierFromName(name);
  row[Col::SymbolCol] = description;
  // A format number outside 0 to LastFormat leaves the format name empty.
  row[Col::FormatCol] = formatType >= 0 && formatType <= AccountFormats::LastFormat
                            ? formats[static_cast<std::size_t>(formatType)]
                            : std::string();
  row[Col::FormatNoCol] = std::to_string(formatType);
  row[Col::CodeCol] = std::to_string(code);
  // Date slot 2 fills Date Acquired and slot 3 Date Sold; a zero packed date leaves the cell
  // empty.
  row[Col::DateAcqCol] = dates[2] != 0 ? PackedDates::FormatPackedDate(dates[2], "short date") : std::string();
  row[Col::ActiveFromCol] = activeFrom;
  row[Col::ActiveToCol] = activeTo;
  row[Col::DateSoldCol] = dates[3] != 0 ? PackedDates::FormatPackedDate(dates[3], "short date") : std::string();
  // Balance-sheet rows clear only quantity and average cost, which the balance refresh fills
  // again. Other rows also lose their dates and basis columns.
  if (AccountClasses::IsBalanceSheetCode(code) != 0) {
    row[Col::QtyCol].clear();
    row[Col::AvgCostCol].clear();
  } else {
    for (int c : {Col::DateAcqCol, Col::QtyCol, Col::TaxBasisCol, Col::AvgCostCol, Col::CostBasisCol, Col::DateSoldCol})
      row[static_cast<std::size_t>(c)].clear();
  }
}

// Every account of the entity (deleted ones and those outside the index too), then the balances.
void LoadAllCacheRows() {
  auto& cache = TheCache();
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  // The loop runs while "more" is nonzero. Each read sets it to 0 at the end, which is checked
  // before the fields are used.
  AccountsTable::ACTReadRange(rs, more);
  std::int32_t account = 0, code = 0;
  std::string name, description, activeFrom, activeTo;
  std::array<std::int32_t, 4> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 13> amounts{};
  std::int16_t formatType = 0, cashFlow = 0;
  while (more != 0) {
    AccountsTable::ACTReadNextWithYears(rs, account, name, code, checks, dates, amounts, description, formatType,
                                        cashFlow, activeFrom, activeTo, more);
    if (more == 0) break;
    if (account <= 0) continue;
    // operator[] creates the row the first time an account is seen.
    FillCacheRow(cache.rows[account], account, name, code, dates, description, formatType, activeFrom, activeTo);
  }
  AccountsTable::ACTCloseRange(rs);
  RefreshCacheBalances();
  // The month is stamped so that KeepCacheCurrent refreshes balances only when the session month
  // changes.
  cache.balanceMonth = Session::CurrentMonth();
}

// Rows for the index accounts that have none, read one by one; their balance columns and active
// years stay empty until the next full build.
void ExtendCacheRows() {
  auto& current = AccountRecords::CurrentAccount();
  for (std::int32_t position = 1; position <= IndexCount(); ++position) {
    const std::int32_t account = IndexAt(position);
    if (account <= 0) continue;
    CacheRow& row = TheCache().rows[account];
    // Rows that already have a name are kept as they are.
    if (!row[Col::NameCol].empty()) continue;
    // CurrentAccount serves as the read buffer; BuildCache restores only its AccountNo and
    // ReadMode.
    current.AccountNo = account;
    AccountRecords::ReadAccountRecord();
    FillCacheRow(row, account, current.Name, current.Code, current.ALDates, current.Description, current.FormatType,
                 "", "");
  }
}

void BuildCache(bool extend) {
  auto& cache = TheCache();
  const std::int32_t largest = AccountsTable::MAXACTNo();
  // Rows are made for the accounts read, not for every number up to the largest: one account with
  // a number far beyond the others costs one row.
  if (!extend) cache.rows.clear();
  cache.largestAccount = largest;
  auto& current = AccountRecords::CurrentAccount();
  const std::int32_t account = current.AccountNo;
  const std::int16_t readMode = current.ReadMode;
  // ReadMode is 1 for the whole build and is restored afterwards, including when the build throws.
  current.ReadMode = 1;
  BusyPointer::PleaseWaitOn();
  try {
    if (extend) {
      ExtendCacheRows();
    } else {
      // The rows read, the cache and the list's grid take some 1.5 KB for each account: made ready
      // at once.
      kv::ReserveHeap(kHeapPerAccount * static_cast<std::size_t>(std::max(IndexCount(), 0)));
      LoadAllCacheRows();
    }
  } catch (...) {
    BusyPointer::PleaseWaitOff();
    current.ReadMode = readMode;
    current.AccountNo = account;
    throw;
  }
  BusyPointer::PleaseWaitOff();
  current.ReadMode = readMode;
  current.AccountNo = account;
  // An extension never lowers the count; for example, a previous 500 and a largest of 480 keep
  // 500.
  cache.rowsLoaded = std::max(extend ? cache.rowsLoaded : 0, std::max(largest, 0));
  cache.indexCountAtBuild = IndexCount();
  cache.built = true;
  // State 0 lets the next KeepCacheCurrent reuse the cache.
  AccountLookup::AccountListCacheState() = 0;
  // The next list filters afresh, whatever the qualifier.
  cache.filterQualifier.clear();
  cache.filterExclude = 0;
}

// The start row from the position argument: the typed text's place in name order, or the
// current account's, or the position given; within 1 .. the index count.
std::int32_t StartRowOf(std::int32_t position, const std::string& typed) {
  if (position == 0) {
    const std::string text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(typed));
    if (!text.empty()) AccountLookup::FindAccountByName(text, position);
    else AccountRecords::FindAccountIndex(position);
  }
  // A negative position counts by its size, 0 becomes row 1, and a position beyond the index is
  // clamped. For example, -7 gives 7. With an empty index the row is 0.
  std::int32_t row = std::abs(position);
  if (row == 0) row = 1;
  if (row > IndexCount()) row = IndexCount();
  return row;
}

std::string ListCaption(const std::string& title, const std::string& symbol) {
  std::string caption = title;
  // For example, title "Accounts" and symbol "XYZ" with no qualifier give "Accounts - Symbol XYZ".
  if (!Session::QualifierExpression().empty()) caption += " - Qualifier " + AccountQualifier::CurrentQualifierText();
  if (!symbol.empty()) caption += " - Symbol " + symbol;
  return caption;
}

// The value a holding pick compares: a date column's date, any other column's number.
double ListCellValue(AccountListWindow& window, int row, int column) {
  const std::string text = window.flexActList.TextMatrix(row, column);
  if (window.flexActList.ColDataType(column) == kv::flex::DTDate)
    return kv::IsDate(text) ? kv::CDate(text).serial : 0.0;
  return kv::cells::ParseNumber(text).value_or(0.0);
}

// Runs one step of filling the list window; an error is shown and the filling goes on, except
// out of memory (7) and out of string space (14), which end the filling.
bool FillStep(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const kv::RuntimeError& e) {
    kv::MsgBox(e.description());
    return e.number() != 7 && e.number() != 14;
  }
}

}  // namespace

Cache& TheCache() {
  // One cache for the process, created on first use; reset() replaces its contents.
  static Cache cache;
  return cache;
}

bool IncludeRowByFormat(std::int16_t formatType, bool includeSold) {
  return includeSold || !AccountFormats::IsSoldFormat(formatType);
}

bool IsInactiveInYear(const std::string& activeFrom, const std::string& activeTo) {
  const std::string year = std::to_string(LedgerConnection::CurrentYear());
  const std::string from = kv::Trim(activeFrom), to = kv::Trim(activeTo);
  if (!from.empty() && from > year) return true;
  // An empty bound is open on that side. The years are compared as text, not as numbers.
  return !to.empty() && to < year;
}

void CheckAccountIndexCurrent() {
  // Only the count is compared.
  if (AccountIndexCache::AccountIndexCount() != IndexCount()) ReloadAccountIndex();
}

void ReloadAccountIndex() {
  AccountIndexTable::ACTIDXReadAll(Index());
  // After the index is reread, AccountLookup's account cache is invalidated.
  AccountLookup::InvalidateAccountCache();
}

bool KeepCacheCurrent() {
  auto& cache = TheCache();
  // Format names are reloaded on every call, before any branch, so row fills use the current
  // names.
  AccountFormats::LoadFormatTables(cache.formatNames);
  std::int16_t& state = AccountLookup::AccountListCacheState();
  // A built cache in state 0 is reused, with only the balances refreshed when the month has
  // changed.
  if (state == 0 && cache.built) {
    if (Session::CurrentMonth() != cache.balanceMonth) {
      RefreshCacheBalances();
      cache.balanceMonth = Session::CurrentMonth();
    }
    return true;
  }
  // State 2 drops the cache and returns false; ShowAccountList then returns 0 without showing the
  // list.
  if (state == 2 && cache.built) {
    cache.filtered.clear();
    cache.filteredCount = 0;
    cache.rows.clear();
    AccountLookup::InvalidateAccountCache();
    cache.built = false;
    return false;
  }
  // Any other state, or no cache yet, forces a full build, except that state 3 on a built cache
  // only extends it.
  BuildCache(state == 3 && cache.built);
  return true;
}

void RefreshCacheBalances() {
  // The month is clamped to the range 0 to 12.
  const auto month = static_cast<std::int16_t>(std::clamp<int>(Session::CurrentMonth(), 0, 12));
  // The month's columns alone: every other column of every Balances row of the year would cost
  // more than the whole list.
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  BalancesTable::BALReadYearMonth(rs, LedgerConnection::CurrentYear(), month, more);
  BalancesTable::MonthValues values;
  while (more != 0) {
    BalancesTable::BALReadNextMonth(rs, month, values, more);
    if (more == 0) break;
    const std::int32_t account = values.account;
    const double cost = values.cost, tax = values.tax, quantity = values.quantity;
    // Balances of accounts the cache has no row for (added since the build) are left out.
    CacheRow* cached = account > 0 ? RowOf(account) : nullptr;
    if (!cached) continue;
    CacheRow& row = *cached;
    // The account code is read back from the row's own Code column text.
    const auto code = static_cast<std::int32_t>(kv::Val(row[Col::CodeCol]));
    if (AccountClasses::IsBalanceSheetCode(code) != 0) {
      row[Col::TaxBasisCol] = Money(tax);
      row[Col::CostBasisCol] = Money(cost);
      // A zero quantity clears both columns, which also avoids dividing by zero. For example, tax
      // 150000 cents over quantity 10 gives Money(15000) = "150.00".
      if (quantity != 0) {
        // A whole quantity would otherwise end in a bare decimal point, which is stripped.
        row[Col::QtyCol] = TextEdits::StripTrailingDot(kv::Format(quantity, "#,###.####"));
        row[Col::AvgCostCol] = Money(tax / quantity);
      } else {
        row[Col::QtyCol].clear();
        row[Col::AvgCostCol].clear();
      }
    } else {
      for (int c : {Col::QtyCol, Col::TaxBasisCol, Col::AvgCostCol, Col::CostBasisCol})
        row[static_cast<std::size_t>(c)].clear();
    }
  }
  BalancesTable::BALCloseRange(rs);
}

void FilterByQualifier() {
  auto& cache = TheCache();
  const std::string& expression = Session::QualifierExpression();
  const std::int16_t exclude = Session::EntitySettings()[kExcludeElement];
  // Skips the work when neither the qualifier nor the exclude setting has changed; BuildCache
  // clears both to force a new pass.
  if (expression == cache.filterQualifier && exclude == cache.filterExclude) return;
  auto& current = AccountRecords::CurrentAccount();
  // The matcher reads CurrentAccount.Name, so each account's name is put there and the original is
  // restored afterwards.
  const std::string name = current.Name;
  // Slot 0 holds 0 so that entries are numbered from 1, like the index.
  cache.filtered.assign(1, 0);
  for (std::int32_t position = 1; position <= IndexCount(); ++position) {
    const std::int32_t account = IndexAt(position);
    const CacheRow* row = RowOf(account);
    // An account with no cached row is matched with an empty name.
    current.Name = row ? (*row)[Col::NameCol] : std::string();
    std::int16_t passes = 1;
    QualifierMatch::MatchAccountQualifier(passes);
    if (passes == 1) cache.filtered.push_back(account);
  }
  // The count leaves out slot 0.
  cache.filteredCount = static_cast<std::int32_t>(cache.filtered.size()) - 1;
  current.Name = name;
  cache.filterQualifier = expression;
  cache.filterExclude = exclude;
}

std::int32_t ShowAccountListWindow(const std::vector<std::int32_t>& order, std::int32_t count, std::int32_t startRow,
                                   const std::string& caption, const std::string& symbol, std::int16_t holdingMethod) {
  AccountListWindow window;
  window.Load();
  kv::FlexGrid& grid = window.flexActList;
  // Not drawn until filled: the rows come in without the grid being laid out for each change.
  grid.Redraw = false;
  bool more = FillStep([&] {
    window.Caption = caption;
    // Row 0 is the header, so count accounts need count + 1 rows.
    grid.Rows = count + 1;
    window.lblSymbol.Caption = symbol;
  });
  const bool includeSold = window.IncludeSold();
  // A fatal FillStep stops the remaining rows from being filled.
  for (std::int32_t i = 1; i <= count && more; ++i) {
    more = FillStep([&] {
      const CacheRow* row = RowOf(order.at(static_cast<std::size_t>(i)));
      if (!row) return;
      for (int c = 0; c < ColumnCount; ++c) {
        const std::string& text = (*row)[static_cast<std::size_t>(c)];
        if (c == Col::NumberCol) grid.TextMatrix(i, c) = kv::Trim(text);
        else if (c == Col::SymbolCol) grid.TextMatrix(i, c) = kv::Trim(TextEdits::NullsToSpaces(text));
        else grid.TextMatrix(i, c) = text;
      }
      const std::string& from = (*row)[Col::ActiveFromCol];
      const std::string& to = (*row)[Col::ActiveToCol];
      // Accounts inactive in the current year have their names shown in italics.
      if (IsInactiveInYear(from, to)) grid.Cell(kv::flex::cp::FontItalic, i, Col::NameCol) = true;
      const auto format = static_cast<std::int16_t>(kv::Val((*row)[Col::FormatNoCol]));
      // Rows are marked LeftOut when they are sold and sold rows are excluded, or when they fall
      // outside the window's active view.
      window.SetRowMark(i, AccountListWindow::LeftOut,
                        !IncludeRowByFormat(format, includeSold) || !window.IsRowInActiveView(from, to));
    });
  }
  if (!symbol.empty()) {
    FillStep([&] {
      const bool found = window.SymbolRowExists(symbol, includeSold);
      // No holding carries the symbol: this showing lists without the order, the next keeps it.
      if (!found) {
        window.Caption = window.Caption() + " not found";
        holdingMethod = kNoSymbolMethod;
      }
      window.ApplySymbolFilter(symbol, found, includeSold);
    });
  }
  FillStep([&] { SortForHoldingSelection(window, holdingMethod, startRow); });
  FillStep([&] {
    // A start row outside 1 to count selects nothing; a hidden start row gives way to the next
    // visible row.
    if (count > 0 && startRow > 0 && startRow <= count) {
      grid.Col = 0;
      if (!grid.RowHidden(startRow)) {
        grid.Row = startRow;
        grid.ShowCell(startRow, 0);
      } else {
        grid.Row = FlexGridOps::NextVisibleFlexRow(grid, startRow);
      }
    }
  });
  grid.Redraw = true;

  window.Show(kv::vbModal);
  // Closed by its close box, the window is gone and answers nothing.
  std::int32_t answer = 0;
  if (window.Loaded()) {
    const std::string tag = window.Answer();
    // An empty answer or "True" means no pick, and -1, -2 and -3 are passed up as commands. Any
    // other answer is read as a pick of the selected row's account number.
    if (tag.empty() || tag == "True") answer = 0;
    else if (tag == "-1" || tag == "-2" || tag == "-3") answer = std::stoi(tag);
    else {
      // A row the list hides (a Show Only that left none shown) is no pick.
      const int end = FlexGridOps::ShownFlexRow(grid, grid.RowSel());
      answer = end > 0 ? static_cast<std::int32_t>(kv::Val(grid.TextMatrix(end, Col::NumberCol)())) : 0;
    }
    // Unloaded only after the grid has been read.
    window.Unload();
  }
  return answer;
}

void SortForHoldingSelection(AccountListWindow& window, std::int16_t method, std::int32_t& startRow) {
  struct Ordering {
    int column, sort, direction;
  };
  Ordering o{};
  // Method 3, for example, sorts Average Cost from high to low, and its direction of -1 makes
  // FindBestVisibleRow prefer the largest value.
  switch (method) {
    case 1: o = {Col::DateAcqCol, kv::flex::SortGenericAscending, 1}; break;
    case 2: o = {Col::DateAcqCol, kv::flex::SortGenericDescending, -1}; break;
    case 3: o = {Col::AvgCostCol, kv::flex::SortNumericDescending, -1}; break;
    case 4: o = {Col::AvgCostCol, kv::flex::SortNumericAscending, 1}; break;
    case 5: o = {Col::QtyCol, kv::flex::SortGenericAscending, 1}; break;
    default: return;
  }
  kv::FlexGrid& grid = window.flexActList;
  // The start row names an account: it follows that account to where the order puts it.
  const bool inList = startRow >= 1 && startRow < grid.Rows();
  const std::string startAccount = inList ? grid.TextMatrix(startRow, Col::NumberCol)() : std::string();
  // Only the chosen column sorts. The selection spans every column so that whole rows move
  // together.
  for (int c = 0; c < ColumnCount; ++c) grid.ColSort(c) = kv::flex::SortNone;
  grid.ColSort(o.column) = o.sort;
  grid.Col = 0;
  grid.ColSel = ColumnCount - 1;
  grid.Sort = kv::flex::SortUseColSort;
  if (inList && !startAccount.empty())
    for (int r = 1; r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, Col::NumberCol)() == startAccount) {
        startRow = r;
        break;
      }
  if (inList && grid.RowHidden(startRow)) {
    // When the start row is hidden, the visible row with the best value in the sort column is
    // chosen instead.
    startRow = FindBestVisibleRow(window, o.column, o.direction);
    grid.Row = startRow;
  }
}

std::int32_t FindBestVisibleRow(AccountListWindow& window, int column, int direction) {
  kv::FlexGrid& grid = window.flexActList;
  std::int32_t best = 0;
  double bestValue = 0;
  for (int r = 1; r < grid.Rows(); ++r) {
    if (grid.RowHidden(r)) continue;
    const double v = ListCellValue(window, r, column);
    // The strict comparison keeps the first row on ties; when no row is visible, 0 is returned.
    if (best == 0 || (direction < 0 ? v > bestValue : v < bestValue)) {
      best = r;
      bestValue = v;
    }
  }
  return best;
}

void AskListSymbol(std::string& symbol) { SymbolEntry::EnterSymbol(symbol); }

void reset() { TheCache() = Cache{}; }

}  // namespace AccountListCache

namespace AccountLookup {

// The outer loop redoes the upkeep on the first pass and after -3, and otherwise only re-filters
// and reshows.
std::int32_t ShowAccountList(std::int32_t& position, const std::string& text, std::string& symbol,
                             std::int16_t holdingMethod, const std::string& title) {
  using namespace AccountListCache;
  auto& cache = TheCache();
  std::int32_t startRow = 0;
  bool upkeep = true;
  for (;;) {
    if (upkeep) {
      if (!KeepCacheCurrent()) {
        position = 0;
        return 0;
      }
      startRow = StartRowOf(position, text);
      cache.startRow = startRow;
      upkeep = false;
    }
    SetAccountListTitle(title);
    cache.caption = ListCaption(title, symbol);
    FilterByQualifier();
    std::int32_t answer = 0;
    bool unfiltered = Session::QualifierExpression().empty();
    if (!unfiltered) {
      // The list opens at the start account when it passes the qualifier.
      const std::int32_t start = startRow >= 1 && startRow <= IndexCount() ? IndexAt(startRow) : 0;
      std::int32_t row = 0;
      for (std::int32_t r = 1; r <= cache.filteredCount && row == 0; ++r)
        if (cache.filtered[static_cast<std::size_t>(r)] == start) row = r;
      // When it is not found, the start row is used if it fits, otherwise row 1. For example,
      // startRow 40 with 12 accounts passing gives 1, while startRow 5 gives 5.
      if (row == 0) row = startRow > cache.filteredCount || startRow == 0 ? 1 : startRow;
      if (cache.filteredCount == 0) {
        AlertNoAccountsForQualifier();
        position = 0;
        // With nothing passing, -1 is handled below as if the user had asked for the qualifier
        // dialog.
        answer = -1;
      } else {
        answer = ShowAccountListWindow(cache.filtered, cache.filteredCount, row, cache.caption, symbol, holdingMethod);
      }
    } else {
      answer = ShowAccountListWindow(Index(), IndexCount(), startRow, cache.caption, symbol, holdingMethod);
    }
    for (;;) {
      // position mirrors each answer as it is dispatched.
      position = answer;
      if (answer == -3) {
        ReloadAccountIndex();
        upkeep = true;
        break;
      }
      if (answer == -2) {
        // After the symbol is asked for, the outer loop reshows the list with the new symbol in
        // its caption.
        AskListSymbol(symbol);
        break;
      }
      if (answer == -1) {
        const std::string expression = Session::QualifierExpression();
        const std::int16_t exclude = Session::EntitySettings()[45];
        AccountQualifier::ShowAccountQualifierDialog();
        // When the qualifier or exclude setting changed, the outer loop re-filters.
        if (Session::QualifierExpression() != expression || Session::EntitySettings()[45] != exclude) break;
        // Left unchanged, the qualifier gives way: the list shows every account.
        cache.caption = title + (symbol.empty() ? "" : " - Symbol " + symbol);
        // The answer from this unfiltered showing is dispatched by the same inner loop.
        answer = ShowAccountListWindow(Index(), IndexCount(), startRow, cache.caption, symbol, holdingMethod);
        continue;
      }
      if (answer >= 1) {
        auto& current = AccountRecords::CurrentAccount();
        current.AccountNo = answer;
        // The picked account is read into CurrentAccount before its number is returned.
        AccountRecords::ReadAccountRecord();
        return answer;
      }
      // A close, or no pick, returns 0.
      return 0;
    }
  }
}

}  // namespace AccountLookup
