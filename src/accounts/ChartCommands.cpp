/*
 * Commands of the chart window's toolbar, menus and pop-up menus. SetupToolbar parses the thirty
 * button definitions, gives each empty image list one picture slot per key, and loads the user's
 * layout from the HV Win INI file; SaveToolbarPrefs writes the same four keys back. ButtonClick
 * routes a toolbar key to its action in the chart modules. SetCmdEnabled and ShowChartPopupMenu
 * tie the items' enabled and visible states to the selected node's level and the user's edit
 * rights. The view toggles flip a menu check first and then apply it, so the check holds the state
 * that is later saved.
 */
#include "accounts/ChartCommands.h"

#include <array>

#include "accounts/AccountQualifier.h"
#include "accounts/ChartAdd.h"
#include "accounts/ChartDelete.h"
#include "accounts/ChartFind.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "controls/ToolbarModel.h"
#include "desktop/EventWaits.h"
#include "desktop/HelpPages.h"
#include "desktop/IniFiles.h"
#include "desktop/ProgramSettings.h"
#include "desktop/ToolbarPreferences.h"
#include "dialogs/ToolbarCustomization.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace ChartCommands {
namespace {

// The INI section that every toolbar preference key is read from and written to.
constexpr const char* kSection = "Chart of Accounts";

// Key, "?", tooltip and ":" of each of the 30 buttons, in definition order.
constexpr const char* kButtonDefinitions =
    "Add?Add Account (Ctrl+L):Rename?Rename Account (Ctrl+R):Delete?Delete (Ctrl+D):Copy?Copy (Ctrl+C):"
    "Paste?Paste (Ctrl+V):Find?Find (Ctrl+F):Up?Move Up (Ctrl+[):Down?Move Down (Ctrl+]) :"
    "COA Custom?Custom Chart of Accounts (Ctrl+U):COA Master?Master Chart of Accounts (Ctrl+M):Expand?Expand:"
    "Collapse?Collapse:Print Screen?Print Screen:Print Properties?Print Account Properties:"
    "Refresh?Refresh Screen (F5):Qualifier?Account Qualifier (Ctrl+Q):Find Next?Find Next in Chart (F3):"
    "Go to Chart?Go to Chart (Ctrl+G):Go to Prop?Go to Properties (Ctrl+A):COA Asset?Go to Assets (Ctrl+1):"
    "COA Liab?Go to Liabilities (Ctrl+2):COA Equity?Go to Equity (Ctrl+3):COA Inc?Go to Income (Ctrl+4):"
    "COA Exp?Go to Expenses (Ctrl+5):Find in Prop?Find in Properties:Find Next in Prop?Find Next in Properties:"
    "Sort A-Z?Sort ascending:Sort Z-A?Sort descending:Help?Help (F1):Close?Close (Ctrl+W):";
// The layout used when the INI file holds no TBPreference, and by ResetToolbar: fourteen of the
// definition keys, each ended by a colon like the definitions.
constexpr const char* kDefaultButtons =
    "Add:Rename:Delete:Copy:Paste:Find:Expand:Collapse:Up:Down:COA Custom:COA Master:Help:Close:";

// Labels of the ten property fields, in the order SetPropFieldCaptions numbers them 1 to 9 and
// then 0.
constexpr const char* kPropFieldLabels[] = {"Price", "Entry Date", "Check No", "Payment", "Start Date",
                                            "Cost",  "Tax",        "Qty",      "End Date", "Proceeds"};

constexpr const char* CrLf = "\r\n";

// Reads a value of up to 1024 characters of the INI file ("" when absent).
std::string readIni(const std::string& file, const std::string& key) {
  std::string buffer;
  const std::int32_t n = IniFiles::GetPrivateIniString(kSection, key, buffer, 1024, file);
  // A negative count is clamped to 0, so a failed read gives "" rather than the whole buffer.
  return buffer.substr(0, static_cast<std::size_t>(std::max<std::int32_t>(n, 0)));
}

void focusTree(ChartWindow& w) {
  // Focus moves only when the window is visible and the tree is shown and enabled along its whole
  // chain of containers.
  if (w.Visible() && w.tvwCOA.isShown() && w.tvwCOA.isEnabledInChain()) w.tvwCOA.SetFocus();
}

// Sets a command's menu items and its toolbar button to the same state, so the two stay in step.
void enable(ChartWindow& w, const char* key, std::initializer_list<kv::Menu*> items, bool on) {
  for (kv::Menu* item : items) item->Enabled = on;
  ToolbarModel::EnableToolbarButton(w.tbrToolbar, key, on);
}

void setCurrentButtonList(ChartWindow& w, const std::string& list) {
  w.CurrentButtonList = ToolbarModel::SplitButtonList(list);
}

void pauseThenRefresh(ChartWindow& w) {
  EventWaits::Pause(0.01F);
  Refresh(w);
}

}  // namespace

