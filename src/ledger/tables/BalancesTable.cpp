#include "ledger/tables/BalancesTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/Dialect.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace BalancesTable {
namespace {

using namespace SqlValues;
using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::PlainDouble;
using TableSupport::Str;

QueryRunner::RecordsetVar& rs() {
  static QueryRunner::RecordsetVar r;
  return r;
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }
// The ledger's engine, which a statement's words follow; SQLite's plain words while none is open.
kv::Engine ledgerEngine() {
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  return connection && connection->isOpen() ? connection->engine() : kv::Engine::SQLite;
}
// An open SQLite ledger, whose balance rows a posting updates one by one. Until the connection is
// open its engine is unknown, and the statement over a list, which is right on either, is used.
bool openOnSQLite() {
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  return connection && connection->isOpen() && connection->engine() == kv::Engine::SQLite;
}
std::string F(std::int16_t field) { return BALFieldName(field); }
// A monthly column's name (Balance3), made once: a posted row reads thirteen of them.
const std::string& F(std::int16_t field, int month) {
  if (field >= 1 && field <= 11 && month >= 0 && month <= 12) {
    static const auto made = [] {
      std::array<std::array<std::string, 13>, 11> all;
      for (std::int16_t f = 1; f <= 11; ++f)
        for (int i = 0; i <= 12; ++i) all[static_cast<size_t>(f - 1)][static_cast<size_t>(i)] = BALFieldName(f) + std::to_string(i);
      return all;
    }();
    return made[static_cast<size_t>(field - 1)][static_cast<size_t>(month)];
  }
  // A field outside the table shows its box every time it is named.
  static std::map<std::pair<std::int16_t, int>, std::string> others;
  return others[{field, month}] = BALFieldName(field) + std::to_string(month);
}

double cents(double stored) { return kv::RoundHalfEven(stored * 100.0); }

// A month used as an index: out of 0..12 is a subscript error the caller's box reports.
size_t m(int month) {
  if (month < 0 || month > 12) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  return static_cast<size_t>(month);
}

bool namesBudgets(std::int16_t mode) { return mode == 2 || mode == 4 || mode == 7 || mode == 8; }
bool namesPayment(std::int16_t mode) { return mode >= 5 && mode <= 8; }
bool namesBalances(std::int16_t mode) { return mode == 3 || mode == 4 || mode == 6 || mode == 8; }

void query(const kv::SqlText& sql, QueryRunner::RecordsetVar& r = rs()) {
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, r, error);
}

kv::SqlText keyOf(std::int32_t account, std::int16_t year) { return BALKeyWhere(entity(), account, year); }
kv::SqlText selectRow(std::int32_t account, std::int16_t year) {
  return "SELECT * " + std::string(" FROM ") + Table + " WHERE " + keyOf(account, year);
}

// One statement between the write-open and the write-close; true when it reached the database
// (an UPDATE also matched the row, else the table error box with these lines).
bool runWrite(const kv::SqlText& sql, TableSupport::WriteKind kind, const std::string& phrase,
              std::vector<std::string> lines) {
  return TableSupport::RunWrite(Table, rs(), sql, kind, {phrase, std::move(lines)});
}

std::vector<std::string> accountAndYear(std::int32_t account, std::int16_t year) {
  return {"for account:" + Str(account), "for balances for year:" + Str(year)};
}

// Reads value by value with the unpack error box: Retry reads the value again, Ignore goes on
// with the next one, Abort leaves (returns false).
class Unpacker {
 public:
  explicit Unpacker(const char* where) : where_(where) {}
  // The counter names the value in the box; it is formatted only when a box is shown.
  template <class F>
  bool step(int counter, F&& read) {
    return run([counter] { return Str(counter); }, std::forward<F>(read));
  }
  template <class F>
  bool step(const char* counter, F&& read) {
    return run([counter] { return std::string(counter); }, std::forward<F>(read));
  }

 private:
  template <class MakeCounter, class F>
  bool run(const MakeCounter& counter, F&& read) {
    for (;;) {
      try {
        read();
        return true;
      } catch (const kv::RuntimeError& e) {
        const int answer = kv::MsgBox("SQL Unpack Error" + Str(e.number()) + CrLf + e.description() + CrLf + where_ +
                                          counter(),
                                      kv::mb::AbortRetryIgnore);
        if (answer == kv::mb::Retry) continue;
        return answer == kv::mb::Ignore;
      }
    }
  }

  const char* where_;
};

double number(const std::string& column, QueryRunner::RecordsetVar& r) { return SQLFieldNumber(column, r).toDouble(); }

// Balance0 and the months first..last of the current row; at 0 or above, Balance0 is the column
// at firstAt and the other months follow it (a statement that names its columns), otherwise each
// is found by its name. False when the user chose Abort.
bool unpackBalances(Unpacker& u, QueryRunner::RecordsetVar& r, bool empty, int first, int last, Months& balances,
                    int firstAt) {
  const auto balance = [&](int i) {
    if (empty) return 0.0;
    return cents(firstAt >= 0 ? SQLFieldNumberAt(firstAt + i, F(5, i), r).toDouble() : number(F(5, i), r));
  };
  if (!u.step(0, [&] { balances[0] = balance(0); })) return false;
  for (int i = first; i <= last; ++i)
    if (!u.step(i, [&] { balances[m(i)] = balance(i); })) return false;
  return true;
}

// Balance0..12 of a row read as Account_No and the thirteen balances, when every one of them is a
// number or Null (0), as unpackBalances reads them; false, with nothing taken, otherwise.
bool balancesOfRow(const std::vector<kv::FieldValue>* row, Months& balances) {
  if (!row || row->size() < 14) return false;
  for (std::size_t i = 1; i <= 13; ++i)
    if ((*row)[i].kind() == kv::FieldValue::Kind::Text) return false;
  for (std::size_t i = 0; i <= 12; ++i) {
    const kv::FieldValue& v = (*row)[i + 1];
    balances[i] = v.isNull() ? 0 : cents(v.toDouble());
  }
  return true;
}

