/*
 * Checks Base64 text encoding and decoding. EncodeStr64 turns UTF-8 text into single Windows-1252
 * bytes before encoding and writes one unbroken line. DecodeStr64 is lenient: it returns empty for
 * fewer than four characters, drops an incomplete last group, carries on past a padded group and
 * ignores line breaks, and it gives UTF-8 back.
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace {

using Base64::DecodeStr64;
using Base64::EncodeStr64;

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(EncodeStr64(""), "");
  EXPECT_EQ(EncodeStr64("a"), "YQ==");
  EXPECT_EQ(EncodeStr64("ab"), "YWI=");
  EXPECT_EQ(EncodeStr64("abc"), "YWJj");
  EXPECT_EQ(EncodeStr64("s3cr\xC3\xA9t!"), "czNjcul0IQ==");  // é as its one Windows-1252 byte
  const std::string longText(200, 'x');
  // Even 200 characters encode with no line breaks inserted.
  EXPECT_EQ(EncodeStr64(longText).find('\n'), std::string::npos);
}

TEST(Base64, DecodesLeniently) {
  EXPECT_EQ(DecodeStr64("YWJj"), "abc");
  EXPECT_EQ(DecodeStr64("YQ=="), "a");
  EXPECT_EQ(DecodeStr64("YWI="), "ab");
  EXPECT_EQ(DecodeStr64("YWJ"), "");         // fewer than four characters
  EXPECT_EQ(DecodeStr64("YWJjZG"), "abc");   // an incomplete last group is dropped
  EXPECT_EQ(DecodeStr64("YQ==YWJj"), "aabc");  // decoding goes on after a padded group
  // The CR LF in the middle is skipped, so the groups join as if it were not there.
  EXPECT_EQ(DecodeStr64("YW\r\nJj"), "abc");
  EXPECT_EQ(DecodeStr64("czNjcul0IQ=="), "s3cr\xC3\xA9t!");
}

TEST(Base64, LineBrokenTextDecodesAlike) {
  std::string text;
  // Bytes above 127 are replaced by letters, so this round trip through 76-column wrapping uses
  // ASCII only.
  for (int i = 0; i < 256; ++i) text += static_cast<char>(i < 128 ? i : 'a' + i % 26);
  const std::string encoded = EncodeStr64(text);
  std::string wrapped;
  for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
  EXPECT_EQ(DecodeStr64(wrapped), text);
  EXPECT_EQ(DecodeStr64(encoded), text);
}

TEST(Base64, RoundTripsEveryByteOfTheCodePage) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // Bytes 1 to 255 are converted to UTF-8 first, so the round trip covers every code page
  // character except byte 0.
  const std::string text = kv::Cp1252ToUtf8(all);
  EXPECT_EQ(DecodeStr64(EncodeStr64(text)), text);
}

TEST(Base64, CharactersOutsideTheCodePageOverflow) {
  try {
    // A character with no Windows-1252 byte makes encoding throw kv::RuntimeError with number 6.
    EncodeStr64("\xE2\x98\x83");
    FAIL();
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

}  // namespace
