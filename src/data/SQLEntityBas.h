// The Entity table module (tag USR): reads the current entity's row into program-wide settings
// at start-up and writes single columns back. Owns EntitySettings, the entity's settings as an
// array of small integers.
#pragma once

#include <array>
#include <cstdint>

namespace SQLEntityBas {

// Index 0 to 150. Elements used across the program include 16 run mode (above 8 is test mode),
// 19 sound (above 0: warning beeps wanted), 41 transfer and clearing account, 44 unrealised-gain
// account, 50 entity type, 62 highest index of the data-file table, 63 short-term and 64
// long-term capital-gain accounts, 93 mid-term capital-gain account, 112 and 116 the closed
// month and year.
using Settings = std::array<std::int16_t, 151>;
Settings& EntitySettings();

// All settings back to 0 (test fixtures).
void reset();

}  // namespace SQLEntityBas
