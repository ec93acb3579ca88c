// Matching account names against the current account qualifier, and the qualifier of a name (the
// text after its first "/": CASH/BRANCH2 has the qualifier BRANCH2). Reads the qualifier state of
// AccountQualifier and the Exclude flag (EntitySettings element 45); owns only the expression for which
// the invalid-pattern message was last shown.
//
// An expression is a list of terms separated by ";" or "+/" (the "/" of "+/" belongs to the
// separator: A+/B and A;B both hold A and B, A;/B holds A and /B). A term without "/" is a prefix
// pattern for the qualifier; a term with "/" is a prefix pattern for the whole name; a term
// ending in "/" selects names without a qualifier ("*/" selects every one of them). Patterns use
// ? * # and [lists], compared in upper case. An account passes when any term matches it; with
// Exclude (element 45 exactly 1) when none does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QualifierMatch {

// Tests the name of CurrentAccount. The caller sets passes to 1; afterwards it is 1 when the
// account passes and 0 when not. With no expression set it is left as the caller set it.
void MatchAccountQualifier(std::int16_t& passes);
// The text after the first "/" of the name, trimmed; "" without a "/".
std::string QualifierFromName(std::string_view name);

// The next separator of the expression at or after the 1-based start: its 1-based position
// relative to the start (0 when none) and its length (2 for "+/", 1 for ";").
void FindNextQualifierSeparator(std::string_view expression, std::size_t start, std::size_t& relative,
                                std::size_t& length);
// Sets passes to 0 when the term does not match the name of CurrentAccount.
void MatchQualifierTerm(std::string_view term, std::int16_t& passes);

// The expression last reported as invalid forgotten (test fixtures).
void reset();

}  // namespace QualifierMatch
