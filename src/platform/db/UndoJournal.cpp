/*
 * Records each write statement so that it can be taken back later by statements of its own. A
 * Reader splits the statement's text into tokens and reads an INSERT, REPLACE, UPDATE or DELETE
 * into a WriteStatement. UndoJournal::before reads the rows the write will touch into a Plan, as
 * exact text, by key. UndoJournal::after, told whether the write ran, turns the Plan into Changes:
 * a row before and after, a savepoint level and a write number. released merges a level into the
 * one around it, forgetTables drops the tables an engine takes back itself, and takeBack(level)
 * writes rows back, newest write first, counting writes it cannot follow in untracked_ and failed
 * write-backs in failures_.
 */
#include "platform/db/UndoJournal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/db/Dialect.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace kv {

namespace {

// ---- reading a statement's text ----

struct Token {
  // Word is a bare name, keyword or number; Ident is a backquoted name; String is a text in single
  // or double quotes; Value is a '?' placeholder; any other single character is Other.
  enum class Kind { Word, Ident, String, Value, Open, Close, Comma, Other };
  Kind kind = Kind::Other;
  // Offsets into the statement's text, end one past the token; a quoted token spans its quotes.
  std::size_t begin = 0, end = 0;
  int depth = 0;               // parentheses around it (a parenthesis itself: those around it)
  std::size_t valueIndex = 0;  // Value: its place among the statement's values
};

// '.' and '$' count as word characters, so db.table or 12.5 is one token.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.'; }

// The statement's tokens, blanks left out. Texts in quotes keep their quotes; "" and '' are texts
// (the sessions run without ANSI_QUOTES and without backslash escapes).
std::vector<Token> Tokens(const std::string& sql) {
  std::vector<Token> tokens;
  int depth = 0;
  std::size_t values = 0;
  // Each pass skips one blank or takes one whole token; depth never drops below zero, so a stray
  // ')' does not make later depths negative.
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    t.begin = i;
    t.depth = depth;
    if (c == '\'' || c == '"' || c == '`') {
      t.kind = c == '`' ? Token::Kind::Ident : Token::Kind::String;
      ++i;
      // A doubled quote inside a quoted text stands for itself and does not end it: 'it''s' is one
      // token. An unclosed quote runs to the end of the text.
      for (; i < sql.size(); ++i) {
        if (sql[i] != c) continue;
        if (i + 1 < sql.size() && sql[i + 1] == c) {
          ++i;
          continue;
        }
        break;
      }
      i = std::min(i + 1, sql.size());
    } else if (WordChar(c)) {
      t.kind = Token::Kind::Word;
      while (i < sql.size() && WordChar(sql[i])) ++i;
    } else {
      ++i;
      switch (c) {
        case '?':
          t.kind = Token::Kind::Value;
          t.valueIndex = values++;
          break;
        case '(':
          t.kind = Token::Kind::Open;
          ++depth;
          break;
        case ')':
          // A ')' takes the depth of its '(', so parentheses can be matched by depth: in (a, f(b,
          // c)) both outer parentheses are at 0, the comma after a at 1, the comma after b at 2.
          t.kind = Token::Kind::Close;
          depth = std::max(depth - 1, 0);
          t.depth = depth;
          break;
        case ',': t.kind = Token::Kind::Comma; break;
        default: t.kind = Token::Kind::Other; break;
      }
    }
    t.end = i;
    tokens.push_back(t);
  }
  return tokens;
}

// A name as written, without its quotes.
std::string Unquoted(std::string_view name) {
  // Only a name wrapped in backquotes changes: the outer quotes go and each doubled backquote
  // becomes one, so `a``b` reads a`b.
  if (name.size() >= 2 && name.front() == '`' && name.back() == '`') {
    std::string out;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      out += name[i];
      if (name[i] == '`' && i + 2 < name.size() && name[i + 1] == '`') ++i;
    }
    return out;
  }
  return std::string(name);
}

// Reads a statement front to back, at_ being the next token; it holds a reference to the text,
// which must outlive it.
class Reader {
 public:
  explicit Reader(const std::string& sql) : sql_(sql), tokens_(Tokens(sql)) {}

