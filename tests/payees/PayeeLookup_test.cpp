// The payee look-up and the pick-list driver over its cache, on both engines. The pick list is
// answered through the test backend (its window is a fake until it is built).
#include "payees/PayeeLookup.h"

#include "PayeeFixture.h"
#include "dialogs/EditBoxDialog.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeSets.h"
#include "support/MemoryCap.h"
#include "testui/Drivers.h"

namespace {

using namespace PayeeLookup;

// What one showing of the pick list held.
struct Shown {
  std::string caption;
  std::vector<std::string> rows;  // the four cells of each row, joined by "|"
  int current = 0;
};

class PayeeLookUp : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    seed({{17, "Acme", "", 2, 0},
          {3, "Baker", "Home", 1, 3},
          {4, "Baker", "Shop", 1, 0},
          {5, "40000 Club", "", 3, 0},
          {9, "Cole", "", 1, 7}});
  }
  // The next pick list: records what it shows, then answers with the tag after selecting the row
  // (0: leaves the selection).
  void answerList(const std::string& tag, int row = 0) {
    ui->onModal("frmPayList", [this, tag, row](kv::Form& f) {
      auto& w = static_cast<PayeeListDialog&>(f);
      Shown s;
      s.caption = w.Caption();
      for (int r = 1; r < w.flexPayList.Rows(); ++r) {
        std::string line;
        for (int c = 0; c < 4; ++c) {
          if (c > 0) line += '|';
          line += w.flexPayList.TextMatrix(r, c)();
        }
        s.rows.push_back(line);
      }
      s.current = w.flexPayList.Row();
      shown.push_back(s);
      if (row > 0) w.flexPayList.Select(row, 0);
      w.cmdListBox(1).Tag = tag;
      w.Hide();
    });
  }
  // The set-range dialog answered with these texts and OK.
  void answerRange(const std::string& from, const std::string& to) {
    ui->onModal("frmEditBox", [=](kv::Form& f) {
      auto& w = static_cast<EditBoxDialog&>(f);
      w.txtEditField(0).Text = from;
      w.txtEditField(1).Text = to;
      kv::test::click(w.cmdEditBox(1));
    });
  }
  std::int32_t lookUp(std::string& name, std::string& forText, std::int16_t type = 0, std::int32_t mode = 0) {
    return LookupPayeeText(name, forText, type, mode);
  }
  std::vector<Shown> shown;
};

const std::vector<std::string> kAll{"40000 Club|5|Payee/Payor| 0", "Acme|17|Payor| 0", "Baker/Home|3|Payee| 3",
                                    "Baker/Shop|4|Payee| 0", "Cole|9|Payee| 7"};

TEST_P(PayeeLookUp, DigitsNameAPayeeByNumberElseBeginAName) {
  struct Case {
    const char* typed;
    std::int32_t payee;
    const char* name;
  };
  const Case cases[] = {{"17", 17, "Acme"}, {"00017", 17, "Acme"}, {" 40000", 5, "40000 Club"}, {"acme", 17, "Acme"},
                        {"baker/s", 4, "Baker"}};
  for (const auto& c : cases) {
    std::string name = c.typed, forText;
    const std::int32_t result = lookUp(name, forText);
    EXPECT_EQ(result, positionOf(c.payee)) << c.typed;
    EXPECT_EQ(current().PayNo, c.payee) << c.typed;
    EXPECT_EQ(name, c.name) << c.typed;
  }
  std::string name = "baker", forText = " shop";
  EXPECT_EQ(lookUp(name, forText), positionOf(4)) << "the For text typed apart";
  EXPECT_EQ(forText, "Shop");
  EXPECT_TRUE(shown.empty());
}

