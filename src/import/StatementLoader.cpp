#include "import/StatementLoader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/Edition.h"
#include "base/FileChecks.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "base/TextFields.h"
#include "desktop/BusyPointer.h"
#include "desktop/Launchers.h"
#include "dialogs/Progress.h"
#include "import/BrokerCsvReader.h"
#include "import/DecimalMarks.h"
#include "import/FileSelectionWindow.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/OfxBankStatements.h"
#include "import/OfxInvestmentStatements.h"
#include "import/OfxPositions.h"
#include "import/QifReader.h"
#include "import/StatementAccountIds.h"
#include "import/StatementDates.h"
#include "import/StatementRecords.h"
#include "import/StatementRows.h"
#include "import/UnpostedFile.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/Institutions.h"
#include "register/LineShares.h"
#include "register/PayeeMemory.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"

namespace StatementLoader {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kAccountCaption = "Bank Account Number";
constexpr const char* kInstitutionWord = "Bank";
constexpr int kImportColumns = 16;

LoadControls bound;
SelectionShow fileSelection;
bool positions = false;
bool lastLoadRead = true;  // the last load was read, not left by a read error with nothing read
// A file of at least so many bytes loads long enough to show its progress.
constexpr std::uint64_t kLongLoadBytes = 8 * 1024 * 1024;
std::uint64_t longLoadBytes = kLongLoadBytes;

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

// The register's rows that are still to be posted, as the unposted-transaction file counts them
// (rows posted or already in the ledger are not); none without a register.
std::int32_t UnpostedRowCount() {
  return Register::BoundRegisterControls().grdKVTrn ? UnpostedFile::UnpostedRowCount() : 0;
}

// The statement being worked on, as the context held it before the file-selection window opened.
struct ContextSnapshot {
  std::string file, bankId, fromDate, toDate;
  static ContextSnapshot Take() {
    return {Register::GetTransactionFileName(), Register::GetBankId(), Register::GetFromDate(),
            Register::GetToDate()};
  }
  void Restore() const {
    Register::SetTransactionFileName(file);
    Register::SetBankId(bankId);
    Register::SetFromDate(fromDate);
    Register::SetToDate(toDate);
  }
};

// The register's rows saved to the statement's unposted file, as the user saves them by hand: its
// matched rows checked against the ledger first, a row it could not check kept as a line still to
// post. True as SaveStatementUnposted answers.
bool SaveCheckedRows(const std::string& path, const std::string& statementPath) {
  const std::vector<std::int32_t> unchecked = bound.checkMatchedRows ? bound.checkMatchedRows() : std::vector<std::int32_t>{};
  return UnpostedFile::SaveStatementUnposted(path, statementPath, "", unchecked);
}

// Asks `question` until the rows are saved (Yes, `save` true) or let go (No): a save that failed,
// its error box answered, leaves the rows in no file, so the question comes again. False for
// Cancel, back to the rows.
bool SavedOrLetGo(const std::string& question, const std::function<bool()>& save) {
  for (;;) {
    const int answer = kv::MsgBox(question, kv::mb::YesNoCancel | kv::mb::Question);
    if (answer == kv::mb::Cancel) return false;
    if (answer != kv::mb::Yes || save()) return true;
  }
}

// The file-selection window closed without a file. Without unposted rows the program ends, as at
// start-up. With unposted rows in the register (a second File > Open), ending at once would lose
// them: the user may save them to the unposted-transaction file first, or go back to them.
// Returns only when the user chose to go back.
void NoFileChosen(const ContextSnapshot& before) {
  const std::int32_t unposted = UnpostedRowCount();
  if (unposted > 0) {
    const std::string path = UnpostedFile::StatementUnpostedFileName(before.file);
    const std::string question = "No " + std::string(kInstitutionWord) + " transaction file selected." + CrLf + CrLf +
                                 std::to_string(unposted) + " unposted transactions are in the register." + CrLf +
                                 "Save them to the unposted transaction file:" + CrLf + path + CrLf +
                                 "before ending " + Edition::ProductName + "?" + CrLf + CrLf +
                                 "Cancel returns to the transactions.";
    if (!SavedOrLetGo(question, [&] { return SaveCheckedRows(path, before.file); })) {
      before.Restore();
      Register::SetRegisterStatusText("No " + std::string(kInstitutionWord) + " transaction file selected.");
      return;
    }
  }
  if (bound.registerWindow) bound.registerWindow->Unload();
  kv::EndProgramNow();
}

bool menuEnabled(const kv::Menu* item) { return item && item->Enabled(); }

// A register that a load left without rows: no row details, nothing to print, post or split.
void ShowEmptyRegister() {
  if (Register::BoundRegisterControls().lblBrokerStmt) Register::TransactionDetailText(0);
  setEnabled(bound.mnuFilePrint, false);
  setEnabled(bound.mnuFilePost, false);
  setEnabled(bound.mnuSplitTrn, false);
}

// The register as a load found it: its rows, edits included, and what a load changes around
// them. A load that brings no row puts it all back, so a wrong file never costs the user the
// rows in hand.
struct RegisterSnapshot {
  kv::SpreadGrid::Contents rows;
  ContextSnapshot context;
  std::string bankAccountNumber, caption, statementStart, statementEnd, balanceDate, balanceAmount;
  kv::DateValue postedDate;
  bool print = false, post = false, split = false;

