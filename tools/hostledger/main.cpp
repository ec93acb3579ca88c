// hostledger: stands in for the host program. Creates a ledger database from schema/ with a demo
// entity, writes hvsql.ini beside it and prints the command line the host would start the
// program with; and opens the program's user management as the host does.
//   hostledger create DIR [--broker] [--mysql CONNECT] [--year YYYY] [--database NAME] [--program PROGRAMDIR]
//                         [--accounts N]
//   hostledger users DIR
//   hostledger coa DIR [--entity N] [--year YYYY] [--month M]
//   hostledger query DIR SQL
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CommandOptions.h"
#include "HostLedger.h"
#include "platform/db/ConnectionString.h"
#include "platform/runtime/Ini.h"
#include "chart/ChartCommand.h"
#include "users/UsersCommand.h"

namespace {

// Every unrecognised or malformed command line ends here, with exit code 2.
int usage() {
  std::cerr << "usage: hostledger create DIR [--broker] [--mysql CONNECT] [--year YYYY] [--database NAME] [--program PROGRAMDIR]\n"
               "                         [--accounts N]\n"
               "  Creates DIR/hv001.sqlite (or the database NAME, default hv001, on the MariaDB\n"
               "  server CONNECT names, e.g. \"Server=127.0.0.1;Port=3306;UID=me;PWD=secret\"),\n"
               "  fills a demo ledger, writes DIR/hvsql.ini and the bank's statement of the\n"
               "  checking account for the demo's last month to DIR/statements/. With --program,\n"
               "  the program in PROGRAMDIR proposes that statement when it opens. With --broker, the\n"
               "  ledger is an investor's with a brokerage account and its holdings, the statement\n"
               "  is that account's investment statement, and the command line starts galdrin.\n"
               "  With --accounts, the chart grows to N accounts in all (at most 30000): a large\n"
               "  ledger whose added accounts are named \"Account \" and their five-digit number.\n"
               "       hostledger users DIR\n"
               "  Opens Manage User Profiles for the program in folder DIR (where korvane and\n"
               "  Userprofile.ini are), asking first for a new administrator password when DIR\n"
               "  has no user profiles yet, and for the administrator's password when it has.\n"
               "       hostledger coa DIR [--entity N] [--year YYYY] [--month M]\n"
               "  Opens the chart of accounts window on the ledger of DIR (made by create), for\n"
               "  entity 1 and the year and month its row holds, unless given.\n"
               "       hostledger query DIR SQL\n"
               "  Runs one statement on the ledger of DIR in a session of its own, as another user\n"
               "  of the host would, prints each row's values (tab between them) and closes.\n";
  return 2;
}

int runQuery(const std::filesystem::path& dir, const std::string& sql) {
  const std::string ini = (dir / "hvsql.ini").string();
  std::string connect;
  // connect is cut to the count the call returns; an empty result means the ini names no ledger.
  connect.resize(static_cast<std::size_t>(kv::GetPrivateProfileString("SQL", "Connect", "", connect, 4096, ini)));
  if (connect.empty()) {
    std::cerr << "hostledger: " << ini << " names no ledger; DIR must be a ledger folder\n";
    return 2;
  }
  try {
    kv::Connection connection;
    connection.Open(connect, {}, {}, dir.string());
    // Each row prints as one line of its values' text joined by tabs; a statement that returns no
    // rows prints nothing.
    for (const auto& row : connection.execute(sql, {}).rows) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) line += '\t';
        line += row[i].toText();
      }
      std::cout << line << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "hostledger: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

short currentYear() {
  const auto now = std::chrono::system_clock::now();
  // Today's date comes from system_clock floored to days, which is UTC, so around New Year the
  // year can differ from the local one.
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now)};
  return static_cast<short>(static_cast<int>(ymd.year()));
}

}  // namespace

int main(int argc, char** argv) {
  // query and users are matched by exact argument counts before any option parsing. query takes
  // DIR and one SQL argument, so SQL with spaces must be quoted as one argument.
  if (argc == 4 && std::string(argv[1]) == "query") return runQuery(std::filesystem::absolute(argv[2]), argv[3]);
  if (argc == 3 && std::string(argv[1]) == "users") return RunUsersCommand(argv[2], argc, argv);
  // Options start after the command and DIR. std::min keeps the start inside argv when argc is
  // below 3, which gives an empty list. For "hostledger coa d --month 2" the list is {"--month",
  // "2"}.
  const std::vector<std::string> options(argv + std::min(argc, 3), argv + argc);
  if (argc >= 3 && std::string(argv[1]) == "coa") {
    const auto chart = hostledger::ReadChartOptions(options);
    return chart ? RunChartCommand(argv[2], *chart, argc, argv) : usage();
  }
  if (argc < 3 || std::string(argv[1]) != "create") return usage();
  const auto create = hostledger::ReadCreateOptions(options, currentYear());
  if (!create) return usage();
  const std::filesystem::path dir = std::filesystem::absolute(argv[2]);
  const std::string& mysql = create->mysql;
  const std::string& database = create->database;
  const std::string program =
      create->program.empty() ? std::string() : std::filesystem::absolute(create->program).string();
  const hostledger::DemoOptions& demo = create->demo;
  try {
    std::filesystem::create_directories(dir);
    // Without --mysql the ledger is DIR/hv001.sqlite; with it, the ledger is the database named by
    // --database on that server.
    const hostledger::Ledger ledger = mysql.empty()
                                          ? hostledger::CreateSqliteLedger((dir / "hv001.sqlite").string())
                                          : hostledger::CreateMariaDbLedger(mysql, database);
    // The shared connection from Connect lives only until the end of this statement, so it is
    // released before the settings and statement files are written.
    const auto accounts = hostledger::FillDemo(*hostledger::Connect(ledger), demo);
    const std::string ini = (dir / "hvsql.ini").string();
    // No password argument is given, so DBPassword is written empty.
    hostledger::WriteHvsqlIni(ini, ledger);
    const std::string statements = (dir / "statements").string();
    const std::string statement = hostledger::WriteDemoStatement(statements, demo);
    // The program's settings are written only with --program, after the statement whose folder
    // they record.
    if (!program.empty()) hostledger::WriteDemoProgramSettings(program, statements, demo, accounts);
    // Passwords are masked in this stderr report. stdout carries only the command line, so it can
    // be captured alone: for the default demo, korvane, the checking account's number from
    // FillDemo, 3 1 2024 /t "" "hvsqlini=<absolute DIR>/hvsql.ini". The broker demo prints galdrin
    // and the brokerage account instead.
    std::cerr << "Ledger: " << kv::MaskPasswords(ledger.connect) << "\nSettings: " << ini
              << "\nStatement: " << statement << "\n";
    // Journal# Month# Entity# Year, no user name ("/t"), an empty password, the settings file.
    std::cout << (demo.broker ? "galdrin " : "korvane ") << (demo.broker ? accounts.brokerage : accounts.checking)
              << " " << demo.months << " " << demo.entity << " "
              << demo.year << " /t \"\" \"hvsqlini=" << ini << "\"\n";
  } catch (const std::exception& e) {
    // Nothing created before the failure, such as the ledger file or database, is removed.
    std::cerr << "hostledger: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
