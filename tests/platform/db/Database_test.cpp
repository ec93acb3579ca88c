// The database layer against real ledgers built from schema/, on SQLite and on MariaDB.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Text.h"
#include "support/HostCollations.h"
#include "support/LockWaitWatch.h"
#include "support/TestLedger.h"

namespace kv {
namespace {

class Database : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    KV_SKIP_WITHOUT_ENGINE(GetParam());
    ledger = std::make_unique<kvtest::TempLedger>(GetParam());
    db = ledger->connect();
  }

  // A recordset on a statement, as the program opens them.
  std::unique_ptr<Recordset> open(const SqlText& sql, int lockType = 2,
                                  std::shared_ptr<Connection> on = nullptr) {
    auto rs = std::make_unique<Recordset>();
    rs->LockType = lockType;
    rs->Open(sql, on ? on : db);
    return rs;
  }

  void addMemoPayee(int no, const FieldValue& name) {
    db->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (1, 2024, " +
                SqlText::value(no) + ", " + SqlText::value(name) + ")");
  }

  // The memo payee numbers there are, as the connection sees them.
  static std::string payees(Connection& on) {
    std::string out;
    for (const auto& row : on.execute("SELECT Memo_Pay_No FROM MemoPayees ORDER BY Memo_Pay_No", {}).rows)
      out += row[0].toText() + " ";
    return out;
  }

  // A table of payees' names, indexed on the entity and the name as the ledger's is, whose names
  // the host made of `collation` (on MariaDB of its character set, the collation's first word):
  // its name, one for each collation, whose order the connection learns apart.
  std::string createNames(const std::string& collation) {
    const std::string table = "Names_" + collation;
    db->execute(SqlText(GetParam() == Engine::SQLite
                            ? "CREATE TABLE " + table + " (Entity_No SMALLINT, Pay_No INTEGER, Pay_Name TEXT COLLATE " +
                                  collation + ")"
                            : "CREATE TABLE " + table + " (Entity_No SMALLINT, Pay_No INT, Pay_Name VARCHAR(255)) "
                              "DEFAULT CHARSET=" + kvtest::CharsetOf(collation) + " COLLATE=" + collation));
    db->execute("CREATE INDEX " + table + "_Name ON " + table + " (Entity_No, Pay_Name)");
    return table;
  }
  // The collations a host may have made a table of names in: on MariaDB every one the server
  // lists for the character sets a host may use.
  std::vector<std::string> hostCollations() const {
    if (GetParam() == Engine::SQLite) return {"NOCASE", "BINARY", "RTRIM"};
    return kvtest::ServerCollations(*db);
  }

  // db is inside a savepoint of a transaction the engine has ended: statements, a new level and
  // a commit are refused without reaching the engine; rolling back steps out level by level and
  // leaves a connection that works again.
  void expectLost() {
    EXPECT_TRUE(db->transactionLost());
    EXPECT_THROW(addMemoPayee(3, "would be committed on its own"), RuntimeError);
    EXPECT_THROW(db->BeginTrans(), RuntimeError);
    EXPECT_THROW(db->CommitTrans(), RuntimeError);
    EXPECT_EQ(db->transactionDepth(), 2);
    db->RollbackTrans();
    EXPECT_TRUE(db->transactionLost());
    EXPECT_THROW(open("SELECT * FROM MemoPayees"), RuntimeError);
    db->RollbackTrans();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_FALSE(db->transactionLost());
    EXPECT_EQ(payees(*ledger->connect()).find('3'), std::string::npos);
    addMemoPayee(9, "after");
    EXPECT_EQ(open("SELECT * FROM MemoPayees WHERE Memo_Pay_No = 9")->RecordCount(), 1);
    db->execute("DELETE FROM MemoPayees WHERE Memo_Pay_No = 9");
  }

  std::unique_ptr<kvtest::TempLedger> ledger;
  std::shared_ptr<Connection> db;
};

TEST_P(Database, TextComesBackExactlyAndNullIsNotEmpty) {
  const std::string tricky = "O'Neil \\ \"back\\slash\" \\' %_ ; -- \xC3\xA9";
  addMemoPayee(1, tricky);
  addMemoPayee(2, "");
  addMemoPayee(3, FieldValue());
  auto rs = open("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees ORDER BY Memo_Pay_No");
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Fields("Memo_Pay_Name").Value(), FieldValue(tricky));
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("memo_pay_name").Value(), FieldValue(""));
  EXPECT_FALSE(rs->Fields(1).isNull());
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields(1).isNull());
  EXPECT_EQ(rs->Fields(0).Value(), FieldValue(3));
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  EXPECT_THROW(rs->Fields(1).Value(), RuntimeError);
  auto found = open("SELECT * FROM MemoPayees WHERE Memo_Pay_Name = " + SqlText::value(tricky));
  EXPECT_EQ(found->RecordCount(), 1);
}

TEST_P(Database, TextComparesWithoutRegardToCaseAndLeftWorks) {
  addMemoPayee(1, "Farmers Market");
  auto rs = open("SELECT LEFT(Memo_Pay_Name, 4) AS Head FROM MemoPayees WHERE Memo_Pay_Name = " +
                 SqlText::value("FARMERS market"));
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Fields("Head").Text(), "Farm");
}

TEST_P(Database, RecordCountIsExactAndMovesWalkTheRows) {
  for (int i = 1; i <= 5; ++i) addMemoPayee(i, "n" + std::to_string(i));
  auto rs = open("SELECT * FROM MemoPayees WHERE Memo_Pay_No >= " + SqlText::value(2) +
                 " ORDER BY Memo_Pay_No DESC");
  EXPECT_EQ(rs->RecordCount(), 4);
  std::string seen;
  for (; !rs->Eof(); rs->MoveNext()) seen += rs->Fields("Memo_Pay_Name").Text();
  EXPECT_EQ(seen, "n5n4n3n2");
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields("Memo_Pay_No").Value().toInteger(), 5);
  auto none = open("SELECT MAX(Memo_Pay_No) FROM MemoPayees WHERE Yr = 1999");
  EXPECT_EQ(none->RecordCount(), 1);
  EXPECT_TRUE(none->Fields(0).isNull());
}