  static RegisterSnapshot Take(const ContextSnapshot& context) {
    return {.rows = Register::RegisterGrid().SaveContents(),
            .context = context,
            .bankAccountNumber = Register::GetBankAccountNumber(),
            .caption = bound.registerWindow ? bound.registerWindow->Caption() : std::string(),
            .statementStart = OfxBankStatements::GetStatementStartDate(),
            .statementEnd = OfxBankStatements::GetStatementEndDate(),
            .balanceDate = Register::GetStatementBalanceDate(),
            .balanceAmount = Register::GetStatementBalanceAmount(),
            .postedDate = Register::GetPostedDate(),
            .print = menuEnabled(bound.mnuFilePrint),
            .post = menuEnabled(bound.mnuFilePost),
            .split = menuEnabled(bound.mnuSplitTrn)};
  }
  void Restore() const {
    Register::RegisterGrid().RestoreContents(rows);
    context.Restore();
    Register::SetBankAccountNumber(bankAccountNumber);
    if (bound.registerWindow) bound.registerWindow->Caption = caption;
    OfxBankStatements::SetStatementStartDate(statementStart);
    OfxBankStatements::SetStatementEndDate(statementEnd);
    Register::SetStatementBalance(balanceDate, balanceAmount);
    Register::SetPostedDate(postedDate);
    setEnabled(bound.mnuFilePrint, print);
    setEnabled(bound.mnuFilePost, post);
    setEnabled(bound.mnuSplitTrn, split);
  }
};

// The kept rows in the grid while `work` runs; the loaded rows back after it.
void OnKeptRows(const RegisterSnapshot& kept, const std::function<void()>& work) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  kv::SpreadGrid::Contents loaded = grid.SaveContents();
  grid.RestoreContents(kept.rows);
  work();
  grid.RestoreContents(std::move(loaded));
}

// The loaded rows are to replace unposted ones: as when no file is chosen, the user may first save
// those to their statement's unposted-transaction file, or go back to them (false).
bool ReplaceUnpostedRows(const RegisterSnapshot& kept, std::int32_t unposted) {
  // The file is the one the kept rows' post would write, told by those rows, though the grid
  // shows the loaded ones while the question is asked.
  std::string path;
  OnKeptRows(kept, [&] { path = UnpostedFile::StatementUnpostedFileName(kept.context.file); });
  return SavedOrLetGo(std::to_string(unposted) + " unposted transactions are in the register." + CrLf +
                         "Save them to the unposted transaction file:" + CrLf + path + CrLf + "before loading" + CrLf +
                         Register::GetTransactionFileName() + "?" + CrLf + CrLf + "Cancel returns to the transactions.",
                     [&] {
                       bool saved = false;
                       OnKeptRows(kept, [&] { saved = SaveCheckedRows(path, kept.context.file); });
                       return saved;
                     });
}

// The file chosen is the one the rows in hand would be saved to (the statement's own unposted
// file, opened again over its rows still to post): saved there first, the rows are what the load
// then reads, so the question names the file once and says what each answer does. Asked before the
// file is read; false for Cancel, back to the rows.
bool SaveBeforeReadingThem(std::int32_t unposted, const std::string& path, const std::string& statementPath) {
  return SavedOrLetGo(std::to_string(unposted) + " unposted transactions are in the register." + CrLf +
                          "Save them to the unposted transaction file:" + CrLf + path + CrLf +
                          "and load them again from it?" + CrLf + CrLf + "No loads the file as it is now, without them." +
                          CrLf + "Cancel returns to the transactions.",
                      [&] { return SaveCheckedRows(path, statementPath); });
}

// An empty register laid out for a load: the imported columns as the View menu asks, row numbers
// as checked, no split block. The grid is left with its drawing held.
void ClearRegisterForLoad() {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  grid.Reset();
  // Reset draws the grid again: the layout that follows is drawn with the rows read, when the
  // load's hold on the grid's drawing ends.
  grid.ReDraw = false;
  grid.MaxRows = 0;
  OfxBankStatements::SetStatementStartDate("");
  OfxBankStatements::SetStatementEndDate("");
  const bool showImported = Register::MenuChecked(bound.mnuViewInvestmentData);
  if (showImported == grid.ColHidden(1)) ShowImportColumns(showImported);
  const bool rowNumbers = Register::MenuChecked(bound.mnuViewRowNo);
  if (grid.DisplayRowHeaders() != rowNumbers) grid.DisplayRowHeaders = rowNumbers;
  Register::SetRowBlock(0, 0);
  // Every row is made as wide as the register at once, so the display pass that shows the
  // ledger-side columns does not copy each row again; their cells are laid out now, while no row
  // is there to go through, and the columns stay hidden until then.
  grid.MaxCols = Register::kMaxCols;
  Register::LayoutLedgerSideCells();
  for (int col = kImportColumns + 1; col <= Register::kMaxCols; ++col) grid.ColHidden(col) = true;
  SetupImportColumns();
}

std::string accountCaptionLine(const std::string& number) {
  return std::string(kAccountCaption) + ":" + CrLf + number + CrLf;
}

