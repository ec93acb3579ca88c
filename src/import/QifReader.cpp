#include "import/QifReader.h"

#include <array>
#include <cctype>
#include <optional>

#include "base/CheckNumbers.h"
#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "import/OfxTagReader.h"
#include "import/StatementDates.h"
#include "import/StatementRows.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace QifReader {

namespace {

bool suppressUndefinedTag = false;
bool suppressInvalidType = false;
bool suppressInvstType = false;
bool suppressInvalidBang = false;

// Types whose records are bank-like: they become rows with payee and check number.
constexpr std::array<std::string_view, 6> kBankTypes{"Bank", "Cash", "CCard", "Oth A", "Oth L", ""};
// Lists a QIF file may carry beside its records; skipped without a word.
constexpr std::array<std::string_view, 9> kListTypes{"Cat",     "Class", "Memorized", "Security", "Invoice",
                                                     "Tax",     "Prices", "Bill",     "InvItem"};
// Other "!" lines that only switch record taking off.
constexpr std::array<std::string_view, 3> kQuietBangs{"Option:AutoSwitch", "Clear:AutoSwitch", "Account"};

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& list, std::string_view text) {
  for (std::string_view item : list)
    if (item == text) return true;
  return false;
}

// Investment actions and the position of their code in the register's code list. Both editions
// file an action under the same position; the broker edition's list holds the investment code of
// that position (capital gain distributions, reinvestments and share and cash transfers in are
// filed with the buys, transfers out with the sells, so posting books them as such).
// The figures the action's record must write: a trade its amount and shares, a move of shares or
// a split (whose quantity is its own figure) and a reminder neither, any other action its amount.
struct Action {
  std::string_view action;
  std::int16_t position;
  StatementRows::Requires needs = StatementRows::Requires::Amount;
};
// A split's quantity is the split's own figure, filed with the buys: its sign is kept.
constexpr std::string_view kSplitAction = "STKSPLIT";
using namespace TransactionCodes::pos;
constexpr auto kTrade = StatementRows::Requires::AmountAndShares, kNothing = StatementRows::Requires::Nothing;
constexpr Action kActions[] = {
    {"BUY", Buy, kTrade},      {"BUYX", Buy, kTrade},      {"CGLONG", Buy},       {"CGLONGX", Buy},
    {"CGMID", Buy},            {"CGMIDX", Buy},            {"CGSHORT", Buy},      {"CGSHORTX", Buy},
    {"REINVDIV", Buy, kTrade}, {"REINVINT", Buy, kTrade},  {"REINVLG", Buy, kTrade}, {"REINVMD", Buy, kTrade},
    {"REINVSH", Buy, kTrade},  {"SHRSIN", Buy, kNothing},  {"STKSPLIT", Buy, kNothing}, {"XIN", Buy},
    {"MISCINC", Deposit},      {"MISCINCX", Deposit},      {"DIV", Dividend},     {"DIVX", Dividend},
    {"INTINC", Interest},      {"INTINCX", Interest},      {"MARGINT", Interest}, {"MARGINTX", Interest},
    {"RTRNCAP", ReturnOfCapital}, {"RTRNCAPX", ReturnOfCapital},
    {"SELL", Sell, kTrade},    {"SELLX", Sell, kTrade},    {"SHRSOUT", Sell, kNothing}, {"XOUT", Sell},
    {"MISCEXP", Withdrawal},   {"MISCEXPX", Withdrawal},
    {"REMINDER", Uncoded, kNothing},
};

std::string code(std::int16_t position) { return TransactionCodes::OFXTrnTypeCode(position); }

// The action's row of the table (any letter case); nullptr for an action it does not hold.
const Action* actionOf(std::string_view action) {
  const std::string upper = kv::UCase(action);
  for (const Action& a : kActions)
    if (a.action == upper) return &a;
  return nullptr;
}

