// The account pick list's cache: one row of sixteen display texts per account number (name,
// number, class, qualifier, symbol, format, chart code, holding and balance columns, active
// years), built from the Accounts and Balances tables once per run and afterwards only extended,
// refreshed or rebuilt as EntitySettings element 67 asks; the accounts of the index that pass the
// current qualifier; and the driver ShowAccountList (declared in AccountLookup.h) that fills the
// pick-list window from it and turns the window's answers into an account.
//
// Cache states (element 67, AccountLookup::AccountListCacheState):
//   0 valid    the next list reads nothing, only the balance columns when Month# changed
//   1 rebuild  the next list reads every account and the year's balances again
//   2 discard  the next list empties a built cache, sets 1 and shows nothing
//   3 extend   the next list adds rows for index accounts that have none (new accounts)
// Every build ends in state 0. The cache lives until the program ends (reset for tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/AccountFormats.h"

class AccountListWindow;

namespace AccountListCache {

inline constexpr int ColumnCount = 16;
using CacheRow = std::array<std::string, ColumnCount>;

struct Cache {
  std::int32_t rowsLoaded = 0;       // the largest account number the row table held at the last build
  std::int16_t filterExclude = 0;    // the Exclude flag the filtered list was made for
  std::int32_t indexCountAtBuild = 0;
  std::int32_t filteredCount = 0;
  std::string filterQualifier;       // the expression the filtered list was made for
  bool built = false;
  // By account number: a row for each account read, however large its number; an empty name
  // column holds no account.
  std::unordered_map<std::int32_t, CacheRow> rows;
  std::int16_t balanceMonth = 0;     // the Month# of the balance columns
  AccountFormats::FormatNames formatNames;
  std::int32_t startRow = 0;
  std::int32_t largestAccount = 0;
  std::vector<std::int32_t> filtered;  // 1..filteredCount: account numbers in index order
  std::string caption;
};
Cache& TheCache();

// True when includeSold is set, else when the format type is not a sold format.
bool IncludeRowByFormat(std::int16_t formatType, bool includeSold);
// True when Active From is not blank and sorts (as text) after the ledger year, or else Active
// To is not blank and sorts before it.
bool IsInactiveInYear(const std::string& activeFrom, const std::string& activeTo);

// Re-reads AccountIndex when the table's count differs from it.
void CheckAccountIndexCurrent();
// Re-reads AccountIndex and marks the cache for a rebuild.
void ReloadAccountIndex();

// Fills or refreshes the cache as its state asks (the upkeep at the start of every list).
// False when a discard emptied it: the caller shows nothing.
bool KeepCacheCurrent();
// The balance columns of every cached account from the Balances rows of the ledger year.
void RefreshCacheBalances();
// The accounts of the index that pass the current qualifier, when the qualifier or the Exclude
// flag changed since the last filter.
void FilterByQualifier();

// Shows the list window over the accounts of `order` (1..count), opening at startRow; returns
// the window's answer: an account number, 0 nothing picked, -1 Qualifier, -2 Symbol, -3 Refresh.
// holdingMethod (1 FIFO .. 5 Number of Shares) orders the rows for a holding pick; a symbol no
// row carries lists every account without that order. Each showing starts from what the caller
// gives: nothing of one showing (its order, its start row) carries into the next.
std::int32_t ShowAccountListWindow(const std::vector<std::int32_t>& order, std::int32_t count, std::int32_t startRow,
                                   const std::string& caption, const std::string& symbol, std::int16_t holdingMethod);
// Orders the window's rows for the holding-selection method; the start row follows its account
// to where the order puts it and, when that row is hidden, moves to the best visible holding.
void SortForHoldingSelection(AccountListWindow& window, std::int16_t method, std::int32_t& startRow);
// Among the visible data rows, the first with the smallest (direction 1) or largest (-1) value
// of the column; 0 when every row is hidden.
std::int32_t FindBestVisibleRow(AccountListWindow& window, int column, int direction);

// Asks for the symbol the list is filtered by (the Enter Symbol dialog); the symbol holds the
// answer when confirmed.
void AskListSymbol(std::string& symbol);

// The cache emptied and never built (test fixtures).
void reset();

}  // namespace AccountListCache
