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

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldValue.h"

namespace kv {

class SqlText {
 public:
  // How a value shows in the literal form, made only when the statement is rendered.
  enum class Literal {
    Default,        // NULL, a quoted text with its quotes doubled, or a number in its text form
    General,        // the number in the general form (GeneralNumber): 5, 12.34
    QuotedGeneral,  // the same, between quotes: '5'
    Given,          // the text given with the value
  };

  SqlText() = default;
  SqlText(const char* sql) : driver_(sql) {}
  SqlText(std::string sql) : driver_(std::move(sql)) {}

  // A value; `literal` is how the trace shows it. Without one: NULL, a quoted text with its
  // quotes doubled, or a number in the general form.
  static SqlText value(FieldValue v, std::string literal);
  static SqlText value(FieldValue v, Literal literal = Literal::Default);

  SqlText& operator+=(const SqlText& more);
  SqlText& operator+=(SqlText&& more) { return *this += static_cast<const SqlText&>(more); }
  // SQL text joined straight onto the last text, without a statement of its own in between.
  SqlText& operator+=(std::string_view sql) {
    driver_ += sql;
    return *this;
  }
  SqlText& operator+=(const std::string& sql) { return *this += std::string_view(sql); }
  SqlText& operator+=(const char* sql) { return *this += std::string_view(sql); }
  friend SqlText operator+(SqlText a, const SqlText& b) { return a += b; }
  friend SqlText operator+(const std::string& a, const SqlText& b) { return SqlText(a) += b; }
  friend SqlText operator+(const char* a, const SqlText& b) { return SqlText(a) += b; }
  friend SqlText operator+(SqlText a, const std::string& b) { return a += b; }
  friend SqlText operator+(SqlText a, const char* b) { return a += b; }

  // The same statement with other values, one for each of its values, in their order: a
  // statement run again and again is built once and only its values change.
  SqlText rebound(std::vector<FieldValue> values) const;

  std::string rendered() const;
  // The text the driver runs: a "?" for each value.
  const std::string& driverText() const { return driver_; }
  const std::vector<FieldValue>& parameters() const { return params_; }
  bool hasParameters() const { return !params_.empty(); }

  // True when the statement holds nothing but blanks.
  bool isBlank() const;
  // The last character other than trailing blanks is ";" (a value never counts as one).
  bool endsWithSemicolon() const;

  // Two statements are equal when they run alike and show alike.
  friend bool operator==(const SqlText& a, const SqlText& b) {
    return a.driver_ == b.driver_ && a.params_ == b.params_ && a.rendered() == b.rendered();
  }

 private:
  // The statement is kept as the driver takes it, so joining texts copies no pieces and running
  // it builds nothing; the literal form of each value is made only when the trace or a message
  // asks for it.
  struct Shown {
    std::size_t at = 0;  // the value's "?" in driver_
    Literal literal = Literal::Default;
    std::size_t given = 0;  // Literal::Given: its text in given_
  };
  std::string driver_;
  std::vector<FieldValue> params_;
  std::vector<Shown> shown_;
  std::vector<std::string> given_;
};

// 'text' with every quote doubled.
std::string QuotedLiteral(const std::string& text);

}  // namespace kv
