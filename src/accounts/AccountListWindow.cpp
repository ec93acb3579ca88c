// Map: design (constructor) - loading and its settings - answers, keys and mouse - the filters
// of the pop-up menu (Show Only, Include Sold, symbol) - columns (sort, hide) - find, export,
// print - layout and closing.
#include "accounts/AccountListWindow.h"

#include <algorithm>

#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "dialogs/ListWindowErrors.h"
#include "accounts/AccountQualifierDialog.h"
#include "base/TextFields.h"
#include "base/TypedKeys.h"
#include "controls/FlexColumnSettings.h"
#include "controls/FlexGridExport.h"
#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "dialogs/ListGridCommands.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"
#include "users/UserWindowHelpers.h"

namespace {

// With Ctrl, this key toggles Include Sold; the menu shows it as "Ctrl++".
constexpr int kKeypadPlus = kv::key::Add;
// ColumnCountsHidden and HideColumn both use this limit, so a visible column at 100 or less is
// checked as hidden in the Hide menu and is widened rather than toggled.
constexpr int kNarrowWidth = 100;  // twips: a column this narrow counts as hidden
constexpr int kDecimalType = 14;   // a decimal number: sorted by value, yet not by the number orders
// The user right checked in Form_Load; when it is denied, the Qualifier button and menu item are
// disabled.
constexpr int kListQualifierRight = 407;
// Compared with section_, the list title: the investment list shows the holding columns and turns
// Include Sold off when no setting is saved.
const char* const kInvestmentTitle = "Select Investment";
const char* const kAccountTitle = "Select Account";
const char* const kHeaderTip = "Click headers to sort columns.";

// A kColumns entry's position is the grid column it designs, and the Sort and Hide menu items use
// the same index.
struct ColumnDesign {
  const char* title;
  int width;
  int dataType;
  const char* menuCaption;
};
// Title, default width, value kind and the caption of its Sort and Hide items.
const ColumnDesign kColumns[AccountListWindow::ColumnCount] = {
    {"Account Name", 2700, kv::flex::DTString, "&Account Name"},
    {"No", 500, kv::flex::DTLong, "&Number"},
    {"Class", 800, kv::flex::DTString, "&Class"},
    {"Qualifier", 1200, kv::flex::DTString, "&Qualifer"},
    {"Sym/id", 600, kv::flex::DTString, "&Symbol/ID"},
    {"Format", 1200, kv::flex::DTString, "&Format"},
    {"#", 300, kv::flex::DTString, "Format &#"},
    {"COA", 600, kv::flex::DTLong, "C&OA"},
    {"Date Acq", 1000, kv::flex::DTDate, "&Date Acq"},
    {"Qty", 900, kDecimalType, "Qt&y"},
    {"Tax Basis", 900, kv::flex::DTCurrency, "Tax &Basis"},
    {"Avg Cost", 900, kv::flex::DTCurrency, "A&vg Cost"},
    {"Active From", 1000, kv::flex::DTString, "Active From"},
    {"Active To", 1000, kv::flex::DTString, "Active To"},
    {"Cost Basis", 900, kv::flex::DTCurrency, "Cost Basis"},
    {"Date Sold", 1000, kv::flex::DTDate, "Date Sold"},
};

// These six columns are hidden by default in every list but the investment one.
bool IsHoldingColumn(int c) {
  using W = AccountListWindow;
  return c == W::DateAcqCol || c == W::QtyCol || c == W::TaxBasisCol || c == W::AvgCostCol || c == W::CostBasisCol ||
         c == W::DateSoldCol;
}

// The sold-format test comes first, so a sold row fails every group while Include Sold is off.
// Groups 1 to 3 are the Ctrl+B, Ctrl+U and Ctrl+N items, and any other group fails every row.
bool IsClassInGroup(int group, const std::string& className, std::int16_t format, bool includeSold) {
  if (!AccountListCache::IncludeRowByFormat(format, includeSold)) return false;
  switch (group) {
    case 1: return className == "Asset" || className == "Liability";
    case 2: return className == "Asset" || className == "Liability" || className == "Equity";
    case 3: return className == "Income" || className == "Expense";
    default: return false;
  }
}

// Groups 1 to 10 follow the order of the format items in the Show Only menu. Groups 4 and 5 differ
// only in that 5 adds broker cash formats.
bool IsFormatInGroup(int group, std::int16_t n, bool includeSold) {
  using namespace AccountFormats;
  if (!AccountListCache::IncludeRowByFormat(n, includeSold)) return false;
  switch (group) {
    case 1: return IsStockFormat(n);
    case 2: return IsBondFormat(n);
    case 3: return IsMutualFundFormat(n);
    case 4: return IsSoldSecurityFormat(n) || IsTradedSecurityFormat(n);
    case 5: return IsBrokerCashFormat(n) || IsSoldSecurityFormat(n) || IsTradedSecurityFormat(n);
    case 6: return IsOtherInvestmentFormat(n);
    case 7: return IsLongTermInvestmentFormat(n);
    case 8: return IsInvestmentFormat(n);
    case 9: return IsPrivateEquityFMVFormat(n);
    case 10: return IsPrivateEquityFormat(n);
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- design

AccountListWindow::AccountListWindow() : kv::Form("frmActList") {
  Caption = kAccountTitle;
  MinButton = false;
  ShowInTaskbar = false;
  // Form_Resize later lays the grid and buttons out against this inner size.
  DesignSize::SetInnerSize(*this, 6585, 3675);
  flexActList.Move(0, 120, 5415, 3015);
  lblSymbol.Visible = false;
  lblSymbol.UseMnemonic = false;

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int width, height;
  };
  // Form_Resize adds up the widths of the indices OkButton through SymbolButton to get the
  // window's minimum width.
  const ButtonDesign buttons[] = {{OkButton, "O&K", "", 972, 372},
                                  {CancelButton, "Cancel", "", 972, 372},
                                  {HelpButton, "&Help", "Help for Account Selection", 972, 372},
                                  {MenuButton, "&Menu", "Opens Menu of Choices.", 972, 372},
                                  {QualifierButton, "&Qualifier...", "Select by Account Qualifier", 1095, 375},
                                  {SymbolButton, "S&ymbol...", "Select by Account Qualifier", 972, 375}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdListBox.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Width = d.width;
    b.Height = d.height;
  }
  // Enter clicks OK and Esc clicks Cancel through these flags.
  cmdListBox(OkButton).Default = true;
  cmdListBox(CancelButton).Cancel = true;
  // Clicks go to buttonClicked, key downs to windowKeyDown and key presses to buttonKeyPress; the
  // middle handler is left empty.
  DialogKeys::WireButtons(*this, cmdListBox, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           nullptr,
                           [this](int& k) { buttonKeyPress(k); }});

  // The pop-up menu. The shortcuts shown are the window's own keys (windowKeyDown).
  mnuPopup.Caption = "PopUp";
  // The menu is never shown in the bar; only PopupMenu from a right click or the Menu button opens
  // it.
  mnuPopup.Visible = false;
  mnuFind.Caption = "&Find...\tCtrl+F";
  mnuFindNext.Caption = "Find &Next\tF3";
  mnuRefresh.Caption = "Refresh\tF5";
  for (kv::Menu* line : {&mnuLine1, &mnuLine2, &mnuLine3, &mnuLine4, &mnuHideLine1, &mnuHideLine2, &mnuShowLine1,
                         &mnuShowLine2, &mnuShowLine3})
    line->Caption = "-";
  mnuSort.Caption = "&Sort";
  mnuHide.Caption = "Hi&de";
  // One Sort item and one Hide item per column, indexed by column number so that
  // SyncColumnMenuChecks can set mnuSortCol(c) and mnuHideCol(c) directly.
  for (int c = 0; c < ColumnCount; ++c) {
    kv::Menu& sort = mnuSortCol.add(c);
    sort.setParent(&mnuSort);
    sort.Caption = kColumns[c].menuCaption;
    // c is captured by value, so each item acts on its own column.
    sort.Click = [this, c] { ToggleColumnSort(c); };
    kv::Menu& hide = mnuHideCol.add(c);
    hide.setParent(&mnuHide);
    hide.Caption = kColumns[c].menuCaption;
    hide.Click = [this, c] { HideColumn(c); };
  }
  // The separators and the two commands follow the column items.
  for (kv::Menu* m : {&mnuHideLine1, &mnuHideReset, &mnuHideLine2, &mnuHideShowAll}) m->setParent(&mnuHide);
  mnuHideReset.Caption = "&Reset";
  mnuHideShowAll.Caption = "Show All";
  mnushowonlymenu.Caption = "Show &Only";
  mnuShowOnlyAll.Caption = "All &Classes";
  const char* const classes[] = {"&Assets", "&Liabilities", "E&quities", "&Income", "&Expenses"};
  // Items 1 to 5 are class numbers; ShowOnlyClass turns number i into class index i - 1. Form_Load
  // adds their Ctrl+digit shortcuts.
  for (int i = 1; i <= 5; ++i) {
    kv::Menu& m = mnuShowOnlyClass.add(i);
    m.setParent(&mnushowonlymenu);
    m.Caption = classes[i - 1];
    m.Click = [this, i] { ShowOnlyClass(i); };
  }
  const char* const groups[] = {"Assets && Lia&bilities\tCtrl+B", "Assets, Liabilities && Eq&uities\tCtrl+U",
                                "I&ncome && Expenses\tCtrl+N"};
  for (int i = 1; i <= 3; ++i) {
    kv::Menu& m = mnuShowClasses.add(i);
    m.setParent(&mnushowonlymenu);
    m.Caption = groups[i - 1];
    m.Click = [this, i] { ShowOnlyClassGroup(i); };
  }
  const char* const formats[] = {"Stoc&ks\tCtrl+K",
                                 "Bon&ds\tCtrl+D",
                                 "&Mutual Funds\tCtrl+M",
                                 "&Securities\tCtrl+S",
                                 "Securities + Broker Cas&h",
                                 "&Other Investments\tCtrl+O",
                                 "Long-&Term Investments\tCtrl+T",
                                 "In&vestments\tCtrl+V",
                                 "P&rivate Equity - FMV",
                                 "&Private Equity"};
  // Parented before the format items, so this separator falls between the class groups and the
  // formats.
  mnuShowLine2.setParent(&mnushowonlymenu);
  // Only seven format groups carry a shortcut; windowKeyDown holds the matching letter keys.
  for (int i = 1; i <= 10; ++i) {
    kv::Menu& m = mnuShowFormats.add(i);
    m.setParent(&mnushowonlymenu);
    m.Caption = formats[i - 1];
    m.Click = [this, i] { ShowOnlyFormatGroup(i); };
  }
  for (kv::Menu* m : {&mnuShowLine3, &mnuIncludeSold}) m->setParent(&mnushowonlymenu);
  mnuIncludeSold.Caption = "&+ Include Sold";
  // The default before LoadIncludeSoldSetting reads the saved or per-list value.
  mnuIncludeSold.Checked = true;
  mnuView.Caption = "&View";
  const char* const views[] = {"Active Accounts Only For &Current Year", "&Inactive Accounts Only For Current Year",
                               "&All Accounts For All Years"};
  for (int i = 1; i <= 3; ++i) {
    kv::Menu& m = mnuViewActive.add(i);
    m.setParent(&mnuView);
    m.Caption = views[i - 1];
    m.Click = [this, i] { ChooseActiveView(i); };
  }
  // View 1 is the default until LoadActiveViewSetting reads a saved view.
  mnuViewActive(1).Checked = true;
  mnuExporttoExcel.Caption = "Export to E&xcel";
  mnuPrintList.Caption = "Print &List";
  mnuPrintScreen.Caption = "&Print Screen";
  mnuQualifier.Caption = "Use &Qualifier...\tCtrl+Q";
  mnuUseSymbol.Caption = "Use S&ymbol...\tCtrl+Y";

  mnuFind.Click = [this] { FindInAccountList(false); };
  mnuFindNext.Click = [this] { FindInAccountList(true); };
  // -3 is the Refresh answer the list driver gets back.
  mnuRefresh.Click = [this] { Answer("-3"); };
  mnuHideReset.Click = [this] { ResetColumns(); };
  mnuHideShowAll.Click = [this] { ShowAllColumns(); };
  mnuShowOnlyAll.Click = [this] { ShowAllClasses(); };
  mnuIncludeSold.Click = [this] { ToggleIncludeSold(); };
  mnuExporttoExcel.Click = [this] { ExportAccountList(); };
  mnuPrintList.Click = [this] { PrintAccountList(); };
  mnuPrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };
  // -1 and -2 are the Qualifier and Symbol answers; the window only hides and leaves the dialogs
  // to its caller.
  mnuQualifier.Click = [this] { Answer("-1"); };
  mnuUseSymbol.Click = [this] { Answer("-2"); };