void SetupToolbar(ChartWindow& w) {
  w.tbrToolbar.Wrappable = false;
  w.tbrToolbar.Style = 1;
  ToolbarModel::ParseButtonDefinitions(kButtonDefinitions, w.AllButtonKeys, w.ButtonTooltips);
  // One picture per definition in each list, in definition order.
  for (kv::ImageList* list : {&w.imlToolbarSmall, &w.imlToolbarLarge})
    if (list->ListImages.Count() == 0)
      for (const std::string& key : w.AllButtonKeys) list->ListImages.Add(0, {}, key);
  // The default list must exist before LoadToolbarPrefs, which falls back on it through
  // ResetToolbar when the INI has no saved layout.
  w.DefaultButtonList = ToolbarModel::SplitButtonList(kDefaultButtons);
  ToolbarModel::LoadToolbarImageKeys(w.tbrToolbar, w.imlToolbarSmall, w.imlToolbarLarge, w.AllButtonKeys,
                                     w.ButtonTooltips);
  w.IniFileName = ProgramSettings::GetHVWinIniName();
  LoadToolbarPrefs(w, w.IniFileName);
}

void SetPropFieldCaptions(ChartWindow& w) {
  // For n = 1 to 10 the caption is "&n label", with 10 shown as &0; e.g. n = 10 gives "&0
  // Proceeds". The same caption goes to three menu arrays, at offsets 14, 14 and 15.
  for (int n = 1; n <= 10; ++n) {
    std::string caption = "&";
    caption += std::to_string(n % 10);
    caption += ' ';
    caption += kPropFieldLabels[n - 1];
    w.mnuProp(n + 14).Caption = caption;
    w.mnuViewDetailItems(n + 14).Caption = caption;
    w.mnuViewAcctsSortByItems(n + 15).Caption = caption;
  }
}

void LoadToolbarPrefs(ChartWindow& w, const std::string& iniFile) {
  const std::string preference = readIni(iniFile, "TBPreference");
  // An absent or empty TBPreference means no saved layout: the default buttons, a visible toolbar,
  // large icons (menu item 2) and captions shown.
  if (preference.empty()) {
    ResetToolbar(w);
    w.tbrToolbar.Visible = true;
    w.mnuShowToolBar.Checked = true;
    ToolbarModel::SetToolbarImageList(w.tbrToolbar, w.imlToolbarSmall, w.imlToolbarLarge, false);
    SetIconSizeMenu(w, 2);
    ToolbarModel::ShowToolbarCaptions(w.tbrToolbar, true);
    w.mnuShowToolBarText.Checked = true;
    return;
  }
  // A saved layout is first built with captions on; the ToolBarText key then decides whether they
  // stay.
  ApplyButtonList(w, preference, true);
  const bool visible = ProgramSettings::IniTextToBool(readIni(iniFile, "ToolBar"));
  w.tbrToolbar.Visible = visible;
  w.mnuShowToolBar.Checked = visible;
  // ToolBarIcons true means small icons, which is item 1 of mnuToolBarIcons; false means large,
  // item 2.
  const bool small = ProgramSettings::IniTextToBool(readIni(iniFile, "ToolBarIcons"));
  ToolbarModel::SetToolbarImageList(w.tbrToolbar, w.imlToolbarSmall, w.imlToolbarLarge, small);
  SetIconSizeMenu(w, small ? 1 : 2);
  const bool text = ProgramSettings::IniTextToBool(readIni(iniFile, "ToolBarText"));
  ToolbarModel::ShowToolbarCaptions(w.tbrToolbar, text);
  w.mnuShowToolBarText.Checked = text;
}

void SaveToolbarPrefs(ChartWindow& w, const std::string& iniFile) {
  // Writes the four keys LoadToolbarPrefs reads. ToolBarIcons comes from the check on the
  // small-icon item.
  ToolbarPreferences::WriteIniKeys(iniFile, kSection,
                                   {{"TBPreference", ToolbarModel::JoinButtonList(w.CurrentButtonList)},
                                    {"ToolBar", ProgramSettings::BoolToIniText(w.tbrToolbar.Visible())},
                                    {"ToolBarText", ProgramSettings::BoolToIniText(w.mnuShowToolBarText.Checked())},
                                    {"ToolBarIcons", ProgramSettings::BoolToIniText(w.mnuToolBarIcons(1).Checked())}});
}

