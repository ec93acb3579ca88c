// Investment rows of the broker edition posted into a real ledger, on both engines: the buy,
// sale and basis lines, the holding's figures, sold-position accounts, the symbol file, and a
// failure at any write leaving ledger, index and symbol file as they were.
#include "posting/InvestmentPosting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DataFileSpecs.h"
#include "platform/runtime/Text.h"
#include "base/Session.h"
#include "ledger/AccountClasses.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"
#include "platform/runtime/Files.h"
#include "posting/ChartPlacement.h"
#include "posting/Holdings.h"
#include "posting/PostRun.h"
#include "posting/PostingFixture.h"
#include "register/Matching.h"
#include "register/RowAudit.h"
#include "support/HostCollations.h"
#include "support/TempFolder.h"
#include "support/TwoPrograms.h"
#include "support/UserProfiles.h"

namespace {

using namespace Register;
using Balances = std::map<long, std::array<long long, 13>>;

std::array<long long, 13> FromMarch(long long cents) {
  std::array<long long, 13> a{};
  for (std::size_t m = 3; m <= 12; ++m) a[m] = cents;
  return a;
}

// The demo ledger with a brokerage holding: ACME (account 60, chart code 2701, stock format 7)
// under a chart group of its code, and the gain accounts 61 (unrealised, equity), 62 (short-term)
// and 63 (long-term, income). The journal is the demo's checking account.
class InvestmentPostingTest : public kvtest::PostingLedger {
 protected:
  static constexpr long Acme = 60, Unrealised = 61, ShortTerm = 62, LongTerm = 63;

  void SetUp() override {
    PostingLedger::SetUp();
    if (IsSkipped()) return;
    Holdings::reset();
    symbolFile = ledger->folder().file("SYM2.PRN");
    DataFileSpecs::FileSpecs()[48] = symbolFile;
    RegisterOptions::SetUpdatePrice(true);
    RegisterOptions::SetAddNewSymbol(true);
    account(Acme, "ACME", 2701, 7);
    account(Unrealised, "Unrealized Gains", 13500, 0);
    account(ShortTerm, "Short-Term Gains", 20400, 0);
    account(LongTerm, "Long-Term Gains", 20410, 0);
    // The chart group of code 2701 ends the chart order; new holdings' accounts go after it.
    const std::string count = rows("SELECT Account_Code FROM COAIdx WHERE Entity_No = 1 AND Index_No = 0");
    const long last = std::stol(count);
    db->execute("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No) "
                "VALUES (1, ?, 2701, 0, 2, 0, 99)", {last + 1});
    db->execute("UPDATE COAIdx SET Account_Code = ? WHERE Entity_No = 1 AND Index_No = 0", {last + 1});
    reindex();
    Session::EntitySettings()[44] = Unrealised;
    Session::EntitySettings()[63] = ShortTerm;
    Session::EntitySettings()[64] = LongTerm;
  }

