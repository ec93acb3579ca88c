#include "import/BrokerCsvReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/MessageBoxes.h"
#include "base/TextFields.h"
#include "import/StatementRows.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace BrokerCsvReader {

namespace {

bool suppressInvalidCode = false;

using namespace TransactionCodes::pos;

struct Type {
  std::string_view type;
  std::int16_t position;
};
constexpr Type kTypes[] = {
    {"buy", Buy},
    {"reinvestment", Buy},
    {"split", Buy},
    {"credit", Deposit},
    {"deposit", Deposit},
    {"direct_deposit", Deposit},
    {"income", Deposit},
    {"journal", Deposit},
    {"dividend", Dividend},
    {"interest", Interest},
    {"margin_interest", Interest},
    {"return_of_capital", ReturnOfCapital},
    {"closure", Sell},
    {"sell", Sell},
    {"atm", Withdrawal},
    {"check", Withdrawal},
    {"debit", Withdrawal},
    {"direct_debit", Withdrawal},
    {"fee", Withdrawal},
    {"investment_expense", Withdrawal},
    {"other", Withdrawal},
    {"payment", Withdrawal},
    {"repeat_payment", Withdrawal},
    {"point_of_sale", Withdrawal},
    {"service_charge", Withdrawal},
    {"withdrawal", Withdrawal},
};

// The position of the type's code, 0 for a type the table does not hold.
std::int16_t knownTypePosition(std::string_view type, double quantity, double amount, int& sign) {
  const std::string lower = kv::LCase(type);
  if (lower == "transfer") {
    if (quantity == 0) return Withdrawal;
    // Money in is a transfer in, money out one out; shares moved without money go the way their
    // quantity goes (-50 is a transfer out).
    if (amount > 0 || (amount == 0 && quantity > 0)) return Buy;
    sign = -1;
    return Sell;
  }
  for (const Type& t : kTypes)
    if (t.type == lower) return t.position;
  return 0;
}

// The report of a type the table does not hold, naming the grid's current row.
void reportInvalidType(std::string_view type) {
  MessageBoxes::AlertContinueMessages("Invalid ByAllAccounts Transaction code:\r\n" + std::string(type) +
                                         "\r\non row:" + kv::StrForm(Register::RegisterGrid().Row()),
                                     suppressInvalidCode);
}

// As knownTypePosition, a type it does not hold reported.
std::int16_t typePosition(std::string_view type, double quantity, double amount, int& sign) {
  const std::int16_t position = knownTypePosition(type, quantity, amount, sign);
  if (position == 0) reportInvalidType(type);
  return position;
}

std::string codeAt(std::int16_t position) {
  return position == 0 ? std::string() : TransactionCodes::OFXTrnTypeCode(position);
}

// A number written back as plain text ("150", never "-0").
std::string plain(double value) { return kv::GeneralNumber(value == 0 ? 0.0 : value); }

// The fields of the institution's layout: a line of more has had a field split in two.
constexpr std::int32_t kLayoutFields = 46;
constexpr std::int32_t kAmountField = 15;

// Fields of the line being read; kept from line to line so their room is reused.
std::vector<std::string> fields;
std::int32_t fieldCount = 0;
// The fields of the file's heading line when it ends with an empty field (its writer ends every
// line with a comma), else 0.
std::int32_t trailingHeadingFields = 0;

const std::string& fieldAt(std::int32_t n) {
  static const std::string empty;
  return n <= fieldCount ? fields[static_cast<std::size_t>(n)] : empty;
}

// The fields of the line that count against the layout. A heading line that ends with an empty
// field shows a writer that ends every line with a comma: the empty fields after the 46th, up to
// the heading's count, are those line ends. A line of more fields than the heading, or with text
// after its 46th field, still counts them all.
std::int32_t countedFields() {
  if (fieldCount > std::max(kLayoutFields, trailingHeadingFields)) return fieldCount;
  std::int32_t counted = fieldCount;
  while (counted > kLayoutFields && fieldAt(counted).empty()) --counted;
  return counted;
}

// The line's figures: commission 12, quantity 13, amount 15. Field 14 holds a price, which the
// reader does not read, and field 16 any text, a figure or a date too: as written, neither decides
// whether a line is read.
constexpr std::int32_t kCommissionField = 12, kQuantityField = 13, kPriceField = 14, kAfterAmount = kAmountField + 1;

// Field n of the line as the file writes it: from its first character (after the blanks that
// TextFields::ParseFieldsDelimited drops) to the comma that ends it, quotes and all, found as that
// function finds the fields (a field whose quote comes before its comma runs to the next quote).
// Empty when the line holds no field n.
std::string_view writtenField(std::string_view line, std::int32_t n) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  std::size_t pos = 0;
  for (std::int32_t field = 1; pos <= line.size(); ++field) {
    const std::size_t comma = std::min(line.find(',', pos), line.size());
    const std::size_t quote = line.find('"', pos);
    std::size_t end = comma;
    if (quote < comma) {
      const std::size_t closing = line.find('"', quote + 1);
      if (closing != std::string_view::npos) end = std::min(closing + 1, line.size());
    }
    if (field == n) return line.substr(pos, end - pos);
    pos = end + 1;
    while (pos < line.size() && line[pos] == ' ') ++pos;
  }
  return {};
}

