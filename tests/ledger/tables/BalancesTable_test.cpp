// The Balances table module against a real ledger, on both engines.
#include "ledger/tables/BalancesTable.h"

#include "base/PackedDates.h"
#include "ledger/AccountTables.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"

namespace {

using namespace BalancesTable;
using kvtest::AccountTables;
using Texts = std::vector<std::string>;

// The fixture's tests work in entity 7, mostly on account 1200 in 2004. The helpers exec, value,
// other, traceOn and traceStarting are inherited from AccountTables.
class Balances : public AccountTables {
 protected:
  void TearDown() override {
    // The module is reset before the account tables are torn down.
    BalancesTable::reset();
    AccountTables::TearDown();
  }
  // A row of account 1200 in 2004 whose every column says what it is: Budget_i = 200 + i,
  // Balance_i = 100 + i, Payment 7, A/L Cost_i = i, Price_i = 10 + i.
  void seedRow() {
    // The values are Entity_No 7, Account_No 1200, Yr 2004 and Payment 7, in that order.
    std::string cols = "Entity_No, Account_No, Yr, Payment", vals = "7, 1200, 2004, 7";
    for (int i = 0; i <= 12; ++i) {
      cols += ", Balance" + std::to_string(i) + ", Cost" + std::to_string(i) + ", Price" + std::to_string(i);
      vals += ", " + std::to_string(100 + i) + ", " + std::to_string(i) + ", " + std::to_string(10 + i);
      // Month 0 gets Balance, Cost and Price columns but no Budget column; budgets start at month
      // 1.
      if (i) {
        cols += ", Budget" + std::to_string(i);
        vals += ", " + std::to_string(200 + i);
      }
    }
    exec("INSERT INTO Balances (" + cols + ") VALUES (" + vals + ")");
  }
  // The values of one column family of account 1200, 2004, months from..to.
  Texts family(const std::string& base, int from = 0, int to = 12) {
    std::string cols;
    // The columns are listed base0, base1 and so on, so the texts come back in month order. A
    // missing row yields the single text "(no row)".
    for (int i = from; i <= to; ++i) cols += (cols.empty() ? "" : ", ") + base + std::to_string(i);
    Texts out;
    const auto r = other->execute("SELECT " + cols + " FROM Balances WHERE Entity_No = 7 AND Account_No = 1200 AND Yr = 2004", {});
    if (r.rows.empty()) return {"(no row)"};
    for (const auto& v : r.rows[0]) out.push_back(v.toText());
    return out;
  }
  std::string one(const std::string& column) {
    return value("SELECT " + column + " FROM Balances WHERE Entity_No = 7 AND Account_No = 1200 AND Yr = 2004");
  }
  // Turns a calendar date into the 16-bit packed form that the date arrays and BALSQLUpdateDate
  // take.
  static std::int16_t packed(int y, int mo, int d) { return PackedDates::DateToPackedDate(kv::DateSerial(y, mo, d)); }
};

// Builds expected month lists; for example, join(repeat("0", 3), repeat("12.5", 10)) gives
// thirteen texts for months 0 to 12.
Texts repeat(const std::string& v, int n) { return Texts(static_cast<size_t>(n), v); }
Texts join(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A read mode and the families it should fill. Modes 2 and 4 fill budgets and payment, modes 3 and
// 4 fill balances, and modes 0, 1 and 5 fill nothing.
struct ReadCase {
  std::int16_t mode;
  bool budgets, balances;
  friend std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << "read mode " << c.mode; }
};

TEST_P(Balances, ReadModesFillWhatTheyNameAndLeaveTheRest) {
  seedRow();
  const ReadCase cases[] = {{0, false, false}, {1, false, false}, {2, true, false},
                            {3, false, true},  {4, true, true},   {5, false, false}};
  for (const auto& c : cases) {
    Months balances, budgets;
    // Every output starts at -1, so a mode that skips a family is seen to leave it alone.
    balances.fill(-1);
    budgets.fill(-1);
    double payment = -1;
    BALSQLRead(1200, c.mode, 2004, balances, budgets, payment);
    // The seeded row has no Budget0, so budgets[0] reads as 0. Budget12 of 212 reads as 21200
    // cents and Payment 7 as 700.
    EXPECT_EQ(budgets[0], c.budgets ? 0 : -1) << c;
    EXPECT_EQ(budgets[12], c.budgets ? 21200 : -1) << c;
    EXPECT_EQ(payment, c.budgets ? 700 : -1) << c;
    // Balance0 of 100 and Balance5 of 105 read as 10000 and 10500 cents.
    EXPECT_EQ(balances[0], c.balances ? 10000 : -1) << c;
    EXPECT_EQ(balances[5], c.balances ? 10500 : -1) << c;
  }
}

TEST_P(Balances, AMissingRowReadsAsZerosWithoutAMessage) {
  Months balances, budgets, cost, tax, qty, price;
  balances.fill(-1);
  budgets.fill(-1);
  cost.fill(-1);
  price.fill(-1);
  MonthDates dates;
  dates.fill(-1);
  double payment = -1;
  // With mode 4 and no row for 1200 in 2004, every output, the A/L arrays and dates included, is
  // zeroed instead of keeping its -1 fill.
  BALSQLReadWithALInfo(1200, 4, 2004, balances, budgets, payment, cost, tax, qty, price, dates);
  EXPECT_EQ(balances, Months{});
  EXPECT_EQ(budgets, Months{});
  EXPECT_EQ(payment, 0);
  EXPECT_EQ(cost, Months{});
  EXPECT_EQ(price, Months{});
  EXPECT_EQ(dates, MonthDates{});
}

TEST_P(Balances, SeveralAccountsAreReadInOneQueryInTheirOwnOrder) {
  seedRow();
  // Account -1 has Balance0 of 1 and Balance3 of 2.5, which read as 100 and 250 cents. Accounts 0
  // and 1300 have no 2004 row in entity 7.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance3) VALUES (7, -1, 2004, 1, 2.5)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3) VALUES (7, 0, 2005, 9)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3) VALUES (8, 0, 2004, 9)");
  // The output starts as one pre-filled element, to show that the call resizes it to one Months
  // per account and zeroes the accounts without a row.
  std::vector<Months> read{Months{}};
  read[0].fill(-1);
  // Account 0 has rows of another year and entity only; 1300 has none.
  BALSQLReadBalancesOf({1200, 0, -1, 1300}, 2004, read);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0][0], 10000);
  EXPECT_EQ(read[0][12], 11200);
  EXPECT_EQ(read[1], Months{});
  EXPECT_EQ(read[2][0], 100);
  EXPECT_EQ(read[2][3], 250);
  EXPECT_EQ(read[2][4], 0);
  EXPECT_EQ(read[3], Months{});
  // An empty account list leaves the output empty.
  BALSQLReadBalancesOf({}, 2004, read);
  EXPECT_TRUE(read.empty());
}