TEST_P(PayeeLookUp, NothingTypedOpensTheListAtTheFirstPayee) {
  std::string name, forText;
  answerList("True");
  EXPECT_EQ(lookUp(name, forText, 0), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Select Payee/Payor");
  EXPECT_EQ(shown[0].rows, kAll);
  EXPECT_EQ(shown[0].current, 1);

  answerList("1", 3);
  EXPECT_EQ(lookUp(name, forText, 0), 3) << "a pick answers the payee number";
  EXPECT_EQ(name, "Baker");
  EXPECT_EQ(forText, "Home");
}

TEST_P(PayeeLookUp, TwoPayeesOfTheNameOpenTheListAtTheOneFound) {
  std::string name = "BAKER", forText;
  answerList("1", 3);  // the list of payees: 40000 Club, Baker/Home, Baker/Shop, Cole
  EXPECT_EQ(lookUp(name, forText, 1), 4);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Select Payee");
  EXPECT_TRUE(shown[0].current == 2 || shown[0].current == 3) << shown[0].current;
  EXPECT_EQ(current().PayNo, 4);
  EXPECT_EQ(forText, "Shop");

  answerList("True");
  EXPECT_EQ(lookUp(name = "baker", forText = "", 1), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(forText, "");
}

TEST_P(PayeeLookUp, ANameNotFoundByMode) {
  std::string name = "zed", forText = "rent";
  std::int32_t mode = NewNameMode;
  const std::int32_t v = LookupPayeeText(name, forText, 1, mode);
  EXPECT_EQ(v, -6);
  EXPECT_EQ(mode, v);
  EXPECT_EQ(current().PayNo, v);
  EXPECT_EQ(current().Name, "Zed" + std::string(252, ' '));
  EXPECT_EQ(current().For, "Rent" + std::string(251, ' '));

  mode = QuietMode;
  EXPECT_EQ(LookupPayeeText(name = "aardvark", forText = "", 1, mode), -2) << "after 40000 Club";

  mode = 0;
  ui->expectMsgBox("Payor:\r\n     Nope/Shop\r\n not found.");
  EXPECT_LT(LookupPayeeText(name = "nope", forText = "shop", 2, mode), 0);
  EXPECT_EQ(current().Name, std::string(255, ' '));
  EXPECT_EQ(current().For, std::string(255, ' '));
  EXPECT_TRUE(ui->allAnswered());
}

// A name typed that a payee carries only as another program stored it, after or before blanks of
// any kind, is that payee in every mode, whatever the type filter: no "not found", and no new
// name prepared for the register's question, which the adding would then refuse as existing.
TEST_P(PayeeLookUp, ANameAPayeeCarriesAfterBlanksIsThatPayee) {
  seed({{17, "Acme", "", 2, 0},
        {3, "Baker", "Home", 1, 3},
        {4, "Baker", "Shop", 1, 0},
        {5, "40000 Club", "", 3, 0},
        {9, "Cole", "", 1, 7},
        {20, " Dunn", ""},
        {21, "\tEvans", "Home"},
        {22, "Fox\xC2\xA0", "", 2}});
  struct Case {
    const char *typed, *forText;
    std::int16_t type;
    std::int32_t payee;
  };
  const Case cases[] = {{"dunn", "", 0, 20}, {"Evans", "home", 1, 21}, {"evans/Home", "", 0, 21}, {"fox", "", 1, 22}};
  for (const std::int32_t mode : {0, NewNameMode, QuietMode})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " in mode " + std::to_string(mode));
      std::string name = c.typed, forText = c.forText;
      std::int32_t asked = mode;
      EXPECT_EQ(LookupPayeeText(name, forText, c.type, asked), positionOf(c.payee));
      EXPECT_EQ(asked, mode);
      EXPECT_EQ(current().PayNo, c.payee);
    }
  EXPECT_TRUE(ui->allAnswered());
}

