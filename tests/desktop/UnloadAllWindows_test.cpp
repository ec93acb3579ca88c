/*
 * Tests two helpers that share the HVWIN.INI settings and the test backend. UnloadAllForms unloads
 * every loaded form except the one passed in and any form with the same caption. A form that
 * cancels its unload stays loaded. A runtime error raised during an unload is shown in an
 * Abort/Retry message box: Abort returns and leaves the rest loaded, while Retry tries again.
 * StatusBarSetting reads and writes a per-section StatusBar key in the Windows folder's HVWIN.INI.
 */
#include "desktop/UnloadAllWindows.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/StatusBarSetting.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

// A form named "frm" plus its caption. Its unload either throws the stored error number once or
// sets Cancel from `refuse`.
class AnyWindow : public kv::Form {
 public:
  explicit AnyWindow(const std::string& caption) : Form("frm" + caption) { Caption = caption; }
  void Form_Unload(int& Cancel) override {
    if (failWith) {
      // The error number is cleared before the throw, so the next unload attempt goes through. The
      // Retry case at the end of the second test depends on this.
      long n = failWith;
      failWith = 0;
      throw kv::RuntimeError(n);
    }
    Cancel = refuse ? 1 : 0;
  }
  bool refuse = false;
  long failWith = 0;
};

// Lists the captions of kv::Forms() in the order that collection yields them, so the expected
// vectors follow that order.
std::vector<std::string> openCaptions() {
  std::vector<std::string> out;
  for (kv::Form* f : kv::Forms()) out.push_back(f->Caption());
  return out;
}

TEST(UnloadAllForms, KeepsTheWindowAndItsNamesakes) {
  struct Case {
    const char* name;
    std::vector<std::string> loaded;
    int keep;
    std::vector<std::string> left;
  };
  // `keep` is the index into `loaded` of the form passed in. In same_caption_stays only index 0 is
  // passed, yet both "Korvane" forms remain, so forms are kept by caption and not only by
  // identity.
  const Case cases[] = {
      {"only_the_kept_window", {"Korvane"}, 0, {"Korvane"}},
      {"kept_loaded_first", {"Korvane", "Find", "Calendar"}, 0, {"Korvane"}},
      {"kept_loaded_last", {"Find", "Calendar", "Korvane"}, 2, {"Korvane"}},
      {"same_caption_stays", {"Korvane", "Find", "Korvane"}, 0, {"Korvane", "Korvane"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend ui;
    std::vector<std::unique_ptr<AnyWindow>> windows;
    for (const auto& caption : c.loaded) {
      windows.push_back(std::make_unique<AnyWindow>(caption));
      windows.back()->Load();
    }
    UnloadAllWindows::UnloadAllForms(*windows[c.keep]);
    EXPECT_EQ(openCaptions(), c.left);
    // Every call waits about 0.1 seconds on the backend, even when the kept form is the only one
    // loaded.
    EXPECT_NEAR(ui.waited(), 0.1, 1e-6);
  }
}

TEST(UnloadAllForms, RefusalStopsAndAbortAbandonsWithoutEndingTheProgram) {
  TestBackend ui;
  AnyWindow main("Korvane"), payees("Payees"), find("Find");
  for (AnyWindow* f : {&main, &payees, &find}) f->Load();
  payees.refuse = true;  // holds unsaved work
  // Payees refuses, so after the call Find is gone but Payees and the kept form remain.
  UnloadAllWindows::UnloadAllForms(main);
  EXPECT_EQ(openCaptions(), (std::vector<std::string>{"Korvane", "Payees"}));

  payees.refuse = false;
  payees.failWith = 70;
  // The expected text is "Unload all forms ", then the error's description, then "(Error # 70)",
  // then the help lines for that error.
  ui.expectMsgBox("Unload all forms Permission denied (Error # 70)\r\n\r\n"
                  "File is read-only - change file attributes.\r\nDiskette is write protected - remove tab.\r\n\r\n",
                  kv::mb::Abort);
  UnloadAllWindows::UnloadAllForms(main);  // returns: the program goes on
  EXPECT_EQ(openCaptions(), (std::vector<std::string>{"Korvane", "Payees"}));

  payees.failWith = 70;
  ui.expectMsgBox("Unload all forms Permission denied (Error # 70)\r\n\r\n"
                  "File is read-only - change file attributes.\r\nDiskette is write protected - remove tab.\r\n\r\n",
                  kv::mb::Retry);
  // The previous throw cleared failWith, and this failWith of 70 is thrown again once. Answering
  // Retry makes the next attempt succeed, leaving only the kept form.
  UnloadAllWindows::UnloadAllForms(main);
  EXPECT_EQ(openCaptions(), std::vector<std::string>{"Korvane"});
}

// With nothing stored, the default "1" reads as shown. A stored value is shown only when it is a
// number above zero: "2" is shown, while "0", "-1" and "abc" are hidden. Saving true writes
// StatusBar=1 under the given section.
TEST(StatusBarSetting, SettingReadsAsANumberAboveZero) {
  kvtest::TempFolder dir;
  kv::SetWindowsFolder(dir.path());
  EXPECT_TRUE(StatusBarSetting::LoadStatusBarSetting("Korvane", "1"));
  struct Case {
    const char* stored;
    bool shown;
  };
  for (Case c : {Case{"0", false}, Case{"2", true}, Case{"-1", false}, Case{"abc", false}}) {
    SCOPED_TRACE(c.stored);
    kv::WritePrivateProfileString("Korvane", "StatusBar", c.stored, "HVWIN.INI");
    EXPECT_EQ(StatusBarSetting::LoadStatusBarSetting("Korvane", "1"), c.shown);
  }
  StatusBarSetting::SaveStatusBarSetting("Galdrin Prices", false);
  EXPECT_FALSE(StatusBarSetting::LoadStatusBarSetting("Galdrin Prices", "1"));
  StatusBarSetting::SaveStatusBarSetting("Galdrin Prices", true);
  EXPECT_EQ(dir.read("HVWIN.INI").find("[Galdrin Prices]\nStatusBar=1\n") != std::string::npos, true);
  // Puts the Windows folder back after SetWindowsFolder redirected it to the temporary folder.
  kv::resetFolders();
}

}  // namespace
