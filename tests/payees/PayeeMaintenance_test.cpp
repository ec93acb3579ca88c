// Payee maintenance as the register opens it: the payee box, the window turns and the moves
// between them by the navigation table, stepping, the payee "Void", and what the periodic,
// automatic-entry (with Copy to) and address turns store.
#include "payees/PayeeMaintenance.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FiscalMonths.h"
#include "desktop/ThreeButtonQuestion.h"
#include "dialogs/PickListDialog.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerEdits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/AddressRecords.h"
#include "payees/AutoEntryTurn.h"
#include "payees/MaintainedPayee.h"
#include "payees/NameWindowScript.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeFixture.h"
#include "payees/AddressInfo.h"
#include "payees/AddressListWindow.h"
#include "payees/AddressWindow.h"
#include "payees/AutoEntryEditor.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/LockWaitWatch.h"
#include "support/TempFolder.h"
#include "support/TwoPrograms.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

using namespace PayeeMaintenance;
using Rows = kvtest::EntityFixture::Rows;
using PT = PeriodicTransactionsWindow;

TEST(NavigationTableTest, EveryCodeOfTheFourWindows) {
  // Per window, codes 0..12: 'b' back to the payee box, '<' previous payee, '>' next payee, or
  // the window reached: N name, P periodic, E automatic entries, A address.
  const std::pair<Window, std::string> table[] = {{Window::Name, "bb<PAb>Ebbbbb"},
                                                  {Window::Periodic, "b<N>EbbbbAbbb"},
                                                  {Window::AutoEntries, "bb<Pbb>NbbbbA"},
                                                  {Window::Address, "bbbb<>bNPEbbb"}};
  for (const auto& [from, moves] : table)
    for (std::int16_t code = 0; code <= 12; ++code) {
      const Step step = NavigationStep(from, code);
      char got = 'b';
      if (step.payeeStep != 0) got = step.payeeStep < 0 ? '<' : '>';
      if (step.toWindow) got = "NPEA"[static_cast<int>(step.to)];
      EXPECT_EQ(got, moves[static_cast<std::size_t>(code)]) << "window " << static_cast<int>(from) << " code " << code;
    }
}

// Payees 1 Adams, 2 Brown and 3 Young of entity 7 in name order.
class MaintenanceTest : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentYear(2024);
    FiscalMonths::SetCalendarMonthTables();
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    kvtest::ResetUserProfiles();
    UnloadPeriodicWindow();
    MaintainedPayee::reset();
    AccountRecords::reset();
    AddressRecords::reset();
    AutoEntryEditor::UnloadAutoEntryWindow();
    DestroyAutoEntryWindow();
    AddressInfo::reset();
    AddressList::reset();
    kvtest::fakechgpayname::reset();
    FiscalMonths::reset();
  }
  // The payee box: what it opens with ("*": anything), then a name typed and OK (or, with an
  // empty name, Close).
  void box(const std::string& shows, const std::string& typed, const std::string& caption = "") {
    ui->onModal("frmPayBox", [=](kv::Form& f) {
      auto& w = static_cast<PayeeBoxDialog&>(f);
      if (shows != "*") {
        EXPECT_EQ(w.cboPayBox.Text(), shows);
      }
      if (!caption.empty()) {
        EXPECT_EQ(w.Caption(), caption);
      }
      if (typed.empty()) {
        kv::test::click(w.cmdPayBox(PayeeBoxDialog::CloseButton));
        return;
      }
      w.cboPayBox.Text = typed;
      kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
    });
  }
  // The periodic window for the payee named, answered by the script.
  void periodic(const std::string& payee, std::function<void(PT&)> script) {
    ui->onModal("frmPerTrans", [=](kv::Form& f) {
      auto& w = static_cast<PT&>(f);
      EXPECT_EQ(w.lblPerTrans(1).Caption(), payee);
      script(w);
    });
  }
  std::vector<std::int32_t> memory() const {
    const auto& idx = PayeeIndexTable::PayeeIndex();
    return {idx.begin() + 1, idx.begin() + 1 + idx[0]};
  }
  // The automatic-entry window for the payee named, then its button (8 OK, 4 Copy to, ...).
  void entries(const std::string& payee, int button) {
    ui->onModal("frmAutoEntry3", [=](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      EXPECT_EQ(w.lblAutoEntry(1).Caption(), payee);
      kv::test::click(w.cmdAutoEntry(button));
    });
  }
  // Payee 1's automatic entry: code 16 on account 5 LOAN.
  void seedLines() {
    exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 1, 0, 5, 16, 7)");
  }
  void start(std::int16_t command, std::int32_t payee) {
    current().PayNo = payee;
    MemorisedEntryMenu(command, "Periodic Transactions");
  }
  // Adams, Brown and Young afresh, then two programs at once on entity 7 in 2024, neither's lock
  // wait watched; this program's own connection is let go meanwhile.
  kvtest::TwoOutputs freshTwoPrograms(
      const std::function<std::string(const std::string& who, kvtest::OtherProgram& program)>& work) {
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    MaintainedPayee::reset();
    std::optional<kvtest::LockWaitWatch> unwatched;
    other.reset();
    const kvtest::TwoOutputs outputs = twoPrograms(Entity, 2024, unwatched, "", work);
    other = ledger->connect();
    return outputs;
  }
};

TEST_P(MaintenanceTest, NextStoresTheNewDueDateAndCancelGoesBackToThePayeeBox) {
  box("Brown", "Brown", "Periodic Transactions");
  periodic("Brown", [](PT& w) {
    EXPECT_EQ(w.lblPerTrans(0).Caption(), "Payee:");
    EXPECT_EQ(w.lblPerTrans(3).Caption(), "(2)");
    w.txtDate.SetFocus();
    w.txtDate.Text = "Jan 15 25";
    kv::test::pressKey(w, kv::key::PageDown);
  });
  ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
  periodic("Young", [](PT& w) { kv::test::click(w.cmdPerTrans(PT::CancelButton)); });
  box("Young", "");
  start(3, 2);
  EXPECT_EQ(rows("SELECT Pay_No, Due_Date FROM Payee WHERE Entity_No = 7 AND Due_Date > '1900-01-01'"),
            (Rows{{"2", "2025-01-15"}}));
}

TEST_P(MaintenanceTest, PrevWrapsAndCancelAfterAnEditStoresNothing) {
  box("", "Adams");
  periodic("Adams", [](PT& w) { kv::test::click(w.cmdPerTrans(PT::PrevButton)); });
  periodic("Young", [](PT& w) {
    w.txtSetNum.Text = "9";
    kv::test::click(w.cmdPerTrans(PT::CancelButton));
  });
  ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
  box("Young", "");
  start(3, 0);
  EXPECT_EQ(value("SELECT MAX(Set_No) FROM Payee WHERE Entity_No = 7"), "0");
}

// The server ends the program's session before the payee box: the loss is told once, and a name
// searched for on the lost ledger is not reported missing; Close leaves.
TEST_P(MaintenanceTest, ANameSearchedOnALostSessionIsNotReportedMissing) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  LedgerConnection::EnsureConnection();
  const auto& program = LedgerConnection::SQLConnection();
  exec("KILL CONNECTION " + program->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText());
  ui->expectMsgBoxStartingWith("The connection to the database server was lost:\r\n");
  ui->onModal("frmPayBox", [](kv::Form& f) {
    auto& w = static_cast<PayeeBoxDialog&>(f);
    w.cboPayBox.Text = "Brown";
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::CloseButton));
  });
  start(3, 2);
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(MaintenanceTest, ThePayeeVoidCannotBeChanged) {
  seed({{0, "Void", ""}, {1, "Adams", ""}});
  box("", "Void");
  ui->expectMsgBox("Payee:\r\n     Void (0)\r\ncannot be changed.");
  box("", "");
  start(3, 0);
}