// A table of typed names against payees stored after blanks of any kind, in letter cases, with
// inner blanks, punctuation, accents composed and combining, ß, İ and ı, beside another entity's
// payees under the same names and numbers, in each type filter: the payee found is the one a name
// beginning with the typed text names (as the previous release found it), else the one carrying
// the whole typed name after or before blanks, and the same on both engines; two payees that
// carry it open the list (one carrying it as typed beside one after blanks too); a name no payee
// of the entity carries whole (in any case, the dotted and dotless i taken for i, ß for SS) is not
// found.
TEST_P(PayeeLookUp, ATypedNameIsThePayeeThatCarriesItAndNoOther) {
  seed({{1, "Baker", "", 1},
        {2, "Baker", "", 2},
        {3, " Carter", "", 2},
        {4, " Dunn", "", 1},
        {5, "\tDunn", "", 1},
        {6, " Evans", "Home", 1},
        {7, "Evans", "Shop", 2},
        {8, "Fox\xC2\xA0", "", 3},
        {9, " Strau\xC3\x9F", "", 1},
        {10, " I\xC5\x9F\xC4\xB1k", "", 1},
        {11, " \xC3\xA9mile", "", 1},
        {12, " Jose\xCC\x81", "", 1},
        {13, " O'Brien", "", 1},
        {14, " Mac Don", "", 1},
        {15, "Mac\xC2\xA0" "Don", "", 1},
        {16, " \xC4\xB0stanbul", "", 1},
        {20, "Walsh", "", 3},
        {21, "\tWalsh", "", 3},
        {22, " K\xC4\xB1l", "", 1},
        {23, " \xC3\x84rger", "", 2},
        {24, "\xC2\xA0Ng", "\tRent ", 2},
        {25, " Pe\xC3\xB1" "a", "", 1},
        {26, "Quinn", " Home", 1},
        {27, "Quinn", "Home", 2},
        {28, "\xE3\x80\x80Ruiz", "", 1}});
  for (const auto& [number, name] : std::vector<std::pair<int, std::string>>{{30, " Grey"}, {31, " Hale"}, {4, " Zed"}, {32, " Carter"}})
    exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor, Set_No) VALUES (8, ?, ?, '', 1, 0)", {number, name});
  constexpr std::int32_t List = -1;
  struct Case {
    const char *typed, *forText;
    std::int32_t payee[3];  // for the type filters 0, 1 and 2; 0 not found
  };
  const Case cases[] = {
      // Names payees begin with, found as before.
      {"Baker", "", {List, 1, 2}},
      {"BAKER", "", {List, 1, 2}},
      {"Bak", "", {List, 1, 2}},
      {" Baker", "", {List, 1, 2}},
      {"Baker ", "", {List, 1, 2}},
      // Evans/Shop (a payor) begins with Evans, and " Evans"/Home (a payee) carries it after a
      // blank: two payees of the name (any "for" text matches a name typed without one), the
      // payee preferred to the payor as beside a hit.
      {"Evans", "", {List, 6, 7}},
      {"Evans", "Shop", {7, 7, 7}},
      {"Fox", "", {8, 8, 8}},
      {"Mac\xC2\xA0" "Don", "", {15, 15, 15}},
      // Walsh carries it as typed, "<TAB>Walsh" after a TAB: two payees of the name.
      {"Walsh", "", {List, List, List}},
      {"Quinn", "", {List, 26, 27}},
      // Quinn/Home (a payor) and Quinn/" Home" (a payee) carry it, the "for" text after a blank.
      {"Quinn", "home ", {List, 26, 27}},
      {"4", "", {4, 4, 4}},
      // Whole names payees carry after or before blanks of any kind, or typed with such blanks.
      {"Baker\t", "", {List, 1, 2}},
      {"Baker\xC2\xA0", "", {List, 1, 2}},
      {"carter", "", {3, 3, 3}},
      {"Carter\t", "", {3, 3, 3}},
      // Two payees of the name, the payor filter's other type both: the user's choice still.
      {"Dunn", "", {List, List, List}},
      {"Evans", "home", {6, 6, 6}},
      {"Evans/Home", "", {6, 6, 6}},
      {"Evans", "Home\t", {6, 6, 6}},
      {"STRAU\xC3\x9F", "", {9, 9, 9}},
      {"i\xC5\x9F\xC4\xB1k", "", {10, 10, 10}},
      {"\xC3\x89mile", "", {11, 11, 11}},
      {"JOSE\xCC\x81", "", {12, 12, 12}},
      {"o'brien", "", {13, 13, 13}},
      {"Mac Don", "", {14, 14, 14}},
      {"\xC4\xB0stanbul", "", {16, 16, 16}},
      {"walsh\t", "", {List, List, List}},
      {"K\xC4\xB1l", "", {22, 22, 22}},
      {"\xC3\xA4rger", "", {23, 23, 23}},
      {"ng/rent", "", {24, 24, 24}},
      {"Ng", "rent\xC2\xA0", {24, 24, 24}},
      {"PE\xC3\x91" "A", "", {25, 25, 25}},
      {"Ruiz", "", {28, 28, 28}},
      // The dotted and dotless i are an i, ß is SS, in any case: the payee the ledger has.
      {"Strauss", "", {9, 9, 9}},
      {"I\xC5\x9EIK", "", {10, 10, 10}},
      {"Istanbul", "", {16, 16, 16}},
      {"\xC4\xB1stanbul", "", {16, 16, 16}},
      {"KIL", "", {22, 22, 22}},
      // Names no payee of the entity carries whole, whatever an engine's collation takes alike.
      {"Ba ker", "", {0, 0, 0}},
      {"Cart", "", {0, 0, 0}},
      {"Evans", "Ho me", {0, 0, 0}},
      {"Isik", "", {0, 0, 0}},
      {"Emile", "", {0, 0, 0}},
      {"Jos\xC3\xA9", "", {0, 0, 0}},
      {"Jose", "", {0, 0, 0}},
      {"O\xE2\x80\x99" "Brien", "", {0, 0, 0}},
      {"Mac  Don", "", {0, 0, 0}},
      {"mac\tdon", "", {0, 0, 0}},
      {"Arger", "", {0, 0, 0}},
      {"Ng", "", {0, 0, 0}},
      {"Pena", "", {0, 0, 0}},
      {"Grey", "", {0, 0, 0}},
      {"Hale", "", {0, 0, 0}},
      {"Zed", "", {0, 0, 0}},
  };
  for (std::int16_t type = 0; type <= 2; ++type)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + "/" + c.forText + " as type " + std::to_string(type));
      const std::int32_t payee = c.payee[type];
      const std::size_t lists = shown.size();
      if (payee == List) answerList("True");
      // Each name typed anew, never the current payee typed again (which the search takes at once).
      current() = {};
      std::string name = c.typed, forText = c.forText;
      std::int32_t mode = NewNameMode;
      const std::int32_t result = LookupPayeeText(name, forText, type, mode);
      EXPECT_EQ(shown.size(), lists + (payee == List ? 1 : 0));
      if (payee > 0) {
        EXPECT_EQ(result, positionOf(payee));
        EXPECT_EQ(current().PayNo, payee);
        EXPECT_EQ(mode, NewNameMode);
      } else if (payee == List) {
        EXPECT_EQ(result, 0);
      } else {
        EXPECT_LT(result, 0);
        EXPECT_EQ(mode, result) << "a new name for the register's question";
      }
    }
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(PayeeLookUp, TheListFiltersByTypeAndSetRange) {
  std::int32_t position = 0;
  answerList("True");
  SelectPayee(position, 1, "", "");
  EXPECT_EQ(shown.back().rows, (std::vector<std::string>{"40000 Club|5|Payee/Payor| 0", "Baker/Home|3|Payee| 3",
                                                          "Baker/Shop|4|Payee| 0", "Cole|9|Payee| 7"}));
  PayeeSets::PayeeSetFrom() = 3;
  PayeeSets::PayeeSetTo() = 7;
  answerList("True");
  position = 0;
  SelectPayee(position, 1, "", "");
  EXPECT_EQ(shown.back().caption, "Select Payee - Set# 3 thru 7");
  EXPECT_EQ(shown.back().rows, (std::vector<std::string>{"Baker/Home|3|Payee| 3", "Cole|9|Payee| 7"}));
}

