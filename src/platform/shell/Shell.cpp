#include "platform/shell/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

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

ShellRunner& shellRunner() { return current ? *current : desktop; }
void setShellRunner(ShellRunner* runner) { current = runner; }

}  // namespace kv
