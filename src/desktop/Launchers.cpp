#include "desktop/Launchers.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/wait.h>

#include "base/FileChecks.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "desktop/ProgramSettings.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/shell/Shell.h"

namespace Launchers {
namespace {

long calculatorPid = 0;
long notepadPid = 0;

// The desktops' own text editors, the one found first on PATH serving as the editor.
constexpr const char* kTextEditors[] = {"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "pluma",
                                        "xed", "featherpad", "l3afpad", "leafpad", "geany"};

// The desktop's text editor; "" when none is installed.
std::string desktopTextEditor() {
  for (const char* editor : kTextEditors)
    if (!kv::FindProgramOnPath(editor).empty()) return editor;
  return "";
}

// Commands stored for the other desktop name its programs; here they are the desktop's own. The
// editor opens a file in the text editor (the desktop's opener when there is none, which may
// choose another program for the file's kind); with no file it needs the editor itself, and
// without one the command stays as stored, so that its start fails and says so.
std::vector<std::string> desktopArgv(std::vector<std::string> argv) {
  if (argv.empty()) return argv;
  const std::string program = kv::LCase(argv[0]);
  if (program == "calc.exe" || program == "calc") {
    argv[0] = "gnome-calculator";
  } else if (program == "notepad.exe" || program == "notepad") {
    const std::string editor = desktopTextEditor();
    if (!editor.empty()) argv[0] = editor;
    else if (argv.size() > 1) argv[0] = "xdg-open";
  }
  return argv;
}

// The box of OpenWithDesktop: the opener could not be started, or it found no program that
// opened the target.
void NoProgramToOpen(const std::string& target, const std::string& what, const std::string& title, bool openerStarted) {
  kv::MsgBox("No program could be started to open " + what + "\r\n\r\n   " + target + "\r\n\r\n" +
                 (openerStarted ? "The desktop's opener, xdg-open (from xdg-utils), found no program that opened it."
                                : "The desktop's opener, xdg-open (from xdg-utils), could not be started."),
             kv::mb::Exclamation, title);
}

bool stillRunning(long pid) {
  if (pid <= 0) return false;
  int status = 0;
  pid_t r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  if (r == 0) return true;  // our child, not ended yet
  if (r < 0 && errno == ECHILD) return ::kill(static_cast<pid_t>(pid), 0) == 0;
  return false;
}

}  // namespace

long CalculatorProcessId() { return calculatorPid; }
long NotepadProcessId() { return notepadPid; }
void reset() { calculatorPid = notepadPid = 0; }

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::string GetNotepadPath() {
  std::string v = kv::RTrim(ProgramSettings::GetHVWinIniHalvorn("Notepad.Exe"));
  return v.empty() ? "Notepad.Exe" : v;
}

std::string GetNotepadClass() {
  std::string v = kv::RTrim(ProgramSettings::GetHVWinIniHalvorn("Notepad"));
  return v.empty() ? "Notepad" : v;
}

void RunCalculator() {
  RunOrActivate(ProgramSettings::GetCalculatorPath(), "", ProgramSettings::GetCalculatorTitle(), calculatorPid);
}

void RunNotepad(const std::string& file) {
  // No file: the editor starts empty (an empty word would be a file named "" to it).
  const std::string command = file.empty() ? GetNotepadPath() : GetNotepadPath() + " \"" + file + "\"";
  RunOrActivate(command, GetNotepadClass(), "", notepadPid);
}

void ViewFileInNotepad(const std::string& file, const std::string& description, int force) {
  if (FileChecks::FileExists(file) || force != 0) {
    RunNotepad(file);
    return;
  }
  kv::MsgBox(file + "\r\n" + description + " does not exist.");
}

void RunOrActivate(const std::string& command, const std::string& windowClass, const std::string& windowTitle,
                   long& processId) {
  // Another program's window cannot be found and raised from here. A program looked for by its
  // title (the calculator) that still runs is left to the user. One looked for by its class alone
  // (the editor, started on a file) starts again, so the file asked for is always shown.
  if (!windowTitle.empty() && stillRunning(processId)) return;
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    int answer = MessageBoxes::AlertError("Error in Running " + command + "\r\n" + FileErrorTexts::FileErrorAdvice(e));
    // Abort gives up starting the program; it never ends this one, which may hold unsaved work.
    return kv::StepChoiceFromButton(answer);
  };
  // A program known by its class alone (the editor) is named by it in messages, which would
  // otherwise name nothing.
  const std::string description = windowTitle.empty() ? windowClass : windowTitle;
  kv::RunStep("starting", [&] { processId = RunProgram(command, 1, description); }, ask);
}

