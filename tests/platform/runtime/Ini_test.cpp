#include "platform/runtime/Ini.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RecordLocks.h"
#include "support/FileLocks.h"
#include "support/TempFolder.h"
#include "support/UnixUsers.h"

namespace kv {
namespace {

using namespace std::string_literals;

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWindowsFolder(dir.file("settings")); }
  void TearDown() override { resetFolders(); }

  std::string path() const { return dir.file("t.ini"); }
  void given(const std::string& text) const { dir.write("t.ini", text); }
  std::string file() const { return dir.read("t.ini"); }

  // Reads through a buffer of `size` NULs; returns the count and the buffer's text before the
  // first NUL.
  std::pair<long, std::string> get(OptText section, OptText key, long size = 256,
                                   std::string_view def = "") const {
    std::string buffer(static_cast<size_t>(size), '\0');
    long n = GetPrivateProfileString(section, key, def, buffer, size, path());
    return {n, buffer.substr(0, buffer.find('\0'))};
  }

  kvtest::TempFolder dir;
};

TEST_F(IniTest, ReadsMatchNamesIgnoringCaseAndTheFirstMatchWins) {
  given("; comment\n[Korvane]\n  Top = 120  \nTOP=999\n[other]\nTop=5\n[KORVANE]\nLeft=7\n[]\nx=empty section\n");
  struct Case {
    const char* section;
    const char* key;
    long count;
    std::string text;
  };
  const Case cases[] = {
      {"Korvane", "Top", 3, "120"},   // blanks around the value are not part of it
      {"korvane", "tOp", 3, "120"},   // first matching key
      {"KORVANE", "Left", 4, "dflt"}, // only the first section of a name is searched
      {"other", "top", 1, "5"},
      {"", "x", 13, "empty section"},
      {"Missing", "Top", 4, "dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(get(c.section, c.key, 256, "dflt  "), std::make_pair(c.count, c.text));
  }
}

// The sections whose key holds a value, found in one reading, are those a read of the key in each
// section finds holding it: the first section of a name, the first key, names in any letter case,
// blanks and comments as reads take them.
TEST_F(IniTest, SectionsWhereAKeyHoldsAValueAreThoseItsReadsFind) {
  given("\xEF\xBB\xBF[1001]\r\nBank=BAA\r\n[1002]\r\n bank = BAA \r\nBank=TA\r\n[1003]\r\n;Bank=BAA\r\n"
        "[1004]\r\nBank=baa\r\n[1001]\r\nBank=TA\r\n[1005]\r\nBank=TA\r\n[1005]\r\nBank=BAA\r\n[ A]B] ]\r\n"
        "Bank=BAA\r\n[]\r\nBank=BAA\r\n[1006]\r\nBankName=BAA\r\nBank\r\n");
  EXPECT_EQ(PrivateProfileSectionsWhere("BANK", "BAA", path()), (std::vector<std::string>{"1001", "1002", "A]B]", ""}));
  for (const char* section : {"1001", "1002", "1003", "1004", "1005", "A]B]", "", "1006"})
    EXPECT_EQ(get(section, "Bank").second == "BAA",
              std::ranges::count(PrivateProfileSectionsWhere("Bank", "BAA", path()), std::string(section)) == 1)
        << section;
  EXPECT_EQ(PrivateProfileSectionsWhere("Bank", "BAA", dir.file("missing.ini")), std::vector<std::string>{});
}

// An editor's byte-order mark before the first section does not hide it, and a write keeps the rest.
TEST_F(IniTest, AByteOrderMarkBeforeTheFirstSectionIsSkipped) {
  given("\xEF\xBB\xBF[12345]\r\nTrnStatus=R\r\n");
  EXPECT_EQ(get("12345", "TrnStatus"), std::make_pair(1L, "R"s));
  ASSERT_EQ(WritePrivateProfileString("12345", "Memos", "1", path()), 1);
  EXPECT_EQ(file(), "[12345]\r\nTrnStatus=R\r\nMemos=1\r\n");
}

// A file a Windows program wrote in its code page reads as Windows-1252, line by line; a write
// keeps its lines and stores them in UTF-8.
TEST_F(IniTest, ALineInWindows1252IsReadAsSuch) {
  given("[Caf\xe9]\r\nName=Cr\xe8me br\xfbl\xe9" "e\r\nUtf=\xc3\xa9\r\n");
  EXPECT_EQ(get("Caf\xc3\xa9", "Name"), std::make_pair(15L, "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e"s));
  EXPECT_EQ(get("CAF\xc3\xa9", "Utf").second, "\xc3\xa9");
  ASSERT_EQ(WritePrivateProfileString("Caf\xc3\xa9", "New", "1", path()), 1);
  EXPECT_EQ(file(), "[Caf\xc3\xa9]\r\nName=Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\r\nUtf=\xc3\xa9\r\nNew=1\r\n");
}

TEST_F(IniTest, AnEmptyValueIsFoundAndNotReplacedByTheDefault) {
  given("[s]\nk=\n");
  EXPECT_EQ(get("s", "k", 256, "dflt"), std::make_pair(0L, ""s));
}

TEST_F(IniTest, AValueLongerThanTheBufferIsCutToSizeLessOne) {
  std::string value(300, 'v');
  value[254] = 'A';
  value[255] = 'B';
  given("[s]\nk=" + value + "\n");
  std::string buffer(256, ' ');
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 256, path()), 255);
  EXPECT_EQ(buffer.substr(0, 255), value.substr(0, 255));
  EXPECT_EQ(buffer[255], '\0');
  EXPECT_EQ(get("s", "k", 8192).second, value);
}