  std::optional<WriteStatement> read() {
    WriteStatement w;
    // The first word chooses the kind; any other first word, and INSERT IGNORE, leave the
    // statement unread (nullopt).
    if (isWord("INSERT")) {
      w.kind = WriteStatement::Kind::Insert;
      ++at_;
      if (isWord("IGNORE")) return std::nullopt;  // refuses nothing: not the program's
    } else if (isWord("REPLACE")) {
      w.kind = WriteStatement::Kind::Replace;
      ++at_;
    } else if (isWord("UPDATE")) {
      w.kind = WriteStatement::Kind::Update;
      ++at_;
    } else if (isWord("DELETE")) {
      w.kind = WriteStatement::Kind::Delete;
      ++at_;
      if (!isWord("FROM")) return std::nullopt;
      ++at_;
    } else {
      return std::nullopt;
    }
    if ((w.kind == WriteStatement::Kind::Insert || w.kind == WriteStatement::Kind::Replace) && isWord("INTO")) ++at_;
    if (!is(Token::Kind::Word) && !is(Token::Kind::Ident)) return std::nullopt;
    const Token& name = tokens_[at_++];
    w.table = Unquoted(text(name.begin, name.end));
    switch (w.kind) {
      case WriteStatement::Kind::Insert:
      case WriteStatement::Kind::Replace:
        if (!readInsert(w)) return std::nullopt;
        break;
      case WriteStatement::Kind::Update:
        if (!readUpdate(w, name.begin)) return std::nullopt;
        break;
      case WriteStatement::Kind::Delete: {
        const std::size_t from = name.begin;
        // The table clause runs to the first WHERE, ORDER or LIMIT outside parentheses; the rest,
        // with its placeholders, lets a SELECT read the same rows.
        while (at_ < tokens_.size() && !(tokens_[at_].depth == 0 && (isWord("WHERE") || isWord("ORDER") || isWord("LIMIT"))))
          ++at_;
        w.tableClause = kv::Trim(text(from, at_ < tokens_.size() ? tokens_[at_].begin : sql_.size()));
        w.rest = pieceFrom(at_, tokens_.size());
        break;
      }
    }
    return w;
  }

 private:
  bool is(Token::Kind k) const { return at_ < tokens_.size() && tokens_[at_].kind == k; }
  bool isWord(std::string_view word) const {
    if (!is(Token::Kind::Word)) return false;
    const Token& t = tokens_[at_];
    return t.end - t.begin == word.size() && UCase(text(t.begin, t.end)) == word;
  }
  std::string text(std::size_t begin, std::size_t end) const { return sql_.substr(begin, end - begin); }
  // The tokens [first, last) as a piece of the text.
  StatementPiece pieceFrom(std::size_t first, std::size_t last) const {
    StatementPiece p;
    if (first >= last || first >= tokens_.size()) return p;
    p.text = text(tokens_[first].begin, tokens_[last - 1].end);
    bool any = false;
    for (std::size_t i = first; i < last; ++i) {
      if (tokens_[i].kind != Token::Kind::Value) continue;
      if (!any) p.firstValue = tokens_[i].valueIndex;
      any = true;
      ++p.values;
    }
    // With no placeholder of its own, firstValue is that of the next one after it, or 0 if none.
    if (!any) p.firstValue = firstValueFrom(first);
    return p;
  }
  std::size_t firstValueFrom(std::size_t first) const {
    for (std::size_t i = first; i < tokens_.size(); ++i)
      if (tokens_[i].kind == Token::Kind::Value) return tokens_[i].valueIndex;
    return 0;
  }

  // Reads the column list, then either SELECT (its rows are not read) or rows of VALUES; any other
  // shape returns false and leaves the statement unread.
  bool readInsert(WriteStatement& w) {
    if (!is(Token::Kind::Open)) return false;
    const int depth = tokens_[at_].depth;
    ++at_;
    // Only names and commas may stand in the column list.
    while (at_ < tokens_.size() && !(is(Token::Kind::Close) && tokens_[at_].depth == depth)) {
      if (is(Token::Kind::Word) || is(Token::Kind::Ident)) w.columns.push_back(Unquoted(text(tokens_[at_].begin, tokens_[at_].end)));
      else if (!is(Token::Kind::Comma)) return false;
      ++at_;
    }
    if (at_ >= tokens_.size()) return false;
    ++at_;
    w.tableClause = "`" + w.table + "`";
    if (isWord("SELECT")) {
      w.fromSelect = true;
      return true;
    }
    if (!isWord("VALUES") && !isWord("VALUE")) return false;
    ++at_;
    for (;;) {
      if (!is(Token::Kind::Open)) return false;
      const int rowDepth = tokens_[at_].depth;
      ++at_;
      std::vector<StatementPiece> row;
      std::size_t start = at_;
      // A row is split at commas one level inside its parentheses, so commas inside a function
      // call stay in the value; the row ends at the ')' of its own depth.
      for (; at_ < tokens_.size(); ++at_) {
        const Token& t = tokens_[at_];
        const bool ends = t.depth == rowDepth && t.kind == Token::Kind::Close;
        if ((t.depth == rowDepth + 1 && t.kind == Token::Kind::Comma) || ends) {
          row.push_back(pieceFrom(start, at_));
          start = at_ + 1;
          if (ends) break;
        }
      }
      // Each row must give one value per listed column: (a, b) VALUES (1) is not read.
      if (at_ >= tokens_.size() || row.size() != w.columns.size()) return false;
      ++at_;
      w.rows.push_back(std::move(row));
      if (!is(Token::Kind::Comma)) break;
      ++at_;
    }
    // ON after the rows is taken as ON DUPLICATE KEY UPDATE: the write may change rows already
    // there.
    if (isWord("ON")) w.updatesDuplicates = true;
    return true;
  }

