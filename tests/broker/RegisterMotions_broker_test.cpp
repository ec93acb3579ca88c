// galdrin's demo statement, its rows prepared (the sale split into two lines, the 1,400.00 on an
// expense lending its shares to the other, the buy waiting for the user's check and chosen again by
// the user's click, the dividend waiting), then moved through by generated sequences of ordinary
// motions: Post does what it does straight after the load (RegisterMotionsFixture.h).
#include "broker/BrokerWindowFixture.h"
#include "register/RegisterMotionsFixture.h"

namespace {

class RegisterMotions : public kvtest::RegisterMotions<kvtest::BrokerWindowTest> {
 protected:
  void prepareRows() override {
    const int sale = rowOfCode("sl");
    split(sale, {"1400"});
    giveAccount(sale, "Interest Expense");
    leaveWaiting(rowOfCode("by"), true);
    leaveWaiting(rowOfCode("dv"), false);
  }
};

TEST_P(RegisterMotions, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(16, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
