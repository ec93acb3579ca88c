// The two list controls: the combo box (an editable drop-down, a simple combo, or a drop-down
// list) and the list box. Items are texts with a long of item data each, indexed from 0; a sorted
// control inserts new items in case-insensitive order. A program write of ListIndex runs Click,
// as the runtime does, and a write of a combo's Text runs Change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

// The items of a list control.
class ListEntries {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  // Adds at index (-1: at the end, or in sorted place when sorted); returns the index used.
  int add(const std::string& text, int index, bool sorted);
  void remove(int index);  // error 5 for an index out of range
  void clear() { items_.clear(); }
  const std::string& text(int index) const;  // error 381 out of range
  void setText(int index, const std::string& text);
  long data(int index) const;
  void setData(int index, long value);
  // First item equal to the text, ignoring case or not; -1 when none.
  int find(const std::string& text, bool ignoreCase) const;
  // The list-box find-string search: the first item after `after` whose start equals the prefix
  // ignoring case, searching to the end and wrapping to the start; -1 when none (the whole list
  // for after = -1). An empty prefix matches the first item searched.
  int findPrefix(const std::string& prefix, int after) const;
  void sort();

 private:
  struct Item {
    std::string text;
    long data = 0;
  };
  void check(int index) const;
  std::vector<Item> items_;
};

namespace combostyle {
inline constexpr int DropDownCombo = 0, SimpleCombo = 1, DropDownList = 2;
}  // namespace combostyle

class ComboBox : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::ComboBox; }

  Property<int> Style{this, combostyle::DropDownCombo};
  Property<bool> Sorted{this}, Locked{this};
  // The text shown. In a drop-down list it must be an item's text (error 383 otherwise) and
  // selects that item. A program write runs Change.
  Property<std::string> Text{this, {}, [](PropertyOwner& o) { static_cast<ComboBox&>(o).textSet(); }};
  Property<int> MaxLength{this, 0};
  // Height of the dropped list in pixels (0: the desktop's default).
  Property<int> DropHeight{this, 0};

  int ListIndex() const { return listIndex_; }
  // Selects an item (-1: none) and shows its text; runs Click when the index changes. Error 380
  // for an index out of range.
  void ListIndex(int index);
  int ListCount() const { return items_.count(); }
  const std::string& List(int index) const { return items_.text(index); }
  void List(int index, const std::string& text);
  long ItemData(int index) const { return items_.data(index); }
  void ItemData(int index, long value) { items_.setData(index, value); }
  int NewIndex() const { return newIndex_; }
  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  const ListEntries& items() const { return items_; }

  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SelStart(int start);
  void SelLength(int length);
  std::string SelText() const;
  void SelText(const std::string& text);

  // Opens or closes the drop-down list as the program asks (the desktop's showPopup/hidePopup);
  // opening runs DropDown.
  void ShowDropDown();
  void CloseDropDown();
  bool droppedDown() const { return dropped_; }

  std::function<void()> Change, DropDown;

  bool keepsEnter() const override { return false; }
  void copyPropertiesFrom(const Control& other) override;

  // The user picked an item from the list: it becomes the selection, runs Click (and Change in
  // an editable combo, whose text changed).
  void userSelect(int index);
  // The user typed into the edit part: takes the text and caret, runs Change.
  void userEdited(const std::string& text, int caret);
  // The user opened or closed the list.
  void userDropDown(bool open);

 private:
  void textSet();
  void clampSelection();
  ListEntries items_;
  int listIndex_ = -1, newIndex_ = -1, selStart_ = 0, selLength_ = 0;
  bool dropped_ = false;
  bool settingFromList_ = false;
};

class ListBox : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::ListBox; }

  Property<bool> Sorted{this};
  Property<int> MultiSelect{this, 0};  // 0 none, 1 simple, 2 extended
  Property<int> Style{this, 0};        // 0 standard, 1 check boxes

  int ListIndex() const { return listIndex_; }
  // Selects an item (-1: none); runs Click when the index changes.
  void ListIndex(int index);
  int ListCount() const { return items_.count(); }
  const std::string& List(int index) const { return items_.text(index); }
  void List(int index, const std::string& text);
  long ItemData(int index) const { return items_.data(index); }
  void ItemData(int index, long value) { items_.setData(index, value); }
  int NewIndex() const { return newIndex_; }
  // The selected item's text; "" when none.
  std::string Text() const;
  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  const ListEntries& items() const { return items_; }

  // Selection of each item (all lists; a single-selection list keeps one at most).
  bool Selected(int index) const;
  void Selected(int index, bool selected);
  int SelCount() const;
  int TopIndex() const { return topIndex_; }
  void TopIndex(int index);

  // The find-string search of the list (case-insensitive prefix, after an index, wrapping).
  int FindString(const std::string& prefix, int after = -1) const { return items_.findPrefix(prefix, after); }

  void copyPropertiesFrom(const Control& other) override;
  // The user clicked an item.
  void userSelect(int index);

 private:
  ListEntries items_;
  std::vector<bool> selected_;
  int listIndex_ = -1, newIndex_ = -1, topIndex_ = 0;
};

}  // namespace kv
