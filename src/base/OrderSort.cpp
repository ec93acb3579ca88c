/*
 * Sorts an index array in place. A comb sort alternates forward and backward passes with a
 * shrinking gap. An insertion pass then finishes whatever disorder the gaps left. Comparisons use
 * the std::string > operator on the items each order entry points to, through at, so an index out
 * of range throws.
 */
#include "base/OrderSort.h"

#include <utility>

#include "platform/runtime/Values.h"

namespace OrderSort {

void SortStrings(const std::vector<std::string>& items, std::vector<long>& order, long count) {
  if (count < 2) return;
  auto outOfOrder = [&](long i, long j) { return items.at(order.at(i)) > items.at(order.at(j)); };
  auto fix = [&](long i, long j) {
    if (outOfOrder(i, j)) std::swap(order[i], order[j]);
  };
  // The gap shrinks by 0.69, rounded half to even: 10, 7, 5, 3, 2, 1. shrink(2) and shrink(1) both
  // give 1, so the gap never reaches 0.
  auto shrink = [](long gap) { return static_cast<long>(kv::RoundHalfEven(gap * 0.69)); };

  // A count of 2 gives round(0.67) = 1, so even the smallest list starts with a usable gap.
  long gap = static_cast<long>(kv::RoundHalfEven(count / 3.0));
  while (true) {
    for (long i = 1; i <= count - gap; ++i) fix(i, i + gap);
    if (gap == 1) break;
    gap = shrink(gap);
    for (long i = count - gap; i >= 1; --i) fix(i, i + gap);
    gap = shrink(gap);
    if (gap == 1) break;
  }
  long i = 1;
  while (i <= count - 1) {
    if (!outOfOrder(i, i + 1)) {
      ++i;
      continue;
    }
    long next = i + 1;
    // The item that is out of order is swapped back until it fits or reaches position 1. The scan
    // then resumes after where it started.
    while (outOfOrder(i, i + 1)) {
      std::swap(order[i], order[i + 1]);
      if (i > 1) --i;
    }
    i = next;
  }
}

}  // namespace OrderSort
