#include "platform/runtime/FolderAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace kv {
namespace {

int accessListFailure = 0;

// The access list of a file as Linux keeps it (the extended attribute system.posix_acl_access):
// a version, then entries of a tag, permission bits and an id, little-endian, in the order of their
// tags and ids.
constexpr const char* kAccessList = "system.posix_acl_access";
enum AclTag : std::uint16_t { kOwnerEntry = 0x01, kUserEntry = 0x02, kFileGroupEntry = 0x04, kGroupEntry = 0x08,
                              kMaskEntry = 0x10, kOtherEntry = 0x20 };
struct AclEntry {
  std::uint16_t tag, perm;
  std::uint32_t id;
};
constexpr std::uint32_t kAclVersion = 2, kNoId = 0xFFFFFFFF;

std::uint32_t littleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The entries of the file's access list; where it has none, those its `mode` stands for. False where
// the list cannot be read.
bool readAccessList(int fd, unsigned mode, std::vector<AclEntry>& entries) {
  std::vector<unsigned char> raw(4 + 8 * 16);
  ssize_t n = ::fgetxattr(fd, kAccessList, raw.data(), raw.size());
  if (n < 0 && errno == ERANGE && (n = ::fgetxattr(fd, kAccessList, nullptr, 0)) > 0) {
    raw.resize(static_cast<std::size_t>(n));
    n = ::fgetxattr(fd, kAccessList, raw.data(), raw.size());
  }
  if (n >= 4 && (n - 4) % 8 == 0 && littleEndian(raw.data(), 4) == kAclVersion) {
    for (ssize_t at = 4; at < n; at += 8)
      entries.push_back({static_cast<std::uint16_t>(littleEndian(&raw[at], 2)),
                         static_cast<std::uint16_t>(littleEndian(&raw[at + 2], 2)), littleEndian(&raw[at + 4], 4)});
    return true;
  }
  if (n < 0 && errno != ENODATA) return false;
  const auto bits = [mode](int shift) { return static_cast<std::uint16_t>((mode >> shift) & 7); };
  entries = {{kOwnerEntry, bits(6), kNoId}, {kFileGroupEntry, bits(3), kNoId}, {kOtherEntry, bits(0), kNoId}};
  return true;
}

// Gives each entry of `wanted` (a user's or a group's) its bits in the file's access list, the mask
// being the group's bits of `mode` as the file's mode sets it: true where the list holds them, as it
// did or now does.
bool grant(int fd, unsigned mode, const std::vector<AclEntry>& wanted) {
  std::vector<AclEntry> entries;
  if (!readAccessList(fd, mode, entries)) return false;
  const auto find = [&](std::uint16_t tag, std::uint32_t id) {
    return std::find_if(entries.begin(), entries.end(), [&](const AclEntry& e) { return e.tag == tag && e.id == id; });
  };
  bool held = find(kMaskEntry, kNoId) != entries.end();
  for (const AclEntry& w : wanted) {
    const auto found = find(w.tag, w.id);
    if (found == entries.end()) {
      entries.push_back(w);
      held = false;
    } else if ((found->perm & w.perm) != w.perm) {
      found->perm |= w.perm;
      held = false;
    }
  }
  if (held) return true;
  const auto groupBits = static_cast<std::uint16_t>((mode >> 3) & 7);
  if (const auto mask = find(kMaskEntry, kNoId); mask != entries.end()) mask->perm = groupBits;
  else entries.push_back({kMaskEntry, groupBits, kNoId});
  std::sort(entries.begin(), entries.end(),
            [](const AclEntry& a, const AclEntry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
  std::vector<unsigned char> list;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  put(kAclVersion, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  if (accessListFailure != 0) {
    errno = accessListFailure;
    return false;
  }
  return ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0;
}

// The entries a file's access list needs, of the group's bits `bits`, to reach the folder's group
// and its owner where the file's group and owner do not.
std::vector<AclEntry> sharersLeftOut(const struct stat& file, const struct stat& dir, std::uint16_t bits) {
  std::vector<AclEntry> wanted;
  if (file.st_gid != dir.st_gid) wanted.push_back({kGroupEntry, bits, dir.st_gid});
  // Root reads every file; an owner of the folder in the file's group reads it as a member.
  if (dir.st_uid != 0 && dir.st_uid != file.st_uid) {
    const std::vector<gid_t> groups = AccountGroups(dir.st_uid);
    if (std::find(groups.begin(), groups.end(), file.st_gid) == groups.end())
      wanted.push_back({kUserEntry, bits, dir.st_uid});
  }
  return wanted;
}

// True where the folder is its group's to write and not every user's: a file in a folder every user
// may write (/tmp) is nobody's to share, and its group and owner are given nothing of it.
bool sharedByGroup(const struct stat& dir) { return (dir.st_mode & S_IWGRP) && !(dir.st_mode & S_IWOTH); }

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

unsigned ModeForFolderSharers(int fd, const std::string& folder, unsigned mode, bool holdsNothing) {
  struct stat file {}, dir {};
  if (::fstat(fd, &file) != 0 || file.st_uid != ::geteuid() || file.st_nlink != 1 ||
      ::stat(folder.c_str(), &dir) != 0 || !sharedByGroup(dir))
    return mode;
  const auto bits = static_cast<std::uint16_t>((mode >> 3) & 7);
  if (bits == 0 || (mode & bits) == bits) return mode;  // the group's only, or everyone's anyway
  const std::vector<AclEntry> wanted = sharersLeftOut(file, dir, bits);
  if (wanted.empty() || grant(fd, mode, wanted)) return mode;
  const bool onlySharersEnter = !(dir.st_mode & S_IXOTH);
  return onlySharersEnter || holdsNothing ? mode | bits : mode;
}

bool OpenToEveryoneForSharers(int fd, const std::string& folder) {
  struct stat file {}, dir {};
  if (::fstat(fd, &file) != 0 || ::stat(folder.c_str(), &dir) != 0 || !sharedByGroup(dir) ||
      sharersLeftOut(file, dir, 0).empty())
    return false;
  if (accessListFailure != 0) return true;
  return ::fgetxattr(fd, kAccessList, nullptr, 0) < 0 && errno != ENODATA;
}

void SetAccessListFailure(int errnoValue) { accessListFailure = errnoValue; }

}  // namespace kv
