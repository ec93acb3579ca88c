// The starting balance of a balance-sheet account changed in the chart window's grid: the change
// goes to every month of the account and, the other way, of the net-worth account 0, in one
// transaction; the system limit refuses it for either; the right and the closed month 1 are
// checked where the change is applied; undo puts back the amount the row had.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartGridEditing.h"
#include "base/Session.h"
#include "platform/db/Connection.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartStartingBalanceTest : public ChartFixture {
 protected:
  // The grid for Bank (rows CHECKING, SAVINGS, PETTY CASH) or Credit Cards (VISA), with the row
  // made the edit row.
  kv::SpreadGrid& showRow(ChartWindow& w, const std::string& category, int row) {
    kv::test::clickNode(w.tvwCOA, category);
    ui->advance(0.1);
    kv::SpreadGrid& g = w.grdAcct;
    g.SetFocus();
    g.SetActiveCell(3, row);
    g.userClick(3, row);
    return g;
  }
  // Months 0 to 12 of the account's row of the year, as stored.
  std::vector<std::string> months(std::int32_t account) {
    std::string columns;
    for (int m = 0; m <= 12; ++m) columns += (m ? ", " : "") + std::string("Balance") + std::to_string(m);
    const Rows r = rows("SELECT " + columns + " FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = " +
                        std::to_string(account));
    return r.empty() ? std::vector<std::string>{} : r[0];
  }
  static std::vector<std::string> all(const std::string& first, const std::string& rest, const std::string& march = {}) {
    std::vector<std::string> out(13, rest);
    out[0] = first;
    if (!march.empty()) out[3] = march;
    return out;
  }
  Rows ledgerState() { return rows("SELECT * FROM Balances WHERE Entity_No = 7 ORDER BY Account_No, Yr"); }
};

TEST_P(ChartStartingBalanceTest, TheChangeMovesEveryMonthOfTheAccountAndTheNetWorth) {
  seed(standardChart());
  balance(2, 100, 250);
  balance(5, -40, -40);
  balance(0, -60, -60);
  ChartWindow& w = open();
  // An asset from 100.00 to 200.00: +100.00 on its months, -100.00 on the net worth's.
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  ASSERT_TRUE(g.userEditCell(3, 1, "200"));
  EXPECT_EQ(months(2), all("200", "100", "350"));
  EXPECT_EQ(months(0), all("-160", "-100", "-160"));
  EXPECT_EQ(g.GetText(3, 1), "200.00");
  EXPECT_EQ(g.GetText(4, 1), "350.00");
  // A second change of the row is measured from the first; undo puts back what the row had.
  ASSERT_TRUE(g.userEditCell(3, 1, "150"));
  EXPECT_EQ(months(2), all("150", "50", "300"));
  kv::test::pressKey(w, kv::key::Escape);
  EXPECT_EQ(g.GetText(3, 1), "100.00");
  EXPECT_EQ(months(2), all("100", "0", "250"));
  EXPECT_EQ(months(0), all("-60", "0", "-60"));
  // A liability from 40.00 to 140.00: stored in its own sign, and the net worth the other way.
  showRow(w, "C_ 13", 1);
  ASSERT_TRUE(g.userEditCell(3, 1, "140"));
  EXPECT_EQ(months(5), all("-140", "-100", "-140"));
  EXPECT_EQ(months(0), all("40", "100", "40"));
  // The same amount again writes nothing.
  ASSERT_TRUE(g.userEditCell(3, 1, "140.00"));
  EXPECT_EQ(months(5), all("-140", "-100", "-140"));
}

// The balance is stored as the cell shows it while typing: 100.005 shows as 100.01, so 100.01 it is.
TEST_P(ChartStartingBalanceTest, TheAmountIsStoredAsTheCellShowsIt) {
  seed(standardChart());
  balance(2, 0, 0);
  balance(0, 0, 0);
  ChartWindow& w = open();
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  ASSERT_TRUE(g.userEditCell(3, 1, "100.005"));
  EXPECT_EQ(months(2), all("100.01", "100.01"));
  EXPECT_EQ(months(0), all("-100.01", "-100.01"));
  EXPECT_EQ(g.GetText(3, 1), "100.01");
  // The next change is measured from what was stored: 2.675 shows as 2.68.
  ASSERT_TRUE(g.userEditCell(3, 1, "2.675"));
  EXPECT_EQ(g.GetText(3, 1), "2.68");
  EXPECT_EQ(w.Caches.account(2).startBalance, 268);
  EXPECT_EQ(rows("SELECT ROUND(Balance0 * 100), ROUND(Balance12 * 100) FROM Balances WHERE Entity_No = 7 AND "
                 "Yr = 2004 AND Account_No = 2"),
            (Rows{{"268", "268"}}));
}

