// Stands in for the account pick list and the account box window. Rules of the fakes:
// ShowAccountList records its call and answers Answer(): a number above 0 is the account picked,
// read into CurrentAccount (with the read mode in force) and left in the position; 0 cancels and
// leaves 0 there. AccountBoxDialog is built with its eight buttons and no events; tests answer its modal
// show through the test backend. Remove the parts of this file as the real ones land.
#include "FakeAccountList.h"

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountLookup.h"
#include "ledger/records/AccountRecords.h"

namespace kvtest::fakeaccountlist {

std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}
std::int32_t& Answer() {
  static std::int32_t answer = 0;
  return answer;
}
void reset() {
  Calls().clear();
  Answer() = 0;
}

}  // namespace kvtest::fakeaccountlist

namespace AccountLookup {
std::int32_t ShowAccountList(std::int32_t& position, const std::string& text, std::string& symbol,
                             std::int16_t& holdingMethod, const std::string& title) {
  (void)symbol, (void)holdingMethod;
  kvtest::fakeaccountlist::Calls().push_back({position, text, title});
  const std::int32_t chosen = kvtest::fakeaccountlist::Answer();
  if (chosen > 0) {
    AccountRecords::CurrentAccount().AccountNo = chosen;
    AccountRecords::ReadAccountRecord();
  }
  position = chosen;
  return chosen;
}
}  // namespace AccountLookup

AccountBoxDialog::AccountBoxDialog() : kv::Form("frmActBox") {
  for (int i = 0; i <= 7; ++i) cmdActBox.add(i);
}
