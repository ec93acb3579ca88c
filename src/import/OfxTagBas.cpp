/*
 * Finds OFX tags and their values, either in one string (NextOfxTag, 1-based positions) or as a
 * three-state machine (Outside, InTag, InValue) over pieces fed in any size. The stream keeps a
 * half-read tag in tag_ and a half-read value in value_ between Feed calls, so a piece may end
 * anywhere. A following "<" closes a value cleaned, while a line end or EndLine closes it as read.
 */
#include "import/OfxTagBas.h"

#include <cstring>

#include "platform/runtime/Text.h"

namespace OfxTagBas {

namespace {

// Upper case as the runtime's UCase; tags are nearly always ASCII, which needs no decoding.
void upperInPlace(std::string& tag) {
  bool ascii = true;
  for (char& c : tag) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A byte of 0x80 or more hands the whole tag to the runtime's UCase; the ASCII letters already
  // raised stay as they are.
  if (!ascii) tag = kv::UCase(tag);
}

// A value another tag follows: trailing blanks go first, then every TAB, LF and CR wherever it
// stands.
void cleanValue(std::string& value) {
  std::size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  // Trimming comes before the removal, so "5 \t" keeps its blank and becomes "5 ".
  value.resize(end);
  bool clean = true;
  for (char c : value)
    if (c == '\t' || c == '\n' || c == '\r') clean = false;
  // Most values hold none of these bytes, so no copy is made.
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
  // start is 1-based; 0 is read as 1.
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
    // With no "<" after it, the value runs to the end uncleaned, and next is the text's length.
    result.next = text.size();
    return result;
  }
  result.value = std::string(text.substr(p2 + 1, p3 - p2 - 1));
  cleanValue(result.value);
  // For example, "<a>1 <b>" from 1 gives "<A>", "1" and next 6, the 1-based place of the second
  // "<".
  result.next = p3 + 1;
  return result;
}

void OfxTagStream::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    switch (mode_) {
      case Mode::Outside: {
        // Line ends change nothing outside a tag.
        const void* lt = std::memchr(p, '<', static_cast<std::size_t>(end - p));
        // With no "<" left in the piece, all of it is outside text and is passed over.
        if (lt == nullptr) return;
        p = static_cast<const char*>(lt);
        tag_.assign(1, '<');
        ++p;
        mode_ = Mode::InTag;
        break;
      }
      case Mode::InTag: {
        const char* q = p;
        while (q < end && *q != '>' && !isLineEnd(*q)) ++q;
        tag_.append(p, q);
        // The piece ends inside the tag, so tag_ keeps what was read for the next Feed.
        if (q == end) return;
        if (*q == '>') {
          tag_ += '>';
          upperInPlace(tag_);
          value_.clear();
          mode_ = Mode::InValue;
        } else {
          mode_ = Mode::Outside;  // a "<" without ">" on its line is no tag
        }
        p = q + 1;
        break;
      }
      case Mode::InValue: {
        const char* q = p;
        while (q < end && *q != '<' && !isLineEnd(*q)) ++q;
        value_.append(p, q);
        // value_ grows across pieces until a "<" or a line end.
        if (q == end) return;
        if (*q == '<') {
          emitValue(false);
          tag_.assign(1, '<');
          mode_ = Mode::InTag;
        } else {
          emitValue(true);
          mode_ = Mode::Outside;
        }
        p = q + 1;
        break;
      }
    }
  }
}

void OfxTagStream::EndLine() {
  // A tag still open at the line end is dropped; only a pending value is handed on.
  if (mode_ == Mode::InValue) emitValue(true);
  mode_ = Mode::Outside;
}

void OfxTagStream::Reset() {
  mode_ = Mode::Outside;
  tag_.clear();
  value_.clear();
}

void OfxTagStream::emitValue(bool endOfLine) {
  if (!endOfLine) cleanValue(value_);
  handler_.OnTag(tag_, value_);
}

}  // namespace OfxTagBas
