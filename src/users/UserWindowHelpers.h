// What the user windows share: rows of command buttons, the minimum size of a window, the
// tooltip of a list grid, the check of a password typed twice, and the error box of a failing
// step. Owns nothing.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/StepRunner.h"

namespace UserWindowHelpers {

struct ButtonDesign {
  int index;
  const char* caption;
  const char* tip;
};
// Makes the buttons in one row from left to right, 120 twips apart.
void AddButtonRow(kv::ControlArray<kv::CommandButton>& buttons, std::initializer_list<ButtonDesign> designs, int left,
                  int top, int width, int height = 375);
// Grows the window by the shortfall when its inner size is below the minimum.
void EnsureClientSize(kv::Form& window, int minWidth, int minHeight);
// The tooltip of a grid under the mouse (no button pressed): headerTip over the heading row, the
// text of a cell too narrow for it, else empty. Written only when it changes.
void SetCellTip(kv::Form& window, kv::FlexGrid& grid, int button, const std::string& headerTip);
// The mouse on a user list (the Manage Users list and its copy in Copy Permissions): a
// double-click on a user row runs the action, the right button pops the menu up, the tooltip
// follows SetCellTip, and the scroll tip shows the first sorted column of names, description and
// Disabled (the names when none is sorted).
void WireUserListGrid(kv::Form& window, kv::FlexGrid& grid, kv::Menu& popup, std::function<void()> doubleClick);
// A password typed twice: both given and equal, letter case ignored. Otherwise the message, with
// the focus on the box to correct.
bool PasswordPairValid(kv::TextBox& password, kv::TextBox& verify);
// The error box of a failing step: "Error: ", the number and the description, then the phrase and
// the detail (a file, a key) on lines of their own; Abort, Retry or Ignore.
kv::StepAsk ErrorBoxAsk(std::string phrase, std::string detail);

}  // namespace UserWindowHelpers
