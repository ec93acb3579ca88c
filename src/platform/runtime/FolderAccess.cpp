#include "platform/runtime/FolderAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kv {
namespace {

int accessListFailure = 0;
int accessListReadFailure = 0;

// The access list as Linux keeps it (the extended attribute system.posix_acl_access): a version,
// then entries of a tag, permission bits and an id, little-endian, in the order of their tags and
// ids.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr std::uint32_t kAclVersion = 2;

std::uint32_t littleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

bool inGroups(const std::vector<gid_t>& groups, gid_t group) {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Writing a folder (making, replacing or removing a name in it) needs write and search.
constexpr unsigned kWriteFolder = 3;

bool keepsNone(int error) { return error == EOPNOTSUPP || error == ENOTSUP; }

}  // namespace

std::vector<gid_t> AccountGroups(uid_t uid) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  struct passwd account {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  for (int room = 32, tries = 0; tries < 4; ++tries) {
    std::vector<gid_t> groups(static_cast<std::size_t>(room));
    int count = room;
    if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return groups;
    }
    room = std::max(count, room * 2);  // told how many it needs
  }
  return {};
}

AccessList AccessList::OfMode(unsigned mode) {
  AccessList list;
  const auto bits = [mode](int shift) { return static_cast<std::uint16_t>((mode >> shift) & 7); };
  list.entries_ = {{Owner, bits(6), kNoId}, {FileGroup, bits(3), kNoId}, {Other, bits(0), kNoId}};
  return list;
}

AccessList AccessList::OfFile(int fd, unsigned mode) {
  return read(mode, [fd](void* at, std::size_t size) { return ::fgetxattr(fd, kAccessList, at, size); });
}

AccessList AccessList::OfPath(const std::string& path, unsigned mode) {
  return read(mode, [&path](void* at, std::size_t size) { return ::getxattr(path.c_str(), kAccessList, at, size); });
}

AccessList AccessList::read(unsigned mode, const std::function<ssize_t(void*, std::size_t)>& get) {
  AccessList list = OfMode(mode);
  if (accessListFailure != 0) {
    list.noneKept_ = true;
    return list;
  }
  const auto fileSystemRead = [&get](void* at, std::size_t size) -> ssize_t {
    if (accessListReadFailure == 0) return get(at, size);
    errno = accessListReadFailure;
    return -1;
  };
  std::vector<unsigned char> raw(4 + 8 * 16);
  ssize_t n = fileSystemRead(raw.data(), raw.size());
  if (n < 0 && errno == ERANGE && (n = fileSystemRead(nullptr, 0)) > 0) {
    raw.resize(static_cast<std::size_t>(n));
    n = fileSystemRead(raw.data(), raw.size());
  }
  if (n < 0) {
    // No list: the mode says it all. Any other failure leaves the access untold, and says why.
    list.noneKept_ = keepsNone(errno);
    list.known_ = errno == ENODATA || list.noneKept_;
    if (!list.known_) list.readError_ = errno;
    return list;
  }
  if (n < 4 || (n - 4) % 8 != 0 || littleEndian(raw.data(), 4) != kAclVersion) {
    list.known_ = false;
    return list;
  }
  list.entries_.clear();
  for (ssize_t at = 4; at < n; at += 8) {
    const Entry e{static_cast<std::uint16_t>(littleEndian(&raw[at], 2)),
                  static_cast<std::uint16_t>(littleEndian(&raw[at + 2], 2)), littleEndian(&raw[at + 4], 4)};
    // A tag this program does not know could grant what it cannot judge.
    if (e.tag != Owner && e.tag != User && e.tag != FileGroup && e.tag != Group && e.tag != Mask && e.tag != Other)
      list.known_ = false;
    list.entries_.push_back(e);
  }
  return list;
}

bool AccessList::Extended() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Entry& e) { return e.tag == User || e.tag == Group || e.tag == Mask; });
}

std::uint16_t AccessList::Bits(Tag tag, std::uint32_t id) const {
  for (const Entry& e : entries_)
    if (e.tag == tag && e.id == id) return e.perm;
  return 0;
}

