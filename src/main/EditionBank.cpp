// Links the bank edition (Korvane).
#include "base/Edition.h"

namespace Edition {
const int IPrice_TransactionSW = kBankTransactions;
const char* const ProductName = "Korvane";
}  // namespace Edition
