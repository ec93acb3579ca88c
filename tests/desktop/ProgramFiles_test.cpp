#include "desktop/ProgramFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramFiles, PathsAndFilters) {
  EXPECT_EQ(ProgramFiles::AddPath("/opt/kv", "a.ini"), ProgramFiles::AddPath("/opt/kv/", "a.ini"));
  EXPECT_EQ(ProgramFiles::AddPath("/opt/kv", "a.ini"), "/opt/kv/a.ini");
  EXPECT_EQ(ProgramFiles::FileFilterPattern("*.ofx"), " (*.ofx)|*.ofx");
}

// The user profiles' backup: a copy over an earlier one that fails part way (a full disk) keeps the
// earlier one whole and says why; a copy that succeeds has the source's bytes and mode.
TEST(ProgramFiles, ACopyThatFailsPartWayKeepsTheEarlierCopy) {
  kvtest::TempFolder dir;
  dir.write("hvu2.dat", std::string(64 * 1024, 'p'));
  ASSERT_EQ(::chmod(dir.file("hvu2.dat").c_str(), 0600), 0);
  dir.write("hvu2.bak", "earlier backup");
  std::int16_t error = 0;
  {
    const kvtest::FileSizeLimit fullDisk(32 * 1024);
    ProgramFiles::CopyFileChecked(dir.file("hvu2.dat"), dir.file("hvu2.bak"), false, error);
  }
  EXPECT_EQ(error, 61);
  EXPECT_EQ(dir.read("hvu2.bak"), "earlier backup");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();

  ProgramFiles::CopyFileChecked(dir.file("hvu2.dat"), dir.file("hvu2.bak"), false, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dir.read("hvu2.bak"), dir.read("hvu2.dat"));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("hvu2.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ProgramFiles::CopyFileChecked(dir.file("missing.dat"), dir.file("hvu2.bak"), false, error);
  EXPECT_EQ(error, 53);
  EXPECT_EQ(dir.read("hvu2.bak"), dir.read("hvu2.dat"));
}

}  // namespace
