#include "platform/db/Dialect.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string_view>
#include <tuple>

#include "platform/runtime/Text.h"

namespace kv::dialect {

std::string BeginTransaction(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return "BEGIN IMMEDIATE";
    case Engine::MariaDB: return "START TRANSACTION";
  }
  return "BEGIN";
}

std::string Commit(Engine) { return "COMMIT"; }
std::string Rollback(Engine) { return "ROLLBACK"; }

std::string Savepoint(const std::string& name) { return "SAVEPOINT " + name; }
std::string ReleaseSavepoint(const std::string& name) { return "RELEASE SAVEPOINT " + name; }
std::string RollbackToSavepoint(const std::string& name) { return "ROLLBACK TO SAVEPOINT " + name; }

bool ReleasesSavepoints(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return true;
    case Engine::MariaDB: return false;
  }
  return true;
}

bool UpdateTakesOrderBy(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return false;
    case Engine::MariaDB: return true;
  }
  return false;
}

bool WritesAnswerRows(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return false;
    case Engine::MariaDB: return true;
  }
  return false;
}

std::string JoinInOrder(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: return "STRAIGHT_JOIN ";
  }
  return {};
}

std::string WithoutEndingSemicolon(const std::string& sql) {
  size_t end = sql.size();
  while (end > 0 && (sql[end - 1] == ' ' || sql[end - 1] == ';' || sql[end - 1] == '\t' ||
                     sql[end - 1] == '\r' || sql[end - 1] == '\n'))
    --end;
  return sql.substr(0, end);
}

std::string WithRowLocks(Engine engine, const std::string& select, bool inTransaction) {
  switch (engine) {
    case Engine::SQLite: return select;
    case Engine::MariaDB:
      // A union whose parts hold their own locks (UnionAllWithRowLocks) takes none at its end.
      if (!inTransaction || select.find_first_not_of(" \t\r\n") == select.find('(')) return select;
      return WithoutEndingSemicolon(select) + " FOR UPDATE";
  }
  return select;
}

SqlText UnionAllWithRowLocks(Engine engine, const std::vector<SqlText>& parts, bool inTransaction) {
  SqlText joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += " UNION ALL ";
    switch (engine) {
      case Engine::SQLite: joined += "SELECT * FROM (" + parts[i] + ")"; break;
      case Engine::MariaDB: joined += "(" + parts[i] + (inTransaction ? " FOR UPDATE)" : ")"); break;
    }
  }
  return joined;
}

std::span<const CodePointRange> AgreedCase() {
  // Latin (Basic, Latin-1, Extended-A), Greek's letters, Cyrillic (but its supplement), Armenian,
  // Latin and Greek Extended. MariaDB's utf8mb4_bin knows older case tables than the program's
  // (Unicode's Latin Extended-B, Georgian, Cyrillic Extended are new to it); Database_test checks
  // each of these characters against the server's UPPER.
  static constexpr CodePointRange ranges[] = {{0x0000, 0x017F}, {0x0386, 0x03CE}, {0x0400, 0x0481},
                                              {0x0531, 0x0586}, {0x1E00, 0x1EF9}, {0x1F00, 0x1FFC}};
  return ranges;
}

bool InAgreedCase(char32_t c) {
  for (const CodePointRange& r : AgreedCase())
    if (c >= r.first && c <= r.last) return true;
  return false;
}

namespace {

// Whether a text the program takes for `whole` may hold a character whose upper case the server
// may know otherwise: `whole` holds a character outside AgreedCase, or one that kv::UCase makes of
// such a character (Ⱥ of ⱥ, Σ of ϲ).
bool MayHoldCaseBeyondAgreed(const std::string& whole) {
  static const std::set<char32_t> madeOfBeyond = [] {
    std::set<char32_t> made;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
      if ((c >= 0xD800 && c <= 0xDFFF) || InAgreedCase(c)) continue;
      const char32_t upper = UpperChar(c);
      if (upper != c && InAgreedCase(upper)) made.insert(upper);
    }
    return made;
  }();
  if (!IsValidUtf8(whole)) return true;
  for (const char32_t c : ToCodePoints(whole))
    if (!InAgreedCase(c) || madeOfBeyond.count(c) > 0) return true;
  return false;
}

// The class of the characters outside AgreedCase, for REGEXP.
std::string BeyondAgreedCase() {
  std::string cls = "[^";
  for (const CodePointRange& r : AgreedCase()) {
    char range[40];
    std::snprintf(range, sizeof range, "\\x{%X}-\\x{%X}", static_cast<unsigned>(std::max<char32_t>(r.first, 1)),
                  static_cast<unsigned>(r.last));
    cls += range;
  }
  return cls + "]";
}

}  // namespace

