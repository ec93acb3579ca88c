#include "program/RegisterWindow.h"

#include "accounts/ChartWindow.h"
#include "base/Edition.h"
#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "base/TypedDates.h"
#include "controls/ToolbarModel.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/SupportLinks.h"
#include "dialogs/SoftwareUpdate.h"
#include "desktop/ProgramSettings.h"
#include "desktop/UnloadAllWindows.h"
#include "desktop/WindowPlacement.h"
#include "import/StatementLoader.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeMaintenance.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/PostRun.h"
#include "posting/SplitTransactionDialog.h"
#include "posting/TransactionSummary.h"
#include "program/AboutWindow.h"
#include "program/ProgramStart.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/TransactionCodes.h"
#include "users/UserProfiles.h"

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* kSection = "Korvane";
constexpr long kWhite = 0xFFFFFF;
constexpr long kButtonFace = 0x8000000F;
constexpr int kFramePad = 240;  // a frame's caption band: its grid starts this far below its top

// The toolbar buttons whose commands this window has: key, tooltip, picture.
struct ToolbarEntry {
  const char *key, *tooltip, *picture;
};
constexpr ToolbarEntry kToolbar[] = {{"Post", "Post (Ctrl + T)", "post"},
                                     {"Open", "Open", "open"},
                                     {"Split", "Split Transaction", "split"},
                                     {"Help", "Help", "help"},
                                     {"Close", "Close (Ctrl + W)", "close"}};

RegisterWindow*& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static RegisterWindow* window = nullptr;
  return window;
}

// Statements of the layout go on past a failing one, so a layout while controls are not yet
// sized never stops the program.
template <typename F>
void ignoring(F&& statement) {
  try {
    statement();
  } catch (const kv::RuntimeError&) {
  }
}

// Int of the layout: to a 32-bit integer, halves to the even number.
int Int(double value) { return kv::CLng(value); }

// The first data row from `after` + 1 on that is not hidden; 0 when none.
std::int32_t nextVisibleRow(const kv::SpreadGrid& grid, std::int32_t after) {
  for (std::int32_t row = after + 1; row <= grid.DataRowCnt(); ++row)
    if (!grid.RowHidden(row)) return row;
  return 0;
}

}  // namespace

// ---- construction ----

RegisterWindow& RegisterWindow::instance() {
  if (!held()) held() = new RegisterWindow;
  return *held();
}

bool RegisterWindow::exists() { return held() != nullptr; }

void RegisterWindow::release() {
  delete held();
  held() = nullptr;
}

RegisterWindow::RegisterWindow() : Form("frmKVTrn") {
  Caption = std::string(Edition::ProductName) + " Transactions";
  Width = 11970;
  Height = 7875;
  FontName = "MS Sans Serif";
  FontSize = 8.25;

  tbrToolBar.Move(0, 0, Width(), 630);
  buildToolbar();

  fraBrokerStmt.Caption = "Broker Statement";
  fraBrokerStmt.Move(0, 630, 11970, 1260);
  // Lines of the panel: the code's description (2), the date (3) and the reference or id (4,
  // stretched to the right edge); the amount (6), the check number (7), the bank (9) and the
  // Remember Payee box; the name (11); the comment (12). Labels 5, 8 and 10 stay empty.
  struct Place {
    int index, left, top, width;
  };
  const Place places[] = {{2, 120, 240, 2400},  {3, 2640, 240, 1800}, {4, 4560, 240, 7200}, {6, 120, 480, 2400},
                          {7, 2640, 480, 1800}, {9, 4560, 480, 4200}, {11, 120, 720, 9000}, {12, 120, 960, 9000},
                          {5, 0, 0, 0},         {8, 0, 0, 0},         {10, 0, 0, 0}};
  for (const Place& p : places) {
    kv::Label& label = lblBrokerStmt.add(p.index);
    label.Container = &fraBrokerStmt;
    label.Move(p.left, p.top, p.width, 240);
    if (p.width == 0) label.Visible = false;
  }
  chkRememberPay.Container = &fraBrokerStmt;
  chkRememberPay.Move(8880, 480, 2900, 255);
  chkRememberPay.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkRememberPay); };
  chkRememberPay.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkRememberPay); };
  lblBalDate.Visible = false;
  lblBalAmt.Visible = false;

  fraGrd.Caption = "New &Transactions";
  grdKVTrn.Container = &fraGrd;
  picSplit.Container = &fraGrd;
  picSplit.ToolTipText = "move to change size of viewing area";
  picSplit.Height = 75;
  for (kv::ComboBox* box : {&cboPayee, &cboAccount}) {
    box->Container = &fraGrd;
    box->Visible = false;
  }
  fraHVTrn.Caption = "Existing &Halvorn Transactions";
  grdHVTrn.Container = &fraHVTrn;
  sbrStatusBar.Height = 315;

  // The register grid's key-up reaches the window's shortcuts, as the window sees no keys of its
  // controls; F1 on the grid asks for the window's help.
  grdKVTrn.KeyUp = [this](int& keyCode, int shift) { Form_KeyUp(keyCode, shift); };
  grdKVTrn.KeyDown = [this](int& keyCode, int shift) {
    if (keyCode == kv::key::F1) Form_KeyDown(keyCode, shift);
  };

  buildMenus();
}

