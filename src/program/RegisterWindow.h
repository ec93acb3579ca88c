// The download register window, the program's main window: the statement rows (grdKVTrn) above
// the journal account's ledger rows (grdHVTrn), the statement panel with the active row's
// details, the toolbar and the status bar. The register logic lives in the Register modules;
// this window binds its controls to them when it loads and drives them from its events.
//
// Life:
//   created    Form_Initialize lays the window out once; SplitPercent 86.
//   loading    Form_Load: captions, permissions, preferences (views, toolbar, editing, split),
//              the grids' settings; the window shows (modeless), posting is disabled, File > Open
//              runs at once, then the saved column widths apply and the payee and account boxes
//              stand on the first row. Closing the file-selection window without a file ends the
//              program inside the load.
//   working    each File > Open replaces the register's rows; posting is enabled once a load
//              has shown its rows. The user edits rows through the grid and the two boxes.
//   closing    File > Close, Alt+C, the Exit questions or the close box unload the window;
//              Form_Unload saves the window's position, toolbar, views, column widths and the
//              Remember Payee box, unloads every other window and ends the program. There is no
//              way back from it.
//
// The class is written in five files:
//   RegisterWindow.cpp      construction, load, layout, File > Open, posting, keys, shutdown
//   RegisterEditing.cpp     the grids' events: moving between rows, check boxes, keys, date keys,
//                           sorting, the splitter, tooltips, focus, fonts
//   RegisterCellBoxes.cpp   the payee and account boxes over the current row
//   RegisterMenus.cpp       menus, toolbar, views, preferences, copy, find, months, splits,
//                           automatic entries
//   RegisterSubtotals.cpp   Subtotal, Total, the deposit-side test and the pop-up menu
//   RegisterPrinting.cpp    printing, Save Unposted, Find Next Unresolved, column widths
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/grids/SpreadGrid.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"

class RegisterWindow : public kv::Form {
 public:
  RegisterWindow();
  ~RegisterWindow() override;

  // The program's register window: created on first use, released by release() (the program
  // entry at its end, tests after each case).
  static RegisterWindow& instance();
  static bool exists();
  static void release();

  // ---- controls, top to bottom ----
  kv::Toolbar tbrToolBar{*this, "tbrToolBar"};
  kv::ImageList imlToolBarSmall{*this, "imlToolBarSmall"};
  kv::ImageList imlToolBarLarge{*this, "imlToolBarLarge"};
  kv::ImageList imlGrd{*this, "imlGrd"};  // the register grid's drag pictures "drag" and "nodrag"
  kv::Frame fraBrokerStmt{*this, "fraBrokerStmt"};
  kv::ControlArray<kv::Label> lblBrokerStmt{*this, "lblBrokerStmt"};
  kv::CheckBox chkRememberPay{*this, "chkRememberPay"};
  kv::Label lblBalDate{*this, "lblBalDate"};
  kv::Label lblBalAmt{*this, "lblBalAmt"};
  kv::Frame fraGrd{*this, "fraGrd"};
  kv::SpreadGrid grdKVTrn{*this, "grdKVTrn"};
  kv::PictureBox picSplit{*this, "picSplit"};
  kv::ComboBox cboPayee{*this, "cboPayee"};
  kv::ComboBox cboAccount{*this, "cboAccount"};
  kv::Frame fraHVTrn{*this, "fraHVTrn"};
  kv::SpreadGrid grdHVTrn{*this, "grdHVTrn"};
  kv::StatusBar sbrStatusBar{*this, "sbrStatusBar"};
  kv::CommonDialog CMDialogSave;

