// The register's ordinary motions between the load and Post change nothing that Post or a save
// reads: generated sequences (seeded, so each replays alike) of clicks on the cells of both grids,
// Tab, Shift+Tab, Return, the arrows, Home and End, Page Up and Page Down, sorts by a heading and by
// the pop-up menu, Find, View > Matched Transactions, the Font dialog (bold and regular), the prints,
// the summary window, and no edit. After them every row of both grids holds what it held before
// them (its cells' texts, its Post? mark, its match, its status-change mark, its flags: waiting,
// chosen to post, shares lent), the unposted file a save writes holds the same lines, and Post
// (with View > Matched Transactions unchecked after every other sequence) shows the same boxes,
// leaves the same ledger and the same unposted file as a Post straight after the load.
//
// The rows are prepared first, alike on every run, so that every kind of row state is there: the
// demo's matched rows with statuses to carry, a split line, a row that waits for the user's check
// and one the user's click chose to post (and, in the broker edition, a row lending its shares).
// One ledger serves all runs: its tables are put back as they were before each (OneLedgerRestarts.h).
// Posting follows the statement's order whatever the sorts did; the numbers new transactions, memo
// payees and memos take are compared as numbers new to the ledger all the same, the rest of every
// row exactly.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dialogs/FindDialog.h"
#include "dialogs/FontDialog.h"
#include "import/UnpostedFile.h"
#include "ledger/BoxHook.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/OneLedgerRestarts.h"
#include "register/RegisterGrid.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "testui/TestPrinter.h"

namespace kvtest {

template <class Fixture>
class RegisterMotions : public OneLedgerRestarts<Fixture> {
 protected:
  // The edition's rows prepared after the load, before any motion, alike on every run.
  virtual void prepareRows() = 0;

  // Sequences from seed 1 to `seeds`, each of `length` motions, against a Post with no motion.
  void expectMotionsChangeNothing(unsigned seeds, int length) {
    const Outcome still = run(std::nullopt, length);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(still.ledger.find("Transactions|"), std::string::npos);
    for (unsigned seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const Outcome moved = run(seed, length);
      if (::testing::Test::HasFatalFailure()) return;
      EXPECT_EQ(differences(moved.rowsAfterMotions, still.rowsAfterMotions), "") << "rows\n" << moved.log;
      // The files line for line in their order: a split line's rows too.
      EXPECT_EQ(moved.savedAfterMotions, still.savedAfterMotions) << "saved\n" << moved.log;
      EXPECT_EQ(differences(moved.postBoxes, still.postBoxes), "") << "boxes\n" << moved.log;
      EXPECT_EQ(differences(moved.ledger, still.ledger), "") << "ledger\n" << moved.log;
      EXPECT_EQ(moved.unpostedAfterPost, still.unpostedAfterPost) << "unposted file\n" << moved.log;
      if (::testing::Test::HasFailure()) return;
    }
  }

