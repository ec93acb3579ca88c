/*
 * Keeps an in-memory row for each payee (display name, number, type word, set number) and lets the
 * user pick a payee from those rows, or find one by a typed number or name. SelectPayee steps
 * through four stages. PrepareCache rebuilds or extends the cache, as the state element in the
 * entity settings asks. FilterPositions keeps the index-ordered rows that the type and set range
 * allow, and ShowPayeeList shows PayeeListDialog and turns its answer into a payee number, a
 * refresh or a range request. LookupPayeeText handles a typed name and falls back to SelectPayee;
 * the Mark and Reload functions only set the state the next PrepareCache reads.
 */
#include "payees/PayeeLookup.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "dialogs/PickList.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeSearch.h"
#include "payees/PayeeSets.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace PayeeLookup {

namespace {

// The cache's state lives in this element of the entity's settings, not in Cache: 0 means current,
// 3 means payees were only added, and any other value makes PrepareCache rebuild.
constexpr int kCacheStateElement = 68;
// A typed number above this is searched as a name: "40000" is five digits yet is not taken as a
// payee number.
constexpr std::int32_t kMaxTypedPayee = 32000;

// Rows are made for the payees read (and the index's payees), not for every number up to the
// largest: a payee with a number far beyond the others costs one row. Row 0 is empty.
struct Cache {
  // Row 0 is the empty row for index entries below 0; sets and types run parallel to rows, one
  // entry per row.
  std::vector<CacheRow> rows{1};
  std::vector<std::int16_t> sets{0}, types{0};
  std::unordered_map<std::int32_t, std::int32_t> rowOfPayee;
  std::vector<std::int32_t> positions{0};  // 1..filtered: rows in index order
  std::int32_t filtered = 0;
  // The filter positions was last built for. All three are 0 after PrepareCache, whose positions
  // hold the whole index, so an unfiltered call with no range returns at once.
  std::int16_t lastType = 0, lastFrom = 0, lastTo = 0;
  bool valid = false;
};
Cache& cache() {
  static Cache c;
  return c;
}

void ClearCache() {
  Cache& c = cache();
  c.rows.assign(1, CacheRow{});
  c.sets.assign(1, 0);
  c.types.assign(1, 0);
  c.rowOfPayee.clear();
}

// The payee's row, made empty when it has none yet.
std::int32_t RowOfPayee(std::int32_t number) {
  Cache& c = cache();
  // A payee not seen before gets the next row, rows.size(), and all three vectors grow together so
  // their indexes stay aligned: with five rows, a first-seen payee 812 gets row 5.
  const auto [at, added] = c.rowOfPayee.try_emplace(number, static_cast<std::int32_t>(c.rows.size()));
  if (added) {
    c.rows.emplace_back();
    c.sets.push_back(0);
    c.types.push_back(0);
  }
  return at->second;
}

// The row of an index entry: its payee's, or the empty row 0 for an entry below 0.
std::int32_t IndexRow(std::int32_t number) { return number >= 0 ? RowOfPayee(number) : 0; }

std::int16_t CachedSet(std::int32_t row) {
  return row >= 0 && static_cast<std::size_t>(row) < cache().sets.size() ? cache().sets[static_cast<std::size_t>(row)] : 0;
}
std::int16_t CachedType(std::int32_t row) {
  return row >= 0 && static_cast<std::size_t>(row) < cache().types.size() ? cache().types[static_cast<std::size_t>(row)]
                                                                            : 0;
}

// Step 1 of the pick list: the cache made current, built anew or extended by the payees added
// since it was built.
void PrepareCache() {
  Cache& c = cache();
  std::int16_t& state = PayeeListCacheState();
  if (state == 0 && c.valid) return;
  BusyPointer::PleaseWaitOn();
  // The reads go through the shared CurrentPayee. Its number and LoadEntries are saved here and
  // put back at the end; its other fields keep the last payee read.
  auto& payee = PayeeRecords::CurrentPayee();
  const std::int32_t keptNumber = payee.PayNo;
  const std::int16_t keptLoad = payee.LoadEntries;
  payee.LoadEntries = 0;
  if (state == 3 && c.valid) {
    const std::int32_t n = Payees::PayeeIndexCount();
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int32_t number = Payees::PayeeAt(i);
      // Only a payee with a nonzero cached set number counts as cached. A new one (its row just
      // made, set 0), or one with set 0, is read and cached again. An entry below 0 is read, but
      // CachePayeeRow drops it.
      if (number >= 0 && CachedSet(RowOfPayee(number)) != 0) continue;
      payee.PayNo = number;
      PayeeRecords::ReadPayeeRecord(payee);
      CachePayeeRow(number, payee.Name, payee.For, payee.PayeePayor, payee.SetNo);
    }
  } else {
    ClearCache();
    LoadPayeeCache();
  }
  // Whichever branch ran, positions become the whole index in order and the last filter is zeroed
  // to match.
  const std::int32_t n = Payees::PayeeIndexCount();
  c.positions.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) c.positions[static_cast<std::size_t>(i)] = IndexRow(Payees::PayeeAt(i));
  c.filtered = n;
  c.lastType = 0;
  c.lastFrom = 0;
  c.lastTo = 0;
  c.valid = true;
  state = 0;
  payee.PayNo = keptNumber;
  payee.LoadEntries = keptLoad;
  BusyPointer::PleaseWaitOff();
}

