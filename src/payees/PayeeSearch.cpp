#include "payees/PayeeSearch.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/MessageBoxes.h"
#include "desktop/BusyPointer.h"
#include "ledger/OrderedIndex.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/PayeeSets.h"
#include "payees/Payees.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace PayeeSearch {

namespace {

constexpr long kBadTypeFilter = 255;
constexpr std::size_t kWholeName = 255;

struct State {
  std::int16_t duplicateCheck = 0;
  std::int16_t matchState = NoMatch;
};
State& state() {
  static State s;
  return s;
}


// An upper case: kv::UCaseLatin1, the order of the index, in which the binary search steps and
// matches, or kv::FoldCase, the look-ups' comparison in any case.
using Fold = std::string (*)(std::string_view);

// The text upper-cased, padded with blanks to the length and cut to it.
std::string Fitted(const std::string& text, std::size_t length, Fold fold) {
  std::string out = fold(text).substr(0, length);
  out.resize(length, ' ');
  return out;
}

// One search: the key split into its name part (n characters) and For part (m characters), the
// type rule, and what the search has seen so far.
class Search {
 public:
  // typed: a key the user typed, whose hit a payee stored after blanks may share (afterBlanks).
  // read: where the texts of each payee the search reads are noted (null: not noted).
  Search(const std::string& key, std::int16_t type, bool typed,
         std::vector<PayeeIndexTable::NamedRows::Texts>* read = nullptr)
      : type_(type), typed_(typed), read_(read) {
    const auto split = [](std::string k, std::size_t& n, std::size_t& m, bool& slashAfterFirst) {
      const std::size_t slash = k.find('/');
      slashAfterFirst = slash != std::string::npos && slash > 0;
      if (slash != std::string::npos) k.erase(slash, 1);
      n = slash == std::string::npos ? k.size() : slash;
      // A key beginning with "/" searches the text after it as a name.
      if (n == 0) n = k.size();
      m = k.size() - n;
      return std::pair{k.substr(0, n), k.substr(n, m)};
    };
    std::tie(namePart_, forPart_) = split(kv::UCaseLatin1(key), n_, m_, hadSlashAfterFirst_);
    std::size_t n = 0, m = 0;
    bool slash = false;
    std::tie(foldedName_, foldedFor_) = split(kv::FoldCase(key), n, m, slash);
    opposite_ = type == 1 ? 2 : type == 2 ? 1 : 0;
  }
  std::int32_t run() {
    state().matchState = NoMatch;
    const std::int32_t count = Payees::PayeeIndexCount();
    if (count < 1) return -1;
    std::int32_t span = 2;
    while (count > span - 1) span *= 2;
    std::int32_t p = span / 2, step = span / 2;
    if (const std::int32_t at = shortcut(p); at > 0) return at;
    bool probe = false;  // the first probe is already read by shortcut()
    int direction = 1;
    for (;;) {
      if (probe) readAt(p);
      probe = true;
      direction = 1;
      const std::string name = Fitted(PayeeRecords::CurrentPayee().Name, n_, kv::UCaseLatin1);
      if (name != namePart_) {
        direction = namePart_ > name ? 1 : -1;
      } else {
        lastNameHit_ = p;
        const std::string forText = Fitted(PayeeRecords::CurrentPayee().For, m_, kv::UCaseLatin1);
        if (forMatches(PayeeRecords::CurrentPayee().For)) return hit(p);
        direction = forPart_ > forText ? 1 : -1;
      }
      for (;;) {
        step /= 2;
        if (step < 1) return miss(p, direction);
        p += direction * step;
        if (p <= count) break;
        direction = -1;
      }
    }
  }

