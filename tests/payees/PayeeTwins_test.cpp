// Payees that carry one name twice (another program stored one of them after blanks of any kind,
// or in another case, or both alike): every road that takes a payee by its name leaves the choice
// to the user, and finds the one payee carrying the name exactly as written; every add, copy and
// rename keeps the payee index in the order the binary search reads; a whole name costs one
// statement, found or not. On both engines, against one model written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "PayeeFixture.h"
#include "base/Session.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/AddPayee.h"
#include "payees/AutoEntryTurn.h"
#include "payees/MaintainedPayee.h"
#include "payees/NameWindowScript.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/runtime/Text.h"
#include "support/HostCollations.h"
#include "support/StatementCount.h"
#include "testui/Drivers.h"

namespace {

namespace fake = kvtest::fakechgpayname;
using Payee = kvtest::PayeeFixture::Payee;

// The model. A payee carries a name when its name and "for" text, without the blanks of any kind
// around them and upper-cased (the dotted and dotless i an I, ß SS), are the name's; it carries it
// exactly when they are the texts as written, but for the ASCII blanks and controls around them
// (which an options file and the name window drop).
std::string Whole(const std::string& text) { return kv::FoldCase(kv::TrimBlanksOfAnyKind(text)); }
std::string AsWritten(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  return text.substr(first);
}
bool Carries(const Payee& p, const std::string& name, const std::string& forText) {
  return Whole(p.name) == Whole(name) && Whole(p.forText) == Whole(forText);
}
bool CarriesExactly(const Payee& p, const std::string& name, const std::string& forText) {
  return AsWritten(p.name) == AsWritten(name) && AsWritten(p.forText) == AsWritten(forText);
}

// What a road did with a name: took a payee (its number), left the choice to the user (the list
// opened, or the row left), or found none.
constexpr std::int32_t Choice = -1, None = 0;

// The search's order: the name, then the "for" text, each upper-cased and laid into blanks, byte
// by byte.
bool SortsBefore(const std::string& nameA, const std::string& forA, const std::string& nameB, const std::string& forB) {
  const auto padded = [](const std::string& text, std::size_t n) {
    std::string out = kv::UCase(text);
    out.resize(std::max(n, out.size()), ' ');
    return out;
  };
  const std::size_t n = std::max(nameA.size(), nameB.size()), m = std::max(forA.size(), forB.size());
  const std::string a = padded(nameA, n), b = padded(nameB, n);
  if (a != b) return a < b;
  return padded(forA, m) < padded(forB, m);
}

// Blanks of every kind: each block of kv::BlanksOfAnyKind, its ends and some between.
const char* const kBlanks[] = {" ",           "  ",          "\t",          "\n",          "\r\n",
                               "\x01",        "\x1F",        "\x7F",        "\xC2\x85",    "\xC2\xA0",
                               "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
                               "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// A name and "for" text, the names beside it that no blank or case makes it (accents, a zero-width
// space, a fullwidth letter, one s for ß, Greek without its accent), whether its twins take blanks
// of every kind (else four), and the other ways its twins write it (SS and ẞ for ß; I, i and ı for
// İ).
struct Base {
  const char *name, *forText;
  std::vector<Payee> others;
  bool everyBlank;
  std::vector<const char*> spellings = {};
};

const Base kBases[] = {
    {"Gas-N-Go",
     "",
     {{50, "Gas-N-G\xC3\xB3", ""},
      {51, "\xE2\x80\x8BGas-N-Go", ""},
      {52, "\xEF\xBC\xA7" "as-N-Go", ""},
      {53, "Gas N Go", ""},
      {54, "Ga\xCC\x81s-N-Go", ""},
      {55, "Gas-N-G", ""}},
     true},
    {"\xC3\x89mile", "", {{50, "Emile", ""}, {51, "E\xCC\x81mile", ""}}, false},
    {"Stra\xC3\x9F" "e", "", {{50, "Strase", ""}, {51, "Strasze", ""}}, false, {"STRASSE", "Strasse", "STRA\xE1\xBA\x9E" "E"}},
    {"Hart", "Home", {{50, "Hart", ""}, {51, "Hart", "Ho me"}, {52, "Har", "Home"}}, false},
    // Its final sigma is a small sigma, whose capital is Σ: Οδόσ is a case twin; without the accent,
    // ΟΔΟΣ is another name.
    {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "", {{50, "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", ""}}, false},
    {"\xC4\xB0pek", "", {{50, "\xC3\x8Dpek", ""}, {51, "Ipec", ""}}, false, {"Ipek", "\xC4\xB1pek", "ipek"}},
    {"I\xC5\x9F\xC4\xB1k", "", {{50, "Isik", ""}, {51, "I\xC5\x9Fk", ""}}, false, {"I\xC5\x9EIK", "\xC4\xB1\xC5\x9F\xC4\xB1k"}},
    // Letters beyond Latin-1, whose capitals the program's upper case makes: NJEGOŠ and ИВАН.
    {"Njego\xC5\xA1", "", {{50, "Njegos", ""}}, false},
    {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "", {{50, "\xD0\x98\xD0\xB2" "a\xD0\xBD", ""}}, false},
};

// The payees of the index beside every set, and the payee the rename road renames.
const std::vector<Payee> kNeighbours{{1, "Adams", ""}, {2, "Foo Bar", ""}, {3, "Food", ""}, {4, "Zed", ""}};
constexpr std::int32_t kRenamed = 90;

// One generated set: the payees that carry the base's name in one way or another.
struct TwinSet {
  std::string label;
  const Base* base;
  std::vector<Payee> carriers;
  friend std::ostream& operator<<(std::ostream& os, const TwinSet& s) { return os << s.label; }
};

// The base's name (or, for a base with a "for" text, its "for" text) with blanks, in cases.
std::vector<Payee> TwinsOf(const Base& base) {
  const bool ofFor = *base.forText != '\0';
  const std::string text = ofFor ? base.forText : base.name;
  std::vector<std::string> texts{text, kv::UCase(text), kv::LCase(text)};
  texts.insert(texts.end(), base.spellings.begin(), base.spellings.end());
  const std::size_t kinds = base.everyBlank ? std::size(kBlanks) : 4;
  for (std::size_t k = 0; k < kinds; ++k) {
    const std::string b = base.everyBlank ? kBlanks[k] : kBlanks[(k * 5 + 2) % std::size(kBlanks)];
    texts.insert(texts.end(), {b + text, text + b, b + text + b});
  }
  std::vector<Payee> twins;
  for (const std::string& t : texts)
    twins.push_back(ofFor ? Payee{0, base.name, t} : Payee{0, t, base.forText});
  return twins;
}

std::vector<TwinSet> GeneratedSets() {
  std::vector<TwinSet> sets;
  for (const Base& base : kBases) {
    const std::vector<Payee> twins = TwinsOf(base);
    const auto add = [&](const std::string& label, std::vector<std::size_t> which) {
      TwinSet s{std::string(base.name) + ": " + label, &base, {}};
      std::int32_t number = 10;
      for (std::size_t i : which) {
        Payee p = twins[i];
        p.number = number++;
        s.carriers.push_back(p);
      }
      sets.push_back(s);
    };
    for (std::size_t i = 0; i < twins.size(); ++i) {
      add("alone " + std::to_string(i), {i});
      if (i > 0) add("beside the name as written " + std::to_string(i), {0, i});
      const std::size_t j = (i * 5 + 1) % twins.size();
      if (j != i && i > 0 && j > 0) add("twins " + std::to_string(i) + " and " + std::to_string(j), {i, j});
    }
    add("two alike", {0, 0});
    add("two alike after a blank", {3, 3});
    add("two alike and a twin", {4, 4, 0});
    add("three", {0, 1, 5});
  }
  return sets;
}

class PayeeTwins : public kvtest::PayeeFixture {
 protected:
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    // Names as typed: the texts reach the roads as written.
    Session::EntitySettings()[97] = 1;
    PayeeSearch::DuplicateCheckOn() = -1;
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    MaintainedPayee::reset();
    fake::reset();
  }

  // The set's payees that the table holds: a table a host made of a smaller character set than
  // Unicode holds none of a name with a character outside it.
  void seedSet(TwinSet s) {
    const auto notHeld = [this](const Payee& p) { return !holds(p.name, p.forText); };
    std::erase_if(s.carriers, notHeld);
    std::vector<Payee> payees = kNeighbours;
    payees.push_back({kRenamed, "Yarrow", ""});
    payees.insert(payees.end(), s.base->others.begin(), s.base->others.end());
    std::erase_if(payees, notHeld);
    payees.insert(payees.end(), s.carriers.begin(), s.carriers.end());
    seedInSearchOrder(payees);
    PayeeLookup::RefreshPayeeList();
    set_ = s;
  }
  // The payee table made again in the collation, as a host may have made it (empty: the schema's).
  void makePayeeTable(const std::string& collation) {
    collation_ = collation;
    kvtest::ConvertTables(*other, {"Payee"}, collation);
  }
  bool holds(const std::string& name, const std::string& forText) const {
    return collation_.empty() || (kvtest::Holds(collation_, name) && kvtest::Holds(collation_, forText));
  }
  // The refusal of a name the table cannot hold, naming its first such character.
  std::string notHeldMessage(const std::string& name, const std::string& forText) const {
    const std::optional<char32_t> c = kvtest::FirstNotHeld(collation_, name) ? kvtest::FirstNotHeld(collation_, name)
                                                                              : kvtest::FirstNotHeld(collation_, forText);
    std::string character;
    kv::AppendUtf8(character, *c);
    return "Payee/Payor:\r\n     " + PayeeRecords::PayeeDisplayName(name, forText) +
           "\r\ncannot be saved: the ledger's payee names cannot hold the character \"" + character + "\".";
  }
  // Payees, and the index in the search's order.
  void seedInSearchOrder(std::vector<Payee> payees) {
    // In one transaction of the other user's: a set is laid anew hundreds of times.
    other->BeginTrans();
    exec("DELETE FROM Payee WHERE Entity_No = 7");
    addPayees(payees);
    std::stable_sort(payees.begin(), payees.end(),
                     [](const Payee& a, const Payee& b) { return SortsBefore(a.name, a.forText, b.name, b.forText); });
    std::vector<std::int32_t> numbers;
    for (const Payee& p : payees) numbers.push_back(p.number);
    exec("DELETE FROM PayeeIdx WHERE Entity_No = 7");
    exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, 0, ?)", {static_cast<int>(numbers.size())});
    for (std::size_t i = 0; i < numbers.size(); ++i)
      exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, ?, ?)", {static_cast<int>(i + 1), numbers[i]});
    other->CommitTrans();
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  }

  // The outcome the model gives a road that takes the payee of a remembered whole name, and one
  // that takes a name the user typed (in a register row, the payee box, as a copy target named
  // meanwhile or as a merge target): two carrying it open the list, however one of them carries it.
  std::int32_t wholeNameOutcome(const std::string& name, const std::string& forText) const {
    std::vector<Payee> carrying, exactly;
    for (const Payee& p : set_.carriers)
      if (Carries(p, name, forText)) {
        carrying.push_back(p);
        if (CarriesExactly(p, name, forText)) exactly.push_back(p);
      }
    if (carrying.empty()) return None;
    if (carrying.size() == 1) return carrying[0].number;
    return exactly.size() == 1 ? exactly[0].number : Choice;
  }
  std::int32_t typedOutcome(const std::string& name, const std::string& forText) const {
    std::vector<Payee> carrying;
    for (const Payee& p : set_.carriers)
      if (Carries(p, name, forText)) carrying.push_back(p);
    if (carrying.empty()) return None;
    return carrying.size() == 1 ? carrying[0].number : Choice;
  }

  // The next pick list answered with nothing picked; listed counts its showings.
  void pickNothing() {
    ui->onModal("frmPayList", [this](kv::Form& f) {
      ++listed;
      auto& w = static_cast<PayeeListDialog&>(f);
      w.cmdListBox(1).Tag = "True";
      w.Hide();
    });
  }

  // The roads, each from the set as seeded; each answers what it did.
  std::int32_t remembered(const std::string& shown) {
    current() = {};
    std::int32_t position = 0;
    PayeeSearch::FindPayeeByDisplayName(shown, position, 0);
    if (position <= 0) return None;
    EXPECT_EQ(position, positionOf(current().PayNo));
    return PayeeSearch::PayeeMatchState() == PayeeSearch::Ambiguous ? Choice : current().PayNo;
  }
  std::int32_t typed(const std::string& name, const std::string& forText, std::int32_t expected) {
    current() = {};
    if (expected == Choice) pickNothing();
    const int before = listed;
    std::string n = name, f = forText;
    std::int32_t mode = PayeeLookup::NewNameMode;
    const std::int32_t result = PayeeLookup::LookupPayeeText(n, f, 0, mode);
    if (listed > before) return Choice;
    return result > 0 ? current().PayNo : None;
  }
  // Adding the name: refused as existing or as a name the table cannot hold (None), or the payee
  // added.
  std::int32_t added(const std::string& name, const std::string& forText, std::int32_t expected) {
    if (!holds(name, forText)) {
      ui->expectMsgBox(notHeldMessage(name, forText));
      fake::Answers(*ui, {{name, forText, 1, 8}, {name, forText, 1, 0}});
    } else if (expected != None) {
      ui->expectMsgBox("Payee:\r\n     " + PayeeRecords::PayeeDisplayName(name, forText) + "\r\nalready exists.");
      fake::Answers(*ui, {{name, forText, 1, 8}, {name, forText, 1, 0}});
    } else {
      fake::Answers(*ui, {{name, forText, 1, 8}});
    }
    std::string n = name, f = forText, title;
    std::int16_t type = 1, payeeIndex = -1, accountIndex = 0, addedType = 0;
    std::int32_t number = 0, position = 0;
    AddPayee::ChangePayeeName(n, f, type, payeeIndex, accountIndex, number, position, title, 1, addedType);
    return addedType == 0 ? None : current().PayNo;
  }
  // A copy target named in the payee box, which another user's payees carry by the time the copy
  // adds it: the payee taken, the choice left to the user, or the payee added.
  std::int32_t copyTarget(const std::string& name, const std::string& forText, std::int32_t expected) {
    if (!holds(name, forText))
      ui->expectMsgBox(notHeldMessage(name, forText));
    else
      ui->expectMsgBox("Payee/Payor:\r\n     " + PayeeRecords::PayeeDisplayName(name, forText) +
                           "\r\nnot found.\r\n\r\nAdd new Payee/Payor?",
                       kv::mb::Yes);
    if (expected == Choice) pickNothing();
    const int before = listed;
    current() = {};
    current().Name = kv::PaddedChars(name, 255);
    current().For = kv::PaddedChars(forText, 255);
    std::int16_t payeeIndex = -1;
    std::int32_t number = 0, position = 0, mark = 0;
    bool notAdded = true;
    AutoEntryTurn::AddCopyTargetPayee(payeeIndex, number, position, mark, 1, 0, notAdded);
    if (listed > before) {
      EXPECT_TRUE(notAdded);
      return Choice;
    }
    if (notAdded) return None;
    EXPECT_EQ(position, positionOf(number));
    return number;
  }
  // Yarrow renamed to the name: the payee the merge question offers (answered No, the window then
  // cancelled), the choice left to the user (the list, nothing picked, the window cancelled), or
  // Yarrow renamed (its own number).
  std::int32_t renamed(const std::string& name, const std::string& forText, std::int32_t expected) {
    if (expected == Choice) pickNothing();
    if (expected > 0) {
      const Payee* into = nullptr;
      for (const Payee& p : set_.carriers)
        if (p.number == expected) into = &p;
      ui->expectMsgBox("Delete payee:\r\n     Yarrow(90)\r\nand reassign transactions to payee:\r\n     " +
                           PayeeRecords::PayeeDisplayName(into->name, into->forText) + "(" +
                           std::to_string(expected) + ")?",
                       kv::mb::No);
    }
    if (!holds(name, forText)) ui->expectMsgBox(notHeldMessage(name, forText));
    const int before = listed;
    const std::int16_t code = changeName(kRenamed, {{name, forText, 1, 8}, {name, forText, 1, 0}});
    if (listed > before) return Choice;
    if (expected > 0 && code == 0) return expected;  // the merge question was asked, and answered No
    const Rows now = rows("SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = 90");
    return now.size() == 1 && now[0][0] != "Yarrow" ? kRenamed : None;
  }

  // The change-or-delete turn on the payee, the window answered so and a new name confirmed; its
  // code.
  std::int16_t changeName(std::int32_t payee, const std::vector<fake::Answer>& answers) {
    ui->onModal("frmAlertB3", [](kv::Form& f) { kv::test::click(static_cast<ThreeButtonQuestionWindow&>(f).cmdAlertB3(1)); });
    fake::Answers(*ui, answers);
    current().PayNo = payee;
    current().LoadEntries = 1;
    PayeeRecords::ReadPayeeRecord(current());
    std::int32_t number = payee, position = positionOf(payee);
    std::string title;
    std::int16_t code = -1;
    PayeeChanges::ChangeNameTurn(number, position, title, code);
    return code;
  }

  // The index, in memory and as stored, in the search's order, and each payee found where it is.
  void expectIndexInSearchOrder(const std::string& after) {
    SCOPED_TRACE(after);
    const Rows stored = rows("SELECT p.Pay_No, p.Pay_Name, p.Pay_For FROM PayeeIdx i JOIN Payee p ON p.Entity_No = "
                             "i.Entity_No AND p.Pay_No = i.Pay_No WHERE i.Entity_No = 7 AND i.Index_No > 0 "
                             "ORDER BY i.Index_No");
    const auto& memory = PayeeIndexTable::PayeeIndex();
    ASSERT_EQ(static_cast<std::size_t>(memory[0]), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      EXPECT_EQ(std::to_string(memory[i + 1]), stored[i][0]) << "memory and stored index differ at " << i + 1;
      if (i > 0) {
        EXPECT_FALSE(SortsBefore(stored[i][1], stored[i][2], stored[i - 1][1], stored[i - 1][2]))
            << "\"" << stored[i][1] << "/" << stored[i][2] << "\" after \"" << stored[i - 1][1] << "/"
            << stored[i - 1][2] << "\"";
      }
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
      std::int32_t position = 0;
      PayeeSearch::FindPayeeByStoredWholeName(stored[i][1], stored[i][2], position, 0);
      EXPECT_EQ(position > 0 ? Payees::PayeeAt(position) : 0, std::stoi(stored[i][0]))
          << "the binary search meets \"" << stored[i][1] << "\" where it stands";
    }
  }

  // The generated table against every road (see EveryRoadLeavesANameTwoPayeesCarryToTheUser), on
  // the payee table made in the collation (empty: the schema's); of the sets, those whose place
  // in the table is `slice` in each `slices`.
  void everyRoad(const std::string& collation, std::size_t slice = 0, std::size_t slices = 1);
  // Every road on the payee table converted through every collation the server lists for the
  // character sets, each collation with a slice of the sets (the next slice for the next one).
  void everyRoadOnEveryCollationOf(const std::vector<std::string>& charsets) {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the collations are MariaDB's";
    constexpr std::size_t kSlices = 10;
    std::size_t tried = 0;
    for (const std::string& collation : kvtest::ServerCollations(*other)) {
      if (std::find(charsets.begin(), charsets.end(), kvtest::CharsetOf(collation)) == charsets.end()) continue;
      SCOPED_TRACE(collation);
      // The rows of the last set go: a character set may not hold them.
      exec("DELETE FROM Payee WHERE Entity_No = 7");
      everyRoad(collation, tried % kSlices, kSlices);
      ++tried;
    }
    EXPECT_GE(tried, charsets.size());
  }

  TwinSet set_;
  int listed = 0;
  std::string collation_;
};