// Fields n and n + 1 when the line writes them as one grouped figure, unquoted and without a blank
// ("-1,234.56"; "-1","234.56" and "-1, 234.56" are two fields as written): that figure, else "".
std::string writtenAsOneFigure(std::string_view line, std::int32_t n) {
  if (fieldAt(n).empty() || fieldAt(n + 1).empty()) return {};
  std::string joined = fieldAt(n) + "," + fieldAt(n + 1);
  if (!StatementRows::WholeNumber(joined)) return {};
  const std::string_view first = writtenField(line, n);
  if (first.data() + first.size() + 1 + fieldAt(n + 1).size() > line.data() + line.size()) return {};
  if (std::string_view(first.data(), first.size() + 1 + fieldAt(n + 1).size()) != joined) return {};
  return joined;
}

// A figure that an unquoted comma split in two moves every field after it one place on. Where the
// line's field count leaves that open (one field more than the layout, which a heading ending with
// a comma allows, or a short line), only the fields the line's figures stand in tell, never a field
// the reader does not read. The amount split itself: its two halves stand in fields 15 and 16 as
// one grouped figure ("-1" and "234.56"). The figure as the file writes it, else "".
std::string amountSplit(std::string_view line) {
  if (fieldCount == kLayoutFields || fieldCount < kAmountField) return {};
  return writtenAsOneFigure(line, kAmountField);
}

// The figures a line must write by its type (the amount 0 or more, the quantity as read): a trade
// its amount and quantity; a split, a closure, a transfer of shares, a dividend paid in shares and a
// type the table does not hold nothing; any other type its amount.
StatementRows::Requires requiredFigures(std::string_view type, double quantity) {
  const std::string lower = kv::LCase(type);
  if (lower == "split" || lower == "closure") return StatementRows::Requires::Nothing;
  if (lower == "transfer" || lower == "dividend")
    return (lower == "transfer" ? quantity != 0 : quantity > 0) ? StatementRows::Requires::Nothing
                                                                : StatementRows::Requires::Amount;
  if (lower == "buy" || lower == "sell" || lower == "reinvestment") return StatementRows::RequiredByCode(Buy);
  double ignored = 0;
  int sign = 1;
  return knownTypePosition(type, quantity, ignored, sign) == 0 ? StatementRows::Requires::Nothing
                                                               : StatementRows::Requires::Amount;
}

// A line's trade figures as one reading of its fields takes them: as written, or with the two
// fields from `joined` on read as one figure (the fields after them each one place back).
struct Reading {
  double commission = 0, quantity = 0, amount = 0;
  std::optional<double> price;  // none where field 14 holds no number
  bool amountWritten = false;
};

