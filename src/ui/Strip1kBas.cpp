/*
 * Removes the regional thousands separator from text, and can put the stripped text on the
 * clipboard.
 */
#include "ui/Strip1kBas.h"

#include "app/StripStrBas.h"
#include "app/WinIniHVbas.h"
#include "platform/forms/Backend.h"

namespace Strip1kBas {

std::string StripThousandSeparators(std::string_view text) {
  // With "," as the separator, "1,234,567" becomes "1234567".
  std::string separator = WinIniHVbas::GetThousandSeparator();
  if (separator.empty()) return std::string(text);  // nothing to remove, and no endless removal
  return StripStrBas::RemoveAllOccurrences(text, separator);
}

void ClipboardSetStripped(std::string_view text) {
  // The clipboard is cleared first, then given only the stripped text.
  kv::backend().ClipboardClear();
  kv::backend().ClipboardSetText(StripThousandSeparators(text));
}

}  // namespace Strip1kBas
