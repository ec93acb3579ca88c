#include "accounts/ChartFolderChanges.h"

#include <functional>
#include <string>
#include <vector>

#include "accounts/CashFlowSections.h"
#include "accounts/ChartGridEditing.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartWindow.h"
#include "base/MessageBoxes.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartGroupCache.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"

namespace ChartFolderChanges {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr char Tab = '\t';

enum class Scope { Stop, Account, FolderOnly, FolderAndAll };

std::size_t at(std::int32_t position) { return static_cast<std::size_t>(position); }

const ChartIndexTable::ChartArrays& chart() { return ChartIndexTable::COAIndexArrays(); }

std::int16_t typeAt(std::int32_t p) {
  return p >= 1 && p <= ChartMoves::EntryCount(chart()) ? chart().types[at(p)] : 0;
}

bool isFolderType(std::int16_t type) {
  return type == ChartCaches::ClassLevel || type == ChartCaches::GroupLevel || type == ChartCaches::CategoryLevel;
}

// The last position under the folder at p (p itself when nothing is under it).
std::int32_t rangeEnd(std::int32_t p) {
  const auto& a = chart();
  std::int32_t end = p;
  while (end + 1 <= ChartMoves::EntryCount(a) && a.types[at(end + 1)] > a.types[at(p)]) ++end;
  return end;
}

bool inList(const std::string& text, const std::string& list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = list.find(Tab, start);
    if (list.compare(start, tab == std::string::npos ? std::string::npos : tab - start, text) == 0) return true;
    if (tab == std::string::npos) return false;
    start = tab + 1;
  }
}

std::string taxCodeList(ChartWindow& w, std::int32_t p) {
  const std::int16_t cls = AccountClasses::AccountClassOfCode(p >= 1 ? chart().codes[at(p)] : 0);
  return cls == 3 ? w.DropLists.incomeTaxCodes : cls == 4 ? w.DropLists.expenseTaxCodes : w.DropLists.balanceSheetTaxCodes;
}

// What the cell of the entry at p shows from memory: the value a refused or cancelled change
// puts back.
std::string storedText(ChartWindow& w, int col, std::int32_t p) {
  const auto& a = chart();
  const std::int32_t number = a.groups[at(p)];
  const bool account = a.types[at(p)] == ChartCaches::AccountLevel;
  switch (col) {
    case 5:
      return AccountFormats::FormatDisplayName(
          w.FormatNames, account ? w.Caches.account(number).formatType : w.Caches.group(number).formatType);
    case 6: return TaxCodes::TaxCodeName(a.taxCodes[at(p)], w.TaxCodeTable);
    case 8: return CashFlowSections::SectionName(a.sections[at(p)]);
    case 13: return account ? w.Caches.account(number).activeFrom : std::string();
    default: return account ? w.Caches.account(number).activeTo : std::string();
  }
}

void restore(ChartWindow& w, int col, std::int32_t row, std::int32_t p) {
  w.grdAcct.SetText(col, row, typeAt(p) ? storedText(w, col, p) : std::string());
}

// Shows the entries from first to last as memory now holds them in the column, in every grid
// row that lists one of them.
void showStored(ChartWindow& w, int col, std::int32_t first, std::int32_t last) {
  kv::SpreadGrid& g = w.grdAcct;
  for (int r = 1; r <= g.DataRowCnt(); ++r) {
    const auto p = static_cast<std::int32_t>(g.RowData(r));
    if (p >= first && p <= last) g.SetText(col, r, storedText(w, col, p));
  }
}

// The frame of the five changes: the right, an empty or unlisted text (restored), then by the
// entry's type the account, or the folder with the question.
Scope frame(ChartWindow& w, int col, std::int32_t row, std::int32_t p, bool allowed, const std::string& list,
            const std::string& title, const std::string& invalidType) {
  if (!allowed) return Scope::Stop;
  kv::SpreadGrid& g = w.grdAcct;
  const std::string text = g.GetText(col, row);
  if (text.empty() || !inList(text, list)) {
    restore(w, col, row, p);
    return Scope::Stop;
  }
  const std::int16_t type = typeAt(p);
  if (type == ChartCaches::AccountLevel) return Scope::Account;
  if (!isFolderType(type)) {
    kv::MsgBox(invalidType + TableSupport::Str(type));
    return Scope::Stop;
  }
  const int answer = MessageBoxes::AlertYesNoCancelDefNo(title + CrLf + "     " + g.GetText(1, row) + CrLf + "to " + text + "?");
  if (answer == kv::mb::Yes) return Scope::FolderAndAll;
  if (answer == kv::mb::No) return Scope::FolderOnly;
  restore(w, col, row, p);
  return Scope::Stop;
}

