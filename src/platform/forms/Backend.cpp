#include "platform/forms/Backend.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "platform/forms/CommonDialog.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace kv {
namespace {
Backend* current = nullptr;
std::string appTitle = "Korvane";
}  // namespace

Backend& backend() {
  if (!current) throw std::logic_error("no window backend installed");
  return *current;
}
void setBackend(Backend* b) {
  current = b;
  // A save waiting for another program's save of the settings shows the busy pointer, then the
  // pointer it found: a wait inside a post leaves the post's busy pointer on.
  SetLockWaitPointer([](bool waiting) {
    static int before = 0;
    if (!current) return;
    if (waiting) before = current->mousePointer();
    current->setMousePointer(waiting ? 11 : before);
  });
}
bool hasBackend() { return current != nullptr; }

const std::string& applicationTitle() { return appTitle; }
void setApplicationTitle(const std::string& title) { appTitle = title; }

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  return backend().MsgBox(prompt, style, title.empty() ? appTitle : title);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  std::string answer;
  if (!backend().InputBox(prompt, title.empty() ? appTitle : title, defaultText, answer)) return {};
  return answer;
}

void DoEvents() { backend().DoEvents(); }

bool RunEvent(const std::function<void()>& procedure) {
  auto ask = [](const RuntimeError& e, std::string_view) {
    std::string text = e.context().empty() ? std::string() : e.context() + "\r\n";
    text += "Error: " + StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" + e.description();
    return StepChoiceFromButton(MsgBox(text, mb::AbortRetryIgnore + mb::DefaultButton3));
  };
  if (RunStep("", procedure, ask) == StepOutcome::Done) return true;
  // The work the event started has ended with it: no busy pointer is left behind (a failure that
  // left a long run, such as a load meeting a lost ledger, ends the run's own Off as well).
  backend().setMousePointer(0);
  return false;
}

void Backend::startTimer(TimerControl&) {}
void Backend::stopTimer(TimerControl&) {}
void Backend::WhenDone(std::function<bool()> ended, std::function<void()> done) {
  while (!ended()) Wait(0.05);
  RunEvent(done);
}
bool Backend::ShowCommonDialog(CommonDialog&, DialogKind) { return false; }
Menu* Backend::PopupMenu(Form&, Menu&, int, float, float, Menu*) { return nullptr; }
std::vector<MonitorInfo> Backend::Monitors() { return {{{0, 0, 1024, 768}, {0, 0, 1024, 728}}}; }
void Backend::PrintForm(Form&) {}

bool Backend::SecretStoreAvailable(std::string& whyNot) {
  whyNot = "No desktop secret store (keyring) is running.";
  return false;
}
bool Backend::StoreSecret(const std::string&, const std::string&) { return false; }
std::optional<std::string> Backend::LookupSecret(const std::string&) { return std::nullopt; }

namespace {
int characters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
double pointSize(const FontSpec& f) { return f.size > 0 ? f.size : 8.25; }
}  // namespace

// An estimate: half an em per character of the longest line, 1.2 ems per line.
double Backend::TextWidth(const std::string& text, const FontSpec& font) {
  int widest = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    widest = std::max(widest, characters(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return widest * pointSize(font) * 10.0 * (font.bold ? 1.1 : 1.0);
}

double Backend::TextHeight(const std::string& text, const FontSpec& font) {
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return lines * std::round(pointSize(font) * 24.0);
}

int ScreenWidth() {
  auto monitors = backend().Monitors();
  for (const auto& m : monitors)
    if (m.monitor.left == 0 && m.monitor.top == 0) return m.monitor.width() * TwipsPerPixel;
  return monitors.empty() ? 0 : monitors.front().monitor.width() * TwipsPerPixel;
}

int ScreenHeight() {
  auto monitors = backend().Monitors();
  for (const auto& m : monitors)
    if (m.monitor.left == 0 && m.monitor.top == 0) return m.monitor.height() * TwipsPerPixel;
  return monitors.empty() ? 0 : monitors.front().monitor.height() * TwipsPerPixel;
}

// --- CommonDialog ---

void CommonDialog::show(DialogKind kind) {
  if (!backend().ShowCommonDialog(*this, kind)) {
    if (CancelError) throw RuntimeError(errCancelSelected, "Cancel was selected.");
    return;
  }
  // A file chosen to be written is never one of the program's own (the ledger's, its settings,
  // the loaded statement) nor anything but a plain file: refused before anything opens it.
  if (kind == DialogKind::Save) RefuseOutputFile(FileName, "saving to");
}

std::string CommonDialog::filterPattern(const std::string& filter, int index) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::size_t at = static_cast<std::size_t>(index) * 2 - 1;
  return index >= 1 && at < parts.size() ? parts[at] : std::string();
}

}  // namespace kv
