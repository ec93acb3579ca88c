#include "register/MatchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace Register {

namespace {

// Which window a row's ID gives it.
enum class WindowKind { EqualDateOnly, Days, CheckDays };

struct Prepared {
  int idKey = 0;        // the trimmed ID, interned
  std::int64_t cents = 0;
  int dateKey = 0;      // the date text, interned
  bool dated = false;   // the text is a date
  std::int32_t day = 0;
  std::string memo;     // rows: as given; ledger rows: trimmed
  bool memoRead = true; // false: a row's memo is still to be read through the engine's MemoOf
  WindowKind kind = WindowKind::EqualDateOnly;
};

class Interner {
 public:
  int key(const std::string& text) {
    // Rows come sorted by date and mostly carry "Chg" or "Dep": a text is often the one before,
    // whose key is kept at hand.
    if (last_ >= 0 && text == lastText_) return last_;
    auto [it, added] = keys_.try_emplace(text, static_cast<int>(keys_.size()));
    lastText_ = text;
    last_ = it->second;
    return last_;
  }
  // -1 when the text was never seen.
  int find(const std::string& text) const {
    auto it = keys_.find(text);
    return it == keys_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int> keys_;
  std::string lastText_;
  int last_ = -1;
};

std::uint64_t groupKey(int idKey, std::int64_t cents) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(idKey)) << 40) ^ static_cast<std::uint64_t>(cents);
}

// A pass-1 group: the ledger rows of one ID and amount, in ledger order; a large group also
// keeps its dated rows by day, so a row looks only at the days of its window.
struct AmountGroup {
  std::vector<int> rows;
  std::vector<std::pair<std::int32_t, int>> byDay;  // (day, ledger row), dated rows only
};
constexpr std::size_t kScanLimit = 32;

// A pass-2 group: the unmatched "Dep" ledger rows of one date text, in ledger order, with the
// first position at which each tail sum starts (rebuilt when a row of the group is matched).
struct DateGroup {
  std::vector<int> rows;
  bool dated = false;
  std::int32_t day = 0;
  bool stale = true;
  std::vector<int> live;
  std::unordered_map<std::int64_t, int> firstTail;
};

bool fastDay(const std::string& t, std::int32_t& day) {
  auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (!digit(i)) return false;
  const int month = (t[0] - '0') * 10 + (t[1] - '0');
  const int dayOfMonth = (t[3] - '0') * 10 + (t[4] - '0');
  const int year = (t[6] - '0') * 1000 + (t[7] - '0') * 100 + (t[8] - '0') * 10 + (t[9] - '0');
  if (month < 1 || month > 12 || dayOfMonth < 1 || year < 100 || dayOfMonth > kv::DaysInMonthOf(year, month))
    return false;
  day = static_cast<std::int32_t>(std::floor(kv::DateSerial(year, month, dayOfMonth).serial));
  return true;
}

}  // namespace

bool MatchDayNumber(const std::string& dateText, std::int32_t& day) {
  if (fastDay(dateText, day)) return true;
  if (!kv::IsDate(dateText)) return false;
  day = static_cast<std::int32_t>(std::floor(kv::CDate(dateText).serial));
  return true;
}

std::int64_t MatchCents(double amount) { return std::llround(amount * 100); }

struct MatchEngine::Impl {
  MatchWindows windows;
  std::vector<Prepared> rows, ledger;
  std::vector<char> rowMatched, ledgerMatched;
  std::unordered_map<std::uint64_t, AmountGroup> amountGroups;
  int depositKey = -1;
  bool dateGroupsBuilt = false;
  std::vector<DateGroup> dateGroups;
  std::unordered_map<int, int> dateGroupByKey;          // date key -> date group
  std::vector<std::pair<std::int32_t, int>> datedGroups;  // (day, date group), by day
  std::vector<int> dateGroupOfLedger;                    // ledger row -> its date group, -1 for none
  MemoOf rowMemo;

  int windowOf(const Prepared& row) const {
    return row.kind == WindowKind::Days ? windows.days : windows.checkDays;
  }

  bool within(const Prepared& l, const Prepared& r, WindowKind kind) const {
    if (l.dateKey == r.dateKey) return true;
    if (!l.dated || !r.dated || kind == WindowKind::EqualDateOnly) return false;
    const int window = kind == WindowKind::Days ? windows.days : windows.checkDays;
    return std::abs(static_cast<std::int64_t>(l.day) - r.day) <= window;
  }

  std::int64_t distance(const Prepared& l, const Prepared& r) const {
    if (l.dateKey == r.dateKey) return 0;
    return std::abs(static_cast<std::int64_t>(l.day) - r.day);
  }

