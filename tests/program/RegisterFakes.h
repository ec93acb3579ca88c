// Stand-ins, for the register window's tests, of the windows other parts of the program build:
// the split editor, the transaction summary, the chart of accounts, payee maintenance and the
// automatic-entry writer. Rules of the fakes: each records its calls and does nothing else, except
// that the split editor runs Split.onShow when a test sets it. Linked into test_program, they make
// those commands of the register window available there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvtest::registerfakes {

struct Calls {
  std::vector<std::pair<std::string, std::string>> splits;     // first amount, first quantity
  std::function<void()> onSplit;                               // run inside the split editor
  std::vector<std::pair<std::string, std::string>> summaries;  // institution, period
  int charts = 0;
  std::vector<std::pair<int, std::string>> maintenance;        // command, title
  std::vector<std::vector<int>> autoEntries;                   // row, mode, action
};
Calls& calls();
void reset();

}  // namespace kvtest::registerfakes
