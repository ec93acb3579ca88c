/*
 * Drives the numeric key filter of a text box through one helper that sets the box's text and
 * selection, presses a key and counts the beeps it causes. The cases cover three kinds of key.
 * Step keys replace the number with the one above or below it and select all of it. Digits are
 * refused once the box is full. Other keys are swallowed, let through, or swallowed with a beep.
 */
#include "desktop/NumberKeyFilters.h"

#include <gtest/gtest.h>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "testui/TestBackend.h"

namespace {

class BoxForm : public kv::Form {
 public:
  BoxForm() : kv::Form("frmNumber") {}
  kv::TextBox box{*this, "txtCount"};
};

struct Press {
  int key, result, beeps;
};

// The caret goes to the end of the text unless selStart is given. The filter changes key in place,
// so result is the key as the filter left it: 0 when it was swallowed.
Press PressOn(BoxForm& f, kv::test::TestBackend& ui, const std::string& text, int key, int maxLength,
              int selStart = -1, int selLength = 0) {
  f.box.Text = text;
  f.box.SelStart(selStart < 0 ? static_cast<int>(text.size()) : selStart);
  f.box.SelLength(selLength);
  int before = ui.beeps();
  NumberKeyFilters::NumericKeyPress(key, f.box, maxLength);
  return {key, key, ui.beeps() - before};
}

TEST(NumericKeyPress, StepsTheNumberAndSelectsIt) {
  kv::test::TestBackend ui;
  BoxForm f;
  EXPECT_EQ(PressOn(f, ui, "9", '+', 4).result, 0);
  EXPECT_EQ(f.box.Text(), "10");
  EXPECT_EQ(f.box.SelStart(), 0);
  EXPECT_EQ(f.box.SelLength(), 2);
  PressOn(f, ui, "0", '-', 4);
  EXPECT_EQ(f.box.Text(), "-1");
  // An empty box or text that is no number counts as 0, so '>' gives 1 and ',' gives -1.
  PressOn(f, ui, "", '>', 4);
  EXPECT_EQ(f.box.Text(), "1");
  PressOn(f, ui, "abc", ',', 4);
  EXPECT_EQ(f.box.Text(), "-1");
  PressOn(f, ui, "12", '.', 4);
  EXPECT_EQ(f.box.Text(), "13");
  PressOn(f, ui, "12", '_', 4);
  EXPECT_EQ(f.box.Text(), "11");
  EXPECT_EQ(ui.beeps(), 0);
}

TEST(NumericKeyPress, DigitsUpToTheMaximumLength) {
  kv::test::TestBackend ui;
  BoxForm f;
  Press p = PressOn(f, ui, "123", '4', 3);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.beeps, 1);
  p = PressOn(f, ui, "123", '4', 3, 0, 3);
  EXPECT_EQ(p.result, '4');
  // Replacing only part of a full box is still refused; only a selection of the whole text lets
  // the digit in. A maxLength of 0 sets no limit.
  p = PressOn(f, ui, "123", '4', 3, 0, 1);
  EXPECT_EQ(p.result, 0);
  p = PressOn(f, ui, "12", '4', 3);
  EXPECT_EQ(p.result, '4');
  p = PressOn(f, ui, "123456", '7', 0);
  EXPECT_EQ(p.result, '7');
}

TEST(NumericKeyPress, OtherKeys) {
  kv::test::TestBackend ui;
  BoxForm f;
  struct Case {
    int key, result, beeps;
  } cases[] = {{'a', 0, 1}, {'*', 0, 1}, {27, 0, 0}, {22, 22, 0}, {3, 3, 0}, {8, 8, 0}, {' ', ' ', 0}, {13, 0, 1}};
  for (const auto& c : cases) {
    Press p = PressOn(f, ui, "5", c.key, 3);
    EXPECT_EQ(p.result, c.result) << c.key;
    EXPECT_EQ(p.beeps, c.beeps) << c.key;
  }
}

}  // namespace
