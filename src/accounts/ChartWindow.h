// The chart of accounts window: the entity's chart as a tree of classes, groups, categories and
// accounts on the left (tvwCOA), a grid of their properties on the right (grdAcct), a splitter
// bar between them that the user drags, the toolbar, the menus and the status bar. The register
// opens it modally (Tools > Chart of Accounts, F7).
//
// The window is a model: its controls, menus and state are declared here, and the procedures
// that work on them live in modules named for their concern, each taking the window:
//   ChartTree          reading the chart into memory and building the tree
//   ChartGridColumns   the grid's columns, the views and the tree filters, sorting
//   ChartPropertyGrid  the grid's rows and cells, the edit row and its highlight, grid events
//   ChartNavigation    selecting, expanding and collapsing nodes, class jumps, the status path
//   ChartCommands      toolbar, command states, pop-up menus, Refresh, Custom and Master
//   ChartSettings      the window's settings in HVWIN.INI
//   ChartFind          find, go to, copy and printing
//   ChartSelection     the selection check, the name-order search and the node-selection helpers
//   ChartEdits         one database transaction per edit of the chart
//   ChartRename        renaming classes, groups, categories and accounts (tree labels, name cells)
//   ChartAdd           adding accounts, and the register's request for one (ChartAddRequest)
//   ChartMoves         Move Up, Move Down and dragging accounts; node positions
//   ChartDelete        deleting accounts
//   ChartGridEditing   which grid cell may be edited, a cell's change, the A/L cells, undo
//   ChartFolderChanges format, tax code, section and active years, carried under a folder
// This file's own source holds the frame: construction, load, layout, splitter, window keys.
//
// Life:
//   created    on first use (instance()); SplitPercent 41. The object and its state outlive
//              each opening, as the settings and the duplicate-key choice must.
//   loading    Form_Load, in phases: toolbar, captions, columns, rights, settings, the lists of
//              the grid, the chart read and the tree built (root selected, fully expanded), the
//              grid filled for the root, the command states set.
//   open       modal; every selection refreshes the commands and, 100 ms after the last of a
//              quick run of selections, the grid.
//   unloaded   Form_Unload writes the settings when the load ran every phase (a load ended by
//              Abort leaves them as stored); the window always closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/ChartCaches.h"
#include "accounts/TaxCodes.h"
#include "ledger/AccountFormats.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TreeView.h"
#include "platform/grids/SpreadGrid.h"

// The current user's rights in the chart, fixed when the window loads (all granted without user
// profiles).
struct ChartEditRights {
  bool add = true;
  bool name = true;  // renaming, moving, grid column 1
  bool del = true;
  bool startBalance = true;
  bool formatType = true;
  bool taxCode = true;
  bool section = true;
  bool activeFrom = true, activeTo = true;
  std::array<bool, 11> al{true, true, true, true, true, true, true, true, true, true, true};  // columns 15..25
};

// The drop-down lists of the grid, TAB-separated, built when the window loads.
struct ChartDropLists {
  std::string balanceSheetTaxCodes, incomeTaxCodes, expenseTaxCodes;
  std::string sections, formats;
  std::string years;  // a blank entry, then the entity's years
};

// The values the edit row showed when it became the edit row, for undo.
struct RowSnapshot {
  std::string name;
  double startBalance = 0;         // currency units
  double runningStartBalance = 0;  // from which the next change of column 3 is measured
  std::string formatType, taxCode, section, activeFrom, activeTo;
  std::array<std::string, 11> al;  // columns 15..25
};

// One of the window's two find states (tree and grid); not saved.
struct ChartFindState {
  std::string text;
  std::vector<std::string> history;
  bool wholeWord = false, matchCase = false;
  long nextStart = 0;  // tree: a node position; grid: a row
};

class ChartWindow : public kv::Form {
 public:
  ChartWindow();
  ~ChartWindow() override;