// A row that is missing is created before a one-column write, so the write never silently
// touches nothing. False when the row is not there and could not be made.
bool ensureRow(std::int32_t account, std::int16_t year) {
  switch (BALRecPresence(account, year)) {
    case TableSupport::Presence::Present: return true;
    case TableSupport::Presence::Absent: {
      const Months zeros{};
      return BALSQLInsert(account, 3, year, zeros, zeros, 0);
    }
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

// The SET items of a write of the row by write mode (BALSQLUpdate).
kv::SqlText balanceItems(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                         const Months& budgets, double payment) {
  using kv::GeneralNumber;
  kv::SqlText items = SQLAssign(F(1), GeneralNumber(entity())) + ", " + SQLAssign(F(2), GeneralNumber(std::int64_t{account})) +
                      ", " + SQLAssign(F(3), GeneralNumber(year));
  if (namesBudgets(writeMode))
    for (int i = 1; i <= 12; ++i) items += ", " + SQLAssign(F(6, i), GeneralNumber(budgets[m(i)] / 100));
  if (namesPayment(writeMode)) items += ", " + SQLAssign(F(4), GeneralNumber(payment / 100));
  if (namesBalances(writeMode))
    for (int i = 0; i <= 12; ++i) items += ", " + SQLAssign(F(5, i), GeneralNumber(balances[m(i)] / 100));
  return items;
}

// The SET items of an A/L amount (field 7 to 10): the value in the month, and in the months after
// it up to `last` the change added (Cost, Tax, Qty) or the value again (Price).
kv::SqlText amountItems(std::int16_t field, double value, double change, std::int16_t month, std::int16_t last) {
  const double divisor = field == 7 || field == 8 ? 100 : 1;
  kv::SqlText items = SQLAssign(F(field, month), kv::GeneralNumber(value / divisor));
  const kv::SqlText added = PlainDouble(change / divisor);
  if (month < 12)
    for (int i = month + 1; i <= last; ++i) {
      if (field != 10) items += ", " + F(field, i) + " = COALESCE(" + F(field, i) + ", 0) + " + added;
      else items += ", " + SQLAssign(F(field, i), kv::GeneralNumber(value / divisor));
    }
  return items;
}

// The SET items of the evaluation date in the month and the months after it up to `last`.
kv::SqlText dateItems(std::int16_t date, std::int16_t month, std::int16_t last) {
  kv::SqlText items = SQLAssign(F(11, month), SQLDayNoText(date));
  if (month < 12)
    for (int i = month + 1; i <= last; ++i) items += ", " + SQLAssign(F(11, i), SQLDayNoText(date));
  return items;
}

// BALLastMonthForDate on the row's evaluation dates.
std::int16_t lastMonthForDate(const MonthDates& dates, std::int16_t month, std::int16_t date) {
  if (month >= 12) return 12;
  std::int16_t d = date;
  if (d == 0 && month >= 0) d = dates[static_cast<size_t>(month)];
  for (int i = month + 1; i <= 12; ++i)
    if (i >= 0 && d < dates[static_cast<size_t>(i)]) return static_cast<std::int16_t>(i - 1);
  return 12;
}

}  // namespace

std::string BALFieldName(std::int16_t field) {
  static const char* const names[] = {"Entity_No", "Account_No", "Yr",  "Payment", "Balance",  "Budget",
                                      "Cost",      "Tax",        "Qty", "Price",   "Eval_Date"};
  if (field < 1 || field > 11) return TableSupport::InvalidFieldIndex(field, "BALFieldName$");
  return names[field - 1];
}

kv::SqlText BALKeyWhere(std::int16_t e, std::int32_t account, std::int16_t year) {
  return F(1) + " = " + Plain(e) + " AND " + F(2) + " = " + Plain(account) + " AND " + F(3) +
         " = " + Plain(year);
}

void BALOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void BALCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void BALOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void BALClose() { QueryRunner::CloseTableByName(Table, rs()); }

void BALSQLRead(std::int32_t account, std::int16_t readMode, std::int16_t year, Months& balances, Months& budgets,
                double& payment) {
  BALOpenRead();
  query(selectRow(account, year));
  // A query that did not run has told the user; there is nothing to unpack.
  if (TableSupport::StatementRan(rs())) BALSQLReadUnpack(rs(), readMode, 0, 12, balances, budgets, payment);
  BALCloseRead();
}

namespace {

// The balances of the accounts (Account_No, Balance0..12), and when highest is given, one row
// more unless the year has no transaction: Account_No NULL, the year's highest Trans_No as
// Balance0 and, as Balance1, the number after it when that is in use; then, after the balances,
// the highest transaction's identity (Null in the balances' rows).
bool readBalancesOf(const std::vector<std::int32_t>& accounts, std::int16_t year, std::vector<Months>& balances,
                    std::vector<bool>* found, std::optional<TransactionsTable::HighestNumber>* highest) {
  balances.assign(accounts.size(), Months{});
  if (found) found->assign(accounts.size(), false);
  if (highest) highest->reset();
  if (accounts.empty()) return true;
  BALOpenRead();
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  const kv::Engine engine = ledgerEngine();
  const bool inTransaction = connection && connection->isOpen() && connection->inTransaction();
  std::vector<kv::FieldValue> values{std::int64_t{entity()}, std::int64_t{year}};
  for (const std::int32_t account : accounts) values.emplace_back(std::int64_t{account});
  if (highest) values.insert(values.end(), {std::int64_t{entity()}, std::int64_t{year}});
  static TableSupport::ReboundStatement select, joined;
  const std::size_t shape = accounts.size() << 2 | (engine == kv::Engine::MariaDB ? 2u : 0u) | (inTransaction ? 1u : 0u);
  const kv::SqlText sql = (highest ? joined : select).with(shape, std::move(values), [&] {
    kv::SqlText list;
    for (std::size_t i = 0; i < accounts.size(); ++i) list += (i > 0 ? ", " : "") + Plain(accounts[i]);
    // The balance columns alone: a whole row is some ninety values to send and convert.
    std::string columns = F(2);
    for (int i = 0; i <= 12; ++i) columns += ", " + F(5, i);
    // Locked through the key, as the update of these rows finds them.
    const std::string byKey = kv::dialect::PrimaryKeyOnly(engine);
    // The identity's columns come after the balances: a date among them would make the engine
    // answer every balance as text.
    std::string identity;
    if (highest)
      for (std::size_t i = 0; i < TransactionsTable::HighestIdentityColumns; ++i) identity += ", NULL";
    kv::SqlText balanceRows = "SELECT " + columns + identity + " FROM " + Table + byKey + " WHERE " + F(1) + " = " +
                              Plain(entity()) + " AND " + F(3) + " = " + Plain(year) + " AND " + F(2) + " IN (" +
                              list + ")";
    if (!highest) return balanceRows;
    // The highest number is read as the last row of the year, not as MAX: a MAX the engine can
    // answer while it plans the statement would be read (and locked) before the balances are,
    // which every other posting locks first.
    std::string nulls;
    for (int i = 2; i <= 12; ++i) nulls += ", NULL";
    const kv::SqlText numbers = TransactionsTable::HighestNumberSelect(year, "NULL, ", nulls, byKey);
    return kv::dialect::UnionAllWithRowLocks(engine, {balanceRows, numbers}, inTransaction);
  });
  query(sql);
  if (TableSupport::StatementRan(rs())) {
    const auto ask = [year](const kv::RuntimeError& e, std::string_view) {
      return TableSupport::TableErrorBox({"SQL Read Error", {"for balances for year:" + Str(year)}}, e);
    };
    bool atEnd = false;
    while (kv::RunStep("end", [&] { atEnd = rs()->Eof(); }, ask) == kv::StepOutcome::Done && !atEnd) {
      bool numbersRow = false;
      std::int32_t account = 0;
      const kv::StepOutcome step = kv::RunStep(
          "account",
          [&] {
            numbersRow = highest && rs()->Fields(0).isNull();
            if (!numbersRow) account = kv::CLng(SQLFieldNumberAt(0, F(2), rs()).toDouble());
          },
          ask);
      if (step == kv::StepOutcome::Done && numbersRow) {
        // The number after the highest is in use when its row was found.
        kv::RunStep(
            "highest",
            [&] {
              const std::vector<kv::FieldValue>* row = rs()->CurrentValues();
              if (!row) throw kv::RuntimeError(kv::err::NoCurrentRecord);
              *highest = TransactionsTable::HighestNumberOfRow(*row, 1);
            },
            ask);
      } else if (step == kv::StepOutcome::Done) {
        for (std::size_t i = 0; i < accounts.size(); ++i) {
          if (accounts[i] != account) continue;
          // As BALSQLReadUnpack reads the year, each month at its place after Account_No; a row
          // of plain numbers straight from its values.
          if (!balancesOfRow(rs()->CurrentValues(), balances[i])) {
            Unpacker u("from BALSQLReadUnpack ");
            bool empty = false;
            if (u.step(0, [&] { empty = rs()->RecordCount() == 0; })) unpackBalances(u, rs(), empty, 1, 12, balances[i], 1);
          }
          if (found) (*found)[i] = true;
        }
      }
      if (kv::RunStep("next", [&] { rs()->MoveNext(); }, ask) != kv::StepOutcome::Done) break;
    }
  }
  const bool ran = TableSupport::StatementRan(rs());
  BALCloseRead();
  return ran;
}

}  // namespace

bool BALSQLReadBalancesOf(const std::vector<std::int32_t>& accounts, std::int16_t year, std::vector<Months>& balances,
                          std::vector<bool>* found) {
  return readBalancesOf(accounts, year, balances, found, nullptr);
}

bool BALSQLReadBalancesAndHighestTrans(const std::vector<std::int32_t>& accounts, std::int16_t year,
                                       std::vector<Months>& balances, std::vector<bool>& found,
                                       std::optional<TransactionsTable::HighestNumber>& highest) {
  return readBalancesOf(accounts, year, balances, &found, &highest);
}

bool BALSQLReadWithALInfo(std::int32_t account, std::int16_t readMode, std::int16_t year, Months& balances,
                          Months& budgets, double& payment, Months& cost, Months& tax, Months& quantity,
                          Months& price, MonthDates& evaluationDates, bool* found) {
  BALOpenRead();
  query(selectRow(account, year));
  if (found) *found = TableSupport::RowPresence(rs()) == TableSupport::Presence::Present;
  const bool ran = TableSupport::StatementRan(rs());
  if (ran) {
    BALSQLReadUnpack(rs(), readMode, 0, 12, balances, budgets, payment);
    BALSQLReadUnpackALInfo(rs(), cost, tax, quantity, price, evaluationDates);
  }
  BALCloseRead();
  return ran;
}

void BALSQLReadUnpack(QueryRunner::RecordsetVar& r, std::int16_t readMode, std::int16_t fromMonth,
                      std::int16_t toMonth, Months& balances, Months& budgets, double& payment) {
  Unpacker u("from BALSQLReadUnpack ");
  const int last = toMonth == 0 ? 12 : toMonth;
  const int first = fromMonth == 0 ? 1 : fromMonth;
  bool empty = false;
  if (!u.step(0, [&] { empty = r->RecordCount() == 0; })) return;
  if (readMode == 2 || readMode == 4) {
    budgets[0] = 0;
    for (int i = first; i <= last; ++i)
      if (!u.step(i, [&] { budgets[m(i)] = empty ? 0 : cents(number(F(6, i), r)); })) return;
    if (!u.step(last, [&] { payment = empty ? 0 : cents(number(F(4), r)); })) return;
  }
  if (readMode == 3 || readMode == 4) unpackBalances(u, r, empty, first, last, balances, -1);
}

void BALSQLReadUnpackALInfo(QueryRunner::RecordsetVar& r, Months& cost, Months& tax, Months& quantity,
                            Months& price, MonthDates& evaluationDates) {
  Unpacker u("from BALSQLReadUnpack");
  bool empty = false;
  if (!u.step("", [&] { empty = r->RecordCount() == 0; })) return;
  for (size_t i = 0; i <= 12; ++i) {
    const int month = static_cast<int>(i);
    if (!u.step("", [&] { cost[i] = empty ? 0 : cents(number(F(7, month), r)); })) return;
    if (!u.step("", [&] { tax[i] = empty ? 0 : cents(number(F(8, month), r)); })) return;
    if (!u.step("", [&] { quantity[i] = empty ? 0 : number(F(9, month), r); })) return;
    if (!u.step("", [&] { price[i] = empty ? 0 : number(F(10, month), r); })) return;
    if (!u.step("", [&] { evaluationDates[i] = empty ? 0 : SQLFieldDateNo(F(11, month), r); })) return;
  }
}

TableSupport::Presence BALRecPresence(std::int32_t account, std::int16_t year) {
  return TableSupport::RecordPresence(Table, rs(),
                                     "SELECT " + F(2) + " FROM " + Table + " WHERE " + keyOf(account, year),
                                     {"SQL Record Exist Error", accountAndYear(account, year)});
}

std::int16_t BALRecExist(std::int32_t account, std::int16_t year) {
  return BALRecPresence(account, year) != TableSupport::Presence::Absent ? -1 : 0;
}

bool BALSQLWrite(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                 const Months& budgets, double payment) {
  QueryRunner::DataChangedFlag() = 1;
  switch (BALRecPresence(account, year)) {
    case TableSupport::Presence::Present: return BALSQLUpdate(account, writeMode, year, balances, budgets, payment);
    case TableSupport::Presence::Absent: return BALSQLInsert(account, writeMode, year, balances, budgets, payment);
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

bool BALSQLInsert(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                  const Months& budgets, double payment) {
  if (writeMode == 1) {
    kv::MsgBox("Bal with update name only for " + Str(account));
    return false;
  }
  std::string columns = F(1) + "," + F(2) + "," + F(3);
  kv::SqlText values = SQLIntLiteral(entity()) + ", " + SQLLongLiteral(account) + ", " + SQLIntLiteral(year);
  if (namesBudgets(writeMode))
    for (int i = 1; i <= 12; ++i) {
      columns += ',' + F(6, i);
      values += ", " + SQLDoubleLiteral(budgets[m(i)] / 100);
    }
  if (namesPayment(writeMode)) {
    columns += ',' + F(4);
    values += ", " + SQLDoubleLiteral(payment / 100);
  }
  if (namesBalances(writeMode))
    for (int i = 0; i <= 12; ++i) {
      columns += ',' + F(5, i);
      values += ", " + SQLDoubleLiteral(balances[m(i)] / 100);
    }
  for (int i = 0; i <= 12; ++i) {
    for (std::int16_t field : {7, 8, 9, 10}) {
      columns += ',' + F(field, i);
      values += ", " + SQLDoubleLiteral(0);
    }
    columns += ',' + F(11, i);
    values += ", " + SQLQuote(SQLDayNoText(0));
  }
  return runWrite("INSERT INTO " + std::string(Table) + " (" + columns + ")" + " VALUES (" + values + ")",
                  TableSupport::WriteKind::Insert, "SQL Add Error", accountAndYear(account, year));
}

bool BALSQLUpdate(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                  const Months& budgets, double payment) {
  if (writeMode == 1) {
    kv::MsgBox("Bal with update name only for " + Str(account));
    return false;
  }
  return runWrite("UPDATE " + std::string(Table) + " SET " + balanceItems(account, writeMode, year, balances, budgets, payment) +
                      " WHERE " + keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error", {"for balances for account:" + Str(account)});
}

bool BALSQLWriteWithALChanges(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                              const Months& budgets, double payment, std::int16_t month, const ALChanges& changes,
                              bool present) {
  if (writeMode == 1) {
    kv::MsgBox("Bal with update name only for " + Str(account));
    return false;
  }
  if (month < 0 || month > 12) {
    kv::MsgBox("BALSQL Update Amount for invalid month" + Str(month));
    return false;
  }
  QueryRunner::DataChangedFlag() = 1;
  if (!present && !BALSQLInsert(account, writeMode, year, balances, budgets, payment)) return false;
  kv::SqlText items = balanceItems(account, writeMode, year, balances, budgets, payment);
  for (const ALChanges::Amount& a : changes.amounts) {
    if (a.field < 7 || a.field > 9) {
      kv::MsgBox("BALSQL Update Amount for invalid field" + Str(a.field));
      return false;
    }
    items += ", " + amountItems(a.field, a.value, a.change, month, a.change != 0 ? 12 : month);
  }
  const MonthDates& dates = changes.storedDates;
  if (changes.price) items += ", " + amountItems(10, *changes.price, 0, month, lastMonthForDate(dates, month, 0));
  if (changes.evaluated)
    items += ", " + dateItems(*changes.evaluated, month, lastMonthForDate(dates, month, *changes.evaluated));
  return runWrite("UPDATE " + std::string(Table) + " SET " + items + " WHERE " + keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error",
                  {"for balances and A/L Info for account:" + Str(account)});
}

namespace {
// Balance<month> to Balance12 grow by the amount (cents).
kv::SqlText addToBalanceSql(std::int32_t account, std::int16_t year, std::int16_t month, double amount) {
  kv::SqlText sql = "UPDATE " + std::string(Table) + " SET ";
  const kv::SqlText added = PlainDouble(amount / 100);
  for (int i = month; i <= 12; ++i) {
    // A Null balance counts as 0, so a posting into it is never lost.
    const std::string column = F(5, i);
    sql += (i > month ? ", " : "") + column + " = COALESCE(" + column + ", 0) + ";
    sql += added;
  }
  sql += " WHERE " + keyOf(account, year);
  return sql;
}
}  // namespace

bool AddToBalance(std::int32_t account, std::int16_t year, std::int16_t month, double amount) {
  if (month < 0 || month > 12) {
    kv::MsgBox("Invalid month" + Str(month) + " for Add to Balance for Account#" + Str(account) + " Entity#" +
               Str(entity()) + " for Year" + Str(year) + " for amount " + kv::GeneralNumber(amount / 100));
    return false;
  }
  switch (BALRecPresence(account, year)) {
    case TableSupport::Presence::Present:
      return runWrite(addToBalanceSql(account, year, month, amount), TableSupport::WriteKind::Update,
                      "SQL Add to Balance Error", {"for balances for account:" + Str(account)});
    case TableSupport::Presence::Absent: {
      Months balances{}, budgets{};
      for (int i = month; i <= 12; ++i) balances[m(i)] = amount;
      return BALSQLInsert(account, 3, year, balances, budgets, 0);
    }
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

bool AddToBalanceUpdateFirst(std::int32_t account, std::int16_t year, std::int16_t month, double amount) {
  if (month < 0 || month > 12) return AddToBalance(account, year, month, amount);  // its message
  const std::optional<long> matched = TableSupport::RunCountedUpdate(Table, rs(), addToBalanceSql(account, year, month, amount));
  if (!matched) return false;
  if (*matched > 0) return true;
  Months balances{}, budgets{};
  for (int i = month; i <= 12; ++i) balances[m(i)] = amount;
  return BALSQLInsert(account, 3, year, balances, budgets, 0);
}

namespace {

// An account named twice would take its change twice, or once: the caller adds them together.
bool namesAnAccountTwice(const std::vector<Change>& changes) {
  for (std::size_t i = 1; i < changes.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (changes[j].account == changes[i].account) return true;
  return false;
}

}  // namespace

bool AddToBalances(const std::vector<Change>& changes, std::int16_t year, std::int16_t month) {
  if (changes.empty()) return true;
  if (changes.size() == 1) return AddToBalanceUpdateFirst(changes[0].account, year, month, changes[0].cents);
  if (month < 0 || month > 12) return AddToBalance(changes[0].account, year, month, changes[0].cents);  // its message
  if (namesAnAccountTwice(changes)) return false;
  if (openOnSQLite()) {
    // An UPDATE by the key for each row: SQLite locks the whole database, so there is no row lock
    // order to keep, and a kept single-row UPDATE costs it far less than a list.
    // The table is opened once for the rows.
    return TableSupport::RunCountedUpdates(Table, rs(), changes.size(), [&](std::size_t i) {
      const Change& c = changes[i];
      std::vector<kv::FieldValue> values(static_cast<std::size_t>(13 - month), kv::FieldValue(c.cents / 100));
      values.insert(values.end(), {std::int64_t{entity()}, std::int64_t{c.account}, std::int64_t{year}});
      static TableSupport::ReboundStatement each;
      return each.with(static_cast<std::size_t>(month), std::move(values),
                       [&] { return addToBalanceSql(c.account, year, month, c.cents); });
    }, 1);
  }
  // Each month's column grows by its account's amount: one round trip for all the rows.
  std::vector<kv::FieldValue> values;
  values.reserve(static_cast<std::size_t>(13 - month) * 2 * changes.size() + 2 + changes.size());
  for (int i = month; i <= 12; ++i) {
    for (const Change& c : changes) {
      values.emplace_back(std::int64_t{c.account});
      values.emplace_back(c.cents / 100);
    }
  }
  values.emplace_back(std::int64_t{entity()});
  values.emplace_back(std::int64_t{year});
  for (const Change& c : changes) values.emplace_back(std::int64_t{c.account});
  const kv::Engine engine = ledgerEngine();
  static TableSupport::ReboundStatement update;
  const std::size_t shape =
      static_cast<std::size_t>(month) << 24 | changes.size() << 1 | (engine == kv::Engine::MariaDB ? 1u : 0u);
  const kv::SqlText sql = update.with(shape, std::move(values), [&] {
    kv::SqlText added = " + CASE " + F(2);
    kv::SqlText list;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      added += " WHEN " + Plain(changes[i].account) + " THEN " + PlainDouble(changes[i].cents / 100);
      list += (i > 0 ? ", " : "") + Plain(changes[i].account);
    }
    added += " END";
    // By the key, as the posting's read locked the rows: never through a second index.
    kv::SqlText text = "UPDATE " + std::string(Table) + kv::dialect::PrimaryKeyOnly(engine) + " SET ";
    for (int i = month; i <= 12; ++i) {
      const std::string column = F(5, i);
      text += (i > month ? ", " : "") + column + " = COALESCE(" + column + ", 0)";
      text += added;
    }
    text += " WHERE " + F(1) + " = " + Plain(entity()) + " AND " + F(3) + " = " + Plain(year) + " AND " + F(2) +
            " IN (" + list + ")";
    return text;
  });
  const std::optional<long> matched = TableSupport::RunCountedUpdate(Table, rs(), sql);
  return matched && *matched == static_cast<long>(changes.size());
}

namespace {

// SQLite answers a write's rows at a cost above a read's (through a table of its own), so each
// row takes an UPDATE by the key that adds its change only while every balance it leaves stays
// below 99% of the limit, and then answers 0: a row so far from the limit passes it in no month.
// A row that is missing, or that comes near the limit, is written as AddToBalances writes it and
// read back, and answers its largest balance exactly.
bool addOnSQLiteAnsweringNearLimit(const std::vector<Change>& changes, const std::vector<std::size_t>& order,
                                   std::int16_t year, std::int16_t month, std::vector<double>& largest) {
  const double nearLimit = Money::MaxBalance() / 100 * 0.99;  // as stored: in whole units
  std::vector<std::int32_t> near;
  for (const std::size_t i : order) {
    const Change& c = changes[i];
    const double added = c.cents / 100;
    std::vector<kv::FieldValue> values(static_cast<std::size_t>(13 - month), kv::FieldValue(added));
    values.insert(values.end(), {std::int64_t{entity()}, std::int64_t{c.account}, std::int64_t{year},
                                 nearLimit - added, -nearLimit - added});
    static TableSupport::ReboundStatement guarded;
    const kv::SqlText sql = guarded.with(static_cast<std::size_t>(month), std::move(values), [&] {
      // Every month takes the same change: the highest and lowest of them bound the rest. A Null
      // balance makes the test fail, and the row goes the exact way.
      std::string months = F(5, month);
      for (int mo = month + 1; mo <= 12; ++mo) months += ", " + F(5, mo);
      const std::string highest = month < 12 ? "MAX(" + months + ")" : months;
      const std::string lowest = month < 12 ? "MIN(" + months + ")" : months;
      return addToBalanceSql(c.account, year, month, c.cents) + " AND " + highest + " < " +
             PlainDouble(nearLimit - added) + " AND " + lowest + " > " + PlainDouble(-nearLimit - added);
    });
    const std::optional<long> matched = TableSupport::RunCountedUpdate(Table, rs(), sql);
    if (!matched) return false;
    if (*matched == 1) continue;
    if (!AddToBalanceUpdateFirst(c.account, year, month, c.cents)) return false;
    near.push_back(c.account);
  }
  if (near.empty()) return true;
  std::vector<Months> read;
  if (!BALSQLReadBalancesOf(near, year, read)) return false;
  for (std::size_t n = 0; n < near.size(); ++n) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (changes[i].account != near[n]) continue;
      for (int j = month; j <= 12; ++j) largest[i] = std::max(largest[i], std::fabs(read[n][m(j)]));
    }
  }
  return true;
}

}  // namespace

bool AddToBalancesAnsweringLargest(const std::vector<Change>& changes, std::int16_t year, std::int16_t month,
                                   std::vector<double>& largest) {
  largest.assign(changes.size(), 0);
  if (changes.empty()) return true;
  if (month < 0 || month > 12) {
    (void)AddToBalance(changes[0].account, year, month, changes[0].cents);  // its message
    return false;
  }
  if (namesAnAccountTwice(changes)) return false;
  // The rows in key order: two users whose rows overlap lock them in the same order.
  std::vector<std::size_t> order(changes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return changes[a].account < changes[b].account; });
  if (openOnSQLite()) return addOnSQLiteAnsweringNearLimit(changes, order, year, month, largest);
  const std::string noDate = SQLDayNoText(0);
  std::vector<kv::FieldValue> values;
  values.reserve(changes.size() * 5);
  for (const std::size_t i : order)
    values.insert(values.end(), {std::int64_t{entity()}, std::int64_t{changes[i].account}, std::int64_t{year},
                                 changes[i].cents / 100, noDate});
  static TableSupport::ReboundStatement upsert;
  const kv::SqlText sql = upsert.with(static_cast<std::size_t>(month) << 8 | changes.size(), std::move(values), [&] {
    // A new row holds what BALSQLInsert writes in read mode 3: the change from the month on (0
    // before it), no evaluation dates, and the A/L amounts, budgets and payment at their default
    // of 0. The later months and evaluation dates repeat the row's first one by naming its
    // column, so a row sends one amount and one date.
    std::string columns = F(1) + ", " + F(2) + ", " + F(3);
    std::string same;
    for (int i = month; i <= 12; ++i) {
      columns += ", " + F(5, i);
      if (i > month) same += ", " + F(5, month);
    }
    std::string sameDate;
    for (int i = 0; i <= 12; ++i) {
      columns += ", " + F(11, i);
      if (i > 0) sameDate += ", " + F(11, 0);
    }
    kv::SqlText text = "INSERT INTO " + std::string(Table) + " (" + columns + ") VALUES ";
    for (std::size_t r = 0; r < order.size(); ++r) {
      const Change& c = changes[order[r]];
      text += (r > 0 ? ", (" : "(") + Plain(entity()) + ", " + Plain(c.account) + ", " + Plain(year) + ", " +
              PlainDouble(c.cents / 100) + same + ", " + SQLQuote(noDate) + sameDate + ")";
    }
    // A row that is there takes the change; a Null balance counts as 0.
    text += " ON DUPLICATE KEY UPDATE ";
    std::string largestOf;
    for (int i = month; i <= 12; ++i) {
      const std::string column = F(5, i);
      text += (i > month ? ", " : "") + column + " = COALESCE(" + column + ", 0) + VALUES(" + column + ")";
      largestOf += (i > month ? ", ABS(" : "ABS(") + column + ")";
    }
    if (month < 12) largestOf = "GREATEST(" + largestOf + ")";
    return text + " RETURNING " + F(2) + ", " + largestOf;
  });
  QueryRunner::OpenTableByName(Table, rs());
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, rs(), error);
  std::size_t answered = 0;
  if (TableSupport::StatementRan(rs())) {
    const auto ask = [year](const kv::RuntimeError& e, std::string_view) {
      return TableSupport::TableErrorBox({"SQL Read Error", {"for balances for year:" + Str(year)}}, e);
    };
    bool atEnd = false;
    while (kv::RunStep("end", [&] { atEnd = rs()->Eof(); }, ask) == kv::StepOutcome::Done && !atEnd) {
      const kv::StepOutcome step = kv::RunStep(
          "balances",
          [&] {
            const auto account = kv::CLng(SQLFieldNumberAt(0, F(2), rs()).toDouble());
            for (std::size_t i = 0; i < changes.size(); ++i) {
              if (changes[i].account != account) continue;
              largest[i] = cents(SQLFieldNumberAt(1, F(5, month), rs()).toDouble());
              ++answered;
            }
          },
          ask);
      if (step != kv::StepOutcome::Done ||
          kv::RunStep("next", [&] { rs()->MoveNext(); }, ask) != kv::StepOutcome::Done)
        break;
    }
  }
  QueryRunner::CloseTableByName(Table, rs());
  return answered == changes.size();
}

bool BALSQLUpdateAmount(std::int32_t account, std::int16_t year, std::int16_t field, double value, double change,
                        std::int16_t month, bool rowWritten) {
  std::int16_t last = month;
  switch (field) {
    case 7:
    case 8:
    case 9:
      last = change != 0 ? 12 : month;
      break;
    case 10:
      last = BALLastMonthForDate(account, year, month, 0);
      break;
    default:
      kv::MsgBox("BALSQL Update Amount for invalid field" + Str(field));
      return false;
  }
  if (!rowWritten && !ensureRow(account, year)) return false;
  return runWrite("UPDATE " + std::string(Table) + " SET " + amountItems(field, value, change, month, last) + " WHERE " +
                      keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error",
                  {"for A/L Info Amount" + Str(field) + " for account:" + Str(account)});
}

bool BALSQLUpdateDate(std::int32_t account, std::int16_t year, std::int16_t field, std::int16_t date,
                      std::int16_t month, bool rowWritten) {
  if (field != 11) {
    kv::MsgBox("BALSQL Update Date for invalid field" + Str(field));
    return false;
  }
  if (!rowWritten && !ensureRow(account, year)) return false;
  const std::int16_t last = month < 12 ? BALLastMonthForDate(account, year, month, date) : month;
  return runWrite("UPDATE " + std::string(Table) + " SET " + dateItems(date, month, last) + " WHERE " + keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error",
                  {"for A/L Info Date" + Str(field) + " for account:" + Str(account)});
}

std::int16_t BALLastMonthForDate(std::int32_t account, std::int16_t year, std::int16_t month, std::int16_t date) {
  if (month >= 12) return 12;
  BALOpenRead();
  query(selectRow(account, year));
  if (!TableSupport::StatementRan(rs())) {
    // The stored dates are unknown: the value is carried into no later month.
    BALCloseRead();
    return month;
  }
  Months cost{}, tax{}, quantity{}, price{};
  MonthDates dates{};
  BALSQLReadUnpackALInfo(rs(), cost, tax, quantity, price, dates);
  BALCloseRead();
  return lastMonthForDate(dates, month, date);
}

bool BALUpdateALInfo(std::int32_t account, std::int16_t year, const Months& cost, const Months& tax,
                     const Months& quantity, const Months& price, const MonthDates& evaluationDates) {
  using kv::GeneralNumber;
  if (!ensureRow(account, year)) return false;
  kv::SqlText items = SQLAssign(F(1), GeneralNumber(entity())) + ", " + SQLAssign(F(2), GeneralNumber(std::int64_t{account})) +
                      ", " + SQLAssign(F(3), GeneralNumber(year));
  for (size_t i = 0; i <= 12; ++i) {
    const int month = static_cast<int>(i);
    items += ", " + SQLAssign(F(7, month), GeneralNumber(cost[i] / 100));
    items += ", " + SQLAssign(F(8, month), GeneralNumber(tax[i] / 100));
    items += ", " + SQLAssign(F(9, month), GeneralNumber(quantity[i]));
    items += ", " + SQLAssign(F(10, month), GeneralNumber(price[i]));
    items += ", " + SQLAssign(F(11, month), SQLDayNoText(evaluationDates[i]));
  }
  return runWrite("UPDATE " + std::string(Table) + " SET " + items + " WHERE " + keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error",
                  {"for A/L Info amounts for account:" + Str(account)});
}

bool BALUpdatePayment(std::int32_t account, std::int16_t year, double payment) {
  if (!ensureRow(account, year)) return false;
  return runWrite("UPDATE " + std::string(Table) + " SET " + SQLAssign(F(4), kv::GeneralNumber(payment / 100)) +
                      " WHERE " + keyOf(account, year),
                  TableSupport::WriteKind::Update, "SQL Update Error",
                  {"for payment amount for account:" + Str(account)});
}

void BALReadYear(QueryRunner::RecordsetVar& r, std::int16_t year, std::int16_t& found) {
  BALReadRange(r, year, year, found);
}

void BALReadRange(QueryRunner::RecordsetVar& r, std::int16_t fromYear, std::int16_t toYear, std::int16_t& found) {
  const auto ask = TableSupport::ErrorAsk({"SQL Account Range Exist Error", {}});
  QueryRunner::OpenTableReadOnly(Table, r);
  kv::SqlText sql = "SELECT * " + std::string(" FROM ") + Table + " WHERE " + F(1) + " = " + Plain(entity()) +
                    " AND " + F(2) + " > 0";
  if (fromYear == toYear) sql += " AND " + F(3) + " = " + Plain(fromYear);
  else sql += " AND " + F(3) + " >= " + Plain(fromYear) + " AND " + F(3) + " <= " + Plain(toYear);
  sql += " ORDER BY " + F(2);
  if (fromYear != toYear) sql += ", " + F(3);
  const auto queried = kv::RunStep("query", [&] { query(sql, r); }, ask);
  if (queried == kv::StepOutcome::Aborted || !TableSupport::StatementRan(r)) return;
  const auto counted = kv::RunStep("count", [&] { found = r->RecordCount() > 0 ? -1 : 0; }, ask);
  if (counted == kv::StepOutcome::Ignored) found = -1;
}

void BALReadNext(QueryRunner::RecordsetVar& r, std::int32_t& account, std::int16_t readMode, std::int16_t fromMonth,
                 std::int16_t toMonth, Months& balances, Months& budgets, double& payment, Months& cost, Months& tax,
                 Months& quantity, Months& price, MonthDates& evaluationDates, std::int16_t& more) {
  std::int16_t year = 0;
  BALReadNextWithYear(r, year, account, readMode, fromMonth, toMonth, balances, budgets, payment, cost, tax, quantity,
                      price, evaluationDates, more);
}

void BALReadNextWithYear(QueryRunner::RecordsetVar& r, std::int16_t& year, std::int32_t& account,
                         std::int16_t readMode, std::int16_t fromMonth, std::int16_t toMonth, Months& balances,
                         Months& budgets, double& payment, Months& cost, Months& tax, Months& quantity, Months& price,
                         MonthDates& evaluationDates, std::int16_t& more) {
  const auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return TableSupport::TableErrorBox({"SQL Read Error", {"for account:" + Str(account)}}, e);
  };
  bool atEnd = false;
  if (kv::RunStep("end", [&] { atEnd = !r || r->Eof(); }, ask) == kv::StepOutcome::Aborted) return;
  if (atEnd) {
    more = 0;
    return;
  }
  more = -1;
  const bool ok = kv::RunSteps(
      {
          {"year", [&] { year = kv::CInt(SQLFieldNumber(F(3), r).toDouble()); }},
          {"account", [&] { account = kv::CLng(SQLFieldNumber(F(2), r).toDouble()); }},
          {"balances",
           [&] {
             if (readMode == 3 || readMode == 4)
               BALSQLReadUnpack(r, readMode, fromMonth, toMonth, balances, budgets, payment);
           }},
          {"A/L", [&] {
             if (readMode == 4) BALSQLReadUnpackALInfo(r, cost, tax, quantity, price, evaluationDates);
           }},
      },
      ask);
  if (!ok) return;
  kv::RunStep("next", [&] { r->MoveNext(); }, ask);
}

void BALCloseRange(QueryRunner::RecordsetVar& r) { QueryRunner::CloseTableByName(Table, r); }

void BALReadYearMonth(QueryRunner::RecordsetVar& r, std::int16_t year, std::int16_t month, std::int16_t& found) {
  const auto ask = TableSupport::ErrorAsk({"SQL Account Range Exist Error", {}});
  const int mm = static_cast<int>(m(month));
  QueryRunner::OpenTableReadOnly(Table, r);
  const kv::SqlText sql = "SELECT " + F(2) + ", " + F(4) + ", " + F(5, 0) + ", " + F(5, mm) + ", " + F(7, mm) + ", " +
                          F(8, mm) + ", " + F(9, mm) + ", " + F(10, mm) + ", " + F(11, mm) + " FROM " + Table +
                          " WHERE " + F(1) + " = " + Plain(entity()) + " AND " + F(2) + " > 0 AND " + F(3) + " = " +
                          Plain(year) + " ORDER BY " + F(2);
  const auto queried = kv::RunStep("query", [&] { query(sql, r); }, ask);
  if (queried == kv::StepOutcome::Aborted || !TableSupport::StatementRan(r)) return;
  const auto counted = kv::RunStep("count", [&] { found = r->RecordCount() > 0 ? -1 : 0; }, ask);
  if (counted == kv::StepOutcome::Ignored) found = -1;
}

void BALReadNextMonth(QueryRunner::RecordsetVar& r, std::int16_t month, MonthValues& v, std::int16_t& more) {
  const auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return TableSupport::TableErrorBox({"SQL Read Error", {"for account:" + Str(v.account)}}, e);
  };
  bool atEnd = false;
  if (kv::RunStep("end", [&] { atEnd = !r || r->Eof(); }, ask) == kv::StepOutcome::Aborted) return;
  if (atEnd) {
    more = 0;
    return;
  }
  more = -1;
  const int mm = static_cast<int>(m(month));
  // Every row of a year is read here: its values are taken by their place in the statement of
  // BALReadYearMonth. A value the readers would show a box for sends the row through them.
  if (SqlValues::TakeRowByPlace(r, 9, [&](const std::vector<kv::FieldValue>& row) {
        const auto num = [&](std::size_t i) { return NumberOfValue(row[i]); };
        MonthValues read;
        read.account = kv::CLng(num(0));
        read.payment = cents(num(1));
        read.opening = cents(num(2));
        read.balance = cents(num(3));
        read.cost = cents(num(4));
        read.tax = cents(num(5));
        read.quantity = num(6);
        read.price = num(7);
        read.evaluationDate = DateNoOfValue(row[8]);
        v = read;
      })) {
    r->MoveNext();
    return;
  }
  const bool ok = kv::RunSteps(
      {
          {"account", [&] { v.account = kv::CLng(number(F(2), r)); }},
          {"payment", [&] { v.payment = cents(number(F(4), r)); }},
          {"opening", [&] { v.opening = cents(number(F(5, 0), r)); }},
          {"balance", [&] { v.balance = cents(number(F(5, mm), r)); }},
          {"cost", [&] { v.cost = cents(number(F(7, mm), r)); }},
          {"tax", [&] { v.tax = cents(number(F(8, mm), r)); }},
          {"quantity", [&] { v.quantity = number(F(9, mm), r); }},
          {"price", [&] { v.price = number(F(10, mm), r); }},
          {"date", [&] { v.evaluationDate = SQLFieldDateNo(F(11, mm), r); }},
      },
      ask);
  if (!ok) return;
  kv::RunStep("next", [&] { r->MoveNext(); }, ask);
}

std::int16_t BALAllZero(std::int32_t account) {
  bool allZero = true;
  QueryRunner::RecordsetVar own;
  const auto ask = TableSupport::ErrorAsk({"SQL Balance All Bal Zero Error", {"for account:" + Str(account)}});
  QueryRunner::OpenTableReadOnly(Table, own);
  kv::RunSteps(
      {
          {"query",
           [&] {
             query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + F(1) + " = " + Plain(entity()) +
                       " AND " + F(2) + " = " + Plain(account),
                   own);
           }},
          {"rows",
           [&] {
             if (own->RecordCount() < 1) return;
             Months balances{}, budgets{};
             double payment = 0;
             while (!own->Eof()) {
               BALSQLReadUnpack(own, 3, 0, 12, balances, budgets, payment);
               for (double b : balances)
                 if (b != 0) allZero = false;
               if (!allZero) break;
               own->MoveNext();
             }
           }},
      },
      ask);
  QueryRunner::CloseTableByName(Table, own);
  return allZero ? -1 : 0;
}

void reset() { rs().reset(); }

}  // namespace BalancesTable