TEST_F(IniTest, LimitsCountCharactersNotBytes) {
  auto e = [](int n) {  // n times "é", two bytes each
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xC3\xA9";
    return s;
  };
  given("[s]\nshort=" + e(200) + "\nlong=" + e(300) + "\nmixed=ab\xC3\xBC\n[" + e(3) + "]\n[" + e(4) + "]\n");
  EXPECT_EQ(get("s", "short"), std::make_pair(400L, e(200)));
  EXPECT_EQ(get("s", "long"), std::make_pair(510L, e(255)));
  EXPECT_EQ(get("s", "mixed", 3), std::make_pair(2L, "ab"s)) << "the cut never splits a character";
  EXPECT_EQ(get("s", "mixed", 4), std::make_pair(4L, "ab\xC3\xBC"s));
  // Name lists: "s", "ééé" and "éééé" with their NULs are 11 characters; a size of 9 keeps 7 of
  // them ("s", "ééé" and one "é", 11 bytes), ended by two NULs.
  std::string buffer(9, 'x');
  EXPECT_EQ(GetPrivateProfileString(std::nullopt, std::nullopt, "", buffer, 9, path()), 11);
  EXPECT_EQ(buffer, "s\0"s + e(3) + "\0"s + e(1) + "\0\0"s);
}

TEST_F(IniTest, AReadLeavesTheRestOfTheBufferAlone) {
  given("[s]\nk=ab\n");
  std::string buffer(10, ' ');
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 10, path()), 2);
  EXPECT_EQ(buffer, "ab\0       "s);
}

TEST_F(IniTest, NameListsEndWithTwoNulsAndAreCutToSizeLessTwo) {
  given("[a]\nk1=1\nkey2=2\n[b]\n");
  std::string buffer(64, 'x');
  EXPECT_EQ(GetPrivateProfileString("a", std::nullopt, "", buffer, 64, path()), 8);
  EXPECT_EQ(buffer.substr(0, 9), "k1\0key2\0\0"s);
  EXPECT_EQ(GetPrivateProfileString(std::nullopt, std::nullopt, "", buffer, 64, path()), 4);
  EXPECT_EQ(buffer.substr(0, 5), "a\0b\0\0"s);
  buffer.assign(6, 'x');
  EXPECT_EQ(GetPrivateProfileString("a", std::nullopt, "", buffer, 6, path()), 4);
  EXPECT_EQ(buffer, "k1\0k\0\0"s);
}

TEST_F(IniTest, ASectionReadsAsNulSeparatedSettings) {
  given("[a]\n k1 = one \n; note\nbare line\n\nk2=two\n[b]\nz=1\n");
  std::string buffer(100, ' ');
  EXPECT_EQ(GetPrivateProfileSection("A", buffer, 100, path()), 24);
  EXPECT_EQ(buffer.substr(0, 25), "k1=one\0bare line\0k2=two\0\0"s);
  buffer.assign(10, ' ');
  EXPECT_EQ(GetPrivateProfileSection("a", buffer, 10, path()), 8);
  EXPECT_EQ(buffer, "k1=one\0b\0\0"s);
  EXPECT_EQ(GetPrivateProfileSection("none", buffer, 10, path()), 0);
  EXPECT_EQ(buffer.substr(0, 2), "\0\0"s);
}

