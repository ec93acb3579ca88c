// One payee's automatic-entry lines while the automatic-entry window edits them: the working
// copy of the lines and of the multiple-distribution flag, the window's labels and grid filled
// from them, the typed or picked accounts and action codes resolved into them, and the grid's
// side and amount columns turned back into lines on OK. Nothing is written to the database here:
// the caller stores what comes back.
//
// Life of the working copy: ShowAutoEntryWindow copies the caller's lines in --the window edits
// them (one modal showing)--> hidden with a result; above 0 the lines and the flag are copied back
// into the caller's, 0 leaves the caller's untouched. The window may be filled and shown again for
// the same or another payee, each time from fresh arguments.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/AutoEntryLinesTable.h"

namespace AutoEntryEditor {

// Fills the window from the current payee (labels) and the lines given, and shows it modally.
// md: the multiple-distribution flag (1 set). title: "Automatic Entries". result: the window's
// answer, 0 cancelled, 2 previous payee, 3 periodic transactions, 4 copy to, 6 next payee,
// 7 change name, 8 OK, 12 address information; above 0 the edited lines and flag come back in
// md and lines.
void ShowAutoEntryWindow(std::int16_t& md, AutoEntryLinesTable::AutoEntryLines& lines, std::string& title,
                         std::int16_t& result);
// True when the lines or the flag of the last showing, as the window gave them back, differ from
// those it showed (moving through them and looking change nothing).
bool ShownLinesChanged();
// The lines as the last showing showed them, each code-35 line with its account's Payment.
const AutoEntryLinesTable::AutoEntryLines& ShownLines();

// ---- what the window asks of the lines (all on the working copy; the current line is set to the
// grid row each works on) ----
// The account pick list for the active row's line; position above 0 when one was picked.
void PickLineAccount(std::int32_t& position);
void CheckLineAccountText();
void ResolveLineAccountText(std::string text, std::int32_t& position);
void ApplyLineAccount(int index);
// The code pick list for the active row's line; changed -1 when the code changed.
void PickLineAction(std::int16_t& changed);
void CheckLineActionText();
void SetLineAction(int code);
void ShowLineAction(int code);
void SwitchLineToMemo();
void SwitchLineToAmount(int code);
void RefreshLineAmount();
void CheckSignCell(int index);
// "End Entries" from line index + 1 (0: all lines), asked first when lines would be lost.
void ClearAutoEntryLines(int index);
// Columns 3 and 4 of all rows into the lines, the empty lines among them dropped and the gaps
// closed; False when a line lacks its account (reported), the lines then staying row for row.
bool StoreAutoEntryLines();
void CheckLineAccountRequired(bool& ok);
void InsertAutoEntryLine(int row);
void DeleteAutoEntryLine(int row);
// The signed code of line index, 0 outside 0..99.
int LineActionCode(int index);
int LineDecimalPlaces(int row);
int AmountDecimalPlaces(int code);
void SetAmountCell(int row, int code);
void SetMemoCell(int row);

// The working copy, for the window's tests.
const AutoEntryLinesTable::AutoEntryLines& WorkingLines();
std::int16_t WorkingMultipleDistribution();
// Debit and credit labels of this fill ("Chg"/"Dep", or "Dr."/"Cr." in journal mode).
const std::string& DebitLabel();
const std::string& CreditLabel();

inline constexpr const char* MultipleDistributionText = "*** Multiple Distribution";

// Unloads the window when it is loaded (payee maintenance unloads it before another payee
// window opens); it saves its position and column widths as the close box does.
void UnloadAutoEntryWindow();

}  // namespace AutoEntryEditor
