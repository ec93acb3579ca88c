// File primitives in a fresh temporary folder per test; error numbers as the program tests them.
#include "platform/runtime/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/FolderAccess.h"
#include "platform/runtime/Ini.h"
#include "support/AccessLists.h"
#include "support/UnixUsers.h"

namespace kv {
namespace {

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // A shared program folder of an ordinary member, "shared" (2775, owner the first user, group the
  // install's), beside the second user's home, "home" (0755, hers); the test's folder is open to
  // both, and files are made under the usual file-creation mask (022).
  void makeSharedFolderAndHome() {
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    for (const char* folder : {"shared", "home"}) std::filesystem::create_directory(at(folder));
    ASSERT_EQ(chown(at("shared").c_str(), kvtest::kFirstUser.uid, kvtest::kSharedGroup), 0);
    ASSERT_EQ(chmod(at("shared").c_str(), 02775), 0);
    ASSERT_EQ(chown(at("home").c_str(), kvtest::kSecondUser.uid, kvtest::kSecondUser.primary), 0);
    ASSERT_EQ(chmod(at("home").c_str(), 0755), 0);
  }
  // A file of the user's, "hers" in it, with the mode given.
  void writeOwnedBy(const kvtest::UnixUser& user, const std::string& name, mode_t mode = 0644) {
    WriteWholeFile(at(name), "hers");
    ASSERT_EQ(chown(at(name).c_str(), user.uid, user.primary), 0);
    ASSERT_EQ(chmod(at(name).c_str(), mode), 0);
  }
  // A step that makes symbolic links at the names given (in the test's folder) to their targets as
  // written; it says "linked", or which it could not make.
  std::function<std::string()> links(std::vector<std::pair<const char*, std::string>> named) const {
    return [this, named = std::move(named)] {
      std::string made;
      for (const auto& [name, target] : named)
        made += symlink(target.c_str(), at(name).c_str()) == 0 ? "" : std::string(" not ") + name;
      return made.empty() ? std::string("linked") : made;
    };
  }

  // How a file is written: an options setting, a file replaced whole (profiles, a download, an
  // unposted file), a log appended after its narrowing to its owner (the request log, the SQL
  // trace), or a backup copied from it to `copy`.
  enum class Writer { Setting, Replace, Append, Copy };
  // What the write said: "written", or the error's number and description.
  static std::string Written(Writer writer, const std::string& path, const std::string& copy = {}) {
    try {
      switch (writer) {
        case Writer::Setting:
          if (WritePrivateProfileString("12-345678", "Owner", "1", path) == 0) RaiseProfileWriteError();
          break;
        case Writer::Replace: ReplaceFile(path, "written", 0644); break;
        case Writer::Append:
          MakeOwnerOnly(path);
          AppendToFile(path, " and the log", 0600);
          break;
        case Writer::Copy: CopyFileOver(path, copy); break;
      }
      return "written";
    } catch (const RuntimeError& e) {
      return std::to_string(e.number()) + " " + e.description();
    }
  }

  static long ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.number();
    }
    return 0;
  }

  std::string dir_;
};

TEST_F(FilesTest, WriteAppendReadLengthRenameDelete) {
  const std::string a = at("a.txt"), b = at("b.txt");
  EXPECT_FALSE(FileExists(a));
  WriteWholeFile(a, "one\r\n");
  AppendToFile(a, "two\r\n");
  EXPECT_TRUE(FileExists(a));
  EXPECT_EQ(ReadWholeFile(a), "one\r\ntwo\r\n");
  EXPECT_EQ(FileLength(a), 10);
  WriteWholeFile(a, "x");
  EXPECT_EQ(ReadWholeFile(a), "x");
  RenameFile(a, b);
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(ReadWholeFile(b), "x");
  DeleteFile(b);
  EXPECT_FALSE(FileExists(b));
  EXPECT_FALSE(FileExists(dir_));  // a folder is not a file
}

TEST_F(FilesTest, ErrorNumbersFromErrno) {
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(at("missing.txt")); }), 53);
  EXPECT_EQ(ErrorOf([&] { FileLength(at("missing.txt")); }), 53);
  EXPECT_EQ(ErrorOf([&] { DeleteFile(at("missing.txt")); }), 53);
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(at("nofolder/x.txt")); }), 76);
  EXPECT_EQ(ErrorOf([&] { WriteWholeFile(at("nofolder/x.txt"), "x"); }), 76);
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(dir_); }), 75);
  WriteWholeFile(at("a"), "1");
  WriteWholeFile(at("b"), "2");
  EXPECT_EQ(ErrorOf([&] { RenameFile(at("a"), at("b")); }), 58);
  EXPECT_EQ(ReadWholeFile(at("b")), "2");  // the existing file is kept
  // Renamed over, b takes a's bytes; with a gone, b keeps them.
  RenameFileOver(at("a"), at("b"));
  EXPECT_EQ(ReadWholeFile(at("b")), "1");
  EXPECT_EQ(ErrorOf([&] { RenameFileOver(at("a"), at("b")); }), 53);
  EXPECT_EQ(ReadWholeFile(at("b")), "1");
  WriteWholeFile(at("a"), "1");
  EXPECT_EQ(FileErrorNumber(ENOSPC, at("a")), 61);
  EXPECT_EQ(FileErrorNumber(EIO, at("a")), 57);
  EXPECT_EQ(FileErrorNumber(EACCES, at("a")), 70);
  EXPECT_EQ(FileErrorNumber(EBADF, at("a")), 52);
  if (geteuid() != 0) {  // root ignores permission bits
    chmod(at("a").c_str(), 0444);
    EXPECT_EQ(ErrorOf([&] { AppendToFile(at("a"), "x"); }), 70);
  }
  try {
    ReadWholeFile(at("missing.txt"));
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.description(), "File not found");
    EXPECT_EQ(e.context(), "opening " + at("missing.txt"));
  }
}

