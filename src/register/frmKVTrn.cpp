/*
 * The register window: it shows the new transactions of a loaded file above the existing ledger
 * transactions, each grid in its own frame with a splitter between them, and carries the toolbar,
 * menus and statement panel that drive loading and posting. One window at a time is held behind
 * instance(). The constructor builds the controls, toolbar and menus; Form_Load binds the controls
 * into KVTrnBas and LoadTrnBas, then startSequence runs its ordered steps, the last of which opens
 * a file. Posting counts the marked rows of the selection or grid, asks, then hands them on;
 * unloading saves settings and unbinds everything.
 */
#include "register/frmKVTrn.h"

#include "app/AlertBoxBas.h"
#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/KorvaneBas.h"
#include "app/MonthBas.h"
#include "app/Personality.h"
#include "app/PleaWaitBas.h"
#include "app/WinHelp.h"
#include "app/WinIniHVbas.h"
#include "import/LoadTrnBas.h"
#include "import/TrnCodesBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/KVTrnOptBas.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/Posting.h"
#include "register/RegisterDisplay.h"
#include "register/RowAudit.h"
#include "ui/ToolBar2Bas.h"
#include "ui/UnloadAllFormsBas.h"
#include "ui/ValidateBas.h"
#include "users/UserProfileBas.h"

namespace {

constexpr const char* CrLf = "\r\n";
// The settings section that the window position and the update reminder are read from and saved
// under.
constexpr const char* kSection = "Korvane";
constexpr long kWhite = 0xFFFFFF;
constexpr long kButtonFace = 0x8000000F;
constexpr int kFramePad = 240;  // a frame's caption band: its grid starts this far below its top

// The toolbar buttons whose commands this window has: key, tooltip, picture.
struct ToolbarEntry {
  const char *key, *tooltip, *picture;
};
// The order gives each button its image index, 1 to 4, in buildToolbar; the keys are what
// buttonClicked dispatches on.
constexpr ToolbarEntry kToolbar[] = {{"Post", "Post (Ctrl + T)", "post"},
                                     {"Open", "Open", "open"},
                                     {"Help", "Help", "help"},
                                     {"Close", "Close (Ctrl + W)", "close"}};

frmKVTrn*& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  // The static holds only the pointer: the window is created by instance() and freed by release()
  // or its own deletion, and nothing frees it at exit.
  static frmKVTrn* window = nullptr;
  return window;
}

// Statements of the layout go on past a failing one, so a layout while controls are not yet
// sized never stops the program.
template <typename F>
void ignoring(F&& statement) {
  // Only kv::RuntimeError is swallowed; any other exception still leaves the layout.
  try {
    statement();
  } catch (const kv::RuntimeError&) {
  }
}

// Int of the layout: to a 32-bit integer, halves to the even number.
int Int(double value) { return kv::CLng(value); }

// The first data row from `after` + 1 on that is not hidden; 0 when none.
std::int32_t nextVisibleRow(const kv::SpreadGrid& grid, std::int32_t after) {
  // Row numbers start at 1; passing 0 gives the first visible row, as SelectFirstRegisterRow does.
  for (std::int32_t row = after + 1; row <= grid.DataRowCnt(); ++row)
    if (!grid.RowHidden(row)) return row;
  return 0;
}

}  // namespace

// ---- construction ----

frmKVTrn& frmKVTrn::instance() {
  // Created on first use; later calls return the same window until release().
  if (!held()) held() = new frmKVTrn;
  return *held();
}

bool frmKVTrn::exists() { return held() != nullptr; }

// delete runs the destructor, which already clears held(); the reset after it also covers a null
// held(), where delete does nothing.
void frmKVTrn::release() {
  delete held();
  held() = nullptr;
}

