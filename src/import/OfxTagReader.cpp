#include "import/OfxTagReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Files.h"
#include "platform/runtime/Text.h"

namespace OfxTagReader {

namespace {

// Eight bytes at a time: whether `found` holds for a byte of the text. The last word is the
// text's last eight bytes, some looked at already, and a text of four to seven bytes is its first
// and last four (a byte looked at twice is found alike); a shorter one reads the bytes past its
// end as NUL, which no test below finds.
constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
static_assert(std::endian::native == std::endian::little);

template <class Found>
bool anyByte(std::string_view text, Found found) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t word = 0;
  if (n >= 8) {
    for (std::size_t at = 0; at + 8 < n; at += 8) {
      std::memcpy(&word, p + at, 8);
      if (found(word)) return true;
    }
    std::memcpy(&word, p + n - 8, 8);
    return found(word);
  }
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return found(first | std::uint64_t{last} << 32);
  }
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return n > 0 && found(word);
}

bool hasHighByte(std::uint64_t word) { return (word & kHighBits) != 0; }
// A byte "a" to "z", or one beyond ASCII.
bool hasLowerOrHighByte(std::uint64_t word) {
  if (word & kHighBits) return true;
  // Every byte below 0x80: adding lifts a byte to 0x80 or over exactly when it is at least the
  // bound, and carries into no other byte.
  const std::uint64_t fromA = (word + kOnes * (0x80 - 'a')) & kHighBits;
  const std::uint64_t pastZ = (word + kOnes * (0x80 - 'z' - 1)) & kHighBits;
  return (fromA & ~pastZ) != 0;
}
bool hasByte(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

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

// The tags whose values are figures: amounts, units, prices, commissions, balances.
constexpr std::string_view kNumberTags[] = {"<TRNAMT>",    "<BALAMT>",     "<TOTAL>",    "<UNITS>",
                                            "<UNITPRICE>", "<COMMISSION>", "<AVAILCASH>"};

// Asked of many tags (each that ends a line of a carrying reader's file without a value): told by
// its length and first letter before it is compared.
bool isNumberTag(std::string_view upperTag) {
  if (upperTag.size() < 7 || upperTag.size() > 12) return false;
  switch (upperTag[1]) {
    case 'T': return upperTag == kNumberTags[0] || upperTag == kNumberTags[2];
    case 'B': return upperTag == kNumberTags[1];
    case 'U': return upperTag == kNumberTags[3] || upperTag == kNumberTags[4];
    case 'C': return upperTag == kNumberTags[5];
    case 'A': return upperTag == kNumberTags[6];
    default: return false;
  }
}

// A value of blanks and TABs alone, or none: no figure.
bool blankValue(std::string_view value) { return value.find_first_not_of(" \t") == std::string_view::npos; }

// A closing tag ("</STMTTRN>"), which holds no value a line end could cut.
bool closingTag(std::string_view tag) { return tag.size() > 1 && tag[1] == '/'; }

constexpr std::string_view kCdataStart = "<![CDATA[";

// The character a reference names: "amp", "lt", "gt", "quot", "apos", "#NN" or "#xHH" (a code
// point of Unicode other than NUL); nothing for any other name.
bool referencedCharacter(std::string_view name, std::string& out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [n, c] : kNamed)
    if (name == n) {
      out += c;
      return true;
    }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 6) return false;
  char32_t code = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  kv::AppendUtf8(out, code);
  return true;
}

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
        if (!tagStart_.empty() && !lineHasText_) {
          // The line before ended inside a tag: a line that goes on with it up to its ">" ends it.
          while (q < end && *q != '<' && *q != '>' && !isLineEnd(*q)) ++q;
          if (q < end && *q == '>') {
            // The tag is cut: the handler is told, and the tag is no tag, as a tag is never read
            // across a line end.
            std::string whole = std::move(tagStart_);
            whole.append(p, static_cast<std::size_t>(q - p));
            tagStart_.clear();
            cutTag_.clear();
            upperInPlace(whole);
            handler_.OnValueCut(whole + '>');
            lineHasText_ = true;
            p = q + 1;
            break;
          }
          if (q < end) {
            tagStart_.clear();
          } else {
            // The piece ends first: the text is kept for the tag until the line shows what it is.
            tagStart_.append(p, static_cast<std::size_t>(q - p));
            return;
          }
          q = p;
        }
        while (q < end && *q != '<' && !isLineEnd(*q)) ++q;
        if (q > p) {
          lineHasText_ = true;
          // Text where the line before ended inside a value: that value goes on here.
          if (!cutTag_.empty() && !blankValue(std::string_view(p, static_cast<std::size_t>(q - p)))) {
            handler_.OnValueCut(cutTag_.view());
            cutTag_.clear();
          }
        }
        if (q < end && *q == '<') cutTag_.clear();
        if (q == end) return;
        p = q + 1;
        if (*q != '<') {
          afterCr_ = *q == '\r';
          lineEnd();
          break;
        }
        tagAlone_ = !lineHasText_;
        lineHasText_ = true;
        valuePending_ = false;
        tag_.assign(1, '<');  // no value waits on it to prove it a tag: read straight into tag_
        mode_ = Mode::InTag;
        break;
      }
      case Mode::InTag: {
        const char* q = p;
        while (q < end && *q != '>' && !isLineEnd(*q)) ++q;
        // After a value, a tag that grows into "<![CDATA[" is the start of a section, whatever
        // follows; the check falls where the tag reaches that length, in this piece or not.
        std::string& tag = valuePending_ ? nextTag_ : tag_;
        const std::size_t had = tag.size();
        if (valuePending_ && had < kCdataStart.size() &&
            had + static_cast<std::size_t>(q - p) >= kCdataStart.size() &&
            kCdataStart.substr(0, had) == std::string_view(tag) &&
            kCdataStart.substr(had) == std::string_view(p, kCdataStart.size() - had)) {
          p += kCdataStart.size() - had;
          nextTag_.clear();
          cdataEnd_ = 0;
          mode_ = Mode::InCdata;
          break;
        }
        tag.append(p, static_cast<std::size_t>(q - p));
        if (q == end) return;
        p = q + 1;
        if (*q == '>') {
          tagComplete();
        } else {
          afterCr_ = *q == '\r';
          lineEnd();  // a "<" without ">" on its line is no tag
        }
        break;
      }
      case Mode::InValue: {
        const char* q = p;
        while (q < end && *q != '<' && !isLineEnd(*q)) ++q;
        value_.append(p, static_cast<std::size_t>(q - p));
        if (q == end) return;
        p = q + 1;
        if (*q == '<') {
          // What follows may be a CDATA section continuing the value, or the next tag.
          valuePending_ = true;
          tagAlone_ = false;
          nextTag_.assign(1, '<');
          mode_ = Mode::InTag;
        } else {
          afterCr_ = *q == '\r';
          lineEnd();
        }
        break;
      }
      case Mode::InCdata: {
        // Up to "]]>"; its text belongs to the value, "&" encoded so that decoding keeps it.
        while (p < end && !isLineEnd(*p)) {
          const char c = *p++;
          if (c == ']') {
            if (cdataEnd_ < 2) ++cdataEnd_;
            else value_ += ']';  // "]]]>": the first "]" is text
            continue;
          }
          if (c == '>' && cdataEnd_ == 2) {
            cdataEnd_ = 0;
            mode_ = Mode::InValue;
            break;
          }
          value_.append(static_cast<std::size_t>(cdataEnd_), ']');
          cdataEnd_ = 0;
          if (c == '&') value_ += "&amp;";
          else value_ += c;
        }
        if (mode_ == Mode::InValue || p == end) break;
        afterCr_ = *p == '\r';
        ++p;
        lineEnd();  // a section a line break splits is cut there, as a value is
        break;
      }
    }
  }
}

