// The data layer's fixture on an entity of its own (7, away from the demo ledger's rows), with a
// second connection that plays another user of the database. A test class names the modules it
// resets before and after each test in resetModules().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledger/DataFixture.h"

namespace kvtest {

class EntityFixture : public DataFixture {
 public:
  using Rows = std::vector<std::vector<std::string>>;

 protected:
  static constexpr std::int16_t Entity = 7;

  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetModules();
    LedgerConnection::SetCurrentEntityNo(Entity);
    other = ledger->connect();
  }
  void TearDown() override {
    resetModules();
    other.reset();
    DataFixture::TearDown();
  }
  virtual void resetModules() {}

  // Runs a statement as the other user; "?" stands for each value.
  void exec(const std::string& sql, const std::vector<kv::FieldValue>& values = {}) { other->execute(sql, values); }
  std::string value(const std::string& sql) { return other->execute(sql, {}).rows.at(0).at(0).toText(); }
  // Every row of a query as the other user reads it, each value as text.
  Rows rows(const std::string& sql) {
    Rows out;
    for (const auto& r : other->execute(sql, {}).rows) {
      std::vector<std::string> cells;
      for (const auto& v : r) cells.push_back(v.toText());
      out.push_back(cells);
    }
    return out;
  }

  std::shared_ptr<kv::Connection> other;
};

}  // namespace kvtest
