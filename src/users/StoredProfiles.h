// The profile store as the profile file holds it, split into what a save compares: the frame
// (columns 0 to 2 of every row: the headings, the version and the function rows, with the rows'
// outline) and the users one by one (each its five columns: every cell's text and check state,
// and the password). A save merges the users this program changed into the file as another
// program may have saved it meanwhile (SettingsMerge): another program's change of another user
// holds. Knows the store's layout (UserProfiles), no file and no window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {
class FlexGrid;
}  // namespace kv

namespace StoredProfiles {

// A cell that holds a text or a check box: only those are kept, as the file keeps them, so a
// grid of a large shape and a few cells costs what it holds.
struct Cell {
  int row = 0, col = 0;  // col: 0 to 2 in the frame, 0 to 4 (View to All) in a user's columns
  int check = 0;         // 0 no box, 1 checked, 2 unchecked
  std::string text;
  bool operator==(const Cell&) const = default;
};

struct User {
  std::string password;     // the data of the user's View column: the password's hash
  std::vector<Cell> cells;  // row by row
  // The name (row 1 of the View column) upper-cased: names are one user's without regard to case.
  std::string key() const;
  bool operator==(const User&) const = default;
};

struct Outline {
  int row = 0, node = 0, level = 0;
  bool operator==(const Outline&) const = default;
};

struct Frame {
  int rows = 0, cols = 0, fixedRows = 0, fixedCols = 0;  // cols: up to 3, the users' come after
  std::vector<std::string> colData;  // of columns 0 to 2
  std::vector<Outline> outline;      // the rows that are nodes or have a level
  std::vector<Cell> cells;           // row by row
  bool operator==(const Frame&) const = default;
};

struct Profiles {
  Frame frame;
  std::vector<User> users;
  bool operator==(const Profiles&) const = default;
};

Profiles Read(kv::FlexGrid& grid);
// The grid holds the profiles and nothing else (its looks are the grid's defaults).
void Write(const Profiles& profiles, kv::FlexGrid& grid);

// The profiles the file holds now (onDisk) with the users this program changed since it read
// asRead: held is the store now, origins the as-read user each of its users came from (-1: added
// here; a user past the end of origins counts as added). nullopt when the save is refused: a
// user changed or deleted here that the file no longer holds as read, a new or renamed user whose
// name the file now gives another, or function rows (an update) changed on one side while
// anything changed on the other, since rights are matched row by row.
std::optional<Profiles> Merge(const Profiles& asRead, const Profiles& held, const std::vector<int>& origins,
                              const Profiles& onDisk);

}  // namespace StoredProfiles