  // The table clause is the text from the table's name to SET, so joins and aliases in it carry
  // into the SELECT that reads the rows.
  bool readUpdate(WriteStatement& w, std::size_t from) {
    while (at_ < tokens_.size() && !(tokens_[at_].depth == 0 && isWord("SET"))) ++at_;
    if (at_ >= tokens_.size()) return false;
    w.tableClause = kv::Trim(text(from, tokens_[at_].begin));
    ++at_;
    const auto ends = [&] {
      return at_ >= tokens_.size() ||
             (tokens_[at_].depth == 0 && (isWord("WHERE") || isWord("ORDER") || isWord("LIMIT")));
    };
    while (!ends()) {
      if (!is(Token::Kind::Word) && !is(Token::Kind::Ident)) return false;
      const std::string column = Unquoted(text(tokens_[at_].begin, tokens_[at_].end));
      ++at_;
      // Each assignment must be a name, then '=', then an expression up to the next comma outside
      // parentheses.
      if (!is(Token::Kind::Other) || sql_[tokens_[at_].begin] != '=') return false;
      ++at_;
      const std::size_t start = at_;
      while (!ends() && !(is(Token::Kind::Comma) && tokens_[at_].depth == 0)) ++at_;
      if (start == at_) return false;
      w.assignments.emplace_back(column, pieceFrom(start, at_));
      if (is(Token::Kind::Comma)) ++at_;
    }
    w.rest = pieceFrom(at_, tokens_.size());
    return !w.assignments.empty();
  }

  const std::string& sql_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

// ---- rows as exact text ----

std::string Quoted(const std::string& name) { return dialect::QuoteIdentifier(Engine::MariaDB, name); }

// A number's text in one form whatever the column's scale: "12.3400" and "12.34" are one value.
std::string CanonicalNumber(std::string n) {
  // Trailing zeros go only after a point: "12.3400" gives "12.34", "5.000" gives "5", "-0.0" gives
  // "-0" and then "0", while "100" keeps its zeros.
  if (const std::size_t dot = n.find('.'); dot != std::string::npos) {
    while (!n.empty() && n.back() == '0') n.pop_back();
    if (!n.empty() && n.back() == '.') n.pop_back();
  }
  if (n == "-0" || n.empty()) n = "0";
  return n;
}

// A column read as exact text: a number as a decimal of every digit a double can need.
std::string AsText(const UndoJournal::Table& t, std::size_t c) {
  // The DECIMAL's text carries trailing zeros that CanonicalNumber trims when read, so every
  // number compares in one form.
  return t.numeric[c] ? "CONVERT(CAST(" + Quoted(t.columns[c]) + " AS DECIMAL(65,30)) USING utf8mb4)"
                      : "CONVERT(" + Quoted(t.columns[c]) + " USING utf8mb4)";
}

std::string AllAsText(const UndoJournal::Table& t) {
  std::string list;
  for (std::size_t c = 0; c < t.columns.size(); ++c) list += (c ? ", " : "") + AsText(t, c);
  return list;
}

// NULL stays nullopt, so a NULL and an empty text differ in a Row.
std::optional<std::string> ValueText(const FieldValue& v, bool numeric) {
  if (v.isNull()) return std::nullopt;
  const std::string text = v.toText();
  return numeric ? CanonicalNumber(text) : text;
}

FieldValue Bound(const std::optional<std::string>& v) { return v ? FieldValue(*v) : FieldValue(); }

// Fields are read from from on; where the result is short, the remaining columns stay nullopt.
UndoJournal::Row RowOf(const UndoJournal::Table& t, const std::vector<FieldValue>& read, std::size_t from = 0) {
  UndoJournal::Row row(t.columns.size());
  for (std::size_t c = 0; c < t.columns.size() && from + c < read.size(); ++c)
    row[c] = ValueText(read[from + c], t.numeric[c]);
  return row;
}

// Names match whatever their case; a name not found gives columns.size(), which callers test for.
std::size_t ColumnIndex(const UndoJournal::Table& t, const std::string& name) {
  for (std::size_t c = 0; c < t.columns.size(); ++c)
    if (UCase(t.columns[c]) == UCase(name)) return c;
  return t.columns.size();
}

std::vector<std::size_t> KeyColumns(const UndoJournal::Table& t) {
  std::vector<std::size_t> key;
  for (const std::string& k : t.key) key.push_back(ColumnIndex(t, k));
  return key;
}

// The row's key as text, for finding it among rows read again.
std::string KeyOf(const UndoJournal::Row& row, const std::vector<std::size_t>& key) {
  std::string k;
  // Each value is prefixed by 'v' and a NULL written 'n', each followed by 0x1F, so a NULL, an
  // empty text and the text n all give different keys.
  for (std::size_t c : key) k += (row[c] ? "v" + *row[c] : std::string("n")) + '\x1F';
  return k;
}

// `k1` <=> ? AND `k2` <=> ? ..., with the row's key values appended to values.
std::string KeyCondition(const UndoJournal::Table& t, const UndoJournal::Row& row, std::vector<FieldValue>& values) {
  std::string where;
  for (std::size_t c : KeyColumns(t)) {
    where += (where.empty() ? "" : " AND ") + Quoted(t.columns[c]) + " <=> ?";
    values.push_back(Bound(row[c]));
  }
  return where;
}

// The rows of these keys as they are now, by key.
std::map<std::string, UndoJournal::Row> RowsOfKeys(const UndoJournal::Table& t, const std::vector<UndoJournal::Row>& keys,
                                                   const UndoJournal::Run& read) {
  std::map<std::string, UndoJournal::Row> found;
  // No keys: no statement is run.
  if (keys.empty()) return found;
  std::vector<FieldValue> values;
  std::string where;
  // One statement for all keys: each key's condition in parentheses, joined by OR, its values
  // appended in the order of its placeholders.
  for (const UndoJournal::Row& k : keys) where += (where.empty() ? "(" : " OR (") + KeyCondition(t, k, values) + ")";
  const QueryResult r = read("SELECT " + AllAsText(t) + " FROM " + Quoted(t.name) + " WHERE " + where, values);
  const std::vector<std::size_t> key = KeyColumns(t);
  for (const auto& row : r.rows) {
    UndoJournal::Row got = RowOf(t, row);
    // Rows are filed under the key text of what was read, built by the same RowOf and KeyOf as the
    // keys asked for, so the two match.
    found.emplace(KeyOf(got, key), std::move(got));
  }
  return found;
}

// The value a statement's piece gives a key column where it is a value, a number, a text or NULL
// as written; none where it is an expression.
std::optional<std::optional<std::string>> KeyValue(const StatementPiece& p, const std::vector<FieldValue>& values,
                                                   bool numeric) {
  const std::string text = Trim(p.text);
  // Outer nullopt: an expression, not known before the write; inner nullopt: NULL. A lone '?'
  // takes its bound value, a quoted text loses its quotes, and a bare number like -12.50 is kept,
  // as "-12.5" in a numeric column.
  if (text == "?" && p.values == 1 && p.firstValue < values.size()) return ValueText(values[p.firstValue], numeric);
  if (p.values != 0 || text.empty()) return std::nullopt;
  if (UCase(text) == "NULL") return std::optional<std::string>();
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      out += text[i];
      if (text[i] == '\'' && text[i + 1] == '\'') ++i;
    }
    return std::optional<std::string>(numeric ? CanonicalNumber(out) : out);
  }
  // Only digits, '.', '-' and '+' make a number; anything else, a double-quoted text included,
  // counts as an expression.
  const bool number = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
  });
  if (!number) return std::nullopt;
  return std::optional<std::string>(numeric ? CanonicalNumber(text) : text);
}

