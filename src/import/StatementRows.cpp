#include "import/StatementRows.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/NameCharacters.h"
#include "import/StatementDates.h"
#include "ledger/Money.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"

namespace StatementRows {

namespace {
bool undatedReportsSilenced = false;
bool unreadNumberReportsSilenced = false;
bool extraFieldReportsSilenced = false;
bool brokenRecordReportsSilenced = false;
bool farPastReportsSilenced = false;
bool linesSkipped = false;  // a line of the current file was skipped
// The two accounts the record the driver hands on next is in doubt between, its lines' together first.
std::pair<std::string, std::string> accountsInDoubt;
std::int32_t fileStartRows = 0;  // data rows of the grid when the current file began

// The report of a line skipped, told until the user silences such reports for the file.
void reportSkipped(const std::string& text, bool& silenced) {
  linesSkipped = true;
  MessageBoxes::AlertContinueMessages(text, silenced);
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// True, the line reported, when a date text gives no day that exists.
bool dayUnread(std::string_view dateText, const std::function<std::string()>& recordText) {
  if (StatementDates::DateTextReads(dateText)) return false;
  ReportUnreadNumber("date", recordText);
  return true;
}

// Characters, not bytes: a letter of two UTF-8 bytes is one position of the record as written.
std::string_view mid(std::string_view text, std::size_t from, std::size_t count) {
  return kv::MidChars(text, from, count);
}

// The most digits a number cell holds: a number needing more is never rounded into another one.
constexpr int kCellDigits = 15;

// An amount a row may post: its cents as the register shows them below MaxAmount, as posting
// checks them. A larger one would only be stopped at the post, after the summary had added it.
bool withinRowLimit(double amount) {
  // Every amount far below the limit is within it; only those near it are rounded as shown.
  if (std::fabs(amount) < Money::MaxAmount() / 200) return true;
  const std::optional<std::int64_t> cents = Register::ShownCents(amount);
  return cents && std::fabs(static_cast<double>(*cents)) < Money::MaxAmount();
}

// A figure a row may take: money (an amount, a commission) what a row may post, a quantity what
// a holding keeps (Money::MaxQuantity).
bool withinLimit(std::string_view what, double number) {
  if (FigureOf(what) == DecimalMarks::Figure::Quantity) return std::fabs(number) < Money::MaxQuantity();
  return withinRowLimit(number);
}

// The texts of a line that become names, symbols and memos (the check number or ticker, the name,
// the comment) hold no control character: a tab or line break there would break every one-line
// list and every tab- or line-separated file the name reaches, and refusing the line would lose a
// row. Each such character is a blank, as the user sees the row and as it is posted.
const std::string& cellText(std::int32_t column, const std::string& text, std::string& buffer) {
  namespace col = Register::col;
  if ((column != col::CheckNo && column != col::Name && column != col::Comment) ||
      !NameCharacters::HoldsControlCharacter(text))
    return text;
  buffer = NameCharacters::BlankControlCharacters(text);
  return buffer;
}
}  // namespace

void GrowRegisterRows() {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  if (grid.MaxRows() == grid.DataRowCnt()) grid.MaxRows = grid.MaxRows() + 100;
}

std::int32_t AppendRegisterRow() {
  GrowRegisterRows();
  kv::SpreadGrid& grid = Register::RegisterGrid();
  const int row = grid.DataRowCnt() + 1;
  grid.Row = row;
  return row;
}

void SetGridCellText(std::int32_t col, const std::string& text) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  grid.Col = col;
  std::string buffer;
  grid.Text = cellText(col, text, buffer);
}

void FillAppendedRow(std::initializer_list<CellText> cells) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  const int row = grid.Row();
  std::string buffer;
  for (const CellText& cell : cells)
    if (!cell.text.empty()) grid.SetText(cell.col, row, cellText(cell.col, cell.text, buffer));
  if (cells.size() > 0) grid.Col = std::data(cells)[cells.size() - 1].col;
}

void SetGridCellTextOrZero(std::int32_t col, const std::string& text) {
  SetGridCellText(col, text.empty() ? std::string("0") : text);
}

void SetGridCellDate(std::int32_t col, const std::string& text) {
  SetGridCellText(col, StatementDates::OfxDateToMmddyyyy(text));
}

void SetGridCellAmount(std::int32_t col, const std::string& text) { SetGridCellTextOrZero(col, text); }

void SetGridCellMmddyyDate(std::int32_t col, std::string_view text) {
  const std::string slashed = std::string(mid(text, 1, 2)) + "/" + std::string(mid(text, 3, 2)) + "/" +
                              std::string(mid(text, 5, 2));
  if (slashed == "//") SetGridCellText(col, "");
  else if (kv::IsDate(slashed)) SetGridCellText(col, kv::Format(kv::CDate(slashed), "mmddyyyy"));
  else SetGridCellText(col, slashed);
}