// The caption set here is set again by startSequence, which also restores the saved position.
frmKVTrn::frmKVTrn() : Form("frmKVTrn") {
  Caption = std::string(Personality::ProductName) + " Transactions";
  Width = 11970;
  Height = 7875;
  FontName = "MS Sans Serif";
  FontSize = 8.25;

  // The toolbar band is 630 high, which is why the statement frame below starts at top 630.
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
  // Each entry is index, left, top and width, and every label is 240 high; the entries of width 0
  // give the hidden labels 5, 8 and 10.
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
  // Gaining focus makes the box's text bold and losing it makes it plain again, through FocusBas.
  chkRememberPay.GotFocus = [this] { FocusBas::CheckBoxBoldOn(chkRememberPay); };
  chkRememberPay.LostFocus = [this] { FocusBas::CheckBoxBoldOff(chkRememberPay); };
  lblBalDate.Visible = false;
  lblBalAmt.Visible = false;

  fraGrd.Caption = "New &Transactions";
  grdKVTrn.Container = &fraGrd;
  picSplit.Container = &fraGrd;
  picSplit.ToolTipText = "move to change size of viewing area";
  // A first height only; startSequence sets the splitter to five pixels.
  picSplit.Height = 75;
  // Both combos start hidden inside the new-transactions frame; FileOpen and ClearHiddenActiveRow
  // hide them again.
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
  // Only F1 is passed down to the window; the grid's other key-downs stay with the grid.
  grdKVTrn.KeyDown = [this](int& keyCode, int shift) {
    if (keyCode == kv::key::F1) Form_KeyDown(keyCode, shift);
  };

  buildMenus();
}

frmKVTrn::~frmKVTrn() {
  if (held() == this) held() = nullptr;
}

