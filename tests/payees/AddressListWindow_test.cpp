/*
 * Tests the address list window, reached through AddressList::ShowAddressList and through the
 * address window: sorting, Assign, Copy, Delete, the used-by list, failed reads and writes, user
 * rights, and commands on an address another user changed. Each test scripts frmListAdr, and
 * frmAdrInfo or frmListbox where they are reached, through the test UI, then checks the Address
 * table and Payee.Address_No. ShowAddressList answers through a word such as CLOSE, COPY or CANCEL
 * and through the chosen address number. Deleted addresses stay in the grid as hidden rows, so row
 * moves and commands must pass over them. The last test runs two programs on one ledger to show
 * that an assignment and a deletion of the same address wait for each other.
 */
#include "payees/AddressListWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "accounts/ChartEdits.h"
#include "dialogs/PickListDialog.h"
#include "payees/AddressInfo.h"
#include "payees/AddressWindow.h"
#include "payees/PayeeFixture.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

using Rows = kvtest::EntityFixture::Rows;

// Addresses 1 Zed, 2 Able (used by payee 5 of entity 7 and payee 9 of entity 1), 3 Moss.
class AddressListTest : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    // Points the Windows folder at this test's temporary folder.
    kv::SetWindowsFolder(settings.path());
    // Empties the Address table and unlinks every payee, so only the three addresses inserted
    // below exist.
    exec("DELETE FROM Address");
    exec("UPDATE Payee SET Address_No = 0");
    for (auto [n, name, city] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "Zed", "Aalborg"}, {2, "Able", "Bergen"}, {3, "Moss", "Narvik"}})
      exec("INSERT INTO Address (Address_No, Name, City) VALUES (?, ?, ?)", {n, std::string(name), std::string(city)});
    seed({{5, "Gas Co", "Home", 1}, {6, "Water", "", 1}});
    exec("UPDATE Payee SET Address_No = 2 WHERE Entity_No = 7 AND Pay_No = 5");
    // Payee 99 of entity 1 also uses Able, so Able is used by payees of two entities.
    exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Address_No) VALUES (1, 99, 'Other Gas', 2)");
    // Entity 7 is named Seven, the name the used-by list shows.
    exec("INSERT INTO Entity (Entity_No, Entity_Name) VALUES (7, 'Seven')");
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    AddressList::reset();
    AddressInfo::UnloadAddressInfoWindow();
  }
  void TearDown() override {
    // Removes the user profiles that the rights test makes, before the base teardown.
    kvtest::ResetUserProfiles();
    PayeeFixture::TearDown();
  }
  // Skips header row 0 and every hidden row, giving the names in the order shown.
  static std::vector<std::string> names(AddressListWindow& w) {
    std::vector<std::string> out;
    for (int r = 1; r < w.flexListAdr.Rows(); ++r)
      if (!w.flexListAdr.RowHidden(r)) out.push_back(w.flexListAdr.TextMatrix(r, 1)());
    return out;
  }
  // ShowAddressList with a script for the list.
  std::string showList(std::function<void(AddressListWindow&)> script, std::int32_t address = 0) {
    ui->onModal("frmListAdr", [script](kv::Form& f) { script(static_cast<AddressListWindow&>(f)); });
    std::string word;
    // chosen starts at -1, so the 0 the tests expect shows that the call set it.
    chosen = -1;
    AddressList::ShowAddressList(word, chosen, address);
    return word;
  }
  static void selectName(AddressListWindow& w, const std::string& name) {
    for (int r = 1; r < w.flexListAdr.Rows(); ++r)
      if (w.flexListAdr.TextMatrix(r, 1)() == name) w.flexListAdr.Row = r;
  }
  Rows addresses() { return rows("SELECT Address_No, Name FROM Address ORDER BY Address_No"); }
  kvtest::TempFolder settings;
  std::int32_t chosen = -1;
};