bool RowDateMissing(std::string_view dateText, std::string_view recordText) {
  return RowDateMissing(dateText, [recordText] { return std::string(recordText); });
}

bool RowDateMissing(std::string_view dateText, const std::function<std::string()>& recordText) {
  if (blank(dateText)) {
    reportSkipped("Statement line without a date skipped:\r\n" + recordText(),
                                        undatedReportsSilenced);
    return true;
  }
  // Zeros are no day here: a line's own date is never left out.
  return dayUnread(dateText, recordText);
}

namespace {
// Whether an "mmddyy" text of six digits names a day, told without building its text: its month,
// and its day within the month (a 29 February in a year its cell takes as a leap year).
std::optional<bool> sixDigitDay(std::string_view t) {
  if (t.size() != 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const int month = (t[0] - '0') * 10 + (t[1] - '0'), day = (t[2] - '0') * 10 + (t[3] - '0');
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  if (month == 2 && day == 29) return std::nullopt;  // the century its cell gives the year decides
  return true;
}

// True, the line reported, when an "mmddyy" text gives no day as its cell takes it. A writer that
// pads a month or day with a blank for its leading zero ("1 1524") writes that day.
bool mmddyyDayUnread(std::string_view dateText, const std::function<std::string()>& recordText) {
  if (const std::optional<bool> day = sixDigitDay(dateText)) {
    if (*day) return false;
    ReportUnreadNumber("date", recordText);
    return true;
  }
  const auto pairRead = [&](std::size_t from) {
    const std::string_view pair = mid(dateText, from, 2);
    return pair.size() == 2 && std::all_of(pair.begin(), pair.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; }) &&
           pair != "  ";
  };
  if (kv::CharCount(dateText) == 6 && pairRead(1) && pairRead(3) && pairRead(5)) {
    const std::string slashed = std::string(mid(dateText, 1, 2)) + "/" + std::string(mid(dateText, 3, 2)) + "/" +
                                std::string(mid(dateText, 5, 2));
    if (kv::IsDate(slashed)) return false;
  }
  ReportUnreadNumber("date", recordText);
  return true;
}
}  // namespace

bool RowMmddyyDateMissing(std::string_view dateText, const std::function<std::string()>& recordText) {
  if (blank(dateText)) return RowDateMissing(dateText, recordText);
  return mmddyyDayUnread(dateText, recordText);
}

bool RowMmddyyDateUnread(std::string_view dateText, const std::function<std::string()>& recordText) {
  return !OptionalDateLeftOut(dateText) && mmddyyDayUnread(dateText, recordText);
}

bool RowDateUnread(std::string_view dateText, const std::function<std::string()>& recordText) {
  return !OptionalDateLeftOut(dateText) && dayUnread(dateText, recordText);
}

bool OptionalDateLeftOut(std::string_view dateText) {
  return blank(dateText) || StatementDates::NoDatePlaceholder(dateText);
}

std::optional<double> WholeNumber(std::string_view text) {
  if (BlankFigure(text)) return 0.0;
  // The grid reads a second sign as the first one's partner ("--3" as 3) and takes an exponent
  // ("1e3"); a statement's number has one sign or none, and no statement format writes an
  // exponent. Its digits from the first to the last that is not 0 must fit a cell:
  // 99999999999999.99 would be shown and posted as 100,000,000,000,000.00.
  int signs = 0, digits = 0, significant = 0;
  for (const char c : text) {
    if (c == '(' || c == '-' || c == '+') {
      ++signs;
    } else if (c == 'e' || c == 'E') {
      return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      if (c != '0' || digits > 0) ++digits;
      if (c != '0') significant = digits;
    }
  }
  if (signs > 1 || significant > kCellDigits) return std::nullopt;
  return kv::cells::ParseNumber(text);
}

std::optional<double> RowNumber(std::string_view what, std::string_view text,
                                const std::function<std::string()>& recordText) {
  if (const std::optional<double> number = WholeNumber(text); number && withinLimit(what, *number)) return number;
  ReportUnreadNumber(what, recordText);
  return std::nullopt;
}

void ReportUnreadNumber(std::string_view what, const std::function<std::string()>& recordText) {
  reportSkipped(
      "Statement line whose " + std::string(what) + " cannot be read skipped:\r\n" + recordText(),
      unreadNumberReportsSilenced);
}

