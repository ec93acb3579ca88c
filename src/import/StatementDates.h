// The date texts of statement files: OFX dates (yyyymmdd, usually followed by a time and a zone,
// "20240105120000.000[-5:EST]"), six-digit "mmddyy" texts and the register's "mmddyyyy", turned
// into the register's form, the short date form and dates. Owns nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Dates.h"

namespace StatementDates {

// A text the runtime reads as a date gives that date as "mmddyyyy"; a six-character text comes
// back unchanged; any other text is rearranged from its characters 5-6, 7-8 and 1-4 (the month,
// day and year of an OFX date). "" gives "".
std::string OfxDateToMmddyyyy(std::string_view text);
// "" gives "". A text that is not a date is rebuilt as characters 5-6 "/" 7-8 "/" 1-4, then shown
// in the short date form; a text that still gives no date raises error 13 to the caller.
std::string OfxDateToShortDate(std::string_view text);
// 6 characters "mmddyy", 8 "mmddyyyy" and 10 "mm/dd/yyyy" (or any date text of ten characters)
// convert; any other length is the zero date (30 December 1899). A failed conversion shows the
// error box "Error:" ... "Converting date" and the text; Retry converts again, Abort and Ignore
// give the zero date.
kv::DateValue DateTextToDate(std::string_view text);
// Whether a statement line's date text gives a day that exists: a text the runtime reads as a
// date ("1/4/2024"), or one DateTextToDate converts ("mmddyy", "mmddyyyy", ten characters). No
// box: "04312026", "/012/29" or "2024ABCD" is no date, and a reader refuses its line.
bool DateTextReads(std::string_view text);
// Whether a date text is a writer's stand-in for no date: zeros, with or without separators
// ("0", "000000", "00000000", "00/00/0000", "0000-00-00"), or "N/A" in any letter case, blanks
// around it allowed. A line's optional date written so has none, as an optional figure written
// empty has none.
bool NoDatePlaceholder(std::string_view text);
// Whether OfxDateToShortDate shows the statement date (an OFX date, "yyyymmdd" and on) without an
// error: "" and "20240131120000.000[-5:EST]" do, "20260431" does not.
bool StatementDateReads(std::string_view text);

}  // namespace StatementDates
