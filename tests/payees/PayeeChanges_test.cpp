// Changing, deleting and merging payees through the change-or-delete turn: the new name's place
// in both indexes, the merge into another payee with its transactions, the deletion mark, payee
// 0, a failure at each write leaving the ledger and memory as they were, and two programs
// changing and reading the same payees at the same moment.
#include "payees/PayeeChanges.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Session.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/LedgerEdits.h"
#include "payees/MaintainedPayee.h"
#include "payees/NameWindowScript.h"
#include "payees/PayeeFixture.h"
#include "support/LockWaitWatch.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

namespace fake = kvtest::fakechgpayname;
using Rows = kvtest::EntityFixture::Rows;

// Payees 1 Adams, 2 Brown and 3 Young of entity 7 in name order; transactions 10 and 11 of
// Adams (10 with status 0, 11 posted) and 12 of Brown.
class PayeeChangesTest : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    for (auto [trans, payee, status] : std::vector<std::array<int, 3>>{{10, 1, 0}, {11, 1, 3}, {12, 2, 3}})
      exec("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Pay_No, Status) VALUES (7, ?, 2024, 1, ?, ?)",
           {trans, payee, status});
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    MaintainedPayee::reset();
    fake::reset();
  }
  void start(std::int32_t payee) {
    current().PayNo = payee;
    current().LoadEntries = 1;
    PayeeRecords::ReadPayeeRecord(current());
  }
  // The turn on the payee, answered as the script says; its code.
  std::int16_t turn(std::int32_t payee, const std::vector<fake::Answer>& answers) {
    start(payee);
    fake::Answers(*ui, answers);
    std::int32_t number = payee, position = positionOf(payee);
    std::string title;
    std::int16_t code = -1;
    PayeeChanges::ChangeNameTurn(number, position, title, code);
    return code;
  }
  // The window's question before a rename, answered OK.
  void confirmRename(const std::string& from, const std::string& to) {
    ui->onModal("frmAlertB3", [=](kv::Form& f) {
      auto& box = static_cast<ThreeButtonQuestionWindow&>(f);
      EXPECT_EQ(box.lblAlertB3.Caption(),
                "Change payee/payor name from:\r\n     " + from + "\r\nto:\r\n     " + to + "\r\n\r\n");
      kv::test::click(box.cmdAlertB3(1));
    });
  }
  Rows payees() {
    return rows("SELECT Pay_No, Pay_Name, PayeePayor FROM Payee WHERE Entity_No = 7 ORDER BY Pay_No");
  }
  Rows stored() { return rows("SELECT Index_No, Pay_No FROM PayeeIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  Rows transactions() { return rows("SELECT Trans_No, Pay_No FROM Transactions WHERE Entity_No = 7 ORDER BY Trans_No"); }
  std::vector<std::int32_t> memory() const {
    const auto& idx = PayeeIndexTable::PayeeIndex();
    return {idx.begin() + 1, idx.begin() + 1 + idx[0]};
  }
  const std::string kMerge = "Delete payee:\r\n     Adams(1)\r\nand reassign transactions to payee:\r\n     Brown(2)?";
  const std::string kMerged =
      "Payee:\r\n     Adams (1)\r\nwas deleted.\r\nTransactions were reassigned to payee:\r\n     Brown (2)";
};

TEST_P(PayeeChangesTest, ANewNameTakesItsPlaceInBothIndexes) {
  confirmRename("Adams", "Zeta");
  EXPECT_EQ(turn(1, {{"Zeta", "", 1, 8}}), 8);
  EXPECT_EQ(payees(), (Rows{{"1", "Zeta", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "2"}, {"2", "3"}, {"3", "1"}}));
  EXPECT_EQ(PayeeLookup::PayeeListCacheState(), 1);
  // Back to the front.
  confirmRename("Zeta", "Able");
  EXPECT_EQ(turn(1, {{"Able", "", 1, 8}}), 8);
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "1"}, {"2", "2"}, {"3", "3"}}));
}

// Another program stored Young after a blank, so the index holds it first. Renamed to the same
// name trimmed, it is the same payee, no other to merge into, and its name is the same text to the
// write: the index keeps it where its stored name sorts, and a whole-name search still finds it.
TEST_P(PayeeChangesTest, ANameStoredAfterABlankRenamedToItselfTrimmedStaysWhereItSorts) {
  seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, " Young", ""}});
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{3, 1, 2}));
  confirmRename(" Young", "Young");
  EXPECT_EQ(turn(3, {{"Young", "", 1, 8}}), 8);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "Brown", "1"}, {"3", " Young", "1"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{3, 1, 2}));
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "3"}, {"2", "1"}, {"3", "2"}}));
  std::int32_t position = 0;
  PayeeSearch::FindPayeeByWholeName("Young", "", position, 0);
  EXPECT_EQ(position, 1);
}

