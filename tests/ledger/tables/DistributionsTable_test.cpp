/*
 * Tests DistributionsTable on each engine, for entity 5. The fixture inserts rows with bound
 * parameters and counts them, and the tests compare the SQL the table code builds, its message
 * boxes and what reads back. A line is keyed by year, transaction number and line number, and
 * Dis_No is not part of that key. Amounts are hundredths: -1250 is written as '-12.5', and a
 * stored 0.125 reads as 12 while 0.375 reads as 38.
 */
#include "ledger/tables/DistributionsTable.h"

#include "ledger/LedgerTables.h"
#include "platform/runtime/Text.h"

namespace {

using kvtest::LedgerTables;
using namespace DistributionsTable;

// Builds a read request with only the key, transNo and lineNo, set.
DisLine at(std::int32_t transNo, std::int16_t lineNo) {
  DisLine line;
  line.transNo = transNo;
  line.lineNo = lineNo;
  return line;
}

// Amount -1250 is hundredths, so it is written as '-12.5'.
DisLine example() {
  return {.disNo = 7, .account = 5100, .memo = "", .amount = -1250, .next = 8, .transNo = 118, .lineNo = 2};
}

class Distributions : public LedgerTables {
 protected:
  // Inserts one row straight into the table with Dis_No 1, account 5100 and Dis_Ptr 0, bypassing
  // the code under test.
  void store(long transNo, int lineNo, double amount, const std::string& memo, int year = Year) {
    run("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, Amount, Dis_Ptr) "
        "VALUES (5, 1, ?, ?, ?, 5100, ?, ?, 0)",
        {year, static_cast<long long>(transNo), lineNo, memo, amount});
  }
  long rows() { return count("SELECT COUNT(*) FROM Distributions WHERE Entity_No = 5"); }
};

// A memo with spaces raises a message and is stored trimmed. Each write first SELECTs the key,
// then INSERTs or UPDATEs. Changing Dis_No from 7 to 9 still updates the same row, an empty memo
// is written as NULL, and Amt_Currency is written as '$'.
TEST_P(Distributions, WritingALineTwiceInsertsThenUpdatesOneRow) {
  DisLine line = example();
  line.memo = " Office part ";
  ui->expectMsgBox("Error: DISSQLWrite with Dis with a memo:Office part");
  ASSERT_TRUE(DISSQLWrite(line));
  line.memo = "";
  line.disNo = 9;  // another distribution number is no other row
  ASSERT_TRUE(DISSQLWrite(line));
  const std::vector<std::string> expected = {
      "SELECT Trans_No FROM Distributions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2",
      "INSERT INTO Distributions(Entity_No,Dis_No,Yr,Trans_No,Line_No,Account_No,Memos,Amount,Amt_Currency,Dis_Ptr) "
      "VALUES ('5', '7', '2024', '118', '2', '5100', 'Office part', '-12.5', '$', '8')",
      "SELECT Trans_No FROM Distributions WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2",
      "UPDATE Distributions SET Entity_No='5', Dis_No='9', Yr='2024', Trans_No='118', Line_No='2', Account_No='5100', "
      "Memos=NULL, Amount='-12.5', Amt_Currency='$', Dis_Ptr='8' WHERE Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 "
      "AND Line_No = 2",
  };
  EXPECT_EQ(tracedStatements({"SELECT", "INSERT", "UPDATE"}), expected);
  EXPECT_EQ(rows(), 1);
  line.memo = "Office part";
  line.disNo = 7;
  ui->expectMsgBox("Error: DISSQLWrite with Dis with a memo:Office part");
  ASSERT_TRUE(DISSQLWrite(line));
  EXPECT_EQ(tracedStatements({"UPDATE"}).back(),
            "UPDATE Distributions SET Entity_No='5', Dis_No='7', Yr='2024', Trans_No='118', Line_No='2', "
            "Account_No='5100', Memos='Office part', Amount='-12.5', Amt_Currency='$', Dis_Ptr='8' WHERE Entity_No = 5 "
            "AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2");

  // The read fills every field from the row except disNo, which comes back as 0.
  DisLine back = at(118, 2);
  ASSERT_TRUE(DISSQLRead(back));
  EXPECT_EQ(back, (DisLine{.disNo = 0, .account = 5100, .memo = "Office part", .amount = -1250, .next = 8,
                           .transNo = 118, .lineNo = 2}))
      << "Dis_No is not read";
}

// A transaction's lines go in one statement, taking the place of a line an older transaction of
// the number left behind.
TEST_P(Distributions, LinesAreWrittenTogetherOverAnOldLine) {
  store(118, 2, 5, "left behind");
  store(119, 1, 5, "another transaction");
  DisLine first{.disNo = 0, .account = 0, .memo = "Paint and ", .amount = 0, .next = -1, .transNo = 118, .lineNo = 1};
  DisLine second{.disNo = 0, .account = 0, .memo = "brushes", .amount = 0, .next = 0, .transNo = 118, .lineNo = 2};
  ASSERT_TRUE(DISSQLWriteLines(Year, {first, second}));
  EXPECT_EQ(tracedStatements({"SELECT", "INSERT", "UPDATE", "REPLACE"}).size(), 1u);
  EXPECT_EQ(rows(), 3);
  for (DisLine line : {first, second}) {
    DisLine back = at(118, line.lineNo);
    ASSERT_TRUE(DISSQLRead(back));
    line.memo = kv::Trim(line.memo);
    EXPECT_EQ(back, line);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Distributions WHERE Trans_No = 119 AND Memos = 'another transaction'"), 1);
  EXPECT_TRUE(DISSQLWriteLines(Year, {}));
}

// A missing line makes the read return false and zero account, memo, amount and next, while disNo
// and the key keep their values. Answering Yes keeps the warning. After No, later misses are
// silent.
TEST_P(Distributions, AMissingLineIsWarnedAboutUntilSilenced) {
  DisLine line = example();
  line.lineNo = 3;
  ui->expectMsgBox("No Distributions record found for Trans#= 118 line#= 3\r\n\r\nContinue to receive messages?",
                   kv::mb::Yes, kv::mb::YesNoCancel);
  EXPECT_FALSE(DISSQLRead(line));
  EXPECT_EQ(line, (DisLine{.disNo = 7, .account = 0, .memo = "", .amount = 0, .next = 0, .transNo = 118, .lineNo = 3}));
  ui->expectMsgBox("No Distributions record found for Trans#= 118 line#= 3\r\n\r\nContinue to receive messages?",
                   kv::mb::No, kv::mb::YesNoCancel);
  EXPECT_FALSE(DISSQLRead(line));
  EXPECT_FALSE(DISSQLRead(line)) << "silent after No";
}

// Example: 0.125 is 12.5 hundredths and reads as 12, and 0.375 is 37.5 hundredths and reads as 38.
TEST_P(Distributions, StoredAmountsAndMemosRead) {
  store(118, 1, 0.125, " Office part ");
  store(118, 2, 0.375, "");
  DisLine line = at(118, 1);
  ASSERT_TRUE(DISSQLRead(line));
  EXPECT_EQ(line.amount, 12);
  EXPECT_EQ(line.memo, "Office part");
  line.lineNo = 2;
  ASSERT_TRUE(DISSQLRead(line));
  EXPECT_EQ(line.amount, 38);
}

TEST_P(Distributions, ArgumentChecksWarnAndGoOn) {
  DisLine line = example();
  line.lineNo = 101;
  ui->expectMsgBox("Error: DISSQLWrite with IDisLineNo > 100");
  EXPECT_TRUE(DISSQLWrite(line));
  line = example();
  line.transNo = 0;
  line.lineNo = 0;
  ui->expectMsgBox("Invalid ITrnYear= 0 in DISSQLWritewithYear for Dis# 7");
  ui->expectMsgBox("Error: DISSQLWrite with LDisTransNo = 0");
  ui->expectMsgBox("Error: DISSQLWrite with IDisLineNo = 0");
  EXPECT_TRUE(DISSQLWritewithYear(0, line));
  ui->expectMsgBox("Error: DISSQLRead with LDisTransNo = 0");
  ui->expectMsgBox("Error: DISSQLRead with IDisLineNo = 0");
  ui->expectMsgBox("Error: DISSQLRead with LDisTransNo = 0");
  ui->expectMsgBox("Error: DISSQLRead with IDisLineNo = 0");
  EXPECT_TRUE(DISSQLReadwithYear(0, line)) << "the line just written";
  ui->expectMsgBox("invalid Index 11 for DISFieldName$()");
  EXPECT_EQ(DISFieldName(11), "");
  EXPECT_EQ(DISFieldName(10), "Dis_Ptr");
}

// Updating a line that was never written fails with the row-not-found message, answered Abort, and
// must not insert a row.
TEST_P(Distributions, AnUpdateOfALineThatIsGoneFails) {
  ui->expectMsgBox(
      "SQL Update Error-2147217864\r\nRow cannot be located for updating. Some values may have been changed since "
      "it was last read.\r\nfor distribution: 7",
      kv::mb::Abort, kv::mb::AbortRetryIgnore);
  EXPECT_FALSE(DISSQLUpdate(Year, example()));
  EXPECT_EQ(rows(), 0);
}

// Rows of account 5100 count in both 2023 and 2024, while entity 6's row is left out. The traced
// SELECT filters on entity and account only.
TEST_P(Distributions, CountForAnAccountTakesEveryYear) {
  store(118, 1, 1, "", 2023);
  store(118, 1, 1, "", 2024);
  run("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No) VALUES (6, 1, 2024, 1, 1, 5100)");
  EXPECT_EQ(DISCountForAct(5100), 2);
  EXPECT_EQ(tracedStatements({"SELECT"}).back(),
            "SELECT Dis_No FROM Distributions WHERE Entity_No = 5 AND Account_No = 5100");
}

INSTANTIATE_TEST_SUITE_P(Engines, Distributions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
