// Payee memory and the row details. Downloaded lines name their counterparty in free text; when
// the user gives a row a payee, the register remembers that payee in the options file under a
// key built from the row's code, security and name (optionally with its comment), gives it to
// the later rows with the same key, and offers it again to rows of later downloads. Giving a
// payee to a row also gives the row an account, from the payee's automatic-entry lines.
//
// The payee-memory key of a row: Code, "-", the security text (column 4, empty for bank rows),
// "-", and the name part: the Name, its digits removed when strip-digits is on and the code is
// not "CHECK", then "+" and the comment when RememberBy is 2 and there is one (its digits removed
// with strip-digits, for every code), all lower-cased. So DEBIT, SHELL1234 and Pump7 give
// "DEBIT--shell" (strip-digits, by name) or "DEBIT--shell+pump" (by name and comment).
//
// Also here: the row-detail panel (labels 2 to 12 of the statement panel) and the small row tests
// posting uses.
#pragma once

#include <cstdint>
#include <string>

namespace Register {

// Gives the current payee (CurrentPayee) to the row: its display name and number, then an account
// from its automatic-entry lines (the first counted line, or the second when the line after it,
// or for action 17 the line two after it, has no account); then the row's post flag.
void ApplyPayeeToRow(std::int32_t row);
// After the user gave the row a payee: with Remember Payee checked, remember it and give it to
// the later rows of the same key; unchecked, forget the row's key.
void RememberOrForgetRowPayee(std::int32_t row);
void RememberRowPayee(std::int32_t row);
// Removes the row key's entry, and with strip-digits on the unstripped key's too.
void ForgetRowPayeeMemory(std::int32_t row);
// Removes the row key's entry only (posting, for check names).
void ForgetRowPayee(std::int32_t row);
// Every later row (hidden ones too) without a payee, outside the split block, with the same code,
// security and name part gets the current payee. Nothing for the last row or a split-block row.
void PropagateRowPayee(std::int32_t row);
// The rows that name a payee renamed, deleted or merged since the last call (PayeeChanges) follow
// it: a renamed payee's rows show its new display name; a merged payee's rows name the other
// payee, its display name and number, and keep their account; a deleted payee's rows name none.
// Posted rows stay as posted. Each changed row's post flag is refreshed. True when a row changed.
bool ApplyReplacedPayees();
// The rows naming a payee (Pay#) or an account (Acct#) that the ledger no longer holds (another
// program deleted it, or merged the payee away): the name and number emptied and the row
// unmarked, left for the user to give it another, as a deletion in this program leaves them.
// Posted rows stay as posted.
void LeaveRowsWithoutPayee(std::int32_t payee);
void LeaveRowsWithoutAccount(std::int32_t account);
// Every row without a payee and with a TRNTYPE code gets its remembered payee; every row's Status
// becomes option Status; with rebuildMemos, every Memo is built again from the memo options.
void ApplyRememberedPayees(bool rebuildMemos);

std::string PayeeMemoryName(std::int32_t row, bool lowerCase, bool stripDigits);
// The same from the row's Name, Code and Comment texts, for a pass that has read them already.
std::string PayeeMemoryNameOf(const std::string& name, const std::string& code, const std::string& comment,
                              bool lowerCase, bool stripDigits);
std::string PayeeMemoryKey(std::int32_t row, const std::string& namePart);
std::string RowPayeeMemoryKey(std::int32_t row);            // lower-case, option StripDigits
std::string RowPayeeMemoryKeyUnstripped(std::int32_t row);  // lower-case, digits kept

// The row's code is exactly "CHECK".
bool IsCheckRow(std::int32_t row);
// The row's name (lower-cased, digits kept, with the comment part) ends with its ID text.
bool IsIdCheckNumber(std::int32_t row);
// The date text of the cell as a 16-bit packed date.
std::int16_t GetRowPackedDate(std::int32_t col, std::int32_t row);

// The statement panel for the row: the code's description, "Date: ", "Ref#: " (or "ID: " and the
// FITID), "Amount: ", "Check#: ", "Bank: ", "Name: ", "Comment: "; a prefixed label whose value
// is blank shows nothing. Row 0 or below empties labels 2 to 12.
void TransactionDetailText(std::int32_t row);
void SetDetailLabel(int label, const std::string& text);
void SetDetailLabelIfText(int label, const std::string& prefix, const std::string& value);
// Lays out the statement panel at `top` within the window's inner width.
void LayoutStatementPanel(double top);

}  // namespace Register