  void account(long number, const char* name, long code, int format) {
    db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
                "Amt_Currency, Date_Acquired, Date_Sold, Evaluation_Date) VALUES (1, ?, ?, ?, ?, ?, '$', "
                "'1801-01-01', '1801-01-01', '1801-01-01')",
                {number, name, AccountClasses::AccountClassOfCode(static_cast<std::int32_t>(code)), code, format});
  }
  // AccountIdx rebuilt in name order, and the program's AccountIndex read from it.
  void reindex() {
    std::vector<std::pair<std::string, long>> names;
    for (const auto& row :
         db->execute("SELECT Account_Name, Account_No FROM Accounts WHERE Entity_No = 1 AND Account_No > 0", {}).rows)
      names.emplace_back(kv::UCase(row[0].toText()), static_cast<long>(std::stod(row[1].toText())));
    std::sort(names.begin(), names.end());
    db->BeginTrans();  // one commit for the whole index: a test may index hundreds of accounts
    db->execute("DELETE FROM AccountIdx WHERE Entity_No = 1", {});
    db->execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, 0, ?)",
                {static_cast<long>(names.size())});
    for (std::size_t i = 0; i < names.size(); ++i)
      db->execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, ?, ?)",
                  {static_cast<long>(i + 1), names[i].second});
    db->CommitTrans();
    AccountRecords::LoadAccountIndex();
  }
  // ACME (or another holding) holds `qty` units with tax and cost basis `cents`, and that balance
  // from the year's start (the opening balances take the opposite), acquired on 2020-01-10.
  void holding(double qty, long long cents, long number = Acme) {
    const double units = cents / 100.0;
    db->execute("UPDATE Accounts SET Qty = ?, Tax_Basis = ?, Cost_Basis = ?, Date_Acquired = '2020-01-10' "
                "WHERE Entity_No = 1 AND Account_No = ?",
                {qty, units, units, number});
    db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (1, ?, 2024)", {number});
    for (int m = 0; m <= 12; ++m) {
      const std::string n = std::to_string(m);
      db->execute("UPDATE Balances SET Balance" + n + " = ?, Cost" + n + " = ?, Tax" + n + " = ?, Qty" + n +
                      " = ? WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = ?",
                  {units, units, units, qty, number});
      db->execute("UPDATE Balances SET Balance" + n + " = Balance" + n + " - ? WHERE Entity_No = 1 AND Yr = 2024 "
                  "AND Account_No = ?",
                  {units, openingAccount()});
    }
  }
  long openingAccount() { return std::stol(rows("SELECT Account_No FROM Accounts WHERE Account_Code = 13010")); }

  struct Investment {
    const char* code = "by";
    const char* id = "Chg";
    const char* deposit = "";
    const char* charge = "1,000.00";
    const char* quantity = "10";
    const char* symbol = "ACME";
    const char* acctNo = "60";
    const char* difference = "";
  };
  void investment(int row, const Investment& i) {
    fill(row, {.code = i.code, .id = i.id, .payee = "ACME BROKERAGE", .deposit = i.deposit, .charge = i.charge,
               .account = "ACME", .acctNo = i.acctNo, .memo = ""});
    grid.SetText(col::SecDate, row, "03/15/2024");
    grid.SetText(col::SecQty, row, i.quantity);
    grid.SetText(col::SecText, row, i.symbol);
    grid.SetText(37, row, i.difference);
  }
  // Validates the row and posts it in month 3 on its code's road.
  bool post(int row = 1, std::int16_t month = 3) {
    const RowValidation::RowCheck check = RowValidation::ValidateRow(row);
    EXPECT_TRUE(check) << check.refusal.message;
    if (!check) return false;
    const auto road = InvestmentPosting::RoadOfCode(grid.GetText(col::Code, row));
    EXPECT_TRUE(road.has_value());
    if (!road) return false;
    return InvestmentPosting::WriteTransactionToLedger(*check.valid, *road, month, count, total);
  }
  // Posts the row, which the one box given refuses with nothing of the row written.
  void refusedWithNothingWritten(int row, const std::string& box) {
    const std::string before = state();
    ui->expectMsgBox(box);
    EXPECT_FALSE(post(row));
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(state(), before);
  }
  // Posts the row, as post does, and gives every statement the posting ran; nullopt when it failed.
  std::optional<std::vector<std::string>> statementsOfPost(int row) {
    std::vector<std::string> statements;
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      statements.push_back(sql);
      return std::nullopt;
    });
    const bool posted = post(row);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    if (!posted) return std::nullopt;
    return statements;
  }
  // A buy, a complete sale with a gain and a partial sale of a holding of 100 units.
  struct Kind {
    const char* name;
    Investment row;
  };
  static std::vector<Kind> buyAndSales() {
    return {{"buy", {}},
            {"complete sale", {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "110"}},
            {"partial sale", {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"}}};
  }
  // The row, marked as the load marks it, is refused with the box, and left unmarked without its
  // account: a second post does not meet it again.
  void refusedAndLeftWithoutAccount(int row, const std::string& box) {
    SCOPED_TRACE(grid.GetText(col::Code, row) + " in row " + std::to_string(row));
    RefreshRowPostFlag(row);
    ASSERT_TRUE(IsPostChecked(row));
    ui->expectMsgBox(box);
    EXPECT_FALSE(post(row));
    EXPECT_EQ(grid.GetText(col::AccountName, row), "");
    EXPECT_EQ(grid.GetText(col::AcctNo, row), "");
    EXPECT_FALSE(IsRowToBePosted(row));
    EXPECT_TRUE(ui->allAnswered());
  }
  // Posts the row again and again with a fault at statement position 1, 2, ... (faultAt makes
  // the hook) until a post goes through: every attempt before it must raise its error (error, when
  // given) and leave everything as it was, boxes answered unattended. The position that posted.
  int postThroughFaults(int row, const std::function<kv::FaultHook(int position)>& faultAt, long error = 0) {
    int position = 1;
    for (;; ++position) {
      SCOPED_TRACE("fault at " + std::to_string(position));
      const std::string before = state();
      kvtest::UnattendedBackend unattended;
      kv::Backend* scripted = &kv::backend();
      kv::setBackend(&unattended);
      LedgerConnection::SQLConnection()->SetFaultHook(faultAt(position));
      bool posted = false, failed = false;
      try {
        posted = post(row);
      } catch (const kv::RuntimeError& e) {
        failed = true;
        if (error != 0) {
          EXPECT_EQ(e.number(), error) << e.description();
        }
      }
      LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      kv::setBackend(scripted);
      if (posted) {
        EXPECT_FALSE(failed);
        EXPECT_NE(state(), before);
        return position;
      }
      EXPECT_TRUE(failed) << "a row that was not posted is reported";
      EXPECT_EQ(state(), before);
      if (position == 200) {
        ADD_FAILURE() << "never posted";
        return position;
      }
    }
  }
  std::string lastTrans() {
    std::string t = rows("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024");
    if (!t.empty()) t.pop_back();
    return t;
  }
  std::string holdingRow(long account = Acme) {
    return rows("SELECT Format_Type, Tax_Basis, Cost_Basis, Qty, Price, Proceeds, Account_Desc, Date_Acquired, "
                "Date_Sold FROM Accounts WHERE Account_No = " + std::to_string(account));
  }
  std::string monthColumns(int month, long account = Acme) {
    const std::string m = std::to_string(month);
    return rows("SELECT Cost" + m + ", Tax" + m + ", Qty" + m + ", Price" + m + " FROM Balances WHERE Yr = 2024 AND "
                "Account_No = " + std::to_string(account));
  }
  // Everything a row may change: the ledger's tables, the program's index and code cache, the symbol file.
  std::string state() {
    std::string index;
    for (std::int32_t v : AccountIndexCache::AccountIndex()) index += std::to_string(v) + " ";
    std::string codes;
    for (const auto& [account, code] : ChartPlacement::AccountCodeCache())
      codes += std::to_string(account) + ":" + std::to_string(code) + " ";
    return snapshot() + "Memos:\n" + rows("SELECT * FROM Memos") + "index: " + index + "\ncodes: " + codes +
           "\nsymbols: " + (kv::FileExists(symbolFile) ? kv::ReadWholeFile(symbolFile) : "none") + "\n";
  }

  // The tables a row writes, made MyISAM, as a host may keep them (the payees' name index first
  // takes its names by their first characters: MyISAM's keys hold at most 1,000 bytes).
  void takeNothingBack() {
    db->execute("ALTER TABLE Payee DROP INDEX Payee_Name, ADD INDEX Payee_Name (Entity_No, Pay_Name(8))", {});
    for (const char* table : {"Memos", "Transactions", "Distributions", "MemoPayees", "Balances", "Accounts",
                              "AccountIdx", "COAIdx", "Payee", "PayeeIdx"})
      db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
  }
  void memoPayeeNarrowedBetweenStatements(bool takesNothingBack);

  std::string symbolFile;
  std::int16_t count = 0;
  double total = 0;
};

// A buy of 10 units for 1,000.00 charged to ACME: the transaction stands on the journal with the
// amount and Dis_No 1, one "Bought Qty" memo carries quantity and symbol, one line books the
// amount on ACME, and the holding takes basis, quantity, symbol, date and price.
TEST_P(InvestmentPostingTest, ABuyWritesTheTransactionItsMemoOneLineAndTheHolding) {
  investment(1, {});
  const Balances before = balances();
  ASSERT_TRUE(post());
  const std::string t = lastTrans();
  const std::string j = std::to_string(journal());
  EXPECT_EQ(rows("SELECT Journal_No, Trans_Date, Check_No, Pay_No, Mth, Dis_No, Account_No, Amount, InvMemo_No "
                 "FROM Transactions WHERE Trans_No = " + t),
            j + "|2024-03-15|0|57|3|1|" + j + "|1000|1\n");
  EXPECT_EQ(rows("SELECT Memo_No, Memos, Inv_Date, Qty, Memo_Type, Tax_Basis, Symbol, Memo_Ptr FROM Memos"),
            "1|Bought Qty|2024-03-15|10|7|0|ACME|-1\n");
  EXPECT_EQ(rows("SELECT Dis_No, Line_No, Account_No, Amount, Dis_Ptr FROM Distributions WHERE Trans_No = " + t),
            "1|1|60|1000|0\n");
  const Balances expected = {{Acme, FromMarch(100000)}, {journal(), FromMarch(-100000)}};
  EXPECT_EQ(changes(before, balances()), expected);
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_EQ(holdingRow(), "7|1000|1000|10|100|0|ACME|2024-03-15|1801-01-01\n");
  EXPECT_EQ(monthColumns(2), "0|0|0|0\n");
  EXPECT_EQ(monthColumns(3), "1000|1000|10|100\n");
  EXPECT_EQ(monthColumns(12), "1000|1000|10|100\n");
  EXPECT_EQ(kv::ReadWholeFile(symbolFile), "ACME\r\n");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(total, 100000);
  EXPECT_EQ(ledgerGrid.GetText(col::Source, ledgerGrid.MaxRows()), t);
}

// The quantity is read whole however the row holds it: a statement's grouped "1,234.5" and the
// split editor's "1,234.5000" are 1,234.5 units in the memo and the holding, not 1.
TEST_P(InvestmentPostingTest, AQuantityWithThousandsIsPostedWhole) {
  for (const char* quantity : {"1,234.5", "1,234.5000"}) {
    SCOPED_TRACE(quantity);
    const std::string before = rows("SELECT Qty FROM Accounts WHERE Account_No = 60");
    investment(1, {.quantity = quantity});
    ASSERT_TRUE(post());
    EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_No = (SELECT MAX(Memo_No) FROM Memos)"), "1234.5\n");
    EXPECT_EQ(std::stod(rows("SELECT Qty FROM Accounts WHERE Account_No = 60")) - std::stod(before), 1234.5);
  }
}

// A buy and a sale read the transaction numbers once, in the statement that reads (and locks)
// their balances, and still take the number after the highest.
TEST_P(InvestmentPostingTest, ARowReadsItsNumberWithItsBalances) {
  holding(100, 100000);
  const Investment cases[] = {{}, {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "100"}};
  int row = 0;
  for (const Investment& c : cases) {
    investment(++row, c);
    const long next = std::stol(lastTrans()) + 1;
    const auto statements = statementsOfPost(row);
    ASSERT_TRUE(statements);
    std::vector<std::string> reads;
    // Neither the row's own insert nor a recordset's first look at the table's columns.
    for (const std::string& sql : *statements)
      if (sql.find("Transactions") != std::string::npos && sql.find("INSERT") == std::string::npos &&
          sql.find("WHERE 1 = 0") == std::string::npos)
        reads.push_back(sql);
    EXPECT_EQ(lastTrans(), std::to_string(next));
    ASSERT_EQ(reads.size(), 1u) << (reads.empty() ? "" : reads.back());
    EXPECT_NE(reads[0].find("Balances"), std::string::npos) << reads[0];
  }
  EXPECT_EQ(unbalancedMonths(), "");
}

// The holding's update reads its Balances row once, and writes the figures that changed (cost,
// tax, quantity, price, evaluation date) with the row's balances in one statement; the row is not
// looked for again.
TEST_P(InvestmentPostingTest, TheHoldingsFiguresFollowItsFirstWriteWithoutLookingForItsRow) {
  holding(100, 100000);
  const Investment cases[] = {{}, {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "110"}};
  int row = 0;
  for (const Investment& c : cases) {
    SCOPED_TRACE(c.code);
    investment(++row, c);
    const auto posted = statementsOfPost(row);
    ASSERT_TRUE(posted);
    const std::vector<std::string>& statements = *posted;
    const auto figures = [](const std::string& s) {
      if (s.rfind("UPDATE Balances SET ", 0) != 0) return false;
      for (const char* figure : {"Cost3", "Tax3", "Qty3", "Price3", "Eval_Date3"})
        if (s.find(figure) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(), figures), 1);
    const auto first = std::find_if(statements.begin(), statements.end(), figures);
    ASSERT_NE(first, statements.end());
    EXPECT_NE(first->find("Balance3"), std::string::npos) << *first;
    EXPECT_EQ(std::count_if(first, statements.end(),
                            [](const std::string& s) { return s.rfind("SELECT Account_No FROM Balances", 0) == 0; }),
              0);
    // After the row's lines: the holding's update alone.
    const auto lines = std::find_if(statements.rbegin(), statements.rend(), [](const std::string& s) {
      return s.find("Distributions") != std::string::npos && s.find("WHERE 1 = 0") == std::string::npos;
    });
    ASSERT_NE(lines, statements.rend());
    EXPECT_EQ(std::count_if(statements.rbegin(), lines,
                            [](const std::string& s) {
                              return s.rfind("SELECT *", 0) == 0 && s.find("FROM Balances WHERE") != std::string::npos;
                            }),
              1);
  }
  EXPECT_EQ(unbalancedMonths(), "");
}

// A sale's price and evaluation date reach from the pass month up to the month before the next
// later evaluation; the months after it keep theirs.
TEST_P(InvestmentPostingTest, ASalesPriceAndDateReachUpToTheNextLaterEvaluation) {
  holding(100, 100000);
  for (int m = 6; m <= 12; ++m) {
    const std::string n = std::to_string(m);
    db->execute("UPDATE Balances SET Price" + n + " = 7, Eval_Date" + n + " = '2024-06-30' WHERE Yr = 2024 AND "
                "Account_No = 60", {});
  }
  investment(1, {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "100"});
  ASSERT_TRUE(post());
  std::string months;
  for (int m = 2; m <= 7; ++m)
    months += rows("SELECT Price" + std::to_string(m) + ", Eval_Date" + std::to_string(m) +
                   " FROM Balances WHERE Yr = 2024 AND Account_No = 60");
  EXPECT_EQ(months, "0|NULL\n15|2024-03-15\n15|2024-03-15\n15|2024-03-15\n7|2024-06-30\n7|2024-06-30\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// Bond prices are kept at a tenth of the amount per unit. (Sold Bonds, 45, take no buy: a holding
// sold whole takes no row.)
TEST_P(InvestmentPostingTest, ABondBuysPriceIsScaled) {
  const std::pair<int, const char*> cases[] = {{7, "100"}, {8, "10"}, {46, "100"}};
  int row = 0;
  for (const auto& [format, price] : cases) {
    SCOPED_TRACE(format);
    db->execute("UPDATE Accounts SET Format_Type = ? WHERE Account_No = 60", {format});
    investment(++row, {});
    ASSERT_TRUE(post(row));
    EXPECT_EQ(rows("SELECT Format_Type, Price FROM Accounts WHERE Account_No = 60"),
              std::to_string(format) + "|" + price + "\n");
  }
}

struct SaleCase {
  const char* deposit;
  const char* quantity;
  const char* amount;         // the transaction's Amount
  const char* lines;          // Distributions of the transaction
  const char* holding;        // the holding afterwards
  long long gainCents;        // booked on the long-term gain account
  const char* soldQty = nullptr;  // the memo's quantity sold when it is not the row's
};

// A sale of a holding of 100 units held since 2020 with a basis of 1,000.00, as a deposit: the
// whole holding's book value leaves ACME, a gain goes to the long-term gain account (line 5 only
// when it is not zero), and the holding takes the sold format and the sale's figures.
class CompleteSale : public InvestmentPostingTest {
 protected:
  void sell(const SaleCase& c) {
    holding(100, 100000);
    investment(1, {.code = "sl", .id = "Dep", .deposit = c.deposit, .charge = "", .quantity = c.quantity});
    const Balances before = balances();
    ASSERT_TRUE(post());
    const std::string t = lastTrans();
    EXPECT_EQ(rows("SELECT Check_No, Dis_No, Account_No, Amount FROM Transactions WHERE Trans_No = " + t),
              "-2|1|" + std::to_string(journal()) + "|" + c.amount + "\n");
    EXPECT_EQ(rows("SELECT Memos, Qty, Memo_Type, Tax_Basis, Memo_Ptr FROM Memos"),
              std::string("Sold Qty|") + (c.soldQty ? c.soldQty : c.quantity) + "|14|1000|-1\n");
    EXPECT_EQ(rows("SELECT Dis_No, Line_No, Account_No, Amount, Dis_Ptr FROM Distributions WHERE Trans_No = " + t),
              c.lines);
    EXPECT_EQ(holdingRow(), c.holding);
    const Balances moved = changes(before, balances());
    EXPECT_EQ(moved.at(Acme), FromMarch(-100000));
    EXPECT_EQ((moved.count(LongTerm) ? moved.at(LongTerm) : std::array<long long, 13>{}), FromMarch(c.gainCents));
    EXPECT_EQ(unbalancedMonths(), "");
    EXPECT_TRUE(ui->allAnswered());
  }
};

TEST_P(CompleteSale, AtItsBasisWritesLinesOneToFour) {
  sell({"1,000.00", "100", "1000", "1|1|60|-1000|0\n", "48|1000|1000|100|10|1000|NULL|2020-01-10|2024-03-15\n", 0});
}

TEST_P(CompleteSale, AtAGainBooksTheGainOnLineFive) {
  sell({"1,500.00", "100", "1500", "1|1|60|-1000|1\n1|2|63|-500|0\n",
        "48|1000|1000|100|15|1500|NULL|2020-01-10|2024-03-15\n", -50000});
}

// The box assumes a complete sale: the shares sold, in the memo and in the holding sold, are the
// 100 owned, not the 120 the row names; the price is the amount over them.
TEST_P(CompleteSale, OfMoreThanOwnedSaysSoAndSellsItAll) {
  ui->expectMsgBox("More sold than owned.\r\nSold:  120\r\nOwned:  100\r\nAssume complete sale with new quantity sold.");
  sell({"1,200.00", "120", "1200", "1|1|60|-1000|1\n1|2|63|-200|0\n",
        "48|1000|1000|100|12|1200|NULL|2020-01-10|2024-03-15\n", -20000, "100"});
}

INSTANTIATE_TEST_SUITE_P(Engines, CompleteSale, kvtest::AllEngines(), kvtest::EngineName);

// A sale of 40 of 100 units for 600.00 whose gain line names the unrealised-gain account: the
// holding keeps 60 units and 60% of its bases; the part sold becomes ACME_SLD#1 with proceeds,
// basis and cost of 600.00, entered into the index in name order and placed in the chart. Each
// further partial sale takes the next counter: #2 to #9, then 10.
TEST_P(InvestmentPostingTest, APartialSaleMakesASoldPositionAccount) {
  Session::EntitySettings()[63] = Session::EntitySettings()[64] = Unrealised;
  holding(100, 100000);
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"});
  ASSERT_TRUE(post());
  const std::string sold = rows("SELECT Account_No FROM Accounts WHERE Account_Name = 'ACME_SLD#1'");
  ASSERT_FALSE(sold.empty());
  const long number = std::stol(sold);
  EXPECT_EQ(holdingRow(), "7|600|600|60|15|0|NULL|2020-01-10|1801-01-01\n");
  EXPECT_EQ(holdingRow(number), "48|600|600|40|15|600|NULL|2020-01-10|2024-03-15\n");
  EXPECT_EQ(rows("SELECT Account_Code, Last_Check_No FROM Accounts WHERE Account_No = " + sold), "2701|60\n");
  EXPECT_EQ(monthColumns(2, number), "0|0|0|0\n");
  EXPECT_EQ(monthColumns(3, number), "600|600|40|15\n");
  // The holding's month figures take the sale's price as its account does.
  EXPECT_EQ(monthColumns(3), "600|600|60|15\n");
  // In the index right after ACME, in the table as in memory; in the chart after its group.
  const std::string acmeAt = rows("SELECT Index_No FROM AccountIdx WHERE Index_No > 0 AND Account_No = 60");
  EXPECT_EQ(rows("SELECT Index_No FROM AccountIdx WHERE Index_No > 0 AND Account_No = " + sold),
            std::to_string(std::stol(acmeAt) + 1) + "\n");
  const auto& index = AccountIndexCache::AccountIndex();
  EXPECT_EQ(index[static_cast<std::size_t>(std::stol(acmeAt) + 1)], number);
  EXPECT_EQ(rows("SELECT Group_Type, Account_Code FROM COAIdx WHERE Group_No = " + sold + " AND Index_No > 0"),
            "4|2701\n");
  EXPECT_GT(ChartPlacement::AccountCodeCache()[number], 0);
  EXPECT_EQ(unbalancedMonths(), "");

  for (int i = 2; i <= 10; ++i) {
    investment(i, {.code = "sl", .id = "Dep", .deposit = "15.00", .charge = "", .quantity = "1"});
    ASSERT_TRUE(post(i));
  }
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Last_Check_No = 60"),
            "ACME_SLD#1\nACME_SLD#2\nACME_SLD#3\nACME_SLD#4\nACME_SLD#5\nACME_SLD#6\nACME_SLD#7\nACME_SLD#8\n"
            "ACME_SLD#9\nACME_SLD10\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// A sale's quantity counts as its magnitude whichever sign the row holds: a sale of -40 of 100 units
// leaves 60 with 60% of the bases and makes a sold part of 40, as a sale of 40 does, and a transfer
// out of -60 then closes the holding with its 60 units.
TEST_P(InvestmentPostingTest, ASalesNegativeQuantityCountsItsMagnitude) {
  Session::EntitySettings()[63] = Session::EntitySettings()[64] = Unrealised;
  holding(100, 100000);
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "-40"});
  ASSERT_TRUE(post(1));
  EXPECT_EQ(holdingRow(), "7|600|600|60|15|0|NULL|2020-01-10|1801-01-01\n");
  EXPECT_EQ(rows("SELECT Format_Type, Tax_Basis, Cost_Basis, Qty, Price, Proceeds FROM Accounts WHERE Account_Name = "
                 "'ACME_SLD#1'"),
            "48|600|600|40|15|600\n");
  investment(2, {.code = "lo", .id = "Dep", .deposit = "900.00", .charge = "", .quantity = "-60"});
  ASSERT_TRUE(post(2));
  EXPECT_EQ(holdingRow(), "48|600|600|60|15|900|NULL|2020-01-10|2024-03-15\n");
  EXPECT_EQ(rows("SELECT Memos, Qty FROM Memos ORDER BY Memo_No"), "Sold Qty|40\nSold Qty|60\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// A row never changes the holding of another security: a buy, a sale, a dividend, interest and
// accrued interest (bought, sold or received) of ZZZ into ACME, which holds ACME, are refused with a box naming both and the next step, nothing of
// them is written, and each row is left unmarked without its account, so that a second post does
// not meet it again. The holding's own symbol, in any letter case, posts; so does a row into a
// holding that holds no symbol yet.
TEST_P(InvestmentPostingTest, ARowOfAnotherSecurityLeavesTheHoldingAlone) {
  holding(100, 100000);
  db->execute("UPDATE Accounts SET Account_Desc = 'ACME' WHERE Account_No = 60", {});
  investment(1, {.symbol = "ZZZ"});
  investment(2, {.code = "sl", .id = "Dep", .deposit = "277.27", .charge = "", .quantity = "5", .symbol = "ZZZ"});
  investment(3, {.code = "dv", .id = "Dep", .deposit = "45.00", .charge = "", .quantity = "0", .symbol = "ZZZ"});
  investment(4, {.code = "in", .id = "Dep", .deposit = "12.50", .charge = "", .quantity = "0", .symbol = "ZZZ"});
  // The accrued interest of a bond bought or sold is the bond's, as its interest is.
  investment(7, {.code = "ai", .id = "Dep", .deposit = "3.75", .charge = "", .quantity = "0", .symbol = "ZZZ"});
  investment(8, {.code = "pa", .id = "Chg", .deposit = "", .charge = "4.10", .quantity = "0", .symbol = "ZZZ"});
  investment(9, {.code = "sa", .id = "Dep", .deposit = "2.20", .charge = "", .quantity = "0", .symbol = "ZZZ"});
  const std::string before = state();
  for (int row : {1, 2, 3, 4, 7, 8, 9})
    refusedAndLeftWithoutAccount(row, "Account:\r\n     ACME\r\nholds ACME; the row is of ZZZ.\r\n\r\nThe row is not "
                                      "posted; its Account cell is left empty. Give it another account, or type a new "
                                      "account name there to create a holding for ZZZ.");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 0);
  investment(5, {.symbol = " acme"});
  ASSERT_TRUE(post(5));
  EXPECT_EQ(rows("SELECT Qty, Account_Desc FROM Accounts WHERE Account_No = 60"), "110|acme\n");
  db->execute("UPDATE Accounts SET Account_Desc = NULL WHERE Account_No = 60", {});
  investment(6, {.symbol = "ZZZ"});
  ASSERT_TRUE(post(6));
  EXPECT_EQ(rows("SELECT Qty, Account_Desc FROM Accounts WHERE Account_No = 60"), "120|ZZZ\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// ACME sold whole (100 shares, basis 5,000.00, for 6,000.00) is the record of that sale, not 100
// shares owned: a second sale of 10, a buy of 50, a reinvestment, a transfer in or out, a short
// sale, a cover, a return of capital and a dividend into it are each refused with a box that gives
// its date and the next step, write nothing, book no gain, and leave the row unmarked without its
// account. Given a new holding of ACME instead, the buy of 50 for 3,500.00 and a sale of 20 for
// 1,600.00 leave 30 shares at 2,100.00 and a gain of 200.00, and the sold record stays as it was.
// The record of that part sale takes no row either, and its box says it records a sale, not that
// it was sold whole, while ACME 2024 holds 30 shares.
TEST_P(InvestmentPostingTest, ARowIntoAHoldingSoldWholeIsRefused) {
  holding(100, 500000);
  investment(1, {.code = "sl", .id = "Dep", .deposit = "6,000.00", .charge = "", .quantity = "100"});
  ASSERT_TRUE(post(1));
  const std::string sold = "48|5000|5000|100|60|6000|NULL|2020-01-10|2024-03-15\n";
  ASSERT_EQ(holdingRow(), sold);
  const Investment refused[] = {
      {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "10"},
      {.code = "by", .charge = "3,500.00", .quantity = "50"},
      {.code = "li", .charge = "0.00", .quantity = "5"},
      {.code = "lo", .id = "Dep", .deposit = "0.00", .charge = "", .quantity = "5"},
      {.code = "ss", .id = "Dep", .deposit = "700.00", .charge = "", .quantity = "10"},
      {.code = "cs", .charge = "650.00", .quantity = "10"},
      {.code = "rc", .id = "Dep", .deposit = "100.00", .charge = "", .quantity = "0"},
      {.code = "dv", .id = "Dep", .deposit = "45.00", .charge = "", .quantity = "0"},
  };
  const std::string before = state();
  int row = 1;
  for (const Investment& i : refused) {
    investment(++row, i);
    refusedAndLeftWithoutAccount(row, "Account:\r\n     ACME\r\nrecords a sale made on 03/15/2024 and holds no "
                                      "shares.\r\n\r\nThe row is not posted; its Account cell is left empty. Give "
                                      "it another account, or type a new account name there to create a holding for "
                                      "ACME.");
  }
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 1);

  // A new account of the register (chart code 2701, format 1) becomes the new holding.
  account(64, "ACME 2024", 2701, 1);
  reindex();
  investment(++row, {.code = "by", .charge = "3,500.00", .quantity = "50", .acctNo = "64"});
  grid.SetText(col::AccountName, row, "ACME 2024");
  ASSERT_TRUE(post(row));
  investment(++row, {.code = "sl", .id = "Dep", .deposit = "1,600.00", .charge = "", .quantity = "20", .acctNo = "64"});
  grid.SetText(col::AccountName, row, "ACME 2024");
  ASSERT_TRUE(post(row));
  EXPECT_EQ(rows("SELECT Format_Type, Qty, Tax_Basis FROM Accounts WHERE Account_No = 64"), "11|30|2100\n");
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis, Proceeds FROM Accounts WHERE Account_Name = 'ACME 2024_SLD#1'"),
            "20|1400|1600\n");
  EXPECT_EQ(rows("SELECT SUM(Amount) FROM Distributions WHERE Account_No = " + std::to_string(ShortTerm)), "-200\n");
  EXPECT_EQ(holdingRow(), sold);
  std::string partSold = rows("SELECT Account_No FROM Accounts WHERE Account_Name = 'ACME 2024_SLD#1'");
  partSold.pop_back();
  investment(++row, {.code = "by", .charge = "700.00", .quantity = "10", .acctNo = partSold.c_str()});
  grid.SetText(col::AccountName, row, "ACME 2024_SLD#1");
  refusedAndLeftWithoutAccount(row, "Account:\r\n     ACME 2024_SLD#1\r\nrecords a sale made on 03/15/2024 and holds "
                                    "no shares.\r\n\r\nThe row is not posted; its Account cell is left empty. Give it "
                                    "another account, or type a new account name there to create a holding for ACME.");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_No = 64"), "30\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// A trade that moves money and no shares is no trade of the holding: a short sale's commission, a
// buy's credit, a sale or a buy of no shares, a cover's credit and a transfer's charge, each left on
// ACME, are refused with a box that tells the side of the money and names the account it goes to,
// write nothing, and leave the row unmarked without its account. Posted, they made "Sold Qty 0" or
// "Bought Qty 0" with the money as the holding's proceeds or basis, or a sold position of nothing.
// A return of capital (a basis change, no shares by its nature) and a trade of 0.00 still post.
TEST_P(InvestmentPostingTest, ATradeOfNoSharesIsRefusedByItsHolding) {
  holding(100, 500000);
  const std::string expense = "the account of the commission or fee there, such as an expense account.";
  const std::string income = "the account the credit goes to there, such as an income account.";
  const struct {
    Investment row;
    std::string told, step;
  } refused[] = {
      {{.code = "ss", .id = "Chg", .deposit = "", .charge = "50.00", .quantity = ""},
       "takes money out with a short sale and sells", expense},
      {{.code = "by", .id = "Dep", .deposit = "10.00", .charge = "", .quantity = ""}, "brings money in with a buy and buys",
       income},
      {{.code = "by", .charge = "400.00", .quantity = "0"}, "takes money out with a buy and buys", expense},
      {{.code = "sl", .id = "Dep", .deposit = "100.00", .charge = "", .quantity = "0.00004"},
       "brings money in with a sale and sells", income},
      {{.code = "cs", .id = "Dep", .deposit = "5.00", .charge = "", .quantity = "0"},
       "brings money in with a cover of a short sale and buys", income},
      {{.code = "li", .charge = "5.00", .quantity = "0"}, "takes money out with a transfer in and receives", expense},
      {{.code = "lo", .charge = "5.00", .quantity = "0"}, "takes money out with a transfer out and delivers", expense},
  };
  const std::string before = state();
  int row = 0;
  for (const auto& r : refused) {
    investment(++row, r.row);
    refusedAndLeftWithoutAccount(row, "Account:\r\n     ACME\r\nis an investment account; the row " + r.told +
                                          " no shares.\r\n\r\nThe row is not posted; its Account cell is left "
                                          "empty. Give it " + r.step);
  }
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 0);
  investment(++row, {.code = "rc", .id = "Dep", .deposit = "100.00", .charge = "", .quantity = "0"});
  ASSERT_TRUE(post(row));
  investment(++row, {.code = "by", .charge = "0.00", .quantity = "10"});
  ASSERT_TRUE(post(row));
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_No = 60"), "110|4900\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// A buy of 30 ACME for 900.00 split into 100.00 and 800.00 (3.3333 and 26.6667 shares, as the
// split editor shares them): each row adds its shares, and ACME's price is the buy's 30, not a
// row's amount over its rounded shares (100.00 for 3.3333 is 30.0003).
TEST_P(InvestmentPostingTest, ASplitBuysRowsPostTheBuysPrice) {
  holding(100, 500000);
  investment(1, {.charge = "100.00", .quantity = "3.3333"});
  investment(2, {.charge = "800.00", .quantity = "26.6667"});
  MarkSplitLine(1);
  grid.SetText(col::SplitLine, 2, grid.GetText(col::SplitLine, 1));
  ASSERT_TRUE(post(1));
  EXPECT_EQ(rows("SELECT Qty, Price FROM Accounts WHERE Account_No = 60"), "103.3333|30\n");
  ASSERT_TRUE(post(2));
  EXPECT_EQ(rows("SELECT Qty, Price FROM Accounts WHERE Account_No = 60"), "130|30\n");
  EXPECT_TRUE(ui->allAnswered());
}

struct ZeroCase {
  const char* name;
  const char* code;
  const char* id;
  const char* deposit;
  const char* charge;
  const char* quantity;
  const char* checkNo;   // the transaction's Check_No
  const char* holding;   // Format_Type, Tax_Basis, Cost_Basis, Qty, Proceeds, Date_Sold afterwards
  long long booked;      // on the holding, from the pass month on
};

// A row of 0.00 takes the road of the side its amount stands on, as the code's other amounts do.
// Each sells from a holding of its own of 100 units with a basis of 1,000.00 held since 2020:
// writing off part or all of a worthless position (a sale of 0.00, a deposit) takes the units and
// books the basis sold as a long-term loss; a basis change of 0.00 leaves the holding as it was;
// a buy of 0.00 (a charge) adds units and a short sale of 0.00 (a deposit) takes them.
TEST_P(InvestmentPostingTest, ARowOfZeroAmountTakesTheRoadOfItsSide) {
  const ZeroCase cases[] = {
      {"part written off", "sl", "Dep", "0.00", "", "40", "-2", "7|600|600|60|0|1801-01-01\n", -40000},
      {"all written off", "sl", "Dep", "0.00", "", "100", "-2", "48|1000|1000|100|0|2024-03-15\n", -100000},
      {"a basis change of nothing", "rc", "Dep", "0.00", "", "0", "-2", "7|1000|1000|100|0|1801-01-01\n", 0},
      {"shares received", "by", "Chg", "", "0.00", "10", "0", "7|1000|1000|110|0|1801-01-01\n", 0},
      {"a short sale of nothing", "ss", "Dep", "0.00", "", "10", "-2", "7|1000|1000|90|0|1801-01-01\n", 0},
  };
  long number = 70;
  for (const ZeroCase& c : cases) account(number++, (std::string("HOLDING ") + c.name).c_str(), 2701, 7);
  reindex();
  number = 70;
  int row = 0;
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    holding(100, 100000, number);
    investment(++row, {.code = c.code, .id = c.id, .deposit = c.deposit, .charge = c.charge, .quantity = c.quantity,
                       .acctNo = std::to_string(number).c_str()});
    const Balances before = balances();
    ASSERT_TRUE(post(row));
    EXPECT_EQ(rows("SELECT Check_No, Amount FROM Transactions WHERE Trans_No = " + lastTrans()),
              std::string(c.checkNo) + "|0\n");
    EXPECT_EQ(rows("SELECT Format_Type, Tax_Basis, Cost_Basis, Qty, Proceeds, Date_Sold FROM Accounts WHERE "
                   "Account_No = " + std::to_string(number)),
              c.holding);
    const Balances moved = changes(before, balances());
    const auto of = [&](long account) { return moved.count(account) ? moved.at(account) : std::array<long long, 13>{}; };
    EXPECT_EQ(of(number), FromMarch(c.booked));
    EXPECT_EQ(of(LongTerm), FromMarch(-c.booked)) << "the basis sold is the loss";
    EXPECT_EQ(unbalancedMonths(), "");
    ++number;
  }
  // The part written off is an account of its own, with the basis it had and no proceeds.
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis, Proceeds FROM Accounts WHERE Last_Check_No = 70"), "40|400|0\n");
  EXPECT_TRUE(ui->allAnswered());
}

// A sold part's name is the holding's name, "_SLD" and a counter in at most 255 characters: a
// longer name gives up its end to them, counted in characters, so the second sale of a holding
// named with 251 letters still finds a name of its own. A sold part sold again keeps one suffix.
TEST_P(InvestmentPostingTest, ASoldPartsNameKeepsItsCounterWithinTheNamesLength) {
  const std::string longName(251, 'L');
  std::string accented, accentedCut;  // É, two bytes each
  for (int i = 0; i < 251; ++i) accented += "\xc3\x89";
  for (int i = 0; i < 249; ++i) accentedCut += "\xc3\x89";
  const struct {
    const char* name;
    std::string holding;
    std::vector<std::string> sold;  // the names of two partial sales in turn
  } cases[] = {
      {"a name of 251 letters", longName, {std::string(249, 'L') + "_SLD#1", std::string(249, 'L') + "_SLD#2"}},
      {"an accented name of 251 characters", accented, {accentedCut + "_SLD#1", accentedCut + "_SLD#2"}},
      {"a sold part sold again", "ACME_SLD#1", {"ACME_SLD#2", "ACME_SLD#3"}},
  };
  long number = 70;
  for (const auto& c : cases) account(number++, c.holding.c_str(), 2701, 7);
  reindex();
  number = 70;
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holding(100, 100000, number);
    for (int sale = 0; sale < 2; ++sale) {
      investment(++row, {.code = "sl", .id = "Dep", .deposit = "150.00", .charge = "", .quantity = "10",
                         .acctNo = std::to_string(number).c_str()});
      ASSERT_TRUE(post(row));
    }
    std::string names;
    for (const std::string& n : c.sold) names += n + "\n";
    EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Last_Check_No = " + std::to_string(number) +
                   " ORDER BY Account_No"),
              names);
    ++number;
  }
  EXPECT_TRUE(ui->allAnswered());
}

// When every counter's name is taken, from ACME_SLD#1 to ACME_SLDZ9, the partial sale is refused
// with a message that says so, and nothing of it is written.
TEST_P(InvestmentPostingTest, APartialSaleWithoutAFreeNameSaysSo) {
  holding(100, 100000);
  std::vector<std::string> counters;
  for (char c = '1'; c <= '9'; ++c) counters.push_back(std::string("#") + c);
  for (int n = 10; n <= 99; ++n) counters.push_back(std::to_string(n));
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (char digit = '0'; digit <= '9'; ++digit) counters.push_back(std::string{letter, digit});
  ASSERT_EQ(counters.size(), 359u);
  long number = 100;
  db->BeginTrans();
  for (const std::string& counter : counters) account(number++, ("ACME_SLD" + counter).c_str(), 2701, 48);
  db->CommitTrans();
  reindex();
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"});
  const std::string before = state();
  ui->expectMsgBox("No account name is left for the part sold of:\r\nACME\r\nIts names with _SLD#1 to _SLDZ9 are all "
                   "in use.\r\n\r\nRename the holding in the chart of accounts, then post the row again.");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(ui->allAnswered());
}

// Selling part of a holding makes an account: a user who may not add accounts has the row
// refused before anything is written.
TEST_P(InvestmentPostingTest, APartialSaleNeedsTheRightToAddAccounts) {
  holding(100, 100000);
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "pw", {{408, kvtest::RightAdd}}}});
  kvtest::LogOn("CLERK");
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"});
  const std::string before = state();
  ui->expectMsgBox("Permission does not allow this user to add new accounts.\r\n\r\nRequest user profile for this user "
                   "to be changed by Administrator.");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 0);
  kvtest::ResetUserProfiles();
}

