// Splitting texts into fields (at blanks or at a delimiter, double-quoted stretches kept
// together) and matching texts against Like patterns, ignoring letter case. Owns one program-wide
// value: the flag that silences LikeMatch's error message after the user declined further ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextFields {

// Field arrays hold fields from element 1; element 0 is not used. An array only grows (keeping
// what it held) when a field number exceeds its last element, so elements after the last field
// keep their old contents. An empty text sets every element from 1 on to "".
//
// Splits at blanks. A double quote before the next blank that has a closing partner makes the
// field run to that partner: at the start of a field the quotes are dropped, later the opening
// quote stays. A quote without a partner is an ordinary character. More than 32767 fields raise
// error 6 (Overflow); the fields read until then stay in the array.
void ParseFields(std::string_view text, std::int16_t& count, std::vector<std::string>& fields);
// Splits at the delimiter (any length). A double-quoted stretch before the next delimiter is one
// field without its quotes; text before its opening quote is dropped and the delimiter is expected
// right after the closing quote. Leading blanks of each field are removed.
void ParseFieldsDelimited(std::string_view text, std::int32_t& count, std::vector<std::string>& fields,
                          std::string_view delimiter);
// The count of fields ParseFieldsDelimited finds in the text, none of them kept.
std::int32_t CountFieldsDelimited(std::string_view text, std::string_view delimiter);
// Field 1 as ParseFieldsDelimited gives it, the others neither split nor kept ("" for a blank text).
std::string FirstFieldDelimited(std::string_view text, std::string_view delimiter);

// True when the trimmed text, lower-cased, matches the lower-cased pattern by Like rules. A pattern
// Like rejects gives False, and shows its error (through AlertContinueMessages) until the user
// declines further such messages for the rest of the run.
bool LikeMatch(std::string_view text, std::string_view pattern);
// The pattern, or a list of patterns separated by blanks, commas or quotes (double-quoted
// patterns stay whole): True when any matches. Patterns holding "[" and "]" are tried whole.
bool LikeAnyPattern(std::string_view text, std::string_view patterns);

// Clears the LikeMatch message flag (test fixtures).
void reset();

}  // namespace TextFields
