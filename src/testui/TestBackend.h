// The headless backend for tests. It draws nothing; it answers what a user would:
// - message and input boxes from a script of expected prompts, in order. A box nobody expected
//   fails the running test and quotes its exact text; so does a mismatch of text, style or title.
// - modal windows by running the script the test registered for that window's name; the script
//   drives the window and ends by hiding or unloading it.
// - a fake clock: waits advance it at once, so tests never really wait. Timers of loaded windows
//   run on it: advancing the clock (advance, Wait, Pause) runs every timer whose interval has
//   passed, in time order, each interval once; DoEvents runs the timers that are due.
// - common dialogs and pop-up menus from scripts, like message boxes; an unexpected one fails.
// - fake monitors (one 1024 x 768 screen unless the test sets others).
// - a recording shell runner: documents and programs "opened" are kept, not started.
// - an in-memory clipboard, a recorded mouse pointer, a beep count, printed windows.
// Construct one per test (it installs itself, and the fake clock, and removes both when destroyed;
// expectations left unanswered then fail the test).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/CommonDialog.h"
#include "platform/runtime/Clock.h"
#include "platform/shell/Shell.h"

namespace kv::test {

class FakeClock final : public ClockSource {
 public:
  // Starts at 2024-01-15 09:00:00 local time with the monotonic count at 1000 s.
  FakeClock();
  std::chrono::system_clock::time_point now() const override { return wall_; }
  double monotonicSeconds() const override { return seconds_; }
  // Moves the clock on; with a handler installed (the test backend's timers) the handler does it.
  void advance(double seconds);
  void setNow(std::chrono::system_clock::time_point t) { wall_ = t; }
  // Moves both clocks without running anything.
  void step(double seconds);
  void setAdvanceHandler(std::function<void(double)> handler) { handler_ = std::move(handler); }

 private:
  std::chrono::system_clock::time_point wall_;
  double seconds_ = 1000.0;
  std::function<void(double)> handler_;
};

// What the recording shell runner was asked to do.
class RecordingShell final : public ShellRunner {
 public:
  // Records the document; with failOpens set, as a desktop without an opener, nothing opens; with
  // openerFails set, the opener starts and ends without having opened it.
  long OpenDocument(const std::string& pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return failOpens ? 0 : NoSuchProcess;
  }
  std::optional<bool> OpenerEnded(long) override { return !openerFails; }
  // Above the largest process id the kernel hands out (at most 4194304), so no process ever
  // answers to it: a number below that limit may be a running process on another machine.
  static constexpr long NoSuchProcess = 0x7ffffff0;
  long StartProgram(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return NoSuchProcess;
  }
  std::vector<std::string> opened;
  std::vector<std::vector<std::string>> started;
  bool failOpens = false, openerFails = false;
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
  // As expectMsgBox for a prompt whose end the test cannot know (an error text of the system's):
  // the prompt must begin with this text.
  TestBackend& expectMsgBoxStartingWith(const std::string& start, int answer = mb::OK);
  // Runs `action` while the box expected last is shown, before it is answered (what another
  // program does meanwhile).
  TestBackend& whileShown(std::function<void()> action);
  // The next input box must show this prompt; nullopt answers Cancel.
  TestBackend& expectInputBox(const std::string& prompt, std::optional<std::string> answer);
  // Runs `script` the next time the window of this name is shown modally.
  TestBackend& onModal(const std::string& formName, std::function<void(Form&)> script);
  // Drops the scripts of the window's showings still to come (a road that showed it fewer times).
  void dropModalScripts(const std::string& formName) { modalScripts_.erase(formName); }
  // The next common dialog must be of this kind; `answer` fills it and returns false to cancel.
  TestBackend& expectDialog(DialogKind kind, std::function<bool(CommonDialog&)> answer);
  // Shortcuts: a file dialog answered with a path; a dialog of that kind cancelled.
  TestBackend& expectFileDialog(DialogKind kind, const std::string& fileName);
  TestBackend& expectDialogCancel(DialogKind kind);
  // The next pop-up menu must be the menu of this name; `choose` returns the item picked
  // (nullptr: the user dismissed it).
  TestBackend& expectPopup(const std::string& menuName, std::function<Menu*(Menu&)> choose);

  // Moves the fake clock on, running timers as they fall due.
  void advance(double seconds);
  // Timers running now.
  const std::vector<TimerControl*> runningTimers() const;

  void setMonitors(std::vector<MonitorInfo> monitors) { monitors_ = std::move(monitors); }
  void setMonitorsShareColourFormat(bool same) { sameColour_ = same; }
  // Names of the windows printed with PrintForm; failPrinting makes the next prints fail.
  const std::vector<std::string>& printedForms() const { return printed_; }
  void failPrinting(long errorNumber) { printError_ = errorNumber; }
  // The next DoEvents raises RuntimeError errorNumber, as a failing event pump would. (An event
  // procedure that fails inside it shows its own error box and never reaches the caller.)
  void failDoEvents(long errorNumber) { doEventsError_ = errorNumber; }
  RecordingShell& shell() { return shell_; }

