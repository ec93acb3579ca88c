// Cash-flow sections: the built-in names and the renames of the host's HV.INI, read once.
#include "accounts/CashFlowSections.h"

#include <gtest/gtest.h>

#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"

namespace {

// Each test points the program's folder at a fresh temporary folder, so an HV.INI written there is
// the one read; resetting before and after means every test starts with the names not yet read.
class CashFlowSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetAppPath(folder.path());
    CashFlowSections::reset();
  }
  void TearDown() override {
    CashFlowSections::reset();
    kv::resetFolders();
  }
  void hvIni(const std::string& text) { folder.write("HV.INI", text); }
  kvtest::TempFolder folder;
};

TEST_F(CashFlowSectionsTest, BuiltInNamesWithoutHvIni) {
  EXPECT_EQ(CashFlowSections::SectionName(0), " ");
  EXPECT_EQ(CashFlowSections::SectionName(3), "Investing");
  // Section 14 is past the built-in names and reads as empty.
  EXPECT_EQ(CashFlowSections::SectionName(14), "");
  const std::string list = CashFlowSections::SectionNameList();
  EXPECT_EQ(list.substr(0, 2), " \t");
  EXPECT_EQ(list.substr(list.size() - 28), "Distributions from Principal");
  // The names are joined by tabs, so 13 tabs mean 14 names, sections 0 to 13.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\t'), 13);
}

TEST_F(CashFlowSectionsTest, HvIniRenamesSections) {
  // The trailing spaces after Investments are dropped when the names are read.
  hvIni("[Section]\nSection3=Investments   \nSection5=\nSection7=Operating\n");
  EXPECT_EQ(CashFlowSections::SectionName(3), "Investments");
  EXPECT_EQ(CashFlowSections::SectionName(5), "Non-Operating");  // an empty value keeps the built-in name
  EXPECT_EQ(CashFlowSections::DefaultSectionName(3), "Investing");
  struct Case {
    const char* text;
    std::int16_t section;
  };
  // Matching is exact and case-sensitive; "Operating" gives 2, not the renamed 7, so the lower
  // section wins.
  const Case cases[] = {{"Investing", 0}, {"Investments", 3}, {"", 0}, {"operating", 0}, {"Operating", 2}};
  for (const Case& c : cases) EXPECT_EQ(CashFlowSections::SectionByName(c.text), c.section) << c.text;
}

TEST_F(CashFlowSectionsTest, NamesAreReadOncePerRun) {
  EXPECT_EQ(CashFlowSections::SectionName(3), "Investing");
  hvIni("[Section]\nSection3=Investments\n");
  // The first call above already read the names, so this later HV.INI is ignored until
  // LoadSectionNames reads them again.
  EXPECT_EQ(CashFlowSections::SectionName(3), "Investing");
  CashFlowSections::LoadSectionNames();
  EXPECT_EQ(CashFlowSections::SectionName(3), "Investments");
}

}  // namespace
