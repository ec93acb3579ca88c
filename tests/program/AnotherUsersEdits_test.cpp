// korvane's demo statement, its rent check CHECK 1003 matched at the load with ledger transaction
// 29 (Landlord Properties, Rent, 1,450.00), which another user edits before the post: every edit
// and pair of edits down every road ends with the check in the ledger once, or waiting for the
// user, never twice (AnotherUsersEditsFixture.h).
#include "register/AnotherUsersEditsFixture.h"

namespace {

using kvtest::Road;

class AnotherUsersEdits : public kvtest::AnotherUsersEdits<kvtest::RegisterWindowTest> {
 protected:
  MatchedLine matchedLine() const override { return {"CHECK 1003", 145000, "Check_No = 1003", "Landlord Properties/Apt 4B"}; }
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
