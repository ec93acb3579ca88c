/*
 * Finds the length, in characters, of the longest item in a caller's list.
 */
#include "ui/LENMAXBas.h"

#include <algorithm>

#include "platform/runtime/Text.h"

namespace LENMAXBas {

long LenMax(const std::vector<std::string>& items, long count) {
  long longest = 0;
  // The loop stops at count or at the list's end, whichever comes first, and starts at 1, so the
  // caption is skipped.
  for (long i = 1; i <= count && i < static_cast<long>(items.size()); ++i)
    longest = std::max(longest, static_cast<long>(kv::CharCount(items[i])));
  return longest;
}

}  // namespace LENMAXBas
