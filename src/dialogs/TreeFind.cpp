/*
 * Searches a tree view's nodes by their 1-based index for a text, preparing the text and each
 * node's caption through FindCommand with the same whole-word and case options. FindInTree asks
 * for the text with FindCommand's dialog and hands each search to FindNextInTree. FindNextInTree
 * scans from the caller's start index, offers to wrap to node 1 on a miss, selects the match and
 * moves the start index past it. The caller's variables hold all the find state between calls.
 */
#include "dialogs/TreeFind.h"

#include "desktop/BusyPointer.h"
#include "dialogs/FindCommand.h"
#include "platform/forms/Form.h"
#include "platform/forms/TreeView.h"

namespace TreeFind {

void ScanTreeForText(kv::TreeView& tree, const std::string& findText, bool wholeWord, bool matchCase,
                     long startIndex, long endIndex, long& foundIndex) {
  BusyPointer::PleaseWaitOn();
  const std::string find = FindCommand::PrepareMatchText(findText, wholeWord, matchCase);
  foundIndex = 0;
  // A negative start index ends the loop before it begins. Indices above the node count are
  // skipped, so an end index past the tree's end does no harm.
  for (long i = startIndex; i <= endIndex && i >= 0; ++i) {
    if (i < 1 || i > tree.Nodes.Count()) continue;
    if (FindCommand::ContainsPrepared(FindCommand::PrepareMatchText(tree.Nodes(static_cast<int>(i)).Text(), wholeWord, matchCase),
                                  find)) {
      foundIndex = i;
      break;
    }
  }
  BusyPointer::PleaseWaitOff();
}

void FindNextInTree(kv::TreeView& tree, const std::string& findText, bool wholeWord, bool matchCase,
                    long& startIndex, long endIndex, long& foundIndex) {
  ScanTreeForText(tree, findText, wholeWord, matchCase, startIndex, endIndex, foundIndex);
  // Each wrap rescans from node 1 to the end index, and declining leaves foundIndex 0 and the
  // start index unchanged. Example: start 5, end 10, and only node 3 matches: 5..10 fails, the
  // user agrees, 1..10 finds 3, node 3 is selected and the start index becomes 4.
  while (foundIndex < 1) {
    if (!FindCommand::AskContinueFromBeginning(findText)) return;
    startIndex = 1;
    ScanTreeForText(tree, findText, wholeWord, matchCase, startIndex, endIndex, foundIndex);
  }
  tree.SelectedItem(&tree.Nodes(static_cast<int>(foundIndex)));
  startIndex = foundIndex + 1;
  if (tree.Visible() && tree.Enabled()) tree.SetFocus();
}

void FindInTree(kv::TreeView& tree, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                bool& matchCase, long& startIndex, long& endIndex, long& foundIndex, const std::string& caption) {
  FindCommand::RunFindSteps([&] { return FindCommand::AskFindText(findText, history, wholeWord, matchCase, caption); },
                        [&] { FindNextInTree(tree, findText, wholeWord, matchCase, startIndex, endIndex, foundIndex); });
}

bool IsTreeActive() {
  kv::Form* form = kv::ActiveForm();
  kv::Control* active = form ? form->ActiveControl() : nullptr;
  return active && active->kind() == kv::ControlKind::TreeView;
}

}  // namespace TreeFind
