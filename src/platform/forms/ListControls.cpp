/*
 * Keeps the items of the combo box and the list box, and turns program writes and user actions on
 * those controls into selection changes and Click, Change and DropDown events. ListEntries holds
 * the texts and item data. Each control keeps its own selected index beside it and moves that
 * index whenever items are inserted or removed before it. ComboBox keeps its Text and selection in
 * step through the Text property's hook (textSet) and through ListIndex, using quiet writes so one
 * action does not fire its events twice. ListBox also keeps one selected flag per item, in step
 * with the items.
 */
#include "platform/forms/ListControls.h"

#include <algorithm>

#include "platform/forms/TextSelection.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace kv {
namespace {

// Case folding of list searches and sorting: ASCII letters, as the list controls compare.
std::string folded(std::string_view s) {
  // Only ASCII 'A'..'Z' change, so bytes of other letters compare as they are.
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) { return folded(a) < folded(b); }

}  // namespace

// --- ListEntries ---

void ListEntries::check(int index) const {
  if (index < 0 || index >= count()) throw RuntimeError(381, "Invalid property array index");
}

int ListEntries::add(const std::string& text, int index, bool sorted) {
  // index == count() appends; a negative index means "choose the place", and an explicit index is
  // used even in a sorted list.
  if (index > count()) throw RuntimeError(err::InvalidProcedureCall);
  if (index < 0) {
    if (sorted) {
      // upper_bound puts the new text after every item that folds equal to it, so equal items keep
      // the order they were added in. For example, adding "banana" to "apple", "Banana" gives
      // index 2. It presumes the items are already in folded order.
      auto it = std::upper_bound(items_.begin(), items_.end(), text,
                                 [](const std::string& t, const Item& i) { return lessIgnoringCase(t, i.text); });
      index = static_cast<int>(it - items_.begin());
    } else {
      index = count();
    }
  }
  items_.insert(items_.begin() + index, Item{text, 0});
  return index;
}

void ListEntries::remove(int index) {
  // Unlike the readers, which report 381 through check, removal reports an invalid procedure call.
  if (index < 0 || index >= count()) throw RuntimeError(err::InvalidProcedureCall);
  items_.erase(items_.begin() + index);
}

const std::string& ListEntries::text(int index) const {
  check(index);
  return items_[index].text;
}

void ListEntries::setText(int index, const std::string& text) {
  check(index);
  items_[index].text = text;
}

long ListEntries::data(int index) const {
  check(index);
  return items_[index].data;
}

void ListEntries::setData(int index, long value) {
  check(index);
  items_[index].data = value;
}

int ListEntries::find(const std::string& text, bool ignoreCase) const {
  // With ignoreCase both sides are folded, so "ABC" finds "abc"; without it only an exact match
  // counts.
  std::string want = ignoreCase ? folded(text) : text;
  for (int i = 0; i < count(); ++i)
    if ((ignoreCase ? folded(items_[i].text) : items_[i].text) == want) return i;
  return -1;
}

int ListEntries::findPrefix(const std::string& prefix, int after) const {
  int n = count();
  if (n == 0) return -1;
  // In any case of any alphabet, as names are compared (ИП Петров for "ип п", İstanbul for "ist").
  std::string want = FoldCase(prefix);
  // An out-of-range `after`, -1 included, searches from item 0. Otherwise the search starts just
  // past it: with 5 items and after = 3 the order is 4, 0, 1, 2, 3, so `after` itself is tried
  // last.
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    // compare(0, size, want) needs the item to begin with the whole prefix, so an item shorter
    // than the prefix never matches, and an empty prefix matches at once.
    if (FoldCase(items_[i].text).compare(0, want.size(), want) == 0) return i;
  }
  return -1;
}

void ListEntries::sort() {
  // A stable sort leaves items that fold equal in their current order.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return lessIgnoringCase(a.text, b.text); });
}

// --- ComboBox ---

void ComboBox::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  // The cast presumes `other` is a ComboBox; each assignment goes through the property and
  // notifies this control when the value differs.
  const auto& o = static_cast<const ComboBox&>(other);
  Style = o.Style();
  Sorted = o.Sorted();
  Locked = o.Locked();
  MaxLength = o.MaxLength();
  DropHeight = o.DropHeight();
}

