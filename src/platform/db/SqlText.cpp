#include "platform/db/SqlText.h"

namespace kv {

std::string QuotedLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

SqlText::SqlText(std::string sql) {
  if (!sql.empty()) segments_.push_back({std::move(sql), false, {}});
}

SqlText SqlText::value(FieldValue v, std::string literal) {
  SqlText t;
  t.segments_.push_back({std::move(literal), true, std::move(v)});
  return t;
}

SqlText SqlText::value(FieldValue v) {
  std::string literal;
  switch (v.kind()) {
    case FieldValue::Kind::Null: literal = "NULL"; break;
    case FieldValue::Kind::Text: literal = QuotedLiteral(v.text()); break;
    default: literal = v.toText(); break;
  }
  return value(std::move(v), std::move(literal));
}

SqlText& SqlText::operator+=(const SqlText& more) {
  for (const auto& s : more.segments_) {
    if (!s.isValue && !segments_.empty() && !segments_.back().isValue)
      segments_.back().text += s.text;
    else
      segments_.push_back(s);
  }
  return *this;
}

SqlText& SqlText::operator+=(SqlText&& more) {
  if (segments_.empty()) {
    segments_ = std::move(more.segments_);
    return *this;
  }
  segments_.reserve(segments_.size() + more.segments_.size());
  for (auto& s : more.segments_) {
    if (!s.isValue && !segments_.back().isValue)
      segments_.back().text += s.text;
    else
      segments_.push_back(std::move(s));
  }
  more.segments_.clear();
  return *this;
}

SqlText& SqlText::operator+=(std::string_view sql) {
  if (sql.empty()) return *this;
  if (!segments_.empty() && !segments_.back().isValue)
    segments_.back().text += sql;
  else
    segments_.push_back({std::string(sql), false, {}});
  return *this;
}

std::string SqlText::rendered() const {
  std::string out;
  for (const auto& s : segments_) out += s.text;
  return out;
}

std::string SqlText::driverText() const {
  std::string out;
  for (const auto& s : segments_) out += s.isValue ? "?" : s.text;
  return out;
}

std::vector<FieldValue> SqlText::parameters() const {
  std::vector<FieldValue> out;
  for (const auto& s : segments_)
    if (s.isValue) out.push_back(s.value);
  return out;
}

bool SqlText::hasParameters() const {
  for (const auto& s : segments_)
    if (s.isValue) return true;
  return false;
}

bool SqlText::isBlank() const {
  for (const auto& s : segments_) {
    if (s.isValue) return false;
    if (s.text.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

bool SqlText::endsWithSemicolon() const {
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
    if (it->isValue) return false;
    auto last = it->text.find_last_not_of(' ');
    if (last != std::string::npos) return it->text[last] == ';';
  }
  return false;
}

}  // namespace kv
