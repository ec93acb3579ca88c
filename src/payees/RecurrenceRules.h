// The rules of a payee's periodic data: which recurrence codes (HowOftenCode 0..7) take a count
// and in what range, which day of the month a next due date must fall on for the month-bound
// codes, and how code and count are read back from a window that shows them (an option array
// optHowOften 0..7 and count boxes txtHowOften 1, 2, 5, 6, 7). Owns nothing; the checks show
// their own exclamation message and answer false. Nothing here advances a due date.
//
//   code  option                count    day rule for the next due date
//   0     Irregular             (1)      none
//   1     Day(s)                1..255   none
//   2     Week(s)               1..255   none
//   3     1st/15th              (1)      day 1 or 15
//   4     15th/End of Month     (1)      day 15 or the month's last day
//   5     Month(s)              1..255   none
//   6     End of Months         1..255   the month's last day
//   7     Year(s)               1..127   none
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"

namespace RecurrenceRules {

// True for the codes 1, 2, 5, 6 and 7.
bool HowOftenTakesCount(std::int16_t code);
// Days of the month of a two-digit year: February 29 when the year is divisible by 4 (0
// included), else 28; April, June, September and November 30; the other months 31; a month
// outside 1..12 (0 for an empty date) 30.
std::int16_t LastDayOfMonth(std::int16_t month, std::int16_t year);
// Whether the date text ("Mmm dd yy"; blank for none) suits the code's day rule; otherwise the
// message "Next Due Date:" ... "is not 1st or 15th!" (or "15th or end of month( 29)!", "end of
// month( 30)!").
bool CheckDueDateDay(const std::string& dateText, std::int16_t code);
// Whether the count lies in the code's range; a code without a count sets it to 1. Otherwise
// the message "How Often:" ... "must be between 1 and 255!" (" 127 years!" for code 7).
bool CheckHowOftenCount(std::int16_t code, std::int16_t& count);
// The count box of the code checked by CheckHowOftenCount (its leading number, 0 when empty, a
// value beyond 16 bits held at the nearest 16-bit value so that it is refused); the focus goes
// back to the box when it is refused. True at once for a code without a count.
bool ValidateHowOftenCount(std::int16_t code, kv::ControlArray<kv::TextBox>& counts);
// The code of the first option that is on (unchanged when none is) and its count: the count box
// read as a number (a text that is none is reported and reads 0), 1 for a code without a count.
// The range is not checked here.
void ReadHowOftenFromForm(kv::ControlArray<kv::OptionButton>& options, kv::ControlArray<kv::TextBox>& counts,
                          std::int16_t& code, std::int16_t& count);

}  // namespace RecurrenceRules
