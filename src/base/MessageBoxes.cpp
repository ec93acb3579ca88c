/*
 * Thin wrappers over kv::MsgBox, each with fixed buttons, icon and default button. productBox
 * titles the box with Edition::ProductName; box leaves the backend's default title; the Titled
 * variants pass their own. Some wrappers map the backend's button codes to 1, 2 or 3 and others
 * return the raw code, as the header lists. ShortForBox and AlertListNotAvailable only build or
 * pick the text.
 */
#include "base/MessageBoxes.h"

#include <algorithm>

#include "base/Edition.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace MessageBoxes {
namespace {

int box(const std::string& text, int style) { return kv::MsgBox(text, style); }
int productBox(const std::string& text, int style) { return kv::MsgBox(text, style, Edition::ProductName); }

}  // namespace

int AlertInfo(const std::string& text) { return productBox(text, kv::mb::Information); }

int AlertOKCancel(const std::string& text) { return productBox(text, kv::mb::OKCancel + kv::mb::Question); }

int AlertRetryCancel(const std::string& text) {
  // Retry gives 1; Cancel, or any other way the box closes, gives 2.
  return productBox(text, kv::mb::RetryCancel + kv::mb::Exclamation) == kv::mb::Retry ? 1 : 2;
}

int AlertYesNoCancel(const std::string& text) {
  // Any answer but Yes or No, Cancel included, gives 3.
  switch (productBox(text, kv::mb::YesNoCancel + kv::mb::Question)) {
    case kv::mb::Yes: return 1;
    case kv::mb::No: return 2;
    default: return 3;
  }
}

int AlertYesNoCancelDefNo(const std::string& text) {
  // Unlike AlertYesNoCancel, the backend's button code comes back unmapped.
  return productBox(text, kv::mb::YesNoCancel + kv::mb::Question + kv::mb::DefaultButton2);
}

void AlertExclamation(const std::string& text) { box(text, kv::mb::Exclamation); }

void AlertExclamationTitled(const std::string& text, const std::string& title) {
  kv::MsgBox(text, kv::mb::Exclamation, title);
}

void AlertInformation(const std::string& text) { box(text, kv::mb::Information); }

void AlertInformationTitled(const std::string& text, const std::string& title) {
  kv::MsgBox(text, kv::mb::Information, title);
}

void AlertCritical(const std::string& text) { box(text, kv::mb::Critical); }

int AlertAbortRetryIgnoreDefRetry(const std::string& text) {
  return box(text, kv::mb::AbortRetryIgnore + kv::mb::DefaultButton2);
}

int AlertError(const std::string& text) { return box(text, kv::mb::AbortRetryIgnore + kv::mb::DefaultButton3); }

kv::StepAsk ErrorNumberAsk() {
  // The step name passed as the second argument is ignored; only the error's number and
  // description reach the box.
  return [](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(
        AlertError("Error: " + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" + e.description()));
  };
}

std::string ShortForBox(const std::string& text) {
  constexpr std::size_t maxLines = 30, maxCharacters = 1500;
  std::size_t lines = 1, characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Characters are counted in UTF-8: continuation bytes (10xxxxxx) are skipped, so each
    // character counts once at its lead byte. A cut therefore always falls before a lead byte and
    // never splits a character.
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    if (characters == maxCharacters || (c == '\n' && lines == maxLines)) {
      std::size_t end = i;
      // A CR just before the cutting newline goes too, so the text does not end in a lone CR
      // before the ellipsis.
      if (end > 0 && text[end - 1] == '\r' && c == '\n') --end;
      return text.substr(0, end) + "\u2026";
    }
    ++characters;
    if (c == '\n') ++lines;
  }
  return text;
}

void AlertContinueMessages(const std::string& text, bool& suppress) {
  if (suppress) return;
  int answer = box(text + "\r\n\r\nContinue to receive messages?", kv::mb::YesNoCancel);
  // No and Cancel both silence further warnings of this kind.
  if (answer != kv::mb::Yes) suppress = true;
}

void AlertListNotAvailable(int kind) {
  if (kind < 1) {
    // The down arrow stands for the drop-down button of a field.
    MessageBoxes::AlertInfo("To obtain the list:\r\nPut cursor on the field to list and press Alt + L\r\n"
                           "or select \u2193 with the mouse.");
  } else {
    MessageBoxes::AlertInfo("List is not available for this field.");
  }
}

}  // namespace MessageBoxes
