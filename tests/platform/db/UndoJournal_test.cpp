// What a transaction wrote to a host's tables that take nothing back (MyISAM) is taken back with
// the level that wrote it, on a real MariaDB ledger: every shape of write the program makes, a
// savepoint's own writes alone, a refusal part-way at once, and another user's rows and figures
// never.
#include "platform/db/UndoJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TableRows.h"
#include "support/TestLedger.h"

namespace kv {
namespace {

// The statements the journal reads, as the table modules write them.
struct ReadCase {
  const char* name;
  const char* sql;
  const char* shape;  // kind, table, columns/rows or assignments, and what follows
  friend std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }
};

// "@first#count" of the statement's values a piece holds; "" for none.
std::string Values(const StatementPiece& p) {
  return p.values ? "@" + std::to_string(p.firstValue) + "#" + std::to_string(p.values) : "";
}

std::string Shape(const std::optional<WriteStatement>& w) {
  if (!w) return "none";
  const char* kinds[] = {"insert", "replace", "update", "delete"};
  std::string out = std::string(kinds[static_cast<int>(w->kind)]) + " " + w->table + " [" + w->tableClause + "]";
  if (w->fromSelect) out += " select";
  if (w->updatesDuplicates) out += " on-duplicate";
  for (const std::string& c : w->columns) out += " " + c;
  for (const auto& row : w->rows) {
    out += " (";
    for (const StatementPiece& p : row) out += p.text + Values(p) + ";";
    out += ")";
  }
  for (const auto& [column, e] : w->assignments)
    out += " " + column + "=" + e.text + Values(e);
  if (!w->rest.text.empty()) out += " | " + w->rest.text + Values(w->rest);
  return out;
}

TEST(UndoJournalReading, TheProgramsWritesAreReadAndOtherStatementsAreNot) {
  const ReadCase cases[] = {
      {"key-only insert", "INSERT INTO `MemoPayees` (`Entity_No`, `Memo_Pay_No`, `Yr`) VALUES (?, ?, ?)",
       "insert MemoPayees [`MemoPayees`] Entity_No Memo_Pay_No Yr (?@0#1;?@1#1;?@2#1;)"},
      {"rows with a value of a column before", "INSERT INTO Balances (Entity_No, Account_No, B3, B4) VALUES (?, 7, ?, B3), "
       "('1', ?, ?, B3) ON DUPLICATE KEY UPDATE B3 = COALESCE(B3, 0) + VALUES(B3) RETURNING Account_No",
       "insert Balances [`Balances`] on-duplicate Entity_No Account_No B3 B4 (?@0#1;7;?@1#1;B3;) "
       "('1';?@2#1;?@3#1;B3;)"},
      {"replace", "REPLACE INTO Distributions(Entity_No,Line_No,Memos) VALUES (?, ?, 'a, (b)'), (?, ?, ?)",
       "replace Distributions [`Distributions`] Entity_No Line_No Memos (?@0#1;?@1#1;'a, (b)';) (?@2#1;?@3#1;?@4#1;)"},
      {"insert from a select", "INSERT INTO Transactions (Entity_No, Trans_No) SELECT ?, MAX(Trans_No) + 1 FROM Transactions",
       "insert Transactions [`Transactions`] select Entity_No Trans_No"},
      {"update by key", "UPDATE `COAIdx` SET `Account_Code` = ? WHERE `Entity_No` = ? AND `Index_No` = ?",
       "update COAIdx [`COAIdx`] Account_Code=?@0#1 | WHERE `Entity_No` = ? AND `Index_No` = ?@1#2"},
      {"update through an index", "UPDATE Balances FORCE INDEX (PRIMARY) SET B3 = COALESCE(B3, 0) + CASE A WHEN 1 THEN ? "
       "END, B4 = ? WHERE E = ? AND A IN (1, 2)",
       "update Balances [Balances FORCE INDEX (PRIMARY)] B3=COALESCE(B3, 0) + CASE A WHEN 1 THEN ? END@0#1 B4=?@1#1 | "
       "WHERE E = ? AND A IN (1, 2)@2#1"},
      {"shift", "UPDATE PayeeIdx SET Index_No = Index_No + ? WHERE Entity_No = ? AND Index_No >= ? ORDER BY Index_No DESC",
       "update PayeeIdx [PayeeIdx] Index_No=Index_No + ?@0#1 | WHERE Entity_No = ? AND Index_No >= ? ORDER BY Index_No "
       "DESC@1#2"},
      {"delete", "DELETE FROM PayeeAE WHERE Entity_No = ? AND Line_No >= ?",
       "delete PayeeAE [PayeeAE] | WHERE Entity_No = ? AND Line_No >= ?@0#2"},
      {"a text holding a question mark", "UPDATE Payee SET Pay_Name = 'Why?' WHERE Pay_No = ?",
       "update Payee [Payee] Pay_Name='Why?' | WHERE Pay_No = ?@0#1"},
      {"a read", "SELECT * FROM Payee WHERE Pay_No = ?", "none"},
      {"an insert that refuses nothing", "INSERT IGNORE INTO Payee (Pay_No) VALUES (?)", "none"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(Shape(ReadWriteStatement(c.sql)), c.shape) << c;
}

// A ledger whose tables the host made MyISAM, with a few rows in each the writes below touch.
class UndoJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = kvtest::SkipReason(Engine::MariaDB); !why.empty()) GTEST_SKIP() << why;
    ledger = std::make_unique<kvtest::TempLedger>(Engine::MariaDB);
    db = ledger->connect();
    for (int i = 0; i <= 4; ++i)
      db->execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, ?, ?)", {i, i == 0 ? 4 : 10 + i});
    db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3, Balance4) VALUES (1, 42, 2024, 12.34, 12.34)", {});
    db->execute("INSERT INTO Distributions (Entity_No, Yr, Trans_No, Line_No, Memos) VALUES (1, 2024, 5, 1, 'kept'), "
                "(1, 2024, 5, 2, 'removed')",
                {});
    db->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (1, 2024, 1, 'Corner Caf\xC3\xA9')",
                {});
    for (const char* table : kTables) db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
  }

  static constexpr const char* kTables[] = {"PayeeIdx", "Balances", "Distributions", "MemoPayees"};
  std::string snapshot(Connection& on) { return kvtest::SortedRows(on, {std::begin(kTables), std::end(kTables)}); }
  std::string snapshot() { return snapshot(*db); }

  // Writes of every shape: a key-only row and its update, rows at once, a replaced row, rows added
  // to or made by one statement, and index positions shifted with a row put between them.
  void writeOfEveryShape() {
    db->execute("INSERT INTO `MemoPayees` (`Entity_No`, `Memo_Pay_No`, `Yr`) VALUES (?, ?, ?)", {1, 2, 2024});
    db->execute("UPDATE MemoPayees SET Memo_Pay_Name = ? WHERE Entity_No = ? AND Yr = ? AND Memo_Pay_No = ?",
                {"\xD0\x98\xD0\x9F \xF0\x9F\x98\x80", 1, 2024, 2});
    db->execute("INSERT INTO Distributions (Entity_No, Yr, Trans_No, Line_No, Memos) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
                {1, 2024, 6, 1, "one", 1, 2024, 6, 2, "two"});
    db->execute("REPLACE INTO Distributions (Entity_No, Yr, Trans_No, Line_No, Memos, Amount) VALUES (?, ?, ?, ?, ?, ?)",
                {1, 2024, 5, 1, "replaced", 0.1});
    db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3, Balance4) VALUES (?, ?, ?, ?, Balance3), "
                "(?, ?, ?, ?, Balance3) ON DUPLICATE KEY UPDATE Balance3 = COALESCE(Balance3, 0) + VALUES(Balance3), "
                "Balance4 = COALESCE(Balance4, 0) + VALUES(Balance4) RETURNING Account_No",
                {1, 42, 2024, 0.3, 1, 43, 2024, -0.3});
    db->execute("UPDATE PayeeIdx SET Index_No = Index_No + ? WHERE Entity_No = ? AND Index_No >= ? ORDER BY Index_No DESC",
                {1, 1, 2});
    db->execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (?, ?, ?)", {1, 2, 99});
    db->execute("UPDATE PayeeIdx SET Pay_No = Pay_No + 1 WHERE Entity_No = 1 AND Index_No = 0", {});
    db->execute("DELETE FROM Distributions WHERE Entity_No = ? AND Trans_No = ? AND Line_No = ?", {1, 5, 2});
  }

  std::unique_ptr<kvtest::TempLedger> ledger;
  std::shared_ptr<Connection> db;
};