RegisterWindow::~RegisterWindow() {
  if (held() == this) held() = nullptr;
}

void RegisterWindow::buildMenus() {
  using kv::KeyChord;
  using kv::shiftmask::Ctrl;
  const std::string product = Edition::ProductName;
  mnuFile.Caption = "&File";
  mnuFilePost.Caption = "Post &Transactions";
  mnuFilePost.Shortcut = KeyChord{'T', Ctrl};
  mnuFileOpen.Caption = "&Open " + product + " File...";
  mnuFileOpen.Shortcut = KeyChord{'O', Ctrl};
  mnuMonth.Caption = "&Month";
  for (int i = 1; i <= 12; ++i) {
    kv::Menu& item = mnuMmm.add(i);
    item.setParent(&mnuMonth);
    item.Caption = TypedDates::MonthAbbrev(i - 1);
  }
  mnuPrevMth.Caption = "Pre&v Month";
  mnuNextMth.Caption = "&Next Month";
  mnuFilePrint.Caption = "Print New Transactions...";
  mnuFilePrintExisting.Caption = "Print Existing HV Transactions...";
  mnuFileLine.Caption = "-";
  mnuFileClose.Caption = "&Close";
  mnuFileClose.Shortcut = KeyChord{'W', Ctrl};

  mnuView.Caption = "&View";
  mnuSubtotalbySymbol.Caption = "Subtotal by S&ymbol...";
  mnuViewSecTypeDesc.Caption = "Secur&ity Descriptions...";
  mnuViewSourceCodes.Caption = "S&ource/Destination Descriptions...";
  mnuViewRowNo.Caption = "&Row Numbers";
  mnuViewMatched.Caption = "Matched &Transactions";
  mnuViewMatched.Checked = true;
  mnuViewInvestmentData.Caption = "Broker D&ata";
  mnuViewBrokerStmt.Caption = "&Broker Statement";
  mnuViewBrokerStmt.Checked = true;
  mnuViewTransSummary.Caption = "Transactions Su&mmary...";
  mnuViewTransSummary.Shortcut = KeyChord{'M', Ctrl};
  mnuViewTransSummaryAfterLoad.Caption = "Transactions S&ummary After Load";
  mnuViewTransSummaryAfterLoad.Checked = true;
  mnuViewTransSummaryAfterPost.Caption = "Transactions Summary After &Post";
  mnuViewTransSummaryAfterPost.Checked = true;
  mnuViewlinetest.Caption = "-";
  mnuViewBrokerTranFile.Caption = "Broker &Transaction File";
  mnuViewOptionsFile.Caption = "Transaction &Options File";

  mnuTools.Caption = "&Tools";
  mnuKVTranOptions.Caption = product + " Transaction &Options...";
  mnuSplitTrn.Caption = "Split &Transaction...";
  mnuSplitTrn.Shortcut = KeyChord{'D', Ctrl};
  mnuPositions.Caption = "&Positions...";
  mnuPeriodicTrans.Caption = "&Periodic Transactions...";
  mnuAutomaticEntries.Caption = "Automatic &Entries...";
  mnuInfoNameAddress.Caption = "Info for Na&me && Address...";
  mnuToolsCOA.Caption = "&Chart of Accounts...";
  mnuToolsCOA.Shortcut = {kv::key::F7, 0};

  mnuoptions.Caption = "&Options";
  mnuShowToolBar.Caption = "Show Tool &Bar";
  mnuShowToolBar.Checked = true;
  mnuToolBarCustomize.Caption = "Customi&ze Tool Bar...";
  mnuToolBarReset.Caption = "R&eset Tool Bar";
  mnuShowStatusBar.Caption = "Sho&w Status Bar";
  mnuShowStatusBar.Checked = true;
  mnuSoftwareUpdateReminder.Caption = "Software &Update Reminder";
  mnuSoftwareUpdateReminder.Checked = true;

  mnuHelpMenu.Caption = "&Help";
  mnuHelpContents.Caption = "&Contents";
  mnuHelpUpdateSoftware.Caption = "Software &Update...";
  mnuHelpSendEmail.Caption = "Send &E-mail...";
  mnuHelpAbout.Caption = "&About " + product + "...";

  mnuFilePost.Click = [this] { FilePost(); };
  mnuFileOpen.Click = [this] { FileOpen(); };
  mnuFileClose.Click = [this] { FileClose(); };
  mnuViewMatched.Click = [this] { ViewMatched(); };
  mnuToolsCOA.Click = [] { ChartWindow::ShowChartOfAccounts(); };
  mnuViewTransSummary.Click = [] { TransactionSummary::ShowTransactionSummary(); };
  mnuSplitTrn.Click = [] { SplitEditor::OpenSplitEditor(); };
  // Payee maintenance from one of its windows, for the active row's payee (0: none).
  const auto maintenance = [this](kv::Menu& item, std::int16_t command) {
    item.Click = [this, &item, command] {
      PayeeRecords::CurrentPayee().PayNo = static_cast<std::int32_t>(kv::Val(cboPayee.Tag()));
      PayeeMaintenance::MemorisedEntryMenu(command, TextEdits::MenuCaptionPlain(item.Caption()));
    };
  };
  maintenance(mnuPeriodicTrans, 3);
  maintenance(mnuAutomaticEntries, 4);
  maintenance(mnuInfoNameAddress, 9);
  for (kv::Menu* toggle : {&mnuViewTransSummaryAfterLoad, &mnuViewTransSummaryAfterPost})
    toggle->Click = [toggle] { toggle->Checked = !toggle->Checked(); };
  mnuHelpContents.Click = [] { HelpPages::ShowHelp("Contents"); };
  mnuHelpUpdateSoftware.Click = [this] { SoftwareUpdate::CheckSoftwareUpdate(*this); };
  mnuHelpSendEmail.Click = [] { SupportLinks::SendSupportEmail(); };
  mnuHelpAbout.Click = [] { AboutWindow::ShowAboutBox(); };

  // Commands whose work this program does not have yet stay off the menus (they keep their
  // check marks and enabled states, which the register reads); a menu left without a command
  // is hidden with them.
  for (kv::Menu* title : menuBar()) {
    bool anyShown = false;
    for (kv::Menu* item : title->items()) {
      const bool hasCommand = static_cast<bool>(item->Click) || item == &mnuFileLine;
      if (!hasCommand) item->Visible = false;
      anyShown = anyShown || hasCommand;
    }
    if (!anyShown) title->Visible = false;
  }
}

