/*
 * A resizable list form: a list box above a row of OK, Cancel, Help and Print buttons. Callers
 * read the outcome from OK's Tag: "1" after OK or a double click, "True" after Cancel, and both
 * only hide the form. Keys typed in the list go through search_. Ctrl+C copies the selected item,
 * and F1 opens help named after the caption. Print sends the caption and every item to the
 * printer, repeating the caption with a page number on each new page. The window position is saved
 * on unload under a section derived from the caption.
 */
#include "ui/frmListbox.h"

#include <algorithm>

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/KeyAscUC.h"
#include "app/ModHV.h"
#include "app/PleaWaitBas.h"
#include "app/StripStrBas.h"
#include "app/ValidFilBas.h"
#include "app/WinHelp.h"
#include "app/WinSub2Bas.h"
#include "platform/forms/Backend.h"
#include "platform/print/PrintService.h"
#include "platform/print/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"
#include "ui/DesignSize.h"
#include "ui/ListBoxBas.h"
#include "ui/WinPrint.h"

namespace {
// This is the Shift-mask value for Ctrl. Because lstListBox_KeyDown compares it for equality,
// Ctrl+Shift+C does not copy.
constexpr int kCtrlMask = 2;
}

frmListbox::frmListbox() : kv::Form("frmListbox") {
  Caption = "Select";
  BorderStyle = 2;
  DesignSize::SetInnerSize(*this, 5490, 1890);
  MinButton = false;
  ShowInTaskbar = false;
  lstListBox.Move(0, 0, 3525, 255);
  const char* captions[] = {"", "O&K", "Cancel", "&Help", "&Print"};
  // Buttons 1 to 4 run left to right from 1200, 1080 twips apart; for example, Help (i = 3) starts
  // at 3360.
  for (int i = 1; i <= 4; ++i) {
    auto& b = cmdListBox.add(i);
    b.Caption = captions[i];
    b.Move(1200 + (i - 1) * 1080, 1440, 972, 372);
  }
  cmdListBox(1).Default = true;
  cmdListBox(2).Cancel = true;
  cmdListBox(4).ToolTipText = "Print All Items in the List";

  // Each button handles its own access keys and shares the F1 and print-hotkey handling with the
  // list.
  cmdListBox.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdListBox_Click(i); };
    b.KeyPress = [this, i](int& k) { cmdListBox_KeyPress(i, k); };
    b.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    b.GotFocus = [&b] { FocusBas::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusBas::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      ModHV::ResetButtonsBold(*this);
      FocusBas::ButtonBoldOn(b);
    };
  });
  lstListBox.KeyDown = [this](int& k, int s) { lstListBox_KeyDown(k, s); };
  lstListBox.KeyPress = [this](int& k) { k = search_.KeyPress(k); };
  lstListBox.DblClick = [this] { lstListBox_DblClick(); };
}

void frmListbox::Form_Load() {
  FocusBas::FormLoadHook(*this);
  // This points search_ at the list box whose KeyPress handler feeds it keys.
  search_.Client(&lstListBox);
}

// Typing goes to the list from the start.
void frmListbox::Form_Activate() {
  if (!ActiveControl()) lstListBox.SetFocus();
}

void frmListbox::cmdListBox_Click(int index) {
  switch (index) {
    case 1:
      // Tag "1" marks OK for the caller. Cancel hides first and then sets "True".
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
      // After printing, focus goes back to OK if OK can take it.
      FocusBas::SetFocusButtonIfEnabled(cmdListBox(1));
      break;
  }
}

void frmListbox::showHelp() {
  // The help topic is the caption after StripCaptionSuffix has been applied to it.
  WinHelp::ShowHelp(WinSub2Bas::StripCaptionSuffix(Caption()));
  FocusBas::SetFocusButtonIfEnabled(cmdListBox(1));
}

void frmListbox::cmdListBox_KeyPress(int, int& keyAscii) {
  // The key is uppercased so that a lowercase letter still matches an access key. Only visible
  // buttons count, and the first match wins.
  keyAscii = KeyAscUC::KeyAsciiUpper(keyAscii);
  for (int i = 1; i <= 4; ++i) {
    kv::CommandButton& b = cmdListBox(i);
    if (b.Visible() && StripStrBas::GetAcceleratorKey(b) == keyAscii) {
      if (b.Click) b.Click();
      return;
    }
  }
}

