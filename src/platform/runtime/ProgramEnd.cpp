#include "platform/runtime/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {
std::function<void()>& handler() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void EndProgramNow() {
  if (handler()) handler()();
  std::fflush(nullptr);
  std::exit(0);
}

void SetProgramEndHandler(std::function<void()> h) { handler() = std::move(h); }

}  // namespace kv
