// The module state of UserProfiles, shared by its source files and the Edit User window (which
// drops the store when it unloads). Nothing else includes it.
#pragma once

#include <cstdint>
#include <string>

namespace UserProfiles {

struct ModuleState {
  std::string enteredPasswordHash;  // the administrator password of the next new set, hashed
  std::int32_t editedUserColumn = 0;
  std::string currentUserName;
  std::int32_t currentUserColumn = 0;  // 0: no user, every check allows
  bool loaded = false;                 // the grid holds a loaded or newly laid out set
};

ModuleState& state();

}  // namespace UserProfiles
