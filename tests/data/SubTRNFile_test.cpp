/*
 * Tests turning status letters into codes, padding account numbers, and writing, reading and
 * rewriting one transaction on each engine.
 */
#include "data/SubTRNFile.h"

#include "LedgerTables.h"

namespace {

using kvtest::LedgerTables;
using namespace SubTRNFile;

TEST(TrnStatusIndex, LettersToCodes) {
  struct Case {
    const char* letter;
    std::int16_t code;
  };
  const Case cases[] = {{"X", 0}, {"V", 1}, {"C", 2}, {"*", 3}, {"O", 4}, {"T", 6}, {"R", 8},  {"E", 10},
                        {"P", 12}, {"F", 14}, {"c", 2}, {"Z", 2}, {"", 0}, {"Out", 2}, {"XV", 0}};
  for (const Case& c : cases) EXPECT_EQ(TrnStatusIndex(c.letter), c.code) << '"' << c.letter << '"';
}

TEST(RightJustifyAcctNo, NineCharacters) {
  EXPECT_EQ(RightJustifyAcctNo(42), "       42");
  EXPECT_EQ(RightJustifyAcctNo(-42), "      -42");
  EXPECT_EQ(RightJustifyAcctNo(1234), "     1234");
  EXPECT_EQ(RightJustifyAcctNo(123456789), "123456789");
  // Numbers longer than nine characters keep only their last nine.
  EXPECT_EQ(RightJustifyAcctNo(1234567890), "234567890");
}

class TransactionRecords : public LedgerTables {};

TEST_P(TransactionRecords, PostingAMatchedTransactionWritesItsNewStatus) {
  SQLTrnBas::TrnRecord rec{.transNo = SQLTrnBas::GetNextTransNo(), .journal = 1010, .month = 3, .status = 2,
                           .statusLetter = "C", .account = 5100, .amount = 1999};
  // On fresh tables the first transaction number is 1.
  ASSERT_EQ(rec.transNo, 1);
  ASSERT_TRUE(WriteTrnRecord(rec));
  SQLTrnBas::TrnRecord matched;
  ASSERT_TRUE(ReadTrnRecord(1, matched));
  matched.status = TrnStatusIndex("R");
  ASSERT_TRUE(WriteTrnRecord(matched));
  SQLTrnBas::TrnRecord back;
  ASSERT_TRUE(ReadTrnRecord(1, back));
  EXPECT_EQ(back.status, 8);
  // Rewriting with status 8 also changes the stored letter from "C" to "R", while the amount is
  // kept.
  EXPECT_EQ(back.statusLetter, "R");
  EXPECT_EQ(back.amount, 1999);
  // A number never written reads as false.
  EXPECT_FALSE(ReadTrnRecord(2, back));
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionRecords, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