// The same payee given another type or case: its name is written trimmed, so it leaves the head
// of the index for where Young sorts, and the index stays in order for every later search.
TEST_P(PayeeChangesTest, ANameStoredAfterABlankWrittenTrimmedMovesWhereTheTrimmedNameSorts) {
  struct Case {
    const char *name, *renamed;
    std::int16_t type;
    const char* stored;
  };
  const Case cases[] = {
      {"another_type", "Young", 2, "Young"},
      {"upper_case", "YOUNG", 1, "YOUNG"},
      {"upper_case_after_the_blank", " YOUNG", 1, "YOUNG"},
      {"only_the_type", " Young", 2, "Young"},
  };
  Session::EntitySettings()[97] = 1;  // names kept as typed: YOUNG stays upper case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, " Young", ""}});
    // The window asks only when the trimmed name differs.
    if (std::string(c.stored) != "Young") confirmRename(" Young", c.stored);
    EXPECT_EQ(turn(3, {{c.renamed, "", c.type, 8}}), 8);
    EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "Brown", "1"}, {"3", c.stored, std::to_string(c.type)}}));
    EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "1"}, {"2", "2"}, {"3", "3"}}));
    const std::pair<const char*, std::int32_t> positions[] = {{"Adams", 1}, {"Brown", 2}, {"Young", 3}};
    for (const auto& [payee, at] : positions) {
      std::int32_t position = 0;
      PayeeSearch::FindPayeeByWholeName(payee, "", position, 0);
      EXPECT_EQ(position, at) << payee;
    }
  }
}

TEST_P(PayeeChangesTest, OnlyTheTypeChangedWritesInPlaceAndNothingChangedWritesNothing) {
  EXPECT_EQ(turn(2, {{"Brown", "", 2, 8}}), 8);
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "Brown", "2"}, {"3", "Young", "1"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
  PayeeLookup::PayeeListCacheState() = 0;
  EXPECT_EQ(turn(2, {{"Brown", "", 2, 6}}), 6) << "Next with nothing changed";
  EXPECT_EQ(PayeeLookup::PayeeListCacheState(), 0);
  EXPECT_EQ(turn(2, {{"Brown", "", 2, 0}}), 0) << "Cancel";
}

TEST_P(PayeeChangesTest, AMergeReassignsEveryTransactionAndMarksTheOldPayee) {
  confirmRename("Adams", "Brown");
  ui->expectMsgBox(kMerge, kv::mb::Yes).expectMsgBox(kMerged);
  EXPECT_EQ(turn(1, {{"Brown", "", 1, 8}}), 8);
  EXPECT_EQ(transactions(), (Rows{{"10", "2"}, {"11", "2"}, {"12", "2"}})) << "status 0 too";
  EXPECT_EQ(payees(), (Rows{{"1", "~Del~Adams (1)", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "2"}, {"2", "3"}}));
  EXPECT_FALSE(MaintainedPayee::PayeeLoaded());
  EXPECT_EQ(PayeeLookup::PayeeListCacheState(), 1);
}

TEST_P(PayeeChangesTest, AMergeOnlyAfterYes) {
  const Rows before = payees();
  confirmRename("Adams", "Brown");
  ui->expectMsgBox(kMerge, kv::mb::No);
  EXPECT_EQ(turn(1, {{"Brown", "", 1, 8}, {"Brown", "", 1, 0}}), 0);
  ASSERT_EQ(fake::Calls().size(), 2u);
  EXPECT_EQ(fake::Calls()[1].name, "Brown") << "the window again, filled from the payee found";
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(transactions(), (Rows{{"10", "1"}, {"11", "1"}, {"12", "2"}}));
}

