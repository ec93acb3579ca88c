// The runtime's file primitives leave a held database's files alone, under any name of them, and
// work on every other file, the database's neighbours included.
#include "platform/runtime/DatabaseFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/runtime/Files.h"
#include "support/TempFolder.h"

namespace kv {
namespace {

// What is in the file, read past the primitives under test ("missing" when there is none).
std::string BytesOf(const std::string& path) {
  // Opened in binary so CR LF pairs come back byte for byte; any failed open, not only a missing
  // file, reads as "missing".
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One file primitive under a name for the trace; run gets the folder as well so the rename steps
// can name a second file beside the target.
struct Operation {
  const char* name;
  std::function<void(const std::string& path, const kvtest::TempFolder& dir)> run;
};

// Each rename primitive appears twice: once with the tested name as its source ("away", to
// "moved") and once as its destination ("onto", from "statement.ofx"), so a hold must guard both
// ends of a rename.
const Operation kOperations[] = {
    {"read", [](const std::string& p, const auto&) { ReadWholeFile(p); }},
    {"read lines", [](const std::string& p, const auto&) { TextFile::Open(p, TextFile::Mode::Input); }},
    {"write lines", [](const std::string& p, const auto&) { TextFile::Open(p, TextFile::Mode::Output); }},
    {"write", [](const std::string& p, const auto&) { WriteWholeFile(p, "x"); }},
    {"append", [](const std::string& p, const auto&) { AppendToFile(p, "x"); }},
    {"replace", [](const std::string& p, const auto&) { ReplaceFile(p, "x", 0644); }},
    {"rename away", [](const std::string& p, const auto& dir) { RenameFile(p, dir.file("moved")); }},
    {"rename onto", [](const std::string& p, const auto& dir) { RenameFile(dir.file("statement.ofx"), p); }},
    {"rename over away", [](const std::string& p, const auto& dir) { RenameFileOver(p, dir.file("moved")); }},
    {"rename over onto", [](const std::string& p, const auto& dir) { RenameFileOver(dir.file("statement.ofx"), p); }},
    {"delete", [](const std::string& p, const auto&) { DeleteFile(p); }},
};

class DatabaseFiles : public testing::Test {
 protected:
  // Three database files with distinct bytes make any change visible; "link.sqlite" is a symbolic
  // link to the database and "other-name" a hard link to its log, and "sub" lets "sub/../" paths
  // name the same files by another spelling. No journal file is made, so refusal must also cover a
  // name not on the disk.
  DatabaseFiles() {
    dir.write("ledger.sqlite", "database");
    dir.write("ledger.sqlite-wal", "log");
    dir.write("ledger.sqlite-shm", "index");
    dir.write("hvsql.ini", "settings");
    std::filesystem::create_symlink(dir.file("ledger.sqlite"), dir.file("link.sqlite"));
    std::filesystem::create_hard_link(dir.file("ledger.sqlite-wal"), dir.file("other-name"));
    std::filesystem::create_directory(dir.file("sub"));
  }

  // Every operation on the name is refused with 70, and no file of the folder changes.
  void expectRefused(const std::string& path) {
    for (const Operation& op : kOperations) {
      SCOPED_TRACE(std::string(op.name) + " " + path);
      // Rewritten before every operation so "rename onto" always has an existing source: a refusal
      // must come from the held target, not from a missing source giving 53.
      dir.write("statement.ofx", "statement");
      try {
        op.run(path, dir);
        // Reached only when the primitive returned without raising.
        ADD_FAILURE() << "not refused";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 70);
      }
      // Checked after every operation, refused or not: the journal must still not exist (nothing
      // created at a held name) and "moved" must not exist (no rename away took place).
      EXPECT_EQ(BytesOf(dir.file("ledger.sqlite")), "database");
      EXPECT_EQ(BytesOf(dir.file("ledger.sqlite-wal")), "log");
      EXPECT_EQ(BytesOf(dir.file("ledger.sqlite-shm")), "index");
      EXPECT_EQ(BytesOf(dir.file("ledger.sqlite-journal")), "missing");
      EXPECT_EQ(BytesOf(dir.file("moved")), "missing");
    }
  }

  kvtest::TempFolder dir;
};

TEST_F(DatabaseFiles, AHeldDatabasesFilesAreRefusedUnderEveryName) {
  DatabaseFileHold hold(dir.file("ledger.sqlite"));
  // "link.sqlite" and "other-name" reach the held files through a symbolic and a hard link, so
  // refusal follows the file and not just its spelling.
  for (const char* name : {"ledger.sqlite", "ledger.sqlite-wal", "ledger.sqlite-shm", "ledger.sqlite-journal",
                           "link.sqlite", "other-name", "sub/../ledger.sqlite", "sub/../ledger.sqlite-journal"})
    expectRefused(dir.file(name));
}

TEST_F(DatabaseFiles, NeighboursAndFilesOfAnEndedHoldAreFree) {
  // Held in an optional so the hold can be ended partway through with reset().
  std::optional<DatabaseFileHold> first(std::in_place, dir.file("ledger.sqlite"));
  {
    // A second session on the same file, ended first, leaves the file held by the other.
    DatabaseFileHold second(dir.file("link.sqlite"));
  }
  // The second hold, taken through the symbolic link and ended, does not release the file while
  // the first still holds it.
  EXPECT_TRUE(HeldByDatabase(dir.file("ledger.sqlite")));
  // Names that only share a start or an end with the database's files are not held.
  for (const char* name : {"hvsql.ini", "ledger.sqlite2", "ledger.sqlite-wal.bak"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(HeldByDatabase(dir.file(name)));
  }
  AppendToFile(dir.file("hvsql.ini"), "\r\n");
  EXPECT_EQ(ReadWholeFile(dir.file("hvsql.ini")), "settings\r\n");

  // Ending the last hold frees the files: the log reads and the shared-memory file deletes.
  first.reset();
  EXPECT_EQ(ReadWholeFile(dir.file("ledger.sqlite-wal")), "log");
  DeleteFile(dir.file("ledger.sqlite-shm"));
  EXPECT_EQ(BytesOf(dir.file("ledger.sqlite-shm")), "missing");
}

}  // namespace
}  // namespace kv
