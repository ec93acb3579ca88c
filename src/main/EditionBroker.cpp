// Links the broker edition (Galdrin).
#include "app/Personality.h"

namespace Personality {
const int IPrice_TransactionSW = kBrokerTransactions;
const char* const ProductName = "Galdrin";
}  // namespace Personality