// However a balance is stored, it reads as cents as a single row's read takes it: a whole number,
// a fraction to the even cent, and on SQLite a number stored as text.
TEST_P(Balances, EveryStoredFormOfABalanceReadsAsCents) {
  // 12 reads as 1200 cents. 0.125 and 0.375 round half to even, to 12 and 38 cents.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance1, Balance2, Balance3) "
       "VALUES (7, 5, 2004, 12, 0.125, 0.375)");
  // Only on SQLite is Balance4 stored as the text '12.5'. On other engines it is never set and
  // reads 0.
  if (GetParam() == kv::Engine::SQLite)
    exec("UPDATE Balances SET Balance4 = '12.5' WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2004");
  std::vector<Months> read;
  std::vector<bool> found;
  std::optional<TransactionsTable::HighestNumber> highest;
  ASSERT_TRUE(BALSQLReadBalancesAndHighestTrans({5}, 2004, read, found, highest));
  ASSERT_EQ(read.size(), 1u);
  Months single{}, budgets{};
  double payment = 0;
  BALSQLRead(5, 3, 2004, single, budgets, payment);
  // The batch read must match a mode-3 read of the single row, month for month.
  EXPECT_EQ(read[0], single);
  EXPECT_EQ(read[0][0], 0);
  EXPECT_EQ(read[0][1], 1200);
  EXPECT_EQ(read[0][2], 12);
  EXPECT_EQ(read[0][3], 38);
  EXPECT_EQ(read[0][4], GetParam() == kv::Engine::SQLite ? 1250 : 0);
}

