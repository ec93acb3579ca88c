// The transaction summary and its window over the register on the demo ledger, on both engines:
// code rows, groups and subtotals, the reconcile block, row moves, the pop-up menu and printing.
#include "posting/TransactionSummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Session.h"
#include "import/OfxBankStatements.h"
#include "import/StatementDates.h"
#include "posting/PostingFixture.h"
#include "platform/grids/CellValues.h"
#include "posting/SummaryWindow.h"
#include "register/DownloadContext.h"
#include "testui/Drivers.h"

namespace {

using namespace Register;

class SummaryTest : public kvtest::PostingLedger {
 protected:
  void SetUp() override {
    PostingLedger::SetUp();
    if (IsSkipped()) return;
    TransactionSummary::reset();
    Session::JournalAccountNo() = journal();
    ReadBankAccountNumber(journal());
    // The journal's ledger balance of March is 1,000.00.
    db->execute("UPDATE Balances SET Balance3 = 1000 WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = ?",
                {journal()});
    // The statement: deposits of 300.00 and 100.00 and a check of 50.00; the 100.00 matched a
    // ledger deposit; closing balance 1,250.00.
    line(1, "DEP", "03012024", "300.00", "Pay");
    line(2, "DEP", "03022024", "100.00", "Refund");
    line(3, "CHECK", "03032024", "-50.00", "Check", "1001");
    tally(7, 2, 400);
    tally(11, 1, -50);
    MatchedTotal() = 100;
    SetStatementBalance("20240331", "1250.00");
  }
  void tally(int position, int count, double amount) {
    CodeTallies(0).count[static_cast<std::size_t>(position)] = count;
    CodeTallies(0).total[static_cast<std::size_t>(position)] = amount;
  }
  TransactionSummary::Counters counters() const {
    TransactionSummary::Counters c;
    c.downloadedCount = CodeTallies(0).count;
    c.downloadedAmount = CodeTallies(0).total;
    c.postedCount = CodeTallies(1).count;
    c.postedAmount = CodeTallies(1).total;
    return c;
  }
  // The window filled as the summary command fills it.
  void fill() { fill(window); }
  void fill(SummaryWindow& w) {
    w.Load();
    TransactionSummary::FillSummary(w, counters(), "Main Street Bank", "");
  }
  // The visible rows, Description and columns 3 to 8 as shown.
  std::string visible() {
    kv::FlexGrid& g = window.flexKVSum;
    std::string out;
    for (int r = 1; r <= TransactionSummary::GetLastSummaryRow(); ++r) {
      if (g.RowHidden(r)) continue;
      out += g.TextMatrix(r, 2)();
      for (int c = 3; c <= 8; ++c) out.append("|").append(g.TextDisplay(r, c));
      out += "\n";
    }
    return out;
  }
  std::string reconcile() { return reconcile(window); }
  static std::string reconcile(SummaryWindow& w) {
    kv::FlexGrid& g = w.flexKVSum;
    std::string out;
    for (int r = TransactionSummary::GetLastSummaryRow() + 1; r < g.Rows(); ++r)
      out += g.TextMatrix(r, 2)() + "|" + g.TextMatrix(r, 8)() + "\n";
    return out;
  }
  void TearDown() override {
    if (window.Loaded()) window.Unload();
    TransactionSummary::reset();
    PostingLedger::TearDown();
  }

