// Deleting accounts in the chart window: Delete (menu, pop-up, toolbar, the Delete key in the
// tree, an emptied label). Only an account is deleted, only when its balances are zero in every
// year and no transaction or split line uses it, and only after the user confirms. Its Accounts
// row stays under the name "~Del~", at most 250 characters of the old name and its number in
// parentheses; it leaves COAIdx and AccountIdx; default-account settings that name it are
// cleared; its current-year budgets go to the budget account -1 and its own become 0. A marked
// name the host's column cannot hold is told, with what to do (rename the account shorter first),
// and nothing is deleted.
//
// The deletion is one database transaction; the chart index, the account index, the caches,
// the settings and the tree follow only after the commit.
#pragma once

#include <cstdint>
#include <string>

class ChartWindow;

namespace ChartDelete {

// "~Del~", the name's first 250 characters and "(number)" after its last non-blank character,
// ending at character 255 at the latest.
std::string DeletedAccountName(const std::string& name, std::int32_t account);
// The Delete command; true only when the account was deleted.
bool DeleteSelectedAccount(ChartWindow& w);

}  // namespace ChartDelete
