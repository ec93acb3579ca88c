// How an engine orders the texts of one column, as far as a whole-name look-up needs it to read
// a few ranges of an ordered index of names: the column's character set and collation, and what
// that collation does with the blanks of every kind, the letters kv::UCase folds and the
// characters beside the blanks. A host makes its own tables, in any character set and collation
// (a server whose default is latin1 makes latin1 tables): every range is built from these facts,
// never from one collation's order taken for granted.
//
// MariaDB: learned from the server once per connection and column (Connection::textOrder), by two
// statements: the column's character set, collation and length from information_schema, then the
// weights (WEIGHT_STRING) its collation gives each of those characters, which of them the
// character set holds, and whether it pads with blanks. SQLite: its dialect compares bytes in
// NOCASE's order, whatever a column declares; what is learned (one statement) is whether an index
// orders the column so, in which a look-up may seek. Stateless but for what it holds.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlText.h"

namespace kv {

struct TextOrder {
  Engine engine = Engine::SQLite;
  // MariaDB: the column was found and its collation learned; otherwise a look-up reads every row
  // of its fixed columns and compares them (correct, at the cost of a scan).
  bool known = false;
  std::string charset, collation;  // as the server names them ("latin1", "latin1_swedish_ci")
  int length = 255;                // the most characters the column holds
  // The most bytes it holds where its type counts bytes (TINYTEXT 255, TEXT 65,535, ...) and its
  // character set gives a character more than one byte (utf8mb4's ж takes two, 😀 four): a text
  // of fewer characters than `length` may still not fit. 0 where the characters are the limit.
  int bytes = 0;
  bool padSpace = true;            // a text compares as if followed by blanks (PAD SPACE)
  // A character and the weight its collation gives it (the bytes of WEIGHT_STRING; a text sorts
  // as its weights do, byte by byte).
  struct Weighed {
    char32_t c = 0;
    std::string weight;
  };
  // The blanks of every kind (kv::BlanksOfAnyKind) the character set holds and the collation
  // weighs (a blank that weighs nothing, as MariaDB's UCA collations make the controls, is as if
  // it were not there), lightest first; and other characters, chosen beside every block of
  // blanks, likewise: a text beginning with a blank sorts among them.
  std::vector<Weighed> blanks, beside;
  std::string spaceWeight;
  // Capitals (kv::UCase's) the collation holds apart from their small letters, and letters of
  // those pairs the character set cannot hold.
  std::set<char32_t> caseApart, notHeld;
  // The letters kv::FoldCase takes for others (İ and ı for I, ß and ẞ for SS) that the character
  // set holds and the collation weighs apart from those: a name of I or SS is read in each.
  std::set<char32_t> foldsApart;
  // The capitals whose letters were weighed (those of dialect::AgreedCase's alphabets); a letter of
  // any other is taken as held apart from its other cases.
  std::set<char32_t> caseProbed;
  // Two capitals (kv::UCase's) that the collation takes together as one letter in some ways of
  // writing them and as two in others (utf8mb4_spanish2_ci weighs "LL", "Ll" and "ll" as one
  // letter and "lL" as two): a name holding them is read in each way of writing them, and the
  // texts that begin as a name does never end between them. Each letter alone is the same in
  // either case.
  std::set<std::pair<char32_t, char32_t>> pairsApart;
  // The heaviest character the column holds, as far as the probes tell: the end of the range of
  // the texts that begin with a given text.
  char32_t heaviest = 0x10FFFF;
  // Every character probed weighs by its code point alone (utf8mb4_bin): a text's neighbours in
  // the order are the texts with its last character one code point away.
  bool codePointOrder = false;

  // SQLite: the column's table, and the columns after whose equality an index orders the column's
  // texts in NOCASE's order (upper-cased, "" where the column leads an index), learned from the
  // schema. seekable: the look-up at hand fixes such a column (set by the caller for its statement):
  // one statement may then seek in that index many times, where without one each seek would read
  // every row of the fixed columns.
  std::string table;
  std::set<std::string> orderedAfter;
  bool seekable = false;

  // The blanks that weigh less than a space, as much, and more.
  std::vector<Weighed> blanksBelowSpace() const;
  std::vector<Weighed> blanksAboveSpace() const;
};

// MariaDB: the columns of a table with their character sets, collations and lengths, one row
// each in the table's order (COLUMN_NAME, CHARACTER_SET_NAME, COLLATION_NAME,
// CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, CHARACTER_OCTET_LENGTH, the MAXLEN of the column's
// character set: the most bytes one of its characters takes, and COLUMN_TYPE), the table's name
// bound.
SqlText TextColumnsQuery(const std::string& table);
// MariaDB: the probes of a collation of a character set (names as the server gives them; false
// for a name that is no plain identifier, which no statement takes).
bool IsCollationName(const std::string& name);
SqlText CollationProbeQuery(const std::string& charset, const std::string& collation);
// SQLite: the indexes of a table that order a column, one row for each (the table's and the
// column's names bound, in that order): the column's place in the index (0 first), its collation
// and the name of the index's first column. Partial indexes, which hold only some rows, are left out.
SqlText SqliteOrderingIndexesQuery(const std::string& table, const std::string& column);
// The order of a SQLite column: the columns after which the rows of the query above order it
// in NOCASE's order.
TextOrder SqliteOrderFromIndexes(const std::string& table, const std::vector<std::vector<FieldValue>>& rows);
// The order the probe's rows tell, with the column's character set, collation and length.
TextOrder CollationOrderFromProbe(const std::string& charset, const std::string& collation, int length,
                                  const std::vector<std::vector<FieldValue>>& rows);

}  // namespace kv
