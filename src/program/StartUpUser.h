// The start-up's user check: with a user profile file in the program folder, the user and the
// password of the command line must name a valid, enabled user, and that user must hold the right
// to run the program (the Add right of its permission function); the register window's commands
// then follow the user's rights. Without a profile file there is no check and every right is
// granted. A refused start ends the program before any window shows. Owns nothing; the current
// user lives in UserProfiles.
#pragma once

#include <string>

namespace kv {
class Menu;
class Toolbar;
}  // namespace kv

namespace StartUpUser {

// The register window's commands governed by the user's rights (null: not there).
struct RegisterCommands {
  kv::Menu* mnuShowToolBar = nullptr;             // View right of 701
  kv::Menu* mnuToolBarCustomize = nullptr;        // View right of 706
  kv::Menu* mnuToolBarReset = nullptr;            // View right of 707
  kv::Menu* mnuSoftwareUpdateReminder = nullptr;  // View right of 725
  kv::Menu* mnuHelpUpdateSoftware = nullptr;      // Change right of 801
  kv::Menu* mnuHelpSendEmail = nullptr;           // View right of 802
  kv::Menu* mnuHelpAbout = nullptr;               // View right of 809
  kv::Toolbar* tbrToolbar = nullptr;              // allowed to customise with the Change right of 706
};

// True when the user exists, is not disabled and the password matches (letter case ignored);
// false for an empty user or password.
bool ValidateUserPassword(const std::string& user, const std::string& password);
// Records the user as the current user and checks the right to run.
void LogOnUser(const std::string& user, const RegisterCommands& commands);
// Ends the program when the current user may not run it; otherwise sets the commands by the
// user's rights.
void CheckRunPermission(const RegisterCommands& commands);
// The start-up's step: no profile file, nothing to check; a profile file that is empty or cannot
// be read, or a user that is not valid, ends the program with its message; a valid user is
// logged on. The password is the command line's, already decoded.
void CheckStartUpUser(const std::string& user, const std::string& password, const RegisterCommands& commands);

}  // namespace StartUpUser