TEST_P(AddressListTest, TheListFirstSortsByNameAndADoubleClickOnItsHeaderTurnsIt) {
  EXPECT_EQ(showList([](AddressListWindow& w) {
              EXPECT_EQ(w.flexListAdr.TextMatrix(0, 0)(), "Address_No");
              EXPECT_EQ(names(w), (std::vector<std::string>{"Able", "Moss", "Zed"}));
              EXPECT_EQ(w.flexListAdr.ColSort(1), 1);
              // After sorting by name the rows are Able, Moss, Zed, so the caller's address 1,
              // Zed, is row 3.
              EXPECT_EQ(w.flexListAdr.Row(), 3) << "the caller's address 1 is selected";
              EXPECT_EQ(w.flexListAdr.userScrollTip(2), "Moss") << "the tip shows the sort column's cell";
              // Loading again on the current sort column reverses it, and column 5 sorts by city:
              // Aalborg, Bergen, Narvik gives Zed, Able, Moss.
              w.LoadAddressList(1, false);
              EXPECT_EQ(names(w), (std::vector<std::string>{"Zed", "Moss", "Able"}));
              w.LoadAddressList(5, false);
              EXPECT_EQ(names(w), (std::vector<std::string>{"Zed", "Able", "Moss"})) << "by City";
              EXPECT_EQ(w.sortColumn(), 5);
              kv::test::click(w.cmdListAdr(2));
            }, 1),
            "CLOSE");
  // Close answers CLOSE and chooses no address.
  EXPECT_EQ(chosen, 0);
}

TEST_P(AddressListTest, AssignLinksThePayeeAndTheAddressWindowClosesWithZero) {
  // Payee 6, Water, is current, so Assign from the list links it to Moss, number 3, and the
  // address window then returns 0.
  current().PayNo = 6;
  ui->onModal("frmAdrInfo", [this](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    ui->onModal("frmListAdr", [](kv::Form& l) {
      auto& list = static_cast<AddressListWindow&>(l);
      selectName(list, "Moss");
      kv::test::click(list.cmdListAdr(0));
    });
    kv::test::click(w.cmdAdrInfo(6));
  });
  AddressInfo::AddressInfoFill fill;
  fill.payeeLine1 = "Payee: Water";
  EXPECT_EQ(AddressInfo::ShowAddressInfoWindow(fill), 0);
  EXPECT_EQ(rows("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 6"), (Rows{{"3"}}));
}

TEST_P(AddressListTest, CopyTakesTheListedTextsIntoTheBoxes) {
  ui->onModal("frmAdrInfo", [this](kv::Form& f) {
    auto& w = static_cast<AddressWindow&>(f);
    ui->onModal("frmListAdr", [](kv::Form& l) {
      auto& list = static_cast<AddressListWindow&>(l);
      selectName(list, "Zed");
      kv::test::click(list.cmdListAdr(1));
    });
    kv::test::click(w.cmdAdrInfo(6));
    EXPECT_EQ(w.txtAdrInfo(0).Text(), "Zed");
    EXPECT_EQ(w.txtAdrInfo(4).Text(), "Aalborg");
    kv::test::click(w.cmdAdrInfo(1));
  });
  AddressInfo::AddressInfoFill fill;
  // fill.texts index i feeds box i-1: box 0 shows texts[1] and box 4 shows texts[5]. Copy
  // overwrites every box from the listed row, so the Street 1 in texts[3] is cleared.
  fill.texts[1] = "Old";
  fill.texts[3] = "Street 1";
  EXPECT_EQ(AddressInfo::ShowAddressInfoWindow(fill), 1);
  EXPECT_EQ(fill.texts[1], "Zed");
  EXPECT_EQ(fill.texts[3], "") << "empty cells are copied too";
  EXPECT_EQ(fill.texts[5], "Aalborg");
}

TEST_P(AddressListTest, AUsedAddressStaysAndAnUnusedOneIsDeleted) {
  // Able is used by payees in two entities, so Delete refuses it and offers the list, which names
  // each payee with its entity; the list's order is not fixed, so it is sorted before comparing.
  ui->expectMsgBox("Address:Able\r\nstill being used by 2 other payee(s).\r\nCannot be deleted.\r\n\r\n"
                   "Show list of Payees using this address?",
                   kv::mb::Yes)
      .onModal("frmListbox", [](kv::Form& f) {
        auto& l = static_cast<PickListDialog&>(f);
        EXPECT_EQ(l.Caption(), "Payees using address - Able(2)");
        ASSERT_EQ(l.lstListBox.ListCount(), 2);
        std::vector<std::string> shown{l.lstListBox.List(0), l.lstListBox.List(1)};
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"Gas Co/Home(5) in Seven", "Other Gas(99) in Demo Household"}));
        kv::test::click(l.cmdListBox(2));
      })
      .expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes);
  // Moss has no payee, so it is deleted once confirmed; its row is hidden and the current row
  // moves to the next row.
  showList([](AddressListWindow& w) {
    selectName(w, "Able");
    w.DeleteAddress();
    selectName(w, "Moss");
    const int row = w.flexListAdr.Row();
    w.DeleteAddress();
    EXPECT_TRUE(w.flexListAdr.RowHidden(row));
    EXPECT_EQ(w.flexListAdr.Row(), row + 1);
    kv::test::click(w.cmdListAdr(2));
  });
  EXPECT_EQ(addresses(), (Rows{{"1", "Zed"}, {"2", "Able"}}));
}

