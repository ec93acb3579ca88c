// Record-style access to payees: read a payee with its automatic-entry lines into a payee
// record, write it back, empty it, reserve a new payee, and turn a payee number into the name
// shown in lists. Owns CurrentPayee, the program-wide record of the payee being worked on.
// Failures of a read or write are shown through FileErrorPrompt and the call is repeated after
// Retry. Forwards to the Payee table module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tables/PayeesTable.h"

namespace PayeeRecords {

PayeesTable::PayeeRecord& CurrentPayee();

// The name without trailing blanks; when the for text holds anything but blanks, followed by
// "/" and the for text without trailing blanks. Leading blanks stay.
std::string PayeeDisplayName(const std::string& name, const std::string& forText);

// Where the ledger's table of payees cannot hold a character of the name or the "for" text (a
// host's latin1 table holds no İ), tells the user so, naming the payee and the character, and
// answers true: the payee may not be written under that name (the server would refuse it, or
// store another character). A failure of the question is shown as a read's and refuses nothing.
bool RefuseNameNotHeld(const std::string& name, const std::string& forText);

// How often a read failing with error 52 is repeated without a message before the failure is
// shown like any other.
inline constexpr int SilentRetriesOf52 = 3;

// Reads payee r.PayNo (PayNo unchanged); the lines too when r.LoadEntries is set. A missing
// payee leaves empty texts and zero numbers. errorLine: the caller's step number that the
// file-error prompt shows after "In line " (0 shows none).
void ReadPayeeRecord(PayeesTable::PayeeRecord& r, int errorLine = 0);
// The payees that carry the whole name and "for" text (PayeesTable::PAYReadByWholeName: the
// blanks of any kind around them and the letter case aside), wherever the payee index holds them,
// and perhaps a few others the caller compares away; none when the user gave up on a failure.
std::vector<PayeesTable::PayeeRecord> ReadPayeesByWholeName(const std::string& name, const std::string& forText);
// The payees whose names begin with a blank of any kind, and those of the name alone or followed
// by blanks (PayeesTable::PAYReadAfterBlanksOrNamed), and perhaps a few others; none when the user
// gave up on a failure.
std::vector<PayeesTable::PayeeRecord> ReadPayeesAfterBlanksOrNamed(const std::string& name);
// The payees whose names begin with the text in any case (PayeesTable::PAYReadBeginningWith), and
// perhaps a few others; none when the user gave up on a failure.
std::vector<PayeesTable::PayeeRecord> ReadPayeesBeginningWith(const std::string& beginning);
// Updates or inserts the payee; its stored lines are rewritten only from lines that are its own.
// True when the payee (and its lines) reached the database.
[[nodiscard]] bool WritePayeeRecord(PayeesTable::PayeeRecord& r, int errorLine = 0);
// Inside the caller's transaction: the parts in which edited differs from asRead (the payee as
// the user's window showed it) written alone, refused when another program has changed one of
// them since (PayeesTable::PAYSQLWriteParts); the other parts stay as stored. stored: the payee
// as the ledger then holds it. No part changed writes nothing and is no failure.
[[nodiscard]] bool WritePayeeChanges(const PayeesTable::PayeeRecord& asRead, const PayeesTable::PayeeRecord& edited,
                                     PayeesTable::PayeeRecord& stored, int errorLine = 0);
// The parts named of r written alone, relying on nothing of the row as it was read.
[[nodiscard]] bool WritePayeeParts(const PayeesTable::PayeeRecord& r, unsigned parts, PayeesTable::PayeeRecord& stored,
                                   int errorLine = 0);
// Empties the record for a new payee (PayNo and LoadEntries kept): PayeePayor 3, MD 1, the
// second working flag -1, every line empty. Writes nothing.
void ClearPayeeRecord(PayeesTable::PayeeRecord& r);
void ClearAutoEntryLines(AutoEntryLinesTable::AutoEntryLines& lines);
// The name shown for a transaction's payee: a memo payee's name for a negative number, else the
// payee's display name ("" for a missing payee).
std::string PayeeNameByNumber(std::int32_t payee, std::int16_t year);
// The same from the texts read for the number: the memo payee's name (MemoPayeesTable::DefaultName
// when empty) for a negative number, else the display name of the payee's name and "for" text.
std::string PayeeNameOfTexts(std::int32_t payee, const std::string& name, const std::string& forText,
                             const std::string& memoName);
// Reserves a payee with the trimmed name and for text; payee is the number reserved, 0 when the
// user gave up on a busy database.
void AddPayeeRecord(std::int32_t& payee, const std::string& name, const std::string& forText);

// CurrentPayee emptied (test fixtures).
void reset();

}  // namespace PayeeRecords
