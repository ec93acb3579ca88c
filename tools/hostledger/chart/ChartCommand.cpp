/*
 * Opens the program's chart of accounts window on a ledger folder the way the host would. It
 * checks for hvsql.ini, builds the Qt application and backend, points the program's paths and
 * ledger settings at the folder, sets the entity, year and month, and calls
 * ChartWindow::ShowChartOfAccounts.
 */
#include "ChartCommand.h"

#include <QApplication>
#include <filesystem>
#include <iostream>

#include "accounts/ChartWindow.h"
#include "base/Edition.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Folders.h"
#include "program/StartUpEntity.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"

int RunChartCommand(const std::string& dir, const hostledger::ChartOptions& options, int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::absolute(dir);
  // Returns 2 before any Qt object is made.
  if (!std::filesystem::exists(folder / "hvsql.ini")) {
    std::cerr << "hostledger: " << (folder / "hvsql.ini").string()
              << " is missing; DIR must be a ledger folder (hostledger create DIR makes one)\n";
    return 2;
  }
  const std::int16_t entity = options.entity, year = options.year, month = options.month;

  QApplication app(argc, argv);
  kv::qt::QtBackend ui;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(folder.string());
  LedgerConnection::SetSQLIniPath((folder / "hvsql.ini").string());
  Session::InitProgramWideValues();
  LedgerConnection::SetCurrentEntityNo(entity);
  // The year and month the host would pass: where the entity was last left.
  EntityTable::EntityRecord record;
  // Read after the ini path and entity number are set; its year and month are used only where the
  // options give zero or less.
  StartUpEntity::ReadEntityRecord(record);
  LedgerConnection::SetCurrentYear(year > 0 ? year : record.Last_Year_Accessed);
  std::string entityName;
  StartUpEntity::KVReadUser(entityName);
  // A stored Active_Month below 1 becomes 1, so a month from 1 up is always set when none is
  // given.
  Session::CurrentMonth() = month > 0 ? month : std::max<std::int16_t>(record.Active_Month, 1);
  ChartWindow::ShowChartOfAccounts();
  // The window goes before the backend that draws it.
  ChartWindow::release();
  return 0;
}
