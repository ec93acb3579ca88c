/*
 * Checks the alert helpers, file error texts and busy pointer against the test backend, which
 * compares each box's text, style and title with a scripted expectation and answers with the
 * scripted button. Each alert maps the pressed button to its own return numbering.
 * AlertContinueMessages shows its box only while the caller's flag is false. ShortForBox trims by
 * character and line count. BusyPointer re-asserts its pointer at most once per clock second.
 */
#include "base/MessageBoxes.h"

#include <gtest/gtest.h>

#include "base/FileErrorTexts.h"
#include "desktop/BusyPointer.h"
#include "testui/TestBackend.h"

namespace {

using kv::mb::Abort, kv::mb::Cancel, kv::mb::Ignore, kv::mb::No, kv::mb::OK, kv::mb::Retry, kv::mb::Yes;

// One alert case: the helper under test, its expected style and title, the button the backend
// presses and the value the helper should return.
struct BoxCase {
  const char* name;
  int (*call)(const std::string&);
  int style;
  const char* title;
  int pressed;
  int returned;
};

// Return values follow each helper rather than the button: Yes, No and Cancel give 1, 2 and 3, but
// the default-No variant returns 7 for No and 2 for Cancel, and AlertError returns 5 on Ignore and
// 3 on Abort.
const BoxCase kBoxes[] = {
    {"info", MessageBoxes::AlertInfo, 64, "Korvane", OK, 1},
    {"okcancel_ok", MessageBoxes::AlertOKCancel, 33, "Korvane", OK, 1},
    {"okcancel_cancel", MessageBoxes::AlertOKCancel, 33, "Korvane", Cancel, 2},
    {"retrycancel_retry", MessageBoxes::AlertRetryCancel, 53, "Korvane", Retry, 1},
    {"retrycancel_esc", MessageBoxes::AlertRetryCancel, 53, "Korvane", Cancel, 2},
    {"yesnocancel_yes", MessageBoxes::AlertYesNoCancel, 35, "Korvane", Yes, 1},
    {"yesnocancel_no", MessageBoxes::AlertYesNoCancel, 35, "Korvane", No, 2},
    {"yesnocancel_esc", MessageBoxes::AlertYesNoCancel, 35, "Korvane", Cancel, 3},
    {"defno_enter", MessageBoxes::AlertYesNoCancelDefNo, 291, "Korvane", No, 7},
    {"defno_esc", MessageBoxes::AlertYesNoCancelDefNo, 291, "Korvane", Cancel, 2},
    {"ari_defretry", MessageBoxes::AlertAbortRetryIgnoreDefRetry, 258, "Korvane", Retry, 4},
    {"error_enter", MessageBoxes::AlertError, 514, "Korvane", Ignore, 5},
    {"error_abort", MessageBoxes::AlertError, 514, "Korvane", Abort, 3},
};

TEST(MessageBoxes, EachBoxHasItsStyleTitleAndAnswer) {
  for (const auto& c : kBoxes) {
    SCOPED_TRACE(c.name);
    kv::test::TestBackend ui;
    ui.expectMsgBox("Some text", c.pressed, c.style, std::string(c.title));
    EXPECT_EQ(c.call("Some text"), c.returned);
  }
}

TEST(MessageBoxes, TitledBoxesUseTheCallersTitle) {
  kv::test::TestBackend ui;
  // Expectations chain and are met in order, one per box shown.
  ui.expectMsgBox("x", OK, 48, std::string("Missing help file")).expectMsgBox("y", OK, 64, std::string("Note"));
  MessageBoxes::AlertExclamationTitled("x", "Missing help file");
  MessageBoxes::AlertInformationTitled("y", "Note");
}

TEST(MessageBoxes, ContinueMessagesSetsTheFlagOnNoAndCancelOnly) {
  kv::test::TestBackend ui;
  // The message gains a question; Yes leaves the flag clear, while No or Cancel sets it, and once
  // it is set no further box appears.
  const std::string shown = "Bad row\r\n\r\nContinue to receive messages?";
  bool flag = false;
  ui.expectMsgBox(shown, Yes, 3);
  MessageBoxes::AlertContinueMessages("Bad row", flag);
  EXPECT_FALSE(flag);
  ui.expectMsgBox(shown, No, 3);
  MessageBoxes::AlertContinueMessages("Bad row", flag);
  EXPECT_TRUE(flag);
  MessageBoxes::AlertContinueMessages("Bad row", flag);  // silent now
  bool other = false;
  ui.expectMsgBox(shown, Cancel, 3);
  MessageBoxes::AlertContinueMessages("Bad row", other);
  EXPECT_TRUE(other);
}

TEST(MessageBoxes, ShortForBoxCutsLongTextsWhereABoxStaysReadable) {
  auto repeat = [](const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  const std::string ellipsis = "\u2026";
  struct Case {
    const char* name;
    std::string text, shown;
  };
  // The limit is 1500 characters, counted as characters rather than bytes, with an ellipsis
  // appended when the text is cut; a 31-line text keeps 29 full lines plus the text of the 30th,
  // and a lone LF counts as a line break.
  const Case cases[] = {
      {"short", "Error: 2000\r\nBad sign on\r\n", "Error: 2000\r\nBad sign on\r\n"},
      {"1500 characters", repeat("x", 1500), repeat("x", 1500)},
      {"1501 characters", repeat("x", 1501), repeat("x", 1500) + ellipsis},
      {"characters, not bytes", repeat("\u00e9", 1600), repeat("\u00e9", 1500) + ellipsis},
      {"30 lines", repeat("line\r\n", 29) + "last", repeat("line\r\n", 29) + "last"},
      {"31 lines", repeat("line\r\n", 31), repeat("line\r\n", 29) + "line" + ellipsis},
      {"lone LFs", repeat("a\n", 40), repeat("a\n", 29) + "a" + ellipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxes::ShortForBox(c.text), c.shown) << c.name;
}

TEST(FileErrorTexts, FileErrorAdviceTexts) {
  // Each text is the error name and number followed by a blank line, with advice added for some
  // codes; 76 ends with the same advice as 64.
  EXPECT_EQ(FileErrorTexts::FileErrorAdvice(3), "Return without GoSub (Error # 3)\r\n\r\n");
  EXPECT_EQ(FileErrorTexts::FileErrorAdvice(53), "File not found (Error # 53)\r\n\r\n");
  EXPECT_EQ(FileErrorTexts::FileErrorAdvice(61),
            "Disk full (Error # 61)\r\n\r\nMove some files to another disk, or delete some files.\r\n\r\n");
  EXPECT_EQ(FileErrorTexts::FileErrorAdvice(68),
            "Device unavailable (Error # 68)\r\n\r\nDisk error - check drive and disk.\r\n"
            "If new diskette, it may need to be formatted.\r\n\r\n");
  EXPECT_EQ(FileErrorTexts::FileErrorAdvice(76).substr(FileErrorTexts::FileErrorAdvice(76).find("\r\n\r\n")),
            FileErrorTexts::FileErrorAdvice(64).substr(FileErrorTexts::FileErrorAdvice(64).find("\r\n\r\n")));
}

TEST(FileErrorTexts, ValidFileNameReplacesOnlyForbiddenCharacters) {
  // Only forbidden file-name characters become underscores; spaces and dots stay.
  EXPECT_EQ(FileErrorTexts::ValidFileName("A/B: C*D.gdo"), "A_B_ C_D.gdo");
  EXPECT_EQ(FileErrorTexts::ValidFileName("a\\b?c|d<e>f\"g"), "a_b_c_d_e_f_g");
}

TEST(BusyPointer, TickReassertsThePointerAtMostOncePerSecond) {
  kv::test::TestBackend ui;
  BusyPointer::reset();
  BusyPointer::PleaseWaitOn();
  int before = ui.pointerChanges();
  // Fifty ticks at one clock reading toggle the pointer off and on only once, and advancing the
  // clock a full second allows one more pair; the pointer is 11 while waiting and 0 after
  // PleaseWaitOff.
  for (int i = 0; i < 50; ++i) BusyPointer::PleaseWaitTick();
  EXPECT_EQ(ui.pointerChanges() - before, 2);  // off and on again, once
  ui.fakeClock().advance(1.0);
  BusyPointer::PleaseWaitTick();
  EXPECT_EQ(ui.pointerChanges() - before, 4);
  EXPECT_EQ(ui.mousePointer(), 11);
  BusyPointer::PleaseWaitOff();
  EXPECT_EQ(ui.mousePointer(), 0);
}

}  // namespace
