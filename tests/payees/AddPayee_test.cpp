/*
 * Drives AddPayee::ChangePayeeName as the register calls it, with the new-payee window replaced by
 * scripted answers from fakechgpayname. After each outcome it checks the Payee rows, the PayeeIdx
 * rows and the in-memory PayeeIndex. The name-order index is held twice: PayeeIdx stores the count
 * at Index_No 0 and the payee numbers in name order after it, and PayeeIndex mirrors this with the
 * count in element 0. A successful add must update both in step. A refusal, a cancel, the payee
 * limit, another user's reordering or a failed write at any point must leave both copies and the
 * payee table as before, with no transaction left open.
 */
#include "payees/AddPayee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payees/NameWindowScript.h"
#include "payees/PayeeFixture.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "testui/Drivers.h"

namespace {

namespace fake = kvtest::fakechgpayname;
using Rows = kvtest::EntityFixture::Rows;

// Payees 1 Adams and 2 Cole of entity 7 in name order.
class AddPayeeTest : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    // Clears the scripted answers and the recorded calls before each test.
    fake::reset();
    seed({{1, "Adams", ""}, {2, "Cole", ""}});
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    PayeeMaintenance::UnloadPeriodicWindow();
    fake::reset();
  }
  Rows payees() {
    return rows("SELECT Pay_No, Pay_Name, Pay_For, PayeePayor FROM Payee WHERE Entity_No = 7 ORDER BY Pay_No");
  }
  Rows stored() { return rows("SELECT Index_No, Pay_No FROM PayeeIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  std::vector<std::int32_t> memory() const {
    const auto& idx = PayeeIndexTable::PayeeIndex();
    // Skips the count in element 0 and returns the idx[0] payee numbers that follow it.
    return {idx.begin() + 1, idx.begin() + 1 + idx[0]};
  }
  // ChangePayeeName as the register calls it; the added type.
  std::int16_t add(std::string name, std::string forText, std::int16_t type = 1) {
    std::int16_t payeeIndex = -1, accountIndex = 0, added = -1;
    std::int32_t number = 0;
    std::string title;
    // ChangePayeeName writes the new payee's place in name order into position, so it is zeroed
    // before each call.
    position = 0;
    AddPayee::ChangePayeeName(name, forText, type, payeeIndex, accountIndex, number, position, title, 1, added);
    return added;
  }
  std::int32_t position = 0;
};

TEST_P(AddPayeeTest, TheNewPayeeTakesItsNameOrderPlaceInBothIndexes) {
  // The window's answer replaces the typed texts, so the payee is stored as Baker/Rent of type 2
  // even though "baker"/"rent" was passed in.
  fake::Answers(*ui, {{"Baker", "Rent", 2, 8}});
  EXPECT_EQ(add("baker", "rent"), 2);
  ASSERT_EQ(fake::Calls().size(), 1u);
  EXPECT_EQ(fake::Calls()[0].mode, 2);
  EXPECT_EQ(fake::Calls()[0].name, "baker");
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "", "1"}, {"2", "Cole", "", "1"}, {"3", "Baker", "Rent", "2"}}));
  // Baker sorts between Adams and Cole, so PayeeIdx holds the count 3 followed by 1, 3, 2, and
  // position 2 is Baker's place.
  EXPECT_EQ(stored(), (Rows{{"0", "3"}, {"1", "1"}, {"2", "3"}, {"3", "2"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 3, 2}));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(current().PayNo, 3);
  EXPECT_EQ(current().Name, "Baker");
  EXPECT_EQ(current().For, "Rent");
  EXPECT_EQ(current().PayeePayor, 2);
  EXPECT_EQ(PayeeLookup::PayeeListCacheState(), 3);
}

TEST_P(AddPayeeTest, AWindowButtonGoesOnToThatWindowOfTheNewPayee) {
  fake::Answers(*ui, {{"Baker", "", 1, 3}, {"Dunn", "", 1, 8}});
  int periodic = 0;
  // The periodic window opens once, for Baker as payee 3; its OK writes Set_No 12 for that payee.
  ui->onModal("frmPerTrans", [&periodic](kv::Form& f) {
    auto& w = static_cast<PeriodicTransactionsWindow&>(f);
    ++periodic;
    EXPECT_EQ(w.lblPerTrans(1).Caption(), "Baker");
    EXPECT_EQ(w.lblPerTrans(3).Caption(), "(3)");
    w.txtSetNum.Text = "12";
    kv::test::click(w.cmdPerTrans(PeriodicTransactionsWindow::OkButton));
  });
  ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
  EXPECT_EQ(add("Baker", ""), 1);
  EXPECT_EQ(periodic, 1) << "OK there goes back to the register";
  EXPECT_EQ(value("SELECT Set_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"), "12");
  // Dunn's answer opens no periodic window, and Dunn is added as payee 4, last in name order.
  EXPECT_EQ(add("Dunn", ""), 1);
  EXPECT_EQ(periodic, 1) << "OK in the new-payee window goes straight back";
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 3, 2, 4}));
}

