// The payee name search and stepping: turns a typed name (with an optional "/" and For text) into
// a position in the name-ordered PayeeIndex, and moves to the previous or next payee that the
// type and set-number filters let through. PayeeIndex holds numbers only: every candidate is read
// from the ledger into CurrentPayee (without its automatic-entry lines), about log2(n) + 1 reads a
// search (a whole name the binary search misses, one look-up of it more), and CurrentPayee holds
// the payee found (or the last one read) afterwards.
//
// Owns the duplicate check switch (0 at start, -1 from the first payee look-up or payee box on,
// never cleared) and the match state of the last search: -32767 nothing matched by the search
// itself, 0 a full match, -1 two acceptable matches (ambiguous).
//
// Type filters: 0 any, 1 payees, 2 payors. Stored types: 1 payee, 2 payor, 3 both. A payee is
// acceptable to a filter unless its type is the filter's opposite, so type 3 always is.
#pragma once

#include <cstdint>
#include <string>

namespace PayeeSearch {

inline constexpr std::int16_t NoMatch = -32767;
inline constexpr std::int16_t Ambiguous = -1;

// Position > 0: found, the payee is in CurrentPayee; < 0: not found, minus the position at which
// the key belongs (-1 before the first, -(n + 1) after the last). Matching is by prefix, in upper
// case, of the name part and of the For part. A type filter outside 0..2 raises error 255.
void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type);
// The payee of that whole name and "for" text (blind to case, as the index is), never one whose
// name or "for" text merely begins with them: both are laid into 255 blanks, so the search
// compares whole texts, and blanks of any kind around them (a TAB, a no-break space) are no part
// of them. A payee the binary search cannot meet where the index holds it (stored by another
// program after or before such blanks, or left by an earlier release where its name no longer
// sorts) is that payee too: a miss asks the ledger once more for the payees of the whole name,
// wherever they stand. Position as FindPayeeByName gives it.
void FindPayeeByWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                          std::int16_t type);
// The same among the names as stored, never a payee stored after blanks, which sorts elsewhere
// than its trimmed name: where a payee writer puts the name it trims.
void FindPayeeByStoredWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                                std::int16_t type);
// The same for a payee's display name ("name", or "name/for"), split at its first "/" after the
// first character as the name window splits a typed name: "Gas-N-Go" is the payee Gas-N-Go with
// no "for" text, never Gas-N-Go 4 nor Gas-N-Go with a "for" text.
void FindPayeeByDisplayName(const std::string& shown, std::int32_t& position, std::int16_t type);
// Moves by step (-1 previous, +1 next; 0 first takes the payee at the position as it is, then
// moves by defaultStep) to the next payee that passes the type filter and the set-number range,
// wrapping at the ends. A position of 0 or less starts from the current payee. After two rounds
// without one it shows NoPayeesFoundMessage.
void StepPayee(std::int16_t& step, std::int16_t defaultStep, std::int32_t& position, std::int16_t type);

// "Payee" for 1, "Payor" for 2, "Payee/Payor" for any other type.
std::string PayeeKindWord(std::int16_t type);
// "From" for type 2, "For" for any other.
std::string ForFromWord(std::int16_t type);
// "No Payee found", with " in Set# 5 thru 9" while a set range is on.
int NoPayeesFoundMessage(std::int16_t type);

std::int16_t& DuplicateCheckOn();
std::int16_t PayeeMatchState();
// Reads payee number into CurrentPayee without its automatic-entry lines (the caller's
// LoadEntries is kept).
void ReadPayeeHeader(std::int32_t number);

// Switch and match state back to their start (test fixtures).
void reset();

}  // namespace PayeeSearch
