// Focus, keyboard and control helpers on a small window driven through the test backend.
#include "app/WinSub2Bas.h"

#include <gtest/gtest.h>

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/KeyAscUC.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

// The controls register with the form under the given names; the caption is the text that shows up
// in the print-failure message later on.
class frmHelpers : public kv::Form {
 public:
  frmHelpers() : Form("frmHelpers") { Caption = "Closed Months"; }
  kv::ComboBox cboYear{*this, "cboYear"};
  kv::TextBox txtName{*this, "txtName"};
  kv::CommandButton cmdOK{*this, "cmdOK"};
  kv::ListBox lstFonts{*this, "lstFonts"};
  kv::TimerControl tmrTick{*this, "tmrTick"};
};

// One keystroke case: the text and selection beforehand, the key pressed, then the expected text,
// the key as it is left (0 means swallowed) and the expected number of beeps.
struct KeyCase {
  const char* name;
  std::string text;
  int selStart, selLength;
  int key;
  std::string textAfter;
  int keyAfter;
  int beeps;
};

TEST(FormBas, ComboNumericKeyFilter) {
  // '+' and '.' step the number up and '<' steps it down; with a maximum length of 4, a digit
  // passes only when a selection makes room, so "2010" with no selection beeps; on empty text, '+'
  // gives "1" and '-' gives "-1".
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
    // A fresh backend per case keeps the beep count starting from zero.
    TestBackend ui;
    frmHelpers f;
    f.cboYear.Text = c.text;
    f.cboYear.SelStart(c.selStart);
    f.cboYear.SelLength(c.selLength);
    int key = c.key;
    FormBas::ComboNumericKeyFilter(key, f.cboYear, 4);
    EXPECT_EQ(f.cboYear.Text(), c.textAfter);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(ui.beeps(), c.beeps);
    // After a step up, the whole new text is left selected.
    if (c.key == '+') {
      EXPECT_EQ(f.cboYear.SelLength(), static_cast<int>(c.textAfter.size()));
    }
  }
}

TEST(FormBas, ComboListProcedures) {
  TestBackend ui;
  frmHelpers f;
  // Empty entries are skipped, so four array items give three list rows.
  FormBas::FillComboFromArray(f.cboYear, {"A", "", "B", "C"});
  EXPECT_EQ(f.cboYear.ListCount(), 3);
  f.cboYear.Text = "C";
  // ComboFindText matches case-sensitively: "C" is found at row 2, while "c" gives -1.
  EXPECT_EQ(FormBas::ComboFindText(f.cboYear), 2);
  f.cboYear.Text = "c";
  EXPECT_EQ(FormBas::ComboFindText(f.cboYear), -1);
  // The chosen item moves to the front, the combo's other rows follow in list order, and the slots
  // beyond them keep their old values.
  std::vector<std::string> mru(10, "old");
  FormBas::ComboMRUUpdate(f.cboYear, "B", mru);
  EXPECT_EQ(mru[0], "B");
  EXPECT_EQ(mru[1], "A");
  EXPECT_EQ(mru[2], "C");
  EXPECT_EQ(mru[3], "old");
  f.cboYear.Text = "2010";
  // The toggle alternates: the first call selects all four characters, and the second leaves the
  // caret at the end with nothing selected.
  FormBas::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelLength(), 4);
  FormBas::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelStart(), 4);
  EXPECT_EQ(f.cboYear.SelLength(), 0);
}

TEST(FocusBas, PrefixSelectionColoursAndFocusSetters) {
  TestBackend ui;
  frmHelpers f;
  f.Show();
  for (const char* s : {"Arial", "Courier", "COURIER NEW"}) f.lstFonts.AddItem(s);
  // The prefix matches regardless of case and takes the first matching row, "Courier" at index 1;
  // an empty prefix clears the selection to -1.
  FocusBas::ListBoxSelectPrefix("co", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), 1);
  FocusBas::ListBoxSelectPrefix("", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), -1);
  FocusBas::DisableTextBox(f.txtName);
  EXPECT_EQ(f.txtName.BackColor(), 0x8000000FL);
  FocusBas::SetFocusTextIfEnabled(f.txtName);  // disabled: nothing, no error
  EXPECT_EQ(f.ActiveControl(), nullptr);
  FocusBas::EnableTextBox(f.txtName);
  f.txtName.Text = "Smith";
  FocusBas::SetFocusTextIfEnabled(f.txtName);
  FocusBas::TextBoxSelectAll(f.txtName);
  EXPECT_EQ(f.txtName.SelLength(), 5);
  f.cmdOK.Width = 1000;
  // The left edge comes out as 6000 - 1000 - 120 = 4880, so the button ends 120 short of the given
  // width; the top is set from the third argument.
  FocusBas::AlignButtonRight(f.cmdOK, 6000, 300);
  EXPECT_EQ(f.cmdOK.Left(), 4880);
  EXPECT_EQ(f.cmdOK.Top(), 300);
}

