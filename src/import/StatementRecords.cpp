#include "import/StatementRecords.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/TextFields.h"
#include "import/MspwReader.h"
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
// A CSV record's other fields its reader reads from its figures on: the commission (12) to field
// 16 after the amount, the name (36) and the memo (37). A tab-separated record's quantity follows
// its amount, and its class (9) ends it.
constexpr std::size_t kCsvCommissionField = 12, kCsvNameField = 36, kCsvMemoField = 37, kTabClassField = 9;
// A CSV record's field after its amount, which a writer may fill with a figure or a date; a comma
// inside an unquoted amount ("-1,234.56") puts the amount's rest there.
constexpr std::size_t kCsvAfterAmountField = 16;
// A tab-separated record's dates, its amount and quantity.
constexpr std::size_t kTabSettledField = 3, kTabDateField = 4, kTabQuantityField = 6;
constexpr std::size_t kFixedAmountStart = 32, kFixedCommissionStart = 72;
// A fixed record's start: its account, a blank, its code and a blank.
constexpr std::size_t kFixedStartCharacters = 12, kFixedAccountCharacters = 8;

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

// A spreadsheet's line naming the file's separator: "sep=" and one character, nothing more.
bool separatorLine(std::string_view line) {
  line = trimmed(line);
  return line.size() == 5 && startsWithNoCase(line, "sep=");
}

// The fields of a delimited text, counted in one pass over its characters as its reader splits them
// (`unposted`: as UnpostedFile::SplitUnpostedLine does, else as TextFields::ParseFieldsDelimited),
// none of them kept, so that a line costs what its length costs. A field whose quote comes before
// its comma runs to the quote's partner: the CSV reader passes over the character after it, and a
// doubled quote stands for one in an unposted field, which runs on to the next comma. A quote
// without a partner is an ordinary character, but at a field's start (blanks passed over), where
// the text ends inside the quoted field it opens: `open`, that field counted with those before it.
// `trailing`: the empty fields at the text's end.
std::size_t delimitedCount(std::string_view text, bool unposted, bool& open, std::size_t& trailing) {
  constexpr std::size_t npos = std::string_view::npos;
  open = false;
  trailing = 0;
  const std::string_view work = trimmed(text);
  const std::size_t n = work.size();
  if (n == 0) return 0;
  if (!unposted && work.find('"') == npos) {
    // No quote: a comma ends each field, and the text's end the last one.
    for (std::size_t i = n; i-- > 0 && (work[i] == ',' || work[i] == ' ');)
      if (work[i] == ',') ++trailing;
    return static_cast<std::size_t>(std::count(work.begin(), work.end(), ',')) + 1;
  }
  // A quote's partner: the next quote, one that is not doubled in an unposted field.
  const auto partnerOf = [&](std::size_t quote) {
    std::size_t close = work.find('"', quote + 1);
    while (unposted && close != npos && close + 1 < n && work[close + 1] == '"') close = work.find('"', close + 2);
    return close;
  };
  const auto commaFrom = [&](std::size_t from) {
    while (from < n && work[from] != ',') ++from;
    return from;
  };
  std::size_t pos = 0, count = 0, filled = 0;
  while (pos <= n) {
    ++count;
    std::size_t j = pos;
    while (j < n && work[j] != ',' && work[j] != '"') ++j;
    if (j < n && work[j] == '"') {
      const std::size_t close = partnerOf(j);
      if (close != npos) {
        if (close > j + 1) filled = count;
        pos = unposted ? commaFrom(close + 1) + 1 : close + 2;
      } else if (j == pos) {
        open = true;  // no quote follows it: the field runs on past the line's end
        return count;
      } else {
        filled = count;
        pos = commaFrom(j) + 1;
      }
    } else {
      if (j > pos) filled = count;
      pos = j + 1;
    }
    while (pos < n && work[pos] == ' ') ++pos;
  }
  trailing = count - filled;
  return count;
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

// A fixed record's start: its account (1-8, "   12345" written right-aligned too), a blank, its
// code (10-11), a blank and, but in a comment line, its date (13-18), where a line cut inside a
// record has the middle of a field: the rest of a 104-character record, "    5.00 CS    ", has a
// figure where an account stands and no date.
bool fixedStart(const Characters& line) {
  return line.count() >= 12 && !blank(line.at(1, 8)) && line.at(9, 9) == " " && !blank(line.at(10, 11)) &&
         line.at(12, 12) == " " && (isFixedComment(line) || !blank(line.at(13, 18)));
}

// A 104-character record's start: its account, a blank, its date (10-15) and a blank; or a comment.
bool longRecordStart(const Characters& line) {
  if (line.at(1, 1) == ";") return true;
  const std::string_view date = line.at(10, 15);
  return line.count() >= 16 && !blank(line.at(1, 8)) && line.at(9, 9) == " " && date.size() == 6 &&
         std::all_of(date.begin(), date.end(), isDigit) && line.at(16, 16) == " ";
}

// A fixed record's fields from its amount on, in their columns: figures and the date right-aligned
// (no writer ends a record before a figure's last column), texts left-aligned, blanks between.
struct FixedField {
  std::size_t from, to;
  enum class Kind { Figure, Date, Text, Blank } kind;
};
constexpr FixedField kFixedFields[] = {
    {32, 43, FixedField::Kind::Figure}, {44, 50, FixedField::Kind::Text},   {51, 51, FixedField::Kind::Blank},
    {52, 63, FixedField::Kind::Figure}, {64, 70, FixedField::Kind::Text},   {71, 71, FixedField::Kind::Blank},
    {72, 80, FixedField::Kind::Figure}, {81, 81, FixedField::Kind::Blank},  {82, 87, FixedField::Kind::Date},
    {88, 88, FixedField::Kind::Blank},  {89, 89, FixedField::Kind::Text},
};

// The field of a fixed record that holds a column from the amount on; none past the record.
const FixedField* fixedFieldAt(std::size_t column) {
  for (const FixedField& f : kFixedFields)
    if (column >= f.from && column <= f.to) return &f;
  return nullptr;
}

// Whether a fixed record's figure is money (its amount, its commission), which ends at its cents.
bool fixedMoney(const FixedField& field) { return field.from == kFixedAmountStart || field.from == kFixedCommissionStart; }

bool sixDigits(std::string_view text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), isDigit);
}

// A figure of a record as its reader reads one: whole, and written.
bool figureReads(std::string_view text) {
  return !StatementRows::BlankFigure(text) && StatementRows::WholeNumber(text).has_value();
}

// Whether a figure and the text after it still make one figure of its field: money ends at its
// cents ("-124.67" goes on with no digit, "-124." with "67").
bool figureGoesOn(std::string_view figure, std::string_view rest, bool money) {
  if (money) {
    const std::size_t point = trimmed(figure).find('.');
    if (point != std::string_view::npos && trimmed(figure).size() - point > 2 && !rest.empty() && isDigit(rest.front()))
      return false;
  }
  return figureReads(std::string(figure) + std::string(rest));
}

// Where decisions are kept (KeepDecisions), else none.
std::vector<Decision>* decisionLog = nullptr;

}  // namespace

std::string_view RuleName(Rule rule) {
  switch (rule) {
    case Rule::RecordWhole: return "RecordWhole";
    case Rule::ClassGoesOn: return "ClassGoesOn";
    case Rule::BlanksBeforeAccount: return "BlanksBeforeAccount";
    case Rule::LineOfItsOwn: return "LineOfItsOwn";
    case Rule::QuoteLeftOpen: return "QuoteLeftOpen";
    case Rule::QuoteOpensRecord: return "QuoteOpensRecord";
    case Rule::FigureCut: return "FigureCut";
    case Rule::FixedAccountCut: return "FixedAccountCut";
    case Rule::AccountWhole: return "AccountWhole";
    case Rule::AccountsInDoubt: return "AccountsInDoubt";
    case Rule::OwnRecordKnown: return "OwnRecordKnown";
    case Rule::CutAccountKnown: return "CutAccountKnown";
    case Rule::OwnAccountKnown: return "OwnAccountKnown";
    case Rule::RecordAfterNames: return "RecordAfterNames";
    case Rule::ParenthesesCut: return "ParenthesesCut";
    case Rule::NothingKnown: return "NothingKnown";
    case Rule::RecordBegins: return "RecordBegins";
    case Rule::UnpostedRowWhole: return "UnpostedRowWhole";
    case Rule::FixedFields: return "FixedFields";
    case Rule::TooManyFields: return "TooManyFields";
    case Rule::LineReadsAlone: return "LineReadsAlone";
    case Rule::TextOverKnownRecord: return "TextOverKnownRecord";
    case Rule::LastFieldGoesOn: return "LastFieldGoesOn";
    case Rule::SectionLine: return "SectionLine";
    case Rule::AccountOverBlank: return "AccountOverBlank";
    case Rule::ShortRecordGoesOn: return "ShortRecordGoesOn";
  }
  return "";
}

