/*
 * Checks the program-wide start-up values, the options file named after the current entity, and
 * how CommandLine reads, joins and wipes the program's arguments. SessionTest clears Session,
 * FiscalMonths and EntityTable before and after every test, so values one test sets do not reach
 * the next; CommandLineTest also clears LedgerConnection, where parsing leaves the entity and
 * year. The parse cases run through one table, each compared field by field with what
 * ParseCommandLine writes.
 */
#include "base/Session.h"

#include <gtest/gtest.h>

#include "base/FiscalMonths.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"
#include "program/CommandLine.h"

namespace {

class SessionTest : public testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    ResetAll();
    kv::resetFolders();
  }
  static void ResetAll() {
    Session::reset();
    FiscalMonths::reset();
    EntityTable::reset();
  }
};

TEST_F(SessionTest, StartUpValues) {
  // Set first so the test shows that InitProgramWideValues clears the qualifier back to empty.
  Session::QualifierExpression() = "/x";
  Session::InitProgramWideValues();
  EXPECT_EQ(Session::EscapeChar(), "\x1b");
  EXPECT_EQ(Session::QualifierExpression(), "");
  EXPECT_EQ(FiscalMonths::MonthOrder(), "JanFebMarAprMayJunJulAugSepOctNovDec1999");
  // Slot 0 holds an unused 0 so months index from 1; February has 28 days.
  EXPECT_EQ(FiscalMonths::DaysInMonth(), (FiscalMonths::MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(Session::EntitySettings()[62], 75);
  EXPECT_EQ(Session::ProgramPermissionId(), 207);
}

// The boundary lies between 8 and 9: settings[16] values up to 8 are not test mode, 9 and above
// are.
TEST_F(SessionTest, TestModeAboveEight) {
  auto& settings = Session::EntitySettings();
  for (std::int16_t mode : {0, 1, 8}) {
    settings[16] = mode;
    EXPECT_FALSE(Session::IsTestMode()) << mode;
  }
  for (std::int16_t mode : {9, 10}) {
    settings[16] = mode;
    EXPECT_TRUE(Session::IsTestMode()) << mode;
  }
}

TEST_F(SessionTest, OptionsFileIsNamedAfterTheEntity) {
  kv::SetAppPath("/opt/korvane");
  Session::SetCurrentEntity("  Smith & Sons ");
  EXPECT_EQ(Session::CurrentEntityName(), "Smith & Sons");
  EXPECT_EQ(Session::TrnOptionsFileName(), "Smith & Sons.gdo");
  EXPECT_EQ(Session::TransactionOptionsFilePath(), "/opt/korvane/Smith & Sons.gdo");
  Session::SetCurrentEntity("A/B: Trust");
  // Each '/' and ':' becomes '_', so "A/B: Trust" gives "A_B_ Trust".
  EXPECT_EQ(Session::TransactionOptionsFilePath(), "/opt/korvane/A_B_ Trust.gdo");
  Session::reset();
  EXPECT_EQ(Session::TrnOptionsFileName(), "");
  EXPECT_EQ(Session::JournalAccountNo(), 0);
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

// LedgerConnection is cleared before the base TearDown because ParseCommandLine stores the current
// entity and year there.
class CommandLineTest : public SessionTest {
 protected:
  void TearDown() override {
    LedgerConnection::reset();
    SessionTest::TearDown();
  }
};

TEST_F(CommandLineTest, WordsByPosition) {
  // Absent words come back as month 1 with journal, entity and year 0; a month of 3.5 rounds to 4
  // but 2.5 to 2, half to even; only an upper-case "/T" is read as a user.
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
    // Preset to -1, a value no case expects, so a field the parser left unwritten cannot match.
    std::int32_t journal = -1;
    std::int16_t month = -1, entity = -1, year = -1;
    std::string user, password;
    bool passed = false;
    CommandLine::ParseCommandLine(c.line, journal, month, entity, year, user, password, passed);
    EXPECT_EQ(journal, c.journal) << c.name;
    EXPECT_EQ(month, c.month) << c.name;
    EXPECT_EQ(entity, c.entity) << c.name;
    EXPECT_EQ(year, c.year) << c.name;
    EXPECT_EQ(user, c.user) << c.name;
    EXPECT_EQ(password, c.password) << c.name;
    EXPECT_EQ(passed, c.passed) << c.name;
  }
  // After the loop the connection holds entity 1 and year 2004, the values given by every case
  // that names them.
  EXPECT_EQ(LedgerConnection::CurrentEntityNo(), 1);
  EXPECT_EQ(LedgerConnection::CurrentYear(), 2004);
}

TEST_F(CommandLineTest, AMonthThatIsNoNumberIsAnError) {
  std::int32_t journal = 0;
  std::int16_t month = 0, entity = 0, year = 0;
  std::string user, password;
  // Preset true: the flag ends false after the throw, so this failed parse does not read as
  // passed.
  bool passed = true;
  try {
    CommandLine::ParseCommandLine("12 x 1 2004", journal, month, entity, year, user, password, passed);
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::TypeMismatch);
  }
  EXPECT_FALSE(passed);
}

// The password word is overwritten where the process keeps its arguments once they are read;
// the settings word counts no position, and every other word stays as it was.
TEST_F(CommandLineTest, ThePasswordWordIsWipedFromTheArguments) {
  // Writable arrays, since WipePasswordArgument overwrites the password word in place.
  char program[] = "/opt/korvane", journal[] = "12", settings[] = "hvsqlini=/tmp/hvsql.ini", month[] = "3",
       entity[] = "1", year[] = "2004", user[] = "alex", password[] = "c2VjcmV0";
  char* argv[] = {program, journal, settings, month, entity, year, user, password};
  // Joined before the wipe, so the later parse still sees the real password word.
  const std::string line = CommandLine::JoinArguments(8, argv);
  CommandLine::WipePasswordArgument(8, argv);
  // The eight-character word becomes eight x's, keeping its length.
  EXPECT_STREQ(argv[7], "xxxxxxxx");
  EXPECT_EQ(CommandLine::JoinArguments(8, argv), "12 hvsqlini=/tmp/hvsql.ini 3 1 2004 alex xxxxxxxx");
  std::int32_t j = 0;
  std::int16_t m = 0, e = 0, y = 0;
  std::string name, decoded;
  bool passed = false;
  CommandLine::ParseCommandLine(line, j, m, e, y, name, decoded, passed);
  EXPECT_EQ(decoded, "secret");
  // Without a password word nothing changes.
  char* shorter[] = {program, journal, month, entity, year, user};
  // With six arguments the last word is the user, so there is no password word to wipe.
  CommandLine::WipePasswordArgument(6, shorter);
  EXPECT_EQ(CommandLine::JoinArguments(6, shorter), "12 3 1 2004 alex");
}

TEST_F(CommandLineTest, ArgumentsJoinedAsOneText) {
  const char* argv[] = {"/opt/korvane", "12", "3", "/t", "", "hvsqlini=/tmp/a b/hvsql.ini"};
  // argv[0] is left out; an empty argument is written as "" and one holding a space is wrapped in
  // quotes.
  EXPECT_EQ(CommandLine::JoinArguments(6, argv), "12 3 /t \"\" \"hvsqlini=/tmp/a b/hvsql.ini\"");
  EXPECT_EQ(CommandLine::UsageMessage("korvane"), "No parameters passed.\r\nkorvane Journal# Month# Entity# Year");
}

}  // namespace
