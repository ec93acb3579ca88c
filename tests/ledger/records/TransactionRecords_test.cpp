/*
 * Tests the transaction record module. It checks how status letters map to codes, how account
 * numbers are right-justified, a write and read round trip, and what a user sees when a read fails
 * because the Transactions table is gone. The failing-read test renames the table away and back
 * while message boxes are answered in a scripted order. A BoxHook restores the table at a chosen
 * prompt, so a Retry answered there is the one that succeeds.
 */
#include "ledger/records/TransactionRecords.h"

#include "base/FileErrorTexts.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerTables.h"

namespace {

using kvtest::LedgerTables;
using namespace TransactionRecords;

// Runs without a ledger; TrnStatusIndex is checked on strings alone.
TEST(TrnStatusIndex, LettersToCodes) {
  struct Case {
    const char* letter;
    std::int16_t code;
  };
  // Each listed capital letter has its own code. Lowercase "c", unknown "Z" and the word "Out" all
  // give 2, while the empty string and "XV" give 0.
  const Case cases[] = {{"X", 0}, {"V", 1}, {"C", 2}, {"*", 3}, {"O", 4}, {"T", 6}, {"R", 8},  {"E", 10},
                        {"P", 12}, {"F", 14}, {"c", 2}, {"Z", 2}, {"", 0}, {"Out", 2}, {"XV", 0}};
  for (const Case& c : cases) EXPECT_EQ(TrnStatusIndex(c.letter), c.code) << '"' << c.letter << '"';
}

TEST(RightJustifyAcctNo, NineCharacters) {
  EXPECT_EQ(RightJustifyAcctNo(42), "       42");
  EXPECT_EQ(RightJustifyAcctNo(-42), "      -42");
  EXPECT_EQ(RightJustifyAcctNo(1234), "     1234");
  EXPECT_EQ(RightJustifyAcctNo(123456789), "123456789");
  // A number wider than nine characters keeps its rightmost nine, so 1234567890 loses its leading
  // 1.
  EXPECT_EQ(RightJustifyAcctNo(1234567890), "234567890");
}

class TransactionRecordsTest : public LedgerTables {};

TEST_P(TransactionRecordsTest, PostingAMatchedTransactionWritesItsNewStatus) {
  TransactionsTable::TrnRecord rec{.transNo = TransactionsTable::GetNextTransNo(), .journal = 1010, .month = 3, .status = 2,
                           .statusLetter = "C", .account = 5100, .amount = 1999};
  // On an empty table the next transaction number is 1.
  ASSERT_EQ(rec.transNo, 1);
  ASSERT_TRUE(WriteTrnRecord(rec));
  TransactionsTable::TrnRecord matched;
  ASSERT_TRUE(ReadTrnRecord(1, matched));
  // Only the status code is changed; the read-back letter "R" follows from the stored code.
  matched.status = TrnStatusIndex("R");
  ASSERT_TRUE(WriteTrnRecord(matched));
  TransactionsTable::TrnRecord back;
  ASSERT_TRUE(ReadTrnRecord(1, back));
  EXPECT_EQ(back.status, 8);
  EXPECT_EQ(back.statusLetter, "R");
  EXPECT_EQ(back.amount, 1999);
  // Number 2 was never written, so the read reports it as not found.
  EXPECT_FALSE(ReadTrnRecord(2, back));
}

// Another user takes the table away: the read fails, the failure is shown with its advice under
// the program's title, Cancel and No show it again, Retry reads again, and once the table is back
// the read succeeds. Cancel and Yes end the program.
TEST_P(TransactionRecordsTest, AFailedReadIsShownAndRepeatedAfterRetry) {
  const TransactionsTable::TrnRecord rec{.transNo = 1, .journal = 1010, .month = 3, .status = 2, .statusLetter = "C",
                                 .account = 5100, .amount = 1999};
  ASSERT_TRUE(WriteTrnRecord(rec));
  run("ALTER TABLE Transactions RENAME TO Transactions_gone");
  // The same SELECT the module issues is run directly, so the engine's own error number and
  // description can be embedded in the expected boxes.
  const std::string select = "SELECT *  FROM Transactions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 1";
  // A number of 0 marks "no error caught", which the ASSERT_NE below rejects.
  kv::RuntimeError failure(0);
  try {
    run(select);
  } catch (const kv::RuntimeError& e) {
    failure = e;
  }
  ASSERT_NE(failure.number(), 0);
  const std::string error = TableSupport::Str(failure.number()) + "\r\n" + failure.description();
  const std::string advice = FileErrorTexts::FileErrorAdvice(failure.number());
  constexpr int RetryCancel = kv::mb::RetryCancel + kv::mb::Exclamation;
  // Each failing read shows two boxes before the advice: the open error, answered Ignore, then the
  // query error with its SQL, answered Abort.
  auto failingRead = [&] {
    ui->expectMsgBox("SQL Open Error" + error + "\r\ndatabase:" + LedgerConnection::SQLConnection()->DefaultDatabase() +
                         "\r\ntable: Transactions",
                     kv::mb::Ignore, kv::mb::AbortRetryIgnore);
    ui->expectMsgBox("SQL Query Error" + error + "\r\n\r\n" + select + ";", kv::mb::Abort, kv::mb::AbortRetryIgnore);
  };
  int advised = 0;
  kvtest::BoxHook hook(*ui, [&](const std::string& prompt) {
    // The hook counts advice prompts and puts the table back as the third is shown, so the Retry
    // answered there reads the restored table. Later advice prompts are past the third, so they
    // restore nothing.
    if (prompt == advice && ++advised == 3) run("ALTER TABLE Transactions_gone RENAME TO Transactions");
  });
  failingRead();
  // Cancel leads to the "Return to Windows?" question, and No shows the advice again instead of
  // ending.
  ui->expectMsgBox(advice, kv::mb::Cancel, RetryCancel, "Korvane");
  ui->expectMsgBox("Return to Windows?", kv::mb::No);
  ui->expectMsgBox(advice, kv::mb::Retry, RetryCancel, "Korvane");
  failingRead();
  ui->expectMsgBox(advice, kv::mb::Retry, RetryCancel, "Korvane");  // the table is back
  TransactionsTable::TrnRecord back;
  ASSERT_TRUE(ReadTrnRecord(1, back));
  EXPECT_EQ(back, rec);

  // The table goes away again with the hook spent, so this read can only end through Cancel and
  // Yes.
  run("ALTER TABLE Transactions RENAME TO Transactions_gone");
  failingRead();
  ui->expectMsgBox(advice, kv::mb::Cancel, RetryCancel, "Korvane");
  ui->expectMsgBox("Return to Windows?", kv::mb::Yes);
  EXPECT_THROW(ReadTrnRecord(1, back), kv::ProgramEnded);
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionRecordsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