void frmKVTrn::buildMenus() {
  using kv::KeyChord;
  using kv::shiftmask::Ctrl;
  const std::string product = Personality::ProductName;
  mnuFile.Caption = "&File";
  mnuFilePost.Caption = "Post &Transactions";
  mnuFilePost.Shortcut = KeyChord{'T', Ctrl};
  mnuFileOpen.Caption = "&Open " + product + " File...";
  mnuFileOpen.Shortcut = KeyChord{'O', Ctrl};
  mnuMonth.Caption = "&Month";
  // Twelve month items, indexes 1..12, captioned from the 0-based MonthAbbrev until
  // SetMonthMenuCaptions replaces the captions.
  for (int i = 1; i <= 12; ++i) {
    kv::Menu& item = mnuMmm.add(i);
    item.setParent(&mnuMonth);
    item.Caption = ValidateBas::MonthAbbrev(i - 1);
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
  mnuViewTransSummaryAfterLoad.Caption = "Transactions S&ummary After Load";
  mnuViewlinetest.Caption = "-";
  mnuViewBrokerTranFile.Caption = "Broker &Transaction File";
  mnuViewOptionsFile.Caption = "Transaction &Options File";

  mnuTools.Caption = "&Tools";
  mnuKVTranOptions.Caption = product + " Transaction &Options...";
  mnuSplitTrn.Caption = "Split &Transaction...";
  mnuPositions.Caption = "&Positions...";
  mnuPeriodicTrans.Caption = "&Periodic Transactions...";
  mnuAutomaticEntries.Caption = "Automatic &Entries...";
  mnuInfoNameAddress.Caption = "Info for Na&me && Address...";
  mnuToolsCOA.Caption = "&Chart of Accounts...";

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

  // These handlers are set before the hiding loop below, which keeps only items that have a Click.
  mnuFilePost.Click = [this] { FilePost(); };
  mnuFileOpen.Click = [this] { FileOpen(); };
  mnuFileClose.Click = [this] { FileClose(); };
  mnuViewMatched.Click = [this] { ViewMatched(); };
  mnuHelpContents.Click = [] { WinHelp::ShowHelp("Contents"); };

  // Commands whose work this program does not have yet stay off the menus (they keep their
  // check marks and enabled states, which the register reads); a menu left without a command
  // is hidden with them.
  for (kv::Menu* title : menuBar()) {
    bool anyShown = false;
    for (kv::Menu* item : title->items()) {
      // mnuFileLine is the one separator kept; mnuViewlinetest has no Click and is hidden like a
      // command, and the month items, with no Click here, are hidden too.
      const bool hasCommand = static_cast<bool>(item->Click) || item == &mnuFileLine;
      if (!hasCommand) item->Visible = false;
      anyShown = anyShown || hasCommand;
    }
    // A title is hidden only when none of its items was kept.
    if (!anyShown) title->Visible = false;
  }
}

void frmKVTrn::buildToolbar() {
  // Keys and tooltips keep kToolbar's order; list joins the keys, each followed by ":", giving
  // "Post:Open:Help:Close:".
  std::vector<std::string> keys, tooltips;
  std::string list;
  for (const ToolbarEntry& e : kToolbar) {
    keys.push_back(e.key);
    tooltips.push_back(e.tooltip);
    list += std::string(e.key) + ":";
  }
  for (int i = 0; i < static_cast<int>(std::size(kToolbar)); ++i) {
    // Both image lists get the same pictures under indexes 1..4.
    imlToolBarSmall.ListImages.Add(i + 1, {}, kToolbar[i].picture);
    imlToolBarLarge.ListImages.Add(i + 1, {}, kToolbar[i].picture);
  }
  ToolBar2Bas::LoadToolbarImageKeys(tbrToolBar, imlToolBarSmall, imlToolBarLarge, keys, tooltips);
  ToolBar2Bas::BuildToolbar(tbrToolBar, imlToolBarLarge, list, true);
  ToolBar2Bas::SetToolbarImageList(tbrToolBar, imlToolBarSmall, imlToolBarLarge, false);
  ToolBar2Bas::ShowToolbarCaptions(tbrToolBar, true);
  tbrToolBar.ButtonClick = [this](kv::Button& b) { buttonClicked(b.Key()); };
}

void frmKVTrn::buttonClicked(const std::string& key) {
  // Any other key is ignored.
  if (key == "Post") FilePost();
  else if (key == "Open") FileOpen();
  else if (key == "Help") ShowWindowHelp();
  else if (key == "Close") FileClose();
}

// ---- load ----

void frmKVTrn::Form_Initialize() {
  // This layout uses whatever SplitPercent already held; the 86 set next is the new-transactions
  // grid's share, in percent, for later layouts.
  ArrangeRegisterWindow();
  SplitPercent = 86;
}

void frmKVTrn::Form_Load() {
  // Binding comes before startSequence, whose steps and FileOpen call into these modules;
  // Form_Unload binds empty sets to undo it.
  KVTrnBas::BindRegisterControls({.grdKVTrn = &grdKVTrn,
                                  .grdHVTrn = &grdHVTrn,
                                  .sbrStatusBar = &sbrStatusBar,
                                  .chkRememberPay = &chkRememberPay,
                                  .cboPayee = &cboPayee,
                                  .cboAccount = &cboAccount,
                                  .fraHVTrn = &fraHVTrn,
                                  .lblBrokerStmt = &lblBrokerStmt,
                                  .fraBrokerStmt = &fraBrokerStmt,
                                  .mnuViewMatched = &mnuViewMatched,
                                  .mnuFilePrintExisting = &mnuFilePrintExisting});
  LoadTrnBas::BindLoadControls({.frmKVTrn = this,
                                .mnuViewInvestmentData = &mnuViewInvestmentData,
                                .mnuViewRowNo = &mnuViewRowNo,
                                .mnuFilePrint = &mnuFilePrint,
                                .mnuFilePost = &mnuFilePost,
                                .mnuSplitTrn = &mnuSplitTrn,
                                .mnuPositions = &mnuPositions});
  startSequence();
}

void frmKVTrn::startSequence() {
  const std::string product = Personality::ProductName;
  const bool bank = Personality::IPrice_TransactionSW == Personality::kBankTransactions;
  // An item is shown only when asked to be and when it has a Click handler; mnuPositions gets none
  // in this file, so the broker branch leaves it hidden.
  auto showIfCommand = [](kv::Menu& item, bool visible) { item.Visible = visible && static_cast<bool>(item.Click); };
  // The steps run in list order under the ErrorNumberAsk policy, and their names are empty; the
  // first step and the last set MousePointer, 11 and then 0, around the rest.
  kv::RunSteps(
      {{"", [this] { MousePointer = 11; }},
       {"", [this] { CellLeaveAllowed = true; }},
       {"", [this] { picSplit.Height = 5 * kv::TwipsPerPixel; }},
       {"", [this] { ApplyRegisterMenuPermissions(UserProfileBas::CurrentUserViewCol()); }},
       {"", [] { KVTrnBas::SetRegisterCellColour(kWhite); }},
       {"", [this] { grdKVTrn.DisplayRowHeaders = false; }},
       {"",
        [this, product] {
          Caption = product + " Transactions";
          fraGrd.Caption = "New &" + product + " Transactions";
        }},
       {"", [this] { FormBas::RestoreFormPosition(kSection, *this, false, true); }},
       {"", [this, product] { mnuFileOpen.Caption = "&Open " + product + " File..."; }},
       {"", [this] { SetMonthMenuCaptions(); }},
       {"", [this] { mnuFilePrintExisting.Enabled = false; }},
       {"",
        [this, product] {
          mnuKVTranOptions.Caption = product + " Transaction &Options...";
          // The Bank wording of this item is set in both editions.
          mnuViewBrokerTranFile.Caption = "Bank &Transaction File";
        }},
       {"",
        [this, bank, showIfCommand] {
          // In the bank edition the statement panel, the data menu and the Remember Payee wording
          // become bank ones, and the four investment menus are hidden.
          if (bank) {
            Icon = "korvane";
            for (kv::Menu* item : {&mnuSubtotalbySymbol, &mnuViewSecTypeDesc, &mnuViewSourceCodes, &mnuPositions})
              item->Visible = false;
            mnuViewInvestmentData.Caption = "Bank D&ata";
            mnuViewBrokerStmt.Caption = "&Bank Statement";
            fraBrokerStmt.Caption = "Bank Statement";
            KVTrnOptBas::KVTrnOptionsSetchkRememberPayCaption();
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
          KVTrnBas::HideLedgerGrid();
        }},
       {"",
        [this] {
          // No row carries the combos until SelectFirstRegisterRow picks one.
          PayeeComboRow = 0;
          AccountComboRow = 0;
        }},
       {"",
        [this] {
          // Read from the stored setting; true when none is saved.
          mnuSoftwareUpdateReminder.Checked = WinIniHVbas::GetHVWinIniBool(kSection, "SoftwareUpdateReminder", true);
        }},
       {"", [this, product] { mnuHelpAbout.Caption = "&About " + product + "..."; }},
       {"", [this] { Show(); }},
       {"", [this] { ApplyTestModeMenus(); }},
       {"",
        [] {
          // The code lists are filled before FileOpen, so rows being loaded can be given codes by
          // position; Post then stays disabled until a load succeeds in ShowLoadedTransactions.
          TrnCodesBas::OFXTrnTypeList();
          TrnCodesBas::DistAccountList();
        }},
       {"", [this] { EnablePostCommand(false); }},
       {"", [this] { FileOpen(); }},
       {"", [this] { MousePointer = 0; }}},
      AlertBoxBas::ErrorNumberAsk());
}

void frmKVTrn::Form_Activate() { ApplyTestModeMenus(); }

void frmKVTrn::Form_Resize() {
  // Any window state other than 1 lays the window out again.
  if (WindowState() != 1) ArrangeRegisterWindow();
}

void frmKVTrn::ApplyTestModeMenus() { ShowTestModeMenus(KorvaneBas::IsTestMode()); }

void frmKVTrn::ShowTestModeMenus(bool visible) {
  // An item is shown only in test mode and only when it has a Click handler; without one it stays
  // hidden even in test mode.
  for (kv::Menu* item : {&mnuViewInvestmentData, &mnuViewOptionsFile, &mnuViewlinetest, &mnuViewBrokerTranFile})
    item->Visible = visible && static_cast<bool>(item->Click);
}

void frmKVTrn::ApplyRegisterMenuPermissions(std::int32_t column) {
  // Each item's enabled state follows the user's permission under the given id in the view column.
  UserProfileBas::EnableMenuByPermission(column, 222, mnuPeriodicTrans);
  UserProfileBas::EnableMenuByPermission(column, 223, mnuAutomaticEntries);
  UserProfileBas::EnableMenuByPermission(column, 228, mnuInfoNameAddress);
  UserProfileBas::EnableMenuByPermission(column, 408, mnuToolsCOA);
}

void frmKVTrn::SetMonthMenuCaptions() {
  const std::string& names = MonthBas::FiscalMonthNames();
  for (int i = 1; i <= 12; ++i) {
    // Names come in 12-character slots: month 3's name is at offsets 24..35, trimmed; when the
    // names text ends before a slot starts, the month falls back to its abbreviation.
    const std::size_t slot = static_cast<std::size_t>(i - 1) * 12;
    std::string caption = slot < names.size() ? kv::Trim(names.substr(slot, 12)) : ValidateBas::MonthAbbrev(i - 1);
    const int pos = MonthBas::MonthMenuAccessKeyPos(caption);
    // A 1-based position inside the caption gets "&" before that character, so "March" with 1
    // becomes "&March"; any other position leaves the caption without an access key.
    if (pos >= 1 && pos <= static_cast<int>(caption.size())) {
      const std::size_t at = static_cast<std::size_t>(pos - 1);
      caption = caption.substr(0, at) + "&" + caption.substr(at);
    }
    mnuMmm(i).Caption = caption;
    // Only the current month's item is checked.
    mnuMmm(i).Checked = i == KorvaneBas::CurrentMonth();
  }
}

void frmKVTrn::EnablePostCommand(bool enabled) {
  // The menu item and the toolbar button are switched together, so Ctrl+T and the button always
  // agree.
  mnuFilePost.Enabled = enabled;
  ToolBar2Bas::EnableToolbarButton(tbrToolBar, "Post", enabled);
}

// ---- layout ----

void frmKVTrn::ArrangeRegisterWindow() {
  const int innerWidth = ScaleWidth(), innerHeight = ScaleHeight();
  int top = 0;
  // Layout goes top to bottom with top as the height used so far: the toolbar's bottom edge when
  // it is shown, else its top.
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
      KVTrnBas::LayoutStatementPanel(top);
      top = Int(top + fraBrokerStmt.Height());
    }
  });
  // The frame stays hidden while its grids are moved and is shown again at the end.
  ignoring([&] { fraGrd.Visible = false; });
  int area = 0;
  ignoring([&] {
    area = Int(innerHeight - top);
    // area is the height left between the bands above and the status bar; if this step fails, area
    // stays 0.
    if (sbrStatusBar.Visible()) area = Int(area - sbrStatusBar.Height());
  });
  // The status bar keeps to the bottom edge, as a bottom-aligned bar does.
  ignoring([&] { sbrStatusBar.Move(0, innerHeight - sbrStatusBar.Height(), innerWidth, sbrStatusBar.Height()); });
  ignoring([&] { fraGrd.Move(0, top, innerWidth, area); });
  int gridHeight = 0;
  ignoring([&] {
    const int splitter = picSplit.Height();
    // With area 6000 and a 75 splitter: 6000 - 75 - 37.5 = 5887.5, Int rounds that to 5888, and 86
    // * 5888 / 100 = 5063 in integer division.
    gridHeight = SplitPercent * Int(area - splitter - splitter / 2.0) / 100;
  });
  // The grid sits below the frame's caption band, so in the example it is 5063 - 240 = 4823 high.
  ignoring([&] { grdKVTrn.Move(0, kFramePad, innerWidth, gridHeight - kFramePad); });
  ignoring([&] {
    const int fivePixels = Int(kv::TwipsPerPixel * 5);
    int splitTop = gridHeight;
    // The splitter goes at the grid's bottom but no lower than two five-pixel heights above the
    // inner bottom: 150 twips at 15 twips per pixel.
    if (innerHeight - 2 * fivePixels < gridHeight) splitTop = innerHeight - 2 * fivePixels;
    picSplit.Top = splitTop;
    picSplit.Width = innerWidth - fivePixels;
  });
  int ledgerHeight = 0;
  // The ledger frame gets what is left, 6000 - 5063 - 75 = 862 in the example, and is placed just
  // under the splitter.
  ignoring([&] { ledgerHeight = Int(area - gridHeight - picSplit.Height()); });
  ignoring([&] {
    fraHVTrn.Move(0, fraGrd.Top() + gridHeight + picSplit.Height(), innerWidth, ledgerHeight);
    grdHVTrn.Move(0, kFramePad, innerWidth, ledgerHeight - kFramePad);
  });
  ignoring([&] { fraGrd.Visible = true; });
}

