/*
 * Tests the payee table functions against each engine: writing and reading a payee along with its
 * PayeeAE lines, reserving payee numbers, queries by address, range reads and field names. The
 * fixture makes entity 3 current and resets the PayeesTable and AutoEntryLinesTable state after
 * each test. The helpers write and count rows with plain SQL, so the checks look at stored values
 * directly rather than through the functions under test. Some tests turn on the SQL trace log and
 * look for the exact statements the module sent.
 */
#include "ledger/tables/PayeesTable.h"

#include <array>
#include <string>
#include <vector>

#include "base/Session.h"
#include "ledger/DataFixture.h"
#include "ledger/TableSupport.h"
#include "platform/db/DbErrors.h"

namespace {

using namespace PayeesTable;
using kvtest::DataFixture;

// A packed date, built as day + month * 32 + (year - 1980) * 512. Here that is 15 + 96 + 22528 =
// 22639, which fits in an int16.
constexpr std::int16_t Mar15 = 15 + 3 * 32 + (2024 - 1980) * 512;

class PayeeTable : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentEntityNo(3);
  }
  void TearDown() override {
    PayeesTable::reset();
    AutoEntryLinesTable::reset();
    DataFixture::TearDown();
  }
  void exec(const std::string& sql) { ledger->connect()->execute(sql, {}); }
  // Returns the first column of the first row, or an empty FieldValue when the query finds no row.
  kv::FieldValue value(const std::string& sql) {
    auto r = ledger->connect()->execute(sql, {});
    return r.rows.empty() ? kv::FieldValue() : r.rows[0][0];
  }
  // Builds the statement by joining strings, so a name given here must not contain a single quote.
  void storePayee(int entity, int payee, const std::string& name, int address = 0) {
    exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Address_No) VALUES (" + std::to_string(entity) + ", " +
         std::to_string(payee) + ", '" + name + "', " + std::to_string(address) + ")");
  }
  // Each line is stored under entity 3 with account 100 and amount 1. Only the payee, the line
  // number and the action vary.
  void storeLine(int payee, int line, int action) {
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (3, " +
         std::to_string(payee) + ", " + std::to_string(line) + ", 100, " + std::to_string(action) + ", 1)");
  }
  long lineCount(int payee) {
    return static_cast<long>(
        value("SELECT COUNT(*) FROM PayeeAE WHERE Entity_No = 3 AND Pay_No = " + std::to_string(payee)).toInteger());
  }
};

TEST_P(PayeeTable, WriteAndReadBack) {
  PayeeRecord r;
  r.PayNo = 57;
  // The name has a leading blank, an embedded NUL and a trailing blank. The check below expects
  // the NUL to become a blank and both ends to be trimmed, while the apostrophe is kept.
  r.Name = std::string(" O'Neil's") + '\0' + "Hardware ";
  r.For = "";
  r.PayeePayor = 3;
  r.MD = 0;
  r.HowOften = 4;
  r.HowOftenNo = 2;
  r.DueDate = Mar15;
  r.SetNo = 6;
  r.Lines.Action[0] = 16;
  r.Lines.Amount[0] = 1234;
  EXPECT_TRUE(PAYSQLWrite(r));  // insert: name cleaned, empty for text stored empty
  EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Pay_No = 57").toText(), "O'Neil's Hardware");
  // On insert, an empty For text is stored as an empty value, not as NULL.
  EXPECT_FALSE(value("SELECT Pay_For FROM Payee WHERE Pay_No = 57").isNull());
  EXPECT_EQ(lineCount(57), 1);

  PayeeRecord back;
  back.PayNo = 57;
  // A LoadEntries value of -1 makes the read load the payee's lines, and the check on
  // Lines.Amount[0] depends on that.
  back.LoadEntries = -1;
  PAYSQLRead(back);
  EXPECT_EQ(back.Name, "O'Neil's Hardware");
  EXPECT_EQ(back.For, "");
  EXPECT_EQ(back.PayeePayor, 3);
  EXPECT_EQ(back.HowOften, 4);
  EXPECT_EQ(back.HowOftenNo, 2);
  EXPECT_EQ(back.DueDate, Mar15);
  EXPECT_EQ(back.SetNo, 6);
  // The read sets the work fields to 0 and -1 no matter what they held before.
  EXPECT_EQ(back.Work1, 0);
  EXPECT_EQ(back.Work2, -1);
  EXPECT_EQ(back.Lines.Amount[0], 1234);

  back.DueDate = 0;
  back.Name = "Renamed ";
  EXPECT_TRUE(PAYSQLWrite(back));  // update: the empty for text becomes NULL, no date 1801-01-01
  EXPECT_TRUE(value("SELECT Pay_For FROM Payee WHERE Pay_No = 57").isNull());
  // A DueDate of 0 is stored as 1801-01-01, and the read further down turns it back into 0.
  EXPECT_EQ(value("SELECT Due_Date FROM Payee WHERE Pay_No = 57").toText().substr(0, 10), "1801-01-01");
  PayeeRecord again;
  again.PayNo = 57;
  PAYSQLRead(again);
  EXPECT_EQ(again.Name, "Renamed");
  EXPECT_EQ(again.DueDate, 0);
}