SqlText SameWholeText(const TextOrder& order, const SqlText& column, const std::string& whole) {
  switch (order.engine) {
    case Engine::SQLite: return "KV_FOLDEQUALS(" + column + ", " + SqlText::value(whole) + ") = 1";
    case Engine::MariaDB: break;
  }
  // The same characters as kv::IsBlankOfAnyKind: separators (\p{Z}) and controls (\p{Cc}).
  static const std::string blanks = "^[\\p{Z}\\p{Cc}]+|[\\p{Z}\\p{Cc}]+$";
  const SqlText text = "CONVERT(" + column + " USING utf8mb4)";
  // The server's UPPER makes I of ı; İ, ß and ẞ are taken for I and SS after it, as kv::FoldCase
  // takes them.
  const SqlText upper = "UPPER(REGEXP_REPLACE(COALESCE(" + text + ", ''), " + SqlText::value(blanks) +
                        ", '') COLLATE utf8mb4_bin)";
  SqlText same = "REPLACE(REPLACE(REPLACE(" + upper + ", " + SqlText::value(std::string("\u0130")) + ", 'I'), " +
                 SqlText::value(std::string("\u00DF")) + ", 'SS'), " + SqlText::value(std::string("\u1E9E")) +
                 ", 'SS') = UPPER(CONVERT(" + SqlText::value(whole) + " USING utf8mb4) COLLATE utf8mb4_bin)";
  if (!MayHoldCaseBeyondAgreed(whole)) return same;
  // A text holding a character whose upper case the server may know otherwise is the caller's.
  static const std::string beyond = BeyondAgreedCase();
  return "(" + same + " OR " + text + " REGEXP " + SqlText::value(beyond) + ")";
}

namespace {

// SQLite: one range of `column` joined with the fixed conditions: from (inclusive) up to
// (exclusive), in NOCASE's order whatever the column declares (a host's table may declare none:
// the range then reads every row of the fixed columns, and misses none).
SqlText RangeOf(const SqlText& fixed, const std::string& column, std::string from, std::string upTo) {
  const std::string folded = column + " COLLATE NOCASE";
  return "(" + fixed + " AND " + folded + " >= " + SqlText::value(std::move(from)) + " AND " + folded + " < " +
         SqlText::value(std::move(upTo)) + ")";
}

SqlText AnyOf(const std::vector<SqlText>& ranges) {
  SqlText any = "(";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) any += " OR ";
    any += ranges[i];
  }
  return any + ")";
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// SQLite: a range for each block of blanks after `before`, in byte order (UTF-8 keeps the order
// of code points): the texts that are `before` followed by a blank (or, for the first block, by
// nothing at all).
std::vector<SqlText> SqliteBlankRanges(const SqlText& fixed, const std::string& column, const std::string& before) {
  std::vector<SqlText> ranges;
  for (const CodePointRange& blanks : BlanksOfAnyKind())
    ranges.push_back(RangeOf(fixed, column, before + (blanks.first == 0 ? std::string() : Utf8Of(blanks.first)),
                             before + Utf8Of(blanks.last + 1)));
  return ranges;
}

// SQLite: the texts after a name that leave it alone or followed by blanks, and not by a blank
// and more, each range as the texts from and up to which it reaches: the first block of blanks
// (the controls and the space) ends below the space, a space is followed by that block again or
// by one of the others, and the other blocks follow the name at once. The other blocks after the
// name, and after the name and a space, are read as one range each, from the first to the end of
// the last (every index seek costs; between them lie only the name going on at once, or after a
// space, with a character beyond ASCII, which the caller compares away).
std::vector<std::pair<std::string, std::string>> SqliteBlanksAfter() {
  std::vector<std::pair<std::string, std::string>> after{{"", " "}, {" ", " !"}};
  char32_t first = 0, last = 0;
  for (const CodePointRange& blanks : BlanksOfAnyKind()) {
    if (blanks.first <= U' ') continue;
    if (first == 0) first = blanks.first;
    last = blanks.last;
  }
  if (first != 0)
    for (const std::string before : {"", " "}) after.push_back({before + Utf8Of(first), before + Utf8Of(last + 1)});
  return after;
}

// SQLite: `name` alone or followed by blanks (SqliteBlanksAfter).
std::vector<SqlText> SqliteNameAndBlanks(const SqlText& fixed, const std::string& column, const std::string& name) {
  std::vector<SqlText> ranges;
  for (const auto& [from, upTo] : SqliteBlanksAfter())
    ranges.push_back(RangeOf(fixed, column, name + from, name + upTo));
  return ranges;
}

