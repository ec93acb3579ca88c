// The common controls other than the tree view: image list, toolbar, status bar, progress bar and
// list view. Their collections index from 1 and look items up by key as the common controls do:
// a key used twice is error 35602 "Key is not unique in collection", a missing key or index error
// 35601 "Element not found". Items are owned by their control, live until removed, and tell the
// control when they change so that its view redraws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

inline constexpr long errKeyNotUnique = 35602;
inline constexpr long errElementNotFound = 35601;
[[noreturn]] void throwKeyNotUnique();
[[noreturn]] void throwElementNotFound();

// An item of a common-control collection: its changes redraw the owning control.
class CollectionItem : public PropertyOwner {
 public:
  explicit CollectionItem(Control& owner) : owner_(owner) {}
  CollectionItem(const CollectionItem&) = delete;
  CollectionItem& operator=(const CollectionItem&) = delete;
  void propertyChanged() override { owner_.propertyChanged(); }
  Control& owner() const { return owner_; }

 private:
  Control& owner_;
};

// Items kept in order with unique non-empty keys; 1-based positions.
template <typename Item>
class KeyedCollection {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  Item& operator()(int index) const {
    if (index < 1 || index > Count()) throwElementNotFound();
    return *items_[index - 1];
  }
  Item& operator()(const std::string& key) const {
    Item* found = find(key);
    if (!found) throwElementNotFound();
    return *found;
  }
  Item* find(const std::string& key) const {
    if (key.empty()) return nullptr;
    for (auto& i : items_)
      if (i->Key() == key) return i.get();
    return nullptr;
  }
  bool exists(const std::string& key) const { return find(key) != nullptr; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  // index: 1-based position for the new item, 0 or less for the end.
  Item& insert(std::unique_ptr<Item> item, int index) {
    if (!item->Key().empty() && exists(item->Key())) throwKeyNotUnique();
    if (index > Count() + 1) throwElementNotFound();
    auto pos = index >= 1 ? items_.begin() + (index - 1) : items_.end();
    Item& ref = *item;
    items_.insert(pos, std::move(item));
    renumber();
    return ref;
  }
  void removeAt(int index) {
    if (index < 1 || index > Count()) throwElementNotFound();
    items_.erase(items_.begin() + (index - 1));
    renumber();
  }
  void removeAll() { items_.clear(); }
  void renumber() {
    for (int i = 0; i < Count(); ++i) items_[i]->setIndex(i + 1);
  }
  std::vector<std::unique_ptr<Item>> items_;
};

// --- ImageList ---

class ListImage : public CollectionItem {
 public:
  using CollectionItem::CollectionItem;
  Property<std::string> Key{this}, Tag{this};
  // The picture: a resource name or file path.
  Property<std::string> Picture{this};
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }

 private:
  int index_ = 0;
};

class ImageList;
class ListImageCollection : public KeyedCollection<ListImage> {
 public:
  explicit ListImageCollection(ImageList& owner) : owner_(owner) {}
  ListImage& Add(int index = 0, const std::string& key = {}, const std::string& picture = {});
  void Remove(int index);
  void Remove(const std::string& key);
  void Clear();

 private:
  ImageList& owner_;
};

class ImageList : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::ImageList; }
  Property<int> ImageWidth{this, 16}, ImageHeight{this, 16};
  ListImageCollection ListImages{*this};
  bool canTakeFocus() const override { return false; }
};

// --- Toolbar ---

namespace tbrstyle {
inline constexpr int Default = 0, Check = 1, ButtonGroup = 2, Separator = 3, Placeholder = 4, DropDown = 5;
}  // namespace tbrstyle

class Button : public CollectionItem {
 public:
  using CollectionItem::CollectionItem;
  Property<std::string> Key{this}, Caption{this}, Description{this}, ToolTipText{this}, Tag{this};
  Property<int> Style{this, tbrstyle::Default};
  // Picture: an index into the toolbar's image list (0: none).
  Property<int> Image{this, 0};
  Property<bool> Enabled{this, true}, Visible{this, true};
  Property<int> Value{this, 0};  // 1 pressed (check and group buttons)
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }

 private:
  int index_ = 0;
};

class Toolbar;
class ButtonCollection : public KeyedCollection<Button> {
 public:
  explicit ButtonCollection(Toolbar& owner) : owner_(owner) {}
  // Add(index, key, caption, style, image): image is the picture's index (0: none).
  Button& Add(int index = 0, const std::string& key = {}, const std::string& caption = {},
              int style = tbrstyle::Default, int image = 0);
  void Remove(int index);
  void Remove(const std::string& key);
  void Clear();

 private:
  Toolbar& owner_;
};

