/*
 * Checks three text helpers against fixed inputs: number formatting under set regional separators,
 * stripping the thousands separator read from a WIN.INI in a temporary Windows folder, and the two
 * list-help message boxes chosen by an index.
 */
#include <gtest/gtest.h>

#include "app/WinIniHVbas.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"
#include "ui/AlertLstBas.h"
#include "ui/Strip1kBas.h"
#include "ui/Sub64190Bas.h"

namespace {

TEST(FormatNumberLong, GroupsAndDropsEmptyDecimals) {
  // With these separators the results group by "," and use "." for decimals: 1234.5678 comes out
  // as "1,234.5678", and 0.5 loses its leading zero as ".5".
  kv::SetRegionalSeparators({".", ",", "$"});
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {0.5, ".5"}, {1234, "1,234"}, {1234.5678, "1,234.5678"}, {-2.25, "-2.25"}};
  for (const auto& c : cases) {
    // Seeded with other text so the exact match shows the call replaces the output rather than
    // adding to it.
    std::string result = "old";
    Sub64190Bas::FormatNumberLong(c.value, result);
    EXPECT_EQ(result, c.text) << c.value;
  }
}

class WindowsFolderTest : public testing::Test {
 protected:
  // Points the Windows folder at the temporary directory so the WIN.INI each test writes is the
  // one read; the destructor restores the default folders.
  WindowsFolderTest() { kv::SetWindowsFolder(dir.path()); }
  ~WindowsFolderTest() override { kv::resetFolders(); }
  kvtest::TempFolder dir;
};

TEST_F(WindowsFolderTest, ClipboardGetsTheNumberWithoutSeparators) {
  kv::test::TestBackend ui;
  dir.write("WIN.INI", "[Intl]\r\nsThousand=,\r\n");
  ui.setClipboard("old");
  Strip1kBas::ClipboardSetStripped("1,234.56");
  EXPECT_EQ(ui.clipboard(), "1234.56");
  // A single blank as the separator: the text comes back unchanged, blanks and comma included.
  dir.write("WIN.INI", "[Intl]\r\nsThousand= \r\n");
  EXPECT_EQ(Strip1kBas::StripThousandSeparators("1 234,56"), "1 234,56");
}

TEST(AlertListNotAvailable, TwoMessages) {
  kv::test::TestBackend ui;
  ui.expectMsgBox("To obtain the list:\r\nPut cursor on the field to list and press Alt + L\r\n"
                  "or select \u2193 with the mouse.",
                  kv::mb::OK, 64, std::string("Korvane"))
      .expectMsgBox("List is not available for this field.", kv::mb::OK, 64, std::string("Korvane"));
  // Index 0 shows the how-to message and 1 the not-available one, each as an OK box, in that
  // order.
  AlertLstBas::AlertListNotAvailable(0);
  AlertLstBas::AlertListNotAvailable(1);
}

}  // namespace
