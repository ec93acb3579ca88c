/*
 * Converts between the permission grid and a Profiles value, and merges changed copies of it. Read
 * splits the grid into a frame and one User per complete block of ColsPerUser columns. The frame
 * holds the columns before the first user block, with sizes, column data, outline and held cells.
 * Each User keeps its block's first column data as the password, with cell columns counted from
 * the block. Write rebuilds a grid from such a value. Merge weighs the values as read, as held in
 * memory and as now on disk, and combines users by upper-cased name.
 */
#include "users/StoredProfiles.h"

#include <algorithm>

#include "desktop/SettingsMerge.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Text.h"
#include "users/UserProfiles.h"

namespace StoredProfiles {

using UserProfiles::ColsPerUser;
using UserProfiles::FirstUserCol;

std::string User::key() const {
  for (const Cell& c : cells)
    if (c.row == UserProfiles::NameRow && c.col == 0) return kv::UCaseLatin1(c.text);
  return {};
}

namespace {

// The cells of the columns from `first`, `count` of them, that hold a text or a box.
std::vector<Cell> heldCells(kv::FlexGrid& grid, int first, int count) {
  std::vector<Cell> cells;
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = first; c < first + count; ++c) {
      const int check = grid.cellCheck(r, c);
      std::string text = grid.TextMatrix(r, c);
      // Only cells with a nonzero check state or some text are kept, so empty cells are not stored
      // and stay blank when written back.
      if (check != 0 || !text.empty()) cells.push_back({r, c - first, check, std::move(text)});
    }
  return cells;
}

void putCells(kv::FlexGrid& grid, int first, const std::vector<Cell>& cells) {
  for (const Cell& cell : cells) {
    // Cells outside the grid's current size are skipped rather than grown into.
    if (cell.row >= grid.Rows() || first + cell.col >= grid.Cols()) continue;
    grid.TextMatrix(cell.row, first + cell.col) = cell.text;
    grid.Cell(kv::flex::cp::Checked, cell.row, first + cell.col) = cell.check;
  }
}

}  // namespace

Profiles Read(kv::FlexGrid& grid) {
  Profiles p;
  Frame& f = p.frame;
  f.rows = grid.Rows();
  // The frame never takes more than FirstUserCol columns.
  f.cols = std::min(grid.Cols(), FirstUserCol);
  f.fixedRows = grid.FixedRows();
  f.fixedCols = grid.FixedCols();
  for (int c = 0; c < f.cols; ++c) f.colData.push_back(grid.ColData(c));
  for (int r = 0; r < f.rows; ++r) {
    const int node = grid.IsNode(r) ? 1 : 0, level = grid.RowOutlineLevel(r);
    if (node != 0 || level != 0) f.outline.push_back({r, node, level});
  }
  f.cells = heldCells(grid, 0, f.cols);
  // A trailing block narrower than ColsPerUser is not read.
  for (int base = FirstUserCol; base + ColsPerUser <= grid.Cols(); base += ColsPerUser)
    p.users.push_back({grid.ColData(base), heldCells(grid, base, ColsPerUser)});
  return p;
}

void Write(const Profiles& p, kv::FlexGrid& grid) {
  const Frame& f = p.frame;
  // Sizing to zero first discards the previous content before the new size is set.
  grid.Rows = 0;
  grid.Cols = 0;
  grid.Cols = f.cols + static_cast<int>(p.users.size()) * ColsPerUser;
  grid.Rows = f.rows;
  grid.FixedRows = std::min(f.fixedRows, f.rows);
  grid.FixedCols = std::min(f.fixedCols, grid.Cols());
  for (int c = 0; c < f.cols && c < static_cast<int>(f.colData.size()); ++c)
    grid.ColData(c) = f.colData[static_cast<std::size_t>(c)];
  for (const Outline& o : f.outline) {
    grid.IsNode(o.row) = o.node != 0;
    grid.RowOutlineLevel(o.row) = o.level;
  }
  putCells(grid, 0, f.cells);
  int base = f.cols;
  for (const User& u : p.users) {
    // Users are placed from f.cols in the order held, each password going back into the first
    // column data of its block.
    grid.ColData(base) = u.password;
    putCells(grid, base, u.cells);
    base += ColsPerUser;
  }
}

std::optional<Profiles> Merge(const Profiles& asRead, const Profiles& held, const std::vector<int>& origins,
                              const Profiles& onDisk) {
  // If the disk copy has not changed since it was read, the held copy wins whole; if nothing
  // changed in memory, the disk copy does.
  if (onDisk == asRead) return held;
  if (held == asRead) return onDisk;
  // A frame changed on either side cannot be merged, so nullopt is returned.
  if (held.frame != asRead.frame || onDisk.frame != asRead.frame) return std::nullopt;
  std::vector<SettingsMerge::Held<User>> users;
  for (std::size_t k = 0; k < held.users.size(); ++k)
    users.push_back({k < origins.size() ? origins[k] : -1, held.users[k]});
  auto merged = SettingsMerge::MergeNamedItems(asRead.users, users, onDisk.users, [](const User& u) { return u.key(); });
  if (!merged) return std::nullopt;
  return Profiles{onDisk.frame, std::move(*merged)};
}

}  // namespace StoredProfiles
