#include "controls/FlexColumnSettings.h"

#include <vector>

#include "desktop/ProgramSettings.h"
#include "platform/runtime/Values.h"

namespace FlexColumnSettings {
namespace {
std::string key(int col, const char* what, KeyForm form) {
  return form == KeyForm::NumberFirst ? std::to_string(col + 1) + what : what + std::to_string(col + 1);
}

// A value that is no number, or none that fits 32 bits, reads as 0, as an absent one does.
long readWhole(const std::string& section, const std::string& k) {
  return ProgramSettings::GetHVWinIniLong(section, k, 0);
}
}  // namespace

void LoadFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol, bool& sortSet,
                         KeyForm form) {
  sortSet = false;
  std::vector<long> widths(static_cast<std::size_t>(std::max(lastCol, 0)) + 1, 0);
  bool anyWide = false;
  for (int c = firstCol; c <= lastCol; ++c) {
    widths[c] = readWhole(section, key(c, "ColWidth", form));
    if (widths[c] > 100) anyWide = true;
    long sort = readWhole(section, key(c, "ColSort", form));
    if (sort >= 1 && sort <= 7) {
      grid.ColSort(c) = static_cast<int>(sort);
      sortSet = true;
    }
  }
  // Widths come back only from a file that really holds some: a section of zeros (or none)
  // would otherwise hide every column.
  if (!anyWide) return;
  for (int c = firstCol; c <= lastCol; ++c) grid.ColWidth(c) = static_cast<int>(widths[c]);
}

void SaveFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol, KeyForm form) {
  kv::ProfileKeys keys;
  for (int c = firstCol; c <= lastCol; ++c) {
    keys.emplace_back(key(c, "ColWidth", form), kv::StrForm(static_cast<long>(grid.ColWidth(c))));
    keys.emplace_back(key(c, "ColSort", form), kv::StrForm(static_cast<long>(grid.ColSort(c))));
  }
  ProgramSettings::WriteHVWinIniKeys(section, keys);
}

}  // namespace FlexColumnSettings
