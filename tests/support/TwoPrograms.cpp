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
  // Both connect first, then start together: the child says it is ready, the parent says go.
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return {};
  char byte = 'x';
  const pid_t child = fork();
  if (child == -1) return {};
  if (child == 0) {
    connect("second");
    (void)!write(ready[1], &byte, 1);
    (void)!read(go[0], &byte, 1);
    std::ofstream(scratchFile) << work("second");
    _exit(0);  // no destructors: the parent's objects are not the child's to end
  }
  connect("first");
  (void)!read(ready[0], &byte, 1);
  (void)!write(go[1], &byte, 1);
  TwoOutputs out;
  out.first = work("first");
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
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
