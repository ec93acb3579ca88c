// The statement load driver: turns one File > Open into register rows. It shows the
// file-selection window, makes sure the journal account has a bank account number, loads that
// account's register options and reads the chosen file (or the run of daily files of a date
// range) through the reader of the institution: OFX, QIF, the broker CSV, fixed-record and MSPW
// readers, or the unposted-file reader. When nothing was read it says why. Also the small entry
// points around a load: viewing the statement file, showing and laying out the imported columns,
// entering and editing the bank account number.
//
// Owns the load flags of one load and the reading state of one file; the rows live in the register
// grid, the statement's names and dates in the download context (DownloadContext.h).
//
// Life of one load (LoadTransactions):
//   choosing  - the file-selection window is shown until it hands a file over and the account has
//               a bank account number. The register keeps its rows meanwhile: they are cleared
//               only once a file has been handed over, so a cancelled second File > Open loses
//               nothing. Closing the window without a file ends the program; with unposted rows
//               in the register the user is first offered to save them (or to go back to them).
//   reading   - the register's rows kept aside, the register emptied and laid out, the options
//               loaded, the file read line by line; a daily range reads each later day's file
//               that exists.
//   done      - rows read: when they replace unposted rows, the user may first save those or go
//               back to them (Cancel puts them back); then the grid is trimmed to its data rows
//               and the register's Print, Post and Split items follow. No row read: the rows kept
//               aside come back as they were, edits included, and the load says why.
//   abandoned - a file could not be read and the user chose Abort in the error box, or Cancel in
//               the progress window of a long load: nothing the load read stays, the rows kept
//               aside come back (without them the register is empty, its caption and statement
//               as before), and the status bar names the file not loaded; no other box follows
//               the error box. After Ignore, a load that read no
//               row says the file could not be read. Neither says the file held no transactions
//               (it was never read), and no summary follows either (LastLoadRead).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Dates.h"

namespace kv {
class Form;
class Menu;
}  // namespace kv

