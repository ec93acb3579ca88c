/*
 * Checks how the query runner opens tables, runs statements into recordsets and writes its trace,
 * on each engine. Statements run into the recordset variable a table was opened with and keep its
 * lock type. A blank statement, an engine failure and a locked record each show their box and set
 * the caller's error number. Every step appends a trace line holding a date, a running sequence
 * number, the lock type and the text. A locked record is retried after waits of 1, 2 and 3 seconds
 * before the user is asked.
 */
#include "ledger/QueryRunner.h"

#include <filesystem>

#include "DataFixture.h"
#include "ledger/SqlValues.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Format.h"

namespace {

using namespace QueryRunner;
using kvtest::DataFixture;

// The cast turns the unsigned literal into the negative signed 32-bit value that the error
// variable receives and that the busy box prints after "Error".
constexpr std::int32_t Locked = static_cast<std::int32_t>(0x80004005u);

class Queries : public DataFixture {
 protected:
  void traceOn() {
    setting("SQLLogON", "1");
    // The trace file sits in the ledger's own folder, so each test reads a file of its own.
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
  // The time of the trace lines, the given seconds after the fake clock's start.
  static std::string at(int seconds) {
    // The date and time serials add into one date-time value; at(6), for example, is 09:00:06 on
    // 2024-01-15.
    return kv::GeneralDate(kv::DateValue{kv::DateSerial(2024, 1, 15).serial + kv::TimeSerial(9, 0, seconds).serial});
  }
  std::string payFor(int payee) const {
    // This reads through a separate connection of its own, not through the recordsets under test;
    // at(0) throws if no Payee has that number.
    return ledger->connect()
        ->execute("SELECT Pay_For FROM Payee WHERE Pay_No = " + kv::SqlText::value(payee))
        .rows.at(0)
        .at(0)
        .toText();
  }
  // The error the engine itself gives for a statement.
  kv::RuntimeError engineError(const std::string& statement) const {
    try {
      ledger->connect()->execute(statement);
    } catch (const kv::RuntimeError& e) {
      return e;
    }
    // Records a non-fatal failure and returns error 0 so the test can go on.
    ADD_FAILURE() << "no error from " << statement;
    return kv::RuntimeError(0);
  }
  // This is the exact Yes/No box text for a locked statement; unlike the query error box, it shows
  // the statement as given, with no semicolon added.
  std::string busyQuestion(const std::string& statement) const {
    return std::string("Database is currently busy.\r\n Error-2147467259\r\n") + kv::dberr::LockedText + "\r\n" +
           statement + "\r\n\r\nRetry? ";
  }
};

TEST_P(Queries, AStatementRunsIntoANewRecordsetThatKeepsTheLockType) {
  RecordsetVar rs;
  OpenTableRead("Payee", rs);
  std::int32_t error = 0;
  // SQLQuote doubles the apostrophes, so the name matches exactly one row.
  SQLOpenQuery("SELECT * " + std::string(" FROM ") + "Payee" + " WHERE Pay_Name = " + SqlValues::SQLQuote("O'Neil's Hardware"),
               rs, error);
  EXPECT_EQ(error, 0);
  // Lock type 2 comes from the table opened by OpenTableRead, not from the statement.
  EXPECT_EQ(rs->LockType, 2);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(SqlValues::SQLFieldText("Pay_Name", rs), "O'Neil's Hardware");
  // Reading the value back shows that the backslash reaches the table as an ordinary character on
  // each engine.
  SQLOpenQuery("UPDATE Payee SET " + SqlValues::SQLAssign("Pay_For", "back\\slash 'quoted'") + " WHERE Pay_No = 8", rs,
               error);
  EXPECT_FALSE(rs->isOpen()) << "a statement that writes leaves a closed recordset";
  CloseTableByName("Payee", rs);
  // Closing by name empties the variable, so the table must be opened again before the next
  // statement.
  EXPECT_EQ(rs, nullptr);
  OpenTableRead("Payee", rs);
  SQLOpenQuery("SELECT Pay_For FROM Payee WHERE Pay_No = 8", rs, error);
  EXPECT_EQ(SqlValues::SQLFieldText("Pay_For", rs), "back\\slash 'quoted'");
}

TEST_P(Queries, ATableOpenedLastForReadingIsNotOpenedAgain) {
  traceOn();
  RecordsetVar a, b;
  OpenTableRead("Accounts", a);
  OpenTableReadOnly("Accounts", b);
  // The second open finds Accounts was the last table opened for reading, so it leaves b empty and
  // writes no trace line.
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(LastTableOpened(), "Accounts");
  CloseTableByName("Accounts", b);  // holds nothing: no fault
  // Closing an empty variable still clears the record of the last table opened.
  EXPECT_EQ(LastTableOpened(), "");
  OpenTable("Accounts", b);
  // OpenTable opens a new recordset and does not set the last table opened.
  EXPECT_EQ(LastTableOpened(), "");
  CloseTable("Accounts", b);
  // The connection is traced first, with lock type 0 and its passwords masked; neither the skipped
  // open nor the empty close has a line.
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
  EXPECT_EQ(error, 0);
  // The blank statement runs nothing, so the variable and the error number stay as they were.
  EXPECT_NE(rs, nullptr) << "the variable is left as it was";

  kv::RuntimeError engine(0);
  try {
    // The engine's own number and description are taken here so the expected box does not depend
    // on either engine's wording.
    LedgerConnection::SQLConnection()->execute("SELECT Nothing FROM Payee");
  } catch (const kv::RuntimeError& e) {
    engine = e;
  }
  ui->expectMsgBox("SQL Query Error" + kv::StrForm(static_cast<std::int64_t>(engine.number())) + "\r\n" +
                       engine.description() + "\r\n\r\nSELECT Nothing FROM Payee;",
                   kv::mb::Abort, kv::mb::AbortRetryIgnore);
  SQLOpenQuery("SELECT Nothing FROM Payee", rs, error);
  EXPECT_EQ(error, engine.number());
  const auto lines = traceTexts();
  ASSERT_GE(lines.size(), 2u);
  // Sequence 3 follows the connection (1) and the open (2), so the blank statement wrote no line;
  // the error line carries lock type 0.
  EXPECT_EQ(lines[lines.size() - 2], " 3,  1, Locktype= 2, SELECT Nothing FROM Payee");
  EXPECT_EQ(lines.back(), " 4,  1, Locktype= 0, SQL Query Error" + kv::StrForm(static_cast<std::int64_t>(engine.number())) +
                              " " + engine.description());
}

TEST_P(Queries, WithoutATraceFileTheTraceGoesToTheDefaultFileInTheCurrentFolder) {
  DataFileSpecs::FileSpecClasses classes{};
  // With no trace file set, the trace name comes from the default file specs.
  DataFileSpecs::SetFileSpecs(DataFileSpecs::FileSpecs(), classes);  // entry 24: C:hvdata.log
  setting("SQLLogON", "1");
  struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    // Changes the process's current folder; the destructor restores it when the block ends, even
    // on an exception.
    explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(before); }
  };
  {
    InFolder here(ledger->folder().path());
    RecordsetVar rs;
    OpenTableRead("Accounts", rs);
  }
  const std::string when = kv::GeneralDate(kv::Now());
  // Each line ends in CR LF and starts with the date, whereas the file named in settings is read
  // above without it.
  EXPECT_EQ(ledger->folder().read("hvdata.log"),
            when + ", 1,  1, Locktype= 0, OpenConnection: " + masked(ledger->connectString()) + "\r\n" + when +
                ", 2,  1, Locktype= 2, OpenTableRead: Accounts CursorLocation= 2\r\n");
}