// With the account index full there is no number for the sold-position account: the row is
// refused with the allocation message and nothing of it stays, in the ledger or in memory.
TEST_P(InvestmentPostingTest, APartialSaleWithoutAFreeAccountNumberIsRefused) {
  holding(100, 100000);
  auto& index = AccountIndexCache::AccountIndex();
  const std::int32_t accounts = index[0];
  index.resize(30001, 0);
  for (std::int32_t i = accounts + 1; i <= 30000; ++i) index[static_cast<std::size_t>(i)] = 1000 + i;
  index[0] = 30000;
  db->execute("UPDATE AccountIdx SET Account_No = 30000 WHERE Entity_No = 1 AND Index_No = 0", {});
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"});
  const std::string before = state();
  ui->expectMsgBox("Account Allocation Reached\r\nSelect an existing Account\r\nor\r\nSelect System "
                   "Reconfiguration\r\nfrom the Utility menu\r\nto increase file size.");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(count, 0) << "nothing counted";
  EXPECT_TRUE(ui->allAnswered());
}

// A line whose account would leave MaxBalance refuses the row before its first write.
TEST_P(InvestmentPostingTest, ALineOverMaxBalanceRefusesTheRow) {
  holding(100, 100000);
  db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance5) VALUES (1, 63, 2024, -9000000000009.99)", {});
  investment(1, {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "100"});
  const std::string before = state();
  ui->expectMsgBox(" Entry Too Large ");
  ui->expectMsgBox("Verify Balances for account:\r\nLong-Term Gains(63)\r\nfor May");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(ui->allAnswered());
}