TEST_P(Database, EditsAreSavedByUpdateOrByMovingOn) {
  for (int i = 1; i <= 3; ++i)
    db->execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, " + SqlText::value(i) +
                ", " + SqlText::value(100 + i) + ")");
  db->BeginTrans();
  {
    // Shifting up from the top down never puts two rows on one key.
    auto rs = open("SELECT * FROM AccountIdx WHERE Entity_No = 1 AND Index_No >= 2 ORDER BY Index_No DESC;");
    for (; !rs->Eof(); rs->MoveNext())
      rs->Fields("Index_No") = rs->Fields("Index_No").Value().toInteger() + 1;
    rs->Close();
    rs->Open();  // the same statement again
    rs->AddNew();
    rs->Fields("Entity_No") = 1;
    rs->Fields("Index_No") = 2;
    rs->Fields("Account_No") = 999;
    rs->Update();
    rs->Close();
    auto del = open("SELECT * FROM AccountIdx WHERE Entity_No = 1 AND Account_No = 101");
    del->Delete();
    del->Update();
    EXPECT_THROW(del->Fields(0).Value(), RuntimeError) << "a deleted row is no current row";
  }
  db->CommitTrans();
  auto rs = open("SELECT Index_No, Account_No FROM AccountIdx ORDER BY Index_No");
  std::string rows;
  for (; !rs->Eof(); rs->MoveNext()) rows += rs->Fields(0).Text() + ":" + rs->Fields(1).Text() + " ";
  EXPECT_EQ(rows, "2:999 3:102 4:103 ");
}

TEST_P(Database, ARowWhoseKeyWasNotReadIsFoundByEveryValueReadNullsIncluded) {
  const std::string tricky = "O'Neil ? --";
  addMemoPayee(1, tricky);
  addMemoPayee(2, FieldValue());
  addMemoPayee(3, FieldValue());
  addMemoPayee(4, "keep");
  {
    auto rs = open("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees ORDER BY Memo_Pay_No");
    rs->Fields("Memo_Pay_Name") = FieldValue("was " + tricky);
    rs->MoveNext();  // saves the row
    rs->Fields("Memo_Pay_Name") = FieldValue("was null");
    rs->MoveNext();
    rs->Delete();
    rs->MoveNext();
    rs->Fields("Memo_Pay_Name") = FieldValue();
    rs->Update();
  }
  auto rs = open("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees ORDER BY Memo_Pay_No");
  std::string rows;
  for (; !rs->Eof(); rs->MoveNext())
    rows += rs->Fields(0).Text() + ":" + (rs->Fields(1).isNull() ? "(null)" : rs->Fields(1).Text()) + "|";
  EXPECT_EQ(rows, "1:was O'Neil ? --|2:was null|4:(null)|");
}

TEST_P(Database, AKeyOnlyRowTakesTheDefaults) {
  auto rs = open(" Balances ");
  rs->AddNew();
  rs->Fields("Entity_No") = 1;
  rs->Fields("Account_No") = 7;
  rs->Fields("Yr") = 2024;
  rs->Update();
  rs->Close();
  db->execute("UPDATE Balances SET Balance3 = Balance3 + " + SqlText::value(12.5, "'12.5'") +
              " WHERE Entity_No = 1 AND Account_No = 7 AND Yr = 2024");
  auto read = open("SELECT Balance0, Balance3, Eval_Date0 FROM Balances");
  EXPECT_EQ(read->Fields("Balance0").Value().toDouble(), 0.0);
  EXPECT_EQ(read->Fields("Balance3").Value().toDouble(), 12.5);
  EXPECT_TRUE(read->Fields("Eval_Date0").isNull());
}

// A kept statement run again reads the columns its table has now (made anew in another order):
// each value comes under its own name.
TEST_P(Database, AStatementRunAgainFindsItsColumnsWhereTheyAreNow) {
  // MariaDB's client refuses a kept statement whose columns changed (an error, nothing misread).
  if (GetParam() == Engine::MariaDB) GTEST_SKIP() << "the MariaDB client reports the change as an error";
  db->execute("CREATE TABLE Probe (a INTEGER, b INTEGER)", {});
  db->execute("INSERT INTO Probe (a, b) VALUES (1, 2)", {});
  EXPECT_EQ(open("SELECT * FROM Probe")->Fields("b").Value(), FieldValue(2));
  db->execute("DROP TABLE Probe", {});
  db->execute("CREATE TABLE Probe (b INTEGER, a INTEGER, c INTEGER)", {});
  db->execute("INSERT INTO Probe (a, b) VALUES (1, 2)", {});
  auto again = open("SELECT * FROM Probe");
  EXPECT_EQ(again->FieldCount(), 3);
  EXPECT_EQ(again->Fields("b").Value(), FieldValue(2));
  EXPECT_EQ(again->Fields("a").Value(), FieldValue(1));
}

// Rows of a join, or of a read-only recordset, refuse an edit; the rows of one table take it.
TEST_P(Database, OnlyRowsOfOneTableCanBeEdited) {
  addMemoPayee(1, "one");
  auto joined = open("SELECT m.Memo_Pay_No, n.Memo_Pay_Name FROM MemoPayees m JOIN MemoPayees n ON n.Memo_Pay_No = m.Memo_Pay_No");
  EXPECT_THROW(joined->Fields(1) = FieldValue("x"), RuntimeError);
  auto readOnly = open("SELECT * FROM MemoPayees", 1);
  EXPECT_THROW(readOnly->Fields("Memo_Pay_Name") = FieldValue("x"), RuntimeError);
  auto one = open("SELECT * FROM MemoPayees WHERE Memo_Pay_No = 1");
  one->Fields("Memo_Pay_Name") = FieldValue("uno");
  one->Update();
  EXPECT_EQ(db->execute("SELECT Memo_Pay_Name FROM MemoPayees", {}).rows.at(0).at(0), FieldValue("uno"));
}

// Rows added to one table in one transaction, each with another set of columns, store what each
// was given.
TEST_P(Database, RowsAddedWithOtherColumnsStoreWhatEachWasGiven) {
  db->BeginTrans();
  auto rs = open(" MemoPayees ");
  for (const auto& [no, name] : {std::pair{5, FieldValue()}, {6, FieldValue("six")}, {7, FieldValue()}, {8, FieldValue("eight")}}) {
    rs->AddNew();
    rs->Fields("Entity_No") = 1;
    rs->Fields("Yr") = 2024;
    rs->Fields("Memo_Pay_No") = no;
    if (!name.isNull()) rs->Fields("Memo_Pay_Name") = name;
    rs->Update();
  }
  rs->Close();
  db->CommitTrans();
  std::string rows;
  for (const auto& row : db->execute("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees ORDER BY Memo_Pay_No", {}).rows)
    rows += row[0].toText() + ":" + (row[1].isNull() ? "(null)" : row[1].toText()) + " ";
  EXPECT_EQ(rows, "5:(null) 6:six 7:(null) 8:eight ");
}

