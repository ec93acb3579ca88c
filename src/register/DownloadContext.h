// The download context and the register state: what describes the statement being worked on
// (institution, dates, statement file, bank account number, journal account, posted date, the
// statement balance) and the register's own program-wide values (cell colour, saved combo texts,
// matched total, code tallies, message suppress flags). One set per process; a second File > Open
// overwrites the context. The journal account number and the month are the start-up's journal
// context (Session), read and written here, so there is one copy of each.
//
// Life: InitRegisterIndexes runs once at start-up, before the register window loads (it also
// loads the payee and account indexes). The load driver then sets the context for each load;
// posting moves the posted date on. reset() empties everything (test fixtures).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Dates.h"

namespace Register {

// ---- download context ----
// Institution id: "OFX", "QIF" or a broker id.
std::string GetBankId();
void SetBankId(const std::string& id);
// Date texts as the file-selection window hands them over; the To date is "" without a range.
std::string GetFromDate();
void SetFromDate(const std::string& text);
std::string GetToDate();
void SetToDate(const std::string& text);
// The latest posted date of the account; the date 0 when there is none.
kv::DateValue GetPostedDate();
void SetPostedDate(kv::DateValue date);

std::string GetTransactionFileName();
// The load driver clears the statement path and walks it through the daily files of a range.
void SetTransactionFileName(const std::string& path);
// Clears the statement path. A file that exists and holds data becomes the statement file: the
// status bar shows "Loading transaction file..." and the result is 0. Otherwise the result is 1,
// and the status bar and a message box say "No transaction file to load.".
std::int16_t SetTransactionFile(const std::string& path);

// The unposted-transaction file the rows of a statement were last saved to, and the bytes saved.
// While the file still holds those bytes it is that statement's own, whatever became of the rows
// since (posted, split, matched again): the statement's next save replaces it.
void KeepSavedUnpostedFile(const std::string& statementPath, const std::string& path, const std::string& bytes);
bool IsSavedUnpostedFile(const std::string& statementPath, const std::string& path);
// The statement renamed (stmt.ofx posted and renamed stmt.of9) keeps the unposted file saved for it.
void StatementFileRenamed(const std::string& from, const std::string& to);

// The bank or brokerage account number of the download; the section of the register options.
std::string GetBankAccountNumber();
std::string CurrentBankAccountNumber();
void SetBankAccountNumber(const std::string& number);
// All but the last four characters shown as "X", except - . , + & / #, which stay; a number
// shorter than five characters is shown as it is ("12-345678" gives "XX-XX5678").
std::string MaskedBankAccountNumber();

// The journal account narrowed to 16 bits (account numbers stay below 32768).
std::int16_t GetJournalAccountNo();
std::string GetJournalAccountName();
// The chart code of the journal account, kept by ReadBankAccountNumber.
std::int32_t GetJournalAccountCode();

// The bank account number stored in the journal account's description: "" for a number below 1
// (nothing is read); otherwise the account becomes the current account (months 0..12, read mode
// 4), its name and chart code are kept, and its description comes back with NULs as blanks,
// trimmed.
std::string ReadBankAccountNumber(std::int32_t journalAccount);
// Stores a non-empty number as the journal account's description (the current account record
// and the Accounts row). False when the Accounts row did not take it.
bool SaveBankAccountNumber(std::int32_t journalAccount, const std::string& number);
bool HasNonBlankText(std::string_view text);

// The statement balance and its date as the OFX statement gave them (raw texts); "" when the
// statement had none. Kept for the summary's reconcile block.
void SetStatementBalance(const std::string& date, const std::string& amount);
std::string GetStatementBalanceAmount();
std::string GetStatementBalanceDate();

// ---- register state ----
// Start-up, once: keeps the journal account and month, loads PayeeIndex and AccountIndex
// (each first sized to 0..100) and sizes the per-account values to 0..the largest account number.
void InitRegisterIndexes(std::int32_t journalAccount, std::int16_t month);

// The back colour of editable amount cells and unhighlighted rows (white until the register
// window sets the user's colour).
void SetRegisterCellColour(long colour);
long GetRegisterCellColour();
// The texts the payee and account combo boxes held when they got the focus, for Esc.
void SetSavedPayeeText(const std::string& text);
std::string GetSavedPayeeText();
void SetSavedAccountText(const std::string& text);
std::string GetSavedAccountText();
// Set once the ledger grid has been filled; nothing clears it.
void SetLedgerRowsLoaded(bool loaded);
bool GetLedgerRowsLoaded();

// The rows the split editor produced last (first row, count); they take no part in propagating
// a payee. A count of 0 is no block.
void SetRowBlock(std::int32_t firstRow, std::int32_t count);
bool IsRowInBlock(std::int32_t row);

// Kept by matching: currency units, deposits positive and charges negative.
double& MatchedTotal();
std::int32_t& MatchCount();
double GetMatchedTotal();

// Per TRNTYPE index (1..17) a row count and an amount total, filled by the display pass; three
// sets, cleared together.
struct CodeTally {
  std::array<std::int32_t, 18> count{};  // a statement may hold far more than 32,767 lines of a code
  std::array<double, 18> total{};
};
CodeTally& CodeTallies(int set);  // set 0..2
void ClearCodeTallies();

// Flags that silence one kind of repeated register message for the run once the user has
// answered "Continue to receive messages?" with anything but Yes.
enum class RegisterMessage { InvalidCode = 0, QifAction = 1, Count = 8 };
bool& MessageSuppressed(RegisterMessage kind);

// 32-bit values by account number, used by posting: a value for each account given one, none
// (read as 0) for every other number. Kept by number rather than over every number up to the
// largest, so one account with a number far beyond the others costs one entry.
using AccountValues = std::map<std::int32_t, std::int32_t>;
AccountValues& PerAccountValues();

// What the register does with the automatic entry of a row's payee when the user leaves the row:
// 0 nothing, 1 "&Save Auto Entry" (the row becomes the entry), 2 "&Null Auto Entry".
std::int16_t& AutoEntryChoice();

// ---- status bar ----
// Panel 1 of the register window's status bar (nothing when no status bar is bound).
void SetRegisterStatusText(const std::string& text);
void ClearRegisterStatusText();

// The context and the state back to their start; the register controls unbound.
void reset();

}  // namespace Register
