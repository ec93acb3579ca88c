/*
 * Appends or replaces the log file inside a step runner, so a failed write shows the
 * Abort/Retry/Ignore box. Every path whose step ends other than Done is remembered in a
 * process-wide set, and later calls for that path return at once. reset empties the set.
 */
#include "base/LogFile.h"

#include <set>

#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace LogFile {
namespace {

// A function-local static, built on first use so no initialisation order between files matters.
std::set<std::string>& unwritable() {
  static std::set<std::string> files;
  return files;
}

}  // namespace

void WriteLogFile(const std::string& path, const std::string& text, int append, unsigned mode) {
  if (unwritable().contains(path)) return;
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + e.description() + kv::StrForm(e.number()) +
                                                   " writing log file " + path,
                                               kv::mb::AbortRetryIgnore));
  };
  const kv::StepOutcome outcome = kv::RunStep("writing the log file", [&] {
    if (append) kv::AppendToFile(path, text + "\r\n", mode);
    else kv::ReplaceFile(path, text + "\r\n", kv::FileModeOr(path, mode));
  }, ask);
  // Only a Done outcome leaves the path writable for the rest of the run.
  if (outcome != kv::StepOutcome::Done) unwritable().insert(path);
}

void reset() { unwritable().clear(); }

}  // namespace LogFile
