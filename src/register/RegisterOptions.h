// The register options of each bank or brokerage account, kept in the register options file: the
// entity's name with ".gdo" in the program folder, an INI file with one section per account number
// (Session::TransactionOptionsFilePath). Owns the options record of the account loaded last
// (TrnOptions) and the format of the file, which the register, the file-selection window, posting
// and the options window share. Knows no window except the register's Remember Payee check box.
//
// A section holds the options (Status, NumberofMatchDays ...), a few values the register and the
// file-selection window keep per account (Bank, PostedDate, Datemmddyy, ToDate, RememberPayee),
// and the payee memory: one entry per remembered downloaded name or payee-assignment key.
//
// Life: the record holds empty and zero values until the first LoadTrnOptions; each statement
// load (and the options window) loads it for its account. Everything else is read from or written
// to the file when it is asked for, so edits made in the file meanwhile are seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RegisterOptions {

// Options as (key, value) pairs, in the order the file takes them.
using OptionValues = std::vector<std::pair<std::string, std::string>>;

// ---- the options record (no file access) ----
// Status letter of new rows and transactions: "C" cleared or "O" outstanding.
std::string GetTrnStatusOption();
void SetTrnStatusOption(const std::string& status);
// Holding choice for sales: 1 FIFO, 2 LIFO, 3 Min Gain, 4 Max Gain, 5 Number of Shares.
std::int16_t GetSelectAccount();
void SetSelectAccount(std::int16_t value);
// 2: each row is posted into the month of its own date; any other value: into the month selected.
std::int16_t GetPostMonth();
void SetPostMonth(std::int16_t value);
bool GetMemosfromComments();
void SetMemosfromComments(bool on);
bool GetMemosfromName();
void SetMemosfromName(bool on);
bool GetMemosfromSymbols();
void SetMemosfromSymbols(bool on);
// The most memo lines written per transaction; 0 = unlimited.
std::int16_t GetNumberofMemos();
void SetNumberofMemos(std::int16_t value);
// Days a "Dep" or "Chg" row may lie from a ledger transaction and still match it; 0 = same day.
std::int16_t GetNumberofMatchDays();
void SetNumberofMatchDays(std::int16_t days);
// The same for check numbers; 9999 stands for "Unlimited Days".
std::int16_t GetNumberofMatchDaysforChecks();
void SetNumberofMatchDaysforChecks(std::int16_t days);
inline constexpr std::int16_t kUnlimitedMatchDays = 9999;
bool GetRenameFile();
void SetRenameFile(bool on);
bool GetAddNewSymbol();
void SetAddNewSymbol(bool on);
bool GetUpdatePrice();
void SetUpdatePrice(bool on);
bool GetCreateSecName();
void SetCreateSecName(bool on);
// The account qualifier put after built security names ("" for none).
std::string GetSecNameQual();
void SetSecNameQual(const std::string& qualifier);
bool GetAutoPostInvTrans();
void SetAutoPostInvTrans(bool on);
// Digits are left out of payee-memory keys (except the names of CHECK rows).
bool GetStripDigits();
void SetStripDigits(bool on);
// 2: payees are remembered by name and comment; any other value: by name.
std::int16_t GetRememberBy();
void SetRememberBy(std::int16_t value);

// ---- the options file ----
// The file's path (the program folder and the entity's options file name).
std::string TrnOptionsFile();

// Reads every option of the section into the record; a missing key keeps its default:
//   Status "C" (any value but exactly "C" or "O" reads "C"), SelectAccount 1, PostMonth 1,
//   MemosfromComments on, MemosfromSymbols on, MemosfromName = MemosfromSymbols, NumberofMemos 0,
//   NumberofMatchDays 7, NumberofMatchDaysforChecks = NumberofMatchDays, RenameFile = the download's
//   institution is an OFX one, AddNewSymbol, UpdatePrice, CreateSecName, AutoPostInvTrans off,
//   SecNameQual "", StripDigits on, RememberBy 1.
// Numbers are the number the value starts with, rounded half to even ("abc" reads 0); a flag is
// on when that number is above 0 ("-1" reads off). A number beyond 16 bits reads as the default.
// Then the three gain accounts go into the entity settings (44 Unrealized Gain, 64 Long Term Cap
// Gain and 63 Short Term Cap Gain), in memory only; a key the section lacks gives the account the
// entity's row holds (for the unrealised gain 1 when it holds 0), read then with a ledger open
// (EntityTable::StoredGainAccounts takes it), else as the program last knew it.
void LoadTrnOptions(std::string_view section);

// One payee-assignment entry of the options window's tree: the node's key as the file holds it
// (written back unchanged), the payee chosen for it ("" writes nothing; a single blank clears an
// assignment once written) and the payee the window showed for it when it read the file.
struct NodePayee {
  std::string key;
  std::string payeeName;
  std::string shownName = {};
};
// The options of the current account as the last LoadTrnOptions read them, for a window's save to
// tell what its user changed: each option as SaveTrnOptions writes it (key and value, in its
// order), and the text the section held under that key (none when it had none).
struct OptionsAsRead {
  OptionValues shown;
  std::vector<std::optional<std::string>> stored;
  bool sectionHeld = false;  // the section held any entry
};
OptionsAsRead TrnOptionsAsRead();
// The refusal of a save into a section another program deleted since the window read it.
inline constexpr const char* SectionDeletedMessage =
    "The change was not saved: another program deleted the options of this account number meanwhile. The window "
    "now shows the options the account has now.";
