/*
 * Keeps a tree of nodes in two views: NodeCollection owns every node in order of adding (1-based
 * Index), while roots_ and each node's children_ hold the display order as plain pointers, and
 * byKey_ indexes the keyed ones. TreeView holds pointers to the selected, drop-highlighted, edited
 * and scroll-requested nodes, which Remove and Clear null out so none dangles. Changes go through
 * contentChanged. outline flattens the expanded part of the tree, and HitTest, firstShown and
 * ScrollIntoView count rows in it from topRow_.
 */
#include "platform/forms/TreeView.h"

#include <algorithm>
#include <utility>
#include <unordered_set>

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

// Only ASCII A to Z are lowered; other bytes stay as they are, so sorting ignores case just for
// those letters.
std::string folded(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// --- Node ---

Node::Node(TreeView& tree) : CollectionItem(tree), tree_(tree) {}

void Node::propertyChanged() { tree_.contentChanged(); }

void Node::Key(const std::string& key) {
  // An unchanged key returns early, otherwise exists would report the node's own key as a
  // duplicate.
  if (key == key_) return;
  if (!key.empty() && tree_.Nodes.exists(key)) throwKeyNotUnique();
  tree_.Nodes.byKey_.erase(key_);
  key_ = key;
  // An empty key leaves the node out of the index.
  if (!key_.empty()) tree_.Nodes.byKey_[key_] = this;
}

void Node::Expanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  propertyChanged();
}

void Node::Sorted(bool sorted) {
  sorted_ = sorted;
  // Only switching on sorts the children now; switching off keeps their order.
  if (sorted) tree_.Nodes.sortSiblings(this);
  propertyChanged();
}

bool Node::Selected() const { return tree_.selected_ == this; }

void Node::Selected(bool selected) {
  if (selected) tree_.SelectedItem(this);
  else if (Selected()) tree_.SelectedItem(nullptr);
}

// The sibling list includes this node, so it is not empty while the node is in the tree.
Node* Node::FirstSibling() const { return tree_.Nodes.siblingsOf(parent_).front(); }
Node* Node::LastSibling() const { return tree_.Nodes.siblingsOf(parent_).back(); }

Node* Node::Next() const {
  auto& s = tree_.Nodes.siblingsOf(parent_);
  auto it = std::find(s.begin(), s.end(), this);
  // Returns null for the last sibling and for a node no longer among its siblings.
  return (it == s.end() || it + 1 == s.end()) ? nullptr : *(it + 1);
}

Node* Node::Previous() const {
  auto& s = tree_.Nodes.siblingsOf(parent_);
  auto it = std::find(s.begin(), s.end(), this);
  return (it == s.begin() || it == s.end()) ? nullptr : *(it - 1);
}

Node* Node::Root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}

std::string Node::FullPath() const {
  std::string path = Text();
  // Prepends each ancestor: root "A", child "B" and separator "\" give "A\B".
  for (const Node* p = parent_; p; p = p->parent_) path = p->Text() + tree_.PathSeparator() + path;
  return path;
}

void Node::EnsureVisible() {
  for (Node* p = parent_; p; p = p->parent_) p->Expanded(true);
}

