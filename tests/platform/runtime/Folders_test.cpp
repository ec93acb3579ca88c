/*
 * Checks where the runtime puts the program folder and the Windows folder, and where a settings
 * file name resolves. The fixture captures XDG_CONFIG_HOME and HOME when it is built; TearDown
 * clears the folder overrides and restores both, so each test may change them freely.
 */
#include "platform/runtime/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kv {
namespace {

class FoldersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    resetFolders();
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
  }
  static void restore(const char* name, const std::string& value) {
    // A variable that was set but empty comes back unset, because the capture cannot tell the two
    // apart.
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
  }
  static std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
  }
  std::string xdg = env("XDG_CONFIG_HOME");
  std::string home = env("HOME");
};

TEST_F(FoldersTest, TheProgramFolderIsTheExecutablesUnlessSet) {
  // When nothing is set, the program folder is the folder of the running test binary.
  EXPECT_EQ(std::filesystem::path(AppPath()) / "test_runtime",
            std::filesystem::read_symlink("/proc/self/exe"));
  SetAppPath("/opt/korvane/");
  EXPECT_EQ(AppPath(), "/opt/korvane");
}

TEST_F(FoldersTest, TheWindowsFolderFollowsXdgConfigHome) {
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(WindowsFolder(), "/cfg/korvane");
  // An empty value counts as unset, so the folder falls back to HOME/.config.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(WindowsFolder(), "/home/u/.config/korvane");
  SetWindowsFolder("/tmp/w");
  EXPECT_EQ(WindowsFolder(), "/tmp/w");
}

TEST_F(FoldersTest, AFileWithoutAFolderLiesInTheWindowsFolder) {
  SetWindowsFolder("/w");
  EXPECT_EQ(ResolveSettingsPath("HVWIN.INI"), "/w/HVWIN.INI");
  EXPECT_EQ(ResolveSettingsPath("/data/hvsql.ini"), "/data/hvsql.ini");
  EXPECT_EQ(ResolveSettingsPath("C:\\data\\hv.ini"), "C:/data/hv.ini");
  // A relative path that has a folder stays as given and is not put under the Windows folder.
  EXPECT_EQ(ResolveSettingsPath("sub/x.ini"), "sub/x.ini");
}

}  // namespace
}  // namespace kv
