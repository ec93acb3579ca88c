/*
 * Key filters for whole-number text boxes. NumericKeyPress lets control keys and digits through
 * and turns the step keys into a change of the box's number through StepNumber. It hands every
 * other key to DigitKeyFilter, which refuses it with a beep. Each filter answers by rewriting
 * keyAscii, where 0 means the key is swallowed.
 */
#include "desktop/NumberKeyFilters.h"

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace NumberKeyFilters {
namespace {

// Counts from the box's current number and selects the whole new text, so a digit typed next
// replaces it rather than being appended.
void StepNumber(kv::TextBox& box, int step) {
  double value = 0;
  try {
    value = kv::Val(box.Text());
  } catch (const kv::RuntimeError&) {
    value = 0;  // a number too large to read counts as none
  }
  std::string text = kv::GeneralNumber(value + step);
  box.Text = text;
  box.SelStart(0);
  box.SelLength(static_cast<int>(kv::CharCount(text)));
}

}  // namespace

void DigitKeyFilter(int& keyAscii) {
  if (keyAscii >= '0' && keyAscii <= '9') return;
  keyAscii = 0;
  kv::backend().Beep();
}

void NumericKeyPress(int& keyAscii, kv::TextBox& box, int maxLength) {
  switch (keyAscii) {
    case ' ':
    case 8:
    case 3:
    case 22:
      return;
    case 27:
      keyAscii = 0;
      return;
    case '+':
    case '=':
    case '>':
    case '.':
      StepNumber(box, 1);
      keyAscii = 0;
      return;
    case '-':
    case '_':
    case '<':
    case ',':
      StepNumber(box, -1);
      keyAscii = 0;
      return;
  }
  if (keyAscii >= '0' && keyAscii <= '9') {
    int length = static_cast<int>(kv::CharCount(box.Text()));
    // A full box still takes a digit when all its text is selected, since the digit replaces the
    // selection. With maxLength 3, a box holding "123" with only one character selected refuses
    // the key.
    if (maxLength > 0 && length == maxLength && box.SelLength() != maxLength) {
      keyAscii = 0;
      kv::backend().Beep();
    }
    return;
  }
  DigitKeyFilter(keyAscii);
}

}  // namespace NumberKeyFilters