// A holding's row whose payee another program has merged into another since is refused inside
// its transaction, as a cash row is, and writes nothing.
TEST_P(InvestmentPostingTest, ARowNamingAPayeeAnotherProgramMergedWritesNothing) {
  investment(1, {});
  db->execute("UPDATE Payee SET Pay_Name = '~Del~ACME HARDWARE (57)' WHERE Pay_No = 57", {});
  const std::string before = state();
  ui->expectMsgBox("Payee/Payor:\r\n     ACME BROKERAGE (57)\r\nhas been deleted or merged into another payee.\r\n\r\n"
                   "Rows naming it are not posted: give them a payee again.");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(ui->allAnswered());
}

// A holding's row without a payee whose name a latin1 table of memo payees cannot hold is refused
// before anything is written, with a box naming the character, as a cash row is, where the server
// refused the write with an error box.
TEST_P(InvestmentPostingTest, AMemoPayeeNameTheHostsTableCannotHoldWritesNothing) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the character sets are MariaDB's";
  kvtest::ConvertTables(*db, {"MemoPayees"}, "latin1_swedish_ci");
  investment(1, {});
  grid.SetText(col::Payee, 1, "\xC4\xB0STANBUL BROKERAGE");
  grid.SetText(col::PayNo, 1, "");
  const std::string before = state();
  ui->expectMsgBox("Payee/Payor:\r\n     \xC4\xB0STANBUL BROKERAGE\r\ncannot be saved: the ledger's payee names cannot "
                   "hold the character \"\xC4\xB0\".");
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(ui->allAnswered());
}

