// The security name the register proposes for an account cell of an investment row: built from
// the row's security text, date and quantity and the register option SecNameQual. Kept apart from
// the rest of the register row because it is the one part that reads a register option.
#include <string>

#include "platform/grids/CellValues.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"

namespace Register {

// ---- security name ----

bool IsSecNameTrnType(std::int32_t row) {
  const std::string code = GridGetText(col::Code, row);
  return code == "INT" || code == "XFER" || code == "REPEATPMT";
}

namespace {
// Column 28 holds "mmddyyyy" (or the ledger's "mm/dd/yyyy"); any other text is formatted as the
// runtime formats a text.
std::string securityDate(const std::string& text) {
  if (auto d = kv::cells::ParseDate(text)) {
    return kv::Format(kv::DateSerial(d->year, d->month, d->day), "mmm dd yy");
  }
  return kv::FormatText(text, "mmm dd yy");
}

// The first n characters of a UTF-8 text.
std::string leftChars(const std::string& text, std::size_t n) {
  std::size_t i = 0;
  for (; i < text.size() && n > 0; --n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}
}  // namespace

std::string BuildSecurityName(std::int32_t row) {
  const std::string name = kv::Trim(GridGetText(col::SecText, row) + " " +
                                    securityDate(GridGetText(col::SecDate, row)) + " " +
                                    GridGetText(col::SecQty, row));
  const std::string qualifier = RegisterOptions::GetSecNameQual();
  if (qualifier.empty()) return name;
  const std::size_t qualifierChars = kv::CharCount(qualifier);
  const std::size_t room = qualifierChars < 254 ? 254 - qualifierChars : 0;
  return kv::Trim(leftChars(name, room)) + "/" + qualifier;
}

}  // namespace Register
