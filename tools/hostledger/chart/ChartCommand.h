// hostledger coa DIR: opens the program's chart of accounts window on the ledger whose hvsql.ini
// lies in DIR, as the register's Tools > Chart of Accounts opens it: for the entity (1 unless
// given), its year and month as the entity's row last left them (unless given).
#pragma once

#include <string>

#include "CommandOptions.h"

// The tool's exit code: 0 done, 2 DIR holds no hvsql.ini. argc and argv go to the desktop.
int RunChartCommand(const std::string& dir, const hostledger::ChartOptions& options, int argc, char** argv);
