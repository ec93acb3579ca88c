/*
 * Checks the layer between the program and its two database engines. ParseConnectionString turns
 * one text into ConnectionSettings, choosing SQLite when the text names a file and MariaDB when it
 * names a server, while MaskPasswords, ConnectionValue and QuoteConnectionValue have to agree on
 * where a quoted value ends. The dialect helpers give one statement each engine's form, and dberr
 * maps each engine's error codes onto the program's error numbers and reads a refused value's
 * table, column and bytes from MariaDB's text. One test walks all of Unicode to check that
 * upper-casing keeps to the agreed alphabets.
 */
#include "platform/db/ConnectionString.h"

#include <gtest/gtest.h>

#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"

namespace kv {
namespace {

TEST(ConnectionString, TheStringChoosesTheDriver) {
  struct Case {
    const char* text;
    Engine engine;
    const char* file;
    const char* host;
    const char* database;
  };
  // A relative file is joined to the folder given as the second argument, hv001.mdb becoming
  // /prog/hv001.mdb; backslashes become slashes, keys match in any case, and Database names a file
  // without a Server but the database with one.
  const Case cases[] = {
      {"Data Source=/data/hv001.sqlite", Engine::SQLite, "/data/hv001.sqlite", "", ""},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=hv001.mdb;Persist Security Info=False",
       Engine::SQLite, "/prog/hv001.mdb", "", ""},
      {"Database=\\data\\hv.sqlite", Engine::SQLite, "/data/hv.sqlite", "", ""},
      {"DRIVER={MySQL ODBC 3.51 Driver};Server=db.local;UID=root;PWD=;Database=hv001;Persist Security Info=False",
       Engine::MariaDB, "", "db.local", "hv001"},
      {"server=127.0.0.1; port=3307; uid=me; pwd='a;b'", Engine::MariaDB, "", "127.0.0.1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ConnectionSettings s = ParseConnectionString(c.text, "/prog");
    EXPECT_EQ(s.engine, c.engine);
    EXPECT_EQ(s.file, c.file);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.database, c.database);
  }
  // Inside single quotes a semicolon is part of the value, so pwd='a;b' reads as a;b, and the port
  // text 3307 becomes a number.
  ConnectionSettings s = ParseConnectionString("server=127.0.0.1; port=3307; uid=me; pwd='a;b'", "");
  EXPECT_EQ(s.port, 3307u);
  EXPECT_EQ(s.user, "me");
  EXPECT_EQ(s.password, "a;b");
  // A text naming neither a file nor a server is refused with a RuntimeError.
  EXPECT_THROW(ParseConnectionString("Persist Security Info=False", ""), RuntimeError);
}

TEST(ConnectionString, PasswordsAreMasked) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // PWD, Password and the longer Database Password key all have their value masked as ****,
  // whatever quoting surrounds it; an empty password stays empty, and a text without one passes
  // unchanged.
  const Case cases[] = {
      {"Server=h;UID=root;PWD=secret;Database=hv001", "Server=h;UID=root;PWD=****;Database=hv001"},
      {"Data Source=hv.mdb;Jet OLEDB:Database Password=abc", "Data Source=hv.mdb;Jet OLEDB:Database Password=****"},
      {"Server=h;Password={p;w}", "Server=h;Password=****"},
      {"Server=h;PWD=;Database=x", "Server=h;PWD=;Database=x"},
      {"Data Source=/a/b.sqlite", "Data Source=/a/b.sqlite"},
      // A closing character written twice belongs to the value: nothing of the password shows.
      {"Server=h;PWD={Xq7}}c123};UID=u", "Server=h;PWD=****;UID=u"},
      {"Server=h;PWD='it''s;me';UID=u", "Server=h;PWD=****;UID=u"},
      {"Server=h;PWD=\"a\"\"b\"", "Server=h;PWD=****"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskPasswords(c.text), c.masked) << c.text;
  // {Xq7}}c123} holds Xq7}c123: the doubled brace is one brace, and the value ends only at the
  // single one before the semicolon.
  EXPECT_EQ(ParseConnectionString("Server=h;PWD={Xq7}}c123};UID=u", "").password, "Xq7}c123");
  EXPECT_EQ(ParseConnectionString("Server=h;PWD='it''s;me';UID=u", "").user, "u");
  // The key is found in any case, and the doubled apostrophe reads as one.
  EXPECT_EQ(ConnectionValue("Server=h;PWD='it''s;me'", "pwd"), "it's;me");
  // A value quoted for a string reads back whole and is masked whole.
  for (const std::string value : {"plain", "a;b", "Xq7}c", "{x}", " lead", "it's"}) {
    // Each value is quoted and placed before ;X=1, and must read back unchanged, so the quoting
    // has to cover semicolons, braces, a leading blank and an apostrophe.
    const std::string text = "Data Source=a.mdb;Jet OLEDB:Database Password=" + QuoteConnectionValue(value) + ";X=1";
    EXPECT_EQ(ConnectionValue(text, "Jet OLEDB:Database Password"), value);
    EXPECT_EQ(MaskPasswords(text), "Data Source=a.mdb;Jet OLEDB:Database Password=****;X=1");
  }
}

TEST(Dialect, DifferencesBetweenTheEngines) {
  // BEGIN IMMEDIATE makes SQLite take its write lock when the transaction starts instead of at the
  // first write.
  EXPECT_EQ(dialect::BeginTransaction(Engine::SQLite), "BEGIN IMMEDIATE");
  EXPECT_EQ(dialect::BeginTransaction(Engine::MariaDB), "START TRANSACTION");
  // FOR UPDATE replaces the final semicolon on MariaDB only, and only when asked; otherwise the
  // text, semicolon and all, is untouched.
  EXPECT_EQ(dialect::WithRowLocks(Engine::MariaDB, "SELECT * FROM AccountIdx;", true),
            "SELECT * FROM AccountIdx FOR UPDATE");
  EXPECT_EQ(dialect::WithRowLocks(Engine::MariaDB, "SELECT * FROM AccountIdx;", false),
            "SELECT * FROM AccountIdx;");
  EXPECT_EQ(dialect::WithRowLocks(Engine::SQLite, "SELECT 1", true), "SELECT 1");
  // Each engine quotes with its own mark, and a mark inside the name is doubled.
  EXPECT_EQ(dialect::QuoteIdentifier(Engine::MariaDB, "a`b"), "`a``b`");
  EXPECT_EQ(dialect::QuoteIdentifier(Engine::SQLite, "a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(dialect::WithoutEndingSemicolon("SELECT 1; ;  "), "SELECT 1");
  // On SQLite, LEFT and RIGHT calls become KV_LEFT and KV_RIGHT in any case and with a blank
  // before the bracket, while LEFT inside a string, or in LEFT JOIN with no bracket after it,
  // stays.
  EXPECT_EQ(dialect::WithPortableFunctions(Engine::SQLite,
                                           "SELECT LEFT(a,4), left (b, 2), 'LEFT(' FROM t LEFT JOIN u"),
            "SELECT KV_LEFT(a,4), KV_LEFT (b, 2), 'LEFT(' FROM t LEFT JOIN u");
  EXPECT_EQ(dialect::WithPortableFunctions(Engine::MariaDB, "SELECT LEFT(a,4)"), "SELECT LEFT(a,4)");
  // Statements without either word pass as they are; a NUL earlier in the text hides no call.
  EXPECT_EQ(dialect::WithPortableFunctions(Engine::SQLite, "SELECT Leftover, aRIGHTb FROM t WHERE a = ?"),
            "SELECT Leftover, aRIGHTb FROM t WHERE a = ?");
  EXPECT_EQ(dialect::WithPortableFunctions(Engine::SQLite, "UPDATE t SET a = 1"), "UPDATE t SET a = 1");
  // Both lengths include the literals' closing NUL, so the embedded NUL is kept; they differ by 3,
  // the KV_ added after it.
  EXPECT_EQ(dialect::WithPortableFunctions(Engine::SQLite, std::string("SELECT '\0', Right(a, 2)", 24)),
            std::string("SELECT '\0', KV_RIGHT(a, 2)", 27));
  // MariaDB's lock wait in whole seconds, rounded up; 0 stays 0.
  for (const auto& [ms, seconds] : {std::pair{0, "0"}, {1, "1"}, {300, "1"}, {1000, "1"}, {1001, "2"}})
    EXPECT_EQ(dialect::SessionSetup(Engine::MariaDB, ms).back(),
              std::string("SET SESSION innodb_lock_wait_timeout = ") + seconds)
        << ms << " ms";
  // SQLite needs no session statements; for MariaDB the loop above checks only the last one, the
  // lock wait, where 1001 ms rounds up to 2 seconds.
  EXPECT_TRUE(dialect::SessionSetup(Engine::SQLite, 300).empty());
  // IsSelect skips leading blanks and a bracket and ignores case, but needs the whole word:
  // SELECTED is no select.
  EXPECT_TRUE(dialect::IsSelect("  select * from x"));
  EXPECT_TRUE(dialect::IsSelect("(SELECT 1)"));
  EXPECT_FALSE(dialect::IsSelect("UPDATE x SET a=1"));
  EXPECT_FALSE(dialect::IsSelect("SELECTED"));
  // INSERT, UPDATE, DELETE and REPLACE count as writes in any case and as whole words; savepoints
  // and commits do not.
  for (const char* write : {"INSERT INTO t VALUES (1)", " update t set a=1", "DELETE FROM t", "Replace INTO t VALUES (1)"})
    EXPECT_TRUE(dialect::IsWrite(write)) << write;
  for (const char* other : {"SELECT * FROM t", "SAVEPOINT kv1", "COMMIT", "UPDATED"})
    EXPECT_FALSE(dialect::IsWrite(other)) << other;
  EXPECT_FALSE(dialect::UpdateTakesOrderBy(Engine::SQLite));
  EXPECT_TRUE(dialect::UpdateTakesOrderBy(Engine::MariaDB));
  EXPECT_EQ(dialect::Savepoint("kv1"), "SAVEPOINT kv1");
  EXPECT_EQ(dialect::ReleaseSavepoint("kv1"), "RELEASE SAVEPOINT kv1");
  EXPECT_EQ(dialect::RollbackToSavepoint("kv1"), "ROLLBACK TO SAVEPOINT kv1");
}

// Lock and deadlock codes from both engines become DbLocked with the one LockedText; duplicate
// keys and a refused MariaDB connection also become DbLocked, the latter keeping its engine text.
TEST(DbErrors, EngineCodesMapOntoTheTestedNumbers) {
  struct Case {
    const char* name;
    RuntimeError error;
    long number;
    const char* description;  // nullptr: the engine's text is kept
  };
  // 10 | (4 << 8) is 1034, an extended SQLite code whose low byte is 10; 1555 and 1299 share the
  // low byte 19 yet map to different numbers, so the mapping looks at more than the low byte.
  const Case cases[] = {
      {"sqlite busy", dberr::FromSqlite(5, "database is locked"), err::DbLocked, dberr::LockedText},
      {"sqlite locked", dberr::FromSqlite(6, "table is locked"), err::DbLocked, dberr::LockedText},
      {"sqlite duplicate", dberr::FromSqlite(1555, "UNIQUE constraint failed"), err::DbLocked, nullptr},
      {"sqlite no table", dberr::FromSqlite(1, "no such table: X"), dberr::NoSuchTable, "no such table: X"},
      {"sqlite syntax", dberr::FromSqlite(1, "near \"x\": syntax error"), dberr::CommandError, nullptr},
      {"maria lock wait", dberr::FromMariaDb(1205, "Lock wait timeout exceeded"), err::DbLocked, dberr::LockedText},
      {"maria deadlock", dberr::FromMariaDb(1213, "Deadlock found"), err::DbLocked, dberr::LockedText},
      {"maria login", dberr::FromMariaDb(1045, "Access denied"), err::DbLoginRefused, "Access denied"},
      {"maria duplicate", dberr::FromMariaDb(1062, "Duplicate entry"), err::DbLocked, nullptr},
      {"maria no server", dberr::FromMariaDb(2003, "Can't connect"), err::DbLocked, "Can't connect"},
      // A database that cannot take the write is no lock: nothing waits it out, and its text stays.
      {"sqlite read only", dberr::FromSqlite(8, "attempt to write a readonly database"), dberr::ReadOnly,
       "attempt to write a readonly database"},
      {"sqlite disk full", dberr::FromSqlite(13, "database or disk is full"), dberr::DiskFull, nullptr},
      {"sqlite I/O", dberr::FromSqlite(10 | (4 << 8), "disk I/O error"), dberr::StorageFault, "disk I/O error"},
      {"sqlite not a database", dberr::FromSqlite(26, "file is not a database"), dberr::StorageFault, nullptr},
      {"sqlite not null", dberr::FromSqlite(1299, "NOT NULL constraint failed"), dberr::CommandError, nullptr},
      {"maria read only", dberr::FromMariaDb(1792, "Cannot execute statement in a READ ONLY transaction"),
       dberr::ReadOnly, nullptr},
      {"maria disk full", dberr::FromMariaDb(1021, "Disk full"), dberr::DiskFull, nullptr},
      // A value its column cannot hold is its own failure: told as such, never run again as it is.
      {"maria string value", dberr::FromMariaDb(1366, "Incorrect string value"), dberr::ValueNotHeld, nullptr},
      {"maria too long", dberr::FromMariaDb(1406, "Data too long for column 'Pay_Name' at row 1"), dberr::ValueNotHeld,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Where description is nullptr only the number is compared.
    EXPECT_EQ(c.error.number(), c.number);
    if (c.description) {
      EXPECT_EQ(c.error.description(), c.description);
    }
  }
  // A duplicate key reads the same on both engines, MariaDB's 1062 and SQLite's 2067 alike.
  EXPECT_EQ(dberr::FromMariaDb(1062, "x").description(), dberr::FromSqlite(2067, "y").description());
}

// The program's upper case folds no character outside the alphabets the server upper-cases alike
// into a capital inside them (tools/unicode/upper_case_table.py keeps such characters as they are):
// a look-up reads the ways of writing a name's letters within those alphabets only.
TEST(Dialect, NoCharacterOutsideTheAgreedAlphabetsUpperCasesIntoThem) {
  // Every code point from 1 to 0x10FFFF is tried, over a million characters; NUL is left out.
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (!dialect::InAgreedCase(c) && UpperChar(c) != c) {
      EXPECT_FALSE(dialect::InAgreedCase(UpperChar(c))) << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(UpperChar(U'\u03C2'), U'\u03A3');  // final sigma, inside
  EXPECT_EQ(UpperChar(U'\u03D0'), U'\u03D0');  // the symbol beta keeps its case
}

// The engine's refusal of a value names the table, the column and the value's bytes from the
// character on (cut after a few), which the box then names.
TEST(DbErrors, ARefusedValueIsReadFromTheEnginesText) {
  // The table and column come from the backquoted names after the value, and the value from the
  // escapes inside the single quotes, turned into bytes; a trailing ... sets cut and is dropped.
  const auto refused = dberr::RefusedValueOf(dberr::FromMariaDb(
      1366, "Incorrect string value: '\\xC4\\xB0stan...' for column `kvtest_1`.`Payee`.`Pay_Name` at row 1"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->table, "Payee");
  EXPECT_EQ(refused->column, "Pay_Name");
  EXPECT_EQ(refused->from, "\xC4\xB0stan");
  EXPECT_TRUE(refused->cut);
  const auto emoji = dberr::RefusedValueOf(dberr::FromMariaDb(
      1366, "Incorrect string value: '\\xF0\\x9F\\x98\\x80 a...' for column `d`.`Distributions`.`Memos` at row 1"));
  ASSERT_TRUE(emoji);
  // Plain characters between escapes are kept, as the blank and a here.
  EXPECT_EQ(emoji->from, "\xF0\x9F\x98\x80 a");
  // With the column only in single quotes and no value, table and value come back empty but the
  // column is still read.
  const auto tooLong = dberr::RefusedValueOf(dberr::FromMariaDb(1406, "Data too long for column 'Pay_Name' at row 1"));
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->table, "");
  EXPECT_EQ(tooLong->column, "Pay_Name");
  EXPECT_EQ(tooLong->from, "");
  // A text that names no refused value gives an empty result.
  EXPECT_FALSE(dberr::RefusedValueOf(dberr::FromMariaDb(1064, "You have an error in your SQL syntax")));
  // The names in other languages of the server, which quote them otherwise: only the quotes are read.
  struct Case {
    const char* text;
    const char* table;
    const char* column;
  };
  // Only the quote marks are read, so the words around them may be in any language; a backquote
  // inside the value, in the third text, does not end the names early, and an empty value still
  // gives table and column.
  const Case cases[] = {
      {"Falscher string-Wert: '\\xC4\\xB0x' f\xC3\xBCr Feld '`d`.`Payee`.`Pay_Name` in Zeile 1", "Payee", "Pay_Name"},
      {"\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\xE7\x9A\x84string\xE5\x80\xBC\xEF\xBC\x9A'\\xC4\\xB0x'"
       "\xE7\x94\xA8\xE4\xBA\x8E\xE5\x88\x97`d`Payee`Pay_For`\xE5\x9C\xA8" "1\xE8\xA1\x8C",
       "Payee", "Pay_For"},
      {"Incorrecto string valor: '\\xC4\\xB0`x' para columna `d`.`Memos`.`Memos` en la fila 1", "Memos", "Memos"},
      {"Daten zu lang f\xC3\xBCr Feld 'Pay_Name' in Zeile 1", "", "Pay_Name"},
      {"Incorrect integer value: '' for column `d`.`Payee`.`Set_No` at row 1", "Payee", "Set_No"},
  };
  for (const Case& c : cases) {
    const auto read = dberr::RefusedValueOf(dberr::FromMariaDb(1366, c.text));
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->table, c.table) << c.text;
    EXPECT_EQ(read->column, c.column) << c.text;
  }
  // A text that quotes nothing, or quotes it halfway, names nothing and breaks nothing.
  for (const char* odd : {"", "'", "`", "``", "''", "' '", "`.`", "Incorrect string value: '", "\xFF\xFE'`"})
    EXPECT_NO_THROW(dberr::RefusedValueOf(dberr::FromMariaDb(1366, odd))) << odd;
}

}  // namespace
}  // namespace kv
