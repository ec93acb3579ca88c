// auto-entry-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER: opens the automatic-entry
// window, the global address list and the address window of the real program on a ledger (the
// demo's, as scripts/auto-entry-windows makes it), drives each with keys and mouse wheel sent to
// its widgets as a user would, saves a picture of each in OUT_FOLDER and prints what each
// answered. In the automatic-entry window an action code is typed and Enter and Tab move on; the
// grid is scrolled with a line being edited and the combos must stay over that line, or close
// once it is out of view. Ends with 0 when every window opened and answered as expected.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/Edition.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/AddressInfo.h"
#include "payees/AddressListWindow.h"
#include "payees/AddressWindow.h"
#include "payees/AutoEntryEditor.h"
#include "payees/AutoEntryWindow.h"
#include "payees/Payees.h"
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

// The key goes to the widget that has the focus, as the keyboard would send it; a window shown
// offscreen may have no focus widget yet, and then the key goes to the model's focused control.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QCoreApplication::processEvents();
  QWidget* w = QApplication::focusWidget();
  if (kv::Form* f = kv::ActiveForm(); f && f->ActiveControl() && widgetOf(*f->ActiveControl()))
    w = widgetOf(*f->ActiveControl());
  sendKey(w, key, mods, text);
  QCoreApplication::processEvents();
}

void type(const std::string& text) {
  for (char ch : text) press(std::toupper(static_cast<unsigned char>(ch)), Qt::NoModifier, QString(QChar(ch)));
}

QScrollBar* verticalBar(const kv::Control& grid) {
  QWidget* w = widgetOf(grid);
  if (!w) return nullptr;
  for (QScrollBar* bar : w->findChildren<QScrollBar*>())
    if (bar->orientation() == Qt::Vertical && bar->maximum() > 0) return bar;
  return nullptr;
}

