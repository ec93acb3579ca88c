// Account look-up: turns what the user typed into an account (a number of one to five digits,
// a name or the beginning of one with an optional "/" qualifier part, or nothing, which opens the
// pick list), steps to the previous or next account that passes the current qualifier, and runs
// the small account box. Every look-up leaves the account it settled on in CurrentAccount; the
// returned value counts only for its sign.
//
// Owns the pick list's title, the tie-check switch and the match state of the last name search.
// The account pick list (ShowAccountList) is declared here for the look-ups and windows that open
// it; it is built with its cache in AccountListCache.
//
// Result convention: above 0 an account was found (a position in AccountIndex, or an account
// number after a pick); 0 nothing was chosen; below 0 not found, and the value is minus the
// position (1 to n + 1) at which the text belongs in name order. The name search relies on
// AccountIndex being in ascending order of upper-cased names, compared byte by byte.
#pragma once

#include <cstdint>
#include <string>

class AccountBoxDialog;
namespace kv {
class ComboBox;
}

namespace AccountLookup {

// Look-up modes.
inline constexpr std::int32_t QuietMode = -1;   // an unknown name gives no message
inline constexpr std::int32_t NewNameMode = 1;  // an unknown name is taken as a new account's

// AccountMatchState after a name search.
inline constexpr std::int16_t NoMatch = -32767;
inline constexpr std::int16_t Ambiguous = -1;

// The text is left-trimmed and upper-cased (unless names keep their case) and comes back as the
// account's name, padded to 255, when one was found. An unknown name in mode 1 leaves
// CurrentAccount with that name and the negative result as its number, and the mode negative;
// in any mode but -1 and 1 it shows "Account: ... not found." and blanks the current name.
std::int32_t LookupAccountText(std::string& text, std::int32_t& mode);
// The binary prefix search; position > 0 found (the account is in CurrentAccount), < 0 not (minus
// the place the text takes in the index). A text the index holds in another case of a letter
// beyond Latin-1, or with İ or ı for its i, ß for its SS (налог на прибыль finds Налог на прибыль,
// ISTANBUL finds İSTANBUL), is found too, by one statement more where the search as given finds nothing
// (OrderedIndex::FindNameInAnyCase).
void FindAccountByName(const std::string& text, std::int32_t& position);
std::int16_t AccountMatchState();
// The account pick list titled "Select Account"; the chosen account's number, or 0.
std::int32_t SelectAccount(std::int32_t& position, const std::string& text);
// The small account box with the title and the look-up mode its OK passes on; True when it was
// closed with OK. EntitySettings element 69 is held at 0 while the box is up.
bool AccountBox(const std::string& name, const std::string& title, std::int32_t mode);
// Moves to the previous (step < 0) or next (step > 0) account that passes the current qualifier;
// a step of 0 first tries the account at the position and then moves by initialStep. After two
// wraps without a passing account it shows "No accounts for qualifier:".
void StepAccount(std::int16_t& step, std::int16_t initialStep, std::int32_t& position);
// Page Up and Page Down on an account combo box: steps from the typed account and shows the one
// reached. The caller puts the combo's account number into CurrentAccount first.
void NavigateAccountCombo(std::int16_t& step, kv::ComboBox& combo);
// "Qualifier " and the current qualifier text, "&" doubled, into the box's qualifier line.
void ShowActBoxQualifierLabel(AccountBoxDialog& box);
void SetAccountListTitle(const std::string& title);
const std::string& GetAccountListTitle();
int AlertNoAccountsForQualifier();
// Reads the account at the position of AccountIndex, or the account of that number, into
// CurrentAccount with read mode 1; the caller's read mode is kept.
void ReadAccountAtPosition(std::int32_t position);
void ReadAccountByNumber(std::int32_t account);

// The account pick list: shows the accounts that pass the current qualifier, opening at the
// position (or, for position 0, at the account the text names, or the current account) and
// returns the chosen account's number, or 0; position ends with the same value and
// CurrentAccount holds the account chosen. The title names the list ("Select Account",
// "Select Investment"); a symbol filters the rows by Sym/id, and holdingMethod (1 FIFO, 2 LIFO,
// 3 Min Gain, 4 Max Gain, 5 Number of Shares) orders them for picking a holding, in every showing
// whose symbol some row carries.
std::int32_t ShowAccountList(std::int32_t& position, const std::string& text, std::string& symbol,
                             std::int16_t holdingMethod, const std::string& title);

// The state of the account-list cache, EntitySettings element 67: 0 valid, 1 rebuild, 2 discard,
// 3 extend (rows are added for index accounts that have none).
std::int16_t& AccountListCacheState();
// Accounts were added: a valid or extending cache is extended, any other rebuilt.
void MarkAccountsAdded();
// Accounts were changed, renamed or deleted: the next list rebuilds the cache.
void InvalidateAccountCache();

// Title, tie check and match state back to their start (test fixtures).
void reset();

}  // namespace AccountLookup
