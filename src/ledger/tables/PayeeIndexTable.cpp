/*
 * Binds the generic OrderedIndex entry routines to the PayeeIdx table. One static EntryIndex
 * descriptor carries the table, the entry column, the message texts and pointers to this module's
 * recordset and suppress flag, and each PAYIDX function forwards to the matching OrderedIndex
 * routine with it. Beyond that forwarding, the module pairs the index rows an edit relies on with
 * their payees' name and "for" texts. A later check inside the caller's transaction can then catch
 * a rename by another program as well as a moved row.
 */
#include "ledger/tables/PayeeIndexTable.h"

#include <algorithm>
#include <cstdlib>

#include "ledger/tables/PayeesTable.h"
#include "platform/forms/Backend.h"

namespace PayeeIndexTable {
namespace {

struct State {
  OrderedIndex::IndexArray index;
  QueryRunner::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

// Built on the first call. Its rs and suppress pointers address fields of the static State, and
// reset() assigns into that same object, so they stay valid after a reset.
const OrderedIndex::EntryIndex& index() {
  static const OrderedIndex::EntryIndex x{.table = Table,
                                         .tag = "PAYIDX",
                                         .entryColumn = "Pay_No",
                                         .indexWords = "Payee index",
                                         .movedText = "Payee has been moved in the Payee index.",
                                         .reselectText = "Reselect payee and try move again.",
                                         .outOfOrder = "PAY Idx out of order at ",
                                         .forWord = " for Pay#:",
                                         .eofText = "EOF before # of PAY index records",
                                         .traceEof = false,
                                         .rs = &state().rs,
                                         .suppress = &state().suppress};
  return x;
}

}  // namespace

OrderedIndex::IndexArray& PayeeIndex() { return state().index; }

std::string PAYIDXFieldName(std::int16_t field) { return OrderedIndex::EntryFieldName(index(), field); }

kv::SqlText PAYIDXKeyWhere(std::int16_t e, std::int32_t indexNo) { return OrderedIndex::EntryKeyWhere(index(), e, indexNo); }

void PAYIDXOpenRead() { OrderedIndex::EntryOpenRead(index()); }
void PAYIDXCloseRead() { OrderedIndex::EntryCloseRead(index()); }

void PAYIDXReadAll(OrderedIndex::IndexArray& array) { OrderedIndex::EntryReadAll(index(), array); }

void PAYIDXSQLRead(std::int32_t indexNo, std::int32_t& payee) { payee = OrderedIndex::EntrySQLRead(index(), indexNo); }

// Position 0 is the count row, so reading the entry at index 0 gives the count.
std::int32_t PAYIDXCount() { return OrderedIndex::EntrySQLRead(index(), 0); }

std::int32_t PAYIDXIndexOfPayee(std::int32_t payee) { return OrderedIndex::EntryIndexOf(index(), payee); }

std::optional<std::int32_t> PAYIDXPosition(std::int32_t payee) { return OrderedIndex::EntryPosition(index(), payee); }

bool PAYIDXLockIndex() { return OrderedIndex::EntryLock(index()); }

std::optional<bool> PAYIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet) {
  return OrderedIndex::EntryRowsHold(index(), relied, quiet);
}

NamedRows PAYIDXNamedRows(OrderedIndex::ReliedRows relied, std::int32_t written,
                          const std::vector<NamedRows::Texts>& read) {
  NamedRows named{std::move(relied), {}};
  for (const OrderedIndex::ReliedRow& row : named.rows) {
    // An empty entry and the payee being written carry no texts. Entries compare by absolute
    // value, so with entries {0, 17, -23} and written 23, only 17 is named.
    if (row.entry == 0 || std::abs(row.entry) == written) continue;
    const std::int32_t payee = std::abs(row.entry);
    // Texts the search already read are reused, so the later check compares with what the search
    // saw. Other payees are read now, and their presence may be Unknown.
    const auto seen = std::find_if(read.begin(), read.end(), [&](const NamedRows::Texts& t) { return t.payee == payee; });
    if (seen != read.end()) {
      named.texts.push_back(*seen);
      continue;
    }
    NamedRows::Texts& texts = named.texts.emplace_back();
    texts.payee = payee;
    texts.presence = PayeesTable::PAYReadTexts(texts.payee, texts.name, texts.forText);
  }
  return named;
}

std::optional<bool> PAYIDXRowsHold(const NamedRows& relied, bool quiet) {
  const std::optional<bool> rows = PAYIDXRowsHold(relied.rows, quiet);
  // The rows are checked first; a false or nullopt from them is returned unchanged.
  if (rows != true) return rows;
  for (const NamedRows::Texts& then : relied.texts) {
    // A text that could not be read when it was named cannot be compared, so the answer is
    // nullopt.
    if (then.presence == TableSupport::Presence::Unknown) return std::nullopt;
    std::string name, forText;
    const TableSupport::Presence presence = PayeesTable::PAYReadTexts(then.payee, name, forText);
    if (presence == TableSupport::Presence::Unknown) return std::nullopt;
    // Presence must match too, so a payee that was Present and is now Absent counts as moved, even
    // with equal texts.
    if (presence == then.presence && name == then.name && forText == then.forText) continue;
    if (!quiet) kv::MsgBox(index().movedText + "\r\n" + index().reselectText);
    return false;
  }
  return true;
}

bool PAYIDXAddPayee(std::int32_t position, std::int32_t payee) { return OrderedIndex::EntryAdd(index(), position, payee); }

bool PAYIDXRemovePayee(std::int32_t payee) { return OrderedIndex::EntryRemove(index(), payee); }

bool PAYIDXMovePayee(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t payee, std::int16_t& moved) {
  // Only reorders the arguments into MovePayeeInIndex's order: new position, payee, old position.
  return MovePayeeInIndex(newPosition, payee, oldPosition, moved);
}

bool InsertPayeeInIndex(std::int32_t position, std::int32_t payee, std::int16_t step) {
  // step is passed through unchanged to OrderedIndex.
  return OrderedIndex::EntryInsertInIndex(index(), position, payee, step);
}

bool RemovePayeeFromIndex(std::int32_t payee, std::int16_t step) {
  return OrderedIndex::EntryRemoveFromIndex(index(), payee, step);
}

bool MovePayeeInIndex(std::int32_t newPosition, std::int32_t payee, std::int32_t oldPosition, std::int16_t& moved) {
  return OrderedIndex::EntryMoveInIndex(index(), newPosition, payee, oldPosition, moved);
}

// Empties PayeeIndex and clears the recordset and the suppress flag; the descriptor itself is
// kept.
void reset() { state() = State{}; }

}  // namespace PayeeIndexTable
