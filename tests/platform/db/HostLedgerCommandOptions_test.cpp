// The options of the host's stand-in: every option's value is taken whole and within its range,
// and anything else gives no options (the tool then shows its usage instead of failing halfway).
#include "CommandOptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One command line to read; name also becomes the test's name once the generator at the end of the
// instantiation has cleaned it.
struct CreateCase {
  const char* name;
  std::vector<std::string> words;
  const char* read;  // nullptr: refused; else "mysql|database|program|broker|year|accounts"
};
std::ostream& operator<<(std::ostream& os, const CreateCase& c) { return os << c.name; }

// Joins every read option into one line so a single string comparison checks them all; the broker
// flag shows as broker or bank.
std::string shown(const hostledger::CreateOptions& o) {
  return o.mysql + "|" + o.database + "|" + o.program + "|" + (o.demo.broker ? "broker" : "bank") + "|" +
         std::to_string(o.demo.year) + "|" + std::to_string(o.demo.accounts);
}

class CreateOptionsTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateOptionsTest, ReadsOrRefusesTheWords) {
  const CreateCase& c = GetParam();
  // 2026 is passed as the current year; the "none" case shows it is the year used when no --year
  // is given, with hv001 as the database, empty mysql and program, and 0 accounts.
  const auto options = hostledger::ReadCreateOptions(c.words, 2026);
  if (c.read == nullptr) {
    // gtest builds the message after << only when the expectation fails, that is when options
    // holds a value, so the dereference happens only then.
    EXPECT_FALSE(options.has_value()) << shown(*options);
  } else {
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(shown(*options), c.read);
  }
}

// The refused cases probe each value's edges: 30000 accounts is accepted and 30001 refused, a year
// must be plain digits that fit a short and may not be 1900, and a text value may not be empty or,
// for the database, contain a blank.
INSTANTIATE_TEST_SUITE_P(
    Words, CreateOptionsTest,
    ::testing::Values(
        CreateCase{"none", {}, "|hv001||bank|2026|0"},
        CreateCase{"every option", {"--broker", "--mysql", "Server=h", "--year", "2024", "--database", "hv_2",
                                    "--program", "p", "--accounts", "30000"},
                   "Server=h|hv_2|p|broker|2024|30000"},
        CreateCase{"year not a number", {"--year", "abc"}, nullptr},
        CreateCase{"year with more after it", {"--year", "2024x"}, nullptr},
        CreateCase{"year with a sign", {"--year", "+2024"}, nullptr},
        CreateCase{"year beyond a short", {"--year", "99999"}, nullptr},
        CreateCase{"year that reads as no date", {"--year", "1900"}, nullptr},
        CreateCase{"year missing", {"--year"}, nullptr},
        CreateCase{"accounts not a number", {"--accounts", "many"}, nullptr},
        CreateCase{"accounts negative", {"--accounts", "-5"}, nullptr},
        CreateCase{"accounts beyond the index", {"--accounts", "30001"}, nullptr},
        CreateCase{"database with a blank", {"--database", "hv 1"}, nullptr},
        CreateCase{"database empty", {"--database", ""}, nullptr},
        CreateCase{"mysql empty", {"--mysql", ""}, nullptr},
        CreateCase{"program empty", {"--program", ""}, nullptr},
        CreateCase{"an unknown option", {"--colour", "red"}, nullptr}),
    [](const ::testing::TestParamInfo<CreateCase>& info) {
      // gtest test names may hold only letters, digits and underscores, so every other character
      // of the case name becomes an underscore; "year missing" becomes year_missing.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(ChartOptions, ReadsOrRefusesTheWords) {
  const auto given = hostledger::ReadChartOptions({"--entity", "2", "--year", "2024", "--month", "12"});
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->entity, 2);
  EXPECT_EQ(given->year, 2024);
  EXPECT_EQ(given->month, 12);
  // With no words every option takes its default: entity 1, year 0 and month 0.
  const auto none = hostledger::ReadChartOptions({});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->entity, 1);
  EXPECT_EQ(none->year, 0) << "the entity's own year";
  EXPECT_EQ(none->month, 0);
  // Each list is refused for one reason alone: a month outside 1 to 12, an entity that is 0, not a
  // number or 40000, a --year with no value, or an unknown option.
  const std::vector<std::vector<std::string>> refused = {
      {"--year", "abc"}, {"--month", "13"},   {"--month", "0"},      {"--entity", "0"},
      {"--entity", "x"}, {"--entity", "40000"}, {"--year"},          {"--shape", "round"}};
  for (const auto& words : refused) EXPECT_FALSE(hostledger::ReadChartOptions(words).has_value()) << words[0];
}

}  // namespace
