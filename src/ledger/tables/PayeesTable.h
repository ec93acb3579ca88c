// The Payee table module (tag PAY): one row per payee or payor of an entity, with its periodic
// data and its link to a shared address. Reads and writes a payee with its automatic-entry
// lines (through AutoEntryLinesTable), lists payees for the pick list and for addresses, and reserves
// new payee numbers. Knows nothing of windows.
//
// New payee numbers are reserved in a database transaction by the shared reservation of
// TableSupport: the proposed number when free, else MAX+1 stepping past numbers in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "platform/db/SqlText.h"

namespace PayeesTable {

// A payee as the payee windows take it, field by field.
struct PayeeRecord {
  std::int32_t PayNo = 0;
  std::string Name;   // Pay_Name
  std::string For;    // Pay_For, shown after "/"
  std::int16_t PayeePayor = 0;  // 1 payee, 2 payor, 3 both
  std::int16_t MD = 0;          // 1: line 0's account is the entity's journal when lines are loaded
  std::int16_t HowOften = 0;
  std::int16_t Work1 = 0;       // not stored; a read sets it to 0
  std::int16_t Work2 = 0;       // not stored; a read sets it to -1
  std::int16_t HowOftenNo = 0;
  std::int16_t DueDate = 0;     // packed date, 0 = none
  std::int16_t SetNo = 0;
  std::int16_t Spare = 0;       // not stored
  std::int16_t LoadEntries = 0; // in: a read loads the automatic-entry lines when not 0
  AutoEntryLinesTable::AutoEntryLines Lines;
};

// Column of field 1..13; any other number shows "invalid Index" and gives "".
std::string PAYFieldName(std::int16_t field);
// Entity_No = e AND Pay_No = n
kv::SqlText PAYKeyWhere(std::int16_t entity, std::int32_t payee);

void PAYOpenRead();
void PAYCloseRead();
void PAYOpen();
void PAYClose();

// Reads payee r.PayNo of the current entity into r (PayNo itself unchanged). A missing row gives
// empty texts and zero numbers. Without LoadEntries the lines are left as they are but are no
// longer taken for this payee's unless they already were. Errors reach the caller.
void PAYSQLRead(PayeeRecord& r);
// Every write answers whether it reached the database: a statement that failed, an UPDATE that
// matched no row (shown as "Row cannot be located for updating") or lines that were not stored
// make a failed write.

// Updates or inserts the row, then stores the lines when they are this payee's (or fresh); the
// lines then belong to the payee. Nothing is written when the row's existence is unknown.
[[nodiscard]] bool PAYSQLWrite(PayeeRecord& r);

// The parts of a payee that the payee windows change, each as one: a window writes the parts the
// user changed there and leaves the others as stored, so that another program's change of those
// holds beside the user's.
enum PayeePart : unsigned {
  NamePart = 1,      // Pay_Name, Pay_For and PayeePayor: the name window's
  PeriodicPart = 2,  // Due_Date, How_Often and How_OftenNo, which the periodic window checks together
  SetPart = 4,       // Set_No
  EntriesPart = 8,   // MD and the automatic-entry lines (compared only where both hold the payee's)
};
// The parts in which edited differs from asRead (names and "for" texts without their outer blanks;
// lines edited holds as its own over lines asRead never read count as changed).
unsigned PAYChangedParts(const PayeeRecord& asRead, const PayeeRecord& edited);
// Inside the caller's transaction: the payee's row read, and on MariaDB locked, with its lines
// when r loads them; then the parts of r named written alone (the lines only when they are the
// payee's, as PAYSQLWrite stores them), when the row still holds in each of them what asRead
// holds: the user changed them from what the window showed, and another program's change of the
// same part since is not undone. asRead null: the write relies on nothing of the row. stored: the
// payee as the ledger then holds it, r's parts in it (r's LoadEntries and working fields kept).
// False, with nothing written, when the row is missing, or a part written has moved, or another
// program has deleted the payee (after the deletion's message, as PAYSQLWrite), or a statement
// failed. Errors of its own steps reach the caller.
[[nodiscard]] bool PAYSQLWriteParts(const PayeeRecord& r, unsigned parts, const PayeeRecord* asRead,
                                    PayeeRecord& stored);
// Unknown when the test's query did not run. Errors of its own steps reach the caller.
TableSupport::Presence PAYRecPresence(std::int32_t payee);
// True when the row exists, and also when the test could not be made.
bool PAYRecExist(std::int32_t payee);
// Inside the caller's transaction: true, after "Payee/Payor: ... has been deleted or merged into
// another payee.", when the payee's row holds a deletion mark: another program deleted the payee
// or merged it into another since a window showed it. False for a row without the mark, a row
// that is not there, or a read that did not run. Errors of its own steps reach the caller.
bool PAYToldDeleted(std::int32_t payee);
[[nodiscard]] bool PAYSQLInsert(PayeeRecord& r);
[[nodiscard]] bool PAYSQLUpdate(PayeeRecord& r);
[[nodiscard]] bool PAYUpdateAddress(std::int32_t payee, std::int32_t address);
// The payee's address number (0: none) into address; Unknown when the statement did not run.
// Errors of its own steps reach the caller.
TableSupport::Presence PAYReadAddress(std::int32_t payee, std::int32_t& address);

// Element 0 of `addresses` gets the count n; elements 1..n the address and payee numbers of the
// current entity's payees that have an address. Both grow to 0..n when shorter.
void PAYReadAllAddresses(std::vector<std::int32_t>& addresses, std::vector<std::int32_t>& payees);
// Payees of any entity that use the address.
std::int32_t PAYCountForAddress(std::int32_t address);
void PAYListUsingAddress(std::int32_t address, std::vector<std::int16_t>& entities, std::vector<std::int32_t>& payees);
void PAYReadNameAndFor(std::int32_t payee, std::int16_t entity, std::string& name, std::string& forText);
// The current entity's payee's name and "for" text as stored, inside the caller's transaction or
// outside it; Unknown when the statement did not run. Errors of its own steps reach the caller.
TableSupport::Presence PAYReadTexts(std::int32_t payee, std::string& name, std::string& forText);
// The current entity's payees that may carry name and forText compared whole: without the blanks
// of any kind around them (kv::TrimBlanksOfAnyKind) and without letter case as kv::FoldCase takes
// it (kv::dialect::SameWholeText). Every payee that does, wherever the payee index puts it, and
// perhaps a few others: the caller compares what it reads. Each whole (its lines not loaded),
// PayNo set, in one statement, which reads a few ranges of the ordered index on the entity and the
// name (those beginning with a blank, and the name alone or followed by blanks), never every payee
// of the entity, built from the order of the table's own character set and collation (the first
// look-up of a session learns it: kv::Connection::textOrder; a look-up that meets another, the host
// having converted the table meanwhile, learns it again and reads again). A name of characters
// the table cannot hold is carried by none. A statement that did not run raises its error to the
// caller.
std::vector<PayeeRecord> PAYReadByWholeName(const std::string& name, const std::string& forText);
// The current entity's payees whose names begin with a blank of any kind (stored so by another
// program), and those named `name` (its blanks aside) in any case, alone or followed by blanks;
// perhaps a few others beside them. Read as PAYReadByWholeName reads, the "for" texts not compared.
std::vector<PayeeRecord> PAYReadAfterBlanksOrNamed(const std::string& name);
// The current entity's payees whose names begin with `beginning` in any case as kv::FoldCase takes
// it, and perhaps a few others beside them, read as PAYReadByWholeName reads (the ranges of the
// index on the entity and the name of the texts that begin so, dialect::TextsBeginningWith).
std::vector<PayeeRecord> PAYReadBeginningWith(const std::string& beginning);
// r becomes the payee `read` (a row one of the reads above answered) as PAYSQLRead leaves a payee
// read without its lines: its columns and number, the working fields cleared, r's LoadEntries
// and Spare kept, and the lines r holds kept only while they are that payee's own.
void PAYTakeRead(PayeeRecord& r, const PayeeRecord& read);
std::int32_t MAXPAYNo();

// The pick list's range over the current entity's payees, by number, on the caller's recordset.
void PAYReadRange(QueryRunner::RecordsetVar& rs, std::int16_t& found);
// more: -1 with the row unpacked into r (PayNo included), 0 at the end.
void PAYReadNext(QueryRunner::RecordsetVar& rs, PayeeRecord& r, std::int16_t& more);
void PAYCloseRecordset(QueryRunner::RecordsetVar& rs);

// Reserves a payee row (key, name and for text) for the current entity: the proposed number
// when free, else MAX+1 stepping past numbers in use. payee is 0 when the user gave up.
void PAYReserveNextNo(std::int32_t& payee, const std::string& name, const std::string& forText);

// The module recordset closed (test fixtures).
void reset();

}  // namespace PayeesTable
