/*
 * Checks that SqlText keeps a statement's fixed text apart from the values built into it with
 * SqlText::value. driverText puts a ? for each value, parameters lists the values in order, and
 * rendered shows each value in its literal form. A second argument to value gives that form
 * directly, such as NULL or a quoted date, or names a Literal kind that rebound keeps for new
 * values. The last two tests check that FieldValue writes and reads numbers with a point whether
 * or not a decimal-comma locale is active.
 */
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

#include "platform/runtime/RuntimeError.h"
#include "support/CommaLocale.h"

namespace kv {
namespace {

TEST(SqlText, ValuesAreBoundAndShownInTheirLiteralForm) {
  // Plain strings joined to a SqlText become its fixed text and only the value() parts become
  // parameters, so the doubled blank from "SELECT * " + " FROM " stays as written.
  const SqlText where = "SELECT * " + std::string(" FROM ") + "Payee" + " WHERE Pay_Name = " +
                        SqlText::value("O'Neil") + " AND Pay_No = " + SqlText::value(5) +
                        " AND Pay_For = " + SqlText::value(FieldValue(), "NULL") +
                        " AND Due_Date = " + SqlText::value("2024-03-15", "'2024-03-15'");
  // A quote inside text is doubled when rendered, so O'Neil gives 'O''Neil', while the number 5
  // appears bare.
  EXPECT_EQ(where.rendered(),
            "SELECT *  FROM Payee WHERE Pay_Name = 'O''Neil' AND Pay_No = 5 AND Pay_For = NULL AND "
            "Due_Date = '2024-03-15'");
  EXPECT_EQ(where.driverText(),
            "SELECT *  FROM Payee WHERE Pay_Name = ? AND Pay_No = ? AND Pay_For = ? AND Due_Date = ?");
  EXPECT_EQ(where.parameters(), (std::vector<FieldValue>{"O'Neil", 5, FieldValue(), "2024-03-15"}));
}

TEST(SqlText, ATextThatLooksLikeSqlStaysAValue) {
  // The quote and semicolon stay inside the one parameter, and in the rendered form the doubled
  // quote keeps the whole text inside its literal.
  const SqlText s = "UPDATE Payee SET Pay_Name=" + SqlText::value("x'; DROP TABLE Payee; --");
  EXPECT_EQ(s.driverText(), "UPDATE Payee SET Pay_Name=?");
  EXPECT_EQ(s.rendered(), "UPDATE Payee SET Pay_Name='x''; DROP TABLE Payee; --'");
}

TEST(SqlText, ARepeatedStatementTakesNewValuesInItsOwnLiteralForms) {
  const SqlText built = "UPDATE Payee SET Pay_Name=" + SqlText::value("x") + ", Pay_No=" +
                        SqlText::value(5, SqlText::Literal::QuotedGeneral) + " WHERE Pay_No = " +
                        SqlText::value(6, SqlText::Literal::General) + " AND Pay_For = " + SqlText::value(FieldValue(), "NULL");
  // rebound keeps the fixed text and each value's literal form but takes the new values in order:
  // 7 under QuotedGeneral renders as '7' and 8 under General as a bare 8, while built keeps its
  // own values.
  const SqlText again = built.rebound({"O'Neil", 7, 8, FieldValue()});
  EXPECT_EQ(again.driverText(), built.driverText());
  EXPECT_EQ(again.rendered(), "UPDATE Payee SET Pay_Name='O''Neil', Pay_No='7' WHERE Pay_No = 8 AND Pay_For = NULL");
  EXPECT_EQ(again.parameters(), (std::vector<FieldValue>{"O'Neil", 7, 8, FieldValue()}));
  EXPECT_EQ(built.rendered(), "UPDATE Payee SET Pay_Name='x', Pay_No='5' WHERE Pay_No = 6 AND Pay_For = NULL");
  EXPECT_THROW(built.rebound({1, 2}), RuntimeError) << "one value for each of its values";
}

TEST(SqlText, BlankAndEndingSemicolon) {
  struct Case {
    SqlText sql;
    bool blank;
    bool endsWithSemicolon;
  };
  // Only the fixed text counts: a semicolon inside a value neither makes the statement end with
  // one nor hides a real one that has trailing blanks after it.
  const Case cases[] = {
      {SqlText("   "), true, false},
      {SqlText(""), true, false},
      {SqlText("SELECT 1;  "), false, true},
      {SqlText("SELECT 1  "), false, false},
      {"WHERE x = " + SqlText::value(";"), false, false},
      {"WHERE x = " + SqlText::value(";") + " ; ", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.rendered());
    EXPECT_EQ(c.sql.isBlank(), c.blank);
    EXPECT_EQ(c.sql.endsWithSemicolon(), c.endsWithSemicolon);
  }
}

TEST(FieldValue, TextAndNumbersUseThePointAsDecimalSeparator) {
  EXPECT_EQ(FieldValue(12.5).toText(), "12.5");
  EXPECT_EQ(FieldValue(-0.1).toText(), "-0.1");
  EXPECT_EQ(FieldValue(1234.0).toText(), "1234");
  // Large doubles switch to exponent form with an upper-case E and a signed exponent, while 1234.0
  // drops its empty fraction.
  EXPECT_EQ(FieldValue(1e15).toText(), "1E+15");
  EXPECT_EQ(FieldValue("12.34").toDouble(), 12.34);
  EXPECT_EQ(FieldValue().toText(), "");
  EXPECT_THROW(FieldValue("abc").toDouble(), RuntimeError);
}

TEST(FieldValue, ADecimalCommaLocaleChangesNoNumberText) {
  // ASSERT stops the test if comma reports it is not active, as the checks below only mean
  // something under a decimal-comma locale.
  kvtest::CommaDecimalLocale comma;
  ASSERT_TRUE(comma.active());
  EXPECT_EQ(FieldValue(12.5).toText(), "12.5");
  EXPECT_EQ(FieldValue(-1234.0625).toText(), "-1234.0625");
  // Small numbers also take exponent form with at least two exponent digits, so 1.5e-7 gives
  // 1.5E-07.
  EXPECT_EQ(FieldValue(1.5e-7).toText(), "1.5E-07");
  EXPECT_EQ(SqlText::value(0.125).rendered(), "0.125");
  EXPECT_EQ(FieldValue("12.5").toDouble(), 12.5);
}

}  // namespace
}  // namespace kv