  // The payees the key names in any case (kv::FoldCase), read in one statement of the names that
  // begin with its name part (never another search of the index): matched as the search matches,
  // the first acceptable one in the index is the answer (one of the other type where no acceptable
  // one matches), and a second acceptable one makes it ambiguous while the duplicate check is on,
  // as the search's scan would; a payee stored after blanks is a second match as beside a hit. 0
  // when none matches.
  std::int32_t runInAnyCase() {
    state().matchState = NoMatch;
    std::vector<std::int32_t> matching;
    std::unordered_map<std::int32_t, std::int16_t> types;
    // A name part typed with blanks after it is read as it begins: names are stored without them.
    for (const PayeesTable::PayeeRecord& payee : PayeeRecords::ReadPayeesBeginningWith(kv::RTrim(foldedName_))) {
      if (Fitted(payee.Name, foldedName_.size(), kv::FoldCase) != foldedName_ ||
          !forMatchesIn(payee.For, foldedFor_, kv::FoldCase))
        continue;
      matching.push_back(payee.PayNo);
      types[payee.PayNo] = payee.PayeePayor;
    }
    const auto found = OrderedIndex::PositionsOf(PayeeIndexTable::PayeeIndex(), matching);
    if (found.empty()) return 0;
    std::int32_t result = found.front().first;
    state().matchState = 0;
    for (const auto& [position, number] : found) {
      if (!acceptable(types[number])) continue;
      if (!seen_) {
        seen_ = true;
        counted_ = number;
        result = position;
      } else if (state().duplicateCheck == -1) {
        state().matchState = Ambiguous;
        break;
      }
    }
    if (typed_ && state().duplicateCheck == -1 && state().matchState != Ambiguous) afterBlanks(result);
    return result;
  }

 private:
  enum class Mode { Duplicate, Prefer, Rescue };

  bool acceptable(std::int16_t payeeType) const { return opposite_ == 0 || payeeType != opposite_; }
  // The For part matches a "for" text as stored, or, for a key typed, as it reads without the
  // blanks of any kind around it ("<TAB>Home" is Home). A place looked for matches as stored.
  bool forMatches(const std::string& forText) const { return forMatchesIn(forText, forPart_, kv::UCaseLatin1); }
  bool forMatchesIn(const std::string& forText, const std::string& forPart, Fold fold) const {
    return Fitted(forText, forPart.size(), fold) == forPart ||
           (typed_ && Fitted(std::string(kv::TrimBlanksOfAnyKind(forText)), forPart.size(), fold) == forPart);
  }

  // The first probe: when the current payee is already the one typed, with its For text, and is
  // in the index, the search ends there. Otherwise the payee at the first position is read.
  std::int32_t shortcut(std::int32_t first) {
    const std::string forKey = hadSlashAfterFirst_ ? kv::Trim(forPart_) : std::string(kWholeName, ' ');
    auto& payee = PayeeRecords::CurrentPayee();
    auto matches = [&] { return kv::UCaseLatin1(payee.Name) == namePart_ && kv::UCaseLatin1(payee.For) == forKey; };
    if (matches()) {
      ReadPayeeHeader(payee.PayNo);
      noteRead();
      std::int32_t position = 0;
      if (matches()) Payees::FindPayeeIndex(position);
      if (position > 0) {
        // Typed, the current payee is no choice of the user's where another payee carries its
        // whole name (after blanks, or as an exact copy): the list opens on them.
        if (typed_ && state().duplicateCheck == -1) {
          const std::string name = payee.Name, forText = payee.For;
          std::int32_t whole = 0;
          FindPayeeByWholeName(name, forText, whole, type_, NoPayee, Written::Typed);
          const bool twins = state().matchState == Ambiguous;
          ReadPayeeHeader(Payees::PayeeAt(position));
          state().matchState = twins ? Ambiguous : NoMatch;
        }
        return position;
      }
    }
    readAt(first);
    return 0;
  }

  // Reads the payee at the position into CurrentPayee, and notes its texts as read.
  void readAt(std::int32_t p) {
    ReadPayeeHeader(Payees::PayeeAt(p));
    noteRead();
  }
  void noteRead() {
    const auto& payee = PayeeRecords::CurrentPayee();
    // A payee without a row reads as empty texts: the write reads what it finds then.
    if (!read_ || (payee.Name.empty() && payee.For.empty())) return;
    read_->push_back({payee.PayNo, TableSupport::Presence::Present, payee.Name, payee.For});
  }

