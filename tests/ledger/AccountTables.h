// A fixture for the account, balance and chart table modules: the data-layer fixture on an
// entity of its own (7, year 2004), so the demo ledger's rows stay out of the way, with the
// modules of these tables reset, the SQL trace at hand and a second connection of its own that
// plays another user of the database.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "ledger/LedgerConnection.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/runtime/RuntimeError.h"

namespace kvtest {

class AccountTables : public DataFixture {
 protected:
  static constexpr std::int16_t Entity = 7;
  static constexpr std::int16_t Year = 2004;

  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetModules();
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(Year);
    other = ledger->connect();
  }
  void TearDown() override {
    resetModules();
    other.reset();
    DataFixture::TearDown();
  }
  static void resetModules();

  void traceOn() {
    setting("SQLLogON", "1");
    setting("SQLLogFile", ledger->folder().file("trace.log"));
  }
  // The texts of the trace lines (after their lock type), in order.
  std::vector<std::string> traceTexts() const;
  // Only the trace texts that begin with the prefix.
  std::vector<std::string> traceStarting(const std::string& prefix) const;

  // The other user (the host, at the server's own isolation) holds the entity's rows of the table
  // in an open transaction: SQLite's write transaction holds the whole database, MariaDB locks the
  // rows and the gaps between them.
  void holdRows(const std::string& table);
  void release() { other->RollbackTrans(); }

  // From now on the other user's database refuses every change of this kind ("INSERT", "UPDATE"
  // or "DELETE") to the table with an error that is no lock: a trigger writes to a table that does
  // not exist. The probe, one such change, shows the error the program will meet.
  kv::RuntimeError refuse(const std::string& table, const std::string& event, const std::string& probe);
  // Takes the refusal away again.
  void stopRefusing();

  // Runs a statement on the other connection.
  void exec(const std::string& sql) { other->execute(sql, {}); }
  // From now on, once: the other user removes the last of the index table's n entries and counts
  // one less (in countColumn of its count row) just as this program's read of the index's rows
  // begins.
  void removeLastEntryAsTheRowsAreRead(const std::string& table, const std::string& countColumn, int n) {
    LedgerConnection::EnsureConnection();
    LedgerConnection::SQLConnection()->SetFaultHook(
        [=, this, done = false](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
          if (!done && sql.find("FROM " + table) != std::string::npos &&
              sql.find("ORDER BY Index_No") != std::string::npos) {
            done = true;
            exec("DELETE FROM " + table + " WHERE Entity_No = 7 AND Index_No = " + std::to_string(n));
            exec("UPDATE " + table + " SET " + countColumn + " = " + std::to_string(n - 1) +
                 " WHERE Entity_No = 7 AND Index_No = 0");
          }
          return std::nullopt;
        });
  }
  // The first column of each row of a query on the other connection, as text.
  std::vector<std::string> column(const std::string& sql);
  std::string value(const std::string& sql);

  std::shared_ptr<kv::Connection> other;
};

}  // namespace kvtest
