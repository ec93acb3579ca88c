// The display pass, the ledger rows and payee memory on the demo ledger (both engines).
#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/Values.h"
#include "register/LedgerFixture.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterDisplay.h"
#include "register/RowAudit.h"
#include "support/StatementCount.h"

namespace {

using namespace Register;
namespace mb = kv::mb;

// A number as the Pay# and Acct# cells hold it: a blank before it.
std::string strNumber(long n) { return kv::StrForm(static_cast<std::int64_t>(n)); }

class RegisterLedger : public kvtest::LedgerRegister {
 protected:
  // The demo's ledger rows of the checking account, with one voided ("X") transaction added.
  void addVoidedTransaction() {
    db->execute(
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, Status, "
        "Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, 900, 2024, 2, " +
            std::to_string(journal()) + ", 1999, 1, '2024-02-02', 0, 99.99, '$', 21, 0, 0)",
        {});
  }
  // Automatic-entry lines of a payee: (action, account) from line 0 on.
  // The display pass's question for a remembered payee the ledger does not hold.
  void expectPayeeNotFound(std::string_view payee, int row, int answer) {
    ui->expectMsgBox(std::string("Payee/payor:\r\n") + std::string(payee) + "\r\nnot found for transaction on row" +
                         strNumber(row) + "\r\n\r\nPrompt with future messages?",
                     answer);
  }
  void autoEntry(long payee, std::vector<std::pair<int, long>> lines) {
    db->execute("DELETE FROM PayeeAE WHERE Pay_No = " + std::to_string(payee), {});
    for (std::size_t i = 0; i < lines.size(); ++i)
      db->execute("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) "
                       "VALUES (1, " + std::to_string(payee) + ", " + std::to_string(i) + ", " +
                           std::to_string(lines[i].second) + ", " + std::to_string(lines[i].first) + ", '', 0)",
                       {});
  }
  int findLedgerRow(const char* id, const char* date) const {
    for (int r = 1; r <= ledgerGrid.DataRowCnt(); ++r)
      if (ledgerGrid.GetText(col::Id, r) == id && ledgerGrid.GetText(col::LedgerDate, r) == date) return r;
    return 0;
  }
  void SetUp() override {
    LedgerRegister::SetUp();
    if (IsSkipped()) return;
    db = ledger->connect();
  }
  std::shared_ptr<kv::Connection> db;
  // Row 1 remembered as Gas-N-Go and row 2 as Landlord Properties/Apt 4B, shown afresh at each of
  // `sizes` sizes of the payee list as it grows a payee at a time ahead of them (each size sends
  // the name search another way); `check` reads the rows at each.
  void atEachListSize(int sizes, const std::function<void()>& check) {
    RegisterOptions::WritePayeeMemory("POS--gas-n-go #", "Gas-N-Go");
    RegisterOptions::WritePayeeMemory("DEP--rent", "Landlord Properties/Apt 4B");
    line(1, "POS", "03232024", "-45.67", "GAS-N-GO #1234");
    line(2, "DEP", "03242024", "100.00", "RENT");
    const long count = static_cast<long>(
        kv::Val(db->execute("SELECT COUNT(*) FROM Payee WHERE Entity_No = 1", {}).rows.at(0).at(0).toText()));
    for (int more = 0; more < sizes; ++more) {
      if (more > 0) kvtest::AddPayees(*db, {"Aardvark " + std::to_string(10 + more)});
      SCOPED_TRACE(std::to_string(count + more) + " payees");
      PayeeIndexTable::PayeeIndex().assign(101, 0);
      PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
      for (int r = 1; r <= 2; ++r)
        for (int c : {col::Payee, col::PayNo, col::AccountName, col::AcctNo}) grid.SetText(c, r, "");
      DisplayTransactions();
      check();
    }
  }
};

TEST_P(RegisterLedger, LedgerRowsOfTheJournalAccount) {
  addVoidedTransaction();
  SetupLedgerGrid();
  EXPECT_EQ(statusText(), "Reading Existing Halvorn Transactions");
  EXPECT_TRUE(printExisting.Enabled());
  ASSERT_EQ(ledgerGrid.DataRowCnt(), 33);  // eleven a month, the voided one left out
  EXPECT_EQ(findLedgerRow("1999", "02/02/2024"), 0);

  // Ordered by date, ID, charge; the first is January's rent check.
  EXPECT_EQ(ledgerGrid.GetText(col::LedgerDate, 1), "01/01/2024");
  EXPECT_EQ(ledgerGrid.GetText(col::Id, 1), "1001");
  EXPECT_EQ(ledgerGrid.GetText(col::Charge, 1), "1,450.00");
  EXPECT_EQ(ledgerGrid.GetText(col::Deposit, 1), "");
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, 1), "Landlord Properties/Apt 4B");
  EXPECT_EQ(ledgerGrid.GetText(col::Status, 1), "C");
  for (int r = 2; r <= 33; ++r) {
    const std::string a = ledgerGrid.GetText(col::LedgerDate, r - 1), b = ledgerGrid.GetText(col::LedgerDate, r);
    EXPECT_LE(a.substr(6) + a.substr(0, 5), b.substr(6) + b.substr(0, 5)) << r;
  }

  const int salary = findLedgerRow("Dep", "03/15/2024");
  ASSERT_GT(salary, 0);
  EXPECT_EQ(ledgerGrid.GetText(col::Deposit, salary), "2,100.00");
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, salary), "Acme Corp");
  EXPECT_EQ(ledgerGrid.GetText(col::PayNo, salary), "1");
  EXPECT_EQ(ledgerGrid.GetText(col::Status, salary), "O");
  EXPECT_EQ(ledgerGrid.GetText(col::AccountName, salary), "Salary");

  const int memoPayee = findLedgerRow("Chg", "03/14/2024");
  ASSERT_GT(memoPayee, 0);
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, memoPayee), "Farmers Market");
  EXPECT_EQ(ledgerGrid.GetText(col::PayNo, memoPayee), "");

  const int split = findLedgerRow("Chg", "03/20/2024");
  ASSERT_GT(split, 0);
  EXPECT_EQ(ledgerGrid.GetText(col::AccountName, split), "*** Multiple Distribution");
  EXPECT_EQ(ledgerGrid.GetText(col::AcctNo, split), std::to_string(journal()));
  EXPECT_GT(GetLedgerRowTransNo(split), 0);
  EXPECT_EQ(ledgerGrid.ActiveRow(), 33);

  // Read anew by the display of each statement loaded: the ledger as it is then, another user's
  // changes since the last load in it.
  db->execute("UPDATE Transactions SET Status = 2 WHERE Trans_No = 900", {});
  db->execute("UPDATE Transactions SET Amount = 2200 WHERE Trans_No = " + std::to_string(GetLedgerRowTransNo(salary)),
              {});
  LoadLedgerRowsOnce();
  EXPECT_EQ(ledgerGrid.DataRowCnt(), 34);
  EXPECT_NE(findLedgerRow("1999", "02/02/2024"), 0);
  EXPECT_EQ(ledgerGrid.GetText(col::Deposit, findLedgerRow("Dep", "03/15/2024")), "2,200.00");
}