void OfxTagStream::ReadLine(std::string_view line) {
  if (line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos) {
    ReadSplitLine(line);
    return;
  }
  Feed(line);
  EndLine();
}

void OfxTagStream::ReadSplitLine(std::string_view line) {
  if (readPlainLine(line)) return;
  Feed(line);
  EndLine();
}

// A statement's lines nearly all start afresh, carry nothing, hold no CDATA section, and hold a
// tag or a few: their tags and values are handed on straight from the line (which holds no line
// break), copied only where a tag is not upper case or a value holds a TAB. False, having read
// nothing, for any other line.
bool OfxTagStream::readPlainLine(std::string_view line) {
  if (mode_ != Mode::Outside || afterCr_ || carryMode_ || !carry_.empty() || !tagStart_.empty()) return false;
  // First where the tags are, as Feed would find them: a tag runs from "<" to the next ">" (a
  // "<" inside it is its own), and its value up to the next "<".
  constexpr int kMostTags = 8;
  std::size_t open[kMostTags], close[kMostTags];
  int tags = 0;
  // Nearly every line starts with its tag.
  for (std::size_t at = !line.empty() && line[0] == '<' ? 0 : line.find('<'); at != std::string_view::npos;) {
    // After a value, "<![CDATA[" starts a section of it.
    if (tags > 0 && at + 1 < line.size() && line[at + 1] == '!' &&
        line.compare(at, kCdataStart.size(), kCdataStart) == 0)
      return false;
    const std::size_t end = line.find('>', at + 1);
    // A "<" without ">" on its line: the next line may go on with the tag, which Feed reads.
    if (end == std::string_view::npos) return false;
    if (tags == kMostTags) return false;
    open[tags] = at;
    close[tags] = end;
    ++tags;
    at = line.find('<', end + 1);
  }

  // Text before the line's first tag goes on with the value that ended the line before.
  if (!cutTag_.empty()) {
    const std::size_t before = tags > 0 ? open[0] : line.size();
    if (before > 0 && !blankValue(std::string_view(line.data(), before))) handler_.OnValueCut(cutTag_.view());
    cutTag_.clear();
  }
  // Then what Feed hands on: a value followed by a "<" cleaned, the line's last value as it stands.
  const auto upper = [this](std::string_view tag) -> std::string_view {
    if (!anyByte(tag, hasLowerOrHighByte)) return tag;
    tag_.assign(tag.substr(0, tag.size() - 1));  // upper-cased without its ">", as Feed does
    upperInPlace(tag_);
    tag_ += '>';
    return tag_;
  };
  for (int i = 0; i < tags; ++i) {
    const bool last = i + 1 == tags;
    const std::size_t from = close[i] + 1, to = last ? line.size() : open[i + 1];
    std::string_view value(line.data() + from, to - from);
    if (!last) {
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      if (value.find('\t') != std::string_view::npos) {
        value_.assign(value);
        cleanValue(value_);
        value = value_;
      }
    }
    const std::string_view tag = upper(std::string_view(line.data() + open[i], close[i] - open[i] + 1));
    handler_.OnTag(tag, value);
    // Nearly every value that ends a line starts with its text.
    if (last && !closingTag(tag) && !value.empty() && ((value[0] != ' ' && value[0] != '\t') || !blankValue(value)))
      cutTag_.assign(tag);
  }
  handler_.OnLineEnd();
  startLine();
  return true;
}