TEST_P(PayeeChangesTest, APostedTransactionStopsADeletion) {
  const Rows before = payees();
  ui->expectMsgBox("Delete Payee/Payor\r\nAdams", kv::mb::Yes)
      .expectMsgBox("Transactions exist for payee:\r\n     Adams\r\n\r\nYou must reassign transactions before payee "
                    "can be deleted.\r\nSelect < Yes > and use New Name to enter payee/payor\r\nto which transactions "
                    "are to be reassigned.",
                    kv::mb::No);
  EXPECT_EQ(turn(1, {{"Adams", "", 1, 5}}), 5);
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_P(PayeeChangesTest, APayeeWithOnlyUnpostedTransactionsIsDeletedAndTheyKeepItsNumber) {
  exec("UPDATE Transactions SET Status = 0 WHERE Trans_No = 11");
  ui->expectMsgBox("Delete Payee/Payor\r\nAdams", kv::mb::Yes);
  EXPECT_EQ(turn(1, {{"Adams", "", 1, 5}}), 5);
  EXPECT_EQ(payees(), (Rows{{"1", "~Del~Adams (1)", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "2"}, {"2", "3"}}));
  EXPECT_EQ(transactions(), (Rows{{"10", "1"}, {"11", "1"}, {"12", "2"}}));
}

TEST_P(PayeeChangesTest, PayeeZeroIsNeverDeletedNorMerged) {
  seed({{0, "Void", ""}, {1, "Adams", ""}, {2, "Brown", ""}});
  exec("UPDATE Transactions SET Pay_No = 0 WHERE Trans_No = 10");
  const Rows before = payees(), trns = transactions();
  ui->expectMsgBox("Delete Payee/Payor\r\nVoid", kv::mb::Yes).expectMsgBox("Payee# 0 cannot be deleted.");
  EXPECT_EQ(turn(0, {{"Void", "", 1, 5}}), 5);
  confirmRename("Void", "Brown");
  ui->expectMsgBox("Payee# 0 cannot be deleted.");
  EXPECT_EQ(turn(0, {{"Brown", "", 1, 8}}), 8);
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(transactions(), trns) << "nothing reassigned";
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 0}));
}

// Another program changes the ledger the moment a deletion's transaction begins, after the turn
// has looked and asked: a posting to the payee to be deleted, or a deletion of the payee to merge
// into. The deletion looks again once the payee's row is taken: nothing is deleted or
// reassigned, and the user is told why.
TEST_P(PayeeChangesTest, WhatAnotherProgramDidAsTheDeletionBeganIsSeen) {
  const auto connection = LedgerConnection::SQLConnection();
  const auto atBegin = [&](const std::string& change) {
    connection->SetFaultHook([=, this, done = false](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
      if (!done && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
        done = true;
        exec(change);
      }
      return std::nullopt;
    });
  };
  // Young, without transactions, is posted to.
  atBegin("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Pay_No, Status) VALUES (7, 13, 2024, 1, 3, 2)");
  ui->expectMsgBox("Delete Payee/Payor\r\nYoung", kv::mb::Yes)
      .expectMsgBoxStartingWith("Transactions exist for payee:\r\n     Young\r\n", kv::mb::No);
  EXPECT_EQ(turn(3, {{"Young", "", 1, 5}}), 5);
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
  // Brown, to merge Adams into, is merged into Young.
  atBegin("UPDATE Payee SET Pay_Name = '~Del~Brown (2)' WHERE Entity_No = 7 AND Pay_No = 2");
  confirmRename("Adams", "Brown");
  ui->expectMsgBox(kMerge, kv::mb::Yes)
      .expectMsgBox("Payee/Payor:\r\n     Brown(2)\r\nhas been deleted or merged into another payee.\r\n\r\n"
                    "No transactions were reassigned.");
  turn(1, {{"Brown", "", 1, 8}});
  connection->SetFaultHook(nullptr);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "~Del~Brown (2)", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(transactions(), (Rows{{"10", "1"}, {"11", "1"}, {"12", "2"}, {"13", "3"}}));
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "1"}, {"2", "2"}, {"3", "3"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
}