  kv::FlexGrid& g = flexActList;
  g.KeyDown = [this](int& k, int s) { listKeyDown(k, s); };
  g.KeyUp = [this](int& k, int s) { listKeyUp(k, s); };
  g.DblClick = [this] { listDblClick(); };
  g.MouseDown = [this](int button, int, float, float) { listMouseDown(button); };
  // The header tip tells the user that clicking a header sorts.
  g.MouseMove = [this](int button, int, float, float) { UserWindowHelpers::SetCellTip(*this, flexActList, button, kHeaderTip); };
  // A sort made by clicking a header is kept through KeepClickedSort.
  g.AfterSort = [this](int col, int order) { ListGridCommands::KeepClickedSort(flexActList, col, order); };
  g.BeforeScrollTip = [this](int row) { ListGridCommands::ShowSortedColumnTip(flexActList, row, NameCol); };
}

// ---------------------------------------------------------------- loading

void AccountListWindow::Form_Load() {
  // One error prompt serves every step. loadCompleted_ holds whether all steps ran, and
  // Form_Unload saves nothing otherwise, so a failed load leaves the stored settings as they were.
  const kv::StepAsk ask = ListWindowErrors::WindowStepAsk(*this, "Loading");
  loadCompleted_ = kv::RunSteps(
      {{"symbol", [&] {
          lblSymbol.Visible = false;
          // section_ is both the settings section and the title that picks the per-list defaults,
          // so it must be set before every later step.
          section_ = AccountLookup::GetAccountListTitle();
        }},
       {"position", [&] { WindowPlacement::RestoreFormPosition(section_, *this, false, true); }},
       {"grid", [&] {
          // No Show Only filter is active after a load, so ToggleIncludeSold reapplies the symbol
          // or sold filter instead.
          showOnlyKind_ = 0;
          showOnlyNumber_ = 0;
          FocusStyle::FormLoadHook(*this);
          // The grid and its default columns are set before the saved hidden flags are read, so
          // saved flags override defaults and not the other way round.
          SetUpAccountListGrid();
        }},
       {"columns", [&] {
          for (int c = 0; c < ColumnCount; ++c) {
            // Keys are ColHidden1 to ColHidden16, one above the column index; a blank value leaves
            // the default in place.
            const std::string hidden = ProgramSettings::GetHVWinIni(section_, "ColHidden" + std::to_string(c + 1));
            if (!hidden.empty()) flexActList.ColHidden(c) = ProgramSettings::IniTextToBool(hidden);
          }
          // The loader may set sortPending_; the sort itself waits for Form_Activate, when the
          // grid has its rows.
          FlexColumnSettings::LoadFlexColSettings(section_, flexActList, 0, ColumnCount - 1, sortPending_,
                                                  FlexColumnSettings::KeyForm::NumberLast);
        }},
       {"menus", [&] {
          // The Ctrl+1 to Ctrl+5 and Ctrl+0 shortcuts added here match the keys windowKeyDown
          // handles.
          for (int i = 1; i <= 5; ++i)
            mnuShowOnlyClass(i).Caption = mnuShowOnlyClass(i).Caption() + "\tCtrl+" + std::to_string(i);
          mnuShowOnlyAll.Caption = mnuShowOnlyAll.Caption() + "\tCtrl+0";
          mnuIncludeSold.Caption = mnuIncludeSold.Caption() + "\tCtrl++";
        }},
       {"include sold", [&] { LoadIncludeSoldSetting(); }},
       {"view", [&] { LoadActiveViewSetting(); }},
       {"qualifier", [&] {
          // Qualifier is disabled while the qualifier dialog is already open or when the user
          // lacks the right.
          if (AccountQualifier::IsQualifierDialogOpen() ||
              UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), kListQualifierRight))
            DisableQualifierCommand();
        }}},
      ask);
}

