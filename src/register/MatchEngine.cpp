#include "register/MatchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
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

// Pass 3's lines of a row: ledger rows in their numbering, with the sums of their first k lines.
// Sums stay far inside 64 bits for any ledger a bank could send; lines whose sums would not are
// tried one run after another in 128 bits instead (no run's sum wraps).
struct SplitRuns {
  using Line = std::tuple<std::int64_t, int, std::int64_t>;  // (number, ledger row, signed cents)
  static constexpr std::int64_t Safe = std::int64_t{1} << 60;

  std::vector<int> lines;             // ledger rows
  std::vector<std::int64_t> numbers;  // their numbers
  std::vector<std::int64_t> cents;    // their signed cents: deposits counted against charges
  std::vector<std::int64_t> prefix;   // prefix[k]: the cents of lines 0..k-1 (narrow only)
  bool narrow = true;                 // every sum within Safe
  int direction = 1;                  // 1: no line takes from the sum, -1: no line adds to it, 0: both kinds
  // Both kinds: each distinct sum in a table open to probing, with the first and last k that
  // have it and the next k of the same sum after each; and a bit for each sum's hash, which
  // rules most starts out at the cost of one bit. Built in one walk, without sorting.
  std::vector<std::int64_t> slotSum;
  std::vector<int> slotFirst, slotLast;  // -1: an empty slot
  std::vector<int> nextOfSum;            // by k: the next k of its sum, -1 for none
  std::size_t slotMask = 0;
  std::vector<std::uint64_t> hashed;
  int hashShift = 64;

  // The lines in any order: they are put in their numbering (lines of one number as given).
  void assign(std::vector<Line> given) {
    // A ledger's rows come mostly in their numbering already.
    const auto byNumber = [](const Line& a, const Line& b) { return std::get<0>(a) < std::get<0>(b); };
    if (!std::is_sorted(given.begin(), given.end(), byNumber)) std::stable_sort(given.begin(), given.end(), byNumber);
    lines.resize(given.size());
    numbers.resize(given.size());
    cents.resize(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) std::tie(numbers[i], lines[i], cents[i]) = given[i];
    prepare();
  }

  void prepare() {
    prefix.resize(cents.size() + 1);
    prefix[0] = 0;
    narrow = true;
    bool adds = false, takes = false;
    for (std::size_t i = 0; i < cents.size(); ++i) {
      const std::int64_t c = cents[i];
      adds = adds || c > 0;
      takes = takes || c < 0;
      std::int64_t next = 0;
      narrow = narrow && !__builtin_add_overflow(prefix[i], c, &next) && next > -Safe && next < Safe;
      prefix[i + 1] = narrow ? next : 0;
    }
    direction = adds && takes ? 0 : takes ? -1 : 1;
    if (narrow && direction == 0) index();
  }

  static std::uint64_t spread(std::int64_t sum) { return static_cast<std::uint64_t>(sum) * 0x9E3779B97F4A7C15ull; }
  std::size_t hashOf(std::int64_t sum) const { return static_cast<std::size_t>(spread(sum) >> hashShift); }

  // The slot of `sum`: where it is, or the empty slot where it would go.
  std::size_t slotOf(std::int64_t sum) const {
    std::size_t at = static_cast<std::size_t>(spread(sum) >> 32) & slotMask;
    while (slotFirst[at] >= 0 && slotSum[at] != sum) at = (at + 1) & slotMask;
    return at;
  }

