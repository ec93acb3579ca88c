// Charts and payee lists of names in the alphabets users write them in (Russian, Greek, Latin
// Extended, Armenian, Turkish, German), as bookkeepers store them: a capital first word, small
// words after it, abbreviations in capitals (ИП, АО), Greek's final ς, Turkish İ, ı, ş, German ß.
// And each name as a user types it again: in small letters, in capitals (a Turkish user's İ for i;
// anyone else's I for either i, SS for ß), or as stored.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/Text.h"

namespace kvtest {

struct Alphabet {
  const char* label;
  std::vector<std::string> words;
  bool turkish = false;
};

inline const std::vector<Alphabet>& Alphabets() {
  static const std::vector<Alphabet> alphabets{
      {"Russian",
       {"\xD0\x9D\xD0\x94\xD0\xA1 \xD0\xBA \xD1\x83\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB5",
        "\xD0\x9D\xD0\x94\xD0\xA4\xD0\x9B \xD0\xBA \xD1\x83\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB5",
        "\xD0\x9D\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3 \xD0\xBD\xD0\xB0 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C",
        "\xD0\x9D\xD0\xB5\xD1\x80\xD0\xB0\xD1\x81\xD0\xBF\xD1\x80\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBD\xD0\xBD"
        "\xD0\xB0\xD1\x8F \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C",
        "\xD0\x9D\xD0\xB0\xD0\xBB\xD0\xB8\xD1\x87\xD0\xBD\xD1\x8B\xD0\xB5 \xD0\xB2 \xD0\xBA\xD0\xB0\xD1\x81\xD1\x81\xD0\xB5",
        "\xD0\x9D\xD0\x9C\xD0\x90", "\xD0\x9D\xD0\xB5\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD1\x87\xD0\xB8",
        "\xD0\x98\xD0\x9F \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
        "\xD0\x93\xD0\xB0\xD0\xB7\xD0\xBF\xD1\x80\xD0\xBE\xD0\xBC \xD0\x90\xD0\x9E",
        "\xD0\xAF\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE"}},
      {"Greek",
       {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "\xCE\xA6\xCE\xA0\xCE\x91 \xCF\x80\xCE\xBB\xCE\xB7\xCF\x81\xCF\x89\xCF\x84\xCE\xAD\xCE\xBF\xCF\x82",
        "\xCE\xA4\xCF\x81\xCE\xAC\xCF\x80\xCE\xB5\xCE\xB6\xCE\xB1 \xCE\xA0\xCE\xB5\xCE\xB9\xCF\x81\xCE\xB1\xCE\xB9\xCF\x8E\xCF\x82",
        "\xCE\x91\xCE\xBC\xCE\xBF\xCE\xB9\xCE\xB2\xCE\xAD\xCF\x82", "\xCE\x95\xCE\xA6\xCE\x9A\xCE\x91",
        "\xCE\xA4\xCF\x8C\xCE\xBA\xCE\xBF\xCE\xB9", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xCE\x91\xCE\x95"}},
      {"Latin Extended",
       {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82" "a\xC5\x84" "cut", "Njego\xC5\xA1", "\xC4\x86" "evapi",
        "\xC4\x90" "uro", "\xC7\x85" "emal", "\xC5\xBB" "abka Sp. z o.o.", "\xC5\xA0koda"}},
      {"Armenian",
       {"\xD4\xB1\xD6\x80\xD5\xA1\xD6\x80\xD5\xA1\xD5\xBF", "\xD4\xB5\xD6\x80\xD5\xA5\xD5\xBE\xD5\xA1\xD5\xB6",
        "\xD5\x8D\xD5\xA1\xD5\xB5\xD5\xA1\xD5\xA9 \xD5\x86\xD5\xB8\xD5\xBE\xD5\xA1", "\xD5\x8A\xD4\xB1\xD5\x80"}},
      {"Turkish",
       {"\xC4\xB0stanbul Kebap", "I\xC5\x9F\xC4\xB1k Ltd", "\xC4\xB0\xC5\x9F Bankas\xC4\xB1",
        "\xC4\xB1spanak", "Kad\xC4\xB1k\xC3\xB6y", "Diyarbak\xC4\xB1r", "Ila\xC3\xA7"},
       true},
      {"German",
       {"Stra\xC3\x9F" "e Nord", "Gr\xC3\xBC\xC3\x9F" "e", "Ma\xC3\x9F" "band", "Wei\xC3\x9F" "bier", "SCHLOSS",
        "Fu\xC3\x9F" "ball"}},
  };
  return alphabets;
}

// count names of the alphabet, each two of its words and a number: none is the beginning of
// another.
inline std::vector<std::string> GeneratedNames(const Alphabet& a, std::size_t count) {
  std::vector<std::string> names;
  const std::size_t w = a.words.size();
  for (std::size_t i = 0; i < count; ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%03zu", i);
    names.push_back(a.words[i % w] + " " + a.words[(i / w + i + 1) % w] + " " + number);
  }
  return names;
}

// How a name is typed again.
enum class Typed { AsStored, Small, Capitals, CapitalsOutsideTurkey };

inline std::string TypedAs(const std::string& name, Typed typed, bool turkish) {
  if (typed == Typed::AsStored) return name;
  std::string out;
  for (const char32_t c : kv::ToCodePoints(name)) {
    const bool capitals = typed != Typed::Small;
    const bool turkishCase = turkish && typed != Typed::CapitalsOutsideTurkey;
    if (turkishCase && capitals && c == U'i') kv::AppendUtf8(out, U'\u0130');
    else if (turkishCase && capitals && c == U'\u0131') out += 'I';
    else if (turkishCase && !capitals && c == U'\u0130') out += 'i';
    else if (turkishCase && !capitals && c == U'I') kv::AppendUtf8(out, U'\u0131');
    else if (capitals && (c == U'\u0131' || c == U'\u0130')) out += 'I';
    else if (capitals && c == U'\u00DF') out += "SS";
    else if (capitals) kv::AppendUtf8(out, kv::UpperChar(c));
    else {
      // Small: the small letter of its capital (σ for Σ, also where a word ends in ς).
      const char32_t capital = kv::UpperChar(c);
      const auto smalls = kv::SmallLettersOf(capital);
      kv::AppendUtf8(out, kv::LowerChar(capital) != capital ? kv::LowerChar(capital)
                          : smalls.empty()                    ? c
                                                              : smalls.back());
    }
  }
  return out;
}

}  // namespace kvtest
