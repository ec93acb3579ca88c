#include "platform/forms/Controls.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TabStrip.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace kv;
using kv::test::TestBackend;

class AllControlsWindow : public Form {
 public:
  AllControlsWindow() : Form("frmAll") {}
  ComboBox cbo{*this, "cbo"};
  ListBox lst{*this, "lst"};
  Frame fra{*this, "fra"};
  OptionButton optA{*this, "optA"}, optB{*this, "optB"}, optC{*this, "optC"};
  CheckBox chk{*this, "chk"};
  ScrollBar vsb{*this, "vsb"};
  PictureBox pic{*this, "pic"};
  TimerControl tmr{*this, "tmr"};
  TabStrip tabs{*this, "tabs"};
  TextBox txtOnTab1{*this, "txtOnTab1"};
};

TEST(ListControls, SortedComboAndProgramWritesRunClickAndChange) {
  TestBackend ui;
  AllControlsWindow f;
  std::string log;
  f.cbo.Sorted = true;
  f.cbo.Click = [&] { log += "click "; };
  f.cbo.Change = [&] { log += "change "; };
  for (const char* s : {"pear", "Apple", "fig"}) f.cbo.AddItem(s);
  EXPECT_EQ(f.cbo.List(0), "Apple");
  EXPECT_EQ(f.cbo.List(2), "pear");
  EXPECT_EQ(f.cbo.NewIndex(), 1);
  f.cbo.ListIndex(2);
  EXPECT_EQ(f.cbo.Text(), "pear");
  f.cbo.Text = "plum";
  EXPECT_EQ(f.cbo.ListIndex(), -1);
  EXPECT_EQ(log, "click change ");
  f.cbo.Style = combostyle::DropDownList;
  EXPECT_THROW(f.cbo.Text = "kiwi", RuntimeError);
  f.cbo.Text = "fig";
  EXPECT_EQ(f.cbo.ListIndex(), 1);
  f.cbo.RemoveItem(0);
  EXPECT_EQ(f.cbo.ListIndex(), 0);
  EXPECT_THROW(f.cbo.List(5), RuntimeError);
}

TEST(ListControls, UserPicksAndTypesInCombo) {
  TestBackend ui;
  AllControlsWindow f;
  f.Show();
  std::string log;
  f.cbo.DropDown = [&] { log += "drop "; };
  f.cbo.Click = [&] { log += "click "; };
  f.cbo.Change = [&] { log += "change "; };
  f.cbo.AddItem("one");
  f.cbo.AddItem("two");
  test::choose(f.cbo, "two");
  EXPECT_EQ(log, "drop click change ");
  f.cbo.SelStart(0);
  f.cbo.SelLength(3);
  log.clear();
  test::type(f.cbo, "x");
  EXPECT_EQ(f.cbo.Text(), "x");
  EXPECT_EQ(f.cbo.ListIndex(), -1);
  EXPECT_EQ(log, "change ");
  f.cbo.ShowDropDown();
  EXPECT_TRUE(f.cbo.droppedDown());
  f.cbo.CloseDropDown();
  EXPECT_FALSE(f.cbo.droppedDown());
}

// Characters beyond U+FFFF (an emoji, a musical sign, a CJK ideograph of the supplementary
// plane) typed through the test backend reach each kind of box as typed, where the backend wrote
// them as three bytes of another character (😀 became 瘀); Backspace in a cell takes a whole one.
TEST(TypedText, CharactersBeyondTheBasicPlaneReachEveryKindOfBoxUnchanged) {
  TestBackend ui;
  struct TypingWindow : Form {
    TypingWindow() : Form("frmTyping") {}
    TextBox txt{*this, "txt"};
    ComboBox cbo{*this, "cbo"};
    SpreadGrid grd{*this, "grd"};
  } f;
  f.grd.MaxCols = 2;
  f.grd.MaxRows = 2;
  f.Show();
  const std::string typed = "Caf\xC3\xA9 \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E \xF0\xA0\x80\x80";
  test::type(f.txt, typed);
  EXPECT_EQ(f.txt.Text(), typed);
  test::type(f.cbo, typed);
  EXPECT_EQ(f.cbo.Text(), typed);
  test::clickCell(f.grd, 1, 1);
  test::type(f.grd, typed + "\xF0\x9F\x98\x80");
  test::pressKey(f, key::Back);
  test::pressKey(f, key::Return);
  EXPECT_EQ(f.grd.GetText(1, 1), typed);
}