void RegisterWindow::buildToolbar() {
  std::vector<std::string> keys, tooltips;
  std::string list;
  for (const ToolbarEntry& e : kToolbar) {
    keys.push_back(e.key);
    tooltips.push_back(e.tooltip);
    list += std::string(e.key) + ":";
  }
  for (int i = 0; i < static_cast<int>(std::size(kToolbar)); ++i) {
    imlToolBarSmall.ListImages.Add(i + 1, {}, kToolbar[i].picture);
    imlToolBarLarge.ListImages.Add(i + 1, {}, kToolbar[i].picture);
  }
  ToolbarModel::LoadToolbarImageKeys(tbrToolBar, imlToolBarSmall, imlToolBarLarge, keys, tooltips);
  ToolbarModel::BuildToolbar(tbrToolBar, imlToolBarLarge, list, true);
  ToolbarModel::SetToolbarImageList(tbrToolBar, imlToolBarSmall, imlToolBarLarge, false);
  ToolbarModel::ShowToolbarCaptions(tbrToolBar, true);
  tbrToolBar.ButtonClick = [this](kv::Button& b) { buttonClicked(b.Key()); };
}

void RegisterWindow::buttonClicked(const std::string& key) {
  if (key == "Post") FilePost();
  else if (key == "Open") FileOpen();
  else if (key == "Split") SplitEditor::OpenSplitEditor();
  else if (key == "Help") ShowWindowHelp();
  else if (key == "Close") FileClose();
}