void KeepDecisions(std::vector<Decision>* into) { decisionLog = into; }

bool RecordReader::Next(std::string& record) {
  LineShape shape;
  doubt_ = {};
  if (haveAhead_) {
    record.swap(ahead_);
    shape = aheadShape_;
    farPast_ = aheadFarPast_;
    haveAhead_ = false;
  } else {
    if (!readLine(record, farPast_)) return false;
    if (farPast_ == 0) shape = ShapeOf(record);
    // The line after a record read whole, a blank line or a heading was not looked at with it.
    if (nextRule_) decided(record, *nextRule_, false);
  }
  nextRule_.reset();
  // A line far past any record's length is handed on as its start, joined to nothing.
  if (farPast_ > 0) {
    recordSeen_ = true;
    nextRule_ = Rule::RecordWhole;
    return true;
  }
  if (shape.heading && (layout_ == Layout::Csv || layout_ == Layout::Tabs)) {
    // A writer that ends its heading with an empty field ends every line so: its lines hold as many.
    headingFields_ = shape.size > 1 && shape.trailing > 0 ? shape.size : 0;
  }
  if (shape.blank) {
    // A fixed record whose account is written right-aligned, cut inside the blanks before it: the
    // blanks and the line after them begin a record, which that line alone does not ("  " and
    // "678901 by ..."). The two go together, never the line as another account's.
    const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
    if (fixed && !record.empty() && record.size() < kFixedAccountCharacters &&
        record.find('\t') == std::string::npos) {
      const std::string* after = peekLine();
      if (after && !ShapeOf(*after).blank && !startsRecord(*after) && fixedStart(Characters(record + *after))) {
        std::uint64_t unused = 0;
        std::string rest;
        readLine(rest, unused);
        decided(rest, Rule::BlanksBeforeAccount, true);
        record += '\n';
        record += rest;
      }
    }
    nextRule_ = record.find('\n') == std::string::npos ? Rule::LineOfItsOwn : Rule::RecordWhole;
    return true;
  }
  if (shape.heading) {
    nextRule_ = Rule::LineOfItsOwn;
    return true;
  }
  const bool first = !recordSeen_;
  recordSeen_ = true;
  if (shape.readable && layout_ == Layout::Csv && blank(accountAsWritten(record))) blankAccountRead_ = true;
  Extent extent{shape.size, shape.open, shape.trailing};
  // A line as long as its record is one: nothing more is looked at.
  if (!extent.open && extent.size >= whole()) {
    // A writer that ends every line with a comma or a tab, heading or none, writes its records so:
    // a line of fewer fields is short of them.
    const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
    if (!fixed && extent.size > nominal() && extent.trailing >= extent.size - nominal())
      paddedFields_ = std::max(paddedFields_, extent.size);
    noteAccount(record);
    noteAlignment(record);
    lineFields_ = extent.size;
    // A tab-separated record ends with its class, which its reader reads and its table tells
    // whole: a line end inside it leaves a line of the record's count and the class's rest, a line
    // without a tab that begins no record.
    if (layout_ == Layout::Tabs && extent.size == kTabClassField && readLine(ahead_, aheadFarPast_)) {
      if (aheadFarPast_ == 0) aheadShape_ = ShapeOf(ahead_);
      const bool goesOn = aheadFarPast_ == 0 && !aheadShape_.blank && !aheadShape_.heading && aheadShape_.size == 1 &&
                          !startsRecord(ahead_) && lastFieldGoesOn(record, ahead_, 1);
      decided(ahead_, Rule::ClassGoesOn, goesOn);
      if (goesOn) {
        record += '\n';
        record += ahead_;
      } else {
        haveAhead_ = true;
      }
      return true;
    }
    nextRule_ = Rule::RecordWhole;
    return true;
  }
  // A line that begins a record by its own fields is a record's own, whatever follows it; so is
  // the first record line of a file, as no record before it can have been cut.
  const bool ownStart = startsRecord(record, false);
  if (ownStart || (first && shape.readable)) {
    noteAccount(record);
    noteAlignment(record);
  }
  bool cut = false;
  closedInAccount_ = false;
  while (extent.size < whole() || extent.open) {
    if (!readLine(ahead_, aheadFarPast_)) break;
    if (aheadFarPast_ == 0) aheadShape_ = ShapeOf(ahead_);
    if (aheadFarPast_ > 0 || !joins(record, extent, ownStart, shape.readable, cut, ahead_, aheadShape_)) {
      haveAhead_ = true;
      break;
    }
    // Lines that would join into more than a line the reader holds are far past any record too:
    // the record goes on as its start alone.
    if (record.size() + 1 + ahead_.size() > kHeldLineBytes) {
      farPast_ = record.size() + 1 + ahead_.size();
      break;
    }
    extent = extended(extent, ahead_, aheadShape_);
    record += '\n';
    record += ahead_;
    if (!cut) {
      // A record cut inside its account names it whole once its lines are joined: the next
      // record of the account begins a record. Lines that begin no record together (a memo cut
      // from its record and a total under it) name no account.
      const std::string whole = StatementRows::WithoutLineFeeds(record);
      if (ownStart || ReadsAsRecord(whole)) noteAccount(whole);
    }
    cut = true;
    // A record in doubt between two accounts is the lone line and its own line, which reads whole:
    // it takes no line after them, so its box names the two lines and their accounts, and a total
    // or a title under it is told alone.
    if (!doubtAhead_.first.empty()) break;
    // So is a record refused with the line that closes its quote inside that line's account, where
    // the line reaches its amount: the line is the cut record's own, and the line under it begins
    // another, which a file of records without an account cannot tell by its account.
    if (std::exchange(closedInAccount_, false) && aheadShape_.readable) break;
  }
  if (!cut && shape.readable) lineFields_ = extent.size;
  // A record made whole by the lines it took, or far past, is handed on without the line after it.
  if (!haveAhead_) nextRule_ = Rule::RecordWhole;
  doubt_ = std::move(doubtAhead_);
  doubtAhead_ = {};
  return true;
}

bool RecordReader::ReadsAsRecord(std::string_view text) {
  return layout_ == Layout::Csv || layout_ == Layout::Tabs ? readsAlone(text) : startsByShape(text);
}

