// The chart index: rows by position, tax codes and sections, the whole-index reader and the
// renumbering of account entries, on both engines.
#include "ledger/tables/ChartIndexTable.h"

#include <algorithm>

#include "ledger/AccountTables.h"

namespace {

using namespace ChartIndexTable;
using kvtest::AccountTables;
using Rows = std::vector<std::string>;

// Fixture for each engine with a seed() that builds entity 7's COAIdx, and rows() that gives a
// compact picture of it.
class ChartIndex : public AccountTables {
 protected:
  // The count row and entries 1..n: account entries (type 4) holding the numbers given, a
  // negative number standing for a group row (type 2) of that group number.
  void seed(const std::vector<int>& entries) {
    // Row 0 is the count row: its Account_Code holds the number of entries, not an account.
    exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code) VALUES (7, 0, " + std::to_string(entries.size()) + ")");
    for (size_t i = 0; i < entries.size(); ++i) {
      // n is the absolute value, so seed({11, -77}) gives row 1 as code 1011, group 11, type 4. It
      // gives row 2 as code 1077, group 77, type 2. Tax and Pass start at 0.
      const int n = entries[i] < 0 ? -entries[i] : entries[i];
      exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No) VALUES (7, " +
           std::to_string(i + 1) + ", " + std::to_string(1000 + n) + ", 0, " + (entries[i] < 0 ? "2" : "4") + ", 0, " +
           std::to_string(n) + ")");
    }
  }
  // "position:group" for every row, the count row as "0:n".
  Rows rows() {
    Rows out;
    // Row 0 is shown by its Account_Code (the count) and every other row by its Group_No, ordered
    // by Index_No. Example: "0:2", "1:11", "2:77".
    for (const auto& row :
         other->execute("SELECT Index_No, Account_Code, Group_No FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No", {}).rows)
      out.push_back(row[0].toText() + ":" + (row[0].toInteger() == 0 ? row[1] : row[2]).toText());
    return out;
  }
};

// Inserting at 3 of 5 moves entries 3..5 up to 4..6 and raises the count to 6. The AddNew trace
// lists entity, position, code, tax, type, section and group in that order. The second open looks
// for an account entry of group 99 (Group_Type >= 4) before adding it.
TEST_P(ChartIndex, InsertingWritesAllSevenColumnsAndCountsOneMore) {
  seed({11, 12, 13, 14, 15});
  traceOn();
  EXPECT_TRUE(GRPIDXInsertAt(3, 12500, 4, 7, 2, 99));
  EXPECT_EQ(rows(), (Rows{"0:6", "1:11", "2:12", "3:99", "4:13", "5:14", "6:15"}));
  std::int32_t code = 0, group = 0;
  std::int16_t type = 0, taxCode = 0, section = 0;
  // Reads position 3 back, giving code, type, tax, section and group in that order.
  GRPIDXSQLRead(3, code, type, taxCode, section, group);
  EXPECT_EQ((std::vector<long>{code, type, taxCode, section, group}), (std::vector<long>{12500, 4, 7, 2, 99}));
  EXPECT_EQ(traceStarting(".AddNew"), (Rows{".AddNew COAIdx 7 3 12500 7 4 2 99"}));
  EXPECT_EQ(traceStarting(".Open SELECT").at(0), ".Open SELECT *  FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0")
      << "the count row first: it holds every renumbering of the index to one at a time";
  EXPECT_EQ(traceStarting(".Open SELECT").at(1),
            ".Open SELECT *  FROM COAIdx WHERE Entity_No = 7 AND Group_No = 99 AND Group_Type >= 4;");
}

