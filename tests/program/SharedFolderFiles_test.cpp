// Who shares the files the program saves in a folder, as real Unix users. A generated table of
// folder shapes (mode bits, set-group-ID, sticky, an owning group that may or may not write, access
// lists naming groups and users with and without write, a mask narrower than them, with and without
// a default list, an owner outside the group, 0777): each user who may write the folder, as the
// system itself tells, saves in turn every file the program shares there (the user profiles, the
// settings lock, the options file with a remembered payee, a downloaded statement, the OFX request
// log, the qualifier tables). After each save every user who may write the folder reads each file
// and takes the lock (the request log is its user's alone), the lock file the first save made
// stays, and no user who may not write the folder writes any file, or gets more of one than the
// release before gave after the same saves.
//
// What the release before gave is recorded in tests/fixtures/sharing/previous-release.txt, a line
// for each user who may not write a folder and could open one of its files after a save:
//   <shape> | <save> | <user>=<what the user could do with each file>
// each file a letter, in the order above: "-" nothing, "r" read, "w" write, "b" both. The file is
// made by running this test against that release with KV_RECORD_SHARING naming the file to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/QualifierTableFile.h"
#include "base/Session.h"
#include "import/OfxExchange.h"
#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/AccessLists.h"
#include "support/TempFolder.h"
#include "support/UnixUsers.h"
#include "support/UserProfiles.h"
#include "testui/TestBackend.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"
#include "users/UsersFixture.h"

namespace {

using kvtest::AclEntry;

constexpr gid_t kTeam = 4320;    // the group a folder is shared with
constexpr gid_t kCommon = 4321;  // everyone's group, as "users" is where every user's group is it

// The users of the table: each has a letter, and the groups of a user of that kind.
struct Member {
  char letter;
  kvtest::UnixUser user;
};
const Member kCast[] = {
    {'O', {4311, 4311, {kCommon}}},         // owns folders, outside the team
    {'A', {4312, 4312, {kTeam, kCommon}}},  // two members of the team
    {'B', {4313, 4313, {kTeam, kCommon}}},
    {'N', {4314, 4314, {kCommon}}},  // named by folders' lists
    {'C', {4315, 4315, {kCommon}}},  // in everyone's group only
    {'S', {4316, 4316, {}}},         // in no group
};
constexpr std::size_t kCastSize = std::size(kCast);

std::string permText(unsigned bits) {
  return std::string(bits & 4 ? "r" : "-") + (bits & 2 ? "w" : "-") + (bits & 1 ? "x" : "-");
}

// A folder's shape: its owner, group and mode, and the named entries of its access list, with its
// mask (below 0: as setfacl makes it) and, where asked, the same list as its default list.
struct Shape {
  std::string name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  std::vector<AclEntry> named;
  int mask = -1;
  bool withDefault = false;
};

std::string nameOf(const Shape& s) {
  std::ostringstream name;
  name << std::oct << (s.mode & 07777) << std::dec << ' ';
  name << (s.owner == 0 ? std::string("root") : std::string(1, kCast[s.owner - 4311].letter)) << ':'
       << (s.group == kTeam ? "team" : "common");
  for (const AclEntry& e : s.named)
    name << (e.tag == AclEntry::User ? " u:N:" : " g:team:") << permText(e.perm);
  if (s.mask >= 0) name << " mask:" << permText(static_cast<unsigned>(s.mask));
  if (s.withDefault) name << " +default";
  return name.str();
}

// The table: every owner, group and group entry with every list (its mask as made and narrowed, with
// and without a default list), and every owner and group with the mode's bits, set-group-ID and
// sticky, each with and without the team named.
std::vector<Shape> generatedShapes() {
  const uid_t owners[] = {0, 4311, 4312};
  const gid_t groups[] = {kTeam, kCommon};
  const AclEntry teamWrites{AclEntry::Group, 7, kTeam}, teamEnters{AclEntry::Group, 5, kTeam};
  const AclEntry namedWrites{AclEntry::User, 7, 4314}, namedEnters{AclEntry::User, 5, 4314};
  const std::vector<std::vector<AclEntry>> lists = {
      {}, {teamWrites}, {namedWrites}, {teamEnters, namedWrites}, {teamWrites, namedEnters}};
  std::vector<Shape> shapes;
  const auto add = [&shapes](Shape s) {
    s.name = nameOf(s);
    for (const Shape& had : shapes)
      if (had.name == s.name) return;
    shapes.push_back(std::move(s));
  };
  for (uid_t owner : owners)
    for (gid_t group : groups)
      for (mode_t groupBits : {050, 070})
        for (const auto& named : lists)
          for (int mask : named.empty() ? std::vector<int>{-1} : std::vector<int>{-1, 5})
            for (bool withDefault : named.empty() ? std::vector<bool>{false} : std::vector<bool>{false, true})
              add({"", owner, group, 0705 | groupBits, named, mask, withDefault});
  for (uid_t owner : owners)
    for (gid_t group : groups)
      for (mode_t bits : {0755, 0775, 0770, 0777})
        for (mode_t flags : {0, S_ISGID, S_ISVTX, S_ISGID | S_ISVTX})
          for (const auto& named : {std::vector<AclEntry>{}, std::vector<AclEntry>{teamWrites}})
            add({"", owner, group, bits | flags, named});
  return shapes;
}

// The files a save writes, in the order of a user's letters in the record.
enum Kind { Profiles, Lock, Options, Download, RequestLog, QualifierTables, kKinds };

std::string pathOf(const std::string& folder, Kind kind) {
  switch (kind) {
    case Profiles: return folder + "/hvu2.dat";
    case Lock: return folder + "/.settings.lock";
    case Options: return folder + "/Demo Household.gdo";
    case Download: return folder + "/statement.ofx";
    case RequestLog: return folder + "/ofxreg.log";
    case QualifierTables: return folder + "/Demo Household.aqt";
    case kKinds: break;
  }
  return {};
}

class SharedFolderFiles : public testing::Test {
 protected:
  SharedFolderFiles() {
    PasswordHash::SetIterations(1000);
    Session::SetCurrentEntity("Demo Household");
    Register::SetBankAccountNumber("12-345678");
  }
  ~SharedFolderFiles() override {
    kvtest::ResetUserProfiles();
    RegisterOptions::reset();
    Session::reset();
    Register::SetBankAccountNumber("");
    kv::resetFolders();
  }

