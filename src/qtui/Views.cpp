#include "qtui/Views.h"

namespace kv::qt {

void installStandardViews() {
  static bool done = false;
  if (done) return;
  done = true;
  registerIntrinsicViews();
  registerCommonViews();
}

}  // namespace kv::qt
