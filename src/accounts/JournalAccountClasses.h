// The account-class tests by chart code that the register applies to its journal account. Built
// with the journal accounts and class tests; declared weak until then (a missing test answers
// false).
#pragma once

#include <cstdint>

namespace JournalAccountClasses {

// 195-197, 2595-2597: a journal-entry journal, whose rows take payees and payors alike.
[[gnu::weak]] bool IsJournalEntryClass(std::int32_t code);
// 180, 2515: an invoice journal, whose numbered rows are on the deposit side.
[[gnu::weak]] bool IsInvoiceNumberClass(std::int32_t code);

}  // namespace JournalAccountClasses