// A value as the column stores it, as exact text: a number rounded to the column's scale and
// precision (12.34567 is 12.3457 in a DECIMAL(19,4), 0.1 is 0.10000000149011612 in a FLOAT), a date
// in its full form. A rollback finds the column as the write left it by this text.
std::string StoredAsText(const UndoJournal::Table& t, std::size_t c, const std::string& value) {
  const std::string type = c < t.types.size() ? LCase(t.types[c]) : std::string();
  const auto starts = [&](std::string_view word) { return type.rfind(word, 0) == 0; };
  // The (M,D) of a type, digits and a comma only: it becomes part of the statement.
  std::string size;
  // The size is kept only if it holds digits and commas, since it is pasted into the statement;
  // anything else drops it.
  if (const std::size_t open = type.find('('), close = type.find(')'); open != std::string::npos && close > open) {
    size = type.substr(open, close - open + 1);
    const auto sizeChar = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == ','; };
    if (!std::all_of(size.begin() + 1, size.end() - 1, sizeChar)) size.clear();
  }
  // A FLOAT or DOUBLE of (M,D) rounds to D places first; a DECIMAL holds at most (65,30).
  int digits = 0, places = 0;
  // scaled needs both numbers: FLOAT(7,3) rounds through DECIMAL(7,3) first, while FLOAT or
  // FLOAT(7) is cast straight.
  const bool scaled = std::sscanf(size.c_str(), "(%d,%d)", &digits, &places) == 2 && digits <= 65 && places <= 30;
  std::string cast;
  // The order of tests matters: datetime and timestamp come before date and time, which are
  // prefixes of them; int also takes integer.
  if (starts("decimal") || starts("numeric")) cast = "CAST((" + value + ") AS DECIMAL" + size + ")";
  else if (starts("float") || starts("double") || starts("real"))
    cast = "CAST(" + (scaled ? "CAST((" + value + ") AS DECIMAL" + size + ")" : "(" + value + ")") + " AS " +
           (starts("float") ? "FLOAT" : "DOUBLE") + ")";
  else if (starts("tinyint") || starts("smallint") || starts("mediumint") || starts("int") || starts("bigint"))
    cast = "CAST((" + value + ") AS " + (type.find("unsigned") != std::string::npos ? "UNSIGNED" : "SIGNED") + ")";
  else if (starts("datetime") || starts("timestamp")) cast = "CAST((" + value + ") AS DATETIME" + size + ")";
  else if (starts("date")) cast = "CAST((" + value + ") AS DATE)";
  else if (starts("time")) cast = "CAST((" + value + ") AS TIME" + size + ")";
  else cast = "(" + value + ")";
  // A numeric result goes through DECIMAL(65,30) as in AsText, so a predicted value and one read
  // back compare as the same text.
  return t.numeric[c] ? "CONVERT(CAST(" + cast + " AS DECIMAL(65,30)) USING utf8mb4)"
                      : "CONVERT(" + cast + " USING utf8mb4)";
}

