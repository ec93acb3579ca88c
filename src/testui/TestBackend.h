// The headless backend for tests. It draws nothing; it answers what a user would:
// - message and input boxes from a script of expected prompts, in order. A box nobody expected
//   fails the running test and quotes its exact text; so does a mismatch of text, style or title.
// - modal windows by running the script the test registered for that window's name; the script
//   drives the window and ends by hiding or unloading it.
// - a fake clock: waits advance it at once, so tests never really wait.
// - an in-memory clipboard, a recorded mouse pointer and a beep count.
// Construct one per test (it installs itself, and the fake clock, and removes both when destroyed;
// expectations left unanswered then fail the test).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/runtime/Clock.h"

namespace kv::test {

class FakeClock final : public ClockSource {
 public:
  // Starts at 2024-01-15 09:00:00 local time with the monotonic count at 1000 s.
  FakeClock();
  std::chrono::system_clock::time_point now() const override { return wall_; }
  double monotonicSeconds() const override { return seconds_; }
  void advance(double seconds);
  void setNow(std::chrono::system_clock::time_point t) { wall_ = t; }

 private:
  std::chrono::system_clock::time_point wall_;
  double seconds_ = 1000.0;
};

struct ShownBox {
  std::string prompt;
  int style = 0;
  std::string title;
  int answer = 0;
};

class TestBackend final : public Backend {
 public:
  TestBackend();
  ~TestBackend() override;

  // The next message box must show exactly this prompt; it is answered with `answer`.
  // Style and title are checked when given.
  TestBackend& expectMsgBox(const std::string& prompt, int answer = mb::OK, std::optional<int> style = {},
                            std::optional<std::string> title = {});
  // The next input box must show this prompt; nullopt answers Cancel.
  TestBackend& expectInputBox(const std::string& prompt, std::optional<std::string> answer);
  // Runs `script` the next time the window of this name is shown modally.
  TestBackend& onModal(const std::string& formName, std::function<void(Form&)> script);

  bool allAnswered() const { return boxes_.empty() && inputs_.empty(); }
  const std::vector<ShownBox>& shownBoxes() const { return shown_; }
  FakeClock& fakeClock() { return clock_; }
  int mousePointer() const { return mousePointer_; }
  int pointerChanges() const { return pointerChanges_; }
  int beeps() const { return beeps_; }
  std::string clipboard() const { return clipboard_; }
  void setClipboard(const std::string& text) { clipboard_ = text; }
  // Seconds waited through Wait so far.
  double waited() const { return waited_; }
  void setInputPending(bool pending) { inputPending_ = pending; }

  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                std::string& answer) override;
  void formLoaded(Form& form) override;
  void formShown(Form& form) override;
  void runModal(Form& form) override;
  void formHidden(Form& form) override;
  void formUnloaded(Form& form) override;
  void controlAdded(Control& control) override;
  void focusControl(Control& control) override;
  void DoEvents() override;
  bool InputPending() override { return inputPending_; }
  void Wait(double seconds) override;
  void setMousePointer(int pointer) override;
  void Beep() override { ++beeps_; }
  void ClipboardClear() override { clipboard_.clear(); }
  std::string ClipboardGetText() override { return clipboard_; }
  void ClipboardSetText(const std::string& text) override { clipboard_ = text; }

 private:
  struct ExpectedBox {
    std::string prompt;
    int answer;
    std::optional<int> style;
    std::optional<std::string> title;
  };
  struct ExpectedInput {
    std::string prompt;
    std::optional<std::string> answer;
  };
  FakeClock clock_;
  std::deque<ExpectedBox> boxes_;
  std::deque<ExpectedInput> inputs_;
  std::map<std::string, std::deque<std::function<void(Form&)>>> modalScripts_;
  std::vector<ShownBox> shown_;
  std::string clipboard_;
  int mousePointer_ = 0, pointerChanges_ = 0, beeps_ = 0;
  double waited_ = 0;
  bool inputPending_ = false;
};

// Visible form of a prompt in failure messages: CR and LF spelled out.
std::string spelled(const std::string& text);

}  // namespace kv::test
