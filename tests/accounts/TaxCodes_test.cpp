// Tax codes: names and forms from the built-in table, the lists offered per account class, the
// look-up by name and the capital-gain test.
#include "accounts/TaxCodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using TaxCodes::TaxCodeTable;

// Each test fills a fresh table through LoadTaxCodeTable, so no test depends on a table another
// test has read.
TaxCodeTable loaded() {
  TaxCodeTable t;
  TaxCodes::LoadTaxCodeTable(t);
  return t;
}

// Splits a tab-separated list into its items. An empty list gives no items, and a tab at the end
// adds no empty last item, so the sizes checked below count names only.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, '\t');) out.push_back(item);
  return out;
}

// Names and forms come from the same entry. An unused code (3), a code past the table (129) and a
// negative code all give "" for both. A code with no form gives four blanks, and long names come
// back cut to 25 characters.
TEST(TaxCodes, NamesAndForms) {
  const TaxCodeTable t = loaded();
  struct Case {
    std::int16_t code;
    const char* name;
    const char* form;
  };
  const Case cases[] = {
      {0, "No Tax Effect", "    "},
      {1, "Wages, Salaries, Tips", "1040"},
      {3, "", ""},  // unused
      {10, "Capital Gains-Non Taxable", "    "},
      {44, "Gen Business Exp-Tax Cred", "1040"},  // cut to 25 characters
      {26, "Moving Exp-Meals Househun", "SchA"},
      {128, "Asset-Long Term Cap Gain", "SchD"},
      {129, "", ""},  // outside the table
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaxCodes::TaxCodeName(c.code, t), c.name) << c.code;
    EXPECT_EQ(TaxCodes::TaxCodeForm(c.code, t), c.form) << c.code;
  }
  // Counts the entries that are not empty, which separates the used codes from the unused ones
  // across the whole table.
  int used = 0;
  for (const std::string& entry : t) used += !entry.empty();
  EXPECT_EQ(used, 111);
}

// Classes 0, 1 and 2 share the balance-sheet list, 3 gives the income names and 4 the expense
// names. Any other class gives "", and every list starts with "No Tax Effect".
TEST(TaxCodes, ListsPerClass) {
  const TaxCodeTable t = loaded();
  const std::string balanceSheet = TaxCodes::TaxCodeNamesForClass(1, t);
  EXPECT_EQ(balanceSheet,
            "No Tax Effect\tIRA Account\tKeogh Account\tSusp Ded-Active R/E Rentl\tSuspended Deductions-Othr\t"
            "Roth IRA Plan\tAsset-Capital Gain/Loss\tAsset-Long Term Cap Gain");
  EXPECT_EQ(TaxCodes::TaxCodeNamesForClass(0, t), balanceSheet);
  EXPECT_EQ(TaxCodes::TaxCodeNamesForClass(2, t), balanceSheet);
  const auto income = split(TaxCodes::TaxCodeNamesForClass(3, t));
  const auto expense = split(TaxCodes::TaxCodeNamesForClass(4, t));
  EXPECT_EQ(income.size(), 47u);
  EXPECT_EQ(expense.size(), 71u);
  EXPECT_EQ(income.front(), "No Tax Effect");
  EXPECT_EQ(expense.front(), "No Tax Effect");
  // Code 118 may be income or deduction: in both lists.
  const std::string both = TaxCodes::TaxCodeName(118, t);
  EXPECT_NE(std::find(income.begin(), income.end(), both), income.end());
  EXPECT_NE(std::find(expense.begin(), expense.end(), both), expense.end());
  EXPECT_EQ(TaxCodes::TaxCodeNamesForClass(5, t), "");
  EXPECT_EQ(TaxCodes::TaxCodeNamesForClass(-1, t), "");
}

// The look-up is exact and case-sensitive and matches the stored name as cut to 25 characters, so
// a miss gives 0. An empty name matches the first unused entry, code 3.
TEST(TaxCodes, CodeByName) {
  const TaxCodeTable t = loaded();
  EXPECT_EQ(TaxCodes::TaxCodeByName("Gen Business Exp-Tax Cred", t), 44);
  EXPECT_EQ(TaxCodes::TaxCodeByName("Gen Business Exp-Tax Credit", t), 0);  // the stored, uncut name
  EXPECT_EQ(TaxCodes::TaxCodeByName("wages, salaries, tips", t), 0);        // case counts
  EXPECT_EQ(TaxCodes::TaxCodeByName("", t), 3);                             // the first unused code
  EXPECT_EQ(TaxCodes::TaxCodeByName("Dividend Income", t), 95);
}

// Every code from -1 to 129 is checked, so only 10, 13, 14 and 15 count as capital-gain codes.
TEST(TaxCodes, CapitalGainCodes) {
  for (std::int16_t code = -1; code <= 129; ++code)
    EXPECT_EQ(TaxCodes::IsCapGainTaxCode(code), code == 10 || code == 13 || code == 14 || code == 15) << code;
}

}  // namespace
