#include "register/Matching.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Values.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"

namespace {

using namespace Register;

// Both grids as the display pass leaves them, filled by hand. Options: 7 days, 7 for checks.
class Matching : public kvtest::RegisterTest {
 protected:
  Matching() {
    TransactionCodes::OFXTrnTypeList();
    RegisterOptions::SetNumberofMatchDays(7);
    RegisterOptions::SetNumberofMatchDaysforChecks(7);
    LayoutRegisterColumns(ledger, 1, kMaxCols);
    bind();
  }
  void bind() {
    BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger, .sbrStatusBar = &status, .mnuViewMatched = &viewMatched});
  }
  // A statement row, complete for posting: amount > 0 a deposit, < 0 a charge.
  void row(int r, const char* id, const char* date, double amount, const char* status = "C") {
    grid.SetText(col::Code, r, "DEBIT");
    grid.SetText(col::Id, r, id);
    grid.SetText(col::LedgerDate, r, date);
    grid.SetText(amount > 0 ? col::Deposit : col::Charge, r, kv::GeneralNumber(amount > 0 ? amount : -amount));
    grid.SetText(col::Status, r, status);
    grid.SetText(col::Payee, r, "Acme");
    grid.SetText(col::AccountName, r, "Groceries");
    grid.SetText(col::AcctNo, r, "21");
    SetCheckCell(grid, col::Post, r, true);
  }
  void ledgerRow(int r, const char* id, const char* date, double amount, const char* status = "C") {
    ledger.SetText(col::Source, r, std::to_string(100 + r));
    ledger.SetText(col::Id, r, id);
    ledger.SetText(col::LedgerDate, r, date);
    ledger.SetText(amount > 0 ? col::Deposit : col::Charge, r, kv::GeneralNumber(amount > 0 ? amount : -amount));
    ledger.SetText(col::Status, r, status);
  }
  std::string matchNo(const kv::SpreadGrid& g, int r) const { return g.GetText(col::MatchNo, r); }
  std::string post(int r) const { return grid.GetText(col::Post, r); }

  // Check 1001 (statuses differ), a deposit of 300.00 against three ledger deposits of one day
  // whose seed has the row's status, and a charge without a partner.
  void statement() {
    row(1, "1001", "03/10/2024", -50, "C");
    row(2, "Dep", "03/10/2024", 300, "O");
    row(3, "Chg", "03/10/2024", -10, "C");
    ledgerRow(1, "1001", "03/12/2024", -50, "O");
    ledgerRow(2, "Dep", "03/11/2024", 100, "O");
    ledgerRow(3, "Dep", "03/11/2024", 150, "C");
    ledgerRow(4, "Dep", "03/11/2024", 50, "C");
    ledgerRow(5, "Chg", "03/10/2024", -20, "C");
  }

  kv::Menu viewMatched{form, "mnuViewMatched"};
};

