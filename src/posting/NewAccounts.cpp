#include "posting/NewAccounts.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "accounts/AccountClassChoice.h"
#include "accounts/AccountLookup.h"
#include "accounts/ChartFromRegister.h"
#include "accounts/FreeAccountNumber.h"
#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/NameCharacters.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/Money.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "posting/NewAccountEntry.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RowCells.h"
#include "register/TransactionCodes.h"
#include "users/UserProfiles.h"

namespace NewAccounts {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int kClassCancelled = -32767;  // SelectClass's answer to Cancel

std::string padded255(const std::string& name) {
  return kv::PaddedChars(name, 255);
}

}  // namespace

std::int32_t NewAccountCode(int cls) {
  if (cls == 2) return 13599;
  return (cls > 1 ? cls - 1 : cls) * 10000 + 2701;
}

int DefaultClassForRowCode(std::int32_t row) {
  const std::string code = Register::GridGetText(Register::CodeColumnNumber(), row);
  // The broker edition's codes say what a row does: a row that moves the shares of the security it
  // names makes that security's holding, an asset (chart code 2701, which posting takes for a
  // holding); a trade of no shares split out of one is a commission or fee (an expense) or a
  // credit (an income); every other row of a known code keeps the expense default, without a word.
  if (Edition::IsBrokerEdition()) {
    if (const std::int16_t position = TransactionCodes::TrnTypePosition(code); position != 0) {
      const Register::RowTrade trade = Register::RowTradeOf(row);
      if (Register::TradesNoShares(trade)) return trade.moneyIn ? 4 : 5;
      const std::string symbol = kv::Trim(trade.symbol);
      return TransactionCodes::MovesHolding(position) && !symbol.empty() && symbol != "," ? 1 : 5;
    }
  } else {
    static const std::map<std::string, int> kDefault = {
        {"INT", 1},   {"REPEATPMT", 1}, {"POS", 1},   {"OTHER", 1},     {"XFER", 1},
        {"DIV", 1},   {"ATM", 1},       {"DEP", 4},   {"SRVCHG", 4},    {"FEE", 4},
        {"CHECK", 4}, {"DEBIT", 4},     {"DIRECTDEP", 4}, {"DIRECTDEBIT", 4}};
    const auto it = kDefault.find(code);
    if (it != kDefault.end()) return it->second;
  }
  kv::MsgBox("Undefine Transaction code: " + code + CrLf);
  return 5;
}

