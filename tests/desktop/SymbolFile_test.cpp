// The security-symbol file: its lines read as symbols, and symbols added to it.
#include "desktop/SymbolFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/DataFileSpecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "support/FileLocks.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

struct LineCase {
  const char* name;
  std::string line;
  const char* symbol;
  friend std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }
};

TEST(SymbolFile, EachLinesSymbolIsItsFirstFieldUpperCased) {
  const LineCase cases[] = {
      {"symbol and description", "acme,Acme Corporation", "ACME"},
      {"symbol alone", "beta", "BETA"},
      {"quoted first field", "\"gmx\",\"Gamma \"X\"\"", "GMX"},
      {"a quote inside stays", "\"ab\"c\",x", "AB\"C"},
      {"blanks before the comma go", "XYZ   ,name", "XYZ"},
      {"blanks before the symbol stay", "  xyz", "  XYZ"},
      {"a NUL ends it", std::string("abc\0def", 7), "ABC"},
      // A control character is a blank: a symbol is shown and written on one line.
      {"a tab inside is a blank", "ab\tcd,name", "AB CD"},
      {"a tab before the comma goes", "xyz\t,name", "XYZ"},
      {"a line separator is a blank", "ab\xE2\x80\xA8" "cd", "AB CD"},
      {"a blank line", "", ""},
      {"a comma alone", ",", ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(SymbolFile::NormaliseSymbolLine(c.line), c.symbol) << c;
}

class SymbolFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { DataFileSpecs::FileSpecs()[48] = folder.file("SYM2.PRN"); }
  void TearDown() override { DataFileSpecs::reset(); }
  bool exists() const { return kv::FileExists(folder.file("SYM2.PRN")); }

  kvtest::TempFolder folder;
  kv::test::TestBackend ui;
};

TEST_F(SymbolFileOnDisk, LoadsOneEntryPerLineInFileOrder) {
  std::vector<std::string> list(101);
  std::int32_t next = 0;
  SymbolFile::LoadSymbolFile(list, next);
  EXPECT_EQ(next, 1);

  folder.write("SYM2.PRN", "acme,Acme\r\n\r\nbeta\r\n");
  SymbolFile::LoadSymbolFile(list, next);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4), (std::vector<std::string>{"", "ACME", "", "BETA"}));
  EXPECT_TRUE(SymbolFile::SymbolInList(list, next, "beta"));
  EXPECT_FALSE(SymbolFile::SymbolInList(list, next, "GAMMA"));

  std::string many;
  for (int i = 1; i <= 250; ++i) many.append("S").append(std::to_string(i)).append("\r\n");
  folder.write("SYM2.PRN", many);
  SymbolFile::LoadSymbolFile(list, next);
  EXPECT_EQ(next, 251);
  EXPECT_GE(list.size(), 251u);
  EXPECT_EQ(list[250], "S250");
}

struct AddCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  const char* symbol;
  std::optional<std::string> after;
  friend std::ostream& operator<<(std::ostream& os, const AddCase& c) { return os << c.name; }
};

// A symbol is added once, as a line of its own, whatever the file's last line looks like.
TEST_F(SymbolFileOnDisk, AddsASymbolTheFileLacks) {
  const AddCase cases[] = {
      {"already there in another case", "XYZ,Some name\r\n", "xyz", "XYZ,Some name\r\n"},
      {"new at the end", "ACME\r\n", "XYZ", "ACME\r\nXYZ\r\n"},
      {"no file yet", std::nullopt, " beta ", "BETA\r\n"},
      {"after a last line without its end", "ACME", "XYZ", "ACME\r\nXYZ\r\n"},
      {"after a last line ended by LF alone", "ACME\n", "XYZ", "ACME\nXYZ\r\n"},
      {"an empty symbol", std::nullopt, "", std::nullopt},
      {"the symbol of an empty cell", "ACME\r\n", ",", "ACME\r\n"},
      // A symbol's control characters are blanks: it stays one line, found again at the next add.
      {"a line break inside", "ACME\r\n", "ab\ncd", "ACME\r\nAB CD\r\n"},
      {"found again with its tab a blank", "ACME\r\nAB CD\r\n", "\tab\tcd\t", "ACME\r\nAB CD\r\n"},
      // Each line is read in its own code: one Windows-1252 line leaves the UTF-8 ones as they are.
      {"found beside a Windows-1252 line", "CAF\xC9\r\nNESTL\xC3\x89\r\n", "nestl\xC3\xA9",
       "CAF\xC9\r\nNESTL\xC3\x89\r\n"},
      {"added beside a Windows-1252 line", "CAF\xC9\r\nNESTL\xC3\x89\r\n", "XYZ",
       "CAF\xC3\x89\r\nNESTL\xC3\x89\r\nXYZ\r\n"},
      // A first symbol beginning with U+FEFF is no byte-order mark: it keeps a mark of its own.
      {"a first symbol beginning with U+FEFF", std::nullopt, "\xEF\xBB\xBF" "abc",
       "\xEF\xBB\xBF\xEF\xBB\xBF" "ABC\r\n"},
      {"found again after its mark", "\xEF\xBB\xBF\xEF\xBB\xBF" "ABC\r\n", "\xEF\xBB\xBF" "ABC",
       "\xEF\xBB\xBF\xEF\xBB\xBF" "ABC\r\n"},
      {"kept at the next add", "\xEF\xBB\xBF\xEF\xBB\xBF" "ABC\r\n", "XYZ",
       "\xEF\xBB\xBF\xEF\xBB\xBF" "ABC\r\nXYZ\r\n"},
  };
  for (const AddCase& c : cases) {
    if (exists()) kv::DeleteFile(folder.file("SYM2.PRN"));
    if (c.before) folder.write("SYM2.PRN", *c.before);
    SymbolFile::AddSymbolToSymbolFile(c.symbol);
    if (c.after) {
      EXPECT_EQ(folder.read("SYM2.PRN"), *c.after) << c;
    } else {
      EXPECT_FALSE(exists()) << c;
    }
  }
}

