#include "support/LockWaitWatch.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kvtest {
namespace {

// SQLite's busy wait sleeps through its file system layer between its tries: a layer of this
// process's own, the default one with its sleep watched, sees the wait begin.
struct SleepWatch {
  std::mutex mutex;
  std::condition_variable changed;
  bool slept = false;
  bool ended = false;
};

SleepWatch sleeps;
// Kept for the life of the process: a connection opened during a watch keeps the watched layer.
sqlite3_vfs* original = nullptr;
sqlite3_vfs watched;
bool watching = false;

int watchedSleep(sqlite3_vfs*, int microseconds) {
  {
    std::lock_guard lock(sleeps.mutex);
    sleeps.slept = true;
  }
  sleeps.changed.notify_all();
  return original->xSleep(original, microseconds);
}

// Whether the session's transaction waits for a lock now. Asked again and again until it does:
// the server tells nobody of a new wait. The engine's status is made afresh for each asking (its
// table of transactions is not: read more often than every tenth of a second it is never renewed).
// A waiting transaction's part of it reads
//   ---TRANSACTION 1617, ACTIVE 2 sec inserting
//   LOCK WAIT 2 lock struct(s), heap size 1128, 1 row lock(s)
//   MariaDB thread id 105, OS thread handle ...
bool waitsOnMariaDb(kv::Connection& server, std::int64_t session) {
  const std::string status = server.execute("SHOW ENGINE INNODB STATUS", {}).rows.at(0).at(2).toText();
  const std::size_t thread = status.find("\nMariaDB thread id " + std::to_string(session) + ",");
  if (thread == std::string::npos) return false;
  const std::size_t transaction = status.rfind("---TRANSACTION", thread);
  return transaction != std::string::npos && status.find("\nLOCK WAIT ", transaction) < thread;
}

}  // namespace

LockWaitWatch::LockWaitWatch(const TempLedger& ledger) : engine_(ledger.ledger().engine) {
  if (engine_ == kv::Engine::MariaDB) {
    server_ = ledger.connect();
    return;
  }
  if (watching) throw std::logic_error("one lock-wait watch at a time");
  if (!original) {
    original = sqlite3_vfs_find(nullptr);
    // The default layer's own functions take the copy for it: they read only its settings.
    watched = *original;
    watched.zName = "kvtest-watched";
    watched.pNext = nullptr;
    watched.xSleep = watchedSleep;
  }
  sqlite3_vfs_register(&watched, 1);
  watching = true;
}

LockWaitWatch::~LockWaitWatch() {
  if (engine_ != kv::Engine::SQLite) return;
  sqlite3_vfs_unregister(&watched);
  sqlite3_vfs_register(original, 1);
  watching = false;
}

bool LockWaitWatch::releaseOnceWaiting(kv::Connection& waiter, const std::function<void()>& statement,
                                       const std::function<void()>& release) {
  std::atomic<bool> ended{false};
  std::int64_t session = 0;
  if (engine_ == kv::Engine::MariaDB) {
    session = waiter.execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toInteger();
  } else {
    std::lock_guard lock(sleeps.mutex);
    sleeps.slept = sleeps.ended = false;
  }
  bool waited = false;
  std::exception_ptr releaseError;
  std::thread releaser([&] {
    try {
      if (engine_ == kv::Engine::MariaDB) {
        while (!ended && !waited) waited = waitsOnMariaDb(*server_, session);
      } else {
        std::unique_lock lock(sleeps.mutex);
        sleeps.changed.wait(lock, [] { return sleeps.slept || sleeps.ended; });
        waited = sleeps.slept;
      }
      release();
    } catch (...) {
      releaseError = std::current_exception();
    }
  });
  std::exception_ptr statementError;
  try {
    statement();
  } catch (...) {
    statementError = std::current_exception();
  }
  ended = true;
  {
    std::lock_guard lock(sleeps.mutex);
    sleeps.ended = true;
  }
  sleeps.changed.notify_all();
  releaser.join();
  if (statementError) std::rethrow_exception(statementError);
  if (releaseError) std::rethrow_exception(releaseError);
  return waited;
}

}  // namespace kvtest
