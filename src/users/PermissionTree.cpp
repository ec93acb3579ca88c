/*
 * Applies the edit rules of the permission grid to the user whose five columns start at
 * EditUserColumn. ApplyPermissionEdit runs after the grid has toggled a box and switches the
 * edited user when another user's column was clicked. It then runs the row rules across that
 * user's cells, and the tree rules down a group and up to its ancestors. SummariseCells is where a
 * row, group or root cell is derived from other cells: checked, unchecked, or unchecked with the
 * partial mark. Every function works on the grid from PermissionGrid, with row FirstFunctionRow as
 * the root; the last few open and close the outline around a row.
 */
#include "users/PermissionTree.h"

#include "platform/grids/FlexGrid.h"
#include "users/UserProfiles.h"

namespace PermissionTree {
namespace {

using UserProfiles::FirstFunctionRow;
using UserProfiles::PermissionGrid;

constexpr int Root = FirstFunctionRow;

int check(int row, int col) { return PermissionGrid().cellCheck(row, col); }

// A cell set by the rules: the state, and no mark.
void setCell(int row, int col, int state) {
  kv::FlexGrid& grid = PermissionGrid();
  grid.Cell(kv::flex::cp::Checked, row, col) = state;
  grid.TextMatrix(row, col) = "";
}

// Changes only the state and leaves any partial mark in place.
void setStateOnly(int row, int col, int state) { PermissionGrid().Cell(kv::flex::cp::Checked, row, col) = state; }

int level(int row) { return PermissionGrid().RowOutlineLevel(row); }
bool isGroup(int row) { return PermissionGrid().IsNode(row); }

// The root spans every row; any other group ends just before the next group of its own level or
// lower.
int subtreeEnd(int group) {
  kv::FlexGrid& grid = PermissionGrid();
  const int last = grid.Rows() - 1;
  if (group == Root) return last;
  for (int r = group + 1; r <= last; ++r)
    if (isGroup(r) && level(r) <= level(group)) return r - 1;
  return last;
}

// The group row above the row whose level is lower than the row's own; for a row of level 0 (a
// leaf, or the root) simply the first group row met. -1 when none down to the root.
int groupAboveWithLowerLevel(int row) {
  // From a level-2 group, the first group above of level 1 or 0 is returned; from a function row,
  // any group row above counts.
  const int own = isGroup(row) ? level(row) : 0;
  for (int r = row - 1; r >= Root; --r)
    if (isGroup(r) && (own == 0 || level(r) < own)) return r;
  return -1;
}

void summariseColumn(int target, int col, int firstRow, int lastRow) {
  std::vector<std::pair<int, int>> sources;
  for (int r = firstRow; r <= lastRow; ++r) sources.emplace_back(r, col);
  SummariseCells({target, col}, sources);
}

// The outline shown to a level: groups above it open, groups at or below it closed; -1 opens all.
void outlineTo(int n) { PermissionGrid().Outline(n); }

}  // namespace

bool RefusePermissionEdit(int row, int column) {
  // The user is looked up through the base column of the block the clicked column falls in.
  if (check(row, column) == kv::flex::NoCheckbox) return true;
  return UserProfiles::UserNameAtColumn(UserProfiles::UserBaseColumn(column)) == "ADMIN";
}

void ApplyPermissionEdit(int row, int column) {
  kv::FlexGrid& grid = PermissionGrid();
  int e = UserProfiles::EditUserColumn();
  // A click in a visible user column outside the edited user's five cells makes that user the
  // edited one, moving the bold name with it.
  if ((column < e || column > e + 4) && column >= UserProfiles::FirstUserCol && !grid.ColHidden(column)) {
    UserProfiles::SetEditUserNameBold(false);
    UserProfiles::SetEditUserColumnFrom(column);
    UserProfiles::SetEditUserNameBold(true);
  }
  e = UserProfiles::EditUserColumn();
  // An edit column of 0 means no user is being edited, so no rule runs.
  if (e == 0) return;
  const int state = check(row, column);
  // Rows up to DisabledRow are outside the function tree and get no rules.
  if (row <= UserProfiles::DisabledRow) return;
  // Row rules run first, so the tree rules see the row's View and All cells already settled.
  ApplyRowRules(row, column, state);
  ApplyTreeRules(row, column, state);
}

void ApplyRowRules(int row, int column, int state) {
  const int e = UserProfiles::EditUserColumn(), a = e + 4;
  // A click on All pushes its new state to every boxed right of the row and drops All's own mark.
  if (column == a) {
    for (int c = e; c < a; ++c)
      if (check(row, c) != kv::flex::NoCheckbox) setCell(row, c, state);
    PermissionGrid().TextMatrix(row, a) = "";
    return;
  }
  // Any right needs the View right.
  if (state == kv::flex::Checked && column != e && check(row, e) == kv::flex::Unchecked) setCell(row, e, kv::flex::Checked);
  // Clearing View clears every boxed right, All included.
  if (column == e && state == kv::flex::Unchecked) {
    for (int c = e; c <= a; ++c)
      if (check(row, c) != kv::flex::NoCheckbox) setCell(row, c, kv::flex::Unchecked);
    return;
  }
  // All is recomputed only when it disagrees with the new state. With View and Add checked and
  // Change and Delete unchecked, ticking Add leaves All unchecked with "*".
  if (check(row, a) != state) {
    std::vector<std::pair<int, int>> sources;
    for (int c = e; c < a; ++c) sources.emplace_back(row, c);
    SummariseCells({row, a}, sources);
  }
}

void ApplyTreeRules(int row, int column, int state) {
  const int e = UserProfiles::EditUserColumn(), a = e + 4;
  // Clicking All or clearing View spans the whole five-cell range; any other click spans only its
  // own column.
  const bool wholeUser = column == a || (column == e && state == kv::flex::Unchecked);
  const int first = wholeUser ? e : column, last = wholeUser ? a : column;
  if (isGroup(row)) {
    // The clicked group cell loses any partial mark, since its state now comes from the click.
    PermissionGrid().TextMatrix(row, column) = "";
    const int end = subtreeEnd(row);
    for (int r = row + 1; r <= end; ++r)
      for (int c = first; c <= last; ++c)
        if (check(r, c) != kv::flex::NoCheckbox) setCell(r, c, state);
    if (state == kv::flex::Checked) {
      // Running the row rules on each descendant also ticks View and recomputes All where a right
      // was ticked.
      for (int r = row + 1; r <= end; ++r) ApplyRowRules(r, column, kv::flex::Checked);
      RecomputeParentRow(row);
      RecomputeRootRow();
    } else {
      // Descendants' All cells are cleared by state only. The groups above then lose the right in
      // this column, and the root is summarised again.
      for (int r = row + 1; r <= end; ++r) setStateOnly(r, a, kv::flex::Unchecked);
      const int above = groupAboveWithLowerLevel(row);
      if (above >= Root) UncheckAncestorRows(above, column);
      RecomputeRootRow();
    }
    return;
  }
  // For a function row, rights are summarised into its group, then into that group's own group,
  // then into the root.
  if (groupAboveWithLowerLevel(row) >= Root) {
    RecomputeParentRow(row);
    RecomputeParentRow(PermissionGrid().ParentNode(row));
    RecomputeRootRow();
  }
}

void SummariseCells(std::pair<int, int> target, const std::vector<std::pair<int, int>>& sources) {
  kv::FlexGrid& grid = PermissionGrid();
  bool allows = false, denies = false;
  for (auto [r, c] : sources) {
    const int state = grid.cellCheck(r, c);
    if (state == kv::flex::NoCheckbox) continue;
    if (state == kv::flex::Checked) {
      allows = true;
    } else {
      denies = true;
      // An unchecked source with the partial mark counts both ways. So checked plus unchecked
      // gives "*", while sources that are all without a box give unchecked with no mark.
      if (grid.TextMatrix(r, c)() == PartialMark) allows = true;
    }
  }
  const auto [row, col] = target;
  if (allows && denies) {
    grid.Cell(kv::flex::cp::Checked, row, col) = kv::flex::Unchecked;
    grid.TextMatrix(row, col) = PartialMark;
    grid.Cell(kv::flex::cp::Alignment, row, col) = kv::flex::AlignCenterCenter;
  } else {
    setCell(row, col, allows ? kv::flex::Checked : kv::flex::Unchecked);
  }
}

void RecomputeParentRow(int row) {
  if (row < 0) return;
  kv::FlexGrid& grid = PermissionGrid();
  const int group = grid.ParentNode(row);
  // A row whose parent is missing or lies above the root changes nothing.
  if (group < Root) return;
  const int e = UserProfiles::EditUserColumn();
  const int last = grid.LastChildRow(group);
  // Each of the edited user's five columns is summarised over rows group + 1 through
  // LastChildRow(group).
  for (int c = e; c <= e + 4; ++c) summariseColumn(group, c, group + 1, last);
}

void RecomputeRootRow() {
  kv::FlexGrid& grid = PermissionGrid();
  const int e = UserProfiles::EditUserColumn();
  for (int c = e; c <= e + 4; ++c) summariseColumn(Root, c, Root + 1, grid.Rows() - 1);
}

void UncheckAncestorRows(int row, int column) {
  const int e = UserProfiles::EditUserColumn(), a = e + 4;
  // limit keeps the walk to one group per level, since each cleared group lowers limit to its own
  // level. From a level-2 group, the walk clears that group, then the nearest level-1 group above,
  // then the root.
  int limit = level(row) + 1;
  for (int g = row; g >= Root; --g) {
    if (!isGroup(g) || level(g) >= limit) continue;
    setStateOnly(g, column, kv::flex::Unchecked);
    // Clearing All clears all five cells of each such group; any other column clears that column
    // and All.
    if (column == a) {
      for (int c = e; c <= a; ++c) setStateOnly(g, c, kv::flex::Unchecked);
    } else {
      setStateOnly(g, a, kv::flex::Unchecked);
    }
    limit = level(g);
  }
}

void ExpandAtRow(int row) {
  kv::FlexGrid& grid = PermissionGrid();
  const int l = isGroup(row) ? level(row) : 0;
  // A group opens to one level below its own; the root shows level 1, and a function row shows
  // level 3.
  if (l >= 1) outlineTo(l + 1);
  else outlineTo(row == Root ? 1 : 3);
  const int lastChild = grid.LastChildRow(row);
  // Scrolls so that the last row under the opened row is in view.
  if (lastChild > row) grid.ShowCell(lastChild, 1);
}

void CollapseAtRow(int row) {
  kv::FlexGrid& grid = PermissionGrid();
  const int l = isGroup(row) ? level(row) : 0;
  if (l >= 1) {
    outlineTo(l);
  } else if (row == Root) {
    outlineTo(0);
  } else {
    const int parent = grid.ParentNode(row);
    if (parent < 0) return;
    // A function row closes its group: the outline goes to the parent's level, or to 2 when the
    // parent is at level 0.
    outlineTo(level(parent) >= 1 ? level(parent) : 2);
  }
}

void ExpandAllRows() {
  kv::FlexGrid& grid = PermissionGrid();
  outlineTo(-1);
  grid.ShowCell(grid.Row(), 1);
}

void CollapseAllRows() { outlineTo(1); }

void ToggleRowOutline() {
  kv::FlexGrid& grid = PermissionGrid();
  const int row = grid.Row();
  if (grid.IsCollapsed(row) == kv::flex::OutlineCollapsed) ExpandAtRow(row);
  else CollapseAtRow(row);
}

}  // namespace PermissionTree
