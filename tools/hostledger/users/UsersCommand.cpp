#include "UsersCommand.h"

#include <QApplication>
#include <filesystem>
#include <iostream>

#include "base/Edition.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "users/AdminLogOnDialog.h"
#include "users/AdminPasswordDialog.h"
#include "users/ManageUsersWindow.h"
#include "users/UserProfiles.h"

int RunUsersCommand(const std::string& dir, int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::absolute(dir);
  if (!std::filesystem::exists(folder / "Userprofile.ini")) {
    std::cerr << "hostledger: " << (folder / "Userprofile.ini").string()
              << " is missing; DIR must be the program's folder (where korvane and Userprofile.ini are)\n";
    return 2;
  }
  QApplication app(argc, argv);
  kv::qt::QtBackend ui;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(folder.string());
  int result = 0;
  if (!UserProfiles::UserProfilesExist()) {
    AdminPasswordDialog dialog;
    dialog.Show(kv::vbModal);
    // OK hides the dialog with the password taken; Cancel unloads it.
    if (dialog.Loaded()) dialog.Unload();
    else result = 1;
  } else if (!UserProfiles::LoadUserProfiles() || !AdminLogOnDialog::AskAdministrator()) {
    // The profiles grant every right in the program: only their administrator manages them.
    result = 1;
  }
  if (result == 0) ManageUsersWindow::instance().Show(kv::vbModal);
  // The windows go before the backend that draws them.
  UserProfiles::reset();
  return result;
}