// What the record's action says of its shares; an action the table does not hold is uncoded.
TransactionCodes::SharesSign actionSharesSign(const Action* action) {
  if (!action || action->action == kSplitAction) return TransactionCodes::SharesSign::AsWritten;
  return TransactionCodes::SharesSignOf(action->position);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The bytes of the UTF-8 character at i (1 for a byte that starts none).
std::size_t charLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return i + n <= text.size() ? n : 1;
}

// How a record is named in the reports.
std::string recordText(const QifRecord& r) {
  return StatementRows::RecordText({{"Date ", r.Date},
                                   {"Amount ", r.Amount},
                                   {"Number ", r.Number},
                                   {"Payee ", r.Payee},
                                   {"Security ", r.Security},
                                   {"Quantity ", r.Quantity},
                                   {"Commission ", r.Commission},
                                   {"Memo ", r.Memo},
                                   {"Category ", r.Category}});
}

void headerLine(std::string_view value, std::string_view line, QifFile& file) {
  if (value.substr(0, 5) != "Type:") {
    file.AcceptRecords = false;
    if (holds(kQuietBangs, value)) return;
    MessageBoxes::AlertContinueMessages("Invalid QIF !: " + std::string(value) + "\r\n" + std::string(line),
                                       suppressInvalidBang);
    return;
  }
  file.AccountType = std::string(trimmed(value.substr(5)));
  const std::string& type = file.AccountType;
  if (holds(kBankTypes, type)) {
    file.AcceptRecords = true;
  } else if (type == "Invst") {
    file.AcceptRecords = Edition::IsBrokerEdition();
    if (!file.AcceptRecords) {
      MessageBoxes::AlertContinueMessages("QIF Type: " + type + " not valid with " + Edition::ProductName + "." +
                                             "\r\n" + std::string(line),
                                         suppressInvstType);
    }
  } else {
    file.AcceptRecords = false;
    if (!holds(kListTypes, type)) {
      MessageBoxes::AlertContinueMessages("Invalid QIF Type: " + type + "\r\n" + std::string(line),
                                         suppressInvalidType);
    }
  }
}

void detailLine(std::string_view tag, const std::string& value, QifFile& file) {
  QifRecord& r = file.Record;
  switch (tag.size() == 1 ? tag[0] : '\0') {
    case 'D': r.Date = FixQifYear(value); return;
    case 'T':
      OfxTagReader::AssignValue(r.Amount, value);
      r.AmountTagged = true;
      return;
    case 'N': r.Number = value; return;
    case 'P': r.Payee = trimmed(value); return;
    case 'M': r.Memo = trimmed(value); return;
    case 'L': r.Category = trimmed(value); return;
    case 'Y': r.Security = trimmed(value); return;
    case 'I': r.Price = trimmed(value); return;
    case 'Q':
      OfxTagReader::AssignValue(r.Quantity, value);
      r.QuantityTagged = true;
      return;
    case 'O':
      OfxTagReader::AssignValue(r.Commission, value);
      r.CommissionTagged = true;
      return;
    case 'C':  // cleared status
    case 'A':  // address lines
    case 'S':  // split lines
    case 'E':
    case '$':
    case 'U':
      return;
    case '^':
      if (r.Cut) StatementRows::ReportRecordBrokenByLineFeed(r.Lines);
      else AddQifRow(r, file.AccountType, file.Mark);
      r = QifRecord{};
      return;
    default:
      break;
  }
  // A line that begins with no field letter or mark (a digit, a sign, a point) is no field: a line
  // end cut the line before it, whose figure may be the part before the cut.
  // Right after a "^" (the record's first line) no line was cut: such a line (a total, a figure
  // alone) is a line of its own, told as any field the reader does not know, and the record after
  // it reads.
  const bool recordsFirstLine = r.Lines.find('\n') == std::string::npos;
  const unsigned char first = static_cast<unsigned char>(tag.empty() ? ' ' : tag[0]);
  if (!std::isalpha(first) && first < 0x80 && tag != "%" && !recordsFirstLine) {
    r.Cut = true;
    return;
  }
  if (recordsFirstLine) r.Lines.clear();
  std::string text = std::string(tag) + value + "\r\n\r\nIndefined QIF tag: " + std::string(tag) + "\r\n" +
                     "with value:" + "\r\n" + value;
  if (file.AccountType.empty()) text += "\r\n\r\nThis file does not appear to be a valid QIF file. Please verify.";
  MessageBoxes::AlertContinueMessages(text, suppressUndefinedTag);
}

}  // namespace

