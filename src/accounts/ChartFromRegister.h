// The chart window's add-from-register mode: the register opens the chart of accounts modally
// with a proposed name for a new account, and learns afterwards whether the user added an account
// and its number. Built with the chart window.
#pragma once

#include <cstdint>
#include <string>

namespace ChartFromRegister {

struct AddedAccount {
  bool added = false;
  std::int32_t account = 0;  // the new account's number when added
};

// Shows the chart window with the name proposed; the request is cleared when it closes.
// Weak until the chart window can add an account: the register's add-account question then offers no
// "&Chart of Accounts" button.
[[gnu::weak]] AddedAccount AddAccountFromRegister(const std::string& proposedName);

}  // namespace ChartFromRegister
