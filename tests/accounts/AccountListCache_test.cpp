// The account pick list over its cache, on both engines: what the first list reads and the
// second does not, the sixteen columns, extension and rebuilding, the month's balance columns,
// the qualifier filter, symbols and the holding pick, and the window's answers. The list window
// is answered through the test backend.
#include <algorithm>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "AccountListScript.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifierDialog.h"
#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/EnterSymbolDialog.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/runtime/Folders.h"
#include "support/MemoryCap.h"

namespace {

using W = AccountListWindow;

// Month 3 is current, so the balance columns read the month-3 fields unless a case changes the
// month.
class AccountListCacheTest : public kvtest::AccountFixture {
 protected:
  // One Accounts row: number, name and code, then the format type, a symbol stored in
  // Account_Desc, and two optional dates that are written as NULL when absent.
  struct Holding {
    std::int32_t number;
    const char* name;
    std::int32_t code;
    int format = 0;
    const char* symbol = "";
    const char* acquired = nullptr;  // Date_Acquired
    const char* startDate = nullptr;
  };
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    kv::SetWindowsFolder(ledger->folder().path());
    Session::CurrentMonth() = 3;
  }
  void resetModules() override {
    AccountFixture::resetModules();
    AccountListCache::reset();
    AccountLookup::reset();
    BalancesTable::reset();
  }
  // Accounts and the index in name order, AccountIndex loaded.
  void seedHoldings(const std::vector<Holding>& holdings) {
    std::vector<Account> named;
    for (const auto& h : holdings) {
      exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Format_Type, Account_Desc, "
           "Date_Acquired, Start_Date) VALUES (7, ?, ?, ?, ?, ?, ?, ?)",
           {h.number, h.name, h.code, h.format, h.symbol, h.acquired ? kv::FieldValue(h.acquired) : kv::FieldValue(),
            h.startDate ? kv::FieldValue(h.startDate) : kv::FieldValue()});
      named.push_back({h.number, h.name});
    }
    std::stable_sort(named.begin(), named.end(), [](const Account& a, const Account& b) { return upper(a.name) < upper(b.name); });
    std::vector<std::int32_t> numbers;
    for (const auto& a : named) numbers.push_back(a.number);
    addIndex(numbers);
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  // One Balances row for 2004 with only the given month's columns set; month 3 writes Qty3, Tax3
  // and Cost3.
  void balances(std::int32_t account, int month, double qty, double tax, double cost) {
    const std::string m = std::to_string(month);
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Qty" + m + ", Tax" + m + ", Cost" + m +
             ") VALUES (7, ?, 2004, ?, ?, ?)",
         {account, qty, tax, cost});
  }
  // Index order of the sample: BANK 2, IBM/BROKER 3, IBM/BROKER_SLD#1 4, OLD CARD 6, RENT/EAST 8,
  // SALES 7, VISA 5. Only IBM/BROKER and SALES have month-3 balances.
  void seedSample() {
    seedHoldings({{2, "BANK", 100, 1},
                  {3, "IBM/BROKER", 500, 7, "IBM", "2003-02-01"},
                  {4, "IBM/BROKER_SLD#1", 501, 48, "IBM", "2002-05-01"},
                  {5, "VISA", 10500, 3},
                  {6, "OLD CARD", 10600, 3, "", nullptr, "2006-01-01"},
                  {7, "SALES", 20100},
                  {8, "RENT/EAST", 30100}});
    balances(3, 3, 10, 1000, 900);
    balances(7, 3, 0, 55, 55);
  }
  // Shows the list from the given start position and returns the picked account number, or 0 for
  // none.
  std::int32_t list(std::int32_t position = 0, const std::string& text = "", const std::string& title = "Select Account",
                    std::string symbol = "", std::int16_t method = 0) {
    return AccountLookup::ShowAccountList(position, text, symbol, method, title);
  }
  // The trace from here on only.
  void traceOn() {
    // Logs SQL to trace.log and empties that file, so tracedFrom sees only statements run after
    // this call.
    setting("SQLLogON", "1");
    setting("SQLLogFile", ledger->folder().file("trace.log"));
    LedgerConnection::ReadSQLLogSettings();
    ledger->folder().write("trace.log", "");
  }
  bool tracedFrom(const std::string& table) { return trace().find("FROM " + table) != std::string::npos; }
  // The texts of a row of the list as shown, columns 0 to 15.
  std::vector<std::string> rowTexts;
  // The registered answer copies all 16 texts of the account's row, if the list shows that row,
  // and then cancels the list.
  void noteRow(std::int32_t account) {
    ui->onModal("frmActList", [this, account](kv::Form& f) {
      auto& w = static_cast<W&>(f);
      for (int r = 1; r < w.flexActList.Rows(); ++r)
        if (kvtest::ListAccountAt(w, r) == account)
          for (int c = 0; c < W::ColumnCount; ++c) rowTexts.push_back(w.flexActList.TextMatrix(r, c));
      kv::test::click(w.cmdListBox(W::CancelButton));
    });
  }
};