// A trace file that cannot be written (here a folder stands at its name; in a shared folder,
// another user's log made readable by its owner only) is told once, and the statements go on
// without their trace, where each statement asked again (19 boxes before the register opened).
// Retry tries the write again.
TEST_P(Queries, ATraceFileThatCannotBeWrittenIsToldOnce) {
  const std::string file = ledger->folder().file("trace.log");
  // A folder standing at the file's name makes every write to it fail.
  std::filesystem::create_directory(file);
  traceOn();
  const std::string box = "Error:Path/File access error 75 writing log file " + file;
  // Retry writes again and fails again, asking a second time; Ignore then stops all further
  // asking, so three opens need only these two boxes.
  ui->expectMsgBox(box, kv::mb::Retry, kv::mb::AbortRetryIgnore);
  ui->expectMsgBox(box, kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  for (const char* table : {"Accounts", "Payee", "Accounts"}) {
    RecordsetVar rs;
    OpenTableRead(table, rs);
    ASSERT_NE(rs, nullptr);
    EXPECT_TRUE(rs->isOpen()) << table;
  }
  EXPECT_TRUE(ui->allAnswered());
  // The failed writes leave the folder in place.
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// The other connection holds Payee 1: its row (MariaDB) or the whole database (SQLite).
TEST_P(Queries, ALockedRecordIsRetriedAfterOneTwoAndThreeSecondsThenTheUserIsAsked) {
  traceOn();
  auto other = ledger->connect();
  // The open transaction keeps its lock on Payee 1 until it is rolled back at the end of the
  // expected trace.
  other->BeginTrans();
  other->execute("UPDATE Payee SET Pay_For = 'other' WHERE Pay_No = 1");
  RecordsetVar rs;
  OpenTableByName("Payee", rs);
  std::int32_t error = 0;
  const std::string statement = "UPDATE Payee SET Pay_For = 'mine' WHERE Pay_No = 1";
  ui->expectMsgBox(busyQuestion(statement), kv::mb::Yes, kv::mb::YesNo);
  ui->expectMsgBox(busyQuestion(statement), kv::mb::No, kv::mb::YesNo);
  SQLOpenQuery(statement, rs, error);
  EXPECT_EQ(error, Locked);
  EXPECT_NE(rs, nullptr);
  // The statement ran into a new recordset, which the No answer leaves in the variable unopened.
  EXPECT_FALSE(rs->isOpen()) << "No leaves the new, unopened recordset";

  // Each line as written, its time from the fake clock: the waits show as 1, 2 and 3 seconds.
  int sequence = 0;
  auto line = [&](int seconds, int lockType, const std::string& text) {
    return at(seconds) + ", " + std::to_string(++sequence) + ",  1, Locktype= " + std::to_string(lockType) + ", " +
           text + "\r\n";
  };
  const std::string failed = "SQL Query Error-2147467259 Could not update; currently locked";
  std::string expected = line(0, 0, "OpenConnection: " + masked(ledger->connectString()));
  expected += line(0, 2, "OpenTable: Payee CursorLocation= 2");
  // The first cycle tries at 0, 1, 3 and 6 seconds, and Yes restarts at 6 with tries at 6, 7, 9
  // and 12; each cycle is 12 lines, sequences 3 to 14 and then 15 to 26.
  for (int start : {0, 6}) {  // Yes starts a new cycle at once
    int seconds = start;
    for (int retry = 1; retry <= 3; ++retry) {
      expected += line(seconds, 2, statement);
      expected += line(seconds, 0, failed);
      expected += line(seconds, 0, ' ' + std::to_string(retry) + " Retry SQL Query " + statement);
      // Waits of 1, 2 and 3 seconds put the tries at start, start + 1, start + 3 and start + 6.
      seconds += retry;
    }
    expected += line(seconds, 2, statement);
    expected += line(seconds, 0, failed);
    expected += line(seconds, 0, "Abort Retry SQL Query " + statement);
  }
  EXPECT_EQ(trace(), expected);
  other->RollbackTrans();

  // With the lock gone the statement runs; the number of the earlier failure stays.
  SQLOpenQuery(statement, rs, error);
  // A statement that succeeds does not reset the error variable.
  EXPECT_EQ(error, Locked);
  EXPECT_EQ(payFor(1), "mine");
}

// A window event served during the waits ends the other user's transaction.
class ReleaserWindow : public kv::Form {
 public:
  ReleaserWindow() : Form("frmReleaser") {}
  // The timer belongs to this form and runs only while the form is loaded.
  kv::TimerControl tmrRelease{*this, "tmrRelease"};
};

TEST_P(Queries, ALockReleasedDuringTheWaitsIsWrittenWithoutAMessage) {
  auto other = ledger->connect();
  other->BeginTrans();
  other->execute("UPDATE Payee SET Pay_For = 'other' WHERE Pay_No = 1");
  ReleaserWindow releaser;
  // The interval is in milliseconds, so the timer first fires 2.5 seconds after loading.
  releaser.tmrRelease.Interval = 2500;  // inside the second wait (from 1 to 3 seconds)
  releaser.tmrRelease.Timer = [&] {
    // A zero interval stops the timer, so the rollback runs only once.
    releaser.tmrRelease.Interval = 0;
    other->RollbackTrans();
  };
  releaser.Load();
  RecordsetVar rs;
  OpenTableByName("Payee", rs);
  std::int32_t error = 0;
  SQLOpenQuery("UPDATE Payee SET Pay_For = 'mine' WHERE Pay_No = 1", rs, error);
  EXPECT_EQ(error, Locked) << "the last failure's number stays";
  // The third try comes after 1 + 2 seconds of waiting and meets no lock, so no box is expected.
  EXPECT_EQ(ui->waited(), 3.0) << "written on the third try, after waits of 1 and 2 seconds";
  EXPECT_EQ(payFor(1), "mine");
  releaser.Unload();
}

// The text run is the statement with ";" added unless it already ends in one before trailing
// blanks; the failing statement's box shows it so.
TEST_P(Queries, TheStatementRunsWithOneEndingSemicolon) {
  struct Case {
    const char* statement;
    const char* run;
  };
  // Blanks after a semicolon are kept and nothing is added; blanks with no semicolon get it
  // appended after them; leading blanks are untouched.
  const Case cases[] = {
      {"SELECT Nothing FROM Payee", "SELECT Nothing FROM Payee;"},
      {"SELECT Nothing FROM Payee;", "SELECT Nothing FROM Payee;"},
      {"SELECT Nothing FROM Payee;  ", "SELECT Nothing FROM Payee;  "},
      {"SELECT Nothing FROM Payee  ", "SELECT Nothing FROM Payee  ;"},
      {"  SELECT Nothing FROM Payee", "  SELECT Nothing FROM Payee;"},
  };
  const kv::RuntimeError engine = engineError("SELECT Nothing FROM Payee");
  RecordsetVar rs;
  OpenTableRead("Payee", rs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    std::int32_t error = 0;
    // Ignore leaves the failure, and the error number must still equal the engine's.
    ui->expectMsgBox("SQL Query Error" + kv::StrForm(static_cast<std::int64_t>(engine.number())) + "\r\n" +
                         engine.description() + "\r\n\r\n" + c.run,
                     kv::mb::Ignore);
    SQLOpenQuery(c.statement, rs, error);
    EXPECT_EQ(error, engine.number());
    // The same forms run when the statement is sound.
    std::string sound = c.statement;
    // Replacing the 7 letters of "Nothing" with a real column makes the same form of statement
    // valid.
    sound.replace(sound.find("Nothing"), 7, "Pay_Name");
    error = 0;
    SQLOpenQuery(sound, rs, error);
    EXPECT_EQ(error, 0);
    // The fixture's Payee table holds 11 rows.
    EXPECT_EQ(rs->RecordCount(), 11);
  }
}

TEST(SQLEndSemicolon, TheStatementEndsWithOneSemicolon) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"SELECT 1", "SELECT 1;"}, {"SELECT 1;  ", "SELECT 1;  "}, {"SELECT 1  ", "SELECT 1  ;"}};
  // rendered() is the statement text as it runs and as the trace and boxes show it.
  for (const auto& c : cases) EXPECT_EQ(SQLEndSemicolon(c.in).rendered(), c.out);
}

// Each test of the suite runs once per engine, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, Queries, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