// The chart positions a change relies on: the row's entry at p (the one the row shows: the grid
// change has found memory holding it there), and carried under a folder the entries under it to
// last and the one that ends the range, which must still be where this window's copy has them.
OrderedIndex::ReliedRows entriesAt(std::int32_t p, std::int32_t last, bool carried) {
  return ChartIndexTable::ChartRows(chart(), p, carried ? last + 1 : p);
}

// Runs the writes in one transaction, once the chart index still holds the rows relied on; a
// failure shows the stored value again, and a chart index another user changed is read again.
bool write(ChartWindow& w, int col, std::int32_t row, std::int32_t p, const OrderedIndex::ReliedRows& relied,
           const std::function<bool()>& writes) {
  bool moved = false;
  if (ChartGridEditing::WriteRowChange(w, relied, writes, moved)) return true;
  ChartGroupCache::ResetGroupCache();  // a folder's write may have reached it before the rollback
  if (!moved) restore(w, col, row, p);
  return false;
}

void changeActiveYear(ChartWindow& w, std::int32_t row, std::int32_t p, int col) {
  const bool from = col == 13;
  const Scope scope = frame(w, col, row, p, from ? w.Rights.activeFrom : w.Rights.activeTo, w.DropLists.years,
                            from ? "Change Active From for all under:" : "Change Active To for all under:",
                            from ? "Invalid Type on Change Active From" : "Invalid Type on Change Active To");
  if (scope == Scope::Stop) return;
  if (scope == Scope::FolderOnly) return restore(w, col, row, p);  // a folder has no dates of its own
  const std::string text = w.grdAcct.GetText(col, row);
  const std::int32_t last = scope == Scope::Account ? p : rangeEnd(p);
  std::vector<std::int32_t> accounts;
  for (std::int32_t i = p; i <= last; ++i) {
    if (chart().types[at(i)] != ChartCaches::AccountLevel) continue;
    const std::int32_t account = chart().groups[at(i)];
    const ChartCaches::CachedAccount& cached = w.Caches.account(account);
    if ((from ? cached.activeFrom : cached.activeTo) != text) accounts.push_back(account);
  }
  if (!write(w, col, row, p, entriesAt(p, last, scope != Scope::Account), [&] {
        for (std::int32_t account : accounts)
          if (!(from ? AccountsTable::ACTSetActiveFrom(account, text) : AccountsTable::ACTSetActiveTo(account, text)))
            return false;
        return true;
      }))
    return;
  for (std::int32_t account : accounts) (from ? w.Caches.account(account).activeFrom : w.Caches.account(account).activeTo) = text;
  showStored(w, col, p + 1, last);
}

}  // namespace

