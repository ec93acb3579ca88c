#include "accounts/ChartGridEditing.h"

#include <cmath>
#include <string>

#include "accounts/ChartCaches.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/MessageBoxes.h"
#include "controls/SpreadGridOps.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartGridEditing {

namespace {

const ChartIndexTable::ChartArrays& chart() { return ChartIndexTable::COAIndexArrays(); }

bool validPosition(std::int32_t p) {
  const auto& a = chart();
  return p >= 1 && !a.codes.empty() && p <= a.codes[0] && p < static_cast<std::int32_t>(a.types.size());
}

std::string nodeKeyOf(ChartWindow& w, std::int32_t p) {
  const auto& a = chart();
  const std::int32_t number = a.groups[static_cast<std::size_t>(p)];
  const std::string text = kv::StrForm(static_cast<std::int64_t>(number));
  switch (a.types[static_cast<std::size_t>(p)]) {
    case ChartCaches::ClassLevel: return ChartTree::ClassKey(text);
    case ChartCaches::GroupLevel: return ChartTree::GroupKey(text);
    case ChartCaches::CategoryLevel: return ChartTree::CategoryKey(text);
    case ChartCaches::AccountLevel: return ChartTree::AccountKey(w.Caches.account(number).name);
    default: return {};
  }
}

// The name a refused change puts back: the one recorded for the edit row, else the stored one.
std::string rememberedName(ChartWindow& w, std::int32_t row, std::int32_t p) {
  if (row == w.EditRow || !validPosition(p)) return w.Snapshot.name;
  const auto& a = chart();
  const std::int32_t number = a.groups[static_cast<std::size_t>(p)];
  return a.types[static_cast<std::size_t>(p)] == ChartCaches::AccountLevel ? w.Caches.account(number).name
                                                                          : w.Caches.group(number).name;
}

}  // namespace

bool ColumnEditable(int col) { return col == 1 || col == 3; }

bool CellEditAllowed(ChartWindow& w, int col) {
  switch (col) {
    case 1: return w.Rights.name;
    case 3: {
      const std::int32_t p = static_cast<std::int32_t>(w.grdAcct.RowData(w.grdAcct.ActiveRow()));
      return ChartNavigation::StartBalanceEditable(w) && validPosition(p) &&
             !AccountClasses::IsIncomeExpenseCode(chart().codes[static_cast<std::size_t>(p)]);
    }
    default: return false;  // not editable, or its editing is not offered yet
  }
}

void GridChange(ChartWindow& w, int col, int row) {
  if (col < 1 || col > ChartGridColumns::ColumnCount) {
    kv::MsgBox("Invalid column in grdAcct_Change" + TableSupport::Str(col));
    return;
  }
  const std::int32_t position = static_cast<std::int32_t>(w.grdAcct.RowData(row));
  if (col == 1) ChangeAccountName(w, row, position);
  if (col == 3) {
    kv::SpreadGrid& g = w.grdAcct;
    const double previous = row == w.EditRow ? w.Snapshot.runningStartBalance
                                             : (validPosition(position) ? w.Caches.account(chart().groups[static_cast<std::size_t>(position)]).startBalance / 100 : 0);
    ChangeStartingBalance(w, previous, SpreadGridOps::GridCellNumber(g, 3, row), position, row);
    if (row == w.EditRow) w.Snapshot.runningStartBalance = SpreadGridOps::GridCellNumber(g, 3, row);
  }
  // The other columns change nothing: they are read-only, or locked until their editing is built.
}

