// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) of a text's bytes in the
// Windows-1252 code page, and back. It hides nothing: it only lets passwords and names travel on a
// command line or sit in an INI file as letters and digits. The host and the OFX settings file
// use the same code page.
#pragma once

#include <string>
#include <string_view>

namespace Base64 {

// A character outside Windows-1252 raises error 6 (Overflow).
std::string EncodeStr64(std::string_view text);
// Characters outside the alphabet (line breaks, blanks) are skipped; an incomplete last group is
// dropped; a text of fewer than four characters decodes to "". A character outside
// Windows-1252 raises error 6.
std::string DecodeStr64(std::string_view text);

}  // namespace Base64
