#include "platform/shell/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace kv {
namespace {

class DesktopRunner final : public ShellRunner {
 public:
  long OpenDocument(const std::string& pathOrUrl) override { return StartProgram({"xdg-open", pathOrUrl}); }

  std::optional<bool> OpenerEnded(long opener) override {
    int status = 0;
    const pid_t ended = ::waitpid(static_cast<pid_t>(opener), &status, WNOHANG);
    if (ended == 0) return std::nullopt;
    // Collected elsewhere, or no child of ours: nothing is known to have failed.
    if (ended < 0) return true;
    // xdg-open ends with 0 once a program took the document (1 to 4 when it found none, or the
    // program it found did not start).
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  long StartProgram(const std::vector<std::string>& argv) override {
    if (argv.empty()) return 0;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 0;
    return pid;
  }
};

DesktopRunner desktop;
ShellRunner* current = nullptr;

}  // namespace

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string folders = path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the current folder, which is never searched for a program here.
    if (end > start) {
      const std::string candidate = folders.substr(start, end - start) + "/" + name;
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

ShellRunner& shellRunner() { return current ? *current : desktop; }
void setShellRunner(ShellRunner* runner) { current = runner; }

}  // namespace kv
