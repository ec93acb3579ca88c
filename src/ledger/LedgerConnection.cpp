#include "ledger/LedgerConnection.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "desktop/HelpPages.h"
#include "desktop/ProgramSettings.h"
#include "ledger/DatabaseVersion.h"
#include "ledger/QueryRunner.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace LedgerConnection {
namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* PasswordClause = ";Jet OLEDB:Database Password=";
constexpr const char* FirstProbePassword = "x";
constexpr const char* SecondProbePassword = "y";
constexpr float PasswordlessVersionLimit = 8.8405f;

struct State {
  std::int16_t entity = 0;
  std::int16_t year = 0;
  std::string iniPath;
  std::optional<std::string> connect;
  std::optional<std::string> dbType;
  bool logOn = false;
  std::string logFile;
  std::shared_ptr<kv::Connection> connection;
  bool connected = false;
};

State& state() {
  static State s;
  return s;
}

std::string iniValue(const std::string& key) {
  return ProgramSettings::GetIniString(GetSQLIniPath(), "SQL", key);
}

// The database password comes from the settings; no password is built into the program.
std::string dbPassword() { return iniValue("DBPassword"); }

// The password quoted as the string needs it, so one holding ";" or "}" is read, and masked, whole.
std::string withAccessPassword(const std::string& connect, const std::string& password) {
  return GetDBType() == "ACCESS" ? connect + PasswordClause + kv::QuoteConnectionValue(password) : connect;
}

std::string withProgramFolder(const std::string& file) {
  std::string path = kv::AppPath();
  if (path.empty() || path.back() != '/') path += '/';
  return path + file;
}

bool hasFolder(const std::string& path) {
  return path.find('/') != std::string::npos || path.find('\\') != std::string::npos;
}

std::string connectionTrouble(const std::string& firstLine, const std::string& connect) {
  return firstLine + CrLf + kv::MaskPasswords(connect) + CrLf + CrLf +
         "Please start SQL server or correct connection string such as database name or folder for database.";
}

// A connection whose link to the server is gone (the server stopped, the session was killed)
// cannot run another statement: the loss is told here once, and every read and write that meets
// it afterwards fails without a message of its own.
void tellLostLink(const kv::RuntimeError& e, const std::string& database) {
  if (state().logOn) QueryRunner::SQLLog(0, "Connection lost" + kv::StrForm(static_cast<std::int64_t>(e.number())) +
                                                " " + e.description());
  MessageBoxes::AlertCritical("The connection to the database server was lost:" + std::string(CrLf) + e.description() +
                              CrLf + "database:" + database + CrLf + CrLf + "Nothing more can be read from or " +
                              "written to the ledger until " + Edition::ProductName + " is started again.");
}

// The password check of an Access database: one without a password accepts any password, so
// two different wrong ones both open it.
void securityStateCheck(const std::string& connect, const std::string& connectWithPassword) {
  if (CheckDatabaseState(connect, false)) return;
  float version = 0;
  DatabaseVersion::GetDBVersion(version);
  const bool oldLayout = version <= PasswordlessVersionLimit;
  const bool hasPassword = CheckDatabaseState(connectWithPassword, false);
  if (oldLayout || hasPassword) return;
  kv::MsgBox(
      "The Halvorn database is missing it's security settings.  Please contact customer support "
      "for assitance.");
  kv::EndProgramNow(kv::EndReason::AfterFailure);
}

}  // namespace

std::int16_t CurrentEntityNo() { return state().entity; }
void SetCurrentEntityNo(std::int16_t entity) { state().entity = entity; }
std::int16_t CurrentYear() { return state().year; }
void SetCurrentYear(std::int16_t year) { state().year = year; }
std::shared_ptr<kv::Connection>& SQLConnection() { return state().connection; }
bool IsConnected() { return state().connected; }
bool LedgerLost() { return state().connection && state().connection->linkLost(); }
bool SQLLogEnabled() { return state().logOn; }
const std::string& SQLLogFile() { return state().logFile; }

bool IsSQLIniSwitch(const std::string& word) { return kv::LCase(word).find("hvsqlini") != std::string::npos; }

bool ParseSQLIniSwitch(const std::string& word) {
  if (!IsSQLIniSwitch(word)) return false;
  const auto eq = word.find('=');
  if (eq != std::string::npos) {
    std::string path = word.substr(eq + 1);
    const auto second = path.find('=');
    if (second != std::string::npos) path.erase(second);
    SetSQLIniPath(TextEdits::StripQuotes(path));
  }
  return true;
}