  bool allAnswered() const { return boxes_.empty() && inputs_.empty(); }
  const std::vector<ShownBox>& shownBoxes() const { return shown_; }
  // For a test that reads what a generated input shows and checks the boxes' texts itself: every
  // message box no expectation waits for is answered with `answer` (nullopt: each one fails the
  // test again, as by default). The boxes shown are kept (shownBoxes) until cleared.
  void answerUnexpectedBoxes(std::optional<int> answer) { unexpectedAnswer_ = answer; }
  // A box that keeps coming back (the same text shown unexpected again and again, or answered
  // Retry again and again in a row) fails the test past this many showings: the box then raises
  // BoxWithoutEnd into the code under test (and every later box does), so a test that goes wrong
  // ends instead of answering it until ctest's time limit.
  static constexpr int kBoxRepeatBound = 10;
  struct BoxWithoutEnd : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  void clearShownBoxes() { shown_.clear(); }
  FakeClock& fakeClock() { return clock_; }
  int mousePointer() const override { return mousePointer_; }
  int pointerChanges() const { return pointerChanges_; }
  int beeps() const { return beeps_; }
  std::string clipboard() const { return clipboard_; }
  void setClipboard(const std::string& text) { clipboard_ = text; }
  // Keystrokes sent with SendKeys, in order.
  const std::vector<std::string>& sentKeys() const { return sentKeys_; }
  void SendKeys(const std::string& keys, bool wait = false) override {
    (void)wait;
    sentKeys_.push_back(keys);
    if (deliverSentKeys_) pendingKeys_.push_back(keys);
  }
  // With delivery on, the keystrokes SendKeys sends are pressed on the active window once the
  // key or click being handled is done (the drivers do it), as the desktop's event queue would.
  void deliverSentKeys(bool on) { deliverSentKeys_ = on; }
  std::vector<std::string> takePendingKeys() { return std::exchange(pendingKeys_, {}); }
  // A secret store in memory; without this call the backend has none, as on a desktop without a
  // keyring.
  void enableSecretStore() { secretStore_ = true; }
  // The store then refuses every secret, as a keyring without a login collection does.
  void refuseSecrets() { secretsRefused_ = true; }
  std::map<std::string, std::string>& secrets() { return secrets_; }
  bool SecretStoreAvailable(std::string& whyNot) override {
    if (secretStore_) return true;
    return Backend::SecretStoreAvailable(whyNot);
  }
  bool StoreSecret(const std::string& key, const std::string& secret) override {
    if (!secretStore_ || secretsRefused_) return false;
    secrets_[key] = secret;
    return true;
  }
  std::optional<std::string> LookupSecret(const std::string& key) override {
    auto it = secrets_.find(key);
    if (!secretStore_ || it == secrets_.end()) return std::nullopt;
    return it->second;
  }
  void ClearSecret(const std::string& key) override { secrets_.erase(key); }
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
  void commitEditors(Form& form) override;
  void dropEditors(Form& form) override;
  void DoEvents() override;
  bool InputPending() override { return inputPending_; }
  void Wait(double seconds) override;
  void setMousePointer(int pointer) override;
  void Beep() override { ++beeps_; }
  void ClipboardClear() override { clipboard_.clear(); }
  std::string ClipboardGetText() override { return clipboard_; }
  void ClipboardSetText(const std::string& text) override { clipboard_ = text; }
  void startTimer(TimerControl& timer) override;
  void stopTimer(TimerControl& timer) override;
  bool ShowCommonDialog(CommonDialog& dialog, DialogKind kind) override;
  Menu* PopupMenu(Form& form, Menu& menu, int flags, float x, float y, Menu* defaultItem) override;
  std::vector<MonitorInfo> Monitors() override { return monitors_; }
  bool MonitorsShareColourFormat() override { return sameColour_; }
  void PrintForm(Form& form) override;

 private:
  struct ExpectedDialog {
    DialogKind kind;
    std::function<bool(CommonDialog&)> answer;
  };
  struct ExpectedPopup {
    std::string menuName;
    std::function<Menu*(Menu&)> choose;
  };
  struct RunningTimer {
    TimerControl* timer;
    double due;
  };
  void runDueTimers();
  std::deque<ExpectedDialog> dialogs_;
  std::deque<ExpectedPopup> popups_;
  std::vector<RunningTimer> timers_;
  bool inTimer_ = false;
  std::vector<MonitorInfo> monitors_{{{0, 0, 1024, 768}, {0, 0, 1024, 728}}};
  bool sameColour_ = true;
  std::vector<std::string> printed_;
  long printError_ = 0;
  long doEventsError_ = 0;
  RecordingShell shell_;
  // Inner size of each loaded window when it was last shown or hidden.
  std::map<const Form*, std::pair<int, int>> shownSizes_;

  struct ExpectedBox {
    std::string prompt;
    int answer;
    std::optional<int> style;
    std::optional<std::string> title;
    bool startOnly = false;
    std::function<void()> whileShown = {};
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
  std::optional<int> unexpectedAnswer_;
  // The box shown last that was unexpected or answered Retry, its showings in a row, and whether
  // a box came back without end.
  std::string repeatedBox_;
  int repeats_ = 0;
  bool withoutEnd_ = false;
  std::map<std::string, int> unexpectedShown_;  // showings of each unexpected box
  // Counts the showing of a box; raises BoxWithoutEnd past the bound.
  void countRepeat(const std::string& prompt, bool repeating, bool unexpected);
  std::string clipboard_;
  std::vector<std::string> sentKeys_, pendingKeys_;
  bool deliverSentKeys_ = false;
  int mousePointer_ = 0, pointerChanges_ = 0, beeps_ = 0;
  double waited_ = 0;
  bool inputPending_ = false;
  bool secretStore_ = false, secretsRefused_ = false;
  std::map<std::string, std::string> secrets_;
};

// Visible form of a prompt in failure messages: CR and LF spelled out.
std::string spelled(const std::string& text);

}  // namespace kv::test
