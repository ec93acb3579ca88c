// The payee name search (prefix, For part, type preference, duplicates, rescue of a neighbour)
// and stepping through the index under the type and set filters, on both engines.
#include "payees/PayeeSearch.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "PayeeFixture.h"
#include "base/NameCase.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSets.h"
#include "platform/runtime/RuntimeError.h"
#include "support/NameOrderReadings.h"
#include "support/NamesInAlphabets.h"
#include "support/StatementCount.h"

namespace {

using namespace PayeeSearch;

class PayeeSearchTest : public kvtest::PayeeFixture {
 protected:
  std::int32_t find(const std::string& key, std::int16_t type = 0) {
    std::int32_t position = 99;
    FindPayeeByName(key, position, type);
    return position;
  }
  void everyANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee();
};

struct SearchCase {
  const char* name;
  std::vector<kvtest::PayeeFixture::Payee> payees;
  const char* key;
  std::int16_t type;
  std::int16_t duplicateCheck;
  std::int32_t payee;  // the payee found (its position is the result); 0: not found
  std::int16_t state;
  friend std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }
};

TEST_P(PayeeSearchTest, FindsByNameAndForPart) {
  using P = kvtest::PayeeFixture::Payee;
  const std::vector<P> smiths{{1, "Smith", "Home"}, {2, "Smith", "Shop"}, {3, "Adams", ""}, {4, "Zed", ""}};
  const SearchCase cases[] = {
      {"two Smiths, ambiguous", smiths, "SMITH", 1, -1, -1, Ambiguous},
      {"two Smiths, no duplicate check", smiths, "smith", 1, 0, -1, 0},
      {"the For part decides", smiths, "SMITH/SHOP", 0, -1, 2, 0},
      {"For by prefix", smiths, "smith/ho", 0, -1, 1, 0},
      {"prefix of a longer name", {{1, "Smith", ""}, {2, "Smithers", ""}}, "SMITH", 0, -1, -1, Ambiguous},
      {"a longer key is no prefix", {{1, "Smith", ""}, {2, "Smithers", ""}}, "SMITHE", 0, -1, 2, 0},
      {"only a payor, filter payees", {{1, "Acme", "", 2}, {2, "Beta", ""}}, "ACME", 1, -1, 1, 0},
      // The search hits the payor at position 2; its neighbour, the payee, is taken instead.
      {"the payee preferred to the payor",
       {{2, "Acme", "", 1}, {1, "Acme", "", 2}, {3, "Beta", ""}, {4, "Cole", ""}}, "ACME", 1, -1, 2, 0},
      {"the payor preferred for filter 2",
       {{2, "Acme", "", 1}, {1, "Acme", "", 2}, {3, "Beta", ""}, {4, "Cole", ""}}, "ACME", 2, -1, 1, 0},
      {"two payees beside a payor",
       {{2, "Acme", "", 1}, {1, "Acme", "", 2}, {5, "Acme", "", 1}, {4, "Cole", ""}}, "ACME", 1, -1, -1, Ambiguous},
      {"both types take any filter", {{1, "Acme", "", 3}, {2, "Beta", ""}}, "ACME", 2, -1, 1, 0},
      {"a key beginning with a slash searches a name", {{1, "Acme", ""}, {2, "Beta", ""}}, "/ACME", 0, -1, 1, 0},
  };
  for (const auto& c : cases) {
    seed(c.payees);
    PayeeSearch::reset();
    DuplicateCheckOn() = c.duplicateCheck;
    current() = {};
    const std::int32_t position = find(c.key, c.type);
    EXPECT_EQ(PayeeMatchState(), c.state) << c;
    if (c.payee > 0) {
      EXPECT_EQ(position, positionOf(c.payee)) << c;
      EXPECT_EQ(current().PayNo, c.payee) << c;
    } else {
      EXPECT_GT(position, 0) << c << ": one of the two";
      EXPECT_TRUE(current().PayNo == 1 || current().PayNo == 2 || current().PayNo == 5) << c;
    }
  }
}

