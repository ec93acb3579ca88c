#include "accounts/AccountLookup.h"

#include <algorithm>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountQualifier.h"
#include "accounts/QualifierMatch.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "desktop/BusyPointer.h"
#include "ledger/LedgerConnection.h"
#include "ledger/OrderedIndex.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/runtime/Text.h"

namespace AccountLookup {

namespace {

constexpr int kBoxHeldElement = 69;
constexpr std::int32_t kMaxTypedAccount = 30000;
// A search over this many entries or more gives up at once (the step size would not fit).
constexpr std::int64_t kSearchLimit = 4194304;

struct State {
  std::string listTitle;
  std::int16_t tieCheck = 0;  // -1 from the first look-up on: an exact match looks for a second
  std::int16_t matchState = NoMatch;
};
State& state() {
  static State s;
  return s;
}

std::int32_t IndexCount() { return OrderedIndex::EntryCount(AccountIndexCache::AccountIndex()); }

std::string Left(const std::string& s, std::size_t k) { return s.substr(0, std::min(k, s.size())); }
// Mid with a 1-based start; "" beyond the end.
std::string Mid(const std::string& s, std::size_t start, std::size_t length = std::string::npos) {
  return start >= 1 && start <= s.size() ? s.substr(start - 1, length) : std::string();
}
// 1-based position of the first "/", 0 when none.
std::size_t SlashAt(const std::string& s) {
  const std::size_t p = s.find('/');
  return p == std::string::npos ? 0 : p + 1;
}

std::string Padded255(const std::string& text) {
  return kv::PaddedChars(text, 255);
}

// The typed text split for the search: S upper-cased, k the length of its name part (before
// the first "/"), m the length of the rest from the "/" on.
struct Key {
  std::string S;
  std::size_t k = 0, m = 0;
};
Key KeyOf(std::string upper) {
  Key key;
  key.S = std::move(upper);
  const std::size_t slash = SlashAt(key.S);
  key.k = slash == 0 ? key.S.size() : slash - 1;
  key.m = key.S.size() - key.k;
  return key;
}

// The name at the position upper-cased as the index is kept (kv::UCaseLatin1), in which the
// binary search steps and matches.
std::string UpperNameAt(std::int32_t position) {
  ReadAccountAtPosition(position);
  return kv::UCaseLatin1(AccountRecords::CurrentAccount().Name);
}

// Whether a name (upper-cased as the key is) matches the key: its name part begins with the
// key's, and where the key has a "/", its own text from its first "/" begins with the key's.
bool NameMatches(const Key& key, const std::string& name) {
  if (Left(name, key.k) != Left(key.S, key.k)) return false;
  if (key.m == 0) return true;
  const std::size_t q = SlashAt(name);
  return q > 0 && Mid(name, q, key.m) == Mid(key.S, key.k + 1, key.m);
}

// Walks up, then down, from the start over the accounts that share the name part. Each one
// whose qualifier part matches becomes the result; a second one makes the search ambiguous and
// ends the walk. Without "/" in the text (m = 0) every such account matches.
void ScanNameNeighbours(const Key& key, std::int32_t start, std::size_t q, bool inHand, std::int32_t& result) {
  const std::int32_t n = IndexCount();
  const std::string prefix = Left(key.S, key.k);
  const std::string tail = Mid(key.S, key.k + 1, key.m);
  auto visit = [&](std::int32_t i) -> int {  // 0 go on, 1 leave this direction, 2 end the scan
    const std::string name = UpperNameAt(i);
    if (key.m > 0) q = SlashAt(name);
    if (Left(name, key.k) != prefix) return 1;
    if (q > 0 && Mid(name, q, key.m) == tail) {
      result = i;
      if (inHand) {
        state().matchState = Ambiguous;
        return 2;
      }
      inHand = true;
    }
    return 0;
  };
  for (std::int32_t i = start + 1; i <= n; ++i) {
    const int next = visit(i);
    if (next == 2) return;
    if (next == 1) break;
  }
  for (std::int32_t i = start - 1; i >= 1; --i)
    if (visit(i) != 0) return;
}

}  // namespace

std::int16_t AccountMatchState() { return state().matchState; }
void SetAccountListTitle(const std::string& title) { state().listTitle = title; }
const std::string& GetAccountListTitle() { return state().listTitle; }

void ReadAccountByNumber(std::int32_t account) {
  auto& current = AccountRecords::CurrentAccount();
  const std::int16_t mode = current.ReadMode;
  current.AccountNo = account;
  current.ReadMode = 1;
  AccountRecords::ReadAccountRecord();
  current.ReadMode = mode;
}

void ReadAccountAtPosition(std::int32_t position) {
  ReadAccountByNumber(AccountIndexCache::AccountIndex().at(static_cast<std::size_t>(position)));
}

namespace {

// The binary search of the index for the text as given, stepping and matching in the index's
// upper case.
std::int32_t SearchIndex(const std::string& text) {
  const Key key = KeyOf(kv::UCaseLatin1(text));
  state().matchState = NoMatch;
  const std::string prefix = Left(key.S, key.k);
  const std::string tail = Mid(key.S, key.k + 1, key.m);
  std::int32_t lastPrefixHit = 0;
  std::size_t q = 1;

  const std::int32_t n = IndexCount();
  if (n >= kSearchLimit) return 0;
  // An empty index holds no account to probe: the text belongs at position 1.
  if (n < 1) return -1;
  std::int32_t step = 2;
  while (n >= step) step *= 2;
  step /= 2;
  std::int32_t p = step;
  int direction = 1;
  bool found = false;
  for (;;) {
    direction = 1;
    const std::string name = UpperNameAt(p);
    if (key.m > 0) q = SlashAt(name);
    const std::string namePrefix = Left(name, key.k);
    if (namePrefix != prefix) {
      direction = prefix > namePrefix ? 1 : -1;
    } else {
      lastPrefixHit = p;
      if (q == 0) {
        direction = Mid(key.S, key.k + 1) > Mid(name, key.k + 1) ? 1 : -1;
      } else if (Mid(name, q, key.m) == tail) {
        found = true;
        break;
      } else {
        direction = tail > Mid(name, q, key.m) ? 1 : -1;
      }
    }
    step /= 2;
    if (step < 1) break;
    p += direction * step;
    bool beyond = false;
    while (p > n) {
      direction = -1;
      step /= 2;
      if (step < 1) {
        beyond = true;
        break;
      }
      p -= step;
    }
    if (beyond) break;
  }

  std::int32_t result;
  if (found) {
    result = p;
    state().matchState = 0;
    if (state().tieCheck == -1) {
      std::int32_t ignored = result;
      ScanNameNeighbours(key, p, q, true, ignored);
    }
  } else {
    result = direction == -1 ? -p : -(p + 1);
    if (lastPrefixHit > 0 && key.m > 0) ScanNameNeighbours(key, lastPrefixHit, q, false, result);
  }
  return result;
}

// The accounts the text names in any case (kv::FoldCase), read in one statement of the names
// that begin with its name part: matched as the binary search matches, the first of them in the
// index is the answer, and a second makes it ambiguous where the tie check is on, as the neighbour
// scan would. 0 when none does.
std::int32_t SearchInAnyCase(const std::string& text) {
  const Key key = KeyOf(kv::FoldCase(text));
  state().matchState = NoMatch;
  std::vector<std::int32_t> matching;
  // Names are stored without blanks after them; a name part typed with them is read as it begins.
  for (const AccountsTable::NamedAccount& a : AccountsTable::ACTReadBeginningWith(kv::RTrim(Left(key.S, key.k))))
    if (NameMatches(key, Padded255(kv::FoldCase(a.name)))) matching.push_back(a.account);
  const auto found = OrderedIndex::PositionsOf(AccountIndexCache::AccountIndex(), matching);
  if (found.empty()) return 0;
  state().matchState = state().tieCheck == -1 && found.size() > 1 ? Ambiguous : 0;
  return found.front().first;
}

}  // namespace

void FindAccountByName(const std::string& text, std::int32_t& position) {
  position = OrderedIndex::FindNameInAnyCase(text, SearchIndex, SearchInAnyCase);
  if (position > 0) ReadAccountByNumber(std::abs(AccountIndexCache::AccountIndex()[static_cast<std::size_t>(position)]));
}

std::int32_t SelectAccount(std::int32_t& position, const std::string& text) {
  std::string symbol;
  std::int16_t holdingMethod = 0;
  return ShowAccountList(position, text, symbol, holdingMethod, "Select Account");
}

std::int32_t LookupAccountText(std::string& text, std::int32_t& mode) {
  text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(text));
  state().tieCheck = -1;
  auto& current = AccountRecords::CurrentAccount();