  // The window object, created on first use and kept for the program's life (release() ends it:
  // the program's end, tests).
  static ChartWindow& instance();
  static bool exists();
  static void release();
  // Tools > Chart of Accounts: loads the window and shows it modally.
  static void ShowChartOfAccounts();

  // ---- controls ----
  kv::Toolbar tbrToolbar{*this, "tbrToolbar"};
  kv::Frame fraCOA{*this, "fraCOA"};
  kv::ControlArray<kv::Label> lblCOA{*this, "lblCOA"};  // 1, 2 over the tree; 3, 4 over the grid
  kv::TreeView tvwCOA{*this, "tvwCOA"};
  kv::PictureBox picSplit{*this, "picSplit"};
  kv::SpreadGrid grdAcct{*this, "grdAcct"};
  kv::Line linToolbar{*this, "linToolbar"};
  kv::TimerControl Timer1{*this, "Timer1"};
  kv::StatusBar sbrCOA{*this, "sbrCOA"};
  kv::ImageList imlCOA{*this, "imlCOA"};
  kv::ImageList imlDragdrop{*this, "imlDragdrop"};
  kv::ImageList imlToolbarLarge{*this, "imlToolbarLarge"};
  kv::ImageList imlToolbarSmall{*this, "imlToolbarSmall"};

  // ---- menus (their order and captions are set in buildMenus) ----
  kv::Menu mnuFile{*this, "mnuFile"};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen"};
  kv::Menu mnuPrintProp{*this, "mnuPrintProp"};
  kv::Menu mnuFileSep{*this, "mnuFileSep"};
  kv::Menu mnuClose{*this, "mnuClose"};

  kv::Menu mnuEdit{*this, "mnuEdit"};
  kv::Menu mnuEditCopy{*this, "mnuEditCopy"};
  kv::Menu mnuEditPaste{*this, "mnuEditPaste"};
  kv::Menu mnuEditSep{*this, "mnuEditSep"};
  kv::Menu mnuRefresh{*this, "mnuRefresh"};

  kv::Menu mnuChart{*this, "mnuChart"};
  kv::Menu mnuAdd{*this, "mnuAdd"};
  kv::Menu mnuRename{*this, "mnuRename"};
  kv::Menu mnuDelete{*this, "mnuDelete"};
  kv::Menu mnuChartSep1{*this, "mnuChartSep1"};
  kv::Menu mnuUp{*this, "mnuUp"};
  kv::Menu mnuDown{*this, "mnuDown"};
  kv::Menu mnuChartSep2{*this, "mnuChartSep2"};
  kv::Menu mnuFindinChart{*this, "mnuFindinChart"};
  kv::Menu mnuFindNextinChart{*this, "mnuFindNextinChart"};
  kv::Menu mnuGotoChart{*this, "mnuGotoChart"};
  kv::Menu mnuGoto{*this, "mnuGoto"};
  kv::ControlArray<kv::Menu> mnugotoClass{*this, "mnugotoClass"};  // 0..4 Assets .. Expenses
  kv::Menu mnuChartSep3{*this, "mnuChartSep3"};
  kv::Menu mnuExpand{*this, "mnuExpand"};
  kv::Menu mnuCollapse{*this, "mnuCollapse"};
  kv::Menu mnuExpandto{*this, "mnuExpandto"};
  kv::ControlArray<kv::Menu> mnuExpandtoLevel{*this, "mnuExpandtoLevel"};  // 1..4
  kv::Menu mnuCollapseto{*this, "mnuCollapseto"};
  kv::ControlArray<kv::Menu> mnuCollapsetoLevel{*this, "mnuCollapsetoLevel"};  // 1..3
  kv::Menu mnuChartSep4{*this, "mnuChartSep4"};
  kv::Menu mnuView{*this, "mnuView"};
  kv::ControlArray<kv::Menu> mnuViewActive{*this, "mnuViewActive"};  // 1..3
  kv::Menu mnuIncludeSold{*this, "mnuIncludeSold"};
  kv::Menu mnuChartSep5{*this, "mnuChartSep5"};
  kv::ControlArray<kv::Menu> mnuCustomMaster{*this, "mnuCustomMaster"};  // 1 Custom, 2 Master
  kv::Menu mnuChartSep6{*this, "mnuChartSep6"};
  kv::Menu mnuQualifier{*this, "mnuQualifier"};

