// The register options window driven as its user drives it: the options shown and taken back,
// the changed flag and the question on leaving, the user's rights, the bank account number,
// the register refreshed after a save, the keys, the payee frame and the resize.
#include "program/RegisterOptionsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program/OptionsWindowFixture.h"
#include "platform/runtime/Values.h"
#include "register/Matching.h"
#include "testui/Drivers.h"

namespace {

using W = RegisterOptionsWindow;
namespace mb = kv::mb;
namespace col = Register::col;
using kv::test::click;
using kv::test::pressKey;

// The prompt every bank-account-number input box is expected to show, matched exactly with its
// "\r\n"; the save and delete tests answer it with a number, or with nullopt to cancel the box.
const std::string kEnterNumber = "Enter Bank Account Number:\r\n(Normally the 16 digit number for a credit card)";

// The window's tests on the fixture, with a check row to match.
class OptionsWindowTest : public kvtest::OptionsWindowFixture {
 protected:
  // A check row dated two days before its ledger transaction.
  void checkRowTwoDaysOff() {
    // Register row 1 is check 1001 for 50, dated 03/10/2024, with status C and payee Acme.
    grid.SetText(col::Code, 1, "CHECK");
    grid.SetText(col::Id, 1, "1001");
    grid.SetText(col::Name, 1, "CHECK 1001");
    grid.SetText(col::LedgerDate, 1, "03/10/2024");
    grid.SetText(col::Charge, 1, "50");
    grid.SetText(col::Status, 1, "C");
    grid.SetText(col::Payee, 1, "Acme");
    // The ledger row has the same ID 1001 and amount 50, but is dated 03/12/2024. The two-day gap
    // matches only when the window for checks is at least two days.
    ledgerGrid.SetText(col::Source, 1, "101");
    ledgerGrid.SetText(col::Id, 1, "1001");
    ledgerGrid.SetText(col::LedgerDate, 1, "03/12/2024");
    ledgerGrid.SetText(col::Charge, 1, "50");
    ledgerGrid.SetText(col::Status, 1, "O");
  }
  // Row 1 counts as matched as soon as its MatchNo cell holds any text; an empty cell means
  // unmatched.
  bool matched() { return !grid.GetText(col::MatchNo, 1).empty(); }
};

// Only an [other] section is written, so the current account has no stored options and every
// control shows its default. The account number is shown masked as XX-XX5678.
TEST_P(OptionsWindowTest, ANewAccountOpensWithTheDefaults) {
  writeOptions("[other]\r\nStatus=O\r\n");
  open([](W& w) {
    EXPECT_EQ(w.Caption(), "Korvane Transaction Options");
    EXPECT_EQ(w.lblBrokerageActNum.Caption(), "Bank Account Number: XX-XX5678");
    EXPECT_EQ(w.cmdKVTrnOpt(W::EditNumberButton).Caption(), "&Edit Bank Account Number...");
    // Status option 0 stands for the stored "C"; the tests below store "O" after option 1 is
    // chosen.
    EXPECT_TRUE(w.optStatus(0).Value());
    EXPECT_TRUE(w.optPostMonth(1).Value());
    EXPECT_EQ(w.cboMatchDays(0).Text(), "7 days");
    EXPECT_EQ(w.cboMatchDays(1).Text(), "7 days");
    EXPECT_EQ(w.cboMemos.Text(), "Unlimited");
    // Each of these five check boxes starts ticked (value 1).
    for (int i : {W::CommentsCheck, W::NameCheck, W::SymbolsCheck, W::StripDigitsCheck, W::RenameCheck})
      EXPECT_EQ(w.chkKVTrnOpt(i).Value(), 1) << i;
    EXPECT_TRUE(w.optRememberBy(1).Value());
    EXPECT_FALSE(w.cmdKVTrnOpt(W::ApplyButton).Enabled());
    EXPECT_FALSE(w.optionsChanged());
    // The bank edition hides the broker's controls; they still carry their options.
    EXPECT_FALSE(w.fraSelect.Visible());
    EXPECT_FALSE(w.chkKVTrnOpt(W::SymbolsCheck).Visible());
    EXPECT_FALSE(w.cmdKVTrnOpt(W::ShortTermButton).Visible());
    EXPECT_TRUE(w.cboMemos.Enabled()) << "the hidden symbols box keeps the memo count on";
    // The window opens on the General page. Only that page's frame is enabled, so controls on the
    // other pages take no focus or access letters.
    EXPECT_EQ(w.tabKVTrnOpt.Tab(), W::GeneralTab);
    EXPECT_TRUE(w.fraKVTrnOpt(W::GeneralTab).Enabled());
    EXPECT_FALSE(w.fraKVTrnOpt(W::AssignTab).Enabled());
    EXPECT_EQ(w.lblPay.Caption(), "Generic credit");
    EXPECT_EQ(w.lblSamePay.Caption(), "Same Payee/Payor all Transactions");
    click(w.cmdKVTrnOpt(W::CancelButton));  // unchanged: no question
  });
  // Cancel with nothing changed asks no question and leaves the options file byte for byte as
  // written.
  EXPECT_EQ(options(), "[other]\r\nStatus=O\r\n");
}

// Each case writes one section, opens the window, and checks the text each list shows for the
// stored numbers. In the third case 100 days has no list entry, so the list shows "0 - Exact
// Date".
TEST_P(OptionsWindowTest, StoredValuesTheListsCannotShowTakeTheFirstItem) {
  const struct {
    const char* stored;
    const char* checks;
    const char* memos;
  } cases[] = {{"NumberofMatchDaysforChecks=90\r\nNumberofMemos=3", "90 days", "3 lines"},
               {"NumberofMatchDaysforChecks=9999\r\nNumberofMemos=10", "Unlimited Days", "Unlimited"},
               {"NumberofMatchDaysforChecks=100", "0 - Exact Date", "Unlimited"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeOptions(std::string("[12-345678]\r\n") + c.stored + "\r\n");
    open([&](W& w) {
      EXPECT_EQ(w.cboMatchDays(1).Text(), c.checks);
      EXPECT_EQ(w.cboMemos.Text(), c.memos);
      // MatchDaysListValue turns a list position back into days. "90 days" gives 90, and
      // "Unlimited Days" must give 9999. A position past the list's end, such as 39, gives 0.
      EXPECT_EQ(w.MatchDaysListValue(1, w.cboMatchDays(1).ListIndex()),
                kv::RoundHalfEven(kv::Val(std::string(c.checks) == "Unlimited Days" ? "9999" : c.checks)));
      EXPECT_EQ(w.MatchDaysListValue(1, 39), 0) << "beyond the list";
      // Marking the options changed makes OK save even though nothing was touched. So each case
      // writes back what its lists show, and the last case leaves "0" stored.
      w.SetOptionsChanged(true);
      click(w.cmdKVTrnOpt(W::OkButton));
    });
  }
  EXPECT_EQ(stored("NumberofMatchDaysforChecks"), "0") << "100 days was saved as 0";
}

// Apply after a Status change gives every row the status and its remembered payee, without the
// memos and without matching again; a match-days change matches again, on this save and on
// every later one.
TEST_P(OptionsWindowTest, ASaveRefreshesTheRegister) {
  // The one-day window for checks is too narrow for the two-day gap. The section also remembers a
  // payee under the row's code and lowercased name.
  writeOptions("[12-345678]\r\nNumberofMatchDaysforChecks=1\r\nCHECK--check 1001=Ignored\r\n");
  checkRowTwoDaysOff();
  grid.SetText(col::Memo, 1, "old memo");
  open([this](W& w) {
    // Choosing status option 1 marks a change and enables Apply. Apply then saves, disables itself
    // again, and sets every row's status to "O".
    click(w.optStatus(1));
    EXPECT_TRUE(w.cmdKVTrnOpt(W::ApplyButton).Enabled());
    click(w.cmdKVTrnOpt(W::ApplyButton));
    EXPECT_FALSE(w.cmdKVTrnOpt(W::ApplyButton).Enabled());
    EXPECT_EQ(grid.GetText(col::Status, 1), "O");
    EXPECT_EQ(grid.GetText(col::Memo, 1), "old memo") << "the memo sources did not change";
    // A status change alone does not match again, and one day still cannot cover the gap.
    EXPECT_FALSE(matched());

    // Widening checks to two days covers the gap, so this Apply matches row 1 to its ledger row.
    kv::test::choose(w.cboMatchDays(1), "2 days");
    click(w.cmdKVTrnOpt(W::ApplyButton));
    EXPECT_TRUE(matched());
    // The matches are wiped, so the next check shows that OK matched again even though only the
    // status changed since the last save.
    Register::ClearAllMatches();
    click(w.optStatus(0));
    click(w.cmdKVTrnOpt(W::OkButton));
    EXPECT_TRUE(matched()) << "the lists still differ from their positions at load";
  });
  // Option 0 was chosen before OK, so "C" is stored; the two-day window chosen earlier stays
  // stored.
  EXPECT_EQ(stored("Status"), "C");
  EXPECT_EQ(stored("NumberofMatchDaysforChecks"), "2");
}

// Ticking Rename marks a change, so Cancel asks first. Answering Cancel keeps the window open. No
// closes it without saving, leaving the file empty. Yes saves the untick as "0".
TEST_P(OptionsWindowTest, LeavingAsksWhileChanged) {
  open([this](W& w) {
    click(w.chkKVTrnOpt(W::RenameCheck));
    ui->expectMsgBox("Save changes before exiting?", mb::Cancel);
    click(w.cmdKVTrnOpt(W::CancelButton));
    EXPECT_TRUE(w.Loaded()) << "Cancel stays";
    ui->expectMsgBox("Save changes before exiting?", mb::No);
    kv::test::closeWindow(w);
  });
  EXPECT_EQ(options(), "");
  open([this](W& w) {
    click(w.chkKVTrnOpt(W::RenameCheck));
    ui->expectMsgBox("Save changes before exiting?", mb::Yes);
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
  EXPECT_EQ(stored("RenameFile"), "0");
}

// With no bank account number, the options have no section to go into. The ledger's checking
// account is made the journal account for the save.
TEST_P(OptionsWindowTest, ASaveNeedsABankAccountNumber) {
  Register::SetBankAccountNumber("");
  Session::JournalAccountNo() = static_cast<std::int32_t>(ledger->demo().checking);
  const std::string question =
      "Need to enter Bank Account Number in order to save options.\r\n\r\nEnter Bank Account Number?";
  open([&](W& w) {
    click(w.optStatus(1));
    // The first OK cancels the number box and answers No to the question, so the window stays open
    // and keeps its change.
    ui->expectInputBox(kEnterNumber, std::nullopt).expectMsgBox(question, mb::No);
    click(w.cmdKVTrnOpt(W::OkButton));
    EXPECT_TRUE(w.Loaded());
    EXPECT_TRUE(w.optionsChanged());
    // On the second OK the first box is cancelled again, but Yes brings a second box. Its "99-1"
    // becomes the current number and the section the status is saved under.
    ui->expectInputBox(kEnterNumber, std::nullopt)
        .expectMsgBox(question, mb::Yes)
        .expectInputBox(kEnterNumber, "99-1");
    click(w.cmdKVTrnOpt(W::OkButton));
  });
  EXPECT_EQ(Register::CurrentBankAccountNumber(), "99-1");
  EXPECT_EQ(stored("Status", "99-1"), "O");
}

TEST_P(OptionsWindowTest, AFailedSaveKeepsTheChanges) {
  // A directory named Demo.gdo in the ledger folder makes the save fail with the error 75 shown
  // below.
  std::filesystem::create_directory(ledger->folder().file("Demo.gdo"));
  open([this](W& w) {
    click(w.optStatus(1));
    // Answering Abort leaves the window open, still changed and with Apply enabled. The register
    // keeps status "C" from the file, and leaving still asks.
    ui->expectMsgBox("Error while saving Korvane Transaction Options\r\nError:  75\r\nPath/File access error", mb::Abort);
    click(w.cmdKVTrnOpt(W::OkButton));
    EXPECT_TRUE(w.Loaded());
    EXPECT_TRUE(w.cmdKVTrnOpt(W::ApplyButton).Enabled());
    EXPECT_EQ(RegisterOptions::GetTrnStatusOption(), "C") << "the register keeps the options the file holds";
    ui->expectMsgBox("Save changes before exiting?", mb::No);
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// A user without the Change right sees the options and changes none; F3 saves nothing either.
TEST_P(OptionsWindowTest, WithoutTheChangeRightNothingChanges) {
  // CLERK's profile lists function 207 with both RightChange and RightDelete. With both listed,
  // every button that changes or deletes is disabled, and so are the option controls.
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "pw", {{207, kvtest::RightChange}, {207, kvtest::RightDelete}}}});
  kvtest::LogOn("CLERK");
  open([this](W& w) {
    for (int i : {W::OkButton, W::ApplyButton, W::EditNumberButton, W::ClearButton, W::ListButton,
                  W::DeleteNumberButton})
      EXPECT_FALSE(w.cmdKVTrnOpt(i).Enabled()) << i;
    EXPECT_FALSE(w.chkKVTrnOpt(W::RenameCheck).Enabled());
    EXPECT_FALSE(w.optStatus(1).Enabled());
    EXPECT_FALSE(w.cboMatchDays(0).Enabled());
    EXPECT_FALSE(w.cboMemos.Enabled());
    EXPECT_FALSE(w.cboPay.Enabled());
    EXPECT_TRUE(w.cmdKVTrnOpt(W::CancelButton).Enabled());
    // With Cancel focused, F3 neither saves nor closes the window.
    w.cmdKVTrnOpt(W::CancelButton).SetFocus();
    pressKey(w, kv::key::F3);
    EXPECT_TRUE(w.Loaded());
    w.optStatus(1).Value = true;  // even a change made around the lock
    // SaveOptions refuses even a change made by setting a value directly, returning false and
    // writing nothing.
    EXPECT_FALSE(w.SaveOptions());
    // Yes to the leaving question tries to save; the save is refused, so the window stays open.
    ui->expectMsgBox("Save changes before exiting?", mb::Yes);
    click(w.cmdKVTrnOpt(W::CancelButton));
    EXPECT_TRUE(w.Loaded()) << "the save was refused";
    // Clearing the changed flag lets Cancel close without a question; the options file stays
    // empty.
    w.SetOptionsChanged(false);
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
  EXPECT_EQ(options(), "");
}

// An access letter presses only a button that is both shown and enabled; otherwise the focus stays
// where it was.
TEST_P(OptionsWindowTest, AccessLettersPressShownEnabledButtons) {
  open([this](W& w) {
    w.chkKVTrnOpt(W::CommentsCheck).SetFocus();
    kv::test::typeChar(w, 'a');
    EXPECT_EQ(w.ActiveControl(), &w.chkKVTrnOpt(W::CommentsCheck)) << "Apply is disabled";
    kv::test::typeChar(w, 'c');
    EXPECT_EQ(w.ActiveControl(), &w.chkKVTrnOpt(W::CommentsCheck)) << "Clear lies on the third page";
    click(w.optStatus(1));
    // Home moves the focus to the group's first option. The Value set below keeps option 1 chosen,
    // so Apply saves "O".
    pressKey(w, kv::key::Home);
    EXPECT_EQ(w.ActiveControl(), &w.optStatus(0));
    w.optStatus(1).Value = true;
    kv::test::typeChar(w, 'a');
    EXPECT_FALSE(w.cmdKVTrnOpt(W::ApplyButton).Enabled()) << "A pressed Apply";
    EXPECT_EQ(stored("Status"), "O");
    // After Rename is unticked, typing 'k' presses O&K, which saves the untick as "0".
    click(w.chkKVTrnOpt(W::RenameCheck));
    kv::test::typeChar(w, 'k');
  });
  EXPECT_EQ(stored("RenameFile"), "0") << "K pressed O&K";
}

// Two payees are remembered under "DEBIT--" keys; these keys name the tree's nodes on the Assign
// page.
TEST_P(OptionsWindowTest, ThePayeeFrameAssignsAndClears) {
  writeOptions("[12-345678]\r\nDEBIT--zeta=Zeta Co\r\nDEBIT--acme store=Acme Inc\r\n");
  open([this](W& w) {
    kv::test::clickTab(w.tabKVTrnOpt, W::AssignTab);
    EXPECT_TRUE(w.fraKVTrnOpt(W::AssignTab).Enabled());
    EXPECT_FALSE(w.fraKVTrnOpt(W::GeneralTab).Enabled());
    kv::test::clickNode(w.tvwKVTrnOpt, "Transactions");
    // The root "Transactions" hides the payee frame. A node such as "DEBIT--zeta" shows it, with
    // the node's label and its remembered payee.
    EXPECT_FALSE(w.fraPay.Visible());
    kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT--zeta");
    EXPECT_TRUE(w.fraPay.Visible());
    EXPECT_EQ(w.lblPay.Caption(), "Generic debit-zeta");
    EXPECT_EQ(w.cboPay.Text(), "Zeta Co");
    // Clear blanks the box to a single space, switches the node's image to "line" and enables
    // Apply.
    click(w.cmdKVTrnOpt(W::ClearButton));
    EXPECT_EQ(w.cboPay.Text(), " ");
    EXPECT_EQ(imageKey(w, "DEBIT--zeta"), "line");
    EXPECT_TRUE(w.cmdKVTrnOpt(W::ApplyButton).Enabled());

    kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT");
    // Typing a name on the "DEBIT" node and pressing Return assigns it, and the node's image
    // becomes "payee".
    kv::test::type(w.cboPay, "Bank Fees");
    pressKey(w, kv::key::Return);
    EXPECT_EQ(imageKey(w, "DEBIT"), "payee");
    // A name of 255 characters without "/" takes only the "/" that begins its for-text.
    w.cboPay.Text = std::string(255, 'x');
    w.cboPay.SelStart(255);
    // At 255 characters, 'y' is refused with exactly one beep, while '/' is still taken, making
    // 256.
    const int beeps = ui->beeps();
    kv::test::typeChar(w, 'y');
    EXPECT_EQ(ui->beeps(), beeps + 1);
    kv::test::typeChar(w, '/');
    EXPECT_EQ(w.cboPay.Text(), std::string(255, 'x') + "/");
    // Escape restores the node's assigned payee, "Bank Fees".
    pressKey(w, kv::key::Escape);
    EXPECT_EQ(w.cboPay.Text(), "Bank Fees");
    click(w.cmdKVTrnOpt(W::OkButton));
  });
  EXPECT_NE(options().find("DEBIT--zeta= \r\n"), std::string::npos) << "a cleared node is written with a blank";
  EXPECT_EQ(stored("DEBIT"), "Bank Fees");
  // After reopening, the cleared node's blank reads back as an empty payee name and keeps the
  // "line" image.
  open([](W& w) {
    EXPECT_EQ(w.payeeTree().NodePayeeNames.at(static_cast<std::size_t>(w.tvwKVTrnOpt.Nodes("DEBIT--zeta").Index())),
              "");
    EXPECT_EQ(imageKey(w, "DEBIT--zeta"), "line");
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// A focused option or check box is bold with the frame around it, a focused list with its frame
// and label, a focused button alone, and the payee frame while its box or buttons have the focus;
// the mouse over a button makes it bold until it moves over the window or a frame.
TEST_P(OptionsWindowTest, FocusAndTheMouseShowCaptionsInBold) {
  open([](W& w) {
    // Each step names a control to focus, the page it lies on, and the captions that must be bold
    // while it has the focus.
    struct Step {
      const char* name;
      int tab;
      kv::Control& focus;
      std::vector<const kv::Control*> bold;
    };
    const Step steps[] = {
        {"days to match", W::GeneralTab, w.cboMatchDays(0), {&w.fraMatchDays}},
        {"days for checks", W::GeneralTab, w.cboMatchDays(1), {&w.fraMatchDays, &w.lblForChecks}},
        {"number of memos", W::GeneralTab, w.cboMemos, {&w.fraMemos, &w.lblMemos}},
        {"a memo box", W::GeneralTab, w.chkKVTrnOpt(W::CommentsCheck),
         {&w.fraMemos, &w.chkKVTrnOpt(W::CommentsCheck)}},
        {"a check box alone", W::GeneralTab, w.chkKVTrnOpt(W::RenameCheck), {&w.chkKVTrnOpt(W::RenameCheck)}},
        {"a status option", W::GeneralTab, w.optStatus(1), {&w.fraStatus, &w.optStatus(1)}},
        {"a posting-month option", W::GeneralTab, w.optPostMonth(2), {&w.fraPostMonth, &w.optPostMonth(2)}},
        {"a button on the page", W::GeneralTab, w.cmdKVTrnOpt(W::EditNumberButton),
         {&w.cmdKVTrnOpt(W::EditNumberButton)}},
        {"strip digits", W::RememberTab, w.chkKVTrnOpt(W::StripDigitsCheck),
         {&w.fraStripDigits, &w.chkKVTrnOpt(W::StripDigitsCheck)}},
        {"remember by", W::RememberTab, w.optRememberBy(2), {&w.fraRememberBy, &w.optRememberBy(2)}},
        {"the payee box", W::AssignTab, w.cboPay, {&w.fraPay, &w.lblExisting}},
        {"Clear", W::AssignTab, w.cmdKVTrnOpt(W::ClearButton), {&w.fraPay, &w.cmdKVTrnOpt(W::ClearButton)}},
        {"List", W::AssignTab, w.cmdKVTrnOpt(W::ListButton), {&w.fraPay, &w.cmdKVTrnOpt(W::ListButton)}},
        {"the tree", W::AssignTab, w.tvwKVTrnOpt, {}},
        {"O&K", W::AssignTab, w.cmdKVTrnOpt(W::OkButton), {&w.cmdKVTrnOpt(W::OkButton)}},
    };
    // Every caption some step makes bold is watched at every step.
    std::vector<const kv::Control*> watched;
    // The union of all steps' bold lists is checked at every step. So a caption left bold from an
    // earlier step fails, and the tree's empty list demands that all of them be plain.
    for (const Step& step : steps) watched.insert(watched.end(), step.bold.begin(), step.bold.end());
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      // The page is switched only when the step's page differs, because clicking a tab moves the
      // focus.
      if (w.tabKVTrnOpt.Tab() != step.tab) kv::test::clickTab(w.tabKVTrnOpt, step.tab);
      // The focus alone: an option given it by a key would be chosen as well.
      step.focus.focusWithoutChoosing();
      // If the focus landed elsewhere, the bold checks would test the wrong control, so the step
      // stops here.
      ASSERT_EQ(w.ActiveControl(), &step.focus);
      for (const kv::Control* c : watched) {
        const bool expected = std::find(step.bold.begin(), step.bold.end(), c) != step.bold.end();
        EXPECT_EQ(c->FontBold(), expected) << kv::test::describe(*c);
      }
    }

    kv::CommandButton& cancel = w.cmdKVTrnOpt(W::CancelButton);
    // Every mouse move goes to the same fixed position; only the control it is sent to varies.
    auto mouseOver = [](kv::Control& c) { c.MouseMove(0, 0, 10, 10); };
    mouseOver(cancel);
    EXPECT_TRUE(cancel.FontBold());
    EXPECT_FALSE(w.cmdKVTrnOpt(W::OkButton).FontBold()) << "one button at a time";
    // For each frame, Cancel is made bold again first, so each frame is shown on its own to clear
    // it.
    for (kv::Control* frame : {&w.fraPay, &w.fraKVTrnOpt(W::AssignTab)}) {
      mouseOver(cancel);
      mouseOver(*frame);
      EXPECT_FALSE(cancel.FontBold()) << kv::test::describe(*frame);
    }
    mouseOver(cancel);
    // A move over the window itself also clears the bold button.
    w.Form_MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(cancel.FontBold());
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// Add and Subtract expand and collapse the selected node. With Ctrl on the root they act on
// everything below it, while the root stays open.
TEST_P(OptionsWindowTest, TheTreeExpandsByKeysAndItsMenu) {
  writeOptions("[12-345678]\r\nDEBIT--zeta=Zeta Co\r\n");
  open([this](W& w) {
    kv::test::clickTab(w.tabKVTrnOpt, W::AssignTab);
    kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT");
    pressKey(w, kv::key::Add);
    EXPECT_TRUE(w.tvwKVTrnOpt.Nodes("DEBIT").Expanded());
    pressKey(w, kv::key::Subtract);
    EXPECT_FALSE(w.tvwKVTrnOpt.Nodes("DEBIT").Expanded());
    kv::test::clickNode(w.tvwKVTrnOpt, "Transactions");
    pressKey(w, kv::key::Add, kv::shiftmask::Ctrl);
    EXPECT_TRUE(w.tvwKVTrnOpt.Nodes("DEBIT").Expanded());
    pressKey(w, kv::key::Subtract, kv::shiftmask::Ctrl);
    EXPECT_FALSE(w.tvwKVTrnOpt.Nodes("DEBIT").Expanded());
    EXPECT_TRUE(w.tvwKVTrnOpt.Nodes("Transactions").Expanded()) << "the root stays open";
    // On the root, the single-node items are disabled and the All items enabled. Returning Expand
    // All from the callback chooses it, which opens DEBIT.
    ui->expectPopup("mnuPUtvw", [&w](kv::Menu&) {
      EXPECT_FALSE(w.mnuPUtvwExpand.Enabled());
      EXPECT_FALSE(w.mnuPUtvwCollapse.Enabled());
      EXPECT_TRUE(w.mnuPUtvwExpandAll.Enabled());
      EXPECT_TRUE(w.mnuPUtvwCollapseAll.Enabled());
      return &w.mnuPUtvwExpandAll;
    });
    w.ShowTreePopupMenu();
    EXPECT_TRUE(w.tvwKVTrnOpt.Nodes("DEBIT").Expanded());
    // CREDIT has no entry under it in the written options, so all four items are disabled, and
    // returning nullptr chooses nothing.
    kv::test::clickNode(w.tvwKVTrnOpt, "CREDIT");
    ui->expectPopup("mnuPUtvw", [&w](kv::Menu&) {
      EXPECT_FALSE(w.mnuPUtvwExpand.Enabled() || w.mnuPUtvwCollapse.Enabled() || w.mnuPUtvwExpandAll.Enabled() ||
                   w.mnuPUtvwCollapseAll.Enabled());
      return nullptr;
    });
    w.ShowTreePopupMenu();
    EXPECT_EQ(w.mnuPUtvwExpandAll.Caption(), "E&xpand All\tCtrl+ +");
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// A width of 5000 is raised to 9100 and a height of 3000 to 8000. At width 12000 the buttons keep
// a 120 margin from the right and bottom edges, and the payee frame starts halfway across the tab.
TEST_P(OptionsWindowTest, TheWindowKeepsItsLeastSize) {
  open([](W& w) {
    w.Width = 5000;
    EXPECT_EQ(w.Width(), 9100);
    w.Height = 3000;
    EXPECT_EQ(w.Height(), 8000);
    w.Width = 12000;
    const kv::CommandButton& help = w.cmdKVTrnOpt(W::HelpButton);
    EXPECT_EQ(help.Left() + help.Width(), w.ScaleWidth() - 120);
    EXPECT_EQ(w.cmdKVTrnOpt(W::OkButton).Top(), w.ScaleHeight() - help.Height() - 120);
    EXPECT_EQ(w.tabKVTrnOpt.Width(), w.ScaleWidth() - 120);
    EXPECT_EQ(w.fraPay.Left(), w.tabKVTrnOpt.Width() / 2);
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
}

// Deleting asks for the number in the input box, then confirms in a Yes/No/Cancel box whose second
// button is the default.
TEST_P(OptionsWindowTest, ABankAccountNumberIsDeletedOnlyWhenConfirmed) {
  writeOptions("[55]\r\nStatus=O\r\n[12-345678]\r\nStatus=C\r\n");
  const std::string question = "Do you want to remove the Bank Account Number:\r\n     55\r\nfrom the list?";
  open([&](W& w) {
    ui->expectInputBox(kEnterNumber, "55").expectMsgBox(question, mb::No, mb::YesNoCancel | mb::DefaultButton2,
                                                        "Delete Bank Account Number");
    click(w.cmdKVTrnOpt(W::DeleteNumberButton));
    // No leaves both sections as written; Yes removes the whole [55] section.
    EXPECT_EQ(options(), "[55]\r\nStatus=O\r\n[12-345678]\r\nStatus=C\r\n");
    ui->expectInputBox(kEnterNumber, "55").expectMsgBox(question, mb::Yes);
    click(w.cmdKVTrnOpt(W::DeleteNumberButton));
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
  EXPECT_EQ(options(), "[12-345678]\r\nStatus=C\r\n");
}

// The Delete right is a right of its own, as the help says: a user without the Change right but
// with the Delete right deletes an account number's whole section, its remembered payees with it.
TEST_P(OptionsWindowTest, TheDeleteRightAloneDeletesAWholeSection) {
  // Section 55 also remembers a payee; deleting the section removes that line with it.
  writeOptions("[55]\r\nStatus=O\r\nDEBIT--zeta=Zeta Co\r\n[12-345678]\r\nStatus=C\r\n");
  kvtest::InstallFunctionList();
  // With only RightChange listed for function 207, OK is disabled but Delete stays enabled.
  kvtest::MakeUserProfiles({{"CLERK", "pw", {{207, kvtest::RightChange}}}});
  kvtest::LogOn("CLERK");
  open([&](W& w) {
    EXPECT_FALSE(w.cmdKVTrnOpt(W::OkButton).Enabled());
    ASSERT_TRUE(w.cmdKVTrnOpt(W::DeleteNumberButton).Enabled());
    ui->expectInputBox(kEnterNumber, "55")
        .expectMsgBox("Do you want to remove the Bank Account Number:\r\n     55\r\nfrom the list?", mb::Yes);
    click(w.cmdKVTrnOpt(W::DeleteNumberButton));
    click(w.cmdKVTrnOpt(W::CancelButton));
  });
  EXPECT_EQ(options(), "[12-345678]\r\nStatus=C\r\n");
}

// With an empty bank ID, asking for the window shows "Select Bank", and no window opens.
TEST_P(OptionsWindowTest, WithoutAnInstitutionTheWindowDoesNotOpen) {
  Register::SetBankId("");
  ui->expectMsgBox("Select Bank");
  StatementLoader::ShowTrnOptionsDialog();
}

// Every test above runs once for each engine AllEngines lists, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, OptionsWindowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