// A posted row reads its balances and the year's highest transaction number in one statement,
// inside its transaction and outside one alike: the balances as above, accounts without a row
// (0 among them) not found, the highest number of the entity's year with the next one free and
// what tells its transaction apart (date, amount, check number, account); a year without
// transactions leaves the number to the reservation's own reads.
TEST_P(Balances, TheBalancesAndTheHighestTransactionNumberAreReadTogether) {
  seedRow();
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance3) VALUES (7, -1, 2004, 1, 2.5)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3) VALUES (7, 0, 2005, 9)");
  // Entity 7's transactions in 2004 are 40 and 41. Transaction 90 is in 2005 and 95 in entity 8,
  // so the highest is 41.
  exec("INSERT INTO Transactions (Entity_No, Trans_No, Yr) VALUES (7, 40, 2004), (7, 90, 2005), (8, 95, 2004)");
  exec("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Trans_Date, Amount, Check_No, Account_No) "
       "VALUES (7, 41, 2004, '2004-05-06', -12.34, 1001, 1200)");
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  // The same checks run on the ledger's own connection, first outside a transaction and then
  // inside one that is rolled back.
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
    if (inTransaction) connection->BeginTrans();
    std::vector<Months> read;
    std::vector<bool> found;
    std::optional<TransactionsTable::HighestNumber> highest;
    ASSERT_TRUE(BALSQLReadBalancesAndHighestTrans({1200, 0, -1, 1300}, 2004, read, found, highest));
    // Account 0 has only a 2005 row and 1300 has no row, so neither is found.
    EXPECT_EQ(found, (std::vector<bool>{true, false, true, false}));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0][0], 10000);
    EXPECT_EQ(read[0][12], 11200);
    EXPECT_EQ(read[1], Months{});
    EXPECT_EQ(read[2][3], 250);
    EXPECT_EQ(read[3], Months{});
    ASSERT_TRUE(highest.has_value());
    EXPECT_EQ(highest->highest, 41);
    // No transaction 42 exists, so the next number is free.
    EXPECT_FALSE(highest->nextInUse);
    const TransactionsTable::TrnIdentity identity{
        .date = PackedDates::DateToPackedDate(kv::DateSerial(2004, 5, 6)), .cents = -1234, .checkNo = 1001, .account = 1200};
    EXPECT_EQ(highest->identity, identity);

    // Entity 7 has no transactions in 2003, so highest is cleared rather than kept from the
    // previous call, and found shrinks to the two accounts named.
    ASSERT_TRUE(BALSQLReadBalancesAndHighestTrans({1200, 0}, 2003, read, found, highest));
    EXPECT_EQ(found, (std::vector<bool>{false, false}));
    EXPECT_FALSE(highest.has_value());
    if (inTransaction) connection->RollbackTrans();
  }
}

TEST_P(Balances, AmountsReadHalfToEvenAndPricesAsStored) {
  // The balances round half to even into cents, while Price0 of 12.5 is read as stored, unscaled.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance1, Price0) VALUES (7, 1200, 2004, 0.125, 0.375, 12.5)");
  Months balances{}, budgets{}, cost{}, tax{}, qty{}, price{};
  MonthDates dates{};
  double payment = 0;
  BALSQLReadWithALInfo(1200, 3, 2004, balances, budgets, payment, cost, tax, qty, price, dates);
  EXPECT_EQ(balances[0], 12);
  EXPECT_EQ(balances[1], 38);
  EXPECT_EQ(price[0], 12.5);
}

// Families each write mode should touch. Budgets go with modes 2, 4, 7 and 8, payment with 5 to 8,
// and balances with 3, 4, 6 and 8. Modes 0, 9 and -1 touch none.
struct WriteCase {
  std::int16_t mode;
  bool budgets, payment, balances;
  friend std::ostream& operator<<(std::ostream& os, const WriteCase& c) { return os << "write mode " << c.mode; }
};