TEST_P(MaintenanceTest, TheWindowsLeadToEachOtherAndBack) {
  box("Adams", "Adams");
  periodic("Adams", [](PT& w) { kv::test::click(w.cmdPerTrans(PT::AutoEntriesButton)); });
  entries("Adams", 12);  // Address Info...
  ui->onModal("frmAdrInfo", [](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    EXPECT_EQ(w.lblPayNam(1).Caption(), "Payee: Adams");
    EXPECT_EQ(w.lblPayNam(2).Caption(), "For:  (1)");
    EXPECT_EQ(w.lblAddressNo.Caption(), "");
    EXPECT_EQ(w.txtAdrInfo(0).Text(), "Adams");
    kv::test::click(w.cmdAdrInfo(8));  // Periodic Transactions...
  });
  periodic("Adams", [](PT& w) { kv::test::click(w.cmdPerTrans(PT::ChangeNameButton)); });
  kvtest::fakechgpayname::Answers(*ui, {{"Adams", "", 1, 0}});
  box("Adams", "", "Change or Delete Payee/Payor Name");
  start(3, 1);
  EXPECT_EQ(kvtest::fakechgpayname::Calls().size(), 1u);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(value("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 1"), "0") << "nothing typed";
}

TEST_P(MaintenanceTest, TheAddressTurnStoresANewAddressAndUnassignsAnEmptyOne) {
  box("Brown", "Brown");
  ui->onModal("frmAdrInfo", [](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    w.txtAdrInfo(1).Text = "1 Main Street";
    kv::test::click(w.cmdAdrInfo(1));
  });
  box("Brown", "");
  start(9, 2);
  const std::string address = value("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 2");
  EXPECT_NE(address, "0");
  EXPECT_EQ(rows("SELECT Name, Company FROM Address WHERE Address_No = " + address),
            (Rows{{"Brown", "1 Main Street"}}));
  // Emptied but for the name: unassigned after the question, the address row kept.
  box("Brown", "Brown");
  ui->onModal("frmAdrInfo", [address](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    EXPECT_EQ(w.lblAddressNo.Caption(), "Address (" + address + ")");
    w.txtAdrInfo(1).Text = "";
    kv::test::click(w.cmdAdrInfo(1));
  });
  ui->expectMsgBox("Unassign address? ", kv::mb::Yes);
  box("Brown", "");
  start(9, 2);
  EXPECT_EQ(value("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Address WHERE Address_No = " + address), "1");
}

// Another program changes Brown's address, or his link to it, while his address window shows it,
// and this user then changes a line there: another line's change holds beside this user's; a
// change of the same line, or of the link (unassigned, or another address given him), refuses the
// user's with "The change was not saved." and is kept.
TEST_P(MaintenanceTest, AnotherProgramsChangeOfTheAddressOrItsLinkHolds) {
  struct Case {
    const char* name;
    int address;         // Brown's when the window opens (0: none)
    const char* change;  // the other program's, while the window is open
    bool refused;
    Rows stored;  // Brown's link, and Name, Company, Street of address 4
  };
  const Case cases[] = {
      {"another line", 4, "UPDATE Address SET Street = '9 Elm' WHERE Address_No = 4", false,
       {{"4", "Brown", "Typed Co", "9 Elm"}}},
      {"the same line", 4, "UPDATE Address SET Company = 'Their Co' WHERE Address_No = 4", true,
       {{"4", "Brown", "Their Co", "1 Main"}}},
      {"the link taken away", 4, "UPDATE Payee SET Address_No = 0 WHERE Entity_No = 7 AND Pay_No = 2", true,
       {{"0", "Brown", "Old Co", "1 Main"}}},
      {"another address given", 0, "UPDATE Payee SET Address_No = 4 WHERE Entity_No = 7 AND Pay_No = 2", true,
       {{"4", "Brown", "Old Co", "1 Main"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM Address");
    exec("INSERT INTO Address (Address_No, Name, Company, Street) VALUES (4, 'Brown', 'Old Co', '1 Main')");
    exec("UPDATE Payee SET Address_No = " + std::to_string(c.address) + " WHERE Entity_No = 7 AND Pay_No = 2");
    box("Brown", "Brown");
    ui->onModal("frmAdrInfo", [&](kv::Form& f) {
      auto& w = static_cast<AddressWindow&>(f);
      exec(c.change);
      w.txtAdrInfo(1).Text = "Typed Co";
      kv::test::click(w.cmdAdrInfo(1));
    });
    if (c.refused) ui->expectMsgBox(LedgerEdits::NotSavedMessage);
    box("Brown", "");
    start(9, 2);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT p.Address_No, a.Name, a.Company, a.Street FROM Payee p, Address a WHERE p.Entity_No = 7 "
                   "AND p.Pay_No = 2 AND a.Address_No = 4"),
              c.stored);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Address"), "1") << "no address added";
  }
}

// This user opens the global address list from Brown's address window and closes it, changes
// Brown's company there, and then, in Adams's window, opens the list again and uses the row of
// Brown's address: the list shows the company as stored, and the command acts, where the list kept
// what it first read and took the user's own change for another user's ("has been changed since
// the list was read").
TEST_P(MaintenanceTest, TheAddressListShowsTheAddressThisUserHasJustStored) {
  kvtest::TempFolder settings;
  kv::SetWindowsFolder(settings.path());
  enum class Command { Assign, UsedBy };
  for (const Command command : {Command::Assign, Command::UsedBy}) {
    SCOPED_TRACE(command == Command::Assign ? "Assign" : "Used by Payee");
    exec("DELETE FROM Address");
    exec("INSERT INTO Address (Address_No, Name, Company) VALUES (4, 'Brown', 'Old Co')");
    exec("UPDATE Payee SET Address_No = 0 WHERE Entity_No = 7");
    exec("UPDATE Payee SET Address_No = 4 WHERE Entity_No = 7 AND Pay_No = 2");
    AddressList::reset();
    box("Brown", "Brown");
    ui->onModal("frmAdrInfo", [this](kv::Form& f) {
      auto& w = static_cast<AddressWindow&>(f);
      ui->onModal("frmListAdr", [](kv::Form& l) { kv::test::click(static_cast<AddressListWindow&>(l).cmdListAdr(2)); });
      kv::test::click(w.cmdAdrInfo(6));
      w.txtAdrInfo(1).Text = "New Co";
      kv::test::click(w.cmdAdrInfo(1));
    });
    box("Brown", "Adams");
    ui->onModal("frmAdrInfo", [&](kv::Form& f) {
      auto& w = static_cast<AddressWindow&>(f);
      ui->onModal("frmListAdr", [&](kv::Form& l) {
        auto& list = static_cast<AddressListWindow&>(l);
        const int row = list.FindAddressRow(4);
        ASSERT_GT(row, 0);
        EXPECT_EQ(list.flexListAdr.TextMatrix(row, 2)(), "New Co");
        list.flexListAdr.Row = row;
        if (command == Command::Assign) {
          kv::test::click(list.cmdListAdr(0));
          return;
        }
        ui->onModal("frmListbox", [](kv::Form& p) {
          auto& pick = static_cast<PickListDialog&>(p);
          EXPECT_EQ(pick.Caption(), "Payees using address - Brown(4)");
          kv::test::click(pick.cmdListBox(2));
        });
        list.UsedByPayee();
        kv::test::click(list.cmdListAdr(2));
      });
      kv::test::click(w.cmdAdrInfo(6));
      if (command == Command::UsedBy) kv::test::click(w.cmdAdrInfo(2));
    });
    box("Adams", "");
    start(9, 2);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Pay_No, Address_No FROM Payee WHERE Entity_No = 7 AND Address_No <> 0 ORDER BY Pay_No"),
              command == Command::Assign ? (Rows{{"1", "4"}, {"2", "4"}}) : (Rows{{"2", "4"}}));
    EXPECT_EQ(rows("SELECT Name, Company FROM Address"), (Rows{{"Brown", "New Co"}}));
  }
  AddressList::reset();  // its settings are written while their folder is there
}

