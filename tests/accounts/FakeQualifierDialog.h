// A fake of the account qualifier window until it is built. Rules: each call is counted; when
// NextExpression() is set, the call stores it as the current qualifier (as OK with a typed
// expression does) and clears it; otherwise the call changes nothing (as Cancel).
#pragma once

#include <optional>
#include <string>

namespace kvtest::fakequalifierdialog {

int& Calls();
std::optional<std::string>& NextExpression();
void reset();

}  // namespace kvtest::fakequalifierdialog
