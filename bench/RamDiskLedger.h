// A ledger of one engine for a benchmark, its SQLite file on a RAM disk (what is measured is the
// program's work, not the disk's syncs): the demo ledger, or one with the tables alone.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "support/TestLedger.h"

namespace kvbench {

inline std::unique_ptr<kvtest::TempLedger> LedgerOnRamDisk(kv::Engine engine, bool withDemo) {
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string keptTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", "/dev/shm", 1);
  auto ledger = std::make_unique<kvtest::TempLedger>(engine, withDemo);
  if (oldTmp) setenv("TMPDIR", keptTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  return ledger;
}

}  // namespace kvbench