// In name order: 1 Acme (payee), 2 Acme (payor), 3 Baker (payee), 4 Smith for Home, 5 Smith for
// Shop, 6 Smithers, 7 Zed.
TEST_P(PayeeSearchTest, FindByNameInOneIndex) {
  seed({{1, "Acme", "", 1},
        {2, "Acme", "", 2},
        {3, "Baker", "", 1},
        {4, "Smith", "Home", 1},
        {5, "Smith", "Shop", 1},
        {6, "Smithers", "", 1},
        {7, "Zed", "", 1}});
  struct Case {
    const char* name;
    const char* key;
    std::int16_t type;
    bool duplicateCheck;
    std::int32_t position;
    std::int16_t state;
    const char* found;  // CurrentPayee's name and for text afterwards ("" when not found)
  };
  const Case cases[] = {
      {"after_the_last", "ZZZ", 0, false, -8, NoMatch, ""},
      {"before_the_first", "AAA", 0, false, -1, NoMatch, ""},
      {"for_text_decides", "SMITH/HOME", 1, true, 4, 0, "Smith/Home"},
      // The search's own path passes Smith/Shop by (Smithers lies between); the scan around the
      // last name hit finds it.
      {"found_beside_the_path", "SMITH/SHOP", 1, true, 5, NoMatch, "Smith/Shop"},
      {"two_smiths_ambiguous", "SMITH", 1, true, 4, Ambiguous, "Smith/Home"},
      {"two_smiths_without_check", "SMITH", 1, false, 4, 0, "Smith/Home"},
      {"prefix_matches_smithers_too", "smi", 0, true, 4, Ambiguous, "Smith/Home"},
      {"payee_preferred_to_payor", "acme", 1, false, 1, 0, "Acme/"},
      {"payor_preferred_to_payee", "acme", 2, false, 2, 0, "Acme/"},
      {"only_the_other_kind", "Baker", 2, false, 3, 0, "Baker/"},
      {"leading_slash_is_a_name", "/BAK", 0, false, 3, 0, "Baker/"},
      {"between_names", "CARL", 0, false, -4, NoMatch, ""},
  };
  for (const Case& c : cases) {
    PayeeSearch::reset();
    current() = {};
    DuplicateCheckOn() = c.duplicateCheck ? -1 : 0;
    EXPECT_EQ(find(c.key, c.type), c.position) << c.name;
    EXPECT_EQ(PayeeMatchState(), c.state) << c.name;
    if (c.position > 0) {
      EXPECT_EQ(current().Name + "/" + current().For, c.found) << c.name;
    }
  }
}

TEST_P(PayeeSearchTest, EveryNameAndEveryInsertionPlaceAtAnySize) {
  std::vector<Payee> payees;
  auto name = [](int k) {
    std::string s(k < 100 ? "P0" : "P");
    s += std::to_string(k);
    return s;
  };
  for (int i = 1; i <= 40; ++i) payees.push_back({i, name(i * 10), ""});
  const auto all = seed(payees);
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 40}) {
    auto& idx = PayeeIndexTable::PayeeIndex();
    idx.assign(all.begin(), all.begin() + n);
    idx.insert(idx.begin(), n);
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(find(name(i * 10)), i) << n;
      std::string between = name(i * 10 - 10);
      between += '5';
      EXPECT_EQ(find(between), -i) << between << " of " << n;
    }
    EXPECT_EQ(find("Q"), -(n + 1)) << n;
    EXPECT_EQ(find("A"), -1) << n;
  }
  PayeeIndexTable::PayeeIndex().assign(1, 0);
  EXPECT_EQ(find("P010"), -1) << "an empty index reads nothing";
}

TEST_P(PayeeSearchTest, AFullMatchBesideTheSearchPathIsRescued) {
  // The For texts do not follow the index order: the search path ends at Smith/M, the match
  // Smith/Z stands two places away.
  exec("DELETE FROM Payee WHERE Entity_No = 7");
  addPayees({{1, "Smith", "Z"}, {2, "Smith", "A"}, {3, "Smith", "M", 2}});
  index({1, 2, 3});
  EXPECT_EQ(find("SMITH/Z", 1), 1);
  EXPECT_EQ(PayeeMatchState(), NoMatch) << "the search itself matched nothing";
  EXPECT_EQ(find("SMITH/M", 1), 3) << "a payee of the opposite type is still found";
  EXPECT_EQ(find("SMITH/Q", 1), -4);
}