// Position 3 of two entries appends 99. Group 12 is already an entry, so inserting it at 1 returns
// true and adds no row. Inserting 99 at 0 returns false after one wait.
TEST_P(ChartIndex, AppendingAndInsertingAnAccountThatIsThere) {
  seed({11, 12});
  EXPECT_TRUE(GRPIDXInsertAt(3, 1099, 4, 0, 0, 99));
  EXPECT_TRUE(GRPIDXInsertAt(1, 1012, 4, 0, 0, 12)) << "the entry is there";
  EXPECT_EQ(rows(), (Rows{"0:3", "1:11", "2:12", "3:99"}));
  EXPECT_FALSE(GRPIDXInsertAt(0, 1099, 4, 0, 0, 98));
  EXPECT_EQ(ui->waited(), 1);
}

// Removing group 12 closes the gap and lowers the count to 5. Group 77 exists only as a group row,
// so removing it returns true, leaves all six rows and costs one wait.
TEST_P(ChartIndex, RemovingClosesTheGapAndNeverTakesAGroupRow) {
  seed({11, 12, 13, 14, 15, -77});
  EXPECT_TRUE(GRPIDXDeleteCode(12));
  EXPECT_EQ(rows(), (Rows{"0:5", "1:11", "2:13", "3:14", "4:15", "5:77"}));
  EXPECT_TRUE(GRPIDXDeleteCode(77)) << "no account entry, as asked";
  EXPECT_EQ(ui->waited(), 1) << "a group row is no account entry";
  EXPECT_EQ(rows().size(), 6u);
}