// A payee (a memo payee of the year for a number below 0) and an account of entity 1 under the
// numbers given, both called name.
void addLedgerNames(kv::Connection& db, long payee, long account, const std::string& name) {
  if (payee >= 0)
    db.execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor) VALUES (1, ?, ?, '', 1)",
               {std::int64_t{payee}, name});
  else
    db.execute("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, ?, 2024, ?)",
               {std::int64_t{-payee}, name});
  db.execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name) VALUES (1, ?, ?)", {std::int64_t{account}, name});
}

// A transaction of the checking account in March with the chain of lines given: each line a
// memo line (its text) or, with an account, a distribution line; the transaction's first link and
// each line's pointer chain them in the order given. Lines of another year and entity share its
// number and are never its own.
struct ChainLine {
  std::string memo;
  long account = 0;
};
// Its payee and account 2 and 21 unless given; an investment memo number above 0 names the memo
// (which the caller adds).
void addTransaction(kv::Connection& db, long journal, long transNo, const std::vector<ChainLine>& lines,
                    long payee = 2, long account = 21, long invMemo = 0) {
  const auto link = [&lines](std::size_t i) {
    return i >= lines.size() ? 0L : (lines[i].account == 0 ? -1L : 1L) * static_cast<long>(i + 1);
  };
  db.execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
             "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, 0, ?, "
             "'2024-03-22', 2, 10, '$', ?, ?, ?)",
             {std::int64_t{transNo}, std::int64_t{journal}, std::int64_t{payee}, std::int64_t{account},
              std::int64_t{link(0)}, std::int64_t{invMemo}});
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (const auto& [entity, year] : {std::pair{1, 2024}, std::pair{1, 2023}, std::pair{2, 2024}})
      db.execute("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, Amount, "
                 "Amt_Currency, Dis_Ptr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '$', ?)",
                 {std::int64_t{entity}, std::int64_t{link(i)}, std::int64_t{year}, std::int64_t{transNo},
                  static_cast<std::int64_t>(i + 1), std::int64_t{lines[i].account},
                  entity == 1 && year == 2024 ? lines[i].memo : std::string("not its own"),
                  lines[i].account == 0 ? 0.0 : 10.0, std::int64_t{link(i + 1)}});
}

// The ledger rows show each transaction's first memo line that holds a text, wherever it stands in
// the chain, of the transaction's own year and entity, as each line read alone showed it; a
// chain naming a line that is not there tells so once per line, and the row keeps what it found.
TEST_P(RegisterLedger, LedgerRowsShowTheirMemoLinesAsTheChainHoldsThem) {
  const struct {
    long transNo;
    std::vector<ChainLine> lines;
    const char* memo;
  } cases[] = {
      {901, {{"First", 0}, {"", 21}}, "First"},
      {902, {{"", 21}, {"After a line", 0}}, "After a line"},
      {903, {{"", 0}, {"Second memo", 0}, {"Third memo", 0}}, "Second memo"},
      {904, {{"", 21}, {"", 22}}, ""},
      {905, {}, ""},
  };
  for (const auto& c : cases) addTransaction(*db, journal(), c.transNo, c.lines);
  // 906's chain names line 2, which is gone.
  addTransaction(*db, journal(), 906, {{"Kept", 0}, {"Lost", 0}});
  db->execute("DELETE FROM Distributions WHERE Trans_No = 906 AND Line_No = 2", {});
  ui->expectMsgBox("No Distributions record found for Trans#= 906 line#= 2\r\n\r\nContinue to receive messages?",
                   mb::Yes);
  SetupLedgerGrid();
  EXPECT_TRUE(ui->allAnswered());
  const auto memoOf = [this](long transNo) {
    for (int r = 1; r <= ledgerGrid.DataRowCnt(); ++r)
      if (GetLedgerRowTransNo(r) == transNo) return ledgerGrid.GetText(col::Memo, r);
    ADD_FAILURE() << "no row of " << transNo;
    return std::string();
  };
  for (const auto& c : cases) EXPECT_EQ(memoOf(c.transNo), c.memo) << c.transNo;
  EXPECT_EQ(memoOf(906), "Kept");
}

