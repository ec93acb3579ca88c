// The user profiles: the profile store, the current user with the permission checks, and the
// maintenance operations of the user windows. There is no database table for users: the store is
// the permission grid of the Edit User window (EditUserWindow::flexPermissions), saved whole to
// hvu2.dat in the program folder; the file's presence switches the profiles on. Owns the current
// user, the edited user's column and the administrator password of a new profile set; the
// function rows come from PermissionList, the tree editing rules from PermissionTree.
//
// The permission grid (rows and columns from 0; row 0 and columns 0 to 2 are headings):
//   row 1 user names, row 2 descriptions, row 3 the Disabled boxes (hidden in the single-user
//   view); cell (1, 0) "Version", cell (2, 0) the version of the function list; row 4 the root
//   "Functions", then sections (level 1), blocks (level 2) and function rows in the list's
//   order; column 1 the function's name ("All ..." on node rows), column 2 its number.
//   User k owns the columns 3 + 5k to 7 + 5k: View, Add, Change, Delete and All. The first user
//   is the administrator "ADMIN". A user's password is the column data of its base (View)
//   column, kept as a salted hash (PasswordHash). A right is held when its cell is checked.
//
// Life of the store: not loaded --first use of the grid--> loaded from hvu2.dat, or created with
// the administrator when the file is missing (only with an administrator password entered) -->
// changed in memory by the user windows, written whole by SaveUserProfiles --Edit User window
// unloaded--> dropped, unsaved changes with it. A grid that failed to load is never saved.
//
// Map: store (paths, load, save, create, remove, per-user fields, look-up); current user and
// checks; maintenance (edited user, new/show/delete/copy, lists, printing, display).
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class FlexGrid;
class Menu;
class Toolbar;
}  // namespace kv

namespace UserProfiles {

inline constexpr int NameRow = 1, DescriptionRow = 2, DisabledRow = 3, FirstFunctionRow = 4;
inline constexpr int NumberCol = 2, FirstUserCol = 3, ColsPerUser = 5;

// ---------------------------------------------------------------- store

// The permission grid; using it loads the Edit User window (hidden) and with it the profiles.
kv::FlexGrid& PermissionGrid();
// True once the grid was loaded from the file or a new set was laid out in it.
bool ProfilesLoaded();

std::string UserProfileIniPath();
std::string UserProfileFilePath();
std::string UserProfileBackupPath();
// True when the profile file holds data; an empty file counts as missing.
bool UserProfilesExist();
// What the start-up finds: no profile file at all, a file to check users against, a file that is
// there but empty or damaged, or one this user may not read (the start-up refuses to run rather
// than run without users, and tells which).
enum class ProfileFileState { Missing, Present, Unusable, Unreadable };
ProfileFileState ProfileFileStatus();

bool LoadUserProfiles();
// Loads the grid from the file, or creates a new set when the file is missing or empty. False
// when nothing usable was loaded.
bool LoadProfilesFromFile(const std::string& path);
// Writes the grid to the profile file (atomically). Every user of the install reads the file to log
// on (the passwords in it are salted hashes): a save keeps the mode of the file it replaces, and a
// new file is its owner's and, where the program folder is the group's to write, the group's to
// read and write (kv::SharedFileMode). When another program has saved the
// file since this program read it, only the users changed here are written into the file as it
// now is (a user added, changed or deleted here; the others stay as the file holds them), and the
// store is read again from the result. A user changed or deleted here that the file no longer
// holds as read (or a name the file now gives another user, or the function rows changed on
// either side while anything changed on the other) refuses the save with
// SettingsMerge::ChangedThereMessage, a file read here that is gone since (another program removed
// the profiles) or no longer reads with ProfilesGoneMessage: the store read again as the file holds
// it (none for a missing file: no new set is made), refused set. The read and the write hold the
// folder's lock (kv::RunLockedStep): another program's save or removal still under way after the
// wait, a lock that cannot be taken or a failed write show the error box, with the lock let go
// (Retry saves again). False when nothing was written.
bool SaveUserProfiles(bool* refused = nullptr);
// The refusal of a save into profiles another program removed or left unreadable since they were read.
inline constexpr const char* ProfilesGoneMessage =
    "The change was not saved: another program removed the user profiles or left their file unreadable "
    "meanwhile. The window now shows the users the file holds.";
// A new set with the administrator as the only user, written to the profile file. Refused
// without an administrator password (SetEnteredPassword).
bool CreateUserProfiles();
// Moves the profile file to the backup name: profiles off, every check allows. A profile file that
// is a link to another folder's profiles leaves them there: the backup gets a copy, and the link
// goes. Holds the folder's
// lock: another program's save of the file still under way after the wait is told by the error
// box, as a failure is. What the store saves from then on is written as a new set.
void RemoveUserProfiles();
// The administrator password of the next new set (kept hashed only).
void SetEnteredPassword(const std::string& text);
bool HasEnteredPassword();
// Lays out a new profile set in the grid: headings, the function rows of the list file and the
// administrator with the list's default rights.
void InitPermissionGrid(kv::FlexGrid& grid);
void SetUserColumnHeaders(kv::FlexGrid& grid, std::int32_t baseColumn);
void AddAdminUser(kv::FlexGrid& grid, std::int32_t baseColumn);

// Per-user fields. Setters act on the grid given, getters read the permission grid; column is a
// user's base column.
void SetUserNameAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& text);
std::string UserNameAtColumn(std::int32_t column);
// Stores the hash of the password ("" for none).
void SetUserPasswordAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& password);
// The stored hash; "" when the user has no password.
std::string UserPasswordAtColumn(std::int32_t column);
// True when the password matches the user's, letter case ignored; an empty one never does.
bool UserPasswordMatches(std::int32_t column, const std::string& password);
// True when the user exists, is not disabled and the password matches (letter case ignored);
// false for an empty user or password. An unknown or disabled user takes as long to refuse as a
// wrong password.
bool UserPasswordValid(const std::string& user, const std::string& password);
void SetUserDescriptionAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& text);
std::string UserDescriptionAtColumn(std::int32_t column);
// Value 1 checks the Disabled box; any other value unchecks it.
void SetUserDisabledAtColumn(kv::FlexGrid& grid, std::int32_t column, std::int32_t value);
std::int32_t UserDisabledAtColumn(std::int32_t column);  // check state: 1 disabled, 2 not

