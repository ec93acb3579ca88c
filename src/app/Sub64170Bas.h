// Packed dates: the ledger's older 16-bit date form, day + month x 32 + year field x 512, with a
// two-digit year (80..99 as 0..19, 0..43 as 20..63, 45..79 as -1..-35). This module turns date
// texts ("Mmm dd yy" or "Mmm dd yyyy") and dates into packed dates. Unpacking lives in Sub64130Bas.
//
// Range: two-digit years are read back by ExpandYear (0..39 are 2000..2039, 40..99 are
// 1940..1999), so the form holds 1940 to 2039 except 1944, whose year field would read back as
// 1980. A date outside that range, or a day, month or year the bits cannot hold, is refused with
// a RuntimeError rather than packed into some other date. Month names are the English
// abbreviations, matched whatever the letter case or the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Dates.h"

namespace Sub64170Bas {

// "Mmm dd yy" (or a four-digit year; only its last two digits are stored): day, month and
// two-digit year out, and the packed date. Nine blanks or an empty text give day 0, month 0,
// year 80 and packed 0. A text that does not begin with a month abbreviation raises 13; a
// four-digit year outside the range raises 6.
void DateTextToPacked(std::string_view text, std::int16_t& day, std::int16_t& month, std::int16_t& year,
                      std::int16_t& packed);
// day 0..31, month 0..12, two-digit year 0..99 except 44; anything else raises 6.
std::int16_t PackDate(std::int16_t day, std::int16_t month, std::int16_t year);
// A two-digit year made four-digit: below 40 gives 20yy, 40 to 99 gives 19yy, 100 and above stay.
std::int16_t ExpandYear(std::int16_t year);
// A date (or a date text the runtime reads) as a packed date.
std::int16_t DateToPackedDate(kv::DateValue date);
std::int16_t DateToPackedDate(std::string_view dateText);

}  // namespace Sub64170Bas