// A File > Open reads the ledger rows and all their lines in a few statements, however many
// rows there are: 10 and 100 transactions, each with a memo line and a distribution line, cost
// the same statements (each line read alone cost two for each), whether they name one payee and
// one account or each a payee (or a memo payee) and an account of its own (each name read alone
// cost a statement for each).
TEST_P(RegisterLedger, TheLedgerRowsCostAFewStatementsHoweverManyThereAre) {
  SetupLedgerGrid();
  const auto statementsOfARead = [this](long count, bool namesOfTheirOwn) {
    db->execute("DELETE FROM Transactions WHERE Trans_No >= 1000", {});
    db->execute("DELETE FROM Distributions WHERE Trans_No >= 1000", {});
    db->execute("DELETE FROM Payee WHERE Pay_No >= 1000", {});
    db->execute("DELETE FROM MemoPayees WHERE Memo_Pay_No >= 1000", {});
    db->execute("DELETE FROM Accounts WHERE Account_No >= 1000", {});
    for (long n = 1000; n < 1000 + count; ++n) {
      long payee = 2, account = 21;
      if (namesOfTheirOwn) {
        payee = n % 2 == 0 ? n : -n;
        account = n;
        addLedgerNames(*db, payee, account, "Name " + std::to_string(n));
      }
      addTransaction(*db, journal(), n, {{"Memo", 0}, {"", account}}, payee, account);
    }
    const int statements = kvtest::StatementsOf(LoadLedgerRowsOnce);
    EXPECT_EQ(ledgerGrid.DataRowCnt(), 33 + count);
    return statements;
  };
  for (const bool namesOfTheirOwn : {false, true}) {
    SCOPED_TRACE(namesOfTheirOwn ? "names of their own" : "one payee and account");
    const int ten = statementsOfARead(10, namesOfTheirOwn);
    EXPECT_EQ(statementsOfARead(100, namesOfTheirOwn), ten);
  }
}

// Each ledger row names its payee and its account as a read of that payee or account alone gives
// them (PayeeNameByNumber, AccountNameOrNumber), though a File > Open reads them all at once:
// names before and after blanks, NULL and empty texts, memo payees (one of another year only),
// payee 0, numbers no row holds, rows of another entity under the same numbers, accounts of 0
// and below, the journal itself, and the accounts of an investment transaction's lines.
TEST_P(RegisterLedger, EachLedgerRowNamesItsPayeeAndAccountAsTheirOwnReadNamesThem) {
  const auto text = [](const char* t) { return t == nullptr ? kv::FieldValue() : kv::FieldValue(std::string(t)); };
  const struct {
    long number;
    const char *name, *forText;
  } payees[] = {{801, "  Lead", ""}, {802, "Trail   ", "  For  "}, {803, nullptr, nullptr}, {804, "", ""},
                {0, "Void", ""}};
  for (const auto& p : payees)
    db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor) VALUES (1, ?, ?, ?, 1)",
                {std::int64_t{p.number}, text(p.name), text(p.forText)});
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For) VALUES (2, 805, 'Elsewhere', '')", {});
  const struct {
    long number, year;
    const char* name;
  } memoPayees[] = {{2, 2024, "  Market  "}, {3, 2024, ""}, {4, 2024, nullptr}, {5, 2023, "Last Year"}};
  for (const auto& m : memoPayees)
    db->execute("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, ?, ?, ?)",
                {std::int64_t{m.number}, std::int64_t{m.year}, text(m.name)});
  const struct {
    long entity, number;
    const char* name;
  } accounts[] = {{1, 810, "  Spaced  "}, {1, 811, nullptr}, {2, 813, "Elsewhere"}};
  for (const auto& a : accounts)
    db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name) VALUES (?, ?, ?)",
                {std::int64_t{a.entity}, std::int64_t{a.number}, text(a.name)});
  const long payeeNumbers[] = {801, 802, 803, 804, 0, 805, 9999, 1, -1, -2, -3, -4, -5, -6};
  const long accountNumbers[] = {810, 811, 812, 813, 0, -7, journal(), 21};
  long transNo = 9000;
  for (const long payee : payeeNumbers)
    for (const long account : accountNumbers) addTransaction(*db, journal(), ++transNo, {}, payee, account);
  // An investment transaction: its second and third lines' accounts are shown too.
  db->execute("INSERT INTO Memos (Entity_No, Memo_No, Yr, Memos, Inv_Date, Qty, Memo_Type) VALUES (1, 77, 2024, "
              "'Bought', '2024-03-22', 5, 7)",
              {});
  addTransaction(*db, journal(), ++transNo, {{"", 21}, {"", 810}, {"", 812}}, 801, journal(), 77);
  SetupLedgerGrid();
  const std::int16_t year = LedgerConnection::CurrentYear();
  int checked = 0;
  for (int r = 1; r <= ledgerGrid.DataRowCnt(); ++r) {
    const std::optional<LedgerRowTransaction> t = LedgerRowTransactionOf(r);
    ASSERT_TRUE(t.has_value()) << r;
    if (GetLedgerRowTransNo(r) <= 9000) continue;
    ++checked;
    const long account = static_cast<long>(kv::Val(ledgerGrid.GetText(col::AcctNo, r)));
    SCOPED_TRACE("payee " + std::to_string(t->payeeNo) + ", account " + std::to_string(account));
    EXPECT_EQ(ledgerGrid.GetText(col::Payee, r), PayeeRecords::PayeeNameByNumber(t->payeeNo, year));
    EXPECT_EQ(ledgerGrid.GetText(col::AccountName, r),
              account == journal() ? "*** Multiple Distribution" : AccountRecords::AccountNameOrNumber(account));
    for (const int shown : {33, 36}) {
      if (ledgerGrid.GetText(shown + 1, r).empty()) continue;
      EXPECT_EQ(ledgerGrid.GetText(shown, r),
                AccountRecords::AccountNameOrNumber(static_cast<std::int32_t>(kv::Val(ledgerGrid.GetText(shown + 1, r)))));
    }
  }
  EXPECT_EQ(checked, 14 * 8 + 1);
  // The cases the table means to hold, as the rows show them.
  const auto rowOf = [this](long transNo) {
    for (int r = 1; r <= ledgerGrid.DataRowCnt(); ++r)
      if (GetLedgerRowTransNo(r) == transNo) return r;
    return 0;
  };
  const int investment = rowOf(transNo);
  EXPECT_EQ(ledgerGrid.GetText(33, investment), "Spaced");
  EXPECT_EQ(ledgerGrid.GetText(36, investment), "");
  EXPECT_EQ(ledgerGrid.GetText(37, investment), "812");
  const int lead = rowOf(9001), trail = rowOf(9001 + 8);
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, lead), "  Lead");
  EXPECT_EQ(ledgerGrid.GetText(col::AccountName, lead), "Spaced");
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, trail), "Trail/  For");
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, rowOf(9001 + 8 * 9)), "  Market  ");
  for (const int emptyOrOtherYear : {10, 12})
    EXPECT_EQ(ledgerGrid.GetText(col::Payee, rowOf(9001 + 8 * emptyOrOtherYear)), "Memo Payee");
}