// The base column of the first user of that name, letter case ignored; 0 when none.
std::int32_t FindUserColumn(const std::string& name);
bool UserNameExists(const std::string& name);
// The base column of the user owning any of its columns; columns 0 to 2 give 3.
std::int32_t UserBaseColumn(std::int32_t column);

// ---------------------------------------------------------------- current user and checks

void StoreCurrentUser(const std::string& name, std::int32_t column);
const std::string& CurrentUserName();
// The current user's View, Add, Change and Delete columns; 0 when no user (profiles off).
std::int32_t CurrentUserViewCol();
std::int32_t CurrentUserAddCol();
std::int32_t CurrentUserChangeCol();
std::int32_t CurrentUserDeleteCol();
// The first function row (from row 4) whose number column reads as the number; -1 when none.
std::int32_t FunctionRow(std::int32_t number);
// True when the right of that column is not held; column 0 allows. A number without a row shows
// the not-found message and refuses.
bool PermissionDenied(std::int32_t column, std::int32_t number);
// As PermissionDenied, except that a row without a box in the column is allowed when the same
// user holds another right of the function after it (Add, Change or Delete).
bool MenuPermissionDenied(std::int32_t column, std::int32_t number);
// Enables the menu item (a "-" separator is left alone) and the toolbar button of the key (an
// empty key or a missing button leaves the toolbar alone) by MenuPermissionDenied.
void EnableMenuAndButtonByPermission(std::int32_t column, kv::Menu& item, std::int32_t number, kv::Toolbar* toolbar,
                                     const std::string& key);
void EnableMenuByPermission(std::int32_t column, std::int32_t number, kv::Menu& item);
bool UserCanAddAccounts();
bool UserCanAddPayees();

// ---------------------------------------------------------------- maintenance

std::int32_t EditUserColumn();
std::int32_t EditUserAddCol();
std::int32_t EditUserAllCol();
void SetEditUserColumn(std::int32_t column);
void SetEditUserColumnFrom(std::int32_t column);
bool IsFirstUserColumn(std::int32_t column);

// Five new columns at the end with the administrator's rights, shown alone; the Edit User fields
// cleared.
void PrepareNewUser();
// The user of a Manage Users list row into the Edit User fields (passwords left empty: an empty
// password box keeps the password), that user's columns shown alone.
void ShowUserInEditWindow(std::int32_t listRow);
// Removes the user of the list row and saves. The logged-on user cannot be deleted. False when
// nothing was removed.
bool DeleteUser(std::int32_t listRow);
// After the store was read again from the file: the edited user found again by name (the first
// user when gone), and the Manage Users list, when loaded, filled again in its order with that
// user current (emptied when no store was read).
void FollowStoreReadAgain(const std::string& editedName);
// The five check states of every function row from one user to another (texts stay).
void CopyUserRights(std::int32_t sourceBase, std::int32_t targetBase);
void FillManageUserList(std::int32_t nameColumn, std::int32_t descriptionColumn, std::int32_t disabledColumn);
void FillDescriptionList();
void PrintUserProfiles(const std::string& title);

void SetUserInfoRowsHidden(bool hidden);
void SetRowLabelBold(std::int32_t row, bool bold);
void SetColumnHeaderBold(std::int32_t column, bool bold);
void SetEditUserNameBold(bool bold);
void ShowAllUserColumns();
void ShowEditUserAllCell();
void EqualiseViewColumnWidths();
void ShadeFirstUserColumns();
void DrawEditUserBorders();

// Everything back to the start of a run: no user, no password, the user windows unloaded and
// the store dropped without questions (test fixtures).
void reset();

}  // namespace UserProfiles