// While the window shows Young (3), another user changes him; this user then deletes him, by the
// blanked name or the Delete button, or merges him into Brown. A change of his name or type makes
// him another payee to this user: the deletion is refused as a rename is, and he stays as the
// other user left him. A change of anything else lets the deletion go on.
TEST_P(PayeeChangesTest, APayeeAnotherUserRenamedMeanwhileIsNotDeletedNorMerged) {
  const std::string kRenamed =
      "UPDATE Payee SET Pay_Name = 'Yolanda Ltd', PayeePayor = 2 WHERE Entity_No = 7 AND Pay_No = 3";
  const std::string kDeleteYoung = "Delete Payee/Payor\r\nYoung";
  struct Case {
    const char* name;
    std::string change;
    fake::Answer answer;
    std::vector<std::string> boxes;  // answered Yes, before the refusal
    Rows young;                      // Young's row afterwards
  };
  const std::vector<Case> cases = {
      {"renamed, name blanked", kRenamed, {"", "", 1, 8}, {kDeleteYoung}, {{"3", "Yolanda Ltd", "2"}}},
      {"renamed, Delete", kRenamed, {"Young", "", 1, 5}, {kDeleteYoung}, {{"3", "Yolanda Ltd", "2"}}},
      {"type changed, Delete", "UPDATE Payee SET PayeePayor = 2 WHERE Entity_No = 7 AND Pay_No = 3",
       {"Young", "", 1, 5}, {kDeleteYoung}, {{"3", "Young", "2"}}},
      {"renamed, merged into Brown", kRenamed, {"Brown", "", 1, 8},
       {"Delete payee:\r\n     Young(3)\r\nand reassign transactions to payee:\r\n     Brown(2)?"},
       {{"3", "Yolanda Ltd", "2"}}},
      {"set number changed, deleted", "UPDATE Payee SET Set_No = 4 WHERE Entity_No = 7 AND Pay_No = 3",
       {"", "", 1, 8}, {kDeleteYoung}, {{"3", "~Del~Young (3)", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    const Rows trns = transactions();
    const bool refused = c.young[0][1] != "~Del~Young (3)";
    if (c.answer.name == "Brown") confirmRename("Young", "Brown");
    for (const std::string& box : c.boxes) ui->expectMsgBox(box, kv::mb::Yes);
    if (refused) ui->expectMsgBox(LedgerEdits::NotSavedMessage);
    fake::Answer answer = c.answer;
    answer.meanwhile = [&] { exec(c.change); };
    turn(3, {answer});
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Pay_No, Pay_Name, PayeePayor FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"), c.young);
    EXPECT_EQ(transactions(), trns);
    EXPECT_EQ(memory(), (refused ? std::vector<std::int32_t>{1, 2, 3} : std::vector<std::int32_t>{1, 2}));
    if (refused) {
      EXPECT_EQ(kv::RTrim(current().Name), c.young[0][1]) << "memory holds him as the ledger does";
    }
  }
}

// A merge of Adams into Brown (2), where another user renames Brown as the merge's transaction
// begins: nothing is reassigned or deleted, and the user is told what Brown is called now.
TEST_P(PayeeChangesTest, AMergeIntoAPayeeAnotherUserRenamedAsItBeganSaysWhatItIsCalledNow) {
  const auto connection = LedgerConnection::SQLConnection();
  connection->SetFaultHook([this, done = false](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
    if (!done && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
      done = true;
      exec("UPDATE Payee SET Pay_Name = 'Zed Motors' WHERE Entity_No = 7 AND Pay_No = 2");
    }
    return std::nullopt;
  });
  const Rows trns = transactions();
  confirmRename("Adams", "Brown");
  ui->expectMsgBox(kMerge, kv::mb::Yes)
      .expectMsgBox("Payee/Payor:\r\n     Brown(2)\r\nhas been renamed by another user to:\r\n     Zed Motors(2)\r\n\r\n"
                    "No transactions were reassigned.");
  turn(1, {{"Brown", "", 1, 8}});
  connection->SetFaultHook(nullptr);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "1"}, {"2", "Zed Motors", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(transactions(), trns);
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "1"}, {"2", "2"}, {"3", "3"}}));
  // The same merge into Brown as he is named: done.
  exec("UPDATE Payee SET Pay_Name = 'Brown' WHERE Entity_No = 7 AND Pay_No = 2");
  confirmRename("Adams", "Brown");
  ui->expectMsgBox(kMerge, kv::mb::Yes).expectMsgBox(kMerged);
  turn(1, {{"Brown", "", 1, 8}});
  EXPECT_EQ(transactions(), (Rows{{"10", "2"}, {"11", "2"}, {"12", "2"}}));
}

TEST(DeletedPayeeNameTest, TheMarkEndsWithTheNumberAt255Characters) {
  EXPECT_EQ(PayeeChanges::DeletedPayeeName("Adams   ", 12), "~Del~Adams (12)");
  const std::string name = PayeeChanges::DeletedPayeeName(std::string(254, 'N'), 321);
  EXPECT_EQ(name.size(), 255u);
  EXPECT_EQ(name, "~Del~" + std::string(245, 'N') + "(321)");
  EXPECT_EQ(PayeeChanges::DeletedPayeeName(std::string(244, 'N'), 321), "~Del~" + std::string(244, 'N') + " (321)");
}