// The combo stands over the edited row's cell (or on the first or last visible row).
bool comboOverRow(AutoEntryWindow& w, kv::ComboBox& combo, int col) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!w.grdAutoEntry.GetCellPos(col, w.editedRow(), x, y, width, height)) return !combo.Visible();
  return combo.Visible() && std::abs(combo.Top() - (w.grdAutoEntry.Top() + y)) <= height;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: auto-entry-windows PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  QApplication app(argc, argv);
  kv::qt::QtBackend backend;
  WindowDriver::OpenLedger(backend, argv);
  AccountRecords::LoadAccountIndex();
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());

  // Gas-N-Go (payee 4) with thirty lines, so that the grid scrolls.
  auto& payee = PayeeRecords::CurrentPayee();
  payee.PayNo = 4;
  payee.LoadEntries = 1;
  Payees::ReadCurrentPayee();
  AutoEntryLinesTable::AutoEntryLines lines = payee.Lines;
  const std::int32_t fuel = lines.Account[0];
  lines.Action[0] = 16;
  for (std::size_t i = 1; i < 30; ++i) {
    lines.Action[i] = 104;
    lines.Account[i] = fuel;
    lines.Amount[i] = static_cast<double>(i) * 100;
  }
  std::int16_t md = 0, result = -1;
  std::string title;
  whenShown<AutoEntryWindow>([](AutoEntryWindow& w) {
    shoot(w, "autoentry.png");
    // Row 2: Enter in the account combo goes to the action combo; a code typed; Tab goes on.
    w.grdAutoEntry.SetActiveCell(1, 2);
    w.ActivateEntryRow(2);
    w.cboAccount.SetFocus();
    press(Qt::Key_Return);
    check(w.cboAction.HasFocus(), "Enter in the account combo moves to the action combo");
    press(Qt::Key_A, Qt::ControlModifier);
    type("106");
    press(Qt::Key_Tab);
    check(AutoEntryEditor::LineActionCode(1) == 106, "the typed code 106 is the line's");
    check(w.grdAutoEntry.ActiveCol() == AutoEntryWindow::ColSign, "Tab in the action combo moves to the sign column");
    // Row 3: an account typed by the beginning of its name and Enter.
    w.grdAutoEntry.SetActiveCell(1, 3);
    w.ActivateEntryRow(3);
    w.cboAccount.SetFocus();
    press(Qt::Key_A, Qt::ControlModifier);
    type("groc");
    press(Qt::Key_Return);
    check(kv::RTrim(w.grdAutoEntry.GetText(1, 3)) == "Groceries" && w.cboAction.HasFocus(),
          "the typed \"groc\" becomes the line's Groceries account (" + w.grdAutoEntry.GetText(1, 3) + ")");
    shoot(w, "autoentry-typed.png");
    // The line being edited scrolls up: the combos stay over it; scrolled out of view, they close.
    w.grdAutoEntry.SetActiveCell(1, 12);
    w.ActivateEntryRow(12);
    QScrollBar* bar = verticalBar(w.grdAutoEntry);
    if (bar) bar->setValue(bar->value() + 4);
    QCoreApplication::processEvents();
    check(bar && w.grdAutoEntry.TopRow() > 1, "the grid scrolls (top row " + std::to_string(w.grdAutoEntry.TopRow()) + ")");
    check(comboOverRow(w, w.cboAccount, 1) && comboOverRow(w, w.cboAction, 2),
          "the combos follow the edited row while the grid scrolls");
    shoot(w, "autoentry-scrolled.png");
    if (bar) bar->setValue(bar->value() + 12);
    QCoreApplication::processEvents();
    check(w.grdAutoEntry.TopRow() > 12 && !w.cboAccount.Visible() && !w.cboAction.Visible(),
          "the combos close while the edited row is out of view (top row " + std::to_string(w.grdAutoEntry.TopRow()) +
              ")");
    shoot(w, "autoentry-scrolled-away.png");
    w.cmdAutoEntry(8).SetFocus();
    press(Qt::Key_Return);
  });
  AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
  check(result == 8, "OK answers 8 (answered " + std::to_string(result) + ")");
  check(lines.Action[1] == 106, "line 2 comes back with code 106");

  // The address window of Landlord Properties (payee 5, address 1); the list opened by its
  // button, sorted by Name, Copy takes the hardware store's texts.
  payee.PayNo = 5;
  Payees::ReadCurrentPayee();
  AddressInfo::AddressInfoFill fill;
  fill.payeeLine1 = "Payee: Landlord Properties";
  fill.payeeLine2 = "For: Apt 4B";
  fill.addressNoLine = "Address ( 1)";
  fill.addressNo = 1;
  fill.texts[1] = "Landlord Properties";
  fill.texts[3] = "200 Elm Street";
  fill.texts[5] = "Springfield";
  whenShown<AddressWindow>([](AddressWindow& w) {
    shoot(w, "address.png");
    whenShown<AddressListWindow>([](AddressListWindow& list) {
      check(list.flexListAdr.TextMatrix(1, 1)() == "Landlord Properties", "the list opens sorted by Name");
      shoot(list, "addresslist.png");
      list.flexListAdr.Row = 2;
      list.cmdListAdr(1).SetFocus();
      press(Qt::Key_C, Qt::NoModifier, "c");
    });
    w.cmdAdrInfo(6).SetFocus();
    press(Qt::Key_L, Qt::NoModifier, "l");
    check(w.txtAdrInfo(0).Text() == "O'Neil's Hardware", "Copy takes the listed name into the window");
    shoot(w, "address-copied.png");
    w.cmdAdrInfo(1).SetFocus();
    press(Qt::Key_Return);
  });
  const std::int16_t answer = AddressInfo::ShowAddressInfoWindow(fill);
  check(answer == 1 && fill.texts[1] == "O'Neil's Hardware", "OK answers 1 with the copied texts");

  // The list again from the same window: sorted by City from its pop-up's Sort item, the
  // hardware store's row assigned by its letter A; the window closes with 0 and the payee is
  // linked to that address at once.
  whenShown<AddressWindow>([](AddressWindow& w) {
    whenShown<AddressListWindow>([](AddressListWindow& list) {
      list.mnuSortCol(5).userClick();
      list.mnuSortCol(5).userClick();
      check(list.sortColumn() == 5 && list.sortOrder() == 2 && list.flexListAdr.ColSort(5) == 2,
            "a second sort by City turns it descending");
      list.flexListAdr.Row = list.FindAddressRow(2);
      shoot(list, "addresslist-sorted.png");
      list.cmdListAdr(0).SetFocus();
      press(Qt::Key_A, Qt::NoModifier, "a");
    });
    w.cmdAdrInfo(6).SetFocus();
    press(Qt::Key_L, Qt::NoModifier, "l");
  });
  AddressInfo::AddressInfoFill again = fill;
  const std::int16_t assigned = AddressInfo::ShowAddressInfoWindow(again);
  const auto linked = LedgerConnection::SQLConnection()->execute(
      "SELECT Address_No FROM Payee WHERE Entity_No = ? AND Pay_No = 5",
      {static_cast<std::int32_t>(LedgerConnection::CurrentEntityNo())});
  check(assigned == 0 && !linked.rows.empty() && linked.rows[0][0].toText() == "2",
        "Assign links Landlord Properties to address 2 and closes with 0");
  return exitCode();
}
