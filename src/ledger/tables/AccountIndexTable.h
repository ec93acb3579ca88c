// The AccountIdx table module (tag ACTIDX): the display order of the entity's accounts, one row
// per position 1..n and a count row at position 0. Reads the whole order into an index array,
// answers the count and an account's position, and inserts, removes and moves accounts, each in
// one database transaction that keeps the positions gapless (OrderedIndex). Never writes the
// in-memory AccountIndex: callers keep it in step themselves. Owns its module recordset and the
// out-of-order suppress flag of the run.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/OrderedIndex.h"
#include "platform/db/SqlText.h"

namespace AccountIndexTable {

inline constexpr const char* Table = "AccountIdx";
// The box of a move (or an edit relying on the index) that finds the index changed by another user.
inline constexpr const char* MovedText = "Account has been moved in the Account index.";
inline constexpr const char* ReselectText = "Reselect account and try move again.";

std::string ACTIDXFieldName(std::int16_t field);  // 1 Entity_No, 2 Account_No, 3 Index_No
kv::SqlText ACTIDXKeyWhere(std::int16_t entity, std::int32_t indexNo);
void ACTIDXOpenRead();
void ACTIDXCloseRead();

void ACTIDXReadAll(OrderedIndex::IndexArray& array);
// Account_No at the position; 0 when there is no such row.
void ACTIDXSQLRead(std::int32_t indexNo, std::int32_t& account);
// The count row's n; 0 when it is missing.
std::int32_t ACTIDXReadCount();
// The account's position above 0; 0 when it is not in the index.
std::int32_t ACTIDXIndexOfAccount(std::int32_t account);
// Holds the index still for the caller's transaction (OrderedIndex::EntryLock): false when the
// count row could not be read.
[[nodiscard]] bool ACTIDXLockIndex();
// Inside the caller's transaction: holds the index still and tells whether the rows an edit
// relies on (OrderedIndex::NeighboursOfInsert ... of its copy, AccountIndex) still hold the same
// accounts. false after "Account has been moved in the Account index." (unless quiet); nullopt
// when they could not be read (the user has been told).
std::optional<bool> ACTIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet = false);

// A position below 1, or an account not in the index for delete, waits a second and does nothing.
// Each answers whether it reached the database (as OrderedIndex::InsertEntry, RemoveEntry and
// MoveEntry); a refused position is false, an entry already gone true.
[[nodiscard]] bool ACTIDXInsertAccount(std::int32_t position, std::int32_t account);  // position 1..n + 1
[[nodiscard]] bool ACTIDXDeleteAccount(std::int32_t account);
[[nodiscard]] bool ACTIDXMoveAccount(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t account,
                       std::int16_t& moved);  // positions 1..n; moved -1 when it was no longer there

[[nodiscard]] bool InsertAccountInIndex(std::int32_t position, std::int32_t account, std::int16_t step);
[[nodiscard]] bool RemoveAccountFromIndex(std::int32_t account, std::int16_t step);
[[nodiscard]] bool MoveAccountInIndex(std::int32_t newPosition, std::int32_t account, std::int32_t oldPosition,
                        std::int16_t& moved);

// The module recordset and the suppress flag back to their start (test fixtures).
void reset();

}  // namespace AccountIndexTable
