// The broker fixed-record readers: statements as plain text of fixed-column records, one record
// per line, with comment lines that add text to the record before them. Two layouts: the fixed
// record (ReadFixedRecordLine) and the 104-character record (ReadCs104Line), whose second amount
// makes a second row. Positions below are 1-based and count characters of the record as written
// (a letter of two UTF-8 bytes is one position, as its one Windows-1252 byte is); a field the
// line does not reach is empty.
// Owns nothing; rows go into the register grid through the row helpers.
//
// A record without a date, or whose date (or second date) is no day, adds no row: it is reported
// and the reading goes on (a blank line is passed over). So does a record whose amount, quantity or
// commission field (or second amount) holds no number as a whole: blanks around the number, or a
// blank field, are as a fixed column writes them, but "12,5x" or "4,5" is never read as its leading
// digits; a record that ends before its amount (position 32), whose amount its writer put on the
// next line; and one whose code must write a figure it leaves blank (StatementRows::RequiredByCode:
// a buy or sale its amount and quantity, money its amount). A blank amount a record may leave out
// is 0. A record a line end cut (StatementRecords) is refused whole.
#pragma once

#include <string>
#include <string_view>

namespace FixedRecordReader {

// One line of a fixed-record file. A record: 1-8 account, 10-11 code (lower-cased), 13-18 date
// "mmddyy" (column 12, and column 3 unless the second date at 82-87 applies), 20-21, 23-31,
// 32-43 amount, 44-50, 52-63, 64-70, 72-80, 89. A comment line ("xc" or "; " at 10-11) adds its
// text (20-80) to the last row when that row is of the same account, else makes a row of its own.
void ReadFixedRecordLine(std::string_view line, bool& StopFlag);
// One line of a 104-character file: 1-8 account, 10-15 date, 17-19 transaction word, 21-22,
// 24-32, 34-45 amount, 47-52, 54-64, 66-74, 87-97 second amount, 99-104. A line starting ";" is
// a comment (text at 2-62) for the last row.
void ReadCs104Line(std::string_view line, bool& StopFlag);
// The start of a file: its first comment lines follow no refused record. The comment lines after a
// record refused (told, no row added) go with it, never to the row of a record read before it.
void BeginFixedRecordFile();
// No record refused (test fixtures).
void reset();

// Whether a row's code is one this reader gives a row it makes of a comment line ("xc" or "; "):
// a note that holds no figure.
bool IsCommentRowCode(std::string_view code);

// The code of a 104-character record's three-letter word (any letter case): buy, sel, dep, wdl,
// cdt, dbt, int, div. Any other word: "Invalid Schwab Generic Transaction code:" with the word
// and the row, and "".
std::string CsTransactionCode(std::string_view word);

}  // namespace FixedRecordReader