// The first list picks VISA and leaves the cache state at 0. The second, started at position 1,
// reads neither table, while the read of account 2 just before it proves the trace works. OLD CARD
// starts in 2006, so a 2004 list leaves it out.
TEST_P(AccountListCacheTest, TheFirstListReadsTheLedgerTheSecondNothing) {
  seedSample();
  kvtest::AnswerAccountList(*ui, 5);
  EXPECT_EQ(list(), 5);
  EXPECT_EQ(currentName(), "VISA");
  EXPECT_EQ(AccountLookup::AccountListCacheState(), 0);

  traceOn();
  AccountLookup::ReadAccountByNumber(2);
  EXPECT_TRUE(tracedFrom("Accounts")) << "the trace is on";
  traceOn();
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  EXPECT_EQ(list(1), 0);
  EXPECT_FALSE(tracedFrom("Accounts")) << trace();
  EXPECT_FALSE(tracedFrom("Balances")) << trace();
  EXPECT_EQ(seen.startAccount, 2) << "position 1 is BANK";
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{2, 3, 4, 8, 7, 5})) << "OLD CARD is inactive in 2004";
}

// For IBM/BROKER the average cost is tax over quantity, 1,000.00 / 10 = 100.00, and the cost basis
// is the month-3 cost, 900.00. OLD CARD's active-from column shows its start year, 2006.
TEST_P(AccountListCacheTest, TheColumnsOfAnAccount) {
  seedSample();
  noteRow(3);
  list();
  EXPECT_EQ(rowTexts, (std::vector<std::string>{"IBM/BROKER", "3", "Asset", "BROKER", "IBM", "Common/Preferred Stocks", "7", "500",
                                                "2/1/2003", "10", "1,000.00", "100.00", " ", " ", "900.00", ""}))
      << "a blank for no active year";
  rowTexts.clear();
  noteRow(7);
  list();
  EXPECT_EQ(rowTexts, (std::vector<std::string>{"SALES", "7", "Income", "", "", "", "0", "20100", "", "", "", "", " ",
                                                " ", "", ""}))
      << "income and expense accounts have no holding columns";
  rowTexts.clear();
  noteRow(6);
  list();
  ASSERT_FALSE(rowTexts.empty());
  EXPECT_EQ(rowTexts[W::ActiveFromCol], "2006");
}

// The list is first built in month 3, and month 4 must then refresh the balances: quantity 4, tax
// 200, average 200 / 4 = 50.00, and a cost basis of .00 because Cost4 was never set.
TEST_P(AccountListCacheTest, ANewMonthRefreshesTheBalanceColumns) {
  seedSample();
  exec("UPDATE Balances SET Qty4 = 4, Tax4 = 200 WHERE Entity_No = 7 AND Account_No = 3");
  noteRow(3);
  list();
  Session::CurrentMonth() = 4;
  rowTexts.clear();
  noteRow(3);
  list();
  ASSERT_EQ(rowTexts.size(), 16u);
  EXPECT_EQ(rowTexts[W::QtyCol], "4");
  EXPECT_EQ(rowTexts[W::TaxBasisCol], "200.00");
  EXPECT_EQ(rowTexts[W::AvgCostCol], "50.00");
  EXPECT_EQ(rowTexts[W::CostBasisCol], ".00");
}

