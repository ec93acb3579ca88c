/*
 * Checks that kv::qt::nameFilters turns a bar-separated filter string of description and pattern
 * pairs into Qt name filters. Each row of the table below runs as its own parameterized test.
 */
#include "qtui/CommonDialogs.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char* name;
  const char* filter;
  QStringList expected;
};

// Prints only the case's name, so a failing parameter is reported by its name rather than as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const FilterCase& c) { return os << c.name; }

// Traced from the rows: "*.ofx;*.qfx" becomes "(*.ofx *.qfx)", a description already ending in its
// bracketed pattern is kept unchanged, and a trailing description without a pattern is dropped.
const FilterCase kFilters[] = {
    {"plain", "Text files|*.txt", {"Text files (*.txt)"}},
    {"already_bracketed", "Text (*.txt)|*.txt|All (*.*)|*.*", {"Text (*.txt)", "All (*.*)"}},
    {"several_patterns", "Statements|*.ofx;*.qfx", {"Statements (*.ofx *.qfx)"}},
    {"brackets_in_description", "Quicken (QIF)|*.qif", {"Quicken (QIF) (*.qif)"}},
    {"odd_trailing_part_dropped", "Text|*.txt|All", {"Text (*.txt)"}},
    {"empty", "", {}},
};

class NameFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFilters, BecomeQtFilters) { EXPECT_EQ(kv::qt::nameFilters(GetParam().filter), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, NameFilters, testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
