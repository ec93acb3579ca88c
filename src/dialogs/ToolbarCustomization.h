// Letting the user rearrange a window's toolbar in the customisation window.
#pragma once

#include <string>

namespace kv {
class Toolbar;
class ImageList;
}  // namespace kv

namespace ToolbarCustomization {

// allList: every key of the window's definition joined with ":"; currentList and defaultList:
// lists of keys. Shows the window modally; the caller's toolbar changes as the user works. On
// return newCurrentList is what the toolbar shows, smallPictures and captionsShown the choices.
void CustomizeToolbar(kv::Toolbar& toolbar, const std::string& allList, const std::string& currentList,
                      const std::string& defaultList, kv::ImageList& large, kv::ImageList& small, bool& smallPictures,
                      bool& captionsShown, std::string& newCurrentList);

}  // namespace ToolbarCustomization