// Reading state of one file.
struct FileReading {
  FileReading(std::string path_, std::string number, std::string id_, LoadFlags& flags_)
      : path(std::move(path_)), bankAccountNumber(std::move(number)), id(std::move(id_)), flags(flags_) {}
  std::string path, bankAccountNumber, id;
  std::vector<std::string> unpostedIds;  // the ids an unposted file's rows are kept for
  UnpostedFile::SplitLinesRead unpostedLines;  // an unposted file's split lines, while it is read
  bool unposted = false, ofxId = false, qifId = false;
  bool ofxBegun = false;
  DecimalMarks::Mark ofxMark = DecimalMarks::Mark::Unknown;  // an OFX file's decimal mark
  std::string previousAccount;
  // A record file's reader, and whether the last record it handed on was the download's account's
  // (lines of no record after it aside), while a file of one account is read.
  StatementRecords::RecordReader* records = nullptr;
  bool amongDownload = false;
  QifReader::QifFile qif;
  LoadFlags& flags;
};

void BeginOfxFile(FileReading& f) {
  std::vector<std::string> ids = StatementAccountIds::AccountIdsOf(f.bankAccountNumber);
  if (Edition::IsBankEdition())
    OfxBankStatements::BeginOfxBankFile(std::move(ids), f.ofxMark);
  else if (positions)
    OfxPositions::BeginOfxPositionsFile(std::move(ids));
  else
    OfxInvestmentStatements::BeginOfxInvestmentFile(std::move(ids), f.ofxMark);
  f.ofxBegun = true;
}

// An OFX file that ends inside its <OFX> (a download cut short: no closing tags, no balance) is
// told, with the count of lines read, before the register shows them: they are not the whole
// statement, and the transaction cut off is not among them. Positions add no rows: nothing to tell.
void EndOfxFile(FileReading& f) {
  if (!f.ofxBegun) return;
  f.ofxBegun = false;
  bool whole = true;
  if (Edition::IsBankEdition())
    whole = OfxBankStatements::EndOfxBankFile(f.flags.AccountFoundFlag);
  else if (positions)
    OfxPositions::EndOfxPositionsFile();
  else
    whole = OfxInvestmentStatements::EndOfxInvestmentFile(f.flags.AccountFoundFlag);
  if (!whole) kv::MsgBox(CutShortMessage(f.path, StatementRows::RowsAddedThisFile()), kv::mb::Exclamation);
}

// The line as split out of the file: it holds no CR and no LF.
void ReadOfxLine(FileReading& f, std::string_view line, bool& stop) {
  if (Edition::IsBankEdition())
    OfxBankStatements::ReadOfxBankSplitLine(line, f.flags.AccountFoundFlag);
  else if (positions)
    OfxPositions::ReadOfxPositionsLine(line, stop);
  else
    OfxInvestmentStatements::ReadOfxInvestmentLine(line, stop, f.flags.AccountFoundFlag);
}

bool headerAccepted(std::string_view line) {
  return line.find("OFXHEADER:100") != std::string_view::npos ||
         line.find("OFXHEADER: 100") != std::string_view::npos ||
         line.find("OFXHEADER=\"200\"") != std::string_view::npos;
}

// Until an OFX file's header line is accepted, each line is looked at for it.
void AcceptOfxHeader(FileReading& f, std::string_view line) {
  if (f.flags.OfxHeaderAccepted || line.find("OFXHEADER") == std::string_view::npos) return;
  if (headerAccepted(line)) {
    f.flags.OfxHeaderAccepted = true;
    BeginOfxFile(f);
  } else {
    kv::MsgBox(std::string("Invalid OFX Header or invalid OFX version") + CrLf + std::string(line) + CrLf +
               " for file:" + CrLf + f.path);
  }
}

void ReadOfxStatementLine(FileReading& f, std::string_view line, bool& stop) {
  f.flags.OfxInstitutionSeen = true;
  if (f.flags.OfxHeaderAccepted) ReadOfxLine(f, line, stop);
}

// How the records of a file of the institution (or an unposted file) are laid out.
StatementRecords::Layout RecordLayout(std::string_view id, bool unposted) {
  using StatementRecords::Layout;
  if (unposted) return Layout::Unposted;
  if (id == "MSPW") return Layout::Tabs;
  if (id == "BAA") return Layout::Csv;
  if (id == "CS") return Layout::Fixed104;
  return Layout::Fixed;
}

// The line made ready by institution id (first match wins; an OFX id is never MSPW's or SB's).
void PrepareLine(FileReading& f, std::string& line) {
  if (f.ofxId) {
    AcceptOfxHeader(f, line);
  } else if (f.id == "MSPW") {
    line = kv::LTrim(line);
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
  } else if (f.id == "SB") {
    // A continuation line ("; " and six blanks) belongs to the account of the record before it:
    // the account's characters (eight at most) take the place of as many of those.
    if (line.compare(0, 8, ";       ") == 0 && !f.previousAccount.empty())
      line.replace(0, kv::CharCount(f.previousAccount), f.previousAccount);
  }
}

