#include "app/KorvaneBas.h"

#include <gtest/gtest.h>

#include "app/MonthBas.h"
#include "data/SQLEntityBas.h"
#include "platform/runtime/Folders.h"

namespace {

class KorvaneBasTest : public testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    ResetAll();
    kv::resetFolders();
  }
  static void ResetAll() {
    KorvaneBas::reset();
    MonthBas::reset();
    SQLEntityBas::reset();
  }
};

TEST_F(KorvaneBasTest, StartUpValues) {
  KorvaneBas::QualifierExpression() = "/x";
  KorvaneBas::InitProgramWideValues();
  EXPECT_EQ(KorvaneBas::EscapeChar(), "\x1b");
  EXPECT_EQ(KorvaneBas::QualifierExpression(), "");
  EXPECT_EQ(MonthBas::MonthOrder(), "JanFebMarAprMayJunJulAugSepOctNovDec1999");
  EXPECT_EQ(MonthBas::DaysInMonth(), (MonthBas::MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(SQLEntityBas::EntitySettings()[62], 75);
  EXPECT_EQ(KorvaneBas::ProgramPermissionId(), 207);
}

TEST_F(KorvaneBasTest, TestModeAboveEight) {
  auto& settings = SQLEntityBas::EntitySettings();
  for (std::int16_t mode : {0, 1, 8}) {
    settings[16] = mode;
    EXPECT_FALSE(KorvaneBas::IsTestMode()) << mode;
  }
  for (std::int16_t mode : {9, 10}) {
    settings[16] = mode;
    EXPECT_TRUE(KorvaneBas::IsTestMode()) << mode;
  }
}

TEST_F(KorvaneBasTest, OptionsFileIsNamedAfterTheEntity) {
  kv::SetAppPath("/opt/korvane");
  KorvaneBas::SetCurrentEntity("  Smith & Sons ");
  EXPECT_EQ(KorvaneBas::CurrentEntityName(), "Smith & Sons");
  EXPECT_EQ(KorvaneBas::TrnOptionsFileName(), "Smith & Sons.gdo");
  EXPECT_EQ(KorvaneBas::TransactionOptionsFilePath(), "/opt/korvane/Smith & Sons.gdo");
  KorvaneBas::SetCurrentEntity("A/B: Trust");
  EXPECT_EQ(KorvaneBas::TransactionOptionsFilePath(), "/opt/korvane/A_B_ Trust.gdo");
  KorvaneBas::reset();
  EXPECT_EQ(KorvaneBas::TrnOptionsFileName(), "");
  EXPECT_EQ(KorvaneBas::JournalAccountNo(), 0);
}

}  // namespace
