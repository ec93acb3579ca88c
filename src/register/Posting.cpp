/*
 * Forwards the register's posting call to the posting run.
 */
#include "register/Posting.h"

#include "posting/PostRunBas.h"

namespace KVTrnBas {

void PostTransactions(std::int32_t first, std::int32_t last) { PostRunBas::PostTransactions(first, last); }

}  // namespace KVTrnBas