// In any case of any alphabet, as names are compared: Cyrillic, Greek (a word's last σ is ς),
// Armenian, Latin Extended, the dotted and dotless i taken for i and ß for SS.
TEST(ListControls, FindStringIgnoresCaseStartsAfterAnIndexAndWraps) {
  TestBackend ui;
  AllControlsWindow f;
  for (const char* s : {"Alpha", "beta", "ALPINE", "Gamma", "\xD0\x98\xD0\x9F \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
                        "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "\xD4\xB1\xD6\x80\xD5\xA1\xD6\x80\xD5\xA1\xD5\xBF",
                        "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC4\xB0stanbul Kebap", "Stra\xC3\x9F" "e Nord"})
    f.lst.AddItem(s);
  struct Case {
    const char* prefix;
    int after, found;
  };
  for (Case c : {Case{"al", -1, 0}, Case{"al", 0, 2}, Case{"al", 2, 0}, Case{"AL", 3, 0}, Case{"g", 3, 3},
                 Case{"delta", -1, -1}, Case{"", 1, 2}, Case{"\xD0\xB8\xD0\xBF \xD0\xBF", -1, 4},
                 Case{"\xCE\x9F\xCE\x94\xCE\x8C\xCE\xA3", -1, 5}, Case{"\xD5\xA1\xD6\x80", -1, 6},
                 Case{"\xC5\x82\xC3\x93", -1, 7}, Case{"ISTANBUL", -1, 8}, Case{"\xC4\xB1st", -1, 8},
                 Case{"strasse", -1, 9}, Case{"STRA\xC3\x9F", -1, 9}}) {
    SCOPED_TRACE(std::string(c.prefix) + " after " + std::to_string(c.after));
    EXPECT_EQ(f.lst.FindString(c.prefix, c.after), c.found);
  }
}

TEST(ListControls, MultiSelectListKeepsSelections) {
  TestBackend ui;
  AllControlsWindow f;
  f.Show();
  for (const char* s : {"a", "b", "c"}) f.lst.AddItem(s);
  f.lst.ItemData(1, 77);
  f.lst.MultiSelect = 1;
  test::choose(f.lst, 0);
  test::choose(f.lst, 2);
  EXPECT_EQ(f.lst.SelCount(), 2);
  EXPECT_TRUE(f.lst.Selected(2));
  EXPECT_EQ(f.lst.ItemData(1), 77);
  f.lst.RemoveItem(0);
  EXPECT_EQ(f.lst.ListIndex(), 1);
  EXPECT_EQ(f.lst.Text(), "c");
}

TEST(Options, OneOptionPerContainerAndClickOnWrite) {
  TestBackend ui;
  AllControlsWindow f;
  f.Show();
  f.optC.Container = &f.fra;
  int clicks = 0;
  f.optB.Click = [&] { ++clicks; };
  f.optA.Value = true;
  f.optC.Value = true;
  test::click(f.optB);
  EXPECT_FALSE(f.optA.Value());
  EXPECT_TRUE(f.optB.Value());
  EXPECT_TRUE(f.optC.Value());  // another group
  EXPECT_EQ(clicks, 1);
  int chkClicks = 0;
  f.chk.Click = [&] { ++chkClicks; };
  f.chk.Value = 1;
  test::click(f.chk);
  EXPECT_EQ(f.chk.Value(), 0);
  EXPECT_EQ(chkClicks, 2);
}

