/*
 * Turns a pattern into a list of items on every call, then walks the text against them, keeping a
 * single point to retry from: the last star met. Both sides are converted to code points first, so
 * every item is checked against one whole character. Compile is where malformed patterns raise
 * error 93; Like itself never raises anything else.
 */
#include "platform/runtime/Like.h"

#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace kv {

namespace {

// One step of a compiled pattern; c is used only by Literal, negate and ranges only by Set.
struct Item {
  enum Kind { Literal, AnyChar, Digit, Star, Set } kind = Literal;
  char32_t c = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;
};

Item Make(Item::Kind kind, char32_t c = 0) {
  Item item;
  item.kind = kind;
  item.c = c;
  return item;
}

RuntimeError InvalidPattern() { return RuntimeError(err::InvalidPatternString); }

// Only "?", "#", "*" and "[" are special; every other character, "]" outside brackets included,
// becomes a Literal item.
std::vector<Item> Compile(const std::u32string& p) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    if (c == U'?') {
      items.push_back(Make(Item::AnyChar));
    } else if (c == U'#') {
      items.push_back(Make(Item::Digit));
    } else if (c == U'*') {
      // A run of stars becomes one Star item, so "a**b" compiles like "a*b" and backtracking has a
      // single point to return to.
      if (items.empty() || items.back().kind != Item::Star) items.push_back(Make(Item::Star));
    } else if (c == U'[') {
      // The first "]" after the "[" closes the set, so "[[]" is a set holding "[" and nothing can
      // put "]" inside a set.
      const std::size_t close = p.find(U']', i + 1);
      if (close == std::u32string::npos) throw InvalidPattern();
      std::u32string body = p.substr(i + 1, close - i - 1);
      i = close;
      if (body.empty()) continue;  // "[]" stands for nothing
      Item set = Make(Item::Set);
      std::size_t k = 0;
      // "!" negates only in first place: "[a!]" holds "a" and "!". With nothing after it ("[!]"),
      // the set has no ranges and, negated, matches any one character.
      if (body[0] == U'!') {
        set.negate = true;
        k = 1;
      }
      for (; k < body.size(); ++k) {
        // A range needs a character on both sides of "-", so in "[a-]" and "[-a]" the "-" is a
        // plain member: "[a-c]" gives (a,c), "[a-]" gives (a,a) and (-,-).
        if (k + 2 < body.size() && body[k + 1] == U'-') {
          if (body[k] > body[k + 2]) throw InvalidPattern();
          set.ranges.emplace_back(body[k], body[k + 2]);
          k += 2;
        } else {
          set.ranges.emplace_back(body[k], body[k]);
        }
      }
      items.push_back(set);
    } else {
      items.push_back(Make(Item::Literal, c));
    }
  }
  return items;
}

bool MatchOne(const Item& item, char32_t c) {
  switch (item.kind) {
    case Item::Literal: return c == item.c;
    case Item::AnyChar: return true;
    case Item::Digit: return c >= U'0' && c <= U'9';
    case Item::Set: {
      bool in = false;
      for (const auto& [lo, hi] : item.ranges) in = in || (c >= lo && c <= hi);
      return in != item.negate;
    }
    // Like handles Star items before it calls MatchOne, so this case is never used for matching.
    case Item::Star: return false;
  }
  return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern) {
  const std::vector<Item> items = Compile(ToCodePoints(pattern));
  const std::u32string s = ToCodePoints(text);
  // Greedy match with backtracking to the last star: every other item takes one character.
  std::size_t si = 0, pi = 0;
  // starItem is npos until a star has been met: a mismatch then ends the match at once.
  std::size_t starItem = std::string::npos, starText = 0;
  while (si < s.size()) {
    if (pi < items.size() && items[pi].kind == Item::Star) {
      starItem = pi++;
      starText = si;
    } else if (pi < items.size() && MatchOne(items[pi], s[si])) {
      ++pi;
      ++si;
    } else if (starItem != std::string::npos) {
      // Retry after the last star, letting it take one more character: for "a*b" against "axb",
      // "x" fails against "b", so the star takes "x" and "b" then matches.
      pi = starItem + 1;
      si = ++starText;
    } else {
      return false;
    }
  }
  while (pi < items.size() && items[pi].kind == Item::Star) ++pi;
  return pi == items.size();
}

}  // namespace kv
