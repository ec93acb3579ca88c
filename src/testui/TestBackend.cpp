/*
 * Implements the headless test backend. The expect… calls queue scripted answers for message
 * boxes, input boxes, common dialogs and pop-up menus. Each queue is consumed front first when the
 * code under test asks, and any mismatch or leftover is reported through gtest. Once the backend
 * is built, the fake clock's advance goes through the backend, so moving time walks the running
 * timers in due order and fires them through RunEvent. Show, hide and unload notifications keep a
 * size record for each window, which decides whether Resize is sent.
 */
#include "testui/TestBackend.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <ctime>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/RuntimeError.h"
#include "testui/Drivers.h"

namespace kv::test {

// Setting tm_isdst to -1 lets mktime decide whether daylight saving applies, so the fixed wall
// time is read as local time in whatever zone the test runs.
FakeClock::FakeClock() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 15;
  t.tm_hour = 9;
  t.tm_isdst = -1;
  wall_ = std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Without a handler the clock only steps. With the backend's handler installed, the backend moves
// the clock in stages so that timers due in between fire.
void FakeClock::advance(double seconds) {
  if (handler_) handler_(seconds);
  else step(seconds);
}

// Both clocks move by the same amount. duration_cast truncates the seconds to the system clock's
// tick.
void FakeClock::step(double seconds) {
  seconds_ += seconds;
  wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

// Wraps the text in double quotes and writes CR, LF and NUL as backslash escapes. Other
// characters, quotes included, pass through unchanged; for example, A CR LF B comes out as
// "A\r\nB".
std::string spelled(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out + "\"";
}

// The advance handler captures this, so the destructor clears it before the backend goes away.
TestBackend::TestBackend() {
  setBackend(this);
  setClock(&clock_);
  setShellRunner(&shell_);
  clock_.setAdvanceHandler([this](double s) { advance(s); });
}

// Each expectation still queued is one failure. The global hooks are then unset in the reverse
// order of installation.
TestBackend::~TestBackend() {
  for (const auto& b : boxes_) ADD_FAILURE() << "expected message box never shown: " << spelled(b.prompt);
  for (const auto& i : inputs_) ADD_FAILURE() << "expected input box never shown: " << spelled(i.prompt);
  for (size_t i = 0; i < dialogs_.size(); ++i) ADD_FAILURE() << "expected common dialog never shown";
  for (const auto& p : popups_) ADD_FAILURE() << "expected pop-up menu never shown: " << p.menuName;
  clock_.setAdvanceHandler(nullptr);
  setShellRunner(nullptr);
  setClock(nullptr);
  setBackend(nullptr);
}

namespace {
const char* kindName(DialogKind k) {
  switch (k) {
    case DialogKind::Open: return "Open";
    case DialogKind::Save: return "Save";
    case DialogKind::Color: return "Color";
    case DialogKind::Font: return "Font";
    case DialogKind::Printer: return "Printer";
  }
  return "?";
}
}  // namespace

TestBackend& TestBackend::expectDialog(DialogKind kind, std::function<bool(CommonDialog&)> answer) {
  dialogs_.push_back({kind, std::move(answer)});
  return *this;
}

TestBackend& TestBackend::expectFileDialog(DialogKind kind, const std::string& fileName) {
  return expectDialog(kind, [fileName](CommonDialog& d) {
    d.FileName = fileName;
    auto slash = fileName.find_last_of('/');
    d.FileTitle = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return true;
  });
}

TestBackend& TestBackend::expectDialogCancel(DialogKind kind) {
  return expectDialog(kind, [](CommonDialog&) { return false; });
}

TestBackend& TestBackend::expectPopup(const std::string& menuName, std::function<Menu*(Menu&)> choose) {
  popups_.push_back({menuName, std::move(choose)});
  return *this;
}

// An empty queue fails the test and answers as cancelled. Otherwise the front expectation is
// consumed even when its kind differs, so a wrong kind is reported once and later expectations
// stay in step. Kinds are compared as names so the failure reads plainly.
bool TestBackend::ShowCommonDialog(CommonDialog& dialog, DialogKind kind) {
  if (dialogs_.empty()) {
    ADD_FAILURE() << "unexpected " << kindName(kind) << " dialog titled " << spelled(dialog.DialogTitle);
    return false;
  }
  ExpectedDialog e = std::move(dialogs_.front());
  dialogs_.pop_front();
  EXPECT_EQ(kindName(kind), std::string(kindName(e.kind))) << "common dialog kind";
  return e.answer(dialog);
}

// Only the menu's name is checked; flags, position and default item are ignored. nullptr, meaning
// dismissed, is also the answer when nothing was expected.
Menu* TestBackend::PopupMenu(Form&, Menu& menu, int, float, float, Menu*) {
  if (popups_.empty()) {
    ADD_FAILURE() << "unexpected pop-up menu " << menu.name();
    return nullptr;
  }
  ExpectedPopup e = std::move(popups_.front());
  popups_.pop_front();
  EXPECT_EQ(menu.name(), e.menuName) << "pop-up menu";
  return e.choose(menu);
}

// A failPrinting error is raised once and then cleared, so only the next print fails. A failed
// print records nothing.
void TestBackend::PrintForm(Form& form) {
  if (printError_) {
    long n = printError_;
    printError_ = 0;
    throw RuntimeError(n);
  }
  printed_.push_back(form.name());
}

// Restarting a running timer first removes its entry, so each timer has at most one. Interval is
// in milliseconds: Interval 250 at monotonic 1000 s gives a due time of 1000.25.
void TestBackend::startTimer(TimerControl& timer) {
  stopTimer(timer);
  timers_.push_back({&timer, clock_.monotonicSeconds() + timer.Interval() / 1000.0});
}

// Removes every entry for this timer; stopping a timer that is not running does nothing.
void TestBackend::stopTimer(TimerControl& timer) {
  std::erase_if(timers_, [&](const RunningTimer& t) { return t.timer == &timer; });
}

const std::vector<TimerControl*> TestBackend::runningTimers() const {
  std::vector<TimerControl*> out;
  for (const auto& t : timers_) out.push_back(t.timer);
  return out;
}

// Runs the timers that are due, earliest first; a timer's handler that waits does not run timers
// again, as a timer event is not re-entered.
void TestBackend::runDueTimers() {
  // The flag makes a nested call, from a handler that waits or calls DoEvents, return at once.
  // Done resets the flag on every way out of the loop, an exception included.
  if (inTimer_) return;
  inTimer_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inTimer_};
  while (true) {
    double now = clock_.monotonicSeconds();
    auto due = timers_.end();
    // The small tolerance absorbs rounding in summed intervals. On equal due times the timer
    // started first wins, since only a strictly earlier time replaces the pick.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->due <= now + 1e-9 && (due == timers_.end() || it->due < due->due)) due = it;
    if (due == timers_.end()) break;
    TimerControl* t = due->timer;
    // The next due time counts from now and is set before the timer fires. A timer overdue by
    // several intervals therefore fires once, not once per missed interval. The pointer is kept
    // because the handler may stop timers and so invalidate the iterator.
    due->due = now + t->Interval() / 1000.0;
    RunEvent([t] { t->fire(); });
  }
}

// Steps toward the end, stopping at each running timer's due time (never one behind the clock) to
// fire what is due. From 1000 with timers due at 1000.3 and 1000.5, advance(1) stops at .3, .5 and
// any new due times, then 1001. Inside a timer handler the timers are not consulted: the clock
// jumps to the end, and runDueTimers returns at once. A zero or negative advance only runs the
// timers already due.
void TestBackend::advance(double seconds) {
  double end = clock_.monotonicSeconds() + std::max(0.0, seconds);
  while (true) {
    double next = end;
    if (!inTimer_)
      for (const auto& t : timers_) next = std::min(next, std::max(t.due, clock_.monotonicSeconds()));
    double step = next - clock_.monotonicSeconds();
    if (step > 0) clock_.step(step);
    runDueTimers();
    if (clock_.monotonicSeconds() >= end - 1e-9) break;
  }
}

TestBackend& TestBackend::expectMsgBox(const std::string& prompt, int answer, std::optional<int> style,
                                       std::optional<std::string> title) {
  boxes_.push_back({prompt, answer, style, std::move(title)});
  return *this;
}

// startOnly makes MsgBox compare the prompt only up to the length of start.
TestBackend& TestBackend::expectMsgBoxStartingWith(const std::string& start, int answer) {
  boxes_.push_back({start, answer, std::nullopt, std::nullopt, true});
  return *this;
}

// Attaches to the box queued most recently, not to the next one shown. With nothing queued, the
// action is dropped.
TestBackend& TestBackend::whileShown(std::function<void()> action) {
  if (!boxes_.empty()) boxes_.back().whileShown = std::move(action);
  return *this;
}

TestBackend& TestBackend::expectInputBox(const std::string& prompt, std::optional<std::string> answer) {
  inputs_.push_back({prompt, std::move(answer)});
  return *this;
}

// Scripts for one window name run in the order registered, one per modal showing.
TestBackend& TestBackend::onModal(const std::string& formName, std::function<void(Form&)> script) {
  modalScripts_[formName].push_back(std::move(script));
  return *this;
}

// A Retry-answered or unexpected box extends the run when its prompt equals the previous repeating
// prompt; any other box resets the run. Unexpected boxes also keep a total per prompt that never
// resets. When the larger count passes the bound, the test fails once and the call throws; with
// the bound at 10, the eleventh Retry in a row throws. From then on, every box throws at once
// without another failure.
void TestBackend::countRepeat(const std::string& prompt, bool repeating, bool unexpected) {
  if (withoutEnd_) throw BoxWithoutEnd("a message box came back without end: " + spelled(repeatedBox_));
  // An unexpected box counts however the boxes between it alternate (a loop of two boxes).
  const int shown = unexpected ? ++unexpectedShown_[prompt] : 0;
  if (!repeating) {
    repeats_ = 0;
    repeatedBox_.clear();
  } else {
    repeats_ = prompt == repeatedBox_ ? repeats_ + 1 : 1;
    repeatedBox_ = prompt;
  }
  const int times = std::max(shown, repeats_);
  if (times <= kBoxRepeatBound) return;
  withoutEnd_ = true;
  repeatedBox_ = prompt;
  ADD_FAILURE() << "message box shown " << times << " times, unexpected or answered Retry: " << spelled(prompt);
  throw BoxWithoutEnd("a message box came back without end: " + spelled(prompt));
}

int TestBackend::MsgBox(const std::string& prompt, int style, const std::string& title) {
  // With answerUnexpectedBoxes set, an empty queue is answered silently. Only a Retry answer
  // counts toward the repeat bound, and the box does not count as unexpected.
  if (boxes_.empty() && unexpectedAnswer_) {
    countRepeat(prompt, *unexpectedAnswer_ == mb::Retry, false);
    shown_.push_back({prompt, style, title, *unexpectedAnswer_});
    return *unexpectedAnswer_;
  }
  if (boxes_.empty()) {
    countRepeat(prompt, true, true);
    ADD_FAILURE() << "unexpected message box: " << spelled(prompt) << " (style " << style << ", title "
                  << spelled(title) << ")";
    // Answer as Esc would, so the code under test takes its cancelling road.
    int buttons = style & mb::ButtonsMask;
    // YesNo gives No, OKOnly gives OK, AbortRetryIgnore gives Abort, and every other button set,
    // YesNoCancel for example, gives Cancel.
    int answer = buttons == mb::OKOnly ? mb::OK : buttons == mb::YesNo ? mb::No
               : buttons == mb::AbortRetryIgnore ? mb::Abort : mb::Cancel;
    shown_.push_back({prompt, style, title, answer});
    return answer;
  }
  // The expectation is consumed before the checks, so a mismatched box still gets the expected
  // answer and later boxes meet later expectations.
  ExpectedBox e = boxes_.front();
  boxes_.pop_front();
  countRepeat(prompt, e.answer == mb::Retry, false);
  if (e.startOnly) {
    // A prompt shorter than the start stays whole after substr and so fails the comparison.
    EXPECT_EQ(spelled(prompt.substr(0, e.prompt.size())), spelled(e.prompt)) << "message box text " << spelled(prompt);
  } else {
    EXPECT_EQ(spelled(prompt), spelled(e.prompt)) << "message box text";
  }
  if (e.style) {
    EXPECT_EQ(style, *e.style) << "message box style for " << spelled(prompt);
  }
  if (e.title) {
    EXPECT_EQ(title, *e.title) << "message box title for " << spelled(prompt);
  }
  // Runs after the checks and before the box is recorded and answered.
  if (e.whileShown) e.whileShown();
  shown_.push_back({prompt, style, title, e.answer});
  return e.answer;
}

// Title and default text are not checked. A nullopt answer returns false and leaves answer
// untouched.
bool TestBackend::InputBox(const std::string& prompt, const std::string& /*title*/, const std::string& /*defaultText*/,
                           std::string& answer) {
  if (inputs_.empty()) {
    ADD_FAILURE() << "unexpected input box: " << spelled(prompt);
    return false;
  }
  ExpectedInput e = inputs_.front();
  inputs_.pop_front();
  EXPECT_EQ(spelled(prompt), spelled(e.prompt)) << "input box text";
  if (!e.answer) return false;
  answer = *e.answer;
  return true;
}

void TestBackend::formLoaded(Form&) {}
// As on the desktop, a window hears Resize when it is first shown, before Activate, and when it
// comes back at another size than it had when hidden; shown again unchanged, it hears none. Its
// inner size is the frame's estimate.
void TestBackend::formShown(Form& form) {
  // On a first showing there is no entry, so Resize is sent. After a hide, formHidden has stored
  // the size, so this comparison tells whether it changed meanwhile.
  std::pair<int, int> size{form.ScaleWidth(), form.ScaleHeight()};
  auto it = shownSizes_.find(&form);
  if (it != shownSizes_.end() && it->second == size) return;
  shownSizes_[&form] = size;
  form.resizedByUser(size.first, size.second);
}

// With no script, the test fails and the window is hidden so that the modal showing can return. A
// script that leaves the window loaded and visible is also a failure, and the window is then
// hidden.
void TestBackend::runModal(Form& form) {
  auto it = modalScripts_.find(form.name());
  if (it == modalScripts_.end() || it->second.empty()) {
    ADD_FAILURE() << "window " << form.name() << " shown modally with no script for it";
    form.Hide();
    return;
  }
  auto script = std::move(it->second.front());
  it->second.pop_front();
  script(form);
  if (form.Loaded() && form.Visible()) {
    ADD_FAILURE() << "the script for " << form.name() << " left the window open";
    form.Hide();
  }
}

void TestBackend::formHidden(Form& form) {
  // Only windows already recorded by formShown are updated.
  if (auto it = shownSizes_.find(&form); it != shownSizes_.end()) it->second = {form.ScaleWidth(), form.ScaleHeight()};
}

// Forgetting the size makes the first showing after a later load send Resize again.
void TestBackend::formUnloaded(Form& form) { shownSizes_.erase(&form); }
void TestBackend::controlAdded(Control&) {}
void TestBackend::focusControl(Control&) {}
// Committing and dropping editors go to the drivers' helpers, which act on the window's grids.
void TestBackend::commitEditors(Form& form) { commitCellEditors(form); }
void TestBackend::dropEditors(Form& form) { dropCellEditors(form); }
// A failDoEvents error is raised once and then cleared. Otherwise DoEvents only runs due timers
// and never moves the clock.
void TestBackend::DoEvents() {
  if (doEventsError_) {
    long n = doEventsError_;
    doEventsError_ = 0;
    throw RuntimeError(n);
  }
  runDueTimers();
}

// A zero or negative wait does nothing and is not counted. A positive one moves the fake clock
// through advance, running timers, and adds to waited().
void TestBackend::Wait(double seconds) {
  if (seconds > 0) {
    advance(seconds);
    waited_ += seconds;
  }
}

// Only a real change is counted; setting the same pointer again is not.
void TestBackend::setMousePointer(int pointer) {
  if (pointer != mousePointer_) ++pointerChanges_;
  mousePointer_ = pointer;
}

}  // namespace kv::test
