// A table of cases on one ledger: its tables are copied aside once (kvsnap_<table> beside them), put
// back before each case, and the program is started afresh on them as the host starts it, with the
// settings a first start finds (the demo's statement proposed, no views or font kept), the summary
// after a load or a post switched off: the cases answer boxes and read the ledger themselves.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ledger/LedgerConnection.h"
#include "platform/runtime/Folders.h"
#include "register/RegisterWindowFixture.h"

namespace kvtest {

template <class Fixture>
class OneLedgerRestarts : public Fixture {
 protected:
  static constexpr const char* kTables[] = {"Transactions", "Distributions", "Memos",    "MemoPayees", "Accounts",
                                            "AccountIdx",   "Balances",      "COA",      "COAIdx",     "Entity",
                                            "Payee",        "PayeeAE",       "PayeeIdx", "Address"};

  void SetUp() override {
    Fixture::SetUp();
    if (::testing::Test::IsSkipped()) return;
    other = this->ledger->connect();
    for (const char* table : kTables) {
      other->execute(std::string("DROP TABLE IF EXISTS kvsnap_") + table, {});
      other->execute(std::string("CREATE TABLE kvsnap_") + table + " AS SELECT * FROM " + table, {});
    }
  }
  void TearDown() override {
    other.reset();
    Fixture::TearDown();
  }

  // The ledger as it was copied, the program's files as the fixture writes them; `before` runs last
  // before the start (what a case changes in the ledger or the settings first).
  void restart(const std::function<void()>& before = {}) {
    RegisterWindow::release();
    Fixture::resetProgram();
    Fixture::resetAll();
    for (const char* table : kTables) {
      other->execute(std::string("DELETE FROM ") + table, {});
      other->execute(std::string("INSERT INTO ") + table + " SELECT * FROM kvsnap_" + table, {});
    }
    kv::SetAppPath(this->ledger->folder().path());
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    std::filesystem::remove(this->windows.file("HVWIN.INI"));
    this->freshFiles();
    this->ui.reset();
    this->ui = std::make_unique<kv::test::TestBackend>();
    if (before) before();
    this->start();
    RegisterWindow& w = this->window();
    w.mnuViewTransSummaryAfterLoad.Checked = false;
    w.mnuViewTransSummaryAfterPost.Checked = false;
  }

  // Another user's session on the ledger.
  std::shared_ptr<kv::Connection> other;
};

}  // namespace kvtest
