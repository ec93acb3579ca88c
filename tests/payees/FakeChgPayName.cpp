// Stands in for the change-or-delete-name window's driver (see FakeChgPayName.h). Remove this
// file when src/payees/ChgPayNameBas.cpp lands.
#include "payees/FakeChgPayName.h"

#include <gtest/gtest.h>

#include "payees/ChgPayNameBas.h"

namespace kvtest::fakechgpayname {

// Each list is a function-local static, so the whole test program shares one instance built on
// first use, and reset() empties it.
std::vector<Shown>& Calls() {
  static std::vector<Shown> calls;
  return calls;
}
std::vector<Answer>& Answers() {
  static std::vector<Answer> answers;
  return answers;
}
void reset() {
  Calls().clear();
  Answers().clear();
}

}  // namespace kvtest::fakechgpayname

namespace ChgPayNameBas {

void ShowChgPayNameWindow(std::int16_t mode, std::string& name, std::string& forText, std::int16_t& type,
                          std::string& title, std::int16_t& result) {
  using namespace kvtest::fakechgpayname;
  Calls().push_back({mode, name, forText, type});
  // With no answer queued, the test is marked failed but keeps running, and the caller gets result
  // 0.
  if (Answers().empty()) {
    ADD_FAILURE() << "the new-payee window was shown without an answer";
    result = 0;
    return;
  }
  // Answers are used first in, first out. The front is copied before the erase because the erase
  // would invalidate it.
  const Answer a = Answers().front();
  Answers().erase(Answers().begin());
  name = a.name;
  forText = a.forText;
  type = a.type;
  result = a.result;
  title = "New Payee/Payor";
}

}  // namespace ChgPayNameBas