// `whole`: the line, or a record a line end cut without its LFs, whose account the next
// continuation line takes.
void BrokerLine(FileReading& f, const std::string& line, const std::string& whole, bool& stop) {
  if (f.id == "MSPW") {
    if (!line.empty()) MspwReader::ReadMspwLine(line, stop);
  } else if (f.id == "BAA") {
    BrokerCsvReader::ReadBaaLine(line, stop);
  } else if (f.id == "CS") {
    if (kv::CharCount(line) == 104)  // characters of the record: the line is UTF-8 here
      FixedRecordReader::ReadCs104Line(line, stop);
    else if (!kv::Trim(line).empty())
      FixedRecordReader::ReadFixedRecordLine(line, stop);
    f.previousAccount = TransactionLineAccount(whole, f.id, false);
  } else {
    FixedRecordReader::ReadFixedRecordLine(line, stop);
    f.previousAccount = TransactionLineAccount(whole, f.id, false);
  }
}

// Whether a line, or a record's lines joined, is of the download's account: an unposted row's
// account compared as the OFX reader compares it (the rows were saved with the statement's own
// id), a broker record's in any letter case. The record reader asks it of a record cut inside its
// account, the driver of every line.
bool ofDownloadAccount(const FileReading& f, std::string_view text) {
  if (f.unposted) return StatementAccountIds::IsStatementAccount(TransactionLineAccount(text, f.id, true), f.unpostedIds);
  return kv::UCase(TransactionLineAccount(text, f.id, false)) == kv::UCase(f.bankAccountNumber);
}

// One line handed on (first match wins); StopFlag set when the rest of the file is not to be read.
// The line may be changed on the way.
void HandLineOn(FileReading& f, std::string& line, bool& stop) {
  // A line of any file but OFX is UTF-8 from here on (a line that is not is Windows-1252): its
  // account and the length of a record are counted in characters, as they were written.
  if (!f.ofxId) {
    std::string buffer;
    if (const std::string_view utf8 = StatementRows::LineAsUtf8(line, buffer); utf8.data() != line.data())
      line.swap(buffer);
  }
  PrepareLine(f, line);
  // A record a line end cut is the account's when the record, whole, is, or when a line of it after
  // the first begins with the account (a record joined to a line over it that no record holds, a
  // title): its reader refuses it with a report, where another account's is passed over as ever.
  const std::string joined =
      line.find('\n') != std::string::npos ? StatementRows::WithoutLineFeeds(line) : std::string();
  const std::string& whole = joined.empty() ? line : joined;
  const auto ofAccount = [&](const auto& isAccount) {
    if (isAccount(whole)) return true;
    if (joined.empty()) return false;
    // A line of it, or two lines of it together: a record cut inside its account under another
    // account's record whose last figure the account's start could have gone on with.
    std::string previous;
    for (std::size_t end = line.find('\n'); end != std::string::npos;) {
      const std::size_t next = line.find('\n', end + 1);
      const std::string part = line.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
      if (isAccount(part) || (!previous.empty() && isAccount(previous + part))) return true;
      previous = part;
      end = next;
    }
    return false;
  };
  // A line of no record among the download's records (a total, a memo a line end cut from its
  // record) is read as a file of every account reads it, and told: it may be the download's. One
  // over its first record (a title) and another account's record are passed over as ever.
  const auto read = [&](const auto& isAccount) {
    if (f.bankAccountNumber == "*") return true;
    if (line.find_first_not_of(" \t") == std::string::npos) return false;
    if (ofAccount(isAccount)) {
      f.amongDownload = true;
      return true;
    }
    // Lines joined as one record are no record where neither their first line nor all of them
    // together is one (a memo a line end cut from its record, and a total under it); another
    // account's record cut inside its account is one together.
    if (!f.records || !f.records->NoRecord(std::string_view(line).substr(0, line.find('\n'))) ||
        (!joined.empty() && f.records->ReadsAsRecord(joined))) {
      f.amongDownload = false;
      return false;
    }
    return f.amongDownload;
  };
  const auto ofDownload = [&f](const std::string& text) { return ofDownloadAccount(f, text); };
  if (f.unposted) {
    if (read(ofDownload)) UnpostedFile::AddUnpostedRow(line, f.unpostedLines);
    stop = false;  // an unposted file is always read to its end
  } else if (f.ofxId) {
    ReadOfxStatementLine(f, line, stop);
  } else if (f.qifId) {
    QifReader::ReadQifLine(line, stop, f.qif);
  } else if (f.id == "BAA" && f.bankAccountNumber != "*" && ofAccount([&f](const std::string& text) {
               return BrokerCsvReader::IsHeadingAccount(TransactionLineAccount(text, f.id, false));
             })) {
    // A broker CSV's heading line tells its reader the file's layout, whatever account it is for.
    BrokerLine(f, line, whole, stop);
  } else if (read(ofDownload)) {
    BrokerLine(f, line, whole, stop);
  }
}

// The decimal mark of a file whose reader takes decimal commas, from a first pass over its lines
// up to the first number that shows one: a lone separator before three digits is read by the
// whole file, never by the lines before it alone. A file this pass cannot read shows no mark; the
// reading itself reports why.
template <class Scan>
DecimalMarks::Mark FirstPassDecimalMark(const std::string& path, Scan&& scan) {
  try {
    kv::TextFile file = kv::TextFile::Open(path, kv::TextFile::Mode::Input);
    std::string_view lines;
    for (bool first = true; !scan.Decided() && file.WholeLinesInput(lines); first = false) {
      if (first && lines.starts_with("\xEF\xBB\xBF")) lines.remove_prefix(3);
      scan.Lines(lines);
    }
  } catch (const kv::RuntimeError&) {
  }
  return scan.Mark();
}