void ApplyButtonList(ChartWindow& w, const std::string& list, bool showText) {
  // The list is recorded before the toolbar is built, so SaveToolbarPrefs saves the list applied
  // here.
  setCurrentButtonList(w, list);
  ToolbarModel::BuildToolbar(w.tbrToolbar, w.imlToolbarLarge, list, showText);
}

void ResetToolbar(ChartWindow& w) { ApplyButtonList(w, ToolbarModel::JoinButtonList(w.DefaultButtonList), true); }

// Size 1 means small and any other value large. The checked item is disabled and the other
// enabled, so only the switch to the other size can be chosen.
void SetIconSizeMenu(ChartWindow& w, int size) {
  const bool small = size == 1;
  w.mnuToolBarIcons(1).Checked = small;
  w.mnuToolBarIcons(1).Enabled = !small;
  w.mnuToolBarIcons(2).Checked = !small;
  w.mnuToolBarIcons(2).Enabled = small;
}

void SetCmdEnabled(ChartWindow& w) {
  // The selected node's level, 0 (root) to 4 (account), gates each command. E.g. a category (3)
  // enables Add when the user may add, but not Delete, Up or Down, which need an account (4).
  const std::int16_t level = ChartNavigation::SelectedNodeLevel(w);
  const ChartEditRights& r = w.Rights;
  const bool account = level == ChartCaches::AccountLevel;
  enable(w, "Add", {&w.mnuAdd}, level >= ChartCaches::CategoryLevel && r.add);
  enable(w, "Delete", {&w.mnuDelete}, account && r.del);
  enable(w, "Rename", {&w.mnuRename}, level >= ChartCaches::ClassLevel && r.name);
  enable(w, "Up", {&w.mnuUp}, account && r.name);
  enable(w, "Down", {&w.mnuDown}, account && r.name);
  // At the root Paste is off whatever the clipboard holds. Elsewhere it needs both clipboard text
  // and the rename right.
  if (level == ChartCaches::RootLevel) enable(w, "Paste", {&w.mnuEditPaste}, false);
  else UpdatePasteCmd(w, r.name);
  // Expand to level n is offered only above level n. Collapse is offered to any level from the
  // root, a class or a group, and from a category only to level 3.
  for (int item = 1; item <= 3; ++item) {
    w.mnuExpandtoLevel(item).Enabled = level < item;
    w.mnuCollapsetoLevel(item).Enabled = level <= ChartCaches::GroupLevel || (level == ChartCaches::CategoryLevel && item == 3);
  }
  const kv::Node* node = w.tvwCOA.SelectedItem();
  const bool expanded = node && node->Expanded();
  // Expand and Collapse are never offered for an account. Otherwise exactly one of the two is on,
  // chosen by whether the selected node is expanded; with no selection, Expand is on.
  enable(w, "Collapse", {&w.mnuCollapse, &w.mnuPUCOACollapse}, expanded && !account);
  enable(w, "Expand", {&w.mnuExpand, &w.mnuPUCOAExpand}, !expanded && !account);
}

void UpdatePasteCmd(ChartWindow& w, bool enabled) {
  bool hasText = true;
  try {
    hasText = !kv::backend().ClipboardGetText().empty();
  } catch (const std::exception&) {
    // A clipboard that cannot be read counts as holding text.
  }
  enable(w, "Paste", {&w.mnuEditPaste}, hasText && enabled);
}

void SetCustomMasterEnabled(ChartWindow& w) {
  // The checked view's item is disabled and the other enabled, so the user can only switch to the
  // other view.
  const bool custom = w.mnuCustomMaster(1).Checked();
  w.mnuCustomMaster(1).Enabled = !custom;
  w.mnuCustomMaster(2).Enabled = custom;
}

void ShowChartPopupMenu(ChartWindow& w) {
  const std::int16_t level = ChartNavigation::SelectedNodeLevel(w);
  const bool folder = level == ChartCaches::ClassLevel || level == ChartCaches::GroupLevel;
  const bool account = level == ChartCaches::AccountLevel;
  const ChartEditRights& r = w.Rights;
  // The editing items show for the levels they work on and are enabled by the user's rights.
  w.mnuPUCOAAdd.Enabled = r.add;
  w.mnuPUCOADelete.Enabled = r.del;
  w.mnuPUCOARename.Enabled = r.name;
  w.mnuPUCOAUp.Enabled = w.mnuPUCOADown.Enabled = r.name;
  // Visibility follows the level: Add at a category or account, Rename from class down, and
  // Delete, Up, Down and Go to Properties for accounts only.
  w.mnuPUCOAAdd.Visible = level >= ChartCaches::CategoryLevel;
  w.mnuPUCOADelete.Visible = w.mnuPUCOASep1.Visible = w.mnuPUCOAUp.Visible = w.mnuPUCOADown.Visible = account;
  w.mnuPUCOARename.Visible = level >= ChartCaches::ClassLevel;
  w.mnuPUCOASep2.Visible = folder || level >= ChartCaches::CategoryLevel;
  w.mnuPUCOAGotoProp.Visible = account;
  w.PopupMenu(w.mnuPUCOA);
}

