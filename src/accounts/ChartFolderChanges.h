// The five grid columns that can be set for a folder and everything under it: Format Type (5),
// Tax Code (6), Section (8), Active From (13) and Active To (14). On an account row the change is
// the account's; on a class, group or category row the user is asked whether it is to apply to
// everything under the folder (the entries that follow it in chart order down to the next
// entry of its own level or above).
//
// What each writes: the tax code to COAIdx (and a folder's COA row), the section to COAIdx, the
// format type to a folder's COA row or an account's Accounts row (an account of a sold format
// keeps its own when carried), Active From and Active To to the accounts' rows. A text that is
// not an entry of the cell's list (a paste) restores the cell and writes nothing.
//
// Each change, carried or not, is one database transaction; the chart index in memory and the
// caches follow only after the commit.
#pragma once

#include <cstdint>

class ChartWindow;

namespace ChartFolderChanges {

void ChangeFormat(ChartWindow& w, std::int32_t row, std::int32_t position);
void ChangeTaxCode(ChartWindow& w, std::int32_t row, std::int32_t position);
void ChangeSection(ChartWindow& w, std::int32_t row, std::int32_t position);
void ChangeActiveFrom(ChartWindow& w, std::int32_t row, std::int32_t position);
void ChangeActiveTo(ChartWindow& w, std::int32_t row, std::int32_t position);

}  // namespace ChartFolderChanges
