#include "import/FixedRecordReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "import/StatementRows.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace FixedRecordReader {

namespace {

using StatementRows::SetGridCellMmddyyDate;
using StatementRows::SetGridCellText;
namespace col = Register::col;

// A record's line, its fields at positions of characters as the record was written: a letter of
// two UTF-8 bytes ("É" in a name, one byte of the Windows-1252 file) is one position, so the
// fields after it are where the record put them.
class Record {
 public:
  explicit Record(std::string_view line)
      : line_(line), ascii_(std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; })),
        length_(ascii_ ? line.size() : kv::CharCount(line)) {}
  // Characters from..to (1-based, inclusive); fewer when the line is shorter.
  std::string_view field(std::size_t from, std::size_t to) const {
    if (ascii_) return from > line_.size() ? std::string_view() : line_.substr(from - 1, to - from + 1);
    return kv::MidChars(line_, from, to - from + 1);
  }
  bool blankAt(std::size_t at) const { return field(at, at) == " "; }
  std::size_t length() const { return length_; }
  std::string_view text() const { return line_; }

 private:
  std::string_view line_;
  bool ascii_;
  std::size_t length_;
};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trimmed(std::string_view text) { return kv::Trim(text); }

// Comment texts that carry no information.
bool isTrailer(std::string_view comment) {
  return comment == "this is an interest trailer" || comment == "this is a reorg  trailer";
}

// A comment line's text goes to the last row when `belongs` says so, else to a row of its own
// made from the comment line's account, code and date.
void addComment(bool belongs, std::string_view account, std::string_view code, std::string_view date,
                std::string_view text) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  int row = grid.DataRowCnt();
  if (belongs) {
    grid.Row = row;
  } else {
    row = StatementRows::AppendRegisterRow();
    SetGridCellText(col::Account, std::string(account));
    SetGridCellText(col::Code, kv::LCase(code));
    SetGridCellMmddyyDate(col::Date, date);
  }
  std::string comment = trimmed(text);
  if (isTrailer(comment)) comment.clear();
  const std::string before = Register::GridGetText(col::Comment, row);
  SetGridCellText(col::Comment, blank(before) ? comment : before + " " + comment);
}

// A record's numeric fields are read whole, blanks around them (or a blank field) as they stand in
// fixed columns: the first that is no number refuses the record with a report.
bool numbersReadWhole(const Record& r, std::initializer_list<StatementRows::NumericField> fields) {
  return StatementRows::RowNumbersRead(fields, [line = r.text()] { return std::string(line); });
}

// The quantity the register takes for a record whose code stands at `position` of the code list:
// a sale's is its magnitude, a buy's is never negative (the record is refused with a report naming
// the security by its ticker or name).
std::optional<std::string> sharesOf(std::int16_t position, const std::string& quantity, std::string_view ticker,
                                    std::string_view name, const Record& r) {
  return StatementRows::RowQuantity(TransactionCodes::SharesSignOf(position), quantity,
                                    StatementRows::TickerOrName(ticker, name),
                                    [line = r.text()] { return std::string(line); });
}

// A record's amount field as its cell takes it: a blank field (a record whose code moves no money)
// is 0, as the register and the unposted file take it.
std::string amountText(std::string_view field) { return blank(field) ? std::string("0") : std::string(field); }

// The position of a 104-character record's transaction word; 0 for a word the table does not hold.
std::int16_t csWordPosition(std::string_view word);

// The account of the file's last record when it was refused (told, no row added). The comment lines
// after it that would join the row read before it are its own and go with it; any other comment
// line (another account's, or one that makes a row of its own) reads as ever.
std::optional<std::string> refusedAccount;

// The last data row takes comments unless it is itself a row made from a "; " comment.
bool lastRowTakesComments() {
  const int last = Register::RegisterGrid().DataRowCnt();
  return last > 0 && Register::GridGetText(col::Code, last) != "; ";
}

