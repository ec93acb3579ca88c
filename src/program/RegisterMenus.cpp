// The register window's menus and toolbar: the menu tree with its captions and shortcuts, each
// item's command, the toolbar's definitions, dispatch and customising, the view switches, the
// window's preferences in HVWIN.INI [Korvane], the test-mode items, Copy and the find step, the
// month change, the split command and the automatic-entry marks.
//
// A command whose window another part of the program builds (the options window, payee
// maintenance) calls that window's entry, which is declared weak until the window is built: its
// item stays disabled while the entry is missing, and a toolbar button runs its item only while the
// item is enabled.
#include <cctype>
#include <cmath>

#include "accounts/ChartWindow.h"
#include "base/Edition.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "base/TypedDates.h"
#include "controls/PlainNumberCopy.h"
#include "controls/SpreadGridOps.h"
#include "controls/StatusBarSetting.h"
#include "controls/ToolbarModel.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SupportLinks.h"
#include "desktop/ToolbarPreferences.h"
#include "dialogs/Calendar.h"
#include "dialogs/FindCommand.h"
#include "dialogs/FontPreference.h"
#include "dialogs/PrinterSetup.h"
#include "dialogs/SoftwareUpdate.h"
#include "dialogs/ToolbarCustomization.h"
#include "import/OfxBankStatements.h"
#include "import/StatementDates.h"
#include "import/StatementLoader.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/AutoEntryFromRow.h"
#include "payees/PayeeMaintenance.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/SplitTransactionDialog.h"
#include "posting/TransactionSummary.h"
#include "program/AboutWindow.h"
#include "program/RegisterWindow.h"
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

namespace col = Register::col;
// The settings section that every preference here is read from and written to: the view marks, the
// split, the toolbar keys, the font dialog's choice and the status bar setting.
constexpr const char* kSection = "Korvane";

// The toolbar's buttons, in the order of both image lists: key and tooltip ("" takes the key).
struct ToolbarEntry {
  // The key is also what toolbarItem routes on and what pictureOf turns into an image name, so a
  // key such as "&Prev" must be spelt the same in both tables.
  const char *key, *tooltip;
};
// Order matters: DefineRegisterToolbar parses these keys first and gives the i-th one image i+1 in
// both image lists, so "Post" is image 1; the month keys and Summary come after them.
constexpr ToolbarEntry kToolbarEntries[] = {
    {"Post", "Post (Ctrl + T)"}, {"Split", "Split Transaction"}, {"Help", "Help"},
    {"Close", "Close (Ctrl + W)"}, {"Open", "Open"}, {"Print", "Print"},
    {"Find", "Find"}, {"Find Next", "Find Next"}, {"Options", "Options"},
    {"Calc", "Calculator"}, {"Calendar", "Calendar"}, {"Notepad", "Notepad"},
    {"C of A", "C of A"}, {"E-mail", "Send E-mail to HVI"}, {"Update", "Software Update"},
    {"Web", "HVI on the Web"}, {"Subtotal", "Subtotal"}, {"&Prev", "Prev Month"},
    {"&Next", "Next Month"}};
// Colon-terminated keys, the same list form the definitions use; Reset Tool Bar and a first run
// with no saved TBPreference build the toolbar from it.
constexpr const char* kDefaultButtons = "Post:Open:Split:Options:Help:Close:";