  SummaryWindow window;
};

// Asset account, before any posting: B 1,000.00 with T 350.00 and a match of 100.00 gives a new
// balance of 1,250.00, which is the statement's: the difference is zero.
TEST_P(SummaryTest, CodeRowsGroupsAndTheReconcileExample) {
  fill();
  EXPECT_EQ(window.Caption(), "Korvane Transactions Summary");
  EXPECT_EQ(window.lblRecTitle(4).Caption(), "Main Street Bank Bank Account Number: XXXXXX5678");
  EXPECT_EQ(window.lblRecTitle(5).Caption(), "Month: Mar");
  EXPECT_EQ(visible(),
            "Deposit|2|400.00||0.00|2|400.00\n"
            "Subtotal|2|400.00||0.00|2|400.00\n"
            "Check|1|-50.00||0.00|1|-50.00\n"
            "Subtotal|1|-50.00||0.00|1|-50.00\n"
            "Total|3|350.00||0.00|3|350.00\n");
  const std::string date = StatementDates::OfxDateToShortDate("20240331");
  EXPECT_EQ(reconcile(),
            "|\n"
            "Balance (Halvorn)|1,000.00\n"
            "+ Total Transactions|350.00\n"
            "- Match Transactions|-100.00\n"
            "= New Balance|1,250.00\n"
            "|\n"
            "New Balance|1,250.00\n"
            "- Balance as of " + date + "|-1,250.00\n"
            "= Difference|.00\n");
  EXPECT_EQ(window.flexKVSum.TextMatrix(0, 4)(), "Amount\r\nfrom Bank");
  // Seventeen code rows, two group subtotals and the grand total stand above the block.
  EXPECT_EQ(TransactionSummary::GetLastSummaryRow(), 20);
}

// A credit card: what the statement owes counts the other way round; without a closing balance
// the block ends at the new balance (its nine rows all there).
TEST_P(SummaryTest, ACreditCardCountsTheOtherWayRound) {
  Session::JournalAccountNo() = ledger->demo().creditCard;
  ReadBankAccountNumber(ledger->demo().creditCard);
  db->execute("UPDATE Balances SET Balance3 = -200 WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = ?",
              {ledger->demo().creditCard});
  SetStatementBalance("", "");
  fill();
  EXPECT_EQ(reconcile(),
            "|\n"
            "Balance (Halvorn)|200.00\n"
            "- Total Transactions|-350.00\n"
            "+ Match Transactions|100.00\n"
            "= New Balance|-50.00\n"
            "|\n|\n|\n|\n");
}

// Another user makes the journal a credit card after the load: the block counts as for a credit
// card, the ledger's balance and the totals alike, where the totals took the class the load read
// and the balance the one the ledger holds, and the new balance came to 450.00 instead of -50.00.
TEST_P(SummaryTest, TheJournalsClassIsTheOneTheLedgerHoldsWhenTheSummaryIsMade) {
  const kv::FieldValue card =
      db->execute("SELECT Account_Code FROM Accounts WHERE Entity_No = 1 AND Account_No = ?", {ledger->demo().creditCard})
          .rows.at(0)
          .at(0);
  db->execute("UPDATE Accounts SET Account_Code = ? WHERE Entity_No = 1 AND Account_No = ?", {card, journal()});
  db->execute("UPDATE Balances SET Balance3 = -200 WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = ?",
              {journal()});
  SetStatementBalance("", "");
  fill();
  EXPECT_EQ(reconcile(),
            "|\n"
            "Balance (Halvorn)|200.00\n"
            "- Total Transactions|-350.00\n"
            "+ Match Transactions|100.00\n"
            "= New Balance|-50.00\n"
            "|\n|\n|\n|\n");
}

// A figure that could not be read is no 0: the new balance and the difference built on it stay
// empty, whether the statement's closing balance is no number (its error box answered Ignore) or
// the ledger's balance is missing (the ledger lost, its loss told before).
class UnreadBalanceTest : public SummaryTest {
 protected:
  // The reconcile block of the asset account with T 350.00 and a match of 100.00.
  static std::string block(const std::string& balance, const std::string& newBalance, const std::string& statement,
                           const std::string& difference) {
    return "|\nBalance (Halvorn)|" + balance + "\n+ Total Transactions|350.00\n- Match Transactions|-100.00\n" +
           "= New Balance|" + newBalance + "\n|\nNew Balance|" + newBalance + "\n- Balance as of " +
           StatementDates::OfxDateToShortDate("20240331") + "|" + statement + "\n= Difference|" + difference + "\n";
  }
};

// The statement's figure is read whole: an exponent or more digits than an amount holds make no
// balance either, never one rounded into another.
TEST_P(UnreadBalanceTest, TheStatementsBalance) {
  for (const char* figure : {"n/a", "1e3", "99999999999999.99", "1e309"}) {
    SCOPED_TRACE(figure);
    SetStatementBalance("20240331", figure);
    ui->expectMsgBox("Error: 13 Type mismatch\r\nwhile viewing Reconcile of Transaction Summary", kv::mb::Ignore);
    SummaryWindow summary;
    fill(summary);
    EXPECT_EQ(reconcile(summary), block("1,000.00", "1,250.00", "", ""));
    EXPECT_TRUE(ui->allAnswered());
    summary.Unload();
    TransactionSummary::reset();
  }
}

TEST_P(UnreadBalanceTest, TheLedgersBalance) {
  LedgerConnection::EnsureConnection();
  kv::Connection& program = *LedgerConnection::SQLConnection();
  program.Close();
  program.OpenFailureTold(kv::RuntimeError(kv::err::DbLocked, "gone"));
  fill();
  EXPECT_EQ(reconcile(), block("", "", "-1,250.00", ""));
}

// The block's sums never wrap: figures beyond whole cents of 64 bits (a total of many lines, a
// ledger's balance) keep their sign and size. Before, the New Balance of a check of
// 100,000,000,000,000,000.00 showed -92,233,720,368,547,758.08. Beyond fifteen digits a figure is
// shown as near as a double holds it, so the sums are checked to that nearness.
TEST_P(SummaryTest, SumsBeyondWholeCentsOfSixtyFourBitsNeverWrap) {
  tally(11, 1, -1e17);
  SetStatementBalance("20240331", "-100000000000000000");
  fill();
  kv::FlexGrid& g = window.flexKVSum;
  const int first = TransactionSummary::GetLastSummaryRow() + 1;
  const auto figure = [&](int offset) {
    return kv::cells::ParseNumber(g.TextMatrix(first + offset, 8)()).value_or(0);
  };
  EXPECT_EQ(g.TextMatrix(first + 1, 8)(), "1,000.00");
  EXPECT_NEAR(figure(2), 400 - 1e17, 64);         // + Total Transactions
  EXPECT_EQ(g.TextMatrix(first + 3, 8)(), "-100.00");
  EXPECT_NEAR(figure(4), 1300 - 1e17, 64);        // = New Balance
  EXPECT_EQ(g.TextMatrix(first + 7, 8)(), "100,000,000,000,000,000.00");
  EXPECT_NEAR(figure(8), 1300, 64);               // = Difference
}

// Rows the audit did not count show as "Invalid", a group of their own in the grand total.
TEST_P(SummaryTest, UncountedRowsShowAsInvalid) {
  line(4, "BOGUS", "03042024", "9.00", "Odd");
  line(5, "BOGUS", "03052024", "9.00", "Odd");
  fill();
  EXPECT_EQ(visible(),
            "Deposit|2|400.00||0.00|2|400.00\n"
            "Subtotal|2|400.00||0.00|2|400.00\n"
            "Check|1|-50.00||0.00|1|-50.00\n"
            "Subtotal|1|-50.00||0.00|1|-50.00\n"
            "Invalid|2|0.00||||\n"
            "Subtotal|2|0.00||0.00||0.00\n"
            "Total|5|350.00||0.00|3|350.00\n");
}

// Check moved after Deposit joins group 1; a row moved right above a subtotal gets a group and a
// subtotal of its own; the reconcile block follows the grand total.
TEST_P(SummaryTest, AMovedRowTakesTheGroupBelowIt) {
  fill();
  kv::FlexGrid& g = window.flexKVSum;
  const std::string block = reconcile();
  g.Select(8, 2);  // Check, the first row of group 2
  window.PrepareMenu();
  EXPECT_TRUE(window.mnuPUMoveRow.Enabled());
  EXPECT_EQ(window.mnuPURow(1).Caption(), "Deposit");
  EXPECT_EQ(window.mnuPURow(7).Caption(), "Subtotal");
  window.mnuPURow(1).userClick();
  EXPECT_EQ(visible(),
            "Deposit|2|400.00||0.00|2|400.00\n"
            "Check|1|-50.00||0.00|1|-50.00\n"
            "Subtotal|3|350.00||0.00|3|350.00\n"
            "Total|3|350.00||0.00|3|350.00\n");
  EXPECT_EQ(reconcile(), block);

  // Deposit to just above group 1's subtotal (row 8, after the hidden rows of group 1).
  g.Select(1, 2);
  window.mnuPURow(7).userClick();
  EXPECT_EQ(visible(),
            "Check|1|-50.00||0.00|1|-50.00\n"
            "Subtotal|1|-50.00||0.00|1|-50.00\n"
            "Deposit|2|400.00||0.00|2|400.00\n"
            "Subtotal|2|400.00||0.00|2|400.00\n"
            "Total|3|350.00||0.00|3|350.00\n");
  EXPECT_EQ(reconcile(), block);
}

// Move Row After is for one summary row: not a subtotal, the grand total, a reconcile row or a
// block of rows; Total needs more than one cell. A row dragged onto the reconcile block stays.
TEST_P(SummaryTest, WhatMayBeMoved) {
  fill();
  kv::FlexGrid& g = window.flexKVSum;
  const int total = TransactionSummary::GetLastSummaryRow();
  for (int row : {7, total, total + 3}) {
    g.Select(row, 2);
    window.PrepareMenu();
    EXPECT_FALSE(window.mnuPUMoveRow.Enabled()) << row;
    EXPECT_FALSE(window.mnuPUTotal.Enabled()) << row;
  }
  g.Select(1, 2, 8, 2);
  window.PrepareMenu();
  EXPECT_FALSE(window.mnuPUMoveRow.Enabled());
  EXPECT_TRUE(window.mnuPUTotal.Enabled());

  const std::string before = visible() + reconcile();
  g.userMouseOver(8, 0);
  g.MouseDown(kv::mousebutton::Left, 0, 0, 0);
  EXPECT_EQ(g.draggedRow(), 8);
  EXPECT_FALSE(g.userDropRow(total + 4));
  EXPECT_EQ(visible() + reconcile(), before);
  // By its handle onto row 2 it moves, and joins group 1.
  g.userMouseOver(8, 0);
  g.MouseDown(kv::mousebutton::Left, 0, 0, 0);
  EXPECT_TRUE(g.userDropRow(2));
  EXPECT_EQ(g.TextMatrix(2, 2)(), "Check");
  EXPECT_EQ(g.TextMatrix(2, 1)(), g.TextMatrix(3, 1)());
}

// Print shows no buttons, selection, grid lines or fixed colour, and puts all of them back.
TEST_P(SummaryTest, PrintRestoresWhatItChanged) {
  fill();
  kv::FlexGrid& g = window.flexKVSum;
  g.Select(1, 3, 8, 4);
  window.cmdKVSum(3).Value = true;
  EXPECT_EQ(ui->printedForms(), (std::vector<std::string>{"frmKVSum"}));
  EXPECT_EQ(g.BackColorFixed(), 0x8000000F);
  EXPECT_EQ(g.BackColorBkg(), 0x8000000C);
  EXPECT_EQ(g.GridLines(), 1);
  EXPECT_EQ(g.GridLinesFixed(), 1);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.RowSel(), 8);
  EXPECT_EQ(g.ColSel(), 4);
  EXPECT_TRUE(window.cmdKVSum(1).Visible());
}

