// Account qualifiers: matching names against expressions, the display text, storing a choice, and
// collecting the qualifiers the entity's accounts use (on both engines).
#include "accounts/AccountQualifier.h"
#include "accounts/QualifierMatch.h"

#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "base/Session.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/EntityTable.h"
#include "testui/TestBackend.h"

namespace {

using namespace AccountQualifier;

class Qualifiers : public testing::Test {
 protected:
  Qualifiers() { resetAll(); }
  ~Qualifiers() override { resetAll(); }
  static void resetAll() {
    AccountQualifier::reset();
    Session::reset();
    EntityTable::reset();
    AccountRecords::reset();
  }
  static std::int16_t passes(const std::string& expression, std::int16_t exclude, const std::string& name) {
    Session::QualifierExpression() = expression;
    Session::EntitySettings()[45] = exclude;
    AccountRecords::CurrentAccount().Name = name + std::string(255 - name.size(), ' ');
    std::int16_t p = 1;
    QualifierMatch::MatchAccountQualifier(p);
    return p;
  }
  kv::test::TestBackend ui;
};

struct MatchCase {
  const char* expression;
  std::int16_t exclude;
  const char* name;
  std::int16_t passes;
  friend std::ostream& operator<<(std::ostream& os, const MatchCase& c) {
    return os << "'" << c.expression << "' exclude " << c.exclude << " on '" << c.name << "'";
  }
};

TEST_F(Qualifiers, MatchTermsAgainstQualifiersOrWholeNames) {
  const MatchCase cases[] = {
      {"", 0, "CASH", 1},
      {"", 1, "CASH", 1},                    // no qualifier: every account passes, Exclude or not
      {"BR", 0, "CASH/BRANCH", 1},           // a term is a prefix pattern
      {"br", 0, "CASH/Branch", 1},           // both sides upper-cased
      {"BRANCH2", 0, "CASH/BR", 0},
      {"B", 0, "X/B-EAST", 1},
      {"BR", 0, "CASH", 0},                  // no "/" in the name: a term without "/" never matches
      {"BR", 1, "CASH", 1},                  // ... so Exclude lets it pass
      {"BR", 1, "CASH/BRANCH", 0},
      {"BR", 2, "CASH/BRANCH", 1},           // only an Exclude of exactly 1 inverts
      {"X;BR", 0, "CASH/BRANCH", 1},         // any matching term passes
      {"X+/BR", 0, "CASH/BRANCH", 1},        // "+/" is a separator, its "/" with it
      {"X;/BR", 0, "CASH/BRANCH", 0},        // the second term is "/BR": a whole-name pattern
      {"X;CASH/B", 0, "CASH/BRANCH", 1},     // a term with "/" is matched against the whole name
      {"CASH/B", 0, "CASH/ BRANCH", 0},
      {"A; B", 0, "CASH/BRANCH", 0},         // the blank belongs to the second term
      {"A; B", 0, "CASH/ BRANCH", 1},        // qualifiers keep their leading blanks
      {"A;", 0, "CASH/Q", 1},                // an empty term matches every qualifier not blank
      {"A+/;B", 0, "CASH/Q", 1},
      {"A;", 0, "CASH/   ", 0},
      {"A;", 0, "CASH", 0},
      {"*/", 0, "CASH", 1},                  // names without a qualifier
      {"*/", 0, "CASH/X", 0},
      {"*/", 1, "CASH/X", 1},
      {"[A-C]", 0, "X/BEE", 1},
      {"[A-C]", 0, "X/DEE", 0},
      {"[!A-C]", 0, "X/DEE", 1},
      {"#", 0, "X/7TH", 1},
      {"?E", 0, "X/BEE", 1},
      {"BR", 0, "   /BR", 1},
      {"BR", 0, "CASH/BR/EXTRA", 1},         // the qualifier is everything after the first "/"
  };
  for (const auto& c : cases) EXPECT_EQ(passes(c.expression, c.exclude, c.name), c.passes) << c;
}

TEST_F(Qualifiers, AnInvalidPatternMatchesNothingAndIsReportedOncePerExpression) {
  const std::string message =
      "Invalid Account qualifier:\r\n     [A-\r\nInvalid pattern string\r\n\r\nReenter qualifier such as /[A-C] for "
      "/A thru /C.";
  ui.expectMsgBox(message);
  EXPECT_EQ(passes("[A-", 0, "X/A"), 0);
  EXPECT_EQ(passes("[A-", 0, "X/B"), 0);  // the same expression: no second message
  ui.expectMsgBox("Invalid Account qualifier:\r\n     [A-;X\r\nInvalid pattern string\r\n\r\nReenter qualifier "
                  "such as /[A-C] for /A thru /C.");
  EXPECT_EQ(passes("[A-;X", 0, "X/X1"), 1) << "the other terms still count";
  ui.expectMsgBox("Invalid Account qualifier:\r\n     [Z-A]\r\nInvalid pattern string\r\n\r\nReenter qualifier "
                  "such as /[A-C] for /A thru /C.");
  EXPECT_EQ(passes("[Z-A]", 0, "X/A"), 0);
  ui.expectMsgBox(message);
  EXPECT_EQ(passes("[A-", 1, "X/A"), 1) << "an invalid term does not match, so Exclude passes the account";
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(Qualifiers, SeparatorsAreFoundNearestFirst) {
  struct Case {
    const char* expression;
    std::size_t start, relative, length;
  };
  const Case cases[] = {{"A;B+/C", 1, 2, 1}, {"A;B+/C", 3, 2, 2}, {"A+/B;C", 1, 2, 2},
                        {"ABC", 1, 0, 0},    {"A;", 3, 0, 0},     {"", 1, 0, 0}};
  for (const auto& c : cases) {
    std::size_t relative = 99, length = 99;
    QualifierMatch::FindNextQualifierSeparator(c.expression, c.start, relative, length);
    EXPECT_EQ(relative, c.relative) << c.expression << " from " << c.start;
    EXPECT_EQ(length, c.length) << c.expression << " from " << c.start;
  }
}

TEST_F(Qualifiers, QualifierOfANameAndSoldSuffixes) {
  EXPECT_EQ(QualifierMatch::QualifierFromName("CASH/ BRANCH2  "), "BRANCH2");
  EXPECT_EQ(QualifierMatch::QualifierFromName("CASH/A/B"), "A/B");
  EXPECT_EQ(QualifierMatch::QualifierFromName("CASH"), "");
  EXPECT_EQ(StripSoldSuffix("BROKER_sld#3"), "BROKER");
  EXPECT_EQ(StripSoldSuffix("abc_S#1"), "abc");
  EXPECT_EQ(StripSoldSuffix("X_SLD#1_s#2"), "X");
  EXPECT_EQ(StripSoldSuffix("PLAIN"), "PLAIN");
}

TEST_F(Qualifiers, DisplayText) {
  EXPECT_EQ(CurrentQualifierText(), "");
  Session::QualifierExpression() = "BRANCH2";
  EXPECT_EQ(CurrentQualifierText(), "/BRANCH2");
  Session::EntitySettings()[45] = 1;
  EXPECT_EQ(CurrentQualifierText(), "/BRANCH2 (Exclude)");
  Session::EntitySettings()[45] = 0;
  Session::QualifierExpression() = "A+/B";
  EXPECT_EQ(CurrentQualifierText(), " A+/B");
  Session::QualifierExpression() = "/X";
  EXPECT_EQ(CurrentQualifierText(), "/X");
  SetQualifierTable("EAST");
  EXPECT_EQ(CurrentQualifierText(), "EAST") << "a table shows by its name";
}

TEST_F(Qualifiers, StoringAChoice) {
  Session::EntitySettings()[96] = 0;
  ApplyQualifierChoice(QualifierChoice::Expression, "  //branch", "", "", 1);
  EXPECT_EQ(Session::QualifierExpression(), "BRANCH");
  EXPECT_EQ(Session::EntitySettings()[45], 1);
  EXPECT_EQ(GetQualifierTable(), "");

  ApplyQualifierChoice(QualifierChoice::Table, "", "  East", "/east;west", 0);
  EXPECT_EQ(Session::QualifierExpression(), "east;west") << "a table's expression is taken as it stands";
  EXPECT_EQ(GetQualifierTable(), "East");

  ApplyQualifierChoice(QualifierChoice::None, "ignored", "ignored", "ignored", 1);
  EXPECT_EQ(Session::QualifierExpression(), "");
  EXPECT_EQ(Session::EntitySettings()[45], 0) << "no expression, no Exclude";
  EXPECT_EQ(GetQualifierTable(), "East") << "without a choice the table stays";

  Session::EntitySettings()[96] = 1;
  ApplyQualifierChoice(QualifierChoice::Expression, "Branch", "", "", 0);
  EXPECT_EQ(Session::QualifierExpression(), "Branch") << "names kept as typed";
}

class CollectQualifiers : public kvtest::AccountFixture {};

TEST_P(CollectQualifiers, EachQualifierInUseOnceFillingEmptyItemsFirst) {
  addAccounts({{1, "CASH/EAST"},
               {2, "CHECKING"},
               {3, "IBM/BROKER_sld#3"},
               {4, "~Del~SAVINGS/WEST (4)"},
               {5, "FEES/East"},
               {6, "X/abc_S#1"},
               {7, "BANK/ EAST "},
               {8, "LOAN"}});
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name) VALUES (7, 0, 'NET WORTH/ZERO')");
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name) VALUES (8, 9, 'OTHER/ENTITY')");
  QualifierList list;
  list.Items = {"WEST", "", "NORTH"};
  list.Count = 2;
  CollectAccountQualifiers(list);
  // EAST takes the empty item; CHECKING's empty qualifier then finds none and is appended, and
  // BROKER takes its place; LOAN's empty qualifier is appended last. Deleted accounts count too,
  // account 0 and other entities do not.
  EXPECT_EQ(list.Items,
            (std::vector<std::string>{"WEST", "EAST", "NORTH", "BROKER", "WEST (4)", "East", "abc", ""}));
  EXPECT_EQ(list.Count, 7);
  EXPECT_EQ(ui->mousePointer(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CollectQualifiers, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