// ---- load ----

void RegisterWindow::Form_Initialize() {
  ArrangeRegisterWindow();
  SplitPercent = 86;
}

void RegisterWindow::Form_Load() {
  Register::BindRegisterControls({.grdKVTrn = &grdKVTrn,
                                  .grdHVTrn = &grdHVTrn,
                                  .sbrStatusBar = &sbrStatusBar,
                                  .chkRememberPay = &chkRememberPay,
                                  .cboPayee = &cboPayee,
                                  .cboAccount = &cboAccount,
                                  .fraHVTrn = &fraHVTrn,
                                  .lblBrokerStmt = &lblBrokerStmt,
                                  .fraBrokerStmt = &fraBrokerStmt,
                                  .mnuViewMatched = &mnuViewMatched,
                                  .mnuFilePrintExisting = &mnuFilePrintExisting,
                                  .mnuViewTransSummaryAfterLoad = &mnuViewTransSummaryAfterLoad,
                                  .mnuViewTransSummaryAfterPost = &mnuViewTransSummaryAfterPost});
  StatementLoader::BindLoadControls({.registerWindow = this,
                                .mnuViewInvestmentData = &mnuViewInvestmentData,
                                .mnuViewRowNo = &mnuViewRowNo,
                                .mnuFilePrint = &mnuFilePrint,
                                .mnuFilePost = &mnuFilePost,
                                .mnuSplitTrn = &mnuSplitTrn,
                                .mnuPositions = &mnuPositions});
  startSequence();
}

