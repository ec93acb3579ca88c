/*
 * Keeps each value beside the driver text instead of in it: a "?" marks its place, and a Shown
 * entry, paired by index with params_, records where it is and how it renders. Joining shifts
 * those entries, rebound swaps only the values, and rendered splices the literal forms back in for
 * traces and messages.
 */
#include "platform/db/SqlText.h"

#include "platform/db/DbErrors.h"
#include "platform/runtime/Values.h"

namespace kv {

// O'Neil gives 'O''Neil'.
std::string QuotedLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

namespace {

std::string generalForm(const FieldValue& v) {
  switch (v.kind()) {
    case FieldValue::Kind::Integer: return GeneralNumber(v.toInteger());
    case FieldValue::Kind::Double: return GeneralNumber(v.toDouble());
    default: return v.toText();
  }
}

}  // namespace

// given is 0 because this text's one literal is the first in given_; joining shifts it.
SqlText SqlText::value(FieldValue v, std::string literal) {
  SqlText t(std::string(1, '?'));
  t.params_.push_back(std::move(v));
  t.shown_.push_back({0, Literal::Given, 0});
  t.given_.push_back(std::move(literal));
  return t;
}

SqlText SqlText::value(FieldValue v, Literal literal) {
  SqlText t(std::string(1, '?'));
  t.params_.push_back(std::move(v));
  t.shown_.push_back({0, literal, 0});
  return t;
}

SqlText& SqlText::operator+=(const SqlText& more) {
  const std::size_t offset = driver_.size();
  driver_ += more.driver_;
  params_.insert(params_.end(), more.params_.begin(), more.params_.end());
  const std::size_t givenOffset = given_.size();
  // Appended values' "?" positions shift by the text already here and their given indexes by the
  // given texts already here, so each still finds its own entries.
  for (const Shown& s : more.shown_) shown_.push_back({s.at + offset, s.literal, s.given + givenOffset});
  given_.insert(given_.end(), more.given_.begin(), more.given_.end());
  return *this;
}

SqlText SqlText::rebound(std::vector<FieldValue> values) const {
  // The count must match, since rendered pairs each Shown entry with the value at its index.
  if (values.size() != params_.size())
    throw RuntimeError(dberr::CommandError, "The statement's values do not match its text.");
  SqlText out;
  out.driver_ = driver_;
  out.params_ = std::move(values);
  out.shown_ = shown_;
  out.given_ = given_;
  return out;
}

std::string SqlText::rendered() const {
  std::string out;
  out.reserve(driver_.size() + 8 * shown_.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Shown& s = shown_[i];
    const FieldValue& v = params_[i];
    // Copies the text since the last "?"; setting from past s.at then drops the "?" itself.
    out.append(driver_, from, s.at - from);
    switch (s.literal) {
      case Literal::Default:
        if (v.isNull()) out += "NULL";
        else if (v.kind() == FieldValue::Kind::Text) out += QuotedLiteral(std::string(v.text()));
        else out += v.toText();
        break;
      case Literal::General: out += generalForm(v); break;
      case Literal::QuotedGeneral: out += '\'' + generalForm(v) + '\''; break;
      case Literal::Given: out += given_[s.given]; break;
    }
    from = s.at + 1;
  }
  out.append(driver_, from, std::string::npos);
  return out;
}

bool SqlText::isBlank() const { return params_.empty() && driver_.find_first_not_of(' ') == std::string::npos; }

bool SqlText::endsWithSemicolon() const {
  const std::size_t last = driver_.find_last_not_of(' ');
  if (last == std::string::npos) return false;
  // A value's "?" is never a semicolon.
  return driver_[last] == ';';
}

}  // namespace kv