// A savepoint's rollback undoes only its own rows and keeps the enclosing level's; a savepoint's
// commit keeps its rows only as long as the outermost level does.
TEST_P(Database, TransactionsNestAsSavepoints) {
  db->BeginTrans();
  addMemoPayee(1, "outer");
  db->BeginTrans();
  addMemoPayee(2, "undone");
  db->RollbackTrans();
  EXPECT_EQ(db->transactionDepth(), 1);
  addMemoPayee(3, "outer again");
  db->BeginTrans();
  addMemoPayee(4, "released");
  db->BeginTrans();
  addMemoPayee(5, "released twice");
  db->CommitTrans();
  db->CommitTrans();
  EXPECT_EQ(payees(*ledger->connect()), "") << "nothing is seen before the outermost commit";
  db->CommitTrans();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(payees(*db), "1 3 4 5 ");

  db->BeginTrans();
  addMemoPayee(6, "lost with the outer level");
  db->BeginTrans();
  addMemoPayee(7, "lost with the outer level");
  db->CommitTrans();
  db->RollbackTrans();
  db->RollbackTrans();  // outside a transaction: nothing to do
  EXPECT_EQ(payees(*db), "1 3 4 5 ");
}

// Between transactions every statement is its own transaction, whatever ended the one before:
// another user sees it at once and it stays when the connection closes; a transaction's first
// statement is part of it.
TEST_P(Database, AStatementBetweenTransactionsIsItsOwnTransaction) {
  const std::shared_ptr<Connection> other = ledger->connect();
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "after a commit" : "after a rollback");
    db->BeginTrans();
    addMemoPayee(commit ? 1 : 2, "first in the transaction");
    EXPECT_EQ(payees(*other), commit ? "" : "1 3 ");
    if (commit) db->CommitTrans();
    else db->RollbackTrans();
    addMemoPayee(commit ? 3 : 4, "on its own");
    EXPECT_EQ(payees(*other), commit ? "1 3 " : "1 3 4 ");
  }
  db->Close();
  EXPECT_EQ(payees(*other), "1 3 4 ");
}

// Ending a level keeps its work when a later level of the same depth is rolled back: each
// rollback reaches its own level's savepoint, also where the engine keeps an ended one.
TEST_P(Database, ARollbackReachesOnlyItsOwnLevel) {
  db->BeginTrans();
  db->BeginTrans();
  addMemoPayee(1, "first inner, committed");
  db->BeginTrans();
  addMemoPayee(2, "innermost, committed");
  db->CommitTrans();
  db->CommitTrans();
  db->BeginTrans();
  addMemoPayee(3, "second inner, undone");
  db->BeginTrans();
  addMemoPayee(4, "its innermost, undone");
  db->RollbackTrans();
  addMemoPayee(5, "second inner, undone too");
  db->RollbackTrans();
  db->BeginTrans();
  addMemoPayee(6, "third inner, committed");
  db->CommitTrans();
  db->CommitTrans();
  EXPECT_EQ(payees(*db), "1 2 6 ");
}

// An operation's own level is ended on every way out, and never its caller's: not when its
// savepoint could not be set, and not twice.
TEST_P(Database, ALevelEndsOnlyWhatItOpened) {
  db->BeginTrans();
  addMemoPayee(1, "caller's");
  {
    db->SetFaultHook(FailWhere([](const std::string& sql) { return sql.rfind("SAVEPOINT", 0) == 0; }, dberr::Locked()));
    TransactionLevel inner(*db);
    EXPECT_THROW(inner.begin(), RuntimeError);
    db->SetFaultHook(nullptr);
    inner.rollback();
  }
  EXPECT_EQ(db->transactionDepth(), 1);
  {
    TransactionLevel inner(*db);
    inner.begin();
    EXPECT_TRUE(inner.nested());
    addMemoPayee(2, "inner, never committed");
    inner.rollback();
    inner.rollback();
  }
  {
    TransactionLevel inner(*db);
    inner.begin();
    addMemoPayee(3, "inner, left open");
  }
  EXPECT_EQ(db->transactionDepth(), 1);
  EXPECT_EQ(payees(*db), "1 ");
  db->CommitTrans();
  EXPECT_EQ(payees(*db), "1 ");
}

// The fault hook sees every statement; the write counter counts only the ones that change rows.
TEST_P(Database, AFaultHitsTheChosenStatementOnly) {
  db->SetFaultHook(FailNthWrite(2, RuntimeError(3021, "injected")));
  addMemoPayee(1, "first write");
  EXPECT_EQ(open("SELECT * FROM MemoPayees")->RecordCount(), 1) << "reads are not counted";
  try {
    addMemoPayee(2, "second write");
    FAIL() << "no fault";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 3021);
    EXPECT_EQ(e.description(), "injected");
  }
  addMemoPayee(3, "third write");
  db->SetFaultHook(FailWhere([](const std::string& sql) { return sql == "COMMIT"; }, dberr::Locked()));
  db->BeginTrans();
  addMemoPayee(4, "never committed");
  EXPECT_THROW(db->CommitTrans(), RuntimeError);
  EXPECT_EQ(db->transactionDepth(), 1) << "a commit that failed leaves the transaction to roll back";
  db->RollbackTrans();
  db->SetFaultHook(nullptr);
  EXPECT_EQ(payees(*db), "1 3 ");
}

// Once the engine has rolled the whole transaction back (a deadlock victim), nothing may run on
// as if the caller's work were still there: each statement would be committed on its own.
TEST_P(Database, AfterTheEngineEndsTheTransactionNothingRunsUntilItIsRolledBack) {
  db->BeginTrans();
  addMemoPayee(1, "outer");
  db->BeginTrans();
  db->SetFaultHook(FailNthWrite(1, dberr::Locked(), true));
  EXPECT_THROW(addMemoPayee(2, "the victim's statement"), RuntimeError);
  db->SetFaultHook(nullptr);
  expectLost();
  EXPECT_EQ(payees(*db), "");
}

TEST_P(Database, ADeadlockVictimInsideASavepointLosesTheWholeTransaction) {
  if (GetParam() == Engine::SQLite) GTEST_SKIP() << "SQLite's writer holds the whole database: writers never deadlock";
  addMemoPayee(1, "a");
  addMemoPayee(2, "b");
  auto other = ledger->connect();
  db->BeginTrans();
  db->execute("UPDATE MemoPayees SET Memo_Pay_Name = 'mine' WHERE Memo_Pay_No = 1");
  db->BeginTrans();
  other->BeginTrans();
  // The other holds more rows, so the server takes this connection as the victim.
  other->execute("UPDATE MemoPayees SET Memo_Pay_Name = 'theirs' WHERE Memo_Pay_No = 2");
  for (int i = 10; i < 15; ++i)
    other->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No) VALUES (1, 2024, " + SqlText::value(i) + ")");
  kvtest::LockWaitWatch watch(*ledger);
  long error = 0;
  // The other closes the cycle once this connection waits for its row.
  EXPECT_TRUE(watch.releaseOnceWaiting(
      *db,
      [&] {
        try {
          db->execute("UPDATE MemoPayees SET Memo_Pay_Name = 'mine' WHERE Memo_Pay_No = 2");
        } catch (const RuntimeError& e) {
          error = e.number();
        }
      },
      [&] { other->execute("UPDATE MemoPayees SET Memo_Pay_Name = 'theirs' WHERE Memo_Pay_No = 1"); }));
  other->RollbackTrans();
  EXPECT_EQ(error, err::DbLocked);
  expectLost();
  EXPECT_EQ(payees(*db), "1 2 ");
}

