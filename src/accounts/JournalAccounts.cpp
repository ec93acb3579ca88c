#include "accounts/JournalAccounts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "accounts/AccountListCache.h"
#include "accounts/TaxCodes.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "dialogs/PickList.h"
#include "dialogs/TextScreenPlacement.h"
#include "ledger/AccountClasses.h"
#include "ledger/JournalClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LedgerEdits.h"
#include "ledger/LiveRecords.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/EntityTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace JournalAccounts {
namespace {

using TableSupport::CrLf;

constexpr std::int16_t kFirstAccountEntryType = 4;  // chart entries below are classes, groups, categories

// Where the choice of a kind is kept: its EntitySettings element, its Entity column number and
// that column among the entity's default accounts.
struct KindStore {
  std::int16_t kind, element, field;
  std::int16_t EntityTable::DefaultAccounts::*column;
};
constexpr std::array<KindStore, 5> kStores{
    {{TransferClearingKind, 41, 41, &EntityTable::DefaultAccounts::transferClearing},
     {ShortTermGainKind, 63, 38, &EntityTable::DefaultAccounts::shortTerm},
     {UnrealizedGainKind, 44, 42, &EntityTable::DefaultAccounts::unrealised},
     {LongTermGainKind, 64, 40, &EntityTable::DefaultAccounts::longTerm},
     {MidTermGainKind, 93, 39, &EntityTable::DefaultAccounts::midTerm}}};

const KindStore* StoreOf(std::int16_t kind) {
  for (const KindStore& s : kStores)
    if (s.kind == kind) return &s;
  return nullptr;
}

bool IsCapitalGainKind(std::int16_t kind) {
  return kind == ShortTermGainKind || kind == LongTermGainKind || kind == MidTermGainKind;
}
bool StartsWithAccountOne(std::int16_t kind) { return kind == 6 || kind == UnrealizedGainKind; }
// The entity's choice of a kind as its options take it: without an unrealised-gain account (0)
// the entity has account 1, whether the Entity row holds the 0 or the list opened at "(none)".
std::int16_t ChoiceAsTaken(std::int16_t kind, std::int16_t account) {
  return kind == UnrealizedGainKind && account == 0 ? 1 : account;
}

bool KindAccepts(std::int16_t kind, std::int32_t code, std::int16_t taxCode) {
  using namespace JournalClasses;
  switch (kind) {
    case 1: return IsCheckNumberClass(code);
    case 2: return IsJournalKind2Class(code);
    case 3: return IsPaymentClass(code);
    case 4: return IsJournalKind4Class(code);
    case 5: return IsJournalEntryClass(code);
    case 6:
    case UnrealizedGainKind: return AccountClasses::IsNetWorthCode(code) != 0;
    case 7: return IsInvoiceNumberClass(code);
    case 8: return IsReferenceNumberClass(code);
    case 9: return IsJournalKind9Class(code);
    case 10: return IsJournalKind10Class(code);
    case 11: return AccountClasses::IsAssetCode(code) != 0;
    case 12: return AccountClasses::IsLiabilityEquityCode(code) != 0;
    case TransferClearingKind: return IsTransferClearingClass(code);
    case ShortTermGainKind:
    case LongTermGainKind:
    case MidTermGainKind: return TaxCodes::IsCapGainTaxCode(taxCode);
    default: return false;
  }
}

// The kind of a journal-account command; 0 for a command that has none.
std::int16_t KindOfCommand(std::int16_t command) {
  switch (command) {
    case 3: return TransferClearingKind;
    case 4: return ShortTermGainKind;
    case 5: return UnrealizedGainKind;
    case 6: return LongTermGainKind;
    case 7: return MidTermGainKind;
    default: return 0;
  }
}

}  // namespace

std::string ParenActNo(std::int32_t account) {
  std::string text = "(";
  text += kv::Trim(kv::StrForm(account));
  text += ')';
  return text;
}

