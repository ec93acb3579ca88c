// payee-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER: payee maintenance of the real
// program on a ledger (the demo's, as scripts/payee-windows makes it), opened as the register's
// Tools > Periodic Transactions... opens it (command 3, for the payee of the register row), and
// driven with keys sent to the windows' widgets: the payee box, Page Down in the periodic window,
// Automatic Entries..., its Address Info..., the address window's Periodic Transactions... back,
// Change Name... to the change-or-delete window, Cancel back to the payee box, the pick list from
// its List button, and Close. Saves a picture of each window in OUT_FOLDER and prints what it
// checked. Ends with 0 when every window opened and answered.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/Edition.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/AddressWindow.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "platform/forms/Backend.h"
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
    std::fprintf(stderr, "usage: payee-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  kv::qt::QtBackend backend;
  WindowDriver::OpenLedger(backend, argv);
  PayeeIndexTable::PayeeIndex().assign(101, 0);
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());

  // The register row's payee: the first one in name order.
  const std::int32_t first = PayeeIndexTable::PayeeIndex()[1];
  std::string firstName, secondName;
  {
    PayeesTable::PayeeRecord r;
    r.PayNo = first;
    PayeeRecords::ReadPayeeRecord(r);
    firstName = kv::RTrim(r.Name);
    r.PayNo = PayeeIndexTable::PayeeIndex()[2];
    PayeeRecords::ReadPayeeRecord(r);
    secondName = kv::RTrim(r.Name);
  }

  int boxes = 0;
  std::function<void(PayeeBoxDialog&)> secondBox;
  whenShown<PayeeBoxDialog>([&](PayeeBoxDialog& box) {
    ++boxes;
    check(kv::RTrim(box.cboPayBox.Text()) == firstName, "the payee box opens on the row's payee " + firstName);
    shoot(box, "payeebox.png");
    whenShown<PeriodicTransactionsWindow>([&](PeriodicTransactionsWindow& w) {
      shoot(w, "periodic-" + std::to_string(first) + ".png");
      whenShown<PeriodicTransactionsWindow>([&](PeriodicTransactionsWindow& next) {
        check(next.lblPerTrans(1).Caption() == TextEdits::DoubleAmpersands(secondName), "Page Down steps to " + secondName);
        shoot(next, "periodic-next.png");
        // Automatic Entries..., its Address Info..., the address window's Periodic Transactions...
        whenShown<AutoEntryWindow>([&](AutoEntryWindow& entries) {
          shoot(entries, "autoentries.png");
          whenShown<AddressWindow>([&](AddressWindow& address) {
            check(address.lblPayNam(1).Caption().find(TextEdits::DoubleAmpersands(secondName)) != std::string::npos,
                  "the address window shows " + secondName);
            shoot(address, "address.png");
            whenShown<PeriodicTransactionsWindow>([&](PeriodicTransactionsWindow& back) {
              check(back.lblPerTrans(1).Caption() == TextEdits::DoubleAmpersands(secondName),
                    "back in the periodic window of " + secondName);
              whenShown<PayeeNameWindow>([&](PayeeNameWindow& name) {
                shoot(name, "changename.png");
                whenShown<PayeeBoxDialog>([&](PayeeBoxDialog& again) {
                  ++boxes;
                  check(kv::RTrim(again.cboPayBox.Text()) == secondName, "Cancel goes back to the payee box");
                  whenShown<PayeeListDialog>([&](PayeeListDialog& list) {
                    shoot(list, "payeelist.png");
                    press(list.flexPayList, Qt::Key_Escape);
                    whenShown<PayeeBoxDialog>([&](PayeeBoxDialog& last) { press(last.cboPayBox, Qt::Key_Escape); });
                  });
                  again.cmdPayBox(PayeeBoxDialog::ListButton).SetFocus();
                  press(again.cmdPayBox(PayeeBoxDialog::ListButton), Qt::Key_L, Qt::NoModifier, "l");
                });
                press(name.txtPayName, Qt::Key_Escape);
              });
              back.cmdPerTrans(PeriodicTransactionsWindow::ChangeNameButton).SetFocus();
              press(back.cmdPerTrans(PeriodicTransactionsWindow::ChangeNameButton), Qt::Key_Return);
            });
            address.cmdAdrInfo(8).SetFocus();
            press(address.cmdAdrInfo(8), Qt::Key_Return);
          });
          entries.cmdAutoEntry(12).SetFocus();
          press(entries.cmdAutoEntry(12), Qt::Key_Return);
        });
        next.cmdPerTrans(PeriodicTransactionsWindow::AutoEntriesButton).SetFocus();
        press(next.cmdPerTrans(PeriodicTransactionsWindow::AutoEntriesButton), Qt::Key_Return);
      });
      press(w.txtDate, Qt::Key_PageDown);
    });
    press(box.cboPayBox, Qt::Key_F3);
  });
  PayeeRecords::CurrentPayee().PayNo = first;
  PayeeMaintenance::MemorisedEntryMenu(3, "Periodic Transactions");
  check(boxes == 2, "the maintenance ends when the payee box is closed");
  return exitCode();
}
