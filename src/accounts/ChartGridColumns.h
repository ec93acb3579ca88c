// The property grid's 25 columns (captions, cell types, default widths and which are shown), the
// user's choice of shown columns (Options > Show Columns), the three views of Options > View
// Properties By, the two tree filters of the Chart menu (its View items and Include Sold),
// Properties > Sort By, and the deferred grid refresh after a selection.
//
// Columns: 1 Name, 2 No, 3 Starting Balance, 4 the journal month's balance ("Mar Balance"),
// 5 Format Type, 6 Tax Code, 7 Schedule, 8 Section, 9 Class, 10 Group, 11 Category,
// 12 Qualifier, 13 Active From, 14 Active To, 15..24 the A/L fields (1 Price .. 0 Proceeds),
// 25 Desc. Widths are the grid's column-width unit; PropColumnWidths holds a shown column's
// width positive, a hidden one's negative (the width it comes back with), 0 for a column the
// user may not view.
#pragma once

#include <cstdint>

class ChartWindow;

namespace ChartGridColumns {

inline constexpr int ColumnCount = 25;
// The columns that list an account's own values, hidden by the Folders view.
inline constexpr int AccountOnlyColumns[] = {2, 3, 4, 9, 10, 11, 12};

// Default widths and captions, once at load, after the menu captions are set.
void SetCOAGridColWidth(ChartWindow& w);
// Cell types and locks of whole columns, then ShowCOAGridColumns.
void SetCOAGridColTypes(ChartWindow& w);
// Headings and widths from the Show Columns checks; column 1 heads "Account Name".
void ShowCOAGridColumns(ChartWindow& w);
void HideAccountOnlyColumns(ChartWindow& w);
void ClearViewActiveChecks(ChartWindow& w);
void ClearViewAccountsChecks(ChartWindow& w);
// The checked View Properties By item disabled, the others enabled.
void EnableViewAccountsItems(ChartWindow& w);
// The grid follows a selection 100 ms after the last of a run of selections, each less than
// 100 ms after the one before: once, for the node the run ends on.
void StartGridRefreshTimer(ChartWindow& w);
void RefreshForIncludeSold(ChartWindow& w);

// The menu commands.
void ShowColumnItem(ChartWindow& w, int column);
void ShowALInfo(ChartWindow& w);
void ResetColumnsToDefault(ChartWindow& w);
void ShowAllColumns(ChartWindow& w);
void ViewPropertiesBy(ChartWindow& w, int item);
void ViewActive(ChartWindow& w, int item);
void IncludeSold(ChartWindow& w);
// Item 1 lists the rows in chart order again; item 2..26 sorts by column item - 1.
void SortGridBy(ChartWindow& w, int item);

}  // namespace ChartGridColumns
