#include <iostream>

#include "ChartCommand.h"

// A build without the desktop has no windows to show.
int RunChartCommand(const std::string&, const hostledger::ChartOptions&, int, char**) {
  std::cerr << "hostledger: built without the desktop (KORVANE_WITH_QT=OFF); coa is not available\n";
  return 2;
}