TEST_F(IniTest, WritesKeepEveryOtherLine) {
  given("; head\r\n[Win]\r\nTop=1\r\n; mine\r\nleft=2\r\n\r\n[Next]\r\nA=1\r\n");
  EXPECT_NE(WritePrivateProfileString("win", "LEFT", "20", path()), 0);
  EXPECT_NE(WritePrivateProfileString("WIN", "Width", "300", path()), 0);
  EXPECT_NE(WritePrivateProfileString("New", "K", " spaced ", path()), 0);
  EXPECT_EQ(file(),
            "; head\r\n[Win]\r\nTop=1\r\n; mine\r\nleft=20\r\nWidth=300\r\n\r\n[Next]\r\nA=1\r\n"
            "[New]\r\nK= spaced \r\n");
  EXPECT_EQ(get("new", "k").second, "spaced");
}

// A setting written with the line it already has leaves the file alone (no new file replaces it);
// any other value, or the same value in another spelling of the line, is written.
TEST_F(IniTest, AWriteOfTheLineAlreadyThereLeavesTheFileAlone) {
  given("[Win]\nTop=1\nLeft = 2\n");
  const auto inode = [this] {
    struct stat st {};
    EXPECT_EQ(::stat(path().c_str(), &st), 0);
    return st.st_ino;
  };
  const auto before = inode();
  EXPECT_EQ(WritePrivateProfileString("WIN", "top", "1", path()), 1);
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(WritePrivateProfileString("Win", "Left", "2", path()), 1);
  EXPECT_EQ(file(), "[Win]\nTop=1\nLeft=2\n");
  EXPECT_EQ(WritePrivateProfileString("Win", "Top", "10", path()), 1);
  EXPECT_EQ(file(), "[Win]\nTop=10\nLeft=2\n");
}

TEST_F(IniTest, ANullValueDeletesTheKeyAndANullKeyTheSection) {
  given("[a]\nk=1\nK=2\nj=3\n[b]\nx=1\n[A]\nk=4\n");
  EXPECT_NE(WritePrivateProfileString("a", "k", std::nullopt, path()), 0);
  EXPECT_EQ(file(), "[a]\nj=3\n[b]\nx=1\n[A]\nk=4\n");
  EXPECT_NE(WritePrivateProfileString("A", std::nullopt, std::nullopt, path()), 0);
  EXPECT_EQ(file(), "[b]\nx=1\n");
  EXPECT_EQ(get("a", "k", 256, "gone"), std::make_pair(4L, "gone"s));
}

TEST_F(IniTest, ASectionWriteReplacesTheSectionAndANullTextDeletesIt) {
  given("[a]\nold=1\n\n[b]\nx=1\n");
  EXPECT_NE(WritePrivateProfileSection("A", "n1=1\0n2=two\0\0"s, path()), 0);
  EXPECT_EQ(file(), "[a]\nn1=1\nn2=two\n\n[b]\nx=1\n");
  EXPECT_NE(WritePrivateProfileSection("c", "z=9\0\0"s, path()), 0);
  EXPECT_EQ(file(), "[a]\nn1=1\nn2=two\n\n[b]\nx=1\n[c]\nz=9\n");
  EXPECT_NE(WritePrivateProfileSection("a", std::nullopt, path()), 0);
  EXPECT_NE(WritePrivateProfileSection("b", ""s, path()), 0);  // empty, not null: keeps the header
  EXPECT_EQ(file(), "[b]\n[c]\nz=9\n");
}

// Keys of one section written in one go land as single writes would put them, in one new file;
// one key that would be refused keeps every key out.
TEST_F(IniTest, KeysWrittenInOneGoLandAsSingleWritesWould) {
  given("[a]\nk=1\nK=2\nj=3\n\n[b]\nx=1\n");
  EXPECT_EQ(WritePrivateProfileKeys("A", {{"J", "30"}, {"new", " v "}, {"k", std::nullopt}, {"New", "w"}}, path()), 1);
  EXPECT_EQ(file(), "[a]\nj=30\nnew=w\n\n[b]\nx=1\n");
  EXPECT_EQ(WritePrivateProfileKeys("c", {{"z", "9"}, {"gone", std::nullopt}}, path()), 1);
  EXPECT_EQ(file(), "[a]\nj=30\nnew=w\n\n[b]\nx=1\n[c]\nz=9\n");
  for (const ProfileKeys& refused : {ProfileKeys{{"z", "1"}, {"k=v", "x"}}, ProfileKeys{{"z", "two\nlines"}}}) {
    EXPECT_EQ(WritePrivateProfileKeys("c", refused, path()), 0);
    EXPECT_EQ(file(), "[a]\nj=30\nnew=w\n\n[b]\nx=1\n[c]\nz=9\n");
  }
  EXPECT_EQ(WritePrivateProfileKeys("c", {{"z", "1"}}, dir.file("no/such/folder/t.ini")), 0);
}

