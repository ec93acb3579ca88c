#include "payees/AutoEntryFromRow.h"

#include <cstdlib>

#include "base/MessageBoxes.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/Payees.h"

namespace AutoEntryFromRow {

void SetRowDistributionLine(bool depositSide, int index, std::int16_t kind, std::int32_t account) {
  auto& lines = PayeeRecords::CurrentPayee().Lines;
  const auto i = static_cast<std::size_t>(index);
  const std::int16_t code = index == 0 && (kind == 21 || kind == 105) ? 21 : 16;
  lines.Action[i] = static_cast<std::int16_t>(depositSide ? -code : code);
  lines.Account[i] = account;
}

bool FinishAutoEntrySave(int last, std::int32_t payee, std::int16_t rowKind,
                         const PayeesTable::PayeeRecord& asRead) {
  auto& current = PayeeRecords::CurrentPayee();
  if (current.PayeePayor != 3) current.PayeePayor = rowKind;
  return SavePayeeLinesFrom(last, payee, asRead);
}

bool SavePayeeLinesFrom(int last, std::int32_t payee, const PayeesTable::PayeeRecord& asRead) {
  auto& current = PayeeRecords::CurrentPayee();
  if (last == 1 && current.MD == 0 && std::abs(current.Lines.Action[1]) < 113) last = 0;
  AutoEntryLinesTable::PAYAEClearFrom(current.Lines, static_cast<std::int16_t>(last + 1));
  current.LoadEntries = 1;
  if (payee == 0) {
    MessageBoxes::AlertInformation("Payee (0) cannot be updated.");
    return false;
  }
  current.PayNo = payee;
  return Payees::WriteCurrentPayeeChanges(asRead);
}

bool WriteRowEntry(const RowEntry& row, std::int16_t mode) {
  if (row.payee == 0) return false;
  auto& current = PayeeRecords::CurrentPayee();
  current.PayNo = row.payee;
  current.LoadEntries = 1;
  Payees::ReadCurrentPayee();
  const PayeesTable::PayeeRecord asRead = current;
  bool written = false;
  try {
    // The payee and its lines are written together or not at all.
    written = LedgerEdits::WriteInOneTransaction([&] {
      if (std::abs(mode) == 2) return SavePayeeLinesFrom(-1, row.payee, asRead);
      // The payee's own line 1, as read, says whether the entry is saved for confirming.
      const auto kind = static_cast<std::int16_t>(std::abs(current.Lines.Action[0]));
      SetRowDistributionLine(row.depositSide, 0, kind, row.account);
      SetRowDistributionLine(row.depositSide, 1, kind, 0);
      current.MD = 0;
      return FinishAutoEntrySave(1, row.payee, row.rowKind, asRead);
    });
  } catch (...) {
    current = asRead;
    throw;
  }
  // A refused entry is not kept in memory: the payee is read again as the ledger holds it,
  // another user's change included (MaintainedPayee::SaveMaintainedPayee).
  if (!written) Payees::ReadCurrentPayee();
  return written;
}

}  // namespace AutoEntryFromRow
