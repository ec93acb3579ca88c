// Whether the account and the payee a write is about to name are still the ledger's: their rows
// are there and not deleted (a deletion, or a merge into another payee, keeps the row under a name
// that begins "~Del"). Both are read in one statement inside the caller's transaction; on MariaDB
// it locks both rows, the account's first (every writer takes an account's row before its
// balances and before a payee's), so another program that deletes or merges either one meanwhile
// waits for the caller's commit, or the caller sees its change. The same read can ride on one
// the caller sends anyway: the read of the highest transaction number. It also tells which of
// several payees the ledger still lists, for a check of many transactions at once. Owns nothing;
// knows no window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ledger/tables/TransactionsTable.h"

namespace LiveRecords {

enum class Standing { Live, Deleted, Missing };

struct Standings {
  Standing account = Standing::Live;
  Standing payee = Standing::Live;
};

// The standings of an account and a payee of the current entity; a number of 0 or below names
// none and stands Live. nullopt when the statement did not run (the user has been told why).
std::optional<Standings> AccountAndPayee(std::int32_t account, std::int32_t payee);

// The same, with what the reservation of a transaction number reads first joined to it
// (TransactionsTable::HighestNumberSelect of the current year), for a caller whose transaction
// already holds what orders the postings (on SQLite the write lock on the whole ledger). highest
// is set when the statement ran.
std::optional<Standings> AccountAndPayeeWithHighestNumber(std::int32_t account, std::int32_t payee,
                                                          std::optional<TransactionsTable::HighestNumber>& highest);

// Of these payee numbers, those the payee list still holds, ascending: a payee whose row is there
// and not deleted. A number of 0 or below (none, a memo payee) is never listed. Read in one
// statement per 500 numbers, without row locks: a caller inside its transaction reads what that
// transaction sees. nullopt when a statement did not run (the user has been told why).
std::optional<std::vector<std::int32_t>> PayeesListed(const std::vector<std::int32_t>& payees);

// Of these memo payees (numbers below 0, as a transaction names them; others are not read), the
// names of those whose row of the current year is there, as stored. Read in one statement per 500
// numbers, without row locks; nullopt when a statement did not run (the user has been told why).
std::optional<std::map<std::int32_t, std::string>> MemoPayeeNames(const std::vector<std::int32_t>& payees);

}  // namespace LiveRecords