// The statements as the trace shows them: the insert's own shape (no blanks in its column list),
// the update's items joined by ", ", an empty for text '' in the insert and NULL in the update.
TEST_P(PayeeTable, InsertAndUpdateStatements) {
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  PayeeRecord r;
  r.PayNo = 58;
  r.Name = "A's ";
  r.PayeePayor = 1;
  r.HowOften = 4;
  r.HowOftenNo = 2;
  r.SetNo = 6;
  r.MD = 1;
  EXPECT_TRUE(PAYSQLWrite(r));
  // The first write finds no row and inserts. The second finds the row and updates it, which is
  // why the trace holds both statements.
  EXPECT_TRUE(PAYSQLWrite(r));
  const std::string t = trace();
  // A traced statement follows ", " on its trace line and ends with CRLF, so matching on those
  // edges avoids matching only part of a statement.
  const auto traced = [&](const std::string& sql) { return t.find(", " + sql + "\r\n") != std::string::npos; };
  // Every value is quoted as text, the apostrophe in "A's" is doubled, the trailing blank of the
  // name is gone and the missing due date appears as 1801-01-01.
  EXPECT_TRUE(traced("INSERT INTO Payee(Entity_No,Pay_No,Pay_Name,Pay_For,PayeePayor,How_Often,How_OftenNo,Due_Date,"
                     "Set_No,MD) VALUES('3', '58', 'A''s', '', '1', '4', '2', '1801-01-01', '6', '1')"))
      << t;
  EXPECT_TRUE(traced("UPDATE Payee SET Entity_No='3', Pay_No='58', Pay_Name='A''s', Pay_For=NULL, PayeePayor='1', "
                     "How_Often='4', How_OftenNo='2', Due_Date='1801-01-01', Set_No='6', MD='1' WHERE Entity_No = 3 "
                     "AND Pay_No = 58"))
      << t;
}

TEST_P(PayeeTable, AMissingPayeeReadsEmpty) {
  PayeeRecord r;
  r.PayNo = 99;
  r.Name = "x";
  r.SetNo = 5;
  r.Work1 = 7;
  // No row exists for payee 99. The read keeps PayNo but clears the name and SetNo and resets the
  // work fields, so nothing stale survives from before the read.
  PAYSQLRead(r);
  EXPECT_EQ(r.PayNo, 99);
  EXPECT_EQ(r.Name, "");
  EXPECT_EQ(r.SetNo, 0);
  EXPECT_EQ(r.Work1, 0);
  EXPECT_EQ(r.Work2, -1);
}

TEST_P(PayeeTable, LineZeroOfAMultipleDistributionPayeeIsTheJournal) {
  Session::EntityJournal() = 1010;
  // MD = 1 marks a payee whose entries are split across several lines.
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, MD) VALUES (3, 57, 'Split', 1)");
  storeLine(57, 0, 16);
  PayeeRecord r;
  r.PayNo = 57;
  r.LoadEntries = 1;
  PAYSQLRead(r);
  EXPECT_EQ(r.Lines.Account[0], 1010);
}

