/*
 * Holds the fourteen cash-flow section names for the run. The first call to SectionName,
 * SectionNameList or SectionByName reads every key of HV.INI, using the built-in name as the
 * default. Later calls answer from memory until reset clears the names.
 */
#include "accounts/CashFlowSections.h"

#include <array>

#include "desktop/IniFiles.h"
#include "desktop/ProgramSettings.h"

namespace CashFlowSections {
namespace {

constexpr const char* kDefaultNames[LastSection + 1] = {
    " ",  // 0: one blank, not an empty text
    "Gross Margin",      "Operating", "Investing", "Financing", "Non-Operating", "Draw", "Taxes", "Funding",
    "Inventory",         "Income",    "Principal", "Distributions from Income",
    "Distributions from Principal",
};

std::array<std::string, LastSection + 1> names;
bool loaded = false;

bool inRange(std::int16_t section) { return section >= 0 && section <= LastSection; }

}  // namespace

std::string DefaultSectionName(std::int16_t section) {
  return inRange(section) ? kDefaultNames[section] : std::string();
}

void LoadSectionNames() {
  const std::string file = ProgramSettings::GetHVIniPath();
  for (std::int16_t n = 0; n <= LastSection; ++n) {
    std::string key = "Section";
    key += std::to_string(n);
    // Each key is "Section" plus the number, e.g. Section7 for section 7, read from the section
    // also named "Section". A missing key keeps kDefaultNames[n].
    names[n] = IniFiles::GetIniStringLarge("Section", key, kDefaultNames[n], file);
  }
  loaded = true;
}

std::string SectionName(std::int16_t section) {
  if (!loaded) LoadSectionNames();
  return inRange(section) ? names[section] : std::string();
}

std::string SectionNameList() {
  std::string list;
  for (std::int16_t n = 0; n <= LastSection; ++n) {
    if (n > 0) list += '\t';
    list += SectionName(n);
  }
  return list;
}

// The match is exact, so a text that matches nothing and section 0's own name both give 0. If two
// sections were renamed alike, the lower number wins.
std::int16_t SectionByName(const std::string& text) {
  for (std::int16_t n = 0; n <= LastSection; ++n)
    if (SectionName(n) == text) return n;
  return 0;
}

void reset() {
  names = {};
  loaded = false;
}

}  // namespace CashFlowSections