TEST_P(Balances, WriteModesNameTheirFamiliesForNewAndExistingRows) {
  const WriteCase cases[] = {{0, false, false, false}, {2, true, false, false}, {3, false, false, true},
                             {4, true, false, true},   {5, false, true, false}, {6, false, true, true},
                             {7, true, true, false},   {8, true, true, true},   {9, false, false, false},
                             {-1, false, false, false}};
  Months balances, budgets;
  // Balances of 300 cents, budgets of 100 and a payment of 200 are expected as 3, 1 and 2 in the
  // table.
  balances.fill(300);
  budgets.fill(100);
  for (const auto& c : cases) {
    for (const bool existing : {false, true}) {
      // Each case runs on an empty entity 7 and then on a row whose checked columns all hold 5,
      // covering both a new row and an existing one.
      exec("DELETE FROM Balances WHERE Entity_No = 7");
      if (existing)
        exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget1, Payment, Balance0, Balance12, Cost3) VALUES "
             "(7, 1200, 2004, 5, 5, 5, 5, 5)");
      EXPECT_TRUE(BALSQLWrite(1200, c.mode, 2004, balances, budgets, 200));
      // A column that is not written keeps its 5 on an existing row and is 0 on a new one.
      const std::string untouched = existing ? "5" : "0";
      EXPECT_EQ(one("Budget1"), c.budgets ? "1" : untouched) << c << (existing ? " existing" : " new");
      EXPECT_EQ(one("Payment"), c.payment ? "2" : untouched) << c << (existing ? " existing" : " new");
      EXPECT_EQ(one("Balance0"), c.balances ? "3" : untouched) << c << (existing ? " existing" : " new");
      EXPECT_EQ(one("Balance12"), c.balances ? "3" : untouched) << c << (existing ? " existing" : " new");
      EXPECT_EQ(one("Cost3"), untouched) << c << " A/L columns are never written by a row write";
      if (!existing) {
        // A newly made row holds 1801-01-01 in its evaluation dates.
        EXPECT_EQ(one("Eval_Date12"), "1801-01-01") << c;
      }
    }
  }
}

TEST_P(Balances, WriteModeOneWritesNothingAndSaysSo) {
  Months balances{}, budgets{};
  // Mode 1 refuses with and without a row: it shows the message, returns false, makes no row and
  // leaves the seeded Balance0 at 100.
  ui->expectMsgBox("Bal with update name only for  1200");
  EXPECT_FALSE(BALSQLWrite(1200, 1, 2004, balances, budgets, 0));
  EXPECT_EQ(one("Yr"), "(no row)");
  seedRow();
  ui->expectMsgBox("Bal with update name only for  1200");
  EXPECT_FALSE(BALSQLWrite(1200, 1, 2004, balances, budgets, 0));
  EXPECT_EQ(one("Balance0"), "100");
}

TEST_P(Balances, TheUpdateOfWriteModeThreeIsTracedInItsLiteralForm) {
  seedRow();
  traceOn();
  Months balances{}, budgets{};
  balances[0] = 25000;
  balances[1] = 26250;
  EXPECT_TRUE(BALSQLWrite(1200, 3, 2004, balances, budgets, 0));
  // The update repeats the key columns in its SET list and quotes every value. 25000 and 26250
  // cents appear as 250 and 262.5, and the unset months as '0'.
  std::string expected = "UPDATE Balances SET Entity_No='7', Account_No='1200', Yr='2004', Balance0='250', Balance1='262.5'";
  for (int i = 2; i <= 12; ++i) expected += ", Balance" + std::to_string(i) + "='0'";
  expected += " WHERE Entity_No = 7 AND Account_No = 1200 AND Yr = 2004";
  EXPECT_EQ(traceStarting("UPDATE"), Texts{expected});
}

TEST_P(Balances, AddToBalancePostsIntoTheMonthAndEveryLaterOne) {
  traceOn();
  // A posting into month 3 adds 12.5 to Balance3 through Balance12, so months 0 to 2 stay 0 and
  // the ten later months read 12.5.
  EXPECT_TRUE(AddToBalance(1200, 2004, 3, 1250));  // no row yet: created
  EXPECT_EQ(family("Balance"), join(repeat("0", 3), repeat("12.5", 10)));
  EXPECT_TRUE(AddToBalance(1200, 2004, 3, 1250));
  EXPECT_EQ(family("Balance"), join(repeat("0", 3), repeat("25", 10)));
  // Month 0 adds -5 to every month: the first three become -5 and the rest 25 - 5 = 20.
  EXPECT_TRUE(AddToBalance(1200, 2004, 0, -500));
  EXPECT_EQ(family("Balance"), join(repeat("-5", 3), repeat("20", 10)));
  // Month 12 touches Balance12 alone: 20 + 1 = 21.
  EXPECT_TRUE(AddToBalance(1200, 2004, 12, 100));
  EXPECT_EQ(family("Balance"), join(join(repeat("-5", 3), repeat("20", 9)), {"21"}));
  std::string posted = "UPDATE Balances SET Balance3 = COALESCE(Balance3, 0) + 12.5";
  for (int i = 4; i <= 12; ++i)
    posted += ", Balance" + std::to_string(i) + " = COALESCE(Balance" + std::to_string(i) + ", 0) + 12.5";
  posted += " WHERE Entity_No = 7 AND Account_No = 1200 AND Yr = 2004";
  // Only three UPDATEs are traced, the third being the month-12 call, so the call that made the
  // row added no UPDATE. COALESCE counts a null month as 0.
  EXPECT_EQ(traceStarting("UPDATE").at(0), posted);
  EXPECT_EQ(traceStarting("UPDATE").at(2),
            "UPDATE Balances SET Balance12 = COALESCE(Balance12, 0) + 1 WHERE Entity_No = 7 AND Account_No = 1200 AND "
            "Yr = 2004");
}