// A box, a group of four options in a frame (the third disabled), an option of the window's own
// and a button, in that tab order.
class OptionGroupWindow : public Form {
 public:
  OptionGroupWindow() : Form("frmOptions") {
    for (OptionButton* o : {&optA, &optB, &optC, &optD}) o->Container = &fra;
    optC.Enabled = false;
    int tab = 0;
    for (Control* c : std::initializer_list<Control*>{&txt, &optA, &optB, &optC, &optD, &optOwn, &cmd})
      c->TabIndex = tab++;
    for (OptionButton* o : {&optA, &optB, &optC, &optD, &optOwn})
      o->Click = [this, o] { clicks += o->name() + " "; };
  }
  TextBox txt{*this, "txt"};
  Frame fra{*this, "fra"};
  OptionButton optA{*this, "optA"}, optB{*this, "optB"}, optC{*this, "optC"}, optD{*this, "optD"};
  OptionButton optOwn{*this, "optOwn"};
  CommandButton cmd{*this, "cmd"};
  std::string clicks;
};

// An arrow on an option takes the focus and the choice to the next option of its group that the
// user can reach, round from the last to the first; each choice runs its Click once, and another
// group keeps its choice. A key the option's KeyDown swallows moves nothing.
TEST(Options, AnArrowChoosesTheOptionItReaches) {
  TestBackend ui;
  OptionGroupWindow f;
  f.Show();
  f.optOwn.Value = true;
  f.optA.Value = true;
  f.optA.SetFocus();
  f.clicks.clear();
  const struct {
    int key;
    OptionButton* reached;
  } steps[] = {{key::Down, &f.optB}, {key::Down, &f.optD}, {key::Right, &f.optA},
               {key::Up, &f.optD},   {key::Left, &f.optB}};
  for (const auto& step : steps) {
    const std::string from = f.ActiveControl()->name();
    SCOPED_TRACE("key " + std::to_string(step.key) + " from " + from);
    test::pressKey(f, step.key);
    EXPECT_EQ(f.ActiveControl(), step.reached);
    for (OptionButton* o : {&f.optA, &f.optB, &f.optC, &f.optD}) EXPECT_EQ(o->Value(), o == step.reached) << o->name();
  }
  EXPECT_EQ(f.clicks, "optB optD optA optD optB ");
  EXPECT_TRUE(f.optOwn.Value());
  f.optB.KeyDown = [](int& k, int) { k = 0; };
  test::pressKey(f, key::Down);
  EXPECT_EQ(f.ActiveControl(), &f.optB);
  EXPECT_TRUE(f.optB.Value());
}

// Tab stops at the chosen option of a group alone and chooses nothing: without a choice it stops
// at each option, and from an option not chosen it goes on to the next stop. The program's
// SetFocus on an option chooses it, as a key reaching it does; the focus alone does not.
TEST(Options, TabStopsAtTheChosenOptionAndSetFocusChooses) {
  TestBackend ui;
  OptionGroupWindow f;
  f.Show();
  f.txt.SetFocus();
  const auto tabs = [&f](int count, int shift = 0) {
    std::string visited;
    for (int i = 0; i < count; ++i) {
      test::pressKey(f, key::Tab, shift);
      visited += f.ActiveControl()->name() + " ";
    }
    return visited;
  };
  EXPECT_EQ(tabs(5), "optA optB optD optOwn cmd ") << "no option chosen";
  EXPECT_EQ(f.clicks, "");
  f.optB.Value = true;
  f.txt.SetFocus();
  EXPECT_EQ(tabs(3), "optB optOwn cmd ");
  EXPECT_EQ(tabs(2, shiftmask::Shift), "optOwn optB ");
  f.optD.focusWithoutChoosing();
  EXPECT_TRUE(f.optB.Value());
  EXPECT_EQ(tabs(1), "optOwn ");
  f.clicks.clear();
  f.optD.SetFocus();
  f.optD.SetFocus();
  EXPECT_TRUE(f.optD.Value());
  EXPECT_FALSE(f.optB.Value());
  EXPECT_EQ(f.clicks, "optD ") << "an option already chosen is not clicked again";
}