namespace StatementLoader {

// What the load reads or changes of the register window; the register window binds them when it
// loads and binds {} when it unloads. Items not bound count as unchecked and are left alone.
struct LoadControls {
  kv::Form* registerWindow = nullptr;               // its caption names the load; unloaded when no file
  kv::Menu* mnuViewInvestmentData = nullptr;  // imported columns shown
  kv::Menu* mnuViewRowNo = nullptr;           // row numbers shown
  kv::Menu* mnuFilePrint = nullptr;
  kv::Menu* mnuFilePost = nullptr;
  kv::Menu* mnuSplitTrn = nullptr;
  kv::Menu* mnuPositions = nullptr;           // hidden after every file
  // Shows the register options window modally, its image the given icon.
  std::function<void(const std::string& icon)> showOptionsWindow = nullptr;
  // Checks the register's matched rows against the ledger before its rows are saved to an
  // unposted file (PostRun::CheckMatchedRows); the rows it could not check, which the save keeps
  // as lines still to post.
  std::function<std::vector<std::int32_t>()> checkMatchedRows = nullptr;
};
void BindLoadControls(const LoadControls& controls);

// The file-selection window as the load shows it: modally, returning when it has closed. It hands
// a file over through the download context (SetTransactionFile, SetBankId, SetFromDate,
// SetToDate) or leaves the context's file name empty. The program's window is FileSelectionWindow;
// tests may put another in (an empty function restores it).
using SelectionShow = std::function<void()>;
void SetFileSelectionWindow(SelectionShow show);
void ShowFileSelectionWindow();

// One File > Open. Does not return when the user closes the file-selection window without a file
// and without unposted rows in the register: the program ends. False when the register holds its
// rows as they were, edits included, and the caller must not lay them out, audit or match them
// again: the user went back to the unposted rows, or the file chosen brought no row (or could not
// be read).
bool LoadTransactions();
// False when the last LoadTransactions was left with nothing read by a read error (Abort, or Ignore
// where no row was read): the register window then shows no summary of it.
bool LastLoadRead();

// The flags of one load, all false when the reading starts.
struct LoadFlags {
  bool OfxInstitutionSeen = false;  // a line was handled for an OFX institution
  bool AccountFoundFlag = false;    // an OFX statement of the file belonged to the download
  bool OfxHeaderAccepted = false;   // the current file's OFX header line was accepted
  bool LinesSkipped = false;        // a statement line was skipped, its report telling why
  bool ReadFailed = false;          // a step of reading a file failed, told in the error box
  bool Aborted = false;             // the answer to that box was Abort, or the user cancelled the
                                    // load in its progress window: the load ends there
};
// Reads one file into register rows through the reader of the download's institution id. A
// failing step shows the error box: Abort leaves the file and sets Aborted (the load ends: it
// reads no further file and keeps nothing of what it read), Retry repeats the step, Ignore goes on
// with the next line (a file that cannot be opened has none). Either answer sets ReadFailed. A
// file of 8 MB or more shows its progress in the progress window, the share of its bytes read;
// Cancel there leaves the file as Abort does.
void ReadTransactionFile(const std::string& path, const std::string& bankAccountNumber, LoadFlags& flags);
// The size from which a file shows its progress (tests); reset() restores 8 MB.
void SetLongLoadBytes(std::uint64_t bytes);

// The account field of one line: the first comma field of an unposted-file line, the MSPW
// account, characters 1 to 8 (trimmed) of a fixed-record line, the first field of a BAA line.
// Any other institution id: "Invalid Broker id: " ... and the program ends.
std::string TransactionLineAccount(std::string_view line, std::string_view id, bool unpostedFile);

// The daily file of a date in a range: the name with its last ten characters (six date digits
// and a four-character extension) replaced by the date and the same extension. The digits are
// "mmddyy", "yymmdd" for institution "SB". "" for a name shorter than ten characters.
std::string DailyFileName(const std::string& name, kv::DateValue date, std::string_view id);

// The message of an OFX file that ends before its closing </OFX> (a download cut short), told
// before the register shows the lines read from it: that the file ends early (the path), the count
// of lines read, that the lines after them are missing, and that downloading the statement again
// gives them.
std::string CutShortMessage(const std::string& path, std::int32_t linesRead);
// The message of a load that read no rows (OK button), chosen by the flags, naming the file at
// `path` (the last file read; where a file could not be read, or its lines were skipped, that
// file). Where the file could not be read, or lines were skipped, it says so rather than doubt the
// account and the file.
std::string EmptyLoadMessage(const LoadFlags& flags, const std::string& bankAccountNumber, const std::string& path);

// Opens the statement file in the text viewer; "no Broker Transaction file name set" without one.
void ViewTransactionFile();
// Columns 1 to 16 of the register hidden or shown; when shown, column 1 of the current row
// becomes the active cell.
void ShowImportColumns(bool show);
// Lays out columns 1 to 15 of the register (headings, cell kinds, widths, hidden columns).
void SetupImportColumns();
// Asks for the bank account number; "" when the user cancels.
std::string EnterBankAccountNumber(const std::string& defaultNumber, const std::string& title);
// Changes the bank account number of the journal account; an empty answer changes nothing.
void EditBankAccountNumber();
// Asks for a bank account number and, once the user confirms it, removes its section from the
// options file (the current account's too; the options in memory stay).
void DeleteBankAccountNumber();
// The register options window of the current account, modal, with the register's icon; then the
// register's Remember Payee caption follows the options. Without an institution: "Select Bank"
// and the focus on the file-selection window's institution button. Nothing while it is open.
void ShowTrnOptionsDialog();

// The broker edition reads an OFX file's positions instead of its transactions while this is
// set (the register's Positions command).
bool& PositionsFlag();

// No window bound, the default file-selection window, the flags cleared (test fixtures).
void reset();

}  // namespace StatementLoader
