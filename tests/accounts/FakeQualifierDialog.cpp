/*
 * Stands in for the account qualifier dialog. It counts every show, and when a test has queued an
 * expression, it applies that expression once as an expression choice and then clears the queue.
 * With nothing queued, a show changes nothing.
 */
#include "FakeQualifierDialog.h"

#include "accounts/AccountQualifier.h"

namespace kvtest::fakequalifierdialog {

int& Calls() {
  static int calls = 0;
  return calls;
}
std::optional<std::string>& NextExpression() {
  static std::optional<std::string> next;
  return next;
}
void reset() {
  Calls() = 0;
  NextExpression().reset();
}

}  // namespace kvtest::fakequalifierdialog

namespace AccountQualifier {
void ShowAccountQualifierDialog() {
  ++kvtest::fakequalifierdialog::Calls();
  auto& next = kvtest::fakequalifierdialog::NextExpression();
  if (!next) return;
  ApplyQualifierChoice(QualifierChoice::Expression, *next, {}, {}, 0);
  next.reset();
}
}  // namespace AccountQualifier
