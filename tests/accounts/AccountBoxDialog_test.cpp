// The account box driven as its user drives it, on both engines: names typed and looked up,
// the 255-character limit, new names, the pick list, stepping, the letters and function keys,
// Initial Caps and the rights.
#include "accounts/AccountBoxDialog.h"

#include <filesystem>
#include <string>

#include "AccountFixture.h"
#include "AccountListScript.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "platform/runtime/Folders.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

using B = AccountBoxDialog;
using AccountLookup::AccountBox;

// Each case starts with five accounts, numbered 2 to 6 and already in name order: BANK, BANK FEES,
// CASH, RENT, SAVINGS.
class AccountBoxTest : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    kv::SetWindowsFolder(ledger->folder().path());
    seed({{2, "BANK"}, {3, "BANK FEES"}, {4, "CASH"}, {5, "RENT"}, {6, "SAVINGS"}});
  }
  // Adds the list cache and the lookup module to the reset, so no cached list or lookup state
  // carries from one case into the next.
  void resetModules() override {
    AccountFixture::resetModules();
    AccountListCache::reset();
    AccountLookup::reset();
  }
  // Runs the script when the box shows; it ends with the box hidden or closed.
  void onBox(std::function<void(B&)> script) {
    // Registered under the box's form name, frmActBox, so the script runs when AccountBox shows
    // the box modally.
    ui->onModal("frmActBox", [script](kv::Form& f) { script(static_cast<B&>(f)); });
  }
  static void close(B& box) { kv::test::click(box.cmdActBox(B::CloseButton)); }
};

// 255 characters pass the length check and are looked up, which gives not found, while 256 are
// refused before any lookup. The two messages are expected in that order, and Close makes
// AccountBox return false.
TEST_P(AccountBoxTest, NamesUpTo255CharactersAreLookedUp) {
  const std::string name255(255, 'Z'), name256(256, 'Z');
  ui->expectMsgBox("Account:\r\n     " + name255 + "\r\nnot found.");
  ui->expectMsgBox("Account:\r\n     " + name256 + "\r\nName cannot be longer than 255.");
  onBox([&](B& box) {
    box.cboActBox.Text = name255;
    kv::test::click(box.cmdActBox(B::OkButton));
    EXPECT_TRUE(box.Visible()) << "not found: the box stays";
    box.cboActBox.Text = name256;
    kv::test::click(box.cmdActBox(B::OkButton));
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(box.cboActBox.Text(), name256) << "the text stays as typed";
    close(box);
  });
  EXPECT_FALSE(AccountBox("", "Select Account", 0));
  EXPECT_TRUE(ui->allAnswered());
}

// The typed letter comes back upper-cased. With 255 characters and the caret at the end the box is
// full, so the key is dropped.
TEST_P(AccountBoxTest, A255thCharacterIsTheLast) {
  onBox([](B& box) {
    box.cboActBox.Text = std::string(255, 'A');
    box.cmdActBox(B::OkButton).SetFocus();
    box.cboActBox.SetFocus();  // selects the whole text
    kv::test::type(box.cboActBox, "b");
    EXPECT_EQ(box.cboActBox.Text(), "B") << "the whole text selected: the letter replaces it";
    box.cboActBox.Text = std::string(255, 'A');
    box.cboActBox.SelStart(255);
    kv::test::type(box.cboActBox, "b");
    EXPECT_EQ(box.cboActBox.Text(), std::string(255, 'A')) << "refused at the end";
    close(box);
  });
  AccountBox("", "Select Account", 0);
}

// Mode 1 lets through a name the ledger lacks: it is upper-cased, becomes the current account, and
// its AccountNo is below zero.
TEST_P(AccountBoxTest, ANewNameIsAcceptedInModeOne) {
  onBox([](B& box) {
    EXPECT_EQ(box.Caption(), "Add New Account");
    box.cboActBox.SetFocus();
    kv::test::type(box.cboActBox, "petty cash");
    kv::test::pressKey(box, kv::key::Return);
  });
  EXPECT_TRUE(AccountBox("", "Add New Account", 1));
  EXPECT_EQ(currentName(), "PETTY CASH");
  EXPECT_LT(AccountRecords::CurrentAccount().AccountNo, 0);
}

// The two list answers are used in turn. The first, reached from OK on an empty name, presses list
// button 2, and the box stays. The second, reached from the List button, picks account 5, RENT.
TEST_P(AccountBoxTest, AnEmptyNameOpensThePickList) {
  ui->onModal("frmActList", [](kv::Form& f) { kv::test::click(static_cast<AccountListWindow&>(f).cmdListBox(2)); });
  kvtest::AnswerAccountList(*ui, 5);
  onBox([](B& box) {
    kv::test::click(box.cmdActBox(B::OkButton));
    EXPECT_TRUE(box.Visible()) << "the list was cancelled: the box stays";
    kv::test::click(box.cmdActBox(B::ListButton));
    EXPECT_FALSE(box.Visible()) << "a pick is accepted at once";
  });
  EXPECT_TRUE(AccountBox("", "Select Account", 0));
  EXPECT_EQ(currentName(), "RENT");
}

