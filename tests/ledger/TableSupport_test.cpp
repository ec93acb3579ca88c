#include "ledger/TableSupport.h"

#include <set>
#include <sstream>

#include "LedgerTables.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/AddressTable.h"
#include "platform/db/Dialect.h"
#include "platform/forms/Backend.h"
#include "support/TwoPrograms.h"

namespace {

using kvtest::LedgerTables;

class Numbering : public LedgerTables {
 protected:
  static constexpr int Postings = 25;

  // Posts as posting does: a new transaction number, a new memo payee under its own number, a new
  // investment memo, then the transaction pointing at both. One line per posting: "t p m written",
  // then the texts of the boxes that should not have shown. The other program hears of each
  // posting.
  static std::string post(const std::string& who, kvtest::OtherProgram& other, const kvtest::UnattendedBackend& backend) {
    std::ostringstream out;
    for (int i = 0; i < Postings; ++i) {
      const std::int32_t t = TransactionsTable::GetNextTransNo();
      const std::int32_t p = MemoPayeesTable::NextMemoPayeeNo(Year);
      const bool payeeWritten = MemoPayeesTable::MemoPayeeSQLWrite(p, who, Year);
      const std::int32_t m = MemosTable::NextMEMNo(Year);
      MemosTable::MemRecord memo;
      memo.memoNo = m;
      memo.memoType = MemosTable::MemoTypeBought;
      memo.symbol = who;
      const bool memoWritten = MemosTable::MEMInvTransSQLWrite(memo);
      TransactionsTable::TrnRecord trn;
      trn.transNo = t;
      trn.journal = 1010;
      trn.payeeNo = -p;
      trn.month = 1;
      trn.status = 2;
      trn.invMemoNo = m;
      const bool trnWritten = TransactionsTable::TRNSQLWrite(trn);
      out << t << ' ' << p << ' ' << m << ' ' << (payeeWritten && memoWritten && trnWritten) << '\n';
      other.tell();
    }
    for (const auto& text : backend.busyQuestions) out << "unexpected busy question: " << text << '\n';
    for (const auto& text : backend.otherBoxes) out << "unexpected box: " << text << '\n';
    return out.str();
  }
};

// Two programs post into the same entity and year at the same moment, each on a connection of
// its own (two processes on one SQLite file, or two sessions of one MariaDB server). Each waits
// out the other's short locks: nobody is asked whether the database is busy.
TEST_P(Numbering, TwoConnectionsPostingAtOnceNeverShareANumber) {
  // Neither program may inherit the other's connection.
  setting("SQLLogON", "0");
  setting("LockWaitMs", "30000");  // far beyond any reservation's lock, also on a loaded machine
  LedgerConnection::reset();
  QueryRunner::reset();
  resetTables();
  LedgerConnection::SetCurrentEntityNo(Entity);
  LedgerConnection::SetCurrentYear(Year);
  kv::Backend* scripted = &kv::backend();
  kvtest::UnattendedBackend backend;
  kv::setBackend(&backend);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"), [](const std::string&) { LedgerConnection::EnsureConnection(); },
      [&](const std::string& who, kvtest::OtherProgram& other) { return post(who, other, backend); });
  kv::setBackend(scripted);
  ASSERT_TRUE(outputs.childFinished);

  std::set<long> trans, payees, memos;
  int lines = 0;
  for (const std::string& text : {outputs.first, outputs.second}) {
    EXPECT_EQ(text.find("unexpected"), std::string::npos) << text;
    std::istringstream in(text);
    long t = 0, p = 0, m = 0;
    int written = 0;
    while (in >> t >> p >> m >> written) {
      ++lines;
      EXPECT_GT(t, 0);
      EXPECT_GT(p, 0);
      EXPECT_GT(m, 0);
      EXPECT_EQ(written, 1);
      EXPECT_TRUE(trans.insert(t).second) << "transaction " << t << " handed out twice";
      EXPECT_TRUE(payees.insert(p).second) << "memo payee " << p << " handed out twice";
      EXPECT_TRUE(memos.insert(m).second) << "memo " << m << " handed out twice";
    }
  }
  EXPECT_EQ(lines, 2 * Postings);
  // Every transaction finds its own memo payee and memo: nobody overwrote another's row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions t JOIN MemoPayees p ON p.Entity_No = t.Entity_No AND p.Yr = t.Yr "
                  "AND p.Memo_Pay_No = -t.Pay_No JOIN Memos m ON m.Entity_No = t.Entity_No AND m.Yr = t.Yr AND "
                  "m.Memo_No = t.InvMemo_No WHERE t.Entity_No = 5 AND p.Memo_Pay_Name = m.Symbol"),
            2 * Postings);
  EXPECT_EQ(count("SELECT COUNT(*) FROM MemoPayees WHERE Entity_No = 5"), 2 * Postings);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Memos WHERE Entity_No = 5"), 2 * Postings);
}