// Account 9 is added by hand: the count in slot 0 goes up by one and the new last slot holds 9.
// MarkAccountsAdded then lets the next list extend the cache with it. The rename of account 2
// shows only after InvalidateAccountCache, not through that extension.
TEST_P(AccountListCacheTest, AddedAccountsJoinTheNextListRenamedOnesWaitForARebuild) {
  seedSample();
  kvtest::AnswerAccountList(*ui, 0);
  list();
  exec("UPDATE Accounts SET Account_Name = 'BANK ONE' WHERE Entity_No = 7 AND Account_No = 2");
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Start_Date) VALUES (7, 9, 'ZEBRA', "
       "700, '2001-01-01')");
  balances(9, 3, 5, 100, 100);
  auto& index = AccountIndexCache::AccountIndex();
  index[0] += 1;
  index[static_cast<std::size_t>(index[0])] = 9;
  AccountLookup::MarkAccountsAdded();
  noteRow(9);
  list();
  EXPECT_EQ(rowTexts, (std::vector<std::string>{"ZEBRA", "9", "Asset", "", "", "", "0", "700", "", "", "", "", "", "",
                                                "", ""}))
      << "an extended row has no balances and no active years yet";
  rowTexts.clear();
  noteRow(2);
  list();
  EXPECT_EQ(rowTexts.at(0), "BANK") << "the cache keeps the old name";
  AccountLookup::InvalidateAccountCache();
  rowTexts.clear();
  noteRow(2);
  list();
  EXPECT_EQ(rowTexts.at(0), "BANK ONE");
}

// The rows are made for the accounts there are: an account numbered at the top of the 32-bit
// range is listed with its balance columns, when the cache is built and when it is extended,
// without the cache growing to its number (the cap turns such growth into a failure).
TEST_P(AccountListCacheTest, AnAccountNumberFarBeyondTheOthersIsListed) {
  // The largest 32-bit account number; the listed average cost is 200 / 4 = 50.00.
  constexpr std::int32_t far = 2147483647;
  seedHoldings({{2, "BANK", 100, 1}, {far, "FAR/BROKER", 500, 7, "FAR"}});
  balances(far, 3, 4, 200, 180);
  kvtest::MemoryCap cap;
  noteRow(far);
  list();
  EXPECT_EQ(rowTexts, (std::vector<std::string>{"FAR/BROKER", "2147483647", "Asset", "BROKER", "FAR",
                                                "Common/Preferred Stocks", "7", "500", "", "4", "200.00", "50.00", " ",
                                                " ", "180.00", ""}));
  // The added account sits just below far and is reached through the same extension path as
  // account 9 above.
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 2147483646, 'NEAR', 700)");
  auto& index = AccountIndexCache::AccountIndex();
  index[0] += 1;
  index[static_cast<std::size_t>(index[0])] = 2147483646;
  AccountLookup::MarkAccountsAdded();
  kvtest::AnswerAccountList(*ui, 2147483646);
  EXPECT_EQ(list(), 2147483646);
  EXPECT_EQ(currentName(), "NEAR");
}

// With the state set to 2 the call shows no window, since no answer is left for one. It returns 0,
// sets position to 0 and leaves the state at 1.
TEST_P(AccountListCacheTest, ADiscardedCacheShowsNothingAndRebuildsNextTime) {
  seedSample();
  kvtest::AnswerAccountList(*ui, 0);
  list();
  AccountLookup::AccountListCacheState() = 2;
  std::int32_t position = 4;
  std::string symbol;
  std::int16_t method = 0;
  EXPECT_EQ(AccountLookup::ShowAccountList(position, "", symbol, method, "Select Account"), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(AccountLookup::AccountListCacheState(), 1);
  EXPECT_TRUE(ui->allAnswered());
}

// The BROKER qualifier narrows the sample to accounts 3 and 4, both IBM/BROKER names, and appends
// itself to the caption.
TEST_P(AccountListCacheTest, TheQualifierNarrowsTheList) {
  seedSample();
  Session::QualifierExpression() = "BROKER";
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  list();
  EXPECT_EQ(seen.caption, "Select Account - Qualifier /BROKER");
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{3, 4}));
  EXPECT_TRUE(seen.qualifierOffered);

  // Qualifier... in the narrowed list, the dialog cancelled: the list shows every account.
  ui->onModal("frmActList", [](kv::Form& f) { kv::test::click(static_cast<W&>(f).cmdListBox(W::QualifierButton)); });
  ui->onModal("frmAcctQual", [](kv::Form& f) {
    kv::test::click(static_cast<AccountQualifierDialog&>(f).cmdAcctQual(AccountQualifierDialog::CancelButton));
  });
  kvtest::AnswerAccountList(*ui, 0, &seen);
  EXPECT_EQ(list(), 0);
  EXPECT_EQ(seen.caption, "Select Account");
  EXPECT_EQ(seen.shown.size(), 6u);
  EXPECT_EQ(Session::QualifierExpression(), "BROKER");

  // No account passes: the message, then the qualifier dialog; left unchanged, the list shows
  // every account.
  Session::QualifierExpression() = "NONE";
  ui->expectMsgBox("No accounts for qualifier:\r\n     /NONE");
  ui->onModal("frmAcctQual", [](kv::Form& f) { kv::test::click(static_cast<AccountQualifierDialog&>(f).cmdAcctQual(1)); });
  kvtest::AnswerAccountList(*ui, 0, &seen);
  EXPECT_EQ(list(), 0);
  EXPECT_EQ(seen.caption, "Select Account");
  EXPECT_EQ(seen.shown.size(), 6u);
  EXPECT_TRUE(ui->allAnswered());
}

