// The setting of the user-profile tests: the test backend, a temporary folder serving as program
// folder (profile file, function list) and as Windows folder (window positions), passwords hashed
// with few iterations, and everything of the user profiles reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/TestBackend.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"

namespace kvtest {

// The marks of a permission row's check boxes, as the tests write them in their tables.
namespace checkbox {
inline constexpr int No = kv::flex::NoCheckbox, Yes = kv::flex::Checked, Un = kv::flex::Unchecked;
}  // namespace checkbox

// A small function list: a section with two functions, a section holding a block, the version.
inline constexpr const char* SmallFunctionList =
    "[Last Updated]\n"
    "Version=1.0\n"
    "[Program]\n"
    "Run=207\n"
    "Closed Period=209\n"
    "[Payees]=220\n"
    "{Lists}\n"
    "Payees=221\n"
    "Periodic=222,1,1,0,-1\n";

class UsersTest : public testing::Test {
 protected:
  UsersTest() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    PasswordHash::SetIterations(1000);
  }
  ~UsersTest() override {
    ResetUserProfiles();
    kv::resetFolders();
  }
  // A profile set made from the given function list with ADMIN ("admin") alone, loaded.
  void newSet(const std::string& functionList = SmallFunctionList) {
    dir.write("Userprofile.ini", functionList);
    UserProfiles::SetEnteredPassword("admin");
    ASSERT_TRUE(UserProfiles::LoadUserProfiles());
  }
  // Adds a user with the administrator's rights, as the store keeps one; returns its base column.
  int addUser(const std::string& name, const std::string& password = "pw", const std::string& description = "") {
    using namespace UserProfiles;
    kv::FlexGrid& grid = PermissionGrid();
    const int base = grid.Cols();
    grid.Cols = base + ColsPerUser;
    SetUserColumnHeaders(grid, base);
    CopyUserRights(FirstUserCol, base);
    SetUserNameAtColumn(grid, base, name);
    SetUserPasswordAtColumn(grid, base, password);
    SetUserDescriptionAtColumn(grid, base, description);
    SetUserDisabledAtColumn(grid, base, 0);
    return base;
  }
  kv::FlexGrid& grid() { return UserProfiles::PermissionGrid(); }
  int check(int row, int col) { return grid().cellCheck(row, col); }
  int row(int function) { return UserProfiles::FunctionRow(function); }

  TempFolder dir;
  kv::test::TestBackend ui;
};

}  // namespace kvtest