  // Makes the folder in the shape: false where the file system refused its list.
  static bool make(const std::string& folder, const Shape& s) {
    std::filesystem::create_directory(folder);
    if (::chown(folder.c_str(), s.owner, s.group) != 0 || ::chmod(folder.c_str(), s.mode) != 0) return false;
    if (s.named.empty()) return true;
    const auto list = kvtest::AccessListOf(s.mode, s.named, s.mask);
    return kvtest::SetAccessList(folder, list) && (!s.withDefault || kvtest::SetAccessList(folder, list, true));
  }

  // As the user: saves every file of the folder, each with the user's letter in it; for each, "y"
  // where it holds it afterwards.
  std::string saveEveryFile(const std::string& folder, char letter) {
    kvtest::ResetUserProfiles();
    PasswordHash::SetIterations(1000);
    kv::SetAppPath(folder);
    kv::SetWindowsFolder(folder);
    UserProfiles::SetEnteredPassword("admin");
    const std::string mark(1, letter);
    bool profiles = UserProfiles::LoadUserProfiles();
    if (profiles && UserProfiles::UserProfilesExist()) profiles = UserProfiles::SaveUserProfiles();
    const kv::FolderLock lock(pathOf(folder, Profiles), 0);
    const bool locked = lock.Held();
    RegisterOptions::SaveBrokerIdOption("12-345678", "OFX" + mark);
    RegisterOptions::WritePayeeMemory("POS--shop", "Shop " + mark);
    OfxExchange::WriteStatementFile(pathOf(folder, Download), "OFXHEADER:100 " + mark);
    OfxExchange::WriteTextFile(OfxExchange::RequestLogPath(), "request of " + mark);
    kv::Form scratch{"frmQualifierImage"};
    kv::FlexGrid image{scratch, "flexImage"};
    QualifierTableFile::FillQualifierTableImage(image, {{"Table" + mark, "X*"}});
    const bool tables = QualifierTableFile::SaveQualifierTableImage(image, pathOf(folder, QualifierTables));
    const auto holds = [&](Kind kind, const std::string& text) {
      try {
        return kv::ReadWholeFile(pathOf(folder, kind)).find(text) != std::string::npos;
      } catch (const kv::RuntimeError&) {
        return false;
      }
    };
    std::string said;
    said += profiles ? 'y' : 'n';
    said += locked ? 'y' : 'n';
    said += holds(Options, "Bank=OFX" + mark) && holds(Options, "Shop " + mark) ? 'y' : 'n';
    said += holds(Download, "OFXHEADER:100 " + mark) ? 'y' : 'n';
    said += holds(RequestLog, "request of " + mark) ? 'y' : 'n';
    said += tables && holds(QualifierTables, "Table" + mark) ? 'y' : 'n';
    return said + (ui.allAnswered() ? "" : " (boxes left)");
  }