// An address unassigned in the window while another program has given Brown another: his link to
// that one is kept.
TEST_P(MaintenanceTest, AnUnassignKeepsALinkAnotherProgramMadeMeanwhile) {
  exec("INSERT INTO Address (Address_No, Name, Company) VALUES (4, 'Brown', 'Old Co'), (5, 'Brown', 'New Co')");
  exec("UPDATE Payee SET Address_No = 4 WHERE Entity_No = 7 AND Pay_No = 2");
  box("Brown", "Brown");
  ui->onModal("frmAdrInfo", [&](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    exec("UPDATE Payee SET Address_No = 5 WHERE Entity_No = 7 AND Pay_No = 2");
    w.txtAdrInfo(1).Text = "";
    kv::test::click(w.cmdAdrInfo(1));
  });
  ui->expectMsgBox("Unassign address? ", kv::mb::Yes);
  ui->expectMsgBox(LedgerEdits::NotSavedMessage);
  box("Brown", "");
  start(9, 2);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(value("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"), "5");
}

// A user who may only look (no Add, Change or Delete right of payees, periodic data, automatic
// entries or addresses) moves and looks through the windows of payees with a multiple
// distribution, an address and a name the name window would show in other letters: no refusal,
// no question, and nothing written. Only a store asks for the right.
TEST_P(MaintenanceTest, AUserWhoMayOnlyLookMovesAndLooksWithoutARefusal) {
  std::vector<std::pair<int, int>> cleared;
  for (int function : {221, 222, 223, 228})
    for (int right : {kvtest::RightAdd, kvtest::RightChange, kvtest::RightDelete}) cleared.emplace_back(function, right);
  kvtest::MakeUserProfiles({{"READER", "pw", cleared}});
  kvtest::LogOn("READER");
  seedLines();
  exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 2, 0, 5, 16, 3)");
  exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 2, 1, 5, 16, 4)");
  exec("UPDATE Payee SET MD = 1, Pay_Name = 'brown', Address_No = 4 WHERE Entity_No = 7 AND Pay_No = 2");
  exec("INSERT INTO Address (Address_No, Name, Company) VALUES (4, 'brown', '1 Main Street')");
  const auto stored = [this] {
    return std::pair(rows("SELECT Pay_No, Pay_Name, MD, Address_No, Due_Date FROM Payee WHERE Entity_No = 7 ORDER BY Pay_No"),
                     rows("SELECT Pay_No, Line_No, Account_No, Pay_Action, Amount FROM PayeeAE WHERE Entity_No = 7 "
                          "ORDER BY Pay_No, Line_No"));
  };
  const auto before = stored();
  const auto press = [](const char* window, const char* payee, int button) {
    return [=](kv::Form& f) {
      if (auto* w = dynamic_cast<AutoEntryWindow*>(&f)) {
        EXPECT_EQ(w->lblAutoEntry(1).Caption(), payee) << window;
        kv::test::click(w->cmdAutoEntry(button));
      } else if (auto* a = dynamic_cast<AddressWindow*>(&f)) {
        EXPECT_EQ(a->lblPayNam(1).Caption(), std::string("Payee: ") + payee) << window;
        kv::test::click(a->cmdAdrInfo(button));
      } else if (auto* n = dynamic_cast<PayeeNameWindow*>(&f)) {
        EXPECT_EQ(n->lblChgPayName(1).Caption(), payee) << window;
        kv::test::click(n->cmdChgPayName(button));
      }
    };
  };
  box("brown", "Brown");
  // Looking at the lines of a multiple distribution the user may not change, then Escape, leaves
  // without a question.
  ui->onModal("frmAutoEntry3", [](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    EXPECT_EQ(w.grdAutoEntry.GetText(1, 1), "*** Multiple Distribution");
    for (int row : {2, 3, 1}) {
      w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColAccount, row);
      w.ActivateEntryRow(row);
    }
    kv::test::pressKey(w, kv::key::Escape);
  });
  box("brown", "Brown");
  ui->onModal("frmAutoEntry3", press("entries", "brown", 6));                   // Next
  ui->onModal("frmAutoEntry3", press("entries", "Young", 2));                   // Prev
  ui->onModal("frmAutoEntry3", press("entries", "brown", 7));                   // Change Name...
  ui->onModal("frmChgPayName", press("name", "brown", PayeeNameWindow::AddressButton));
  ui->onModal("frmAdrInfo", press("address", "brown", 4));                      // Prev
  ui->onModal("frmAdrInfo", press("address", "Adams", 5));                      // Next
  ui->onModal("frmAdrInfo", press("address", "brown", 7));                      // Change Name...
  ui->onModal("frmChgPayName", press("name", "brown", PayeeNameWindow::NextButton));
  ui->onModal("frmChgPayName", press("name", "Young", PayeeNameWindow::AutoEntriesButton));
  ui->onModal("frmAutoEntry3", press("entries", "Young", 9));                   // Cancel
  box("Young", "");
  start(4, 2);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(stored(), before);
}

TEST_P(MaintenanceTest, AutomaticEntriesAreStoredWithACode35PaymentOnItsAccount) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 5, 2024)");
  current().PayNo = 1;
  current().LoadEntries = 1;
  PayeeRecords::ReadPayeeRecord(current());
  AutoEntryLinesTable::AutoEntryLines lines;
  lines.Action[0] = 16;
  lines.Account[0] = 5;
  lines.Amount[0] = 700;
  lines.Action[1] = -1;  // dropped
  lines.Action[2] = 35;
  lines.Account[2] = 5;
  lines.Amount[2] = 1250;
  lines.Memo[2] = "dropped below code 120";
  std::int32_t number = 1, position = 1;
  EXPECT_TRUE(AutoEntryTurn::StoreAutoEntries(current(), lines, {}, 0, number, position));
  EXPECT_EQ(rows("SELECT Line_No, Pay_Action, Account_No, Amount FROM PayeeAE WHERE Entity_No = 7 AND "
                 "Pay_No = 1 ORDER BY Line_No"),
            (Rows{{"0", "16", "5", "7"}, {"1", "35", "5", "0"}}));
  EXPECT_EQ(value("SELECT Payment FROM Balances WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024"), "-12.5");
}

