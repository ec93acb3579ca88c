/*
 * Runs the Enter Symbol window: a sorted combo for the symbol, a scroll bar beside it that steps
 * through the list, and List, OK, Cancel and Help buttons. The list is read only when first
 * needed, by the drop-down, the arrow keys or Ctrl+Home/End, and at most once per load. The scroll
 * bar's Value and the combo's ListIndex follow each other through SetVsbfromCbo and the bar's
 * Change. OK and Cancel hide the window and leave their name in the Tag of cmdSym(1). F1 and F3
 * are noted in the window's Tag when pressed and acted on when released.
 */
#include "dialogs/EnterSymbolDialog.h"

#include <algorithm>

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/BusyPointer.h"
#include "desktop/Clipboard.h"
#include "desktop/ComboBoxes.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/SymbolEntry.h"

namespace {

constexpr const char* kCaption = "Enter Symbol";

}  // namespace

EnterSymbolDialog::EnterSymbolDialog() : kv::Form("frmEnterSym") {
  Caption = kCaption;
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 4800, 1320);
  lblSym.Caption = " &Symbol:";
  lblSym.Alignment = kv::align::Right;
  lblSym.Move(120, 180, 840, 255);
  cboSym.Style = kv::combostyle::DropDownCombo;
  cboSym.Sorted = true;
  cboSym.Move(1020, 120, 2520, 315);
  vsbSym.Move(3540, 120, 255, 315);
  const char* captions[] = {"&List", "O&K ", "Cancel", "&Help"};
  for (int i = 0; i <= 3; ++i) {
    kv::CommandButton& b = cmdSym.add(i);
    b.Caption = captions[i];
    // The four buttons are 1170 apart, so index 3, Help, sits at left 3630.
    b.Move(120 + i * 1170, 720, 1050, 375);
    b.Click = [this, i] { cmdSym_Click(i); };
    b.KeyDown = [this](int& keyCode, int shift) { windowKeyDown(keyCode, shift); };
    b.KeyUp = [this](int& keyCode, int shift) { windowKeyUp(keyCode, shift); };
    b.KeyPress = [this](int& keyAscii) { buttonKeyPress(keyAscii); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  }
  cmdSym(1).Default = true;
  // Esc reaches Cancel through this property; windowKeyDown does not handle it.
  cmdSym(2).Cancel = true;

  cboSym.DropDown = [this] { loadListOnce(); };
  cboSym.Change = [this] { SetVsbfromCbo(); };
  cboSym.GotFocus = [this] {
    FocusStyle::GotFocusHook(cboSym);
    SetVsbfromCbo();
    // The proposed symbol is selected, so that a symbol typed replaces it.
    cboSym.SelStart(0);
    cboSym.SelLength(static_cast<int>(cboSym.Text().size()));
    FocusStyle::LabelBoldOn(lblSym);
  };
  cboSym.LostFocus = [this] {
    FocusStyle::GotFocusHook(cboSym);
    FocusStyle::LabelBoldOff(lblSym);
  };
  cboSym.KeyDown = [this](int& keyCode, int shift) { boxKeyDown(keyCode, shift); };
  cboSym.KeyPress = [this](int& keyAscii) { boxKeyPress(keyAscii); };
  cboSym.KeyUp = [this](int& keyCode, int shift) { windowKeyUp(keyCode, shift); };
  // The arrows of the scroll bar step through the symbols.
  vsbSym.Change = [this] {
    // Values past the end of the list are cut to its last item: Value 5 with 3 items selects index
    // 2.
    if (cboSym.ListCount() > 0) cboSym.ListIndex(std::clamp(vsbSym.Value(), 0, cboSym.ListCount() - 1));
  };
}

void EnterSymbolDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kCaption, *this, false, true);
  FocusStyle::FormLoadHook(*this);
  // Each load reads the list afresh the first time it is needed.
  listLoaded_ = false;
  ComboBoxes::SetComboDropHeight(cboSym, 300);
}

void EnterSymbolDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kCaption, *this); }

void EnterSymbolDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void EnterSymbolDialog::loadListOnce() {
  if (listLoaded_) return;
  SymbolEntry::LoadSymbolCombo(cboSym);
  vsbSym.Min = 0;
  // Max is floored at 0, so an empty list still gives the bar a valid range.
  vsbSym.Max = std::max(0, cboSym.ListCount() - 1);
  SetVsbfromCbo();
  listLoaded_ = true;
}

int EnterSymbolDialog::VsbValuefromcbo() const { return cboSym.ListIndex(); }