  void index() {
    const std::size_t count = prefix.size();
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    slotMask = slots - 1;
    slotSum.resize(slots);
    slotFirst.assign(slots, -1);
    slotLast.resize(slots);
    nextOfSum.resize(count);
    // About sixty bits a sum: one start in sixty whose target is no sum reads more than its bit.
    int bits = 12;
    while ((std::size_t{1} << bits) < count * 64 && bits < 24) ++bits;
    hashShift = 64 - bits;
    hashed.assign((std::size_t{1} << bits) / 64, 0);
    // Walking back, each k goes before the later ones of its sum.
    for (std::size_t k = count; k-- > 0;) {
      const std::int64_t sum = prefix[k];
      const std::size_t at = slotOf(sum);
      if (slotFirst[at] < 0) {
        slotSum[at] = sum;
        slotLast[at] = static_cast<int>(k);
        nextOfSum[k] = -1;
        const std::size_t h = hashOf(sum);
        hashed[h >> 6] |= std::uint64_t{1} << (h & 63);
      } else {
        nextOfSum[k] = slotFirst[at];
      }
      slotFirst[at] = static_cast<int>(k);
    }
  }

  // Lines [first, end) taken out (matched): the sums after them move down by what they held.
  void removeRun(std::size_t first, std::size_t end) {
    const auto erase = [&](auto& v) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(end));
    };
    erase(lines);
    erase(numbers);
    erase(cents);
    if (!narrow) return prepare();
    const std::size_t k = end - first;
    const std::int64_t held = prefix[end] - prefix[first];
    for (std::size_t p = end + 1; p < prefix.size(); ++p) prefix[p - k] = prefix[p] - held;
    prefix.resize(prefix.size() - k);
    if (direction == 0) index();
  }

  // Every line as assign takes it.
  std::vector<Line> given() const {
    std::vector<Line> all;
    all.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) all.emplace_back(numbers[i], lines[i], cents[i]);
    return all;
  }

  // The first run of two or more lines in the numbering (the earliest first line, then the
  // earliest last) whose sum is `wanted`: [first, end) of `lines`; first == end when none.
  std::pair<std::size_t, std::size_t> find(std::int64_t wanted) const {
    const std::size_t n = lines.size();
    if (n < 2) return {0, 0};
    if (!narrow || wanted <= -Safe || wanted >= Safe) {
      for (std::size_t first = 0; first + 2 <= n; ++first) {
        __int128 sum = cents[first];
        for (std::size_t end = first + 1; end < n; ++end) {
          sum += cents[end];
          if (sum == wanted) return {first, end + 1};
        }
      }
      return {0, 0};
    }
    if (direction != 0) {
      // The sums only grow (or only shrink): the end of a run only moves on as its first does.
      const std::int64_t sign = direction, goal = sign * wanted;
      std::size_t end = 2;
      for (std::size_t first = 0; first + 2 <= n; ++first) {
        const std::int64_t target = sign * prefix[first] + goal;
        end = std::max(end, first + 2);
        while (end <= n && sign * prefix[end] < target) ++end;
        if (end > n) break;
        if (sign * prefix[end] == target) return {first, end};
      }
      return {0, 0};
    }
    // Both kinds: the starts in turn, each whose sum plus `wanted` is a sum at least two lines on
    // ending the earliest run there.
    for (std::size_t first = 0; first + 2 <= n; ++first) {
      const std::int64_t target = prefix[first] + wanted;
      const std::size_t h = hashOf(target);
      if ((hashed[h >> 6] >> (h & 63) & 1) == 0) continue;
      const std::size_t at = slotOf(target);
      const int from = static_cast<int>(first + 2);
      if (slotFirst[at] < 0 || slotLast[at] < from) continue;
      int end = slotFirst[at];
      while (end < from) end = nextOfSum[static_cast<std::size_t>(end)];
      return {first, static_cast<std::size_t>(end)};
    }
    return {0, 0};
  }
};

