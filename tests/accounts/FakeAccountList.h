// Fakes of the account pick list and the account box window until they are built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest::fakeaccountlist {

struct Call {
  std::int32_t position;
  std::string text;
  std::string title;
};
// Every ShowAccountList call, in order.
std::vector<Call>& Calls();
// The account the next lists pick (0: the user cancels).
std::int32_t& Answer();
void reset();

}  // namespace kvtest::fakeaccountlist