  bool memoFits(const Prepared& l, int r) {
    if (l.memo.empty()) return false;
    Prepared& row = rows[static_cast<std::size_t>(r)];
    if (!row.memoRead) {
      row.memo = rowMemo(r);
      row.memoRead = true;
    }
    return row.memo.compare(0, l.memo.size(), l.memo) == 0;
  }

  void buildDateGroups() {
    dateGroupsBuilt = true;
    dateGroupOfLedger.assign(ledger.size(), -1);
    if (depositKey < 0) return;
    for (std::size_t l = 0; l < ledger.size(); ++l) {
      const Prepared& p = ledger[l];
      if (p.idKey != depositKey || ledgerMatched[l]) continue;
      auto [it, added] = dateGroupByKey.try_emplace(p.dateKey, static_cast<int>(dateGroups.size()));
      if (added) {
        DateGroup g;
        g.dated = p.dated;
        g.day = p.day;
        dateGroups.push_back(std::move(g));
        if (p.dated) datedGroups.emplace_back(p.day, it->second);
      }
      dateGroups[static_cast<std::size_t>(it->second)].rows.push_back(static_cast<int>(l));
      dateGroupOfLedger[l] = it->second;
    }
    std::sort(datedGroups.begin(), datedGroups.end());
  }

  void refresh(DateGroup& g) {
    if (!g.stale) return;
    g.stale = false;
    g.live.clear();
    for (int l : g.rows)
      if (!ledgerMatched[static_cast<std::size_t>(l)]) g.live.push_back(l);
    g.firstTail.clear();
    std::int64_t sum = 0;
    for (int j = static_cast<int>(g.live.size()) - 1; j >= 0; --j) {
      sum += ledger[static_cast<std::size_t>(g.live[static_cast<std::size_t>(j)])].cents;
      g.firstTail[sum] = j;  // walking back, the last write is the first position
    }
  }

  void markLedger(int l) {
    ledgerMatched[static_cast<std::size_t>(l)] = 1;
    if (dateGroupsBuilt && dateGroupOfLedger[static_cast<std::size_t>(l)] >= 0)
      dateGroups[static_cast<std::size_t>(dateGroupOfLedger[static_cast<std::size_t>(l)])].stale = true;
  }
};

MatchEngine::MatchEngine(std::vector<MatchRow> rows, std::vector<MatchRow> ledger, MatchWindows windows,
                         MemoOf rowMemo)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.windows = windows;
  m.rowMemo = std::move(rowMemo);
  Interner ids, dates;
  // A statement holds a few hundred dates: each date text is turned into its day once.
  std::vector<std::pair<bool, std::int32_t>> dayOfDate;
  auto prepare = [&](MatchRow& in, bool ledgerRow) {
    Prepared p;
    p.idKey = ids.key(kv::Trim(in.id));
    p.cents = in.cents;
    p.dateKey = dates.key(in.dateText);
    if (static_cast<std::size_t>(p.dateKey) == dayOfDate.size()) {
      std::int32_t day = 0;
      const bool dated = MatchDayNumber(in.dateText, day);
      dayOfDate.emplace_back(dated, day);
    }
    std::tie(p.dated, p.day) = dayOfDate[static_cast<std::size_t>(p.dateKey)];
    p.memo = ledgerRow ? kv::Trim(in.memo) : std::move(in.memo);
    if (!ledgerRow && m.rowMemo) p.memoRead = false;
    if (!ledgerRow) {
      if (in.id == "Dep" || in.id == "Chg") p.kind = WindowKind::Days;
      else if (kv::Val(in.id) > 0) p.kind = WindowKind::CheckDays;
    }
    return p;
  };
  m.ledger.reserve(ledger.size());
  for (MatchRow& l : ledger) m.ledger.push_back(prepare(l, true));
  m.rows.reserve(rows.size());
  for (MatchRow& r : rows) m.rows.push_back(prepare(r, false));
  m.rowMatched.assign(m.rows.size(), 0);
  m.ledgerMatched.assign(m.ledger.size(), 0);
  m.depositKey = ids.find("Dep");

  for (std::size_t l = 0; l < m.ledger.size(); ++l)
    m.amountGroups[groupKey(m.ledger[l].idKey, m.ledger[l].cents)].rows.push_back(static_cast<int>(l));
  for (auto& [key, group] : m.amountGroups) {
    if (group.rows.size() <= kScanLimit) continue;
    for (int l : group.rows)
      if (m.ledger[static_cast<std::size_t>(l)].dated) group.byDay.emplace_back(m.ledger[static_cast<std::size_t>(l)].day, l);
    std::sort(group.byDay.begin(), group.byDay.end());
  }
}