void RegisterWindow::startSequence() {
  const std::string product = Edition::ProductName;
  const bool bank = Edition::IPrice_TransactionSW == Edition::kBankTransactions;
  auto showIfCommand = [](kv::Menu& item, bool visible) { item.Visible = visible && static_cast<bool>(item.Click); };
  kv::RunSteps(
      {{"", [this] { MousePointer = 11; }},
       {"", [this] { CellLeaveAllowed = true; }},
       {"", [this] { picSplit.Height = 5 * kv::TwipsPerPixel; }},
       {"", [this] { ApplyRegisterMenuPermissions(UserProfiles::CurrentUserViewCol()); }},
       {"", [] { Register::SetRegisterCellColour(kWhite); }},
       {"", [this] { grdKVTrn.DisplayRowHeaders = false; }},
       {"",
        [this, product] {
          Caption = product + " Transactions";
          fraGrd.Caption = "New &" + product + " Transactions";
        }},
       {"", [this] { WindowPlacement::RestoreFormPosition(kSection, *this, false, true); }},
       {"", [this, product] { mnuFileOpen.Caption = "&Open " + product + " File..."; }},
       {"", [this] { SetMonthMenuCaptions(); }},
       {"", [this] { mnuFilePrintExisting.Enabled = false; }},
       {"",
        [this, product] {
          mnuKVTranOptions.Caption = product + " Transaction &Options...";
          mnuViewBrokerTranFile.Caption = "Bank &Transaction File";
        }},
       {"",
        [this, bank, showIfCommand] {
          if (bank) {
            Icon = "korvane";
            for (kv::Menu* item : {&mnuSubtotalbySymbol, &mnuViewSecTypeDesc, &mnuViewSourceCodes, &mnuPositions})
              item->Visible = false;
            mnuViewInvestmentData.Caption = "Bank D&ata";
            mnuViewBrokerStmt.Caption = "&Bank Statement";
            fraBrokerStmt.Caption = "Bank Statement";
            RegisterOptions::KVTrnOptionsSetchkRememberPayCaption();
          } else {
            showIfCommand(mnuPositions, true);
          }
        }},
       {"",
        [this] {
          cboPayee.FontBold = false;
          cboAccount.FontBold = false;
        }},
       {"",
        [this] {
          for (kv::SpreadGrid* grid : {&grdKVTrn, &grdHVTrn}) {
            grid->ShadowColor = kButtonFace;
            grid->ShadowDark = kButtonFace;
          }
          Register::HideLedgerGrid();
        }},
       {"",
        [this] {
          PayeeComboRow = 0;
          AccountComboRow = 0;
        }},
       {"",
        [this] {
          mnuSoftwareUpdateReminder.Checked = ProgramSettings::GetHVWinIniBool(kSection, "SoftwareUpdateReminder", true);
        }},
       {"", [this, product] { mnuHelpAbout.Caption = "&About " + product + "..."; }},
       {"", [this] { Show(); }},
       {"", [this] { ApplyTestModeMenus(); }},
       {"",
        [] {
          TransactionCodes::OFXTrnTypeList();
          TransactionCodes::DistAccountList();
        }},
       {"", [this] { EnablePostCommand(false); }},
       {"", [this] { FileOpen(); }},
       {"", [this] { MousePointer = 0; }}},
      MessageBoxes::ErrorNumberAsk());
}

void RegisterWindow::Form_Activate() { ApplyTestModeMenus(); }

void RegisterWindow::Form_Resize() {
  if (WindowState() != 1) ArrangeRegisterWindow();
}

void RegisterWindow::ApplyTestModeMenus() { ShowTestModeMenus(Session::IsTestMode()); }

void RegisterWindow::ShowTestModeMenus(bool visible) {
  for (kv::Menu* item : {&mnuViewInvestmentData, &mnuViewOptionsFile, &mnuViewlinetest, &mnuViewBrokerTranFile})
    item->Visible = visible && static_cast<bool>(item->Click);
}

void RegisterWindow::ApplyRegisterMenuPermissions(std::int32_t column) {
  UserProfiles::EnableMenuByPermission(column, 222, mnuPeriodicTrans);
  UserProfiles::EnableMenuByPermission(column, 223, mnuAutomaticEntries);
  UserProfiles::EnableMenuByPermission(column, 228, mnuInfoNameAddress);
  UserProfiles::EnableMenuByPermission(column, 408, mnuToolsCOA);
}

void RegisterWindow::SetMonthMenuCaptions() {
  const std::string& names = FiscalMonths::FiscalMonthNames();
  for (int i = 1; i <= 12; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i - 1) * 12;
    std::string caption = slot < names.size() ? kv::Trim(names.substr(slot, 12)) : TypedDates::MonthAbbrev(i - 1);
    const int pos = FiscalMonths::MonthMenuAccessKeyPos(caption);
    if (pos >= 1 && pos <= static_cast<int>(caption.size())) {
      const std::size_t at = static_cast<std::size_t>(pos - 1);
      caption = caption.substr(0, at) + "&" + caption.substr(at);
    }
    mnuMmm(i).Caption = caption;
    mnuMmm(i).Checked = i == Session::CurrentMonth();
  }
}

void RegisterWindow::EnablePostCommand(bool enabled) {
  mnuFilePost.Enabled = enabled;
  ToolbarModel::EnableToolbarButton(tbrToolBar, "Post", enabled);
}

// ---- layout ----