// MariaDB: a text compared in the column's own collation, converted into its character set where
// that is not Unicode's (a character the set cannot hold becomes another: such a text is in no row).
SqlText Bound(const TextOrder& order, const std::u32string& text) {
  // A text filled up to the column's length with one character is sent as its beginning and that
  // character repeated, which the server makes once, not as hundreds of characters.
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == text.back()) ++run;
  const std::size_t kept = run >= 16 ? text.size() - run : text.size();
  std::string utf8;
  for (std::size_t i = 0; i < kept; ++i) AppendUtf8(utf8, text[i]);
  SqlText value = SqlText::value(std::move(utf8));
  if (kept < text.size()) {
    std::string repeated;
    AppendUtf8(repeated, text.back());
    value = "CONCAT(" + value + ", REPEAT(" + SqlText::value(std::move(repeated)) + ", " +
            SqlText::value(static_cast<std::int64_t>(run)) + "))";
  }
  if (order.charset == "utf8mb4") return value;
  return "CONVERT(" + value + " USING " + order.charset + ") COLLATE " + order.collation;
}

// MariaDB: the rows of the fixed columns whose text lies between from and upTo, both included.
SqlText Between(const TextOrder& order, const SqlText& fixed, const std::string& column, const std::u32string& from,
                const std::u32string& upTo) {
  return "(" + fixed + " AND " + column + " BETWEEN " + Bound(order, from) + " AND " + Bound(order, upTo) + ")";
}

// MariaDB: the rows of the fixed columns whose text lies strictly between above and below.
SqlText Inside(const TextOrder& order, const SqlText& fixed, const std::string& column, const std::u32string& above,
               const std::u32string& below) {
  return "(" + fixed + " AND " + column + " > " + Bound(order, above) + " AND " + column + " < " + Bound(order, below) +
         ")";
}

// The text with its last character one code point lower or higher (the surrogates, which no text
// holds, passed over).
std::u32string Stepped(std::u32string text, int step) {
  if (text.empty()) return text;
  char32_t& last = text.back();
  last = static_cast<char32_t>(static_cast<std::int64_t>(last) + step);
  if (last >= 0xD800 && last <= 0xDFFF) last = step < 0 ? 0xD7FF : 0xE000;
  return text;
}

// The text followed by c up to `length` characters (or as it is, when it is that long).
std::u32string Filled(std::u32string text, char32_t c, std::size_t length) {
  if (text.size() < length) text.append(length - text.size(), c);
  return text;
}

// The other letters kv::FoldCase takes for the capital (I: İ and ı) and for the two capitals
// beginning at a place of a text (SS: ß and ẞ), that the order holds apart from them.
std::vector<char32_t> FoldedAway(const TextOrder& order, char32_t capital) {
  std::vector<char32_t> away;
  for (const kv::FoldedAway& f : kFoldedAway)
    if (f.folded.size() == 1 && static_cast<char32_t>(f.folded[0]) == capital && order.foldsApart.count(f.letter) > 0)
      away.push_back(f.letter);
  return away;
}
// beginning: the name is the beginning of the texts wanted, so that its last S may be the half of
// a ß that the texts go on with.
std::vector<char32_t> FoldedAwayPair(const TextOrder& order, const std::u32string& name, std::size_t i,
                                     bool beginning) {
  std::vector<char32_t> away;
  for (const kv::FoldedAway& f : kFoldedAway) {
    if (f.folded.size() != 2 || UpperChar(name[i]) != static_cast<char32_t>(f.folded[0])) continue;
    const bool pair = i + 1 < name.size() && UpperChar(name[i + 1]) == static_cast<char32_t>(f.folded[1]);
    if ((pair || (beginning && i + 1 == name.size())) && order.foldsApart.count(f.letter) > 0) away.push_back(f.letter);
  }
  return away;
}

// One place of a name and the ways it is written: one character, or two where the two may be
// written as one letter (SS as ß); held: its letter is held apart from its other cases.
struct WritingStep {
  std::size_t start = 0, length = 1;
  std::vector<std::u32string> written;
  bool held = false;
};