// The pictures of the buttons; a key without one of its own shows its caption only.
std::string pictureOf(const std::string& key) {
  // Only letters and digits are kept, lower-cased: "Find Next" gives "findnext", "&Prev" gives
  // "prev", "C of A" gives "cofa".
  std::string name;
  for (char ch : key)
    if (std::isalnum(static_cast<unsigned char>(ch))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

// Is the entry of another part of the program linked in?
template <typename F>
bool linked(F* entry) {
  // A weak declaration with no definition linked in has a null address, so the menus test this
  // before they call the entry.
  return entry != nullptr;
}

}  // namespace

// ---- the menu tree ----

void RegisterWindow::buildMenus() {
  using kv::KeyChord;
  using kv::shiftmask::Ctrl;
  // Used after the table below to put the product's name into three captions.
  const std::string product = Edition::ProductName;
  // One menu item's caption and shortcut; an empty chord leaves the item's shortcut as it was.
  struct Item {
    kv::Menu* item;
    const char* caption;
    KeyChord shortcut;
  };
  // The "&" in a caption comes before the item's access key, as SetMonthMenuCaptions also writes
  // it.
  const Item items[] = {
      {&mnuFile, "&File", {}},
      {&mnuFilePost, "Post &Transactions", {'T', Ctrl}},
      {&mnuFileOpen, "&Open File...", {'O', Ctrl}},
      {&mnuFileSave, "Save &Unposted Transactions...", {}},
      {&mnuFileLine1, "-", {}},
      {&mnuMonth, "&Month", {}},
      {&mnuPrevMth, "Pre&v Month", {}},
      {&mnuNextMth, "&Next Month", {}},
      {&mnuFileLine2, "-", {}},
      {&mnuFilePrintScreen, "&Print Screen", {'P', Ctrl}},
      {&mnuFilePrint, "Print New Transactions...", {}},
      {&mnuFilePrintExisting, "Print Existing HV Transactions...", {}},
      {&mnuFilePrintSetup, "P&rint Setup...", {}},
      {&mnuFileLine, "-", {}},
      {&mnuFileClose, "&Close", {'W', Ctrl}},
      {&mnuEdit, "&Edit", {}},
      {&mnuEditCopy, "&Copy", {'C', Ctrl}},
      {&mnuFind, "&Find...", {'F', Ctrl}},
      {&mnuFindNext, "Find Ne&xt", {kv::key::F3, 0}},
      {&mnuFindNextUnresolved, "Find Next &Unresolved", {'U', Ctrl}},
      {&mnuEditLine, "-", {}},
      {&mnuEditCheckall, "&Check All to be Posted", {}},
      {&mnuEditUncheckall, "&Uncheck All to be Posted", {}},
      {&mnuAllowEdit, "Allow &Editing Data", {}},
      {&mnuView, "&View", {}},
      {&mnuSubtotal, "&Subtotal...", {'S', Ctrl}},
      {&mnuSubtotalbySymbol, "Subtotal by S&ymbol...", {'Y', Ctrl}},
      {&mnuViewTrnCodeDesc, "Transa&ction Descriptions...", {}},
      {&mnuViewSecTypeDesc, "Secur&ity Descriptions...", {}},
      {&mnuViewSourceCodes, "S&ource/Destination Descriptions...", {}},
      {&mnuViewLine1, "-", {}},
      {&mnuViewRowNo, "&Row Numbers", {}},
      {&mnuViewMatched, "Matched &Transactions", {}},
      {&mnuViewInvestmentData, "Broker D&ata", {}},
      {&mnuViewBrokerStmt, "&Broker Statement", {}},
      {&mnuViewPayNo, "Payee#", {}},
      {&mnuViewActNo, "Acct#", {}},
      {&mnuViewLine2, "-", {}},
      {&mnuViewTransSummary, "Transactions Su&mmary...", {'M', Ctrl}},
      {&mnuViewTransSummaryAfterLoad, "Transactions S&ummary After Load", {}},
      {&mnuViewTransSummaryAfterPost, "Transactions Summary After &Post", {}},
      {&mnuViewLine3, "-", {}},
      {&mnuCalculator, "Ca&lculator...", {'L', Ctrl}},
      {&mnuCalendar, "Calen&dar...", {}},
      {&mnuNotepad, "&Notepad...", {}},
      {&mnuFont, "&Font...", {}},
      {&mnuViewlinetest, "-", {}},
      {&mnuViewBrokerTranFile, "Broker &Transaction File", {}},
      {&mnuViewOptionsFile, "Transaction &Options File", {}},
      {&mnuTools, "&Tools", {}},
      {&mnuKVTranOptions, "Transaction &Options...", {}},
      {&mnuSplitTrn, "Split &Transaction...", {'D', Ctrl}},
      {&mnuPositions, "&Positions...", {}},
      {&mnuToolsLine1, "-", {}},
      {&mnuPeriodicTrans, "&Periodic Transactions...", {}},
      {&mnuAutomaticEntries, "Automatic &Entries...", {kv::key::F6, 0}},
      {&mnuInfoNameAddress, "Info for Na&me && Address...", {}},
      {&mnuToolsLine2, "-", {}},
      {&mnuToolsCOA, "&Chart of Accounts...", {kv::key::F7, 0}},
      {&mnuoptions, "&Options", {}},
      {&mnuShowToolBar, "Show Tool &Bar", {}},
      {&mnuShowToolBarText, "Show Tool Bar Te&xt", {}},
      {&mnuToolBarCustomize, "Customi&ze Tool Bar...", {}},
      {&mnuToolBarReset, "R&eset Tool Bar", {}},
      {&mnuoptionsLine, "-", {}},
      {&mnuShowStatusBar, "Sho&w Status Bar", {}},
      {&mnuSoftwareUpdateReminder, "Software &Update Reminder", {}},
      {&mnuHelpMenu, "&Help", {}},
      {&mnuHelpLine, "-", {}},
      {&mnuHelpHVIontheWeb, "HVI on the &Web...", {}},
      {&mnuHelpUpdateSoftware, "Software &Update...", {}},
      {&mnuHelpSendEmail, "Send &E-mail to HVI...", {}},
      {&mnuHelpAbout, "&About...", {}},
      {&mnuPopup, "popup", {}},
      {&mnupuCopy, "&Copy", {}},
      {&mnupuFind, "&Find...", {}},
      {&mnupuFindNext, "Find &Next", {}},
      {&mnupuSummary, "Su&mmary...", {}},
      {&mnupuCalculator, "Ca&lculator...", {}},
      {&mnupuCalendar, "Calen&dar...", {}},
      {&mnupuFont, "Font...", {}},
      {&mnupuSubtotal, "&Subtotal...", {}},
      {&mnupuSubtotalbySymbol, "Subtotal by S&ymbol...", {}},
      {&mnupuTotal, "&Total...", {}},
      {&mnupuSort, "S&ort", {}},
      {&mnupuSplit, "S&plit Transactions...", {}},
  };
  // Every item takes its caption; only a non-empty chord is set as its shortcut.
  for (const Item& i : items) {
    i.item->Caption = i.caption;
    if (i.shortcut) i.item->Shortcut = i.shortcut;
  }
  // These three overwrite the table's captions, so they must run after the loop.
  mnuFileOpen.Caption = "&Open " + product + " File...";
  mnuKVTranOptions.Caption = product + " Transaction &Options...";
  mnuHelpAbout.Caption = "&About " + product + "...";

  // Twelve month items are made under Month, named by MonthAbbrev, which counts from zero;
  // SetMonthMenuCaptions later gives them the fiscal names.
  for (int i = 1; i <= 12; ++i) {
    kv::Menu& item = mnuMmm.add(i);
    item.setParent(&mnuMonth);
    item.Caption = TypedDates::MonthAbbrev(i - 1);
  }
  // The two automatic-entry items stand after Automatic Entries; the icon sizes after the text.
  const char* autoEntry[] = {"&Save Auto Entry", "&Null Auto Entry"};
  // Index 1 is Save Auto Entry and Small Icons, index 2 is Null Auto Entry and Large Icons; the
  // loop builds both pairs.
  const char* icons[] = {"&Small Icons", "&Large Icons"};
  for (int i = 1; i <= 2; ++i) {
    kv::Menu& entry = mnuAutoEntry.add(i);
    entry.setParent(&mnuTools);
    entry.Caption = autoEntry[i - 1];
    // Both automatic-entry items start disabled; SetAutoEntryMenuPermissions enables them after a
    // load when the user has the right.
    entry.Enabled = false;
    kv::Menu& size = mnuToolBarIcons.add(i);
    size.setParent(&mnuoptions);
    size.Caption = icons[i - 1];
  }
  // Each move puts its item just before Info for Name & Address, so item 1 goes there first and
  // item 2 then lands between it and Info, keeping 1 above 2.
  mnuTools.moveItemBefore(mnuAutoEntry(1), mnuInfoNameAddress);
  mnuTools.moveItemBefore(mnuAutoEntry(2), mnuInfoNameAddress);
  mnuoptions.moveItemBefore(mnuToolBarIcons(1), mnuToolBarCustomize);
  mnuoptions.moveItemBefore(mnuToolBarIcons(2), mnuToolBarCustomize);
  // Each help item is moved before the help separator in turn, so the five stay in order above it.
  const char* help[] = {"&Contents", "&Procedures", "&Troubleshooting", "&Search for Help on...", "&Index..."};
  for (int i = 1; i <= 5; ++i) {
    kv::Menu& item = mnuHelp.add(i);
    item.setParent(&mnuHelpMenu);
    item.Caption = help[i - 1];
    mnuHelpMenu.moveItemBefore(item, mnuHelpLine);
  }
  // Procedures stays in the array, hidden, so indexes 1 to 5 keep their captions and mnuHelp(1)
  // stays Contents, the toolbar's Help.
  mnuHelp(2).Visible = false;

  // Design marks and states.
  for (kv::Menu* item : {&mnuViewMatched, &mnuViewBrokerStmt, &mnuViewTransSummaryAfterLoad,
                         &mnuViewTransSummaryAfterPost, &mnuShowToolBar, &mnuShowToolBarText, &mnuShowStatusBar,
                         &mnuSoftwareUpdateReminder})
    item->Checked = true;
  // ShowTestModeMenus shows all of these but Positions.
  for (kv::Menu* item : {&mnuViewlinetest, &mnuViewBrokerTranFile, &mnuViewOptionsFile, &mnuPositions})
    item->Visible = false;
  // The pop-up's top item is kept off the menu bar.
  mnuPopup.Visible = false;
}

// Only disables: an item the permissions enabled is turned off when its entry is missing, and an
// item with its entry is left as the permissions set it.
void RegisterWindow::disableMissingCommands() {
  // All three items reach the same entry, with the command numbers wireMenus gives them.
  const std::pair<kv::Menu*, bool> entries[] = {
      {&mnuPeriodicTrans, linked(&PayeeMaintenance::MemorisedEntryMenu)},
      {&mnuAutomaticEntries, linked(&PayeeMaintenance::MemorisedEntryMenu)},
      {&mnuInfoNameAddress, linked(&PayeeMaintenance::MemorisedEntryMenu)},
  };
  for (const auto& [item, present] : entries)
    if (!present) item->Enabled = false;
  // Run last, so each toolbar button mirrors its item's new state.
  syncToolbarButtons();
}

// ---- the commands ----

void RegisterWindow::wireMenus() {
  mnuFilePost.Click = [this] { FilePost(); };
  mnuFileOpen.Click = [this] { FileOpen(); };
  mnuFileSave.Click = [this] { SaveUnpostedCommand(); };
  // Each month item captures its own number.
  for (int i = 1; i <= 12; ++i) mnuMmm(i).Click = [this, i] { SetRegisterMonth(i); };
  // From January this passes 0, and from December 13; SetRegisterMonth wraps them to 12 and 1.
  mnuPrevMth.Click = [this] { SetRegisterMonth(Session::CurrentMonth() - 1); };
  mnuNextMth.Click = [this] { SetRegisterMonth(Session::CurrentMonth() + 1); };
  mnuFilePrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };
  // Each print command gets its grid, its own menu item and the frame around the grid.
  mnuFilePrint.Click = [this] { PrintGridCommand(grdKVTrn, mnuFilePrint, fraGrd); };
  mnuFilePrintExisting.Click = [this] { PrintGridCommand(grdHVTrn, mnuFilePrintExisting, fraHVTrn); };
  mnuFilePrintSetup.Click = [this] {
    bool cancelled = false;
    // The cancelled flag is not read after the dialog.
    PrinterSetup::ShowPrinterSetup(CMDialogSave, cancelled);
  };
  mnuFileClose.Click = [this] { FileClose(); };

  mnuEditCopy.Click = [this] { EditCopy(); };
  // FocusedGrid decides which of the two grids is searched.
  mnuFind.Click = [this] { FindInRegister(false, FocusedGrid()); };
  mnuFindNext.Click = [this] { FindInRegister(true, FocusedGrid()); };
  mnuFindNextUnresolved.Click = [this] { FindNextUnresolved(); };
  // The Post flag is recomputed through RefreshRowPostFlag rather than set, so each row's mark
  // follows what the row itself allows.
  mnuEditCheckall.Click = [this] {
    // The user marks every row now, those left unmarked through the unposted file too.
    for (std::int32_t row = 1; row <= grdKVTrn.DataRowCnt(); ++row) {
      Register::SetRowLeftUnmarked(row, false);
      Register::RefreshRowPostFlag(row);
    }
  };
  // Uncheck All leaves the left-unmarked marks as they are.
  mnuEditUncheckall.Click = [this] {
    for (std::int32_t row = 1; row <= grdKVTrn.DataRowCnt(); ++row) Register::UncheckPostFlag(row);
  };
  mnuAllowEdit.Click = [this] {
    // The mark flips first, so the lock below reads the new state: checked editing means unlocked.
    mnuAllowEdit.Checked = !mnuAllowEdit.Checked();
    // With no rows loaded only the mark changes.
    if (grdKVTrn.DataRowCnt() > 0) Register::SetRegisterEditLock(!mnuAllowEdit.Checked());
  };

  mnuSubtotal.Click = [this] {
    // Subtotal works on whichever grid has the focus; Subtotal by Symbol below always uses the
    // register grid.
    kv::SpreadGrid& grid = FocusedGrid();
    ShowSubtotal(grid, grid.ActiveRow(), false, LedgerGridActive);
  };
  mnuSubtotalbySymbol.Click = [this] { ShowSubtotal(grdKVTrn, grdKVTrn.ActiveRow(), true, LedgerGridActive); };
  mnuViewTrnCodeDesc.Click = [] { TransactionCodes::ShowTrnCodeDescriptions(); };
  mnuViewSecTypeDesc.Click = [] { TransactionCodes::ShowSecurityTypeDescriptions(); };
  mnuViewSourceCodes.Click = [] { TransactionCodes::ShowSourceCodeDescriptions(); };
  mnuViewRowNo.Click = [this] { ToggleRowNumbers(); };
  mnuViewMatched.Click = [this] {
    mnuViewMatched.Checked = !mnuViewMatched.Checked();
    // After matched rows are shown or hidden the active row is followed again, as it may now be
    // hidden.
    Register::ShowMatchedRows(mnuViewMatched.Checked());
    FollowActiveRow();
  };
  mnuViewInvestmentData.Click = [this] {
    mnuViewInvestmentData.Checked = !mnuViewInvestmentData.Checked();
    // Showing or hiding the import columns moves the payee and account columns, so the boxes are
    // placed again.
    StatementLoader::ShowImportColumns(mnuViewInvestmentData.Checked());
    placeCombos();
  };
  mnuViewBrokerStmt.Click = [this] {
    mnuViewBrokerStmt.Checked = !mnuViewBrokerStmt.Checked();
    // The frame's visibility changes the room left for the grids, hence the new arrangement.
    fraBrokerStmt.Visible = mnuViewBrokerStmt.Checked();
    ArrangeRegisterWindow();
  };
  mnuViewPayNo.Click = [this] {
    mnuViewPayNo.Checked = !mnuViewPayNo.Checked();
    // The same procedure ShowLoadedTransactions runs after a load.
    Register::ApplyPayNoColumnView();
  };
  mnuViewActNo.Click = [this] {
    mnuViewActNo.Checked = !mnuViewActNo.Checked();
    Register::ApplyActNoColumnView();
  };
  mnuViewTransSummary.Click = [this] { ShowTransactionSummary(); };
  // These two items only flip their marks; SaveRegisterPreferences writes them out.
  for (kv::Menu* item : {&mnuViewTransSummaryAfterLoad, &mnuViewTransSummaryAfterPost})
    item->Click = [item] { item->Checked = !item->Checked(); };
  mnuCalculator.Click = [] { Launchers::RunCalculator(); };
  mnuCalendar.Click = [] { Calendar::ShowCalendar(); };
  mnuNotepad.Click = [] { Launchers::RunNotepad(""); };
  mnuFont.Click = [this] {
    // Underline and alignment are turned off for this dialog; the font is applied only when the
    // dialog returns true.
    FontPreference::SetFontUnderlineOption(false);
    FontPreference::SetFontAlignmentOption(false);
    if (FontPreference::ShowFontDialog(kSection)) ApplyRegisterFont();
  };
  mnuViewBrokerTranFile.Click = [] { StatementLoader::ViewTransactionFile(); };
  mnuViewOptionsFile.Click = [] { RegisterOptions::ViewOptionsFile(); };

  mnuKVTranOptions.Click = [] { StatementLoader::ShowTrnOptionsDialog(); };
  mnuSplitTrn.Click = [this] {
    // Needs at least one row; the split editor opens with no first amount or quantity.
    if (grdKVTrn.DataRowCnt() > 0) SplitRegisterRow("", "");
  };
  mnuPositions.Click = [] {};
  auto maintenance = [this](kv::Menu& item, std::int16_t command) {
    // The item is captured by reference and the command by value, one lambda per item.
    item.Click = [this, &item, command] {
      if (!linked(&PayeeMaintenance::MemorisedEntryMenu)) return;
      // The payee box's Tag, read as a number, becomes the current payee's number before the entry
      // runs.
      PayeeRecords::CurrentPayee().PayNo = static_cast<std::int32_t>(kv::Val(cboPayee.Tag()));
      // The entry gets the item's caption through MenuCaptionPlain.
      PayeeMaintenance::MemorisedEntryMenu(command, TextEdits::MenuCaptionPlain(item.Caption()));
      // Payees renamed, merged or deleted there: the rows that named them follow, before anything
      // is posted.
      if (Register::ApplyReplacedPayees()) FollowActiveRow();
    };
  };
  maintenance(mnuPeriodicTrans, 3);
  maintenance(mnuAutomaticEntries, 4);
  maintenance(mnuInfoNameAddress, 9);
  // The mark flips first, and SaveOrNullAutoEntry then reads it.
  for (int i : {1, 2})
    mnuAutoEntry(i).Click = [this, i] {
      mnuAutoEntry(i).Checked = !mnuAutoEntry(i).Checked();
      SaveOrNullAutoEntry(i);
    };
  mnuToolsCOA.Click = [] { ChartWindow::ShowChartOfAccounts(); };
  // The commands that post, save, print, split or read the active row's payee take the name typed
  // into a box first, as a click into the grid would: a menu or a toolbar button leaves the focus
  // in the box, and the row would go on with the name the box no longer shows.
  for (kv::Menu* item : {&mnuFilePost, &mnuFileSave, &mnuFilePrint, &mnuSplitTrn, &mnuPeriodicTrans,
                         &mnuAutomaticEntries, &mnuInfoNameAddress, &mnuAutoEntry(1), &mnuAutoEntry(2)})
    item->Click = [this, run = item->Click] {
      // The item's own Click is captured by value as run, so this wrapper must be set after those
      // Clicks; set before them it would be overwritten.
      takeTypedBoxText();
      run();
    };

  mnuShowToolBar.Click = [this] {
    mnuShowToolBar.Checked = !mnuShowToolBar.Checked();
    tbrToolBar.Visible = mnuShowToolBar.Checked();
    ArrangeRegisterWindow();
  };
  mnuShowToolBarText.Click = [this] {
    mnuShowToolBarText.Checked = !mnuShowToolBarText.Checked();
    ApplyToolbarText();
    EventWaits::Pause(0.01);
    ArrangeRegisterWindow();
  };
  for (int n : {1, 2})
    mnuToolBarIcons(n).Click = [this, n] {
      // A click on the size already checked does nothing, so the two items act as a choice of one.
      if (mnuToolBarIcons(n).Checked()) return;
      mnuToolBarIcons(1).Checked = n == 1;
      mnuToolBarIcons(2).Checked = n == 2;
      // A true last argument chooses the small image list.
      ToolbarModel::SetToolbarImageList(tbrToolBar, imlToolBarSmall, imlToolBarLarge, n == 1);
      SetToolbarIconMenus(n);
      EventWaits::Pause(0.01);
      ArrangeRegisterWindow();
    };
  auto customise = [this] {
    // Guarded here because the toolbar's double-click also reaches this lambda, and it should do
    // nothing while the menu item is disabled.
    if (!mnuToolBarCustomize.Enabled()) return;
    bool small = mnuToolBarIcons(1).Checked(), text = mnuShowToolBarText.Checked();
    std::string chosen;
    // The lists go to the dialog as joined strings; the dialog hands back the icon size, the text
    // mark and the chosen list through the three variables after them.
    ToolbarCustomization::CustomizeToolbar(tbrToolBar, ToolbarModel::JoinButtonList(AllButtonKeys),
                                           ToolbarModel::JoinButtonList(CurrentButtonList),
                                           ToolbarModel::JoinButtonList(DefaultButtonList), imlToolBarLarge,
                                           imlToolBarSmall, small, text, chosen);
    // The chosen list becomes the current one, which SaveToolbarPreferences writes.
    SetCurrentButtonList(chosen);
    mnuShowToolBarText.Checked = text;
    // The icon menus follow the size the dialog left in small.
    SetToolbarIconMenus(small ? 1 : 2);
    ArrangeRegisterWindow();
  };
  mnuToolBarCustomize.Click = customise;
  tbrToolBar.DblClick = customise;
  mnuToolBarReset.Click = [this] {
    // The toolbar is rebuilt from the default list, then the window is laid out again.
    ResetRegisterToolbar();
    EventWaits::Pause(0.01);
    ArrangeRegisterWindow();
  };
  mnuShowStatusBar.Click = [this] {
    mnuShowStatusBar.Checked = !mnuShowStatusBar.Checked();
    sbrStatusBar.Visible = mnuShowStatusBar.Checked();
    ArrangeRegisterWindow();
  };
  mnuSoftwareUpdateReminder.Click = [this] {
    mnuSoftwareUpdateReminder.Checked = !mnuSoftwareUpdateReminder.Checked();
    // The reminder mark is written at once; SaveRegisterPreferences writes it again later.
    ProgramSettings::WriteMenuCheckedToIni(kSection, "SoftwareUpdateReminder", mnuSoftwareUpdateReminder);
  };

  for (int i = 1; i <= 5; ++i)
    mnuHelp(i).Click = [this, i] { HelpPages::ShowHelp(TextEdits::MenuCaptionPlain(mnuHelp(i))); };
  mnuHelpHVIontheWeb.Click = [] { SupportLinks::OpenHelpDeskWeb(); };
  mnuHelpUpdateSoftware.Click = [this] { SoftwareUpdate::CheckSoftwareUpdate(*this); };
  mnuHelpSendEmail.Click = [] { SupportLinks::SendSupportEmail(); };
  mnuHelpAbout.Click = [] { AboutWindow::ShowAboutBox(); };

  // The pop-up's items are the menus' own.
  const std::pair<kv::Menu*, kv::Menu*> same[] = {
      {&mnupuCopy, &mnuEditCopy},         {&mnupuFind, &mnuFind},         {&mnupuFindNext, &mnuFindNext},
      {&mnupuCalculator, &mnuCalculator}, {&mnupuCalendar, &mnuCalendar}, {&mnupuFont, &mnuFont},
      {&mnupuSubtotal, &mnuSubtotal},     {&mnupuSubtotalbySymbol, &mnuSubtotalbySymbol},
      {&mnupuSplit, &mnuSplitTrn},        {&mnupuSummary, &mnuViewTransSummary}};
  // Each pop-up item calls its menu item's Click when clicked, so it runs what that Click holds
  // then, the typed-box wrapper included for Split.
  for (const auto& [popup, item] : same) popup->Click = [item = item] { item->Click(); };
  // Total and Sort have no menu twin and work on the focused grid.
  mnupuTotal.Click = [this] { DisplayTotalAmt(FocusedGrid()); };
  // Sorting by the active column does what a double-click on that column's heading does.
  mnupuSort.Click = [this] { SortGridByColumn(FocusedGrid().ActiveCol(), FocusedGrid()); };

  // Right clicks on the toolbar and the status bar offer the Options menu.
  tbrToolBar.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuoptions);
  };
  // The status bar gets a copy of the same handler.
  sbrStatusBar.MouseUp = tbrToolBar.MouseUp;
  // Every button goes through its key; see toolbarItem.
  tbrToolBar.ButtonClick = [this](kv::Button& b) { ToolbarButtonClick(b.Key()); };
  // Run again now that every Click is set, so the toolbar matches the items.
  disableMissingCommands();
}