// An address deleted stays in the list as a hidden row: End goes to the last address shown, and
// Assign never links the deleted one.
TEST_P(AddressListTest, EndPassesOverADeletedAddress) {
  ui->expectMsgBox("Delete Address Number:1 for: \r\nZed?", kv::mb::Yes);
  showList([](AddressListWindow& w) {
    selectName(w, "Zed");
    w.DeleteAddress();
    w.flexListAdr.SetFocus();
    // Home then End must stop on Moss, the last row shown, and not on Zed's hidden row.
    kv::test::pressKey(w, kv::key::Home);
    kv::test::pressKey(w, kv::key::End);
    EXPECT_FALSE(w.flexListAdr.RowHidden(w.flexListAdr.Row()));
    EXPECT_EQ(w.flexListAdr.TextMatrix(w.flexListAdr.Row(), 1)(), "Moss");
    kv::test::click(w.cmdListAdr(2));
  });
  EXPECT_EQ(addresses(), (Rows{{"2", "Able"}, {"3", "Moss"}}));
}

// A delete moves the current row to the nearest address shown, never onto one deleted before;
// with every address deleted, Assign and Copy pick none, as in a list with no addresses.
TEST_P(AddressListTest, ADeleteLeavesTheCurrentRowOnAnAddressShown) {
  // Unlinks all payees, so each address can be deleted.
  exec("UPDATE Payee SET Address_No = 0");
  ui->expectMsgBox("Delete Address Number:1 for: \r\nZed?", kv::mb::Yes)
      .expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes)
      .expectMsgBox("Delete Address Number:2 for: \r\nAble?", kv::mb::Yes);
  EXPECT_EQ(showList([](AddressListWindow& w) {
              selectName(w, "Zed");
              w.DeleteAddress();
              selectName(w, "Moss");
              // After Zed and Moss are deleted, the current row moves to Able, the only row still
              // shown, and not onto a hidden row.
              w.DeleteAddress();
              EXPECT_FALSE(w.flexListAdr.RowHidden(w.flexListAdr.Row()));
              EXPECT_EQ(w.flexListAdr.TextMatrix(w.flexListAdr.Row(), 1)(), "Able");
              w.DeleteAddress();
              EXPECT_TRUE(names(w).empty());
              // With nothing shown, Copy still answers COPY, but chosen stays 0.
              kv::test::click(w.cmdListAdr(1));
            }),
            "COPY");
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(addresses().empty());
}

TEST_P(AddressListTest, AFailedDeleteLeavesTheAddress) {
  ui->expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes)
      .expectMsgBoxStartingWith("", kv::mb::Abort)
      .expectMsgBox(ChartEdits::NotSavedMessage);
  showList([](AddressListWindow& w) {
    selectName(w, "Moss");
    // Every DELETE fails, so the Abort box and the not-saved box follow and the row stays shown.
    LedgerConnection::SQLConnection()->SetFaultHook(
        kv::FailWhere([](const std::string& sql) { return sql.rfind("DELETE", 0) == 0; },
                      kv::RuntimeError(3146, "ODBC--call failed.")));
    w.DeleteAddress();
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    EXPECT_FALSE(w.flexListAdr.RowHidden(w.flexListAdr.Row()));
    kv::test::click(w.cmdListAdr(2));
  });
  EXPECT_EQ(addresses().size(), 3u);
}

