// The broker edition's split lines through the unposted file (SplitLineChoicesFixture): the sale
// split by amount and with shares typed and a commission, the buy and the dividend, with rows posted
// before the save, unmarked, waiting or kept marked, saved once or three times: each file holds the
// line's rows as the version before writes them, and opened here each row keeps the user's choice.
// That version wrote the user's cleared Post? box after field 15 where the note held the line's
// posted figures, where the version before passes over it: it sold the 400.00 the user had left.
#include <gtest/gtest.h>

#include "broker/BrokerWindowFixture.h"
#include "register/SplitLineChoicesFixture.h"

namespace {

class SplitLineChoices : public kvtest::SplitLineChoices<kvtest::BrokerWindowTest> {};

TEST_P(SplitLineChoices, EachRowKeepsTheUsersChoiceInEveryVersionsReading) {
  expectTheTable(kvtest::BrokerChoicesCases());
}

INSTANTIATE_TEST_SUITE_P(Engines, SplitLineChoices, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
