// Sold-position accounts: when a row sells part of a holding, the part sold becomes an account of
// its own, named after the holding with "_sld" and a counter (ACME_SLD#1, ACME_SLD#2 ... #9,
// ACME_SLD10 ... 99, A0 ... Z9), with the sold format and the figures of the part sold. The
// account's name, number and place are found before the row's first write, with the index held
// still; it is written with its Balances row and month columns, entered into AccountIndex and the
// AccountIdx table at its name-order place and given its chart entry, all inside the row's
// database transaction (the row writer rolls back and restores the index on any failure).
// Reads and writes the holding through CurrentAccount; owns nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "posting/InvestmentLines.h"

namespace SoldPositions {

// Where the sold-position account goes: its name, its name-order position in AccountIndex and the
// free number found for it.
struct SoldAccountPlace {
  std::string name;
  std::int32_t position = 0;
  std::int32_t number = 0;
};

// What the holdings update hands over after the holding was reduced and written.
struct PartSold {
  std::int32_t holding = 0;     // the row's account
  double quantity = 0;          // the quantity sold
  std::int16_t saleDate = 0;    // date B, packed
  std::int32_t countBefore = 0; // AccountIndex's count before the row's holding update
  SoldAccountPlace place{};     // FindSoldAccountPlace's answer
  std::optional<double> unitPrice{};  // the sale's price per share; nothing: line 1's amount over quantity
};

// Before a partial sale writes anything, with AccountIndex held still for the row's transaction
// (NewAccountEntry::HoldIndexes): the sold-position account's name, position and number for the holding's
// name. False, with its message shown, when no name ("No account name is left for the part sold
// of:") or no number (the allocation message) is free; the row is then refused.
[[nodiscard]] bool FindSoldAccountPlace(const std::string& holdingName, SoldAccountPlace& place);

// W26200 for a partial sale: makes the sold-position account at the place found before the row's
// first write. False when a write failed (its box answered); the caller rolls the row back.
[[nodiscard]] bool W26200(const PartSold& sold, const InvestmentLines::Lines& lines);

// The new account's name for a holding's name, trimmed: the first of name + suffix + counter that
// no account has, where a name that already holds the suffix keeps one suffix and advances its
// counter. A name too long for the suffix and counter is cut so that they fit in 255 characters.
// position gets the insertion position of the last name search (negative), number the free account
// number found (0 when none is free). "" when every counter's name is taken.
std::string SoldAccountName(const std::string& name, std::int32_t& position, std::int32_t& number);

}  // namespace SoldPositions