// Whether an expression names one of the columns (other than its own) by a bare or quoted name.
bool NamesAnyOf(const std::string& expression, const std::vector<std::string>& columns, const std::string& own) {
  // Names come from the expression's tokens, so words in quoted texts do not count; in SET a = b,
  // b = a, a's expression names b.
  for (const Token& t : Tokens(expression)) {
    if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Ident) continue;
    const std::string name = UCase(Unquoted(expression.substr(t.begin, t.end - t.begin)));
    for (const std::string& c : columns)
      if (UCase(c) == name && name != UCase(own)) return true;
  }
  return false;
}

// The keys of the rows an INSERT or REPLACE writes, as its values give them; none where a key
// column is not given or is an expression, or the rows come from a SELECT.
std::optional<std::vector<UndoJournal::Row>> KeysWritten(const WriteStatement& statement,
                                                         const std::vector<FieldValue>& values,
                                                         const UndoJournal::Table& t) {
  // A key column missing from the list, or given by an expression in any row, leaves all keys
  // unknown; a column listed twice is taken at its last place.
  if (statement.fromSelect) return std::nullopt;
  const std::vector<std::size_t> key = KeyColumns(t);
  std::vector<std::size_t> given;
  for (std::size_t c : key) {
    std::size_t at = statement.columns.size();
    for (std::size_t i = 0; i < statement.columns.size(); ++i)
      if (UCase(statement.columns[i]) == UCase(t.columns[c])) at = i;
    if (at == statement.columns.size()) return std::nullopt;
    given.push_back(at);
  }
  std::vector<UndoJournal::Row> keys;
  for (const std::vector<StatementPiece>& row : statement.rows) {
    // Each key is a full-width Row with only the key columns set.
    UndoJournal::Row k(t.columns.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
      const std::optional<std::optional<std::string>> v = KeyValue(row[given[i]], values, t.numeric[key[i]]);
      if (!v) return std::nullopt;
      k[key[i]] = *v;
    }
    keys.push_back(std::move(k));
  }
  return keys;
}

}  // namespace

std::optional<WriteStatement> ReadWriteStatement(const std::string& sql) { return Reader(sql).read(); }

UndoJournal::Plan UndoJournal::before(const WriteStatement& statement, const std::vector<FieldValue>& values,
                                      std::shared_ptr<const Table> table, int level, const Run& read) const {
  Plan plan;
  plan.level = level;
  plan.table = std::move(table);
  plan.statement = statement;
  plan.values = values;
  const Table& t = *plan.table;
  const std::vector<std::size_t> key = KeyColumns(t);
  // Without a key, or with a key column not among the columns, rows cannot be found again; the
  // plan is unreadable and counted untracked unless its rows come from a SELECT.
  if (key.empty() || std::find(key.begin(), key.end(), t.columns.size()) != key.end()) {
    plan.readable = false;
    return plan;
  }
  // The bound values of a piece's placeholders, cut from the statement's by firstValue and count,
  // cut short where values run out.
  const auto slice = [&](const StatementPiece& p) {
    std::vector<FieldValue> out;
    for (std::size_t i = 0; i < p.values && p.firstValue + i < values.size(); ++i) out.push_back(values[p.firstValue + i]);
    return out;
  };
  switch (statement.kind) {
    case WriteStatement::Kind::Update: {
      std::vector<std::string> set;
      std::vector<std::size_t> columns;
      for (const auto& [column, expression] : statement.assignments) {
        set.push_back(column);
        columns.push_back(ColumnIndex(t, column));
        if (columns.back() == t.columns.size()) {
          plan.readable = false;
          return plan;
        }
      }
      bool setsKey = false;
      for (std::size_t c : columns) setsKey = setsKey || std::find(key.begin(), key.end(), c) != key.end();
      // MariaDB sets the columns in their order: an expression that reads a column set before it
      // reads the new value, which a SELECT does not foresee. The rows are then read again after.
      for (const auto& [column, expression] : statement.assignments)
        plan.readAfter = plan.readAfter || NamesAnyOf(expression.text, set, column);
      // Where an expression reads a column set before it and the key is among those set, rows
      // cannot be read again by their old keys.
      if (plan.readAfter && setsKey) {
        plan.readable = false;
        return plan;
      }
      // With 3 columns and 2 assignments, each row read has fields 0 to 2 as the row now and
      // fields 3 and 4 as the values the write will store.
      std::string list = AllAsText(t);
      std::vector<FieldValue> bound;
      // The assignments' values are bound first because their expressions stand in the SELECT
      // list, before the table clause and the rest.
      for (std::size_t a = 0; a < statement.assignments.size(); ++a) {
        const StatementPiece& e = statement.assignments[a].second;
        list += ", " + StoredAsText(t, columns[a], e.text);
        for (FieldValue& v : slice(e)) bound.push_back(std::move(v));
      }
      for (FieldValue& v : slice(statement.rest)) bound.push_back(std::move(v));
      const QueryResult r = read("SELECT " + list + " FROM " + statement.tableClause + " " + statement.rest.text, bound);
      for (const auto& row : r.rows) {
        plan.before.push_back(RowOf(t, row));
        Row predicted = plan.before.back();
        for (std::size_t a = 0; a < columns.size(); ++a)
          if (t.columns.size() + a < row.size()) predicted[columns[a]] = ValueText(row[t.columns.size() + a], t.numeric[columns[a]]);
        plan.predicted.push_back(std::move(predicted));
      }
      return plan;
    }
    case WriteStatement::Kind::Delete: {
      const QueryResult r =
          read("SELECT " + AllAsText(t) + " FROM " + statement.tableClause + " " + statement.rest.text, slice(statement.rest));
      // The rows its WHERE, ORDER and LIMIT pick, read with the same values before they go.
      for (const auto& row : r.rows) plan.before.push_back(RowOf(t, row));
      return plan;
    }
    case WriteStatement::Kind::Insert:
    case WriteStatement::Kind::Replace: {
      std::optional<std::vector<Row>> keys = KeysWritten(statement, values, t);
      if (!keys) {
        plan.readable = false;
        return plan;
      }
      plan.keys = std::move(*keys);
      // A single row inserted is all made or all not: nothing of it is there before.
      const bool single = statement.kind == WriteStatement::Kind::Insert && !statement.updatesDuplicates &&
                          plan.keys.size() == 1;
      // For REPLACE, ON DUPLICATE KEY UPDATE or several rows, the rows of the keys already there
      // are read, to compare with what is there after.
      if (!single)
        for (auto& [k, row] : RowsOfKeys(t, plan.keys, read)) plan.before.push_back(std::move(row));
      return plan;
    }
  }
  return plan;
}

