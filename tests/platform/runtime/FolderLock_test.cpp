// The lock of a settings file's folder between two processes, ordered by pipes: held by one, the
// other is told it is busy after its wait, and takes it once the holder has ended; a folder that
// does not open holds nothing and is not busy. A SQLite ledger in the folder keeps its own locks
// through a hold and its end.
#include "platform/runtime/FolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/FileLocks.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace kv {
namespace {

TEST(FolderLock, AnotherProcesssHoldIsBusyUntilItEnds) {
  const kvtest::TempFolder dir;
  const std::string file = dir.file("hvu2.dat");
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  char byte = 'x';
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FolderLock lock(file, 0);
    if (lock.Busy() || ::write(held[1], &byte, 1) != 1) ::_exit(2);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);  // the hold ends with the process
  }
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  {
    const FolderLock waited(file, 20);
    EXPECT_TRUE(waited.Busy());
  }
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  // Asked before or after the other ends, the lock is taken within the wait.
  FolderLock mine(file, 60000);
  EXPECT_FALSE(mine.Busy());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A second hold in this process is refused as another program's is, until the first lets go.
  EXPECT_TRUE(FolderLock(file, 0).Busy());
  mine.Release();
  EXPECT_FALSE(FolderLock(file, 0).Busy());
  EXPECT_FALSE(FolderLock(dir.file("no folder/hvu2.dat"), 0).Busy());
  for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

TEST(FolderLock, ALedgerInTheFolderKeepsItsLocks) {
  KV_SKIP_WITHOUT_ENGINE(kv::Engine::SQLite);
  const kvtest::TempLedger ledger(kv::Engine::SQLite);
  const auto program = ledger.connect();
  program->execute("SELECT COUNT(*) FROM DBVersion", {});
  const std::string index = ledger.ledger().database + "-shm";
  ASSERT_TRUE(kvtest::LockedForOthers(index)) << "the connection holds the ledger's shared index";
  {
    const FolderLock lock(ledger.folder().file("Demo.gdo"), 0);
    EXPECT_FALSE(lock.Busy());
    EXPECT_TRUE(kvtest::LockedForOthers(index));
  }
  EXPECT_TRUE(kvtest::LockedForOthers(index));
  // Another user who opens and closes the ledger meanwhile sees what the program commits after.
  EXPECT_EQ(ledger.connect()->execute("SELECT VerNo FROM DBVersion", {}).rows.size(), 0u);
  program->execute("INSERT INTO DBVersion (VerNo) VALUES (1)", {});
  EXPECT_EQ(ledger.connect()->execute("SELECT VerNo FROM DBVersion", {}).rows.size(), 1u);
}

}  // namespace
}  // namespace kv