TEST_P(AddPayeeTest, NamesCompareWhole) {
  // Reseeding makes Smithson payee 1 and Smith/Home payee 2. A new plain Smith matches neither, so
  // it is added as payee 3 and sorts before both.
  seed({{1, "Smithson", ""}, {2, "Smith", "Home"}});
  fake::Answers(*ui, {{"Smith", "", 1, 8}});
  EXPECT_EQ(add("Smith", ""), 1) << "neither Smithson nor Smith/Home is Smith";
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(rows("SELECT Pay_Name, Pay_For FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"), (Rows{{"Smith", ""}}));
}

TEST_P(AddPayeeTest, AnExistingPayeeShowsTheWindowAgainAndCancelAddsNothing) {
  const Rows before = payees();
  fake::Answers(*ui, {{"Adams", "", 1, 8}, {"Adams", "", 1, 0}});
  // The first answer names an existing payee, so the box is shown and the window opens again with
  // the same texts; the second answer ends the call without adding anything, and it returns 0.
  ui->expectMsgBox("Payee:\r\n     Adams\r\nalready exists.");
  EXPECT_EQ(add("Adams", ""), 0);
  ASSERT_EQ(fake::Calls().size(), 2u);
  EXPECT_EQ(fake::Calls()[1].name, "Adams") << "the texts survive the refusal";
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2}));
  // An empty name ends it too.
  fake::Answers(*ui, {{"  ", "", 1, 8}});
  EXPECT_EQ(add("x", ""), 0);
  EXPECT_EQ(payees(), before);
}

TEST_P(AddPayeeTest, AtTheLimitTheWindowNeverOpens) {
  auto& idx = PayeeIndexTable::PayeeIndex();
  // Fills memory and the stored count to 32000 payees, so the limit check fires before the window
  // would be shown.
  idx.assign(32001, 0);
  idx[0] = 32000;
  for (int i = 1; i <= 32000; ++i) idx[static_cast<size_t>(i)] = i;
  exec("UPDATE PayeeIdx SET Pay_No = 32000 WHERE Entity_No = 7 AND Index_No = 0");
  ui->expectMsgBox(" 32000 Payee/payors Limit Reached.\r\nCannot add new payee!");
  EXPECT_EQ(add("Baker", ""), 0);
  EXPECT_TRUE(fake::Calls().empty());
}

TEST_P(AddPayeeTest, AFailedIndexWriteLeavesNothing) {
  const Rows before = payees();
  const auto connection = LedgerConnection::SQLConnection();
  fake::Answers(*ui, {{"Baker", "", 1, 8}});
  ui->expectMsgBox("SQL Add Record Error 3146\r\nODBC--call failed.\r\nfor PAYIDX", kv::mb::Abort);
  // Fails every statement on PayeeIdx other than a SELECT; the payee written before the failure
  // must be undone with it, and the transaction depth must return to 0.
  connection->SetFaultHook(kv::FailWhere(
      [](const std::string& sql) { return sql.find("PayeeIdx") != std::string::npos && sql.rfind("SELECT", 0) != 0; },
      kv::RuntimeError(3146, "ODBC--call failed.")));
  EXPECT_EQ(add("Baker", ""), 0);
  connection->SetFaultHook(nullptr);
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "1"}, {"2", "2"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(connection->transactionDepth(), 0);
}

TEST_P(AddPayeeTest, InsideTheCallersTransactionThePayeeGoesWithItsRollback) {
  const Rows before = payees();
  fake::Answers(*ui, {{"Baker", "", 1, 8}});
  const auto connection = LedgerConnection::SQLConnection();
  // Inside a transaction the caller opened, the call neither commits nor ends it: the depth stays
  // at 1, and the caller's rollback removes both the payee and its index rows.
  connection->BeginTrans();
  EXPECT_EQ(add("Baker", ""), 1);
  EXPECT_EQ(connection->transactionDepth(), 1);
  connection->RollbackTrans();
  EXPECT_EQ(payees(), before);
  EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "1"}, {"2", "2"}}));
}