void UndoJournal::keep(int level, const std::shared_ptr<const Table>& table, std::optional<Row> before,
                       std::optional<Row> after, bool whole) {
  // A change that leaves the row as it was is not kept: an UPDATE setting a value already held, or
  // a failed write whose row reads the same.
  if (before == after) return;
  // write is writes_ as already counted by after, noteMade or ranUnread; takeBack groups one
  // write's rows by it.
  changes_.push_back({.level = level,
                      .write = writes_,
                      .table = table,
                      .before = std::move(before),
                      .after = std::move(after),
                      .whole = whole});
}

// writes_ is counted before anything can fail, so each write gets its own number even when its
// changes are lost.
void UndoJournal::after(Plan plan, bool ran, const Run& read) {
  ++writes_;
  try {
    keepChanges(plan, ran, read);
  } catch (const RuntimeError&) {
    // The rows could not be read again (the link is gone): what the write changed is not known.
    ++untracked_;
  }
}

void UndoJournal::keepChanges(const Plan& plan, bool ran, const Run& read) {
  if (!plan.readable) {
    // An INSERT ... SELECT is not counted: its writer reports each row it makes through noteMade.
    if (!plan.statement.fromSelect) ++untracked_;
    return;
  }
  const Table& t = *plan.table;
  const std::vector<std::size_t> key = KeyColumns(t);
  const WriteStatement& s = plan.statement;
  switch (s.kind) {
    case WriteStatement::Kind::Update: {
      bool setsKey = false;
      for (const auto& [column, e] : s.assignments) {
        const std::size_t c = ColumnIndex(t, column);
        setsKey = setsKey || std::find(key.begin(), key.end(), c) != key.end();
      }
      // The write ran and no expression read a column set before it: the predicted rows are the
      // rows after.
      if (ran && !plan.readAfter) {
        for (std::size_t i = 0; i < plan.before.size(); ++i) keep(plan.level, plan.table, plan.before[i], plan.predicted[i]);
        return;
      }
      // Failed part-way, or an expression read another column set: the rows as they are now.
      if (setsKey) {
        ++untracked_;
        return;
      }
      // Each row is found again by its old key; a row not found is not kept.
      const std::map<std::string, Row> now = RowsOfKeys(t, plan.before, read);
      for (const Row& b : plan.before) {
        const auto found = now.find(KeyOf(b, key));
        if (found != now.end()) keep(plan.level, plan.table, b, found->second);
      }
      return;
    }
    case WriteStatement::Kind::Delete: {
      // A DELETE that ran removed every row read before; one that failed is kept only for the rows
      // no longer found.
      if (ran) {
        for (const Row& b : plan.before) keep(plan.level, plan.table, b, std::nullopt);
        return;
      }
      const std::map<std::string, Row> now = RowsOfKeys(t, plan.before, read);
      for (const Row& b : plan.before)
        if (!now.contains(KeyOf(b, key))) keep(plan.level, plan.table, b, std::nullopt);
      return;
    }
    case WriteStatement::Kind::Insert:
    case WriteStatement::Kind::Replace: {
      std::map<std::string, Row> was;
      for (const Row& b : plan.before) was.emplace(KeyOf(b, key), b);
      const bool plain = s.kind == WriteStatement::Kind::Insert && !s.updatesDuplicates;
      // A plain INSERT that ran is kept as key-only rows with whole false, which takeBack deletes
      // by key alone.
      if (plain && (ran || plan.keys.size() == 1)) {
        // Every row made (none of their keys was there, or the insert would have failed), or,
        // failed, a single row was not.
        if (ran)
          for (const Row& k : plan.keys) keep(plan.level, plan.table, std::nullopt, k, false);
        return;
      }
      // Each key is read now: a row found is kept with what was there before, or as made where
      // nothing was; a key with no row now is skipped.
      const std::map<std::string, Row> now = RowsOfKeys(t, plan.keys, read);
      for (const Row& k : plan.keys) {
        const std::string id = KeyOf(k, key);
        const auto b = was.find(id);
        const auto a = now.find(id);
        if (a == now.end()) continue;
        keep(plan.level, plan.table, b == was.end() ? std::nullopt : std::optional<Row>(b->second), a->second);
      }
      return;
    }
  }
}

