// The entity's journal accounts: which chart accounts each pick list offers, the "(none)" entry,
// and the choice stored in EntitySettings and the Entity row, on both engines. The pick list is
// answered through the test backend, as its user would.
#include "accounts/JournalAccounts.h"

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "base/Session.h"
#include "dialogs/PickListDialog.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/EntityTable.h"
#include "testui/Drivers.h"

namespace {

using namespace JournalAccounts;

class JournalAccountLists : public kvtest::AccountFixture {
 protected:
  struct ChartAccount {
    std::int32_t number;
    const char* name;
    std::int32_t code;
    std::int16_t taxCode;
    const char* deleteDate = nullptr;  // Delete_Date, "yyyy-mm-dd"
  };
  void resetModules() override {
    AccountFixture::resetModules();
    ChartIndexTable::reset();
    EntityTable::reset();
  }
  // The Entity row, and the accounts in chart order under a class heading (an entry of type 1).
  void seedChart(const std::vector<ChartAccount>& accounts) {
    exec("INSERT INTO Entity (Entity_No, Entity_Name, Cap_Gain_Short_ActNo) VALUES (7, 'Test Co', 30)");
    exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_Type) VALUES (7, 0, " +
         std::to_string(accounts.size() + 1) + ", 0)");
    exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_Type, Group_No) VALUES (7, 1, 0, 1, 900)");
    int position = 2;
    for (const auto& a : accounts) {
      exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Group_No) VALUES (7, ?, ?, ?, 4, ?)",
           {position++, a.code, a.taxCode, a.number});
      exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Delete_Date) VALUES (7, ?, ?, ?, ?)",
           {a.number, a.name, a.code, a.deleteDate ? kv::FieldValue(a.deleteDate) : kv::FieldValue()});
    }
    // The program's copy of the entity's defaults, as its start reads them.
    EntityTable::NoteStoredDefaultAccounts(EntityTable::USRReadDefaultAccounts(7).value());
  }
  // Answers the next pick list with the row showing `pick` ("" cancels); its items go to `shown`.
  void answerList(const std::string& pick, std::vector<std::string>* shown = nullptr, std::string* selected = nullptr) {
    ui->onModal("frmListbox", [=](kv::Form& f) {
      auto& list = static_cast<PickListDialog&>(f);
      if (shown)
        for (int i = 0; i < list.lstListBox.ListCount(); ++i) shown->push_back(list.lstListBox.List(i));
      if (selected) *selected = list.lstListBox.ListIndex() >= 0 ? list.lstListBox.Text() : "";
      const int index = list.lstListBox.items().find(pick, false);
      if (pick.empty() || index < 0) {
        kv::test::click(list.cmdListBox(2));
        return;
      }
      list.lstListBox.ListIndex(index);
      kv::test::click(list.cmdListBox(1));
    });
  }
};

TEST(ParenActNo, PutsThePlainNumberInParentheses) {
  EXPECT_EQ(ParenActNo(57), "(57)");
  EXPECT_EQ(ParenActNo(0), "(0)");
}

TEST_P(JournalAccountLists, UnrealizedGainsOfferAccountOneThenTheNetWorthAccounts) {
  seedChart({{12, "CASH", 100, 0},
             {1, "NET WORTH", 13000, 0},
             {10, "CAPITAL", 13500, 0},
             {11, "OPENING", 10000, 0},
             {13, "LOAN", 10500, 0},
             {14, "SALES", 20100, 0}});
  std::vector<std::string> shown;
  std::string selected;
  answerList("CAPITAL (10)", &shown, &selected);
  exec("UPDATE Entity SET Unreal_Gain_ActNo = 11 WHERE Entity_No = 7");
  Session::EntitySettings()[44] = 11;
  SelectJournalAccountMenu(5, "Unrealized Gains/Losses");
  EXPECT_EQ(shown, (std::vector<std::string>{"NET WORTH (1)", "CAPITAL (10)", "OPENING (11)", "(none)"}));
  EXPECT_EQ(selected, "OPENING (11)") << "the list opens at the stored account";
  EXPECT_EQ(Session::EntitySettings()[44], 10);
  EXPECT_EQ(value("SELECT Unreal_Gain_ActNo FROM Entity WHERE Entity_No = 7"), "10");

  // An entity without an unrealised-gain account has account 1, which options naming none show.
  exec("UPDATE Entity SET Unreal_Gain_ActNo = 0 WHERE Entity_No = 7");
  Session::EntitySettings()[44] = 1;
  answerList("OPENING (11)");
  SelectJournalAccountMenu(5, "Unrealized Gains/Losses");
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(value("SELECT Unreal_Gain_ActNo FROM Entity WHERE Entity_No = 7"), "11");
}

TEST_P(JournalAccountLists, CapitalGainsListsTakeIncomeAccountsUpToTheFirstExpense) {
  seedChart({{20, "BROKER GAIN", 500, 10},
             {21, "RENT", 20100, 0},
             {30, "ST GAINS", 20200, 13},
             {31, "LT GAINS", 20300, 15},
             {32, "OLD GAINS", 20400, 14, "2001-06-30"},
             {40, "FEES", 30100, 0},
             {41, "LATE GAINS", 30200, 13}});
  std::vector<std::string> shown;
  answerList("(none)", &shown);
  Session::EntitySettings()[63] = 30;  // the entity's, as the start reads it
  SelectJournalAccountMenu(4, "Short-term Capital Gains");
  EXPECT_EQ(shown, (std::vector<std::string>{"BROKER GAIN (20)", "ST GAINS (30)", "LT GAINS (31)", "(none)"}))
      << "an account inactive in 2004 and those after the first expense are not offered";
  EXPECT_EQ(Session::EntitySettings()[63], 0);
  EXPECT_EQ(value("SELECT Cap_Gain_Short_ActNo FROM Entity WHERE Entity_No = 7"), "0");
  answerList("");
  EXPECT_EQ(ShowJournalAccountList(MidTermGainKind, "x"), 0) << "cancelled";
}