// Brown's automatic entry: Rent 1,450.00 (a constant amount), its memo line, then "End Entries".
// A row inserted above line 1 or line 2 and left empty, then OK: both lines the window showed are
// stored, closed up around the dropped row.
TEST_P(MaintenanceTest, ARowInsertedAndLeftEmptyDropsNoLineAfterIt) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 6, 'RENT', 30100)");
  for (const int above : {1, 2}) {
    SCOPED_TRACE("inserted above line " + std::to_string(above));
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2");
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount, Pay_Memo) VALUES "
         "(7, 2, 0, 6, 104, 1450, NULL), (7, 2, 1, 0, 120, 0, 'Apartment 4B')");
    box("Brown", "Brown");
    ui->onModal("frmAutoEntry3", [above](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColAmount, above);
      kv::test::click(w.cmdAutoEntry(13));
      EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, above), "");
      EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 3), "Apartment 4B");
      kv::test::click(w.cmdAutoEntry(8));
    });
    box("Brown", "");
    start(4, 2);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Line_No, Account_No, Pay_Action, Amount, COALESCE(Pay_Memo, '') FROM PayeeAE "
                   "WHERE Entity_No = 7 AND Pay_No = 2 ORDER BY Line_No"),
              (Rows{{"0", "6", "104", "1450", ""}, {"1", "0", "120", "0", "Apartment 4B"}}));
  }
}

// Another program changes the loan's Payment while Brown's automatic-entry window shows it on his
// code-35 line, and this user then changes only his other line's amount: the Payment stays as the
// other program left it. A Payment the user typed over it is stored.
TEST_P(MaintenanceTest, APaymentTheUserLeftAsShownIsNotWrittenBack) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 5, 2024)");
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "payment typed" : "payment left");
    exec("UPDATE Balances SET Payment = -12.5 WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024");
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2");
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES "
         "(7, 2, 0, 5, 104, 3), (7, 2, 1, 5, 35, 0)");
    box("Brown", "Brown");
    ui->onModal("frmAutoEntry3", [&](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      EXPECT_EQ(kv::Trim(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 2)), "12.50");
      exec("UPDATE Balances SET Payment = -20 WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024");
      EXPECT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 1, "4.00"));
      if (typed) {
        EXPECT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 2, "15.00"));
      }
      kv::test::click(w.cmdAutoEntry(8));
    });
    box("Brown", "");
    start(4, 2);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Line_No, Pay_Action, Amount FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2 ORDER BY Line_No"),
              (Rows{{"0", "104", "4"}, {"1", "35", "0"}}));
    EXPECT_EQ(value("SELECT Payment FROM Balances WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024"),
              typed ? "-15" : "-20");
  }
}

// Brown's code-35 line names LOAN (5), whose Payment the window shows; another user deletes LOAN
// (its row kept under the deletion mark, or gone from the ledger) while the window is open, and
// this user then types a new Payment there: nothing is stored, the user is told what became of
// LOAN, and no Payment (nor account row) is written for it.
TEST_P(MaintenanceTest, APaymentIsNotWrittenIntoAnAccountAnotherUserDeleted) {
  struct Case {
    const char* name;
    const char* change;  // the other user's, while the window shows the line
    std::string box;
    Rows loan;  // LOAN's row and its balances' Payment afterwards
  };
  const Case cases[] = {
      {"deleted", "UPDATE Accounts SET Account_Name = '~Del~LOAN(5)' WHERE Entity_No = 7 AND Account_No = 5",
       "Account:\r\n     LOAN (5)\r\nhas been deleted.", {{"~Del~LOAN(5)", "-12.5"}}},
      {"gone", "DELETE FROM Accounts WHERE Entity_No = 7 AND Account_No = 5",
       "Account:\r\n     (5)\r\nis no longer in the ledger.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM Accounts WHERE Entity_No = 7");
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Payment) VALUES (7, 5, 2024, -12.5)");
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2");
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 2, 0, 5, 35, 0)");
    const Rows lines = rows("SELECT Line_No, Account_No, Pay_Action, Amount FROM PayeeAE WHERE Entity_No = 7");
    box("Brown", "Brown");
    ui->onModal("frmAutoEntry3", [&](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 1), "LOAN");
      exec(c.change);
      EXPECT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 1, "15.00"));
      kv::test::click(w.cmdAutoEntry(8));
    });
    ui->expectMsgBox(c.box).expectMsgBox(LedgerEdits::NotSavedMessage);
    box("Brown", "");
    start(4, 2);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT a.Account_Name, b.Payment FROM Accounts a LEFT JOIN Balances b ON b.Entity_No = 7 AND "
                   "b.Account_No = 5 AND b.Yr = 2024 WHERE a.Entity_No = 7"),
              c.loan);
    EXPECT_EQ(rows("SELECT Line_No, Account_No, Pay_Action, Amount FROM PayeeAE WHERE Entity_No = 7"), lines);
  }
}

// Another program posts a row of Adams into the loan account's journal while this one stores
// Adams's automatic entries with a code-35 payment on that account: the posting holds Adams's row
// (posting takes the account's row, then the payee's, then the balances) and writes the loan's
// balances once this program waits for Adams's row. This program takes its rows in the same
// order, the payment's account, then the payee, then the balances: the posting's balances are
// free, and both are done.
TEST_P(MaintenanceTest, AutomaticEntriesWithAPaymentAndAPostingOfThePayeeAreBothDone) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 5, 2024)");
  setting("LockWaitMs", "30000");
  LedgerConnection::reset();
  QueryRunner::reset();
  PayeeIndexTable::reset();
  std::optional<kvtest::LockWaitWatch> watch;
  other.reset();
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"),
      [&](const std::string& who) {
        if (who == "first") watch.emplace(*ledger);
        LedgerConnection::SetCurrentEntityNo(Entity);
        LedgerConnection::SetCurrentYear(2024);
        LedgerConnection::EnsureConnection();
      },
      [&](const std::string& who, kvtest::OtherProgram& program) {
        if (who == "second") {
          const auto posting = ledger->connect();
          posting->BeginTrans();
          // Work of its own first, as a posting has done by then.
          for (int number = 1; number <= 50; ++number)
            posting->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (7, 2030, ?, 'x')",
                             {number});
          posting->execute("UPDATE Payee SET Pay_For = Pay_For WHERE Entity_No = 7 AND Pay_No = 1", {});
          program.tell();
          program.hear();
          posting->execute("UPDATE Balances SET Balance3 = Balance3 + 1 WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024", {});
          posting->RollbackTrans();
          return std::string("posted\n");
        }
        program.hear();
        current().PayNo = 1;
        current().LoadEntries = 1;
        PayeeRecords::ReadPayeeRecord(current());
        AutoEntryLinesTable::AutoEntryLines lines;
        lines.Action[0] = 35;
        lines.Account[0] = 5;
        lines.Amount[0] = 1250;
        std::int32_t number = 1, position = 1;
        bool stored = false;
        const bool waited = watch->releaseOnceWaiting(
            *LedgerConnection::SQLConnection(), [&] { stored = AutoEntryTurn::StoreAutoEntries(current(), lines, {}, 0, number, position); },
            [&] { program.tell(); });
        return std::string(waited ? "waited, " : "did not wait, ") + (stored ? "stored\n" : "not stored\n");
      });
  other = ledger->connect();
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "posted\n");
  EXPECT_EQ(outputs.first, "waited, stored\n");
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT Line_No, Pay_Action, Account_No FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 1"),
            (Rows{{"0", "35", "5"}}));
  EXPECT_EQ(value("SELECT Payment FROM Balances WHERE Entity_No = 7 AND Account_No = 5 AND Yr = 2024"), "-12.5");
}

