/*
 * Gives the payee index its module functions, each forwarding to the shared entry-index code with
 * one descriptor. The descriptor names the table, the Pay_No column, the message texts and the
 * trace setting. It points into a single static state holding the in-memory index array, the
 * recordset and a suppress flag, so the shared code reads and changes this module's own state.
 */
#include "data/SQLPayIdxBas.h"

namespace SQLPayIdxBas {
namespace {

// Everything the shared entry-index code keeps between calls for the payee index.
struct State {
  SQLIndexBas::IndexArray index;
  SQLOpenBas::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

const SQLIndexBas::EntryIndex& index() {
  // Built once on first use; its rs and suppress pointers address fields of the static state,
  // which lives as long as the program.
  static const SQLIndexBas::EntryIndex x{.table = Table,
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

SQLIndexBas::IndexArray& PayeeIndex() { return state().index; }

std::string PAYIDXFieldName(std::int16_t field) { return SQLIndexBas::EntryFieldName(index(), field); }

kv::SqlText PAYIDXKeyWhere(std::int16_t e, std::int32_t indexNo) { return SQLIndexBas::EntryKeyWhere(index(), e, indexNo); }

void PAYIDXOpenRead() { SQLIndexBas::EntryOpenRead(index()); }
void PAYIDXCloseRead() { SQLIndexBas::EntryCloseRead(index()); }

void PAYIDXReadAll(SQLIndexBas::IndexArray& array) { SQLIndexBas::EntryReadAll(index(), array); }

void PAYIDXSQLRead(std::int32_t indexNo, std::int32_t& payee) { payee = SQLIndexBas::EntrySQLRead(index(), indexNo); }

// Reading index number 0 gives the number of entries.
std::int32_t PAYIDXCount() { return SQLIndexBas::EntrySQLRead(index(), 0); }

std::int32_t PAYIDXIndexOfPayee(std::int32_t payee) { return SQLIndexBas::EntryIndexOf(index(), payee); }

bool PAYIDXAddPayee(std::int32_t position, std::int32_t payee) { return SQLIndexBas::EntryAdd(index(), position, payee); }

bool PAYIDXRemovePayee(std::int32_t payee) { return SQLIndexBas::EntryRemove(index(), payee); }

// Only reorders the arguments: the shared move takes the new position first and the old one last.
bool PAYIDXMovePayee(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t payee, std::int16_t& moved) {
  return MovePayeeInIndex(newPosition, payee, oldPosition, moved);
}

bool InsertPayeeInIndex(std::int32_t position, std::int32_t payee, std::int16_t step) {
  return SQLIndexBas::EntryInsertInIndex(index(), position, payee, step);
}

bool RemovePayeeFromIndex(std::int32_t payee, std::int16_t step) {
  return SQLIndexBas::EntryRemoveFromIndex(index(), payee, step);
}

bool MovePayeeInIndex(std::int32_t newPosition, std::int32_t payee, std::int32_t oldPosition, std::int16_t& moved) {
  return SQLIndexBas::EntryMoveInIndex(index(), newPosition, payee, oldPosition, moved);
}

// Assigns a fresh State in place rather than creating a new object, so the descriptor's pointers
// into it stay valid.
void reset() { state() = State{}; }

}  // namespace SQLPayIdxBas
