/*
 * Tests the payee record module against a ledger on each engine the suite is instantiated for. It
 * covers names looked up by payee number, the defaults a cleared record gets, reserving and
 * writing a new payee with its lines, keeping stored lines across a read that skipped them, and
 * the prompts of a failed read. The fixture makes entity 3 current before each test and resets
 * four module states after it, so nothing cached carries into the next test. Rows are seeded with
 * raw SQL through exec and checked with value, which reads the first column of the first row.
 */
#include "ledger/records/PayeeRecords.h"

#include "base/FileErrorTexts.h"
#include "ledger/DataFixture.h"
#include "ledger/tables/MemoPayeesTable.h"

namespace {

using namespace PayeeRecords;
using kvtest::DataFixture;

// Every row the tests seed or check uses Entity_No 3, the entity SetUp makes current.
class PayeeRecordsTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A skipped test stops here, before the current entity is set on a connection it will not use.
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentEntityNo(3);
  }
  // The payee, payee table, auto-entry line and memo payee modules are reset before the base
  // tear-down, so state one test leaves behind never reaches the next.
  void TearDown() override {
    PayeeRecords::reset();
    PayeesTable::reset();
    AutoEntryLinesTable::reset();
    MemoPayeesTable::reset();
    DataFixture::TearDown();
  }
  void exec(const std::string& sql) { ledger->connect()->execute(sql, {}); }
  kv::FieldValue value(const std::string& sql) {
    auto r = ledger->connect()->execute(sql, {});
    // An empty result gives a default FieldValue instead of indexing into an empty row list.
    return r.rows.empty() ? kv::FieldValue() : r.rows[0][0];
  }
};

TEST_P(PayeeRecordsTest, NamesByNumber) {
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For) VALUES (3, 5, 'Acme  ', '   ')");
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For) VALUES (3, 6, 'Acme', 'Shop ')");
  exec("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (3, 2024, 3, 'Corner Cafe')");
  exec("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (3, 2024, 4, '')");
  struct Case {
    std::int32_t payee;
    std::int16_t year;
    const char* shown;
  };
  // Positive numbers read Payee rows. Trailing blanks are trimmed, and Pay_For is joined after a
  // slash only when it is not blank, so 5 gives "Acme" and 6 gives "Acme/Shop". An unknown number,
  // 7, gives "". Negative numbers read MemoPayees by the number's absolute value and the year: -3
  // in 2024 gives its name, while the missing 2023 row and the empty name of -4 both fall back to
  // "Memo Payee".
  const Case cases[] = {{5, 2024, "Acme"},       {6, 2024, "Acme/Shop"},          {7, 2024, ""},
                        {-3, 2024, "Corner Cafe"}, {-3, 2023, "Memo Payee"},     {-4, 2024, "Memo Payee"}};
  for (const auto& c : cases) EXPECT_EQ(PayeeNameByNumber(c.payee, c.year), c.shown) << c.payee << " " << c.year;
}

TEST_P(PayeeRecordsTest, ClearGivesANewPayeesDefaults) {
  auto& r = CurrentPayee();
  r.PayNo = 42;
  r.Name = "x";
  r.SetNo = 4;
  r.Spare = 9;
  r.LoadEntries = 1;
  r.Lines.Action[7] = 3;
  r.Lines.Memo[7] = "m";
  // PayNo and LoadEntries survive the clear. Every other field checked returns to a new payee's
  // value, including PayeePayor 3, MD 1 and Work2 -1.
  ClearPayeeRecord(r);
  EXPECT_EQ(r.PayNo, 42);
  EXPECT_EQ(r.LoadEntries, 1);
  EXPECT_EQ(r.Name, "");
  EXPECT_EQ(r.PayeePayor, 3);
  EXPECT_EQ(r.MD, 1);
  EXPECT_EQ(r.Work1, 0);
  EXPECT_EQ(r.Work2, -1);
  EXPECT_EQ(r.SetNo, 0);
  EXPECT_EQ(r.Spare, 0);
  EXPECT_EQ(r.Lines.Action[7], 0);
  EXPECT_EQ(r.Lines.Memo[7], "");
}

TEST_P(PayeeRecordsTest, ANewPayeeIsReservedTrimmedThenWrittenWithItsLines) {
  auto& r = CurrentPayee();
  ClearPayeeRecord(r);
  r.PayNo = 1;
  // Number 1 is free, so the reservation keeps it. The row is written with the trimmed name and an
  // empty Pay_For.
  AddPayeeRecord(r.PayNo, "  Corner Shop  ", "");
  EXPECT_EQ(r.PayNo, 1);
  EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Entity_No = 3 AND Pay_No = 1").toText(), "Corner Shop");
  EXPECT_EQ(value("SELECT Pay_For FROM Payee WHERE Entity_No = 3 AND Pay_No = 1").toText(), "");
  r.Name = "Corner Shop";
  r.Lines.Action[0] = 16;
  // Only Lines.Action[0] was given an action, so exactly one PayeeAE row is expected. MD is stored
  // as ClearPayeeRecord set it.
  EXPECT_TRUE(WritePayeeRecord(r));
  EXPECT_EQ(value("SELECT COUNT(*) FROM PayeeAE WHERE Entity_No = 3 AND Pay_No = 1").toInteger(), 1);
  EXPECT_EQ(value("SELECT MD FROM Payee WHERE Entity_No = 3 AND Pay_No = 1").toInteger(), 1);
}

TEST_P(PayeeRecordsTest, AReadWithoutLinesThenAWriteKeepsTheStoredLines) {
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name) VALUES (3, 5, 'Acme')");
  exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (3, 5, 0, 1, 2, 3)");
  auto& r = CurrentPayee();
  r.PayNo = 5;
  // With LoadEntries 0 the read leaves Lines unfilled. The write must not replace the stored
  // PayeeAE row with the empty lines held in memory, so the count stays 1.
  r.LoadEntries = 0;
  ReadPayeeRecord(r);
  EXPECT_TRUE(WritePayeeRecord(r));
  EXPECT_EQ(value("SELECT COUNT(*) FROM PayeeAE WHERE Entity_No = 3 AND Pay_No = 5").toInteger(), 1);
}

TEST_P(PayeeRecordsTest, AFailedReadIsShownUntilTheUserEndsTheProgram) {
  // The failure is made by storing 70000 in Set_No, which MariaDB refuses at insert time, so the
  // case cannot be set up there.
  if (GetParam() == kv::Engine::MariaDB) GTEST_SKIP() << "MariaDB refuses a SMALLINT beyond 16 bits";
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Set_No) VALUES (3, 5, 'Acme', 70000)");
  const std::string advice = FileErrorTexts::FileErrorAdvice(6);
  const int retryCancel = kv::mb::RetryCancel + kv::mb::Exclamation;
  // The first failed read shows the advice for error 6; Retry reads again, which fails again and
  // shows the advice once more.
  ui->expectMsgBox(advice, kv::mb::Retry, retryCancel);
  ui->expectMsgBox(advice, kv::mb::Cancel, retryCancel);
  ui->expectMsgBox("Return to Windows?", kv::mb::Yes);
  PayeesTable::PayeeRecord r;
  r.PayNo = 5;
  // After Cancel, the "Return to Windows?" question is answered Yes, and the read ends by throwing
  // ProgramEnded instead of returning.
  EXPECT_THROW(ReadPayeeRecord(r), kv::ProgramEnded);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeRecordsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
