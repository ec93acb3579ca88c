/*
 * Small window helpers that act on whatever window and control are active at the call, and on
 * controls passed in.
 */
#include "desktop/WindowHelpers.h"

#include <cmath>

#include "base/NumberText.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace WindowHelpers {
namespace {

kv::ComboBox* focusedCombo() {
  kv::Form* form = kv::ActiveForm();
  kv::Control* c = form ? form->ActiveControl() : nullptr;
  // The active window's focused control, only when it is a combo box; otherwise null.
  return c && c->kind() == kv::ControlKind::ComboBox ? static_cast<kv::ComboBox*>(c) : nullptr;
}

}  // namespace

void CenterForm(kv::Form& form) {
  const int screenW = kv::ScreenWidth(), screenH = kv::ScreenHeight();
  // Rounds half to even: a 19200 screen and a 6615 window give 6292.5, placed at 6292.
  auto left = static_cast<int>(kv::RoundHalfEven((screenW - form.Width()) / 2.0));
  auto top = static_cast<int>(kv::RoundHalfEven((screenH - form.Height()) / 2.0));
  form.Move(left, top);
  if (form.Height() + 240 >= screenH) form.Top = 0;
}

void HandleAltLKey(int& keyCode, int& shift) {
  // Shift 4 is Alt alone, so Alt+Shift+L does not match. The key is cleared so that nothing else
  // handles it.
  if (keyCode == 76 && shift == 4) {
    SendShiftF4();
    keyCode = 0;
    shift = 0;
  }
}

// F4 (with or without Shift) toggles a combo box's list: it opens a closed list and closes an open one.
void SendShiftF4() {
  kv::ComboBox* combo = focusedCombo();
  if (combo == nullptr) return;
  if (combo->droppedDown())
    combo->CloseDropDown();
  else
    combo->ShowDropDown();
}

void SendShiftF4UnlessNT() {
  if (!IsWindowsNT()) SendShiftF4();
}

void SendAltDown() {
  if (kv::ComboBox* combo = focusedCombo()) combo->ShowDropDown();
}

bool IsWindowsNT() { return true; }

void DigitKeyFilter(int& keyAscii) {
  if (keyAscii >= '0' && keyAscii <= '9') return;
  keyAscii = 0;
  kv::backend().Beep();
}

void SetTextMaxLength(kv::TextBox& box, std::int16_t n) { box.MaxLength = n; }

double TextBoxNumber(const kv::TextBox& box) { return NumberText::ParseNumberText(box.Text()); }

void SetControlsVisible(const std::vector<kv::Control*>& controls, bool visible) {
  for (kv::Control* c : controls) {
    if (!c) continue;
    // Errors are caught one control at a time, so the controls after a failing one still change;
    // null entries are skipped.
    try {
      c->Visible = visible;
    } catch (const kv::RuntimeError&) {
      // An item that cannot change is passed over.
    }
  }
}

bool IsActiveForm(const kv::Form& form) {
  kv::Form* active = kv::ActiveForm();
  if (!active) throw kv::RuntimeError(kv::err::ObjectNotSet);
  // The captions are compared, so any window sharing the active window's caption counts as active.
  return form.Caption() == active->Caption();
}

std::string StripCaptionSuffix(std::string_view text) {
  auto dash = text.find(" - ");
  // Keeps the text before the first " - ", or the whole text when there is none.
  return std::string(dash == std::string_view::npos ? text : text.substr(0, dash));
}

std::string CaptionWithoutAccessKey(std::string_view caption) {
  std::string text;
  for (char c : caption)
    if (c != '&') text += c;
  return text;
}

}  // namespace WindowHelpers