// Another program holds Brown's row past the lock-wait ladder while this one stores the due date
// typed in Brown's periodic window (on the way to his automatic entries), and gives him set 5 in
// the same transaction, which it commits while this program tells its user that the change was
// not saved. Memory holds Brown as the ledger does then: his periodic window, shown again, has set
// 5 and no due date, never the refused date as if it were stored.
TEST_P(MaintenanceTest, APeriodicChangeAnotherProgramsLockRefusesIsNotKept) {
  std::optional<kvtest::LockWaitWatch> unwatched;
  other.reset();
  const kvtest::TwoOutputs outputs = twoPrograms(Entity, 2024, unwatched, "",
      [&](const std::string& who, kvtest::OtherProgram& program) {
        if (who == "second") {
          const auto mine = ledger->connect();
          mine->BeginTrans();
          mine->execute("UPDATE Payee SET Set_No = 5 WHERE Entity_No = 7 AND Pay_No = 2", {});
          program.tell();
          program.hear();  // the refusal is shown
          mine->CommitTrans();
          program.tell();
          return std::string("committed\n");
        }
        program.hear();
        std::string out;
        box("Brown", "Brown");
        periodic("Brown", [](PT& w) {
          w.txtDate.SetFocus();
          w.txtDate.Text = "Jan 15 25";
          kv::test::click(w.cmdPerTrans(PT::AutoEntriesButton));
        });
        ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
        ui->expectMsgBoxStartingWith("Database is currently busy.", kv::mb::No);
        ui->expectMsgBox(LedgerEdits::NotSavedMessage);
        entries("Brown", 12);  // Address Info...
        ui->onModal("frmAdrInfo", [](kv::Form& f) { kv::test::click(static_cast<AddressWindow&>(f).cmdAdrInfo(8)); });
        periodic("Brown", [&out](PT& w) {
          out += "date: " + kv::Trim(w.txtDate.Text()) + ", set: " + kv::Trim(w.txtSetNum.Text()) + "\n";
          kv::test::click(w.cmdPerTrans(PT::CancelButton));
        });
        box("Brown", "");
        const kvtest::BoxHook commitWhileRefused(*ui, kvtest::BoxHook::Hook([&](const std::string& prompt) {
          if (prompt != LedgerEdits::NotSavedMessage) return;
          program.tell();
          program.hear();
        }));
        start(3, 2);
        if (!ui->allAnswered()) out += "an expected box was not shown\n";
        return out;
      });
  other = ledger->connect();
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "committed\n");
  EXPECT_EQ(outputs.first, "date: , set: 5\n");
  EXPECT_EQ(rows("SELECT Set_No, Due_Date FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"), (Rows{{"5", ""}}));
}

