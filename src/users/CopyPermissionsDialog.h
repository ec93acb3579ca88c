// The Copy Permissions dialog: the user picks, from a copy of the Manage Users list, the user
// whose rights are to be copied onto the user being edited. The answer (that user's base column,
// 0 for none) is left in CopyPermissionsChoice for the Edit User window.
//
// Life: each showing is a fresh window: loaded (answer 0, list copied) --Show modal--> OK,
// "Select" or a double-click on a user row store the row's user, Cancel or Esc store 0 --> unloaded.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class CopyPermissionsDialog : public kv::Form {
 public:
  CopyPermissionsDialog();

  kv::FlexGrid flexCopyPermissions{*this, "flexCopyPermissions"};
  kv::ControlArray<kv::CommandButton> cmdCopyPermissions{*this, "cmdCopyPermissions"};
  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuOK{*this, "mnuOK", -1, &mnuPopup};
  kv::Menu mnuCancel{*this, "mnuCancel", -1, &mnuPopup};
  kv::Menu mnuHelp{*this, "mnuHelp", -1, &mnuPopup};

  void ChooseCopySource();
  void CancelCopySource();
  void FillCopyPermissionsGrid();

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
};