TEST_P(ChartStartingBalanceTest, PastTheLimitForTheAccountOrTheNetWorthItIsRefused) {
  seed(standardChart());
  balance(2, 100, 100);
  balance(0, 0, 0);
  exec("UPDATE Balances SET Balance7 = 9000000000000 WHERE Entity_No = 7 AND Account_No = 2");
  ChartWindow& w = open();
  const Rows before = ledgerState();
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  ui->expectMsgBox("Amount will exceed system limits of 9,000,000,000,009.99");
  ASSERT_TRUE(g.userEditCell(3, 1, "110"));
  EXPECT_EQ(g.GetText(3, 1), "100.00");
  EXPECT_EQ(ledgerState(), before);
  // The net worth is tested as it will be stored, its months losing what an asset gains: at the
  // limit, a fall of the asset by 0.01 would carry it past and is refused, a rise is taken.
  exec("UPDATE Balances SET Balance7 = 100 WHERE Entity_No = 7 AND Account_No = 2");
  exec("UPDATE Balances SET Balance9 = 9000000000009.99 WHERE Entity_No = 7 AND Account_No = 0");
  const Rows netWorthFull = ledgerState();
  ui->expectMsgBox("Amount will exceed system limits of 9,000,000,000,009.99");
  ASSERT_TRUE(g.userEditCell(3, 1, "99.99"));
  EXPECT_EQ(g.GetText(3, 1), "100.00");
  EXPECT_EQ(ledgerState(), netWorthFull);
  ASSERT_TRUE(g.userEditCell(3, 1, "100.01"));
  EXPECT_EQ(months(0)[9], "9000000000009.98");
}

// A number past what the grid's number cells hold is refused there with the limit's message, the
// cell keeping its amount and nothing written: a starting balance and, alike, a cost basis.
TEST_P(ChartStartingBalanceTest, ANumberPastWhatTheCellHoldsIsRefusedWithTheLimit) {
  seed(standardChart());
  balance(2, 100, 100);
  balance(0, -100, -100);
  ChartWindow& w = open();
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  const Rows before = ledgerState();
  struct Case {
    int col;
    const char* typed;
    const char* kept;
  };
  for (const Case& c : {Case{3, "99999999999", "100.00"}, Case{3, "-2000000010", "100.00"}, Case{20, "99999999999", "0.00"}}) {
    SCOPED_TRACE(c.typed);
    g.SetActiveCell(c.col, 1);
    ui->expectMsgBox("Amount will exceed system limits of 2,000,000,009.99");
    EXPECT_FALSE(g.userEditCell(c.col, 1, c.typed));
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(g.GetText(c.col, 1), c.kept);
    EXPECT_EQ(ledgerState(), before);
  }
  // The largest amount the cell holds is taken.
  ASSERT_TRUE(g.userEditCell(3, 1, "2000000009.99"));
  EXPECT_EQ(months(2), all("2000000009.99", "1999999909.99", "2000000009.99"));
}

// The net worth far below zero: an asset's rise of 100.00 would store -9,000,000,000,100.00 in
// it, past the limit, and a liability's fall of 100.00 likewise; each is refused with nothing
// written. The same rises on a net worth 100.00 further from the limit are taken.
TEST_P(ChartStartingBalanceTest, TheNetWorthIsTestedAsItWillBeStored) {
  seed(standardChart());
  balance(2, 0, 0);
  balance(5, -200, -200);
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 0, 2004)");
  ChartWindow& w = open();
  struct Case {
    const char* category;
    const char* typed;
    double netWorth;
    bool taken;
  };
  for (const Case& c : {Case{"C_ 9", "100", -9000000000000, false}, Case{"C_ 13", "100", -9000000000000, false},
                        Case{"C_ 9", "100", -8999999999900, true}}) {
    SCOPED_TRACE(std::string(c.category) + " at " + std::to_string(c.netWorth));
    exec("UPDATE Balances SET Balance0 = ?, Balance5 = ? WHERE Entity_No = 7 AND Account_No = 0 AND Yr = 2004",
         {c.netWorth, c.netWorth});
    kv::test::chooseMenu(w.mnuRefresh);
    kv::SpreadGrid& g = showRow(w, c.category, 1);
    const Rows before = ledgerState();
    if (!c.taken) ui->expectMsgBox("Amount will exceed system limits of 9,000,000,000,009.99");
    ASSERT_TRUE(g.userEditCell(3, 1, c.typed));
    if (!c.taken) {
      EXPECT_EQ(ledgerState(), before);
      continue;
    }
    EXPECT_EQ(months(0)[0], "-9000000000000");
    EXPECT_EQ(months(0)[5], "-9000000000000");
  }
}

