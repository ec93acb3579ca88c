// Shapes of a number in a statement field, and what each kind of reader makes of them: the number
// its register cell must then hold (the cell's value as the grid gives it back), or nullptr when the
// reader must refuse the line. Readers that take no decimal comma read "," only as grouping in
// threes. The QIF and OFX readers take the decimal mark of the whole file: a lone separator before
// three digits is that mark, or groups thousands where the file's mark is the other one; in a file
// that shows no mark the QIF reader groups thousands with a lone comma and the OFX readers take
// every lone separator as a decimal one. A shape that shows the other mark than the file's refuses
// its line, as QIF money does that the file's mark would give three decimals. Every figure has its
// limit. NumberShapeTest writes each shape into each numeric field of a reader, in a file that
// shows no other number and, for the QIF and OFX readers, in files whose line before it shows
// decimal commas or decimal points, and checks the cell or the refusal
// (tests/import/StatementNumbers_test.cpp, tests/broker/StatementNumbers_broker_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "import/StatementRows.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

namespace kvtest {

// How a reader reads a comma in a number.
enum class Commas { Grouping, Qif, Ofx };

// What the rest of the file shows of its decimal mark, beside the number tried: nothing, decimal
// commas ("-1.234,56"), decimal points ("-1,234.56").
enum class FileMark { None, Comma, Point };
inline const char* MarkingNumber(FileMark mark) { return mark == FileMark::Comma ? "1.234,56" : "1,234.56"; }

struct NumberShape {
  const char* text;
  const char* grouping;  // the cell's value; nullptr: the line is refused
  const char* qif;       // alone in its file
  const char* ofx;
  const char* commaFile;  // QIF and OFX, in a file that shows decimal commas
  const char* pointFile;  // QIF and OFX, in a file that shows decimal points
  // Beyond what a row may post (9,000,000,000,009.99 and up): an amount or a commission refuses its
  // line.
  bool beyondRowLimit = false;
  // Beyond what a holding keeps (100,000,000,000 and up): a quantity refuses its line.
  bool beyondQuantityLimit = false;
  // The file whose mark would give this shape three decimals: as money (an amount, a commission) it
  // refuses its line there in a QIF file, which may group thousands; OFX groups none, and reads it
  // by that mark.
  FileMark moneyRefusedIn = FileMark::None;
  // What the field `what` of a reader makes of the shape in a file that shows `mark`.
  const char* expected(Commas commas, FileMark mark, const std::string& what) const {
    const bool quantity = what == "quantity";
    if (quantity ? beyondQuantityLimit : beyondRowLimit) return nullptr;
    if (!quantity && commas == Commas::Qif && mark != FileMark::None && mark == moneyRefusedIn) return nullptr;
    if (commas == Commas::Grouping) return grouping;
    if (mark == FileMark::Comma) return commaFile;
    if (mark == FileMark::Point) return pointFile;
    return commas == Commas::Qif ? qif : ofx;
  }
  friend std::ostream& operator<<(std::ostream& os, const NumberShape& s) { return os << '"' << s.text << '"'; }
};

inline constexpr NumberShape kNumberShapes[] = {
    // A number that shows a decimal point goes against a file of decimal commas.
    {"1500.05", "1500.05", "1500.05", "1500.05", nullptr, "1500.05"},
    {"-1500.05", "-1500.05", "-1500.05", "-1500.05", nullptr, "-1500.05"},
    {"12.50-", "-12.5", "-12.5", "-12.5", nullptr, "-12.5"},
    {"(12.50)", "-12.5", "-12.5", "-12.5", nullptr, "-12.5"},
    {"$1,234.50", "1234.5", "1234.5", "1234.5", nullptr, "1234.5"},
    {" 42 ", "42", "42", "42", "42", "42"},
    {"0.1", "0.1", "0.1", "0.1", nullptr, "0.1"},
    {"-0.00", "0", "0", "0", nullptr, "0"},
    {"0.0000001", "0.0000001", "0.0000001", "0.0000001", nullptr, "0.0000001"},
    {"0.500", "0.5", "0.5", "0.5", nullptr, "0.5"},
    {"1,234.56", "1234.56", "1234.56", "1234.56", nullptr, "1234.56"},
    {"1,234,567", "1234567", "1234567", "1234567", nullptr, "1234567"},
    {"1,234,567.89", "1234567.89", "1234567.89", "1234567.89", nullptr, "1234567.89"},
    // A lone separator before three digits: grouping where the reader takes no decimal comma; to
    // QIF and OFX the file's decimal mark, or grouping where the file's mark is the other one.
    // QIF money has two decimals: where the file's mark would give it three, the separator groups
    // thousands against that mark, and money refuses its line there; a quantity reads so, and so
    // does OFX money (OFX groups nothing).
    {"1,234", "1234", "1234", "1.234", "1.234", "1234", false, false, FileMark::Comma},
    {"2,500-", "-2500", "-2500", "-2.5", "-2.5", "-2500", false, false, FileMark::Comma},
    {"1.234", "1.234", "1.234", "1.234", "1234", "1.234", false, false, FileMark::Point},
    {"-2.500", "-2.5", "-2.5", "-2.5", "-2500", "-2.5", false, false, FileMark::Point},
    {"(1.500)", "-1.5", "-1.5", "-1.5", "-1500", "-1.5", false, false, FileMark::Point},
    // Commas that group nothing: decimal commas where the reader takes them, else no number; against
    // a file of decimal points.
    {"0,500", nullptr, "0.5", "0.5", "0.5", nullptr},
    {"124,99", nullptr, "124.99", "124.99", "124.99", nullptr},
    {"-4,5", nullptr, "-4.5", "-4.5", "-4.5", nullptr},
    {"1234,567", nullptr, "1234.567", "1234.567", "1234.567", nullptr},
    {"123,4567", nullptr, "123.4567", "123.4567", "123.4567", nullptr},
    {"1.234,56", nullptr, "1234.56", "1234.56", "1234.56", nullptr},
    // Points that group thousands: decimal commas' files write them.
    {"2.379.720", nullptr, "2379720", "2379720", "2379720", nullptr},
    {"1.234.567,89", nullptr, "1234567.89", "1234567.89", "1234567.89", nullptr},
    // No statement writes an exponent.
    {"1e3", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"1.5E-2", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"1e308", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"1e309", nullptr, nullptr, nullptr, nullptr, nullptr},
    // Fifteen digits are what a cell holds; more would be rounded into another number.
    {"999999999999999", "999999999999999", "999999999999999", "999999999999999", "999999999999999",
     "999999999999999", true, true},
    {"9999999999999.99", "9999999999999.99", "9999999999999.99", "9999999999999.99", nullptr, "9999999999999.99",
     true, true},
    {"1500.050000000000", "1500.05", "1500.05", "1500.05", nullptr, "1500.05"},
    {"99999999999999.99", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"0.1234567890123456", nullptr, nullptr, nullptr, nullptr, nullptr},
    // What a row may post ends below 9,000,000,000,009.99, whatever few digits a figure has; what a
    // holding keeps ends below 100,000,000,000 shares.
    {"9000000000009.98", "9000000000009.98", "9000000000009.98", "9000000000009.98", nullptr, "9000000000009.98",
     false, true},
    {"9000000000009.99", "9000000000009.99", "9000000000009.99", "9000000000009.99", nullptr, "9000000000009.99",
     true, true},
    {"-100000000000000000", "-100000000000000000", "-100000000000000000", "-100000000000000000",
     "-100000000000000000", "-100000000000000000", true, true},
    {"99999999999.9999", "99999999999.9999", "99999999999.9999", "99999999999.9999", nullptr, "99999999999.9999"},
    {"100000000000", "100000000000", "100000000000", "100000000000", "100000000000", "100000000000", false, true},
    // Texts that hold a number only in part.
    {"--3", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"12,5x", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"1.2.3", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"1.23.456", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"12abc", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The text of the field `what` when it is the one tried, else the field's ordinary figure.
inline std::string figure(const std::string& what, const std::string& text, const char* field, const char* otherwise) {
  return what == field ? text : otherwise;
}

// Reads the text as a statement file of the institution, as the program does: the load driver's
// first pass for the file's decimal mark, then every line. The file is written in the test's
// program folder, named with the extension (".unp": an unposted file).
inline void ReadStatementFile(const std::string& institution, const std::string& account, const std::string& text,
                              const std::string& extension = ".txt") {
  const std::string path = kv::AppPath() + "/statement" + extension;
  kv::WriteWholeFile(path, text);
  Register::SetBankId(institution);
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(path, account, flags);
}

// One numeric field of a reader's line: its name in the reports, the register column it fills, and
// its width in a fixed record (0 when the line has room for any text).
struct NumericField {
  const char* what;
  int col;
  std::size_t width = 0;
};

struct ShapeReader {
  const char* name;
  Commas commas;
  std::vector<NumericField> fields;
  // Reads one line (or transaction) with `text` in the field `what`, ordinary figures in the others;
  // for a reader that takes decimal commas, in a file that shows `mark` before that line, with
  // MarkingNumber (mark) in a line of its own, which decides the file's mark.
  std::function<void(const std::string& what, const std::string& text, FileMark mark)> read;
  int markingRows = 0;  // the rows that line adds, before the line tried
  friend std::ostream& operator<<(std::ostream& os, const ShapeReader& r) { return os << r.name; }
};

// The reader's name as a test name.
inline std::string ShapeReaderName(const ::testing::TestParamInfo<ShapeReader>& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

class NumberShapeTest : public RegisterTest, public ::testing::WithParamInterface<ShapeReader> {
 protected:
  NumberShapeTest() { TransactionCodes::OFXTrnTypeList(); }
  ~NumberShapeTest() override { StatementLoader::reset(); }
  // Each shape in each field of the reader, on an empty register (each mark of the file in turn
  // where the reader takes decimal commas): the cell holds the number the shape is, or the line is
  // refused with its report and adds no row.
  void checkEveryShape() {
    const ShapeReader& reader = GetParam();
    const std::vector<FileMark> marks = reader.commas == Commas::Grouping
                                            ? std::vector<FileMark>{FileMark::None}
                                            : std::vector<FileMark>{FileMark::None, FileMark::Comma, FileMark::Point};
    for (const FileMark mark : marks) {
      const int marking = mark == FileMark::None ? 0 : reader.markingRows;
      for (const NumericField& field : reader.fields) {
        for (const NumberShape& shape : kNumberShapes) {
          if (field.width > 0 && std::string(shape.text).size() > field.width) continue;  // no room in the record
          SCOPED_TRACE(std::string(field.what) + " " + shape.text +
                       (mark == FileMark::None ? "" : std::string(" beside ") + MarkingNumber(mark)));
          clearGrid();
          StatementRows::BeginStatementFile();
          const char* expected = shape.expected(reader.commas, mark, field.what);
          if (!expected)
            ui.expectMsgBoxStartingWith(
                "Statement line whose " + std::string(field.what) + " cannot be read skipped:\r\n", kv::mb::Yes);
          reader.read(field.what, shape.text, mark);
          EXPECT_TRUE(ui.allAnswered());
          if (!expected) {
            EXPECT_EQ(grid.DataRowCnt(), marking);
            continue;
          }
          ASSERT_EQ(grid.DataRowCnt(), 1 + marking);
          EXPECT_EQ(grid.GetValue(field.col, 1 + marking), expected);
        }
      }
    }
  }
};

}  // namespace kvtest
