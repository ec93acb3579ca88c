/*
 * Builds the fixed catalogue of window cases a Qt UI test walks, each case telling how to reach
 * one window from the register and how to recognise it once shown. A case holds an open action run
 * on the register window, a recogniser built from a dynamic_cast, and optional steps that act on
 * windows in between until the wanted one appears. Wrappers add extra layout checks, a message-box
 * prefix to agree to, or a way to leave other than the close button. The list is built once and
 * handed out by kWindows, whose order matters because the last case posts and so changes the
 * ledger, while inEdition says whether a case applies to the running edition.
 */
#include "qtui/EveryWindowCases.h"

#include <string>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountClassChoice.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifierDialog.h"
#include "accounts/AddQualifierDialog.h"
#include "accounts/ChartWindow.h"
#include "accounts/ClosedPeriodDialog.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "accounts/QualifierTableListWindow.h"
#include "desktop/DontShowAgainDialog.h"
#include "desktop/NetworkTestWindow.h"
#include "dialogs/EditBoxDialog.h"
#include "dialogs/EnterSymbolDialog.h"
#include "dialogs/OptionBoxDialog.h"
#include "dialogs/PrintPreviewWindow.h"
#include "dialogs/Progress.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "dialogs/SymbolEntry.h"
#include "dialogs/UpdateChangesWindow.h"
#include "dialogs/UpdateWindow.h"
#include "import/DirectConnectWindow.h"
#include "import/PasswordChangeDialog.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/AddressListWindow.h"
#include "payees/AddressWindow.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PayeeSets.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WindowFit.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "support/UserProfiles.h"
#include "users/AdminLogOnDialog.h"
#include "users/AdminPasswordDialog.h"
#include "users/CopyPermissionsDialog.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"
#include "base/Edition.h"
#include "dialogs/CalendarWindow.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FontDialog.h"
#include "dialogs/PickListDialog.h"
#include "dialogs/ToolbarCustomizationWindow.h"
#include "desktop/ThreeButtonQuestion.h"
#include "import/FileSelectionWindow.h"
#include "posting/NewAccounts.h"
#include "posting/NewPayeePrompt.h"
#include "posting/SplitTransactionDialog.h"
#include "posting/SummaryWindow.h"
#include "program/AboutWindow.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"

