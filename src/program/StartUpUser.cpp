/*
 * Gates start-up on the user profile file. CheckStartUpUser reads the file's state, refuses an
 * unusable or unreadable file or a bad user or password, and otherwise logs the user on. LogOnUser
 * stores the user before CheckRunPermission reads that user's Add, View and Change columns. The
 * run check comes first; then each present menu item and the toolbar are set by fixed permission
 * function numbers.
 */
#include "program/StartUpUser.h"

#include "base/Edition.h"
#include "base/Session.h"
#include "desktop/HelpPages.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "users/UserProfiles.h"

namespace StartUpUser {
namespace {

constexpr const char* CrLf = "\r\n";

void refuse(const std::string& text) {
  kv::MsgBox(text);
  // After the message box is dismissed, help is closed and the program ends with the after-failure
  // reason.
  HelpPages::CloseHelpAndEnd(kv::EndReason::AfterFailure);
}

}  // namespace

bool ValidateUserPassword(const std::string& user, const std::string& password) {
  return UserProfiles::UserPasswordValid(user, password);
}

void LogOnUser(const std::string& user, const RegisterCommands& commands) {
  // Must come first: the CurrentUser*Col calls in CheckRunPermission read the user stored here.
  UserProfiles::StoreCurrentUser(user, UserProfiles::FindUserColumn(user));
  CheckRunPermission(commands);
}

void CheckRunPermission(const RegisterCommands& commands) {
  using namespace UserProfiles;
  if (PermissionDenied(CurrentUserAddCol(), Session::ProgramPermissionId()))
    refuse(std::string("User does not have permission to run ") + Edition::ProductName + CrLf + CrLf +
           "Request user profile for this user to be changed by Administrator.");
  // A null menu item is skipped; each present one is enabled or disabled by the right in the given
  // column for its function, with the toolbar passed along.
  auto apply = [&commands](kv::Menu* item, std::int32_t column, std::int32_t function) {
    if (item) EnableMenuAndButtonByPermission(column, *item, function, commands.tbrToolbar, "");
  };
  apply(commands.mnuShowToolBar, CurrentUserViewCol(), 701);
  apply(commands.mnuToolBarCustomize, CurrentUserViewCol(), 706);
  // Customising the toolbar follows the Change right of 706, while its menu item follows the View
  // right.
  if (commands.tbrToolbar) commands.tbrToolbar->AllowCustomize = !PermissionDenied(CurrentUserChangeCol(), 706);
  apply(commands.mnuToolBarReset, CurrentUserViewCol(), 707);
  apply(commands.mnuSoftwareUpdateReminder, CurrentUserViewCol(), 725);
  apply(commands.mnuHelpUpdateSoftware, CurrentUserChangeCol(), 801);
  apply(commands.mnuHelpSendEmail, CurrentUserViewCol(), 802);
  apply(commands.mnuHelpAbout, CurrentUserViewCol(), 809);
}

void CheckStartUpUser(const std::string& user, const std::string& password, const RegisterCommands& commands) {
  switch (UserProfiles::ProfileFileStatus()) {
    // No profile file means no check: the user and password go unread.
    case UserProfiles::ProfileFileState::Missing: return;
    case UserProfiles::ProfileFileState::Unusable:
      // A profile file that cannot be read never turns the user check off.
      refuse("User profile file:" + std::string(CrLf) + UserProfiles::UserProfileFilePath() + CrLf +
             "is empty or cannot be read." + CrLf + CrLf +
             "Request user profile for this user to be changed by Administrator.");
      return;
    case UserProfiles::ProfileFileState::Unreadable:
      refuse("User profile file:" + std::string(CrLf) + UserProfiles::UserProfileFilePath() + CrLf +
             "cannot be read by this user: permission denied." + CrLf + CrLf +
             "Ask your administrator to let every user of " + Edition::ProductName + " read it.");
      return;
    case UserProfiles::ProfileFileState::Present: break;
  }
  if (ValidateUserPassword(user, password)) {
    LogOnUser(user, commands);
    return;
  }
  refuse("User name:" + std::string(CrLf) + user + CrLf + "is not valid." + CrLf + CrLf +
         "Try again using a valid user name.");
}

}  // namespace StartUpUser
