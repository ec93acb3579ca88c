// A statement posted two ways, each on a ledger of its own made alike from the demo: directly
// (loaded, prepared as a user prepares it, posted), and through its unposted file (loaded,
// prepared, File > Save Unposted Transactions, File > Open of that file with the register's rows
// let go, given again what the file does not keep, posted). Posting through the file must leave
// the ledger posting directly leaves: every table posting writes, row for row, and the symbols file.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/BoxHook.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Values.h"
#include "program/RegisterOptionsWindow.h"
#include "register/ArrivedTransactions.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/RegisterWindowFixture.h"
#include "testui/Drivers.h"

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

  // Post's question for the rows marked; none is asked when no row is marked.
  void expectPostQuestion() {
    RegisterWindow& w = this->window();
    const int count = w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt());
    if (count > 0) this->ui->expectMsgBox("Post " + std::to_string(count) + " Transactions for Mar?", kv::mb::Yes);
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

  // The register matched again, as `how` names it: 'f' File > Save Unposted and File > Open of the
  // file saved, 'o' File > Open of the file the last post wrote, 'd' Transaction Options' matching
  // days changed (to 2 days). The register is active again after it, as on the desktop.
  void matchAgain(char how) {
    RegisterWindow& w = this->window();
    if (how == 'f') {
      ASSERT_NO_FATAL_FAILURE(this->saveAndOpenUnposted());
    } else if (how == 'o') {
      ASSERT_NO_FATAL_FAILURE(this->openUnposted());
    } else {
      this->ui->onModal("frmKVTrnOptions", [](kv::Form& f) {
        auto& options = static_cast<RegisterOptionsWindow&>(f);
        kv::test::choose(options.cboMatchDays(0), "2 days");
        kv::test::click(options.cmdKVTrnOpt(RegisterOptionsWindow::OkButton));
      });
      kv::test::chooseMenu(w.mnuKVTranOptions);
    }
    kv::RunEvent([&] { w.activatedByUser(); });
  }

  // A statement line split in two through the unposted file, over every account its second row can
  // have at the save (the one payee memory gives the whole line, another, none), the line whole in
  // the file or its first row posted in a block before (the second its line's only row left), and
  // the rows given their accounts again after the Open or not. Payee memory gives a line one
  // account: read back, a row that had that one comes back on it, marked, and any other without an
  // account, unmarked, the load's box naming it, never on the line's; given its account, the ledger
  // is the direct post's; left, nothing of it is booked, and the file that post writes gives it
  // back without an account again.
  struct SplitRowAccounts {
    std::string line;           // the statement line's amount as the register shows it
    std::string first, second;  // its rows once split: the first typed, the second the remainder
    std::string payees, other;  // the account payee memory gives the line, and another
    std::function<std::string(const std::vector<std::string>&)> told;  // the load's box naming rows
    std::function<std::string()> booked;  // the times the ledger holds the second row's amount
    std::vector<Box> afterPost = {};      // after a post of every row given its account
  };
  void expectSplitRowsBackOnTheirAccounts(const SplitRowAccounts& c) {
    bool first = true;
    for (const std::string& account : {c.payees, c.other, std::string()}) {
      for (const bool partly : {false, true}) {
        for (const bool givenAgain : {true, false}) {
          // A row that had none is given none again; one back on its account needs none.
          if ((givenAgain && account.empty()) || (!givenAgain && account == c.payees)) continue;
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
            if (account != c.payees) told.push_back(Register::RowText(rowShowing(c.second)));
            if (partly) postBlock(line, line);
          };
          const auto giveAgain = [&](bool second) {
            kv::RunEvent([&] { this->window().activatedByUser(); });
            for (const std::string& amount : {c.first, c.second}) {
              if (partly && amount == c.first) continue;
              const int row = rowShowing(amount);
              const bool back = amount == c.first || account == c.payees;
              EXPECT_EQ(this->window().grdKVTrn.GetText(Register::col::AccountName, row), back ? c.payees : "")
                  << amount;
              EXPECT_EQ(Register::IsRowToBePosted(row), back) << amount;
              if (!back && second) this->giveAccount(row, account);
            }
          };
          const auto atOpen = [&] { return told.empty() ? std::vector<Box>{} : std::vector<Box>{{c.told(told), kv::mb::OK}}; };
          if (givenAgain) {
            // The box names the rows as they are made; the Open reads it after.
            Statement road{.prepareAgain = [&] { giveAgain(true); }, .afterPost = c.afterPost, .posted = partly};
            road.prepare = [&] {
              prepare();
              road.atOpen = atOpen();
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
          this->expectPostQuestion();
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

  // A statement line split into rows, the last the remainder: each with its amount as typed, its
  // shares typed ("" its part by amount) and its account ("" the one payee memory gives the line);
  // a row on an account that holds no shares, of a line whose shares go by amount, lends its
  // shares to the line's rows on a holding.
  struct Part {
    std::string amount, shares, account;
    bool lends = false;
  };
  struct PartsOfALine {
    std::string name;
    std::string line;         // the statement line's amount as the register shows it
    std::string lineAccount;  // the account payee memory gives it
    std::vector<Part> parts;
  };
  // The line split, and each of its rows given its account, before every post of the line below:
  // whole (the direct post), and each set of its rows posted first with the statement's lines
  // before it (the run writing the rest to the unposted file; none: the file saved), the file then
  // opened and every row posted. Every road
  // leaves the ledger the direct post leaves (ledgerFigures: shares, basis, prices, sold positions,
  // every balance), whatever rows went first. Read back, each row is on the account it had where
  // payee memory gives its line that one, and any other without one, told, never on another;
  // given its account again, it posts as it would have. A set holding a row on the line's side that
  // takes shares a row left lends is left out: the post holds such a row back, and what it posts is
  // another set of the table. `prepare`: the ledger as each road meets it; `allPosted`: the boxes
  // after a post of every row. `earlierFile`: the file as an earlier version wrote it, without the
  // notes after its fields: read back, a row that pairs with a transaction (one of its line's rows
  // posted first, or some of them together) is never taken for it: it waits unmarked, told, and
  // the user, who finds the ledger without its line, gives it its account and marks it.
  void expectAnyPartsPostedFirstToPostAsTheWholeLine(const PartsOfALine& c, const std::function<void()>& prepare,
                                                     const std::vector<Box>& allPosted, bool earlierFile = false) {
    SCOPED_TRACE(c.name);
    const std::size_t n = c.parts.size();
    const auto shown = [](const std::string& amount) { return kv::cells::FormatFixed(std::fabs(kv::Val(amount)), 2, true); };
    const auto splitLine = [&] {
      const int at = rowShowing(c.line);
      std::vector<typename Fixture::SplitLine> lines;
      for (std::size_t i = 0; i + 1 < n; ++i) lines.push_back({c.parts[i].amount, c.parts[i].shares});
      this->splitWithShares(at, lines);
      for (std::size_t i = 0; i < n; ++i)
        if (!c.parts[i].account.empty()) this->giveAccount(at + static_cast<int>(i), c.parts[i].account);
      return at;
    };
    const auto postAll = [&] {
      RegisterWindow& w = this->window();
      this->expectPostQuestion();
      this->closeSummary();
      for (const Box& box : allPosted) this->ui->expectMsgBox(box.text, box.answer);
      w.mnuFilePost.userClick();
      EXPECT_TRUE(this->ui->allAnswered());
    };
    this->freshLedger();
    if (prepare) prepare();
    this->start();
    splitLine();
    postAll();
    const std::string direct = ledgerFigures();
    bool anyLends = false;
    for (const Part& p : c.parts) anyLends = anyLends || p.lends;
    for (unsigned set = 0; set + 1 < (1u << n); ++set) {
      const auto in = [set](std::size_t i) { return (set >> i & 1u) != 0; };
      bool takes = false, lenderLeft = false;
      for (std::size_t i = 0; i < n; ++i) {
        takes = takes || (in(i) && anyLends && !c.parts[i].lends && kv::Val(c.parts[i].amount) > 0);
        lenderLeft = lenderLeft || (!in(i) && c.parts[i].lends);
      }
      if (takes && lenderLeft) continue;
      std::string first;
      for (std::size_t i = 0; i < n; ++i)
        if (in(i)) first += (first.empty() ? "" : ", ") + shown(c.parts[i].amount);
      SCOPED_TRACE(first.empty() ? "saved whole" : first + " posted first");
      this->freshLedger();
      if (prepare) prepare();
      this->start();
      RegisterWindow& w = this->window();
      const int at = splitLine();
      // The rows left that had another account than the line's come back without one, told.
      std::vector<std::string> told;
      for (std::size_t i = 0; i < n; ++i)
        if (!in(i) && !c.parts[i].account.empty()) told.push_back(Register::RowText(at + static_cast<int>(i)));
      // Unmarked by the user to post the set first, they stay so once given their accounts.
      const auto boxes = [&] {
        if (!told.empty() && !earlierFile)
          this->ui->expectMsgBox(this->rowsBackWithoutAccountText(told, std::vector<bool>(told.size(), set != 0)),
                                 kv::mb::OK, kv::mb::Exclamation);
      };
      // An earlier version's file: its rows' notes taken out. The rows it brings back without an
      // account, and those it leaves waiting, are told; which are is checked below, row by row.
      std::vector<std::string> waitingTold;
      std::optional<BoxHook> earlierBoxes;
      if (earlierFile)
        earlierBoxes.emplace(*this->ui, BoxHook::Answer([&waitingTold](const std::string& prompt) -> std::optional<int> {
          if (prompt.find("came back from the unposted file without an account") != std::string::npos) return kv::mb::OK;
          if (prompt.find("of split lines came back from an unposted file an earlier version wrote") == std::string::npos)
            return std::nullopt;
          waitingTold.push_back(prompt);
          return kv::mb::OK;
        }));
      const std::function<std::string(std::string)> edit =
          earlierFile ? std::function<std::string(std::string)>(Fixture::asEarlierVersionsFile)
                      : std::function<std::string(std::string)>();
      if (set == 0) {
        ASSERT_NO_FATAL_FAILURE(this->saveAndOpenUnposted(edit, boxes));
      } else {
        // The set marked, and the lines before it as the direct post has them (a holding's basis
        // and acquisition follow the order of its trades): the post leaves every other row, and
        // writes them to the file.
        for (int r = at; r <= w.grdKVTrn.DataRowCnt(); ++r) {
          const bool mark = r < at + static_cast<int>(n) && in(static_cast<std::size_t>(r - at));
          if (Register::IsPostChecked(r) != mark) {
            EXPECT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, r)) << r;
          }
        }
        this->expectPostQuestion();
        this->closeSummary();
        w.mnuFilePost.userClick();
        ASSERT_TRUE(this->ui->allAnswered());
        ASSERT_NO_FATAL_FAILURE(this->openUnposted(edit, boxes));
      }
      earlierBoxes.reset();
      kv::RunEvent([&] { w.activatedByUser(); });
      std::size_t waiting = 0;
      for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) {
        if (w.grdKVTrn.GetText(Register::col::SplitLine, r).empty()) continue;
        const std::string amount = w.grdKVTrn.GetText(Register::col::Deposit, r) + w.grdKVTrn.GetText(Register::col::Charge, r);
        const auto part = std::find_if(c.parts.begin(), c.parts.end(), [&](const Part& p) { return shown(p.amount) == amount; });
        ASSERT_NE(part, c.parts.end()) << amount;
        const std::string account = w.grdKVTrn.GetText(Register::col::AccountName, r);
        // No row of the line is taken for a transaction its line's rows posted.
        EXPECT_FALSE(Register::IsRowMatched(r)) << amount;
        if (!earlierFile) {
          EXPECT_EQ(account, part->account.empty() ? c.lineAccount : "") << amount;
        }
        if (account.empty()) this->giveAccount(r, part->account.empty() ? c.lineAccount : part->account);
        if (!Register::RowWaitsForEarlierFile(r)) continue;
        ++waiting;
        EXPECT_FALSE(Register::IsRowToBePosted(r)) << amount;
        this->ui->expectMsgBoxStartingWith("This row is marked to post.", kv::mb::OK);
        kv::RunEvent([&] { w.grdKVTrn.userToggleCheck(Register::col::Post, r); });
        EXPECT_TRUE(this->ui->allAnswered());
        EXPECT_TRUE(Register::IsRowToBePosted(r)) << amount;
      }
      // The rows left waiting were named in one box.
      EXPECT_EQ(waitingTold.size(), waiting > 0 ? 1u : 0u);
      // The statement's rows the user unmarked to post the set first are marked again: the file
      // kept them unmarked (an earlier version's, marked).
      w.mnuEditCheckall.userClick();
      postAll();
      EXPECT_EQ(ledgerFigures(), direct);
    }
  }

  // What a post leaves in the ledger whatever order its rows posted in: each account's holding
  // figures and its balances of March and December, the class totals', and the sold positions as a
  // set (their names follow the order of the sales).
  std::string ledgerFigures() {
    const std::string figures = "a.Qty, a.Tax_Basis, a.Cost_Basis, a.Proceeds, a.Price, b.Balance3, b.Balance12";
    const std::string from = " FROM Accounts a LEFT JOIN Balances b ON b.Entity_No = a.Entity_No AND b.Account_No = "
                             "a.Account_No AND b.Yr = 2024 WHERE a.Entity_No = 1 AND INSTR(a.Account_Name, '_SLD') ";
    return selected("SELECT a.Account_Name, " + figures + from + "= 0 ORDER BY a.Account_No") + "sold:\n" +
           selected("SELECT " + figures + from + "> 0 ORDER BY a.Qty, a.Proceeds, a.Tax_Basis") + "totals:\n" +
           selected("SELECT Account_No, Balance3, Balance12 FROM Balances WHERE Entity_No = 1 AND Yr = 2024 AND "
                    "Account_No <= 0 ORDER BY Account_No");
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

  // The rows a query gives, one line each, fields joined by "|" (numbers in general form, NULL so).
  std::vector<std::string> selectedLines(const std::string& select) {
    std::vector<std::string> lines;
    for (const auto& row : this->ledger->connect()->execute(select, {}).rows) {
      std::string line;
      for (const auto& v : row) {
        const std::string text = v.isNull() ? "NULL" : v.toText();
        line.append(line.empty() ? "" : "|").append(kv::IsNumeric(text) ? kv::GeneralNumber(kv::Val(text)) : text);
      }
      lines.push_back(line);
    }
    return lines;
  }
  std::string selected(const std::string& select) {
    std::string text;
    for (const std::string& line : selectedLines(select)) text += line + "\n";
    return text;
  }

  // Every table posting writes, row for row (sorted), and the symbols file.
  std::string ledgerRows() {
    std::string all;
    for (const char* table : {"Transactions", "Distributions", "Memos", "MemoPayees", "Accounts", "AccountIdx",
                              "COAIdx", "Balances", "Payee", "PayeeIdx"}) {
      std::vector<std::string> lines = selectedLines(std::string("SELECT * FROM ") + table);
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