void frmListbox::control_KeyDown(int& keyCode, int shift) {
  if (keyCode == kv::key::F1) {
    showHelp();
    // F1 is consumed here; every other key is offered to the print hotkey.
    keyCode = 0;
    return;
  }
  FocusBas::FormPrintHotkey(keyCode, shift);
}

void frmListbox::lstListBox_KeyDown(int& keyCode, int shift) {
  // Ctrl+C copies the selected item's text, and the key then continues to control_KeyDown as well.
  if (keyCode == 'C' && shift == kCtrlMask) {
    kv::backend().ClipboardClear();
    kv::backend().ClipboardSetText(lstListBox.Text());
  }
  control_KeyDown(keyCode, shift);
}

void frmListbox::lstListBox_DblClick() {
  cmdListBox_Click(1);
  WinSub2Bas::Pause(0.2f);
}

void frmListbox::printList() {
  // An empty list prints nothing, not even the caption.
  if (lstListBox.ListCount() == 0) return;
  PleaWaitBas::PleaseWaitOn();
  try {
    kv::Printer& p = kv::printer();
    // Measured in the window's font, on the printer.
    kv::PrintFont font;
    font.name = FontName();
    font.size = FontSize();
    // The line height is measured by the print service in the form's font, so page breaks follow
    // the printer's measurements.
    double lineHeight = kv::printService().lineHeight(font);
    p.Print(Caption());
    p.Print("");
    int page = 1;
    for (int i = 0; i < lstListBox.ListCount(); ++i) {
      // A page break comes before any item that would pass the bottom. For example, with
      // lineHeight 240 and ScaleHeight 15840, an item at CurrentY 15700 starts a new page, since
      // 15940 is greater than 15840.
      if (p.CurrentY + lineHeight > p.ScaleHeight()) {
        WinPrint::PrinterNewPage();
        ++page;
        // The caption is printed without ending the line, so the page number lands on the same
        // line.
        p.Print(Caption(), false);
        std::string pageText = "   Page " + kv::StrForm(page);
        // The page text starts three of its own widths in from the right edge.
        p.CurrentX = p.ScaleWidth() - 3 * kv::printService().textWidth(font, pageText);
        p.Print(pageText);
        p.Print("");
      }
      p.Print(lstListBox.List(i));
    }
    // EndDoc finishes the document. A runtime error anywhere before it cancels the document with
    // KillDoc and shows advice for that error number.
    p.EndDoc();
    PleaWaitBas::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    kv::printer().KillDoc();
    PleaWaitBas::PleaseWaitOff();
    kv::MsgBox(ValidFilBas::FileErrorAdvice(e.number()), kv::mb::OKOnly);
  }
}

void frmListbox::Form_Resize() {
  // In window state 1 the layout is left unchanged.
  if (WindowState() == 1) return;
  int buttonsWidth = 0;
  for (int i = 1; i <= 4; ++i) buttonsWidth += cmdListBox(i).Width();
  int border = Width() - ScaleWidth();
  // The form is held to at least 1680 twips high, and wide enough for the four buttons plus 480
  // twips and the border.
  if (Height() < 1680) Height = 1680;
  if (Width() < buttonsWidth + 480 + border) Width = buttonsWidth + 480 + border;
  // The list fills the full width and leaves 480 twips at the bottom for the buttons; its height
  // never goes below 0.
  lstListBox.Move(0, 0, ScaleWidth(), std::max(0, ScaleHeight() - 480));
  int top = ScaleHeight() - cmdListBox(4).Height() - 80;
  int right = ScaleWidth() - 120;
  // The buttons are placed right to left, starting 120 twips from the right edge with 120 twips
  // between them, so Print is placed first and OK last.
  for (int i = 4; i >= 1; --i) {
    kv::CommandButton& b = cmdListBox(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 120;
  }
}

// Each caption gets its own section, so every kind of list keeps its own window position.
void frmListbox::Form_Unload(int&) { FormBas::SaveFormPosition(ListBoxBas::ListWindowSection(Caption()), *this); }

void frmListbox::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }
