/*
 * Keeps one Chart of Accounts window, reached through a single static pointer, and shows it
 * modally. The constructor places the controls, fills the image lists, builds the menus, then
 * hands every menu, toolbar, tree, grid and drag event to free functions in the Chart* namespaces,
 * passing the window itself. Form_Load runs numbered phases that read rights, drop lists, settings
 * and the chart, and stops at the first phase that fails. LayoutChartWindow splits the width
 * between tree and grid by SplitPercent, and MoveSplitter sets that percentage again when the
 * splitter is dropped.
 */
#include "accounts/ChartWindow.h"

#include <cmath>

#include "accounts/CashFlowSections.h"
#include "accounts/ChartAdd.h"
#include "accounts/ChartCommands.h"
#include "accounts/ChartDelete.h"
#include "accounts/ChartFind.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartGridEditing.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartSettings.h"
#include "accounts/ChartTree.h"
#include "controls/SpreadGridOps.h"
#include "base/TextEdits.h"
#include "controls/ToolbarModel.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/EntityTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace {

constexpr const char* CrLf = "\r\n";
// Separates a menu caption from the key hint shown on its right, and the entries of the grid's
// drop lists.
constexpr const char* TAB = "\t";

// The one pointer that instance, exists and release share: it starts null, and release sets it
// back so the next instance() builds a fresh window.
ChartWindow*& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static ChartWindow* window = nullptr;
  return window;
}

// Steps of the layout go on past a failing one: a window too small for a control leaves it as
// it was.
template <typename F>
void ignoring(F&& step) {
  // Only kv::RuntimeError is swallowed; any other exception still leaves the layout.
  try {
    step();
  } catch (const kv::RuntimeError&) {
  }
}

// A size no control can take: the step fails, as the runtime refuses it.
int size(double twips) {
  // A negative size comes from a window shrunk below the tree's top or the status bar, as in H - T
  // - pixel; throwing makes ignoring skip that one step.
  if (twips < 0) throw kv::RuntimeError(380, "Invalid property value");
  return kv::CLng(twips);
}

// Added to imlCOA in this order, each under a key equal to its image name; the tree's folder and
// account pictures are looked up by these keys.
constexpr const char* kTreeImages[] = {"coaopen",     "coa",        "acct",       "assetopen",  "assetclsd",
                                       "liabclsd",    "liabopen",   "equityclsd", "equityopen", "incomeclsd",
                                       "incomeopen",  "expenseclsd", "expenseopen", "line",      "lt"};

// Captions of grid columns 1 to 14, used by the Properties, Show Columns and Sort By menus; index
// n - 1 gives column n.
constexpr const char* kColumnItems[] = {"N&ame",       "Account &Number", "Starting &Balance", "Cu&rrent Balance",
                                        "&Format Type", "&Tax Code",      "&Schedule",         "S&ection",
                                        "C&lass",      "&Group",          "&Category",         "&Qualifier",
                                        "Active From", "Active To"};

}  // namespace

// ---- construction ----

ChartWindow& ChartWindow::instance() {
  // Built on first use and kept until release(), so every caller gets the same window and its
  // caches.
  if (!held()) held() = new ChartWindow;
  return *held();
}

bool ChartWindow::exists() { return held() != nullptr; }

// Deleting through the shared pointer and then clearing it lets exists() report false afterwards.
void ChartWindow::release() {
  delete held();
  held() = nullptr;
}

// Creates the window when needed, then shows it modally.
void ChartWindow::ShowChartOfAccounts() { instance().Show(kv::vbModal); }

// Design sizes and positions are in twips, like every size the layout code computes.
ChartWindow::ChartWindow() : Form("frmCOA") {
  Caption = "Chart of Accounts";
  MinButton = false;
  Left = 60;
  Top = 840;
  Width = 15180;
  Height = 10065;
  FontName = "MS Sans Serif";
  FontSize = 8.25;

  tbrToolbar.Move(0, 0, 11130, 630);
  // View > Large Icons shows the large pictures, Small Icons the small ones.
  imlToolbarLarge.ImageWidth = 24;
  imlToolbarLarge.ImageHeight = 24;
  fraCOA.Caption = "Chart of &Accounts";
  fraCOA.BorderStyle = 0;
  fraCOA.Move(50, 540, 10335, 6855);
  // Inside the frame these controls move with it, and hiding the frame during layout hides them as
  // well.
  for (kv::Control* c : std::initializer_list<kv::Control*>{&picSplit, &tvwCOA, &grdAcct, &linToolbar})
    c->Container = &fraCOA;
  picSplit.Move(2280, 0, 135, 6315);
  picSplit.BorderStyle = 0;
  picSplit.MousePointer = 9;  // west-east size
  // Automatic drag: pressing on the splitter starts a drag, and the drop handlers made in
  // wireEvents by splitterDrop finish it.
  picSplit.DragMode = 1;
  picSplit.ToolTipText = "move to change size of viewing area";
  tvwCOA.Move(0, 615, 2220, 5715);
  tvwCOA.ImageList = &imlCOA;
  // A second click on the selected label edits it, as F2 and Rename do; Copy and Paste in the tree
  // then take and give names too.
  tvwCOA.LabelEdit = kv::tvw::Automatic;
  tvwCOA.HideSelection = false;
  grdAcct.Move(2400, 600, 7935, 6255);
  grdAcct.FontName = "MS Sans Serif";
  linToolbar.X1 = 0;
  linToolbar.Y1 = 0;
  linToolbar.X2 = 10200;
  linToolbar.Y2 = 0;
  struct LabelDesign {
    int index;
    const char* caption;
    int left, top, width;
  };
  // Labels 3 and 4 head the grid side; LayoutChartWindow moves them to follow the grid's left
  // edge.
  constexpr LabelDesign labels[] = {{1, "Chart of &Accounts", 120, 120, 2000},
                                    {2, "        Class/Group/Category/Account", 480, 360, 2700},
                                    {3, "Account P&roperties", 3240, 120, 2000},
                                    {4, "        Contents of:", 3240, 360, 6735}};
  for (const LabelDesign& l : labels) {
    kv::Label& label = lblCOA.add(l.index);
    label.Container = &fraCOA;
    label.Caption = l.caption;
    label.Move(l.left, l.top, l.width, 255);
  }
  // Stays off here; only code that sets Enabled starts TimerTick.
  Timer1.Enabled = false;
  Timer1.Interval = 100;
  sbrCOA.Height = 285;
  sbrCOA.Panels(1).AutoSize = 1;
  for (const char* key : kTreeImages) imlCOA.ListImages.Add(0, key, key);
  for (const char* key : {"drag", "nodrag"}) imlDragdrop.ListImages.Add(0, key, key);
  // Menus come first because wireEvents gives Click handlers to these items, and its wire calls on
  // the menu arrays reach the items that add() made here.
  buildMenus();
  wireEvents();
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::buildMenus() {
  // Sets an item's place, caption and (optionally) shortcut; items keep the order of the calls.
  const auto item = [](kv::Menu& m, kv::Menu* parent, const std::string& caption, kv::KeyChord shortcut = {}) {
    m.setParent(parent);
    m.Caption = caption;
    // An empty chord converts to false, so items without a shortcut keep none.
    if (shortcut) m.Shortcut = shortcut;
  };
  constexpr int Ctrl = kv::shiftmask::Ctrl;
  item(mnuFile, nullptr, "&File");
  item(mnuPrintScreen, &mnuFile, "Print &Screen");
  item(mnuPrintProp, &mnuFile, "Print &Properties");
  item(mnuFileSep, &mnuFile, "-");
  item(mnuClose, &mnuFile, "&Close", {'W', Ctrl});

  item(mnuEdit, nullptr, "&Edit");
  item(mnuEditCopy, &mnuEdit, "&Copy", {'C', Ctrl});
  item(mnuEditPaste, &mnuEdit, "&Paste", {'V', Ctrl});
  item(mnuEditSep, &mnuEdit, "-");
  item(mnuRefresh, &mnuEdit, "&Refresh", {kv::key::F5, 0});

  item(mnuChart, nullptr, "&Chart");
  item(mnuAdd, &mnuChart, "&Add Account...", {'I', Ctrl});
  item(mnuRename, &mnuChart, "&Rename", {'R', Ctrl});
  item(mnuDelete, &mnuChart, "&Delete", {'D', Ctrl});
  item(mnuChartSep1, &mnuChart, "-");
  item(mnuUp, &mnuChart, "Move &Up");
  item(mnuDown, &mnuChart, "Move Do&wn");
  item(mnuChartSep2, &mnuChart, "-");
  item(mnuFindinChart, &mnuChart, "&Find in Chart...", {'F', Ctrl});
  item(mnuFindNextinChart, &mnuChart, "Find Ne&xt in Chart", {kv::key::F3, 0});
  item(mnuGotoChart, &mnuChart, "&Go to Chart", {'G', Ctrl});
  item(mnuGoto, &mnuChart, "Go &To");
  const char* const classes[] = {"&Assets", "&Liabilities", "E&quity", "&Income", "&Expenses"};
  // Indices 0 to 4 go straight to GotoClass; Form_KeyDown sends Ctrl+1 to Ctrl+5 to the same
  // indices.
  for (int i = 0; i <= 4; ++i) item(mnugotoClass.add(i), &mnuGoto, classes[i]);
  item(mnuChartSep3, &mnuChart, "-");
  item(mnuExpand, &mnuChart, "Expand(&+)");
  item(mnuCollapse, &mnuChart, "Collapse(&-)");
  item(mnuExpandto, &mnuChart, "Expand &to");
  const char* const levels[] = {"C&lass", "&Group", "&Category", "&Account"};
  for (int i = 1; i <= 4; ++i) item(mnuExpandtoLevel.add(i), &mnuExpandto, levels[i - 1]);
  item(mnuCollapseto, &mnuChart, "C&ollapse to");
  // Collapse to offers only Class, Group and Category, so levels 1 to 3; Expand to also has
  // Account.
  for (int i = 1; i <= 3; ++i) item(mnuCollapsetoLevel.add(i), &mnuCollapseto, levels[i - 1]);
  item(mnuChartSep4, &mnuChart, "-");
  item(mnuView, &mnuChart, "&View");
  const char* const active[] = {"Active Accounts Only For &Current Year", "&Inactive Accounts Only For Current Year",
                                "&All Accounts For All Years"};
  for (int i = 1; i <= 3; ++i) item(mnuViewActive.add(i), &mnuView, active[i - 1]);
  // Active accounts of the current year are the default view; the item is checked and disabled.
  mnuViewActive(1).Checked = true;
  mnuViewActive(1).Enabled = false;
  item(mnuIncludeSold, &mnuChart, "Include &Sold");
  mnuIncludeSold.Checked = true;
  item(mnuChartSep5, &mnuChart, "-");
  item(mnuCustomMaster.add(1), &mnuChart, "&Custom", {'U', Ctrl});
  item(mnuCustomMaster.add(2), &mnuChart, "&Master", {'M', Ctrl});
  // Custom is the default; Form_Load phase 9 can switch to Master, then calls
  // SetCustomMasterEnabled.
  mnuCustomMaster(1).Checked = true;
  mnuCustomMaster(2).Enabled = false;
  item(mnuChartSep6, &mnuChart, "-");
  item(mnuQualifier, &mnuChart, "Account &Qualifier...", {'Q', Ctrl});

  item(mnuProperties, nullptr, "&Properties");
  item(mnuOptions, nullptr, "&Options");
  item(mnuViewAccountsBy, &mnuOptions, "&View Properties By");
  const char* const views[] = {"&Accounts", "Al&l Accounts", "&Folders"};
  for (int i = 1; i <= 3; ++i) item(mnuViewAccounts.add(i), &mnuViewAccountsBy, views[i - 1]);
  mnuViewAccounts(1).Checked = true;
  item(mnuShowColumns, &mnuOptions, "Show &Columns");
  item(mnuViewAcctsSortBy, nullptr, "S&ort By");
  item(mnuViewAcctsSortByItems.add(1), &mnuViewAcctsSortBy, "&Chart of Accounts");
  mnuViewAcctsSortByItems(1).Checked = true;
  // Each column gets three items with one caption: mnuProp(n), mnuViewDetailItems(n) and
  // mnuViewAcctsSortByItems(n + 1), shifted by one because Sort By item 1 is Chart of Accounts.
  // Column 3 gives "Starting &Balance" with Ctrl+B on the Properties item only. Columns 15 to 24
  // get an empty caption, and column 25, when ColumnCount reaches it, gets "Desc".
  for (int n = 1; n <= ChartGridColumns::ColumnCount; ++n) {
    const std::string caption = n <= 14 ? kColumnItems[n - 1] : n == 25 ? "Desc" : "";
    kv::KeyChord shortcut;
    if (n == 1) shortcut = {'A', Ctrl};
    if (n == 3) shortcut = {'B', Ctrl};
    if (n == 6) shortcut = {'T', Ctrl};
    if (n == 8) shortcut = {'E', Ctrl};
    item(mnuProp.add(n), &mnuProperties, caption, shortcut);
    item(mnuViewDetailItems.add(n), &mnuShowColumns, caption);
    item(mnuViewAcctsSortByItems.add(n + 1), &mnuViewAcctsSortBy, caption);
  }
  item(mnuPropSep1, &mnuProperties, "-");
  item(mnuFindinProp, &mnuProperties, "&Find in Properties...");
  item(mnuFindNextinProp, &mnuProperties, "Find Ne&xt in Properties");
  item(mnuPropSep2, &mnuProperties, "-");
  // Sort By was built at the top level with its items; here it moves under Properties, after the
  // Find items and their separator.
  mnuViewAcctsSortBy.setParent(&mnuProperties);
  item(mnuColSep, &mnuShowColumns, "-");
  item(mnuColShowALInfo, &mnuShowColumns, "Show A/L &Info");
  item(mnuColDefault, &mnuShowColumns, "Reset to &Default");
  item(mnuColShowAll, &mnuShowColumns, "Sho&w All");
  item(mnuOptionsSep1, &mnuOptions, "-");
  item(mnuShowToolBar, &mnuOptions, "Show Tool&bar");
  item(mnuShowToolBarText, &mnuOptions, "Show Toolbar Te&xt");
  item(mnuToolBarIcons.add(1), &mnuOptions, "&Small Icons");
  item(mnuToolBarIcons.add(2), &mnuOptions, "&Large Icons");
  item(mnuToolBarCustomize, &mnuOptions, "C&ustomize Toolbar...");
  item(mnuToolBarReset, &mnuOptions, "&Reset Toolbar");
  item(mnuOptionsSep2, &mnuOptions, "-");
  item(mnuViewStatusbar, &mnuOptions, "Show Status B&ar");
  mnuViewStatusbar.Checked = true;

  item(mnuHelpMenu, nullptr, "&Help");
  item(mnuHelp, &mnuHelpMenu, "&Help", {kv::key::F1, 0});

  // A popup for the tree, hidden from the menu bar; wireEvents gives its items the same handlers
  // as the matching Chart items.
  item(mnuPUCOA, nullptr, "PUCOA");
  item(mnuPUCOAAdd, &mnuPUCOA, "&Add");
  item(mnuPUCOADelete, &mnuPUCOA, "&Delete");
  item(mnuPUCOARename, &mnuPUCOA, "Rena&me");
  item(mnuPUCOASep1, &mnuPUCOA, "-");
  item(mnuPUCOAUp, &mnuPUCOA, "Move &Up");
  item(mnuPUCOADown, &mnuPUCOA, "Move Do&wn");
  item(mnuPUCOASep2, &mnuPUCOA, "-");
  item(mnuPUCOAGotoProp, &mnuPUCOA, "&Go to Properties");
  item(mnuPUCOAExpand, &mnuPUCOA, "Expand(&+)");
  item(mnuPUCOACollapse, &mnuPUCOA, "Collapse(&-)");
  item(mnuPUCOASep3, &mnuPUCOA, "-");
  item(mnuPUCOAFindinChart, &mnuPUCOA, "&Find in Chart...");
  item(mnuPUCOAFindNextinChart, &mnuPUCOA, "Find Ne&xt in Chart...");
  item(mnuPUCOASep4, &mnuPUCOA, "-");
  item(mnuPUCOAQualifier, &mnuPUCOA, "Account &Qualifier...");
  mnuPUCOA.Visible = false;

  // The grid's popup, likewise hidden, sharing handlers with the Properties and Chart items.
  item(mnuPUProp, nullptr, "PUProp");
  item(mnuPUPropFind, &mnuPUProp, "&Find in Properties...");
  item(mnuPUPropFindNext, &mnuPUProp, "Find Ne&xt in Properties");
  item(mnuPUPropGotoChart, &mnuPUProp, "&Go to Chart");
  item(mnuPUPropSep, &mnuPUProp, "-");
  item(mnuPUPropQualifier, &mnuPUProp, "Account &Qualifier...");
  mnuPUProp.Visible = false;
}

void ChartWindow::wireEvents() {
  // The handlers capture the window by reference; they live in the window's own members, so they
  // go away with it in release().
  ChartWindow& w = *this;
  using namespace ChartCommands;
  namespace nav = ChartNavigation;
  namespace cols = ChartGridColumns;
  namespace grid = ChartPropertyGrid;
  namespace find = ChartFind;

  mnuPrintScreen.Click = [&w] { find::PrintScreen(w); };
  mnuPrintProp.Click = [&w] { find::PrintProperties(w); };
  mnuClose.Click = [&w] { CloseChartWindow(w); };
  mnuEditCopy.Click = [&w] { find::CopyCommand(w); };
  mnuEditPaste.Click = [&w] { find::PasteCommand(w); };
  mnuRefresh.Click = [&w] { ChartCommands::Refresh(w); };
  // A chained assignment gives both menu items one handler.
  mnuFindinChart.Click = mnuPUCOAFindinChart.Click = [&w] { find::FindInChart(w, false); };
  mnuFindNextinChart.Click = mnuPUCOAFindNextinChart.Click = [&w] { find::FindInChart(w, true); };
  mnuGotoChart.Click = mnuPUPropGotoChart.Click = [&w] { find::GotoChart(w); };
  // Each item's index is captured by value, so every item keeps its own class number.
  mnugotoClass.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { nav::GotoClass(w, static_cast<std::int16_t>(i)); }; });
  mnuExpand.Click = mnuPUCOAExpand.Click = [&w] { nav::ExpandSelected(w); };
  mnuCollapse.Click = mnuPUCOACollapse.Click = [&w] { nav::CollapseSelected(w); };
  mnuExpandtoLevel.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { nav::ExpandToLevel(w, i); }; });
  mnuCollapsetoLevel.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { nav::CollapseToLevel(w, i); }; });
  mnuViewActive.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { cols::ViewActive(w, i); }; });
  mnuIncludeSold.Click = [&w] { cols::IncludeSold(w); };
  mnuCustomMaster.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { CustomMaster(w, i); }; });
  mnuQualifier.Click = mnuPUCOAQualifier.Click = mnuPUPropQualifier.Click = [&w] { QualifierCommand(w); };
  mnuProp.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { find::PropertiesItem(w, i); }; });
  // Go to Properties opens the Properties command for column 1, Name.
  mnuPUCOAGotoProp.Click = [&w] { find::PropertiesItem(w, 1); };
  mnuFindinProp.Click = mnuPUPropFind.Click = [&w] { find::FindInProperties(w, false); };
  mnuFindNextinProp.Click = mnuPUPropFindNext.Click = [&w] { find::FindInProperties(w, true); };
  mnuViewAcctsSortByItems.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { cols::SortGridBy(w, i); }; });
  mnuViewAccounts.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { cols::ViewPropertiesBy(w, i); }; });
  mnuViewDetailItems.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { cols::ShowColumnItem(w, i); }; });
  mnuColShowALInfo.Click = [&w] { cols::ShowALInfo(w); };
  mnuColDefault.Click = [&w] { cols::ResetColumnsToDefault(w); };
  mnuColShowAll.Click = [&w] { cols::ShowAllColumns(w); };
  mnuShowToolBar.Click = [&w] { ShowToolbar(w); };
  mnuShowToolBarText.Click = [&w] { ShowToolbarText(w); };
  mnuToolBarIcons.wire([&w](kv::Menu& m, int i) { m.Click = [&w, i] { ToolbarIcons(w, i); }; });
  mnuToolBarCustomize.Click = [&w] { CustomizeToolbar(w); };
  mnuToolBarReset.Click = [&w] { ResetToolbarCommand(w); };
  mnuViewStatusbar.Click = [&w] { ShowStatusBar(w); };
  mnuHelp.Click = [&w] { ShowChartHelp(w); };

  tbrToolbar.ButtonClick = [&w](kv::Button& b) { ButtonClick(w, b.Key()); };
  tbrToolbar.DblClick = [&w] { CustomizeToolbar(w); };
  // A right click on the toolbar or the status bar opens the Options menu as a popup.
  tbrToolbar.MouseUp = sbrCOA.MouseUp = [&w](int button, int, float, float) {
    if (button == kv::mousebutton::Right) w.PopupMenu(w.mnuOptions);
  };
  const auto dragIcon = [&w](kv::Control*, float, float, int state) { SetDragIcon(w, state); };
  tbrToolbar.DragOver = grdAcct.DragOver = dragIcon;
  sbrCOA.DragOver = [&w](kv::Control* source, float, float y, int state) { ChartMoves::StatusBarDragOver(w, source, y, state); };
  Timer1.Timer = [&w] { TimerTick(w); };

  tvwCOA.NodeClick = [&w](kv::Node& node) { nav::NodeClick(w, node); };
  tvwCOA.KeyDown = [&w](int& key, int shift) { nav::TreeKeyDown(w, key, shift); };
  tvwCOA.KeyUp = [&w](int& key, int shift) { nav::TreeKeyUp(w, key, shift); };
  tvwCOA.MouseDown = [&w](int button, int shift, float x, float y) { nav::TreeMouseDown(w, button, shift, x, y); };
  tvwCOA.MouseUp = [&w](int button, int shift, float x, float y) { nav::TreeMouseUp(w, button, shift, x, y); };
  tvwCOA.GotFocus = [&w] { nav::TreeGotFocus(w); };
  tvwCOA.LostFocus = [&w] { nav::TreeLostFocus(w); };
  tvwCOA.Expand = tvwCOA.Collapse = [&w](kv::Node&) { nav::TreeExpandedOrCollapsed(w); };
  tvwCOA.DblClick = [&w] {
    // Editing a label by double click needs the name right read in phase 7.
    if (w.Rights.name) w.tvwCOA.StartLabelEdit();
  };
  tvwCOA.BeforeLabelEdit = [&w](int& cancel) { ChartRename::BeforeLabelEdit(w, cancel); };
  tvwCOA.AfterLabelEdit = [&w](int& cancel, std::string& text) { ChartRename::AfterLabelEdit(w, cancel, text); };
  mnuRename.Click = mnuPUCOARename.Click = [&w] { ChartRename::StartRenameSelected(w); };
  mnuAdd.Click = mnuPUCOAAdd.Click = [&w] { ChartAdd::AddAccountAtSelection(w); };
  mnuDelete.Click = mnuPUCOADelete.Click = [&w] { ChartDelete::DeleteSelectedAccount(w); };
  mnuUp.Click = mnuPUCOAUp.Click = [&w] { ChartMoves::MoveAccountUp(w); };
  mnuDown.Click = mnuPUCOADown.Click = [&w] { ChartMoves::MoveAccountDown(w); };
  tvwCOA.DragOver = [&w](kv::Control* source, float x, float y, int state) {
    ChartMoves::TreeDragOver(w, source, x, y, state);
  };
  tvwCOA.DragDrop = [&w](kv::Control* source, float x, float y) { ChartMoves::TreeDragDrop(w, source, x, y); };

  grdAcct.Click = [&w](int col, int row) { grid::GridClick(w, col, row); };
  grdAcct.LeaveCell = [&w](int col, int row, int newCol, int newRow, bool&) {
    grid::GridLeaveCell(w, col, row, newCol, newRow);
  };
  grdAcct.DblClick = [&w](int col, int row) { grid::GridDblClick(w, col, row); };
  grdAcct.Change = [&w](int col, int row) { ChartGridEditing::GridChange(w, col, row); };
  SpreadGridOps::TellRefusedNumbers(grdAcct);
  grdAcct.GotFocus = [&w] { grid::GridGotFocus(w); };
  grdAcct.LostFocus = [&w] { grid::GridLostFocus(w); };
  grdAcct.ColWidthChange = [&w](int col1, int col2) { grid::GridColWidthChange(w, col1, col2); };
  grdAcct.KeyDown = [&w](int& key, int shift) { grid::GridKeyDown(w, key, shift); };
  grdAcct.KeyPress = [&w](int& ascii) { grid::GridKeyPress(w, ascii); };
  grdAcct.MouseUp = [&w](int button, int, float, float) { grid::GridMouseUp(w, button); };

  // Dropping the splitter: on the frame, the tree, the grid or a label, at the drop's place.
  const auto splitterDrop = [&w](kv::Control& target) {
    // The drop's x is relative to the control it lands on; adding the target's Left gives a
    // position in frame units. A drop at x = 300 on the grid at Left 2400 sends 2400 and 300.
    // Drops from anything but the splitter are ignored.
    return [&w, &target](kv::Control* source, float x, float) {
      if (source == &w.picSplit) w.MoveSplitter(target.Left(), x);
    };
  };
  fraCOA.DragDrop = splitterDrop(fraCOA);
  grdAcct.DragDrop = splitterDrop(grdAcct);
  // Labels take splitter drops too, and each one passes its index to LabelDragOver.
  lblCOA.forEach([&](kv::Label& label, int index) {
    label.DragDrop = splitterDrop(label);
    label.DragOver = [&w, index](kv::Control* source, float, float y, int) { ChartMoves::LabelDragOver(w, source, index, y); };
  });
  fraCOA.DragOver = [&w](kv::Control* source, float, float y, int state) { ChartMoves::FrameDragOver(w, source, y, state); };
  // A right click on the frame goes through Form_MouseUp, which pops up the File menu.
  fraCOA.MouseUp = [&w](int button, int shift, float x, float y) { w.Form_MouseUp(button, shift, x, y); };
}

