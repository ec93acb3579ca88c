// The register window's life: its controls, the start sequence, the layout, File > Open, posting,
// the window's keys and the shutdown. The grids' events, the payee and account boxes, the menus
// and the printing commands are in the other RegisterWindow files (see the header's map).
#include "program/RegisterWindow.h"

#include "accounts/ChartWindow.h"
#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/RegisterHeadings.h"
#include "base/Session.h"
#include "base/TypedDates.h"
#include "controls/ToolbarModel.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/ProgramSettings.h"
#include "desktop/UnloadAllWindows.h"
#include "desktop/WindowPlacement.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "program/RegisterOptionsWindow.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/PostRun.h"
#include "posting/TransactionSummary.h"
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

constexpr const char* kRegisterSection = "Korvane";
constexpr long kWhite = 0xFFFFFF;
constexpr long kWindowButtonFace = 0x8000000F;
constexpr int kFramePad = 240;  // a frame's caption band: its grid starts this far below its top
constexpr int kLedgerMinRows = 3;  // rows the ledger grid keeps on view whatever the split

RegisterWindow*& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static RegisterWindow* window = nullptr;
  return window;
}

// The window keeps what it shows while a load changes most of it, and is drawn once, with all of
// it, when the load is done: not again each time the load serves the window events (its progress
// windows do) and once more after.
class HeldDrawing {
 public:
  explicit HeldDrawing(kv::Form& form) : form_(form) { kv::backend().holdDrawing(form_, true); }
  ~HeldDrawing() { kv::backend().holdDrawing(form_, false); }
  HeldDrawing(const HeldDrawing&) = delete;
  HeldDrawing& operator=(const HeldDrawing&) = delete;

 private:
  kv::Form& form_;
};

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

constexpr int kScrollBarTwips = 255;  // room for a grid's horizontal scroll bar

// The height a grid needs for its headings, `rows` rows and its horizontal scroll bar, below its
// frame's caption band.
int gridHeightFor(const kv::SpreadGrid& grid, int rows) {
  return kFramePad + grid.RowHeightToTwips(0) + rows * grid.RowHeightToTwips(1) + kScrollBarTwips;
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
  // View > Large Icons shows the large pictures, Small Icons the small ones.
  imlToolBarLarge.ImageWidth = 24;
  imlToolBarLarge.ImageHeight = 24;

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
  lblBalDate.Visible = false;
  lblBalAmt.Visible = false;

  fraGrd.Caption = "New &Transactions";
  grdKVTrn.Container = &fraGrd;
  picSplit.Container = &fraGrd;
  picSplit.ToolTipText = "move to change size of viewing area";
  picSplit.Height = 75;
  picSplit.DragMode = 1;
  picSplit.MousePointer = 7;  // north-south sizing
  picSplit.BorderStyle = 0;
  for (kv::ComboBox* box : {&cboPayee, &cboAccount}) {
    box->Container = &fraGrd;
    box->Visible = false;
  }
  cboAccount.MaxLength = 255;
  fraHVTrn.Caption = "Existing &Halvorn Transactions";
  grdHVTrn.Container = &fraHVTrn;
  sbrStatusBar.Height = 315;
  imlGrd.ListImages.Add(1, "drag", "drag");
  imlGrd.ListImages.Add(2, "nodrag", "nodrag");

  buildMenus();
  DefineRegisterToolbar();
  wireMenus();
  wireGrids();
  wireBoxes();
  chkRememberPay.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkRememberPay); };
  chkRememberPay.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkRememberPay); };
}

RegisterWindow::~RegisterWindow() {
  if (held() == this) held() = nullptr;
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
                                  .mnuAllowEdit = &mnuAllowEdit,
                                  .mnuViewPayNo = &mnuViewPayNo,
                                  .mnuViewActNo = &mnuViewActNo,
                                  .mnuFilePrintExisting = &mnuFilePrintExisting,
                                  .mnuViewTransSummaryAfterLoad = &mnuViewTransSummaryAfterLoad,
                                  .mnuViewTransSummaryAfterPost = &mnuViewTransSummaryAfterPost,
                                  .mnuAutoEntry = &mnuAutoEntry,
                                  .activeRowHidden = &RegisterWindow::AfterRowsRearranged});
  StatementLoader::BindLoadControls({.registerWindow = this,
                                     .mnuViewInvestmentData = &mnuViewInvestmentData,
                                     .mnuViewRowNo = &mnuViewRowNo,
                                     .mnuFilePrint = &mnuFilePrint,
                                     .mnuFilePost = &mnuFilePost,
                                     .mnuSplitTrn = &mnuSplitTrn,
                                     .mnuPositions = &mnuPositions,
                                     .showOptionsWindow = &RegisterOptionsWindow::ShowModal,
                                     .checkMatchedRows = &PostRun::CheckMatchedRows});
  startSequence();
}

