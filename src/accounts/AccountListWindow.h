// The account pick list: a modal window listing the entity's accounts in sixteen columns, from
// which the user picks one account, or asks the caller for the qualifier dialog, a security
// symbol or a rebuilt list. Its pop-up menu filters the rows (Show Only, Include Sold), sorts,
// hides and shows columns, finds, exports and prints. Column widths, hidden columns, sort
// orders, Include Sold and the active-year view are kept per list title in HVWIN.INI.
//
// Life: loaded by ShowAccountListWindow (the load reads the settings) --filled, Show modal-->
// shown --OK / Cancel / Qualifier / Symbol / Refresh / a View change--> hidden, the answer in
// cmdListBox(1).Tag --the caller reads it and unloads--> gone (the unload saves the settings).
// Closing by the close box unloads at once; the caller then finds an empty Tag (nothing picked).
//
// Each data row carries two marks in its RowData, kept with the row through sorts: left out
// (set by the caller's Include Sold, active-year and symbol tests) and filtered out (set by the
// Show Only commands). A row is shown when it carries neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/ListGridCommands.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class AccountListWindow : public kv::Form {
 public:
  AccountListWindow();

  // Columns; the cache uses the same numbers.
  enum Column {
    NameCol, NumberCol, ClassCol, QualifierCol, SymbolCol, FormatCol, FormatNoCol, CodeCol, DateAcqCol, QtyCol,
    TaxBasisCol, AvgCostCol, ActiveFromCol, ActiveToCol, CostBasisCol, DateSoldCol, ColumnCount
  };
  // cmdListBox indexes.
  enum Button { OkButton = 1, CancelButton, HelpButton, MenuButton, QualifierButton, SymbolButton };
  // Row marks (RowData bits).
  static constexpr long LeftOut = 1, FilteredOut = 2;

  kv::FlexGrid flexActList{*this, "flexActList"};
  kv::ControlArray<kv::CommandButton> cmdListBox{*this, "cmdListBox"};
  kv::Label lblSymbol{*this, "lblSymbol"};

  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuFind{*this, "mnuFind", -1, &mnuPopup};
  kv::Menu mnuFindNext{*this, "mnuFindNext", -1, &mnuPopup};
  kv::Menu mnuRefresh{*this, "mnuRefresh", -1, &mnuPopup};
  kv::Menu mnuLine1{*this, "mnuLine1", -1, &mnuPopup};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuSortCol{*this, "mnuSortCol"};
  kv::Menu mnuHide{*this, "mnuHide", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuHideCol{*this, "mnuHideCol"};
  kv::Menu mnuHideLine1{*this, "mnuHideLine1"};  // placed after the arrays
  kv::Menu mnuHideReset{*this, "mnuHideReset"};  // placed after the arrays
  kv::Menu mnuHideLine2{*this, "mnuHideLine2"};  // placed after the arrays
  kv::Menu mnuHideShowAll{*this, "mnuHideShowAll"};  // placed after the arrays
  kv::Menu mnuLine2{*this, "mnuLine2", -1, &mnuPopup};
  kv::Menu mnushowonlymenu{*this, "mnushowonlymenu", -1, &mnuPopup};
  kv::Menu mnuShowOnlyAll{*this, "mnuShowOnlyAll", -1, &mnushowonlymenu};
  kv::Menu mnuShowLine1{*this, "mnuShowLine1", -1, &mnushowonlymenu};
  kv::ControlArray<kv::Menu> mnuShowOnlyClass{*this, "mnuShowOnlyClass"};
  kv::ControlArray<kv::Menu> mnuShowClasses{*this, "mnuShowClasses"};
  kv::Menu mnuShowLine2{*this, "mnuShowLine2"};  // placed after the arrays
  kv::ControlArray<kv::Menu> mnuShowFormats{*this, "mnuShowFormats"};
  kv::Menu mnuShowLine3{*this, "mnuShowLine3"};  // placed after the arrays
  kv::Menu mnuIncludeSold{*this, "mnuIncludeSold"};  // placed after the arrays
  kv::Menu mnuView{*this, "mnuView", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuViewActive{*this, "mnuViewActive"};
  kv::Menu mnuLine3{*this, "mnuLine3", -1, &mnuPopup};
  kv::Menu mnuExporttoExcel{*this, "mnuExporttoExcel", -1, &mnuPopup};
  kv::Menu mnuPrintList{*this, "mnuPrintList", -1, &mnuPopup};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen", -1, &mnuPopup};
  kv::Menu mnuLine4{*this, "mnuLine4", -1, &mnuPopup};
  kv::Menu mnuQualifier{*this, "mnuQualifier", -1, &mnuPopup};
  kv::Menu mnuUseSymbol{*this, "mnuUseSymbol", -1, &mnuPopup};

  // ---- the caller's side ----
  bool IncludeSold() const { return mnuIncludeSold.Checked(); }
  // The View choice: whether item i (1..3) is checked.
  bool ViewChecked(int item) const { return mnuViewActive(item).Checked(); }
  // Whether a row with these active years is shown under the View choice.
  bool IsRowInActiveView(const std::string& activeFrom, const std::string& activeTo) const;
  // Whether a row's Sym/id matches the symbol (Like patterns) among the rows that pass Include Sold.
  bool SymbolRowExists(const std::string& symbol, bool includeSold);
  // Every row left out unless it passes: (no row matched, or its Sym/id matches) and Include Sold.
  void ApplySymbolFilter(const std::string& symbol, bool found, bool includeSold);
  void SetRowMark(int row, long mark, bool on);
  bool RowMarked(int row, long mark) const;
  // The answer the window hid with: "True", "-1", "-2", "-3", the OK index, or "" (closed).
  std::string Answer() const { return cmdListBox(OkButton).Tag(); }
  // Disables Qualifier... and Use Qualifier... (the dialog is open, or the right is missing).
  void DisableQualifierCommand();

  // ---- commands of the pop-up menu and the keys ----
  void ShowOnlyClass(int classNumber);       // 1..5
  void ShowOnlyClassGroup(int group);        // 1..3
  void ShowOnlyFormatGroup(int group);       // 1..10
  void ShowAllClasses();
  void ToggleIncludeSold();
  void ApplySoldFilter(bool includeSold);
  void ReapplySymbolFilter(const std::string& symbol);
  void ChooseActiveView(int item);           // answers "-3"
  void ToggleColumnSort(int column);
  void SortAccountList();
  void HideColumn(int column);
  void ResetColumns();
  void ShowAllColumns();
  void FindInAccountList(bool findNext);
  void ExportAccountList();
  void PrintAccountList();
  void ShowAccountListMenu();
  // Whether a column is hidden: flagged, or 100 twips wide or less.
  bool ColumnCountsHidden(int column);
  // Brings the Sort and Hide check marks up to date.
  void SyncColumnMenuChecks();
  void Answer(const std::string& tag);

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void SetUpAccountListGrid();
  void ApplyDefaultColumns();
  void LoadIncludeSoldSetting();
  void LoadActiveViewSetting();
  void buttonClicked(int index);
  void buttonKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void listKeyDown(int& keyCode, int shift);
  void listKeyUp(int& keyCode, int shift);
  void listDblClick();
  void listMouseDown(int button);
  void showHelp();
  // Shows a row (both marks cleared) when it passes, else marks it filtered out.
  void showRowWhen(int row, bool passes);
  // After a filter: the current row is one the list shows (FlexGridOps::KeepFlexCurrentRowShown).
  void keepCurrentRowShown();
  std::string section_;          // the list title: the HVWIN.INI section
  bool sortPending_ = false;
  // True once the load ran every step: a load ended by Abort has not read the settings the
  // unload would write, and leaves them as stored.
  bool loadCompleted_ = false;
  std::vector<int> defaultWidths_;
  std::vector<bool> defaultHidden_;
  // Show Only: 'c' class, 'g' class group, 'f' format group, 0 none; with its number.
  char showOnlyKind_ = 0;
  int showOnlyNumber_ = 0;
  ListGridCommands::ListFind find_;
};
