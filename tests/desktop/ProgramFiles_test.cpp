#include "desktop/ProgramFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFiles, PathsAndFilters) {
  EXPECT_EQ(ProgramFiles::AddPath("/opt/kv", "a.ini"), ProgramFiles::AddPath("/opt/kv/", "a.ini"));
  EXPECT_EQ(ProgramFiles::AddPath("/opt/kv", "a.ini"), "/opt/kv/a.ini");
  EXPECT_EQ(ProgramFiles::FileFilterPattern("*.ofx"), " (*.ofx)|*.ofx");
}

}  // namespace