void ComboBox::textSet() {
  if (!settingFromList_) {
    // Only a drop-down list looks its text up ignoring ASCII case, and it selects the item found.
    int match = items_.find(Text(), Style() == combostyle::DropDownList);
    if (Style() == combostyle::DropDownList) {
      if (match < 0 && !Text().empty()) {
        // Undo the write: a drop-down list shows only its items.
        Text.setQuietly(listIndex_ >= 0 ? items_.text(listIndex_) : std::string());
        propertyChanged();
        throw RuntimeError(383, "'Text' property is read-only");
      }
      if (match != listIndex_) {
        // Selecting through ListIndex replaces the text with the item's own spelling and runs
        // Click. The early return skips the caret reset below, which ListIndex does itself.
        ListIndex(match);
        return;
      }
    } else if (listIndex_ >= 0 && items_.text(listIndex_) != Text()) {
      // Text typed away from the selected item's text leaves no item selected; the text is kept.
      listIndex_ = -1;
    }
  }
  selStart_ = 0;
  selLength_ = 0;
  // A drop-down list never runs Change for a text write, only Click through ListIndex.
  if (Style() != combostyle::DropDownList && Change) Change();
}

void ComboBox::ListIndex(int index) {
  if (index < -1 || index >= ListCount()) throw RuntimeError(err::InvalidPropertyValue);
  // Rewriting the current index runs neither Click nor any notification.
  if (index == listIndex_) return;
  listIndex_ = index;
  settingFromList_ = true;
  std::string shown = index >= 0 ? items_.text(index) : std::string();
  // Showing the item's text is not an edit: Change stays quiet, as it does for a picked item.
  Text.setQuietly(shown);
  settingFromList_ = false;
  selStart_ = 0;
  selLength_ = 0;
  propertyChanged();
  if (Click) Click();
}

void ComboBox::List(int index, const std::string& text) {
  items_.setText(index, text);
  propertyChanged();
}

void ComboBox::AddItem(const std::string& text, int index) {
  // items_.add validates the index first, so a failed add leaves NewIndex and ListIndex untouched.
  int at = items_.add(text, index, Sorted());
  newIndex_ = at;
  // Keeps the selection on the same item: with item 2 selected, inserting at 1 moves it to 3. -1
  // is never >= at, so "none" stays none.
  if (listIndex_ >= at) ++listIndex_;
  propertyChanged();
}

void ComboBox::RemoveItem(int index) {
  items_.remove(index);
  if (listIndex_ == index) {
    listIndex_ = -1;
    // Only a drop-down list blanks its text when its item goes; an editable combo keeps the text
    // shown.
    if (Style() == combostyle::DropDownList) Text.setQuietly({});
  } else if (listIndex_ > index) {
    --listIndex_;
  }
  propertyChanged();
}

void ComboBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  // Clearing empties the text of every style, as the runtime does.
  Text.setQuietly({});
  selStart_ = selLength_ = 0;
  propertyChanged();
}

void ComboBox::clampSelection() { textsel::clamp(Text(), selStart_, selLength_); }

void ComboBox::SelStart(int start) {
  textsel::setStart(Text(), start, selStart_, selLength_);
  propertyChanged();
}

void ComboBox::SelLength(int length) {
  textsel::setLength(Text(), length, selStart_, selLength_);
  propertyChanged();
}

std::string ComboBox::SelText() const { return textsel::selected(Text(), selStart_, selLength_); }

void ComboBox::SelText(const std::string& text) {
  if (Style() == combostyle::DropDownList) return;
  int caret = 0;
  // replaced returns the new text and sets caret for after the inserted text; userEdited then
  // applies it as typing, so Locked also blocks it and Change runs when the text differs.
  const std::string t = textsel::replaced(Text(), selStart_, selLength_, text, caret);
  userEdited(t, caret);
}

void ComboBox::ShowDropDown() {
  if (dropped_) return;
  dropped_ = true;
  propertyChanged();
  if (DropDown) DropDown();
}

void ComboBox::CloseDropDown() {
  if (!dropped_) return;
  dropped_ = false;
  // Closing runs no event.
  propertyChanged();
}

void ComboBox::userSelect(int index) {
  if (index < 0 || index >= ListCount()) return;
  // Compared before ListIndex rewrites Text, otherwise the text would always match the item
  // afterwards.
  bool textChanges = Text() != items_.text(index);
  if (index == listIndex_) {
    if (Click) Click();
    return;
  }
  ListIndex(index);
  // ListIndex already ran Click, so Change comes second and only when the shown text actually
  // differed.
  if (textChanges && Style() != combostyle::DropDownList && Change) Change();
}

