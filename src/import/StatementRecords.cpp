#include "import/StatementRecords.h"

#include <algorithm>
#include <cctype>

#include "base/TextFields.h"
#include "import/StatementRows.h"
#include "import/UnpostedFile.h"
#include "platform/runtime/Text.h"

namespace StatementRecords {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The fields of a whole record of each delimited layout, and the characters of a fixed one.
constexpr std::size_t kCsvFields = 46, kTabFields = 9, kUnpostedFields = 16;
constexpr std::size_t kFixedCharacters = 89, kLongRecordCharacters = 104;
// The fields or characters a line must hold to reach its amount: a line ending before it can make
// no row alone.
constexpr std::size_t kCsvAmountField = 15, kTabAmountField = 5, kUnpostedAmountField = 7;
constexpr std::size_t kFixedAmountStart = 32;

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The text without the blanks around it.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A field that has the look of a date: "01/15/2024", "20240115", "2024-01-15" (digits, slashes and
// dashes, from a digit on, at least four digits). No amount has it ("-1.00", "1,500.00").
bool dateShaped(std::string_view text) {
  text = trimmed(text);
  if (text.size() < 6 || text.size() > 10 || !isDigit(text.front())) return false;
  std::size_t digits = 0;
  for (const char c : text) {
    if (isDigit(c)) ++digits;
    else if (c != '/' && c != '-') return false;
  }
  return digits >= 4;
}

// A word of a code or a description: letters and what joins them, no digit ("buy",
// "margin_interest", "DIVIDEND INCOME", "; ").
bool wordShaped(std::string_view text) {
  return !blank(text) && std::none_of(text.begin(), text.end(), isDigit);
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(start[i])))
      return false;
  return true;
}

