/*
 * Exercises the prompt that offers to add a payee typed into a register row. A scripted
 * three-button question (OK, Cancel, Memo payee) and a faked name window drive
 * NewPayeePrompt::PromptAddNewPayee, and each test checks the memo flag and payee number it hands
 * back, the Payee table and the Automatic Entries choice. Each test queues its modal answers with
 * answer and fake::Answers before the call, because the prompt opens those windows during the
 * call. The fixture seeds payees and grid rows for entity 7, and every test runs on each engine.
 */
#include "posting/NewPayeePrompt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/RegisterHeadings.h"
#include "desktop/ThreeButtonQuestion.h"
#include "payees/NameWindowScript.h"
#include "payees/PayeeFixture.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "posting/NewAccounts.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

using namespace Register;
namespace fake = kvtest::fakechgpayname;

// Indices into the question's cmdAlertB3 control array, used by answer; index 3 is the button
// whose caption answer checks as "&Memo payee".
constexpr int OK = 1, Cancel = 2, MemoPayee = 3;

// Payees 1 Adams and 2 Cole of entity 7; the register grid bound with its Automatic Entries menu;
// row 1 a CHECK row, row 2 an INT row.
class NewPayee : public kvtest::PayeeFixture {
 protected:
  // Sizes and lays out the register grid and binds it, the ledger grid and a two-item Automatic
  // Entries menu before writing row codes, so the prompt reads rows through the bound controls. A
  // skipped run returns before touching any of them.
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    grid.MaxCols = kMaxCols;
    grid.MaxRows = 10;
    LayoutRegisterColumns(grid, 1, kMaxCols);
    autoEntry.add(1);
    autoEntry.add(2);
    BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledgerGrid, .mnuAutoEntry = &autoEntry});
    grid.SetText(col::Code, 1, "CHECK");
    grid.SetText(col::Code, 2, "INT");
    seed({{1, "Adams", ""}, {2, "Cole", ""}});
  }
  // Clears register, fake-window, heading and user-profile state so one test's auto-entry choice,
  // recorded calls or logon do not carry into the next.
  void resetModules() override {
    PayeeFixture::resetModules();
    Register::reset();
    fake::reset();
    RegisterHeadings::reset();
    kvtest::ResetUserProfiles();
  }
  // Handles the next frmAlertB3 modal. It expects the message to quote the text as the prompt
  // shows it and then clicks the given button. In the first test the call passes "baker/rent/home
  // " and answer expects it without the trailing spaces.
  void answer(const std::string& text, int button) {
    ui->onModal("frmAlertB3", [=](kv::Form& f) {
      auto& box = static_cast<ThreeButtonQuestionWindow&>(f);
      EXPECT_EQ(box.lblAlertB3.Caption(), "Payee or Payor:\r\n" + text +
                                              "\r\nis not in the payee or payor list.\r\n\r\nAdd new payee or payor?");
      EXPECT_EQ(box.cmdAlertB3(3).Caption(), "&Memo payee");
      kv::test::click(box.cmdAlertB3(button));
    });
  }
  // Returns the count as text. The seed leaves "2" in Payee, which later tests use to show that
  // nothing was added.
  std::string count(const char* table) { return value(std::string("SELECT COUNT(*) FROM ") + table + " WHERE Entity_No = 7"); }

  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledgerGrid{form, "grdHVTrn"};
  kv::ControlArray<kv::Menu> autoEntry{form, "mnuAutoEntry"};
};

// The typed text is split at its first "/": "baker" goes to the name window and "rent/home" to its
// for text. The saved payee takes number 3, the next after seeded 1 and 2, and the memo flag is
// cleared. Row 1 then becomes auto-entry choice 1 with menu item 1 checked.
TEST_P(NewPayee, OkAddsThePayeeWithTheRowsKindAndSavesTheRowAsItsEntry) {
  // The active row is a deposit by its ID: the new payee is of the deposit kind.
  std::string titles;
  RegisterHeadings::BuildRegisterColumnTitles(102, titles);
  grid.SetText(col::Id, 1, "Dep");
  grid.SetActiveCell(col::Id, 1);
  fake::Answers(*ui, {{"Baker", "Rent/Home", 2, 8}});
  answer("baker/rent/home", OK);
  bool memo = true;
  std::int32_t number = 99;
  NewPayeePrompt::PromptAddNewPayee(memo, "baker/rent/home  ", number, 1);
  ASSERT_EQ(fake::Calls().size(), 1u);
  EXPECT_EQ(fake::Calls()[0].name, "baker") << "split at the first \"/\"";
  EXPECT_EQ(fake::Calls()[0].forText, "rent/home");
  EXPECT_EQ(fake::Calls()[0].type, 2);
  EXPECT_FALSE(memo);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(value("SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"), "Baker");
  EXPECT_EQ(AutoEntryChoice(), 1);
  EXPECT_TRUE(autoEntry(1).Checked());
}

// The new payee's kind is the row's the name was typed for, not the active row's: the box commits
// its text to its own row when the user has already moved to another.
TEST_P(NewPayee, TheNewPayeeTakesTheKindOfTheRowItIsNamedFor) {
  std::string titles;
  RegisterHeadings::BuildRegisterColumnTitles(102, titles);
  grid.SetText(col::Id, 1, "Dep");
  grid.SetText(col::Id, 2, "Chg");
  grid.SetActiveCell(col::Id, 2);
  fake::Answers(*ui, {{"Baker", "", 2, 8}});
  answer("Baker", OK);
  bool memo = false;
  std::int32_t number = 0;
  NewPayeePrompt::PromptAddNewPayee(memo, "Baker", number, 1);
  ASSERT_EQ(fake::Calls().size(), 1u);
  EXPECT_EQ(fake::Calls()[0].type, 2);
}