TEST_F(Matching, ARunPairsRowsAndMarksTheirCells) {
  statement();
  status.Panels(1).Text = "busy";
  MatchTransactions(true);

  EXPECT_TRUE(IsRowMatched(1));
  EXPECT_EQ(matchNo(grid, 1), "1");
  EXPECT_EQ(matchNo(ledger, 1), "1");
  EXPECT_EQ(post(1), "Clr");
  EXPECT_TRUE(IsStatusFlagSet(1));
  EXPECT_TRUE(ledger.cellMarked(col::Status, 1));
  EXPECT_TRUE(IsRowToBePosted(1));

  // The group: every member carries number 2; the Post? text is the one against the seed, while
  // the members of another status marked the row.
  EXPECT_TRUE(IsRowMatched(2));
  for (int l : {2, 3, 4}) {
    EXPECT_EQ(matchNo(ledger, l), "2") << l;
    EXPECT_TRUE(IsLedgerRowMatched(l));
  }
  EXPECT_EQ(post(2), " ");
  EXPECT_TRUE(IsStatusFlagSet(2));
  EXPECT_FALSE(ledger.cellMarked(col::Status, 2));
  EXPECT_TRUE(ledger.cellMarked(col::Status, 3));

  EXPECT_FALSE(IsRowMatched(3));
  EXPECT_TRUE(grid.cellLocked(col::Match, 3));
  EXPECT_EQ(grid.cellFormat(col::Match, 3).type, kv::spread::TypeStaticText);
  EXPECT_EQ(grid.GetValue(col::Post, 3), "1");
  EXPECT_FALSE(IsLedgerRowMatched(5));
  EXPECT_EQ(matchNo(ledger, 5), "");

  // Matched rows are hidden; the total is theirs; the status bar is cleared.
  for (int r : {1, 2}) EXPECT_TRUE(grid.RowHidden(r)) << r;
  EXPECT_FALSE(grid.RowHidden(3));
  for (int l : {1, 2, 3, 4}) EXPECT_TRUE(ledger.RowHidden(l)) << l;
  EXPECT_FALSE(ledger.RowHidden(5));
  EXPECT_DOUBLE_EQ(GetMatchedTotal(), 250);
  EXPECT_EQ(MatchCount(), 2);
  EXPECT_EQ(statusText(), "");

  // Posting walks a pair.
  EXPECT_EQ(FindMatchedLedgerRow(2, 1), 2);
  EXPECT_EQ(FindMatchedLedgerRow(2, 3), 3);
  EXPECT_EQ(FindMatchedLedgerRow(2, 5), 0);
  EXPECT_EQ(FindMatchedLedgerRow(2, 9), 0);
  EXPECT_EQ(FindMatchedLedgerRow(3, 1), 0);
  EXPECT_EQ(LastLedgerRowOfMatch(2), 4);
  EXPECT_EQ(RegisterRowOfLedgerMatch(3), 2);
  EXPECT_EQ(RegisterRowOfLedgerMatch(5), 0);
  EXPECT_EQ(GetLedgerRowTransNo(3), 103);
  SetLedgerRowStatus(1, "C");
  EXPECT_FALSE(ledger.cellMarked(col::Status, 1));
  EXPECT_EQ(ledger.GetText(col::Status, 1), "C");
}

// The Match? cell of every row the run leaves unmatched is locked, in runs at the start, between
// pairs and at the end; a row paired in the first pass keeps its cell open, and a row paired in
// the second keeps the lock of the first; rows past the data are left alone.
TEST_F(Matching, UnmatchedRowsLockTheirMatchCells) {
  row(1, "Chg", "03/10/2024", -11);
  row(2, "Chg", "03/10/2024", -12);
  row(3, "1001", "03/10/2024", -50);
  row(4, "Chg", "03/10/2024", -13);
  row(5, "1002", "03/10/2024", -60);
  row(6, "Dep", "03/10/2024", 300);
  row(7, "Chg", "03/10/2024", -14);
  ledgerRow(1, "1001", "03/10/2024", -50);
  ledgerRow(2, "1002", "03/10/2024", -60);
  ledgerRow(3, "Dep", "03/10/2024", 100);
  ledgerRow(4, "Dep", "03/10/2024", 200);
  MatchTransactions(false);
  // The cell's own lock: a static text counts as locked whatever it holds.
  const auto lockOf = [&](int r) {
    grid.Col = col::Match;
    grid.Row = r;
    return grid.Lock();
  };
  const bool matched[] = {false, false, true, false, true, true, false, false};
  const bool locked[] = {true, true, false, true, false, true, true, false};
  for (int r = 1; r <= 8; ++r) {
    EXPECT_EQ(IsRowMatched(r), matched[r - 1]) << r;
    EXPECT_EQ(lockOf(r), locked[r - 1]) << r;
    EXPECT_EQ(grid.cellFormat(col::Match, r).hAlign, kv::spread::AlignCenter) << r;
  }
  EXPECT_TRUE(grid.cellLocked(col::Match, 6));
}