// Keeps one row made by a write not read here, given its key values in the table's key order; a
// count that differs, or an unusable key, leaves it untracked.
void UndoJournal::noteMade(std::shared_ptr<const Table> table, const std::vector<FieldValue>& keyValues, int level) {
  ++writes_;
  const std::vector<std::size_t> key = KeyColumns(*table);
  if (key.empty() || key.size() != keyValues.size() ||
      std::find(key.begin(), key.end(), table->columns.size()) != key.end()) {
    ++untracked_;
    return;
  }
  Row k(table->columns.size());
  for (std::size_t i = 0; i < key.size(); ++i) k[key[i]] = ValueText(keyValues[i], table->numeric[key[i]]);
  keep(level, table, std::nullopt, std::move(k), false);
}

void UndoJournal::ranUnread(const WriteStatement& statement, const std::vector<FieldValue>& values,
                            std::shared_ptr<const Table> table, int level) {
  ++writes_;
  if (statement.fromSelect) return;  // its writer tells the row it made (noteMade)
  const std::vector<std::size_t> key = KeyColumns(*table);
  // Only a plain INSERT whose keys are given as values can be kept without reading.
  const bool plain = statement.kind == WriteStatement::Kind::Insert && !statement.updatesDuplicates;
  std::optional<std::vector<Row>> keys;
  if (plain && !key.empty() && std::find(key.begin(), key.end(), table->columns.size()) == key.end())
    keys = KeysWritten(statement, values, *table);
  if (!keys) {
    ++untracked_;
    return;
  }
  // It ran: none of its keys was there, or it would have failed.
  for (Row& k : *keys) keep(level, table, std::nullopt, std::move(k), false);
}

// Drops every change of the tables for which takenBackByEngine is true.
void UndoJournal::forgetTables(const std::function<bool(const std::string& table)>& takenBackByEngine) {
  std::map<std::string, bool> asked;
  std::erase_if(changes_, [&](const Change& c) {
    // emplace finds a name already asked, so the callback runs once per table however many changes
    // it has.
    const auto [at, fresh] = asked.emplace(c.table->name, false);
    if (fresh) at->second = takenBackByEngine(c.table->name);
    return at->second;
  });
}

// Merges a released savepoint's changes into the level around it: released(2) moves levels 2 and 3
// to 1, which takeBack(1) keeps and takeBack(0) takes back.
void UndoJournal::released(int level) {
  for (Change& c : changes_)
    if (c.level >= level) c.level = level - 1;
}

