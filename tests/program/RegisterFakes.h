// Stand-ins, for the register window's tests, of the windows other parts of the program build:
// payee maintenance. Each records its calls
// and does nothing else. Linked into test_program, they make those commands of the register window
// available there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvtest::registerfakes {

struct Calls {
  std::vector<std::pair<int, std::string>> maintenance;        // command, title
};
Calls& calls();
void reset();

}  // namespace kvtest::registerfakes
