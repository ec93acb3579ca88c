#include "payees/AddPayee.h"

#include <cstdlib>

#include "base/MessageBoxes.h"
#include "ledger/LedgerEdits.h"
#include "ledger/Money.h"
#include "ledger/TextRefusals.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameEdit.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AddPayee {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int kPayeeStep = 3;  // the statement number the file-error prompt shows

}  // namespace

bool WriteNewPayee(std::int32_t& number, std::int32_t position, const PayeesTable::PayeeRecord& record,
                   const std::vector<PayeeIndexTable::NamedRows::Texts>& read) {
  OrderedIndex::IndexArray& index = PayeeIndexTable::PayeeIndex();
  PayeesTable::PayeeRecord payee = record;
  // The position lies between the neighbours PayeeIndex shows there, named as the search read
  // them; another user may have changed the stored index since it was read, or renamed one of
  // them, since the search too.
  const PayeeIndexTable::NamedRows relied =
      PayeeIndexTable::PAYIDXNamedRows(OrderedIndex::NeighboursOfInsert(index, position), 0, read);
  bool stale = false;
  LedgerEdits::Refusal why = LedgerEdits::Refusal::Refused;
  const bool written = LedgerEdits::WriteInOneTransaction(
      [&] {
        if (!OrderedIndex::Held(PayeeIndexTable::PAYIDXRowsHold(relied), stale)) return false;
        PayeeRecords::AddPayeeRecord(number, payee.Name, payee.For);
        if (number == 0 || !PayeeIndexTable::PAYIDXAddPayee(position, number)) return false;
        payee.PayNo = number;
        return PayeeRecords::WritePayeeRecord(payee, kPayeeStep);
      },
      true, &why);
  if (!written) {
    // The failing module has told why, or the index's "has been moved"; another user's lock only
    // the refusal tells.
    if (why == LedgerEdits::Refusal::Lock) kv::MsgBox(LedgerEdits::NotSavedMessage);
    if (stale || why == LedgerEdits::Refusal::Lock) PayeeLookup::ReloadPayeeIndex();
    return false;
  }
  const std::int32_t count = OrderedIndex::EntryCount(index);
  if (static_cast<std::size_t>(count) + 1 >= index.size()) index.resize(static_cast<std::size_t>(count) + 2, 0);
  for (std::int32_t i = count; i >= position; --i)
    index[static_cast<std::size_t>(i) + 1] = index[static_cast<std::size_t>(i)];
  index[0] = count + 1;
  index[static_cast<std::size_t>(position)] = number;
  PayeeRecords::CurrentPayee() = payee;
  return true;
}

void NextFreePayeeNumber(std::int16_t& payeeIndexFlag, std::int32_t& number) {
  if (payeeIndexFlag == 0) {
    PayeeLookup::RefreshPayeeIndex();
    payeeIndexFlag = -1;
  }
  Payees::FindFreePayeeNumber(number);
  if (number != 0) return;
  Money::BeepIfSoundOn();
  MessageBoxes::AlertExclamation(kv::StrForm(static_cast<std::int64_t>(Payees::MaxPayees)) +
                                " Payee/payors Limit Reached." + CrLf + "Cannot add new payee!");
}

void ChangePayeeName(std::string& name, std::string& forText, std::int16_t& type, std::int16_t& payeeIndexFlag,
                     std::int16_t& accountIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                     std::string& title, std::int16_t registerFlag, std::int16_t& addedType) {
  (void)registerFlag;  // the window's adding mode is the register's
  addedType = 0;
  PayeesTable::PayeeRecord& payee = PayeeRecords::CurrentPayee();
  NextFreePayeeNumber(payeeIndexFlag, payee.PayNo);
  if (payee.PayNo == 0) return;
  PayeeRecords::ClearPayeeRecord(payee);
  for (;;) {
    addedType = 0;
    std::int16_t code = 0;
    PayeeNameEdit::ShowChgPayNameWindow(PayeeNameEdit::AddingMode, name, forText, type, title, code);
    if (kv::RTrim(name).empty() || code == 0) return;
    std::int32_t number = 0;
    NextFreePayeeNumber(payeeIndexFlag, number);
    if (number == 0) return;
    // A name the ledger's table cannot hold is told, and the window shows again.
    if (PayeeRecords::RefuseNameNotHeld(name, forText)) continue;
    PayeeSearch::FindPayeeByWholeName(name, forText, position, 0);
    if (position > 0) {
      MessageBoxes::AlertInfo(std::string("Payee:") + CrLf + "     " + PayeeRecords::PayeeDisplayName(name, forText) + CrLf +
                             "already exists.");
      continue;
    }
    // The place the name takes as it is stored (a no-break space after it is part of it), where
    // the search reads it.
    std::vector<PayeeIndexTable::NamedRows::Texts> read;
    PayeeSearch::FindPayeeByStoredWholeName(name, forText, position, 0, &read);
    position = std::abs(position);
    PayeesTable::PayeeRecord added;
    PayeeRecords::ClearPayeeRecord(added);
    added.Name = name;
    added.For = forText;
    added.PayeePayor = type;
    added.LoadEntries = 1;
    const std::uint32_t textsRefused = TextRefusals::Told();
    if (!WriteNewPayee(number, position, added, read)) {
      // A name the table could no longer hold when it was written (the host converted it since
      // the check) has been told: the window shows again for the user to correct it.
      if (TextRefusals::Told() != textsRefused) continue;
      return;
    }
    PayeeLookup::MarkPayeeListExtended();
    if (code == 3 || code == 7 || code == 4) {
      payeeNumber = number;
      PayeeMaintenance::NavigateFromNewPayee(code, payeeIndexFlag, accountIndexFlag, payeeNumber, position, title);
    }
    addedType = type;
    return;
  }
}

}  // namespace AddPayee
