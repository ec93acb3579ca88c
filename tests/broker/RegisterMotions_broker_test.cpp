// galdrin's demo statement, its rows prepared (the sale split into two lines, the 1,400.00 on an
// expense lending its shares to the other, the buy waiting for the user's check and chosen again by
// the user's click, the dividend waiting, a row the user's click left unmarked), then moved through
// by generated sequences of ordinary motions: Post does what it does straight after the load
// (RegisterMotionsFixture.h).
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
    leaveCleared(0, {sale, sale + 1});
  }
};

TEST_P(RegisterMotions, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(16, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotions, kvtest::AllEngines(), kvtest::EngineName);

// The same statement with the sale split into 1,000.00, 800.00, 400.00 and 200.00, its 1,000.00 and
// 400.00 posted, the rest read back from the unposted file as an earlier version wrote it: the
// 800.00 and the 200.00 (together the posted 1,000.00) wait, paired with nothing, and the user
// marks them.
class RegisterMotionsFromAnEarlierFile : public kvtest::RegisterMotions<kvtest::BrokerWindowTest> {
 protected:
  void prepareRows() override {
    const int sale = rowOfCode("sl");
    split(sale, {"1000", "800", "400"});
    ASSERT_NO_FATAL_FAILURE(postThenOpenAsEarlierFile({sale, sale + 2}));
    chooseWaiting(rowShowing("800.00"), "ACME");
    chooseWaiting(rowShowing("200.00"), "ACME");
  }
};

TEST_P(RegisterMotionsFromAnEarlierFile, NoMotionChangesWhatPostOrASaveDoes) { expectMotionsChangeNothing(8, 40); }

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMotionsFromAnEarlierFile, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
