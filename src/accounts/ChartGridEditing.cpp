#include "accounts/ChartGridEditing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ChartCaches.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartFolderChanges.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "base/Session.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "ledger/AccountClasses.h"
#include "ledger/ClosedPeriod.h"
#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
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

// The month's cost or tax basis (cents), quantity or price (fields 7 to 10) of the account's
// Balances row, as stored (0 without a row). False when it could not be read.
bool heldALAmount(std::int32_t account, std::int16_t year, std::int16_t field, std::int16_t month, double& value) {
  BalancesTable::Months balances{}, budgets{}, cost{}, tax{}, quantity{}, price{};
  BalancesTable::MonthDates dates{};
  double payment = 0;
  if (!BalancesTable::BALSQLReadWithALInfo(account, 0, year, balances, budgets, payment, cost, tax, quantity, price,
                                           dates))
    return false;
  const auto m = static_cast<std::size_t>(std::clamp<int>(month, 0, 12));
  value = field == 7 ? cost[m] : field == 8 ? tax[m] : field == 9 ? quantity[m] : price[m];
  return true;
}

}  // namespace

bool ColumnEditable(int col) {
  return col == 1 || col == 3 || col == 5 || col == 6 || col == 8 || (col >= 13 && col <= 25);
}

bool CellEditAllowed(ChartWindow& w, int col) {
  const ChartEditRights& r = w.Rights;
  const std::int32_t p = static_cast<std::int32_t>(w.grdAcct.RowData(w.grdAcct.ActiveRow()));
  const bool balanceSheet =
      validPosition(p) && !AccountClasses::IsIncomeExpenseCode(chart().codes[static_cast<std::size_t>(p)]);
  switch (col) {
    case 1: return r.name;
    case 3: return ChartNavigation::StartBalanceEditable(w) && balanceSheet;
    case 5: return r.formatType && balanceSheet;
    case 6: return r.taxCode;
    case 8: return r.section;
    case 13: return r.activeFrom;
    case 14: return r.activeTo;
    case 18: return r.al[3];
    default: return col >= 15 && col <= 25 && r.al[static_cast<std::size_t>(col - 15)] && balanceSheet;
  }
}

namespace {

void dispatchChange(ChartWindow& w, int col, int row) {
  const std::int32_t position = static_cast<std::int32_t>(w.grdAcct.RowData(row));
  switch (col) {
    case 5: return ChartFolderChanges::ChangeFormat(w, row, position);
    case 6: return ChartFolderChanges::ChangeTaxCode(w, row, position);
    case 8: return ChartFolderChanges::ChangeSection(w, row, position);
    case 13: return ChartFolderChanges::ChangeActiveFrom(w, row, position);
    case 14: return ChartFolderChanges::ChangeActiveTo(w, row, position);
    default:
      if (col >= 15) return ChangeALInfo(w, col, row, position);
  }
  if (col == 1) ChangeAccountName(w, row, position);
  if (col == 3) {
    kv::SpreadGrid& g = w.grdAcct;
    const double previous = row == w.EditRow ? w.Snapshot.runningStartBalance
                                             : (validPosition(position) ? w.Caches.account(chart().groups[static_cast<std::size_t>(position)]).startBalance / 100 : 0);
    // The amount as the cell shows it: 100.005 shows, and is stored, as 100.01.
    ChangeStartingBalance(w, previous, SpreadGridOps::GridCellShownNumber(g, 3, row), position, row);
    if (row == w.EditRow) w.Snapshot.runningStartBalance = SpreadGridOps::GridCellShownNumber(g, 3, row);
  }
  // The other columns are read-only.
}

}  // namespace

void GridChange(ChartWindow& w, int col, int row) {
  if (col < 1 || col > ChartGridColumns::ColumnCount) {
    kv::MsgBox("Invalid column in grdAcct_Change" + TableSupport::Str(col));
    return;
  }
  // The chart in memory has changed under the row since the grid was filled: its position names
  // another entry now, which the change must not reach.
  if (!ChartPropertyGrid::RowEntryInMemory(w, row)) {
    kv::MsgBox(std::string(ChartIndexTable::MovedText) + "\r\n" + ChartIndexTable::ReselectText);
    ChartPropertyGrid::ShowDataAgain(w);
    return;
  }
  // An error of the change: the tree shown again, the busy pointer off, then Abort, Retry (the
  // change again: it wrote nothing) or Ignore.
  ChartPhases::PhaseRunner phases(
      [](const kv::RuntimeError& e, const std::string&) {
        return ChartPhases::ErrorLine(e) + "\r\nwhile Changing data for Account Properties." + ChartPhases::FormsLoadedNote();
      },
      0,
      [&w] {
        w.tvwCOA.Visible = true;
        BusyPointer::PleaseWaitOff();
      });
  phases.run("1", [&] { dispatchChange(w, col, row); });
}

