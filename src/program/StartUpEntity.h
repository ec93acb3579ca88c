// The entity at start-up: its row into the program-wide settings and the user amounts, its name,
// the account index and the fiscal month tables. A failed read goes to the file-error prompt, whose
// Cancel may end the program. Owns nothing; what it reads lives in Session, AccountIndexCache and
// FiscalMonths.
#pragma once

#include <string>

#include "ledger/tables/EntityTable.h"

namespace StartUpEntity {

// Reads the current entity's row (ReadEntityRecord), keeps its trimmed name, empties and loads the
// account index (the payee index is emptied; the register loads it), and makes the entity's month
// order the fiscal year. Returns the entity name as read.
void KVReadUser(std::string& entityName);
// USRSQLRead of the current entity into the settings, the user amounts and the record; settings
// element 50 := the entity type. A failure is shown by the file-error routine, whose Retry reads
// again and whose Cancel may end the program.
void ReadEntityRecord(EntityTable::EntityRecord& record);

}  // namespace StartUpEntity
