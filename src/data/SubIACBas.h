// Record-style access to the account index: the program-wide AccountIndex array, the report of
// an account missing from the index, and the stored count read through the file-error prompt.
// Owns AccountIndex; its table is SQLActIdxBas's.
#pragma once

#include <cstdint>

#include "data/SQLIndexBas.h"

namespace SubIACBas {

// Element 0 the count n, elements 1..n account numbers in name order. Callers dimension it
// (0..100) before the first read; reads grow it and never shrink it.
SQLIndexBas::IndexArray& AccountIndex();

// The count stored in the table; an error goes to the file-error prompt and the count is read
// again.
std::int32_t AccountIndexCount();

// Once per shown flag: "Account (" n ") not in index." and "Run Rebuild Account Index.", then the
// flag is -1.
void ReportAccountNotInIndex(std::int32_t account, std::int16_t& shown);

// AccountIndex emptied (test fixtures).
void reset();

}  // namespace SubIACBas
