// The length of the longest item of a caller's list, from which list dialogs take their width.
#pragma once

#include <string>
#include <vector>

namespace LENMAXBas {

// The longest of items 1 to count, in characters; 0 when count < 1. Item 0 (the caption) is not
// looked at.
long LenMax(const std::vector<std::string>& items, long count);

}  // namespace LENMAXBas
