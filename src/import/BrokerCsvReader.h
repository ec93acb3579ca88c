// The broker CSV reader: statements of institution "BAA" as comma-separated lines of 46 fields
// after a heading line whose first field is ACCOUNT_IDENTIFIER. Each line becomes one register
// row; its transaction type, quantity and amount decide the code and the sign of the amount.
// Fields split at commas, a double-quoted field may hold commas, missing fields are empty. Owns the
// run's flag silencing the unknown-type message; rows go into the register grid through the row
// helpers.
//
// A line without a date, or whose date (or second date) is no day, adds no row: it is reported and
// the reading goes on. So does a line whose amount, quantity or commission is no number as a whole:
// a number is never the leading part of its text ("12,5x" is no 12, "4,5" no 4); a line that
// leaves out a figure its type must write (StatementRows::Requires: a buy, sale or reinvestment
// its amount and quantity, a split, closure, transfer of shares or dividend paid in shares
// neither, any other type its amount); a line that ends before its amount (field 15), whose writer
// put the amount on the next line; and a line of more than 46 fields, whose fields would be read
// shifted (an unquoted "-1,234.56" is two fields). The heading line decides whether a line may end
// with a comma: when the heading itself ends with an empty field, every line may hold as many
// fields as the heading, those after the 46th empty. Such a line, or a short one, could also be a
// line whose figure a comma split: where the fields its figures stand in show that split, it is
// refused as well, the figure quoted as the file writes it. They show it where its amount is
// written as one unquoted grouped figure over fields 15 and 16 ("-1,234.56"); with its amount field
// blank, where its commission or quantity is; and with its amount written, where its commission,
// quantity or price (field 14) is and the split reading is one the line could be (its amount, then
// in field 16, a number; its price and commission not negative) and its figures agree, a fee beside
// the commission allowed, whether or not the figures as written agree too: 100 at 1,105.00 for
// -110,512.50 with a fee is told, though 100 at 1 and a commission of 5 make the 105.00 it reads as
// written. A split reading whose figures agree with nothing is none a writer meant: a sale of 100 at
// 240.00 less 5 for 23995.00 with 0.00, a date or a fee in field 16, and a dividend of 45.00 on 100
// at 125.00 read as written. Where neither reading holds figures to set against one another (a
// transfer of 1,000 shares at 240.00 without money), the split reading is told. A record a
// line end cut (StatementRecords) is refused whole. Dates are written "yyyymmdd" or "yyyy-mm-dd";
// any other date is refused with its line, never stored as another text.
//
// Life of one file: the driver calls BeginBaaFile, then hands on the heading line (whatever account
// the download is for) and the lines of the download's account.
#pragma once

#include <string>
#include <string_view>

namespace BrokerCsvReader {

// One line: field 1 column 1, field 2 column 6 when field 3 is "CUSIP" (else column 5), field 9
// the transaction type, field 10 the date "yyyymmdd" (column 3), field 11 the second date
// (column 12), 12 column 11, 13 the quantity (column 9), 15 the amount (column 7, signed),
// 36 column 8, 37 column 14; column 10 "BAA".
void ReadBaaLine(std::string_view line, bool& StopFlag);
// A new file: no heading line seen, so no line may end with an extra comma.
void BeginBaaFile();
// Whether a line's first field marks it as the heading line (ACCOUNT_IDENTIFIER, any letter case).
bool IsHeadingAccount(std::string_view account);
// Field 1 of the line: the account the load driver matches.
std::string BaaLineAccount(std::string_view line);
// The code of a transaction type (any letter case); sign becomes -1 for a transfer out (money out,
// or shares out without money: quantity -50 and no amount is a transfer out of 50). Any other
// type: "Invalid ByAllAccounts Transaction code:" with the type and the grid's current row (until
// the user declines further such messages for the run) and "".
std::string BaaTransactionCode(std::string_view type, std::string_view quantity, std::string_view amount, int& sign);
// "yyyymmdd" or "yyyy-mm-dd" as "mmddyy"; any other text unchanged.
std::string YyyymmddToMmddyy(std::string_view text);

// The message speaking again (test fixtures).
void reset();

}  // namespace BrokerCsvReader
