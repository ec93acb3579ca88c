// Adding accounts in the chart window: Add (menu, pop-up, toolbar, Insert, Enter on the tree's
// last node) puts an account right after the selected account, or first under the selected
// category. The user names it in the "Add New Account" box: a new name creates the account with
// a free number and its category's code and format; the name or number of an existing account
// offers to move that account to this place instead.
//
// The register asks the chart for an account the user typed (ChartAddRequest): while the request
// is in state 1 every Add proposes the requested name; the add that succeeds sets state 2 and
// the account's number, which the register takes when the window closes.
//
// Each add is one database transaction (the Accounts and Balances rows, AccountIdx, COAIdx and
// Active From; or, for an account moved here, its row and its COAIdx row). Everything that can
// refuse (the place, the band, the right, the answer) is asked before anything is written; the
// chart index and account index in memory, the caches and the tree follow only after the commit.
#pragma once

#include <cstdint>
#include <string>

class ChartWindow;

namespace ChartAdd {

inline constexpr std::int16_t NoRequest = 0, Requested = 1, Added = 2;

struct AddRequest {
  std::string name;  // the account name the user typed in the register
  std::int16_t state = NoRequest;
  std::int32_t account = 0;  // the number of the account added for the request
};
AddRequest& ChartAddRequest();

void AddAccountAtSelection(ChartWindow& w);

}  // namespace ChartAdd
