// A statement posted two ways, each on a ledger of its own made alike from the demo: directly
// (loaded, prepared as a user prepares it, posted), and through its unposted file (loaded,
// prepared, File > Save Unposted Transactions, File > Open of that file with the register's rows
// let go, given again what the file does not keep, posted). Posting through the file must leave
// the ledger posting directly leaves: every table posting writes, row for row, and the symbols file.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/Values.h"
#include "register/ArrivedTransactions.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/RegisterWindowFixture.h"

namespace kvtest {

template <class Fixture>
class PostingRoads : public Fixture {
 public:
  struct Box {
    std::string text;
    int answer = kv::mb::OK;
  };
  struct Statement {
    std::string bytes = {};              // the statement file written over the demo's; "" keeps the demo's
    std::function<void()> ledgerBefore = {};  // the ledger (and settings) as the statement meets them
    std::function<void()> prepare = {};       // after the load: what the user does before posting
    std::vector<Box> atOpen = {};             // the boxes the File > Open of the unposted file shows
    std::function<void()> prepareAgain = {};  // after the unposted file is opened: what the file did not keep
    std::function<void()> readBack = {};      // checks of the rows the unposted file gave back
    std::function<void()> beforePost = {};    // on both roads, last before the post: what the user does then
    std::vector<Box> afterPost = {};          // the boxes after the post's question and summary
    bool posted = false;  // prepare posted a block, whose run wrote the unposted file opened as it is
  };

 protected:
  // The ledger posting directly leaves, and the one posting through the unposted file leaves.
  void expectTheSameLedger(const Statement& s) {
    const std::string direct = postedBy(s, false);
    if (::testing::Test::HasFatalFailure()) return;
    this->freshLedger();
    const std::string throughFile = postedBy(s, true);
    EXPECT_EQ(throughFile, direct);
  }

  // The rows first..last selected as a block and posted (each marked), the selection then let go:
  // the run leaves the rows outside the block to post, and writes them to the unposted file.
  void postBlock(int first, int last) {
    RegisterWindow& w = this->window();
    w.grdKVTrn.SetActiveCell(Register::col::Post, first);
    w.grdKVTrn.userSelectBlock(Register::col::Match, first, Register::col::Post, last);
    this->ui->expectMsgBox("Post " + std::to_string(last - first + 1) + " Selected Transactions for Mar?", kv::mb::Yes);
    this->closeSummary();
    w.mnuFilePost.userClick();
    EXPECT_TRUE(this->ui->allAnswered());
    w.grdKVTrn.userClearSelection();
  }

