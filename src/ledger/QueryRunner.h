// Recordsets of the table modules and the one way statements reach the database: opening a
// recordset on a table, running one statement into a recordset (queries, UPDATE, INSERT and
// DELETE alike), closing it, riding out rows locked by other users, and the SQL trace.
// Owns the memory of the last table opened for reading and the trace's sequence number.
//
// A recordset variable holds a recordset or nothing. Every open puts a new recordset into it;
// the old one is released without an explicit close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/RuntimeError.h"

namespace QueryRunner {

using RecordsetVar = std::unique_ptr<kv::Recordset>;

// The table name of the last OpenTableRead or OpenTableReadOnly ("" at start and after
// CloseTable of that name).
const std::string& LastTableOpened();

void OpenTableByName(const std::string& table, RecordsetVar& rs);
void OpenTable(const std::string& table, RecordsetVar& rs);
// As OpenTable, but nothing at all happens when the table is the last one opened for reading.
void OpenTableRead(const std::string& table, RecordsetVar& rs);
void OpenTableReadOnly(const std::string& table, RecordsetVar& rs);
void CloseTableByName(const std::string& table, RecordsetVar& rs);
void CloseTable(const std::string& table, RecordsetVar& rs);

// Runs the statement into a new recordset that replaces the one in rs (whose lock type it keeps).
// errorNumber receives the number of each failure met on the way and keeps the last one, also
// when a retry then succeeds; it is not touched when nothing fails. A lock error after the engine
// has ended the connection's transaction (a deadlock victim) is neither retried nor asked about:
// the statement did not run, and only the transaction's owner can start its work again. A
// follow-on failure (RuntimeError::followOn: the connection's lost link, already told) ends it
// without a message.
void SQLOpenQuery(const kv::SqlText& statement, RecordsetVar& rs, std::int32_t& errorNumber);
// The same for a statement built from what the connection has learned of a table (the order of
// its texts, which the host may change while the program runs): after a failure the statement is
// built again, and one that comes out otherwise than the statement that failed (what was learned
// no longer held, and the connection has forgotten it) runs at once, once, without a box; the
// box's Retry runs the statement built again, never the one that failed.
void SQLOpenQuery(const std::function<kv::SqlText()>& build, RecordsetVar& rs, std::int32_t& errorNumber);

// The statement with ";" appended unless its last character other than trailing blanks is ";".
kv::SqlText SQLEndSemicolon(const kv::SqlText& statement);

// Appends one line to the trace file: date and time, sequence number, entity, lock type, text.
// Writes whenever called: callers test SQLLogEnabled first. A write that fails asks Abort, Retry
// or Ignore; after Abort or Ignore the file is not written again in this run (each statement would
// ask again), and the statements go on without their trace.
void SQLLog(std::int16_t lockType, const std::string& text);

// Whether the error is one a statement meets once the engine has ended the connection's transaction
// (a deadlock's victim): it is neither retried nor asked about, since only the transaction's owner
// can start its work again (LedgerEdits tells the user why it was not saved).
bool TransactionEnded(const kv::RuntimeError& e);

// How many times the statements, or an operation's own retries (TableSupport::BusyRetry), have
// given up on another user's lock held past the lock-wait ladder: the busy question answered No,
// or waiting not possible inside the transaction. An edit compares it before and after its writes
// to tell a refusal a lock caused from the others (a deadlock's victim it tells by its connection,
// kv::Connection::transactionLostToLock).
std::uint32_t LocksGivenUp();
void NoteLockGivenUp();

// Set to 1 by every upsert before it writes; nothing reads it.
std::int16_t& DataChangedFlag();

// The last table opened, the sequence number, the locks given up and the changed flag back to
// their start (test fixtures).
void reset();

}  // namespace QueryRunner