void RegisterWindow::startSequence() {
  const std::string product = Edition::ProductName;
  const bool bank = Edition::IPrice_TransactionSW == Edition::kBankTransactions;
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
       {"", [this] { WindowPlacement::RestoreFormPosition(kRegisterSection, *this, false, true); }},
       {"", [this] { LoadRegisterPreferences(); }},
       {"", [this, product] { mnuFileOpen.Caption = "&Open " + product + " File..."; }},
       {"", [this] { SetMonthMenuCaptions(); }},
       {"", [this] { mnuFilePrintExisting.Enabled = false; }},
       {"",
        [this, product] {
          mnuKVTranOptions.Caption = product + " Transaction &Options...";
          mnuViewBrokerTranFile.Caption = "Bank &Transaction File";
        }},
       {"",
        [this, bank] {
          if (bank) {
            Icon = "korvane";
            for (kv::Menu* item : {&mnuSubtotalbySymbol, &mnuViewSecTypeDesc, &mnuViewSourceCodes, &mnuPositions})
              item->Visible = false;
            mnuViewInvestmentData.Caption = "Bank D&ata";
            mnuViewBrokerStmt.Caption = "&Bank Statement";
            fraBrokerStmt.Caption = "Bank Statement";
            RegisterOptions::KVTrnOptionsSetchkRememberPayCaption();
          } else {
            mnuPositions.Visible = true;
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
            // The register's own columns before the window is first shown: its views then lay out
            // these, not a blank sheet's 500 columns each.
            grid->MaxCols = Register::kMaxCols;
            grid->ShadowColor = kWindowButtonFace;
            grid->ShadowDark = kWindowButtonFace;
          }
          Register::HideLedgerGrid();
        }},
       {"",
        [] {
          // The checking-account headings: the register compares a row's ID with their deposit word.
          std::string titles;
          RegisterHeadings::BuildRegisterColumnTitles(102, titles);
        }},
       {"",
        [this] {
          PayeeComboRow = 0;
          AccountComboRow = 0;
        }},
       {"",
        [this] {
          mnuSoftwareUpdateReminder.Checked = ProgramSettings::GetHVWinIniBool(kRegisterSection, "SoftwareUpdateReminder", true);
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
       {"", [this] { syncToolbarButtons(); }},
       {"", [this] { LoadColumnWidths(); }},
       {"", [this] { placeCombos(); }},
       {"", [this] { MousePointer = 0; }}},
      MessageBoxes::ErrorNumberAsk());
}

void RegisterWindow::Form_Activate() { ApplyTestModeMenus(); }

void RegisterWindow::Form_Resize() {
  if (WindowState() != 1) ArrangeRegisterWindow();
}

void RegisterWindow::ApplyTestModeMenus() { ShowTestModeMenus(Session::IsTestMode()); }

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
    // The ledger grid keeps its headings and a few rows on view, so a large split or a small
    // window never leaves it without a row; the register grid keeps one row before it.
    const int ledgerRoom = area - splitter - gridHeightFor(grdHVTrn, kLedgerMinRows);
    if (gridHeight > ledgerRoom) gridHeight = std::max(ledgerRoom, std::min(gridHeight, gridHeightFor(grdKVTrn, 1)));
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
  ignoring([&] { standBoxesOverTheirRows(); });
  ignoring([&] { fraGrd.Visible = true; });
}

void RegisterWindow::placeCombos() {
  PlacePayeeCombo(PayeeComboRow);
  PlaceAccountCombo(AccountComboRow);
}

void RegisterWindow::RefreshRegisterScrollBars() {
  ignoring([&] { grdKVTrn.ScrollBars = 0; });
  ignoring([&] { grdKVTrn.ScrollBars = 3; });
}

void RegisterWindow::ShowWindowHelp() { HelpPages::ShowHelp(Caption()); }

// ---- File > Open ----

void RegisterWindow::FileOpen() {
  hideBox(cboPayee);
  hideBox(cboAccount);
  bool loaded = false;
  {
    struct Opening {
      bool& flag;
      ~Opening() { flag = false; }
    };
    opening_ = true;
    const Opening opening{opening_};
    loaded = StatementLoader::LoadTransactions();
  }
  // Back to the unposted rows of a cancelled File > Open: they stay as the user left them.
  if (!loaded) {
    FollowActiveRow();
    return;
  }
  // The remembered names the display leaves to the user, told once the register shows its rows.
  Register::RememberedPayeeOffers left;
  {
    const HeldDrawing drawing(*this);
    grdKVTrn.EditEnterAction = kv::spread::EnterNext;
    Refresh();
    // Out of sight while the display pass sorts and fills it; in sight again however the pass
    // ends, one that met a lost ledger included.
    grdKVTrn.Visible = false;
    struct ShownAgain {
      kv::SpreadGrid& grid;
      ~ShownAgain() { grid.Visible = true; }
    } const shownAgain{grdKVTrn};
    {
      // The grid's view takes the displayed rows in their font, shown again with fresh scroll bars,
      // in one go: not once for each of these steps.
      const Register::HeldRedraw held(grdKVTrn);
      const Register::RowIdKinds ids = ShowLoadedTransactions(left);
      columnsLaidOut_ = true;
      ApplyRegisterFont(&ids);
      grdKVTrn.Visible = true;
      RefreshRegisterScrollBars();
    }
    Register::MatchTransactions(true);
    UnpostedFile::SettleRowsReadBack();
    SelectFirstRegisterRow();
  }
  UnpostedFile::TellRowsBackWithoutTheirAccount();
  UnpostedFile::TellRowsOfEarlierFilesLines();
  Register::TellRememberedNamesLeftToTheUser(left);
  // After matching, so that the reconcile block counts the matched amounts.
  if (mnuViewTransSummaryAfterLoad.Checked() && StatementLoader::LastLoadRead()) ShowTransactionSummary();
  syncToolbarButtons();
}