TEST(ScrollBarControl, RangeCheckAndUserScroll) {
  TestBackend ui;
  AllControlsWindow f;
  f.vsb.Min = 0;
  f.vsb.Max = 10;
  std::string log;
  f.vsb.Change = [&] { log += "change "; };
  f.vsb.Scroll = [&] { log += "scroll "; };
  f.vsb.setValue(4);
  EXPECT_THROW(f.vsb.setValue(11), RuntimeError);
  f.vsb.userScroll(6, false);
  f.vsb.userScroll(20, true);
  EXPECT_EQ(f.vsb.Value(), 10);
  EXPECT_EQ(log, "change scroll change ");
}

TEST(TimerControl, RunsOnTheFakeClockWhileTheWindowIsLoaded) {
  TestBackend ui;
  AllControlsWindow f;
  int ticks = 0;
  f.tmr.Timer = [&] { ++ticks; };
  f.tmr.Interval = 100;
  ui.advance(1.0);
  EXPECT_EQ(ticks, 0);  // not loaded yet
  f.Load();
  ui.advance(0.35);
  EXPECT_EQ(ticks, 3);
  kv::backend().Wait(0.25);  // waits run timers too
  EXPECT_EQ(ticks, 6);
  f.tmr.Enabled = false;  // a one-shot timer switches itself off
  ui.advance(1.0);
  EXPECT_EQ(ticks, 6);
  f.tmr.Enabled = true;
  f.Unload();
  ui.advance(1.0);
  EXPECT_EQ(ticks, 6);
  EXPECT_TRUE(ui.runningTimers().empty());
}

TEST(PictureBoxControl, CustomScaleRecordsDrawingInTwips) {
  TestBackend ui;
  AllControlsWindow f;
  f.pic.Move(0, 0, 1400, 700);
  f.pic.Scale(0, 0, 7, 7);
  f.pic.Line(1, 1, 2, 2, 0xFF, true, true);
  f.pic.CurrentX = 3;
  f.pic.CurrentY = 0;
  f.pic.Print("15");
  ASSERT_EQ(f.pic.drawing().size(), 2u);
  EXPECT_EQ(f.pic.drawing()[0].kind, DrawOp::Kind::FilledBox);
  EXPECT_DOUBLE_EQ(f.pic.drawing()[0].x1, 200);
  EXPECT_DOUBLE_EQ(f.pic.drawing()[0].y2, 200);
  EXPECT_EQ(f.pic.drawing()[1].text, "15");
  EXPECT_DOUBLE_EQ(f.pic.drawing()[1].x1, 600);
  EXPECT_DOUBLE_EQ(f.pic.CurrentX, 0);
  EXPECT_GT(f.pic.CurrentY, 0);
  f.pic.Cls();
  EXPECT_TRUE(f.pic.drawing().empty());
}

TEST(TabControl, ControlsShowOnlyOnTheirTab) {
  TestBackend ui;
  AllControlsWindow f;
  f.Show();
  f.tabs.placeOnTab(f.txtOnTab1, 1);
  EXPECT_FALSE(f.txtOnTab1.isShown());
  int previous = -1;
  f.tabs.TabClick = [&](int p) { previous = p; };
  test::clickTab(f.tabs, 1);
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(f.txtOnTab1.isShown());
}

TEST(CommonDialogs, ScriptedAnswersAndCancelError) {
  TestBackend ui;
  CommonDialog dlg;
  dlg.Filter = "Statements (*.ofx)|*.ofx|All files (*.*)|*.*";
  EXPECT_EQ(CommonDialog::filterPattern(dlg.Filter, 2), "*.*");
  ui.expectFileDialog(DialogKind::Open, "/tmp/bank.ofx").expectDialogCancel(DialogKind::Save);
  dlg.ShowOpen();
  EXPECT_EQ(dlg.FileName, "/tmp/bank.ofx");
  EXPECT_EQ(dlg.FileTitle, "bank.ofx");
  dlg.CancelError = true;
  try {
    dlg.ShowSave();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 32755);
    EXPECT_EQ(e.description(), "Cancel was selected.");
  }
  EXPECT_NONFATAL_FAILURE(
      {
        TestBackend other;
        CommonDialog d;
        d.DialogTitle = "Print";
        d.ShowPrinter();
      },
      "unexpected Printer dialog titled \"Print\"");
}

}  // namespace
