// The free account number: the lowest number from 2 up that the account index does not hold.
#include "accounts/FreeAccountNumber.h"

#include "AccountFixture.h"
#include "base/Session.h"

namespace {

using kvtest::AccountFixture;

// Each test loads the index with `index()` and then reads the result with `freeNumber()`, so every
// case starts from a fresh stored index for entity 7.
class FreeAccountNumberTest : public AccountFixture {
 protected:
  // A fresh stored index of these numbers, loaded into AccountIndex.
  void index(const std::vector<std::int32_t>& numbers) {
    exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
    if (!numbers.empty()) addIndex(numbers);
    // The program's copy is reset to 101 zeros before the load, so a case never sees entries left
    // over from the one before.
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  static std::int32_t freeNumber() {
    // The result starts at -7, which no expected value equals, so a call that leaves it unchanged
    // fails the check.
    std::int32_t result = -7;
    FreeAccountNumber::FindFreeAcctIndex(result);
    return result;
  }
};

// Both ends are included: Range(2, 16) gives 15 numbers, and `from` above `to` gives an empty
// vector.
std::vector<std::int32_t> Range(std::int32_t from, std::int32_t to) {
  std::vector<std::int32_t> v;
  for (std::int32_t n = from; n <= to; ++n) v.push_back(n);
  return v;
}

TEST_P(FreeAccountNumberTest, LowestGapFromTwo) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::int32_t expected;
  };
  // Case "gap": 2 and 3 are held and 5 is held, so 4 is the lowest free number from 2 up.
  const Case cases[] = {
      {"empty", {}, 2},
      {"gap", {5, 2, 3}, 4},
      {"no gap", Range(1, 10), 11},
      {"only 1", {1}, 2},
      {"only 3", {3}, 2},
      {"word boundary free below", {15, 16}, 2},
      {"word boundary", Range(2, 16), 17},
      {"zero and negative entries mark nothing", {0, -5, 2}, 3},
      {"a damaged huge number", {2, 2000000000, 3}, 4},
  };
  for (const auto& c : cases) {
    index(c.numbers);
    EXPECT_EQ(freeNumber(), c.expected) << c.name;
  }
}

TEST_P(FreeAccountNumberTest, AFullIndexGivesNothing) {
  // The count row alone says 30000: the program's index agrees with it, so nothing is reloaded.
  addIndex({});
  exec("UPDATE AccountIdx SET Account_No = 30000 WHERE Entity_No = 7 AND Index_No = 0");
  auto& idx = AccountIndexCache::AccountIndex();
  // Index entry 0 holds the count; entries 1 to 30000 hold their own numbers, except entry 500.
  idx = Range(0, 30000);
  idx[0] = 30000;
  idx[500] = 40000;  // with a gap at 500
  EXPECT_EQ(freeNumber(), 0);
  // With the count lowered to 29999 in both copies, the gap at 500 is found.
  idx[0] = 29999;
  exec("UPDATE AccountIdx SET Account_No = 29999 WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_EQ(freeNumber(), 500);
}

TEST_P(FreeAccountNumberTest, AStoredIndexOfAnotherCountIsReadFirst) {
  index({2, 3});
  // The stored count 3 and the new row 4 differ from the loaded copy, so the stored index is read:
  // 2, 3 and 4 are held, giving 5.
  exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 3, 4)");
  exec("UPDATE AccountIdx SET Account_No = 3 WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_EQ(freeNumber(), 5);
  EXPECT_EQ(AccountIndexCache::AccountIndex()[0], 3);
}

TEST_P(FreeAccountNumberTest, MoreLiveAccountsThanTheIndexIsWarnedOfInTestModeOnly) {
  addAccounts({{2, "A"}, {3, "B"}, {4, "C"}, {5, "~Del~D (5)"}});
  index({2});
  EXPECT_EQ(freeNumber(), 3);  // outside test mode: no message
  // Setting element 16 to 9 turns on the test mode that the warning needs.
  Session::EntitySettings()[16] = 9;
  ui->expectMsgBox("Count of Accounts( 3) greater than Account Index( 2)\r\n\r\nRecommend running Rebuild Account Index.",
                   kv::mb::OK, kv::mb::OKOnly);
  EXPECT_EQ(freeNumber(), 3);
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, FreeAccountNumberTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