  // One to five digits name an account by number; anything else, or a number not in the index,
  // is searched as a name, so digits can also begin a name.
  if (!text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::int32_t number = std::stoi(text);
    if (number >= 1 && number <= kMaxTypedAccount) {
      current.AccountNo = number;
      std::int32_t position = 0;
      AccountRecords::FindAccountIndex(position);
      if (position > 0) {
        AccountRecords::ReadAccountRecord();
        text = current.Name;
        return position;
      }
    }
  }

  if (text.empty()) {
    std::int32_t position = 1;
    const std::int32_t chosen = SelectAccount(position, text);
    if (chosen > 0) text = current.Name;
    return chosen;
  }

  std::int32_t result = 0;
  FindAccountByName(text, result);
  if (result > 0 && state().matchState == Ambiguous) {
    std::int32_t position = result;
    result = SelectAccount(position, text);
    text = result == 0 ? std::string() : current.Name;
    AccountRecords::ReadAccountRecord();
    return result;
  }
  if (result > 0) {
    current.AccountNo = std::abs(AccountIndexCache::AccountIndex()[static_cast<std::size_t>(result)]);
    AccountRecords::ReadAccountRecord();
    return result;
  }
  if (result == 0 || mode == QuietMode) return result;
  if (mode == NewNameMode) {
    current.Name = Padded255(text);
    current.AccountNo = result;
    mode = result;
    return result;
  }
  // A search that could not read the ledger (its loss told once) found nothing it can name.
  if (!LedgerConnection::LedgerLost()) MessageBoxes::AlertInfo("Account:\r\n     " + text + "\r\nnot found.");
  current.Name = std::string(255, ' ');
  return result;
}

