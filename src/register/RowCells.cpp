#include "register/RowCells.h"

#include <cmath>

#include "base/Edition.h"
#include "ledger/AccountFormats.h"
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
#include "register/TransactionCodes.h"

namespace Register {

namespace {

constexpr std::int32_t kInvestmentCode = 2701;  // the chart code of investment accounts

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
  // A row never changes the holding of another security unless the user says the row is of it.
  if (const std::string held = OtherHeldSecurity(row, account); !held.empty()) {
    const std::string text = OtherSecurityText(account.Name, held, GridGetText(col::SecText, row)) + "\r\n\r\n" +
                             "Post the row as " + held + "?";
    if (kv::MsgBox(text, kv::mb::YesNo | kv::mb::Question | kv::mb::DefaultButton2) != kv::mb::Yes) {
      // The box shows the account the row keeps, and takes it as its saved text again: the box
      // may have taken the name typed as saved when the question gave it the focus back.
      const std::string kept = GridGetText(col::AccountName, row);
      setBox(RegisterAccountCombo(), kept);
      SetSavedAccountText(kept);
      return;
    }
    GridSetText(col::SecText, row, held);
  }
  SetRowAccount(row, account.Name, account.AccountNo);
  RefreshRowPostFlag(row);
}

namespace {
// A security's name as compared: blanks around it off, in capitals; "" for none.
std::string securityKey(const std::string& symbol) {
  const std::string trimmed = kv::Trim(symbol);
  return trimmed == "," ? std::string() : kv::UCase(trimmed);
}
}  // namespace

bool IsOtherSecurity(const std::string& heldSymbol, const std::string& rowSymbol) {
  const std::string held = securityKey(heldSymbol), own = securityKey(rowSymbol);
  return !held.empty() && !own.empty() && held != own;
}

std::string OtherHeldSecurity(std::int32_t row, const AccountRecords::AccountRecord& account) {
  if (!Edition::IsBrokerEdition()) return {};
  if (!TransactionCodes::MovesHolding(TransactionCodes::TrnTypePosition(GridGetText(col::Code, row)))) return {};
  if (account.Code != kInvestmentCode && !AccountFormats::IsHoldingFormat(account.FormatType)) return {};
  if (!IsOtherSecurity(account.Description, GridGetText(col::SecText, row))) return {};
  return kv::Trim(account.Description);
}

std::string OtherSecurityText(const std::string& accountName, const std::string& heldSymbol,
                              const std::string& rowSymbol) {
  return "Account:\r\n     " + kv::Trim(accountName) + "\r\nholds " + kv::Trim(heldSymbol) + "; the row is of " +
         kv::Trim(rowSymbol) + ".";
}

}  // namespace Register
