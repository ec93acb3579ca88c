/*
 * Checks the start-up user against the user-profile file, applies that user's menu and toolbar
 * permissions, and reads the current entity's record into the program-wide values.
 * CheckStartUpUser chooses its path from the profile file's state, then calls ValidateUserPassword
 * and LogOnUser, which stores the user before CheckRunPermission reads the current user's columns.
 * KVReadUser reads the entity with retry, names it, clears and reloads the account and payee
 * indexes, and applies the entity's month order, which needs the calendar month tables already
 * set.
 */
#include "app/KVSubBas.h"

#include "app/KorvaneBas.h"
#include "app/Personality.h"
#include "app/WinHelp.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "users/UserProfileBas.h"
#include "app/MonthBas.h"
#include "data/SQLConnectBas.h"
#include "data/SQLPayIdxBas.h"
#include "data/Sub50130Bas.h"
#include "data/SubACTBas.h"
#include "data/SubIACBas.h"
#include "platform/runtime/RuntimeError.h"

namespace KVSubBas {
namespace {

constexpr const char* CrLf = "\r\n";

// Shows the text, then calls WinHelp::CloseHelpAndEnd; every refusal in this file goes through
// here.
void refuse(const std::string& text) {
  kv::MsgBox(text);
  WinHelp::CloseHelpAndEnd();
}

}  // namespace

bool ValidateUserPassword(const std::string& user, const std::string& password) {
  if (user.empty() || password.empty()) return false;
  const std::int32_t column = UserProfileBas::FindUserColumn(user);
  // Column 0 means the name is not in the profile file.
  if (column == 0) return false;
  // A disabled profile cannot be used to log in.
  if (UserProfileBas::UserDisabledAtColumn(column) == kv::flex::Checked) return false;
  return UserProfileBas::UserPasswordMatches(column, password);
}

void LogOnUser(const std::string& user, const RegisterCommands& commands) {
  // The user is stored first, because every permission check below reads the current user's
  // columns.
  UserProfileBas::StoreCurrentUser(user, UserProfileBas::FindUserColumn(user));
  CheckRunPermission(commands);
}

void CheckRunPermission(const RegisterCommands& commands) {
  using namespace UserProfileBas;
  if (PermissionDenied(CurrentUserAddCol(), KorvaneBas::ProgramPermissionId()))
    refuse(std::string("User does not have permission to run ") + Personality::ProductName + CrLf + CrLf +
           "Request user profile for this user to be changed by Administrator.");
  // A null menu pointer is skipped; the toolbar pointer is passed on as it is.
  auto apply = [&commands](kv::Menu* item, std::int32_t column, std::int32_t function) {
    if (item) EnableMenuAndButtonByPermission(column, *item, function, commands.tbrToolbar, "");
  };
  apply(commands.mnuShowToolBar, CurrentUserViewCol(), 701);
  apply(commands.mnuToolBarCustomize, CurrentUserViewCol(), 706);
  // Customizing needs the change permission of function 706, while the menu entry needs only its
  // view permission.
  if (commands.tbrToolbar) commands.tbrToolbar->AllowCustomize = !PermissionDenied(CurrentUserChangeCol(), 706);
  apply(commands.mnuToolBarReset, CurrentUserViewCol(), 707);
  apply(commands.mnuSoftwareUpdateReminder, CurrentUserViewCol(), 725);
  apply(commands.mnuHelpUpdateSoftware, CurrentUserChangeCol(), 801);
  apply(commands.mnuHelpSendEmail, CurrentUserViewCol(), 802);
  apply(commands.mnuHelpAbout, CurrentUserViewCol(), 809);
}

void CheckStartUpUser(const std::string& user, const std::string& password, const RegisterCommands& commands) {
  switch (UserProfileBas::ProfileFileStatus()) {
    // With no profile file there is no user check: nobody is logged on and no menu permission is
    // applied.
    case UserProfileBas::ProfileFileState::Missing: return;
    case UserProfileBas::ProfileFileState::Unusable:
      // A profile file that cannot be read never turns the user check off.
      refuse("User profile file:" + std::string(CrLf) + UserProfileBas::UserProfileFilePath() + CrLf +
             "is empty or cannot be read." + CrLf + CrLf +
             "Request user profile for this user to be changed by Administrator.");
      return;
    case UserProfileBas::ProfileFileState::Present: break;
  }
  if (ValidateUserPassword(user, password)) {
    LogOnUser(user, commands);
    return;
  }
  refuse("User name:" + std::string(CrLf) + user + CrLf + "is not valid." + CrLf + CrLf +
         "Try again using a valid user name.");
}

// Loops until the read succeeds; each failure goes to the file-error prompt and the read is then
// tried again.
void ReadEntityRecord(SQLEntityBas::EntityRecord& record) {
  for (;;) {
    try {
      auto& settings = SQLEntityBas::EntitySettings();
      SQLEntityBas::USRSQLRead(SQLConnectBas::CurrentEntityNo(), record, settings, SQLEntityBas::UserAmounts(), 1);
      // Settings element 50 gets the entity type only after a successful read.
      settings[50] = record.Entity_Type;
      return;
    } catch (const kv::RuntimeError& e) {
      // Returns only after Retry; Cancel asks "Return to Windows?", whose Yes ends the program.
      Sub50130Bas::FileErrorPrompt(static_cast<double>(e.number()), 1);
    }
  }
}

void KVReadUser(std::string& entityName) {
  SQLEntityBas::EntityRecord record;
  ReadEntityRecord(record);
  entityName = record.Entity_Name;
  KorvaneBas::SetCurrentEntity(entityName);
  // Both indexes are cleared to 101 zeros before the account index is loaded again for this
  // entity.
  SubIACBas::AccountIndex().assign(101, 0);
  SQLPayIdxBas::PayeeIndex().assign(101, 0);
  SubACTBas::LoadAccountIndex();
  MonthBas::ApplyEntityMonthOrder(record.Calendar);
}

}  // namespace KVSubBas