// Any exception is caught and counted in failures_, so one row that cannot go back does not stop
// the others.
void UndoJournal::takeBack(const Change& change, const Run& write) noexcept {
  try {
    const Table& t = *change.table;
    std::vector<FieldValue> values;
    // A row the write made: with whole false it is deleted by key alone.
    if (!change.before) {
      const std::string key = KeyCondition(t, *change.after, values);
      if (!change.whole) {
        write("DELETE FROM " + Quoted(t.name) + " WHERE " + key, values);
        return;
      }
      // Deleted as the write left it; where another user has written to it since, it stays, and
      // its numbers lose what the write gave them.
      const std::vector<std::size_t> keyColumns = KeyColumns(t);
      std::string same;
      // The key's values are copied before the others are appended, for the UPDATE below, whose
      // SET placeholders come before its WHERE.
      std::vector<FieldValue> keyValues = values;
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        if (std::find(keyColumns.begin(), keyColumns.end(), c) != keyColumns.end()) continue;
        const std::string name = Quoted(t.columns[c]);
        // Numbers compare as DECIMAL(65,30) and texts byte for byte by utf8mb4_bin, both with <=>
        // so NULLs match.
        same += t.numeric[c] ? " AND CAST(" + name + " AS DECIMAL(65,30)) <=> CAST(? AS DECIMAL(65,30))"
                             : " AND CONVERT(" + name + " USING utf8mb4) COLLATE utf8mb4_bin <=> ?";
        values.push_back(Bound((*change.after)[c]));
      }
      // Say the write made a row with qty 5 and another user added 3: the DELETE matches nothing,
      // and qty becomes 8 - 5 = 3.
      if (write("DELETE FROM " + Quoted(t.name) + " WHERE " + key + same, values).rowsAffected > 0) return;
      std::string set;
      std::vector<FieldValue> amounts;
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const std::optional<std::string>& a = (*change.after)[c];
        // Only non-key numeric columns the write left nonzero are taken off.
        if (!t.numeric[c] || !a || CanonicalNumber(*a) == "0" ||
            std::find(keyColumns.begin(), keyColumns.end(), c) != keyColumns.end())
          continue;
        const std::string name = Quoted(t.columns[c]);
        set += (set.empty() ? "" : ", ") + name + " = " + name + " - CAST(? AS DECIMAL(65,30))";
        amounts.push_back(Bound(a));
      }
      if (set.empty()) return;
      amounts.insert(amounts.end(), keyValues.begin(), keyValues.end());
      write("UPDATE " + Quoted(t.name) + " SET " + set + " WHERE " + key, amounts);
      return;
    }
    if (!change.after) {
      std::string columns, marks;
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        columns += (c ? ", " : "") + Quoted(t.columns[c]);
        marks += c ? ", ?" : "?";
        values.push_back(Bound((*change.before)[c]));
      }
      try {
        // Only a RuntimeError is held here; any other reaches the outer catch and counts as a
        // failure.
        write("INSERT INTO " + Quoted(t.name) + " (" + columns + ") VALUES (" + marks + ")", values);
      } catch (const RuntimeError&) {
        // A row of its key came meanwhile: another user's, which stays.
      }
      return;
    }
    // Each column the write changed gets back its value where it still holds what the write left;
    // a number changed since by another user loses only the write's own difference.
    std::string set;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      const std::optional<std::string>& b = (*change.before)[c];
      const std::optional<std::string>& a = (*change.after)[c];
      if (b == a) continue;
      const std::string name = Quoted(t.columns[c]);
      const std::string same = t.numeric[c] ? "CAST(" + name + " AS DECIMAL(65,30)) <=> CAST(? AS DECIMAL(65,30))"
                                            : "CONVERT(" + name + " USING utf8mb4) COLLATE utf8mb4_bin <=> ?";
      // Placeholders are bound in the order they stand: after, before, then for a number after and
      // before again.
      set += (set.empty() ? "" : ", ") + name + " = CASE WHEN " + same + " THEN ? ELSE ";
      values.push_back(Bound(a));
      values.push_back(Bound(b));
      if (t.numeric[c]) {
        // Before 10, after 15, now 18 gives 18 - (15 - 10) = 13; COALESCE counts a NULL as 0.
        set += name + " - (CAST(COALESCE(?, 0) AS DECIMAL(65,30)) - CAST(COALESCE(?, 0) AS DECIMAL(65,30)))";
        values.push_back(Bound(a));
        values.push_back(Bound(b));
      } else {
        set += name;
      }
      set += " END";
    }
    if (set.empty()) return;
    // The row is found by its key as the write left it, those values appended after the SET's.
    write("UPDATE " + Quoted(t.name) + " SET " + set + " WHERE " + KeyCondition(t, *change.after, values), values);
  } catch (...) {
    ++failures_;
  }
}

void UndoJournal::takeBack(int level, const Run& write) noexcept {
  std::vector<Change> back;
  // Changes above level are taken out oldest first, so the writes are walked from the end.
  std::erase_if(changes_, [&](Change& c) {
    if (c.level <= level) return false;
    back.push_back(std::move(c));
    return true;
  });
  // Newest write first; within one write, rows whose key it moved go back in the order that frees
  // each key before it is taken again (a shift of index positions up goes back from the lowest).
  for (std::size_t end = back.size(); end > 0;) {
    // [first, end) is the last run of changes sharing one write number.
    std::size_t first = end - 1;
    while (first > 0 && back[first - 1].write == back[end - 1].write) --first;
    std::vector<const Change*> one;
    for (std::size_t i = first; i < end; ++i) one.push_back(&back[i]);
    // After minus before of the first key column that changed with both values non-NULL; 0 where
    // none did or a value is no number.
    const auto moved = [](const Change& c) -> double {
      if (!c.before || !c.after) return 0;
      for (std::size_t k : KeyColumns(*c.table)) {
        const std::optional<std::string>& b = (*c.before)[k];
        const std::optional<std::string>& a = (*c.after)[k];
        if (b == a || !b || !a) continue;
        try {
          return std::stod(*a) - std::stod(*b);
        } catch (...) {
          return 0;
        }
      }
      return 0;
    };
    // The sort key of a change: its first changed key column's value after the write.
    const auto keyNumber = [](const Change& c) -> double {
      for (std::size_t k : KeyColumns(*c.table)) {
        if (!c.after || !(*c.after)[k] || (c.before && (*c.before)[k] == (*c.after)[k])) continue;
        try {
          return std::stod(*(*c.after)[k]);
        } catch (...) {
          return 0;
        }
      }
      return 0;
    };
    // The first change's shift stands for the whole write. Positions 1, 2, 3 shifted to 2, 3, 4 go
    // back 2 to 1, then 3 to 2, then 4 to 3, each freeing the key the next takes; with no shift
    // rows go back newest first.
    const double direction = one.empty() ? 0 : moved(*one.front());
    if (direction > 0)
      std::stable_sort(one.begin(), one.end(), [&](const Change* x, const Change* y) { return keyNumber(*x) < keyNumber(*y); });
    else if (direction < 0)
      std::stable_sort(one.begin(), one.end(), [&](const Change* x, const Change* y) { return keyNumber(*x) > keyNumber(*y); });
    else
      std::reverse(one.begin(), one.end());
    for (const Change* c : one) takeBack(*c, write);
    end = first;
  }
}

}  // namespace kv
