// The qualifier-table file: its name, its rows and fields, reading into a sorted image and
// writing it back whole, and what a failing read or write leaves; then the table list window that
// reads it.
#include "accounts/QualifierTableFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/AccountQualifier.h"
#include "accounts/QualifierTableListWindow.h"
#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace QualifierTableFile;
using L = QualifierTableListWindow;

struct TextCase {
  const char* name;
  const char* text;
  Rows rows;
  friend std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }
};

const TextCase kTexts[] = {
    {"two tables", "Zeta;A;B\rAlpha;;C\r", {{"Zeta", "A", "B"}, {"Alpha", "", "C"}}},
    {"no final row end", "Zeta;A;B\rAlpha;;C", {{"Zeta", "A", "B"}, {"Alpha", "", "C"}}},
    {"CR LF row ends", "Zeta;A;B\r\nAlpha;;C\r\n", {{"Zeta", "A", "B"}, {"Alpha", "", "C"}}},
    {"LF row ends", "Zeta;A\nAlpha;C\n", {{"Zeta", "A"}, {"Alpha", "C"}}},
    {"a table without qualifiers", "Empty;;\r", {{"Empty", "", ""}}},
    {"nothing", "", {}},
};

class QualifierTableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(QualifierTableText, ReadsIntoRowsOfFields) { EXPECT_EQ(ParseQualifierTables(GetParam().text), GetParam().rows); }

TEST_P(QualifierTableText, WrittenRowsReadBackExactly) {
  const Rows& rows = GetParam().rows;
  const std::string text = FormatQualifierTables(rows);
  EXPECT_EQ(ParseQualifierTables(text), rows);
  EXPECT_TRUE(text.empty() || text.back() == '\r');
}

INSTANTIATE_TEST_SUITE_P(Texts, QualifierTableText, ::testing::ValuesIn(kTexts), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(QualifierTableFields, SemicolonsAndLineBreaksCannotBeKept) {
  for (const char* bad : {"A;B", "A\rB", "A\nB", ";"}) EXPECT_TRUE(HoldsFieldBreak(bad)) << bad;
  for (const char* good : {"", "A B", "[A-C]*", "/X"}) EXPECT_FALSE(HoldsFieldBreak(good)) << good;
  EXPECT_EQ(TableExpression({"Alpha", "", "C", "", "D"}), "C;D");
}

class QualifierTableFiles : public testing::Test {
 protected:
  QualifierTableFiles() {
    kv::SetAppPath(dir.path());
    kv::SetWindowsFolder(dir.path());
    Session::SetCurrentEntity("Test Co");
  }
  ~QualifierTableFiles() override {
    Session::reset();
    AccountQualifier::reset();
    kv::resetFolders();
  }
  std::string path() const { return dir.file("Test Co.aqt"); }
  std::vector<std::string> names(kv::FlexGrid& image) {
    std::vector<std::string> out;
    for (int r = 0; r < image.Rows(); ++r) out.push_back(image.TextMatrix(r, 0));
    return out;
  }
  kvtest::TempFolder dir;
  kv::test::TestBackend ui;
  kv::Form form{"frmTest"};
  kv::FlexGrid image{form, "grdImage"};
};

TEST_F(QualifierTableFiles, TheFileIsNamedAfterTheEntityMadeFileSafe) {
  Session::SetCurrentEntity("  A/B:C*?  ");
  std::string file, base;
  GetQualifierTableFile(file, base);
  EXPECT_EQ(base, "A/B:C*?");
  EXPECT_EQ(file, dir.file("A_B_C__.aqt"));
}

TEST_F(QualifierTableFiles, ReadingSortsTheTablesByName) {
  EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Missing) << "no file, no message";
  EXPECT_EQ(image.Rows(), 0);
  dir.write("Test Co.aqt", "Zeta;A;B\r10;X\r9;Y\rAlpha;;C\r");
  EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read);
  EXPECT_EQ(names(image), (std::vector<std::string>{"9", "10", "Alpha", "Zeta"})) << "numbers as numbers";
  EXPECT_EQ(image.Cols(), 3);
  EXPECT_EQ(image.TextMatrix(1, 2)(), "") << "a shorter row ends in empty fields";
  dir.write("Test Co.aqt", ";X\rBeta;Y\r");
  EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read);
  EXPECT_EQ(image.Rows(), 0) << "a first row without a name reads as no tables";
}