bool AccessList::Has(Tag tag, std::uint32_t id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.tag == tag && e.id == id; });
}

std::uint16_t AccessList::MaskBits() const {
  for (const Entry& e : entries_)
    if (e.tag == Mask) return e.perm;
  return 7;
}

bool AccessList::Grants(uid_t uid, const std::vector<gid_t>& groups, uid_t owner, gid_t group, unsigned want) const {
  if (uid == 0) return true;
  if (uid == owner) return (Bits(Owner) & want) == want;
  const unsigned mask = MaskBits();
  for (const Entry& e : entries_)
    if (e.tag == User && e.id == uid) return (e.perm & mask & want) == want;
  // Every group entry the user matches is tried; one that grants all suffices, and a user who
  // matched any is not judged as others.
  bool matched = false;
  for (const Entry& e : entries_) {
    if (!(e.tag == FileGroup && inGroups(groups, group)) && !(e.tag == Group && inGroups(groups, e.id))) continue;
    matched = true;
    if ((e.perm & mask & want) == want) return true;
  }
  return !matched && (Bits(Other) & want) == want;
}

void AccessList::Set(Tag tag, std::uint32_t id, std::uint16_t perm) {
  for (Entry& e : entries_)
    if (e.tag == tag && e.id == id) {
      e.perm = perm;
      return;
    }
  entries_.push_back({tag, perm, id});
}

