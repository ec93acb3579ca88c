// The tree view: nodes in a tree, kept also in the order they were added (their 1-based Index,
// renumbered when nodes are removed). Nodes.Add places a node relative to another one: first or
// last among its siblings, just after or before it, or as its last child; without a relative the
// node goes last at the top level. Keys are optional and unique ("Key is not unique in
// collection", 35602); a missing key or index is 35601 "Element not found". A node is referred to
// by pointer; nullptr stands for Nothing. Removing a node removes its descendants too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/CommonControls.h"

namespace kv {

namespace tvw {
inline constexpr int First = 0, Last = 1, Next = 2, Previous = 3, Child = 4;
// LabelEdit
inline constexpr int Automatic = 0, Manual = 1;
}  // namespace tvw

class TreeView;

class Node : public CollectionItem {
 public:
  explicit Node(TreeView& tree);
  // A node's change is the tree's content: its place and looks stay as they are.
  void propertyChanged() override;
  Property<std::string> Text{this}, Tag{this};
  Property<int> Image{this, 0}, SelectedImage{this, 0};
  Property<bool> Bold{this};
  Property<long> ForeColor{this, -1};

  const std::string& Key() const { return key_; }
  // Renames the key; error 35602 when another node has it.
  void Key(const std::string& key);
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }

  bool Expanded() const { return expanded_; }
  // Expanding or collapsing from the program does not run the tree's Expand/Collapse events.
  void Expanded(bool expanded);
  bool Sorted() const { return sorted_; }
  // Sorting orders the children by text, ignoring case, now and as further children come.
  void Sorted(bool sorted);
  bool Selected() const;
  void Selected(bool selected);

  int Children() const { return static_cast<int>(children_.size()); }
  Node* Child() const { return children_.empty() ? nullptr : children_.front(); }
  Node* Parent() const { return parent_; }
  Node* FirstSibling() const;
  Node* LastSibling() const;
  Node* Next() const;
  Node* Previous() const;
  Node* Root() const;
  // The texts from the top-level node down to this one, joined by the tree's PathSeparator.
  std::string FullPath() const;
  // Expands every ancestor so that the node can be seen.
  void EnsureVisible();
  // Whether every ancestor is expanded (the node is in the tree's open outline).
  bool IsVisible() const;
  const std::vector<Node*>& children() const { return children_; }
  TreeView& tree() const { return tree_; }

 private:
  friend class NodeCollection;
  friend class TreeView;
  TreeView& tree_;
  std::string key_;
  int index_ = 0;
  bool expanded_ = false, sorted_ = false;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
};

class NodeCollection {
 public:
  explicit NodeCollection(TreeView& tree) : tree_(tree) {}
  // Add(relative, relationship, key, text, image, selected image). relative: nullptr for none.
  Node& Add(Node* relative, int relationship, const std::string& key, const std::string& text, int image = 0,
            int selectedImage = 0);
  // With the relative given by key ("" for none); the relationship defaults to Next.
  Node& Add(const std::string& relativeKey = {}, int relationship = tvw::Next, const std::string& key = {},
            const std::string& text = {}, int image = 0, int selectedImage = 0);
  void Remove(int index);
  void Remove(const std::string& key);
  void Remove(Node& node);
  void Clear();
  int Count() const { return static_cast<int>(nodes_.size()); }
  Node& operator()(int index) const;               // 1-based, in order of adding
  Node& operator()(const std::string& key) const;  // by key
  Node* find(const std::string& key) const;
  bool exists(const std::string& key) const { return find(key) != nullptr; }
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }
  // The top-level nodes in display order.
  const std::vector<Node*>& roots() const { return roots_; }

 private:
  friend class Node;
  std::vector<Node*>& siblingsOf(Node* parent) { return parent ? parent->children_ : roots_; }
  void sortSiblings(Node* parent);
  void renumber();
  TreeView& tree_;
  std::vector<std::unique_ptr<Node>> nodes_;  // in order of adding
  std::vector<Node*> roots_;
  std::unordered_map<std::string, Node*> byKey_;  // nodes with a key
};

class TreeView : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::TreeView; }

  NodeCollection Nodes{*this};
  Property<kv::ImageList*> ImageList{this, nullptr};
  Property<int> LabelEdit{this, tvw::Automatic};
  Property<std::string> PathSeparator{this, "\\"};
  Property<int> Indentation{this, 285}, LineStyle{this, 0}, Style{this, 7};
  Property<bool> HideSelection{this, true}, Sorted{this};
  // Height of one row in twips, for HitTest and the visible count (the desktop reports its own).
  Property<int> RowHeight{this, 240};

  Node* SelectedItem() const { return selected_; }
  // Selecting from the program does not run NodeClick.
  void SelectedItem(Node* node);
  Node* DropHighlight() const { return dropHighlight_; }
  void DropHighlight(Node* node);
  // The node at a point (twips inside the control), nullptr when none; counts the rows of the
  // open outline from the first row shown.
  Node* HitTest(float x, float y) const;
  // Rows that fit in the control.
  int GetVisibleCount() const;
  // Top node shown (first row of the open outline).
  Node* firstShown() const;
  // Scrolls the desktop's tree as little as needed to show the node (its ancestors expanded).
  void ScrollIntoView(Node& node);
  // The node the program last asked to scroll into view, for the desktop (cleared by it).
  Node* takeScrollRequest();
  // The open outline in display order (nodes whose ancestors are all expanded).
  std::vector<Node*> outline() const;

  // Starts editing the selected node's label: runs BeforeLabelEdit, which may cancel.
  void StartLabelEdit();
  Node* editing() const { return editing_; }
  // While a label is edited, Ctrl+A, C, V and X edit its text, not the window's menus.
  bool keepsEditingKeys() const override { return editing_ != nullptr; }
  // Keys typed into the label's editor are the editor's (Control::editorTakesKeys).
  bool editorTakesKeys() const override { return editing_ != nullptr; }
  bool editRefused() const override { return labelRefused_; }

  std::function<void(Node& node)> NodeClick, Expand, Collapse;
  std::function<void(int& Cancel)> BeforeLabelEdit;
  std::function<void(int& Cancel, std::string& NewString)> AfterLabelEdit;

  // User actions.
  // The desktop shows the open outline from this row (0 the first) with rows of this height.
  void userScrolled(int topRow, int rowHeight);
  void userClickNode(Node& node);
  void userToggle(Node& node);
  // The user began editing (by a slow second click in Automatic mode); returns false if refused.
  bool userStartEdit(Node& node);
  // The user finished editing with the text (cancelled: Esc, nothing changes).
  void userEndEdit(const std::string& text, bool cancelled = false);

 private:
  friend class NodeCollection;
  friend class Node;
  Node* selected_ = nullptr;
  Node* dropHighlight_ = nullptr;
  Node* editing_ = nullptr;
  bool labelRefused_ = false;  // AfterLabelEdit cancelled the last label typed
  Node* ending_ = nullptr;  // the node whose edit AfterLabelEdit is ending; null once removed
  int topRow_ = 0;
  Node* scrollRequest_ = nullptr;
};

}  // namespace kv
