// The Edit User window: one user's name, password, description and Disabled flag, and the rights
// in the permission tree grid flexPermissions, which is at the same time the program's profile
// store (UserProfiles). The same window shows all users side by side ("Edit All Users") and
// takes a new user ("New User"); editing one user is "Edit User". The Manage Users window picks
// the mode by setting the caption before the modal show.
//
// Life: there is one window (instance()); any use of the profiles loads it hidden, and its load
// loads the store. Shown modally --OK--> stored, saved, hidden (still loaded, store kept)
// --Cancel or close box--> the save question when something changed, then unloaded: the store
// is dropped with every unsaved change, and the next use loads the file again. A save that fails
// keeps the window open with its changes.
//
// Password boxes start empty; left empty, the user's password stays as it is.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class EditUserWindow : public kv::Form {
 public:
  EditUserWindow();
  // The program's Edit User window, loaded (not shown) on first use.
  static EditUserWindow& instance();
  static bool isLoaded();
  // Unloads the window without the save question (closing the Manage Users window, fixtures).
  static void unloadDiscarding();

  kv::ControlArray<kv::Label> lblEditUser{*this, "lblEditUser"};
  kv::ControlArray<kv::TextBox> txtEditUser{*this, "txtEditUser"};
  kv::ComboBox cboDescription{*this, "cboDescription"};
  kv::ControlArray<kv::CommandButton> cmdEditUser{*this, "cmdEditUser"};
  kv::CheckBox chkDisabled{*this, "chkDisabled"};
  kv::Frame fraPermissions{*this, "fraPermissions"};
  kv::FlexGrid flexPermissions{*this, "flexPermissions"};

  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuCollapse{*this, "mnuCollapse", -1, &mnuPopup};
  kv::Menu mnuCollapseAll{*this, "mnuCollapseAll", -1, &mnuPopup};
  kv::Menu mnuExpand{*this, "mnuExpand", -1, &mnuPopup};
  kv::Menu mnuExpandAll{*this, "mnuExpandAll", -1, &mnuPopup};
  kv::Menu mnuLine1{*this, "mnuLine1", -1, &mnuPopup};
  kv::Menu mnuAlternateBackColor{*this, "mnuAlternateBackColor", -1, &mnuPopup};
  kv::Menu mnuLine2{*this, "mnuLine2", -1, &mnuPopup};
  kv::Menu mnuCopyPermissions{*this, "mnuCopyPermissions", -1, &mnuPopup};
  kv::Menu mnuLine3{*this, "mnuLine3", -1, &mnuPopup};
  kv::Menu mnuPrint{*this, "mnuPrint", -1, &mnuPopup};
  kv::Menu mnuOK{*this, "mnuOK", -1, &mnuPopup};
  kv::Menu mnuCancel{*this, "mnuCancel", -1, &mnuPopup};
  kv::Menu mnuHelp{*this, "mnuHelp", -1, &mnuPopup};

  // Commands.
  void CopyPermissionsToUser();
  void PrintEditedUser();
  void SaveEditedUser();
  void CancelEditUser();
  void ShowPreviousUser();
  void ShowNextUser();
  void ShowAllUsersView();
  void ShowSingleUserView();

  bool ValidateUserEntry();
  bool CheckRequiredSelections();
  // Writes the enabled fields into the store and saves it; false when the save failed.
  bool StoreUserFields();
  // True when the window may close (nothing changed, or the changes are to be dropped).
  bool ConfirmDiscardChanges();

  bool changed() const { return changed_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void activateMode();
  void showUserAt(int listRow, bool moveColumn);
  void stepUser(int step);
  void cellMoved();
  void gridKeyDown(int& keyCode, int shift);
  void textKeyDown(int index, int& keyCode, int shift);
  void descriptionKeyDown(int& keyCode, int shift);
  void buttonClicked(int index);
  void setUserFieldsEnabled(bool enabled);

  bool changed_ = false;
  bool listOpen_ = false;
  bool tracking_ = true;  // off while the all-users layout moves the current cell about
  int prevRow_ = -1, prevCol_ = -1;
};
