#include "register/MatchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "base/CheckNumbers.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace Register {

namespace {

// Which window a row's ID gives it.
enum class WindowKind : std::uint8_t { EqualDateOnly, Days, CheckDays };

// A row as the passes see it: its amount, the key of its trimmed ID among the ledger rows' IDs
// and the key of its date text (DateInfo); a statement row also keeps what its ID as given tells.
struct Prepared {
  std::int64_t cents = 0;
  int idKey = -1;               // -1: no ledger row has the ID, so pass 1 pairs the row with none
  std::uint32_t dateKey : 29 = 0;
  std::uint32_t kind : 2 = 0;     // WindowKind
  std::uint32_t deposit : 1 = 0;  // the ID is exactly "Dep": the rows pass 2 tries
};

// What a date text tells: whether it is a date, and its day number.
struct DateInfo {
  bool dated = false;
  std::int32_t day = 0;
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Each distinct text gets a key, numbered from 0 as first seen.
class Interner {
 public:
  // The key of `text`; `added` tells whether it is new.
  int key(std::string_view text, bool& added) {
    added = false;
    // Rows come sorted by date: a text is often the one before, whose key is kept at hand.
    if (last_ >= 0 && text == lastText_) return last_;
    auto it = keys_.find(text);
    if (it == keys_.end()) {
      it = keys_.emplace(std::string(text), static_cast<int>(keys_.size())).first;
      added = true;
    }
    lastText_.assign(text);
    last_ = it->second;
    return last_;
  }
  int key(std::string_view text) {
    bool added = false;
    return key(text, added);
  }
  // -1 when the text was never seen.
  int find(std::string_view text) const {
    const auto it = keys_.find(text);
    return it == keys_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> keys_;
  std::string lastText_;
  int last_ = -1;
};

// A pass-1 group's key: the ID's key and the amount, both compared whole.
struct GroupKey {
  int idKey;
  std::int64_t cents;
  bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
  std::size_t operator()(const GroupKey& k) const {
    // The amount's bits spread over the word, then the ID's: a ledger holds a few IDs of many
    // amounts and many check numbers of a few amounts.
    std::uint64_t h = static_cast<std::uint64_t>(k.cents) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.idKey)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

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

std::int64_t MatchCents(double amount) { return kv::cells::FixedUnits(amount, 2).value_or(kNoCents); }

struct MatchEngine::Impl {
  MatchWindows windows;
  std::vector<Prepared> rows, ledger;
  // The ledger rows' trimmed IDs; a statement row's ID is looked up among them.
  Interner ledgerIds, dateTexts;
  std::vector<char> ledgerIdIsCheck;  // by ID key: the ID holds a check number
  bool rowsStarted = false;
  int depKey = -1, chgKey = -1;  // the keys of "Dep" and "Chg", the IDs most rows carry
  std::vector<DateInfo> dates;   // by date key
  // The ledger memos, trimmed, one after the other: row l's ends at ledgerMemoEnd[l].
  std::string ledgerMemos;
  std::vector<std::size_t> ledgerMemoEnd;
  // The rows' memos: those read through rowMemo so far, or all of them as given.
  MemoOf rowMemo;
  std::unordered_map<int, std::string> memosRead;
  std::vector<std::string> givenMemos;
  bool prepared = false;
  std::vector<char> rowMatched, ledgerMatched;
  std::unordered_map<GroupKey, AmountGroup, GroupKeyHash> amountGroups;
  int depositKey = -1;
  bool dateGroupsBuilt = false;
  std::vector<DateGroup> dateGroups;
  std::unordered_map<int, int> dateGroupByKey;          // date key -> date group
  std::vector<std::pair<std::int32_t, int>> datedGroups;  // (day, date group), by day
  std::vector<int> dateGroupOfLedger;                    // ledger row -> its date group, -1 for none
  // Pass 3: the ledger rows of each day (dated rows by day number, the others by date text), in
  // ledger order, built at its first row; each ledger row's payee and number once asked for.
  bool daysBuilt = false;
  std::unordered_map<std::int64_t, std::vector<int>> ledgerByDay;
  std::vector<std::optional<std::string>> ledgerPayees;
  std::vector<std::optional<std::int64_t>> ledgerNumbers;

  // Without its leading and trailing blanks (U+0020), as kv::Trim.
  static std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  std::uint32_t dateKeyOf(std::string_view dateText) {
    // A statement holds a few hundred dates: each date text is turned into its day once.
    bool added = false;
    const int key = dateTexts.key(dateText, added);
    if (added) {
      DateInfo info;
      info.dated = MatchDayNumber(std::string(dateText), info.day);
      dates.push_back(info);
    }
    return static_cast<std::uint32_t>(key);
  }