  // ---- menus ----
  kv::Menu mnuFile{*this, "mnuFile"};
  kv::Menu mnuFilePost{*this, "mnuFilePost", -1, &mnuFile};
  kv::Menu mnuFileOpen{*this, "mnuFileOpen", -1, &mnuFile};
  kv::Menu mnuFileSave{*this, "mnuFileSave", -1, &mnuFile};
  kv::Menu mnuFileLine1{*this, "mnuFileLine1", -1, &mnuFile};
  kv::Menu mnuMonth{*this, "mnuMonth", -1, &mnuFile};
  kv::ControlArray<kv::Menu> mnuMmm{*this, "mnuMmm"};
  kv::Menu mnuPrevMth{*this, "mnuPrevMth", -1, &mnuFile};
  kv::Menu mnuNextMth{*this, "mnuNextMth", -1, &mnuFile};
  kv::Menu mnuFileLine2{*this, "mnuFileLine2", -1, &mnuFile};
  kv::Menu mnuFilePrintScreen{*this, "mnuFilePrintScreen", -1, &mnuFile};
  kv::Menu mnuFilePrint{*this, "mnuFilePrint", -1, &mnuFile};
  kv::Menu mnuFilePrintExisting{*this, "mnuFilePrintExisting", -1, &mnuFile};
  kv::Menu mnuFilePrintSetup{*this, "mnuFilePrintSetup", -1, &mnuFile};
  kv::Menu mnuFileLine{*this, "mnuFileLine", -1, &mnuFile};
  kv::Menu mnuFileClose{*this, "mnuFileClose", -1, &mnuFile};

  kv::Menu mnuEdit{*this, "mnuEdit"};
  kv::Menu mnuEditCopy{*this, "mnuEditCopy", -1, &mnuEdit};
  kv::Menu mnuFind{*this, "mnuFind", -1, &mnuEdit};
  kv::Menu mnuFindNext{*this, "mnuFindNext", -1, &mnuEdit};
  kv::Menu mnuFindNextUnresolved{*this, "mnuFindNextUnresolved", -1, &mnuEdit};
  kv::Menu mnuEditLine{*this, "mnuEditLine", -1, &mnuEdit};
  kv::Menu mnuEditCheckall{*this, "mnuEditCheckall", -1, &mnuEdit};
  kv::Menu mnuEditUncheckall{*this, "mnuEditUncheckall", -1, &mnuEdit};
  kv::Menu mnuAllowEdit{*this, "mnuAllowEdit", -1, &mnuEdit};

  kv::Menu mnuView{*this, "mnuView"};
  kv::Menu mnuSubtotal{*this, "mnuSubtotal", -1, &mnuView};
  kv::Menu mnuSubtotalbySymbol{*this, "mnuSubtotalbySymbol", -1, &mnuView};
  kv::Menu mnuViewTrnCodeDesc{*this, "mnuViewTrnCodeDesc", -1, &mnuView};
  kv::Menu mnuViewSecTypeDesc{*this, "mnuViewSecTypeDesc", -1, &mnuView};
  kv::Menu mnuViewSourceCodes{*this, "mnuViewSourceCodes", -1, &mnuView};
  kv::Menu mnuViewLine1{*this, "mnuViewLine1", -1, &mnuView};
  kv::Menu mnuViewRowNo{*this, "mnuViewRowNo", -1, &mnuView};
  kv::Menu mnuViewMatched{*this, "mnuViewMatched", -1, &mnuView};
  kv::Menu mnuViewInvestmentData{*this, "mnuViewInvestmentData", -1, &mnuView};
  kv::Menu mnuViewBrokerStmt{*this, "mnuViewBrokerStmt", -1, &mnuView};
  kv::Menu mnuViewPayNo{*this, "mnuViewPayNo", -1, &mnuView};
  kv::Menu mnuViewActNo{*this, "mnuViewActNo", -1, &mnuView};
  kv::Menu mnuViewLine2{*this, "mnuViewLine2", -1, &mnuView};
  kv::Menu mnuViewTransSummary{*this, "mnuViewTransSummary", -1, &mnuView};
  kv::Menu mnuViewTransSummaryAfterLoad{*this, "mnuViewTransSummaryAfterLoad", -1, &mnuView};
  kv::Menu mnuViewTransSummaryAfterPost{*this, "mnuViewTransSummaryAfterPost", -1, &mnuView};
  kv::Menu mnuViewLine3{*this, "mnuViewLine3", -1, &mnuView};
  kv::Menu mnuCalculator{*this, "mnuCalculator", -1, &mnuView};
  kv::Menu mnuCalendar{*this, "mnuCalendar", -1, &mnuView};
  kv::Menu mnuNotepad{*this, "mnuNotepad", -1, &mnuView};
  kv::Menu mnuFont{*this, "mnuFont", -1, &mnuView};
  kv::Menu mnuViewlinetest{*this, "mnuViewlinetest", -1, &mnuView};
  kv::Menu mnuViewBrokerTranFile{*this, "mnuViewBrokerTranFile", -1, &mnuView};
  kv::Menu mnuViewOptionsFile{*this, "mnuViewOptionsFile", -1, &mnuView};

