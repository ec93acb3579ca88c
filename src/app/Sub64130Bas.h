// Packed dates back to their parts and texts (the form is described in Sub64170Bas.h): the
// nine-character date text "Mmm dd yy" and any date pattern of the runtime's Format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Sub64130Bas {

// packed 0: text of nine blanks, the numeric outputs untouched. Otherwise day, month and the raw
// year field go out; a day or month of 0 gives nine blanks (year keeps the raw field), else the
// year is decoded to two digits and the text built ("Jan  5 05"). A month field of 13 to 15 is
// no date and raises 5.
void UnpackDate(std::int16_t packed, std::int16_t& day, std::int16_t& month, std::int16_t& year, std::string& text);
std::string PackedDateText(std::int16_t packed);
// The packed date formatted with the pattern ("yyyy-mm-dd"); the two-digit year is read back as
// ExpandYear does, whatever the runtime's own window. A failure shows the error box: Retry repeats
// the failing step, Ignore after the unpacking goes on to the formatting, Ignore after the
// formatting and Abort give "". A packed 0 gives nine blanks.
std::string FormatPackedDate(std::int16_t packed, std::string_view pattern);

}  // namespace Sub64130Bas