bool QifRecord::empty() const {
  return Amount.empty() && Memo.empty() && Date.empty() && Payee.empty() && Number.empty() && Category.empty() &&
         Security.empty() && Price.empty() && Quantity.empty() && Commission.empty() && !AmountTagged &&
         !QuantityTagged && !CommissionTagged && !Cut;
}

QifField NextQifField(std::string_view text, std::size_t start) {
  QifField field;
  if (text.empty() || start < 1 || start > text.size()) return field;
  const std::size_t from = start - 1;
  const std::size_t width = charLength(text, from);
  if (text[from] != '\n') field.tag = kv::UCase(trimmed(text.substr(from, width)));
  const std::size_t lf = text.find('\n', from);
  if (lf == std::string_view::npos) {
    field.value = std::string(text.substr(from + width));
    field.next = text.size();
    return field;
  }
  if (lf > from) {
    std::string_view value = text.substr(from + width, lf - from - width);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    for (char c : value)
      if (c != '\t') field.value += c;
  }
  field.next = lf + 2;
  return field;
}

std::string FixQifYear(std::string_view date) { return TextEdits::ReplaceChar(date, "'", "/"); }

std::string QifDateToMmddyyyy(std::string_view text) { return StatementDates::OfxDateToMmddyyyy(text); }

void ReadQifLine(std::string_view text, bool& /*StopFlag*/, QifFile& file) {
  // Every field is read, a last one-character field after an LF too ("^" ending an LF file).
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t lf = text.find('\n', from);
    const QifField field = NextQifField(text, from + 1);
    if (!field.tag.empty()) {
      const std::string_view line = text.substr(from, (lf == std::string_view::npos ? text.size() : lf) - from);
      if (field.tag == "!") {
        headerLine(field.value, line, file);
      } else if (file.AcceptRecords) {
        // The record's lines as written, to name it by them when a line end cut it.
        if (field.tag != "^") {
          std::string& lines = file.Record.Lines;
          if (!lines.empty()) lines += '\n';
          lines += line;
        }
        detailLine(field.tag, field.value, file);
      }
    }
    if (lf == std::string_view::npos) break;
    from = lf + 1;
  }
}

void QifMarkScan::Lines(std::string_view text) {
  kv::LineEndSearch lineEnds;
  for (std::size_t from = 0; from < text.size() && !found_.Decided();) {
    const std::size_t end = lineEnds.Next(text, from);
    if (end > from) {
      switch (text[from] | 0x20) {  // the field's letter in either case
        case 't':
        case 'i':
        case 'q':
        case 'o':
          found_.See(text.substr(from + 1, end - from - 1));
          break;
        default:
          break;
      }
    }
    from = end + 1;
  }
}

void EndQifFile(QifFile& file) {
  if (file.Record.empty()) return;
  StatementRows::NoteLineSkipped();
  kv::MsgBox("QIF record without its closing ^ at the end of the file, not read:\r\n" + recordText(file.Record),
             kv::mb::OKOnly);
  file.Record = QifRecord{};
}

