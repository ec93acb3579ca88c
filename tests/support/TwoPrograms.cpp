#include "support/TwoPrograms.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace kvtest {

int UnattendedBackend::MsgBox(const std::string& prompt, int style, const std::string&) {
  if ((style & kv::mb::ButtonsMask) == kv::mb::YesNo) {
    busyQuestions.push_back(prompt);
    return kv::mb::Yes;
  }
  otherBoxes.push_back(prompt);
  return kv::mb::Abort;
}

void UnattendedBackend::Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds * waitFactor_));
}

TwoOutputs RunTwoPrograms(const std::string& scratchFile, const std::function<void(const std::string& who)>& connect,
                          const std::function<std::string(const std::string& who)>& work) {
  // Both connect first, one after the other (opening a ledger is not what is tested), then start
  // together: the child says it is ready, the parent connects and says go.
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return {};
  char byte = 'x';
  const pid_t child = fork();
  if (child == -1) return {};
  if (child == 0) {
    // Whatever happens, the child leaves here: an exception must not run the rest of the tests in it.
    close(ready[0]);
    close(go[1]);
    try {
      connect("second");
      (void)!write(ready[1], &byte, 1);
      (void)!read(go[0], &byte, 1);
      std::ofstream(scratchFile) << work("second");
    } catch (const std::exception& e) {
      std::ofstream(scratchFile) << "ended: " << e.what() << '\n';
      _exit(1);
    }
    _exit(0);  // no destructors: the parent's objects are not the child's to end
  }
  // A parent that fails still starts and waits for the child: a child left waiting for the go
  // would outlive the test and hold its output open. A child that ends early ends the wait for it.
  // The parent keeps its own end of the go pipe, so that telling a child that already ended is no
  // broken pipe.
  close(ready[1]);
  TwoOutputs out;
  const auto run = [&out](const std::function<void()>& step) {
    if (!out.first.empty()) return;
    try {
      step();
    } catch (const std::exception& e) {
      out.first = std::string("ended: ") + e.what() + '\n';
    }
  };
  (void)!read(ready[0], &byte, 1);
  run([&] { connect("first"); });
  (void)!write(go[1], &byte, 1);
  run([&] { out.first = work("first"); });
  for (int fd : {ready[0], go[0], go[1]}) close(fd);
  int status = 0;
  waitpid(child, &status, 0);
  out.childFinished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(scratchFile);
  std::stringstream text;
  text << in.rdbuf();
  out.second = text.str();
  return out;
}

}  // namespace kvtest