void frmKVTrn::RefreshRegisterScrollBars() {
  // Each setting is a step of its own, so a failing first step does not skip setting 3.
  ignoring([&] { grdKVTrn.ScrollBars = 0; });
  ignoring([&] { grdKVTrn.ScrollBars = 3; });
}

void frmKVTrn::ShowWindowHelp() { WinHelp::ShowHelp(Caption()); }

// ---- File > Open ----

void frmKVTrn::FileOpen() {
  // The combos are hidden before loading so that none stays over the rows of an earlier load.
  cboPayee.Visible = false;
  cboAccount.Visible = false;
  // Back to the unposted rows of a cancelled File > Open: they stay as the user left them.
  if (!LoadTrnBas::LoadTransactions()) return;
  grdKVTrn.EditEnterAction = kv::spread::EnterNext;
  Refresh();
  // The grid is hidden while its rows are sorted and displayed, and shown again before matching.
  grdKVTrn.Visible = false;
  ShowLoadedTransactions();
  grdKVTrn.Visible = true;
  RefreshRegisterScrollBars();
  // Matching runs on the displayed rows, and only after it is the first row selected.
  KVTrnBas::MatchTransactions(true);
  SelectFirstRegisterRow();
}

void frmKVTrn::ShowLoadedTransactions() {
  PleaWaitBas::PleaseWaitOn();
  // Post is enabled only here, once a load has displayed its rows.
  KVTrnBas::SortRegisterRows(3, 2, 5);
  KVTrnBas::DisplayTransactions();
  EnablePostCommand(true);
  PleaWaitBas::PleaseWaitOff();
}

