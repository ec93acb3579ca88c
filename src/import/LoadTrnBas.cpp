/*
 * Loads an institution's statement files into the transaction register. LoadTransactions reopens
 * the file-selection window until a file and a non-blank account number are given. It then clears
 * and lays out the register, applies the account's saved options, and reads the chosen file and
 * each daily file up to the to date. ReadTransactionFile classifies each file once: unposted by
 * its ".unp" name, otherwise OFX, QIF or broker by institution id. It then hands every line to the
 * matching reader, and the user answers any file error step by step. The bound controls, the
 * selection callback and the positions flag persist across loads until reset.
 */
#include "import/LoadTrnBas.h"

#include <optional>
#include <vector>

#include "app/AlertBoxBas.h"
#include "app/FilexistBas.h"
#include "app/KorvaneBas.h"
#include "app/ParseBas.h"
#include "app/Personality.h"
#include "app/PleaWaitBas.h"
#include "app/WinSubBas.h"
#include "import/BaaCsvBas.h"
#include "import/BankIdBas.h"
#include "import/FixedRecBas.h"
#include "import/ImportRowBas.h"
#include "import/MspwBas.h"
#include "import/OFXAcct.h"
#include "import/OFXBankBas.h"
#include "import/OFXInvBas.h"
#include "import/OFXPosBas.h"
#include "import/OfxDateBas.h"
#include "import/QIFBas.h"
#include "import/UnpostedBas.h"
#include "import/frmKVPrices.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/KVTrnOptBas.h"
#include "register/PayeeMemory.h"