  std::int32_t hit(std::int32_t p) {
    std::int32_t result = p;
    state().matchState = 0;
    if (acceptable(PayeeRecords::CurrentPayee().PayeePayor)) {
      seen_ = true;
      counted_ = PayeeRecords::CurrentPayee().PayNo;
      if (state().duplicateCheck == -1) {
        std::int32_t ignored = result;
        scan(p, Mode::Duplicate, ignored);
      }
    } else {
      scan(p, Mode::Prefer, result);
    }
    if (typed_ && state().duplicateCheck == -1 && state().matchState != Ambiguous) afterBlanks(result);
    return result;
  }

  std::int32_t miss(std::int32_t p, int direction) {
    std::int32_t result = direction == 1 ? -(p + 1) : -p;
    if (lastNameHit_ > 0 && n_ != kWholeName) scan(lastNameHit_, Mode::Rescue, result);
    if (result > 0 && typed_ && state().duplicateCheck == -1 && state().matchState != Ambiguous) afterBlanks(result);
    return result;
  }

  // A name typed that a payee stored after blanks carries as well ("Walsh" beside "<TAB>Walsh",
  // "Hart/Home" beside "<NBSP>Hart"/Home) is a second match, as a second payee of the name beside
  // the hit is: the search cannot meet such a payee where its blanks sort it. One statement asks
  // for the payees stored after blanks (another program's; this program stores none) and those of
  // the typed name followed by blanks, and each is matched without its blanks against the typed
  // name without its own. The first acceptable one is the result where the hit is of the other
  // type; a second acceptable match makes the search ambiguous.
  void afterBlanks(std::int32_t& result) {
    // Told in any case, whatever the search stepped in: a payee of the name in another case of a
    // letter beyond Latin-1 carries it too, wherever the index holds it.
    std::string name(kv::TrimBlanksOfAnyKind(foldedName_));
    if (name.empty()) return;
    // A name typed with a blank after it ends there ("Baker " is not Bakery), as the search reads it.
    if (foldedName_.back() == ' ') name += ' ';
    for (const PayeesTable::PayeeRecord& payee : PayeeRecords::ReadPayeesAfterBlanksOrNamed(name)) {
      if (payee.PayNo == counted_ || !acceptable(payee.PayeePayor)) continue;
      if (Fitted(std::string(kv::TrimBlanksOfAnyKind(payee.Name)), name.size(), kv::FoldCase) != name ||
          !forMatchesIn(payee.For, foldedFor_, kv::FoldCase))
        continue;
      const std::int32_t at = Payees::PositionOfPayee(payee.PayNo);
      if (at < 1) continue;
      if (seen_) {
        state().matchState = Ambiguous;
        return;
      }
      seen_ = true;
      counted_ = payee.PayNo;
      result = at;
    }
  }

  // Walks up, then down, from h over the payees whose name part matches; see the header of the
  // search for what each mode takes as its result.
  void scan(std::int32_t h, Mode mode, std::int32_t& result) {
    const std::int32_t count = Payees::PayeeIndexCount();
    auto visit = [&](std::int32_t i) -> int {  // 0 go on, 1 leave this direction, 2 end the scan
      readAt(i);
      const auto& payee = PayeeRecords::CurrentPayee();
      if (Fitted(payee.Name, n_, kv::UCaseLatin1) != namePart_) return 1;
      if (!forMatches(payee.For)) return 0;
      const bool ok = acceptable(payee.PayeePayor);
      if (mode == Mode::Rescue || (mode == Mode::Prefer && ok)) result = i;
      if (!ok) return 0;
      if (!seen_) {
        seen_ = true;
        counted_ = payee.PayNo;
        return 0;
      }
      state().matchState = Ambiguous;
      return 2;
    };
    for (std::int32_t i = h + 1; i <= count; ++i) {
      const int next = visit(i);
      if (next == 2) return;
      if (next == 1) break;
    }
    for (std::int32_t i = h - 1; i >= 1; --i)
      if (visit(i) != 0) return;
  }