void frmKVTrn::SelectFirstRegisterRow() {
  // Nothing is selected in an empty grid or in one whose rows are all hidden.
  if (grdKVTrn.DataRowCnt() == 0) return;
  const std::int32_t row = nextVisibleRow(grdKVTrn, 0);
  if (row == 0) return;
  // The first visible row becomes the active cell in the post column and the top row, and both
  // combos follow it.
  grdKVTrn.SetActiveCell(KVTrnBas::PostColumnNumber(), row);
  grdKVTrn.TopRow = row;
  PayeeComboRow = row;
  AccountComboRow = row;
  grdKVTrn.LeftCol = KVTrnBas::MatchColumnNumber();
  KVTrnBas::TransactionDetailText(row);
  KVTrnBas::HighlightRegisterPair(row);
  // Focus is set only while the window is shown.
  if (Visible()) grdKVTrn.SetFocus();
}

// ---- posting ----

std::int32_t frmKVTrn::CountRowsToPost(std::int32_t first, std::int32_t last) {
  if (grdKVTrn.DataRowCnt() == 0) return 0;
  std::int32_t count = 0;
  // If first is past last, nothing is counted; hidden rows never count, and Row is left at last.
  for (std::int32_t row = first; row <= last; ++row) {
    grdKVTrn.Row = row;
    if (!grdKVTrn.RowHidden(row) && KVTrnBas::IsRowToBePosted(row)) ++count;
  }
  return count;
}

