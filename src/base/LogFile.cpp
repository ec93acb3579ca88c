#include "base/LogFile.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace LogFile {

void WriteLogFile(const std::string& path, const std::string& text, int append) {
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + e.description() + kv::StrForm(e.number()) +
                                                   " writing log file " + path,
                                               kv::mb::AbortRetryIgnore));
  };
  kv::RunStep("writing the log file", [&] {
    if (append) kv::AppendToFile(path, text + "\r\n");
    else kv::ReplaceFile(path, text + "\r\n", kv::FileModeOr(path, 0644));
  }, ask);
}

}  // namespace LogFile
