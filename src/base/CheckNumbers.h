// The one rule for a check number, wherever a text is taken as one: a statement's check or
// reference field, a register row's ID cell (a check number, "Dep" or "Chg"), a ledger row's ID.
// A check number is what the text shows, digits and nothing else; a text that merely begins with
// a number ("1e3", "12abc", "3M") names no check, so no reading turns it into a figure it does not
// show, and no text, however long its number ("1e309"), fails to read. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace CheckNumbers {

// The check number a text holds: ASCII digits alone, blanks around them allowed, given without
// their leading zeros (" 0012 " gives "12"). Empty for any other text and for zero: "1e3",
// "12abc", "-5", "1.5", "1 004", "0", "Chg" and "" hold none.
std::string CheckNumberDigits(std::string_view text);
// Whether the text holds a check number (CheckNumberDigits is not empty).
bool HoldsCheckNumber(std::string_view text);
// The check number a text holds as the ledger keeps it: its last nine digits, without their
// leading zeros ("1234567890" gives "234567890"). Empty when it holds none, or nine zeros.
std::string LedgerCheckDigits(std::string_view text);

}  // namespace CheckNumbers
