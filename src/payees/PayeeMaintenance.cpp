// Map: the windows the turns use - the periodic turn - the address turn - the navigation - the
// two entries.
#include "payees/PayeeMaintenance.h"

#include <algorithm>
#include <memory>

#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "base/TextEdits.h"
#include "desktop/BusyPointer.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/AddressRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AddressTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/AddressInfo.h"
#include "payees/AddressListWindow.h"
#include "payees/AutoEntryEditor.h"
#include "payees/AutoEntryTurn.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "payees/RecurrenceRules.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace PayeeMaintenance {

namespace {

constexpr const char* CrLf = "\r\n";

using Turn = Window;

// The state of one maintenance, passed to every turn.
struct State {
  std::int16_t payeeIndexFlag = 0, accountIndexFlag = 0;
  std::int32_t payeeNumber = 0, position = 0;
  std::string title;
};

std::unique_ptr<PeriodicTransactionsWindow>& periodicWindow() {
  static std::unique_ptr<PeriodicTransactionsWindow> window;
  return window;
}

void UnloadTurnWindow(Turn turn) {
  switch (turn) {
    case Turn::Periodic: UnloadPeriodicWindow(); break;
    case Turn::AutoEntries: AutoEntryEditor::UnloadAutoEntryWindow(); break;
    case Turn::Address: AddressInfo::UnloadAddressInfoWindow(); break;
    case Turn::Name: break;  // the name window is unloaded by its driver
  }
}

void ReloadPayeeAddressLinks() { AddressRecords::ReadPayeeAddressList(); }

// The first address of the payee in PayeeAddressLinks; 0 when it has none.
std::int32_t FindPayeeAddress(std::int32_t payee) {
  const auto& addresses = AddressRecords::PayeeAddressNos();
  const auto& payees = AddressRecords::PayeePayNos();
  const std::int32_t m = addresses.empty() ? 0 : addresses[0];
  for (std::int32_t i = 1; i <= m && static_cast<std::size_t>(i) < payees.size(); ++i)
    if (payees[static_cast<std::size_t>(i)] == payee && addresses[static_cast<std::size_t>(i)] > 0)
      return addresses[static_cast<std::size_t>(i)];
  return 0;
}

std::string SharedAddressText(std::int32_t address) {
  const std::int32_t n = PayeesTable::PAYCountForAddress(address);
  return n < 2 ? std::string() : " used by " + std::to_string(n) + " Entities";
}

// The payee's link to the address removed, after "Unassign address? "; the address row stays.
void UnassignPayeeAddress(std::int32_t address) {
  if (address < 1) return;
  if (MessageBoxes::AlertYesNoCancel("Unassign address? ") != 1) return;
  auto& addresses = AddressRecords::PayeeAddressNos();
  auto& payees = AddressRecords::PayeePayNos();
  if (addresses.empty() || addresses[0] < 1) return;
  if (!MaintainedPayee::MayChange(MaintainedPayee::AddressRight, "change addresses")) return;
  const std::int32_t payee = PayeeRecords::CurrentPayee().PayNo;
  // Only the link the window showed is taken away: another program may have linked the payee to
  // another address meanwhile. The address's row first (the writers' order, AddressTable).
  if (!LedgerEdits::WriteInOneTransaction([&] {
        std::int32_t link = 0;
        return AddressTable::ADRRecPresence(address) != TableSupport::Presence::Unknown &&
               !PayeesTable::PAYToldDeleted(payee) &&
               PayeesTable::PAYReadAddress(payee, link) == TableSupport::Presence::Present && link == address &&
               PayeesTable::PAYUpdateAddress(payee, 0);
      }))
    return;
  std::int32_t m = addresses[0];
  for (std::int32_t i = 1; i <= m;) {
    const auto at = static_cast<std::size_t>(i);
    if (addresses[at] != address || payees[at] != payee) {
      ++i;
      continue;
    }
    for (std::int32_t j = i; j < m; ++j) {
      addresses[static_cast<std::size_t>(j)] = addresses[static_cast<std::size_t>(j) + 1];
      payees[static_cast<std::size_t>(j)] = payees[static_cast<std::size_t>(j) + 1];
    }
    --m;
  }
  addresses[0] = m;
}

// The slots the user changed from asRead (the address as read for the window) stored under the
// payee's address, a new address number taken when it has none; the others keep what the ledger
// holds (AddressRecords::WriteAddressChanges: refused when another program has changed a slot
// changed here, or the payee's link). The link joins PayeeAddressLinks after the commit, and the
// global address list, when loaded, is read again to show what was stored.
void StorePayeeAddress(std::int32_t address, const AddressTable::AddressRecord& asRead,
                       const AddressTable::AddressRecord& slots) {
  if (!MaintainedPayee::MayChange(MaintainedPayee::AddressRight, "change addresses")) return;
  const std::int32_t payee = PayeeRecords::CurrentPayee().PayNo;
  std::int32_t stored = address;
  // A new address's texts are checked before its number is reserved: a host's table that takes
  // nothing back (MyISAM) would keep the reserved row.
  if (address < 1 && AddressRecords::AddressNotHeld(slots)) return;
  const bool written = LedgerEdits::WriteInOneTransaction([&] {
    if (stored < 1) stored = AddressTable::NextADRNo();
    // No number could be reserved: nothing is written.
    if (stored < 1) return false;
    return AddressRecords::WriteAddressChanges(stored, std::max(address, 0), asRead, slots, payee);
  });
  if (!written) return;
  AddressList::ReadAgainIfLoaded();
  if (address >= 1) return;
  auto& addresses = AddressRecords::PayeeAddressNos();
  auto& payees = AddressRecords::PayeePayNos();
  if (addresses.empty()) addresses.assign(1, 0);
  const std::int32_t m = addresses[0] + 1;
  if (addresses.size() <= static_cast<std::size_t>(m)) addresses.resize(static_cast<std::size_t>(m) + 1, 0);
  if (payees.size() <= static_cast<std::size_t>(m)) payees.resize(static_cast<std::size_t>(m) + 1, 0);
  addresses[static_cast<std::size_t>(m)] = stored;
  payees[static_cast<std::size_t>(m)] = payee;
  addresses[0] = m;
}

std::int16_t RunTurn(Turn turn, State& s) {
  std::int16_t code = 0;
  switch (turn) {
    case Turn::Name: PayeeChanges::ChangeNameTurn(s.payeeNumber, s.position, s.title, code); break;
    case Turn::Periodic: PeriodicTurn(s.payeeNumber, s.position, s.title, code); break;
    case Turn::AutoEntries:
      AutoEntryTurn::AutoEntriesTurn(s.payeeIndexFlag, s.accountIndexFlag, s.payeeNumber, s.position, s.title, code);
      break;
    case Turn::Address:
      AddressTurn(s.payeeNumber, s.title, code);
      // Read again also when the entity had no links: the address list's Assign links a payee
      // at once.
      ReloadPayeeAddressLinks();
      break;
  }
  return code;
}

// The turns from the first one on, as their codes lead, until a code leads back to the pick;
// the turn whose pick follows. A new payee's windows (adding) are never unloaded on the way.
Turn Navigate(Turn turn, State& s, bool adding) {
  for (;;) {
    const std::int16_t code = RunTurn(turn, s);
    const Step move = NavigationStep(turn, code);
    if (move.payeeStep != 0) {
      MaintainedPayee::StepMaintainedPayee(static_cast<std::int16_t>(move.payeeStep), s.position, s.payeeNumber);
      continue;
    }
    if (!move.toWindow) return turn;
    if (!adding) UnloadTurnWindow(turn);
    if (move.to == Turn::Address) ReloadPayeeAddressLinks();
    turn = move.to;
  }
}

void StartPayeeMaintenance(State& s) {
  FiscalMonths::SetCumulativeMonthDays();
  FiscalMonths::BuildFiscalMonthNames(FiscalMonths::FiscalMonthNames());
  auto& payee = PayeeRecords::CurrentPayee();
  payee.LoadEntries = 1;
  payee.Name = std::string(255, ' ');
  payee.For = std::string(255, ' ');
  if (payee.PayNo < 1) {
    MaintainedPayee::PayeeLoaded() = false;
    s.payeeNumber = 0;
    return;
  }
  PayeeLookup::RefreshPayeeIndex();
  s.payeeIndexFlag = -1;
  PayeeRecords::ReadPayeeRecord(payee);
  Payees::FindPayeeIndex(s.position);
  MaintainedPayee::PayeeLoaded() = true;
  s.payeeNumber = payee.PayNo;
}

}  // namespace