MatchEngine::~MatchEngine() = default;

bool MatchEngine::RowMatched(int r) const { return impl_->rowMatched[static_cast<std::size_t>(r)] != 0; }
bool MatchEngine::IsDepositRow(int r) const {
  const Prepared& row = impl_->rows[static_cast<std::size_t>(r)];
  // Days holds "Dep" and "Chg" as given; the trimmed ID tells them apart.
  return row.kind == WindowKind::Days && impl_->depositKey >= 0 && row.idKey == impl_->depositKey;
}
bool MatchEngine::LedgerMatched(int l) const { return impl_->ledgerMatched[static_cast<std::size_t>(l)] != 0; }

int MatchEngine::MatchSingle(int r) {
  Impl& m = *impl_;
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  auto found = m.amountGroups.find(groupKey(row.idKey, row.cents));
  if (found == m.amountGroups.end()) return -1;
  const AmountGroup& group = found->second;

  int best = -1;
  auto consider = [&](int l) {
    const Prepared& candidate = m.ledger[static_cast<std::size_t>(l)];
    if (best < 0) {
      best = l;
    } else if (m.distance(m.ledger[static_cast<std::size_t>(best)], row) > m.distance(candidate, row) ||
               m.memoFits(candidate, r)) {
      best = l;
    }
  };
  const int window = m.windowOf(row);
  if (!group.byDay.empty() && row.dated && row.kind != WindowKind::EqualDateOnly && window >= 0) {
    // Equal date texts of a dated row are the same day, so the day range holds every candidate.
    const std::int64_t from = static_cast<std::int64_t>(row.day) - window, to = static_cast<std::int64_t>(row.day) + window;
    auto first = std::lower_bound(group.byDay.begin(), group.byDay.end(), from,
                                  [](const std::pair<std::int32_t, int>& e, std::int64_t d) { return e.first < d; });
    std::vector<int> candidates;
    for (auto it = first; it != group.byDay.end() && it->first <= to; ++it)
      if (!m.ledgerMatched[static_cast<std::size_t>(it->second)]) candidates.push_back(it->second);
    std::sort(candidates.begin(), candidates.end());
    for (int l : candidates) consider(l);
  } else {
    for (int l : group.rows)
      if (!m.ledgerMatched[static_cast<std::size_t>(l)] && m.within(m.ledger[static_cast<std::size_t>(l)], row, row.kind))
        consider(l);
  }
  if (best < 0) return -1;
  m.rowMatched[static_cast<std::size_t>(r)] = 1;
  m.markLedger(best);
  return best;
}

std::vector<int> MatchEngine::MatchGroup(int r) {
  Impl& m = *impl_;
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  if (m.rowMatched[static_cast<std::size_t>(r)] || !IsDepositRow(r)) return {};
  if (!m.dateGroupsBuilt) m.buildDateGroups();

  int bestGroup = -1, bestPos = -1, bestRow = -1;
  auto consider = [&](int g) {
    DateGroup& group = m.dateGroups[static_cast<std::size_t>(g)];
    m.refresh(group);
    auto it = group.firstTail.find(row.cents);
    if (it == group.firstTail.end()) return;
    const int seed = group.live[static_cast<std::size_t>(it->second)];
    if (bestRow < 0 || seed < bestRow) {
      bestGroup = g;
      bestPos = it->second;
      bestRow = seed;
    }
  };
  auto own = m.dateGroupByKey.find(row.dateKey);
  if (own != m.dateGroupByKey.end()) consider(own->second);
  if (row.dated && m.windows.days >= 0) {
    const std::int64_t from = static_cast<std::int64_t>(row.day) - m.windows.days;
    const std::int64_t to = static_cast<std::int64_t>(row.day) + m.windows.days;
    auto first = std::lower_bound(m.datedGroups.begin(), m.datedGroups.end(), from,
                                  [](const std::pair<std::int32_t, int>& e, std::int64_t d) { return e.first < d; });
    for (auto it = first; it != m.datedGroups.end() && it->first <= to; ++it)
      if (own == m.dateGroupByKey.end() || it->second != own->second) consider(it->second);
  }
  if (bestGroup < 0) return {};
  const DateGroup& group = m.dateGroups[static_cast<std::size_t>(bestGroup)];
  std::vector<int> matched(group.live.begin() + bestPos, group.live.end());
  m.rowMatched[static_cast<std::size_t>(r)] = 1;
  for (int l : matched) m.markLedger(l);
  return matched;
}

}  // namespace Register
