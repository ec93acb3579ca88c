// The Manage User Profiles window: the administrator's list of users (name, description, the
// Disabled flag) with New User, Edit User, Edit All Users, Delete User, the two printouts, the
// removal of the user profiles and the update to a newer permission function list. Adding and
// editing run in the Edit User window, whose mode this window sets through its caption.
//
// Life: there is one window (instance()). Using its user list (the Edit User window's Prev and
// Next, the Copy Permissions dialog) or its work grid (the permission update) loads it hidden
// with its whole load sequence; the host shows it modally. Closing it by its Close command also
// unloads the Edit User window, which drops the in-memory store; its close box unloads only this
// window. Nothing in this program shows it: the host does (tools/hostledger stands in).
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class ManageUsersWindow : public kv::Form {
 public:
  ManageUsersWindow();
  // The program's Manage Users window, loaded (not shown) on first use.
  static ManageUsersWindow& instance();
  static bool isLoaded();

  kv::Frame fraManageUser{*this, "fraManageUser"};
  kv::FlexGrid flexManageUser{*this, "flexManageUser"};
  kv::ControlArray<kv::CommandButton> cmdManageUser{*this, "cmdManageUser"};
  kv::FlexGrid flexNewPermissions{*this, "flexNewPermissions"};

  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuNew{*this, "mnuNew", -1, &mnuPopup};
  kv::Menu mnuEdit{*this, "mnuEdit", -1, &mnuPopup};
  kv::Menu mnuDelete{*this, "mnuDelete", -1, &mnuPopup};
  kv::Menu mnuline1{*this, "mnuline1", -1, &mnuPopup};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuSortCol{*this, "mnuSortCol"};
  kv::Menu mnuPrint{*this, "mnuPrint", -1, &mnuPopup};
  kv::Menu mnuPrintList{*this, "mnuPrintList", -1, &mnuPrint};
  kv::Menu mnuPrintListwithPermissions{*this, "mnuPrintListwithPermissions", -1, &mnuPrint};
  kv::Menu mnuClose{*this, "mnuClose", -1, &mnuPopup};
  kv::Menu mnuHelp{*this, "mnuHelp", -1, &mnuPopup};

  // Commands.
  void NewUserCommand();
  void EditUserCommand();
  void EditAllUsersCommand();
  void DeleteUserCommand();
  void RemoveAllCommand();
  void UpdateCommand();
  void ShowPrintMenu();
  void PrintUserList();
  void PrintUserListWithPermissions();
  void CloseManageUsers();

  // The store loaded (from the file, or a new set); false when there is none to work on.
  bool EnsureProfilesLoaded();
  void EnableUpdateButton();
  void EnableDeleteForRow(int row);
  // Sorts the users by the columns' sort codes and makes the row of that name current (an empty
  // name: the current row's user).
  void SortUserList(std::string name);
  void ToggleSortColumn(int column);

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void SetUpUserListGrid();
  void editCommand(const std::string& caption);
  void buttonClicked(int index);
  void gridKeyDown(int& keyCode, int shift);
  void gridSorted(int col, int order);

  bool pendingSavedSort_ = false;
};
