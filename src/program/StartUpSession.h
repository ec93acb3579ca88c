// The start-up's user check: with a user profile file in the program folder, the user and the
// password of the command line must name a valid, enabled user, and that user must hold the right
// to run the program (the Add right of its permission function); the register window's commands
// then follow the user's rights. Without a profile file there is no check and every right is
// granted. A refused start ends the program before any window shows. Owns nothing; the current
// user lives in UserProfiles.
//
// It also reads the entity at start-up: the entity row into the program-wide settings, the entity's
// name, the account index and the fiscal month tables.
#pragma once

#include <string>

#include "ledger/tables/EntityTable.h"

namespace kv {
class Menu;
class Toolbar;
}  // namespace kv

namespace StartUpSession {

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

// ---- the entity at start-up ----
// Reads the current entity's row (ReadEntityRecord), keeps its trimmed name, empties and loads the
// account index (the payee index is emptied; the register loads it), and makes the entity's month
// order the fiscal year. Returns the entity name as read.
void KVReadUser(std::string& entityName);
// USRSQLRead of the current entity into the settings, the user amounts and the record; settings
// element 50 := the entity type. A failure is shown by the file-error routine, whose Retry reads
// again and whose Cancel may end the program.
void ReadEntityRecord(EntityTable::EntityRecord& record);

}  // namespace StartUpSession
