// The line list of an investment row: the journal line, a quantity memo, a text memo, the
// investment account's line and, for a sale, a gain line and a basis-difference line. Lines are
// numbered 1 to 6 (element 0 stays unused). This module holds the list's rules alone: which
// lines are written (shortening) and how they are chained (link values); writing them is
// InvestmentPosting's. Pure functions; owns nothing.
//
// Money: amounts in cents, as the row's Transactions Amount (positive); an ID below 0 turns a
// line's amount into the other direction when it is written and booked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace InvestmentLines {

struct Line {
  std::int32_t id = 0;       // the row's check number on lines 1 and 4 (-2: a deposit); -1 a memo
                             // line; -2 the gain line; 0 the basis-difference line
  std::int32_t account = 0;  // 0 on memo lines
  double amount = 0;         // cents; on a quantity memo minus the quantity
  std::int16_t date = 0;     // packed, on a quantity memo
  bool textMemo = false;     // a memo line holding text rather than a quantity
  std::string text;          // a text memo's text, at most 255 characters
  bool isMemo() const { return id == -1; }
  bool isTextMemo() const { return id == -1 && textMemo; }
  bool isQuantityMemo() const { return id == -1 && !textMemo; }
  // The line's amount as booked: negated when its ID is below 0.
  double booked() const { return id < 0 ? -amount : amount; }
};
using Lines = std::vector<Line>;  // 7 elements: 0 unused, lines 1 to 6

inline Line AmountLine(std::int32_t id, std::int32_t account, double amount) {
  Line line;
  line.id = id;
  line.account = account;
  line.amount = amount;
  return line;
}
inline Line QuantityMemo(double quantity, std::int16_t date) {
  Line line;
  line.id = -1;
  line.amount = -quantity;
  line.date = date;
  return line;
}
inline Line TextMemo(std::string text) {
  Line line;
  line.id = -1;
  line.textMemo = true;
  line.text = std::move(text);
  return line;
}

// The last line kept: going from first + 1, the list ends before the first empty line. A text
// memo is empty when its text is blank; a quantity memo never is; an amount line is empty when
// its amount is zero cents, except the investment account's line (first + 3) while flag is not 0.
int LastKeptLine(const Lines& lines, int first, int last, int flag);

// Link values 0..last: for each line i from first + 1 to last, element i - 1 is -1 when line i is
// a memo line and 1 otherwise; element last is 0.
std::vector<std::int32_t> BuildLineLinks(const Lines& lines, int first, int last);

}  // namespace InvestmentLines
