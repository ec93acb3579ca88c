// Gives a whole column of a spreadsheet grid a cell type, as the windows do: the block of all rows
// of the column.
#pragma once

#include "platform/grids/SpreadGrid.h"

namespace kvtest {

inline void SetColumnType(kv::SpreadGrid& grid, int col, int type) {
  grid.Row = -1;
  grid.Col = col;
  grid.Col2 = col;
  grid.BlockMode = true;
  grid.CellType = type;
  grid.BlockMode = false;
}

}  // namespace kvtest