// The lines every row of one payee shares on one day: the day's unmatched ledger rows of the payee
// that carry no check number, in their numbering. Gathered once; the lines matched since are taken
// out (a run pass 3 matches, where it lies).
struct PayeeDayLines {
  std::uint32_t seen = 0;  // the version of the day the lines are as of
  bool whole = true;       // false: lines taken out for a row alone are back, so gathered again
  SplitRuns runs;
};
struct PayeeDayHash {
  std::size_t operator()(const std::pair<int, int>& k) const {  // (day's index, payee's key)
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.first)) << 32 |
                                     static_cast<std::uint32_t>(k.second)) * 0x9E3779B97F4A7C15ull);
  }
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
  // ledger order, built at its first row; each ledger row's payee and number once asked for; the
  // lines of each payee and day as rows of the payee ask for them (PayeeDayLines).
  bool daysBuilt = false;
  // A ledger row of a day, with its payee (the key of its name, its number) and its number once
  // asked for.
  struct DayLine {
    int l;
    int idKey;
    std::int64_t cents;  // kNoCents: never a line
    int payee;
    bool check;  // the ID holds a check number
    std::int64_t number;
    std::int32_t payeeNo;  // a payee of the list; 0 none
  };
  static constexpr int NotAsked = -2;
  static constexpr std::int32_t PayeeNoNotAsked = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int64_t NoNumber = std::numeric_limits<std::int64_t>::min();
  std::unordered_map<std::int64_t, int> dayIndex;
  std::vector<std::vector<DayLine>> dayLines;  // by day's index, in ledger order
  std::vector<int> ledgerDay;                  // ledger row -> its day's index
  std::vector<std::uint32_t> dayVersion;       // moves on as a ledger row of the day is matched
  // By day's index: (ID key, place in the day) of its checks, in order; made when a check first asks.
  std::vector<std::vector<std::pair<int, int>>> dayChecks;
  std::vector<char> dayChecksMade;
  Interner payeeKeys;                          // payees as PayeeMatchKey gives them
  // Payees of the list, by number, as keys of their own: -2, -3, ... (a name's key is 0 or more).
  std::unordered_map<std::int32_t, int> payeeNumberKeys;
  int payeeNumberKey(std::int32_t number) {
    return payeeNumberKeys.try_emplace(number, -2 - static_cast<int>(payeeNumberKeys.size())).first->second;
  }
  // A ledger holds a few payees' names many times: each name as written is keyed once.
  Interner payeeNames;
  std::vector<int> payeeKeyOfName;  // by name's key: its payee's key

  int payeeKeyOf(const std::string& name) {
    bool added = false;
    const int nameKey = payeeNames.key(name, added);
    if (added) payeeKeyOfName.push_back(payeeKeys.key(PayeeMatchKey(name)));
    return payeeKeyOfName[static_cast<std::size_t>(nameKey)];
  }

  const std::vector<std::pair<int, int>>& checksOfDay(std::size_t d) {
    if (!dayChecksMade[d]) {
      dayChecksMade[d] = 1;
      const std::vector<DayLine>& day = dayLines[d];
      for (std::size_t i = 0; i < day.size(); ++i)
        if (day[i].check) dayChecks[d].emplace_back(day[i].idKey, static_cast<int>(i));
      std::sort(dayChecks[d].begin(), dayChecks[d].end());
    }
    return dayChecks[d];
  }
  std::unordered_map<std::pair<int, int>, int, PayeeDayHash> payeeDayIndex;
  std::vector<PayeeDayLines> payeeDays;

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
    ledgerDay.resize(ledger.size());
    // Counted first, so each day's lines are placed once.
    std::vector<std::size_t> counts;
    std::vector<int> dayOfDate(dates.size(), -1);  // by date key: a few hundred texts for a ledger
    for (std::size_t l = 0; l < ledger.size(); ++l) {
      int& day = dayOfDate[ledger[l].dateKey];
      if (day < 0) {
        const auto [it, added] = dayIndex.try_emplace(dayKeyOf(ledger[l]), static_cast<int>(counts.size()));
        if (added) counts.push_back(0);
        day = it->second;
      }
      ++counts[static_cast<std::size_t>(day)];
      ledgerDay[l] = day;
    }
    dayLines.resize(counts.size());
    for (std::size_t d = 0; d < counts.size(); ++d) dayLines[d].reserve(counts[d]);
    for (std::size_t l = 0; l < ledger.size(); ++l) {
      const Prepared& p = ledger[l];
      const int d = ledgerDay[l];
      dayLines[static_cast<std::size_t>(d)].push_back(
          {static_cast<int>(l), p.idKey, p.cents, NotAsked, ledgerIdIsCheck[static_cast<std::size_t>(p.idKey)] != 0, NoNumber,
           PayeeNoNotAsked});
    }
    dayVersion.assign(dayLines.size(), 0);
    dayChecks.resize(dayLines.size());
    dayChecksMade.assign(dayLines.size(), 0);
  }

  // Deposits count positive, every other row negative: a split's lines of the opposite kind
  // (a deposit line of a charge) take from its sum.
  std::int64_t signedCents(const Prepared& p, bool isLedger) const {
    const bool deposit = isLedger ? p.idKey >= 0 && p.idKey == depositKey : p.deposit != 0;
    return deposit ? p.cents : -p.cents;
  }

  void markLedger(int l, bool matched = true) {
    const auto at = static_cast<std::size_t>(l);
    ledgerMatched[at] = matched ? 1 : 0;
    if (dateGroupsBuilt && dateGroupOfLedger[at] >= 0)
      dateGroups[static_cast<std::size_t>(dateGroupOfLedger[at])].stale = true;
    if (daysBuilt) ++dayVersion[static_cast<std::size_t>(ledgerDay[at])];
  }

  // By row: the ledger rows no pass pairs it with (KeepApart).
  std::unordered_map<int, std::vector<int>> apart;

  // While a pass tries row r, the ledger rows kept apart from it look matched, and only then: the
  // passes pass over them as over rows matched, and every other row finds them again after.
  class KeptApart {
   public:
    KeptApart(Impl& m, int r) : m_(m) {
      if (m.apart.empty()) return;
      const auto found = m.apart.find(r);
      if (found == m.apart.end()) return;
      // Pass 2's groups leave out the rows matched when they are made: made now, they hold these.
      if (!m.dateGroupsBuilt) m.buildDateGroups();
      for (const int l : found->second) {
        if (m.ledgerMatched[static_cast<std::size_t>(l)]) continue;
        m.markLedger(l);
        hidden_.push_back(l);
      }
    }
    ~KeptApart() {
      for (const int l : hidden_) {
        m_.markLedger(l, false);
        // The lines of its payee and day were gathered without it: they are gathered again.
        if (!m_.daysBuilt) continue;
        for (const auto& [key, at] : m_.payeeDayIndex)
          if (key.first == m_.ledgerDay[static_cast<std::size_t>(l)]) m_.payeeDays[static_cast<std::size_t>(at)].whole = false;
      }
    }
    KeptApart(const KeptApart&) = delete;
    KeptApart& operator=(const KeptApart&) = delete;

   private:
    Impl& m_;
    std::vector<int> hidden_;
  };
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

