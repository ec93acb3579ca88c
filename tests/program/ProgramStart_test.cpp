// The program entry on the demo ledger: the command lines it refuses with the usage message, the
// error box of a Month# that is no number, the regional separators, the user check, and the
// register window it shows.
#include <gtest/gtest.h>

#include "base/Base64.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
#include "program/ProgramStart.h"
#include "register/RegisterWindowFixture.h"
#include "users/UserProfiles.h"

namespace {

namespace mb = kv::mb;
// The refusal for a line that lacks a Month#: no word is named.
const char* const kUsage = "No parameters passed.\r\nkorvane Journal# Month# Entity# Year";

// Every test runs once per engine, on the register window fixture's demo ledger.
class ProgramEntry : public kvtest::RegisterWindowTest {};

// One refused command line, its trace name, and the exact text of the box it must show.
struct RefusedCase {
  const char* name;
  const char* line;
  const char* message;
};

// Without a Month# the usage message; with one, the message names the word that is wrong.
TEST_P(ProgramEntry, RefusesIncompleteStartsNamingTheWrongWord) {
  const std::string usage = "\r\nkorvane Journal# Month# Entity# Year";
  const std::string month13 = "Month# 13 is not a month from 1 to 12." + usage;
  const std::string entity = "Entity# 0 is not an entity number." + usage;
  const std::string year = "Year 0 is not a year." + usage;
  // Missing words read as 0: "12 3" is told about the entity, which is checked before the year,
  // and "12 13 1" about the month, which is checked before a missing year. An hvsqlini= word in
  // the fourth position is taken as the year, so it is refused as "Year 0".
  const RefusedCase cases[] = {
      {"Empty", "", kUsage},
      {"OnlyBlanks", "   ", kUsage},
      {"JournalOnly", "12", kUsage},
      {"NoEntity", "12 3", entity.c_str()},  // entity and year 0: no ledger row belongs to them
      {"EntityZero", "12 3 0 2024", entity.c_str()},
      {"NoYear", "12 3 1", year.c_str()},
      {"YearNotANumber", "12 3 1 x", year.c_str()},
      {"MonthThirteen", "12 13 1 2024", month13.c_str()},
      {"MonthThirteenBeforeAMissingYear", "12 13 1", month13.c_str()},
      {"SettingsWordIsNoPosition", "12 3 1 hvsqlini=/nowhere/hvsql.ini", year.c_str()},
  };
  // Each refusal must end as AfterFailure with no register window made and nothing loaded.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui->expectMsgBox(c.message, mb::OK, mb::OKOnly, "Korvane");
    EXPECT_EQ(ProgramStart::Main(c.line, "korvane"), kv::EndReason::AfterFailure) << "a failed start, told";
    EXPECT_FALSE(RegisterWindow::exists());
    EXPECT_EQ(loads, 0);
  }
  // Zero and negative months get the month message too; here only the box is checked, not the end
  // reason.
  for (const char* month : {"0", "-1"}) {
    ui->expectMsgBox("Month# " + std::string(month) + " is not a month from 1 to 12." + usage, mb::OK, mb::OKOnly,
                     "Korvane");
    ProgramStart::Main("12 " + std::string(month) + " 1 2024", "korvane");
  }
}

TEST_P(ProgramEntry, AMonthThatIsNoNumberShowsTheErrorBox) {
  // Ignore lets the start go on, and it then stops with the usage message because "x" gives no
  // month; Abort ends the start as a failure.
  ui->expectMsgBox("Error:  13\r\nType mismatch", mb::Ignore);
  ui->expectMsgBox(kUsage);
  ProgramStart::Main("12 x 1 2024", "korvane");
  ui->expectMsgBox("Error:  13\r\nType mismatch", mb::Abort);
  EXPECT_EQ(ProgramStart::Main("12 x 1 2024", "korvane"), kv::EndReason::AfterFailure);
  EXPECT_FALSE(RegisterWindow::exists());
}

