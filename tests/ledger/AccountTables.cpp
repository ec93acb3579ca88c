/*
 * Helpers of the AccountTables fixture: they reset the table modules, pick the statement texts out
 * of the SQL trace, and drive the second connection `other`. Through `other` the fixture can hold
 * rows, refuse changes or read values back. holdRows leaves a transaction open on `other` until
 * release() rolls it back. refuse leaves a trigger named kv_refuse in place until stopRefusing()
 * drops it. Because that name is fixed, only one refusal can stand at a time.
 */
#include "AccountTables.h"

#include "ledger/records/AccountRecords.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupCache.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/db/Dialect.h"
#include "platform/runtime/Files.h"

namespace kvtest {

// This runs in both SetUp and TearDown, so no module's state carries from one test into the next.
void AccountTables::resetModules() {
  AccountsTable::reset();
  AccountIndexTable::reset();
  AccountIndexCache::reset();
  BalancesTable::reset();
  AccountRecords::reset();
  ChartGroupsTable::reset();
  ChartGroupCache::reset();
  ChartIndexTable::reset();
}

std::vector<std::string> AccountTables::traceTexts() const {
  std::vector<std::string> out;
  // A trace line reads "time, n, m, Locktype= k, text". The text starts after the first ", " that
  // follows the lock type. For example, "..., Locktype= 2, CloseTable: DBVersion" gives
  // "CloseTable: DBVersion". Lines without a lock type are skipped.
  for (const auto& line : kv::SplitLines(trace())) {
    const size_t lock = line.find(", Locktype=");
    if (lock == std::string::npos) continue;
    const size_t text = line.find(", ", lock + 1);
    out.push_back(line.substr(text + 2));
  }
  return out;
}

std::vector<std::string> AccountTables::traceStarting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto& t : traceTexts())
    if (t.rfind(prefix, 0) == 0) out.push_back(t);
  return out;
}

void AccountTables::holdRows(const std::string& table) {
  // The host reads at the server's own isolation, whose locking reads hold the gaps too.
  if (other->engine() == kv::Engine::MariaDB) exec("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
  // The transaction stays open after this, holding the lock, until release().
  other->BeginTrans();
  // Entity 7 is the fixture's own entity, so only the test's rows are locked.
  other->execute(kv::dialect::WithRowLocks(other->engine(), "SELECT * FROM " + table + " WHERE Entity_No = 7", true), {});
}

kv::RuntimeError AccountTables::refuse(const std::string& table, const std::string& event, const std::string& probe) {
  const bool sqlite = other->engine() == kv::Engine::SQLite;
  // A DDL statement waits for the program's transaction only a moment: one left open fails here.
  if (!sqlite) exec("SET SESSION lock_wait_timeout = 2");
  // Every statement of the given event on the table fires the trigger, and the insert into a
  // missing table makes that statement fail. SQLite needs a BEGIN ... END body, while the other
  // engine takes FOR EACH ROW with a single statement.
  const std::string head = "CREATE TRIGGER kv_refuse BEFORE " + event + " ON " + table;
  exec(sqlite ? head + " BEGIN INSERT INTO NoSuchTable VALUES (1); END"
              : head + " FOR EACH ROW INSERT INTO NoSuchTable VALUES (1)");
  // The probe runs on `other` and is expected to throw. Its error is returned so the test can
  // compare it with what the program reports.
  try {
    exec(probe);
  } catch (const kv::RuntimeError& e) {
    return e;
  }
  // If the probe goes through, the test is failed and an error with code 0 is returned. The
  // trigger stays in place either way.
  ADD_FAILURE() << "the probe was not refused: " << probe;
  return kv::RuntimeError(0);
}

void AccountTables::stopRefusing() { exec("DROP TRIGGER kv_refuse"); }

std::vector<std::string> AccountTables::column(const std::string& sql) {
  std::vector<std::string> out;
  for (const auto& row : other->execute(sql, {}).rows) out.push_back(row.at(0).toText());
  return out;
}

std::string AccountTables::value(const std::string& sql) {
  const auto rows = column(sql);
  // Only the first row counts. An empty result gives the text "(no row)" rather than an error.
  return rows.empty() ? "(no row)" : rows.front();
}

}  // namespace kvtest
