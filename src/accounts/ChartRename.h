// Renaming the entries of the chart: the tree's label editing (Rename, F2, a double click) and
// the grid's name cell both end in AfterLabelEdit. A folder's name goes to its COA row; an
// account's to its Accounts row, and the account moves to its place in name order (AccountIndex
// and AccountIdx). Each rename is one database transaction; the caches, the account index in
// memory and the tree's key follow only after the commit.
//
// The change right is checked here, not only when editing starts: a name may also arrive by
// Paste or through the grid.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/OrderedIndex.h"

class ChartWindow;

namespace ChartRename {

inline constexpr std::size_t MaxNameLength = 255;

// The name rules of each entry type; blanks around the name are the caller's to remove.
std::string ConverttoClassName(const std::string& name);
std::string ConverttoGroupName(const std::string& name);
std::string ConverttoCatName(const std::string& name);  // ":" appended unless it ends with one
std::string ConverttoActName(const std::string& name);  // upper case unless the entity keeps case
// The tree key of a node named so at the selected node's level.
std::string NewNodeKeyForName(ChartWindow& w, const std::string& name);

void ShowNameTooLongMessage(const std::string& name);
void ShowNameExistsMessage(const std::string& name);

// The Rename command: label editing of the selected class, group, category or account.
void StartRenameSelected(ChartWindow& w);
// The tree's label-edit events. AfterLabelEdit: Cancel true when refused; accepted, NewString
// holds the name as shown and stored. A name from a grid row gives the chart index row the rename
// relies on (the row's entry at its position): another user's change there refuses it, and the
// chart is read again.
void BeforeLabelEdit(ChartWindow& w, int& cancel);
void AfterLabelEdit(ChartWindow& w, int& cancel, std::string& newString,
                    const OrderedIndex::ReliedRows& chartRows = {});
// Escape or Ctrl+Z in the tree: the selected node shows its entry's name as stored again.
void RestoreSelectedLabel(ChartWindow& w);

}  // namespace ChartRename
