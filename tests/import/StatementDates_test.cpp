#include "import/StatementDates.h"

#include <gtest/gtest.h>

#include "platform/runtime/RuntimeError.h"
#include "testui/TestBackend.h"

namespace {

using namespace StatementDates;

TEST(StatementDates, RegisterForm) {
  EXPECT_EQ(OfxDateToMmddyyyy(""), "");
  EXPECT_EQ(OfxDateToMmddyyyy("240105"), "240105");
  EXPECT_EQ(OfxDateToMmddyyyy("20240105"), "01052024");
  EXPECT_EQ(OfxDateToMmddyyyy("20240105120000.000[-5:EST]"), "01052024");
  EXPECT_EQ(OfxDateToMmddyyyy("20240230"), "02302024");  // no such day: moved all the same
  EXPECT_EQ(OfxDateToMmddyyyy("1/5/2024"), "01052024");
  EXPECT_EQ(OfxDateToMmddyyyy("2024ABCD"), "ABCD2024");
  EXPECT_EQ(OfxDateToMmddyyyy("2024015"), "0152024");  // a digit short: what there is
  // Leading zeros leave a year: the text is read as a date, not rearranged.
  EXPECT_EQ(OfxDateToMmddyyyy("00002024/1/5"), "01052024");
  EXPECT_EQ(OfxDateToMmddyyyy("12345/1/5"), "5/1/1234");  // no year of five digits: rearranged
  // Characters are moved, never bytes: a letter stays whole in the cell.
  EXPECT_EQ(OfxDateToMmddyyyy("202\xC3\x89" "0115"), "0115202\xC3\x89");
}

TEST(StatementDates, ShortDateForm) {
  EXPECT_EQ(OfxDateToShortDate(""), "");
  EXPECT_EQ(OfxDateToShortDate("20240105"), "1/5/2024");
  EXPECT_EQ(OfxDateToShortDate("20240131235959.000[-5:EST]"), "1/31/2024");
  try {
    OfxDateToShortDate("garbage!");
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::TypeMismatch);
  }
}

TEST(StatementDates, DateTextToDate) {
  kv::test::TestBackend ui;
  for (const char* text : {"01050099", "02292023"})
    ui.expectMsgBox(std::string("Error:Type mismatch 13\r\nConverting date") + text, kv::mb::Ignore);
  EXPECT_EQ(DateTextToDate("010524"), kv::DateSerial(2024, 1, 5));
  EXPECT_EQ(DateTextToDate("01052024"), kv::DateSerial(2024, 1, 5));
  EXPECT_EQ(DateTextToDate("01/05/2024"), kv::DateSerial(2024, 1, 5));
  EXPECT_EQ(DateTextToDate("1/05/2024"), kv::DateValue{0});  // 9 characters: no date, no message
  EXPECT_EQ(DateTextToDate("02292024"), kv::DateSerial(2024, 2, 29));
  EXPECT_EQ(DateTextToDate("01010100"), kv::DateSerial(100, 1, 1));
  EXPECT_EQ(DateTextToDate("12319999"), kv::DateSerial(9999, 12, 31));
  EXPECT_EQ(DateTextToDate("12/31/9999"), kv::DateSerial(9999, 12, 31));
  EXPECT_EQ(DateTextToDate("01050099"), kv::DateValue{0});  // "01/05/0099"; the box below
  EXPECT_EQ(DateTextToDate("02292023"), kv::DateValue{0});
  EXPECT_EQ(DateTextToDate(""), kv::DateValue{0});

  const std::string box = "Error:Type mismatch 13\r\nConverting date13452024";
  ui.expectMsgBox(box, kv::mb::Retry, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3)
      .expectMsgBox(box, kv::mb::Ignore);
  EXPECT_EQ(DateTextToDate("13452024"), kv::DateValue{0});
  ui.expectMsgBox(box, kv::mb::Abort);
  EXPECT_EQ(DateTextToDate("13452024"), kv::DateValue{0});

  EXPECT_TRUE(ui.allAnswered());
}

// A statement line's date reads when it gives a day that exists, whatever form the runtime reads it
// in ("1/4/2024" is no "1//4//2024"); any other text, whatever its length, is no date. No box.
TEST(StatementDates, DateTextReads) {
  kv::test::TestBackend ui;
  for (const char* good : {"02292024", "01010100", "010524", "022900", "01/05/2024", "02/29/2024", "1/05/2024",
                           "1/4/2024", "1/5/24"})
    EXPECT_TRUE(DateTextReads(good)) << good;
  for (const char* bad : {"02292023", "04312026", "022930", "043126", "04/31/2026", "01/05/0099", "/012/29",
                          "2/29/2023", "1/32/24", "ABCD2024", "2008012"})
    EXPECT_FALSE(DateTextReads(bad)) << bad;
  // A statement's period or balance date as the summary shows it.
  for (const char* good : {"", "20240131", "20240131120000.000[-5:EST]"}) EXPECT_TRUE(StatementDateReads(good)) << good;
  for (const char* bad : {"20260431", "garbage!"}) EXPECT_FALSE(StatementDateReads(bad)) << bad;
  EXPECT_TRUE(ui.allAnswered());
}

// What writers put for no date: zeros in any form, or N/A. A date, a blank text (which is empty,
// not a stand-in) and a text that only looks like one are none of them.
TEST(StatementDates, NoDatePlaceholder) {
  for (const char* none : {"0", "000000", "00000000", "00/00/0000", "00/00/00", "0000-00-00", " 0 ", "N/A", "n/a"})
    EXPECT_TRUE(NoDatePlaceholder(none)) << none;
  for (const char* text : {"", "   ", "//", "01/05/2024", "010524", "00/01/2024", "NA", "N/A/", "-", "O"})
    EXPECT_FALSE(NoDatePlaceholder(text)) << text;
}

}  // namespace
