// The entity's journal accounts: the transfer-clearing account and the accounts for short-term,
// mid-term and long-term capital gains and for unrealized gains. A pick list offers the accounts
// of the chart fit for the purpose (by journal kind), and the choice is kept at once in
// EntitySettings and in the entity's row of the Entity table. Also the text form "(57)" of an
// account number. Owns nothing; the choices live in EntitySettings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace JournalAccounts {

// Journal kinds: 1-12 by chart class (check numbers, payments, journal entries, ...), 76
// transfer clearing, 77 short-term, 78 long-term and 80 mid-term capital gains, 79 unrealized
// gains. Kinds 6 and 79 put account 1 first.
inline constexpr std::int16_t TransferClearingKind = 76, ShortTermGainKind = 77, LongTermGainKind = 78,
                              UnrealizedGainKind = 79, MidTermGainKind = 80;

// "(" + the number without a sign blank + ")": ParenActNo(57) is "(57)".
std::string ParenActNo(std::int32_t account);

// The accounts of a kind in chart order.
void CollectJournalAccounts(std::int16_t kind, std::vector<std::int32_t>& accounts, std::int32_t& count);

// The list behind ShowJournalAccountList: rows 1..count (element 0 unused); item 0 is kept for
// the caption. Kinds 76 to 80 end with "(none)" (account -1).
struct JournalAccountList {
  std::vector<std::int32_t> accounts;
  std::vector<std::string> names;  // as the chart held them, right-trimmed; "" for "(none)"
  std::vector<std::string> items;
  std::vector<long> order;
  std::int32_t count = 0;
  std::int32_t defaultRow = 0;
};
void BuildJournalAccountList(std::int16_t kind, JournalAccountList& list);
// Whether the list of the kind offers a live account besides `account` (the chart's accounts fit
// for the kind, active in the year, not deleted).
bool OffersAnotherAccount(std::int16_t kind, std::int32_t account);

// The chosen account's number (read into CurrentAccount), -1 for "(none)", 0 when cancelled or
// when nothing fits ("None found in " + title).
std::int32_t ShowJournalAccountList(std::int16_t kind, const std::string& title);

// The entity's choices, by kind, that a box of SelectJournalAccountMenu has named to the user; the
// window offering the lists keeps them while it is open.
using ChoicesTold = std::map<std::int16_t, std::int16_t>;

// Commands 3 transfer clearing, 4 short-term, 5 unrealized, 6 long-term, 7 mid-term gains: lets
// the user choose the account and stores it (0 for "(none)") in EntitySettings and the Entity row,
// in one transaction. The choice replaces only the entity's choice the user has seen: the account
// the list opened at, or one `told` holds for the kind, or the choice this program stored last
// (EntityTable::OwnDefaultAccount), or an account gone from the ledger (missing or deleted), which
// no box need show first. An account another user deleted or renamed (or whose number went to
// another account) since the list was read, or another choice in the row, is told and nothing is
// stored: "has been changed by another user" where the row changed since this program last read
// or wrote it (EntityTable::StoredDefaultAccounts), else "of the entity is", naming both. The row's
// choice so told goes into `told`, and is the program's where the working account was the
// entity's. True when the choice was stored.
bool SelectJournalAccountMenu(std::int16_t command, const std::string& title, ChoicesTold* told = nullptr);

}  // namespace JournalAccounts
