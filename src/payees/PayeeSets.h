// Payee set numbers: every payee carries a set number 0 to 9999 by which the user groups payees,
// and a program-wide range of set numbers narrows the payee pick list and Prev/Next stepping.
// Owns nothing: the range lives in EntitySettings elements 47 (From) and 48 (To), 0 at start and
// never stored; From 0 means no range, whatever To holds.
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class TextBox;
}

namespace PayeeSets {

inline constexpr std::int16_t MaxSetNumber = 9999;

std::int16_t& PayeeSetFrom();
std::int16_t& PayeeSetTo();
// True when the set number lies in the range (or no range is set).
bool InPayeeSetRange(std::int16_t setNumber);

// Asks for a range in the edit box "Use Set Number"; OK writes it into from and to (From 0 gives
// no range, a To of 0 or below From becomes From), Cancel leaves them. A number beyond 0 to 9999
// is refused with a message and the box shown again.
void AskPayeeSetRange(std::int16_t& from, std::int16_t& to);
// "" without a range; "Set# 5", or "Set# 5 thru 12".
std::string PayeeSetCaption();
// -1 when the box holds a set number 0 to 9999; otherwise a message, the focus back on the box,
// and 0.
std::int16_t ValidateSetNumberField(kv::TextBox& txtSetNum);

}  // namespace PayeeSets