void AddQifRow(const QifRecord& record, const std::string& accountType, DecimalMarks::Mark mark) {
  // The reports name the record as the file writes it.
  const auto text = [&] { return recordText(record); };
  if (StatementRows::RowDateMissing(QifDateToMmddyyyy(record.Date), text)) return;
  // A figure the record must write that it leaves out (no line of its letter, or one without its
  // figure, which the writer put on the next line) refuses the record: 0 was never written. Any
  // other figure left out or written empty is none: a commission ("O" alone), a dividend's shares.
  const bool investment = accountType == "Invst";
  const Action* action = investment ? actionOf(record.Number) : nullptr;
  const StatementRows::Requires required =
      !investment ? StatementRows::Requires::Amount : action ? action->needs : StatementRows::Requires::Nothing;
  if (!StatementRows::RequiredFiguresWritten(required, record.Amount, record.Quantity, text)) return;
  const auto number = [&](std::string_view what, const std::string& written) {
    return StatementRows::RowNumberByMark(what, written, mark, DecimalMarks::Unmarked::CommaGroups, text);
  };
  std::optional<std::string> amount = number("amount", record.Amount);
  if (!amount) return;
  if (!amount->empty() && amount->back() == '-') *amount = "-" + amount->substr(0, amount->size() - 1);
  // An investment record's shares and commission reach the register too: read as well. Its action
  // gives the direction of the shares: a sale's are their magnitude, a buy's are never negative.
  std::string quantity, commission;
  if (investment) {
    std::optional<std::string> shares = number("quantity", record.Quantity);
    if (!shares) return;
    const std::optional<std::string> fee = number("commission", record.Commission);
    if (!fee) return;
    commission = *fee;
    shares = StatementRows::RowQuantity(actionSharesSign(action), *shares, record.Security, text);
    if (!shares) return;
    quantity = std::move(*shares);
  }
  using namespace Register;
  using StatementRows::SetGridCellText;
  const bool broker = Edition::IsBrokerEdition();
  // Money in gives a credit (a deposit for a broker), money out a debit (a withdrawal); a debit
  // of a bank register with a short positive number is a check.
  std::string checkNo;
  std::int16_t position = broker ? Deposit : TransactionCodes::pos::Credit;
  if (StatementRows::WholeNumber(*amount).value_or(0) <= 0) {
    position = broker ? Withdrawal : TransactionCodes::pos::Debit;
    if (accountType == "Bank" || accountType.empty()) {
      // A number of digits alone is a check number ("N1e3" and "N12abc" are none, never 1000 or 12).
      const std::string number = CheckNumbers::CheckNumberDigits(record.Number);
      if (!number.empty() && number.size() <= 5) {
        position = broker ? Withdrawal : TransactionCodes::pos::Check;
        checkNo = number;
      }
    }
  }
  StatementRows::AppendRegisterRow();
  SetGridCellText(col::Account, CurrentBankAccountNumber());
  SetGridCellText(col::Code, code(position));
  SetGridCellText(col::CheckNo, checkNo);
  StatementRows::SetGridCellDate(col::Date, record.Date);
  StatementRows::SetGridCellTextOrZero(col::Amount, *amount);
  SetGridCellText(col::Comment, record.Memo.empty() ? record.Category : record.Memo);
  // Records of a file without a type header are a bank register's: they keep payee and number.
  if (holds(kBankTypes, accountType)) {
    SetGridCellText(col::Name, record.Payee);
    SetGridCellText(col::RefNo, record.Number);
    SetGridCellText(col::Bank, accountType);
  } else if (accountType == "Invst") {
    SetGridCellText(col::Name, record.Security);
    SetGridCellText(col::Shares, quantity);
    SetGridCellText(col::Commission, commission);
    SetGridCellText(col::Bank, record.Number);
    SetGridCellText(col::Code, QifInvestmentAction(record.Number));
  }
}

std::string QifInvestmentAction(std::string_view action) {
  const std::string upper = kv::UCase(action);
  for (const Action& a : kActions) {
    if (a.action != upper) continue;
    if (a.position == ReturnOfCapital) StatementRows::SetGridCellText(Register::col::Shares, "0");
    return code(a.position);
  }
  MessageBoxes::AlertContinueMessages("undefined QIF Action: " + std::string(action) + "\r\n" +
                                         "For determing Trncode. Assuming " + code(Uncoded),
                                     Register::MessageSuppressed(Register::RegisterMessage::QifAction));
  return code(Uncoded);
}

void reset() {
  suppressUndefinedTag = false;
  suppressInvalidType = false;
  suppressInvstType = false;
  suppressInvalidBang = false;
}

}  // namespace QifReader