void ComboBox::userEdited(const std::string& text, int caret) {
  if (Style() == combostyle::DropDownList || Locked()) return;
  bool changed = text != Text();
  // Quiet, so the Text hook (textSet) does not run and the selection is settled here instead.
  Text.setQuietly(text);
  if (listIndex_ >= 0 && items_.text(listIndex_) != text) listIndex_ = -1;
  selStart_ = caret;
  selLength_ = 0;
  clampSelection();
  propertyChanged();
  if (changed && Change) Change();
}

void ComboBox::userDropDown(bool open) {
  if (open == dropped_) return;
  dropped_ = open;
  // No propertyChanged: the widget that reported the change already shows it.
  if (open && DropDown) DropDown();
}

// --- ListBox ---

void ListBox::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const ListBox&>(other);
  Sorted = o.Sorted();
  MultiSelect = o.MultiSelect();
  Style = o.Style();
}

void ListBox::ListIndex(int index) {
  if (index < -1 || index >= ListCount()) throw RuntimeError(err::InvalidPropertyValue);
  // A single-selection list clears every flag, so ListIndex(-1) leaves nothing selected. A
  // multi-selection list keeps the other flags and only adds this one.
  if (MultiSelect() == 0) std::fill(selected_.begin(), selected_.end(), false);
  if (index >= 0) selected_[index] = true;
  bool changed = index != listIndex_;
  listIndex_ = index;
  propertyChanged();
  if (changed && Click) Click();
}

void ListBox::List(int index, const std::string& text) {
  items_.setText(index, text);
  propertyChanged();
}

std::string ListBox::Text() const { return listIndex_ >= 0 ? items_.text(listIndex_) : std::string(); }

void ListBox::AddItem(const std::string& text, int index) {
  int at = items_.add(text, index, Sorted());
  // selected_ gets one flag per item at the same position, keeping the two vectors the same
  // length.
  selected_.insert(selected_.begin() + at, false);
  newIndex_ = at;
  if (listIndex_ >= at) ++listIndex_;
  propertyChanged();
}

void ListBox::RemoveItem(int index) {
  items_.remove(index);
  selected_.erase(selected_.begin() + index);
  if (listIndex_ == index) listIndex_ = -1;
  else if (listIndex_ > index) --listIndex_;
  // Keeps TopIndex on an existing item, or 0 once the list is empty; for example 3 items with
  // TopIndex 2 become 2 items with TopIndex 1.
  topIndex_ = std::min(topIndex_, std::max(0, ListCount() - 1));
  propertyChanged();
}

void ListBox::Clear() {
  items_.clear();
  selected_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  topIndex_ = 0;
  propertyChanged();
}

bool ListBox::Selected(int index) const {
  if (index < 0 || index >= ListCount()) throw RuntimeError(381, "Invalid property array index");
  return selected_[index];
}

void ListBox::Selected(int index, bool selected) {
  if (index < 0 || index >= ListCount()) throw RuntimeError(381, "Invalid property array index");
  if (MultiSelect() == 0) {
    // In a single-selection list the flag follows ListIndex. Clearing the flag of an item that is
    // not the current one changes nothing.
    if (selected) ListIndex(index);
    else if (index == listIndex_) ListIndex(-1);
    return;
  }
  selected_[index] = selected;
  bool changed = listIndex_ != index;
  // In a multi-selection list the index moves to the item just toggled, whether it was set or
  // cleared.
  listIndex_ = index;
  propertyChanged();
  if (changed && Click) Click();
}

int ListBox::SelCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

void ListBox::TopIndex(int index) {
  // An empty list accepts any non-negative index; a filled list needs one of its items.
  if (index < 0 || (index >= ListCount() && ListCount() > 0)) throw RuntimeError(err::InvalidPropertyValue);
  topIndex_ = index;
  propertyChanged();
}

void ListBox::userSelect(int index) {
  if (index < 0 || index >= ListCount()) return;
  if (MultiSelect() != 0) {
    // A click toggles the item's flag and moves ListIndex to it.
    Selected(index, !selected_[index]);
    return;
  }
  if (index == listIndex_) {
    if (Click) Click();
    return;
  }
  ListIndex(index);
}

}  // namespace kv