Step NavigationStep(Window from, std::int16_t code) {
  struct Row {
    std::int16_t prev, next, name, periodic, entries, address;
  };
  // The navigation table (see the header); 0 where a window has no such button.
  static constexpr Row rows[] = {{2, 6, 0, 3, 7, 4}, {1, 3, 2, 0, 4, 9}, {2, 6, 7, 3, 0, 12}, {4, 5, 7, 8, 9, 0}};
  const Row& r = rows[static_cast<int>(from)];
  if (code == 0) return {0, from, false};
  if (code == r.prev) return {-1, from, false};
  if (code == r.next) return {1, from, false};
  const std::pair<std::int16_t, Window> windows[] = {{r.name, Window::Name},
                                                     {r.periodic, Window::Periodic},
                                                     {r.entries, Window::AutoEntries},
                                                     {r.address, Window::Address}};
  for (const auto& [c, to] : windows)
    if (c != 0 && code == c) return {0, to, true};
  return {0, from, false};
}

void UnloadPeriodicWindow() {
  auto& window = periodicWindow();
  if (window && window->Loaded()) window->Unload();
  window.reset();
}

// ---------------------------------------------------------------- the periodic turn

void PeriodicTurn(std::int32_t& payeeNumber, std::int32_t& position, std::string& title, std::int16_t& code) {
  auto& payee = PayeeRecords::CurrentPayee();
  BusyPointer::PleaseWaitOn();
  auto& window = periodicWindow();
  if (!window || !window->Loaded()) {
    window = std::make_unique<PeriodicTransactionsWindow>();
    window->Load();
  }
  PeriodicTransactionsWindow& w = *window;
  title = "Periodic Transactions";
  w.Caption = title;
  w.lblPerTrans(1).Caption = TextEdits::DoubleAmpersands(payee.Name);
  w.lblPerTrans(3).Caption = TextEdits::DoubleAmpersands(payee.For) + Payees::PayeeNumberInParens(payee.PayNo);
  switch (payee.PayeePayor) {
    case 1:
      w.lblPerTrans(0).Caption = "Payee:";
      w.lblPerTrans(2).Caption = " For:";
      break;
    case 2:
      w.lblPerTrans(0).Caption = "Payor:";
      w.lblPerTrans(2).Caption = "From:";
      break;
    default:
      w.lblPerTrans(0).Caption = "Payee/Payor:";
      w.lblPerTrans(2).Caption = " For:";
  }
  const std::string due = PackedDates::PackedDateText(payee.DueDate);
  w.txtDate.Text = due;
  w.txtDate.Tag = due;
  w.txtSetNum.Text = std::to_string(payee.SetNo);
  w.txtSetNum.Tag = w.txtSetNum.Text();
  const std::int16_t howOften = payee.HowOften >= 0 && payee.HowOften <= 7 ? payee.HowOften : 0;
  w.optHowOften(howOften).Value = true;
  for (int c : {1, 2, 5, 6, 7}) w.txtHowOften(c).Enabled = c == howOften;
  if (RecurrenceRules::HowOftenTakesCount(howOften)) {
    w.txtHowOften(howOften).Text = std::to_string(payee.HowOftenNo);
    w.txtHowOften(howOften).Tag = w.txtHowOften(howOften).Text();
  }
  BusyPointer::PleaseWaitOff();
  // What the window shows, before its date box puts an accepted date into CurrentPayee: only what
  // the user changes from it is stored.
  const PayeesTable::PayeeRecord shown = payee;
  w.Show(kv::vbModal);
  if (!w.Loaded()) {
    // Closed by its close box (after the user let the changes go).
    window.reset();
    code = 0;
    return;
  }
  code = static_cast<std::int16_t>(kv::Val(w.cmdPerTrans(PeriodicTransactionsWindow::PrevButton).Tag()));
  if (code < 1) {
    code = 0;
    return;
  }
  std::int16_t day = 0, month = 0, year = 0, packed = 0;
  PackedDates::DateTextToPacked(w.txtDate.Text(), day, month, year, packed);
  const std::int16_t kept[] = {payee.DueDate, payee.SetNo, payee.HowOften, payee.HowOftenNo};
  payee.DueDate = packed;
  payee.SetNo = static_cast<std::int16_t>(kv::Val(w.txtSetNum.Text()));
  RecurrenceRules::ReadHowOftenFromForm(w.optHowOften, w.txtHowOften, payee.HowOften, payee.HowOftenNo);
  // A code without a count reads back the count 1 whatever the row holds (the host writes 0): kept
  // as stored, it is no change of the user's, and a set number changed alone does not write the
  // periodic data (an empty due date as 1801-01-01) over another program's change of them.
  if (payee.HowOften == kept[2] && !RecurrenceRules::HowOftenTakesCount(payee.HowOften)) payee.HowOftenNo = kept[3];
  // A user without the right to change periodic data only steps through the payees: the window
  // was read-only, and nothing is stored.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), MaintainedPayee::PeriodicRight)) {
    payee.DueDate = kept[0];
    payee.SetNo = kept[1];
    payee.HowOften = kept[2];
    payee.HowOftenNo = kept[3];
    return;
  }
  Payees::FindPayeeIndex(position);
  if (MaintainedPayee::SaveMaintainedPayee(shown, payeeNumber, position)) PayeeLookup::MarkPayeeListChanged();
}

