#include "platform/shell/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <thread>

extern char** environ;

namespace kv {
namespace {

class DesktopRunner final : public ShellRunner {
 public:
  bool OpenDocument(const std::string& pathOrUrl) override {
    long pid = StartProgram({"xdg-open", pathOrUrl});
    if (pid == 0) return false;
    // xdg-open hands the document on and ends; collect it so that no zombie stays behind.
    std::thread([pid] { waitpid(static_cast<pid_t>(pid), nullptr, 0); }).detach();
    return true;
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
