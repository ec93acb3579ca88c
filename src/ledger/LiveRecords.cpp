#include "ledger/LiveRecords.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/PayeesTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/runtime/Values.h"

namespace LiveRecords {

namespace {

constexpr int NumbersRow = 0, AccountRow = 1, PayeeRow = 2;

// Kind and name of the account's and the payee's rows by their keys (Entity_No and the number's
// column), the account's first, each followed by `more` columns; a number of 0 or below is not
// read. Their values, in their order: the entity and the account, the entity and the payee.
std::vector<kv::SqlText> recordReads(std::int32_t account, std::int32_t payee, kv::Engine engine,
                                     const std::string& more) {
  const std::string byKey = kv::dialect::PrimaryKeyOnly(engine);
  const kv::SqlText entity = TableSupport::Plain(LedgerConnection::CurrentEntityNo());
  std::vector<kv::SqlText> parts;
  const auto part = [&](int kind, const std::string& name, const char* table, const std::string& entityColumn,
                        const std::string& numberColumn, std::int32_t number) {
    parts.push_back("SELECT " + std::to_string(kind) + " AS Kind, " + name + " AS Name" + more + " FROM " + table +
                    byKey + " WHERE " + entityColumn + " = " + entity + " AND " + numberColumn + " = " +
                    TableSupport::Plain(number));
  };
  if (account > 0) {
    using AccountsTable::ACTFieldName;
    part(AccountRow, ACTFieldName(3), "Accounts", ACTFieldName(1), ACTFieldName(2), account);
  }
  if (payee > 0) {
    using PayeesTable::PAYFieldName;
    part(PayeeRow, PAYFieldName(1), "Payee", PAYFieldName(4), PAYFieldName(2), payee);
  }
  return parts;
}

std::vector<kv::FieldValue> recordValues(std::int32_t account, std::int32_t payee) {
  const std::int64_t entity = LedgerConnection::CurrentEntityNo();
  std::vector<kv::FieldValue> values;
  if (account > 0) values.insert(values.end(), {entity, std::int64_t{account}});
  if (payee > 0) values.insert(values.end(), {entity, std::int64_t{payee}});
  return values;
}

// The standings a read of recordReads answers, and its numbers row when highest is given: an
// account or payee without a row is Missing.
std::optional<Standings> standingsRead(const kv::SqlText& sql, std::int32_t account, std::int32_t payee,
                                       std::optional<TransactionsTable::HighestNumber>* highest) {
  Standings standings;
  if (account > 0) standings.account = Standing::Missing;
  if (payee > 0) standings.payee = Standing::Missing;
  QueryRunner::RecordsetVar rs;
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, rs, error);
  if (!TableSupport::StatementRan(rs)) return std::nullopt;
  // A year without transactions answers no numbers row: number 1 is free.
  if (highest) *highest = TransactionsTable::HighestNumber{};
  for (; !rs->Eof(); rs->MoveNext()) {
    const double kind = kv::Val(rs->Fields(0).Text());
    if (kind == NumbersRow) {
      if (const std::vector<kv::FieldValue>* row = rs->CurrentValues(); highest && row)
        *highest = TransactionsTable::HighestNumberOfRow(*row, 2);
      continue;
    }
    const Standing standing = TableSupport::IsDeletedName(rs->Fields(1).Text()) ? Standing::Deleted : Standing::Live;
    (kind == AccountRow ? standings.account : standings.payee) = standing;
  }
  return standings;
}

// Both rows in one join, the account's first: a union of the two reads makes MariaDB build a table
// of their rows on every call, which costs a posted row more than the read itself. there tells
// whether both rows were found; when one is missing the join answers no row, and a union read
// tells which. Built once for each engine and transaction state.
std::optional<Standings> bothRead(std::int32_t account, std::int32_t payee, kv::Engine engine, bool inTransaction,
                                  bool& there) {
  there = false;
  const std::int64_t entity = LedgerConnection::CurrentEntityNo();
  static TableSupport::ReboundStatement read;
  const std::size_t shape = (engine == kv::Engine::MariaDB ? 1u : 0u) | (inTransaction ? 2u : 0u);
  const kv::SqlText sql = read.with(shape, {entity, std::int64_t{account}, entity, std::int64_t{payee}}, [&] {
    using AccountsTable::ACTFieldName;
    using PayeesTable::PAYFieldName;
    const std::string byKey = kv::dialect::PrimaryKeyOnly(engine);
    return kv::dialect::UnionAllWithRowLocks(
        engine,
        {"SELECT " + kv::dialect::JoinInOrder(engine) + "Acct." + ACTFieldName(3) + ", Pay." + PAYFieldName(1) +
         " FROM Accounts Acct" + byKey + " JOIN Payee Pay" + byKey + " WHERE Acct." + ACTFieldName(1) + " = " +
         TableSupport::Plain(entity) + " AND Acct." + ACTFieldName(2) + " = " + TableSupport::Plain(account) +
         " AND Pay." + PAYFieldName(4) + " = " + TableSupport::Plain(entity) + " AND Pay." + PAYFieldName(2) + " = " +
         TableSupport::Plain(payee)},
        inTransaction);
  });
  QueryRunner::RecordsetVar rs;
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, rs, error);
  if (!TableSupport::StatementRan(rs)) return std::nullopt;
  Standings standings;
  if (rs->Eof()) return standings;
  there = true;
  const auto standing = [](const std::string& name) {
    return TableSupport::IsDeletedName(name) ? Standing::Deleted : Standing::Live;
  };
  standings.account = standing(rs->Fields(0).Text());
  standings.payee = standing(rs->Fields(1).Text());
  return standings;
}

}  // namespace