// Several accounts' changes go each into its own row, on MariaDB in one statement; a row that is
// not there (only in another year or entity) or an account named twice makes it fail, so the
// caller rolls back.
TEST_P(Balances, SeveralAccountsTakeTheirChangesEachIntoItsOwnRow) {
  seedRow();
  // Accounts -1 and 0 have 2004 rows with Balance11 of 1. Account 1300 has rows only in 2005 and
  // in entity 8.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance11) VALUES (7, -1, 2004, 1)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance11) VALUES (7, 0, 2004, 1)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance12) VALUES (7, 1300, 2005, 1), (8, 1300, 2004, 1)");
  traceOn();
  LedgerConnection::EnsureConnection();  // open, as a posting has it
  // Month 11 posts into Balance11 and Balance12. For 1200 that gives 111 + 12.5 = 123.5 and 112 +
  // 12.5 = 124.5; for -1, 1 - 12.5 = -11.5 and a null Balance12 becomes -12.5; account 0 gains
  // 0.01 cents-worth of 1.
  EXPECT_TRUE(AddToBalances({{1200, 1250}, {-1, -1250}, {0, 1}}, 2004, 11));
  // MariaDB sends one statement for all three accounts; the other engines send one per account.
  EXPECT_EQ(traceStarting("UPDATE").size(), GetParam() == kv::Engine::MariaDB ? 1u : 3u);
  EXPECT_EQ(family("Balance", 10, 12), (Texts{"110", "123.5", "124.5"}));
  const auto balances = [&](int account) {
    return other->execute("SELECT Balance10, Balance11, Balance12 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 "
                          "AND Account_No = " + std::to_string(account), {}).rows.at(0);
  };
  EXPECT_EQ(balances(-1).at(1).toDouble(), -11.5);
  EXPECT_EQ(balances(-1).at(2).toDouble(), -12.5);
  EXPECT_EQ(balances(0).at(0).toDouble(), 0);
  EXPECT_EQ(balances(0).at(1).toDouble(), 1.01);
  EXPECT_FALSE(AddToBalances({{1200, 100}, {1300, 100}}, 2004, 12)) << "1300 has no row";
  EXPECT_EQ(value("SELECT COUNT(*) FROM Balances WHERE Account_No = 1300 AND Entity_No = 7 AND Yr = 2004"), "0")
      << "nothing is made";
  EXPECT_EQ(value("SELECT SUM(Balance12) FROM Balances WHERE Account_No = 1300"), "2") << "other years' rows untouched";
  const std::string before = family("Balance", 12, 12).at(0);
  // The call with 1200 named twice fails, and Balance12 shows that none of its changes were kept.
  EXPECT_FALSE(AddToBalances({{1200, 100}, {-1, 5}, {1200, 100}}, 2004, 12)) << "1200 named twice";
  EXPECT_EQ(family("Balance", 12, 12).at(0), before) << "never taken twice";
}

