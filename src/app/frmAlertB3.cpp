/*
 * Builds the three-button alert window in code and handles its events. A button's click writes its
 * index to Tag and hides the window, which is how the caller learns the answer once the window is
 * gone. A typed letter clicks the button whose access key matches it. Moving the mouse bolds the
 * button under it after clearing the others, and a resize keeps a minimum size and pins the
 * buttons to the bottom edge.
 */
#include "app/frmAlertB3.h"

#include "app/ModHV.h"

#include "app/FocusBas.h"
#include "app/KeyAscUC.h"
#include "app/StripStrBas.h"

frmAlertB3::frmAlertB3() : Form("frmAlertB3") {
  BorderStyle = 2;
  MinButton = false;
  MaxButton = false;
  KeyPreview = true;  // keys typed on a button reach the window's handler
  Move(1680, 1110, 6615, 3345);
  struct Design {
    int index, left;
    const char* caption;
  };
  for (Design d : {Design{1, 4320, "O&K"}, Design{2, 5520, "Cancel"}, Design{3, 108, "&B3"}}) {
    kv::CommandButton& b = cmdAlertB3.add(d.index);
    b.Caption = d.caption;
    b.Move(d.left, 2880, 972, 372);
    // Tab order follows the index: OK 0, Cancel 1, the third button 2.
    b.TabIndex = d.index - 1;
  }
  // Enter answers OK and Esc answers Cancel.
  cmdAlertB3(1).Default = true;
  cmdAlertB3(2).Cancel = true;
  lblAlertB3.Move(0, 120, 1215, 495);
  lblAlertB3.Alignment = kv::align::Center;
  lblAlertB3.FontName = "MS Sans Serif";
  lblAlertB3.FontSize = 9.75;
  lblAlertB3.WordWrap = true;

  cmdAlertB3.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] {
      Tag = std::to_string(index);
      Hide();
    };
    b.GotFocus = [&b] { FocusBas::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusBas::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      clearBold();
      FocusBas::ButtonBoldOn(b);
    };
  });
}

void frmAlertB3::clearBold() {
  ModHV::ResetButtonsBold(*this);
}

void frmAlertB3::Form_Resize() {
  // A minimized window (state 1) is left alone.
  if (WindowState() == 1) return;
  int frameH = Height() - ScaleHeight(), frameW = Width() - ScaleWidth();
  // The minimum width leaves room for the third button at its own left, plus OK and Cancel, plus
  // 480 twips of margin and the frame.
  int minHeight = cmdAlertB3(1).Height() + 960 + frameH;
  int minWidth = cmdAlertB3(3).Width() + cmdAlertB3(3).Left() + cmdAlertB3(1).Width() + cmdAlertB3(2).Width() + 480 + frameW;
  if (Height() < minHeight) Height = minHeight;
  if (Width() < minWidth) Width = minWidth;
  int top = ScaleHeight() - 120 - cmdAlertB3(2).Height();
  lblAlertB3.Height = top;
  lblAlertB3.Width = ScaleWidth() - lblAlertB3.Left();
  // Cancel sits 1200 twips from the right edge and OK 1200 twips to its left; the third button
  // keeps its left and only moves down.
  cmdAlertB3(2).Move(Width() - 1200, top);
  cmdAlertB3(1).Move(cmdAlertB3(2).Left() - 1200, top);
  cmdAlertB3(3).Top = top;
}

void frmAlertB3::Form_KeyPress(int& KeyAscii) {
  int key = KeyAscUC::KeyAsciiUpper(KeyAscii);
  // Only letters, after upper-casing, are matched; every other key passes on unchanged.
  if (key < 'A' || key > 'Z') return;
  for (int i = 1; i <= 3; ++i) {
    if (StripStrBas::GetAcceleratorKey(cmdAlertB3(i)) == key) {
      // Setting Value clicks the button, so its Click handler stores the answer and hides the
      // window.
      cmdAlertB3(i).Value = true;
      return;
    }
  }
}

// The mouse over the window's background clears the bold from every button.
void frmAlertB3::Form_MouseMove(int, int, float, float) { clearBold(); }
