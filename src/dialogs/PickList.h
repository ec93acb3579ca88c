// The pick list's driver: places the list on the notional 80 x 25 text screen, fills it in the
// caller's order, shows it modally and returns the chosen row. Also the list window's placement
// section in HVWIN.INI.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PickList {

// items: element 0 the caption, 1 .. n the texts. order(r), r = 1 .. count: the item row r shows
// (element 0 unused). Returns the chosen row (1 .. count), 0 after Cancel, after closing the
// window, or with nothing selected. startRow is the row selected first (clamped into the list).
// width (characters), topRow and bottomRow come back as the placement rules adjusted them; 0 in
// topRow, leftColumn or bottomRow lets the list compute it.
int ShowListBox(const std::vector<std::string>& items, const std::vector<long>& order, long count, long startRow,
                int& width, int& topRow, int& leftColumn, int& bottomRow);
// Shows items 1 .. count in their own order for viewing; the busy pointer returns afterwards,
// since its callers are in the middle of longer work.
void ShowSimpleListBox(const std::vector<std::string>& items, long count);

// width clamped to 32 .. 76; the left column as given, or centred when 0.
void ListBoxColumns(int& width, int leftColumn, int& computedLeftColumn);
// The HVWIN.INI section of a list: the caption before " - ", with "Select Payee" and
// "Select Payor" sharing "Select Payee/Payor". Line ends and "]" are dropped, since they would
// break the section's line in the file.
std::string ListWindowSection(std::string_view caption);

// Fills one row of a list window. A row that fails is left out with the error's text in a plain
// message box; false when the list can take no more (out of memory or string space), so that the
// caller stops filling and shows what it has.
bool FillListRow(const std::function<void()>& fill);

// A section name made from a window caption: without CR, LF and "]".
std::string SafeSectionName(std::string_view caption);

}  // namespace PickList
