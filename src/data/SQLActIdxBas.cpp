/*
 * Binds the account index to SQLIndexBas's generic entry-index routines. One EntryIndex
 * descriptor, built on first use, names the table, tag, column and message texts, and points at
 * this module's recordset and suppress flag. Every public function forwards to the matching
 * SQLIndexBas routine with that descriptor. All calls share one recordset held in a function-local
 * static, and reset replaces its contents.
 */
#include "data/SQLActIdxBas.h"

namespace SQLActIdxBas {
namespace {

// The recordset and suppress flag that the descriptor points at; every index call shares them.
struct State {
  SQLOpenBas::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

const SQLIndexBas::EntryIndex& index() {
  // Built once, holding pointers into the static State; they stay valid across reset, which
  // assigns into that same object instead of replacing it.
  static const SQLIndexBas::EntryIndex x{.table = Table,
                                         .tag = "ACTIDX",
                                         .entryColumn = "Account_No",
                                         .indexWords = "Account index",
                                         .movedText = "Account has been moved in the Account index.",
                                         .reselectText = "Reselect account and try move again.",
                                         .outOfOrder = "ACT Idx out of order at ",
                                         .forWord = " for Acct#:",
                                         .eofText = "EOF before # of ACT index records",
                                         .traceEof = true,
                                         .rs = &state().rs,
                                         .suppress = &state().suppress};
  return x;
}

}  // namespace

std::string ACTIDXFieldName(std::int16_t field) { return SQLIndexBas::EntryFieldName(index(), field); }

kv::SqlText ACTIDXKeyWhere(std::int16_t e, std::int32_t indexNo) { return SQLIndexBas::EntryKeyWhere(index(), e, indexNo); }

void ACTIDXOpenRead() { SQLIndexBas::EntryOpenRead(index()); }
void ACTIDXCloseRead() { SQLIndexBas::EntryCloseRead(index()); }

void ACTIDXReadAll(SQLIndexBas::IndexArray& array) { SQLIndexBas::EntryReadAll(index(), array); }

void ACTIDXSQLRead(std::int32_t indexNo, std::int32_t& account) { account = SQLIndexBas::EntrySQLRead(index(), indexNo); }

std::int32_t ACTIDXReadCount() { return SQLIndexBas::EntrySQLRead(index(), 0); }

std::int32_t ACTIDXIndexOfAccount(std::int32_t account) { return SQLIndexBas::EntryIndexOf(index(), account); }

bool ACTIDXInsertAccount(std::int32_t position, std::int32_t account) { return SQLIndexBas::EntryAdd(index(), position, account); }

bool ACTIDXDeleteAccount(std::int32_t account) { return SQLIndexBas::EntryRemove(index(), account); }

bool ACTIDXMoveAccount(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t account, std::int16_t& moved) {
  // The move routines take the new position first and the old position third; this wrapper takes
  // the old position first, so the order is swapped here.
  return MoveAccountInIndex(newPosition, account, oldPosition, moved);
}

bool InsertAccountInIndex(std::int32_t position, std::int32_t account, std::int16_t step) {
  return SQLIndexBas::EntryInsertInIndex(index(), position, account, step);
}

bool RemoveAccountFromIndex(std::int32_t account, std::int16_t step) {
  return SQLIndexBas::EntryRemoveFromIndex(index(), account, step);
}

bool MoveAccountInIndex(std::int32_t newPosition, std::int32_t account, std::int32_t oldPosition, std::int16_t& moved) {
  return SQLIndexBas::EntryMoveInIndex(index(), newPosition, account, oldPosition, moved);
}

// Fresh recordset and suppress flag; the descriptor still points at the same State object.
void reset() { state() = State{}; }

}  // namespace SQLActIdxBas