kv::StepAsk ReadErrorBox(const std::string& path) {
  return [path](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertError("Error:" + e.description() + numberText(e.number()) +
                                                            CrLf + " while reading transaction file " + path));
  };
}

}  // namespace

void BindLoadControls(const LoadControls& controls) { bound = controls; }

void SetFileSelectionWindow(SelectionShow show) { fileSelection = std::move(show); }

void ShowFileSelectionWindow() {
  if (fileSelection)
    fileSelection();
  else
    FileSelectionWindow::ShowSelection();
}

bool& PositionsFlag() { return positions; }

bool LoadTransactions() {
  const ContextSnapshot before = ContextSnapshot::Take();
  Register::SetBankAccountNumber(Register::ReadBankAccountNumber(Session::JournalAccountNo()));
  do {
    Register::SetTransactionFileName("");
    ShowFileSelectionWindow();
    if (Register::GetTransactionFileName().empty()) {
      NoFileChosen(before);
      return false;
    }
    if (!Register::HasNonBlankText(Register::GetBankAccountNumber()))
      Register::SetBankAccountNumber(
          EnterBankAccountNumber(Register::GetBankAccountNumber(), "Enter " + std::string(kAccountCaption)));
  } while (kv::Trim(Register::GetBankAccountNumber()).empty());

  const std::int32_t unposted = UnpostedRowCount();
  std::optional<RegisterSnapshot> kept;
  if (Register::RegisterGrid().DataRowCnt() > 0) kept = RegisterSnapshot::Take(before);
  bool savedFirst = false;
  if (kept && unposted > 0) {
    const std::string path = UnpostedFile::StatementUnpostedFileName(before.file);
    if (kv::NamesFile(Register::GetTransactionFileName(), path)) {
      if (!SaveBeforeReadingThem(unposted, path, before.file)) {
        kept->Restore();
        Register::SetRegisterStatusText("File not loaded: " + path);
        return false;
      }
      savedFirst = true;
    }
  }
  const std::string captionBefore = bound.registerWindow ? bound.registerWindow->Caption() : std::string();
  lastLoadRead = true;
  // The grid's view follows the emptied, laid-out and read register once, when the rows are in.
  std::optional<Register::HeldRedraw> held;
  held.emplace(Register::RegisterGrid());
  ClearRegisterForLoad();
  const std::string account = Register::GetBankAccountNumber();
  if (bound.registerWindow)
    bound.registerWindow->Caption = std::string(Edition::ProductName) + " Transactions" + " - " +
                              Register::MaskedBankAccountNumber() + " - " + Register::GetTransactionFileName();

  RegisterOptions::SetTrnStatusOption("C");
  RegisterOptions::SetMemosfromComments(true);
  RegisterOptions::LoadTrnOptions(account);
  if (Register::RegisterRememberPayCheckBox()) RegisterOptions::LoadRememberPayee(account);
  const std::string posted = RegisterOptions::ReadPostedDateOption(account);
  Register::SetPostedDate(kv::IsDate(posted) ? kv::CDate(posted) : kv::DateValue{});
  Register::SaveBankAccountNumber(Session::JournalAccountNo(), account);
  RegisterOptions::SaveBrokerIdOption(account, Register::GetBankId());

  kv::DateValue from{}, to{};
  if (!kv::Trim(Register::GetFromDate()).empty()) {
    from = StatementDates::DateTextToDate(kv::Trim(Register::GetFromDate()));
    to = StatementDates::DateTextToDate(kv::Trim(Register::GetToDate()));
  }

  LoadFlags flags;
  // The first file of the load that could not be read, and the first whose lines were skipped: an
  // empty load's message about them names that file, not a later day's.
  std::string notRead, linesSkipped;
  const auto read = [&](const std::string& name) {
    ReadTransactionFile(name, account, flags);
    if (flags.ReadFailed && notRead.empty()) notRead = name;
    if (flags.LinesSkipped && linesSkipped.empty()) linesSkipped = name;
  };
  read(Register::GetTransactionFileName());
  if (to.serial > 0) {
    for (kv::DateValue day{from.serial + 1}; day.serial <= to.serial && !flags.Aborted; day.serial += 1) {
      const std::string name = DailyFileName(Register::GetTransactionFileName(), day, Register::GetBankId());
      if (name.empty() || !FileChecks::FileExists(name)) continue;
      Register::SetTransactionFileName(name);
      read(name);
    }
  }

  kv::SpreadGrid& grid = Register::RegisterGrid();
  // Abort in a read error's box ends the load: nothing it read stays, so no part of a statement is
  // taken for the whole of it.
  if (flags.Aborted) grid.MaxRows = 0;
  grid.MaxRows = grid.DataRowCnt();
  held.reset();
  if (grid.DataRowCnt() > 0) {
    if (kept && unposted > 0 && !savedFirst && !ReplaceUnpostedRows(*kept, unposted)) {
      const std::string path = Register::GetTransactionFileName();
      kept->Restore();
      Register::SetRegisterStatusText("File not loaded: " + path);
      return false;
    }
    setEnabled(bound.mnuFilePrint, true);
    setEnabled(bound.mnuFilePost, false);
    setEnabled(bound.mnuSplitTrn, true);
    return true;
  }
  BusyPointer::PleaseWaitOff();
  // A file that could not be read has nothing a summary could show.
  lastLoadRead = !flags.ReadFailed && !flags.Aborted;
  if (flags.Aborted) {
    // The error box has told why: no other box follows, and the register is as it was (empty, and
    // laid out as after a load that brought no row, when no rows were in hand).
    const std::string status = "File not loaded: " + Register::GetTransactionFileName();
    if (kept) {
      kept->Restore();
    } else {
      before.Restore();
      if (bound.registerWindow) bound.registerWindow->Caption = captionBefore;
      ShowEmptyRegister();
    }
    Register::SetRegisterStatusText(status);
    return !kept;
  }
  const std::string why = EmptyLoadMessage(flags, account,
                                           flags.ReadFailed     ? notRead
                                           : flags.LinesSkipped ? linesSkipped
                                                                : Register::GetTransactionFileName());
  // The status bar says it too, on one line, instead of the "Loading transaction file..." of the
  // file handed over.
  const std::string status = TextEdits::ReplaceText(why.substr(0, why.find("\r\n\r\n")), "\r\n", " ");
  if (kept) {
    kept->Restore();
    Register::SetRegisterStatusText(status);
    kv::MsgBox(why);
    return false;
  }
  Register::SetRegisterStatusText(status);
  ShowEmptyRegister();
  kv::MsgBox(why);
  return true;
}