OrderedIndex::ReliedRows RowRelied(ChartWindow& w, std::int32_t row) {
  const OrderedIndex::ReliedRow shown = ChartPropertyGrid::RowEntry(w, row);
  if (shown.position < 1) return {};
  return {shown};
}

bool WriteRowChange(ChartWindow& w, const OrderedIndex::ReliedRows& relied, const std::function<bool()>& writes,
                    bool& moved) {
  bool stale = false;
  const ChartEdits::Ending end = ChartEdits::WriteChartEdit(w, stale, [&] {
    if (!OrderedIndex::Held(ChartIndexTable::GRPIDXRowsHold(relied), stale)) return false;
    return writes();
  });
  moved = end == ChartEdits::Ending::ChartReadAgain;
  return end == ChartEdits::Ending::Saved;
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
  const std::uint32_t fills = w.GridEntries.fills;
  const kv::Node* before = w.tvwCOA.SelectedItem();
  const std::string selectedBefore = before ? before->Key() : std::string();
  if (node) {
    w.tvwCOA.SelectedItem(node);
    ChartRename::AfterLabelEdit(w, cancel, name, RowRelied(w, row));
  }
  // The chart was read again meanwhile and the grid filled anew: the row may show another entry.
  if (w.GridEntries.fills != fills) return;
  node = w.tvwCOA.SelectedItem();
  if (cancel) {
    g.SetText(1, row, remembered);
    // The rename took the tree's selection to run; refused, it leaves the selection where it was,
    // so the tree does not point at the edited entry while a click that ended the edit makes
    // another row of the grid current.
    kv::Node* previous = w.tvwCOA.Nodes.find(selectedBefore);
    if (previous && previous != node) ChartSelection::SelectChartNode(w, *previous);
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
  // The amount the cell showed again: nothing was changed.
  if (Money::RoundCents((next - previous) * 100) == 0) return;
  const double wanted = Money::RoundCents(next * 100);
  const std::int16_t year = LedgerConnection::CurrentYear();
  const auto month = static_cast<std::size_t>(ChartTree::ShownMonth());
  const double sign = AccountRecords::NormalBalanceSign(code);
  const double netWorthSign = AccountRecords::NormalBalanceSign(w.Caches.account(0).code);
  const bool liabilityEquity = AccountClasses::IsLiabilityEquityCode(code);
  const double limit = Money::MaxBalance();
  // The balances as the ledger holds them inside the change's transaction, the net worth's (0)
  // first as the rows' key orders them: another program may have changed them since the grid
  // showed them, and the change is measured from what they hold, so the starting balance typed is
  // the one stored.
  std::vector<BalancesTable::Months> held;
  double change = 0, d = 0;
  bool withinLimit = true, closedMeanwhile = false;
  bool moved = false;
  const bool written = WriteRowChange(w, RowRelied(w, row), [&] {
    // Another user may have closed month 1 since the cell was let open: nothing is written then.
    const std::optional<bool> closed = ClosedPeriod::IsMonthClosedNow(1);
    if (!closed) return false;
    closedMeanwhile = *closed;
    if (closedMeanwhile) return true;
    if (!BalancesTable::BALSQLReadBalancesOf({0, account}, year, held)) return false;
    const BalancesTable::Months &netWorth = held[0], &balances = held[1];
    change = wanted - sign * balances[0];
    if (change == 0) return true;
    d = liabilityEquity ? Money::RoundCents(-change) : change;
    for (std::size_t m = 0; m <= 12; ++m) {
      // The limit is tested on the values the rows will hold: the account's months gain the
      // change in the table's sign, the net worth's lose d, whatever sign its own code reads
      // with. The net worth passing the limit refuses the change too: taking it for the account
      // alone would leave the ledger out of balance. Nothing is written then.
      if (std::abs(balances[m] + change * sign) > limit || std::abs(netWorth[m] - d) > limit) {
        withinLimit = false;
        return true;
      }
    }
    return BalancesTable::AddToBalance(account, year, 0, change * sign) && BalancesTable::AddToBalance(0, year, 0, -d);
  }, moved);
  if (moved) return;
  if (closedMeanwhile) {
    MessageBoxes::AlertInfo(std::string("Another user has closed the period of this starting balance.") + kv::CrLf +
                            kv::CrLf + ChartEdits::NotSavedMessage);
    showStored();
    return;
  }
  if (written) {
    // The account's row shows what the ledger holds now, whether the change went in or not.
    if (!withinLimit) change = d = 0;
    const BalancesTable::Months& balances = held[1];
    cached.startBalance = sign * balances[0] + change;
    cached.currentBalance = sign * balances[month] + change;
    ChartCaches::CachedAccount& total = w.Caches.account(0);
    total.startBalance -= netWorthSign * d;
    total.currentBalance -= netWorthSign * d;
  }
  if (!withinLimit) MessageBoxes::AlertInfo("Amount will exceed system limits of " + Money::FormatCents(limit));
  showStored();
}

void ChangeALInfo(ChartWindow& w, int col, std::int32_t row, std::int32_t position) {
  static const char* const kInvalidType[] = {
      "Invalid Type on Change Price",     "Invalid Type on Change EntryDate", "Invalid Type on Change checkno",
      "Invalid Type on Change Payment",   "Invalid Type on Change StartDate", "Invalid Type on Change Cost",
      "Invalid Type on Change Tax Basis", "Invalid Type on Change Qty",       "Invalid Type on Change EndDate",
      "Invalid Type on Change Proceeds",  "Invalid Type on Change Desc"};
  const auto field = static_cast<std::size_t>(col - 15);
  if (col < 15 || col > 25 || !w.Rights.al[field] || !validPosition(position)) return;
  kv::SpreadGrid& g = w.grdAcct;
  const auto& a = chart();
  const std::int16_t type = a.types[static_cast<std::size_t>(position)];
  if (type >= ChartCaches::ClassLevel && type <= ChartCaches::CategoryLevel) return;  // folders have none
  if (type != ChartCaches::AccountLevel) {
    kv::MsgBox(kInvalidType[field] + TableSupport::Str(type));
    return;
  }
  const std::int32_t account = a.groups[static_cast<std::size_t>(position)];
  const std::int32_t code = a.codes[static_cast<std::size_t>(position)];
  ChartCaches::CachedAccount& cached = w.Caches.account(account);
  const auto showStored = [&] { g.SetText(col, row, StoredALText(w, col, account)); };
  // Only Payment belongs to income and expense accounts too; a value that reaches another of
  // these cells of theirs (a paste) is not taken, and the cell stays empty.
  if (col != 18 && AccountClasses::IsIncomeExpenseCode(code)) return g.SetText(col, row, "");
  const double sign = AccountRecords::NormalBalanceSign(code);
  const std::int16_t year = LedgerConnection::CurrentYear(), month = Session::CurrentMonth();
  const bool dateColumn = col == 16 || col == 19 || col == 23;
  double number = 0;
  std::int16_t packed = 0;
  std::string text;
  if (dateColumn) {
    text = kv::Trim(SpreadGridOps::GridCellText(g, col, row));
    if (!text.empty()) {
      try {
        packed = PackedDates::DateToPackedDate(text);
      } catch (const kv::RuntimeError&) {
        // The packed form holds 1940 to 2039 but 1944: any other date would be stored as another.
        kv::MsgBox("Date out of range: " + text);
        return showStored();
      }
    }
  } else if (col == 25) {
    text = SpreadGridOps::GridCellText(g, col, row);
  } else if (col == 15 || col == 22) {
    number = SpreadGridOps::GridCellNumber(g, col, row);  // the price and the quantity keep every decimal typed
  } else {
    // Amounts and the check number as the cell shows them: 12.345 shows, and is stored, as 12.35.
    number = SpreadGridOps::GridCellShownNumber(g, col, row);
    number = col == 17 ? std::nearbyint(number) : Money::RoundCents(number * 100);
  }
  std::function<bool()> writes;
  std::function<void()> remember;
  const auto amount = [&](std::int16_t balanceField, double& cache) {
    if (number == cache) return;
    writes = [&, balanceField] {
      // The later months move by the difference from what the journal month holds inside the
      // change's transaction: another program may have changed it since the grid showed it.
      double held = 0;
      if (!heldALAmount(account, year, balanceField, month, held)) return false;
      return BalancesTable::BALSQLUpdateAmount(account, year, balanceField, number * sign, number * sign - held, month);
    };
    remember = [&cache, &number] { cache = number; };
  };
  const auto date = [&](std::int16_t& cache, const std::function<bool()>& write) {
    if (packed == cache) return;
    writes = write;
    remember = [&cache, &packed] { cache = packed; };
  };
  switch (col) {
    case 15: amount(10, cached.price); break;
    case 16: date(cached.alDate, [&] { return BalancesTable::BALSQLUpdateDate(account, year, 11, packed, month); }); break;
    case 17:
      if (number != cached.checkNo) {
        writes = [&] { return AccountsTable::ACTUpdateLong(account, 23, code, static_cast<std::int32_t>(number)); };
        remember = [&] { cached.checkNo = static_cast<std::int32_t>(number); };
      }
      break;
    case 18:
      if (number != cached.payment) {
        writes = [&] { return BalancesTable::BALUpdatePayment(account, year, number * sign); };
        remember = [&] { cached.payment = number; };
      }
      break;
    case 19: date(cached.acquired, [&] { return AccountsTable::ACTUpdateDate(account, 11, code, packed); }); break;
    case 20: amount(7, cached.costBasis); break;
    case 21: amount(8, cached.taxBasis); break;
    case 22: amount(9, cached.quantity); break;
    case 23: date(cached.sold, [&] { return AccountsTable::ACTUpdateDate(account, 12, code, packed); }); break;
    case 24:
      if (number != cached.proceeds) {
        writes = [&] { return AccountsTable::ACTUpdateAmount(account, 22, code, number * sign); };
        remember = [&] { cached.proceeds = number; };
      }
      break;
    default:
      if (text != cached.description) {
        writes = [&] { return AccountsTable::ACTUpdateText(account, 15, code, text); };
        remember = [&] { cached.description = text; };
      }
      break;
  }
  if (writes) {
    bool moved = false;
    if (WriteRowChange(w, RowRelied(w, row), writes, moved)) remember();
    else if (moved) return;
  }
  showStored();
}

std::string StoredALText(ChartWindow& w, int col, std::int32_t account) {
  const ChartCaches::CachedAccount& a = w.Caches.account(account);
  const auto cents = [](double value) { return kv::GeneralNumber(value / 100); };
  const auto date = [](std::int16_t packed) { return PackedDates::FormatPackedDate(packed, "mm/dd/yyyy"); };
  switch (col) {
    case 15: return kv::GeneralNumber(a.price);
    case 16: return date(a.alDate);
    case 17: return kv::GeneralNumber(static_cast<std::int64_t>(a.checkNo));
    case 18: return cents(a.payment);
    case 19: return date(a.acquired);
    case 20: return cents(a.costBasis);
    case 21: return cents(a.taxBasis);
    case 22: return kv::GeneralNumber(a.quantity);
    case 23: return date(a.sold);
    case 24: return cents(a.proceeds);
    default: return a.description;
  }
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
  const RowSnapshot& s = w.Snapshot;
  const ChartEditRights& r = w.Rights;
  std::string value;
  switch (col) {
    case 1: value = s.name; break;
    case 3: value = kv::GeneralNumber(s.startBalance); break;
    case 5: if (!r.formatType) return; value = s.formatType; break;
    case 6: if (!r.taxCode) return; value = s.taxCode; break;
    case 8: if (!r.section) return; value = s.section; break;
    case 13: if (!r.activeFrom) return; value = s.activeFrom; break;
    case 14: if (!r.activeTo) return; value = s.activeTo; break;
    default: value = s.al[static_cast<std::size_t>(col - 15)]; break;
  }
  // A cell that shows the recorded value has nothing to undo: applying it again would ask a
  // folder's question for a value nobody changed, or store a name in capitals.
  const bool unchanged = col == 3   ? SpreadGridOps::GridCellNumber(g, 3, row) == s.startBalance
                         : col == 1 ? kv::Trim(g.GetText(1, row)) == value
                                    : g.GetText(col, row) == value;
  if (unchanged) return;
  g.SetText(col, row, value);
  GridChange(w, col, row);
}

}  // namespace ChartGridEditing
