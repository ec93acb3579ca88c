// Focus, keyboard and control helpers on a small window driven through the test backend.
#include "desktop/WindowHelpers.h"

#include <gtest/gtest.h>

#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"
#include "desktop/WindowPlacement.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class HelpersWindow : public kv::Form {
 public:
  HelpersWindow() : Form("frmHelpers") { Caption = "Closed Months"; }
  kv::ComboBox cboYear{*this, "cboYear"};
  kv::TextBox txtName{*this, "txtName"};
  kv::CommandButton cmdOK{*this, "cmdOK"};
  kv::ListBox lstFonts{*this, "lstFonts"};
  kv::TimerControl tmrTick{*this, "tmrTick"};
};

struct KeyCase {
  const char* name;
  std::string text;
  int selStart, selLength;
  int key;
  std::string textAfter;
  int keyAfter;
  int beeps;
};

TEST(WindowPlacement, ComboNumericKeyFilter) {
  const KeyCase cases[] = {
      {"plus_steps_up", "2010", 4, 0, '+', "2011", 0, 0},
      {"less_than_steps_down", "2010", 4, 0, '<', "2009", 0, 0},
      {"full_stop_steps_up", "2010", 4, 0, '.', "2011", 0, 0},
      {"digit_over_selection_passes", "2010", 0, 4, '5', "2010", '5', 0},
      {"digit_at_full_length_beeps", "2010", 4, 0, '5', "2010", 0, 1},
      {"letter_beeps", "2010", 4, 0, 'a', "2010", 0, 1},
      {"escape_swallowed_silently", "2010", 4, 0, 27, "2010", 0, 0},
      {"backspace_passes", "2010", 4, 0, 8, "2010", 8, 0},
      {"plus_on_empty", "", 0, 0, '+', "1", 0, 0},
      {"minus_on_empty", "", 0, 0, '-', "-1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend ui;
    HelpersWindow f;
    f.cboYear.Text = c.text;
    f.cboYear.SelStart(c.selStart);
    f.cboYear.SelLength(c.selLength);
    int key = c.key;
    WindowPlacement::ComboNumericKeyFilter(key, f.cboYear, 4);
    EXPECT_EQ(f.cboYear.Text(), c.textAfter);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(ui.beeps(), c.beeps);
    if (c.key == '+') {
      EXPECT_EQ(f.cboYear.SelLength(), static_cast<int>(c.textAfter.size()));
    }
  }
}

TEST(WindowPlacement, ComboListProcedures) {
  TestBackend ui;
  HelpersWindow f;
  WindowPlacement::FillComboFromArray(f.cboYear, {"A", "", "B", "C"});
  EXPECT_EQ(f.cboYear.ListCount(), 3);
  f.cboYear.Text = "C";
  EXPECT_EQ(WindowPlacement::ComboFindText(f.cboYear), 2);
  f.cboYear.Text = "c";
  EXPECT_EQ(WindowPlacement::ComboFindText(f.cboYear), -1);
  std::vector<std::string> mru(10, "old");
  WindowPlacement::ComboMRUUpdate(f.cboYear, "B", mru);
  EXPECT_EQ(mru[0], "B");
  EXPECT_EQ(mru[1], "A");
  EXPECT_EQ(mru[2], "C");
  EXPECT_EQ(mru[3], "old");
  f.cboYear.Text = "2010";
  WindowPlacement::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelLength(), 4);
  WindowPlacement::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelStart(), 4);
  EXPECT_EQ(f.cboYear.SelLength(), 0);
}

TEST(FocusStyle, PrefixSelectionColoursAndFocusSetters) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  for (const char* s : {"Arial", "Courier", "COURIER NEW"}) f.lstFonts.AddItem(s);
  FocusStyle::ListBoxSelectPrefix("co", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), 1);
  FocusStyle::ListBoxSelectPrefix("", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), -1);
  FocusStyle::DisableTextBox(f.txtName);
  EXPECT_EQ(f.txtName.BackColor(), 0x8000000FL);
  FocusStyle::SetFocusTextIfEnabled(f.txtName);  // disabled: nothing, no error
  EXPECT_EQ(f.ActiveControl(), nullptr);
  FocusStyle::EnableTextBox(f.txtName);
  f.txtName.Text = "Smith";
  FocusStyle::SetFocusTextIfEnabled(f.txtName);
  FocusStyle::TextBoxSelectAll(f.txtName);
  EXPECT_EQ(f.txtName.SelLength(), 5);
  f.cmdOK.Width = 1000;
  FocusStyle::AlignButtonRight(f.cmdOK, 6000, 300);
  EXPECT_EQ(f.cmdOK.Left(), 4880);
  EXPECT_EQ(f.cmdOK.Top(), 300);
}