// Every generated set against every road: a memory of the name as written (the plain name, and
// each payee's own display name as a memory made from it holds it), a name typed in a register
// row or the payee box, an added payee, a copy target another user's payees carry meanwhile, and
// a rename into the name. Where two payees carry the name no road takes one the user did not
// choose, and a memory takes the one carrying it exactly as remembered.
TEST_P(PayeeTwins, EveryRoadLeavesANameTwoPayeesCarryToTheUser) { everyRoad(""); }

// The same on MariaDB tables of payees a host made of other character sets and collations (latin1,
// ascii, utf8mb3's and utf8mb4's general, utf8mb4_bin): the same answers for every name the table
// can hold, no payee of a name it cannot, a name it cannot hold refused before anything is
// written, and never an error box.
TEST_P(PayeeTwins, EveryRoadOnALatin1Table) { everyRoad("latin1_swedish_ci"); }
TEST_P(PayeeTwins, EveryRoadOnAnAsciiTable) { everyRoad("ascii_general_ci"); }
TEST_P(PayeeTwins, EveryRoadOnAUtf8mb3GeneralTable) { everyRoad("utf8mb3_general_ci"); }
TEST_P(PayeeTwins, EveryRoadOnAUtf8mb4GeneralTable) { everyRoad("utf8mb4_general_ci"); }
TEST_P(PayeeTwins, EveryRoadOnAUtf8mb4BinaryTable) { everyRoad("utf8mb4_bin"); }
// And on every collation the server lists for those character sets and latin5 (general, unicode,
// unicode_520, german2, turkish, spanish2's contractions, bin, nopad, _cs and the others), the one
// table converted through them: a Turkish collation's UPPER makes SMİTH of Smith, which it holds
// apart from SMITH, and found no payee of a small i.
TEST_P(PayeeTwins, EveryRoadOnEveryLatin1AsciiAndLatin5CollationTheServerLists) {
  everyRoadOnEveryCollationOf({"latin1", "ascii", "latin5"});
}
TEST_P(PayeeTwins, EveryRoadOnEveryUtf8mb3CollationTheServerLists) { everyRoadOnEveryCollationOf({"utf8mb3"}); }
TEST_P(PayeeTwins, EveryRoadOnEveryUtf8mb4CollationTheServerLists) { everyRoadOnEveryCollationOf({"utf8mb4"}); }

