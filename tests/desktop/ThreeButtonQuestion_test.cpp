/*
 * Checks the three-button question box and the don't-show-again dialog through the test backend,
 * which hands each modal window to a callback that inspects it and answers as a user would.
 * AlertBoxLayout is tested alone in screen cells. AlertB3 is then checked for its size and place
 * in twips, its answers to clicks and keys, its overflow on too long a text, and its bold buttons.
 * The last test drives the check-box dialog, whose help button meets a missing help file and whose
 * unload writes a section named after its caption.
 */
#include "desktop/ThreeButtonQuestion.h"

#include <gtest/gtest.h>

#include "desktop/DontShowAgainDialog.h"
#include "desktop/HelpPages.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

struct LayoutCase {
  const char* name;
  std::string text;
  int minWidth;
  int top, left, bottom, right;
};

TEST(AlertBoxLayout, CellBoxOfTheText) {
  // The box is minWidth or the text's width, plus two cells, centred and kept within 80 columns:
  // 44 gives 46 cells, columns 18 to 63. Rows hold the text lines plus two, so one line takes rows
  // 12 to 14 and three take 11 to 15. A final CRLF starts no line.
  const LayoutCase cases[] = {
      {"short_line_takes_min_width", "Add new payee?", 44, 12, 18, 14, 63},
      {"hundred_chars_is_one_line", std::string(100, 'x'), 10, 12, 1, 14, 80},
      {"two_hundred_chars_wrap_to_three", std::string(200, 'x'), 10, 11, 1, 15, 80},
      {"trailing_crlf_adds_no_line", "one\r\ntwo\r\n", 10, 12, 35, 15, 46},
      {"two_lines", "one\r\ntwo", 10, 12, 35, 15, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
    ThreeButtonQuestion::AlertBoxLayout(c.text, static_cast<std::int16_t>(c.minWidth), top, left, bottom, right);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(bottom, c.bottom);
    EXPECT_EQ(right, c.right);
  }
  // Nonzero coordinates given in are kept, and bottom still follows top: one line from row 3 ends
  // at row 5.
  std::int16_t top = 3, left = 0, bottom = 0, right = 9;  // given coordinates stay
  ThreeButtonQuestion::AlertBoxLayout("abc", 10, top, left, bottom, right);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 5);
  EXPECT_EQ(right, 9);
}

struct AnswerCase {
  const char* name;
  std::function<void(ThreeButtonQuestionWindow&)> user;
  int answer;
};

