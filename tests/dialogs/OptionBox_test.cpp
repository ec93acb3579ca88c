/*
 * Tests the option box, both directly through OptionBox and through
 * AccountClassChoice::SelectClass, which shows it as "Select Class". OptionBoxColumns clamps and
 * centres the box's columns. ShowOptionBox takes the items with the caption at 0 and returns the
 * chosen index, or 0 when nothing is chosen or the box is refused. Each window test scripts
 * frmOptionBox before the call that opens it. The tests check the box's size and placement, its
 * access letters and arrow keys, the read-only mode, and what Escape or the close box return.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "accounts/AccountClassChoice.h"
#include "dialogs/OptionBox.h"
#include "dialogs/OptionBoxDialog.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class OptionBoxTest : public kvtest::DialogTest {
 protected:
  static OptionBoxDialog& box(kv::Form& f) { return static_cast<OptionBoxDialog&>(f); }
};

// A left of 0 centres the box. Widths are clamped to 30 through 76, and right is left plus width
// minus 1, so width 19 becomes 30 at columns 25 to 54. A left of 1 is raised to 2, and a box
// starting at 60 is moved back to 40 so it ends at column 79.
TEST(OptionBoxColumns, ClampsAndCentres) {
  struct Case {
    int width, left, wantWidth, wantLeft, wantRight;
  } cases[] = {{19, 0, 30, 25, 54}, {90, 0, 76, 2, 77}, {40, 1, 40, 2, 41}, {40, 60, 40, 40, 79}};
  for (const auto& c : cases) {
    int width = c.width, left = c.left, right = 0;
    OptionBox::OptionBoxColumns(width, left, right);
    EXPECT_EQ(width, c.wantWidth) << c.width;
    EXPECT_EQ(left, c.wantLeft) << c.width;
    EXPECT_EQ(right, c.wantRight) << c.width;
  }
}

// The class passed in is one more than the button it opens on: class 4 opens on optButton(3). The
// chosen button comes back as a 0-based index. Escape returns -32767 and puts the Escape character
// in text, while OK leaves text empty.
TEST_F(OptionBoxTest, SelectClassOpensOnTheGivenClassAndReturnsItFromZero) {
  ui.onModal("frmOptionBox", [](kv::Form& f) {
    auto& w = box(f);
    EXPECT_EQ(w.Caption(), "Select Class");
    EXPECT_EQ(w.Width(), 3840);
    EXPECT_EQ(w.Height(), 2400);
    EXPECT_TRUE(w.optButton(3).Value());  // Income
    EXPECT_EQ(w.optButton(2).Caption(), "E&quity   ");
    EXPECT_EQ(w.optButton(4).Caption(), "&Expense  ");
    EXPECT_EQ(w.optButton(0).Left(), 960);
    EXPECT_FALSE(w.optButton(5).Visible());
    kv::test::click(w.optButton(4));
    kv::test::click(w.cmdOptionBox(1));
  });
  std::string text = "x";
  int cls = 4;
  AccountClassChoice::SelectClass(text, cls);
  EXPECT_EQ(cls, 4);
  EXPECT_EQ(text, "");

  ui.onModal("frmOptionBox", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
  cls = 2;
  AccountClassChoice::SelectClass(text, cls);
  EXPECT_EQ(cls, -32767);
  EXPECT_EQ(text, "\x1b");
}

// The access letter q takes the focus to "E&quity", and h opens the help index with the focus then
// on OK. End and Home go to the last and first visible options. F3 accepts, so Home's option 0 is
// returned.
TEST_F(OptionBoxTest, AccessLettersMoveTheFocusAndHOpensHelp) {
  ui.onModal("frmOptionBox", [this](kv::Form& f) {
    auto& w = box(f);
    w.cmdOptionBox(1).SetFocus();
    kv::test::typeChar(f, 'q');
    EXPECT_EQ(f.ActiveControl(), &w.optButton(2));
    kv::test::typeChar(f, 'h');
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"index.htm"});
    EXPECT_EQ(f.ActiveControl(), &w.cmdOptionBox(1));
    kv::test::pressKey(f, kv::key::End);
    EXPECT_EQ(f.ActiveControl(), &w.optButton(4));
    kv::test::pressKey(f, kv::key::Home);
    EXPECT_EQ(f.ActiveControl(), &w.optButton(0));
    kv::test::pressKey(f, kv::key::F3);  // accepts the selected option
  });
  std::string text;
  int cls = 1;
  AccountClassChoice::SelectClass(text, cls);
  EXPECT_EQ(cls, 0);
}

// Select Class opened on Income: the class a key takes the focus to is the one Enter creates the
// account in, as the box shows it chosen.
TEST_F(OptionBoxTest, TheClassAKeyReachesIsTheOneChosen) {
  // Each case reopens the box with class 4, which opens on Income, optButton(3). The key must both
  // focus and choose the option, because Enter returns the chosen one.
  const struct {
    const char* keys;
    int key;
    char letter;
    int cls;
  } cases[] = {{"E", 0, 'e', 4}, {"Down", kv::key::Down, 0, 4}, {"Up", kv::key::Up, 0, 2},
               {"Home", kv::key::Home, 0, 0}, {"L", 0, 'l', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ui.onModal("frmOptionBox", [&c](kv::Form& f) {
      ASSERT_EQ(f.ActiveControl(), &box(f).optButton(3));
      if (c.letter) kv::test::typeChar(f, c.letter);
      else kv::test::pressKey(f, c.key);
      EXPECT_EQ(f.ActiveControl(), &box(f).optButton(c.cls));
      EXPECT_TRUE(box(f).optButton(c.cls).Value());
      kv::test::pressKey(f, kv::key::Return);
    });
    std::string text;
    int cls = 4;
    AccountClassChoice::SelectClass(text, cls);
    EXPECT_EQ(cls, c.cls);
  }
}

// Item 0 is the caption, so this is 22 options against a limit of 21: the message is shown, no
// window opens, and 0 is returned.
TEST_F(OptionBoxTest, MoreThanTwentyOneOptionsAreRefused) {
  std::vector<std::string> items = {"Too many"};
  for (int i = 1; i <= 22; ++i) items.push_back("Option " + std::to_string(i));
  ui.expectMsgBox("Max Opt Buttons Exceeded", kv::mb::OK, kv::mb::OKOnly);
  int selected = 1, width = 0, top = 0, left = 0;
  EXPECT_EQ(OptionBox::ShowOptionBox(items, {}, 22, selected, width, top, left, 1), 0);
}

// With a final argument of 0, the options and OK are disabled, so neither Enter nor F3 can accept.
// Cancel returns 0, and selected comes back as 1.
TEST_F(OptionBoxTest, ReadOnlyBoxGivesNoChoice) {
  ui.onModal("frmOptionBox", [](kv::Form& f) {
    auto& w = box(f);
    EXPECT_FALSE(w.optButton(0).Enabled());
    EXPECT_FALSE(w.cmdOptionBox(1).Enabled());
    kv::test::pressKey(f, kv::key::Return);  // OK is disabled: nothing happens
    EXPECT_TRUE(f.Visible());
    w.cmdOptionBox(2).SetFocus();
    kv::test::pressKey(f, kv::key::F3);  // nor does F3 accept past the disabled OK
    EXPECT_TRUE(f.Visible());
    kv::test::click(w.cmdOptionBox(2));
  });
  int selected = 0, width = 0, top = 0, left = 0;
  EXPECT_EQ(OptionBox::ShowOptionBox({"Look", "One", "Two"}, {0, 1, 9}, 2, selected, width, top, left, 0), 0);
  EXPECT_EQ(selected, 1);
}

// The 70-character item widens the box to the 76-column cap and moves the buttons in to Left 120.
// "Two" gets its access marker after the last letter. The double-click chooses option 2 and
// returns it.
TEST_F(OptionBoxTest, LongTextsWidenTheBoxAndAccessKeysAfterTheEnd) {
  std::string longText(70, 'x');
  ui.onModal("frmOptionBox", [](kv::Form& f) {
    auto& w = box(f);
    EXPECT_EQ(w.optButton(0).Left(), 120);
    EXPECT_EQ(w.optButton(1).Caption(), "Two&");
    kv::test::doubleClick(w.optButton(1));
  });
  int selected = 1, width = 0, top = 0, left = 0;
  EXPECT_EQ(OptionBox::ShowOptionBox({"Wide", longText, "Two"}, {0, 1, 9}, 2, selected, width, top, left, 1), 2);
  EXPECT_EQ(width, 76);
}

TEST_F(OptionBoxTest, ClosingTheWindowChoosesNothing) {
  // The close box returns 0 whatever option was selected before.
  ui.onModal("frmOptionBox", [](kv::Form& f) { kv::test::closeWindow(f); });
  int selected = 2, width = 0, top = 0, left = 0;
  EXPECT_EQ(OptionBox::ShowOptionBox({"Pick", "One", "Two"}, {0, 1, 1}, 2, selected, width, top, left, 1), 0);
}

}  // namespace