TEST_F(UndoJournalTest, EveryWriteOfARolledBackLevelIsTakenBackAndARolledBackSavepointOnlyItsOwn) {
  const std::string before = snapshot();
  db->BeginTrans();
  db->execute("UPDATE Balances SET Balance3 = Balance3 + ?, Balance4 = Balance4 + ? WHERE Entity_No = 1 AND Account_No = 42",
              {1.0, 1.0});
  const std::string outer = snapshot();
  db->BeginTrans();
  writeOfEveryShape();
  ASSERT_NE(snapshot(), outer);
  db->RollbackTrans();
  EXPECT_EQ(snapshot(), outer);
  db->BeginTrans();
  writeOfEveryShape();
  db->CommitTrans();  // released into the transaction: taken back with it
  db->RollbackTrans();
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(db->undoJournal().empty());
  EXPECT_EQ(db->undoJournal().untracked(), 0u);
  EXPECT_EQ(db->undoJournal().failures(), 0u);
  // Committed, it all stays.
  db->BeginTrans();
  writeOfEveryShape();
  const std::string written = snapshot();
  db->CommitTrans();
  EXPECT_EQ(snapshot(), written);
  EXPECT_NE(written, before);
}

// Another user writes between this transaction's write and its rollback: a balance keeps the
// other's figure and loses only this transaction's, in a row this transaction made too (where the
// rollback deleted the row with the other's posting); a name the other changed stays theirs; the
// other's row stays.
TEST_F(UndoJournalTest, AnotherUsersRowsAndFiguresStay) {
  auto other = ledger->connect();
  const std::string addToBalances = "INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3, Balance4) VALUES (1, 44, "
                                    "2024, ?, ?) ON DUPLICATE KEY UPDATE Balance3 = COALESCE(Balance3, 0) + "
                                    "VALUES(Balance3), Balance4 = COALESCE(Balance4, 0) + VALUES(Balance4)";
  db->BeginTrans();
  db->execute(addToBalances, {10.0, 10.0});
  other->execute(addToBalances, {5.0, 0.0});
  db->execute("UPDATE Balances SET Balance3 = Balance3 + ? WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = 42", {10.0});
  db->execute("UPDATE MemoPayees SET Memo_Pay_Name = ? WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = 1", {"mine"});
  other->execute("UPDATE Balances SET Balance3 = Balance3 + 5 WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = 42", {});
  other->execute("UPDATE MemoPayees SET Memo_Pay_Name = 'theirs' WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = 1", {});
  other->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (1, 2024, 7, 'their own')", {});
  db->RollbackTrans();
  EXPECT_EQ(db->execute("SELECT Balance3, Balance4 FROM Balances WHERE Account_No = 42", {}).rows.at(0).at(0).toText(),
            "17.34");
  const auto made = db->execute("SELECT Balance3, Balance4 FROM Balances WHERE Account_No = 44", {}).rows;
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0][0].toText(), "5");
  EXPECT_EQ(made[0][1].toText(), "0");
  // Made and left as made, a row goes.
  db->BeginTrans();
  db->execute(addToBalances, {1.0, 1.0});
  db->execute("DELETE FROM Balances WHERE Account_No = 44", {});
  db->execute(addToBalances, {1.0, 1.0});
  db->RollbackTrans();
  EXPECT_EQ(db->execute("SELECT Balance3 FROM Balances WHERE Account_No = 44", {}).rows.at(0).at(0).toText(), "5");
  EXPECT_EQ(db->undoJournal().failures(), 0u);
  const auto names = db->execute("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees ORDER BY Memo_Pay_No", {}).rows;
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0][1].toText(), "theirs");
  EXPECT_EQ(names[1][1].toText(), "their own");
}

