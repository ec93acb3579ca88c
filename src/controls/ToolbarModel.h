// The toolbar model: a window describes its buttons once as a definition text ("Post?Post
// (Ctrl + T):Split?Split Transaction:Help:"), and shows a list of keys ("Post:Separator:Help")
// as toolbar buttons with captions and pictures from its two image lists (small and large). A key
// is the button's key, description, caption and picture key; an entry beginning "Separator" is a
// separator. The tooltip of each button lives in the tag of its picture in the large list.
// Holds no state: the toolbar, the image lists and the key lists belong to the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/CommonControls.h"

namespace ToolbarModel {

// One key and one tooltip per entry closed by ":"; the piece after the last ":" is ignored. The
// tooltip is the text after a single "?", else the key.
void ParseButtonDefinitions(std::string_view definition, std::vector<std::string>& keys,
                            std::vector<std::string>& tooltips);
// Gives picture n of each list the n-th key (and the large pictures their tooltips), telling once
// per list when it has fewer pictures than keys; then binds the small list to the toolbar.
void LoadToolbarImageKeys(kv::Toolbar& toolbar, kv::ImageList& small, kv::ImageList& large,
                          const std::vector<std::string>& keys, const std::vector<std::string>& tooltips);
// Replaces the buttons by one per non-empty entry of the list. Stops silently at the first entry
// that fails (a key without a picture, a key used twice): what was built before it stays.
void BuildToolbar(kv::Toolbar& toolbar, const kv::ImageList& large, std::string_view list, bool showCaptions);
// Binds the small (or large) list and re-points every keyed button at its picture there; stops
// silently at the first key without a picture.
void SetToolbarImageList(kv::Toolbar& toolbar, kv::ImageList& small, kv::ImageList& large, bool useSmall);
void ShowToolbarCaptions(kv::Toolbar& toolbar, bool show);
// Enables or disables the visible button of that key; anything else is ignored.
void EnableToolbarButton(kv::Toolbar& toolbar, std::string_view key, bool enabled);
// Whether a button's description equals the key (a separator's description is empty).
bool ToolbarHasButton(const kv::Toolbar& toolbar, std::string_view key);
// The entries cut at every ":", empty ones included; an empty text is an empty list.
std::vector<std::string> SplitButtonList(std::string_view list);
std::string JoinButtonList(const std::vector<std::string>& keys);

}  // namespace ToolbarModel