// Another program stored names and "for" texts after blanks; this program trims them from what
// it writes. Such a payee is the one of its whole name, wherever the index puts it (a name after
// blanks first of all), and never a payee whose name merely begins with the text.
TEST_P(PayeeSearchTest, AWholeNameFindsThePayeeStoredAfterBlanks) {
  seed({{1, " Gas-N-Go", ""},
        {2, "  Zed", ""},
        {3, "Acme", ""},
        {4, "Gas-N-Gourmet Deli", ""},
        {5, "Landlord Properties", ""},
        {6, "Landlord Properties", "  Apt 4B"},
        {7, "Main Street", ""},
        {8, "Smith", ""},
        {9, "\xC2\xA0Smith", ""}});
  struct Case {
    const char *name, *payee, *forText;
    std::int32_t found;  // the payee number; 0 none
  };
  const Case cases[] = {
      {"name_after_a_blank", "Gas-N-Go", "", 1},
      {"blind_to_case_and_blanks", " gas-n-go  ", "", 1},
      {"name_after_blanks_sorting_last", "Zed", "", 2},
      {"for_text_after_blanks", "Landlord Properties", "Apt 4B", 6},
      {"without_a_for_text", "Landlord Properties", "", 5},
      // Two carry it; the one carrying it as written is that payee.
      {"the_name_as_written_first", "Smith", "", 8},
      {"the_name_after_a_no_break_space_as_written", "\xC2\xA0Smith", "", 9},
      {"a_prefix_is_no_whole_name", "Gas", "", 0},
      {"nobody", "Gas-N-Go Station", "", 0},
  };
  for (const Case& c : cases) {
    PayeeSearch::reset();
    current() = {};
    std::int32_t position = 99;
    FindPayeeByWholeName(c.payee, c.forText, position, 0);
    EXPECT_EQ(position > 0 ? current().PayNo : 0, c.found) << c.name;
    if (c.found > 0) {
      EXPECT_EQ(position, positionOf(c.found)) << c.name;
      EXPECT_EQ(PayeeMatchState(), 0) << c.name;
    }
  }
}

// A remembered payee is looked for at every statement row a load shows, found or not: the search
// reads about the logarithm of the index's size in payees, never every "for" text of the name.
TEST_P(PayeeSearchTest, AWholeNameReadsAFewPayeesHoweverManyForTextsItsNameHas) {
  constexpr int kForTexts = 120;
  std::vector<kvtest::PayeeFixture::Payee> payees{
      {1, " Gas-N-Go", ""}, {2, "Amazon", ""}, {3, "Amazon", "  Gift"}, {4, "Zeta", ""}};
  for (int i = 0; i < kForTexts; ++i) payees.push_back({10 + i, "Amazon", "Order " + std::to_string(1000 + i)});
  seed(payees);
  struct Case {
    const char* shown;
    std::int32_t found;  // the payee number; 0 none
  };
  for (const Case& c : {Case{"Amazon/Gone", 0}, Case{"Amazon/Gift", 3}, Case{"Amazon/Order 1077", 87},
                        Case{"Gas-N-Go", 1}, Case{"Gas-N-Go/Fuel", 0}, Case{"Nobody", 0}}) {
    PayeeSearch::reset();
    current() = {};
    std::int32_t position = 0;
    const int statements = kvtest::StatementsOf([&] { FindPayeeByDisplayName(c.shown, position, 0); });
    EXPECT_EQ(position > 0 ? current().PayNo : 0, c.found) << c.shown;
    // Reading every "for" text of Amazon would take more.
    EXPECT_LT(statements, kForTexts) << c.shown;
  }
}

