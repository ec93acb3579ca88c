// The limits of HVWIN.INI [Network]: whatever a user or a damaged file writes there, every
// exchange keeps a time limit and a size limit.
#include "desktop/NetworkSettings.h"

#include <gtest/gtest.h>

#include "desktop/ProgramSettings.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"

namespace {

class NetworkLimits : public ::testing::Test {
 protected:
  void SetUp() override { kv::SetWindowsFolder(dir.path()); }
  void TearDown() override { kv::resetFolders(); }
  kvtest::TempFolder dir;
};

TEST_F(NetworkLimits, ValuesOutOfRangeTakeTheDefaults) {
  constexpr std::size_t MB = std::size_t{1} << 20;
  struct Case {
    const char* stored;  // for both keys; "" leaves them empty
    double seconds;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"", 60, 64 * MB},      {"30", 30, 30 * MB},   {"1", 1, 1 * MB},      {"2.5", 2.5, 5 * MB / 2},
      {"3600", 3600, 3600 * MB}, {"4096", 60, 4096 * MB}, {"4097", 60, 64 * MB}, {"1e30", 60, 64 * MB},
      {"1e400", 60, 64 * MB}, {"0.4", 60, 64 * MB},  {"0", 60, 64 * MB},    {"-5", 60, 64 * MB},
      {"abc", 60, 64 * MB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ProgramSettings::WriteHVWinIni(NetworkSettings::kSection, "Timeout", c.stored);
    ProgramSettings::WriteHVWinIni(NetworkSettings::kSection, "MaxAnswerMB", c.stored);
    const kv::net::TlsOptions tls = NetworkSettings::Tls();
    EXPECT_EQ(tls.timeoutSeconds, c.seconds);
    EXPECT_EQ(tls.maxAnswerBytes, c.bytes);
  }
}

}  // namespace