namespace LoadTrnBas {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* kAccountCaption = "Bank Account Number";
constexpr const char* kInstitutionWord = "Bank";
constexpr int kImportColumns = 16;

// Set by BindLoadControls, SetFileSelectionWindow and PositionsFlag; only reset clears them.
LoadControls bound;
FileSelectionWindow fileSelection;
bool positions = false;

void setEnabled(kv::Menu* item, bool on) {
  if (item) item->Enabled = on;
}

// A number as the runtime joins it into a message: a leading blank for a positive number.
std::string numberText(long n) { return kv::StrForm(static_cast<std::int64_t>(n)); }

// The fixed-record institutions whose account is characters 1 to 8 of the line.
bool isFixedRecordId(std::string_view id) {
  for (std::string_view known : {"BS", "CS", "CSFB", "MSPB", "SB", "TA", "USB"})
    if (id == known) return true;
  return false;
}

// The register's rows that are still to be posted: data rows not hidden (posting hides the rows
// it posts), as the unposted-transaction file counts them.
std::int32_t UnpostedRowCount() {
  const KVTrnBas::RegisterControls& controls = KVTrnBas::BoundRegisterControls();
  // Without a bound grid nothing counts as unposted, so NoFileChosen ends the program without
  // asking.
  if (!controls.grdKVTrn) return 0;
  const kv::SpreadGrid& grid = *controls.grdKVTrn;
  std::int32_t count = 0;
  for (int row = 1; row <= grid.DataRowCnt(); ++row)
    if (!grid.RowHidden(row)) ++count;
  return count;
}

// The statement being worked on, as the context held it before the file-selection window opened.
struct ContextSnapshot {
  std::string file, bankId, fromDate, toDate;
  // Taken before the selection loop clears the file name, so that Cancel in NoFileChosen can put
  // the previous statement back.
  static ContextSnapshot Take() {
    return {KVTrnBas::GetTransactionFileName(), KVTrnBas::GetBankId(), KVTrnBas::GetFromDate(),
            KVTrnBas::GetToDate()};
  }
  void Restore() const {
    KVTrnBas::SetTransactionFileName(file);
    KVTrnBas::SetBankId(bankId);
    KVTrnBas::SetFromDate(fromDate);
    KVTrnBas::SetToDate(toDate);
  }
};

// The file-selection window closed without a file. Without unposted rows the program ends, as at
// start-up. With unposted rows in the register (a second File > Open), ending at once would lose
// them: the user may save them to the unposted-transaction file first, or go back to them.
// Returns only when the user chose to go back.
void NoFileChosen(const ContextSnapshot& before) {
  const std::int32_t unposted = UnpostedRowCount();
  if (unposted > 0) {
    const std::string path = UnpostedBas::UnpostedFileName(before.file);
    const std::string question = "No " + std::string(kInstitutionWord) + " transaction file selected." + CrLf + CrLf +
                                 std::to_string(unposted) + " unposted transactions are in the register." + CrLf +
                                 "Save them to the unposted transaction file:" + CrLf + path + CrLf +
                                 "before ending " + Personality::ProductName + "?" + CrLf + CrLf +
                                 "Cancel returns to the transactions.";
    const int answer = kv::MsgBox(question, kv::mb::YesNoCancel | kv::mb::Question);
    // Cancel restores the cleared context and returns; LoadTransactions then returns false,
    // leaving the register as it was.
    if (answer == kv::mb::Cancel) {
      before.Restore();
      return;
    }
    // No skips the save; Yes and No both go on to end the program.
    if (answer == kv::mb::Yes) UnpostedBas::SaveUnpostedTransactions(path);
  }
  if (bound.frmKVTrn) bound.frmKVTrn->Unload();
  kv::EndProgramNow();
}

// An empty register laid out for a load: the imported columns as the View menu asks, row numbers
// as checked, no split block.
void ClearRegisterForLoad() {
  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  grid.Reset();
  grid.MaxRows = 0;
  OFXBankBas::SetStatementStartDate("");
  OFXBankBas::SetStatementEndDate("");
  const bool showImported = KVTrnBas::MenuChecked(bound.mnuViewInvestmentData);
  // ShowImportColumns runs only when column 1's state disagrees with the menu. For example, the
  // menu is checked and column 1 is hidden: true == true, so all 16 columns are shown.
  if (showImported == grid.ColHidden(1)) ShowImportColumns(showImported);
  const bool rowNumbers = KVTrnBas::MenuChecked(bound.mnuViewRowNo);
  if (grid.DisplayRowHeaders() != rowNumbers) grid.DisplayRowHeaders = rowNumbers;
  KVTrnBas::SetRowBlock(0, 0);
  // The column count is set before SetupImportColumns lays the columns out.
  grid.MaxCols = kImportColumns;
  SetupImportColumns();
}

std::string accountCaptionLine(const std::string& number) {
  return std::string(kAccountCaption) + ":" + CrLf + number + CrLf;
}

// Reading state of one file.
struct FileReading {
  // One is made per ReadTransactionFile call. The flags refer to the caller's LoadFlags, shared by
  // the daily files of one load, so EmptyLoadMessage sees what any of those files set.
  FileReading(std::string path_, std::string number, std::string id_, LoadFlags& flags_)
      : path(std::move(path_)), bankAccountNumber(std::move(number)), id(std::move(id_)), flags(flags_) {}
  std::string path, bankAccountNumber, id;
  // qifId is set only when ofxId is not; in HandLineOn, unposted takes precedence over both.
  bool unposted = false, ofxId = false, qifId = false;
  // Set by BeginOfxFile, so EndOfxFile ends only an OFX read that was begun, and only once.
  bool ofxBegun = false;
  // The account of the last broker line; SB continuation lines take it.
  std::string previousAccount;
  QIFBas::QifFile qif;
  LoadFlags& flags;
};

// Chooses the reader by edition and the positions flag, as ReadOfxLine and EndOfxFile do; all
// three pick the same reader only while positions is unchanged.
void BeginOfxFile(FileReading& f) {
  std::vector<std::string> ids = OFXAcct::AccountIdsOf(f.bankAccountNumber);
  if (Personality::IsBankEdition())
    OFXBankBas::BeginOfxBankFile(std::move(ids));
  else if (positions)
    OFXPosBas::BeginOfxPositionsFile(std::move(ids));
  else
    OFXInvBas::BeginOfxInvestmentFile(std::move(ids));
  f.ofxBegun = true;
}

void EndOfxFile(FileReading& f) {
  // Clearing the flag first means a second call ends nothing.
  if (!f.ofxBegun) return;
  f.ofxBegun = false;
  if (Personality::IsBankEdition())
    OFXBankBas::EndOfxBankFile(f.flags.AccountFoundFlag);
  else if (positions)
    OFXPosBas::EndOfxPositionsFile();
  else
    OFXInvBas::EndOfxInvestmentFile(f.flags.AccountFoundFlag);
}

void ReadOfxLine(FileReading& f, std::string_view line, bool& stop) {
  if (Personality::IsBankEdition())
    OFXBankBas::ReadOfxBankLine(line, stop, f.flags.AccountFoundFlag);
  else if (positions)
    OFXPosBas::ReadOfxPositionsLine(line, stop);
  else
    OFXInvBas::ReadOfxInvestmentLine(line, stop, f.flags.AccountFoundFlag);
}

// Accepts the version-1 header with or without a blank after the colon, or the version-2 header
// attribute.
bool headerAccepted(std::string_view line) {
  return line.find("OFXHEADER:100") != std::string_view::npos ||
         line.find("OFXHEADER: 100") != std::string_view::npos ||
         line.find("OFXHEADER=\"200\"") != std::string_view::npos;
}

// The line made ready by institution id (first match wins).
void PrepareLine(FileReading& f, std::string& line) {
  if (f.id == "MSPW") {
    line = kv::LTrim(line);
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
  } else if (f.id == "SB") {
    // A continuation line ("; " and six blanks) belongs to the account of the record before it.
    if (line.compare(0, 8, ";       ") == 0 && !f.previousAccount.empty())
      line.replace(0, std::min<std::size_t>(8, f.previousAccount.size()), f.previousAccount,
                   0, std::min<std::size_t>(8, f.previousAccount.size()));
  } else if (f.ofxId && !f.flags.OfxHeaderAccepted) {
    // Lines before the header are not checked. HandLineOn still marks the institution seen, but no
    // line is read as OFX until the header is accepted.
    if (line.find("OFXHEADER") == std::string::npos) return;
    if (headerAccepted(line)) {
      f.flags.OfxHeaderAccepted = true;
      BeginOfxFile(f);
    } else {
      // A refused header leaves OfxHeaderAccepted false, so each later line containing OFXHEADER
      // is checked again. EmptyLoadMessage then reports an invalid OFX file.
      kv::MsgBox(std::string("Invalid OFX Header or invalid OFX version") + CrLf + line + CrLf + " for file:" + CrLf +
                 f.path);
    }
  }
}

void BrokerLine(FileReading& f, const std::string& line, bool& stop) {
  if (f.id == "MSPW") {
    if (!line.empty()) MspwBas::ReadMspwLine(line, stop);
  } else if (f.id == "BAA") {
    BaaCsvBas::ReadBaaLine(line, stop);
  } else if (f.id == "CS") {
    // A CS line of exactly 104 characters is a 104-character record. Other non-blank lines are
    // fixed records; blank lines are dropped.
    if (kv::CharCount(line) == 104)
      FixedRecBas::ReadCs104Line(line, stop);
    else if (!kv::Trim(line).empty())
      FixedRecBas::ReadFixedRecordLine(line, stop);
    // Kept for every line, blank ones included; only SB continuation lines read it.
    f.previousAccount = TransactionLineAccount(line, f.id, false);
  } else {
    FixedRecBas::ReadFixedRecordLine(line, stop);
    f.previousAccount = TransactionLineAccount(line, f.id, false);
  }
}

// One line handed on (first match wins); StopFlag set when the rest of the file is not to be read.
void HandLineOn(FileReading& f, std::string line, bool& stop) {
  // The line is a copy, so PrepareLine's changes reach only the readers below.
  PrepareLine(f, line);
  if (f.unposted) {
    // An unposted row matches on the account that OFXAcct normalizes on both sides; "*" takes
    // every row.
    if (f.bankAccountNumber == "*" || OFXAcct::NormalizeAccountId(TransactionLineAccount(line, f.id, true)) ==
                                          OFXAcct::NormalizeAccountId(f.bankAccountNumber))
      UnpostedBas::AddUnpostedRow(line);
    stop = false;  // an unposted file is always read to its end
  } else if (f.ofxId) {
    // Set for any line of an OFX-institution file, header or not. This is how EmptyLoadMessage
    // tells a file that had OFX lines from one that had none.
    f.flags.OfxInstitutionSeen = true;
    if (f.flags.OfxHeaderAccepted) ReadOfxLine(f, line, stop);
  } else if (f.qifId) {
    QIFBas::ReadQifLine(line, stop, f.qif);
  } else if (f.bankAccountNumber == "*" ||
             kv::UCase(TransactionLineAccount(line, f.id, false)) == kv::UCase(f.bankAccountNumber)) {
    BrokerLine(f, line, stop);
  }
}

kv::StepAsk ReadErrorBox(const std::string& path) {
  return [path](const kv::RuntimeError& e, std::string_view) {
    // The error's description and number go into the alert, and the button pressed becomes the
    // choice RunStep acts on.
    return kv::StepChoiceFromButton(AlertBoxBas::AlertError("Error:" + e.description() + numberText(e.number()) +
                                                            CrLf + " while reading transaction file " + path));
  };
}

}  // namespace