std::optional<std::string> NumberByMark(std::string_view what, std::string_view text, DecimalMarks::Mark fileMark,
                                        DecimalMarks::Unmarked unmarked) {
  if (DecimalMarks::AgainstFileMark(text, fileMark, FigureOf(what), unmarked)) return std::nullopt;
  std::string read(text);
  DecimalMarks::ReadNumber(read, fileMark, unmarked);
  const std::optional<double> number = WholeNumber(read);
  if (!number || !withinLimit(what, *number)) return std::nullopt;
  return read;
}

std::optional<std::string> RowNumberByMark(std::string_view what, std::string_view text, DecimalMarks::Mark fileMark,
                                           DecimalMarks::Unmarked unmarked,
                                           const std::function<std::string()>& recordText) {
  std::optional<std::string> read = NumberByMark(what, text, fileMark, unmarked);
  if (!read) ReportUnreadNumber(what, recordText);
  return read;
}

namespace {
// By the position of an investment code (the broker edition's list).
Requires requiredByInvestmentCode(std::int16_t position) {
  namespace pos = TransactionCodes::pos;
  switch (position) {
    case 0:
    case pos::Uncoded:
    case pos::TransferIn:
    case pos::TransferOut:
      return Requires::Nothing;
    case pos::Buy:
    case pos::CoverShort:
    case pos::Sell:
    case pos::ShortSell:
      return Requires::AmountAndShares;
    default:
      return Requires::Amount;
  }
}
}  // namespace

Requires RequiredByCode(std::int16_t position) {
  namespace pos = TransactionCodes::pos;
  // The bank edition's codes at the places of the uncoded and the transfers of shares (CASH,
  // REPEATPMT, OTHER) move money.
  if (Edition::IsBankEdition() &&
      (position == pos::Uncoded || position == pos::TransferIn || position == pos::TransferOut))
    return Requires::Amount;
  return requiredByInvestmentCode(position);
}

Requires RequiredByCodeWritten(std::string_view code) {
  if (const std::int16_t position = TransactionCodes::TrnTypePosition(code)) return RequiredByCode(position);
  // Every bank OFX type moves money.
  if (TransactionCodes::BankTypePosition(code) != 0) return Requires::Amount;
  return requiredByInvestmentCode(TransactionCodes::InvestmentCodePosition(code));
}

bool RequiredFiguresWritten(Requires required, std::string_view amount, std::string_view shares,
                            const std::function<std::string()>& recordText) {
  if (required == Requires::Nothing) return true;
  if (BlankFigure(amount)) {
    ReportUnreadNumber("amount", recordText);
    return false;
  }
  // Shares in the broker edition, which posts them: the bank edition posts a trade's money alone.
  if (required == Requires::AmountAndShares && BlankFigure(shares) && Edition::IsBrokerEdition()) {
    ReportUnreadNumber("quantity", recordText);
    return false;
  }
  return true;
}

DecimalMarks::Figure FigureOf(std::string_view what) {
  return what == "quantity" ? DecimalMarks::Figure::Quantity : DecimalMarks::Figure::Money;
}

bool RowFieldsBeyondLayout(std::int32_t count, std::int32_t layout, const std::function<std::string()>& recordText) {
  if (count <= layout) return false;
  reportSkipped(
      "Statement line of more than" + kv::StrForm(layout) + " fields skipped:\r\n" + recordText(),
      extraFieldReportsSilenced);
  return true;
}

void ReportSplitFigure(std::string_view figure, const std::function<std::string()>& recordText) {
  reportSkipped(
      "Statement line skipped: " + std::string(figure) +
          " may be one figure that its comma split in two, and the line's fields cannot be told apart.\r\n"
          "Put the figure in double quotes in the statement file and open it again, or enter the transaction in "
          "the ledger by hand.\r\n" + recordText(),
      extraFieldReportsSilenced);
}

bool RowNumbersRead(std::initializer_list<NumericField> fields, const std::function<std::string()>& recordText) {
  for (const NumericField& f : fields)
    if (!RowNumber(f.what, f.text, recordText)) return false;
  return true;
}

std::optional<std::string> RowQuantity(TransactionCodes::SharesSign sign, const std::string& text,
                                       std::string_view security, const std::function<std::string()>& recordText) {
  using TransactionCodes::SharesSign;
  if (QuantityAgainstCode(sign, text)) {
    ReportQuantityAgainstCode(security, recordText);
    return std::nullopt;
  }
  const std::optional<double> number = WholeNumber(text);
  if (sign == SharesSign::Magnitude && number && *number < 0) return kv::GeneralNumber(-*number);
  return text;
}

