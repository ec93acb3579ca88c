// Menus: the items of a window's menu bar and their sub-menus, as controls of the window. An item
// without a parent is a menu-bar title; a caption of "-" is a separator. The caption may hold an
// "&" access key and, after a TAB, the shortcut text shown at the right. A Shortcut key chord runs
// the item's Click from anywhere in the window while the item is enabled and visible. Items form
// arrays loaded at run time like other controls; a loaded item sits after its array's last item.
// A menu title hidden from the bar still serves as a pop-up (Form::PopupMenu).
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

// A key with its shift state (shiftmask bits); keyCode 0 is none.
struct KeyChord {
  int keyCode = 0;
  int shift = 0;
  bool operator==(const KeyChord&) const = default;
  explicit operator bool() const { return keyCode != 0; }
};
// "Ctrl+I", "F3", "Shift+Del": the desktop's text of a chord.
std::string shortcutText(const KeyChord& chord);

class Menu : public Control {
 public:
  // parent: the menu this item belongs to; nullptr for a menu-bar title.
  Menu(Form& form, std::string name, int index = -1, Menu* parent = nullptr);
  ~Menu() override;
  ControlKind kind() const override { return ControlKind::Menu; }

  Property<std::string> Caption{this};
  Property<bool> Checked{this};
  Property<KeyChord> Shortcut{this};

  Menu* parent() const { return parent_; }
  // The items of this menu in display order.
  const std::vector<Menu*>& items() const { return items_; }
  void setParent(Menu* parent);
  // Moves one of this menu's items to stand just before another of them (an item array loaded
  // at run time into the middle of a menu).
  void moveItemBefore(Menu& item, Menu& before);
  bool isSeparator() const { return Caption() == "-"; }

  bool canTakeFocus() const override { return false; }
  std::string captionText() const override { return Caption(); }
  void copyPropertiesFrom(const Control& other) override;
  // The user chose the item.
  void userClick();

 private:
  Menu* parent_ = nullptr;
  std::vector<Menu*> items_;
};

}  // namespace kv