  // A statement line split in two through the unposted file, over every account its second row can
  // have at the save (the one payee memory gives the whole line, another, none), the line whole in
  // the file or its first row posted in a block before (the second its line's only row left), and
  // the rows given their accounts again after the Open or not. The file keeps no account and payee
  // memory gives a line one: read back, each row comes back without an account, unmarked, and the
  // load's box names them; given its account, the ledger is the direct post's; left, nothing of it
  // is booked, and the file that post writes gives it back without an account again.
  struct SplitRowAccounts {
    std::string line;           // the statement line's amount as the register shows it
    std::string first, second;  // its rows once split: the first typed, the second the remainder
    std::string payees, other;  // the account payee memory gives the line, and another
    std::function<std::string(const std::vector<std::string>&)> told;  // the load's box naming rows
    std::function<std::string()> booked;  // the times the ledger holds the second row's amount
    std::vector<Box> afterPost = {};      // after a post of every row given its account
  };
  void expectSplitRowsBackWithoutTheirAccounts(const SplitRowAccounts& c) {
    bool first = true;
    for (const std::string& account : {c.payees, c.other, std::string()}) {
      for (const bool partly : {false, true}) {
        for (const bool givenAgain : {true, false}) {
          // A row that had none is given none again.
          if (givenAgain && account.empty()) continue;
          SCOPED_TRACE("the " + c.second + " on " + (account.empty() ? "none" : account) +
                       (partly ? ", the " + c.first + " posted first" : "") + (givenAgain ? ", given again" : ""));
          if (!first) this->freshLedger();
          first = false;
          std::vector<std::string> told;
          const auto prepare = [&] {
            const int line = rowShowing(c.line);
            this->split(line, {c.first});
            if (account.empty())
              Register::LeaveRowWithoutAccount(rowShowing(c.second));
            else if (account != c.payees)
              this->giveAccount(rowShowing(c.second), account);
            told.clear();
            if (!partly) told.push_back(Register::RowText(rowShowing(c.first)));
            told.push_back(Register::RowText(rowShowing(c.second)));
            if (partly) postBlock(line, line);
          };
          const auto giveAgain = [&](bool second) {
            kv::RunEvent([&] { this->window().activatedByUser(); });
            for (const std::string& amount : {c.first, c.second}) {
              if (partly && amount == c.first) continue;
              const int row = rowShowing(amount);
              EXPECT_EQ(this->window().grdKVTrn.GetText(Register::col::AccountName, row), "") << amount;
              EXPECT_FALSE(Register::IsRowToBePosted(row)) << amount;
              if (amount == c.first || second) this->giveAccount(row, amount == c.first ? c.payees : account);
            }
          };
          if (givenAgain) {
            // The box names the rows as they are made; the Open reads it after.
            Statement road{.prepareAgain = [&] { giveAgain(true); }, .afterPost = c.afterPost, .posted = partly};
            road.prepare = [&] {
              prepare();
              road.atOpen = {{c.told(told), kv::mb::OK}};
            };
            expectTheSameLedger(road);
            EXPECT_EQ(c.booked(), "1");
            continue;
          }
          this->start();
          prepare();
          const auto boxes = [&] { this->ui->expectMsgBox(c.told(told), kv::mb::OK, kv::mb::Exclamation); };
          if (partly)
            ASSERT_NO_FATAL_FAILURE(this->openUnposted({}, boxes));
          else
            ASSERT_NO_FATAL_FAILURE(this->saveAndOpenUnposted({}, boxes));
          giveAgain(false);
          RegisterWindow& w = this->window();
          const int left = rowShowing(c.second);
          this->ui->expectMsgBox(
              "Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) + " Transactions for Mar?",
              kv::mb::Yes);
          this->closeSummary();
          w.mnuFilePost.userClick();
          ASSERT_TRUE(this->ui->allAnswered());
          EXPECT_FALSE(w.grdKVTrn.RowHidden(left));
          EXPECT_FALSE(Register::IsRowToBePosted(left));
          EXPECT_EQ(c.booked(), "0");
          // That post wrote the row left to the file again: opened, it comes back without an
          // account again, told, never on the account payee memory gives its line.
          const std::string leftText = Register::RowText(left);
          ASSERT_NO_FATAL_FAILURE(this->openUnposted(
              {}, [&] { this->ui->expectMsgBox(c.told({leftText}), kv::mb::OK, kv::mb::Exclamation); }));
          kv::RunEvent([&] { this->window().activatedByUser(); });
          const int again = rowShowing(c.second);
          EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, again), "");
          EXPECT_FALSE(Register::IsRowToBePosted(again));
        }
      }
    }
  }

  // The row whose Charge or Deposit shows the amount.
  int rowShowing(const std::string& amount) {
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(Register::col::Charge, r) == amount || grid.GetText(Register::col::Deposit, r) == amount)
        return r;
    ADD_FAILURE() << "no row of " << amount;
    return 1;
  }

  // Every table posting writes, row for row (sorted), and the symbols file.
  std::string ledgerRows() {
    std::string all;
    const auto db = this->ledger->connect();
    for (const char* table : {"Transactions", "Distributions", "Memos", "MemoPayees", "Accounts", "AccountIdx",
                              "COAIdx", "Balances", "Payee", "PayeeIdx"}) {
      std::vector<std::string> lines;
      for (const auto& row : db->execute(std::string("SELECT * FROM ") + table, {}).rows) {
        std::string line;
        for (const auto& v : row) {
          const std::string text = v.isNull() ? "NULL" : v.toText();
          line.append(line.empty() ? "" : "|").append(kv::IsNumeric(text) ? kv::GeneralNumber(kv::Val(text)) : text);
        }
        lines.push_back(line);
      }
      std::sort(lines.begin(), lines.end());
      all += std::string(table) + ":\n";
      for (const std::string& line : lines) all += line + "\n";
    }
    const std::string symbols = this->ledger->folder().file("SYM2.PRN");
    all += "SYM2.PRN:\n" + (kv::FileExists(symbols) ? kv::ReadWholeFile(symbols) : std::string());
    return all;
  }

 private:
  std::string postedBy(const Statement& s, bool throughFile) {
    if (!s.bytes.empty()) kv::WriteWholeFile(this->statementFile, s.bytes);
    if (s.ledgerBefore) s.ledgerBefore();
    const std::string before = ledgerRows();
    this->start();
    if (s.prepare) s.prepare();
    if (throughFile) {
      const auto atOpen = [&] {
        for (const Box& box : s.atOpen) this->ui->expectMsgBox(box.text, box.answer);
      };
      if (s.posted)
        this->openUnposted({}, atOpen);
      else
        this->saveAndOpenUnposted({}, atOpen);
      if (s.prepareAgain) s.prepareAgain();
      if (s.readBack) s.readBack();
    }
    if (s.beforePost) s.beforePost();
    RegisterWindow& w = this->window();
    const int toPost = w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt());
    this->ui->expectMsgBox("Post " + std::to_string(toPost) + " Transactions for Mar?", kv::mb::Yes);
    this->closeSummary();
    for (const Box& box : s.afterPost) this->ui->expectMsgBox(box.text, box.answer);
    w.mnuFilePost.userClick();
    EXPECT_TRUE(this->ui->allAnswered()) << (throughFile ? "through the unposted file" : "directly");
    const std::string after = ledgerRows();
    EXPECT_NE(after, before) << "nothing posted";
    return after;
  }
};

}  // namespace kvtest