bool AccessList::WriteTo(int fd) const {
  if (accessListFailure != 0) {
    errno = accessListFailure;
    return false;
  }
  if (!Extended()) {
    // The mode says it all: a list of the file's own goes.
    return ::fremovexattr(fd, kAccessList) == 0 || errno == ENODATA;
  }
  std::vector<Entry> sorted = entries_;
  std::sort(sorted.begin(), sorted.end(),
            [](const Entry& a, const Entry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
  std::vector<unsigned char> raw;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) raw.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  put(kAclVersion, 4);
  for (const Entry& e : sorted) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return ::fsetxattr(fd, kAccessList, raw.data(), raw.size(), 0) == 0;
}

FolderWriters FolderWriters::Of(const std::string& folder) {
  FolderWriters writers;
  if (::stat(folder.c_str(), &writers.folder_) != 0) {
    writers.readError_ = errno;
    return writers;
  }
  writers.list_ = AccessList::OfPath(folder, writers.folder_.st_mode);
  writers.known_ = writers.list_.Known();
  writers.readError_ = writers.list_.ReadError();
  return writers;
}

bool FolderWriters::Everyone() const { return (list_.Bits(AccessList::Other) & kWriteFolder) == kWriteFolder; }

bool FolderWriters::Includes(uid_t uid, const std::vector<gid_t>& groups) const {
  return list_.Grants(uid, groups, folder_.st_uid, folder_.st_gid, kWriteFolder);
}

bool FolderWriters::GroupWrites(gid_t group) const {
  const unsigned mask = list_.MaskBits();
  const auto writes = [&](AccessList::Tag tag, std::uint32_t id) {
    return (list_.Bits(tag, id) & mask & kWriteFolder) == kWriteFolder;
  };
  return (group == folder_.st_gid && writes(AccessList::FileGroup, AccessList::kNoId)) ||
         writes(AccessList::Group, group);
}

bool FolderWriters::OwnerWrites() const { return (list_.Bits(AccessList::Owner) & kWriteFolder) == kWriteFolder; }

std::vector<uid_t> FolderWriters::NamedUsers() const {
  std::vector<uid_t> users;
  for (const AccessList::Entry& e : list_.Entries())
    if (e.tag == AccessList::User && e.id != 0 && e.id != folder_.st_uid &&
        (e.perm & list_.MaskBits() & kWriteFolder) == kWriteFolder)
      users.push_back(e.id);
  return users;
}

std::vector<gid_t> FolderWriters::Groups() const {
  std::vector<gid_t> groups;
  if (GroupWrites(folder_.st_gid)) groups.push_back(folder_.st_gid);
  for (const AccessList::Entry& e : list_.Entries())
    if (e.tag == AccessList::Group && GroupWrites(e.id) && !inGroups(groups, e.id)) groups.push_back(e.id);
  return groups;
}

std::vector<uid_t> FolderWriters::NamedNonWriters() const {
  std::vector<uid_t> users;
  for (const AccessList::Entry& e : list_.Entries())
    if (e.tag == AccessList::User && e.id != 0 && e.id != folder_.st_uid &&
        (e.perm & list_.MaskBits() & kWriteFolder) != kWriteFolder)
      users.push_back(e.id);
  return users;
}

bool FolderWriters::SharedBeyond(uid_t uid) const {
  if (Everyone() || !Groups().empty()) return true;
  if (OwnerWrites() && folder_.st_uid != uid && folder_.st_uid != 0) return true;
  const std::vector<uid_t> users = NamedUsers();
  return std::any_of(users.begin(), users.end(), [uid](uid_t u) { return u != uid; });
}

unsigned ModeForFolderSharers(int fd, const std::string& folder, unsigned mode, SharedFile kind) {
  struct stat file {};
  const uid_t me = ::geteuid();
  if (::fstat(fd, &file) != 0 || file.st_uid != me || file.st_nlink > 1) return mode;
  const FolderWriters writers = FolderWriters::Of(folder);
  if (!writers.Known()) return mode;
  const auto bits = static_cast<std::uint16_t>((mode >> 3) & 7);
  // A folder every user may write and replace each other's files in is every user's: the others'
  // bits give what writers get. With the sticky bit (as /tmp) each file there is its maker's,
  // another may not replace it, and it is nobody's to share.
  if (writers.Everyone()) return writers.Sticky() ? mode : mode | bits;
  const bool shared = bits != 0 && writers.SharedBeyond(me);
  if (kind == SharedFile::Data && (!shared || (mode & bits) == bits)) return mode;  // nobody's, or everyone's anyway
  const AccessList current = AccessList::OfFile(fd, file.st_mode);
  if (!current.Known() && kind == SharedFile::Data) return mode;
  // A data file keeps what it was given at its making (the folder's default list); a lock file is
  // opened to the writers alone.
  AccessList wanted = kind == SharedFile::Lock || !current.Extended() ? AccessList::OfMode(mode) : current;
  wanted.Set(AccessList::Owner, AccessList::kNoId, static_cast<std::uint16_t>((mode >> 6) & 7));
  wanted.Set(AccessList::Other, AccessList::kNoId, static_cast<std::uint16_t>(mode & 7));
  // The file's group has what writers get where it is a group that writes the folder, and else
  // nothing: a group the folder only lets in (or everyone's group, as in a home of the group
  // "users" shared by a list) is given none of a writer's file.
  const bool groupWrites = writers.GroupWrites(file.st_gid);
  wanted.Set(AccessList::FileGroup, AccessList::kNoId, shared && groupWrites ? bits : 0);
  if (shared) {
    const auto reach = [&](uid_t user) {
      if (user == me || user == 0) return;
      if (wanted.Has(AccessList::User, user)) {
        wanted.Set(AccessList::User, user, wanted.Bits(AccessList::User, user) | bits);
        return;
      }
      // One in a writing file group reads the file as a member.
      if (groupWrites && inGroups(AccountGroups(user), file.st_gid)) return;
      wanted.Set(AccessList::User, user, bits);
    };
    if (writers.OwnerWrites()) reach(writers.Folder().st_uid);
    for (uid_t user : writers.NamedUsers()) reach(user);
    for (gid_t group : writers.Groups())
      if (group != file.st_gid) wanted.Set(AccessList::Group, group, wanted.Bits(AccessList::Group, group) | bits);
    // A writer named in the list it was given at its making (a default list) is judged by that
    // entry alone: it gets what writers get.
    for (const AccessList::Entry& e : std::vector<AccessList::Entry>(wanted.Entries()))
      if (e.tag == AccessList::User && e.id != me && writers.Includes(e.id, AccountGroups(e.id)))
        wanted.Set(AccessList::User, e.id, e.perm | bits);
    // One the folder's list names as no writer gets what others get, whatever groups that user is
    // in: it is no sharer of the group's files.
    for (uid_t user : writers.NamedNonWriters())
      if (user != me && !wanted.Has(AccessList::User, user))
        wanted.Set(AccessList::User, user, static_cast<std::uint16_t>(mode & 7));
  }
  if (wanted.Extended()) wanted.Set(AccessList::Mask, AccessList::kNoId, bits);
  // Without a list, the file group's bits are the mode's.
  const unsigned given = wanted.Extended() ? mode : (mode & ~070u) | (wanted.Bits(AccessList::FileGroup) << 3);
  const auto sorted = [](std::vector<AccessList::Entry> entries) {
    std::sort(entries.begin(), entries.end(), [](const AccessList::Entry& a, const AccessList::Entry& b) {
      return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    return entries;
  };
  if (current.Known() && sorted(current.Entries()) == sorted(wanted.Entries())) return given;
  if (!current.Extended() && !wanted.Extended()) return given;
  if (wanted.WriteTo(fd)) return given;
  // No list to be had (a file system that keeps none): the others' bits take the group's where
  // that opens the file to nobody else.
  const bool onlySharersEnter = !(writers.Folder().st_mode & S_IXOTH);
  return onlySharersEnter || kind == SharedFile::Lock ? mode | bits : mode;
}

bool LetsInBeyondWriters(int fd, const std::string& folder) {
  const FolderWriters writers = FolderWriters::Of(folder);
  struct stat file {};
  if (!writers.Known() || writers.Everyone() || ::fstat(fd, &file) != 0) return false;
  const AccessList list = AccessList::OfFile(fd, file.st_mode);
  if (!list.Known()) return false;
  const struct stat& dir = writers.Folder();
  if (list.NoneKept()) {
    if ((file.st_mode & S_IRWXO) == 0) return false;
    // Opened to every user as the one way to the folder's group or owner it leaves out.
    const bool groupLeftOut = writers.GroupWrites(dir.st_gid) && file.st_gid != dir.st_gid;
    const bool ownerLeftOut = writers.OwnerWrites() && dir.st_uid != 0 && dir.st_uid != file.st_uid &&
                              !inGroups(AccountGroups(dir.st_uid), file.st_gid);
    return !groupLeftOut && !ownerLeftOut;
  }
  if (list.Bits(AccessList::Other) != 0) return true;
  const unsigned mask = list.MaskBits();
  const bool groupsLetIn = std::any_of(list.Entries().begin(), list.Entries().end(), [mask](const AccessList::Entry& e) {
    return (e.tag == AccessList::FileGroup || e.tag == AccessList::Group) && (e.perm & mask) != 0;
  });
  if ((list.Bits(AccessList::FileGroup) & mask) != 0 && !writers.GroupWrites(file.st_gid)) return true;
  // A user the folder names as no writer, let in by a group the file is open to.
  const std::vector<uid_t> nonWriters = writers.NamedNonWriters();
  if (groupsLetIn && std::any_of(nonWriters.begin(), nonWriters.end(), [&](uid_t user) {
        return user != file.st_uid && !list.Has(AccessList::User, user);
      }))
    return true;
  for (const AccessList::Entry& e : list.Entries()) {
    if ((e.perm & mask) == 0) continue;
    if (e.tag == AccessList::User && e.id != file.st_uid && !writers.Includes(e.id, AccountGroups(e.id))) return true;
    if (e.tag == AccessList::Group && !writers.GroupWrites(e.id)) return true;
  }
  return false;
}

void SetAccessListFailure(int errnoValue) { accessListFailure = errnoValue; }

void SetAccessListReadFailure(int errnoValue) { accessListReadFailure = errnoValue; }

}  // namespace kv
