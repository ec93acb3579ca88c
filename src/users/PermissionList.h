// The permission function list: Userprofile.ini in the program folder names every function a
// right can be granted for, as a tree of sections ("[Name]" or "[Name]=number") and blocks
// ("{Name}" or "{Name}=number") holding function lines ("Name=number" with optional default
// rights ",View,Add,Change,Delete": -1 no box, 0 unchecked, 1 checked), and the list's version
// (section "Last Updated", key "Version"). This module reads the list into the function rows of
// a permission grid, derives the node rows' boxes, and brings a profile set up to a newer list.
// Owns nothing; the grids belong to the user windows.
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class FlexGrid;
}

namespace PermissionList {

// Appends the root node row (rootText) and one row per section, block and function line of the
// file; a version line sets the grid's version cell. Reading problems are reported in boxes.
void AddFunctionRowsFromFile(const std::string& path, kv::FlexGrid& grid, const std::string& rootText);
// Column 1 of every node row becomes "All " and its name.
void SetNodeRowLabels(kv::FlexGrid& grid);
// Gives the node rows boxes in the columns and sets each from its subtree, innermost first.
void SetNodeRowChecks(kv::FlexGrid& grid, int firstColumn, int lastColumn);
// One node row: checked where no row of its subtree has an unchecked box.
void UpdateNodeRowCheck(kv::FlexGrid& grid, int row, int firstColumn, int lastColumn);

void SetProfileVersion(kv::FlexGrid& grid, const std::string& text);
std::string ProfileVersion(kv::FlexGrid& grid);
// The version of the list file; "" when it has none.
std::string FunctionListVersion();
// True when version a is newer than b, comparing the dot-separated parts as numbers ("10" is
// newer than "9", "2.10" newer than "2.9"); parts that are not numbers compare as text.
bool IsNewerVersion(const std::string& a, const std::string& b);

// Backs the profile file up and merges the current list into the permission grid (in memory
// only). False when nothing was merged.
bool UpdateUserProfiles();
// The merge from the Manage Users window's work grid, which holds a fresh set laid out from the
// list. Rows follow the new list; each function keeps every user's rights, found by its number
// (or, for a renumbered function, by its name); the user rows 1 to 3 stay as they are.
bool MergeNewFunctionRows();

}  // namespace PermissionList