bool LastLoadRead() { return lastLoadRead; }

std::string CutShortMessage(const std::string& path, std::int32_t linesRead) {
  return std::string("The statement file ends early, before the end of the statement:") + CrLf + path + CrLf + CrLf +
         "Statement lines read:" + kv::StrForm(linesRead) + CrLf +
         "The lines after them are missing from the file. Download the statement again to get them.";
}

std::string EmptyLoadMessage(const LoadFlags& flags, const std::string& bankAccountNumber, const std::string& path) {
  const std::string caption = kAccountCaption;
  if (flags.ReadFailed)
    return "No transactions read from File:" + std::string(CrLf) + path + CrLf + CrLf +
           "The file could not be read, for the reasons told before. Open it again once it can be read, or enter " +
           "the transactions in the ledger by hand.";
  if (flags.LinesSkipped)
    return "No transactions read from File:" + std::string(CrLf) + path + CrLf + CrLf + "The statement lines for " +
           caption + " " + bankAccountNumber + " were skipped, for the reasons told before. Correct them in the " +
           "file and open it again, or enter the transactions in the ledger by hand.";
  std::string first;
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
  OfxBankStatements::ShowStatementBalance("", "");
  FileReading f(path, bankAccountNumber, Register::GetBankId(), flags);
  flags.OfxHeaderAccepted = false;
  f.unposted = path.size() >= 4 && path.compare(path.size() - 4, 4, ".unp") == 0;
  if (f.unposted && bankAccountNumber != "*") f.unpostedIds = StatementAccountIds::AccountIdsOf(bankAccountNumber);
  // Asked once per file: an id the tables do not know makes these questions ask the user.
  f.ofxId = f.id != "MSPW" && f.id != "SB" && Institutions::IsOfxBankId(f.id);
  f.qifId = !f.ofxId && Institutions::IsQifBankId(f.id);
  StatementRows::BeginStatementFile();
  BrokerCsvReader::BeginBaaFile();
  FixedRecordReader::BeginFixedRecordFile();

  const kv::StepAsk ask = ReadErrorBox(path);
  // A step the error box answered with Ignore or Abort: the file was not read whole. True on Abort,
  // which leaves the file.
  const auto failed = [&flags](kv::StepOutcome outcome) {
    if (outcome == kv::StepOutcome::Done) return false;
    flags.ReadFailed = true;
    if (outcome == kv::StepOutcome::Aborted) flags.Aborted = true;
    return outcome == kv::StepOutcome::Aborted;
  };
  std::optional<kv::TextFile> file;
  kv::SpreadGrid* grid = Register::BoundRegisterControls().grdKVTrn;
  // A file whose lines are records (a broker's record file, an unposted file) is read a record at a
  // time as its own format ends them, whatever its line ends: a record a line end cut comes whole,
  // its lines joined by LFs, for its reader to refuse whole (StatementRows::RecordBrokenByLineFeed)
  // rather than read the figure the line end cut.
  const bool recordFile = f.unposted || (!f.ofxId && !f.qifId);
  std::optional<StatementRecords::RecordReader> records;
  if (failed(kv::RunStep("opening", [&] { file.emplace(kv::TextFile::Open(path, kv::TextFile::Mode::Input)); }, ask)))
    return;
  if (recordFile) {
    // A record cut inside its account is told by the accounts the program reads statements for, as
    // its lines joined name one: the account the download is for (the account filter below) and
    // the institution's accounts in the ledger, whose options name it as their bank, read once
    // here as the options file holds them at the load.
    std::function<bool(std::string_view)> ofDownload, ofLedger;
    if (f.unposted || f.id == "MSPW" || f.id == "BAA" || isFixedRecordId(f.id)) {
      if (f.bankAccountNumber != "*") ofDownload = [&f](std::string_view record) { return ofDownloadAccount(f, record); };
      std::vector<std::string> ledger;
      for (const std::string& account : RegisterOptions::AccountsOfInstitution(f.id))
        if (account != "*") ledger.push_back(kv::UCase(account));
      if (!ledger.empty())
        ofLedger = [&f, ledger = std::move(ledger)](std::string_view record) {
          const std::string account = kv::UCase(TransactionLineAccount(record, f.id, f.unposted));
          return std::find(ledger.begin(), ledger.end(), account) != ledger.end();
        };
    }
    records.emplace(*file, RecordLayout(f.id, f.unposted), std::move(ofDownload), std::move(ofLedger));
    f.records = &*records;
  }
  BusyPointer::PleaseWaitOn();
  // The broker edition's readers: the investment reader carries a tag that ends a line into the
  // next line (some brokers write a value on the line after its tag); the positions reader takes
  // no figure by the file's mark, so its file needs no first pass.
  const bool broker = !Edition::IsBankEdition();
  if (!f.unposted && f.ofxId && !(broker && positions))
    f.ofxMark = FirstPassDecimalMark(path, OfxTagReader::OfxMarkScan(broker));
  if (!f.unposted && f.qifId) f.qif.Mark = FirstPassDecimalMark(path, QifReader::QifMarkScan{});
  std::optional<Register::HeldRedraw> held;
  if (grid) held.emplace(*grid);

  // A long load shows its progress, the share of the file's bytes read; Cancel abandons it as Abort
  // in a read error's box does (nothing it read stays).
  std::optional<Progress::Shown> progress;
  std::int64_t size = 0;
  try {
    size = kv::FileLength(path);
  } catch (const kv::RuntimeError&) {
    // A file that cannot be measured loads without its progress: its reading tells the rest.
  }
  if (size > 0 && static_cast<std::uint64_t>(size) >= longLoadBytes)
    progress.emplace("Loading transaction file", "Loading transaction file", path);
  bool aborted = false;
  // What the two steps of a line work on (a statement of 100,000 transactions has a million
  // lines, so the steps are called directly). An OFX statement's lines are read where they stand
  // in the file's buffer; any other line is copied first, as it may be changed on the way.
  struct Reading {
    std::optional<kv::TextFile>& file;
    std::optional<StatementRecords::RecordReader>& records;
    FileReading& f;
    std::string_view line;
    std::string part;
    bool more = false, stop = false;
  } r{file, records, f, {}, {}, false, false};
  const bool ofxLines = f.ofxId && !f.unposted;
  constexpr int kLinesBetweenProgress = 256;
  int linesSinceProgress = 0;
  // A lone LF or CR ends a line as CR LF does, so the readers of OFX and QIF files see a line at a
  // time whichever line ends the file was written with.
  // An OFX file may hold its whole statement on one line; a QIF line is one field, and a QIF line
  // far past any field's length (a file whose line ends were lost) is read from its start alone.
  std::uint64_t qifLineBytes = 0;
  const auto readLine = [&r, &qifLineBytes, qif = f.qifId && !f.unposted] {
    r.more = qif ? r.file->AnyLineInputUpTo(r.line, StatementRecords::kHeldLineBytes, qifLineBytes)
                 : r.file->AnyLineInput(r.line);
  };
  const auto readRecord = [&r] { r.more = r.records->Next(r.part); };
  const auto handLine = [&r] { HandLineOn(r.f, r.part, r.stop); };
  const auto handOfxLine = [&r] {
    // Once the header is accepted, no later line is looked at for it.
    if (!r.f.flags.OfxHeaderAccepted) AcceptOfxHeader(r.f, r.line);
    ReadOfxStatementLine(r.f, r.line, r.stop);
  };
  while (file && !aborted) {
    r.more = false;
    if (failed(recordFile ? kv::RunStepInline("reading", readRecord, ask)
                              : kv::RunStepInline("reading", readLine, ask))) {
      aborted = true;
      break;
    }
    if (!r.more) break;
    if (progress && ++linesSinceProgress == kLinesBetweenProgress) {
      linesSinceProgress = 0;
      std::int16_t percent = static_cast<std::int16_t>(file->Position() * 100 / static_cast<std::uint64_t>(size));
      bool cancelled = false;
      Progress::UpdateRowProgress("", percent, cancelled);
      if (cancelled) {
        flags.Aborted = true;
        aborted = true;
        break;
      }
    }
    // A line far past its format's length is refused from its start, whatever account it begins
    // with: its records may be any account's.
    if (recordFile ? r.records->LineFarPast() > 0 : qifLineBytes > r.line.size()) {
      StatementRows::ReportLineFarPast(recordFile ? std::string_view(r.part) : r.line);
      qifLineBytes = 0;
      continue;
    }
    if (!recordFile) {
      // An editor's byte-order mark (a file's, or a second download's joined on) is no part of its line.
      if (!r.line.empty() && r.line[0] == kByteOrderMark[0] && r.line.starts_with(kByteOrderMark))
        r.line.remove_prefix(kByteOrderMark.size());
      if (!ofxLines) r.part.assign(r.line);
    }
    r.stop = false;
    if (recordFile) StatementRows::SetAccountsInDoubt(r.records->AccountsInDoubt());
    const kv::StepOutcome outcome = ofxLines ? kv::RunStepInline("reading", handOfxLine, ask)
                                             : kv::RunStepInline("reading", handLine, ask);
    if (failed(outcome)) aborted = true;
    if (r.stop && !f.unposted) break;
  }
  if (recordFile) StatementRows::SetAccountsInDoubt({});
  if (!aborted) {
    if (!failed(kv::RunStep("reading", [&] { EndOfxFile(f); }, ask)) && f.qifId)
      failed(kv::RunStep("reading", [&] { QifReader::EndQifFile(f.qif); }, ask));
  }
  if (f.unposted && grid) {
    f.unpostedLines.End();
    // A split line's rows written with more decimals than the register keeps still add up to its shares.
    Register::HoldLineSharesRead(grid->DataRowCnt() - StatementRows::RowsAddedThisFile() + 1);
  }
  f.ofxBegun = false;

  if (StatementRows::LinesSkippedThisFile()) flags.LinesSkipped = true;
  if (bound.mnuPositions) bound.mnuPositions->Visible = false;
  progress.reset();
  held.reset();
  BusyPointer::PleaseWaitOff();
  if (file) failed(kv::RunStep("closing", [&] { file->Close(); }, ask));
}