// F5 in the first list rebuilds the cache, so the next list reads Accounts again and opens on the
// account in index slot 3.
TEST_P(AccountListCacheTest, RefreshRebuildsAndOpensAtRowThree) {
  seedSample();
  kvtest::AnswerAccountList(*ui, 0);
  list();
  ui->onModal("frmActList", [](kv::Form& f) { kv::test::pressKey(f, kv::key::F5); });
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  traceOn();
  list(1);
  EXPECT_TRUE(tracedFrom("Accounts")) << "the refresh reads the accounts again";
  EXPECT_EQ(seen.startAccount, AccountIndexCache::AccountIndex()[3]);
}

// With method 2 and symbol ibm the sold holding is left out, so three rows remain. Latest first,
// IBM B and IBM C tie on 2003-06-01 and IBM A, from 2003-02-01, comes last, so the list opens on
// IBM B, account 4.
TEST_P(AccountListCacheTest, SymbolsAndTheHoldingPick) {
  seedHoldings({{2, "BANK", 100, 1},
                {3, "IBM A", 500, 7, "IBM", "2003-02-01"},
                {4, "IBM B", 501, 7, "IBM", "2003-06-01"},
                {5, "IBM C", 502, 7, "IBM", "2003-06-01"},
                {6, "IBM SOLD", 503, 48, "IBM", "2004-01-01"},
                {7, "ACME", 504, 7, "ACME", "2002-01-01"}});
  // The investment list leaves the sold holding out; LIFO over the start row (BANK, hidden by
  // the symbol) opens at the latest acquisition, the upper one of a tie.
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  list(1, "", "Select Investment", "ibm", 2);
  EXPECT_EQ(seen.caption, "Select Investment - Symbol ibm");
  ASSERT_EQ(seen.shown.size(), 3u);
  EXPECT_EQ(seen.shown[2], 3) << "sorted by Date Acq, latest first";
  EXPECT_EQ(seen.startAccount, 4) << "the upper one of two holdings bought the same day";

  // XYZ matches no symbol, so the caption says not found and every row that passes Include Sold is
  // shown; the rows are sorted before comparing because their order is not what this case checks.
  std::string symbol = "XYZ";
  std::int16_t method = 1;
  std::int32_t position = 1;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  AccountLookup::ShowAccountList(position, "", symbol, method, "Select Investment");
  EXPECT_EQ(seen.caption, "Select Investment - Symbol XYZ not found");
  std::sort(seen.shown.begin(), seen.shown.end());
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{2, 3, 4, 5, 7})) << "every row that passes Include Sold";

  // Symbol... asks through the Enter Symbol dialog and lists again with the answer.
  ui->onModal("frmActList", [](kv::Form& f) { kv::test::click(static_cast<W&>(f).cmdListBox(W::SymbolButton)); });
  ui->onModal("frmEnterSym", [](kv::Form& f) {
    auto& d = static_cast<EnterSymbolDialog&>(f);
    d.cboSym.Text = "ACME";
    kv::test::click(d.cmdSym(1));
  });
  // Answer 7 picks ACME. The symbol passed in is cleared first, and ShowAccountList writes back
  // the symbol entered in the dialog.
  kvtest::AnswerAccountList(*ui, 7, &seen);
  symbol.clear();
  position = 0;
  EXPECT_EQ(AccountLookup::ShowAccountList(position, "", symbol, method, "Select Account"), 7);
  EXPECT_EQ(symbol, "ACME");
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{7}));
}