// A recordset whose statement failed raises 3704 on every read as a follow-on of that failure;
// one that was never opened, or that ran a write, raises the plain 3704.
TEST_P(Database, ReadingARecordsetWhoseStatementFailedIsAFollowOnFailure) {
  const auto followOnOf = [](auto read) {
    try {
      read();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), dberr::ObjectClosed);
      return e.followOn();
    }
    ADD_FAILURE() << "the read did not fail";
    return false;
  };
  db->SetFaultHook(FailWhere([](const std::string&) { return true; }, RuntimeError(dberr::StorageFault, "disk I/O error")));
  Recordset failed;
  EXPECT_THROW(failed.Open("SELECT * FROM MemoPayees", db), RuntimeError);
  EXPECT_TRUE(followOnOf([&] { failed.RecordCount(); }));
  EXPECT_TRUE(followOnOf([&] { failed.Fields("Memo_Pay_Name").Value(); }));
  db->SetFaultHook(nullptr);
  Recordset never;
  EXPECT_FALSE(followOnOf([&] { never.RecordCount(); }));
  Recordset wrote;
  wrote.Open("DELETE FROM MemoPayees WHERE Memo_Pay_No = 99", db);
  EXPECT_FALSE(followOnOf([&] { wrote.Eof(); }));
  // A failed open followed by one that runs reads as any open recordset.
  failed.Open("SELECT * FROM MemoPayees", db);
  EXPECT_EQ(failed.RecordCount(), 0);
}

// A session the server ends (here killed by another connection, as a server that stops does to
// all) is told once, by the handler, whichever statement meets it; everything after it fails at
// once as a follow-on, and the transaction it held is stepped out of without SQL.
TEST_P(Database, ALostLinkIsToldOnceAndRefusesEverythingAfter) {
  if (GetParam() == Engine::SQLite) GTEST_SKIP() << "an embedded engine has no link to lose";
  auto other = ledger->connect();
  const auto kill = [&](Connection& session) {
    other->execute("KILL " + session.execute("SELECT CONNECTION_ID()", {}).rows[0][0].toText(), {});
  };
  std::vector<std::string> told;
  db->SetLinkLostHandler([&](const RuntimeError& e) { told.push_back(e.description()); });
  db->BeginTrans();
  addMemoPayee(1, "a");
  kill(*db);
  const auto followOnOf = [](auto step) {
    try {
      step();
    } catch (const RuntimeError& e) {
      return e.followOn();
    }
    ADD_FAILURE() << "the step did not fail";
    return false;
  };
  EXPECT_TRUE(followOnOf([&] { addMemoPayee(2, "b"); }));
  EXPECT_TRUE(db->linkLost());
  EXPECT_TRUE(followOnOf([&] { open("SELECT * FROM MemoPayees"); }));
  EXPECT_TRUE(followOnOf([&] { db->BeginTrans(); }));
  EXPECT_TRUE(followOnOf([&] { db->CommitTrans(); }));
  EXPECT_TRUE(followOnOf([&] { db->primaryKey("Payee"); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].find("Lost connection") != std::string::npos || told[0].find("gone away") != std::string::npos)
      << told[0];
  db->RollbackTrans();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(payees(*other), "");

  // Without a handler the failure that lost the link is raised as it is, for its caller to tell.
  auto plain = ledger->connect();
  kill(*plain);
  EXPECT_FALSE(followOnOf([&] { payees(*plain); }));
  EXPECT_TRUE(followOnOf([&] { payees(*plain); }));
}

// On MariaDB a write that gives LAST_INSERT_ID a value answers it with its count, and the next
// write that gives none answers 0: a number taken by an insert comes back without a result set.
TEST_P(Database, AWriteAnswersTheValueItGaveLastInsertId) {
  if (GetParam() != Engine::MariaDB) GTEST_SKIP() << "MariaDB's LAST_INSERT_ID";
  addMemoPayee(4, "a");
  const QueryResult taken = db->execute(
      "INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) SELECT 1, 2024, "
      "LAST_INSERT_ID(COALESCE(MAX(Memo_Pay_No), 0) + 1), ? FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024",
      {FieldValue("b")});
  EXPECT_FALSE(taken.hasRows);
  EXPECT_EQ(taken.rowsAffected, 1);
  EXPECT_EQ(taken.lastInsertId, 5);
  EXPECT_EQ(payees(*db), "4 5 ");
  EXPECT_EQ(db->execute("DELETE FROM MemoPayees WHERE Memo_Pay_No = 4", {}).lastInsertId, 0);
}

TEST_P(Database, ASecondRowWithAnExistingKeyIsRefused) {
  addMemoPayee(1, "a");
  try {
    addMemoPayee(1, "b");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::DbLocked);
    EXPECT_EQ(e.description(), dberr::DuplicateKey().description());
  }
}

