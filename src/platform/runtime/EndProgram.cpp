/*
 * End calls the handler setEndHandler stored, if any, then exits at once with status 0.
 */
#include "platform/runtime/EndProgram.h"

#include <cstdlib>

namespace kv {
namespace {
std::function<void()>& handler() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void End() {
  if (handler()) handler()();
  std::_Exit(0);
}

void setEndHandler(std::function<void()> h) { handler() = std::move(h); }

}  // namespace kv
