// The profile store and the permission checks; the maintenance operations of the user windows
// are in UserProfileMaint.cpp.
#include "users/UserProfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "base/FileChecks.h"
#include "base/Session.h"
#include "controls/ToolbarModel.h"
#include "desktop/SettingsMerge.h"
#include "desktop/ProgramFiles.h"
#include "desktop/WindowHelpers.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/EditUserWindow.h"
#include "users/PasswordHash.h"
#include "users/PermissionList.h"
#include "users/StoredProfiles.h"
#include "users/UserProfilesState.h"
#include "users/UserWindowHelpers.h"

namespace UserProfiles {
namespace {

constexpr const char* CrLf = "\r\n";
constexpr long NodeTextColour = 0x80000016L;  // the light 3-D colour of node rows' boxes

bool inGrid(const kv::FlexGrid& grid, int row, int col) {
  return row >= 0 && col >= 0 && row < grid.Rows() && col < grid.Cols();
}

std::string cellText(kv::FlexGrid& grid, int row, int col) {
  return inGrid(grid, row, col) ? grid.TextMatrix(row, col)() : std::string();
}

// Calls f(row, column) for each cell of the users' rights that has a box (rows from the root,
// columns from the first user's): only the cells the file holds are written to, so a file that
// declares a large shape and holds a few cells costs what it holds.
template <class F>
void forEachUserBox(const kv::FlexGrid& grid, F&& f) {
  for (int r = FirstFunctionRow; r < grid.Rows(); ++r)
    for (int c = FirstUserCol; c < grid.Cols(); ++c)
      if (grid.cellCheck(r, c) != kv::flex::NoCheckbox) f(r, c);
}

// What a loaded file must look like to serve as the store: the heading rows, the root row and
// whole users.
bool isProfileGrid(const kv::FlexGrid& grid) {
  return grid.Rows() > FirstFunctionRow && grid.Cols() >= FirstUserCol + ColsPerUser &&
         (grid.Cols() - FirstUserCol) % ColsPerUser == 0;
}

// The display settings the program relies on; the file keeps data, not looks.
void applyDisplaySettings(kv::FlexGrid& grid) {
  if (!isProfileGrid(grid)) return;
  const bool redraw = grid.Redraw();
  grid.Redraw = false;
  grid.FillStyle = kv::flex::FillRepeat;
  grid.SelectionMode = kv::flex::SelFree;
  grid.AllowUserResizing = true;
  grid.ScrollTips = true;
  grid.ColHidden(NumberCol) = !Session::IsTestMode();
  for (int r = NameRow; r <= DisabledRow && r < grid.Rows(); ++r) grid.RowHidden(r) = true;
  const int lastCol = grid.Cols() - 1;
  forEachUserBox(grid, [&grid](int r, int c) {
    if (grid.IsNode(r)) grid.Cell(kv::flex::cp::ForeColor, r, c) = NodeTextColour;
  });
  grid.Outline(-1);
  grid.AutoSize(0, lastCol);
  grid.Outline(1);
  for (int c = FirstUserCol; c + 1 <= lastCol; c += ColsPerUser) grid.ColWidth(c) = grid.ColWidth(c + 1)();
  grid.Redraw = redraw;
}

void clearCellLooks(kv::FlexGrid& grid) {
  const int lastRow = grid.Rows() - 1, lastCol = grid.Cols() - 1;
  forEachUserBox(grid, [&grid](int r, int c) { grid.Cell(kv::flex::cp::Alignment, r, c) = kv::flex::AlignCenterCenter; });
  if (lastRow >= FirstFunctionRow && lastCol >= FirstUserCol)
    grid.Cell(kv::flex::cp::BackColor, FirstFunctionRow, FirstUserCol, lastRow, lastCol) = -1L;
  if (lastRow >= 0 && lastCol >= 0) grid.Cell(kv::flex::cp::FontBold, 0, 0, lastRow, lastCol) = false;
}

// Each user of the grid as the one of the as-read store in the same place.
std::vector<int> sameUsers(const StoredProfiles::Profiles& profiles) {
  std::vector<int> origins(profiles.users.size());
  for (std::size_t k = 0; k < origins.size(); ++k) origins[k] = static_cast<int>(k);
  return origins;
}

// The store as the profile file holds it now; nullopt when no profile set can be read there (a
// missing, empty or damaged file).
std::optional<StoredProfiles::Profiles> profilesInFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return std::nullopt;
  kv::Form scratch{"frmStoredProfiles"};
  kv::FlexGrid grid{scratch, "flexStored"};
  try {
    grid.LoadGrid(path);
  } catch (const kv::RuntimeError&) {
    return std::nullopt;
  }
  if (!isProfileGrid(grid)) return std::nullopt;
  return StoredProfiles::Read(grid);
}

// The store dropped: nothing of it is left to save, and the next use of the grid reads the file.
void forgetStore() {
  kv::FlexGrid& grid = PermissionGrid();
  grid.Rows = 0;
  grid.Cols = 0;
  state().loaded = false;
  state().asRead = {};
  state().origins.clear();
}

// After a refused save: the store as the profile file holds it now. A missing or empty file holds
// no profiles (another program removed them): the store is dropped, and no new set is made in its
// place, which would turn the profiles on again. Any other file loads as on opening, a damaged
// one with its error box and no store.
void readStoreAgain(const std::string& path, const std::string& editedName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool missing = !fs::exists(fs::symlink_status(path, ec));
  const bool empty = !missing && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec;
  forgetStore();
  if (!missing && !empty) LoadProfilesFromFile(path);
  FollowStoreReadAgain(editedName);
}

std::string notFoundText(std::int32_t number, const char* what, const char* advice) {
  return "Function" + kv::StrForm(number) + " not found to set " + what + " permission." + CrLf + CrLf +
         "Permission is not allowed." + CrLf + advice;
}

}  // namespace