// A rename with its move, a deletion and a merge, each failing at every write in turn: the
// failing write's error box is answered Abort and the edit says it saved nothing; the ledger and
// memory stay as they were. The writes are counted first on the edit run without a fault.
TEST_P(PayeeChangesTest, AFailureAtEachWriteLeavesLedgerAndMemoryAsTheyWere) {
  exec("UPDATE Transactions SET Status = 0 WHERE Trans_No = 11");
  const auto connection = LedgerConnection::SQLConnection();
  struct Edit {
    const char* name;
    // stored: whether the edit is to succeed; storing: the messages of the store, in their place.
    std::function<void(bool stored, const std::function<void()>& storing)> run;
  };
  const std::vector<Edit> edits = {
      {"rename", [&](bool, const std::function<void()>& storing) {
         confirmRename("Adams", "Zeta");
         storing();
         turn(1, {{"Zeta", "", 1, 8}});
       }},
      {"delete", [&](bool, const std::function<void()>& storing) {
         ui->expectMsgBox("Delete Payee/Payor\r\nAdams", kv::mb::Yes);
         storing();
         turn(1, {{"Adams", "", 1, 5}});
       }},
      {"merge", [&](bool stored, const std::function<void()>& storing) {
         confirmRename("Adams", "Brown");
         ui->expectMsgBox(kMerge, kv::mb::Yes);
         storing();
         if (stored) ui->expectMsgBox(kMerged);
         turn(1, {{"Brown", "", 1, 8}});
       }},
  };
  const auto restore = [&] {
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    exec("UPDATE Transactions SET Pay_No = 1 WHERE Trans_No IN (10, 11)");
  };
  const Rows ledger = payees(), index = stored(), trns = transactions();
  for (const Edit& edit : edits) {
    int writes = 0;
    connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      const std::string verb = kv::UCase(sql.substr(0, sql.find(' ')));
      if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" || verb == "REPLACE") ++writes;
      return std::nullopt;
    });
    edit.run(true, [] {});
    connection->SetFaultHook(nullptr);
    EXPECT_GE(writes, 2) << edit.name;
    restore();
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(std::string(edit.name) + " write " + std::to_string(n));
      connection->SetFaultHook(kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed.")));
      edit.run(false, [&] { ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox(LedgerEdits::NotSavedMessage); });
      connection->SetFaultHook(nullptr);
      ASSERT_EQ(connection->transactionDepth(), 0);
      EXPECT_EQ(payees(), ledger);
      EXPECT_EQ(stored(), index);
      EXPECT_EQ(transactions(), trns);
      EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
      EXPECT_TRUE(ui->allAnswered());
    }
  }
}

