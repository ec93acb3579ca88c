// The decimal mark of a statement file whose reader takes decimal commas (QIF, OFX). Such a file
// writes its numbers with a decimal point ("1,234.56") or with a decimal comma ("1.234,56"); a
// number with one separator before exactly three digits ("1,500", "-2.500") shows neither, and
// only the rest of the file tells whether that separator groups thousands. The load driver finds
// the file's mark in a first pass, before any line is read (FileMark: the first number that shows
// a mark decides); the reader then reads every number by it (ReadNumber). Stateless.
#pragma once

#include <string>
#include <string_view>

namespace DecimalMarks {

enum class Mark { Unknown, Comma, Point };

// The mark a number shows: the last "," or "." with only digits after it and, before it, digits
// plain or grouped in threes by the other separator ("124,99", "0,500", "1.234,56", "1,234.56",
// "12.50"); else the separator that groups in threes more than once leaves the other one as the
// mark ("1,234,567" a point, "2.379.720" a comma). A lone separator before three digits that may
// group them ("1,234", "-2.500") shows nothing, nor does a number without one. Blanks, signs, "$"
// and parentheses around the number do not count.
Mark MarkShownBy(std::string_view number);

// What a first pass finds: the mark of the first number that shows one.
class FileMark {
 public:
  void See(std::string_view number) {
    if (mark_ == Mark::Unknown) mark_ = MarkShownBy(number);
  }
  bool Decided() const { return mark_ != Mark::Unknown; }
  Mark mark() const { return mark_; }

 private:
  Mark mark_ = Mark::Unknown;
};

// How a lone separator before three digits reads in a file that shows no mark: a QIF file groups
// thousands with commas ("T1,234" is 1,234.00, "T1.234" 1.234); an OFX file groups nothing, so
// either separator is its decimal mark there.
enum class Unmarked { CommaGroups, BothDecimal };

// What a figure of a statement holds: money (an amount, a total, a commission) is written to the
// cent, with at most two decimals; a quantity of shares may carry more.
enum class Figure { Money, Quantity };

// True when the number's separators go against the file's decided mark, so that reading it by that
// mark would make another number of it: it shows the other mark itself ("1,234.56", "12.50",
// "1,234,567" in a file of decimal commas; "1.234,56", "0,5", "2.379.720" in one of decimal
// points), or, in a file that may group thousands (Unmarked::CommaGroups, QIF), it is money whose
// lone separator before three digits the file's mark would make a decimal one ("-2,500" in a file
// of decimal commas, "-2.500" in one of decimal points): such money has two decimals, so that
// separator groups thousands, which the file's mark never does. A file that groups nothing
// (Unmarked::BothDecimal, OFX) writes money with three decimals too ("-50.000"): its own mark
// there is a decimal one. A file that shows no mark (Unknown) has nothing to go against.
bool AgainstFileMark(std::string_view number, Mark fileMark, Figure figure, Unmarked unmarked);

// The number as the register reads it (a decimal point, "," grouping in threes), in place. In a
// file whose mark is known, a lone separator before three digits is that decimal mark when it is
// the file's, else it groups thousands ("1.500" is 1500 where the file writes "15.750,00", 1.5
// where it writes "12.50"). Points that group in threes more than once group thousands
// ("2.379.720"). Any other number is read by the mark it shows itself: its last comma is a decimal
// comma when every point before it groups digits ("-4,5", "1.234,56" give "-4.5", "1234.56"); a
// text grouped otherwise ("4,5,0", "1.2.3") stays as written, for the whole-number check to refuse.
void ReadNumber(std::string& number, Mark fileMark, Unmarked unmarked);

}  // namespace DecimalMarks