  // As the user: for a user who may write the folder, "y" for each file the program reads (the
  // lock: takes), else "n"; for one who may not, what the user can open it for.
  static std::string accessOf(const std::string& folder, bool writer) {
    std::string said;
    for (int k = 0; k < kKinds; ++k) {
      const std::string path = pathOf(folder, static_cast<Kind>(k));
      if (writer && k == Lock) {
        said += kv::FolderLock(pathOf(folder, Profiles), 0).Held() ? 'y' : 'n';
      } else if (writer) {
        try {
          kv::ReadWholeFile(path);
          said += 'y';
        } catch (const kv::RuntimeError&) {
          said += 'n';
        }
      } else {
        said += openedFor(path);
      }
    }
    return said;
  }

  // A program of each user of the cast, in its order, carrying out orders (carryOut).
  std::vector<std::unique_ptr<kvtest::UserProgram>> castPrograms() {
    std::vector<std::unique_ptr<kvtest::UserProgram>> programs;
    for (const Member& member : kCast)
      programs.push_back(std::make_unique<kvtest::UserProgram>(
          member.user, [this](const std::string& order) { return carryOut(order); }));
    return programs;
  }

  // What the user can open the file at `path` for: "b" both, "r" read, "w" write, "-" nothing.
  static std::string openedFor(const std::string& path) {
    const auto opens = [&path](int flags) {
      const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      return fd >= 0;
    };
    const bool reads = opens(O_RDONLY), writes = opens(O_WRONLY);
    return reads && writes ? "b" : reads ? "r" : writes ? "w" : "-";
  }

  // Carries out an order as the user: "writes <folder>" ("w" where the user may write the folder,
  // as the system tells), "save <folder> <letter>", "access <folder> <w or ->".
  std::string carryOut(const std::string& order) {
    std::istringstream words(order);
    std::string verb, folder, last;
    words >> verb >> folder >> last;
    if (verb == "writes") return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? "w" : "-";
    if (verb == "save") return saveEveryFile(folder, last.at(0));
    if (verb == "access") return accessOf(folder, last == "w");
    if (verb == "open") return openedFor(folder);
    if (verb == "save-data" || verb == "save-profiles") {
      // The file `last` of the folder, saved as an options file or as the user profiles are: the mode
      // asked for, in octal, or why not.
      const std::string path = folder + "/" + last;
      try {
        const unsigned mode = verb == "save-data" ? kv::FileModeOr(path, 0644) : kv::SharedFileMode(path);
        kv::ReplaceFile(path, "saved", mode);
        std::ostringstream asked;
        asked << std::oct << mode;
        return asked.str();
      } catch (const kv::RuntimeError& e) {
        return "failed: " + e.description();
      }
    }
    if (verb == "lock") return kv::FolderLock(folder + "/" + last, 0).Held() ? "held" : "not held";
    return "unknown order " + order;
  }

