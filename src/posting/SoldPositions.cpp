#include "posting/SoldPositions.h"

#include <cstdlib>

#include "accounts/AccountLookup.h"
#include "accounts/FreeAccountNumber.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/OrderedIndex.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "posting/NewAccountEntry.h"

namespace SoldPositions {

namespace {

constexpr std::size_t kNameLength = 255;
constexpr std::int16_t kUnrealisedGainSetting = 44;

// The counter after this one: #1..#9, 10..99, then A0..A9, B0..B9 ... Z9; "" after Z9.
std::string nextCounter(const std::string& counter) {
  if (counter[0] == '#') return counter[1] < '9' ? std::string{'#', static_cast<char>(counter[1] + 1)} : "10";
  if (counter[1] < '9') return std::string{counter[0], static_cast<char>(counter[1] + 1)};
  if (counter[0] == 'Z') return {};
  return std::string{counter[0] == '9' ? 'A' : static_cast<char>(counter[0] + 1), '0'};
}

// True when no account has the name; position gets the search's answer.
bool nameIsFree(const std::string& buffer, std::int32_t& position) {
  position = NewAccountEntry::ExactNamePosition(buffer);
  return position <= 0;
}

}  // namespace

std::string SoldAccountName(const std::string& name, std::int32_t& position, std::int32_t& number) {
  number = 0;
  const std::string suffix = NameCase::UpperCaseUnlessKeepCase("_sld");
  // The suffix and its two-character counter always fit in the 255 characters of a name: a longer
  // holding name gives up its end, so that every sold part gets a whole name of its own.
  std::string base = kv::RTrim(name);
  if (const std::size_t room = kNameLength - suffix.size() - 2; kv::CharCount(base) > room)
    base = kv::RTrim(kv::FirstChars(base, room));
  // A name that holds the suffix already (a sold part sold again) keeps it: only the counter after
  // it changes, and never to the counter it has.
  std::string candidate = base;
  const std::size_t held = base.find(suffix);
  std::size_t counterAt = 0, counterBytes = 0;
  std::string own;
  if (held == std::string::npos) {
    candidate += suffix;
    counterAt = candidate.size();
  } else {
    counterAt = held + suffix.size();
    counterBytes = kv::CharPrefixBytes(std::string_view(base).substr(counterAt), 2);
    own = base.substr(counterAt, counterBytes);
  }
  for (std::string counter = "#1"; !counter.empty(); counter = nextCounter(counter)) {
    if (counter == own) continue;
    candidate.replace(counterAt, counterBytes, counter);
    counterBytes = counter.size();
    if (!nameIsFree(candidate, position)) continue;
    FreeAccountNumber::FindFreeAcctIndex(number);
    return candidate;
  }
  return {};
}

bool FindSoldAccountPlace(const std::string& holdingName, SoldAccountPlace& place) {
  const OrderedIndex::IndexArray seen = AccountIndexCache::AccountIndex();
  place.name = SoldAccountName(holdingName, place.position, place.number);
  // The search read the index again (another user changed it): the name is sought afresh in the
  // index as it is now, which the caller's lock keeps as it is.
  if (AccountIndexCache::AccountIndex() != seen) place.name = SoldAccountName(holdingName, place.position, place.number);
  if (place.name.empty()) {
    const std::string suffix = NameCase::UpperCaseUnlessKeepCase("_sld");
    kv::MsgBox("No account name is left for the part sold of:\r\n" + kv::RTrim(holdingName) + "\r\nIts names with " +
               suffix + "#1 to " + suffix + "Z9 are all in use." + "\r\n\r\n" +
               "Rename the holding in the chart of accounts, then post the row again.");
    return false;
  }
  if (place.number <= 0) {
    NewAccountEntry::AllocationReachedMessage("Account");
    return false;
  }
  place.position = std::abs(place.position);
  if (place.position == 0) {
    kv::MsgBox("ISUBA=0 in W26200");
    return false;
  }
  return true;
}

bool W26200(const PartSold& sold, const InvestmentLines::Lines& lines) {
  using AccountRecords::CurrentAccount;
  AccountRecords::AccountRecord& a = CurrentAccount();
  a.AccountNo = sold.holding;
  a.ReadMode = 4;
  a.MonthFrom = 0;
  a.MonthTo = 12;
  AccountRecords::ReadAccountRecord();
  // The new account starts as a copy of the holding: columns not set below keep its values.
  AccountRecords::AccountRecord account = a;
  const InvestmentLines::Line& line1 = lines[1];
  const InvestmentLines::Line& gain = lines[5];
  const double q = sold.quantity;
  const double qty = a.BudgetOrAL[3], tax = a.BudgetOrAL[0], cost = a.BudgetOrAL[5], proceeds = a.BudgetOrAL[1];
  const bool deposit = line1.id < 0;
  const double p = deposit ? line1.amount : qty == 0 ? 0 : -Money::RoundCents(q * proceeds / qty);
  double b = p;
  if (gain.account != Session::EntitySettings()[kUnrealisedGainSetting] && gain.account != 1)
    b = gain.id < 0 ? p - gain.amount : p + gain.amount;
  double c = b;
  if (!Money::IsZeroCents(cost))
    c = Money::IsZeroCents(tax) || Money::IsZeroCents(b) ? (qty == 0 ? b : q * cost / qty) : b * cost / tax;

  std::int32_t number = sold.place.number;
  account.Name = sold.place.name;
  account.Name = kv::PaddedChars(account.Name, kNameLength);
  account.AccountNo = number;
  account.Balances.fill(0);
  account.CheckNumbers[0] = sold.holding;
  auto& al = account.BudgetOrAL;
  auto& dates = account.ALDates;
  if (!Money::IsZeroCents(line1.amount)) {
    if (std::abs(q) >= 0.5) al[2] = sold.unitPrice.value_or(line1.amount / (q * 100));
    dates[1] = sold.saleDate;
  }
  const std::int16_t acquired = a.ALDates[2];
  if (deposit) {
    al[0] = b;
    al[1] = line1.amount;
    al[5] = c;
    dates[2] = acquired;
    dates[3] = sold.saleDate;
  } else {
    al[0] = line1.amount;
    al[1] = AccountClasses::IsAssetCode(a.Code) ? p : -p;
    al[5] = line1.amount;
    dates[2] = sold.saleDate;
    dates[3] = acquired;
  }
  al[3] = q;
  al[4] = 0;
  account.Payment = 0;
  account.CashFlow = 0;
  account.FormatType = AccountFormats::SoldFormatOf(a.FormatType);
  if (AccountClasses::IsLiabilityEquityCode(account.Code))
    for (std::size_t i = 0; i <= 5; ++i) al[i] = -al[i];
  account.ReadMode = 4;
  account.MonthFrom = 0;
  account.MonthTo = 12;
  a = account;
  if (!AccountRecords::AddAccountRecord(number)) return false;
  a.AccountNo = number;

  const std::int16_t month = Session::CurrentMonth();
  BalancesTable::Months costs{}, taxes{}, quantities{}, prices{};
  BalancesTable::MonthDates evaluations{};
  for (int m = month; m <= 12; ++m) {
    const auto i = static_cast<std::size_t>(m);
    costs[i] = al[5];
    taxes[i] = al[0];
    quantities[i] = al[3];
    prices[i] = al[2];
    evaluations[i] = dates[1];
  }
  if (!BalancesTable::BALUpdateALInfo(number, LedgerConnection::CurrentYear(), costs, taxes, quantities, prices,
                                      evaluations))
    return false;
  AccountLookup::MarkAccountsAdded();
  return NewAccountEntry::EnterNewAccount(number, account.Code, sold.place.position, sold.countBefore);
}

}  // namespace SoldPositions