void ShowPropPopupMenu(ChartWindow& w) { w.PopupMenu(w.mnuPUProp); }

void SetDragIcon(ChartWindow& w, int state) {
  // State 0 shows the "nodrag" picture and state 1 the "drag" picture. Any other state, or a
  // picture not in the list, leaves the drag icon as it is.
  const char* key = state == 0 ? "nodrag" : state == 1 ? "drag" : nullptr;
  if (!key) return;
  if (const kv::ListImage* image = w.imlDragdrop.ListImages.find(key)) w.tvwCOA.DragIcon = image->Picture();
}

void ButtonClick(ChartWindow& w, const std::string& key) {
  // The five class keys map in order to classes 0 to 4; e.g. "COA Inc" gives GotoClass(w, 3).
  // Every other key is matched by name, and a key with no match is reported in a message box.
  static const char* const kClasses[] = {"COA Asset", "COA Liab", "COA Equity", "COA Inc", "COA Exp"};
  for (std::int16_t c = 0; c < 5; ++c)
    if (key == kClasses[c]) return ChartNavigation::GotoClass(w, c);
  if (key == "Rename") return ChartRename::StartRenameSelected(w);
  if (key == "Add") return ChartAdd::AddAccountAtSelection(w);
  if (key == "Delete") return static_cast<void>(ChartDelete::DeleteSelectedAccount(w));
  if (key == "Up") return ChartMoves::MoveAccountUp(w);
  if (key == "Down") return ChartMoves::MoveAccountDown(w);
  if (key == "Copy") return ChartFind::CopyCommand(w);
  if (key == "Paste") return ChartFind::PasteCommand(w);
  if (key == "Find") return ChartFind::FindInChart(w, false);
  if (key == "COA Custom") return CustomMaster(w, 1);
  if (key == "COA Master") return CustomMaster(w, 2);
  if (key == "Expand") return ChartNavigation::ExpandSelected(w);
  if (key == "Collapse") return ChartNavigation::CollapseSelected(w);
  if (key == "Print Screen") return ChartFind::PrintScreen(w);
  if (key == "Print Properties") return ChartFind::PrintProperties(w);
  if (key == "Refresh") return Refresh(w);
  if (key == "Qualifier") return QualifierCommand(w);
  if (key == "Find Next") return ChartFind::FindInChart(w, true);
  if (key == "Go to Chart") return ChartFind::GotoChart(w);
  if (key == "Go to Prop") return ChartFind::PropertiesItem(w, 1);
  if (key == "Find in Prop") return ChartFind::FindInProperties(w, false);
  if (key == "Find Next in Prop") return ChartFind::FindInProperties(w, true);
  // Sorting uses the grid's active column, with 1 for ascending and 2 for descending.
  if (key == "Sort A-Z") return ChartPropertyGrid::SortPropertyGrid(w, w.grdAcct.ActiveCol(), 1);
  if (key == "Sort Z-A") return ChartPropertyGrid::SortPropertyGrid(w, w.grdAcct.ActiveCol(), 2);
  if (key == "Help") return ShowChartHelp(w);
  if (key == "Close") return CloseChartWindow(w);
  kv::MsgBox(std::string("No Tool bar click for button:") + CrLf + key);
}

void Refresh(ChartWindow& w) {
  // The status bar switches to simple style to show the progress text while the chart is read
  // again.
  w.sbrCOA.Style = kv::sbrstyle::Simple;
  w.sbrCOA.SimpleText = "Refreshing Chart of Accounts...";
  ChartTree::ReloadChart(w);
  ChartNavigation::ExpandAllBelow(w);
  w.ReselectLastNode();
  // The grid's rows carry chart positions, which the chart read again may give to other entries:
  // it lists the entries as they stand now, or its next edit would reach another entry.
  ChartPropertyGrid::ShowDataAgain(w);
  // Each part is redrawn before the window is laid out again.
  w.fraCOA.Refresh();
  w.tvwCOA.Refresh();
  w.grdAcct.Refresh();
  w.tbrToolbar.Refresh();
  w.LayoutChartWindow();
}

