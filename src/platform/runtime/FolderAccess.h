// Who opens the files of a folder a group shares: every user whose program reads them, that is the
// members of the folder's group and the folder's owner. A file takes the folder's group where its
// maker may give it that group; an owner of the folder outside the group cannot, and a member's file
// shuts out an owner outside its group. Such a file is opened to them by its access list (the
// POSIX one Linux keeps as an extended attribute), with what its mode gives its group. Knows the
// user accounts' groups; writes no file's data.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kv {

// The groups of the account `uid`, its primary group among them; empty where the system knows no
// such account.
std::vector<gid_t> AccountGroups(uid_t uid);

// The mode to give the file open at `fd` (this user's, of one name, in `folder`) that is to have
// the permission bits `mode`: where the folder is its group's to write (not every user's) and the group's bits of
// `mode` do not reach the folder's group or its owner (other than root) by the file's group or its
// others' bits, the file's access list gives them those bits, and `mode` is returned. Where the
// file system keeps no access lists, the others' bits take the group's instead where that opens the
// file to nobody else: its folder lets only its owner and group in, or the file holds nothing
// (`holdsNothing`: a lock file). Else the file keeps `mode`, and stays shut to them.
unsigned ModeForFolderSharers(int fd, const std::string& folder, unsigned mode, bool holdsNothing);

// True where the file open at `fd` in `folder` reaches the folder's group or its owner only through
// an access list, and its file system keeps none: opened to every user instead, as
// ModeForFolderSharers opens a file that holds nothing, it is as it should be.
bool OpenToEveryoneForSharers(int fd, const std::string& folder);

// Test seam: while set (non-zero), every write of an access list fails with this errno, as on a
// file system that keeps none (EOPNOTSUPP). 0 turns it off.
void SetAccessListFailure(int errnoValue);

}  // namespace kv
