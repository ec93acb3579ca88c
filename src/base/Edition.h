// The edition this program was built as. One code base gives two programs: the bank edition
// (Korvane) and the broker edition (Galdrin). The edition is fixed by the entry that links
// src/main/EditionBank.cpp or src/main/EditionBroker.cpp; nothing chooses it at run time.
#pragma once

namespace Edition {

// The build switch of the transaction personalities: 2 broker transactions, 3 bank transactions.
inline constexpr int kBrokerTransactions = 2;
inline constexpr int kBankTransactions = 3;

// IPrice_TransactionSW of this build.
extern const int IPrice_TransactionSW;
// "Korvane" or "Galdrin": the title of message boxes and the application.
extern const char* const ProductName;

inline bool IsBankEdition() { return IPrice_TransactionSW == kBankTransactions; }
inline bool IsBrokerEdition() { return IPrice_TransactionSW == kBrokerTransactions; }

}  // namespace Edition
