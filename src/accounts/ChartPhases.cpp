/*
 * Builds the pieces of the chart window's error text and runs each numbered phase through
 * kv::RunStep, turning the user's Abort, Retry or Ignore into the step's outcome.
 */
#include "accounts/ChartPhases.h"

#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace ChartPhases {

std::string ErrorLine(const kv::RuntimeError& error) {
  return "Error:" + kv::StrForm(static_cast<std::int64_t>(error.number())) + " " + error.description();
}

std::string FormsLoadedNote() {
  return "\r\nForms loaded:" + kv::StrForm(static_cast<std::int64_t>(kv::Forms().size()));
}

PhaseRunner::PhaseRunner(std::function<std::string(const kv::RuntimeError&, const std::string&)> text,
                         int defaultButton, std::function<void()> beforeBox)
    : text_(std::move(text)), defaultButton_(defaultButton), beforeBox_(std::move(beforeBox)) {}

bool PhaseRunner::run(std::string phase, const std::function<void()>& step) {
  phase_ = std::move(phase);
  // Reads phase_ when the error happens, so a step that calls set() inside itself shows that later
  // phase; beforeBox_ runs just before the box.
  const auto ask = [this](const kv::RuntimeError& error, std::string_view) {
    if (beforeBox_) beforeBox_();
    return kv::StepChoiceFromButton(kv::MsgBox(text_(error, phase_), kv::mb::AbortRetryIgnore + defaultButton_));
  };
  // Only Aborted gives false; Retry and Ignore both count as going on.
  return kv::RunStep(phase_, step, ask) != kv::StepOutcome::Aborted;
}

}  // namespace ChartPhases