TEST_P(ChartStartingBalanceTest, WithoutTheRightOrWithMonthOneClosedNothingIsWritten) {
  seed(standardChart());
  balance(2, 100, 100);
  ChartWindow& w = open();
  const Rows before = ledgerState();
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  EXPECT_TRUE(ChartGridEditing::CellEditAllowed(w, 3));
  w.Rights.startBalance = false;
  EXPECT_FALSE(ChartGridEditing::CellEditAllowed(w, 3));
  ChartGridEditing::ChangeStartingBalance(w, 100, 500, 4, 1);
  w.Rights.startBalance = true;
  Session::EntitySettings()[112] = 1;
  Session::EntitySettings()[116] = 2004;
  EXPECT_FALSE(ChartGridEditing::CellEditAllowed(w, 3));
  ChartGridEditing::ChangeStartingBalance(w, 100, 500, 4, 1);
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(g.GetText(3, 1), "100.00");
  // An income account has no starting balance.
  Session::EntitySettings()[112] = 0;
  kv::test::clickNode(w.tvwCOA, "C_ 17");
  ui->advance(0.1);
  g.SetActiveCell(3, 1);
  EXPECT_FALSE(ChartGridEditing::CellEditAllowed(w, 3));
  ChartGridEditing::ChangeStartingBalance(w, 0, 500, 16, 1);
  EXPECT_EQ(ledgerState(), before);
}

// Another user closes months through the host while the grid shows the cell open: a period that
// now holds month 1 of 2004 refuses the change with what happened, writes nothing and closes the
// cell; one that ends before 2004 lets it through.
TEST_P(ChartStartingBalanceTest, AMonthOneAnotherUserClosedSinceTheReadIsNotWritten) {
  struct Case {
    int closedMonth, closedYear;
    bool closed;
  };
  for (const Case c : {Case{3, 2004, true}, Case{12, 2003, false}}) {
    SCOPED_TRACE(std::to_string(c.closedMonth) + "/" + std::to_string(c.closedYear));
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    reseed(standardChart());
    // The program read the period open.
    Session::EntitySettings()[112] = Session::EntitySettings()[116] = 0;
    balance(2, 100, 100);
    ChartWindow& w = open();
    const Rows before = ledgerState();
    kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
    ASSERT_TRUE(ChartGridEditing::CellEditAllowed(w, 3));
    exec("UPDATE Entity SET Opt_Closed_Months = ?, Opt_Closed_Year = ? WHERE Entity_No = 7",
         {c.closedMonth, c.closedYear});
    if (c.closed)
      ui->expectMsgBox("Another user has closed the period of this starting balance.\r\n\r\nThe change was not saved.");
    g.userEditCell(3, 1, "500");
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(g.GetText(3, 1), c.closed ? "100.00" : "500.00");
    EXPECT_EQ(ChartGridEditing::CellEditAllowed(w, 3), !c.closed);
    if (c.closed) EXPECT_EQ(ledgerState(), before);
    else EXPECT_EQ(months(2), all("500", "400", "500"));
  }
}

TEST_P(ChartStartingBalanceTest, AFailureAtEitherWriteLeavesLedgerAndMemoryAsTheyWere) {
  seed(standardChart());
  balance(2, 100, 250);
  balance(0, -100, -100);
  ChartWindow& w = open();
  kv::SpreadGrid& g = showRow(w, "C_ 9", 1);
  const Rows before = ledgerState();
  const double netWorth = w.Caches.account(0).startBalance;
  const auto connection = LedgerConnection::SQLConnection();
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    connection->SetFaultHook(kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed.")));
    ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox(ChartEdits::NotSavedMessage);
    ASSERT_TRUE(g.userEditCell(3, 1, "300"));
    connection->SetFaultHook(nullptr);
    EXPECT_EQ(connection->transactionDepth(), 0);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_EQ(w.Caches.account(2).startBalance, 10000);
    EXPECT_EQ(w.Caches.account(0).startBalance, netWorth);
    EXPECT_EQ(g.GetText(3, 1), "100.00");
  }
  ASSERT_TRUE(g.userEditCell(3, 1, "300"));
  EXPECT_EQ(months(2), all("300", "200", "450"));
  EXPECT_EQ(months(0), all("-300", "-200", "-300"));
  EXPECT_EQ(w.Caches.account(0).startBalance, netWorth - 20000);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartStartingBalanceTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
