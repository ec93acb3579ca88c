// Two copies of the program at work on one ledger at the same moment: this process and a child
// of it, each on a connection of its own, started together once both have connected. Used by the
// tests and the benchmarks of two users posting at once.
//
// While they work, each program may tell the other of a step done (a row posted, an entry
// removed) and wait for such word from the other, never for a time: a test orders what must come
// first by word, not by how long the other usually takes. A program that has ended tells no more,
// and a wait for word from it ends at once.
//
// Rules of the unattended backend both copies run with: a box the test's `answers` answers takes
// that answer; else a Yes/No question (the database is busy) is counted and answered Yes; any
// other message box is recorded as a fault and answered Abort.
// A wait of the program's (the retry ladder's 1, 2 and 3 s) lasts until the other program has
// told of one more step, so the other has got on meanwhile however slow the machine is; outside
// two programs it passes at once. The benchmarks' waits really pass, as a user's would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"

namespace kvtest {

// The other program of RunTwoPrograms, as one of the two sees it.
class OtherProgram {
 public:
  explicit OtherProgram(int socket) : socket_(socket) {}
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Passes word of one more step to the other program.
  void tell();
  // Waits for word of a step the other told of and this one has not heard of yet (at once when
  // such word is waiting). False once the other has ended and nothing is left to hear.
  bool hear();
  // As hear, for word told from now on: what the other told before is passed over.
  bool hearNews();
  // The other program while two run, in either process; null otherwise.
  static OtherProgram* running();

 private:
  friend struct OtherProgramScope;
  int socket_;
  bool ended_ = false;
};

// While it lives, this program stops once in its replacement of `file` (kv::ReplaceFile), with
// the new bytes written beside the file and not yet renamed over it, as a program between its read
// of a file and its write: it tells the other program and waits for word from it.
class StopBeforeReplacing {
 public:
  StopBeforeReplacing(std::string file, OtherProgram& other);
  ~StopBeforeReplacing();
  StopBeforeReplacing(const StopBeforeReplacing&) = delete;
  StopBeforeReplacing& operator=(const StopBeforeReplacing&) = delete;

 private:
  std::string file_;
  bool stopped_ = false;
};

// While it lives, this program's waits for the lock of a settings folder that the other program
// holds (kv::FolderLock) end as `until` says, by word, never by time: at once, as a wait that
// found the other's save still under way; or once the other has let go, the other told of the
// wait first (a StopBeforeReplacing there hears of it).
class LockWaits {
 public:
  enum class Until { AtOnce, TheOtherLetsGo };
  LockWaits(Until until, OtherProgram& other);
  ~LockWaits();
  LockWaits(const LockWaits&) = delete;
  LockWaits& operator=(const LockWaits&) = delete;
};

class UnattendedBackend final : public kv::Backend {
 public:
  enum class Waits {
    OnTheOtherProgram,  // until the other program tells of a step; at once outside two programs
    Real,               // the seconds asked for (the benchmarks)
  };
  explicit UnattendedBackend(Waits waits = Waits::OnTheOtherProgram) : waits_(waits) {}
  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  bool InputBox(const std::string&, const std::string&, const std::string&, std::string&) override { return false; }
  void formLoaded(kv::Form&) override {}
  void formShown(kv::Form&) override {}
  void runModal(kv::Form&) override {}
  void formHidden(kv::Form&) override {}
  void formUnloaded(kv::Form&) override {}
  void controlAdded(kv::Control&) override {}
  void focusControl(kv::Control&) override {}
  void DoEvents() override {}
  bool InputPending() override { return false; }
  void Wait(double seconds) override;
  void setMousePointer(int) override {}
  void Beep() override {}
  void ClipboardClear() override {}
  std::string ClipboardGetText() override { return {}; }
  void ClipboardSetText(const std::string&) override {}

  // Asked first with each box's prompt and style: an answer it gives is the box's, not counted.
  std::function<std::optional<int>(const std::string& prompt, int style)> answers;
  std::vector<std::string> busyQuestions;
  std::vector<std::string> otherBoxes;

 private:
  Waits waits_;
};

struct TwoOutputs {
  std::string first;   // what work("first") returned, here
  std::string second;  // what work("second") returned, in the child
  bool childFinished = false;
};

// Runs connect(who) in both processes, the child's first, then work(who) in both at the same
// moment. The child's output passes through `scratchFile`. The caller has closed its own connection
// first, so that neither process works on the other's. A work or connect that throws gives
// "ended: " and the error as that program's output.
TwoOutputs RunTwoPrograms(const std::string& scratchFile, const std::function<void(const std::string& who)>& connect,
                          const std::function<std::string(const std::string& who, OtherProgram& other)>& work);

}  // namespace kvtest
