// A fake of the change-or-delete-name window's driver until the window is built. Rules: every
// call takes the next script in order (a call without one fails the test), records the mode and
// the texts and type it was shown with, and lets the script answer like the user: change the
// texts and type and set the result (0 Cancel, 8 OK, ...). The title becomes the adding mode's
// caption "New Payee/Payor". The navigation into the new payee's other windows records the code
// and payee number it was started with and moves nowhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
};
struct Navigation {
  std::int16_t code;
  std::int32_t payee;
};
std::vector<Shown>& Calls();
std::vector<Navigation>& Navigations();
// The next calls answer with these, in order.
std::vector<Answer>& Answers();
void reset();

}  // namespace kvtest::fakechgpayname