void OfxTagStream::EndLine() {
  afterCr_ = false;
  lineEnd();
}

void OfxTagStream::Reset() {
  mode_ = Mode::Outside;
  tag_.clear();
  value_.clear();
  nextTag_.clear();
  valuePending_ = false;
  cdataEnd_ = 0;
  carry_.clear();
  cutTag_.clear();
  tagStart_.clear();
  reemitting_ = false;
  lineHasText_ = false;
  tagAlone_ = false;
  afterCr_ = false;
}

void OfxTagStream::lineEnd() {
  // A line that ends outside a value leaves none for the next line to go on with; one that ends
  // inside a tag leaves the tag's start, which the next line may go on with.
  if (mode_ != Mode::InValue && mode_ != Mode::InCdata) cutTag_.clear();
  if (mode_ == Mode::InTag) tagStart_ = valuePending_ ? nextTag_ : tag_;
  else tagStart_.clear();
  if (mode_ == Mode::InCdata) {
    value_.append(static_cast<std::size_t>(cdataEnd_), ']');
    cdataEnd_ = 0;
    mode_ = Mode::InValue;
  }
  if (mode_ == Mode::InValue) {
    emitValue(true);
  } else if (mode_ == Mode::InTag && valuePending_) {
    // A "<" that began no tag on the line: the value before it is complete all the same, and a
    // tag carried into the line is carried no further.
    emitValue(false);
    carry_.clear();
  }
  valuePending_ = false;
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

void OfxTagStream::tagComplete() {
  if (valuePending_) {
    valuePending_ = false;
    emitValue(false);
    tag_.swap(nextTag_);
  }
  upperInPlace(tag_);
  tag_ += '>';
  value_.clear();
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
  cutTag_.clear();
  if (second) {
    carry_.clear();
    if (!blankValue(value_)) cutTag_.assign(tag_);
    return;
  }
  // Nearly every line's value starts with no blank: it carries nothing.
  if (carryMode_ && (value_.empty() || value_[0] == ' ' || value_[0] == '\t')) carryIntoNextLine();
  if (carry_.empty() && !closingTag(tag_) && !blankValue(value_)) cutTag_.assign(tag_);
}

void OfxTagStream::carryIntoNextLine() {
  // A figure's tag is carried alone on its line too, and after blanks: a broker that writes a
  // figure on the line after its tag writes "<TOTAL>" on a line of its own as well, and a figure
  // never read would be taken as 0.
  if (value_.empty()) {
    if (tagAlone_ && !isNumberTag(tag_)) return;
  } else if (!isNumberTag(tag_) || !blankValue(value_)) {
    return;
  }
  if (tag_.compare(0, 2, "</") != 0) carry_ = tag_;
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
  if (!anyByte(value, hasHighByte)) field.assign(value.data(), value.size());
  else field = DecodedValue(value);
}

namespace {

// The references of the text decoded, appended to `out`. A referenced line break becomes a blank,
// CR LF one blank: the text goes into a register cell, whose text must never end a line of an
// unposted-transaction file or of the options file (payee memory keys are built from it).
void appendDecoded(std::string& out, std::string_view text) {
  std::size_t i = 0;
  bool afterCr = false;  // the last reference, right before this one, was a CR
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    if (amp > i) afterCr = false;
    // A reference's name is at most eight characters: the ";" is looked for no further.
    const std::size_t semi = text.substr(amp + 1, 9).find(';');
    if (semi != std::string_view::npos && referencedCharacter(text.substr(amp + 1, semi), out)) {
      const char last = out.back();
      if (last == '\r' || last == '\n') {
        out.pop_back();
        if (!(last == '\n' && afterCr)) out += ' ';
      }
      afterCr = last == '\r';
      i = amp + semi + 2;
    } else {
      afterCr = false;
      out += '&';
      i = amp + 1;
    }
  }
  out.append(text.substr(i));
}

void trimBlanksInPlace(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  text.resize(end);
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text.erase(0, start);
}

}  // namespace

