// hostledger coa DIR: opens the program's chart of accounts window on the ledger whose hvsql.ini
// lies in DIR, as the register's Tools > Chart of Accounts opens it: for the entity (1 unless
// given), its year and month as the entity's row last left them (unless given).
#pragma once

#include <string>

// The tool's exit code: 0 done, 2 DIR holds no hvsql.ini or an option is not understood.
int RunChartCommand(const std::string& dir, int argc, char** argv);
