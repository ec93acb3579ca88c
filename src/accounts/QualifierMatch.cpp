/*
 * Decides whether the name of the current account passes the qualifier expression held by Session.
 * MatchAccountQualifier splits the expression with FindNextQualifierSeparator and hands each term
 * to MatchQualifierTerm. That function compares either the whole name or only its qualifier
 * through MatchPattern. Terms are tried until one leaves passes at 1, and the Exclude setting then
 * inverts the result. MatchPattern treats a bad pattern as no match and remembers which expression
 * it reported; reset clears that memory.
 */
#include "accounts/QualifierMatch.h"

#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "ledger/records/AccountRecords.h"
#include "platform/runtime/Like.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace QualifierMatch {

namespace {

constexpr int kExcludeElement = 45;

std::string& LastInvalidQualifier() {
  static std::string expression;
  return expression;
}

// An invalid pattern matches nothing; the user hears of it once per expression, however many
// accounts a list tests against it.
bool MatchPattern(const std::string& subject, const std::string& pattern) {
  try {
    return kv::Like(subject, pattern);
  } catch (const kv::RuntimeError& e) {
    // The alert is keyed on the whole expression, not the failing term, so a new expression is
    // reported once even if it has the same bad term.
    const std::string& expression = Session::QualifierExpression();
    if (expression != LastInvalidQualifier()) {
      MessageBoxes::AlertInfo("Invalid Account qualifier:\r\n     " + expression + "\r\n" + e.description() +
                             "\r\n\r\nReenter qualifier such as /[A-C] for /A thru /C.");
      LastInvalidQualifier() = expression;
    }
    return false;
  }
}

}  // namespace

void FindNextQualifierSeparator(std::string_view expression, std::size_t start, std::size_t& relative,
                                std::size_t& length) {
  // start is 1-based. A start of 0, or one past the end, leaves rest empty, so no separator is
  // found and relative comes back 0.
  const std::string_view rest = start >= 1 && start <= expression.size() ? expression.substr(start - 1) : std::string_view{};
  const std::size_t plus = rest.find("+/");
  const std::size_t semi = rest.find(';');
  if (plus == std::string_view::npos && semi == std::string_view::npos) {
    relative = 0;
    length = 0;
  } else if (semi == std::string_view::npos || (plus != std::string_view::npos && plus < semi)) {
    // relative is 1-based from start. For "A+/B" from start 1, plus is 1, so relative is 2 and
    // length is 2; the caller then cuts "A" and moves start to 4, which is "B".
    relative = plus + 1;
    length = 2;
  } else {
    relative = semi + 1;
    length = 1;
  }
}

void MatchQualifierTerm(std::string_view term, std::int16_t& passes) {
  const std::string& name = AccountRecords::CurrentAccount().Name;
  std::string subject;
  // A term holding "/" tests the whole name. Otherwise only the text after the name's first "/" is
  // tested, and a name without one fails the term.
  if (term.find('/') != std::string_view::npos) {
    subject = name;
  } else {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
      passes = 0;
      return;
    }
    subject = name.substr(slash + 1);
  }
  // An all-blank subject fails, so "CASH/ " never matches any term.
  if (kv::Trim(subject).empty()) {
    passes = 0;
    return;
  }
  subject = kv::RTrim(subject);
  bool matched;
  if (!term.empty() && term.back() == '/')
    matched = subject.find('/') == std::string::npos && MatchPattern(kv::UCase(subject) + "/", kv::UCase(term));
  else
    matched = MatchPattern(kv::UCase(subject), kv::UCase(term) + "*");
  // Only ever clears passes; setting it to 1 is left to the caller.
  if (!matched) passes = 0;
}

void MatchAccountQualifier(std::int16_t& passes) {
  const std::string expression = Session::QualifierExpression();
  if (expression.empty()) return;
  // A failed term has already zeroed passes, so each later term starts again from the caller's
  // value.
  const std::int16_t asGiven = passes;
  std::size_t start = 1, relative = 0, length = 0;
  FindNextQualifierSeparator(expression, start, relative, length);
  for (;;) {
    const std::size_t termLength = relative == 0 ? std::string::npos : relative - 1;
    MatchQualifierTerm(std::string_view(expression).substr(start - 1, termLength), passes);
    // Ends after the last term (no separator left) or at the first term that passed.
    if (relative == 0 || passes == 1) break;
    start += relative + length - 1;
    FindNextQualifierSeparator(expression, start, relative, length);
    passes = asGiven;
  }
  // With element 45 exactly 1 the result is inverted; any other value leaves it.
  if (Session::EntitySettings()[kExcludeElement] == 1) passes = passes == 0 ? 1 : 0;
}

std::string QualifierFromName(std::string_view name) {
  const std::size_t slash = name.find('/');
  return slash == std::string_view::npos ? std::string() : kv::Trim(name.substr(slash + 1));
}

void reset() { LastInvalidQualifier().clear(); }

}  // namespace QualifierMatch
