#include "register/RowCells.h"

#include <cmath>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "ledger/AccountFormats.h"
#include "ledger/Money.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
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
  const std::int32_t before = GetRowAccountNumber(row);
  setRowEntry(row, RegisterAccountCombo(), col::AccountName, col::AcctNo, name, number, SetSavedAccountText);
  // A split line's shares go with the rows that go to its holding.
  RowAccountChanged(row, before, number);
}

namespace {
// The account box shows the account the row keeps, and takes it as its saved text again: the box
// may have taken the name typed as saved when a box gave it the focus back.
void keepRowsAccount(std::int32_t row) {
  const std::string kept = GridGetText(col::AccountName, row);
  setBox(RegisterAccountCombo(), kept);
  SetSavedAccountText(kept);
}
}  // namespace

void ApplyAccountToRow(std::int32_t row, bool& cancel) {
  cancel = false;
  const AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  if (account.AccountNo == GetJournalAccountNo()) {
    kv::MsgBox("Account cannot be journal.");
    return;
  }
  if (account.AccountNo == 0) return;
  const HoldingRefusal refusal = RowHoldingRefusal(row, account);
  const std::string rowSymbol = GridGetText(col::SecText, row);
  if (refusal == HoldingRefusal::SaleRecord || refusal == HoldingRefusal::SaleCharge) {
    const HoldingFacts facts = HoldingFactsOf(account);
    MessageBoxes::AlertExclamation(HoldingRefusalText(refusal, facts, rowSymbol) + "\r\n\r\nGive the row " +
                                   NewHoldingStep(refusal, facts, rowSymbol, ""));
    keepRowsAccount(row);
    return;
  }
  // A row never changes the holding of another security unless the user says the row is of it.
  if (refusal == HoldingRefusal::OtherSecurity) {
    const std::string held = kv::Trim(account.Description);
    const std::string text = OtherSecurityText(account.Name, held, rowSymbol) + "\r\n\r\n" +
                             "Post the row as " + held + "?";
    if (kv::MsgBox(text, kv::mb::YesNo | kv::mb::Question | kv::mb::DefaultButton2) != kv::mb::Yes) {
      keepRowsAccount(row);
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

bool IsInvestmentAccount(std::int32_t code, std::int16_t formatType) {
  return code == kInvestmentCode || AccountFormats::IsHoldingFormat(formatType);
}

HoldingFacts HoldingFactsOf(const AccountRecords::AccountRecord& account) {
  return {.name = account.Name,
          .description = account.Description,
          .code = account.Code,
          .formatType = account.FormatType,
          .dateSold = account.ALDates[3]};
}

bool IsChargeOfASale(std::int16_t codePosition, bool charge, double quantity) {
  using namespace TransactionCodes::pos;
  return (codePosition == Sell || codePosition == TransferOut) && charge &&
         kv::cells::FixedUnits(quantity, 4).value_or(1) == 0;
}

bool RowIsChargeOfASale(std::int32_t row) {
  // A load offers a row its remembered payee before the audit places its amount: till then the
  // imported amount's sign gives the side, as the audit reads it for a sale.
  const bool placed = !GridGetText(col::Deposit, row).empty() || !GridGetText(col::Charge, row).empty();
  const double amount = placed ? GetRowSignedAmount(row) : ShownAmount(RegisterGrid(), col::Amount, row);
  return IsChargeOfASale(TransactionCodes::TrnTypePosition(GridGetText(col::Code, row)),
                         ShownCents(amount).value_or(0) < 0, RegisterGrid().GetNumber(col::SecQty, row).value_or(0));
}

HoldingRefusal HoldingRefusalOf(std::int16_t codePosition, const std::string& rowSymbol, bool chargeOfASale,
                                const HoldingFacts& account) {
  if (!Edition::IsBrokerEdition()) return HoldingRefusal::None;
  if (AccountFormats::IsSoldFormat(account.formatType)) return HoldingRefusal::SaleRecord;
  if (!TransactionCodes::NamesSecurity(codePosition)) return HoldingRefusal::None;
  if (!IsInvestmentAccount(account.code, account.formatType)) return HoldingRefusal::None;
  if (chargeOfASale) return HoldingRefusal::SaleCharge;
  return IsOtherSecurity(account.description, rowSymbol) ? HoldingRefusal::OtherSecurity : HoldingRefusal::None;
}

HoldingRefusal RowHoldingRefusal(std::int32_t row, const AccountRecords::AccountRecord& account) {
  return HoldingRefusalOf(TransactionCodes::TrnTypePosition(GridGetText(col::Code, row)),
                          GridGetText(col::SecText, row), RowIsChargeOfASale(row), HoldingFactsOf(account));
}

std::string OtherHeldSecurity(std::int32_t row, const AccountRecords::AccountRecord& account) {
  if (RowHoldingRefusal(row, account) != HoldingRefusal::OtherSecurity) return {};
  return kv::Trim(account.Description);
}

std::string OtherSecurityText(const std::string& accountName, const std::string& heldSymbol,
                              const std::string& rowSymbol) {
  return "Account:\r\n     " + kv::Trim(accountName) + "\r\nholds " + kv::Trim(heldSymbol) + "; the row is of " +
         kv::Trim(rowSymbol) + ".";
}

std::string HoldingRefusalText(HoldingRefusal refusal, const HoldingFacts& account, const std::string& rowSymbol) {
  if (refusal == HoldingRefusal::OtherSecurity) return OtherSecurityText(account.name, account.description, rowSymbol);
  if (refusal == HoldingRefusal::SaleCharge)
    return "Account:\r\n     " + kv::Trim(account.name) +
           "\r\nis an investment account; the row takes money out with a sale and sells no shares.";
  const std::string on = account.dateSold == 0
                             ? std::string()
                             : " made on " + PackedDates::FormatPackedDate(account.dateSold, "mm/dd/yyyy");
  return "Account:\r\n     " + kv::Trim(account.name) + "\r\nrecords a sale" + on + " and holds no shares.";
}

std::string NewHoldingStep(HoldingRefusal refusal, const HoldingFacts& account, const std::string& rowSymbol,
                           const std::string& where) {
  if (refusal == HoldingRefusal::SaleCharge)
    return "the account of the commission or fee" + where + ", such as an expense account.";
  std::string security = securityKey(rowSymbol).empty() ? securityKey(account.description) : kv::Trim(rowSymbol);
  if (security.empty()) security = "the security";
  return "another account, or type a new account name" + where + " to create a holding for " + security + ".";
}

void LeaveRowWithoutAccount(std::int32_t row) {
  GridSetText(col::AccountName, row, "");
  GridSetText(col::AcctNo, row, "");
  RefreshRowPostFlag(row);
}

}  // namespace Register