// Maps a button key to the menu item it stands for; a key with no item gives null.
kv::Menu* RegisterWindow::toolbarItem(const std::string& key) {
  struct Route {
    const char* key;
    kv::Menu* item;
  };
  const Route routes[] = {{"Open", &mnuFileOpen},       {"Post", &mnuFilePost},        {"&Prev", &mnuPrevMth},
                          {"&Next", &mnuNextMth},       {"Print", &mnuFilePrint},      {"Close", &mnuFileClose},
                          {"Find", &mnuFind},           {"Find Next", &mnuFindNext},   {"Options", &mnuKVTranOptions},
                          {"Subtotal", &mnuSubtotal},   {"Summary", &mnuViewTransSummary},
                          {"Calc", &mnuCalculator},     {"Calendar", &mnuCalendar},   {"Notepad", &mnuNotepad},
                          {"C of A", &mnuToolsCOA},     {"Split", &mnuSplitTrn},       {"Help", &mnuHelp(1)},
                          {"E-mail", &mnuHelpSendEmail}, {"Update", &mnuHelpUpdateSoftware},
                          {"Web", &mnuHelpHVIontheWeb}};
  // Month keys are tested first; MonthButtonKeys is filled from index 1 by DefineRegisterToolbar,
  // so index 0 is never compared.
  for (int n = 1; n <= 12; ++n)
    if (key == MonthButtonKeys[static_cast<std::size_t>(n)]) return &mnuMmm(n);
  // Keys must match kToolbarEntries exactly, "&Prev" and "&Next" with their ampersands; Summary is
  // the key appended last in DefineRegisterToolbar.
  for (const Route& r : routes)
    if (key == r.key) return r.item;
  return nullptr;
}

