// korvane's demo statement, its rows prepared (the fuel split into 30.00, 10.00 and 5.67, the 10.00
// left unmarked by the user's click, the new check waiting for the user's check, the bank's fee
// waiting and chosen again by the user's click), then moved
// through by generated sequences of ordinary motions: Post does what it does straight after the
// load (RegisterMotionsFixture.h).
#include "register/RegisterMotionsFixture.h"

namespace {

class RegisterMotions : public kvtest::RegisterMotions<kvtest::RegisterWindowTest> {
 protected:
  void prepareRows() override {
    const int fuel = rowNamed("GAS-N-GO #1234");
    split(fuel, {"30.00", "10.00"});
    leaveCleared(fuel + 1);
    leaveWaiting(rowNamed("MONTHLY SERVICE FEE"), true);
    leaveWaiting(rowNamed("CHECK 1004"), false);
  }
};

TEST_P(RegisterMotions, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(16, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotions, kvtest::AllEngines(), kvtest::EngineName);

// The same statement with the fuel split into 20.00, 20.00 and 5.67, its first 20.00 posted, the
// rest read back from the unposted file as an earlier version wrote it: the second 20.00 waits,
// paired with nothing, and the user gives it and the 5.67 Fuel again and marks it.
class RegisterMotionsFromAnEarlierFile : public kvtest::RegisterMotions<kvtest::RegisterWindowTest> {
 protected:
  void prepareRows() override {
    const int fuel = rowNamed("GAS-N-GO #1234");
    split(fuel, {"20.00", "20.00"});
    ASSERT_NO_FATAL_FAILURE(postThenOpenAsEarlierFile({fuel}));
    giveAccount(rowShowing("5.67"), "Fuel");
    chooseWaiting(rowShowing("20.00"), "Fuel");
  }
};

TEST_P(RegisterMotionsFromAnEarlierFile, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(8, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotionsFromAnEarlierFile, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