void CollectJournalAccounts(std::int16_t kind, std::vector<std::int32_t>& accounts, std::int32_t& count) {
  auto& chart = ChartIndexTable::COAIndexArrays();
  ChartIndexTable::GRPIDXReadAll(chart);
  accounts.assign(1, 0);
  count = 0;
  auto keep = [&](std::int32_t account) {
    accounts.push_back(account);
    ++count;
  };
  if (StartsWithAccountOne(kind)) keep(1);
  const std::int32_t entries = chart.codes.empty() ? 0 : std::min<std::int32_t>(chart.codes[0], chart.codes.size() - 1);
  for (std::int32_t i = 1; i <= entries; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::int32_t code = chart.codes[k];
    if (AccountClasses::IsIncomeExpenseCode(code) != 0) {
      // The capital-gain lists offer income accounts too; every list ends at the expenses.
      if (!IsCapitalGainKind(kind) || AccountClasses::IsExpenseCode(code) != 0) break;
    }
    if (chart.types[k] < kFirstAccountEntryType) continue;
    const std::int32_t account = chart.groups[k];
    // Account 1 already heads the lists that start with it: it is not offered twice.
    if (StartsWithAccountOne(kind) && account == 1) continue;
    if (KindAccepts(kind, code, chart.taxCodes[k])) keep(account);
  }
}

namespace {
// Whether a list offers the collected account: not when it is inactive in the year. Its name as
// the ledger holds it.
bool IsOffered(std::int32_t account, std::string& name) {
  std::string description;
  std::int32_t code = 0;
  std::array<std::int32_t, 4> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 13> amounts{};
  std::int16_t formatType = 0, cashFlow = 0;
  kv::DateValue activeFrom, activeTo;
  AccountsTable::ACTSQLRead(account, name, code, checks, dates, amounts, description, formatType, cashFlow, activeFrom,
                            activeTo);
  return !AccountListCache::IsInactiveInYear(AccountsTable::ActiveFromYearText(activeFrom),
                                             AccountsTable::YearTextOfDate(activeTo));
}
}  // namespace

bool OffersAnotherAccount(std::int16_t kind, std::int32_t account) {
  std::vector<std::int32_t> collected;
  std::int32_t count = 0;
  CollectJournalAccounts(kind, collected, count);
  auto& current = AccountRecords::CurrentAccount();
  const std::int16_t readMode = current.ReadMode;
  current.ReadMode = 1;
  bool offers = false;
  for (std::int32_t i = 1; i <= count && !offers; ++i) {
    const std::int32_t other = collected[static_cast<std::size_t>(i)];
    std::string name;
    // A deleted account that the chart still lists is no choice either.
    offers = other != account && IsOffered(other, name) && !kv::Trim(name).empty() && !TableSupport::IsDeletedName(name);
  }
  current.ReadMode = readMode;
  return offers;
}

void BuildJournalAccountList(std::int16_t kind, JournalAccountList& list) {
  BusyPointer::PleaseWaitOn();
  std::vector<std::int32_t> collected;
  std::int32_t collectedCount = 0;
  CollectJournalAccounts(kind, collected, collectedCount);
  list = JournalAccountList{};
  list.accounts.assign(1, 0);
  list.names.assign(1, "");
  list.items.assign(1, "");
  list.order.assign(1, 0);
  if (collectedCount == 0) {
    BusyPointer::PleaseWaitOff();
    return;
  }
  auto& current = AccountRecords::CurrentAccount();
  const std::int16_t readMode = current.ReadMode;
  current.ReadMode = 1;
  for (std::int32_t i = 1; i <= collectedCount; ++i) {
    const std::int32_t account = collected[static_cast<std::size_t>(i)];
    std::string name;
    if (!IsOffered(account, name)) continue;
    ++list.count;
    list.accounts.push_back(account);
    list.names.push_back(kv::RTrim(name));
    list.items.push_back(list.names.back() + " " + ParenActNo(account));
    list.order.push_back(list.count);
  }
  current.ReadMode = readMode;

  if (const KindStore* store = StoreOf(kind)) {
    auto& element = Session::EntitySettings()[static_cast<std::size_t>(store->element)];
    for (std::int32_t r = 1; r <= list.count; ++r)
      if (list.accounts[static_cast<std::size_t>(r)] == element) list.defaultRow = r;
    ++list.count;
    list.accounts.push_back(-1);
    list.names.emplace_back();
    list.items.push_back("(none)");
    list.order.push_back(list.count);
    // A kept account that no longer fits (or is inactive now) shows as "(none)" and is
    // forgotten in memory; the Entity row keeps it until the user stores a new choice.
    if (list.defaultRow == 0) {
      list.defaultRow = list.count;
      element = 0;
    }
  }
  BusyPointer::PleaseWaitOff();
}

