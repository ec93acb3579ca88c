// Fakes of the services posting's row cells use that are built with other windows and Parts.
// Rules: the chart window answers with ChartWindowAnswer and records the name it was offered; the
// active row's entry kind is RowEntryKind. Tests set and read them through these functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "accounts/ChartFromRegister.h"

namespace kvtest {

ChartFromRegister::AddedAccount& ChartWindowAnswer();
std::vector<std::string>& ChartWindowNames();
std::int16_t& RowEntryKind();
void ResetPostingFakes();

}  // namespace kvtest
