/*
 * Adds a payee typed in the register, checking its whole name and "for" text and writing it under
 * a free number. ChangePayeeName shows the new-payee window until the user cancels or gives a name
 * that is not yet stored. It then writes the payee through writeNewPayee and may hand over to the
 * payee maintenance windows. NextFreePayeeNumber loads PayeeIndex if needed and yields the number,
 * or 0 with a message once the payee limit is reached. writeNewPayee reserves the row, inserts the
 * number into PayeeIndex, writes CurrentPayee and commits as one transaction level, restoring the
 * copied index on any failure.
 */
#include "payees/AddPayeeBas.h"

#include <cstdlib>

#include "app/AlertBoxBas.h"
#include "app/MoneyBas.h"
#include "data/SQLPayIdxBas.h"
#include "data/SQLTableBas.h"
#include "data/SubPayFile.h"
#include "payees/ChgPayNameBas.h"
#include "payees/PayeeBas.h"
#include "payees/PayeeListBas.h"
#include "payees/PayeeMaintBas.h"
#include "payees/PayeeSearchBas.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AddPayeeBas {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int kPayeeStep = 3;  // the statement number the file-error prompt shows

// The text laid into 255 blanks and cut there, so the prefix search compares whole names.
std::string laidInto255(const std::string& text) {
  // Both halves are cut or padded to exactly 255 characters: "Smith" becomes "Smith" and 250
  // blanks, so the key "Smith…/…" has the "/" always at character 256.
  std::string out = text.substr(0, 255);
  out.resize(255, ' ');
  return out;
}

// Reserves the payee, inserts it into the index at the position and writes it, in one
// transaction. False, with the ledger and PayeeIndex as they were, when any step failed (the
// table modules have shown why). number may change: the reservation takes a free one.
bool writeNewPayee(std::int32_t& number, std::int32_t position, const std::string& name,
                   const std::string& forText, std::int16_t type) {
  const std::shared_ptr<kv::Connection> connection = SQLTableBas::OwnConnection();
  if (!connection) return false;
  SQLIndexBas::IndexArray& index = SQLPayIdxBas::PayeeIndex();
  // A copy taken before anything changes, so a failed step or an exception can put PayeeIndex back
  // as it was.
  const SQLIndexBas::IndexArray before = index;
  kv::TransactionLevel level(*connection);
  bool written = false;
  try {
    level.begin();
    SubPayFile::AddPayeeRecord(number, name, forText);
    // The reservation reports 0 when no row could be reserved, and then nothing is inserted or
    // written.
    if (number != 0) {
      const std::int32_t count = SQLIndexBas::EntryCount(index);
      if (static_cast<std::size_t>(count) + 1 >= index.size()) index.resize(static_cast<std::size_t>(count) + 2, 0);
      // Entries position..count move up one place to open the slot; element 0 holds the entry
      // count. For example, count 4 and position 2 move entries 4, 3 and 2 to 5, 4 and 3, then
      // count becomes 5.
      for (std::int32_t i = count; i >= position; --i)
        index[static_cast<std::size_t>(i) + 1] = index[static_cast<std::size_t>(i)];
      index[0] = count + 1;
      index[static_cast<std::size_t>(position)] = number;
      written = SQLPayIdxBas::PAYIDXAddPayee(position, number);
    }
    if (written) {
      SQLPayBas::PayeeRecord& payee = SubPayFile::CurrentPayee();
      payee.PayNo = number;
      SubPayFile::ClearPayeeRecord(payee);
      payee.Name = name;
      payee.For = forText;
      payee.PayeePayor = type;
      payee.LoadEntries = 1;
      written = SubPayFile::WritePayeeRecord(payee, kPayeeStep);
    }
    // Commit happens only when all three steps succeeded; any false result falls through to the
    // rollback below.
    if (written) level.commit();
  } catch (...) {
    level.rollback();
    index = before;
    // The exception passes on to the caller once the level and the index are restored.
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
    PayeeListBas::RefreshPayeeIndex();
    payeeIndexFlag = -1;
  }
  PayeeBas::FindFreePayeeNumber(number);
  if (number != 0) return;
  MoneyBas::BeepIfSoundOn();
  AlertBoxBas::AlertExclamation(kv::StrForm(static_cast<std::int64_t>(PayeeBas::MaxPayees)) +
                                " Payee/payors Limit Reached." + CrLf + "Cannot add new payee!");
}

void ChangePayeeName(std::string& name, std::string& forText, std::int16_t& type, std::int16_t& payeeIndexFlag,
                     std::int16_t& accountIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                     std::string& title, std::int16_t registerFlag, std::int16_t& addedType) {
  (void)registerFlag;  // the window's adding mode is the register's
  addedType = 0;
  SQLPayBas::PayeeRecord& payee = SubPayFile::CurrentPayee();
  // The limit is checked before the window shows, so a full list never offers the window.
  NextFreePayeeNumber(payeeIndexFlag, payee.PayNo);
  if (payee.PayNo == 0) return;
  SubPayFile::ClearPayeeRecord(payee);
  for (;;) {
    addedType = 0;
    std::int16_t code = 0;
    ChgPayNameBas::ShowChgPayNameWindow(ChgPayNameBas::AddingMode, name, forText, type, title, code);
    if (kv::RTrim(name).empty() || code == 0) return;
    std::int32_t number = 0;
    NextFreePayeeNumber(payeeIndexFlag, number);
    if (number == 0) return;
    // A position above 0 means a payee of this whole name and "for" text exists. Otherwise its
    // absolute value is where the new one goes in name order.
    PayeeSearchBas::FindPayeeByName(laidInto255(name) + "/" + laidInto255(forText), position, 0);
    if (position > 0) {
      AlertBoxBas::AlertInfo(std::string("Payee:") + CrLf + "     " + PayeeBas::PayeeDisplayName(name, forText) + CrLf +
                             "already exists.");
      // The loop shows the window again with the texts as typed.
      continue;
    }
    position = std::abs(position);
    // A failed write ends the addition, and addedType stays 0.
    if (!writeNewPayee(number, position, name, forText, type)) return;
    PayeeListBas::MarkPayeeListExtended();
    // Only the window's answers 3, 7 and 4 continue to another payee maintenance window; the
    // others just add.
    if (code == 3 || code == 7 || code == 4) {
      payeeNumber = number;
      PayeeMaintBas::NavigateFromNewPayee(code, payeeIndexFlag, accountIndexFlag, payeeNumber, position, title);
    }
    addedType = type;
    return;
  }
}

}  // namespace AddPayeeBas
