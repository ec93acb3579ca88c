// The start-up's entity read and the clearing of a deleted account's defaults, on a real ledger.
#include <gtest/gtest.h>

#include "app/ActDel.h"
#include "app/KVSubBas.h"
#include "app/KorvaneBas.h"
#include "app/MonthBas.h"
#include "data/DataFixture.h"
#include "data/SQLPayIdxBas.h"
#include "data/SubIACBas.h"

namespace {

// Runs once per database engine; when DataFixture reports the engine as skipped, SetUp returns
// before any module state is touched.
class StartUpEntity : public kvtest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetModules();
    KorvaneBas::InitProgramWideValues();
  }
  void TearDown() override {
    resetModules();
    DataFixture::TearDown();
  }
  // These four modules keep static state, so resetting them both before and after each test stops
  // one engine's run from feeding the next.
  static void resetModules() {
    KorvaneBas::reset();
    MonthBas::reset();
    SubIACBas::reset();
    SQLPayIdxBas::reset();
  }
};

TEST_P(StartUpEntity, ReadsTheEntityItsAccountsAndItsFiscalYear) {
  // The Entity row is rewritten first, so KVReadUser must take the April order and entity type 3
  // from the ledger itself; type 3 surfaces as entity setting 50, and fiscal month 1 maps to
  // April.
  ledger->connect()->execute("UPDATE Entity SET Calendar = 'AprMayJunJulAugSepOctNovDecJanFebMar2024', "
                             "Entity_Type = 3", {});
  std::string name;
  KVSubBas::KVReadUser(name);
  EXPECT_EQ(name, "Demo Household");
  EXPECT_EQ(KorvaneBas::CurrentEntityName(), "Demo Household");
  EXPECT_EQ(KorvaneBas::TrnOptionsFileName(), "Demo Household.gdo");
  EXPECT_EQ(SQLEntityBas::EntitySettings()[50], 3);
  EXPECT_EQ(SubIACBas::AccountIndex()[0], 34);
  EXPECT_EQ(SQLPayIdxBas::PayeeIndex()[0], 0);
  EXPECT_EQ(MonthBas::MonthOrder(), "AprMayJunJulAugSepOctNovDecJanFebMar2024");
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(1), 4);
}

// Settings 63 and 64 both name account 17 and setting 41 holds 5; clearing account 17 zeroes only
// the two that name it, and reading record 1 back shows the zeros were stored.
TEST_P(StartUpEntity, ADeletedAccountLeavesEveryDefaultItWas) {
  auto& settings = SQLEntityBas::EntitySettings();
  settings[63] = 17;
  settings[64] = 17;
  settings[41] = 5;
  EXPECT_TRUE(ActDel::ClearDeletedAccountDefaults(17));
  EXPECT_EQ(settings[63], 0);
  EXPECT_EQ(settings[64], 0);
  EXPECT_EQ(settings[41], 5);
  SQLEntityBas::EntityRecord record;
  SQLEntityBas::Settings stored{};
  SQLEntityBas::UserAmountArray amounts{};
  SQLEntityBas::USRSQLRead(1, record, stored, amounts, 1);
  EXPECT_EQ(stored[63], 0);
  EXPECT_EQ(stored[64], 0);
  // The call still returns true when no default names the account.
  EXPECT_TRUE(ActDel::ClearDeletedAccountDefaults(99));  // no default: nothing written
}

// Each test is instantiated once for every engine that AllEngines yields, and EngineName names
// each instance.
INSTANTIATE_TEST_SUITE_P(Engines, StartUpEntity, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
