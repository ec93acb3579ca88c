#include "posting/Holdings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/BalancesTable.h"
#include "posting/PostRow.h"
#include "posting/SoldPositions.h"
#include "register/RegisterOptions.h"

namespace Holdings {

namespace {

using Money::IsZeroCents;

std::int16_t& notInIndexShown() {
  static std::int16_t shown = 0;
  return shown;
}

// Balances month columns of the A/L figures.
constexpr std::int16_t kCostField = 7, kTaxField = 8, kQtyField = 9;

// The holding's figures in CurrentAccount, by name.
struct Holding {
  AccountRecords::AccountRecord& a;
  double& tax() { return a.BudgetOrAL[0]; }
  double& proceeds() { return a.BudgetOrAL[1]; }
  double& price() { return a.BudgetOrAL[2]; }
  double& qty() { return a.BudgetOrAL[3]; }
  double& cost() { return a.BudgetOrAL[5]; }
  std::int16_t& evaluated() { return a.ALDates[1]; }
  std::int16_t& acquired() { return a.ALDates[2]; }
  std::int16_t& sold() { return a.ALDates[3]; }
};

// The stored figures, as they compare with what is written (liability and equity holdings are
// held negated in memory).
struct Stored {
  double cost, tax, qty, price;
};

Stored storedFigures(Holding& h) {
  const double sign = AccountClasses::IsLiabilityEquityCode(h.a.Code) ? -1 : 1;
  return {h.cost() * sign, h.tax() * sign, h.qty() * sign, h.price() * sign};
}

// What the holding's update needs of its Balances row as it was read.
struct RowRead {
  bool present = false;
  BalancesTable::MonthDates evaluated{};
};

// The holding written back: its Accounts row, then its Balances row in one statement, with the
// figures that changed (cost, tax and quantity, and price and evaluation date when given).
bool writeHolding(Holding& h, const Stored& old, const RowRead& read, std::optional<double> price = std::nullopt,
                  std::optional<std::int16_t> evaluated = std::nullopt) {
  if (!AccountRecords::WriteAccountRow()) return false;
  BalancesTable::ALChanges changes{.amounts = {}, .price = price, .evaluated = evaluated, .storedDates = read.evaluated};
  const struct {
    std::int16_t field;
    double value, before;
  } figures[] = {{kCostField, h.cost(), old.cost}, {kTaxField, h.tax(), old.tax}, {kQtyField, h.qty(), old.qty}};
  for (const auto& f : figures)
    if (f.value != f.before) changes.amounts.push_back({f.field, f.value, f.value - f.before});
  const AccountRecords::BalanceRowWrite row = AccountRecords::BalanceRowToWrite();
  return BalancesTable::BALSQLWriteWithALChanges(h.a.AccountNo, row.writeMode, LedgerConnection::CurrentYear(),
                                                 row.balances, row.budgets, row.payment, Session::CurrentMonth(),
                                                 changes, read.present);
}

// The holding written back once its figures are final (its sign undone): its month's price when
// it moved by a cent or more, and its evaluation date when the row changed it.
bool writeChangedHolding(Holding& h, const Stored& old, std::int16_t oldEvaluated, const RowRead& read) {
  AccountLookup::InvalidateAccountCache();
  AccountRecords::ApplyNormalBalanceSign();
  std::optional<double> price;
  if (std::fabs(h.price() - old.price) >= 0.01) price = h.price();
  std::optional<std::int16_t> evaluated;
  if (h.evaluated() != oldEvaluated) evaluated = h.evaluated();
  return writeHolding(h, old, read, price, evaluated);
}

// A partial sale: the reduced holding written, then the part sold made an account of its own. The
// sale's price goes into the month's price as a complete sale's does: the Balances row kept the
// price before the sale while the account showed the sale's.
bool writePartial(Holding& h, const Stored& old, std::int16_t oldEvaluated, const RowRead& read,
                  const HoldingChange& c, const InvestmentLines::Lines& lines) {
  if (!writeChangedHolding(h, old, oldEvaluated, read)) return false;
  return SoldPositions::W26200({.holding = c.account,
                                .quantity = c.quantity,
                                .saleDate = c.dateB,
                                .countBefore = c.countBefore,
                                .place = c.sold,
                                .unitPrice = c.unitPrice},
                               lines);
}

// ReadLineAccount, with what the update needs of the Balances row: the Accounts row, then the
// Balances row once, with its balances, budgets and payment and its A/L figures.
RowRead readHolding(std::int32_t account) {
  AccountRecords::AccountRecord& a = AccountRecords::CurrentAccount();
  a.AccountNo = account;
  a.ReadMode = 0;  // the Accounts row alone: the Balances row is read below
  a.MonthFrom = 0;
  a.MonthTo = 12;
  AccountRecords::ReadAccountRecord();
  a.ReadMode = 4;
  const std::int16_t month = Session::CurrentMonth();
  BalancesTable::Months balances{}, budgets{}, cost{}, tax{}, qty{}, price{};
  double payment = 0;
  RowRead read;
  BalancesTable::BALSQLReadWithALInfo(account, 4, LedgerConnection::CurrentYear(), balances, budgets, payment, cost,
                                      tax, qty, price, read.evaluated, &read.present);
  AccountRecords::TakeBalanceRow(balances, budgets, payment);
  if (!AccountClasses::IsIncomeExpenseCode(a.Code) && account != -1) {
    const auto m = static_cast<std::size_t>(std::clamp<int>(month, 0, 12));
    a.BudgetOrAL[5] = cost[m];
    a.BudgetOrAL[0] = tax[m];
    a.BudgetOrAL[3] = qty[m];
    a.BudgetOrAL[2] = price[m];
    a.ALDates[1] = read.evaluated[m];
  }
  AccountRecords::ApplyNormalBalanceSign();
  if (AccountRecords::IsAccountNoOutOfRange(account))
    AccountIndexCache::ReportAccountNotInIndex(account, notInIndexShown());
  else if (month > 0)
    PostRow::AccountCode(account);
  return read;
}

void salePartialOnDeposit(Holding& h, const HoldingChange& c) {
  const double oldTax = h.tax();
  h.qty() -= c.quantity;
  if (IsZeroCents(oldTax) && !IsZeroCents(c.amount1))
    h.tax() = c.amount1 / c.quantity * h.qty();
  else
    h.tax() -= c.amount1;
  if (IsZeroCents(h.cost()))
    h.cost() = h.tax();
  else
    h.cost() *= IsZeroCents(c.amount1) || IsZeroCents(oldTax) ? 1 - c.ratio : 1 - c.amount1 / oldTax;
}

void salePartialOnCharge(Holding& h, const HoldingChange& c, double s) {
  h.proceeds() -= Money::RoundCents(h.proceeds() * c.ratio);
  h.qty() -= s * c.quantity;
  h.tax() -= Money::RoundCents(h.tax() * c.ratio);
  h.cost() -= Money::RoundCents(h.cost() * c.ratio);
}

}  // namespace

void ReadLineAccount(std::int32_t account) { readHolding(account); }

bool BC28190(const HoldingChange& c, const InvestmentLines::Lines& lines, std::string& symbolToAdd) {
  if (c.account == 0 || c.mode == 0 || (c.mode == BuyMode && c.dateA == 0 && c.dateB == 0)) return true;
  const RowRead read = readHolding(c.account);
  Holding h{AccountRecords::CurrentAccount()};
  if (c.mode > 0) h.a.FormatType = c.formatType;
  const Stored old = storedFigures(h);
  const std::int16_t oldEvaluated = h.evaluated();
  const bool liabilityEquity = AccountClasses::IsLiabilityEquityCode(h.a.Code);
  const double s = liabilityEquity ? 1 : -1;

  if (c.mode == BuyMode) {
    if (c.checkNo < 0) {
      h.tax() += s * c.amount1;
      h.proceeds() += c.amount1;
      h.cost() += s * c.amount1;
      h.qty() += s * c.quantity;
    } else {
      h.tax() += c.amount1;
      h.cost() += c.amount1;
      h.qty() += c.quantity;
    }
    h.a.Description = c.symbol;
    if (RegisterOptions::GetAddNewSymbol()) symbolToAdd = c.symbol;
    h.acquired() = c.dateA;
    if (!IsZeroCents(c.quantity) && !IsZeroCents(c.amount1) && c.dateA > h.evaluated() &&
        RegisterOptions::GetUpdatePrice())
      h.price() = AccountFormats::ScaledPrice(c.unitPrice.value_or(c.amount1 / (c.quantity * 100)), h.a.FormatType);
  } else {
    if (!IsZeroCents(c.quantity) && !IsZeroCents(c.amount2) && c.dateB > h.evaluated() &&
        RegisterOptions::GetUpdatePrice()) {
      h.price() = AccountFormats::ScaledPrice(c.unitPrice.value_or(c.amount2 / (c.quantity * 100)), h.a.FormatType);
      h.evaluated() = c.dateB;
    }
    if (c.checkNo < 0) {
      if (c.partial) {
        salePartialOnDeposit(h, c);
        return writePartial(h, old, oldEvaluated, read, c, lines);
      }
      if (IsZeroCents(c.quantity * 10000)) {
        h.tax() -= c.amount2;
        h.cost() -= c.amount2;
      } else {
        h.proceeds() = c.amount2;
        h.qty() = c.quantity;
        h.sold() = c.dateB;
        if (h.cost() == h.tax() || IsZeroCents(h.cost())) h.cost() = c.amount1;
        h.tax() = c.amount1;
      }
    } else {
      if (IsZeroCents(h.proceeds())) {
        const std::int32_t code = PostRow::AccountCode(c.account);
        if (AccountClasses::IsAssetCode(code) && h.tax() < 0) h.proceeds() = -h.tax();
        if (AccountClasses::IsLiabilityEquityCode(code) && h.tax() > 0) h.proceeds() = h.tax();
      }
      if (c.partial) {
        salePartialOnCharge(h, c, s);
        return writePartial(h, old, oldEvaluated, read, c, lines);
      }
      h.qty() = c.quantity;
      h.sold() = h.acquired();
      h.acquired() = c.dateB;
      h.tax() = c.amount1;
      h.cost() = c.amount1;
    }
  }

  return writeChangedHolding(h, old, oldEvaluated, read);
}

void reset() { notInIndexShown() = 0; }

}  // namespace Holdings
