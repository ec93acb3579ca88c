#include "import/DecimalMarks.h"

#include <algorithm>
#include <utility>

namespace DecimalMarks {

namespace {

bool digitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number without the blanks, signs, "$" and parentheses around it.
std::string_view numberCore(std::string_view text) {
  constexpr std::string_view around = " \t-+$()";
  const std::size_t first = text.find_first_not_of(around);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(around) - first + 1);
}

// Digits grouped by `mark` in threes after a first group of one to three digits, the first no 0:
// "1,234", "12.345.678". Such a number may group thousands; "0,500" and "1234,567" never do.
bool groupsThousands(std::string_view core, char mark) {
  std::size_t from = 0, groups = 0;
  for (;;) {
    const std::size_t at = core.find(mark, from);
    const std::string_view group = core.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (!digitsOnly(group)) return false;
    if (groups == 0 ? group.size() > 3 || group.front() == '0' : group.size() != 3) return false;
    ++groups;
    if (at == std::string_view::npos) return groups > 1;
    from = at + 1;
  }
}

// True when every "." before `end` closes a group whose digits are 1 to 3 long at the start and
// 3 after it, and no "," stands there: the "." only group digits ("1.234.567").
bool pointsGroupDigits(std::string_view text, std::size_t end) {
  bool grouped = false;
  int digits = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == ',') return false;
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      if (digits == 0 || digits > 3 || (grouped && digits != 3)) return false;
      grouped = true;
      digits = 0;
    }
  }
  return !grouped || digits == 3;
}

void eraseEvery(std::string& text, char c) { text.erase(std::remove(text.begin(), text.end(), c), text.end()); }

}  // namespace

Mark MarkShownBy(std::string_view number) {
  // Nearly every number a file without its mark shows: no separator at all.
  if (std::none_of(number.begin(), number.end(), [](char c) { return c == ',' || c == '.'; })) return Mark::Unknown;
  const std::string_view core = numberCore(number);
  for (const auto& [mark, other] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
    const std::size_t at = core.rfind(mark);
    if (at == std::string_view::npos || core.find(other, at) != std::string_view::npos) continue;
    const std::string_view whole = core.substr(0, at);
    if (!digitsOnly(core.substr(at + 1)) || !(whole.empty() || digitsOnly(whole) || groupsThousands(whole, other)))
      continue;
    if (groupsThousands(core, mark)) return Mark::Unknown;
    return mark == ',' ? Mark::Comma : Mark::Point;
  }
  if (groupsThousands(core, ',')) return Mark::Point;
  if (groupsThousands(core, '.')) return Mark::Comma;
  return Mark::Unknown;
}

bool AgainstFileMark(std::string_view number, Mark fileMark, Figure figure, Unmarked unmarked) {
  if (fileMark == Mark::Unknown) return false;
  if (const Mark shown = MarkShownBy(number); shown != Mark::Unknown) return shown != fileMark;
  if (figure != Figure::Money || unmarked == Unmarked::BothDecimal) return false;
  // Shows no mark: a lone separator before three digits that may group them ("2,500"), or none.
  const std::string_view core = numberCore(number);
  const char decimal = fileMark == Mark::Comma ? ',' : '.';
  return core.find(decimal == ',' ? '.' : ',') == std::string_view::npos &&
         std::count(core.begin(), core.end(), decimal) == 1 && groupsThousands(core, decimal);
}

void ReadNumber(std::string& number, Mark fileMark, Unmarked unmarked) {
  // Every amount of a statement passes here. A decimal point with fewer than three digits after it
  // ("-12.34") reads as it stands, whatever stands before it: nothing more is looked at.
  std::size_t back = number.size();
  while (back > 0 && number[back - 1] != '.' && number[back - 1] != ',') --back;
  if (back == 0 || (number[back - 1] == '.' && number.size() - back < 3)) return;
  const std::size_t last = back - 1;
  const char mark = number[last];
  const auto commas = std::count(number.begin(), number.end(), ',');
  const auto points = std::count(number.begin(), number.end(), '.');
  if (commas + points == 1 && number.size() - last > 3 && groupsThousands(numberCore(number), mark)) {
    const bool groups = fileMark == Mark::Unknown ? mark == ',' && unmarked == Unmarked::CommaGroups
                                                  : (mark == ',') == (fileMark == Mark::Point);
    if (groups) number.erase(last, 1);
    else if (mark == ',') number[last] = '.';
    return;
  }
  if (commas == 0) {
    if (points > 1 && groupsThousands(numberCore(number), '.')) eraseEvery(number, '.');
    return;
  }
  // The comma is the decimal separator when any "." before it only groups digits. With another
  // comma before it the commas group digits ("1,234,567"), and a text grouped otherwise
  // ("4,5,0") is no number: either stays as written, and is read whole or not at all.
  if (mark == '.' || !pointsGroupDigits(number, last)) return;
  std::string read;
  read.reserve(number.size());
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i == last) read += '.';
    else if (number[i] != '.' && number[i] != ',') read += number[i];
  }
  number.swap(read);
}

}  // namespace DecimalMarks