namespace kvtest::qt {
namespace {

using Open = std::function<void(RegisterWindow&)>;

// Recogniser used for every case and step: true when the form's dynamic type is T or derives from
// T, so a form is matched by its class rather than by its caption.
template <typename T>
bool is(const kv::Form& f) {
  // dynamic_cast on a reference's address yields null instead of throwing when the type differs,
  // which lets this serve as a plain predicate.
  return dynamic_cast<const T*>(&f) != nullptr;
}

// Builds a case whose label is the given type name and whose recogniser is is<T>; the steps, when
// given, act in order on the windows shown on the way, and with none the open action itself must
// bring up T.
template <typename T>
WindowCase window(const char* type, Open open, std::vector<WindowStep> steps = {}) {
  WindowCase c;
  c.type = type;
  c.open = std::move(open);
  c.isIt = is<T>;
  c.steps = std::move(steps);
  return c;
}

// A message box the program shows (not a window of its own).
WindowCase messageBox(const char* what, Open open) {
  WindowCase c;
  c.type = what;
  c.open = std::move(open);
  // No form ever matches, since the expected result is a message box and not a form; isBox marks
  // that.
  c.isIt = [](const kv::Form&) { return false; };
  c.isBox = true;
  return c;
}

// A window with more to show whole than its captions.
WindowCase alsoChecking(WindowCase c, std::function<std::vector<std::string>(kv::Form&)> check) {
  // Each wrapper takes the case by value and returns the changed copy, so they nest, as in
  // alsoChecking(window<...>(...), check); the check gets the opened form and returns lines of
  // text, which the layout checks below gather from the Which* helpers.
  c.alsoCheck = std::move(check);
  return c;
}

// A case that agrees to the message boxes whose text starts so.
WindowCase agreeing(WindowCase c, std::string text) {
  // Only a prefix is stored; the final register case passes "Post " so the box raised by posting
  // is agreed to.
  c.agreesTo = std::move(text);
  return c;
}

// A window left otherwise than by its close button.
WindowCase leftBy(WindowCase c, std::function<void(kv::Form&)> leave) {
  // Used where the close button is not how the window goes away: the progress dialog is closed
  // through Progress, and the small-toolbar register case puts the toolbar back.
  c.leave = std::move(leave);
  return c;
}

// Pairs is<T> with an action on T; the static_cast inside is sound only when the paired is<T> has
// matched that same form first.
template <typename T>
WindowStep through(std::function<void(T&)> run) {
  // The action is moved into the lambda, so the step owns its own copy.
  return {is<T>, [run = std::move(run)](kv::Form& f) { run(static_cast<T&>(f)); }};
}

// A key pressed on a control, as the keyboard sends it.
void press(const kv::Control& c, int key) {
  // Assumes the active backend is the Qt one; widgetOf maps the control to its Qt widget so the
  // key goes through Qt's own event path rather than a direct call.
  auto& ui = static_cast<kv::qt::QtBackend&>(kv::backend());
  kvtest::qt::pressKey(kvtest::qt::widgetOf(ui, c), key);
}

// The maintenance of the first payee in name order, as Tools > Periodic Transactions... (3),
// Automatic Entries... (4) and Info for Name & Address... (9) open it from its payee box.
void maintainFirstPayee(std::int16_t command, const char* title) {
  // The index is reset to 101 zeroed entries before reading, so no entries from an earlier case
  // survive.
  PayeeIndexTable::PayeeIndex().assign(101, 0);
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  // Entry 1 of the index is taken as the first payee in name order; it must be set as the current
  // payee before the menu call so the payee box opens on it.
  PayeeRecords::CurrentPayee().PayNo = PayeeIndexTable::PayeeIndex()[1];
  PayeeMaintenance::MemorisedEntryMenu(command, title);
}
// The payee box takes its payee (F3).
WindowStep payeeBoxTakes() {
  // The key is pressed on the box's payee combo, the control that answers F3.
  return through<PayeeBoxDialog>([](PayeeBoxDialog& box) { press(box.cboPayBox, Qt::Key_F3); });
}
WindowStep periodicButton(PeriodicTransactionsWindow::Button button) {
  // Clicks one member of the window's button array, chosen by its Button value, as the user would.
  return through<PeriodicTransactionsWindow>([button](PeriodicTransactionsWindow& w) { w.cmdPerTrans(button).userClick(); });
}

// User profiles with a clerk beside the administrator, who is logged on, while the window is open.
void withProfiles(const std::function<void()>& open) {
  // The function list is installed before the profiles are made, and the administrator is logged
  // on before open() runs; the profiles are reset only after open() returns.
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "clerk", {}}});
  kvtest::LogOn("ADMIN");
  open();
  kvtest::ResetUserProfiles();
}

// The first row of the register not matched with the ledger, made the active one.
void activeUnmatchedRow(RegisterWindow& r) {
  // Rows are 1-based up to DataRowCnt inclusive; if every row is matched the loop ends without
  // moving the active cell.
  for (int row = 1; row <= r.grdKVTrn.DataRowCnt(); ++row)
    if (!Register::IsRowMatched(row)) {
      // Making the Post cell active selects the row, which the split and account cases below then
      // act on.
      r.grdKVTrn.SetActiveCell(Register::col::Post, row);
      return;
    }
}