void MatchEngine::KeepApart(int r, std::vector<int> ledgerRows) {
  if (ledgerRows.empty()) return;
  std::vector<int>& apart = impl_->apart[r];
  apart.insert(apart.end(), ledgerRows.begin(), ledgerRows.end());
}

int MatchEngine::MatchSingle(int r) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Impl::KeptApart keptApart(m, r);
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

std::string PayeeMatchKey(const std::string& name) { return kv::UCase(kv::Trim(name)); }

std::vector<int> MatchEngine::MatchSplitLines(int r, const SplitKeys& keys) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Impl::KeptApart keptApart(m, r);
  const Prepared& row = m.rows[static_cast<std::size_t>(r)];
  if (m.rowMatched[static_cast<std::size_t>(r)] || row.cents == kNoCents) return {};
  const bool byCheck = m.kindOf(row) == WindowKind::CheckDays;
  // The row's payee: one of the list by its number, which stays when another user renames it; a
  // memo payee, or one still to be made, by its name, all it has.
  const bool byNumber = keys.rowPayeeNo > 0;
  const std::string payee = byNumber ? std::string() : PayeeMatchKey(keys.rowPayee);
  // A row without a check number or a payee names no lines of its own.
  if (!byCheck && !byNumber && payee.empty()) return {};
  if (!m.daysBuilt) m.buildDays();
  const auto day = m.dayIndex.find(m.dayKeyOf(row));
  if (day == m.dayIndex.end()) return {};
  // The row's own check number as posting stores it: a ten-digit one keeps its last nine.
  int ownCheck = row.idKey;
  if (const std::string digits = CheckNumbers::LedgerCheckDigits(keys.rowId); !digits.empty())
    ownCheck = m.ledgerIds.find(digits);

  const auto d = static_cast<std::size_t>(day->second);
  std::vector<Impl::DayLine>& dayLines = m.dayLines[d];
  const auto numberOf = [&keys](Impl::DayLine& line) {
    if (line.number == Impl::NoNumber) line.number = keys.ledgerNumber ? keys.ledgerNumber(line.l) : line.l;
    return line.number;
  };
  // A payee of the list by number, a name by its key; -1 none.
  const int payeeKey = byNumber ? m.payeeNumberKey(keys.rowPayeeNo) : payee.empty() ? -1 : m.payeeKeys.key(payee);
  const auto asked = [byNumber](const Impl::DayLine& line) {
    return byNumber ? line.payeeNo != Impl::PayeeNoNotAsked : line.payee != Impl::NotAsked;
  };
  // Whether the line is of the row's payee: a payee of the list by its number alone (a memo payee
  // of its name is another); a name by the name the line's payee has, of the list or not.
  const auto ofRowsPayee = [&m, &keys, byNumber, payeeKey](Impl::DayLine& line) {
    if (byNumber) {
      if (line.payeeNo == Impl::PayeeNoNotAsked) line.payeeNo = keys.ledgerPayeeNo ? keys.ledgerPayeeNo(line.l) : 0;
      return line.payeeNo == keys.rowPayeeNo;
    }
    if (line.payee == Impl::NotAsked) line.payee = m.payeeKeyOf(keys.ledgerPayee ? keys.ledgerPayee(line.l) : std::string());
    return line.payee == payeeKey;
  };
  const auto usable = [&m](int l) { return !m.ledgerMatched[static_cast<std::size_t>(l)]; };
  const auto lineOf = [&](Impl::DayLine& line) {
    const bool deposit = line.idKey == m.depositKey;
    return std::tuple{numberOf(line), line.l, deposit ? line.cents : -line.cents};
  };
  // The rows of one payee and day share the lines of that payee without a check number.
  static const PayeeDayLines none;
  PayeeDayLines* shared = nullptr;
  if (payeeKey != -1) {
    const auto [it, added] = m.payeeDayIndex.try_emplace({day->second, payeeKey}, static_cast<int>(m.payeeDays.size()));
    if (added) m.payeeDays.emplace_back();
    PayeeDayLines& lines = m.payeeDays[static_cast<std::size_t>(it->second)];
    if (added || !lines.whole) {
      lines.whole = true;
      std::vector<SplitRuns::Line> given;
      constexpr std::size_t Ahead = 8;
      for (std::size_t i = 0; i < dayLines.size(); ++i) {
        if (keys.prefetchLedger && i + Ahead < dayLines.size() && !asked(dayLines[i + Ahead]))
          keys.prefetchLedger(dayLines[i + Ahead].l);
        Impl::DayLine& line = dayLines[i];
        if (line.cents != kNoCents && !line.check && usable(line.l) && ofRowsPayee(line))
          given.push_back(lineOf(line));
      }
      lines.runs.assign(std::move(given));
    } else if (lines.seen != m.dayVersion[d]) {
      // Lines matched since: a run of them (pass 3 matches one) is taken out where it lies.
      const std::vector<int>& rows = lines.runs.lines;
      std::size_t first = 0;
      while (first < rows.size() && usable(rows[first])) ++first;
      std::size_t end = first;
      while (end < rows.size() && !usable(rows[end])) ++end;
      if (std::none_of(rows.begin() + static_cast<std::ptrdiff_t>(end), rows.end(), [&](int l) { return !usable(l); })) {
        if (first < end) lines.runs.removeRun(first, end);
      } else {
        std::vector<SplitRuns::Line> given = lines.runs.given();
        std::erase_if(given, [&](const auto& line) { return !usable(std::get<1>(line)); });
        lines.runs.assign(std::move(given));
      }
    }
    lines.seen = m.dayVersion[d];
    shared = &lines;
  }
  // A check's own lines: the day's ledger rows of its number (a ledger row of another check
  // number is that check, never a line of this row), among the payee's in their numbering.
  std::vector<SplitRuns::Line> own;
  if (ownCheck >= 0 && m.ledgerIdIsCheck[static_cast<std::size_t>(ownCheck)]) {
    const std::vector<std::pair<int, int>>& checks = m.checksOfDay(d);
    const auto [from, to] = std::equal_range(checks.begin(), checks.end(), std::pair{ownCheck, 0},
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = from; it != to; ++it) {
      Impl::DayLine& line = dayLines[static_cast<std::size_t>(it->second)];
      if (!usable(line.l) || line.cents == kNoCents) continue;
      if ((byCheck && ownCheck == row.idKey) || (payeeKey != -1 && ofRowsPayee(line))) own.push_back(lineOf(line));
    }
  }
  SplitRuns merged;
  const SplitRuns* runsOf = shared ? &shared->runs : &none.runs;
  if (!own.empty()) {
    std::vector<SplitRuns::Line> given = runsOf->given();
    given.insert(given.begin(), own.begin(), own.end());
    merged.assign(std::move(given));
    runsOf = &merged;
  }
  const SplitRuns& runs = *runsOf;
  const auto [first, end] = runs.find(m.signedCents(row, false));
  if (first == end) return {};
  std::vector<int> matched(runs.lines.begin() + static_cast<std::ptrdiff_t>(first),
                           runs.lines.begin() + static_cast<std::ptrdiff_t>(end));
  m.rowMatched[static_cast<std::size_t>(r)] = 1;
  for (int l : matched) m.markLedger(l);
  if (shared) {
    // The payee's lines of the run (those without a check number) lie together among its lines of
    // the day: they are taken out there, and the lines are then as of the day's new version.
    const std::vector<int>& lines = shared->runs.lines;
    const auto ofPayee = [&m](int l) {
      return !m.ledgerIdIsCheck[static_cast<std::size_t>(m.ledger[static_cast<std::size_t>(l)].idKey)];
    };
    const auto firstOfPayee = std::find_if(matched.begin(), matched.end(), ofPayee);
    if (firstOfPayee != matched.end()) {
      const auto from = static_cast<std::size_t>(std::find(lines.begin(), lines.end(), *firstOfPayee) - lines.begin());
      std::size_t end = from;
      for (int l : matched)
        if (end < lines.size() && lines[end] == l) ++end;
      if (end - from == static_cast<std::size_t>(std::count_if(matched.begin(), matched.end(), ofPayee))) {
        shared->runs.removeRun(from, end);
        shared->seen = m.dayVersion[d];
      }
    }
  }
  return matched;
}

std::vector<int> MatchEngine::RowsByDay(int count) const {
  std::vector<int> rows(static_cast<std::size_t>(count));
  std::iota(rows.begin(), rows.end(), 0);
  return RowsByDay(rows);
}

std::vector<int> MatchEngine::RowsByDay(const std::vector<int>& rows) const {
  const Impl& m = *impl_;
  // Each row's day and its place among the rows given.
  std::vector<std::pair<std::int64_t, std::size_t>> byDay(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) byDay[i] = {m.dayKeyOf(m.rows[static_cast<std::size_t>(rows[i])]), i};
  std::sort(byDay.begin(), byDay.end());
  std::vector<int> order(byDay.size());
  for (std::size_t i = 0; i < byDay.size(); ++i) order[i] = rows[byDay[i].second];
  return order;
}

std::vector<int> MatchEngine::MatchGroup(int r) {
  Impl& m = *impl_;
  m.prepareGroups();
  const Impl::KeptApart keptApart(m, r);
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
