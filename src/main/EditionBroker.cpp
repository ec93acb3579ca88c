// Links the broker edition (Galdrin).
#include "base/Edition.h"

namespace Edition {
const int IPrice_TransactionSW = kBrokerTransactions;
const char* const ProductName = "Galdrin";
}  // namespace Edition
