#include "register/MatchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <sstream>
#include <utility>

#include "base/CheckNumbers.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace {

using Register::MatchEngine;
using Register::MatchRow;
using Register::MatchWindows;

// ---- the checker: the two passes exactly as written, row by row over every ledger row ----
class Reference {
 public:
  Reference(std::vector<MatchRow> rows, std::vector<MatchRow> ledger, MatchWindows w)
      : rows_(std::move(rows)), ledger_(std::move(ledger)), w_(w), rowMatched_(rows_.size()), ledgerMatched_(ledger_.size()) {}

  int single(int r) {
    const MatchRow& row = rows_[r];
    // A check number of more than nine digits that no ledger row carries is sought by the last
    // nine, as posting keeps it.
    std::string id = kv::Trim(row.id);
    const bool inLedger =
        std::any_of(ledger_.begin(), ledger_.end(), [&](const MatchRow& c) { return kv::Trim(c.id) == id; });
    if (!inLedger && CheckNumbers::CheckNumberDigits(id).size() > 9) id = CheckNumbers::LedgerCheckDigits(id);
    int best = -1;
    for (int l = 0; l < static_cast<int>(ledger_.size()); ++l) {
      const MatchRow& c = ledger_[l];
      if (kv::Trim(c.id) != id) continue;
      if (c.cents != row.cents || row.cents == Register::kNoCents) continue;
      if (!within(c.dateText, row.dateText, row.id)) continue;
      if (taken(r, l)) continue;
      if (best < 0) best = l;
      else if (days(ledger_[best].dateText, row.dateText) > days(c.dateText, row.dateText)) best = l;
      else if (memoPrefix(c.memo, row.memo)) best = l;
    }
    if (best >= 0) {
      rowMatched_[r] = true;
      ledgerMatched_[best] = true;
    }
    return best;
  }

  std::vector<int> group(int r) {
    const MatchRow& row = rows_[r];
    if (rowMatched_[r] || row.id != "Dep") return {};
    const std::string id = kv::Trim(row.id);
    for (int seed = 0; seed < static_cast<int>(ledger_.size()); ++seed) {
      const MatchRow& s = ledger_[seed];
      if (taken(r, seed) || kv::Trim(s.id) != id || !within(s.dateText, row.dateText, id)) continue;
      std::vector<int> members;
      __int128 sum = 0;
      bool beyond = false;
      for (int l = seed; l < static_cast<int>(ledger_.size()); ++l) {
        if (taken(r, l) || kv::Trim(ledger_[l].id) != id || ledger_[l].dateText != s.dateText) continue;
        members.push_back(l);
        beyond = beyond || ledger_[l].cents == Register::kNoCents;
        sum += ledger_[l].cents;
      }
      if (!beyond && row.cents != Register::kNoCents && sum == row.cents) {
        rowMatched_[r] = true;
        for (int l : members) ledgerMatched_[l] = true;
        return members;
      }
    }
    return {};
  }

  // Pass 3 as written: the row's day's unmatched ledger rows that carry its check number or its
  // payee (one of the list by its number, else by name), in their numbering (ties in ledger
  // order); the first run of two or more adding up. A payee is a name and a number (0: none).
  using Payee = std::pair<std::string, std::int32_t>;
  std::vector<int> splitLines(int r, const std::vector<Payee>& rowPayees, const std::vector<Payee>& ledgerPayees,
                              const std::vector<std::int64_t>& numbers) {
    const MatchRow& row = rows_[r];
    if (rowMatched_[r] || row.cents == Register::kNoCents) return {};
    const auto& [name, payeeNo] = rowPayees[r];
    const std::string payee = Register::PayeeMatchKey(name);
    const std::string ownCheck = CheckNumbers::LedgerCheckDigits(row.id);
    std::vector<int> lines;
    for (int l = 0; l < static_cast<int>(ledger_.size()); ++l) {
      const MatchRow& c = ledger_[l];
      if (taken(r, l) || c.cents == Register::kNoCents || !sameDay(c.dateText, row.dateText)) continue;
      const bool ofPayee = payeeNo > 0 ? ledgerPayees[l].second == payeeNo
                                       : !payee.empty() && Register::PayeeMatchKey(ledgerPayees[l].first) == payee;
      if (CheckNumbers::HoldsCheckNumber(c.id)) {
        if (ownCheck.empty() || kv::Trim(c.id) != ownCheck) continue;
        if (!ofPayee && !(CheckNumbers::HoldsCheckNumber(row.id) && kv::Trim(c.id) == kv::Trim(row.id))) continue;
      } else if (!ofPayee) {
        continue;
      }
      lines.push_back(l);
    }
    std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    const auto signedCents = [](const MatchRow& m, bool deposit) { return deposit ? m.cents : -m.cents; };
    const std::int64_t wanted = signedCents(row, row.id == "Dep");
    for (std::size_t first = 0; first + 2 <= lines.size(); ++first) {
      std::int64_t sum = 0;
      for (std::size_t end = first; end < lines.size(); ++end) {
        const MatchRow& c = ledger_[lines[end]];
        sum += signedCents(c, kv::Trim(c.id) == "Dep");
        if (end > first && sum == wanted) {
          std::vector<int> run(lines.begin() + static_cast<std::ptrdiff_t>(first),
                               lines.begin() + static_cast<std::ptrdiff_t>(end) + 1);
          rowMatched_[r] = true;
          for (int l : run) ledgerMatched_[l] = true;
          return run;
        }
      }
    }
    return {};
  }

