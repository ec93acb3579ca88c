// The program entry and its end (KorvaneBas::Main, EndProgram): the start-up in its fixed order,
// from the program-wide values to the register window shown without waiting.
#include <array>

#include "app/AlertBoxBas.h"
#include "app/KVSubBas.h"
#include "app/KorvaneBas.h"
#include "app/WinHelp.h"
#include "app/WinIniHVbas.h"
#include "data/SetFSpecBas.h"
#include "data/SubACTBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/frmKVTrn.h"

namespace KorvaneBas {
namespace {

std::string intl(const char* key) {
  std::string buffer(81, ' ');
  const long length = kv::GetProfileString("Intl", key, "", buffer, 81);
  return kv::Trim(buffer.substr(0, static_cast<std::size_t>(length < 0 ? 0 : length)));
}

}  // namespace

bool StartUpParametersRefused(bool passed, std::int16_t month, std::int16_t entity, std::int16_t year) {
  // Every ledger read is scoped by entity and year, and the month names the posting month: the
  // program never runs on an entity or year of 0 or a month that does not exist.
  return !passed || entity == 0 || year == 0 || month < 1 || month > 12;
}

void ApplyRegionalSeparators() {
  kv::NumberSeparators separators;
  const std::string thousands = intl("sThousand"), decimal = intl("sDecimal"), currency = intl("sCurrency");
  // A separator the file leaves empty, or one equal to the other, would make numbers unreadable;
  // the defaults stay then.
  if (!decimal.empty()) separators.decimal = decimal;
  if (!thousands.empty()) separators.thousands = thousands;
  if (!currency.empty()) separators.currency = currency;
  if (separators.thousands == separators.decimal) separators = kv::NumberSeparators{};
  kv::SetRegionalSeparators(separators);
}

void Main(const std::string& commandLine, const std::string& programName) {
  const kv::StepAsk ask = AlertBoxBas::ErrorNumberAsk();
  auto step = [&ask](const std::function<void()>& run) {
    return kv::RunStep("", run, ask) != kv::StepOutcome::Aborted;
  };

  if (!step([] {
        InitProgramWideValues();
        SubACTBas::CurrentAccount().Name = std::string(255, ' ');
      }))
    return;
  if (!step([] {
        SetFSpecBas::FileSpecClasses classes{};
        SetFSpecBas::SetFileSpecs(SetFSpecBas::FileSpecs(), classes);
        SetFSpecBas::ResolveFileSpecs(SetFSpecBas::FileSpecs(), classes);
      }))
    return;
  // Before any window shows a number.
  if (!step([] { ApplyRegionalSeparators(); })) return;

  std::int32_t journal = 0;
  std::int16_t month = 1, entity = 0, year = 0;
  std::string userName, password;
  bool passed = false;
  if (!step([&] { ParseCommandLine(commandLine, journal, month, entity, year, userName, password, passed); }))
    return;
  if (StartUpParametersRefused(passed, month, entity, year)) {
    kv::MsgBox(UsageMessage(programName), kv::mb::OKOnly);
    return;
  }

  std::string entityName;
  if (!step([&] { KVSubBas::KVReadUser(entityName); })) return;
  if (!step([&] { KVTrnBas::InitRegisterIndexes(journal, month); })) return;
  if (!step([&] {
        JournalAccountNo() = journal;
        CurrentMonth() = month;
      }))
    return;

  frmKVTrn& window = frmKVTrn::instance();
  if (!step([&] {
        KVSubBas::CheckStartUpUser(userName, password,
                                   {.mnuShowToolBar = &window.mnuShowToolBar,
                                    .mnuToolBarCustomize = &window.mnuToolBarCustomize,
                                    .mnuToolBarReset = &window.mnuToolBarReset,
                                    .mnuSoftwareUpdateReminder = &window.mnuSoftwareUpdateReminder,
                                    .mnuHelpUpdateSoftware = &window.mnuHelpUpdateSoftware,
                                    .mnuHelpSendEmail = &window.mnuHelpSendEmail,
                                    .mnuHelpAbout = &window.mnuHelpAbout,
                                    .tbrToolbar = &window.tbrToolBar});
      }))
    return;
  step([&] { window.Show(); });
}

void EndProgram() {
  WinHelp::CloseHelp();
  kv::EndProgramNow();
}

}  // namespace KorvaneBas