// A sale at a gain whose long-term gain account another user deleted after the options named it
// writes nothing and says so, where its gain of 500.00 went into the deleted account; a sale at its
// basis books no gain and is posted.
TEST_P(InvestmentPostingTest, ASaleWhoseGainAccountAnotherUserDeletedWritesNothing) {
  holding(100, 100000);
  investment(1, {.code = "sl", .id = "Dep", .deposit = "1,500.00", .charge = "", .quantity = "100"});
  db->execute("UPDATE Accounts SET Account_Name = '~Del~Long-Term Gains (63)' WHERE Account_No = 63", {});
  const std::string before = state();
  ui->expectMsgBox("Account 63:\r\n     ~Del~Long-Term Gains (63)\r\nhas been deleted.\r\n\r\nThe row's gain or "
                   "loss goes to it, so the row is not posted. No other account is offered there: give an income "
                   "account the Tax Code \"Capital Gains-Long-term\" in Tools > Chart of Accounts, choose it with "
                   "the Long-term Capital Gains button in Tools > Galdrin Transaction Options, then post the row "
                   "again.",
                   kv::mb::OK, kv::mb::Exclamation);
  EXPECT_FALSE(post());
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(ui->allAnswered());
  investment(1, {.code = "sl", .id = "Dep", .deposit = "1,000.00", .charge = "", .quantity = "100"});
  EXPECT_TRUE(post());
  EXPECT_TRUE(ui->allAnswered());
}

// An account of format 23 counts as format 24 when its balance of the month posted to is zero:
// with PostMonth 2 that is the pass month's, not the register's. Month# is the register's again
// afterwards.
TEST_P(InvestmentPostingTest, TheFormat23TestReadsThePassMonth) {
  db->execute("UPDATE Accounts SET Format_Type = 23, Account_Code = 1500 WHERE Account_No = 60", {});
  db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3) VALUES (1, 60, 2024, 5)", {});
  db->execute("UPDATE Balances SET Balance3 = Balance3 - 5 WHERE Yr = 2024 AND Account_No = ?", {openingAccount()});
  investment(1, {});
  ASSERT_TRUE(post(1, 2));
  EXPECT_EQ(Session::CurrentMonth(), 3);
  EXPECT_EQ(rows("SELECT Memos, Qty FROM Memos"), "Bought Qty|10\n");
  EXPECT_EQ(rows("SELECT Format_Type FROM Accounts WHERE Account_No = 60"), "24\n");
  // In its own month the balance is not zero: the row is a cash row there.
  db->execute("UPDATE Accounts SET Format_Type = 23 WHERE Account_No = 60", {});
  investment(2, {});
  ASSERT_TRUE(post(2, 3));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Memos"), "1\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// A failure at any write of a buy, a complete sale with a gain and a partial sale leaves the
// ledger, the account index and code cache and the symbol file as they were; the attempt after
// it posts the row once. Both a plain failure and one that ends the engine's transaction.
TEST_P(InvestmentPostingTest, AFailureAtAnyWriteLeavesEverythingAsBefore) {
  Session::EntitySettings()[44] = Unrealised;
  holding(100, 100000);
  int row = 0;
  for (const Kind& c : buyAndSales()) {
    for (const bool ends : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ends ? ", the transaction ended" : ", a plain failure"));
      investment(++row, c.row);
      const int position = postThroughFaults(
          row,
          [&](int n) { return kv::FailNthWrite(n, kv::RuntimeError(kv::dberr::CommandError, "injected"), ends); },
          PostRow::RowNotWritten);
      EXPECT_GE(position, 6);
      EXPECT_EQ(unbalancedMonths(), "");
      // The next case sells from what is left: the holding is back at 100 units.
      if (std::string(c.name) == "complete sale") db->execute("UPDATE Accounts SET Qty = 100, Format_Type = 7 WHERE Account_No = 60", {});
    }
  }
}