std::optional<Standings> AccountAndPayee(std::int32_t account, std::int32_t payee) {
  if (account <= 0 && payee <= 0) return Standings{};
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return std::nullopt;  // the connection layer has told the user
  const kv::Engine engine = connection->engine();
  if (account > 0 && payee > 0) {
    bool bothThere = false;
    const std::optional<Standings> both = bothRead(account, payee, engine, connection->inTransaction(), bothThere);
    if (!both || bothThere) return both;
  }
  return standingsRead(
      kv::dialect::UnionAllWithRowLocks(engine, recordReads(account, payee, engine, ""), connection->inTransaction()),
      account, payee, nullptr);
}

std::optional<Standings> AccountAndPayeeWithHighestNumber(std::int32_t account, std::int32_t payee,
                                                          std::optional<TransactionsTable::HighestNumber>& highest) {
  highest.reset();
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return std::nullopt;  // the connection layer has told the user
  const kv::Engine engine = connection->engine();
  const bool inTransaction = connection->inTransaction();
  const std::int16_t year = LedgerConnection::CurrentYear();
  std::vector<kv::FieldValue> values = recordValues(account, payee);
  values.insert(values.end(), {std::int64_t{LedgerConnection::CurrentEntityNo()}, std::int64_t{year}});
  // Run for every posted row: built once for each shape.
  static TableSupport::ReboundStatement read;
  const std::size_t shape = (account > 0 ? 1u : 0u) | (payee > 0 ? 2u : 0u) |
                            (engine == kv::Engine::MariaDB ? 4u : 0u) | (inTransaction ? 8u : 0u);
  const kv::SqlText sql = read.with(shape, std::move(values), [&] {
    // The records' rows answer as many columns as the numbers row: Null for its numbers and the
    // highest transaction's identity.
    std::string numbers = ", NULL, NULL";
    for (std::size_t i = 0; i < TransactionsTable::HighestIdentityColumns; ++i) numbers += ", NULL";
    std::vector<kv::SqlText> parts = recordReads(account, payee, engine, numbers);
    parts.push_back(TransactionsTable::HighestNumberSelect(year, std::to_string(NumbersRow) + ", NULL, ", "",
                                                           kv::dialect::PrimaryKeyOnly(engine)));
    return kv::dialect::UnionAllWithRowLocks(engine, parts, inTransaction);
  });
  return standingsRead(sql, account, payee, &highest);
}

std::optional<std::vector<std::int32_t>> PayeesListed(const std::vector<std::int32_t>& payees) {
  std::vector<std::int32_t> asked, listed;
  for (const std::int32_t p : payees)
    if (p > 0) asked.push_back(p);
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  using PayeesTable::PAYFieldName;
  const kv::SqlText entity = TableSupport::Plain(LedgerConnection::CurrentEntityNo());
  for (const kv::SqlText& list : TableSupport::NumberLists(asked)) {
    QueryRunner::RecordsetVar rs;
    std::int32_t error = 0;
    QueryRunner::SQLOpenQuery("SELECT " + PAYFieldName(2) + ", " + PAYFieldName(1) + " FROM Payee WHERE " +
                                  PAYFieldName(4) + " = " + entity + " AND " + PAYFieldName(2) + " IN " + list,
                              rs, error);
    if (!TableSupport::StatementRan(rs)) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext())
      if (!TableSupport::IsDeletedName(rs->Fields(1).Text()))
        listed.push_back(static_cast<std::int32_t>(kv::CLng(kv::Val(rs->Fields(0).Text()))));
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

std::optional<std::map<std::int32_t, std::string>> MemoPayeeNames(const std::vector<std::int32_t>& payees) {
  std::vector<std::int32_t> asked;
  for (const std::int32_t p : payees)
    if (p < 0) asked.push_back(-p);
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  using MemoPayeesTable::MemoPayeeFieldName;
  const kv::SqlText keys = MemoPayeeFieldName(1) + " = " + TableSupport::Plain(LedgerConnection::CurrentEntityNo()) +
                           " AND " + MemoPayeeFieldName(3) + " = " +
                           TableSupport::Plain(LedgerConnection::CurrentYear()) + " AND " + MemoPayeeFieldName(2);
  std::map<std::int32_t, std::string> names;
  for (const kv::SqlText& list : TableSupport::NumberLists(asked)) {
    QueryRunner::RecordsetVar rs;
    std::int32_t error = 0;
    QueryRunner::SQLOpenQuery("SELECT " + MemoPayeeFieldName(2) + ", " + MemoPayeeFieldName(4) +
                                  " FROM MemoPayees WHERE " + keys + " IN " + list,
                              rs, error);
    if (!TableSupport::StatementRan(rs)) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext())
      names[-static_cast<std::int32_t>(kv::CLng(kv::Val(rs->Fields(0).Text())))] = rs->Fields(1).Text();
  }
  return names;
}

}  // namespace LiveRecords
