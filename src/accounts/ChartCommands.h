// The chart window's command layer: the toolbar (30 possible buttons, the user's layout kept in
// HVWIN.INI), the routing of toolbar buttons to the menu commands, the enabling of commands by
// the selected node's level and the user's rights, the pop-up menus, Refresh, the switch between
// the custom and the master chart, the account qualifier command, the Options menu's toolbar and
// status-bar commands, the one-shot grid refresh timer and the drag cursor.
//
// Command states by the selected node's level (add, change, delete: the user's rights;
// clipboard: text on the clipboard and the change right):
//   level      Add   Delete  Rename  Move    Paste      Expand to C,G,C  Collapse to C,G,C
//   root       off   off     off     off     off        on, on, on       on, on, on
//   class      off   off     change  off     clipboard  off, on, on      on, on, on
//   group      off   off     change  off     clipboard  off, off, on     on, on, on
//   category   add   off     change  off     clipboard  off, off, off    off, off, on
//   account    add   delete  change  change  clipboard  off, off, off    off, off, off
// Expand and Collapse follow the selected node's state.
#pragma once

#include <string>

class ChartWindow;

namespace ChartCommands {

// The toolbar at load: its definitions, the default list, the pictures' keys, the preferences.
void SetupToolbar(ChartWindow& w);
// Captions "&1 Price" .. "&0 Proceeds" of the items for the ten A/L fields.
void SetPropFieldCaptions(ChartWindow& w);
void LoadToolbarPrefs(ChartWindow& w, const std::string& iniFile);
void SaveToolbarPrefs(ChartWindow& w, const std::string& iniFile);
void ApplyButtonList(ChartWindow& w, const std::string& list, bool showText);
void ResetToolbar(ChartWindow& w);
// 1 small icons, 2 large (any other value large): checks and disables the size in force.
void SetIconSizeMenu(ChartWindow& w, int size);

void SetCmdEnabled(ChartWindow& w);
// Paste follows the flag while the clipboard holds text (also when it cannot be read).
void UpdatePasteCmd(ChartWindow& w, bool enabled);
void SetCustomMasterEnabled(ChartWindow& w);
void ShowChartPopupMenu(ChartWindow& w);
void ShowPropPopupMenu(ChartWindow& w);
// State 0 (a drag enters) shows "nodrag", 1 (it leaves) "drag".
void SetDragIcon(ChartWindow& w, int state);

// The commands.
void ButtonClick(ChartWindow& w, const std::string& key);
// Reads the chart again (the tree rebuilt, the last node clicked selected again) and fills the grid
// anew for it.
void Refresh(ChartWindow& w);
// 1 Custom, 2 Master.
void CustomMaster(ChartWindow& w, int item);
void QualifierCommand(ChartWindow& w);
void CloseChartWindow(ChartWindow& w);
void ShowChartHelp(ChartWindow& w);
void ShowToolbar(ChartWindow& w);
void ShowToolbarText(ChartWindow& w);
void ToolbarIcons(ChartWindow& w, int item);
void CustomizeToolbar(ChartWindow& w);
void ResetToolbarCommand(ChartWindow& w);
void ShowStatusBar(ChartWindow& w);
// The refresh timer's tick: the grid follows the selection.
void TimerTick(ChartWindow& w);

}  // namespace ChartCommands
