// The About window: its text, test mode from the picture, and the buttons a user's rights leave.
#include "program/AboutWindow.h"

#include <gtest/gtest.h>

#include "base/Session.h"
#include "desktop/ProgramFiles.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

// Each test points the Windows folder and the application path at its own temporary folder and
// starts with Session and Register cleared, so the window reads no earlier test's account number
// or mode.
class About : public testing::Test {
 protected:
  About() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    Session::reset();
    Register::reset();
  }
  // Clears both stores again and restores the folders, so the temporary paths and any test mode
  // end with the test.
  ~About() override {
    Session::reset();
    Register::reset();
    kv::resetFolders();
  }
  kvtest::TempFolder dir;
  kv::test::TestBackend ui;
};

}  // namespace

// The nine-digit account 123456789 is masked to its last four digits: five X's for the five hidden
// ones, then 6789.
TEST_F(About, ShowsTheProductTheMaskedAccountAndTheFiles) {
  Register::SetBankAccountNumber("123456789");
  ui.onModal("frmAbout", [](kv::Form& f) {
    auto& w = static_cast<AboutWindow&>(f);
    EXPECT_EQ(w.Caption(), "About Korvane");
    const std::string exe = ProgramFiles::GetExePath(), help = ProgramFiles::GetHelpFilePath();
    EXPECT_EQ(w.lblAbout.Caption(), "Korvane\r\n Version " + ProgramFiles::AppVersionText() +
                                        "\r\n\r\nBank Account Number: XXXXX6789\r\n\r\nExe: " + exe + " " +
                                        ProgramFiles::FileDateText(exe) + "\r\nHelp: " + help + " " +
                                        ProgramFiles::FileDateText(help) + "\r\n");
    EXPECT_FALSE(w.cmdAbout(2).Enabled()) << "no system-information program is set";
    kv::test::click(w.cmdAbout(1));
  });
  AboutWindow::ShowAboutBox();
}

// Only one message box is expected, so a box raised by the second click would fail the test;
// Escape then closes the window.
TEST_F(About, ThePictureSwitchesTestModeOnOnce) {
  ui.onModal("frmAbout", [this](kv::Form& f) {
    auto& w = static_cast<AboutWindow&>(f);
    ui.expectMsgBox("Set to test mode.");
    kv::test::click(w.imaAbout);
    EXPECT_TRUE(Session::IsTestMode());
    kv::test::click(w.imaAbout);  // no second message
    kv::test::pressKey(w, kv::key::Escape);
  });
  AboutWindow::ShowAboutBox();
}
