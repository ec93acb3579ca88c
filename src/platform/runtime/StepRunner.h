// The Abort/Retry/Ignore step runner: how a procedure whose error handler offers the error box
// runs its failing statements. Each step is one statement of the procedure. When a step raises
// RuntimeError (or any other exception, taken as its error object by ToRuntimeError; only the
// program's end passes through), the caller's ask function decides (it usually shows the error
// box; it may also answer silently for error numbers the procedure treats itself):
//   Retry  - the same step runs again;
//   Ignore - the procedure goes on with the next step;
//   Abort  - the procedure leaves; the remaining steps do not run.
// A follow-on failure (RuntimeError::followOn, one that an earlier, told failure caused) is not
// asked about: the procedure leaves as on Abort.
// The runner knows nothing of windows: the ask function is a parameter.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {

// The error box's button codes.
enum class StepChoice { Abort = 3, Retry = 4, Ignore = 5 };

// The error box's answer as a step choice; any answer but Retry and Ignore counts as Abort.
StepChoice StepChoiceFromButton(int buttonCode);

// stepName: the phrase naming what the step does ("while reading file x"), for the message.
using StepAsk = std::function<StepChoice(const RuntimeError& error, std::string_view stepName)>;

struct Step {
  std::string_view name;
  std::function<void()> run;
};

enum class StepOutcome { Done, Ignored, Aborted };

// Runs one step until it succeeds, is ignored or is aborted.
StepOutcome RunStep(std::string_view name, const std::function<void()>& run, const StepAsk& ask);

// The same for a step that has just failed with `error`: asks, then runs it again while the
// answer is Retry.
StepOutcome RunFailedStep(std::string_view name, const std::exception& error, const std::function<void()>& run,
                          const StepAsk& ask);

// RunStep for a step run thousands of times: the step is called straight, and made a
// std::function only once it fails.
template <typename Fn>
StepOutcome RunStepInline(std::string_view name, Fn&& run, const StepAsk& ask) {
  try {
    run();
    return StepOutcome::Done;
  } catch (const ProgramEnded&) {
    throw;  // the program ends here: nothing to ask
  } catch (const std::exception& e) {
    return RunFailedStep(name, e, std::function<void()>(run), ask);
  }
}

// Runs the steps in order; stops at the first Abort. Returns true when no step was aborted.
bool RunSteps(std::initializer_list<Step> steps, const StepAsk& ask);

}  // namespace kv
