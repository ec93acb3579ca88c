// The broker edition's register options window: the controls the bank edition hides are shown
// and carry their options, the tree is the investment tree, and a save writes the gain accounts.
#include "program/RegisterOptionsWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/PickListDialog.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Ini.h"
#include "program/OptionsWindowFixture.h"
#include "testui/Drivers.h"

namespace {

using W = RegisterOptionsWindow;

class BrokerOptionsWindow : public kvtest::OptionsWindowFixture {
 protected:
  void SetUp() override {
    OptionsWindowFixture::SetUp();
    if (IsSkipped()) return;
    otherUser = ledger->connect();
  }
  void TearDown() override {
    otherUser.reset();
    OptionsWindowFixture::TearDown();
  }
  std::string number(const char* name) {
    return otherUser->execute("SELECT Account_No FROM Accounts WHERE Account_Name = ?", {name}).rows.at(0).at(0).toText();
  }
  // The entity's long-term gains account as its row holds it.
  std::string entitysChoice() {
    return otherUser->execute("SELECT Cap_Gain_Long_ActNo FROM Entity WHERE Entity_No = 1", {}).rows.at(0).at(0).toText();
  }
  // Bonus, Dividends and Other Income given a capital gains tax code, as the gain lists offer them.
  void offerBonusDividendsAndOtherIncome() {
    otherUser->execute("UPDATE COAIdx SET Tax_Code = 15 WHERE Entity_No = 1 AND Group_No IN (" + number("Bonus") +
                           ", " + number("Dividends") + ", " + number("Other Income") + ") AND Account_Code >= 20000",
                       {});
  }
  // Another user's connection to the ledger.
  std::shared_ptr<kv::Connection> otherUser;
};

TEST_P(BrokerOptionsWindow, ShowsTheBrokersControlsAndSavesTheGainAccounts) {
  writeOptions("[12-345678]\r\nSelectAccount=4\r\nCreateSecName=1\r\nSecNameQual=EAST\r\nUnrealized Gain=12\r\n"
               "MemosfromComments=0\r\nMemosfromName=0\r\nMemosfromSymbols=0\r\n");
  open([this](W& w) {
    EXPECT_EQ(w.Caption(), "Galdrin Transaction Options");
    EXPECT_TRUE(w.fraSelect.Visible());
    EXPECT_TRUE(w.optSelect(4).Value());
    for (int i : {W::AddSymbolCheck, W::UpdatePriceCheck, W::AutoPostCheck, W::SecNameCheck, W::SymbolsCheck})
      EXPECT_TRUE(w.chkKVTrnOpt(i).Visible()) << i;
    EXPECT_TRUE(w.cmdKVTrnOpt(W::UnrealizedButton).Visible());
    EXPECT_TRUE(w.cboAcctQual.Visible());
    EXPECT_TRUE(w.cboAcctQual.Enabled()) << "Create Security Name is on";
    EXPECT_EQ(w.cboAcctQual.Text(), "EAST");
    EXPECT_FALSE(w.cboMemos.Enabled()) << "no memo source";
    kv::test::click(w.chkKVTrnOpt(W::SymbolsCheck));
    EXPECT_TRUE(w.cboMemos.Enabled());
    kv::test::click(w.chkKVTrnOpt(W::SecNameCheck));
    EXPECT_FALSE(w.cboAcctQual.Enabled());
    EXPECT_EQ(w.tvwKVTrnOpt.Nodes(2).Key(), "ai");
    EXPECT_EQ(w.tvwKVTrnOpt.Nodes("dv").Children(), 3) << "an OFX institution's types";
    kv::test::click(w.optSelect(2));
    kv::test::click(w.optSelect(2));
    kv::test::click(w.cmdKVTrnOpt(W::OkButton));
  });
  EXPECT_EQ(stored("SelectAccount"), "2");
  EXPECT_EQ(stored("MemosfromSymbols"), "1");
  EXPECT_EQ(stored("CreateSecName"), "0");
  EXPECT_EQ(stored("Unrealized Gain"), "12");
  EXPECT_EQ(stored("Long Term Cap Gain"), "0");
}

// Each gain button's pick list carries that button's caption, however the focus lies: here it
// stays on O&K, where the "None found" box of the button before it left it.
TEST_P(BrokerOptionsWindow, EachGainButtonsListCarriesItsOwnCaption) {
  open([this](W& w) {
    ui->expectMsgBox("None found in Short-term Capital Gains");
    kv::test::click(w.cmdKVTrnOpt(W::ShortTermButton));
    ASSERT_EQ(w.ActiveControl(), &w.cmdKVTrnOpt(W::OkButton));
    std::string caption;
    ui->onModal("frmListbox", [&](kv::Form& f) {
      auto& list = static_cast<PickListDialog&>(f);
      caption = list.Caption();
      kv::test::click(list.cmdListBox(2));
    });
    w.cmdKVTrnOpt(W::UnrealizedButton).userClick();
    EXPECT_EQ(caption, "Unrealized Gains/Losses");
    kv::test::click(w.cmdKVTrnOpt(W::CancelButton));
  });
  EXPECT_TRUE(ui->allAnswered());
}

// Stored as Date of Transaction: after a click there, Alt+S chooses Month Selected, which OK writes
// in its place; the gain buttons mark letters of their own (Alt+I the short-term pick, Alt+Z the
// unrealized one), and Alt+U, which "Unrealized" marked too, reaches the memo count alone.
TEST_P(BrokerOptionsWindow, AltSChoosesMonthSelectedAndEachGainButtonHasItsOwnLetter) {
  writeOptions("[12-345678]\r\nPostMonth=2\r\n");
  open([this](W& w) {
    kv::test::click(w.optPostMonth(2));
    kv::test::pressKey(w, 'S', kv::shiftmask::Alt);
    EXPECT_EQ(w.ActiveControl(), &w.optPostMonth(1));
    EXPECT_TRUE(w.optPostMonth(1).Value());
    EXPECT_FALSE(w.optPostMonth(2).Value());
    ui->expectMsgBox("None found in Short-term Capital Gains");
    kv::test::pressKey(w, 'I', kv::shiftmask::Alt);
    std::string caption;
    ui->onModal("frmListbox", [&](kv::Form& f) {
      auto& list = static_cast<PickListDialog&>(f);
      caption = list.Caption();
      kv::test::click(list.cmdListBox(2));
    });
    kv::test::pressKey(w, 'Z', kv::shiftmask::Alt);
    EXPECT_EQ(caption, "Unrealized Gains/Losses");
    kv::test::pressKey(w, 'U', kv::shiftmask::Alt);
    EXPECT_EQ(w.ActiveControl(), &w.cboMemos);
    kv::test::click(w.cmdKVTrnOpt(W::OkButton));
  });
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(stored("PostMonth"), "1");
}

// A gain account picked replaces only the entity's choice the window showed: the account's options
// name Bonus its long-term gains account, and another user chose Dividends for the entity before
// the window opened. The pick of Other Income says what the entity's is and stores nothing, where
// it replaced Dividends with no word; picked again, once told, it is stored.
TEST_P(BrokerOptionsWindow, AGainAccountPickReplacesOnlyTheEntitysChoiceItShowed) {
  const std::string bonus = number("Bonus"), dividends = number("Dividends"), other = number("Other Income");
  offerBonusDividendsAndOtherIncome();
  writeOptions("[12-345678]\r\nLong Term Cap Gain=" + bonus + "\r\n");
  // The program's start reads the entity's row; the other user chooses after it.
  LedgerConnection::EnsureConnection();
  EntityTable::NoteStoredDefaultAccounts(EntityTable::USRReadDefaultAccounts(1).value());
  otherUser->execute("UPDATE Entity SET Cap_Gain_Long_ActNo = " + dividends + " WHERE Entity_No = 1", {});
  const std::string pick = "Other Income (" + other + ")";
  open([&](W& w) {
    std::vector<std::string> opened;
    for (int attempt = 1; attempt <= 2; ++attempt) {
      ui->onModal("frmListbox", [&](kv::Form& f) {
        auto& list = static_cast<PickListDialog&>(f);
        opened.push_back(list.lstListBox.Text());
        list.lstListBox.ListIndex(list.lstListBox.items().find(pick, false));
        kv::test::click(list.cmdListBox(1));
      });
      if (attempt == 1)
        ui->expectMsgBox("The Long-term Capital Gains account of the entity is:\r\n     Dividends (" + dividends +
                             ")\r\nnot Bonus (" + bonus + "), which the list showed.\r\n\r\nThe change was not "
                             "saved. Choose the account again to replace it.",
                         kv::mb::OK, kv::mb::Exclamation);
      w.cmdKVTrnOpt(W::LongTermButton).userClick();
      ASSERT_TRUE(ui->allAnswered());
      EXPECT_EQ(entitysChoice(), attempt == 1 ? dividends : other) << attempt;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"Bonus (" + bonus + ")", "Bonus (" + bonus + ")"}));
    kv::test::click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// A gain account picked goes into the account's options as well as the entity, however the window is
// left, and the window opens on it again; this program's own pick is the user's, never refused as
// another's. The entity and the account's options name Bonus: Other Income picked and the window
// left by Escape, it opens again at Other Income (where it opened at Bonus, the options still
// naming it), and Bonus picked is stored with no word (where the box said "of the entity is: Other
// Income not Bonus, which the list showed" and stored nothing). With the options naming Dividends,
// as another account's may, the window opens there, and Other Income picked over the program's own
// Bonus is stored with no word. Options another program saved meanwhile are not written over
// unseen: the pick is the entity's, a box names the other program's, and O&K writes the pick.
TEST_P(BrokerOptionsWindow, AGainAccountPickIsTheAccountsOptionsTooAndTheProgramsOwnIsNeverAnothers) {
  const std::string bonus = number("Bonus"), dividends = number("Dividends"), other = number("Other Income");
  offerBonusDividendsAndOtherIncome();
  otherUser->execute("UPDATE Entity SET Cap_Gain_Long_ActNo = " + bonus + " WHERE Entity_No = 1", {});
  writeOptions("[12-345678]\r\nLong Term Cap Gain=" + bonus + "\r\n");
  LedgerConnection::EnsureConnection();
  EntityTable::NoteStoredDefaultAccounts(EntityTable::USRReadDefaultAccounts(1).value());
  // The window opened, `pick` picked from the long-term list, then the window left by `leave`: the
  // account the list opened at.
  const auto pickThenLeave = [&](const std::string& pick, const std::function<void(W&)>& between,
                                 const std::function<void(W&)>& leave) {
    std::string opened;
    open([&](W& w) {
      if (between) between(w);
      ui->onModal("frmListbox", [&](kv::Form& f) {
        auto& list = static_cast<PickListDialog&>(f);
        opened = list.lstListBox.Text();
        list.lstListBox.ListIndex(list.lstListBox.items().find(pick, false));
        kv::test::click(list.cmdListBox(1));
      });
      w.cmdKVTrnOpt(W::LongTermButton).userClick();
      leave(w);
    });
    EXPECT_TRUE(ui->allAnswered()) << pick;
    return opened;
  };
  const auto escape = [](W& w) { kv::test::pressKey(w, kv::key::Escape); };
  const std::string bonusShown = "Bonus (" + bonus + ")", otherShown = "Other Income (" + other + ")";

  EXPECT_EQ(pickThenLeave(otherShown, {}, escape), bonusShown);
  EXPECT_EQ(entitysChoice(), other);
  EXPECT_EQ(stored("Long Term Cap Gain"), other);

  EXPECT_EQ(pickThenLeave(bonusShown, {}, escape), otherShown);
  EXPECT_EQ(entitysChoice(), bonus);
  EXPECT_EQ(stored("Long Term Cap Gain"), bonus);

  writeOptions("[12-345678]\r\nLong Term Cap Gain=" + dividends + "\r\n");
  EXPECT_EQ(pickThenLeave(otherShown, {}, escape), "Dividends (" + dividends + ")");
  EXPECT_EQ(entitysChoice(), other);
  EXPECT_EQ(stored("Long Term Cap Gain"), other);

  const auto anotherProgramSaves = [&](W&) {
    ASSERT_NE(kv::WritePrivateProfileString("12-345678", "Long Term Cap Gain", dividends,
                                            ledger->folder().file("Demo.gdo")),
              0);
    ui->expectMsgBox("The Long-term Capital Gains account chosen is the entity's now; the options of this account "
                     "number name another, which another program saved meanwhile:\r\n     Dividends (" +
                         dividends + ")\r\n\r\nOK or Apply writes the account chosen into them too.",
                     kv::mb::OK, kv::mb::Exclamation);
  };
  EXPECT_EQ(pickThenLeave(bonusShown, anotherProgramSaves,
                          [&](W& w) {
                            EXPECT_EQ(stored("Long Term Cap Gain"), dividends);
                            kv::test::click(w.cmdKVTrnOpt(W::OkButton));
                          }),
            otherShown);
  EXPECT_EQ(entitysChoice(), bonus);
  EXPECT_EQ(stored("Long Term Cap Gain"), bonus);
}

// "(none)" picked for the unrealized gains, the entity's row holds 0, which its options take as
// account 1; the list opens at "(none)" again, and the account picked next is stored with no word,
// where a box refused it as "(none) not (none), which the list showed".
TEST_P(BrokerOptionsWindow, AnUnrealizedGainPickAfterNoneIsStored) {
  const std::shared_ptr<kv::Connection> otherUser = ledger->connect();
  const auto entitysChoice = [&] {
    return otherUser->execute("SELECT Unreal_Gain_ActNo FROM Entity WHERE Entity_No = 1", {}).rows.at(0).at(0).toText();
  };
  LedgerConnection::EnsureConnection();
  EntityTable::NoteStoredDefaultAccounts(EntityTable::USRReadDefaultAccounts(1).value());
  open([&](W& w) {
    std::vector<std::string> opened;
    std::string picked;
    for (const bool none : {true, false}) {
      ui->onModal("frmListbox", [&](kv::Form& f) {
        auto& list = static_cast<PickListDialog&>(f);
        opened.push_back(list.lstListBox.Text());
        list.lstListBox.ListIndex(none ? list.lstListBox.items().find("(none)", false) : 0);
        picked = list.lstListBox.Text();
        kv::test::click(list.cmdListBox(1));
      });
      w.cmdKVTrnOpt(W::UnrealizedButton).userClick();
      ASSERT_TRUE(ui->allAnswered()) << picked;
    }
    ASSERT_NE(picked, "(none)");
    EXPECT_EQ(opened.back(), "(none)");
    EXPECT_EQ("(" + entitysChoice() + ")", picked.substr(picked.rfind('(')));
    kv::test::click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, BrokerOptionsWindow, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
