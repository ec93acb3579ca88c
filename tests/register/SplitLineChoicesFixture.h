// A statement line split into rows, some posted before the save (a block, or the marked rows with
// the others left unmarked), the others unmarked, waiting for the user's check, or kept marked, the
// line unpaired by the user first or not, saved once or again after an Open (File > Save Unposted).
// steps() runs such a case and returns the unposted file it leaves; the same steps, run by the
// build of an earlier version, gave the files fixtures/unposted/split-line-choices.lines pins.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/AccountListScript.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/BoxHook.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/PostingRoadsFixture.h"
#include "register/RegisterGrid.h"
#include "register/ArrivedTransactions.h"
#include "register/RowAudit.h"

namespace kvtest {

struct ChoicesRow {
  std::string amount, shares, account;  // as the split window takes them; "" account: the line's
  char act;  // 'k' kept marked, 'p' posted before the save, 'u' Post? cleared, 'w' waits for the user's check
};
struct ChoicesCase {
  std::string name = {};
  std::string line = {};         // the statement line's amount as the register shows it
  std::string lineAccount = {};  // the account payee memory gives it
  std::vector<ChoicesRow> rows = {};
  char post = 's';  // 'b': the 'p' rows posted as a block; 'm': the marked rows posted; 's': File > Save
  bool unpairFirst = false;  // the line paired at the load with its transaction, unpaired by the user before the split
  int saves = 1;     // the file saved, then opened and saved again, this many times in all
  std::string statementName = {};  // the line's Name cell
};

template <class Fixture>
class SplitLineChoices : public PostingRoads<Fixture> {
 protected:
  // The case's steps on a fresh ledger; the unposted file they leave. Every box is answered as a
  // user answers it (Yes to post, No to keep the register's rows out of the file opened, OK else).
  std::string steps(const ChoicesCase& c) {
    this->freshLedger();
    if (c.unpairFirst) lineInTheLedger();
    answerBoxes();
    this->start();
    RegisterWindow& w = this->window();
    kv::RunEvent([&] { w.activatedByUser(); });
    const int at = lineRow(c);
    if (c.unpairFirst) {
      EXPECT_TRUE(Register::IsRowMatched(at));
      EXPECT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Match, at));
    }
    std::vector<typename Fixture::SplitLine> lines;
    for (std::size_t i = 0; i + 1 < c.rows.size(); ++i) lines.push_back({c.rows[i].amount, c.rows[i].shares});
    this->splitWithShares(at, lines);
    const int n = static_cast<int>(c.rows.size());
    for (int i = 0; i < n; ++i)
      if (!c.rows[i].account.empty()) give(at + i, c.rows[i].account);
    for (int i = 0; i < n; ++i) {
      const int r = at + i;
      if (c.rows[i].act == 'u' && Register::IsPostChecked(r)) {
        EXPECT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, r));
      }
      if (c.rows[i].act == 'w') {
        Register::UncheckPostFlag(r);
        Register::SetRowWaitsForCheck(r, true);
      }
    }
    if (c.post == 'b') {
      int first = 0, last = 0;
      for (int i = 0; i < n; ++i)
        if (c.rows[i].act == 'p') {
          if (first == 0) first = at + i;
          last = at + i;
        }
      w.grdKVTrn.SetActiveCell(Register::col::Post, first);
      w.grdKVTrn.userSelectBlock(Register::col::Match, first, Register::col::Post, last);
      this->closeSummary();
      w.mnuFilePost.userClick();
      w.grdKVTrn.userClearSelection();
    } else if (c.post == 'm') {
      post();
    } else {
      w.mnuFileSave.userClick();
    }
    for (int save = 2; save <= c.saves; ++save) {
      open(std::nullopt);
      w.mnuFileSave.userClick();
    }
    return kv::ReadWholeFile(unpostedFile());
  }

  // The statement's unposted file as the register names it now.
  std::string unpostedFile() { return UnpostedFile::UnpostedFileName(Register::GetTransactionFileName()); }

  // File > Open of the statement's unposted file (its text replaced by `text` where given).
  void open(const std::optional<std::string>& text) {
    RegisterWindow& w = this->window();
    const std::string unposted = unpostedFile();
    if (text) kv::WriteWholeFile(unposted, *text);
    const std::string bank = Register::GetBankId();
    StatementLoader::SetFileSelectionWindow([bank, unposted] {
      Register::SetBankId(bank);
      Register::SetTransactionFileName(unposted);
    });
    this->closeSummary();
    w.mnuFileOpen.userClick();
    kv::RunEvent([&] { w.activatedByUser(); });
  }

  // File > Post Transactions of the rows marked.
  void post() {
    RegisterWindow& w = this->window();
    if (w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt()) > 0) this->closeSummary();
    w.mnuFilePost.userClick();
  }

  // The account typed into the row's Account cell, the pick list (where typing opens one) answered
  // with it.
  void give(int row, const std::string& name) {
    wanted_ = static_cast<std::int32_t>(kv::Val(
        this->ledger->connect()
            ->execute("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = ?", {name})
            .rows.at(0)
            .at(0)
            .toText()));
    this->ui->onModal("frmActList", [this](kv::Form& f) {
      auto& list = static_cast<AccountListWindow&>(f);
      for (int r = 1; r < list.flexActList.Rows(); ++r)
        if (ListAccountAt(list, r) == wanted_) {
          list.flexActList.Row = r;
          kv::test::click(list.cmdListBox(AccountListWindow::OkButton));
          return;
        }
      kv::test::click(list.cmdListBox(AccountListWindow::CancelButton));
    });
    this->typeAccount(row, name);
  }

  // The boxes shown since the last call.
  std::vector<std::string> takeBoxes() { return std::exchange(boxes_, {}); }

  // The table: this version's file of each case holds the rows of its split line as the version
  // before writes them of the same steps (fixtures/unposted/split-line-choices.lines, recorded from
  // its build), where that version reads them as it reads its own file, every choice kept; and
  // opened here, each row left keeps the user's choice.
  void expectTheTable(const std::vector<ChoicesCase>& cases) {
    const std::map<std::string, std::vector<std::string>> pinned = pinnedSplitRows();
    for (const ChoicesCase& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string file = steps(c);
      const auto found = pinned.find(c.name);
      ASSERT_NE(found, pinned.end());
      EXPECT_EQ(splitRowsOf(file), found->second);
      open(std::nullopt);
      expectChoicesKept(c);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // The line's transaction in the ledger, for the load to pair it with (a case unpaired first).
  virtual void lineInTheLedger() {}

  void TearDown() override {
    hook_.reset();
    PostingRoads<Fixture>::TearDown();
  }

 private:
  // The rows of the file's split lines (field 16 holds a split mark), each as its amount, field 16,
  // the words after field 15 and the note after field 16, joined by "|".
  static std::vector<std::string> splitRowsOf(const std::string& file) {
    std::vector<std::string> rows;
    for (const std::string& line : kv::SplitAnyLines(file)) {
      std::string note, choices;
      const std::vector<std::string> fields = UnpostedFile::SplitUnpostedLine(line, &note, &choices);
      if (fields.size() != 16 || fields[15].find("split ") == std::string::npos) continue;
      rows.push_back(fields[Register::col::Amount - 1] + "|" + fields[15] + "|" + choices + "|" + note);
    }
    return rows;
  }
  // The pinned rows of each case: a line "<case>" and under it one line for each row, "r129 " and
  // the row as the version before writes it, or "now " and the row where this version writes
  // another (a choice that version forgets through a second save), the rows of one of them in the
  // file's order.
  static std::map<std::string, std::vector<std::string>> pinnedSplitRows() {
    std::map<std::string, std::vector<std::string>> before, now;
    std::string name;
    for (const std::string& line :
         kv::SplitAnyLines(kv::ReadWholeFile(std::string(KV_FIXTURES) + "/unposted/split-line-choices.lines"))) {
      if (line.empty() || line[0] == '#') continue;
      if (line.rfind("r129 ", 0) == 0) {
        before[name].push_back(line.substr(5));
      } else if (line.rfind("now ", 0) == 0) {
        now[name].push_back(line.substr(4));
      } else {
        name = line;
        before[name];
      }
    }
    for (auto& [n, rows] : now) before[n] = rows;
    return before;
  }
  // The rows of the case's line the file gave back, in the line's order, against the acts of the
  // rows the steps left: one the user left unmarked is unmarked, one waiting waits, and one kept
  // marked is marked where it came back on its account (a row back without one is unmarked until
  // given it).
  void expectChoicesKept(const ChoicesCase& c) {
    const kv::SpreadGrid& g = this->window().grdKVTrn;
    std::vector<std::int32_t> rows;
    for (int r = 1; r <= g.DataRowCnt(); ++r)
      if (g.GetText(Register::col::Name, r) == c.statementName && g.GetText(Register::col::Date, r) == lineDate_ &&
          !g.GetText(Register::col::SplitLine, r).empty())
        rows.push_back(r);
    Register::SortInStatementOrder(rows);
    std::vector<const ChoicesRow*> left;
    for (const ChoicesRow& row : c.rows)
      if (row.act != 'p') left.push_back(&row);
    ASSERT_EQ(rows.size(), left.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::int32_t r = rows[i];
      SCOPED_TRACE(Register::RowText(r));
      EXPECT_EQ(kv::cells::FormatFixed(std::fabs(kv::Val(left[i]->amount)), 2, true),
                g.GetText(Register::col::Deposit, r) + g.GetText(Register::col::Charge, r));
      EXPECT_EQ(Register::RowWaitsForCheck(r), left[i]->act == 'w');
      EXPECT_FALSE(Register::IsRowMatched(r));
      const bool onItsAccount = !g.GetText(Register::col::AccountName, r).empty();
      EXPECT_EQ(Register::IsPostChecked(r), left[i]->act == 'k' && onItsAccount);
      if (left[i]->act == 'u') {
        EXPECT_TRUE(Register::RowLeftUnmarked(r));
      }
      EXPECT_EQ(Register::RowUnpairedByUser(r), c.unpairFirst);
    }
  }
  int lineRow(const ChoicesCase& c) {
    const kv::SpreadGrid& g = this->window().grdKVTrn;
    for (int r = 1; r <= g.DataRowCnt(); ++r)
      if ((g.GetText(Register::col::Charge, r) == c.line || g.GetText(Register::col::Deposit, r) == c.line) &&
          g.GetText(Register::col::Name, r) == c.statementName) {
        lineDate_ = g.GetText(Register::col::Date, r);
        return r;
      }
    ADD_FAILURE() << "no line " << c.line;
    return 1;
  }
  void answerBoxes() {
    hook_.reset();
    hook_ = std::make_unique<BoxHook>(*this->ui, BoxHook::Answer([this](const std::string& p) -> std::optional<int> {
      boxes_.push_back(p);
      if (p.rfind("Post ", 0) == 0 || p.find("Write over it?") != std::string::npos) return kv::mb::Yes;
      if (p.find("unposted transactions are in the register") != std::string::npos || p.find("Exit ") != std::string::npos)
        return kv::mb::No;
      return kv::mb::OK;
    }));
  }

  std::unique_ptr<BoxHook> hook_;
  std::vector<std::string> boxes_;
  std::int32_t wanted_ = 0;
  std::string lineDate_;
};

// The cases of one line: every act string of `acts` (one letter a row, ChoicesRow::act) with each
// way of posting its 'p' rows ('b' where they stand side by side, 'm' where no row is kept marked)
// or none ('s'), unpaired first or not where the ledger can hold the line, saved once or three times.
inline void AddChoicesCases(std::vector<ChoicesCase>& cases, const std::string& prefix, const ChoicesCase& line,
                            const std::vector<std::string>& acts, bool unpairable) {
  for (const std::string& act : acts)
    for (const char post : {'b', 'm', 's'}) {
      const auto first = act.find('p'), last = act.rfind('p');
      const bool posts = first != std::string::npos, kept = act.find('k') != std::string::npos;
      if (posts != (post != 's') || (post == 'm' && kept)) continue;
      if (post == 'b' && act.substr(first, last - first + 1).find_first_not_of('p') != std::string::npos) continue;
      for (const bool unpair : {false, true})
        for (const int saves : {1, 3}) {
          if (unpair && !unpairable) continue;
          ChoicesCase c = line;
          c.name = prefix + "-" + act + "-" + post + (unpair ? "-unpaired" : "") + "-" + std::to_string(saves);
          for (std::size_t i = 0; i < act.size(); ++i) c.rows[i].act = act[i];
          c.post = post;
          c.unpairFirst = unpair;
          c.saves = saves;
          cases.push_back(c);
        }
    }
}

// The bank demo's fuel of 45.67: split 30.00 and 15.67 (the 15.67 on Fuel, which payee memory gives
// the line, or on Auto Repair), and 20.00, 20.00 and 5.67.
inline std::vector<ChoicesCase> BankChoicesCases() {
  std::vector<ChoicesCase> cases;
  const std::vector<std::string> two = {"pu", "pw", "ku", "uk", "uu", "wk", "uw"};
  for (const char* second : {"", "Auto Repair"})
    AddChoicesCases(cases, std::string("fuel-30-15.67") + (*second ? "-repair" : ""),
                    {.line = "45.67", .lineAccount = "Fuel", .rows = {{"30.00", "", "", 'k'}, {"15.67", "", second, 'k'}},
                     .statementName = "GAS-N-GO #1234"},
                    two, true);
  AddChoicesCases(cases, "fuel-20-20-5.67",
                  {.line = "45.67", .lineAccount = "Fuel",
                   .rows = {{"20.00", "", "", 'k'}, {"20.00", "", "", 'k'}, {"5.67", "", "", 'k'}},
                   .statementName = "GAS-N-GO #1234"},
                  {"puu", "puk", "pku", "puw", "pwk", "pwu", "kpu", "upk", "ppu", "kuu", "ukw", "wuk"}, true);
  return cases;
}

// The broker demo's sale of 40 ACME for 2,400.00 split by amount into 1,000.00, 800.00, 400.00 and
// 200.00, and split 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission (-50.00) on
// Interest Expense; its buy of 10 ACME for 1,000.00 split 600.00 and 400.00; its ACME dividend of
// 45.00 split 15.00 and 30.00.
inline std::vector<ChoicesCase> BrokerChoicesCases() {
  std::vector<ChoicesCase> cases;
  AddChoicesCases(cases, "sale",
                  {.line = "2,400.00", .lineAccount = "ACME",
                   .rows = {{"1000", "", "", 'k'}, {"800", "", "", 'k'}, {"400", "", "", 'k'}, {"200", "", "", 'k'}},
                   .statementName = "Acme Corp Common"},
                  {"kpuk", "kpwk", "kpuu", "ppuk", "kkuk", "pupu", "upuu", "uppw", "kpku", "ukkk", "ppuw"}, false);
  AddChoicesCases(cases, "typed-sale",
                  {.line = "2,400.00", .lineAccount = "ACME",
                   .rows = {{"1400", "25", "", 'k'}, {"1050", "15", "", 'k'}, {"-50", "", "Interest Expense", 'k'}},
                   .statementName = "Acme Corp Common"},
                  {"puu", "puk", "pku", "pwu", "pkw", "kuk", "ukk", "pkk", "uuu"}, false);
  const std::vector<std::string> two = {"pu", "pw", "uk", "ku", "uu", "wk"};
  AddChoicesCases(cases, "buy",
                  {.line = "1,000.00", .lineAccount = "ACME", .rows = {{"600", "", "", 'k'}, {"400", "", "", 'k'}},
                   .statementName = "Acme Corp Common"},
                  two, false);
  AddChoicesCases(cases, "dividend",
                  {.line = "45.00", .lineAccount = "Dividends", .rows = {{"15", "", "", 'k'}, {"30", "", "", 'k'}},
                   .statementName = "Acme Corp Common"},
                  two, false);
  return cases;
}

}  // namespace kvtest
