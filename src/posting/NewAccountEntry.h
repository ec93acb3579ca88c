// What every account posting makes goes through once its Accounts row is written: its entry in
// AccountIndex and the AccountIdx table at its name-order place, its unplaced mark in the
// account-code cache and its chart entry; a snapshot of the in-memory index and code cache that
// puts them back when the caller's transaction rolls back; and the messages of a refused new
// account. Runs inside the caller's database transaction; owns nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/OrderedIndex.h"
#include "register/DownloadContext.h"

namespace NewAccountEntry {

// Inside the caller's transaction, before it reads or writes any row: holds the account index,
// then the chart index (their count rows). Every maker of accounts takes them so, as every chart
// writer does (accounts/ChartEdits), so that two users making, placing or editing accounts wait
// for one another instead of deadlocking. False when either could not be taken (the user has been
// told, or the engine ended the transaction).
[[nodiscard]] bool HoldIndexes();

// Where the name stands in AccountIndex, which runs in the order of the upper-cased names: the
// position of the account of exactly this name (case and trailing blanks aside), else minus the
// position it belongs at. Each name compared is read from the ledger. A name the ledger has in
// another case of a letter beyond Latin-1, or with İ or ı for its i, ß for its SS, is that account
// (one statement more, the payee look-up's comparison): no second account of it is made.
std::int32_t ExactNamePosition(const std::string& name);

// Enters the account at the name-order position (1..count + 1) of AccountIndex and AccountIdx,
// marks its code unplaced in the account-code cache and gives it its chart entry
// (PlaceNewAccounts from countBefore). False when a write failed: the caller rolls back and
// restores its AccountStateSnapshot.
[[nodiscard]] bool EnterNewAccount(std::int32_t number, std::int32_t code, std::int32_t position,
                                   std::int32_t countBefore);

// AccountIndex and the account-code cache as they are now; restore() puts them back.
class AccountStateSnapshot {
 public:
  AccountStateSnapshot();
  void restore() const;

 private:
  OrderedIndex::IndexArray index_;
  Register::AccountValues codes_;
};

// The message of a user who may not add accounts.
void AddAccountPermissionMessage();
// "<kind> Allocation Reached" and the advice, in the information box.
void AllocationReachedMessage(const std::string& kind);

}  // namespace NewAccountEntry
