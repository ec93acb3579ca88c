// Saving a settings file that another program may have saved since a window read it (the user
// profiles, the register options, the qualifier tables): the save reads the file as it is now and
// applies to it only what this window changed, item by item (a user, an option, a table). An item
// this window changed that the file now holds otherwise than the window read it refuses the whole
// save with ChangedThereMessage, and the window reads the file again: another program's change is
// never undone without a word, and this window's is never half saved. From its re-read to the
// file's replacement a save holds the lock of the file's folder (kv::FolderLock, run through
// kv::RunLockedStep), so two programs saving at once never merge into the same read: one waits for
// the other a few seconds, and a lock still held then, or one that cannot be taken, is told by
// the save's error box (shown with the lock let go; Retry saves afresh). Pure rules over values
// the caller reads; knows no file and no window.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>


namespace SettingsMerge {

inline constexpr const char* NotSavedMessage = "The change was not saved.";
// The refusal of a save that met another program's change of the same item.
inline constexpr const char* ChangedThereMessage =
    "The change was not saved: another program changed the same setting meanwhile. The window now shows the "
    "setting as that program saved it.";

// What a save does with one item, from the item as the window read it, as the window holds it now
// and as the file holds it now (null where the item is absent: new in the window, deleted there,
// or not in the file).
enum class Step {
  Keep,    // the file's item stays: unchanged here, or changed alike in both
  Take,    // the window's item replaces the file's (a deletion when the window holds none)
  Refuse,  // changed here, and the file no longer holds it as read: another program changed it
};
template <class T>
Step MergeItem(const T* asRead, const T* held, const T* onDisk) {
  const bool changedHere = (asRead == nullptr) != (held == nullptr) || (asRead && held && !(*asRead == *held));
  if (!changedHere) return Step::Keep;
  const bool asInFile = (onDisk == nullptr) == (held == nullptr) && (onDisk == nullptr || *onDisk == *held);
  if (asInFile) return Step::Keep;
  const bool fileAsRead = (onDisk == nullptr) == (asRead == nullptr) && (onDisk == nullptr || *onDisk == *asRead);
  return fileAsRead ? Step::Take : Step::Refuse;
}

// An item as a window holds it, with the position in the as-read list it came from (-1: made in
// the window). A renamed item keeps its position; a deleted one is no longer held.
template <class Item>
struct Held {
  int asRead = -1;
  Item item;
};

// Named items (users, tables), one name each, names compared through keyOf. The result is the
// file's list with the window's changes: a changed item in the place the file holds it, a deleted
// one left out, a new one added at the end. nullopt when an item must be refused (MergeItem), or
// when two items of the result would share a name (a rename or a new item meeting a name the
// other program gave). An item is found in the file by the name it was read with.
template <class Item, class KeyOf>
std::optional<std::vector<Item>> MergeNamedItems(const std::vector<Item>& asRead, const std::vector<Held<Item>>& held,
                                                 const std::vector<Item>& onDisk, KeyOf keyOf) {
  const auto inFile = [&](const Item& item) -> int {
    for (std::size_t i = 0; i < onDisk.size(); ++i)
      if (keyOf(onDisk[i]) == keyOf(item)) return static_cast<int>(i);
    return -1;
  };
  std::vector<const Item*> heldOf(asRead.size(), nullptr);
  for (const Held<Item>& h : held)
    if (h.asRead >= 0 && static_cast<std::size_t>(h.asRead) < asRead.size()) heldOf[static_cast<std::size_t>(h.asRead)] = &h.item;
  std::vector<std::optional<Item>> slots(onDisk.begin(), onDisk.end());
  for (std::size_t i = 0; i < asRead.size(); ++i) {
    const int at = inFile(asRead[i]);
    const Item* disk = at >= 0 ? &onDisk[static_cast<std::size_t>(at)] : nullptr;
    switch (MergeItem(&asRead[i], heldOf[i], disk)) {
      case Step::Refuse: return std::nullopt;
      case Step::Keep: break;
      case Step::Take:
        if (heldOf[i]) slots[static_cast<std::size_t>(at)] = *heldOf[i];
        else slots[static_cast<std::size_t>(at)].reset();
        break;
    }
  }
  std::vector<Item> merged;
  for (auto& slot : slots)
    if (slot) merged.push_back(std::move(*slot));
  for (const Held<Item>& h : held) {
    if (h.asRead >= 0) continue;
    const int at = inFile(h.item);
    switch (MergeItem<Item>(nullptr, &h.item, at >= 0 ? &onDisk[static_cast<std::size_t>(at)] : nullptr)) {
      case Step::Refuse: return std::nullopt;
      case Step::Keep: break;
      case Step::Take: merged.push_back(h.item); break;
    }
  }
  for (std::size_t i = 0; i < merged.size(); ++i)
    for (std::size_t j = i + 1; j < merged.size(); ++j)
      if (keyOf(merged[i]) == keyOf(merged[j])) return std::nullopt;
  return merged;
}

// The items the window made or changed since it read asRead, in the window's order: what a save
// writes into a file gone since the read (deleted by hand), which holds no other program's item
// to keep or to meet. Items read and left alone are not written back from the old read.
template <class Item>
std::vector<Item> ItemsChangedHere(const std::vector<Item>& asRead, const std::vector<Held<Item>>& held) {
  std::vector<Item> changed;
  for (const Held<Item>& h : held) {
    const bool read = h.asRead >= 0 && static_cast<std::size_t>(h.asRead) < asRead.size();
    if (!read || !(asRead[static_cast<std::size_t>(h.asRead)] == h.item)) changed.push_back(h.item);
  }
  return changed;
}

}  // namespace SettingsMerge
