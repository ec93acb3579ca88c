// Payee numbers and the current payee: the display texts, the index position, the highest and
// the first free payee number (on both engines).
#include "payees/Payees.h"

#include <gtest/gtest.h>

#include "PayeeFixture.h"
#include "ledger/records/PayeeRecords.h"

namespace {

using namespace Payees;

// Trailing blanks are cut from both parts and leading ones kept; the For text, once cut, follows a
// slash unless it is then empty, so "Acme   " with " Shop  " gives "Acme/ Shop", and an empty name
// with "x" gives "/x".
TEST(PayeeDisplayName, ForTextFollowsASlashWhenNotBlank) {
  struct Case {
    const char* name;
    const char* forText;
    const char* shown;
  };
  const Case cases[] = {{"Acme   ", "   ", "Acme"},
                        {"Acme   ", " Shop  ", "Acme/ Shop"},
                        {" Acme", "", " Acme"},
                        {"", "x", "/x"},
                        {"", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(PayeeRecords::PayeeDisplayName(c.name, c.forText), c.shown) << c.name;
}

TEST(PayeeNumberInParens, DigitsWithoutSignOrBlanks) {
  EXPECT_EQ(PayeeNumberInParens(0), "(0)");
  EXPECT_EQ(PayeeNumberInParens(123), "(123)");
  EXPECT_EQ(PayeeNumberInParens(-5), "(5)");
}

class PayeeNumbers : public kvtest::PayeeFixture {
 protected:
  static std::int32_t freeNumber() {
    // -7 is no case's expected result, so a call that left n untouched fails instead of passing by
    // chance.
    std::int32_t n = -7;
    FindFreePayeeNumber(n);
    return n;
  }
};

TEST_P(PayeeNumbers, TheFirstFreeNumberFromOne) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::int32_t expected;
  };
  std::vector<std::int32_t> oneToFive{1, 2, 3, 4, 5};
  // A negative entry takes the number of its absolute value, so {-1, 2} leaves 3 as the first
  // free; 0 is never handed out even when free, and a stray number far past the rest does not hide
  // the gap at 2.
  const Case cases[] = {{"gap", {1, 2, 4, 7}, 3},
                        {"no gap", oneToFive, 6},
                        {"second bitmap word only", {15, 16, 29}, 1},
                        {"marked entries count by their value", {-1, 2}, 3},
                        {"empty", {}, 1},
                        {"payee 0 is never given out", {0, 1}, 2},
                        {"a damaged huge number", {1, 2000000000}, 2}};
  for (const auto& c : cases) {
    index(c.numbers);
    EXPECT_EQ(freeNumber(), c.expected) << c.name;
  }
}

TEST_P(PayeeNumbers, TheStoredIndexIsReadWhenItsCountDiffersAndAFullIndexGivesNothing) {
  index({1, 2});
  // Entry 0 of the index holds its count: a third stored row for payee 3 and a stored count of 3,
  // unlike the 2 in memory, make the stored rows be read again, and 1, 2, 3 leave 4 free.
  exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, 3, 3)");
  exec("UPDATE PayeeIdx SET Pay_No = 3 WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_EQ(freeNumber(), 4);
  EXPECT_EQ(PayeeIndexTable::PayeeIndex()[0], 3);

  // Now stored and memory counts agree at 32000, so the memory index is used; it holds 6 to 32005,
  // and the count of 32000 alone answers 0 although 1 to 5 are unused.
  exec("UPDATE PayeeIdx SET Pay_No = 32000 WHERE Entity_No = 7 AND Index_No = 0");
  auto& idx = PayeeIndexTable::PayeeIndex();
  idx.assign(32001, 0);
  for (int i = 1; i <= 32000; ++i) idx[static_cast<std::size_t>(i)] = i + 5;
  idx[0] = 32000;
  EXPECT_EQ(freeNumber(), 0);
}

TEST_P(PayeeNumbers, IndexPositionAndHighestNumber) {
  // Position 2 is the second number listed, found for payee 9 through its entry -9; the highest
  // number likewise ignores the sign and is 9.
  index({4, -9, 2});
  std::int32_t position = -1, highest = -1;
  current().PayNo = 9;
  FindPayeeIndex(position);
  EXPECT_EQ(position, 2) << "a marked entry is found by its value";
  current().PayNo = -9;
  FindPayeeIndex(position);
  EXPECT_EQ(position, 0) << "a memo payee is never in the index";
  current().PayNo = 5;
  FindPayeeIndex(position);
  EXPECT_EQ(position, 0);
  HighestPayeeNumber(highest);
  EXPECT_EQ(highest, 9);
  index({});
  HighestPayeeNumber(highest);
  EXPECT_EQ(highest, 0);
}

// Read whole; written as changed, another user's change of its name meanwhile kept.
TEST_P(PayeeNumbers, TheCurrentPayeeIsReadAndItsChangeWritten) {
  // The fields are, in order, PayNo, Name, For, PayeePayor and SetNo, as the checks below read
  // them back.
  addPayees({{12, "Acme", "Shop", 2, 40}});
  current() = {};
  current().PayNo = 12;
  ReadCurrentPayee();
  EXPECT_EQ(current().Name, "Acme");
  EXPECT_EQ(current().For, "Shop");
  EXPECT_EQ(current().PayeePayor, 2);
  EXPECT_EQ(current().SetNo, 40);
  // The record as read is kept so the write can tell which fields were changed here.
  const PayeesTable::PayeeRecord asRead = current();
  current().SetNo = 41;
  // Another user renames the payee between the read and the write; only SetNo differs from asRead,
  // so the new name must survive.
  exec("UPDATE Payee SET Pay_Name = 'Acme Co' WHERE Entity_No = 7 AND Pay_No = 12");
  EXPECT_TRUE(WriteCurrentPayeeChanges(asRead));
  EXPECT_EQ(rows("SELECT Pay_Name, Set_No FROM Payee WHERE Entity_No = 7 AND Pay_No = 12"), (kvtest::EntityFixture::Rows{{"Acme Co", "41"}}));
  EXPECT_EQ(current().Name, "Acme Co") << "memory as stored";
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeNumbers, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