  kv::Menu mnuTools{*this, "mnuTools"};
  kv::Menu mnuKVTranOptions{*this, "mnuKVTranOptions", -1, &mnuTools};
  kv::Menu mnuSplitTrn{*this, "mnuSplitTrn", -1, &mnuTools};
  kv::Menu mnuPositions{*this, "mnuPositions", -1, &mnuTools};
  kv::Menu mnuToolsLine1{*this, "mnuToolsLine1", -1, &mnuTools};
  kv::Menu mnuPeriodicTrans{*this, "mnuPeriodicTrans", -1, &mnuTools};
  kv::Menu mnuAutomaticEntries{*this, "mnuAutomaticEntries", -1, &mnuTools};
  kv::ControlArray<kv::Menu> mnuAutoEntry{*this, "mnuAutoEntry"};
  kv::Menu mnuInfoNameAddress{*this, "mnuInfoNameAddress", -1, &mnuTools};
  kv::Menu mnuToolsLine2{*this, "mnuToolsLine2", -1, &mnuTools};
  kv::Menu mnuToolsCOA{*this, "mnuToolsCOA", -1, &mnuTools};

  kv::Menu mnuoptions{*this, "mnuoptions"};
  kv::Menu mnuShowToolBar{*this, "mnuShowToolBar", -1, &mnuoptions};
  kv::Menu mnuShowToolBarText{*this, "mnuShowToolBarText", -1, &mnuoptions};
  kv::ControlArray<kv::Menu> mnuToolBarIcons{*this, "mnuToolBarIcons"};
  kv::Menu mnuToolBarCustomize{*this, "mnuToolBarCustomize", -1, &mnuoptions};
  kv::Menu mnuToolBarReset{*this, "mnuToolBarReset", -1, &mnuoptions};
  kv::Menu mnuoptionsLine{*this, "mnuoptionsLine", -1, &mnuoptions};
  kv::Menu mnuShowStatusBar{*this, "mnuShowStatusBar", -1, &mnuoptions};
  kv::Menu mnuSoftwareUpdateReminder{*this, "mnuSoftwareUpdateReminder", -1, &mnuoptions};

  kv::Menu mnuHelpMenu{*this, "Help"};
  kv::ControlArray<kv::Menu> mnuHelp{*this, "mnuHelp"};
  kv::Menu mnuHelpLine{*this, "mnuHelpLine", -1, &mnuHelpMenu};
  kv::Menu mnuHelpHVIontheWeb{*this, "mnuHelpHVIontheWeb", -1, &mnuHelpMenu};
  kv::Menu mnuHelpUpdateSoftware{*this, "mnuHelpUpdateSoftware", -1, &mnuHelpMenu};
  kv::Menu mnuHelpSendEmail{*this, "mnuHelpSendEmail", -1, &mnuHelpMenu};
  kv::Menu mnuHelpAbout{*this, "mnuHelpAbout", -1, &mnuHelpMenu};

