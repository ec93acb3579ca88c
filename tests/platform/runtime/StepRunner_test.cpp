// The step runner with a scripted ask function: answers are taken in order and every question
// is recorded, so each case shows which step failed and what ran afterwards.
#include "platform/runtime/StepRunner.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ProgramEnd.h"

namespace kv {
namespace {

// Answers are handed out front first, so each case must give at least as many answers as the
// runner asks questions; asked keeps every question in order.
struct Script {
  std::vector<StepChoice> answers;
  std::vector<std::string> asked;  // "step:number"
  StepAsk ask() {
    // The lambda captures this, so the Script must outlive every run that uses the returned
    // function.
    return [this](const RuntimeError& e, std::string_view step) {
      asked.push_back(std::string(step) + ":" + std::to_string(e.number()));
      StepChoice c = answers.front();
      answers.erase(answers.begin());
      return c;
    };
  }
};

// One Retry is enough here: step two fails once, the answer reruns it, and the steps after it
// follow as normal.
TEST(StepRunnerTest, RetryRepeatsTheFailingStep) {
  Script script{{StepChoice::Retry}, {}};
  std::vector<std::string> ran;
  int failures = 1;
  const bool done = RunSteps({{"one", [&] { ran.push_back("one"); }},
                              {"two",
                               [&] {
                                 ran.push_back("two");
                                 // Post-decrement: the first run sees 1 and throws 53, leaving 0,
                                 // so the rerun sees 0 and passes.
                                 if (failures-- > 0) throw RuntimeError(53);
                               }},
                              {"three", [&] { ran.push_back("three"); }}},
                             script.ask());
  EXPECT_TRUE(done);
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "two", "three"}));
  EXPECT_EQ(script.asked, (std::vector<std::string>{"two:53"}));
}

// Ignore on step one moves on to step two; Abort on step two stops before step three and makes
// RunSteps return false.
TEST(StepRunnerTest, IgnoreGoesOnAndAbortLeaves) {
  Script script{{StepChoice::Ignore, StepChoice::Abort}, {}};
  std::vector<std::string> ran;
  const bool done = RunSteps({{"one", [&] { ran.push_back("one"); throw RuntimeError(70); }},
                              {"two", [&] { ran.push_back("two"); throw RuntimeError(61); }},
                              {"three", [&] { ran.push_back("three"); }}},
                             script.ask());
  EXPECT_FALSE(done);
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(script.asked, (std::vector<std::string>{"one:70", "two:61"}));
}

// A failure that follows one already told is not asked about, also after a Retry: the
// procedure leaves.
TEST(StepRunnerTest, AFollowOnFailureLeavesWithoutAsking) {
  const auto followOn = [] {
    RuntimeError e(3704);
    // The lambda throws whatever markFollowOn returns for error 3704.
    return e.markFollowOn();
  };
  Script script{{StepChoice::Retry}, {}};
  std::vector<std::string> ran;
  bool first = true;
  const bool done = RunSteps({{"one",
                               [&] {
                                 ran.push_back("one");
                                 // std::exchange yields true only on the first run, so that run
                                 // throws 53 and is answered Retry; the rerun throws the follow-on
                                 // error, which ends the procedure unasked, so step two never
                                 // runs.
                                 if (std::exchange(first, false)) throw RuntimeError(53);
                                 throw followOn();
                               }},
                              {"two", [&] { ran.push_back("two"); }}},
                             script.ask());
  EXPECT_FALSE(done);
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "one"}));
  EXPECT_EQ(script.asked, (std::vector<std::string>{"one:53"}));
  // RunStep alone also reports Aborted for a follow-on error and asks nothing.
  EXPECT_EQ(RunStep("silent", [&] { throw followOn(); }, script.ask()), StepOutcome::Aborted);
}

