// How the permission grid reacts while one user's rights are edited in the Edit User window: which
// cells may change at all, how a tick or a clearing spreads across the user's five cells of the
// row, down into the rows of a group and up to the groups above, how a cell shows that what it
// covers is only partly allowed (unchecked with a centred "*"), and opening and closing the
// outline. Works on the permission grid and the edited user's columns (E = EditUserColumn,
// A = E + 4); changes cells in memory only. Owns nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace PermissionTree {

inline constexpr const char* PartialMark = "*";

// True when the cell may not change: no check box, or a cell of the user named exactly "ADMIN".
bool RefusePermissionEdit(int row, int column);
// After the grid toggled a box: the user follow, then the row and tree rules.
void ApplyPermissionEdit(int row, int column);
void ApplyRowRules(int row, int column, int state);
void ApplyTreeRules(int row, int column, int state);
// Sets the target from the sources: some allowing and some denying gives unchecked with the
// partial mark, only allowing gives checked, else unchecked. A source allows when checked or
// marked partial; it denies when unchecked (marked or not). Sources without a box are ignored.
void SummariseCells(std::pair<int, int> target, const std::vector<std::pair<int, int>>& sources);
void RecomputeParentRow(int row);
void RecomputeRootRow();
void UncheckAncestorRows(int row, int column);

void ExpandAtRow(int row);
void CollapseAtRow(int row);
void ExpandAllRows();
void CollapseAllRows();
// A double-click over the name columns: opens a collapsed group, closes an open one.
void ToggleRowOutline();

}  // namespace PermissionTree
