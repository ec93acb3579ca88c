/*
 * Supplies the system clock as the default ClockSource and keeps a pointer to the source in force;
 * setClock swaps it and clock() dereferences it.
 */
#include "platform/runtime/Clock.h"

namespace kv {
namespace {

class SystemClock final : public ClockSource {
 public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
  double monotonicSeconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

const SystemClock systemClock;
const ClockSource* current = &systemClock;

}  // namespace

const ClockSource& clock() { return *current; }

void setClock(const ClockSource* source) { current = source ? source : &systemClock; }

}  // namespace kv