// Lines ended by LF alone read as CR LF ones: each symbol is found, and a new one added once.
TEST_F(SymbolFileOnDisk, LfLineEndsReadAsCrLfOnes) {
  folder.write("SYM2.PRN", "IBM\nVFIAX\n");
  for (const char* symbol : {"MSFT", "MSFT", "IBM", "vfiax"}) SymbolFile::AddSymbolToSymbolFile(symbol);
  EXPECT_EQ(folder.read("SYM2.PRN"), "IBM\nVFIAX\nMSFT\r\n");
  std::vector<std::string> list(101);
  std::int32_t next = 0;
  SymbolFile::LoadSymbolFile(list, next);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + next), (std::vector<std::string>{"", "IBM", "VFIAX", "MSFT"}));
}

// A file that cannot be written keeps what it held; the user is told and may retry.
TEST_F(SymbolFileOnDisk, AFailedAppendLeavesTheFileAndSaysWhy) {
  DataFileSpecs::FileSpecs()[48] = folder.file("missing/SYM2.PRN");
  ui.expectMsgBox(std::string("Path not found (Error # 76)\r\n\r\n") + "Check file name." + "\r\n\r\n\r\n" +
                      "Appending to file: " + folder.file("missing/SYM2.PRN"),
                  kv::mb::Abort);
  SymbolFile::AddSymbolToSymbolFile("ACME");
  EXPECT_FALSE(kv::FileExists(folder.file("missing/SYM2.PRN")));
}

// A symbol file marked read-only is told once a run, in the words of the help page, Enter going on
// without the symbol (Ignore), where Retry was the default and showed the box again: the first
// purchase posted with a new symbol asks, and the next goes on without a box, where each asked;
// the file is left as it was.
TEST_F(SymbolFileOnDisk, ASymbolFileMarkedReadOnlyIsToldOnceARun) {
  const std::string path = folder.file("SYM2.PRN");
  folder.write("SYM2.PRN", "IBM\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ui.expectMsgBox("The file is marked read-only, so it was left as it is. Clear its read-only mark to save it.\r\n"
                  "\r\nAppending to file: " + path,
                  kv::mb::Ignore, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
  SymbolFile::AddSymbolToSymbolFile("ACME");
  SymbolFile::AddSymbolToSymbolFile("MSFT");
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(folder.read("SYM2.PRN"), "IBM\r\n");
}

// A symbol added while another program's save of the folder's settings holds their lock waits for
// it, then reads the file again: a symbol that program added meanwhile stays, and is not added a
// second time. A wait that ends with that save still under way is told, and nothing is written.
TEST_F(SymbolFileOnDisk, AnAddWaitsForAnotherProgramsSaveAndKeepsItsSymbol) {
  const std::string path = folder.file("SYM2.PRN");
  struct Case {
    const char* name;
    const char* added;        // by this program
    const char* addedThere;   // by the other, while this one waits (nullptr: still under way)
    const char* after;
  };
  const Case cases[] = {
      {"another symbol added there", "BETA", "GMX", "ACME\r\nGMX\r\nBETA\r\n"},
      {"the same symbol added there", "GMX", "GMX", "ACME\r\nGMX\r\n"},
      {"still under way", "BETA", nullptr, "ACME\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("SYM2.PRN", "ACME\r\n");
    kvtest::OtherProgramsLock other(path);
    ASSERT_TRUE(other.held());
    kv::SetLockWaitHook([&](bool first) {
      if (!c.addedThere) return false;
      if (first) {
        folder.write("SYM2.PRN", std::string("ACME\r\n") + c.addedThere + "\r\n");
        other.release();
      }
      return true;
    });
    if (!c.addedThere)
      ui.expectMsgBox(std::string(kv::SettingsBusyText) + "\r\n\r\nAppending to file: " + path, kv::mb::Abort);
    SymbolFile::AddSymbolToSymbolFile(c.added);
    kv::SetLockWaitHook({});
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(folder.read("SYM2.PRN"), c.after);
  }
}

}  // namespace
