// The desktop's opener as it runs on the desktop (an xdg-open of the test's own, first on PATH)
// under the Qt backend: one that ends failing (it found no program for the help page) is told once
// it has ended, in the box of a desktop without an opener, while the program's events go on; one
// that ends well is collected without a word.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "desktop/Launchers.h"
#include "platform/shell/Shell.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"

namespace {

// An xdg-open that ends with `status`, first on PATH while it lives.
class Opener {
 public:
  explicit Opener(int status) {
    bin_.write("xdg-open", "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    EXPECT_EQ(::chmod(bin_.file("xdg-open").c_str(), 0755), 0);
    if (const char* was = std::getenv("PATH")) path_ = was;
    setenv("PATH", (bin_.path() + ":" + path_).c_str(), 1);
  }
  ~Opener() { setenv("PATH", path_.c_str(), 1); }

 private:
  kvtest::TempFolder bin_;
  std::string path_;
};

TEST(DesktopOpener, AnOpenerThatEndsFailingIsToldOnceItHasEnded) {
  kvtest::qt::App();
  kv::qt::QtBackend ui;
  const Opener opener(3);
  kvtest::qt::BoxAnswers boxes;
  boxes.expect("No program could be started to open the help page\r\n\r\n   /help/index.htm\r\n\r\n"
               "The desktop's opener, xdg-open (from xdg-utils), found no program that opened it.",
               QMessageBox::Ok);
  EXPECT_TRUE(Launchers::OpenWithDesktop("/help/index.htm", "the help page", "Help"));
  EXPECT_TRUE(kvtest::qt::servedUntil([&] { return boxes.answered(); }));
}

TEST(DesktopOpener, AnOpenerThatEndsWellIsCollectedWithoutAWord) {
  kvtest::qt::App();
  kv::qt::QtBackend ui;
  const Opener opener(0);
  const kvtest::qt::NoBoxes noBoxes;
  const long pid = kv::OpenDocument("/help/index.htm");
  ASSERT_NE(pid, 0);
  bool told = false;
  Launchers::WhenOpenerFails(pid, [&] { told = true; });
  // Collected: no process answers to its number any more.
  EXPECT_TRUE(kvtest::qt::servedUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }));
  kvtest::qt::settle();
  EXPECT_FALSE(told);
}

}  // namespace