TEST_F(FilesTest, CreateModeIsKept) {
  WriteWholeFile(at("secret.ini"), "p", 0600);
  struct stat st{};
  ASSERT_EQ(stat(at("secret.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file replaced through a temporary file: the planted link and the stale world-readable file a
// guessable temporary name would meet change nothing; the file gets the mode given, and no
// temporary file stays behind.
TEST_F(FilesTest, ReplaceFileWritesNothingThroughAPlantedLinkOrStaleFile) {
  WriteWholeFile(at("victim"), "untouched");
  WriteWholeFile(at("hvu2.dat"), "old", 0644);
  ASSERT_EQ(symlink(at("victim").c_str(), at("hvu2.dat.tmp").c_str()), 0);
  WriteWholeFile(at(".hvu2.dat.tmp"), "stale", 0644);
  ReplaceFile(at("hvu2.dat"), "new", 0600);
  EXPECT_EQ(ReadWholeFile(at("hvu2.dat")), "new");
  EXPECT_EQ(ReadWholeFile(at("victim")), "untouched");
  struct stat st{};
  ASSERT_EQ(stat(at("hvu2.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hvu2.dat.tmp", "hvu2.dat", "hvu2.dat.tmp", "victim"}));
  // A folder that cannot take the file: the error names it, and the old file stays.
  EXPECT_EQ(ErrorOf([&] { ReplaceFile(at("missing/x.ini"), "x", 0644); }), 76);
}

// A file replaced through a link is the link's file: a settings file linked into another folder
// stays shared (the link stays, the file it names takes the bytes), through a chain of links and a
// relative one too, where the link was replaced by a plain file and the shared file was never
// written again. A link that another user planted in a folder both may write is no way into this
// user's files elsewhere: the save is refused, and both stay as they were.
TEST_F(FilesTest, ReplaceFileSavesThroughALinkThisUserMade) {
  std::filesystem::create_directories(at("shared"));
  std::filesystem::create_directories(at("program"));
  WriteWholeFile(at("shared/Demo.gdo"), "old");
  ASSERT_EQ(symlink("../shared/Demo.gdo", at("program/Demo.gdo").c_str()), 0);
  ASSERT_EQ(symlink(at("program/Demo.gdo").c_str(), at("program/Chain.gdo").c_str()), 0);
  ReplaceFile(at("program/Demo.gdo"), "first", 0644);
  ReplaceFile(at("program/Chain.gdo"), "second", 0644);
  EXPECT_EQ(ReadWholeFile(at("shared/Demo.gdo")), "second");
  EXPECT_TRUE(std::filesystem::is_symlink(at("program/Demo.gdo")));
  EXPECT_TRUE(std::filesystem::is_symlink(at("program/Chain.gdo")));
  EXPECT_EQ(FileBehindLinks(at("program/Chain.gdo")), at("program/../shared/Demo.gdo"));
  EXPECT_EQ(FileBehindLinks(at("shared/Demo.gdo")), at("shared/Demo.gdo"));
  if (geteuid() != 0) return;
  // Another user's link in a folder open to everyone, to a file of this user's in a folder only
  // this user writes.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  std::filesystem::create_directories(at("own"));
  ASSERT_EQ(chmod(at("own").c_str(), 0755), 0);
  WriteWholeFile(at("own/mine"), "mine");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(4242) != 0 || setuid(4242) != 0) _exit(2);
    _exit(symlink(at("own/mine").c_str(), at("planted.ini").c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  try {
    ReplaceFile(at("planted.ini"), "written", 0644);
    ADD_FAILURE() << "saved through another user's link";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 70);
    EXPECT_EQ(e.description(),
              "Permission denied: the file is a link another user made, which this program does not write through. "
              "Ask your administrator to make the link, or to put a file in its place.");
  }
  EXPECT_EQ(ReadWholeFile(at("own/mine")), "mine");
  EXPECT_TRUE(std::filesystem::is_symlink(at("planted.ini")));
}

// A shared program folder of an ordinary member (2775, owner the first user, group the install's):
// its owner plants links to files in the second user's home under the names her program writes
// there (the options file, the profiles, a download, the request log). Her writes through them are
// refused and her files stay as they were, modes included, where every write went through because
// the folder's owner made the links (and a log's narrowing to its owner made her file 0600). A link of its owner's to a file of the folder (hers too) is the owner's to
// replace anyway, and is saved through; her own link into her home is hers, but not through the
// owner's link to it.
TEST_F(FilesTest, ALinkIsFollowedOnlyToAFileItsMakerCouldWrite) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  makeSharedFolderAndHome();
  const std::string shared = at("shared");
  const std::vector<std::string> herFiles = {"home/notes.txt", "home/private.dat", "home/statement.ofx",
                                             "home/requests.txt", "home/mine.gdo", "shared/Real.gdo"};
  for (const std::string& file : herFiles) writeOwnedBy(kvtest::kSecondUser, file);
  const kvtest::CreationMask umask022(022);
  ASSERT_EQ(kvtest::AsUser(kvtest::kSecondUser, links({{"shared/Mine.gdo", at("home/mine.gdo")}})), "linked");
  ASSERT_EQ(kvtest::AsUser(kvtest::kFirstUser,
                           links({{"shared/Demo.gdo", at("home/notes.txt")},
                                  {"shared/hvu2.dat", at("home/private.dat")},
                                  {"shared/OFX_5678_20240101_20240131.ofx", at("home/statement.ofx")},
                                  {"shared/ofxreg.log", at("home/requests.txt")},
                                  {"shared/Chain.gdo", shared + "/Mine.gdo"},
                                  {"shared/Same.gdo", "Real.gdo"}})),
            "linked");
  struct Case {
    const char* name;
    Writer writer;
  };
  const Case cases[] = {{"Demo.gdo", Writer::Setting},      {"hvu2.dat", Writer::Replace},
                        {"OFX_5678_20240101_20240131.ofx", Writer::Replace},
                        {"ofxreg.log", Writer::Append},     {"Chain.gdo", Writer::Replace},
                        {"Same.gdo", Writer::Replace},      {"Mine.gdo", Writer::Replace}};
  const std::string said = kvtest::AsUser(kvtest::kSecondUser, [&] {
    std::string report;
    for (const Case& c : cases)
      report += std::string(c.name) + ": " + Written(c.writer, shared + "/" + c.name) + "\n";
    return report;
  });
  const std::string refused =
      "70 Permission denied: the file is a link another user made, which this program does not write through. Ask "
      "your administrator to make the link, or to put a file in its place.\n";
  EXPECT_EQ(said, "Demo.gdo: " + refused + "hvu2.dat: " + refused + "OFX_5678_20240101_20240131.ofx: " + refused +
                      "ofxreg.log: " + refused + "Chain.gdo: " + refused +
                      "Same.gdo: written\nMine.gdo: written\n");
  for (const std::string& file : herFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ReadWholeFile(at(file)), file == "shared/Real.gdo" || file == "home/mine.gdo" ? "written" : "hers");
    struct stat st {};
    ASSERT_EQ(stat(at(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "a log's narrowing to its owner passes her files by";
  }
  for (const Case& c : cases) EXPECT_TRUE(std::filesystem::is_symlink(shared + "/" + c.name)) << c.name;
}

// A link standing in place of a folder of the path is judged as a link at the file's name: the
// shared folder's owner replaces its subfolders (the statements folder where downloads, unposted
// files and the trace go, the folder of a settings file) with links into the second user's home, and
// her writes there are refused, where her settings file took the setting, a download replaced her
// file whole, the trace was appended to her file and her private file was copied into the shared
// folder. Nothing is made behind them, not even the settings lock. A ".." after such a link leads on
// from where the link led, as the system takes it. Her own link, root's, the owner's relative links
// and a chain of two of them into the group's folder, and a link at a name to a file not made yet,
// are written through as before; a folder missing behind one is told as missing.
TEST_F(FilesTest, ALinkInPlaceOfAFolderIsJudgedAsALinkAtTheName) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  makeSharedFolderAndHome();
  const kvtest::UnixUser& her = kvtest::kSecondUser;
  for (const char* folder : {"home/dir", "home/own", "home/closed", "shared/real"})
    std::filesystem::create_directory(at(folder));
  for (const char* folder : {"home/dir", "home/own", "home/closed"})
    ASSERT_EQ(chown(at(folder).c_str(), her.uid, her.primary), 0);
  ASSERT_EQ(chmod(at("home/closed").c_str(), 0700), 0);
  ASSERT_EQ(chown(at("shared/real").c_str(), kvtest::kFirstUser.uid, kvtest::kSharedGroup), 0);
  ASSERT_EQ(chmod(at("shared/real").c_str(), 02775), 0);
  const std::vector<std::string> herFiles = {"home/dir/Demo.gdo", "home/dir/hvdata.log", "home/dir/hvu2.dat",
                                             "home/closed/private.dat"};
  for (const std::string& file : herFiles) writeOwnedBy(her, file, 0640);
  const kvtest::CreationMask umask022(022);
  ASSERT_EQ(kvtest::AsUser(her, links({{"shared/mine", at("home/own")}})), "linked");
  ASSERT_EQ(kvtest::AsUser(kvtest::kFirstUser, links({{"shared/statements", at("home/dir")},
                                                      {"shared/settings", "../home/dir"},
                                                      {"shared/hvu2.dat", at("home/closed/private.dat")},
                                                      {"shared/viaMine", "mine"},
                                                      {"shared/group", "real"},
                                                      {"shared/chain", "group"},
                                                      {"shared/real/Later.gdo", "Next.gdo"}})),
            "linked");
  ASSERT_EQ(links({{"shared/rootlink", at("home/own")}})(), "linked");

  const std::string onPath =
      "70 Permission denied: a folder on the file's path is a link another user made, which this program does "
      "not write through. Ask your administrator to make the link, or to put a folder in its place.";
  const std::string atName =
      "70 Permission denied: the file is a link another user made, which this program does not write through. Ask "
      "your administrator to make the link, or to put a file in its place.";
  struct Case {
    const char* path;
    Writer writer;
    std::string said;
  };
  const Case cases[] = {
      {"shared/statements/Demo.gdo", Writer::Setting, onPath},
      {"shared/settings/Demo.gdo", Writer::Setting, onPath},
      {"shared/statements/OFX_5678_20240101_20240131.ofx", Writer::Replace, onPath},
      {"shared/statements/Demo.unp", Writer::Replace, onPath},
      {"shared/statements/hvdata.log", Writer::Append, onPath},
      {"shared/statements/hvu2.dat", Writer::Copy, onPath},
      {"shared/hvu2.dat", Writer::Copy, atName},
      {"shared/statements/../dir/Demo.gdo", Writer::Setting, onPath},
      {"shared/viaMine/Demo.gdo", Writer::Replace, onPath},
      {"shared/mine/Own.gdo", Writer::Setting, "written"},
      {"shared/rootlink/Root.gdo", Writer::Replace, "written"},
      {"shared/group/Group.gdo", Writer::Setting, "written"},
      {"shared/chain/Later.gdo", Writer::Replace, "written"},
      {"shared/chain/hvdata.log", Writer::Append, "written"},
      {"shared/mine/hvu2.dat", Writer::Copy, "written"},
      {"shared/group/gone/Group.gdo", Writer::Replace, "76 Path not found"},
  };
  writeOwnedBy(her, "home/own/hvu2.dat", 0640);
  const std::string said = kvtest::AsUser(her, [&] {
    std::string report;
    for (const Case& c : cases)
      report += std::string(c.path) + ": " + Written(c.writer, at(c.path), at("shared/hvu2.bak")) + "\n";
    return report;
  });
  std::string expected;
  for (const Case& c : cases) expected += std::string(c.path) + ": " + c.said + "\n";
  EXPECT_EQ(said, expected);

  for (const std::string& file : herFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ReadWholeFile(at(file)), "hers");
    struct stat st {};
    ASSERT_EQ(stat(at(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  std::vector<std::string> behind;
  for (const auto& entry : std::filesystem::directory_iterator(at("home/dir")))
    behind.push_back(entry.path().filename());
  std::sort(behind.begin(), behind.end());
  EXPECT_EQ(behind, (std::vector<std::string>{"Demo.gdo", "hvdata.log", "hvu2.dat"}))
      << "nothing made behind the links";
  // What the links that are followed lead to took the writes: the copy of her own file is the
  // last written.
  EXPECT_EQ(ReadWholeFile(at("shared/hvu2.bak")), "hers");
  EXPECT_NE(ReadWholeFile(at("home/own/Own.gdo")).find("Owner=1"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(at("home/own/Root.gdo")), "written");
  EXPECT_NE(ReadWholeFile(at("shared/real/Group.gdo")).find("Owner=1"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(at("shared/real/Next.gdo")), "written");
  EXPECT_EQ(ReadWholeFile(at("shared/real/hvdata.log")), " and the log");
  EXPECT_TRUE(std::filesystem::is_symlink(at("shared/statements")));
  EXPECT_TRUE(std::filesystem::is_symlink(at("shared/hvu2.dat")));
}

// A file of more than one name (a hard link) at a name a log is appended to is written into only as
// a link at that name would be followed, and its mode is never narrowed, as that would close it at
// its other names too. In the install's folder (2775, root's), the first user gives the second
// user's group file (0660) a second name where her SQL trace goes: the trace goes on into it, as
// into a link he could make there, and the file stays open to the group, where it was made 0600.
// Her notes (0644), given a name there where a member of its group could not have written them, are
// refused and left as they were. In her own folder a second name is hers, and written; a file of
// one name is still narrowed to its owner.
TEST_F(FilesTest, AFileOfSeveralNamesIsAppendedToOnlyAsALinkThereWouldBeFollowed) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  makeSharedFolderAndHome();
  ASSERT_EQ(chown(at("shared").c_str(), 0, kvtest::kSharedGroup), 0);
  ASSERT_EQ(chmod(at("shared").c_str(), 02775), 0);
  const kvtest::UnixUser& her = kvtest::kSecondUser;
  writeOwnedBy(her, "shared/Demo.gdo", 0660);
  ASSERT_EQ(chown(at("shared/Demo.gdo").c_str(), her.uid, kvtest::kSharedGroup), 0);
  for (const char* file : {"home/notes.txt", "home/mine.txt", "shared/single.log"}) writeOwnedBy(her, file);
  ASSERT_EQ(kvtest::AsUser(kvtest::kFirstUser, [&] {
              return std::string(link(at("shared/Demo.gdo").c_str(), at("shared/hvdata.log").c_str()) == 0 ? "linked"
                                                                                                        : "not linked");
            }),
            "linked");
  // Made by root here, as any member could where the system lets users give names to files they may
  // not write.
  ASSERT_EQ(link(at("home/notes.txt").c_str(), at("shared/trace.log").c_str()), 0);
  ASSERT_EQ(kvtest::AsUser(her, [&] {
              return std::string(link(at("home/mine.txt").c_str(), at("home/mine.log").c_str()) == 0 ? "linked"
                                                                                                  : "not linked");
            }),
            "linked");
  struct Case {
    const char* name;
    std::string said;
    const char* file;  // the file that holds what is written, its content and mode after
    const char* content;
    mode_t mode;
  };
  const Case cases[] = {
      {"shared/hvdata.log", "written", "shared/Demo.gdo", "hers and the log", 0660},
      {"shared/trace.log",
       "70 Permission denied: the file has more than one name (a hard link), and another user may have given it "
       "this one, so this program does not write into it. Ask your administrator to put a file of its own in its "
       "place.",
       "home/notes.txt", "hers", 0644},
      {"home/mine.log", "written", "home/mine.txt", "hers and the log", 0644},
      {"shared/single.log", "written", "shared/single.log", "hers and the log", 0600},
  };
  const std::string said = kvtest::AsUser(her, [&] {
    std::string report;
    for (const Case& c : cases) report += std::string(c.name) + ": " + Written(Writer::Append, at(c.name)) + "\n";
    return report;
  });
  std::string expected;
  for (const Case& c : cases) expected += std::string(c.name) + ": " + c.said + "\n";
  EXPECT_EQ(said, expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadWholeFile(at(c.file)), c.content);
    struct stat st {};
    ASSERT_EQ(stat(at(c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// A file marked read-only (no one may write it) is refused and left as it is, where it was
// replaced and came back read-only with the change in it. A file another user may write, or one
// this user only may, is replaced as ever.
TEST_F(FilesTest, ReplaceFileRefusesAFileMarkedReadOnly) {
  struct Case {
    const char* name;
    mode_t mode;
    bool replaced;
  };
  const Case cases[] = {{"read-only", 0444, false},
                        {"read-only to its owner", 0400, false},
                        {"the owner's to write", 0600, true},
                        {"the group's to write", 0464, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(at("Demo.gdo"), "old");
    ASSERT_EQ(chmod(at("Demo.gdo").c_str(), c.mode), 0);
    try {
      ReplaceFile(at("Demo.gdo"), "new", FileModeOr(at("Demo.gdo"), 0644));
      EXPECT_TRUE(c.replaced);
    } catch (const RuntimeError& e) {
      EXPECT_FALSE(c.replaced);
      EXPECT_EQ(e.number(), 75);
      EXPECT_EQ(e.description(), "The file is marked read-only, so it was left as it is:\r\n" + at("Demo.gdo") +
                                     "\r\nClear its read-only mark to save it.");
      EXPECT_TRUE(IsReadOnlyRefusal(e));
    }
    EXPECT_EQ(ReadWholeFile(at("Demo.gdo")), c.replaced ? "new" : "old");
    struct stat st {};
    ASSERT_EQ(stat(at("Demo.gdo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    std::filesystem::remove(at("Demo.gdo"));
  }
}

// A file marked read-only is told once a run: the first refusal of each file is asked about, and a
// later one of a save the user did not ask for goes on without a word (Ignore), where every save
// asked; a save the user asked for, and a Retry, are asked about again. Once its mark is cleared,
// the file is saved.
TEST_F(FilesTest, AFileMarkedReadOnlyIsToldOnceARun) {
  for (const char* name : {"Demo.gdo", "Other.gdo", "Third.gdo"}) {
    WriteWholeFile(at(name), "old");
    ASSERT_EQ(chmod(at(name).c_str(), 0444), 0);
  }
  std::vector<std::string> asked;
  std::vector<StepChoice> answers;
  const auto save = [&](const char* name, bool userAsked) {
    return RunStep("", [&] { ReplaceFile(at(name), "new", 0644); },
                   ReadOnlyToldOnce(
                       [&](const RuntimeError& e, std::string_view) {
                         EXPECT_TRUE(IsReadOnlyRefusal(e));
                         asked.push_back(e.context());
                         const StepChoice answer = answers.empty() ? StepChoice::Ignore : answers.front();
                         if (!answers.empty()) answers.erase(answers.begin());
                         return answer;
                       },
                       userAsked));
  };
  EXPECT_EQ(save("Demo.gdo", false), StepOutcome::Ignored);
  EXPECT_EQ(save("Demo.gdo", false), StepOutcome::Ignored);
  EXPECT_EQ(save("Other.gdo", false), StepOutcome::Ignored);
  EXPECT_EQ(save("Demo.gdo", true), StepOutcome::Ignored);
  answers = {StepChoice::Retry, StepChoice::Abort};
  EXPECT_EQ(save("Third.gdo", false), StepOutcome::Aborted);
  EXPECT_EQ(asked, (std::vector<std::string>{"replacing " + at("Demo.gdo"), "replacing " + at("Other.gdo"),
                                             "replacing " + at("Demo.gdo"), "replacing " + at("Third.gdo"),
                                             "replacing " + at("Third.gdo")}));
  for (const char* name : {"Demo.gdo", "Other.gdo", "Third.gdo"}) EXPECT_EQ(ReadWholeFile(at(name)), "old") << name;
  ASSERT_EQ(chmod(at("Demo.gdo").c_str(), 0644), 0);
  EXPECT_EQ(save("Demo.gdo", false), StepOutcome::Done);
  EXPECT_EQ(ReadWholeFile(at("Demo.gdo")), "new");
}

// The group of a replaced file stays: a profile file of the install's group, replaced by a user of
// another primary group, kept the group's users out. A new file in a folder its group may write is
// the folder's group's; one in a folder only its owner writes, its maker's.
TEST_F(FilesTest, ReplaceFileKeepsTheGroupOrTakesTheFoldersGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files groups of other users needs root (scripts/test and CI run as root)";
  std::filesystem::create_directories(at("shared"));
  ASSERT_EQ(chown(at("shared").c_str(), 0, 4300), 0);
  ASSERT_EQ(chmod(at("shared").c_str(), 0775), 0);
  WriteWholeFile(at("kept.dat"), "old");
  ASSERT_EQ(chown(at("kept.dat").c_str(), 0, 4300), 0);
  struct Case {
    std::string file;
    gid_t group;
  };
  for (const Case& c : {Case{at("kept.dat"), 4300}, Case{at("shared/new.dat"), 4300}, Case{at("new.dat"), getegid()}}) {
    SCOPED_TRACE(c.file);
    ReplaceFile(c.file, "new", 0660);
    struct stat st {};
    ASSERT_EQ(stat(c.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
  }
}

// A file of a group-writable folder whose owner is outside its group (an administrator's share),
// replaced whole (the user profiles, 0660): the owner's could not take the folder's group, and every
// member was refused it at start; a member's shut out the owner. Its access list opens it to the
// one it shuts out, with what its mode gives its group, and to no one else. Where the file system
// keeps no access lists, it is opened to every user where only the folder's owner and group may
// enter the folder, and else stays as it was made: a profile file is not opened to everyone. A file
// made for its maker alone (0600) stays so.
TEST_F(FilesTest, AFileOfAnAdministratorsShareOpensToTheGroupAndTheOwnerWhoeverMadeIt) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    const char* name;
    const kvtest::UnixUser* maker;
    unsigned mode;
    bool lists;
    mode_t folder;
    const char* read[4];  // by the owner, the first member, the second member, a stranger
  };
  const Case cases[] = {
      {"the owner's, by its access list", &kvtest::kOutsider, 0660, true, 0775, {"data", "data", "data", "70"}},
      {"a member's, by its access list", &kvtest::kFirstUser, 0660, true, 0775, {"data", "data", "data", "70"}},
      {"the owner's private file", &kvtest::kOutsider, 0600, true, 0775, {"data", "70", "70", "70"}},
      {"the owner's, without access lists, in a folder only its sharers enter", &kvtest::kOutsider, 0660, false,
       0770, {"data", "data", "data", "70"}},
      {"a member's, without access lists, in a folder every user enters", &kvtest::kFirstUser, 0660, false, 0775,
       {"70", "data", "data", "70"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = at("shared" + std::to_string(++n)), file = folder + "/hvu2.dat";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), kvtest::kOutsider.uid, kvtest::kSharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
    SetAccessListFailure(c.lists ? 0 : EOPNOTSUPP);
    EXPECT_EQ(kvtest::AsUser(*c.maker,
                             [&] {
                               const long error = ErrorOf([&] { ReplaceFile(file, "data", c.mode); });
                               return std::to_string(error);
                             }),
              "0");
    SetAccessListFailure(0);
    const kvtest::UnixUser* readers[] = {&kvtest::kOutsider, &kvtest::kFirstUser, &kvtest::kSecondUser,
                                         &kvtest::kStranger};
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(kvtest::AsUser(*readers[r],
                               [&] {
                                 try {
                                   return ReadWholeFile(file);
                                 } catch (const RuntimeError& e) {
                                   return std::to_string(e.number());
                                 }
                               }),
                c.read[r])
          << "user " << readers[r]->uid;
  }
}

// A folder its group may only enter, shared with a team by its access list (setfacl -m g:team:rwx,
// the mode then showing the list's mask): the user profiles (0660) and a download (made under the
// mask 027, 0640) a member saves open to the other member, and to no user of the folder's group,
// where each got an entry for that group (rw- and r--) and its users read both and rewrote the
// profiles. Replaced by the other member, they stay so.
TEST_F(FilesTest, AFileOfAFolderSharedByItsListOpensToTheListsWritersAlone) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const kvtest::CreationMask umask027(027);
  const std::string folder = at("team");
  std::filesystem::create_directory(folder);
  // The folder's group is the outsider's own: he may enter it, not write it.
  ASSERT_EQ(chown(folder.c_str(), 0, kvtest::kOutsider.primary), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(kvtest::SetAccessList(folder, kvtest::AccessListOf(0755, {{kvtest::AclEntry::Group, 7, kvtest::kSharedGroup}})));
  const auto save = [&](const std::string& name, bool profiles) {
    return [&folder, name, profiles] {
      const std::string path = folder + "/" + name;
      return std::to_string(ErrorOf([&] { ReplaceFile(path, "data", profiles ? SharedFileMode(path) : FileModeOr(path, 0644)); }));
    };
  };
  const auto opens = [&](const std::string& name) {
    return [&folder, name] {
      std::string said;
      for (int flags : {O_RDONLY, O_WRONLY}) {
        const int fd = open((folder + "/" + name).c_str(), flags | O_CLOEXEC);
        said += fd >= 0 ? "y" : "n";
        if (fd >= 0) close(fd);
      }
      return said;
    };
  };
  for (const kvtest::UnixUser* saver : {&kvtest::kFirstUser, &kvtest::kSecondUser}) {
    SCOPED_TRACE(saver->uid);
    EXPECT_EQ(kvtest::AsUser(*saver, save("hvu2.dat", true)), "0");
    EXPECT_EQ(kvtest::AsUser(*saver, save("statement.ofx", false)), "0");
    struct Expected {
      const kvtest::UnixUser* user;
      const char* profiles;
      const char* download;
    };
    for (const Expected& e : {Expected{&kvtest::kFirstUser, "yy", saver == &kvtest::kFirstUser ? "yy" : "yn"},
                              Expected{&kvtest::kSecondUser, "yy", saver == &kvtest::kSecondUser ? "yy" : "yn"},
                              Expected{&kvtest::kOutsider, "nn", "nn"}, Expected{&kvtest::kStranger, "nn", "nn"}}) {
      EXPECT_EQ(kvtest::AsUser(*e.user, opens("hvu2.dat")), e.profiles) << e.user->uid;
      EXPECT_EQ(kvtest::AsUser(*e.user, opens("statement.ofx")), e.download) << e.user->uid;
    }
  }
}

// A file saved in a folder every user may write (/tmp, or a 0777 folder) is nobody's to share: its
// access list gives the folder's owner and group nothing, where a group's folder gives them its
// group's bits.
TEST_F(FilesTest, AFileOfAFolderEveryUserMayWriteGetsNoAccessList) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    mode_t folder;
    bool listed;
  };
  const Case cases[] = {{0775, true}, {0777, false}, {01777, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = at("folder" + std::to_string(++n)), file = folder + "/hvu2.dat";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), kvtest::kOutsider.uid, kvtest::kSharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
    EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser,
                             [&] { return std::to_string(ErrorOf([&] { ReplaceFile(file, "data", 0660); })); }),
              "0");
    EXPECT_EQ(getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0) > 0, c.listed);
  }
}

// The temporaries that saves killed before their rename left are removed by the next save of the
// same file; a temporary of a save still running (stopped before its rename, in another process)
// is kept, and so are another file's, and names that only look alike (a user's ".Demo.gdo.backup").
// The running save then ends as it would have; one killed after it was met is removed by the next
// save.
TEST_F(FilesTest, ASaveRemovesTheTemporariesOfItsFileThatEndedSavesLeft) {
  // A save in a child process, stopped before its rename: killed there, or waiting for word.
  const auto saveInChild = [](const std::string& path, const std::string& bytes, bool killed, int stopped,
                              int resume) {
    const pid_t child = fork();
    if (child != 0) return child;
    SetReplaceFileHook([&](const std::string&) {
      if (killed) _exit(0);
      char byte = 'x';
      if (write(stopped, &byte, 1) != 1 || read(resume, &byte, 1) != 1) _exit(2);
    });
    try {
      ReplaceFile(path, bytes, 0644);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  };
  const auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename();
      const bool temporary = entry.is_regular_file() && name.size() == 23 && name.substr(9, 8) == ".saving-";
      if (name.starts_with(".")) names.push_back(temporary ? name.substr(0, 17) + "XXXXXX" : name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  int stopped[2], resume[2];
  ASSERT_EQ(pipe(stopped), 0);
  ASSERT_EQ(pipe(resume), 0);
  const pid_t running = saveInChild(at("Demo.gdo"), "running", false, stopped[1], resume[0]);
  char byte = 'x';
  ASSERT_EQ(read(stopped[0], &byte, 1), 1);
  const pid_t doomed = saveInChild(at("Demo.gdo"), "doomed", false, stopped[1], resume[0]);
  ASSERT_EQ(read(stopped[0], &byte, 1), 1);
  int status = 0;
  for (const char* file : {"Demo.gdo", "Demo.aqt"}) {
    const pid_t killed = saveInChild(at(file), "killed", true, -1, -1);
    EXPECT_EQ(waitpid(killed, &status, 0), killed);
  }
  WriteWholeFile(at(".Demo.gdo.notes"), "not a temporary");
  // A user's own copy and another tool's temporary named as mkstemp names them are no saves'.
  WriteWholeFile(at(".Demo.gdo.backup"), "the user's copy");
  WriteWholeFile(at(".Demo.gdo.Ab12Cd"), "another tool's temporary");
  std::filesystem::create_directory(at(".Demo.gdo.saving-ABCDEF"));
  const std::vector<std::string> others{".Demo.gdo.Ab12Cd", ".Demo.gdo.backup", ".Demo.gdo.notes",
                                        ".Demo.gdo.saving-ABCDEF"};
  const auto with = [&](std::vector<std::string> names) {
    names.insert(names.end(), others.begin(), others.end());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(temporaries(), with({".Demo.aqt.saving-XXXXXX", ".Demo.gdo.saving-XXXXXX", ".Demo.gdo.saving-XXXXXX",
                                  ".Demo.gdo.saving-XXXXXX"}));

  ReplaceFile(at("Demo.gdo"), "mine", 0644);
  EXPECT_EQ(ReadWholeFile(at("Demo.gdo")), "mine");
  EXPECT_EQ(temporaries(), with({".Demo.aqt.saving-XXXXXX", ".Demo.gdo.saving-XXXXXX", ".Demo.gdo.saving-XXXXXX"}))
      << "the running saves' temporaries stay";

  ASSERT_EQ(kill(doomed, SIGKILL), 0);
  ASSERT_EQ(waitpid(doomed, &status, 0), doomed);
  ReplaceFile(at("Demo.gdo"), "mine again", 0644);
  EXPECT_EQ(temporaries(), with({".Demo.aqt.saving-XXXXXX", ".Demo.gdo.saving-XXXXXX"}))
      << "the save killed after it was met leaves nothing";

  EXPECT_EQ(write(resume[1], &byte, 1), 1);
  ASSERT_EQ(waitpid(running, &status, 0), running);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadWholeFile(at("Demo.gdo")), "running");
  EXPECT_EQ(temporaries(), with({".Demo.aqt.saving-XXXXXX"}));
  EXPECT_EQ(ReadWholeFile(at(".Demo.gdo.backup")), "the user's copy");
  for (int fd : {stopped[0], stopped[1], resume[0], resume[1]}) close(fd);
}

// The mode a replaced file gets: its own when it exists, else the one asked for as far as the umask
// allows, as a file created with it would have.
TEST_F(FilesTest, FileModeOrKeepsTheFilesModeOrFollowsTheUmask) {
  WriteWholeFile(at("own.ini"), "x");
  ASSERT_EQ(chmod(at("own.ini").c_str(), 0640), 0);
  const mode_t before = umask(077);
  EXPECT_EQ(FileModeOr(at("own.ini"), 0644), 0640u);
  EXPECT_EQ(FileModeOr(at("new.ini"), 0644), 0600u);
  umask(027);
  EXPECT_EQ(FileModeOr(at("new.ini"), 0644), 0640u);
  umask(before);
}

// What is not a plain file is refused by the readers at once, saying what it is: a FIFO given as a
// statement, the symbol file or the user profiles held the program at its open, waiting for a
// writer. A folder fails at its read as before.
TEST_F(FilesTest, TheReadersRefuseAFifoWithoutWaiting) {
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(at("folder"));
  const std::string fifo = "Path/File access error: this name is a FIFO (a pipe to another program), not a plain file, "
                           "so it was not read.";
  const auto said = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const RuntimeError& e) {
      return std::to_string(e.number()) + " " + e.description() + " (" + e.context() + ")";
    }
    return std::string("read");
  };
  const auto wholeFile = [](const std::string& path) { return [path] { ReadWholeFile(path); }; };
  const auto textFile = [](const std::string& path) {
    return [path] { TextFile::Open(path, TextFile::Mode::Input).Eof(); };
  };
  EXPECT_EQ(said(wholeFile(at("pipe"))), "75 " + fifo + " (opening " + at("pipe") + ")");
  EXPECT_EQ(said(textFile(at("pipe"))), "75 " + fifo + " (opening " + at("pipe") + ")");
  EXPECT_EQ(said(wholeFile(at("folder"))), "75 Path/File access error (reading " + at("folder") + ")");
  EXPECT_EQ(said(textFile(at("folder"))), "75 Path/File access error (reading " + at("folder") + ")");
  // The writers and the backup refuse it too, whether or not a program reads it: the SQL trace
  // appended to a FIFO held the program at its first statement.
  const std::string notWritten = "Path/File access error: this name is a FIFO (a pipe to another program), not a "
                                 "plain file, so it was not written.";
  struct Case {
    const char* name;
    bool readerOpen;
    std::function<void()> step;
    std::string said;
  };
  const Case cases[] = {
      {"appended to, nobody reading", false, [&] { AppendToFile(at("pipe"), "x"); },
       "75 " + notWritten + " (appending to " + at("pipe") + ")"},
      {"appended to, a program reading", true, [&] { AppendToFile(at("pipe"), "x"); },
       "75 " + notWritten + " (appending to " + at("pipe") + ")"},
      {"copied from, a program writing", true, [&] { CopyFileOver(at("pipe"), at("copy")); },
       "75 " + fifo + " (opening " + at("pipe") + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int reader = c.readerOpen ? open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const int writer = c.readerOpen ? open(at("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    EXPECT_EQ(said(c.step), c.said);
    for (const int fd : {writer, reader})
      if (fd >= 0) close(fd);
  }
  EXPECT_FALSE(std::filesystem::exists(at("copy")));
}

TEST(SplitLinesTest, CrLfAndLoneCrEndLinesLoneLfStays) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd\r\n"), (std::vector<std::string>{"a", "b", "c\nd"}));
  EXPECT_EQ(SplitLines("last"), (std::vector<std::string>{"last"}));
  EXPECT_EQ(SplitLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST_F(FilesTest, TextFileLineInputAndPrint) {
  const std::string p = at("t.txt");
  {
    TextFile out = TextFile::Open(p, TextFile::Mode::Output);
    out.PrintLine("first");
    out.Write("sec\nond\r");
    out.Close();
  }
  {
    TextFile app = TextFile::Open(p, TextFile::Mode::Append);
    app.PrintLine("third");
  }
  TextFile in = TextFile::Open(p, TextFile::Mode::Input);
  std::vector<std::string> lines;
  std::string line;
  while (!in.Eof()) {
    ASSERT_TRUE(in.LineInput(line));
    lines.push_back(line);
  }
  EXPECT_FALSE(in.LineInput(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "sec\nond", "third"}));
  EXPECT_EQ(ErrorOf([&] { in.Write("x"); }), 54);
}

// Input is read a block at a time: lines that cross a block, a CR LF split between two blocks,
// and a line longer than a block come back as they were written.
TEST_F(FilesTest, TextFileLinesAcrossReadBlocks) {
  constexpr std::size_t kBlock = 64 * 1024;
  const std::string longLine(3 * kBlock + 17, 'x');
  const std::string beforeSplit(kBlock - 4, 'a');  // after "1\r\n", its CR is the first block's last byte
  std::string text = beforeSplit + "\r\n" + "b\r\n" + longLine + "\r" + "c\nd\r\n" + "last";
  for (int tail : {0, 1}) {
    const std::string p = at("blocks" + std::to_string(tail) + ".txt");
    WriteWholeFile(p, "1\r\n" + text + (tail ? "\r\n" : ""));
    for (const bool views : {false, true}) {
      TextFile in = TextFile::Open(p, TextFile::Mode::Input);
      std::vector<std::string> lines;
      if (views)
        for (std::string_view line; in.LineInput(line);) lines.emplace_back(line);
      else
        for (std::string line; in.LineInput(line);) lines.push_back(line);
      EXPECT_TRUE(in.Eof());
      EXPECT_EQ(lines, (std::vector<std::string>{"1", beforeSplit, "b", longLine, "c\nd", "last"})) << views;
    }
  }
  // Many short lines over several blocks, a line cut at the end of each, then a long one.
  std::vector<std::string> expected;
  std::string many;
  for (int i = 0; i < 40000; ++i) {
    expected.push_back(i == 30000 ? longLine : "line " + std::to_string(i));
    many += expected.back() + "\r\n";
  }
  WriteWholeFile(at("many.txt"), many);
  TextFile in = TextFile::Open(at("many.txt"), TextFile::Mode::Input);
  std::vector<std::string> lines;
  for (std::string_view line; in.LineInput(line);) lines.emplace_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ErrorOf([&] { TextFile::Open(at("missing.txt"), TextFile::Mode::Input); }), 53);
}

// The lines the statement loader always read: Line Input's lines (split at CR LF or CR), each
// split again at its LFs, an LF that ends it giving no empty line after it.
std::vector<std::string> crLinesSplitAtLf(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string& crLine : SplitLines(text)) {
    std::string_view rest = crLine;
    for (;;) {
      const std::size_t lf = rest.find('\n');
      lines.emplace_back(rest.substr(0, lf));
      if (lf == std::string_view::npos) break;
      rest.remove_prefix(lf + 1);
      if (rest.empty()) break;
    }
  }
  return lines;
}

// Texts of every mix of line ends (LF CR and LF CR LF among them), each behind a run of letters
// that puts its line ends on either side of the first read block's end, with and without a last
// line end; many LF lines and many CR lines over several blocks.
std::vector<std::string> lineEndTexts() {
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::string> texts;
  std::mt19937 random(76);
  const char pieces[] = {'a', 'b', '\r', '\n'};
  for (int round = 0; round < 60; ++round) {
    std::string tail;
    for (int i = std::uniform_int_distribution<int>(0, 24)(random); i > 0; --i)
      tail += pieces[std::uniform_int_distribution<int>(0, 3)(random)];
    texts.push_back(std::string(kBlock - 6 + round % 8, 'x') + tail);
  }
  for (const char* end : {"\n", "\r", "\n\r", "\r\n"}) {
    std::string many;
    for (int i = 0; i < 30000; ++i) many += "line " + std::to_string(i) + end;
    texts.push_back(many);
  }
  return texts;
}

// AnyLineInput hands on the lines the loader read (LineInput split at LFs), each where it stands
// in the buffer, so an LF file is never held whole: a 64 KB block at a time.
TEST_F(FilesTest, AnyLineInputEndsALineAtCrLfCrOrLf) {
  for (const std::string& text : lineEndTexts()) {
    WriteWholeFile(at("any.txt"), text);
    TextFile in = TextFile::Open(at("any.txt"), TextFile::Mode::Input);
    std::vector<std::string> lines;
    for (std::string_view line; in.AnyLineInput(line);) lines.emplace_back(line);
    EXPECT_TRUE(in.Eof());
    ASSERT_EQ(lines, crLinesSplitAtLf(text)) << text.substr(text.size() > 40 ? text.size() - 40 : 0);
  }
  EXPECT_EQ(crLinesSplitAtLf("a\n\rb\n\r\nc\r\rd\n"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

// AnyLineInputUpTo hands on the lines AnyLineInput hands on, a line longer than it keeps cut to
// its start, with each line's whole length; the position moves past each line and its end, and
// ends at the file's size.
TEST_F(FilesTest, AnyLineInputUpToCutsALongLineToItsStartAndPassesOverItsRest) {
  std::vector<std::string> texts = lineEndTexts();
  texts.push_back("short\r\n" + std::string(5 * 64 * 1024 + 7, 'y') + "\r\nafter\n" + std::string(70000, 'z'));
  for (const std::size_t most : {std::size_t{3}, std::size_t{100}, std::size_t{64 * 1024}}) {
    for (const std::string& text : texts) {
      WriteWholeFile(at("upto.txt"), text);
      TextFile in = TextFile::Open(at("upto.txt"), TextFile::Mode::Input);
      const std::vector<std::string> whole = crLinesSplitAtLf(text);
      std::size_t i = 0;
      std::uint64_t length = 0, handedOn = 0;
      for (std::string_view line; in.AnyLineInputUpTo(line, most, length); ++i) {
        ASSERT_LT(i, whole.size());
        ASSERT_EQ(length, whole[i].size());
        ASSERT_EQ(line, std::string_view(whole[i]).substr(0, most));
        handedOn += length;
        ASSERT_GE(in.Position(), handedOn + i);
        ASSERT_LE(in.Position(), text.size());
      }
      EXPECT_EQ(i, whole.size());
      EXPECT_EQ(in.Position(), text.size());
    }
  }
}

// WholeLinesInput hands on pieces that end where a line ends, each line end whole in one piece:
// their lines are the file's lines.
TEST_F(FilesTest, WholeLinesInputHandsOnWholeLines) {
  for (const std::string& text : lineEndTexts()) {
    WriteWholeFile(at("whole.txt"), text);
    TextFile in = TextFile::Open(at("whole.txt"), TextFile::Mode::Input);
    std::vector<std::string> pieces;
    for (std::string_view piece; in.WholeLinesInput(piece);) pieces.emplace_back(piece);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_FALSE(pieces[i].empty());
      if (i + 1 < pieces.size()) {
        const char last = pieces[i].back(), next = pieces[i + 1].front();
        ASSERT_TRUE(last == '\r' || last == '\n');
        ASSERT_FALSE(next == (last == '\r' ? '\n' : '\r')) << "a line end split between two pieces";
      }
      joined += pieces[i];
    }
    EXPECT_EQ(crLinesSplitAtLf(joined), crLinesSplitAtLf(text));
  }
}

}  // namespace
}  // namespace kv