  Prepared prepareLedgerRow(std::string_view id, std::string_view dateText, std::int64_t cents) {
    Prepared p;
    p.cents = cents;
    bool added = false;
    p.idKey = ledgerIds.key(trimmed(id), added);
    if (added) ledgerIdIsCheck.push_back(CheckNumbers::HoldsCheckNumber(id) ? 1 : 0);
    p.dateKey = dateKeyOf(dateText);
    return p;
  }

  Prepared prepareRow(std::string_view id, std::string_view dateText, std::int64_t cents) {
    if (!rowsStarted) {
      rowsStarted = true;
      depKey = ledgerIds.find("Dep");
      chgKey = ledgerIds.find("Chg");
    }
    Prepared p;
    p.cents = cents;
    p.dateKey = dateKeyOf(dateText);
    if (id == "Dep" || id == "Chg") {
      p.deposit = id == "Dep";
      p.idKey = p.deposit ? depKey : chgKey;
      p.kind = static_cast<std::uint32_t>(WindowKind::Days);
    } else {
      p.idKey = ledgerIds.find(trimmed(id));
      // Posting keeps a check number's last nine digits: a check of ten digits or more is found
      // in the ledger by those, so that a posted one is paired and never posted again.
      if (p.idKey < 0 && CheckNumbers::CheckNumberDigits(id).size() > 9)
        p.idKey = ledgerIds.find(CheckNumbers::LedgerCheckDigits(id));
      // The window of a row that no ledger row can pair is never asked for.
      if (p.idKey >= 0 && CheckNumbers::HoldsCheckNumber(id)) p.kind = static_cast<std::uint32_t>(WindowKind::CheckDays);
    }
    return p;
  }

  WindowKind kindOf(const Prepared& p) const { return static_cast<WindowKind>(p.kind); }
  const DateInfo& dateOf(const Prepared& p) const { return dates[p.dateKey]; }

  std::string_view ledgerMemo(int l) const {
    const auto i = static_cast<std::size_t>(l);
    const std::size_t from = i == 0 ? 0 : ledgerMemoEnd[i - 1];
    return std::string_view(ledgerMemos).substr(from, ledgerMemoEnd[i] - from);
  }

  const std::string& rowMemoOf(int r) {
    if (!rowMemo) return givenMemos[static_cast<std::size_t>(r)];
    auto it = memosRead.find(r);
    if (it == memosRead.end()) it = memosRead.emplace(r, rowMemo(r)).first;
    return it->second;
  }

  // The pass-1 groups and the matched flags, once every row is in.
  void prepareGroups() {
    if (prepared) return;
    prepared = true;
    rowMatched.assign(rows.size(), 0);
    ledgerMatched.assign(ledger.size(), 0);
    depositKey = ledgerIds.find("Dep");
    for (std::size_t l = 0; l < ledger.size(); ++l)
      if (ledger[l].cents != kNoCents) amountGroups[GroupKey{ledger[l].idKey, ledger[l].cents}].rows.push_back(static_cast<int>(l));
    for (auto& [key, group] : amountGroups) {
      if (group.rows.size() <= kScanLimit) continue;
      for (int l : group.rows) {
        const DateInfo& date = dateOf(ledger[static_cast<std::size_t>(l)]);
        if (date.dated) group.byDay.emplace_back(date.day, l);
      }
      std::sort(group.byDay.begin(), group.byDay.end());
    }
  }

  int windowOf(const Prepared& row) const {
    return kindOf(row) == WindowKind::Days ? windows.days : windows.checkDays;
  }

  bool within(const Prepared& l, const Prepared& r, WindowKind kind) const {
    if (l.dateKey == r.dateKey) return true;
    const DateInfo &ld = dateOf(l), &rd = dateOf(r);
    if (!ld.dated || !rd.dated || kind == WindowKind::EqualDateOnly) return false;
    const int window = kind == WindowKind::Days ? windows.days : windows.checkDays;
    return std::abs(static_cast<std::int64_t>(ld.day) - rd.day) <= window;
  }

  std::int64_t distance(const Prepared& l, const Prepared& r) const {
    if (l.dateKey == r.dateKey) return 0;
    return std::abs(static_cast<std::int64_t>(dateOf(l).day) - dateOf(r).day);
  }

  bool memoFits(int l, int r) {
    const std::string_view memo = ledgerMemo(l);
    if (memo.empty()) return false;
    return std::string_view(rowMemoOf(r)).substr(0, memo.size()) == memo;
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
        const DateInfo& date = dateOf(p);
        DateGroup g;
        g.dated = date.dated;
        g.day = date.day;
        dateGroups.push_back(std::move(g));
        if (date.dated) datedGroups.emplace_back(date.day, it->second);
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
      const std::int64_t cents = ledger[static_cast<std::size_t>(g.live[static_cast<std::size_t>(j)])].cents;
      // A tail holding an amount beyond whole cents, or adding up beyond them, equals no row.
      if (cents == kNoCents || __builtin_add_overflow(sum, cents, &sum)) break;
      g.firstTail[sum] = j;  // walking back, the last write is the first position
    }
  }