// The register's Summary command shows the window modally; Ctrl+C copies the current cell and
// O&K closes it.
TEST_P(SummaryTest, TheSummaryCommandShowsTheWindow) {
  OfxBankStatements::SetStatementStartDate("20240301");
  OfxBankStatements::SetStatementEndDate("20240331");
  grid.SetText(col::Bank, 1, "Main Street Bank");
  ui->onModal("frmKVSum", [this](kv::Form& f) {
    auto& w = static_cast<SummaryWindow&>(f);
    std::string month("Month: Mar for Date Range: ");
    month.append(StatementDates::OfxDateToShortDate("20240301")).append(" - ");
    month.append(StatementDates::OfxDateToShortDate("20240331"));
    EXPECT_EQ(w.lblRecTitle(5).Caption(), month);
    EXPECT_TRUE(w.flexKVSum.Redraw());  // filled out of sight, shown drawing
    w.flexKVSum.Select(1, 4);
    w.flexKVSum.SetFocus();
    kv::test::pressKey(w, 'C', kv::shiftmask::Ctrl);
    EXPECT_EQ(ui->clipboard(), "400.00");
    kv::test::pressKey(w, kv::key::Return);
  });
  TransactionSummary::ShowTransactionSummary();
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, SummaryTest, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, UnreadBalanceTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