  int rowNamed(const std::string& name) {
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(Register::col::Name, r) == name) return r;
    ADD_FAILURE() << "no row " << name;
    return 1;
  }
  int rowOfCode(const std::string& code) {
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(Register::col::Code, r) == code) return r;
    ADD_FAILURE() << "no row of code " << code;
    return 1;
  }
  // The rows `rows` alone marked and posted, the statement's other rows left to its unposted file,
  // which File > Open reads back as an earlier version wrote it (asEarlierVersionsFile); the boxes
  // naming the rows it brings back without an account or leaves waiting are answered.
  void postThenOpenAsEarlierFile(const std::vector<int>& rows) {
    RegisterWindow& w = this->window();
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) {
      const bool mark = std::find(rows.begin(), rows.end(), r) != rows.end();
      if (Register::IsPostChecked(r) != mark) {
        EXPECT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, r)) << r;
      }
    }
    // The matched rows' statuses are carried too.
    this->ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) +
                               " Transactions for Mar?",
                           kv::mb::Yes);
    w.mnuFilePost.userClick();
    ASSERT_TRUE(this->ui->allAnswered());
    const kvtest::BoxHook told(*this->ui, kvtest::BoxHook::Answer([](const std::string& prompt) -> std::optional<int> {
      if (prompt.find(" came back from ") == std::string::npos) return std::nullopt;
      return kv::mb::OK;
    }));
    ASSERT_NO_FATAL_FAILURE(this->openUnposted(Fixture::asEarlierVersionsFile));
    // The register is the active window again once the file window is gone, as on the desktop.
    kv::RunEvent([&] { w.activatedByUser(); });
  }
  // The user gives the waiting row its account and marks it (its box answered).
  void chooseWaiting(int row, const std::string& account) {
    ASSERT_TRUE(Register::RowWaitsForCheck(row));
    if (this->window().grdKVTrn.GetText(Register::col::AccountName, row).empty()) this->giveAccount(row, account);
    this->ui->expectMsgBoxStartingWith("This row is marked to post.");
    kv::RunEvent([&] { this->window().grdKVTrn.userToggleCheck(Register::col::Post, row); });
    EXPECT_TRUE(this->ui->allAnswered());
    EXPECT_TRUE(Register::IsPostChecked(row));
  }
  // The row whose Charge or Deposit shows the amount.
  int rowShowing(const std::string& amount) {
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(Register::col::Charge, r) == amount || grid.GetText(Register::col::Deposit, r) == amount) return r;
    ADD_FAILURE() << "no row of " << amount;
    return 1;
  }
  // The user's click clears the row's Post? box: the first marked, unmatched and not waiting that
  // is none of `but` where `row` is 0.
  void leaveCleared(int row, const std::vector<int>& but = {}) {
    const kv::SpreadGrid& grid = this->window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt() && row == 0; ++r)
      if (Register::IsPostChecked(r) && !Register::IsRowMatched(r) && !Register::RowWaitsForCheck(r) &&
          std::find(but.begin(), but.end(), r) == but.end())
        row = r;
    ASSERT_GT(row, 0) << "no row to clear";
    ASSERT_TRUE(Register::IsPostChecked(row));
    kv::RunEvent([&] { this->window().grdKVTrn.userToggleCheck(Register::col::Post, row); });
    EXPECT_TRUE(this->ui->allAnswered());
    EXPECT_TRUE(Register::PostLeftClearedByUser(row));
  }
  // The row waits for the user's check, unmarked, as a post leaves it; `chosen`: the user's click
  // on its Post? box then marks it (its box answered).
  void leaveWaiting(int row, bool chosen) {
    Register::SetRowWaitsForCheck(row, true);
    Register::UncheckPostFlag(row);
    if (!chosen) return;
    this->ui->expectMsgBoxStartingWith("This row is marked to post.");
    kv::RunEvent([&] { this->window().grdKVTrn.userToggleCheck(Register::col::Post, row); });
    EXPECT_TRUE(this->ui->allAnswered());
    EXPECT_TRUE(Register::IsPostChecked(row));
  }

 private:
  struct Outcome {
    std::string rowsAfterMotions, savedAfterMotions, postBoxes, ledger, unpostedAfterPost, log;
  };

  std::string value(const std::string& sql) {
    const auto rows = this->other->execute(sql, {}).rows;
    return rows.empty() || rows.at(0).at(0).isNull() ? std::string() : rows.at(0).at(0).toText();
  }
  long long highest(const char* column, const char* table) {
    return static_cast<long long>(kv::Val(value(std::string("SELECT MAX(") + column + ") FROM " + table)));
  }

  // Every row of both grids as data: its cells' texts, its Post? and match states, the
  // status-change mark of its Status cell and its flags; in no order, as a sort moves rows.
  std::string gridRows() {
    std::vector<std::string> lines;
    const auto rowsOf = [&lines](const kv::SpreadGrid& grid, const char* which, bool registerGrid) {
      for (int r = 1; r <= grid.DataRowCnt(); ++r) {
        std::string line = which;
        for (int c = 1; c <= Register::kMaxCols; ++c) line += "|" + grid.GetText(c, r);
        line += "|mark " + std::to_string(grid.cellMarked(Register::col::Status, r));
        if (registerGrid)
          line += "|post " + std::to_string(Register::IsRowToBePosted(r)) + " matched " +
                  std::to_string(Register::IsRowMatched(r)) + " flag " + std::to_string(Register::IsStatusFlagSet(r)) +
                  " waits " + std::to_string(Register::RowWaitsForCheck(r)) + " chosen " +
                  std::to_string(Register::RowChosenToPost(r)) + " data " + std::to_string(grid.RowData(r));
        lines.push_back(std::move(line));
      }
    };
    rowsOf(this->window().grdKVTrn, "register", true);
    rowsOf(this->window().grdHVTrn, "ledger", false);
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  // The lines of `a` not in `b` ("-") and of `b` not in `a` ("+"), both given as sorted lines.
  static std::string differences(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = kv::SplitAnyLines(a), y = kv::SplitAnyLines(b);
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(onlyA));
    std::set_difference(y.begin(), y.end(), x.begin(), x.end(), std::back_inserter(onlyB));
    std::string text;
    for (const std::string& line : onlyA) text += "- " + line + "\n";
    for (const std::string& line : onlyB) text += "+ " + line + "\n";
    return text;
  }

  // The lines a save of the rows still to post writes, in their order.
  std::string savedLines() {
    const std::string path = this->statements.file("motions.unp");
    std::filesystem::remove(path);
    UnpostedFile::SaveUnpostedTransactions(path);
    return kv::FileExists(path) ? kv::ReadWholeFile(path) : std::string("(none)");
  }

  // Every table posting writes, row for row in no order; a number new to the ledger (of a
  // transaction, a memo or a memo payee made by the post) reads "new" and its place after the
  // ledger's highest (so the row each took is compared), a memo payee's by its name.
  std::string ledgerRows(long long transactions, long long memos, long long memoPayees) {
    const auto newer = [](const kv::FieldValue& v, long long than) {
      return !v.isNull() && static_cast<long long>(kv::Val(v.toText())) > than;
    };
    const auto after = [](const kv::FieldValue& v, long long than) {
      return "new " + std::to_string(static_cast<long long>(kv::Val(v.toText())) - than);
    };
    const auto text = [](const kv::FieldValue& v) {
      const std::string t = v.isNull() ? "NULL" : v.toText();
      return kv::IsNumeric(t) ? kv::GeneralNumber(kv::Val(t)) : t;
    };
    std::vector<std::string> lines;
    for (const char* table : this->kTables) {
      const auto result = this->other->execute(std::string("SELECT * FROM ") + table, {});
      for (const auto& row : result.rows) {
        std::string line = table;
        for (std::size_t i = 0; i < row.size(); ++i) {
          const std::string& column = result.columns->names.at(i);
          std::string shown = text(row[i]);
          if ((column == "Trans_No" || column == "Inv_Trans") && newer(row[i], transactions))
            shown = after(row[i], transactions);
          if ((column == "Memo_No" || column == "Memo_Ptr" || column == "InvMemo_No") && newer(row[i], memos))
            shown = after(row[i], memos);
          if (column == "Memo_Pay_No" && newer(row[i], memoPayees)) shown = after(row[i], memoPayees);
          if (column == "Pay_No" && std::string(table) == "Transactions" && !row[i].isNull() &&
              -static_cast<long long>(kv::Val(row[i].toText())) > memoPayees)
            shown = "memo " + value("SELECT Memo_Pay_Name FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024 AND "
                                    "Memo_Pay_No = " + std::to_string(-static_cast<long long>(kv::Val(row[i].toText()))));
          line += "|" + shown;
        }
        lines.push_back(std::move(line));
      }
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  // ---- the motions ----

  static std::vector<int> shownRows(const kv::SpreadGrid& grid) {
    std::vector<int> rows;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (!grid.RowHidden(r)) rows.push_back(r);
    return rows;
  }
  static std::vector<int> shownCols(const kv::SpreadGrid& grid) {
    std::vector<int> cols;
    for (int c = 1; c <= grid.MaxCols(); ++c)
      if (grid.ColShown(c)) cols.push_back(c);
    return cols;
  }
  // The cell `rows` and `cols` steps from the active one among those shown, as the desktop's table
  // moves its current cell (over hidden rows and columns, stopping at the edges); the grid reports
  // the move as the user's.
  static void step(kv::SpreadGrid& grid, int cols, int rows) {
    const std::vector<int> r = shownRows(grid), c = shownCols(grid);
    if (r.empty() || c.empty()) return;
    const auto at = [](const std::vector<int>& v, int now, int by) {
      const auto it = std::lower_bound(v.begin(), v.end(), now);
      const int i = static_cast<int>(it - v.begin()) + by;
      return v[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
    };
    const int row = at(r, grid.ActiveRow(), rows), col = at(c, grid.ActiveCol(), cols);
    kv::RunEvent([&] { grid.userMoveTo(col, row); });
  }
  // Tab and Shift+Tab: the next (previous) cell shown, on to the next (previous) row at the end.
  static void tab(kv::SpreadGrid& grid, bool back) {
    const std::vector<int> c = shownCols(grid);
    if (c.empty()) return;
    const bool atEnd = back ? grid.ActiveCol() <= c.front() : grid.ActiveCol() >= c.back();
    if (!atEnd) return step(grid, back ? -1 : 1, 0);
    const std::vector<int> r = shownRows(grid);
    const auto it = std::find(r.begin(), r.end(), grid.ActiveRow());
    if (it == r.end() || (back ? it == r.begin() : it + 1 == r.end())) return;
    const int row = back ? *(it - 1) : *(it + 1), col = back ? c.back() : c.front();
    kv::RunEvent([&] { grid.userMoveTo(col, row); });
  }

  // One motion drawn from `random`, told in `log`.
  void move(std::mt19937& random, std::string& log) {
    RegisterWindow& w = this->window();
    kv::SpreadGrid& reg = w.grdKVTrn;
    kv::SpreadGrid& led = w.grdHVTrn;
    const auto pick = [&random](const auto& v) { return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(random)]; };
    const auto draw = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    switch (draw(17)) {
      case 0:
      case 1:
      case 2: {
        const std::vector<int> rows = shownRows(reg);
        if (rows.empty()) break;
        const int c = pick(shownCols(reg)), r = pick(rows);
        log += "click " + std::to_string(c) + "," + std::to_string(r) + "; ";
        kv::test::clickCell(reg, c, r);
        break;
      }
      case 3: {
        const std::vector<int> rows = shownRows(led);
        if (rows.empty()) break;
        const int c = pick(shownCols(led)), r = pick(rows);
        log += "ledger click " + std::to_string(c) + "," + std::to_string(r) + "; ";
        kv::test::clickCell(led, c, r);
        break;
      }
      case 4: {
        const bool back = draw(2) == 1;
        log += back ? "Shift+Tab; " : "Tab; ";
        tab(reg, back);
        break;
      }
      case 5:
        log += "Return; ";
        kv::test::pressKey(w, kv::key::Return);
        break;
      case 6:
      case 7: {
        const int d = draw(4);
        log += std::string(d == 0 ? "Up" : d == 1 ? "Down" : d == 2 ? "Left" : "Right") + "; ";
        step(reg, d == 2 ? -1 : d == 3 ? 1 : 0, d == 0 ? -1 : d == 1 ? 1 : 0);
        break;
      }
      case 8: {
        const int d = draw(4);
        log += std::string(d == 0 ? "Home" : d == 1 ? "End" : d == 2 ? "Ctrl+Home" : "Ctrl+End") + "; ";
        step(reg, d == 0 ? -1000 : d == 1 ? 1000 : 0, d == 2 ? -1000 : d == 3 ? 1000 : 0);
        break;
      }
      case 9: {
        const bool up = draw(2) == 0;
        log += up ? "PgUp; " : "PgDn; ";
        step(reg, 0, up ? -10 : 10);
        break;
      }
      case 10: {
        kv::SpreadGrid& grid = draw(3) == 0 ? led : reg;
        const int c = pick(shownCols(grid));
        log += std::string(&grid == &reg ? "" : "ledger ") + "heading sort " + std::to_string(c) + "; ";
        kv::RunEvent([&] { grid.userDoubleClick(c, 0); });
        break;
      }
      case 11: {
        const std::vector<int> rows = shownRows(reg);
        if (rows.empty()) break;
        const int c = pick(shownCols(reg)), r = pick(rows);
        log += "right-click " + std::to_string(c) + "," + std::to_string(r) + ", Sort; ";
        this->ui->expectPopup("mnuPopup", [&w](kv::Menu&) { return w.mnupuSort.Enabled() ? &w.mnupuSort : nullptr; });
        kv::RunEvent([&] {
          if (reg.userContextPress(c, r) && reg.MouseDown) reg.MouseDown(kv::mousebutton::Right, 0, 0, 0);
        });
        break;
      }
      case 12: {
        static const char* const texts[] = {"C", "Clr", "O", "Salary", "ACME", "1,450.00", "Posted", "zzz"};
        const std::string text = pick(std::vector<std::string>(std::begin(texts), std::end(texts)));
        log += "Find " + text + "; ";
        this->ui->onModal("frmFind", [text](kv::Form& f) {
          auto& find = static_cast<FindDialog&>(f);
          kv::test::type(find.cboFind, text);
          kv::test::click(find.cmdFind(0));
        });
        w.mnuFind.userClick();
        break;
      }
      case 13:
        log += "View > Matched Transactions; ";
        w.mnuViewMatched.userClick();
        break;
      case 14: {
        const bool bold = draw(2) == 0;
        log += bold ? "Font bold; " : "Font regular; ";
        this->ui->onModal("frmFont", [bold](kv::Form& f) {
          auto& font = static_cast<FontDialog&>(f);
          kv::test::choose(font.lstFont(2), bold ? "Bold" : "Reqular");
          kv::test::pressKey(font, kv::key::Return);
        });
        w.mnuFont.userClick();
        break;
      }
      case 15:
        if (draw(2) == 0) {
          log += "Print New Transactions; ";
          w.mnuFilePrint.userClick();
        } else {
          log += "Print Screen; ";
          w.mnuFilePrintScreen.userClick();
        }
        break;
      case 16:
        log += "Transactions Summary; ";
        this->closeSummary();
        w.mnuViewTransSummary.userClick();
        break;
    }
  }

  // A run: a fresh start, the rows prepared, `length` motions of the seed's sequence (none without
  // a seed), then Post.
  Outcome run(std::optional<unsigned> seed, int length) {
    Outcome out;
    this->restart();
    if (::testing::Test::HasFatalFailure()) return out;
    prepareRows();
    if (::testing::Test::HasFatalFailure()) return out;
    const long long transactions = highest("Trans_No", "Transactions"), memos = highest("Memo_No", "Memos"),
                    memoPayees = highest("Memo_Pay_No", "MemoPayees");
    const std::string rowsBefore = gridRows();
    RegisterWindow& w = this->window();
    if (seed) {
      std::mt19937 random(*seed);
      const kv::test::TestPrinter printer;
      // The boxes a motion may show, answered as a user goes on; any other is a motion that did more.
      kvtest::BoxHook boxes(*this->ui, kvtest::BoxHook::Answer([&out](const std::string& prompt) -> std::optional<int> {
        if (prompt == "Print New Transactions?") return kv::mb::Yes;
        if (prompt == "No transactions to print.") return kv::mb::OK;
        if (prompt.rfind("Text:", 0) == 0) return kv::mb::No;
        ADD_FAILURE() << "a motion showed: " << prompt << "\n" << out.log;
        return kv::mb::OK;
      }));
      for (int i = 0; i < length && !::testing::Test::HasFatalFailure(); ++i) move(random, out.log);
      // Every other sequence posts with the matched rows hidden from view.
      if (*seed % 2 == 1 && w.mnuViewMatched.Checked()) {
        out.log += "View > Matched Transactions; ";
        w.mnuViewMatched.userClick();
      }
      EXPECT_TRUE(this->ui->allAnswered()) << out.log;
    }
    out.rowsAfterMotions = gridRows();
    EXPECT_EQ(differences(out.rowsAfterMotions, rowsBefore), "") << out.log;
    out.savedAfterMotions = savedLines();
    {
      std::vector<std::string> shown;
      kvtest::BoxHook answers(*this->ui, kvtest::BoxHook::Answer([&shown](const std::string& prompt) -> std::optional<int> {
        // A box naming several rows names them in the register's order, which a sort changes.
        std::vector<std::string> lines = kv::SplitAnyLines(prompt);
        std::sort(lines.begin(), lines.end());
        std::string box;
        for (const std::string& line : lines) box += (box.empty() ? "" : " / ") + line;
        shown.push_back(box);
        if (prompt.rfind("Post ", 0) == 0) return kv::mb::Yes;
        if (prompt.rfind("All transactions posted.", 0) == 0) return kv::mb::No;
        return kv::mb::OK;
      }));
      w.mnuFilePost.userClick();
      std::sort(shown.begin(), shown.end());
      for (const std::string& box : shown) out.postBoxes += box + "\n";
    }
    out.ledger = ledgerRows(transactions, memos, memoPayees);
    const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    out.unpostedAfterPost = kv::FileExists(unposted) ? kv::ReadWholeFile(unposted) : "(none)";
    return out;
  }

};

}  // namespace kvtest
