// Scripts the change-or-delete-name window (frmChgPayName) through the test backend, as a user
// answers it: each answer queued with Answer() is played at the next showing of the window, in
// order. It records the mode, texts and type the window was shown with, then types the answer's
// texts, chooses its type and presses the button of its result (0 Cancel, 8 OK, 3 Periodic
// Transactions, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testui/TestBackend.h"

namespace kvtest::fakechgpayname {

struct Shown {
  std::int16_t mode;
  std::string name;
  std::string forText;
  std::int16_t type;
};
struct Answer {
  std::string name;
  std::string forText;
  std::int16_t type = 1;
  std::int16_t result = 8;
  // Run while the window is open, before the answer's button is pressed (another user's change).
  std::function<void()> meanwhile = {};
};
std::vector<Shown>& Calls();
// The next showings of the window answer with these, in order.
void Answers(kv::test::TestBackend& ui, const std::vector<Answer>& answers);
void reset();

}  // namespace kvtest::fakechgpayname
