// korvane's demo statement, its rows prepared (the fuel split into two lines, the new check waiting
// for the user's check, the bank's fee waiting and chosen again by the user's click), then moved
// through by generated sequences of ordinary motions: Post does what it does straight after the
// load (RegisterMotionsFixture.h).
#include "register/RegisterMotionsFixture.h"

namespace {

class RegisterMotions : public kvtest::RegisterMotions<kvtest::RegisterWindowTest> {
 protected:
  void prepareRows() override {
    split(rowNamed("GAS-N-GO #1234"), {"30.00"});
    leaveWaiting(rowNamed("MONTHLY SERVICE FEE"), true);
    leaveWaiting(rowNamed("CHECK 1004"), false);
  }
};

TEST_P(RegisterMotions, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(16, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
