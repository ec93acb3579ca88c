// A fixture for the ledger table modules: the data layer's fixture (fresh ledger, scripted
// backend, fake clock) with entity 5 and year 2024 as the current journal context, the SQL trace
// on, every table module reset, and a second connection of its own that plays another user of
// the same database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/MemosTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/runtime/Text.h"

namespace kvtest {

class LedgerTables : public DataFixture {
 protected:
  static constexpr std::int16_t Entity = 5;
  static constexpr std::int16_t Year = 2024;

  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetTables();
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(Year);
    setting("SQLLogON", "1");
    setting("SQLLogFile", ledger->folder().file("trace.log"));
    LedgerConnection::EnsureConnection();
  }
  void TearDown() override {
    other.reset();
    resetTables();
    DataFixture::TearDown();
  }
  static void resetTables() {
    TransactionsTable::reset();
    DistributionsTable::reset();
    MemoPayeesTable::reset();
    MemosTable::reset();
  }

  // The other user's connection, opened on first use.
  kv::Connection& otherUser() {
    if (!other) other = ledger->connect();
    return *other;
  }
  // Runs a statement as the other user; "?" stands for each value.
  kv::QueryResult run(const std::string& sql, const std::vector<kv::FieldValue>& values = {}) {
    return otherUser().execute(sql, values);
  }
  long count(const std::string& sql, const std::vector<kv::FieldValue>& values = {}) {
    return static_cast<long>(run(sql, values).rows.at(0).at(0).toInteger());
  }

  // The texts of the trace lines (what follows the lock type), from the mark on.
  std::vector<std::string> traced() {
    std::vector<std::string> out;
    for (const auto& line : kv::SplitLines(trace())) {
      const auto lock = line.find(", Locktype=");
      if (lock == std::string::npos) continue;
      out.push_back(line.substr(line.find(", ", lock + 1) + 2));
    }
    return std::vector<std::string>(out.begin() + static_cast<long>(std::min(mark_, out.size())), out.end());
  }
  // Later calls of traced() show only what is traced after this.
  void markTrace() {
    mark_ = 0;
    mark_ = traced().size();
  }
  // The traced statements that begin with one of the words (SELECT, INSERT, UPDATE, ...).
  std::vector<std::string> tracedStatements(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& t : traced())
      for (const auto& w : words)
        if (t.rfind(w, 0) == 0) out.push_back(t);
    return out;
  }

  std::shared_ptr<kv::Connection> other;

 private:
  size_t mark_ = 0;
};

}  // namespace kvtest