  // The grids' pop-up menu: hidden from the bar, shown by a right click or the menu key.
  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnupuCopy{*this, "mnupuCopy", -1, &mnuPopup};
  kv::Menu mnupuFind{*this, "mnupuFind", -1, &mnuPopup};
  kv::Menu mnupuFindNext{*this, "mnupuFindNext", -1, &mnuPopup};
  kv::Menu mnupuSummary{*this, "mnupuSummary", -1, &mnuPopup};
  kv::Menu mnupuCalculator{*this, "mnupuCalculator", -1, &mnuPopup};
  kv::Menu mnupuCalendar{*this, "mnupuCalendar", -1, &mnuPopup};
  kv::Menu mnupuFont{*this, "mnupuFont", -1, &mnuPopup};
  kv::Menu mnupuSubtotal{*this, "mnupuSubtotal", -1, &mnuPopup};
  kv::Menu mnupuSubtotalbySymbol{*this, "mnupuSubtotalbySymbol", -1, &mnuPopup};
  kv::Menu mnupuTotal{*this, "mnupuTotal", -1, &mnuPopup};
  kv::Menu mnupuSort{*this, "mnupuSort", -1, &mnuPopup};
  kv::Menu mnupuSplit{*this, "mnupuSplit", -1, &mnuPopup};

  // ---- window state ----
  // Share of the grid area, in percent, the register grid takes above the splitter.
  std::int16_t SplitPercent = 86;
  // True while the ledger grid is the grid that last had the focus or showed the pop-up menu.
  bool LedgerGridActive = false;
  // While false no register cell can be left (the add-account question is open).
  bool CellLeaveAllowed = false;
  // Rows the payee and account boxes stand on.
  std::int32_t PayeeComboRow = 0, AccountComboRow = 0;
  // Left edge and width of the Payee/Payor and Account columns, twips inside the register frame.
  std::int32_t PayeeComboLeft = 0, PayeeComboWidth = 0, AccountComboLeft = 0, AccountComboWidth = 0;
  // True while a box's drop-down is handled: the boxes' keys and focus losses then do nothing.
  bool ComboDropping = false;
  // One mark per kind of look-up window a box can open (2 account look-up, 4 payee look-up,
  // 5 adding a payee, 8 payee pick list, 9 account pick list); no box takes the focus back while
  // any is set.
  std::array<bool, 13> LookupOpenMarks{};
  bool PayeeCommitBusy = false, AccountCommitBusy = false;
  std::string IniFileName;
  // The toolbar's keys: every button the window offers, the default list and the list in force.
  std::vector<std::string> AllButtonKeys, ButtonTooltips, DefaultButtonList, CurrentButtonList;
  std::array<std::string, 13> MonthButtonKeys;  // 1..12: "Jan" .. "Dec"
  // The Find commands' text, its history, options and the row the next search starts from.
  struct FindState {
    std::string text;
    std::vector<std::string> history;
    bool wholeWord = false, matchCase = false;
    int startRow = 1;
  } Finding;

  // ---- the window's life (RegisterWindow.cpp) ----
  void ArrangeRegisterWindow();
  void ShowWindowHelp();
  void RefreshRegisterScrollBars();
  void ApplyTestModeMenus();
  // A count of the rows first..last that are shown and to be posted; moves the current row.
  std::int32_t CountRowsToPost(std::int32_t first, std::int32_t last);
  void PostMarkedRows(std::int32_t first, std::int32_t last);
  // After a pass that moved, added or removed rows (a re-match, remembered payees given again, a
  // post, a cancelled File > Open, matched rows shown or hidden): the register's active row
  // becomes its current row, with the boxes over it as it stands now (ShowRegisterRow). When that
  // row is hidden (true) or there is none, the boxes close and the statement panel empties.
  bool FollowActiveRow();
  // The same after the options window's re-match or remembered payees, or as soon as a post hides
  // the active row, unless a File > Open holds the boxes closed until its rows are shown; nothing
  // without a register window.
  static void AfterRowsRearranged();
  void FileOpen();
  void FilePost();
  void FileClose();