TEST_P(RegisterLedger, AJournalWithoutTransactions) {
  db->execute("DELETE FROM Transactions", {});
  printExisting.Enabled = false;
  SetupLedgerGrid();
  EXPECT_EQ(ledgerGrid.DataRowCnt(), 0);
  EXPECT_FALSE(printExisting.Enabled());
  EXPECT_TRUE(GetLedgerRowsLoaded());
}

// The display pass and the matching draw the register once each when they end, not after each
// cell, column setting or row they change; the status bar counts rows in steps.
TEST_P(RegisterLedger, DisplayAndMatchingDrawTheRegisterOnceEach) {
  struct CountingView final : kv::ControlView {
    void sync() override { ++syncs; }
    int syncs = 0;
  };
  for (int r = 1; r <= 7; ++r) line(r, "DEBIT", "03062024", ("-" + std::to_string(r) + ".00").c_str(), "SHOP");
  CountingView gridView, statusView, ledgerView;
  grid.setView(&gridView);
  status.setView(&statusView);
  ledgerGrid.setView(&ledgerView);
  DisplayTransactions();
  const int displaySyncs = gridView.syncs, ledgerSyncs = ledgerView.syncs;
  MatchTransactions(false);
  grid.setView(nullptr);
  status.setView(nullptr);
  ledgerGrid.setView(nullptr);
  EXPECT_EQ(displaySyncs, 1);
  // The ledger grid: once for its columns' layout, once for the rows read into it.
  EXPECT_EQ(ledgerSyncs, 2);
  EXPECT_EQ(gridView.syncs, 2);
  EXPECT_TRUE(grid.ReDraw());
  EXPECT_LE(statusView.syncs, 4);
  EXPECT_EQ(statusText(), "");
}

// A load's display pass leaves the colours to the font pass next, and gives it the IDs it wrote
// for the greys; a row it left alone is not known, and greying reads that row's ID.
TEST_P(RegisterLedger, TheDisplayPassGivesTheIdsItWroteForTheGreys) {
  line(1, "CHECK", "03042024", "-1450.00", "CHECK 1003", "1003");
  line(2, "DEP", "03192024", "225.25", "DEPOSIT");
  line(3, "BOGUS", "03072024", "-1.00", "?");
  line(4, "; ", "03072024", "0", "note");
  line(5, "DEBIT", "03062024", "-93.70", "MAIN ST GROCERY #1");
  grid.SetText(col::Id, 3, "Dep");  // left by an earlier pass
  ui->expectMsgBox("Invalid Transaction Code:BOGUS\r\non row: 3\r\n\r\nContinue to receive messages?", mb::No);
  RowIdKinds ids;
  DisplayTransactions(false, &ids);
  EXPECT_EQ(ids, (RowIdKinds{RowIdKind::Other, RowIdKind::Deposit, RowIdKind::Unknown, RowIdKind::Unknown,
                             RowIdKind::Other}));
  GreyOtherAmountCells(&ids);
  for (int r = 1; r <= 5; ++r) {
    const bool deposit = GridGetText(col::Id, r) == "Dep";
    EXPECT_EQ(deposit, r == 2 || r == 3) << r;
    EXPECT_EQ(grid.cellBackColor(col::Charge, r) == kButtonFaceColour, deposit) << r;
    EXPECT_EQ(grid.cellBackColor(col::Deposit, r) == kButtonFaceColour, !deposit) << r;
  }
}

