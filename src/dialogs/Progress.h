// Drives the progress window of long runs. A run calls ShowProgress once, UpdateProgress at each
// step with a percentage, leaves its loop when cancelled comes back true, and calls CloseProgress
// at the end (also after a Cancel; closing twice is harmless).
//
// States:  closed --ShowProgress--> shown, no request --Cancel/Esc--> request pending
//          request pending --UpdateProgress with a new percentage--> closed, cancelled reported
//          any --CloseProgress--> closed
// An update with an unchanged percentage looks at nothing (cheap once per row). Each run starts
// afresh: ShowProgress clears the last percentage and the stop left by an earlier run's Abort,
// so one failed or cancelled run never silences the progress and Cancel of the runs after it.
// Owns the window and the state of the current run.
#pragma once

#include <cstdint>
#include <string>

class ProgressDialog;

namespace Progress {

void ShowProgress(const std::string& caption, const std::string& line1, const std::string& line2);
// Shows the phase and the percentage (the text as given, the bar limited to 0..100, and the
// caller's variable limited too), lets pending input through, and reports a Cancel request.
void UpdateProgress(const std::string& phase, std::int16_t& percent, bool& cancelled);
// For a run that reports after every row: UpdateProgress for the run's first new percentage, then
// only once the clock has moved a twentieth of a second since the last one shown. Faster updates
// are never seen, yet each repaints the window; a Cancel still ends the run at the next one shown.
void UpdateRowProgress(const std::string& phase, std::int16_t& percent, bool& cancelled);
// Unloads the window and turns the busy pointer off.
void CloseProgress();

// The progress window of one run: shown when made, closed when the run ends by any way, a failure
// that leaves the run included (a lost ledger), so no window is left waiting for a run that ended.
class Shown {
 public:
  Shown(const std::string& caption, const std::string& line1, const std::string& line2);
  ~Shown();
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
};

// The window while loaded; nullptr otherwise.
ProgressDialog* ProgressWindow();
void reset();

}  // namespace Progress