void AssignText(std::string& field, std::string_view value) {
  if (anyByte(value, hasHighByte)) {
    field = kv::Trim(DecodeCharacterReferences(DecodedValue(value)));
    return;
  }
  // Decoded straight into the field, which keeps its room from row to row.
  if (anyByte(value, [](std::uint64_t word) { return hasByte(word, '&'); })) {
    field.clear();
    appendDecoded(field, value);
    trimBlanksInPlace(field);
    return;
  }
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  field.assign(value.data(), value.size());
}

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendDecoded(out, text);
  return out;
}

namespace {

// Whether the text holds `tag` (upper case) at `open`, its letters after the first in any case.
bool holdsTag(std::string_view text, std::size_t open, std::string_view tag) {
  if (text.size() - open < tag.size()) return false;
  for (std::size_t i = 2; i < tag.size(); ++i) {
    char c = text[open + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != tag[i]) return false;
  }
  return true;
}

// Whether the "<" at `open` falls inside a tag begun before it on its line (from a "<" with no
// ">" between): then it begins no tag. The text starts a line.
bool insideTag(std::string_view text, std::size_t open) {
  while (open > 0) {
    const char c = text[--open];
    if (c == '>' || isLineEnd(c)) return false;
    if (c == '<') return true;
  }
  return false;
}

// What a byte of a value is to the scan: where the value ends, a separator, a TAB.
enum : unsigned char { kEndsValue = 1, kSeparator = 2, kTab = 4 };
constexpr auto kValueBytes = [] {
  std::array<unsigned char, 256> kinds{};
  kinds['<'] = kinds['\r'] = kinds['\n'] = kEndsValue;
  kinds[','] = kinds['.'] = kSeparator;
  kinds['\t'] = kTab;
  return kinds;
}();

// Whether the "<" at `open` (not the text's last byte) may open a tag the stream carries into the
// next line: one that does not begin its line, is no closing tag, and ends the line with its ">".
// `close` is the first ">" or line end after an earlier "<", which is this one's too when it lies
// after it: a line of many "<" without a ">" is searched once, not once for each of them.
bool mayOpenCarriedTag(std::string_view text, std::size_t open, std::size_t& close) {
  if (open == 0 || isLineEnd(text[open - 1]) || text[open + 1] == '/') return false;
  if (close <= open) {
    close = open + 1;
    while (close < text.size() && text[close] != '>' && !isLineEnd(text[close])) ++close;
  }
  return close < text.size() && text[close] == '>' && (close + 1 == text.size() || isLineEnd(text[close + 1]));
}

}  // namespace

