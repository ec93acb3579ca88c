/*
 * Splits texts into 1-based field arrays and matches texts against Like patterns. ParseFields and
 * ParseFieldsDelimited share two helpers: ClearWhenEmpty zeroes the count and blanks the array for
 * a blank text, and Store grows the array as fields arrive. The delimited parse and count both go
 * through eachFieldDelimited, so they agree field by field. LikeAnyPattern uses the delimited
 * parse to try each pattern through LikeMatch, whose error messages the file-wide flag can
 * silence.
 */
#include "base/TextFields.h"

#include <algorithm>

#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "platform/runtime/Like.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace TextFields {

namespace {

// Passed to AlertContinueMessages, which may set it; once it is set, LikeMatch shows no more
// messages until reset.
bool likeMessagesSuppressed = false;

template <class Count>
bool ClearWhenEmpty(std::string_view text, Count& count, std::vector<std::string>& fields) {
  // The count is zeroed before the blank test, so a text that is not blank starts counting from 0.
  count = 0;
  if (!kv::Trim(text).empty()) return false;
  for (std::size_t i = 1; i < fields.size(); ++i) fields[i].clear();
  return true;
}

void Store(std::vector<std::string>& fields, std::size_t index, std::string field) {
  if (fields.size() <= index) fields.resize(index + 1);
  fields[index] = std::move(field);
}

}  // namespace

void ParseFields(std::string_view text, std::int16_t& count, std::vector<std::string>& fields) {
  if (ClearWhenEmpty(text, count, fields)) return;
  // The appended blank ends the last field, so every unquoted field is closed by a blank.
  const std::string all = kv::Trim(text) + " ";
  std::string_view work = all;
  while (!work.empty()) {
    const std::size_t b = work.find(' ');
    const std::size_t q = work.find('"');
    const std::size_t q2 = q == std::string_view::npos ? std::string_view::npos : work.find('"', q + 1);
    std::size_t end = b;
    std::string_view field;
    if (q < b && q2 != std::string_view::npos) {
      // Trace x"y z"w: the quote at 1 comes before the blank at 3 and pairs with the quote at 5,
      // so the field is x"y z and the remaining w becomes the next field.
      field = q == 0 ? work.substr(1, q2 - 1) : work.substr(0, q2);
      end = q2;
    } else {
      field = work.substr(0, b);
    }
    // The count is 16 bits: one field more than it holds overflows, as the runtime's integers do.
    if (count == INT16_MAX) throw kv::RuntimeError(kv::err::Overflow);
    ++count;
    Store(fields, static_cast<std::size_t>(count), std::string(field));
    if (end == std::string_view::npos) break;
    // Skipping end + 1 drops the closing quote of a quoted field, or the blank after a plain one;
    // the loop below then skips any further run of blanks.
    work.remove_prefix(end + 1);
    while (!work.empty() && work.front() == ' ') work.remove_prefix(1);
  }
}

namespace {

// The fields of a text split at the delimiter as ParseFieldsDelimited splits them, each handed to
// `each` (its number from 1, its text); returns their count. A text of blanks has none.
template <class Each>
std::int32_t eachFieldDelimited(std::string_view text, std::string_view delimiter, Each&& each) {
  if (kv::Trim(text).empty()) return 0;
  if (delimiter.empty()) {  // nothing to split at: the whole text is one field
    each(1, std::string_view(kv::Trim(text)));
    return 1;
  }
  // One pass over the text: the next quote and its partner are found once and kept until the
  // reading passes them, so a long line without quotes is not searched again for every field.
  const std::string work = kv::Trim(text) + std::string(delimiter);
  constexpr std::size_t npos = std::string::npos;
  std::size_t q = work.find('"');
  std::size_t q2 = q == npos ? npos : work.find('"', q + 1);
  std::size_t pos = 0;
  std::int32_t count = 0;
  while (pos < work.size()) {
    if (q != npos && q < pos) {
      q = work.find('"', pos);
      q2 = q == npos ? npos : work.find('"', q + 1);
    }
    const std::size_t d = work.find(delimiter, pos);
    std::size_t rest;
    ++count;
    const std::string_view all = work;
    // A quoted stretch wins when its opening quote comes before the next delimiter. Trace "a,b",c:
    // the quotes at 0 and 4 give the field a,b, and reading resumes at 6 with c.
    if (q < d && q2 != npos) {
      each(count, all.substr(q + 1, q2 - q - 1));
      rest = q2 + 1 + delimiter.size();
    } else if (d == npos) {
      each(count, all.substr(pos));
      rest = work.size();
    } else {
      each(count, all.substr(pos, d - pos));
      rest = d + delimiter.size();
    }
    // Trace "a, b ,c" with ",": the fields are "a", "b " (leading blank skipped, trailing blank
    // kept) and "c", for a count of 3.
    pos = rest;
    while (pos < work.size() && work[pos] == ' ') ++pos;
  }
  return count;
}

}  // namespace