// A rename while another user changes the stored payee index, with the name window open: where
// the change touches the neighbours the new name goes between, nothing is written, the index is
// read again and the user is told; the same rename then lands in name order.
TEST_P(PayeeChangesTest, ANameOrderAnotherUserChangedAroundTheNewPlaceMeanwhileRefusesTheRename) {
  struct Case {
    const char* name;
    std::int32_t payee;
    std::string from, to;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"Carter added before the new place", 1, "Adams", "Zeta", [this] { otherAddsPayee(4, "Carter", 3); }},
      {"Bx added next to a rename in place", 2, "Brown", "By", [this] { otherAddsPayee(4, "Bx", 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    confirmRename(c.from, c.to);
    ui->expectMsgBox("Payee has been moved in the Payee index.\r\nReselect payee and try move again.")
        .expectMsgBox(LedgerEdits::NotSavedMessage);
    turn(c.payee, {{c.to, "", 1, 8, c.change}});
    EXPECT_EQ(rows("SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = " + std::to_string(c.payee)),
              (Rows{{c.from}}));
    std::vector<std::int32_t> stored;
    for (const auto& r : rows("SELECT Pay_No FROM PayeeIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Index_No"))
      stored.push_back(std::stoi(r[0]));
    EXPECT_EQ(memory(), stored);
    confirmRename(c.from, c.to);
    EXPECT_EQ(turn(c.payee, {{c.to, "", 1, 8}}), 8);
    const std::vector<std::string> names = storedNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeChangesTest, kvtest::AllEngines(), kvtest::EngineName);

// Two programs on one ledger, each on a connection of its own, ordered by word between them and
// by a watched lock wait, never by time. Adams's transactions are unposted here, so that he may
// be deleted. Each program's boxes are the test backend's of its own process: the child's are
// told in its output.
class PayeeChangesTwoProgramsTest : public PayeeChangesTest {
 protected:
  void SetUp() override {
    PayeeChangesTest::SetUp();
    if (IsSkipped()) return;
    fresh();
  }
  void fresh() {
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    exec("UPDATE Transactions SET Pay_No = 1, Status = 0 WHERE Entity_No = 7 AND Trans_No IN (10, 11)");
    exec("UPDATE Transactions SET Pay_No = 2 WHERE Entity_No = 7 AND Trans_No = 12");
  }
  // The boxes this program has shown since the nth, one line each, and whether every expected one
  // was.
  std::string shown(std::size_t from) const {
    std::string out;
    for (std::size_t i = from; i < ui->shownBoxes().size(); ++i) out += "box: " + ui->shownBoxes()[i].prompt + "\n";
    if (!ui->allAnswered()) out += "an expected box was not shown\n";
    return out;
  }
  kvtest::TwoOutputs together(const std::function<void(const std::string& who)>& connect,
                              const std::function<std::string(const std::string& who, kvtest::OtherProgram&)>& work) {
    other.reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    PayeeIndexTable::reset();
    const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(ledger->folder().file("child.txt"), connect, work);
    other = ledger->connect();
    return outputs;
  }
  static void connectAndRead() {
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(2024);
    LedgerConnection::EnsureConnection();
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  }
  const std::string kDeleteAdams = "Delete Payee/Payor\r\nAdams";
};

// The rename holds the payee index (it has moved its payee there) and is about to write its payee
// row when the other program deletes or merges: the other program's change waits for the rename,
// and then is refused, since the payee its user saw (the one to delete, or the one to merge into)
// has another name now. Every box of both programs is the one the user expects of the change
// alone; nothing is deleted or reassigned.
TEST_P(PayeeChangesTwoProgramsTest, ADeleteOrMergeThatWaitedForARenameOfItsPayeesIsRefused) {
  struct Case {
    const char* name;
    std::int32_t renamed;
    const char* from;
    const char* to;
    bool merge;  // else the deletion of Adams
    Rows payees;
    std::string merged;  // the merge's box after its question
    Rows index;
  };
  const Rows zeta = {{"1", "Zeta", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}};
  const Rows zetaLast = {{"0", "3"}, {"1", "2"}, {"2", "3"}, {"3", "1"}};
  const Case cases[] = {
      {"Adams renamed, Adams deleted", 1, "Adams", "Zeta", false, zeta, "", zetaLast},
      {"Adams renamed, Adams merged into Brown", 1, "Adams", "Zeta", true, zeta, LedgerEdits::NotSavedMessage,
       zetaLast},
      {"Brown renamed, Adams merged into Brown", 2, "Brown", "Aaron", true,
       {{"1", "Adams", "1"}, {"2", "Aaron", "1"}, {"3", "Young", "1"}},
       "Payee/Payor:\r\n     Brown(2)\r\nhas been renamed by another user to:\r\n     Aaron(2)\r\n\r\n"
       "No transactions were reassigned.",
       {{"0", "3"}, {"1", "2"}, {"2", "1"}, {"3", "3"}}},
  };
  setting("LockWaitMs", "30000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::optional<kvtest::LockWaitWatch> watch;
    const kvtest::TwoOutputs outputs = together(
        [&](const std::string& who) {
          // The deleting program's connection is watched for its lock wait.
          if (who == "second") watch.emplace(*ledger);
          connectAndRead();
        },
        [&](const std::string& who, kvtest::OtherProgram& program) {
          const std::size_t before = ui->shownBoxes().size();
          if (who == "first") {
            // Paused inside the rename's transaction, just before its payee row is written.
            bool paused = false;
            const auto connection = LedgerConnection::SQLConnection();
            connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
              if (!paused && connection->inTransaction() && sql.rfind("SELECT * FROM Payee ", 0) == 0) {
                paused = true;
                program.tell();
                program.hear();
              }
              return std::nullopt;
            });
            confirmRename(c.from, c.to);
            turn(c.renamed, {{c.to, "", 1, 8}});
            connection->SetFaultHook(nullptr);
            return std::string(paused ? "paused\n" : "not paused\n") + shown(before);
          }
          program.hear();
          if (c.merge) {
            confirmRename("Adams", "Brown");
            ui->expectMsgBox(kMerge, kv::mb::Yes).expectMsgBox(c.merged);
          } else {
            ui->expectMsgBox(kDeleteAdams, kv::mb::Yes).expectMsgBox(LedgerEdits::NotSavedMessage);
          }
          std::string out;
          const bool waited = watch->releaseOnceWaiting(
              *LedgerConnection::SQLConnection(),
              [&] { turn(1, {c.merge ? fake::Answer{"Brown", "", 1, 8} : fake::Answer{"Adams", "", 1, 5}}); },
              [&] { program.tell(); });
          out += waited ? "waited\n" : "did not wait\n";
          return out + shown(before);
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.first, "paused\n");
    const std::string expectedBoxes =
        (c.merge ? "box: " + kMerge + "\nbox: " + c.merged
                 : "box: " + kDeleteAdams + "\nbox: " + LedgerEdits::NotSavedMessage) + "\n";
    EXPECT_EQ(outputs.second, "waited\n" + expectedBoxes);
    EXPECT_EQ(payees(), c.payees);
    EXPECT_EQ(transactions(), (Rows{{"10", "1"}, {"11", "1"}, {"12", "2"}}));
    const std::vector<std::string> names = storedNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
    EXPECT_EQ(stored(), c.index);
  }
}

// Another program takes its locks in an order of its own (the host program writes these tables
// too) and so meets a deletion of Adams: it holds a row the deletion needs until the deletion has
// waited past its lock-wait ladder (the busy question answered No), or, on MariaDB, it holds
// Adams's index row and asks for his payee row once the deletion holds that and waits for the
// index row, and the server ends the deletion as the deadlock's victim. Either way the deletion
// is refused with "The change was not saved.", never an error box, and this program's memory
// holds Adams as the ledger does: his name, not the deletion mark, and his place in the index.
TEST_P(PayeeChangesTwoProgramsTest, ADeletionAnotherProgramsLockEndsIsRefused) {
  struct Case {
    const char* name;
    bool deadlock;  // else a lock held past the ladder
  };
  for (const Case c : {Case{"deadlock", true}, Case{"lock held past the ladder", false}}) {
    SCOPED_TRACE(c.name);
    if (c.deadlock && GetParam() == kv::Engine::SQLite) continue;  // its transactions hold the whole ledger
    fresh();
    // The deadlock's waits are the server's; past the ladder, a lock is reported at once.
    setting("LockWaitMs", c.deadlock ? "30000" : "0");
    const Rows before = payees(), index = stored(), trns = transactions();
    std::optional<kvtest::LockWaitWatch> watch;
    const kvtest::TwoOutputs outputs = together(
        [&](const std::string& who) {
          if (who == "first" && c.deadlock) watch.emplace(*ledger);
          if (who == "first") connectAndRead();
        },
        [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") {
            const auto mine = ledger->connect();
            mine->BeginTrans();
            if (c.deadlock) {
              // Work of its own first, so that the server takes the deletion as the lighter victim.
              for (int number = 1; number <= 50; ++number)
                mine->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (7, 2030, ?, 'x')",
                              {number});
              mine->execute("SELECT Pay_No FROM PayeeIdx WHERE Entity_No = 7 AND Index_No = 1 FOR UPDATE", {});
            } else {
              mine->execute("UPDATE Payee SET Pay_For = Pay_For WHERE Entity_No = 7 AND Pay_No = 1", {});
            }
            program.tell();
            program.hear();
            std::string out = "held\n";
            if (c.deadlock) {
              mine->execute("UPDATE Payee SET Pay_For = Pay_For WHERE Entity_No = 7 AND Pay_No = 1", {});
              out += "took the payee row\n";
            }
            mine->RollbackTrans();
            return out;
          }
          program.hear();
          ui->expectMsgBox(kDeleteAdams, kv::mb::Yes);
          if (!c.deadlock) ui->expectMsgBoxStartingWith("Database is currently busy.", kv::mb::No);
          ui->expectMsgBox(LedgerEdits::NotSavedMessage);
          std::string out;
          const auto deleteAdams = [&] { turn(1, {{"Adams", "", 1, 5}}); };
          if (c.deadlock) {
            const bool waited =
                watch->releaseOnceWaiting(*LedgerConnection::SQLConnection(), deleteAdams, [&] { program.tell(); });
            out += waited ? "waited\n" : "did not wait\n";
          } else {
            deleteAdams();
            program.tell();
          }
          out += "memory: " + kv::RTrim(current().Name);
          for (std::int32_t i = 1; i <= PayeeIndexTable::PayeeIndex()[0]; ++i)
            out += " " + std::to_string(PayeeIndexTable::PayeeIndex()[static_cast<std::size_t>(i)]);
          return out + "\n";
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, c.deadlock ? "held\ntook the payee row\n" : "held\n");
    EXPECT_EQ(outputs.first, std::string(c.deadlock ? "waited\n" : "") + "memory: Adams 1 2 3\n");
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(payees(), before);
    EXPECT_EQ(stored(), index);
    EXPECT_EQ(transactions(), trns);
  }
}

// This program reads the payee index again (as its lists do when they find it changed) while the
// name window is open on Adams, and the other program deletes Adams just as the read begins: the
// read is one consistent read of the count and the rows, so it holds the index as it stands after
// the deletion, whole, with no end-of-file warning. The rename to Zeta then finds Adams deleted
// and is refused; the refusal names him Adams, the name he had, not the name typed.
TEST_P(PayeeChangesTwoProgramsTest, TheIndexReadWhileAnotherProgramDeletesIsWholeAndTheRefusalNamesThePayeeAsHeWas) {
  const kvtest::TwoOutputs outputs = together(
      [&](const std::string&) { connectAndRead(); },
      [&](const std::string& who, kvtest::OtherProgram& program) {
        const std::size_t before = ui->shownBoxes().size();
        if (who == "second") {
          program.hear();
          ui->expectMsgBox(kDeleteAdams, kv::mb::Yes);
          turn(1, {{"Adams", "", 1, 5}});
          program.tell();
          return shown(before);
        }
        const auto connection = LedgerConnection::SQLConnection();
        const auto readAgain = [&] {
          bool told = false;
          // The deletion is made and committed as the read of the index's rows is about to run.
          connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (!told && sql.find("FROM PayeeIdx") != std::string::npos && sql.find("ORDER BY Index_No") != std::string::npos) {
              told = true;
              program.tell();
              program.hear();
            }
            return std::nullopt;
          });
          PayeeLookup::ReloadPayeeIndex();
          connection->SetFaultHook(nullptr);
        };
        confirmRename("Adams", "Zeta");
        ui->expectMsgBox("Payee/Payor:\r\n     Adams (1)\r\nhas been deleted or merged into another payee.")
            .expectMsgBox(LedgerEdits::NotSavedMessage);
        turn(1, {{"Zeta", "", 1, 8, readAgain}});
        std::string out = "memory:";
        for (const std::int32_t payee : memory()) out += " " + std::to_string(payee);
        return out + "\n" + shown(before);
      });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "box: " + kDeleteAdams + "\n");
  EXPECT_EQ(outputs.first,
            "memory: 2 3\nbox: Payee/Payor:\r\n     Adams (1)\r\nhas been deleted or merged into another payee.\n"
            "box: " + std::string(LedgerEdits::NotSavedMessage) + "\n");
  EXPECT_EQ(payees(), (Rows{{"1", "~Del~Adams (1)", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
  EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "2"}, {"2", "3"}}));
}

