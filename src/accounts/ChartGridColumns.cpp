/*
 * Sets up and changes the chart window's property grid columns. Default widths come from sample
 * text, captions come from the Show Columns menu items, and each column gets its cell type. It
 * also answers the View, Include Sold and Sort By menu commands. Widths live in PropColumnWidths
 * and PropColumnDefaultWidths, indexed by column number, and every column display reads the Show
 * Columns checks to choose between the stored width and 0. Commands that change which entries are
 * listed rebuild the tree first, then refill the grid.
 */
#include "accounts/ChartGridColumns.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "accounts/ChartPhases.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "base/TypedDates.h"
#include "controls/SpreadGridOps.h"
#include "platform/runtime/Values.h"

namespace ChartGridColumns {
namespace {

using namespace SpreadGridOps;

// The sample character repeated sampleLength times sizes the default width; shown picks the sign
// of that default: positive for shown, negative for hidden.
struct ColumnDesign {
  int column;
  char sample;
  int sampleLength;
  bool shown;
};
// In the order the default widths are worked out.
constexpr ColumnDesign kDesign[] = {
    {1, 'A', 26, true},   {2, '9', 5, false},   {3, '9', 15, true},   {4, '9', 15, true},   {6, 'a', 25, true},
    {7, 'a', 9, true},    {8, 'a', 15, false},  {9, 'A', 10, false},  {10, 'A', 26, false}, {11, 'a', 26, false},
    {12, 'a', 20, false}, {5, 'a', 28, true},   {13, 'a', 11, true},  {14, 'a', 11, true},  {15, 'a', 11, false},
    {16, 'a', 11, false}, {17, 'a', 11, false}, {18, 'a', 11, false}, {19, 'a', 11, false}, {20, 'a', 11, false},
    {21, 'a', 11, false}, {22, 'a', 11, false}, {23, 'a', 11, false}, {24, 'a', 11, false}, {25, 'a', 11, false},
};

// Only the magnitude is stored, so a hidden column's negative width still shows at its size, and 0
// hides the column.
void setWidth(ChartWindow& w, int column, std::int32_t width) { w.grdAcct.ColWidth(column) = std::abs(width); }

// The focus moves only when the window is visible and the tree is shown and enabled up its parent
// chain.
void focusTree(ChartWindow& w) {
  if (w.Visible() && w.tvwCOA.isShown() && w.tvwCOA.isEnabledInChain()) w.tvwCOA.SetFocus();
}

}  // namespace

void SetCOAGridColWidth(ChartWindow& w) {
  // A failing phase is reported with its phase name and makes run return false, which ends the
  // whole setup.
  ChartPhases::PhaseRunner phases([](const kv::RuntimeError& e, const std::string& phase) {
    return ChartPhases::ErrorLine(e) + "\r\nwhile Setting COA grid col width in phase:" + phase +
           ChartPhases::FormsLoadedNote();
  });
  // Phases 1 to 25 count kDesign entries, not columns: phase 12 is column 5.
  int phase = 0;
  for (const ColumnDesign& d : kDesign) {
    ++phase;
    const bool ok = phases.run(std::to_string(phase), [&] {
      // About 1.2 times the sample's width, in the grid's own unit.
      const double twips = w.TextWidth(std::string(static_cast<std::size_t>(d.sampleLength), d.sample));
      // For example, a sample measuring 1500 twips becomes 1800 twips before conversion to grid
      // units.
      const std::int32_t width = kv::CLng(w.grdAcct.TwipsToColWidth(static_cast<int>(std::lround(twips * 1.2))));
      // A negative default leaves the column unchecked in ResetColumnsToDefault while keeping the
      // width it returns with.
      w.PropColumnDefaultWidths[d.column] = d.shown ? width : -width;
    });
    if (!ok) return;
  }
  if (!phases.run("26", [] {})) return;
  for (int n = 1; n <= ColumnCount; ++n) {
    // Caption phases are "3" followed by the column number, so column 12 runs as phase "312".
    std::string phase = "3";
    phase += std::to_string(n);
    if (!phases.run(phase, [&] {
          w.PropColumnCaptions[n] = TextEdits::StripAccelerators(w.mnuViewDetailItems(n).Caption());
        }))
      return;
  }
  // Replaces the caption read from column 2's menu item.
  if (!phases.run("40", [&] { w.PropColumnCaptions[2] = "No"; })) return;
  if (!phases.run("41", [&] {
        // Set after the menu captions, so the balance column heads with the month's abbreviation
        // instead.
        w.PropColumnCaptions[4] = TypedDates::MonthAbbrev(Session::CurrentMonth() - 1) + " Balance";
      }))
    return;
  phases.set("99");
}

void SetCOAGridColTypes(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  GridSetEditColumn(g, 1);
  GridSetIntegerColumn(g, 2);
  GridLockColumn(g, 2);
  GridSetFloatColumn(g, 3, true, 2);
  GridSetFloatColumn(g, 4, true, 2);
  GridLockColumn(g, 4);
  // These columns show text only and take no typed values.
  for (int c : {7, 9, 10, 11, 12, 5, 13, 14}) GridSetStaticColumn(g, c);
  GridSetFloatColumn(g, 15, true, 2);
  GridSetDateColumn(g, 16);
  GridSetFloatColumn(g, 17, false, 0);
  GridSetFloatColumn(g, 18, true, 2);
  GridSetDateColumn(g, 19);
  for (int c : {20, 21, 22}) GridSetFloatColumn(g, c, true, 2);
  GridSetDateColumn(g, 23);
  GridSetFloatColumn(g, 24, true, 2);
  GridSetEditColumn(g, 25);
  // Headings and widths are applied after the cell types.
  ShowCOAGridColumns(w);
}

void ShowCOAGridColumns(ChartWindow& w) {
  for (int n = 1; n <= ColumnCount; ++n) {
    w.grdAcct.SetText(n, 0, w.PropColumnCaptions[n]);
    // A checked column takes its stored width, and an unchecked one gets width 0.
    setWidth(w, n, w.mnuViewDetailItems(n).Checked() ? w.PropColumnWidths[n] : 0);
  }
  w.grdAcct.SetText(1, 0, "Account Name");
}

void HideAccountOnlyColumns(ChartWindow& w) {
  for (int c : AccountOnlyColumns) setWidth(w, c, 0);
}

void ClearViewActiveChecks(ChartWindow& w) {
  for (int i = 1; i <= 3; ++i) w.mnuViewActive(i).Checked = false;
}

void ClearViewAccountsChecks(ChartWindow& w) {
  for (int i = 1; i <= 3; ++i) w.mnuViewAccounts(i).Checked = false;
}

void EnableViewAccountsItems(ChartWindow& w) {
  // Item 2 counts as checked when neither 1 nor 3 is.
  int checked = 2;
  if (w.mnuViewAccounts(1).Checked()) checked = 1;
  else if (w.mnuViewAccounts(3).Checked()) checked = 3;
  for (int i = 1; i <= 3; ++i) w.mnuViewAccounts(i).Enabled = i != checked;
}

void StartGridRefreshTimer(ChartWindow& w) {
  // Each selection starts the wait again: letters typed into the tree select a node each, and the
  // grid (all the accounts of a category or folder) is filled once, for the node they end on.
  w.Timer1.Enabled = false;
  // Disabling and then enabling restarts the countdown from zero.
  w.Timer1.Interval = 100;
  w.Timer1.Enabled = true;
}

void RefreshForIncludeSold(ChartWindow& w) {
  ChartTree::BuildChartTree(w);
  ChartPropertyGrid::grdShowData(w);
  focusTree(w);
}

void ShowColumnItem(ChartWindow& w, int column) {
  kv::Menu& item = w.mnuViewDetailItems(column);
  item.Checked = !item.Checked();
  setWidth(w, column, item.Checked() ? w.PropColumnWidths[column] : 0);
}

void ShowALInfo(ChartWindow& w) {
  for (int n = 1; n <= ColumnCount; ++n) {
    kv::Menu& item = w.mnuViewDetailItems(n);
    // Columns 5 to 14 are unchecked; the others are checked only when their item is enabled, so
    // columns the user may not view stay hidden.
    if (n >= 5 && n <= 14) item.Checked = false;
    else if (item.Enabled()) item.Checked = true;
  }
  ShowCOAGridColumns(w);
}

void ResetColumnsToDefault(ChartWindow& w) {
  for (int n = 1; n <= ColumnCount; ++n) {
    kv::Menu& item = w.mnuViewDetailItems(n);
    if (item.Enabled()) {
      w.PropColumnWidths[n] = w.PropColumnDefaultWidths[n];
      // The check follows the default's sign; a disabled item's width becomes 0.
      item.Checked = w.PropColumnWidths[n] >= 1;
    } else {
      w.PropColumnWidths[n] = 0;
    }
  }
  ShowCOAGridColumns(w);
}

void ShowAllColumns(ChartWindow& w) {
  for (int n = 1; n <= ColumnCount; ++n)
    if (w.mnuViewDetailItems(n).Enabled()) w.mnuViewDetailItems(n).Checked = true;
  ShowCOAGridColumns(w);
}

void ViewPropertiesBy(ChartWindow& w, int item) {
  if (w.mnuViewAccounts(item).Checked()) return;
  ClearViewAccountsChecks(w);
  w.mnuViewAccounts(item).Checked = true;
  EnableViewAccountsItems(w);
  // The Folders view only hides account-only columns; the other views restore all widths from the
  // checks.
  if (item == 3) HideAccountOnlyColumns(w);
  else ShowCOAGridColumns(w);
  ChartPropertyGrid::grdShowData(w);
}

void ViewActive(ChartWindow& w, int item) {
  for (int i = 1; i <= 3; ++i) {
    // The chosen item is disabled so it cannot be chosen again.
    w.mnuViewActive(i).Checked = i == item;
    w.mnuViewActive(i).Enabled = i != item;
  }
  ChartTree::BuildChartTree(w);
  ChartPropertyGrid::grdShowData(w);
  focusTree(w);
}

void IncludeSold(ChartWindow& w) {
  w.mnuIncludeSold.Checked = !w.mnuIncludeSold.Checked();
  RefreshForIncludeSold(w);
}

void SortGridBy(ChartWindow& w, int item) {
  // There are ColumnCount + 1 items, because item 1 means chart order.
  for (int i = 1; i <= ColumnCount + 1; ++i) w.mnuViewAcctsSortByItems(i).Checked = i == item;
  if (item == 1) ChartPropertyGrid::grdShowData(w);
  else ChartPropertyGrid::SortPropertyGrid(w, item - 1, 0);
}

}  // namespace ChartGridColumns
