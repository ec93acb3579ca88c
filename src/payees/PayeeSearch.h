// The payee name search and stepping: turns a typed name (with an optional "/" and For text) into
// a position in the name-ordered PayeeIndex, and moves to the previous or next payee that the
// type and set-number filters let through. PayeeIndex holds numbers only: every candidate is read
// from the ledger into CurrentPayee (without its automatic-entry lines), about log2(n) + 1 reads a
// search, and CurrentPayee holds the payee found (or the last one read) afterwards. A whole name
// is looked up apart, in one statement that reads a few ranges of the ordered index of names.
//
// Owns the duplicate check switch (0 at start, -1 from the first payee look-up or payee box on,
// never cleared) and the match state of the last search: -32767 nothing matched by the search
// itself, 0 a full match, -1 two acceptable matches (ambiguous).
//
// Type filters: 0 any, 1 payees, 2 payors. Stored types: 1 payee, 2 payor, 3 both. A payee is
// acceptable to a filter unless its type is the filter's opposite, so type 3 always is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"

namespace PayeeSearch {

inline constexpr std::int16_t NoMatch = -32767;
inline constexpr std::int16_t Ambiguous = -1;

// Position > 0: found, the payee is in CurrentPayee; < 0: not found, minus the position at which
// the key belongs (-1 before the first, -(n + 1) after the last). Matching is by prefix, in upper
// case (a key the index holds in another case of a letter beyond Latin-1, or with İ or ı for its
// i, ß for its SS, matches too, by one statement more where the binary search finds nothing:
// OrderedIndex::FindNameInAnyCase), of the name part and of the For part ("for" texts also without the blanks of any kind
// around them). With the duplicate check on, a payee stored after blanks whose name without them
// matches too (" Walsh" for WALSH) is a second match beside a hit: one statement more. The current
// payee typed with its "for" text is taken without a search, but for another payee carrying its
// whole name (FindPayeeByWholeName, one statement), which makes the match ambiguous. A type
// filter outside 0..2 raises error 255.
void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type);
// The payee that carries that whole name and "for" text, never one whose name or "for" text
// merely begins with them: blind to case (kv::FoldCase), and to blanks of any kind around
// either (a TAB, a no-break space), wherever the index holds the payee (stored by another program
// after such blanks, or left by an earlier release where its name no longer sorts). One statement
// (PayeeRecords::ReadPayeesByWholeName), found or not; the payee found is read into CurrentPayee
// without its lines. Position: the payee's > 0, or 0 when no payee of the index carries the name
// (a new payee's place is FindPayeeByStoredWholeName's). Payees of the type filter are taken
// before those of the other type, which are found when they alone carry the name. A name that two
// of them carry is the user's choice: PayeeMatchState is Ambiguous and position the first of them
// in the index, where a list opens. written: ExactlyDecides (a remembered name) takes the one
// carrying it exactly as written instead, where one alone does (the ASCII blanks and controls
// around it aside, which no road keeps); Typed (a name the user typed) leaves every such name to
// the user, as two payees beginning with it are. except: a payee left out (a payee renamed is no
// other payee of its new name); NoPayee for none. carriers (when given): the payees that carry the
// name, of the type filter where any is, as read. A type filter outside 0..2 raises error 255.
inline constexpr std::int32_t NoPayee = -1;
enum class Written { ExactlyDecides, Typed };
void FindPayeeByWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                          std::int16_t type, std::int32_t except = NoPayee, Written written = Written::ExactlyDecides,
                          std::vector<PayeesTable::PayeeRecord>* carriers = nullptr);
// Where the index holds, or would hold, that name and "for" text as a payee writer stores them
// (their outer blanks trimmed, kv::Trim): the binary search, reading the names as stored,
// so that an entry placed there keeps the index in the order the search reads (each text
// upper-cased as the index is kept, kv::UCaseLatin1, and laid into blanks, byte by byte). Position as FindPayeeByName gives it: above 0
// the payee whose stored texts are those, else minus the place where they belong. read (when
// given): the name and "for" text of each payee the search read, as it read them, which a write
// at that place relies on.
void FindPayeeByStoredWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                                std::int16_t type, std::vector<PayeeIndexTable::NamedRows::Texts>* read = nullptr);
// FindPayeeByWholeName for a payee's display name ("name", or "name/for"), split at its first "/"
// after the first character as the name window splits a typed name: "Gas-N-Go" is the payee
// Gas-N-Go with no "for" text, never Gas-N-Go 4 nor Gas-N-Go with a "for" text.
void FindPayeeByDisplayName(const std::string& shown, std::int32_t& position, std::int16_t type,
                            Written written = Written::ExactlyDecides,
                            std::vector<PayeesTable::PayeeRecord>* carriers = nullptr);
// Moves by step (-1 previous, +1 next; 0 first takes the payee at the position as it is, then
// moves by defaultStep) to the next payee that passes the type filter and the set-number range,
// wrapping at the ends. A position of 0 or less starts from the current payee. After two rounds
// without one it shows NoPayeesFoundMessage.
void StepPayee(std::int16_t& step, std::int16_t defaultStep, std::int32_t& position, std::int16_t type);

// "Payee" for 1, "Payor" for 2, "Payee/Payor" for any other type.
std::string PayeeKindWord(std::int16_t type);
// "From" for type 2, "For" for any other.
std::string ForFromWord(std::int16_t type);
// "No Payee found", with " in Set# 5 thru 9" while a set range is on.
int NoPayeesFoundMessage(std::int16_t type);

std::int16_t& DuplicateCheckOn();
std::int16_t PayeeMatchState();
// Reads payee number into CurrentPayee without its automatic-entry lines (the caller's
// LoadEntries is kept).
void ReadPayeeHeader(std::int32_t number);

// Switch and match state back to their start (test fixtures).
void reset();

}  // namespace PayeeSearch