void RegisterWindow::ToolbarButtonClick(const std::string& key) {
  // A button does what its menu item does, and only while the item is enabled: a right the user
  // lacks, or a window not built yet, stops the button as it stops the menu.
  if (kv::Menu* item = toolbarItem(key)) return item->userClick();
  // Reached only by a key with no route, and only a message is shown.
  kv::MsgBox("No Tool bar click for button:" + std::string(kv::CrLf) + key);
}

// Buttons whose key has no menu item keep their Enabled as it was.
void RegisterWindow::syncToolbarButtons() {
  for (const auto& button : tbrToolBar.Buttons)
    if (kv::Menu* item = toolbarItem(button->Key())) button->Enabled = item->Enabled();
}

// ---- toolbar ----

void RegisterWindow::DefineRegisterToolbar() {
  // Month keys are the month abbreviations, with the key for month n at index n.
  for (int n = 1; n <= 12; ++n) MonthButtonKeys[static_cast<std::size_t>(n)] = TypedDates::MonthAbbrev(n - 1);
  std::string definitions;
  // Each definition is key, "?", tooltip and ":", as "Post?Post (Ctrl + T):".
  for (const ToolbarEntry& e : kToolbarEntries) definitions += std::string(e.key) + "?" + e.tooltip + ":";
  // Month keys go in with no "?" part.
  for (int n = 1; n <= 12; ++n) definitions += MonthButtonKeys[static_cast<std::size_t>(n)] + ":";
  definitions += "Summary?Transaction Summary :";
  // Both lists are cleared first, so a second call does not add the keys twice.
  AllButtonKeys.clear();
  ButtonTooltips.clear();
  ToolbarModel::ParseButtonDefinitions(definitions, AllButtonKeys, ButtonTooltips);
  SetDefaultButtonList(kDefaultButtons);
  imlToolBarSmall.ListImages.Clear();
  imlToolBarLarge.ListImages.Clear();
  // Image i+1 in both lists is the i-th parsed key's picture, named by pictureOf.
  for (std::size_t i = 0; i < AllButtonKeys.size(); ++i) {
    const std::string picture = pictureOf(AllButtonKeys[i]);
    imlToolBarSmall.ListImages.Add(static_cast<int>(i) + 1, {}, picture);
    imlToolBarLarge.ListImages.Add(static_cast<int>(i) + 1, {}, picture);
  }
  ToolbarModel::LoadToolbarImageKeys(tbrToolBar, imlToolBarSmall, imlToolBarLarge, AllButtonKeys, ButtonTooltips);
  // The preferences are read after the keys and images exist, since a saved list names those keys.
  IniFileName = ProgramSettings::GetHVWinIniName();
  LoadToolbarPreferences(IniFileName);
}

