// A statement line matched at the load with its ledger transaction, which another user of the host
// edits (through a connection of their own) between the load and the post: every edit a user can
// make to it, and every pair of them, times every road the user can take to the ledger, answering
// every box as its words advise. Whatever was done, the line ends in the ledger at most once (the
// transaction under the matched number counts as the line while it is that transaction, edited or
// not; one stored there after a delete is another's entry, whatever its figures), or waits in the
// register or the statement's unposted file, never twice; no status goes into another's entry or
// a transaction another user changed; and "All transactions posted." is said only when the line is
// in the ledger. The user is shown what became of the line: a transaction another user changed
// (or another's entry under its number) leaves the row unmatched, unmarked and waiting, its box
// naming the change; a deleted one puts the row back, told; a transaction still the line (its
// memo, its status or its payee merged into another changed) tells nothing and keeps the row
// matched, its status carried by a Post that reaches it.
//
// One ledger serves the whole table: its tables are put back as they were before each case, and
// the program starts afresh on the demo statement (OneLedgerRestarts.h). Fixture: RegisterWindowTest, or
// BrokerWindowTest for the broker edition, whose matched line is the transfer from checking.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ledger/BoxHook.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/TransactionRecords.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
#include "posting/PostRun.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/PayeeMemory.h"
#include "register/OneLedgerRestarts.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"

