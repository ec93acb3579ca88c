// The message-box family: one procedure per combination of buttons, icon, default button and
// title, so that every warning of one kind looks and answers alike. Also the "Continue to receive
// messages?" question that lets the user silence a warning repeated during a long run. Owns
// nothing; every box goes through the window backend. The three-button question, which has a
// window of its own, is ThreeButtonQuestion::AlertB3.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/StepRunner.h"

namespace MessageBoxes {

int AlertInfo(const std::string& text);                  // OK, information; returns 1
int AlertOKCancel(const std::string& text);              // 1 OK, 2 Cancel
int AlertRetryCancel(const std::string& text);           // 1 Retry, 2 anything else
int AlertYesNoCancel(const std::string& text);           // 1 Yes, 2 No, 3 Cancel
int AlertYesNoCancelDefNo(const std::string& text);      // 6 Yes, 7 No, 2 Cancel
void AlertExclamation(const std::string& text);
void AlertExclamationTitled(const std::string& text, const std::string& title);
void AlertInformation(const std::string& text);
void AlertInformationTitled(const std::string& text, const std::string& title);
void AlertCritical(const std::string& text);
int AlertAbortRetryIgnoreDefRetry(const std::string& text);  // 3 Abort, 4 Retry, 5 Ignore
// The error box of every error handler: Abort, Retry and Ignore, Ignore the default.
int AlertError(const std::string& text);                 // 3 Abort, 4 Retry, 5 Ignore
// The error box of a plain error handler as a step runner's question: "Error: ", the number in
// its Str form (a blank before it), CR LF and the error's description.
kv::StepAsk ErrorNumberAsk();
// Shows the text with "Continue to receive messages?" unless `suppress` is already set; any
// answer but Yes sets it, so that kind of warning stays silent for the rest of the caller's run.
void AlertContinueMessages(const std::string& text, bool& suppress);

// A text as a box can show it: at most 30 lines and 1,500 characters, a longer one cut there with
// "…" after it. For texts that come from outside (a server's answer), which can be any length.
std::string ShortForBox(const std::string& text);

// The message of a field that has no list to pick from.

// kind < 1: how to open a field's list; otherwise "List is not available for this field.".
void AlertListNotAvailable(int kind);

}  // namespace MessageBoxes
