// How every statement reader appends rows to the register grid, and the reader contract with the
// load driver.
//
// Contract: the driver clears StopFlag before each line it hands on; a reader sets it to end the
// reading of the file after the current line. The OFX reader sets AccountFoundFlag when an
// account of the file belongs to the download. Every reader appends a row the same way:
//   AppendRegisterRow()   (grows the grid by 100 rows when it is full, then makes the row after
//                          the last data row the current row)
//   SetGridCellText / SetGridCellTextOrZero / SetGridCellDate / SetGridCellAmount   (its cells),
//   or FillAppendedRow   (all its cells at once)
// Before adding a row a reader asks RowDateMissing: a line without a date is reported and
// skipped, and the reading goes on with the next line (a line without a date never ends the
// file silently). A line whose amount (or quantity, or commission) does not read as a number
// as a whole, or is beyond its limit, is skipped alike (RowNumber, RowNumbersRead, and
// RowNumberByMark for a file's decimal mark). The driver calls BeginStatementFile at the start of
// every file (the OFX readers' own Begin functions call it): the report speaks again and the
// file's rows are counted from there.
//
// Lines: the load driver hands on a line at a time, ended at CR LF, CR or LF
// (kv::TextFile::AnyLineInput). A file whose lines are records (a broker's record file, an unposted
// file) ends each record where its own format says it is whole (StatementRecords): a record a line
// end cut comes whole, its lines joined by LFs; its reader refuses it whole
// (RecordBrokenByLineFeed), never reading the figure the line end cut.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "import/DecimalMarks.h"
#include "register/TransactionCodes.h"

