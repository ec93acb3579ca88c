// How the grids read and write the values of their typed cells: numbers typed with thousands
// separators, a sign or parentheses; dates typed as "mmddyyyy", "mm/dd/yyyy" and their short
// forms; the fixed-decimal display of float cells; and the typed formulas ("=" expressions) of
// float cells. These are the grid control's own rules for its cells, not the language runtime's
// Val/Format (src/platform/runtime), which program code uses on the texts it reads back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv::cells {

// A number as a user types it into a number cell: blanks around it, an optional "$", a leading
// "-" or "+" (or a trailing "-"), or parentheses for a negative value; digits grouped by ","
// (groups of three after a first group of one to three, the first no 0: "0,500" and "1234,567"
// are no numbers), an optional "." with decimals, an optional exponent. Nothing else may follow.
// "-1,234.56" and "(1,234.56)" give -1234.56; "12abc" and "" give nothing.
std::optional<double> ParseNumber(std::string_view text);
// Whether every character of the text is one a number is typed with: digits, blanks, "$", signs,
// parentheses, "," and ".". No letter: ParseNumber reads "1e3", but an amount is never typed so,
// and a letter in a figure is a slip (a key meant for a button).
bool NumberCharacters(std::string_view text);

// The display of a float cell: exactly `decimals` decimals (rounded half away from zero), the
// thousands grouped by "," when `separator` is set, "-" before a negative value that does not
// round to zero. FormatFixed(-1234.5, 2, true) is "-1,234.50"; FormatFixed(0, 2, false) "0.00".
std::string FormatFixed(double value, int decimals, bool separator);
// The number FormatFixed shows, in units of its last decimal: FixedUnits(-0.145, 2) is -15, as
// "-0.15" shows. Nothing when the value is not finite or its units pass 9e18.
std::optional<std::int64_t> FixedUnits(double value, int decimals);

// Up to 15 significant digits, "." as decimal point, no grouping, no trailing zeros ("-1234.56",
// "0.5", "12"): the Value form of number cells.
std::string PlainNumber(double value);
// True when the text is already what PlainNumber gives for its value: an optional "-", digits
// without a leading zero, and decimals without a trailing zero, at most 15 digits in all, from
// 0.1 up. A cell written with such a text keeps it without a round trip through a double.
bool IsPlainNumberText(std::string_view text);

// A calendar date of a date cell.
struct Ymd {
  int year = 0, month = 0, day = 0;
  // Sortable key yyyymmdd.
  int key() const { return year * 10000 + month * 100 + day; }
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

// The date forms a date cell takes: "mmddyyyy", "mmddyy", "m/d/yyyy", "m/d/yy", "m-d-yyyy",
// "m-d-yy" (blanks around are ignored). Two-digit years: 00-29 are 2000-2029, 30-99 1930-1999.
// The day must exist in its month. Anything else gives nothing.
std::optional<Ymd> ParseDate(std::string_view text);
// "mm/dd/yyyy".
std::string FormatDate(const Ymd& date);
// Parses "mmddyyyy" limits such as "01011930"; nothing when it is not such a date.
std::optional<Ymd> ParseDateLimit(std::string_view mmddyyyy);

// Typed formulas of float cells: the text after "=" is an expression of numbers, cell references
// (column letters and row number, "A1", "B12"), + - * / ^, unary signs and parentheses, and
// SUM(range or list) with ranges such as A1:A5. `cell` gives the numeric value of a referenced
// cell (column from 1, row from 1) or nothing when that cell has no usable value (an empty cell
// counts 0 through the caller).
using CellValueFn = std::function<std::optional<double>(int col, int row)>;
// The value of the formula, or nothing when it does not parse or cannot be evaluated (division
// by zero, a reference that gives nothing). The leading "=" is optional.
std::optional<double> EvaluateFormula(std::string_view formula, const CellValueFn& cell);
// True when the formula parses (references are not evaluated).
bool FormulaParses(std::string_view formula);

// Column letters of a column number (1 "A", 26 "Z", 27 "AA"): the default column headings.
std::string ColumnLetters(int col);

}  // namespace kv::cells