bool CreateAccount(const std::string& name, int cls, std::int32_t position, bool* foundExisting) {
  if (foundExisting) *foundExisting = false;
  AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  OrderedIndex::IndexArray& index = AccountIndexCache::AccountIndex();
  const std::int32_t countBefore = OrderedIndex::EntryCount(index);
  AccountLookup::MarkAccountsAdded();
  const std::int16_t monthFrom = account.MonthFrom, monthTo = account.MonthTo;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) {
    account.AccountNo = 0;
    return false;
  }
  const NewAccountEntry::AccountStateSnapshot before;
  kv::TransactionLevel level(*connection);
  const auto giveUp = [&] {
    level.rollback();
    before.restore();
    account.AccountNo = 0;
    account.MonthFrom = monthFrom;
    account.MonthTo = monthTo;
    return false;
  };
  try {
    TableSupport::BeginLevel(level, *connection);
    // No other user changes the indexes until this account is in them, so the free number and the
    // name-order position found below are still right when the account is written.
    if (!NewAccountEntry::HoldIndexes()) return giveUp();
    std::int32_t number = 0;
    const OrderedIndex::IndexArray seen = index;
    FreeAccountNumber::FindFreeAcctIndex(number);
    const std::int32_t count = OrderedIndex::EntryCount(index);
    if (count >= Money::MaxAccounts() || number == 0) {
      giveUp();
      NewAccountEntry::AllocationReachedMessage("Account");
      return false;
    }
    // The search read the index again when another user changed it: the look-up's place is then
    // found afresh in the index as it is now.
    bool readAgain = index != seen;
    // As many accounts as before, but another user may have renamed one into another place: the
    // neighbours of the look-up's place must still be there, else the index is read again and
    // the place found afresh (the index is held still now, so it stays found).
    if (!readAgain) {
      position = std::abs(position);
      if (position < 1 || position > count + 1) return giveUp();
      const std::optional<bool> holds =
          AccountIndexTable::ACTIDXRowsHold(OrderedIndex::NeighboursOfInsert(index, position), true);
      if (!holds) return giveUp();
      if (!*holds) {
        AccountRecords::LoadAccountIndex();
        readAgain = true;
      }
    }
    // The name was not found when the user typed it, but another user may have made an account
    // of it since: looked up again in the index as it is now, held still, that account is the one
    // the name means, and no second account of one name is made.
    std::int32_t found = NewAccountEntry::ExactNamePosition(name);
    // Another user may have renamed a neighbour in its place (its index row stays): the stored
    // names put the account elsewhere than the look-up did, and the index is read again.
    if (!readAgain && found < 0 && -found != position) {
      AccountRecords::LoadAccountIndex();
      readAgain = true;
      found = NewAccountEntry::ExactNamePosition(name);
    }
    if (found > 0) {
      level.rollback();
      account.AccountNo = std::abs(index[static_cast<std::size_t>(found)]);
      AccountRecords::ReadAccountRecord();
      if (foundExisting) *foundExisting = true;
      return true;
    }
    if (readAgain) position = -found;
    if (position < 1 || position > count + 1) return giveUp();

    account = AccountRecords::AccountRecord{};
    account.AccountNo = number;
    account.Name = padded255(name);
    account.Code = NewAccountCode(cls);
    account.FormatType = 1;
    account.Description = std::string(19, ' ');
    account.MonthFrom = 0;
    account.MonthTo = 12;
    account.ReadMode = 4;  // the Balances row with balances and budgets
    // The reservation may give another number than the one proposed (another user took it): the
    // account is written, indexed and placed under the number reserved.
    if (!AccountRecords::AddAccountRecord(number)) return giveUp();
    account.MonthFrom = monthFrom;
    account.MonthTo = monthTo;
    if (!NewAccountEntry::EnterNewAccount(number, account.Code, position, countBefore)) return giveUp();
    level.commit();
    return true;
  } catch (...) {
    giveUp();
    throw;
  }
}

void PromptAddNewAccount(const std::string& text, std::int32_t position, std::int32_t row) {
  // Refused before the question: no answer could make it an account's name.
  if (NameCharacters::RefuseControlCharacters(text)) return;
  if (AccountRecords::RefuseNameNotHeld(text)) return;
  if (!UserProfiles::UserCanAddAccounts()) {
    NewAccountEntry::AddAccountPermissionMessage();
    return;
  }
  const std::int16_t answer =
      ThreeButtonQuestion::AlertB3(std::string("Account:") + CrLf + "     " + kv::RTrim(text) +
                               CrLf + "not found." + CrLf + CrLf + "Add new account?",
                           "&Chart of Accounts");
  AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  bool cancel = false;
  if (answer == 1) {
    int cls = DefaultClassForRowCode(row);
    std::string escape;
    AccountClassChoice::SelectClass(escape, cls);
    if (cls == kClassCancelled) return;
    bool existing = false;
    if (!CreateAccount(kv::RTrim(text), cls, position, &existing)) return;
    if (existing)
      MessageBoxes::AlertInfo(std::string("Account:") + CrLf + "     " + kv::RTrim(account.Name) + CrLf +
                              "has been added by another user meanwhile." + CrLf + CrLf +
                              "The row takes that account.");
    Register::ApplyAccountToRow(row, cancel);
    return;
  }
  if (answer == 3) {
    const ChartFromRegister::AddedAccount added = ChartFromRegister::AddAccountFromRegister(kv::RTrim(text));
    if (!added.added) return;
    if (added.account < 1) {
      kv::MsgBox("Account added but no account number " + std::to_string(added.account), kv::mb::OKOnly, "BC27450");
      return;
    }
    std::int32_t found = 0;
    const std::int32_t previous = account.AccountNo;
    account.AccountNo = added.account;
    AccountRecords::FindAccountIndex(found);
    // The row takes the account's own name with its number, not the name last looked at.
    if (found > 0) {
      AccountLookup::ReadAccountByNumber(added.account);
    } else {
      account.AccountNo = previous;
      if (previous <= 0) return;
    }
    Register::ApplyAccountToRow(row, cancel);
    return;
  }
  account.Name = std::string(255, ' ');
}

}  // namespace NewAccounts
