// Links the bank edition (Korvane).
#include "app/Personality.h"

namespace Personality {
const int IPrice_TransactionSW = kBankTransactions;
const char* const ProductName = "Korvane";
}  // namespace Personality