void SetSQLIniPath(const std::string& path) { state().iniPath = path; }

std::string GetSQLIniPath() {
  State& s = state();
  if (s.iniPath.empty()) s.iniPath = withProgramFolder("hvsql.ini");
  if (!hasFolder(s.iniPath)) s.iniPath = withProgramFolder(s.iniPath);
  std::string path = s.iniPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  // A file this user may not read would give every setting as empty, and so the advice to set the
  // connection string in a file that holds one.
  if (kv::MayNotRead(path)) {
    kv::MsgBox("Unable to read file " + s.iniPath + CrLf + CrLf +
               "This user may not read it. Ask your administrator to let this user read it.");
    kv::EndProgramNow(kv::EndReason::AfterFailure);
  }
  // A FIFO at the name would hold the program at its first read, before any window shows; a folder
  // there is no file missing.
  struct stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  if (found && !S_ISREG(st.st_mode)) {
    kv::MsgBox("Unable to read file " + s.iniPath + CrLf + CrLf + "It is " + kv::NotPlainFileKind(st.st_mode) +
               ", not a plain file. Ask your administrator to put the settings file in its place.");
    kv::EndProgramNow(kv::EndReason::AfterFailure);
  }
  if (!found) {
    kv::MsgBox("Unable to find file " + s.iniPath);
    kv::EndProgramNow(kv::EndReason::AfterFailure);
  }
  // The next start reads it: no print or save of the user's may replace it.
  kv::KeepAsOwnFile(path);
  return path;
}

std::string GetSQLConnectString(bool reread, bool withPassword) {
  State& s = state();
  if (!s.connect || reread) {
    s.connect = iniValue("Connect");
    if (s.connect->empty()) {
      const std::string path = GetSQLIniPath();
      s.connect.reset();
      MessageBoxes::AlertCritical(
          std::string("No Connect string") + CrLf + CrLf +
          "Please reinstall or set SQL connection string in " + path + CrLf + "such as:" + CrLf +
          "[SQL]" + CrLf +
          "connect=DRIVER={MySQL ODBC 3.51 Driver};Server=localhost;UID=root;PWD=;Database=hv001;"
          "Persist Security Info=False" +
          CrLf + "or for access use:" + CrLf +
          "connect=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=hv001.mdb;Persist Security Info=False");
      HelpPages::CloseHelpAndEnd(kv::EndReason::AfterFailure);
    }
  }
  return withPassword ? *s.connect + PasswordClause + kv::QuoteConnectionValue(dbPassword()) : *s.connect;
}

std::string GetDBType() {
  State& s = state();
  if (!s.dbType) {
    std::string type = kv::UCase(iniValue("DBType"));
    if (type.empty()) {
      MessageBoxes::AlertCritical(std::string("No DBType string") + CrLf + CrLf +
                                 "Please reinstall or set SQL DBType string in " + GetSQLIniPath() +
                                 CrLf + "such as:" + CrLf + "[SQL]" + CrLf + "dbtype=access" + CrLf +
                                 CrLf + "Assuming " + "ACCESS");
      type = "ACCESS";
    }
    s.dbType = type;
  }
  return *s.dbType;
}

void ReadSQLLogSettings() {
  State& s = state();
  s.logOn = ProgramSettings::IniTextToBool(iniValue("SQLLogON"));
  // Kept as written: on this system letter case is part of a file name.
  s.logFile = iniValue("SQLLogFile");
}

int LockWaitSetting() {
  constexpr int Longest = 60000;
  const std::string text = kv::Trim(iniValue("LockWaitMs"));
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return kv::DefaultLockWaitMs;
  return text.size() > 5 ? Longest : std::min(std::stoi(text), Longest);
}

void EnsureConnection() {
  State& s = state();
  // A ledger that did not open and whose failure the user let go is not tried again: every table
  // access would show the same box.
  if (s.connected || LedgerLost()) return;
  ReadSQLLogSettings();
  OpenConnection(s.connection, s.connected, "");
}