  // The key of a row's day: its day number when its date text is a date; otherwise its text's key,
  // kept apart from day numbers.
  std::int64_t dayKeyOf(const Prepared& p) const {
    const DateInfo& date = dateOf(p);
    return date.dated ? static_cast<std::int64_t>(date.day) : -1 - static_cast<std::int64_t>(p.dateKey) - (1ll << 40);
  }

  void buildDays() {
    daysBuilt = true;
    for (std::size_t l = 0; l < ledger.size(); ++l) ledgerByDay[dayKeyOf(ledger[l])].push_back(static_cast<int>(l));
    ledgerPayees.resize(ledger.size());
    ledgerNumbers.resize(ledger.size());
  }

  // Deposits count positive, every other row negative: a split's lines of the opposite kind
  // (a deposit line of a charge) take from its sum.
  std::int64_t signedCents(const Prepared& p, bool isLedger) const {
    const bool deposit = isLedger ? p.idKey >= 0 && p.idKey == depositKey : p.deposit != 0;
    return deposit ? p.cents : -p.cents;
  }

  void markLedger(int l) {
    ledgerMatched[static_cast<std::size_t>(l)] = 1;
    if (dateGroupsBuilt && dateGroupOfLedger[static_cast<std::size_t>(l)] >= 0)
      dateGroups[static_cast<std::size_t>(dateGroupOfLedger[static_cast<std::size_t>(l)])].stale = true;
  }
};

MatchEngine::MatchEngine(MatchWindows windows, MemoOf rowMemo, std::size_t rowCount, std::size_t ledgerCount)
    : impl_(std::make_unique<Impl>()) {
  impl_->windows = windows;
  impl_->rowMemo = std::move(rowMemo);
  impl_->rows.reserve(rowCount);
  impl_->ledger.reserve(ledgerCount);
  impl_->ledgerMemoEnd.reserve(ledgerCount);
}

MatchEngine::MatchEngine(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger,
                         MatchWindows windows, MemoOf rowMemo)
    : MatchEngine(windows, std::move(rowMemo), rows.size(), ledger.size()) {
  for (const MatchRow& l : ledger) AddLedgerRow(l.id, l.dateText, l.cents, l.memo);
  for (const MatchRow& r : rows) AddRow(r.id, r.dateText, r.cents);
  if (!impl_->rowMemo) {
    impl_->givenMemos.reserve(rows.size());
    for (const MatchRow& r : rows) impl_->givenMemos.push_back(r.memo);
  }
}

MatchEngine::~MatchEngine() = default;

void MatchEngine::AddLedgerRow(std::string_view id, std::string_view dateText, std::int64_t cents,
                               std::string_view memo) {
  Impl& m = *impl_;
  m.ledger.push_back(m.prepareLedgerRow(id, dateText, cents));
  m.ledgerMemos.append(Impl::trimmed(memo));
  m.ledgerMemoEnd.push_back(m.ledgerMemos.size());
}

void MatchEngine::AddRow(std::string_view id, std::string_view dateText, std::int64_t cents) {
  impl_->rows.push_back(impl_->prepareRow(id, dateText, cents));
}

bool MatchEngine::RowMatched(int r) const {
  impl_->prepareGroups();
  return impl_->rowMatched[static_cast<std::size_t>(r)] != 0;
}
bool MatchEngine::IsDepositRow(int r) const {
  return impl_->rows[static_cast<std::size_t>(r)].deposit != 0;
}
bool MatchEngine::LedgerMatched(int l) const {
  impl_->prepareGroups();
  return impl_->ledgerMatched[static_cast<std::size_t>(l)] != 0;
}

void MatchEngine::KeepPair(int r, const std::vector<int>& ledgerRows) {
  Impl& m = *impl_;
  m.prepareGroups();
  m.rowMatched[static_cast<std::size_t>(r)] = 1;
  for (int l : ledgerRows) m.markLedger(l);
}

int MatchEngine::MatchSingle(int r) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  if (row.idKey < 0 || row.cents == kNoCents) return -1;
  auto found = m.amountGroups.find(GroupKey{row.idKey, row.cents});
  if (found == m.amountGroups.end()) return -1;
  const AmountGroup& group = found->second;

