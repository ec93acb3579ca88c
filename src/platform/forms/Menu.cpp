#include "platform/forms/Menu.h"

#include <algorithm>

#include "platform/forms/Form.h"

namespace kv {

std::string shortcutText(const KeyChord& chord) {
  if (!chord) return {};
  std::string text;
  if (chord.shift & shiftmask::Ctrl) text += "Ctrl+";
  if (chord.shift & shiftmask::Alt) text += "Alt+";
  if (chord.shift & shiftmask::Shift) text += "Shift+";
  int k = chord.keyCode;
  if (k >= key::F1 && k <= key::F12) return text + "F" + std::to_string(k - key::F1 + 1);
  switch (k) {
    case key::Delete: return text + "Del";
    case key::Insert: return text + "Ins";
    case key::Back: return text + "Bksp";
    case key::Return: return text + "Enter";
    case key::Escape: return text + "Esc";
    case key::Tab: return text + "Tab";
    default: break;
  }
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return text + static_cast<char>(k);
  return text + "#" + std::to_string(k);
}

Menu::Menu(Form& form, std::string name, int index, Menu* parent) : Control(form, std::move(name), index) {
  setParent(parent);
}

Menu::~Menu() {
  setParent(nullptr);
  for (Menu* m : items_) m->parent_ = nullptr;
}

void Menu::setParent(Menu* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& v = parent_->items_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_->propertyChanged();
  }
  parent_ = parent;
  if (!parent_) return;
  auto& v = parent_->items_;
  // An element of an item array goes after the last element of its array already there.
  auto pos = v.end();
  if (index() >= 0) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if ((*it)->name() == name() && (*it)->index() < index()) pos = it + 1;
  }
  v.insert(pos, this);
  parent_->propertyChanged();
}

void Menu::moveItemBefore(Menu& item, Menu& before) {
  auto& v = items_;
  auto from = std::find(v.begin(), v.end(), &item);
  if (from == v.end() || std::find(v.begin(), v.end(), &before) == v.end() || &item == &before) return;
  v.erase(from);
  v.insert(std::find(v.begin(), v.end(), &before), &item);
  propertyChanged();
}

void Menu::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const Menu&>(other);
  Caption = o.Caption();
  Checked = o.Checked();
  setParent(o.parent());
}

void Menu::userClick() {
  if (!Enabled() || !Click) return;
  // As a click into the grid would, an open editor hands its text over before the command reads
  // the rows; a text refused there leaves the command unrun.
  if (!form().CommitEdits()) return;
  if (Enabled() && Click) Click();
}

}  // namespace kv