void BindLoadControls(const LoadControls& controls) { bound = controls; }

void SetFileSelectionWindow(FileSelectionWindow show) { fileSelection = std::move(show); }

void ShowFileSelectionWindow() {
  if (fileSelection)
    fileSelection();
  else
    frmKVPrices::ShowSelection();
}

// Returned by reference, so callers set the flag that the OFX reader choice reads.
bool& PositionsFlag() { return positions; }

bool LoadTransactions() {
  const ContextSnapshot before = ContextSnapshot::Take();
  // The account number saved for the journal account is the default; a blank one is asked for once
  // a file is chosen.
  KVTrnBas::SetBankAccountNumber(KVTrnBas::ReadBankAccountNumber(KorvaneBas::JournalAccountNo()));
  do {
    KVTrnBas::SetTransactionFileName("");
    ShowFileSelectionWindow();
    if (KVTrnBas::GetTransactionFileName().empty()) {
      NoFileChosen(before);
      return false;
    }
    // The user is asked only when the number has no visible text. An answer that trims to empty
    // sends the loop back to the selection window.
    if (!KVTrnBas::HasNonBlankText(KVTrnBas::GetBankAccountNumber()))
      KVTrnBas::SetBankAccountNumber(
          EnterBankAccountNumber(KVTrnBas::GetBankAccountNumber(), "Enter " + std::string(kAccountCaption)));
  } while (kv::Trim(KVTrnBas::GetBankAccountNumber()).empty());

  ClearRegisterForLoad();
  const std::string account = KVTrnBas::GetBankAccountNumber();
  if (bound.frmKVTrn)
    bound.frmKVTrn->Caption = std::string(Personality::ProductName) + " Transactions" + " - " +
                              KVTrnBas::MaskedBankAccountNumber() + " - " + KVTrnBas::GetTransactionFileName();

  // Defaults are set before LoadTrnOptions, so the account's saved options can override them.
  KVTrnOptBas::SetTrnStatusOption("C");
  KVTrnOptBas::SetMemosfromComments(true);
  KVTrnOptBas::LoadTrnOptions(account);
  if (KVTrnBas::RegisterRememberPayCheckBox()) KVTrnOptBas::LoadRememberPayee(account);
  const std::string posted = KVTrnOptBas::ReadPostedDateOption(account);
  // A posted-date option that is not a date gives an empty DateValue.
  KVTrnBas::SetPostedDate(kv::IsDate(posted) ? kv::CDate(posted) : kv::DateValue{});
  // Saved against the journal account, so the next load offers this account.
  KVTrnBas::SaveBankAccountNumber(KorvaneBas::JournalAccountNo(), account);
  KVTrnOptBas::SaveBrokerIdOption(account, KVTrnBas::GetBankId());

  kv::DateValue from{}, to{};
  // Without a from date, to stays at serial 0 and only the selected file is read.
  if (!kv::Trim(KVTrnBas::GetFromDate()).empty()) {
    from = OfxDateBas::DateTextToDate(kv::Trim(KVTrnBas::GetFromDate()));
    to = OfxDateBas::DateTextToDate(kv::Trim(KVTrnBas::GetToDate()));
  }

  LoadFlags flags;
  ReadTransactionFile(KVTrnBas::GetTransactionFileName(), account, flags);
  if (to.serial > 0) {
    // Daily files start the day after from. For example, from serial 100 to 102 reads the files
    // for 101 and 102 where they exist. Each name is built from the last name set, and
    // DailyFileName keeps its length, so the same six characters are replaced each time.
    for (kv::DateValue day{from.serial + 1}; day.serial <= to.serial; day.serial += 1) {
      const std::string name = DailyFileName(KVTrnBas::GetTransactionFileName(), day, KVTrnBas::GetBankId());
      if (name.empty() || !FilexistBas::FileExists(name)) continue;
      KVTrnBas::SetTransactionFileName(name);
      ReadTransactionFile(name, account, flags);
    }
  }

  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  // MaxRows is cut to the rows the readers filled.
  grid.MaxRows = grid.DataRowCnt();
  if (grid.DataRowCnt() > 0) {
    // With rows, print and split are enabled; posting stays disabled after any load.
    setEnabled(bound.mnuFilePrint, true);
    setEnabled(bound.mnuFilePost, false);
    setEnabled(bound.mnuSplitTrn, true);
    return true;
  }
  if (KVTrnBas::BoundRegisterControls().lblBrokerStmt) KVTrnBas::TransactionDetailText(0);
  setEnabled(bound.mnuFilePrint, false);
  setEnabled(bound.mnuFilePost, false);
  setEnabled(bound.mnuSplitTrn, false);
  // The please-wait display is taken down before the message box.
  PleaWaitBas::PleaseWaitOff();
  kv::MsgBox(EmptyLoadMessage(flags, account, KVTrnBas::GetTransactionFileName()));
  // Returns true even when no rows were loaded; false comes only from an unchosen file.
  return true;
}

