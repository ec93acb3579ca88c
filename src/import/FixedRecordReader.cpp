#include "import/FixedRecordReader.h"

#include <cmath>
#include <initializer_list>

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

// Characters from..to (1-based, inclusive); fewer when the line is shorter.
std::string_view field(std::string_view line, std::size_t from, std::size_t to) {
  if (from > line.size()) return {};
  return line.substr(from - 1, to - from + 1);
}

char charAt(std::string_view line, std::size_t at) { return at <= line.size() ? line[at - 1] : '\0'; }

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
bool numbersReadWhole(std::string_view line, std::initializer_list<StatementRows::NumericField> fields) {
  return StatementRows::RowNumbersRead(fields, [line] { return std::string(line); });
}

// The last data row takes comments unless it is itself a row made from a "; " comment.
bool lastRowTakesComments() {
  const int last = Register::RegisterGrid().DataRowCnt();
  return last > 0 && Register::GridGetText(col::Code, last) != "; ";
}

void readFixedRecord(std::string_view line) {
  const std::string_view kind = field(line, 10, 11);
  if (kind == "xc" || kind == "; ") {
    const int last = Register::RegisterGrid().DataRowCnt();
    const bool sameAccount = last > 0 && Register::GridGetText(col::Account, last) == field(line, 1, 8);
    addComment(sameAccount && lastRowTakesComments(), field(line, 1, 8), kind, field(line, 13, 18),
               field(line, 20, 80));
    return;
  }
  if (blank(line)) return;
  const std::string_view date = field(line, 13, 18);
  if (StatementRows::RowDateMissing(date, line)) return;
  if (!numbersReadWhole(line, {{"amount", field(line, 32, 43)},
                               {"quantity", field(line, 52, 63)},
                               {"commission", field(line, 72, 80)}}))
    return;
  StatementRows::AppendRegisterRow();
  SetGridCellText(col::Account, std::string(field(line, 1, 8)));
  SetGridCellText(col::Code, kv::LCase(kind));
  SetGridCellMmddyyDate(col::Date2, date);
  SetGridCellText(col::SecId, std::string(field(line, 20, 21)));
  SetGridCellText(col::CheckNo, trimmed(field(line, 23, 31)));
  SetGridCellText(col::Amount, std::string(field(line, 32, 43)));
  SetGridCellText(col::Name, trimmed(field(line, 44, 50)));
  SetGridCellText(col::Shares, std::string(field(line, 52, 63)));
  SetGridCellText(col::Bank, std::string(field(line, 64, 70)));
  SetGridCellText(col::Commission, std::string(field(line, 72, 80)));
  // The settlement date stands at 82-87 between blanks (81 and 88; a line ending at 87 needs no
  // blank after it); without one the record's date serves.
  std::string_view settled = date;
  if (charAt(line, 81) == ' ' && (charAt(line, 88) == ' ' || line.size() == 87)) {
    const std::string_view second = field(line, 82, 87);
    if (!blank(second)) settled = second;
  }
  SetGridCellMmddyyDate(col::Date, settled);
  SetGridCellText(col::FitId, std::string(field(line, 89, 89)));
  SetGridCellText(col::Source, "");
}

void readCs104(std::string_view line) {
  if (charAt(line, 1) == ';') {
    addComment(lastRowTakesComments(), field(line, 1, 8), field(line, 10, 11), field(line, 13, 18),
               field(line, 2, 62));
    return;
  }
  if (blank(line)) return;
  const std::string_view date = field(line, 10, 15);
  if (StatementRows::RowDateMissing(date, line)) return;
  const std::string_view second = field(line, 87, 97);
  if (!numbersReadWhole(line, {{"amount", field(line, 34, 45)},
                               {"quantity", field(line, 54, 64)},
                               {"commission", field(line, 66, 74)},
                               {"amount", second}}))
    return;
  StatementRows::AppendRegisterRow();
  SetGridCellText(col::Account, std::string(field(line, 1, 8)));
  SetGridCellMmddyyDate(col::Date, date);
  SetGridCellText(col::Code, CsTransactionCode(field(line, 17, 19)));
  SetGridCellText(col::SecId, std::string(field(line, 21, 22)));
  SetGridCellText(col::CheckNo, trimmed(field(line, 24, 32)));
  SetGridCellText(col::Amount, std::string(field(line, 34, 45)));
  SetGridCellText(col::Name, trimmed(field(line, 47, 52)));
  SetGridCellText(col::Shares, std::string(field(line, 54, 64)));
  SetGridCellText(col::Commission, std::string(field(line, 66, 74)));
  SetGridCellText(col::Bank, trimmed(field(line, 99, 104)));
  // A second amount (accrued interest) is a row of its own.
  if (std::fabs(StatementRows::WholeNumber(second).value_or(0)) > 0) {
    StatementRows::AppendRegisterRow();
    SetGridCellText(col::Account, trimmed(field(line, 1, 8)));
    SetGridCellMmddyyDate(col::Date, date);
    SetGridCellText(col::Code, TransactionCodes::OFXTrnTypeCode(TransactionCodes::pos::AccruedInterest));
    SetGridCellText(col::SecId, std::string(field(line, 21, 22)));
    SetGridCellText(col::CheckNo, trimmed(field(line, 24, 32)));
    SetGridCellText(col::Amount, std::string(second));
    SetGridCellText(col::Name, trimmed(field(line, 47, 52)));
    SetGridCellText(col::Bank, std::string(field(line, 99, 104)));
  }
}

struct Word {
  std::string_view word;
  std::int16_t position;
};
using namespace TransactionCodes::pos;
constexpr Word kWords[] = {{"buy", Buy},      {"sel", Sell},       {"dep", Deposit},  {"wdl", Withdrawal},
                           {"cdt", Deposit},  {"dbt", Withdrawal}, {"int", Interest}, {"div", Dividend}};

}  // namespace

void ReadFixedRecordLine(std::string_view line, bool& /*StopFlag*/) {
  std::string buffer;
  StatementRows::ForEachLfLine(StatementRows::LineAsUtf8(line, buffer), readFixedRecord);
}

void ReadCs104Line(std::string_view line, bool& /*StopFlag*/) {
  std::string buffer;
  StatementRows::ForEachLfLine(StatementRows::LineAsUtf8(line, buffer), readCs104);
}

std::string CsTransactionCode(std::string_view word) {
  const std::string lower = kv::LCase(word);
  for (const Word& w : kWords)
    if (w.word == lower) return TransactionCodes::OFXTrnTypeCode(w.position);
  kv::MsgBox("Invalid Schwab Generic Transaction code:\r\n" + std::string(word) + "\r\non row:" +
                 kv::StrForm(Register::RegisterGrid().Row()),
             kv::mb::OKOnly);
  return {};
}

}  // namespace FixedRecordReader