bool Node::IsVisible() const {
  for (const Node* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

// --- NodeCollection ---

Node& NodeCollection::Add(Node* relative, int relationship, const std::string& key, const std::string& text,
                          int image, int selectedImage) {
  // The relationship is checked even when there is no relative, which then always appends at the
  // top level.
  if (relationship < tvw::First || relationship > tvw::Child) throw RuntimeError(err::InvalidProcedureCall);
  if (!key.empty() && exists(key)) throwKeyNotUnique();
  auto node = std::make_unique<Node>(tree_);
  Node* n = node.get();
  n->key_ = key;
  n->Text.setQuietly(text);
  n->Image.setQuietly(image);
  n->SelectedImage.setQuietly(selectedImage);

  Node* parent = nullptr;
  std::vector<Node*>* siblings = &roots_;
  std::size_t pos = roots_.size();
  if (relative) {
    if (relationship == tvw::Child) {
      parent = relative;
      siblings = &relative->children_;
      pos = siblings->size();
    } else {
      parent = relative->parent_;
      siblings = &siblingsOf(parent);
      // A tree is mostly built by adding after the last sibling: no search for it.
      const auto at = !siblings->empty() && siblings->back() == relative
                          ? siblings->size() - 1
                          : static_cast<std::size_t>(std::find(siblings->begin(), siblings->end(), relative) -
                                                     siblings->begin());
      // For siblings [a, b, c] with relative b (at 1), Next gives [a, b, n, c] and Previous gives
      // [a, n, b, c].
      switch (relationship) {
        case tvw::First: pos = 0; break;
        case tvw::Last: pos = siblings->size(); break;
        case tvw::Next: pos = at + 1; break;
        default: pos = at; break;  // Previous
      }
    }
  }
  n->parent_ = parent;
  if ((parent && parent->sorted_) || (!parent && tree_.Sorted())) {
    // Sorted siblings take the new node after those of the same text, as a stable sort would
    // place it, without sorting them all again for each node added.
    const std::string text = folded(n->Text());
    // upper_bound needs the siblings already in folded order. For "apple", "Banana", "banana",
    // "cherry", a new "BANANA" lands at 3, after both bananas.
    pos = static_cast<std::size_t>(
        std::upper_bound(siblings->begin(), siblings->end(), text,
                         [](const std::string& t, const Node* other) { return t < folded(other->Text()); }) -
        siblings->begin());
  }
  siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(pos), n);
  nodes_.push_back(std::move(node));
  // After push_back the count is the new node's 1-based index.
  n->index_ = Count();
  if (!key.empty()) byKey_[key] = n;
  tree_.contentChanged();
  return *n;
}

Node& NodeCollection::Add(const std::string& relativeKey, int relationship, const std::string& key,
                          const std::string& text, int image, int selectedImage) {
  Node* relative = relativeKey.empty() ? nullptr : &(*this)(relativeKey);
  // An unknown relative key throws element not found; with no relative the relationship becomes
  // Last.
  return Add(relative, relative ? relationship : tvw::Last, key, text, image, selectedImage);
}

void NodeCollection::Remove(Node& node) {
  // Gathers the subtree breadth first, indexing rather than iterating because push_back may
  // reallocate. Only the node itself is detached from its sibling list; its descendants leave with
  // it.
  std::vector<Node*> doomed{&node};
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (Node* c : doomed[i]->children_) doomed.push_back(c);
  auto& s = siblingsOf(node.parent_);
  s.erase(std::remove(s.begin(), s.end(), &node), s.end());
  for (Node* d : doomed) {
    if (tree_.selected_ == d) tree_.selected_ = nullptr;
    if (tree_.dropHighlight_ == d) tree_.dropHighlight_ = nullptr;
    if (tree_.editing_ == d) tree_.editing_ = nullptr;
    // Nulling ending_ tells userEndEdit that the AfterLabelEdit handler removed the edited node.
    if (tree_.ending_ == d) tree_.ending_ = nullptr;
    if (tree_.scrollRequest_ == d) tree_.scrollRequest_ = nullptr;
  }
  for (Node* d : doomed) byKey_.erase(d->key_);
  const std::unordered_set<Node*> gone(doomed.begin(), doomed.end());
  std::erase_if(nodes_, [&](const std::unique_ptr<Node>& n) { return gone.count(n.get()) != 0; });
  // Keeps indexes contiguous: removing node 2 (with child 4) from 1 to 5 leaves 1, 3, 5 as 1, 2,
  // 3.
  renumber();
  tree_.contentChanged();
}

void NodeCollection::Remove(int index) { Remove((*this)(index)); }
void NodeCollection::Remove(const std::string& key) { Remove((*this)(key)); }

void NodeCollection::Clear() {
  tree_.selected_ = tree_.dropHighlight_ = tree_.editing_ = tree_.ending_ = tree_.scrollRequest_ = nullptr;
  roots_.clear();
  byKey_.clear();
  nodes_.clear();
  tree_.contentChanged();
}

Node& NodeCollection::operator()(int index) const {
  // Index 1 is nodes_[0].
  if (index < 1 || index > Count()) throwElementNotFound();
  return *nodes_[index - 1];
}

Node& NodeCollection::operator()(const std::string& key) const {
  Node* n = find(key);
  if (!n) throwElementNotFound();
  return *n;
}

Node* NodeCollection::find(const std::string& key) const {
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

void NodeCollection::sortSiblings(Node* parent) {
  auto& s = siblingsOf(parent);
  // The stable sort keeps equal texts in their current order, matching where Add puts a new one.
  std::stable_sort(s.begin(), s.end(), [](Node* a, Node* b) { return folded(a->Text()) < folded(b->Text()); });
}

void NodeCollection::renumber() {
  for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i]->index_ = static_cast<int>(i + 1);
}

// --- TreeView ---

void TreeView::SelectedItem(Node* node) {
  if (node == selected_) return;
  selected_ = node;
  contentChanged();
}

void TreeView::DropHighlight(Node* node) {
  if (node == dropHighlight_) return;
  dropHighlight_ = node;
  contentChanged();
}

// Depth-first, parents before children, skipping the children of collapsed nodes: expanded A with
// children B and C, and collapsed B with child D, give [A, B, C].
std::vector<Node*> TreeView::outline() const {
  std::vector<Node*> out;
  std::function<void(const std::vector<Node*>&)> walk = [&](const std::vector<Node*>& level) {
    for (Node* n : level) {
      out.push_back(n);
      if (n->Expanded()) walk(n->children());
    }
  };
  walk(Nodes.roots());
  return out;
}

Node* TreeView::firstShown() const {
  const auto rows = outline();
  if (rows.empty()) return nullptr;
  // topRow_ is clamped into the outline, so a top scrolled past the end gives the last node.
  return rows[std::min(static_cast<std::size_t>(std::max(topRow_, 0)), rows.size() - 1)];
}

Node* TreeView::HitTest(float /*x*/, float y) const {
  if (y < 0 || RowHeight() <= 0) return nullptr;
  auto rows = outline();
  // RowHeight 240, y 500 and topRow_ 2 give row 500/240 = 2, plus 2, which is 4.
  auto row = static_cast<std::size_t>(y / RowHeight()) + static_cast<std::size_t>(std::max(topRow_, 0));
  return row < rows.size() ? rows[row] : nullptr;
}

void TreeView::ScrollIntoView(Node& node) {
  // Expanding the ancestors first puts the node in the outline.
  node.EnsureVisible();
  scrollRequest_ = &node;
  // Without a desktop the outline counts from the node when it lies outside the rows shown.
  const auto rows = outline();
  const auto at = static_cast<int>(std::find(rows.begin(), rows.end(), &node) - rows.begin());
  const int shown = std::max(GetVisibleCount(), 1);
  // With 10 rows shown, topRow_ 0 and the node at 15, topRow_ becomes 6 so the node is the last
  // row shown.
  if (at < topRow_) topRow_ = at;
  else if (at >= topRow_ + shown) topRow_ = at - shown + 1;
  contentChanged();
}

// Handing the request over clears it, so the desktop acts on it once.
Node* TreeView::takeScrollRequest() { return std::exchange(scrollRequest_, nullptr); }

void TreeView::userScrolled(int topRow, int rowHeight) {
  topRow_ = topRow;
  // A height of 0 or less keeps the previous RowHeight.
  if (rowHeight > 0) RowHeight.setQuietly(rowHeight);
}

// Whole rows only: Height 1000 over 240 gives 4.
int TreeView::GetVisibleCount() const { return RowHeight() > 0 ? Height() / RowHeight() : 0; }

void TreeView::StartLabelEdit() {
  if (selected_) userStartEdit(*selected_);
}

void TreeView::userClickNode(Node& node) {
  SelectedItem(&node);
  if (NodeClick) NodeClick(node);
}

void TreeView::userToggle(Node& node) {
  // A node without children neither toggles nor raises events.
  if (node.Children() == 0) return;
  node.Expanded(!node.Expanded());
  // The new state is set before Expand or Collapse runs, so handlers see it.
  if (node.Expanded()) {
    if (Expand) Expand(node);
  } else if (Collapse) {
    Collapse(node);
  }
}

bool TreeView::userStartEdit(Node& node) {
  int cancel = 0;
  if (BeforeLabelEdit) BeforeLabelEdit(cancel);
  if (cancel) return false;
  editing_ = &node;
  // Clears the refusal left by an earlier edit.
  labelRefused_ = false;
  contentChanged();
  return true;
}

void TreeView::userEndEdit(const std::string& text, bool cancelled) {
  Node* node = editing_;
  // editing_ is cleared first, so a second end call does nothing.
  editing_ = nullptr;
  if (!node) return;
  if (cancelled) {
    contentChanged();
    return;
  }
  int cancel = 0;
  std::string newText = text;
  // ending_ lets Remove report, through null, a node the handler deleted.
  ending_ = node;
  if (AfterLabelEdit) AfterLabelEdit(cancel, newText);
  labelRefused_ = cancel != 0;
  // The event may have rebuilt the tree: a node it removed takes no text.
  if (!cancel && ending_) ending_->Text = newText;
  ending_ = nullptr;
  contentChanged();
}

}  // namespace kv
