/*
 * Runs the edit box window: fields wired by index to key, change and focus handlers, and three
 * buttons whose outcome the caller reads from the Tag of cmdEditBox(1). Keys flow from
 * field_KeyDown, which handles moves between fields, Esc and the calendar keys, into
 * control_KeyDown, which the buttons share. F1 and F3 are noted in the window's Tag when pressed
 * and acted on by control_KeyUp when released; a key typed on a button clears the note. OK and a
 * confirmed Cancel hide the window, which ends the caller's modal show.
 */
#include "dialogs/EditBoxDialog.h"

#include "base/Edition.h"
#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/NumberKeyFilters.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/PickList.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"

namespace {
constexpr int kAltMask = 4;
}

EditBoxDialog::EditBoxDialog() : kv::Form("frmEditBox") {
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 3615, 1455);
  lblPrompt.add(0).Move(0, 240, 1296, 240);
  txtEditField.add(0).Move(1320, 240, 1296, 288);
  const char* captions[] = {"", "O&K", "Cancel", "&Help"};
  for (int i = 1; i <= 3; ++i) {
    auto& b = cmdEditBox.add(i);
    b.Caption = captions[i];
    b.Move(120 + (i - 1) * 1200, 960, 972, 372);
  }
  cmdEditBox(1).Default = true;

  lblPrompt.wire([this](kv::Label& l, int k) { l.Click = [this, k] { CalendarOrCalculator(k); }; });
  txtEditField.wire([this](kv::TextBox& t, int k) {
    t.KeyDown = [this, k](int& code, int shift) { field_KeyDown(k, code, shift); };
    t.KeyUp = [this](int& code, int shift) { control_KeyUp(code, shift); };
    t.KeyPress = [this, k](int& key) { field_KeyPress(k, key); };
    t.Change = [this] { changed_ = true; };
    t.GotFocus = [this, &t, k] {
      FocusStyle::TextBoxSelectAll(t);
      textAtFocus_ = t.Text();
      if (lblPrompt.exists(k)) FocusStyle::LabelBoldOn(lblPrompt(k));
    };
    t.LostFocus = [this, k] {
      if (lblPrompt.exists(k)) FocusStyle::LabelBoldOff(lblPrompt(k));
    };
  });
  cmdEditBox.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdEditBox_Click(i); };
    b.KeyDown = [this](int& code, int shift) { control_KeyDown(code, shift); };
    b.KeyUp = [this](int& code, int shift) { control_KeyUp(code, shift); };
    b.KeyPress = [this](int& key) { button_KeyPress(key); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

int EditBoxDialog::fieldCount() const {
  double n = 0;
  try {
    // This is the caller's field count. An unreadable Tag or one below 1 gives 1, and a fraction
    // is cut off: "3" gives 3, "2.7" gives 2 and "" gives 1.
    n = kv::Val(txtEditField(0).Tag());
  } catch (...) {
  }
  return n < 1 ? 1 : static_cast<int>(n);
}

std::string EditBoxDialog::section() const {
  // Both restore and save use this name, so the two always meet under the same section.
  return PickList::SafeSectionName(TextEdits::TextBeforeDash(Caption()));
}

void EditBoxDialog::acceptOK() {
  Hide();
  // Clearing changed_ keeps a later close from asking the question again.
  cmdEditBox(1).Tag = "OK";
  changed_ = false;
}

void EditBoxDialog::showHelp() {
  HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
  if (cmdEditBox(1).Enabled()) FocusStyle::SetFocusButtonIfEnabled(cmdEditBox(1));
}

bool EditBoxDialog::ConfirmDiscardEdits() {
  if (!changed_) return true;
  // Yes accepts and returns False, so the caller's Cancel or close does not run as well, and the
  // window ends as OK. No forgets the changes. Cancel, or any other answer, keeps the window open.
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel, Edition::ProductName)) {
    case kv::mb::Yes:
      acceptOK();
      return false;
    case kv::mb::No:
      changed_ = false;
      return true;
    default:
      return false;
  }
}

void EditBoxDialog::CalendarOrCalculator(int field) {
  if (!txtEditField.exists(field)) return;
  kv::TextBox& box = txtEditField(field);
  // Any text that is not a date, an empty one included, opens the calculator.
  if (kv::IsDate(box.Text()))
    Calendar::CalendarForTextBox(box);
  else
    Launchers::RunCalculator();
}

void EditBoxDialog::cmdEditBox_Click(int index) {
  switch (index) {
    case 1: acceptOK(); break;
    case 2: {
      kv::TextBox& first = txtEditField(0);
      if (first.Visible() && first.Enabled()) first.SetFocus();
      if (ConfirmDiscardEdits()) {
        Hide();
        // The Tag reads "Cancel" only when the discard was confirmed; after Yes it stays "OK".
        cmdEditBox(1).Tag = "Cancel";
      }
      break;
    }
    case 3: showHelp(); break;
  }
}

