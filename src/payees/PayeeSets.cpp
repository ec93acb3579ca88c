/*
 * Keeps the payee set-number range in two entity settings, where a From of 0 means no range.
 * AskPayeeSetRange edits the range in a modal dialog that is shown again until the user confirms
 * valid numbers or leaves. InPayeeSetRange and PayeeSetCaption read the stored range, which
 * callers write through PayeeSetFrom and PayeeSetTo.
 */
#include "payees/PayeeSets.h"

#include <cmath>

#include "base/MessageBoxes.h"
#include "base/NumberText.h"
#include "base/Session.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/EditBoxDialog.h"
#include "platform/runtime/Values.h"

namespace PayeeSets {

namespace {

// Slots of Session::EntitySettings holding the range's From and To.
constexpr int kFromElement = 47;
constexpr int kToElement = 48;
const char* const kCaption = "Use Set Number";

// A set number as Str writes it: a blank before a number not below 0.
std::string Str(double n) { return kv::StrForm(n); }

// std::round takes halves away from zero: "2.5" gives 3.
double WholeValue(const std::string& text) { return std::round(kv::Val(text)); }

void AddField(EditBoxDialog& w, int k, const char* prompt, std::int16_t value) {
  // Element 0 already exists on the dialog; later elements are loaded into the control arrays
  // first.
  if (k > 0) {
    w.lblPrompt.Load(k);
    w.txtEditField.Load(k);
  }
  auto& label = w.lblPrompt(k);
  auto& field = w.txtEditField(k);
  label.Move(240, 240 + 480 * k, 1080);
  label.Alignment = kv::align::Right;
  label.Caption = prompt;
  label.Tag = "Number";
  label.Visible = true;
  field.Move(1440, 240 + 480 * k, 840, 240);
  WindowHelpers::SetTextMaxLength(field, 4);
  field.Text = std::to_string(value);
  field.TabIndex = k + 1;
  field.Visible = true;
}

}  // namespace

std::int16_t& PayeeSetFrom() { return Session::EntitySettings()[kFromElement]; }
std::int16_t& PayeeSetTo() { return Session::EntitySettings()[kToElement]; }

bool InPayeeSetRange(std::int16_t setNumber) {
  // From 0 passes every set number; otherwise the range is inclusive at both ends.
  return PayeeSetFrom() == 0 || (setNumber >= PayeeSetFrom() && setNumber <= PayeeSetTo());
}

void AskPayeeSetRange(std::int16_t& from, std::int16_t& to) {
  EditBoxDialog w;
  w.Load();
  w.Move(5400, 1680, 3840, 2160);
  w.Caption = kCaption;
  WindowPlacement::RestoreFormPosition(kCaption, w, false, true);
  AddField(w, 0, "&From Set#:", from);
  AddField(w, 1, "  &To Set#:", to);
  w.txtEditField(0).Tag = Str(2);
  for (;;) {
    w.Show(kv::vbModal);
    // Closing or cancelling leaves from and to unchanged.
    if (!w.Loaded() || w.cmdEditBox(1).Tag() != "OK") break;
    const std::string fromText = w.txtEditField(0).Text();
    const std::string toText = w.txtEditField(1).Text();
    const double f = WholeValue(fromText);
    // To becomes From when From is 0, To is 0, or To is below From: From 5 with To 3 stores 5 thru
    // 5.
    double t = f == 0 ? 0 : WholeValue(toText);
    if (t == 0 || t < f) t = f;
    // An out-of-range value raises an alert and the loop shows the dialog again.
    if (f < 0 || f > MaxSetNumber) {
      MessageBoxes::AlertExclamation("From Set Number:\r\n     " + fromText + "\r\nmust be between 0 and " +
                                    Str(MaxSetNumber) + "!");
    } else if (t > MaxSetNumber) {
      MessageBoxes::AlertExclamation("To Set Number:\r\n     " + toText + "\r\nmust be between " + fromText + " and" +
                                    Str(MaxSetNumber) + "!");
    } else {
      from = static_cast<std::int16_t>(f);
      to = static_cast<std::int16_t>(t);
      break;
    }
  }
  if (w.Loaded()) w.Unload();
}

std::string PayeeSetCaption() {
  if (PayeeSetFrom() == 0) return "";
  std::string caption = "Set#" + Str(PayeeSetFrom());
  // Str's leading blank gives "Set# 5 thru 9", or "Set# 5" for a single set.
  if (PayeeSetTo() != PayeeSetFrom()) caption += " thru" + Str(PayeeSetTo());
  return caption;
}

std::int16_t ValidateSetNumberField(kv::TextBox& txtSetNum) {
  const std::string text = txtSetNum.Text();
  // Returns -1 for a rounded value within 0..MaxSetNumber; otherwise it alerts, puts the focus
  // back in the field and returns 0.
  const double value = kv::RoundHalfEven(NumberText::ParseNumberText(text));
  if (value >= 0 && value <= MaxSetNumber) return -1;
  MessageBoxes::AlertExclamation("Set Number " + text + "\r\ncannot be less than 0 or greater than" + Str(MaxSetNumber) +
                                "!");
  txtSetNum.SetFocus();
  return 0;
}

}  // namespace PayeeSets