// account = 10 + from is the group that seed() put at position from, and its code is 1000 +
// account. Example: 2->5 takes 12 out and puts it last, 5->2 puts 15 at 2 and moves 12..14 up, and
// 4->4 keeps the order. A successful move sets moved to 0.
TEST_P(ChartIndex, MovesGiveExactlyTheRows) {
  struct Case {
    std::int32_t from, to;
    Rows expected;
  };
  const Case cases[] = {
      {2, 5, {"0:5", "1:11", "2:13", "3:14", "4:15", "5:12"}},
      {5, 2, {"0:5", "1:11", "2:15", "3:12", "4:13", "5:14"}},
      {4, 4, {"0:5", "1:11", "2:12", "3:13", "4:14", "5:15"}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh five-entry index.
    exec("DELETE FROM COAIdx WHERE Entity_No = 7");
    seed({11, 12, 13, 14, 15});
    std::int16_t moved = 5;
    const std::int32_t account = 10 + c.from;
    EXPECT_TRUE(GRPIDXMoveEntry(c.from, c.to, 1000 + account, 4, 0, 0, account, moved));
    EXPECT_EQ(moved, 0) << c.from << "->" << c.to;
    EXPECT_EQ(rows(), c.expected) << c.from << "->" << c.to;
  }
}

// After the swap, position 2 holds group 13, not 12. The move of 12 from 2 must be refused with
// the message, set moved to -1 and leave every row as it was.
TEST_P(ChartIndex, AMoveOfAnEntryAnotherUserMovedFirstChangesNothing) {
  seed({11, 12, 13, 14, 15});
  exec("UPDATE COAIdx SET Group_No = 13 WHERE Entity_No = 7 AND Index_No = 2");
  exec("UPDATE COAIdx SET Group_No = 12 WHERE Entity_No = 7 AND Index_No = 3");
  const Rows before = rows();
  ui->expectMsgBox("Account has been moved in the Chart of Accounts.\r\nReselect account and try move again.");
  std::int16_t moved = 0;
  EXPECT_FALSE(GRPIDXMoveEntry(2, 5, 1012, 4, 0, 0, 12, moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(rows(), before);
}

// Position 2 is group row 77 (type 2), so a move of account 77 from there is refused like an entry
// another user moved. Even with tax 6 on that group row, GRPIDXReadActTax(77) reads 0.
TEST_P(ChartIndex, AGroupRowIsNeverTakenForAnAccountEntry) {
  seed({11, -77, 13});
  const Rows before = rows();
  ui->expectMsgBox("Account has been moved in the Chart of Accounts.\r\nReselect account and try move again.");
  std::int16_t moved = 0;
  EXPECT_FALSE(GRPIDXMoveEntry(2, 3, 1077, 4, 0, 0, 77, moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(rows(), before);
  exec("UPDATE COAIdx SET Tax_Code = 6 WHERE Entity_No = 7 AND Index_No = 2");
  std::int16_t tax = -1;
  GRPIDXReadActTax(77, tax);
  EXPECT_EQ(tax, 0);
}

// With the count row deleted, both the insert and the delete still succeed, and the count row
// comes back holding the new count (3, then 2) with no wait.
TEST_P(ChartIndex, AMissingCountRowIsRebuiltInsideTheRenumbering) {
  seed({11, 12});
  exec("DELETE FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_TRUE(GRPIDXInsertAt(1, 1099, 4, 0, 0, 99));
  EXPECT_EQ(rows(), (Rows{"0:3", "1:99", "2:11", "3:12"}));
  exec("DELETE FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_TRUE(GRPIDXDeleteCode(11));
  EXPECT_EQ(rows(), (Rows{"0:2", "1:99", "2:12"}));
  EXPECT_EQ(ui->waited(), 0) << "never taken for a busy database";
}

// holdRows locks the COAIdx rows, so every write meets the lock error quoted in tail. The add
// question is answered Yes and then No, and the delete and the move each get No. Each failed write
// leaves an Abort Retry trace line. After release the index is unchanged, and moved keeps its 5.
TEST_P(ChartIndex, PersistentLocksAnsweredNoLeaveTheIndexAsItWas) {
  seed({11, 12, 13});
  const Rows before = rows();
  const std::string tail = "\r\n Error-2147467259\r\nCould not update; currently locked\r\n\r\n";
  std::int16_t moved = 5;
  traceOn();
  holdRows("COAIdx");
  const std::string addQuestion = "Database is currently busy. Trying to Add COA index. ( 99)" + tail + "Retry adding COA index? ";
  ui->expectMsgBox(addQuestion, kv::mb::Yes).expectMsgBox(addQuestion, kv::mb::No);
  EXPECT_FALSE(GRPIDXInsertAt(2, 1099, 4, 0, 0, 99));
  EXPECT_EQ(ui->waited(), 12) << "Yes tries three times more";
  EXPECT_EQ(traceStarting("Retry? "), (Rows{"Retry? Add - Yes COAIdx 7 99", "Retry? Add - No COAIdx 7 99"}));
  ui->expectMsgBox("Database is currently busy. Trying to delete COA index. ( 12)" + tail + "Retry deleting COA index? ",
                   kv::mb::No);
  EXPECT_FALSE(RemoveAccountFromChartIndex(12, -1));
  ui->expectMsgBox("Database is currently busy. Trying to Move COA index. ( 13)" + tail + "Retry moving COA index? ",
                   kv::mb::No);
  EXPECT_FALSE(GRPIDXMoveEntry(3, 1, 1013, 4, 0, 0, 13, moved));
  release();
  EXPECT_EQ(moved, 5);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(traceStarting("Abort Retry "),
            (Rows{"Abort Retry Add COAIdx 7 99", "Abort Retry Add COAIdx 7 99", "Abort Retry Delete COAIdx 7 12",
                  "Abort Retry Move COAIdx 7 13"}));
}

// Moving 1 to 3 puts 11 last. The trace line right after the Delete on group 11 must be the Close
// of COAIdx.
TEST_P(ChartIndex, AMoveClosesRightAfterItsDelete) {
  seed({11, 12, 13});
  traceOn();
  std::int16_t moved = 5;
  EXPECT_TRUE(GRPIDXMoveEntry(1, 3, 1011, 4, 0, 0, 11, moved));
  EXPECT_EQ(rows(), (Rows{"0:3", "1:12", "2:13", "3:11"}));
  const auto texts = traceTexts();
  const auto at = std::find(texts.begin(), texts.end(),
                            ".Delete SELECT *  FROM COAIdx WHERE Entity_No = 7 AND Group_No = 11 AND Group_Type >= 4;");
  ASSERT_NE(at, texts.end());
  EXPECT_EQ(*(at + 1), ".Close COAIdx");
}

// Index 0 of each array mirrors the count row: code 3, type 0 and group 0. Row 2 is the group row:
// code 1020, type 2, group 20. IsCOAIdxCountChanged gives 0 for the stored count 3 and -1 for any
// other.
TEST_P(ChartIndex, ReadingFillsTheFiveArrays) {
  seed({11, -20, 13});
  ChartArrays a;
  GRPIDXReadAll(a);
  EXPECT_EQ(a.codes, (std::vector<std::int32_t>{3, 1011, 1020, 1013}));
  EXPECT_EQ(a.types, (std::vector<std::int16_t>{0, 4, 2, 4}));
  EXPECT_EQ(a.groups, (std::vector<std::int32_t>{0, 11, 20, 13}));
  EXPECT_EQ(GRPIDXReadCount(), 3);
  EXPECT_EQ(IsCOAIdxCountChanged(3), 0);
  EXPECT_EQ(IsCOAIdxCountChanged(4), -1);
}

// Without a count row, only element 0 is set (to 0). Element 1 keeps its 9, the empty types array
// grows to one element, and the count reads as 0.
TEST_P(ChartIndex, WithoutACountRowNothingIsRead) {
  exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_No) VALUES (7, 1, 1011, 11)");
  ChartArrays a;
  a.codes = {9, 9};
  a.groups = {9, 9};
  GRPIDXReadAll(a);
  EXPECT_EQ(a.codes, (std::vector<std::int32_t>{0, 9}));
  EXPECT_EQ(a.groups, (std::vector<std::int32_t>{0, 9}));
  EXPECT_EQ(a.types, (std::vector<std::int16_t>{0}));
  EXPECT_EQ(GRPIDXReadCount(), 0);
  EXPECT_EQ(IsCOAIdxCountChanged(0), 0);
}

// A count of -5 is stored in codes[0], and the empty arrays grow to one element only. No entry is
// read.
TEST_P(ChartIndex, ANegativeCountReadsNothingAndSizesNothing) {
  seed({11, 12});
  exec("UPDATE COAIdx SET Account_Code = -5 WHERE Entity_No = 7 AND Index_No = 0");
  ChartArrays a;
  GRPIDXReadAll(a);
  EXPECT_EQ(a.codes, (std::vector<std::int32_t>{-5}));
  EXPECT_EQ(a.groups, (std::vector<std::int32_t>{0}));
}

// Count 5 of seven entries: only positions 1..5 are read. codes already has 10 elements and keeps
// its size and its -9 tail. groups grows from 2 to 6 elements, the count plus one.
TEST_P(ChartIndex, ArraysKeepTheirSizeAndContentsBeyondTheCount) {
  seed({11, 12, 13, 14, 15, 16, 17});
  exec("UPDATE COAIdx SET Account_Code = 5 WHERE Entity_No = 7 AND Index_No = 0");
  ChartArrays a;
  a.codes.assign(10, -9);
  a.groups = {-9, -9};
  GRPIDXReadAll(a);
  EXPECT_EQ(a.codes, (std::vector<std::int32_t>{5, 1011, 1012, 1013, 1014, 1015, -9, -9, -9, -9}));
  EXPECT_EQ(a.groups, (std::vector<std::int32_t>{0, 11, 12, 13, 14, 15})) << "enlarged to the count";
}

// Another user removes the last entry, and counts one less, just as the read begins: the count and
// the entries are one consistent read, so the chart is read whole as it stands, without a warning.
TEST_P(ChartIndex, AnEntryRemovedAsTheReadBeginsIsReadWhole) {
  // The hook removes the last entry and lowers the count to 2, so the arrays hold count 2 and
  // entries 11 and 12 with no wait.
  seed({11, 12, 13});
  removeLastEntryAsTheRowsAreRead("COAIdx", "Account_Code", 3);
  ChartArrays a;
  GRPIDXReadAll(a);
  // Clears the connection's fault hook before the checks, so later reads see the table as it
  // stands.
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(a.codes, (std::vector<std::int32_t>{2, 1011, 1012}));
  EXPECT_EQ(a.groups, (std::vector<std::int32_t>{0, 11, 12}));
  EXPECT_EQ(ui->waited(), 0);
}

// A count of 2000000000 over four entries reads all four, retries with 6 waits, then reports EOF.
// The arrays stay at 5 elements (the count row plus four entries), not at the count.
TEST_P(ChartIndex, ACountAboveTheRowsStopsAtTheEndWithoutSizingTheArrays) {
  seed({11, 12, 13, 14});
  exec("UPDATE COAIdx SET Account_Code = 2000000000 WHERE Entity_No = 7 AND Index_No = 0");
  ui->expectMsgBox("EOF before # of igrp records");
  ChartArrays a;
  GRPIDXReadAll(a);
  EXPECT_EQ(ui->waited(), 6) << "read again after 1, 2 and 3 seconds first";
  EXPECT_EQ(a.codes.size(), 5u);
  EXPECT_EQ(a.groups[4], 14);
}

// Position 3 is renumbered to 4, which leaves a gap. The read retries with 6 waits, then reports
// position 3 with code 1013 and group 13, and the report is answered No. The row still lands at
// position 3.
TEST_P(ChartIndex, ARowOutOfOrderIsReadAgainThreeTimesThenReported) {
  seed({11, 12, 13});
  exec("UPDATE COAIdx SET Index_No = 4 WHERE Entity_No = 7 AND Index_No = 3");
  ui->expectMsgBox("COA Idx out of order at  3 for Code: 1013\r\nfor Rec#: 13\r\n\r\nContinue to receive messages?",
                   kv::mb::No);
  ChartArrays a;
  GRPIDXReadAll(a);
  EXPECT_EQ(ui->waited(), 6);
  EXPECT_EQ(a.groups[3], 13);
}

TEST_P(ChartIndex, TaxCodesAndSectionsByRowAndRange) {
  seed({11, 12, 13, 14});
  EXPECT_TRUE(GRPIDXUpdateTaxCode(1, 5));
  EXPECT_TRUE(GRPIDXUpdateSection(1, 6));
  EXPECT_TRUE(GRPIDXUpdateRangeTaxCode(2, 3, 8));
  EXPECT_TRUE(GRPIDXUpdateRangeSection(4, 3, 9));  // first above last: no row
  EXPECT_EQ(column("SELECT Tax_Code FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No"),
            (Rows{"0", "5", "8", "8", "0"}));
  EXPECT_EQ(column("SELECT Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No"), (Rows{"0", "6", "0", "0", "0"}));
  std::int16_t tax = -1;
  GRPIDXReadActTax(12, tax);
  EXPECT_EQ(tax, 8);
  GRPIDXReadActTax(77, tax);
  EXPECT_EQ(tax, 0);
}

// Position 12 does not exist, so the first write INSERTs. The second finds the row and UPDATEs it
// by Entity_No and Index_No, repeating the key columns in its SET list.
TEST_P(ChartIndex, RowsAreWrittenByPositionWithTheirKeyRepeated) {
  traceOn();
  EXPECT_TRUE(GRPIDXSQLWrite(12, 12000, 4, 0, 2, 57));
  EXPECT_TRUE(GRPIDXSQLWrite(12, 12000, 4, 0, 2, 57));
  EXPECT_EQ(traceStarting("INSERT"), (Rows{"INSERT INTO COAIdx (Entity_No,Index_No,Account_Code,Tax_Code,Group_Type,Pass,"
                                           "Group_No) VALUES ('7', '12', '12000', '0', '4', '2', '57')"}));
  EXPECT_EQ(traceStarting("UPDATE"), (Rows{"UPDATE COAIdx SET Entity_No='7', Index_No='12', Account_Code='12000', "
                                           "Tax_Code='0', Group_Type='4', Pass='2', Group_No='57' WHERE Entity_No = 7 "
                                           "AND Index_No = 12"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartIndex, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