// Amounts compare as their cells show them: a statement charge of 0.145 (the double lies just
// below the half) shows 0.15 and pairs with the ledger's 0.15, not its 0.14; a deposit of 0.305
// (shown 0.31) pairs with a day's 0.16 and 0.15. The matched total is what the rows show.
TEST_F(Matching, AmountsCompareAsTheCellsShowThem) {
  row(1, "Chg", "03/10/2024", -0.145);
  row(2, "Dep", "03/10/2024", 0.305);
  ledgerRow(1, "Chg", "03/10/2024", -0.14);
  ledgerRow(2, "Chg", "03/10/2024", -0.15);
  ledgerRow(3, "Dep", "03/11/2024", 0.16);
  ledgerRow(4, "Dep", "03/11/2024", 0.15);
  ASSERT_EQ(grid.GetText(col::Charge, 1), "0.15");
  ASSERT_EQ(grid.GetText(col::Deposit, 2), "0.31");
  MatchTransactions(false);
  EXPECT_EQ(LastLedgerRowOfMatch(1), 2);
  EXPECT_FALSE(IsLedgerRowMatched(1));
  EXPECT_EQ(FindMatchedLedgerRow(2, 1), 3);
  EXPECT_EQ(LastLedgerRowOfMatch(2), 4);
  EXPECT_DOUBLE_EQ(GetMatchedTotal(), 0.16);
}

TEST_F(Matching, ShownMatchedRowsStayShownAndCanBeHiddenLater) {
  statement();
  viewMatched.Checked = true;
  MatchTransactions(false);
  EXPECT_FALSE(grid.RowHidden(1));
  EXPECT_FALSE(ledger.RowHidden(2));
  ShowMatchedRows(false);
  EXPECT_TRUE(grid.RowHidden(1));
  EXPECT_TRUE(grid.RowHidden(2));
  EXPECT_FALSE(grid.RowHidden(3));
  EXPECT_TRUE(ledger.RowHidden(4));
  EXPECT_FALSE(ledger.RowHidden(5));
  ShowMatchedRows(true);
  EXPECT_FALSE(grid.RowHidden(1));
  EXPECT_FALSE(ledger.RowHidden(4));
}

// A second run (after an options change) starts clean: numbers from 1, no marks, every row shown,
// and a row the new run leaves unmatched can be posted again.
TEST_F(Matching, ASecondRunStartsClean) {
  statement();
  MatchTransactions(false);
  RegisterOptions::SetNumberofMatchDaysforChecks(1);
  MatchTransactions(false);
  EXPECT_FALSE(IsRowMatched(1));
  EXPECT_EQ(matchNo(ledger, 1), "");
  EXPECT_EQ(FindMatchedLedgerRow(1, 1), 0);
  EXPECT_FALSE(IsStatusFlagSet(1));
  EXPECT_FALSE(ledger.cellMarked(col::Status, 1));
  EXPECT_FALSE(grid.RowHidden(1));
  EXPECT_FALSE(ledger.RowHidden(1));
  EXPECT_EQ(grid.cellFormat(col::Post, 1).type, kv::spread::TypeCheckBox);
  EXPECT_FALSE(grid.cellLocked(col::Post, 1));
  EXPECT_TRUE(IsPostChecked(1));
  // The formerly matched rows' Match? cells are empty centred static texts again, in both grids.
  for (kv::SpreadGrid* g : {&grid, &ledger}) {
    EXPECT_EQ(g->GetText(col::Match, 1), "");
    EXPECT_EQ(g->cellFormat(col::Match, 1).type, kv::spread::TypeStaticText);
    EXPECT_EQ(g->cellFormat(col::Match, 1).hAlign, kv::spread::AlignCenter);
  }
  EXPECT_EQ(matchNo(grid, 2), "1");
  EXPECT_EQ(MatchCount(), 1);
  EXPECT_DOUBLE_EQ(GetMatchedTotal(), 300);
}

TEST_F(Matching, AnEmptyLedgerLeavesEveryRowUnmatched) {
  statement();
  MatchTransactions(false);
  ledger.MaxRows = 0;
  ledger.MaxRows = 100;
  MatchTransactions(true);
  EXPECT_DOUBLE_EQ(GetMatchedTotal(), 0);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FALSE(IsRowMatched(r)) << r;
    EXPECT_FALSE(grid.RowHidden(r)) << r;
    EXPECT_TRUE(IsPostChecked(r)) << r;
  }
}

