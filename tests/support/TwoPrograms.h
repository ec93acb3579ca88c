// Two copies of the program at work on one ledger at the same moment: this process and a child
// of it, each on a connection of its own, started together once both have connected. Used by the
// tests and the benchmarks of two users posting at once.
//
// Rules of the unattended backend both copies run with: every wait really passes, at the given
// fraction of its length; a Yes/No question (the database is busy) is counted and answered Yes;
// any other message box is recorded as a fault and answered Abort.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"

namespace kvtest {

class UnattendedBackend final : public kv::Backend {
 public:
  explicit UnattendedBackend(double waitFactor = 1.0) : waitFactor_(waitFactor) {}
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

  std::vector<std::string> busyQuestions;
  std::vector<std::string> otherBoxes;

 private:
  double waitFactor_;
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
                          const std::function<std::string(const std::string& who)>& work);

}  // namespace kvtest
