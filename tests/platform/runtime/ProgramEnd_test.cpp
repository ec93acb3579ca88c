// The program's end: the process ends with status 0 when its work is done and 1 after a failure it
// told, so that the host or a script that started it tells a failed start from a normal end.
#include "platform/runtime/ProgramEnd.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProgramEnd, TheExitStatusTellsAnEndAfterAFailure) {
  struct Case {
    kv::EndReason reason;
    int status;
  };
  for (const Case& c : {Case{kv::EndReason::Done, 0}, Case{kv::EndReason::AfterFailure, 1}}) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(kv::ExitStatus(c.reason), c.status);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) kv::EndProgramNow(c.reason);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    // A test's handler sees the reason.
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
    EXPECT_THROW(kv::EndProgramNow(c.reason), kv::ProgramEnded);
    EXPECT_EQ(kv::LastEndReason(), c.reason);
    kv::SetProgramEndHandler(nullptr);
  }
}

}  // namespace