void frmKVTrn::FilePost() {
  const std::string product = Personality::ProductName;
  std::int32_t first = 1, last = grdKVTrn.DataRowCnt();
  std::string word;
  int col = 0, row = 0, col2 = 0, row2 = 0;
  // A selected block that starts at a data row limits posting to its rows; otherwise rows
  // 1..DataRowCnt are used.
  if (grdKVTrn.GetSelectedBlock(col, row, col2, row2) && row >= 1) {
    first = row;
    last = row2;
    word = " Selected";
  }
  if (grdKVTrn.DataRowCnt() == 0) {
    // With no rows, the question offers to close the window; an answer of 1 closes it.
    if (AlertBoxBas::AlertYesNoCancel("No transactions to post." + std::string(CrLf) + CrLf + "Exit " + product + "?") == 1)
      FileClose();
    return;
  }
  const std::int32_t count = CountRowsToPost(first, last);
  std::string question = "Post " + std::to_string(count) + word + " Transactions for ";
  // Post-month option 2 posts each row in the month of its own date; any other value names the
  // current month, so month 3 asks about MonthAbbrev(2).
  if (KVTrnOptBas::GetPostMonth() == 2)
    question += "month based on date of each transaction?";
  else
    question += ValidateBas::MonthAbbrev(KorvaneBas::CurrentMonth() - 1) + "?";  // 0: the first month
  // Only a Yes posts; No and Cancel leave the rows as they are.
  if (kv::MsgBox(question, kv::mb::YesNoCancel + kv::mb::Question) == kv::mb::Yes) PostMarkedRows(first, last);
}