// Blanks of any kind before or after a name or a "for" text are alike: a payee stored with a
// TAB, a line break, a no-break space or another Unicode space around either is the payee of its
// whole name typed with or without other blanks around it, and never the payee of a neighbouring
// name or "for" text. Every kind in every place, on a small index with those neighbours.
TEST_P(PayeeSearchTest, BlanksOfAnyKindAroundANameAreAlike) {
  const struct {
    const char *name, *text;
  } kinds[] = {{"blank", " "},           {"tab", "\t"},          {"cr_lf", "\r\n"},          {"vertical_tab", "\v"},
               {"nbsp", "\xC2\xA0"},   {"nel", "\xC2\x85"},   {"ideographic", "\xE3\x80\x80"},
               {"line_separator", "\xE2\x80\xA8"},              {"two_of_them", "\t \xC2\xA0"}};
  enum Place { BeforeName, AfterName, BeforeFor, AfterFor };
  for (const auto& kind : kinds)
    for (const Place place : {BeforeName, AfterName, BeforeFor, AfterFor}) {
      SCOPED_TRACE(std::string(kind.name) + " at place " + std::to_string(place));
      const std::string b = kind.text;
      const std::string name = place == BeforeName ? b + "Baker" : place == AfterName ? "Baker" + b : "Baker";
      const std::string forText = place == BeforeFor ? b + "Home" : place == AfterFor ? "Home" + b : "Home";
      seed({{1, "Adams", ""}, {2, name, forText}, {3, "Baker", "Homes"}, {4, "Bakery", "Home"}, {5, "Zed", ""}});
      const struct {
        const char *name, *forText;
        std::int32_t found;  // the payee number; 0 none
      } typed[] = {{"Baker", "Home", 2},     {"\tbaker\xC2\xA0", " HOME\r\n", 2}, {"Baker", "Homes", 3},
                   {"Bakery", "Home", 4},    {"Bake", "Home", 0},                     {"Baker", "Hom", 0},
                   {"Baker", "", 0}};
      for (const auto& t : typed) {
        PayeeSearch::reset();
        current() = {};
        std::int32_t position = 0;
        FindPayeeByWholeName(t.name, t.forText, position, 0);
        EXPECT_EQ(position > 0 ? current().PayNo : 0, t.found) << t.name << "/" << t.forText;
        if (t.found > 0) {
          EXPECT_EQ(position, positionOf(t.found)) << t.name << "/" << t.forText;
        }
      }
    }
}

// The previous release renamed "  Young" to Young (another type, or another case) where the index
// held it, ahead of Adams, and left the index out of order there. The whole-name search finds such
// a payee wherever the index holds it, and every other payee where it is: the payee in every place
// of an index of ten, and the payee as that rename left it.
TEST_P(PayeeSearchTest, APayeeAnIndexLeftOutOfOrderHoldsIsFoundWhereverItStands) {
  std::vector<Payee> payees;
  for (int i = 1; i <= 10; ++i) payees.push_back({i, "P" + std::to_string(100 + i), ""});
  const std::vector<std::int32_t> inOrder = seed(payees);
  for (std::int32_t misplaced = 1; misplaced <= 10; ++misplaced)
    for (std::int32_t to = 1; to <= 10; ++to) {
      SCOPED_TRACE("payee " + std::to_string(misplaced) + " at " + std::to_string(to));
      std::vector<std::int32_t> order = inOrder;
      order.erase(std::find(order.begin(), order.end(), misplaced));
      order.insert(order.begin() + (to - 1), misplaced);
      index(order);
      for (const Payee& p : payees) {
        std::int32_t position = 0;
        FindPayeeByWholeName(p.name, "", position, 0);
        EXPECT_EQ(position, positionOf(p.number)) << p.name;
        EXPECT_EQ(current().PayNo, p.number) << p.name;
      }
    }
  // As the previous release's rename left it.
  seed({{1, "Adams", ""}, {2, "Brown", ""}, {3, "  Young", ""}});
  exec("UPDATE Payee SET Pay_Name = 'Young', PayeePayor = 2 WHERE Entity_No = 7 AND Pay_No = 3");
  std::int32_t position = 0;
  FindPayeeByWholeName("Young", "", position, 0);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(current().PayNo, 3);
  EXPECT_EQ(PayeeMatchState(), 0);
}

