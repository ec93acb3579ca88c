#include "payees/AddressListWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    kv::SetWindowsFolder(settings.path());
    exec("DELETE FROM Address");
    exec("UPDATE Payee SET Address_No = 0");
    for (auto [n, name, city] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "Zed", "Aalborg"}, {2, "Able", "Bergen"}, {3, "Moss", "Narvik"}})
      exec("INSERT INTO Address (Address_No, Name, City) VALUES (?, ?, ?)", {n, std::string(name), std::string(city)});
    seed({{5, "Gas Co", "Home", 1}, {6, "Water", "", 1}});
    exec("UPDATE Payee SET Address_No = 2 WHERE Entity_No = 7 AND Pay_No = 5");
    exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Address_No) VALUES (1, 99, 'Other Gas', 2)");
    exec("INSERT INTO Entity (Entity_No, Entity_Name) VALUES (7, 'Seven')");
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    AddressList::reset();
    AddressInfo::UnloadAddressInfoWindow();
  }
  void TearDown() override {
    kvtest::ResetUserProfiles();
    PayeeFixture::TearDown();
  }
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
              EXPECT_EQ(w.flexListAdr.Row(), 3) << "the caller's address 1 is selected";
              EXPECT_EQ(w.flexListAdr.userScrollTip(2), "Moss") << "the tip shows the sort column's cell";
              w.LoadAddressList(1, false);
              EXPECT_EQ(names(w), (std::vector<std::string>{"Zed", "Moss", "Able"}));
              w.LoadAddressList(5, false);
              EXPECT_EQ(names(w), (std::vector<std::string>{"Zed", "Able", "Moss"})) << "by City";
              EXPECT_EQ(w.sortColumn(), 5);
              kv::test::click(w.cmdListAdr(2));
            }, 1),
            "CLOSE");
  EXPECT_EQ(chosen, 0);
}

TEST_P(AddressListTest, AssignLinksThePayeeAndTheAddressWindowClosesWithZero) {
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
  fill.texts[1] = "Old";
  fill.texts[3] = "Street 1";
  EXPECT_EQ(AddressInfo::ShowAddressInfoWindow(fill), 1);
  EXPECT_EQ(fill.texts[1], "Zed");
  EXPECT_EQ(fill.texts[3], "") << "empty cells are copied too";
  EXPECT_EQ(fill.texts[5], "Aalborg");
}

TEST_P(AddressListTest, AUsedAddressStaysAndAnUnusedOneIsDeleted) {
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
    kv::test::pressKey(w, kv::key::Home);
    kv::test::pressKey(w, kv::key::End);
    EXPECT_FALSE(w.flexListAdr.RowHidden(w.flexListAdr.Row()));
    EXPECT_EQ(w.flexListAdr.TextMatrix(w.flexListAdr.Row(), 1)(), "Moss");
    kv::test::click(w.cmdListAdr(2));
  });
  EXPECT_EQ(addresses(), (Rows{{"2", "Able"}, {"3", "Moss"}}));
}

TEST_P(AddressListTest, AFailedDeleteLeavesTheAddress) {
  ui->expectMsgBox("Delete Address Number:3 for: \r\nMoss?", kv::mb::Yes)
      .expectMsgBoxStartingWith("", kv::mb::Abort)
      .expectMsgBox(ChartEdits::NotSavedMessage);
  showList([](AddressListWindow& w) {
    selectName(w, "Moss");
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
  LedgerConnection::SQLConnection()->SetFaultHook(
      kv::FailWhere([](const std::string& sql) { return sql.rfind("SELECT * FROM Address ORDER", 0) == 0; },
                    kv::RuntimeError(3146, "ODBC--call failed.")));
  showList([](AddressListWindow& w) {
    EXPECT_EQ(w.flexListAdr.Rows(), 1) << "the list stays empty";
    kv::test::click(w.cmdListAdr(2));
  });
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  AddressList::reset();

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

INSTANTIATE_TEST_SUITE_P(Engines, AddressListTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