void RegisterWindow::ArrangeRegisterWindow() {
  const int innerWidth = ScaleWidth(), innerHeight = ScaleHeight();
  int top = 0;
  ignoring([&] {
    if (mnuShowToolBar.Checked()) {
      tbrToolBar.Width = innerWidth;
      top = Int(tbrToolBar.Height() + tbrToolBar.Top());
    } else {
      top = Int(tbrToolBar.Top());
    }
  });
  ignoring([&] {
    if (fraBrokerStmt.Visible()) {
      Register::LayoutStatementPanel(top);
      top = Int(top + fraBrokerStmt.Height());
    }
  });
  ignoring([&] { fraGrd.Visible = false; });
  int area = 0;
  ignoring([&] {
    area = Int(innerHeight - top);
    if (sbrStatusBar.Visible()) area = Int(area - sbrStatusBar.Height());
  });
  // The status bar keeps to the bottom edge, as a bottom-aligned bar does.
  ignoring([&] { sbrStatusBar.Move(0, innerHeight - sbrStatusBar.Height(), innerWidth, sbrStatusBar.Height()); });
  ignoring([&] { fraGrd.Move(0, top, innerWidth, area); });
  int gridHeight = 0;
  ignoring([&] {
    const int splitter = picSplit.Height();
    gridHeight = SplitPercent * Int(area - splitter - splitter / 2.0) / 100;
  });
  ignoring([&] { grdKVTrn.Move(0, kFramePad, innerWidth, gridHeight - kFramePad); });
  ignoring([&] {
    const int fivePixels = Int(kv::TwipsPerPixel * 5);
    int splitTop = gridHeight;
    if (innerHeight - 2 * fivePixels < gridHeight) splitTop = innerHeight - 2 * fivePixels;
    picSplit.Top = splitTop;
    picSplit.Width = innerWidth - fivePixels;
  });
  int ledgerHeight = 0;
  ignoring([&] { ledgerHeight = Int(area - gridHeight - picSplit.Height()); });
  ignoring([&] {
    fraHVTrn.Move(0, fraGrd.Top() + gridHeight + picSplit.Height(), innerWidth, ledgerHeight);
    grdHVTrn.Move(0, kFramePad, innerWidth, ledgerHeight - kFramePad);
  });
  ignoring([&] { fraGrd.Visible = true; });
}

void RegisterWindow::RefreshRegisterScrollBars() {
  ignoring([&] { grdKVTrn.ScrollBars = 0; });
  ignoring([&] { grdKVTrn.ScrollBars = 3; });
}

void RegisterWindow::ShowWindowHelp() { HelpPages::ShowHelp(Caption()); }

// ---- File > Open ----

void RegisterWindow::FileOpen() {
  cboPayee.Visible = false;
  cboAccount.Visible = false;
  // Back to the unposted rows of a cancelled File > Open: they stay as the user left them.
  if (!StatementLoader::LoadTransactions()) return;
  grdKVTrn.EditEnterAction = kv::spread::EnterNext;
  Refresh();
  grdKVTrn.Visible = false;
  ShowLoadedTransactions();
  grdKVTrn.Visible = true;
  RefreshRegisterScrollBars();
  Register::MatchTransactions(true);
  SelectFirstRegisterRow();
  // After matching, so that the reconcile block counts the matched amounts.
  if (mnuViewTransSummaryAfterLoad.Checked()) TransactionSummary::ShowTransactionSummary();
}

void RegisterWindow::ShowLoadedTransactions() {
  BusyPointer::PleaseWaitOn();
  Register::SortRegisterRows(3, 2, 5);
  Register::DisplayTransactions();
  EnablePostCommand(true);
  BusyPointer::PleaseWaitOff();
}

void RegisterWindow::SelectFirstRegisterRow() {
  if (grdKVTrn.DataRowCnt() == 0) return;
  const std::int32_t row = nextVisibleRow(grdKVTrn, 0);
  if (row == 0) return;
  grdKVTrn.SetActiveCell(Register::PostColumnNumber(), row);
  grdKVTrn.TopRow = row;
  PayeeComboRow = row;
  AccountComboRow = row;
  grdKVTrn.LeftCol = Register::MatchColumnNumber();
  Register::TransactionDetailText(row);
  Register::HighlightRegisterPair(row);
  if (Visible()) grdKVTrn.SetFocus();
}

