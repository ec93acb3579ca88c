// The chart window's copy of the chart and its tree. ReloadChart reads the account index, the
// chart index (COAIndexArrays), the folders, the accounts and the current year's balances into
// the window's caches, one pass over each table, and builds the tree; BuildChartTree builds the
// tree again from memory under the window's filters: Custom or Master, the account qualifier,
// Include Sold and View Active.
//
// Tree nodes: the root ("R_Chart of Accounts"), classes ("F_ 7"), groups ("G_ 7"), categories
// ("C_ 7") and accounts ("A_" and the name); each node's Tag is its entry's chart position. The
// tree keeps the chart order: each entry goes right after its predecessor of the same kind, or as
// the first child of the latest entry of the level above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ChartWindow;

namespace ChartTree {

// The keys of the tree's nodes; the folder builders take the number in its Str form (" 7").
std::string RootKey();
std::string ClassKey(std::string_view text);
std::string GroupKey(std::string_view text);
std::string CategoryKey(std::string_view text);
std::string AccountKey(std::string_view text);
// The image keys of a folder by the class of its code; "Invalid Class ..." and the asset
// images for a code of no class.
std::string ClosedFolderImage(std::int32_t code);
std::string OpenFolderImage(std::int32_t code);
// The picture's position in the tree's image list; 0 (none) when the list has no such key.
int ImageIndex(ChartWindow& w, const std::string& key);

// Reads everything and builds the tree; the root ends up selected.
void ReloadChart(ChartWindow& w);
void LoadGroupCaches(ChartWindow& w);
// With figuresOnly, only the A/L information the grid shows of each account: the names, codes,
// formats and active years the tree was built from stay as they are.
void LoadAccountCaches(ChartWindow& w, bool figuresOnly = false);
void LoadYearBalanceCaches(ChartWindow& w);
// The figures the grid shows (balances and A/L information) read again, the chart itself left as
// it stands; nothing when the ledger cannot be read.
void ReadFiguresAgain(ChartWindow& w);
// The month whose balance the grid shows as the current balance: the journal month, 0 outside 0
// to 12.
std::int16_t ShownMonth();
// Which chart positions the custom chart shows: classes always, an account passing the
// qualifier, a category with such an account, a group with such a category.
void MarkQualifiedEntries(ChartWindow& w);
void BuildChartTree(ChartWindow& w);
void AddRootNode(ChartWindow& w);

// True when the current year lies before the account's Active From year or after its Active
// To year.
bool IsAccountInactive(ChartWindow& w, std::int32_t account);
// The View Active filter of the tree (Chart > View).
bool PassesActiveView(ChartWindow& w, std::int32_t account);

}  // namespace ChartTree