// ---- events ----

void ChartWindow::Form_Initialize() { SplitPercent = 41; }

void ChartWindow::Form_Load() {
  // When a phase throws, the message names the phase that was running, so a failed load can be
  // traced to one step.
  ChartPhases::PhaseRunner phases([](const kv::RuntimeError& e, const std::string& phase) {
    return ChartPhases::ErrorLine(e) + CrLf + "while Loading Chart of Accounts in phase:" + phase +
           ChartPhases::FormsLoadedNote();
  });
  phases.set("0");
  LoadCompleted = false;
  const auto denied = [](std::int32_t column, std::int32_t function) {
    return UserProfiles::PermissionDenied(column, function);
  };
  // Because of &&, no phase runs after one whose run returns false; done is then false.
  const bool done =
      phases.run("1", [&] { picSplit.Width = 5 * kv::TwipsPerPixel; }) &&
      phases.run("2", [&] { ChartCommands::SetupToolbar(*this); }) &&
      phases.run("3T", [&] { ChartCommands::SetPropFieldCaptions(*this); }) &&
      phases.run("4", [&] { ChartGridColumns::SetCOAGridColWidth(*this); }) &&
      phases.run("5", [&] {
        // One permission check enables or disables all three Qualifier menu items and the toolbar
        // button together.
        const bool allowed = !denied(UserProfiles::CurrentUserViewCol(), 407);
        for (kv::Menu* m : {&mnuQualifier, &mnuPUCOAQualifier, &mnuPUPropQualifier}) m->Enabled = allowed;
        ToolbarModel::EnableToolbarButton(tbrToolbar, "Qualifier", allowed);
      }) &&
      phases.run("6", [&] { Rights.add = UserProfiles::UserCanAddAccounts(); }) &&
      phases.run("7", [&] {
        const std::int32_t change = UserProfiles::CurrentUserChangeCol();
        // Active From and Active To start allowed and are withdrawn when either the name right or
        // the delete right is denied. A user who may change but not delete gets name and section
        // but neither Active From nor Active To.
        Rights.activeFrom = Rights.activeTo = true;
        Rights.name = !denied(change, 408);
        if (!Rights.name) Rights.activeFrom = Rights.activeTo = false;
        Rights.section = Rights.name;
        Rights.startBalance = !denied(change, 402);
        Rights.taxCode = !denied(change, 404);
        Rights.formatType = !denied(change, 401);
        // Every A/L right follows the format-type right.
        Rights.al.fill(Rights.formatType);
        Rights.del = !denied(UserProfiles::CurrentUserDeleteCol(), 408);
        if (!Rights.del) Rights.activeFrom = Rights.activeTo = false;
      }) &&
      phases.run("8", [&] {
        // The key hints after the tab match keys Form_KeyDown handles: Ctrl with +, -, and 1 to 5.
        mnuCollapsetoLevel(1).Caption = std::string("C&lass") + TAB + "Ctrl -";
        mnuExpandtoLevel(4).Caption = std::string("&Account") + TAB + "Ctrl +";
        mnuCollapse.Caption = std::string("Collapse(&-)") + TAB + "-";
        mnuExpand.Caption = std::string("Expand(&+)") + TAB + "+";
        mnuUp.Caption = std::string("Move &Up") + TAB + "Ctrl + [";
        mnuDown.Caption = std::string("Move Do&wn") + TAB + "Ctrl + ]";
        const char* const classes[] = {"&Assets", "&Liabilities", "E&quity", "&Income", "&Expenses"};
        for (int i = 0; i <= 4; ++i) mnugotoClass(i).Caption = std::string(classes[i]) + TAB + "Ctrl +" + kv::StrForm(i + 1);
      }) &&
      phases.run("9", [&] {
        const auto& index = AccountIndexCache::AccountIndex();
        // When the account index is empty or its first value is at most 1, the window opens on
        // Master instead of Custom.
        if ((index.empty() ? 0 : index[0]) <= 1) {
          mnuCustomMaster(1).Checked = false;
          mnuCustomMaster(2).Checked = true;
          ChartCommands::SetCustomMasterEnabled(*this);
        }
      }) &&
      phases.run("10", [&] { ChartSettings::ChartWindowSettings(*this, true); }) &&
      phases.run("11", [&] {
        grdAcct.MaxCols = ChartGridColumns::ColumnCount;
        // The grid starts with no rows; phase 14a fills them for the selection.
        grdAcct.MaxRows = 0;
        grdAcct.BackColor = 0x00FFFFFF;
        grdAcct.ShadowColor = 0x8000000F;
        ChartGridColumns::SetCOAGridColTypes(*this);
        // The columns whose editing is not offered yet take no typing.
        for (int col = 1; col <= ChartGridColumns::ColumnCount; ++col)
          if (!ChartGridEditing::ColumnEditable(col)) SpreadGridOps::GridLockColumn(grdAcct, col);
        EditRow = 0;
      }) &&
      phases.run("12", [&] {
        // The drop lists are read once per load and kept in DropLists for the grid's editors.
        TaxCodes::LoadTaxCodeTable(TaxCodeTable);
        DropLists.balanceSheetTaxCodes = TaxCodes::TaxCodeNamesForClass(1, TaxCodeTable);
        DropLists.incomeTaxCodes = TaxCodes::TaxCodeNamesForClass(3, TaxCodeTable);
        DropLists.expenseTaxCodes = TaxCodes::TaxCodeNamesForClass(4, TaxCodeTable);
        DropLists.sections = CashFlowSections::SectionNameList();
        AccountFormats::LoadFormatNames(FormatNames);
        DropLists.formats = AccountFormats::FormatDisplayList(FormatNames, TAB);
        std::string years;
        EntityTable::GetEntityYearList(LedgerConnection::CurrentEntityNo(), years, "");
        // The year list gets a blank first entry, and its "|" separators become tabs: "A|B" turns
        // into a blank, tab, A, tab, B.
        DropLists.years = std::string(" ") + TAB + TextEdits::ReplaceChar(years, "|", TAB);
      }) &&
      phases.run("13", [&] { ChartTree::ReloadChart(*this); }) &&
      phases.run("14", [&] { ChartNavigation::ExpandAllBelow(*this); }) &&
      phases.run("14a", [&] { ChartPropertyGrid::grdShowData(*this); }) && phases.run("15", [&] {
        ChartCommands::SetCmdEnabled(*this);
        ChartCommands::SetCustomMasterEnabled(*this);
        ChartGridColumns::EnableViewAccountsItems(*this);
      });
  // "99" marks a finished load; after a failure the runner keeps the failing phase's name.
  if (done) phases.set("99");
  LoadCompleted = done;
}