void StepAccount(std::int16_t& step, std::int16_t initialStep, std::int32_t& position) {
  const std::int32_t n = IndexCount();
  if (n < 1) return;  // nothing to step through
  BusyPointer::PleaseWaitOn();
  if (position < 1) AccountRecords::FindAccountIndex(position);
  int wraps = 0;
  std::int16_t passes = 1;
  for (;;) {
    position += step;
    if (position < 1 || position > n) {
      position = position < 1 ? n : 1;
      if (step != 0) ++wraps;
    }
    ReadAccountAtPosition(position);
    passes = 1;
    QualifierMatch::MatchAccountQualifier(passes);
    if (step == 0) {
      step = initialStep;
      if (step == 0) break;  // nowhere to move on to
    }
    if (passes == 1 || wraps >= 2) break;
  }
  BusyPointer::PleaseWaitOff();
  if (passes != 1 && wraps >= 2) AlertNoAccountsForQualifier();
}

void NavigateAccountCombo(std::int16_t& step, kv::ComboBox& combo) {
  const std::int16_t initialStep = step;
  const std::string text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(combo.Text()));
  std::int32_t position = 0;
  if (text.empty()) {
    step = 0;
  } else if (kv::FoldCase(text) != kv::FoldCase(kv::Trim(AccountRecords::CurrentAccount().Name))) {
    FindAccountByName(text, position);
    step = 0;
  }
  StepAccount(step, initialStep, position);
  combo.Text = kv::RTrim(AccountRecords::CurrentAccount().Name);
  combo.SetFocus();
}

void ShowActBoxQualifierLabel(AccountBoxDialog& box) {
  box.lblAcctQual.Caption = "Qualifier " + TextEdits::DoubleAmpersands(AccountQualifier::CurrentQualifierText());
}

int AlertNoAccountsForQualifier() {
  return MessageBoxes::AlertInfo("No accounts for qualifier:\r\n     " + AccountQualifier::CurrentQualifierText());
}

bool AccountBox(const std::string& name, const std::string& title, std::int32_t mode) {
  AccountBoxDialog box;
  box.Load();
  box.Caption = title;
  state().tieCheck = -1;
  box.cboActBox.Text = kv::RTrim(name);
  box.cboActBox.Tag = std::to_string(mode);
  auto& settings = Session::EntitySettings();
  const std::int16_t held = settings[kBoxHeldElement];
  settings[kBoxHeldElement] = 0;
  if (!Session::QualifierExpression().empty()) ShowActBoxQualifierLabel(box);
  box.Show(kv::vbModal);
  // Closed by its close box, the window is unloaded and answers nothing.
  const bool accepted = box.Loaded() && box.cmdActBox(0).Tag() == "OK";
  settings[kBoxHeldElement] = held;
  box.Unload();
  return accepted;
}

void reset() { state() = State{}; }

}  // namespace AccountLookup
