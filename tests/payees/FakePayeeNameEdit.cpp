// Stands in for the change-or-delete-name window's driver and the payee maintenance's navigation
// (see FakePayeeNameEdit.h). Remove each part when src/payees/PayeeNameEdit.cpp or
// src/payees/PayeeMaintenance.cpp lands.
#include "payees/FakePayeeNameEdit.h"

#include <gtest/gtest.h>

#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameEdit.h"

namespace kvtest::fakechgpayname {

std::vector<Shown>& Calls() {
  static std::vector<Shown> calls;
  return calls;
}
std::vector<Answer>& Answers() {
  static std::vector<Answer> answers;
  return answers;
}
// Each list is a function-local static, shared by every test until reset() clears all three.
std::vector<Navigation>& Navigations() {
  static std::vector<Navigation> navigations;
  return navigations;
}
void reset() {
  Calls().clear();
  Navigations().clear();
  Answers().clear();
}

}  // namespace kvtest::fakechgpayname

namespace PayeeNameEdit {

void ShowChgPayNameWindow(std::int16_t mode, std::string& name, std::string& forText, std::int16_t& type,
                          std::string& title, std::int16_t& result) {
  using namespace kvtest::fakechgpayname;
  // The shown values are logged before the answer overwrites the reference arguments, so Calls()
  // holds what the window opened with.
  Calls().push_back({mode, name, forText, type});
  // An empty script fails the test without stopping it. It sets result to 0 and leaves name,
  // forText, type and title as they were.
  if (Answers().empty()) {
    ADD_FAILURE() << "the new-payee window was shown without an answer";
    result = 0;
    return;
  }
  // The answer is copied before the erase, which would invalidate the front element, so each
  // script entry is used once, in queue order.
  const Answer a = Answers().front();
  Answers().erase(Answers().begin());
  name = a.name;
  forText = a.forText;
  type = a.type;
  result = a.result;
  title = "New Payee/Payor";
}

}  // namespace PayeeNameEdit

namespace PayeeMaintenance {

// Only the code and the incoming payee number are kept. The unnamed outputs are left exactly as
// the caller passed them.
void NavigateFromNewPayee(std::int16_t code, std::int16_t&, std::int16_t&, std::int32_t& payeeNumber, std::int32_t&,
                          std::string&) {
  kvtest::fakechgpayname::Navigations().push_back({code, payeeNumber});
}

}  // namespace PayeeMaintenance
