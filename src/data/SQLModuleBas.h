// What the table modules of the accounts, chart and payee tables share beyond TableHelp: the box
// of a field number outside a table, the waits between retries, and the reservation of a caller's
// proposed key number inside a database transaction (Accounts and Payee). Knows no table of its
// own and owns nothing.
//
// Reservation of a new key number (ReserveNextNo), a lifecycle of its own:
//   start --BeginTrans, probe, AddNew + Update--> CommitTrans: the number is reserved (a row
//           with the key and the name holds it until the caller writes the whole row)
//   busy error (0x80040E21, 0x80004005, 0x8000FFFF, 3021) --RollbackTrans--> retry after 1, 2
//           and 3 seconds from a fresh maximum, then the user's question: Yes starts again,
//           No gives the number 0
//   any other error --RollbackTrans--> the "SQL Insert Error" box: Retry starts again, Abort
//           and Ignore give the number 0
//   a probe that cannot tell whether a number is in use (its query did not run) --RollbackTrans-->
//           the number 0: a number is never taken as free on a guess
// Every way out but the commit rolls back, so a given-up reservation leaves no row and no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/SQLTableBas.h"

namespace SQLModuleBas {

// Shows "invalid Index" + the number in Str form + " for " + function + "()" (OK only) and
// returns the empty column name.
std::string InvalidFieldIndex(std::int16_t field, const std::string& functionName);


// The four error numbers a reservation treats as a busy database.
bool IsReservationBusyError(long number);

struct Reservation {
  std::string table;       // "Accounts"
  std::string keyColumn;   // "Account_No"
  std::string noun;        // "account": "Trying to save new account. (" ... "Retry saving account? "
  std::string recordLine;  // "for account:" (the number follows in Str form)
  // Column and value of each name stored with the number; the trace shows the values after a
  // blank, joined by blanks.
  std::vector<std::pair<std::string, std::string>> names;
  std::function<SQLTableBas::Presence(std::int32_t number)> presence;
  std::function<std::int32_t()> maximum;
};

// Reserves a new key number: the proposed number when it is free, otherwise the entity's maximum
// + 1 stepped past numbers in use. On return the number is the reserved one, or 0 when nothing
// was reserved (the user gave up, or answered Abort or Ignore to an error).
void ReserveNextNo(const Reservation& table, std::int32_t& number);

}  // namespace SQLModuleBas
