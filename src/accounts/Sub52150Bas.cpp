/*
 * Finds the 1-based position of CurrentAccount's number in the program-wide AccountIndex by
 * scanning its entries in order.
 */
#include "accounts/Sub52150Bas.h"

#include "data/SubACTBas.h"
#include "data/SubIACBas.h"

namespace Sub52150Bas {

void FindAccountIndex(std::int32_t& position) {
  const auto& index = SubIACBas::AccountIndex();
  const std::int32_t account = SubACTBas::CurrentAccount().AccountNo;
  // Cleared first, so an account that is not in the index leaves 0.
  position = 0;
  const std::int32_t n = SQLIndexBas::EntryCount(index);
  for (std::int32_t i = 1; i <= n; ++i)
    if (index[static_cast<std::size_t>(i)] == account) {
      position = static_cast<std::int32_t>(i);
      return;
    }
}

}  // namespace Sub52150Bas
