// The writes of the account, balance, chart, payee, address and entity tables against a real
// ledger, on both engines: every write says whether it reached the database. An UPDATE that finds
// no row is reported and fails; a write whose row cannot be found to exist or not writes nothing;
// a new number is never taken as free on a guess.
#include <functional>

#include "ledger/AccountTables.h"
#include "ledger/tables/AddressTable.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/EntityTable.h"
#include "ledger/tables/PayeesTable.h"
#include "platform/runtime/Values.h"

namespace {

using kvtest::AccountTables;

// Adds to the account-table fixture a way to make one column's statements fail by renaming it, and
// to build the box the query runner shows for a failing statement; TearDown resets the payee,
// auto-entry line and address tables before the base teardown.
class LedgerWrites : public AccountTables {
 protected:
  void TearDown() override {
    PayeesTable::reset();
    AutoEntryLinesTable::reset();
    AddressTable::reset();
    AccountTables::TearDown();
  }

  // The other user renames a column away, so every statement naming it fails.
  void renameAway(const std::string& table, const std::string& column) {
    // Each rename is recorded so renameBack can undo it; otherwise the next case would still find
    // the column gone.
    exec("ALTER TABLE " + table + " RENAME COLUMN " + column + " TO " + column + "_gone");
    renamed_.push_back({table, column});
  }
  // The query runner's box for a statement (as traced) that fails now.
  std::string queryBox(const std::string& statement) {
    // Running the statement directly gives the engine's own error number and description, so the
    // expected text matches either engine: title and number, CR LF, description, a blank line,
    // then the statement and a semicolon.
    try {
      exec(statement);
    } catch (const kv::RuntimeError& e) {
      return "SQL Query Error" + kv::StrForm(e.number()) + "\r\n" + e.description() + "\r\n\r\n" + statement + ";";
    }
    // A statement that still runs means the rename had no effect, so the test fails and an empty
    // text is returned.
    ADD_FAILURE() << "the statement still runs: " << statement;
    return {};
  }
  void renameBack() {
    for (const auto& [table, column] : renamed_)
      exec("ALTER TABLE " + table + " RENAME COLUMN " + column + "_gone TO " + column);
    // Cleared so a second call renames nothing back.
    renamed_.clear();
  }

  // Zero-filled arguments for the account and balance writes; their values play no part in these
  // tests.
  BalancesTable::Months zeros{};
  std::array<std::int32_t, 1> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 6> amounts{};