  // ---- the grids (RegisterEditing.cpp) ----
  // Makes the row current for editing: locks, the boxes, the statement panel, the highlight.
  void ShowRegisterRow(std::int32_t row);
  // The row is left: an armed automatic entry is written, the status text cleared.
  void LeaveRegisterRow(std::int32_t row);
  // The nearest row before / after that is not hidden; the row itself when there is none.
  std::int32_t PrevVisibleRow(std::int32_t row) const;
  std::int32_t NextVisibleRow(std::int32_t row) const;
  void SortGridByColumn(std::int32_t col, kv::SpreadGrid& grid);
  // After a load: rows sorted by date, code and check number, both grids laid out and audited,
  // posting enabled, the automatic-entry items by permission. Gives the rows' IDs as the audit
  // wrote them, for ApplyRegisterFont next; the remembered names the display left to the user go
  // into `left`, to be told once the rows show.
  Register::RowIdKinds ShowLoadedTransactions(Register::RememberedPayeeOffers& left);
  // The first row not hidden becomes the active row, with the boxes on it and its details in
  // the statement panel.
  void SelectFirstRegisterRow();
  void EnablePostCommand(bool enabled);
  void ApplyRegisterMenuPermissions(std::int32_t column);
  // The saved fonts and colours applied to both grids and both boxes. The register rows' IDs
  // `known` gives are not read again for the greys.
  void ApplyRegisterFont(const Register::RowIdKinds* known = nullptr);
  void SetMonthMenuCaptions();
  void ToggleRowNumbers();
  // The date keys of a date cell: "+" a day on, "-" a day back (and their neighbours on the keys).
  void DateKeyStep(int& keyAscii, std::int32_t col, std::int32_t row);
  void AddDaysToDateCell(int days, std::int32_t col, std::int32_t row);
  void PickDateForCell(std::int32_t col, std::int32_t row);
  // The tooltip a pointer at (x, y) twips over the grid gives; "" for none.
  std::string GridToolTip(kv::SpreadGrid& grid, int button, float x, float y);
  void SetRegisterCellBold(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row, bool bold);
  void GoToRegisterCell(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row);
  // Shows the grids' pop-up menu for the grid, prepared for its selected block.
  void ShowGridPopup(kv::SpreadGrid& grid);

  // ---- the payee and account boxes (RegisterCellBoxes.cpp) ----
  void MeasureComboColumns();
  void PlacePayeeCombo(std::int32_t row);
  void PlaceAccountCombo(std::int32_t row);
  void FocusComboForColumn(std::int32_t col);
  void FocusPayeeCombo();
  void FocusAccountCombo();
  bool IsLookupOpen() const;
  void CommitPayeeText(std::int32_t row, std::string text);
  void CommitAccountText(std::int32_t row, std::string text);
  // 0 any kind, 1 payee, 2 payor: what the row's Payee/Payor names.
  std::int16_t GetRowPayeeKind(std::int32_t row) const;
  bool IsDepositRow(std::int32_t row) const;
  double GetRowAcctNoValue(std::int32_t row) const;
  void StepPayeeCombo(std::int16_t step);
  void StepAccountCombo(std::int16_t step);
  void ConfirmBlankPayee();
  void ConfirmBlankAccount();
  void ShowPayeeListForRow(std::int32_t row);
  void ShowAccountListForRow(std::int32_t row);

  // ---- menus, toolbar, views and preferences (RegisterMenus.cpp) ----
  void LoadRegisterPreferences();
  void SaveRegisterPreferences();
  void DefineRegisterToolbar();
  void LoadToolbarPreferences(const std::string& file);
  void SaveToolbarPreferences(const std::string& file);
  void SetToolbarIconMenus(int size);
  void ApplyToolbarText();
  void ResetRegisterToolbar();
  void SetDefaultButtonList(const std::string& list);
  void SetCurrentButtonList(const std::string& list);
  void ApplyButtonList(const std::string& list, bool showCaptions, bool large);
  void ShowTestModeMenus(bool visible);
  bool AnyRegisterRowVisible();
  bool AnyLedgerRowVisible();
  void FindInRegister(bool findNext, kv::SpreadGrid& grid);
  // The grid the Find, Subtotal and pop-up commands act on.
  kv::SpreadGrid& FocusedGrid() { return LedgerGridActive ? grdHVTrn : grdKVTrn; }
  void ToolbarButtonClick(const std::string& key);
  void SetRegisterMonth(int month);
  void EditCopy();
  // Split Transaction: the split editor for the active row (matched rows are refused).
  void SplitRegisterRow(const std::string& firstAmount, const std::string& firstQuantity);
  void ShowTransactionSummary();
  void SaveOrNullAutoEntry(int index);
  void SetAutoEntryMenuPermissions();

