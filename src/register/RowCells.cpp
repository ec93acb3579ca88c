/*
 * Holds the cell work behind a register row's payee and account, and the broker edition's test of
 * whether an account may take a row. ApplyAccountToRow is the main path: it builds a RowTrade from
 * the row's cells (RowTradeOf, RowSignedCents) and HoldingFacts from the current account record,
 * and asks HoldingRefusalOf for a verdict. HoldingRefusalText and NewHoldingStep turn that verdict
 * into the box's words. SetRowPayee and SetRowAccount share setRowEntry, which keeps the combo
 * box, its Tag, the name and number cells and the saved box text in step.
 */
#include "register/RowCells.h"

#include <cmath>
#include <utility>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "ledger/AccountClasses.h"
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

// A missing box is skipped, so the cells are still written when no box is shown.
void setBox(kv::ComboBox* box, const std::string& text) {
  if (box != nullptr) box->Text = text;
}

}  // namespace

// The refusal message is shown before the verdict is returned, so a caller that only needs the
// answer still makes the user see why.
bool IsValidTrn(std::int32_t row) {
  const RowValidation::RowCheck check = RowValidation::ValidateRow(row);
  if (!check.refusal.message.empty()) kv::MsgBox(check.refusal.message);
  return static_cast<bool>(check);
}

std::string RowLacks(std::int32_t row) {
  // Blanks alone do not count as a payee or an account name, because both cells are trimmed. For
  // example, a blank payee with account number 0 and the name "Fuel" typed gives "a payee".
  const bool payee = !kv::Trim(GridGetText(col::Payee, row)).empty();
  const bool account = GetRowAccountNumber(row) > 0 || !kv::Trim(GridGetText(col::AccountName, row)).empty();
  if (!payee) return account ? "a payee" : "a payee and an account";
  return account ? "" : "an account";
}

