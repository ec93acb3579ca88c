// The options of the hostledger commands, read from the words after the command's folder. A word
// that names no option, an option without its value, or a value the option does not take gives
// no options at all: the tool then shows its usage and does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostLedger.h"

namespace hostledger {

// hostledger create DIR [--broker] [--mysql CONNECT] [--year YYYY] [--database NAME]
//                       [--program PROGRAMDIR] [--accounts N]
struct CreateOptions {
  std::string mysql;              // the MariaDB server's connection string; empty: SQLite
  std::string database = "hv001";  // letters, digits and _
  std::string program;            // the program folder whose settings propose the statement
  DemoOptions demo;               // its year 1901 to 9999, its accounts 0 to 30000
};
// `words`: the words after DIR; `year`: the year when none is given.
std::optional<CreateOptions> ReadCreateOptions(const std::vector<std::string>& words, short year);

// hostledger coa DIR [--entity N] [--year YYYY] [--month M]
struct ChartOptions {
  std::int16_t entity = 1;  // 1 to 32767
  std::int16_t year = 0;    // 1901 to 9999; 0: the year the entity's row holds
  std::int16_t month = 0;   // 1 to 12; 0: the month the entity's row holds
};
std::optional<ChartOptions> ReadChartOptions(const std::vector<std::string>& words);

}  // namespace hostledger