TEST_F(IniTest, AFileWithoutAFolderIsCreatedInTheWindowsFolder) {
  EXPECT_EQ(get("s", "k", 256, "d").second, "d");
  EXPECT_FALSE(std::filesystem::exists(WindowsFolder()));
  EXPECT_NE(WritePrivateProfileString("Korvane", "Top", "15", "HVWIN.INI"), 0);
  EXPECT_EQ(dir.read("settings/HVWIN.INI"), "[Korvane]\nTop=15\n");
  std::string buffer(16, '\0');
  EXPECT_EQ(GetPrivateProfileString("korvane", "top", "", buffer, 16, "hvwin.ini"), 0)
      << "names of files are case-sensitive on this system";
  EXPECT_EQ(GetPrivateProfileString("korvane", "top", "", buffer, 16, "HVWIN.INI"), 2);
}

TEST_F(IniTest, AWriteThatWouldSplitALineIsRefusedAndChangesNothing) {
  given("[a]\nk=1\n");
  EXPECT_EQ(WritePrivateProfileString("a", "k", "two\nlines", path()), 0);
  EXPECT_EQ(WritePrivateProfileString("a", "k", "x", dir.file("no/such/folder/t.ini")), 0);
  EXPECT_EQ(file(), "[a]\nk=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

TEST_F(IniTest, AWriteThatCouldNotBeReadBackIsRefused) {
  given("[a]\nk=1\n");
  for (const char* key : {"[k", "[k]", " [k]", ";k", "k=v", "="}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(WritePrivateProfileString("a", key, "x", path()), 0);
    EXPECT_EQ(WritePrivateProfileString("a", key, "y", path()), 0);
  }
  EXPECT_EQ(WritePrivateProfileSection("a", "n=1\0[b]\0z=2\0"s, path()), 0)
      << "an entry that would start a section of its own";
  EXPECT_EQ(file(), "[a]\nk=1\n");
}

TEST_F(IniTest, NamesAreMatchedWithoutTheBlanksAroundThem) {
  given("[a]\nk=1\n");
  EXPECT_EQ(WritePrivateProfileString(" b ", " Top ", "5", path()), 1);
  EXPECT_EQ(WritePrivateProfileString("b", "Top", "6", path()), 1);
  EXPECT_EQ(WritePrivateProfileString(" a", "k ", "2", path()), 1);
  EXPECT_EQ(file(), "[a]\nk=2\n[b]\nTop=6\n");
  EXPECT_EQ(get(" b ", " top "), std::make_pair(1L, "6"s));
}

// Every kind of write holds the lock of the file's folder from its read to its replacement: while
// another holds it past the wait, or where no lock can be taken, the write is refused, says why,
// and changes nothing. A write that changes nothing needs no lock.
TEST_F(IniTest, AWriteIsRefusedWhileTheFolderLockIsRefused) {
  const std::string original = "[a]\nk=1\n[b]\nx=2\n";
  const std::function<long()> writes[] = {
      [&] { return WritePrivateProfileString("a", "k", "2", path()); },
      [&] { return WritePrivateProfileKeys("a", {{"k", "2"}, {"n", std::nullopt}}, path()); },
      [&] { return WritePrivateProfileSection("b", std::nullopt, path()); },
  };
  SetLockWaitHook([](bool) { return false; });
  std::promise<void> held, done;
  std::thread other([&] {  // stands for another program's save
    const FolderLock lock(path(), 0);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  for (const bool noLocks : {false, true}) {
    SCOPED_TRACE(noLocks ? "a file system without locks" : "another's save under way");
    if (noLocks) {
      done.set_value();
      other.join();
      SetRecordLockFailure(ENOLCK);
    }
    for (const auto& write : writes) {
      given(original);
      EXPECT_EQ(write(), 0);
      EXPECT_EQ(file(), original);
      ASSERT_TRUE(ProfileWriteError().has_value());
      EXPECT_TRUE(IsLockRefusal(*ProfileWriteError()));
      EXPECT_EQ(ProfileWriteError()->description().starts_with(noLocks ? "The settings cannot be locked" : "Another"),
                true);
    }
    EXPECT_EQ(WritePrivateProfileString("a", "k", "1", path()), 1) << "nothing to change";
    EXPECT_FALSE(ProfileWriteError().has_value());
  }
  SetRecordLockFailure(0);
  SetLockWaitHook({});
  for (const auto& write : writes) EXPECT_EQ(write(), 1);
  EXPECT_EQ(file(), "[a]\nk=2\n");
}

// A settings file this user may not read, in a folder this user may write (another user's, made
// under the file-creation mask 077): every kind of write is refused with the read's error and the
// file keeps every setting, where a write replaced it with its own key alone. Reads give defaults.
TEST_F(IniTest, AFileThatCannotBeReadIsNeverReplaced) {
  const std::string original = "[a]\nk=1\n[b]\nx=2\n";
  given(original);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(path().c_str(), 0600), 0);
  // What this user's writes and a read answer: each write's result and error number, then the read.
  const auto tryAll = [&] {
    std::string out;
    for (const std::function<long()>& write : std::initializer_list<std::function<long()>>{
             [&] { return WritePrivateProfileString("a", "n", "2", path()); },
             [&] { return WritePrivateProfileString("a", "k", "1", path()); },
             [&] { return WritePrivateProfileKeys("a", {{"n", "2"}}, path()); },
             [&] { return WritePrivateProfileSection("b", std::nullopt, path()); }}) {
      const long written = write();
      out += std::to_string(written) + ":" + std::to_string(ProfileWriteError() ? ProfileWriteError()->number() : 0) + " ";
    }
    return out + get("a", "k", 256, "none").second;
  };
  std::string answered;
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(path().c_str(), 0), 0);
    answered = tryAll();
  } else {
    // Root reads every file: another user tries.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(4242) != 0 || setuid(4242) != 0) _exit(2);
      const std::string out = tryAll();
      _exit(write(report[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 3);
    }
    close(report[1]);
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) answered.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(chmod(path().c_str(), 0644), 0);
  }
  EXPECT_EQ(answered, "0:70 0:70 0:70 0:70 none");
  ASSERT_EQ(chmod(path().c_str(), 0644), 0);
  EXPECT_EQ(file(), original);
}

// A FIFO at a settings file's name (the connection settings, a window's settings) is read at once
// as empty, where the program's first read waited for a writer and held it with no window shown; a
// write is refused saying what stands there, and leaves it.
TEST_F(IniTest, AFifoAtTheNameIsNeverWaitedFor) {
  ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
  EXPECT_EQ(get("SQL", "Connect", 256, "none").second, "none");
  EXPECT_EQ(WritePrivateProfileString("SQL", "Connect", "x", path()), 0);
  ASSERT_TRUE(ProfileWriteError().has_value());
  EXPECT_EQ(ProfileWriteError()->number(), err::PathFileAccessError);
  EXPECT_EQ(ProfileWriteError()->description(),
            "Path/File access error: this name is a FIFO (a pipe to another program), not a plain file, so it was "
            "not read.");
  struct stat st {};
  ASSERT_EQ(lstat(path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A settings file that is a link into another folder (one options file of two program folders) is
// written through the link, under the lock of the folder the file is in: another program's save of
// that folder is waited for, one of the link's folder is not. The link was replaced by a plain
// file, the lock taken in the link's folder, and the shared file never written again.
TEST_F(IniTest, AWriteThroughALinkSavesTheLinkedFileUnderItsFoldersLock) {
  std::filesystem::create_directories(dir.file("shared"));
  dir.write("shared/Demo.gdo", "[a]\nk=1\n");
  std::filesystem::create_symlink(dir.file("shared/Demo.gdo"), path());
  SetLockWaitHook([](bool) { return false; });
  {
    kvtest::OtherProgramsLock otherSave(dir.file("shared/Demo.gdo"));
    ASSERT_TRUE(otherSave.held());
    EXPECT_EQ(WritePrivateProfileString("a", "k", "2", path()), 0);
    ASSERT_TRUE(ProfileWriteError().has_value());
    EXPECT_EQ(ProfileWriteError()->description(), SettingsBusyText);
  }
  {
    kvtest::OtherProgramsLock otherSaveOfTheLinksFolder(dir.file("Other.ini"));
    ASSERT_TRUE(otherSaveOfTheLinksFolder.held());
    EXPECT_EQ(WritePrivateProfileString("a", "k", "3", path()), 1);
  }
  SetLockWaitHook({});
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(dir.read("shared/Demo.gdo"), "[a]\nk=3\n");
}

// A shared install: the options file is a link another member of the program folder's group made
// into a second folder of that group. Every member saves through it, as its maker does, where the
// others were refused as though the link had been planted. A link of the same member to a file of
// a folder only the saving user writes (her own) is still no way into her files.
TEST_F(IniTest, AnotherMembersLinkIntoTheGroupsFolderIsSavedThrough) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string program = dir.file("program"), shared = dir.file("shared"), own = dir.file("own");
  for (const std::string& folder : {program, shared, own}) std::filesystem::create_directory(folder);
  for (const auto& [folder, mode] : {std::pair{program, 0775}, std::pair{shared, 02775}}) {
    ASSERT_EQ(chown(folder.c_str(), 0, kvtest::kSharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
  }
  ASSERT_EQ(chown(own.c_str(), kvtest::kSecondUser.uid, kvtest::kSecondUser.primary), 0);
  ASSERT_EQ(chmod(own.c_str(), 0755), 0);
  dir.write("shared/Demo.gdo", "[a]\nk=1\n");
  dir.write("own/Private.gdo", "[a]\nk=1\n");
  for (const char* file : {"shared/Demo.gdo", "own/Private.gdo"})
    ASSERT_EQ(chown(dir.file(file).c_str(), kvtest::kSecondUser.uid, kvtest::kSecondUser.primary), 0);
  const kvtest::CreationMask umask022(022);
  const auto link = [&](const char* target, const char* name) {
    return symlink(dir.file(target).c_str(), (program + "/" + name).c_str()) == 0;
  };
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser,
                           [&] {
                             const bool made =
                                 link("shared/Demo.gdo", "Demo.gdo") && link("own/Private.gdo", "Private.gdo");
                             return std::string(made ? "linked" : "not linked");
                           }),
            "linked");
  const auto save = [](const std::string& file) {
    return [file] {
      const long written = WritePrivateProfileString("a", "k", "2", file);
      return std::to_string(written) + (ProfileWriteError() ? " " + ProfileWriteError()->description() : "");
    };
  };
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, save(program + "/Demo.gdo")), "1");
  EXPECT_EQ(dir.read("shared/Demo.gdo"), "[a]\nk=2\n");
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, save(program + "/Private.gdo")),
            "0 Permission denied: the file is a link another user made, which this program does not write through. "
            "Ask your administrator to make the link, or to put a file in its place.");
  EXPECT_EQ(dir.read("own/Private.gdo"), "[a]\nk=1\n");
  for (const char* name : {"program/Demo.gdo", "program/Private.gdo"})
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << name;
}