TEST(TypedKeys, HotkeyContextByFocusAndAlt) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  EXPECT_EQ(TypedKeys::KeyAsciiUpper('q'), 'Q');
  EXPECT_EQ(TypedKeys::KeyAsciiLower('Q'), 'q');
  EXPECT_EQ(TypedKeys::KeyAsciiUpper('1'), '1');
  f.txtName.SetFocus();
  EXPECT_FALSE(TypedKeys::IsHotkeyContext(0));
  EXPECT_TRUE(TypedKeys::IsHotkeyContext(4));
  f.cboYear.SetFocus();
  EXPECT_FALSE(TypedKeys::IsHotkeyContext(0));
  f.cmdOK.SetFocus();
  EXPECT_TRUE(TypedKeys::IsHotkeyContext(0));
}

TEST(FocusStyle, CtrlAltPPrintsTheActiveWindowAndReportsFailure) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  FocusStyle::FormPrintHotkey('P', 7);  // Ctrl+Alt+Shift: nothing
  FocusStyle::FormPrintHotkey('P', 6);
  EXPECT_EQ(ui.printedForms(), std::vector<std::string>{"frmHelpers"});
  ui.failPrinting(482);
  ui.expectMsgBox("Error: 482 Printer error\r\nPrinting form: Closed Months", kv::mb::Retry, kv::mb::AbortRetryIgnore);
  FocusStyle::PrintActiveForm(f);
  EXPECT_EQ(ui.printedForms().size(), 2u);  // the retry printed
  EXPECT_EQ(ui.mousePointer(), 0);
}

TEST(WindowHelpers, KeysPathsAndTexts) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  f.cboYear.SetFocus();
  int code = 'L', shift = 4;
  WindowHelpers::SendAltDown();
  EXPECT_TRUE(f.cboYear.droppedDown());
  WindowHelpers::HandleAltLKey(code, shift);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shift, 0);
  EXPECT_FALSE(f.cboYear.droppedDown());
  EXPECT_EQ(WindowHelpers::AddPath("/opt/kv", "a.ini"), WindowHelpers::AddPath("/opt/kv/", "a.ini"));
  EXPECT_EQ(WindowHelpers::AddPath("/opt/kv", "a.ini"), "/opt/kv/a.ini");
  EXPECT_EQ(WindowHelpers::StripCaptionSuffix("Payees - Smith - 2024"), "Payees");
  EXPECT_EQ(WindowHelpers::StripCaptionSuffix("Payees"), "Payees");
  EXPECT_EQ(WindowHelpers::FileFilterPattern("*.ofx"), " (*.ofx)|*.ofx");
  EXPECT_TRUE(WindowHelpers::IsActiveForm(f));
}

TEST(WindowHelpers, DigitKeyFilterPassesOnlyDigits) {
  struct Case {
    int key, after, beeps;
  };
  for (Case c : {Case{'0', '0', 0}, Case{'9', '9', 0}, Case{'a', 0, 1}, Case{8, 0, 1}, Case{'-', 0, 1}}) {
    SCOPED_TRACE(c.key);
    TestBackend ui;
    int key = c.key;
    WindowHelpers::DigitKeyFilter(key);
    EXPECT_EQ(key, c.after);
    EXPECT_EQ(ui.beeps(), c.beeps);
  }
}

TEST(WindowHelpers, PauseFollowsTheFakeClockAndServesTimers) {
  TestBackend ui;
  HelpersWindow f;
  int ticks = 0;
  f.tmrTick.Interval = 100;
  f.tmrTick.Timer = [&] { ++ticks; };
  f.Load();
  double before = kv::clock().monotonicSeconds();
  WindowHelpers::Pause(0.5f);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
  EXPECT_EQ(ticks, 5);
  WindowHelpers::Pause(0);
  WindowHelpers::Pause(-1);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
}

}  // namespace