void EnterSymbolDialog::SetVsbfromCbo() {
  if (cboSym.ListCount() == 0) {
    // With no items the bar goes back to Min.
    if (vsbSym.Value() != vsbSym.Min()) vsbSym.Value = vsbSym.Min();
    return;
  }
  const int index = VsbValuefromcbo();
  // When the bar already shows the index, only the text is selected. The bar is set only when it
  // differs, clamped to Min..Max, so an index of -1 becomes 0.
  if (index == vsbSym.Value()) {
    cboSym.SelStart(0);
    cboSym.SelLength(static_cast<int>(cboSym.Text().size()));
    return;
  }
  vsbSym.Value = std::clamp(index, vsbSym.Min(), vsbSym.Max());
}

void EnterSymbolDialog::showHelp() {
  HelpPages::ShowHelpForForm(*this);
  FocusStyle::SetFocusButtonIfEnabled(cmdSym(1));
}

void EnterSymbolDialog::cmdSym_Click(int index) {
  switch (index) {
    case 0:
      cboSym.SetFocus();
      cboSym.ShowDropDown();
      break;
    case 1:
      Hide();
      cmdSym(1).Tag = "OK";
      break;
    case 2:
      Hide();
      cmdSym(1).Tag = "Cancel";
      break;
    case 3: showHelp(); break;
    default: break;
  }
}

void EnterSymbolDialog::boxKeyPress(int& keyAscii) {
  Tag = "";
  // Backspace passes unchanged and every other character is upper-cased, so typed symbols come out
  // in capitals. Typing also clears the pending F1/F3 note.
  if (keyAscii != kv::key::Back) keyAscii = TypedKeys::KeyAsciiUpper(keyAscii);
}

void EnterSymbolDialog::boxKeyDown(int& keyCode, int shift) {
  // Ctrl counts only when shift equals the Ctrl mask exactly.
  const bool ctrl = shift == kv::shiftmask::Ctrl;
  if (ctrl && keyCode == 'V') {
    // A pasted symbol keeps its case; the list is not read again while the window is open.
    BusyPointer::PleaseWaitOn();
    cboSym.Clear();
    EventWaits::Pause(0.01f);
    // Line breaks and tabs in the clipboard text become commas, so several pasted symbols arrive
    // as one comma-separated entry. keyCode is zeroed so the key goes no further.
    cboSym.Text = TextEdits::TabsToCommas(TextEdits::CrLfToCommas(Clipboard::ClipboardGetText()));
    keyCode = 0;
    BusyPointer::PleaseWaitOff();
    return;
  }
  // Alt+Down is left to the combo's own drop-down, which loads the list through DropDown. The
  // arrow key is not consumed, so the combo still moves its selection.
  if (keyCode == kv::key::Up || (keyCode == kv::key::Down && !(shift & kv::shiftmask::Alt))) {
    loadListOnce();
    SetVsbfromCbo();
    return;
  }
  // Ctrl+Home and Ctrl+End jump to the first or last item and move the bar to the matching end.
  // The key is consumed even when the list is empty.
  if (ctrl && (keyCode == kv::key::Home || keyCode == kv::key::End)) {
    loadListOnce();
    if (cboSym.ListCount() > 0) {
      const bool first = keyCode == kv::key::Home;
      cboSym.ListIndex(first ? 0 : cboSym.ListCount() - 1);
      vsbSym.Value = first ? vsbSym.Min() : vsbSym.Max();
    }
    keyCode = 0;
    return;
  }
  windowKeyDown(keyCode, shift);
}

void EnterSymbolDialog::windowKeyDown(int& keyCode, int shift) {
  // A key is noted only when no modifier is held; any other key may be a print hotkey.
  if ((keyCode == kv::key::F1 || keyCode == kv::key::F3) && shift == 0) {
    Tag = keyCode == kv::key::F1 ? "F1" : "F3";
    return;
  }
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

void EnterSymbolDialog::windowKeyUp(int& keyCode, int) {
  if (Tag().empty()) return;
  if (keyCode == kv::key::F1) showHelp();
  // When its press was noted, F3 at release accepts the way OK does.
  if (keyCode == kv::key::F3) cmdSym_Click(1);
}

void EnterSymbolDialog::buttonKeyPress(int& keyAscii) {
  Tag = "";
  // Only the comparison is upper-cased; keyAscii itself is left as typed.
  switch (TypedKeys::KeyAsciiUpper(keyAscii)) {
    case 'S': cboSym.SetFocus(); break;
    case 'H': showHelp(); break;
    case 'L': cmdSym_Click(0); break;
    default: break;
  }
}
