/*
 * Carries out the image list, toolbar, status bar and list view collections, the progress bar's
 * range check, and the user's clicks on toolbar buttons and list items. Each Add builds an item
 * owned by its control and sets its fields before insert, so a duplicate key throws before the
 * collection changes. It then tells the control once through propertyChanged. Removals and clears
 * likewise notify after the collection changes. The list view's removals first drop its remembered
 * selection, so the view never keeps a pointer to a destroyed item.
 */
#include "platform/forms/CommonControls.h"

#include "platform/forms/Form.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {

void throwKeyNotUnique() { throw RuntimeError(errKeyNotUnique, "Key is not unique in collection"); }
void throwElementNotFound() { throw RuntimeError(errElementNotFound, "Element not found"); }

// --- ImageList ---

ListImage& ListImageCollection::Add(int index, const std::string& key, const std::string& picture) {
  auto item = std::make_unique<ListImage>(owner_);
  item->Key.setQuietly(key);
  item->Picture.setQuietly(picture);
  ListImage& added = insert(std::move(item), index);
  owner_.propertyChanged();
  return added;
}

void ListImageCollection::Remove(int index) {
  removeAt(index);
  owner_.propertyChanged();
}

// Looks the key up first, so a missing or empty key is error 35601 before anything is removed; the
// item is then removed at its current position.
void ListImageCollection::Remove(const std::string& key) { Remove((*this)(key).Index()); }

void ListImageCollection::Clear() {
  removeAll();
  owner_.propertyChanged();
}

// --- Toolbar ---

Button& ButtonCollection::Add(int index, const std::string& key, const std::string& caption, int style, int image) {
  auto item = std::make_unique<Button>(owner_);
  item->Key.setQuietly(key);
  item->Caption.setQuietly(caption);
  item->Style.setQuietly(style);
  item->Image.setQuietly(image);
  Button& added = insert(std::move(item), index);
  owner_.propertyChanged();
  return added;
}

void ButtonCollection::Remove(int index) {
  removeAt(index);
  owner_.propertyChanged();
}

void ButtonCollection::Remove(const std::string& key) { Remove((*this)(key).Index()); }

void ButtonCollection::Clear() {
  removeAll();
  owner_.propertyChanged();
}

void Toolbar::userButtonClick(Button& button) {
  if (!Enabled() || !button.Enabled() || !button.Visible()) return;
  if (button.Style() == tbrstyle::Separator || button.Style() == tbrstyle::Placeholder) return;
  // A toolbar button is a command as a menu item is: an open editor's text first (Menu::userClick).
  if (!form().CommitEdits()) return;
  // A check button flips its Value before ButtonClick runs, so the handler sees the new state (0
  // becomes 1, 1 becomes 0).
  if (button.Style() == tbrstyle::Check) button.Value = button.Value() ? 0 : 1;
  if (ButtonClick) ButtonClick(button);
}

// --- StatusBar ---

StatusBar::StatusBar(Form& form, std::string name, int index) : Control(form, std::move(name), index) {
  Panels.Add();
}

Panel& PanelCollection::Add(int index, const std::string& key, const std::string& text) {
  auto item = std::make_unique<Panel>(owner_);
  item->Key.setQuietly(key);
  item->Text.setQuietly(text);
  Panel& added = insert(std::move(item), index);
  owner_.propertyChanged();
  return added;
}

void PanelCollection::Remove(int index) {
  removeAt(index);
  owner_.propertyChanged();
}

void PanelCollection::Clear() {
  removeAll();
  owner_.propertyChanged();
}

// --- ProgressBar ---

void ProgressBar::Value(int v) {
  if (v < Min() || v > Max()) throw RuntimeError(err::InvalidPropertyValue);
  // Setting the value it already holds returns without propertyChanged, so it causes no redraw.
  if (v == value_) return;
  value_ = v;
  propertyChanged();
}

// --- ListView ---

std::string ListItem::SubItems(int i) const {
  if (i < 1) throw RuntimeError(err::InvalidPropertyValue);
  // A column past the stored texts reads "" rather than failing: with two texts stored,
  // SubItems(5) is "".
  return i <= static_cast<int>(sub_.size()) ? sub_[i - 1] : std::string();
}

void ListItem::SubItems(int i, const std::string& text) {
  if (i < 1) throw RuntimeError(err::InvalidPropertyValue);
  // Grows the list to reach column i, leaving the columns between as "": with one text stored,
  // setting SubItems(4) also stores "" for 2 and 3.
  if (i > static_cast<int>(sub_.size())) sub_.resize(i);
  sub_[i - 1] = text;
  propertyChanged();
}

ListItem& ListItemCollection::Add(int index, const std::string& key, const std::string& text, int icon, int smallIcon) {
  auto item = std::make_unique<ListItem>(owner_);
  item->Key.setQuietly(key);
  item->Text.setQuietly(text);
  item->Icon.setQuietly(icon);
  item->SmallIcon.setQuietly(smallIcon);
  ListItem& added = insert(std::move(item), index);
  owner_.propertyChanged();
  return added;
}

void ListItemCollection::Remove(int index) {
  // The selection is dropped before removeAt destroys the item; a bad index throws 35601 here,
  // before anything changes.
  if (owner_.selected_ == &(*this)(index)) owner_.selected_ = nullptr;
  removeAt(index);
  owner_.propertyChanged();
}

void ListItemCollection::Clear() {
  // Cleared before the items are destroyed, so SelectedItem never returns a freed item.
  owner_.selected_ = nullptr;
  removeAll();
  owner_.propertyChanged();
}

ColumnHeader& ColumnHeaderCollection::Add(int index, const std::string& key, const std::string& text, int width) {
  auto item = std::make_unique<ColumnHeader>(owner_);
  item->Key.setQuietly(key);
  item->Text.setQuietly(text);
  item->Width.setQuietly(width);
  ColumnHeader& added = insert(std::move(item), index);
  owner_.propertyChanged();
  return added;
}

void ColumnHeaderCollection::Clear() {
  removeAll();
  owner_.propertyChanged();
}

void ListView::SelectedItem(ListItem* item) {
  // Each item's Selected becomes true only for the given item; nullptr deselects all.
  for (auto& i : ListItems) i->Selected.setQuietly(i.get() == item);
  selected_ = item;
  propertyChanged();
}

void ListView::userClickItem(ListItem& item) {
  SelectedItem(&item);
  if (ItemClick) ItemClick(item);
}

}  // namespace kv
