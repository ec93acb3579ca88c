// The start-up's entity read and the clearing of a deleted account's defaults, on a real ledger.
#include <gtest/gtest.h>

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/DataFixture.h"
#include "ledger/records/AccountDeletion.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/EntityTable.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "program/StartUpEntity.h"

namespace {

// Each test starts from reset session, fiscal-month, account-index and payee-index state with
// program-wide values set up again, and TearDown resets it once more so nothing carries into the
// next test.
class StartUpEntityTest : public kvtest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A skipped run leaves before touching the shared state; TearDown still resets it.
    if (IsSkipped()) return;
    resetModules();
    Session::InitProgramWideValues();
  }
  void TearDown() override {
    resetModules();
    DataFixture::TearDown();
  }
  static void resetModules() {
    Session::reset();
    FiscalMonths::reset();
    AccountIndexCache::reset();
    PayeeIndexTable::reset();
  }
};

TEST_P(StartUpEntityTest, ReadsTheEntityItsAccountsAndItsFiscalYear) {
  // Changing the entity row before the read shows the read takes the calendar and type from the
  // ledger: April is first in this order, so fiscal month 1 gives calendar month 4.
  ledger->connect()->execute("UPDATE Entity SET Calendar = 'AprMayJunJulAugSepOctNovDecJanFebMar2024', "
                             "Entity_Type = 3", {});
  std::string name;
  StartUpEntity::KVReadUser(name);
  EXPECT_EQ(name, "Demo Household");
  EXPECT_EQ(Session::CurrentEntityName(), "Demo Household");
  EXPECT_EQ(Session::TrnOptionsFileName(), "Demo Household.gdo");
  EXPECT_EQ(Session::EntitySettings()[50], 3);
  EXPECT_EQ(AccountIndexCache::AccountIndex()[0], 34);
  EXPECT_EQ(PayeeIndexTable::PayeeIndex()[0], 0);
  EXPECT_EQ(FiscalMonths::MonthOrder(), "AprMayJunJulAugSepOctNovDecJanFebMar2024");
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(1), 4);
}

TEST_P(StartUpEntityTest, ADeletedAccountLeavesEveryDefaultItWas) {
  ledger->connect()->execute("UPDATE Entity SET Cap_Gain_Short_ActNo = 17, Cap_Gain_Long_ActNo = 17, "
                             "Transfer_Clr_ActNo = 5 WHERE Entity_No = 1", {});
  // The in-memory settings are given the same account numbers the row now holds.
  auto& settings = Session::EntitySettings();
  settings[63] = 17;
  settings[64] = 17;
  settings[41] = 5;
  const auto held = AccountDeletion::ClearDeletedAccountDefaults(17);
  ASSERT_TRUE(held);
  // Only the two entries that held 17 are zeroed; entry 41 held 5 and keeps it.
  AccountDeletion::TakeDefaultAccounts(17, *held);
  EXPECT_EQ(settings[63], 0);
  EXPECT_EQ(settings[64], 0);
  EXPECT_EQ(settings[41], 5);
  EntityTable::EntityRecord record;
  Session::Settings stored{};
  Session::UserAmountArray amounts{};
  // Reading the entity row into fresh arrays checks that the zeroes were written to the ledger,
  // not only to memory.
  EntityTable::USRSQLRead(1, record, stored, amounts, 1);
  EXPECT_EQ(stored[63], 0);
  EXPECT_EQ(stored[64], 0);
  EXPECT_TRUE(AccountDeletion::ClearDeletedAccountDefaults(99));  // no default: nothing written
}

// Every test runs once for each engine, named after it.
INSTANTIATE_TEST_SUITE_P(Engines, StartUpEntityTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
