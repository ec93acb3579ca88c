// The payee look-up and the payee pick list. LookupPayeeText turns what the user typed into a
// payee field into a payee: a payee number, a name with an optional "/" and For text, or nothing
// (the pick list). SelectPayee drives the pick list over a cache of every payee of the entity,
// filtered by payee type and the set-number range.
//
// Owns PayeeListCache, kept for the whole run: one row per payee number (row number + 1) with its
// display name, number, type word and set number, the list of rows in index order for the last
// filter, and that filter. Its state is EntitySettings element 68:
//   0 current (used as it is once built) --MarkPayeeListExtended--> 3 extend: the next list
//   reads the payees with set number 0 in the cache (every payee added since) --> 0
//   any --MarkPayeeListChanged, ReloadPayeeIndex, RefreshPayeeList--> 1 rebuild --> 0
// The first list of the run builds the cache whatever the state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PayeeLookup {

// Look-up modes of LookupPayeeText.
inline constexpr std::int32_t QuietMode = -1;   // an unknown name returns without a message
inline constexpr std::int32_t NewNameMode = 1;  // an unknown name is prepared as a new payee's

// Answers of ShowPayeeList besides a payee number.
inline constexpr std::int32_t AskSetRange = -1;
inline constexpr std::int32_t RefreshList = -3;

// Above 0 a payee was found or picked (an index position for a typed number or name, the payee
// number after a pick): CurrentPayee holds it read in full, name and forText its texts. A name
// no payee begins with is still the payee that carries it whole with blanks of any kind around
// it (PayeeSearch::FindPayeeByDisplayName). 0 nothing;
// below 0 not found (minus the insertion position). Both texts come back left-trimmed and
// proper-cased (unless payee names keep their case). An unknown name in mode 1 leaves
// CurrentPayee with that number and the texts laid into 255 blanks, and the mode negative; in
// mode 0 it is reported.
std::int32_t LookupPayeeText(std::string& name, std::string& forText, std::int16_t type, std::int32_t& mode);
// The pick list of the payees of the type filter within the set range, opening at the payee at
// the index position (position 0: the payee the texts name; below 0: the current payee). The
// payee number picked (read in full into CurrentPayee, and left in position), or 0.
std::int32_t SelectPayee(std::int32_t& position, std::int16_t type, const std::string& name,
                         const std::string& forText);

// One row of the cache: display name, " " + number, type word, " " + set number.
using CacheRow = std::array<std::string, 4>;
// Fills and shows the pick list with the rows in the order of positions (entry j is a row of
// rows; positions[0] unused), at the start row; the answer: a payee number, 0, -1 or -3.
std::int32_t ShowPayeeList(const std::vector<CacheRow>& rows, const std::vector<std::int32_t>& positions,
                           std::int32_t count, std::int32_t startRow, const std::string& title);
// Stores one payee in its row of the cache, made when it has none.
void CachePayeeRow(std::int32_t number, const std::string& name, const std::string& forText, std::int16_t type,
                   std::int16_t set);
// Stores every payee of the entity, in payee-number order.
void LoadPayeeCache();

// "Memo:" for 0, "Payee" 1, "Payor" 2, "Payee/Payor" any other.
std::string PayeeTypeWord(std::int16_t type);

std::int16_t& PayeeListCacheState();  // EntitySettings element 68
void MarkPayeeListChanged();
void MarkPayeeListExtended();
// PayeeIndex read again from the table, and the cache marked for rebuilding.
void ReloadPayeeIndex();
void RefreshPayeeList();
// ReloadPayeeIndex when the stored payee count differs from PayeeIndex's.
void RefreshPayeeIndexIfChanged();
// PayeeIndex read again from the table, under the busy pointer (payee maintenance).
void RefreshPayeeIndex();

// The cache emptied and invalid (test fixtures).
void reset();

}  // namespace PayeeLookup
