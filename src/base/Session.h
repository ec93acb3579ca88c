// The values of one run that every window and module reads: the journal context the host started
// the program for (journal account, month, entity name), the register options file's name, the
// cancel mark of dialogs, the account qualifier in force, and the entity's settings read from its
// row at start-up (the Entity table module fills them); with the small accessors over them (test
// mode, the program's permission function, the options file's path). Owns these values; the month
// tables live in FiscalMonths.
//
// Life: empty and zero until InitProgramWideValues (the start-up's first step); the entity name,
// the options file name and the escape mark then keep their values for the run, while posting
// and the register change CurrentMonth and JournalAccountNo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Session {

// The cancel mark (ESC, code 27) that dialog procedures hand back.
const std::string& EscapeChar();
// The account qualifier in force; "" for none.
std::string& QualifierExpression();
// Journal#: the ledger account number of the register's own bank or brokerage account.
std::int32_t& JournalAccountNo();
// Month#; posting later sets it to each row's posting month.
std::int16_t& CurrentMonth();
// The entity's name, trimmed.
const std::string& CurrentEntityName();
// The register options file's name without a folder: the entity name with ".gdo", file-safe.
const std::string& TrnOptionsFileName();
// Sets the entity name (trimmed) and the options file name made from it.
void SetCurrentEntity(std::string_view entityName);

// The start-up's first step: the escape mark, no qualifier, the calendar month tables, and the
// highest index of the data-file table (EntitySettings element 62 = 75).
void InitProgramWideValues();

// True when the run mode (EntitySettings element 16) is above 8.
bool IsTestMode();
// The permission function number of running the program at all.
std::int32_t ProgramPermissionId();
// The program folder joined with TrnOptionsFileName.
std::string TransactionOptionsFilePath();

// ---- the entity's settings, read from its row at start-up by the Entity table module ----
// Index 0 to 150. Elements used across the program include 16 run mode (above 8 is test mode),
// 19 sound (above 0: warning beeps wanted), 41 transfer and clearing account, 44 unrealised-gain
// account, 50 entity type, 62 highest index of the data-file table, 63 short-term and 64
// long-term capital-gain accounts, 93 mid-term capital-gain account, 112 and 116 the closed
// month and year.
using Settings = std::array<std::int16_t, 151>;
Settings& EntitySettings();

// User_Amt0 to User_Amt10 exactly as stored (not scaled to cents).
using UserAmountArray = std::array<double, 11>;
UserAmountArray& UserAmounts();

// Journal of the entity, kept to 1..30000 (posting may overwrite it).
std::int32_t& EntityJournal();
std::int16_t& LastTransCategory();
std::int16_t& LastEvalDate();  // packed date, 0 = none
std::int16_t& TransEntryReportStatus();
// Every settings value back to 0 (the Entity table module's reset calls it).
void ResetEntitySettings();

// Every value back to empty or zero (test fixtures).
void reset();

}  // namespace Session