  bool rowMatched(int r) const { return rowMatched_[r]; }
  // Row r never takes ledger row l, which every other row may take.
  void keepApart(int r, int l) { apart_.emplace_back(r, l); }

 private:
  static bool isDate(const std::string& t) { return kv::IsDate(t); }
  static bool sameDay(const std::string& a, const std::string& b) {
    return a == b || (isDate(a) && isDate(b) && serial(a) == serial(b));
  }
  static double serial(const std::string& t) { return std::floor(kv::CDate(t).serial); }
  bool within(const std::string& ledgerDate, const std::string& rowDate, const std::string& id) const {
    if (ledgerDate == rowDate) return true;
    if (!isDate(ledgerDate) || !isDate(rowDate)) return false;
    int window;
    if (id == "Dep" || id == "Chg") window = w_.days;
    else if (kv::Val(id) > 0) window = w_.checkDays;
    else return false;
    return std::fabs(serial(ledgerDate) - serial(rowDate)) <= window;
  }
  static double days(const std::string& a, const std::string& b) {
    if (a == b) return 0;
    return std::fabs(serial(a) - serial(b));
  }
  static bool memoPrefix(const std::string& ledgerMemo, const std::string& rowMemo) {
    const std::string t = kv::Trim(ledgerMemo);
    return !t.empty() && rowMemo.rfind(t, 0) == 0;
  }

  bool taken(int r, int l) const {
    return ledgerMatched_[l] || std::find(apart_.begin(), apart_.end(), std::pair{r, l}) != apart_.end();
  }

  std::vector<MatchRow> rows_, ledger_;
  MatchWindows w_;
  std::vector<bool> rowMatched_, ledgerMatched_;
  std::vector<std::pair<int, int>> apart_;
};

// One run's outcome as text: "r:1:l" for a pass-1 pair, "r:2:l,l" for a group.
template <typename M, typename RowMatched>
std::string run(M& m, int n, const std::vector<MatchRow>& rows, RowMatched rowMatched) {
  std::ostringstream out;
  for (int r = 0; r < n; ++r) {
    const int l = m.single(r);
    if (l >= 0) out << r << ":1:" << l << ' ';
  }
  for (int r = 0; r < n; ++r) {
    if (rowMatched(r) || rows[r].id != "Dep") continue;
    const std::vector<int> g = m.group(r);
    if (g.empty()) continue;
    out << r << ":2:";
    for (int l : g) out << l << ',';
    out << ' ';
  }
  return out.str();
}

struct EngineAdapter {
  MatchEngine& e;
  int single(int r) { return e.MatchSingle(r); }
  std::vector<int> group(int r) { return e.MatchGroup(r); }
};

// Row r never takes ledger row l (MatchEngine::KeepApart).
using Apart = std::vector<std::pair<int, int>>;

void keepApart(MatchEngine& engine, const Apart& apart) {
  for (const auto& [r, l] : apart) engine.KeepApart(r, {l});
}

std::string engineRun(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger, MatchWindows w,
                      const Apart& apart = {}) {
  MatchEngine engine(rows, ledger, w);
  keepApart(engine, apart);
  EngineAdapter a{engine};
  return run(a, static_cast<int>(rows.size()), rows, [&](int r) { return engine.RowMatched(r); });
}

// The same with the rows' memos asked for through MemoOf, each at most once.
std::string engineRunReadingMemos(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger,
                                  MatchWindows w, const Apart& apart = {}) {
  std::vector<MatchRow> withoutMemos = rows;
  for (MatchRow& m : withoutMemos) m.memo = "not asked for";
  std::vector<int> asked(rows.size());
  MatchEngine engine(withoutMemos, ledger, w, [&](int r) {
    ++asked[static_cast<std::size_t>(r)];
    return rows[static_cast<std::size_t>(r)].memo;
  });
  keepApart(engine, apart);
  EngineAdapter a{engine};
  std::string outcome = run(a, static_cast<int>(rows.size()), rows, [&](int r) { return engine.RowMatched(r); });
  for (int n : asked)
    if (n > 1) outcome += " (a memo asked for twice)";
  return outcome;
}