std::optional<Reading> readingOf(std::int32_t joined, const std::string& figure) {
  const auto field = [&](std::int32_t n) -> std::string_view {
    if (joined == 0 || n < joined) return fieldAt(n);
    return n == joined ? std::string_view(figure) : std::string_view(fieldAt(n + 1));
  };
  Reading r;
  for (const auto& [n, value] : {std::pair{kCommissionField, &r.commission}, std::pair{kQuantityField, &r.quantity},
                                 std::pair{kAmountField, &r.amount}}) {
    const std::optional<double> read = StatementRows::WholeNumber(field(n));
    if (!read) return std::nullopt;
    *value = *read;
  }
  r.price = StatementRows::WholeNumber(field(kPriceField));
  r.amountWritten = !StatementRows::BlankFigure(field(kAmountField));
  return r;
}

// How far a reading's shares at its price stand from its amount, with or without its commission,
// whichever is nearer; none where the reading holds no shares, price or amount to set against one
// another.
std::optional<double> figuresApart(const Reading& r) {
  if (r.quantity == 0 || !r.price || *r.price == 0 || !r.amountWritten) return std::nullopt;
  const double apart = std::fabs(std::fabs(r.quantity * *r.price) - std::fabs(r.amount));
  return std::min(apart, std::fabs(apart - std::fabs(r.commission)));
}

// Whether a reading's figures agree with one another: its shares at its price make its amount,
// with or without its commission, give or take the rounding of a price written to the cent and a
// fee beyond the commission (a hundredth of the amount at most).
bool figuresAgree(const Reading& r) {
  const std::optional<double> apart = figuresApart(r);
  return apart && *apart <= std::max(0.005 * std::fabs(r.quantity) + 0.005, 0.01 * std::fabs(r.amount));
}

// How far a reading's figures stand apart for each unit of its amount: which of two split readings
// the report quotes, never whether a line is read.
double apartPerUnit(const Reading& r) {
  const std::optional<double> apart = figuresApart(r);
  return apart ? *apart / std::max(std::fabs(r.amount), 0.01) : HUGE_VAL;
}

// A figure before the amount split (the commission over fields 12 and 13, the quantity over 13 and
// 14, the price over 14 and 15) moves the amount on into field 16, and the field after the figure
// into the amount's own. The figure as the file writes it, else "":
// - a line whose amount field is blank: its commission or quantity over two fields, where its type
//   needs no amount or field 16 holds one (a line with neither is refused for its amount);
// - a line that writes its amount: two of its figures' fields written as one grouped figure, where
//   that reading is one the line could be (its figures numbers, its price and commission not
//   negative, the amount its type needs in field 16) and its figures agree, a fee beyond the
//   commission allowed: 100 at 1,240.00 and 5 for -124005.00. A split reading whose figures do not
//   agree is none the writer meant, whatever field 16 holds (a 0.00, a date, a fee): a sale of 100
//   at 240.00 with commission 5 for 23995.00 and a dividend of 45.00 on 100 at 125.00 are read,
//   their split readings making 5,100 or 100,125.00 of what is written. A line whose figures as
//   written agree too is told all the same where a split reading agrees: 100 at 1 and 5 for 105.00
//   beside -110512.50 reads 100 at 1,105.00 with a fee of 12.50, and only the writer knows which.
//   Where neither reading holds figures to set against one another (a transfer of 1 share, price
//   000, for 240.00, or of 1,000 at 240.00 without money), the split reading the line could be is
//   told. The report quotes the split figure whose reading stands nearest for its amount's size.
std::string figureBeforeAmountSplit(std::string_view line, std::string_view type, double quantity) {
  if (fieldCount == kLayoutFields) return {};
  if (StatementRows::BlankFigure(fieldAt(kAmountField))) {
    if (requiredFigures(type, quantity) != StatementRows::Requires::Nothing &&
        StatementRows::BlankFigure(fieldAt(kAfterAmount)))
      return {};
    for (const std::int32_t n : {kCommissionField, kQuantityField})
      if (std::string figure = writtenAsOneFigure(line, n); !figure.empty()) return figure;
    return {};
  }
  std::string told;
  double toldApart = HUGE_VAL;
  // The figures as written, where they can be set against one another, decide through a split
  // reading's agreeing alone.
  const std::optional<Reading> written = readingOf(0, {});
  const bool writtenWeighed = written && figuresApart(*written);
  for (const std::int32_t n : {kCommissionField, kQuantityField, kPriceField}) {
    std::string figure = writtenAsOneFigure(line, n);
    if (figure.empty()) continue;
    const std::optional<Reading> joined = readingOf(n, figure);
    if (!joined || (requiredFigures(type, joined->quantity) != StatementRows::Requires::Nothing && !joined->amountWritten))
      continue;
    // A price or a commission is never negative: a reading that makes one so is none the line could be.
    if ((joined->price && *joined->price < 0) || joined->commission < 0) continue;
    if (figuresApart(*joined) ? !figuresAgree(*joined) : writtenWeighed) continue;
    if (told.empty() || apartPerUnit(*joined) < toldApart) {
      toldApart = apartPerUnit(*joined);
      told = std::move(figure);
    }
  }
  return told;
}