namespace {

// The row the user picked from a journal-account list: its account number as
// ShowJournalAccountList gives it, the name the list showed for it, and the account the list
// opened at as the current choice (0 for "(none)").
struct Pick {
  std::int32_t account = 0;
  std::string name;
  std::int16_t shown = 0;
};

Pick PickJournalAccount(std::int16_t kind, const std::string& title) {
  JournalAccountList list;
  BuildJournalAccountList(kind, list);
  if (list.count == 0) {
    MessageBoxes::AlertInfo("None found in " + title);
    return {};
  }
  list.items[0] = title;
  int width = TextScreenPlacement::MinInt(static_cast<int>(TextScreenPlacement::LenMax(list.items, list.count)), 30);
  int top = 5, left = 40, bottom = 0;
  const int row = PickList::ShowListBox(list.items, list.order, list.count, list.defaultRow, width, top, left, bottom);
  if (row <= 0) return {};
  const auto at = static_cast<std::size_t>(row);
  const std::int32_t account = list.accounts.at(at);
  if (account > 0) {
    auto& current = AccountRecords::CurrentAccount();
    current.AccountNo = account;
    current.ReadMode = 1;
    AccountRecords::ReadAccountRecord();
  }
  const std::int32_t opened = list.accounts.at(static_cast<std::size_t>(list.defaultRow));
  return {account, list.names.at(at), static_cast<std::int16_t>(std::max(opened, 0))};
}

// An account of the chart as a list shows it: "GAINS (57)"; "(none)" for 0.
std::string ShownAccount(std::int16_t account) {
  if (account == 0) return "(none)";
  std::string name;
  AccountsTable::ACTReadName(account, name);
  return kv::RTrim(name) + " " + ParenActNo(account);
}

}  // namespace

std::int32_t ShowJournalAccountList(std::int16_t kind, const std::string& title) {
  return PickJournalAccount(kind, title).account;
}

