// Value rules: Val, CDbl/IsNumeric by the regional separators, half-to-even narrowing, and the
// Str and general number forms. Regional separators are set explicitly by each test.
#include "platform/runtime/Values.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

// One Val input and the number it must give; the name becomes the case's test suffix and is also
// what operator<< prints, so a failing case is reported by its name.
struct ValCase {
  const char* name;
  const char* text;
  double expected;
  friend std::ostream& operator<<(std::ostream& os, const ValCase& c) { return os << c.name; }
};

class ValTest : public testing::TestWithParam<ValCase> {};

// Exact equality on doubles is meant here, because every expected value, such as -12.5 or 1500, is
// exactly representable.
TEST_P(ValTest, ReadsTheLeadingNumber) { EXPECT_EQ(Val(GetParam().text), GetParam().expected); }

// Val skips blanks, tabs and line feeds anywhere in the number and stops at the first other
// character, so "1,234" gives 1. A value that fits 16 bits reads as signed 16-bit, so "&HFFFF" is
// -1 while "&H10000" stays 65536. "&17" reads as octal like "&O17".
INSTANTIATE_TEST_SUITE_P(Cases, ValTest,
                         testing::Values(ValCase{"plain", "123", 123}, ValCase{"leading_blanks", "  42abc", 42},
                                         ValCase{"blanks_inside", "1 2 3", 123},
                                         ValCase{"tab_and_lf_skipped", "\t1\n5", 15},
                                         ValCase{"decimal", "-12.5x", -12.5}, ValCase{"no_lead_digit", ".5", 0.5},
                                         ValCase{"exponent", "1.5E3", 1500}, ValCase{"d_exponent", "2D2", 200},
                                         ValCase{"exponent_without_digits", "7e", 7},
                                         ValCase{"stops_at_comma", "1,234", 1}, ValCase{"no_number", "abc", 0},
                                         ValCase{"empty", "", 0}, ValCase{"sign_only", "-", 0},
                                         ValCase{"hex_16bit_negative", "&HFFFF", -1},
                                         ValCase{"hex_16bit", "&H7FFF", 32767},
                                         ValCase{"hex_32bit", "&H10000", 65536},
                                         ValCase{"hex_32bit_negative", "&HFFFFFFFF", -1},
                                         ValCase{"octal", "&O17", 15}, ValCase{"octal_bare", "&17", 15},
                                         ValCase{"hex_lower", "&hff", 255}, ValCase{"hex_no_digits", "&H", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nine hex digits exceed 32 bits, so Val raises run-time error 6 instead of wrapping; FAIL()
// catches the case where nothing is thrown.
TEST(ValTest, HexBeyond32BitsOverflows) {
  try {
    Val("&H100000000");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

// With the default separators, comma groups and point is decimal; a trailing minus, parentheses
// and a leading currency sign each make or keep a number. With the de set the roles swap, so
// "1.234,5" and "1.234,5 €" both give 1234.5.
TEST(CDblTest, ReadsRegionalForms) {
  const NumberSeparators us;
  EXPECT_EQ(CDbl("1,234.5", us), 1234.5);
  EXPECT_EQ(CDbl(" -12 ", us), -12);
  EXPECT_EQ(CDbl("12-", us), -12);
  EXPECT_EQ(CDbl("(12.50)", us), -12.5);
  EXPECT_EQ(CDbl("$1,000", us), 1000);
  EXPECT_EQ(CDbl("-$5", us), -5);
  EXPECT_EQ(CDbl("1e3", us), 1000);
  EXPECT_EQ(CDbl("&HFF", us), 255);
  const NumberSeparators de{",", ".", "€"};
  EXPECT_EQ(CDbl("1.234,5", de), 1234.5);
  EXPECT_EQ(CDbl("1.234,5 €", de), 1234.5);
}

// Each text must fail both ways: IsNumeric returns false and CDbl raises error 13. "(-5)" is
// refused although "(12.50)" is read as negative, so parentheses take no sign inside.
TEST(CDblTest, RejectsTextThatIsNotANumber) {
  const NumberSeparators us;
  for (const char* text : {"", "   ", "-", ".", "$", "12abc", "1.2.3", "--5", "1e", "(-5)"}) {
    EXPECT_FALSE(IsNumeric(text, us)) << text;
    try {
      CDbl(text, us);
      ADD_FAILURE() << text;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 13) << text;
    }
  }
  EXPECT_TRUE(IsNumeric("1,234.56", us));
}

// Ties go to the even integer for both signs, and -0.5 gives 0. A product that is only near a
// half, like 28.999999999999996, is ordinary rounding and not a tie.
TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-3.5), -4);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(0.29 * 100), 29);  // 28.999999999999996
  EXPECT_EQ(RoundHalfEven(0.125 * 100), 12);  // 12.5 exactly: to even
  EXPECT_EQ(RoundHalfEven(0.135 * 100), 14);  // 13.5 exactly: to even
}

