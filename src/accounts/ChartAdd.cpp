#include "accounts/ChartAdd.h"

#include <cstdlib>
#include <utility>

#include "accounts/AccountLookup.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartFromRegister.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "accounts/FreeAccountNumber.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/NameCharacters.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartAdd {

namespace {

constexpr const char* CrLf = "\r\n";

using ChartMoves::ChartArrays;

std::size_t at(std::int32_t position) { return static_cast<std::size_t>(position); }

using ChartMoves::TreePlace;

// The format type of the category nearest above the position (0 without one).
std::int16_t categoryFormat(ChartWindow& w, const ChartArrays& a, std::int32_t position) {
  const std::int32_t category = ChartMoves::CategoryAtOrAbove(a, position);
  return category > 0 ? w.Caches.group(a.groups[at(category)]).formatType : 0;
}

// The add succeeded: the register's request, when one is open, learns the account.
void answerRequest(const std::string& name, std::int32_t account) {
  AddRequest& request = ChartAddRequest();
  if (request.state != Requested || request.name.empty()) return;
  request.name = name;
  request.state = Added;
  request.account = account;
}

void insertInAccountIndex(std::int32_t position, std::int32_t account) {
  auto& index = AccountIndexCache::AccountIndex();
  if (index.empty()) index.push_back(0);
  const std::int32_t n = OrderedIndex::EntryCount(index);
  if (index.size() < at(n) + 2) index.resize(at(n) + 2);
  for (std::int32_t i = n; i >= position; --i) index[at(i + 1)] = index[at(i)];
  index[at(position)] = account;
  index[0] = n + 1;
}

// A new account named so after the entry at the position.
void addNewAccount(ChartWindow& w, std::int32_t position, const TreePlace& place, const std::string& name,
                   std::int32_t namePosition) {
  ChartArrays chart = ChartIndexTable::COAIndexArrays();
  const std::int32_t category = ChartMoves::CategoryAtOrAbove(chart, position);
  const std::int32_t code = chart.codes[at(category > 0 ? category : position)];
  const std::int16_t format = categoryFormat(w, chart, position);
  const std::string year = std::to_string(LedgerConnection::CurrentYear());
  // The places were found in this window's copies of the two indexes; another user may have
  // changed either while the box was open.
  const OrderedIndex::ReliedRows nameRows = OrderedIndex::NeighboursOfInsert(AccountIndexCache::AccountIndex(), namePosition);
  const OrderedIndex::ReliedRows chartRows = ChartIndexTable::ChartNeighboursOfInsert(chart, position);
  std::int32_t account = 0, slot = position;
  bool stale = false;
  const ChartEdits::Ending end = ChartEdits::WriteChartEdit(w, stale, [&] {
    // Both indexes held still (in the chart writers' order) and as this window saw them around
    // the places, until this account is in them.
    if (!OrderedIndex::Held(ChartSelection::PlacesHold(w, &nameRows, chartRows), stale)) return false;
    FreeAccountNumber::FindFreeAcctIndex(account);
    if (account == 0) return false;
    AccountRecords::AccountRecord& record = AccountRecords::CurrentAccount();
    record = AccountRecords::AccountRecord{};
    record.AccountNo = account;
    record.Name = kv::PaddedChars(name, 255);
    record.Code = code;
    record.FormatType = format;
    record.Description = std::string(19, ' ');
    record.MonthFrom = 0;
    record.MonthTo = 12;
    record.ReadMode = 4;
    // The Accounts table may give a higher number than the one proposed.
    if (!AccountRecords::AddAccountRecord(account)) return false;
    if (!AccountIndexTable::ACTIDXInsertAccount(namePosition, account)) return false;
    ChartMoves::InsertChartSlot(chart, slot, account);
    return ChartIndexTable::GRPIDXInsertAt(slot, chart.codes[at(slot)], ChartCaches::AccountLevel,
                                           chart.taxCodes[at(slot)], chart.sections[at(slot)], account) &&
           AccountsTable::ACTSetActiveFrom(account, year);
  });
  if (end != ChartEdits::Ending::Saved) return;
  insertInAccountIndex(namePosition, account);
  ChartIndexTable::COAIndexArrays() = std::move(chart);
  ChartCaches::CachedAccount& cached = w.Caches.account(account);
  cached = ChartCaches::CachedAccount{};
  cached.name = name;
  cached.code = code;
  cached.formatType = format;
  cached.activeFrom = year;
  cached.activeTo.assign(1, ' ');  // no Active To (a literal here trips GCC 12's false overlap warning)
  AccountLookup::MarkAccountsAdded();
  answerRequest(name, account);
  ChartMoves::ShiftNodePositions(w, slot, 1);
  // The grid is filled anew: with the figures as they stand, which other programs may have changed.
  ChartTree::ReadFiguresAgain(w);
  ChartSelection::AddAccountNode(w, place.relative, place.relationship, name, slot);
}

// An existing account moved to the place after the entry at the position, once the user agrees.
void moveExistingAccount(ChartWindow& w, std::int32_t position, const TreePlace& place, std::int32_t account) {
  const auto& current = ChartIndexTable::COAIndexArrays();
  ChartCaches::CachedAccount& cached = w.Caches.account(account);
  const std::string name = kv::RTrim(cached.name);
  if (AccountClasses::AccountCodeBand(current.codes[at(position)]) != AccountClasses::AccountCodeBand(cached.code)) {
    MessageBoxes::AlertInfo(std::string("Account:") + CrLf + "     " + name + CrLf + "already exists in another class." +
                            CrLf + CrLf + "Cannot move accounts across classes.");
    return;
  }
  std::int32_t old = 0;
  for (std::int32_t i = 1; i <= ChartMoves::EntryCount(current) && old == 0; ++i)
    if (current.groups[at(i)] == account && current.types[at(i)] == ChartCaches::AccountLevel) old = i;
  if (!w.Rights.name) {
    kv::MsgBox(std::string("Permission does not allow this user to change accounts.") + CrLf + CrLf +
               "Request user profile for this user to be changed by Administrator.");
    return;
  }
  // Already at this place: nothing to ask, nothing to write.
  if (old != 0 && (position == old || position == old - 1)) return;
  std::string question = std::string("Account:") + CrLf + "     " + name + CrLf + "already exists.";
  if (!kv::Trim(cached.activeFrom).empty()) question += CrLf + std::string("Active From: ") + cached.activeFrom;
  if (!kv::Trim(cached.activeTo).empty()) question += CrLf + std::string("Active To: ") + cached.activeTo;
  question += std::string(CrLf) + CrLf + "Do you want to move it?";
  if (MessageBoxes::AlertYesNoCancel(question) != 1) return;

  ChartArrays chart = current;
  std::int32_t slot = position;
  if (old != 0) {
    slot = old < position ? position : position + 1;
    ChartMoves::MoveChartIndexEntry(chart, old, slot);
  } else {
    // An account without a chart entry gets one here.
    ChartMoves::InsertChartSlot(chart, slot, account);
  }
  const std::int16_t categoryFormatType = categoryFormat(w, chart, slot - 1);
  const bool wasBond = AccountFormats::IsBondFormat(cached.formatType), isBond = AccountFormats::IsBondFormat(categoryFormatType);
  const double priceFactor = wasBond && !isBond ? 10 : !wasBond && isBond ? 0.1 : 1;
  const std::int16_t format = AccountFormats::IsSoldFormat(cached.formatType) ? cached.formatType : categoryFormatType;
  const std::int32_t code = chart.codes[at(slot)];
  const OrderedIndex::ReliedRows chartRows = old != 0 ? ChartIndexTable::ChartNeighboursOfMove(current, old, slot)
                                                      : ChartIndexTable::ChartNeighboursOfInsert(current, position);
  bool movedElsewhere = false, renamed = false;
  std::string storedName;
  const ChartEdits::Ending end = ChartEdits::WriteChartEdit(w, movedElsewhere, [&] {
    // An account moved here from elsewhere keeps its place in name order: no name rows.
    if (!OrderedIndex::Held(ChartSelection::PlacesHold(w, nullptr, chartRows), movedElsewhere)) return false;
    // The account was found by the name the user typed: it is moved only while it carries that
    // name (blind to case, as the name order is). Renamed by another user since, it is another
    // account to this user, and the chart is read again.
    AccountsTable::ACTReadName(account, storedName);
    if (kv::UCase(kv::RTrim(storedName)) != kv::UCase(name)) {
      movedElsewhere = renamed = true;
      return false;
    }
    if (!ChartMoves::WriteAccountPlace(account, code, format, priceFactor)) return false;
    if (old == 0)
      return ChartIndexTable::GRPIDXInsertAt(slot, code, ChartCaches::AccountLevel, chart.taxCodes[at(slot)],
                                             chart.sections[at(slot)], account);
    std::int16_t moved = 0;
    const bool ok = ChartIndexTable::GRPIDXMoveEntry(old, slot, code, ChartCaches::AccountLevel, chart.taxCodes[at(slot)],
                                                     chart.sections[at(slot)], account, moved);
    movedElsewhere = moved == -1;
    return ok && !movedElsewhere;
  }, true);
  if (end != ChartEdits::Ending::Saved) {
    // A lock's refusal has been told; a rename is told instead of the refusal.
    if ((end == ChartEdits::Ending::Refused || movedElsewhere) && !renamed && !LedgerConnection::LedgerLost())
      kv::MsgBox(ChartEdits::NotSavedMessage);
    if (renamed)
      MessageBoxes::AlertExclamation(
          std::string("Account:") + CrLf + "     " + name + CrLf +
          (kv::Trim(storedName).empty() || TableSupport::IsDeletedName(storedName)
               ? std::string("has been deleted.")
               : std::string("has been renamed by another user to:") + CrLf + "     " + kv::RTrim(storedName)) +
          CrLf + CrLf + "It was not moved.");
    return;
  }
  ChartIndexTable::COAIndexArrays() = std::move(chart);
  cached.code = code;
  cached.formatType = format;
  cached.price *= priceFactor;
  answerRequest(name, account);
  if (old != 0) {
    if (kv::Node* node = w.tvwCOA.Nodes.find(ChartTree::AccountKey(name))) w.tvwCOA.Nodes.Remove(*node);
    ChartMoves::RenumberNodesForMove(w, old, slot);
  } else {
    ChartMoves::ShiftNodePositions(w, slot, 1);
  }
  ChartTree::ReadFiguresAgain(w);
  ChartSelection::AddAccountNode(w, place.relative, place.relationship, name, slot);
}

// Asks for the name and adds the account after the entry at the position.
void insertAccount(ChartWindow& w, std::int32_t position, const TreePlace& place) {
  std::int32_t free = 0;
  FreeAccountNumber::FindFreeAcctIndex(free);
  if (free == 0) {
    MessageBoxes::AlertInfo("No room to add more accounts.");
    return;
  }
  const auto& chart = ChartIndexTable::COAIndexArrays();
  if (position < 1 || position > ChartMoves::EntryCount(chart)) return;
  const std::int16_t type = chart.types[at(position)];
  std::string proposed;
  if (type == ChartCaches::CategoryLevel) {
    proposed = kv::RTrim(NameCase::UpperCaseUnlessKeepCase(w.Caches.group(chart.groups[at(position)]).name));
    if (!proposed.empty() && proposed.back() == ':') proposed.pop_back();
  } else if (type != ChartCaches::AccountLevel) {
    kv::MsgBox("Invalid type in Insert" + TableSupport::Str(type));
    return;
  }
  const AddRequest& request = ChartAddRequest();
  if (request.state == Requested && !request.name.empty()) proposed = request.name;
  if (!AccountLookup::AccountBox(kv::RTrim(proposed), "Add New Account", AccountLookup::NewNameMode)) return;
  const std::string name = kv::Trim(AccountRecords::CurrentAccount().Name);
  if (name.empty()) return;
  if (NameCharacters::RefuseControlCharacters(name)) return;
  if (AccountRecords::RefuseNameNotHeld(name)) return;
  const std::int32_t found = ChartSelection::FindAccountNamePosition(w, name);
  if (found < 0) return addNewAccount(w, position, place, name, -found);
  moveExistingAccount(w, position, place, AccountIndexCache::AccountIndex()[at(found)]);
}

}  // namespace

AddRequest& ChartAddRequest() {
  static AddRequest request;
  return request;
}

void AddAccountAtSelection(ChartWindow& w) {
  if (!w.Rights.add) return;
  if (!ChartSelection::CheckSelectionCurrent(w)) return;
  kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return;
  TreePlace place;
  switch (ChartNavigation::SelectedNodeLevel(w)) {
    case ChartCaches::CategoryLevel:
      place = ChartMoves::UnderCategory(*node);
      break;
    case ChartCaches::AccountLevel: place = {node, kv::tvw::Next}; break;
    default: return;
  }
  insertAccount(w, static_cast<std::int32_t>(kv::Val(node->Tag())), place);
}

}  // namespace ChartAdd

namespace ChartFromRegister {

// Here rather than in a file of its own, so that any program with the chart window has it.
AddedAccount AddAccountFromRegister(const std::string& proposedName) {
  ChartAdd::AddRequest& request = ChartAdd::ChartAddRequest();
  request = {proposedName, ChartAdd::Requested, 0};
  ChartWindow::ShowChartOfAccounts();
  const AddedAccount added{request.state == ChartAdd::Added, request.account};
  request = {};
  return added;
}

}  // namespace ChartFromRegister