void PayeeTwins::everyRoad(const std::string& collation, std::size_t slice, std::size_t slices) {
  if (!collation.empty() && GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the collations are MariaDB's";
  makePayeeTable(collation);

  const std::vector<TwinSet> sets = GeneratedSets();
  int roads = 0;
  for (std::size_t k = 0; k < sets.size(); ++k) {
    if (k % slices != slice) continue;
    const TwinSet& s = sets[k];
    SCOPED_TRACE(s.label);
    seedSet(s);
    const std::string name = s.base->name, forText = s.base->forText;
    std::vector<std::string> shownNames{PayeeRecords::PayeeDisplayName(name, forText)};
    for (const Payee& p : s.carriers) shownNames.push_back(PayeeRecords::PayeeDisplayName(p.name, p.forText));
    for (const std::string& shown : shownNames) {
      const std::size_t slash = shown.find('/');
      const std::string n = slash == std::string::npos ? shown : shown.substr(0, slash);
      const std::string f = slash == std::string::npos ? "" : shown.substr(slash + 1);
      EXPECT_EQ(remembered(shown), wholeNameOutcome(n, f)) << "remembered as \"" << shown << "\"";
      ++roads;
    }
    // Typed as the name is written, and with a no-break space after it (a paste's slip).
    for (const std::string& typedName : {name, name + "\xC2\xA0"}) {
      EXPECT_EQ(typed(typedName, forText, typedOutcome(typedName, forText)), typedOutcome(typedName, forText))
          << "typed \"" << typedName << "\"";
      ++roads;
    }
    // The writing roads, on every third set (each alike on the others), where the name is carried
    // or the table cannot hold it (a set whose twins the table cannot hold leaves a plain new name).
    if ((k / slices) % 3 != 0 || (set_.carriers.empty() && holds(name, forText))) continue;
    EXPECT_EQ(added(name, forText, typedOutcome(name, forText)), None) << "added";
    const std::int32_t chosen = typedOutcome(name, forText);
    // A name the table cannot hold is refused before a copy or a rename looks it up, though
    // another payee carries it in any case (Straße on an ascii table, which holds STRASSE).
    const std::int32_t written = holds(name, forText) ? chosen : None;
    EXPECT_EQ(copyTarget(name, forText, written), written) << "copied to";
    EXPECT_EQ(renamed(name, forText, written), written) << "renamed";
    roads += 3;
    EXPECT_TRUE(ui->allAnswered());
  }
  EXPECT_GT(roads * static_cast<int>(slices), 1000);
}

// Payees added with blanks of the kinds the name window keeps (a no-break, thin or ideographic
// space, before or after the name or its "for" text), copy targets named so, and renames into and
// out of such names, among neighbours whose names begin alike: after every step the index, in
// memory and as stored, is in the search's order, each payee is found where it stands, and a
// prefix of a neighbour still finds it (typing Ze after " Foo" was added found nothing).
TEST_P(PayeeTwins, EveryAddCopyAndRenameKeepsTheIndexInTheSearchsOrder) {
  const char* const kept[] = {"\xC2\xA0", "\xE2\x80\x89", "\xE3\x80\x80", "\xE2\x80\xAF", "\xE2\x80\x80"};
  const std::vector<Payee> start{{1, "Adams", ""}, {2, "Foo", "Bar"}, {3, "Foo Bar", ""}, {4, "Food", ""},
                                 {5, "Zed", ""},   {6, "Ze", "Home"}, {7, "\xC3\x89mile", ""}};
  // Typing the beginning of a name finds a payee whose name begins so.
  const auto prefixFinds = [&](const std::string& prefix) {
    current() = {};
    std::int32_t position = 0;
    PayeeSearch::DuplicateCheckOn() = 0;
    PayeeSearch::FindPayeeByName(prefix, position, 0);
    PayeeSearch::DuplicateCheckOn() = -1;
    EXPECT_GT(position, 0) << prefix;
    if (position > 0) {
      EXPECT_EQ(kv::UCase(current().Name).rfind(kv::UCase(prefix), 0), 0u) << prefix;
    }
  };
  int steps = 0;
  for (std::size_t k = 0; k < std::size(kept); ++k)
    for (const std::string& base : {std::string("Foo"), std::string("Ze"), std::string("\xC3\xA9pice")}) {
      const std::string b = kept[k];
      SCOPED_TRACE(base + " with blank " + std::to_string(k));
      seedInSearchOrder(start);
      PayeeLookup::RefreshPayeeList();
      // Added, with the blank after the name, before the "for" text and after it.
      const std::pair<std::string, std::string> adds[] = {{base + b, ""}, {base, b + "Rent"}, {base + b, "Lease" + b}};
      for (const auto& [name, forText] : adds) {
        fake::Answers(*ui, {{name, forText, 1, 8}});
        std::string n = name, f = forText, title;
        std::int16_t type = 1, payeeIndex = -1, accountIndex = 0, addedType = 0;
        std::int32_t number = 0, position = 0;
        AddPayee::ChangePayeeName(n, f, type, payeeIndex, accountIndex, number, position, title, 1, addedType);
        EXPECT_EQ(addedType, 1) << name << "/" << forText;
        EXPECT_EQ(position, positionOf(current().PayNo));
        expectIndexInSearchOrder("added " + name + "/" + forText);
        ++steps;
      }
      // A copy target named with the blank before the name.
      {
        ui->expectMsgBox("Payee/Payor:\r\n     " + b + base + " Two\r\nnot found.\r\n\r\nAdd new Payee/Payor?",
                         kv::mb::Yes);
        current() = {};
        current().Name = kv::PaddedChars(b + base + " Two", 255);
        current().For = std::string(255, ' ');
        std::int16_t payeeIndex = -1;
        std::int32_t number = 0, position = 0, mark = 0;
        bool notAdded = true;
        AutoEntryTurn::AddCopyTargetPayee(payeeIndex, number, position, mark, 1, 0, notAdded);
        EXPECT_FALSE(notAdded);
        EXPECT_EQ(position, positionOf(number));
        expectIndexInSearchOrder("copied to " + b + base + " Two");
        ++steps;
      }
      // Adams renamed to the name with the blank before it, then back; Food renamed to Foo with the
      // blank after it and a "for" text.
      const std::pair<std::int32_t, std::pair<std::string, std::string>> renames[] = {
          {1, {b + base + " Three", ""}}, {1, {"Adams", ""}}, {4, {base + b, "Other"}}};
      for (const auto& [payee, texts] : renames) {
        EXPECT_EQ(changeName(payee, {{texts.first, texts.second, 1, 8}}), 8);
        EXPECT_EQ(rows("SELECT Pay_Name, Pay_For FROM Payee WHERE Entity_No = 7 AND Pay_No = " + std::to_string(payee)),
                  (Rows{{texts.first, texts.second}}));
        expectIndexInSearchOrder("renamed to " + texts.first + "/" + texts.second);
        ++steps;
      }
      for (const char* prefix : {"A", "Adams", "Foo B", "Foo", "Ze", "Zed", "\xC3\x89", "\xC3\x89mile"}) prefixFinds(prefix);
      EXPECT_TRUE(ui->allAnswered());
    }
  EXPECT_EQ(steps, 15 * 7);
}

// The current payee (the one a row was last given, or the first of two a remembered name left to
// the user) typed again with its "for" text is taken at once without a search; where another
// payee carries the same name, after blanks or as an exact copy, the list opens as it does for
// any name two payees carry. A payee whose name and "for" text only begin alike is no such twin.
TEST_P(PayeeTwins, TheCurrentPayeeTypedAgainIsTheUsersChoiceWhereTwoCarryItsName) {
  struct Case {
    const char* name;
    Payee twin;
    std::int32_t outcome;
  };
  const Case cases[] = {
      {"after a TAB", {11, "\tHart", "Home"}, Choice},
      {"with a no-break space after its \"for\" text", {11, "Hart", "Home\xC2\xA0"}, Choice},
      {"an exact copy", {11, "Hart", "Home"}, Choice},
      {"in another case", {11, "HART", "home"}, Choice},
      {"a longer \"for\" text", {11, "Hart", "Homestead"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seedInSearchOrder({{1, "Adams", ""}, {10, "Hart", "Home"}, c.twin, {4, "Zed", ""}});
    PayeeLookup::RefreshPayeeList();
    set_.carriers = {{10, "Hart", "Home"}, c.twin};
    current().PayNo = 10;
    PayeeRecords::ReadPayeeRecord(current());
    if (c.outcome == Choice) pickNothing();
    const int before = listed;
    std::string n = "Hart/Home", f;
    std::int32_t mode = PayeeLookup::NewNameMode;
    const std::int32_t result = PayeeLookup::LookupPayeeText(n, f, 0, mode);
    EXPECT_EQ(listed > before ? Choice : result > 0 ? current().PayNo : None, c.outcome);
    EXPECT_TRUE(ui->allAnswered());
  }
}

// Another program renames a payee in its place (Brown to Ca: its index row stays) between this
// program's search for the place of a new name and its write: an add, a copy target and a rename
// into Bz, whose place the search found between Brown and Young, would stand after Ca out of the
// search's order, with the index's rows all as they were read. Each is refused as a change of the
// index and the index read again, whether the rename comes as the write begins or as soon as the
// search has read Brown; tried again, each lands in order.
TEST_P(PayeeTwins, ANeighbourAnotherProgramRenamesInItsPlaceMeanwhileRefusesThePlace) {
  const std::string moved = "Payee has been moved in the Payee index.\r\nReselect payee and try move again.";
  enum class Road { Add, CopyTarget, Rename };
  for (const bool atTheSearch : {false, true})
  for (const Road road : {Road::Add, Road::CopyTarget, Road::Rename}) {
    SCOPED_TRACE(road == Road::Add ? "add" : road == Road::CopyTarget ? "copy target" : "rename");
    SCOPED_TRACE(atTheSearch ? "renamed once the search read Brown" : "renamed as the write begins");
    seedInSearchOrder({{1, "Adams", ""}, {2, "Brown", ""}, {3, "Young", ""}});
    PayeeLookup::RefreshPayeeList();
    // Brown renamed, as another program renames in place: just as this program's write begins, or
    // at the first statement after Brown became the current payee (the search read it).
    bool renamed = false, readBrown = false;
    const auto connection = LedgerConnection::SQLConnection();
    connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      if (renamed) return std::nullopt;
      const bool now = atTheSearch ? readBrown
                                   : !connection->inTransaction() && (sql == "BEGIN IMMEDIATE" || sql == "START TRANSACTION");
      readBrown = readBrown || kv::RTrim(PayeeRecords::CurrentPayee().Name) == "Brown";
      if (now) {
        renamed = true;
        exec("UPDATE Payee SET Pay_Name = 'Ca' WHERE Entity_No = 7 AND Pay_No = 2");
      }
      return std::nullopt;
    });
    // The road taken, refused as a change of the index or not; whether it added or renamed.
    const auto tryRoad = [&](bool refused) {
      const auto movedMeanwhile = [&] {
        if (!refused) return;
        ui->expectMsgBox(moved);
        if (road == Road::Rename) ui->expectMsgBox(LedgerEdits::NotSavedMessage);
      };
      switch (road) {
        case Road::Add: {
          fake::Answers(*ui, {{"Bz", "", 1, 8}});
          movedMeanwhile();
          std::string n = "Bz", f, title;
          std::int16_t type = 1, payeeIndex = -1, accountIndex = 0, addedType = 0;
          std::int32_t number = 0, position = 0;
          AddPayee::ChangePayeeName(n, f, type, payeeIndex, accountIndex, number, position, title, 1, addedType);
          return addedType != 0;
        }
        case Road::CopyTarget: {
          ui->expectMsgBox("Payee/Payor:\r\n     Bz\r\nnot found.\r\n\r\nAdd new Payee/Payor?", kv::mb::Yes);
          movedMeanwhile();
          current() = {};
          current().Name = kv::PaddedChars("Bz", 255);
          current().For = std::string(255, ' ');
          std::int16_t payeeIndex = -1;
          std::int32_t number = 0, position = 0, mark = 0;
          bool notAdded = true;
          AutoEntryTurn::AddCopyTargetPayee(payeeIndex, number, position, mark, 1, 0, notAdded);
          return !notAdded;
        }
        case Road::Rename:
          movedMeanwhile();
          changeName(1, {{"Bz", "", 1, 8}});
          return rows("SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = 1") == Rows{{"Bz"}};
      }
      return false;
    };
    EXPECT_FALSE(tryRoad(true));
    connection->SetFaultHook(nullptr);
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(ui->allAnswered());
    expectIndexInSearchOrder("refused");
    EXPECT_TRUE(tryRoad(false));
    EXPECT_TRUE(ui->allAnswered());
    expectIndexInSearchOrder("tried again");
  }
}

// Two payees carrying one name (exact copies of it, in other letter cases, after blanks): the box
// a load shows for them says to rename one to the name the other carries, and that rename asks to
// merge the two, whether the name is the payee's own, another case of it, or it without blanks.
// Yes merges; No leaves both, the payee renamed as asked (its own name kept, or in the case the
// user gave).
TEST_P(PayeeTwins, RenamingOneTwinToTheNameTheOtherCarriesAsksToMerge) {
  struct Case {
    const char *shape, *renamed, *other, *typed;
    const char* keptOnNo;  // the renamed payee's name after No
  };
  const Case cases[] = {
      {"exact copies", "Gas-N-Go", "Gas-N-Go", "Gas-N-Go", "Gas-N-Go"},
      {"case twins", "GAS-N-GO", "gas-n-go", "gas-n-go", "gas-n-go"},
      {"case twins, the case kept", "GAS-N-GO", "gas-n-go", "GAS-N-GO", "GAS-N-GO"},
      {"after blanks", "\tGas-N-Go", "\xC2\xA0Gas-N-Go", "Gas-N-Go", "Gas-N-Go"},
  };
  for (const Case& c : cases)
    for (const bool merge : {true, false}) {
      SCOPED_TRACE(std::string(c.shape) + (merge ? ", merged" : ", declined"));
      seedInSearchOrder({{1, "Adams", ""}, {10, c.renamed, ""}, {11, c.other, ""}, {4, "Zed", ""}});
      PayeeLookup::RefreshPayeeList();
      ui->expectMsgBox("Delete payee:\r\n     " + std::string(c.renamed) + "(10)\r\nand reassign transactions to payee:\r\n     " +
                           c.other + "(11)?",
                       merge ? kv::mb::Yes : kv::mb::No);
      if (merge)
        ui->expectMsgBox("Payee:\r\n     " + std::string(c.renamed) + " (10)\r\nwas deleted.\r\nTransactions were reassigned "
                         "to payee:\r\n     " + c.other + " (11)");
      // Declined where the name is no longer the payee's own, the window shows again and is cancelled.
      const bool ownName = kv::UCase(c.typed) == kv::UCase(c.renamed);
      if (merge || ownName)
        changeName(10, {{c.typed, "", 1, 8}});
      else
        changeName(10, {{c.typed, "", 1, 8}, {c.typed, "", 1, 0}});
      EXPECT_TRUE(ui->allAnswered());
      const Rows stored = rows("SELECT Pay_Name FROM Payee WHERE Entity_No = 7 AND Pay_No = 10");
      ASSERT_EQ(stored.size(), 1u);
      if (merge) {
        EXPECT_EQ(stored[0][0].rfind("~Del~", 0), 0u) << stored[0][0];
        EXPECT_EQ(positionOf(10), 0);
      } else {
        EXPECT_EQ(stored[0][0], ownName ? c.keptOnNo : c.renamed);
        EXPECT_GT(positionOf(10), 0);
      }
      EXPECT_GT(positionOf(11), 0);
      // Two payees of one name are met by the search at either's place.
      if (merge) expectIndexInSearchOrder(c.shape);
    }
}

// A whole name looked up costs one statement, found or not, however many payees share its first
// letters or sit after blanks: the statement reads ranges of the ordered index of names, and the
// payee found is the row it read. (The first look-up of a session learns the order of the table's
// names first: on MariaDB in two statements, on SQLite which index orders them in one.)
TEST_P(PayeeTwins, AWholeNameCostsOneStatementFoundOrNot) {
  std::vector<Payee> payees;
  const char* blanks[] = {"", " ", "\t", "\xC2\xA0", "\xE3\x80\x80"};
  for (int i = 1; i <= 300; ++i) {
    const std::string blank = blanks[i % 5];
    payees.push_back({i, blank + "Name " + std::to_string(1000 + i), i % 7 == 0 ? "For" + blank : ""});
  }
  seedInSearchOrder(payees);
  std::int32_t first = 0;
  EXPECT_EQ(kvtest::StatementsOf([&] { PayeeSearch::FindPayeeByDisplayName("Name 1002", first, 0); }),
            GetParam() == kv::Engine::MariaDB ? 3 : 2);
  struct Case {
    const char* shown;
    std::int32_t found;
  };
  for (const Case& c : {Case{"Name 1005", 5}, Case{"Name 1001", 1}, Case{"Name 1007/For", 7}, Case{"name 1004", 4},
                        Case{"Name 1150 Gone", 0}, Case{"Name 1005/For", 0}, Case{"Aardvark", 0}, Case{"Zed", 0},
                        Case{"Name", 0}, Case{"Name 100", 0}}) {
    current() = {};
    std::int32_t position = 0;
    const int statements = kvtest::StatementsOf([&] { PayeeSearch::FindPayeeByDisplayName(c.shown, position, 0); });
    EXPECT_EQ(statements, 1) << c.shown;
    EXPECT_EQ(position > 0 ? current().PayNo : 0, c.found) << c.shown;
    if (c.found > 0) {
      EXPECT_EQ(position, positionOf(c.found)) << c.shown;
      EXPECT_EQ(current().Name, payees[static_cast<std::size_t>(c.found - 1)].name) << c.shown;
    }
  }
}

// The host converts the payee table while the program runs, between two look-ups, within its
// character set (which fails no statement) and into another: every look-up answers as the table
// now holds the names, an Add Payee of a name a payee carries is refused as existing, never added
// beside it, and no box is shown. (Within utf8mb4 the order learned before used to stay: after
// utf8mb4_unicode_nopad_ci every memory missed and gas-n-go was added beside Gas-N-Go; after
// utf8mb4_bin a name after a no-break space was missed.)
TEST_P(PayeeTwins, AHostConvertingTheTableBetweenTwoLookUpsChangesNoAnswer) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns have no character set to convert";
  set_.carriers = {{12, "\xC2\xA0" "Brown", ""}, {13, "Gas-N-Go", ""}, {14, "Zoe\t", ""}, {15, "Smith", ""},
                   {16, "Visa Payment", "Home"}};
  std::vector<Payee> payees = set_.carriers;
  payees.insert(payees.end(), kNeighbours.begin(), kNeighbours.end());
  payees.push_back({kRenamed, "Yarrow", ""});
  seedInSearchOrder(payees);
  EXPECT_EQ(remembered("Brown"), 12);
  for (const char* collation : {"utf8mb4_unicode_nopad_ci", "utf8mb4_bin", "latin1_swedish_ci", "utf8mb4_turkish_ci",
                                "latin5_turkish_ci", "utf8mb4_nopad_bin", "latin1_bin", "utf8mb3_general_ci",
                                "utf8mb4_unicode_520_ci"}) {
    SCOPED_TRACE(collation);
    makePayeeTable(collation);
    EXPECT_EQ(remembered("GAS-N-GO"), 13);
    EXPECT_EQ(remembered("Brown"), 12);
    EXPECT_EQ(remembered("Zoe"), 14);
    EXPECT_EQ(remembered("Smith"), 15);
    EXPECT_EQ(remembered("visa payment/home"), 16);
    EXPECT_EQ(remembered("Visa Payment"), None);
    EXPECT_EQ(typed("smith", "", 15), 15);
    makePayeeTable(collation == std::string("utf8mb4_bin") ? "utf8mb4_general_ci" : "utf8mb4_bin");
    EXPECT_EQ(added("gas-n-go", "", 13), None);
    makePayeeTable(collation);
    EXPECT_EQ(added("\xC2\xA0" "brown", "", 12), None);
    EXPECT_EQ(rows("SELECT Pay_No FROM Payee WHERE Entity_No = 7").size(), payees.size());
    EXPECT_TRUE(ui->allAnswered());
  }
}