void ChangeTaxCode(ChartWindow& w, std::int32_t row, std::int32_t p) {
  const Scope scope = frame(w, 6, row, p, w.Rights.taxCode, taxCodeList(w, p), "Change Tax Code for all accounts under:",
                            "Invalid Type on Change Tax code");
  if (scope == Scope::Stop) return;
  kv::SpreadGrid& g = w.grdAcct;
  const std::string text = g.GetText(6, row);
  const std::int16_t code = TaxCodes::TaxCodeByName(text, w.TaxCodeTable);
  const std::int32_t group = chart().groups[at(p)];
  bool range = false;
  if (scope == Scope::FolderAndAll) {
    range = typeAt(p) == ChartCaches::CategoryLevel ||
            MessageBoxes::AlertYesNoCancelDefNo(
                std::string("Are you sure you want to change all Tax Codes for all categories and accounts under:") + CrLf +
                "     " + g.GetText(1, row) + CrLf + "to " + text + "?") == kv::mb::Yes;
  }
  const std::int32_t last = range ? rangeEnd(p) : p;
  if (!write(w, 6, row, p, entriesAt(p, last, range), [&] {
        if (scope != Scope::Account && !ChartGroupsTable::GRPUpdateTaxCode(group, code)) return false;
        return range ? ChartIndexTable::GRPIDXUpdateRangeTaxCode(p, last, code)
                     : ChartIndexTable::GRPIDXUpdateTaxCode(p, code);
      }))
    return;
  auto& a = ChartIndexTable::COAIndexArrays();
  for (std::int32_t i = p; i <= last; ++i) a.taxCodes[at(i)] = code;
  g.SetText(7, row, TaxCodes::TaxCodeForm(code, w.TaxCodeTable));
  showStored(w, 6, p + 1, last);
}

void ChangeSection(ChartWindow& w, std::int32_t row, std::int32_t p) {
  const Scope scope = frame(w, 8, row, p, w.Rights.section, w.DropLists.sections, "Change Section for all under:",
                            "Invalid Type on Change Section");
  if (scope == Scope::Stop) return;
  const std::int16_t section = CashFlowSections::SectionByName(w.grdAcct.GetText(8, row));
  const std::int32_t last = scope == Scope::FolderAndAll ? rangeEnd(p) : p;
  if (!write(w, 8, row, p, entriesAt(p, last, scope == Scope::FolderAndAll), [&] {
        return last > p ? ChartIndexTable::GRPIDXUpdateRangeSection(p, last, section)
                        : ChartIndexTable::GRPIDXUpdateSection(p, section);
      }))
    return;
  auto& a = ChartIndexTable::COAIndexArrays();
  for (std::int32_t i = p; i <= last; ++i) a.sections[at(i)] = section;
  showStored(w, 8, p + 1, last);
}

void ChangeFormat(ChartWindow& w, std::int32_t row, std::int32_t p) {
  const Scope scope = frame(w, 5, row, p, w.Rights.formatType, w.DropLists.formats, "Change Format for all under:",
                            "Invalid Type on Change Format");
  if (scope == Scope::Stop) return;
  const std::int16_t format = AccountFormats::FormatFromDisplayName(w.grdAcct.GetText(5, row), w.FormatNames);
  const std::int32_t last = scope == Scope::FolderAndAll ? rangeEnd(p) : p;
  // The entries whose format changes: folders by group number, accounts by account number; an
  // account of a sold format keeps it when the change is carried from a folder.
  struct Change {
    bool account;
    std::int32_t number;
  };
  std::vector<Change> changes;
  for (std::int32_t i = p; i <= last; ++i) {
    const std::int32_t number = chart().groups[at(i)];
    if (chart().types[at(i)] == ChartCaches::AccountLevel) {
      const std::int16_t current = w.Caches.account(number).formatType;
      if (current != format && (scope == Scope::Account || !AccountFormats::IsSoldFormat(current)))
        changes.push_back({true, number});
    } else if (isFolderType(chart().types[at(i)]) && w.Caches.group(number).formatType != format) {
      changes.push_back({false, number});
    }
  }
  if (!write(w, 5, row, p, entriesAt(p, last, scope == Scope::FolderAndAll), [&] {
        for (const Change& c : changes)
          if (!(c.account ? AccountsTable::ACTUpdateFormatType(c.number, format)
                          : ChartGroupsTable::GRPUpdateFormatType(c.number, format)))
            return false;
        return true;
      }))
    return;
  for (const Change& c : changes) (c.account ? w.Caches.account(c.number).formatType : w.Caches.group(c.number).formatType) = format;
  showStored(w, 5, p + 1, last);
}

void ChangeActiveFrom(ChartWindow& w, std::int32_t row, std::int32_t position) { changeActiveYear(w, row, position, 13); }
void ChangeActiveTo(ChartWindow& w, std::int32_t row, std::int32_t position) { changeActiveYear(w, row, position, 14); }

}  // namespace ChartFolderChanges