// A posted row's statements are built once for their shape; each later call of that shape runs
// and shows its own values.
TEST_P(Balances, ARepeatedStatementRunsAndShowsItsOwnValues) {
  seedRow();
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance12) VALUES (7, -1, 2004, 1)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance12) VALUES (7, 0, 2004, 1)");
  traceOn();
  std::vector<Months> read;
  // Both reads have the same shape, two accounts, but different account lists.
  BALSQLReadBalancesOf({1200, -1}, 2004, read);
  BALSQLReadBalancesOf({0, 1200}, 2004, read);
  ASSERT_EQ(read.size(), 2u);
  // read[0] is account 0, whose Balance12 of 1 reads as 100 cents. read[1] is 1200, whose 112
  // reads as 11200.
  EXPECT_EQ(read[0][12], 100);
  EXPECT_EQ(read[1][12], 11200);
  EXPECT_TRUE(AddToBalances({{1200, 1250}, {-1, -1250}}, 2004, 12));
  EXPECT_TRUE(AddToBalances({{0, 5}, {1200, -5}}, 2004, 12));
  std::string columns = "Account_No";
  for (int i = 0; i <= 12; ++i) columns += ", Balance" + std::to_string(i);
  // On MariaDB both reach the rows by their key alone, whatever the statistics favour.
  const std::string byKey = GetParam() == kv::Engine::MariaDB ? " FORCE INDEX (PRIMARY)" : "";
  const std::string select =
      "SELECT " + columns + " FROM Balances" + byKey + " WHERE Entity_No = 7 AND Yr = 2004 AND Account_No IN ";
  // Each traced SELECT shows its own account list, in the order the call gave.
  EXPECT_EQ(traceStarting("SELECT " + columns), (Texts{select + "(1200, -1)", select + "(0, 1200)"}));
  if (GetParam() == kv::Engine::MariaDB) {
    // One UPDATE for all the rows.
    const std::string update = "UPDATE Balances" + byKey + " SET Balance12 = COALESCE(Balance12, 0) + CASE Account_No WHEN ";
    EXPECT_EQ(traceStarting("UPDATE"),
              (Texts{update + "1200 THEN 12.5 WHEN -1 THEN -12.5 END WHERE Entity_No = 7 AND Yr = 2004 AND Account_No IN (1200, -1)",
                     update + "0 THEN 0.05 WHEN 1200 THEN -0.05 END WHERE Entity_No = 7 AND Yr = 2004 AND Account_No IN (0, 1200)"}));
  } else {
    // One UPDATE by the key for each row.
    const auto key = [](int account) {
      return " WHERE Entity_No = 7 AND Account_No = " + std::to_string(account) + " AND Yr = 2004";
    };
    const std::string update = "UPDATE Balances SET Balance12 = COALESCE(Balance12, 0) + ";
    EXPECT_EQ(traceStarting("UPDATE"), (Texts{update + "12.5" + key(1200), update + "-12.5" + key(-1),
                                              update + "0.05" + key(0), update + "-0.05" + key(1200)}));
  }
  // 1200's Balance12 ends at 112 + 12.5 - 0.05 = 124.45.
  EXPECT_EQ(one("Balance12"), "124.45");
  const auto balance12 = [&](int account) {
    return other->execute("SELECT Balance12 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = " +
                          std::to_string(account), {}).rows.at(0).at(0).toDouble();
  };
  // Account -1 ends at 1 - 12.5 = -11.5 and account 0 at 1 + 0.05 = 1.05.
  EXPECT_EQ(balance12(-1), -11.5);
  EXPECT_EQ(balance12(0), 1.05);
}

TEST_P(Balances, AddToBalanceRefusesAMonthOutsideTheYear) {
  for (std::int16_t month : {13, -1}) {
    // Months 13 and -1 lie outside 0 to 12. Each shows the message with the amount in units (1250
    // cents as 12.5), returns false and makes no row.
    ui->expectMsgBox("Invalid month" + kv::StrForm(month) +
                     " for Add to Balance for Account# 1200 Entity# 7 for Year 2004 for amount 12.5");
    EXPECT_FALSE(AddToBalance(1200, 2004, month, 1250));
  }
  EXPECT_EQ(one("Yr"), "(no row)");
}

TEST_P(Balances, ACostOrTaxChangeCarriesIntoEveryLaterMonth) {
  seedRow();
  traceOn();
  // Field 7 works on the Cost family. Month 5 is set to 15, and the 250-cent change adds 2.5 to
  // months 6 to 12, so Cost6 becomes 6 + 2.5 = 8.5 while Cost4 stays 4.
  EXPECT_TRUE(BALSQLUpdateAmount(1200, 2004, 7, 1500, 250, 5));
  EXPECT_EQ(family("Cost", 4, 12), (Texts{"4", "15", "8.5", "9.5", "10.5", "11.5", "12.5", "13.5", "14.5"}));
  EXPECT_EQ(traceStarting("UPDATE").at(0).substr(0, 73),
            "UPDATE Balances SET Cost5='15', Cost6 = COALESCE(Cost6, 0) + 2.5, Cost7 =");
  // Field 9 writes Qty unscaled, so 3 stays 3, and a zero change leaves the other months alone.
  EXPECT_TRUE(BALSQLUpdateAmount(1200, 2004, 9, 3, 0, 2));  // no change: the month alone
  EXPECT_EQ(family("Qty", 1, 3), (Texts{"0", "3", "0"}));
  // Field 8 is Tax. Month 12 has no later month, so only Tax12 becomes 1.
  EXPECT_TRUE(BALSQLUpdateAmount(1200, 2004, 8, 100, 100, 12));
  EXPECT_EQ(family("Tax", 11, 12), (Texts{"0", "1"}));
}

