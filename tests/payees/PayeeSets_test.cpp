// Payee set numbers: the range dialog, its caption and the set-number field check.
#include "payees/PayeeSets.h"

#include <gtest/gtest.h>

#include "dialogs/DialogFixture.h"
#include "dialogs/EditBoxDialog.h"
#include "ledger/tables/EntityTable.h"
#include "platform/forms/Controls.h"
#include "testui/Drivers.h"

namespace {

using namespace PayeeSets;

// Resetting the entity table on both construction and destruction lets each test begin with no set
// range; the Caption test relies on this when it expects an empty caption first.
class PayeeSetsTest : public kvtest::DialogTest {
 protected:
  PayeeSetsTest() { EntityTable::reset(); }
  ~PayeeSetsTest() override { EntityTable::reset(); }
  // The next showing of the edit box: the texts typed into its two fields, then OK (or Cancel).
  void answer(const std::string& from, const std::string& to, bool ok = true) {
    ui.onModal("frmEditBox", [=](kv::Form& f) {
      auto& w = static_cast<EditBoxDialog&>(f);
      w.txtEditField(0).Text = from;
      w.txtEditField(1).Text = to;
      if (ok) {
        kv::test::click(w.cmdEditBox(1));
      } else {
        // Cancel is given by hiding the window with the OK button tagged "Cancel", not by a click.
        w.cmdEditBox(1).Tag = "Cancel";
        w.Hide();
      }
    });
  }
};

// The dialog opens showing the range it is handed. Clicking the second button leaves both numbers
// as they were.
TEST_F(PayeeSetsTest, TheDialogAsItOpens) {
  ui.onModal("frmEditBox", [](kv::Form& f) {
    auto& w = static_cast<EditBoxDialog&>(f);
    EXPECT_EQ(w.Caption(), "Use Set Number");
    EXPECT_EQ(w.lblPrompt(0).Caption(), "&From Set#:");
    EXPECT_EQ(w.lblPrompt(1).Caption(), "  &To Set#:");
    EXPECT_EQ(w.lblPrompt(1).Tag(), "Number");
    EXPECT_EQ(w.lblPrompt(0).Alignment(), kv::align::Right);
    EXPECT_EQ(w.txtEditField(0).Text(), "5");
    EXPECT_EQ(w.txtEditField(1).Text(), "12");
    EXPECT_EQ(w.txtEditField(1).Top(), 720);
    EXPECT_EQ(w.txtEditField(0).MaxLength(), 4);
    EXPECT_EQ(w.txtEditField(0).Tag(), " 2");
    kv::test::click(w.cmdEditBox(2));
  });
  std::int16_t from = 5, to = 12;
  AskPayeeSetRange(from, to);
  EXPECT_EQ(from, 5);
  EXPECT_EQ(to, 12) << "Cancel keeps the range";
}

TEST_F(PayeeSetsTest, TheRangeTyped) {
  struct Case {
    const char* from;
    const char* to;
    std::int16_t wantFrom, wantTo;
  };
  // A From of 0 clears the range, so "0"/"7" gives 0,0. A To of 0, a To below From, or an empty To
  // takes From's value, so "5"/"3" gives 5,5.
  const Case cases[] = {{"0", "7", 0, 0}, {"5", "0", 5, 5}, {"5", "3", 5, 5}, {"5", "12", 5, 12}, {"9999", "", 9999, 9999}};
  for (const auto& c : cases) {
    std::int16_t from = 1, to = 1;
    answer(c.from, c.to);
    AskPayeeSetRange(from, to);
    EXPECT_EQ(from, c.wantFrom) << c.from << "-" << c.to;
    EXPECT_EQ(to, c.wantTo) << c.from << "-" << c.to;
  }
}

// The answers are used in order. Each refused pair brings a message and shows the box again, and
// only the third pair is kept. The To bound starts at the From just typed (5 here), not at 0.
TEST_F(PayeeSetsTest, NumbersBeyondTheLimitsAreRefusedAndAskedAgain) {
  std::int16_t from = 2, to = 3;
  answer("-1", "4");
  ui.expectMsgBox("From Set Number:\r\n     -1\r\nmust be between 0 and  9999!");
  answer("5", "10000");
  ui.expectMsgBox("To Set Number:\r\n     10000\r\nmust be between 5 and 9999!");
  answer("6", "8");
  AskPayeeSetRange(from, to);
  EXPECT_EQ(from, 6);
  EXPECT_EQ(to, 8);
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(PayeeSetsTest, Caption) {
  EXPECT_EQ(PayeeSetCaption(), "");
  // PayeeSetFrom and PayeeSetTo hand back stored values that the test sets directly. With From
  // still 0 there is no range, so any number, even 9999, is in it.
  PayeeSetTo() = 7;
  EXPECT_EQ(PayeeSetCaption(), "") << "From 0 is no range";
  EXPECT_TRUE(InPayeeSetRange(9999));
  PayeeSetFrom() = 5;
  PayeeSetTo() = 5;
  EXPECT_EQ(PayeeSetCaption(), "Set# 5");
  PayeeSetTo() = 12;
  EXPECT_EQ(PayeeSetCaption(), "Set# 5 thru 12");
  // The range includes both ends: 5 through 12 takes 12 but not 4 or 13.
  EXPECT_TRUE(InPayeeSetRange(12));
  EXPECT_FALSE(InPayeeSetRange(4));
  EXPECT_FALSE(InPayeeSetRange(13));
}

TEST_F(PayeeSetsTest, TheSetNumberField) {
  kv::Form form("frmPerTrans");
  kv::TextBox txtSetNum(form, "txtSetNum");
  kv::TextBox other(form, "txtOther");
  form.Load();
  form.Show();
  // A return of -1 means accepted; a fraction such as "9999.4" passes.
  for (const char* ok : {"0", "17", "9999", "9999.4"}) {
    txtSetNum.Text = ok;
    EXPECT_EQ(ValidateSetNumberField(txtSetNum), -1) << ok;
  }
  for (const char* bad : {"10000", "-1", "99999999999"}) {
    other.SetFocus();
    txtSetNum.Text = bad;
    ui.expectMsgBox(std::string("Set Number ") + bad + "\r\ncannot be less than 0 or greater than 9999!");
    EXPECT_EQ(ValidateSetNumberField(txtSetNum), 0) << bad;
    EXPECT_EQ(form.ActiveControl(), &txtSetNum) << bad;
  }
  EXPECT_TRUE(ui.allAnswered());
}

}  // namespace
