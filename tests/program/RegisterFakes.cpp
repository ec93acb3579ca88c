#include "program/RegisterFakes.h"

#include "accounts/ChartWindowEntry.h"
#include "payees/AutoEntryFromRow.h"
#include "payees/PayeeMaintenance.h"
#include "posting/SplitEditorEntry.h"
#include "posting/TransactionSummaryEntry.h"

namespace kvtest::registerfakes {

Calls& calls() {
  static Calls c;
  return c;
}

void reset() { calls() = Calls{}; }

}  // namespace kvtest::registerfakes

using kvtest::registerfakes::calls;

void SplitEditorEntry::ShowSplitEditor(const std::string& firstAmount, const std::string& firstQuantity) {
  calls().splits.emplace_back(firstAmount, firstQuantity);
  if (calls().onSplit) calls().onSplit();
}

void TransactionSummaryEntry::ViewTransactionSummary(const std::string& institution, const std::string& period) {
  calls().summaries.emplace_back(institution, period);
}

void ChartWindowEntry::ShowChartOfAccounts() { ++calls().charts; }

void PayeeMaintenance::MemorisedEntryMenu(std::int16_t command, const std::string& title) {
  calls().maintenance.emplace_back(command, title);
}

void AutoEntryFromRow::WriteAutoEntryToPayee(std::int32_t row, std::int16_t mode, std::int16_t action) {
  calls().autoEntries.push_back({row, mode, action});
}
