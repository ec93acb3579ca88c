/*
 * Tests the edit box dialog, whose prompts, text fields and buttons are control arrays indexed
 * from 0. The fixture builds two four-character number fields, From with "12" and To with "99".
 * run shows the dialog modally, lets a script drive it and returns the Tag of cmdEditBox(1), "OK"
 * or "Cancel", as the answer. The tests cover number keys, arrow and access-key focus moves,
 * restoring on Escape, the save question on cancel or close, function keys, and opening the
 * calendar or starting a program from a field.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/CalendarWindow.h"
#include "dialogs/EditBoxDialog.h"
#include "testui/Drivers.h"

namespace {

// The question asked when the dialog is left with changes; expectMsgBox queues the answers to it.
const char* const kSaveQuestion = "Save changes before exiting?";

// The set-number range as its caller builds it: two whole-number fields of four characters.
class EditBox : public kvtest::DialogTest {
 protected:
  // The form is loaded first, so element 0 of each array exists and addField only loads the
  // elements above it.
  EditBox() {
    w.Load();
    w.Caption = "Use Set Number - Smith";
    addField(0, "&From:", "12", true);
    addField(1, "&To:", "99", true);
    w.txtEditField(0).Tag = "2";
  }
  void addField(int k, const char* prompt, const char* text, bool number) {
    // Elements above 0 of both control arrays must be loaded before they can be set.
    if (k > 0) {
      w.lblPrompt.Load(k);
      w.txtEditField.Load(k);
    }
    w.lblPrompt(k).Caption = prompt;
    // A prompt tagged "Number" makes its field a number field; an empty tag makes it plain text.
    w.lblPrompt(k).Tag = number ? "Number" : "";
    w.lblPrompt(k).Visible = true;
    // Rows are 360 twips apart, so field 1 sits at top 600.
    w.txtEditField(k).Move(1320, 240 + 360 * k, 1296, 288);
    w.txtEditField(k).MaxLength = 4;
    w.txtEditField(k).Text = text;
    w.txtEditField(k).Visible = true;
    w.txtEditField(k).TabIndex = k;
  }
  std::string run(std::function<void(EditBoxDialog&)> script) {
    ui.onModal("frmEditBox", [script](kv::Form& f) { script(static_cast<EditBoxDialog&>(f)); });
    w.Show(kv::vbModal);
    // The answer is read from the OK button's Tag after the modal call returns.
    return w.cmdEditBox(1).Tag();
  }
  ~EditBox() override { w.Unload(); }
  EditBoxDialog w;
};

TEST_F(EditBox, NumberFieldsFilterKeysAndStep) {
  // Focusing selects the whole text and bolds the prompt. '+' and '-' step the number: 12 to 13,
  // then twice down to 11. Of "5x" only the 5 is kept, and the rejected x is the one beep counted
  // afterwards.
  EXPECT_EQ(run([](EditBoxDialog& w) {
              EXPECT_FALSE(w.changed());  // texts set before showing are no change
              w.txtEditField(0).SetFocus();
              EXPECT_EQ(w.txtEditField(0).SelLength(), 2);
              EXPECT_TRUE(w.lblPrompt(0).FontBold());
              kv::test::type(w.txtEditField(0), "+");
              EXPECT_EQ(w.txtEditField(0).Text(), "13");
              kv::test::type(w.txtEditField(0), "-");
              kv::test::type(w.txtEditField(0), "-");
              EXPECT_EQ(w.txtEditField(0).Text(), "11");
              kv::test::type(w.txtEditField(0), "5x");
              EXPECT_EQ(w.txtEditField(0).Text(), "5");
              kv::test::pressKey(w, kv::key::Return);
            }),
            "OK");
  EXPECT_EQ(w.txtEditField(0).Text(), "5");
  EXPECT_EQ(ui.beeps(), 1);
}

// Down moves to the next field and past the last onto OK. Up from the first field wraps to OK. End
// goes to the last field, and Home moves in a text box only with Alt. 't' is the access letter of
// "&To:", and 'k' closes the dialog with "OK".
TEST_F(EditBox, ArrowsMoveBetweenFieldsAndOntoOK) {
  run([](EditBoxDialog& w) {
    w.txtEditField(0).SetFocus();
    kv::test::pressKey(w, kv::key::Down);
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(1));
    kv::test::pressKey(w, kv::key::Down);
    EXPECT_EQ(w.ActiveControl(), &w.cmdEditBox(1));
    w.txtEditField(0).SetFocus();
    kv::test::pressKey(w, kv::key::Up);
    EXPECT_EQ(w.ActiveControl(), &w.cmdEditBox(1));
    kv::test::pressKey(w, kv::key::End);
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(1));
    kv::test::pressKey(w, kv::key::Home);  // in a text box only with Alt
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(1));
    kv::test::pressKey(w, kv::key::Home, kv::shiftmask::Alt);
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(0));
    w.cmdEditBox(2).SetFocus();
    kv::test::typeChar(w, 't');  // the access letter of a prompt
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(1));
    w.cmdEditBox(2).SetFocus();
    kv::test::typeChar(w, 'k');
  });
  EXPECT_EQ(w.cmdEditBox(1).Tag(), "OK");
}

TEST_F(EditBox, EscapeRestoresThenAsksBeforeCancelling) {
  // The question must come with Yes, No and Cancel buttons and the title "Korvane". The No answer
  // cancels.
  ui.expectMsgBox(kSaveQuestion, kv::mb::No, kv::mb::YesNoCancel, std::string("Korvane"));
  EXPECT_EQ(run([](EditBoxDialog& w) {
              w.txtEditField(1).SetFocus();
              kv::test::type(w.txtEditField(1), "7");
              EXPECT_EQ(w.txtEditField(1).Text(), "7");
              kv::test::pressKey(w, kv::key::Escape);
              EXPECT_EQ(w.txtEditField(1).Text(), "99");
              EXPECT_TRUE(w.Visible());
              kv::test::pressKey(w, kv::key::Escape);  // restoring was a change: the question
            }),
            "Cancel");
}

// Answering Cancel keeps the dialog open. Answering Yes accepts with "OK", keeps the typed 3 and
// leaves the form loaded for the fixture to unload.
TEST_F(EditBox, CancelWithChangesYesAcceptsAndCancelStays) {
  ui.expectMsgBox(kSaveQuestion, kv::mb::Cancel).expectMsgBox(kSaveQuestion, kv::mb::Yes);
  EXPECT_EQ(run([](EditBoxDialog& w) {
              w.txtEditField(0).SetFocus();
              kv::test::type(w.txtEditField(0), "3");
              kv::test::click(w.cmdEditBox(2));
              EXPECT_TRUE(w.Visible());
              kv::test::click(w.cmdEditBox(2));
            }),
            "OK");
  EXPECT_EQ(w.txtEditField(0).Text(), "3");
  EXPECT_TRUE(w.Loaded());
}

// At the close box, a Cancel answer keeps the form loaded, while No closes and unloads it.
TEST_F(EditBox, CloseBoxAsksAndCanBeRefused) {
  ui.expectMsgBox(kSaveQuestion, kv::mb::Cancel).expectMsgBox(kSaveQuestion, kv::mb::No);
  run([](EditBoxDialog& w) {
    w.txtEditField(0).SetFocus();
    kv::test::type(w.txtEditField(0), "8");
    kv::test::closeWindow(w);
    EXPECT_TRUE(w.Loaded());
    kv::test::closeWindow(w);
    EXPECT_FALSE(w.Loaded());
  });
}

// Shift+F1 opens nothing, plain F1 opens the help index, and F3 accepts with "OK".
TEST_F(EditBox, FunctionKeysActOnRelease) {
  EXPECT_EQ(run([this](EditBoxDialog& w) {
              w.cmdEditBox(2).SetFocus();
              kv::test::pressKey(w, kv::key::F1, kv::shiftmask::Shift);
              EXPECT_TRUE(helpOpened().empty());
              kv::test::pressKey(w, kv::key::F1);
              EXPECT_EQ(helpOpened(), std::vector<std::string>{"index.htm"});
              kv::test::pressKey(w, kv::key::F3);
            }),
            "OK");
}

TEST_F(EditBox, CalendarForADateAndTheCalculatorOtherwise) {
  // An empty prompt tag makes field 1 a plain text field, and MaxLength 9 fits a "Mon dd yy" date.
  w.lblPrompt(1).Tag = "";
  w.txtEditField(1).MaxLength = 9;
  w.txtEditField(1).Text = "Jan 15 24";
  ui.onModal("MhCal", [](kv::Form& f) {
    EXPECT_EQ(f.Caption(), "January, 2024");
    kv::test::pressKey(f, kv::key::Right);
    kv::test::pressKey(f, kv::key::Return);
  });
  run([this](EditBoxDialog& w) {
    w.txtEditField(1).SetFocus();
    // Alt+Down in a field holding a date opens the calendar on it. Right and Return write back the
    // 16th, and focus returns to the field.
    kv::test::pressKey(w, kv::key::Down, kv::shiftmask::Alt);
    EXPECT_EQ(w.txtEditField(1).Text(), "Jan 16 24");
    EXPECT_EQ(w.ActiveControl(), &w.txtEditField(1));
    w.txtEditField(0).Text = "abc";
    // Clicking the number prompt while its field holds "abc" starts one program through the shell.
    kv::test::click(w.lblPrompt(0));
    EXPECT_EQ(ui.shell().started.size(), 1u);
    kv::test::pressKey(w, kv::key::Return);
  });
}

}  // namespace
