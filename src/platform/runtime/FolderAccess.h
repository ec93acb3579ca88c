// Who shares the files of a folder: the users who may write the folder (make, replace and remove
// its files), as its mode and its access list (the POSIX one Linux keeps as an extended attribute)
// say together. An access list turns the mode's group bits into its mask: the folder's owning group
// writes by its own entry, named users and groups by theirs, each under the mask. The files a
// program saves in such a folder are opened to those writers, by the file's group or its access
// list, and to nobody else; where the writers cannot be told (a list this program cannot read),
// nothing is granted beyond the file's mode. Knows the user accounts' groups; writes no file's data.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The groups of the account `uid`, its primary group among them; empty where the system knows no
// such account.
std::vector<gid_t> AccountGroups(uid_t uid);

// A file's or folder's access as its access list gives it, or its mode where it has none.
class AccessList {
 public:
  enum Tag : std::uint16_t { Owner = 0x01, User = 0x02, FileGroup = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;  // a user's or group's; kNoId for the owner, file group, mask and others
    bool operator==(const Entry&) const = default;
  };
  static constexpr std::uint32_t kNoId = 0xFFFFFFFF;

  // The list of the file open at `fd` (whose mode is `mode`), or of the file at `path`. Known() is
  // false where it cannot be read, or holds what this program does not understand.
  static AccessList OfFile(int fd, unsigned mode);
  static AccessList OfPath(const std::string& path, unsigned mode);
  // The three entries a mode stands for.
  static AccessList OfMode(unsigned mode);

  bool Known() const { return known_; }
  // The errno of the failed read where Known() is false because the list could not be read (EIO from
  // a network or FUSE file system, EACCES); 0 where it was read and holds what this program does not
  // understand.
  int ReadError() const { return readError_; }
  // True where the file system keeps no access lists (the file has none and can have none).
  bool NoneKept() const { return noneKept_; }
  // True where the list holds more than the mode says: named entries, and a mask.
  bool Extended() const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // The bits of the entry, 0 where there is none.
  std::uint16_t Bits(Tag tag, std::uint32_t id = kNoId) const;
  bool Has(Tag tag, std::uint32_t id) const;
  // The mask named entries and the file group are limited by: 7 where there is none.
  std::uint16_t MaskBits() const;
  // True where the user `uid`, of the groups `groups`, is granted every bit of `want` (4 read,
  // 2 write, 1 search) on a file whose owner and group are `owner` and `group`, as the kernel
  // decides: its owner by the owner's entry, a named user by that entry, a member of any group
  // entry granting it all, and else others. Root is granted all.
  bool Grants(uid_t uid, const std::vector<gid_t>& groups, uid_t owner, gid_t group, unsigned want) const;
  // Sets the entry's bits, adding it where missing.
  void Set(Tag tag, std::uint32_t id, std::uint16_t perm);

  // Writes the list to the file open at `fd`, in the order the kernel keeps: true where written.
  // A list of the mode's three entries alone removes the file's list (its mode then says it all).
  bool WriteTo(int fd) const;

 private:
  // The list `get` reads (fgetxattr or getxattr of one file, as the system's call).
  static AccessList read(unsigned mode, const std::function<ssize_t(void*, std::size_t)>& get);

  std::vector<Entry> entries_;
  bool known_ = true;
  bool noneKept_ = false;
  int readError_ = 0;
};

// Who may write a folder: its owner by the owner's entry, its group by its own, named users and
// groups by theirs under the mask, everyone by the others' bits. Writing a folder needs search and
// write both.
class FolderWriters {
 public:
  static FolderWriters Of(const std::string& folder);

  // False where the folder, or its access list, cannot be read: its writers cannot be told.
  bool Known() const { return known_; }
  // Where they cannot be told, the errno of the failed read of the folder or its list; 0 where the
  // list was read and holds what this program does not understand.
  int ReadError() const { return readError_; }
  // Every user may write it (0777, /tmp): it is nobody's to share.
  bool Everyone() const;
  bool Sticky() const { return (folder_.st_mode & S_ISVTX) != 0; }
  const struct stat& Folder() const { return folder_; }
  // True where the user of the groups given may write the folder.
  bool Includes(uid_t uid, const std::vector<gid_t>& groups) const;
  // True where the group's own entry lets its members write the folder: its owning group by its
  // entry, a named group by its.
  bool GroupWrites(gid_t group) const;
  // The users and groups whose entries let them write the folder, root and the folder's owner
  // aside; the owning group among the groups where it writes.
  std::vector<uid_t> NamedUsers() const;
  std::vector<gid_t> Groups() const;
  // True where the owner writes the folder (by the owner's entry).
  bool OwnerWrites() const;
  // True where someone besides `uid` and root may write the folder: its files are shared.
  bool SharedBeyond(uid_t uid) const;
  // The users the folder's list names as ones who may not write it, root and its owner aside: one of
  // them in a group that may is no sharer all the same.
  std::vector<uid_t> NamedNonWriters() const;

 private:
  bool known_ = false;
  int readError_ = 0;
  struct stat folder_ {};
  AccessList list_;
};

// What a file of a folder is for.
enum class SharedFile {
  Data,  // a file the writers read and replace (profiles, options, downloads): inherited entries stay
  Lock,  // the settings lock: opened to the writers exactly, and to nobody else
};

// The mode to give the file open at `fd` (this user's, of one name or none yet, in `folder`) that is to have
// the permission bits `mode`, whose group bits are what the folder's writers get. Where the folder
// is shared (writers besides this user and root), the file's access list gives each writer those
// bits where the file's group and others' bits do not, the file's group nothing where it is not a
// group that writes the folder, and a user the folder's list names as no writer no more than others
// get. A folder every user may write is every user's: the others' bits give what writers get,
// unless it is sticky (as /tmp), where each file is its maker's and nobody's to share. Where the
// file system keeps no access lists, the others' bits take the group's instead where that opens the
// file to nobody else: its folder lets only its writers in, or the file holds nothing (a lock
// file); else the file keeps `mode`, and stays shut to them. Where the folder's writers cannot be
// told, the file keeps `mode`. A lock file's list is made anew: entries it was given before (a
// folder's default list, an earlier release) go.
unsigned ModeForFolderSharers(int fd, const std::string& folder, unsigned mode, SharedFile kind);

// True where the lock file open at `fd` in `folder` lets in a user who may not write the folder:
// any of them may take a read lock on it, which refuses every save of the folder. Where the
// folder's writers cannot be told, false. Where the file system keeps no access lists, a lock file
// opened to every user because the folder's writers are reached no other way is as it should be.
bool LetsInBeyondWriters(int fd, const std::string& folder);

// Test seam: while set (non-zero), every write of an access list fails with this errno, and every
// file and folder reads as having none, as on a file system that keeps none (EOPNOTSUPP). 0 turns
// it off.
void SetAccessListFailure(int errnoValue);

// Test seam: a stand-in for the file system's read of access lists. While set (non-zero), every
// read of a file's or folder's access list fails with this errno, as on a network or FUSE file
// system whose list reads fail (EIO); writes go on as they would. 0 turns it off.
void SetAccessListReadFailure(int errnoValue);

}  // namespace kv