// A remembered payee that is gone is looked for at every statement row a load shows, in a ledger
// that holds payees stored after blanks: a miss costs what a hit costs and a statement more, not a
// binary search for every place such payees may sit.
TEST_P(PayeeSearchTest, AWholeNameMissCostsAHitAndAStatement) {
  std::vector<Payee> payees;
  const char* blanks[] = {"", " ", "  ", "\t", "   "};
  for (int i = 1; i <= 300; ++i) {
    const std::string blank = blanks[i % 5];
    payees.push_back({i, blank + "Name " + std::to_string(1000 + i), i % 7 == 0 ? blank + "For" : ""});
  }
  seed(payees);
  const auto statementsOf = [](const std::string& shown, std::int32_t& found) {
    PayeeSearch::reset();
    current() = {};
    std::int32_t position = 0;
    const int statements = kvtest::StatementsOf([&] { FindPayeeByDisplayName(shown, position, 0); });
    found = position > 0 ? current().PayNo : 0;
    return statements;
  };
  // Hits of names stored trimmed: the binary search alone.
  int hit = 0;
  for (const char* present : {"Name 1005", "Name 1150", "Name 1300", "Name 1035/For", "Name 1210/For"}) {
    std::int32_t found = 0;
    hit = std::max(hit, statementsOf(present, found));
    EXPECT_GT(found, 0) << present;
  }
  for (const char* gone : {"Aardvark", "Name 1150 Gone", "Name 1005/For", "Name 1007/Gone", "Name 2000", "Zed", " Nobody"}) {
    std::int32_t found = 0;
    EXPECT_LE(statementsOf(gone, found), hit + 1) << gone;
    EXPECT_EQ(found, 0) << gone;
  }
  // Hits of names stored after blanks: that statement and the payee's read besides.
  for (const std::pair<const char*, std::int32_t>& elsewhere : {std::pair{"Name 1001", 1}, {"Name 1007/For", 7}, {"Name 1003", 3}}) {
    std::int32_t found = 0;
    EXPECT_LE(statementsOf(elsewhere.first, found), hit + 2) << elsewhere.first;
    EXPECT_EQ(found, elsewhere.second) << elsewhere.first;
  }
}

TEST_P(PayeeSearchTest, TheCurrentPayeeTypedWithItsForTextEndsTheSearchAtOnce) {
  seed({{1, "Adams", ""}, {2, "Smith", "Home"}, {3, "Smith", "Shop"}});
  DuplicateCheckOn() = -1;
  current() = {};
  current().PayNo = 3;
  current().Name = "Smith";
  current().For = "Shop";
  EXPECT_EQ(find("SMITH/SHOP"), 3);
  EXPECT_EQ(PayeeMatchState(), NoMatch) << "no probe compared anything";
  EXPECT_EQ(current().PayNo, 3);
}

TEST_P(PayeeSearchTest, AFilterOutsideItsRangeIsRefused) {
  seed({{1, "Acme", ""}});
  try {
    find("ACME", 3);
    ADD_FAILURE() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 255);
  }
}

