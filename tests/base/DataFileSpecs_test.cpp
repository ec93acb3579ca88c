/*
 * Checks how the file spec table is resolved against the program folder. The fixture sets entity
 * setting 62 and builds the specs and their classes, then each test sets the app path and
 * resolves. Program-class entries gain the folder only when it differs from the current directory,
 * compared case-sensitively, and a second resolve adds nothing more. Data entries such as index 1
 * and the data log keep their drive-relative form.
 */
#include "base/DataFileSpecs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Session.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Folders.h"

namespace {

using namespace DataFileSpecs;

class FileSpecTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Session::EntitySettings()[62] = 75;
    SetFileSpecs(FileSpecs(), classes);
  }
  // All three modules hold static state, so each one is reset here, including the app folder.
  void TearDown() override {
    reset();
    EntityTable::reset();
    kv::resetFolders();
  }
  FileSpecClasses classes{};
};

TEST_F(FileSpecTable, StartedFromTheProgramFolderNothingMoves) {
  kv::SetAppPath(std::filesystem::current_path().string());
  ResolveFileSpecs(FileSpecs(), classes);
  EXPECT_EQ(DataLogFileSpec(), "C:hvdata.log");
  EXPECT_EQ(FileSpecs()[48], "SYM2.PRN");
  EXPECT_EQ(FileSpecs()[0], "");
}

TEST_F(FileSpecTable, StartedElsewhereTheProgramFilesGainTheProgramFolder) {
  kv::SetAppPath("/opt/Korvane");
  ResolveFileSpecs(FileSpecs(), classes);
  for (int i : {12, 14, 15, 16, 25, 31, 32, 47, 48, 49}) EXPECT_EQ(FileSpecs()[i].rfind("/opt/Korvane/", 0), 0u) << i;
  EXPECT_EQ(FileSpecs()[48], "/opt/Korvane/SYM2.PRN");
  // An empty program-class entry resolves to the folder alone, with a trailing slash.
  EXPECT_EQ(FileSpecs()[26], "/opt/Korvane/") << "an empty entry of a program class";
  EXPECT_EQ(DataLogFileSpec(), "C:hvdata.log");
  EXPECT_EQ(FileSpecs()[1], "C:ACT2.DAT");
  ResolveFileSpecs(FileSpecs(), classes);
  EXPECT_EQ(FileSpecs()[48], "/opt/Korvane/SYM2.PRN") << "resolved once only";
}

TEST_F(FileSpecTable, AFolderDifferingOnlyInLetterCaseIsAnotherFolder) {
  std::string current = std::filesystem::current_path().string();
  std::string other = current;
  // Swapping the case of every letter leaves a path that differs only in case, and it is still
  // treated as a different folder.
  for (char& c : other) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  kv::SetAppPath(other);
  ResolveFileSpecs(FileSpecs(), classes);
  EXPECT_EQ(FileSpecs()[48], other + "/SYM2.PRN");
}

}  // namespace