// Another connection holds the row (MariaDB) or the database (SQLite) while this one writes it.
// The engine takes the lock wait (MariaDB in whole seconds: 150 ms wait one). A lock held past it
// is reported as locked, no sooner than the wait; one released while the write waits for it is
// waited out; a wait of 0 reports the lock at once.
TEST_P(Database, ALockIsWaitedForUpToTheLockWaitThenReportedAsLocked) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    int lockWaitMs;
    bool released;  // while the write waits; otherwise once it has failed
  };
  const Case cases[] = {
      {"no wait", 0, false},
      {"held past the wait", 150, false},
      {"released while waited for", 30000, true},
  };
  const auto engineWaitMs = [this](Connection& c) {
    return GetParam() == Engine::SQLite
               ? c.execute("PRAGMA busy_timeout", {}).rows.at(0).at(0).toInteger()
               : c.execute("SELECT @@SESSION.innodb_lock_wait_timeout", {}).rows.at(0).at(0).toInteger() * 1000;
  };
  addMemoPayee(1, "a");
  kvtest::LockWaitWatch watch(*ledger);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection mine;
    mine.LockWaitMs = c.lockWaitMs;
    mine.Open(ledger->connectString());
    const int lockWait = GetParam() == Engine::MariaDB ? (c.lockWaitMs + 999) / 1000 * 1000 : c.lockWaitMs;
    EXPECT_EQ(engineWaitMs(mine), lockWait);
    Connection other;
    other.LockWaitMs = 0;
    other.Open(ledger->connectString());
    other.BeginTrans();
    other.execute("UPDATE MemoPayees SET Memo_Pay_Name = 'b' WHERE Memo_Pay_No = 1");
    long error = 0;
    std::string description;
    const auto write = [&] {
      try {
        mine.execute("UPDATE MemoPayees SET Memo_Pay_Name = 'c' WHERE Memo_Pay_No = 1");
      } catch (const RuntimeError& e) {
        error = e.number();
        description = e.description();
      }
    };
    if (c.released) {
      EXPECT_TRUE(watch.releaseOnceWaiting(mine, write, [&] { other.RollbackTrans(); }));
      EXPECT_EQ(error, 0) << description;
      EXPECT_EQ(mine.execute("SELECT Memo_Pay_Name FROM MemoPayees WHERE Memo_Pay_No = 1", {}).rows.at(0).at(0).toText(),
                "c");
      continue;
    }
    const auto start = Clock::now();
    write();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    other.RollbackTrans();
    EXPECT_EQ(error, err::DbLocked);
    EXPECT_EQ(description, "Could not update; currently locked");
    // A busy machine only makes the wait longer.
    EXPECT_GE(waited, lockWait - 10);
  }
}

TEST_P(Database, AFailedOpenLeavesTheConnectionClosed) {
  Connection c;
  const std::string missing = GetParam() == Engine::SQLite
                                  ? "Data Source=" + ledger->folder().file("none.sqlite")
                                  : ledger->connectString() + "_none";
  EXPECT_THROW(c.Open(missing), RuntimeError);
  EXPECT_FALSE(c.isOpen());
  EXPECT_THROW(c.BeginTrans(), RuntimeError);
  c.Open(ledger->connectString());
  EXPECT_TRUE(c.isOpen());
  EXPECT_FALSE(c.DefaultDatabase().empty());
}

TEST_P(Database, ARefusedLoginHasItsOwnNumber) {
  if (GetParam() == Engine::SQLite) GTEST_SKIP() << "an SQLite file has no logins to refuse";
  Connection c;
  try {
    c.Open(ledger->connectString(), {}, "certainly-not-the-password");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::DbLoginRefused);
  }
  EXPECT_FALSE(c.isOpen());
}

TEST_P(Database, AnOpenSqliteLedgersFilesAreHeldUntilItsLastSessionCloses) {
  if (GetParam() == Engine::MariaDB) GTEST_SKIP() << "a server's files are no file of this process";
  const std::string file = ledger->ledger().database;
  const auto second = ledger->connect();
  for (const std::string& name : {file, file + "-wal", file + "-shm"}) EXPECT_TRUE(HeldByDatabase(name)) << name;
  db->Close();
  EXPECT_TRUE(HeldByDatabase(file));
  second->Close();
  EXPECT_FALSE(HeldByDatabase(file));
  EXPECT_FALSE(HeldByDatabase(file + "-wal"));
}

// A name the program takes for another after kv::UCase(kv::TrimBlanksOfAnyKind()) is the same to
// the engine: each character of the planes names are written in (controls, Latin, Greek,
// Cyrillic, Turkish ı and İ, ß, combining accents, every separator, the zero-width and no-break
// ones), around and inside a name, gives the same text on both sides, as the whole-name search
// compares it. An engine whose UPPER knows a letter kv::UCase leaves (MariaDB's makes I of ı)
// must still meet the payee the program meets, and so must a column whose collation's UPPER is
// Turkish (SMİTH of Smith).
TEST_P(Database, ANameTrimmedAndUpperCasedIsTheSameTextTheProgramMakesOfIt) {
  TextOrder order;
  order.engine = GetParam();
  std::vector<std::string> names;
  std::vector<char32_t> characters;
  const auto add = [&](char32_t c) {
    std::string one;
    AppendUtf8(one, c);
    for (const std::string& name : {one + "a" + one + "b" + one, one + one + "Zed"}) {
      names.push_back(name);
      characters.push_back(c);
    }
  };
  for (char32_t c = 1; c < 0x2070; ++c) add(c);
  for (const char32_t c : {0x3000, 0x3001, 0xFEFF, 0xFFFD, 0x1F600}) add(c);
  std::size_t checked = 0;
  for (std::size_t from = 0; from < names.size(); from += 200) {
    SqlText sql;
    for (std::size_t i = from; i < std::min(names.size(), from + 200); ++i) {
      if (i > from) sql += " UNION ALL ";
      sql += "SELECT " + SqlText::value(static_cast<int>(i)) + " AS n, CASE WHEN " +
             dialect::SameWholeText(order,
                                    GetParam() == Engine::MariaDB
                                        ? "(CONVERT(" + SqlText::value(names[i]) + " USING utf8mb4) COLLATE utf8mb4_turkish_ci)"
                                        : SqlText::value(names[i]),
                                    FoldCase(TrimBlanksOfAnyKind(names[i]))) +
             " THEN 1 ELSE 0 END AS same";
    }
    for (const auto& row : db->execute(sql).rows) {
      const auto i = static_cast<std::size_t>(row.at(0).toInteger());
      EXPECT_EQ(row.at(1).toInteger(), 1) << "U+" << std::hex << static_cast<unsigned>(characters.at(i));
      ++checked;
    }
  }
  EXPECT_EQ(checked, names.size());
}

