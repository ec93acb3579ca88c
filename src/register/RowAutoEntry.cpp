// The register's side of saving a row as its payee's automatic entry: what the row says (its
// payee, its account, which side it is on) and the kind of payee the active row fits. The
// payee's side is AutoEntryFromRow in payees/.
#include <cmath>

#include "base/CheckNumbers.h"
#include "base/RegisterHeadings.h"
#include "base/Session.h"
#include "ledger/JournalClasses.h"
#include "payees/AutoEntryFromRow.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RowAutoEntry.h"

namespace Register {

bool IsRowIdDepositOrCheck(std::int32_t row) { return IsGridRowIdDepositOrCheck(RegisterGrid(), row); }

bool IsGridRowIdDepositOrCheck(const kv::SpreadGrid& grid, std::int32_t row) {
  const std::string id = kv::Trim(grid.GetText(col::Id, row));
  // Without a heading (a journal kind that has no deposit word) no ID is the deposit word.
  const std::string deposit = kv::LTrim(RegisterHeadings::RegisterTitleTail());
  if (!deposit.empty() && id == deposit) return true;
  if (!CheckNumbers::HoldsCheckNumber(id)) return false;
  return JournalClasses::IsInvoiceNumberClass(GetJournalAccountCode());
}

}  // namespace Register

namespace AutoEntryFromRow {

void RowEntryKind(std::int32_t row, std::int16_t& type) {
  if (JournalClasses::IsJournalEntryClass(Register::GetJournalAccountCode()) || Session::EntityJournal() == 1) {
    type = 3;
    return;
  }
  type = Register::IsRowIdDepositOrCheck(row) ? 2 : 1;
}

void WriteAutoEntryToPayee(std::int32_t row, std::int16_t mode, std::int16_t action) {
  (void)action;  // the payee's own line 1 as read decides, not the record the register held
  RowEntry entry;
  entry.payee = Register::GetRowPayeeNumber(row);
  // A memo payee (a negative number) has no automatic entry.
  if (entry.payee <= 0) return;
  const double account = std::round(kv::Val(Register::GridGetText(Register::col::AcctNo, row)));
  entry.account = std::fabs(account) > 2147483647.0 ? 0 : static_cast<std::int32_t>(account);
  entry.depositSide = Register::IsRowIdDepositOrCheck(row);
  RowEntryKind(row, entry.rowKind);
  WriteRowEntry(entry, mode);
}

}  // namespace AutoEntryFromRow
