/*
 * Asks for a new account's class in the option box, listing the five classes under a "Select
 * Class" title line, and reports the result through the two reference arguments.
 */
#include "accounts/AccountClassChoice.h"

#include <vector>

#include "base/Session.h"
#include "dialogs/OptionBox.h"

namespace AccountClassChoice {

void SelectClass(std::string& text, int& cls) {
  static constexpr std::string_view kNames = "Asset    LiabilityEquity   Income   Expense  ";
  std::vector<std::string> items = {"Select Class"};
  // Each name is a fixed 9-character slice; for example, i = 1 gives substr(9, 9) = "Liability".
  // Padding spaces are kept.
  for (int i = 0; i < 5; ++i) items.emplace_back(kNames.substr(i * 9, 9));
  // Equity's access letter is its "q": "E" belongs to Expense.
  std::vector<int> accelerators = {0, 1, 1, 2, 1, 1};
  int width = 19, top = 0, left = 0;
  int chosen = OptionBox::ShowOptionBox(items, accelerators, 5, cls, width, top, left, 1);
  if (chosen >= 1) {
    // Option 3 gives cls 2 (Equity). A result below 1 counts as Cancel.
    cls = chosen - 1;
    text.clear();
  } else {
    cls = -32767;
    text = Session::EscapeChar();
  }
}

}  // namespace AccountClassChoice
