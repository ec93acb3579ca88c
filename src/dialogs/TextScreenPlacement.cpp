/*
 * Computes where a text-screen box goes and how long its longest item is.
 */
#include "dialogs/TextScreenPlacement.h"
#include <algorithm>
#include "platform/runtime/Text.h"

namespace TextScreenPlacement {

// Example: count 10, minimumRows 3, extraRows 2, both rows 0. Top is (25-10)/2 = 7 and bottom is
// 7+10+2+1 = 20, giving 14 rows. With count 40 the top of -7 rises to 2, the bottom falls from 45
// to 24, and 23 rows come back.
int BoxCalc(long count, int minimumRows, int extraRows, int& topRow, int& bottomRow) {
  if (topRow == 0) topRow = static_cast<int>((25 - count) / 2);  // truncates towards zero
  if (topRow < 2) topRow = 2;
  long fullBottom = topRow + count + extraRows + 1;
  if (bottomRow == 0) bottomRow = static_cast<int>(fullBottom > 32767 ? 32767 : fullBottom);
  if (bottomRow < topRow + minimumRows + extraRows + 1) bottomRow = topRow + minimumRows + extraRows + 1;
  if (bottomRow > fullBottom) bottomRow = static_cast<int>(fullBottom);
  if (bottomRow > 24) {
    bottomRow = 24;
    if (topRow + minimumRows + extraRows + 1 > 24) topRow = 23 - minimumRows - extraRows;
  }
  return bottomRow - topRow + 1;
}

long LenMax(const std::vector<std::string>& items, long count) {
  long longest = 0;
  for (long i = 1; i <= count && i < static_cast<long>(items.size()); ++i)
    longest = std::max(longest, static_cast<long>(kv::CharCount(items[i])));
  return longest;
}

}  // namespace TextScreenPlacement
