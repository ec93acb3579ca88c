// The runtime's Format: numbers and dates written by a pattern.
//
// Number patterns: "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point, "," between digit placeholders groups thousands (before the point or at the end it
// divides by 1000), "%" multiplies by 100, "\x" and "..." literal text, other characters literal;
// up to three sections "positive;negative;zero". Digits beyond the placeholders of the integer
// part are all shown; the value is rounded half away from zero at the last decimal placeholder.
//   Format(0.05, "##,###,###,###.00")  ".05"      Format(1234, "#,##0.####")  "1,234."
//   Format(5, "0#")  "05"                         Format(0, "#")  ""
// A value that rounds to zero shows no minus sign.
//
// Date patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), y (day of year)
// yy yyyy, q, h hh, n nn, s ss, AM/PM am/pm A/P a/p, "/" and ":" and other characters literal;
// letter case of the tokens does not matter ("Mmm" and "mmm" both give "Jan"); named forms
// "General Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time",
// "Short Time". Month and weekday names are English whatever the locale. The short date is
// m/d/yyyy and the long time h:nn:ss AM/PM.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"

namespace kv {

// Numbers with the regional separators (for display).
std::string Format(double value, std::string_view pattern);
// Numbers with given separators.
std::string Format(double value, std::string_view pattern, const NumberSeparators& separators);
// Numbers with "." and "," whatever the regional settings: for SQL text and files.
std::string FormatInvariant(double value, std::string_view pattern);

// Dates. An empty pattern gives the general date form.
std::string Format(DateValue date, std::string_view pattern);
// The general date form (CStr of a date): the short date, the long time, or both when the
// value has a date and a time.
std::string GeneralDate(DateValue date);

// Format of a text, as the runtime formats a text value: a numeric text is formatted as the
// number, a date text (IsDate) as the date, any other text is returned unchanged.
std::string FormatText(std::string_view text, std::string_view pattern);

// True when the pattern formats dates (holds a date or time token or is a named date form).
bool IsDatePattern(std::string_view pattern);

}  // namespace kv
