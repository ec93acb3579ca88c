/*
 * Holds one process-wide Context, which describes the statement being worked on, and one State,
 * which holds the register's own values. Accessors read and write their fields. Several accessors
 * return references, so matching, posting and the display pass update totals, tallies, flags and
 * per-account values in place rather than through setters. The journal account number and month
 * are stored in Session, not here. reset() replaces both objects with fresh ones, clears the
 * statement's own-file mark, resets the matching, arrived-transaction and ledger-row modules, and
 * unbinds the register controls.
 */
#include "register/DownloadContext.h"

#include "base/FileChecks.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/ArrivedTransactions.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"

namespace Register {

namespace {

// The starting back colour of register cells, which SetRegisterCellColour replaces once the window
// applies the user's choice.
constexpr long kWhite = 0x00FFFFFF;

// savedUnposted ties a statement path to the unposted file saved for it and the exact bytes
// written there; IsSavedUnpostedFile needs all three to agree.
struct Context {
  std::string bankId, fromDate, toDate, transactionFile, bankAccountNumber;
  kv::DateValue postedDate{};
  std::string journalAccountName;
  std::int32_t journalAccountCode = 0;
  std::string balanceAmount, balanceDate;
  struct {
    std::string statement, path, bytes;
  } savedUnposted;
};

// tallies has one slot for each set that CodeTallies accepts (0..2). suppressed is sized by
// RegisterMessage::Count, so every index below Count has a flag, not only the named kinds.
struct State {
  long cellColour = kWhite;
  std::string savedPayeeText, savedAccountText;
  bool ledgerRowsLoaded = false;
  std::int32_t blockFirst = 0, blockCount = 0;
  double matchedTotal = 0;
  std::int32_t matchCount = 0;
  std::array<CodeTally, 3> tallies{};
  std::array<bool, static_cast<std::size_t>(RegisterMessage::Count)> suppressed{};
  AccountValues perAccount;
  std::int16_t autoEntryChoice = 0;
};

// Value-initialised at file scope; reset() assigns fresh objects rather than clearing field by
// field.
Context context;
State state;

}  // namespace

// ---- download context ----

std::string GetBankId() { return context.bankId; }
void SetBankId(const std::string& id) { context.bankId = id; }
std::string GetFromDate() { return context.fromDate; }
void SetFromDate(const std::string& text) { context.fromDate = text; }
std::string GetToDate() { return context.toDate; }
void SetToDate(const std::string& text) { context.toDate = text; }
kv::DateValue GetPostedDate() { return context.postedDate; }
void SetPostedDate(kv::DateValue date) { context.postedDate = date; }

std::string GetTransactionFileName() { return context.transactionFile; }
void SetTransactionFileName(const std::string& path) {
  // Each call re-marks the path as the statement file, so clearing it with "" also moves the mark
  // off the previous statement.
  context.transactionFile = path;
  // The statement whose lines the register shows is no file to save or print over.
  kv::KeepAsOwnFile(path, "statement");
}

std::int16_t SetTransactionFile(const std::string& path) {
  // The path is cleared before the existence check, so a missing file leaves no statement set, not
  // the previous one.
  SetTransactionFileName("");
  if (FileChecks::FileExists(path)) {
    SetRegisterStatusText("Loading transaction file...");
    SetTransactionFileName(path);
    return 0;
  }
  SetRegisterStatusText("No transaction file to load.");
  kv::MsgBox(path + "\r\n" + "No transaction file to load.", kv::mb::OKOnly);
  return 1;
}

void KeepSavedUnpostedFile(const std::string& statementPath, const std::string& path, const std::string& bytes) {
  // Stores a copy of the bytes so that later changes to the file on disk can be detected by
  // comparing against it.
  context.savedUnposted = {statementPath, path, bytes};
}

void StatementFileRenamed(const std::string& from, const std::string& to) {
  // Only the statement link moves to the new name; the unposted file's path and bytes stay. A
  // rename of any other statement changes nothing.
  if (context.savedUnposted.statement == from) context.savedUnposted.statement = to;
}

bool IsSavedUnpostedFile(const std::string& statementPath, const std::string& path) {
  const auto& saved = context.savedUnposted;
  // An empty path, another statement, or another file never counts, and the file is not read in
  // those cases.
  if (path.empty() || saved.statement != statementPath || saved.path != path) return false;
  try {
    // The whole file is compared with the saved bytes, so any edit made since the save, however
    // small, makes it no longer the statement's own.
    return kv::ReadWholeFile(path) == saved.bytes;
  } catch (const kv::RuntimeError&) {
    // A file that can no longer be read (deleted or locked) is treated as not the statement's own,
    // rather than raising the error to the caller.
    return false;
  }
}

std::string GetBankAccountNumber() { return context.bankAccountNumber; }
// Returns the same field as GetBankAccountNumber.
std::string CurrentBankAccountNumber() { return context.bankAccountNumber; }
void SetBankAccountNumber(const std::string& number) { context.bankAccountNumber = number; }

std::string MaskedBankAccountNumber() {
  const std::string& number = context.bankAccountNumber;
  // For example, "1234" is returned unmasked, while "12345" keeps "2345" and passes only "1" to
  // MaskTextPattern.
  if (number.size() < 5) return number;
  const std::size_t shown = number.size() - 4;
  return TextEdits::MaskTextPattern(number.substr(0, shown)) + number.substr(shown);
}

std::int16_t GetJournalAccountNo() { return kv::CInt(static_cast<double>(Session::JournalAccountNo())); }
std::string GetJournalAccountName() { return context.journalAccountName; }
std::int32_t GetJournalAccountCode() { return context.journalAccountCode; }

std::string ReadBankAccountNumber(std::int32_t journalAccount) {
  if (journalAccount < 1) return {};
  // This writes into the shared current account record. The selectors are set before
  // ReadAccountRecord because the read is driven by them, and other code sees the account that was
  // loaded here afterwards.
  AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  account.AccountNo = journalAccount;
  account.MonthFrom = 0;
  account.MonthTo = 12;
  account.ReadMode = 4;
  AccountRecords::ReadAccountRecord();
  // The name and chart code are kept as a side effect of the read; a number below 1 returns
  // earlier and leaves the previous account's name and code in place.
  context.journalAccountName = kv::RTrim(account.Name);
  context.journalAccountCode = account.Code;
  return kv::Trim(TextEdits::NullsToSpaces(account.Description));
}

bool SaveBankAccountNumber(std::int32_t journalAccount, const std::string& number) {
  // An empty number counts as success without writing anything, so a blank entry never clears a
  // stored description.
  if (number.empty()) return true;
  // The in-memory record takes the number first, whatever the table update returns next.
  AccountRecords::CurrentAccount().Description = number;
  return AccountsTable::ACTUpdateDesc(journalAccount, number);
}

bool HasNonBlankText(std::string_view text) { return !kv::Trim(text).empty(); }

void SetStatementBalance(const std::string& date, const std::string& amount) {
  context.balanceDate = date;
  context.balanceAmount = amount;
}
std::string GetStatementBalanceAmount() { return context.balanceAmount; }
std::string GetStatementBalanceDate() { return context.balanceDate; }

// ---- register state ----

void InitRegisterIndexes(std::int32_t journalAccount, std::int16_t month) {
  Session::JournalAccountNo() = journalAccount;
  Session::CurrentMonth() = month;
  OrderedIndex::IndexArray& payees = PayeeIndexTable::PayeeIndex();
  // Each index is reset to 101 zeroed entries (slots 0..100) before the read-all fills it, so no
  // entries from an earlier read survive.
  payees.assign(101, 0);
  PayeeIndexTable::PAYIDXReadAll(payees);
  OrderedIndex::IndexArray& accounts = AccountIndexCache::AccountIndex();
  accounts.assign(101, 0);
  AccountIndexTable::ACTIDXReadAll(accounts);
  // The map is emptied; accounts get entries only when posting assigns them values.
  state.perAccount.clear();
}

void SetRegisterCellColour(long colour) { state.cellColour = colour; }
long GetRegisterCellColour() { return state.cellColour; }
void SetSavedPayeeText(const std::string& text) { state.savedPayeeText = text; }
std::string GetSavedPayeeText() { return state.savedPayeeText; }
void SetSavedAccountText(const std::string& text) { state.savedAccountText = text; }
std::string GetSavedAccountText() { return state.savedAccountText; }
void SetLedgerRowsLoaded(bool loaded) { state.ledgerRowsLoaded = loaded; }
bool GetLedgerRowsLoaded() { return state.ledgerRowsLoaded; }

void SetRowBlock(std::int32_t firstRow, std::int32_t count) {
  state.blockFirst = firstRow;
  state.blockCount = count;
}
bool IsRowInBlock(std::int32_t row) {
  // The block is the half-open range [first, first + count). For example, first 10 with count 3
  // covers rows 10, 11 and 12; a count of 0 or less covers no row.
  return state.blockCount > 0 && row >= state.blockFirst && row < state.blockFirst + state.blockCount;
}

double& MatchedTotal() { return state.matchedTotal; }
std::int32_t& MatchCount() { return state.matchCount; }
double GetMatchedTotal() { return state.matchedTotal; }

// at() throws std::out_of_range for a set outside 0..2, rather than reading past the array.
CodeTally& CodeTallies(int set) { return state.tallies.at(static_cast<std::size_t>(set)); }
void ClearCodeTallies() { state.tallies = {}; }

// at() throws for a kind whose value is not below Count.
bool& MessageSuppressed(RegisterMessage kind) { return state.suppressed.at(static_cast<std::size_t>(kind)); }

AccountValues& PerAccountValues() { return state.perAccount; }

std::int16_t& AutoEntryChoice() { return state.autoEntryChoice; }

// ---- status bar ----

void SetRegisterStatusText(const std::string& text) {
  kv::StatusBar* bar = RegisterStatusBar();
  // Panel 1 is written only when the bar is bound and has at least one panel; otherwise the text
  // is dropped without any message.
  if (bar != nullptr && bar->Panels.Count() >= 1) bar->Panels(1).Text = text;
}

void ClearRegisterStatusText() { SetRegisterStatusText(""); }

void reset() {
  context = {};
  kv::KeepAsOwnFile("", "statement");
  state = {};
  resetMatching();
  resetArrivedTransactions();
  resetLedgerRows();
  BindRegisterControls({});
}

}  // namespace Register
