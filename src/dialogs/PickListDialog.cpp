/*
 * A list above four buttons: clicks and access keys on the buttons go through cmdListBox_Click,
 * and typing in the list goes to a TypeAheadSearch bound at load. OK and Cancel only hide the
 * window and mark the Tag of OK. The selection stays for ShowListBox to read after the modal Show
 * returns, and a double click acts as OK. Resizing keeps a minimum size, lets the list fill the
 * space above the buttons and right-aligns the buttons.
 */
#include "dialogs/PickListDialog.h"

#include <algorithm>

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/PrinterPage.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/PickList.h"
#include "platform/forms/Backend.h"

namespace {
// Compared with the whole shift state, so Ctrl+C copies only when no other modifier is held.
constexpr int kCtrlMask = 2;
}

PickListDialog::PickListDialog() : kv::Form("frmListbox") {
  Caption = "Select";
  BorderStyle = 2;
  DesignSize::SetInnerSize(*this, 5490, 1890);
  MinButton = false;
  ShowInTaskbar = false;
  lstListBox.Move(0, 0, 3525, 255);
  // Index 0 stays unused so the captions match the button indices 1 .. 4.
  const char* captions[] = {"", "O&K", "Cancel", "&Help", "&Print"};
  for (int i = 1; i <= 4; ++i) {
    auto& b = cmdListBox.add(i);
    b.Caption = captions[i];
    b.Move(1200 + (i - 1) * 1080, 1440, 972, 372);
  }
  cmdListBox(1).Default = true;
  cmdListBox(2).Cancel = true;
  cmdListBox(4).ToolTipText = "Print All Items in the List";

  cmdListBox.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdListBox_Click(i); };
    b.KeyPress = [this, i](int& k) { cmdListBox_KeyPress(i, k); };
    b.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
  lstListBox.KeyDown = [this](int& k, int s) { lstListBox_KeyDown(k, s); };
  // The search returns the key to pass on, and the list's own handling gets that value.
  lstListBox.KeyPress = [this](int& k) { k = search_.KeyPress(k); };
  lstListBox.DblClick = [this] { lstListBox_DblClick(); };
}

void PickListDialog::Form_Load() {
  FocusStyle::FormLoadHook(*this);
  // Bound at load, once the list exists on the loaded form.
  search_.Client(&lstListBox);
}

// Typing goes to the list from the start.
void PickListDialog::Form_Activate() {
  if (!ActiveControl()) lstListBox.SetFocus();
}

void PickListDialog::cmdListBox_Click(int index) {
  switch (index) {
    case 1:
      // Set before hiding, because Hide ends the modal Show in ShowListBox, which then reads the
      // Tag.
      cmdListBox(1).Tag = "1";
      Hide();
      break;
    case 2:
      Hide();
      cmdListBox(1).Tag = "True";
      break;
    case 3:
      showHelp();
      break;
    case 4:
      printList();
      // After printing, the focus returns to OK if OK is enabled.
      FocusStyle::SetFocusButtonIfEnabled(cmdListBox(1));
      break;
  }
}

void PickListDialog::showHelp() {
  // The help page is chosen by the caption without its suffix, the same stripping that names the
  // placement section.
  HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
  FocusStyle::SetFocusButtonIfEnabled(cmdListBox(1));
}

void PickListDialog::cmdListBox_KeyPress(int, int& keyAscii) {
  keyAscii = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int i = 1; i <= 4; ++i) {
    kv::CommandButton& b = cmdListBox(i);
    // This handler runs only while a button has the focus. The first visible button whose access
    // letter matches the uppercased key is clicked through its own handler.
    if (b.Visible() && TextEdits::GetAcceleratorKey(b) == keyAscii) {
      if (b.Click) b.Click();
      return;
    }
  }
}

void PickListDialog::control_KeyDown(int& keyCode, int shift) {
  if (keyCode == kv::key::F1) {
    showHelp();
    // Zeroed so the F1 key goes no further.
    keyCode = 0;
    return;
  }
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

void PickListDialog::lstListBox_KeyDown(int& keyCode, int shift) {
  if (keyCode == 'C' && shift == kCtrlMask) {
    kv::backend().ClipboardClear();
    // Copies the selected entry's text. The key then still goes on to the common handling.
    kv::backend().ClipboardSetText(lstListBox.Text());
  }
  control_KeyDown(keyCode, shift);
}

void PickListDialog::lstListBox_DblClick() {
  cmdListBox_Click(1);
  // Acts as OK, then pauses 0.2 seconds.
  EventWaits::Pause(0.2f);
}

void PickListDialog::printList() { PrinterPage::PrintListLines(*this, lstListBox); }

void PickListDialog::Form_Resize() {
  // Nothing is laid out while the window is minimised.
  if (WindowState() == 1) return;
  int buttonsWidth = 0;
  for (int i = 1; i <= 4; ++i) buttonsWidth += cmdListBox(i).Width();
  int border = Width() - ScaleWidth();
  if (Height() < 1680) Height = 1680;
  // The minimum width is the four buttons plus 480 twips plus the border. With 972-wide buttons
  // that is 3888 + 480 + border.
  if (Width() < buttonsWidth + 480 + border) Width = buttonsWidth + 480 + border;
  // The list takes all but the bottom 480 twips, and its height never goes below 0.
  lstListBox.Move(0, 0, ScaleWidth(), std::max(0, ScaleHeight() - 480));
  int top = ScaleHeight() - cmdListBox(4).Height() - 80;
  int right = ScaleWidth() - 120;
  // Works from Print leftwards: the first button sits 120 twips from the right edge, and each next
  // one 120 twips left of the one before.
  for (int i = 4; i >= 1; --i) {
    kv::CommandButton& b = cmdListBox(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 120;
  }
}

// This is the same section that ShowListBox restores from.
void PickListDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(PickList::ListWindowSection(Caption()), *this); }

void PickListDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