// A statement line whose split lines are in the ledger is found by its payee as the grids name
// it: a payee of the list by the Pay# of the row and of the ledger rows, whatever each is called
// there (another user renamed it after the row was filled); a row of no such payee by its name.
// A payee of another number of the row's name is not the row's.
TEST_F(Matching, SplitLinesAreOfThePayeeThePayNumberNames) {
  const struct {
    const char* payee;
    const char* payNo;
  } rows[] = {{"Gas-N-Go", "4"}, {"Farmers Market", ""}, {"Acme", "5"}};
  const struct {
    int row;  // the statement row of the day and amount
    const char* payee;
    const char* payNo;
    double amount;
  } lines[] = {{1, "GasNGo Station", "4", -30}, {1, "GasNGo Station", "4", -15.67}, {2, "Farmers Market", "", -12},
               {2, "FARMERS MARKET", "9", -8}, {3, "Acme", "6", -6}, {3, "Acme", "6", -4}};
  const char* days[] = {"03/23/2024", "03/14/2024", "03/15/2024"};
  const double amounts[] = {-45.67, -20, -10};
  for (int r = 1; r <= 3; ++r) {
    row(r, "Chg", days[r - 1], amounts[r - 1]);
    grid.SetText(col::Payee, r, rows[r - 1].payee);
    grid.SetText(col::PayNo, r, rows[r - 1].payNo);
  }
  int l = 0;
  for (const auto& line : lines) {
    ledgerRow(++l, "Chg", days[line.row - 1], line.amount);
    ledger.SetText(col::Payee, l, line.payee);
    ledger.SetText(col::PayNo, l, line.payNo);
  }
  MatchTransactions(false);
  EXPECT_EQ(FindMatchedLedgerRow(1, 1), 1);
  EXPECT_EQ(FindMatchedLedgerRow(1, 2), 2);
  EXPECT_EQ(FindMatchedLedgerRow(2, 1), 3);
  EXPECT_EQ(FindMatchedLedgerRow(2, 4), 4);
  EXPECT_FALSE(IsRowMatched(3));
}

// The rows left of a split line (mark 7) some of whose rows were posted before the save, read back
// carrying the transactions those are in: no row of them pairs alone, and the line pairs only as
// the whole line, its rows' amounts and those transactions' together, never with those
// transactions, where the ledger row under each number still holds what it held (where the numbers
// hold other transactions now, deleted and given out again, the line pairs with them as with any).
// A row of no such line pairs with them as ever. The 100.00 left of a line whose 60.00 and 40.00
// were posted was matched as a deposit of several, and the two 30.00 left of one whose 60.00 was
// posted matched it as their line: shown matched, they never posted. The 100.00 was then still
// matched alone with them once the numbers held other transactions, and the two 30.00 with any
// 60.00 of the day: a line's rest, never the line.
TEST_F(Matching, ARowOfALinePostedInPartsPairsWithNoneOfItsLinesTransactions) {
  const TransactionsTable::TrnIdentity sixty{.date = 22629, .cents = 6000, .checkNo = -2, .account = 57},
      forty{.date = 22629, .cents = 4000, .checkNo = -2, .account = 57};
  const struct {
    const char* name;
    std::vector<double> line, others;  // the line's rows read back, and rows by themselves
    std::vector<double> posted;        // the line's rows in the ledger: transactions 101, 102, ...
    std::vector<double> ledgerToo;     // other ledger rows after them
    std::vector<int> pairedApart;      // the rows paired (1-based) where the rows are kept apart
    std::vector<int> pairedAsEver;     // and where their numbers hold other transactions now
  } cases[] = {
      {"a row the sum of two posted", {100, 7}, {100}, {60, 40}, {}, {3}, {3}},
      {"the rows left the sum of one posted", {30, 30}, {}, {60}, {}, {}, {}},
      {"the whole line the sum of one posted and another", {30, 30}, {}, {60}, {60}, {}, {1, 2}},
      {"the whole line posted by another program", {30, 30}, {}, {60}, {120}, {1, 2}, {1, 2}},
  };
  for (const auto& c : cases) {
    for (const bool numberGivenOut : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (numberGivenOut ? ", the numbers given out again since" : ""));
      // Both grids empty.
      grid.MaxRows = 0;
      grid.MaxRows = 100;
      ledger.MaxRows = 0;
      ledger.MaxRows = 100;
      int r = 0;
      for (const double amount : c.line) {
        row(++r, "Dep", "03/15/2024", amount);
        grid.SetText(col::SplitLine, r, "7");
      }
      for (const double amount : c.others) row(++r, "Dep", "03/15/2024", amount);
      std::vector<LineTransaction> carried;
      int l = 0;
      for (const double amount : c.posted) {
        ledgerRow(++l, "Dep", "03/15/2024", amount);
        TransactionsTable::TrnIdentity as = l == 1 ? sixty : forty;
        NoteLedgerRowTransaction(l, {.identity = as, .payeeNo = 0, .lines = {}, .foundForRow = false});
        // What the rows carry was on another account: the ledger's is another transaction.
        if (numberGivenOut) as.account = 58;
        carried.push_back({100 + l, as});
      }
      for (const double amount : c.ledgerToo) ledgerRow(++l, "Dep", "03/15/2024", amount);
      for (int k = 1; k <= static_cast<int>(c.line.size()); ++k) CarryLineTransactions(k, carried);
      EXPECT_EQ(CarriedLineTransactions(1), carried);
      MatchTransactions(false);
      std::vector<int> paired;
      for (int k = 1; k <= r; ++k)
        if (IsRowMatched(k)) paired.push_back(k);
      EXPECT_EQ(paired, numberGivenOut ? c.pairedAsEver : c.pairedApart);
      for (int k = 1; k <= static_cast<int>(c.line.size()); ++k) EXPECT_EQ(IsPostChecked(k), !IsRowMatched(k)) << k;
    }
  }
}

