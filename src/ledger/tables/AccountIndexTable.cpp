/*
 * Binds the AccountIdx table to the generic OrderedIndex entry routines. One static EntryIndex
 * descriptor names the table, its key column and message texts, and points at this module's
 * recordset and suppress flag. Every ACTIDX function forwards to the matching OrderedIndex call
 * with that descriptor. The state lives in a function-local static, so reset() assigns into the
 * same object and the descriptor's pointers stay valid.
 */
#include "ledger/tables/AccountIndexTable.h"

namespace AccountIndexTable {
namespace {

// The recordset and the out-of-order suppress flag that every OrderedIndex call reaches through
// the descriptor's pointers.
struct State {
  QueryRunner::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

// Built once, on first use. Its rs and suppress point into state(), so they see whatever reset()
// assigns there.
const OrderedIndex::EntryIndex& index() {
  static const OrderedIndex::EntryIndex x{.table = Table,
                                         .tag = "ACTIDX",
                                         .entryColumn = "Account_No",
                                         .indexWords = "Account index",
                                         .movedText = MovedText,
                                         .reselectText = ReselectText,
                                         .outOfOrder = "ACT Idx out of order at ",
                                         .forWord = " for Acct#:",
                                         .eofText = "EOF before # of ACT index records",
                                         .traceEof = true,
                                         .rs = &state().rs,
                                         .suppress = &state().suppress};
  return x;
}

}  // namespace

std::string ACTIDXFieldName(std::int16_t field) { return OrderedIndex::EntryFieldName(index(), field); }

kv::SqlText ACTIDXKeyWhere(std::int16_t e, std::int32_t indexNo) { return OrderedIndex::EntryKeyWhere(index(), e, indexNo); }

void ACTIDXOpenRead() { OrderedIndex::EntryOpenRead(index()); }
void ACTIDXCloseRead() { OrderedIndex::EntryCloseRead(index()); }

void ACTIDXReadAll(OrderedIndex::IndexArray& array) { OrderedIndex::EntryReadAll(index(), array); }

void ACTIDXSQLRead(std::int32_t indexNo, std::int32_t& account) { account = OrderedIndex::EntrySQLRead(index(), indexNo); }

// Position 0 holds the count row, so reading index 0 gives the number of entries.
std::int32_t ACTIDXReadCount() { return OrderedIndex::EntrySQLRead(index(), 0); }

std::int32_t ACTIDXIndexOfAccount(std::int32_t account) { return OrderedIndex::EntryIndexOf(index(), account); }

bool ACTIDXLockIndex() { return OrderedIndex::EntryLock(index()); }

std::optional<bool> ACTIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet) {
  return OrderedIndex::EntryRowsHold(index(), relied, quiet);
}

bool ACTIDXInsertAccount(std::int32_t position, std::int32_t account) { return OrderedIndex::EntryAdd(index(), position, account); }

bool ACTIDXDeleteAccount(std::int32_t account) { return OrderedIndex::EntryRemove(index(), account); }

// Takes the old position first but forwards to MoveAccountInIndex, whose parameters put the new
// position first, so the order here must not be copied blindly.
bool ACTIDXMoveAccount(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t account, std::int16_t& moved) {
  return MoveAccountInIndex(newPosition, account, oldPosition, moved);
}

bool InsertAccountInIndex(std::int32_t position, std::int32_t account, std::int16_t step) {
  return OrderedIndex::EntryInsertInIndex(index(), position, account, step);
}

bool RemoveAccountFromIndex(std::int32_t account, std::int16_t step) {
  return OrderedIndex::EntryRemoveFromIndex(index(), account, step);
}

bool MoveAccountInIndex(std::int32_t newPosition, std::int32_t account, std::int32_t oldPosition, std::int16_t& moved) {
  return OrderedIndex::EntryMoveInIndex(index(), newPosition, account, oldPosition, moved);
}

// Assigns a fresh State into the existing static rather than replacing it, which keeps the
// pointers held by index() valid.
void reset() { state() = State{}; }

}  // namespace AccountIndexTable
