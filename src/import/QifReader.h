// The QIF reader: turns a QIF (Quicken Interchange Format) file into register rows. A file is a
// run of header lines ("!Type:Bank") and records, one field per line (a letter and its value),
// each record ended by "^". Bank, cash, card and other-asset or other-liability records become
// rows; lists (categories, classes, memorised transactions, securities, prices) are skipped.
// Investment records ("!Type:Invst") are read by the broker edition; the bank edition refuses
// them. Owns the run's message suppress flags; everything of one file lives in its QifFile.
//
// Life of one file: the driver finds the file's decimal mark in a first pass (QifMarkScan), makes
// a QifFile with it, hands every line to ReadQifLine (a line may hold several LF-separated lines: a
// file whose lines end in LF alone arrives in one piece), and calls EndQifFile at the end.
//   taking records   - a type header of a bank-like type (or no header yet): fields gather in
//                      the record, "^" adds its row and empties it
//   skipping         - any other header: nothing is taken until a bank-like type header
// A record without a date, or whose date is no day, adds no row: it is reported and the reading
// goes on. So does a record whose amount (or an investment record's quantity or commission) does
// not read, and one that leaves out a figure its kind must write (StatementRows::Requires): a bank
// record its T, an investment buy, sale or reinvestment its T and Q, any other action but a move of
// shares, a split or a reminder its T. A T or Q line without its figure leaves it out (a writer
// that put the figure on the next line, which is then no field). A figure a record need not write,
// left out or written empty, is none: an "O" line alone is no commission, a dividend's empty "Q"
// no shares. A record one of whose lines a line end cut (a line that begins with no field letter,
// a digit or a point: the rest of the line before it) is refused whole, named with its lines, never
// read with the cut figure ("T-1,240.5" of "T-1,240.56").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import/DecimalMarks.h"

namespace QifReader {

// The fields of the record being read, as the file gives them (the reports name the record so). At
// its "^" the amount, quantity and commission are read as numbers by the file's decimal mark
// (DecimalMarks::ReadNumber): a decimal comma made a point, the amount's trailing "-" moved to the
// front. A lone separator before three digits is the file's decimal mark or groups thousands:
// "Q12,345" is 12.345 shares in a file that writes "T124,99" anywhere, 12,345 in one that writes
// "T1,234.50", and "T-2.500" is 2,500.00 in a file that writes "T-1.234,56". In a file that shows
// no mark a lone comma groups thousands, as QIF files write them, and a lone point is a decimal
// point. A number against the file's mark refuses its record: "T-1,234.56" or "T-2,500" (money
// has two decimals) in a file that writes "T-1.234,56" (DecimalMarks::AgainstFileMark).
struct QifRecord {
  std::string Amount;      // T
  std::string Memo;        // M, trimmed
  std::string Date;        // D: every "'" replaced by "/"
  std::string Payee;       // P, trimmed
  std::string Number;      // N unchanged: the check number; the action of an investment record
  std::string Category;    // L, trimmed
  std::string Security;    // Y, trimmed
  std::string Price;       // I, trimmed
  std::string Quantity;    // Q, trimmed
  std::string Commission;  // O, trimmed
  // The record holds a T, Q, O line, with its figure or without: a record of such lines alone is
  // still a record (EndQifFile).
  bool AmountTagged = false, QuantityTagged = false, CommissionTagged = false;
  // A line of it begins with no field letter ("6" after "T-1,240.5"): the rest of the line before
  // it, which a line end cut, so that line's figure may be cut. The record is refused whole at its
  // "^" and named with its lines as written (LF-joined).
  bool Cut = false;
  std::string Lines;
  bool empty() const;
};

// One file's reading state: a fresh one for every file.
struct QifFile {
  bool AcceptRecords = true;  // detail lines are taken into the record
  std::string AccountType;    // the type named by the last "!Type:" header
  QifRecord Record;
  DecimalMarks::Mark Mark = DecimalMarks::Mark::Unknown;  // the file's decimal mark (QifMarkScan)
};

// The load driver's first pass over a QIF file for its decimal mark: hand it the file's text in
// pieces of whole lines, their ends included (kv::TextFile::WholeLinesInput), until Decided().
// The amounts, prices, shares and commissions of every record count, those of lists and of
// skipped records too: one program wrote the whole file.
class QifMarkScan {
 public:
  void Lines(std::string_view text);
  bool Decided() const { return found_.Decided(); }
  DecimalMarks::Mark Mark() const { return found_.mark(); }

 private:
  DecimalMarks::FileMark found_;
};

struct QifField {
  std::string tag;    // the field's first character, upper-cased; "" for a blank or LF
  std::string value;
  std::size_t next = 0;  // 1-based position after the LF that ends the field; the text's length
                         // when no LF follows; 0 for an empty text
};
// The field at the 1-based position `start`. A value an LF ends loses its trailing blanks and
// its TABs; a value that ends the text is kept as it stands.
QifField NextQifField(std::string_view text, std::size_t start);

// Every "'" replaced by "/": 1/15'04 is 1/15/04.
std::string FixQifYear(std::string_view date);
// A text the runtime reads as a date as "mmddyyyy"; a six-character text unchanged; any other
// text rearranged from its characters 5-6, 7-8 and 1-4.
std::string QifDateToMmddyyyy(std::string_view text);

// Reads every field of the text, which is UTF-8 (the load driver reads a line that is not as
// Windows-1252). StopFlag is part of the readers' contract; this reader never needs to end a file
// early.
void ReadQifLine(std::string_view text, bool& StopFlag, QifFile& file);
// The end of the file: a record whose "^" never came is reported and adds no row.
void EndQifFile(QifFile& file);

// Appends the row of the record as the file writes it, its numbers read by the file's mark:
// column 1 the download's account number, 2 the code, 3 the date, 7 the amount ("0" when empty),
// 14 the memo (the category when there is none); bank-like records 5 the check number, 6 the
// number, 8 the payee, 10 the account type; investment records 8 the security, 9 the quantity,
// 10 the action, 11 the commission.
void AddQifRow(const QifRecord& record, const std::string& accountType, DecimalMarks::Mark mark);
// The code of an investment action (any letter case). An action it does not know is asked about
// ("undefined QIF Action: ") and filed as uncoded.
std::string QifInvestmentAction(std::string_view action);

// The questions speaking again (test fixtures).
void reset();

}  // namespace QifReader
