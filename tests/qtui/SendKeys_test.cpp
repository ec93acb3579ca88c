/*
 * Checks that parseSendKeys gives one entry per key: a braced name picks a key, "+", "%" and "^"
 * put Shift, Alt or Control on the key after them, and an unknown name gives no keys.
 */
#include "qtui/SendKeys.h"

#include <gtest/gtest.h>

namespace {

using kv::qt::parseSendKeys;

TEST(SendKeys, NamedKeysModifiersAndCharacters) {
  auto k = parseSendKeys("{Enter}");
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].key, Qt::Key_Return);

  // The modifier signs add no entry of their own, so two keys give a size of 2; names match in
  // mixed and upper case alike.
  k = parseSendKeys("+{F4}%{DOWN}");
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].key, Qt::Key_F4);
  EXPECT_EQ(k[0].modifiers, Qt::ShiftModifier);
  EXPECT_EQ(k[1].key, Qt::Key_Down);
  EXPECT_EQ(k[1].modifiers, Qt::AltModifier);

  k = parseSendKeys("^va");
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].key, Qt::Key_V);
  EXPECT_EQ(k[0].modifiers, Qt::ControlModifier);
  EXPECT_TRUE(k[0].text.isEmpty());
  EXPECT_EQ(k[1].modifiers, Qt::NoModifier);  // a modifier applies to one key only
  EXPECT_EQ(k[1].text, "a");

  EXPECT_TRUE(parseSendKeys("{NOSUCHKEY}").empty());
  EXPECT_EQ(parseSendKeys("{LEFT}")[0].key, Qt::Key_Left);
}

}  // namespace
