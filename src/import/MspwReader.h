// The MSPW statement reader: statements of institution "MSPW" as tab-separated lines, a heading
// line first. Each line becomes one register row; two fixed tables turn the institution's
// transaction descriptions into codes and its security-class descriptions into two-letter
// security types. Owns nothing; rows go into the register grid through the row helpers.
//
// A line without a date (field 4 empty or "//") adds no row: it is reported and the reading goes
// on. So does a line whose amount (field 5) or quantity (field 6) is no number as a whole ("$" and
// parentheses for a negative amount are read; "12,5x" is no 12), and a line that ends before its
// amount, whose writer put it on the next line. A line holding lone LFs is read as the lines
// between them.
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
// The security type of a security class (any letter case); "" for a blank class. Not in the
// table: "Undefined MS Security Type:" with the description, which then stands as the type.
std::string MsSecurityType(std::string_view description);

}  // namespace MspwReader
