// Gives a test's folder a POSIX access list (and a default list, which its new files take), as
// setfacl would: written as the extended attributes Linux keeps them in, independently of the
// program's own reading of them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct AclEntry {
  enum Tag : std::uint16_t { Owner = 0x01, User = 0x02, FileGroup = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
  Tag tag;
  std::uint16_t perm;
  std::uint32_t id = 0xFFFFFFFF;
};

// The list of the mode's owner, file group and others, with the named entries given and a mask:
// `mask` below 0 makes it what setfacl makes it, the union of the file group's and the named
// entries' bits.
inline std::vector<AclEntry> AccessListOf(mode_t mode, std::vector<AclEntry> named, int mask = -1) {
  std::uint16_t all = static_cast<std::uint16_t>((mode >> 3) & 7);
  for (const AclEntry& e : named) all |= e.perm;
  named.push_back({AclEntry::Owner, static_cast<std::uint16_t>((mode >> 6) & 7)});
  named.push_back({AclEntry::FileGroup, static_cast<std::uint16_t>((mode >> 3) & 7)});
  named.push_back({AclEntry::Other, static_cast<std::uint16_t>(mode & 7)});
  named.push_back({AclEntry::Mask, static_cast<std::uint16_t>(mask < 0 ? all : mask)});
  return named;
}

// Writes the list as the access list of the file at `path`, or as its default list: true where
// the file system took it.
inline bool SetAccessList(const std::string& path, std::vector<AclEntry> entries, bool asDefault = false) {
  std::sort(entries.begin(), entries.end(),
            [](const AclEntry& a, const AclEntry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
  std::string raw;
  const auto put = [&raw](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) raw.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  const char* name = asDefault ? "system.posix_acl_default" : "system.posix_acl_access";
  return ::setxattr(path.c_str(), name, raw.data(), raw.size(), 0) == 0;
}

}  // namespace kvtest