bool RecordReader::NoRecord(std::string_view line) {
  const LineShape shape = ShapeOf(line);
  return !shape.blank && !shape.heading && !startsRecord(line, false) && !readsAlone(line);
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

void RecordReader::noteAlignment(std::string_view record) {
  // The file's first record that shows it decides: a writer aligns all its figures one way.
  if (alignment_ != Alignment::Unknown || (layout_ != Layout::Fixed && layout_ != Layout::Fixed104)) return;
  const Characters characters(record);
  if (characters.count() < kFixedAmountStart + 11 || isFixedComment(characters)) return;
  const std::string_view amount = characters.at(kFixedAmountStart, kFixedAmountStart + 11);
  // Only an amount tells: a line that looks like a record's start but is none (a record's rest after
  // a line end cut inside its account) holds other text in the amount's columns.
  if (amount.size() < 12 || blank(amount) || !figureReads(trimmed(amount))) return;
  if (amount.front() == ' ' && amount.back() != ' ') alignment_ = Alignment::Right;
  else if (amount.front() != ' ' && amount.back() == ' ') alignment_ = Alignment::Left;
}

void RecordReader::noteAccount(std::string_view record) {
  const std::string_view account = accountAsWritten(record);
  // The file's records come by account: the latest is most often the record's own.
  if (!accounts_.empty() && accounts_.back() == account) return;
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
      shape.size = delimitedCount(line, false, shape.open, shape.trailing);
      const std::string_view start = line.substr(line.find_first_not_of(' '));
      if (startsWithNoCase(start, "ACCOUNT_IDENTIFIER") || startsWithNoCase(start, "\"ACCOUNT_IDENTIFIER")) {
        std::int32_t count = 0;
        TextFields::ParseFieldsDelimited(line, count, fields_, ",");
        shape.heading = kv::UCase(fields_[1]) == "ACCOUNT_IDENTIFIER";
      }
      shape.readable = shape.size >= kCsvAmountField;
      break;
    }
    case Layout::Tabs: {
      shape.size = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
      for (std::size_t i = line.size(); i-- > 0 && (line[i] == '\t' || line[i] == ' ');)
        if (line[i] == '\t') ++shape.trailing;
      shape.heading = trimmed(line).substr(0, 7) == "Account";
      shape.readable = shape.size >= kTabAmountField;
      break;
    }
    case Layout::Unposted:
      shape.size = delimitedCount(line, true, shape.open, shape.trailing);
      shape.readable = shape.size >= kUnpostedAmountField;
      break;
    case Layout::Fixed:
    case Layout::Fixed104: {
      const Characters characters(line);
      shape.size = characters.count();
      shape.trailing = line.size() - (line.find_last_not_of(' ') + 1);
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

bool RecordReader::readLine(std::string& line, std::uint64_t& farPast) {
  if (havePeeked_) {
    line.swap(peeked_);
    farPast = peekedFarPast_;
    havePeeked_ = false;
    return true;
  }
  return readFileLine(line, farPast);
}

const std::string* RecordReader::peekLine() {
  if (!havePeeked_) havePeeked_ = readFileLine(peeked_, peekedFarPast_);
  return havePeeked_ && peekedFarPast_ == 0 ? &peeked_ : nullptr;
}

bool RecordReader::readFileLine(std::string& line, std::uint64_t& farPast) {
  std::string_view view;
  std::uint64_t length = 0;
  if (!file_.AnyLineInputUpTo(view, kHeldLineBytes, length)) return false;
  farPast = 0;
  if (view.starts_with(kByteOrderMark)) {
    view.remove_prefix(kByteOrderMark.size());
    length -= kByteOrderMark.size();
  }
  line.assign(view);
  const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
  if (length > line.size() || (fixed && holdsRecordsPast(line))) farPast = length;
  return true;
}

bool RecordReader::holdsRecordsPast(std::string_view line) const {
  // A record begins with 12 characters; a CS file's line of 104 is read as one 104-character record.
  if (line.size() < kFixedCharacters + kFixedStartCharacters) return false;
  if (layout_ == Layout::Fixed104 && line.size() == kLongRecordCharacters) return false;
  const Characters characters(line);
  // A 104-character record of a CS file is whole at its 104 characters, any other at 89.
  const std::size_t own =
      layout_ == Layout::Fixed104 && longRecordStart(characters) ? kLongRecordCharacters : kFixedCharacters;
  if (characters.count() <= own) return false;
  // Blanks at its end are a writer's padding.
  const std::size_t written = characters.count() - (line.size() - (line.find_last_not_of(' ') + 1));
  if (written > 2 * own) return true;
  const Characters after(characters.at(own + 1, characters.count()));
  return fixedStart(after) || (layout_ == Layout::Fixed104 && after.at(1, 1) != ";" && longRecordStart(after));
}

// The list, in the order of Rule: the first rule that speaks decides. Rules before the account
// rules rest on what the record and the line hold; the account rules on what the program knows of
// the accounts a lone line and the record under it name; the rules after them on how a record of
// the file goes on.
std::span<const RecordReader::RuleEntry> RecordReader::rules() {
  static constexpr RuleEntry list[] = {
    {Rule::LineOfItsOwn, &RecordReader::lineOfItsOwn, nullptr},
    {Rule::QuoteLeftOpen, &RecordReader::quoteLeftOpen, nullptr},
    {Rule::QuoteOpensRecord, &RecordReader::quoteOpensRecord, nullptr},
    {Rule::FigureCut, &RecordReader::figureCut, nullptr},
    {Rule::FixedAccountCut, &RecordReader::fixedAccountCut, nullptr},
    {Rule::AccountWhole, nullptr, &RecordReader::accountWhole},
    {Rule::AccountsInDoubt, nullptr, &RecordReader::accountsInDoubt},
    {Rule::OwnRecordKnown, nullptr, &RecordReader::ownRecordKnown},
    {Rule::CutAccountKnown, nullptr, &RecordReader::cutAccountKnown},
    {Rule::OwnAccountKnown, nullptr, &RecordReader::ownAccountKnown},
    {Rule::RecordAfterNames, nullptr, &RecordReader::recordAfterNames},
    {Rule::ParenthesesCut, nullptr, &RecordReader::parenthesesCut},
    {Rule::NothingKnown, nullptr, &RecordReader::nothingKnown},
    {Rule::RecordBegins, &RecordReader::recordBegins, nullptr},
    {Rule::UnpostedRowWhole, &RecordReader::unpostedRowWhole, nullptr},
    {Rule::FixedFields, &RecordReader::fixedFields, nullptr},
    {Rule::TooManyFields, &RecordReader::tooManyFields, nullptr},
    {Rule::LineReadsAlone, &RecordReader::lineReadsAlone, nullptr},
    {Rule::TextOverKnownRecord, &RecordReader::textOverKnownRecord, nullptr},
    {Rule::LastFieldGoesOn, &RecordReader::lastFieldGoesOnRule, nullptr},
    {Rule::SectionLine, &RecordReader::sectionLine, nullptr},
    {Rule::AccountOverBlank, &RecordReader::accountOverBlank, nullptr},
    {Rule::ShortRecordGoesOn, &RecordReader::shortRecordGoesOn, nullptr},
  };
  // The list holds every rule after those Next() asks itself, each once, in the order of Rule.
  static_assert([] {
    for (std::size_t i = 0; i < std::size(list); ++i)
      if (static_cast<std::size_t>(list[i].rule) != static_cast<std::size_t>(Rule::LineOfItsOwn) + i) return false;
    return list[std::size(list) - 1].rule == Rule::ShortRecordGoesOn;
  }());
  return list;
}

bool RecordReader::joins(std::string_view record, const Extent& extent, bool ownStart, bool readable, bool cut,
                         std::string_view next, const LineShape& shape) {
  Boundary b{record, extent, ownStart, readable, cut, next, shape, {}};
  b.joined = extended(extent, next, shape);
  for (const RuleEntry& entry : rules()) {
    bool join = false;
    if (entry.boundary) {
      const Verdict verdict = (this->*entry.boundary)(b);
      if (verdict == Verdict::Pass) continue;
      join = verdict == Verdict::Join;
    } else {
      if (!loneOver(b)) continue;
      const Cut said = (this->*entry.lone)(Lone{b.joinedText, next, true});
      if (said == Cut::Pass) continue;
      join = said == Cut::Yes || said == Cut::Doubt;
      // The record is refused with both its lines, and its box says which two accounts they name.
      if (said == Cut::Doubt) doubtAhead_ = {accountRead(b.joinedText), accountRead(next)};
    }
    decided(next, entry.rule, join);
    return join;
  }
  decided(next, Rule::ShortRecordGoesOn, true);
  return true;
}

bool RecordReader::begins(Boundary& b) {
  // A line after a quoted field left open begins inside it: only a whole account at its start, or
  // a record's shape, makes it a record's start.
  if (b.begins < 0) b.begins = (b.extent.open ? startsRecord(b.next, false) : startsRecord(b.next)) ? 1 : 0;
  return b.begins == 1;
}

bool RecordReader::loneOver(Boundary& b) {
  if (b.lone >= 0) return b.lone == 1;
  b.lone = 0;
  if (b.extent.open || !begins(b)) return false;
  const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
  if (b.cut) {
    // The record's last line, the start of an account, taken as the rest of a figure the line end
    // cut ("-124." and "67"), or a lone line a record's rest went on into: where this line holds
    // the account's rest ("890,..."), the two may as well be a record's start cut inside its account.
    const std::string_view last = b.record.substr(b.record.rfind('\n') + 1);
    if (!partOfAccountOnly(last)) {
      // A lone line of one account's characters over a record by its own fields, the two a record
      // too (a fixed line's columns tell: FixedAccountCut).
      if (fixed || !accountOnlyOver(last, b.next, b.joinedText)) return false;
    } else {
      b.joinedText.assign(last);
      b.joinedText += b.next;
    }
    b.loneLine = last;
    b.lone = 1;
    return true;
  }
  // A lone line over it: the record before begins no record and reaches no amount, one token (no
  // delimiter), or for a fixed file too short for a record's start; the two make a record's start.
  if (b.readable) return false;
  const bool insideStart = fixed ? Characters(b.record).count() < kFixedStartCharacters
                                 : !b.ownStart && accountAsWritten(b.record).size() == trimmedStart(b.record).size();
  if (!insideStart) return false;
  b.joinedText.assign(b.record);
  b.joinedText += b.next;
  if (fixed && !startsByShape(b.joinedText)) return false;
  b.loneLine = b.record;
  b.lone = 1;
  return true;
}

void RecordReader::decided(std::string_view line, Rule rule, bool joined) {
  if (decisionLog) decisionLog->push_back({std::string(line), rule, joined});
}

// A blank line, a heading, and a spreadsheet's separator line ("sep=,") wherever it stands (never
// the name and memo of a record whose line ends with a comma) are lines of their own.
RecordReader::Verdict RecordReader::lineOfItsOwn(Boundary& b) {
  if (b.shape.blank || b.shape.heading) return Verdict::Apart;
  if (layout_ == Layout::Csv && !b.extent.open && separatorLine(b.next)) return Verdict::Apart;
  return Verdict::Pass;
}

// A record that ends inside a quoted field it opens goes on into the line, inside the field up to
// its closing quote. A line that begins a record alone goes with it only where it closes the field
// ("ACME, INC\",TICKER,...") and the two read as a record of an account known no less than the
// line's own (never a record of account ACME); a record already cut goes no further into one, but
// where the field closes inside the line's account ("\"12345" over "\",ACME,..." under a line of
// its own or a record's rest): read alone, the line would be a record of account "\"" or "2345\"",
// so it goes with the record, refused whole.
RecordReader::Verdict RecordReader::quoteLeftOpen(Boundary& b) {
  if (!b.extent.open) return Verdict::Pass;
  if (begins(b)) {
    if (!b.cut) return quoteClosedInto(b.record, b.joined, b.next) ? Verdict::Join : Verdict::Apart;
    closedInAccount_ = closesInAccount(b.next);
    return closedInAccount_ ? Verdict::Join : Verdict::Apart;
  }
  return fits(b.joined) ? Verdict::Join : Verdict::Apart;
}

bool RecordReader::closesInAccount(std::string_view next) const {
  const std::string_view account = trimmed(accountAsWritten(next));
  const std::size_t close = closingQuote(trimmed(next), layout_ == Layout::Unposted);
  // A quoted account of its own ("\"67890\",...") may as well be a record's whole line.
  const bool quotedWhole = account.size() >= 2 && account.front() == '"' && account.back() == '"';
  return close < account.size() && !quotedWhole;
}

// A line that opens a quote at its start and leaves it open ("\"6" over "7890\",\"ACME\",...") under
// a CSV record that reads alone, where the line after closes the quote and the two read as a
// record, is that record's start, whose quoted account a line end cut. Taken as the rest of the
// record above, it would have that record refused and the next record's rest read as a record of
// its own, whose fields its closing quote shifts.
RecordReader::Verdict RecordReader::quoteOpensRecord(Boundary& b) {
  if (layout_ != Layout::Csv || b.extent.open || !b.shape.open || b.cut || !trimmed(b.next).starts_with('"') ||
      !readsAlone(b.record))
    return Verdict::Pass;
  const std::string* after = peekLine();
  if (!after || closingQuote(*after, false) == std::string_view::npos) return Verdict::Pass;
  std::string whole(b.next);
  whole += *after;
  return ReadsAsRecord(whole) ? Verdict::Apart : Verdict::Pass;
}

// A figure a line end cut goes on into its rest before any account rule: a record that reads alone
// whose last figure the line's start continues ("...,-124." and "67", "...,-100" and ".25"), never
// read with the figure's start, and the line never taken for the next record's cut account. In a
// fixed file the line after the account's rest can begin no record alone: where the two make one,
// the line is its account cut short, and the figure was whole.
RecordReader::Verdict RecordReader::figureCut(Boundary& b) {
  if (b.extent.open || b.cut) return Verdict::Pass;
  if (begins(b)) {
    if (!b.readable || !partOfAccountOnly(b.next) || !goesOnAsFigure(b.record, b.next)) return Verdict::Pass;
    const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
    return !fixed || !startsWithNextLine(b.next) ? Verdict::Join : Verdict::Apart;
  }
  if (layout_ != Layout::Csv && layout_ != Layout::Tabs) return Verdict::Pass;
  if (b.shape.open || !fits(b.joined) || readsAlone(b.next) || !readsAlone(b.record)) return Verdict::Pass;
  return readFigureGoesOn(b.record, b.next, b.shape.size) ? Verdict::Join : Verdict::Pass;
}

// A fixed record already cut whose last line is too short for a record's start and makes one with
// the line ("67890    b" and "y 031626 cs ..."): its columns tell.
RecordReader::Verdict RecordReader::fixedAccountCut(Boundary& b) {
  const bool fixed = layout_ == Layout::Fixed || layout_ == Layout::Fixed104;
  if (!fixed || !b.cut || b.extent.open || !begins(b)) return Verdict::Pass;
  const std::string_view last = b.record.substr(b.record.rfind('\n') + 1);
  if (partOfAccountOnly(last)) return Verdict::Pass;
  return fixedAccountCutOf(last, b.next) == Cut::Yes ? Verdict::Join : Verdict::Apart;
}

// The account rules: a lone line over a line that begins a record, the two joined.

// A line end cut inside an account leaves its two parts, which read together as the one account
// they make. Where the two lines read as another (a quote closes on either line: "TRANSACTIONS"
// and "\"678901\",..." read as 678901, "\"67890\"" and "678901,..." as 67890; a tab-separated
// record holds its account in its parentheses), or as the record's own account, the record's
// account is whole on its own line, and the lone line is a line of its own, whatever the quoting.
RecordReader::Cut RecordReader::accountWhole(const Lone& l) {
  if (layout_ == Layout::Tabs && accountAsWritten(l.line).find('(') != std::string_view::npos) return Cut::No;
  const std::string joined = accountRead(l.joined);
  if (joined == accountRead(l.line)) return Cut::No;
  // Only a quote makes a delimited account read as other than it is written.
  if (layout_ != Layout::Csv && layout_ != Layout::Unposted) return Cut::Pass;
  const std::string_view lone = l.joined.substr(0, l.joined.size() - l.line.size());
  std::string parts(lone.substr(std::min(lone.find_first_not_of(' '), lone.size())));
  parts += accountAsWritten(l.line);
  return joined == trimmed(parts) ? Cut::Pass : Cut::No;
}

// The record's own line, read alone, is a whole record of an account the program knows, and the
// two together name another it knows (or the record after them names it): neither reading is
// sure. The record is refused with both lines named, and the box says which two accounts.
RecordReader::Cut RecordReader::accountsInDoubt(const Lone& l) {
  if (!ReadsAsRecord(l.line) || !knownAccount(l.line)) return Cut::Pass;
  return knownAccount(l.joined) || (l.lookAhead && recordAfterIs(accountRead(l.joined))) ? Cut::Doubt : Cut::Pass;
}

// The record's own line, read alone, is a whole record of an account the program knows: the lone
// line over it is a line of its own.
RecordReader::Cut RecordReader::ownRecordKnown(const Lone& l) {
  return ReadsAsRecord(l.line) && knownAccount(l.line) ? Cut::No : Cut::Pass;
}

// The two name an account the program knows (the download's, one of the institution's in the
// ledger, one the file has read) that the record's line does not: a record cut inside its account
// ("ACC" and "1,..." where ACC1 was read), never a record of account "1"; and a title whose word
// and the account under it name a known account ("US" over "12345678,..." where US12345678 is
// known) cannot be told from that account's cut record, which read alone would be booked on another.
RecordReader::Cut RecordReader::cutAccountKnown(const Lone& l) { return knownAccount(l.joined) ? Cut::Yes : Cut::Pass; }

// The record's own line names an account the program knows: the lone line is a line of its own.
RecordReader::Cut RecordReader::ownAccountKnown(const Lone& l) { return knownAccount(l.line) ? Cut::No : Cut::Pass; }

// Neither known: the record after the line may name one of the two (a record cut in its account,
// then the account's next record; a title, then the record's own account again).
RecordReader::Cut RecordReader::recordAfterNames(const Lone& l) {
  if (!l.lookAhead) return Cut::Pass;
  if (recordAfterIs(accountRead(l.joined))) return Cut::Yes;
  if (recordAfterIs(accountRead(l.line))) return Cut::No;
  return Cut::Pass;
}

// Nothing known tells, but a tab-separated record's own line closes parentheses it does not open
// ("4321)" under "Jane Doe (765"): its account is cut, and read alone it would be booked on "4321)".
RecordReader::Cut RecordReader::parenthesesCut(const Lone& l) {
  if (layout_ != Layout::Tabs) return Cut::Pass;
  const std::string_view account = accountAsWritten(l.line);
  return account.find(')') != std::string_view::npos && account.find('(') == std::string_view::npos ? Cut::Yes
                                                                                                    : Cut::Pass;
}

// Nothing tells a line over a record from the record's cut account (a title, a total, a date or a
// section line over the first record of an account not read before): the line is a line of its
// own, told by its reader alone, as the release before read it.
RecordReader::Cut RecordReader::nothingKnown(const Lone&) { return Cut::Unknown; }

// Any other line that begins a record is that record's own, never another's rest: a line end never
// cut a record before a line that begins one but inside its account (the account rules).
RecordReader::Verdict RecordReader::recordBegins(Boundary& b) {
  return begins(b) ? Verdict::Apart : Verdict::Pass;
}

// The program writes every field of an unposted row quoted: a row that reaches its amount, its
// quotes closed, goes on only into a line of its quoted fields, a delimiter first (a quote, where
// the row ends with its delimiter), never into a total, a title, a line of commas or the next
// row's account.
RecordReader::Verdict RecordReader::unpostedRowWhole(Boundary& b) {
  if (layout_ != Layout::Unposted || b.cut || !b.readable) return Verdict::Pass;
  std::string_view start = trimmed(b.next);
  if (!trimmed(b.record).ends_with(',')) {
    if (!start.starts_with(',')) return Verdict::Apart;
    start = trimmed(start.substr(1));
  }
  return start.starts_with('"') ? Verdict::Pass : Verdict::Apart;
}

// A fixed record is whole at its length or past it, padded with blanks or a field after it: a
// short one takes a line that begins no record however long the two are, but where it reads alone
// (it reaches its amount) and the line fills none of its fields after its last. A line too short
// for a record's start that makes one with the line after it is that record's account cut short
// ("678" and "90    in 031626 ..."), never the rest of a figure written left-aligned.
RecordReader::Verdict RecordReader::fixedFields(Boundary& b) {
  if (layout_ != Layout::Fixed && layout_ != Layout::Fixed104) return Verdict::Pass;
  if (b.cut || !b.readable) return Verdict::Join;
  const Characters characters(b.record);
  const bool readsAloneAsFixed =
      characters.count() >= kFixedAmountStart && !isFixedComment(characters) && fixedStart(characters);
  return !readsAloneAsFixed || (fixedGoesOn(b.record, b.next) && !startsWithNextLine(b.next)) ? Verdict::Join
                                                                                              : Verdict::Apart;
}

// Lines that would hold more fields than a record of the file holds (empty ones past its count a
// writer's padding) are two records.
RecordReader::Verdict RecordReader::tooManyFields(Boundary& b) { return fits(b.joined) ? Verdict::Pass : Verdict::Apart; }

// A line that reads as a record alone is one, of whatever account or type: its reading holds
// together, and joined to the line before it, it would take that line's record with it. But a
// line that falls short of its amount takes it where it begins a record by its account, or where
// the two make one record of a record's start and amount: the line is that record's rest, its
// fields read one place to the left.
RecordReader::Verdict RecordReader::lineReadsAlone(Boundary& b) {
  if (!readsAlone(b.next)) return Verdict::Pass;
  return !b.cut && !b.readable && completes(b.record, b.next) ? Verdict::Join : Verdict::Apart;
}

// A line of one field under a CSV record that ends with its name or memo unquoted, over a line that
// reads alone as a record of an account the program knows: that record's own line is whole, so the
// line begins none, and is a title over it or the text's rest. A text's rest carries no figure: the
// record reads with its figures and its text as its line holds it, and the line is told alone, as
// over the first record of an account not read before, whatever the quoting of either record.
RecordReader::Verdict RecordReader::textOverKnownRecord(Boundary& b) {
  if (layout_ != Layout::Csv || b.cut || b.shape.open || b.shape.size != 1 || !readsAlone(b.record))
    return Verdict::Pass;
  std::size_t n = 0;
  if (const std::string_view text = lastField(b.record, n);
      (n != kCsvNameField && n != kCsvMemoField) || blank(text) || trimmed(b.record).ends_with('"'))
    return Verdict::Pass;
  const std::string* after = peekLine();
  return after && ReadsAsRecord(*after) && knownAccount(*after) ? Verdict::Apart : Verdict::Pass;
}

// A line under a record that reads alone is the rest of the record's last field and of the fields
// after it, or a line of its own (a total, a title between records): the fields it would go on
// with tell which. A line that begins a record whose rest is the line after it (the next record
// cut after its account, "678901" and "<TAB>PURCHASE...") is that record's start, not the rest of
// a name or a memo; a line of one field under a name or a memo may be the text's rest as much as a
// title, and one of more fields that goes on with it fills the fields after it as the record's
// writer does.
RecordReader::Verdict RecordReader::lastFieldGoesOnRule(Boundary& b) {
  if (b.cut || b.shape.open || !readsAlone(b.record)) return Verdict::Pass;
  bool text = false;
  return lastFieldGoesOn(b.record, b.next, b.shape.size, &text) &&
                 !startsWithNextLine(b.next, text && b.shape.size == 1)
             ? Verdict::Join
             : Verdict::Apart;
}

// A lone line under a lone line that names the account of the record under it is that record's
// section line ("TRANSACTIONS", "67890", then 67890's record): the two are lines of their own, each
// told alone, never one line a line end broke.
RecordReader::Verdict RecordReader::sectionLine(Boundary& b) {
  if (b.cut || b.ownStart || b.extent.size != 1 || b.shape.size != 1 || b.shape.open) return Verdict::Pass;
  const std::string_view section = trimmed(b.next);
  const std::string* after = peekLine();
  return after && !blank(section) && startsRecord(*after) && accountRead(*after) == accountRead(section)
             ? Verdict::Apart
             : Verdict::Pass;
}

// A lone token under a record a line end cut, over a CSV line whose account field is empty that
// reads with the token as a record ("\"12345\"" over ",ACME,..."), where the cut record carries
// its account and no line of the file read before reads without one: the token may be the rest of
// the record over it or the account of the record under it, cut after it. Taken as the rest, the
// line under it would be read alone as a record of no account, booked on the download's. It
// begins the record under it instead, which is refused whole with the token and named; a file
// whose records carry no account reads its lines as before.
RecordReader::Verdict RecordReader::accountOverBlank(Boundary& b) {
  if (layout_ != Layout::Csv || !b.cut || b.extent.open || b.shape.open || b.shape.size != 1 || blankAccountRead_ ||
      blank(accountAsWritten(b.record)))
    return Verdict::Pass;
  const std::string_view token = trimmed(b.next);
  if (token.empty() || token.find_first_of(" \t") != std::string_view::npos) return Verdict::Pass;
  const std::string* after = peekLine();
  if (!after || blank(*after) || !blank(accountAsWritten(*after))) return Verdict::Pass;
  std::string whole(b.next);
  whole += *after;
  return ReadsAsRecord(whole) ? Verdict::Apart : Verdict::Pass;
}

// A record short of its amount, or cut already, takes a line that begins no record: its rest.
RecordReader::Verdict RecordReader::shortRecordGoesOn(Boundary&) { return Verdict::Join; }

bool RecordReader::startsWithNextLine(std::string_view line, bool underText) {
  if (blank(accountAsWritten(line))) return false;
  const std::string* after = peekLine();
  if (!after) return false;
  const LineShape shape = ShapeOf(*after);
  if (shape.blank || shape.heading) return false;
  // The line after begins a record of its own fields: the line is that record's account cut short
  // where what the program knows says so, and a line of its own where nothing tells; either way no
  // rest of the record over it. Under a name or a memo, it is the text's rest only over a record of
  // an account the file has read or the download's whose line does not read alone: over any other
  // (the ledger's too), a title or a total cannot be told from the text's rest.
  if (startsRecord(*after)) {
    const Cut cut = accountCut(line, *after, false);
    return underText ? cut == Cut::Yes || cut == Cut::Doubt || !knownAccount(*after, false) : cut != Cut::No;
  }
  std::string whole(line);
  whole += *after;
  // The two read as one record's start with its date, never a figure's rest and a title after it
  // (".25,,,,,,,," and "TOTAL").
  const bool delimited = layout_ == Layout::Csv || layout_ == Layout::Tabs;
  return startsByShape(whole) && (!delimited || readsAlone(whole));
}

RecordReader::Cut RecordReader::accountCut(std::string_view line, std::string_view next, bool lookAhead, Rule* rule) {
  if (layout_ == Layout::Fixed || layout_ == Layout::Fixed104) {
    if (rule) *rule = Rule::FixedAccountCut;
    return fixedAccountCutOf(line, next);
  }
  if (rule) *rule = Rule::RecordBegins;
  std::string whole;
  if (!accountOnlyOver(line, next, whole)) return Cut::No;
  // Which of the two is a record's start is told by the accounts the program knows, never by how
  // the line looks: a title, a total, a date or a section line reads as the word it is.
  return cutByKnowledge(Lone{whole, next, lookAhead}, rule);
}

bool RecordReader::accountOnlyOver(std::string_view line, std::string_view next, std::string& whole) {
  // A line that is one account's characters alone: no delimiter, and no blank where an account
  // holds none (a title's words have them).
  const std::string_view start = trimmed(trimmedStart(line));
  if (start.empty() || accountAsWritten(line).size() != trimmedStart(line).size() ||
      (layout_ != Layout::Tabs && start.find_first_of(" \t") != std::string_view::npos))
    return false;
  // The next line begins a record by its fields, not by an account read before, and the two do as
  // well.
  if (!startsByShape(next)) return false;
  whole.assign(line);
  whole += next;
  return startsByShape(whole);
}

RecordReader::Cut RecordReader::fixedAccountCutOf(std::string_view line, std::string_view next) {
  // Whatever the next line reads like alone, the line under it then begins no record where its own
  // account stands ("67890    b" and "y 031626 cs ..."); a line the program knows as a record's
  // own begins one.
  const std::string_view start = trimmed(line);
  if (start.empty() || Characters(line).count() >= kFixedStartCharacters || knownAccount(next)) return Cut::No;
  std::string whole(line);
  whole += next;
  return fixedStart(Characters(whole)) ? Cut::Yes : Cut::No;
}

bool RecordReader::accountCutBefore(std::string_view line, std::string_view next) {
  const Cut cut = accountCut(line, next, true);
  return cut == Cut::Yes || cut == Cut::Doubt;
}

RecordReader::Cut RecordReader::cutByKnowledge(const Lone& l, Rule* rule) {
  for (const RuleEntry& entry : rules()) {
    if (!entry.lone) continue;
    if (const Cut cut = (this->*entry.lone)(l); cut != Cut::Pass) {
      if (rule) *rule = entry.rule;
      return cut;
    }
  }
  return Cut::Unknown;
}

std::string RecordReader::accountRead(std::string_view text) const {
  switch (layout_) {
    case Layout::Csv:
    case Layout::Unposted: return TextFields::FirstFieldDelimited(text, ",");
    case Layout::Tabs: return MspwReader::MspwLineAccount(text);
    case Layout::Fixed:
    case Layout::Fixed104: return std::string(trimmed(Characters(text).at(1, 8)));
  }
  return {};
}

bool RecordReader::recordAfterIs(std::string_view account) {
  if (blank(account)) return false;
  const std::string* after = peekLine();
  return after && startsByShape(*after) && accountRead(*after) == account;
}

std::size_t RecordReader::fieldsOfRecordAfter() {
  const std::string* after = peekLine();
  if (!after) return 0;
  const LineShape shape = ShapeOf(*after);
  // Only a record that ends with a field it fills shows its writer's count: one that ends with
  // empty ones may be written short of it or padded past it.
  return !shape.blank && !shape.heading && !shape.open && shape.trailing == 0 && readsAlone(*after) ? shape.size : 0;
}

bool RecordReader::partOfAccountOnly(std::string_view line) {
  const std::string_view start = trimmedStart(line);
  if (blank(start)) return false;
  return std::any_of(accounts_.begin(), accounts_.end(), [start](const std::string& account) {
    return start.size() <= account.size() && std::string_view(account).starts_with(start);
  });
}

bool RecordReader::goesOnAsFigure(std::string_view record, std::string_view next) {
  switch (layout_) {
    case Layout::Csv:
    case Layout::Tabs: {
      // Only a figure the reader reads: a CSV record's field 16 changes no row, whichever line its
      // digits go with.
      if (!readsAlone(record)) return false;
      std::size_t n = 0;
      const std::string_view last = lastField(record, n);
      return readFigureField(n) && !blank(last) && figureGoesOn(last, trimmed(next), moneyField(n));
    }
    case Layout::Fixed:
    case Layout::Fixed104: {
      const Characters characters(record);
      const FixedField* field = fixedFieldAt(characters.count());
      if (!field || characters.count() == field->to) return false;
      // A date cut short goes on into digits that make its six.
      if (field->kind == FixedField::Kind::Date) {
        std::string whole(record);
        whole += next;
        return sixDigits(Characters(whole).at(field->from, field->to));
      }
      if (field->kind != FixedField::Kind::Figure) return false;
      // A figure written left-aligned ends where its digits end: money at its cents goes on no further.
      return figureGoesOn(characters.at(field->from, characters.count()), trimmed(next), fixedMoney(*field));
    }
    case Layout::Unposted: return false;
  }
  return false;
}

bool RecordReader::completes(std::string_view record, std::string_view next) {
  std::string whole(record);
  whole += next;
  if (!readsAlone(whole)) return false;
  if (startsByShape(whole)) return true;
  // The record's own line begins with an account of the file, or the download's, and its delimiter.
  const std::string_view start = trimmedStart(record);
  const std::string_view account = accountAsWritten(record);
  return start.size() > account.size() && knownAccount(record);
}

bool RecordReader::fixedGoesOn(std::string_view record, std::string_view next) const {
  using Kind = FixedField::Kind;
  const Characters characters(record);
  const std::size_t last = characters.count();
  // A fixed record is whole at its 89 characters (in a file of 104-character records too).
  if (last >= kFixedCharacters) return false;
  const FixedField* field = fixedFieldAt(last);
  // A writer ends a record after a field, trimmed of its blanks: a record that ends with a blank
  // was cut there.
  if (record.back() == ' ' || !field) return true;
  std::string whole(record);
  whole += next;
  const Characters joined(whole);
  // A date cut short was cut there. So was a figure that goes on into the line; but a figure
  // written left-aligned may end before its field's last column, and money ends at its cents: the
  // line must then fill the columns after it as a record holds them, as after any field.
  if (field->kind == Kind::Date && last < field->to) return true;
  // A text that ran past its field into a figure's columns ends the line there ("ACME CORPOR"
  // over the amount): no figure ends so, and the record read alone would take none of its own.
  const std::string_view figurePart = characters.at(field->from, last);
  if (field->kind == Kind::Figure && last < field->to && !blank(figurePart) && !figureReads(figurePart) &&
      !figureGoesOn(figurePart, trimmed(next), fixedMoney(*field)))
    return true;
  // So does a text of any look that ran over the blank column before a figure's ("1465.00" over
  // the quantity's first columns), and a line that ends inside a figure's columns in a file whose
  // figures end at their field's end: read alone, the record would take a figure other than it
  // writes (a quantity of 0 and no commission where it writes -3.0 and 9.95).
  if (field->kind == Kind::Figure && last < field->to && !blank(figurePart)) {
    const FixedField* before = fixedFieldAt(field->from - 1);
    if (alignment_ == Alignment::Right ||
        (before && before->kind == Kind::Blank && !blank(characters.at(before->from, before->to))))
      return true;
  }
  const bool moneyEnded = field->kind == Kind::Figure && fixedMoney(*field) && !figureGoesOn(figurePart, "0", true);
  if (field->kind == Kind::Figure && last < field->to && !moneyEnded && figureReads(joined.at(field->from, field->to)))
    return true;
  const std::size_t end = joined.count();
  // Money ended at its cents leaves its field's other columns blank ("9.95" and "67890" are no
  // commission of 9.9567890).
  if (moneyEnded && !blank(joined.at(last + 1, field->to))) return false;
  // The line fills the fields after the record's last as a record holds them: blanks between,
  // figures that read whole and a date of six digits where they stand, none of them cut. Once it
  // has filled a figure so, a field past it that a text ran into ("SCHWABXYZ" over the blank and
  // the commission) makes it no line of its own: it is the record's rest, refused with it, never
  // left for the record to be read without the figures it writes.
  bool figureFilled = false;
  for (const FixedField& f : kFixedFields) {
    if (f.to <= last || f.from > end) continue;
    const std::string_view text = joined.at(f.from, f.to);
    bool fills = true;
    switch (f.kind) {
      case Kind::Blank: fills = blank(text); break;
      case Kind::Figure:
        // A figure written left-aligned may end the line before its field's last column, where the
        // file writes its figures so: in a file of right-aligned figures, a line that ends inside a
        // figure's columns fills none of them as its records do ("Account 678901").
        fills = !((end < f.to && (!figureReads(text) || alignment_ == Alignment::Right)) ||
                  (!blank(text) && !StatementRows::WholeNumber(text)));
        // A figure ends at its field's end: one that goes on past it ("1465.00" over the
        // commission's last column) fills no field.
        if (fills && f.from > last && !blank(text)) {
          const std::string_view after = joined.at(f.to + 1, f.to + 1);
          figureFilled = after.empty() || !(isDigit(after.front()) || after.front() == '.' || after.front() == ',');
        }
        break;
      case Kind::Date: fills = !(end < f.to || (!blank(text) && !sixDigits(text))); break;
      case Kind::Text: break;
    }
    if (!fills) return figureFilled;
  }
  // A line that fills none of the record's columns (its text past them) adds nothing to it.
  if (end <= last || blank(joined.at(last + 1, std::min(end, kFixedCharacters)))) return false;
  // A name or a bank the line end cut goes on into the line.
  if (field->kind == Kind::Text && last < field->to) return true;
  // Else the line fills more than the text field after the record (its name, its bank) with what
  // it writes, blanks at its end aside: a title, a total, a figure alone or an account's start
  // under a trimmed record would fill that field as well.
  const std::size_t written = end - (next.size() - (next.find_last_not_of(' ') + 1));
  const FixedField* after = fixedFieldAt(last + 1);
  return !after || written > (after->kind == Kind::Text || after->kind == Kind::Blank ? after->to : last + 1);
}

bool RecordReader::fieldsAfterRead(std::size_t from, std::string_view next, bool mustRead) {
  const bool tabs = layout_ == Layout::Tabs;
  std::int32_t count = 0;
  if (tabs) {
    nextFields_.assign(1, std::string());
    for (std::size_t pos = 0;;) {
      const std::size_t tab = next.find('\t', pos);
      nextFields_.emplace_back(trimmed(next.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos)));
      if (tab == std::string_view::npos) break;
      pos = tab + 1;
    }
    count = static_cast<std::int32_t>(nextFields_.size()) - 1;
  } else {
    TextFields::ParseFieldsDelimited(next, count, nextFields_, ",");
    // Nothing after the delimiter is still a field: an empty one.
    if (count == 0) {
      count = 1;
      nextFields_.resize(2);
      nextFields_[1].clear();
    }
  }
  const std::size_t end = from + static_cast<std::size_t>(count) - 1;  // the joined record's last field
  // Past the memo no reader reads. A line that begins at a field's start (the line end right after
  // a delimiter) and fills fields there in a record short of the format's count is a line of its
  // own under a whole record ("Total,1465.00" under a line ending at its memo's comma): the record
  // reads and the line is told. A line that goes on with a field the line end cut inside goes with
  // it however many fields a writer leaves.
  if (mustRead && !tabs && end > kCsvMemoField && end < nominal()) return false;
  bool reads = false;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    const std::string_view text = nextFields_[i];
    const std::size_t at = from + i - 1;
    if (blank(text)) continue;
    if (tabs) {
      if (at == kTabSettledField || at == kTabDateField) {
        if (!dateShaped(text)) return false;
      } else if (at == kTabAmountField || at == kTabQuantityField) {
        if (!figureReads(text)) return false;
      } else if (at == kTabClassField) {
        if (!MspwReader::IsSecurityClass(text)) return false;
      } else if (at > kTabClassField) {
        return false;
      }
      reads = true;
    } else if (at >= kCsvCommissionField && at <= kCsvAfterAmountField) {
      if (!figureReads(text)) return false;
      reads = true;
    } else if (at == kCsvNameField || at == kCsvMemoField) {
      reads = true;
    }
  }
  // A line that brings the record to the file's whole count completes it, whatever it holds: a
  // line of commas under a record that falls short of the file's 46 fields is its rest.
  return reads || !mustRead || end >= nominal();
}

