/*
 * Stand in for the automatic-entry and address windows during tests: each showing is appended to a
 * log and answered by the first script queued for that window, and each unload adds one to a
 * counter. The logs, queues and counters live in function-local statics shared by every test in
 * the program, so reset has to run between tests or one test's leftovers are seen by the next.
 */
#include "payees/PendingWindowFakes.h"

#include <gtest/gtest.h>

#include "ledger/records/PayeeRecords.h"

namespace kvtest::pendingwindows {

std::vector<AutoEntryShown>& AutoEntryShowings() {
  // A static inside the function is built on its first call, so it exists whenever a fake is first
  // reached.
  static std::vector<AutoEntryShown> v;
  return v;
}
std::vector<AddressInfo::AddressInfoFill>& AddressShowings() {
  static std::vector<AddressInfo::AddressInfoFill> v;
  return v;
}
std::vector<AutoEntryScript>& AutoEntryScripts() {
  static std::vector<AutoEntryScript> v;
  return v;
}
std::vector<AddressScript>& AddressScripts() {
  static std::vector<AddressScript> v;
  return v;
}
int& AutoEntryUnloads() {
  static int n = 0;
  return n;
}
int& AddressUnloads() {
  static int n = 0;
  return n;
}
void reset() {
  AutoEntryShowings().clear();
  AddressShowings().clear();
  AutoEntryScripts().clear();
  AddressScripts().clear();
  AutoEntryUnloads() = 0;
  AddressUnloads() = 0;
}

}  // namespace kvtest::pendingwindows

namespace AutoEntryEditor {

void ShowAutoEntryWindow(std::int16_t& md, AutoEntryLinesTable::AutoEntryLines& lines, std::string& title,
                         std::int16_t& result) {
  using namespace kvtest::pendingwindows;
  title = "Automatic Entries";
  // The payee number is taken at the moment of showing, so a test can check which payee was
  // current then.
  AutoEntryShowings().push_back({md, lines, PayeeRecords::CurrentPayee().PayNo});
  if (AutoEntryScripts().empty()) {
    ADD_FAILURE() << "the automatic-entry window was shown without a script";
    result = 0;
    return;
  }
  // Copied before the erase, which destroys the queued element; scripts are used first in, first
  // out.
  const AutoEntryScript script = AutoEntryScripts().front();
  AutoEntryScripts().erase(AutoEntryScripts().begin());
  result = script(md, lines);
}

void UnloadAutoEntryWindow() { ++kvtest::pendingwindows::AutoEntryUnloads(); }

}  // namespace AutoEntryEditor

namespace AddressInfo {

std::int16_t ShowAddressInfoWindow(AddressInfoFill& fill) {
  using namespace kvtest::pendingwindows;
  // The fill is stored as it arrived, before the script can change what the window hands back.
  AddressShowings().push_back(fill);
  if (AddressScripts().empty()) {
    ADD_FAILURE() << "the address window was shown without a script";
    return 0;
  }
  const AddressScript script = AddressScripts().front();
  AddressScripts().erase(AddressScripts().begin());
  return script(fill);
}

void UnloadAddressInfoWindow() { ++kvtest::pendingwindows::AddressUnloads(); }

}  // namespace AddressInfo