TEST_P(RegisterLedger, DisplayAuditsTalliesAndMatchesAStatement) {
  printExisting.Enabled = false;
  line(1, "CHECK", "03042024", "-1450.00", "CHECK 1003", "1003");
  line(2, "DEBIT", "03062024", "-93.70", "MAIN ST GROCERY #1", "", "Food");
  line(3, "BOGUS", "03072024", "-1.00", "?");
  line(4, "; ", "03072024", "0", "note");
  line(5, "DEP", "03192024", "225.25", "DEPOSIT");
  line(6, "DIRECTDEP", "", "2100.00", "ACME CORP PAYROLL");
  grid.SetText(col::Date2, 6, "03152024");
  line(7, "CHECK", "03212024", "-250.00", "CHECK 1004", "1004");
  ui->expectMsgBox("Invalid Transaction Code:BOGUS\r\non row: 3\r\n\r\nContinue to receive messages?", mb::No);
  DisplayTransactions();
  EXPECT_EQ(statusText(), " 7 Total Transactions");
  EXPECT_TRUE(printExisting.Enabled());
  EXPECT_EQ(GridGetText(col::LedgerDate, 6), "03/15/2024");  // from the settlement date
  EXPECT_EQ(GridGetText(col::Id, 1), "1003");
  EXPECT_EQ(GridGetText(col::Status, 2), "C");
  EXPECT_EQ(GridGetText(col::Memo, 2), "Food MAIN ST GROCERY #1");
  EXPECT_EQ(GridGetText(col::Id, 3), "");  // not audited
  EXPECT_EQ(GridGetText(col::LedgerDate, 4), "");
  const CodeTally& tally = CodeTallies(0);
  EXPECT_EQ(tally.count[11], 2);                // CHECK
  EXPECT_DOUBLE_EQ(tally.total[11], -1700);
  EXPECT_EQ(tally.count[7], 1);                 // DEP
  EXPECT_DOUBLE_EQ(tally.total[14], 2100);      // DIRECTDEP

  MatchTransactions(false);
  EXPECT_TRUE(IsRowMatched(1));                  // check 1003, 3 days from its ledger date
  EXPECT_EQ(GridGetText(col::Post, 1), "Clr");   // the ledger still has it outstanding
  EXPECT_TRUE(IsRowMatched(2));
  EXPECT_TRUE(IsRowMatched(5));                  // 150.00 + 75.25 of one day
  EXPECT_EQ(LastLedgerRowOfMatch(5) - FindMatchedLedgerRow(5, 1), 1);
  EXPECT_TRUE(IsRowMatched(6));
  EXPECT_EQ(LedgerGetText(col::LedgerDate, LastLedgerRowOfMatch(6)), "03/15/2024");
  EXPECT_FALSE(IsRowMatched(7));
  EXPECT_DOUBLE_EQ(GetMatchedTotal(), -1450 - 93.70 + 225.25 + 2100);

  // A second statement lays the grids out again, the ledger read as it is then, and without the
  // match numbers of the last run.
  EXPECT_NE(GridGetText(col::MatchNo, 6), "");
  db->execute("DELETE FROM Transactions", {});
  DisplayTransactions();
  EXPECT_EQ(ledgerGrid.DataRowCnt(), 0);
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(GridGetText(col::MatchNo, r), "") << r;
}

// The tallies count every line: a statement of more than 32,767 lines of one code (a year of card
// payments, a large broker's file) counts them all, not a number wrapped below zero.
TEST_P(RegisterLedger, TalliesCountBeyondSixteenBits) {
  constexpr int kLines = 32768;
  grid.MaxRows = kLines;
  for (int r = 1; r <= kLines; ++r) line(r, "POS", "03052024", "-1.00", "CORNER SHOP");
  DisplayTransactions();
  EXPECT_EQ(CodeTallies(0).count[TransactionCodes::TrnTypeIndex("POS")], kLines);
  EXPECT_DOUBLE_EQ(CodeTallies(0).total[TransactionCodes::TrnTypeIndex("POS")], -kLines);
}

TEST_P(RegisterLedger, RememberedPayeesGiveRowsTheirPayeeAndAccount) {
  const long groceryPayee = 7, groceries = ledger->demo().groceries;
  autoEntry(groceryPayee, {{2, journal()}, {2, groceries}});
  RegisterOptions::WritePayeeMemory("DEBIT--main st grocery #", "Main Street Grocery");
  RegisterOptions::WritePayeeMemory("POS--corner shop 12", "Nobody Known");
  RegisterOptions::WritePayeeMemory("ATM--atm", "Nobody Else");
  line(1, "DEBIT", "03062024", "-93.70", "MAIN ST GROCERY #1");
  line(2, "POS", "03072024", "-5.00", "CORNER SHOP 12");  // found by the unstripped key
  line(3, "ATM", "03082024", "-20.00", "ATM 3");
  expectPayeeNotFound("Nobody Known", 2, mb::No);
  DisplayTransactions();
  EXPECT_EQ(GridGetText(col::Payee, 1), "Main Street Grocery");
  EXPECT_EQ(GridGetText(col::PayNo, 1), " 7");
  EXPECT_EQ(GridGetText(col::AccountName, 1), "Groceries");
  EXPECT_EQ(GridGetText(col::AcctNo, 1), strNumber(groceries));
  EXPECT_TRUE(IsPostChecked(1));
  EXPECT_EQ(GridGetText(col::Payee, 2), "");
  EXPECT_FALSE(IsPostChecked(2));

  // Three expense lines and an action other than 17 on the second: the first line's account.
  autoEntry(groceryPayee, {{2, groceries}, {2, groceries + 1}, {2, groceries + 2}});
  PayeeSearch::ReadPayeeHeader(groceryPayee);
  ApplyPayeeToRow(3);
  EXPECT_EQ(GridGetText(col::AcctNo, 3), strNumber(groceries));
  // Action 17 on the second counted line: it takes part when the line two after it has no
  // account. Skipped lines are not counted.
  autoEntry(groceryPayee, {{1, 99}, {2, groceries}, {17, groceries + 1}, {2, groceries + 2}, {2, groceries + 3}});
  ApplyPayeeToRow(3);
  EXPECT_EQ(GridGetText(col::AcctNo, 3), strNumber(groceries));
  autoEntry(groceryPayee, {{1, 99}, {2, groceries}, {17, groceries + 1}, {2, groceries + 2}});
  ApplyPayeeToRow(3);
  EXPECT_EQ(GridGetText(col::AcctNo, 3), strNumber(groceries + 1));
}

