/*
 * Tests the payee name search against a fixed ledger on every database engine. SetUp replaces the
 * payees with seven rows and their index, then loads that index into memory. Each case resets the
 * search and payee modules and calls FindPayeeByName, which returns a positive index position on a
 * hit or the negated insertion place on a miss, such as -4 for CARL between Baker at 3 and Smith
 * at 4. The match state it leaves is 0 for one match, -1 for an ambiguous one and -32767
 * otherwise, even when a payee beside the search path is returned. TearDown resets the same
 * modules so no cached state reaches the next test.
 */
#include "payees/PayeeSearchBas.h"

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/SQLPayIdxBas.h"
#include "data/SubPayFile.h"
#include "platform/runtime/RuntimeError.h"

namespace {

// The ledger's payees replaced by these, in name order (the index order):
//   1 Acme (payee), 2 Acme (payor), 3 Baker (payee), 4 Smith for Home, 5 Smith for Shop,
//   6 Smithers, 7 Zed.
class PayeeSearch : public kvtest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    // Clears cached search, payee and index state from an earlier test before the tables are
    // reseeded.
    resetModules();
    auto c = ledger->connect();
    c->execute("DELETE FROM PayeeAE", {});
    c->execute("DELETE FROM Payee", {});
    c->execute("DELETE FROM PayeeIdx", {});
    const struct {
      const char* name;
      const char* forText;
      int type;
    } payees[] = {{"Acme", "", 1},          {"Acme", "", 2},     {"Baker", "", 1}, {"Smith", "Home", 1},
                  {"Smith", "Shop", 1},     {"Smithers", "", 1}, {"Zed", "", 1}};
    int number = 0;
    for (const auto& p : payees) {
      // Pay_No and Index_No both take this number, so index position i holds payee i.
      ++number;
      c->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor, Set_No, Due_Date, How_Often, "
                 "How_OftenNo, MD, Address_No) VALUES (1, " + std::to_string(number) + ", '" + p.name + "', '" +
                     p.forText + "', " + std::to_string(p.type) + ", 0, '1801-01-01', 0, 0, 0, 0)",
                 {});
      c->execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, " + std::to_string(number) + ", " +
                     std::to_string(number) + ")",
                 {});
    }
    // Slot 0 holds the entry count, 7 here; the empty-index test sets that slot alone to 0 and
    // gets -1.
    c->execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, 0, 7)", {});
    // FindPayeeByName probes this in-memory copy, as the later direct edit of PayeeIndex shows.
    SQLPayIdxBas::PAYIDXReadAll(SQLPayIdxBas::PayeeIndex());
  }
  void TearDown() override {
    resetModules();
    DataFixture::TearDown();
  }
  static void resetModules() {
    PayeeSearchBas::reset();
    SubPayFile::reset();
    SQLPayIdxBas::reset();
  }
};

struct SearchCase {
  const char* name;
  const char* key;
  std::int16_t type;
  bool duplicateCheck;
  std::int32_t position;
  std::int16_t state;
  const char* found;  // CurrentPayee's name and for text afterwards ("" when not found)
};

TEST_P(PayeeSearch, FindByName) {
  const SearchCase cases[] = {
      {"after_the_last", "ZZZ", 0, false, -8, -32767, ""},
      {"before_the_first", "AAA", 0, false, -1, -32767, ""},
      {"for_text_decides", "SMITH/HOME", 1, true, 4, 0, "Smith/Home"},
      // The search's own path passes Smith/Shop by (Smithers lies between); the scan around the
      // last name hit finds it.
      {"found_beside_the_path", "SMITH/SHOP", 1, true, 5, -32767, "Smith/Shop"},
      {"two_smiths_ambiguous", "SMITH", 1, true, 4, -1, "Smith/Home"},
      {"two_smiths_without_check", "SMITH", 1, false, 4, 0, "Smith/Home"},
      {"prefix_matches_smithers_too", "smi", 0, true, 4, -1, "Smith/Home"},
      {"payee_preferred_to_payor", "acme", 1, false, 1, 0, "Acme/"},
      {"payor_preferred_to_payee", "acme", 2, false, 2, 0, "Acme/"},
      {"only_the_other_kind", "Baker", 2, false, 3, 0, "Baker/"},
      {"leading_slash_is_a_name", "/BAK", 0, false, 3, 0, "Baker/"},
      {"between_names", "CARL", 0, false, -4, -32767, ""},
  };
  for (const SearchCase& c : cases) {
    // Without this reset, the current payee left by the previous case could end the search at
    // once, as the test below shows.
    PayeeSearchBas::reset();
    SubPayFile::reset();
    // -1 turns the duplicate check on; only then can two Smiths leave the ambiguous state.
    PayeeSearchBas::DuplicateCheckOn() = c.duplicateCheck ? -1 : 0;
    std::int32_t position = 0;
    PayeeSearchBas::FindPayeeByName(c.key, position, c.type);
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(PayeeSearchBas::PayeeMatchState(), c.state) << c.name;
    // A negative result loads no payee, so CurrentPayee is checked only on a hit.
    if (position > 0) {
      const auto& payee = SubPayFile::CurrentPayee();
      EXPECT_EQ(payee.Name + "/" + payee.For, c.found) << c.name;
      if (c.type == 2) {
        // Filter 2 prefers a payor, but Baker exists only as a payee (type 1) and is still
        // returned.
        EXPECT_EQ(payee.PayeePayor, std::string(c.name) == "only_the_other_kind" ? 1 : 2) << c.name;
      }
    }
  }
}

TEST_P(PayeeSearch, TheCurrentPayeeTypedWithItsForTextEndsTheSearchAtOnce) {
  // Makes Smith/Shop, payee 5, current, so the typed key equals it and no probe runs, leaving
  // state -32767.
  PayeeSearchBas::ReadPayeeHeader(5);
  PayeeSearchBas::DuplicateCheckOn() = -1;
  std::int32_t position = 0;
  PayeeSearchBas::FindPayeeByName("Smith/Shop", position, 0);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(PayeeSearchBas::PayeeMatchState(), -32767);
  SubPayFile::CurrentPayee().PayNo = 6;
  // Maps the current PayNo back to its index position: 6 gives 6, and -6, absent from the index,
  // gives 0.
  PayeeSearchBas::FindPayeeIndex(position);
  EXPECT_EQ(position, 6);
  SubPayFile::CurrentPayee().PayNo = -6;
  PayeeSearchBas::FindPayeeIndex(position);
  EXPECT_EQ(position, 0);
}

TEST_P(PayeeSearch, ABadTypeAndAnEmptyIndex) {
  std::int32_t position = 0;
  try {
    // A type filter above 2 raises runtime error 255 before any search.
    PayeeSearchBas::FindPayeeByName("Acme", position, 3);
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 255);
  }
  SQLPayIdxBas::PayeeIndex().assign(1, 0);
  PayeeSearchBas::FindPayeeByName("Acme", position, 0);
  EXPECT_EQ(position, -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayeeSearch, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
