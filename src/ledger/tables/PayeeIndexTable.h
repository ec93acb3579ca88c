// The PayeeIdx table module (tag PAYIDX): the display order of the entity's payees, one row
// per position 1..n and a count row at position 0. Reads the whole order into an index array,
// answers the count and a payee's position, and inserts, removes and moves payees, each in one
// database transaction that keeps the positions gapless (the renumbering frame of OrderedIndex,
// shared with the account index). Only PAYIDXReadAll writes an index array: callers keep the
// program-wide PayeeIndex in step themselves. Owns PayeeIndex, its module recordset and the
// out-of-order suppress flag of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/OrderedIndex.h"
#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace PayeeIndexTable {

inline constexpr const char* Table = "PayeeIdx";

std::string PAYIDXFieldName(std::int16_t field);  // 1 Entity_No, 2 Pay_No, 3 Index_No
kv::SqlText PAYIDXKeyWhere(std::int16_t entity, std::int32_t indexNo);
void PAYIDXOpenRead();
void PAYIDXCloseRead();

// The program-wide payee index: element 0 the count n, elements 1..n payee numbers in name
// order. The register's start-up sizes it to 0..100 before the first read.
OrderedIndex::IndexArray& PayeeIndex();

void PAYIDXReadAll(OrderedIndex::IndexArray& array);
// Pay_No at the position; 0 when there is no such row.
void PAYIDXSQLRead(std::int32_t indexNo, std::int32_t& payee);
// The count row's n; 0 when it is missing.
std::int32_t PAYIDXCount();
// The payee's position above 0; 0 when it is not in the index.
std::int32_t PAYIDXIndexOfPayee(std::int32_t payee);
// The same for a caller that must tell the two apart: nullopt when the position could not be read
// (the user has been told, or the engine ended the caller's transaction).
std::optional<std::int32_t> PAYIDXPosition(std::int32_t payee);

// Locks the count row inside the caller's transaction (MariaDB: a row lock; SQLite's write
// transaction holds the whole ledger already), so no other user changes the index until that
// transaction ends. Every writer of payees that touches the index takes it first (PayeeChanges).
// False when the row could not be read (the user has been told, or the engine ended the
// caller's transaction).
[[nodiscard]] bool PAYIDXLockIndex();
// Inside the caller's transaction: holds the index still and tells whether the rows an edit
// relies on (OrderedIndex::NeighboursOfInsert ... of its copy, PayeeIndex) still hold the same
// payees. false after "Payee has been moved in the Payee index." (unless quiet); nullopt when
// they could not be read (the user has been told).
std::optional<bool> PAYIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet = false);
// The rows an edit relies on, with the name and "for" text each of their payees but `written` (the
// payee the edit writes) carried when the search that found the place read them (`read`), or as
// they are taken for a payee the search did not read: a place in name order relies on the names of
// the payees beside it as much as on their rows, and another program renames a payee in its place
// without moving its row, also between the search and the write.
struct NamedRows {
  OrderedIndex::ReliedRows rows;
  struct Texts {
    std::int32_t payee;
    TableSupport::Presence presence;
    std::string name, forText;
  };
  std::vector<Texts> texts;
};
NamedRows PAYIDXNamedRows(OrderedIndex::ReliedRows relied, std::int32_t written,
                          const std::vector<NamedRows::Texts>& read = {});
// PAYIDXRowsHold, and each payee named still carries the texts it had: false after "Payee has been
// moved in the Payee index." (unless quiet) when another program renamed one meanwhile; nullopt
// when a read of them did not run, then or now (the user has been told).
std::optional<bool> PAYIDXRowsHold(const NamedRows& relied, bool quiet = false);

// A position below 1, or a payee not in the index for delete, waits a second and does nothing.
// Each answers whether it reached the database (as OrderedIndex::InsertEntry, RemoveEntry and
// MoveEntry); a refused position is false, an entry already gone true.
[[nodiscard]] bool PAYIDXAddPayee(std::int32_t position, std::int32_t payee);  // position 1..n + 1
[[nodiscard]] bool PAYIDXRemovePayee(std::int32_t payee);
[[nodiscard]] bool PAYIDXMovePayee(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t payee,
                       std::int16_t& moved);  // positions 1..n; moved -1 when it was no longer there

[[nodiscard]] bool InsertPayeeInIndex(std::int32_t position, std::int32_t payee, std::int16_t step);
[[nodiscard]] bool RemovePayeeFromIndex(std::int32_t payee, std::int16_t step);
[[nodiscard]] bool MovePayeeInIndex(std::int32_t newPosition, std::int32_t payee, std::int32_t oldPosition,
                        std::int16_t& moved);

// PayeeIndex, the module recordset and the suppress flag back to their start (test fixtures).
void reset();

}  // namespace PayeeIndexTable