// The name with its digits is asked last: a payee remembered for the code and security, or for
// the code alone, comes first. The prompts name the payee each row was given.
TEST_P(RegisterLedger, TheNameWithItsDigitsIsTheLastRememberedKeyAsked) {
  RegisterOptions::WritePayeeMemory("XFER--transfer 55", "By whole name");
  RegisterOptions::WritePayeeMemory("XFER", "By code");
  RegisterOptions::WritePayeeMemory("POS--shop 9", "Shop by whole name");
  RegisterOptions::WritePayeeMemory("POS--kiosk", "Kiosk");
  line(1, "XFER", "03062024", "-10.00", "TRANSFER 55");
  line(2, "POS", "03072024", "-5.00", "SHOP 9");
  line(3, "POS", "03082024", "-6.00", "KIOSK");  // no digits: one name key
  for (const auto& [payee, row] : {std::pair{"By code", 1}, {"Shop by whole name", 2}, {"Kiosk", 3}})
    expectPayeeNotFound(payee, row, mb::Yes);
  DisplayTransactions();
}

// Rows of the same texts find the same payee; remembered by comment, the comment tells rows of
// one name apart.
TEST_P(RegisterLedger, RowsOfOneNameFindTheirPayeeByTheirComment) {
  RegisterOptions::SetRememberBy(2);
  RegisterOptions::WritePayeeMemory("POS--shop+aisle", "Aisle shop");
  RegisterOptions::WritePayeeMemory("POS--shop+door 7", "Door shop");
  line(1, "POS", "03062024", "-1.00", "SHOP", "", "AISLE");
  line(2, "POS", "03062024", "-2.00", "SHOP", "", "DOOR 7");
  line(3, "POS", "03062024", "-3.00", "SHOP", "", "AISLE");
  line(4, "POS", "03062024", "-4.00", "SHOP", "", "HALL");
  line(5, "POS", "03062024", "-5.00", "SHOP", "", "DOOR 7");
  for (const auto& [payee, row] : {std::pair{"Aisle shop", 1}, {"Door shop", 2}, {"Aisle shop", 3}, {"Door shop", 5}})
    expectPayeeNotFound(payee, row, mb::Yes);
  DisplayTransactions();
}

// Names that differ only in their digits share their name key, and each still finds a payee
// remembered for its whole name.
TEST_P(RegisterLedger, NamesOfOneKeyKeepTheirOwnWholeNamePayee) {
  RegisterOptions::WritePayeeMemory("POS--shop 9", "Shop nine");
  RegisterOptions::WritePayeeMemory("DEBIT--fuel ", "Fuel stop");
  line(1, "POS", "03062024", "-1.00", "SHOP 9");
  line(2, "POS", "03062024", "-2.00", "SHOP 8");
  line(3, "DEBIT", "03062024", "-3.00", "FUEL 1");
  line(4, "POS", "03062024", "-4.00", "SHOP 9");
  line(5, "DEBIT", "03062024", "-5.00", "FUEL 2");
  for (const auto& [payee, row] : {std::pair{"Shop nine", 1}, {"Fuel stop", 3}, {"Shop nine", 4}, {"Fuel stop", 5}})
    expectPayeeNotFound(payee, row, mb::Yes);
  DisplayTransactions();
}

TEST_P(RegisterLedger, AssigningAPayeeRemembersAndPropagatesIt) {
  line(1, "DEBIT", "03062024", "-10.00", "SHELL 1234");
  line(2, "DEBIT", "03072024", "-11.00", "SHELL 5678");
  line(3, "CHECK", "03082024", "-12.00", "CHECK 1001", "1001");
  line(4, "CHECK", "03092024", "-13.00", "CHECK 1002", "1002");
  line(5, "DEBIT", "03102024", "-14.00", "TEXACO");
  DisplayTransactions();
  chkRememberPay.Value = 1;

  PayeeSearch::ReadPayeeHeader(4);  // Gas-N-Go
  ApplyPayeeToRow(1);
  RememberOrForgetRowPayee(1);
  EXPECT_EQ(RegisterOptions::GetPayeeMemory("DEBIT--shell "), "Gas-N-Go");
  EXPECT_EQ(GridGetText(col::Payee, 2), "Gas-N-Go");  // same key without its digits
  EXPECT_EQ(GridGetText(col::Payee, 5), "");

  PayeeSearch::ReadPayeeHeader(8);  // O'Neil's Hardware
  ApplyPayeeToRow(3);
  RememberOrForgetRowPayee(3);
  EXPECT_EQ(GridGetText(col::Payee, 4), "");  // a check keeps its number: another key

  // Remember Payee unchecked: assigning forgets both forms of the key.
  RegisterOptions::WritePayeeMemory("DEBIT--shell 1234", "Old");
  chkRememberPay.Value = 0;
  RememberOrForgetRowPayee(1);
  EXPECT_EQ(RegisterOptions::GetPayeeMemory("DEBIT--shell "), "");
  EXPECT_EQ(RegisterOptions::GetPayeeMemory("DEBIT--shell 1234"), "");

  // Later downloads: a filled payee stays, but every row takes option Status.
  RegisterOptions::WritePayeeMemory("DEBIT--texaco", "Gas-N-Go");
  RegisterOptions::SetTrnStatusOption("O");
  grid.SetText(col::Memo, 5, "typed");
  ApplyRememberedPayees(true);
  EXPECT_EQ(GridGetText(col::Payee, 5), "Gas-N-Go");
  EXPECT_EQ(GridGetText(col::Payee, 3), "O'Neil's Hardware");
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(GridGetText(col::Status, r), "O") << r;
  EXPECT_EQ(GridGetText(col::Memo, 5), "TEXACO");
}