bool QuantityAgainstCode(TransactionCodes::SharesSign sign, std::string_view text) {
  if (sign != TransactionCodes::SharesSign::NotNegative || !Edition::IsBrokerEdition()) return false;
  const std::optional<double> number = WholeNumber(text);
  return number && *number < 0;
}

void ReportQuantityAgainstCode(std::string_view security, const std::function<std::string()>& recordText) {
  std::string text = "Statement line skipped: a negative quantity";
  if (!security.empty()) text += " of " + std::string(security);
  text += " on a transaction that adds shares (a buy, a reinvestment or a transfer in).\r\n"
          "Ask the broker for a corrected statement, or enter the transaction in the ledger by hand.\r\n";
  reportSkipped(text + recordText(), unreadNumberReportsSilenced);
}

std::string_view TickerOrName(std::string_view ticker, std::string_view name) {
  const auto trimmed = [](std::string_view t) {
    const std::size_t first = t.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : t.substr(first, t.find_last_not_of(' ') - first + 1);
  };
  const std::string_view symbol = trimmed(ticker);
  return symbol.empty() ? trimmed(name) : symbol;
}

std::string RecordText(std::initializer_list<LabelledField> fields) {
  std::string text;
  for (const LabelledField& f : fields) {
    if (f.value.empty()) continue;
    if (!text.empty()) text += ", ";
    text.append(f.label);
    text.append(f.value);
  }
  return text;
}

void BeginStatementFile() {
  undatedReportsSilenced = false;
  unreadNumberReportsSilenced = false;
  extraFieldReportsSilenced = false;
  brokenRecordReportsSilenced = false;
  farPastReportsSilenced = false;
  linesSkipped = false;
  fileStartRows = Register::RegisterGrid().DataRowCnt();
}

bool LinesSkippedThisFile() { return linesSkipped; }
void NoteLineSkipped() { linesSkipped = true; }

std::int32_t RowsAddedThisFile() {
  const std::int32_t rows = Register::RegisterGrid().DataRowCnt();
  return rows >= fileStartRows ? rows - fileStartRows : rows;  // a grid emptied since counts afresh
}

std::string_view LineAsUtf8(std::string_view line, std::string& buffer) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (kv::IsValidUtf8(line)) return line;
      buffer = kv::Cp1252ToUtf8(line);
      return buffer;
    }
  }
  return line;
}

void ReportRecordBrokenByLineFeed(std::string_view record) {
  // A record cut by many line ends (an open quote, or lines an editor broke): the box shows as much
  // of it as a box can, and says how many lines it leaves out.
  std::string text = MessageBoxes::ShortForBox(std::string(record));
  const auto lines = [](std::string_view t) { return std::count(t.begin(), t.end(), '\n') + 1; };
  if (const auto left = lines(record) - lines(text); left > 0)
    text += "\r\n" + std::to_string(left) + (left == 1 ? " more line of it is not shown." : " more lines of it are not shown.");
  // Its lines together and its last line alone are records of two accounts the program knows: the
  // box says which, as neither reading is sure.
  if (!accountsInDoubt.first.empty())
    text += "\r\nRead as one line it is a record of account " + accountsInDoubt.first + "; its last line alone, of account " +
            accountsInDoubt.second + ".";
  reportSkipped("Statement line broken by a line end skipped:\r\n" + text, brokenRecordReportsSilenced);
}

void SetAccountsInDoubt(std::pair<std::string, std::string> accounts) { accountsInDoubt = std::move(accounts); }

void ReportLineFarPast(std::string_view start) {
  // No more than a box shows, and its last character whole: the line's start may end inside one.
  start = start.substr(0, 6 * 1500);
  std::size_t end = start.size();
  while (end > 0 && (static_cast<unsigned char>(start[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0 && static_cast<unsigned char>(start[end - 1]) >= 0xC0) start = start.substr(0, end - 1);
  std::string buffer;
  std::string text = MessageBoxes::ShortForBox(std::string(LineAsUtf8(start, buffer)));
  reportSkipped("Statement line far longer than a record of its file skipped (the line ends between its records "
                "may have been lost):\r\n" + text,
                farPastReportsSilenced);
}

std::string WithoutLineFeeds(std::string_view record) {
  std::string whole;
  whole.reserve(record.size());
  for (const char c : record)
    if (c != '\n') whole += c;
  return whole;
}

void reset() {
  undatedReportsSilenced = false;
  unreadNumberReportsSilenced = false;
  extraFieldReportsSilenced = false;
  brokenRecordReportsSilenced = false;
  farPastReportsSilenced = false;
  accountsInDoubt = {};
  linesSkipped = false;
  fileStartRows = 0;
}

}  // namespace StatementRows
