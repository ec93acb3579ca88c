// The MSPW statement reader: statements of institution "MSPW" as tab-separated lines, a heading
// line first. Each line becomes one register row; two fixed tables turn the institution's
// transaction descriptions into codes and its security-class descriptions into two-letter
// security types. Owns nothing; rows go into the register grid through the row helpers.
//
// A line without a date (field 4 empty or "//"), or whose date (field 4, or field 3) is no day,
// adds no row: it is reported and the reading goes on. So does a line whose amount (field 5) or
// quantity (field 6) is no number as a whole ("$" and parentheses for a negative amount are read;
// "12,5x" is no 12), a line that ends before its amount, whose writer put it on the next line, and
// one that leaves blank a figure its description must write (StatementRows::Requires: a purchase or
// sale its amount and quantity, a move of securities without money, a split among them, neither,
// any other its amount). A record a line end cut (StatementRecords) is refused whole.
#pragma once

#include <string>
#include <string_view>

namespace MspwReader {

// One line (the driver has trimmed its leading blanks): field 1 the account (column 1), 2 the
// description (column 14, and the code of column 2), 3 and 4 the dates of columns 12 and 3,
// 5 the amount (column 7, signed by the code), 6 column 9, 7 column 5, 8 column 8, 9 the
// security class (the security type of column 4). The first line of a file beginning "Account"
// is its heading.
void ReadMspwLine(std::string_view line, bool& StopFlag);
// The account of a line: the text inside the first parentheses of its first tab-separated field
// (to the field's end when no ")" follows), or the whole field when it holds no "(".
std::string MspwLineAccount(std::string_view line);
// The code of a description (any letter case). Not in the table: "Undefine MS Transaction:" with
// the description, which then stands as the code.
std::string MsTransactionCode(std::string_view description);
// Whether a line of the description moves securities without money (a split, a security received
// or delivered, an option expired, exercised or assigned, a future opened or closed, ...): its
// amount may be left out, any letter case. The register's rows keep the description as their
// comment, so a row of this reader saved to an unposted file is told so too (IsItsRow).
bool MovesSecuritiesWithoutMoney(std::string_view description);
// True for a row whose bank, ID and commission cells are as this reader writes them (a single
// blank each, which no other reader writes in all three): a row it read, saved to an unposted file.
bool IsItsRow(std::string_view bank, std::string_view fitId, std::string_view commission);
// The security type of a security class (any letter case); "" for a blank class. Not in the
// table: "Undefined MS Security Type:" with the description, which then stands as the type.
std::string MsSecurityType(std::string_view description);
// Whether the table holds the security class (any letter case); nothing is reported.
bool IsSecurityClass(std::string_view description);

}  // namespace MspwReader