void RegisterWindow::LoadToolbarPreferences(const std::string& file) {
  const std::string list = ToolbarPreferences::ReadIniString(file, kSection, "TBPreference");
  // No saved list: the defaults are a shown toolbar with large icons and captions.
  if (list.empty()) {
    ResetRegisterToolbar();
    tbrToolBar.Visible = true;
    mnuShowToolBar.Checked = true;
    // False chooses the large image list, which is why the Large menu item is marked next.
    ToolbarModel::SetToolbarImageList(tbrToolBar, imlToolBarSmall, imlToolBarLarge, false);
    SetToolbarIconMenus(2);
    ToolbarModel::ShowToolbarCaptions(tbrToolBar, true);
    mnuShowToolBarText.Checked = true;
    return;
  }
  // Built with captions on; the saved ToolBarText flag sets them below.
  ApplyButtonList(list, true, true);
  // Each flag is the section's text for that key, read through IniTextToBool.
  auto flag = [&](const char* key) {
    return ProgramSettings::IniTextToBool(ToolbarPreferences::ReadIniString(file, kSection, key));
  };
  const bool shown = flag("ToolBar"), small = flag("ToolBarIcons"), text = flag("ToolBarText");
  tbrToolBar.Visible = shown;
  mnuShowToolBar.Checked = shown;
  ToolbarModel::SetToolbarImageList(tbrToolBar, imlToolBarSmall, imlToolBarLarge, small);
  SetToolbarIconMenus(small ? 1 : 2);
  ToolbarModel::ShowToolbarCaptions(tbrToolBar, text);
  mnuShowToolBarText.Checked = text;
}

