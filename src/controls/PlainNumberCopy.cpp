/*
 * Copies a number's text to the clipboard with the thousands separator from the program settings
 * removed. ClipboardSetStripped clears the clipboard first and then puts the stripped text on it.
 */
#include "controls/PlainNumberCopy.h"

#include "base/TextEdits.h"
#include "desktop/ProgramSettings.h"
#include "platform/forms/Backend.h"

namespace PlainNumberCopy {

std::string StripThousandSeparators(std::string_view text) {
  std::string separator = ProgramSettings::GetThousandSeparator();
  if (separator.empty()) return std::string(text);  // nothing to remove, and no endless removal
  // "1,234,567" becomes "1234567" when the separator is ",".
  return TextEdits::RemoveAllOccurrences(text, separator);
}

void ClipboardSetStripped(std::string_view text) {
  kv::backend().ClipboardClear();
  kv::backend().ClipboardSetText(StripThousandSeparators(text));
}

}  // namespace PlainNumberCopy