// ---- posting ----

std::int32_t RegisterWindow::CountRowsToPost(std::int32_t first, std::int32_t last) {
  if (grdKVTrn.DataRowCnt() == 0) return 0;
  std::int32_t count = 0;
  for (std::int32_t row = first; row <= last; ++row) {
    grdKVTrn.Row = row;
    if (Register::IsRowToBePosted(row)) ++count;
  }
  return count;
}

void RegisterWindow::FilePost() {
  // A payee merged or deleted since (in a window the register did not open itself) is not posted;
  // one renamed shows its new name.
  if (Register::ApplyReplacedPayees()) FollowActiveRow();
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
    if (MessageBoxes::AlertYesNoCancel("No transactions to post." + std::string(kv::CrLf) + kv::CrLf + "Exit " + product + "?") == 1)
      FileClose();
    return;
  }
  const std::int32_t count = CountRowsToPost(first, last);
  // No row to ask about: the run goes through the rows all the same (it tells what another user
  // changed in the matched rows' transactions), and says that none was marked.
  if (count == 0) return PostMarkedRows(first, last);
  std::string question = "Post " + std::to_string(count) + word + " Transactions for ";
  if (RegisterOptions::GetPostMonth() == 2)
    question += "month based on date of each transaction?";
  else
    question += TypedDates::MonthAbbrev(Session::CurrentMonth() - 1) + "?";  // 0: the first month
  if (kv::MsgBox(question, kv::mb::YesNoCancel + kv::mb::Question) == kv::mb::Yes) PostMarkedRows(first, last);
}

void RegisterWindow::PostMarkedRows(std::int32_t first, std::int32_t last) {
  const PostRun::RunReport report = PostRun::PostTransactions(first, last);
  // Rows of the register still marked, outside a selected block too: exiting would leave them.
  const bool marksLeft = report.marked && CountRowsToPost(1, grdKVTrn.DataRowCnt()) > 0;
  FollowActiveRow();
  if (!report.marked) return;
  // A row refused, a failure ignored or a run aborted leaves marked rows behind, and another
  // user's edits leave rows put back to post or to check: said, with what became of each, instead
  // of the question that all were posted.
  if (report.notPosted > 0 || report.toCheck > 0) {
    MessageBoxes::AlertExclamationTitled(PostRun::RunEndText(report), Edition::ProductName);
    return;
  }
  // Rows left unmarked whose save failed (its box told) are in no file: ending now would lose them;
  // nor is all said posted while a matched row could not be checked against the ledger, or while
  // any row is left to post: one waiting for the user's check (its line perhaps in no ledger
  // transaction), one without an account, one the user left unmarked. Each row's own state says
  // so, never whether it is shown, nor where the active cell stands.
  bool rowsLeft = false;
  for (std::int32_t row = 1; row <= grdKVTrn.DataRowCnt() && !rowsLeft; ++row)
    rowsLeft = !Register::NothingLeftToPost(row);
  if (!marksLeft && report.unpostedSaved && !report.matchesUnchecked && !rowsLeft) {
    if (MessageBoxes::AlertYesNoCancel("All transactions posted." + std::string(kv::CrLf) + kv::CrLf + "Exit " +
                                      Edition::ProductName + "?") == 1)
      FileClose();
  }
}

bool RegisterWindow::FollowActiveRow() {
  const std::int32_t row = grdKVTrn.ActiveRow();
  grdKVTrn.Row = row;
  const bool hidden = row >= 1 && row <= grdKVTrn.DataRowCnt() && grdKVTrn.RowHidden(row);
  if (row < 1 || row > grdKVTrn.DataRowCnt() || hidden) {
    closeCombos();
    Register::TransactionDetailText(0);
    return hidden;
  }
  ShowRegisterRow(row);
  return false;
}

void RegisterWindow::AfterRowsRearranged() {
  if (!exists() || instance().opening_ || !instance().Loaded()) return;
  instance().FollowActiveRow();
}

void RegisterWindow::closeCombos() {
  PayeeComboRow = 0;
  AccountComboRow = 0;
  hideBox(cboPayee);
  hideBox(cboAccount);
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
  WindowPlacement::SaveFormPosition(kRegisterSection, *this);
  SaveToolbarPreferences(IniFileName);
  SaveRegisterPreferences();
  SaveColumnWidths();
  // Remember Payee belongs to the account a load read it from; before any load nothing is saved.
  RegisterOptions::SaveRememberPayee();
  UnloadAllWindows::UnloadAllForms(*this);
  Register::BindRegisterControls({});
  StatementLoader::BindLoadControls({});
  ProgramStart::EndProgram();
}