void RegisterWindow::SaveToolbarPreferences(const std::string& file) {
  using ProgramSettings::BoolToIniText;
  // ToolBarIcons stores whether Small is checked, the same meaning the load gives it.
  ToolbarPreferences::WriteIniKeys(file, kSection,
                                   {{"TBPreference", ToolbarModel::JoinButtonList(CurrentButtonList)},
                                    {"ToolBar", BoolToIniText(tbrToolBar.Visible())},
                                    {"ToolBarText", BoolToIniText(mnuShowToolBarText.Checked())},
                                    {"ToolBarIcons", BoolToIniText(mnuToolBarIcons(1).Checked())}});
}

void RegisterWindow::SetToolbarIconMenus(int size) {
  // Any size but 1 counts as 2.
  if (size != 1) size = 2;
  mnuToolBarIcons(1).Checked = size == 1;
  // The checked size is disabled, so it cannot be chosen again: size 1 checks and disables Small
  // and leaves Large unchecked and enabled.
  mnuToolBarIcons(1).Enabled = size != 1;
  mnuToolBarIcons(2).Checked = size == 2;
  mnuToolBarIcons(2).Enabled = size != 2;
}

void RegisterWindow::ApplyToolbarText() { ToolbarModel::ShowToolbarCaptions(tbrToolBar, mnuShowToolBarText.Checked()); }