// The grid starts with its header row only, and the default widths and hidden flags are kept for
// Reset and for re-showing narrow columns.
void AccountListWindow::SetUpAccountListGrid() {
  kv::FlexGrid& g = flexActList;
  g.Cols = ColumnCount;
  g.FixedRows = 1;
  g.FixedCols = 0;
  g.Rows = 1;
  // Only the investment list shows the holding columns by default.
  const bool investment = section_ == kInvestmentTitle;
  defaultWidths_.assign(ColumnCount, 0);
  defaultHidden_.assign(ColumnCount, false);
  for (int c = 0; c < ColumnCount; ++c) {
    g.TextMatrix(0, c) = kColumns[c].title;
    defaultWidths_[static_cast<std::size_t>(c)] = kColumns[c].width;
    defaultHidden_[static_cast<std::size_t>(c)] = c == FormatNoCol || c == CodeCol || c == ActiveFromCol ||
                                                  c == ActiveToCol || (IsHoldingColumn(c) && !investment);
    g.ColDataType(c) = kColumns[c].dataType;
  }
  ApplyDefaultColumns();
  for (int c : {NameCol, QualifierCol, SymbolCol}) g.ColAlignment(c) = kv::flex::AlignLeftCenter;
  g.ExplorerBar = true;
  g.ScrollTips = true;
  g.AllowUserResizing = true;
}