TEST_F(QualifierTableFiles, AFailedSaveLeavesTheOldFileWhole) {
  dir.write("Test Co.aqt", "Old;A\r");
  std::filesystem::permissions(path(), std::filesystem::perms(0600));
  LoadQualifierTableImage(image, path());
  image.TextMatrix(0, 0) = "New";
  ASSERT_TRUE(SaveQualifierTableImage(image, path()));
  EXPECT_EQ(dir.read("Test Co.aqt"), "New;A\r");
  EXPECT_EQ(std::filesystem::status(path()).permissions(), std::filesystem::perms(0600)) << "the file keeps its mode";
  // A file whose name leaves no room for a temporary name beside it cannot be replaced.
  const std::string name = std::string(245, 'Q') + ".aqt";
  dir.write(name, "Old;A\r");
  const kv::RuntimeError error = kv::FileError(ENAMETOOLONG, dir.file(name), "replacing");
  ui.expectMsgBox("Error Saving Data from Qualifier Table file:\r\n" + dir.file(name) + "\r\nError:" +
                      kv::StrForm(static_cast<std::int64_t>(error.number())) + "\r\n" + error.description(),
                  kv::mb::Abort);
  EXPECT_FALSE(SaveQualifierTableImage(image, dir.file(name)));
  EXPECT_EQ(dir.read(name), "Old;A\r");
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(QualifierTableFiles, TheListShowsOneRowATable) {
  dir.write("Test Co.aqt", "Zeta;A;B\rAlpha;;C\rEmpty;;\r");
  AccountQualifier::SetQualifierTable("zeta");
  L list;
  list.Load();
  kv::FlexGrid& g = list.flexTableList;
  EXPECT_EQ(list.Caption(), "Select Qualifier Table - Test Co");
  ASSERT_EQ(g.Rows(), 4);
  const std::vector<std::vector<std::string>> expected = {
      {"Alpha", ";C", "Test Co"}, {"Empty", "", "Test Co"}, {"Zeta", "A;B", "Test Co"}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.TextMatrix(r, c)(), expected[r - 1][c]) << r << "," << c;
  EXPECT_EQ(g.Row(), 3) << "the current table, whatever its case";
  EXPECT_EQ(list.TableExpressionOfRow(1), "C") << "the expression a pick gives holds no empty term";

  // Sort > Table Name twice: ascending, then descending; the selected table stays selected.
  list.Show();
  list.SetQualTableSortColumn(L::NameCol);
  list.SetQualTableSortColumn(L::NameCol);
  EXPECT_EQ(g.TextMatrix(1, 0)(), "Zeta");
  EXPECT_EQ(g.TextMatrix(g.Row(), 0)(), "Zeta");
  EXPECT_EQ(g.ColSort(L::NameCol), kv::flex::SortGenericDescending);

  // OK on a table without qualifiers asks, and the window stays whatever the answer.
  g.Row = 2;
  ui.expectMsgBox("No qualifiers in selected table:\r\nEmpty\r\n\r\nEdit Qualifier Table?", kv::mb::No);
  kv::test::click(list.cmdListBox(L::OkButton));
  EXPECT_TRUE(list.Visible());
  EXPECT_EQ(list.cmdListBox(L::OkButton).Tag(), "1");
  // A file left without tables lists none.
  dir.write("Test Co.aqt", "");
  list.LoadQualifierTables();
  EXPECT_EQ(g.Rows(), 1);
  list.Unload();
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Select Qualifier Table", "ColSort1"), "2");
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Select Qualifier Table", "ColWidth3"), "2600");
}

TEST_F(QualifierTableFiles, SavedWidthsAndSortsOfTheList) {
  ProgramSettings::WriteHVWinIni("Select Qualifier Table", "ColWidth1", "3000");
  ProgramSettings::WriteHVWinIni("Select Qualifier Table", "ColWidth2", "0");
  ProgramSettings::WriteHVWinIni("Select Qualifier Table", "ColSort1", "8");
  L list;
  list.Load();
  EXPECT_EQ(list.flexTableList.ColWidth(0), 3000);
  EXPECT_EQ(list.flexTableList.ColWidth(1), 0) << "hidden";
  EXPECT_EQ(list.flexTableList.ColSort(0), 0) << "8 is no sort";
  EXPECT_EQ(list.flexTableList.Rows(), 1) << "no file: the heading row alone";
}

TEST_F(QualifierTableFiles, ThePickGivesNameAndExpressionOrNothing) {
  dir.write("Test Co.aqt", "Zeta;A;B\rAlpha;;C\r");
  std::string name = "x", expression = "y";
  ui.onModal("frmQualTableList", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
  SelectQualifierTable(name, expression);
  EXPECT_EQ(name, "");
  EXPECT_EQ(expression, "");
  ui.onModal("frmQualTableList", [](kv::Form& f) { kv::test::closeWindow(f); });
  SelectQualifierTable(name, expression);
  EXPECT_EQ(name, "");
  ui.onModal("frmQualTableList", [](kv::Form& f) {
    auto& list = static_cast<L&>(f);
    list.flexTableList.Row = 1;
    kv::test::pressKey(f, kv::key::Return);
  });
  SelectQualifierTable(name, expression);
  EXPECT_EQ(name, "Alpha");
  EXPECT_EQ(expression, "C");
}

}  // namespace