// The other program deletes Adams, or merges him into Brown, while this program's name window
// shows him; this program's user then renames him (a move in the index) or changes his type alone
// (in place). The refusal says that Adams was deleted or merged, not that he moved in the index.
TEST_P(PayeeChangesTwoProgramsTest, AChangeOfAPayeeTheOtherProgramDeletedSaysSo) {
  struct Case {
    const char* name;
    bool merge;          // the other program's: Adams merged into Brown, or deleted
    fake::Answer mine;   // this program's answer in the name window
  };
  const Case cases[] = {
      {"deleted, then renamed", false, {"Zeta", "", 1, 8}},
      {"merged, then his type changed", true, {"Adams", "", 2, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const kvtest::TwoOutputs outputs = together(
        [&](const std::string&) { connectAndRead(); },
        [&](const std::string& who, kvtest::OtherProgram& program) {
          const std::size_t before = ui->shownBoxes().size();
          if (who == "second") {
            program.hear();  // this program's window shows Adams
            if (c.merge) {
              confirmRename("Adams", "Brown");
              ui->expectMsgBox(kMerge, kv::mb::Yes).expectMsgBox(kMerged);
              turn(1, {{"Brown", "", 1, 8}});
            } else {
              ui->expectMsgBox(kDeleteAdams, kv::mb::Yes);
              turn(1, {{"Adams", "", 1, 5}});
            }
            program.tell();
            return std::string(ui->allAnswered() ? "done\n" : "an expected box was not shown\n");
          }
          fake::Answer answer = c.mine;
          answer.meanwhile = [&program] {
            program.tell();
            program.hear();
          };
          if (answer.name != "Adams") confirmRename("Adams", answer.name);
          ui->expectMsgBox("Payee/Payor:\r\n     Adams (1)\r\nhas been deleted or merged into another payee.")
              .expectMsgBox(LedgerEdits::NotSavedMessage);
          turn(1, {answer});
          std::string out = "memory:";
          for (const std::int32_t payee : memory()) out += " " + std::to_string(payee);
          return out + "\n" + shown(before);
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "done\n");
    EXPECT_EQ(outputs.first, "memory: 2 3\nbox: Payee/Payor:\r\n     Adams (1)\r\nhas been deleted or merged into another "
                             "payee.\nbox: " + std::string(LedgerEdits::NotSavedMessage) + "\n");
    EXPECT_EQ(payees(), (Rows{{"1", "~Del~Adams (1)", "1"}, {"2", "Brown", "1"}, {"3", "Young", "1"}}));
    EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "2"}, {"2", "3"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeChangesTwoProgramsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