// A memory holds a payee's whole display name: "Gas-N-Go" is the payee Gas-N-Go (payee 4, whose
// automatic entry is Fuel), never another whose name begins with it, wherever the search's
// halving lands among them. The list grows a payee at a time ahead of them, so that each size
// sends the search another way.
TEST_P(RegisterLedger, ARememberedPayeeIsThePayeeOfThatWholeName) {
  kvtest::AddPayees(*db, {"Gas-N-Gourmet Deli", "Gas-N-Gone Storage", "Landlord Properties"});
  atEachListSize(11, [&] {
    EXPECT_EQ(GridGetText(col::Payee, 1), "Gas-N-Go");
    EXPECT_EQ(GridGetText(col::PayNo, 1), " 4");
    EXPECT_EQ(GridGetText(col::AccountName, 1), "Fuel");
    EXPECT_TRUE(IsPostChecked(1));
    // A "for" text is part of the whole name: not the Landlord Properties without one.
    EXPECT_EQ(GridGetText(col::Payee, 2), "Landlord Properties/Apt 4B");
    EXPECT_EQ(GridGetText(col::PayNo, 2), " 5");
  });
}

// Another program stored Gas-N-Go after a blank, and the "for" text of Landlord Properties/Apt 4B
// after two: each sorts apart from its trimmed name in the index. The memories of the trimmed whole
// names still find them (Gas-N-Go with its Fuel, not Gas-N-Gourmet Deli; Apt 4B, not the Landlord
// Properties without a "for" text), however many payees stand before them.
TEST_P(RegisterLedger, ARememberedPayeeStoredAfterBlanksIsFound) {
  db->execute("UPDATE Payee SET Pay_Name = ' Gas-N-Go' WHERE Entity_No = 1 AND Pay_No = 4", {});
  db->execute("UPDATE Payee SET Pay_For = '  Apt 4B' WHERE Entity_No = 1 AND Pay_No = 5", {});
  kvtest::AddPayees(*db, {"Gas-N-Gourmet Deli", "Landlord Properties", " Aardvark"});
  atEachListSize(5, [&] {
    EXPECT_EQ(GridGetText(col::PayNo, 1), " 4");
    EXPECT_EQ(GridGetText(col::AccountName, 1), "Fuel");
    EXPECT_TRUE(IsPostChecked(1));
    EXPECT_EQ(GridGetText(col::PayNo, 2), " 5");
  });
}

// Another program stored payee 4 (whose automatic entry is Fuel) and payee 12 (Bank Fees) so that
// both carry the remembered name Gas-N-Go: one or both after blanks, in other cases, or as exact
// copies. A memory never chooses between them: the row is left without a payee, unmarked, and the
// box after the load says which of these is true of the payees (typing the name opens the list of
// both). One of them carrying the name exactly as remembered (a memory made from the payee stored
// after a no-break space holds it so) is that payee, with its account; a blank or a TAB before a
// name is no such mark, as the options file drops it.
TEST_P(RegisterLedger, ARememberedNameTwoPayeesCarryIsTheUsersChoiceUnlessOneCarriesItAsRemembered) {
  const std::string bankFees =
      db->execute("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = 'Bank Fees'", {})
          .rows.at(0)
          .at(0)
          .toText();
  kvtest::AddPayees(*db, {"Bank Twin"}, static_cast<long>(kv::Val(bankFees)));
  ASSERT_EQ(db->execute("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Bank Twin'", {}).rows.at(0).at(0).toText(),
            "12");
  struct Case {
    const char *name, *four, *twelve, *remembered;
    const char *payNo, *account;  // the row's afterwards ("" none)
    const char* told;             // what the box says of the payees carrying the name, when left
  };
  const char* const bothAfterBlanks = "2 payees carry it, 2 of them with a blank, a tab or another blank before or after it";
  const char* const oneAfterBlanks = "2 payees carry it, 1 of them with a blank, a tab or another blank before or after it";
  const Case cases[] = {
      {"after a blank and after a TAB", " Gas-N-Go", "\tGas-N-Go", "Gas-N-Go", "", "", bothAfterBlanks},
      {"after a blank and after two", " Gas-N-Go", "  Gas-N-Go", "Gas-N-Go", "", "", bothAfterBlanks},
      {"after and before a no-break space", "\xC2\xA0Gas-N-Go", "Gas-N-Go\xC2\xA0", "Gas-N-Go", "", "", bothAfterBlanks},
      {"in two cases, neither as remembered", "GAS-N-GO", "gas-n-go", "Gas-N-Go", "", "",
       "2 payees carry it in other letter cases than remembered"},
      {"as two exact copies", "Gas-N-Go", "Gas-N-Go", "Gas-N-Go", "", "", "2 payees carry it, 2 of them exactly as remembered"},
      {"as remembered after a no-break space", "\xC2\xA0Gas-N-Go", "Gas-N-Go", "\xC2\xA0Gas-N-Go", " 4", "Fuel", ""},
      // The options file keeps no blank or TAB before a remembered name: either may be the one.
      {"as remembered beside one after a TAB", "Gas-N-Go", "\tGas-N-Go", "Gas-N-Go", "", "", oneAfterBlanks},
      {"as remembered beside one after a blank", " Gas-N-Go", "Gas-N-Go", "Gas-N-Go", "", "", oneAfterBlanks},
      {"as remembered beside one after a thin space", "Gas-N-Go", "\xE2\x80\x89Gas-N-Go", "Gas-N-Go", " 4", "Fuel", ""},
      {"as remembered beside another case", "Gas-N-Go", "GAS-N-GO", "Gas-N-Go", " 4", "Fuel", ""},
      {"the other as remembered", "\xC2\xA0Gas-N-Go", "Gas-N-Go", "Gas-N-Go", " 12", "Bank Fees", ""},
  };
  line(1, "POS", "03232024", "-45.67", "GAS-N-GO #1234");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 1 AND Pay_No = 4", {std::string(c.four)});
    db->execute("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 1 AND Pay_No = 12", {std::string(c.twelve)});
    kvtest::LayPayeeIndex(*db);
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
    RegisterOptions::WritePayeeMemory("POS--gas-n-go #", c.remembered);
    for (int col : {col::Payee, col::PayNo, col::AccountName, col::AcctNo}) grid.SetText(col, 1, "");
    // A row left to the user is told, with the name remembered for it, by the load and again by the
    // options' OK.
    const std::string left =
        "1 row was left without a payee: the name remembered for it is carried by more than one payee.\r\n\r\n     " +
        std::string(c.remembered) + " (1 row): " + c.told +
        "\r\n\r\nType the name in the row's Payee/Payor cell to choose the payee from the list. Renaming one of the "
        "payees to the name the other carries merges the two, which ends the choice.";
    if (*c.payNo == '\0') ui->expectMsgBox(left);
    DisplayTransactions();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(GridGetText(col::PayNo, 1), c.payNo);
    EXPECT_EQ(GridGetText(col::AccountName, 1), c.account);
    EXPECT_EQ(IsPostChecked(1), *c.payNo != '\0');
    if (*c.payNo == '\0') ui->expectMsgBox(left);
    ApplyRememberedPayees(false);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(GridGetText(col::PayNo, 1), c.payNo);
  }
}