namespace kvtest {

// What another user does to the matched transaction.
enum class Edit {
  Delete,
  Payee,             // another payee of the list
  Account,           // booked to another account
  Date,              // two days later
  Amount,            // 50.00 more
  CheckNo,           // another check number
  Memo,              // a memo line written or rewritten
  Status,            // another status
  Split,             // split into two lines of accounts
  MergePayee,        // its payee merged into another (the payee deleted, its transactions moved)
  RepostSamePayee,   // deleted, and a new post of its payee takes its number
  RepostOtherPayee,  // deleted, and a new post of another payee takes its number
  // Deleted, and an entry of another payee still in the list takes its number with the same
  // figures (date, amount, check number, account and status): the figures alone are no line.
  RepostOtherPayeeSameFigures,
  MemoPayee,  // given a memo payee (a name typed for it alone) of a new number
  // Deleted with its memo payee if it had one, and an entry of a new memo payee takes its number
  // with the same figures; the memo payee's number is the year's largest plus one, so it may be
  // the deleted one's.
  RepostMemoPayeeSameFigures,
};
inline constexpr Edit kEdits[] = {Edit::Delete,     Edit::Payee,           Edit::Account,
                                  Edit::Date,       Edit::Amount,          Edit::CheckNo,
                                  Edit::Memo,       Edit::Status,          Edit::Split,
                                  Edit::MergePayee, Edit::RepostSamePayee, Edit::RepostOtherPayee,
                                  Edit::RepostOtherPayeeSameFigures, Edit::MemoPayee,
                                  Edit::RepostMemoPayeeSameFigures};
inline const char* EditName(Edit e) {
  switch (e) {
    case Edit::Delete: return "delete";
    case Edit::Payee: return "payee";
    case Edit::Account: return "account";
    case Edit::Date: return "date";
    case Edit::Amount: return "amount";
    case Edit::CheckNo: return "check number";
    case Edit::Memo: return "memo";
    case Edit::Status: return "status";
    case Edit::Split: return "split into lines";
    case Edit::MergePayee: return "payee merged";
    case Edit::RepostSamePayee: return "deleted, its number re-posted of its payee";
    case Edit::RepostOtherPayee: return "deleted, its number re-posted of another payee";
    case Edit::RepostOtherPayeeSameFigures: return "deleted, its number re-posted of another payee, same figures";
    case Edit::MemoPayee: return "given a memo payee";
    case Edit::RepostMemoPayeeSameFigures: return "deleted, its number re-posted of a memo payee, same figures";
  }
  return "?";
}

// What the transaction under the matched number is to the line after the edits, as the program
// must take it and tell it.
enum class Standing {
  Line,     // still the line: its memo, its status, or its payee merged into another changed
  Changed,  // changed by another user, or another's entry stored under its number after a delete
  Deleted,  // gone, nothing under its number
};
// `memoPayee`: the line's transaction was a memo payee's at the load, which no merge moves.
inline Standing StandingAfter(const std::vector<Edit>& edits, bool memoPayee = false) {
  const auto has = [&](Edit e) { return std::find(edits.begin(), edits.end(), e) != edits.end(); };
  // Every edit after a delete finds nothing to edit.
  if (has(Edit::Delete)) return Standing::Deleted;
  // The line's payee merged into another, then another payee's entry with the line's figures
  // stored under its number: the ledger holds what the merge alone would leave (the figures, a
  // payee the list still holds, the line's payee gone from it), so it is taken for the line.
  if (!memoPayee && has(Edit::MergePayee) && has(Edit::RepostOtherPayeeSameFigures)) return Standing::Line;
  for (const Edit e : edits)
    if (e != Edit::Memo && e != Edit::Status && e != Edit::MergePayee) return Standing::Changed;
  return Standing::Line;
}
// Whether the transaction under the matched number is the line's own after the edits, changed or
// not: not after a delete, whatever was stored under the number since.
inline bool LineUnderItsNumber(const std::vector<Edit>& edits) {
  for (const Edit e : edits)
    if (e == Edit::Delete || e == Edit::RepostSamePayee || e == Edit::RepostOtherPayee ||
        e == Edit::RepostOtherPayeeSameFigures || e == Edit::RepostMemoPayeeSameFigures)
      return StandingAfter(edits) == Standing::Line;
  return true;
}
// The words of the changed box that name what an edit changed ("" for one that changes nothing
// the box names).
inline const char* ChangeWords(Edit e) {
  switch (e) {
    case Edit::Payee:
    case Edit::RepostOtherPayee:
    case Edit::RepostOtherPayeeSameFigures:
    case Edit::MemoPayee:
    case Edit::RepostMemoPayeeSameFigures: return "its payee was ";
    case Edit::Account:
    case Edit::Split: return "its account was ";
    case Edit::Date: return "its date was ";
    case Edit::Amount:
    case Edit::RepostSamePayee: return "its amount was ";
    case Edit::CheckNo: return "its ID was ";
    case Edit::Delete:
    case Edit::Memo:
    case Edit::Status:
    case Edit::MergePayee: break;
  }
  return "";
}

// How the user goes on to the ledger after the edit.
enum class Road {
  Post,          // Post of the whole register
  BlockPost,     // Post of a block of rows without the line's
  SecondPost,    // Post, then Post again
  SaveOpenPost,  // File > Save Unposted Transactions, File > Open of that file, Post
  // Post; a click on the Post? box of the line's row where the post left it waiting for the
  // user's check (marking it; marking and clearing it again); File > Save Unposted Transactions,
  // File > Open of that file, Post.
  ClickedMarkedSaveOpenPost,
  ClickedClearedSaveOpenPost,
  // As the last, where the ledger lacks the line once the row waits: the user enters the line into
  // the ledger by hand (the host's own entry, of its figures), then clears the row's mark as the
  // click's box advises.
  EnteredByHandSaveOpenPost,
};
inline const char* RoadName(Road r) {
  switch (r) {
    case Road::Post: return "Post";
    case Road::BlockPost: return "block Post";
    case Road::SecondPost: return "second Post";
    case Road::SaveOpenPost: return "Save Unposted, Open, Post";
    case Road::ClickedMarkedSaveOpenPost: return "Post, the waiting row marked, Save Unposted, Open, Post";
    case Road::ClickedClearedSaveOpenPost:
      return "Post, the waiting row marked and cleared, Save Unposted, Open, Post";
    case Road::EnteredByHandSaveOpenPost:
      return "Post, the line entered by hand, the waiting row marked and cleared, Save Unposted, Open, Post";
  }
  return "?";
}

// What the line's row and its transaction are at the load, beside the demo's.
struct LineAtLoad {
  bool payeeRemembered = true;  // the row has the payee remembered for its name; else none of its own
  // The transaction is a memo payee's (a name typed for it alone) of the year's largest number, which
  // another memo payee's entry takes once it is deleted with its memo payee.
  bool memoPayee = false;
};

// Every edit, then every pair of edits made one after the other.
inline std::vector<std::vector<Edit>> EveryEditAndPair() {
  std::vector<std::vector<Edit>> all;
  for (const Edit e : kEdits) all.push_back({e});
  for (std::size_t i = 0; i < std::size(kEdits); ++i)
    for (std::size_t j = i + 1; j < std::size(kEdits); ++j) all.push_back({kEdits[i], kEdits[j]});
  return all;
}

template <class Fixture>
class AnotherUsersEdits : public OneLedgerRestarts<Fixture> {
  using Base = OneLedgerRestarts<Fixture>;

