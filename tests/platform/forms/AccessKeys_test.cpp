// Alt and a letter in a window as the test backend delivers it: the control a caption's letter
// reaches, what it does there alone, and how several captions of one letter take turns.
#include "platform/forms/AccessKeys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/TabStrip.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace kv;
using kv::test::TestBackend;

// The month options in their frame, a button that shares S with "Month &Selected", a label before
// its box, a check box, and a window key (Alt+W).
class SharedKeyWindow : public Form {
 public:
  SharedKeyWindow() : Form("frmKeys") {
    fraMonth.Caption = "Month to Post";
    optMonth.Caption = "Month &Selected";
    optDate.Caption = "Date of &Transaction";
    for (OptionButton* o : {&optMonth, &optDate}) {
      o->Container = &fraMonth;
      o->Click = [this, o] { clicks += o->name() + " "; };
    }
    fraMonth.Move(120, 120, 3000, 900);
    optMonth.Move(120, 240, 2500, 240);
    optDate.Move(120, 540, 2500, 240);
    cmdGains.Caption = "&Short-term Capital Gains...";
    cmdGains.Click = [this] { clicks += "cmdGains "; };
    lblMemo.Caption = "N&umber of Memos:";
    lblMemo.Move(120, 1200, 1500, 240);
    txtMemo.Move(1700, 1200, 1000, 300);
    chkRename.Caption = "Re&name File";
    chkRename.Click = [this] { clicks += "chkRename "; };
    cmdClose.Caption = "Close &Window";
    cmdClose.Click = [this] { clicks += "cmdClose "; };
    WindowKeys.push_back({'W', shiftmask::Alt});
  }
  Frame fraMonth{*this, "fraMonth"};
  OptionButton optMonth{*this, "optMonth"}, optDate{*this, "optDate"};
  CommandButton cmdGains{*this, "cmdGains"};
  Label lblMemo{*this, "lblMemo"};
  TextBox txtMemo{*this, "txtMemo"};
  CheckBox chkRename{*this, "chkRename"};
  CommandButton cmdClose{*this, "cmdClose"};
  std::string clicks;
};

TEST(AccessKeys, ACaptionMarksTheCharacterAfterItsAmpersand) {
  const struct {
    const char* caption;
    int key;
  } cases[] = {{"Month &Selected", 'S'}, {"&1 - FIFO", '1'}, {"O&K", 'K'},        {"Smith && Sons", 0},
               {"A && B &cee", 'C'},      {"Plain", 0},      {"Trailing &", 0},   {"&&&x", 'X'}, {"&& &&x", 0}};
  for (const auto& c : cases) EXPECT_EQ(AccessKeyOf(c.caption), c.key) << c.caption;
}

// Each letter alone: an option is chosen (its Click runs), a check box flips, a button is pressed,
// a label sends the focus to its box; a window key and a letter no caption marks reach none.
TEST(AccessKeys, AKeyOfOneControlDoesWhatAClickDoes) {
  TestBackend ui;
  SharedKeyWindow f;
  f.cmdGains.Caption = "Short-term Capital &Gains...";
  f.Show();
  f.optDate.Value = true;
  f.txtMemo.SetFocus();
  f.clicks.clear();
  test::pressKey(f, 'S', shiftmask::Alt);
  EXPECT_TRUE(f.optMonth.Value());
  EXPECT_FALSE(f.optDate.Value());
  EXPECT_EQ(f.ActiveControl(), &f.optMonth);
  test::pressKey(f, 'N', shiftmask::Alt);
  EXPECT_EQ(f.chkRename.Value(), 1);
  test::pressKey(f, 'G', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.cmdGains);
  test::pressKey(f, 'U', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.txtMemo);
  test::pressKey(f, 'W', shiftmask::Alt);
  test::pressKey(f, 'Q', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.txtMemo);
  EXPECT_EQ(f.clicks, "optMonth chkRename cmdGains ");
}

// S marks "Month &Selected" and "&Short-term Capital Gains...": the focus goes round the two from
// the control after the focused one and presses no button, but the option it reaches is chosen, so
// that OK would keep what the window shows.
TEST(AccessKeys, AnOptionReachedByASharedKeyIsChosen) {
  TestBackend ui;
  SharedKeyWindow f;
  f.Show();
  f.optDate.Value = true;
  f.optDate.SetFocus();
  f.clicks.clear();
  test::pressKey(f, 'S', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.cmdGains) << "the next after Date of Transaction";
  EXPECT_TRUE(f.optDate.Value());
  test::pressKey(f, 'S', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.optMonth);
  EXPECT_TRUE(f.optMonth.Value());
  EXPECT_FALSE(f.optDate.Value());
  test::pressKey(f, 'S', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.cmdGains);
  EXPECT_TRUE(f.optMonth.Value());
  EXPECT_EQ(f.clicks, "optMonth ") << "the button is never pressed";
  // Disabled, the button is no longer one of them: the option's letter is its own again.
  f.cmdGains.Enabled = false;
  f.optDate.SetFocus();
  f.clicks.clear();
  test::pressKey(f, 'S', shiftmask::Alt);
  EXPECT_EQ(f.ActiveControl(), &f.optMonth);
  EXPECT_EQ(f.clicks, "optMonth ");
}

// A tab's letter shows its tab; a control on a tab not shown is no one's to reach.
TEST(AccessKeys, ATabsKeyShowsItsTabAndHiddenControlsTakeNone) {
  TestBackend ui;
  Form f("frmTabs");
  TabStrip tabs(f, "tabs");
  CommandButton onFirst(f, "onFirst"), onSecond(f, "onSecond");
  tabs.Tabs(2);
  tabs.TabCaption(0, "&General");
  tabs.TabCaption(1, "&Remember");
  onFirst.Caption = "&Apply";
  onSecond.Caption = "&List";
  for (auto [button, tab] : {std::pair{&onFirst, 0}, std::pair{&onSecond, 1}}) {
    button->Container = &tabs;
    tabs.placeOnTab(*button, tab);
  }
  std::string clicks;
  onSecond.Click = [&] { clicks += "onSecond "; };
  f.Show();
  test::pressKey(f, 'L', shiftmask::Alt);
  EXPECT_EQ(clicks, "");
  test::pressKey(f, 'R', shiftmask::Alt);
  EXPECT_EQ(tabs.Tab(), 1);
  test::pressKey(f, 'L', shiftmask::Alt);
  EXPECT_EQ(clicks, "onSecond ");
}

}  // namespace
