// galdrin's demo statement, its transfer from checking (5,000.00 on 03/02) matched at the load
// with the ledger's transfer, which another user edits before the post: every edit and pair of
// edits down every road ends with the transfer in the ledger once, or waiting for the user, never
// twice (AnotherUsersEditsFixture.h).
#include "broker/BrokerWindowFixture.h"
#include "register/AnotherUsersEditsFixture.h"

namespace {

using kvtest::Road;

class AnotherUsersEdits : public kvtest::AnotherUsersEdits<kvtest::BrokerWindowTest> {
 protected:
  MatchedLine matchedLine() const override { return {"TRANSFER FROM CHECKING", 500000, "Check_No < 0 AND Amount = 5000", "Main Street Bank"}; }
};

TEST_P(AnotherUsersEdits, PostWithAStatusToCarry) { runTable(Road::Post, true); }
TEST_P(AnotherUsersEdits, PostOfEqualStatus) { runTable(Road::Post, false); }
TEST_P(AnotherUsersEdits, BlockPostWithAStatusToCarry) { runTable(Road::BlockPost, true); }
TEST_P(AnotherUsersEdits, BlockPostOfEqualStatus) { runTable(Road::BlockPost, false); }
TEST_P(AnotherUsersEdits, SecondPostWithAStatusToCarry) { runTable(Road::SecondPost, true); }
TEST_P(AnotherUsersEdits, SecondPostOfEqualStatus) { runTable(Road::SecondPost, false); }
TEST_P(AnotherUsersEdits, SaveOpenPostWithAStatusToCarry) { runTable(Road::SaveOpenPost, true); }
TEST_P(AnotherUsersEdits, SaveOpenPostOfEqualStatus) { runTable(Road::SaveOpenPost, false); }

INSTANTIATE_TEST_SUITE_P(Engines, AnotherUsersEdits, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