TEST_P(Balances, APriceCarriesUpToTheMonthBeforeALaterEvaluation) {
  seedRow();
  exec("UPDATE Balances SET Eval_Date4 = '2004-04-30', Eval_Date7 = '2004-07-31' WHERE Entity_No = 7");
  // Field 10 sets Price4 to 99 unscaled and carries it through months 5 and 6. It stops before
  // month 7, which has an evaluation date; month 4's own date does not stop it, and Price3 and
  // Price7 keep 13 and 17.
  EXPECT_TRUE(BALSQLUpdateAmount(1200, 2004, 10, 99, 0, 4));
  EXPECT_EQ(family("Price", 3, 8), (Texts{"13", "99", "99", "99", "17", "18"}));
}

TEST_P(Balances, AnEvaluationDateCarriesForwardOverEarlierDates) {
  seedRow();
  exec("UPDATE Balances SET Eval_Date5 = '2004-01-31', Eval_Date9 = '2004-02-28' WHERE Entity_No = 7");
  // Month 4 takes 2004-04-30, and so does every later month, because the dates already in months 5
  // and 9 are earlier.
  EXPECT_TRUE(BALSQLUpdateDate(1200, 2004, 11, packed(2004, 4, 30), 4));
  EXPECT_EQ(family("Eval_Date", 3, 12), join({""}, repeat("2004-04-30", 9)));
  exec("UPDATE Balances SET Eval_Date8 = '2004-08-31' WHERE Entity_No = 7");
  // 2004-05-31 carries through months 6 and 7 and stops at month 8's later date. Month 9 keeps
  // 2004-04-30 even though that date is earlier.
  EXPECT_TRUE(BALSQLUpdateDate(1200, 2004, 11, packed(2004, 5, 31), 5));
  EXPECT_EQ(family("Eval_Date", 4, 9), (Texts{"2004-04-30", "2004-05-31", "2004-05-31", "2004-05-31", "2004-08-31",
                                               "2004-04-30"}));
}

TEST_P(Balances, InvalidFieldsAreRefusedWithTheirMessages) {
  seedRow();
  // Field 11 is the date field, so the amount call refuses it. Field 10 is an amount field, so the
  // date call refuses it.
  ui->expectMsgBox("BALSQL Update Amount for invalid field 11");
  EXPECT_FALSE(BALSQLUpdateAmount(1200, 2004, 11, 1, 1, 1));
  ui->expectMsgBox("BALSQL Update Date for invalid field 10");
  EXPECT_FALSE(BALSQLUpdateDate(1200, 2004, 10, 1, 1));
}

TEST_P(Balances, OneColumnWritesCreateAMissingRowRatherThanWriteNothing) {
  // The payment of 1234 cents goes into a new row as 12.34.
  EXPECT_TRUE(BALUpdatePayment(1200, 2004, 1234));
  EXPECT_EQ(one("Payment"), "12.34");
  exec("DELETE FROM Balances WHERE Entity_No = 7");
  Months cost{}, tax{}, qty{}, price{};
  MonthDates dates{};
  cost[2] = 150;
  price[12] = 3.25;
  dates[1] = packed(2004, 1, 31);
  EXPECT_TRUE(BALUpdateALInfo(1200, 2004, cost, tax, qty, price, dates));
  // Cost2 of 150 cents is stored as 1.5, and Price12 of 3.25 as given. Month 0's date, left 0,
  // reads 1801-01-01.
  EXPECT_EQ(one("Cost2"), "1.5");
  EXPECT_EQ(one("Price12"), "3.25");
  EXPECT_EQ(family("Eval_Date", 0, 1), (Texts{"1801-01-01", "2004-01-31"}));
  exec("DELETE FROM Balances WHERE Entity_No = 7");
  EXPECT_TRUE(BALSQLUpdateAmount(1200, 2004, 7, 500, 0, 1));
  EXPECT_EQ(one("Cost1"), "5");
  exec("DELETE FROM Balances WHERE Entity_No = 7");
  // The date update also makes the row. Month 2 keeps the new-row date, months 3 and 4 take
  // 2004-03-31, and the balances are 0.
  EXPECT_TRUE(BALSQLUpdateDate(1200, 2004, 11, packed(2004, 3, 31), 3));
  EXPECT_EQ(family("Eval_Date", 2, 4), (Texts{"1801-01-01", "2004-03-31", "2004-03-31"}));
  EXPECT_EQ(one("Balance0"), "0");
}

