/*
 * Drives one progress window through a long run. ShowProgress loads it and shows it modeless,
 * UpdateProgress writes the phase text, percentage and bar and checks for a cancel request, and
 * CloseProgress unloads it. Each step runs through kv::RunStep; a failure offers Abort, Retry or
 * Ignore with the operation and a phase letter in the message. Abort ends the call, and during an
 * update it also marks the run stopped. The window, last percentage, stopped flag and throttle
 * time are shared by all calls and reset by ShowProgress and reset().
 */
#include "dialogs/Progress.h"

#include <algorithm>
#include <memory>

#include "base/TextEdits.h"
#include "desktop/BusyPointer.h"
#include "desktop/EventWaits.h"
#include "dialogs/ProgressDialog.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace Progress {
namespace {

// Once unloaded, the window is replaced by a new one instead of being reused.
std::unique_ptr<ProgressDialog> window;
// An update with this same value does nothing.
std::int16_t lastPercent = 0;
// Set by Abort during an update. Later updates then do nothing until ShowProgress or reset()
// clears it.
bool stopped = false;
double shownAt = -1;  // the clock's seconds at the run's last row update shown; -1 none yet

// The window, loaded afresh from its design when it is not loaded.
ProgressDialog& loadedWindow() {
  if (!window || !window->Loaded()) {
    window = std::make_unique<ProgressDialog>();
    window->Load();
  }
  return *window;
}

// Runs one step; a failure shows the operation's error box (Abort, Retry, Ignore; Abort the
// default) ending with `where` and the phase reached.
kv::StepOutcome step(const std::string& where, const char& phase, const std::function<void()>& run) {
  return kv::RunStep(where, run, [&](const kv::RuntimeError& e, std::string_view) {
    // The phase letter follows `where` unless `where` ends with '.', as in CloseProgress's "In
    // Update Progress.".
    std::string text = "Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " + e.description() + "\r\n" +
                       where + (where.back() == '.' ? std::string() : std::string(1, phase));
    return kv::StepChoiceFromButton(kv::MsgBox(text, kv::mb::AbortRetryIgnore));
  });
}

}  // namespace

void ShowProgress(const std::string& caption, const std::string& line1, const std::string& line2) {
  lastPercent = 0;
  stopped = false;
  shownAt = -1;
  const std::string where = "In Show Progress during phase ";
  char phase = 'A';
  struct Step {
    std::function<void()> run;
    char after;
  };
  const Step steps[] = {
      {[&] { loadedWindow().Caption = caption; }, 'B'},
      {[&] { loadedWindow().lblProgress(0).Caption = TextEdits::DoubleAmpersands(line1); }, 'C'},
      {[&] { loadedWindow().lblProgress(1).Caption = TextEdits::DoubleAmpersands(line2); }, 'D'},
      {[&] {
         ProgressDialog& w = loadedWindow();
         // "0" means no request; UpdateProgress treats a positive numeric Tag as a cancel request.
         w.cmdCancel.Tag = "0";
         w.cmdCancel.Enabled = true;
       },
       'D'},
      {[&] { loadedWindow().Show(kv::vbModeless); }, 'E'},
      {[&] { loadedWindow().Refresh(); }, 'F'},
  };
  // The steps report the letters A, B, C, D, D, E in turn, since the fourth step leaves the letter
  // at D.
  for (const Step& s : steps) {
    if (step(where, phase, s.run) == kv::StepOutcome::Aborted) return;
    phase = s.after;
  }
}

void UpdateProgress(const std::string& phaseText, std::int16_t& percent, bool& cancelled) {
  // Cleared first, so every early return reports no cancel.
  cancelled = false;
  if (stopped) return;
  if (percent == lastPercent) return;
  const std::string where = "In Update Progress during phase ";
  char phase = 'A';
  auto run = [&](const std::function<void()>& fn, char after) {
    kv::StepOutcome outcome = step(where, phase, fn);
    if (outcome == kv::StepOutcome::Aborted) {
      stopped = true;
      return false;
    }
    phase = after;
    return true;
  };
  if (!run([&] { loadedWindow().lblProgress(2).Caption = TextEdits::DoubleAmpersands(phaseText); }, 'B')) return;
  if (!run([&] { loadedWindow().lblProgress(2).Refresh(); }, 'C')) return;
  // The label shows the percentage as passed. The clamp after it writes the 0 .. 100 value back to
  // the caller's variable, so 130 fills the bar to 100 and is remembered as 100.
  if (!run([&] { loadedWindow().lblProgress(3).Caption = kv::StrForm(percent) + "%"; }, 'D')) return;
  if (!run([&] { loadedWindow().lblProgress(3).Refresh(); }, 'E')) return;
  if (!run([&] { percent = std::clamp<std::int16_t>(percent, 0, 100); }, 'F')) return;
  if (!run([&] { loadedWindow().barProgress.Value(percent); }, 'G')) return;
  // Lets pending input run before the Cancel Tag is read.
  if (!run([] { EventWaits::DoEventsIfInput(); }, 'H')) return;
  bool requested = true;  // a failed test that the user ignores counts as a request
  kv::StepOutcome test = step(where, phase, [&] { requested = kv::Val(loadedWindow().cmdCancel.Tag()) > 0; });
  if (test == kv::StepOutcome::Aborted) {
    stopped = true;
    return;
  }
  if (requested) {
    // The window is already closed when the caller sees cancelled.
    CloseProgress();
    cancelled = true;
  }
  // Recorded even after a cancel, so the same value repeated does nothing.
  lastPercent = percent;
}

void UpdateRowProgress(const std::string& phase, std::int16_t& percent, bool& cancelled) {
  constexpr double kShowEvery = 0.05;  // seconds
  cancelled = false;
  if (percent == lastPercent) return;
  const double now = kv::clock().monotonicSeconds();
  // Example: after a show at 1.00 s, a change at 1.03 s is skipped and one at 1.06 s is shown. A
  // skipped call leaves lastPercent alone, so its value still counts as a change next time.
  if (shownAt >= 0 && now - shownAt < kShowEvery) return;
  shownAt = now;
  UpdateProgress(phase, percent, cancelled);
}

void CloseProgress() {
  step("In Update Progress.", 'A', [] {
    // The guard means a window that is already unloaded is only released.
    if (window && window->Loaded()) window->Unload();
    window.reset();
  });
  // The busy pointer goes off whatever the close step's outcome.
  BusyPointer::PleaseWaitOff();
}

Shown::Shown(const std::string& caption, const std::string& line1, const std::string& line2) {
  ShowProgress(caption, line1, line2);
}

Shown::~Shown() {
  try {
    // Any failure is swallowed so the destructor never throws.
    CloseProgress();
  } catch (...) {
    // The run is over either way; a failure to close is no reason to stop its caller.
  }
}

// Null rather than a window that has been unloaded.
ProgressDialog* ProgressWindow() { return window && window->Loaded() ? window.get() : nullptr; }

// Returns the shared state to its starting values; unlike CloseProgress it leaves the busy pointer
// alone.
void reset() {
  window.reset();
  lastPercent = 0;
  stopped = false;
  shownAt = -1;
}

}  // namespace Progress