TEST_P(JournalAccountLists, WhatNothingFitsGives) {
  seedChart({{20, "CASH", 100, 0}, {21, "OLD GAINS", 20200, 15, "2001-06-30"}});
  ui->expectMsgBox("None found in Transfer Clearing");
  SelectJournalAccountMenu(3, "Transfer Clearing");
  EXPECT_EQ(Session::EntitySettings()[41], 0);

  // An account the element names that no longer fits shows as "(none)" and is forgotten in
  // memory only; inactive accounts leave "(none)" alone in the list.
  std::vector<std::string> shown;
  std::string selected;
  answerList("", &shown, &selected);
  Session::EntitySettings()[64] = 21;
  SelectJournalAccountMenu(6, "Long-term Capital Gains");
  EXPECT_EQ(shown, (std::vector<std::string>{"(none)"}));
  EXPECT_EQ(selected, "(none)");
  EXPECT_EQ(Session::EntitySettings()[64], 0);

  ui->expectMsgBox("ICom invalid 9");
  SelectJournalAccountMenu(9, "Nothing");
  EXPECT_TRUE(ui->allAnswered());
}

// The list is read when it opens; what another user does while it is open (or since the program
// read the entity's row) decides what the pick may store.
TEST_P(JournalAccountLists, APickIsStoredOnlyAsTheListShowedItAndOverNoOtherUsersChoice) {
  struct Case {
    const char* name;
    std::string meanwhile;  // another user's statement while the list is open
    const char* pick;
    std::string box;        // "" for none
    const char* stored;     // Cap_Gain_Long_ActNo afterwards
    std::int16_t working;   // EntitySettings element 64 afterwards
  };
  const std::string notSaved = "\r\n\r\nThe change was not saved.";
  const std::vector<Case> cases = {
      {"the picked account deleted", "UPDATE Accounts SET Account_Name = '~Del~LT GAINS(31)' WHERE Account_No = 31",
       "LT GAINS (31)", "Account:\r\n     LT GAINS (31)\r\nhas been deleted." + notSaved, "20", 20},
      {"its number given to another account",
       "UPDATE Accounts SET Account_Name = 'GROCERIES', Account_Code = 30300 WHERE Account_No = 31", "LT GAINS (31)",
       "Account:\r\n     LT GAINS (31)\r\nhas been renamed or replaced by another user; account 31 is now:\r\n     "
       "GROCERIES" + notSaved,
       "20", 20},
      {"another user's choice since the read", "UPDATE Entity SET Cap_Gain_Long_ActNo = 30 WHERE Entity_No = 7",
       "LT GAINS (31)",
       "The Long-term Capital Gains account has been changed by another user to:\r\n     ST GAINS (30)" + notSaved, "30",
       30},
      {"the shown default taken over another user's choice",
       "UPDATE Entity SET Cap_Gain_Long_ActNo = 31 WHERE Entity_No = 7", "BROKER GAIN (20)",
       "The Long-term Capital Gains account has been changed by another user to:\r\n     LT GAINS (31)" + notSaved, "31",
       31},
      {"(none) over another user's choice", "UPDATE Entity SET Cap_Gain_Long_ActNo = 31 WHERE Entity_No = 7", "(none)",
       "The Long-term Capital Gains account has been changed by another user to:\r\n     LT GAINS (31)" + notSaved, "31",
       31},
      {"the same choice as the other user's", "UPDATE Entity SET Cap_Gain_Long_ActNo = 31 WHERE Entity_No = 7",
       "LT GAINS (31)", "", "31", 31},
      {"the account renamed to the same name in other case", "UPDATE Accounts SET Account_Name = 'Lt Gains' WHERE Account_No = 31",
       "LT GAINS (31)", "", "31", 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"Entity", "COAIdx", "Accounts"}) exec(std::string("DELETE FROM ") + table);
    resetModules();
    seedChart({{20, "BROKER GAIN", 500, 15}, {30, "ST GAINS", 20200, 13}, {31, "LT GAINS", 20300, 15}});
    exec("UPDATE Entity SET Cap_Gain_Long_ActNo = 20 WHERE Entity_No = 7");
    EntityTable::NoteStoredDefaultAccounts(EntityTable::USRReadDefaultAccounts(7).value());
    Session::EntitySettings()[64] = 20;
    std::string selected;
    ui->onModal("frmListbox", [&](kv::Form& f) {
      auto& list = static_cast<PickListDialog&>(f);
      selected = list.lstListBox.Text();
      exec(c.meanwhile);
      list.lstListBox.ListIndex(list.lstListBox.items().find(c.pick, false));
      kv::test::click(list.cmdListBox(1));
    });
    if (!c.box.empty()) ui->expectMsgBox(c.box);
    SelectJournalAccountMenu(6, "Long-term Capital Gains");
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(selected, "BROKER GAIN (20)");
    EXPECT_EQ(value("SELECT Cap_Gain_Long_ActNo FROM Entity WHERE Entity_No = 7"), c.stored);
    EXPECT_EQ(Session::EntitySettings()[64], c.working);
    EXPECT_EQ(EntityTable::StoredGainAccounts().longTerm, c.working) << "the program's copy follows the row";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, JournalAccountLists, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