std::string_view RecordReader::lastField(std::string_view record, std::size_t& n) {
  if (layout_ == Layout::Tabs) {
    const std::string_view work = trimmed(record);
    n = static_cast<std::size_t>(std::count(work.begin(), work.end(), '\t')) + 1;
    return work.substr(std::min(work.rfind('\t') + 1, work.size()));
  }
  std::int32_t count = 0;
  TextFields::ParseFieldsDelimited(record, count, fields_, ",");
  n = static_cast<std::size_t>(count);
  return fields_[n];
}

bool RecordReader::figureField(std::size_t n) const {
  return layout_ == Layout::Tabs ? n == kTabAmountField || n == kTabQuantityField
                                 : n >= kCsvCommissionField && n <= kCsvAfterAmountField;
}

bool RecordReader::readFigureField(std::size_t n) const {
  return layout_ == Layout::Tabs ? figureField(n) : n >= kCsvCommissionField && n <= kCsvAmountField;
}

bool RecordReader::moneyField(std::size_t n) const {
  return layout_ == Layout::Tabs ? n == kTabAmountField : n == kCsvCommissionField || n == kCsvAmountField;
}

bool RecordReader::lastFieldGoesOn(std::string_view record, std::string_view next, std::size_t fields, bool* text) {
  std::size_t n = 0;
  const std::string_view last = lastField(record, n);
  const bool tabs = layout_ == Layout::Tabs;
  const char delimiter = tabs ? '\t' : ',';
  const std::size_t firstEnd = fields > 1 ? next.find(delimiter) : std::string_view::npos;
  const std::string_view rest = trimmed(next.substr(0, firstEnd));
  const std::string_view after = firstEnd == std::string_view::npos ? std::string_view() : next.substr(firstEnd + 1);
  const bool isClass = tabs && n == kTabClassField;
  // The line end came after the record's last delimiter: the line fills the fields after it as a
  // record does (a total, "sep=," or a line of commas under a short line fills none of them so),
  // or is the class a line without one left to the next line.
  if (blank(last)) {
    if (fields > 1) return fieldsAfterRead(n, next, true);
    // A figure alone under the field after a CSV record's amount may be the amount's rest, which
    // an unquoted comma in it ("-1,234.56") put there: where the two make one figure, they are
    // refused together.
    if (!tabs) return n == kCsvAfterAmountField && figureReads(fields_[kCsvAmountField] + "," + std::string(rest));
    return isClass && MspwReader::IsSecurityClass(rest);
  }
  // The line end came right before a delimiter: the line's first field is empty, and its other
  // fields go on as the fields after the record's last, which it must fill as a record does.
  if (blank(rest) && fields > 1) return fieldsAfterRead(n + 1, after, true);
  const std::string joined = std::string(last) + std::string(rest);
  // A class goes on only where the two make one the table holds, with or without the blank a line
  // end at it took ("COMMON" and "STOCKS"). A class the table holds neither alone nor with the line
  // is read as written and told, as the release before read it: a total under it is no part of it.
  if (isClass)
    return MspwReader::IsSecurityClass(joined) || MspwReader::IsSecurityClass(std::string(last) + " " + std::string(rest));
  // A figure goes on where the two still make one ("-240" and "09.95"), never into a total's word.
  const bool figure = figureField(n);
  if (figure && !figureGoesOn(last, rest, moneyField(n))) return false;
  // A figure its reader reads that goes on into the line: alone, the record would read a figure
  // other than written, so the two are refused together whatever the line's other fields hold or
  // however many a writer leaves.
  if (figure && readFigureField(n)) return true;
  // A name or a memo may be cut anywhere: the two are refused together (read alone, the record
  // would take a name other than written) where the line is the text's rest alone, or its fields
  // after make the record as many as its writer leaves: the format's count, or that of the record
  // read before it where there is one ("TOTAL,1465.00" under lines that end at their memo is a
  // line of its own). A field no reader reads (a CSV's between field 16 and the name, or past the
  // memo) changes no reading alone.
  if (!tabs && (n == kCsvNameField || n == kCsvMemoField)) {
    // A name or a memo written in quotes that close on its line is whole: the line goes on with none.
    if (trimmed(record).ends_with('"')) return false;
    if (text) *text = true;
    const std::size_t end = n + fields - 1;
    if (fields == 1 || end >= nominal()) return true;
    // Over the file's first record, the record after the line tells its writer's count.
    if (const std::size_t count = lineFields_ > 0 ? lineFields_ : fieldsOfRecordAfter(); count > 0) return end == count;
    // Where nothing tells it (a line no record follows, "TOTAL,1465.00" over "03/31/2026"), a
    // writer fills a field past the memo only in a record of the format's count: a line that does
    // so in a shorter one is a line of its own, as the releases before read it.
    std::int32_t count = 0;
    TextFields::ParseFieldsDelimited(next, count, nextFields_, ",");
    for (std::size_t i = kCsvMemoField - n + 2; i <= static_cast<std::size_t>(count); ++i)
      if (!blank(nextFields_[i])) return false;
    return true;
  }
  if (!figure && !tabs && fields == 1) return false;
  // The line's other fields go on as the fields after the record's last: where it has them, they
  // read as a record's.
  return fields == 1 || fieldsAfterRead(n + 1, after, !figure && !tabs);
}

