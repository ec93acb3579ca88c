#include "payees/AutoEntryFromRow.h"

#include <gtest/gtest.h>

#include "accounts/ChartEdits.h"
#include "payees/AutoEntryFixture.h"
#include "platform/db/Connection.h"

namespace {

using AutoEntryFromRow::RowEntry;
using Rows = kvtest::EntityFixture::Rows;

// Payee 5 "Gas Co" (type 1) with line 1 Confirm Amount & Save on RENT and a memo line.
class AutoEntryFromRowTest : public kvtest::AutoEntryFixture {
 protected:
  void SetUp() override {
    AutoEntryFixture::SetUp();
    if (IsSkipped()) return;
    // Payee 6 has type 3 and, unlike payee 5, no stored lines.
    seed({{5, "Gas Co", "Home", 1}, {6, "Both", "", 3}});
    addLine(5, 0, Rent, 105, 12.5);
    addLine(5, 1, 0, 123, 0, "meter");
  }
  Rows payee(std::int32_t n) {
    return rows("SELECT Pay_Name, Pay_For, PayeePayor, MD FROM Payee WHERE Entity_No = 7 AND Pay_No = " +
                std::to_string(n));
  }
};

TEST_P(AutoEntryFromRowTest, SaveLeavesOneLineOnTheRowsSideAndTheTypeFollowsTheActiveRow) {
  struct Case {
    std::int32_t payee;
    bool deposit;
    std::int16_t activeKind;
    Rows lines;
    std::string type;
  };
  for (const Case& c : std::vector<Case>{
           {5, true, 2, {{"0", "14", "-21", ""}}, "2"},  // line 1 was 105: saved for confirming
           {5, false, 1, {{"0", "14", "21", ""}}, "1"},
           {6, true, 2, {{"0", "14", "-16", ""}}, "3"},  // "both" stays both
       }) {
    SCOPED_TRACE(c.payee);
    // Payee 5 is reset to its single 105 line before each of its cases, which drops the memo line
    // and the line the previous case saved.
    if (c.payee == 5) {
      exec("DELETE FROM PayeeAE WHERE Entity_No = 7");
      addLine(5, 0, Rent, 105, 12.5);
    }
    EXPECT_TRUE(AutoEntryFromRow::WriteRowEntry({c.payee, Fuel, c.deposit, c.activeKind}, 1));
    EXPECT_EQ(storedLines(c.payee), c.lines);
    EXPECT_EQ(payee(c.payee).at(0).at(2), c.type);
  }
}

TEST_P(AutoEntryFromRowTest, SaveEndsAMultipleDistributionAndNullLeavesNoLine) {
  exec("UPDATE Payee SET MD = 1 WHERE Entity_No = 7 AND Pay_No = 5");
  for (int line = 2; line < 40; ++line) addLine(5, line, Fuel, 16);
  EXPECT_TRUE(AutoEntryFromRow::WriteRowEntry({5, Checking, false, 1}, 1));
  EXPECT_EQ(storedLines(5), (Rows{{"0", "11", "21", ""}}));
  EXPECT_EQ(payee(5), (Rows{{"Gas Co", "Home", "1", "0"}}));

  // Mode 2 deletes the lines without writing a new one, and leaves Pay_For, PayeePayor and MD as
  // they were.
  EXPECT_TRUE(AutoEntryFromRow::WriteRowEntry({5, Checking, false, 2}, 2));
  EXPECT_EQ(storedLines(5), Rows{});
  EXPECT_EQ(payee(5), (Rows{{"Gas Co", "Home", "1", "0"}})) << "a null keeps the type";
}

TEST_P(AutoEntryFromRowTest, ARowWithoutAccountSavesLineOneWithoutOne) {
  EXPECT_TRUE(AutoEntryFromRow::WriteRowEntry({5, 0, false, 1}, 1));
  EXPECT_EQ(storedLines(5), (Rows{{"0", "0", "21", ""}}));
  EXPECT_FALSE(AutoEntryFromRow::WriteRowEntry({0, Fuel, false, 1}, 1)) << "no payee, nothing written";
}

TEST_P(AutoEntryFromRowTest, PayeeZeroIsNeverWritten) {
  // An empty current payee has number 0, so the save refuses with a message before any write.
  current() = {};
  ui->expectMsgBox("Payee (0) cannot be updated.");
  EXPECT_FALSE(AutoEntryFromRow::SavePayeeLinesFrom(-1, 0, current()));
}

TEST_P(AutoEntryFromRowTest, AFailureAtEachWriteLeavesLedgerAndPayeeAsTheyWere) {
  const auto connection = LedgerConnection::SQLConnection();
  for (std::int16_t mode : {1, 2}) {
    const Rows lines = storedLines(5), record = payee(5);
    int writes = 0;
    // n is the write made to fail: 1, 2 and so on, until a run ends with no fault. That run's n -
    // 1 is the number of writes the save makes.
    for (int n = 1;; ++n) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " write " + std::to_string(n));
      bool failed = false;
      LedgerConnection::SQLConnection()->SetFaultHook(
          [&, hook = kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed."))](const std::string& sql) {
            auto fault = hook(sql);
            // Only the first fault of a run is answered: Abort to the error box, then the
            // not-saved message.
            if (fault && !failed)
              ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox(ChartEdits::NotSavedMessage);
            if (fault) failed = true;
            return fault;
          });
      const bool written = AutoEntryFromRow::WriteRowEntry({5, Fuel, true, 2}, mode);
      LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      if (!failed) {
        EXPECT_TRUE(written);
        writes = n - 1;
        break;
      }
      EXPECT_FALSE(written);
      // A failed save leaves no open transaction and the stored rows unchanged, and the payee in
      // memory still holds its 105 line.
      EXPECT_EQ(LedgerConnection::SQLConnection()->transactionDepth(), 0);
      EXPECT_EQ(storedLines(5), lines);
      EXPECT_EQ(payee(5), record);
      EXPECT_EQ(current().Lines.Action[0], 105) << "the payee in memory as read";
      // Bounds the loop in case the save never completes.
      ASSERT_LT(n, 40);
    }
    EXPECT_GE(writes, 2);
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7");
    addLine(5, 0, Rent, 105, 12.5);
    addLine(5, 1, 0, 123, 0, "meter");
    // The successful run changed the lines and, with kind 2, possibly the type, so both are
    // restored before the next mode.
    exec("UPDATE Payee SET PayeePayor = 1 WHERE Entity_No = 7 AND Pay_No = 5");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AutoEntryFromRowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
