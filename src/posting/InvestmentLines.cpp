/*
 * Shortens an investment row's line list at its first empty line, and gives each line the link
 * value that chains it to the next, with -1 before a memo line.
 */
#include "posting/InvestmentLines.h"

#include "ledger/Money.h"
#include "platform/runtime/Text.h"

namespace InvestmentLines {

int LastKeptLine(const Lines& lines, int first, int last, int flag) {
  for (int i = first + 1; i <= last; ++i) {
    const Line& line = lines[static_cast<std::size_t>(i)];
    bool empty = false;
    if (line.isTextMemo()) {
      empty = kv::Trim(line.text).empty();
    } else if (!line.isMemo()) {
      empty = Money::IsZeroCents(line.amount) && !(i == first + 3 && flag != 0);
    }
    if (empty) return i - 1;
  }
  return last;
}

std::vector<std::int32_t> BuildLineLinks(const Lines& lines, int first, int last) {
  std::vector<std::int32_t> links(static_cast<std::size_t>(last) + 1, 0);
  for (int i = first + 1; i <= last; ++i)
    links[static_cast<std::size_t>(i - 1)] = lines[static_cast<std::size_t>(i)].isMemo() ? -1 : 1;
  // The last line ends the chain.
  links[static_cast<std::size_t>(last)] = 0;
  return links;
}

}  // namespace InvestmentLines