void ParseFieldsDelimited(std::string_view text, std::int32_t& count, std::vector<std::string>& fields,
                          std::string_view delimiter) {
  if (ClearWhenEmpty(text, count, fields)) return;
  count = eachFieldDelimited(text, delimiter, [&fields](std::int32_t n, std::string_view field) {
    Store(fields, static_cast<std::size_t>(n), std::string(field));
  });
}

std::int32_t CountFieldsDelimited(std::string_view text, std::string_view delimiter) {
  // The empty callback leaves only the counting.
  return eachFieldDelimited(text, delimiter, [](std::int32_t, std::string_view) {});
}

std::string FirstFieldDelimited(std::string_view text, std::string_view delimiter) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::string_view work = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (delimiter.empty()) return std::string(work);
  // A missing delimiter maps to the text's length, so the whole blank-trimmed text is the field.
  const std::size_t d = std::min(work.find(delimiter), work.size());
  // A quote before the delimiter runs the field to its partner.
  if (const std::size_t q = work.find('"'); q < d)
    if (const std::size_t partner = work.find('"', q + 1); partner != std::string_view::npos)
      return std::string(work.substr(q + 1, partner - q - 1));
  return std::string(work.substr(0, d));
}

bool LikeMatch(std::string_view text, std::string_view pattern) {
  try {
    // Only the text is trimmed; the pattern is lower-cased, but its blanks still take part in the
    // match.
    return kv::Like(kv::LCase(kv::Trim(text)), kv::LCase(pattern));
  } catch (const kv::RuntimeError& e) {
    if (!likeMessagesSuppressed) {
      MessageBoxes::AlertContinueMessages("Error:" + e.description() + kv::StrForm(e.number()) +
                                             " with Like function for strings(" + std::string(text) + " " +
                                             std::string(pattern) + ")",
                                         likeMessagesSuppressed);
    }
    // A rejected pattern counts as no match, whether or not the message was shown.
    return false;
  }
}

bool LikeAnyPattern(std::string_view text, std::string_view patterns) {
  // A bracket pair anywhere makes the whole text one pattern, so blanks or commas inside a
  // character list do not split it.
  const bool bracketed = patterns.find('[') != std::string_view::npos && patterns.find(']') != std::string_view::npos;
  if (bracketed) return LikeMatch(text, patterns);
  if (patterns.find(' ') == std::string_view::npos && patterns.find(',') == std::string_view::npos) {
    return LikeMatch(text, patterns);
  }
  // Commas and single quotes become blanks, while double quotes are left for ParseFieldsDelimited
  // to keep a quoted pattern whole. Example: "a*, b*" becomes the fields "a*" and "b*".
  const std::string list = TextEdits::ReplaceChar(TextEdits::ReplaceChar(patterns, ",", " "), "'", " ");
  std::vector<std::string> items;
  std::int32_t count = 0;
  ParseFieldsDelimited(list, count, items, " ");
  for (std::int32_t i = 1; i <= count; ++i) {
    if (LikeMatch(text, items[i])) return true;
  }
  return false;
}

void reset() { likeMessagesSuppressed = false; }

}  // namespace TextFields
