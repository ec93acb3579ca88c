/*
 * Reads the chart window's stored settings into its menus and fields when the window loads, and
 * writes them back when it unloads; ChartWindowSettings picks the direction. Both directions use
 * the same section, the same caption-based column keys and the same view check per column. As a
 * result, a column hidden by the user's rights shows at width 0 on load and is skipped on save.
 */
#include "accounts/ChartSettings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "accounts/ChartCommands.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartWindow.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowPlacement.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace ChartSettings {
namespace {

// The permission function whose View right a column needs; 0 for none.
int guardOf(int column) {
  // A column that is not listed here needs no right and is always viewable. The numbers are
  // permission function numbers, passed to PermissionDenied as they stand.
  if (column == 3 || column == 4) return 402;
  if (column == 6 || column == 7) return 404;
  if (column == 5 || (column >= 15 && column <= 25)) return 401;
  return 0;
}

bool mayView(int column) {
  const int function = guardOf(column);
  return function == 0 || !UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), function);
}

// The key follows the column's caption, not its number, so a column whose caption changes reads
// and writes another key.
std::string columnKey(ChartWindow& w, int column) { return "COL" + w.PropColumnCaptions[column]; }

std::int32_t readLong(const char* key, std::int32_t dflt) {
  return ProgramSettings::GetHVWinIniLong(Section, key, dflt);
}

void write(const std::string& key, const std::string& value) { ProgramSettings::WriteHVWinIni(Section, key, value); }

// The number of the first checked item of a three-item group; 1 when none is.
int checkedItem(const kv::ControlArray<kv::Menu>& items) {
  for (int i = 1; i <= 3; ++i)
    if (items(i).Checked()) return i;
  // A group with no item checked is saved as 1, the first view.
  return 1;
}

void load(ChartWindow& w) {
  WindowPlacement::RestoreFormPosition(Section, w, false, true);
  const bool statusBar = ProgramSettings::IniTextToBool(ProgramSettings::GetHVWinIniDefault(Section, "StatusBar", "1"));
  // ShowStatusBar is called only when the stored state differs from the menu's check.
  if (statusBar != w.mnuViewStatusbar.Checked()) ChartCommands::ShowStatusBar(w);
  const std::string includeSold = ProgramSettings::GetHVWinIni(Section, "IncludeSold");
  // A missing key reads as an empty string and leaves Include Sold checked.
  w.mnuIncludeSold.Checked = includeSold.empty() || ProgramSettings::IniTextToBool(includeSold);

  const std::int32_t viewProp = readLong("ViewProp", 1);
  // A stored view outside 1..3 leaves the menu checks as they were, after the box.
  if (viewProp >= 1 && viewProp <= 3) {
    ChartGridColumns::ClearViewAccountsChecks(w);
    w.mnuViewAccounts(viewProp).Checked = true;
  } else {
    kv::MsgBox("Invalid ini settings for View Prop" + kv::StrForm(static_cast<std::int64_t>(viewProp)));
  }
  const std::int32_t viewActive = readLong("ViewActive", 1);
  if (viewActive >= 1 && viewActive <= 3) {
    ChartGridColumns::ClearViewActiveChecks(w);
    // The current view's item is disabled so it cannot be chosen again, and the other two stay
    // available.
    for (int i = 1; i <= 3; ++i) w.mnuViewActive(i).Enabled = i != viewActive;
    w.mnuViewActive(viewActive).Checked = true;
  } else {
    kv::MsgBox("Invalid ini settings for View Active" + kv::StrForm(static_cast<std::int64_t>(viewActive)));
  }
  // For example, a stored 40000 is beyond the window's int16 share and becomes 41, as do 0 and any
  // negative value.
  const std::int32_t split = readLong("Split", 41);
  // The layout keeps the splitter inside the window whatever the share; only a share that is no
  // number of the window's kind is taken back to the default.
  w.SplitPercent = split < 1 || split > 32767 ? 41 : static_cast<std::int16_t>(split);

  for (int c = 1; c <= ChartGridColumns::ColumnCount; ++c) {
    // The column's default width stands when the key is missing.
    std::int32_t width = readLong(columnKey(w, c).c_str(), w.PropColumnDefaultWidths[c]);
    if (!mayView(c)) {
      width = 0;
      w.mnuViewDetailItems(c).Enabled = false;
      w.mnuProp(c).Enabled = false;
      if (guardOf(c) == 401) w.mnuColShowALInfo.Enabled = false;
    }
    if (width < 1) {
      w.mnuViewDetailItems(c).Checked = false;
      // A zero width becomes minus the default's size, so a hidden column keeps a width to show
      // with later; a negative stored width is kept as it is. For example, with a default of 1440
      // and the view denied, the width becomes -1440 and the item is unchecked.
      if (width == 0) width = -std::abs(w.PropColumnDefaultWidths[c]);
    } else {
      w.mnuViewDetailItems(c).Checked = true;
    }
    w.PropColumnWidths[c] = width;
  }
}

void save(ChartWindow& w) {
  WindowPlacement::SaveFormPosition(Section, w);
  ChartCommands::SaveToolbarPrefs(w, w.IniFileName);
  write("StatusBar", ProgramSettings::BoolToIniText(w.mnuViewStatusbar.Checked()));
  write("IncludeSold", ProgramSettings::BoolToIniText(w.mnuIncludeSold.Checked()));
  write("ViewProp", std::to_string(checkedItem(w.mnuViewAccounts)));
  write("ViewActive", std::to_string(checkedItem(w.mnuViewActive)));
  write("Split", std::to_string(w.SplitPercent));
  for (int c = 1; c <= ChartGridColumns::ColumnCount; ++c) {
    const double shown = w.grdAcct.ColWidth(c);
    std::int32_t& entry = w.PropColumnWidths[c];
    // A shown column stores its current width; a hidden one keeps its last width negated, so the
    // sign carries the visibility.
    if (shown > 0) entry = kv::CLng(shown);
    else entry = -std::abs(entry);
    // A zero on either path falls back to the negated default, as load does.
    if (entry == 0) entry = -std::abs(w.PropColumnDefaultWidths[c]);
    // Denied columns are not written, so a width saved under a user who could view them survives.
    if (mayView(c)) write(columnKey(w, c), std::to_string(entry));
  }
}

}  // namespace

void ChartWindowSettings(ChartWindow& w, bool loadFlag) {
  if (loadFlag) load(w);
  else save(w);
}

}  // namespace ChartSettings