void readFixedRecord(std::string_view line) {
  const Record r(line);
  const std::string_view kind = r.field(10, 11);
  if (kind == "xc" || kind == "; ") {
    const int last = Register::RegisterGrid().DataRowCnt();
    const bool sameAccount = last > 0 && Register::GridGetText(col::Account, last) == r.field(1, 8);
    const bool joinsLastRow = sameAccount && lastRowTakesComments();
    if (joinsLastRow && refusedAccount == r.field(1, 8)) return;
    addComment(joinsLastRow, r.field(1, 8), kind, r.field(13, 18), r.field(20, 80));
    return;
  }
  if (blank(line)) return;
  const std::string_view date = r.field(13, 18);
  const auto record = [line] { return std::string(line); };
  if (StatementRows::RowMmddyyDateMissing(date, record)) return;
  // A record that ends before its amount holds none: a writer that broke the line there put the
  // figure on the next one. It is never read as 0.
  if (r.length() < 32) {
    StatementRows::ReportUnreadNumber("amount", record);
    return;
  }
  // The settlement date stands at 82-87 between blanks (81 and 88; a line ending at 87 needs no
  // blank after it); without one (blanks, or zeros standing for none) the record's date serves.
  std::string_view settled = date;
  if (r.blankAt(81) && (r.blankAt(88) || r.length() == 87)) {
    const std::string_view second = r.field(82, 87);
    if (StatementRows::RowMmddyyDateUnread(second, record)) return;
    if (!StatementRows::OptionalDateLeftOut(second)) settled = second;
  }
  const std::string_view amount = r.field(32, 43), quantity = r.field(52, 63);
  if (!numbersReadWhole(r, {{"amount", amount}, {"quantity", quantity}, {"commission", r.field(72, 80)}})) return;
  const std::string code = kv::LCase(kind);
  const std::int16_t position = TransactionCodes::TrnTypePosition(code);
  // A figure the record's code must write, left blank, is never read as 0 (StatementRows::Requires):
  // the bank edition, whose list holds no investment code, takes the code as the broker edition does.
  if (!StatementRows::RequiredFiguresWritten(StatementRows::RequiredByCodeWritten(code), amount, quantity, record))
    return;
  const std::optional<std::string> shares =
      sharesOf(position, std::string(quantity), r.field(23, 31), r.field(44, 50), r);
  if (!shares) return;
  StatementRows::AppendRegisterRow();
  SetGridCellText(col::Account, std::string(r.field(1, 8)));
  SetGridCellText(col::Code, code);
  SetGridCellMmddyyDate(col::Date2, date);
  SetGridCellText(col::SecId, std::string(r.field(20, 21)));
  SetGridCellText(col::CheckNo, trimmed(r.field(23, 31)));
  SetGridCellText(col::Amount, amountText(amount));
  SetGridCellText(col::Name, trimmed(r.field(44, 50)));
  SetGridCellText(col::Shares, *shares);
  SetGridCellText(col::Bank, std::string(r.field(64, 70)));
  SetGridCellText(col::Commission, std::string(r.field(72, 80)));
  SetGridCellMmddyyDate(col::Date, settled);
  SetGridCellText(col::FitId, std::string(r.field(89, 89)));
  SetGridCellText(col::Source, "");
}

