// The key filters of small whole-number boxes (counts, set numbers, address numbers). The
// recurrence rules these boxes serve in the periodic-data window are payees/RecurrenceRules.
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
