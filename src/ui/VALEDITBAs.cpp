/*
 * Turns typed number text into a double. It drops the first "%" and the first "$", and turns
 * accounting parentheses into a minus sign.
 */
#include "ui/VALEDITBAs.h"

#include <string>

#include "app/StripStrBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace VALEDITBAs {

double ParseNumberText(std::string_view typed) {
  std::string text(typed);
  StripStrBas::RemoveFirstOccurrence(text, "%");
  StripStrBas::RemoveFirstOccurrence(text, "$");
  // For example, "(12.50)" becomes "-12.50", and "()" becomes "-".
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = '-' + text.substr(1, text.size() - 2);
  try {
    // Text whose leading number is 0 returns here, before CDbl can raise the error behind the
    // message.
    if (kv::Val(text) == 0) return 0;
    return kv::CDbl(text);
  } catch (const kv::RuntimeError&) {
    kv::MsgBox("Invalid number\r\n" + text, kv::mb::OKOnly);
    return 0;
  }
}

}  // namespace VALEDITBAs