// A deadlock ends the engine's whole transaction wherever the row stands, and the row's
// transaction runs once more. At each of the row's locking reads in turn (a buy, a complete sale,
// a partial sale and a cash row), in both of its runs: the row is reported and not posted, nothing
// of it stays, and the attempt after it posts the row once. A cash row on MariaDB reads nothing
// before it writes: its locking reads are the balances' insert that answers them and the insert
// that takes the next number.
TEST_P(InvestmentPostingTest, ADeadlockAtAnyLockingReadLeavesEverythingAsBefore) {
  if (GetParam() == kv::Engine::SQLite) GTEST_SKIP() << "SQLite's writer holds the whole database: writers never deadlock";
  Session::EntitySettings()[44] = Unrealised;
  holding(100, 100000);
  std::vector<Kind> cases = buyAndSales();
  cases.push_back({"cash row", {.code = "dv", .id = "Dep", .deposit = "25.00", .charge = "", .quantity = ""}});
  int row = 0;
  for (const Kind& c : cases) {
    SCOPED_TRACE(c.name);
    investment(++row, c.row);
    const int position = postThroughFaults(row, [](int n) -> kv::FaultHook {
      return [n, reads = 0](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
        if (sql == "START TRANSACTION") reads = 0;  // each run of the row's transaction
        const bool locks = sql.find(" FOR UPDATE") != std::string::npos || sql.find(" RETURNING ") != std::string::npos;
        if (!locks || ++reads != n) return std::nullopt;
        return kv::StatementFault{kv::dberr::Locked(), true};
      };
    });
    EXPECT_GE(position, 2);
    EXPECT_EQ(unbalancedMonths(), "");
    if (std::string(c.name) == "complete sale")
      db->execute("UPDATE Accounts SET Qty = 100, Format_Type = 7 WHERE Account_No = 60", {});
  }
  // A partial sale that loses one deadlock, in its first run only: the second run posts it once,
  // and nobody is asked or told anything.
  investment(++row, buyAndSales()[2].row);
  const std::string transactions = rows("SELECT COUNT(*) FROM Transactions");
  LedgerConnection::SQLConnection()->SetFaultHook(
      [reads = 0](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
        if (sql.find(" FOR UPDATE") == std::string::npos || ++reads != 3) return std::nullopt;
        return kv::StatementFault{kv::dberr::Locked(), true};
      });
  EXPECT_TRUE(post(row));
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions"), std::to_string(std::stol(transactions) + 1) + "\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// Whoever makes an account (the chart window, the Account cell, a row selling part of a holding)
// holds the account index, then reads every account and the whole chart index and locks balances.
// A partial sale that came for the index holding any of these would deadlock with such a maker, so
// when it asks for the index it holds nothing: another user who has just taken the index takes
// all of them at that moment without waiting, lets go, and the sale then posts.
TEST_P(InvestmentPostingTest, APartialSaleHoldsNothingWhenItAsksForTheAccountIndex) {
  if (GetParam() == kv::Engine::SQLite) GTEST_SKIP() << "SQLite's writer holds the whole database: writers never deadlock";
  holding(100, 100000);
  investment(1, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40"});
  kv::Connection maker;
  maker.LockWaitMs = 0;
  maker.Open(ledger->connectString());
  std::vector<std::string> waitedFor;
  bool asked = false;
  LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
    if (asked || sql.find("FROM AccountIdx") == std::string::npos || sql.find("FOR UPDATE") == std::string::npos)
      return std::nullopt;
    asked = true;
    maker.BeginTrans();
    maker.execute("SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND Index_No = 0 FOR UPDATE", {});
    for (const char* next : {"SELECT Account_No FROM Accounts WHERE Entity_No = 1 FOR UPDATE",
                             "SELECT Index_No FROM COAIdx WHERE Entity_No = 1 FOR UPDATE",
                             "SELECT Account_No FROM Balances WHERE Entity_No = 1 AND Yr = 2024 FOR UPDATE",
                             "SELECT Trans_No FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 FOR UPDATE"}) {
      try {
        maker.execute(next, {});
      } catch (const kv::RuntimeError& e) {
        if (!kv::dberr::IsLocked(e)) throw;
        waitedFor.push_back(next);
      }
    }
    maker.RollbackTrans();
    return std::nullopt;
  });
  const bool posted = post();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_EQ(waitedFor, std::vector<std::string>{});
  ASSERT_TRUE(posted);
  EXPECT_FALSE(rows("SELECT Account_No FROM Accounts WHERE Account_Name = 'ACME_SLD#1'").empty());
  EXPECT_EQ(unbalancedMonths(), "");
}

// Another program edits the chart while this one posts a partial sale of ACME: it holds the
// index a chart writer takes first (the account index for a rename, the chart index for a grid
// cell) and then writes ACME's row, as that writer does. In one case it also adds 10 units to ACME
// (as its buy would) just as the sale's transaction begins, so the sale, complete as the register
// read it, sells part of the holding once it reads it again inside its transaction. The sale holds
// both indexes before ACME's row, as every maker of accounts and every chart writer takes them: it
// waits for the other program, then posts ACME_SLD#1, and both are done instead of one of them
// ending as a deadlock's victim.
TEST_P(InvestmentPostingTest, APartialSaleAndAChartWriterOfItsHoldingAreBothDone) {
  struct Case {
    const char* name;
    const char* sold;      // the row's quantity
    bool grown;            // the other program adds 10 units to ACME as the sale's transaction begins
    const char* heldFirst;  // the index the other program's chart writer takes first
    const char* left;       // ACME's quantity afterwards
    const char* partSold;   // ACME_SLD#1's
  };
  const Case cases[] = {
      {"a rename's order, the holding grown meanwhile", "100", true,
       "UPDATE AccountIdx SET Account_No = Account_No WHERE Entity_No = 1 AND Index_No = 0", "10", "100"},
      {"a grid cell's order", "40", false,
       "UPDATE COAIdx SET Account_Code = Account_Code WHERE Entity_No = 1 AND Index_No = 0", "60", "40"},
  };
  setting("LockWaitMs", "30000");
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("DELETE FROM Accounts WHERE Account_Name = 'ACME_SLD#1'", {});
    db->execute("DELETE FROM Balances WHERE Account_No = 60", {});
    holding(100, 100000);
    investment(++row, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = c.sold});
    std::optional<kvtest::LockWaitWatch> watch;
    const kvtest::TwoOutputs outputs = twoPrograms(watch, "first",
        [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") {
            const auto mine = ledger->connect();
            program.hear();
            if (c.grown) {
              mine->execute("UPDATE Accounts SET Qty = 110 WHERE Entity_No = 1 AND Account_No = 60", {});
              std::string quantities = "Qty0 = 110";
              for (int m = 1; m <= 12; ++m) quantities += ", Qty" + std::to_string(m) + " = 110";
              mine->execute("UPDATE Balances SET " + quantities + " WHERE Entity_No = 1 AND Account_No = 60 AND Yr = 2024",
                            {});
            }
            mine->BeginTrans();
            mine->execute(c.heldFirst, {});
            program.tell();
            program.hear();
            mine->execute("UPDATE Accounts SET Account_Desc = 'ACME' WHERE Entity_No = 1 AND Account_No = 60", {});
            mine->CommitTrans();
            return std::string("wrote ACME\n");
          }
          // The other program begins as the sale's transaction begins: the sale has read the
          // holding as it was.
          const auto connection = LedgerConnection::SQLConnection();
          bool told = false;
          connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (!told && sql == kv::dialect::BeginTransaction(connection->engine())) {
              told = true;
              program.tell();
              program.hear();
            }
            return std::nullopt;
          });
          bool posted = false;
          const bool waited =
              watch->releaseOnceWaiting(*connection, [&] { posted = post(row); }, [&] { program.tell(); });
          connection->SetFaultHook(nullptr);
          return std::string(waited ? "waited, " : "did not wait, ") + (posted ? "posted\n" : "not posted\n");
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "wrote ACME\n");
    EXPECT_EQ(outputs.first, "waited, posted\n");
    EXPECT_EQ(rows("SELECT Qty, Account_Desc FROM Accounts WHERE Account_No = 60"), std::string(c.left) + "|ACME\n");
    EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME_SLD#1'"), std::string(c.partSold) + "\n");
    EXPECT_TRUE(ui->allAnswered());
  }
}

// The broker edition's posting run: a buy posts and is counted; a code outside the list, and one
// in it without a road, say they are not processed (once each) and stay marked.
TEST_P(InvestmentPostingTest, ThePostingRunTakesEachCodesRoad) {
  kvtest::TempFolder statements;
  statements.write("stmt.ofx", "OFXHEADER:100\r\n");
  SetTransactionFileName(statements.file("stmt.ofx"));
  RegisterOptions::SetRenameFile(false);
  RegisterOptions::SetPostMonth(0);
  for (int r = 1; r <= 3; ++r) {
    grid.SetText(1, r, "X0-1001");
    investment(r, {.code = r == 1 ? "by" : r == 2 ? "CREDIT" : "ac"});
    CheckPostFlag(r);
  }
  ui->expectMsgBox("Undefine Transaction code: CREDIT\r\nTransaction will not be process.");
  ui->expectMsgBox("Undefine Transaction code: ac\r\nTransaction will not be process.");
  PostRun::PostTransactions(1, 3);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(grid.GetText(col::Post, 1), "Posted");
  EXPECT_TRUE(IsRowToBePosted(2));
  EXPECT_TRUE(IsRowToBePosted(3));
  EXPECT_EQ(CodeTallies(1).count[3], 1);
  EXPECT_EQ(CodeTallies(1).total[3], -1000);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Memos"), "1\n");
}

