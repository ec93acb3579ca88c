// Find and Find Next over a tree view, by the nodes' order of adding (their 1-based Index), with
// the matching rule of FindCommand. The caller keeps its find state.
#pragma once

#include <string>
#include <vector>

namespace kv {
class TreeView;
}

namespace TreeFind {

void FindInTree(kv::TreeView& tree, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                bool& matchCase, long& startIndex, long& endIndex, long& foundIndex, const std::string& caption);
// On a match the node becomes the selected node and the next search starts after it.
void FindNextInTree(kv::TreeView& tree, const std::string& findText, bool wholeWord, bool matchCase,
                    long& startIndex, long endIndex, long& foundIndex);
// Nodes from the start index to the end index; foundIndex 0 when none matches.
void ScanTreeForText(kv::TreeView& tree, const std::string& findText, bool wholeWord, bool matchCase,
                     long startIndex, long endIndex, long& foundIndex);
// True when the control with the focus on the active window is a tree.
bool IsTreeActive();

}  // namespace TreeFind