INSTANTIATE_TEST_SUITE_P(Engines, Numbering, kvtest::AllEngines(), kvtest::EngineName);

// A reservation inside a caller's transaction (posting reserves its numbers inside the row's one
// transaction) is a savepoint of it: its row stays or goes with the caller's work.
class NestedReservation : public LedgerTables {
 protected:
  struct Kind {
    const char* name;
    const char* table;                                   // where the reserved row lands
    std::function<std::int32_t()> reserve;               // the number, 0 for none
    std::function<std::string(std::int32_t)> question;  // the busy question, for the number it shows
  };

  std::vector<Kind> kinds() {
    const std::string tail = "\r\n Error-2147467259\r\nCould not update; currently locked\r\n\r\n";
    return {
        {"transaction", "Transactions", [] { return TransactionsTable::TRNReserveNextNo(Year); },
         [=](std::int32_t) {
           return "Database is currently busy. Trying to save new transaction. ( 0)" + tail + "Retry saving transaction? ";
         }},
        {"account", "Accounts",
         [] {
           std::int32_t account = 4321;
           AccountsTable::ACTReserveNextNo(account, "New");
           return account;
         },
         [=](std::int32_t n) {
           return "Database is currently busy. Trying to save new account. (" + TableSupport::Str(n) + ")" + tail +
                  "Retry saving account? ";
         }},
        {"address", "Address", [] { return AddressTable::NextADRNo(); },
         [=](std::int32_t n) {
           return "Database is currently busy. Trying to save new address. (" + TableSupport::Str(n) + ")" + tail +
                  "Retry saving address? ";
         }},
    };
  }

  kv::Connection& program() { return *LedgerConnection::SQLConnection(); }
  // The caller's transaction with a row of its own in it.
  void callerBegins() {
    program().BeginTrans();
    program().execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (5, 2024, 900, 'caller')",
                      {});
  }
  long rowsOf(const std::string& table, kv::Connection& on) {
    return static_cast<long>(on.execute("SELECT COUNT(*) FROM " + table, {}).rows.at(0).at(0).toInteger());
  }
  long callersRows(kv::Connection& on) {
    return static_cast<long>(
        on.execute("SELECT COUNT(*) FROM MemoPayees WHERE Memo_Pay_No = 900", {}).rows.at(0).at(0).toInteger());
  }
};

TEST_P(NestedReservation, TheReservedRowStaysOrGoesWithTheCallersWork) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    for (const bool commit : {false, true}) {
      const long before = rowsOf(k.table, otherUser());
      callerBegins();
      EXPECT_GT(k.reserve(), 0);
      EXPECT_EQ(program().transactionDepth(), 1) << "the reservation's own level has ended";
      EXPECT_EQ(rowsOf(k.table, otherUser()), before) << "nothing is seen before the caller commits";
      if (commit) program().CommitTrans();
      else program().RollbackTrans();
      EXPECT_EQ(rowsOf(k.table, otherUser()), before + (commit ? 1 : 0));
      EXPECT_EQ(callersRows(otherUser()), commit ? 1 : 0);
      run("DELETE FROM MemoPayees WHERE Memo_Pay_No = 900");
    }
  }
}

