// The account qualifier dialog driven as its user drives it, on both engines: expressions and
// tables chosen, cleared and cancelled, the recent qualifiers, the account list, and the keys of
// its boxes.
#include "accounts/AccountQualifierDialog.h"

#include <algorithm>
#include <string>

#include "AccountFixture.h"
#include "AccountListScript.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "accounts/QualifierTableListWindow.h"
#include "base/Session.h"
#include "platform/runtime/Folders.h"
#include "testui/Drivers.h"

namespace {

using D = AccountQualifierDialog;
using AccountQualifier::ShowAccountQualifierDialog;

// Fixture for each engine. Accounts 2 to 5 are seeded so that the qualifiers in use are EAST
// (twice) and WEST, and SALES has none, which is why the expression box first lists just EAST and
// WEST.
class QualifierDialogTest : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // When the base fixture has skipped the test, the folder, entity and seeding steps are not
    // run.
    if (IsSkipped()) return;
    // The Windows folder points at the test ledger's folder, so a file written there, such as
    // "Test Co.aqt" for the entity "Test Co", is the one the dialog reads.
    kv::SetWindowsFolder(ledger->folder().path());
    Session::SetCurrentEntity("Test Co");
    seed({{2, "CASH/EAST"}, {3, "CASH/WEST"}, {4, "RENT/EAST"}, {5, "SALES"}});
  }
  // The account list and lookup caches are cleared along with the base modules, so no accounts or
  // lookups carry over from a previous test or engine.
  void resetModules() override {
    AccountFixture::resetModules();
    AccountListCache::reset();
    AccountLookup::reset();
  }
  // This registers the script for the next "frmAcctQual" modal, so it must come before
  // ShowAccountQualifierDialog. The form is cast to the dialog type so the script can reach its
  // controls.
  void onDialog(std::function<void(D&)> script) {
    ui->onModal("frmAcctQual", [script](kv::Form& f) { script(static_cast<D&>(f)); });
  }
  // Copies a combo box's list entries in list order, so whole lists can be compared.
  static std::vector<std::string> items(const kv::ComboBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.ListCount(); ++i) out.push_back(box.List(i));
    return out;
  }
};