// Three payees carry the remembered name exactly: the row is left to the user, and the box's advice
// names no single "other", since one rename leaves two of them.
TEST_P(RegisterLedger, ARememberedNameThreePayeesCarryIsToldToBeMergedOneByOne) {
  kvtest::AddPayees(*db, {"Gas-N-Go", "Gas-N-Go"});
  kvtest::LayPayeeIndex(*db);
  PayeeIndexTable::PayeeIndex().assign(101, 0);
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  RegisterOptions::WritePayeeMemory("POS--gas-n-go #", "Gas-N-Go");
  line(1, "POS", "03232024", "-45.67", "GAS-N-GO #1234");
  ui->expectMsgBox(
      "1 row was left without a payee: the name remembered for it is carried by more than one payee.\r\n\r\n     "
      "Gas-N-Go (1 row): 3 payees carry it, 3 of them exactly as remembered\r\n\r\nType the name in the row's "
      "Payee/Payor cell to choose the payee from the list. Renaming the others one by one to the name one of them "
      "carries merges them, which ends the choice.");
  DisplayTransactions();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(GridGetText(col::PayNo, 1), "");
  EXPECT_FALSE(IsPostChecked(1));
}

// The register read the payee index with Gas-N-Go and Gas-N-Go Station in it; another user then
// renamed Gas-N-Go "Corner Fuel" (and his index moved it). The remembered Gas-N-Go is no payee
// now: the row is left without one and the user is asked, not given Gas-N-Go Station.
TEST_P(RegisterLedger, ARememberedPayeeAnotherUserRenamedIsNotFound) {
  kvtest::AddPayees(*db, {"Gas-N-Go Station"});
  PayeeIndexTable::PayeeIndex().assign(101, 0);
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  db->execute("UPDATE Payee SET Pay_Name = 'Corner Fuel' WHERE Entity_No = 1 AND Pay_No = 4", {});
  kvtest::LayPayeeIndex(*db);
  RegisterOptions::WritePayeeMemory("POS--gas-n-go #", "Gas-N-Go");
  line(1, "POS", "03232024", "-45.67", "GAS-N-GO #1234");
  expectPayeeNotFound("Gas-N-Go", 1, mb::Yes);
  DisplayTransactions();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(GridGetText(col::Payee, 1), "");
  EXPECT_EQ(GridGetText(col::PayNo, 1), "");
  EXPECT_FALSE(IsPostChecked(1));
}

// The demo's own statement against the demo ledger: what the demo shows.
TEST_P(RegisterLedger, TheDemoStatementPartlyMatchesTheDemoLedger) {
  std::string file;
  ASSERT_TRUE(kvtest::ReadDemoStatement(DataFixture::ledger->folder().file("statements"), &file));
  EXPECT_EQ(file.substr(file.size() - 12), "fx033124.ofx");
  ASSERT_EQ(grid.DataRowCnt(), 14);
  SortRegisterRows(3, 2, 5);
  DisplayTransactions();
  MatchTransactions(false);
  std::vector<std::string> matched, fresh;
  for (int r = 1; r <= 14; ++r) (IsRowMatched(r) ? matched : fresh).push_back(GridGetText(col::Name, r));
  EXPECT_EQ(matched.size(), 10u);
  EXPECT_EQ(fresh, (std::vector<std::string>{"CHECK 1004", "GAS-N-GO #1234", "INTEREST PAID", "MONTHLY SERVICE FEE"}));
  // The ledger's last month is not cleared yet: the statement clears what it matched.
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(GridGetText(col::Post, r) == "Clr", IsRowMatched(r)) << r;
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterLedger, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
