#include "import/OfxTagReader.h"

#include <cstring>

#include "base/TextEdits.h"
#include "platform/runtime/Text.h"

namespace OfxTagReader {

namespace {

// Upper case as the runtime's UCase; tags are nearly always ASCII, which needs no decoding.
void upperInPlace(std::string& tag) {
  bool ascii = true;
  for (char& c : tag) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!ascii) tag = kv::UCase(tag);
}

// A value another tag follows: trailing blanks go first, then every TAB, LF and CR wherever it
// stands.
void cleanValue(std::string& value) {
  std::size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  value.resize(end);
  bool clean = true;
  for (char c : value)
    if (c == '\t' || c == '\n' || c == '\r') clean = false;
  if (clean) return;
  std::string kept;
  kept.reserve(value.size());
  for (char c : value)
    if (c != '\t' && c != '\n' && c != '\r') kept += c;
  value.swap(kept);
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

OfxTag NextOfxTag(std::string_view text, std::size_t start) {
  OfxTag result;
  const std::size_t from = start > 0 ? start - 1 : 0;
  const std::size_t p1 = text.find('<', from);
  if (p1 == std::string_view::npos) return result;
  const std::size_t p2 = text.find('>', p1);
  if (p2 == std::string_view::npos) return result;
  result.tag = std::string(text.substr(p1, p2 - p1 + 1));
  upperInPlace(result.tag);
  const std::size_t p3 = text.find('<', p2);
  if (p3 == std::string_view::npos) {
    result.value = std::string(text.substr(p2 + 1));
    result.next = text.size();
    return result;
  }
  result.value = std::string(text.substr(p2 + 1, p3 - p2 - 1));
  cleanValue(result.value);
  result.next = p3 + 1;
  return result;
}

void OfxTagStream::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (afterCr_) {
      afterCr_ = false;
      if (*p == '\n') {  // the LF of a CR LF
        ++p;
        continue;
      }
    }
    switch (mode_) {
      case Mode::Outside: {
        const char* q = p;
        while (q < end && *q != '<' && !isLineEnd(*q)) ++q;
        if (q > p) lineHasText_ = true;
        if (q == end) return;
        p = q + 1;
        if (*q != '<') {
          afterCr_ = *q == '\r';
          lineEnd();
          break;
        }
        tagAlone_ = !lineHasText_;
        lineHasText_ = true;
        tag_.assign(1, '<');
        mode_ = Mode::InTag;
        break;
      }
      case Mode::InTag: {
        const char* q = p;
        while (q < end && *q != '>' && !isLineEnd(*q)) ++q;
        tag_.append(p, q);
        if (q == end) return;
        p = q + 1;
        if (*q == '>') {
          upperInPlace(tag_);
          tag_ += '>';
          value_.clear();
          mode_ = Mode::InValue;
        } else {
          afterCr_ = *q == '\r';
          lineEnd();  // a "<" without ">" on its line is no tag
        }
        break;
      }
      case Mode::InValue: {
        const char* q = p;
        while (q < end && *q != '<' && !isLineEnd(*q)) ++q;
        value_.append(p, q);
        if (q == end) return;
        p = q + 1;
        if (*q == '<') {
          emitValue(false);
          tagAlone_ = false;
          tag_.assign(1, '<');
          mode_ = Mode::InTag;
        } else {
          afterCr_ = *q == '\r';
          lineEnd();
        }
        break;
      }
    }
  }
}

void OfxTagStream::EndLine() {
  afterCr_ = false;
  lineEnd();
}

void OfxTagStream::Reset() {
  mode_ = Mode::Outside;
  tag_.clear();
  value_.clear();
  carry_.clear();
  reemitting_ = false;
  lineHasText_ = false;
  tagAlone_ = false;
  afterCr_ = false;
}

void OfxTagStream::lineEnd() {
  if (mode_ == Mode::InValue) emitValue(true);
  mode_ = Mode::Outside;
  handler_.OnLineEnd();
  startLine();
}

void OfxTagStream::startLine() {
  lineHasText_ = false;
  reemitting_ = false;
  if (carry_.empty()) return;
  // The carried tag takes the text that starts the line as its value.
  tag_ = carry_;
  value_.clear();
  reemitting_ = true;
  tagAlone_ = false;
  lineHasText_ = true;
  mode_ = Mode::InValue;
}

void OfxTagStream::emitValue(bool endOfLine) {
  if (!endOfLine) {
    cleanValue(value_);
    handler_.OnTag(tag_, value_);
    reemitting_ = false;
    return;
  }
  // The line's last tag: the carried tag is named no longer, except to its own second handing on.
  const bool second = reemitting_;
  reemitting_ = false;
  if (!second) carry_.clear();
  handler_.OnTag(tag_, value_);
  if (second) {
    carry_.clear();
    return;
  }
  if (carryMode_ && value_.empty() && !tagAlone_ && tag_.compare(0, 2, "</") != 0) carry_ = tag_;
}

std::string DecodedValue(std::string_view value) {
  for (char c : value) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return kv::IsValidUtf8(value) ? std::string(value) : kv::Cp1252ToUtf8(value);
    }
  }
  return std::string(value);
}

void AssignValue(std::string& field, std::string_view value) {
  bool ascii = true;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii) field.assign(value.data(), value.size());
  else field = DecodedValue(value);
}

void AssignText(std::string& field, std::string_view value) {
  bool plain = true;
  for (char c : value)
    if (c == '&' || static_cast<unsigned char>(c) >= 0x80) plain = false;
  if (!plain) {
    field = kv::Trim(TextEdits::DecodeAmpEntity(DecodedValue(value)));
    return;
  }
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  field.assign(value.data(), value.size());
}

}  // namespace OfxTagReader