TEST(AlertB3, SizedToTheTextAndAnswersThroughTag) {
  const AnswerCase cases[] = {
      {"ok_button", [](ThreeButtonQuestionWindow& f) { kv::test::click(f.cmdAlertB3(1)); }, 1},
      {"enter_is_ok", [](ThreeButtonQuestionWindow& f) { kv::test::pressKey(f, kv::key::Return); }, 1},
      {"escape_is_cancel", [](ThreeButtonQuestionWindow& f) { kv::test::pressKey(f, kv::key::Escape); }, 2},
      {"letter_k_is_ok", [](ThreeButtonQuestionWindow& f) { kv::test::typeChar(f, 'k'); }, 1},
      {"third_accelerator", [](ThreeButtonQuestionWindow& f) { kv::test::typeChar(f, 'm'); }, 3},
      {"other_letter_then_cancel",
       [](ThreeButtonQuestionWindow& f) {
         // A letter that is no accelerator leaves the box open.
         kv::test::typeChar(f, 'z');
         EXPECT_TRUE(f.Visible());
         kv::test::click(f.cmdAlertB3(2));
       },
       2},
      {"close_box", [](ThreeButtonQuestionWindow& f) { kv::test::closeWindow(f); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend ui;
    ui.onModal("frmAlertB3", [&](kv::Form& form) {
      auto& f = static_cast<ThreeButtonQuestionWindow&>(form);
      // "&Memo payee" is 11 characters: the box is 11 + 36 cells wide and 8 lines high, centred.
      EXPECT_EQ(f.Width(), (11 + 36) * 120);
      EXPECT_EQ(f.Height(), 8 * 240);
      // Cells turn into twips at 120 a column and 240 a row, counted from 1, so column 18 starts
      // at 2040.
      EXPECT_EQ(f.Left(), (18 - 1) * 120);
      EXPECT_EQ(f.Top(), (12 - 1) * 240);
      EXPECT_EQ(f.Caption(), "Korvane");
      EXPECT_EQ(f.lblAlertB3.Caption(), "Add new payee or payor?");
      EXPECT_EQ(f.cmdAlertB3(3).Caption(), "&Memo payee");
      EXPECT_EQ(f.cmdAlertB3(3).Width(), 14 * 120);
      // The resize puts the buttons 120 twips above the bottom, Cancel 1200 from the right edge.
      EXPECT_EQ(f.cmdAlertB3(2).Left(), f.Width() - 1200);
      EXPECT_EQ(f.cmdAlertB3(1).Left(), f.Width() - 2400);
      EXPECT_EQ(f.cmdAlertB3(1).Top(), f.ScaleHeight() - 120 - 372);
      c.user(f);
    });
    // The answer is 1 for OK, 2 for Cancel, 3 for the third button and 0 when the window is closed
    // by its box.
    EXPECT_EQ(ThreeButtonQuestion::AlertB3("Add new payee or payor?", "&Memo payee"), c.answer);
  }
}

// Asked from a window, the question opens centred over it, kept inside the screen; its lines stand
// left-aligned in a block centred in the box, an indented name under its heading.
TEST(AlertB3, OpensOverTheWindowThatAsks) {
  struct Case {
    const char* name;
    int left, top;  // the asking window's, 6000 x 3000 twips
    int boxLeft, boxTop;
  };
  // Four text lines make 11 rows against 8 for one, the trailing CRLF adding none.
  constexpr int kBoxWidth = (11 + 36) * 120, kBoxHeight = 11 * 240;
  // Over the 6000 x 3000 window, the 5640 x 2640 box is centred 180 twips in on each axis. The
  // second window would push the box past the right and bottom edges of the 1024 x 768 screen at
  // 15 twips a pixel, so the box is moved back to touch both edges.
  const Case cases[] = {
      {"over_it", 3000, 2400, 3000 + (6000 - kBoxWidth) / 2, 2400 + (3000 - kBoxHeight) / 2},
      {"kept_on_the_screen", 13000, 10000, 1024 * 15 - kBoxWidth, 768 * 15 - kBoxHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend ui;
    kv::Form asking("frmAsking");
    asking.Move(c.left, c.top, 6000, 3000);
    asking.Show();
    ui.onModal("frmAlertB3", [&](kv::Form& form) {
      auto& f = static_cast<ThreeButtonQuestionWindow&>(form);
      EXPECT_EQ(f.Width(), kBoxWidth);
      EXPECT_EQ(f.Height(), kBoxHeight);
      EXPECT_EQ(f.Left(), c.boxLeft);
      EXPECT_EQ(f.Top(), c.boxTop);
      EXPECT_EQ(f.lblAlertB3.Alignment(), kv::align::Left);
      // Equal margins on both sides of the label centre the block of lines, which is at least as
      // wide as its longest line.
      const int block = f.ScaleWidth() - 2 * f.lblAlertB3.Left();
      EXPECT_GT(f.lblAlertB3.Left(), 0);
      EXPECT_GE(block, static_cast<int>(f.TextWidth("Change payee/payor name from:")));
      kv::test::click(f.cmdAlertB3(2));
    });
    EXPECT_EQ(ThreeButtonQuestion::AlertB3("Change payee/payor name from:\r\n     Acme\r\nto:\r\n     Acme Corp\r\n",
                                           "&Memo payee"),
              2);
  }
}

TEST(AlertB3, TooManyLinesOverflow) {
  TestBackend ui;
  std::string text;
  for (int i = 0; i < 130; ++i) text += "line\r\n";
  try {
    ThreeButtonQuestion::AlertB3(text, "&Third");
    ADD_FAILURE() << "no overflow";
  } catch (const kv::RuntimeError& e) {
    // 130 lines end in runtime error 6 instead of an answer.
    EXPECT_EQ(e.number(), 6);
  }
}

TEST(AlertB3, FocusedAndHoveredButtonsAreBold) {
  TestBackend ui;
  ui.onModal("frmAlertB3", [](kv::Form& form) {
    auto& f = static_cast<ThreeButtonQuestionWindow&>(form);
    f.cmdAlertB3(2).SetFocus();
    EXPECT_TRUE(f.cmdAlertB3(2).FontBold());
    // Hovering a button moves the bold from the focused button to it, and moving over the form
    // itself clears it.
    f.cmdAlertB3(3).MouseMove(0, 0, 1, 1);
    EXPECT_FALSE(f.cmdAlertB3(2).FontBold());
    EXPECT_TRUE(f.cmdAlertB3(3).FontBold());
    f.Form_MouseMove(0, 0, 1, 1);
    EXPECT_FALSE(f.cmdAlertB3(3).FontBold());
    kv::test::click(f.cmdAlertB3(3));
  });
  EXPECT_EQ(ThreeButtonQuestion::AlertB3("Add new account?", "&Chart of Accounts"), 3);
}

TEST(DontShowAgainDialog, AnswersHelpAndTheCheckBox) {
  kvtest::TempFolder dir;
  kv::SetWindowsFolder(dir.path());
  kv::SetAppPath(dir.path());
  TestBackend ui;
  DontShowAgainDialog f;
  f.Load();
  f.Caption = "Posting";
  ui.onModal("frmAlertChk", [&](kv::Form&) {
    // The first resize widens the design size to the buttons' minimum (3252 + 3 x 972 + 480 and
    // the frame) and lines the buttons up from the right, 120 twips above the bottom.
    EXPECT_EQ(f.Width(), 2280 + 972 * 4 + 480 + (f.Width() - f.ScaleWidth()));
    const int top = f.ScaleHeight() - 120 - 372;
    for (int i = 1; i <= 4; ++i) {
      // Buttons stand 1200 twips apart, the fourth 1200 from the right edge and the first 4800.
      EXPECT_EQ(f.cmdAlertchk(i).Left(), f.Width() - 1200 * (5 - i));
      EXPECT_EQ(f.cmdAlertchk(i).Top(), top);
    }
    EXPECT_EQ(f.chkAlertchk.Top(), top - 372 - 240);
    EXPECT_EQ(f.lblAlertChk(2).Height(), top - 720);
    kv::test::click(f.cmdAlertchk(4));  // help: the window stays
    EXPECT_TRUE(f.Visible());
    // Typing d ticks the check box and gives it focus.
    kv::test::typeChar(f, 'd');
    EXPECT_EQ(f.chkAlertchk.Value(), 1);
    EXPECT_EQ(f.ActiveControl(), &f.chkAlertchk);
    kv::test::pressKey(f, kv::key::Escape);
  });
  // This is expected before Show because the help button's box opens during the modal. The help
  // folder is the program folder's help.
  ui.expectMsgBox("Help file not found.\r\n\r\n   " + dir.path() +
                  "/help\r\n\r\nReinstall application or contact Halvorn, Inc. for support");
  f.Show(kv::vbModal);
  // Escape answers 2, kept in Tag with a leading blank.
  EXPECT_EQ(f.Tag(), " 2");
  f.Unload();
  EXPECT_EQ(dir.read("HVWIN.INI").substr(0, 9), "[Posting]");
  // Without a fixture, the test resets the folders and help pages itself.
  kv::resetFolders();
  HelpPages::reset();
}

}  // namespace
