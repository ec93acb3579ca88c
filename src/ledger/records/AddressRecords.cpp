/*
 * Keeps the program-wide lists of which payees have addresses, and reads, checks and writes
 * address records through AddressTable while linking payees through PayeesTable. Reads loop until
 * they succeed or the user declines the retry prompt. Writes first check that the table exists and
 * that every field fits its column. WriteAddressChanges and LinkPayeeToAddress compare what the
 * ledger now holds with what the window read, so a change made meanwhile by another program is
 * refused rather than overwritten.
 */
#include "ledger/records/AddressRecords.h"

#include <algorithm>

#include "ledger/RecordErrorPrompt.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/PayeesTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"

namespace AddressRecords {
namespace {

// Both lists live in one function-local static, so reset can replace them together.
struct State {
  std::vector<std::int32_t> addresses;
  std::vector<std::int32_t> payees;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

std::vector<std::int32_t>& PayeeAddressNos() { return state().addresses; }
std::vector<std::int32_t>& PayeePayNos() { return state().payees; }

std::int16_t ADRtxttoCol(std::int16_t field) {
  // Fields 9 and 10 swap places and fields from 11 on skip two columns: field 9 gives 10, field 11
  // gives 13, field 14 gives 16.
  static constexpr std::int16_t columns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 13, 14, 15, 16};
  if (field >= 0 && field <= 14) return columns[field];
  kv::MsgBox("Undefined ADRtxttoCol" + TableSupport::Str(field));
  return 0;
}

void ReadAddressRecord(std::int32_t address, AddressTable::AddressRecord& record) {
  for (;;) {
    try {
      std::int32_t count = 0;
      AddressTable::ADRSQLRead(address, record, count);
      // No row found: the text slots from 1 up are emptied so that nothing of an earlier address
      // stays in the record.
      if (count == 0)
        for (size_t i = 1; i < record.size(); ++i) record[i].clear();
      return;
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, 0)) return;
    }
  }
}

bool AddressNotHeld(const AddressTable::AddressRecord& record) {
  // Each field is checked alone, from slot 1, and the first one refused ends the check.
  for (std::size_t i = 1; i < record.size(); ++i) {
    const std::string column = AddressTable::ADRFieldName(static_cast<std::int16_t>(i));
    if (TableSupport::RefuseTextsNotHeld("Address", {{column, record[i]}}, "Address:", record[i], "addresses"))
      return true;
  }
  return false;
}

bool WriteAddressForPayee(std::int32_t address, const AddressTable::AddressRecord& record, std::int32_t payee) {
  if (!AddressTable::ADRTableExists()) {
    kv::MsgBox("Address Table does not exist.");
    return false;
  }
  if (AddressNotHeld(record)) return false;
  return AddressTable::ADRSQLWrite(address, record) && PayeesTable::PAYUpdateAddress(payee, address);
}

bool WriteAddressChanges(std::int32_t address, std::int32_t linkedTo, const AddressTable::AddressRecord& asRead,
                         const AddressTable::AddressRecord& edited, std::int32_t payee) {
  if (!AddressTable::ADRTableExists()) {
    kv::MsgBox("Address Table does not exist.");
    return false;
  }
  AddressTable::AddressRecord stored{};
  // With no earlier link (linkedTo 0) the address is new, so stored stays an empty record and
  // nothing is read.
  if (linkedTo >= 1) {
    std::int32_t count = 0;
    AddressTable::ADRSQLRead(address, stored, count);
    if (count == 0) return false;
  }
  // A payee another program deleted or merged meanwhile takes no address: it is told, as a store
  // of its other windows is.
  if (PayeesTable::PAYToldDeleted(payee)) return false;
  std::int32_t link = 0;
  if (PayeesTable::PAYReadAddress(payee, link) != TableSupport::Presence::Present || link != linkedTo) return false;
  AddressTable::AddressRecord merged = stored;
  for (std::size_t i = 1; i < merged.size(); ++i) {
    // An unedited slot keeps the ledger's text. An edited slot is written only if the ledger still
    // holds what the window read, compared without surrounding blanks: a read of "Main St" stored
    // as "Main St " still lets "Oak St" be written.
    if (kv::Trim(edited[i]) == kv::Trim(asRead[i])) continue;
    if (kv::Trim(stored[i]) != kv::Trim(asRead[i])) return false;
    merged[i] = edited[i];
  }
  return WriteAddressForPayee(address, merged, payee);
}

Standing StandingOf(const ShownAddress& shown) {
  AddressTable::Columns held;
  switch (AddressTable::ADRReadColumns(shown.number, held)) {
    case TableSupport::Presence::Absent: return Standing::Deleted;
    case TableSupport::Presence::Unknown: return Standing::Unknown;
    case TableSupport::Presence::Present: break;
  }
  // Only the columns the window showed are compared: names in any letter case, texts exactly.
  // Other columns of the row may differ.
  for (const auto& [name, text] : shown.columns) {
    const auto it = std::find_if(held.begin(), held.end(),
                                 [&](const auto& column) { return kv::UCase(column.first) == kv::UCase(name); });
    if (it == held.end() || it->second != text) return Standing::Changed;
  }
  return Standing::AsShown;
}

bool LinkPayeeToAddress(std::int32_t payee, const ShownAddress& address, Standing& standing) {
  standing = StandingOf(address);
  // The order matters: the payee is updated only after the address reads as shown and the payee is
  // still there.
  return standing == Standing::AsShown && !PayeesTable::PAYToldDeleted(payee) &&
         PayeesTable::PAYUpdateAddress(payee, address.number);
}

void ReadPayeeAddressList() {
  for (;;) {
    try {
      // The lists are refilled with 51 zeros on every try, so a repeated read does not start from
      // a half-filled list.
      PayeeAddressNos().assign(51, 0);
      PayeePayNos().assign(51, 0);
      PayeesTable::PAYReadAllAddresses(PayeeAddressNos(), PayeePayNos());
      return;
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, 0)) return;
    }
  }
}

void reset() { state() = State{}; }

}  // namespace AddressRecords
