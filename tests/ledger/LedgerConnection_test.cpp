#include "ledger/LedgerConnection.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "BoxHook.h"
#include "DataFixture.h"
#include "platform/db/ConnectionString.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "support/UnixUsers.h"

namespace {

using namespace LedgerConnection;
using kvtest::DataFixture;

class Connecting : public DataFixture {};

TEST_P(Connecting, TheFirstTableAccessOpensTheConnectionAndTracesItWithoutThePassword) {
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  QueryRunner::RecordsetVar rs;
  QueryRunner::OpenTableRead("Accounts", rs);
  ASSERT_TRUE(IsConnected());
  const std::string when = kv::GeneralDate(kv::Now());
  EXPECT_EQ(trace(), when + ", 1,  1, Locktype= 0, OpenConnection: " + kv::MaskPasswords(ledger->connectString()) +
                         "\r\n" + when + ", 2,  1, Locktype= 2, OpenTableRead: Accounts CursorLocation= 2\r\n");
  EXPECT_EQ(trace().find("PWD=" + kv::ConnectionValue(ledger->connectString(), "PWD").value_or("-") + ";"),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(ledger->folder().file("trace.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An existing trace file is made readable by its owner only, and the trace goes on after what it
// held. One of more than one name is another file's too (here a group's options file, 0660): its
// mode stays, where it was closed to the group at its other name.
TEST_P(Connecting, AnExistingTraceFileIsMadeReadableByItsOwnerOnly) {
  struct Case {
    const char* name;
    const char* secondName;  // the file's other name, or none
    mode_t mode, after;
  };
  const Case cases[] = {{"one.log", nullptr, 0644, 0600}, {"two.log", "Demo.gdo", 0660, 0660}};
  setting("SQLLogON", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = ledger->folder().file(c.name);
    kv::WriteWholeFile(file, "earlier run\r\n", c.mode);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    if (c.secondName) {
      ASSERT_EQ(link(file.c_str(), ledger->folder().file(c.secondName).c_str()), 0);
    }
    LedgerConnection::reset();  // the next connection reads the trace's name
    QueryRunner::reset();
    setting("SQLLogFile", file);
    QueryRunner::RecordsetVar rs;
    QueryRunner::OpenTableRead("Accounts", rs);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after);
    const std::string written = kv::ReadWholeFile(file);
    EXPECT_EQ(written.rfind("earlier run\r\n", 0), 0u) << "the trace goes on after what it held";
    EXPECT_NE(written.find("OpenTableRead: Accounts"), std::string::npos);
  }
}

TEST_P(Connecting, TheLockWaitIsASettingInMilliseconds) {
  struct Case {
    const char* text;
    int ms;
  };
  const Case cases[] = {{"0", 0}, {"250", 250}, {" 40 ", 40}, {"", 300}, {"abc", 300}, {"-5", 300},
                        {"60000", 60000}, {"70000", 60000}, {"99999999999", 60000}};
  for (const Case& c : cases) {
    setting("LockWaitMs", c.text);
    EXPECT_EQ(LockWaitSetting(), c.ms) << "LockWaitMs=" << c.text;
  }
  setting("LockWaitMs", "120");
  EnsureConnection();
  EXPECT_EQ(SQLConnection()->LockWaitMs, 120);
}

// The password is the DBPassword setting; the trace and the connection messages show "****".
TEST_P(Connecting, TheDatabasePasswordIsNeverShown) {
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  setting("DBType", "ACCESS");
  setting("DBPassword", "s3cret");
  setDBVersion("8.8405");
  EnsureConnection();
  ASSERT_TRUE(IsConnected());
  // The security check then reads the layout version.
  const std::string when = kv::GeneralDate(kv::Now());
  EXPECT_EQ(trace(), when + ", 1,  1, Locktype= 0, OpenConnection: " + masked(ledger->connectString()) +
                         ";Jet OLEDB:Database Password=****\r\n" +
                         when + ", 2,  1, Locktype= 2, OpenTableRead: DBVersion CursorLocation= 2\r\n" +
                         when + ", 3,  1, Locktype= 2, SELECT *  FROM DBVersion\r\n" +
                         when + ", 4,  1, Locktype= 2, CloseTable: DBVersion\r\n");

  reset();
  const std::string bad = GetParam() == kv::Engine::SQLite
                              ? "Data Source=" + ledger->folder().file("missing.sqlite") + ";PWD=hunter2"
                              : ledger->connectString() + "_missing";
  setting("Connect", bad);
  ui->expectMsgBox("Cannot connect to the database server using connection string: \r\n" + masked(bad) +
                       "\r\n\r\nPlease start SQL server or correct connection string such as database name or "
                       "folder for database.",
                   kv::mb::Abort);
  EXPECT_THROW(EnsureConnection(), kv::ProgramEnded);
  EXPECT_EQ(trace().find("s3cret"), std::string::npos);
}

// A password that holds the string's separators is quoted: the trace masks all of it.
TEST_P(Connecting, ADatabasePasswordWithSeparatorsIsMaskedWhole) {
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  setting("DBType", "ACCESS");
  setting("DBPassword", "se;cr}et");
  setDBVersion("8.8405");
  EnsureConnection();
  ASSERT_TRUE(IsConnected());
  EXPECT_NE(trace().find("Jet OLEDB:Database Password=****\r\n"), std::string::npos) << trace();
  EXPECT_EQ(trace().find("cr}et"), std::string::npos) << trace();
}

// The settings name a file that is no database: the box says so, not that a server is down.
TEST_P(Connecting, ALedgerFileThatIsNoDatabaseSaysSo) {
  if (GetParam() != kv::Engine::SQLite) GTEST_SKIP() << "only an SQLite ledger is a file of its own";
  const std::string file = ledger->folder().file("notes.sqlite");
  kv::WriteWholeFile(file, std::string(4096, 'x'));
  setting("Connect", "Data Source=" + file);
  ui->expectMsgBox("SQL Open Error-2147287011\r\nThe file '" + file + "' is not a database.\r\ndatabase:",
                   kv::mb::Abort, kv::mb::AbortRetryIgnore);
  EnsureConnection();
  EXPECT_FALSE(IsConnected());
}

// A ledger that does not open is never taken as open. Ignore goes on without it: the failure was
// told, and no later table access tries again or shows a box of its own. Retry reads Connect
// again, so a corrected setting opens.
TEST_P(Connecting, AConnectionThatFailsToOpenIsNotTakenAsOpen) {
  const std::string bad = GetParam() == kv::Engine::SQLite
                              ? "Data Source=" + ledger->folder().file("missing.sqlite")
                              : ledger->connectString() + "_missing";
  const std::string box = "Cannot connect to the database server using connection string: \r\n" +
                          kv::MaskPasswords(bad) +
                          "\r\n\r\nPlease start SQL server or correct connection string such as database name or "
                          "folder for database.";
  setting("Connect", bad);
  ui->expectMsgBox(box, kv::mb::Ignore, kv::mb::AbortRetryIgnore + kv::mb::Critical + kv::mb::DefaultButton2,
                   std::string("Connection Error"));
  EnsureConnection();
  EXPECT_FALSE(IsConnected());
  EXPECT_TRUE(LedgerLost());
  EnsureConnection();
  QueryRunner::RecordsetVar rs;
  QueryRunner::OpenTable("Address", rs);
  std::int32_t failed = 0;
  QueryRunner::SQLOpenQuery(kv::SqlText("SELECT * FROM Address"), rs, failed);
  EXPECT_FALSE(SQLTableExists("Address"));
  EXPECT_FALSE(IsConnected());
  EXPECT_TRUE(ui->allAnswered());

  reset();
  setting("Connect", bad);
  kvtest::BoxHook corrected(*ui, [&](const std::string&) { setting("Connect", ledger->connectString()); });
  ui->expectMsgBox(box, kv::mb::Retry);
  EnsureConnection();
  EXPECT_TRUE(IsConnected());
  EXPECT_FALSE(LedgerLost());
  EXPECT_TRUE(SQLConnection()->isOpen());
}

TEST_P(Connecting, ARefusedLoginEndsTheProgramUnlessRetried) {
  if (GetParam() == kv::Engine::SQLite) GTEST_SKIP() << "an SQLite file has no logins to refuse";
  std::string wrong = ledger->connectString();
  wrong.replace(wrong.find("PWD="), 4, "PWD=wrong");
  setting("Connect", wrong);
  ui->expectMsgBox("The database has an incorrect password.  Please check your connection string: \r\n" +
                       kv::MaskPasswords(wrong) +
                       "\r\n\r\nPlease start SQL server or correct connection string such as database name or "
                       "folder for database.",
                   kv::mb::Ignore);
  EXPECT_THROW(EnsureConnection(), kv::ProgramEnded);
  EXPECT_FALSE(IsConnected());
}

TEST_P(Connecting, AnAccessDatabaseWithoutAPasswordNeedsAnOldLayout) {
  setting("DBType", "access");
  setDBVersion("8.8405");
  EnsureConnection();
  EXPECT_TRUE(IsConnected());

  reset();
  setDBVersion("8.85");
  ui->expectMsgBox("The Halvorn database is missing it's security settings.  Please contact customer support for "
                   "assitance.");
  EXPECT_THROW(EnsureConnection(), kv::ProgramEnded);
}

TEST_P(Connecting, SQLTableExistsAnswersWithoutAMessage) {
  EXPECT_TRUE(SQLTableExists("Address"));
  EXPECT_FALSE(SQLTableExists("NoSuchTable"));
  EXPECT_FALSE(SQLTableExists("Address WHERE"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Connecting, kvtest::AllEngines(), kvtest::EngineName);

// Settings and names need no database; they run on SQLite only.
class Settings : public DataFixture {};

TEST_P(Settings, TheCommandLineWordNamesTheSettingsFile) {
  const std::string dir = ledger->folder().path();
  for (const char* name : {"my.ini", "q.ini", "s.ini"}) ledger->folder().write(name, "[SQL]\n");
  struct Case {
    std::string word;
    bool isSwitch;
    std::string path;  // the stored path afterwards
  };
  const Case cases[] = {
      {"/HVSQLINI=" + dir + "/my.ini", true, dir + "/my.ini"},
      {"hvsqlini=\"" + dir + "/q.ini\"", true, dir + "/q.ini"},
      {"HvSqlIni='" + dir + "/s.ini'=x", true, dir + "/s.ini"},
      {"hvsqlini", true, dir + "/s.ini"},
      {"Journal", false, dir + "/s.ini"},
      {"hvsqlini=hvsql.ini", true, ini},  // a bare name lies in the program folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ParseSQLIniSwitch(c.word), c.isSwitch);
    EXPECT_EQ(GetSQLIniPath(), c.path);
  }
}

TEST_P(Settings, AMissingSettingsFileEndsTheProgram) {
  SetSQLIniPath(ledger->folder().file("none.ini"));
  ui->expectMsgBox("Unable to find file " + ledger->folder().file("none.ini"), kv::mb::OK, kv::mb::OKOnly);
  EXPECT_THROW(GetSQLIniPath(), kv::ProgramEnded);
}

// What stands at the settings file's name in place of a plain file is told as what it is, and the
// program ends as after a failure (its exit status 1, where it was 0): a FIFO, where its first
// read waited for a writer with no window shown; a folder, where it was told as a file not found;
// a socket.
TEST_P(Settings, ASettingsFileThatIsNoPlainFileIsToldAndEndsTheProgram) {
  struct Case {
    const char* kind;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a FIFO (a pipe to another program)", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
      {"a socket",
       [](const std::string& at) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(at.size(), sizeof address.sun_path);
         std::copy(at.begin(), at.end(), address.sun_path);
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::filesystem::remove(ini);
    c.make(ini);
    ui->expectMsgBox("Unable to read file " + ini + "\r\n\r\nIt is " + c.kind +
                         ", not a plain file. Ask your administrator to put the settings file in its place.",
                     kv::mb::OK, kv::mb::OKOnly);
    EXPECT_THROW(GetSQLConnectString(true, false), kv::ProgramEnded);
    EXPECT_EQ(kv::LastEndReason(), kv::EndReason::AfterFailure) << "a failure the program told";
    EXPECT_TRUE(ui->allAnswered());
  }
}

// A settings file this user may not read is named, and so is why, where the user was told to set a
// connection string that the file holds: a file its owner only may read, and one in a folder this
// user may not enter (told before as a file not found).
TEST_P(Settings, ASettingsFileThisUserMayNotReadIsToldAsSuch) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  struct Case {
    const char* name;
    mode_t folder, file;
  };
  const Case cases[] = {{"readable by its owner only", 0755, 0600}, {"in a folder closed to others", 0700, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod(ledger->folder().path().c_str(), c.folder), 0);
    ASSERT_EQ(chmod(ini.c_str(), c.file), 0);
    const std::string said = kvtest::AsUser(kvtest::kFirstUser, [&] {
      ui->expectMsgBox("Unable to read file " + ini +
                           "\r\n\r\nThis user may not read it. Ask your administrator to let this user read it.",
                       kv::mb::OK, kv::mb::OKOnly);
      try {
        GetSQLConnectString(true, false);
      } catch (const kv::ProgramEnded&) {
        return std::string("ended");
      }
      return std::string("went on");
    });
    EXPECT_EQ(said, "ended");
  }
}

TEST_P(Settings, AMissingConnectStringEndsTheProgram) {
  setting("Connect", "");
  ui->expectMsgBox("No Connect string\r\n\r\nPlease reinstall or set SQL connection string in " + ini +
                       "\r\nsuch as:\r\n[SQL]\r\nconnect=DRIVER={MySQL ODBC 3.51 Driver};Server=localhost;UID=root;"
                       "PWD=;Database=hv001;Persist Security Info=False\r\nor for access use:\r\nconnect=Provider="
                       "Microsoft.Jet.OLEDB.4.0;Data Source=hv001.mdb;Persist Security Info=False",
                   kv::mb::OK, kv::mb::Critical);
  EXPECT_THROW(GetSQLConnectString(false, false), kv::ProgramEnded);
}

TEST_P(Settings, TheDatabaseTypeAndThePasswordSetting) {
  setting("DBType", "");
  ui->expectMsgBox("No DBType string\r\n\r\nPlease reinstall or set SQL DBType string in " + ini +
                   "\r\nsuch as:\r\n[SQL]\r\ndbtype=access\r\n\r\nAssuming ACCESS");
  EXPECT_EQ(GetDBType(), "ACCESS");
  EXPECT_EQ(GetDBType(), "ACCESS") << "the message shows once";
  setting("DBPassword", "s3cret");
  EXPECT_EQ(GetSQLConnectString(false, true), ledger->connectString() + ";Jet OLEDB:Database Password=s3cret");
  setting("SQLLogON", "TRUE");
  ReadSQLLogSettings();
  EXPECT_FALSE(SQLLogEnabled());
}

TEST_P(Settings, NamesAreQuotedForTheDatabaseType) {
  struct Case {
    const char* dbType;
    const char* database;
    const char* name;
    const char* quoted;
  };
  const Case cases[] = {
      {"ACCESS", "hv001.mdb", "Entity", "[hv001].[Entity]"},
      {"ACCESS", "hv001.MDB", "Entity", "[hv001.MDB].[Entity]"},
      {"SQLITE", "", "Entity", "[Entity]"},
      {"SQLITE", "a]b", "x]y", "[a]]b].[x]]y]"},
      {"MYSQL", "hv001", "Entity", "`hv001`.`Entity`"},
      {"mysql", "h`v", "Entity", "`h``v`.`Entity`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    reset();
    setting("DBType", c.dbType);
    EXPECT_EQ(SQLQuoteName(c.database, c.name), c.quoted);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Settings, ::testing::Values(kv::Engine::SQLite), kvtest::EngineName);

}  // namespace