TEST_P(AddressListTest, NoTableAndAFailedReadAreReported) {
  ui->expectMsgBoxStartingWith("Error:", kv::mb::Ignore);
  // A failed read of the list shows an Error box, answered Ignore, and leaves only the header row.
  LedgerConnection::SQLConnection()->SetFaultHook(
      kv::FailWhere([](const std::string& sql) { return sql.rfind("SELECT * FROM Address ORDER", 0) == 0; },
                    kv::RuntimeError(3146, "ODBC--call failed.")));
  showList([](AddressListWindow& w) {
    EXPECT_EQ(w.flexListAdr.Rows(), 1) << "the list stays empty";
    kv::test::click(w.cmdListAdr(2));
  });
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  // Resetting the list state makes the next ShowAddressList read the table again.
  AddressList::reset();

  // With the table gone, ShowAddressList answers CANCEL and clears the address argument from 4 to
  // 0.
  exec("DROP TABLE Address");
  ui->expectMsgBox("Address table does not exist.");
  std::int32_t address = 4;
  std::string word;
  AddressList::ShowAddressList(word, chosen, address);
  EXPECT_EQ(word, "CANCEL");
  EXPECT_EQ(address, 0);
}

TEST_P(AddressListTest, WithoutTheChangeRightNeitherAssignNorDeleteActs) {
  kvtest::InstallFunctionList();
  // With READER's profile as given here, Assign and Delete are disabled; calling them anyway
  // changes nothing, and the window stays open.
  kvtest::MakeUserProfiles({{"READER", "pw", {{228, kvtest::RightChange}}}});
  kvtest::LogOn("READER");
  EXPECT_EQ(showList([](AddressListWindow& w) {
              EXPECT_FALSE(w.cmdListAdr(0).Enabled());
              EXPECT_FALSE(w.mnuDelete.Enabled());
              selectName(w, "Moss");
              w.mnuAssign.userClick();
              w.DeleteAddress();
              EXPECT_TRUE(w.Visible());
              kv::test::click(w.cmdListAdr(2));
            }),
            "CLOSE");
  EXPECT_EQ(addresses().size(), 3u);
}

// The list shows Moss (3). Meanwhile another user deletes Moss and gives a new address the freed
// number 3 (Stranger, with or without a payee of another entity), or edits Moss. A command on the
// row "Moss" acts on no other address than the one shown: Assign links nothing, Delete deletes
// nothing (also when the change comes while its question is open), Used by Payee lists none of
// Stranger's payees; the user is told, and the ledger keeps the other user's change.
TEST_P(AddressListTest, ACommandOnAnAddressActsOnlyWhileTheLedgerHoldsItAsShown) {
  enum class Change { Replaced, ReplacedUnused, Edited };
  enum class Command { Assign, Delete, DeleteAnsweredAfter, UsedBy };
  struct Case {
    const char* name;
    Change change;
    Command command;
  };
  const Case cases[] = {
      {"Assign on an address given to another", Change::Replaced, Command::Assign},
      {"Assign on an address edited", Change::Edited, Command::Assign},
      {"Delete on an address given to another", Change::Replaced, Command::Delete},
      {"Delete answered once its address went to another", Change::ReplacedUnused, Command::DeleteAnsweredAfter},
      {"Delete answered once its address was edited", Change::Edited, Command::DeleteAnsweredAfter},
      {"Used by Payee on an address given to another", Change::Replaced, Command::UsedBy},
  };
  const std::string told = "Address:\r\n     Moss (3)\r\nhas been changed since the list was read.\r\n"
                           "Refresh the list and select the address again.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restores Moss as number 3, removes payee 98 and unlinks Water, then resets the
    // list and the address window, so the list is read afresh.
    exec("DELETE FROM Address WHERE Address_No = 3");
    exec("INSERT INTO Address (Address_No, Name, City) VALUES (3, 'Moss', 'Narvik')");
    exec("DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = 98");
    exec("UPDATE Payee SET Address_No = 0 WHERE Entity_No = 7 AND Pay_No = 6");
    AddressList::reset();
    AddressInfo::UnloadAddressInfoWindow();
    // change either edits Moss's city or replaces Moss with Stranger under number 3; only in the
    // Replaced case does it also give Stranger a payee of entity 1.
    const auto change = [&] {
      if (c.change == Change::Edited) {
        exec("UPDATE Address SET City = 'Bodo' WHERE Address_No = 3");
        return;
      }
      exec("DELETE FROM Address WHERE Address_No = 3");
      exec("INSERT INTO Address (Address_No, Name, City) VALUES (3, 'Stranger', 'Oslo')");
      if (c.change == Change::Replaced)
        exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Address_No) VALUES (1, 98, 'Stranger', 3)");
    };
    const Rows after = c.change == Change::Edited ? Rows{{"3", "Moss", "Bodo"}} : Rows{{"3", "Stranger", "Oslo"}};
    // In the DeleteAnsweredAfter case the change runs while the delete confirmation is shown, so
    // the ledger must be checked again after the Yes.
    if (c.command == Command::DeleteAnsweredAfter)
      ui->expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes).whileShown(change);
    ui->expectMsgBox(told);
    if (c.command == Command::Assign) {
      current().PayNo = 6;
      ui->onModal("frmAdrInfo", [&](kv::Form& f) {
        ui->onModal("frmListAdr", [&](kv::Form& l) {
          auto& list = static_cast<AddressListWindow&>(l);
          selectName(list, "Moss");
          // The change comes after Moss is selected and before Assign is pressed.
          change();
          kv::test::click(list.cmdListAdr(0));
        });
        kv::test::click(static_cast<AddressWindow&>(f).cmdAdrInfo(6));
      });
      AddressInfo::AddressInfoFill fill;
      fill.payeeLine1 = "Payee: Water";
      EXPECT_EQ(AddressInfo::ShowAddressInfoWindow(fill), 0);
    } else {
      showList([&](AddressListWindow& w) {
        selectName(w, "Moss");
        const int row = w.flexListAdr.Row();
        if (c.command != Command::DeleteAnsweredAfter) change();
        if (c.command == Command::UsedBy) w.UsedByPayee();
        else w.DeleteAddress();
        // The row stays shown because nothing was deleted.
        EXPECT_FALSE(w.flexListAdr.RowHidden(row));
        kv::test::click(w.cmdListAdr(2));
      });
    }
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Address_No, Name, City FROM Address WHERE Address_No = 3"), after);
    // Water stays unlinked in every case.
    EXPECT_EQ(rows("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 6"), (Rows{{"0"}}));
  }
}

