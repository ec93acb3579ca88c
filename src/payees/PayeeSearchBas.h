// The payee name search: turns a typed or remembered name (with an optional "/" and "for" text)
// into a position of PayeeIndex, the payee numbers in name order, by a binary search that reads
// each probed payee from the database into CurrentPayee (no names are kept in memory). Matching is
// by prefix of the upper-cased texts: the key "SMI" finds "Smith", "SMITH/HO" finds "Smith" for
// "Home". Owns the search's state: whether a hit is checked for a second match, and the state the
// last search left (0 a full match, -1 ambiguous, -32767 no match of its own).
#pragma once

#include <cstdint>
#include <string>

namespace PayeeSearchBas {

// Position > 0: found, and CurrentPayee holds that payee. Position < 0: not found, minus the
// position where the key belongs (-1 before the first entry, -(count + 1) after the last). type:
// 0 any, 1 payees, 2 payors (a payee of the other kind is found only when no other matches);
// another value raises error 255. Callers pass position 0.
void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type);

// The position of CurrentPayee's number in PayeeIndex (entries compared by absolute value); 0 when
// it is not there, the index is empty, or the number is negative.
void FindPayeeIndex(std::int32_t& position);

// Reads the payee into CurrentPayee without its automatic-entry lines.
void ReadPayeeHeader(std::int32_t payeeNo);

// -1 once a look-up wants a hit followed by a scan for a second acceptable match; 0 at start.
std::int16_t& DuplicateCheckOn();
// -32767 no match found by the search itself, 0 a full match, -1 two acceptable matches seen.
std::int16_t PayeeMatchState();

void reset();

}  // namespace PayeeSearchBas