// The default list is joined back into the string form ApplyButtonList takes.
void RegisterWindow::ResetRegisterToolbar() { ApplyButtonList(ToolbarModel::JoinButtonList(DefaultButtonList), true, true); }

// Kept split into keys; ResetRegisterToolbar joins it again.
void RegisterWindow::SetDefaultButtonList(const std::string& list) { DefaultButtonList = ToolbarModel::SplitButtonList(list); }

void RegisterWindow::SetCurrentButtonList(const std::string& list) { CurrentButtonList = ToolbarModel::SplitButtonList(list); }

void RegisterWindow::ApplyButtonList(const std::string& list, bool showCaptions, bool large) {
  (void)large;  // the buttons are built from the large pictures
  // Set before the toolbar is built, so CurrentButtonList always names the buttons shown.
  SetCurrentButtonList(list);
  ToolbarModel::BuildToolbar(tbrToolBar, imlToolBarLarge, list, showCaptions);
  // Disabled items then disable their new buttons.
  syncToolbarButtons();
}

// ---- views and preferences ----

void RegisterWindow::applyViewPreference(kv::Menu& item, bool wanted) {
  // Runs the item's own Click only when its mark differs, so the toggle lands on the wanted value
  // and its side effects run: ViewRowNo wanted and unchecked runs ToggleRowNumbers, which shows
  // the row headers; an item with no Click is left as it is.
  if (wanted != item.Checked() && item.Click) item.Click();
}

void RegisterWindow::LoadRegisterPreferences() {
  // Also reads the settings file's name and the toolbar preferences.
  DefineRegisterToolbar();
  // Reads the key's text with its default, then turns it into a flag.
  auto preference = [](const char* key, const char* dflt) {
    return ProgramSettings::IniTextToBool(ProgramSettings::GetHVWinIniDefault(kSection, key, dflt));
  };
  applyViewPreference(mnuShowStatusBar, StatusBarSetting::LoadStatusBarSetting(kSection, "1"));
  // Each view item's key and default, the same keys SaveRegisterPreferences writes; the comparison
  // in applyViewPreference starts from the marks buildMenus set.
  const std::pair<kv::Menu*, std::pair<const char*, const char*>> views[] = {
      {&mnuViewInvestmentData, {"ViewBankTransactions", "0"}}, {&mnuViewRowNo, {"ViewRowNo", "0"}},
      {&mnuViewMatched, {"ViewMatch", "1"}},                  {&mnuViewBrokerStmt, {"ViewBankStmt", "1"}},
      {&mnuViewPayNo, {"ViewPayNo", "0"}},                    {&mnuViewActNo, {"ViewActNo", "0"}},
      {&mnuViewTransSummaryAfterLoad, {"ViewTransactionSummary", "1"}},
      {&mnuViewTransSummaryAfterPost, {"ViewTransactionSummaryafterPost", "1"}}};
  for (const auto& [item, keyAndDefault] : views) applyViewPreference(*item, preference(keyAndDefault.first, keyAndDefault.second));
  // Without the program permission the font cannot change and editing is forced off for good.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), Session::ProgramPermissionId())) {
    mnuFont.Enabled = false;
    mnupuFont.Enabled = false;
    // Checked first so the Click toggles it to unchecked and locks any loaded rows; it is then
    // disabled so the user cannot turn editing back on.
    mnuAllowEdit.Checked = true;
    mnuAllowEdit.Click();
    mnuAllowEdit.Enabled = false;
  } else {
    // Otherwise editing follows the saved Edit key, off by default.
    applyViewPreference(mnuAllowEdit, preference("Edit", "0"));
  }
  const std::int32_t split = ProgramSettings::GetHVWinIniLong(kSection, "Split", 86);
  // Out of range gives 86; the range is the 1 to 100 the splitter's drop clamps to.
  SplitPercent = static_cast<std::int16_t>(split < 1 || split > 100 ? 86 : split);
}

void RegisterWindow::SaveRegisterPreferences() {
  StatusBarSetting::SaveStatusBarSetting(kSection, mnuShowStatusBar.Checked());
  const std::pair<const char*, kv::Menu*> views[] = {
      {"ViewBankTransactions", &mnuViewInvestmentData}, {"ViewRowNo", &mnuViewRowNo},
      {"ViewMatch", &mnuViewMatched},                   {"ViewBankStmt", &mnuViewBrokerStmt},
      {"ViewPayNo", &mnuViewPayNo},                     {"ViewActNo", &mnuViewActNo},
      {"ViewTransactionSummary", &mnuViewTransSummaryAfterLoad},
      {"ViewTransactionSummaryafterPost", &mnuViewTransSummaryAfterPost},
      {"Edit", &mnuAllowEdit}};
  kv::ProfileKeys keys;
  // Each view mark is written as its key's text, Edit included.
  for (const auto& [key, item] : views) keys.emplace_back(key, ProgramSettings::BoolToIniText(item->Checked()));
  keys.emplace_back("Split", std::to_string(SplitPercent));
  // The reminder is written through a different helper from the other marks.
  keys.emplace_back("SoftwareUpdateReminder", ProgramSettings::MenuCheckedIniText(mnuSoftwareUpdateReminder.Checked()));
  ProgramSettings::WriteHVWinIniKeys(kSection, keys);
}

void RegisterWindow::ShowTestModeMenus(bool visible) {
  // Test mode shows or hides these four together; Positions is not among them.
  for (kv::Menu* item : {&mnuViewInvestmentData, &mnuViewOptionsFile, &mnuViewlinetest, &mnuViewBrokerTranFile})
    item->Visible = visible;
}

namespace {
// Sets grid.Row to each row it tests, so it leaves Row on the first visible row, or on the last
// row when none is visible; an empty grid gives false.
bool anyRowVisible(kv::SpreadGrid& grid) {
  for (int row = 1; row <= grid.DataRowCnt(); ++row) {
    grid.Row = row;
    if (!grid.RowHidden(row)) return true;
  }
  return false;
}
}  // namespace

