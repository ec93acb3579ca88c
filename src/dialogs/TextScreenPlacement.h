// The vertical placement rule shared by the pick list and the option box. Dialogs of this kind
// place themselves on a notional text screen of 80 columns by 25 rows (a column 120 twips wide, a
// row 240 twips high), rows and columns counted from 1 at the top left.
#pragma once

#include <string>
#include <vector>

namespace TextScreenPlacement {

// Places a box of `count` rows, of which at least `minimumRows` show, with `extraRows` rows for
// its frame and buttons. A top or bottom row of 0 is computed; both come back adjusted so the box
// stays between rows 2 and 24. Returns the number of rows the box takes.
int BoxCalc(long count, int minimumRows, int extraRows, int& topRow, int& bottomRow);

// The length of the longest item of a caller's list, from which list dialogs take their width.

// The longest of items 1 to count, in characters; 0 when count < 1. Item 0 (the caption) is not
// looked at.
long LenMax(const std::vector<std::string>& items, long count);

// The smaller of two whole numbers, as list callers use it to cap a width.

inline int MinInt(int a, int b) { return a < b ? a : b; }

}  // namespace TextScreenPlacement