// The ways of writing each character of the name that the order holds apart: its letter in one
// case or the other (the capitals kv::UCase makes, and the small letters the character set holds
// where it does not hold the capital), and the letters kv::FoldCase takes for its I and SS (İ, ı,
// ß, ẞ) where the order holds them apart. beginning: the name begins the texts wanted (its last S
// may be the half of a ß).
std::vector<WritingStep> WritingSteps(const TextOrder& order, const std::u32string& name, bool beginning) {
  // The letters of a pair the collation takes as one letter or two (a contraction).
  const auto paired = [&](std::size_t i) {
    return i + 1 < name.size() && order.pairsApart.count({UpperChar(name[i]), UpperChar(name[i + 1])}) > 0;
  };
  std::vector<bool> inPair(name.size(), false);
  for (std::size_t i = 0; i < name.size(); ++i)
    if (paired(i)) inPair[i] = inPair[i + 1] = true;
  // The ways one character of the name is written: every way kv::UCase folds into its capital (I: i)
  // where the order holds them apart, else the one the text holds.
  const auto writingsOf = [&](std::size_t i) {
    char32_t c = name[i];
    const char32_t capital = UpperChar(c);
    std::vector<char32_t> cases{capital};
    if (LowerChar(capital) != capital) cases.push_back(LowerChar(capital));
    for (const char32_t small : SmallLettersOf(capital))
      if (std::find(cases.begin(), cases.end(), small) == cases.end()) cases.push_back(small);
    const bool letter = cases.size() > 1;
    // A letter the probe did not weigh is taken as held apart: its ranges miss no way of writing it.
    const bool probed = order.caseProbed.count(capital) > 0;
    std::vector<std::u32string> written;
    if (letter && (order.caseApart.count(capital) > 0 || !probed || inPair[i])) {
      for (const char32_t w : cases)
        if (order.notHeld.count(w) == 0) written.push_back(std::u32string(1, w));
      if (!written.empty()) return std::pair{written, true};
    }
    // One case alone is held: the text holds that one.
    if (letter && order.notHeld.count(c) > 0)
      for (const char32_t w : cases)
        if (order.notHeld.count(w) == 0) {
          c = w;
          break;
        }
    return std::pair{std::vector<std::u32string>{std::u32string(1, c)}, false};
  };
  std::vector<WritingStep> steps;
  for (std::size_t i = 0; i < name.size();) {
    WritingStep step;
    step.start = i;
    std::tie(step.written, step.held) = writingsOf(i);
    // The letters kv::FoldCase takes for this one (İ, ı for I) or for this one and the next (ß for SS).
    std::vector<char32_t> away = FoldedAway(order, UpperChar(name[i]));
    if (const std::vector<char32_t> pair = FoldedAwayPair(order, name, i, beginning); !pair.empty()) {
      if (i + 1 < name.size()) {
        const auto [next, nextHeld] = writingsOf(i + 1);
        std::vector<std::u32string> both;
        for (const std::u32string& a : step.written)
          for (const std::u32string& b : next) both.push_back(a + b);
        step.written = std::move(both);
        step.length = 2;
        step.held = step.held || nextHeld;
      }
      away = pair;
    }
    for (const char32_t w : away) step.written.push_back(std::u32string(1, w));
    i += step.length;
    steps.push_back(std::move(step));
  }
  return steps;
}

// The ways of writing the name's letters that the order holds apart (WritingSteps), each the name
// written one way. At most 32: a name of more such letters is cut before its sixth, and `cut`
// says so.
std::vector<std::u32string> Writings(const TextOrder& order, const std::u32string& name, bool& cut,
                                     bool beginning = false) {
  // Each way, and where in it each character of the name ends (at[k]: its length after k of them).
  struct Way {
    std::u32string text;
    std::vector<std::size_t> at{0};
  };
  std::vector<Way> ways{Way{}};
  int apart = 0;
  cut = false;
  const auto paired = [&](std::size_t i) {
    return i + 1 < name.size() && order.pairsApart.count({UpperChar(name[i]), UpperChar(name[i + 1])}) > 0;
  };
  for (const WritingStep& step : WritingSteps(order, name, beginning)) {
    if (step.written.size() > 1 || step.held) {
      if (++apart > 5 || ways.size() * step.written.size() > 32) {
        cut = true;
        // The texts that begin as the name does: never ending between the letters of a pair, which
        // the text may weigh as one letter.
        std::size_t end = step.start;
        while (end > 0 && paired(end - 1)) --end;
        std::vector<std::u32string> shorter;
        for (const Way& way : ways) {
          const std::u32string kept = way.text.substr(0, way.at[end]);
          if (std::find(shorter.begin(), shorter.end(), kept) == shorter.end()) shorter.push_back(kept);
        }
        return shorter;
      }
    }
    std::vector<Way> every;
    for (const Way& way : ways)
      for (const std::u32string& w : step.written) {
        Way next = way;
        next.text += w;
        // Inside a pair written as one letter, the first of the two ends where the pair does.
        for (std::size_t k = 0; k < step.length; ++k) next.at.push_back(next.text.size());
        every.push_back(std::move(next));
      }
    ways = std::move(every);
  }
  std::vector<std::u32string> texts;
  for (Way& way : ways) texts.push_back(std::move(way.text));
  return texts;
}

