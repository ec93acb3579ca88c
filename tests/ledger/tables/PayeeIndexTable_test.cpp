// The payee index: the account index's frame on PayeeIdx, with the payee's own words.
#include "ledger/tables/PayeeIndexTable.h"

#include <functional>

#include "ledger/AccountTables.h"

namespace {

using namespace PayeeIndexTable;
using Rows = std::vector<std::string>;

// Works on the PayeeIdx rows under Entity_No 7, which are the rows the PAYIDX calls change in
// these tests. Rows are written directly with SQL and read back through the `other` connection, so
// each check sees what was actually stored.
class PayeeIndexTableTest : public kvtest::AccountTables {
 protected:
  // Clears the module's own state before the base fixture tears down. Without it, something a test
  // sets, such as the array returned by PayeeIndex(), could carry into the next test.
  void TearDown() override {
    PayeeIndexTable::reset();
    AccountTables::TearDown();
  }
  // Index_No 0 is the count row, and its Pay_No holds the number of payees. Rows 1..n hold the
  // payees in order, so seed({11, 12}) stores 0:2, 1:11 and 2:12.
  void seed(const std::vector<int>& payees) {
    exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, 0, " + std::to_string(payees.size()) + ")");
    for (size_t i = 0; i < payees.size(); ++i)
      exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, " + std::to_string(i + 1) + ", " +
           std::to_string(payees[i]) + ")");
  }
  // Formats each row as "Index_No:Pay_No" in index order, so a single comparison covers the count
  // row, the order and any gaps.
  Rows rows() {
    Rows out;
    for (const auto& row :
         other->execute("SELECT Index_No, Pay_No FROM PayeeIdx WHERE Entity_No = 7 ORDER BY Index_No", {}).rows)
      out.push_back(row[0].toText() + ":" + row[1].toText());
    return out;
  }
};

TEST_P(PayeeIndexTableTest, InsertRemoveAndMove) {
  seed({11, 12, 13, 14, 15});
  traceOn();
  // Inserting 99 at position 3 shifts 13, 14 and 15 up by one and raises the count from 5 to 6.
  // The trace check expects the lookup of payee 99 to be traced exactly once.
  EXPECT_TRUE(PAYIDXAddPayee(3, 99));
  EXPECT_EQ(rows(), (Rows{"0:6", "1:11", "2:12", "3:99", "4:13", "5:14", "6:15"}));
  EXPECT_EQ(traceStarting(".Open SELECT *  FROM PayeeIdx WHERE Entity_No = 7 AND Pay_No = 99"),
            (Rows{".Open SELECT *  FROM PayeeIdx WHERE Entity_No = 7 AND Pay_No = 99;"}));
  // Adding a payee that is already in the index still returns true and adds no row, so the count
  // stays at 6.
  EXPECT_TRUE(PAYIDXAddPayee(1, 12)) << "already there";
  EXPECT_EQ(PAYIDXCount(), 6);
  EXPECT_TRUE(PAYIDXRemovePayee(99));
  EXPECT_EQ(rows(), (Rows{"0:5", "1:11", "2:12", "3:13", "4:14", "5:15"}));
  // The value is set to 5 beforehand so the check after the call shows that a successful move
  // writes 0 into it. Moving 12 from position 2 to 5 shifts 13, 14 and 15 down by one.
  std::int16_t moved = 5;
  EXPECT_TRUE(PAYIDXMovePayee(2, 5, 12, moved));
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(rows(), (Rows{"0:5", "1:11", "2:13", "3:14", "4:15", "5:12"}));
  EXPECT_TRUE(PAYIDXMovePayee(5, 2, 12, moved));
  EXPECT_EQ(rows(), (Rows{"0:5", "1:11", "2:12", "3:13", "4:14", "5:15"}));
  // Position 0 is the count row, so an add there is refused.
  EXPECT_FALSE(PAYIDXAddPayee(0, 99));
  EXPECT_TRUE(PAYIDXRemovePayee(77)) << "not in the index, as asked";
  EXPECT_EQ(ui->waited(), 2) << "nothing to do waits a second each";
  EXPECT_EQ(rows(), (Rows{"0:5", "1:11", "2:12", "3:13", "4:14", "5:15"}));
}

// Payee 3 has the same number as the count of 3 in the count row, yet it is found at its own
// position 2. A payee that is not in the index gives 0.
TEST_P(PayeeIndexTableTest, APayeeWhoseNumberEqualsTheCountIsFoundAtItsOwnPosition) {
  seed({11, 3, 13});
  EXPECT_EQ(PAYIDXIndexOfPayee(3), 2);
  EXPECT_EQ(PAYIDXIndexOfPayee(77), 0);
}

