// Packed dates: the ledger's older 16-bit date form, day + month x 32 + year field x 512, with a
// two-digit year (80..99 as 0..19, 0..43 as 20..63, 45..79 as -1..-35). This module turns date
// texts ("Mmm dd yy" or "Mmm dd yyyy") and dates into packed dates. Unpacking lives in PackedDates.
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

namespace PackedDates {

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

// Packed dates back to their parts and texts (the form is described in PackedDates.h): the
// nine-character date text "Mmm dd yy" and any date pattern of the runtime's Format.

// packed 0: text of nine blanks, the numeric outputs untouched. Otherwise day, month and the raw
// year field go out; a day or month of 0 gives nine blanks (year keeps the raw field), else the
// year is decoded to two digits and the text built ("Jan  5 05"). A month field of 13 to 15 is
// no date and raises 5.
void UnpackDate(std::int16_t packed, std::int16_t& day, std::int16_t& month, std::int16_t& year, std::string& text);
std::string PackedDateText(std::int16_t packed);
// The packed date formatted with the pattern ("yyyy-mm-dd"); the two-digit year is read back as
// ExpandYear does, whatever the runtime's own window. A failure shows the error box: Retry repeats
// the failing step, Ignore after the unpacking goes on to the formatting, Ignore after the
// formatting and Abort give "". A packed 0 gives nine blanks.
std::string FormatPackedDate(std::int16_t packed, std::string_view pattern);

}  // namespace PackedDates