void AccountListWindow::ApplyDefaultColumns() {
  for (int c = 0; c < ColumnCount; ++c) {
    flexActList.ColWidth(c) = defaultWidths_[static_cast<std::size_t>(c)];
    flexActList.ColHidden(c) = defaultHidden_[static_cast<std::size_t>(c)];
  }
}

// A saved value wins; otherwise the investment list starts with Include Sold off and the account
// list with it on, and any other title keeps the constructor's check.
void AccountListWindow::LoadIncludeSoldSetting() {
  const std::string saved = ProgramSettings::GetHVWinIni(section_, "IncludeSold");
  if (!saved.empty()) mnuIncludeSold.Checked = ProgramSettings::IniTextToBool(saved);
  else if (section_ == kInvestmentTitle) mnuIncludeSold.Checked = false;
  else if (section_ == kAccountTitle) mnuIncludeSold.Checked = true;
}

void AccountListWindow::LoadActiveViewSetting() {
  // A missing setting reads as 1. Anything outside 1 to 3 gives a message and keeps view 1 from
  // the constructor.
  const long view = ProgramSettings::GetHVWinIniLong(section_, "ViewActive", 1);
  if (view < 1 || view > 3) {
    kv::MsgBox("Invalid ini settings for View Active" + kv::StrForm(static_cast<std::int64_t>(view)));
    return;
  }
  // The checked view is disabled so it cannot be picked again; ChooseActiveView keeps the same
  // rule.
  for (int i = 1; i <= 3; ++i) {
    mnuViewActive(i).Checked = i == view;
    mnuViewActive(i).Enabled = i != view;
  }
}

void AccountListWindow::DisableQualifierCommand() {
  cmdListBox(QualifierButton).Enabled = false;
  mnuQualifier.Enabled = false;
}

