// Stands in for the host program's side of the ledger: creates a ledger database from the DDL
// in schema/, fills a small realistic demo, and writes the hvsql.ini that points the program at
// it. The hostledger tool and the tests' temporary ledgers both use it. The program itself never
// creates tables.
#pragma once

#include <memory>
#include <string>

#include "platform/db/Connection.h"

namespace hostledger {

struct Ledger {
  std::string connect;   // the Connect value of hvsql.ini
  std::string dbType;    // the DBType value: SQLITE or MYSQL
  std::string database;  // the SQLite file, or the MariaDB database name
  kv::Engine engine = kv::Engine::SQLite;
};

// The folder holding ledger-sqlite.sql and ledger-mariadb.sql.
std::string SchemaFolder();

// Runs the DDL of the engine on an open connection to an empty database.
void CreateTables(kv::Connection& connection);

// A new SQLite file with the ledger's tables; refuses a file that exists.
Ledger CreateSqliteLedger(const std::string& file);

// A database name the tool creates: letters, digits and _, at least one.
bool IsDatabaseName(const std::string& name);

// A new database of that name on the MariaDB server the connection string names (its Database=
// part, if any, is ignored), with the ledger's tables; refuses a database that exists.
Ledger CreateMariaDbLedger(const std::string& serverConnect, const std::string& database);
// Drops it again (tests).
void DropMariaDbDatabase(const std::string& serverConnect, const std::string& database);

// A new SQLite ledger holding a copy of another's file; refuses a file that exists. Tests start
// their ledgers as copies of one built once, at a fraction of what the tables and the demo cost.
Ledger CopySqliteLedger(const Ledger& from, const std::string& file);

std::shared_ptr<kv::Connection> Connect(const Ledger& ledger);

struct DemoOptions {
  short entity = 1;
  short year = 2024;
  int months = 3;  // months of transactions, from the first month of the year
  // An investor's ledger: a brokerage account with two holdings, gain accounts, the payees of
  // its statement's rows, and that account's OFX investment statement.
  bool broker = false;
  // Above the demo's own 34 accounts (40 for the broker's): the chart grows to this many accounts
  // in all, at most 30,000 (the account index's limit), for measuring the program on a large
  // ledger. Each class then ends with groups of ten categories of 60 accounts each, named
  // "Account " and the account number in five digits, every one with a Balances row of the year.
  int accounts = 0;
};

// The accounts the demo creates that callers need to name.
struct DemoAccounts {
  long checking = 0;
  long creditCard = 0;
  long groceries = 0;
  long salary = 0;
  long brokerage = 0;  // with the broker options only
  // The broker demo's gain accounts (the entity's too): unrealised, short-term and long-term.
  long unrealisedGain = 0, shortTermGain = 0, longTermGain = 0;
};

// The demo entity's name ("Demo Household", or "Demo Investor" for the broker demo): it names
// the program's options file and the settings section of the statement folder.
std::string DemoEntityName(const DemoOptions& options);
// The account number the demo's statement is for (the journal account's description).
std::string DemoStatementAccount(const DemoOptions& options);

// One entity with a calendar fiscal year, a chart of classes, groups, categories and 34
// accounts (a checking account and a credit card among them), payees with an address and
// automatic entries, and `months` months of transactions on the checking account and the card,
// with their balances. The broker demo adds the brokerage account's holdings ACME (100 shares)
// and BETA FUND (50 units) with their figures, gain accounts, and a transfer into the brokerage
// account in the last month.
DemoAccounts FillDemo(kv::Connection& connection, const DemoOptions& options);

// The demo statement of the checking account for the demo's last month, as the bank would send it:
// folder/fx<mmddyy>.ofx (the OFX bank's file name for the statement date, the month's last day);
// for the broker demo the brokerage account's investment statement of that month under the same
// name (the transfer in, a buy, a sale, a dividend and a reinvested dividend). Returns the path.
std::string WriteDemoStatement(const std::string& folder, const DemoOptions& options);
std::string DemoStatementDate(const DemoOptions& options);  // mmddyy
// Makes the program's file-selection window propose that statement: the checking account's bank
// and statement date in the register options file of the demo entity in the program's folder, and
// the bank's statement folder in HVWIN.INI (the program's settings folder). The options file also
// remembers the payees of two of the statement's new lines, which are then marked to post; the
// broker demo's names its gain accounts (`accounts`, as FillDemo made them).
void WriteDemoProgramSettings(const std::string& programFolder, const std::string& statementFolder,
                              const DemoOptions& options, const DemoAccounts& accounts);

// The program's sessions give up on a locked row at once; the tool's own sessions (creating,
// filling and dropping ledgers, often several at a time in the tests) wait for it instead.
void PatientSession(kv::Connection& connection);

// Writes `path` ([SQL] Connect, DBType, SQLLogON, SQLLogFile, DBPassword) with mode 0600, since
// the connection string may hold a password.
void WriteHvsqlIni(const std::string& path, const Ledger& ledger, const std::string& dbPassword = {});

}  // namespace hostledger