// A value the column stores otherwise than the write gave it (rounded to the column's scale, a
// FLOAT's nearest, an integer's nearest, a date in full): the rollback finds the column as the write
// left it and gives back its value, where it left 0.0001 in a DECIMAL and 8.9E-09 in a FLOAT; a
// figure another user added since stays.
TEST_F(UndoJournalTest, AValueStoredOtherwiseThanWrittenIsTakenBack) {
  struct Column {
    const char* name;
    const char* type;
    FieldValue written, added;
  };
  const Column columns[] = {
      {"Amount", "DECIMAL(19,4)", 1.23456, 2.00005},
      {"Fl", "FLOAT", 0.1, 0.7},
      {"Scaled", "DOUBLE(10,2)", 1.2345, 0.333},
      {"Wide", "DOUBLE(100,10)", 1.5, 0.25},
      {"Whole", "INT", 2.5, 0.5},
      {"Small", "TINYINT UNSIGNED", 3.5, 1.5},
      {"Day", "DATETIME", "2024-05-06", FieldValue()},
      {"Moment", "DATETIME(3)", "2024-05-06 07:08:09.12345", FieldValue()},
  };
  std::string alter, set, add;
  std::vector<FieldValue> written, added;
  for (const Column& c : columns) {
    const std::string name = c.name;
    if (name != "Amount") alter += std::string(alter.empty() ? "" : ", ") + "ADD " + name + " " + c.type;
    set += std::string(set.empty() ? "" : ", ") + name + " = ?";
    written.push_back(c.written);
    if (c.added.isNull()) continue;
    add += std::string(add.empty() ? "" : ", ") + name + " = " + name + " + ?";
    added.push_back(c.added);
  }
  db->execute("ALTER TABLE Distributions " + alter, {});
  const std::string before = snapshot();
  db->BeginTrans();
  db->execute("UPDATE Distributions SET " + set + " WHERE Trans_No = 5", written);
  db->execute("UPDATE Distributions SET " + add + " WHERE Trans_No = 5", added);
  ASSERT_NE(snapshot(), before);
  db->RollbackTrans();
  EXPECT_EQ(snapshot(), before);
  db->BeginTrans();
  db->execute("UPDATE Distributions SET " + set + " WHERE Trans_No = 5", written);
  ledger->connect()->execute("UPDATE Distributions SET Amount = Amount + 1 WHERE Trans_No = 5 AND Line_No = 1", {});
  db->RollbackTrans();
  EXPECT_EQ(kvtest::SortedRows(*db, {"Distributions"}),
            "Distributions|1|0|2024|5|1|0|kept|1||0|||||||\n"
            "Distributions|1|0|2024|5|2|0|removed|0||0|||||||\n");
  EXPECT_EQ(db->undoJournal().untracked(), 0u);
  EXPECT_EQ(db->undoJournal().failures(), 0u);
}

