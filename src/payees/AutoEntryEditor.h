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

// Unloads the window when it is loaded (payee maintenance unloads it before another payee
// window opens); it saves its position and column widths as the close box does.
void UnloadAutoEntryWindow();

}  // namespace AutoEntryEditor
