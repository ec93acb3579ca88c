/*
 * Builds user profiles for tests through the real profile store: MakeUserProfiles installs the
 * function list, loads the store, widens the permission grid by one block of columns per user,
 * fills each block and saves. LogOn and ResetUserProfiles set and clear the state it leaves.
 */
#include "support/UserProfiles.h"

#include <filesystem>

#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Folders.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"

namespace kvtest {

void InstallFunctionList() {
  std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/src/users/Userprofile.ini",
                             UserProfiles::UserProfileIniPath(),
                             std::filesystem::copy_options::overwrite_existing);
}

void MakeUserProfiles(const std::vector<ProfileUser>& users) {
  using namespace UserProfiles;
  // Few iterations keep hashing fast; ResetUserProfiles puts the default back.
  PasswordHash::SetIterations(1000);
  InstallFunctionList();
  SetEnteredPassword("admin");
  LoadUserProfiles();
  kv::FlexGrid& grid = PermissionGrid();
  for (const ProfileUser& user : users) {
    // Each user's block starts at the grid's current width, after every column already there.
    const int base = grid.Cols();
    grid.Cols = base + ColsPerUser;
    SetUserColumnHeaders(grid, base);
    // The user starts with the rights of the first user's column; only the pairs in `cleared` are
    // unchecked afterwards.
    CopyUserRights(FirstUserCol, base);
    SetUserNameAtColumn(grid, base, user.name);
    SetUserPasswordAtColumn(grid, base, user.password);
    SetUserDescriptionAtColumn(grid, base, "");
    SetUserDisabledAtColumn(grid, base, user.disabled ? 1 : 0);
    for (auto [function, right] : user.cleared)
      grid.Cell(kv::flex::cp::Checked, FunctionRow(function), base + right) = kv::flex::Unchecked;
  }
  SaveUserProfiles();
}

void LogOn(const std::string& name) { UserProfiles::StoreCurrentUser(name, UserProfiles::FindUserColumn(name)); }

void ResetUserProfiles() {
  UserProfiles::reset();
  PasswordHash::reset();
}

}  // namespace kvtest