void frmKVTrn::PostMarkedRows(std::int32_t first, std::int32_t last) {
  KVTrnBas::PostTransactions(first, last);
  // The exit question comes only when posting has left the active row hidden.
  if (ClearHiddenActiveRow()) {
    if (AlertBoxBas::AlertYesNoCancel("All transactions posted." + std::string(CrLf) + CrLf + "Exit " +
                                      Personality::ProductName + "?") == 1)
      FileClose();
  }
}

void frmKVTrn::ViewMatched() {
  // The check mark is flipped first, and the grid then shows or hides matched rows to agree with
  // it.
  mnuViewMatched.Checked = !mnuViewMatched.Checked();
  KVTrnBas::ShowMatchedRows(mnuViewMatched.Checked());
  ClearHiddenActiveRow();
}

bool frmKVTrn::ClearHiddenActiveRow() {
  const std::int32_t row = grdKVTrn.ActiveRow();
  grdKVTrn.Row = row;
  // Row 0, or an active row that is visible, leaves the combos and detail untouched and returns
  // false.
  if (row < 1 || !grdKVTrn.RowHidden(row)) return false;
  cboPayee.Visible = false;
  cboAccount.Visible = false;
  // Passes row 0 to the detail text, as for no row.
  KVTrnBas::TransactionDetailText(0);
  return true;
}

// ---- keys ----

void frmKVTrn::Form_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode == kv::key::F1) {
    // Set to 0 so the key goes no further once help is shown.
    KeyCode = 0;
    ShowWindowHelp();
  }
}

void frmKVTrn::Form_KeyUp(int& KeyCode, int Shift) {
  // Only Alt alone counts: Alt together with Ctrl or Shift gives another mask and is ignored.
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
  // The month items get no Click in this file; without one, Alt+N or Alt+P is swallowed and does
  // nothing.
  if (month->Click) month->Click();
}

// ---- closing ----

void frmKVTrn::FileClose() { Unload(); }

void frmKVTrn::Form_Unload(int& Cancel) {
  (void)Cancel;
  // Help is closed and the window position saved before any form is unloaded.
  WinHelp::CloseHelp();
  FormBas::SaveFormPosition(kSection, *this);
  // Remember Payee belongs to a bank account's section; before any statement there is none.
  if (KVTrnBas::HasNonBlankText(KVTrnBas::CurrentBankAccountNumber())) KVTrnOptBas::SaveRememberPayee();
  // The other forms are unloaded, then the module bindings are emptied, then the program ends.
  UnloadAllFormsBas::UnloadAllForms(*this);
  KVTrnBas::BindRegisterControls({});
  LoadTrnBas::BindLoadControls({});
  KorvaneBas::EndProgram();
}
