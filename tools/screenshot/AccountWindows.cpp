// account-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER: opens the account windows of the real
// program on a ledger (the demo's, as scripts/account-windows makes it), drives each as a user
// would with keys sent to its widgets, saves a picture of each in OUT_FOLDER and prints what
// each window answered. The account box takes a typed name with F3, the pick list shows its
// Show Only filter (Ctrl+2) and a refresh (F5) before Enter picks, then with all years in view
// an account closed the year before in italics (the demo ledger is changed so), the qualifier dialog stores
// a typed qualifier, the table list opens the table editor and picks a table. Ends with 0 when
// every window opened and answered.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifier.h"
#include "accounts/AccountQualifierDialog.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "accounts/QualifierTableListWindow.h"
#include "base/Edition.h"
#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "program/StartUpEntity.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "qtui/WidgetView.h"
#include "WindowDriver.h"

namespace {

using namespace WindowDriver;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: account-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  kv::qt::QtBackend backend;
  WindowDriver::OpenLedger(backend, argv);

  // The account box: a name typed, F3.
  whenShown<AccountBoxDialog>([](AccountBoxDialog& box) {
    box.cboActBox.SetFocus();
    type(box.cboActBox, "vis");
    shoot(box, "accountbox.png");
    press(box.cboActBox, Qt::Key_F3);
  });
  check(AccountLookup::AccountBox("", "Select Account", 0) &&
            kv::RTrim(AccountRecords::CurrentAccount().Name) == "Visa Card",
        "the account box takes \"vis\" as Visa Card");

  // The pick list: Ctrl+2 shows the liabilities, F5 lists again, Enter picks.
  whenShown<AccountListWindow>([](AccountListWindow& list) {
    shoot(list, "accountlist.png");
    press(list.flexActList, Qt::Key_2, Qt::ControlModifier, "2");
    shoot(list, "accountlist-liabilities.png");
    whenShown<AccountListWindow>([](AccountListWindow& again) { press(again.flexActList, Qt::Key_Return); });
    press(list.flexActList, Qt::Key_F5);
  });
  std::int32_t position = 1;
  check(AccountLookup::SelectAccount(position, "") > 0, "the pick list answers an account after a refresh");

  // All years in view: an account closed the year before shows in italics. Refresh (F5) reads
  // the closing the list did not know of; Escape then closes it.
  const int year = LedgerConnection::CurrentYear();
  LedgerConnection::SQLConnection()->execute(
      "UPDATE Accounts SET Delete_Date = ? WHERE Entity_No = ? AND Account_Name = 'Car Loan'",
      {std::to_string(year - 1) + "-06-30", static_cast<std::int32_t>(LedgerConnection::CurrentEntityNo())});
  ProgramSettings::WriteHVWinIni("Select Account", "ViewActive", "3");
  whenShown<AccountListWindow>([](AccountListWindow& list) {
    whenShown<AccountListWindow>([](AccountListWindow& again) {
      bool italic = false;
      for (int r = 1; r < again.flexActList.Rows(); ++r)
        if (kv::RTrim(again.flexActList.TextMatrix(r, AccountListWindow::NameCol)()) == "Car Loan")
          italic = again.flexActList.cellItalic(r, AccountListWindow::NameCol) && !again.flexActList.RowHidden(r);
      check(italic, "all years in view: the closed Car Loan shows in italics");
      shoot(again, "accountlist-allyears.png");
      press(again.flexActList, Qt::Key_Escape);
    });
    press(list.flexActList, Qt::Key_F5);
  });
  check(AccountLookup::SelectAccount(position, "") == 0, "Escape closes the list with no account");
  ProgramSettings::WriteHVWinIni("Select Account", "ViewActive", "1");

  // The qualifier dialog: a qualifier typed, Enter.
  whenShown<AccountQualifierDialog>([](AccountQualifierDialog& d) {
    type(d.cboAcctQual(AccountQualifierDialog::ExpressionMode), "bank");
    shoot(d, "qualifier.png");
    press(d.cboAcctQual(AccountQualifierDialog::ExpressionMode), Qt::Key_Return);
  });
  AccountQualifier::ShowAccountQualifierDialog();
  check(Session::QualifierExpression() == "BANK", "the qualifier dialog stores BANK");
  Session::QualifierExpression().clear();

  // The qualifier tables: the list, the editor opened by its letter, a table picked.
  std::string path, base;
  QualifierTableFile::GetQualifierTableFile(path, base);
  if (!kv::FileExists(path)) kv::WriteWholeFile(path, "HOME;RENT;WATER;ELECTRICITY\rAUTO;FUEL;REPAIR\r");
  whenShown<QualifierTableListWindow>([](QualifierTableListWindow& list) {
    shoot(list, "qualifiertables.png");
    whenShown<QualifierTableEditorWindow>([](QualifierTableEditorWindow& editor) {
      shoot(editor, "qualifiertable-editor.png");
      press(editor.cmdEditQualTable(QualifierTableEditorWindow::CloseButton), Qt::Key_Escape);
    });
    list.cmdListBox(QualifierTableListWindow::EditButton).SetFocus();
    press(list.cmdListBox(QualifierTableListWindow::EditButton), Qt::Key_E, Qt::NoModifier, "e");
    list.flexTableList.Row = 1;
    press(list.flexTableList, Qt::Key_Return);
  });
  std::string name, expression;
  QualifierTableFile::SelectQualifierTable(name, expression);
  check(!name.empty() && !expression.empty(), ("the table list picks " + name + " (" + expression + ")").c_str());
  return exitCode();
}
