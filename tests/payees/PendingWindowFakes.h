// Fakes of the automatic-entry and address windows' entry points, which come with the automatic
// entries and addresses; remove them (and PendingWindowFakes.cpp) once those windows are linked.
// Rules: each showing records what it was given and runs the next script queued for its window
// (a showing without one fails the test and answers 0); a script may change what the window
// would hand back and returns the window's result code. Unloads are counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "payees/AddressInfo.h"
#include "payees/AutoEntryEditor.h"

namespace kvtest::pendingwindows {

struct AutoEntryShown {
  std::int16_t md;
  AutoEntryLinesTable::AutoEntryLines lines;
  std::int32_t payee;  // CurrentPayee's number while it was shown
};
using AutoEntryScript = std::function<std::int16_t(std::int16_t& md, AutoEntryLinesTable::AutoEntryLines& lines)>;
using AddressScript = std::function<std::int16_t(AddressInfo::AddressInfoFill& fill)>;

std::vector<AutoEntryShown>& AutoEntryShowings();
std::vector<AddressInfo::AddressInfoFill>& AddressShowings();
std::vector<AutoEntryScript>& AutoEntryScripts();
std::vector<AddressScript>& AddressScripts();
int& AutoEntryUnloads();
int& AddressUnloads();
void reset();

}  // namespace kvtest::pendingwindows