  std::size_t n_ = 0, m_ = 0;
  std::string namePart_, forPart_;        // upper-cased as the index is kept
  std::string foldedName_, foldedFor_;    // kv::FoldCase's
  bool hadSlashAfterFirst_ = false;
  std::int16_t opposite_ = 0;
  std::int32_t lastNameHit_ = 0;
  bool seen_ = false;
  std::int32_t counted_ = -1;  // the acceptable match seen, while it is the only one
  std::int16_t type_ = 0;
  bool typed_ = false;
  std::vector<PayeeIndexTable::NamedRows::Texts>* read_ = nullptr;
};

}  // namespace

std::int16_t& DuplicateCheckOn() { return state().duplicateCheck; }
std::int16_t PayeeMatchState() { return state().matchState; }

void ReadPayeeHeader(std::int32_t number) {
  auto& payee = PayeeRecords::CurrentPayee();
  const std::int16_t loadEntries = payee.LoadEntries;
  payee.PayNo = number;
  payee.LoadEntries = 0;
  PayeeRecords::ReadPayeeRecord(payee);
  payee.LoadEntries = loadEntries;
}

namespace {

void RequireTypeFilter(std::int16_t type) {
  if (type < 0 || type > 2) {
    state().matchState = NoMatch;
    throw kv::RuntimeError(kBadTypeFilter);
  }
}

// Runs the search; the payee found is read into CurrentPayee.
std::int32_t RunSearch(Search&& search, std::int16_t type) {
  RequireTypeFilter(type);
  const std::int32_t position = search.run();
  if (position > 0) ReadPayeeHeader(Payees::PayeeAt(position));
  return position;
}

// A typed key, searched as the index may hold it (OrderedIndex::FindNameInAnyCase).
std::int32_t RunTypedSearch(const std::string& key, std::int16_t type) {
  RequireTypeFilter(type);
  const std::int32_t position = OrderedIndex::FindNameInAnyCase(
      key, [&](const std::string& text) { return Search(text, type, true).run(); },
      [&](const std::string& text) { return Search(text, type, true).runInAnyCase(); });
  if (position > 0) ReadPayeeHeader(Payees::PayeeAt(position));
  return position;
}

// A whole name and "for" text, each laid into 255 blanks, as one key.
std::string WholeKey(std::string_view name, std::string_view forText) {
  return kv::PaddedChars(name, kWholeName) + "/" + kv::PaddedChars(forText, kWholeName);
}

// The text without the ASCII blanks and control characters before and after it.
std::string_view WithoutAsciiBlanksAround(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A payee of the index that carries a whole name, and its position.
struct Carrier {
  std::int32_t position;
  PayeesTable::PayeeRecord payee;
};

}  // namespace

void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type) {
  position = RunTypedSearch(key, type);
}

void FindPayeeByWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                          std::int16_t type, std::int32_t except, Written written,
                          std::vector<PayeesTable::PayeeRecord>* carriers) {
  RequireTypeFilter(type);
  if (carriers) carriers->clear();
  state().matchState = NoMatch;
  position = 0;
  const std::string upperName = kv::FoldCase(kv::TrimBlanksOfAnyKind(name));
  const std::string upperFor = kv::FoldCase(kv::TrimBlanksOfAnyKind(forText));
  const std::int16_t opposite = type == 1 ? 2 : type == 2 ? 1 : 0;
  std::vector<Carrier> all, acceptable;
  for (PayeesTable::PayeeRecord& payee : PayeeRecords::ReadPayeesByWholeName(name, forText)) {
    // The engine's comparison may be blinder than the program's (to accents): each is compared here.
    if (kv::FoldCase(kv::TrimBlanksOfAnyKind(payee.Name)) != upperName ||
        kv::FoldCase(kv::TrimBlanksOfAnyKind(payee.For)) != upperFor || payee.PayNo == except)
      continue;
    const std::int32_t at = Payees::PositionOfPayee(payee.PayNo);
    if (at < 1) continue;
    if (opposite == 0 || payee.PayeePayor != opposite) acceptable.push_back({at, payee});
    all.push_back({at, std::move(payee)});
  }
  // A name that only payees of the other type carry is still theirs.
  std::vector<Carrier>& pool = acceptable.empty() ? all : acceptable;
  if (pool.empty()) return;
  if (carriers)
    for (const Carrier& c : pool) carriers->push_back(c.payee);
  std::sort(pool.begin(), pool.end(), [](const Carrier& a, const Carrier& b) { return a.position < b.position; });
  const Carrier* chosen = &pool.front();
  state().matchState = 0;
  if (pool.size() > 1) {
    // The one carrying the name exactly as written is that payee; without one, the user chooses.
    // The ASCII blanks and controls around a name are no part of what is written: a remembered
    // name loses them in the options file and a typed one in the name window, so " Gas-N-Go" and
    // Gas-N-Go both carry a memory of Gas-N-Go as written, and it is the user's to choose.
    const auto exactly = [&](const Carrier& c) {
      return WithoutAsciiBlanksAround(c.payee.Name) == WithoutAsciiBlanksAround(name) &&
             WithoutAsciiBlanksAround(c.payee.For) == WithoutAsciiBlanksAround(forText);
    };
    const auto first = written == Written::ExactlyDecides ? std::find_if(pool.begin(), pool.end(), exactly) : pool.end();
    if (first != pool.end() && std::find_if(first + 1, pool.end(), exactly) == pool.end())
      chosen = &*first;
    else
      state().matchState = Ambiguous;
  }
  PayeesTable::PAYTakeRead(PayeeRecords::CurrentPayee(), chosen->payee);
  position = chosen->position;
}

void FindPayeeByStoredWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                                std::int16_t type, std::vector<PayeeIndexTable::NamedRows::Texts>* read) {
  if (read) read->clear();
  // As a payee writer trims a name.
  position = RunSearch(Search(WholeKey(kv::Trim(name), kv::Trim(forText)), type, false, read), type);
}

void FindPayeeByDisplayName(const std::string& shown, std::int32_t& position, std::int16_t type, Written written,
                            std::vector<PayeesTable::PayeeRecord>* carriers) {
  const std::size_t slash = shown.find('/');
  if (slash == std::string::npos || slash == 0)
    return FindPayeeByWholeName(shown, "", position, type, NoPayee, written, carriers);
  FindPayeeByWholeName(shown.substr(0, slash), shown.substr(slash + 1), position, type, NoPayee, written, carriers);
}

std::string PayeeKindWord(std::int16_t type) {
  switch (type) {
    case 1: return "Payee";
    case 2: return "Payor";
    default: return "Payee/Payor";
  }
}

std::string ForFromWord(std::int16_t type) { return type == 2 ? "From" : "For"; }

int NoPayeesFoundMessage(std::int16_t type) {
  std::string text = "No " + PayeeKindWord(type) + " found";
  if (PayeeSets::PayeeSetFrom() > 0) text += " in " + PayeeSets::PayeeSetCaption();
  return MessageBoxes::AlertInfo(text);
}

void StepPayee(std::int16_t& step, std::int16_t defaultStep, std::int32_t& position, std::int16_t type) {
  const std::int32_t count = Payees::PayeeIndexCount();
  if (count < 1) {  // an empty index holds nothing to read
    NoPayeesFoundMessage(type);
    return;
  }
  BusyPointer::PleaseWaitOn();
  if (position <= 0) Payees::FindPayeeIndex(position);
  auto& payee = PayeeRecords::CurrentPayee();
  int rounds = 0;
  bool rejected = true;
  for (;;) {
    position += step;
    if (position < 1 || position > count) {
      position = position < 1 ? count : 1;
      if (step != 0) ++rounds;
    }
    payee.PayNo = Payees::PayeeAt(position);
    PayeeRecords::ReadPayeeRecord(payee);
    const bool wasZero = step == 0;
    if (wasZero) step = defaultStep;
    const std::int16_t t = payee.PayeePayor;
    rejected = (type != 0 && t != type && t != 3) || !PayeeSets::InPayeeSetRange(payee.SetNo);
    if (!rejected || rounds >= 2 || (wasZero && step == 0)) break;
  }
  BusyPointer::PleaseWaitOff();
  if (rejected && rounds >= 2) NoPayeesFoundMessage(type);
}

void reset() { state() = State{}; }

}  // namespace PayeeSearch