// Where a quoted field that the text leaves open begins: a quote at a field's start (blanks before
// it passed over) whose closing quote does not come; npos when there is none. The fields run as the
// layout's reader splits them: a CSV field with a quote before its comma runs to the quote's
// partner and the character after that is passed over (TextFields::ParseFieldsDelimited); an
// unposted field's doubled quote stands for one, and the field runs on to the next comma
// (UnpostedFile::SplitUnpostedLine). A quote inside a field that no partner follows is an ordinary
// character to both.
std::size_t openQuote(std::string_view text, bool unposted) {
  constexpr std::size_t npos = std::string_view::npos;
  std::size_t pos = text.find_first_not_of(' ');
  while (pos != npos && pos < text.size()) {
    const std::size_t comma = std::min(text.find(',', pos), text.size());
    const std::size_t quote = text.find('"', pos);
    if (quote < comma) {
      std::size_t close = text.find('"', quote + 1);
      while (unposted && close != npos && close + 1 < text.size() && text[close + 1] == '"')
        close = text.find('"', close + 2);
      if (close == npos) {
        if (quote == pos) return quote;
        pos = comma + 1;
      } else if (unposted) {
        pos = std::min(text.find(',', close + 1), text.size()) + 1;
      } else {
        pos = close + 2;
      }
    } else {
      pos = comma + 1;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return npos;
}

// Where the quoted field a line end left open closes in the next line: its first quote (one that
// is not doubled, in an unposted line); npos when the whole line is inside the field.
std::size_t closingQuote(std::string_view text, bool unposted) {
  std::size_t close = text.find('"');
  while (unposted && close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == '"')
    close = text.find('"', close + 2);
  return close;
}

// A fixed record's characters as written: a letter of two UTF-8 bytes (one byte of a Windows-1252
// file) is one.
class Characters {
 public:
  explicit Characters(std::string_view line) : ascii_(ascii(line)) {
    if (ascii_) {
      text_ = line;
    } else {
      text_ = StatementRows::LineAsUtf8(line, buffer_);
    }
    count_ = ascii_ ? text_.size() : kv::CharCount(text_);
  }
  std::size_t count() const { return count_; }
  // Characters from..to (1-based), fewer where the line is shorter.
  std::string_view at(std::size_t from, std::size_t to) const {
    if (ascii_) return from > text_.size() ? std::string_view() : text_.substr(from - 1, to - from + 1);
    return kv::MidChars(text_, from, to - from + 1);
  }

 private:
  bool ascii_;
  std::string buffer_;
  std::string_view text_;
  std::size_t count_ = 0;
};

bool isFixedComment(const Characters& line) {
  const std::string_view kind = line.at(10, 11);
  return kind == "xc" || kind == "; ";
}

// A fixed record's start: its account (1-8), a blank, its code (10-11) and a blank, where a line
// cut inside a record has the middle of a field.
bool fixedStart(const Characters& line) {
  return line.count() >= 12 && !blank(line.at(1, 8)) && line.at(9, 9) == " " && !blank(line.at(10, 11)) &&
         line.at(12, 12) == " ";
}

// A 104-character record's start: its account, a blank, its date (10-15) and a blank; or a comment.
bool longRecordStart(const Characters& line) {
  if (line.at(1, 1) == ";") return true;
  const std::string_view date = line.at(10, 15);
  return line.count() >= 16 && !blank(line.at(1, 8)) && line.at(9, 9) == " " && date.size() == 6 &&
         std::all_of(date.begin(), date.end(), isDigit) && line.at(16, 16) == " ";
}

}  // namespace

bool RecordReader::Next(std::string& record) {
  LineShape shape;
  if (haveAhead_) {
    record.swap(ahead_);
    shape = aheadShape_;
    haveAhead_ = false;
  } else {
    if (!readLine(record)) return false;
    shape = ShapeOf(record);
  }
  if (shape.heading && layout_ == Layout::Csv) {
    // A writer that ends its heading with an empty field ends every line so: its lines hold as many.
    std::int32_t count = 0;
    TextFields::ParseFieldsDelimited(record, count, fields_, ",");
    headingFields_ = count > 1 && fields_[static_cast<std::size_t>(count)].empty() ? static_cast<std::size_t>(count) : 0;
  }
  Extent extent{shape.size, shape.open};
  bool cut = false;
  // A line that begins a record is a record's own, whatever follows it; the first record line of a
  // file is one, as no record before it can have been cut.
  const bool begins = !shape.blank && !shape.heading && (!recordSeen_ || startsRecord(record));
  if (!shape.blank && !shape.heading) recordSeen_ = true;
  if (begins) noteAccount(record);
  while (!shape.blank && !shape.heading && (extent.size < whole() || extent.open)) {
    if (!readLine(ahead_)) break;
    aheadShape_ = ShapeOf(ahead_);
    if (!joins(extent, !shape.readable && begins, cut, ahead_, aheadShape_)) {
      haveAhead_ = true;
      break;
    }
    extent = extended(extent, ahead_, aheadShape_);
    record += '\n';
    record += ahead_;
    if (!cut) {
      // A record cut inside its account names it whole once its lines are joined: the next
      // record of the account begins a record.
      noteAccount(StatementRows::WithoutLineFeeds(record));
    }
    cut = true;
  }
  return true;
}

std::string_view RecordReader::trimmedStart(std::string_view line) const {
  // A tab-separated line's leading blanks are dropped before it is read.
  return layout_ == Layout::Tabs ? line.substr(std::min(line.find_first_not_of(' '), line.size())) : line;
}

std::string_view RecordReader::accountAsWritten(std::string_view line) const {
  line = trimmedStart(line);
  switch (layout_) {
    case Layout::Csv:
    case Layout::Unposted: return line.substr(0, std::min(line.find(','), line.size()));
    case Layout::Tabs: return line.substr(0, std::min(line.find('\t'), line.size()));
    case Layout::Fixed:
    case Layout::Fixed104: return line.substr(0, 8);
  }
  return {};
}

void RecordReader::noteAccount(std::string_view record) {
  const std::string_view account = accountAsWritten(record);
  // Only an account the record holds whole, its delimiter (or the blank after a fixed one) after it.
  const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
  const std::string_view start = trimmedStart(record);
  if (fixed ? start.size() < 9 || start[8] != ' ' : start.size() <= account.size() || start[account.size()] == '\n')
    return;
  if (blank(account) || std::find(accounts_.begin(), accounts_.end(), account) != accounts_.end()) return;
  // A file names a few accounts; a file of many keeps the latest, as its records come by account.
  constexpr std::size_t kAccountsKept = 8;
  if (accounts_.size() == kAccountsKept) accounts_.erase(accounts_.begin());
  accounts_.emplace_back(account);
}

LineShape RecordReader::ShapeOf(std::string_view line) {
  LineShape shape;
  shape.blank = blank(line);
  if (shape.blank) return shape;
  switch (layout_) {
    case Layout::Csv: {
      shape.size = delimitedFields(line, shape.open);
      const std::string_view start = trimmed(line);
      if (startsWithNoCase(start, "ACCOUNT_IDENTIFIER") || startsWithNoCase(start, "\"ACCOUNT_IDENTIFIER")) {
        std::int32_t count = 0;
        TextFields::ParseFieldsDelimited(line, count, fields_, ",");
        shape.heading = kv::UCase(fields_[1]) == "ACCOUNT_IDENTIFIER";
      }
      shape.readable = shape.size >= kCsvAmountField;
      break;
    }
    case Layout::Tabs:
      shape.size = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
      shape.heading = trimmed(line).substr(0, 7) == "Account";
      shape.readable = shape.size >= kTabAmountField;
      break;
    case Layout::Unposted:
      shape.size = delimitedFields(line, shape.open);
      shape.readable = shape.size >= kUnpostedAmountField;
      break;
    case Layout::Fixed:
    case Layout::Fixed104: {
      const Characters characters(line);
      shape.size = characters.count();
      shape.readable = shape.size >= kFixedAmountStart || isFixedComment(characters);
      // A 104-character record is read as one only at its full length: shorter, it is no fixed
      // record either.
      if (layout_ == Layout::Fixed104 && longRecordStart(characters))
        shape.readable = shape.size == kLongRecordCharacters || characters.at(1, 1) == ";";
      break;
    }
  }
  return shape;
}

bool RecordReader::readLine(std::string& line) {
  std::string_view view;
  if (!file_.AnyLineInput(view)) return false;
  if (view.starts_with(kByteOrderMark)) view.remove_prefix(kByteOrderMark.size());
  line.assign(view);
  return true;
}

bool RecordReader::joins(const Extent& extent, bool takesStart, bool cut, std::string_view next,
                         const LineShape& shape) {
  if (shape.blank || shape.heading || extended(extent, next, shape).size > whole()) return false;
  // A line after a quoted field left open begins inside it: only a whole account at its start, or
  // a record's shape, makes it a record's start.
  if (!startsRecord(next, !extent.open)) return true;
  // A record's first line that can make no row alone takes what looks like a record's start: the
  // rest of a record cut inside its account has its fields where a record's are.
  return !cut && takesStart;
}

bool RecordReader::startsRecord(std::string_view line, bool partOfAccount) {
  // A record of an account read before: its account whole and what follows it, or the line a
  // part of the account's start (a line end cut the record inside its account).
  const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
  const char delimiter = layout_ == Layout::Tabs ? '\t' : ',';
  const std::string_view start = trimmedStart(line);
  for (const std::string& account : accounts_) {
    if (start.size() > account.size() ? start.starts_with(account) && (fixed || start[account.size()] == delimiter)
                                      : partOfAccount && std::string_view(account).starts_with(start))
      return true;
  }
  return startsByShape(line);
}

bool RecordReader::startsByShape(std::string_view line) {
  const auto field = [this](std::size_t n) -> std::string_view {
    return n < fields_.size() ? std::string_view(fields_[n]) : std::string_view();
  };
  switch (layout_) {
    case Layout::Csv: {
      std::int32_t count = 0;
      TextFields::ParseFieldsDelimited(line, count, fields_, ",");
      // Its account, its transaction type (a word) in field 9 and its date in field 10.
      return count >= 10 && !blank(field(1)) && wordShaped(field(9)) && dateShaped(field(10));
    }
    case Layout::Tabs: {
      // Its account, its description (a word) and its date in field 4.
      std::vector<std::string_view> parts;
      const std::string_view work = trimmed(line);
      for (std::size_t from = 0; parts.size() < 4;) {
        const std::size_t tab = work.find('\t', from);
        parts.push_back(work.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
      }
      return parts.size() >= 4 && !blank(parts[0]) && wordShaped(parts[1]) && dateShaped(parts[3]);
    }
    case Layout::Unposted: {
      // Its account, its code and its date, the first three of the 16 fields.
      const std::vector<std::string> parts = UnpostedFile::SplitUnpostedLine(line);
      return parts.size() >= 3 && !blank(parts[0]) && (parts[1].empty() || wordShaped(parts[1])) &&
             dateShaped(parts[2]);
    }
    case Layout::Fixed: return fixedStart(Characters(line));
    case Layout::Fixed104: {
      const Characters characters(line);
      return fixedStart(characters) || longRecordStart(characters);
    }
  }
  return true;
}

std::size_t RecordReader::delimitedFields(std::string_view text, bool& open) const {
  const bool unposted = layout_ == Layout::Unposted;
  const auto count = [unposted](std::string_view t) -> std::size_t {
    if (blank(t)) return 0;
    return unposted ? UnpostedFile::SplitUnpostedLine(t).size()
                    : static_cast<std::size_t>(TextFields::CountFieldsDelimited(t, ","));
  };
  const std::size_t quote = openQuote(text, unposted);
  open = quote != std::string_view::npos;
  // An open field is counted with the fields before it; what follows its quote is inside it.
  return open ? std::max<std::size_t>(count(text.substr(0, quote)), 1) : count(text);
}

RecordReader::Extent RecordReader::extended(const Extent& extent, std::string_view next, const LineShape& shape) const {
  switch (layout_) {
    case Layout::Fixed:
    case Layout::Fixed104: return {extent.size + shape.size, false};
    case Layout::Tabs: return {extent.size + shape.size - 1, false};
    case Layout::Csv:
    case Layout::Unposted: break;
  }
  // Two delimited lines of one record share the field the line end cut.
  if (!extent.open) return {extent.size + std::max<std::size_t>(shape.size, 1) - 1, shape.open};
  // The record ends inside a quoted field: the line is inside it up to the field's closing quote.
  const bool unposted = layout_ == Layout::Unposted;
  const std::size_t close = closingQuote(next, unposted);
  if (close == std::string_view::npos) return {extent.size, true};
  // After the closing quote the reader takes the next field after the delimiter (the CSV reader
  // passes over the one character after the quote, the unposted reader goes on to its next comma).
  std::size_t from;
  if (unposted) {
    const std::size_t comma = next.find(',', close + 1);
    if (comma == std::string_view::npos) return {extent.size, false};
    from = comma + 1;
  } else {
    if (close + 1 >= next.size()) return {extent.size, false};
    from = close + 2;
  }
  const std::string_view rest = next.substr(std::min(from, next.size()));
  bool open = false;
  const std::size_t fields = delimitedFields(rest, open);
  return {extent.size + std::max<std::size_t>(fields, 1), open};
}

std::size_t RecordReader::whole() const {
  switch (layout_) {
    case Layout::Csv: return std::max(kCsvFields, headingFields_);
    case Layout::Tabs: return kTabFields;
    case Layout::Unposted: return kUnpostedFields;
    case Layout::Fixed: return kFixedCharacters;
    case Layout::Fixed104: return kLongRecordCharacters;
  }
  return 0;
}

}  // namespace StatementRecords
