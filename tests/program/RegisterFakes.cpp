/*
 * Each MemorisedEntryMenu call appends its command and title to one shared record, which reset()
 * empties.
 */
#include "program/RegisterFakes.h"

#include "payees/PayeeMaintenance.h"

namespace kvtest::registerfakes {

Calls& calls() {
  // Built on first use; every caller shares this one record.
  static Calls c;
  return c;
}

void reset() { calls() = Calls{}; }

}  // namespace kvtest::registerfakes

using kvtest::registerfakes::calls;

void PayeeMaintenance::MemorisedEntryMenu(std::int16_t command, const std::string& title) {
  calls().maintenance.emplace_back(command, title);
}