TEST_P(PayeeLookUp, AnEmptyRangeAsksForAnotherAndShowsTheEmptyList) {
  PayeeSets::PayeeSetFrom() = 5;
  PayeeSets::PayeeSetTo() = 5;
  ui->expectMsgBox("No Payee found in Set# 5");
  answerRange("5", "5");
  answerList("True");
  std::int32_t position = 0;
  EXPECT_EQ(SelectPayee(position, 1, "", ""), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].rows.empty());
  EXPECT_EQ(position, 0);
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(PayeeLookUp, UseSetNumberListsAgainAtTheCurrentPayee) {
  std::string name = "cole", forText;
  lookUp(name, forText);
  answerList("-1");
  answerRange("7", "7");
  answerList("1", 1);
  std::int32_t position = 0;
  EXPECT_EQ(SelectPayee(position, 0, "", ""), 9);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, "Select Payee/Payor - Set# 7");
  EXPECT_EQ(shown[1].rows, (std::vector<std::string>{"Cole|9|Payee| 7"}));
  EXPECT_EQ(shown[1].current, 1);
  EXPECT_EQ(position, 9);
}

TEST_P(PayeeLookUp, AddedPayeesJoinTheCacheAndChangedOnesNeedARebuild) {
  answerList("True");
  std::int32_t position = 0;
  SelectPayee(position, 0, "", "");
  // Another user renames Cole (set 7) and adds Dunn; this program learns of the addition.
  exec("UPDATE Payee SET Pay_Name = 'Coleman' WHERE Entity_No = 7 AND Pay_No = 9");
  addPayees({{2, "Dunn", "", 1, 0}});
  index({5, 17, 3, 4, 9, 2});
  PayeeListCacheState() = 0;
  MarkPayeeListExtended();
  EXPECT_EQ(PayeeListCacheState(), 3);
  answerList("True");
  SelectPayee(position = 0, 0, "", "");
  EXPECT_EQ(shown.back().rows.back(), "Dunn|2|Payee| 0") << "the added payee is read";
  EXPECT_EQ(shown.back().rows[4], "Cole|9|Payee| 7") << "a payee with a set number is not read again";
  EXPECT_EQ(PayeeListCacheState(), 0);

  MarkPayeeListChanged();
  answerList("True");
  SelectPayee(position = 0, 0, "", "");
  EXPECT_EQ(shown.back().rows[4], "Coleman|9|Payee| 7");

  // Refresh in the list reads the index and the payees again and lists them anew.
  exec("UPDATE Payee SET Pay_Name = 'Colby' WHERE Entity_No = 7 AND Pay_No = 9");
  answerList("-3");
  answerList("True");
  SelectPayee(position = 0, 0, "", "");
  EXPECT_EQ(shown.back().rows[4], "Colby|9|Payee| 7");
}

