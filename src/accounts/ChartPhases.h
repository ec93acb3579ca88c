// The chart window's error convention: a procedure runs as numbered phases, and an error in one
// shows a box with Abort, Retry and Ignore whose text names the work and the phase reached; Retry
// runs the phase again, Ignore goes on with the next one, Abort leaves the procedure. Also the
// note the boxes end with, the number of loaded windows.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/RuntimeError.h"

namespace ChartPhases {

// "Error:", the number in its Str form, a blank and the description.
std::string ErrorLine(const kv::RuntimeError& error);
// CR LF, "Forms loaded:" and the number of loaded windows in its Str form.
std::string FormsLoadedNote();

class PhaseRunner {
 public:
  // text: the box's text for an error in the phase. defaultButton: the box's default (0 Abort,
  // kv::mb::DefaultButton3 Ignore). beforeBox: what the procedure puts right before asking
  // (the busy pointer off, the tree shown again).
  explicit PhaseRunner(std::function<std::string(const kv::RuntimeError&, const std::string& phase)> text,
                       int defaultButton = 0, std::function<void()> beforeBox = {});
  // Sets the phase and runs the step under the box; false when the user chose Abort.
  bool run(std::string phase, const std::function<void()>& step);
  // Sets the phase without a step.
  void set(std::string phase) { phase_ = std::move(phase); }
  const std::string& phase() const { return phase_; }

 private:
  std::function<std::string(const kv::RuntimeError&, const std::string&)> text_;
  int defaultButton_;
  std::function<void()> beforeBox_;
  std::string phase_ = "0";
};

}  // namespace ChartPhases