// A split line (mark 7) of 45.67 whose 30.00 was posted here (paired with the ledger row posting
// wrote), matched again: its 15.67 left is never paired alone, with another payee's 15.67 of the
// day; the line pairs whole, the posted row counted in it, with another program's 45.67 where the
// ledger holds one, and the 15.67 takes that pair while the 30.00 keeps its own. The 15.67 was
// paired with the other payee's 15.67.
TEST_F(Matching, ALinePostedInPartHerePairsOnlyWhole) {
  for (const bool wholeInTheLedger : {false, true}) {
    SCOPED_TRACE(wholeInTheLedger ? "the whole line in the ledger" : "nothing of the line's but its post");
    grid.MaxRows = 0;
    grid.MaxRows = 100;
    ledger.MaxRows = 0;
    ledger.MaxRows = 100;
    row(1, "Chg", "03/23/2024", -30);
    row(2, "Chg", "03/23/2024", -15.67);
    for (const int r : {1, 2}) grid.SetText(col::SplitLine, r, "7");
    ledgerRow(1, "Chg", "03/23/2024", -15.67);
    ledger.SetText(col::Payee, 1, "Landlord Properties");
    MatchTransactions(false);
    ASSERT_FALSE(IsRowMatched(2));
    // Posting the 30.00: its ledger row appended and paired with it; then another program's post of
    // the line, found later.
    ledgerRow(2, "Chg", "03/23/2024", -30);
    MarkRowsMatched(1, 2, true);
    MarkRowPosted(1);
    if (wholeInTheLedger) ledgerRow(3, "Chg", "03/23/2024", -45.67);
    MatchTransactions(false);
    EXPECT_EQ(FindMatchedLedgerRow(1, 1), 2);
    EXPECT_EQ(FindMatchedLedgerRow(2, 1), wholeInTheLedger ? 3 : 0);
    EXPECT_FALSE(IsLedgerRowMatched(1));
  }
}

TEST_F(Matching, WindowAndMemoRules) {
  RegisterOptions::SetNumberofMatchDays(3);
  RegisterOptions::SetNumberofMatchDaysforChecks(RegisterOptions::kUnlimitedMatchDays);
  EXPECT_TRUE(IsWithinMatchWindow("03/13/2024", "03/10/2024", "Dep"));
  EXPECT_FALSE(IsWithinMatchWindow("03/14/2024", "03/10/2024", "Chg"));
  EXPECT_FALSE(IsWithinMatchWindow("03/11/2024", "03/10/2024", "Dep "));
  EXPECT_TRUE(IsWithinMatchWindow("12/31/2024", "01/01/2024", "1001"));
  EXPECT_FALSE(IsWithinMatchWindow("03/10/2024", "03/11/2024", "ABC"));
  EXPECT_TRUE(IsWithinMatchWindow("soon", "soon", "ABC"));
  // An ID that only begins with a number is no check number, even one past any value.
  for (const char* id : {"1e3", "1e309", "12abc"}) EXPECT_FALSE(IsWithinMatchWindow("12/31/2024", "01/01/2024", id)) << id;
  EXPECT_FALSE(IsWithinMatchWindow("soon", "03/10/2024", "Dep"));
  EXPECT_TRUE(IsMemoPrefixMatch("  Pay ", "Payroll"));
  EXPECT_FALSE(IsMemoPrefixMatch("   ", "Payroll"));
  EXPECT_FALSE(IsMemoPrefixMatch("pay", "Payroll"));
}

