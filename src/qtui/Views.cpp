/*
 * Runs the three register functions on the first call only; later calls return at once.
 */
#include "qtui/Views.h"

#include "qtui/GridViews.h"

namespace kv::qt {

void installStandardViews() {
  static bool done = false;
  if (done) return;
  done = true;
  registerIntrinsicViews();
  registerCommonViews();
  registerGridViews();
}

}  // namespace kv::qt
