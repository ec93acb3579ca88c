// The register window's printing, saving and finding commands: Print New and Existing
// Transactions, Save Unposted Transactions with its Save dialog, Find Next Unresolved, and the
// column widths kept in HVWIN.INI under the window's caption (up to its first " - ").
#include <filesystem>

#include "base/FileChecks.h"
#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "controls/SpreadGridOps.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowHelpers.h"
#include "import/UnpostedFile.h"
#include "platform/forms/Backend.h"
#include "platform/grids/GridPrint.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/PostRun.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"

namespace {

namespace col = Register::col;
constexpr int kSavedColumns = Register::kMaxCols - 1;  // the last column is neither saved nor read

// The Save dialog: the file name (in and out) and whether the user cancelled. A step that fails
// shows its error with the file name and the next step runs; a cancel is silent. A dialog that
// fails (a file it refuses: one of the program's own) shows its error with the file chosen, and
// no file is chosen then, as after a cancel.
void ShowSaveFileDialog(const std::string& initialFolder, std::string& fileName, const std::string& title,
                        const std::string& filter, kv::CommonDialog& dialog, long helpContext, bool& cancelled) {
  cancelled = false;
  bool failed = false;
  auto step = [&](const std::function<void()>& run) {
    try {
      run();
    } catch (const kv::RuntimeError& e) {
      if (e.number() == kv::errCancelSelected) {
        cancelled = true;
        return false;
      }
      kv::MsgBox(e.description() + kv::CrLf + "Error:" + kv::StrForm(e.number()) + kv::CrLf + kv::CrLf + "File name:" + kv::CrLf +
                 fileName);
    }
    return true;
  };
  const std::function<void()> steps[] = {
      [&] { dialog.DefaultExt = "Prn"; },
      [&] { dialog.DialogTitle = title; },
      [&] { dialog.FileName = Launchers::PathFileName(fileName); },
      [&] { dialog.Filter = filter; },
      [&] { dialog.InitDir = initialFolder; },
      // The dialog asks before it replaces a file.
      [&] { dialog.Flags = kv::cdlflags::ShowHelp | kv::cdlflags::OverwritePrompt; },
      [&] { dialog.HelpFile = HelpPages::HelpFilePath(); },
      [&] { dialog.HelpContext = helpContext; },
      [&] { dialog.CancelError = true; },
      [&] {
        try {
          dialog.ShowSave();
        } catch (const kv::RuntimeError& e) {
          if (e.number() != kv::errCancelSelected) {
            fileName = dialog.FileName;
            failed = true;
          }
          throw;
        }
        fileName = dialog.FileName;
      }};
  for (const auto& s : steps)
    if (!step(s)) return;
  if (failed) cancelled = true;
}

}  // namespace

// ---- printing ----

void RegisterWindow::PrintGridCommand(kv::SpreadGrid& grid, kv::Menu& item, kv::Frame& frame) {
  const bool anyShown = &grid == &grdKVTrn ? AnyRegisterRowVisible() : AnyLedgerRowVisible();
  if (!anyShown) {
    kv::MsgBox("No transactions to print.");
    return;
  }
  if (kv::MsgBox(TextEdits::CaptionTextPlain(item.Caption()) + "?", kv::mb::YesNoCancel + kv::mb::Question) != kv::mb::Yes)
    return;
  PrintRegisterGrid(grid, Caption() + "  " + TextEdits::CaptionTextPlain(frame.Caption()));
}

void RegisterWindow::PrintRegisterGrid(kv::SpreadGrid& grid, const std::string& title) {
  grid.PrintOrientation = 2;
  // The title holds the statement's path: it and the date print as they read, never as codes.
  grid.PrintHeader =
      kv::GridHeaderLiteral(title) + "/r" + kv::GridHeaderLiteral(kv::Format(kv::Today(), "Short Date")) + " Page /p";
  grid.PrintFooter = "";
  grid.PrintJobName = title;
  grid.PrintMarginLeft = 0;
  grid.PrintMarginRight = 0;
  grid.PrintMarginTop = 0;
  grid.PrintMarginBottom = 0;
  grid.PrintColHeaders = true;
  grid.PrintRowHeaders = true;
  grid.PrintColor = false;
  grid.PrintGrid = false;
  SpreadGridOps::GridPrint(grid, "Printing " + title);
}

// ---- Save Unposted Transactions ----