// Lines read for one payee, or never read, are not written over another payee's stored lines.
TEST_P(PayeeTable, WritingAPayeeWhoseLinesWereNotLoadedLeavesItsLines) {
  storePayee(3, 57, "First");
  storePayee(3, 58, "Second");
  storeLine(57, 0, 16);
  storeLine(58, 0, 20);
  storeLine(58, 1, 21);
  PayeeRecord r;
  r.PayNo = 57;
  r.LoadEntries = 1;
  // Loads payee 57's single line into r. The next read, of payee 58, loads no lines, so r.Lines
  // still holds 57's line.
  PAYSQLRead(r);
  r.PayNo = 58;
  r.LoadEntries = 0;
  PAYSQLRead(r);
  r.Name = "Second renamed";
  EXPECT_TRUE(PAYSQLWrite(r));
  EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Pay_No = 58").toText(), "Second renamed");
  // Writing 58 leaves its own two lines in place and does not copy 57's line onto it.
  EXPECT_EQ(lineCount(58), 2);
  EXPECT_EQ(lineCount(57), 1);
  // A payee read with its lines is written with them.
  r.LoadEntries = 1;
  PAYSQLRead(r);
  r.Lines.Action[1] = 0;
  EXPECT_TRUE(PAYSQLWrite(r));
  EXPECT_EQ(lineCount(58), 1);
  // And read again without them, its own lines still go with it.
  r.LoadEntries = 0;
  PAYSQLRead(r);
  r.Lines.Action[0] = 0;
  EXPECT_TRUE(PAYSQLWrite(r));
  EXPECT_EQ(lineCount(58), 0);
}

TEST_P(PayeeTable, TheReservationKeepsAFreeNumberElseTakesTheNextAfterTheMaximum) {
  struct Case {
    const char* name;
    std::int32_t proposed;
    std::int32_t reserved;
  };
  storePayee(3, 1, "a");
  storePayee(3, 2, "b");
  storePayee(3, 5, "c");
  storePayee(4, 9, "other entity");
  // 4 is free, so it is kept. 2 is taken, and the highest number in entity 3 is 5, so the
  // reservation becomes 6, and the next one 7. Payee 9 belongs to entity 4 and plays no part.
  const Case cases[] = {{"free", 4, 4}, {"taken", 2, 6}, {"taken again", 2, 7}};
  for (const auto& c : cases) {
    std::int32_t payee = c.proposed;
    PAYReserveNextNo(payee, c.name, "for");
    EXPECT_EQ(payee, c.reserved) << c.name;
    // The reservation stores a row under the reserved number with the given name.
    EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Entity_No = 3 AND Pay_No = " + std::to_string(payee)).toText(),
              c.name);
  }
  EXPECT_EQ(MAXPAYNo(), 7);
  LedgerConnection::SetCurrentEntityNo(5);
  // Entity 5 has no payees, so its highest number is 0, and the free proposal 3 is kept.
  EXPECT_EQ(MAXPAYNo(), 0);
  std::int32_t payee = 3;
  PAYReserveNextNo(payee, "first", "");
  EXPECT_EQ(payee, 3);
}

