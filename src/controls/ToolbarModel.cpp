/*
 * Turns colon-separated key lists into toolbar buttons whose pictures come from a small and a
 * large image list. ParseButtonDefinitions and LoadToolbarImageKeys prepare the lists: they key
 * each picture and put the tooltips in the large list's tags. BuildToolbar later looks up those
 * keys and tags, so that setup must have run first. A failed lookup raises RuntimeError, which the
 * builders catch to stop early.
 */
#include "controls/ToolbarModel.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace ToolbarModel {
namespace {

// Cuts at every `at`, keeping empty pieces, so "a::b:" gives "a", "", "b", "". An empty text still
// gives one empty piece, never an empty vector.
std::vector<std::string> split(std::string_view text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(at, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// A prefix test, so "Separator2" also counts; substr clamps, so shorter entries simply compare
// unequal.
bool isSeparator(std::string_view entry) { return entry.substr(0, 9) == "Separator"; }

}  // namespace

void ParseButtonDefinitions(std::string_view definition, std::vector<std::string>& keys,
                            std::vector<std::string>& tooltips) {
  auto pieces = split(definition, ':');
  // split always returns at least one piece, so pop_back is safe: "Post?Tip:Help:" leaves
  // "Post?Tip" and "Help", giving keys Post and Help with tooltips Tip and Help.
  pieces.pop_back();  // the text after the last ":"
  keys.assign(pieces.size(), {});
  tooltips.assign(pieces.size(), {});
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto parts = split(pieces[i], '?');
    keys[i] = parts[0];
    // Only exactly one "?" yields a separate tooltip; "a?b?c" splits into three parts, so its
    // tooltip falls back to the key "a".
    tooltips[i] = parts.size() == 2 ? parts[1] : parts[0];
  }
}

void LoadToolbarImageKeys(kv::Toolbar& toolbar, kv::ImageList& small, kv::ImageList& large,
                          const std::vector<std::string>& keys, const std::vector<std::string>& tooltips) {
  const int n = static_cast<int>(keys.size());
  bool smallTold = false, largeTold = false;
  for (int i = 0; i < n; ++i) {
    // ListImages is 1-based, so picture i + 1 takes key i.
    if (small.ListImages.Count() > i) {
      small.ListImages(i + 1).Key = keys[i];
    } else if (!smallTold) {
      smallTold = true;
      kv::MsgBox("Small image list (" + std::to_string(small.ListImages.Count()) + ") less then toolbar items(" +
                 std::to_string(n) + ")");
    }
    if (large.ListImages.Count() > i) {
      large.ListImages(i + 1).Key = keys[i];
      large.ListImages(i + 1).Tag = i < static_cast<int>(tooltips.size()) ? tooltips[i] : std::string();
    } else if (!largeTold) {
      largeTold = true;
      kv::MsgBox("Large image list (" + std::to_string(large.ListImages.Count()) + ") less then toolbar items(" +
                 std::to_string(n) + ")");
    }
  }
  // Binding the small list also re-points any existing buttons at the newly keyed pictures.
  SetToolbarImageList(toolbar, small, large, true);
}

void BuildToolbar(kv::Toolbar& toolbar, const kv::ImageList& large, std::string_view list, bool showCaptions) {
  toolbar.Buttons.Clear();
  // The old buttons are already cleared, so an empty list leaves the toolbar empty.
  if (list.empty()) return;
  try {
    for (const std::string& entry : split(list, ':')) {
      // Empty entries from doubled or trailing colons add no button.
      if (entry.empty()) continue;
      kv::Button& b = toolbar.Buttons.Add();
      if (isSeparator(entry)) {
        // A separator gets no key, caption or picture.
        b.Style = kv::tbrstyle::Separator;
        continue;
      }
      b.Caption = showCaptions ? entry : std::string();
      b.Description = entry;
      // Keys are unique within a toolbar.
      if (toolbar.Buttons.exists(entry)) kv::throwKeyNotUnique();
      b.Key = entry;
      // The tooltip always comes from the large list's tag, while the picture index below comes
      // from whichever list is bound.
      b.ToolTipText = large.ListImages(entry).Tag();
      const kv::ImageList* bound = toolbar.ImageList();
      // With no list bound, the build stops here.
      if (!bound) kv::throwElementNotFound();
      b.Image = bound->ListImages(entry).Index();
    }
  } catch (const kv::RuntimeError&) {
    // The build stops at the first entry that fails; what was built stays.
  }
}

void SetToolbarImageList(kv::Toolbar& toolbar, kv::ImageList& small, kv::ImageList& large, bool useSmall) {
  kv::ImageList& chosen = useSmall ? small : large;
  // Bound before the loop, so later BuildToolbar lookups use this list even if re-pointing stops
  // early.
  toolbar.ImageList = &chosen;
  try {
    for (const auto& b : toolbar.Buttons)
      if (!b->Key().empty()) b->Image = chosen.ListImages(b->Key()).Index();
  } catch (const kv::RuntimeError&) {
    // Re-pointing stops at the first key without a picture.
  }
}

void ShowToolbarCaptions(kv::Toolbar& toolbar, bool show) {
  // The caption is the key, so a separator's empty key gives an empty caption either way.
  for (const auto& b : toolbar.Buttons) b->Caption = show ? b->Key() : std::string();
}

void EnableToolbarButton(kv::Toolbar& toolbar, std::string_view key, bool enabled) {
  kv::Button* b = toolbar.Buttons.find(std::string(key));
  // Hidden buttons keep their state, and an unknown key changes nothing.
  if (b && b->Visible()) b->Enabled = enabled;
}

bool ToolbarHasButton(const kv::Toolbar& toolbar, std::string_view key) {
  // Compares the description, not the key.
  for (const auto& b : toolbar.Buttons)
    if (b->Description() == key) return true;
  return false;
}

std::vector<std::string> SplitButtonList(std::string_view list) {
  // Unlike split, an empty text gives no entries rather than one empty entry.
  if (list.empty()) return {};
  return split(list, ':');
}

// Reverses SplitButtonList for non-empty input; both an empty vector and a single empty key join
// to "".
std::string JoinButtonList(const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) out += ':';
    out += keys[i];
  }
  return out;
}

}  // namespace ToolbarModel