// A value its column cannot hold, refused part-way through a transaction (the host narrowed the
// column after the program's check): the transaction ends there, everything it wrote taken back
// before the caller hears of it, the first of two rows of the refused statement too; the caller's
// rollback then steps out.
TEST_F(UndoJournalTest, ARefusalPartWayEndsTheTransactionWithEverythingTakenBack) {
  db->execute("ALTER TABLE Distributions MODIFY Memos VARCHAR(8)", {});
  const std::string before = snapshot();
  db->BeginTrans();
  db->BeginTrans();
  db->execute("INSERT INTO `MemoPayees` (`Entity_No`, `Memo_Pay_No`, `Yr`) VALUES (?, ?, ?)", {1, 2, 2024});
  db->execute("UPDATE Balances SET Balance3 = Balance3 + ? WHERE Entity_No = 1 AND Account_No = 42", {12.34});
  long refused = 0;
  try {
    db->execute("INSERT INTO Distributions (Entity_No, Yr, Trans_No, Line_No, Memos) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
                {1, 2024, 6, 1, "fits", 1, 2024, 6, 2, "does not fit"});
  } catch (const RuntimeError& e) {
    refused = e.number();
  }
  EXPECT_EQ(refused, dberr::ValueNotHeld);
  EXPECT_TRUE(db->transactionLost());
  // As another user reads the ledger while the caller tells of the refusal.
  EXPECT_EQ(snapshot(*ledger->connect()), before);
  ASSERT_TRUE(db->lastRefusedText());
  EXPECT_EQ(db->lastRefusedText()->text, "does not fit");
  db->RollbackTrans();
  db->RollbackTrans();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(db->undoJournal().untracked(), 0u);
}

