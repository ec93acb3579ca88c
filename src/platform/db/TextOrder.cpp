#include "platform/db/TextOrder.h"

#include <algorithm>
#include <cctype>

#include "platform/db/Dialect.h"
#include "platform/runtime/Text.h"

namespace kv {

namespace {

// What a probe row asks of a character: a blank, a character beside the blanks, a capital and its
// small letter, or a candidate for the heaviest character.
constexpr const char* kBlank = "b";
constexpr const char* kBeside = "p";
constexpr const char* kCase = "c";
constexpr const char* kHeaviest = "h";
constexpr const char* kPair = "x";
constexpr const char* kFold = "f";

struct Probe {
  const char* kind;
  char32_t c, d;  // d: the small letter of a capital, else c again
};

// The characters beside each block of blanks (the one before it and the one after it, where they
// are not blanks), some a name begins with, and some of the scripts between the blocks, so that
// the texts beginning with a blank are told from the others by few ranges.
std::vector<Probe> Probes() {
  std::vector<Probe> probes;
  for (const CodePointRange& blanks : BlanksOfAnyKind()) {
    for (char32_t c = blanks.first;; ++c) {
      probes.push_back({kBlank, c, c});
      if (c == blanks.last) break;
    }
    if (blanks.first > 0 && !IsBlankOfAnyKind(blanks.first - 1)) probes.push_back({kBeside, blanks.first - 1, blanks.first - 1});
    if (!IsBlankOfAnyKind(blanks.last + 1)) probes.push_back({kBeside, blanks.last + 1, blanks.last + 1});
  }
  for (const char32_t c : {U'-', U'_', U'0', U'A', U'Z', U'a', U'z', U'\u00C0', U'\u00FF', U'\u0100', U'\u0400',
                           U'\u1E00', U'\u2019', U'\u20AC', U'\u4E00', U'\uFFFD'})
    probes.push_back({kBeside, c, c});
  // Each letter kv::UCase folds into a capital, with that capital, in the alphabets where the
  // server's upper case is the program's (dialect::AgreedCase).
  for (char32_t small = 1; small <= 0x1FFF; ++small) {
    const char32_t capital = UpperChar(small);
    if (capital != small && dialect::InAgreedCase(small) && dialect::InAgreedCase(capital))
      probes.push_back({kCase, capital, small});
  }
  for (const char32_t c : {U'\U0010FFFF', U'\uFFFF', U'\uFFFD', U'\u00FF', U'\u007F'}) probes.push_back({kHeaviest, c, c});
  // The characters of latin1 beyond Latin-1 (Windows-1252's at 0x80..0x9F: š, Ž, Œ, €, ...) and
  // latin5's Turkish letters, which a collation of those sets may weigh above ÿ.
  for (const char32_t c : U"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018"
                          U"\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178"
                          U"\u011E\u011F\u0130\u0131\u015E\u015F")
    if (c != 0) probes.push_back({kHeaviest, c, c});
  return probes;
}

// The capitals of Latin's blocks (Basic, Latin-1, Extended-A) whose pairs are probed as one letter
// or two: the letters of the contractions the server's collations make.
std::vector<std::pair<char32_t, char32_t>> PairLetters() {
  std::vector<std::pair<char32_t, char32_t>> letters;
  for (char32_t c = 0x41; c <= 0x17F; ++c)
    if ((c <= 0x5A || c >= 0xC0) && UpperChar(c) == c && !SmallLettersOf(c).empty())
      letters.push_back({c, SmallLettersOf(c).front()});
  return letters;
}

bool ByWeight(const TextOrder::Weighed& a, const TextOrder::Weighed& b) {
  return a.weight != b.weight ? a.weight < b.weight : a.c < b.c;
}

}  // namespace

std::vector<TextOrder::Weighed> TextOrder::blanksBelowSpace() const {
  std::vector<Weighed> below;
  for (const Weighed& b : blanks)
    if (b.weight < spaceWeight) below.push_back(b);
  return below;
}

std::vector<TextOrder::Weighed> TextOrder::blanksAboveSpace() const {
  std::vector<Weighed> above;
  for (const Weighed& b : blanks)
    if (b.weight > spaceWeight) above.push_back(b);
  return above;
}

SqlText TextColumnsQuery(const std::string& table) {
  return "SELECT c.COLUMN_NAME, c.CHARACTER_SET_NAME, c.COLLATION_NAME, c.CHARACTER_MAXIMUM_LENGTH, c.DATA_TYPE, "
         "c.CHARACTER_OCTET_LENGTH, s.MAXLEN, c.COLUMN_TYPE FROM information_schema.COLUMNS c LEFT JOIN "
         "information_schema.CHARACTER_SETS s ON s.CHARACTER_SET_NAME = c.CHARACTER_SET_NAME WHERE c.TABLE_SCHEMA = "
         "DATABASE() AND c.TABLE_NAME = " +
         SqlText::value(table) + " ORDER BY c.ORDINAL_POSITION";
}

bool IsCollationName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

SqlText CollationProbeQuery(const std::string& charset, const std::string& collation) {
  // Each character made from its code point, converted into the character set (a character it
  // cannot hold comes back as another) and weighed in the collation.
  const auto in = [&](const std::string& c) { return "CONVERT(CHAR(" + c + " USING utf32) USING " + charset + ")"; };
  const auto ordered = [&](const std::string& c) { return in(c) + " COLLATE " + collation; };
  const auto held = [&](const std::string& c) {
    return "CAST(CONVERT(" + in(c) + " USING utf32) AS BINARY) = CAST(CHAR(" + c + " USING utf32) AS BINARY)";
  };
  SqlText sql = "SELECT t.k, t.c, " + held("t.c") + ", " + held("t.d") + ", HEX(WEIGHT_STRING(" + ordered("t.c") +
                ")), " + ordered("t.c") + " = " + ordered("t.d") + ", CONVERT('a' USING " + charset + ") COLLATE " +
                collation + " = CONVERT('a ' USING " + charset + ") COLLATE " + collation + ", t.d FROM (";
  const std::vector<Probe> probes = Probes();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    sql += i == 0 ? "SELECT " : " UNION ALL SELECT ";
    sql += SqlText::value(std::string(probes[i].kind)) + (i == 0 ? " AS k, " : ", ") +
           SqlText::value(static_cast<std::int64_t>(probes[i].c)) + (i == 0 ? " AS c, " : ", ") +
           SqlText::value(static_cast<std::int64_t>(probes[i].d)) + (i == 0 ? " AS d" : "");
  }
  sql += ") AS t";
  // The pairs of capitals, each letter the same in either case, that some way of writing them
  // weighs otherwise than the capitals (a contraction): one row each, the second letter in the
  // third column.
  SqlText letters = "(";
  const std::vector<std::pair<char32_t, char32_t>> pairLetters = PairLetters();
  for (std::size_t i = 0; i < pairLetters.size(); ++i) {
    letters += i == 0 ? "SELECT " : " UNION ALL SELECT ";
    letters += SqlText::value(static_cast<std::int64_t>(pairLetters[i].first)) + (i == 0 ? " AS u, " : ", ") +
               SqlText::value(static_cast<std::int64_t>(pairLetters[i].second)) + (i == 0 ? " AS l" : "");
  }
  letters += ")";
  const auto two = [&](const std::string& x, const std::string& y) {
    return "CONCAT(" + in(x) + ", " + in(y) + ") COLLATE " + collation;
  };
  const auto heldBoth = [&](const std::string& l) { return held(l + ".u") + " AND " + held(l + ".l"); };
  sql += " UNION ALL SELECT " + SqlText::value(std::string(kPair)) + ", a.u, b.u, 0, '', 0, 0, 0 FROM " + letters +
         " AS a JOIN " + letters + " AS b ON " + heldBoth("a") + " AND " + heldBoth("b") + " AND " +
         ordered("a.u") + " = " + ordered("a.l") + " AND " + ordered("b.u") + " = " + ordered("b.l") + " WHERE NOT (" +
         two("a.u", "b.l") + " = " + two("a.u", "b.u") + " AND " + two("a.l", "b.u") + " = " + two("a.u", "b.u") +
         " AND " + two("a.l", "b.l") + " = " + two("a.u", "b.u") + ")";
  // The letters kv::FoldCase takes for I and SS, each weighed against what it takes it for.
  const auto text = [&](std::string_view letters) {
    SqlText t = "CONCAT(";
    for (std::size_t i = 0; i < letters.size(); ++i)
      t += std::string(i == 0 ? "" : ", ") + in(std::to_string(letters[i]));
    return t + ") COLLATE " + collation;
  };
  for (const auto& [c, folded] : kv::kFoldedAway) {
    const std::string code = std::to_string(static_cast<std::uint32_t>(c));
    sql += " UNION ALL SELECT " + SqlText::value(std::string(kFold)) + ", " + code + ", " + held(code) + ", 1, '', " +
           ordered(code) + " = " + text(folded) + ", 0, 0";
  }
  return sql;
}