void ChartWindow::Form_Resize() { LayoutChartWindow(); }

void ChartWindow::Form_Unload(int& Cancel) {
  // The timer stops first, so TimerTick cannot run while the window unloads.
  Timer1.Enabled = false;
  // A load that ended early (Abort in one of its phases) may not have read the settings, or laid
  // the columns out with their widths: what the window holds then is no choice of the user's.
  if (LoadCompleted) ChartSettings::ChartWindowSettings(*this, false);
  // Unloading is never refused.
  Cancel = 0;
}

void ChartWindow::Form_KeyDown(int& KeyCode, int Shift) {
  // Only Ctrl exactly: Ctrl+Shift and keys without Ctrl go on to the focused control unhandled.
  if (Shift != kv::shiftmask::Ctrl) return;
  // Alt+I, Ctrl+N and Alt+N add an account: the chart's editing commands are not offered yet.
  if (KeyCode == kv::key::Add) {
    ChartNavigation::ExpandAllBelow(*this);
    // SetFocus needs a shown control on a visible window, hence the check before moving focus.
    if (tvwCOA.isShown() && Visible()) tvwCOA.SetFocus();
  } else if (KeyCode == kv::key::Subtract) {
    ChartNavigation::CollapseAllBelow(*this);
  } else if (KeyCode == '0') {
    // Ctrl+0 selects the first node of the collection; with an empty tree only the focus moves.
    if (tvwCOA.Nodes.Count() > 0) tvwCOA.SelectedItem(&tvwCOA.Nodes(1));
    if (tvwCOA.isShown() && Visible()) tvwCOA.SetFocus();
    // Clearing KeyCode keeps the control with focus from acting on the same key; Ctrl+ and Ctrl-
    // are not cleared.
    KeyCode = 0;
  } else if (KeyCode >= '1' && KeyCode <= '5') {
    // Ctrl+3 gives index 2, the third class in the Go To menu.
    ChartNavigation::GotoClass(*this, static_cast<std::int16_t>(KeyCode - '1'));
    KeyCode = 0;
  }
}