std::string EmptyLoadMessage(const LoadFlags& flags, const std::string& bankAccountNumber, const std::string& path) {
  const std::string caption = kAccountCaption;
  std::string first;
  // Checked in order: no OFX-institution line seen (a broker, QIF or unposted file without rows),
  // then no accepted header, then the account found without transactions, then the account not
  // found.
  if (!flags.OfxInstitutionSeen)
    first = "No transactions for " + accountCaptionLine(bankAccountNumber) + "in File:";
  else if (!flags.OfxHeaderAccepted)
    first = "Not a valid OFX file for file:";
  else if (flags.AccountFoundFlag)
    first = "No OFX transactions for " + accountCaptionLine(bankAccountNumber) + "in file:";
  else
    first = "The " + accountCaptionLine(bankAccountNumber) + "was not found in OFX file:";
  return first + CrLf + path + CrLf + CrLf + "Verify the " + caption + " and the file name are correct.";
}

void ReadTransactionFile(const std::string& path, const std::string& bankAccountNumber, LoadFlags& flags) {
  OFXBankBas::ShowStatementBalance("", "");
  FileReading f(path, bankAccountNumber, KVTrnBas::GetBankId(), flags);
  // Reset per file, so each daily OFX file needs its own header; the other flags accumulate over
  // the load.
  flags.OfxHeaderAccepted = false;
  // For example, "stmt.unp" is read as unposted rows whatever the institution id.
  f.unposted = path.size() >= 4 && path.compare(path.size() - 4, 4, ".unp") == 0;
  // Asked once per file: an id the tables do not know makes these questions ask the user.
  f.ofxId = f.id != "MSPW" && f.id != "SB" && BankIdBas::IsOfxBankId(f.id);
  f.qifId = !f.ofxId && BankIdBas::IsQifBankId(f.id);
  ImportRowBas::BeginStatementFile();

  const kv::StepAsk ask = ReadErrorBox(path);
  std::optional<kv::TextFile> file;
  kv::SpreadGrid* grid = KVTrnBas::BoundRegisterControls().grdKVTrn;
  // An open the user aborts returns before the wait display and redraw change, so there is nothing
  // to undo.
  if (kv::RunStep("opening", [&] { file.emplace(kv::TextFile::Open(path, kv::TextFile::Mode::Input)); }, ask) ==
      kv::StepOutcome::Aborted)
    return;
  PleaWaitBas::PleaseWaitOn();
  // Redraw is off while reading; every path past this point turns it back on below.
  if (grid) grid->ReDraw = false;

  bool aborted = false;
  std::string line;
  while (file && !aborted) {
    bool more = false;
    // An aborted read ends the loop but still runs the end-of-file calls; an aborted line handling
    // skips them.
    if (kv::RunStep("reading", [&] { more = file->LineInput(line); }, ask) == kv::StepOutcome::Aborted) break;
    if (!more) break;
    bool stop = false;
    const auto outcome = kv::RunStep("reading", [&] { HandLineOn(f, line, stop); }, ask);
    if (outcome == kv::StepOutcome::Aborted) aborted = true;
    // stop ends the file early except for unposted files, which HandLineOn always reads to the
    // end.
    if (stop && !f.unposted) break;
  }
  if (!aborted) {
    // EndOfxFile does nothing unless a header was accepted in this file.
    kv::RunStep("reading", [&] { EndOfxFile(f); }, ask);
    if (f.qifId) kv::RunStep("reading", [&] { QIFBas::EndQifFile(f.qif); }, ask);
  }
  f.ofxBegun = false;

  // The positions menu is hidden after every file.
  if (bound.mnuPositions) bound.mnuPositions->Visible = false;
  if (grid) grid->ReDraw = true;
  PleaWaitBas::PleaseWaitOff();
  // The file is closed last, after the display is restored.
  if (file) kv::RunStep("closing", [&] { file->Close(); }, ask);
}