// Step 4: the rows in index order that the type filter and the set range let through.
void FilterPositions(std::int16_t type) {
  Cache& c = cache();
  const std::int16_t from = PayeeSets::PayeeSetFrom(), to = PayeeSets::PayeeSetTo();
  if (type == c.lastType && from == c.lastFrom && to == c.lastTo) return;
  BusyPointer::PleaseWaitOn();
  const std::int32_t n = Payees::PayeeIndexCount();
  c.positions.assign(1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t row = IndexRow(Payees::PayeeAt(i));
    // With no type and no lower set bound, every entry is kept untested. Otherwise its type must
    // match, with type 3 matching any, and its set must pass InPayeeSetRange. Example: type 1
    // keeps types 1 and 3 but not 2.
    bool keep = from == 0 && type == 0;
    if (!keep) {
      const std::int16_t t = CachedType(row);
      keep = (type == 0 || t == type || t == 3) && PayeeSets::InPayeeSetRange(CachedSet(row));
    }
    if (keep) c.positions.push_back(row);
  }
  c.filtered = static_cast<std::int32_t>(c.positions.size()) - 1;
  c.lastType = type;
  c.lastFrom = from;
  c.lastTo = to;
  BusyPointer::PleaseWaitOff();
}

// Step 6: the row of the payee to start on, or else of the first name after the typed one.
std::int32_t StartRow(std::int32_t position, const std::string& name) {
  const Cache& c = cache();
  std::int32_t target = -1;
  // A position below 0 starts at the current payee, and 1 to the index count starts at the payee
  // in that position. A position of 0, or one beyond the index, starts by name.
  if (position < 0)
    target = PayeeRecords::CurrentPayee().PayNo;
  else if (position > 0 && position <= Payees::PayeeIndexCount())
    target = Payees::PayeeAt(position);
  if (const auto row = target >= 0 ? c.rowOfPayee.find(target) : c.rowOfPayee.end(); row != c.rowOfPayee.end())
    for (std::int32_t j = 1; j <= c.filtered; ++j)
      if (c.positions[static_cast<std::size_t>(j)] == row->second) return j;
  // The first listed name that compares greater than the typed one: "Smi" starts on "Smith". When
  // no name is greater, row 1.
  const std::string typed = NameCase::ProperCaseUnlessKeepCase(name);
  for (std::int32_t j = 1; j <= c.filtered; ++j) {
    const std::int32_t row = c.positions[static_cast<std::size_t>(j)];
    if (static_cast<std::size_t>(row) < c.rows.size() && c.rows[static_cast<std::size_t>(row)][0] > typed) return j;
  }
  return 1;
}

void ReadPickedPayee(std::int32_t number) {
  PayeeRecords::CurrentPayee().PayNo = number;
  PayeeRecords::ReadPayeeRecord(PayeeRecords::CurrentPayee());
}

// The texts laid into 255 blanks from the first character (a longer text is cut).
std::string Overlaid255(const std::string& text) {
  return kv::PaddedChars(text, 255);
}

}  // namespace

std::int16_t& PayeeListCacheState() { return Session::EntitySettings()[kCacheStateElement]; }
void MarkPayeeListChanged() { PayeeListCacheState() = 1; }
void MarkPayeeListExtended() {
  std::int16_t& state = PayeeListCacheState();
  // 0 or 3 becomes 3, a pending extension; 1 or any other pending rebuild becomes 1, so a rebuild
  // is never downgraded.
  state = state == 0 || state == 3 ? 3 : 1;
}
void ReloadPayeeIndex() {
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  PayeeListCacheState() = 1;
}
void RefreshPayeeList() { ReloadPayeeIndex(); }
void RefreshPayeeIndexIfChanged() {
  const auto& index = PayeeIndexTable::PayeeIndex();
  // Element 0 of the loaded index is compared with the stored count; an empty or differing index
  // is read again.
  if (index.empty() || PayeeIndexTable::PAYIDXCount() != index[0]) ReloadPayeeIndex();
}
void RefreshPayeeIndex() {
  BusyPointer::PleaseWaitOn();
  PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  BusyPointer::PleaseWaitOff();
}