// A sort asked for by the saved settings runs once, on the first activation after loading;
// clearing the flag stops later activations from sorting again.
void AccountListWindow::Form_Activate() {
  // The keys of the list are the window's from the start.
  if (!ActiveControl() && flexActList.isShown()) flexActList.SetFocus();
  if (!sortPending_) return;
  SortAccountList();
  sortPending_ = false;
}

// ---------------------------------------------------------------- answers, keys, mouse

void AccountListWindow::Answer(const std::string& tag) {
  cmdListBox(OkButton).Tag = tag;
  Hide();
}

void AccountListWindow::buttonClicked(int index) {
  switch (index) {
    case OkButton:
      cmdListBox(OkButton).Tag = "False";
      // OK answers with its own index as text, and Cancel answers "True".
      Answer(std::to_string(OkButton));
      break;
    case CancelButton: Answer("True"); break;
    case HelpButton: showHelp(); break;
    case MenuButton: ShowAccountListMenu(); break;
    case QualifierButton: Answer("-1"); break;
    case SymbolButton: Answer("-2"); break;
    default: break;
  }
}

void AccountListWindow::showHelp() {
  HelpPages::ShowHelp("Select Account List");
  // Focus goes back to OK after help, when OK is enabled.
  FocusStyle::SetFocusButtonIfEnabled(cmdListBox(OkButton));
}

// A letter on a focused button clicks the first shown button it is the access key of.
void AccountListWindow::buttonKeyPress(int& keyAscii) {
  // Only buttons OkButton through SymbolButton are searched, with the letter upper-cased; a
  // negative result means no button has that access key, and the key is then left alone.
  const int button = DialogKeys::ButtonOfAccessKey(cmdListBox, OkButton, SymbolButton, TypedKeys::KeyAsciiUpper(keyAscii));
  if (button < 0) return;
  keyAscii = 0;
  buttonClicked(button);
}

void AccountListWindow::windowKeyDown(int& keyCode, int shift) {
  // The code is copied because keyCode is zeroed before the handlers run.
  const int code = keyCode;
  switch (code) {
    case kv::key::F1: keyCode = 0; showHelp(); return;
    case kv::key::F3: keyCode = 0; FindInAccountList(true); return;
    case kv::key::F5: keyCode = 0; Answer("-3"); return;
    case kv::key::ContextMenu: keyCode = 0; ShowAccountListMenu(); return;
    default: break;
  }
  // shift must equal the Ctrl mask exactly, so Ctrl+Shift or Ctrl+Alt keys skip these shortcuts.
  if (shift == kv::shiftmask::Ctrl) {
    // Digits 1 to 5 give classes 1 to 5 directly, and codes 97 to 101 give them by subtracting 96:
    // 99 gives class 3.
    if ((code >= '1' && code <= '5') || (code >= 97 && code <= 101)) {
      keyCode = 0;
      ShowOnlyClass(code >= 97 ? code - 96 : code - '0');
      return;
    }
    // Groups 5, 9 and 10 have no key and are reached only from the menu.
    const int formatKeys[][2] = {{'K', 1}, {'D', 2}, {'M', 3}, {'S', 4}, {'O', 6}, {'T', 7}, {'V', 8}};
    for (const auto& [key, group] : formatKeys)
      if (code == key) {
        keyCode = 0;
        ShowOnlyFormatGroup(group);
        return;
      }
    switch (code) {
      case '0':
      // 96 pairs with '0' the same way 97 to 101 pair with '1' to '5'.
      case 96: keyCode = 0; ShowAllClasses(); return;
      case 'B': keyCode = 0; ShowOnlyClassGroup(1); return;
      case 'U': keyCode = 0; ShowOnlyClassGroup(2); return;
      case 'N': keyCode = 0; ShowOnlyClassGroup(3); return;
      case kKeypadPlus: keyCode = 0; ToggleIncludeSold(); return;
      case 'F': keyCode = 0; FindInAccountList(false); return;
      // Disabled commands stay disabled from the keyboard too.
      case 'Q':
        keyCode = 0;
        if (cmdListBox(QualifierButton).Enabled() && mnuQualifier.Enabled()) Answer("-1");
        return;
      case 'Y':
        keyCode = 0;
        if (cmdListBox(SymbolButton).Enabled() && mnuUseSymbol.Enabled()) Answer("-2");
        return;
      default: break;
    }
  }
  // Keys no shortcut took are offered to the print hotkey.
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

void AccountListWindow::listKeyDown(int& keyCode, int shift) {
  kv::FlexGrid& g = flexActList;
  // Home and End jump to the list's first or last row in the current column (column 0 when there
  // is none) and are consumed, so the grid never acts on them itself.
  if (keyCode == kv::key::Home || keyCode == kv::key::End) {
    FlexGridOps::GoToFlexListEnd(g, keyCode == kv::key::Home, std::max(0, g.Col()));
    keyCode = 0;
    return;
  }
  // Other keys reach the window's shortcuts even while the grid has focus.
  windowKeyDown(keyCode, shift);
}

void AccountListWindow::listKeyUp(int& keyCode, int shift) {
  ListGridCommands::CopySelectedCell(flexActList, keyCode, shift);
}

void AccountListWindow::listDblClick() {
  // A double click on the header row is ignored, so it does not pick an account.
  if (flexActList.MouseRow() == 0) return;
  buttonClicked(OkButton);
  EventWaits::Pause(0.2f);
}

void AccountListWindow::listMouseDown(int button) {
  // Only the right button opens the menu.
  if (button != kv::mousebutton::Right) return;
  // The Sort and Hide checks are brought up to date before each showing, since widths and sorts
  // change in the grid itself.
  SyncColumnMenuChecks();
  PopupMenu(mnuPopup);
}

void AccountListWindow::ShowAccountListMenu() {
  SyncColumnMenuChecks();
  const kv::CommandButton& b = cmdListBox(MenuButton);
  // The menu opens at the Menu button's lower right corner.
  PopupMenu(mnuPopup, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top() + b.Height()));
}

void AccountListWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- row marks and filters

void AccountListWindow::SetRowMark(int row, long mark, bool on) {
  kv::FlexGrid& g = flexActList;
  const long marks = on ? (g.RowData(row) | mark) : (g.RowData(row) & ~mark);
  g.RowData(row) = marks;
  g.RowHidden(row) = marks != 0;
}

bool AccountListWindow::RowMarked(int row, long mark) const {
  // RowData is reached through a const_cast because the method is const.
  return (const_cast<kv::FlexGrid&>(flexActList).RowData(row) & mark) != 0;
}

// A passing row loses both marks and a failing row gains only FilteredOut, so a Show Only filter
// also brings back rows the symbol filter had left out.
void AccountListWindow::showRowWhen(int row, bool passes) {
  if (passes) {
    SetRowMark(row, LeftOut | FilteredOut, false);
  } else {
    SetRowMark(row, FilteredOut, true);
  }
}

// View 1 keeps the accounts active in the ledger year, view 2 the inactive ones and view 3 every
// account; with no view checked every row fails.
bool AccountListWindow::IsRowInActiveView(const std::string& activeFrom, const std::string& activeTo) const {
  if (ViewChecked(1)) return !AccountListCache::IsInactiveInYear(activeFrom, activeTo);
  if (ViewChecked(2)) return AccountListCache::IsInactiveInYear(activeFrom, activeTo);
  return ViewChecked(3);
}

// Decides whether the symbol filter has any match: a row counts only when its symbol matches and
// its format passes the sold filter.
bool AccountListWindow::SymbolRowExists(const std::string& symbol, bool includeSold) {
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r)
    if (TextFields::LikeAnyPattern(g.TextMatrix(r, SymbolCol)(), symbol) &&
        AccountListCache::IncludeRowByFormat(static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)())),
                                             includeSold))
      return true;
  return false;
}

// When found is false the symbol test is dropped and only the sold filter decides, so a symbol no
// row carries hides nothing but sold rows.
void AccountListWindow::ApplySymbolFilter(const std::string& symbol, bool found, bool includeSold) {
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r) {
    const bool passes = (!found || TextFields::LikeMatch(g.TextMatrix(r, SymbolCol)(), symbol)) &&
                        AccountListCache::IncludeRowByFormat(
                            static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)())), includeSold);
    SetRowMark(r, LeftOut, !passes);
  }
}

// The kind and number are kept even for a number outside 1 to 5, which then changes no row.
void AccountListWindow::ShowOnlyClass(int classNumber) {
  showOnlyKind_ = 'c';
  showOnlyNumber_ = classNumber;
  if (classNumber < 1 || classNumber > 5) return;
  // Classes 1 to 5 of the menu are class indices 0 to 4.
  const std::string name = AccountClasses::AccountClassName(static_cast<std::int16_t>(classNumber - 1));
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r) {
    const auto format = static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)()));
    // The class name must match exactly, and unlike the class groups this test ignores the active
    // view.
    showRowWhen(r, g.TextMatrix(r, ClassCol)() == name && AccountListCache::IncludeRowByFormat(format, IncludeSold()));
  }
  keepCurrentRowShown();
}

void AccountListWindow::ShowOnlyClassGroup(int group) {
  showOnlyKind_ = 'g';
  showOnlyNumber_ = group;
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r) {
    const auto format = static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)()));
    showRowWhen(r, IsClassInGroup(group, g.TextMatrix(r, ClassCol)(), format, IncludeSold()) &&
                       IsRowInActiveView(g.TextMatrix(r, ActiveFromCol)(), g.TextMatrix(r, ActiveToCol)()));
  }
  keepCurrentRowShown();
}

void AccountListWindow::ShowOnlyFormatGroup(int group) {
  showOnlyKind_ = 'f';
  showOnlyNumber_ = group;
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r)
    showRowWhen(r, IsFormatInGroup(group, static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)())),
                                   IncludeSold()));
  keepCurrentRowShown();
}