// The writes of new payee 3 "Baker" of entity 7, as their error boxes show them. The index
// insertion shifts the positions in one statement more on SQLite than on MariaDB.
std::vector<std::string> payeeWriteErrors(kv::Engine engine) {
  const std::string error = "3146\r\nODBC--call failed.\r\n";
  std::vector<std::string> errors = {"SQL Insert Error " + error + "for payee: 3"};
  // One payee insert comes first, then three PayeeIdx writes on MariaDB or four on SQLite, then
  // the payee update and the PayeeAE delete, giving six writes on MariaDB and seven on SQLite.
  errors.resize(engine == kv::Engine::SQLite ? 5 : 4, "SQL Add Record Error " + error + "for PAYIDX");
  errors.push_back("SQL Query Error " + error +
                   "\r\nUPDATE Payee SET Entity_No='7', Pay_No='3', Pay_Name='Baker', Pay_For=NULL, PayeePayor='1', "
                   "How_Often='0', How_OftenNo='0', Due_Date='1801-01-01', Set_No='0', MD='1' WHERE Entity_No = 7 AND "
                   "Pay_No = 3;");
  errors.push_back("SQL Query Error " + error +
                   "\r\nDELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 3 AND Line_No >= 0;");
  return errors;
}

TEST_P(AddPayeeTest, AFaultAtEveryWriteLeavesNothing) {
  const Rows before = payees();
  const auto connection = LedgerConnection::SQLConnection();
  const std::vector<std::string> errors = payeeWriteErrors(GetParam());
  // Fault n fails the n-th write; each must show its own box, roll back fully, and leave the table
  // and both index copies as before.
  for (std::size_t n = 1; n <= errors.size(); ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    fake::Answers(*ui, {{"Baker", "", 1, 8}});
    connection->SetFaultHook(kv::FailNthWrite(static_cast<int>(n), kv::RuntimeError(3146, "ODBC--call failed.")));
    ui->expectMsgBox(errors[n - 1], kv::mb::Abort);
    EXPECT_EQ(add("Baker", ""), 0);
    connection->SetFaultHook(nullptr);
    ASSERT_EQ(connection->transactionDepth(), 0);
    EXPECT_EQ(payees(), before);
    EXPECT_EQ(stored(), (Rows{{"0", "2"}, {"1", "1"}, {"2", "2"}}));
    EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2}));
  }
  // Without a fault the payee is made with those writes and no more.
  fake::Answers(*ui, {{"Baker", "", 1, 8}});
  // A fault set for the write after the last one never fires, which shows that the list above
  // covers every write the add makes.
  connection->SetFaultHook(kv::FailNthWrite(static_cast<int>(errors.size()) + 1, kv::RuntimeError(3146, "x")));
  EXPECT_EQ(add("Baker", ""), 1);
  connection->SetFaultHook(nullptr);
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 3, 2}));
}

// Another user renames Cole to Aaron, first in name order, while the new-payee window is open: as
// many payees as before, so nothing has read the index again. Baker's place found in the old
// copy is refused, nothing is added and the index is read again; the next try lands in order.
TEST_P(AddPayeeTest, ANameOrderAnotherUserChangedMeanwhileRefusesTheNewPayee) {
  // The fifth element runs while the window is open, so the rename lands after the index was read
  // and before Baker's place in it is written.
  fake::Answers(*ui, {{"Baker", "", 1, 8, [this] { otherRenamesPayee(2, "Aaron", 2, 1); }}});
  ui->expectMsgBox("Payee has been moved in the Payee index.\r\nReselect payee and try move again.");
  EXPECT_EQ(add("baker", ""), 0);
  EXPECT_EQ(payees(), (Rows{{"1", "Adams", "", "1"}, {"2", "Aaron", "", "1"}}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{2, 1}));
  fake::Answers(*ui, {{"Baker", "", 1, 8}});
  EXPECT_EQ(add("baker", ""), 1);
  // The second try reads the new order, so Baker lands after Aaron and Adams.
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"AARON", "ADAMS", "BAKER"}));
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{2, 1, 3}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AddPayeeTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
