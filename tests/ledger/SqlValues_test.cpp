/*
 * Checks how values become SQL literals and how recordset fields read back. Each literal renders
 * as quoted text for the trace while it keeps the typed value as a parameter. Text becomes
 * booleans, packed day numbers and dates become yyyy-mm-dd text, and stored dates read as the
 * general date reader reads them. On each engine, the field readers give empty results for null,
 * empty and no-date values, and a box for a bad field name or type.
 */
#include "ledger/SqlValues.h"

#include "base/PackedDates.h"

#include "DataFixture.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"
#include "support/CommaLocale.h"

namespace {

using namespace SqlValues;
using kvtest::DataFixture;

TEST(SQLLiterals, ValuesAreQuotedAsTheTraceShowsThem) {
  // A decimal comma is set here; the literals must still render with a point.
  kv::SetRegionalSeparators({",", ".", "EUR"});  // SQL ignores the regional decimal comma
  struct Case {
    kv::SqlText literal;
    const char* shown;
  };
  const Case cases[] = {
      {SQLQuote("O'Neil"), "'O''Neil'"},
      {SQLQuote(""), "''"},
      {SQLAssign("Memos", ""), "Memos=NULL"},
      {SQLAssign("Memos", " "), "Memos=' '"},
      {SQLIntLiteral(-3), "'-3'"},
      {SQLLongLiteral(118), "'118'"},
      {SQLDoubleLiteral(12.5), "'12.5'"},
      {SQLDoubleLiteral(-25.5), "'-25.5'"},
      {SQLBoolLiteral(-1), "'1'"},
      {SQLBoolLiteral(0), "'0'"},
  };
  // rendered() is the text form as traced; an empty assignment renders as NULL, not as an empty
  // string.
  for (const auto& c : cases) EXPECT_EQ(c.literal.rendered(), c.shown);
  kv::SetRegionalSeparators(kv::InvariantSeparators());
  EXPECT_EQ(SQLDoubleLiteral(12.5).parameters(), std::vector<kv::FieldValue>{12.5});
  // The empty assignment's parameter is a null FieldValue.
  EXPECT_EQ(SQLAssign("Memos", "").parameters(), std::vector<kv::FieldValue>{kv::FieldValue()});
}

TEST(SQLLiterals, TextToBoolAndDates) {
  struct Case {
    const char* text;
    bool value;
  };
  // The match ignores case but not blanks: " YES" is false, "T" and "-1" are false, but "1" is
  // true.
  const Case cases[] = {{"yes", true}, {"YES", true}, {" YES", false}, {"T", false},
                        {"on", true},  {"1", true},   {"-1", false},   {"true", true}};
  for (const auto& c : cases) EXPECT_EQ(SQLTextToBool(c.text), c.value) << c.text;
  EXPECT_EQ(SQLDayNoText(0), "1801-01-01");
  // Day, month times 32 and year offset from 1980 times 512 pack into one 16-bit value: 15 + 96 +
  // 44 * 512 = 22639, which reads as 2024-03-15.
  EXPECT_EQ(SQLDayNoText(static_cast<std::int16_t>(15 + 3 * 32 + (2024 - 1980) * 512)), "2024-03-15");
  // Every year the packed form holds, at a month's first, 28th and (where it has one) 29th to 31st
  // day, reads as the date formatter writes it.
  for (int field = -64; field <= 63; ++field)
    for (int month = 1; month <= 12; ++month)
      for (const int day : {1, 28, 29, 30, 31}) {
        // The field runs over -64 to 63, and even the extremes stay inside int16: 63 * 512 + 31 +
        // 384 = 32671.
        const auto packed = static_cast<std::int16_t>(day + month * 32 + field * 512);
        std::int16_t d = 0, m = 0, y = 0;
        std::string text;
        PackedDates::UnpackDate(packed, d, m, y, text);
        // Days past the month's end are skipped, so only real dates are compared.
        if (day > kv::DaysInMonthOf(PackedDates::ExpandYear(y), month)) continue;
        ASSERT_EQ(SQLDayNoText(packed), PackedDates::FormatPackedDate(packed, "yyyy-mm-dd")) << text;
      }
  EXPECT_EQ(SQLDayNoText(static_cast<std::int16_t>(29 + 2 * 32 + (2024 - 1980) * 512)), "2024-02-29");
  // Day 0 is no date and reads as 1801-01-01, like packed 0.
  EXPECT_EQ(SQLDayNoText(static_cast<std::int16_t>(0 + 2 * 32 + (2024 - 1980) * 512)), "1801-01-01");
  // The empty date value reads as serial zero, 1899-12-30.
  EXPECT_EQ(SQLDateText(kv::DateValue{}), "1899-12-30");
  EXPECT_EQ(SQLDateText(kv::DateSerial(2024, 3, 15)), "2024-03-15");
}

// A stored date reads as the general date reader reads it, whether it is written as the ledger
// writes dates (yyyy-mm-dd, read on a shorter road) or otherwise; on or before 1900-01-01 is no date.
TEST(SQLValues, StoredDatesReadAsTheGeneralDateReaderReadsThem) {
  const char* const texts[] = {"2024-03-15", "2024-02-29", "2023-02-29", "2023-02-30", "2024-04-31", "2024-13-01",
                               "2024-00-10", "2024-01-00", "1801-01-01", "1900-01-01", "1900-01-02", "1899-12-31",
                               "9999-12-31", "0099-05-05", "2024-3-15 ", "2024/03/15", "20x4-03-15", "2024-03-1x",
                               "", "03/15/2024", "Mar 15, 2024"};
  const kv::DateValue noDate{};
  for (const char* text : texts) {
    const bool isDate = kv::IsDate(text);
    const kv::DateValue general = isDate ? kv::CDate(text) : noDate;
    // "1900-01-01" and "1801-01-01" read as no date, while "1900-01-02" is a date.
    const kv::DateValue expected = general.serial <= kv::DateSerial(1900, 1, 1).serial ? noDate : general;
    EXPECT_EQ(DateOfValue(kv::FieldValue(text)), expected) << text;
    // A date outside the packed form's years is refused there, as before.
    std::int16_t packed = 0;
    bool packs = true;
    try {
      // DateToPackedDate throws for a date the packed form cannot hold; DateNoOfValue must then
      // throw as well.
      if (expected != noDate) packed = PackedDates::DateToPackedDate(expected);
    } catch (const std::exception&) {
      packs = false;
    }
    if (packs) EXPECT_EQ(DateNoOfValue(kv::FieldValue(text)), packed) << text;
    else EXPECT_ANY_THROW(DateNoOfValue(kv::FieldValue(text))) << text;
  }
}

class FieldReading : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A skipped engine has no ledger, so nothing is inserted.
    if (IsSkipped()) return;
    auto c = ledger->connect();
    c->execute("INSERT INTO Memos (Entity_No, Yr, Memo_No, Memos, Inv_Date, Qty, Tax_Basis, Symbol) VALUES "
               "(1, 2024, 1, 'Bought Qty', '1900-01-01', NULL, 0.125, '')");
    c->execute("INSERT INTO Memos (Entity_No, Yr, Memo_No, Memos, Inv_Date, Qty, Tax_Basis) VALUES "
               "(1, 2024, 2, '12.5', '2024-03-15', 3.5, 0.375)");
    c->execute("INSERT INTO Memos (Entity_No, Yr, Memo_No, Inv_Date) VALUES (1, 2024, 3, '1900-01-02')");
    // Selects run into this recordset and keep the lock type of the table's open.
    QueryRunner::OpenTableRead("Memos", rs);
  }
  void select(int memo) {
    std::int32_t error = 0;
    // SQLLongLiteral quotes the number, e.g. Memo_No = '4', which matches no row.
    QueryRunner::SQLOpenQuery("SELECT * FROM Memos WHERE Memo_No = " + SQLLongLiteral(memo), rs, error);
  }
  QueryRunner::RecordsetVar rs;
};