// A row the load matched with the ledger's transaction of its line, of the same status: a buy,
// which takes the investment road, its payee and account its own; a deposit from checking, which
// takes the cash road, its payee and account left to its transaction as a load leaves a matched
// row's. Another connection deletes that transaction and its lines after the load, and perhaps this
// program's own buy of the same payee takes its number in the same run (another program's post
// under it cannot be told from a change). Post names the transaction as read and tells it as
// deleted, and shows the row
// again unmatched and marked, with the payee it had and, where it had one account, that account;
// the next Post puts the line into the ledger, where the buy left the register as in the ledger
// and the deposit came back unmarked, with nothing to post.
TEST_P(InvestmentPostingTest, ARowMatchedWithATransactionDeletedSinceTheLoadIsPostedAgain) {
  kvtest::TempFolder statements;
  statements.write("stmt.ofx", "OFXHEADER:100\r\n");
  SetTransactionFileName(statements.file("stmt.ofx"));
  RegisterOptions::SetRenameFile(false);
  RegisterOptions::SetPostMonth(0);
  account(70, "Checking", 11010, 0);
  reindex();
  const std::string j = std::to_string(journal());
  const struct {
    const char* line;
    long checkNo, account;
    double amount;
    const char* named;  // the row and its transaction as the box names them
    const char* rowAccount;
    const char* posted;  // what the second Post wrote
    bool ownPost;        // row 2, a buy of the same payee, takes the number; else none does
    std::string takenBy;  // Pay_No and Account_No of the transaction that took the number
  } cases[] = {
      {"a buy", 0, journal(), 1000, "03/15/2024  charge 1,000.00  ACME HARDWARE", "ACME",
       "SELECT COUNT(*) FROM Distributions WHERE Account_No = 60", false, ""},
      {"a deposit from checking", -2, 70, 5000, "03/15/2024  deposit 5,000.00  ACME HARDWARE", "Checking",
       "SELECT COUNT(*) FROM Transactions WHERE Account_No = 70 AND Pay_No = 57 AND Amount = 5000", false, ""},
      {"a deposit from checking, its number taken by this program's buy", -2, 70, 5000,
       "03/15/2024  deposit 5,000.00  ACME HARDWARE", "Checking",
       "SELECT COUNT(*) FROM Transactions WHERE Account_No = 70 AND Pay_No = 57 AND Amount = 5000", true,
       "57|" + j + "\n"},
  };
  const char* store = "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Status, "
                      "Amount, Account_No, Trans_Date) VALUES (1, 1, 2024, 3, ?, ?, ?, 2, ?, ?, '2024-03-15')";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    db->execute("DELETE FROM Transactions", {});
    db->execute("DELETE FROM Distributions", {});
    db->execute(store, {journal(), c.checkNo, 57, c.amount, c.account});
    ledgerGrid.MaxRows = 1;
    ASSERT_NO_FATAL_FAILURE(writeLedgerRowOf(1, 1));
    grid.SetText(1, 1, "X0-1001");
    SetStaticCell(grid, col::Post, 1, "", false);
    if (c.checkNo < 0)
      fill(1, {.code = "dp", .id = "Dep", .payee = "", .payNo = "", .deposit = "5000.00", .charge = "", .account = "",
               .acctNo = "", .memo = ""});
    else
      investment(1, {});
    MarkRowsMatched(1, 1, true);
    CompareMatchedStatus(1, 1);
    ASSERT_FALSE(IsRowToBePosted(1));
    if (c.ownPost) {
      grid.SetText(1, 2, "X0-1002");
      investment(2, {});
      CheckPostFlag(2);
    }
    db->execute("DELETE FROM Distributions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 1", {});
    db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 1", {});
    ui->expectMsgBox("1 matched row no longer matches: another user deleted its ledger transaction after this "
                     "statement was loaded.\r\n\r\n" + std::string(c.named) + ": ledger transaction 1 (" +
                         c.named + ")\r\n\r\nThe row is shown unmatched and marked, with the payee and account of "
                         "that transaction: post again to put its line into the ledger.",
                     kv::mb::OK, kv::mb::Exclamation);
    const int last = c.ownPost ? 2 : 1;
    EXPECT_EQ(PostRun::PostTransactions(1, last).notPosted, 1);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Pay_No, Account_No FROM Transactions WHERE Trans_No = 1"), c.takenBy);
    EXPECT_FALSE(IsRowMatched(1));
    EXPECT_FALSE(grid.RowHidden(1));
    EXPECT_TRUE(IsRowToBePosted(1));
    EXPECT_EQ(grid.GetText(col::Payee, 1), "ACME HARDWARE");
    EXPECT_EQ(grid.GetText(col::AccountName, 1), c.rowAccount);
    EXPECT_EQ(rows(c.posted), "0\n");

    EXPECT_EQ(PostRun::PostTransactions(1, last).notPosted, 0);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(grid.GetText(col::Post, 1), "Posted");
    EXPECT_EQ(rows(c.posted), "1\n");
    if (c.ownPost) {
      EXPECT_EQ(rows("SELECT Pay_No, Account_No FROM Transactions WHERE Trans_No = 1"), c.takenBy);
    }
    EXPECT_EQ(unbalancedMonths(), "");
  }
}

// A deposit from checking matched with its transaction, of the same status; another user books
// that transaction to another account after the load, the bank's line untouched. Post tells the
// row's match as changed, naming what changed, since the date, amount and payee are the row's own,
// and leaves the row unmarked: the ledger holds its line still.
TEST_P(InvestmentPostingTest, ATransactionBookedToAnotherAccountIsToldWithWhatChanged) {
  kvtest::TempFolder statements;
  statements.write("stmt.ofx", "OFXHEADER:100\r\n");
  SetTransactionFileName(statements.file("stmt.ofx"));
  RegisterOptions::SetRenameFile(false);
  account(70, "Checking", 11010, 0);
  reindex();
  db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Status, Amount, "
              "Account_No, Trans_Date) VALUES (1, 901, 2024, 3, ?, -2, 57, 2, 5000, 70, '2024-03-15')",
              {journal()});
  ledgerGrid.MaxRows = 1;
  ASSERT_NO_FATAL_FAILURE(writeLedgerRowOf(1, 901));
  grid.SetText(1, 1, "X0-1001");
  fill(1, {.code = "dp", .id = "Dep", .deposit = "5000.00", .charge = "", .account = "Checking", .acctNo = "70",
           .memo = ""});
  MarkRowsMatched(1, 1, true);
  CompareMatchedStatus(1, 1);
  db->execute("UPDATE Transactions SET Account_No = 42 WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901", {});
  ui->expectMsgBox("1 matched row no longer matches: another user changed its ledger transaction after this statement "
                   "was loaded.\r\n\r\n03/15/2024  deposit 5,000.00  ACME HARDWARE: ledger transaction 901 (now "
                   "03/15/2024  deposit 5,000.00  ACME HARDWARE; its account was Checking, now Paint Supplies)\r\n\r\n"
                   "The row is shown unmatched and is not marked. Check the transaction in the ledger, and post the "
                   "row only if the ledger does not hold its line.",
                   kv::mb::OK, kv::mb::Exclamation);
  ui->expectMsgBox("No transactions checked to be posted.");
  PostRun::PostTransactions(1, 1);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_FALSE(IsRowMatched(1));
  EXPECT_FALSE(IsRowToBePosted(1));
  EXPECT_EQ(rows("SELECT Account_No FROM Transactions WHERE Amount = 5000"), "42\n");
}

// A host's memo lines in latin1: a buy whose symbol holds a character they cannot hold is refused
// by the session, told once in the box that names the symbol and its character, and nothing of the
// row is kept (transaction, memo line, holding, balances, index, symbol file); a holding's own
// symbol, held, posts as before.
TEST_P(InvestmentPostingTest, ASymbolTheMemoLinesCannotHoldIsRefusedWithNothingKept) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite holds every character";
  db->execute("ALTER TABLE Memos CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci", {});
  investment(1, {.symbol = "\xC4\xB0STB"});
  const std::string before = state();
  ui->expectMsgBox("Symbol:\r\n     \xC4\xB0STB\r\ncannot be saved: the ledger's security symbols cannot hold the "
                   "character \"\xC4\xB0\".");
  EXPECT_FALSE(post());
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(state(), before);
  investment(2, {});
  ASSERT_TRUE(post(2));
  EXPECT_EQ(rows("SELECT Memos, Symbol FROM Memos"), "Bought Qty|ACME\n");
}

// The same on a host's tables that take nothing back (MyISAM), where a refusal of the memo's write
// left the transaction, the memo payee and the reserved memo written: the symbol, and a symbol
// longer than the memo lines' column, are refused before the row's first write.
TEST_P(InvestmentPostingTest, ASymbolTheMemoLinesCannotHoldWritesNothingOnTablesThatTakeNothingBack) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite holds every character";
  db->execute("ALTER TABLE Memos MODIFY Symbol VARCHAR(8)", {});
  db->execute("ALTER TABLE Memos CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci", {});
  for (const char* table : {"Memos", "Transactions", "Distributions", "MemoPayees", "Balances", "Accounts"})
    db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
  investment(1, {.symbol = "\xC4\xB0STB"});
  refusedWithNothingWritten(1, "Symbol:\r\n     \xC4\xB0STB\r\ncannot be saved: the ledger's security symbols cannot "
                               "hold the character \"\xC4\xB0\".");
  investment(2, {.symbol = "ACMEWIDGETS"});
  refusedWithNothingWritten(2, "Symbol:\r\n     ACMEWIDGETS\r\ncannot be saved: the ledger's security symbols hold at "
                               "most 8 characters.");
}

// The accounts' texts a holding's update writes, on a host's tables that take nothing back
// (MyISAM), where the refused account write left the row's transaction, memo, lines and balances
// written: a buy's symbol the holding's latin1 row cannot hold, and a partial sale's sold-position
// name longer than the host's name column, are told before the row's first write.
TEST_P(InvestmentPostingTest, AnAccountTextAHoldingsUpdateCannotWriteWritesNothingOnTablesThatTakeNothingBack) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite holds every text";
  // A holding whose name is as long as the narrowed column: its sold part's name is longer.
  const long width = std::max(16L, std::stol(rows("SELECT MAX(CHAR_LENGTH(Account_Name)) FROM Accounts")));
  const std::string name(static_cast<std::size_t>(width), 'H');
  account(70, name.c_str(), 2701, 7);
  reindex();
  holding(100, 100000, 70);
  db->execute("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(" + std::to_string(width) + ")", {});
  db->execute("ALTER TABLE Accounts CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci", {});
  for (const char* table : {"Memos", "Transactions", "Distributions", "MemoPayees", "Balances", "Accounts",
                            "AccountIdx", "COAIdx"})
    db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
  investment(1, {.symbol = "\xC4\xB0STB"});
  refusedWithNothingWritten(1, "Symbol:\r\n     \xC4\xB0STB\r\ncannot be saved: the ledger's security symbols cannot "
                               "hold the character \"\xC4\xB0\".");
  investment(2, {.code = "sl", .id = "Dep", .deposit = "600.00", .charge = "", .quantity = "40", .acctNo = "70"});
  refusedWithNothingWritten(2, "Account:\r\n     " + name + "_SLD#1\r\ncannot be saved: the ledger's account names "
                               "hold at most " + std::to_string(width) + " characters.");
}