  int best = -1;
  auto consider = [&](int l) {
    const Prepared& candidate = m.ledger[static_cast<std::size_t>(l)];
    if (best < 0) {
      best = l;
    } else if (m.distance(m.ledger[static_cast<std::size_t>(best)], row) > m.distance(candidate, row) ||
               m.memoFits(l, r)) {
      best = l;
    }
  };
  const int window = m.windowOf(row);
  const WindowKind kind = m.kindOf(row);
  const DateInfo& date = m.dateOf(row);
  if (!group.byDay.empty() && date.dated && kind != WindowKind::EqualDateOnly && window >= 0) {
    // Equal date texts of a dated row are the same day, so the day range holds every candidate.
    const std::int64_t from = static_cast<std::int64_t>(date.day) - window, to = static_cast<std::int64_t>(date.day) + window;
    auto first = std::lower_bound(group.byDay.begin(), group.byDay.end(), from,
                                  [](const std::pair<std::int32_t, int>& e, std::int64_t d) { return e.first < d; });
    std::vector<int> candidates;
    for (auto it = first; it != group.byDay.end() && it->first <= to; ++it)
      if (!m.ledgerMatched[static_cast<std::size_t>(it->second)]) candidates.push_back(it->second);
    std::sort(candidates.begin(), candidates.end());
    for (int l : candidates) consider(l);
  } else {
    for (int l : group.rows)
      if (!m.ledgerMatched[static_cast<std::size_t>(l)] && m.within(m.ledger[static_cast<std::size_t>(l)], row, kind))
        consider(l);
  }
  if (best < 0) return -1;
  m.rowMatched[static_cast<std::size_t>(r)] = 1;
  m.markLedger(best);
  return best;
}

namespace {

// Names compared as the ledger's own collation compares them: without case and surrounding blanks.
std::string payeeKey(const std::string& name) { return kv::UCase(kv::Trim(name)); }

}  // namespace

std::vector<int> MatchEngine::MatchSplitLines(int r, const SplitKeys& keys) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  if (m.rowMatched[static_cast<std::size_t>(r)] || row.cents == kNoCents) return {};
  const bool byCheck = m.kindOf(row) == WindowKind::CheckDays;
  const std::string payee = payeeKey(keys.rowPayee);
  // A row without a check number or a payee names no lines of its own.
  if (!byCheck && payee.empty()) return {};
  if (!m.daysBuilt) m.buildDays();
  const auto day = m.ledgerByDay.find(m.dayKeyOf(row));
  if (day == m.ledgerByDay.end()) return {};
  // The row's own check number as posting stores it: a ten-digit one keeps its last nine.
  int ownCheck = row.idKey;
  if (const std::string digits = CheckNumbers::LedgerCheckDigits(keys.rowId); !digits.empty())
    ownCheck = m.ledgerIds.find(digits);

  struct Line {
    std::int64_t number;
    int l;
    std::int64_t cents;
  };
  std::vector<Line> lines;
  for (int l : day->second) {
    const auto at = static_cast<std::size_t>(l);
    const Prepared& candidate = m.ledger[at];
    if (m.ledgerMatched[at] || candidate.cents == kNoCents) continue;
    // A ledger row of another check number is that check, never a line of this row.
    if (candidate.idKey != ownCheck && m.ledgerIdIsCheck[static_cast<std::size_t>(candidate.idKey)]) continue;
    bool carries = byCheck && candidate.idKey == row.idKey;
    if (!carries && !payee.empty()) {
      if (!m.ledgerPayees[at]) m.ledgerPayees[at] = keys.ledgerPayee ? payeeKey(keys.ledgerPayee(l)) : std::string();
      carries = *m.ledgerPayees[at] == payee;
    }
    if (!carries) continue;
    if (!m.ledgerNumbers[at]) m.ledgerNumbers[at] = keys.ledgerNumber ? keys.ledgerNumber(l) : l;
    lines.push_back({*m.ledgerNumbers[at], l, m.signedCents(candidate, true)});
  }
  if (lines.size() < 2) return {};
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.number < b.number; });
  const std::int64_t wanted = m.signedCents(row, false);
  for (std::size_t first = 0; first + 1 < lines.size(); ++first) {
    std::int64_t sum = lines[first].cents;
    for (std::size_t last = first + 1; last < lines.size(); ++last) {
      // A sum beyond whole cents' range equals no row.
      if (__builtin_add_overflow(sum, lines[last].cents, &sum)) break;
      if (sum != wanted) continue;
      std::vector<int> matched;
      for (std::size_t i = first; i <= last; ++i) matched.push_back(lines[i].l);
      m.rowMatched[static_cast<std::size_t>(r)] = 1;
      for (int l : matched) m.markLedger(l);
      return matched;
    }
  }
  return {};
}

std::vector<int> MatchEngine::MatchGroup(int r) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  const DateInfo& date = m.dateOf(row);
  if (m.rowMatched[static_cast<std::size_t>(r)] || !IsDepositRow(r) || row.cents == kNoCents) return {};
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
  if (date.dated && m.windows.days >= 0) {
    const std::int64_t from = static_cast<std::int64_t>(date.day) - m.windows.days;
    const std::int64_t to = static_cast<std::int64_t>(date.day) + m.windows.days;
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
