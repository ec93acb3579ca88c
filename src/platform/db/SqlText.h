// The statement builder. The program builds its SQL statements by joining texts, as the host's
// statements have always been written; the values in them are not spliced into the text but kept
// beside it, typed. The same statement renders two ways:
//  - rendered(): the literal form, for the SQL trace, messages and tests ('O''Neil', NULL, '5',
//    '2024-03-15');
//  - driverText() with parameters(): a placeholder "?" for each value, the values bound by the
//    driver, so no value ever changes the statement's meaning.
// Texts joined in as SQL (keywords, table and column names) come only from the program's fixed
// name functions; values come only through SqlText::value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldValue.h"

namespace kv {

class SqlText {
 public:
  SqlText() = default;
  SqlText(const char* sql) : SqlText(std::string(sql)) {}
  SqlText(std::string sql);

  // A value; `literal` is how the trace shows it. Without one: NULL, a quoted text with its
  // quotes doubled, or a number in the general form.
  static SqlText value(FieldValue v, std::string literal);
  static SqlText value(FieldValue v);

  SqlText& operator+=(const SqlText& more);
  SqlText& operator+=(SqlText&& more);
  // SQL text joined straight onto the last text, without a statement of its own in between.
  SqlText& operator+=(std::string_view sql);
  SqlText& operator+=(const std::string& sql) { return *this += std::string_view(sql); }
  SqlText& operator+=(const char* sql) { return *this += std::string_view(sql); }
  friend SqlText operator+(SqlText a, const SqlText& b) { return a += b; }
  friend SqlText operator+(SqlText a, SqlText&& b) { return a += std::move(b); }
  friend SqlText operator+(const std::string& a, const SqlText& b) { return SqlText(a) += b; }
  friend SqlText operator+(const std::string& a, SqlText&& b) { return SqlText(a) += std::move(b); }
  friend SqlText operator+(const char* a, const SqlText& b) { return SqlText(a) += b; }
  friend SqlText operator+(const char* a, SqlText&& b) { return SqlText(a) += std::move(b); }
  friend SqlText operator+(SqlText a, const std::string& b) { return a += b; }
  friend SqlText operator+(SqlText a, const char* b) { return a += b; }

  std::string rendered() const;
  std::string driverText() const;
  std::vector<FieldValue> parameters() const;
  bool hasParameters() const;

  // True when the statement holds nothing but blanks.
  bool isBlank() const;
  // The last character other than trailing blanks is ";" (a value never counts as one).
  bool endsWithSemicolon() const;

  friend bool operator==(const SqlText&, const SqlText&) = default;

 private:
  struct Segment {
    std::string text;       // SQL text, or the literal form of the value
    bool isValue = false;
    FieldValue value;
    friend bool operator==(const Segment&, const Segment&) = default;
  };
  std::vector<Segment> segments_;
};

// 'text' with every quote doubled.
std::string QuotedLiteral(const std::string& text);

}  // namespace kv
