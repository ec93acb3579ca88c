// The desktop's views of the two grid controls: a QTableView over a table model that reads the
// grid model's cells (texts as the grid gives them, check boxes, colours, fonts, alignment, widths,
// hidden rows and columns, headings) and turns the user's edits, clicks, moves, selections,
// resizes and scrolls into the grid's user* entry points, which fire the grid's events. Combo-box
// cells edit with a drop-down list of their items; every other cell type edits as text, which the
// grid checks against its type and limits (a refused text leaves the cell as it was).
#pragma once

namespace kv::qt {

// Installs the view factories of ControlKind::SpreadGrid and ControlKind::FlexGrid.
void registerGridViews();

}  // namespace kv::qt
