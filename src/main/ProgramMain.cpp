#include "main/ProgramMain.h"

#include <QApplication>
#include <filesystem>

#include "base/Edition.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "program/CommandLine.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"

int RunProgram(int argc, char** argv) {
  // The host hands the words over as the program's arguments; Main reads them as one text. The
  // password word leaves the argument list at once, so no other user sees it in the process list.
  const std::string commandLine = CommandLine::JoinArguments(argc, argv);
  CommandLine::WipePasswordArgument(argc, argv);
  QApplication app(argc, argv);
  kv::qt::QtBackend ui;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(QCoreApplication::applicationDirPath().toStdString());
  const std::string programName = std::filesystem::path(argc > 0 ? argv[0] : "korvane").stem().string();
  const kv::EndReason started = ProgramStart::Main(commandLine, programName);
  // Closing the register window ends the process (EndProgram); without a window there is
  // nothing to wait for. A start a failure ended says so in the exit status.
  if (started == kv::EndReason::Done && !kv::Forms().empty()) app.exec();
  RegisterWindow::release();
  return kv::ExitStatus(started);
}
