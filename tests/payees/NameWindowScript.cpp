/*
 * Queues one modal handler per answer on the test backend, in order. At each showing of
 * frmChgPayName, the handler logs the window's mode, texts and type, then types the answer, clicks
 * its type option and presses its button.
 */
#include "payees/NameWindowScript.h"

#include <gtest/gtest.h>

#include "payees/PayeeNameWindow.h"
#include "platform/runtime/Values.h"
#include "testui/Drivers.h"

namespace kvtest::fakechgpayname {

std::vector<Shown>& Calls() {
  static std::vector<Shown> calls;
  return calls;
}
void Answers(kv::test::TestBackend& ui, const std::vector<Answer>& answers) {
  for (const Answer& a : answers)
    ui.onModal("frmChgPayName", [a](kv::Form& f) {
      auto& w = static_cast<PayeeNameWindow&>(f);
      std::int16_t type = 0;
      // If several of option buttons 1 to 3 are set, the last one wins; if none is set, the logged
      // type is 0.
      for (int t = 1; t <= 3; ++t)
        if (w.optPayType(t).Value()) type = static_cast<std::int16_t>(t);
      Calls().push_back({static_cast<std::int16_t>(kv::Val(w.lblChgPayName(0).Tag())), w.txtPayName.Text(),
                         w.txtPayFor.Text(), type});
      w.txtPayName.Text = a.name;
      w.txtPayFor.Text = a.forText;
      kv::test::click(w.optPayType(a.type));
      if (a.meanwhile) a.meanwhile();
      // Result 0 is mapped to the window's cancel button. Any other result is used directly as the
      // button index, for example 8 presses cmdChgPayName(8).
      kv::test::click(w.cmdChgPayName(a.result == 0 ? static_cast<int>(PayeeNameWindow::CancelButton) : a.result));
    });
}
void reset() {
  Calls().clear();
}

}  // namespace kvtest::fakechgpayname
