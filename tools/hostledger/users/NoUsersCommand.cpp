#include <iostream>

#include "UsersCommand.h"

// A build without the desktop has no windows to show.
int RunUsersCommand(const std::string&, int, char**) {
  std::cerr << "hostledger: built without the desktop (KORVANE_WITH_QT=OFF); users is not available\n";
  return 2;
}
