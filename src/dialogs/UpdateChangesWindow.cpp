/*
 * Builds the yes-or-no changes window, lays out its label, framed list and three buttons, and
 * answers Ask by showing it modally. Yes and No each write "False" or "True" into the No button's
 * Tag and hide the window, which ends the modal Show. Ask then reads that Tag and unloads the
 * window, and Form_Unload saves its place. Typed letters and the list's own key-down reach the
 * same buttonClicked through the form's key handlers.
 */
#include "dialogs/UpdateChangesWindow.h"

#include <algorithm>

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/PrinterPage.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"

namespace {

constexpr const char* kSection = "Software Update Changes";
constexpr int kButtonWidth = 972, kButtonHeight = 372;

}  // namespace

UpdateChangesWindow::UpdateChangesWindow() : kv::Form("frmSUList") {
  Caption = "Software Update";
  BorderStyle = 2;
  MinButton = false;
  Width = 4665;
  Height = 5880;
  kv::Label& text = lblSUList.add(0);
  text.WordWrap = true;
  text.UseMnemonic = false;
  text.Move(0, 60, 4455, 1575);
  fraSUList.Caption = "&Changes";
  fraSUList.Move(0, 1620, 4545, 3300);
  lstSUList.Container = &fraSUList;
  lstSUList.Move(120, 300, 4305, 2880);
  lstSUList.KeyDown = [this](int& k, int s) { listKeyDown(k, s); };
  const char* const captions[] = {"&Yes", "&No", "&Print"};
  for (int i = Yes; i <= Print; ++i) {
    kv::CommandButton& b = cmdSUList.add(i);
    b.Caption = captions[i];
    // Yes lands at 1200, No at 2292 and Print at 3384: each button is 972 wide with 120 between
    // them. Form_Resize later right-aligns them.
    b.Move(1200 + i * (kButtonWidth + 120), 5040, kButtonWidth, kButtonHeight);
  }
  DialogKeys::WireButtons(*this, cmdSUList, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { Form_KeyDown(k, s); }, {}, [this](int& k) { Form_KeyPress(k); }});
  cmdSUList(Yes).Default = true;
  cmdSUList(No).Cancel = true;
}

bool UpdateChangesWindow::Ask(const std::string& question, const std::vector<std::string>& changes, bool noByDefault) {
  UpdateChangesWindow window;
  window.Load();
  window.lblSUList(0).Caption = question;
  for (const std::string& line : changes) window.lstSUList.AddItem(line);
  // One default button at a time: Enter answers with it.
  window.cmdSUList(Yes).Default = !noByDefault;
  window.cmdSUList(No).Default = noByDefault;
  window.Show(kv::vbModal);
  // Only a Yes that was given counts: a window closed by its close box has unloaded and answers No.
  const bool yes = window.Loaded() && window.cmdSUList(No).Tag() == "False";
  // Unloading here runs Form_Unload and so saves the window's place. A window already unloaded by
  // its close box is left alone.
  if (window.Loaded()) window.Unload();
  return yes;
}

void UpdateChangesWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  FocusStyle::FormLoadHook(*this);
}

void UpdateChangesWindow::Form_Activate() {
  // No takes the focus only when Ask made it the default, so Enter and the focused button agree.
  if (cmdSUList(No).Default()) FocusStyle::SetFocusButtonIfEnabled(cmdSUList(No));
}

void UpdateChangesWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kSection, *this); }

void UpdateChangesWindow::buttonClicked(int index) {
  switch (index) {
    case Yes:
      cmdSUList(No).Tag = "False";
      Hide();
      break;
    case No:
      Hide();
      cmdSUList(No).Tag = "True";
      break;
    case Print: PrintChangesList(); break;
    default: break;
  }
}

void UpdateChangesWindow::PrintChangesList() { PrinterPage::PrintListLines(*this, lstSUList); }

void UpdateChangesWindow::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    // Clearing the key stops F1 from being handled any further.
    KeyCode = 0;
    HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
    return;
  }
  FocusStyle::FormPrintHotkey(KeyCode, Shift);
}

void UpdateChangesWindow::listKeyDown(int& keyCode, int shift) {
  // Only Ctrl on its own counts, so Ctrl+Shift+C does not copy. After copying the selected line,
  // the key goes on to the form's handler, so F1 and the print hotkey also work from the list.
  if (keyCode == 'C' && shift == kv::shiftmask::Ctrl) {
    kv::backend().ClipboardClear();
    kv::backend().ClipboardSetText(lstSUList.Text());
  }
  Form_KeyDown(keyCode, shift);
}

void UpdateChangesWindow::Form_KeyPress(int& KeyAscii) {
  KeyAscii = TypedKeys::KeyAsciiUpper(KeyAscii);
  Tag = "";
  // Buttons are tried in the order Yes, No, Print, visible ones only. The first whose accelerator
  // key equals the upper-cased key is clicked.
  for (int i = Yes; i <= Print; ++i) {
    kv::CommandButton& b = cmdSUList(i);
    if (b.Visible() && TextEdits::GetAcceleratorKey(b) == KeyAscii) {
      buttonClicked(i);
      return;
    }
  }
}

void UpdateChangesWindow::Form_Resize() {
  if (WindowState() == 1) return;
  int buttonsWidth = 0;
  for (int i = Yes; i <= Print; ++i) buttonsWidth += cmdSUList(i).Width();
  const int border = Width() - ScaleWidth();
  // The window is kept at least as wide as the three buttons plus 360 and its border. With three
  // 972-wide buttons that is 3276 plus the border.
  if (Height() < 1680) Height = 1680;
  if (Width() < buttonsWidth + 360 + border) Width = buttonsWidth + 360 + border;
  const int w = ScaleWidth();
  const int top = ScaleHeight() - cmdSUList(Print).Height() - 80;
  int right = w - 120;
  // Buttons are placed right to left starting from Print, 120 from the right edge and 120 apart,
  // with 80 left below them.
  for (int i = Print; i >= Yes; --i) {
    kv::CommandButton& b = cmdSUList(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 120;
  }
  kv::Label& text = lblSUList(0);
  text.Move(0, text.Top(), w, text.Height());
  // max(0, ...) keeps the frame and list sizes from going negative in a short window.
  fraSUList.Move(0, fraSUList.Top(), w, std::max(0, top - fraSUList.Top()));
  const int margin = lstSUList.Left();
  lstSUList.Move(margin, lstSUList.Top(), std::max(0, fraSUList.Width() - 2 * margin),
                 std::max(0, fraSUList.Height() - lstSUList.Top() - margin));
}

void UpdateChangesWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