// A payee another program deleted, or merged into another, since it was read is not written back
// under a name of its own (it would come back without its transactions), and the refusal names it
// by the name it had, also when the write was a rename to another; the deletion's own write, under
// the marked name, goes through.
TEST_P(PayeeTable, ADeletedPayeeIsNotWrittenBackUnderANameOfItsOwn) {
  storePayee(3, 57, "Gas-N-Go");
  PayeeRecord r;
  r.PayNo = 57;
  PAYSQLRead(r);
  // The marked name is built from "~Del~", the 246 characters and "(57)", with no blank before the
  // number.
  const std::string cut(246, 'N');  // "~Del~", the name and "(57)" make 255 characters
  for (const auto& [kept, written, shown] : std::vector<std::array<std::string, 3>>{
           {"~Del~Gas-N-Go (57)", "Gas-N-Go", "Gas-N-Go"},
           {"~Del~Gas-N-Go (57)", "Fuel Stop", "Gas-N-Go"},
           {"~Del~" + cut + "(57)", "Fuel Stop", cut}}) {
    // Each case first stores a marked name, as another program would, and then writes r under
    // another name. The write is refused with an OK message that shows the name taken from the
    // marked one.
    ledger->connect()->execute("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 3 AND Pay_No = 57", {kept});
    r.Name = written;
    r.SetNo = 4;
    ui->expectMsgBox("Payee/Payor:\r\n     " + shown + " (57)\r\nhas been deleted or merged into another payee.",
                     kv::mb::OK, kv::mb::Exclamation);
    EXPECT_FALSE(PAYSQLWrite(r)) << written;
    EXPECT_TRUE(ui->allAnswered());
  }
  exec("UPDATE Payee SET Pay_Name = '~Del~Gas-N-Go (57)' WHERE Entity_No = 3 AND Pay_No = 57");
  EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Pay_No = 57").toText(), "~Del~Gas-N-Go (57)");
  // The refused writes changed nothing, so Set_No still holds the 0 it was stored with.
  EXPECT_EQ(value("SELECT Set_No FROM Payee WHERE Pay_No = 57").toInteger(), 0);
  r.Name = "~Del~Gas-N-Go (57)";
  // Writing under the marked name itself goes through, and Set_No becomes 4.
  EXPECT_TRUE(PAYSQLWrite(r));
  EXPECT_EQ(value("SELECT Set_No FROM Payee WHERE Pay_No = 57").toInteger(), 4);
}

// A payee numbered past the largest would wrap round to a negative number, which names a memo
// payee: a taken proposal is refused, with why, although lower numbers are free.
TEST_P(PayeeTable, NoNumberIsReservedPastTheLargestThereCanBe) {
  storePayee(3, 1, "a");
  // 2147483647 is the largest value an int32 can hold, so the number after it cannot be
  // represented.
  storePayee(3, 2147483647, "last");
  ui->expectMsgBox("No number is left for a new payee: a new number follows the largest in the ledger, and the ledger "
                   "already holds payee 2147483647, the largest there can be.",
                   kv::mb::OK, kv::mb::Exclamation);
  std::int32_t payee = 1;
  // Proposal 1 is taken, so the next number would follow the largest. The call shows the message,
  // returns 0 and adds no row, which leaves the count at 2.
  PAYReserveNextNo(payee, "New", "");
  EXPECT_EQ(payee, 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM Payee WHERE Entity_No = 3").toInteger(), 2);
  payee = 2;
  // A proposal that is free is still kept, even though no number after the largest is left.
  PAYReserveNextNo(payee, "Free", "");
  EXPECT_EQ(payee, 2);
}

TEST_P(PayeeTable, ABusyDatabaseIsRetriedThenTheUserIsAsked) {
  if (GetParam() == kv::Engine::MariaDB)
    GTEST_SKIP() << "MariaDB waits for a locked row instead of refusing the transaction; the wait is the query "
                    "runner's retry";
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  storePayee(3, 1, "a");
  // A second connection keeps a transaction open with an uncommitted insert, and on SQLite that
  // holds the whole database.
  auto other = ledger->connect();
  other->BeginTrans();
  other->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name) VALUES (9, 1, 'holds the database')", {});
  // After the retries the user is asked once, with Yes and No buttons, and answers No, so the
  // reservation gives 0.
  ui->expectMsgBox(std::string("Database is currently busy. Trying to save new payee. ( 2)\r\n Error-2147467259\r\n") +
                       kv::dberr::LockedText + "\r\n\r\nRetry saving payee? ",
                   kv::mb::No, kv::mb::YesNo);
  std::int32_t payee = 1;
  PAYReserveNextNo(payee, "New", "");
  EXPECT_EQ(payee, 0);
  // Rolling back the other insert frees the database. No row named New was stored by the refused
  // reservation.
  other->RollbackTrans();
  EXPECT_EQ(value("SELECT COUNT(*) FROM Payee WHERE Pay_Name = 'New'").toInteger(), 0);
  const std::string t = trace();
  // The trace has to show the transaction starting, three numbered retries, the abort and the No
  // answer. The first retry is under number 1 and the later ones under 2.
  for (const char* step : {".BeginTrans Payee\r\n", " 1 Retry Insert Payee 3 1 New", " 2 Retry Insert Payee 3 2 New",
                           " 3 Retry Insert Payee 3 2 New", "Abort Retry Insert Payee 3 2 New",
                           "Retry? Add - No Payee 3 2\r\n"})
    EXPECT_NE(t.find(", " + std::string(step)), std::string::npos) << step << "\n" << t;
  // The database is free again: the same call reserves.
  payee = 1;
  PAYReserveNextNo(payee, "New", "");
  EXPECT_EQ(payee, 2);
}

