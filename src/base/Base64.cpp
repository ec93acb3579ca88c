/*
 * Encodes and decodes base64 on byte strings, and the public functions decide whether a text's
 * bytes are its Windows-1252 or its UTF-8 form. The encoder turns each three bytes into four
 * alphabet characters and pads a short last group with "=". The decoder builds a lookup table from
 * the alphabet, skips every character outside it, and decodes each group of four, keeping fewer
 * bytes where "=" pads the group.
 */
#include "base/Base64.h"

#include <array>

#include "platform/runtime/Text.h"

namespace Base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::array<int, 256> DecodeTable() {
  std::array<int, 256> t{};
  t.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  // "=" maps to 64, outside 0..63, so it still fills a group and can be recognized as padding when
  // bytes are kept.
  t['='] = 64;
  return t;
}

std::string encodeBytes(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]),
               b2 = static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out += kAlphabet[b2 & 63];
  }
  // Worked example: four bytes make one full group and leave one byte, which gives two characters
  // and "==", eight characters in all, matching the reserved (4+2)/3*4.
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = left == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += left == 2 ? kAlphabet[(b1 & 15) << 2] : '=';
    out += '=';
  }
  return out;
}

// The bytes the text stands for; "" for a text of fewer than four characters.
std::string decodeBytes(std::string_view text) {
  // The length check counts characters, not bytes.
  if (kv::CharCount(text) < 4) return {};
  const std::string bytes = kv::Utf8ToCp1252(text);
  const std::array<int, 256> table = DecodeTable();
  std::string out;
  int group[4];
  int n = 0;
  for (char ch : bytes) {
    const int v = table[static_cast<unsigned char>(ch)];
    if (v < 0) continue;
    group[n++] = v;
    if (n < 4) continue;
    n = 0;
    // Masking with 63 turns a padding value of 64 into 0, so padding adds no bits.
    const int v0 = group[0] & 63, v1 = group[1] & 63, v2 = group[2] & 63, v3 = group[3] & 63;
    const char decoded[3] = {static_cast<char>((v0 << 2) | (v1 >> 4)), static_cast<char>(((v1 & 15) << 4) | (v2 >> 2)),
                             static_cast<char>(((v2 & 3) << 6) | v3)};
    // A group ending "==" keeps one byte, one ending "=" keeps two, and any other group keeps
    // three.
    int keep = 3 - (group[2] == 64) - (group[3] == 64);
    out.append(decoded, keep);
  }
  return out;
}

}  // namespace

std::string EncodeStr64(std::string_view text) { return encodeBytes(kv::Utf8ToCp1252(text)); }

std::string DecodeStr64(std::string_view text) { return kv::Cp1252ToUtf8(decodeBytes(text)); }

std::string EncodeStr64Utf8(std::string_view text) { return encodeBytes(text); }

std::string DecodeStr64Utf8(std::string_view text) {
  std::string bytes = decodeBytes(text);
  // UTF-8 is tried first; bytes that fail that check are read as Windows-1252.
  return kv::IsValidUtf8(bytes) ? bytes : kv::Cp1252ToUtf8(bytes);
}

}  // namespace Base64