std::string TransactionLineAccount(std::string_view line, std::string_view id, bool unpostedFile) {
  // The account is the line's first field: the others are its reader's to split.
  if (unpostedFile) return TextFields::FirstFieldDelimited(line, ",");
  if (id == "MSPW") return MspwReader::MspwLineAccount(line);
  if (isFixedRecordId(id)) return kv::Trim(kv::MidChars(line, 1, 8));
  if (id == "BAA") return BrokerCsvReader::BaaLineAccount(line);
  kv::MsgBox("Invalid Broker id: " + std::string(id) + " for data" + CrLf + std::string(line));
  kv::EndProgramNow(kv::EndReason::AfterFailure);
}

std::string DailyFileName(const std::string& name, kv::DateValue date, std::string_view id) {
  if (name.size() < 10) return "";
  const std::string digits = id == "SB" ? kv::Format(date, "yymmdd") : kv::Format(date, "mmddyy");
  return name.substr(0, name.size() - 10) + digits + name.substr(name.size() - 4);
}

void ViewTransactionFile() {
  const std::string file = Register::GetTransactionFileName();
  if (file.empty()) {
    kv::MsgBox("no Broker Transaction file name set");
    return;
  }
  Launchers::ViewFileInNotepad(file, "Broker Transaction File", 0);
}

