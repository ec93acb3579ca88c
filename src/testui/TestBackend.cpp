#include "testui/TestBackend.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/forms/Form.h"

namespace kv::test {

FakeClock::FakeClock() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 15;
  t.tm_hour = 9;
  t.tm_isdst = -1;
  wall_ = std::chrono::system_clock::from_time_t(std::mktime(&t));
}

void FakeClock::advance(double seconds) {
  seconds_ += seconds;
  wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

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

TestBackend::TestBackend() {
  setBackend(this);
  setClock(&clock_);
}

TestBackend::~TestBackend() {
  for (const auto& b : boxes_) ADD_FAILURE() << "expected message box never shown: " << spelled(b.prompt);
  for (const auto& i : inputs_) ADD_FAILURE() << "expected input box never shown: " << spelled(i.prompt);
  setClock(nullptr);
  setBackend(nullptr);
}

TestBackend& TestBackend::expectMsgBox(const std::string& prompt, int answer, std::optional<int> style,
                                       std::optional<std::string> title) {
  boxes_.push_back({prompt, answer, style, std::move(title)});
  return *this;
}

TestBackend& TestBackend::expectInputBox(const std::string& prompt, std::optional<std::string> answer) {
  inputs_.push_back({prompt, std::move(answer)});
  return *this;
}

TestBackend& TestBackend::onModal(const std::string& formName, std::function<void(Form&)> script) {
  modalScripts_[formName].push_back(std::move(script));
  return *this;
}

int TestBackend::MsgBox(const std::string& prompt, int style, const std::string& title) {
  if (boxes_.empty()) {
    ADD_FAILURE() << "unexpected message box: " << spelled(prompt) << " (style " << style << ", title "
                  << spelled(title) << ")";
    // Answer as Esc would, so the code under test takes its cancelling road.
    int buttons = style & mb::ButtonsMask;
    int answer = buttons == mb::OKOnly ? mb::OK : buttons == mb::YesNo ? mb::No
               : buttons == mb::AbortRetryIgnore ? mb::Abort : mb::Cancel;
    shown_.push_back({prompt, style, title, answer});
    return answer;
  }
  ExpectedBox e = boxes_.front();
  boxes_.pop_front();
  EXPECT_EQ(spelled(prompt), spelled(e.prompt)) << "message box text";
  if (e.style) {
    EXPECT_EQ(style, *e.style) << "message box style for " << spelled(prompt);
  }
  if (e.title) {
    EXPECT_EQ(title, *e.title) << "message box title for " << spelled(prompt);
  }
  shown_.push_back({prompt, style, title, e.answer});
  return e.answer;
}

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
void TestBackend::formShown(Form&) {}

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

void TestBackend::formHidden(Form&) {}
void TestBackend::formUnloaded(Form&) {}
void TestBackend::controlAdded(Control&) {}
void TestBackend::focusControl(Control&) {}
void TestBackend::DoEvents() {}

void TestBackend::Wait(double seconds) {
  if (seconds > 0) {
    clock_.advance(seconds);
    waited_ += seconds;
  }
}

void TestBackend::setMousePointer(int pointer) {
  if (pointer != mousePointer_) ++pointerChanges_;
  mousePointer_ = pointer;
}

}  // namespace kv::test