// Standard exceptions reach ask as RuntimeErrors: out_of_range and length_error as 51 with their
// own text, bad_alloc as 7 with "Out of memory". Answering Ignore each time lets all three steps
// pass, so RunSteps returns true.
TEST(StepRunnerTest, AnyExceptionIsAskedAboutAndOnlyTheProgramEndPassesThrough) {
  std::vector<std::string> asked;
  auto ask = [&](const RuntimeError& e, std::string_view step) {
    asked.push_back(std::string(step) + ":" + std::to_string(e.number()) + ":" + e.description());
    return StepChoice::Ignore;
  };
  EXPECT_TRUE(RunSteps({{"range", [] { throw std::out_of_range("index 9"); }},
                        {"memory", [] { throw std::bad_alloc(); }},
                        {"length", [] { throw std::length_error("too long"); }}},
                       ask));
  EXPECT_EQ(asked, (std::vector<std::string>{"range:51:index 9", "memory:7:Out of memory",
                                             "length:51:too long"}));
  // ProgramEnded is never offered to ask; it leaves RunStep as it was thrown.
  EXPECT_THROW(RunStep("end", [] { throw ProgramEnded(); }, ask), ProgramEnded);
}

// Button 4 maps to Retry, 5 to Ignore, and both 3 and 2 to Abort.
TEST(StepRunnerTest, ButtonCodesMapToChoices) {
  EXPECT_EQ(StepChoiceFromButton(4), StepChoice::Retry);
  EXPECT_EQ(StepChoiceFromButton(5), StepChoice::Ignore);
  EXPECT_EQ(StepChoiceFromButton(3), StepChoice::Abort);
  EXPECT_EQ(StepChoiceFromButton(2), StepChoice::Abort);
  Script script{{StepChoice::Ignore}, {}};
  EXPECT_EQ(RunStep("x", [] { throw RuntimeError(5); }, script.ask()), StepOutcome::Ignored);
}

// The inline runner answers as RunStep does: the step that fails twice is asked about each time,
// and runs again only on Retry.
TEST(StepRunnerTest, InlineStepsRunAsRunStepDoes) {
  // Each row gives the answers to supply, the outcome expected and the number of times the step
  // should run.
  struct Case {
    std::vector<StepChoice> answers;
    StepOutcome outcome;
    int runs;
  };
  const Case cases[] = {
      {{}, StepOutcome::Done, 1},  // the step does not fail: never asked
      {{StepChoice::Retry, StepChoice::Retry}, StepOutcome::Done, 3},
      {{StepChoice::Retry, StepChoice::Ignore}, StepOutcome::Ignored, 2},
      {{StepChoice::Abort}, StepOutcome::Aborted, 1},
  };
  for (const Case& c : cases) {
    // Both runners get the same row, each with a fresh Script, because a run consumes its answers.
    for (const bool inlined : {false, true}) {
      Script script{c.answers, {}};
      // With two failures: Retry, Retry gives three runs and Done; Retry, Ignore gives two runs
      // and Ignored; Abort gives one run. A row with no answers never fails and runs once.
      const int failures = c.answers.empty() ? 0 : 2;
      int runs = 0;
      auto step = [&] {
        if (runs++ < failures) throw RuntimeError(9);
      };
      const StepOutcome outcome =
          inlined ? RunStepInline("s", step, script.ask()) : RunStep("s", step, script.ask());
      EXPECT_EQ(outcome, c.outcome) << inlined;
      EXPECT_EQ(runs, c.runs) << inlined;
      // Every answer supplied must be asked for, no more and no fewer.
      EXPECT_EQ(script.asked.size(), c.answers.size()) << inlined;
    }
  }
  // Even a function that answers Ignore to everything does not stop ProgramEnded from leaving the
  // inline runner.
  const StepAsk ignore = [](const RuntimeError&, std::string_view) { return StepChoice::Ignore; };
  EXPECT_THROW(RunStepInline("end", [] { throw ProgramEnded(); }, ignore), ProgramEnded);
}

}  // namespace
}  // namespace kv