void ChangeAccountName(ChartWindow& w, std::int32_t row, std::int32_t position) {
  kv::SpreadGrid& g = w.grdAcct;
  std::string name = kv::Trim(g.GetText(1, row));
  const std::string remembered = rememberedName(w, row, position);
  if (kv::CharCount(name) > ChartRename::MaxNameLength) {
    ChartRename::ShowNameTooLongMessage(name);
    g.SetText(1, row, remembered);
    return;
  }
  if (!validPosition(position)) return;
  const std::int16_t type = chart().types[static_cast<std::size_t>(position)];
  switch (type) {
    case ChartCaches::ClassLevel: name = ChartRename::ConverttoClassName(name); break;
    case ChartCaches::GroupLevel: name = ChartRename::ConverttoGroupName(name); break;
    case ChartCaches::CategoryLevel: name = ChartRename::ConverttoCatName(name); break;
    case ChartCaches::AccountLevel: name = ChartRename::ConverttoActName(name); break;
    default: return;
  }
  g.SetText(1, row, name);
  kv::Node* node = w.tvwCOA.Nodes.find(nodeKeyOf(w, position));
  int cancel = 1;
  if (node) {
    w.tvwCOA.SelectedItem(node);
    ChartRename::AfterLabelEdit(w, cancel, name);
  }
  node = w.tvwCOA.SelectedItem();
  if (cancel) {
    g.SetText(1, row, remembered);
    return;
  }
  if (node) node->Text = name;
  g.SetText(1, row, name);
  if (row == w.EditRow) w.Snapshot.name = name;
}

void ChangeStartingBalance(ChartWindow& w, double previous, double next, std::int32_t position, std::int32_t row) {
  kv::SpreadGrid& g = w.grdAcct;
  if (!validPosition(position)) return;
  const auto& a = chart();
  const std::int32_t account = a.groups[static_cast<std::size_t>(position)];
  const std::int32_t code = a.codes[static_cast<std::size_t>(position)];
  ChartCaches::CachedAccount& cached = w.Caches.account(account);
  const auto showStored = [&] {
    g.SetText(3, row, kv::GeneralNumber(cached.startBalance / 100));
    g.SetText(4, row, kv::GeneralNumber(cached.currentBalance / 100));
  };
  // Only a balance-sheet account has a starting balance, and only with the right while month 1
  // is open: a value that arrives otherwise (a paste) is not taken.
  if (a.types[static_cast<std::size_t>(position)] != ChartCaches::AccountLevel ||
      AccountClasses::IsIncomeExpenseCode(code) || !ChartNavigation::StartBalanceEditable(w)) {
    showStored();
    return;
  }
  const double change = Money::RoundCents((next - previous) * 100);
  if (change == 0) return;
  const std::int16_t year = LedgerConnection::CurrentYear();
  BalancesTable::Months balances{}, netWorth{}, budgets{};
  double payment = 0;
  BalancesTable::BALSQLRead(account, 3, year, balances, budgets, payment);
  BalancesTable::BALSQLRead(0, 3, year, netWorth, budgets, payment);
  const double sign = AccountRecords::NormalBalanceSign(code);
  const double netWorthSign = AccountRecords::NormalBalanceSign(w.Caches.account(0).code);
  const double d = AccountClasses::IsLiabilityEquityCode(code) ? Money::RoundCents(-change) : change;
  const double limit = Money::MaxBalance();
  for (int m = 0; m <= 12; ++m) {
    // The net worth passing the limit refuses the change too: taking it for the account alone
    // would leave the ledger out of balance.
    if (std::abs(change + sign * balances[static_cast<std::size_t>(m)]) > limit ||
        std::abs(d + netWorthSign * netWorth[static_cast<std::size_t>(m)]) > limit) {
      MessageBoxes::AlertInfo("Amount will exceed system limits of " + Money::FormatCents(limit));
      showStored();
      return;
    }
  }
  const bool written = ChartEdits::WriteInOneTransaction([&] {
    return BalancesTable::AddToBalance(account, year, 0, change * sign) && BalancesTable::AddToBalance(0, year, 0, -d);
  });
  if (written) {
    cached.startBalance += change;
    cached.currentBalance += change;
    ChartCaches::CachedAccount& total = w.Caches.account(0);
    total.startBalance -= netWorthSign * d;
    total.currentBalance -= netWorthSign * d;
  }
  showStored();
}

void GridUndo(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  const int col = g.ActiveCol(), row = g.ActiveRow();
  if (col < 1 || col > ChartGridColumns::ColumnCount) {
    kv::MsgBox("Column not valid in Grid Undo" + TableSupport::Str(col));
    return;
  }
  // Only a value recorded when this row became the edit row is put back.
  if (row < 1 || row != w.EditRow || row > g.DataRowCnt() || !ColumnEditable(col)) return;
  g.SetText(col, row, col == 1 ? w.Snapshot.name : kv::GeneralNumber(w.Snapshot.startBalance));
  GridChange(w, col, row);
}

}  // namespace ChartGridEditing
