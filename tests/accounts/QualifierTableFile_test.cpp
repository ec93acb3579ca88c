// The qualifier-table file: its name, its rows and fields, reading into a sorted image and
// writing it back whole, and what a failing read or write leaves; then the table list window that
// reads it.
#include "accounts/QualifierTableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/AccountQualifier.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableListWindow.h"
#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RecordLocks.h"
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
    {"a blank row between tables", "Travel;Car;Hotel\r\rOffice;Rent;\r", {{"Travel", "Car", "Hotel"}, {"Office", "Rent", ""}}},
    {"blank rows at the end", "Travel;Car\r\n\r\n;;\r", {{"Travel", "Car"}}},
    {"a table without a name", ";Car\rTravel;Bus\r", {{"", "Car"}, {"Travel", "Bus"}}},
};

class QualifierTableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(QualifierTableText, ReadsIntoRowsOfFields) {
  const Rows& rows = GetParam().rows;
  EXPECT_EQ(ParseQualifierTables(GetParam().text), rows);
  const Shape shape = MeasureQualifierTables(GetParam().text);
  EXPECT_EQ(shape.rows, rows.size());
  std::size_t longest = 0;
  for (const auto& row : rows) longest = std::max(longest, row.size());
  EXPECT_EQ(shape.fields, longest);
}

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
  dir.write("Test Co.aqt", "1ta;Z\r;X\rBeta;Y\r");
  EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read);
  EXPECT_EQ(names(image), (std::vector<std::string>{"", "1ta", "Beta"})) << "a table without a name is kept";
}

// Whatever the file held, a save of what was read reads back as the same tables: blank rows are
// no tables, a table without a name stays, numbers sort before texts, and a first name that
// begins with U+FEFF keeps it.
TEST_F(QualifierTableFiles, EverySaveReadsBackAsTheSameTables) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"Travel;Car;Hotel\r\rOffice;Rent;\r", {"Office", "Travel"}},
      {"Travel;Car;Hotel\r\n\r\nOffice;Rent;\r\n\r\n", {"Office", "Travel"}},
      {"10;A\r9;B\r1ta;C\r", {"9", "10", "1ta"}},
      {"Travel;Car\r;Rent\r", {"", "Travel"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "Bom;Car\rZed;X\r", {"Zed", "\xEF\xBB\xBF" "Bom"}},
      // Each line in its own code: a Windows-1252 line leaves a UTF-8 one as it is.
      {"Caf\xE9;A\rNestl\xC3\xA9;B\r", {"Caf\xC3\xA9", "Nestl\xC3\xA9"}},
  };
  for (const auto& [text, tables] : files) {
    dir.write("Test Co.aqt", text);
    ASSERT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read) << text;
    EXPECT_EQ(names(image), tables) << text;
    const int cols = image.Cols();
    ASSERT_TRUE(SaveQualifierTableImage(image, path())) << text;
    ASSERT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read) << text;
    EXPECT_EQ(names(image), tables) << text;
    EXPECT_EQ(image.Cols(), cols) << text;
  }
  // A first name that begins with U+FEFF, typed in the editor.
  image.Rows = 1;
  image.Cols = 2;
  image.TextMatrix(0, 0) = "\xEF\xBB\xBF" "Bom";
  image.TextMatrix(0, 1) = "Car";
  ASSERT_TRUE(SaveQualifierTableImage(image, path()));
  ASSERT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read);
  EXPECT_EQ(names(image), (std::vector<std::string>{"\xEF\xBB\xBF" "Bom"}));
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

// A save holds the lock of the file's folder, as the editor's does: where no lock can be taken it
// writes nothing and its box says why.
TEST_F(QualifierTableFiles, ASaveHoldsTheFoldersLock) {
  dir.write("Test Co.aqt", "Old;A\r");
  LoadQualifierTableImage(image, path());
  image.TextMatrix(0, 0) = "New";
  kv::SetRecordLockFailure(ENOLCK);
  ui.expectMsgBox("Error Saving Data from Qualifier Table file:\r\n" + path() + "\r\nError:" +
                      kv::StrForm(std::int64_t{75}) +
                      "\r\nThe settings cannot be locked against other programs' saves (the file system keeps no "
                      "locks), so the change was not saved:\r\n" +
                      dir.file(".settings.lock") +
                      "\r\nAsk your administrator to let you create and lock files in that folder.",
                  kv::mb::Abort);
  const bool saved = SaveQualifierTableImage(image, path());
  kv::SetRecordLockFailure(0);
  EXPECT_FALSE(saved);
  EXPECT_EQ(dir.read("Test Co.aqt"), "Old;A\r");
  EXPECT_TRUE(ui.allAnswered());
}

// A file of `tables` rows, the last (ZZZ) with `longest` qualifiers, the others names alone.
std::string TablesText(int tables, int longest) {
  std::string text;
  text.reserve(static_cast<std::size_t>(tables) * 7 + static_cast<std::size_t>(longest) * 8);
  for (int i = 0; i < tables - 1; ++i) text.append("T").append(std::to_string(10000 + i)).append("\r");
  text += "ZZZ";
  for (int i = 0; i < longest; ++i) text.append(";Q").append(std::to_string(i));
  return text.append("\r");
}

struct LimitCase {
  const char* name;
  int tables, longest;
  const char* refusal;  // after the path; "" when the file reads
  friend std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.name; }
};

