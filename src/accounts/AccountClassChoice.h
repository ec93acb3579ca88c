// Asking for the class of a new account in the option box.
#pragma once

#include <string>

namespace AccountClassChoice {

// cls on entry: the class to preselect, 1 Asset, 2 Liability, 3 Equity, 4 Income, 5 Expense.
// After a choice: cls the class counted from 0 (0 Asset .. 4 Expense) and text empty. After
// Cancel: cls -32767 and text the escape character, which callers test for.
void SelectClass(std::string& text, int& cls);

}  // namespace AccountClassChoice
