#include "register/RowCells.h"

#include <cmath>

#include "app/MoneyBas.h"
#include "data/SubACTBas.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/RowAudit.h"

namespace KVTrnBas {

namespace {

bool holdsNumber(const kv::SpreadGrid& grid, int col, int row) {
  return !grid.GetText(col, row).empty() && grid.GetNumber(col, row).has_value();
}


void setBox(kv::ComboBox* box, const std::string& text) {
  if (box != nullptr) box->Text = text;
}

}  // namespace

bool IsValidTrn(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  const std::string id = grid.GetText(col::Id, row);
  bool valid = true;
  if (id == "Dep") {
    valid = holdsNumber(grid, col::Deposit, row);
  } else if (id == "Chg") {
    valid = holdsNumber(grid, col::Charge, row);
  } else {
    valid = !id.empty();
  }
  valid = valid && kv::IsDate(grid.GetText(col::LedgerDate, row));
  valid = valid && !grid.GetText(col::Payee, row).empty() && !grid.GetText(col::Status, row).empty() &&
          !grid.GetText(col::AccountName, row).empty();
  valid = valid && kv::Val(grid.GetText(col::AcctNo, row)) > 0;
  double units = CellNumber(grid, col::Charge, row);
  if (MoneyBas::IsZeroCents(units * 100)) units = -CellNumber(grid, col::Deposit, row);
  if (std::fabs(units * 100) >= MoneyBas::MaxAmount()) {
    kv::MsgBox("The change in account balance will exceed transaction limits of " +
               MoneyBas::FormatCents(MoneyBas::MaxAmount()));
    return false;
  }
  return valid;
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
  const SubACTBas::AccountRecord& account = SubACTBas::CurrentAccount();
  if (account.AccountNo == GetJournalAccountNo()) {
    kv::MsgBox("Account cannot be journal.");
    return;
  }
  if (account.AccountNo == 0) return;
  SetRowAccount(row, account.Name, account.AccountNo);
  RefreshRowPostFlag(row);
}

}  // namespace KVTrnBas
