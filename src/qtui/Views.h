// The views of the controls this backend draws, registered by kind. installStandardViews() runs
// once when the backend starts; a subsystem with controls of its own (the grids) adds its
// register function to it (registerGridViews, in GridViews.h).
#pragma once

#include <QPoint>

namespace kv {
class Menu;
}

namespace kv::qt {

class FormWindow;

// The intrinsic controls: button, label, text box, check and option buttons, frame, image,
// picture box, scroll bar, line, timer, combo and list boxes.
void registerIntrinsicViews();
// Menus, toolbar, status bar, progress bar, tree view, list view, tab control, image list and
// the document preview.
void registerCommonViews();

void installStandardViews();

// Shows a menu's items as a pop-up at a point of the screen and waits; returns the item chosen
// (not clicked: the caller runs it), nullptr when the user chose none.
Menu* runPopupMenu(FormWindow& window, Menu& menu, QPoint global, Menu* defaultItem);

}  // namespace kv::qt