TEST_F(IniTest, AWriteKeepsTheFileMode) {
  given("[a]\nk=1\n");
  ASSERT_EQ(chmod(path().c_str(), 0600), 0);
  EXPECT_NE(WritePrivateProfileString("a", "k", "2", path()), 0);
  struct stat st {};
  ASSERT_EQ(stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniTest, WinIniIntlValuesComeFromTheLocaleUnlessTheFileSetsThem) {
  setenv("LC_ALL", "C", 1);
  std::string buffer(81, ' ');
  EXPECT_EQ(GetProfileString("Intl", "sThousand", "", buffer, 81), 1);
  EXPECT_EQ(buffer.substr(0, 2), ",\0"s);
  EXPECT_EQ(GetProfileString("Intl", "sCurrency", "", buffer, 81), 1);
  EXPECT_EQ(buffer.substr(0, 2), "$\0"s);
  EXPECT_EQ(GetProfileString("Microsoft System Info", "MSINFO", "", buffer, 81), 0);
  ASSERT_NE(WritePrivateProfileString("intl", "sCurrency", "EUR", "WIN.INI"), 0);
  EXPECT_EQ(GetProfileString("Intl", "sCurrency", "", buffer, 81), 3);
  EXPECT_EQ(buffer.substr(0, 4), "EUR\0"s);
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace kv