std::string TransactionLineAccount(std::string_view line, std::string_view id, bool unpostedFile) {
  if (unpostedFile) {
    std::int32_t count = 0;
    std::vector<std::string> fields;
    ParseBas::ParseFieldsDelimited(line, count, fields, ",");
    // Returns the entry at index 1 of the comma-split fields, or empty when the parse yields fewer
    // fields.
    return count >= 1 && fields.size() > 1 ? fields[1] : std::string();
  }
  if (id == "MSPW") return MspwBas::MspwLineAccount(line);
  if (isFixedRecordId(id)) return kv::Trim(line.substr(0, 8));
  if (id == "BAA") return BaaCsvBas::BaaLineAccount(line);
  // Any other id is fatal: the message names it and the program ends.
  kv::MsgBox("Invalid Broker id: " + std::string(id) + " for data" + CrLf + std::string(line));
  kv::EndProgramNow();
}

std::string DailyFileName(const std::string& name, kv::DateValue date, std::string_view id) {
  // The six characters before the last four, which hold the extension with its dot, are replaced
  // by date digits. For example, "ab123456.txt" becomes "ab" plus six digits plus ".txt". Names
  // shorter than 10 give empty, which the daily loop skips.
  if (name.size() < 10) return "";
  // SB files name the day year first; all others name it month first.
  const std::string digits = id == "SB" ? kv::Format(date, "yymmdd") : kv::Format(date, "mmddyy");
  return name.substr(0, name.size() - 10) + digits + name.substr(name.size() - 4);
}

