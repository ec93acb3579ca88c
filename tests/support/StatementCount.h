// The statements the ledger's connection runs while `run` runs, counted through its fault hook
// (which fails none of them): what a read costs in round trips, on either engine.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ledger/LedgerConnection.h"
#include "platform/db/Connection.h"

namespace kvtest {

inline int StatementsOf(const std::function<void()>& run) {
  int statements = 0;
  LedgerConnection::SQLConnection()->SetFaultHook([&statements](const std::string&) -> std::optional<kv::StatementFault> {
    ++statements;
    return std::nullopt;
  });
  run();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  return statements;
}

}  // namespace kvtest