std::string referenceRun(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger, MatchWindows w,
                         const Apart& apart = {}) {
  Reference ref(rows, ledger, w);
  for (const auto& [r, l] : apart) ref.keepApart(r, l);
  return run(ref, static_cast<int>(rows.size()), rows, [&](int r) { return ref.rowMatched(r); });
}

// Generated tables with few IDs, amounts, dates and memos, so that rows meet many candidates:
// ties, memo prefixes, blanks around IDs, dates as other texts and no dates, and groups large
// enough for the engine's by-day path (crowded: two IDs and two amounts).
std::vector<MatchRow> generate(std::mt19937& rng, int count, bool ledger, bool crowded, int dayCount) {
  static const char* ids[] = {"Dep", "Dep", "Dep", "Chg", "Chg", "101", "102", "0101", " Dep", "Dep ", "x", "0"};
  static const char* memos[] = {"", "   ", "Pay", "Payroll", " Pay ", "pay", "Payroll March", "Rent"};
  static const std::int64_t amounts[] = {1000, 2000, 3000, 1010, 2020, 3030, 0, 500, 1500, 0, -500};
  std::vector<MatchRow> rows;
  for (int i = 0; i < count; ++i) {
    MatchRow m;
    m.id = ids[crowded ? 2 + rng() % 2 : rng() % (ledger ? 8 : 12)];
    const int day = 1 + static_cast<int>(rng() % static_cast<unsigned>(dayCount));
    const unsigned form = rng() % 20;
    const std::string text = std::string(day < 10 ? "01/0" : "01/") + std::to_string(day) + "/2024";
    m.dateText = form == 0 ? "" : form == 1 ? "n/a" : form == 2 ? "Jan " + std::to_string(day) + " 2024" : text;
    m.cents = amounts[crowded ? rng() % 2 : rng() % (ledger ? 11 : 9)];
    m.memo = memos[rng() % 8];
    rows.push_back(m);
  }
  return rows;
}

// About a third of n rows each kept apart from one to four of m ledger rows.
Apart someApart(std::mt19937& rng, int n, int m) {
  Apart apart;
  if (m == 0) return apart;
  for (int r = 0; r < n; ++r) {
    if (rng() % 3 != 0) continue;
    for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) apart.emplace_back(r, static_cast<int>(rng() % static_cast<unsigned>(m)));
  }
  return apart;
}

TEST(MatchEngine, AgreesWithThePassesAsWrittenOnGeneratedTables) {
  std::mt19937 rng(20240315), apartRng(20240316);
  const MatchWindows windows[] = {{7, 7}, {0, 0}, {3, 9999}, {1, 5}, {-1, 2}};
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const bool crowded = round % 10 == 0;
    const int m = crowded ? 100 + static_cast<int>(rng() % 200) : static_cast<int>(rng() % 60);
    const int dayCount = round % 3 == 0 ? 3 : 20;
    const auto rows = generate(rng, n, false, crowded, dayCount);
    const auto ledger = generate(rng, m, true, crowded, dayCount);
    const MatchWindows w = windows[round % 5];
    const std::string reference = referenceRun(rows, ledger, w);
    ASSERT_EQ(engineRun(rows, ledger, w), reference) << "round " << round;
    ASSERT_EQ(engineRunReadingMemos(rows, ledger, w), reference) << "round " << round;
    // Rows kept apart from some ledger rows (their lines' rows posted before), drawn apart from
    // the tables so that these stay as they were.
    const Apart apart = someApart(apartRng, n, m);
    const std::string referenceApart = referenceRun(rows, ledger, w, apart);
    ASSERT_EQ(engineRun(rows, ledger, w, apart), referenceApart) << "round " << round << " kept apart";
    ASSERT_EQ(engineRunReadingMemos(rows, ledger, w, apart), referenceApart) << "round " << round << " kept apart";
  }
}

// The cents an amount cell shows: its two decimals rounded half away from zero on the digits it
// was typed with, so 0.145 (a double just below the half) is 15 cents.
TEST(MatchEngine, CentsAreTheAmountTheCellShows) {
  const std::pair<double, std::int64_t> cases[] = {{0.145, 15}, {-0.145, -15}, {2.675, 268}, {1.005, 101},
                                                   {0.125, 13}, {-0.004, 0},   {12.34, 1234}, {10995116278.76, 1099511627876},
                                                   {9e12, 900000000000000}};
  for (const auto& [amount, cents] : cases) EXPECT_EQ(Register::MatchCents(amount), cents) << amount;
  EXPECT_EQ(Register::MatchCents(1e20), Register::kNoCents);
}

