#include "accounts/ChartDelete.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "accounts/AccountLookup.h"
#include "accounts/ChartCommands.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartWindow.h"
#include "base/MessageBoxes.h"
#include "ledger/LedgerConnection.h"
#include "ledger/TableSupport.h"
#include "ledger/TextRefusals.h"
#include "ledger/records/AccountDeletion.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartDelete {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::int32_t BudgetAccount = -1;
constexpr const char* DeletedAccountMarker = "~Del~";  // receives the budgets of deleted accounts

std::size_t at(std::int32_t position) { return static_cast<std::size_t>(position); }

void readAccount(std::int32_t account, std::int16_t readMode) {
  AccountRecords::AccountRecord& record = AccountRecords::CurrentAccount();
  record.AccountNo = account;
  record.MonthFrom = 0;
  record.MonthTo = 12;
  record.ReadMode = readMode;
  AccountRecords::ReadAccountRecord();
}

// Whether the COAIdx row at the position still holds the account.
bool IsChartEntryCurrent(std::int32_t position, std::int32_t account) {
  std::int32_t code = 0, group = 0;
  std::int16_t type = 0, taxCode = 0, section = 0;
  ChartIndexTable::GRPIDXSQLRead(position, code, type, taxCode, section, group);
  return group == account;
}

std::string noLongerHereMessage(const std::string& name) {
  return std::string("Account:") + CrLf + "     " + name + CrLf +
         "is no longer at this location in the Chart of Accounts" + CrLf + CrLf +
         "Chart of account is being refreshed." + CrLf + "Reselect account to delete.";
}

// Why the account must stay (its balances or transactions), "" when it may go. Reads it into
// CurrentAccount.
std::string inUseMessage(std::int32_t account) {
  readAccount(account, 4);
  const std::string name = kv::RTrim(AccountRecords::CurrentAccount().Name);
  const std::string advice = std::string(CrLf) + "Select Change or Delete Account Name from Accounts menu " + CrLf +
                             "to reassign transactions to another account and delete this account:" + CrLf + "     " +
                             name;
  const auto& balances = AccountRecords::CurrentAccount().Balances;
  std::int32_t used = 0;
  if (std::any_of(balances.begin(), balances.end(), [](double b) { return b != 0; }))
    return std::string("Balances are not zero.") + CrLf + CrLf + advice;
  if (TransactionsTable::AccountIsUsed(account, used); used >= 1)
    return std::to_string(used) + " Transactions exist in one or more years." + CrLf + advice;
  if (!BalancesTable::BALAllZero(account)) return std::string("Balances for all years are not zero.") + CrLf + advice;
  return {};
}

// The checks and the confirmation; the message of a refusal is shown here.
bool CheckAccountDeletable(ChartWindow& w, std::int32_t position) {
  const auto& chart = ChartIndexTable::COAIndexArrays();
  std::string message;
  bool deletable = false;
  if (chart.types[at(position)] < ChartCaches::AccountLevel) {
    message = "Cannot delete Groups or Categories";
  } else {
    const std::int32_t account = chart.groups[at(position)];
    message = inUseMessage(account);
    const std::string name = kv::RTrim(AccountRecords::CurrentAccount().Name);
    if (message.empty() && !IsChartEntryCurrent(position, account)) {
      ChartCommands::Refresh(w);
      message = noLongerHereMessage(name);
    } else if (message.empty() &&
               MessageBoxes::AlertYesNoCancelDefNo(std::string("Delete account:") + CrLf + "     " + name + "?") ==
                   kv::mb::Yes) {
      if (IsChartEntryCurrent(position, account)) {
        deletable = true;
      } else {
        ChartCommands::Refresh(w);
        message = noLongerHereMessage(name);
      }
    }
  }
  if (!message.empty()) MessageBoxes::AlertInfo(message);
  return deletable;
}