// A look-up the server refuses after the host converted the table into another character set
// is built again from the order learned afresh before anything is asked; where that fails as well
// (the table converted once more meanwhile), the box's Retry runs the statement built for the
// table as it is then, and finds the payee, where it ran the refused statement again and brought
// the same box back every time. The box shows a readable length of the statement, its buttons in
// reach.
TEST_P(PayeeTwins, TheBoxOfALookUpTheTableChangedUnderRetriesItBuiltAfresh) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns have no character set to convert";
  seedInSearchOrder({{12, "\xC2\xA0" "Brown", ""}, {13, "Gas-N-Go", ""}, {14, "Zoe\t", ""}});
  EXPECT_EQ(remembered("Brown"), 12);
  makePayeeTable("latin1_swedish_ci");
  // The statement built for latin1 fails once, and the host converts the table to utf8mb4 while
  // the box is shown.
  bool failed = false;
  LedgerConnection::SQLConnection()->SetFaultHook(kv::FailWhere(
      [&failed](const std::string& sql) {
        const bool latin1 = sql.find("COLLATION(p.Pay_Name)") != std::string::npos && sql.find("latin1") != std::string::npos;
        if (!latin1 || failed) return false;
        failed = true;
        return true;
      },
      kv::RuntimeError(-2147467259L, "Illegal mix of collations (latin1_swedish_ci,IMPLICIT)")));
  ui->expectMsgBoxStartingWith("SQL Query Error-2147467259\r\nIllegal mix of collations (latin1_swedish_ci", kv::mb::Retry)
      .whileShown([this] { makePayeeTable("utf8mb4_unicode_ci"); });
  EXPECT_EQ(remembered("GAS-N-GO"), 13);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(failed);
  ASSERT_EQ(ui->shownBoxes().size(), 1u);
  const std::string& shown = ui->shownBoxes()[0].prompt;
  EXPECT_LE(kv::ToCodePoints(shown).size(), 1501u);
  EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 30);
  EXPECT_EQ(remembered("Zoe"), 14);
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeTwins, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
