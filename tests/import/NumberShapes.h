// Shapes of a number in a statement field, and what each kind of reader makes of them: the number
// its register cell must then hold (the cell's value as the grid gives it back), or nullptr when the
// reader must refuse the line. Readers that take no decimal comma read "," only as grouping in
// threes; the QIF reader takes a decimal comma where its record shows one (a lone comma before three
// digits groups thousands otherwise); the OFX readers take every lone comma as a decimal comma.
// NumberShapeTest feeds each shape to each numeric field of a reader and checks the cell or the
// refusal (tests/import/StatementNumbers_test.cpp, tests/broker/StatementNumbers_broker_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "import/RegisterFixture.h"
#include "import/StatementRows.h"

namespace kvtest {

// How a reader reads a comma in a number.
enum class Commas { Grouping, Qif, Ofx };

struct NumberShape {
  const char* text;
  const char* grouping;  // the cell's value; nullptr: the line is refused
  const char* qif;
  const char* ofx;
  // Beyond what a row may post (9,000,000,000,009.99 and up): an amount refuses its line, a
  // quantity or a commission is read.
  bool beyondRowLimit = false;
  const char* expected(Commas commas) const {
    return commas == Commas::Grouping ? grouping : commas == Commas::Qif ? qif : ofx;
  }
  friend std::ostream& operator<<(std::ostream& os, const NumberShape& s) { return os << '"' << s.text << '"'; }
};

inline constexpr NumberShape kNumberShapes[] = {
    {"1500.05", "1500.05", "1500.05", "1500.05"},
    {"-1500.05", "-1500.05", "-1500.05", "-1500.05"},
    {"12.50-", "-12.5", "-12.5", "-12.5"},
    {"(12.50)", "-12.5", "-12.5", "-12.5"},
    {"$1,234.50", "1234.5", "1234.5", "1234.5"},
    {" 42 ", "42", "42", "42"},
    {"0.1", "0.1", "0.1", "0.1"},
    {"-0.00", "0", "0", "0"},
    {"0.0000001", "0.0000001", "0.0000001", "0.0000001"},
    {"1,234.56", "1234.56", "1234.56", "1234.56"},
    {"1,234,567", "1234567", "1234567", "1234567"},
    {"1,234,567.89", "1234567.89", "1234567.89", "1234567.89"},
    // A lone comma before three digits: grouping, but a decimal comma to OFX.
    {"1,234", "1234", "1234", "1.234"},
    // Commas that group nothing: decimal commas where the reader takes them, else no number.
    {"0,500", nullptr, "0.5", "0.5"},
    {"124,99", nullptr, "124.99", "124.99"},
    {"-4,5", nullptr, "-4.5", "-4.5"},
    {"1234,567", nullptr, "1234.567", "1234.567"},
    {"123,4567", nullptr, "123.4567", "123.4567"},
    {"1.234,56", nullptr, "1234.56", "1234.56"},
    // No statement writes an exponent.
    {"1e3", nullptr, nullptr, nullptr},
    {"1.5E-2", nullptr, nullptr, nullptr},
    {"1e308", nullptr, nullptr, nullptr},
    {"1e309", nullptr, nullptr, nullptr},
    // Fifteen digits are what a cell holds; more would be rounded into another number.
    {"999999999999999", "999999999999999", "999999999999999", "999999999999999", true},
    {"9999999999999.99", "9999999999999.99", "9999999999999.99", "9999999999999.99", true},
    {"1500.050000000000", "1500.05", "1500.05", "1500.05"},
    {"99999999999999.99", nullptr, nullptr, nullptr},
    {"0.1234567890123456", nullptr, nullptr, nullptr},
    // What a row may post ends below 9,000,000,000,009.99, whatever few digits a figure has.
    {"9000000000009.98", "9000000000009.98", "9000000000009.98", "9000000000009.98"},
    {"9000000000009.99", "9000000000009.99", "9000000000009.99", "9000000000009.99", true},
    {"-100000000000000000", "-100000000000000000", "-100000000000000000", "-100000000000000000", true},
    // Texts that hold a number only in part.
    {"--3", nullptr, nullptr, nullptr},
    {"12,5x", nullptr, nullptr, nullptr},
    {"1.2.3", nullptr, nullptr, nullptr},
    {"12abc", nullptr, nullptr, nullptr},
};

// The text of the field `what` when it is the one tried, else the field's ordinary figure.
inline std::string figure(const std::string& what, const std::string& text, const char* field, const char* otherwise) {
  return what == field ? text : otherwise;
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
  // Reads one line (or transaction) with `text` in the field `what`, ordinary figures in the others.
  std::function<void(const std::string& what, const std::string& text)> read;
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
  // Each shape in each field of the reader, on an empty register: the cell holds the number the
  // shape is, or the line is refused with its report and adds no row.
  void checkEveryShape() {
    const ShapeReader& reader = GetParam();
    for (const NumericField& field : reader.fields) {
      for (const NumberShape& shape : kNumberShapes) {
        if (field.width > 0 && std::string(shape.text).size() > field.width) continue;  // no room in the record
        SCOPED_TRACE(std::string(field.what) + " " + shape.text);
        clearGrid();
        StatementRows::BeginStatementFile();
        const char* expected =
            shape.beyondRowLimit && std::string(field.what) == "amount" ? nullptr : shape.expected(reader.commas);
        if (!expected)
          ui.expectMsgBoxStartingWith("Statement line whose " + std::string(field.what) + " cannot be read skipped:\r\n",
                                      kv::mb::Yes);
        reader.read(field.what, shape.text);
        EXPECT_TRUE(ui.allAnswered());
        if (!expected) {
          EXPECT_EQ(grid.DataRowCnt(), 0);
          continue;
        }
        ASSERT_GE(grid.DataRowCnt(), 1);
        EXPECT_EQ(grid.GetValue(field.col, 1), expected);
      }
    }
  }
};

}  // namespace kvtest
