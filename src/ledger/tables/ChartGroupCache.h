// The group cache: every chart group of the entity in memory, looked up by group number, loaded
// by the first look-up and kept until the entity changes or ResetGroupCache. Owns the cache.
// A group number beyond the numbers the cache was loaded with is read from the table each time.
#pragma once

#include <cstdint>
#include <string>

namespace ChartGroupCache {

// Three of the group's fields, through the file-error prompt: an error is reported and the
// look-up run again until it succeeds (or the user ends the program).
void GetGroupRec(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& formatType);
void GetGroupFields(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& kind,
                    std::int16_t& formatType, std::int16_t& taxCode);
void LoadGroupCache();
// The next look-up loads every group again.
void ResetGroupCache();
// Keeps a loaded cache in step with a change written to the table.
void CacheFormatType(std::int32_t group, std::int16_t formatType);
void CacheTaxCode(std::int32_t group, std::int16_t taxCode);

// The cache emptied (test fixtures).
void reset();

}  // namespace ChartGroupCache
