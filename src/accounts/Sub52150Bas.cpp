#include "accounts/Sub52150Bas.h"

#include <algorithm>

#include "data/SubACTBas.h"
#include "data/SubIACBas.h"

namespace Sub52150Bas {

void FindAccountIndex(std::int32_t& position) {
  const auto& index = SubIACBas::AccountIndex();
  const std::int32_t account = SubACTBas::CurrentAccount().AccountNo;
  position = 0;
  if (index.empty()) return;
  const std::int64_t n = std::min<std::int64_t>(index[0], static_cast<std::int64_t>(index.size()) - 1);
  for (std::int64_t i = 1; i <= n; ++i)
    if (index[static_cast<std::size_t>(i)] == account) {
      position = static_cast<std::int32_t>(i);
      return;
    }
}

}  // namespace Sub52150Bas
