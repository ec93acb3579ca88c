#include "register/RowCells.h"

#include <cmath>

#include "ledger/Money.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "register/RowValidation.h"

namespace Register {

namespace {

void setBox(kv::ComboBox* box, const std::string& text) {
  if (box != nullptr) box->Text = text;
}

}  // namespace

bool IsValidTrn(std::int32_t row) {
  const RowValidation::RowCheck check = RowValidation::ValidateRow(row);
  if (!check.refusal.message.empty()) kv::MsgBox(check.refusal.message);
  return static_cast<bool>(check);
}

namespace {
// The name into the box and the name cell, the number into the box's Tag and the number cell.
void setRowEntry(std::int32_t row, kv::ComboBox* box, int nameCol, int numberCol, const std::string& name,
                 std::int32_t number, void (*keepName)(const std::string&)) {
  const std::string trimmed = kv::RTrim(name);
  const std::string numberText = kv::StrForm(static_cast<std::int64_t>(number));
  setBox(box, trimmed);
  if (box != nullptr) box->Tag = numberText;
  GridSetText(numberCol, row, numberText);
  setBox(box, trimmed);
  keepName(trimmed);
  GridSetText(nameCol, row, trimmed);
}
}  // namespace

void SetRowPayee(std::int32_t row, const std::string& name, std::int32_t number) {
  setRowEntry(row, RegisterPayeeCombo(), col::Payee, col::PayNo, name, number, SetSavedPayeeText);
}

void SetRowAccount(std::int32_t row, const std::string& name, std::int32_t number) {
  setRowEntry(row, RegisterAccountCombo(), col::AccountName, col::AcctNo, name, number, SetSavedAccountText);
}

void ApplyAccountToRow(std::int32_t row, bool& cancel) {
  cancel = false;
  const AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  if (account.AccountNo == GetJournalAccountNo()) {
    kv::MsgBox("Account cannot be journal.");
    return;
  }
  if (account.AccountNo == 0) return;
  SetRowAccount(row, account.Name, account.AccountNo);
  RefreshRowPostFlag(row);
}

}  // namespace Register