// The box of a marked name the account names' column cannot hold, with what to do, in the name
// the user knows: the marked name is the program's, which they never typed.
std::string DeletedNameBox(const std::string& name, const std::string& deletedName, std::optional<char32_t> character,
                           const kv::Connection::TooLong& tooLong, bool changedSince = false) {
  std::string because = "and the ledger's account names ";
  if (character) {
    std::string c;
    kv::AppendUtf8(c, *character);
    because += "cannot hold the character \"" + c + "\".\r\nRename the account without it first, then delete it.";
  } else if (changedSince) {
    because += "changed while it was written, and now " + TextRefusals::HoldAtMost(tooLong) + " Try again.";
  } else {
    because += TextRefusals::HoldAtMost(tooLong) + "\r\nRename the account shorter first, then delete it.";
  }
  return "Account:\r\n     " + kv::RTrim(name) + "\r\ncannot be deleted: a deleted account keeps its name as\r\n     " +
         deletedName + "\r\n" + because;
}

// Where the account names' column cannot hold the name the deletion marks, tells the user so.
bool DeletedNameNotHeld(const std::string& name, const std::string& deletedName) {
  const std::optional<TableSupport::TextNotHeld> why =
      TableSupport::WhyTextNotHeld(AccountsTable::Table, AccountsTable::ACTFieldName(3), deletedName);
  if (!why) return false;
  TextRefusals::Tell(DeletedNameBox(name, deletedName, why->character, why->tooLong));
  return true;
}

// The deletion's writes: the account's row marked deleted and cleared, its budgets of the year
// handed to the budget account, the entity's default accounts that name it (defaults: the row's
// defaults as they then stand), its index rows.
bool MarkAccountDeleted(std::int32_t account, std::optional<EntityTable::DefaultAccounts>& defaults) {
  readAccount(account, 4);
  AccountRecords::AccountRecord& record = AccountRecords::CurrentAccount();
  record.CheckNumbers[0] = 0;
  record.ALDates = {};
  record.FormatType = 0;
  record.Payment = 0;
  record.Description = std::string(19, ' ');
  const std::string deletedName = DeletedAccountName(record.Name, account);
  // A column the host made narrower than the marked name refuses the rename: told before the
  // defaults are cleared. Where the host narrows it after this check, the server's refusal is told
  // in the same words.
  if (DeletedNameNotHeld(record.Name, deletedName)) return false;
  const std::string name = record.Name;
  const TextRefusals::Reworded refusal(deletedName, [&](const kv::Connection::RefusedText& refused) {
    return DeletedNameBox(name, deletedName, refused.character, refused.tooLong, refused.changedSince);
  });
  record.Name = kv::PaddedChars(deletedName, 255);
  defaults = AccountDeletion::ClearDeletedAccountDefaults(account);
  if (!defaults || !AccountRecords::WriteAccountRecord()) return false;
  if (!AccountIndexTable::ACTIDXDeleteAccount(account) || !ChartIndexTable::GRPIDXDeleteCode(account)) return false;
  // The budgets of the year move to the budget account, for every class: the account keeps
  // none, so they are counted once.
  const std::int16_t year = LedgerConnection::CurrentYear();
  BalancesTable::Months balances{}, budgets{}, moved{};
  double payment = 0;
  BalancesTable::BALSQLRead(account, 2, year, balances, moved, payment);
  if (std::all_of(moved.begin() + 1, moved.end(), [](double b) { return b == 0; })) return true;
  const BalancesTable::Months zeros{};
  if (!BalancesTable::BALSQLWrite(account, 2, year, zeros, zeros, 0)) return false;
  BalancesTable::BALSQLRead(BudgetAccount, 2, year, balances, budgets, payment);
  for (std::size_t m = 1; m <= 12; ++m) budgets[m] += moved[m];
  return BalancesTable::BALSQLWrite(BudgetAccount, 2, year, zeros, budgets, payment);
}

}  // namespace

std::string DeletedAccountName(const std::string& name, std::int32_t account) {
  // Built by appending: GCC 12 warns falsely about a literal + a text in Release.
  std::string tag(1, '(');
  tag += std::to_string(account);
  tag += ')';
  std::string base = DeletedAccountMarker;
  base += kv::FirstChars(name, 250);
  base = kv::RTrim(base);
  const std::size_t room = 255 - kv::CharCount(tag);
  if (kv::CharCount(base) > room) base = kv::FirstChars(base, room);
  return base + tag;
}