bool RegisterWindow::AnyRegisterRowVisible() { return anyRowVisible(grdKVTrn); }
bool RegisterWindow::AnyLedgerRowVisible() { return anyRowVisible(grdHVTrn); }

// ---- Copy and Find ----

void RegisterWindow::EditCopy() {
  kv::Control* active = ActiveControl();
  // A focused box copies its own text, which may be typed and not yet in the cell.
  if (active != nullptr && active->kind() == kv::ControlKind::ComboBox) {
    kv::backend().ClipboardSetText(static_cast<kv::ComboBox*>(active)->Text());
    return;
  }
  kv::SpreadGrid& grid = FocusedGrid();
  const int c = grid.ActiveCol(), row = grid.ActiveRow();
  std::string text = grid.GetText(c, row);
  // An empty cell falls back to the row text the register or the ledger keeps, by which grid is
  // active.
  if (text.empty()) text = LedgerGridActive ? Register::LedgerGetText(c, row) : Register::GridGetText(c, row);
  // Copied as it stands, unlike Ctrl+C in the grids, which copies through PlainNumberCopy.
  kv::backend().ClipboardSetText(text);
}

void RegisterWindow::FindInRegister(bool findNext, kv::SpreadGrid& grid) {
  // Find Next with no search text yet opens the full Find instead.
  if (findNext && Finding.text.empty()) findNext = false;
  const int activeRow = grid.ActiveRow(), activeCol = grid.ActiveCol();
  // A search continues from startRow only while the active row sits just before it, as after a
  // hit; moved elsewhere, as from row 7 to row 20, it starts again at row 20.
  if (Finding.startRow != activeRow + 1) Finding.startRow = activeRow;
  // Every column and every row up to the grid's maximum is searched.
  long firstCol = 1, lastCol = grid.MaxCols(), foundCol = 0, startRow = Finding.startRow, lastRow = grid.MaxRows(),
       foundRow = 0;
  if (findNext)
    FindCommand::FindNextInGrid(grid, Finding.text, Finding.wholeWord, Finding.matchCase, firstCol, lastCol, foundCol,
                                startRow, lastRow, foundRow);
  else
    FindCommand::FindInGrid(grid, Finding.text, Finding.history, Finding.wholeWord, Finding.matchCase, firstCol, lastCol,
                            foundCol, startRow, lastRow, foundRow, "");
  // The find procedures return where the next step starts, kept for Find Next.
  Finding.startRow = static_cast<int>(startRow);
  if (foundRow < 1) {
    // No hit: the focus and bold go back to the cell the search started from.
    GoToRegisterCell(grid, activeCol, activeRow);
    return;
  }
  SetRegisterCellBold(grid, activeCol, activeRow, false);
  GoToRegisterCell(grid, static_cast<std::int32_t>(foundCol), static_cast<std::int32_t>(foundRow));
  // A hit in the ledger grid moves the ledger grid alone: its row number names no register row.
  if (&grid == &grdKVTrn) {
    // A hit on another register row counts as leaving the row, which spends any automatic-entry
    // choice armed on it.
    if (foundRow != activeRow) LeaveRegisterRow(activeRow);
    ShowRegisterRow(static_cast<std::int32_t>(foundRow));
  } else {
    Register::HighlightLedgerPair(static_cast<std::int32_t>(foundRow));
  }
}

// ---- month ----

void RegisterWindow::SetRegisterMonth(int month) {
  // Wraps rather than clamps: 0 or -5 gives 12, 13 or 20 gives 1.
  if (month < 1) month = 12;
  if (month > 12) month = 1;
  const int old = Session::CurrentMonth();
  // The old mark is cleared only when the old month is a valid index.
  if (old >= 1 && old <= 12) mnuMmm(old).Checked = false;
  Session::CurrentMonth() = static_cast<std::int16_t>(month);
  mnuMmm(month).Checked = true;
}

// ---- splits, the summary and automatic entries ----

void RegisterWindow::SplitRegisterRow(const std::string& firstAmount, const std::string& firstQuantity) {
  SplitEditor::OpenSplitEditor(firstAmount, firstQuantity);
}

void RegisterWindow::ShowTransactionSummary() { TransactionSummary::ShowTransactionSummary(); }

void RegisterWindow::SaveOrNullAutoEntry(int index) {
  const std::int32_t row = grdKVTrn.ActiveRow();
  // The choice LeaveRegisterRow writes to the payee and clears when the row is left.
  std::int16_t& mode = Register::AutoEntryChoice();
  // A row with no payee number cannot take an automatic entry: the choice and this item's mark are
  // both cleared.
  if (Register::GridGetText(col::PayNo, row).empty()) {
    // The message shows only when the click just checked the item.
    if (index >= 1 && index <= 2 && mnuAutoEntry(index).Checked())
      kv::MsgBox("Automatic Entries are not allowed with Memo Payees." + std::string(kv::CrLf) + "Cannot Save or Null Auto Entry.",
                 kv::mb::Information);
    mode = 0;
    if (index >= 1 && index <= 2) mnuAutoEntry(index).Checked = false;
  } else if (index == 1 || index == 2) {
    // Checked makes this item the choice; unchecked clears the choice only when it was this item.
    if (mnuAutoEntry(index).Checked())
      mode = static_cast<std::int16_t>(index);
    else if (mode == index)
      mode = 0;
    // 3 - index is the other item, so at most one of the two stays checked.
    mnuAutoEntry(3 - index).Checked = false;
  } else {
    kv::MsgBox("Invalid Index for save or null automatic entries menu" + kv::StrForm(index));
  }
  // The focus and bold go back to the active register cell the menu took them from.
  GoToRegisterCell(grdKVTrn, grdKVTrn.ActiveCol(), row);
}

void RegisterWindow::SetAutoEntryMenuPermissions() {
  // 223 is also the permission ApplyRegisterMenuPermissions checks for Automatic Entries.
  const bool allowed = !UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), 223);
  for (int i : {1, 2}) mnuAutoEntry(i).Enabled = allowed;
}