TEST_P(Balances, AYearIsReadRowByRowThroughTheCallersRecordset) {
  seedRow();
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0) VALUES (7, 1100, 2004, 1), (7, 0, 2004, 1), "
       "(7, 1300, 2003, 1)");
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  // BALReadYear opens the caller's recordset and sets more. Each BALReadNext fills one account,
  // and a call after the last row leaves more at 0. BALCloseRange closes the recordset after each
  // BALReadYear, even one that found no rows.
  BALReadYear(rs, 2004, more);
  Texts seen;
  while (more) {
    Months balances{}, budgets{}, cost{}, tax{}, qty{}, price{};
    MonthDates dates{};
    double payment = 0;
    std::int32_t account = 0;
    BALReadNext(rs, account, 4, 0, 12, balances, budgets, payment, cost, tax, qty, price, dates, more);
    if (more) seen.push_back(std::to_string(account) + ":" + kv::GeneralNumber(balances[0]) + ":" + kv::GeneralNumber(cost[3]));
  }
  BALCloseRange(rs);
  // Only entity 7's 2004 accounts appear, 1100 before 1200. Account 0 and 1300's 2003 row are
  // skipped, and 1200's Cost3 of 3 reads as 300 cents.
  EXPECT_EQ(seen, (Texts{"1100:100:0", "1200:10000:300"}));
  BALReadYear(rs, 1999, more);
  BALCloseRange(rs);
  EXPECT_EQ(more, 0);
}

TEST_P(Balances, OneMonthOfAYearIsReadForEveryAccount) {
  seedRow();
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Qty3, Eval_Date3) VALUES (7, 1100, 2004, 1, 2.5, "
       "'2004-03-31')");
  // The deleted-account row, the net worth row and another year's row are not read.
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0) VALUES (7, -1, 2004, 1), (7, 0, 2004, 1), "
       "(7, 1300, 2003, 1)");
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  BALReadYearMonth(rs, 2004, 3, more);
  Texts seen;
  while (more) {
    MonthValues v;
    BALReadNextMonth(rs, 3, v, more);
    if (more)
      seen.push_back(std::to_string(v.account) + ":" + kv::GeneralNumber(v.opening) + ":" +
                     kv::GeneralNumber(v.balance) + ":" + kv::GeneralNumber(v.payment) + ":" +
                     kv::GeneralNumber(v.cost) + ":" + kv::GeneralNumber(v.price) + ":" +
                     kv::GeneralNumber(v.quantity) + ":" + std::to_string(v.evaluationDate));
  }
  BALCloseRange(rs);
  // For month 3, opening is Balance0 and balance is Balance3, both in cents, as are payment and
  // Cost3. Price3 and Qty3 come back unscaled. 1200 has no Eval_Date3 set, and its date reads 0.
  EXPECT_EQ(seen, (Texts{"1100:100:0:0:0:0:2.5:" + std::to_string(packed(2004, 3, 31)),
                         "1200:10000:10300:700:300:13:0:0"}));
}

TEST_P(Balances, AllZeroLooksOnlyAtTheBalancesOfEveryYear) {
  // The result is -1 with no row for the account. It stays -1 with a row whose balances are empty,
  // since budget and payment are not looked at. One non-zero balance in any year gives 0.
  EXPECT_EQ(BALAllZero(1200), -1);
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget3, Payment) VALUES (7, 1200, 2003, 5, 5)");
  EXPECT_EQ(BALAllZero(1200), -1);
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance7) VALUES (7, 1200, 2004, 0.01)");
  EXPECT_EQ(BALAllZero(1200), 0);
}

// Each test runs once for each engine from kvtest::AllEngines and is named by kvtest::EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, Balances, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