// Any type other than 0, 1 or 2 reads as Payee/Payor. The pick list's Show Only compares its Type
// cells with these words, and it sizes its Type column for the longest one.
std::string PayeeTypeWord(std::int16_t type) {
  switch (type) {
    case 0: return "Memo:";
    case 1: return "Payee";
    case 2: return "Payor";
    default: return "Payee/Payor";
  }
}

void CachePayeeRow(std::int32_t number, const std::string& name, const std::string& forText, std::int16_t type,
                   std::int16_t set) {
  if (number < 0) return;  // memo payees have no row
  const auto row = static_cast<std::size_t>(RowOfPayee(number));
  cache().rows[row] = {PayeeRecords::PayeeDisplayName(name, forText), kv::StrForm(static_cast<std::int64_t>(number)),
                       PayeeTypeWord(type), kv::StrForm(static_cast<std::int64_t>(set))};
  cache().sets[row] = set;
  cache().types[row] = type;
}

void LoadPayeeCache() {
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  PayeesTable::PAYReadRange(rs, more);
  PayeesTable::PayeeRecord r;
  while (more != 0) {
    PayeesTable::PAYReadNext(rs, r, more);
    if (more == 0) break;
    CachePayeeRow(r.PayNo, r.Name, r.For, r.PayeePayor, r.SetNo);
  }
  PayeesTable::PAYCloseRecordset(rs);
}

std::int32_t ShowPayeeList(const std::vector<CacheRow>& rows, const std::vector<std::int32_t>& positions,
                           std::int32_t count, std::int32_t startRow, const std::string& title) {
  PayeeListDialog w;
  // Load runs Form_Load before the rows exist; that step restores the settings and notes any saved
  // sort. The title then replaces the caption.
  w.Load();
  w.Caption = title;
  auto& grid = w.flexPayList;
  grid.Rows = count + 1;
  // A row that cannot be filled is reported and left; running out of memory stops the filling.
  for (std::int32_t i = 1; i <= count; ++i) {
    const bool more = PickList::FillListRow([&] {
      const CacheRow& r = rows.at(static_cast<std::size_t>(positions.at(static_cast<std::size_t>(i))));
      grid.TextMatrix(i, 0) = r[0];
      grid.TextMatrix(i, 1) = std::to_string(static_cast<long long>(kv::Val(r[1])));
      grid.TextMatrix(i, 2) = r[2];
      grid.TextMatrix(i, 3) = r[3];
    });
    if (!more) break;
  }
  // The start row is set only when there are rows; a saved sort, applied at activation, keeps this
  // payee selected.
  if (count > 0) {
    grid.Row = startRow;
    grid.ShowCell(startRow, 0);
  }
  w.Show(kv::vbModal);
  std::int32_t answer = 0;
  if (w.Loaded()) {
    const std::string tag = w.cmdListBox(1).Tag();
    if (tag.empty() || tag == "True")
      answer = 0;
    else if (tag == "-1")
      answer = AskSetRange;
    else if (tag == "-3")
      answer = RefreshList;
    else if (const int row = FlexGridOps::ShownFlexRow(grid, grid.RowSel()); row >= 1)
      answer = static_cast<std::int32_t>(kv::Val(grid.TextMatrix(row, 1)()));
  }
  w.Unload();
  return answer;
}