void readLine(std::string_view line) {
  if (line.find_first_not_of(' ') == std::string_view::npos) return;
  TextFields::ParseFieldsDelimited(line, fieldCount, fields, ",");
  if (IsHeadingAccount(fieldAt(1))) {
    trailingHeadingFields = fieldCount > 1 && fieldAt(fieldCount).empty() ? fieldCount : 0;
    return;
  }
  const auto record = [line] { return std::string(line); };
  // An unquoted "-1,234.56" makes two fields of one: the amount would read -1 and every field
  // after it would be the one before.
  if (StatementRows::RowFieldsBeyondLayout(countedFields(), kLayoutFields, record)) return;
  // Such a line reads two ways, with one figure or another: it is never read as either.
  if (const std::string figure = amountSplit(line); !figure.empty()) {
    StatementRows::ReportSplitFigure(figure, record);
    return;
  }
  // A date is read as its cell takes it, or the line is refused: "2026-03-15" is never stored as
  // the text "20/26/-0".
  const std::string date = YyyymmddToMmddyy(fieldAt(10));
  if (StatementRows::RowMmddyyDateMissing(date, record)) return;
  const std::string date2 = YyyymmddToMmddyy(fieldAt(11));
  if (StatementRows::RowMmddyyDateUnread(date2, record)) return;
  // A line that ends before its amount holds none: a writer that broke the line there put the
  // figure on the next one. It is never read as 0.
  if (fieldCount < kAmountField) {
    StatementRows::ReportUnreadNumber("amount", record);
    return;
  }
  // Amount, quantity and commission are read whole or the line is refused: "12,5x" is no 12.
  const std::optional<double> amountRead = StatementRows::RowNumber("amount", fieldAt(15), record);
  if (!amountRead) return;
  const std::optional<double> quantityRead = StatementRows::RowNumber("quantity", fieldAt(13), record);
  if (!quantityRead || !StatementRows::RowNumber("commission", fieldAt(12), record)) return;
  const double quantity = *quantityRead;
  const double amount = *amountRead;
  // A line whose figure before the amount a comma may have split reads two ways: never read as either.
  if (const std::string figure = figureBeforeAmountSplit(line, fieldAt(9), quantity); !figure.empty()) {
    StatementRows::ReportSplitFigure(figure, record);
    return;
  }
  const StatementRows::Requires required = requiredFigures(fieldAt(9), quantity);
  if (!StatementRows::RequiredFiguresWritten(required, fieldAt(15), fieldAt(13), record)) return;
  int sign = 1;
  std::int16_t position = knownTypePosition(fieldAt(9), quantity, amount, sign);
  // The institution's types are coarse: the amount's sign decides between money in and out.
  switch (position) {
    case Buy:
      sign = amount < 0 ? -1 : 1;
      break;
    case Deposit:
      if (amount > 0) {
        sign = 1;
      } else {
        position = Withdrawal;
        sign = -1;
      }
      break;
    case Dividend:
      if (amount == 0 && quantity > 0) position = Buy;
      break;
    case Withdrawal:
      if (amount > 0) {
        position = Deposit;
        sign = 1;
      } else {
        sign = -1;
      }
      break;
    default:
      break;
  }
  // The code gives the shares' direction: a sale's quantity is its magnitude, a buy's is never
  // negative; a split's keeps its sign.
  const bool split = kv::LCase(fieldAt(9)) == "split";
  const bool ticker = kv::UCase(fieldAt(3)) == "TICKER";
  const std::optional<std::string> shares = StatementRows::RowQuantity(
      split ? TransactionCodes::SharesSign::AsWritten : TransactionCodes::SharesSignOf(position), fieldAt(13),
      StatementRows::TickerOrName(ticker ? fieldAt(2) : "", fieldAt(36)), record);
  if (!shares) return;
  StatementRows::AppendRegisterRow();
  using StatementRows::SetGridCellText;
  namespace col = Register::col;
  SetGridCellText(col::Account, fieldAt(1));
  StatementRows::SetGridCellMmddyyDate(col::Date, date);
  if (position == 0) reportInvalidType(fieldAt(9));
  SetGridCellText(col::SecId, "");
  SetGridCellText(kv::UCase(fieldAt(3)) == "CUSIP" ? col::RefNo : col::CheckNo, fieldAt(2));
  SetGridCellText(col::Code, codeAt(position));
  SetGridCellText(col::Amount, plain(sign * amount));
  SetGridCellText(col::Name, fieldAt(36));
  SetGridCellText(col::Shares, *shares);
  SetGridCellText(col::Commission, fieldAt(12));
  SetGridCellText(col::Bank, "BAA");
  SetGridCellText(col::Comment, fieldAt(37));
  StatementRows::SetGridCellMmddyyDate(col::Date2, StatementRows::OptionalDateLeftOut(date2) ? std::string() : date2);
}

}  // namespace