// MariaDB: the texts that begin with a blank, one range for each run of blanks in the
// collation's order that no character beside them splits: above the heaviest of those characters
// below the run, below the lightest above it.
SqlText MariaDbTextsBeginningWithABlank(const TextOrder& order, const SqlText& fixed, const std::string& column) {
  std::vector<SqlText> ranges;
  const auto& beside = order.beside;
  const auto splits = [&](const std::string& above, const std::string& below) {
    return std::any_of(beside.begin(), beside.end(),
                       [&](const TextOrder::Weighed& b) { return b.weight > above && b.weight < below; });
  };
  std::size_t i = 0;
  while (i < order.blanks.size()) {
    std::size_t last = i;
    while (last + 1 < order.blanks.size() && !splits(order.blanks[last].weight, order.blanks[last + 1].weight)) ++last;
    const std::string& lightest = order.blanks[i].weight;
    const std::string& heaviest = order.blanks[last].weight;
    const TextOrder::Weighed* below = nullptr;
    const TextOrder::Weighed* above = nullptr;
    for (const TextOrder::Weighed& b : beside) {
      if (b.weight < lightest) below = &b;
      if (b.weight > heaviest && !above) above = &b;
    }
    SqlText range = "(" + fixed;
    if (below) range += " AND " + column + " > " + Bound(order, std::u32string(1, below->c));
    if (above) range += " AND " + column + " < " + Bound(order, std::u32string(1, above->c));
    ranges.push_back(range + ")");
    i = last + 1;
  }
  return AnyOf(ranges);
}

// MariaDB: `text` in each of its writings, alone or followed by blanks. After the name, the
// texts up to the name, two spaces and the heaviest blanks hold the name alone (a padding
// collation adds spaces to it), the name followed by blanks that weigh less than a space, and
// followed by a space and such blanks, or a space again; those after the name or after it and a
// space that weigh more than a space have ranges of their own. So the name followed by a space and
// a letter or digit lies outside every range.
SqlText MariaDbTextAndBlanks(const TextOrder& order, const SqlText& fixed, const std::string& column,
                             std::string_view text) {
  bool cut = false;
  const std::vector<std::u32string> writings = Writings(order, ToCodePoints(text), cut);
  const char32_t lightest = order.blanks.front().c, heaviest = order.blanks.back().c;
  const std::vector<TextOrder::Weighed> above = order.blanksAboveSpace();
  std::vector<SqlText> ranges;
  // In code-point order the ranges end at short texts, a range for each way of writing the name
  // (up to 32): the texts above the one whose last character is one lower, and below the texts
  // that go on with a character heavier than every blank.
  const auto heavier = std::find_if(order.beside.begin(), order.beside.end(),
                                    [&](const TextOrder::Weighed& b) { return b.weight > order.blanks.back().weight; });
  if (order.codePointOrder && heavier != order.beside.end()) {
    const char32_t past = heavier->c;
    for (const std::u32string& way : writings) {
      if (cut) {
        ranges.push_back(Inside(order, fixed, column, Stepped(way, -1), Stepped(way, +1)));
        continue;
      }
      ranges.push_back(Inside(order, fixed, column, Stepped(way, -1), way + U"  " + past));
      if (above.empty()) continue;
      const char32_t first = above.front().c, last = above.back().c;
      // Many ways of writing: the blanks heavier than a space after the name and after the name
      // and a space in one range, which holds the name going on at once with a character between
      // as well (Acme2 for Acme), never with a space and one.
      if (writings.size() > 1) {
        ranges.push_back(Inside(order, fixed, column, Stepped(way + U' ' + first, -1), way + last + past));
        continue;
      }
      ranges.push_back(Inside(order, fixed, column, Stepped(way + U' ' + first, -1), way + U' ' + last + past));
      ranges.push_back(Inside(order, fixed, column, Stepped(way + first, -1), way + last + past));
    }
    return AnyOf(ranges);
  }
  for (const std::u32string& way : writings) {
    const std::size_t length = std::max<std::size_t>(static_cast<std::size_t>(order.length), way.size() + 3);
    // A padding collation compares a shorter text as if followed by spaces: the range begins
    // below every blank that may follow. Without padding the shorter text sorts first.
    const auto from = [&](const std::u32string& t) { return order.padSpace ? Filled(t, lightest, length) : t; };
    if (cut) {
      ranges.push_back(Between(order, fixed, column, from(way), Filled(way, order.heaviest, length)));
      continue;
    }
    ranges.push_back(Between(order, fixed, column, from(way), Filled(way + U"  ", heaviest, length)));
    if (above.empty()) continue;
    const char32_t first = above.front().c, last = above.back().c;
    // Many ways of writing: the blanks heavier than a space after the name and after the name and
    // a space in one range (the server weighs each range it is given), which holds the name going
    // on at once with a character lighter than those blanks as well (Acme4 for Acme), never with
    // a space and such a character.
    if (writings.size() > 1) {
      ranges.push_back(Between(order, fixed, column, from(way + U' ' + first), Filled(way + last, heaviest, length)));
      continue;
    }
    ranges.push_back(Between(order, fixed, column, from(way + U' ' + first), Filled(way + U' ' + last, heaviest, length)));
    ranges.push_back(Between(order, fixed, column, from(way + first), Filled(way + last, heaviest, length)));
  }
  return AnyOf(ranges);
}

}  // namespace

