// Tells a test when a statement of its own has started to wait for another connection's lock, so
// that the test ends the other's lock only then, however slow the machine: on SQLite by the
// engine's sleep between its tries (its busy wait runs in this process), on MariaDB by the
// server's list of transactions waiting for a lock.
//
// While a watch lives, the SQLite connections opened in this process are watched (those opened
// before it are not); one watch at a time.
#pragma once

#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "support/TestLedger.h"

namespace kvtest {

class LockWaitWatch {
 public:
  explicit LockWaitWatch(const TempLedger& ledger);
  ~LockWaitWatch();
  LockWaitWatch(const LockWaitWatch&) = delete;
  LockWaitWatch& operator=(const LockWaitWatch&) = delete;

  // Runs `statement` here, on `waiter`; once it waits for a lock, or has ended without waiting,
  // runs `release` on a thread of its own. True when the statement waited. An error either
  // raises comes out here once both have ended, the statement's first.
  bool releaseOnceWaiting(kv::Connection& waiter, const std::function<void()>& statement,
                          const std::function<void()>& release);

 private:
  kv::Engine engine_;
  std::shared_ptr<kv::Connection> server_;  // MariaDB: asks the server who waits
};

}  // namespace kvtest