 protected:
  // The statement line matched at the load: its name in the statement (the demo's are unique),
  // its amount in cents, what tells this program's posts of it among the journal's new
  // transactions, and the payee the user has remembered for its name, so that a load that finds
  // it unmatched marks it to post.
  struct MatchedLine {
    const char* name;
    long long cents;
    const char* ownPost;  // an SQL condition on Transactions
    const char* payee;
  };
  virtual MatchedLine matchedLine() const = 0;

  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::IsSkipped()) return;
    // The key the line's payee is remembered under, as a load of it looks it up, and its
    // transaction.
    freshStart(true);
    const std::vector<int> rows = rowsOfTheLine();
    ASSERT_EQ(rows.size(), 1u);
    memoryKey = Register::RowPayeeMemoryKey(rows.front());
    memorySection = Register::CurrentBankAccountNumber();
    lineNo = Register::GetLedgerRowTransNo(Register::FindMatchedLedgerRow(rows.front(), 1));
    ASSERT_GT(lineNo, 0);
  }

  // Every edit and pair of edits down one road, with the line's status to carry into its
  // transaction (the demo's, cleared in the statement and open in the ledger) or equal to it.
  void runTable(Road road, bool statusToCarry, LineAtLoad at = {}) {
    int failed = 0;
    // The roads of a row left waiting take the edits that leave it waiting: those that change the
    // transaction under its number or put another's entry there.
    const bool waitingRoad = road == Road::ClickedMarkedSaveOpenPost || road == Road::ClickedClearedSaveOpenPost ||
                             road == Road::EnteredByHandSaveOpenPost;
    for (const std::vector<Edit>& edits : EveryEditAndPair()) {
      if (waitingRoad && StandingAfter(edits, at.memoPayee) != Standing::Changed) continue;
      std::string name = std::string(RoadName(road)) + (statusToCarry ? ", a status to carry" : ", equal status") +
                         (at.payeeRemembered ? "" : ", no payee of its own") +
                         (at.memoPayee ? ", a memo payee's transaction" : "");
      for (const Edit e : edits) name += std::string(", ") + EditName(e);
      SCOPED_TRACE(name);
      const std::string wrong = runCase(edits, road, statusToCarry, at);
      if (wrong.empty()) continue;
      ADD_FAILURE() << name << ": " << wrong;
      if (++failed >= 10) return;
    }
  }

 private:
  // The ledger as the demo made it, the program and its files as a start finds them.
  void freshStart(bool statusToCarry, LineAtLoad at = {}) {
    this->restart([&] {
      if (!memoryKey.empty() && at.payeeRemembered)
        kv::WritePrivateProfileString(memorySection, memoryKey, matchedLine().payee,
                                      this->ledger->folder().file(hostledger::DemoEntityName(this->demoOptions) + ".gdo"));
      if (!statusToCarry)
        other->execute("UPDATE Transactions SET Status = 2 WHERE Entity_No = 1 AND Yr = 2024 AND Mth = 3", {});
      if (at.memoPayee) {
        const long long memo = number("SELECT MAX(Memo_Pay_No) FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024") + 1;
        other->execute("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, ?, 2024, "
                       "'PAID BY HAND')",
                       {memo});
        other->execute("UPDATE Transactions SET Pay_No = ?" + where(lineNo), {-memo});
      }
    });
  }

  // The line entered into the ledger by hand, under a new number: the figures, payee and account of
  // its transaction as the demo made it.
  void enterByHand() {
    const long long next = number("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024") + 1;
    other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                   "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) SELECT Entity_No, ?, Yr, Mth, "
                   "Journal_No, Check_No, Pay_No, Trans_Date, Status, Amount, Amt_Currency, Account_No, 0, 0 FROM "
                   "kvsnap_Transactions" + where(lineNo),
                   {next});
  }

  // A click on the Post? box of each row of the line the last post left waiting for the user's
  // check, to mark it; with `clear`, a second click clears it again.
  void clickWaitingRows(bool clear) {
    RegisterWindow& w = this->window();
    for (const int r : rowsOfTheLine()) {
      if (!Register::RowWaitsForCheck(r) || w.grdKVTrn.cellFormat(Register::col::Post, r).type != kv::spread::TypeCheckBox)
        continue;
      w.grdKVTrn.SetActiveCell(Register::col::Post, r);
      if (!Register::IsPostChecked(r)) kv::RunEvent([&] { w.grdKVTrn.userToggleCheck(Register::col::Post, r); });
      if (clear && Register::IsPostChecked(r)) kv::RunEvent([&] { w.grdKVTrn.userToggleCheck(Register::col::Post, r); });
    }
  }
  // Whether a row of the line waits for the user's check.
  bool lineWaits() {
    for (const int r : rowsOfTheLine())
      if (Register::RowWaitsForCheck(r)) return true;
    return false;
  }

  std::string value(const std::string& sql, const std::vector<kv::FieldValue>& values = {}) {
    const auto rows = other->execute(sql, values).rows;
    return rows.empty() || rows.at(0).at(0).isNull() ? std::string() : rows.at(0).at(0).toText();
  }
  long long number(const std::string& sql) { return static_cast<long long>(kv::Val(value(sql))); }
  static std::string where(long long transNo) {
    return " WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " + std::to_string(transNo);
  }
  long long payeeNamed(const char* name) {
    return static_cast<long long>(
        kv::Val(value("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = ?", {std::string(name)})));
  }

  // A new transaction under the number, as another user's post of it: the fields of the one
  // deleted there, but for what is given.
  void repost(long long n, const std::vector<kv::FieldValue>& was, long long payee, double amount, long long account) {
    other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                   "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, ?, ?, ?, ?, "
                   "?, '$', ?, 0, 0)",
                   {n, was.at(0), was.at(1), payee, was.at(2), was.at(3), amount, account});
  }

  void edit(Edit e, long long n) {
    const std::string trn = where(n);
    const auto fields = other->execute("SELECT Journal_No, Check_No, Trans_Date, Status, Pay_No, Amount, Account_No, "
                                       "Dis_No FROM Transactions" + trn, {}).rows;
    const bool there = !fields.empty();
    const long long luigi = payeeNamed("Luigi's Trattoria");
    const long long groceries = this->ledger->demo().groceries;
    const auto deleteIt = [&] {
      other->execute("DELETE FROM Distributions" + trn, {});
      other->execute("DELETE FROM Transactions" + trn, {});
    };
    // A new memo payee as a post makes one: the year's largest number plus one.
    const auto newMemoPayee = [&] {
      const long long memo = number("SELECT MAX(Memo_Pay_No) FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024") + 1;
      other->execute("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, ?, 2024, "
                     "'CORNER STALL')",
                     {memo});
      return -memo;
    };
    switch (e) {
      case Edit::Delete: deleteIt(); return;
      case Edit::Payee: other->execute("UPDATE Transactions SET Pay_No = ?" + trn, {luigi}); return;
      case Edit::Account: other->execute("UPDATE Transactions SET Account_No = ?" + trn, {groceries}); return;
      case Edit::Date:
        if (there) {
          // Two days later in the month (the demo's days are early ones).
          const std::string date = fields.at(0).at(2).toText().substr(0, 10);
          const int day = std::stoi(date.substr(8, 2)) + 2;
          other->execute("UPDATE Transactions SET Trans_Date = ?" + trn,
                         {date.substr(0, 8) + (day < 10 ? "0" : "") + std::to_string(day)});
        }
        return;
      case Edit::Amount: other->execute("UPDATE Transactions SET Amount = Amount + 50" + trn, {}); return;
      case Edit::CheckNo: other->execute("UPDATE Transactions SET Check_No = 1013" + trn, {}); return;
      case Edit::Memo:
        if (there) {
          const long long dis = fields.at(0).at(7).toInteger();
          if (dis == 0) {
            other->execute("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, "
                           "Amount, Amt_Currency, Dis_Ptr) VALUES (1, -1, 2024, ?, 1, 0, 'Changed by another user', 0, "
                           "'$', 0)",
                           {n});
            other->execute("UPDATE Transactions SET Dis_No = -1" + trn, {});
          } else {
            other->execute("UPDATE Distributions SET Memos = 'Changed by another user'" + trn + " AND Account_No = 0",
                           {});
          }
        }
        return;
      case Edit::Status: other->execute("UPDATE Transactions SET Status = 6" + trn, {}); return;
      case Edit::Split:
        if (there) {
          const long long journal = fields.at(0).at(0).toInteger(), account = fields.at(0).at(6).toInteger();
          const double amount = fields.at(0).at(5).toDouble();
          // As the journal sees each line: money out negative.
          const double sign = fields.at(0).at(1).toInteger() < 0 ? 1 : -1;
          other->execute("DELETE FROM Distributions" + trn, {});
          const char* line = "INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, "
                             "Amount, Amt_Currency, Dis_Ptr) VALUES (1, ?, 2024, ?, ?, ?, '', ?, '$', ?)";
          other->execute(line, {1LL, n, 1LL, account, sign * (amount - 100), 2LL});
          other->execute(line, {2LL, n, 2LL, groceries, sign * 100.0, 0LL});
          other->execute("UPDATE Transactions SET Account_No = ?, Dis_No = 1" + trn, {journal});
        }
        return;
      case Edit::MergePayee:
        if (there) mergePayee(fields.at(0).at(4).toInteger(), luigi == fields.at(0).at(4).toInteger()
                                                                  ? payeeNamed("StreamFlix")
                                                                  : luigi);
        return;
      case Edit::MemoPayee:
        if (there) other->execute("UPDATE Transactions SET Pay_No = ?" + trn, {newMemoPayee()});
        return;
      case Edit::RepostSamePayee:
      case Edit::RepostOtherPayee:
      case Edit::RepostOtherPayeeSameFigures:
      case Edit::RepostMemoPayeeSameFigures:
        if (there) {
          const std::vector<kv::FieldValue> was = {fields.at(0).at(0), fields.at(0).at(1), fields.at(0).at(2),
                                                   fields.at(0).at(3)};
          const long long payee = fields.at(0).at(4).toInteger();
          const double amount = fields.at(0).at(5).toDouble();
          const long long account = fields.at(0).at(6).toInteger();
          deleteIt();
          if (payee < 0)
            other->execute("DELETE FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = ?", {-payee});
          if (e == Edit::RepostSamePayee) repost(n, was, payee, amount + 1, account);
          else if (e == Edit::RepostOtherPayee) repost(n, was, luigi, 45.67, groceries);
          else if (e == Edit::RepostMemoPayeeSameFigures) repost(n, was, newMemoPayee(), amount, account);
          else repost(n, was, payeeNamed("Main Street Grocery"), amount, account);
        }
        return;
    }
  }

  // The payee merged into another as payee maintenance merges them: its transactions move to the
  // other, and it leaves the payees and their index.
  void mergePayee(long long from, long long into) {
    if (from <= 0) return;
    other->execute("UPDATE Transactions SET Pay_No = ? WHERE Entity_No = 1 AND Pay_No = ?", {into, from});
    other->execute("DELETE FROM PayeeAE WHERE Entity_No = 1 AND Pay_No = ?", {from});
    other->execute("DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = ?", {from});
    const long long at = number("SELECT Index_No FROM PayeeIdx WHERE Entity_No = 1 AND Index_No > 0 AND Pay_No = " +
                                std::to_string(from));
    const long long count = number("SELECT Pay_No FROM PayeeIdx WHERE Entity_No = 1 AND Index_No = 0");
    if (at <= 0) return;
    other->execute("DELETE FROM PayeeIdx WHERE Entity_No = 1 AND Index_No = ?", {at});
    for (long long i = at + 1; i <= count; ++i)
      other->execute("UPDATE PayeeIdx SET Index_No = ? WHERE Entity_No = 1 AND Index_No = ?", {i - 1, i});
    other->execute("UPDATE PayeeIdx SET Pay_No = ? WHERE Entity_No = 1 AND Index_No = 0", {count - 1});
  }

  // The register's rows of the line, by its name.
  std::vector<int> rowsOfTheLine() {
    std::vector<int> rows;
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(Register::col::Name, r) == matchedLine().name) rows.push_back(r);
    return rows;
  }

  // File > Post Transactions of the whole register, or of the block first..last.
  void post(int first = 0, int last = 0) {
    RegisterWindow& w = this->window();
    if (first > 0) {
      w.grdKVTrn.SetActiveCell(Register::col::Post, first);
      w.grdKVTrn.userSelectBlock(Register::col::Match, first, Register::col::Post, last);
    }
    w.mnuFilePost.userClick();
    if (first > 0) w.grdKVTrn.userClearSelection();
  }

  // File > Save Unposted Transactions, then File > Open of the file saved, the register's rows let
  // go.
  void saveAndOpen() {
    RegisterWindow& w = this->window();
    w.mnuFileSave.userClick();
    const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    if (!kv::FileExists(unposted)) return;
    const std::string bank = Register::GetBankId();
    StatementLoader::SetFileSelectionWindow([bank, unposted] {
      Register::SetBankId(bank);
      Register::SetTransactionFileName(unposted);
    });
    w.mnuFileOpen.userClick();
  }

  // One case; what went wrong, "" when nothing did.
  std::string runCase(const std::vector<Edit>& edits, Road road, bool statusToCarry, LineAtLoad at) {
    freshStart(statusToCarry, at);
    if (::testing::Test::HasFatalFailure()) return "the start failed";
    const MatchedLine line = matchedLine();
    std::vector<int> rows = rowsOfTheLine();
    if (rows.size() != 1 || !Register::IsRowMatched(rows.front())) return "the line is not matched at the load";
    const int row = rows.front();
    const long long n = Register::GetLedgerRowTransNo(Register::FindMatchedLedgerRow(row, 1));
    const long long highest = number("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024");
    // The status the line carries into its transaction, when it has one to carry.
    const std::string carried =
        std::to_string(TransactionRecords::TrnStatusIndex(this->window().grdKVTrn.GetText(Register::col::Status, row)));
    for (const Edit e : edits) edit(e, n);
    // A number the edits left free may go to this program's own post.
    const bool heldAfterEdits = number("SELECT COUNT(*) FROM Transactions" + where(n)) > 0;
    const std::string statusAfterEdits = value("SELECT Status FROM Transactions" + where(n));
    const Standing standing = StandingAfter(edits, at.memoPayee);
    // Whether the ledger holds the line under its number after the edits, as its own transaction.
    const bool lineHeld = heldAfterEdits && LineUnderItsNumber(edits);

    // Every box answered as its words advise: post, write over the file the post writes, let the
    // rows go when the file they were saved to is opened, stay when all is said posted.
    bool allSaidPosted = false;
    std::string shown;
    kvtest::BoxHook answers(*this->ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
      shown += prompt + "\n";
      if (prompt.rfind("Post ", 0) == 0 || prompt.rfind("File already exists!", 0) == 0) return kv::mb::Yes;
      if (prompt.rfind("All transactions posted.", 0) == 0) {
        allSaidPosted = true;
        return kv::mb::No;
      }
      if (prompt.find(" unposted transactions are in the register.") != std::string::npos) return kv::mb::No;
      return kv::mb::OK;
    }));
    switch (road) {
      case Road::Post: post(); break;
      case Road::BlockPost: {
        const int last = this->window().grdKVTrn.DataRowCnt();
        if (row < last) post(row + 1, last);
        else post(1, row - 1);
        break;
      }
      case Road::SecondPost:
        post();
        post();
        break;
      case Road::SaveOpenPost:
        saveAndOpen();
        post();
        break;
      case Road::ClickedMarkedSaveOpenPost:
      case Road::ClickedClearedSaveOpenPost:
      case Road::EnteredByHandSaveOpenPost:
        post();
        if (road == Road::EnteredByHandSaveOpenPost && lineWaits() && !lineHeld) enterByHand();
        clickWaitingRows(road != Road::ClickedMarkedSaveOpenPost);
        saveAndOpen();
        post();
        break;
    }
    if (::testing::Test::HasFatalFailure()) return "a step failed\n" + shown;

    // What the user was shown, and the status of the transaction under the number.
    if (const std::string wrong = shownWrong(edits, standing, road, statusToCarry, at, shown, carried,
                                             statusAfterEdits, value("SELECT Status FROM Transactions" + where(n)));
        !wrong.empty())
      return wrong + "\n" + shown;

    // The line in the ledger: the transaction under the matched number while it is the line's own,
    // edited or not, and this program's posts of it into the journal (a split line's rows add up to
    // it once).
    const long long under = lineHeld ? number("SELECT COUNT(*) FROM Transactions" + where(n)) : 0;
    const std::string own = heldAfterEdits ? " AND Trans_No > " + std::to_string(highest)
                                           : " AND (Trans_No > " + std::to_string(highest) + " OR Trans_No = " +
                                                 std::to_string(n) + ")";
    const double ownCents =
        kv::Val(value("SELECT SUM(Amount) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Journal_No = " +
                      std::to_string(this->journal()) + own + " AND " + line.ownPost)) * 100;
    const double ownLines = ownCents / static_cast<double>(line.cents);
    if (ownLines != 0 && ownLines != 1) return "posted in part: " + kv::GeneralNumber(ownLines) + "\n" + shown;
    const long long inLedger = under + static_cast<long long>(ownLines);
    if (inLedger > 1) return "in the ledger twice\n" + shown;
    if (allSaidPosted && inLedger == 0) return "all said posted with the line in no ledger transaction\n" + shown;
    if (inLedger == 1) return "";
    // Not in the ledger: it waits in the register, or in the statement's unposted file.
    for (const int r : rowsOfTheLine())
      if (!this->window().grdKVTrn.RowHidden(r) && this->window().grdKVTrn.GetText(Register::col::Post, r) != "Posted")
        return "";
    const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    if (kv::FileExists(unposted) && kv::ReadWholeFile(unposted).find(std::string("\"") + line.name + "\"") != std::string::npos)
      return "";
    return "the line is in neither the ledger, the register nor the unposted file\n" + shown;
  }

  // What the user was shown of the line after the road (`shown`: every box, one a line), against
  // what the edits left (`standing`), and the status of the transaction under the matched number:
  // `before` as the edits left it, `after` the road; `carried` the line's to carry. What is wrong,
  // "" when nothing is.
  std::string shownWrong(const std::vector<Edit>& edits, Standing standing, Road road, bool statusToCarry,
                         LineAtLoad at, const std::string& shown, const std::string& carried,
                         const std::string& before, const std::string& after) {
    constexpr const char* ChangedBox = "no longer matches: another user changed its ledger transaction";
    constexpr const char* DeletedBox = "no longer matches: another user deleted its ledger transaction";
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    std::vector<int> left;  // the line's rows the register shows, not posted
    for (const int r : rowsOfTheLine())
      if (!grid.RowHidden(r) && grid.GetText(Register::col::Post, r) != "Posted") left.push_back(r);
    switch (standing) {
      case Standing::Changed: {
        const std::size_t box = shown.find(ChangedBox);
        if (box == std::string::npos) return "the change was not told";
        // The box to its end: its own lines end in CR LF, the boxes one after the other in LF.
        std::size_t end = box;
        while ((end = shown.find('\n', end)) != std::string::npos && shown[end - 1] == '\r') ++end;
        const std::string told = shown.substr(box, end == std::string::npos ? end : end - box);
        for (const Edit e : edits)
          if (*ChangeWords(e) && told.find(ChangeWords(e)) == std::string::npos)
            return std::string("the changed box does not say \"") + ChangeWords(e) + "\"";
        if (shown.find(DeletedBox) != std::string::npos) return "the change was told as a delete";
        for (const int r : left) {
          if (Register::IsRowMatched(r)) return "the row is still matched";
          if (Register::IsRowToBePosted(r)) return "the row is marked";
          if (!Register::RowWaitsForCheck(r)) return "the row does not wait for the user's check";
        }
        if (after != before) return "a status went into the changed transaction (" + before + " -> " + after + ")";
        return "";
      }
      case Standing::Deleted: {
        if (shown.find(DeletedBox) == std::string::npos) return "the delete was not told";
        if (shown.find(ChangedBox) != std::string::npos) return "the delete was told as a change";
        // The unposted file keeps no payee: a row with none of its own comes back from it unmarked,
        // to be given the payee its transaction had.
        const bool fromFileWithoutPayee = road != Road::Post && road != Road::BlockPost && road != Road::SecondPost &&
                                          !at.payeeRemembered;
        for (const int r : left)
          if (Register::IsRowMatched(r) || (!Register::IsRowToBePosted(r) && !fromFileWithoutPayee))
            return "the row was not put back marked";
        return "";
      }
      case Standing::Line:
        if (shown.find("no longer match") != std::string::npos) return "a match that stands was told broken";
        for (const int r : left)
          if (!Register::IsRowMatched(r)) return "the row of a match that stands is unmatched";
        // Carried wherever the run reaches the row: every road but the block that leaves it out.
        if (statusToCarry && road != Road::BlockPost && after != carried)
          return "the status was not carried (" + after + ", not " + carried + ")";
        if ((!statusToCarry || road == Road::BlockPost) && after != before)
          return "a status went into the transaction (" + before + " -> " + after + ")";
        return "";
    }
    return "";
  }

  using Base::other;
  std::string memoryKey, memorySection;
  long long lineNo = 0;  // the line's transaction at the load
};

}  // namespace kvtest