// ---------------------------------------------------------------- the address turn

void AddressTurn(std::int32_t& payeeNumber, std::string& title, std::int16_t& code) {
  (void)payeeNumber;
  code = 0;
  auto& payee = PayeeRecords::CurrentPayee();
  AddressInfo::AddressInfoFill fill;
  fill.addressNo = FindPayeeAddress(payee.PayNo);
  if (fill.addressNo > 0) AddressRecords::ReadAddressRecord(fill.addressNo, fill.texts);
  const AddressTable::AddressRecord asRead = fill.texts;
  if (kv::Trim(fill.texts[1]).empty()) fill.texts[1] = payee.Name;
  fill.texts[1] = kv::RTrim(fill.texts[1]);
  fill.payeeLine1 = PayeeSearch::PayeeKindWord(payee.PayeePayor) + ": " + TextEdits::DoubleAmpersands(payee.Name);
  fill.payeeLine2 = PayeeSearch::ForFromWord(payee.PayeePayor) + ": " + TextEdits::DoubleAmpersands(payee.For) + " " +
                    Payees::PayeeNumberInParens(payee.PayNo);
  if (fill.addressNo >= 1)
    fill.addressNoLine = "Address (" + std::to_string(fill.addressNo) + ")" + SharedAddressText(fill.addressNo);
  title = "Info for Name & Address";
  const AddressTable::AddressRecord shown = fill.texts;
  code = AddressInfo::ShowAddressInfoWindow(fill);
  if (code < 1) {
    code = 0;
    return;
  }
  // Moving on from the address, or looking at it, changes nothing: only an address the user
  // changed is stored or unassigned, and only then is the right to change addresses asked for.
  bool edited = false;
  for (std::size_t i = 1; i <= 14; ++i) edited = edited || kv::Trim(fill.texts[i]) != kv::Trim(shown[i]);
  if (!edited) return;
  bool empty = true;
  for (std::size_t i = 1; i <= 14; ++i) {
    fill.texts[i] = kv::RTrim(fill.texts[i]);
    if (i == 1 && fill.texts[i] == kv::Trim(payee.Name)) continue;
    if (!kv::Trim(fill.texts[i]).empty()) empty = false;
  }
  if (empty)
    UnassignPayeeAddress(fill.addressNo);
  else
    StorePayeeAddress(fill.addressNo, asRead, fill.texts);
}