namespace {
// The name into the box and the name cell, the number into the box's Tag and the number cell.
void setRowEntry(std::int32_t row, kv::ComboBox* box, int nameCol, int numberCol, const std::string& name,
                 std::int32_t number, void (*keepName)(const std::string&)) {
  const std::string trimmed = kv::RTrim(name);
  const std::string numberText = kv::StrForm(static_cast<std::int64_t>(number));
  setBox(box, trimmed);
  // The Tag keeps the number as text, the same text as the number cell, so the box and the row
  // agree on which entry is chosen.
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
  // The number is read before it is overwritten, so RowAccountChanged can tell whether the row
  // moved to a holding or away from one.
  const std::int32_t before = GetRowAccountNumber(row);
  setRowEntry(row, RegisterAccountCombo(), col::AccountName, col::AcctNo, name, number, SetSavedAccountText);
  // A split line's shares go with the rows that go to its holding.
  RowAccountChanged(row, before, number);
}

namespace {
// The account box shows the account the row keeps, and takes it as its saved text again: the box
// may have taken the name typed as saved when a box gave it the focus back.
void keepRowsAccount(std::int32_t row) {
  // The row's Account cell is the source here, not the box, so whatever was typed in the box is
  // replaced by what the row keeps.
  const std::string kept = GridGetText(col::AccountName, row);
  setBox(RegisterAccountCombo(), kept);
  SetSavedAccountText(kept);
}
}  // namespace

void ApplyAccountToRow(std::int32_t row, bool& cancel) {
  cancel = false;
  const AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  // The journal test comes before the test for 0, so the journal is refused with a message even
  // when its number is 0.
  if (account.AccountNo == GetJournalAccountNo()) {
    kv::MsgBox("Account cannot be journal.");
    return;
  }
  if (account.AccountNo == 0) return;
  const RowTrade trade = RowTradeOf(row);
  const HoldingFacts facts = HoldingFactsOf(account);
  // The facts come from HoldingFactsOf, which leaves becomesHolding false, so PlanOutsideAssets
  // never arises on this path.
  const HoldingRefusal refusal = HoldingRefusalOf(trade, facts);
  const std::string& rowSymbol = trade.symbol;
  // NewHoldingStep gets an empty `where` here, so its text reads straight after "Give the row ".
  if (refusal == HoldingRefusal::SaleRecord || refusal == HoldingRefusal::NoShares) {
    MessageBoxes::AlertExclamation(HoldingRefusalText(refusal, facts, trade) + "\r\n\r\nGive the row " +
                                   NewHoldingStep(refusal, facts, trade, ""));
    keepRowsAccount(row);
    return;
  }
  // A row never changes the holding of another security unless the user says the row is of it.
  if (refusal == HoldingRefusal::OtherSecurity) {
    const std::string held = kv::Trim(account.Description);
    const std::string text = OtherSecurityText(account.Name, held, rowSymbol) + "\r\n\r\n" +
                             "Post the row as " + held + "?";
    // DefaultButton2 makes No the default, so pressing Enter keeps the row as it was.
    if (kv::MsgBox(text, kv::mb::YesNo | kv::mb::Question | kv::mb::DefaultButton2) != kv::mb::Yes) {
      keepRowsAccount(row);
      return;
    }
    // The security is written before the account, so RefreshRowPostFlag and the later holding
    // tests see the row as being of the holding's own security.
    GridSetText(col::SecText, row, held);
  }
  SetRowAccount(row, account.Name, account.AccountNo);
  RefreshRowPostFlag(row);
}

namespace {
// A security's name as compared: blanks around it off, in capitals; "" for none.
std::string securityKey(const std::string& symbol) {
  const std::string trimmed = kv::Trim(symbol);
  // A lone "," counts as no symbol. For example, " acme " gives "ACME", so IsOtherSecurity("ACME",
  // "acme") is false.
  return trimmed == "," ? std::string() : kv::UCase(trimmed);
}
}  // namespace

bool IsOtherSecurity(const std::string& heldSymbol, const std::string& rowSymbol) {
  const std::string held = securityKey(heldSymbol), own = securityKey(rowSymbol);
  return !held.empty() && !own.empty() && held != own;
}

bool IsInvestmentAccount(std::int32_t code, std::int16_t formatType) {
  // Either test alone is enough: code 2701 with any format, or any holding format under any code.
  return code == kInvestmentCode || AccountFormats::IsHoldingFormat(formatType);
}

HoldingFacts HoldingFactsOf(const AccountRecords::AccountRecord& account) {
  // ALDates[3] gives the sale date. becomesHolding is left false, and a caller judging an empty
  // plan must set it.
  return {.name = account.Name,
          .description = account.Description,
          .code = account.Code,
          .formatType = account.FormatType,
          .dateSold = account.ALDates[3]};
}

std::int16_t FormatAsPosted(std::int16_t formatType, double monthBalance) {
  constexpr std::int16_t kRetirementPlan = 23, kRetirementSecurities = 24;
  // For example, format 23 with a month balance of 0 gives 24, while 23 with a balance of 150.00
  // stays 23. A balance that is exactly 0 is needed.
  return formatType == kRetirementPlan && monthBalance == 0 ? kRetirementSecurities : formatType;
}

bool PlanMayBecomeHolding(std::int32_t code) { return AccountClasses::AccountClassOfCode(code) <= 0; }

std::int64_t RowSignedCents(std::int32_t row) {
  // A load offers a row its remembered payee before the audit places its amount: till then the
  // imported amount's sign gives the side, as the audit reads it for a sale.
  const bool placed = !GridGetText(col::Deposit, row).empty() || !GridGetText(col::Charge, row).empty();
  // A row that has no Deposit and no Charge yet is read from the imported Amount column of the
  // register grid.
  const double amount = placed ? GetRowSignedAmount(row) : ShownAmount(RegisterGrid(), col::Amount, row);
  // An amount that cannot be read counts as 0 cents, so the row then neither brings money in nor
  // moves any.
  return ShownCents(amount).value_or(0);
}

RowTrade RowTradeOf(std::int32_t row) {
  const std::int64_t cents = RowSignedCents(row);
  RowTrade trade{.position = TransactionCodes::TrnTypePosition(GridGetText(col::Code, row)),
                 .symbol = GridGetText(col::SecText, row),
                 .moneyIn = cents > 0,
                 .movesMoney = cents != 0,
                 .quantity = RegisterGrid().GetNumber(col::SecQty, row).value_or(0)};
  // The line is looked at only for a row that would trade no shares of its own.
  trade.sharesByLine = TradesNoShares(trade) && TakesLineShares(row);
  return trade;
}

bool TradesNoShares(const RowTrade& row) {
  // A quantity that FixedUnits cannot read counts as 1, so an unreadable quantity never makes a
  // row a trade of no shares.
  return TransactionCodes::MovesHolding(row.position) && row.position != TransactionCodes::pos::ReturnOfCapital &&
         row.movesMoney && !row.sharesByLine && kv::cells::FixedUnits(row.quantity, 4).value_or(1) == 0;
}

HoldingRefusal HoldingRefusalOf(const RowTrade& row, const HoldingFacts& account) {
  // The checks run in order and the first match wins: edition, then sold format, then plan class,
  // then whether the code names a security, then investment account, then shares, then security. A
  // sold-format account is refused even for a row that names no security.
  if (!Edition::IsBrokerEdition()) return HoldingRefusal::None;
  if (AccountFormats::IsSoldFormat(account.formatType)) return HoldingRefusal::SaleRecord;
  if (account.becomesHolding && !PlanMayBecomeHolding(account.code))
    return HoldingRefusal::PlanOutsideAssets;
  if (!TransactionCodes::NamesSecurity(row.position)) return HoldingRefusal::None;
  if (!IsInvestmentAccount(account.code, account.formatType)) return HoldingRefusal::None;
  if (TradesNoShares(row)) return HoldingRefusal::NoShares;
  return IsOtherSecurity(account.description, row.symbol) ? HoldingRefusal::OtherSecurity : HoldingRefusal::None;
}

HoldingRefusal RowHoldingRefusal(std::int32_t row, const AccountRecords::AccountRecord& account) {
  return HoldingRefusalOf(RowTradeOf(row), HoldingFactsOf(account));
}

std::string OtherHeldSecurity(std::int32_t row, const AccountRecords::AccountRecord& account) {
  // Any other refusal, including SaleRecord, gives "", so a caller cannot take "" to mean the
  // account takes the row.
  if (RowHoldingRefusal(row, account) != HoldingRefusal::OtherSecurity) return {};
  return kv::Trim(account.Description);
}

std::string OtherSecurityText(const std::string& accountName, const std::string& heldSymbol,
                              const std::string& rowSymbol) {
  return "Account:\r\n     " + kv::Trim(accountName) + "\r\nholds " + kv::Trim(heldSymbol) + "; the row is of " +
         kv::Trim(rowSymbol) + ".";
}

namespace {
// The trade a code names and what it does with shares, for the words of a trade of no shares.
std::pair<const char*, const char*> tradeWords(std::int16_t position) {
  using namespace TransactionCodes::pos;
  switch (position) {
    case Buy: return {"a buy", "buys"};
    case ShortSell: return {"a short sale", "sells"};
    case TransferIn: return {"a transfer in", "receives"};
    case CoverShort: return {"a cover of a short sale", "buys"};
    case TransferOut: return {"a transfer out", "delivers"};
    // Every position not listed above, a plain sale among them, is worded as a sale.
    default: return {"a sale", "sells"};
  }
}
}  // namespace

std::string HoldingRefusalText(HoldingRefusal refusal, const HoldingFacts& account, const RowTrade& row) {
  if (refusal == HoldingRefusal::OtherSecurity) return OtherSecurityText(account.name, account.description, row.symbol);
  if (refusal == HoldingRefusal::PlanOutsideAssets)
    return "Account:\r\n     " + kv::Trim(account.name) + "\r\nis a retirement plan account of the " +
           AccountClasses::AccountClassName(AccountClasses::AccountClassOfCode(account.code)) +
           " class; a retirement plan holds shares only as an Asset account.";
  if (refusal == HoldingRefusal::NoShares) {
    const auto [trade, verb] = tradeWords(row.position);
    return "Account:\r\n     " + kv::Trim(account.name) + "\r\nis an investment account; the row " +
           (row.moneyIn ? "brings money in" : "takes money out") + " with " + trade + " and " + verb + " no shares.";
  }
  // The last text also covers None and any other value not handled above. A dateSold of 0 leaves
  // out the "made on" date.
  const std::string on = account.dateSold == 0
                             ? std::string()
                             : " made on " + PackedDates::FormatPackedDate(account.dateSold, "mm/dd/yyyy");
  return "Account:\r\n     " + kv::Trim(account.name) + "\r\nrecords a sale" + on + " and holds no shares.";
}

std::string NewHoldingStep(HoldingRefusal refusal, const HoldingFacts& account, const RowTrade& row,
                           const std::string& where) {
  if (refusal == HoldingRefusal::NoShares)
    return row.moneyIn ? "the account the credit goes to" + where + ", such as an income account."
                       : "the account of the commission or fee" + where + ", such as an expense account.";
  // A row symbol that names a security is kept as typed, only trimmed. If the row has none, the
  // holding's key in capitals is used: a row of "," in a holding "acme" gives "ACME".
  std::string security = securityKey(row.symbol).empty() ? securityKey(account.description) : kv::Trim(row.symbol);
  if (security.empty()) security = "the security";
  return "another account, or type a new account name" + where + " to create a holding for " + security + ".";
}

// Only the cells are emptied. The account box and the saved account text keep what they held.
void LeaveRowWithoutAccount(std::int32_t row) {
  GridSetText(col::AccountName, row, "");
  GridSetText(col::AcctNo, row, "");
  RefreshRowPostFlag(row);
}

}  // namespace Register
