// Hands documents and programs to the desktop: opening a file or web address with its default
// program, and starting a program from an argument vector. No command line is ever built or
// given to a shell, so names with blanks, quotes or other marks reach the program as they are.
// The runner is replaceable: tests install a recorder and nothing is really started.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

class ShellRunner {
 public:
  virtual ~ShellRunner() = default;
  // Hands a file path or a URL to the desktop's opener, which opens it with its default program:
  // the opener's process id, 0 when the opener could not be started. The opener ends once it has
  // handed the document on, or failed to (no program for it); OpenerEnded tells which.
  virtual long OpenDocument(const std::string& pathOrUrl) = 0;
  // Whether the opener `opener` (from OpenDocument) has ended, asked without waiting: nothing while
  // it runs; then true when it opened the document, false when it failed. Collects the process.
  virtual std::optional<bool> OpenerEnded(long opener) = 0;
  // Starts argv[0] with the arguments (found on PATH when it has no "/"); the process id, or 0
  // when it could not be started.
  virtual long StartProgram(const std::vector<std::string>& argv) = 0;
};

// The runner in force: the desktop's (xdg-open and posix_spawnp) unless one was installed.
ShellRunner& shellRunner();
// Installs a runner; nullptr restores the desktop's. The caller keeps ownership.
void setShellRunner(ShellRunner* runner);

// The path of the program `name` in a folder of PATH (an executable regular file); "" when none
// holds it.
std::string FindProgramOnPath(const std::string& name);

inline long OpenDocument(const std::string& pathOrUrl) { return shellRunner().OpenDocument(pathOrUrl); }
inline std::optional<bool> OpenerEnded(long opener) { return shellRunner().OpenerEnded(opener); }
inline long StartProgram(const std::vector<std::string>& argv) { return shellRunner().StartProgram(argv); }

}  // namespace kv
