#include "support/TwoPrograms.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"

namespace kvtest {
namespace {

OtherProgram* current = nullptr;

}  // namespace

// Makes the other program the running one for as long as the two work.
struct OtherProgramScope {
  explicit OtherProgramScope(OtherProgram& other) { current = &other; }
  ~OtherProgramScope() { current = nullptr; }
  OtherProgramScope(const OtherProgramScope&) = delete;
  OtherProgramScope& operator=(const OtherProgramScope&) = delete;
};

OtherProgram* OtherProgram::running() { return current; }

void OtherProgram::tell() {
  const char word = 't';
  // Never blocks nor raises SIGPIPE: an ended program hears nothing, and one that has a socket's
  // worth of word waiting misses nothing by one more.
  while (send(socket_, &word, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
}

bool OtherProgram::hear() {
  if (ended_) return false;
  char word = 0;
  for (;;) {
    const ssize_t got = recv(socket_, &word, 1, 0);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

bool OtherProgram::hearNews() {
  char word[256];
  while (!ended_) {
    const ssize_t got = recv(socket_, word, sizeof word, MSG_DONTWAIT);
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    ended_ = true;
  }
  return hear();
}

StopBeforeReplacing::StopBeforeReplacing(std::string file, OtherProgram& other) : file_(std::move(file)) {
  kv::SetReplaceFileHook([this, &other](const std::string& replaced) {
    if (replaced != file_ || std::exchange(stopped_, true)) return;
    other.tell();
    other.hear();
  });
}

StopBeforeReplacing::~StopBeforeReplacing() { kv::SetReplaceFileHook({}); }

LockWaits::LockWaits(Until until, OtherProgram& other) {
  kv::SetLockWaitHook([until, &other](bool first) {
    if (until == Until::AtOnce) return false;
    if (first) other.tell();
    // Tried again until the other has renamed its file and let go: a moment of its work.
    std::this_thread::yield();
    return true;
  });
}

LockWaits::~LockWaits() { kv::SetLockWaitHook({}); }

int UnattendedBackend::MsgBox(const std::string& prompt, int style, const std::string&) {
  if (answers)
    if (const std::optional<int> answer = answers(prompt, style)) return *answer;
  if ((style & kv::mb::ButtonsMask) == kv::mb::YesNo) {
    busyQuestions.push_back(prompt);
    return kv::mb::Yes;
  }
  otherBoxes.push_back(prompt);
  return kv::mb::Abort;
}

void UnattendedBackend::Wait(double seconds) {
  if (waits_ == Waits::Real) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  if (OtherProgram* other = OtherProgram::running()) other->hearNews();
}

TwoOutputs RunTwoPrograms(const std::string& scratchFile, const std::function<void(const std::string& who)>& connect,
                          const std::function<std::string(const std::string& who, OtherProgram& other)>& work) {
  // Both connect first, one after the other (opening a ledger is not what is tested), then start
  // together: the child says it is ready, the parent connects and says go. Word between the two
  // passes through a socket pair: an end that closes (its program has ended) ends the other's
  // waits.
  int ready[2], go[2], words[2];
  if (pipe(ready) != 0 || pipe(go) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, words) != 0) return {};
  char byte = 'x';
  const pid_t child = fork();
  if (child == -1) return {};
  if (child == 0) {
    // Whatever happens, the child leaves here: an exception must not run the rest of the tests in it.
    close(ready[0]);
    close(go[1]);
    close(words[0]);
    OtherProgram parent(words[1]);
    try {
      connect("second");
      (void)!write(ready[1], &byte, 1);
      (void)!read(go[0], &byte, 1);
      const OtherProgramScope working(parent);
      std::ofstream(scratchFile) << work("second", parent);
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
  close(words[1]);
  OtherProgram second(words[0]);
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
  {
    const OtherProgramScope working(second);
    run([&] { out.first = work("first", second); });
  }
  // The child's waits for word from this program end here.
  for (int fd : {ready[0], go[0], go[1], words[0]}) close(fd);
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