// ---------------------------------------------------------------- store

kv::FlexGrid& PermissionGrid() { return EditUserWindow::instance().flexPermissions; }

bool ProfilesLoaded() { return state().loaded && isProfileGrid(PermissionGrid()); }

std::string UserProfileIniPath() { return ProgramFiles::AddPath(kv::AppPath(), "Userprofile.ini"); }
std::string UserProfileFilePath() { return ProgramFiles::AddPath(kv::AppPath(), "hvu2.dat"); }
std::string UserProfileBackupPath() { return ProgramFiles::AddPath(kv::AppPath(), "hvu2.bak"); }

bool UserProfilesExist() { return FileChecks::FileExists(UserProfileFilePath()); }

ProfileFileState ProfileFileStatus() {
  namespace fs = std::filesystem;
  const std::string path = UserProfileFilePath();
  std::error_code ec;
  // Anything standing at the name, a broken link included, means the profiles are meant to be on.
  const fs::file_status link = fs::symlink_status(path, ec);
  if (ec || link.type() == fs::file_type::not_found) return ProfileFileState::Missing;
  const fs::file_status target = fs::status(path, ec);
  if (ec || !fs::is_regular_file(target) || fs::file_size(path, ec) == 0 || ec) return ProfileFileState::Unusable;
  const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe >= 0) {
    ::close(probe);
    return ProfileFileState::Present;
  }
  // Not the file's fault: its mode keeps this user out, which only an administrator mends.
  return errno == EACCES || errno == EPERM ? ProfileFileState::Unreadable : ProfileFileState::Unusable;
}

bool LoadUserProfiles() { return LoadProfilesFromFile(UserProfileFilePath()); }

bool LoadProfilesFromFile(const std::string& path) {
  namespace fs = std::filesystem;
  state().loaded = false;
  std::error_code ec;
  const bool missing = !fs::exists(fs::symlink_status(path, ec));
  const bool empty = !missing && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec;
  if (missing || empty) return CreateUserProfiles();

  kv::FlexGrid& grid = PermissionGrid();
  bool loaded = false;
  kv::RunSteps({{"load",
                 [&] {
                   grid.LoadGrid(path);
                   if (!isProfileGrid(grid)) {
                     grid.Rows = 0;
                     grid.Cols = 0;
                     throw kv::RuntimeError(kv::err::TypeMismatch, "Type mismatch", "not a user profile file: " + path);
                   }
                   loaded = true;
                 }},
                {"display", [&] { applyDisplaySettings(grid); }},
                {"cells", [&] { clearCellLooks(grid); }}},
               UserWindowHelpers::ErrorBoxAsk("Loading user profile data from file:", path));
  state().loaded = loaded;
  if (loaded) {
    state().asRead = StoredProfiles::Read(grid);
    state().origins = sameUsers(state().asRead);
    // Another program may have added or deleted users before the one at work: the checks follow
    // that user by name, and a user deleted there holds no right (a column past the users').
    if (!state().currentUserName.empty()) {
      const std::int32_t column = FindUserColumn(state().currentUserName);
      state().currentUserColumn = column != 0 ? column : grid.Cols();
    }
  }
  return loaded;
}

