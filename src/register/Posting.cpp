#include "register/Posting.h"

#include "app/AlertBoxBas.h"

namespace KVTrnBas {

void PostTransactions(std::int32_t first, std::int32_t last) {
  (void)first, (void)last;
  AlertBoxBas::AlertExclamation(kPostingNotBuiltText);
}

}  // namespace KVTrnBas