// The cache holds the payees there are: a payee numbered at the top of the 32-bit range is
// listed and picked, when the cache is built and when it is extended, without the cache growing
// to its number (the cap turns such growth into a failure).
TEST_P(PayeeLookUp, APayeeNumberFarBeyondTheOthersIsListed) {
  constexpr std::int32_t far = 2147483647;
  addPayees({{far, "Zeta", "", 1, 0}});
  index({5, 17, 3, 4, 9, far});
  kvtest::MemoryCap cap;
  std::int32_t position = 0;
  answerList("1", 6);
  EXPECT_EQ(SelectPayee(position, 0, "", ""), far);
  EXPECT_EQ(shown.back().rows.back(), "Zeta|2147483647|Payee| 0");
  addPayees({{far - 1, "Zulu", "", 1, 0}});
  index({5, 17, 3, 4, 9, far, far - 1});
  MarkPayeeListExtended();
  answerList("True");
  SelectPayee(position = 0, 0, "", "");
  EXPECT_EQ(shown.back().rows.back(), "Zulu|2147483646|Payee| 0");
}

TEST_P(PayeeLookUp, MarkingTheListAndReloadingTheIndex) {
  struct Case {
    std::int16_t before;
    std::int16_t after;
  };
  for (const Case c : {Case{0, 3}, Case{3, 3}, Case{1, 1}, Case{2, 1}}) {
    PayeeListCacheState() = c.before;
    MarkPayeeListExtended();
    EXPECT_EQ(PayeeListCacheState(), c.after) << c.before;
  }
  exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, 6, 30)");
  exec("UPDATE PayeeIdx SET Pay_No = 6 WHERE Entity_No = 7 AND Index_No = 0");
  PayeeListCacheState() = 0;
  RefreshPayeeIndexIfChanged();
  EXPECT_EQ(PayeeIndexTable::PayeeIndex()[0], 6);
  EXPECT_EQ(PayeeListCacheState(), 1);
  EXPECT_EQ(PayeeTypeWord(0), "Memo:");
  EXPECT_EQ(PayeeTypeWord(7), "Payee/Payor");
}

TEST_P(PayeeLookUp, ARowThatCannotBeFilledIsReportedAndLeft) {
  const std::vector<CacheRow> rows{{}, {"A", " 0", "Payee", " 0"}, {"B", " 1", "Payee", " 0"}};
  ui->expectMsgBox("Subscript out of range", kv::mb::OK, kv::mb::OKOnly);
  answerList("1", 2);
  EXPECT_EQ(ShowPayeeList(rows, {0, 9, 2}, 2, 1, "Select Payee"), 1);
  EXPECT_EQ(shown[0].rows, (std::vector<std::string>{"|||", "B|1|Payee| 0"}));
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeLookUp, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
