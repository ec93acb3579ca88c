// LaunchersTest, files, log file, clipboard and spreadsheet export. The shell runner is replaced by a
// recorder: nothing is started or opened; a start "fails" when the recorder is told to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "base/FileChecks.h"
#include "base/FileErrorTexts.h"
#include "base/LogFile.h"
#include "base/UpdateCheckHelpers.h"
#include "controls/FlexGridExport.h"
#include "desktop/Clipboard.h"
#include "desktop/FocusStyle.h"
#include "desktop/Launchers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SpreadsheetExport.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

struct RecordingShell : kv::ShellRunner {
  std::vector<std::string> opened;
  std::vector<std::vector<std::string>> started;
  bool failStarts = false, failOpens = false, openerFails = false;
  long pid = kv::test::RecordingShell::NoSuchProcess;  // it counts as ended
  long OpenDocument(const std::string& target) override {
    opened.push_back(target);
    return failOpens ? 0 : pid;
  }
  std::optional<bool> OpenerEnded(long) override { return !openerFails; }
  long StartProgram(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return failStarts ? 0 : pid;
  }
};

// PATH is a folder of the test's own: the programs found on it are those a test puts there.
struct LaunchersTest : ::testing::Test {
  kv::test::TestBackend ui;
  kvtest::TempFolder dir, bin;
  RecordingShell shell;
  std::string pathWas;
  void SetUp() override {
    kv::setShellRunner(&shell);
    kv::SetAppPath(dir.path());
    kv::SetWindowsFolder(dir.path());
    Launchers::reset();
    LogFile::reset();
    if (const char* was = std::getenv("PATH")) pathWas = was;
    setenv("PATH", bin.path().c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", pathWas.c_str(), 1);
    kv::setShellRunner(nullptr);
    kv::resetFolders();
    LogFile::reset();
  }
  void installProgram(const std::string& name) {
    bin.write(name, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(bin.file(name).c_str(), 0755), 0);
  }
};

TEST_F(LaunchersTest, FileExistenceAndLength) {
  dir.write("empty.txt", "");
  dir.write("full.txt", "x");
  EXPECT_FALSE(FileChecks::FileExists(dir.file("empty.txt")));
  EXPECT_TRUE(FileChecks::FileExists(dir.file("full.txt")));
  EXPECT_FALSE(FileChecks::FileExists(dir.file("missing.txt")));
  EXPECT_FALSE(FileChecks::FileExists(dir.file("no/such/folder.txt")));
  EXPECT_FALSE(FileChecks::FileExists(""));
  EXPECT_FALSE(FileChecks::FileExists(dir.path()));
  EXPECT_EQ(FileChecks::FileLenStatus(dir.file("empty.txt")), 0);
  EXPECT_EQ(FileChecks::FileLenStatus(dir.file("full.txt")), 1);
  EXPECT_EQ(FileChecks::FileLenStatus(dir.file("missing.txt")), -1);
  EXPECT_TRUE(FileChecks::DeleteFileIfPresent(dir.file("empty.txt")));
  EXPECT_FALSE(kv::FileExists(dir.file("empty.txt")));
  EXPECT_FALSE(FileChecks::DeleteFileIfPresent(dir.file("missing.txt")));
}

TEST_F(LaunchersTest, AnUnexpectedFileErrorAsksAndRetries) {
  const std::string path = dir.file(std::string(300, 'a'));  // longer than a file name may be
  const std::string box = FileErrorTexts::FileErrorAdvice(52) + " while checking for file " + path;
  ui.expectMsgBox(box, kv::mb::Retry).expectMsgBox(box, kv::mb::Abort);
  EXPECT_FALSE(FileChecks::FileExists(path));
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(LaunchersTest, ReadWholeFileReportsAFailureInsteadOfText) {
  dir.write("a.txt", "0");
  EXPECT_EQ(UpdateCheckHelpers::ReadWholeFile(dir.file("a.txt")), "0");
  try {
    UpdateCheckHelpers::ReadWholeFile(dir.file("missing.txt"));
    FAIL() << "a missing file gave text";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 53);
  }
}

TEST_F(LaunchersTest, PathsAndSmallTexts) {
  EXPECT_EQ(Launchers::PathFolder("name.txt"), "");
  EXPECT_EQ(Launchers::PathFileName("name.txt"), "name.txt");
  EXPECT_EQ(Launchers::PathFolder("/a/b.c/name"), "/a/b.c/");
  EXPECT_EQ(Launchers::PathFileName("C:\\x\\y.ofx"), "y.ofx");
  EXPECT_EQ(Launchers::PathExtension("name"), ".");
  EXPECT_EQ(Launchers::PathExtension("/a/b.c/name"), ".c/name");
  EXPECT_EQ(Launchers::PathExtension(""), "");
  EXPECT_EQ(UpdateCheckHelpers::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(UpdateCheckHelpers::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(UpdateCheckHelpers::JoinPath("", "b"), "/b");
  EXPECT_EQ(UpdateCheckHelpers::ProductNameFromCode("kv"), "Korvane");
  EXPECT_EQ(UpdateCheckHelpers::ProductNameFromCode("KV"), "");
  EXPECT_EQ(UpdateCheckHelpers::ProductNameFromCode("kvx"), "");
  EXPECT_EQ(UpdateCheckHelpers::RunModeName(""), "");
  EXPECT_EQ(UpdateCheckHelpers::RunModeName("q"), "No Such Mode");
  EXPECT_EQ(UpdateCheckHelpers::RunModeName(UpdateCheckHelpers::RunModeLetter()), "Normal Mode");
  EXPECT_EQ(UpdateCheckHelpers::VersionString("."), "9.0.0");
  EXPECT_EQ(UpdateCheckHelpers::VersionStringPadded("."), "9.0.000");
  EXPECT_EQ(UpdateCheckHelpers::VersionString("-"), "9-0-0");
  EXPECT_EQ(Launchers::SplitCommandLine("gedit \"/tmp/a b.txt\" -s"),
            (std::vector<std::string>{"gedit", "/tmp/a b.txt", "-s"}));
}

TEST_F(LaunchersTest, ProgramsStartFromAnArgumentVector) {
  Launchers::RunNotepad("/tmp/it's a \"file\"; rm -rf x.txt");
  ASSERT_EQ(shell.started.size(), 1u);
  // The quote inside the name ends the quoted word as a command line would; the rest stays words,
  // never shell syntax.
  EXPECT_EQ(shell.started[0][0], "xdg-open");
  EXPECT_EQ(Launchers::NotepadProcessId(), kv::test::RecordingShell::NoSuchProcess);
  Launchers::RunCalculator();
  EXPECT_EQ(shell.started[1], std::vector<std::string>{"gnome-calculator"});

  shell.failStarts = true;
  Launchers::reset();
  ui.expectMsgBox("Error with Calculator\r\nCalc.Exe\r\n" + FileErrorTexts::FileErrorAdvice(53) +
                      "Program may not be installed.",
                  kv::mb::Cancel);
  Launchers::RunCalculator();
  EXPECT_EQ(Launchers::CalculatorProcessId(), 0);
  EXPECT_THROW(Launchers::RunAndWait("nothing-here"), kv::RuntimeError);

  ui.expectMsgBox("/x/none.txt\r\nThe log does not exist.");
  Launchers::ViewFileInNotepad("/x/none.txt", "The log", 0);
}

TEST_F(LaunchersTest, ARunningCalculatorIsKeptAndTheEditorAlwaysShowsTheFileAskedFor) {
  shell.pid = ::getpid();  // a process that runs
  Launchers::RunCalculator();
  Launchers::RunCalculator();
  EXPECT_EQ(shell.started.size(), 1u);
  Launchers::RunNotepad("/tmp/a.txt");
  Launchers::ViewFileInNotepad("/tmp/missing.txt", "The log", 1);  // forced: no existence check
  ASSERT_EQ(shell.started.size(), 3u);
  EXPECT_EQ(shell.started[1], (std::vector<std::string>{"xdg-open", "/tmp/a.txt"}));
  EXPECT_EQ(shell.started[2], (std::vector<std::string>{"xdg-open", "/tmp/missing.txt"}));
}

// The editor with no file starts empty in the desktop's text editor, and a file opens in it too;
// with no editor installed, starting it empty says so (a file still goes to the desktop's opener).
TEST_F(LaunchersTest, TheEditorIsTheDesktopsTextEditorAndStartsEmptyWithoutAFile) {
  bin.write("gedit", "not a program");  // not executable: passed over
  installProgram("mousepad");
  Launchers::RunNotepad("");
  Launchers::ViewFileInNotepad("/tmp/a.txt", "The log", 1);
  EXPECT_EQ(shell.started, (std::vector<std::vector<std::string>>{{"mousepad"}, {"mousepad", "/tmp/a.txt"}}));

  std::remove(bin.file("mousepad").c_str());
  shell.started.clear();
  shell.failStarts = true;
  ui.expectMsgBox("Error with Notepad\r\nNotepad.Exe\r\n" + FileErrorTexts::FileErrorAdvice(53) +
                      "Program may not be installed.",
                  kv::mb::Cancel);
  Launchers::RunNotepad("");
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(shell.started, (std::vector<std::vector<std::string>>{{"Notepad.Exe"}}));
  EXPECT_EQ(Launchers::NotepadProcessId(), 0);
}

TEST_F(LaunchersTest, ProgramNotInstalledNamesTheProgramAndItsFile) {
  ui.expectMsgBox("Calculator is not installed or has not been installed in the correct folder.\r\nUsing:\r\n"
                  "     gnome-calculator",
                  kv::mb::OK, kv::mb::Information);
  Launchers::ProgramNotInstalledMessage(53, "gnome-calculator", "Calculator");
  ui.expectMsgBox(FileErrorTexts::FileErrorAdvice(70) + "Calculator\r\nUsing:\r\n     gnome-calculator", kv::mb::OK,
                  kv::mb::Exclamation);
  Launchers::ProgramNotInstalledMessage(70, "gnome-calculator", "Calculator");
}

TEST_F(LaunchersTest, ResetButtonsBoldTouchesOnlyButtons) {
  kv::Form form{"frmUpdate"};
  kv::CommandButton cmdYes{form, "cmdYes"};
  kv::Label lblNote{form, "lblNote"};
  cmdYes.FontBold = true;
  lblNote.FontBold = true;
  FocusStyle::ResetButtonsBold(form);
  EXPECT_FALSE(cmdYes.FontBold());
  EXPECT_TRUE(lblNote.FontBold());
}

TEST_F(LaunchersTest, WebAndMailGoThroughTheDesktopAndNoFileIsTouched) {
  dir.write("test.html", "the user's page");
  EXPECT_EQ(Launchers::DefaultBrowserPath(), "xdg-open");
  EXPECT_EQ(dir.read("test.html"), "the user's page");
  ui.expectMsgBox("Connect to Help Desk?\r\nhttps://example.com/support", kv::mb::No, 35, "About");
  Launchers::OpenWebAddress("Help Desk", "https://example.com/support", "About");
  EXPECT_TRUE(shell.opened.empty());
  ui.expectMsgBox("Connect to Help Desk?\r\nhttps://example.com/support", kv::mb::Yes);
  Launchers::OpenWebAddress("Help Desk", "https://example.com/support", "About");
  Launchers::SendMail("help@example.com", "Korvane 9");
  EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/support", "mailto:help@example.com?subject=Korvane 9"}));
}

// Without the desktop's opener, or with one that starts but finds no program for them (told once
// it has ended), the help page, the web page and the mail the user asked for say that nothing
// could open them.
TEST_F(LaunchersTest, HelpWebAndMailThatNothingOpensSaySo) {
  struct Case {
    bool openerStarts;
    std::string cause;
  };
  for (const Case& c : {Case{false, "could not be started."}, Case{true, "found no program that opened it."}}) {
    SCOPED_TRACE(c.cause);
    shell.failOpens = !c.openerStarts;
    shell.openerFails = c.openerStarts;
    shell.opened.clear();
    const std::string cause = "\r\n\r\nThe desktop's opener, xdg-open (from xdg-utils), " + c.cause;
    ui.expectMsgBox("No program could be started to open the help page\r\n\r\n   " + dir.file("help/index.htm") + cause,
                    kv::mb::OK, kv::mb::Exclamation, "Help");
    EXPECT_EQ(Launchers::OpenWithDesktop(dir.file("help/index.htm"), "the help page", "Help"), c.openerStarts);
    ui.expectMsgBox("Connect to Help Desk?\r\nhttps://example.com/support", kv::mb::Yes, 35, "HVI on the Web");
    ui.expectMsgBox("No program could be started to open the web address\r\n\r\n   https://example.com/support" + cause,
                    kv::mb::OK, kv::mb::Exclamation, "HVI on the Web");
    Launchers::OpenWebAddress("Help Desk", "https://example.com/support", "HVI on the Web");
    ui.expectMsgBox("No program could be started to open the mail message\r\n\r\n   "
                    "mailto:help@example.com?subject=Korvane 9" + cause,
                    kv::mb::OK, kv::mb::Exclamation);
    Launchers::SendMail("help@example.com", "Korvane 9");
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(shell.opened.size(), 3u);
  }
}

// A log that cannot be written is told once: after Ignore (or Abort) it is not written again in
// the run, where each line asked again; another log still is.
TEST_F(LaunchersTest, LogFileAppendsOrReplaces) {
  const std::string log = dir.file("sql.log");
  LogFile::WriteLogFile(log, "one", 1);
  LogFile::WriteLogFile(log, "two", 1);
  EXPECT_EQ(dir.read("sql.log"), "one\r\ntwo\r\n");
  LogFile::WriteLogFile(log, "three", 0);
  EXPECT_EQ(dir.read("sql.log"), "three\r\n");
  ui.expectMsgBox("Error:Path not found 76 writing log file " + dir.file("none/x.log"), kv::mb::Ignore,
                  kv::mb::AbortRetryIgnore);
  for (const char* line : {"x", "y", "z"}) LogFile::WriteLogFile(dir.file("none/x.log"), line, 1);
  EXPECT_TRUE(ui.allAnswered());
  LogFile::WriteLogFile(log, "four", 1);
  EXPECT_EQ(dir.read("sql.log"), "three\r\nfour\r\n");
}

// PATH as the test program started.
const std::string systemPath = [] {
  const char* path = std::getenv("PATH");
  return std::string(path ? path : "/usr/bin:/bin");
}();

std::string unzipPart(const std::string& xlsx, const std::string& part) {
  // unzip is found on the PATH the tests started with, not on the fixture's own.
  const std::string fixturePath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", systemPath.c_str(), 1);
  struct Restore {
    const std::string& path;
    ~Restore() { setenv("PATH", path.c_str(), 1); }
  } restore{fixturePath};
  std::string out;
  // The path is our own temporary file name (no quotes in it).
  FILE* p = ::popen(("unzip -p '" + xlsx + "' " + part).c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string unzipSheet(const std::string& xlsx) { return unzipPart(xlsx, "xl/worksheets/sheet1.xml"); }

// A cell of a workbook read back: "n" and its value for a number (a date is one too), "text" and
// its text for a text, "" for no cell; and the number format that shows it ("General" for none).
struct ReadCell {
  std::string kind, value, format;
  bool operator==(const ReadCell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ReadCell& c) {
  return os << c.kind << " " << c.value << " [" << c.format << "]";
}

struct Workbook {
  std::string sheet, styles;
  explicit Workbook(const std::string& xlsx)
      : sheet(unzipSheet(xlsx)), styles(unzipPart(xlsx, "xl/styles.xml")) {}
  ReadCell cell(const std::string& ref) const {
    const std::regex c("<c r=\"" + ref + "\"(?: s=\"(\\d+)\")?(?: t=\"(\\w+)\")?>(?:<v>([^<]*)</v>|<is><t>([^<]*)</t></is>)</c>");
    std::smatch m;
    if (!std::regex_search(sheet, m, c)) return {};
    const bool text = m[2] == "inlineStr";
    return {text ? "text" : "n", text ? m[4].str() : m[3].str(), text ? "General" : format(m[1])};
  }
  // The number format of a cell style: the style's numFmtId, named by the workbook's own formats.
  std::string format(const std::string& style) const {
    if (style.empty()) return "General";
    const std::string xfs = styles.substr(styles.find("<cellXfs"));
    const std::regex xf("<xf numFmtId=\"(\\d+)\"");
    auto it = std::sregex_iterator(xfs.begin(), xfs.end(), xf);
    std::advance(it, std::stoi(style));
    const std::string id = (*it)[1];
    std::smatch m;
    if (id == "0") return "General";
    if (!std::regex_search(styles, m, std::regex("<numFmt numFmtId=\"" + id + "\" formatCode=\"([^\"]*)\""))) return "#" + id;
    return m[1];
  }
};

TEST_F(LaunchersTest, ExportWritesExactlyThePastedCellsIntoAWorkbook) {
  kv::Form form{"frmList"};
  kv::FlexGrid grid{form, "flexList"};
  grid.Rows = 4;
  grid.Cols = 4;
  grid.FixedRows = 1;
  grid.FixedCols = 1;
  const char* cells[4][4] = {{"#", "Name", "Amount", "Hidden"},
                             {"1", "Line\r\nbreak", "1234.5", "x"},
                             {"2", "Skipped row", "1", "y"},
                             {"3", "007", "-2", "z"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) grid.TextMatrix(r, c) = cells[r][c];
  grid.ColHidden(3) = true;
  grid.RowHidden(2) = true;
  const std::string expected = "Name\tAmount\t\r\nLinebreak\t1234.5\t\r\n007\t-2\t\r\n";
  EXPECT_EQ(FlexGridExport::GridExportText(grid, ""), expected);
  EXPECT_EQ(FlexGridExport::GridExportText(grid, "Title\r\n"), "Title\r\n" + expected);

  FlexGridExport::ExportGridToExcel(grid, "");
  EXPECT_EQ(Clipboard::ClipboardGetText(), expected);
  ASSERT_EQ(shell.opened.size(), 1u);
  const std::string xlsx = shell.opened[0];
  struct stat st {};
  ASSERT_EQ(::stat(xlsx.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const Workbook book(xlsx);
  const std::string& sheet = book.sheet;
  std::remove(xlsx.c_str());
  auto has = [&](const std::string& s) { return sheet.find(s) != std::string::npos; };
  EXPECT_TRUE(has("<c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c>")) << sheet;
  EXPECT_TRUE(has("<c r=\"B1\" t=\"inlineStr\"><is><t>Amount</t></is></c>")) << sheet;
  EXPECT_TRUE(has("<c r=\"A2\" t=\"inlineStr\"><is><t>Linebreak</t></is></c>")) << sheet;
  EXPECT_EQ(book.cell("B2"), (ReadCell{"n", "1234.5", "0.0"}));
  EXPECT_TRUE(has("<c r=\"A3\" t=\"inlineStr\"><is><t>007</t></is></c>")) << sheet;
  EXPECT_EQ(book.cell("B3"), (ReadCell{"n", "-2", "0"}));
  EXPECT_FALSE(has("r=\"C")) << sheet;
  EXPECT_FALSE(has("r=\"A4\"")) << sheet;
  EXPECT_FALSE(has("Skipped")) << sheet;
}

// A spreadsheet keeps 15 digits of a number: a longer id or amount goes in as text, so that
// every digit stays.
TEST_F(LaunchersTest, NumbersOfMoreThanFifteenDigitsGoInAsText) {
  const std::string xlsx = dir.file("digits.xlsx");
  kv::WriteTextAsXlsx(xlsx, "4111222233334444\t123456789012345\t-12345678901234.5\t1234567890.123456\r\n");
  const Workbook book(xlsx);
  const std::string& sheet = book.sheet;
  auto has = [&](const std::string& s) { return sheet.find(s) != std::string::npos; };
  EXPECT_TRUE(has("<c r=\"A1\" t=\"inlineStr\"><is><t>4111222233334444</t></is></c>")) << sheet;
  EXPECT_EQ(book.cell("B1"), (ReadCell{"n", "123456789012345", "0"}));
  EXPECT_EQ(book.cell("C1"), (ReadCell{"n", "-12345678901234.5", "0.0"}));
  EXPECT_TRUE(has("<c r=\"D1\" t=\"inlineStr\"><is><t>1234567890.123456</t></is></c>")) << sheet;
}

// Each cell holds what the grid showed: amounts as numbers with the grid's format, whether grouped
// in thousands or not, dates as dates; ids and anything else as text. Numbers are read with the
// separators the grid showed them with.
TEST_F(LaunchersTest, ExportedCellsHoldTheNumbersAndDatesTheGridShowed) {
  struct Case {
    const char* name;
    const char* shown;
    ReadCell cell;
    bool decimalComma = false;
  };
  const ReadCell text{"text", "", "General"};
  const Case cases[] = {
      {.name = "amount grouped", .shown = "5,000.00", .cell = {"n", "5000", "#,##0.00"}},
      {.name = "amount below a thousand", .shown = "50.00", .cell = {"n", "50", "0.00"}},
      {.name = "whole number", .shown = "50", .cell = {"n", "50", "0"}},
      {.name = "negative grouped", .shown = "-1,234,567.89", .cell = {"n", "-1234567.89", "#,##0.00"}},
      {.name = "below one without its zero", .shown = ".50", .cell = {"n", "0.5", "#.00"}},
      {.name = "quantity", .shown = "1,234.5", .cell = {"n", "1234.5", "#,##0.0"}},
      {.name = "date", .shown = "3/14/2026", .cell = {"n", "46095", "m/dd/yyyy"}},
      {.name = "date padded", .shown = "03/04/2026", .cell = {"n", "46085", "mm/dd/yyyy"}},
      {.name = "leap day", .shown = "2/29/2024", .cell = {"n", "45351", "m/dd/yyyy"}},
      {.name = "no such day", .shown = "2/30/2026", .cell = text},
      {.name = "two-digit year", .shown = "3/14/26", .cell = text},
      {.name = "id with a leading zero", .shown = "007", .cell = text},
      {.name = "grouped id of 16 digits", .shown = "4,111,222,233,334,444", .cell = text},
      {.name = "groups not of three", .shown = "1,23", .cell = text},
      {.name = "group before the point short", .shown = "1,23.00", .cell = text},
      {.name = "grouping after the point", .shown = "1.234,5", .cell = text},
      {.name = "two signs", .shown = "--5", .cell = text},
      {.name = "a sign alone", .shown = "-", .cell = text},
      {.name = "a name", .shown = "O'Neil", .cell = text},
      {.name = "comma: grouped", .shown = "5.000,00", .cell = {"n", "5000", "#,##0.00"}, .decimalComma = true},
      {.name = "comma: a point groups", .shown = "1.234", .cell = {"n", "1234", "#,##0"}, .decimalComma = true},
      {.name = "comma: decimals", .shown = "1,5", .cell = {"n", "1.5", "0.0"}, .decimalComma = true},
      {.name = "comma: a point in no group", .shown = "1234.5", .cell = text, .decimalComma = true},
  };
  for (const bool decimalComma : {false, true}) {
    kv::NumberSeparators separators;
    if (decimalComma) separators = {.decimal = ",", .thousands = "."};
    std::string rows;
    std::vector<const Case*> written;
    for (const Case& c : cases)
      if (c.decimalComma == decimalComma) {
        rows += std::string(c.shown) + "\r\n";
        written.push_back(&c);
      }
    const std::string xlsx = dir.file(decimalComma ? "comma.xlsx" : "point.xlsx");
    kv::WriteTextAsXlsx(xlsx, rows, separators);
    const Workbook book(xlsx);
    for (std::size_t i = 0; i < written.size(); ++i) {
      const Case& c = *written[i];
      ReadCell expected = c.cell;
      if (expected.kind == "text") expected.value = c.shown;
      EXPECT_EQ(book.cell("A" + std::to_string(i + 1)), expected) << c.name << ": " << c.shown;
    }
  }
}

// The export's workbooks go to the temporary folder, here one of the test's own.
struct ExportWorkbooks : LaunchersTest {
  kvtest::TempFolder temp;
  std::optional<std::string> tmpdirWas;
  void SetUp() override {
    LaunchersTest::SetUp();
    if (const char* was = std::getenv("TMPDIR")) tmpdirWas = was;
    setenv("TMPDIR", temp.path().c_str(), 1);
  }
  void TearDown() override {
    if (tmpdirWas) setenv("TMPDIR", tmpdirWas->c_str(), 1);
    else unsetenv("TMPDIR");
    LaunchersTest::TearDown();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(temp.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file last changed `hours` ago.
  void aged(const std::string& name, int hours) {
    temp.write(name, "x");
    const timeval now{static_cast<time_t>(std::time(nullptr)) - hours * 3600, 0};
    const timeval times[2] = {now, now};
    ASSERT_EQ(::utimes(temp.file(name).c_str(), times), 0);
  }
};

// Without a program to open the workbook the export says so, and leaves no workbook behind; the
// text stays on the clipboard for a paste by hand.
TEST_F(ExportWorkbooks, WithoutAProgramToOpenItTheExportSaysSoAndKeepsNoWorkbook) {
  shell.failOpens = true;
  ui.expectMsgBox("Error: 429 No program could be started to open the workbook\r\nInvoking Excel", kv::mb::Ignore,
                  kv::mb::AbortRetryIgnore);
  EXPECT_EQ(FlexGridExport::PasteIntoExcel("Name\r\n"), "");
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(files(), std::vector<std::string>{});
  EXPECT_EQ(Clipboard::ClipboardGetText(), "Name\r\n");
}

// An opener that starts but finds no program for the workbook: the export says so as without an
// opener once the opener has ended, and the workbook goes.
TEST_F(ExportWorkbooks, AnOpenerThatFailsTheExportSaysSoAndKeepsNoWorkbook) {
  shell.openerFails = true;
  ui.expectMsgBox("Error: 429 No program could be started to open the workbook\r\nInvoking Excel", kv::mb::OK,
                  kv::mb::Exclamation);
  const std::string made = FlexGridExport::PasteIntoExcel("Name\r\n");
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(shell.opened, std::vector<std::string>{made});
  EXPECT_EQ(files(), std::vector<std::string>{});
  EXPECT_EQ(Clipboard::ClipboardGetText(), "Name\r\n");
}

// An export removes the workbooks earlier exports left a day ago or more; a newer one, which a
// spreadsheet program may still be about to read, and other files stay.
TEST_F(ExportWorkbooks, AnExportRemovesTheWorkbooksOfADayAgo) {
  aged("korvane-export-Ab12Cd.xlsx", 25);
  aged("korvane-export-Ef34Gh.xlsx", 2);
  aged("korvane-export-notours.xlsx", 48);
  aged("budget.xlsx", 48);
  const std::string made = FlexGridExport::PasteIntoExcel("Name\r\n");
  ASSERT_EQ(shell.opened, std::vector<std::string>{made});
  std::vector<std::string> kept{"budget.xlsx", std::filesystem::path(made).filename().string(),
                                "korvane-export-Ef34Gh.xlsx", "korvane-export-notours.xlsx"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files(), kept);
}

}  // namespace