bool SaveUserProfiles(bool* refused) {
  if (refused) *refused = false;
  const std::string path = UserProfileFilePath();
  // A store that never loaded would replace the users on disk with nothing.
  if (!ProfilesLoaded()) {
    kv::MsgBox(std::string("User profiles were not loaded, so nothing was saved to file:") + CrLf + path);
    return false;
  }
  kv::FlexGrid& grid = PermissionGrid();
  const StoredProfiles::Profiles held = StoredProfiles::Read(grid);
  const std::string editedName = cellText(grid, NameRow, state().editedUserColumn);
  enum class Then { Written, Merged, Refused };
  Then then = Then::Written;
  const char* refusal = nullptr;
  // From the read of the file to its replacement no other program's save or removal comes between;
  // the error box comes with the lock let go.
  const kv::StepOutcome outcome = kv::RunLockedStep(
      path,
      [&] {
        // The file as it is now: another program's users saved since this one read it are kept.
        const std::optional<StoredProfiles::Profiles> onDisk = profilesInFile(path);
        const bool newSet = state().asRead == StoredProfiles::Profiles{};
        if (!onDisk && !newSet) {
          // The profiles read here are gone since (another program's Remove All turned them off) or
          // no longer readable: writing the store would turn them on again, or write over what is
          // there.
          then = Then::Refused;
          refusal = ProfilesGoneMessage;
          return;
        }
        if (!onDisk || *onDisk == state().asRead) {
          grid.SaveGrid(path, kv::SharedFileMode(path));
          then = Then::Written;
          return;
        }
        const std::optional<StoredProfiles::Profiles> merged =
            StoredProfiles::Merge(state().asRead, held, state().origins, *onDisk);
        if (!merged) {
          then = Then::Refused;
          refusal = SettingsMerge::ChangedThereMessage;
          return;
        }
        if (*merged != *onDisk) {
          kv::Form scratch{"frmStoredProfiles"};
          kv::FlexGrid image{scratch, "flexStored"};
          StoredProfiles::Write(*merged, image);
          image.SaveGrid(path, kv::SharedFileMode(path));
        }
        then = Then::Merged;
      },
      UserWindowHelpers::ErrorBoxAsk("Saving User Profiles to file:", path));
  if (outcome != kv::StepOutcome::Done) return false;
  switch (then) {
    case Then::Written:
      state().asRead = held;
      state().origins = sameUsers(state().asRead);
      return true;
    case Then::Refused:
      kv::MsgBox(refusal);
      if (refused) *refused = true;
      readStoreAgain(path, editedName);
      return false;
    case Then::Merged: break;
  }
  // The store becomes the file as it now is: this program's changes with the other's.
  readStoreAgain(path, editedName);
  return ProfilesLoaded();
}

bool CreateUserProfiles() {
  // A profile set without an administrator password would let anyone in as ADMIN.
  if (!HasEnteredPassword()) {
    kv::MsgBox(std::string("No administrator password entered.") + CrLf + CrLf + "User profiles were not created.");
    return false;
  }
  // Touching the grid loads the Edit User window, whose load may read (or create) a set first.
  kv::FlexGrid& grid = PermissionGrid();
  if (!state().loaded) {
    // A new set for a missing file: a set another program writes meanwhile is not replaced.
    state().asRead = {};
    state().origins.clear();
  }
  InitPermissionGrid(grid);
  state().loaded = true;
  return SaveUserProfiles();
}

void RemoveUserProfiles() {
  if (!UserProfilesExist()) return;
  const std::string path = UserProfileFilePath(), backup = UserProfileBackupPath();
  // Never between another program's read of the file and its replacement: its save would put the
  // profiles back. An older backup of any length is replaced by the rename itself, in one step, and
  // only by the profiles: where another program removed them while this one waited for the lock,
  // its backup holds them and stays.
  const kv::StepOutcome outcome = kv::RunLockedStep(
      path,
      [&] {
        std::error_code ec;
        if (std::filesystem::is_symlink(path, ec)) {
          // The profiles behind a link are another program folder's too: they stay where they are,
          // this folder's backup is a copy of its own (a link renamed there would take the next
          // backup into their file), and the link goes; so does one whose profiles that folder's
          // program removed while this one waited. A link this program would not save through is no
          // way to a file to copy: the box tells it, and the link stays.
          if (kv::FileExists(path)) kv::CopyFileOver(path, backup);
          kv::DeleteFile(path);
        } else if (kv::FileExists(path)) {
          kv::RenameFileOver(path, backup);
        }
      },
      UserWindowHelpers::ErrorBoxAsk("Deleting User Profile file:", path));
  if (outcome != kv::StepOutcome::Done) return;
  StoreCurrentUser("", 0);
  // The window goes on with the users it shows; what it saves from now on is a set of its own, as
  // one made for a missing file is.
  state().asRead = {};
}