// Only FilteredOut is cleared, so LeftOut rows stay hidden while Include Sold is off; with it on,
// the sold filter passes every row and clears both marks.
void AccountListWindow::ShowAllClasses() {
  showOnlyKind_ = 0;
  showOnlyNumber_ = 0;
  for (int r = 1; r < flexActList.Rows(); ++r) SetRowMark(r, FilteredOut, false);
  if (IncludeSold()) ApplySoldFilter(true);
  keepCurrentRowShown();
}

// A sold row failing here is marked FilteredOut, not LeftOut.
void AccountListWindow::ApplySoldFilter(bool includeSold) {
  kv::FlexGrid& g = flexActList;
  for (int r = 1; r < g.Rows(); ++r)
    showRowWhen(r, AccountListCache::IncludeRowByFormat(static_cast<std::int16_t>(kv::Val(g.TextMatrix(r, FormatNoCol)())),
                                                        includeSold));
}

// An empty symbol leaves the rows as they are.
void AccountListWindow::ReapplySymbolFilter(const std::string& symbol) {
  if (symbol.empty()) return;
  const bool found = SymbolRowExists(symbol, IncludeSold());
  ApplySymbolFilter(symbol, found, IncludeSold());
}

// The check is flipped first so that the replayed filter reads the new state. An active Show Only
// filter is replayed; otherwise the symbol label picks between the symbol filter and the plain
// sold filter.
void AccountListWindow::ToggleIncludeSold() {
  mnuIncludeSold.Checked = !mnuIncludeSold.Checked();
  switch (showOnlyKind_) {
    case 'c': ShowOnlyClass(showOnlyNumber_); return;
    case 'g': ShowOnlyClassGroup(showOnlyNumber_); return;
    case 'f': ShowOnlyFormatGroup(showOnlyNumber_); return;
    default: break;
  }
  if (lblSymbol.Caption().empty()) ApplySoldFilter(IncludeSold());
  else ReapplySymbolFilter(lblSymbol.Caption());
  keepCurrentRowShown();
}

void AccountListWindow::keepCurrentRowShown() {
  // The current column is passed, and 0 stands in when the grid has none.
  FlexGridOps::KeepFlexCurrentRowShown(flexActList, std::max(0, flexActList.Col()));
}

// The chosen view is checked and disabled and the rest are cleared and enabled. The view is then
// answered with Refresh (-3), so the new view takes effect when the list is filled again.
void AccountListWindow::ChooseActiveView(int item) {
  for (int i = 1; i <= 3; ++i) {
    kv::Menu& m = mnuViewActive(i);
    if (i == item) {
      m.Checked = !m.Checked();
      m.Enabled = false;
    } else {
      m.Checked = false;
      m.Enabled = true;
    }
  }
  Answer("-3");
}

// ---------------------------------------------------------------- columns

bool AccountListWindow::ColumnCountsHidden(int column) {
  // A column counts as hidden when it is hidden or no wider than kNarrowWidth.
  return flexActList.ColHidden(column) || flexActList.ColWidth(column) <= kNarrowWidth;
}

void AccountListWindow::SyncColumnMenuChecks() {
  for (int c = 0; c < ColumnCount; ++c) {
    mnuHideCol(c).Checked = ColumnCountsHidden(c);
    mnuSortCol(c).Checked = flexActList.ColSort(c) != kv::flex::SortNone;
  }
}

void AccountListWindow::ToggleColumnSort(int column) {
  kv::FlexGrid& g = flexActList;
  if (column < 0 || column >= g.Cols()) return;
  // FlexSortSetting gives the next order from the column's current sort and its type. Every other
  // column is set to none, so SortAccountList finds only this column.
  const int order = FlexGridOps::FlexSortSetting(g.ColSort(column), static_cast<std::int16_t>(g.ColDataType(column)));
  for (int c = 0; c < g.Cols(); ++c) g.ColSort(c) = c == column ? order : kv::flex::SortNone;
  SortAccountList();
}

void AccountListWindow::SortAccountList() {
  kv::FlexGrid& g = flexActList;
  // A grid with only its header row has nothing to sort.
  if (g.Rows() <= 1) return;
  int column = -1;
  for (int c = 0; c < g.Cols() && column < 0; ++c)
    if (g.ColSort(c) != kv::flex::SortNone) column = c;
  if (column < 0) return;
  // The selected account, found again by its number wherever the sort puts it.
  const int selected = std::min(g.Row(), g.RowSel());
  const std::string account = selected >= 1 ? g.TextMatrix(selected, NumberCol)() : std::string();
  // Redraw stays off across both steps, so the sort and the reselection paint once.
  g.Redraw = false;
  kv::RunSteps({{"sorting", [&] {
                   g.Col = column;
                   g.ColSel = column;
                   g.Sort = g.ColSort(column);
                 }},
                {"selecting", [&] {
                   int row = -1;
                   // The first row carrying the account number is taken.
                   for (int r = 1; r < g.Rows() && row < 0 && !account.empty(); ++r)
                     if (g.TextMatrix(r, NumberCol)() == account) row = r;
                   // When the account is not found, the grid keeps the selection the sort left.
                   if (row < 0) return;
                   g.Select(row, 0);
                   g.ShowCell(row, 0);
                 }}},
               ListWindowErrors::WindowStepAsk(*this, "Sorting"));
  g.Redraw = true;
}