TEST_P(PayeeSearchTest, SteppingUnderTheTypeAndSetFilters) {
  seed({{1, "Adams", "", 1, 3}, {2, "Baker", "", 2, 3}, {3, "Cole", "", 3, 4}, {4, "Dunn", "", 0, 3}});
  std::int16_t step = 1;
  std::int32_t position = 4;
  StepPayee(step, 1, position, 0);
  EXPECT_EQ(position, 1) << "Next on the last goes to the first";

  step = 1;
  StepPayee(step, 1, position, 1);
  EXPECT_EQ(current().PayNo, 3) << "a payor is skipped, both types pass";
  step = 1;
  StepPayee(step, 1, position, 1);
  EXPECT_EQ(current().PayNo, 1) << "type 0 does not pass filter 1: round to Adams";

  step = 0;
  position = 2;
  StepPayee(step, 1, position, 0);
  EXPECT_EQ(position, 2) << "step 0 stays on a payee that passes";
  EXPECT_EQ(step, 1);

  current().PayNo = 3;
  position = 0;
  step = -1;
  StepPayee(step, -1, position, 0);
  EXPECT_EQ(current().PayNo, 2) << "without a position it starts from the current payee";

  PayeeSets::PayeeSetFrom() = 4;
  PayeeSets::PayeeSetTo() = 4;
  step = 1;
  StepPayee(step, 1, position, 0);
  EXPECT_EQ(current().PayNo, 3);
  PayeeSets::PayeeSetFrom() = 9;
  PayeeSets::PayeeSetTo() = 9;
  ui->expectMsgBox("No Payee found in Set# 9");
  StepPayee(step, 1, position, 1);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(ui->mousePointer(), 0);
}

TEST_P(PayeeSearchTest, Words) {
  EXPECT_EQ(PayeeKindWord(1), "Payee");
  EXPECT_EQ(PayeeKindWord(2), "Payor");
  EXPECT_EQ(PayeeKindWord(0), "Payee/Payor");
  EXPECT_EQ(PayeeKindWord(3), "Payee/Payor");
  EXPECT_EQ(ForFromWord(2), "From");
  EXPECT_EQ(ForFromWord(1), "For");
  PayeeSets::PayeeSetFrom() = 5;
  PayeeSets::PayeeSetTo() = 9;
  ui->expectMsgBox("No Payor found in Set# 5 thru 9");
  NoPayeesFoundMessage(2);
  PayeeSets::PayeeSetFrom() = 0;
  ui->expectMsgBox("No Payee/Payor found");
  NoPayeesFoundMessage(0);
  EXPECT_TRUE(ui->allAnswered());
}

// A payee index the previous release built over names of every alphabet in mixed case, by its
// own placement, as its search answered each key typed: every payee it found is found, a key it did
// not find finds a payee whose name and "for" text begin with it in any case or takes the same
// place, and a new name goes where that release puts it, as it and the host search the index.
TEST_P(PayeeSearchTest, AnIndexThePreviousReleaseBuiltReadsAsItRead) {
  const kvtest::NameOrderReadings before = kvtest::ReadNameOrder("previous-release-payees.txt");
  ASSERT_GT(before.finds.size(), 600u);
  exec("DELETE FROM Payee WHERE Entity_No = 7");
  std::vector<Payee> payees;
  std::vector<std::int32_t> order;
  for (const auto& e : before.entries) {
    payees.push_back({e.number, e.name, e.forText});
    order.push_back(e.number);
  }
  addPayees(payees);
  index(order);
  const auto begins = [](const std::string& stored, const std::string& key) {
    const std::string upper = kv::FoldCase(stored) + std::string(key.size(), ' ');
    return upper.compare(0, kv::FoldCase(key).size(), kv::FoldCase(key)) == 0;
  };
  int foundNow = 0;
  for (const auto& f : before.finds) {
    PayeeSearch::reset();
    current() = {};
    const std::int32_t position = find(NameCase::ProperCase(f.key));
    if (f.found > 0) {
      ASSERT_GT(position, 0) << f.key << " found " << f.found << " before";
      EXPECT_EQ(PayeeIndexTable::PayeeIndex()[static_cast<std::size_t>(position)], f.found) << f.key;
    } else if (position > 0) {
      ++foundNow;
      const std::size_t slash = f.key.find('/');
      EXPECT_TRUE(begins(current().Name, f.key.substr(0, slash)) &&
                  (slash == std::string::npos || begins(current().For, f.key.substr(slash + 1))))
          << f.key << " found " << current().Name << "/" << current().For;
    } else {
      EXPECT_EQ(position, f.place) << f.key;
    }
  }
  EXPECT_GT(foundNow, 200) << "names typed in another case of their letters beyond Latin-1";
  for (const auto& p : before.places) {
    std::int32_t position = 0;
    FindPayeeByStoredWholeName(NameCase::ProperCase(p.name), NameCase::ProperCase(p.forText), position, 0);
    EXPECT_EQ(position, p.place) << p.name;
  }
}

