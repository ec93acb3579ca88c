// Saving a register row as its payee's automatic entry ("&Save Auto Entry"), or clearing that
// payee's automatic entry ("&Null Auto Entry"): the payee is read with its lines, its lines are
// replaced by one line made from the row or cleared, its type may follow the row's kind, and it is
// written back in one database transaction.
//
// The register's side (reading the row: its payee, its account, its side, its kind) is defined
// in register/RowAutoEntry.cpp; the payee's side here knows no register.
#pragma once

#include <cstdint>

#include "ledger/tables/PayeesTable.h"

namespace AutoEntryFromRow {

// The payee type that fits the register row: 3 in a journal-entry journal, else 2 for a
// deposit-side row and 1 for any other. The row is the one saved or named, which need not be the
// active row (a row's entry is saved as the user moves to another).
void RowEntryKind(std::int32_t row, std::int16_t& type);

// Mode 1 saves the row's distribution as the automatic-entry lines of the row's payee, mode 2
// clears them; action is the payee's line-0 action code as the register held it (the payee's own
// line 1, as read, decides). A row without payee writes nothing.
void WriteAutoEntryToPayee(std::int32_t row, std::int16_t mode, std::int16_t action);

// ---- the payee's side ----

// What the writer takes from the register.
struct RowEntry {
  std::int32_t payee = 0;       // the row's payee number
  std::int32_t account = 0;     // the row's account number (0 when its cell is empty)
  bool depositSide = false;     // the row is on the deposit (credit) side
  std::int16_t rowKind = 1;  // RowEntryKind of the row
};

// Reads the payee, replaces (mode 1) or clears (mode 2) its lines and writes what that changed (its
// lines, flag and type) in one database transaction, refused when another program has changed
// those since the read. True when written; on a failure the ledger stays as it was and
// CurrentPayee is read again.
bool WriteRowEntry(const RowEntry& row, std::int16_t mode);

// Line index of CurrentPayee from the row: code 21 on line 0 when kind is 21 or 105, else 16;
// negative on the deposit side. Amount and memo stay as read.
void SetRowDistributionLine(bool depositSide, int index, std::int16_t kind, std::int32_t account);
// The payee's type follows the row's kind unless it is 3; then SavePayeeLinesFrom.
bool FinishAutoEntrySave(int last, std::int32_t payee, std::int16_t rowKind,
                         const PayeesTable::PayeeRecord& asRead);
// Clears the lines after index last (all for -1; line 2 kept only when it is a memo line of a
// multiple distribution) and writes what CurrentPayee changed from asRead, its lines among it
// (Payees::WriteCurrentPayeeChanges). Payee 0 is never written: "Payee (0) cannot be updated.".
bool SavePayeeLinesFrom(int last, std::int32_t payee, const PayeesTable::PayeeRecord& asRead);

}  // namespace AutoEntryFromRow