bool RecordReader::knownAccount(std::string_view text, bool ledger) {
  const std::string_view account = accountAsWritten(text);
  if (!blank(account) && std::find(accounts_.begin(), accounts_.end(), account) != accounts_.end()) return true;
  // An account read before, quoted or not as the text writes it ("\"678901\"" and "678901").
  if (const std::string read = accountRead(text); !blank(read) && !accounts_.empty() &&
      std::any_of(accounts_.begin(), accounts_.end(), [&](const std::string& a) { return accountRead(a) == read; }))
    return true;
  return (ofDownload_ && ofDownload_(text)) || (ledger && ofLedger_ && ofLedger_(text));
}

bool RecordReader::quoteClosedInto(std::string_view record, const Extent& joined, std::string_view next) {
  if (joined.open || !fits(joined) || closingQuote(next, layout_ == Layout::Unposted) == std::string_view::npos)
    return false;
  std::string whole(record);
  whole += next;
  return ReadsAsRecord(whole) && (knownAccount(whole) || !knownAccount(next));
}

bool RecordReader::readFigureGoesOn(std::string_view record, std::string_view next, std::size_t fields) {
  std::size_t n = 0;
  const std::string_view last = lastField(record, n);
  if (!readFigureField(n) || blank(last)) return false;
  const char delimiter = layout_ == Layout::Tabs ? '\t' : ',';
  const std::string_view rest = trimmed(next.substr(0, fields > 1 ? next.find(delimiter) : std::string_view::npos));
  return !rest.empty() && figureGoesOn(last, rest, moneyField(n));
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
      return layout_ != Layout::Csv || startsByAccount(line);
  }
  return startsByShape(line);
}