// A busy error inside the caller's transaction rolls back only the reservation's savepoint. Where
// a lock can be waited out inside the transaction (MariaDB), the reservation waits and asks as
// at the outermost level; SQLite's caller holds the whole database, so no other user's lock is
// met there and the reservation gives up at once. A transaction the engine has ended (a deadlock
// victim) cannot be waited for on either: the reservation gives up at once, and only the caller
// can roll back.
TEST_P(NestedReservation, ABusyErrorEndsOnlyTheReservationsSavepoint) {
  const bool waitsInside = GetParam() == kv::Engine::MariaDB;
  const kv::RuntimeError locked(kv::err::DbLocked, "Could not update; currently locked");
  const auto writes = [](const std::string& sql) { return kv::dialect::IsWrite(sql); };
  struct Fault {
    const char* name;
    kv::FaultHook hook;
    bool reserved;   // the reservation still gets its number
    double waited;   // seconds
    bool asked;
    bool lost;
  };
  for (const Kind& k : kinds()) {
    const Fault faults[] = {
        {"every write locked", kv::FailWhere(writes, locked), false, waitsInside ? 6.0 : 0.0, waitsInside, false},
        {"one write locked", kv::FailNthWrite(1, locked), waitsInside, waitsInside ? 1.0 : 0.0, false, false},
        {"the transaction ended", kv::FailNthWrite(1, locked, true), false, 0.0, false, true},
    };
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(k.name) + ": " + f.name);
      const long before = rowsOf(k.table, otherUser());
      callerBegins();
      // The number the question shows: the next free one, as the last attempt found it.
      const std::int32_t next = static_cast<std::int32_t>(
          program().execute(std::string("SELECT COALESCE(MAX(") + (k.table == std::string("Address") ? "Address_No" : "Account_No") +
                                "), 0) FROM " + (k.table == std::string("Address") ? "Address" : "Accounts WHERE Entity_No = 5"),
                            {}).rows.at(0).at(0).toInteger() + 1);
      if (f.asked) ui->expectMsgBox(k.question(next), kv::mb::No, kv::mb::YesNo);
      const double waitedBefore = ui->waited();
      program().SetFaultHook(f.hook);
      const std::int32_t number = k.reserve();
      program().SetFaultHook(nullptr);
      EXPECT_EQ(number > 0, f.reserved) << number;
      EXPECT_EQ(ui->waited() - waitedBefore, f.waited);
      EXPECT_TRUE(ui->allAnswered());
      EXPECT_EQ(program().transactionLost(), f.lost);
      EXPECT_EQ(program().transactionDepth(), 1) << "the caller's level is the caller's to end";
      if (f.lost) {
        program().RollbackTrans();
      } else {
        EXPECT_EQ(callersRows(program()), 1) << "the caller's work is still there";
        program().CommitTrans();
      }
      EXPECT_EQ(rowsOf(k.table, otherUser()), before + (f.reserved ? 1 : 0));
      EXPECT_EQ(callersRows(otherUser()), f.lost ? 0 : 1);
      run("DELETE FROM MemoPayees WHERE Memo_Pay_No = 900");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, NestedReservation, kvtest::AllEngines(), kvtest::EngineName);

// A ledger may already hold the largest number a key can have (another program wrote it). A new
// number follows the largest, so every reservation then refuses, says why and stores nothing,
// rather than wrapping round to a negative number. (Accounts and payees: their tables' tests.)
class LargestNumber : public LedgerTables {
 protected:
  static constexpr std::int32_t Largest = 2147483647;

  struct Case {
    const char* noun;
    const char* table;
    const char* key;  // the number column
    std::vector<std::string> seed;
    std::function<std::int32_t()> reserve;  // the number reserved, 0 for none
    bool mariaDbOnly = false;
  };
  friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.noun; }
};

