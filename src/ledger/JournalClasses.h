// The journal classes of the chart: which chart codes (Account_Code) make an account fit for a
// kind of journal or of journal account, such as a checking account (check numbers), a journal-
// entry account or a transfer-clearing account. The register, the payee windows, posting and the
// journal-account pick lists ask these tests; nothing else repeats the code lists. Ranges include
// both ends. Pure functions; owns nothing.
#pragma once

#include <cstdint>

namespace JournalClasses {

bool IsCheckNumberClass(std::int32_t code);       // 102-105, 2504
bool IsJournalKind2Class(std::int32_t code);      // 120-130, 2506-2510
bool IsPaymentClass(std::int32_t code);           // 10101-10105, 10140, 12501
bool IsJournalKind4Class(std::int32_t code);      // 101, 2502
bool IsJournalEntryClass(std::int32_t code);      // 195-197, 2595-2597
bool IsInvoiceNumberClass(std::int32_t code);     // 180, 2515
bool IsReferenceNumberClass(std::int32_t code);   // 10110, 12502, 12510
bool IsJournalKind9Class(std::int32_t code);      // 170
bool IsJournalKind10Class(std::int32_t code);     // 400-406, 410, 412, 414, 416-424, 490-495
bool IsIdNumberClass(std::int32_t code);          // 102-130, 2504-2510
bool IsTransferClearingClass(std::int32_t code);  // 190, 199, 2590, 2599

}  // namespace JournalClasses
