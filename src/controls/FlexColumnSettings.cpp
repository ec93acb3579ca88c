#include "controls/FlexColumnSettings.h"

#include <vector>

#include "desktop/ProgramSettings.h"
#include "platform/runtime/Values.h"

namespace FlexColumnSettings {
namespace {
std::string key(int col, const char* what) { return std::to_string(col + 1) + what; }

// A value that is no number, or none that fits 32 bits, reads as 0, as an absent one does.
long readWhole(const std::string& section, const std::string& k) {
  return ProgramSettings::GetHVWinIniLong(section, k, 0);
}
}  // namespace

void LoadFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol, bool& sortSet) {
  sortSet = false;
  std::vector<long> widths(static_cast<std::size_t>(std::max(lastCol, 0)) + 1, 0);
  bool anyWide = false;
  for (int c = firstCol; c <= lastCol; ++c) {
    widths[c] = readWhole(section, key(c, "ColWidth"));
    if (widths[c] > 100) anyWide = true;
    long sort = readWhole(section, key(c, "ColSort"));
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

void SaveFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol) {
  for (int c = firstCol; c <= lastCol; ++c) {
    ProgramSettings::WriteHVWinIni(section, key(c, "ColWidth"), kv::StrForm(static_cast<long>(grid.ColWidth(c))));
    ProgramSettings::WriteHVWinIni(section, key(c, "ColSort"), kv::StrForm(static_cast<long>(grid.ColSort(c))));
  }
}

}  // namespace FlexColumnSettings