void ReadBaaLine(std::string_view line, bool& /*StopFlag*/) {
  std::string buffer;
  line = StatementRows::LineAsUtf8(line, buffer);
  if (StatementRows::RecordBrokenByLineFeed(line)) return;
  readLine(line);
}

void BeginBaaFile() { trailingHeadingFields = 0; }

bool IsHeadingAccount(std::string_view account) { return kv::UCase(account) == "ACCOUNT_IDENTIFIER"; }

std::string BaaLineAccount(std::string_view line) { return TextFields::FirstFieldDelimited(line, ","); }

std::string BaaTransactionCode(std::string_view type, std::string_view quantity, std::string_view amount, int& sign) {
  return codeAt(typePosition(type, StatementRows::WholeNumber(quantity).value_or(0),
                             StatementRows::WholeNumber(amount).value_or(0), sign));
}

std::string YyyymmddToMmddyy(std::string_view text) {
  // "yyyy-mm-dd" (an ISO date, as some writers write the settlement date) is the same date, and so
  // is "yyyy-m-d", as a spreadsheet saves it again without its leading zeros.
  if (text.size() >= 8 && text.size() <= 10 && text[4] == '-') {
    const std::size_t dash = text.find('-', 5);
    const auto digits = [](std::string_view t) {
      return !t.empty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash != std::string_view::npos && digits(text.substr(5, dash - 5)) && digits(text.substr(dash + 1))) {
      const auto two = [](std::string_view t) { return t.size() == 1 ? "0" + std::string(t) : std::string(t); };
      return two(text.substr(5, dash - 5)) + two(text.substr(dash + 1)) + std::string(text.substr(2, 2));
    }
  }
  // Characters, not bytes: a letter of two bytes is moved whole, never cut.
  if (kv::CharCount(text) != 8) return std::string(text);
  return std::string(kv::MidChars(text, 5, 2)) + std::string(kv::MidChars(text, 7, 2)) +
         std::string(kv::MidChars(text, 3, 2));
}

void reset() {
  suppressInvalidCode = false;
  trailingHeadingFields = 0;
}

}  // namespace BrokerCsvReader
