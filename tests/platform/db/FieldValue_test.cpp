// A field's value keeps what it was given, whichever way it holds it (a short text inside the
// value, a longer one in a piece of its own, a number), through copies, moves and assignments.
#include "platform/db/FieldValue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/RuntimeError.h"

namespace {

using kv::FieldValue;
using Kind = FieldValue::Kind;

// One value to check: how it was built, the kind it must report and the text toText must give
// back; the operator<< lets gtest print the case by its name instead of as raw bytes.
struct Case {
  const char* name;
  FieldValue value;
  Kind kind;
  std::string text;
  friend std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }
};

// Built afresh on each call, so the outer and inner loops each hold their own values. The texts of
// 0, 15, 16 and 300 bytes cover short and long text. The integer is one beyond 2^53, which a
// double cannot hold exactly, so its exact digits show it is kept as an integer.
std::vector<Case> cases() {
  return {
      {"null", FieldValue(), Kind::Null, ""},
      {"empty text", FieldValue(""), Kind::Text, ""},
      {"fifteen bytes", FieldValue("123456789012345"), Kind::Text, "123456789012345"},
      {"sixteen bytes", FieldValue("1234567890123456"), Kind::Text, "1234567890123456"},
      {"long name", FieldValue(std::string(300, 'x')), Kind::Text, std::string(300, 'x')},
      {"inner zero byte", FieldValue(std::string("a\0b", 3)), Kind::Text, std::string("a\0b", 3)},
      {"integer", FieldValue(-9007199254740993LL), Kind::Integer, "-9007199254740993"},
      {"double", FieldValue(-12.5), Kind::Double, "-12.5"},
  };
}

TEST(FieldValue, KeepsItsKindAndTextThroughCopiesMovesAndAssignments) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.kind(), c.kind);
    EXPECT_EQ(c.value.toText(), c.text);
    // text() gives the held text only for a Text value; for Null and numbers it must be empty,
    // while toText still renders the number.
    EXPECT_EQ(std::string(c.value.text()), c.kind == Kind::Text ? c.text : std::string());
    FieldValue copy(c.value);
    EXPECT_EQ(copy, c.value);
    FieldValue moved(std::move(copy));
    EXPECT_EQ(moved.toText(), c.text);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): a moved-from value is Null
    // Assigned over every other kind of value, and over itself.
    for (const Case& other : cases()) {
      // Each value is written over every kind of target, short text over long and back included,
      // first by copy assignment and then by move assignment from a temporary.
      FieldValue target = other.value;
      target = c.value;
      EXPECT_EQ(target, c.value) << "over " << other.name;
      FieldValue movedOver = other.value;
      movedOver = FieldValue(c.value);
      EXPECT_EQ(movedOver, c.value) << "moved over " << other.name;
    }
    // Assigning a value to itself through a reference must leave it unchanged, whichever way it
    // holds its content.
    FieldValue self = c.value;
    const FieldValue& alias = self;
    self = alias;
    EXPECT_EQ(self, c.value);
  }
}

TEST(FieldValue, EqualsOnlyAValueOfItsKindAndContent) {
  // Equality compares kind before content, so Null differs from empty text, 5 from 5.0 and "5"
  // from 5.
  EXPECT_NE(FieldValue(), FieldValue(""));
  EXPECT_NE(FieldValue(5), FieldValue(5.0));
  EXPECT_NE(FieldValue("5"), FieldValue(5));
  EXPECT_EQ(FieldValue(std::string(40, 'a')), FieldValue(std::string(40, 'a')));
  EXPECT_NE(FieldValue(std::string(40, 'a')), FieldValue(std::string(39, 'a') + "b"));
  EXPECT_NE(FieldValue("123456789012345"), FieldValue("1234567890123456"));
  // Reading a number from text skips surrounding blanks, even twenty of them, but any other
  // character left over throws RuntimeError, as does a Null value.
  EXPECT_EQ(FieldValue(" 12.5 ").toDouble(), 12.5);
  EXPECT_EQ(FieldValue(std::string(20, ' ') + "7").toInteger(), 7);
  EXPECT_THROW(FieldValue("12a").toDouble(), kv::RuntimeError);
  EXPECT_THROW(FieldValue().toDouble(), kv::RuntimeError);
  EXPECT_EQ(sizeof(FieldValue), 16u) << "a read of many rows holds one per column of every row";
}

}  // namespace