void OfxMarkScan::OnTag(std::string_view tag, std::string_view value) {
  if (isNumberTag(tag)) found_.See(value);
}

void OfxMarkScan::Lines(std::string_view text) {
  if (text.empty()) return;
  // The piece's first line may be one the stream carries a tag into.
  scanTags(text, stream_.CarriedTag().empty() ? 0 : streamLines(text, 0));
}

// Every "<" is looked at in turn, as the stream reads them, but only a number tag's value is
// read: a file without a mark costs a search for each tag, not the stream's reading of it. A tag
// is told by its first letter first (a byte beyond ASCII upper-cases to no number tag's letter).
void OfxMarkScan::scanTags(std::string_view text, std::size_t at) {
  const char* const data = text.data();
  std::size_t close = 0;  // mayOpenCarriedTag's
  while (!found_.Decided()) {
    const void* open = std::memchr(data + at, '<', text.size() - at);
    if (!open) return;
    at = static_cast<std::size_t>(static_cast<const char*>(open) - data);
    if (at + 1 == text.size()) return;
    // A tag that ends its line may be carried into the next line: the stream reads them both.
    if (carrying_ && mayOpenCarriedTag(text, at, close)) {
      at = readLineOf(text, at);
      continue;
    }
    const auto holds = [&](std::string_view tag) { return holdsTag(text, at, tag); };
    std::string_view tag;
    switch (data[at + 1] | 0x20) {
      case '!':  // may begin a CDATA section, whose text is a value's, "<" and all
        at = readLineOf(text, at);
        continue;
      case 't': tag = holds(kNumberTags[0]) ? kNumberTags[0] : holds(kNumberTags[2]) ? kNumberTags[2] : ""; break;
      case 'b': tag = holds(kNumberTags[1]) ? kNumberTags[1] : ""; break;
      case 'u': tag = holds(kNumberTags[3]) ? kNumberTags[3] : holds(kNumberTags[4]) ? kNumberTags[4] : ""; break;
      case 'c': tag = holds(kNumberTags[5]) ? kNumberTags[5] : ""; break;
      case 'a': tag = holds(kNumberTags[6]) ? kNumberTags[6] : ""; break;
      default: break;
    }
    if (tag.empty() || insideTag(text, at)) {
      ++at;
      continue;
    }
    at = seeValue(text, at, at + tag.size());
  }
}

std::size_t OfxMarkScan::seeValue(std::string_view text, std::size_t open, std::size_t from) {
  std::size_t end = from;
  unsigned char kinds = 0;
  for (; end < text.size(); ++end) {
    const unsigned char kind = kValueBytes[static_cast<unsigned char>(text[end])];
    if (kind & kEndsValue) break;
    kinds |= kind;
  }
  const bool tagFollows = end < text.size() && text[end] == '<';
  if (tagFollows && end + 1 < text.size() && text[end + 1] == '!') return readLineOf(text, open);
  // A figure left blank at its line's end is carried into the next line, as the stream reads it.
  if (carrying_ && !tagFollows && !(kinds & kSeparator) && blankValue(text.substr(from, end - from)))
    return readLineOf(text, open);
  // A number without "," or "." shows no mark.
  if (!(kinds & kSeparator)) return end;
  std::string_view value = text.substr(from, end - from);
  // A value another tag follows is cleaned, as the stream cleans it; the line's last one is not.
  if (tagFollows) {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (kinds & kTab) {
      cleaned_.assign(value);
      cleanValue(cleaned_);
      value = cleaned_;
    }
  }
  found_.See(value);
  return end;
}

std::size_t OfxMarkScan::readLineOf(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && !isLineEnd(text[start - 1])) --start;
  return streamLines(text, start);
}

std::size_t OfxMarkScan::streamLines(std::string_view text, std::size_t from) {
  for (;;) {
    std::size_t end = from;
    while (end < text.size() && !isLineEnd(text[end])) ++end;
    stream_.ReadSplitLine(text.substr(from, end - from));
    if (stream_.CarriedTag().empty()) return end;
    // Lines end as the load driver's line input ends them (an LF CR is one line end); the line
    // the tag is carried into may begin the next piece.
    from = end + kv::LineEndLength(text, end);
    if (from == text.size()) return from;
  }
}

void AssignAmount(std::string& field, std::string_view value, DecimalMarks::Mark fileMark) {
  AssignValue(field, value);
  DecimalMarks::ReadNumber(field, fileMark, DecimalMarks::Unmarked::BothDecimal);
}

}  // namespace OfxTagReader
