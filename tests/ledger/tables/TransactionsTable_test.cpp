/*
 * Tests the transaction table functions against each engine. A write first runs a SELECT on the
 * key and then inserts or updates depending on what it finds. Reads convert stored status, line
 * and amount values, and number reservation walks past numbers in use inside a transaction,
 * retrying when the database is busy. The tests also cover month-range queries and their walks,
 * payee replacement and account-usage counts. The fixture works in entity 5 and year 2024, and
 * most checks compare the exact traced statements or trace lines.
 */
#include "ledger/tables/TransactionsTable.h"

#include "base/PackedDates.h"
#include "ledger/LedgerTables.h"
#include "platform/db/DbErrors.h"

namespace {

using kvtest::LedgerTables;
using namespace TransactionsTable;

// Converts a calendar date into the packed int16 form that TrnRecord.date holds.
std::int16_t packed(int y, int m, int d) { return PackedDates::DateToPackedDate(kv::DateSerial(y, m, d)); }

TrnRecord exampleTransaction() {
  // The amount is in cents, so -2550 is stored and traced as -25.5.
  return {.transNo = 118, .journal = 1010, .date = packed(2024, 3, 15), .checkNo = 0, .payeeNo = -4, .month = 3,
          .status = 2, .statusLetter = "C", .disNo = 0, .account = 5100, .amount = -2550, .invMemoNo = 0};
}

class Transactions : public LedgerTables {
 protected:
  // A row as another program stored it.
  void store(int entity, int year, long transNo, int month, long journal, long payee, int status, double amount,
             long account, long disNo = 0) {
    // Values are bound as parameters, and the date is always 2024-03-15. The long values are
    // widened to long long for binding.
    run("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
        "Dis_No, Trans_Date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-03-15')",
        {entity, static_cast<long long>(transNo), year, month, static_cast<long long>(journal),
         static_cast<long long>(payee), status, amount, static_cast<long long>(account), static_cast<long long>(disNo)});
  }
  // Makes the database refuse this program's reservation as busy until the other user ends
  // its transaction: SQLite refuses a second writer; MariaDB refuses a new row where the other
  // user has looked for one with a lock (a gap lock, which leaves reads with locks alone).
  // The other user is the host, at the server's own isolation: its locking read holds the gap
  // where number 1 would go (MariaDB); SQLite's write transaction holds the whole database.
  void holdDatabaseBusy() {
    // Sets REPEATABLE READ so that the locking read below takes a gap lock. Otherwise the
    // reservation of number 1 would not be refused.
    if (GetParam() == kv::Engine::MariaDB) run("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    otherUser().BeginTrans();
    if (GetParam() == kv::Engine::MariaDB)
      run("SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 1 FOR UPDATE");
  }
  static std::string busyQuestion() {
    // The number in the question is 0 because the refusal comes before a number is reported.
    return std::string("Database is currently busy. Trying to save new transaction. ( 0)\r\n Error-2147467259\r\n") +
           kv::dberr::LockedText + "\r\n\r\nRetry saving transaction? ";
  }
};

// Every value is quoted as text, and the currency is always '$'.
const std::string InsertExample =
    "INSERT INTO Transactions(Entity_No,Trans_No,Yr,Mth,Journal_No,Check_No,Pay_No,Trans_Date,Status,Amount,"
    "Amt_Currency,Account_No,Dis_No,InvMemo_No) VALUES ('5', '118', '2024', '3', '1010', '0', '-4', '2024-03-15', "
    "'2', '-25.5', '$', '5100', '0', '0')";

TEST_P(Transactions, WriteInsertsThenUpdatesWithTheTextsAsTraced) {
  TrnRecord rec = exampleTransaction();
  ASSERT_TRUE(TRNSQLWrite(rec));
  rec.status = 8;
  // The letter is derived again from the status on read, so status 8 reads back as "R".
  rec.statusLetter = "X";  // not stored: the code is
  rec.amount = 1234;
  ASSERT_TRUE(TRNSQLWrite(rec));
  // Each write begins with the SELECT on the key. The update sets every column except the three
  // key columns, and an amount of 1234 cents becomes 12.34.
  const std::vector<std::string> expected = {
      "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118",
      InsertExample,
      "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118",
      "UPDATE Transactions SET Mth='3', Journal_No='1010', Check_No='0', Pay_No='-4', Trans_Date='2024-03-15', "
      "Status='8', Amount='12.34', Amt_Currency='$', Account_No='5100', Dis_No='0', InvMemo_No='0' WHERE Entity_No = 5 "
      "AND Yr = 2024 AND Trans_No = 118",
  };
  EXPECT_EQ(tracedStatements({"SELECT", "INSERT", "UPDATE"}), expected);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5"), 1);

  TrnRecord back;
  ASSERT_TRUE(TRNSQLRead(118, back));
  rec.statusLetter = "R";
  EXPECT_EQ(back, rec);
  EXPECT_EQ(run("SELECT Amt_Currency FROM Transactions WHERE Entity_No = 5").rows.at(0).at(0).toText(), "$");
}

// Posting writes a matched transaction back unchanged but for its status; a write that changes
// nothing still reaches its row and is no failure. No date is stored as 1801-01-01.
TEST_P(Transactions, AnUnchangedRewriteIsWrittenAndNoDateRoundTrips) {
  const TrnRecord rec{.transNo = 7, .journal = 1010, .date = 0, .month = 1, .status = 2, .statusLetter = "C"};
  ASSERT_TRUE(TRNSQLWrite(rec));
  // The second write changes no value, yet it still sends an UPDATE and returns true.
  ASSERT_TRUE(TRNSQLWrite(rec));
  EXPECT_EQ(tracedStatements({"UPDATE"}).back(),
            "UPDATE Transactions SET Mth='1', Journal_No='1010', Check_No='0', Pay_No='0', Trans_Date='1801-01-01', "
            "Status='2', Amount='0', Amt_Currency='$', Account_No='0', Dis_No='0', InvMemo_No='0' WHERE Entity_No = 5 "
            "AND Yr = 2024 AND Trans_No = 7");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Trans_Date = '1801-01-01'"), 1);
  TrnRecord back;
  ASSERT_TRUE(TRNSQLRead(7, back));
  EXPECT_EQ(back, rec);
}

TEST_P(Transactions, StoredValuesReadWithTheModulesConversions) {
  struct Case {
    const char* name;
    int status;
    long disNo;
    double amount;
    std::int16_t wantStatus;
    const char* wantLetter;
    std::int32_t wantDisNo;
    double wantCents;
  };
  // Statuses 16 and -1 read as 2 with the letter "C", 15 reads as "*" and 4 as "O". A Dis_No of
  // -32767 reads as 0 while -3 is kept. For amounts, 12.5 cents rounds to 12 and 37.5 cents to 38,
  // so both of these halves go to the even cent.
  const Case cases[] = {
      {"status 16", 16, 0, 1, 2, "C", 0, 100},
      {"status -1", -1, 0, 1, 2, "C", 0, 100},
      {"status 15", 15, 0, 1, 15, "*", 0, 100},
      {"status 4", 4, 0, 1, 4, "O", 0, 100},
      {"Dis_No -32767", 2, -32767, 1, 2, "C", 0, 100},
      {"memo line Dis_No", 2, -3, 1, 2, "C", -3, 100},
      {"an eighth", 2, 0, 0.125, 2, "C", 0, 12},
      {"three eighths", 2, 0, 0.375, 2, "C", 0, 38},
      {"cents", 2, 0, 12.34, 2, "C", 0, 1234},
  };
  long number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores its own transaction number, so no case reads a row left by another.
    store(Entity, Year, number, 3, 1010, 7, c.status, c.amount, 5100, c.disNo);
    TrnRecord rec;
    ASSERT_TRUE(TRNSQLRead(static_cast<std::int32_t>(number), rec));
    EXPECT_EQ(rec.status, c.wantStatus);
    EXPECT_EQ(rec.statusLetter, c.wantLetter);
    EXPECT_EQ(rec.disNo, c.wantDisNo);
    EXPECT_EQ(rec.amount, c.wantCents);
    EXPECT_EQ(rec.date, packed(2024, 3, 15));
    ++number;
  }
}

TEST_P(Transactions, AMissingTransactionReadsAsNotFound) {
  TrnRecord rec = exampleTransaction();
  EXPECT_FALSE(TRNSQLRead(999, rec));
  // A record that is not found is reset to its defaults apart from the asked-for number, which is
  // why the earlier example values are gone.
  EXPECT_EQ(rec, (TrnRecord{.transNo = 999}));
  EXPECT_EQ(rec.statusLetter, "X");
  // A row whose values are all zero still counts as found.
  store(Entity, Year, 999, 0, 0, 0, 0, 0, 0);  // a row of zeros is found
  EXPECT_TRUE(TRNSQLRead(999, rec));
}

TEST_P(Transactions, AnUpdateThatFindsNoRowIsReportedNotCounted) {
  // The update finds no row to change, so it shows the error, which is answered Ignore, and
  // returns false without inserting anything.
  ui->expectMsgBox(
      "SQL Update Error-2147217864\r\nRow cannot be located for updating. Some values may have been changed since "
      "it was last read.\r\nfor transaction: 118",
      kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  EXPECT_FALSE(TRNSQLUpdate(Year, exampleTransaction()));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5"), 0);
}

TEST_P(Transactions, AFailedExistenceTestWritesNothing) {
  // Renaming the table makes every statement on Transactions fail. Running the SELECT once
  // captures the error number and text the messages must show.
  run("ALTER TABLE Transactions RENAME TO Transactions_gone");
  const std::string select = "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118";
  kv::RuntimeError failure(0);
  try {
    run(select);
  } catch (const kv::RuntimeError& e) {
    failure = e;
  }
  ASSERT_NE(failure.number(), 0);
  const std::string error = TableSupport::Str(failure.number()) + "\r\n" + failure.description();
  ui->expectMsgBox("SQL Open Error" + error + "\r\ndatabase:" + LedgerConnection::SQLConnection()->DefaultDatabase() +
                       "\r\ntable: Transactions",
                   kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  ui->expectMsgBox("SQL Query Error" + error + "\r\n\r\n" + select + ";",
                   kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  markTrace();
  // Both errors are answered Ignore. Because the existence test failed, the write issues neither
  // an INSERT nor an UPDATE.
  EXPECT_FALSE(TRNSQLWrite(exampleTransaction())) << "neither an insert nor an update of a row that may not exist";
  EXPECT_EQ(tracedStatements({"INSERT", "UPDATE"}), std::vector<std::string>{});

  // A write whose statement fails is reported as failed.
  ui->expectMsgBox("SQL Open Error" + error + "\r\ndatabase:" + LedgerConnection::SQLConnection()->DefaultDatabase() +
                       "\r\ntable: Transactions",
                   kv::mb::Abort, kv::mb::AbortRetryIgnore);
  // Answered Abort, the failing INSERT makes TRNSQLInsert return false.
  ui->expectMsgBox("SQL Query Error" + error + "\r\n\r\n" + InsertExample + ";", kv::mb::Abort,
                   kv::mb::AbortRetryIgnore);
  EXPECT_FALSE(TRNSQLInsert(Year, exampleTransaction()));
}

TEST_P(Transactions, AFieldNumberOutsideTheTable) {
  ui->expectMsgBox("invalid Index 15 for TRNFieldName$()");
  EXPECT_EQ(TRNFieldName(15), "");
  // Field 14 is the last field, so 15 is out of range.
  EXPECT_EQ(TRNFieldName(14), "InvMemo_No");
  EXPECT_EQ(TRNKeyWhere(5, 2024, 118).rendered(), "Entity_No = 5 AND Yr = 2024 AND Trans_No = 118");
}

TEST_P(Transactions, ReservationStartsAtOneAndClaimsTheKeyOnlyRow) {
  EXPECT_EQ(MAXTRNNo(), 0);
  // Each reservation inserts a row holding only the key, with Mth 0, so the two calls leave two
  // rows.
  EXPECT_EQ(GetNextTransNo(), 1);
  EXPECT_EQ(GetNextTransNo(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Mth = 0"), 2);
  // Writing number 2 finds its reserved row and updates it, so the row count stays at 2.
  ASSERT_TRUE(TRNSQLWrite({.transNo = 2, .month = 4, .amount = 500}));  // posting fills the reserved row
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5"), 2);
  EXPECT_EQ(MAXTRNNo(), 2);
}

TEST_P(Transactions, ReservationSkipsNumbersInUse) {
  // The highest number of the current year is 117; in the year reserved for, 118 and 119 are in
  // use already.
  store(Entity, Year, 117, 1, 1010, 0, 2, 1, 5100);
  store(Entity, 2025, 118, 1, 1010, 0, 2, 1, 5100);
  store(Entity, 2025, 119, 1, 1010, 0, 2, 1, 5100);
  markTrace();
  // The starting point is the highest number of the current year 2024, which is 117. In 2025 the
  // numbers 118 and 119 are found in use and 120 is claimed. The whole walk runs inside one
  // transaction that ends in a commit.
  EXPECT_EQ(TRNReserveNextNo(2025), 120);
  const std::vector<std::string> expected = {
      ".BeginTrans Transactions",
      "OpenTableRead: Transactions CursorLocation= 2",
      "SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 5 AND Yr = 2024",
      "CloseTable: Transactions",
      "OpenTableRead: Transactions CursorLocation= 2",
      "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2025 AND Trans_No = 118",
      "CloseTable: Transactions",
      "Record Exist Transactions 5 2025 118",
      "OpenTableRead: Transactions CursorLocation= 2",
      "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2025 AND Trans_No = 119",
      "CloseTable: Transactions",
      "Record Exist Transactions 5 2025 119",
      "OpenTableRead: Transactions CursorLocation= 2",
      "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2025 AND Trans_No = 120",
      "CloseTable: Transactions",
      ".AddNew Transactions 5 2025 120",
      ".Update Transactions 5 2025 120",
      ".CommitTrans Transactions 5 2025 120",
  };
  EXPECT_EQ(traced(), expected);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Yr = 2025 AND Trans_No = 120"), 1);
}

// A caller that read the highest number and whether the next one is in use in a statement of
// its own: the reservation takes those answers instead of reading them, steps past a number
// they say is in use, and reads every number after it as always.
TEST_P(Transactions, AReservationTakesTheHighestNumberItsCallerRead) {
  store(Entity, Year, 117, 1, 1010, 0, 2, 1, 5100);
  store(Entity, Year, 118, 1, 1010, 0, 2, 1, 5100);  // stored after the caller read 116 and 117
  struct Case {
    const char* name;
    HighestNumber read;
    std::int32_t reserved;
    std::vector<std::string> trace;
  };
  // In the first case the caller's answers are trusted: 119 is added without any SELECT. In the
  // second, 117 is logged as in use without being read, 118 is read and found taken, 119 is taken
  // by the first case, and 120 is claimed.
  const Case cases[] = {
      {"the next number is free", {.highest = 118, .nextInUse = false}, 119,
       {".BeginTrans Transactions", ".AddNew Transactions 5 2024 119", ".Update Transactions 5 2024 119",
        ".CommitTrans Transactions 5 2024 119"}},
      {"another program took it", {.highest = 116, .nextInUse = true}, 120,
       {".BeginTrans Transactions", "Record Exist Transactions 5 2024 117",
        "OpenTableRead: Transactions CursorLocation= 2",
        "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118",
        "CloseTable: Transactions", "Record Exist Transactions 5 2024 118",
        "OpenTableRead: Transactions CursorLocation= 2",
        "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 119",
        "CloseTable: Transactions", "Record Exist Transactions 5 2024 119",
        "OpenTableRead: Transactions CursorLocation= 2",
        "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 120",
        "CloseTable: Transactions", ".AddNew Transactions 5 2024 120", ".Update Transactions 5 2024 120",
        ".CommitTrans Transactions 5 2024 120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markTrace();
    EXPECT_EQ(TRNReserveNextNo(Year, nullptr, c.read), c.reserved);
    EXPECT_EQ(traced(), c.trace);
  }
  // Both reservations left their key-only rows, one at 119 and one at 120.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Trans_No IN (119, 120)"), 2);
}

// On MariaDB the statement that stores a transaction under the next number also tells whether
// the highest before it was the transaction the caller expects: its number, and its date, amount,
// check number and account as expected. The number stored is the next one either way.
TEST_P(Transactions, TheInsertUnderTheNextNumberTellsWhetherTheHighestWasTheOneExpected) {
  if (GetParam() == kv::Engine::SQLite) GTEST_SKIP() << "SQLite's posting reads the highest before it stores";
  // The insert takes number 118 as its own number.
  ASSERT_TRUE(TRNSQLInsert(Year, exampleTransaction()));  // 118, a charge of 25.50 on 03/15
  const TrnIdentity stored = IdentityOf(exampleTransaction());
  // Makes a copy of the stored identity with a single field changed.
  const auto differing = [&](auto change) {
    TrnIdentity other = stored;
    change(other);
    return other;
  };
  struct Case {
    const char* name;
    std::optional<HighestNumber> expected;
    bool found;
  };
  // Only the expected number 118 together with a fully matching date, amount, check and account
  // counts as found. Even the opposite sign of the amount, 2550 against -2550, makes the match
  // fail.
  const Case cases[] = {
      {"as stored", HighestNumber{.highest = 118, .identity = stored}, true},
      {"none expected", std::nullopt, false},
      {"another number", HighestNumber{.highest = 117, .identity = stored}, false},
      {"another date", HighestNumber{.highest = 118, .identity = differing([](TrnIdentity& t) { ++t.date; })}, false},
      {"another amount", HighestNumber{.highest = 118, .identity = differing([](TrnIdentity& t) { t.cents = 2550; })},
       false},
      {"another check", HighestNumber{.highest = 118, .identity = differing([](TrnIdentity& t) { t.checkNo = 1001; })},
       false},
      {"another account", HighestNumber{.highest = 118, .identity = differing([](TrnIdentity& t) { ++t.account; })},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from -1 and an empty identity, so the checks show that the insert fills both.
    HighestNumber before{.highest = -1, .identity = TrnIdentity{}};
    EXPECT_EQ(InsertUnderNextTransNo(exampleTransaction(), c.expected ? &*c.expected : nullptr, &before), 119);
    EXPECT_EQ(before.highest, 118);
    EXPECT_EQ(before.identity, c.found ? std::optional(stored) : std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Trans_No = 119 AND Amount = -25.5"), 1);
    // Deleting row 119 lets every case insert under 119 again.
    run("DELETE FROM Transactions WHERE Entity_No = 5 AND Trans_No = 119");
  }
}

TEST_P(Transactions, ThreeBusyFailuresAreRetriedThenTheUserIsAsked) {
  holdDatabaseBusy();
  markTrace();
  // A Yes answer starts a new round of waits of 1, 2 and 3 seconds. The No answer that follows
  // ends the reservation with 0, which is why 12 seconds are waited in all.
  ui->expectMsgBox(busyQuestion(), kv::mb::Yes, kv::mb::YesNo);  // a fresh round of three waits
  ui->expectMsgBox(busyQuestion(), kv::mb::No, kv::mb::YesNo);
  EXPECT_EQ(GetNextTransNo(), 0);
  EXPECT_EQ(ui->waited(), 12.0) << "1 + 2 + 3 seconds, twice";
  // No transaction is left open after the refusal.
  EXPECT_FALSE(LedgerConnection::SQLConnection()->inTransaction());
  std::vector<std::string> rounds;
  for (const auto& t : traced())
    if (t.find("Retry Insert") != std::string::npos || t.rfind(".RollbackTrans", 0) == 0) rounds.push_back(t);
  const std::vector<std::string> oneRound = {
      ".RollbackTrans Transactions 5 2024 1", " 1 Retry Insert Transactions 5 2024 1",
      ".RollbackTrans Transactions 5 2024 1", " 2 Retry Insert Transactions 5 2024 1",
      ".RollbackTrans Transactions 5 2024 1", " 3 Retry Insert Transactions 5 2024 1",
      ".RollbackTrans Transactions 5 2024 1", "Abort Retry Insert Transactions 5 2024 1",
  };
  std::vector<std::string> expected = oneRound;
  expected.insert(expected.end(), oneRound.begin(), oneRound.end());
  // SQLite refuses at BeginTrans, before a number is chosen: its trace shows number 0.
  if (GetParam() == kv::Engine::SQLite)
    for (auto& t : expected) t.replace(t.rfind(" 1"), 2, " 0");
  EXPECT_EQ(rounds, expected);

  // Once the other user's transaction ends, nothing from the refused rounds remains, and the
  // reservation starts again at 1.
  otherUser().RollbackTrans();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5"), 0) << "rolled back";
  EXPECT_EQ(GetNextTransNo(), 1) << "free again";
}

TEST_P(Transactions, TheRegistersMonthRangeQueryAndItsWalk) {
  store(Entity, Year, 3, 2, 1010, 12, 2, 30, 5100);
  store(Entity, Year, 1, 2, 1010, -1, 2, 10, 5100);
  store(Entity, Year, 2, 1, 1010, 12, 2, 20, 5100);
  store(Entity, Year, 4, 1, 2020, 12, 2, 40, 5100);  // another journal
  store(Entity, 2023, 5, 1, 1010, 12, 2, 50, 5100);  // another year
  store(6, Year, 6, 1, 1010, 12, 2, 60, 5100);       // another entity
  markTrace();
  QueryRunner::RecordsetVar rs;
  bool found = false;
  // The query keeps entity 5, months 1 to 12, year 2024 and journal 1010, sorted by month and then
  // number. That excludes rows 4, 5 and 6 and orders the rest as 2, 1, 3.
  ASSERT_TRUE(TRNReadMonthRange(1, 12, 1010, 0, rs, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(tracedStatements({"SELECT"}),
            std::vector<std::string>{"SELECT * FROM Transactions t WHERE t.Entity_No = 5 AND t.Mth >= 1 AND "
                                     "t.Mth <= 12 AND t.Yr = 2024 AND t.Journal_No = 1010 ORDER BY t.Mth, t.Trans_No"});
  std::vector<std::int32_t> numbers;
  TrnRecord rec;
  for (;;) {
    TRNSQLReadNext(rs, rec, found);
    if (!found) break;
    numbers.push_back(rec.transNo);
  }
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 1, 3}));
  EXPECT_EQ(rec.transNo, 3) << "the outputs keep the last row";
  // The last row's amount of 30 reads as 3000 cents.
  EXPECT_EQ(rec.amount, 3000);
  TRNCloseRecordset(rs);

  markTrace();
  // With journal 0 and payee -1, the query keeps only rows with a negative payee and applies no
  // year filter, so only transaction 1 is returned.
  ASSERT_TRUE(TRNReadMonthRangeAll(0, -1, rs, found));
  EXPECT_EQ(tracedStatements({"SELECT"}),
            std::vector<std::string>{"SELECT * FROM Transactions t WHERE t.Entity_No = 5 AND t.Pay_No < 0  ORDER BY "
                                     "t.Mth, t.Trans_No"});
  std::int16_t year = 0;
  TRNSQLReadNextwithYear(rs, year, rec, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(rec.transNo, 1);
  // This walk also returns each row's year.
  EXPECT_EQ(year, 2024);
  TRNSQLReadNextwithYear(rs, year, rec, found);
  EXPECT_FALSE(found);
  TRNCloseRecordset(rs);

  // No row has payee 77, so found is false.
  ASSERT_TRUE(TRNSQLReadMonthRange(0, 0, 0, 0, 77, 0, 0, rs, found));
  EXPECT_FALSE(found);
  TRNSQLReadNext(rs, rec, found);
  EXPECT_FALSE(found);
  // A read past the end leaves the record as it was, still holding transaction 1 from the previous
  // walk.
  EXPECT_EQ(rec.transNo, 1);
  TRNCloseRecordset(rs);
}

TEST_P(Transactions, ReplacePayeeTouchesOnlyTheCurrentEntity) {
  store(Entity, Year, 1, 1, 1010, 12, 2, 1, 5100);
  store(Entity, 2025, 1, 1, 1010, 12, 2, 1, 5100);
  store(Entity, Year, 2, 1, 1010, 13, 2, 1, 5100);
  store(6, Year, 1, 1, 1010, 12, 2, 1, 5100);
  markTrace();
  ASSERT_TRUE(TRNReplacePayee(12, 77));
  EXPECT_EQ(tracedStatements({"UPDATE"}),
            std::vector<std::string>{"UPDATE Transactions SET Pay_No = '77' WHERE Entity_No = 5 AND Pay_No = 12"});
  // Both years of entity 5 are changed, while payee 13 and entity 6 are left alone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Pay_No = 77"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 5 AND Pay_No = 13"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 6 AND Pay_No = 12"), 1);
  EXPECT_TRUE(TRNReplacePayee(12, 78)) << "no row left with the old number is no failure";
}

TEST_P(Transactions, AnAccountIsUsedByPostedTransactionsOrElseByLines) {
  store(Entity, Year, 1, 1, 5100, 0, 2, 1, 5100);  // journal and account: counted once
  store(Entity, 2023, 2, 1, 1010, 0, 8, 1, 5100);
  store(Entity, Year, 3, 1, 1010, 0, 0, 1, 5100);  // status 0 is left out
  store(6, Year, 4, 1, 1010, 0, 2, 1, 5100);
  // Transaction 1 has 5100 as both account and journal but is counted once. The 2023 row counts,
  // the status-0 row and entity 6's row do not, which gives 2.
  EXPECT_EQ(TRNCountForAct(5100), 2);
  EXPECT_EQ(tracedStatements({"SELECT"}).back(),
            "SELECT Trans_No FROM Transactions WHERE Entity_No = 5 AND (Account_No = 5100 OR Journal_No = 5100) AND "
            "Status > 0");
  run("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No) VALUES (5, 1, 2023, 9, 1, 6100)");
  run("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No) VALUES (5, 2, 2024, 9, 2, 6100)");
  run("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No) VALUES (5, 1, 2024, 1, 1, 5100)");
  std::int32_t used = -1;
  // Account 6100 is in no transaction, so the count comes from its two distribution lines, one in
  // 2023 and one in 2024.
  AccountIsUsed(6100, used);
  EXPECT_EQ(used, 2) << "lines of every year";
  // Account 5100 is in transactions, so the result is their count of 2, and its distribution line
  // is not added.
  AccountIsUsed(5100, used);
  EXPECT_EQ(used, 2) << "transactions alone when there are any";
  AccountIsUsed(7100, used);
  EXPECT_EQ(used, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Transactions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