void EditBoxDialog::focusField(int field) {
  if (txtEditField.exists(field)) FocusStyle::SetFocusTextIfEnabled(txtEditField(field));
}

void EditBoxDialog::control_KeyDown(int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::Escape:
      cmdEditBox_Click(2);
      keyCode = 0;
      return;
    case kv::key::F1:
    case kv::key::F3:
      // The key is noted only when no modifier is held, and control_KeyUp acts on the note at
      // release.
      if (shift == 0) Tag = keyCode == kv::key::F1 ? "F1" : "F3";
      return;
    case kv::key::Home:
    case kv::key::End:
      // With 3 fields, End goes to field 2 and Home to field 0.
      if (TypedKeys::IsHotkeyContext(shift)) focusField(keyCode == kv::key::Home ? 0 : fieldCount() - 1);
      return;
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void EditBoxDialog::control_KeyUp(int& keyCode, int) {
  // Only a key noted at press acts here, and F3 accepts the way OK does.
  if (Tag().empty()) return;
  if (keyCode == kv::key::F1) showHelp();
  if (keyCode == kv::key::F3) acceptOK();
}

void EditBoxDialog::field_KeyDown(int field, int& keyCode, int shift) {
  kv::TextBox& box = txtEditField(field);
  switch (keyCode) {
    case kv::key::Escape:
      // The first Esc restores the text the field held when it got the focus, and stops there.
      // Once the text matches, Esc falls through to control_KeyDown and cancels.
      if (box.Text() != textAtFocus_) {
        box.Text = textAtFocus_;
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      // Up from the first field and Down from the last field both go to OK.
      if (field == 0)
        FocusStyle::SetFocusButtonIfEnabled(cmdEditBox(1));
      else
        focusField(field - 1);
      return;
    case kv::key::Down:
      // Down with shift equal to kAltMask opens the calendar or the calculator instead of moving,
      // as 'L' does with that shift.
      if (shift == kAltMask) {
        CalendarOrCalculator(field);
      } else if (field >= fieldCount() - 1) {
        FocusStyle::SetFocusButtonIfEnabled(cmdEditBox(1));
      } else {
        focusField(field + 1);
      }
      return;
    case 'L':
      if (shift == kAltMask) {
        CalendarOrCalculator(field);
        return;
      }
      break;
    default: break;
  }
  // Keys not handled above, including Esc when the text is unchanged, get the window-wide
  // handling.
  control_KeyDown(keyCode, shift);
}

void EditBoxDialog::field_KeyPress(int field, int& keyAscii) {
  // Only fields whose prompt Tag is "Number" are filtered, and only within the field's MaxLength.
  if (lblPrompt.exists(field) && lblPrompt(field).Tag() == "Number")
    NumberKeyFilters::NumericKeyPress(keyAscii, txtEditField(field), txtEditField(field).MaxLength());
}

void EditBoxDialog::button_KeyPress(int& keyAscii) {
  Tag = "";
  keyAscii = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int k = 0; k < fieldCount(); ++k) {
    if (!lblPrompt.exists(k)) continue;
    kv::Label& prompt = lblPrompt(k);
    // Prompt access letters are tried before H and K, so a prompt that uses either letter takes
    // it.
    if (prompt.Enabled() && TextEdits::GetAcceleratorKey(prompt.Caption(), true) == keyAscii) {
      focusField(k);
      return;
    }
  }
  if (keyAscii == 'H') showHelp();
  if (keyAscii == 'K' && cmdEditBox(1).Enabled()) acceptOK();
}

void EditBoxDialog::Form_Load() {
  // changed_ is reset on load and on each activation, so only edits made since then count.
  changed_ = false;
  WindowPlacement::RestoreFormPosition(section(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
}

void EditBoxDialog::Form_Activate() {
  changed_ = false;
  if (!ActiveControl()) focusField(0);
}

void EditBoxDialog::Form_Resize() {
  // The buttons sit right-aligned, 1200 apart. With Width 3735, Help goes to 2535, Cancel to 1335
  // and OK to 135.
  int top = Height() - 912;
  cmdEditBox(3).Move(Width() - 1200, top);
  cmdEditBox(2).Move(cmdEditBox(3).Left() - 1200, top);
  cmdEditBox(1).Move(cmdEditBox(2).Left() - 1200, top);
}

// Leaving with changed fields asks first; the close box is cancelled when the user stays.
void EditBoxDialog::Form_QueryUnload(int& Cancel, int) {
  if (!ConfirmDiscardEdits()) Cancel = 1;
}

void EditBoxDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(section(), *this); }

void EditBoxDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