// CInt rounds before its range check on -32768..32767: 32767.5 ties to 32768 and -32768.6 rounds
// to -32769, and both raise error 6. CLng works the same way: 2147483647.5 ties to 2147483648 and
// overflows. CLng's text "1,234.5" gives 1234 by the same tie rule.
TEST(NarrowingTest, CIntAndCLngRoundHalfEvenAndOverflow) {
  EXPECT_EQ(CInt(2.5), 2);
  EXPECT_EQ(CInt(-32768.4), -32768);
  EXPECT_EQ(CInt(32767.4), 32767);
  EXPECT_EQ(CInt(-3.5), -4);
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(CLng("1,234.5"), 1234);
  for (double v : {32767.5, -32768.6, 40000.0}) {
    try {
      CInt(v);
      ADD_FAILURE() << v;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 6) << v;
    }
  }
  try {
    CLng(2147483647.5);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

// One value with its Str form, which has a leading blank for non-negatives and no zero before the
// point, and its general form.
struct FormCase {
  const char* name;
  double value;
  const char* str;      // Str form
  const char* general;  // general form
  friend std::ostream& operator<<(std::ostream& os, const FormCase& c) { return os << c.name; }
};

class NumberFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(NumberFormTest, StrAndGeneralForms) {
  EXPECT_EQ(StrForm(GetParam().value), GetParam().str);
  EXPECT_EQ(GeneralNumber(GetParam().value), GetParam().general);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormTest,
    testing::Values(FormCase{"zero", 0, " 0", "0"}, FormCase{"positive", 5, " 5", "5"},
                    FormCase{"negative", -5, "-5", "-5"}, FormCase{"half", 0.5, " .5", "0.5"},
                    FormCase{"negative_half", -0.5, "-.5", "-0.5"},
                    FormCase{"amount", 1234.56, " 1234.56", "1234.56"},
                    FormCase{"cents", 0.07, " .07", "0.07"}, FormCase{"negative_cents", -0.05, "-.05", "-0.05"},
                    FormCase{"tenths", -1234.5, "-1234.5", "-1234.5"}, FormCase{"hundreds", 1200, " 1200", "1200"},
                    FormCase{"past_cents", 1234.565, " 1234.565", "1234.565"},
                    FormCase{"largest_cents", 9999999999999.99, " 9999999999999.99", "9999999999999.99"},
                    FormCase{"past_largest_cents", 12345678901234.5, " 12345678901234.5", "12345678901234.5"},
                    FormCase{"error_number", 3709, " 3709", "3709"},
                    FormCase{"db_error", -2147467259, "-2147467259", "-2147467259"},
                    FormCase{"fifteen_digits", 123456789012345, " 123456789012345", "123456789012345"},
                    FormCase{"max_amount", 9000000000009.99, " 9000000000009.99", "9000000000009.99"},
                    FormCase{"rounded_to_15", 0.1 + 0.2, " .3", "0.3"},
                    FormCase{"large", 1e15, " 1E+15", "1E+15"},
                    FormCase{"large_mantissa", 1.5e20, " 1.5E+20", "1.5E+20"},
                    FormCase{"small", 0.0001, " .0001", "0.0001"},
                    FormCase{"tiny", 1.5e-7, " 1.5E-07", "1.5E-07"}),
    [](const auto& info) { return std::string(info.param.name); });

// The integer overloads keep the same sign and blank rule. The separators are set to the de set
// and reset to a default NumberSeparators at the end, so later tests see the default ones.
TEST(NumberFormTest, IntegersAndInvariance) {
  EXPECT_EQ(StrForm(53), " 53");
  EXPECT_EQ(StrForm(-1), "-1");
  EXPECT_EQ(GeneralNumber(std::int64_t{-7}), "-7");
  // Regional separators never reach the Str and general forms.
  SetRegionalSeparators({",", ".", "€"});
  EXPECT_EQ(GeneralNumber(1234.5), "1234.5");
  EXPECT_EQ(StrForm(0.25), " .25");
  SetRegionalSeparators({});
}

}  // namespace
}  // namespace kv
