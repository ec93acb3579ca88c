// The display pass after a load and the display operations that keep the two grids in step.
// DisplayTransactions shows the ledger columns of the register grid (their cells laid out by the
// load, LayoutLedgerSideCells), lays out the whole ledger grid,
// reads the ledger rows (once per process), and for every row fills the ledger date (column 3,
// or column 12 when 3 is empty, into column 20), status and memo, proposes a remembered payee,
// audits the code and the amount and sets the post flag, while it tallies the rows per code.
// Matching follows it (Matching.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "register/RegisterGrid.h"

namespace Register {

// A remembered name a pass left to the user: the payees that carry it, in one of three shapes. Two
// or more carry it exactly as remembered (another program stored a copy); or some carry it with
// blanks of some kind before or after it (the memory keeps no ASCII blank or tab there); or they
// carry it in letter cases other than remembered.
struct LeftName {
  enum class Twins { Copies, Blanks, Cases };
  std::string name;  // as remembered
  int rows = 0;      // the rows left without a payee for it
  Twins twins = Twins::Cases;
  int carriers = 0;    // the payees that carry it
  int copies = 0;      // of them, those stored exactly as remembered
  int withBlanks = 0;  // of them, those stored with blanks of some kind around their name or "for" text
};

// One pass of remembered payees over the rows (a load's display, the options' OK): whether the
// not-found question is still asked, and the remembered names left to the user, each with the
// count of its rows, in the order met.
struct RememberedPayeeOffers {
  bool prompting = true;
  std::vector<LeftName> leftToUser;
};

// The pass; a register without rows changes nothing but the tallies (zero). With `greyCells`
// false the audit leaves the cells' colours alone, for a load that colours every cell next; the
// IDs the audit wrote go into `ids` (when given), for that colouring's greys. The remembered names
// the pass leaves to the user go into `left` (when given), for the caller to tell once the
// register shows its rows (TellRememberedNamesLeftToTheUser); without it the pass tells them at
// its end.
void DisplayTransactions(bool greyCells = true, RowIdKinds* ids = nullptr, RememberedPayeeOffers* left = nullptr);
// The cells of columns 16 to 38 of the register grid (LayoutRegisterCells) and the edit lock, for
// all rows. A load calls it on the empty grid: over a loaded statement each setting would go
// through every row.
void LayoutLedgerSideCells();
// Columns 16 to 38 of the register grid shown (ShowRegisterColumns), then the ledger grid. The
// display pass clears the rows' match numbers as it goes through them.
void SetupRegisterGrid();
// Locks (or unlocks) ID, Date, Status, Deposit and Charge for all rows.
void SetRegisterEditLock(bool lock);
// The ledger grid laid out from the register grid, shown, and filled once for the load.
void SetupLedgerGrid();
// The ledger rows read once for each loaded statement (the display pass runs once a load): the
// ledger as it is then, with what other users changed or deleted since an earlier load, and what
// other programs posted.
void LoadLedgerRowsOnce();
void HideLedgerGrid();
// Equal widths in both grids after the user changed one.
void CopyColWidthToLedger(std::int32_t col);
void CopyColWidthToRegister(std::int32_t col);
// Rows of both grids whose Match? is set: hidden (false) or shown (true).
void ShowMatchedRows(bool show);
// After the active row changed: a matched row is locked from ID to the end and the payee and
// account boxes disabled; any other row enables them and, with editing allowed, unlocks the row
// except its amount cell not in use.
void RefreshRowLock(std::int32_t row);
void SetCellLock(std::int32_t row, std::int32_t col, bool lock);
void SetRowFieldsLock(std::int32_t row, bool lock);

// Sorts the register rows ascending by three columns; after a load by imported date, code and
// check number (3, 2, 5).
void SortRegisterRows(std::int32_t first, std::int32_t second, std::int32_t third);

// True for one of the 17 codes of the TRNTYPE list.
bool IsKnownTrnType(const std::string& code);
// An investment row's trade date (column 28), quantity (29) and security symbol (30), which
// posting reads, from its imported settle or trade date, shares and ticker (or security name);
// a cell that holds a text already keeps it.
void SetRowSecurityCells(std::int32_t row);
void SetRowDefaultStatus(std::int32_t row);
void SetRowMemo(std::int32_t row);
// The trimmed Comment (option MemosfromComments) and the trimmed Name (MemosfromName), joined by
// a blank.
std::string BuildRowMemo(std::int32_t row);
// The same from the row's Comment and Name texts.
std::string RowMemoOf(const std::string& comment, const std::string& name);
// The payee remembered for a row: code-security-name key (lower case); for security types "mf"
// and "mn" code-security-name as imported; code-security; the code alone. "" when none.
std::string LookupRememberedPayee(const std::string& code, const std::string& security, const std::string& nameKey,
                                  const std::string& name);
// The payee remembered under the code-security-name key alone (the name key in lower case).
std::string RememberedPayeeByName(const std::string& code, const std::string& security, const std::string& nameKey);
// Gives the remembered payee to the row when the payee list has a payee of that whole display
// name (blind to case and to blanks of any kind around it; never one whose name merely begins
// with it); where two payees carry the name, the one carrying it exactly as remembered, and with
// none such the row is left without a payee, its name noted in offers.leftToUser (PayeeSearch::
// FindPayeeByDisplayName); where none does, while offers.prompting, asks "Payee/payor:" ...
// "Prompt with future messages?", and No turns prompting off.
void OfferRememberedPayee(std::int32_t row, const std::string& payee, RememberedPayeeOffers& offers);
// After the pass: one box naming the remembered names it left to the user and how many rows each
// left without a payee, and what the user does; nothing when it left none.
void TellRememberedNamesLeftToTheUser(const RememberedPayeeOffers& offers);

}  // namespace Register