// Tables that take back what a rollback undoes (InnoDB) are never journaled: no statement of the
// journal's runs, and a refusal leaves the transaction to its caller as before.
TEST_F(UndoJournalTest, TablesThatTakeBackTheirOwnAreNotJournaled) {
  for (const char* table : kTables) db->execute(std::string("ALTER TABLE ") + table + " ENGINE=InnoDB", {});
  db->execute("ALTER TABLE Distributions MODIFY Memos VARCHAR(8)", {});
  db->BeginTrans();
  writeOfEveryShape();
  EXPECT_TRUE(db->undoJournal().empty());
  EXPECT_THROW(db->execute("UPDATE Distributions SET Memos = ? WHERE Trans_No = 5", {"does not fit"}), RuntimeError);
  EXPECT_FALSE(db->transactionLost());
  db->RollbackTrans();
}

// The statements the server ran for this connection since the last call (the question that
// asks excluded).
long ServerStatements(Connection& db) {
  static thread_local std::map<const Connection*, long> last;
  const long now = static_cast<long>(
      db.execute("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'", {})
          .rows.at(0)
          .at(0)
          .toInteger());
  const long ran = now - last[&db] - 1;
  last[&db] = now;
  return ran;
}

// The host makes the tables MyISAM while the program runs, after it learned them as InnoDB: between
// two transactions, or inside one before it first touches them. What the transaction writes is taken
// back by its rollback, the first write too (told by the engine's answer to it), and the tables are
// asked no more often than before: on InnoDB a transaction's writes run alone on the server.
TEST_F(UndoJournalTest, TablesMadeMyIsamWhileTheProgramRunsAreTakenBackFromTheFirstWrite) {
  auto host = ledger->connect();
  const auto makeAll = [&](const char* engine) {
    for (const char* table : kTables) host->execute(std::string("ALTER TABLE ") + table + " ENGINE=" + engine, {});
  };
  makeAll("InnoDB");
  const std::string before = snapshot();
  db->BeginTrans();
  writeOfEveryShape();  // learns the tables
  db->RollbackTrans();
  ASSERT_EQ(snapshot(), before);
  ServerStatements(*db);
  db->BeginTrans();
  writeOfEveryShape();
  db->RollbackTrans();
  // Autocommit turned off and on again around it (a statement outside a transaction came before),
  // the nine writes and the rollback.
  EXPECT_EQ(ServerStatements(*db), 12);
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside the transaction" : "between transactions");
    makeAll("InnoDB");
    db->BeginTrans();  // learns them as InnoDB again
    db->execute("UPDATE PayeeIdx SET Pay_No = Pay_No WHERE Entity_No = 1 AND Index_No = 0", {});
    db->CommitTrans();
    db->BeginTrans();
    if (inside) db->execute("INSERT INTO Memos (Entity_No, Yr, Memo_No) VALUES (1, 2024, 1)", {});
    makeAll("MyISAM");
    writeOfEveryShape();
    ASSERT_NE(snapshot(), before);
    db->RollbackTrans();
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_EQ(db->undoJournal().untracked(), 0u);
  EXPECT_EQ(db->undoJournal().failures(), 0u);
}

// A table the host makes InnoDB again inside a transaction, before the transaction first writes
// it, was journaled as one that takes nothing back: the rollback restores it once (the engine's),
// and a balance is not taken back a second time.
TEST_F(UndoJournalTest, ATableMadeInnoDbAgainIsTakenBackOnce) {
  auto host = ledger->connect();
  const std::string before = snapshot();
  db->BeginTrans();
  db->execute("UPDATE PayeeIdx SET Pay_No = Pay_No + 1 WHERE Entity_No = 1 AND Index_No = 0", {});
  host->execute("ALTER TABLE Balances ENGINE=InnoDB", {});
  db->execute("UPDATE Balances SET Balance3 = Balance3 + ? WHERE Entity_No = 1 AND Account_No = 42", {10.0});
  db->RollbackTrans();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(db->undoJournal().failures(), 0u);
}

}  // namespace
}  // namespace kv
