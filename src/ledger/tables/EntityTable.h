// The Entity table module (tag USR): reads the current entity's row into program-wide settings
// at start-up and writes single columns back (the default accounts and the user amounts).
// Fills the run's EntitySettings, UserAmounts and four scalars (Session). Never inserts or
// deletes a row.
//
// The entity password is the host's: it is read, normalised and handed to the start-up, and
// never logged, shown or exported by this program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Session.h"
#include "platform/db/SqlText.h"

namespace EntityTable {

// The settings arrays are the run's (Session); a read fills them.
using Settings = Session::Settings;
using UserAmountArray = Session::UserAmountArray;

// The entity fields handed to the start-up, in the order the row is read.
struct EntityRecord {
  std::string Entity_Name;
  std::int16_t Entity_Type = 0;
  std::string Calendar;
  std::string MNT;
  std::int16_t Last_Accessed = 0;  // packed date
  std::int16_t Active_Month = 0;
  std::string Entity_Password;  // the host's packed form; never logged or shown
  std::string First_Name;
  std::string Spouse;
  std::string Last_Name;
  std::int16_t Start_Month = 0;
  std::int16_t End_Month = 0;
  std::int16_t Output_Mode = 0;
  std::int16_t Logon = 0;
  std::string Data_Version;
  std::string Time_Log;
  std::string Operator;
  std::string Prepared_By;
  std::int16_t Status = 0;
  std::int16_t Last_Year_Accessed = 0;
};

// Column of field 1..20, 31..78; any other number shows "invalid Index" and gives "".
std::string USRFieldName(std::int16_t field);
// Entity_No = n
kv::SqlText USRKeyWhere(std::int16_t entity);

void USROpenRead();
void USRCloseRead();
void USROpen();
void USRClose();

// Reads the entity's row. With readOptions 0 the settings array is left untouched. Errors of its
// own steps (a missing column, an integer that does not fit 16 bits) reach the caller.
void USRSQLRead(std::int16_t entity, EntityRecord& record, Settings& settings, UserAmountArray& amounts,
                std::int16_t readOptions);

// Entity_Name, or "" when the row does not exist.
std::string GetEntityName(std::int16_t entity);
// Year_List of the entity, from the current database or from the named one. A database name
// other than the configured database must be made of letters, digits, "_", "." and "-";
// another is refused with a message and gives "".
void GetEntityYearList(std::int16_t entity, std::string& yearList, const std::string& database);

// A password of nothing but "?" (or none) becomes the packed form of eight underscores.
void NormalizeEntityPassword(std::string& password);
// The host's packing of 8 characters (one byte each); raises 5 for another length or a
// character that would pack outside the byte range.
std::string PackPassword(const std::string& text);
// -12..12 stay; above 12 gives -1, below -12 gives 0.
std::int16_t NormalizeClosedMonth(std::int16_t closedMonth);

// Writes one integer column (callers pass fields 38 to 42, the default accounts). True when the
// entity's row took it; a failed statement, or no such row ("Row cannot be located for
// updating"), is a failed write.
[[nodiscard]] bool USRUpdateField(std::int16_t entity, std::int16_t field, std::int16_t value);

// The entity's default accounts as its row holds them: the transfer and clearing account (field
// 41), the short-, mid- and long-term capital-gain accounts (38, 39, 40) and the unrealised-gain
// account (42).
struct DefaultAccounts {
  std::int16_t transferClearing = 0, shortTerm = 0, midTerm = 0, longTerm = 0, unrealised = 0;
};
// The default accounts as this program last knew the entity's row to hold them: as USRSQLRead read
// them with the options, as USRUpdateField last wrote them or as NoteStoredDefaultAccounts took
// them; 0 before. Another user may have changed the row since.
const DefaultAccounts& StoredDefaultAccounts();
// Of those, the gain accounts (Unreal_Gain_ActNo, Cap_Gain_Short_ActNo, Cap_Gain_Long_ActNo). An
// account's register options may name others for a while: these are the ledger's own, which
// options that name none fall back to.
struct GainAccounts {
  std::int16_t unrealised = 0, shortTerm = 0, longTerm = 0;
};
GainAccounts StoredGainAccounts();
// The default accounts as the entity's row holds them now; inside the caller's transaction the row
// is held until its end. nullopt when the row is missing or the read did not run (the user has
// been told). Errors of its own steps reach the caller.
std::optional<DefaultAccounts> USRReadDefaultAccounts(std::int16_t entity);
// Opt_Closed_Months (as NormalizeClosedMonth gives it) and Opt_Closed_Year as the entity's row holds
// them; inside the caller's transaction the row is held until its end. nullopt as
// USRReadDefaultAccounts.
struct ClosedPeriodSetting {
  std::int16_t month = 0, year = 0;
};
std::optional<ClosedPeriodSetting> USRReadClosedPeriod(std::int16_t entity);
// Inside the caller's transaction: each default account of the entity's row that names the account
// now becomes 0, by an UPDATE that holds only where the column still names it, so a default another
// user has chosen since this program read the row stays; then the defaults as the row holds them.
// nullopt when the row is missing or a statement did not run (the user has been told). Errors of
// its own steps reach the caller.
std::optional<DefaultAccounts> USRClearDefaultAccount(std::int16_t entity, std::int32_t account);
// After the commit of the write that read them: StoredDefaultAccounts takes held.
void NoteStoredDefaultAccounts(const DefaultAccounts& held);
// The default account this program last stored in the field (38 to 42) at its user's choice,
// noted after the commit of its write; nullopt where it stored none. The row may hold another
// since; where it holds this one, the choice in it is this program's own.
void NoteOwnDefaultAccount(std::int16_t field, std::int16_t value);
std::optional<std::int16_t> OwnDefaultAccount(std::int16_t field);
// User_Amt0..User_Amt10 as the entity's row holds them; inside the caller's transaction the row is
// held until its end. nullopt when the row is missing or the read did not run (the user has been
// told). Errors of its own steps reach the caller.
std::optional<UserAmountArray> USRReadUserAmounts(std::int16_t entity);
// Writes User_Amt0..User_Amt10 unchanged, as USRUpdateField; another index shows
// "Invalid UserAmt index:" and writes nothing (false).
[[nodiscard]] bool USRUpdateUserAmt(std::int16_t entity, std::int16_t index, double amount);
// User_Amt0..User_Amt10 as the entity's row holds it now (inside a transaction the row is held
// for it); nullopt for another index, a missing row or a read that did not run (told).
std::optional<double> USRReadUserAmt(std::int16_t entity, std::int16_t index);

// All settings, amounts, scalars and stored default accounts back to 0, the module recordset closed
// (test fixtures).
void reset();

}  // namespace EntityTable