void ChartWindow::Form_MouseUp(int Button, int Shift, float X, float Y) {
  (void)Shift, (void)X, (void)Y;
  // A right click on the form opens the File menu as a popup.
  if (Button == kv::mousebutton::Right) PopupMenu(mnuFile);
}

void ChartWindow::Form_DragOver(kv::Control* Source, float X, float Y, int State) {
  (void)Source, (void)X, (void)Y;
  ChartCommands::SetDragIcon(*this, State);
}

// A drop on the form itself does nothing; splitter drops are handled by the frame, grid and
// labels.
void ChartWindow::Form_DragDrop(kv::Control* Source, float X, float Y) { (void)Source, (void)X, (void)Y; }

// ---- frame procedures ----

void ChartWindow::LayoutChartWindow() {
  // Five screen pixels in twips: the gap kept at edges and below the tree and grid.
  const int pixel = 5 * kv::TwipsPerPixel;
  const int W = ScaleWidth();
  const int S = picSplit.Width();
  int H = 0, T = 0, L = 0;
  // The frame stays hidden while its contents move, and is shown again only in the last step.
  ignoring([&] { fraCOA.Visible = false; });
  ignoring([&] {
    if (tbrToolbar.Visible()) {
      tbrToolbar.Width = size(W);
      fraCOA.Top = tbrToolbar.Top() + tbrToolbar.Height();
    } else {
      fraCOA.Top = tbrToolbar.Top();
    }
  });
  ignoring([&] {
    H = ScaleHeight() - fraCOA.Top();
    if (sbrCOA.Visible()) H -= sbrCOA.Height();
  });
  // The tree's current top is also the grid's top, and both heights are measured from it.
  ignoring([&] { T = tvwCOA.Top(); });
  ignoring([&] {
    fraCOA.Width = size(W);
    fraCOA.Height = size(H);
    linToolbar.X2 = W;
  });
  // Width left for the tree and grid after the splitter and half of it more; SplitPercent of that
  // goes to the tree, in integer arithmetic. With W = 15000 and S = 75, R = 14888 and at 41
  // percent TW = 6104.
  const int R = kv::CLng((W - S) - S / 2.0);
  const int TW = (SplitPercent * R) / 100;
  ignoring([&] {
    tvwCOA.Width = size(TW);
    tvwCOA.Height = size(H - T - pixel);
  });
  ignoring([&] {
    L = kv::CLng(tvwCOA.Left() + static_cast<double>(TW));
    // The splitter never goes past the window's right edge less two gaps.
    if (L > W - 2 * pixel) L = W - 2 * pixel;
    picSplit.Left = L;
    picSplit.Height = size(H - pixel);
  });
  // The grid starts right after the splitter. When the space left is negative, it gets four gaps
  // of width and starts that much before the splitter's right edge, so it stays inside the window.
  int GL = L + S, GW = W - GL - pixel;
  if (GW < 0) {
    GW = 4 * pixel;
    GL = L + S - 4 * pixel;
  }
  ignoring([&] {
    // The grid's headings follow its left edge, one gap in.
    lblCOA(3).Left = GL + pixel;
    lblCOA(4).Left = GL + pixel;
  });
  ignoring([&] { grdAcct.Move(GL, T, size(GW), size(H - T - pixel)); });
  ignoring([&] { fraCOA.Visible = true; });
}

