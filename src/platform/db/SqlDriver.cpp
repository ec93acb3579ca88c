/*
 * Defaults built on a driver's exec: transactions run the engine's dialect statement, primaryKey
 * reads key column names, and CreateDriver picks the driver for an engine.
 */
#include "platform/db/SqlDriver.h"

#include "platform/db/Dialect.h"

namespace kv {

void SqlDriver::beginTransaction() { exec(dialect::BeginTransaction(engine()), {}); }
void SqlDriver::commitTransaction() { exec(dialect::Commit(engine()), {}); }
void SqlDriver::rollbackTransaction() { exec(dialect::Rollback(engine()), {}); }

std::vector<std::string> SqlDriver::primaryKey(const std::string& table) {
  std::vector<std::string> out;
  // Each row's first column names a key column; a table without a key gives an empty list.
  for (const auto& row : exec(dialect::PrimaryKeyQuery(engine()), {FieldValue(table)}).rows)
    if (!row.empty()) out.push_back(row[0].toText());
  return out;
}

std::unique_ptr<SqlDriver> CreateDriver(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return CreateSqliteDriver();
    case Engine::MariaDB: return CreateMariaDbDriver();
  }
  return nullptr;
}

}  // namespace kv