void SetEnteredPassword(const std::string& text) { state().enteredPasswordHash = PasswordHash::HashPassword(text); }
bool HasEnteredPassword() { return !state().enteredPasswordHash.empty(); }

void InitPermissionGrid(kv::FlexGrid& grid) {
  grid.Redraw = false;
  // A fresh layout: nothing of an earlier set survives in the columns or rows.
  grid.Rows = 0;
  grid.Cols = 0;
  grid.Cols = 8;
  grid.Rows = 1;
  grid.FixedRows = 1;
  grid.FixedCols = FirstUserCol;
  grid.Row = 0;
  grid.TextMatrix(0, 1) = "Function";
  grid.TextMatrix(0, NumberCol) = "#";
  grid.ColHidden(NumberCol) = !Session::IsTestMode();
  SetUserColumnHeaders(grid, FirstUserCol);
  grid.Rows = 4;
  grid.TextMatrix(1, 0) = "Version";
  grid.TextMatrix(NameRow, 1) = "User Name";
  grid.TextMatrix(DescriptionRow, 1) = "Description";
  grid.TextMatrix(DisabledRow, 1) = "Disabled";
  for (int r = NameRow; r <= DisabledRow; ++r) grid.RowHidden(r) = true;
  PermissionList::AddFunctionRowsFromFile(UserProfileIniPath(), grid, "Functions");
  PermissionList::SetNodeRowLabels(grid);
  PermissionList::SetNodeRowChecks(grid, FirstUserCol, FirstUserCol + ColsPerUser - 1);
  AddAdminUser(grid, FirstUserCol);
  grid.FillStyle = kv::flex::FillRepeat;
  grid.ScrollTips = true;
  clearCellLooks(grid);
  grid.Outline(-1);
  grid.AutoSize(0, grid.Cols() - 1);
  grid.Outline(1);
  grid.ColWidth(FirstUserCol) = grid.ColWidth(FirstUserCol + 1)();
  grid.Redraw = true;
}

void SetUserColumnHeaders(kv::FlexGrid& grid, std::int32_t baseColumn) {
  static const char* const headings[] = {"View", "Add", "Change", "Delete", "All"};
  for (int j = 0; j < ColsPerUser; ++j) {
    grid.TextMatrix(0, baseColumn + j) = headings[j];
    grid.Cell(kv::flex::cp::Alignment, 0, baseColumn + j) = kv::flex::AlignCenterCenter;
  }
}

void AddAdminUser(kv::FlexGrid& grid, std::int32_t baseColumn) {
  grid.ColData(baseColumn) = state().enteredPasswordHash;
  SetUserNameAtColumn(grid, baseColumn, "ADMIN");
  SetUserDescriptionAtColumn(grid, baseColumn, "Administrator");
  SetUserDisabledAtColumn(grid, baseColumn, 0);
}

void SetUserNameAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& text) {
  grid.TextMatrix(NameRow, column) = text;
}
std::string UserNameAtColumn(std::int32_t column) { return cellText(PermissionGrid(), NameRow, column); }

void SetUserPasswordAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& password) {
  grid.ColData(column) = PasswordHash::HashPassword(password);
}
std::string UserPasswordAtColumn(std::int32_t column) { return PermissionGrid().ColData(column); }
bool UserPasswordMatches(std::int32_t column, const std::string& password) {
  return PasswordHash::VerifyPassword(UserPasswordAtColumn(column), password);
}

bool UserPasswordValid(const std::string& user, const std::string& password) {
  if (user.empty() || password.empty()) return false;
  const std::int32_t column = FindUserColumn(user);
  // A disabled profile cannot be used to log in. It, and a name no profile has, still cost one
  // verification, so the time a refusal takes does not tell which names exist.
  const bool usable = column != 0 && UserDisabledAtColumn(column) != kv::flex::Checked;
  const bool matches = PasswordHash::VerifyPasswordEvenly(usable ? UserPasswordAtColumn(column) : std::string(), password);
  return usable && matches;
}

void SetUserDescriptionAtColumn(kv::FlexGrid& grid, std::int32_t column, const std::string& text) {
  grid.TextMatrix(DescriptionRow, column) = text;
}
std::string UserDescriptionAtColumn(std::int32_t column) { return cellText(PermissionGrid(), DescriptionRow, column); }

void SetUserDisabledAtColumn(kv::FlexGrid& grid, std::int32_t column, std::int32_t value) {
  grid.Cell(kv::flex::cp::Checked, DisabledRow, column) = value == 1 ? kv::flex::Checked : kv::flex::Unchecked;
}
std::int32_t UserDisabledAtColumn(std::int32_t column) { return PermissionGrid().cellCheck(DisabledRow, column); }

