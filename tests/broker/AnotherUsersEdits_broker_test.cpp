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
// The row a post left waiting, clicked, saved and opened: it waits still, pairs with nothing, and no
// status goes into another's transaction; so too where the user entered the line by hand meanwhile,
// and where the row has no payee of its own.
TEST_P(AnotherUsersEdits, WaitingRowMarkedSavedAndOpened) { runTable(Road::ClickedMarkedSaveOpenPost, true); }
TEST_P(AnotherUsersEdits, WaitingRowMarkedAndClearedSavedAndOpened) { runTable(Road::ClickedClearedSaveOpenPost, true); }
TEST_P(AnotherUsersEdits, WaitingRowWithoutAPayeeMarkedSavedAndOpened) {
  runTable(Road::ClickedMarkedSaveOpenPost, true, {.payeeRemembered = false});
}
TEST_P(AnotherUsersEdits, LineEnteredByHandWhileItsRowWaits) { runTable(Road::EnteredByHandSaveOpenPost, true); }
// The line's transaction a memo payee's at the load: another memo payee's entry that takes its freed
// numbers is not the line.
TEST_P(AnotherUsersEdits, PostOfAMemoPayeesTransaction) { runTable(Road::Post, true, {.memoPayee = true}); }

INSTANTIATE_TEST_SUITE_P(Engines, AnotherUsersEdits, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