// A posted row keeps what posting made of it through a new run: "Posted", hidden, paired with
// the ledger row posting wrote for it, which no other row takes, even one of the same amount and
// date, and even when the row's status has changed since.
TEST_F(Matching, APostedRowKeepsItsPairThroughANewRun) {
  statement();
  row(4, "Chg", "03/10/2024", -10, "C");
  MatchTransactions(false);
  // Posting row 4, which repeats row 3: its ledger row appended and paired with it, the row
  // marked and hidden.
  ledgerRow(6, "Chg", "03/10/2024", -10, "C");
  MarkRowsMatched(4, 6, true);
  MarkRowPosted(4);
  HideRow(4);
  grid.SetText(col::Status, 4, "O");
  for (bool shown : {false, true}) {
    viewMatched.Checked = shown;
    RegisterOptions::SetNumberofMatchDaysforChecks(1);
    MatchTransactions(false);
    EXPECT_EQ(post(4), "Posted");
    EXPECT_TRUE(grid.cellLocked(col::Post, 4));
    EXPECT_FALSE(IsRowToBePosted(4));
    EXPECT_TRUE(grid.RowHidden(4));
    EXPECT_TRUE(IsRowMatched(4));
    EXPECT_EQ(FindMatchedLedgerRow(4, 1), 6);
    EXPECT_EQ(FindMatchedLedgerRow(4, 7), 0);
    EXPECT_FALSE(IsRowMatched(3)) << "the posted row's ledger row is not offered again";
    EXPECT_TRUE(IsPostChecked(3));
    EXPECT_EQ(matchNo(grid, 4), "1") << "the posted pair is numbered first";
    EXPECT_EQ(matchNo(grid, 2), "2");
    EXPECT_EQ(MatchCount(), 2);
    EXPECT_DOUBLE_EQ(GetMatchedTotal(), 290) << "the posted row counts as matched";
  }
}

TEST_F(Matching, PostedRowsAndThePairHighlight) {
  statement();
  viewMatched.Checked = true;
  MatchTransactions(false);
  MarkRowPosted(3);
  EXPECT_EQ(post(3), "Posted");
  EXPECT_TRUE(grid.cellLocked(col::Post, 3));
  EXPECT_FALSE(IsRowToBePosted(3));

  SetRegisterCellColour(0x00FFFFFF);
  GreyCell(col::Charge, 2);
  HighlightRegisterPair(2);
  EXPECT_EQ(HighlightedRegisterRow(), 2);
  EXPECT_EQ(HighlightedLedgerRow(), 4);
  EXPECT_EQ(grid.cellBackColor(col::Deposit, 2), kHighlightColour);
  EXPECT_EQ(grid.cellBackColor(col::Charge, 2), kButtonFaceColour);  // shaded cells keep theirs
  EXPECT_EQ(ledger.cellBackColor(col::Charge, 4), kHighlightColour);
  EXPECT_EQ(ledger.TopRow(), 4);
  HighlightRegisterPair(3);  // no partner: the ledger highlight goes
  EXPECT_EQ(grid.cellBackColor(col::Deposit, 2), 0x00FFFFFF);
  EXPECT_EQ(ledger.cellBackColor(col::Charge, 4), kButtonFaceColour);
  EXPECT_EQ(HighlightedLedgerRow(), 0);
  HighlightLedgerPair(1);
  EXPECT_EQ(HighlightedRegisterRow(), 1);
  EXPECT_EQ(grid.TopRow(), 1);
  HighlightLedgerPair(0);
  EXPECT_EQ(HighlightedRegisterRow(), 0);
}

}  // namespace
