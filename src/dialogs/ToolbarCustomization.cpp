/*
 * Runs the customisation window modally for a caller's toolbar. The key lists and image lists go
 * in before Init binds the toolbar. After the window hides, the choices are read back and it is
 * unloaded.
 */
#include "dialogs/ToolbarCustomization.h"

#include "dialogs/ToolbarCustomizationWindow.h"

namespace ToolbarCustomization {

void CustomizeToolbar(kv::Toolbar& toolbar, const std::string& allList, const std::string& currentList,
                      const std::string& defaultList, kv::ImageList& large, kv::ImageList& small, bool& smallPictures,
                      bool& captionsShown, std::string& newCurrentList) {
  ToolbarCustomizationWindow w;
  w.Load();
  w.SetAll(allList + ":");
  w.SetCurrent(currentList);
  w.SetDefault(defaultList);
  w.SetimlToolbarLarge(large);
  w.SetimlToolbarSmall(small);
  w.Init(toolbar, small, large);
  w.chkSize.Value = smallPictures ? 1 : 0;
  w.ShowText(captionsShown);
  w.Show(kv::vbModal);
  newCurrentList = w.GetCurrent();
  smallPictures = w.chkSize.Value() == 1;
  captionsShown = w.cboDisplay.ListIndex() != 0;
  w.Unload();
}

}  // namespace ToolbarCustomization
