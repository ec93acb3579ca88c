// The program's one door to the host's ledger database: the settings file hvsql.ini, the one
// connection SQLConnection (opened on the first table access and kept for the life of the
// process), the check of an Access database's password made right after opening, the two values
// that scope every ledger query (CurrentEntityNo, CurrentYear), the quoting of a
// database-qualified table name and the table-existence test. Creates no tables.
//
// Lifecycle of the connection:
//   not connected --EnsureConnection: read trace settings, OpenConnection ok--> connected
//   not connected --OpenConnection fails, Abort or Ignore--> not connected, given up: the failure
//                   has been told once; no table access tries again, and each fails at once
//                   without a message of its own (a connection that failed to open is never
//                   taken as open)
//   connected: kept until the process ends.
//   connected --the server's link is lost--> link lost: told once ("The connection to the database
//                   server was lost:"); every later statement fails at once without a message of
//                   its own, until the process ends.
// The database password is the setting DBPassword of hvsql.ini (none by default); passwords in
// connection strings show as "****" in every message and in the SQL trace.
//
// LockWaitMs of hvsql.ini (milliseconds, 300 when missing or not a number, at most 60000): how
// long a statement waits for another user's lock before the database counts as busy. Other
// programs' postings hold their locks for moments, so two users posting at once wait for each
// other only that long; a lock held longer reaches the table modules' retries after 1, 2 and
// 3 seconds and then the busy question. 0 reports every lock at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Connection.h"

namespace LedgerConnection {

std::int16_t CurrentEntityNo();
void SetCurrentEntityNo(std::int16_t entity);
std::int16_t CurrentYear();
void SetCurrentYear(std::int16_t year);

// The one shared connection; empty until first opened.
std::shared_ptr<kv::Connection>& SQLConnection();
bool IsConnected();
// True once nothing can reach the ledger for the rest of the process: the server's link was lost,
// or the ledger did not open and the user went on without it. The failure has been told.
bool LedgerLost();
// The trace switch (SQLLogON above 0) and the trace file (SQLLogFile, as written).
bool SQLLogEnabled();
const std::string& SQLLogFile();

// True for a command-line word holding "hvsqlini" in any letter case; with "=", the text after
// it (up to a second "=") without its quotes becomes the settings-file path.
bool ParseSQLIniSwitch(const std::string& word);
// The same test, and nothing set.
bool IsSQLIniSwitch(const std::string& word);
void SetSQLIniPath(const std::string& path);
// The settings file: hvsql.ini in the program folder unless set; a bare name lies in the program
// folder. A missing file shows "Unable to find file " and the path, and ends the program.
std::string GetSQLIniPath();

// Connect of [SQL], held after the first read; with password, the Access password clause with
// DBPassword is appended.
std::string GetSQLConnectString(bool reread, bool withPassword);
// DBType of [SQL] upper-cased, held; "ACCESS" (after a one-time message) when missing.
std::string GetDBType();
void ReadSQLLogSettings();
// LockWaitMs of [SQL] (see above).
int LockWaitSetting();

void EnsureConnection();
void OpenConnection(std::shared_ptr<kv::Connection>& connection, bool& connected,
                    const std::string& password);
bool CheckDatabaseState(const std::string& connectString, bool secondProbe);

// [name] or [database].[name] ("`" for MYSQL); a closing quote inside a name is doubled.
std::string SQLQuoteName(const std::string& database, const std::string& name);
std::string StripMdbExtension(const std::string& name);
// True when "SELECT * FROM " + table opens, on the given connection or on SQLConnection.
bool SQLTableExists(const std::string& table, std::shared_ptr<kv::Connection> connection = nullptr);

// Forgets the connection and every held setting (test fixtures).
void reset();

}  // namespace LedgerConnection