void OpenConnection(std::shared_ptr<kv::Connection>& connection, bool& connected,
                    const std::string& password) {
  const std::string pw = password.empty() ? dbPassword() : password;
  connection = std::make_shared<kv::Connection>();
  std::string connect = GetSQLConnectString(false, false);
  std::string full = withAccessPassword(connect, pw);
  connection->Mode = 3;
  connection->LockWaitMs = LockWaitSetting();
  for (;;) {
    try {
      connection->Open(full, "", "", kv::AppPath());
      break;
    } catch (const kv::RuntimeError& e) {
      int answer;
      if (e.number() == kv::err::DbLocked) {
        answer = kv::MsgBox(
            connectionTrouble("Cannot connect to the database server using connection string: ", connect),
            kv::mb::AbortRetryIgnore + kv::mb::Critical + kv::mb::DefaultButton2, "Connection Error");
        if (answer == kv::mb::Abort) kv::EndProgramNow(kv::EndReason::AfterFailure);
        if (answer != kv::mb::Retry) connection->OpenFailureTold(e);
      } else if (e.number() == kv::err::DbLoginRefused) {
        answer = kv::MsgBox(
            connectionTrouble("The database has an incorrect password.  Please check your connection string: ",
                              connect),
            kv::mb::AbortRetryIgnore + kv::mb::Critical + kv::mb::DefaultButton2, "Connection Error");
        if (answer != kv::mb::Retry) kv::EndProgramNow(kv::EndReason::AfterFailure);
      } else {
        answer = kv::MsgBox("SQL Open Error" + kv::StrForm(static_cast<std::int64_t>(e.number())) + CrLf +
                                e.description() + CrLf + "database:" + connection->DefaultDatabase(),
                            kv::mb::AbortRetryIgnore);
        if (answer == kv::mb::Retry) continue;
        // Abort, and also Ignore: a connection that did not open is not taken as open; its
        // failure has been told, and every table access after it fails without a box of its own.
        connection->OpenFailureTold(e);
        return;
      }
      if (answer != kv::mb::Retry) return;
      connect = GetSQLConnectString(true, false);
      full = withAccessPassword(connect, pw);
    }
  }
  connected = true;
  connection->SetLinkLostHandler(
      [database = connection->DefaultDatabase()](const kv::RuntimeError& e) { tellLostLink(e, database); });
  if (state().logOn) QueryRunner::SQLLog(0, "OpenConnection: " + kv::MaskPasswords(full));
  securityStateCheck(connect, full);
}

bool CheckDatabaseState(const std::string& connectString, bool secondProbe) {
  if (GetDBType() != "ACCESS") return true;
  kv::Connection probe;
  for (;;) {
    try {
      probe.Open(connectString + PasswordClause + (secondProbe ? SecondProbePassword : FirstProbePassword),
                 "", "", kv::AppPath());
      probe.Close();
      return secondProbe ? false : CheckDatabaseState(connectString, true);
    } catch (const kv::RuntimeError& e) {
      if (e.number() == kv::err::DbLoginRefused) return true;
      const auto& c = state().connection;
      const int answer = kv::MsgBox("SQL Database state Check Error" +
                                        kv::StrForm(static_cast<std::int64_t>(e.number())) + CrLf +
                                        e.description() + CrLf + "database:" +
                                        (c ? c->DefaultDatabase() : std::string()),
                                    kv::mb::AbortRetryIgnore);
      if (answer != kv::mb::Retry) return false;
    }
  }
}

std::string StripMdbExtension(const std::string& name) {
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".mdb") == 0) return name.substr(0, name.size() - 4);
  return name;
}

std::string SQLQuoteName(const std::string& database, const std::string& name) {
  const bool mysql = GetDBType() == "MYSQL";
  const std::string open = mysql ? "`" : "[";
  const char close = mysql ? '`' : ']';
  // A closing quote inside a name is doubled, so no name can end the quoted part early.
  auto quote = [&](const std::string& n) {
    std::string out = open;
    for (char c : n) {
      out += c;
      if (c == close) out += close;
    }
    return out + close;
  };
  if (database.empty()) return quote(name);
  return quote(StripMdbExtension(database)) + "." + quote(name);
}

bool SQLTableExists(const std::string& table, std::shared_ptr<kv::Connection> connection) {
  try {
    if (!connection) {
      EnsureConnection();
      connection = state().connection;
    }
    kv::Recordset rs;
    rs.CursorLocation = 2;
    rs.CursorType = 1;
    rs.LockType = 3;
    rs.Open("SELECT * FROM " + table, connection);
    return true;
  } catch (const kv::RuntimeError&) {
    return false;
  }
}

void reset() { state() = State{}; }

}  // namespace LedgerConnection