// Another program changes one part of Brown (his lines, his name or "for" text, his type, his
// periodic data or set number) while this program's periodic, automatic-entry or name window
// holds him open, and this program's user then changes another part there: the other program's
// change holds beside this user's. A change of the part the window changes itself refuses the
// user's with "The change was not saved.", and Brown is read again as the ledger holds him.
TEST_P(MaintenanceTest, AnotherProgramsChangeOfAPartTheTurnLeftAloneHolds) {
  enum class Turn { Periodic, Entries, Name };
  struct Case {
    const char* name;
    const char* change;  // the other program's, on Brown, while the window is open
    Turn turn;           // the periodic window's due date, a line's amount, or the name window's type
    bool refused;
    Rows payee;  // Brown's name, for text, type, set number, due date, how often
    std::string amount;  // of his one line
  };
  const Case cases[] = {
      {"lines, then the periodic window", "UPDATE PayeeAE SET Amount = 9 WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Periodic, false, {{"Brown", "", "1", "0", "2025-01-15", "0"}}, "9"},
      {"for text, then the periodic window", "UPDATE Payee SET Pay_For = 'Rent' WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Periodic, false, {{"Brown", "Rent", "1", "0", "2025-01-15", "0"}}, "3"},
      {"set number, then the periodic window", "UPDATE Payee SET Set_No = 5 WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Periodic, false, {{"Brown", "", "1", "5", "2025-01-15", "0"}}, "3"},
      {"how often, then the periodic window", "UPDATE Payee SET How_Often = 5 WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Periodic, true, {{"Brown", "", "1", "0", "", "5"}}, "3"},
      {"due date, then the automatic entries",
       "UPDATE Payee SET Due_Date = '2025-03-01' WHERE Entity_No = 7 AND Pay_No = 2", Turn::Entries, false,
       {{"Brown", "", "1", "0", "2025-03-01", "0"}}, "4"},
      {"name, then the automatic entries", "UPDATE Payee SET Pay_Name = 'Browne' WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Entries, false, {{"Browne", "", "1", "0", "", "0"}}, "4"},
      {"lines, then the automatic entries", "UPDATE PayeeAE SET Amount = 9 WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Entries, true, {{"Brown", "", "1", "0", "", "0"}}, "9"},
      {"lines, then the name window", "UPDATE PayeeAE SET Amount = 9 WHERE Entity_No = 7 AND Pay_No = 2", Turn::Name,
       false, {{"Brown", "", "2", "0", "", "0"}}, "9"},
      {"periodic data, then the name window",
       "UPDATE Payee SET Due_Date = '2025-03-01', How_Often = 5, Set_No = 4 WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Name, false, {{"Brown", "", "2", "4", "2025-03-01", "5"}}, "3"},
      {"for text, then the name window", "UPDATE Payee SET Pay_For = 'Rent' WHERE Entity_No = 7 AND Pay_No = 2",
       Turn::Name, true, {{"Brown", "Rent", "1", "0", "", "0"}}, "3"},
  };
  seedLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2");
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 2, 0, 5, 104, 3)");
    const kvtest::TwoOutputs outputs = freshTwoPrograms([&](const std::string& who, kvtest::OtherProgram& program) {
      if (who == "second") {
        program.hear();  // the window is open
        ledger->connect()->execute(c.change, {});
        program.tell();
        return std::string("changed\n");
      }
      // The other program's change is committed while the window shows Brown.
      const auto meanwhile = [&program] {
        program.tell();
        program.hear();
      };
      if (c.turn == Turn::Name) {
        current().PayNo = 2;
        current().LoadEntries = 1;
        PayeeRecords::ReadPayeeRecord(current());
        kvtest::fakechgpayname::Answers(*ui, {{"Brown", "", 2, 8, meanwhile}});
      } else {
        box("Brown", "Brown");
        if (c.turn == Turn::Periodic) {
          periodic("Brown", [&](PT& w) {
            meanwhile();
            w.txtDate.SetFocus();
            w.txtDate.Text = "Jan 15 25";
            kv::test::click(w.cmdPerTrans(PT::OkButton));
          });
          ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
        } else {
          ui->onModal("frmAutoEntry3", [&](kv::Form& f) {
            auto& w = static_cast<AutoEntryWindow&>(f);
            meanwhile();
            EXPECT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 1, "4.00"));
            kv::test::click(w.cmdAutoEntry(8));
          });
        }
        box(c.payee[0][0], "");  // the payee as the ledger then holds him
      }
      if (c.refused) ui->expectMsgBox(LedgerEdits::NotSavedMessage);
      if (c.turn == Turn::Name) {
        std::int32_t number = 2, position = 2;
        std::string title;
        std::int16_t code = 0;
        PayeeChanges::ChangeNameTurn(number, position, title, code);
      } else {
        start(c.turn == Turn::Periodic ? 3 : 4, 2);
      }
      std::string out;
      if (!ui->allAnswered()) out += "an expected box was not shown\n";
      // Memory holds Brown as the ledger does.
      out += "memory: " + kv::RTrim(current().For) + " " + std::to_string(current().PayeePayor) + " " +
             std::to_string(current().HowOften) + " " + kv::GeneralNumber(current().Lines.Amount[0] / 100) + "\n";
      return out;
    });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "changed\n");
    EXPECT_EQ(rows("SELECT Pay_Name, Pay_For, PayeePayor, Set_No, Due_Date, How_Often FROM Payee WHERE Entity_No = 7 "
                   "AND Pay_No = 2"),
              c.payee);
    EXPECT_EQ(rows("SELECT Line_No, Pay_Action, Account_No, Amount FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 2"),
              (Rows{{"0", "104", "5", c.amount}}));
    const Rows& p = c.payee;
    EXPECT_EQ(outputs.first, "memory: " + p[0][1] + " " + p[0][2] + " " + p[0][5] + " " + c.amount + "\n");
  }
}

// Brown has no due date. This program's periodic window changes his set number alone while
// another program's periodic window gives him a due date, before or after this program's store:
// both changes hold, neither is refused. Alone, the set number is stored and the empty due date
// stays empty.
TEST_P(MaintenanceTest, ASetNumberAndADueDateChangedByTwoProgramsBothHold) {
  enum class Other { None, DateFirst, DateAfter };
  struct Case {
    const char* name;
    Other other;
    Rows stored;  // Brown's set number and due date
  };
  const Case cases[] = {
      {"alone", Other::None, {{"5", ""}}},
      {"the other's due date stored first", Other::DateFirst, {{"5", "2025-03-01"}}},
      {"the other's due date stored after", Other::DateAfter, {{"5", "2025-03-01"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brown's periodic window: meanwhile runs before the user types (a due date, or the set
    // number 5) and presses OK; true when every box expected was shown.
    const auto storeInWindow = [&](bool dueDate, const std::function<void()>& meanwhile) {
      box("Brown", "Brown");
      periodic("Brown", [&, dueDate](PT& w) {
        meanwhile();
        kv::TextBox& typed = dueDate ? w.txtDate : w.txtSetNum;
        typed.SetFocus();
        typed.Text = dueDate ? "Mar 01 25" : "5";
        kv::test::click(w.cmdPerTrans(PT::OkButton));
      });
      ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
      box("*", "");
      start(3, 2);
      return ui->allAnswered();
    };
    const kvtest::TwoOutputs outputs = freshTwoPrograms([&](const std::string& who, kvtest::OtherProgram& program) {
      const auto waitFor = [&program] {
        program.tell();
        program.hear();
      };
      if (who == "second") {
        if (c.other == Other::None) return std::string("nothing\n");
        program.hear();  // this program's window shows Brown
        // After: this program's set number is stored first.
        const bool shown = storeInWindow(true, [&] {
          if (c.other == Other::DateAfter) waitFor();
        });
        if (c.other == Other::DateFirst) program.tell();
        return std::string(shown ? "dated\n" : "an expected box was not shown\n");
      }
      // The other's window is open, or its due date stored.
      const bool shown = storeInWindow(false, [&] {
        if (c.other != Other::None) waitFor();
      });
      if (c.other == Other::DateAfter) program.tell();
      return std::string(shown ? "stored\n" : "an expected box was not shown\n");
    });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.first, "stored\n");
    EXPECT_EQ(outputs.second, c.other == Other::None ? "nothing\n" : "dated\n");
    EXPECT_EQ(rows("SELECT Set_No, Due_Date FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"), c.stored);
  }
}

// Another program deletes Brown, or merges him into Adams, while this program's address window
// shows him, and this program's user then types a line there: the store is refused, saying what
// became of Brown, and no address is written for him.
TEST_P(MaintenanceTest, TheAddressOfAPayeeAnotherProgramDeletedIsNotStored) {
  struct Case {
    const char* name;
    kvtest::fakechgpayname::Answer answer;  // the other program's name window on Brown
    std::vector<std::pair<std::string, int>> boxes;  // the other program's boxes and its answers
  };
  const Case cases[] = {
      {"deleted", {"Brown", "", 1, 5}, {{"Delete Payee/Payor\r\nBrown", kv::mb::Yes}}},
      {"merged", {"Adams", "", 1, 8},
       {{"Delete payee:\r\n     Brown(2)\r\nand reassign transactions to payee:\r\n     Adams(1)?", kv::mb::Yes},
        {"Payee:\r\n     Brown (2)\r\nwas deleted.\r\nTransactions were reassigned to payee:\r\n     Adams (1)",
         kv::mb::OK}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM Address");
    const kvtest::TwoOutputs outputs = freshTwoPrograms([&](const std::string& who, kvtest::OtherProgram& program) {
      if (who == "second") {
        program.hear();  // this program's address window shows Brown
        current().PayNo = 2;
        current().LoadEntries = 1;
        PayeeRecords::ReadPayeeRecord(current());
        ui->onModal("frmAlertB3", [](kv::Form& f) {
          kv::test::click(static_cast<ThreeButtonQuestionWindow&>(f).cmdAlertB3(1));
        });
        for (const auto& [text, answer] : c.boxes) ui->expectMsgBox(text, answer);
        kvtest::fakechgpayname::Answers(*ui, {c.answer});
        std::int32_t number = 2, position = 2;
        std::string title;
        std::int16_t code = 0;
        PayeeChanges::ChangeNameTurn(number, position, title, code);
        program.tell();
        return std::string(ui->allAnswered() ? "done\n" : "an expected box was not shown\n");
      }
      box("Brown", "Brown");
      ui->onModal("frmAdrInfo", [&](kv::Form& f) {
        auto& w = static_cast<AddressWindow&>(f);
        program.tell();
        program.hear();  // Brown is gone
        w.txtAdrInfo(1).Text = "Typed Co";
        kv::test::click(w.cmdAdrInfo(1));
      });
      ui->expectMsgBox("Payee/Payor:\r\n     Brown (2)\r\nhas been deleted or merged into another payee.")
          .expectMsgBox(LedgerEdits::NotSavedMessage);
      box("*", "");
      start(9, 2);
      return std::string(ui->allAnswered() ? "refused\n" : "an expected box was not shown\n");
    });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "done\n");
    EXPECT_EQ(outputs.first, "refused\n");
    EXPECT_EQ(value("SELECT COUNT(*) FROM Address"), "0");
    EXPECT_EQ(rows("SELECT Pay_Name, Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"),
              (Rows{{"~Del~Brown (2)", "0"}}));
  }
}

TEST_P(MaintenanceTest, CopyToTheSamePayeeAndToAPayeeWithPeriodicData) {
  seedLines();
  exec("UPDATE Payee SET Due_Date = '2025-03-01', How_Often = 5, How_OftenNo = 1 WHERE Entity_No = 7 AND Pay_No = 3");
  box("Adams", "Adams");
  entries("Adams", 4);
  box("Adams", "Adams", "Copy Automatic Entry to: ");
  ui->expectMsgBox("Copy to name was identical.");
  entries("Adams", 4);
  box("Adams", "Young", "Copy Automatic Entry to: ");
  ui->expectMsgBox("Copy periodic data also? ", kv::mb::No);
  entries("Young", 8);
  box("Young", "");
  start(4, 1);
  EXPECT_EQ(rows("SELECT Pay_No, Pay_Action FROM PayeeAE WHERE Entity_No = 7 ORDER BY Pay_No"),
            (Rows{{"1", "16"}, {"3", "16"}}))
      << "the source keeps its own lines";
  EXPECT_EQ(rows("SELECT Due_Date, How_Often FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"),
            (Rows{{"2025-03-01", "5"}}))
      << "No keeps the target's periodic data";
}

TEST_P(MaintenanceTest, CopyToAPayorAsksAndCopyToANewNameAddsIt) {
  seedLines();
  exec("UPDATE Payee SET PayeePayor = 2 WHERE Entity_No = 7 AND Pay_No = 3");
  exec("UPDATE Payee SET Due_Date = '2025-03-01', Set_No = 4 WHERE Entity_No = 7 AND Pay_No = 1");
  box("Adams", "Adams");
  entries("Adams", 4);
  box("Adams", "Young", "Copy Automatic Entry to: ");
  ui->expectMsgBox("Copy to name is not a Payee OK?", kv::mb::Cancel);
  // A new name with a tab is refused before its question, and the box asks again.
  box("*", "Ba\tker", "Copy Automatic Entry to: ");
  ui->expectMsgBox("A name cannot hold a line break, a tab or another control character.");
  box("*", "Baker", "Copy Automatic Entry to: ");
  ui->expectMsgBox("Payee/Payor:\r\n     Baker\r\nnot found.\r\n\r\nAdd new Payee/Payor?", kv::mb::Yes);
  entries("Baker", 8);
  box("Baker", "");
  start(4, 1);
  EXPECT_EQ(rows("SELECT Pay_No, Pay_Name, PayeePayor, Set_No, Due_Date FROM Payee WHERE Entity_No = 7 AND Pay_No = 4"),
            (Rows{{"4", "Baker", "1", "4", "2025-03-01"}}))
      << "the source's type and periodic data";
  EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 4, 2, 3}));
  EXPECT_EQ(rows("SELECT Pay_No, Pay_Action FROM PayeeAE WHERE Entity_No = 7 ORDER BY Pay_No"),
            (Rows{{"1", "16"}, {"4", "16"}}));
}

// Adams's line copied to the typed name Baker, which the ledger holds only as another program
// stored it, after or before blanks of any kind, or which another program stores (as " Baker")
// while the "not found" question is shown: the line goes to that payee, which the name names, and
// no payee is added; the question is asked only of a name no payee in the index carries.
TEST_P(MaintenanceTest, CopyToANameAPayeeCarriesAfterBlanksCopiesToThatPayee) {
  struct Case {
    const char* name;
    const char* stored;  // payee 4's name
    bool meanwhile;      // added by another user while the question is shown
  };
  const Case cases[] = {
      {"after a blank", " Baker", false},
      {"after two blanks", "  Baker", false},
      {"after a tab", "\tBaker", false},
      {"before a no-break space", "Baker\xC2\xA0", false},
      {"stored meanwhile after a blank", " Baker", true},
  };
  seedLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Payee> payees{{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}};
    if (!c.meanwhile) payees.push_back({4, c.stored, ""});
    seed(payees);
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No <> 1");
    MaintainedPayee::reset();
    box("Adams", "Adams");
    entries("Adams", 4);
    box("Adams", "Baker", "Copy Automatic Entry to: ");
    if (c.meanwhile) {
      ui->expectMsgBox("Payee/Payor:\r\n     Baker\r\nnot found.\r\n\r\nAdd new Payee/Payor?", kv::mb::Yes);
      ui->whileShown([this] { otherAddsPayee(4, " Baker", 1); });
    }
    entries(c.stored, 8);
    box("*", "");
    start(4, 1);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Pay_No, Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No >= 4"), (Rows{{"4", c.stored}}))
        << "no payee added";
    EXPECT_EQ(rows("SELECT Pay_No, Pay_Action FROM PayeeAE WHERE Entity_No = 7 ORDER BY Pay_No"),
              (Rows{{"1", "16"}, {"4", "16"}}));
  }
}

// Adams's line (a constant 7.00 on LOAN) copied to Brown (2), or to Baker, a name the copy adds, and its
// amount made 4.00 there; another user changes that payee while the window shows the copy, or as
// its store begins. A new name or "for" text makes it another payee than the one the user chose:
// nothing is copied, and the user is told what it is called now. A change of another part lets
// the copy go on.
TEST_P(MaintenanceTest, CopyToAPayeeAnotherUserRenamedMeanwhileCopiesNothing) {
  struct Case {
    const char* name;
    const char* target;     // as typed in the payee box
    const char* change;     // the other user's
    bool asTheStoreBegins;  // else while the window shows the copy
    std::string box;        // the box after OK ("": none, the lines copied)
    Rows after;             // the target's name, "for" text and set number, then its lines
  };
  const std::string renamedBrown = "Payee/Payor:\r\n     Brown(2)\r\nhas been renamed by another user to:\r\n     ";
  const std::string nothing = "\r\n\r\nNo automatic entries were copied.";
  const Case cases[] = {
      {"Brown renamed in the window", "Brown", "UPDATE Payee SET Pay_Name = 'Zed Motors' WHERE Entity_No = 7 AND Pay_No = 2",
       false, renamedBrown + "Zed Motors(2)" + nothing, {{"Zed Motors", "", "0"}}},
      {"Brown renamed as the store begins", "Brown",
       "UPDATE Payee SET Pay_Name = 'Zed Motors' WHERE Entity_No = 7 AND Pay_No = 2", true,
       renamedBrown + "Zed Motors(2)" + nothing, {{"Zed Motors", "", "0"}}},
      {"Brown given a for text", "Brown", "UPDATE Payee SET Pay_For = 'Rent' WHERE Entity_No = 7 AND Pay_No = 2",
       false, renamedBrown + "Brown/Rent(2)" + nothing, {{"Brown", "Rent", "0"}}},
      {"Brown given a set number", "Brown", "UPDATE Payee SET Set_No = 4 WHERE Entity_No = 7 AND Pay_No = 2", false,
       "", {{"Brown", "", "4"}, {"104", "5", "4"}}},
      // Blanks of any kind around a name are no part of it: still the payee chosen.
      {"Brown stored after a tab", "Brown", "UPDATE Payee SET Pay_Name = '\tBrown' WHERE Entity_No = 7 AND Pay_No = 2",
       false, "", {{"\tBrown", "", "0"}, {"104", "5", "4"}}},
      {"Baker added, then renamed", "Baker", "UPDATE Payee SET Pay_Name = 'Zed Motors' WHERE Entity_No = 7 AND Pay_No = 4",
       false,
       "Payee/Payor:\r\n     Baker(4)\r\nhas been renamed by another user to:\r\n     Zed Motors(4)" + nothing,
       {{"Zed Motors", "", "0"}, {"104", "5", "7"}}},  // added with Adams's lines as stored
  };
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 5, 'LOAN', 10500)");
  exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount) VALUES (7, 1, 0, 5, 104, 7)");
  const auto connection = LedgerConnection::SQLConnection();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    exec("DELETE FROM PayeeAE WHERE Entity_No = 7 AND Pay_No <> 1");
    MaintainedPayee::reset();
    const std::string target = c.target;
    const std::string number = target == "Brown" ? "2" : "4";
    box("Adams", "Adams");
    entries("Adams", 4);
    box("Adams", target, "Copy Automatic Entry to: ");
    if (target == "Baker")
      ui->expectMsgBox("Payee/Payor:\r\n     Baker\r\nnot found.\r\n\r\nAdd new Payee/Payor?", kv::mb::Yes);
    ui->onModal("frmAutoEntry3", [&](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      EXPECT_EQ(w.lblAutoEntry(1).Caption(), target);
      EXPECT_TRUE(w.grdAutoEntry.userEditCell(AutoEntryWindow::ColAmount, 1, "4.00"));
      if (c.asTheStoreBegins) {
        connection->SetFaultHook([&, done = false](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
          if (!done && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
            done = true;
            exec(c.change);
          }
          return std::nullopt;
        });
      } else {
        exec(c.change);
      }
      kv::test::click(w.cmdAutoEntry(8));
    });
    if (!c.box.empty()) ui->expectMsgBox(c.box);
    box("*", "");
    start(4, 1);
    connection->SetFaultHook(nullptr);
    EXPECT_TRUE(ui->allAnswered());
    Rows after = rows("SELECT Pay_Name, Pay_For, Set_No FROM Payee WHERE Entity_No = 7 AND Pay_No = " + number);
    for (const auto& line : rows("SELECT Pay_Action, Account_No, Amount FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = " +
                                 number + " ORDER BY Line_No"))
      after.push_back(line);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(rows("SELECT Pay_Action, Account_No, Amount FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = 1"),
              (Rows{{"104", "5", "7"}}))
        << "the source keeps its own lines";
  }
}

