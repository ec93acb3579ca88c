// The program-wide values the start-up leaves for every window and module: the journal context
// (journal account, month, entity name), the register options file's name, the cancel mark of
// dialogs and the account qualifier in force; and the small accessors over them (test mode, the
// program's permission function, the options file's path). Owns these values; the month tables
// live in MonthBas, the entity settings in SQLEntityBas.
//
// Life: empty and zero until InitProgramWideValues (the start-up's first step); the entity name,
// the options file name and the escape mark then keep their values for the run, while posting
// and the register change CurrentMonth and JournalAccountNo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace KorvaneBas {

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
// The institution id of the name the file-selection window shows; "" when it shows none.
std::string SelectedInstitutionId();
// The program folder joined with TrnOptionsFileName.
std::string TransactionOptionsFilePath();

// ---- the command line ----
// The host starts the program with the words Journal# Month# Entity# Year, optionally a user name
// ("/t" for none) and a Base64 password, and the database-settings word "hvsqlini=path" (which
// sets the settings file and is no positional word). Words are separated by blanks; a stretch in
// double quotes is one word. Journal#, Entity# and Year are the numbers the words start with,
// rounded half to even; Month# must be a number (error 13 otherwise). Entity# and Year also become
// the connection's entity and year. `passed` tells that a Month# word was there. The user name and
// password keep the caller's values unless their words are present.
void ParseCommandLine(const std::string& commandLine, std::int32_t& journal, std::int16_t& month,
                      std::int16_t& entity, std::int16_t& year, std::string& userName, std::string& password,
                      bool& passed);
// The command line as one text from the program's arguments (without the program itself): words
// holding a blank, and empty words, are put in double quotes.
std::string JoinArguments(int argc, const char* const* argv);
// "No parameters passed." and the usage line with the program's name.
std::string UsageMessage(const std::string& programName);

// True when the start-up cannot go on with these values: no Month# word, an Entity# or a Year
// of 0 (missing or not a number), or a Month# outside 1 to 12. The usage message follows.
bool StartUpParametersRefused(bool passed, std::int16_t month, std::int16_t entity, std::int16_t year);

// The thousands and decimal separators and the currency symbol of WIN.INI [Intl] (the user's
// locale where the file sets none) become the separators of every number shown.
void ApplyRegionalSeparators();

// ---- the program's life ----
// The program entry: the program-wide values, the data-file table, the regional separators, the
// command line (the arguments as one text; programName is the executable's name without folder
// and extension, for the usage message), the entity with its month tables, the register's
// indexes, the user check, and the register window shown without waiting. Returns when the
// register window is shown, or at once after the usage message; a refused user ends the
// program. An error in its own steps shows the error box: Abort returns, Retry runs the step
// again, Ignore goes on with the next.
void Main(const std::string& commandLine, const std::string& programName);
// The orderly end: help closed, files closed, the process ends.
[[noreturn]] void EndProgram();

// Every value back to empty or zero (test fixtures).
void reset();

}  // namespace KorvaneBas