TEST_P(FieldReading, NullEmptyAndNoDateReadAsTheEmptyResult) {
  select(1);
  EXPECT_EQ(SQLFieldDouble("Qty", rs), 0.0);
  EXPECT_EQ(SQLFieldText("Symbol", rs), "");
  EXPECT_EQ(SQLFieldText("Memo_Ptr", rs), "0");
  EXPECT_EQ(SQLFieldDateNo("Inv_Date", rs), 0);
  EXPECT_EQ(SQLFieldDate("Inv_Date", rs), kv::DateValue{});
  // 0.125 * 100 = 12.5 rounds half-even to 12; in row 2, 37.5 rounds to 38.
  EXPECT_EQ(kv::RoundHalfEven(SQLFieldDouble("Tax_Basis", rs) * 100.0), 12.0);
  EXPECT_EQ(SQLFieldNumber("Qty", rs), kv::FieldValue(0));
  // A null quantity reads as 0 through SQLFieldNumber but as empty text through
  // SQLFieldNumberText.
  EXPECT_EQ(SQLFieldNumberText("Qty", rs), "");
  select(2);
  EXPECT_EQ(SQLFieldDateNo("Inv_Date", rs), static_cast<std::int16_t>(15 + 3 * 32 + (2024 - 1980) * 512));
  EXPECT_EQ(SQLFieldDate("Inv_Date", rs), kv::DateSerial(2024, 3, 15));
  EXPECT_EQ(kv::RoundHalfEven(SQLFieldDouble("Tax_Basis", rs) * 100.0), 38.0);
  EXPECT_EQ(SQLFieldLong("Memos", rs), 12) << "12.5 rounds to the even neighbour";
  select(3);
  EXPECT_EQ(SQLFieldDate("Inv_Date", rs), kv::DateSerial(1900, 1, 2)) << "the first day that is a date";
  select(4);
  EXPECT_EQ(SQLFieldText("Memos", rs), "") << "no rows";
}

// The desktop runs with the user's locale; a decimal comma there changes no number on its way
// to or from the ledger.
TEST_P(FieldReading, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  kvtest::CommaDecimalLocale comma;
  // The test fails if the comma locale could not be set.
  ASSERT_TRUE(comma.active());
  select(2);
  EXPECT_EQ(SQLFieldText("Tax_Basis", rs), "0.375");
  EXPECT_EQ(SQLFieldNumberText("Qty", rs), "3.5");
  std::int32_t error = 0;
  // The literal renders with a point and a leading minus under the comma locale.
  const kv::SqlText update = "UPDATE Memos SET Qty = " + SQLDoubleLiteral(-12.5) + " WHERE Memo_No = 2";
  EXPECT_EQ(update.rendered(), "UPDATE Memos SET Qty = '-12.5' WHERE Memo_No = 2");
  QueryRunner::SQLOpenQuery(update, rs, error);
  EXPECT_EQ(error, 0);
  select(2);
  EXPECT_EQ(SQLFieldDouble("Qty", rs), -12.5);
  EXPECT_EQ(SQLFieldText("Qty", rs), "-12.5");
}

TEST_P(FieldReading, FailuresShowTheReadersBox) {
  select(1);
  ui->expectMsgBox("No SQL index for field", kv::mb::OK, kv::mb::OKOnly);
  // An empty field name shows its own box and reads as empty text.
  EXPECT_EQ(SQLFieldText("", rs), "");
  ui->expectMsgBox("No SQL index for date field");
  EXPECT_EQ(SQLFieldDateNo("", rs), 0);
  // Reading the text "Bought Qty" as a long raises error 13, reported with the field's name.
  ui->expectMsgBox("SQL Error 13\r\nType mismatch\r\nfor field:Memos", kv::mb::Abort, kv::mb::AbortRetryIgnore);
  EXPECT_EQ(SQLFieldLong("Memos", rs), 0);
  ui->expectMsgBox("SQL Error 3265\r\nItem cannot be found in the collection corresponding to the requested name "
                   "or ordinal.\r\nfor date field: Nowhere",
                   kv::mb::Ignore);
  EXPECT_EQ(SQLFieldDate("Nowhere", rs), kv::DateValue{});
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldReading, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