// Writes "Setup" = "1", then the record (the broker edition also the three gain accounts), then
// the non-empty assignments, into the current account's section, in one replacement of the file.
// Given asRead (the options as the window showed them), only what the window changed is written,
// against the section as it is now: an option whose value differs from the one shown, a default
// the window showed that the section does not hold (written down while the section still gives
// that value), and an assignment whose payee differs from the one shown (blanks around ignored).
// An option or assignment changed here that the section now gives another value than the window
// showed and than this user chose (another program saved it meanwhile) refuses the save with
// SettingsMerge::ChangedThereMessage; a section that held entries when read and is gone now
// (another program deleted the account number) with SectionDeletedMessage: nothing written,
// refused set. Another program's change of anything else holds, and a value it wrote that the
// window also showed is no change. A file gone since the window read it (deleted by hand) refuses
// nothing: what the window changed is written, and nothing it did not change. The read and the
// write hold the folder's lock (kv::RunLockedStep); a lock another program's save holds past the
// wait, one that cannot be taken, and a failed write show the error box, with the lock let go
// (Retry saves again): nothing written. False unless written.
bool SaveTrnOptions(const std::vector<NodePayee>& nodePayees = {}, const OptionsAsRead* asRead = nullptr,
                    bool* refused = nullptr);
// The gain account the options window's button just stored in the entity (EntitySettings element
// 44, 64 or 63) goes into the current account's options at once as well, as its key alone: the
// options name the account the entity holds, whichever way the window closes, and the window
// opens on it again. Written where the section gives the value the window showed (asRead) or this
// one; where another program saved another since, nothing is written (ChangedThere, with that
// account), and asRead takes that value as shown: a save of the window then writes the user's
// choice over it. The write holds the folder's lock as SaveTrnOptions does; its failure shows the
// error box (NotWritten). Saved: asRead takes the value as shown and stored.
struct GainOptionSave {
  enum Outcome { NotWritten, Saved, ChangedThere } outcome = NotWritten;
  std::int16_t there = 0;  // ChangedThere: the account the section names
};
GainOptionSave SaveGainAccountOption(std::int16_t element, OptionsAsRead& asRead);

// The register's Remember Payee check box: its caption follows RememberBy, its value is key
// RememberPayee of the section (default on). Error 91 while the register has not bound it. The
// save writes the box to the section it was loaded from when the user changed it since the load,
// and nothing before a load.
void KVTrnOptionsSetchkRememberPayCaption();
void LoadRememberPayee(std::string_view section);
void SaveRememberPayee();

// Keys the register and the file-selection window keep per account ("" when absent).
std::string ReadBrokerIdOption(std::string_view section);   // Bank: the institution id
void SaveBrokerIdOption(std::string_view section, const std::string& institutionId);
std::string ReadPostedDateOption(std::string_view section);  // PostedDate: "mm/dd/yyyy"
void SavePostedDateOption(std::string_view section, const std::string& text);
std::string ReadDatemmddyyOption(std::string_view section);  // Datemmddyy
void SaveDatemmddyyOption(std::string_view section, const std::string& text);
std::string ReadToDateOption(std::string_view section);      // ToDate, "mmddyy"
void SaveToDateOption(std::string_view section, const std::string& text);  // written trimmed
// The accounts whose section names the institution as their Bank (its id as the load writes it),
// as written: the ledger's accounts that load the institution's statements, read from the file as
// it is now, once. None where the file cannot be read.
std::vector<std::string> AccountsOfInstitution(std::string_view institutionId);

// ---- payee memory (the current account's section) ----
// Keys are built from statement text, so they may hold characters an INI key cannot keep (a line
// break, NUL, "=", a leading "[" or ";"). Every key is stored escaped: those characters and "%"
// become "%" and two hex digits ("=" is "%3D"); a key without them is stored as it is. A key that
// holds "%" written plainly (by an older options file or by hand: "POS--50% off") is found too,
// unless that plain form is another key's escaped form, and a write or a removal of the key leaves
// only its escaped form.
std::string EscapePayeeMemoryKey(std::string_view key);
std::string UnescapePayeeMemoryKey(std::string_view stored);
// The payee remembered under the key; "" when there is none.
std::string GetPayeeMemory(const std::string& key);
// Writes key = payee name; nothing for an empty payee name.
void WritePayeeMemory(const std::string& key, const std::string& payeeName);
void RemovePayeeMemory(const std::string& key);
// "" unless RememberBy is 2 and the comment is not empty; otherwise "+" and the comment, its
// digits removed when strip is set.
std::string PayeeMemoryCommentPart(const std::string& comment, bool strip);

// While one of these lives, payee-memory reads of the current section come from one reading of
// the section instead of a reading of the file per key (a display pass looks up every row a few
// times). Writes and removals go to the file and to the snapshot alike.
class PayeeMemorySnapshot {
 public:
  PayeeMemorySnapshot();
  ~PayeeMemorySnapshot();
  PayeeMemorySnapshot(const PayeeMemorySnapshot&) = delete;
  PayeeMemorySnapshot& operator=(const PayeeMemorySnapshot&) = delete;
};

// All entries of the section as "key=value" texts each ended by a NUL, then a further NUL; the
// whole section, however long (keys as stored, escaped).
std::string ReadOptionsSection(std::string_view section);
// The entries of such a text as (key, value), split at the first "=", in file order.
std::vector<std::pair<std::string, std::string>> SectionEntries(std::string_view sectionText);
// Removes the section with all its keys.
void DeleteOptionsSection(std::string_view section);
// Opens the options file in the text editor; a missing file is reported.
void ViewOptionsFile();

// The record back to empty values (test fixtures).
void reset();

}  // namespace RegisterOptions