// Generated payee lists of 10 to 300 names in Russian, Greek, Latin Extended, Armenian, Turkish and
// German, placed in the index as every release places them: every name typed in small letters, in
// capitals (a Turkish user's and anyone else's) and as stored is its own payee to a row's Payee
// cell and to Add's look-up, and the beginning of a name typed in the payee box in any of those
// ways finds a payee whose name begins so. Where the binary search finds nothing as typed, the
// search in any case costs one statement, however long the list.
void PayeeSearchTest::everyANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee() {
  for (const kvtest::Alphabet& a : kvtest::Alphabets())
    for (const std::size_t size : {std::size_t{10}, std::size_t{300}}) {
      SCOPED_TRACE(std::string(a.label) + " list of " + std::to_string(size));
      std::vector<Payee> payees;
      for (const std::string& name : kvtest::GeneratedNames(a, size))
        payees.push_back({static_cast<std::int32_t>(payees.size() + 1), name, ""});
      seed(payees);
      // The session learns the order of the table's names once (MariaDB), not counted here.
      std::int32_t learned = 0;
      FindPayeeByWholeName(payees[0].name, "", learned, 0);
      for (std::size_t i = 0; i < payees.size(); i += size > 10 ? 13 : 1)
        for (const kvtest::Typed typed : {kvtest::Typed::AsStored, kvtest::Typed::Small, kvtest::Typed::Capitals,
                                          kvtest::Typed::CapitalsOutsideTurkey}) {
          const std::string text = kvtest::TypedAs(payees[i].name, typed, a.turkish);
          SCOPED_TRACE(text);
          PayeeSearch::reset();
          current() = {};
          std::string name = text, forText;
          std::int32_t mode = PayeeLookup::NewNameMode, result = 0;
          const int statements =
              kvtest::StatementsOf([&] { result = PayeeLookup::LookupPayeeText(name, forText, 0, mode); });
          EXPECT_EQ(result, positionOf(payees[i].number));
          EXPECT_EQ(current().PayNo, payees[i].number);
          // The binary search's reads (two statements each), the check for a second payee of the name
          // and, where the search finds nothing as typed, one statement in any case: a bound of the
          // list's length alone, alike in every alphabet.
          EXPECT_LE(statements, 2 * static_cast<int>(std::bit_width(size)) + 9);
          std::int32_t whole = 0;
          FindPayeeByWholeName(text, "", whole, 1, NoPayee, Written::Typed);
          EXPECT_EQ(whole, positionOf(payees[i].number)) << "Add refuses it as existing";
          for (const std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            const std::string beginning = kv::FirstChars(text, length);
            PayeeSearch::reset();
            current() = {};
            EXPECT_GT(find(NameCase::ProperCase(beginning)), 0) << beginning;
            EXPECT_EQ(kv::FoldCase(current().Name).rfind(kv::FoldCase(beginning), 0), 0u)
                << beginning << " found " << current().Name;
          }
        }
    }
}

TEST_P(PayeeSearchTest, ANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee) { everyANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee(); }

// The same on a server whose default sql_mode is empty, as many hosts' are.
class PayeeSearchTestOnALaxServer : public PayeeSearchTest {
 protected:
  PayeeSearchTestOnALaxServer() { server = kvtest::LaxMariaDbServer(); }
  void SetUp() override {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "a server's sql_mode is MariaDB's";
    if (const std::string why = kvtest::LaxSkipReason(); !why.empty()) GTEST_SKIP() << why;
    PayeeSearchTest::SetUp();
  }
};
TEST_P(PayeeSearchTestOnALaxServer, ANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee) { everyANameOrItsBeginningInAnyCaseOfAnyAlphabetFindsItsPayee(); }
INSTANTIATE_TEST_SUITE_P(Engines, PayeeSearchTestOnALaxServer, kvtest::AllEngines(), kvtest::EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, PayeeSearchTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