// A text memo that is a memo line of its own (every road's one text memo follows its quantity memo,
// and the Memos row keeps it): its text is cut to its first 255 characters, a character of two
// bytes at the cut kept whole; a memo line the host's column cannot hold, narrower or of latin1,
// is told in the clear box, the check the road makes before anything is written.
TEST_P(InvestmentPostingTest, AMemoLineOfTextIsCutAt255CharactersAndCheckedBeforeItIsWritten) {
  const std::string zhe = "\xD0\x96";
  const std::string text = std::string(254, 'T') + zhe + std::string(45, 'U');  // the 255th character of two bytes
  const std::string cut = std::string(254, 'T') + zhe;
  InvestmentLines::Lines lines(7);
  lines[1] = InvestmentLines::AmountLine(1001, 1, 1234);
  lines[2] = InvestmentLines::TextMemo("  " + text);
  lines[3] = InvestmentLines::AmountLine(1001, 42, 1234);
  const InvestmentPosting::LineRows lineRows = InvestmentPosting::BuildLineRows(lines, 3);
  ASSERT_FALSE(lineRows.hasMemo);
  ASSERT_EQ(lineRows.lines.size(), 2u);
  EXPECT_EQ(lineRows.lines[0].memo, cut);
  const std::string before = state();
  if (GetParam() == kv::Engine::MariaDB) {
    // The host's latin1 column, then a narrower one (each before the program learns it).
    db->execute("ALTER TABLE Distributions CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci", {});
    ui->expectMsgBox("Memo:\r\n     " + cut + "\r\ncannot be saved: the ledger's memos cannot hold the character \"" +
                     zhe + "\".");
    EXPECT_TRUE(InvestmentPosting::LineTextsNotHeld(lineRows));
    db->execute("ALTER TABLE Distributions CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci", {});
    db->execute("ALTER TABLE Distributions MODIFY Memos VARCHAR(254)", {});
    ui->expectMsgBox("Memo:\r\n     " + cut + "\r\ncannot be saved: the ledger's memos hold at most 254 characters.");
    EXPECT_TRUE(InvestmentPosting::LineTextsNotHeld(lineRows));
    EXPECT_TRUE(ui->allAnswered());
    db->execute("ALTER TABLE Distributions MODIFY Memos VARCHAR(255)", {});
  }
  EXPECT_FALSE(InvestmentPosting::LineTextsNotHeld(lineRows));
  EXPECT_EQ(state(), before);
}

// A failure at any write of a buy, a complete sale and a partial sale, on a host's tables that take
// nothing back (MyISAM): the rollback takes back exactly what the row wrote (its transaction, memo,
// lines, memo payee, balances, holding and sold-position account), and the attempt after it posts
// the row once; where those tables kept every write before the failure.
TEST_P(InvestmentPostingTest, AFailureAtAnyWriteOnTablesThatTakeNothingBackLeavesEverythingAsBefore) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite's tables take back every write";
  takeNothingBack();
  Session::EntitySettings()[44] = Unrealised;
  holding(100, 100000);
  int row = 0;
  for (const Kind& c : buyAndSales()) {
    SCOPED_TRACE(c.name);
    investment(++row, c.row);
    grid.SetText(col::PayNo, row, "");  // a memo payee of its own
    postThroughFaults(
        row, [&](int n) { return kv::FailNthWrite(n, kv::RuntimeError(kv::dberr::CommandError, "injected")); },
        PostRow::RowNotWritten);
    EXPECT_EQ(unbalancedMonths(), "");
    if (std::string(c.name) == "complete sale") db->execute("UPDATE Accounts SET Qty = 100, Format_Type = 7 WHERE Account_No = 60", {});
  }
  EXPECT_EQ(LedgerConnection::SQLConnection()->undoJournal().untracked(), 0u);
  EXPECT_EQ(LedgerConnection::SQLConnection()->undoJournal().failures(), 0u);
}

// The host narrows the memo payees' names before each statement of a buy, a complete sale and a
// partial sale in turn, on each server, on InnoDB or on tables the host makes MyISAM once the
// program has posted (it learned them as InnoDB): the row whose name no longer fits is refused
// with the box that names the limit, every table, the holding and the symbol file as they were,
// and the row with its name corrected posts once; where the tables made MyISAM kept the refused
// buy's reserved memo payee.
void InvestmentPostingTest::memoPayeeNarrowedBetweenStatements(bool takesNothingBack) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns hold texts of any length";
  ui->answerUnexpectedBoxes(kv::mb::OK);
  grid.MaxRows = 1000;  // a row for each attempt
  Session::EntitySettings()[44] = Unrealised;
  holding(100, 100000);
  int row = 0;
  if (takesNothingBack) {
    investment(++row, {});
    ASSERT_TRUE(post(row));
    takeNothingBack();
  }
  const auto refusals = [&] {
    std::vector<std::string> shown;
    for (const auto& b : ui->shownBoxes())
      if (b.prompt.rfind("Payee/Payor:", 0) == 0) shown.push_back(b.prompt);
    return shown;
  };
  for (const Kind& c : buyAndSales()) {
    SCOPED_TRACE(c.name);
    // The next sale sells from a holding of 100 units again.
    const auto again = [&] {
      if (std::string(c.name) != "buy") db->execute("UPDATE Accounts SET Qty = 100, Format_Type = 7 WHERE Account_No = 60", {});
    };
    investment(++row, c.row);
    grid.SetText(col::PayNo, row, "");
    const std::optional<std::vector<std::string>> statements = statementsOfPost(row);
    ASSERT_TRUE(statements);
    again();
    for (std::size_t k = 1; k <= statements->size() + 1; ++k) {
      SCOPED_TRACE(k);
      // As wide as the names the table holds allow; the name one character longer.
      const kv::FieldValue longest = db->execute("SELECT MAX(CHAR_LENGTH(Memo_Pay_Name)) FROM MemoPayees", {}).rows.at(0).at(0);
      const long width = std::max<long>(16, longest.isNull() ? 0 : static_cast<long>(longest.toInteger()));
      db->execute("ALTER TABLE MemoPayees MODIFY Memo_Pay_Name VARCHAR(255)", {});
      const std::string tag = std::to_string(row) + "-" + std::to_string(k);
      const std::string name = std::string(static_cast<std::size_t>(width) + 1 - tag.size(), 'P') + tag;
      investment(++row, c.row);
      grid.SetText(col::Payee, row, name);
      grid.SetText(col::PayNo, row, "");
      const std::string narrow =
          "ALTER TABLE MemoPayees NOWAIT MODIFY Memo_Pay_Name VARCHAR(" + std::to_string(width) + ")";
      std::size_t at = 0;
      LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string&) -> std::optional<kv::StatementFault> {
        // Where the row's open transaction holds the table, the narrowing waits: it is made at a
        // later statement, or, once the name is stored, not at all.
        if (++at >= k && at < k + 1000) {
          try {
            db->execute(narrow, {});
            at = k + 1000;
          } catch (const kv::RuntimeError&) {
          }
        }
        return std::nullopt;
      });
      const std::string before = state();
      const std::string transactions = rows("SELECT COUNT(*) FROM Transactions");
      ui->clearShownBoxes();
      const bool posted = post(row);
      LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      if (posted) {
        EXPECT_EQ(refusals(), std::vector<std::string>{});
        EXPECT_EQ(rows("SELECT COUNT(*) FROM MemoPayees WHERE Memo_Pay_Name = '" + name + "'"), "1\n");
        // Shortened, so that the names stay narrower than the 255 characters a memo payee's name
        // is cut to when it is stored.
        db->execute("UPDATE MemoPayees SET Memo_Pay_Name = ? WHERE Memo_Pay_Name = ?", {"P" + tag, name});
        again();
        continue;
      }
      EXPECT_EQ(refusals(), std::vector<std::string>{"Payee/Payor:\r\n     " + name + "\r\ncannot be saved: the ledger's "
                                                     "payee names hold at most " + std::to_string(width) + " characters."});
      EXPECT_EQ(state(), before);
      // Corrected, the row posts once.
      grid.SetText(col::Payee, row, "P" + tag);
      EXPECT_TRUE(post(row));
      EXPECT_EQ(std::stol(rows("SELECT COUNT(*) FROM Transactions")), std::stol(transactions) + 1);
      EXPECT_EQ(unbalancedMonths(), "");
      again();
    }
  }
}

TEST_P(InvestmentPostingTest, AMemoPayeeNarrowedBetweenAnyTwoStatementsOfABuyOrASaleIsRefusedAndCorrectedPostsOnce) {
  memoPayeeNarrowedBetweenStatements(false);
}
TEST_P(InvestmentPostingTest, AMemoPayeeNarrowedBetweenAnyTwoStatementsOnTablesMadeMyIsamWhileTheProgramRuns) {
  memoPayeeNarrowedBetweenStatements(true);
}

class InvestmentPostingOnALaxServer : public InvestmentPostingTest {
 protected:
  InvestmentPostingOnALaxServer() { server = kvtest::LaxMariaDbServer(); }
  void SetUp() override {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "a server's sql_mode is MariaDB's";
    if (const std::string why = kvtest::LaxSkipReason(); !why.empty()) GTEST_SKIP() << why;
    InvestmentPostingTest::SetUp();
  }
};

TEST_P(InvestmentPostingOnALaxServer, AMemoPayeeNarrowedBetweenAnyTwoStatementsOfABuyOrASaleIsRefusedAndCorrectedPostsOnce) {
  memoPayeeNarrowedBetweenStatements(false);
}
TEST_P(InvestmentPostingOnALaxServer, AMemoPayeeNarrowedBetweenAnyTwoStatementsOnTablesMadeMyIsamWhileTheProgramRuns) {
  memoPayeeNarrowedBetweenStatements(true);
}

INSTANTIATE_TEST_SUITE_P(Engines, InvestmentPostingTest, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, InvestmentPostingOnALaxServer, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace

TEST(InvestmentRoads, EachCodeHasTheRoadOfItsPosition) {
  TransactionCodes::reset();
  TransactionCodes::OFXTrnTypeList();
  const std::pair<const char*, std::optional<std::pair<int, int>>> cases[] = {
      {"by", {{1, 3}}},  {"ss", {{1, 10}}}, {"li", {{1, 16}}}, {"sl", {{7, 9}}},  {"cs", {{7, 4}}},
      {"rc", {{7, 8}}},  {"lo", {{7, 17}}}, {"in", {{0, 7}}},  {"dv", {{0, 6}}},  {"dp", {{0, 5}}},
      {"wd", {{0, 11}}}, {"ai", {{0, 2}}},  {"pa", {{0, 14}}}, {"sa", {{0, 15}}}, {"ac", std::nullopt},
      {"xc", std::nullopt}, {"xx", std::nullopt}, {"CREDIT", std::nullopt},
  };
  for (const auto& [code, road] : cases) {
    const auto got = InvestmentPosting::RoadOfCode(code);
    ASSERT_EQ(got.has_value(), road.has_value()) << code;
    if (road) {
      EXPECT_EQ(got->mode, road->first) << code;
      EXPECT_EQ(got->position, road->second) << code;
    }
  }
  TransactionCodes::reset();
}