// The qualifier-table list of the entity, which holds two tables.
void selectQualifierTable() {
  // GetQualifierTableFile fills the path; the file is overwritten with two carriage-return-ended
  // lines so the list has a known content of two tables.
  std::string path, base;
  QualifierTableFile::GetQualifierTableFile(path, base);
  QFile file(QString::fromStdString(path));
  // If the file cannot be opened nothing is written, and the list shows whatever the file already
  // held.
  if (file.open(QIODevice::WriteOnly)) file.write("HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  file.close();
  std::string name, expression;
  // The chosen name and expression are outputs the cases do not use; the call is made only for the
  // window it shows.
  QualifierTableFile::SelectQualifierTable(name, expression);
}

// The account pick list as the user opens it in the register: F4 in the account box of an
// unmatched row's Account cell.
void dropAccountCell(RegisterWindow& r) {
  // userMoveTo goes to the Account cell of the same row as a user would, which puts the account
  // box on that cell before F4 drops its list.
  activeUnmatchedRow(r);
  r.grdKVTrn.userMoveTo(Register::col::AccountName, r.grdKVTrn.ActiveRow());
  press(r.cboAccount, Qt::Key_F4);
}

// The ledger grid scrolled by its scroll bar as far down as it goes.
void scrollLedgerToItsEnd(RegisterWindow& r) {
  auto& ui = static_cast<kv::qt::QtBackend&>(kv::backend());
  // qobject_cast gives null when the grid's widget is not a QTableView, and then nothing scrolls.
  if (auto* t = qobject_cast<QTableView*>(kvtest::qt::widgetOf(ui, r.grdHVTrn)))
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
}

// The register with the toolbar's small icons and without their texts, and back.
void smallToolbar(RegisterWindow& r, bool small) {
  // Picks icon-size item 1 when going small and item 2 when going back.
  r.mnuToolBarIcons(small ? 1 : 2).userClick();
  // The text item is clicked only while its check equals small, so it ends unchecked when small is
  // true and checked otherwise; e.g. small true with texts shown, Checked() true, one click hides
  // them, and if already hidden nothing is clicked.
  if (r.mnuShowToolBarText.Checked() == small) r.mnuShowToolBarText.userClick();
}

// A name of the longest a payee or an account may have, with no blank to wrap at.
std::string longName(char letter) { return std::string(255, letter); }

// The order is the order the cases run; some window types appear more than once, reached by
// different paths, such as the account list from AccountLookup and from the register's account
// cell.
std::vector<WindowCase> all() {
  return {
      window<RegisterWindow>("RegisterWindow", [](RegisterWindow&) {}),
      window<FileSelectionWindow>("FileSelectionWindow", [](RegisterWindow&) { FileSelectionWindow::ShowSelection(); }),
      window<SummaryWindow>("SummaryWindow", [](RegisterWindow& r) { r.mnuViewTransSummary.userClick(); }),
      window<SplitTransactionDialog>("SplitTransactionDialog",
                                     [](RegisterWindow& r) {
                                       // The split needs a transaction to split, so an unmatched
                                       // row is made active first.
                                       activeUnmatchedRow(r);
                                       r.mnuSplitTrn.userClick();
                                     }),
      window<RegisterOptionsWindow>("RegisterOptionsWindow", [](RegisterWindow& r) { r.mnuKVTranOptions.userClick(); }),
      window<AboutWindow>("AboutWindow", [](RegisterWindow& r) { r.mnuHelpAbout.userClick(); }),
      window<ChartWindow>("ChartWindow", [](RegisterWindow& r) { r.mnuToolsCOA.userClick(); }),
      alsoChecking(window<CalendarWindow>("CalendarWindow", [](RegisterWindow& r) { r.mnuCalendar.userClick(); }),
                   [](kv::Form& f) {
                     // The extra check lists what overlaps inside the calendar's Picture2 control.
                     return WhatOverlapsInPicture(static_cast<kv::qt::QtBackend&>(kv::backend()),
                                                  static_cast<CalendarWindow&>(f).Picture2);
                   }),
      window<FontDialog>("FontDialog", [](RegisterWindow& r) { r.mnuFont.userClick(); }),
      window<FindDialog>("FindDialog", [](RegisterWindow& r) { r.mnuFind.userClick(); }),
      window<ToolbarCustomizationWindow>("ToolbarCustomizationWindow",
                                         [](RegisterWindow& r) { r.mnuToolBarCustomize.userClick(); }),
      window<PickListDialog>("PickListDialog", [](RegisterWindow&) { FileSelectionWindow::ShowSelection(); },
                             {through<FileSelectionWindow>([](FileSelectionWindow& f) { f.cmdKVPrices(5).userClick(); })}),
      window<ThreeButtonQuestionWindow>("ThreeButtonQuestionWindow",
                                        [](RegisterWindow&) {
                                          // memo and number are passed by reference for the prompt
                                          // to fill; the name is 255 letters, the longest allowed,
                                          // so the question window must still lay it out.
                                          bool memo = false;
                                          std::int32_t number = 0;
                                          NewPayeePrompt::PromptAddNewPayee(memo, longName('P'), number, 1);
                                        }),
      window<ThreeButtonQuestionWindow>("ThreeButtonQuestionWindow",
                                        [](RegisterWindow&) { NewAccounts::PromptAddNewAccount(longName('A'), 0, 1); }),
      // A name longer than the limit is refused in a message box that names it.
      messageBox("PromptAddNewPayee",
                 [](RegisterWindow&) {
                   bool memo = false;
                   std::int32_t number = 0;
                   // 256 letters, one past longName's 255, so the prompt refuses the name.
                   NewPayeePrompt::PromptAddNewPayee(memo, std::string(256, 'N'), number, 1);
                 }),
      window<DontShowAgainDialog>("DontShowAgainDialog",
                                  [](RegisterWindow&) {
                                    // The dialog lives on this lambda's stack and is shown modally
                                    // from it.
                                    DontShowAgainDialog d;
                                    d.Show(kv::vbModal);
                                  }),
      leftBy(window<ProgressDialog>("ProgressDialog",
                                    [](RegisterWindow&) {
                                      // The dialog stays up after this call, which is why the case
                                      // is left through CloseProgress.
                                      Progress::ShowProgress("Matching transactions", "Matching transactions", "");
                                    }),
             [](kv::Form&) { Progress::CloseProgress(); }),
      window<PrintPreviewWindow>("PrintPreviewWindow",
                                 [](RegisterWindow&) { PrintPreviewWindow::instance().PrintPreview("Korvane\r\n", ""); }),
      window<UpdateWindow>("UpdateWindow", [](RegisterWindow& r) { r.mnuHelpUpdateSoftware.userClick(); }),
      window<UpdateChangesWindow>("UpdateChangesWindow",
                                  [](RegisterWindow&) {
                                    // The list of changes has two lines, one longer than the
                                    // other.
                                    UpdateChangesWindow::Ask("Install the update with these changes?",
                                                             {"Register: a longer list of changes", "Chart: a fix"},
                                                             false);
                                  }),
      window<NetworkTestWindow>("NetworkTestWindow",
                                [](RegisterWindow&) { NetworkTestWindow::instance().TestNetworkBox("https://127.0.0.1:9/"); }),
      window<DirectConnectWindow>("DirectConnectWindow", [](RegisterWindow&) { FileSelectionWindow::ShowSelection(); },
                                  {through<FileSelectionWindow>([](FileSelectionWindow& f) {
                                    // The file-selection window, reached by the open action, is
                                    // handed to ShowOFXSignon.
                                    DirectConnectWindow::ShowOFXSignon(f);
                                  })}),
      window<PasswordChangeDialog>("PasswordChangeDialog",
                                   [](RegisterWindow&) {
                                     PasswordChangeDialog d;
                                     d.Show(kv::vbModal);
                                   }),
      window<EnterSymbolDialog>("EnterSymbolDialog",
                                [](RegisterWindow&) {
                                  std::string symbol;
                                  // The symbol starts empty and is filled by the dialog when the
                                  // user enters one.
                                  SymbolEntry::EnterSymbol(symbol);
                                }),
      window<OptionBoxDialog>("OptionBoxDialog",
                              [](RegisterWindow&) {
                                std::string text = "NEW ACCOUNT";
                                int cls = 1;
                                // Starts from a given account text and class 1.
                                AccountClassChoice::SelectClass(text, cls);
                              }),
      window<EditBoxDialog>("EditBoxDialog",
                            [](RegisterWindow&) {
                              std::int16_t from = 0, to = 0;
                              // The range starts at 0 to 0; the dialog writes back through the
                              // references.
                              PayeeSets::AskPayeeSetRange(from, to);
                            }),
      window<ReplaceDialog>("ReplaceDialog", [](RegisterWindow&) { selectQualifierTable(); },
                            {through<QualifierTableListWindow>([](QualifierTableListWindow& list) {
                               // The replace dialog is two windows away: Edit on the table list
                               // opens the editor, then its Replace button opens the dialog, each
                               // step matching only the window it expects.
                               list.cmdListBox(QualifierTableListWindow::EditButton).userClick();
                             }),
                             through<QualifierTableEditorWindow>([](QualifierTableEditorWindow& editor) {
                               editor.cmdEditQualTable(QualifierTableEditorWindow::ReplaceButton).userClick();
                             })}),
      // Accounts.
      window<AccountBoxDialog>("AccountBoxDialog",
                               [](RegisterWindow&) { AccountLookup::AccountBox("", "Select Account", 0); }),
      window<AccountListWindow>("AccountListWindow",
                                [](RegisterWindow&) {
                                  std::int32_t position = 1;
                                  // position is passed by reference and starts at 1.
                                  AccountLookup::SelectAccount(position, "");
                                }),
      window<AccountListWindow>("AccountListWindow", dropAccountCell),
      window<AccountQualifierDialog>("AccountQualifierDialog",
                                     [](RegisterWindow&) { AccountQualifier::ShowAccountQualifierDialog(); }),
      window<QualifierTableListWindow>("QualifierTableListWindow", [](RegisterWindow&) { selectQualifierTable(); }),
      window<QualifierTableEditorWindow>("QualifierTableEditorWindow", [](RegisterWindow&) { selectQualifierTable(); },
                                         {through<QualifierTableListWindow>([](QualifierTableListWindow& list) {
                                           // Same first step as the ReplaceDialog case, stopping
                                           // at the editor.
                                           list.cmdListBox(QualifierTableListWindow::EditButton).userClick();
                                         })}),
      window<AddQualifierDialog>("AddQualifierDialog",
                                 [](RegisterWindow&) {
                                   std::string result;
                                   // The result string is filled by the dialog and not used here.
                                   AddQualifier::ShowAddQualifierDialog(result);
                                 }),
      window<ClosedPeriodDialog>("ClosedPeriodDialog",
                                 [](RegisterWindow&) {
                                   // Filled as its caller fills it, with the longest month closed
                                   // and so captioned "September  (Closed)".
                                   const char* const months[] = {"&January", "&February", "Ma&rch",   "&April",
                                                                 "Ma&y",     "J&une",     "Ju&ly",    "Au&gust",
                                                                 "&September", "&October", "&November", "&December"};
                                   // The form is loaded before its controls are filled and shown
                                   // modally only after all of them are set.
                                   ClosedPeriodDialog d;
                                   d.Load();
                                   d.cboYear.AddItem("2024");
                                   d.cboYear.Text = "2024";
                                   d.cboYear.Tag = "2024";
                                   // optMth is 1-based while months is 0-based, so month i takes
                                   // months[i - 1].
                                   for (int i = 1; i <= 12; ++i) d.optMth(i).Tag = months[i - 1];
                                   // Option 2 of the open/closed pair and month 9 are set together
                                   // so that month shows as closed.
                                   d.optOpenClosed(2).Value = true;
                                   d.optMth(9).Value = true;
                                   d.Show(kv::vbModal);
                                 }),
      // Payees.
      window<PayeeBoxDialog>("PayeeBoxDialog", [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); }),
      window<PeriodicTransactionsWindow>("PeriodicTransactionsWindow",
                                         [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                                         {payeeBoxTakes()}),
      alsoChecking(window<AutoEntryWindow>("AutoEntryWindow",
                                           [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                                           {payeeBoxTakes(), periodicButton(PeriodicTransactionsWindow::AutoEntriesButton)}),
                   [](kv::Form& f) {
                     // Both checks' lines are joined into one list: rows cut at the grid's bottom,
                     // then empty space left between the grid and the button frame.
                     auto& ui = static_cast<kv::qt::QtBackend&>(kv::backend());
                     auto& w = static_cast<AutoEntryWindow&>(f);
                     std::vector<std::string> cut = WhatIsCutAtTheBottom(ui, w.grdAutoEntry);
                     // The window's design keeps 120 twips and one row free above its buttons.
                     for (std::string& line : WhatIsLeftEmptyBelow(ui, w.grdAutoEntry, w.fraCmd, 1, 120))
                       cut.push_back(std::move(line));
                     return cut;
                   }),
      window<AddressWindow>("AddressWindow", [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                            {payeeBoxTakes(), periodicButton(PeriodicTransactionsWindow::AddressButton)}),
      window<PayeeNameWindow>("PayeeNameWindow", [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                              {payeeBoxTakes(), periodicButton(PeriodicTransactionsWindow::ChangeNameButton)}),
      // The question before a payee is renamed, from the change-name window's OK.
      alsoChecking(window<ThreeButtonQuestionWindow>(
                       "ThreeButtonQuestionWindow", [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                       {payeeBoxTakes(), periodicButton(PeriodicTransactionsWindow::ChangeNameButton),
                        through<PayeeNameWindow>([](PayeeNameWindow& w) {
                          // A long name of several words is entered so the rename question has
                          // much text to wrap; OK then raises that question.
                          w.txtPayName.Text = "Acme Corporation of the Americas";
                          w.cmdChgPayName(PayeeNameWindow::OkButton).userClick();
                        })}),
                   [](kv::Form& f) {
                     auto& ui = static_cast<kv::qt::QtBackend&>(kv::backend());
                     // Lines where the question is not over the window that opened it come first,
                     // then where the text of lblAlertB3 stands ragged.
                     std::vector<std::string> cut = WhatIsNotOverItsOpener(ui, f);
                     for (std::string& line : WhatStandsRagged(ui, static_cast<ThreeButtonQuestionWindow&>(f).lblAlertB3))
                       cut.push_back(std::move(line));
                     return cut;
                   }),
      alsoChecking(window<PayeeListDialog>("PayeeListDialog",
                                           [](RegisterWindow&) { maintainFirstPayee(3, "Periodic Transactions"); },
                                           {through<PayeeBoxDialog>([](PayeeBoxDialog& box) {
                                             // The list is opened from the payee box's List
                                             // button, without first taking a payee.
                                             box.cmdPayBox(PayeeBoxDialog::ListButton).userClick();
                                           })}),
                   [](kv::Form& f) {
                     auto& ui = static_cast<kv::qt::QtBackend&>(kv::backend());
                     auto& list = static_cast<PayeeListDialog&>(f);
                     // Checks that no text is cut in the TypeCol column and that nothing is cut at
                     // the grid's right edge.
                     std::vector<std::string> cut = WhatIsCutInColumn(ui, list.flexPayList, PayeeListDialog::TypeCol);
                     for (std::string& line : WhatIsCutAtTheRight(ui, list.flexPayList)) cut.push_back(std::move(line));
                     return cut;
                   }),
      window<AddressListWindow>("AddressListWindow",
                                [](RegisterWindow&) {
                                  std::string result;
                                  std::int32_t row = 0, address = 0;
                                  // All three arguments are passed by reference for the window to
                                  // fill.
                                  AddressList::ShowAddressList(result, row, address);
                                }),
      // Users.
      window<AdminPasswordDialog>("AdminPasswordDialog",
                                  [](RegisterWindow&) {
                                    // The function list is installed but no user profiles are
                                    // made, unlike the cases that use withProfiles.
                                    kvtest::InstallFunctionList();
                                    AdminPasswordDialog d;
                                    d.Show(kv::vbModal);
                                  }),
      window<AdminLogOnDialog>("AdminLogOnDialog",
                               [](RegisterWindow&) { withProfiles([] { AdminLogOnDialog::AskAdministrator(); }); }),
      window<ManageUsersWindow>("ManageUsersWindow",
                                [](RegisterWindow&) { withProfiles([] { ManageUsersWindow::instance().Show(kv::vbModal); }); }),
      window<EditUserWindow>("EditUserWindow",
                             [](RegisterWindow&) { withProfiles([] { ManageUsersWindow::instance().Show(kv::vbModal); }); },
                             {through<ManageUsersWindow>([](ManageUsersWindow& m) { m.cmdManageUser(1).userClick(); })}),
      window<CopyPermissionsDialog>(
          "CopyPermissionsDialog",
          [](RegisterWindow&) { withProfiles([] { ManageUsersWindow::instance().Show(kv::vbModal); }); },
          {through<ManageUsersWindow>([](ManageUsersWindow& m) { m.cmdManageUser(1).userClick(); }),
           through<EditUserWindow>([](EditUserWindow& e) { e.cmdEditUser(1).userClick(); })}),
      // The register again after the toolbar changed size, and after a post (last: it changes the
      // ledger): its grids' rows on view lie whole under their headings.
      leftBy(window<RegisterWindow>("RegisterWindow",
                                    [](RegisterWindow& r) {
                                      // The ledger is scrolled to its end before the toolbar
                                      // shrinks, so the check sees the last rows after the change
                                      // of size.
                                      scrollLedgerToItsEnd(r);
                                      smallToolbar(r, true);
                                    }),
             [](kv::Form& f) { smallToolbar(static_cast<RegisterWindow&>(f), false); }),
      agreeing(window<RegisterWindow>("RegisterWindow", [](RegisterWindow& r) { r.mnuFilePost.userClick(); }), "Post "),
  };
}

}  // namespace

// Tells whether the case applies to the edition the program runs as; Both always applies.
bool WindowCase::inEdition() const {
  switch (edition) {
    case Edition::Both: return true;
    // The global Edition is named with :: because the unqualified name here is the case's own
    // Edition enumeration.
    case Edition::Bank: return ::Edition::IsBankEdition();
    case Edition::Broker: return !::Edition::IsBankEdition();
  }
  // Reached only if edition holds a value outside the three listed, which is then treated as
  // applying.
  return true;
}

// Hands out the same case list on every call.
const std::vector<WindowCase>& kWindows() {
  // A function-local static is built on the first call only, and C++ makes that first build happen
  // once even with several threads.
  static const std::vector<WindowCase> cases = all();
  return cases;
}

}  // namespace kvtest::qt