void RegisterWindow::SaveUnpostedCommand() {
  const std::string path = PostRun::UnpostedFileName();
  if (path.empty()) return;
  const std::string statement = Register::GetTransactionFileName();
  // A matched row stands for a line in the ledger only while its transaction is there as read:
  // the rows are checked before they are saved, and a row that could not be checked is saved as a
  // line still to post, so that a line another user deleted is never left out of the file.
  const auto saveStatements = [&] {
    UnpostedFile::SaveStatementUnposted(path, statement, "", PostRun::CheckMatchedRows());
  };
  if (!FileChecks::FileExists(path)) {
    saveStatements();
    return;
  }
  const int answer = kv::MsgBox("File already exists!" + std::string(kv::CrLf) + path + kv::CrLf + kv::CrLf + "Write over it?",
                                kv::mb::YesNoCancel + kv::mb::DefaultButton2, TextEdits::MenuCaptionPlain(mnuFileSave));
  if (answer == kv::mb::Yes) {
    saveStatements();
  } else if (answer == kv::mb::No) {
    const std::string other = AskUnpostedFileName();
    if (other.empty()) return;
    // The file the post would write, chosen after all, stays the statement's own.
    if (kv::NamesFile(other, path)) saveStatements();
    else UnpostedFile::SaveUnpostedTransactions(other, PostRun::CheckMatchedRows());
  }
}

std::string RegisterWindow::AskUnpostedFileName() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  const std::string statement = Register::GetTransactionFileName();
  const std::string plain = statement.size() >= 4 ? statement.substr(0, statement.size() - 4) + ".unp" : std::string();
  // Proposed: the name the post itself would write, since the plain one may hold another
  // statement's rows.
  std::string name = PostRun::UnpostedFileName();
  // The dialog opens on the statement's folder: a file's path is no folder to open on, and a name
  // typed there would be joined to it.
  const std::string initialFolder = statement.empty() ? kv::AppPath() : Launchers::PathFolder(statement);
  // The two characters before the six that precede ".unp": "ck" of ck013125.unp.
  const std::string prefix = plain.empty() ? "xx" : plain.size() >= 12 ? plain.substr(plain.size() - 12, 2) : "";
  const std::string filter = "Unposted Files (" + prefix + "*.unp)|" + prefix +
                             "*.unp|Print Files (*.prn)|*.prn|Text Files (*.txt)|*.txt|Comma Delimited (*.csv)|*.csv|"
                             "All Files (*.*)|*.*";
  bool cancelled = false;
  ShowSaveFileDialog(initialFolder, name, TextEdits::MenuCaptionPlain(mnuFileSave), filter, CMDialogSave, 10103,
                     cancelled);
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  return cancelled ? std::string() : name;
}

// ---- Find Next Unresolved ----

void RegisterWindow::FindNextUnresolved() {
  if (grdKVTrn.DataRowCnt() == 0) return;
  SetRegisterCellBold(grdKVTrn, grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow(), false);
  FindNextUnresolvedRow();
  // The row found may lie out of view (above it, after going on from the top): it is shown before
  // its boxes are placed over it.
  grdKVTrn.ShowCell(grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow());
  GoToRegisterCell(grdKVTrn, grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow());
  ShowRegisterRow(grdKVTrn.ActiveRow());
}

void RegisterWindow::FindNextUnresolvedRow() {
  std::int32_t row = grdKVTrn.ActiveRow();
  // A row already worked on in its Account cell or right of it is passed over.
  if (grdKVTrn.ActiveCol() >= col::AccountName) ++row;
  for (;;) {
    for (; row <= grdKVTrn.MaxRows(); ++row) {
      if (Register::GridGetText(col::AccountName, row).empty()) {
        SpreadGridOps::GridSetActiveCell(grdKVTrn, col::AccountName, row);
        return;
      }
    }
    if (kv::MsgBox("No more unresolved" + std::string(kv::CrLf) + "Continue from top?",
                   kv::mb::YesNoCancel + kv::mb::DefaultButton2) != kv::mb::Yes)
      return;
    row = 1;
  }
}

// ---- column widths ----

void RegisterWindow::LoadColumnWidths() {
  const std::string section = WindowHelpers::StripCaptionSuffix(Caption());
  for (int c = kSavedColumns; c >= 1; --c) {
    const std::string value = ProgramSettings::GetHVWinIni(section, std::to_string(c) + "ColWidth");
    if (value.empty()) {
      if (c == kSavedColumns) return;  // nothing was saved
      continue;
    }
    const double width = kv::Val(value);
    if (width < 0) continue;
    grdKVTrn.ColWidth(c) = width;
    grdHVTrn.ColWidth(c) = width;
  }
}

void RegisterWindow::SaveColumnWidths() {
  // A register closed before any load (the file-selection window closed at start) keeps the
  // widths saved by an earlier run.
  if (!columnsLaidOut_) return;
  const std::string section = WindowHelpers::StripCaptionSuffix(Caption());
  kv::ProfileKeys keys;
  for (int c = 1; c <= kSavedColumns; ++c) keys.emplace_back(std::to_string(c) + "ColWidth", kv::StrForm(grdKVTrn.ColWidth(c)));
  ProgramSettings::WriteHVWinIniKeys(section, keys);
}
