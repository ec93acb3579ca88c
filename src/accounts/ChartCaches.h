// The chart window's copy of the chart in memory, besides the program-wide COAIndexArrays and
// AccountIndex: per account its name, code, format, active years, current-year balances and A/L
// fields; per chart folder its name and format. Reached by number, so every part of the window
// reaches an entry without a search. Also the vocabulary of the chart tree: the level of an entry
// or node (ChartLevel).
//
// Amounts are whole cents in doubles, and every signed value is held in the account's normal
// sign (the stored value times NormalBalanceSign of its code): a liability's balance, price,
// quantity and bases read positive when the account holds what it normally holds.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ChartCaches {

// 0 root, 1 class, 2 group, 3 category, 4 account: the type of a chart-index entry, and the
// level of a tree node read from the first two characters of its key.
enum ChartLevel : std::int16_t { RootLevel = 0, ClassLevel = 1, GroupLevel = 2, CategoryLevel = 3, AccountLevel = 4 };

// The highest account number the system gives out.
inline constexpr std::int32_t MaxAccountNumber = 30000;

struct CachedAccount {
  std::string name;
  std::int32_t code = 0;
  std::int16_t formatType = 0;
  std::string activeFrom, activeTo;  // years as text, " " for none
  double startBalance = 0, currentBalance = 0, payment = 0;  // cents, signed
  double price = 0;                                          // signed
  std::int16_t alDate = 0;                                   // packed: the A/L information (entry) date
  std::int32_t checkNo = 0;
  std::int16_t acquired = 0;                                 // packed
  double costBasis = 0, taxBasis = 0;                        // cents, signed
  double quantity = 0;                                       // signed
  std::int16_t sold = 0;                                     // packed
  double proceeds = 0;                                       // cents, signed
  std::string description;
};

struct CachedGroup {
  std::string name;
  std::int16_t formatType = 0;
};

struct Caches {
  // Key = account number, and for groups the group number. An entry is made when a number is
  // first reached, so the caches hold the ledger's accounts and folders only, however large a
  // number one of them has; and an entry stays where it is while others are added, so a
  // reference to it stays good.
  std::unordered_map<std::int32_t, CachedAccount> accounts;
  std::unordered_map<std::int32_t, CachedGroup> groups;

  // The entry of a number, empty until its account or folder is read. A number below 0 (the
  // deleted-account row) gets an empty entry of its own, so that such a row never fills the
  // caches.
  CachedAccount& account(std::int32_t number);
  CachedGroup& group(std::int32_t number);

 private:
  CachedAccount none_;
  CachedGroup noGroup_;
};

}  // namespace ChartCaches
