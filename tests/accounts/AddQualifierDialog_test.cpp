// The add-qualifier dialog driven as its user drives it, on both engines: the accepted text, the
// Exclude switch, Escape, Clear, the account list, and the qualifiers it offers per entity.
#include "accounts/AddQualifierDialog.h"

#include <string>

#include "AccountFixture.h"
#include "AccountListScript.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "platform/runtime/Folders.h"
#include "testui/Drivers.h"

namespace {

using A = AddQualifierDialog;
using AddQualifier::ShowAddQualifierDialog;

// Fixture for each engine. Accounts 2 to 4 give the qualifiers EAST and WEST, and SALES gives
// none.
class AddQualifierTest : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    kv::SetWindowsFolder(ledger->folder().path());
    Session::SetCurrentEntity("Test Co");
    seed({{2, "CASH/EAST"}, {3, "CASH/WEST"}, {4, "SALES"}});
  }
  void resetModules() override {
    AccountFixture::resetModules();
    AccountListCache::reset();
    AccountLookup::reset();
    // AddQualifier keeps its offered list between calls (the accepted text joins it, as the first
    // test shows), so it is reset between tests too.
    AddQualifier::reset();
  }
  // This registers the script for the next "frmAddQual" modal and must precede run().
  void onDialog(std::function<void(A&)> script) {
    ui->onModal("frmAddQual", [script](kv::Form& f) { script(static_cast<A&>(f)); });
  }
  static std::vector<std::string> offered(const A& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.cboAcctQual.ListCount(); ++i) out.push_back(d.cboAcctQual.List(i));
    return out;
  }
  // The result starts as "unchanged" so a test can see whether the dialog wrote to it; every test
  // here sees it overwritten, with "" on Cancel.
  std::string run() {
    std::string result = "unchanged";
    ShowAddQualifierDialog(result);
    return result;
  }
};

TEST_P(AddQualifierTest, TheTextIsAcceptedWithoutLeadingSlashes) {
  onDialog([](A& d) {
    EXPECT_EQ(offered(d), (std::vector<std::string>{"EAST", "WEST"}));
    d.cboAcctQual.Text = "";
    kv::test::type(d.cboAcctQual, "//abc");
    d.chkAcctQual.Value = 1;
    kv::test::pressKey(d, kv::key::Return);
  });
  EXPECT_EQ(run(), "ABC");
  EXPECT_EQ(Session::QualifierExpression(), "ABC");
  EXPECT_EQ(Session::EntitySettings()[45], 1);

  // The next call offers the accepted text too; Exclude with an empty text is no Exclude.
  onDialog([](A& d) {
    // The text accepted last time heads the offered list and refills the box and the Exclude
    // switch. OK on an empty text returns "" and resets setting 45 to 0.
    EXPECT_EQ(offered(d), (std::vector<std::string>{"ABC", "EAST", "WEST"}));
    EXPECT_EQ(d.cboAcctQual.Text(), "ABC");
    EXPECT_EQ(d.chkAcctQual.Value(), 1);
    d.cboAcctQual.Text = "";
    kv::test::click(d.cmdAcctQual(A::OkButton));
  });
  EXPECT_EQ(run(), "");
  EXPECT_EQ(Session::EntitySettings()[45], 0);

  // Another entity collects its qualifiers again.
  Session::SetCurrentEntity("Other Co");
  // After a change of entity, the qualifiers are collected again, so "ABC" is no longer offered.
  onDialog([](A& d) {
    EXPECT_EQ(offered(d), (std::vector<std::string>{"EAST", "WEST"}));
    kv::test::click(d.cmdAcctQual(A::CancelButton));
  });
  EXPECT_EQ(run(), "");
}

// Escape first restores the box to its text on opening. Clear empties the box and the switch and
// moves the focus to OK, and the final Escape cancels without storing.
TEST_P(AddQualifierTest, EscapeRestoresTheTextThenCancels) {
  Session::QualifierExpression() = "EAST";
  onDialog([](A& d) {
    d.cboAcctQual.SetFocus();
    kv::test::type(d.cboAcctQual, "Z");
    kv::test::pressKey(d, kv::key::Escape);
    EXPECT_EQ(d.cboAcctQual.Text(), "EAST");
    EXPECT_TRUE(d.Visible());
    // Clear empties the box and the switch and keeps the window.
    d.chkAcctQual.Value = 1;
    kv::test::click(d.cmdAcctQual(A::ClearButton));
    EXPECT_EQ(d.cboAcctQual.Text(), "");
    EXPECT_EQ(d.chkAcctQual.Value(), 0);
    EXPECT_EQ(d.ActiveControl(), &d.cmdAcctQual(A::OkButton));
    d.cboAcctQual.SetFocus();
    kv::test::pressKey(d, kv::key::Escape);
  });
  EXPECT_EQ(run(), "");
  EXPECT_EQ(Session::QualifierExpression(), "EAST") << "Cancel stores nothing";
}

TEST_P(AddQualifierTest, TheAccountListAppliesTheTextBeforeCancel) {
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 3, &seen);
  onDialog([](A& d) {
    d.cboAcctQual.Text = "CASH/*";
    kv::test::click(d.cmdAcctQual(A::AccountListButton));
    EXPECT_EQ(d.cboAcctQual.Text(), "WEST");
    d.cmdAcctQual(A::HelpButton).SetFocus();
    kv::test::typeChar(d, 'e');
    EXPECT_EQ(d.chkAcctQual.Value(), 1) << "E ticks Exclude";
    kv::test::click(d.cmdAcctQual(A::CancelButton));
  });
  EXPECT_EQ(run(), "");
  EXPECT_EQ(seen.shown, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(Session::QualifierExpression(), "CASH/*");
}

// With an account index holding only a single zero entry, the Account List button is disabled.
TEST_P(AddQualifierTest, WithoutAccountsThereIsNoAccountList) {
  AccountIndexCache::AccountIndex().assign(1, 0);
  onDialog([](A& d) {
    EXPECT_FALSE(d.cmdAcctQual(A::AccountListButton).Enabled());
    kv::test::click(d.cmdAcctQual(A::CancelButton));
  });
  run();
}

// Each test runs once for every engine from AllEngines and is named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, AddQualifierTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