void ViewTransactionFile() {
  const std::string file = KVTrnBas::GetTransactionFileName();
  if (file.empty()) {
    kv::MsgBox("no Broker Transaction file name set");
    return;
  }
  WinSubBas::ViewFileInNotepad(file, "Broker Transaction File", 0);
}

void ShowImportColumns(bool show) {
  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  grid.ReDraw = false;
  // Hiding sets the same ColHidden state that ClearRegisterForLoad tests on column 1.
  for (int col = 1; col <= kImportColumns; ++col) grid.ColHidden(col) = !show;
  grid.ReDraw = true;
  // Showing moves the active cell to column 1 of the current row.
  if (show) grid.SetActiveCell(1, grid.ActiveRow());
}

void SetupImportColumns() { KVTrnBas::LayoutRegisterColumns(KVTrnBas::RegisterGrid(), 1, 15); }

std::string EnterBankAccountNumber(const std::string& defaultNumber, const std::string& title) {
  return kv::InputBox("Enter " + std::string(kAccountCaption) + ":" + CrLf +
                          "(Normally the 16 digit number for a credit card)",
                      title, defaultNumber);
}

void EditBankAccountNumber() {
  const std::string answer =
      EnterBankAccountNumber(KVTrnBas::GetBankAccountNumber(), "Edit " + std::string(kAccountCaption));
  // An empty answer keeps the current number and leaves the saved one unchanged.
  if (answer.empty()) return;
  KVTrnBas::SetBankAccountNumber(answer);
  KVTrnBas::SaveBankAccountNumber(KorvaneBas::JournalAccountNo(), answer);
}

void reset() {
  // Returns the file-scope state to its start, with no controls bound and positions off.
  bound = {};
  fileSelection = nullptr;
  positions = false;
}

}  // namespace LoadTrnBas
