#include "payees/AddPayee.h"

#include <cstdlib>

#include "base/MessageBoxes.h"
#include "ledger/Money.h"
#include "ledger/TableSupport.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameEdit.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AddPayee {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int kPayeeStep = 3;  // the statement number the file-error prompt shows

// The text laid into 255 blanks and cut there, so the prefix search compares whole names.
std::string laidInto255(const std::string& text) {
  return kv::PaddedChars(text, 255);
}

// Reserves the payee, inserts it into the index at the position and writes it, in one
// transaction. False, with the ledger and PayeeIndex as they were, when any step failed (the
// table modules have shown why). number may change: the reservation takes a free one.
bool writeNewPayee(std::int32_t& number, std::int32_t position, const std::string& name,
                   const std::string& forText, std::int16_t type) {
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return false;
  OrderedIndex::IndexArray& index = PayeeIndexTable::PayeeIndex();
  const OrderedIndex::IndexArray before = index;
  kv::TransactionLevel level(*connection);
  bool written = false;
  try {
    TableSupport::BeginLevel(level, *connection);
    PayeeRecords::AddPayeeRecord(number, name, forText);
    if (number != 0) {
      const std::int32_t count = OrderedIndex::EntryCount(index);
      if (static_cast<std::size_t>(count) + 1 >= index.size()) index.resize(static_cast<std::size_t>(count) + 2, 0);
      for (std::int32_t i = count; i >= position; --i)
        index[static_cast<std::size_t>(i) + 1] = index[static_cast<std::size_t>(i)];
      index[0] = count + 1;
      index[static_cast<std::size_t>(position)] = number;
      written = PayeeIndexTable::PAYIDXAddPayee(position, number);
    }
    if (written) {
      PayeesTable::PayeeRecord& payee = PayeeRecords::CurrentPayee();
      payee.PayNo = number;
      PayeeRecords::ClearPayeeRecord(payee);
      payee.Name = name;
      payee.For = forText;
      payee.PayeePayor = type;
      payee.LoadEntries = 1;
      written = PayeeRecords::WritePayeeRecord(payee, kPayeeStep);
    }
    if (written) level.commit();
  } catch (...) {
    level.rollback();
    index = before;
    throw;
  }
  if (!written) {
    level.rollback();
    index = before;
  }
  return written;
}

}  // namespace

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
  if (&PayeeNameEdit::ShowChgPayNameWindow == nullptr) return;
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
    PayeeSearch::FindPayeeByName(laidInto255(name) + "/" + laidInto255(forText), position, 0);
    if (position > 0) {
      MessageBoxes::AlertInfo(std::string("Payee:") + CrLf + "     " + PayeeRecords::PayeeDisplayName(name, forText) + CrLf +
                             "already exists.");
      continue;
    }
    position = std::abs(position);
    if (!writeNewPayee(number, position, name, forText, type)) return;
    PayeeLookup::MarkPayeeListExtended();
    if ((code == 3 || code == 7 || code == 4) && &PayeeMaintenance::NavigateFromNewPayee != nullptr) {
      payeeNumber = number;
      PayeeMaintenance::NavigateFromNewPayee(code, payeeIndexFlag, accountIndexFlag, payeeNumber, position, title);
    }
    addedType = type;
    return;
  }
}

}  // namespace AddPayee