void AccountListWindow::HideColumn(int column) {
  kv::FlexGrid& g = flexActList;
  if (column < 0 || column >= g.Cols()) return;
  // A wide column toggles its hidden flag; a narrow one, counted as hidden even when shown, gets
  // its default width back and is shown, so a column at width 80 returns to its design width.
  if (g.ColWidth(column) > kNarrowWidth) {
    g.ColHidden(column) = !g.ColHidden(column);
  } else {
    g.ColWidth(column) = defaultWidths_[static_cast<std::size_t>(column)];
    g.ColHidden(column) = false;
  }
}

// Reset puts every column back to the widths and hidden flags recorded by SetUpAccountListGrid.
void AccountListWindow::ResetColumns() { ApplyDefaultColumns(); }

// The loop starts at column 1, so the name column is left alone, and only hidden columns are
// widened; narrow visible ones keep their width.
void AccountListWindow::ShowAllColumns() {
  kv::FlexGrid& g = flexActList;
  for (int c = 1; c < ColumnCount; ++c) {
    if (!g.ColHidden(c)) continue;
    g.ColWidth(c) = defaultWidths_[static_cast<std::size_t>(c)];
    g.ColHidden(c) = false;
  }
}

// ---------------------------------------------------------------- find, export, print

void AccountListWindow::FindInAccountList(bool findNext) {
  // find_ keeps the last search, so Find Next with F3 continues from it.
  ListGridCommands::FindInListGrid(flexActList, find_, findNext);
}

void AccountListWindow::ExportAccountList() {
  // The busy pointer and the frozen grid last for the whole export.
  BusyPointer::PleaseWaitOn();
  flexActList.Redraw = false;
  FlexGridExport::ExportGridToExcel(flexActList, "");
  flexActList.Redraw = true;
  BusyPointer::PleaseWaitOff();
}

// The list prints under the window's caption.
void AccountListWindow::PrintAccountList() { ListGridCommands::PrintListGrid(flexActList, Caption()); }

// ---------------------------------------------------------------- layout and closing

void AccountListWindow::Form_Resize() {
  // WindowState 1 skips the layout entirely.
  if (WindowState() == 1) return;
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  const kv::CommandButton& ok = cmdListBox(OkButton);
  // The height must hold the grid's top margin twice and one button row: with Top 120 and OK 372
  // high, 612 plus the frame.
  const int minHeight = 2 * flexActList.Top() + ok.Height() + frameHeight;
  if (Height() < minHeight) Height = minHeight;
  int buttonsWidth = 0;
  for (int i = OkButton; i <= SymbolButton; ++i) buttonsWidth += cmdListBox(i).Width();
  // With the design widths, five buttons of 972 and one of 1095 total 5955, so the window can be
  // no narrower than 6255 plus the frame.
  const int minWidth = buttonsWidth + 300 + frameWidth;
  if (Width() < minWidth) Width = minWidth;
  // The grid takes the height left above the buttons, never less than 0.
  flexActList.Height = std::max(0, ScaleHeight() - flexActList.Top() - 120 - ok.Height());
  flexActList.Width = std::max(0, ScaleWidth() - 2 * flexActList.Left());
  // Every button shares the top taken from the Help button's height.
  const int top = ScaleHeight() - cmdListBox(HelpButton).Height() - 40;
  int right = ScaleWidth() - 60;
  // Buttons are placed from the right edge leftwards, 60 apart: Help, Cancel, OK, Symbol,
  // Qualifier, then Menu.
  for (int i : {HelpButton, CancelButton, OkButton, SymbolButton, QualifierButton, MenuButton}) {
    kv::CommandButton& b = cmdListBox(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 60;
  }
}

void AccountListWindow::Form_Unload(int&) {
  // Nothing is saved unless Form_Load finished every step.
  if (!loadCompleted_) return;
  WindowPlacement::SaveFormPosition(section_, *this);
  FlexColumnSettings::SaveFlexColSettings(section_, flexActList, 0, ColumnCount - 1,
                                          FlexColumnSettings::KeyForm::NumberLast);
  kv::ProfileKeys keys;
  // Hidden flags go under the same 1-based keys Form_Load reads; widths and sorts are saved by
  // SaveFlexColSettings.
  for (int c = 0; c < ColumnCount; ++c) keys.emplace_back("ColHidden" + std::to_string(c + 1), flexActList.ColHidden(c) ? "1" : "0");
  keys.emplace_back("IncludeSold", ProgramSettings::BoolToIniText(IncludeSold()));
  // The view falls back to 1 when no view item is checked.
  int view = 1;
  for (int i = 1; i <= 3; ++i)
    if (ViewChecked(i)) {
      view = i;
      break;
    }
  keys.emplace_back("ViewActive", std::to_string(view));
  ProgramSettings::WriteHVWinIniKeys(section_, keys);
}