void ChartWindow::MoveSplitter(std::int32_t leftOffset, float dropX) {
  const int W = ScaleWidth(), S = picSplit.Width();
  // A window no wider than the splitter would divide by zero; the drop is then ignored.
  if (W - S == 0) return;
  const std::int16_t left = static_cast<std::int16_t>(kv::CInt(leftOffset + static_cast<double>(dropX) - S));
  // The percentage is taken of W - S. A drop at frame x 6000 with W = 15000 and S = 75 gives left
  // 5925, and 5925 / 14925 * 100 rounds to 40.
  SplitPercent = static_cast<std::int16_t>(kv::CInt(static_cast<double>(left) / (W - S) * 100));
  LayoutChartWindow();
}

void ChartWindow::ReselectLastNode() {
  // The node last clicked is found by its key first: after a rebuild its position in the node
  // collection may belong to another entry.
  kv::Node* node = tvwCOA.Nodes.find(LastNodeKey);
  if (!node && tvwCOA.Nodes.Count() > 0) {
    // An index outside 1 to Count falls back to 1, the first node: with 30 nodes, 50 becomes 1.
    if (LastNodeIndex > tvwCOA.Nodes.Count() || LastNodeIndex < 1) LastNodeIndex = 1;
    node = &tvwCOA.Nodes(LastNodeIndex);
  }
  if (node) {
    tvwCOA.SelectedItem(node);
    node->EnsureVisible();
  }
  // Runs even when the tree is empty and nothing was selected, so the commands match the current
  // state.
  ChartCommands::SetCmdEnabled(*this);
}