// The ranges a whole-name look-up reads of the ordered index of names hold every name that is the
// name after or before blanks of each kind (every character kv::IsBlankOfAnyKind takes, one, two
// or three of them), in any letter case, on both engines; names beside it that no blank makes it
// (a letter more or less, an inner blank, a blank and more after it) lie outside them. (A
// collation blind to accents and to zero-width characters holds those too: the look-up compares
// what it reads.)
TEST_P(Database, TheRangesOfANameHoldItAfterAndBeforeBlanksOfEveryKind) {
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For) VALUES (1, ?, ?, '')",
                {static_cast<int>(names.size() + 1), name});
    names.push_back(name);
  };
  db->BeginTrans();
  for (const CodePointRange& blanks : BlanksOfAnyKind())
    for (char32_t c = std::max<char32_t>(blanks.first, 1); c <= blanks.last; ++c) {
      std::string b;
      AppendUtf8(b, c);
      for (const std::string& name : {b + "Gas-N-Go", "Gas-N-Go" + b, b + b + "GAS-N-GO" + b, "gas-n-go" + b + " " + b,
                                      "Gas-N-Go " + b + b})
        add(name);
    }
  const std::size_t carrying = names.size();
  for (const char* beside : {"Gas-N-G", "Gas-N-Gos", "Gas N Go", "Gas-N-Gone Storage", "Gas-N-Go Station",
                             "GAS-N-GO 4", "Zed", "Adams"})
    add(beside);
  db->CommitTrans();
  const SqlText entity = "Entity_No = " + SqlText::value(1);
  const TextOrder& order = db->textOrder("Payee", "Pay_Name");
  std::set<std::size_t> held;
  for (const auto& row : db->execute("SELECT Pay_No FROM Payee WHERE " + dialect::TextsBeginningWithABlank(order, entity, "Pay_Name") +
                                     " OR " + dialect::TextAndBlanks(order, entity, "Pay_Name", "GAS-N-GO"))
                             .rows)
    held.insert(static_cast<std::size_t>(row.at(0).toInteger()) - 1);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(held.count(i), i < carrying ? 1u : 0u) << "\"" << names[i] << "\"";
}

// A host may have made its table of names in another character set and collation than the
// schema's (a server whose default is latin1 makes latin1 tables; MariaDB's utf8mb4_general_ci
// weighs a no-break space above '!', utf8mb4_bin a small letter above every capital,
// utf8mb4_nopad_bin takes no blanks for granted after a text; an SQLite column may declare no
// NOCASE): the ranges then miss no name the table can hold that is the name after or before blanks
// of any kind, in any case (Gas-N-Go, Émile), and the statement runs where the name and the
// blanks hold characters the table cannot (the ogham space mark in latin1).
TEST_P(Database, TheRangesOfANameHoldItWhateverTheCollationOfItsColumn) {
  for (const std::string& collation : hostCollations()) {
    SCOPED_TRACE(collation);
    const std::string table = createNames(collation);
    for (const auto& [text, written] : {std::pair<std::string, std::string>{"GAS-N-GO", "Gas-N-Go"},
                                        {"\xC3\x89MILE", "\xC3\xA9mile"}}) {
      std::vector<std::string> names;
      db->BeginTrans();
      for (const CodePointRange& blanks : BlanksOfAnyKind())
        for (char32_t c = std::max<char32_t>(blanks.first, 1); c <= blanks.last; ++c) {
          std::string b;
          AppendUtf8(b, c);
          for (const std::string& name : {b + written, written + b, b + b + text + b, LCase(written) + b + " " + b,
                                          written + " " + b + b}) {
            if (GetParam() == Engine::MariaDB && !kvtest::Holds(collation, name)) continue;
            db->execute("INSERT INTO " + table + " (Entity_No, Pay_No, Pay_Name) VALUES (1, ?, ?)",
                        {static_cast<int>(names.size() + 1), name});
            names.push_back(name);
          }
        }
      db->CommitTrans();
      const SqlText entity = "Entity_No = " + SqlText::value(1);
      const TextOrder& order = db->textOrder(table, "Pay_Name");
      std::set<std::size_t> held;
      for (const auto& row : db->execute("SELECT Pay_No FROM " + table + " WHERE " +
                                         dialect::TextsBeginningWithABlank(order, entity, "Pay_Name") + " OR " +
                                         dialect::TextAndBlanks(order, entity, "Pay_Name", text))
                                 .rows)
        held.insert(static_cast<std::size_t>(row.at(0).toInteger()) - 1);
      for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(held.count(i), 1u) << "\"" << names[i] << "\"";
      db->execute("DELETE FROM " + table);
    }
    // Names the table cannot hold are in none of its rows, and asking for them is no error.
    const TextOrder& order = db->textOrder(table, "Pay_Name");
    const SqlText entity = "Entity_No = " + SqlText::value(1);
    EXPECT_EQ(db->execute("SELECT Pay_No FROM " + table + " WHERE " + dialect::TextAndBlanks(order, entity, "Pay_Name", "\xC4\xB0PEK\xE1\x9A\x80"))
                  .rows.size(),
              0u);
    db->execute("DROP TABLE " + table);
  }
}

// Whatever the collation of its column, the ranges of a name hold the rows of their order and not
// every row of the fixed columns: a payee of another name (Adams, Zed), or whose name is the name
// followed by a blank and more (Acme Station, as Payee 00042 is for Payee), never reaches the
// trimming function the caller compares with, which costs a look-up at 32,000 payees many times
// the time. (Where a collation holds letters apart from their other case, the name going on at once
// with another character (Acme4) may be held, and a name of more than five such letters is read
// by the ranges of the texts that begin as it does: see dialect::TextAndBlanks.)
TEST_P(Database, TheRangesOfANameWhateverTheCollationOfItsColumnLeaveOtherNames) {
  const std::vector<std::pair<std::string, bool>> names = {
      {"Acme", true},          {"\tAcme", true},         {"\xC2\xA0" "acme", true}, {"ACME\xE3\x80\x80", true},
      {"acme  ", true},        {"Adams", false},         {"Zed", false},           {"Payee 00042", false},
      {"acme station", false}, {"Acme Station", false}, {"ACME 4", false},        {"ACME  ", true}};
  for (const std::string& collation : hostCollations()) {
    SCOPED_TRACE(collation);
    const std::string table = createNames(collation);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (GetParam() == Engine::SQLite || kvtest::Holds(collation, names[i].first))
        db->execute("INSERT INTO " + table + " (Entity_No, Pay_No, Pay_Name) VALUES (1, ?, ?)",
                    {static_cast<int>(i), names[i].first});
    const SqlText entity = "Entity_No = " + SqlText::value(1);
    const TextOrder& order = db->textOrder(table, "Pay_Name");
    std::set<std::size_t> held;
    for (const auto& row : db->execute("SELECT Pay_No FROM " + table + " WHERE " +
                                       dialect::TextsBeginningWithABlank(order, entity, "Pay_Name") + " OR " +
                                       dialect::TextAndBlanks(order, entity, "Pay_Name", "ACME"))
                               .rows)
      held.insert(static_cast<std::size_t>(row.at(0).toInteger()));
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (GetParam() == Engine::MariaDB && !kvtest::Holds(collation, names[i].first)) continue;
      EXPECT_EQ(held.count(i), names[i].second ? 1u : 0u) << "\"" << names[i].first << "\"";
    }
    db->execute("DROP TABLE " + table);
  }
}

