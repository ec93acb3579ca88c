// The download register window, the program's main window: the statement rows (grdKVTrn) above
// the journal account's ledger rows (grdHVTrn), the statement panel with the active row's
// details, the toolbar and the status bar. The register logic lives in the Register modules;
// this window binds its controls to them when it loads and drives them from its events.
//
// Life:
//   created    Form_Initialize lays the window out once; SplitPercent 86.
//   loading    Form_Load: captions, permissions, the grids' settings; the window shows (modeless),
//              posting is disabled, and File > Open runs at once. Closing the file-selection
//              window without a file ends the program inside the load.
//   working    each File > Open replaces the register's rows; posting is enabled once a load
//              has shown its rows.
//   closing    File > Close, Alt+C, the Exit questions or the close box unload the window;
//              Form_Unload saves the window's position and the Remember Payee box, unloads
//              every other window and ends the program. There is no way back from it.
//
// Map: construction (controls, menus, toolbar) - load - layout - File > Open - posting - keys -
// shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/grids/SpreadGrid.h"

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

  // ---- menus ----
  kv::Menu mnuFile{*this, "mnuFile"};
  kv::Menu mnuFilePost{*this, "mnuFilePost", -1, &mnuFile};
  kv::Menu mnuFileOpen{*this, "mnuFileOpen", -1, &mnuFile};
  kv::Menu mnuMonth{*this, "mnuMonth", -1, &mnuFile};
  kv::ControlArray<kv::Menu> mnuMmm{*this, "mnuMmm"};
  kv::Menu mnuPrevMth{*this, "mnuPrevMth", -1, &mnuFile};
  kv::Menu mnuNextMth{*this, "mnuNextMth", -1, &mnuFile};
  kv::Menu mnuFilePrint{*this, "mnuFilePrint", -1, &mnuFile};
  kv::Menu mnuFilePrintExisting{*this, "mnuFilePrintExisting", -1, &mnuFile};
  kv::Menu mnuFileLine{*this, "mnuFileLine", -1, &mnuFile};
  kv::Menu mnuFileClose{*this, "mnuFileClose", -1, &mnuFile};

  kv::Menu mnuView{*this, "mnuView"};
  kv::Menu mnuSubtotalbySymbol{*this, "mnuSubtotalbySymbol", -1, &mnuView};
  kv::Menu mnuViewSecTypeDesc{*this, "mnuViewSecTypeDesc", -1, &mnuView};
  kv::Menu mnuViewSourceCodes{*this, "mnuViewSourceCodes", -1, &mnuView};
  kv::Menu mnuViewRowNo{*this, "mnuViewRowNo", -1, &mnuView};
  kv::Menu mnuViewMatched{*this, "mnuViewMatched", -1, &mnuView};
  kv::Menu mnuViewInvestmentData{*this, "mnuViewInvestmentData", -1, &mnuView};
  kv::Menu mnuViewBrokerStmt{*this, "mnuViewBrokerStmt", -1, &mnuView};
  kv::Menu mnuViewTransSummary{*this, "mnuViewTransSummary", -1, &mnuView};
  kv::Menu mnuViewTransSummaryAfterLoad{*this, "mnuViewTransSummaryAfterLoad", -1, &mnuView};
  kv::Menu mnuViewTransSummaryAfterPost{*this, "mnuViewTransSummaryAfterPost", -1, &mnuView};
  kv::Menu mnuViewlinetest{*this, "mnuViewlinetest", -1, &mnuView};
  kv::Menu mnuViewBrokerTranFile{*this, "mnuViewBrokerTranFile", -1, &mnuView};
  kv::Menu mnuViewOptionsFile{*this, "mnuViewOptionsFile", -1, &mnuView};

  kv::Menu mnuTools{*this, "mnuTools"};
  kv::Menu mnuKVTranOptions{*this, "mnuKVTranOptions", -1, &mnuTools};
  kv::Menu mnuSplitTrn{*this, "mnuSplitTrn", -1, &mnuTools};
  kv::Menu mnuPositions{*this, "mnuPositions", -1, &mnuTools};
  kv::Menu mnuPeriodicTrans{*this, "mnuPeriodicTrans", -1, &mnuTools};
  kv::Menu mnuAutomaticEntries{*this, "mnuAutomaticEntries", -1, &mnuTools};
  kv::Menu mnuInfoNameAddress{*this, "mnuInfoNameAddress", -1, &mnuTools};
  kv::Menu mnuToolsCOA{*this, "mnuToolsCOA", -1, &mnuTools};

  kv::Menu mnuoptions{*this, "mnuoptions"};
  kv::Menu mnuShowToolBar{*this, "mnuShowToolBar", -1, &mnuoptions};
  kv::Menu mnuToolBarCustomize{*this, "mnuToolBarCustomize", -1, &mnuoptions};
  kv::Menu mnuToolBarReset{*this, "mnuToolBarReset", -1, &mnuoptions};
  kv::Menu mnuShowStatusBar{*this, "mnuShowStatusBar", -1, &mnuoptions};
  kv::Menu mnuSoftwareUpdateReminder{*this, "mnuSoftwareUpdateReminder", -1, &mnuoptions};

  kv::Menu mnuHelpMenu{*this, "Help"};
  kv::Menu mnuHelpContents{*this, "mnuHelpContents", -1, &mnuHelpMenu};
  kv::Menu mnuHelpUpdateSoftware{*this, "mnuHelpUpdateSoftware", -1, &mnuHelpMenu};
  kv::Menu mnuHelpSendEmail{*this, "mnuHelpSendEmail", -1, &mnuHelpMenu};
  kv::Menu mnuHelpAbout{*this, "mnuHelpAbout", -1, &mnuHelpMenu};

  // ---- window state ----
  // Share of the grid area, in percent, the register grid takes above the splitter.
  std::int16_t SplitPercent = 86;
  // True while the ledger grid is the grid that last had the focus.
  bool LedgerGridActive = false;
  // While false no register cell can be left.
  bool CellLeaveAllowed = false;
  std::int32_t PayeeComboRow = 0, AccountComboRow = 0;
  std::string IniFileName;

  // ---- procedures ----
  void ArrangeRegisterWindow();
  void ShowWindowHelp();
  void RefreshRegisterScrollBars();
  void ApplyTestModeMenus();
  // Shows or hides the menu items that only test mode offers.
  void ShowTestModeMenus(bool visible);
  void ApplyRegisterMenuPermissions(std::int32_t column);
  void SetMonthMenuCaptions();
  void EnablePostCommand(bool enabled);
  // After a load: rows sorted by date, code and check number, both grids laid out and audited,
  // posting enabled.
  void ShowLoadedTransactions();
  // The first row not hidden becomes the active row, with its details in the statement panel.
  void SelectFirstRegisterRow();
  // A count of the rows first..last that are shown and to be posted; moves the current row.
  std::int32_t CountRowsToPost(std::int32_t first, std::int32_t last);
  void PostMarkedRows(std::int32_t first, std::int32_t last);
  // The register's active row becomes its current row; when that row is hidden, the combo boxes
  // are hidden and the statement panel emptied. True when it is hidden.
  bool ClearHiddenActiveRow();

  // ---- commands ----
  void FileOpen();
  void FilePost();
  void FileClose();
  // View > Matched Transactions: toggles its mark and shows or hides the matched rows of both
  // grids (posted rows' ledger copies among them).
  void ViewMatched();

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
  void buildToolbar();
  void buttonClicked(const std::string& key);
  void startSequence();
};