// Each showing of the investment list opens on a row it shows, and OK picks the row it opens on:
// a symbol not found lists every account without the holding order for that showing only, and
// the next symbol is ordered again and opens on its own holding.
TEST_P(AccountListCacheTest, EachShowingOpensOnARowOfItsSymbolAndPicksIt) {
  // Five showings happen in one call. The list starts with ACME, then Symbol... asks for ZZZ,
  // BETA, ZZZ and ACME in turn, and the fifth showing presses OK. In index order CHECKING is at
  // position 6.
  seedHoldings({{2, "ACME A", 500, 7, "ACME", "2001-06-01"},
                {3, "ACME B", 501, 7, "ACME", "2003-02-01"},
                {4, "AUTO INSURANCE", 30200},
                {5, "BETA FUND", 502, 46, "BETA", "2002-01-01"},
                {6, "BONUS", 20200},
                {7, "CHECKING", 100, 1}});
  // The symbols asked for in turn through Symbol... and the Enter Symbol dialog.
  const char* const symbols[] = {"ZZZ", "BETA", "ZZZ", "ACME"};
  std::vector<std::string> captions(5);
  std::vector<std::int32_t> opened(5);
  // Each pass registers the answer for showing i, and the first four also register the Enter
  // Symbol answer that leads to the next showing.
  for (int i = 0; i < 5; ++i) {
    ui->onModal("frmActList", [&, i](kv::Form& f) {
      auto& w = static_cast<W&>(f);
      captions[static_cast<std::size_t>(i)] = w.Caption();
      const int row = w.flexActList.Row();
      EXPECT_FALSE(w.flexActList.RowHidden(row)) << w.Caption() << " opens on a hidden row";
      opened[static_cast<std::size_t>(i)] = kvtest::ListAccountAt(w, row);
      if (i < 4) kv::test::click(w.cmdListBox(W::SymbolButton));
      else kv::test::click(w.cmdListBox(W::OkButton));
    });
    if (i < 4)
      ui->onModal("frmEnterSym", [symbol = symbols[i]](kv::Form& f) {
        auto& d = static_cast<EnterSymbolDialog&>(f);
        d.cboSym.Text = symbol;
        kv::test::click(d.cmdSym(1));
      });
  }
  std::string symbol = "ACME";
  std::int16_t method = 1;  // FIFO: the earliest acquisition first
  std::int32_t position = 6;  // the start row: CHECKING, which the symbol hides
  const std::int32_t picked = AccountLookup::ShowAccountList(position, "", symbol, method, "Select Investment");
  // ZZZ gets the not-found caption, and BETA opens on BETA FUND, account 5. The final ACME opens
  // on ACME A, the earliest at 2001, and OK returns that account.
  EXPECT_EQ(captions[0], "Select Investment - Symbol ACME");
  EXPECT_EQ(opened[0], 2) << "the earliest ACME holding";
  EXPECT_EQ(captions[1], "Select Investment - Symbol ZZZ not found");
  EXPECT_EQ(captions[2], "Select Investment - Symbol BETA");
  EXPECT_EQ(opened[2], 5);
  EXPECT_EQ(captions[4], "Select Investment - Symbol ACME");
  EXPECT_EQ(opened[4], 2) << "ordered by the method again";
  EXPECT_EQ(picked, opened[4]);
  EXPECT_TRUE(ui->allAnswered());
}

// With ViewActive written as 3 for Select Account, OLD CARD, inactive in 2004, is shown, and its
// name cell is italic.
TEST_P(AccountListCacheTest, ViewAllYearsShowsInactiveAccountsInItalics) {
  seedSample();
  ProgramSettings::WriteHVWinIni("Select Account", "ViewActive", "3");
  bool italic = false;
  ui->onModal("frmActList", [&italic](kv::Form& f) {
    auto& w = static_cast<W&>(f);
    for (int r = 1; r < w.flexActList.Rows(); ++r)
      if (kvtest::ListAccountAt(w, r) == 6) {
        italic = w.flexActList.cellItalic(r, W::NameCol);
        EXPECT_FALSE(w.flexActList.RowHidden(r));
      }
    kv::test::click(w.cmdListBox(W::CancelButton));
  });
  list();
  EXPECT_TRUE(italic);
}

// Every case runs once for each engine from AllEngines, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountListCacheTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
