/*
 * Tests SQLOpenQuery and the table open and close helpers, once on each engine. A query runs into
 * a recordset variable and keeps that recordset's lock type, while a statement that writes leaves
 * the recordset closed. Blank and failing statements are reported in boxes and written to the
 * trace. A locked row is retried with growing waits before the user is asked whether to go on.
 * Trace lines are compared after cutting off their leading date and time field.
 */
#include "data/SQLOpenBas.h"

#include "DataFixture.h"
#include "data/SQLValueBas.h"
#include "platform/db/DbErrors.h"
#include "platform/runtime/Format.h"

namespace {

using namespace SQLOpenBas;
using kvtest::DataFixture;

// The error number a lock produces, as a signed 32-bit value; the busy box prints it as
// -2147467259.
constexpr std::int32_t Locked = static_cast<std::int32_t>(0x80004005u);

class Queries : public DataFixture {
 protected:
  void traceOn() {
    // Sends the SQL trace to a file in the ledger's folder, where traceTexts reads it back.
    setting("SQLLogON", "1");
    setting("SQLLogFile", ledger->folder().file("trace.log"));
  }
  // The trace without its date and time, one entry per line.
  std::vector<std::string> traceTexts() const {
    std::vector<std::string> out;
    const std::string when = kv::GeneralDate(kv::Now());
    for (const auto& line : kv::SplitLines(trace()))
      if (!line.empty()) out.push_back(line.substr(line.find(',') + 1));
    return out;
  }
  // The exact busy box: the error line, the engine's lock text, the statement, then "Retry? ".
  std::string busyQuestion(const std::string& statement) const {
    return std::string("Database is currently busy.\r\n Error-2147467259\r\n") + kv::dberr::LockedText + "\r\n" +
           statement + "\r\n\r\nRetry? ";
  }
};

TEST_P(Queries, AStatementRunsIntoANewRecordsetThatKeepsTheLockType) {
  RecordsetVar rs;
  OpenTableRead("Payee", rs);
  std::int32_t error = 0;
  // SQLQuote escapes the apostrophes, so the name is matched exactly.
  SQLOpenQuery("SELECT * " + std::string(" FROM ") + "Payee" + " WHERE Pay_Name = " + SQLValueBas::SQLQuote("O'Neil's Hardware"),
               rs, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(rs->LockType, 2);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(SQLValueBas::SQLFieldText("Pay_Name", rs), "O'Neil's Hardware");
  // The value's backslash and quotes must come back unchanged at the read further down.
  SQLOpenQuery("UPDATE Payee SET " + SQLValueBas::SQLAssign("Pay_For", "back\\slash 'quoted'") + " WHERE Pay_No = 8", rs,
               error);
  EXPECT_FALSE(rs->isOpen()) << "a statement that writes leaves a closed recordset";
  CloseTableByName("Payee", rs);
  // Closing by name also empties the variable.
  EXPECT_EQ(rs, nullptr);
  OpenTableRead("Payee", rs);
  SQLOpenQuery("SELECT Pay_For FROM Payee WHERE Pay_No = 8", rs, error);
  EXPECT_EQ(SQLValueBas::SQLFieldText("Pay_For", rs), "back\\slash 'quoted'");
}

TEST_P(Queries, ATableOpenedLastForReadingIsNotOpenedAgain) {
  traceOn();
  RecordsetVar a, b;
  OpenTableRead("Accounts", a);
  OpenTableReadOnly("Accounts", b);
  // The table opened last for reading is not opened again: b stays empty and writes no trace line.
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(LastTableOpened(), "Accounts");
  CloseTableByName("Accounts", b);  // holds nothing: no fault
  // Closing through a variable that holds nothing still forgets the last table opened.
  EXPECT_EQ(LastTableOpened(), "");
  OpenTable("Accounts", b);
  // OpenTable, unlike the read opens, does not record the last table opened.
  EXPECT_EQ(LastTableOpened(), "");
  CloseTable("Accounts", b);
  // Only four entries: the skipped read-only open and the empty close are not traced, and the
  // connect string appears with its passwords masked.
  const std::vector<std::string> expected = {
      " 1,  1, Locktype= 0, OpenConnection: " + kv::MaskPasswords(ledger->connectString()),
      " 2,  1, Locktype= 2, OpenTableRead: Accounts CursorLocation= 2",
      " 3,  1, Locktype= 2, OpenTable: Accounts CursorLocation= 2",
      " 4,  1, Locktype= 2, CloseTable: Accounts",
  };
  EXPECT_EQ(traceTexts(), expected);
}

TEST_P(Queries, BlankAndFailingStatements) {
  traceOn();
  RecordsetVar rs;
  OpenTableRead("Payee", rs);
  std::int32_t error = 0;
  ui->expectMsgBox("SQL string was empty", kv::mb::OK, kv::mb::OKOnly);
  SQLOpenQuery("   ", rs, error);
  // A blank statement only shows the box: error stays 0 and rs is left as it was.
  EXPECT_EQ(error, 0);
  EXPECT_NE(rs, nullptr) << "the variable is left as it was";

  // Runs the bad statement directly to learn this engine's own error number and text, since they
  // differ between engines.
  kv::RuntimeError engine(0);
  try {
    SQLConnectBas::SQLConnection()->execute("SELECT Nothing FROM Payee");
  } catch (const kv::RuntimeError& e) {
    engine = e;
  }
  // The box adds a semicolon to the statement; answering Abort stores the engine's number in
  // error.
  ui->expectMsgBox("SQL Query Error" + kv::StrForm(static_cast<std::int64_t>(engine.number())) + "\r\n" +
                       engine.description() + "\r\n\r\nSELECT Nothing FROM Payee;",
                   kv::mb::Abort, kv::mb::AbortRetryIgnore);
  SQLOpenQuery("SELECT Nothing FROM Payee", rs, error);
  EXPECT_EQ(error, engine.number());
  const auto lines = traceTexts();
  ASSERT_GE(lines.size(), 2u);
  // The statement is traced before it runs; the failure follows it as its own line.
  EXPECT_EQ(lines[lines.size() - 2], " 3,  1, Locktype= 2, SELECT Nothing FROM Payee");
  EXPECT_EQ(lines.back(), " 4,  1, Locktype= 0, SQL Query Error" + kv::StrForm(static_cast<std::int64_t>(engine.number())) +
                              " " + engine.description());
}

TEST_P(Queries, ALockedRecordIsRetriedThenTheUserIsAsked) {
  traceOn();
  // A second connection holds an uncommitted change to row 1, so our update of that row meets its
  // lock.
  auto other = ledger->connect();
  other->BeginTrans();
  other->execute("UPDATE Payee SET Pay_For = 'other' WHERE Pay_No = 1");
  RecordsetVar rs;
  OpenTableByName("Payee", rs);
  std::int32_t error = 0;
  const std::string statement = "UPDATE Payee SET Pay_For = 'mine' WHERE Pay_No = 1";
  // Each round makes three retries, waiting 1, 2 and 3 seconds, and then asks. Yes starts another
  // round and No ends it, which gives the 12 seconds checked below.
  ui->expectMsgBox(busyQuestion(statement), kv::mb::Yes, kv::mb::YesNo);
  ui->expectMsgBox(busyQuestion(statement), kv::mb::No, kv::mb::YesNo);
  SQLOpenQuery(statement, rs, error);
  EXPECT_EQ(error, Locked);
  EXPECT_EQ(ui->waited(), 12.0) << "1, 2 and 3 seconds before each question";
  const auto lines = traceTexts();
  std::vector<std::string> retries;
  for (const auto& l : lines)
    if (l.find("Retry SQL Query") != std::string::npos) retries.push_back(l.substr(l.rfind(", ") + 2));
  const std::vector<std::string> expected = {
      " 1 Retry SQL Query " + statement, " 2 Retry SQL Query " + statement, " 3 Retry SQL Query " + statement,
      "Abort Retry SQL Query " + statement, " 1 Retry SQL Query " + statement, " 2 Retry SQL Query " + statement,
      " 3 Retry SQL Query " + statement, "Abort Retry SQL Query " + statement,
  };
  EXPECT_EQ(retries, expected);
  // Rolling back releases the lock for the final run.
  other->RollbackTrans();

  // With the lock gone the statement runs; the number of the earlier failure stays.
  SQLOpenQuery(statement, rs, error);
  // A later success does not reset error to 0.
  EXPECT_EQ(error, Locked);
  EXPECT_EQ(SQLConnectBas::SQLConnection()->execute("SELECT Pay_For FROM Payee WHERE Pay_No = 1").rows[0][0].toText(),
            "mine");
}

TEST(SQLEndSemicolon, TheStatementEndsWithOneSemicolon) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A semicolon is added only when the text does not already end in one after trailing blanks; the
  // blanks before it stay.
  const Case cases[] = {{"SELECT 1", "SELECT 1;"}, {"SELECT 1;  ", "SELECT 1;  "}, {"SELECT 1  ", "SELECT 1  ;"}};
  for (const auto& c : cases) EXPECT_EQ(SQLEndSemicolon(c.in).rendered(), c.out);
}

// Runs each Queries test once per engine, named by the engine.
INSTANTIATE_TEST_SUITE_P(Engines, Queries, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
