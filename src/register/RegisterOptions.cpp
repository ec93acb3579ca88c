#include "register/RegisterOptions.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "desktop/IniFiles.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SettingsMerge.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/EntityTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/Institutions.h"
#include "register/RegisterGrid.h"

namespace RegisterOptions {

namespace {

struct TrnOptions {
  std::string status;
  std::int16_t selectAccount = 0, postMonth = 0, numberofMemos = 0, numberofMatchDays = 0,
               numberofMatchDaysforChecks = 0, rememberBy = 0;
  bool memosfromComments = false, memosfromName = false, memosfromSymbols = false, renameFile = false,
       addNewSymbol = false, updatePrice = false, createSecName = false, autoPostInvTrans = false,
       stripDigits = false;
  std::string secNameQual;
};

TrnOptions options;

// The section's entries the last LoadTrnOptions read (TrnOptionsAsRead).
std::unordered_map<std::string, std::string> optionsRead;

// The payee-memory entries of one reading of the current section, by key in lower case (INI keys
// match without regard to ASCII case); the first entry of a key wins, as in the file.
struct Snapshot {
  std::string section;
  std::unordered_map<std::string, std::string> entries;
};
std::optional<Snapshot> snapshot;

// The account section whose RememberPayee the register's check box shows, and the value the load
// set the box to; none until a load has read one.
std::optional<std::string> rememberPayeeSection;
bool rememberPayeeAsRead = true;

// The section this program deleted (Delete Bank Account Number) since the options were loaded: a
// section gone for that reason is no other program's deletion.
std::optional<std::string> sectionDeletedHere;

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string currentSection() { return Register::CurrentBankAccountNumber(); }

std::string readText(std::string_view section, std::string_view key) {
  return ProgramSettings::GetIniString(TrnOptionsFile(), section, key);
}

// The number a value starts with, rounded half to even; the default when the value is empty or
// the number does not fit 16 bits (a damaged entry then acts as a missing one).
std::int16_t numberOf(const std::string& text, std::int16_t dflt) {
  if (text.empty()) return dflt;
  double value = 0;
  try {
    value = kv::RoundHalfEven(kv::Val(text));
  } catch (const kv::RuntimeError&) {
    return dflt;
  }
  if (value < -32768 || value > 32767) return dflt;
  return static_cast<std::int16_t>(value);
}

std::int16_t readNumber(std::string_view section, std::string_view key, std::int16_t dflt) {
  return numberOf(readText(section, key), dflt);
}

bool readFlag(std::string_view section, std::string_view key, bool dflt) {
  return readNumber(section, key, dflt ? 1 : 0) > 0;
}

// A write that did not reach the file is reported by the caller's error box, never passed over:
// the user would otherwise believe an option or a remembered payee saved. The write holds the lock
// of the options file's folder from its read of the file to its replacement, as a save of the
// options does, so neither loses the other's change; a lock still held by another program's save
// after the wait, or one that cannot be taken, is the error the box tells (Retry writes again).
void write(std::string_view section, std::string_view key, kv::OptText value) {
  IniFiles::PutPrivateIniStringOrRaise(section, key, value, TrnOptionsFile());
}

// Another program's save still under way is told by its text alone: its number tells nothing.
std::string errorText(const std::string& phrase, const kv::RuntimeError& e) {
  if (kv::IsLockBusy(e)) return phrase + "\r\n" + e.description();
  return phrase + "\r\nError: " + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" + e.description();
}

// The error box of an operation: Abort leaves, Retry repeats the failing step, Ignore goes on with
// the next. An options file marked read-only is told once a run; after that, only a save the user
// asked for (the options window's) tells it again, and the others go on without writing the file.
kv::StepAsk errorBox(const std::string& phrase, bool userAsked = false) {
  return kv::ReadOnlyToldOnce(
      [phrase](const kv::RuntimeError& e, std::string_view) {
        return kv::StepChoiceFromButton(MessageBoxes::AlertError(errorText(phrase, e)));
      },
      userAsked);
}

void runSteps(const std::string& phrase, std::initializer_list<kv::Step> steps) { kv::RunSteps(steps, errorBox(phrase)); }

void runStep(const std::string& phrase, const std::function<void()>& step) {
  runSteps(phrase, {{"", step}});
}

std::string product() { return Edition::ProductName; }

kv::CheckBox& rememberPayCheckBox() {
  kv::CheckBox* box = Register::RegisterRememberPayCheckBox();
  if (box == nullptr) throw kv::RuntimeError(kv::err::ObjectNotSet);
  return *box;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The entries of a section, read whole, by key in lower case.
std::unordered_map<std::string, std::string> readEntries(const std::string& section) {
  std::unordered_map<std::string, std::string> entries;
  for (const auto& [key, value] : SectionEntries(ReadOptionsSection(section))) {
    // The same value a single 256-character read gives: 255 characters, trailing blanks off.
    entries.emplace(asciiLower(kv::Trim(key)), kv::RTrim(value.substr(0, kv::CharPrefixBytes(value, 255))));
  }
  return entries;
}

// A stored key as the snapshot holds it: trimmed and in lower case, changed in place (a display
// pass looks up every row a few times).
std::string snapshotKey(std::string stored) {
  for (char& c : stored)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::size_t first = stored.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  stored.erase(stored.find_last_not_of(' ') + 1);
  stored.erase(0, first);
  return stored;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SectionEntries(std::string_view sectionText) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::size_t start = 0;
  while (start < sectionText.size()) {
    std::size_t end = sectionText.find('\0', start);
    if (end == std::string_view::npos) end = sectionText.size();
    const std::string_view entry = sectionText.substr(start, end - start);
    if (entry.empty()) break;  // the second NUL ends the section
    const std::size_t eq = entry.find('=');
    if (eq != std::string_view::npos) entries.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    start = end + 1;
  }
  return entries;
}

// ---- the options record ----

std::string GetTrnStatusOption() { return options.status; }
void SetTrnStatusOption(const std::string& status) { options.status = status; }
std::int16_t GetSelectAccount() { return options.selectAccount; }
void SetSelectAccount(std::int16_t value) { options.selectAccount = value; }
std::int16_t GetPostMonth() { return options.postMonth; }
void SetPostMonth(std::int16_t value) { options.postMonth = value; }
bool GetMemosfromComments() { return options.memosfromComments; }
void SetMemosfromComments(bool on) { options.memosfromComments = on; }
bool GetMemosfromName() { return options.memosfromName; }
void SetMemosfromName(bool on) { options.memosfromName = on; }
bool GetMemosfromSymbols() { return options.memosfromSymbols; }
void SetMemosfromSymbols(bool on) { options.memosfromSymbols = on; }
std::int16_t GetNumberofMemos() { return options.numberofMemos; }
void SetNumberofMemos(std::int16_t value) { options.numberofMemos = value; }
std::int16_t GetNumberofMatchDays() { return options.numberofMatchDays; }
void SetNumberofMatchDays(std::int16_t days) { options.numberofMatchDays = days; }
std::int16_t GetNumberofMatchDaysforChecks() { return options.numberofMatchDaysforChecks; }
void SetNumberofMatchDaysforChecks(std::int16_t days) { options.numberofMatchDaysforChecks = days; }
bool GetRenameFile() { return options.renameFile; }
void SetRenameFile(bool on) { options.renameFile = on; }
bool GetAddNewSymbol() { return options.addNewSymbol; }
void SetAddNewSymbol(bool on) { options.addNewSymbol = on; }
bool GetUpdatePrice() { return options.updatePrice; }
void SetUpdatePrice(bool on) { options.updatePrice = on; }
bool GetCreateSecName() { return options.createSecName; }
void SetCreateSecName(bool on) { options.createSecName = on; }
std::string GetSecNameQual() { return options.secNameQual; }
void SetSecNameQual(const std::string& qualifier) { options.secNameQual = qualifier; }
bool GetAutoPostInvTrans() { return options.autoPostInvTrans; }
void SetAutoPostInvTrans(bool on) { options.autoPostInvTrans = on; }
bool GetStripDigits() { return options.stripDigits; }
void SetStripDigits(bool on) { options.stripDigits = on; }
std::int16_t GetRememberBy() { return options.rememberBy; }
void SetRememberBy(std::int16_t value) { options.rememberBy = value; }

// ---- the options file ----

std::string TrnOptionsFile() { return Session::TransactionOptionsFilePath(); }

namespace {

// The three gain accounts: 44 Unrealized Gain, 64 Long Term Cap Gain, 63 Short Term Cap Gain.
struct GainAccounts {
  std::int16_t unrealised = 0, longTerm = 0, shortTerm = 0;
};

// The default of RenameFile: whether the download's institution is an OFX one (an institution the
// program does not know is asked about).
bool renameByDefault() { return Institutions::IsOfxBankId(Register::GetBankId()); }

// The options a section's entries give, each as a read of its own key would give it.
TrnOptions optionsOf(const std::unordered_map<std::string, std::string>& entries, bool renameDefault,
                     GainAccounts& gains) {
  const auto text = [&](std::string_view key) {
    const auto it = entries.find(asciiLower(key));
    return it == entries.end() ? std::string() : it->second;
  };
  const auto number = [&](std::string_view key, std::int16_t dflt) { return numberOf(text(key), dflt); };
  const auto flag = [&](std::string_view key, bool dflt) { return number(key, dflt ? 1 : 0) > 0; };
  TrnOptions o;
  const std::string status = text("Status");
  o.status.assign(1, status == "O" ? 'O' : 'C');
  o.selectAccount = number("SelectAccount", 1);
  o.postMonth = number("PostMonth", 1);
  o.memosfromComments = flag("MemosfromComments", true);
  o.memosfromSymbols = flag("MemosfromSymbols", true);
  o.memosfromName = flag("MemosfromName", o.memosfromSymbols);
  o.numberofMemos = number("NumberofMemos", 0);
  o.numberofMatchDays = number("NumberofMatchDays", 7);
  o.numberofMatchDaysforChecks = number("NumberofMatchDaysforChecks", o.numberofMatchDays);
  o.renameFile = flag("RenameFile", renameDefault);
  o.addNewSymbol = flag("AddNewSymbol", false);
  o.updatePrice = flag("UpdatePrice", false);
  o.createSecName = flag("CreateSecName", false);
  o.secNameQual = text("SecNameQual");
  o.autoPostInvTrans = flag("AutoPostInvTrans", false);
  o.stripDigits = flag("StripDigits", true);
  o.rememberBy = number("RememberBy", 1);
  // Options that name no gain account keep the ledger's own, as the entity holds them: the first
  // options of an account would otherwise book its gains to account 0.
  const EntityTable::GainAccounts own = EntityTable::StoredGainAccounts();
  gains.unrealised = number("Unrealized Gain", own.unrealised != 0 ? own.unrealised : 1);
  gains.longTerm = number("Long Term Cap Gain", own.longTerm);
  gains.shortTerm = number("Short Term Cap Gain", own.shortTerm);
  return o;
}

// The options as SaveTrnOptions writes them, in its order ("Setup" not among them).
OptionValues valuesOf(const TrnOptions& o, const GainAccounts& gains) {
  OptionValues values;
  auto text = [&](const char* key, const std::string& value) { values.emplace_back(key, value); };
  auto number = [&](const char* key, std::int32_t value) { text(key, kv::GeneralNumber(value)); };
  auto flag = [&](const char* key, bool value) { text(key, ProgramSettings::BoolToIniText(value)); };
  text("Status", o.status);
  number("SelectAccount", o.selectAccount);
  number("PostMonth", o.postMonth);
  flag("MemosfromComments", o.memosfromComments);
  flag("MemosfromName", o.memosfromName);
  flag("MemosfromSymbols", o.memosfromSymbols);
  number("NumberofMemos", o.numberofMemos);
  number("NumberofMatchDays", o.numberofMatchDays);
  number("NumberofMatchDaysforChecks", o.numberofMatchDaysforChecks);
  flag("RenameFile", o.renameFile);
  flag("AddNewSymbol", o.addNewSymbol);
  flag("UpdatePrice", o.updatePrice);
  flag("AutoPostInvTrans", o.autoPostInvTrans);
  flag("CreateSecName", o.createSecName);
  text("SecNameQual", o.secNameQual);
  flag("StripDigits", o.stripDigits);
  number("RememberBy", o.rememberBy);
  if (Edition::IsBrokerEdition()) {
    number("Unrealized Gain", gains.unrealised);
    number("Long Term Cap Gain", gains.longTerm);
    number("Short Term Cap Gain", gains.shortTerm);
  }
  return values;
}

GainAccounts gainsInMemory() {
  const auto& settings = Session::EntitySettings();
  return {settings[44], settings[64], settings[63]};
}

// The text an entry of the section holds under the key; none when it holds no such entry.
std::optional<std::string> storedText(const std::unordered_map<std::string, std::string>& entries,
                                      std::string_view key) {
  const auto it = entries.find(snapshotKey(std::string(key)));
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void LoadTrnOptions(std::string_view section) {
  sectionDeletedHere.reset();
  // Options that name no gain account take the entity's as its row holds them now, not as this
  // program read them at start: another user may have chosen others since, or deleted the account.
  if (LedgerConnection::IsConnected() && !LedgerConnection::LedgerLost())
    if (const auto held = EntityTable::USRReadDefaultAccounts(LedgerConnection::CurrentEntityNo()))
      EntityTable::NoteStoredDefaultAccounts(*held);
  // The options come from one reading of the file, each as a read of its own key would give it.
  optionsRead = readEntries(std::string(section));
  GainAccounts gains;
  options = optionsOf(optionsRead, renameByDefault(), gains);
  // The gain accounts go into the entity's settings, in memory only.
  auto& settings = Session::EntitySettings();
  settings[44] = gains.unrealised;
  settings[64] = gains.longTerm;
  settings[63] = gains.shortTerm;
  // Their names as the ledger holds them now: a sale's box names one another user removes later.
  if (Edition::IsBrokerEdition() && LedgerConnection::IsConnected() && !LedgerConnection::LedgerLost())
    for (const std::int16_t account : {gains.unrealised, gains.longTerm, gains.shortTerm})
      AccountRecords::NoteAccountName(account);
}

OptionsAsRead TrnOptionsAsRead() {
  OptionsAsRead read;
  read.sectionHeld = !optionsRead.empty();
  read.shown = valuesOf(options, gainsInMemory());
  for (const auto& [key, value] : read.shown) read.stored.push_back(storedText(optionsRead, key));
  return read;
}

bool SaveTrnOptions(const std::vector<NodePayee>& nodePayees, const OptionsAsRead* asRead, bool* refused) {
  if (refused) *refused = false;
  const std::string section = currentSection(), file = TrnOptionsFile();
  const OptionValues held = valuesOf(options, gainsInMemory());
  // Asked before the lock is taken: no question is open while it is held.
  const bool renameDefault = asRead && renameByDefault();
  // Why the section as it is now refuses the save: another program changed an item changed here,
  // or deleted the account's section.
  const char* refusal = nullptr;
  // From the read of the section to the file's replacement no other program's save comes between;
  // the error box comes after the lock is let go.
  const kv::StepOutcome outcome = kv::RunLockedStep(
      file,
      [&] {
        refusal = nullptr;
        kv::ProfileKeys keys{{"Setup", "1"}};
        // The section as it is now: what another program saved since the window read it is kept.
        const auto now = asRead ? readEntries(section) : std::unordered_map<std::string, std::string>{};
        // A file deleted by hand, or the section this program deleted, holds nothing of another
        // program's to meet: what this user changed is written, and nothing merely read. A section
        // another program deleted (its Delete Bank Account Number) took every value the window
        // showed with it.
        const bool deletedHere = sectionDeletedHere && asciiLower(kv::Trim(*sectionDeletedHere)) ==
                                                           asciiLower(kv::Trim(section));
        const bool fileGone = asRead && (!kv::FileExists(file) || (now.empty() && deletedHere));
        if (asRead && !fileGone && now.empty() && asRead->sectionHeld) {
          refusal = SectionDeletedMessage;
          return;
        }
        GainAccounts nowGains;
        const OptionValues onDisk = asRead ? valuesOf(optionsOf(now, renameDefault, nowGains), nowGains) : OptionValues{};
        for (std::size_t i = 0; i < held.size(); ++i) {
          if (asRead && i < asRead->shown.size() && i < onDisk.size()) {
            const std::string &mine = held[i].second, &shown = asRead->shown[i].second, &inFile = onDisk[i].second;
            if (mine == shown) {
              // Left alone here: the file's value stays. A default the window showed is written down
              // while the file still gives that value without holding it.
              if (fileGone || storedText(now, held[i].first) || inFile != shown) continue;
            } else if (!fileGone && SettingsMerge::MergeItem(&shown, &mine, &inFile) == SettingsMerge::Step::Refuse) {
              // Changed here and, to another value, there. A value another program wrote that the
              // window also showed (a default written down) is no change of that program's.
              refusal = SettingsMerge::ChangedThereMessage;
              return;
            }
          }
          keys.emplace_back(held[i].first, held[i].second);
        }
        for (const NodePayee& node : nodePayees) {
          if (node.payeeName.empty()) continue;
          if (asRead) {
            const std::string mine = kv::Trim(node.payeeName), shown = kv::Trim(node.shownName);
            if (mine == shown) continue;
            const std::string stored = kv::Trim(storedText(now, node.key).value_or(""));
            if (!fileGone && SettingsMerge::MergeItem(&shown, &mine, &stored) == SettingsMerge::Step::Refuse) {
              refusal = SettingsMerge::ChangedThereMessage;
              return;
            }
          }
          keys.emplace_back(node.key, node.payeeName);
        }
        // One write: a failure leaves the section as it was, never half the options saved.
        if (kv::WritePrivateProfileKeys(section, keys, file) == 0) kv::RaiseProfileWriteError();
      },
      errorBox("Error while saving " + product() + " Transaction Options", true));
  if (outcome != kv::StepOutcome::Done) return false;
  if (refusal) {
    kv::MsgBox(refusal);
    if (refused) *refused = true;
    return false;
  }
  snapshot.reset();
  return true;
}

GainOptionSave SaveGainAccountOption(std::int16_t element, OptionsAsRead& asRead) {
  const char* key = element == 44 ? "Unrealized Gain" : element == 64 ? "Long Term Cap Gain"
                                                   : element == 63 ? "Short Term Cap Gain" : nullptr;
  GainOptionSave result;
  if (key == nullptr || !Edition::IsBrokerEdition()) return result;
  const std::string mine = kv::GeneralNumber(Session::EntitySettings()[static_cast<std::size_t>(element)]);
  std::size_t at = 0;
  while (at < asRead.shown.size() && asRead.shown[at].first != key) ++at;
  if (at == asRead.shown.size()) return result;
  const std::string shown = asRead.shown[at].second;
  const std::string section = currentSection(), file = TrnOptionsFile();
  std::string there;
  bool refused = false;
  const kv::StepOutcome outcome = kv::RunLockedStep(
      file,
      [&] {
        refused = false;
        GainAccounts nowGains;
        const OptionValues onDisk = valuesOf(optionsOf(readEntries(section), false, nowGains), nowGains);
        for (const auto& [k, value] : onDisk)
          if (k == key) there = value;
        // Another program's choice saved since the window read the options is not written over unseen.
        const SettingsMerge::Step step = SettingsMerge::MergeItem(&shown, &mine, &there);
        if (step == SettingsMerge::Step::Refuse || (step == SettingsMerge::Step::Keep && there != mine)) {
          refused = true;
          return;
        }
        if (kv::WritePrivateProfileKeys(section, {{key, mine}}, file) == 0) kv::RaiseProfileWriteError();
      },
      errorBox("Error while saving " + product() + " Transaction Options", true));
  if (outcome != kv::StepOutcome::Done) return result;
  if (refused) {
    // The window has now shown it: a save of the options writes the user's choice over it.
    asRead.shown[at].second = there;
    result.outcome = GainOptionSave::ChangedThere;
    result.there = static_cast<std::int16_t>(kv::CInt(kv::Val(there)));
    return result;
  }
  asRead.shown[at].second = mine;
  if (at < asRead.stored.size()) asRead.stored[at] = mine;
  asRead.sectionHeld = true;
  result.outcome = GainOptionSave::Saved;
  return result;
}

void KVTrnOptionsSetchkRememberPayCaption() {
  rememberPayCheckBox().Caption =
      options.rememberBy == 2 ? "&Remember Payee by Name and Comment" : "&Remember Payee by Name";
}

void LoadRememberPayee(std::string_view section) {
  KVTrnOptionsSetchkRememberPayCaption();
  rememberPayeeAsRead = readFlag(section, "RememberPayee", true);
  rememberPayCheckBox().Value = rememberPayeeAsRead ? 1 : 0;
  rememberPayeeSection = std::string(section);
}

void SaveRememberPayee() {
  // A box that never showed an account's setting (the program closed before any load) holds
  // nothing to keep: writing it would turn remembering payees off unasked.
  if (!rememberPayeeSection) return;
  // A box left as the load set it is no change of this user's: written back, it would undo
  // another program's change of the setting since, or bring back the options of an account
  // number another program deleted.
  const bool remember = rememberPayCheckBox().Value() != 0;
  if (remember == rememberPayeeAsRead) return;
  const std::string value = remember ? "1" : "0";
  runStep("Error while saving Remember Payee setting",
          [&] {
            write(*rememberPayeeSection, "RememberPayee", value);
            rememberPayeeAsRead = remember;
          });
}

std::string ReadBrokerIdOption(std::string_view section) { return readText(section, "Bank"); }
void SaveBrokerIdOption(std::string_view section, const std::string& institutionId) {
  runStep("Error while saving " + product() + " Broker Id", [&] { write(section, "Bank", institutionId); });
}
std::vector<std::string> AccountsOfInstitution(std::string_view institutionId) {
  return kv::PrivateProfileSectionsWhere("Bank", kv::Trim(institutionId), TrnOptionsFile());
}

std::string ReadPostedDateOption(std::string_view section) { return readText(section, "PostedDate"); }
void SavePostedDateOption(std::string_view section, const std::string& text) {
  runStep("Error while saving Posted Date", [&] { write(section, "PostedDate", text); });
}
std::string ReadDatemmddyyOption(std::string_view section) { return readText(section, "Datemmddyy"); }
void SaveDatemmddyyOption(std::string_view section, const std::string& text) {
  runStep("Error while saving " + product() + " Date", [&] { write(section, "Datemmddyy", text); });
}
std::string ReadToDateOption(std::string_view section) { return readText(section, "ToDate"); }
void SaveToDateOption(std::string_view section, const std::string& text) {
  runStep("Error while saving " + product() + " To Date", [&] { write(section, "ToDate", kv::Trim(text)); });
}

// ---- payee memory ----

std::string EscapePayeeMemoryKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&](std::size_t i) {
    const char c = key[i];
    return c == '%' || c == '\r' || c == '\n' || c == '\0' || c == '=' || (i == 0 && (c == '[' || c == ';'));
  };
  // Nearly every key is plain: copied whole, not a character at a time.
  std::size_t first = 0;
  while (first < key.size() && !escape(first)) ++first;
  if (first == key.size()) return std::string(key);
  std::string out;
  out.reserve(key.size() + 4);
  out.append(key.substr(0, first));
  for (std::size_t i = first; i < key.size(); ++i) {
    const char c = key[i];
    if (!escape(i)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::string UnescapePayeeMemoryKey(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '%' && i + 2 < stored.size() && isHexDigit(stored[i + 1]) && isHexDigit(stored[i + 2])) {
      out += static_cast<char>(hexValue(stored[i + 1]) * 16 + hexValue(stored[i + 2]));
      i += 2;
    } else {
      out += stored[i];
    }
  }
  return out;
}

namespace {

// The key as an older options file, a hand edit or the file's own format writes it: unescaped.
// Only a "%" can stand so in a stored key (the other characters escaped could not be written), and
// the plain form counts only where it is no other key's escaped form ("pos--a%3d" is also how
// "pos--a=" is stored). None where the key is stored as it is anyway.
std::optional<std::string> plainStoredKey(const std::string& key, const std::string& stored) {
  if (stored == key || key.find_first_of(std::string_view("\r\n\0=", 4)) != std::string::npos ||
      (!key.empty() && (key.front() == '[' || key.front() == ';')))
    return std::nullopt;
  if (asciiLower(EscapePayeeMemoryKey(UnescapePayeeMemoryKey(key))) == asciiLower(key)) return std::nullopt;
  return key;
}

// Writes several keys of the section in one replacement of the file, or raises why not.
void writeKeys(std::string_view section, const kv::ProfileKeys& keys) {
  if (kv::WritePrivateProfileKeys(section, keys, TrnOptionsFile()) == 0) kv::RaiseProfileWriteError();
}

}  // namespace

std::string GetPayeeMemory(const std::string& key) {
  const std::string section = currentSection();
  const std::string stored = EscapePayeeMemoryKey(key);
  const std::optional<std::string> plain = plainStoredKey(key, stored);
  if (snapshot && snapshot->section == section) {
    auto it = snapshot->entries.find(snapshotKey(stored));
    if ((it == snapshot->entries.end() || it->second.empty()) && plain) it = snapshot->entries.find(snapshotKey(*plain));
    return it == snapshot->entries.end() ? std::string() : it->second;
  }
  std::string payee;
  runStep("Error while getting " + product() + " Payee for " + key, [&] {
    payee = readText(section, stored);
    if (payee.empty() && plain) payee = readText(section, *plain);
  });
  return payee;
}

// A key found in its plain form (plainStoredKey) is written escaped in its place, in one write: a
// save leaves one key, where a second, escaped one was written beside the plain one.
void WritePayeeMemory(const std::string& key, const std::string& payeeName) {
  if (payeeName.empty()) return;
  const std::string stored = EscapePayeeMemoryKey(key);
  const std::optional<std::string> plain = plainStoredKey(key, stored);
  const std::string section = currentSection();
  runStep("Error while writing " + product() + " Payee\r\n" + payeeName + "\r\nfor " + key, [&] {
    if (plain) writeKeys(section, {{*plain, std::nullopt}, {stored, payeeName}});
    else write(section, stored, payeeName);
    if (snapshot && snapshot->section == section) {
      if (plain) snapshot->entries.erase(snapshotKey(*plain));
      snapshot->entries[snapshotKey(stored)] = kv::RTrim(payeeName);
    }
  });
}

void RemovePayeeMemory(const std::string& key) {
  const std::string stored = EscapePayeeMemoryKey(key);
  const std::optional<std::string> plain = plainStoredKey(key, stored);
  const std::string section = currentSection();
  runStep("Error while removing " + product() + "\r\nfor " + key, [&] {
    if (plain) writeKeys(section, {{stored, std::nullopt}, {*plain, std::nullopt}});
    else write(section, stored, std::nullopt);
    if (snapshot && snapshot->section == section) {
      snapshot->entries.erase(snapshotKey(stored));
      if (plain) snapshot->entries.erase(snapshotKey(*plain));
    }
  });
}

std::string PayeeMemoryCommentPart(const std::string& comment, bool strip) {
  if (options.rememberBy != 2 || comment.empty()) return {};
  return "+" + (strip ? TextEdits::StripDigits(comment) : comment);
}

PayeeMemorySnapshot::PayeeMemorySnapshot() {
  const std::string section = currentSection();
  snapshot = Snapshot{section, readEntries(section)};
}

PayeeMemorySnapshot::~PayeeMemorySnapshot() { snapshot.reset(); }

std::string ReadOptionsSection(std::string_view section) {
  // The buffer grows until the section fits: a section of many remembered names is never cut.
  std::string buffer;
  long size = 1 << 16;
  long n = 0;
  for (;;) {
    buffer.assign(static_cast<std::size_t>(size), '\0');
    n = kv::GetPrivateProfileSection(section, buffer, size, TrnOptionsFile());
    if (n < size - 2) break;
    size *= 4;
  }
  buffer.resize(static_cast<std::size_t>(n) + 1);
  return buffer;
}

void DeleteOptionsSection(std::string_view section) {
  bool shown = false;
  IniFiles::DeleteIniSection(section, TrnOptionsFile(), shown);
  if (!shown) sectionDeletedHere = std::string(section);
}

void ViewOptionsFile() { Launchers::ViewFileInNotepad(TrnOptionsFile(), product() + " Options File", 0); }

void reset() {
  options = {};
  optionsRead.clear();
  snapshot.reset();
  rememberPayeeSection.reset();
  rememberPayeeAsRead = true;
  sectionDeletedHere.reset();
}

}  // namespace RegisterOptions