// Pass 2 takes the rows whose ID is exactly "Dep": the register asks the engine, not the grid.
TEST(MatchEngine, DepositRowsAreThoseOfIdDepExactly) {
  const char* ids[] = {"Dep", " Dep", "Dep ", "dep", "Chg", "1001", ""};
  std::vector<MatchRow> rows;
  for (const char* id : ids) rows.push_back({id, "03/10/2024", 100, ""});
  MatchEngine engine(rows, {{"Dep", "03/10/2024", 5, ""}}, {7, 7});
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) EXPECT_EQ(engine.IsDepositRow(r), r == 0) << ids[r];
  MatchEngine noDeposits({{"Dep", "03/10/2024", 100, ""}}, {{"Chg", "03/10/2024", 100, ""}}, {7, 7});
  EXPECT_TRUE(noDeposits.IsDepositRow(0));
}

// ---- the Part's cases, one table ----
struct Case {
  const char* name;
  std::vector<MatchRow> rows;
  std::vector<MatchRow> ledger;
  MatchWindows windows;
  const char* expected;  // as run() writes it
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

MatchRow r(const char* id, const char* date, std::int64_t cents, const char* memo = "") { return {id, date, cents, memo}; }

class MatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(MatchCases, PairAsThePartSays) {
  const Case& c = GetParam();
  EXPECT_EQ(engineRun(c.rows, c.ledger, c.windows), c.expected);
  EXPECT_EQ(engineRunReadingMemos(c.rows, c.ledger, c.windows), c.expected);
  EXPECT_EQ(referenceRun(c.rows, c.ledger, c.windows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Part, MatchCases, ::testing::Values(
    Case{"check_5_days_in_window_5", {r("1001", "03/10/2024", 5000)}, {r("1001", "03/15/2024", 5000)}, {7, 5}, "0:1:0 "},
    Case{"check_6_days_outside_window_5", {r("1001", "03/10/2024", 5000)}, {r("1001", "03/16/2024", 5000)}, {7, 5}, ""},
    Case{"check_unlimited", {r("1001", "03/10/2024", 5000)}, {r("1001", "11/16/2024", 5000)}, {7, 9999}, "0:1:0 "},
    Case{"check_number_leading_zero_is_another_id", {r("1001", "03/10/2024", 5000)}, {r("01001", "03/10/2024", 5000)}, {7, 7}, ""},
    // Posting keeps a check number's last nine digits: a posted check of ten digits pairs by them,
    // unless a ledger row carries all ten.
    Case{"ten_digit_check_pairs_by_its_last_nine", {r("1234567890", "03/10/2024", 5000)},
         {r("234567890", "03/12/2024", 5000)}, {7, 7}, "0:1:0 "},
    Case{"ten_digit_check_pairs_whole_first", {r("1234567890", "03/10/2024", 5000)},
         {r("234567890", "03/10/2024", 5000), r("1234567890", "03/10/2024", 5000)}, {7, 7}, "0:1:1 "},
    Case{"other_id_only_same_date", {r("ABC", "03/10/2024", 5000), r("ABC", "03/10/2024", 5000)},
         {r("ABC", "03/11/2024", 5000), r("ABC", "03/10/2024", 5000)}, {7, 7}, "0:1:1 "},
    Case{"ids_compare_trimmed", {r("Chg", "03/10/2024", 5000)}, {r(" Chg ", "03/12/2024", 5000)}, {7, 7}, "0:1:0 "},
    Case{"amounts_must_be_equal", {r("Chg", "03/10/2024", 5000)}, {r("Chg", "03/10/2024", 5001)}, {7, 7}, ""},
    Case{"nearer_later_candidate_wins", {r("Chg", "03/10/2024", 5000)},
         {r("Chg", "03/12/2024", 5000), r("Chg", "03/11/2024", 5000)}, {7, 7}, "0:1:1 "},
    Case{"memo_fits_later_candidate_wins", {r("Chg", "03/10/2024", 5000, "Payroll March")},
         {r("Chg", "03/11/2024", 5000, "Rent"), r("Chg", "03/13/2024", 5000, " Payroll ")}, {7, 7}, "0:1:1 "},
    Case{"nearer_beats_earlier_memo", {r("Chg", "03/10/2024", 5000, "Payroll March")},
         {r("Chg", "03/13/2024", 5000, "Payroll"), r("Chg", "03/11/2024", 5000, "Rent")}, {7, 7}, "0:1:1 "},
    Case{"same_distance_first_stays", {r("Chg", "03/10/2024", 5000, "x")},
         {r("Chg", "03/11/2024", 5000, "a"), r("Chg", "03/09/2024", 5000, "b")}, {7, 7}, "0:1:0 "},
    Case{"blank_memo_never_wins", {r("Chg", "03/10/2024", 5000, " Payroll")},
         {r("Chg", "03/11/2024", 5000, "a"), r("Chg", "03/12/2024", 5000, "   ")}, {7, 7}, "0:1:0 "},
    Case{"memo_rule_counts_case", {r("Chg", "03/10/2024", 5000, "payroll")},
         {r("Chg", "03/11/2024", 5000, "a"), r("Chg", "03/12/2024", 5000, "Payroll")}, {7, 7}, "0:1:0 "},
    Case{"matched_ledger_row_is_taken_once", {r("Chg", "03/10/2024", 5000), r("Chg", "03/10/2024", 5000)},
         {r("Chg", "03/10/2024", 5000)}, {7, 7}, "0:1:0 "},
    Case{"deposit_group_of_three", {r("Dep", "03/10/2024", 30000)},
         {r("Dep", "03/11/2024", 10000), r("Dep", "03/11/2024", 15000), r("Dep", "03/11/2024", 5000)}, {7, 7},
         "0:2:0,1,2, "},
    Case{"deposit_group_no_tail_adds_up", {r("Dep", "03/10/2024", 30000)},
         {r("Dep", "03/11/2024", 10000), r("Dep", "03/11/2024", 20000), r("Dep", "03/11/2024", 5000)}, {7, 7}, ""},
    Case{"deposit_group_in_whole_cents", {r("Dep", "03/10/2024", 30030)},
         {r("Dep", "03/10/2024", 10010), r("Dep", "03/10/2024", 20020)}, {7, 7}, "0:2:0,1, "},
    Case{"deposit_group_is_a_later_tail", {r("Dep", "03/10/2024", 25000)},
         {r("Dep", "03/11/2024", 10000), r("Dep", "03/11/2024", 20000), r("Dep", "03/11/2024", 5000)}, {7, 7},
         "0:2:1,2, "},
    Case{"deposit_group_takes_one_day_only", {r("Dep", "03/10/2024", 30000)},
         {r("Dep", "03/11/2024", 10000), r("Dep", "03/12/2024", 20000)}, {7, 7}, ""},
    Case{"deposit_group_earliest_seed_across_days", {r("Dep", "03/10/2024", 30000)},
         {r("Dep", "03/12/2024", 20000), r("Dep", "03/09/2024", 10000), r("Dep", "03/12/2024", 5000),
          r("Dep", "03/09/2024", 20000)}, {3, 7}, "0:2:1,3, "},
    Case{"charge_never_grouped", {r("Chg", "03/10/2024", 30000)},
         {r("Chg", "03/10/2024", 10000), r("Chg", "03/10/2024", 20000)}, {7, 7}, ""},
    Case{"pass_one_before_pass_two", {r("Dep", "03/10/2024", 30000), r("Dep", "03/10/2024", 10000)},
         {r("Dep", "03/10/2024", 10000), r("Dep", "03/10/2024", 20000)}, {7, 7}, "1:1:0 "},
    // Check 1001 for 1.00 and check 1002 for 10,995,116,278.76 (1.00 plus 2^40 cents): another
    // ID and another amount, which a key of the two mixed in one word would take for the same.
    Case{"ids_and_amounts_compare_whole", {r("1001", "03/10/2024", 100)},
         {r("1001", "03/10/2024", 5000), r("1002", "03/10/2024", 1099511627876)}, {7, 7}, ""},
    Case{"large_amounts_pair", {r("1002", "03/10/2024", 1099511627876)},
         {r("1001", "03/10/2024", 100), r("1002", "03/10/2024", 1099511627876)}, {7, 7}, "0:1:1 "},
    Case{"amount_beyond_cents_pairs_with_nothing", {r("Chg", "03/10/2024", Register::kNoCents),
         r("Dep", "03/10/2024", Register::kNoCents)},
         {r("Chg", "03/10/2024", Register::kNoCents), r("Dep", "03/10/2024", Register::kNoCents)}, {7, 7}, ""},
    // Two deposits of a day whose sum passes the 64-bit range give no group, whatever it wraps to.
    Case{"deposit_group_beyond_cents", {r("Dep", "03/10/2024", static_cast<std::int64_t>(10000000000000000000ull))},
         {r("Dep", "03/10/2024", 5000000000000000000), r("Dep", "03/10/2024", 5000000000000000000)}, {7, 7}, ""},
    Case{"undated_rows_match_on_equal_texts", {r("Dep", "n/a", 1000), r("Dep", "", 2000)},
         {r("Dep", "03/10/2024", 1000), r("Dep", "", 2000), r("Dep", "n/a", 1000)}, {7, 7}, "0:1:2 1:1:1 "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pass 3: a statement line whose split lines are in the ledger ----
// A row or ledger row with its payee; ledger rows also with their transaction numbers.
struct Line {
  MatchRow row;
  const char* payee = "";
  std::int64_t number = 0;
  std::int32_t payeeNo = 0;  // a payee of the list
};
struct SplitCase {
  const char* name;
  std::vector<Line> rows;
  std::vector<Line> ledger;
  const char* expected;  // "r:p:l,l, " for each row paired: its pass and its ledger rows
};
std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.name; }

Line line(const char* id, const char* date, std::int64_t cents, const char* payee = "", std::int64_t number = 0) {
  return {{id, date, cents, ""}, payee, number};
}
// The line of a payee of the list.
Line listed(std::int32_t payeeNo, Line l) {
  l.payeeNo = payeeNo;
  return l;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

// The three passes of a run, each over every row still unmatched.
TEST_P(SplitLines, PairAsOneLine) {
  const SplitCase& c = GetParam();
  std::vector<MatchRow> rows, ledger;
  for (const Line& r : c.rows) rows.push_back(r.row);
  for (const Line& l : c.ledger) ledger.push_back(l.row);
  MatchEngine engine(rows, ledger, {7, 7});
  std::vector<int> asked(ledger.size()), askedNo(ledger.size());
  std::ostringstream out;
  const auto write = [&](int r, int pass, const std::vector<int>& paired) {
    if (paired.empty()) return;
    out << r << ':' << pass << ':';
    for (int l : paired) out << l << ',';
    out << ' ';
  };
  const int n = static_cast<int>(rows.size());
  for (int r = 0; r < n; ++r)
    if (const int l = engine.MatchSingle(r); l >= 0) write(r, 1, {l});
  for (int r = 0; r < n; ++r)
    if (!engine.RowMatched(r) && engine.IsDepositRow(r)) write(r, 2, engine.MatchGroup(r));
  for (int r = 0; r < n; ++r) {
    if (engine.RowMatched(r)) continue;
    write(r, 3,
          engine.MatchSplitLines(r, {.rowPayee = c.rows[static_cast<std::size_t>(r)].payee,
                                     .ledgerPayee = [&](int l) {
                                       ++asked[static_cast<std::size_t>(l)];
                                       return std::string(c.ledger[static_cast<std::size_t>(l)].payee);
                                     },
                                     .ledgerNumber = [&](int l) { return c.ledger[static_cast<std::size_t>(l)].number; },
                                     .rowId = c.rows[static_cast<std::size_t>(r)].row.id,
                                     .rowPayeeNo = c.rows[static_cast<std::size_t>(r)].payeeNo,
                                     .ledgerPayeeNo = [&](int l) {
                                       ++askedNo[static_cast<std::size_t>(l)];
                                       return c.ledger[static_cast<std::size_t>(l)].payeeNo;
                                     }}));
  }
  EXPECT_EQ(out.str(), c.expected);
  for (std::size_t l = 0; l < asked.size(); ++l) {
    EXPECT_LE(asked[l], 1) << "payee of ledger row " << l << " asked again";
    EXPECT_LE(askedNo[l], 1) << "payee number of ledger row " << l << " asked again";
  }
}

constexpr const char* Day = "03/22/2024";

INSTANTIATE_TEST_SUITE_P(Rule, SplitLines, ::testing::Values(
    SplitCase{"check_lines_of_its_number", {line("1004", Day, 25000)},
              {line("1004", Day, 10000, "", 1), line("1005", Day, 5000, "", 2), line("1004", Day, 15000, "", 3)},
              "0:3:0,2, "},
    SplitCase{"lines_of_its_payee_without_case_or_blanks", {line("Chg", Day, 4567, "Gas-N-Go")},
              {line("Chg", Day, 4000, " GAS-N-GO", 7), line("Chg", Day, 567, "gas-n-go ", 8)}, "0:3:0,1, "},
    SplitCase{"a_line_of_the_other_kind_takes_from_the_sum", {line("1004", Day, 6000, "O'Neil's")},
              {line("1004", Day, 8000, "O'Neil's", 1), line("Dep", Day, 2000, "O'Neil's", 2)}, "0:3:0,1, "},
    SplitCase{"deposit_lines", {line("Dep", Day, 30000, "Acme Corp")},
              {line("Dep", "03/21/2024", 10000, "Acme Corp", 1), line("Chg", Day, 5000, "Acme Corp", 2),
               line("Dep", Day, 35000, "Acme Corp", 3)},
              "0:3:1,2, "},
    SplitCase{"lines_of_another_day_are_not_its", {line("1004", Day, 25000)},
              {line("1004", Day, 10000, "", 1), line("1004", "03/23/2024", 15000, "", 2)}, ""},
    SplitCase{"the_same_day_written_otherwise", {line("1004", Day, 25000)},
              {line("1004", "3/22/2024", 10000, "", 1), line("1004", Day, 15000, "", 2)}, "0:3:0,1, "},
    SplitCase{"no_check_number_nor_payee_names_no_lines", {line("Chg", Day, 4567)},
              {line("Chg", Day, 4000, "", 1), line("Chg", Day, 567, "", 2)}, ""},
    SplitCase{"one_line_is_no_split", {line("Chg", Day, 4567, "Gas-N-Go")}, {line("1234", Day, 4567, "Gas-N-Go", 1)}, ""},
    SplitCase{"lines_must_add_up", {line("1004", Day, 25000)},
              {line("1004", Day, 10000, "", 1), line("1004", Day, 15001, "", 2)}, ""},
    // Lines 60, 30 and 40 by number: no run of them makes 100; numbered 60, 40, 30 the first two do.
    SplitCase{"lines_follow_one_another_in_numbering", {line("Chg", Day, 10000, "P")},
              {line("Chg", Day, 6000, "P", 10), line("Chg", Day, 3000, "P", 11), line("Chg", Day, 4000, "P", 12)}, ""},
    SplitCase{"numbering_not_ledger_order", {line("Chg", Day, 10000, "P")},
              {line("Chg", Day, 6000, "P", 10), line("Chg", Day, 3000, "P", 12), line("Chg", Day, 4000, "P", 11)},
              "0:3:0,2, "},
    SplitCase{"the_first_run_in_numbering_wins", {line("Chg", Day, 10000, "P")},
              {line("Chg", Day, 5000, "P", 3), line("Chg", Day, 5000, "P", 2), line("Chg", Day, 5000, "P", 1)},
              "0:3:2,1, "},
    // A line the statement holds by itself pairs first; the split line takes what is left.
    SplitCase{"whole_lines_pair_first", {line("Chg", Day, 4567, "Gas-N-Go"), line("Chg", Day, 4000, "Gas-N-Go")},
              {line("Chg", Day, 4000, "Gas-N-Go", 1), line("Chg", Day, 4000, "Gas-N-Go", 2),
               line("Chg", Day, 567, "Gas-N-Go", 3)},
              "1:1:0, 0:3:1,2, "},
    // A ledger row of another check number is that check, never a line of this row, whatever its payee.
    SplitCase{"other_checks_of_its_payee_are_not_its_lines", {line("1003", Day, 15000, "Acme")},
              {line("1001", Day, 10000, "Acme", 1), line("1002", Day, 5000, "Acme", 2)}, ""},
    // Posting keeps a ten-digit check number's last nine digits: its lines carry those.
    SplitCase{"a_ten_digit_checks_lines", {line("1234567890", Day, 15000, "Acme")},
              {line("234567890", Day, 10000, "Acme", 1), line("234567890", Day, 5000, "Acme", 2)}, "0:3:0,1, "},
    SplitCase{"checks_are_not_the_lines_of_a_charge", {line("Chg", Day, 15000, "Acme")},
              {line("1001", Day, 10000, "Acme", 1), line("1002", Day, 5000, "Acme", 2)}, ""},
    // The lines a row took are no other row's: the next row's run may close over the gap they left.
    SplitCase{"a_later_row_takes_the_lines_left", {line("Chg", Day, 3000, "P"), line("Chg", Day, 2200, "P")},
              {line("Chg", Day, 700, "P", 1), line("Chg", Day, 1000, "P", 2), line("Chg", Day, 2000, "P", 3),
               line("Chg", Day, 500, "P", 4), line("Chg", Day, 1000, "P", 5)},
              "0:3:1,2, 1:3:0,3,4, "},
    SplitCase{"a_later_row_takes_the_lines_left_of_both_kinds",
              {line("Chg", Day, 3000, "P"), line("Chg", Day, 2100, "P")},
              {line("Chg", Day, 700, "P", 1), line("Chg", Day, 1000, "P", 2), line("Chg", Day, 2000, "P", 3),
               line("Chg", Day, 500, "P", 4), line("Dep", Day, 100, "P", 5), line("Chg", Day, 1000, "P", 6)},
              "0:3:1,2, 1:3:0,3,4,5, "},
    SplitCase{"a_deposit_group_is_pass_two", {line("Dep", Day, 30000, "Acme Corp")},
              {line("Dep", Day, 10000, "Acme Corp", 1), line("Dep", Day, 20000, "Acme Corp", 2)}, "0:2:0,1, "},
    // A payee of the list is its number: another user may rename it after either side was written.
    SplitCase{"lines_of_its_payees_number_under_another_name", {listed(4, line("Chg", Day, 4567, "Gas-N-Go"))},
              {listed(4, line("Chg", Day, 4000, "GasNGo Station", 7)), listed(4, line("Chg", Day, 567, "GasNGo Station", 8))},
              "0:3:0,1, "},
    SplitCase{"lines_of_another_payee_of_its_name_are_not_its", {listed(4, line("Chg", Day, 4567, "Gas-N-Go"))},
              {listed(9, line("Chg", Day, 4000, "Gas-N-Go", 7)), line("Chg", Day, 567, "Gas-N-Go", 8)}, ""},
    SplitCase{"a_check_takes_a_line_of_the_other_kind_by_its_payees_number",
              {listed(3, line("1004", Day, 6000, "O'Neil's"))},
              {listed(3, line("1004", Day, 8000, "ONeil Hardware", 1)), listed(3, line("Dep", Day, 2000, "ONeil Hardware", 2))},
              "0:3:0,1, "},
    // A row of no payee of the list (a memo payee, or one to be made) has only its name.
    SplitCase{"a_row_of_no_listed_payee_takes_the_lines_of_its_name", {line("Chg", Day, 2000, "Farmers Market")},
              {line("Chg", Day, 1200, "farmers market", 7), listed(9, line("Chg", Day, 800, "Farmers Market", 8))},
              "0:3:0,1, "}),
    [](const auto& info) { return std::string(info.param.name); });

// Generated days of many lines, where rows of several days come in turns and compete for lines of
// both kinds: the engine, taking the rows day by day as the register does, pairs each row with
// the lines the rule as written gives it in the rows' own order.
TEST(MatchEngine, SplitLinesAgreeWithTheRuleAsWrittenOnGeneratedTables) {
  std::mt19937 rng(20240322), apartRng(20240323);
  static const char* ids[] = {"Chg", "Chg", "Dep", "1001", "1002"};
  static const char* dates[] = {"03/01/2024", "3/1/2024", "03/02/2024", "03/03/2024", "n/a"};
  // Payees of the list (Acme is 1, renamed Zed on some rows; a 3 named Acme too), and names alone.
  static const std::pair<const char*, std::int32_t> payees[] = {{"Acme", 1}, {" ACME ", 0}, {"Baker", 2}, {"Zed", 1},
                                                                {"", 0}, {"Acme", 3}, {"Baker", 0}};
  static const std::int64_t amounts[] = {100, 200, 300, 500, 700, 1000, 0};
  const auto pick = [&](const auto& from) { return from[rng() % std::size(from)]; };
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 30), m = static_cast<int>(rng() % 80);
    std::vector<MatchRow> rows, ledger;
    std::vector<Reference::Payee> rowPayees, ledgerPayees;
    std::vector<std::int64_t> numbers;
    for (int i = 0; i < m; ++i) {
      const std::size_t id = rng() % std::size(ids);
      ledger.push_back({ids[id], pick(dates), pick(amounts), ""});
      ledgerPayees.emplace_back(pick(payees));
      // Lines of one transaction share its number (and its ID): ties keep ledger order.
      numbers.push_back(static_cast<std::int64_t>(rng() % 20 * std::size(ids) + id));
    }
    for (int i = 0; i < n; ++i) {
      // A row's amount is a sum of a few lines, so that runs are found.
      std::int64_t cents = 0;
      for (int k = 2 + static_cast<int>(rng() % 3); k > 0; --k) cents += pick(amounts);
      rows.push_back({pick(ids), pick(dates), cents, ""});
      rowPayees.emplace_back(pick(payees));
    }
    for (const bool kept : {false, true}) {
    // Rows kept apart from some ledger rows, drawn apart from the tables so that these stay as
    // they were.
    const Apart apart = kept ? someApart(apartRng, n, m) : Apart{};
    Reference ref(rows, ledger, {7, 7});
    for (const auto& [r, l] : apart) ref.keepApart(r, l);
    std::string expected = run(ref, n, rows, [&](int r) { return ref.rowMatched(r); });
    for (int r = 0; r < n; ++r) {
      if (ref.rowMatched(r)) continue;
      const std::vector<int> lines = ref.splitLines(r, rowPayees, ledgerPayees, numbers);
      if (lines.empty()) continue;
      expected += std::to_string(r) + ":3:";
      for (int l : lines) expected += std::to_string(l) + ",";
      expected += ' ';
    }

    MatchEngine engine(rows, ledger, {7, 7});
    keepApart(engine, apart);
    EngineAdapter a{engine};
    std::string outcome = run(a, n, rows, [&](int r) { return engine.RowMatched(r); });
    std::vector<std::vector<int>> paired(static_cast<std::size_t>(n));
    for (const int r : engine.RowsByDay(n)) {
      if (engine.RowMatched(r)) continue;
      paired[static_cast<std::size_t>(r)] = engine.MatchSplitLines(
          r, {.rowPayee = rowPayees[static_cast<std::size_t>(r)].first,
              .ledgerPayee = [&](int l) { return ledgerPayees[static_cast<std::size_t>(l)].first; },
              .ledgerNumber = [&](int l) { return numbers[static_cast<std::size_t>(l)]; },
              .rowId = rows[static_cast<std::size_t>(r)].id,
              .rowPayeeNo = rowPayees[static_cast<std::size_t>(r)].second,
              .ledgerPayeeNo = [&](int l) { return ledgerPayees[static_cast<std::size_t>(l)].second; }});
    }
    for (int r = 0; r < n; ++r) {
      if (paired[static_cast<std::size_t>(r)].empty()) continue;
      outcome += std::to_string(r) + ":3:";
      for (int l : paired[static_cast<std::size_t>(r)]) outcome += std::to_string(l) + ",";
      outcome += ' ';
    }
    ASSERT_EQ(outcome, expected) << "round " << round << (kept ? " kept apart" : "");
    }
  }
}

}  // namespace