  // ---- subtotals, totals and the pop-up menu (RegisterSubtotals.cpp) ----
  void ShowSubtotal(kv::SpreadGrid& grid, std::int32_t startRow, bool bySymbol, bool ledgerGrid);
  void DisplayTotalAmt(kv::SpreadGrid& grid);
  // Whether the row's amount belongs to the deposit side: its ID is the deposit word, or a number
  // in an invoice journal.
  void SetPopupMenuItems(kv::SpreadGrid& grid);

  // ---- printing, saving and finding (RegisterPrinting.cpp) ----
  void PrintRegisterGrid(kv::SpreadGrid& grid, const std::string& title);
  void PrintGridCommand(kv::SpreadGrid& grid, kv::Menu& item, kv::Frame& frame);
  void SaveUnpostedCommand();
  std::string AskUnpostedFileName();
  void FindNextUnresolved();
  void FindNextUnresolvedRow();
  void LoadColumnWidths();
  void SaveColumnWidths();

  // ---- events ----
  void Form_Initialize() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyUp(int& KeyCode, int Shift) override;

 private:
  void buildMenus();
  void wireMenus();
  void wireGrids();
  void wireBoxes();
  void startSequence();
  // The keys of the payee (own column 21) and account (26) boxes.
  void comboKeyDown(kv::ComboBox& box, int ownColumn, int& keyCode, int shift);
  void comboGotFocus(kv::ComboBox& box);
  void comboLostFocus(kv::ComboBox& box);
  // The name typed into the box goes to its row, as Tab or leaving the box takes it (a name not
  // in the ledger is offered for adding); nothing for a box standing on no row or dropped down.
  void commitBoxText(kv::ComboBox& box);
  // commitBoxText for the box that has the focus: a command that reads or writes the rows finds
  // what the box shows.
  void takeTypedBoxText();
  void moveToCell(kv::ComboBox& box, int ownColumn, std::int32_t col, std::int32_t row);
  // A box over its column of the row (hidden when the row is not on view), with the cell's text.
  void placeBox(kv::ComboBox& box, std::int32_t left, std::int32_t width, std::int32_t row, int textCol);
  void applyViewPreference(kv::Menu& item, bool wanted);
  // Disables the items whose windows are not built yet.
  void disableMissingCommands();
  // The menu item a toolbar button runs; nullptr for a key the window does not know.
  kv::Menu* toolbarItem(const std::string& key);
  // Each toolbar button enabled exactly while its menu item is.
  void syncToolbarButtons();
  void placeCombos();
  // Both boxes moved with their rows after a scroll or a new width or height, keeping what is
  // typed into them; a box whose row is out of view is hidden (what it holds goes to its row).
  // scrolled: the user scrolled the grid, and a row below its bottom edge is out of view too.
  void standBoxesOverTheirRows(bool scrolled = false);
  void standOverRow(kv::ComboBox& box, std::int32_t left, std::int32_t width, std::int32_t row, bool scrolled);
  // Hides the box. A box that had the focus hands it to the register grid it stands over: a hidden
  // box would keep it (and the keys typed, while the window keys reached nothing) until a click.
  void hideBox(kv::ComboBox& box);
  // Both boxes hidden and standing on no row.
  void closeCombos();
  // True while File > Open runs: the boxes stay closed until its rows are shown.
  bool opening_ = false;
  // True once a load has laid the grids' columns out: before that they hold no widths of the
  // register's, and nothing of them is saved.
  bool columnsLaidOut_ = false;
};
