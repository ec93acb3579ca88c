// The program entry and its end (ProgramStart::Main, EndProgram): the start-up in its fixed order,
// from the program-wide values to the register window shown without waiting.
#include "program/ProgramStart.h"

#include <array>

#include "accounts/QualifierTableFile.h"
#include "base/DataFileSpecs.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/HelpPages.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SymbolFile.h"
#include "dialogs/SoftwareUpdate.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "import/FileSelectionWindow.h"
#include "program/AboutWindow.h"
#include "program/CommandLine.h"
#include "program/RegisterWindow.h"
#include "program/StartUpEntity.h"
#include "program/StartUpUser.h"
#include "register/DownloadContext.h"
#include "users/UserProfiles.h"

namespace ProgramStart {
namespace {

// Returns the trimmed value of a key in the [Intl] section, read into an 81-character buffer with
// an empty default; only the first `length` characters the read reports are kept, and a negative
// count keeps none.
std::string intl(const char* key) {
  std::string buffer(81, ' ');
  const long length = kv::GetProfileString("Intl", key, "", buffer, 81);
  return kv::Trim(buffer.substr(0, static_cast<std::size_t>(length < 0 ? 0 : length)));
}

}  // namespace

void ApplyRegionalSeparators() {
  kv::NumberSeparators separators;
  const std::string thousands = intl("sThousand"), decimal = intl("sDecimal"), currency = intl("sCurrency");
  // A separator the file leaves empty, or one equal to the other, would make numbers unreadable;
  // the defaults stay then.
  if (!decimal.empty()) separators.decimal = decimal;
  if (!thousands.empty()) separators.thousands = thousands;
  if (!currency.empty()) separators.currency = currency;
  // The reset puts back all three defaults, the currency too: a file giving "," for both
  // separators and "$" for the currency ends with none of the three.
  if (separators.thousands == separators.decimal) separators = kv::NumberSeparators{};
  kv::SetRegionalSeparators(separators);
}

void KeepProgramFiles() {
  std::string qualifierFile, entityName;
  // Fills qualifierFile, which joins the list below; each path in that list is kept along with the
  // lock file of its folder.
  QualifierTableFile::GetQualifierTableFile(qualifierFile, entityName);
  for (const std::string& file :
       {kv::ResolveSettingsPath(ProgramSettings::GetHVWinIniName()), kv::ResolveSettingsPath(kv::WinIniFileName),
        ProgramSettings::GetHVIniPath(), Session::TransactionOptionsFilePath(), qualifierFile,
        UserProfiles::UserProfileFilePath(), UserProfiles::UserProfileBackupPath(), UserProfiles::UserProfileIniPath(),
        SymbolFile::SymbolFilePath(), SoftwareUpdate::ReminderFilePath()}) {
    kv::KeepAsOwnFile(file);
    // The lock the settings of its folder are saved under: a print over it would end the locks.
    kv::KeepAsOwnFile(kv::FolderLockFile(file));
  }
}

kv::EndReason Main(const std::string& commandLine, const std::string& programName) {
  constexpr kv::EndReason failed = kv::EndReason::AfterFailure;
  const kv::StepAsk ask = MessageBoxes::ErrorNumberAsk();
  // Every start-up step runs through this wrapper with the error-number question; only an Aborted
  // outcome stops the start-up, and every other outcome lets the next step run.
  auto step = [&ask](const std::function<void()>& run) {
    return kv::RunStep("", run, ask) != kv::StepOutcome::Aborted;
  };

  if (!step([] {
        Session::InitProgramWideValues();
        // The current account's name starts as 255 blanks, the width a blank account name is given
        // in the register boxes.
        AccountRecords::CurrentAccount().Name = std::string(255, ' ');
      }))
    return failed;
  if (!step([] {
        // One zeroed classes value is passed to SetFileSpecs and then to ResolveFileSpecs, so the
        // two calls run in this order.
        DataFileSpecs::FileSpecClasses classes{};
        DataFileSpecs::SetFileSpecs(DataFileSpecs::FileSpecs(), classes);
        DataFileSpecs::ResolveFileSpecs(DataFileSpecs::FileSpecs(), classes);
      }))
    return failed;
  // Before any window shows a number.
  if (!step([] { ApplyRegionalSeparators(); })) return failed;

  // These are the values used when the command line leaves them out: journal 0, month 1, entity 0
  // and year 0; ParseCommandLine overwrites them through its reference parameters.
  std::int32_t journal = 0;
  std::int16_t month = 1, entity = 0, year = 0;
  std::string userName, password;
  bool passed = false;
  if (!step([&] { CommandLine::ParseCommandLine(commandLine, journal, month, entity, year, userName, password, passed); }))
    return failed;
  // The refusal check runs outside the step wrapper, so a usage message offers no Retry: its OK
  // box ends the start-up with AfterFailure.
  if (const std::string refusal = CommandLine::StartUpRefusal(passed, month, entity, year, programName);
      !refusal.empty()) {
    kv::MsgBox(refusal, kv::mb::OKOnly);
    return failed;
  }

  std::string entityName;
  if (!step([&] { StartUpEntity::KVReadUser(entityName); })) return failed;
  // Named after the entity: known from here on.
  if (!step([] { KeepProgramFiles(); })) return failed;
  if (!step([&] { Register::InitRegisterIndexes(journal, month); })) return failed;
  if (!step([&] {
        Session::JournalAccountNo() = journal;
        Session::CurrentMonth() = month;
      }))
    return failed;

  // The about box handler is set before the user check, which may open the file selection window.
  FileSelectionWindow::SetAboutBox(AboutWindow::ShowAboutBox);
  RegisterWindow& window = RegisterWindow::instance();
  // The window's menu items and toolbar are passed by address so the user check can act on them
  // before the window shows.
  if (!step([&] {
        StartUpUser::CheckStartUpUser(userName, password,
                                   {.mnuShowToolBar = &window.mnuShowToolBar,
                                    .mnuToolBarCustomize = &window.mnuToolBarCustomize,
                                    .mnuToolBarReset = &window.mnuToolBarReset,
                                    .mnuSoftwareUpdateReminder = &window.mnuSoftwareUpdateReminder,
                                    .mnuHelpUpdateSoftware = &window.mnuHelpUpdateSoftware,
                                    .mnuHelpSendEmail = &window.mnuHelpSendEmail,
                                    .mnuHelpAbout = &window.mnuHelpAbout,
                                    .tbrToolbar = &window.tbrToolBar});
      }))
    return failed;
  // Done is returned right after Show, without waiting for the window to close; a Show that aborts
  // still gives AfterFailure.
  return step([&] { window.Show(); }) ? kv::EndReason::Done : failed;
}

// Help is closed first, because EndProgramNow is the last call and does not return.
void EndProgram() {
  HelpPages::CloseHelp();
  kv::EndProgramNow();
}

}  // namespace ProgramStart