bool DeleteSelectedAccount(ChartWindow& w) {
  if (!w.Rights.del) {
    kv::MsgBox(std::string("Permission does not allow this user to delete accounts.") + CrLf + CrLf +
               "Request user profile for this user to be changed by Administrator.");
    return false;
  }
  const std::int16_t level = ChartNavigation::SelectedNodeLevel(w);
  if (level >= ChartCaches::RootLevel && level < ChartCaches::AccountLevel) return false;
  if (level != ChartCaches::AccountLevel) {
    kv::MsgBox("Invalid level to delete" + TableSupport::Str(level));
    return false;
  }
  const std::string text = w.tvwCOA.SelectedItem()->Text();
  if (!ChartSelection::CheckSelectionCurrent(w)) return false;
  kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node || node->Text() != text) {
    kv::MsgBox(std::string("Selected account to delete:") + CrLf + text + CrLf + "has been deleted or moved." + CrLf +
               "Please reselect account to delete.");
    return false;
  }
  const auto position = static_cast<std::int32_t>(kv::Val(node->Tag()));
  if (position < 1 || position > ChartMoves::EntryCount(ChartIndexTable::COAIndexArrays())) return false;
  if (!CheckAccountDeletable(w, position)) return false;
  node = w.tvwCOA.SelectedItem();
  if (!node) return false;

  const std::int32_t account = ChartIndexTable::COAIndexArrays().groups[at(position)];
  std::optional<EntityTable::DefaultAccounts> defaults;
  std::string deletedName, inUse;
  bool moved = false;
  // The name as this window knew it: a reading of the chart may give the account another.
  const std::string name = kv::RTrim(w.Caches.account(account).name);
  const std::uint32_t textsRefused = TextRefusals::Told();
  const ChartEdits::Ending end = ChartEdits::WriteChartEdit(
      w, moved,
      [&] {
        // The entry is still at its place once both indexes are held still (the account index
        // first, as every writer takes them): the chart closes the gap there.
        if (!AccountIndexTable::ACTIDXLockIndex()) return false;
        const OrderedIndex::ReliedRows entry =
            ChartIndexTable::ChartRows(ChartIndexTable::COAIndexArrays(), position, position);
        if (!OrderedIndex::Held(ChartIndexTable::GRPIDXRowsHold(entry, true), moved)) return false;
        // Looked at again now that the account's row is taken (another program posting to it waits
        // for this deletion, and then sees it): it may have been used while the question was open.
        inUse = inUseMessage(account);
        if (!inUse.empty()) return false;
        if (!MarkAccountDeleted(account, defaults)) return false;
        deletedName = DeletedAccountName(w.Caches.account(account).name, account);
        return true;
      },
      true);
  if (end != ChartEdits::Ending::Saved) {
    // The chart has been read again after a move of another user's, or a lock's refusal.
    if (moved) MessageBoxes::AlertInfo(noLongerHereMessage(name));
    else if (!inUse.empty()) MessageBoxes::AlertInfo(inUse);
    // A name the ledger cannot hold has had its own box.
    else if (end == ChartEdits::Ending::Refused && TextRefusals::Told() == textsRefused)
      kv::MsgBox(ChartEdits::NotSavedMessage);
    return false;
  }
  AccountDeletion::TakeDefaultAccounts(account, *defaults);
  ChartMoves::RemoveChartSlot(ChartIndexTable::COAIndexArrays(), position);
  auto& index = AccountIndexCache::AccountIndex();
  const std::int32_t n = OrderedIndex::EntryCount(index);
  const auto found = std::find(index.begin() + 1, index.begin() + 1 + n, account);
  if (found != index.begin() + 1 + n) {
    std::copy(found + 1, index.begin() + 1 + n, found);
    index[0] = n - 1;
  }
  ChartCaches::CachedAccount& cached = w.Caches.account(account);
  cached.name = deletedName;
  cached.formatType = 0;
  cached.checkNo = 0;
  cached.alDate = cached.acquired = cached.sold = 0;
  cached.payment = 0;
  cached.description.clear();
  AccountLookup::AccountListCacheState() = 1;  // the account list is built again before its next use

  ChartMoves::ShiftNodePositions(w, position, -1);
  kv::Node* next = node->Previous() ? node->Previous() : node->Parent();
  w.tvwCOA.Nodes.Remove(*node);
  if (next) ChartSelection::SelectChartNode(w, *next);
  ChartPropertyGrid::grdShowData(w);
  return true;
}

}  // namespace ChartDelete