// ---------------------------------------------------------------- the entries

void MemorisedEntryMenu(std::int16_t command, const std::string& title) {
  State s;
  s.title = title;
  StartPayeeMaintenance(s);
  Turn turn = command == 4 ? Turn::AutoEntries : command == 9 ? Turn::Address : Turn::Periodic;
  if (turn == Turn::Address) ReloadPayeeAddressLinks();
  for (;;) {
    std::string text;
    bool cancelled = false;
    MaintainedPayee::PickMaintainedPayee(s.payeeIndexFlag, false, s.title, s.payeeNumber, s.position, text, cancelled);
    if (cancelled) {
      UnloadTurnWindow(turn);
      return;
    }
    turn = Navigate(turn, s, false);
  }
}

void NavigateFromNewPayee(std::int16_t code, std::int16_t& payeeIndexFlag, std::int16_t& accountIndexFlag,
                          std::int32_t& payeeNumber, std::int32_t& position, std::string& title) {
  const Turn turn = code == 3 ? Turn::Periodic : code == 7 ? Turn::AutoEntries : Turn::Address;
  State s{payeeIndexFlag, accountIndexFlag, payeeNumber, position, title};
  MaintainedPayee::PayeeLoaded() = true;
  if (turn == Turn::Address) ReloadPayeeAddressLinks();
  Navigate(turn, s, true);
  payeeIndexFlag = s.payeeIndexFlag;
  accountIndexFlag = s.accountIndexFlag;
  payeeNumber = s.payeeNumber;
  position = s.position;
  title = s.title;
  UnloadPeriodicWindow();
}

}  // namespace PayeeMaintenance
