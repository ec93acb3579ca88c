// Conversions between the text forms a date takes in the windows, and the key filter of date
// boxes with its day-stepping keys:
//   Mon dd yy   "Jan  5 24"  (9 characters; a one-digit day has a blank in front)
//   mmddyy      "010524"
//   mm/dd/yy    "01/05/24"   ("-" may stand for "/")
//   short date  the runtime's month/day/year text with "/" ("1/5/2024")
// No conversion here widens a two-digit year; the runtime's date reading does where a text is
// read as a date. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace kv {
class TextBox;
}

namespace DateTexts {

// The key filter of a date box: "+", "=", ">", "." move the date a day on and "-", "_", "<", ","
// a day back (the key is swallowed); Esc is swallowed; Backspace and Enter pass; a letter typed
// into an empty or wholly selected box is upper-cased, into a box of one or two characters
// lower-cased, so a month typed in any case reads "Jan".
void DateBoxKeyPress(int& keyAscii, kv::TextBox& box);
// Moves the box's date by the days given and shows it in the "Mon dd yy" form, all selected; a
// box whose text is no date stays as it is.
void AddDaysToDateBox(int days, kv::TextBox& box);

// "01/05/24" gives "Jan  5 24"; a month outside 1..12 gives January; "" gives "".
std::string MDYToMonDY(std::string_view text);
// "010524" gives "Jan  5 24"; as MDYToMonDY otherwise.
std::string MMDDYYToMonDY(std::string_view text);
// A date text as "mmddyy"; six blanks when the text is no date.
std::string DateToMMDDYY(std::string_view text);
// Month and day widened to two digits, and a one-digit year to two: "1/5/4" gives "01/05/04".
std::string PadDateText(std::string_view text);
// A month/day/year text as "mm/dd/yy" ("01/16/2024" gives "01/16/24"; a year-first text gives its
// last eight characters).
std::string DateTextToMDY(std::string_view text);
// mm/dd/yy (or a four-digit year) as the runtime's short date with month and day widened to two
// digits; "" when the text is no date.
std::string ShortDateText(std::string_view text);
// True for a text longer than six characters with "-" third-last and sixth-last ("01-05-24").
bool IsDashedDate(std::string_view text);

}  // namespace DateTexts
