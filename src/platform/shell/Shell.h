// Hands documents and programs to the desktop: opening a file or web address with its default
// program, and starting a program from an argument vector. No command line is ever built or
// given to a shell, so names with blanks, quotes or other marks reach the program as they are.
// The runner is replaceable: tests install a recorder and nothing is really started.
#pragma once

#include <string>
#include <vector>

namespace kv {

class ShellRunner {
 public:
  virtual ~ShellRunner() = default;
  // Opens a file path or a URL with the desktop's default program; false when that failed.
  virtual bool OpenDocument(const std::string& pathOrUrl) = 0;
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

inline bool OpenDocument(const std::string& pathOrUrl) { return shellRunner().OpenDocument(pathOrUrl); }
inline long StartProgram(const std::vector<std::string>& argv) { return shellRunner().StartProgram(argv); }

}  // namespace kv