// Row 2 is an INT row. A choice of 2 that was set beforehand falls back to 0 and menu item 1 stays
// unchecked, while the payee is still added as number 3.
TEST_P(NewPayee, ARowWhoseAmountDecidesItsDirectionSavesNoEntry) {
  AutoEntryChoice() = 2;
  fake::Answers(*ui, {{"Baker", "", 1, 8}});
  answer("Baker", OK);
  bool memo = false;
  std::int32_t number = 0;
  NewPayeePrompt::PromptAddNewPayee(memo, "Baker", number, 2);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(AutoEntryChoice(), 0);
  EXPECT_FALSE(autoEntry(1).Checked());
}

// Two declines in turn: first the name window returns 0 in its last field, then the question is
// answered Cancel. Each one clears memo, leaves number at 99 and adds no payee.
TEST_P(NewPayee, ACancelledWindowOrQuestionChangesNothing) {
  fake::Answers(*ui, {{"Baker", "", 1, 0}});
  answer("Baker", OK);
  bool memo = true;
  std::int32_t number = 99;
  NewPayeePrompt::PromptAddNewPayee(memo, "Baker", number, 1);
  EXPECT_FALSE(memo);
  EXPECT_EQ(number, 99);
  answer("Baker", Cancel);
  memo = true;
  NewPayeePrompt::PromptAddNewPayee(memo, "Baker", number, 1);
  EXPECT_FALSE(memo);
  EXPECT_EQ(number, 99);
  EXPECT_EQ(count("Payee"), "2");
  EXPECT_EQ(AutoEntryChoice(), 0);
}

TEST_P(NewPayee, AMemoPayeeEmptiesTheLinesAndWritesNothing) {
  current().PayNo = 1;
  current().Lines.Action[0] = 16;
  current().Lines.Account[0] = 42;
  answer("Corner Shop", MemoPayee);
  bool memo = false;
  std::int32_t number = 0;
  NewPayeePrompt::PromptAddNewPayee(memo, "Corner Shop", number, 1);
  EXPECT_TRUE(memo);
  EXPECT_EQ(current().Lines.Action[0], 0);
  EXPECT_EQ(current().Lines.Account[0], 0);
  EXPECT_TRUE(fake::Calls().empty());
  EXPECT_EQ(count("Payee"), "2");
}

struct TooLong {
  const char* name;
  std::string text;
  std::string message;
};

// A name or for text of 256 characters brings up a box quoting the part that is too long. The box
// shows before the question, and memo and number stay as passed. At exactly 255 characters the
// call reaches the question.
TEST_P(NewPayee, TextsOver255CharactersAreRefusedBeforeTheQuestion) {
  const std::string n256(256, 'N'), f256(256, 'F');
  for (const TooLong& c : {TooLong{"name", n256 + "/x", n256 + "\r\nName cannot be longer than 255."},
                           TooLong{"for", "x/" + f256, f256 + "\r\nFor cannot be longer than 255."}}) {
    SCOPED_TRACE(c.name);
    ui->expectMsgBox(c.message);
    bool memo = true;
    std::int32_t number = 5;
    NewPayeePrompt::PromptAddNewPayee(memo, c.text, number, 1);
    EXPECT_TRUE(memo);
    EXPECT_EQ(number, 5);
  }
  // 255 characters are allowed.
  answer(std::string(255, 'N'), Cancel);
  bool memo = false;
  std::int32_t number = 0;
  NewPayeePrompt::PromptAddNewPayee(memo, std::string(255, 'N'), number, 1);
}

// A control character in the name or the "for" text: refused before the question, so neither a
// payee nor a memo payee takes it.
TEST_P(NewPayee, ControlCharactersAreRefusedBeforeTheQuestion) {
  // Each text holds one control character. allAnswered confirms that the expected box was consumed
  // and that no question was opened.
  for (const std::string text : {"Pay\xC2\x85" "ee", "Tab\tX", "Rent/Ho\nme", "Del\x7F"}) {
    SCOPED_TRACE(text);
    ui->expectMsgBox("A name cannot hold a line break, a tab or another control character.");
    bool memo = true;
    std::int32_t number = 5;
    NewPayeePrompt::PromptAddNewPayee(memo, text, number, 1);
    EXPECT_TRUE(memo);
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(ui->allAnswered());
  }
  EXPECT_EQ(count("Payee"), "2");
}

// Logged on as CLERK with only the listed rights, both the payee prompt and the account prompt
// stop at their permission box with the same advice line.
TEST_P(NewPayee, WithoutTheRightToAddOnlyThePermissionMessageShows) {
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "pw", {{220, kvtest::RightAdd}, {408, kvtest::RightAdd}}}});
  kvtest::LogOn("CLERK");
  const std::string advice = "\r\n\r\nRequest user profile for this user to be changed by Administrator.";
  ui->expectMsgBox("Permission does not allow this user to add new payees." + advice);
  bool memo = true;
  std::int32_t number = 5;
  NewPayeePrompt::PromptAddNewPayee(memo, "Baker", number, 1);
  EXPECT_TRUE(memo);
  EXPECT_EQ(number, 5);
  ui->expectMsgBox("Permission does not allow this user to add new accounts." + advice);
  NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
  EXPECT_EQ(count("Payee"), "2");
}

INSTANTIATE_TEST_SUITE_P(Engines, NewPayee, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