// Typed "//we" with Exclude ticked and accepted by Return is stored as "WE", with its leading
// slashes dropped and upper-cased. Setting 45 becomes 1, and the text shows as "/WE (Exclude)".
TEST_P(QualifierDialogTest, AnExpressionTypedAndTheQualifiersInUse) {
  onDialog([](D& d) {
    EXPECT_EQ(items(d.cboAcctQual(D::ExpressionMode)), (std::vector<std::string>{"EAST", "WEST"}));
    EXPECT_TRUE(d.optAcctQual(D::ExpressionMode).Value());
    EXPECT_FALSE(d.cmdAcctQual(D::EditButton).Enabled()) << "tables are edited in table mode";
    EXPECT_EQ(d.ActiveControl(), &d.cboAcctQual(D::ExpressionMode));
    kv::test::type(d.cboAcctQual(D::ExpressionMode), "//we");
    d.chkAcctQual.Value = 1;
    kv::test::pressKey(d, kv::key::Return);
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "WE");
  EXPECT_EQ(Session::EntitySettings()[45], 1);
  EXPECT_EQ(AccountQualifier::CurrentQualifierText(), "/WE (Exclude)");
  EXPECT_EQ(AccountQualifier::RecentQualifierList().Items.at(0), "WE") << "the choice heads the recent list";

  // OK on an empty expression clears the qualifier, the Exclude flag and the table.
  AccountQualifier::SetQualifierTable("TRAVEL");
  // With a table set beforehand, the dialog opens in table mode. Focusing the expression option
  // hands the focus to its box, and OK with that box empty clears everything.
  onDialog([](D& d) {
    EXPECT_TRUE(d.optAcctQual(D::TableMode).Value()) << "a table is current";
    EXPECT_EQ(d.cboAcctQual(D::TableMode).Text(), "TRAVEL");
    d.optAcctQual(D::ExpressionMode).SetFocus();
    EXPECT_EQ(d.ActiveControl(), &d.cboAcctQual(D::ExpressionMode)) << "the option passes the focus to its box";
    d.cboAcctQual(D::ExpressionMode).Text = "";
    kv::test::click(d.cmdAcctQual(D::OkButton));
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "");
  EXPECT_EQ(Session::EntitySettings()[45], 0);
  EXPECT_EQ(AccountQualifier::GetQualifierTable(), "");
}

// The entity's table file holds one table per "\r" line, as name then expression: TRAVEL's
// expression is "CAR;HOTEL". The table-list modal is answered by selecting the row found for
// "travel" and pressing OK.
TEST_P(QualifierDialogTest, ATableChosenComesBackInTableMode) {
  ledger->folder().write("Test Co.aqt", "TRAVEL;CAR;HOTEL\rOFFICE;RENT\r");
  ui->onModal("frmQualTableList", [](kv::Form& f) {
    auto& list = static_cast<QualifierTableListWindow&>(f);
    list.flexTableList.Row = list.FindQualifierTableRow("travel");
    kv::test::click(list.cmdListBox(QualifierTableListWindow::OkButton));
  });
  onDialog([](D& d) {
    d.optAcctQual(D::TableMode).SetFocus();
    EXPECT_TRUE(d.cmdAcctQual(D::EditButton).Enabled());
    // Dropping down the table box opens the table list answered above, which fills both the box
    // and tableExpression.
    d.cboAcctQual(D::TableMode).userDropDown(true);
    EXPECT_EQ(d.cboAcctQual(D::TableMode).Text(), "TRAVEL");
    EXPECT_EQ(d.tableExpression, "CAR;HOTEL");
    kv::test::click(d.cmdAcctQual(D::OkButton));
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(AccountQualifier::GetQualifierTable(), "TRAVEL");
  EXPECT_EQ(Session::QualifierExpression(), "CAR;HOTEL");
  EXPECT_EQ(AccountQualifier::CurrentQualifierText(), "TRAVEL");
  // On reopening, the dialog is back in table mode with TRAVEL, and the table's expression now
  // appears among the recent expressions.
  onDialog([](D& d) {
    EXPECT_TRUE(d.optAcctQual(D::TableMode).Value());
    EXPECT_EQ(d.cboAcctQual(D::TableMode).Text(), "TRAVEL");
    const auto recent = items(d.cboAcctQual(D::ExpressionMode));
    EXPECT_NE(std::find(recent.begin(), recent.end(), "CAR;HOTEL"), recent.end());
    kv::test::pressKey(d, kv::key::Escape);
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(AccountQualifier::GetQualifierTable(), "TRAVEL") << "Escape stores nothing";
}

// The first Escape only puts back the text the box had on opening ("EAST") and leaves the dialog
// visible; the second Escape cancels. Down moves from the expression box to the table option,
// which passes the focus on to the table box.
TEST_P(QualifierDialogTest, EscapeRestoresTheBoxThenCancels) {
  Session::QualifierExpression() = "EAST";
  onDialog([](D& d) {
    kv::ComboBox& box = d.cboAcctQual(D::ExpressionMode);
    kv::test::type(box, "X");
    kv::test::pressKey(d, kv::key::Escape);
    EXPECT_EQ(box.Text(), "EAST");
    EXPECT_TRUE(d.Visible());
    kv::test::pressKey(d, kv::key::Down);
    EXPECT_EQ(d.ActiveControl(), &d.cboAcctQual(D::TableMode)) << "through the table option, which passes it on";
    kv::test::pressKey(d, kv::key::Up);
    EXPECT_EQ(d.ActiveControl(), &d.cboAcctQual(D::ExpressionMode));
    kv::test::pressKey(d, kv::key::Escape);
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "EAST");
}

TEST_P(QualifierDialogTest, TheAccountListTakesTheQualifierOfThePickedAccount) {
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 3, &seen);
  onDialog([](D& d) {
    d.cboAcctQual(D::ExpressionMode).Text = "CASH/*";
    d.cmdAcctQual(D::AccountListButton).SetFocus();
    kv::test::typeChar(d, 'a');  // no letter A: only the button
    kv::test::click(d.cmdAcctQual(D::AccountListButton));
    EXPECT_EQ(d.cboAcctQual(D::ExpressionMode).Text(), "WEST");
    // The dialog-open flag is set while the dialog is shown, which is what keeps the list from
    // offering a second qualifier dialog, and it is cleared after Cancel.
    EXPECT_TRUE(AccountQualifier::IsQualifierDialogOpen());
    kv::test::click(d.cmdAcctQual(D::CancelButton));
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(seen.caption, "Select Account - Qualifier  CASH/*") << "the list follows the dialog's choice";
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{2, 3}));
  EXPECT_FALSE(seen.qualifierOffered) << "the list cannot open a second qualifier dialog";
  EXPECT_EQ(Session::QualifierExpression(), "CASH/*") << "the choice stored for the list stays after Cancel";
  EXPECT_FALSE(AccountQualifier::IsQualifierDialogOpen());
}

// With the Help button focused, letters act on the buttons: x ticks Exclude, and c empties the box
// and unticks Exclude. k then accepts the empty text, so the stored expression ends up "".
TEST_P(QualifierDialogTest, LettersOnTheButtons) {
  Session::QualifierExpression() = "EAST";
  onDialog([](D& d) {
    d.cmdAcctQual(D::HelpButton).SetFocus();
    kv::test::typeChar(d, 'x');
    EXPECT_EQ(d.chkAcctQual.Value(), 1);
    kv::test::typeChar(d, 'c');
    EXPECT_EQ(d.cboAcctQual(D::ExpressionMode).Text(), "");
    EXPECT_EQ(d.chkAcctQual.Value(), 0);
    d.cmdAcctQual(D::HelpButton).SetFocus();
    kv::test::typeChar(d, 'e');  // Edit is disabled in expression mode: nothing opens
    kv::test::typeChar(d, 'k');
  });
  ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "");
}

// Each test runs once for every engine from AllEngines and is named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, QualifierDialogTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