// Every name a whole-name look-up takes for a text (the program's own comparison: its blanks of any
// kind trimmed, upper-cased as kv::UCase does), and every name a look-up by the beginning of a name
// takes for the text's first letters, is read by the look-up's statement, whatever the collation
// of the column and whether an index orders it so: a generated table of names (accents, the
// letters of Latin-1 and of the other scripts, ß, İ and ı, final sigma, the characters of
// Windows-1252 beyond Latin-1, emoji, quotes, %, _ and \, names at the column's length) in every
// letter case and among blanks of several kinds, each looked up by every text the program makes of
// one of them.
TEST_P(Database, TheStatementOfAWholeNameReadsEveryNameTheProgramTakesForIt) {
  const std::string longName = std::string(250, 'L') + "ongs";
  const std::vector<std::string> bases = {
      "Gas-N-Go", "\xC3\x89mile", "\xC3\x86r\xC3\xB8 Bakery", "Stra\xC3\x9F" "e", "STRASSE", "\xC3\x90o\xC3\xB0",
      "\xC3\x9Eorn", "\xC3\xBFves", "\xC2\xB5-Shop", "\xC4\xB0STANBUL KEBAP", "\xC4\xB1stanbul",
      "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "\xC5\x92uvre", "\xC5\xA0koda",
      "\xC5\xBD" "iar", "\xC5\xB8vonne", "Caf\xC3\xA9 \xE2\x98\x95", "\xF0\x9F\x98\x80 Smile", "\xE6\x9D\xB1\xE4\xBA\xAC",
      "100%", "a_b", "O'Brien", "back\\slash", "\xC4\x80ris", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "Zed", "Acme4",
      "A", "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C \xC3\x87\xC3\x91", "abcdefghij klmnop", "\xC7\x85" "emal",
      // Contractions some collations weigh as one letter in some letter cases only (ch, ll, aa, lj,
      // nj, dž), and names of small i that a Turkish collation holds apart from I.
      "Chuck Llama", "Aagaard", "Ljubljana Njive", "D\xC5\xBE" "emal", "Smith", "Visa Payment", longName,
      // Latin Extended, Greek and Cyrillic letters, whose capitals the program's upper case makes.
      "Njego\xC5\xA1", "\xC5\x81\xC3\xB3" "d\xC5\xBA Bank", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
      "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
      "\xC8\xBA" "cme \xC6\x80"};
  // Every other letter in its capital, the others in a small letter of theirs (Łódź: łÓdŹ).
  const auto small = [](char32_t c) {
    const char32_t capital = UpperChar(c);
    if (LowerChar(capital) != capital) return LowerChar(capital);
    return SmallLettersOf(capital).empty() ? c : SmallLettersOf(capital).back();
  };
  const auto toggled = [&](const std::string& text) {
    std::string out;
    bool up = false;
    for (const char32_t c : ToCodePoints(text)) {
      AppendUtf8(out, up ? UpperChar(c) : small(c));
      up = !up;
    }
    return out;
  };
  const auto lowered = [&](const std::string& text) {
    std::string out;
    for (const char32_t c : ToCodePoints(text)) AppendUtf8(out, small(c));
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> around = {
      {"", ""},         {"", " "},        {"", "  "},      {"", "\t"},          {"\xC2\xA0", ""}, {"", "\xE3\x80\x80"},
      {"\t", " \xC2\xA0"}, {"", " \x01"}, {" ", ""},       {"", " x"},          {"\xE2\x80\x83", "\xE1\x9A\x80 "}};
  std::vector<std::string> names;
  for (const std::string& base : bases)
    for (const std::string& written : {base, UCase(base), lowered(base), toggled(base)})
      for (const auto& [before, after] : around) {
        const std::string name = before + written + after;
        if (ToCodePoints(name).size() <= 255 && std::find(names.begin(), names.end(), name) == names.end())
          names.push_back(name);
      }
  const auto taken = [](const std::string& name) { return FoldCase(TrimBlanksOfAnyKind(name)); };
  for (const std::string& collation : hostCollations()) {
    SCOPED_TRACE(collation);
    const std::string table = createNames(collation);
    std::vector<std::string> stored;
    db->BeginTrans();
    for (const std::string& name : names) {
      if (GetParam() == Engine::MariaDB && !kvtest::Holds(collation, name)) continue;
      db->execute("INSERT INTO " + table + " (Entity_No, Pay_No, Pay_Name) VALUES (1, ?, ?)",
                  {static_cast<int>(stored.size()), name});
      stored.push_back(name);
    }
    db->CommitTrans();
    std::vector<std::string> texts;
    for (const std::string& name : names)
      if (std::find(texts.begin(), texts.end(), taken(name)) == texts.end()) texts.push_back(taken(name));
    // SQLite seeks the ways of a name in the index where it orders the names in NOCASE's order.
    TextOrder order = db->textOrder(table, "Pay_Name");
    order.seekable = order.orderedAfter.count("ENTITY_NO") > 0;
    EXPECT_EQ(order.seekable, GetParam() == Engine::SQLite && collation == "NOCASE");
    const SqlText entity = "Entity_No = " + SqlText::value(1);
    const auto readBy = [&](const SqlText& condition) {
      std::set<std::size_t> read;
      for (const auto& row : db->execute("SELECT Pay_No FROM " + table + " WHERE " + condition).rows)
        read.insert(static_cast<std::size_t>(row.at(0).toInteger()));
      return read;
    };
    for (const std::string& text : texts) {
      const std::set<std::size_t> read = readBy(dialect::TextsOfAWholeName(order, entity, "Pay_Name", text) + " AND " +
                                                dialect::SameWholeText(order, "Pay_Name", text));
      for (std::size_t i = 0; i < stored.size(); ++i)
        if (taken(stored[i]) == text) {
          EXPECT_EQ(read.count(i), 1u) << "\"" << stored[i] << "\" for \"" << text << "\"";
        }
      // And every name that begins so, by the beginning of the text up to each of its first letters.
      // (The croatian_mysql561 collations weigh lj, nj and dž as one letter in every way of writing
      // them, which the order learned does not tell: a beginning ending before one is not read there.)
      const std::u32string letters = ToCodePoints(text);
      if (collation.find("croatian_mysql561") != std::string::npos) continue;
      for (const std::size_t n : {std::size_t{1}, std::size_t{3}, letters.size()}) {
        const std::string beginning = FromCodePoints(letters.substr(0, n));
        const std::set<std::size_t> begun = readBy(dialect::TextsBeginningWith(order, entity, "Pay_Name", beginning));
        for (std::size_t i = 0; i < stored.size(); ++i)
          if (FoldCase(stored[i]).rfind(beginning, 0) == 0) {
            EXPECT_EQ(begun.count(i), 1u) << "\"" << stored[i] << "\" beginning with \"" << beginning << "\"";
          }
      }
    }
    db->execute("DROP TABLE " + table);
  }
}

// The server's upper case in utf8mb4_bin, in which the whole-name statement compares, is the
// program's on every character of the alphabets where the statement trusts it (a row the server
// took for another name would be lost to the look-up); elsewhere the program compares alone.
TEST_P(Database, TheServersUpperCaseIsTheProgramsWhereTheWholeNameStatementTrustsIt) {
  if (GetParam() != Engine::MariaDB) GTEST_SKIP() << "SQLite upper-cases with the program's own function";
  std::vector<std::pair<char32_t, char32_t>> differ;
  for (const CodePointRange& r : dialect::AgreedCase()) {
    const auto rows =
        db->execute("SELECT seq, CONV(HEX(CONVERT(UPPER(CONVERT(CHAR(seq USING utf32) USING utf8mb4) COLLATE "
                    "utf8mb4_bin) USING utf32)), 16, 10) FROM seq_" +
                        std::to_string(std::max<char32_t>(r.first, 1)) + "_to_" + std::to_string(r.last),
                    {})
            .rows;
    ASSERT_EQ(rows.size(), r.last - std::max<char32_t>(r.first, 1) + 1);
    for (const auto& row : rows) {
      const auto c = static_cast<char32_t>(row.at(0).toInteger());
      const auto upper = static_cast<char32_t>(std::stoll(row.at(1).toText()));
      // Where the program folds a letter, or keeps a capital, the server must too; a letter the
      // program keeps (ı) the server may fold besides: it then reads more rows, never fewer.
      if ((UpperChar(c) != c || !SmallLettersOf(c).empty()) && upper != UpperChar(c)) differ.push_back({c, upper});
    }
  }
  EXPECT_EQ(differ, (std::vector<std::pair<char32_t, char32_t>>{}));
}

// A value the session refuses is told by what the server's text quotes, in whatever language the
// server speaks: a character a latin1 column cannot hold with that character, a text too long with
// the column's length; a number refused (a column of numbers given '') is no text of the user's,
// but the statement's error as any other, as it was.
TEST_P(Database, ARefusedValueIsToldInEveryLanguageOfTheServer) {
  if (GetParam() != Engine::MariaDB) GTEST_SKIP() << "SQLite stores any text";
  db->execute("CREATE TABLE Refused (N INT, S VARCHAR(5), T TINYTEXT CHARACTER SET utf8mb4) DEFAULT CHARSET=latin1");
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "\xD0\xB6";
  for (const char* language : {"en_US", "de_DE", "es_ES", "zh_CN", "ja_JP", "ru_RU"}) {
    SCOPED_TRACE(language);
    db->execute(SqlText("SET SESSION lc_messages = '") + language + "'");
    const auto refusal = [&](const FieldValue& n, const FieldValue& text) -> long {
      try {
        db->execute("INSERT INTO Refused (N, S) VALUES (?, ?)", {n, text});
      } catch (const RuntimeError& e) {
        return e.number();
      }
      return 0;
    };
    ASSERT_EQ(refusal(1, "a`b\xC4\xB0x"), dberr::ValueNotHeld);
    ASSERT_TRUE(db->lastRefusedText());
    EXPECT_EQ(db->lastRefusedText()->column, "S");
    EXPECT_EQ(db->lastRefusedText()->character, U'\u0130');
    EXPECT_EQ(db->lastRefusedText()->text, "a`b\xC4\xB0x");
    ASSERT_EQ(refusal(1, "abcdefgh"), dberr::ValueNotHeld);
    ASSERT_TRUE(db->lastRefusedText());
    EXPECT_EQ(db->lastRefusedText()->character, std::nullopt);
    EXPECT_EQ(db->lastRefusedText()->tooLong.most, 5);
    EXPECT_FALSE(db->lastRefusedText()->tooLong.bytes);
    EXPECT_EQ(db->lastRefusedText()->text, "abcdefgh");
    // A TINYTEXT counts bytes: 200 letters of two bytes each are 400.
    ASSERT_EQ(refusal(1, "ok"), 0);
    try {
      db->execute("UPDATE Refused SET T = ? WHERE N = 1", {cyrillic});
      ADD_FAILURE() << "stored";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), dberr::ValueNotHeld);
    }
    ASSERT_TRUE(db->lastRefusedText());
    EXPECT_EQ(db->lastRefusedText()->column, "T");
    EXPECT_EQ(db->lastRefusedText()->character, std::nullopt);
    EXPECT_EQ(db->lastRefusedText()->text, cyrillic);
    EXPECT_EQ(db->lastRefusedText()->tooLong.most, 255);
    EXPECT_TRUE(db->lastRefusedText()->tooLong.bytes);
    EXPECT_EQ(db->lastRefusedText()->tooLong.takes, 400u);
    db->execute("DELETE FROM Refused");
    EXPECT_EQ(refusal("", "ok"), dberr::CommandError);
    EXPECT_FALSE(db->lastRefusedText());
  }
  EXPECT_EQ(payees(*db), "");
}

