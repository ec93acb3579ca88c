// Recurrence rules of payees' periodic data, and the key filter of small whole-number boxes.
// Only the key filters live here so far; the recurrence rules join them with the payee windows.
#pragma once

namespace kv {
class TextBox;
}

namespace NumberKeyFilters {

// The key filter of whole-number boxes (keyAscii in and out; 0 swallows the key). Blank and
// Backspace pass; a digit passes unless the box already holds maxLength characters and not all
// of them are selected (maxLength 0: no limit); "+", "=", ">", "." add 1 to the box's number and
// "-", "_", "<", "," take 1 away, selecting the new text; Esc is swallowed; Ctrl+C and Ctrl+V
// pass; every other key is refused with a beep.
void NumericKeyPress(int& keyAscii, kv::TextBox& box, int maxLength);
// Digits pass; any other key is swallowed with a beep.
void DigitKeyFilter(int& keyAscii);

}  // namespace NumberKeyFilters
