// A fault seam for record-layer tests: a backend that stands in front of the scripted test
// backend. Before a message box reaches the script, the hook sees its prompt and may act as
// another user would (change the ledger) or fail as the platform would (throw a RuntimeError out
// of the procedure that showed the box). A hook that returns normally lets the box through to the
// script; an answering hook may instead answer the box itself. Everything else goes straight to
// the test backend, but for waits when the test gives its own. Installed while it lives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "testui/TestBackend.h"

namespace kvtest {

class BoxHook final : public kv::Backend {
 public:
  using Hook = std::function<void(const std::string& prompt)>;
  // Answers a box itself when it gives an answer; the others go to the script.
  using Answer = std::function<std::optional<int>(const std::string& prompt)>;
  BoxHook(kv::test::TestBackend& inner, Hook hook) : inner_(inner), hook_(std::move(hook)) { kv::setBackend(this); }
  BoxHook(kv::test::TestBackend& inner, Answer answer) : inner_(inner), answer_(std::move(answer)) {
    kv::setBackend(this);
  }
  ~BoxHook() override { kv::setBackend(&inner_); }
  BoxHook(const BoxHook&) = delete;
  BoxHook& operator=(const BoxHook&) = delete;

  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    if (hook_) hook_(prompt);
    if (answer_)
      if (const std::optional<int> answer = answer_(prompt)) return *answer;
    return inner_.MsgBox(prompt, style, title);
  }
  bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                std::string& answer) override {
    return inner_.InputBox(prompt, title, defaultText, answer);
  }
  void formLoaded(kv::Form& form) override { inner_.formLoaded(form); }
  void formShown(kv::Form& form) override { inner_.formShown(form); }
  void runModal(kv::Form& form) override { inner_.runModal(form); }
  void formHidden(kv::Form& form) override { inner_.formHidden(form); }
  void formUnloaded(kv::Form& form) override { inner_.formUnloaded(form); }
  void controlAdded(kv::Control& control) override { inner_.controlAdded(control); }
  void focusControl(kv::Control& control) override { inner_.focusControl(control); }
  void DoEvents() override { inner_.DoEvents(); }
  bool InputPending() override { return inner_.InputPending(); }
  void Wait(double seconds) override {
    if (wait_) wait_(seconds);
    else inner_.Wait(seconds);
  }
  // A wait of the program's (the retry ladder's) runs `wait` instead of the script's clock.
  void waitWith(std::function<void(double seconds)> wait) { wait_ = std::move(wait); }
  void setMousePointer(int pointer) override { inner_.setMousePointer(pointer); }
  void Beep() override { inner_.Beep(); }
  void ClipboardClear() override { inner_.ClipboardClear(); }
  std::string ClipboardGetText() override { return inner_.ClipboardGetText(); }
  void ClipboardSetText(const std::string& text) override { inner_.ClipboardSetText(text); }
  void commitEditors(kv::Form& form) override { inner_.commitEditors(form); }
  void dropEditors(kv::Form& form) override { inner_.dropEditors(form); }
  int mousePointer() const override { return inner_.mousePointer(); }
  void startTimer(kv::TimerControl& timer) override { inner_.startTimer(timer); }
  void stopTimer(kv::TimerControl& timer) override { inner_.stopTimer(timer); }
  bool ShowCommonDialog(kv::CommonDialog& dialog, kv::DialogKind kind) override {
    return inner_.ShowCommonDialog(dialog, kind);
  }
  kv::Menu* PopupMenu(kv::Form& form, kv::Menu& menu, int flags, float x, float y, kv::Menu* defaultItem) override {
    return inner_.PopupMenu(form, menu, flags, x, y, defaultItem);
  }
  std::vector<kv::MonitorInfo> Monitors() override { return inner_.Monitors(); }
  bool MonitorsShareColourFormat() override { return inner_.MonitorsShareColourFormat(); }
  void PrintForm(kv::Form& form) override { inner_.PrintForm(form); }

 private:
  kv::test::TestBackend& inner_;
  Hook hook_;
  Answer answer_;
  std::function<void(double)> wait_;
};

}  // namespace kvtest
