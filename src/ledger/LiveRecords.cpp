#include "ledger/LiveRecords.h"

#include <vector>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/PayeesTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/runtime/Values.h"

namespace LiveRecords {

namespace {

constexpr int AccountRow = 1, PayeeRow = 2;

}  // namespace

std::optional<Standings> AccountAndPayee(std::int32_t account, std::int32_t payee) {
  Standings standings;
  if (account <= 0 && payee <= 0) return standings;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return std::nullopt;  // the connection layer has told the user
  const kv::Engine engine = connection->engine();
  const std::string byKey = kv::dialect::PrimaryKeyOnly(engine);
  const kv::SqlText entity = TableSupport::Plain(LedgerConnection::CurrentEntityNo());
  // Kind and name of a table's row by its key: Entity_No and the number's column.
  std::vector<kv::SqlText> parts;
  const auto part = [&](int kind, const std::string& name, const char* table, const std::string& entityColumn,
                        const std::string& numberColumn, std::int32_t number) {
    parts.push_back("SELECT " + std::to_string(kind) + " AS Kind, " + name + " AS Name FROM " + table + byKey +
                    " WHERE " + entityColumn + " = " + entity + " AND " + numberColumn + " = " +
                    TableSupport::Plain(number));
  };
  if (account > 0) {
    using AccountsTable::ACTFieldName;
    part(AccountRow, ACTFieldName(3), "Accounts", ACTFieldName(1), ACTFieldName(2), account);
    standings.account = Standing::Missing;
  }
  if (payee > 0) {
    using PayeesTable::PAYFieldName;
    part(PayeeRow, PAYFieldName(1), "Payee", PAYFieldName(4), PAYFieldName(2), payee);
    standings.payee = Standing::Missing;
  }
  QueryRunner::RecordsetVar rs;
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(kv::dialect::UnionAllWithRowLocks(engine, parts, connection->inTransaction()), rs, error);
  if (!TableSupport::StatementRan(rs)) return std::nullopt;
  for (; !rs->Eof(); rs->MoveNext()) {
    const Standing standing = TableSupport::IsDeletedName(rs->Fields(1).Text()) ? Standing::Deleted : Standing::Live;
    (kv::Val(rs->Fields(0).Text()) == AccountRow ? standings.account : standings.payee) = standing;
  }
  return standings;
}

}  // namespace LiveRecords