// One program deletes the unused address Moss from the address list while another assigns Moss
// to Water from Water's address window: one of the two reaches the address first and holds it
// (the deletion after counting Moss's payees, the assignment before it links Water), and the
// other comes meanwhile. Whichever is first, the ledger never links a payee to an address it no
// longer holds: both take the address's row before the payees', so the one that comes second
// waits, and then finds the address gone (the assignment is refused) or used (the deletion says
// so, and Moss stays with Water).
TEST_P(AddressListTest, ADeletionAndAnAssignmentOfTheSameAddressNeverLeaveAPayeeOnAMissingOne) {
  struct Case {
    const char* name;
    bool deletionFirst;
    const char* assignerBoxes;  // the boxes of the program that assigns, and of the one that deletes
    const char* deleterBoxes;
    Rows addresses, water;
  };
  const std::string usedText = "Address:Moss\r\nstill being used by 1 other payee(s).";
  const Case cases[] = {
      {"the deletion first", true, "box: Address:\r\n     Moss (3)\r\nhas been deleted.\n",
       "box: Delete Address Number:3 for: \r\nMoss?\n", {{"1", "Zed"}, {"2", "Able"}}, {{"0"}}},
      {"the assignment first", false, "",
       "box: Delete Address Number:3 for: \r\nMoss?\nbox: Address:Moss\r\nstill being used by 1 other payee(s).\n",
       {{"1", "Zed"}, {"2", "Able"}, {"3", "Moss"}}, {{"3"}}},
  };
  // A long lock wait lets the second program wait for the first rather than fail.
  setting("LockWaitMs", "30000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("UPDATE Payee SET Address_No = 0 WHERE Entity_No = 7 AND Pay_No = 6");
    exec("DELETE FROM Address WHERE Address_No = 3");
    exec("INSERT INTO Address (Address_No, Name, City) VALUES (3, 'Moss', 'Narvik')");
    // Drops the fixture's other connection for the duration of the run; it is opened again once
    // both programs finish.
    other.reset();
    AddressList::reset();
    std::optional<kvtest::LockWaitWatch> watch;
    const kvtest::TwoOutputs outputs = twoPrograms(Entity, 2024, watch, "second",
        [&](const std::string& who, kvtest::OtherProgram& program) {
          // The program named first deletes when deletionFirst is set and assigns otherwise; the
          // other program does the opposite.
          const bool deletes = (who == "first") == c.deletionFirst;
          const auto connection = LedgerConnection::SQLConnection();
          // The first holds the address until the second has come: it stops just before its write.
          const auto holdBefore = [&](const char* write) {
            // On the first statement that starts with the given text, the hook signals the other
            // program and blocks until it hears back, then lets the statement run; held makes this
            // happen only once.
            connection->SetFaultHook([&, write, held = false](const std::string& sql) mutable
                                     -> std::optional<kv::StatementFault> {
              if (!held && sql.rfind(write, 0) == 0) {
                held = true;
                program.tell();
                program.hear();
              }
              return std::nullopt;
            });
          };
          // The second comes once the first holds the address, and lets it go on once it waits.
          const auto come = [&](const std::function<void()>& action) {
            program.hear();
            // Runs the action and lets the first program go on; the result, whether the action had
            // to wait, becomes the output line "waited" or "did not wait".
            const bool waited = watch->releaseOnceWaiting(*connection, action, [&] { program.tell(); });
            return std::string(waited ? "waited\n" : "did not wait\n");
          };
          // Counts the boxes shown before, so only this program's boxes are reported.
          const std::size_t before = ui->shownBoxes().size();
          std::string out;
          if (deletes) {
            ui->expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes);
            // When the assignment is first, the deletion finds Moss used by Water; its offer of
            // the payee list is answered No.
            if (!c.deletionFirst)
              ui->expectMsgBox(usedText + "\r\nCannot be deleted.\r\n\r\nShow list of Payees using this address?",
                               kv::mb::No);
            const auto deleteMoss = [&] {
              showList([](AddressListWindow& w) {
                selectName(w, "Moss");
                w.DeleteAddress();
                kv::test::click(w.cmdListAdr(2));
              });
            };
            if (c.deletionFirst) {
              holdBefore("DELETE FROM Address");
              deleteMoss();
            } else {
              out += come(deleteMoss);
            }
          } else {
            // When the deletion is first, the assignment finds Moss gone and is refused with this
            // box.
            if (c.deletionFirst) ui->expectMsgBox("Address:\r\n     Moss (3)\r\nhas been deleted.");
            current().PayNo = 6;
            const auto assignMoss = [&] {
              ui->onModal("frmAdrInfo", [this](kv::Form& f) {
                ui->onModal("frmListAdr", [](kv::Form& l) {
                  auto& list = static_cast<AddressListWindow&>(l);
                  selectName(list, "Moss");
                  kv::test::click(list.cmdListAdr(0));
                });
                kv::test::click(static_cast<AddressWindow&>(f).cmdAdrInfo(6));
              });
              AddressInfo::AddressInfoFill fill;
              fill.payeeLine1 = "Payee: Water";
              AddressInfo::ShowAddressInfoWindow(fill);
            };
            if (c.deletionFirst) {
              out += come(assignMoss);
            } else {
              holdBefore("UPDATE Payee");
              assignMoss();
            }
          }
          connection->SetFaultHook(nullptr);
          // Reports each box this program showed, cut at any "\r\nCannot", so that both outputs
          // compare as plain text.
          for (std::size_t i = before; i < ui->shownBoxes().size(); ++i) {
            const std::string& prompt = ui->shownBoxes()[i].prompt;
            out += "box: " + prompt.substr(0, prompt.find("\r\nCannot")) + "\n";
          }
          if (!ui->allAnswered()) out += "an expected box was not shown\n";
          return out;
        });
    other = ledger->connect();
    EXPECT_TRUE(outputs.childFinished);
    // The second program is the one expected to wait: the assigner when the deletion is first, and
    // the deleter otherwise.
    const std::string& assigner = c.deletionFirst ? outputs.second : outputs.first;
    const std::string& deleter = c.deletionFirst ? outputs.first : outputs.second;
    EXPECT_EQ(assigner, (c.deletionFirst ? "waited\n" : "") + std::string(c.assignerBoxes));
    EXPECT_EQ(deleter, (c.deletionFirst ? "" : "waited\n") + std::string(c.deleterBoxes));
    EXPECT_EQ(addresses(), c.addresses);
    EXPECT_EQ(rows("SELECT Address_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 6"), c.water);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AddressListTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