namespace StatementRows {

// Raises the register grid's row count by 100 when every row holds data.
void GrowRegisterRows();
// GrowRegisterRows, then the row after the last data row becomes the grid's current row; returns it.
std::int32_t AppendRegisterRow();

// Cells of the grid's current row. The check number (or ticker), name and comment cells take their
// texts with every control character (a tab, a line break, ...) made a blank: those texts become
// names, symbols and memos.
void SetGridCellText(std::int32_t col, const std::string& text);
// The cells of the row AppendRegisterRow has just made, whose cells are all empty, written in
// one pass: an empty text is passed over, as writing it would change nothing. The grid's column
// is then the last one's, as after the same SetGridCellText calls.
struct CellText {
  std::int32_t col;
  const std::string& text;
};
void FillAppendedRow(std::initializer_list<CellText> cells);
// As SetGridCellText, "0" for an empty text.
void SetGridCellTextOrZero(std::int32_t col, const std::string& text);
// A date text: a text the runtime reads as a date goes in as "mmddyyyy"; a six-character text as
// it is; any other text is rearranged from an OFX date's characters (5-6, 7-8, 1-4).
void SetGridCellDate(std::int32_t col, const std::string& text);
// A record's "mmddyy" date: "" for an empty text; a date (two-digit years by the runtime's
// century window) as "mmddyyyy"; anything else as the "mm/dd/yy" text built from it.
void SetGridCellMmddyyDate(std::int32_t col, std::string_view text);
// The amount text as it stands (its sign kept), "0" for an empty text.
void SetGridCellAmount(std::int32_t col, const std::string& text);

// True when the line's date text is empty or blank, or gives no day that exists ("04312026"): the
// line is reported ("Statement line without a date skipped:", "Statement line whose date cannot be
// read skipped:"; recordText names it; "Continue to receive messages?" lets the user silence
// further reports of the file) and the caller adds no row. A date that is no day is never a row's:
// the register, the summary and posting would each stop on it.
bool RowDateMissing(std::string_view dateText, std::string_view recordText);
// As above, the record's name built only for the report: a reader's rows nearly all have dates.
bool RowDateMissing(std::string_view dateText, const std::function<std::string()>& recordText);
// A line's other date (a trade or settlement date beside its date), which it may leave out: true,
// the line reported as RowDateMissing reports a date that is no day, when the text is not blank,
// is no stand-in for none (OptionalDateLeftOut) and gives no day that exists.
bool RowDateUnread(std::string_view dateText, const std::function<std::string()>& recordText);
// RowDateMissing and RowDateUnread for a record's "mmddyy" date (written as its cell takes it,
// SetGridCellMmddyyDate): a date text that is not six digits giving a day ("1/5/24", "2026-03-15"
// as it stands, "043124") is refused so, never stored as the "mm/dd/yy" text built from it.
bool RowMmddyyDateMissing(std::string_view dateText, const std::function<std::string()>& recordText);
bool RowMmddyyDateUnread(std::string_view dateText, const std::function<std::string()>& recordText);
// Whether a line leaves its other date out: blank, or a writer's stand-in for no date ("0",
// "000000", "00/00/0000", "N/A": StatementDates::NoDatePlaceholder). Its cell is then empty.
bool OptionalDateLeftOut(std::string_view dateText);
// A number of a statement line read whole, as a statement writes one: blanks around it, one sign
// at most (a leading "-" or "+", a trailing "-", or parentheses), an optional "$", digits grouped
// by "," in threes (a first group of one to three digits, the first no 0), an optional "." and
// decimals, and no more than the 15 digits a cell holds from the first to the last that is not 0.
// A blank text stands for 0. Nothing when the text is no such number: "12,5x", "1.2.3", "4,5",
// "0,500", "--3", "(-3)", "1e3" and "99999999999999.99" are none, so no reader ever takes the part
// of one that a leading-number rule would read, nor a number that the cell would round.
std::optional<double> WholeNumber(std::string_view text);
// The number of one field of a statement line (`what` names it in the report: "amount",
// "quantity", "commission"), read whole. Nothing when it does not read whole: the line is reported
// as RowDateMissing reports it ("Statement line whose amount cannot be read skipped:"), with one
// silencing for every such report of the file, and the caller adds no row. A figure beyond its
// limit is refused so too: money (an amount, a commission) when its cents, as the register shows
// them, are beyond what a row may post (MaxAmount), a quantity from 100,000,000,000 on
// (Money::MaxQuantity): "-100000000000000000" has one digit, but no row could post it and no
// holding keep it.
std::optional<double> RowNumber(std::string_view what, std::string_view text,
                                const std::function<std::string()>& recordText);
// RowNumber's report of the field `what`, for a number refused before it is read.
void ReportUnreadNumber(std::string_view what, const std::function<std::string()>& recordText);
// Whether a figure's text holds nothing but blanks and TABs: where the line holds the figure's tag
// or field letter (an OFX <TOTAL>, a QIF "T"), or would hold its field and ends before it, the
// figure is not in the file (a writer that put it on the next line), and a reader refuses the line
// with ReportUnreadNumber rather than take 0, which was never written.
inline bool BlankFigure(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}
// What the field `what` holds: a quantity, or money.
DecimalMarks::Figure FigureOf(std::string_view what);

// The figures a line must write, by its kind of transaction: a line that moves money its amount, a
// trade (a buy, a sale, a short sale or its cover, a reinvestment) its amount and its shares. A
// figure a line must write is refused where it is left out or written blank, never read as 0; any
// other figure left out or blank is none (a commission, a dividend's shares, a transfer of
// shares' amount). A split, a transfer of shares or a line of a kind the reader does not know
// must write neither.
enum class Requires { Nothing, Amount, AmountAndShares };
// By the position of the line's code (TransactionCodes::pos): trades (buys, sales, short sales,
// covers) their amount and shares, transfers in and out (16, 17), the uncoded (13) and an unknown
// code (0) nothing, any other code its amount. The bank edition's codes at 13, 16 and 17 (CASH,
// REPEATPMT, OTHER) move money: their amount.
Requires RequiredByCode(std::int16_t position);
// By the code as a line writes it: a code of the edition's list as RequiredByCode says; a code of
// the other edition's list as that edition requires it (a bank OFX type its amount; an investment
// code, a broker's fixed record read by the bank edition, as the broker edition takes it: the
// uncoded and transfers of shares nothing); any other code nothing.
Requires RequiredByCodeWritten(std::string_view code);
// Whether the line writes the figures its kind requires (amount and shares as the file writes
// them); the first one blank is reported as RowNumber reports a figure that does not read
// ("Statement line whose amount cannot be read skipped:", "... quantity ..."), and the caller adds
// no row. Shares only in the broker edition, which posts them: the bank edition takes a trade's
// amount alone.
bool RequiredFiguresWritten(Requires required, std::string_view amount, std::string_view shares,
                            const std::function<std::string()>& recordText);
// A number of a file whose reader takes decimal commas (QIF, OFX), as its cell takes it: read by the
// file's decimal mark (DecimalMarks::ReadNumber), then whole and within its limit (RowNumber).
// Nothing when it goes against the file's mark (DecimalMarks::AgainstFileMark: "-1,234.56" in a
// file of decimal commas is never read as another number) or does not read. A blank text reads "".
std::optional<std::string> NumberByMark(std::string_view what, std::string_view text, DecimalMarks::Mark fileMark,
                                        DecimalMarks::Unmarked unmarked);
// NumberByMark for a figure of a line: nothing read, the line is reported as RowNumber reports it,
// recordText naming it as the file writes it, and the caller adds no row.
std::optional<std::string> RowNumberByMark(std::string_view what, std::string_view text, DecimalMarks::Mark fileMark,
                                           DecimalMarks::Unmarked unmarked,
                                           const std::function<std::string()>& recordText);
// True when a delimited line holds more fields than its layout's `layout`: a delimiter inside an
// unquoted field ("-1,234.56" split into "-1" and "234.56") has made two of one, and every field
// after it would be read shifted. The line is reported ("Statement line of more than 46 fields
// skipped:"), with one silencing for every such report of the file, and the caller adds no row.
bool RowFieldsBeyondLayout(std::int32_t count, std::int32_t layout, const std::function<std::string()>& recordText);
// The report of a delimited line two of whose fields may be one figure that a delimiter inside it
// split ("-1" and "234.56" of an unquoted -1,234.56), read either way, with a figure or the fields
// after it shifted. Silenced with RowFieldsBeyondLayout's reports; `figure` is the two fields
// joined as the file writes them:
//   Statement line skipped: -1,234.56 may be one figure that its comma split in two, and the
//   line's fields cannot be told apart.
//   Put the figure in double quotes in the statement file and open it again, or enter the
//   transaction in the ledger by hand.
// and the line as the file writes it.
void ReportSplitFigure(std::string_view figure, const std::function<std::string()>& recordText);
// A numeric field of a line: what RowNumber names it, and its text.
struct NumericField {
  std::string_view what;
  std::string_view text;
};
// Whether every field reads whole (RowNumber); the first that does not is reported, and the caller
// adds no row.
bool RowNumbersRead(std::initializer_list<NumericField> fields, const std::function<std::string()>& recordText);

// The quantity text the register takes for a line whose code gives its shares `sign`
// (TransactionCodes::SharesSignOf, or AsWritten for a split): a negative quantity of a Magnitude
// code as its magnitude; a quantity against its code (QuantityAgainstCode) refuses the line with
// ReportQuantityAgainstCode's report (nothing returned). Any other text as it stands: one that is
// no number is RowNumber's to refuse. `security` names the line's security in the report: its
// ticker, else its name (TickerOrName).
std::optional<std::string> RowQuantity(TransactionCodes::SharesSign sign, const std::string& text,
                                       std::string_view security, const std::function<std::string()>& recordText);
// True when the quantity goes against the code of its line: negative where the code only adds
// shares (NotNegative: a buy, a reinvestment, a transfer in), in the broker edition, which posts
// shares.
bool QuantityAgainstCode(TransactionCodes::SharesSign sign, std::string_view text);
// The report of a line refused so, reported and silenced as RowNumber's reports:
//   Statement line skipped: a negative quantity of ACME on a transaction that adds shares (a buy,
//   a reinvestment or a transfer in).
//   Ask the broker for a corrected statement, or enter the transaction in the ledger by hand.
// and the line as the file writes it. Without a security the words " of ..." are left out.
void ReportQuantityAgainstCode(std::string_view security, const std::function<std::string()>& recordText);
// How a report names a security: its ticker, else its name (blanks around either dropped).
std::string_view TickerOrName(std::string_view ticker, std::string_view name);

// How a skipped record is named in the reports: "label value" of each non-empty field, joined
// by ", " ({"Amount ", "-5"}, {"Payee ", "Nobody"} give "Amount -5, Payee Nobody").
struct LabelledField {
  std::string_view label;
  std::string_view value;
};
std::string RecordText(std::initializer_list<LabelledField> fields);

// The start of a statement file: the missing-date report speaks again, and the file's rows are
// counted from the grid's data rows as they stand.
void BeginStatementFile();
// Rows the current file has added so far (all data rows when no file was begun).
std::int32_t RowsAddedThisFile();
// Whether the current file has had a line skipped with one of the reports above (told or
// silenced), or with a reader's own (NoteLineSkipped).
bool LinesSkippedThisFile();
void NoteLineSkipped();
// No file begun, the report speaking (test fixtures).
void reset();

// The line as UTF-8: a line that is not valid UTF-8 is read as Windows-1252 (into buffer).
std::string_view LineAsUtf8(std::string_view line, std::string& buffer);

// True when the record holds an LF: a line end inside it cut it, and its figure or the fields
// after the cut would be read from part of a record. It is reported whole, its lines one a line as
// the file writes them ("Statement line broken by a line end skipped:"; a record of many lines as
// much of it as a box shows, MessageBoxes::ShortForBox, with the count of the lines left out: "271
// more lines of it are not shown."), until the user silences such reports for the file, and the
// caller adds no row.
void ReportRecordBrokenByLineFeed(std::string_view record);
// The two accounts the record handed on next is in doubt between (a lone line and the record under
// it read as one record of an account the program knows, the record's own line as a whole record
// of another it knows: StatementRecords::RecordReader::AccountsInDoubt), the lines' together
// first; its report names them after its lines:
//   Read as one line it is a record of account US12345678; its last line alone, of account 12345678.
// Empty accounts: none. The driver sets them for each record it hands on.
void SetAccountsInDoubt(std::pair<std::string, std::string> accounts);
// The report of a line far past its format's length (a file whose line ends were lost), refused
// from its start alone (StatementRecords::RecordReader::LineFarPast), with one silencing for every
// such report of the file:
//   Statement line far longer than a record of its file skipped (the line ends between its
//   records may have been lost):
// and as much of the line's start as a box shows, never cut inside a character. The caller adds
// no row.
void ReportLineFarPast(std::string_view start);
// A record a line end cut, its lines joined again without their LFs: as its writer wrote it, to
// tell its account by.
std::string WithoutLineFeeds(std::string_view record);
inline bool RecordBrokenByLineFeed(std::string_view record) {
  if (record.find('\n') == std::string_view::npos) return false;
  ReportRecordBrokenByLineFeed(record);
  return true;
}

}  // namespace StatementRows
