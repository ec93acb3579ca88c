#include "payees/PayeeSearch.h"

#include <algorithm>
#include <cstdlib>

#include "base/MessageBoxes.h"
#include "desktop/BusyPointer.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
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


// The text upper-cased, padded with blanks to the length and cut to it.
std::string Fitted(const std::string& text, std::size_t length) {
  std::string out = kv::UCase(text).substr(0, length);
  out.resize(length, ' ');
  return out;
}

// One search: the key split into its name part (n characters) and For part (m characters), the
// type rule, and what the search has seen so far.
class Search {
 public:
  // `whole`: the key is a whole name and "for" text, each laid into 255 blanks.
  Search(const std::string& key, std::int16_t type, bool whole = false) : whole_(whole) {
    std::string k = kv::UCase(key);
    const std::size_t slash = k.find('/');
    hadSlashAfterFirst_ = slash != std::string::npos && slash > 0;
    if (slash != std::string::npos) k.erase(slash, 1);
    n_ = slash == std::string::npos ? k.size() : slash;
    // A key beginning with "/" searches the text after it as a name.
    if (n_ == 0) n_ = k.size();
    m_ = k.size() - n_;
    namePart_ = k.substr(0, n_);
    forPart_ = k.substr(n_, m_);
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
      if (probe) ReadPayeeHeader(Payees::PayeeAt(p));
      probe = true;
      direction = 1;
      const std::string name = Fitted(PayeeRecords::CurrentPayee().Name, n_);
      if (name != namePart_) {
        direction = namePart_ > name ? 1 : -1;
      } else {
        lastNameHit_ = p;
        const std::string forText = Fitted(PayeeRecords::CurrentPayee().For, m_);
        if (forText == forPart_) return hit(p);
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

 private:
  enum class Mode { Duplicate, Prefer, Rescue };

  bool acceptable(std::int16_t payeeType) const { return opposite_ == 0 || payeeType != opposite_; }
  bool fullMatch() const {
    const auto& payee = PayeeRecords::CurrentPayee();
    return Fitted(payee.Name, n_) == namePart_ && Fitted(payee.For, m_) == forPart_;
  }

  // The first probe: when the current payee is already the one typed, with its For text, and is
  // in the index, the search ends there. Otherwise the payee at the first position is read.
  std::int32_t shortcut(std::int32_t first) {
    const std::string forKey = hadSlashAfterFirst_ ? kv::Trim(forPart_) : std::string(kWholeName, ' ');
    auto& payee = PayeeRecords::CurrentPayee();
    auto matches = [&] { return kv::UCase(payee.Name) == namePart_ && kv::UCase(payee.For) == forKey; };
    if (matches()) {
      ReadPayeeHeader(payee.PayNo);
      std::int32_t position = 0;
      if (matches()) Payees::FindPayeeIndex(position);
      if (position > 0) return position;
    }
    ReadPayeeHeader(Payees::PayeeAt(first));
    return 0;
  }

  std::int32_t hit(std::int32_t p) {
    std::int32_t result = p;
    state().matchState = 0;
    if (acceptable(PayeeRecords::CurrentPayee().PayeePayor)) {
      seen_ = true;
      if (state().duplicateCheck == -1) {
        std::int32_t ignored = result;
        scan(p, Mode::Duplicate, ignored);
      }
    } else {
      scan(p, Mode::Prefer, result);
    }
    return result;
  }

  std::int32_t miss(std::int32_t p, int direction) {
    std::int32_t result = direction == 1 ? -(p + 1) : -p;
    if (lastNameHit_ > 0 && n_ != kWholeName) scan(lastNameHit_, Mode::Rescue, result);
    if (whole_) {
      if (const std::int32_t at = storedWithLeadingBlanks(); at > 0) {
        state().matchState = 0;
        return at;
      }
    }
    return result;
  }

  // Another program (or an older file) may have stored the name or its "for" text after blanks,
  // which this program trims from every name it writes. The index sorts texts as this search
  // compares them (upper case, laid into blanks, byte by byte), so a blank sorts below every
  // printable character: the names after blanks come before every other but those after a
  // control character, the ones after a blanks in a block of their own, and a "for" text after
  // blanks comes first among its name's, just after the empty one. The payee of the whole name is
  // looked for only there, each block found by a binary search (a miss runs for every statement
  // row at load): the first acceptable one; 0 when none is.
  std::int32_t storedWithLeadingBlanks() {
    const std::int32_t count = Payees::PayeeIndexCount();
    const std::string blankFor(m_, ' ');
    std::int32_t at = 0, from = 1;
    // Without a "for" text the search itself met the payee of that name with blanks for it.
    if (forPart_ != blankFor && along(namePart_, blankFor, true, from, count + 1, at)) return at;
    ReadPayeeHeader(Payees::PayeeAt(1));
    if (static_cast<unsigned char>(Fitted(PayeeRecords::CurrentPayee().Name, n_).front()) > ' ') return 0;
    // The names after a blanks lie before every name beginning above a blank, and those after more
    // blanks within them.
    std::int32_t low = 1, high = lowerBound("!" + std::string(n_ - 1, '\0'), "", 1, count + 1);
    for (std::size_t a = 1; a < n_; ++a) {
      const std::string blanks(a, ' ');
      low = lowerBound(blanks + std::string(n_ - a, '\0'), "", low, high);
      if (low >= high) break;
      ReadPayeeHeader(Payees::PayeeAt(low));
      if (Fitted(PayeeRecords::CurrentPayee().Name, n_).compare(0, a, blanks) != 0) break;
      const std::string name = Fitted(blanks + namePart_, n_);
      from = low;
      if (along(name, blankFor, true, from, high, at)) return at;
      if (forPart_ != blankFor && along(name, forPart_, false, from, high, at)) return at;
      // A trimmed name begins above a blank, so more blanks sort before it.
      if (static_cast<unsigned char>(namePart_.front()) > ' ') high = lowerBound(name, "", low, high);
    }
    return 0;
  }

  // Among the payees stored as name (fitted) whose "for" text is forText (or, afterBlanks, begins
  // with a blank), from the first of them at or after position from and before high: the first
  // acceptable payee of the whole name, in at. from ends after the last of them.
  bool along(const std::string& name, const std::string& forText, bool afterBlanks, std::int32_t& from,
             std::int32_t high, std::int32_t& at) {
    for (from = lowerBound(name, forText, from, high); from < high; ++from) {
      ReadPayeeHeader(Payees::PayeeAt(from));
      const auto& payee = PayeeRecords::CurrentPayee();
      const std::string storedFor = Fitted(payee.For, m_);
      if (Fitted(payee.Name, n_) != name || (afterBlanks ? storedFor.front() != ' ' : storedFor != forText)) break;
      if (Fitted(kv::LTrim(payee.Name), n_) == namePart_ && Fitted(kv::LTrim(payee.For), m_) == forPart_ &&
          acceptable(payee.PayeePayor)) {
        at = from;
        return true;
      }
    }
    return false;
  }

  // The first position from low on, below high, whose stored name and "for" text, fitted, are not
  // below name and forText; high when none is.
  std::int32_t lowerBound(const std::string& name, const std::string& forText, std::int32_t low, std::int32_t high) {
    while (low < high) {
      const std::int32_t middle = low + (high - low) / 2;
      ReadPayeeHeader(Payees::PayeeAt(middle));
      const auto& payee = PayeeRecords::CurrentPayee();
      const std::string stored = Fitted(payee.Name, n_);
      if (stored < name || (stored == name && Fitted(payee.For, m_) < forText))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  // Walks up, then down, from h over the payees whose name part matches; see the header of the
  // search for what each mode takes as its result.
  void scan(std::int32_t h, Mode mode, std::int32_t& result) {
    const std::int32_t count = Payees::PayeeIndexCount();
    auto visit = [&](std::int32_t i) -> int {  // 0 go on, 1 leave this direction, 2 end the scan
      ReadPayeeHeader(Payees::PayeeAt(i));
      const auto& payee = PayeeRecords::CurrentPayee();
      if (Fitted(payee.Name, n_) != namePart_) return 1;
      if (Fitted(payee.For, m_) != forPart_) return 0;
      const bool ok = acceptable(payee.PayeePayor);
      if (mode == Mode::Rescue || (mode == Mode::Prefer && ok)) result = i;
      if (!ok) return 0;
      if (!seen_) {
        seen_ = true;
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
  std::string namePart_, forPart_;
  bool hadSlashAfterFirst_ = false;
  std::int16_t opposite_ = 0;
  std::int32_t lastNameHit_ = 0;
  bool seen_ = false;
  bool whole_ = false;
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

// Runs the search; the payee found is read into CurrentPayee.
std::int32_t RunSearch(const std::string& key, std::int16_t type, bool whole) {
  if (type < 0 || type > 2) {
    state().matchState = NoMatch;
    throw kv::RuntimeError(kBadTypeFilter);
  }
  Search search(key, type, whole);
  const std::int32_t position = search.run();
  if (position > 0) ReadPayeeHeader(Payees::PayeeAt(position));
  return position;
}

// A whole name and "for" text, each trimmed and laid into 255 blanks, as one key.
std::string WholeKey(const std::string& name, const std::string& forText) {
  return kv::PaddedChars(kv::Trim(name), kWholeName) + "/" + kv::PaddedChars(kv::Trim(forText), kWholeName);
}

}  // namespace

void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type) {
  position = RunSearch(key, type, false);
}

void FindPayeeByWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                          std::int16_t type) {
  position = RunSearch(WholeKey(name, forText), type, true);
}

void FindPayeeByStoredWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                                std::int16_t type) {
  position = RunSearch(WholeKey(name, forText), type, false);
}

void FindPayeeByDisplayName(const std::string& shown, std::int32_t& position, std::int16_t type) {
  const std::size_t slash = shown.find('/');
  if (slash == std::string::npos || slash == 0) return FindPayeeByWholeName(shown, "", position, type);
  FindPayeeByWholeName(shown.substr(0, slash), shown.substr(slash + 1), position, type);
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