TEST_P(ProgramEntry, StartsTheRegisterForTheJournalAndMonth) {
  // The extra /t, the empty quoted word and the hvsqlini= word do not stop the start; month 3,
  // entity 1 and year 2024 are the fixture's start values.
  EXPECT_EQ(start(" /t \"\" hvsqlini=" + ini), kv::EndReason::Done);
  EXPECT_EQ(Session::JournalAccountNo(), journal());
  EXPECT_EQ(Session::CurrentMonth(), 3);
  EXPECT_EQ(LedgerConnection::CurrentEntityNo(), 1);
  EXPECT_EQ(LedgerConnection::CurrentYear(), 2024);
  EXPECT_EQ(Session::TrnOptionsFileName(), Session::CurrentEntityName() + ".gdo");
  EXPECT_EQ(Register::GetJournalAccountNo(), journal());
  ASSERT_TRUE(RegisterWindow::exists());
  EXPECT_TRUE(window().Visible());
  EXPECT_EQ(loads, 1);
}

TEST_P(ProgramEntry, NumbersShowWithTheSeparatorsOfWinIni) {
  const std::string winIni = windows.file("WIN.INI");
  // A zero return means the WIN.INI write failed; the ASSERT stops the test there rather than
  // letting it check the defaults.
  ASSERT_NE(kv::WritePrivateProfileString("Intl", "sThousand", ".", winIni), 0);
  ASSERT_NE(kv::WritePrivateProfileString("Intl", "sDecimal", ",", winIni), 0);
  start();
  EXPECT_EQ(kv::RegionalSeparators().thousands, ".");
  EXPECT_EQ(kv::RegionalSeparators().decimal, ",");
  // The statement panel of the first row, the rent check, shows its amount that way.
  EXPECT_EQ(window().lblBrokerStmt(6).Caption(), "Amount: -1.450,00");
}

TEST_P(ProgramEntry, SeparatorsThatCannotBeToldApartKeepTheDefaults) {
  const std::string winIni = windows.file("WIN.INI");
  // With both separators set to "," the two cannot be told apart, so "," and "." are kept. The
  // empty command line shows that the separators are settled before the line is refused.
  ASSERT_NE(kv::WritePrivateProfileString("Intl", "sThousand", ",", winIni), 0);
  ASSERT_NE(kv::WritePrivateProfileString("Intl", "sDecimal", ",", winIni), 0);
  ui->expectMsgBox(kUsage);
  ProgramStart::Main("", "korvane");
  EXPECT_EQ(kv::RegionalSeparators().thousands, ",");
  EXPECT_EQ(kv::RegionalSeparators().decimal, ".");
}

TEST_P(ProgramEntry, WithProfilesOnlyAValidUserStarts) {
  // One profile, CLERK with password pw and a right on function 809; resetting the module makes
  // the next start read it.
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "pw", .cleared = {{809, kvtest::RightView}}}});
  UserProfiles::reset();
  ui->expectMsgBox("User name:\r\nNobody\r\nis not valid.\r\n\r\nTry again using a valid user name.");
  // The password is passed Base64-encoded; an unknown name ends the program by throwing
  // ProgramEnded.
  EXPECT_THROW(start(" Nobody " + Base64::EncodeStr64("pw")), kv::ProgramEnded);
  EXPECT_EQ(kv::LastEndReason(), kv::EndReason::AfterFailure);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(RegisterWindow::exists() && RegisterWindow::instance().Loaded());

  UserProfiles::reset();
  // "clerk" and "PW" are accepted for CLERK and pw, so both name and password match here without
  // regard to case; the menus then show the profile's rights.
  start(" clerk " + Base64::EncodeStr64("PW"));
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(window().mnuHelpAbout.Enabled());
  EXPECT_TRUE(window().mnuShowToolBar.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramEntry, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