bool SelectJournalAccountMenu(std::int16_t command, const std::string& title, ChoicesTold* told) {
  const std::int16_t kind = KindOfCommand(command);
  const KindStore* store = StoreOf(kind);
  if (!store) {
    kv::MsgBox("ICom invalid" + kv::StrForm(command));
    return false;
  }
  const Pick pick = PickJournalAccount(kind, title);
  if (pick.account == 0) return false;
  const std::int16_t value = pick.account == -1 ? 0 : static_cast<std::int16_t>(pick.account);
  const std::int16_t entity = LedgerConnection::CurrentEntityNo();
  // What the choice replaces is the entity's choice as the user saw it: the account the list
  // opened at, or the one a box of this window told of. The program's own read of the row (at
  // every load of the options) is no sight of it: the list shows the account's own gain account
  // where its options name one, and an entity's choice made before is the user's to see first.
  // The list's pick is the account of the number and name it showed, not another that took the
  // number or a deleted one. This program's own choice stored before is the user's too, whatever
  // the list opened at (another account's options may name another).
  const EntityTable::DefaultAccounts known = EntityTable::StoredDefaultAccounts();
  const std::optional<std::int16_t> ownChoice = EntityTable::OwnDefaultAccount(store->field);
  std::optional<std::int16_t> toldChoice;
  if (told != nullptr)
    if (const auto it = told->find(kind); it != told->end()) toldChoice = it->second;
  enum class Refusal { None, AccountChanged, ChangedThere } refusal = Refusal::None;
  std::string nameNow;
  std::int16_t heldThere = known.*store->column;
  const bool written = LedgerEdits::WriteInOneTransaction(
      [&] {
        refusal = Refusal::None;
        if (value > 0) {
          // Read with its row held: a delete or rename of the account waits for this write.
          if (!LiveRecords::AccountAndPayee(value, 0)) return false;
          AccountsTable::ACTReadName(value, nameNow);
          if (kv::UCase(kv::RTrim(nameNow)) != kv::UCase(pick.name)) {
            refusal = Refusal::AccountChanged;
            return false;
          }
        }
        const std::optional<EntityTable::DefaultAccounts> held = EntityTable::USRReadDefaultAccounts(entity);
        if (!held) return false;
        heldThere = (*held).*store->column;
        if (ChoiceAsTaken(kind, heldThere) != ChoiceAsTaken(kind, pick.shown) && heldThere != toldChoice &&
            heldThere != ownChoice && heldThere != value) {
          // A choice of an account gone from the ledger is none the user must see first: the pick
          // replaces it (the program's box about the gone account sent the user here).
          if (heldThere <= 0) {
            refusal = Refusal::ChangedThere;
            return false;
          }
          const std::optional<LiveRecords::Standings> standing = LiveRecords::AccountAndPayee(heldThere, 0);
          if (!standing) return false;
          if (standing->account == LiveRecords::Standing::Live) {
            refusal = Refusal::ChangedThere;
            return false;
          }
        }
        return EntityTable::USRUpdateField(entity, store->field, value);
      },
      true);
  auto& element = Session::EntitySettings()[static_cast<std::size_t>(store->element)];
  if (written) {
    element = value;
    EntityTable::NoteOwnDefaultAccount(store->field, value);
    AccountRecords::NoteAccountName(value, pick.name);
    return true;
  }
  // A choice the Entity row did not take is not kept in memory either: the program would
  // otherwise post with an account the ledger does not know as the entity's.
  EntityTable::DefaultAccounts stored = known;
  switch (refusal) {
    case Refusal::AccountChanged:
      MessageBoxes::AlertExclamation(
          std::string("Account:") + CrLf + "     " + pick.name + " " + ParenActNo(value) + CrLf +
          (kv::Trim(nameNow).empty() || TableSupport::IsDeletedName(nameNow)
               ? std::string("has been deleted.")
               : "has been renamed or replaced by another user; account " + std::to_string(value) + " is now:" +
                     CrLf + "     " + kv::RTrim(nameNow)) +
          CrLf + CrLf + LedgerEdits::NotSavedMessage);
      break;
    case Refusal::ChangedThere:
      // The other user's choice is the entity's now, and what the list next opens at where the
      // working account was the entity's. Once told, it is the user's to replace.
      stored.*store->column = heldThere;
      if (element == known.*store->column) element = heldThere;
      if (told != nullptr) (*told)[kind] = heldThere;
      if (heldThere != known.*store->column)
        MessageBoxes::AlertExclamation("The " + title + " account has been changed by another user to:" + CrLf +
                                       "     " + ShownAccount(heldThere) + CrLf + CrLf +
                                       LedgerEdits::NotSavedMessage);
      else
        MessageBoxes::AlertExclamation("The " + title + " account of the entity is:" + CrLf + "     " +
                                       ShownAccount(heldThere) + CrLf + "not " + ShownAccount(pick.shown) +
                                       ", which the list showed." + CrLf + CrLf + LedgerEdits::NotSavedMessage +
                                       " Choose the account again to replace it.");
      break;
    case Refusal::None:
      if (!LedgerConnection::LedgerLost()) kv::MsgBox(LedgerEdits::NotSavedMessage);
      break;
  }
  EntityTable::NoteStoredDefaultAccounts(stored);
  return false;
}

}  // namespace JournalAccounts
