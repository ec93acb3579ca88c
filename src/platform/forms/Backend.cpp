#include "platform/forms/Backend.h"

#include <cassert>
#include <stdexcept>

namespace kv {
namespace {
Backend* current = nullptr;
std::string appTitle = "Korvane";
}  // namespace

Backend& backend() {
  if (!current) throw std::logic_error("no window backend installed");
  return *current;
}
void setBackend(Backend* b) { current = b; }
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

}  // namespace kv
