/*
 * Stateless combo-box helpers acting through the control's own properties: filling, finding,
 * upkeep of a most-recent list, a numeric key filter, selection toggling and drop height.
 */
#include "desktop/ComboBoxes.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ComboBoxes {

void FillComboFromArray(kv::ComboBox& combo, const std::vector<std::string>& entries) {
  combo.Clear();
  for (const auto& e : entries)
    if (!e.empty()) combo.AddItem(e);
}

std::int16_t ComboFindText(const kv::ComboBox& combo) {
  if (combo.ListIndex() >= 0) return static_cast<std::int16_t>(combo.ListIndex());
  return static_cast<std::int16_t>(combo.items().find(combo.Text(), false));
}

void ComboMRUUpdate(const kv::ComboBox& combo, const std::string& text, std::vector<std::string>& entries) {
  // With no entries nothing changes; combo items equal to the text are skipped so it is not listed
  // twice, and entries beyond the items filled keep their old values.
  if (entries.empty()) return;
  entries[0] = text;
  std::size_t next = 1;
  for (int i = 0; i < combo.ListCount() && next < entries.size(); ++i)
    if (combo.List(i) != text) entries[next++] = combo.List(i);
}

void ComboNumericKeyFilter(int& keyAscii, kv::ComboBox& combo, std::int16_t maxLength) {
  auto step = [&](double by) {
    combo.Text = kv::GeneralNumber(kv::Val(combo.Text()) + by);
    combo.SelStart(0);
    combo.SelLength(static_cast<int>(combo.Text().size()));
    keyAscii = 0;
  };
  // Backspace, space, Ctrl+C and Ctrl+V pass unchanged; step keys replace the text with its value
  // plus or minus 1, select it all and swallow the key.
  switch (keyAscii) {
    case 8:
    case 32:
    case 3:
    case 22:
      return;
    case '+': case '=': case '>': case '.':
      step(1);
      return;
    case '-': case '_': case '<': case ',':
      step(-1);
      return;
    case 27:
      keyAscii = 0;
      return;
    default:
      break;
  }
  if (keyAscii >= '0' && keyAscii <= '9') {
    // A digit is refused when the text is already maxLength long and the selection doesn't span it
    // all; e.g. maxLength 3, text "123" fully selected, typing 4 replaces it.
    if (static_cast<int>(combo.Text().size()) == maxLength && combo.SelLength() != maxLength) {
      keyAscii = 0;
      kv::backend().Beep();
    }
    return;
  }
  // Any other key is swallowed with a beep.
  keyAscii = 0;
  kv::backend().Beep();
}

void ToggleComboSelection(kv::ComboBox& combo) {
  int len = static_cast<int>(kv::CharCount(combo.Text()));
  if (combo.SelLength() > 0) {
    combo.SelStart(len);
    combo.SelLength(0);
  } else {
    combo.SelStart(0);
    combo.SelLength(len);
  }
}

void SetComboDropHeight(kv::ComboBox& combo, std::int32_t pixels) { combo.DropHeight = pixels; }

}  // namespace ComboBoxes