bool RecordReader::startsByAccount(std::string_view line) {
  // A line that ends before a record's type begins one by its account alone (a record cut early);
  // a longer one by its type where it stands, or by reading as a record. A record's rest whose
  // first field (field 16's match number, a name) happens to be an account begins none.
  if (line.find('"') == std::string_view::npos) {
    // Without quotes a comma ends each field: field 9 is found by its commas, at the cost of a scan.
    std::size_t from = 0;
    for (int comma = 0; comma < 8; ++comma) {
      from = line.find(',', from);
      if (from == std::string_view::npos) return true;
      ++from;
    }
    const std::size_t end = line.find(',', from);
    if (end == std::string_view::npos) return true;
    if (wordShaped(line.substr(from, end - from))) return true;
    return readsAlone(line);
  }
  std::int32_t count = 0;
  TextFields::ParseFieldsDelimited(line, count, fields_, ",");
  return count < 10 || wordShaped(fields_[9]) || readsAlone(line);
}

bool RecordReader::startsByShape(std::string_view line) {
  const auto field = [this](std::size_t n) -> std::string_view {
    return n < fields_.size() ? std::string_view(fields_[n]) : std::string_view();
  };
  switch (layout_) {
    case Layout::Csv: {
      std::int32_t count = 0;
      TextFields::ParseFieldsDelimited(line, count, fields_, ",");
      // Its account, its transaction type (a word) in field 9 and its date in field 10; or a line
      // that ends where its date would begin (a line end after its type's comma).
      if (count < 9 || blank(field(1)) || !wordShaped(field(9))) return false;
      return count == 9 || (count == 10 && blank(field(10))) || dateShaped(field(10));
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
      if (parts.size() < 4 || blank(parts[0]) || !wordShaped(parts[1])) return false;
      // Or a line that ends where its date would begin, after its settlement date or none.
      if (blank(parts[3]) && work.back() == '\t') return blank(parts[2]) || dateShaped(parts[2]);
      return dateShaped(parts[3]);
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

bool RecordReader::readsAlone(std::string_view line) {
  const auto readAs = [](std::string_view account, std::string_view date, std::string_view amount) {
    return !blank(account) && (blank(date) || dateShaped(date)) && !StatementRows::BlankFigure(amount) &&
           StatementRows::WholeNumber(amount).has_value();
  };
  switch (layout_) {
    case Layout::Csv: {
      std::int32_t count = 0;
      TextFields::ParseFieldsDelimited(line, count, fields_, ",");
      return count >= static_cast<std::int32_t>(kCsvAmountField) && readAs(fields_[1], fields_[10], fields_[15]);
    }
    case Layout::Tabs: {
      std::vector<std::string_view> parts;
      const std::string_view work = trimmed(line);
      for (std::size_t from = 0; parts.size() < kTabAmountField;) {
        const std::size_t tab = work.find('\t', from);
        parts.push_back(work.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
      }
      return parts.size() >= kTabAmountField && readAs(parts[0], parts[3], parts[4]);
    }
    case Layout::Unposted:
    case Layout::Fixed:
    case Layout::Fixed104: return false;  // a line that is a record alone begins one by its shape
  }
  return false;
}

std::size_t RecordReader::delimitedFields(std::string_view text, bool& open, std::size_t& trailing) const {
  return delimitedCount(text, layout_ == Layout::Unposted, open, trailing);
}

RecordReader::Extent RecordReader::extended(const Extent& extent, std::string_view next, const LineShape& shape) const {
  switch (layout_) {
    case Layout::Fixed:
    case Layout::Fixed104: return {extent.size + shape.size, false, shape.trailing};
    case Layout::Tabs: {
      // The line end cut a field in two: the fields at the joined record's end are the line's.
      const std::size_t size = extent.size + shape.size - 1;
      return {size, false, shape.trailing == shape.size ? std::min(size, extent.trailing + shape.trailing) : shape.trailing};
    }
    case Layout::Csv:
    case Layout::Unposted: break;
  }
  // Two delimited lines of one record share the field the line end cut.
  if (!extent.open) {
    const std::size_t size = extent.size + std::max<std::size_t>(shape.size, 1) - 1;
    return {size, shape.open, shape.trailing >= shape.size ? std::min(size, extent.trailing + shape.trailing) : shape.trailing};
  }
  // The record ends inside a quoted field: the line is inside it up to the field's closing quote.
  const bool unposted = layout_ == Layout::Unposted;
  const std::size_t close = closingQuote(next, unposted);
  if (close == std::string_view::npos) return {extent.size, true, 0};
  // After the closing quote the reader takes the next field after the delimiter (the CSV reader
  // passes over the one character after the quote, the unposted reader goes on to its next comma).
  std::size_t from;
  if (unposted) {
    const std::size_t comma = next.find(',', close + 1);
    if (comma == std::string_view::npos) return {extent.size, false, 0};
    from = comma + 1;
  } else {
    if (close + 1 >= next.size()) return {extent.size, false, 0};
    from = close + 2;
  }
  const std::string_view rest = next.substr(std::min(from, next.size()));
  bool open = false;
  std::size_t trailing = 0;
  const std::size_t fields = delimitedFields(rest, open, trailing);
  return {extent.size + std::max<std::size_t>(fields, 1), open, fields == 0 ? 1 : trailing};
}

bool RecordReader::fits(const Extent& extent) const {
  // The program writes an unposted row's 16 fields and no more.
  if (layout_ == Layout::Unposted) return extent.size <= kUnpostedFields;
  // Empty fields or blanks past the format's count are a writer's padding, not a record's.
  const std::size_t past = extent.size > nominal() ? extent.size - nominal() : 0;
  return extent.size - std::min(past, extent.trailing) <= whole();
}

std::size_t RecordReader::nominal() const {
  switch (layout_) {
    case Layout::Csv: return kCsvFields;
    case Layout::Tabs: return kTabFields;
    case Layout::Unposted: return kUnpostedFields;
    case Layout::Fixed: return kFixedCharacters;
    case Layout::Fixed104: return kLongRecordCharacters;
  }
  return 0;
}

std::size_t RecordReader::whole() const { return std::max({nominal(), headingFields_, paddedFields_}); }

}  // namespace StatementRecords