void readCs104(std::string_view line) {
  const Record r(line);
  if (r.field(1, 1) == ";") {
    // A 104-character comment line names no account: after a refused record, one that would join
    // the row read before is that record's own.
    const bool joinsLastRow = lastRowTakesComments();
    if (joinsLastRow && refusedAccount) return;
    addComment(joinsLastRow, r.field(1, 8), r.field(10, 11), r.field(13, 18), r.field(2, 62));
    return;
  }
  if (blank(line)) return;
  const std::string_view date = r.field(10, 15);
  if (StatementRows::RowMmddyyDateMissing(date, [line] { return std::string(line); })) return;
  const std::string_view second = r.field(87, 97);
  const std::string_view amount = r.field(34, 45), quantity = r.field(54, 64);
  if (!numbersReadWhole(r, {{"amount", amount}, {"quantity", quantity}, {"commission", r.field(66, 74)},
                            {"amount", second}}))
    return;
  const std::int16_t position = csWordPosition(r.field(17, 19));
  if (!StatementRows::RequiredFiguresWritten(StatementRows::RequiredByCode(position), amount, quantity,
                                             [line] { return std::string(line); }))
    return;
  const std::optional<std::string> shares = sharesOf(position, std::string(quantity), r.field(24, 32), r.field(47, 52), r);
  if (!shares) return;
  StatementRows::AppendRegisterRow();
  SetGridCellText(col::Account, std::string(r.field(1, 8)));
  SetGridCellMmddyyDate(col::Date, date);
  SetGridCellText(col::Code, CsTransactionCode(r.field(17, 19)));
  SetGridCellText(col::SecId, std::string(r.field(21, 22)));
  SetGridCellText(col::CheckNo, trimmed(r.field(24, 32)));
  SetGridCellText(col::Amount, amountText(amount));
  SetGridCellText(col::Name, trimmed(r.field(47, 52)));
  SetGridCellText(col::Shares, *shares);
  SetGridCellText(col::Commission, std::string(r.field(66, 74)));
  SetGridCellText(col::Bank, trimmed(r.field(99, 104)));
  // A second amount (accrued interest) is a row of its own.
  if (std::fabs(StatementRows::WholeNumber(second).value_or(0)) > 0) {
    StatementRows::AppendRegisterRow();
    SetGridCellText(col::Account, trimmed(r.field(1, 8)));
    SetGridCellMmddyyDate(col::Date, date);
    SetGridCellText(col::Code, TransactionCodes::OFXTrnTypeCode(TransactionCodes::pos::AccruedInterest));
    SetGridCellText(col::SecId, std::string(r.field(21, 22)));
    SetGridCellText(col::CheckNo, trimmed(r.field(24, 32)));
    SetGridCellText(col::Amount, std::string(second));
    SetGridCellText(col::Name, trimmed(r.field(47, 52)));
    SetGridCellText(col::Bank, std::string(r.field(99, 104)));
  }
}

struct Word {
  std::string_view word;
  std::int16_t position;
};
using namespace TransactionCodes::pos;
constexpr Word kWords[] = {{"buy", Buy},      {"sel", Sell},       {"dep", Deposit},  {"wdl", Withdrawal},
                           {"cdt", Deposit},  {"dbt", Withdrawal}, {"int", Interest}, {"div", Dividend}};

std::int16_t csWordPosition(std::string_view word) {
  const std::string lower = kv::LCase(word);
  for (const Word& w : kWords)
    if (w.word == lower) return w.position;
  return 0;
}

bool isFixedComment(std::string_view line) {
  const std::string_view kind = Record(line).field(10, 11);
  return kind == "xc" || kind == "; ";
}
bool isCs104Comment(std::string_view line) { return Record(line).field(1, 1) == ";"; }

// Reads one line with `read`, noting the account of a record refused: a record line (neither blank
// nor a comment) that added no row.
void readNoting(std::string_view line, void (*read)(std::string_view), bool (*isCommentLine)(std::string_view)) {
  std::string buffer;
  line = StatementRows::LineAsUtf8(line, buffer);
  const int rows = Register::RegisterGrid().DataRowCnt();
  const bool broken = StatementRows::RecordBrokenByLineFeed(line);
  if (!broken) read(line);
  if (Register::RegisterGrid().DataRowCnt() != rows) {
    refusedAccount.reset();
  } else if (broken) {
    // Its account as the record writes it, whole: the line end may have cut it.
    const std::string whole = StatementRows::WithoutLineFeeds(line);
    refusedAccount = std::string(Record(whole).field(1, 8));
  } else if (!blank(line) && !isCommentLine(line)) {
    refusedAccount = std::string(Record(line).field(1, 8));
  }
}

}  // namespace

void ReadFixedRecordLine(std::string_view line, bool& /*StopFlag*/) {
  readNoting(line, readFixedRecord, isFixedComment);
}

void ReadCs104Line(std::string_view line, bool& /*StopFlag*/) {
  readNoting(line, readCs104, isCs104Comment);
}

void BeginFixedRecordFile() { refusedAccount.reset(); }

void reset() { BeginFixedRecordFile(); }

bool IsCommentRowCode(std::string_view code) { return code == "xc" || code == "; "; }

std::string CsTransactionCode(std::string_view word) {
  if (const std::int16_t position = csWordPosition(word)) return TransactionCodes::OFXTrnTypeCode(position);
  kv::MsgBox("Invalid Schwab Generic Transaction code:\r\n" + std::string(word) + "\r\non row:" +
                 kv::StrForm(Register::RegisterGrid().Row()),
             kv::mb::OKOnly);
  return {};
}

}  // namespace FixedRecordReader
