/*
 * Shows the program's message boxes and maps their answers. Some wrappers return the raw button
 * value and others renumber it to 1, 2, 3. AlertBoxLayout works out a box's edges from its text,
 * and AlertB3 uses those edges to place and size a modal three-button window. AlertB3 then reads
 * the answer from the window's Tag before unloading it.
 */
#include "app/AlertBoxBas.h"

#include <algorithm>

#include "app/Personality.h"
#include "app/frmAlertB3.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AlertBoxBas {
namespace {

// box leaves the title to MsgBox; productBox titles the box with the product name.
int box(const std::string& text, int style) { return kv::MsgBox(text, style); }
int productBox(const std::string& text, int style) { return kv::MsgBox(text, style, Personality::ProductName); }

}  // namespace

int AlertInfo(const std::string& text) { return productBox(text, kv::mb::Information); }

int AlertOKCancel(const std::string& text) { return productBox(text, kv::mb::OKCancel + kv::mb::Question); }

int AlertRetryCancel(const std::string& text) {
  // Retry gives 1; Cancel or any other answer gives 2.
  return productBox(text, kv::mb::RetryCancel + kv::mb::Exclamation) == kv::mb::Retry ? 1 : 2;
}

int AlertYesNoCancel(const std::string& text) {
  switch (productBox(text, kv::mb::YesNoCancel + kv::mb::Question)) {
    case kv::mb::Yes: return 1;
    case kv::mb::No: return 2;
    // Anything but Yes or No, including closing the box, counts as Cancel.
    default: return 3;
  }
}

int AlertYesNoCancelDefNo(const std::string& text) {
  // Unlike AlertYesNoCancel, this returns the raw button value rather than 1 to 3.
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
  // The text argument is ignored. The message is "Error: " followed by the error number, a line
  // break and the description, and the button chosen becomes the step choice.
  return [](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(
        AlertError("Error: " + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" + e.description()));
  };
}

void AlertContinueMessages(const std::string& text, bool& suppress) {
  // Once suppressed, later calls show nothing. Any answer other than Yes, Cancel included, sets
  // suppression.
  if (suppress) return;
  int answer = box(text + "\r\n\r\nContinue to receive messages?", kv::mb::YesNoCancel);
  if (answer != kv::mb::Yes) suppress = true;
}

void AlertBoxLayout(const std::string& text, std::int16_t minWidth, std::int16_t& top, std::int16_t& left,
                    std::int16_t& bottom, std::int16_t& right) {
  std::string copy = text;
  // Ensures a trailing CRLF, so the loop finds an end for the last line and counts it.
  if (copy.size() < 2 || copy.compare(copy.size() - 2, 2, "\r\n") != 0) copy += "\r\n";
  int lines = 0, width = 0;
  for (std::size_t start = 0; start < copy.size();) {
    std::size_t end = copy.find("\r\n", start);
    width = std::max(width, static_cast<int>(kv::CharCount(std::string_view(copy).substr(start, end - start))));
    ++lines;
    start = end + 2;
  }
  // The width is the longest line, raised to minWidth, then capped at 78.
  width = std::min(std::max(width, static_cast<int>(minWidth)), 78);
  // Room for long lines that the label wraps.
  double quotient = static_cast<double>(kv::CharCount(text)) / width;
  if (quotient > lines) lines = static_cast<int>(kv::RoundHalfEven(quotient));
  // Only edges passed as 0 are filled in, so edges the caller sets stay as they are. Continuing
  // the example, top = (26-3)/2 = 11, left = (81-78)/2 = 1, bottom = 15 and right = 80.
  if (top == 0) top = static_cast<std::int16_t>((26 - lines) / 2);
  if (left == 0) left = static_cast<std::int16_t>((81 - width) / 2);
  if (bottom == 0) bottom = static_cast<std::int16_t>(top + lines + 1);
  if (right == 0) right = static_cast<std::int16_t>(left + width + 1);
}

std::int16_t AlertB3(const std::string& text, const std::string& thirdCaption) {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  auto captionLength = static_cast<int>(kv::CharCount(thirdCaption));
  // The minimum width is the third caption's length plus 34.
  AlertBoxLayout(text, static_cast<std::int16_t>(captionLength + 34), top, left, bottom, right);
  auto twips16 = [](long v) {
    // Any position or size that falls outside 16-bit signed range raises Overflow instead of being
    // cut.
    if (v > 32767 || v < -32768) throw kv::RuntimeError(kv::err::Overflow);
    return static_cast<int>(v);
  };
  frmAlertB3 window;
  window.Load();
  window.Caption = Personality::ProductName;
  // With the edges from the layout example, this gives x 0, y 2400, width 9600 and height
  // (15-11+6)*240 = 2400.
  window.Move(twips16((left - 1) * 120L), twips16((top - 1) * 240L), twips16((right - left + 1) * 120L),
              twips16((bottom - top + 6) * 240L));
  window.cmdAlertB3(3).Caption = thirdCaption;
  // The third button is sized from its caption's length: (length + 3) * 120.
  window.cmdAlertB3(3).Width = twips16((captionLength + 3) * 120L);
  window.lblAlertB3.Width = window.Width();
  window.lblAlertB3.Caption = text;
  // Show modal returns only once the window hides. The Tag it left is read before Unload discards
  // the window.
  window.Show(kv::vbModal);
  auto answer = static_cast<std::int16_t>(kv::Val(window.Tag()));
  window.Unload();
  return answer;
}

}  // namespace AlertBoxBas
