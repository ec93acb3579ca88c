// The smaller of two whole numbers, as list callers use it to cap a width.
#pragma once

namespace MinIntbas {

inline int MinInt(int a, int b) { return a < b ? a : b; }

}  // namespace MinIntbas