// ---- posting ----

std::int32_t RegisterWindow::CountRowsToPost(std::int32_t first, std::int32_t last) {
  if (grdKVTrn.DataRowCnt() == 0) return 0;
  std::int32_t count = 0;
  for (std::int32_t row = first; row <= last; ++row) {
    grdKVTrn.Row = row;
    if (!grdKVTrn.RowHidden(row) && Register::IsRowToBePosted(row)) ++count;
  }
  return count;
}

void RegisterWindow::FilePost() {
  const std::string product = Edition::ProductName;
  std::int32_t first = 1, last = grdKVTrn.DataRowCnt();
  std::string word;
  int col = 0, row = 0, col2 = 0, row2 = 0;
  if (grdKVTrn.GetSelectedBlock(col, row, col2, row2) && row >= 1) {
    first = row;
    last = row2;
    word = " Selected";
  }
  if (grdKVTrn.DataRowCnt() == 0) {
    if (MessageBoxes::AlertYesNoCancel("No transactions to post." + std::string(CrLf) + CrLf + "Exit " + product + "?") == 1)
      FileClose();
    return;
  }
  const std::int32_t count = CountRowsToPost(first, last);
  std::string question = "Post " + std::to_string(count) + word + " Transactions for ";
  if (RegisterOptions::GetPostMonth() == 2)
    question += "month based on date of each transaction?";
  else
    question += TypedDates::MonthAbbrev(Session::CurrentMonth() - 1) + "?";  // 0: the first month
  if (kv::MsgBox(question, kv::mb::YesNoCancel + kv::mb::Question) == kv::mb::Yes) PostMarkedRows(first, last);
}

void RegisterWindow::PostMarkedRows(std::int32_t first, std::int32_t last) {
  PostRun::PostTransactions(first, last);
  if (ClearHiddenActiveRow()) {
    if (MessageBoxes::AlertYesNoCancel("All transactions posted." + std::string(CrLf) + CrLf + "Exit " +
                                      Edition::ProductName + "?") == 1)
      FileClose();
  }
}

void RegisterWindow::ViewMatched() {
  mnuViewMatched.Checked = !mnuViewMatched.Checked();
  Register::ShowMatchedRows(mnuViewMatched.Checked());
  ClearHiddenActiveRow();
}

bool RegisterWindow::ClearHiddenActiveRow() {
  const std::int32_t row = grdKVTrn.ActiveRow();
  grdKVTrn.Row = row;
  if (row < 1 || !grdKVTrn.RowHidden(row)) return false;
  cboPayee.Visible = false;
  cboAccount.Visible = false;
  Register::TransactionDetailText(0);
  return true;
}

// ---- keys ----

void RegisterWindow::Form_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode == kv::key::F1) {
    KeyCode = 0;
    ShowWindowHelp();
  }
}

void RegisterWindow::Form_KeyUp(int& KeyCode, int Shift) {
  if (Shift != kv::shiftmask::Alt) return;
  kv::Menu* month = nullptr;
  switch (KeyCode) {
    case 'C':
      KeyCode = 0;
      FileClose();
      return;
    case 'N': month = &mnuNextMth; break;
    case 'P': month = &mnuPrevMth; break;
    default: return;
  }
  KeyCode = 0;
  if (month->Click) month->Click();
}

// ---- closing ----

void RegisterWindow::FileClose() { Unload(); }

void RegisterWindow::Form_Unload(int& Cancel) {
  (void)Cancel;
  HelpPages::CloseHelp();
  WindowPlacement::SaveFormPosition(kSection, *this);
  // Remember Payee belongs to a bank account's section; before any statement there is none.
  if (Register::HasNonBlankText(Register::CurrentBankAccountNumber())) RegisterOptions::SaveRememberPayee();
  UnloadAllWindows::UnloadAllForms(*this);
  Register::BindRegisterControls({});
  StatementLoader::BindLoadControls({});
  ProgramStart::EndProgram();
}