  kv::Menu mnuProperties{*this, "mnuProperties"};
  kv::ControlArray<kv::Menu> mnuProp{*this, "mnuProp"};  // 1..25, one per grid column
  kv::Menu mnuPropSep1{*this, "mnuPropSep1"};
  kv::Menu mnuFindinProp{*this, "mnuFindinProp"};
  kv::Menu mnuFindNextinProp{*this, "mnuFindNextinProp"};
  kv::Menu mnuPropSep2{*this, "mnuPropSep2"};
  kv::Menu mnuViewAcctsSortBy{*this, "mnuViewAcctsSortBy"};
  kv::ControlArray<kv::Menu> mnuViewAcctsSortByItems{*this, "mnuViewAcctsSortByItems"};  // 1..26

  kv::Menu mnuOptions{*this, "mnuOptions"};
  kv::Menu mnuViewAccountsBy{*this, "mnuViewAccountsBy"};
  kv::ControlArray<kv::Menu> mnuViewAccounts{*this, "mnuViewAccounts"};  // 1 Accounts, 2 All Accounts, 3 Folders
  kv::Menu mnuShowColumns{*this, "mnuShowColumns"};
  kv::ControlArray<kv::Menu> mnuViewDetailItems{*this, "mnuViewDetailItems"};  // 1..25
  kv::Menu mnuColSep{*this, "mnuColSep"};
  kv::Menu mnuColShowALInfo{*this, "mnuColShowALInfo"};
  kv::Menu mnuColDefault{*this, "mnuColDefault"};
  kv::Menu mnuColShowAll{*this, "mnuColShowAll"};
  kv::Menu mnuOptionsSep1{*this, "mnuOptionsSep1"};
  kv::Menu mnuShowToolBar{*this, "mnuShowToolBar"};
  kv::Menu mnuShowToolBarText{*this, "mnuShowToolBarText"};
  kv::ControlArray<kv::Menu> mnuToolBarIcons{*this, "mnuToolBarIcons"};  // 1 small, 2 large
  kv::Menu mnuToolBarCustomize{*this, "mnuToolBarCustomize"};
  kv::Menu mnuToolBarReset{*this, "mnuToolBarReset"};
  kv::Menu mnuOptionsSep2{*this, "mnuOptionsSep2"};
  kv::Menu mnuViewStatusbar{*this, "mnuViewStatusbar"};

  kv::Menu mnuHelpMenu{*this, "mnuHelpMenu"};
  kv::Menu mnuHelp{*this, "mnuHelp"};

  // The tree's pop-up menu.
  kv::Menu mnuPUCOA{*this, "mnuPUCOA"};
  kv::Menu mnuPUCOAAdd{*this, "mnuPUCOAAdd"};
  kv::Menu mnuPUCOADelete{*this, "mnuPUCOADelete"};
  kv::Menu mnuPUCOARename{*this, "mnuPUCOARename"};
  kv::Menu mnuPUCOASep1{*this, "mnuPUCOASep1"};
  kv::Menu mnuPUCOAUp{*this, "mnuPUCOAUp"};
  kv::Menu mnuPUCOADown{*this, "mnuPUCOADown"};
  kv::Menu mnuPUCOASep2{*this, "mnuPUCOASep2"};
  kv::Menu mnuPUCOAGotoProp{*this, "mnuPUCOAGotoProp"};
  kv::Menu mnuPUCOAExpand{*this, "mnuPUCOAExpand"};
  kv::Menu mnuPUCOACollapse{*this, "mnuPUCOACollapse"};
  kv::Menu mnuPUCOASep3{*this, "mnuPUCOASep3"};
  kv::Menu mnuPUCOAFindinChart{*this, "mnuPUCOAFindinChart"};
  kv::Menu mnuPUCOAFindNextinChart{*this, "mnuPUCOAFindNextinChart"};
  kv::Menu mnuPUCOASep4{*this, "mnuPUCOASep4"};
  kv::Menu mnuPUCOAQualifier{*this, "mnuPUCOAQualifier"};