// A failure at each write of adding a Copy-to target leaves the ledger and the payee index as
// they were, and the payee box asks again.
TEST_P(MaintenanceTest, AFailureAtEachWriteOfACopyTargetLeavesNothing) {
  const auto connection = LedgerConnection::SQLConnection();
  const Rows ledger = rows("SELECT Pay_No, Pay_Name FROM Payee WHERE Entity_No = 7 ORDER BY Pay_No");
  const Rows index = rows("SELECT Index_No, Pay_No FROM PayeeIdx WHERE Entity_No = 7 ORDER BY Index_No");
  // Copy to the new name Baker, added after its question.
  const auto copyToBaker = [&](const std::function<void()>& storing) {
    box("*", "Adams");
    entries("Adams", 4);
    box("*", "Baker", "Copy Automatic Entry to: ");
    ui->expectMsgBox("Payee/Payor:\r\n     Baker\r\nnot found.\r\n\r\nAdd new Payee/Payor?", kv::mb::Yes);
    storing();
  };
  // Counted on a run without a fault, which leaves the window with Cancel.
  int writes = 0;
  connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
    const std::string verb = kv::UCase(sql.substr(0, sql.find(' ')));
    if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE") ++writes;
    return std::nullopt;
  });
  copyToBaker([] {});
  entries("Baker", 9);
  box("*", "");
  start(4, 1);
  connection->SetFaultHook(nullptr);
  ASSERT_GE(writes, 2);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    MaintainedPayee::reset();
    connection->SetFaultHook(kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed.")));
    // The failing write's box answered Abort; the payee box again, closed: nothing copied.
    copyToBaker([&] { ui->expectMsgBoxStartingWith("", kv::mb::Abort); });
    box("*", "", "Copy Automatic Entry to: ");
    box("*", "");
    start(4, 1);
    connection->SetFaultHook(nullptr);
    ASSERT_EQ(connection->transactionDepth(), 0);
    EXPECT_EQ(rows("SELECT Pay_No, Pay_Name FROM Payee WHERE Entity_No = 7 ORDER BY Pay_No"), ledger);
    EXPECT_EQ(rows("SELECT Index_No, Pay_No FROM PayeeIdx WHERE Entity_No = 7 ORDER BY Index_No"), index);
    EXPECT_EQ(memory(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(ui->allAnswered());
  }
}

// Two programs add Copy-to targets at the same moment. Each round one program's payee goes in
// right where the other's belongs, between the other's finding that place and storing its payee
// (the first program tells when it first reads the payee index, and waits for the second's).
// The stored index stays in name order, and so does the first program's copy of it.
TEST_P(MaintenanceTest, CopyTargetsAddedByTwoProgramsAtOnceKeepNameOrder) {
  constexpr int Rounds = 3;
  setting("SQLLogON", "0");
  setting("LockWaitMs", "30000");
  LedgerConnection::reset();
  QueryRunner::reset();
  PayeeIndexTable::reset();
  LedgerConnection::SetCurrentEntityNo(Entity);
  LedgerConnection::SetCurrentYear(2024);
  kv::Backend* scripted = &kv::backend();
  kvtest::UnattendedBackend unattended;
  unattended.answers = [](const std::string& prompt, int) -> std::optional<int> {
    if (prompt.ends_with("Add new Payee/Payor?")) return kv::mb::Yes;
    return std::nullopt;
  };
  kv::setBackend(&unattended);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"),
      [](const std::string&) {
        LedgerConnection::EnsureConnection();
        PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
      },
      [&](const std::string& who, kvtest::OtherProgram& other) {
        const bool first = who == "first";
        bool armed = false;
        if (first)
          LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (armed && sql.find("PayeeIdx") != std::string::npos) {
              armed = false;
              other.tell();
              other.hear();
            }
            return std::nullopt;
          });
        std::string out;
        for (int round = 1; round <= Rounds; ++round) {
          if (!first) other.hear();
          armed = true;
          // The second's name sorts just before the first's.
          current().Name = "Copy " + std::to_string(round) + (first ? " B" : " A");
          current().For.clear();
          std::int16_t indexLoaded = -1;
          std::int32_t number = 0, position = 0, mark = 0;
          bool notAdded = true;
          AutoEntryTurn::AddCopyTargetPayee(indexLoaded, number, position, mark, 1, 0, notAdded);
          out += notAdded ? "not added " : "added ";
          if (!first) other.tell();
        }
        for (const auto& text : unattended.busyQuestions) out += "| busy: " + text;
        for (const auto& text : unattended.otherBoxes) out += "| box: " + text;
        if (first) {
          LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
          out += "|";
          for (const std::int32_t payee : memory()) out += " " + std::to_string(payee);
        }
        return out;
      });
  kv::setBackend(scripted);
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "added added added ");
  std::vector<std::string> wanted{"ADAMS", "BROWN"};
  for (int round = 1; round <= Rounds; ++round) {
    wanted.push_back("COPY " + std::to_string(round) + " A");
    wanted.push_back("COPY " + std::to_string(round) + " B");
  }
  wanted.push_back("YOUNG");
  EXPECT_EQ(storedNames(), wanted);
  std::string stored;
  for (const auto& row : rows("SELECT Pay_No FROM PayeeIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Index_No"))
    stored += " " + row[0];
  EXPECT_EQ(outputs.first, "added added added |" + stored) << "the first program's index as stored";
}

TEST(StoredLinesTest, DroppedLinesAndClearedValues) {
  AutoEntryLinesTable::AutoEntryLines w;
  const std::int16_t codes[] = {2, -1, 120, 112, 1, 35, 0, 16};
  for (std::size_t k = 0; k < 8; ++k) {
    w.Action[k] = codes[k];
    w.Account[k] = 9;
    w.Amount[k] = 100;
    w.Memo[k] = "m";
  }
  const auto s = AutoEntryTurn::StoredLines(w);
  const std::int16_t actions[] = {2, 120, 112, 1, 35, 0, 0};
  const std::int32_t accounts[] = {9, 0, 0, 0, 9, 0, 0};
  const double amounts[] = {100, 0, 0, 0, 0, 0, 0};
  const char* memos[] = {"", "m", "", "", "", "", ""};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(s.Action[i], actions[i]) << i;
    EXPECT_EQ(s.Account[i], accounts[i]) << i;
    EXPECT_EQ(s.Amount[i], amounts[i]) << i;
    EXPECT_EQ(s.Memo[i], memos[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
