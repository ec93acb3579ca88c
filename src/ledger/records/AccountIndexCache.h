// Record-style access to the account index: the program-wide AccountIndex array, the report of
// an account missing from the index, and the stored count read through the file-error prompt.
// Owns AccountIndex; its table is AccountIndexTable's.
#pragma once

#include <cstdint>

#include "ledger/OrderedIndex.h"

namespace AccountIndexCache {

// Element 0 the count n, elements 1..n account numbers in name order. Callers dimension it
// (0..100) before the first read; reads grow it and never shrink it.
OrderedIndex::IndexArray& AccountIndex();

// The count stored in the table; an error goes to the file-error prompt and the count is read
// again.
std::int32_t AccountIndexCount();

// Once per shown flag: "Account (" n ") not in index." and "Run Rebuild Account Index.", then the
// flag is -1.
void ReportAccountNotInIndex(std::int32_t account, std::int16_t& shown);

// AccountIndex emptied (test fixtures).
void reset();

// The largest account number of the program-wide account index (AccountIndex), at least 1.
// Owns nothing; reads the index its owner (AccountIndexCache) keeps.

// The largest of elements 1 to n of AccountIndex (n = element 0, as far as the array reaches),
// compared as signed numbers, starting from 1.
void FindMaxAccountNumber(std::int32_t& largest);
std::int32_t MaxAccountNumber();

}  // namespace AccountIndexCache
