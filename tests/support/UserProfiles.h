// User profiles for the tests of windows that ask for rights, built with the real profile store:
// the shipped function list, an administrator "ADMIN" (password "admin") and the users given,
// written to hvu2.dat in the program folder. Needs a window backend (the store lives in the Edit
// User window). Passwords are hashed with few iterations to keep tests fast.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvtest {

inline constexpr int RightView = 0, RightAdd = 1, RightChange = 2, RightDelete = 3;

struct ProfileUser {
  std::string name;
  std::string password;
  // (function number, right) pairs the user does not hold; every other right is the
  // administrator's.
  std::vector<std::pair<int, int>> cleared;
  bool disabled = false;
};

// Copies the shipped Userprofile.ini into the program folder.
void InstallFunctionList();
// A new profile set with these users, saved; the store stays loaded.
void MakeUserProfiles(const std::vector<ProfileUser>& users);
// The user logged on as the start-up does: the current user and its columns.
void LogOn(const std::string& name);
// No user, no store, no windows; the default hashing again.
void ResetUserProfiles();

}  // namespace kvtest