// The grids hold every cell of tables times the longest table: a file of 20,000 tables of which one
// holds 200,000 qualifiers is under 2 MB, but would take four billion cells. Beyond any limit a
// file is refused before a cell is made; at the limits it reads (at the cells' limit, below).
TEST_F(QualifierTableFiles, FilesBeyondTheLimitsAreRefusedUnread) {
  const LimitCase cases[] = {
      {"20,000 tables, one of 200,000 qualifiers", 20000, 200000,
       "20000 tables, the longest with 200000 qualifiers, in 4000020000 cells"},
      {"too many tables", 5001, 0, "5001 tables, the longest with 0 qualifiers, in 5001 cells"},
      {"too many qualifiers in a table", 1, 5001, "1 table, the longest with 5001 qualifiers, in 5002 cells"},
      {"too many cells", 250, 1000, "250 tables, the longest with 1000 qualifiers, in 250250 cells"},
      {"as many tables as may be", 5000, 49, ""},
      {"as many qualifiers as may be", 1, 5000, ""},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("Test Co.aqt", TablesText(c.tables, c.longest));
    if (*c.refusal == '\0') {
      EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Read);
      EXPECT_EQ(image.Rows(), c.tables);
      EXPECT_EQ(image.Cols(), c.longest + 1);
      continue;
    }
    ui.expectMsgBox("Qualifier Table file too large to load:\r\n" + path() + "\r\n" + c.refusal +
                    " (the tables times the longest table's qualifiers and name).\r\nAt most 5000 tables, 5000 "
                    "qualifiers in a table and 250000 cells can be kept.");
    EXPECT_EQ(LoadQualifierTableImage(image, path()), ReadResult::Failed);
    EXPECT_EQ(image.Rows(), 0);
    EXPECT_EQ(image.Cols(), 0);
    EXPECT_TRUE(ui.allAnswered());
  }
  EXPECT_FALSE(TablesFit(std::size_t{1} << 40, std::size_t{1} << 40)) << "a product past 64 bits";

  // The list window lists nothing of a refused file.
  dir.write("Test Co.aqt", TablesText(20000, 200000));
  ui.expectMsgBoxStartingWith("Qualifier Table file too large to load:");
  L list;
  list.Load();
  EXPECT_EQ(list.flexTableList.Rows(), 1);
  list.Unload();
  EXPECT_TRUE(ui.allAnswered());
}

// With the tables at a limit the editor makes no table and no qualifier row more (it asks for no
// name and opens no dialog), so the file it saves can be read again.
TEST_F(QualifierTableFiles, TheEditorGrowsNoTablePastTheLimits) {
  dir.write("Test Co.aqt", TablesText(250, 999));
  QualifierTableEditorWindow editor;
  editor.Show();
  ASSERT_EQ(editor.grdQualifiers.Cols(), 250);
  ASSERT_EQ(editor.grdQualifiers.Rows(), 1000);
  const std::string limits =
      " (the tables times the longest table's qualifiers and name).\r\nAt most 5000 tables, 5000 qualifiers in a "
      "table and 250000 cells can be kept.";
  const std::string newTable =
      "No room for another qualifier table:\r\n251 tables, the longest with 999 qualifiers, in 251000 cells" + limits;
  ui.expectMsgBox(newTable);
  kv::test::click(editor.cmdEditQualTable(QualifierTableEditorWindow::NewButton));
  ui.expectMsgBox(newTable);
  kv::test::click(editor.cmdEditQualTable(QualifierTableEditorWindow::CopyButton));
  editor.grdTables.Row = 249;  // ZZZ, whose last row is in use
  ui.expectMsgBox("No room for another qualifier:\r\n250 tables, the longest with 1000 qualifiers, in 250250 cells" +
                  limits);
  kv::test::click(editor.cmdEditQualTable(QualifierTableEditorWindow::AddButton));
  EXPECT_EQ(editor.grdQualifiers.Rows(), 1000);
  EXPECT_EQ(editor.grdQualifiers.Cols(), 250);
  EXPECT_FALSE(editor.TablesChanged());
  EXPECT_TRUE(ui.allAnswered());
  editor.Unload();
}

// The desktop lays a grid out anew, every row and column of it, each time the grid changes while
// drawn: the windows lay out their grids as often for 30 tables, one of 40 qualifiers, as for 3
// tables of 2, when they open and when the editor shows another table.
TEST_F(QualifierTableFiles, TheWindowsLayTheirGridsOutAsOftenForManyTablesAsForFew) {
  struct CountingView final : kv::ControlView {
    void sync() override { ++syncs; }
    int syncs = 0;
  };
  const auto layouts = [&](int tablesInFile, int longest) {
    dir.write("Test Co.aqt", TablesText(tablesInFile, longest));
    std::filesystem::remove(dir.file("HVWIN.INI"));  // the windows as they first open
    std::vector<int> counts;
    {
      QualifierTableEditorWindow editor;
      CountingView tables, qualifiers, image;
      editor.grdTables.setView(&tables);
      editor.grdQualifiers.setView(&qualifiers);
      editor.grdQualHidden.setView(&image);
      editor.Show();
      counts = {tables.syncs, qualifiers.syncs, image.syncs};
      qualifiers.syncs = 0;
      editor.grdTables.Row = tablesInFile - 1;
      counts.push_back(qualifiers.syncs);
      for (kv::FlexGrid* g : {&editor.grdTables, &editor.grdQualifiers, &editor.grdQualHidden}) g->setView(nullptr);
      editor.Unload();
    }
    L list;
    CountingView rows, image;
    list.flexTableList.setView(&rows);
    list.grdQualHidden.setView(&image);
    list.Load();
    EXPECT_EQ(list.flexTableList.Rows(), tablesInFile + 1);
    counts.insert(counts.end(), {rows.syncs, image.syncs});
    list.flexTableList.setView(nullptr);
    list.grdQualHidden.setView(nullptr);
    list.Unload();
    return counts;
  };
  EXPECT_EQ(layouts(30, 40), layouts(3, 2));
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