TEST(KeyAscUC, HotkeyContextByFocusAndAlt) {
  TestBackend ui;
  frmHelpers f;
  f.Show();
  EXPECT_EQ(KeyAscUC::KeyAsciiUpper('q'), 'Q');
  EXPECT_EQ(KeyAscUC::KeyAsciiLower('Q'), 'q');
  EXPECT_EQ(KeyAscUC::KeyAsciiUpper('1'), '1');
  f.txtName.SetFocus();
  // With shift 0, only the command button counts as a hotkey context, not the text box or the
  // combo; shift 4 counts even in the text box.
  EXPECT_FALSE(KeyAscUC::IsHotkeyContext(0));
  EXPECT_TRUE(KeyAscUC::IsHotkeyContext(4));
  f.cboYear.SetFocus();
  EXPECT_FALSE(KeyAscUC::IsHotkeyContext(0));
  f.cmdOK.SetFocus();
  EXPECT_TRUE(KeyAscUC::IsHotkeyContext(0));
}

TEST(FocusBas, CtrlAltPPrintsTheActiveWindowAndReportsFailure) {
  TestBackend ui;
  frmHelpers f;
  f.Show();
  FocusBas::FormPrintHotkey('P', 7);  // Ctrl+Alt+Shift: nothing
  FocusBas::FormPrintHotkey('P', 6);
  EXPECT_EQ(ui.printedForms(), std::vector<std::string>{"frmHelpers"});
  // Printing is made to fail with error 482, and the scripted box answers Retry; the retry prints
  // a second time, and the mouse pointer is restored to 0 afterwards.
  ui.failPrinting(482);
  ui.expectMsgBox("Error: 482 Printer error\r\nPrinting form: Closed Months", kv::mb::Retry, kv::mb::AbortRetryIgnore);
  FocusBas::PrintActiveForm(f);
  EXPECT_EQ(ui.printedForms().size(), 2u);  // the retry printed
  EXPECT_EQ(ui.mousePointer(), 0);
}

TEST(WinSub2Bas, KeysPathsAndTexts) {
  TestBackend ui;
  frmHelpers f;
  f.Show();
  f.cboYear.SetFocus();
  int code = 'L', shift = 4;
  // SendAltDown drops down the focused combo; HandleAltLKey then consumes Alt+L by zeroing both
  // the code and the shift, and closes the list.
  WinSub2Bas::SendAltDown();
  EXPECT_TRUE(f.cboYear.droppedDown());
  WinSub2Bas::HandleAltLKey(code, shift);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shift, 0);
  EXPECT_FALSE(f.cboYear.droppedDown());
  // AddPath adds a separator only when the folder lacks a trailing slash, so both spellings join
  // to the same path.
  EXPECT_EQ(WinSub2Bas::AddPath("/opt/kv", "a.ini"), WinSub2Bas::AddPath("/opt/kv/", "a.ini"));
  EXPECT_EQ(WinSub2Bas::AddPath("/opt/kv", "a.ini"), "/opt/kv/a.ini");
  // Everything from the first " - " onward is dropped, and a caption without one is returned
  // unchanged.
  EXPECT_EQ(WinSub2Bas::StripCaptionSuffix("Payees - Smith - 2024"), "Payees");
  EXPECT_EQ(WinSub2Bas::StripCaptionSuffix("Payees"), "Payees");
  EXPECT_EQ(WinSub2Bas::FileFilterPattern("*.ofx"), " (*.ofx)|*.ofx");
  EXPECT_TRUE(WinSub2Bas::IsActiveForm(f));
}

TEST(WinSub2Bas, DigitKeyFilterPassesOnlyDigits) {
  struct Case {
    int key, after, beeps;
  };
  // Only '0' to '9' pass; backspace and '-' are refused with a beep, just like letters.
  for (Case c : {Case{'0', '0', 0}, Case{'9', '9', 0}, Case{'a', 0, 1}, Case{8, 0, 1}, Case{'-', 0, 1}}) {
    SCOPED_TRACE(c.key);
    TestBackend ui;
    int key = c.key;
    WinSub2Bas::DigitKeyFilter(key);
    EXPECT_EQ(key, c.after);
    EXPECT_EQ(ui.beeps(), c.beeps);
  }
}

TEST(WinSub2Bas, PauseFollowsTheFakeClockAndServesTimers) {
  TestBackend ui;
  frmHelpers f;
  int ticks = 0;
  // With a 100 ms interval, a 0.5 s pause moves the fake clock by exactly 0.5 s and fires the
  // timer five times, so Pause serves timers while it waits; zero and negative pauses return
  // without moving the clock.
  f.tmrTick.Interval = 100;
  f.tmrTick.Timer = [&] { ++ticks; };
  f.Load();
  double before = kv::clock().monotonicSeconds();
  WinSub2Bas::Pause(0.5f);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
  EXPECT_EQ(ticks, 5);
  WinSub2Bas::Pause(0);
  WinSub2Bas::Pause(-1);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
}

}  // namespace
