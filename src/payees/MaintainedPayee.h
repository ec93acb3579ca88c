// The payee that payee maintenance works on: its pick in the payee box, stepping to the
// previous or next payee, reading it and storing it, and the payee-loaded flag that tells the
// next pick to start on it. Also the rights every maintenance store checks before it writes.
// Owns the payee-loaded flag (for one maintenance at a time; reset() for test fixtures).
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/PayeesTable.h"

namespace MaintainedPayee {

// Set when a payee was picked, stepped to or stored; cleared at the start without a payee, when
// a pick is cancelled with an empty name, when a payee is deleted and after Copy to. While it
// is set, a pick starts with the payee at the current position.
bool& PayeeLoaded();

// The pick in the payee box: the box shown (captioned with the title) until the user picks a
// payee other than "Void" (0), or names a new one in copy mode (position then negative), or
// cancels (cancelled, text the escape character). payeeIndexFlag: -1 once PayeeIndex is loaded.
void PickMaintainedPayee(std::int16_t& payeeIndexFlag, bool copyMode, std::string& title, std::int32_t& payeeNumber,
                         std::int32_t& position, std::string& text, bool& cancelled);
// The payee by the absolute value of the number into CurrentPayee, with its automatic entries.
void ReadMaintainedPayee(std::int32_t payeeNumber);
// To the previous (-1) or next (+1) payee of any type within the set range, stepping over
// payee 0; CurrentPayee then holds it with its automatic entries.
void StepMaintainedPayee(std::int16_t direction, std::int32_t& position, std::int32_t& payeeNumber);
// The parts of CurrentPayee the user changed from asRead (the payee as the window showed it)
// written in one transaction, then NoteSaved: another program's change of the other parts holds,
// and one of a part changed here refuses the store (PayeeRecords::WritePayeeChanges). CurrentPayee
// then holds the payee as stored. False, with nothing stored and the payee read again, when a
// write failed or was refused.
bool SaveMaintainedPayee(const PayeesTable::PayeeRecord& asRead, std::int32_t& payeeNumber, std::int32_t& position);
// After a store: the payee-loaded flag set, the position made positive and the payee number
// taken from PayeeIndex there.
void NoteSaved(std::int32_t& payeeNumber, std::int32_t& position);

// A payee the user chose by its name (the target of a merge, or of Copy to) is written only while
// it carries that name: renamed by another user since, it is another payee to this user.
// Inside the caller's transaction, after the payee's row is taken: whether payee number still
// carries the name and "for" text (blanks of any kind around them aside, as the whole-name search
// takes them) the user chose it by.
bool CarriesChosenName(std::int32_t number, const std::string& name, const std::string& forText);
// The box that tells the user so: "Payee/Payor:", the payee as chosen, "has been renamed by
// another user to:", the payee as the ledger names it now, and notDone ("No transactions were
// reassigned.").
void TellRenamedMeanwhile(std::int32_t number, const std::string& name, const std::string& forText,
                          const std::string& notDone);

// Functions whose rights the stores check.
inline constexpr std::int32_t PayeesRight = 221;
inline constexpr std::int32_t PeriodicRight = 222;
inline constexpr std::int32_t AutoEntriesRight = 223;
inline constexpr std::int32_t AddressRight = 228;
// Whether the user holds the Change right (or, with deleting, the Delete right) of the function;
// otherwise the permission message ("Permission does not allow this user to " + action) and
// false. Every store asks before it writes, whatever its window enabled.
bool MayChange(std::int32_t function, const std::string& action);
bool MayDelete(std::int32_t function, const std::string& action);

void reset();

}  // namespace MaintainedPayee
