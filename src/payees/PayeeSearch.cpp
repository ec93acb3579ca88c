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
  Search(const std::string& key, std::int16_t type) {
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
  // A whole name and "for" text (the key holds each laid into 255 blanks), looked for also where
  // the binary search cannot meet it.
  Search(const std::string& key, std::int16_t type, const std::string& name, const std::string& forText)
      : Search(key, type) {
    whole_ = true;
    wholeName_ = name;
    wholeFor_ = forText;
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
      bool twoAcceptable = false;
      if (const std::int32_t at = storedElsewhere(twoAcceptable); at > 0) {
        // As a hit tells a duplicate: a look-up lets the user choose between them.
        state().matchState = twoAcceptable && state().duplicateCheck == -1 ? Ambiguous : 0;
        return at;
      }
    }
    return result;
  }

  // The payee of the whole name that the binary search cannot meet where the index holds it:
  // stored by another program with blanks of any kind before or after its name or "for" text (a
  // TAB among them), which this program trims from every name it writes, or left by an earlier
  // release where its name no longer sorts. One statement finds every payee of the whole name
  // wherever it stands (a miss runs for every statement row at load, and costs that statement
  // beside the binary search): the first acceptable one in the index, else the first of the
  // other type, as a hit keeps the payee it met when no acceptable one stands beside it; 0 when
  // the index holds none. twoAcceptable: more than one acceptable payee carries the whole name.
  std::int32_t storedElsewhere(bool& twoAcceptable) const {
    const std::string name = kv::UCase(kv::TrimBlanksOfAnyKind(wholeName_));
    const std::string forText = kv::UCase(kv::TrimBlanksOfAnyKind(wholeFor_));
    std::int32_t first = 0, firstAcceptable = 0;
    for (const PayeesTable::PayeeRecord& payee : PayeeRecords::ReadPayeesByWholeName(wholeName_, wholeFor_)) {
      // The engine's comparison may be blinder than the index's (to accents): each is compared here.
      if (kv::UCase(kv::TrimBlanksOfAnyKind(payee.Name)) != name || kv::UCase(kv::TrimBlanksOfAnyKind(payee.For)) != forText)
        continue;
      const std::int32_t at = Payees::PositionOfPayee(payee.PayNo);
      if (at < 1) continue;
      if (first == 0 || at < first) first = at;
      if (!acceptable(payee.PayeePayor)) continue;
      if (firstAcceptable != 0) twoAcceptable = true;
      if (firstAcceptable == 0 || at < firstAcceptable) firstAcceptable = at;
    }
    return firstAcceptable > 0 ? firstAcceptable : first;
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
  std::string wholeName_, wholeFor_;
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
std::int32_t RunSearch(Search&& search, std::int16_t type) {
  if (type < 0 || type > 2) {
    state().matchState = NoMatch;
    throw kv::RuntimeError(kBadTypeFilter);
  }
  const std::int32_t position = search.run();
  if (position > 0) ReadPayeeHeader(Payees::PayeeAt(position));
  return position;
}

// A whole name and "for" text, each laid into 255 blanks, as one key.
std::string WholeKey(std::string_view name, std::string_view forText) {
  return kv::PaddedChars(name, kWholeName) + "/" + kv::PaddedChars(forText, kWholeName);
}

}  // namespace

void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type) {
  position = RunSearch(Search(key, type), type);
}

void FindPayeeByWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                          std::int16_t type) {
  // Blanks of any kind around a name are no part of it: a TAB before it is a blank before it.
  const std::string_view trimmedName = kv::TrimBlanksOfAnyKind(name), trimmedFor = kv::TrimBlanksOfAnyKind(forText);
  position = RunSearch(
      Search(WholeKey(trimmedName, trimmedFor), type, std::string(trimmedName), std::string(trimmedFor)), type);
}

void FindPayeeByStoredWholeName(const std::string& name, const std::string& forText, std::int32_t& position,
                                std::int16_t type) {
  // As a payee writer trims a name.
  position = RunSearch(Search(WholeKey(kv::Trim(name), kv::Trim(forText)), type), type);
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
