/*
 * Checks small text helpers: numbers formatted with the regional separators, thousand separators
 * stripped for the clipboard as the Windows folder's WIN.INI names them, the two
 * list-not-available message boxes, and form captions that fit the entity name to the window width
 * and show the fiscal year.
 */
#include <gtest/gtest.h>

#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "base/NumberText.h"
#include "base/Session.h"
#include "controls/PlainNumberCopy.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/WindowCaptions.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

TEST(FormatNumberLong, GroupsAndDropsEmptyDecimals) {
  kv::SetRegionalSeparators({".", ",", "$"});
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {0.5, ".5"}, {1234, "1,234"}, {1234.5678, "1,234.5678"}, {-2.25, "-2.25"}};
  for (const auto& c : cases) {
    // The result starts as "old", so each case also shows that the text is replaced, not appended
    // to.
    std::string result = "old";
    NumberText::FormatNumberLong(c.value, result);
    EXPECT_EQ(result, c.text) << c.value;
  }
}

class WindowsFolderTest : public testing::Test {
 protected:
  // Points the Windows folder at a temporary folder so each test can write its own WIN.INI; the
  // destructor restores the default folders for later tests.
  WindowsFolderTest() { kv::SetWindowsFolder(dir.path()); }
  ~WindowsFolderTest() override { kv::resetFolders(); }
  kvtest::TempFolder dir;
};

TEST_F(WindowsFolderTest, ClipboardGetsTheNumberWithoutSeparators) {
  kv::test::TestBackend ui;
  dir.write("WIN.INI", "[Intl]\r\nsThousand=,\r\n");
  ui.setClipboard("old");
  PlainNumberCopy::ClipboardSetStripped("1,234.56");
  EXPECT_EQ(ui.clipboard(), "1234.56");
  // With a space as the thousand separator, the text "1 234,56" comes back unchanged.
  dir.write("WIN.INI", "[Intl]\r\nsThousand= \r\n");
  EXPECT_EQ(PlainNumberCopy::StripThousandSeparators("1 234,56"), "1 234,56");
}

TEST(AlertListNotAvailable, TwoMessages) {
  kv::test::TestBackend ui;
  ui.expectMsgBox("To obtain the list:\r\nPut cursor on the field to list and press Alt + L\r\n"
                  "or select \u2193 with the mouse.",
                  kv::mb::OK, 64, std::string("Korvane"))
      .expectMsgBox("List is not available for this field.", kv::mb::OK, 64, std::string("Korvane"));
  // Argument 0 gives the how-to message, and 1 gives the not-available one, in the order the boxes
  // are expected.
  MessageBoxes::AlertListNotAvailable(0);
  MessageBoxes::AlertListNotAvailable(1);
}

}  // namespace


namespace {

class Chart : public kv::Form {
 public:
  Chart() : kv::Form("frmChart") {}
};

// The test backend measures a character of the 8.25-point window font as 82.5 twips.
TEST(SetFormCaption, ShortensTheEntityNameToFit) {
  kv::test::TestBackend ui;
  FiscalMonths::ApplyEntityMonthOrder("JanFebMarAprMayJunJulAugSepOctNovDec2024");
  Chart f;
  Session::reset();
  WindowCaptions::SetFormCaption(f, "Chart");
  // With no current entity, the caption is the title alone, led by two spaces.
  EXPECT_EQ(f.Caption(), "  Chart");
  Session::SetCurrentEntity("  Acme Widgets ");
  f.Width = 4000;
  WindowCaptions::SetFormCaption(f, "Chart");
  EXPECT_EQ(f.Caption(), "  Chart - Acme Widgets - 2024");
  f.Width = 3500;
  WindowCaptions::SetFormCaption(f, "Chart");
  // At a width of 3500 the name is cut to what fits, and at 100 one letter is still kept.
  EXPECT_EQ(f.Caption(), "  Chart - Acme Wid - 2024");
  f.Width = 100;
  WindowCaptions::SetFormCaption(f, "Chart");
  EXPECT_EQ(f.Caption(), "  Chart - A - 2024");
  FiscalMonths::ApplyEntityMonthOrder("AprMayJunJulAugSepOctNovDecJanFebMar2023");
  f.Width = 9000;
  WindowCaptions::SetFormCaption(f, "Chart");
  // A year that starts in April spans two years and is shown as 23-24.
  EXPECT_EQ(f.Caption(), "  Chart - Acme Widgets - 23-24");
  // Four characters at 82.5 twips each give 330.
  EXPECT_EQ(WindowCaptions::FormTextWidth(f, "abcd"), 330);
  Session::reset();
  FiscalMonths::reset();
}

}  // namespace
