// The message-box family: one procedure per combination of buttons, icon, default button and
// title, so that every warning of one kind looks and answers alike. Also the "Continue to receive
// messages?" question that lets the user silence a warning repeated during a long run, and the
// three-button question AlertB3 (frmAlertB3), laid out on a screen of 80 x 25 character cells.
// Owns nothing; every box goes through the window backend.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/StepRunner.h"

namespace AlertBoxBas {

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

// OK, Cancel and a third button with the caller's caption (it may hold an "&"): 1 OK, 2 Cancel,
// 3 the third button, 0 when the window was closed with its close box. The window is sized to
// the text; a text needing more than 129 lines is error 6 (overflow), as the cell arithmetic is
// 16-bit.
std::int16_t AlertB3(const std::string& text, const std::string& thirdCaption);
// The cell box of a text on the 80 x 25 cell screen: only the coordinates passed as 0 are
// computed. Lines are cut at CR LF; long lines count as wrapped at the box's width (at most 78).
void AlertBoxLayout(const std::string& text, std::int16_t minWidth, std::int16_t& top, std::int16_t& left,
                    std::int16_t& bottom, std::int16_t& right);

}  // namespace AlertBoxBas
