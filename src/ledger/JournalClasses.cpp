/*
 * Classifies chart codes by fixed lists of single codes and closed ranges. Each test is one
 * expression of In calls and equalities, so one code may pass several tests.
 */
#include "ledger/JournalClasses.h"

namespace JournalClasses {
namespace {
// Both bounds count: In(105, 102, 105) is true, In(106, 102, 105) is false.
constexpr bool In(std::int32_t code, std::int32_t low, std::int32_t high) { return code >= low && code <= high; }
}  // namespace

bool IsCheckNumberClass(std::int32_t code) { return In(code, 102, 105) || code == 2504; }
bool IsJournalKind2Class(std::int32_t code) { return In(code, 120, 130) || In(code, 2506, 2510); }
bool IsPaymentClass(std::int32_t code) { return In(code, 10101, 10105) || code == 10140 || code == 12501; }
bool IsJournalKind4Class(std::int32_t code) { return code == 101 || code == 2502; }
bool IsJournalEntryClass(std::int32_t code) { return In(code, 195, 197) || In(code, 2595, 2597); }
bool IsInvoiceNumberClass(std::int32_t code) { return code == 180 || code == 2515; }
bool IsReferenceNumberClass(std::int32_t code) { return code == 10110 || code == 12502 || code == 12510; }
bool IsJournalKind9Class(std::int32_t code) { return code == 170; }
bool IsJournalKind10Class(std::int32_t code) {
  // Codes 407 to 409, 411, 413, 415 and 425 to 489 fall outside this class.
  return In(code, 400, 406) || code == 410 || code == 412 || code == 414 || In(code, 416, 424) || In(code, 490, 495);
}
// Spans the check-number and kind-2 ranges together: every code passing IsCheckNumberClass or
// IsJournalKind2Class passes here. So do 106 to 119 and 2505, which neither of those accepts.
bool IsIdNumberClass(std::int32_t code) { return In(code, 102, 130) || In(code, 2504, 2510); }
bool IsTransferClearingClass(std::int32_t code) { return code == 190 || code == 199 || code == 2590 || code == 2599; }

}  // namespace JournalClasses