TEST_P(PayeeIndexTableTest, AMoveOfAPayeeAnotherUserMovedFirstChangesNothing) {
  seed({11, 12, 13});
  // Swaps the payees at positions 2 and 3 by way of position 9. Payee 12 then sits at 3, as if
  // another user had moved it.
  exec("UPDATE PayeeIdx SET Index_No = 9 WHERE Entity_No = 7 AND Index_No = 2");
  exec("UPDATE PayeeIdx SET Index_No = 2 WHERE Entity_No = 7 AND Index_No = 3");
  exec("UPDATE PayeeIdx SET Index_No = 3 WHERE Entity_No = 7 AND Index_No = 9");
  const Rows before = rows();
  ui->expectMsgBox("Payee has been moved in the Payee index.\r\nReselect payee and try move again.");
  std::int16_t moved = 0;
  traceOn();
  // The move expects payee 12 at position 2 but finds 13 there, so it refuses. It shows the
  // message, sets moved to -1 and leaves every row as it was.
  EXPECT_FALSE(PAYIDXMovePayee(2, 1, 12, moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(traceStarting("Payee has been moved"), (Rows{"Payee has been moved in the Payee index. PayeeIdx 12"}));
}

// The busy questions carry the payee index's own words.
TEST_P(PayeeIndexTableTest, PersistentLocksAnsweredNoLeaveTheIndexAsItWas) {
  seed({11, 12, 13});
  const Rows before = rows();
  // The same error text follows each busy question, before the retry prompt.
  const std::string tail = "\r\n Error-2147467259\r\nCould not update; currently locked\r\n\r\n";
  struct Op {
    const char* question;
    const char* retry;
    std::function<bool()> run;
  };
  std::int16_t moved = 5;
  const Op ops[] = {
      {"Database is currently busy. Trying to Add Payee index. ( 99)", "Retry adding Payee index? ",
       [] { return PAYIDXAddPayee(2, 99); }},
      {"Database is currently busy. Trying to delete Payee index. ( 12)", "Retry deleting Payee index? ",
       [] { return RemovePayeeFromIndex(12, -1); }},
      {"Database is currently busy. Trying to Move Payee index. ( 13)", "Retry moving Payee index? ",
       [&] { return PAYIDXMovePayee(3, 1, 13, moved); }},
  };
  // Holds locks on the PayeeIdx rows, so each operation finds them locked. Each operation asks its
  // own question, gets No as the answer and returns false.
  holdRows("PayeeIdx");
  for (const Op& op : ops) {
    ui->expectMsgBox(op.question + tail + op.retry, kv::mb::No);
    EXPECT_FALSE(op.run()) << op.question;
  }
  release();
  EXPECT_EQ(rows(), before);
}

TEST_P(PayeeIndexTableTest, ReadingTheWholeIndex) {
  OrderedIndex::IndexArray index;
  PAYIDXReadAll(index);
  // With no rows at all, the array holds only a count of 0.
  EXPECT_EQ(index, (OrderedIndex::IndexArray{0})) << "no count row";
  EXPECT_EQ(PAYIDXCount(), 0);

  seed({11, 12, 13, 14, 15, 16, 17});
  // The count row now claims 10 payees while only 7 rows follow, so the read runs out of rows
  // early.
  exec("UPDATE PayeeIdx SET Pay_No = 10 WHERE Entity_No = 7 AND Index_No = 0");
  traceOn();
  ui->expectMsgBox("EOF before # of PAY index records 7 10");
  // Fills the array with 101 entries of -9 first. The check afterwards shows that the read keeps
  // that size and writes the count into slot 0 and the payees into slots 1..7.
  PayeeIndexTable::PayeeIndex().assign(101, -9);
  PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  EXPECT_EQ(ui->waited(), 6) << "read again after 1, 2 and 3 seconds first";
  EXPECT_EQ(PayeeIndexTable::PayeeIndex().size(), 101u);
  EXPECT_EQ(PayeeIndexTable::PayeeIndex()[0], 10);
  EXPECT_EQ(PayeeIndexTable::PayeeIndex()[7], 17);
  EXPECT_EQ(traceStarting("EOF"), Rows{}) << "the payee index does not trace it";
}

TEST_P(PayeeIndexTableTest, ARowOutOfOrderIsReadAgainThreeTimesThenReported) {
  seed({11, 12, 13});
  // Moves the row at position 3 to position 4, which leaves a gap. The read tries again three
  // times, waiting 1, 2 and 3 seconds for 6 in all, and then shows the message. After the No
  // answer, payee 13 still lands in slot 3.
  exec("UPDATE PayeeIdx SET Index_No = 4 WHERE Entity_No = 7 AND Index_No = 3");
  ui->expectMsgBox("PAY Idx out of order at  3 for Pay#: 13 retry= 3\r\n\r\nContinue to receive messages?", kv::mb::No);
  OrderedIndex::IndexArray index;
  PAYIDXReadAll(index);
  EXPECT_EQ(ui->waited(), 6);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{3, 11, 12, 13}));
}

TEST_P(PayeeIndexTableTest, FieldNames) {
  // Field 2 is Pay_No. Field 4 is out of range, so the call shows a message and returns an empty
  // name.
  EXPECT_EQ(PAYIDXFieldName(2), "Pay_No");
  ui->expectMsgBox("invalid Index 4 for PAYIDXFieldName$()");
  EXPECT_EQ(PAYIDXFieldName(4), "");
  EXPECT_EQ(PAYIDXKeyWhere(7, 3).rendered(), "Entity_No = 7 AND Index_No = 3");
}

// Each test in this file runs once per engine that kvtest::AllEngines() lists, and the suite name
// comes from kvtest::EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, PayeeIndexTableTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