 private:
  std::vector<std::pair<std::string, std::string>> renamed_;
};

PayeesTable::PayeeRecord payee(std::int32_t number) {
  PayeesTable::PayeeRecord r;
  r.PayNo = number;
  r.Name = "Grocer";
  r.Lines.Action[0] = 16;
  return r;
}

AddressTable::AddressRecord address() {
  AddressTable::AddressRecord r;
  r[1] = "Main Street";
  return r;
}

struct MissingRowCase {
  const char* name;
  const char* title;
  const char* closing;
  bool description;  // the box shows the error's description
  std::function<bool()> write;
};

// Every write targets number 99, which has no row, so each UPDATE touches nothing; the box carries
// the engine's error -2147217864, and after it is answered Ignore the write must return false.
TEST_P(LedgerWrites, AnUpdateThatFindsNoRowIsReportedAndFails) {
  const MissingRowCase cases[] = {
      {"account", "SQL Update Error", "for account: 99", true,
       [this] { return AccountsTable::ACTSQLUpdate(99, "Cash", 1000, 0, checks, dates, amounts, "", 0, 0); }},
      {"account name", "SQL Update Error", "for account: 99", true,
       [] { return AccountsTable::ACTUpdateName(99, "Cash"); }},
      {"account amount", "SQL Update Error", "for account: 99", true,
       [] { return AccountsTable::ACTUpdateAmount(99, 22, 1000, 1234); }},
      {"balances", "SQL Update Error", "for balances for account: 99", true,
       [this] { return BalancesTable::BALSQLUpdate(99, 3, 2004, zeros, zeros, 0); }},
      {"chart group", "SQL Update Error", "for GRP: 99", true, [] { return ChartGroupsTable::GRPUpdateName(99, "Cash"); }},
      {"chart index row", "SQL Update Error", "for GRPIDX: 99", true,
       [] { return ChartIndexTable::GRPIDXSQLUpdate(99, 1000, 4, 0, 0, 57); }},
      {"chart index section", "SQL Update Section Error", "for GRPIDX: 99", true,
       [] { return ChartIndexTable::GRPIDXUpdateSection(99, 2); }},
      {"payee", "SQL Update Error", "for payee: 99", true,
       [] {
         auto r = payee(99);
         return PayeesTable::PAYSQLUpdate(r);
       }},
      {"payee address", "SQL Update Error", "for payee: 99 for Address: 5", true,
       [] { return PayeesTable::PAYUpdateAddress(99, 5); }},
      {"payee line", "SQL Update Error", "for payee: 99\r\nfor line no: 0", false,
       [] { return AutoEntryLinesTable::PAYAESQLUpdate(99, payee(99).Lines, 0, 0); }},
      {"address", "SQL Update Error", "for Address: 99", true, [] { return AddressTable::ADRSQLUpdate(99, address()); }},
      {"entity default account", "SQL Update Error", "for Entity No: 99 for field#: 41 for amount: 5", true,
       [] { return EntityTable::USRUpdateField(99, 41, 5); }},
      {"entity user amount", "SQL Update Error", "for Entity No: 99 for field#: 3 for amount: 1.5", true,
       [] { return EntityTable::USRUpdateUserAmt(99, 3, 1.5); }},
  };
  for (const MissingRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the auto-entry line write leaves the error's description out of its box.
    const std::string description =
        c.description
            ? "\r\nRow cannot be located for updating. Some values may have been changed since it was last read."
            : "";
    ui->expectMsgBox(std::string(c.title) + "-2147217864" + description + "\r\n" + c.closing, kv::mb::Ignore,
                     kv::mb::AbortRetryIgnore);
    EXPECT_FALSE(c.write());
  }
}

struct UnknownCase {
  const char* name;
  const char* table;
  const char* column;     // renamed away: the existence test's query cannot run
  const char* existence;  // that query, as traced
  std::function<bool()> write;
};

// The key column is renamed so the existence query each write runs first cannot run; the write
// then cannot tell insert from update and must do neither. Entity 7 and number 40 appear in every
// traced query.
TEST_P(LedgerWrites, AWriteWhoseRowCannotBeFoundToExistOrNotWritesNothing) {
  const UnknownCase cases[] = {
      {"account", "Accounts", "Account_No", "SELECT Account_No FROM Accounts WHERE Entity_No = 7 AND Account_No = 40",
       [this] { return AccountsTable::ACTSQLWrite(40, "Cash", 1000, 0, checks, dates, amounts, "", 0, 0); }},
      {"balances", "Balances", "Account_No",
       "SELECT Account_No FROM Balances WHERE Entity_No = 7 AND Account_No = 40 AND Yr = 2004",
       [this] { return BalancesTable::BALSQLWrite(40, 3, 2004, zeros, zeros, 0); }},
      {"balance posting", "Balances", "Account_No",
       "SELECT Account_No FROM Balances WHERE Entity_No = 7 AND Account_No = 40 AND Yr = 2004",
       [] { return BalancesTable::AddToBalance(40, 2004, 3, 1250); }},
      {"A/L amount", "Balances", "Account_No",
       "SELECT Account_No FROM Balances WHERE Entity_No = 7 AND Account_No = 40 AND Yr = 2004",
       [] { return BalancesTable::BALSQLUpdateAmount(40, 2004, 7, 100, 0, 1); }},
      {"chart index row", "COAIdx", "Index_No", "SELECT Index_No FROM COAIdx WHERE Entity_No = 7 AND Index_No = 40",
       [] { return ChartIndexTable::GRPIDXSQLWrite(40, 1000, 4, 0, 0, 57); }},
      {"payee", "Payee", "Pay_No", "SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = 40",
       [] {
         auto r = payee(40);
         return PayeesTable::PAYSQLWrite(r);
       }},
      {"payee lines", "PayeeAE", "Pay_No",
       "SELECT Pay_No FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 40 AND Line_No = 0",
       [] { return AutoEntryLinesTable::PAYAESQLWrite(40, payee(40).Lines); }},
      {"address", "Address", "Address_No", "SELECT * FROM Address WHERE Address_No = 40",
       [] { return AddressTable::ADRSQLWrite(40, address()); }},
  };
  traceOn();
  bool abort = false;
  for (const UnknownCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Abort and Ignore in the query runner's box leave the query unrun alike.
    renameAway(c.table, c.column);
    // abort flips before each use, so the first case answers Abort, the second Ignore, and so on;
    // both answers must give false.
    ui->expectMsgBox(queryBox(c.existence), (abort = !abort) ? kv::mb::Abort : kv::mb::Ignore,
                     kv::mb::AbortRetryIgnore);
    EXPECT_FALSE(c.write());
    renameBack();
  }
  EXPECT_EQ(traceStarting("INSERT"), std::vector<std::string>{}) << "no row that may exist is inserted";
  EXPECT_EQ(traceStarting("UPDATE"), std::vector<std::string>{}) << "no row that may be missing is updated";
}

struct ReservationCase {
  const char* name;
  const char* table;
  const char* column;
  std::vector<const char*> queries;  // the queries that cannot run, in order
  std::function<std::int32_t()> reserve;
};

// Each reservation starts from a number whose check cannot run and must give 0 rather than claim
// it. Accounts and payees check 40 directly; the address reservation first asks for the maximum
// and, with that failing, checks number 1, which fails as well.
TEST_P(LedgerWrites, ANewNumberIsNeverTakenAsFreeOnAGuess) {
  const ReservationCase cases[] = {
      {"account",
       "Accounts",
       "Account_No",
       {"SELECT Account_No FROM Accounts WHERE Entity_No = 7 AND Account_No = 40"},
       [] {
         std::int32_t n = 40;
         AccountsTable::ACTReserveNextNo(n, "Cash");
         return n;
       }},
      {"payee",
       "Payee",
       "Pay_No",
       {"SELECT Pay_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 40"},
       [] {
         std::int32_t n = 40;
         PayeesTable::PAYReserveNextNo(n, "Grocer", "");
         return n;
       }},
      {"address",
       "Address",
       "Address_No",
       {"SELECT MAX(Address_No)  FROM Address", "SELECT * FROM Address WHERE Address_No = 1"},
       [] { return AddressTable::NextADRNo(); }},
  };
  // The demo ledger's address count, kept as text to compare with the count after the failed
  // reservations.
  const std::string addresses = value("SELECT COUNT(*) FROM Address");  // the demo ledger has some
  traceOn();
  for (const ReservationCase& c : cases) {
    SCOPED_TRACE(c.name);
    renameAway(c.table, c.column);
    for (const char* query : c.queries) ui->expectMsgBox(queryBox(query), kv::mb::Ignore, kv::mb::AbortRetryIgnore);
    EXPECT_EQ(c.reserve(), 0);
    // A failed reservation must not leave a transaction open on the shared connection.
    EXPECT_FALSE(LedgerConnection::SQLConnection()->inTransaction());
    renameBack();
  }
  EXPECT_EQ(traceStarting(".AddNew"), std::vector<std::string>{});
  EXPECT_EQ(value("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Payee WHERE Entity_No = 7"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Address"), addresses);
}

// A posting the table refuses is reported as not made, so the caller knows the balance is wrong.
TEST_P(LedgerWrites, ARefusedBalancePostingFails) {
  // The row exists, so the posting is an UPDATE, which refuse() makes the engine reject; refused
  // holds the error used to build the expected box.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 40, 2004)");
  const kv::RuntimeError refused = refuse("Balances", "UPDATE", "UPDATE Balances SET Balance3 = 1 WHERE Entity_No = 7");
  // AddToBalance(40, 2004, 3, 1250) adds 1250 cents, as 12.5, to Balance3 and each later month
  // through Balance12 in one statement, treating Null as 0.
  std::string posting = "UPDATE Balances SET Balance3 = COALESCE(Balance3, 0) + 12.5";
  for (int i = 4; i <= 12; ++i)
    posting += ", Balance" + std::to_string(i) + " = COALESCE(Balance" + std::to_string(i) + ", 0) + 12.5";
  ui->expectMsgBox("SQL Query Error" + kv::StrForm(refused.number()) + "\r\n" + refused.description() + "\r\n\r\n" +
                       posting + " WHERE Entity_No = 7 AND Account_No = 40 AND Yr = 2004;",
                   kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  // Ignore still reports failure; after stopRefusing the same posting succeeds, and Balance12
  // holding 12.5 rather than 25 shows the refused posting changed nothing.
  EXPECT_FALSE(BalancesTable::AddToBalance(40, 2004, 3, 1250));
  stopRefusing();
  EXPECT_TRUE(BalancesTable::AddToBalance(40, 2004, 3, 1250));
  EXPECT_EQ(value("SELECT Balance12 FROM Balances WHERE Entity_No = 7 AND Account_No = 40"), "12.5");
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerWrites, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
