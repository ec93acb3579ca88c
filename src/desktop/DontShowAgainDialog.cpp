/*
 * A fixed-border question window built in code: four buttons in a control array indexed 1 to 4, a
 * check box and two labels. Yes, No and Cancel store their message-box code in Tag and hide the
 * window, leaving unloading to the caller; Help opens the page named by the caption. Resizing
 * keeps a minimum size and the buttons in a row at the bottom right.
 */
#include "desktop/DontShowAgainDialog.h"


#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

DontShowAgainDialog::DontShowAgainDialog() : Form("frmAlertChk") {
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  KeyPreview = true;
  Width = 6615;
  Height = 3345;
  struct Design {
    int index, left;
    const char* caption;
  };
  for (Design d : {Design{1, 2280, "&Yes"}, Design{2, 3360, "&No"}, Design{3, 4440, "&Cancel"}, Design{4, 5520, "&Help"}}) {
    kv::CommandButton& b = cmdAlertchk.add(d.index);
    b.Caption = d.caption;
    b.Move(d.left, 2880, 972, 372);
    b.TabIndex = d.index;
  }
  // Enter presses Yes and Escape presses Cancel.
  cmdAlertchk(1).Default = true;
  cmdAlertchk(3).Cancel = true;
  chkAlertchk.Caption = "&Don't show in the future";
  chkAlertchk.Move(120, 2760, 2175, 495);
  chkAlertchk.TabIndex = 0;
  kv::Label& heading = lblAlertChk.add(1);
  heading.Move(120, 0, 6375, 495);
  kv::Label& message = lblAlertChk.add(2);
  message.Move(120, 720, 1215, 495);
  for (kv::Label* l : {&heading, &message}) {
    l->FontName = "MS Sans Serif";
    l->FontSize = 9.75;
    l->WordWrap = true;
    l->UseMnemonic = false;  // a message shows its names as they were typed
  }
  heading.Alignment = kv::align::Center;

  cmdAlertchk.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] {
      // Indexed by button number; element 0 only pads so that Yes, No and Cancel map from 1 to 3.
      static const int codes[] = {0, kv::mb::Yes, kv::mb::No, kv::mb::Cancel};
      if (index == 4) {
        HelpPages::ShowHelp(Caption());
        return;
      }
      Tag = kv::StrForm(codes[index]);
      Hide();
    };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    // Moving over a button unbolds every button first, so only the one under the mouse is bold.
    b.MouseMove = [this, &b](int, int, float, float) {
      clearBold();
      FocusStyle::ButtonBoldOn(b);
    };
  });
  chkAlertchk.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkAlertchk); };
  chkAlertchk.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkAlertchk); };
}

void DontShowAgainDialog::clearBold() {
  FocusStyle::ResetButtonsBold(*this);
}

void DontShowAgainDialog::Form_Resize() {
  if (WindowState() == 1) return;
  int frameH = Height() - ScaleHeight(), frameW = Width() - ScaleWidth();
  // Height leaves room for one button row plus 960 twips and the frame; width fits all four
  // buttons from Yes's current left edge plus 480 twips.
  int minHeight = cmdAlertchk(1).Height() + 960 + frameH;
  int minWidth = cmdAlertchk(1).Left() + cmdAlertchk(1).Width() + cmdAlertchk(2).Width() + cmdAlertchk(3).Width() +
                 cmdAlertchk(4).Width() + 480 + frameW;
  if (Height() < minHeight) Height = minHeight;
  if (Width() < minWidth) Width = minWidth;
  int top = ScaleHeight() - 120 - cmdAlertchk(3).Height();
  lblAlertChk(2).Height = top - lblAlertChk(2).Top();
  chkAlertchk.Top = top - cmdAlertchk(1).Height() - 240;
  // Buttons go right to left, 1200 twips apart from 1200 twips inside the outer width, Help
  // rightmost and Yes leftmost.
  int left = Width() - 1200;
  for (int i = 4; i >= 1; --i, left -= 1200) cmdAlertchk(i).Move(left, top);
}

void DontShowAgainDialog::Form_KeyPress(int& KeyAscii) {
  int key = TypedKeys::KeyAsciiUpper(KeyAscii);
  // Only letters are matched, after upper-casing, so other keys are left to the focused control.
  if (key < 'A' || key > 'Z') return;
  for (int i = 1; i <= 4; ++i) {
    if (TextEdits::GetAcceleratorKey(cmdAlertchk(i)) == key) {
      cmdAlertchk(i).Value = true;
      return;
    }
  }
  if (TextEdits::GetAcceleratorKey(chkAlertchk) == key) {
    // The check box toggles and takes the focus instead of being pressed like a button.
    chkAlertchk.Value = chkAlertchk.Value() == 1 ? 0 : 1;
    chkAlertchk.SetFocus();
  }
}

void DontShowAgainDialog::Form_MouseMove(int, int, float, float) { clearBold(); }

void DontShowAgainDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(Caption(), *this); }
