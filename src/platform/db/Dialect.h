// What differs between the engines, as pure functions grouped by operation. Each group opens
// with what holds by default and names the engine that deviates.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/SqlText.h"
#include "platform/db/TextOrder.h"
#include "platform/runtime/Text.h"

namespace kv::dialect {

// Transactions. By default BEGIN / COMMIT / ROLLBACK; deviates: SQLite begins with
// BEGIN IMMEDIATE, so a busy database shows at the start of a write transaction instead of at
// its first write; MariaDB says START TRANSACTION.
std::string BeginTransaction(Engine engine);
std::string Commit(Engine engine);
std::string Rollback(Engine engine);

// Savepoints, the nested levels inside a transaction. By default SAVEPOINT n, RELEASE SAVEPOINT n
// and ROLLBACK TO SAVEPOINT n (which keeps the savepoint: it is released after); no engine
// deviates.
std::string Savepoint(const std::string& name);
std::string ReleaseSavepoint(const std::string& name);
std::string RollbackToSavepoint(const std::string& name);
// Whether a level that ends must release its savepoint. By default yes: SQLite stacks savepoints
// of one name, so a kept one would pile up for the rest of the transaction; deviates: MariaDB
// replaces a savepoint when another of its name is set and drops all of them at the end of the
// transaction, so a level reused by name needs no RELEASE, one round trip to the server less for
// every nested level.
bool ReleasesSavepoints(Engine engine);

// Shifting a unique key over a range of rows (Index_No = Index_No + 1). By default an UPDATE
// checks each row's key as it writes it, in an order of its own choosing, so a shift passes the
// rows through a range of keys no row holds, in two statements; deviates: MariaDB takes ORDER BY
// on an UPDATE, so one statement that moves each row into a place already left does it.
bool UpdateTakesOrderBy(Engine engine);

// Writes that answer rows: an INSERT ... SELECT from its own table that answers the number it
// stored (as LAST_INSERT_ID). By default not used: SQLite answers a write's rows through a table of its own, at
// more than a read costs it, and its write transaction holds the whole database, so a read before
// the write costs no lock and no round trip; deviates: MariaDB, where a write that answers what it
// stored saves the read's round trip.
bool WritesAnswerRows(Engine engine);

// The word after SELECT that reads the tables of its FROM list in the order they are named (and
// locks their rows in that order). By default none: SQLite's write transaction holds the whole
// database; deviates: MariaDB orders the tables as its planner likes unless told STRAIGHT_JOIN.
std::string JoinInOrder(Engine engine);

// Statement text handed to the engine. By default the statement without the ";" that ends it
// (one statement per call); no engine deviates.
std::string WithoutEndingSemicolon(const std::string& sql);

// Functions the statements use. By default as written; deviates: SQLite cannot call a function
// named LEFT or RIGHT (they are join keywords there), so those calls go to KV_LEFT and KV_RIGHT,
// which its driver registers. Quoted text is left alone.
std::string WithPortableFunctions(Engine engine, const std::string& sql);

// The condition that a column's text may be, compared whole, the text `whole` (a text as
// kv::FoldCase(kv::TrimBlanksOfAnyKind()) leaves it: without the blanks of any kind around it and
// upper-cased, İ and ı taken for I, ß and ẞ for SS), so that a look-up sends the program only the rows it may take for a name; the
// caller compares what it reads. Never false for a text the program takes for `whole`. By
// default (MariaDB) the column's text in utf8mb4 without its blanks (REGEXP_REPLACE of Unicode's separators
// and controls, as kv::IsBlankOfAnyKind) and upper-cased by the server, as utf8mb4_bin does it
// (never the column's own collation: a Turkish one makes SMİTH of Smith, which it holds apart
// from SMITH), equal to `whole` upper-cased likewise, compared code point by code point; the
// server's upper case agrees with kv::UCase's on the characters of AgreedCase, so where `whole`
// may be carried by a text of other characters (it holds one, or a capital kv::UCase makes of
// one), a text holding any such character is kept for the caller to compare. Deviates: SQLite, whose driver
// registers KV_FOLDEQUALS, the program's own comparison: KV_FOLDEQUALS(column, whole) = 1.
SqlText SameWholeText(const TextOrder& order, const SqlText& column, const std::string& whole);
// The characters whose upper case in MariaDB's utf8mb4_bin is kv::UCase's (the blocks both know
// alike); a text holding any other is compared by the program alone.
std::span<const CodePointRange> AgreedCase();
bool InAgreedCase(char32_t c);

// Where an ordered index on (..., column) holds the texts that the program may take for a name
// compared whole, so that a look-up reads a few ranges of the index and compares only their rows,
// never every row of the table. Each is a condition of ranges in parentheses, each
// range joined with `fixed` (the equalities on the index's columns before `column`, "Entity_No =
// 7"), so that the engine reads every range through the index. Beside the texts asked for, a
// range may hold a few others: the caller compares what it reads.
// - TextsBeginningWithABlank: the texts that begin with a blank of any kind (kv::BlanksOfAnyKind).
// - TextAndBlanks: `text` in any letter case, alone or followed by blanks of any kind, and not the
//   texts that are `text` followed by a blank and more ("Payee" is not "Payee 00042"; "Payee" and
//   two blanks and more may be held). text: a name as kv::UCase leaves it, without blanks
//   around it.
// By default (MariaDB) each range is built from the column's order (TextOrder), compared in the
// column's own collation, so that the engine reads it through its index whatever character set
// and collation the host gave the table; each value is converted into the column's character set
// (a character it cannot hold becomes another, and a name of such a character is no text of the
// column: the caller finds it in none of the rows read). A text after a name: its first blank
// weighs less than a space, as much, or more; a space is followed by the blanks that weigh up to
// a space, or by those that weigh more. A text beginning with a blank: the blanks in the
// collation's order, told apart where a character beside them weighs between. Where the
// collation holds a capital apart from its small letter (utf8mb4_bin), or an I from İ or ı, or SS
// from ß or ẞ (kv::FoldCase takes them for one another), the ranges are those of each way of
// writing the name's letters, up to 32 ways: a longer name's ranges are of the texts
// that begin as it does up to its sixth such letter; the name going on at once with another
// character (Acme4) may be held beside. Where the collation orders by code point alone, each range
// ends at short texts beside its own (the name with its last character one lower, and going on with
// a character heavier than every blank), so that many ranges cost little more than a few. Where
// the order is not known, every row of the fixed columns.
// - TextsOfAWholeName: those of TextsBeginningWithABlank and of TextAndBlanks, the texts a
//   look-up by a whole name compares.
// - TextsBeginningWith: the texts that begin with `text` in any letter case (a name as
//   kv::FoldCase leaves it), which a look-up by the beginning of a name compares.
// Deviates: SQLite compares the bytes of the texts in NOCASE's order (it folds ASCII letters
// only), whatever the column declares: a range for each block of blanks' first bytes, before
// `text` and after it and after it and a blank, for each way of writing the letters NOCASE holds
// apart (those beyond ASCII, and İ, ı, ß, ẞ). A name of more than a few such ways (a Cyrillic or
// Greek word has 2^n) is looked for, where an index orders the column in NOCASE's order after the
// fixed columns (TextOrder::seekable), by the ways the column holds, grown letter by letter in the
// same statement and each kept only where a text of the column begins with it, so that only the
// rows of those ways are read (Плательщик 00042 among 8,000 Плательщик reads one); and without such
// an index, whose statement reads every row of the fixed columns whatever its condition, by the
// program's own comparison of each (KV_FOLDEQUALS, KV_FOLDBEGINS), which costs less than the ranges.
SqlText TextsBeginningWithABlank(const TextOrder& order, const SqlText& fixed, const std::string& column);
SqlText TextAndBlanks(const TextOrder& order, const SqlText& fixed, const std::string& column, std::string_view text);
SqlText TextsOfAWholeName(const TextOrder& order, const SqlText& fixed, const std::string& column,
                          std::string_view text);
SqlText TextsBeginningWith(const TextOrder& order, const SqlText& fixed, const std::string& column,
                           std::string_view text);

// Pessimistic locking of the rows a query reads. By default nothing: SQLite's write transaction
// already holds the database; deviates: MariaDB locks the rows read inside a transaction
// with FOR UPDATE; a query that begins with a parenthesis is a union whose parts hold their own
// locks (UnionAllWithRowLocks) and is left as it is.
std::string WithRowLocks(Engine engine, const std::string& select, bool inTransaction);
// Several queries read as one, their rows one after the other (UNION ALL) in the order of the
// parts, each part's rows locked as WithRowLocks locks one query's, each part free to have its
// own ORDER BY and LIMIT. By default each part is read as a subquery (SELECT * FROM (part));
// deviates: MariaDB writes each part in parentheses, inside a transaction with its own
// FOR UPDATE (a FOR UPDATE at the end of a union locks only the last part's rows).
SqlText UnionAllWithRowLocks(Engine engine, const std::vector<SqlText>& parts, bool inTransaction);

// A table read by its primary key alone, written after the table's name (and alias) in FROM,
// JOIN or UPDATE. By default nothing: the engine picks the key; deviates: MariaDB weighs every
// index of a joined table for an ORDER BY ... LIMIT, looking into each on every run (the longer
// the less its statistics know the table), so a query only the primary key serves names it. And
// the statements of a transaction that lock rows by their key name it: with fresh statistics
// MariaDB may reach those rows through a secondary index, whose entries it locks apart from the
// rows; a user that holds an entry and waits for its row deadlocks with one that holds the row
// and comes for the entry.
std::string PrimaryKeyOnly(Engine engine);

// Quoting of names the layer writes itself (the recordset's own UPDATE, INSERT and DELETE).
// By default double quotes; deviates: MariaDB backticks. The closing quote is doubled inside.
std::string QuoteIdentifier(Engine engine, const std::string& name);

// The primary-key columns of a table, in key order, as a query with the table name as its one
// parameter. SQLite asks table_info; MariaDB asks information_schema.
std::string PrimaryKeyQuery(Engine engine);

// The sql_mode of every MariaDB session, whatever the server's default: a value a column cannot
// hold (a character its character set lacks, a text longer than the column) is refused, never
// stored changed, on every kind of table; backslashes in text are themselves. Nothing of the
// server's own mode is kept: a host's server whose default is empty, as many are, stores "?" for
// a character a latin1 column lacks and cuts a text short, without a word.
inline constexpr const char* SessionSqlMode =
    "STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,NO_BACKSLASH_ESCAPES";

// Statements that set up a new session. By default none; deviates: MariaDB runs in
// SessionSqlMode; waits for a locked row the connection's lock wait rounded up to whole
// seconds, the only unit its server takes (300 ms waits 1 s; 0 reports the lock at once); and
// reads committed rows. The program reads the ledger as it stands and takes new numbers as the
// highest + 1 under a row lock; with the server's default isolation, the gap locks of two users
// taking the next number at once deadlock each other on the insert.
// (SQLite's settings, its busy timeout in milliseconds among them, are made through its API.)
std::vector<std::string> SessionSetup(Engine engine, int lockWaitMs);

// True for a statement that reads rows (it begins with SELECT).
bool IsSelect(const std::string& sql);
// True for a statement that changes rows (it begins with INSERT, UPDATE, DELETE or REPLACE).
bool IsWrite(const std::string& sql);

}  // namespace kv::dialect