  kv::test::TestBackend ui;
};

// The letters of `had` are at least those of `got`, file by file.
bool gives(char had, char got) {
  const auto bits = [](char c) { return (c == 'r' || c == 'b' ? 4 : 0) | (c == 'w' || c == 'b' ? 2 : 0); };
  return (bits(got) & ~bits(had)) == 0;
}

TEST_F(SharedFolderFiles, EveryWriterOfAFolderSharesItsFilesAndNobodyElseGetsMore) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const char* recordTo = std::getenv("KV_RECORD_SHARING");
  std::map<std::string, std::string> before;  // "<shape> | <save> | <user>" to what the user could do
  if (recordTo == nullptr) {
    std::ifstream in(std::string(KV_FIXTURES) + "/sharing/previous-release.txt");
    ASSERT_TRUE(in) << "the record of the release before";
    for (std::string line; std::getline(in, line);) {
      const std::size_t eq = line.rfind('=');
      if (line.empty() || line.front() == '#' || eq == std::string::npos) continue;
      before[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  std::ostringstream record;
  const std::string parent = kvtest::MemoryFoldersParent();
  const kvtest::TempFolder base = parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
  ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask027(027);
  const std::vector<std::unique_ptr<kvtest::UserProgram>> programs = castPrograms();
  const std::vector<Shape> shapes = generatedShapes();
  for (std::size_t n = 0; n < shapes.size(); ++n) {
    const Shape& shape = shapes[n];
    SCOPED_TRACE(shape.name);
    const std::string folder = base.file("folder" + std::to_string(n));
    ASSERT_TRUE(make(folder, shape));
    base.write("folder" + std::to_string(n) + "/Userprofile.ini", kvtest::SmallFunctionList);
    ASSERT_EQ(::chmod((folder + "/Userprofile.ini").c_str(), 0644), 0);
    // Who may write the folder, as the system tells each user.
    bool writes[kCastSize] = {};
    std::vector<std::size_t> writers;
    for (std::size_t u = 0; u < kCastSize; ++u) {
      writes[u] = programs[u]->ask("writes " + folder) == "w";
      if (writes[u]) writers.push_back(u);
    }
    // A folder every user may write with the sticky bit (as /tmp) is nobody's to share: each file
    // there is its maker's, and another may neither replace it nor read it.
    const bool scratch = writes[kCastSize - 1] && (shape.mode & S_ISVTX);
    // Up to three of them save in turn, the first of them another user from shape to shape. In a
    // sticky folder only the folder's owner replaces another's file, and in one nobody shares none.
    std::vector<std::size_t> savers;
    for (std::size_t i = 0; i < writers.size() && savers.size() < (scratch ? 1u : 3u); ++i) {
      const std::size_t u = writers[(i + n) % writers.size()];
      if ((shape.mode & S_ISVTX) && !savers.empty() && kCast[u].user.uid != shape.owner) continue;
      savers.push_back(u);
    }
    ino_t lockMade = 0;  // the lock file the first save made
    for (std::size_t step = 0; step < savers.size(); ++step) {
      const Member& saver = kCast[savers[step]];
      const std::string save = std::to_string(step + 1) + ":" + saver.letter;
      SCOPED_TRACE("save " + save);
      const std::string saved = programs[savers[step]]->ask("save " + folder + " " + saver.letter);
      if (recordTo == nullptr) {
        EXPECT_EQ(saved, "yyyyyy");
      }
      uid_t makers[kKinds] = {};
      ino_t lock = 0;
      for (int k = 0; k < kKinds; ++k) {
        struct stat st {};
        if (::stat(pathOf(folder, static_cast<Kind>(k)).c_str(), &st) != 0) continue;
        makers[k] = st.st_uid;
        if (k == Lock) lock = st.st_ino;
      }
      // A lock file this release made is right for every program of it: none replaces it.
      if (recordTo == nullptr && lockMade != 0) {
        EXPECT_EQ(lock, lockMade) << "the lock file was replaced";
      }
      if (lockMade == 0) lockMade = lock;
      for (std::size_t u = 0; u < kCastSize; ++u) {
        const Member& user = kCast[u];
        const std::string got = programs[u]->ask("access " + folder + (writes[u] ? " w" : " -"));
        const std::string key = shape.name + " | " + save + " | " + std::string(1, user.letter);
        if (writes[u]) {
          if (recordTo != nullptr) continue;
          // The request log is its user's alone; a file of a folder nobody shares is not given to
          // any writer who did not make it, and may reach the folder's group as its group.
          std::string wanted(kKinds, 'y');
          for (int k = 0; k < kKinds; ++k) {
            if (makers[k] == user.user.uid || k == Lock) continue;
            if (k == RequestLog) wanted[static_cast<std::size_t>(k)] = 'n';
            else if (scratch) wanted[static_cast<std::size_t>(k)] = got.at(static_cast<std::size_t>(k));
          }
          EXPECT_EQ(got, wanted) << "a writer of the folder, " << user.letter;
        } else if (recordTo != nullptr) {
          if (got != std::string(kKinds, '-')) record << key << "=" << got << "\n";
        } else {
          EXPECT_EQ(got.find_first_of("wb"), std::string::npos) << key << ": " << got << ", written by one who may not";
          const auto it = before.find(key);
          const std::string had = it == before.end() ? std::string(kKinds, '-') : it->second;
          ASSERT_EQ(got.size(), had.size()) << key;
          for (int k = 0; k < kKinds; ++k)
            EXPECT_TRUE(gives(had[k], got[k])) << key << ": " << got << " where the release before gave " << had;
        }
      }
    }
  }
  if (recordTo != nullptr) {
    std::ofstream out(recordTo);
    out << record.str();
  }
}

// The bits (4 read, 2 write) a user's "b", "r", "w" or "-" stands for.
unsigned bitsOf(const std::string& opened) {
  return (opened == "r" || opened == "b" ? 4u : 0u) | (opened == "w" || opened == "b" ? 2u : 0u);
}

// Each file the program saves in a folder opens to those who may write the folder and no wider,
// whatever stood at its name before: over the table of folder shapes, a new file, one left open to
// everyone's group (0664 of root and the group every user is in), one of the folder's team (0640)
// and one of root's alone (0600), each saved by a writer of the folder as an options file and as the
// user profiles are, through the folder's own path and through a link to it, and the lock taken.
// After the save every other writer gets what the mode asked for gives the file's group (the lock:
// read and write), and no user who may not write the folder gets more than that mode gives others,
// nor, where no one else writes it, more than the file gave that user before: nothing reaches a
// group that only enters the folder, a user its list names without write, or the list's mask as
// though it were the owning group's. Two grants stand as the folder's own: a default list's entry
// with read reads new files, and a new file of a set-group-ID folder nobody shares is its group's.
TEST_F(SharedFolderFiles, EachSavedFileOpensToTheFoldersWritersAndNoWider) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const std::string parent = kvtest::MemoryFoldersParent();
  const kvtest::TempFolder base = parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
  ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask027(027);
  const std::vector<std::unique_ptr<kvtest::UserProgram>> programs = castPrograms();
  struct Before {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;  // 0: no file
  };
  const Before befores[] = {{"no file", 0, 0, 0},
                            {"everyone's group's 0664", 0, kCommon, 0664},
                            {"the team's 0640", 0, kTeam, 0640},
                            {"root's 0600", 0, 0, 0600}};
  const std::vector<Shape> shapes = generatedShapes();
  int cases = 0;
  for (std::size_t n = 0; n < shapes.size(); ++n) {
    const Shape& shape = shapes[n];
    SCOPED_TRACE(shape.name);
    bool writes[kCastSize] = {};
    std::vector<std::size_t> writers;
    for (const Before& before : befores)
      for (bool throughLink : {false, true}) {
        if (throughLink && before.mode != 0 && before.group != kCommon) continue;
        SCOPED_TRACE(std::string(before.name) + (throughLink ? ", through a link to the folder" : ""));
        const std::string name = "f" + std::to_string(++cases), folder = base.file(name);
        ASSERT_TRUE(make(folder, shape));
        if (writers.empty() && !writes[0]) {
          for (std::size_t u = 0; u < kCastSize; ++u) {
            writes[u] = programs[u]->ask("writes " + folder) == "w";
            if (writes[u]) writers.push_back(u);
          }
        }
        if (writers.empty()) break;
        const std::size_t saver = writers[n % writers.size()];
        const bool shared = writers.size() > 1;
        const bool scratch = writes[kCastSize - 1] && (shape.mode & S_ISVTX);
        // In a sticky folder only a file's owner or the folder's replaces it.
        if ((shape.mode & S_ISVTX) && before.mode != 0) continue;
        std::string way = folder;
        if (throughLink) {
          way = base.file("link" + std::to_string(cases));
          std::filesystem::create_directory_symlink(folder, way);
        }
        // What each user could do with each file before the save.
        std::string had[kCastSize][2];
        for (int f = 0; f < 2; ++f) {
          const std::string file = folder + (f == 0 ? "/options.gdo" : "/hvu2.dat");
          if (before.mode != 0) {
            base.write(name + (f == 0 ? "/options.gdo" : "/hvu2.dat"), "before");
            ASSERT_EQ(::chown(file.c_str(), before.owner, before.group), 0);
            ASSERT_EQ(::chmod(file.c_str(), before.mode), 0);
          }
          for (std::size_t u = 0; u < kCastSize; ++u)
            had[u][f] = before.mode == 0 ? "-" : programs[u]->ask("open " + file);
        }
        unsigned asked[2] = {};
        for (int f = 0; f < 2; ++f) {
          const std::string said = programs[saver]->ask((f == 0 ? "save-data " : "save-profiles ") + way + " " +
                                                        (f == 0 ? "options.gdo" : "hvu2.dat"));
          ASSERT_EQ(said.find_first_not_of("01234567"), std::string::npos) << kCast[saver].letter << ": " << said;
          asked[f] = static_cast<unsigned>(std::stoul(said, nullptr, 8));
        }
        EXPECT_EQ(programs[saver]->ask("lock " + way + " hvu2.dat"), "held");
        for (std::size_t u = 0; u < kCastSize; ++u) {
          if (u == saver) continue;
          const Member& user = kCast[u];
          for (int f = 0; f < 3; ++f) {
            const std::string file = folder + (f == 0 ? "/options.gdo" : f == 1 ? "/hvu2.dat" : "/.settings.lock");
            const unsigned got = bitsOf(programs[u]->ask("open " + file));
            const unsigned mode = f == 2 ? 0660u : asked[f];  // the lock: read and write for the writers
            const unsigned groups = (mode >> 3) & 6, others = mode & 6;
            if (writes[u]) {
              // A folder every user may write and replace each other's files in, with the sticky bit
              // (as /tmp), is nobody's to share: each file there is its maker's.
              if (scratch && f != 2) continue;
              EXPECT_EQ(got & groups, groups) << file << " to the writer " << user.letter << " (" << std::oct << mode
                                              << ")";
            } else {
              // A folder's default list is what its administrator gives its new files: a user or group
              // it names with read reads them (under the mask), writer of the folder or not.
              bool namedToRead = false;
              for (const AclEntry& e : shape.named) {
                const bool names = e.tag == AclEntry::User ? user.user.uid == e.id
                                                           : std::count(user.user.groups.begin(),
                                                                        user.user.groups.end(), e.id) > 0;
                namedToRead = namedToRead || (names && (e.perm & 4) && (shape.mask < 0 || (shape.mask & 4)));
              }
              // A new file of a folder nobody shares may reach the folder's group as its group.
              const bool foldersGroup = !shared && before.mode == 0 && (shape.mode & S_ISGID) &&
                                        std::count(user.user.groups.begin(), user.user.groups.end(), shape.group) > 0;
              const unsigned given = (shape.withDefault && namedToRead ? 4u : 0u) | (foldersGroup ? groups : 0u);
              const unsigned bound = f == 2 ? 0u : others | given | (shared ? 0u : bitsOf(had[u][f]));
              EXPECT_EQ(got & ~bound, 0u) << file << " to " << user.letter << ", who may not write the folder ("
                                          << std::oct << mode << ", before: " << had[u][f < 2 ? f : 0] << ")";
            }
          }
        }
      }
  }
}

}  // namespace