long RunProgram(const std::string& command, int, const std::string& description) {
  for (;;) {
    long pid = kv::StartProgram(desktopArgv(SplitCommandLine(command)));
    if (pid > 0) return pid;
    const long error = kv::err::FileNotFound;
    if (MessageBoxes::AlertRetryCancel("Error with " + description + "\r\n" + command + "\r\n" +
                                      FileErrorTexts::FileErrorAdvice(error) + "Program may not be installed.") != 1)
      return 0;
  }
}

void RunAndWait(const std::string& command) {
  long pid = kv::StartProgram(desktopArgv(SplitCommandLine(command)));
  if (pid <= 0) throw kv::RuntimeError(kv::err::FileNotFound, kv::ErrorDescription(kv::err::FileNotFound), "while starting " + command);
  while (stillRunning(pid)) kv::backend().Wait(0.05);
}

void ProgramNotInstalledMessage(long errorNumber, const std::string& programFile, const std::string& programTitle) {
  if (errorNumber == kv::err::FileNotFound) {
    MessageBoxes::AlertInfo(programTitle + " is not installed or has not been installed in the correct folder." + "\r\n" +
                           "Using:" + "\r\n" + "     " + programFile);
  } else {
    MessageBoxes::AlertExclamation(FileErrorTexts::FileErrorAdvice(errorNumber) + programTitle + "\r\n" + "Using:" + "\r\n" +
                                  "     " + programFile);
  }
}

void OpenWebAddress(const std::string& description, const std::string& address, const std::string& title) {
  if (kv::MsgBox("Connect to " + description + "?" + "\r\n" + address, 35, title) != kv::mb::Yes) return;
  // The user asked for the page: a desktop without an opener must not leave the answer unheard.
  OpenWithDesktop(address, "the web address", title);
}

bool OpenInBrowser(const std::string& address) {
  const long opener = kv::OpenDocument(address);
  if (opener != 0) WhenOpenerFails(opener, [] {});
  return opener != 0;
}

bool OpenWithDesktop(const std::string& target, const std::string& what, const std::string& title) {
  const long opener = kv::OpenDocument(target);
  if (opener == 0) {
    NoProgramToOpen(target, what, title, false);
    return false;
  }
  WhenOpenerFails(opener, [=] { NoProgramToOpen(target, what, title, true); });
  return true;
}

void WhenOpenerFails(long opener, std::function<void()> tell) {
  auto opened = std::make_shared<std::optional<bool>>();
  kv::backend().WhenDone(
      [opener, opened] {
        *opened = kv::OpenerEnded(opener);
        return opened->has_value();
      },
      [opened, tell = std::move(tell)] {
        if (!**opened) tell();
      });
}

std::string DefaultBrowserPath() { return "xdg-open"; }

void SendMail(const std::string& address, const std::string& subject) { SendMailTo(address, subject); }

void SendMailTo(const std::string& address, const std::string& subject) {
  OpenWithDesktop("mailto:" + address + "?subject=" + subject, "the mail message", "");
}

std::string PathFolder(const std::string& path) {
  std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string PathFileName(const std::string& path) {
  std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string TextAfterLast(const std::string& text, char ch) {
  std::size_t p = text.rfind(ch);
  return p == std::string::npos ? std::string() : text.substr(p + 1);
}

std::string PathExtension(const std::string& path) {
  if (path.empty()) return "";
  return '.' + TextAfterLast(path, '.');
}

}  // namespace Launchers