SqlText TextsBeginningWithABlank(const TextOrder& order, const SqlText& fixed, const std::string& column) {
  switch (order.engine) {
    case Engine::SQLite: return AnyOf(SqliteBlankRanges(fixed, column, {}));
    case Engine::MariaDB: break;
  }
  if (!order.known) return "(" + fixed + ")";
  return MariaDbTextsBeginningWithABlank(order, fixed, column);
}

namespace {

// SQLite: what NOCASE holds apart, as Writings reads an order: every letter beyond ASCII from its
// other cases (no letter of it was weighed), and İ, ı, ß and ẞ from I and SS.
const TextOrder& SqliteOrder() {
  static const TextOrder order = [] {
    TextOrder o;
    for (char32_t c = U'A'; c <= U'Z'; ++c) o.caseProbed.insert(c);
    for (const kv::FoldedAway& f : kFoldedAway) o.foldsApart.insert(f.letter);
    return o;
  }();
  return order;
}

// SQLite: above every byte of UTF-8, so after every text that begins with what it follows.
const std::string kPastUtf8 = "\xFF";

// SQLite: the texts that begin with the way, in any case of its ASCII letters.
SqlText SqliteBeginning(const SqlText& fixed, const std::string& column, const std::string& way) {
  return RangeOf(fixed, column, way, way + kPastUtf8);
}

// SQLite: a name of more ways than this is looked for by the ways its column holds
// (SqliteWaysHeld), where an index allows it; fewer are read as a range each.
constexpr std::size_t kFewWays = 8;

// SQLite, where an index orders the column in NOCASE's order after the fixed columns
// (TextOrder::seekable): the condition that the column holds one of the texts that are a way of
// writing `name` (WritingSteps, as SqliteOrder holds them apart) followed by a text of one of the
// ranges `after` (from and up to the texts appended to the way), or one that a select of `also`
// answers. One statement, however many ways there are: the ways are grown place by place, and a
// way is kept only where a text of the column begins with it, one seek of the index each, so that
// the statement reads the rows of the ways the column holds and no other (Плательщик 00042 among
// 8,000 Плательщик is one way of 2^10, and one row). The texts found are then sought each.
SqlText SqliteWaysHeld(const TextOrder& order, const SqlText& fixed, const std::string& column, std::string_view name,
                       bool beginning, const std::vector<std::pair<std::string, std::string>>& after,
                       const std::vector<SqlText>& also) {
  // The places written in several ways, each followed by the places of one way, written as one.
  std::vector<std::vector<std::string>> places;
  for (const WritingStep& step : WritingSteps(SqliteOrder(), ToCodePoints(name), beginning)) {
    if (step.written.size() == 1 && !places.empty()) {
      for (std::string& way : places.back()) way += FromCodePoints(step.written.front());
      continue;
    }
    places.emplace_back();
    for (const std::u32string& w : step.written) places.back().push_back(FromCodePoints(w));
  }
  const std::string folded = column + " COLLATE NOCASE";
  const std::string table = QuoteIdentifier(Engine::SQLite, order.table);
  SqlText sql = "(" + fixed + " AND " + folded + " IN (WITH RECURSIVE kv_place(kv_k, kv_w) AS (VALUES ";
  for (std::size_t k = 0; k < places.size(); ++k)
    for (std::size_t i = 0; i < places[k].size(); ++i)
      sql += std::string(k + i > 0 ? ", " : "") + "(" + std::to_string(k + 1) + ", " + SqlText::value(places[k][i]) +
             ")";
  sql += "), kv_way(kv_k, kv_t) AS (SELECT 0, '' UNION ALL SELECT p.kv_k, w.kv_t || p.kv_w FROM kv_way AS w JOIN "
         "kv_place AS p ON p.kv_k = w.kv_k + 1 WHERE EXISTS (SELECT 1 FROM " + table + " WHERE " + fixed + " AND " +
         folded + " >= w.kv_t || p.kv_w AND " + folded + " < w.kv_t || p.kv_w || " + SqlText::value(kPastUtf8) + ")) ";
  bool first = true;
  for (const auto& [from, upTo] : after) {
    const SqlText start = from.empty() ? SqlText("w.kv_t") : "w.kv_t || " + SqlText::value(from);
    sql += std::string(first ? "" : " UNION ALL ") + "SELECT " + column + " FROM kv_way AS w CROSS JOIN " + table +
           " WHERE w.kv_k = " + std::to_string(places.size()) + " AND " + fixed + " AND " + folded + " >= " + start +
           " AND " + folded + " < w.kv_t || " + SqlText::value(upTo);
    first = false;
  }
  for (const SqlText& select : also) sql += " UNION ALL " + select;
  return sql + "))";
}

// SQLite: the texts that begin with a blank, each block's range a select of its own (an OR of them
// inside SqliteWaysHeld's select is read row by row).
std::vector<SqlText> SqliteSelectsBeginningWithABlank(const TextOrder& order, const SqlText& fixed,
                                                      const std::string& column) {
  std::vector<SqlText> selects;
  for (const SqlText& range : SqliteBlankRanges(fixed, column, {}))
    selects.push_back("SELECT " + column + " FROM " + QuoteIdentifier(Engine::SQLite, order.table) + " WHERE " +
                      range);
  return selects;
}

// SQLite: whether `text` alone or followed by blanks is written in more than a few ways (Writings:
// ways, and whether they were cut short).
bool SqliteManyWays(std::string_view text, std::vector<std::u32string>& ways, bool& cut) {
  ways = Writings(SqliteOrder(), ToCodePoints(text), cut);
  return cut || ways.size() > kFewWays;
}

}  // namespace

