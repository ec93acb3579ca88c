// Cash-flow sections: the number 0 to 13 that groups the chart for cash-flow reporting (Cash_Flow
// of Accounts, Pass of COAIdx). Owns the fourteen section names of the run: the built-in ones,
// each of which the host's HV.INI may rename (section "Section", keys Section0 to Section13).
// The names are read once, on first use, and kept until the program ends.
#pragma once

#include <cstdint>
#include <string>

namespace CashFlowSections {

inline constexpr std::int16_t LastSection = 13;

// The section's name; "" for a number outside 0..13.
std::string SectionName(std::int16_t section);
// The fourteen names in section order, joined by TAB.
std::string SectionNameList();
// The first section whose name equals the text exactly; 0 when none does.
std::int16_t SectionByName(const std::string& text);
// Reads the names again: the built-in ones and the overrides of HV.INI.
void LoadSectionNames();
// The built-in name; "" for a number outside 0..13.
std::string DefaultSectionName(std::int16_t section);

// The names forgotten: the next use reads them again (test fixtures).
void reset();

}  // namespace CashFlowSections