std::int32_t FindUserColumn(const std::string& name) {
  kv::FlexGrid& grid = PermissionGrid();
  if (grid.Rows() <= NameRow) return 0;
  // User names are told apart as earlier releases told them: users whose names differ in the case
  // of a letter beyond Latin-1 alone are two users of the profile file.
  const std::string wanted = kv::UCaseLatin1(name);
  for (int c = FirstUserCol; c < grid.Cols(); c += ColsPerUser)
    if (kv::UCaseLatin1(grid.TextMatrix(NameRow, c)()) == wanted) return c;
  return 0;
}

bool UserNameExists(const std::string& name) { return FindUserColumn(name) != 0; }

std::int32_t UserBaseColumn(std::int32_t column) {
  return (column - FirstUserCol) / ColsPerUser * ColsPerUser + FirstUserCol;
}

// ---------------------------------------------------------------- current user and checks

void StoreCurrentUser(const std::string& name, std::int32_t column) {
  state().currentUserName = name;
  state().currentUserColumn = column;
}
const std::string& CurrentUserName() { return state().currentUserName; }

std::int32_t CurrentUserViewCol() { return state().currentUserColumn; }
std::int32_t CurrentUserAddCol() { return state().currentUserColumn >= 1 ? state().currentUserColumn + 1 : 0; }
std::int32_t CurrentUserChangeCol() { return state().currentUserColumn >= 1 ? state().currentUserColumn + 2 : 0; }
std::int32_t CurrentUserDeleteCol() { return state().currentUserColumn >= 1 ? state().currentUserColumn + 3 : 0; }

std::int32_t FunctionRow(std::int32_t number) {
  kv::FlexGrid& grid = PermissionGrid();
  if (grid.Cols() <= NumberCol) return -1;
  for (int r = FirstFunctionRow; r < grid.Rows(); ++r) {
    double value = 0;
    try {
      value = kv::Val(grid.TextMatrix(r, NumberCol)());
    } catch (const kv::RuntimeError&) {
      continue;  // a number too large for any function
    }
    if (value == number) return r;
  }
  return -1;
}

bool PermissionDenied(std::int32_t column, std::int32_t number) {
  if (column == 0) return false;
  const int row = FunctionRow(number);
  if (row < 0) {
    kv::MsgBox(notFoundText(number, "view",
                            "Select File | Manage User Profiles | Update to install new permission functions."));
    return true;
  }
  return PermissionGrid().cellCheck(row, column) != kv::flex::Checked;
}

bool MenuPermissionDenied(std::int32_t column, std::int32_t number) {
  if (column == 0) return false;
  const int row = FunctionRow(number);
  if (row < 0) {
    kv::MsgBox(notFoundText(number, "menu", "Update User Profiles to allow permisssion."));
    return true;
  }
  kv::FlexGrid& grid = PermissionGrid();
  switch (grid.cellCheck(row, column)) {
    case kv::flex::Checked: return false;
    case kv::flex::Unchecked: return true;
    default: break;
  }
  // No box: another right of the same user (never a neighbour's, never the All box) decides.
  const int lastRight = UserBaseColumn(column) + 3;
  for (int c = column + 1; c <= column + 3 && c <= lastRight; ++c)
    if (grid.cellCheck(row, c) == kv::flex::Checked) return false;
  return true;
}

void EnableMenuAndButtonByPermission(std::int32_t column, kv::Menu& item, std::int32_t number, kv::Toolbar* toolbar,
                                     const std::string& key) {
  bool allowed = false;  // a failed test leaves the command disabled
  kv::RunSteps({{"test", [&] { allowed = !MenuPermissionDenied(column, number); }},
                {"menu",
                 [&] {
                   if (!item.isSeparator()) item.Enabled = allowed;
                 }},
                {"button",
                 [&] {
                   if (!key.empty() && toolbar && ToolbarModel::ToolbarHasButton(*toolbar, key))
                     ToolbarModel::EnableToolbarButton(*toolbar, key, allowed);
                 }}},
               UserWindowHelpers::ErrorBoxAsk("Enabling button for User Profile for toolbar key:", key));
}

void EnableMenuByPermission(std::int32_t column, std::int32_t number, kv::Menu& item) {
  item.Enabled = !PermissionDenied(column, number);
}

bool UserCanAddAccounts() { return !PermissionDenied(CurrentUserAddCol(), 408); }
bool UserCanAddPayees() { return !PermissionDenied(CurrentUserAddCol(), 220); }

}  // namespace UserProfiles
