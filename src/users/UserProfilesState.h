// The module state of UserProfiles, shared by its source files and the Edit User window (which
// drops the store when it unloads). Nothing else includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "users/StoredProfiles.h"

namespace UserProfiles {

struct ModuleState {
  std::string enteredPasswordHash;  // the administrator password of the next new set, hashed
  std::int32_t editedUserColumn = 0;
  std::string currentUserName;
  std::int32_t currentUserColumn = 0;  // 0: no user, every check allows
  bool loaded = false;                 // the grid holds a loaded or newly laid out set
  // The store as this program last read or wrote the file (empty: a new set, no file yet, or the
  // file this program removed), and for each user of the grid the user of asRead it came from (-1,
  // or past the end: added since). A save applies to the file only what changed since
  // (StoredProfiles::Merge).
  StoredProfiles::Profiles asRead;
  std::vector<int> origins;
};

ModuleState& state();

}  // namespace UserProfiles
