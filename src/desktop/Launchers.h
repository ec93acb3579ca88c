// Launchers: the calculator and the text editor, starting a program (and waiting for it), web
// addresses and mail through the desktop, and splitting paths. The editor is the desktop's text
// editor (the first of the known ones on PATH) unless HVWIN.INI names another. Programs start from an argument
// vector, never through a shell: a command from the settings is split into words (double quotes
// keep blanks inside a word) and nothing in it is interpreted. Owns the process ids of the
// calculator and the editor started last (0: none).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Launchers {

void RunCalculator();
void RunNotepad(const std::string& file);
void ViewFileInNotepad(const std::string& file, const std::string& description, int force);
std::string GetNotepadPath();
std::string GetNotepadClass();
// Starts the command, unless a window title is given and the process started last under
// processId still runs.
void RunOrActivate(const std::string& command, const std::string& windowClass, const std::string& windowTitle,
                   long& processId);
// The process id, 0 when the user cancelled after a failure.
long RunProgram(const std::string& command, int windowStyle, const std::string& description);
// Starts the command and serves window events until it ends. RuntimeError 53 when it cannot start.
void RunAndWait(const std::string& command);
void ProgramNotInstalledMessage(long errorNumber, const std::string& programFile, const std::string& programTitle);
void OpenWebAddress(const std::string& description, const std::string& address, const std::string& title);
// Hands the address to the desktop's opener without a word; false when the opener could not be
// started.
bool OpenInBrowser(const std::string& address);
// Opens a file, or a web or mail address, with the desktop's program for it. When the desktop's
// opener cannot be started, an exclamation box titled `title` (the product name when empty) says
// that no program could be started to open `what` (e.g. "the help page"), naming `target`; false
// then. When the opener starts but fails (it finds no program for the target), the same box says
// so once the opener has ended, while the program goes on meanwhile.
bool OpenWithDesktop(const std::string& target, const std::string& what, const std::string& title);
// Runs `tell` as an event once the opener (kv::OpenDocument) has ended without opening its
// document; the opener is collected either way. Returns at once.
void WhenOpenerFails(long opener, std::function<void()> tell);
// The program that opens web addresses: the desktop's opener. Creates and deletes no file.
std::string DefaultBrowserPath();
void SendMail(const std::string& address, const std::string& subject);
void SendMailTo(const std::string& address, const std::string& subject);

// Paths split at "/" (and "\", which stored paths may hold).
std::string PathFolder(const std::string& path);
std::string PathFileName(const std::string& path);
std::string PathExtension(const std::string& path);
std::string TextAfterLast(const std::string& text, char ch);

// The words of a command line: blanks separate words, double quotes group them.
std::vector<std::string> SplitCommandLine(const std::string& command);

// The remembered process ids (for tests).
long CalculatorProcessId();
long NotepadProcessId();
void reset();

}  // namespace Launchers