SqlText SqliteOrderingIndexesQuery(const std::string& table, const std::string& column) {
  return "SELECT x.seqno, x.coll, (SELECT f.name FROM pragma_index_xinfo(l.name) AS f WHERE f.seqno = 0) "
         "FROM pragma_index_list(" + SqlText::value(table) + ") AS l, pragma_index_xinfo(l.name) AS x "
         "WHERE l.partial = 0 AND x.key = 1 AND x.name = " + SqlText::value(column) + " COLLATE NOCASE";
}

TextOrder SqliteOrderFromIndexes(const std::string& table, const std::vector<std::vector<FieldValue>>& rows) {
  TextOrder order;
  order.engine = Engine::SQLite;
  order.table = table;
  for (const auto& row : rows) {
    if (row.size() < 3 || UCase(row[1].toText()) != "NOCASE") continue;
    if (row[0].toInteger() == 0) order.orderedAfter.insert("");
    // An index of an expression names no column first.
    if (row[0].toInteger() == 1 && !row[2].isNull()) order.orderedAfter.insert(UCase(row[2].toText()));
  }
  return order;
}

TextOrder CollationOrderFromProbe(const std::string& charset, const std::string& collation, int length,
                                  const std::vector<std::vector<FieldValue>>& rows) {
  TextOrder order;
  order.engine = Engine::MariaDB;
  order.known = true;
  order.charset = charset;
  order.collation = collation;
  order.length = std::max(length, 1);
  std::vector<TextOrder::Weighed> heaviest;
  for (const auto& row : rows) {
    if (row.size() < 7) continue;
    const std::string kind = row[0].toText();
    const auto c = static_cast<char32_t>(row[1].toInteger());
    if (kind == kPair) {
      order.pairsApart.insert({c, static_cast<char32_t>(row[2].toInteger())});
      continue;
    }
    if (kind == kFold) {
      // A letter the set cannot hold is in no text of the column.
      if (row[2].toInteger() != 0 && row[5].toInteger() == 0) order.foldsApart.insert(c);
      continue;
    }
    const bool held = row[2].toInteger() != 0, smallHeld = row[3].toInteger() != 0;
    const std::string weight = row[4].toText();
    order.padSpace = row[6].toInteger() != 0;
    if (kind == kCase) {
      const char32_t small = row.size() >= 8 ? static_cast<char32_t>(row[7].toInteger()) : LowerChar(c);
      order.caseProbed.insert(c);
      if (!held) order.notHeld.insert(c);
      if (!smallHeld) order.notHeld.insert(small);
      if (held && smallHeld && row[5].toInteger() == 0) order.caseApart.insert(c);
      continue;
    }
    // A character the set cannot hold is in no text of the column; one that weighs nothing is as
    // if it were not there.
    if (!held || weight.empty()) continue;
    if (kind == kBlank) {
      order.blanks.push_back({c, weight});
      if (c == U' ') order.spaceWeight = weight;
    } else if (kind == kBeside) {
      order.beside.push_back({c, weight});
    } else if (kind == kHeaviest) {
      heaviest.push_back({c, weight});
    }
  }
  // By code point alone: every character probed weighs more than the one below it in code points.
  std::vector<TextOrder::Weighed> all = order.blanks;
  all.insert(all.end(), order.beside.begin(), order.beside.end());
  all.insert(all.end(), heaviest.begin(), heaviest.end());
  std::sort(all.begin(), all.end(), [](const TextOrder::Weighed& a, const TextOrder::Weighed& b) { return a.c < b.c; });
  order.codePointOrder = !order.caseApart.empty();
  for (std::size_t i = 1; i < all.size(); ++i)
    if (all[i].c != all[i - 1].c && !(all[i - 1].weight < all[i].weight)) order.codePointOrder = false;
  std::stable_sort(order.blanks.begin(), order.blanks.end(), ByWeight);
  std::stable_sort(order.beside.begin(), order.beside.end(), ByWeight);
  if (!heaviest.empty()) order.heaviest = std::max_element(heaviest.begin(), heaviest.end(), ByWeight)->c;
  // Without a space that weighs, the ranges have nothing to go by.
  if (order.spaceWeight.empty()) order.known = false;
  return order;
}

}  // namespace kv