void CustomMaster(ChartWindow& w, int item) {
  // Choosing the view already checked does nothing. Otherwise this item is checked, the other
  // toggled, the tree rebuilt, and the node selected before is found again by its key.
  if (w.mnuCustomMaster(item).Checked()) return;
  w.mnuCustomMaster(item).Checked = true;
  kv::Menu& other = w.mnuCustomMaster(item == 1 ? 2 : 1);
  other.Checked = !other.Checked();
  SetCustomMasterEnabled(w);
  const kv::Node* selected = w.tvwCOA.SelectedItem();
  const std::string key = selected ? selected->Key() : std::string();
  ChartTree::BuildChartTree(w);
  ChartSelection::SelectNodeByKey(w, key);
  focusTree(w);
  ChartNavigation::ShowSelectedPath(w);
}

void QualifierCommand(ChartWindow& w) {
  // The tree and grid are rebuilt only when the dialog changed the current qualifier text. Cancel,
  // or an unchanged text, leaves them as they are.
  const std::string before = AccountQualifier::CurrentQualifierText();
  AccountQualifier::ShowAccountQualifierDialog();
  if (AccountQualifier::CurrentQualifierText() == before) return;
  ChartTree::BuildChartTree(w);
  ChartPropertyGrid::grdShowData(w);
  focusTree(w);
}

void CloseChartWindow(ChartWindow& w) { w.Unload(); }

void ShowChartHelp(ChartWindow& w) {
  (void)w;
  HelpPages::ShowHelp("Chart of Accounts");
}

void ShowToolbar(ChartWindow& w) {
  // The menu check is flipped first and the toolbar follows it, so the check holds the state
  // SaveToolbarPrefs writes.
  w.mnuShowToolBar.Checked = !w.mnuShowToolBar.Checked();
  w.tbrToolbar.Visible = w.mnuShowToolBar.Checked();
  w.LayoutChartWindow();
}

void ShowToolbarText(ChartWindow& w) {
  w.mnuShowToolBarText.Checked = !w.mnuShowToolBarText.Checked();
  ToolbarModel::ShowToolbarCaptions(w.tbrToolbar, w.mnuShowToolBarText.Checked());
  pauseThenRefresh(w);
  w.ReselectLastNode();
}

void ToolbarIcons(ChartWindow& w, int item) {
  if (w.mnuToolBarIcons(item).Checked()) return;
  // Picking the unchecked size flips both items' checks, so exactly one stays checked. The small
  // item's check then picks the image list.
  for (int i = 1; i <= 2; ++i) w.mnuToolBarIcons(i).Checked = !w.mnuToolBarIcons(i).Checked();
  const bool small = w.mnuToolBarIcons(1).Checked();
  ToolbarModel::SetToolbarImageList(w.tbrToolbar, w.imlToolbarSmall, w.imlToolbarLarge, small);
  SetIconSizeMenu(w, small ? 1 : 2);
  pauseThenRefresh(w);
}

void CustomizeToolbar(ChartWindow& w) {
  // Runs only while the Customize menu item is enabled.
  if (!w.mnuToolBarCustomize.Enabled()) return;
  bool small = w.mnuToolBarIcons(1).Checked();
  bool text = w.mnuShowToolBarText.Checked();
  std::string current;
  // The dialog receives the full, current and default layouts as joined lists. It hands back the
  // new layout in current, and the new icon size and caption choice in small and text.
  ToolbarCustomization::CustomizeToolbar(w.tbrToolbar, ToolbarModel::JoinButtonList(w.AllButtonKeys),
                                         ToolbarModel::JoinButtonList(w.CurrentButtonList),
                                         ToolbarModel::JoinButtonList(w.DefaultButtonList), w.imlToolbarLarge,
                                         w.imlToolbarSmall, small, text, current);
  setCurrentButtonList(w, current);
  w.mnuShowToolBarText.Checked = text;
  SetIconSizeMenu(w, small ? 1 : 2);
  w.LayoutChartWindow();
  w.LayoutChartWindow();
}

void ResetToolbarCommand(ChartWindow& w) {
  ResetToolbar(w);
  pauseThenRefresh(w);
}

void ShowStatusBar(ChartWindow& w) {
  w.mnuViewStatusbar.Checked = !w.mnuViewStatusbar.Checked();
  w.sbrCOA.Visible = w.mnuViewStatusbar.Checked();
  w.LayoutChartWindow();
}

void TimerTick(ChartWindow& w) {
  // The timer disables itself before refilling the grid, so each enabling gives one refill.
  w.Timer1.Enabled = false;
  ChartPropertyGrid::grdShowData(w);
}

}  // namespace ChartCommands
