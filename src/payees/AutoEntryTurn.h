// The automatic-entry turn of payee maintenance: the current payee's automatic-entry lines handed
// to the automatic-entry window, stored back into the payee (an account's Payment for each line
// of action code 35), and the window's "Cop&y to..." command, which moves the lines being edited
// to another payee, existing or added on the spot, with or without that payee's periodic data.
//
// The lines go to the payee and the Payments to their accounts in one database transaction, as
// does adding a Copy-to target; a failure leaves the ledger as it was.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/AutoEntryLinesTable.h"
#include "ledger/tables/PayeesTable.h"

namespace AutoEntryTurn {

// The window shown over a working copy of the payee's lines until a code other than Copy to
// (4); Cancel (0) stores nothing, any other code stores the working lines into the current
// payee (which Copy to may have changed). accountIndexFlag: -1 once AccountIndex is loaded.
void AutoEntriesTurn(std::int16_t& payeeIndexFlag, std::int16_t& accountIndexFlag, std::int32_t& payeeNumber,
                     std::int32_t& position, std::string& title, std::int16_t& code);
// The Copy-to target picked (or added) and made the current payee; cancelled when the user gave
// up in the payee box. targetAsRead: the target as it was read (or added), before the source's
// lines and periodic data went into CurrentPayee.
void CopyAutoEntriesTo(std::int16_t& payeeIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                       bool& cancelled, PayeesTable::PayeeRecord& targetAsRead);
// Adds the payee named in CurrentPayee (after "Add new Payee/Payor?") with the source's type and
// multiple-distribution flag; notAdded when the user said no or it could not be added (each
// failure told). A payee that carries the whole name by then (another user's, added meanwhile) is
// taken instead: CurrentPayee, its position and number, notAdded false, positionMark left as for
// a payee picked; where two carry it, the one the user picks from the list that opens on them
// (nothing picked: notAdded). A new payee takes the place its name as stored has in the index.
void AddCopyTargetPayee(std::int16_t& payeeIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                        std::int32_t& positionMark, std::int16_t type, std::int16_t md, bool& notAdded);
// The working lines as they are stored: lines of code -1 dropped, the walk ended at a code 0,
// account and amount 0 for codes 1 and above 111, the memo only above 119, the amount of a code
// 35 line 0 (it goes to the account's Payment, see StoreAutoEntries).
AutoEntryLinesTable::AutoEntryLines StoredLines(const AutoEntryLinesTable::AutoEntryLines& working);
// The working lines into CurrentPayee with the flag, and each code-35 line's amount into its
// account's Payment (negated for a credit-normal account), in one transaction. Only what the user
// changed is written: the payee's parts changed from asRead (the payee as the window showed it;
// PayeeRecords::WritePayeeChanges, refused when another program has changed one of them since),
// and a Payment only when its line's amount differs from the one shown for that account, so that
// another program's change of the rest holds. CurrentPayee then holds the payee as stored. False,
// with nothing stored and the payee read again, when a write failed or was refused, or the user
// lacks the right.
//   shown       the lines as the window showed them, each code-35 line with its account's Payment
//               (empty lines: no Payment was shown, and each is written)
//   copyTarget  the payee is a Copy-to target, chosen by its name: nothing is stored, after a box
//               saying what it is called now, when another user has renamed it since asRead
bool StoreAutoEntries(const PayeesTable::PayeeRecord& asRead, const AutoEntryLinesTable::AutoEntryLines& working,
                      const AutoEntryLinesTable::AutoEntryLines& shown, std::int16_t md, std::int32_t& payeeNumber,
                      std::int32_t& position, bool copyTarget = false);

}  // namespace AutoEntryTurn
