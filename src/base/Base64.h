// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) of a text's bytes, and back.
// It hides nothing: it only lets passwords and names travel on a command line or sit in an INI
// file as letters and digits. The OFX settings file keeps Windows-1252 bytes; the host passes a
// password as the bytes of its UTF-8 text, or as Windows-1252 bytes (older hosts).
#pragma once

#include <string>
#include <string_view>

namespace Base64 {

// The text's bytes in Windows-1252; a character outside Windows-1252 raises error 6 (Overflow).
std::string EncodeStr64(std::string_view text);
// Characters outside the alphabet (line breaks, blanks) are skipped; an incomplete last group is
// dropped; a text of fewer than four characters decodes to "". The bytes are read as
// Windows-1252. A character outside Windows-1252 raises error 6.
std::string DecodeStr64(std::string_view text);

// The text's UTF-8 bytes, any character.
std::string EncodeStr64Utf8(std::string_view text);
// As DecodeStr64, but bytes that are valid UTF-8 are taken as they are; others are read as
// Windows-1252. A password set with any character in the user windows thus logs on with the
// same text whichever way the host encodes it.
std::string DecodeStr64Utf8(std::string_view text);

}  // namespace Base64