  // The grid's pop-up menu.
  kv::Menu mnuPUProp{*this, "mnuPUProp"};
  kv::Menu mnuPUPropFind{*this, "mnuPUPropFind"};
  kv::Menu mnuPUPropFindNext{*this, "mnuPUPropFindNext"};
  kv::Menu mnuPUPropGotoChart{*this, "mnuPUPropGotoChart"};
  kv::Menu mnuPUPropSep{*this, "mnuPUPropSep"};
  kv::Menu mnuPUPropQualifier{*this, "mnuPUPropQualifier"};

  // ---- state ----
  // The tree's share of the frame's width, in percent.
  std::int16_t SplitPercent = 41;
  ChartEditRights Rights;
  ChartDropLists DropLists;
  TaxCodes::TaxCodeTable TaxCodeTable;
  AccountFormats::FormatNames FormatNames;
  ChartCaches::Caches Caches;
  // Per chart position 0..n: whether the custom chart shows the entry (ChartTree).
  std::vector<bool> QualifiedEntries;
  // True once this opening's load ran every phase; until then the unload writes no settings.
  bool LoadCompleted = false;
  // Set by Abort in the duplicate-name box; kept while the window object lives.
  bool IgnoreDuplicateKeys = false;
  // The node last clicked: its position in the node collection, text and key.
  std::int32_t LastNodeIndex = 0;
  std::string LastNodeText, LastNodeKey;
  // Scrolling the tree while an account is dragged near its edge (ChartMoves): node indexes in
  // the tree's collection. Kept from one drag to the next.
  struct {
    std::int32_t StartNode = 0, ScanNode = 0, ScrollNode = 0;
  } DragScrollState;
  // The grid row being edited (0: none), the highlighted row, and the edit row's values.
  std::int32_t EditRow = 0, HilitedRow = 0;
  RowSnapshot Snapshot;
  // The entries the grid's rows show: each chart position's number and type as the chart index in
  // memory held them when the grid was last filled (a row shows the entry of its RowData there),
  // and how many times it has been filled (ChartPropertyGrid).
  struct {
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> types;
    std::uint32_t fills = 0;
  } GridEntries;
  // Per grid column 1..25 (element 0 unused): caption, default width and current width; a
  // negative width is a hidden column's, 0 a column without a width (ChartGridColumns).
  std::array<std::string, 26> PropColumnCaptions;
  std::array<std::int32_t, 26> PropColumnDefaultWidths{}, PropColumnWidths{};
  // The toolbar (ChartCommands).
  std::vector<std::string> AllButtonKeys, ButtonTooltips, DefaultButtonList, CurrentButtonList;
  std::string IniFileName;
  ChartFindState TreeFind, GridFind;

  // ---- frame procedures ----
  void LayoutChartWindow();
  // Sets SplitPercent from a drop of the splitter at x twips right of the left offset.
  void MoveSplitter(std::int32_t leftOffset, float dropX);
  // Selects the node last clicked again after the tree was rebuilt.
  void ReselectLastNode();

  // ---- events ----
  void Form_Initialize() override;
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseUp(int Button, int Shift, float X, float Y) override;
  void Form_DragOver(kv::Control* Source, float X, float Y, int State) override;
  void Form_DragDrop(kv::Control* Source, float X, float Y) override;

 private:
  void buildMenus();
  void wireEvents();
};