void ShowImportColumns(bool show) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  {
    const Register::HeldRedraw held(grid);
    for (int col = 1; col <= kImportColumns; ++col) grid.ColHidden(col) = !show;
  }
  if (show) grid.SetActiveCell(1, grid.ActiveRow());
}

void SetupImportColumns() { Register::LayoutRegisterColumns(Register::RegisterGrid(), 1, 15); }

std::string EnterBankAccountNumber(const std::string& defaultNumber, const std::string& title) {
  return kv::InputBox("Enter " + std::string(kAccountCaption) + ":" + CrLf +
                          "(Normally the 16 digit number for a credit card)",
                      title, defaultNumber);
}

void EditBankAccountNumber() {
  const std::string answer =
      EnterBankAccountNumber(Register::GetBankAccountNumber(), "Edit " + std::string(kAccountCaption));
  if (answer.empty()) return;
  Register::SetBankAccountNumber(answer);
  Register::SaveBankAccountNumber(Session::JournalAccountNo(), answer);
}

void DeleteBankAccountNumber() {
  const std::string title = "Delete " + std::string(kAccountCaption);
  const std::string number = EnterBankAccountNumber("", title);
  if (number.empty()) return;
  const int answer = kv::MsgBox("Do you want to remove the " + std::string(kAccountCaption) + ":" + CrLf + "     " +
                                    number + CrLf + "from the list?",
                                kv::mb::YesNoCancel | kv::mb::DefaultButton2, title);
  if (answer == kv::mb::Yes) RegisterOptions::DeleteOptionsSection(number);
}

void ShowTrnOptionsDialog() {
  static bool open = false;  // the window is modal; a second call while it shows is refused
  if (Register::GetBankId().empty()) {
    kv::MsgBox("Select " + std::string(kInstitutionWord));
    if (FileSelectionWindow* selection = FileSelectionWindow::loaded()) {
      kv::CommandButton& change = selection->cmdKVPrices(5);
      if (change.isShown() && change.Enabled()) change.SetFocus();
    }
    return;
  }
  if (open || !bound.showOptionsWindow) return;
  open = true;
  try {
    bound.showOptionsWindow(bound.registerWindow ? bound.registerWindow->Icon() : std::string());
    if (Register::RegisterRememberPayCheckBox()) RegisterOptions::KVTrnOptionsSetchkRememberPayCaption();
  } catch (...) {
    open = false;
    throw;
  }
  open = false;
}

void SetLongLoadBytes(std::uint64_t bytes) { longLoadBytes = bytes; }

void reset() {
  bound = {};
  fileSelection = nullptr;
  positions = false;
  lastLoadRead = true;
  longLoadBytes = kLongLoadBytes;
}

}  // namespace StatementLoader
