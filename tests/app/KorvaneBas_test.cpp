/*
 * These tests check the program-wide start-up values, the test-mode switch and the entity's
 * options-file name. They also check how a command line is split into journal, month, entity,
 * year, user and password words. All of this state is static and shared across the program, so the
 * fixture resets it before and after each test. CommandLine also clears the connection state that
 * parsing writes.
 */
#include "app/KorvaneBas.h"

#include <gtest/gtest.h>

#include "app/MonthBas.h"
#include "data/SQLConnectBas.h"
#include "platform/runtime/RuntimeError.h"
#include "data/SQLEntityBas.h"
#include "platform/runtime/Folders.h"

namespace {

class KorvaneBasTest : public testing::Test {
 protected:
  // Resetting in both SetUp and TearDown means a test neither sees static values left by an
  // earlier test nor leaves its own behind.
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    ResetAll();
    // Folders are reset here too, because a test sets the application path.
    kv::resetFolders();
  }
  static void ResetAll() {
    KorvaneBas::reset();
    MonthBas::reset();
    SQLEntityBas::reset();
  }
};

TEST_F(KorvaneBasTest, StartUpValues) {
  // The qualifier expression is set before start-up so the test can show that
  // InitProgramWideValues clears it.
  KorvaneBas::QualifierExpression() = "/x";
  KorvaneBas::InitProgramWideValues();
  EXPECT_EQ(KorvaneBas::EscapeChar(), "\x1b");
  EXPECT_EQ(KorvaneBas::QualifierExpression(), "");
  EXPECT_EQ(MonthBas::MonthOrder(), "JanFebMarAprMayJunJulAugSepOctNovDec1999");
  // Index 0 of the month table holds 0, so months are counted from 1 and February has 28 days.
  EXPECT_EQ(MonthBas::DaysInMonth(), (MonthBas::MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(SQLEntityBas::EntitySettings()[62], 75);
  EXPECT_EQ(KorvaneBas::ProgramPermissionId(), 207);
}

TEST_F(KorvaneBasTest, TestModeAboveEight) {
  auto& settings = SQLEntityBas::EntitySettings();
  // Slot 16 of the entity settings decides test mode: 0, 1 and 8 are off, while 9 and 10 are on.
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
  // The entity name loses its outer blanks, but "&" and the inner spaces stay in the file name.
  KorvaneBas::SetCurrentEntity("  Smith & Sons ");
  EXPECT_EQ(KorvaneBas::CurrentEntityName(), "Smith & Sons");
  EXPECT_EQ(KorvaneBas::TrnOptionsFileName(), "Smith & Sons.gdo");
  EXPECT_EQ(KorvaneBas::TransactionOptionsFilePath(), "/opt/korvane/Smith & Sons.gdo");
  // "/" and ":" become "_" in the path, while the name's other characters stay as they are.
  KorvaneBas::SetCurrentEntity("A/B: Trust");
  EXPECT_EQ(KorvaneBas::TransactionOptionsFilePath(), "/opt/korvane/A_B_ Trust.gdo");
  // After reset the options-file name is empty and the journal account is 0.
  KorvaneBas::reset();
  EXPECT_EQ(KorvaneBas::TrnOptionsFileName(), "");
  EXPECT_EQ(KorvaneBas::JournalAccountNo(), 0);
}

}  // namespace

namespace {

struct CommandLineCase {
  const char* name;
  const char* line;
  std::int32_t journal;
  std::int16_t month, entity, year;
  const char* user;
  const char* password;
  bool passed;
};

class CommandLine : public KorvaneBasTest {
 protected:
  // SQLConnectBas is reset first because ParseCommandLine stores the entity and year there.
  void TearDown() override {
    SQLConnectBas::reset();
    KorvaneBasTest::TearDown();
  }
};

TEST_F(CommandLine, WordsByPosition) {
  // One word leaves passed false while two words set it, and the month falls back to 1. Both
  // fractional months round half to even: 3.5 gives 4 and 2.5 gives 2. A lowercase "/t" is not
  // taken as a user, but "/T" is.
  const CommandLineCase cases[] = {
      {"four_words", "12 3 1 2004", 12, 3, 1, 2004, "", "", true},
      {"one_word", "12", 12, 1, 0, 0, "", "", false},
      {"empty", "", 0, 1, 0, 0, "", "", false},
      {"blanks", "    ", 0, 1, 0, 0, "", "", false},
      {"two_words", "12 3", 12, 3, 0, 0, "", "", true},
      {"month_half_up", "12 3.5 1 2004", 12, 4, 1, 2004, "", "", true},
      {"month_half_even", "12 2.5 1 2004", 12, 2, 1, 2004, "", "", true},
      {"no_user", "12 3 1 2004 /t", 12, 3, 1, 2004, "", "", true},
      {"user_T", "12 3 1 2004 /T", 12, 3, 1, 2004, "/T", "", true},
      {"quoted_user", "12 3 1 2004 \"Alex Demo\" c2VjcmV0", 12, 3, 1, 2004, "Alex Demo", "secret", true},
      // The settings word is no positional word, wherever it stands.
      {"settings_after_password", "12 3 1 2004 alex c2VjcmV0 \"hvsqlini=/tmp/x y/hvsql.ini\"", 12, 3, 1, 2004,
       "alex", "secret", true},
      {"settings_after_year", "12 3 1 2004 hvsqlini=/tmp/hvsql.ini", 12, 3, 1, 2004, "", "", true},
      {"settings_first", "hvsqlini=/tmp/hvsql.ini 12 3 1 2004 /t \"\"", 12, 3, 1, 2004, "", "", true},
  };
  for (const CommandLineCase& c : cases) {
    std::int32_t journal = -1;
    std::int16_t month = -1, entity = -1, year = -1;
    std::string user, password;
    bool passed = false;
    KorvaneBas::ParseCommandLine(c.line, journal, month, entity, year, user, password, passed);
    EXPECT_EQ(journal, c.journal) << c.name;
    EXPECT_EQ(month, c.month) << c.name;
    EXPECT_EQ(entity, c.entity) << c.name;
    EXPECT_EQ(year, c.year) << c.name;
    EXPECT_EQ(user, c.user) << c.name;
    EXPECT_EQ(password, c.password) << c.name;
    EXPECT_EQ(passed, c.passed) << c.name;
  }
  // Parsing leaves the entity and year in SQLConnectBas, so the last case's 1 and 2004 remain.
  EXPECT_EQ(SQLConnectBas::CurrentEntityNo(), 1);
  EXPECT_EQ(SQLConnectBas::CurrentYear(), 2004);
}

TEST_F(CommandLine, AMonthThatIsNoNumberIsAnError) {
  std::int32_t journal = 0;
  std::int16_t month = 0, entity = 0, year = 0;
  std::string user, password;
  bool passed = true;
  // A month word that is no number throws TypeMismatch, and passed, which started true, is false
  // by then.
  try {
    KorvaneBas::ParseCommandLine("12 x 1 2004", journal, month, entity, year, user, password, passed);
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::TypeMismatch);
  }
  EXPECT_FALSE(passed);
}

TEST_F(CommandLine, ArgumentsJoinedAsOneText) {
  const char* argv[] = {"/opt/korvane", "12", "3", "/t", "", "hvsqlini=/tmp/a b/hvsql.ini"};
  // JoinArguments drops the program path and writes an empty argument as "". An argument with a
  // space is quoted, while "/t" stays bare.
  EXPECT_EQ(KorvaneBas::JoinArguments(6, argv), "12 3 /t \"\" \"hvsqlini=/tmp/a b/hvsql.ini\"");
  EXPECT_EQ(KorvaneBas::UsageMessage("korvane"), "No parameters passed.\r\nkorvane Journal# Month# Entity# Year");
}

}  // namespace