// A column the host widens again while the refusal is read holds the text it refused: told as
// changed since, with its bytes now and what the text takes in the column's own character set.
TEST_P(Database, AColumnWidenedSinceItRefusedATextTellsTheTextsBytesInItsCharacterSet) {
  if (GetParam() != Engine::MariaDB) GTEST_SKIP() << "SQLite stores any text";
  db->execute("CREATE TABLE Widened (N INT, T TINYTEXT CHARACTER SET gbk)");
  db->execute("INSERT INTO Widened (N) VALUES (1)");
  std::string chinese;
  for (int i = 0; i < 150; ++i) chinese += "\xE4\xB8\xAD";  // 300 bytes in GBK, 450 in UTF-8
  const auto host = ledger->connect();
  db->SetFaultHook([&](const std::string& sql) -> std::optional<StatementFault> {
    if (sql.find("information_schema.COLUMNS") != std::string::npos)
      host->execute("ALTER TABLE Widened MODIFY T TEXT CHARACTER SET gbk", {});
    return std::nullopt;
  });
  EXPECT_THROW(db->execute("UPDATE Widened SET T = ? WHERE N = 1", {chinese}), RuntimeError);
  db->SetFaultHook(nullptr);
  ASSERT_TRUE(db->lastRefusedText());
  EXPECT_TRUE(db->lastRefusedText()->changedSince);
  EXPECT_EQ(db->lastRefusedText()->text, chinese);
  EXPECT_EQ(db->lastRefusedText()->tooLong.most, 65535);
  EXPECT_EQ(db->lastRefusedText()->tooLong.takes, 300u);
}

INSTANTIATE_TEST_SUITE_P(Engines, Database, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
}  // namespace kv