// In name order CASH sits between BANK FEES and RENT. The typed prefix is matched first, so
// PageDown on "bank f" shows BANK FEES, and only the next PageDown steps on to CASH.
TEST_P(AccountBoxTest, SteppingShowsATypedNameFirst) {
  AccountRecords::CurrentAccount().AccountNo = 4;
  AccountLookup::ReadAccountByNumber(4);
  onBox([](B& box) {
    kv::test::click(box.cmdActBox(B::NextButton));
    EXPECT_EQ(box.cboActBox.Text(), "CASH") << "an empty box shows the current account";
    box.cboActBox.SetFocus();
    box.cboActBox.Text = "bank f";
    kv::test::pressKey(box, kv::key::PageDown);
    EXPECT_EQ(box.cboActBox.Text(), "BANK FEES");
    kv::test::pressKey(box, kv::key::PageDown);
    EXPECT_EQ(box.cboActBox.Text(), "CASH");
    kv::test::pressKey(box, kv::key::Up, kv::shiftmask::Ctrl);
    EXPECT_EQ(box.cboActBox.Text(), "BANK FEES");
    // Letters on a button: P only moves the focus, N steps at once.
    box.cmdActBox(B::HelpButton).SetFocus();
    kv::test::typeChar(box, 'p');
    EXPECT_EQ(box.ActiveControl(), &box.cmdActBox(B::PrevButton));
    EXPECT_EQ(box.cboActBox.Text(), "BANK FEES");
    kv::test::typeChar(box, 'n');
    EXPECT_EQ(box.cboActBox.Text(), "CASH");
    close(box);
  });
  EXPECT_FALSE(AccountBox("", "Select Account", 0));
}

// A help page is written so F1 has a file to open. A key-up with no key-down in this box is
// ignored, a full F1 press opens help, and F3 accepts the typed "rent" as RENT.
TEST_P(AccountBoxTest, FunctionKeysActOnTheirOwnRelease) {
  std::filesystem::create_directory(ledger->folder().file("help"));
  ledger->folder().write("help/selectaccount.htm", "<html></html>");
  onBox([this](B& box) {
    box.cmdActBox(B::OkButton).SetFocus();
    int key = kv::key::F1;
    box.sendKeyUp(box.ActiveControl(), key, 0);  // held down in another window
    EXPECT_TRUE(ui->shell().opened.empty());
    kv::test::pressKey(box, kv::key::F1);
    EXPECT_EQ(ui->shell().opened.size(), 1u) << "help opens";
    box.cboActBox.Text = "rent";
    kv::test::pressKey(box, kv::key::F3);
  });
  EXPECT_TRUE(AccountBox("", "Select Account", 0));
  EXPECT_EQ(currentName(), "RENT");
}

// Three showings: a new account with entity setting 96 unset, the same with it set to 1, and a
// plain selection, which hides the Caps button.
TEST_P(AccountBoxTest, InitialCapsServesNamesThatKeepTheirCase) {
  onBox([](B& box) {
    EXPECT_TRUE(box.cmdActBox(B::CapsButton).Visible());
    EXPECT_FALSE(box.cmdActBox(B::CapsButton).Enabled()) << "names are upper-cased anyway";
    close(box);
  });
  AccountBox("", "Add New Account", 1);
  Session::EntitySettings()[96] = 1;
  onBox([](B& box) {
    box.cboActBox.Text = "SAVINGS/BANK";
    kv::test::click(box.cmdActBox(B::CapsButton));
    EXPECT_EQ(box.cboActBox.Text(), "Savings/Bank");
    close(box);
  });
  AccountBox("", "Add New Account", 1);
  onBox([](B& box) {
    EXPECT_FALSE(box.cmdActBox(B::CapsButton).Visible()) << "only for a new account";
    close(box);
  });
  AccountBox("", "Select Account", 0);
}

// With right 407 cleared to RightView for the clerk, the Qualifier button is disabled, the q key
// opens nothing, and the pick list does not offer the qualifier. Profiles are reset at the end so
// the logon does not reach later cases.
TEST_P(AccountBoxTest, WithoutTheRightQualifierStaysDisabled) {
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk", .cleared = {{407, kvtest::RightView}}}});
  kvtest::LogOn("CLERK");
  onBox([](B& box) {
    EXPECT_FALSE(box.cmdActBox(B::QualifierButton).Enabled());
    box.cmdActBox(B::OkButton).SetFocus();
    kv::test::typeChar(box, 'q');  // a dialog would fail the test: none is expected
    close(box);
  });
  AccountBox("", "Select Account", 0);
  // Nor does the pick list offer it.
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  std::int32_t position = 1;
  EXPECT_EQ(AccountLookup::SelectAccount(position, ""), 0);
  EXPECT_FALSE(seen.qualifierOffered);
  EXPECT_TRUE(ui->allAnswered());
  kvtest::ResetUserProfiles();
}

// Every case runs once for each engine from AllEngines, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountBoxTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
