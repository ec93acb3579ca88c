// Focus, keyboard and control helpers on a small window driven through the test backend.
#include "desktop/WindowHelpers.h"

#include <gtest/gtest.h>

#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

// Four controls owned by the form. The caption reappears in the print error message of the
// Ctrl+Alt+P test.
class HelpersWindow : public kv::Form {
 public:
  HelpersWindow() : Form("frmHelpers") { Caption = "Closed Months"; }
  kv::ComboBox cboYear{*this, "cboYear"};
  kv::TextBox txtName{*this, "txtName"};
  kv::CommandButton cmdOK{*this, "cmdOK"};
  kv::ListBox lstFonts{*this, "lstFonts"};
};

TEST(FocusStyle, PrefixSelectionColoursAndFocusSetters) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  for (const char* s : {"Arial", "Courier", "COURIER NEW"}) f.lstFonts.AddItem(s);
  // Selects the first item starting with the prefix, "Courier" at index 1. An empty prefix clears
  // the selection to -1.
  FocusStyle::ListBoxSelectPrefix("co", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), 1);
  FocusStyle::ListBoxSelectPrefix("", f.lstFonts);
  EXPECT_EQ(f.lstFonts.ListIndex(), -1);
  FocusStyle::DisableTextBox(f.txtName);
  // A disabled box takes this back colour, and SetFocusTextIfEnabled then leaves focus unset.
  EXPECT_EQ(f.txtName.BackColor(), 0x8000000FL);
  FocusStyle::SetFocusTextIfEnabled(f.txtName);  // disabled: nothing, no error
  EXPECT_EQ(f.ActiveControl(), nullptr);
  FocusStyle::EnableTextBox(f.txtName);
  f.txtName.Text = "Smith";
  FocusStyle::SetFocusTextIfEnabled(f.txtName);
  FocusStyle::TextBoxSelectAll(f.txtName);
  // SelectAll covers the whole of "Smith", five characters.
  EXPECT_EQ(f.txtName.SelLength(), 5);
  f.cmdOK.Width = 1000;
  FocusStyle::AlignButtonRight(f.cmdOK, 6000, 300);
  // The button ends 120 twips short of the given right edge: 6000 - 1000 width - 120 = 4880. The
  // top is set to the third argument.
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
  // In a text box, hotkeys count only with shift state 4. In a combo box they don't count with 0,
  // while on a command button they do.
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
  // Shift state 6 prints the active form, recorded by its name. State 7, in the line above, prints
  // nothing.
  FocusStyle::FormPrintHotkey('P', 6);
  EXPECT_EQ(ui.printedForms(), std::vector<std::string>{"frmHelpers"});
  ui.failPrinting(482);
  // The message carries the error number, its description and the form's caption. Answering Retry
  // prints again, and the mouse pointer ends at 0.
  ui.expectMsgBox("Error: 482 Printer error\r\nPrinting form: Closed Months", kv::mb::Retry, kv::mb::AbortRetryIgnore);
  FocusStyle::PrintActiveForm(f);
  EXPECT_EQ(ui.printedForms().size(), 2u);  // the retry printed
  EXPECT_EQ(ui.mousePointer(), 0);
}

TEST(WindowHelpers, KeysAndTexts) {
  TestBackend ui;
  HelpersWindow f;
  f.Show();
  f.cboYear.SetFocus();
  int code = 'L', shift = 4;
  WindowHelpers::SendAltDown();
  // SendAltDown drops down the focused combo. HandleAltLKey then zeroes both the key code and the
  // shift state and closes the list.
  EXPECT_TRUE(f.cboYear.droppedDown());
  WindowHelpers::HandleAltLKey(code, shift);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shift, 0);
  EXPECT_FALSE(f.cboYear.droppedDown());
  // Keeps the text before the first " - ". A caption without one comes back whole.
  EXPECT_EQ(WindowHelpers::StripCaptionSuffix("Payees - Smith - 2024"), "Payees");
  EXPECT_EQ(WindowHelpers::StripCaptionSuffix("Payees"), "Payees");
  EXPECT_TRUE(WindowHelpers::IsActiveForm(f));
}

TEST(WindowHelpers, DigitKeyFilterPassesOnlyDigits) {
  struct Case {
    int key, after, beeps;
  };
  // Only '0' to '9' pass. Anything else, backspace (8) included, becomes 0 with one beep.
  for (Case c : {Case{'0', '0', 0}, Case{'9', '9', 0}, Case{'a', 0, 1}, Case{8, 0, 1}, Case{'-', 0, 1}}) {
    SCOPED_TRACE(c.key);
    TestBackend ui;
    int key = c.key;
    WindowHelpers::DigitKeyFilter(key);
    EXPECT_EQ(key, c.after);
    EXPECT_EQ(ui.beeps(), c.beeps);
  }
}

}  // namespace