TEST_P(LargestNumber, NoReservationWrapsRoundPastIt) {
  const std::string largest = std::to_string(Largest);
  const TransactionsTable::TrnRecord whole{};
  const Case cases[] = {
      {"transaction", "Transactions", "Trans_No",
       {"INSERT INTO Transactions (Entity_No, Trans_No, Yr) VALUES (5, " + largest + ", 2024)"},
       [] { return TransactionsTable::GetNextTransNo(); }},
      // Posting answers the reservation's first reads from what it read with the balances.
      {"transaction", "Transactions", "Trans_No",
       {"INSERT INTO Transactions (Entity_No, Trans_No, Yr) VALUES (5, " + largest + ", 2024)"},
       [&] { return TransactionsTable::GetNextTransNo(&whole, TransactionsTable::ReadHighestNumber()); }},
      {"transaction", "Transactions", "Trans_No",
       {"INSERT INTO Transactions (Entity_No, Trans_No, Yr) VALUES (5, " + largest + ", 2024)"},
       [&] { return TransactionsTable::InsertUnderNextTransNo(whole); }, true},
      {"memo payee", "MemoPayees", "Memo_Pay_No",
       {"INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr) VALUES (5, " + largest + ", 2024)"},
       [] { return MemoPayeesTable::NextMemoPayeeNo(Year); }},
      {"investment memo", "Memos", "Memo_No", {"INSERT INTO Memos (Entity_No, Memo_No, Yr) VALUES (5, " + largest + ", 2024)"},
       [] { return MemosTable::NextMEMNo(Year); }},
      {"address", "Address", "Address_No", {"INSERT INTO Address (Address_No) VALUES (" + largest + ")"},
       [] { return AddressTable::NextADRNo(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c);
    if (c.mariaDbOnly && GetParam() != kv::Engine::MariaDB) continue;
    for (const std::string& sql : c.seed) run(sql);
    const std::string rowsOf = std::string("SELECT COUNT(*) FROM ") + c.table;
    const long before = count(rowsOf);
    ui->expectMsgBox(std::string("No number is left for a new ") + c.noun +
                         ": a new number follows the largest in the ledger, and the ledger already holds " + c.noun +
                         " " + largest + ", the largest there can be.",
                     kv::mb::OK, kv::mb::Exclamation);
    EXPECT_EQ(c.reserve(), 0);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(count(rowsOf), before) << "nothing stored";
    EXPECT_EQ(count(rowsOf + " WHERE " + c.key + " < 0"), 0);
    run(std::string("DELETE FROM ") + c.table + " WHERE " + c.key + " = " + largest);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LargestNumber, kvtest::AllEngines(), kvtest::EngineName);

// The key conditions read as the trace shows them, while the driver gets placeholders and the
// numbers beside them.
TEST(KeyConditions, TracedAsLiteralsBoundAsValues) {
  struct Case {
    const char* name;
    kv::SqlText where;
    const char* traced;
    const char* driver;
    std::vector<kv::FieldValue> values;
  };
  const Case cases[] = {
      {"Transactions", TransactionsTable::TRNKeyWhere(5, 2024, 118), "Entity_No = 5 AND Yr = 2024 AND Trans_No = 118",
       "Entity_No = ? AND Yr = ? AND Trans_No = ?", {5, 2024, 118}},
      {"Distributions", DistributionsTable::DISKeyWhere(5, 2024, 118, 2),
       "Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2",
       "Entity_No = ? AND Yr = ? AND Trans_No = ? AND Line_No = ?", {5, 2024, 118, 2}},
      {"MemoPayees", MemoPayeesTable::MemoPayeeKeyWhere(5, 2024, 7), "Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7",
       "Entity_No = ? AND Yr = ? AND Memo_Pay_No = ?", {5, 2024, 7}},
      {"Memos", MemosTable::MEMKeyWhere(5, 2024, -12), "Entity_No = 5 AND Yr = 2024 AND Memo_No = -12",
       "Entity_No = ? AND Yr = ? AND Memo_No = ?", {5, 2024, -12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.where.rendered(), c.traced);
    EXPECT_EQ(c.where.driverText(), c.driver);
    ASSERT_EQ(c.where.parameters().size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(c.where.parameters()[i].toInteger(), c.values[i].toInteger());
  }
}

TEST(TableErrorBox, TextOfTitleNumberDescriptionAndClosingLines) {
  const TableSupport::ErrorText text{"SQL MAXTRNNo Error", {"for TRN for Entity No: 5", "for Year: 2024"}};
  EXPECT_EQ(TableSupport::TableErrorText(text, kv::RuntimeError(3021, "No current record.")),
            "SQL MAXTRNNo Error 3021\r\nNo current record.\r\nfor TRN for Entity No: 5\r\nfor Year: 2024");
  EXPECT_EQ(TableSupport::TableErrorText({"SQL Add Error", {"for memo: 12"}}, kv::RuntimeError(-2147217900, "Syntax")),
            "SQL Add Error-2147217900\r\nSyntax\r\nfor memo: 12");
}

}  // namespace