TEST_P(PayeeTable, AddressesOfPayees) {
  storePayee(3, 1, "a", 10);
  storePayee(3, 2, "b", 0);
  storePayee(3, 3, "c", 11);
  storePayee(4, 1, "other", 10);
  std::vector<std::int32_t> addresses(6, 99), payees(6, 99);
  // Slot 0 receives the number of distinct addresses, here 2. Slots 1 and 2 receive addresses 10
  // and 11 in ascending order, and the payees array receives a payee for each. Address 0 is left
  // out, and slots beyond the count keep their 99.
  PAYReadAllAddresses(addresses, payees);
  EXPECT_EQ(addresses, (std::vector<std::int32_t>{2, 10, 11, 99, 99, 99}));
  EXPECT_EQ(payees, (std::vector<std::int32_t>{99, 1, 3, 99, 99, 99}));
  std::vector<std::int32_t> few, fewPayees;
  // Empty vectors are grown to fit, giving the count and the two addresses.
  PAYReadAllAddresses(few, fewPayees);
  EXPECT_EQ(few, (std::vector<std::int32_t>{2, 10, 11}));

  // The count includes entity 4's payee as well as entity 3's, since both use address 10.
  EXPECT_EQ(PAYCountForAddress(10), 2);
  EXPECT_EQ(PAYCountForAddress(12), 0);
  std::vector<std::int16_t> entities;
  // Slot 0 again holds the count of 2, followed by the entities 3 and 4. Both payees are numbered
  // 1, so their sum is 2.
  PAYListUsingAddress(10, entities, payees);
  EXPECT_EQ(entities, (std::vector<std::int16_t>{2, 3, 4}));
  EXPECT_EQ(payees[1] + payees[2], 2);

  EXPECT_TRUE(PAYUpdateAddress(2, 12));
  EXPECT_EQ(PAYCountForAddress(12), 1);
  std::string name, forText;
  // The entity is given explicitly here, so entity 4's payee is read even though entity 3 is
  // current.
  PAYReadNameAndFor(1, 4, name, forText);
  EXPECT_EQ(name, "other");
}

TEST_P(PayeeTable, RangeOfTheEntitysPayees) {
  storePayee(3, 2, "b");
  storePayee(3, 1, "a");
  storePayee(4, 1, "other");
  QueryRunner::RecordsetVar range;
  std::int16_t found = 0, more = 0;
  // found is -1 because entity 3 has payees.
  PAYReadRange(range, found);
  EXPECT_EQ(found, -1);
  std::vector<std::string> names;
  PayeeRecord r;
  // The payees come back ordered by number even though they were stored 2 first, and entity 4's
  // payee is not included. more stays -1 while a row is read.
  for (PAYReadNext(range, r, more); more == -1; PAYReadNext(range, r, more)) names.push_back(r.Name);
  PAYCloseRecordset(range);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  LedgerConnection::SetCurrentEntityNo(5);
  PAYReadRange(range, found);
  EXPECT_EQ(found, 0);
  PAYCloseRecordset(range);
}

TEST_P(PayeeTable, FieldNames) {
  // Field 0 and field 14 both lie outside the field list, so each shows a message and returns an
  // empty name.
  for (int field : {0, 14}) {
    ui->expectMsgBox("invalid Index" + TableSupport::Str(field) + " for PAYFieldName$()");
    EXPECT_EQ(PAYFieldName(static_cast<std::int16_t>(field)), "");
  }
  EXPECT_EQ(PAYKeyWhere(3, 57).rendered(), "Entity_No = 3 AND Pay_No = 57");
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeTable, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