std::int32_t SelectPayee(std::int32_t& position, std::int16_t type, const std::string& name,
                         const std::string& forText) {
  // Each pass runs one step and sets the next; only the Show step leaves the loop, with a payee
  // number or 0.
  enum class Step { Cache, Title, Filter, Show, Range };
  Step step = Step::Cache;
  std::string title;
  std::int32_t startRow = 1;
  for (;;) {
    switch (step) {
      case Step::Cache:
        PrepareCache();
        step = Step::Title;
        break;

      case Step::Title: {
        title = "Select " + PayeeSearch::PayeeKindWord(type);
        if (PayeeSets::PayeeSetFrom() > 0) title += " - " + PayeeSets::PayeeSetCaption();
        // Only position 0 is looked up by the typed name, so the list opens near it; a given
        // position is kept.
        if (position == 0) {
          std::string t = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(name));
          std::string forPart;
          const std::size_t slash = t.find('/');
          if (slash == 0) {
            MessageBoxes::AlertExclamation(t + "\r\nName cannot start with a slash(/)!");
          } else if (slash != std::string::npos) {
            forPart = t.substr(slash + 1);
            t.erase(slash);
          } else {
            forPart = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(forText));
          }
          if (!forPart.empty()) t += "/" + forPart;
          if (!t.empty())
            PayeeSearch::FindPayeeByName(t, position, type);
          else
            Payees::FindPayeeIndex(position);
        }
        step = Step::Filter;
        break;
      }

      case Step::Filter:
        FilterPositions(type);
        // When nothing passes, position goes to 0 and the user is asked straight away for another
        // set range.
        if (cache().filtered == 0) {
          PayeeSearch::NoPayeesFoundMessage(type);
          position = 0;
          step = Step::Range;
        } else {
          startRow = StartRow(position, name);
          step = Step::Show;
        }
        break;

      case Step::Show: {
        const Cache& c = cache();
        const std::int32_t answer = ShowPayeeList(c.rows, c.positions, c.filtered, startRow, title);
        // position takes the answer, codes included. RefreshList rereads the index, which marks
        // the cache for rebuilding, and starts over.
        position = answer;
        if (answer == RefreshList) {
          RefreshPayeeList();
          step = Step::Cache;
        } else if (answer == AskSetRange) {
          step = Step::Range;
        } else if (answer > 0) {
          ReadPickedPayee(answer);
          return answer;
        } else {
          return 0;
        }
        break;
      }

      case Step::Range: {
        PayeeSets::AskPayeeSetRange(PayeeSets::PayeeSetFrom(), PayeeSets::PayeeSetTo());
        const Cache& c = cache();
        // Only a changed type or range retitles and refilters; an unchanged one shows the same
        // list again.
        const bool changed = type != c.lastType || PayeeSets::PayeeSetFrom() != c.lastFrom ||
                             PayeeSets::PayeeSetTo() != c.lastTo;
        step = changed ? Step::Title : Step::Show;
        break;
      }
    }
  }
}

std::int32_t LookupPayeeText(std::string& name, std::string& forText, std::int16_t type, std::int32_t& mode) {
  name = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(name));
  forText = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(forText));
  PayeeSearch::DuplicateCheckOn() = -1;
  auto& payee = PayeeRecords::CurrentPayee();
  auto takeTexts = [&] {
    name = payee.Name;
    forText = payee.For;
  };

  // One to five digits name a payee by number; a number not in the index is searched as a name.
  if (!name.empty() && name.size() <= 5 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::int32_t number = std::stoi(name);
    if (number <= kMaxTypedPayee) {
      payee.PayNo = number;
      std::int32_t position = 0;
      Payees::FindPayeeIndex(position);
      if (position > 0) {
        PayeeRecords::ReadPayeeRecord(payee);
        takeTexts();
        return position;
      }
    }
  }

  // An empty name opens the whole pick list from the first index position; a pick copies its texts
  // back.
  if (name.empty()) {
    std::int32_t position = 1;
    const std::int32_t picked = SelectPayee(position, type, name, forText);
    if (picked > 0) takeTexts();
    return picked;
  }

  const std::string key = forText.empty() ? name : name + "/" + forText;
  std::int32_t result = 0;
  PayeeSearch::FindPayeeByName(key, result, type);
  if (result <= 0) {
    // A payee another program stored with blanks around its name (" Baker") begins with no typed
    // text, yet it is the payee of the whole name typed: it is taken, never called unknown or
    // offered as a new payee, which the adding would then refuse as existing.
    std::int32_t whole = 0;
    PayeeSearch::FindPayeeByDisplayName(key, whole, type, PayeeSearch::Written::Typed);
    if (whole > 0) result = whole;
  }
  if (result > 0) {
    // An ambiguous match opens the pick list at it; a cancel there empties both texts and returns
    // 0.
    if (PayeeSearch::PayeeMatchState() == PayeeSearch::Ambiguous) {
      std::int32_t position = result;
      result = SelectPayee(position, type, name, forText);
      if (result <= 0) {
        result = 0;
        name.clear();
        forText.clear();
      }
    } else {
      payee.PayNo = Payees::PayeeAt(result);
    }
    PayeeRecords::ReadPayeeRecord(payee);
    if (result > 0) takeTexts();
    return result;
  }
  // When nothing is found, QuietMode returns silently. NewNameMode keeps the typed texts, padded
  // to 255, in CurrentPayee and also returns result in mode.
  if (mode == QuietMode) return result;
  if (mode == NewNameMode) {
    payee.Name = Overlaid255(name);
    payee.For = Overlaid255(forText);
    payee.PayNo = result;
    mode = result;
    return result;
  }
  // A search that could not read the ledger (its loss told once) found nothing it can name.
  if (!LedgerConnection::LedgerLost())
    MessageBoxes::AlertInfo(PayeeSearch::PayeeKindWord(type) + ":\r\n     " + key + "\r\n not found.");
  payee.Name = std::string(255, ' ');
  payee.For = std::string(255, ' ');
  return result;
}

// Only the cache is replaced; the state element in the entity settings is left as it is, yet valid
// false forces a rebuild on the next PrepareCache.
void reset() { cache() = Cache{}; }

}  // namespace PayeeLookup