class Toolbar : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::Toolbar; }
  Property<kv::ImageList*> ImageList{this, nullptr};
  Property<bool> AllowCustomize{this, true}, ShowTips{this, true}, Wrappable{this, true};
  Property<int> Style{this, 0};  // 0 standard, 1 flat
  ButtonCollection Buttons{*this};

  std::function<void(Button& button)> ButtonClick;
  bool canTakeFocus() const override { return false; }
  // The user pressed a button (ignored when the toolbar or the button is disabled or hidden).
  void userButtonClick(Button& button);
};

// --- StatusBar ---

class Panel : public CollectionItem {
 public:
  using CollectionItem::CollectionItem;
  Property<std::string> Key{this}, Text{this}, Tag{this}, ToolTipText{this};
  Property<int> Width{this, 1440}, MinWidth{this, 1440};
  Property<int> AutoSize{this, 0};   // 0 none, 1 spring, 2 contents
  Property<int> Alignment{this, 0};  // 0 left, 1 centre, 2 right
  Property<int> Style{this, 0};      // 0 text
  Property<bool> Visible{this, true};
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }

 private:
  int index_ = 0;
};

class StatusBar;
class PanelCollection : public KeyedCollection<Panel> {
 public:
  explicit PanelCollection(StatusBar& owner) : owner_(owner) {}
  Panel& Add(int index = 0, const std::string& key = {}, const std::string& text = {});
  void Remove(int index);
  void Clear();

 private:
  StatusBar& owner_;
};

namespace sbrstyle {
inline constexpr int Normal = 0, Simple = 1;
}  // namespace sbrstyle

class StatusBar : public Control {
 public:
  // A status bar starts with one panel, as the common control does.
  StatusBar(Form& form, std::string name, int index = -1);
  ControlKind kind() const override { return ControlKind::StatusBar; }
  Property<int> Style{this, sbrstyle::Normal};
  Property<std::string> SimpleText{this};
  PanelCollection Panels{*this};
  std::function<void(Panel& panel)> PanelClick;
  bool canTakeFocus() const override { return false; }
};

// --- ProgressBar ---

class ProgressBar : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::ProgressBar; }
  Property<int> Min{this, 0}, Max{this, 100};
  int Value() const { return value_; }
  // Error 380 outside Min..Max.
  void Value(int v);
  bool canTakeFocus() const override { return false; }

 private:
  int value_ = 0;
};

// --- ListView ---

class ListItem : public CollectionItem {
 public:
  using CollectionItem::CollectionItem;
  Property<std::string> Key{this}, Text{this}, Tag{this};
  Property<int> Icon{this, 0}, SmallIcon{this, 0};
  Property<bool> Selected{this};
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }
  // Texts of the further report columns, 1-based.
  std::string SubItems(int i) const;
  void SubItems(int i, const std::string& text);

 private:
  int index_ = 0;
  std::vector<std::string> sub_;
};

class ColumnHeader : public CollectionItem {
 public:
  using CollectionItem::CollectionItem;
  Property<std::string> Key{this}, Text{this}, Tag{this};
  Property<int> Width{this, 1440}, Alignment{this, 0};
  int Index() const { return index_; }
  void setIndex(int i) { index_ = i; }

 private:
  int index_ = 0;
};

class ListView;
class ListItemCollection : public KeyedCollection<ListItem> {
 public:
  explicit ListItemCollection(ListView& owner) : owner_(owner) {}
  ListItem& Add(int index = 0, const std::string& key = {}, const std::string& text = {}, int icon = 0,
                int smallIcon = 0);
  void Remove(int index);
  void Clear();

 private:
  ListView& owner_;
};

class ColumnHeaderCollection : public KeyedCollection<ColumnHeader> {
 public:
  explicit ColumnHeaderCollection(ListView& owner) : owner_(owner) {}
  ColumnHeader& Add(int index = 0, const std::string& key = {}, const std::string& text = {}, int width = 1440);
  void Clear();

 private:
  ListView& owner_;
};

namespace lvwview {
inline constexpr int Icon = 0, SmallIcon = 1, List = 2, Report = 3;
}  // namespace lvwview

class ListView : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::ListView; }
  Property<int> View{this, lvwview::Icon};
  Property<kv::ImageList*> Icons{this, nullptr}, SmallIcons{this, nullptr};
  Property<bool> HideColumnHeaders{this}, FullRowSelect{this}, HideSelection{this, true};
  Property<int> LabelEdit{this, 0};
  ColumnHeaderCollection ColumnHeaders{*this};
  ListItemCollection ListItems{*this};

  // The selected item; nullptr when none. Setting one selects only it.
  ListItem* SelectedItem() const { return selected_; }
  void SelectedItem(ListItem* item);
  std::function<void(ListItem& item)> ItemClick;
  // The user clicked an item.
  void userClickItem(ListItem& item);

 private:
  friend class ListItemCollection;
  ListItem* selected_ = nullptr;
};

}  // namespace kv
