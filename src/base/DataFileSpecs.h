// The data-file specification table: one file name per fixed index, filled once at start-up and
// resolved against the program folder. Still read: entry 24 (the default SQL trace file),
// 48 (the security-symbol file) and 49 (the price file). Owns FileSpecs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace DataFileSpecs {

using FileSpecTexts = std::array<std::string, 76>;
using FileSpecClasses = std::array<std::int16_t, 76>;  // 0: as written; above 0: program folder

// The program-wide table (entries 0 to 75).
FileSpecTexts& FileSpecs();

// Writes every entry and class of the table.
void SetFileSpecs(FileSpecTexts& texts, FileSpecClasses& classes);

// Puts the program folder and "/" in front of each entry of a class above 0 that does not begin
// with it already, for the entries 0 to EntitySettings element 62; nothing when the program was
// started from its own folder.
void ResolveFileSpecs(FileSpecTexts& texts, const FileSpecClasses& classes);

// Entry 24: the SQL trace file when the settings name none.
std::string DataLogFileSpec();
// Entry 49: the price file (APR2.PRN in the program folder).
std::string PriceFileSpec();

// Empties the table (test fixtures).
void reset();

}  // namespace DataFileSpecs