SqlText TextAndBlanks(const TextOrder& order, const SqlText& fixed, const std::string& column, std::string_view text) {
  // A text that is no UTF-8 has no order to go by: every row of the fixed columns.
  if (!IsValidUtf8(text)) return "(" + fixed + ")";
  switch (order.engine) {
    case Engine::SQLite: {
      std::vector<std::u32string> ways;
      bool cut = false;
      if (SqliteManyWays(text, ways, cut)) {
        if (order.seekable) return SqliteWaysHeld(order, fixed, column, text, false, SqliteBlanksAfter(), {});
        // Without an index to seek in, every row of the fixed columns is read whatever the
        // condition: the program's own comparison costs less than many ranges.
        return "(" + fixed + " AND " + SameWholeText(order, column, std::string(text)) + ")";
      }
      std::vector<SqlText> ranges;
      for (const std::u32string& way : ways) {
        const std::vector<SqlText> alone = SqliteNameAndBlanks(fixed, column, FromCodePoints(way));
        ranges.insert(ranges.end(), alone.begin(), alone.end());
      }
      return AnyOf(ranges);
    }
    case Engine::MariaDB: break;
  }
  if (!order.known) return "(" + fixed + ")";
  return MariaDbTextAndBlanks(order, fixed, column, text);
}

SqlText TextsOfAWholeName(const TextOrder& order, const SqlText& fixed, const std::string& column,
                          std::string_view text) {
  std::vector<std::u32string> ways;
  bool cut = false;
  if (order.engine == Engine::SQLite && order.seekable && IsValidUtf8(text) && SqliteManyWays(text, ways, cut))
    return SqliteWaysHeld(order, fixed, column, text, false, SqliteBlanksAfter(),
                          SqliteSelectsBeginningWithABlank(order, fixed, column));
  return "(" + TextsBeginningWithABlank(order, fixed, column) + " OR " + TextAndBlanks(order, fixed, column, text) +
         ")";
}

