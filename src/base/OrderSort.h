// Sorting a caller's list by an order array, leaving the list itself in place: pick lists show
// items(order(1)), items(order(2)), ... so a sorted list is just a reordered order array.
#pragma once

#include <string>
#include <vector>

namespace OrderSort {

// Reorders order(1 .. count) so that items(order(r)) ascend by character codes (exact, letter case
// counts). A comb sort with alternating passes, then an insertion pass; count below 2 does nothing.
// Both arrays are indexed from 0; element 0 of order is not used.
void SortStrings(const std::vector<std::string>& items, std::vector<long>& order, long count);

}  // namespace OrderSort