SqlText TextsBeginningWith(const TextOrder& order, const SqlText& fixed, const std::string& column,
                           std::string_view text) {
  if (!IsValidUtf8(text) || text.empty()) return "(" + fixed + ")";
  bool cut = false;
  std::vector<SqlText> ranges;
  switch (order.engine) {
    case Engine::SQLite: {
      // Without an index to seek in, every row of the fixed columns is read whatever the condition:
      // the program's own comparison costs less than the ranges.
      if (!order.seekable)
        return "(" + fixed + " AND KV_FOLDBEGINS(" + column + ", " + SqlText::value(std::string(text)) + ") = 1)";
      const std::vector<std::u32string> ways = Writings(SqliteOrder(), ToCodePoints(text), cut, true);
      if (cut || ways.size() > kFewWays)
        return SqliteWaysHeld(order, fixed, column, text, true, {{"", kPastUtf8}}, {});
      for (const std::u32string& way : ways) ranges.push_back(SqliteBeginning(fixed, column, FromCodePoints(way)));
      return AnyOf(ranges);
    }
    case Engine::MariaDB: break;
  }
  if (!order.known) return "(" + fixed + ")";
  const std::size_t length = static_cast<std::size_t>(order.length);
  // A text ending in the first letter of a pair the collation weighs as one letter (Croatian lj,
  // Czech ch, Danish aa) does not begin the texts going on with the pair's second, which sort after
  // every text of the first letter alone: they are read by the ranges of the text and the pair.
  const std::u32string letters = ToCodePoints(text);
  std::vector<std::u32string> ways = Writings(order, letters, cut, true);
  for (const auto& [first, second] : order.pairsApart)
    if (UpperChar(letters.back()) == first)
      for (std::u32string& way : Writings(order, letters + second, cut, true)) ways.push_back(std::move(way));
  for (const std::u32string& way : ways) {
    if (order.codePointOrder) {
      ranges.push_back(Inside(order, fixed, column, Stepped(way, -1), Stepped(way, +1)));
      continue;
    }
    const std::u32string from = order.padSpace ? Filled(way, order.blanks.front().c, length) : way;
    ranges.push_back(Between(order, fixed, column, from, Filled(way, order.heaviest, length)));
  }
  return AnyOf(ranges);
}

std::string PrimaryKeyOnly(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: return " FORCE INDEX (PRIMARY)";
  }
  return {};
}

std::string QuoteIdentifier(Engine engine, const std::string& name) {
  const char q = engine == Engine::MariaDB ? '`' : '"';
  std::string out(1, q);
  for (char c : name) {
    out += c;
    if (c == q) out += q;
  }
  return out + q;
}

std::string PrimaryKeyQuery(Engine engine) {
  switch (engine) {
    case Engine::SQLite:
      return "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk";
    case Engine::MariaDB:
      return "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = "
             "DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY "
             "ORDINAL_POSITION";
  }
  return {};
}

std::vector<std::string> SessionSetup(Engine engine, int lockWaitMs) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: {
      const int seconds = lockWaitMs <= 0 ? 0 : (lockWaitMs + 999) / 1000;
      return {std::string("SET SESSION sql_mode = '") + SessionSqlMode + "'",
              "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED",
              "SET SESSION innodb_lock_wait_timeout = " + std::to_string(seconds)};
    }
  }
  return {};
}

namespace {

// Whether the text holds the word (lower-case ASCII letters) in any letter case, anywhere (a NUL
// in the text included). Run on every statement, so it compares bytes without a locale call:
// a byte with its 0x20 bit set equals a lower-case letter only when it is that letter in either case.
bool containsNoCase(const std::string& text, std::string_view word) {
  if (word.empty()) return true;
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && static_cast<char>(text[i + k] | 0x20) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

}  // namespace

std::string WithPortableFunctions(Engine engine, const std::string& sql) {
  if (engine != Engine::SQLite) return sql;
  // Most statements name neither function; they pass unchanged without a scan of their own.
  if (!containsNoCase(sql, "left") && !containsNoCase(sql, "right")) return sql;
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string out;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      size_t end = sql.find(close, i + 1);
      end = end == std::string::npos ? sql.size() : end + 1;
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
      size_t e = i;
      while (e < sql.size() && isWordChar(sql[e])) ++e;
      std::string word = sql.substr(i, e - i);
      std::string upperWord = word;
      for (char& w : upperWord) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
      size_t next = sql.find_first_not_of(" \t", e);
      if ((upperWord == "LEFT" || upperWord == "RIGHT") && next != std::string::npos && sql[next] == '(')
        word = "KV_" + upperWord;
      out += word;
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

namespace {

// The statement's first word in capitals.
std::string firstWord(const std::string& sql) {
  size_t i = sql.find_first_not_of(" \t\r\n(");
  std::string word;
  for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return word;
}

}  // namespace

bool IsSelect(const std::string& sql) { return firstWord(sql) == "SELECT"; }

bool IsWrite(const std::string& sql) {
  const std::string word = firstWord(sql);
  return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

}  // namespace kv::dialect
