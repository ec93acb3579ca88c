/*
 * Fills the chart window's account property grid from the tree's nodes and the chart index arrays
 * in memory, and keeps the grid's edit row, highlight, sorting and input events in step.
 * grdShowData runs each step through a PhaseRunner, so a failing step is reported with its phase
 * name. It then appends rows through appendFolder, appendCategory and accountRow, or through
 * grdShowFolders, depending on the View Accounts menu and the selected node's level. Each row's
 * RowData holds its chart position, and GridEntries keeps the numbers and types at fill time so
 * RowEntry and RowEntryInMemory can tell whether the chart still matches. PrepareEditRow,
 * ResetEditRow and HiliteRow maintain w.EditRow and w.HilitedRow, and the event handlers route
 * through them.
 */
#include "accounts/ChartPropertyGrid.h"

#include <string>

#include "accounts/CashFlowSections.h"
#include "accounts/ChartCommands.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartGridEditing.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "accounts/QualifierMatch.h"
#include "accounts/TaxCodes.h"
#include "base/PackedDates.h"
#include "base/Session.h"
#include "base/TypedDates.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartPropertyGrid {
namespace {

using namespace SpreadGridOps;
constexpr const char* CrLf = "\r\n";
constexpr long kHighlight = 0x0000FFFF;  // yellow
constexpr long kPlain = 0x00FFFFFF;      // white
// Shaded in every row once the grid is filled, shaded again when a row loses its highlight, and
// the same set GridDblClick turns EditMode off for.
constexpr int kReadOnlyColumns[] = {2, 4, 7, 9, 10, 11, 12};
// The A/L columns an income or expense account has none of (Payment, 18, it has).
constexpr int kNoALColumns[] = {15, 16, 17, 19, 20, 21, 22, 23, 24, 25};

// Every lookup in this file reads this one chart index; codes[0] serves as the upper bound for a
// valid position in the checks below.
const ChartIndexTable::ChartArrays& chart() { return ChartIndexTable::COAIndexArrays(); }

// The chart position in a node's tag; an error when it names no entry.
std::int32_t positionOf(const kv::Node& node) {
  // A position must lie in 1..codes[0] and also index types: with codes[0] = 40 and 41 types, tag
  // "40" passes and "41" throws.
  const double p = kv::Val(node.Tag());
  const auto& a = chart();
  // Thrown as a RuntimeError so that, inside grdShowData, the PhaseRunner's handler reports it
  // with the phase it happened in.
  if (p < 1 || a.codes.empty() || p > a.codes[0] || p >= static_cast<double>(a.types.size()))
    throw kv::RuntimeError(9, "Subscript out of range");
  return static_cast<std::int32_t>(p);
}

// The position a grid row carries; 0 when it names no entry.
std::int32_t positionOfRow(ChartWindow& w, std::int32_t row) {
  const long p = w.grdAcct.RowData(row);
  const auto& a = chart();
  // Same bounds as positionOf, but yields 0 instead of throwing, since unhighlighting must work
  // for rows that show no entry.
  if (p < 1 || a.codes.empty() || p > a.codes[0] || p >= static_cast<long>(a.types.size())) return 0;
  return static_cast<std::int32_t>(p);
}

bool incomeExpense(std::int32_t code) { return AccountClasses::IsIncomeExpenseCode(code) != 0; }

// Amounts are held in cents: 12345 is passed on as 123.45.
std::string amount(double cents) { return kv::GeneralNumber(cents / 100); }

std::string monthText() { return "     For current month: " + TypedDates::MonthAbbrev(Session::CurrentMonth() - 1); }

void setCaption(ChartWindow& w, const kv::Node& node) {
  w.lblCOA(4).Caption = "       Contents of: " + node.Text() + monthText();
}

// A cell an account of this kind has no value in: empty, locked and shaded.
void noValue(kv::SpreadGrid& g, int col, int row) {
  // Both lock and shade, so the cell can neither be edited nor look editable.
  GridLockCell(g, col, row);
  GridShadeCell(g, col, row);
}

// Fills one row for an account node with its name, number, balances, tax code and form, cash-flow
// section, the three folder names appendCategory passes, qualifier, format, active years and the
// A/L columns 15 to 25. Each editable cell is locked and shaded when the matching right in
// w.Rights is off.
void accountRow(ChartWindow& w, kv::Node& node, std::int32_t row, const std::string& className,
                const std::string& groupName, const std::string& categoryName) {
  kv::SpreadGrid& g = w.grdAcct;
  const ChartEditRights& r = w.Rights;
  const std::int32_t p = positionOf(node);
  const auto& a = chart();
  const std::int32_t number = a.groups[p];
  // For an account entry, groups[p] holds the account number, which keys the window's account
  // cache.
  const ChartCaches::CachedAccount& acct = w.Caches.account(number);
  const bool ie = incomeExpense(a.codes[p]);
  // Once the ledger is lost its figures cannot be read again: the window shows none rather than
  // those of an earlier read, which other programs may have changed since.
  const bool figures = !LedgerConnection::LedgerLost();
  const auto lockUnless = [&](bool allowed, int col) { LockCellUnlessAllowed(w, allowed, col, row); };
  // Income and expense accounts get no A/L cell at all. With the ledger lost, every A/L cell
  // except the description (25) is emptied. The right for column c is al[c - 15], so column 15
  // uses al[0] and column 25 uses al[10].
  const auto alCell = [&](int col, const std::string& value) {
    if (ie || (!figures && col != 25)) return noValue(g, col, row);
    g.SetText(col, row, value);
    lockUnless(r.al[col - 15], col);
  };

  // RowData is set first, so the row maps back to its chart position even if a later step throws.
  g.RowData(row) = p;
  g.SetText(1, row, node.Text());
  if (ChartTree::IsAccountInactive(w, number)) {
    // Row and Col pick the cell that FontItalic applies to.
    g.Row = row;
    g.Col = 1;
    g.FontItalic = true;
  }
  lockUnless(r.name, 1);
  g.SetText(2, row, kv::GeneralNumber(static_cast<std::int64_t>(number)));
  // The start balance is shown only for balance-sheet accounts while figures can be read. Even
  // then, when StartBalanceEditable refuses, the text stays but the cell is locked and shaded.
  if (ie || !figures) {
    noValue(g, 3, row);
  } else {
    g.SetText(3, row, amount(acct.startBalance));
    if (!ChartNavigation::StartBalanceEditable(w)) noValue(g, 3, row);
  }
  // Column 4 is in kReadOnlyColumns, so it needs no lock here; with the ledger lost it is simply
  // left empty.
  if (figures) g.SetText(4, row, amount(acct.currentBalance));
  g.SetText(6, row, TaxCodes::TaxCodeName(a.taxCodes[p], w.TaxCodeTable));
  lockUnless(r.taxCode, 6);
  g.SetText(7, row, TaxCodes::TaxCodeForm(a.taxCodes[p], w.TaxCodeTable));
  g.SetText(8, row, CashFlowSections::SectionName(a.sections[p]));
  lockUnless(r.section, 8);
  g.SetText(9, row, className);
  g.SetText(10, row, groupName);
  g.SetText(11, row, categoryName);
  g.SetText(12, row, QualifierMatch::QualifierFromName(node.Text()));
  // Income and expense accounts have no format type, matching PrepareEditRow, which gives them no
  // format list.
  if (ie) {
    noValue(g, 5, row);
  } else {
    g.SetText(5, row, AccountFormats::FormatDisplayName(w.FormatNames, acct.formatType));
    lockUnless(r.formatType, 5);
  }
  g.SetText(13, row, acct.activeFrom);
  lockUnless(r.activeFrom, 13);
  g.SetText(14, row, acct.activeTo);
  lockUnless(r.activeTo, 14);
  alCell(15, kv::GeneralNumber(acct.price));
  alCell(16, PackedDates::FormatPackedDate(acct.alDate, "mm/dd/yyyy"));
  alCell(17, kv::GeneralNumber(static_cast<std::int64_t>(acct.checkNo)));
  // Payment applies to every kind of account, so only a lost ledger empties it; its right is
  // al[3], the slot column 18 would get in alCell.
  if (figures) {
    g.SetText(18, row, amount(acct.payment));
    lockUnless(r.al[3], 18);
  } else {
    noValue(g, 18, row);
  }
  alCell(19, PackedDates::FormatPackedDate(acct.acquired, "mm/dd/yyyy"));
  alCell(20, amount(acct.costBasis));
  alCell(21, amount(acct.taxBasis));
  alCell(22, kv::GeneralNumber(acct.quantity));
  alCell(23, PackedDates::FormatPackedDate(acct.sold, "mm/dd/yyyy"));
  alCell(24, amount(acct.proceeds));
  alCell(25, acct.description);
}

// Appends the category's accounts from `row` on; returns the next free row.
std::int32_t appendCategory(ChartWindow& w, kv::Node& category, std::int32_t row) {
  // A category without children adds no rows and hands back row unchanged.
  if (category.Children() == 0) return row;
  // The category's parent is taken as the group and that node's parent as the class; a missing
  // parent gives an empty name.
  const kv::Node* group = category.Parent();
  const kv::Node* cls = group ? group->Parent() : nullptr;
  const std::string className = cls ? cls->Text() : std::string();
  const std::string groupName = group ? group->Text() : std::string();
  // row++ fills the current row and then advances: starting at 5 with three accounts, rows 5, 6
  // and 7 are filled and 8 is returned.
  for (kv::Node* account : category.children()) accountRow(w, *account, row++, className, groupName, category.Text());
  return row;
}

// Depth-first in tree order: a child keyed "C_" is listed as a category, and any other child is
// descended into as a folder.
std::int32_t appendFolder(ChartWindow& w, kv::Node& node, std::int32_t row) {
  for (kv::Node* child : node.children()) {
    if (ChartNavigation::NodeKeyPrefix(child->Key()) == "C_") row = appendCategory(w, *child, row);
    else row = appendFolder(w, *child, row);
  }
  return row;
}

void focusTree(ChartWindow& w) {
  // SetFocus is called only while the window is visible and the tree is shown and enabled up its
  // parent chain.
  if (w.Visible() && w.tvwCOA.isShown() && w.tvwCOA.isEnabledInChain()) w.tvwCOA.SetFocus();
}

}  // namespace

void grdShowData(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  // The handler builds the message from the error, the phase name and the forms note; the closing
  // action turns the busy pointer off and redraw back on.
  ChartPhases::PhaseRunner phases(
      [](const kv::RuntimeError& e, const std::string& phase) {
        return ChartPhases::ErrorLine(e) + CrLf + "while Showing COA grid data in phase:" + phase +
               ChartPhases::FormsLoadedNote();
      },
      0,
      [&] {
        BusyPointer::PleaseWaitOff();
        g.ReDraw = true;
      });
  kv::Node* selected = w.tvwCOA.SelectedItem();
  const auto caption = [&](kv::Node* node) {
    if (node) setCaption(w, *node);
  };
  const auto heading = [&](const std::string& text) { g.SetText(1, 0, text); };

  // && stops at the first failed phase, so no later phase runs and grdShowData returns.
  bool ok = phases.run("1", [] { BusyPointer::PleaseWaitOn(); }) && phases.run("2", [&] { g.ReDraw = false; }) &&
            phases.run("3", [&] { g.MaxRows = 0; }) && phases.run("4", [&] {
              g.Row = -1;
              g.Col = -1;
              g.FontBold = false;
            }) &&
            phases.run("5", [&] {
              // EditRow 0 means no row counts as prepared, so the next PrepareEditRow sets up its
              // row even if the number is the same.
              w.EditRow = 0;
              // The rows to come show the entries the chart index in memory holds now.
              w.GridEntries.numbers = chart().groups;
              w.GridEntries.types = chart().types;
              ++w.GridEntries.fills;
            }) &&
            // Every row is a node of the tree: its nodes bound the rows, whatever number an account
            // has.
            phases.run("6", [&] { g.MaxRows = w.tvwCOA.Nodes.Count(); }) && phases.run("7", [] {});
  if (!ok) return;
  // Menu item 2 lists every account from the root whatever is selected. Items 1 and 3 list, for a
  // folder, its accounts or its child folders.
  if (w.mnuViewAccounts(2).Checked()) {
    kv::Node* root = w.tvwCOA.Nodes.Count() > 0 ? &w.tvwCOA.Nodes(1) : nullptr;
    ok = phases.run("8", [&] { caption(root); }) && phases.run("9", [&] {
      if (root) appendFolder(w, *root, 1);
    });
  } else {
    // A category shows its own accounts, and an account shows its category's accounts, whatever
    // view is checked.
    const std::int16_t level = ChartNavigation::SelectedNodeLevel(w);
    if (!phases.run("11", [] {})) return;
    if (level == ChartCaches::CategoryLevel) {
      ok = phases.run("19", [&] { caption(selected); }) && phases.run("20", [&] { heading("Account Name"); }) &&
           phases.run("21", [&] {
             if (selected) grdShowCategoryAccounts(w, *selected);
           });
    } else if (level == ChartCaches::AccountLevel) {
      kv::Node* category = selected ? selected->Parent() : nullptr;
      ok = phases.run("23", [&] { caption(category); }) && phases.run("24", [&] { heading("Account Name"); }) &&
           phases.run("25", [&] {
             if (category) grdShowCategoryAccounts(w, *category);
           });
    } else {
      ok = phases.run("12", [&] { caption(selected); });
      if (ok && w.mnuViewAccounts(1).Checked()) {
        ok = phases.run("13", [&] {
          if (selected) grdShowFolderAccounts(w, *selected);
        });
      } else if (ok && w.mnuViewAccounts(3).Checked()) {
        // Indexed by the selected node's level, so the heading names the kind of folder being
        // listed.
        static const char* const kChildWord[] = {"Class", "Group", "Category"};
        ok = phases.run("15", [&] {
          if (selected) grdShowFolders(w, *selected);
        }) && phases.run("17", [&] { heading(std::string(kChildWord[level]) + " Name"); });
      }
    }
  }
  if (!ok) return;
  // Phase 6 sized the grid by node count; this trims it to the rows actually filled.
  if (!phases.run("27", [&] { g.MaxRows = g.DataRowCnt(); })) return;
  // The seven read-only columns are shaded in phases 28 to 34.
  int phase = 28;
  for (int col : kReadOnlyColumns)
    if (!phases.run(std::to_string(phase++), [&] { GridShadeColumn(g, col); })) return;
  if (!phases.run("35", [&] { g.ReDraw = true; }) || !phases.run("36", [] { BusyPointer::PleaseWaitOff(); })) return;
  // Marks the run as completed.
  phases.set("99");
}

// Rows go after the last filled row, so calls add to one list rather than replacing it.
void grdShowFolderAccounts(ChartWindow& w, kv::Node& node) { appendFolder(w, node, w.grdAcct.DataRowCnt() + 1); }

void grdShowCategoryAccounts(ChartWindow& w, kv::Node& category) {
  appendCategory(w, category, w.grdAcct.DataRowCnt() + 1);
}

// One row per child folder from row 1, with MaxRows set to the child count plus the heading row.
// positionOf throws for a child whose tag names no entry. The format cell is locked by rights even
// when shaded for income or expense folders.
void grdShowFolders(ChartWindow& w, kv::Node& node) {
  if (node.Children() == 0) return;
  kv::SpreadGrid& g = w.grdAcct;
  const ChartEditRights& r = w.Rights;
  const auto& a = chart();
  g.MaxRows = node.Children() + 1;
  std::int32_t row = 0;
  for (kv::Node* child : node.children()) {
    ++row;
    const std::int32_t p = positionOf(*child);
    g.RowData(row) = p;
    g.SetText(1, row, child->Text());
    LockCellUnlessAllowed(w, r.name, 1, row);
    g.SetText(6, row, TaxCodes::TaxCodeName(a.taxCodes[p], w.TaxCodeTable));
    LockCellUnlessAllowed(w, r.taxCode, 6, row);
    g.SetText(7, row, TaxCodes::TaxCodeForm(a.taxCodes[p], w.TaxCodeTable));
    g.SetText(8, row, CashFlowSections::SectionName(a.sections[p]));
    LockCellUnlessAllowed(w, r.section, 8, row);
    if (incomeExpense(a.codes[p])) GridShadeCell(g, 5, row);
    else g.SetText(5, row, AccountFormats::FormatDisplayName(w.FormatNames, w.Caches.group(a.groups[p]).formatType));
    LockCellUnlessAllowed(w, r.formatType, 5, row);
  }
}

// Rows outside 1..MaxRows, or with RowData below 1, give all zeros. A position past the
// GridEntries arrays keeps the position with number and type 0.
OrderedIndex::ReliedRow RowEntry(ChartWindow& w, std::int32_t row) {
  kv::SpreadGrid& g = w.grdAcct;
  if (row < 1 || row > g.MaxRows()) return {};
  const long p = g.RowData(row);
  if (p < 1) return {};
  const auto& e = w.GridEntries;
  const auto at = static_cast<std::size_t>(p);
  if (at >= e.numbers.size() || at >= e.types.size()) return {static_cast<std::int32_t>(p), 0, 0};
  return {static_cast<std::int32_t>(p), e.numbers[at], e.types[at]};
}

bool RowEntryInMemory(ChartWindow& w, std::int32_t row) {
  const OrderedIndex::ReliedRow shown = RowEntry(w, row);
  if (shown.position < 1) return true;
  const auto& a = chart();
  const auto at = static_cast<std::size_t>(shown.position);
  // The fill-time number and type must still sit at the same position. For example, if position 12
  // was account 3050 and another user's insert shifted it, the check is false.
  return shown.position <= ChartMoves::EntryCount(a) && a.groups[at] == shown.entry && a.types[at] == shown.type;
}

// The active column and the active row's entry are recorded before the refill, then looked for
// among the new rows.
void ShowDataAgain(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  const int col = g.ActiveCol();
  const OrderedIndex::ReliedRow active = RowEntry(w, g.ActiveRow());
  grdShowData(w);
  if (active.position < 1) return;
  for (int row = 1; row <= g.DataRowCnt(); ++row) {
    const OrderedIndex::ReliedRow shown = RowEntry(w, row);
    // Matched by number and type rather than position, since the refill may place the entry
    // elsewhere; the first match wins.
    if (shown.entry != active.entry || shown.type != active.type) continue;
    g.SetActiveCell(col, row);
    // The grid filled anew shows its first rows: the entry's row is brought back into view.
    g.ShowCell(col, row);
    break;
  }
  // A grid with the focus keeps its edit row, as the focus coming to it makes one.
  if (w.ActiveControl() == &g) {
    PrepareEditRow(w, g.ActiveRow());
    GridSetCellBold(g, g.ActiveCol(), g.ActiveRow(), true);
  }
}

void LockCellUnlessAllowed(ChartWindow& w, bool allowed, std::int32_t col, std::int32_t row) {
  if (allowed) return;
  GridLockCell(w.grdAcct, col, row);
  GridShadeCell(w.grdAcct, col, row);
}

// Skips rows below 1 and the row already being edited; the previous edit row's list cells are
// reset first. w.Snapshot records the row's texts for undo, and list cells are set up only where
// w.Rights allows.
void PrepareEditRow(ChartWindow& w, std::int32_t row) {
  if (row < 1 || row == w.EditRow) return;
  ResetEditRow(w, w.EditRow);
  kv::SpreadGrid& g = w.grdAcct;
  const ChartEditRights& r = w.Rights;
  RowSnapshot& s = w.Snapshot;
  // A row past DataRowCnt still becomes the edit row and is highlighted, but nothing is recorded
  // for it.
  if (row <= g.DataRowCnt()) {
    const auto listCell = [&](int col, const std::string& list) {
      g.Row = row;
      g.Col = col;
      g.CellType = kv::spread::TypeComboBox;
      g.TypeComboBoxList = list;
      g.TypeComboBoxEditable = false;
    };
    s.name = kv::Trim(g.GetText(1, row));
    // Recorded twice: a fixed copy of the shown value and a running one.
    s.startBalance = s.runningStartBalance = GridCellNumber(g, 3, row);
    int lastCol = 0;
    if (r.section) {
      listCell(8, w.DropLists.sections);
      s.section = g.GetText(8, row);
      lastCol = 8;
    }
    const std::int32_t p = static_cast<std::int32_t>(g.RowData(row));
    const auto& a = chart();
    // Code 0 when the row's position lies outside codes.
    const std::int32_t code = p >= 1 && p < static_cast<std::int32_t>(a.codes.size()) ? a.codes[p] : 0;
    if (r.taxCode) {
      if (p < 1) {
        kv::MsgBox("Lgrp not valid" + kv::StrForm(static_cast<std::int64_t>(p)));
      } else {
        // Class 3 gets the income tax codes, class 4 the expense ones, and 0 to 2 the
        // balance-sheet ones; any other class gets a message and no list.
        const std::int16_t cls = AccountClasses::AccountClassOfCode(code);
        if (cls < 0 || cls > 4) kv::MsgBox("Invalid Class for Editing Tax code for" + kv::StrForm(cls));
        else
          listCell(6, cls == 3   ? w.DropLists.incomeTaxCodes
                      : cls == 4 ? w.DropLists.expenseTaxCodes
                                 : w.DropLists.balanceSheetTaxCodes);
      }
      // The tax code text is recorded even when no list could be given.
      s.taxCode = g.GetText(6, row);
      lastCol = 6;
    }
    if (r.formatType) {
      s.formatType = g.GetText(5, row);
      // The format text is recorded for every account, but only non-income-expense accounts get
      // the list.
      if (!incomeExpense(code)) {
        listCell(5, w.DropLists.formats);
        lastCol = 5;
      }
    }
    if (r.activeFrom) {
      listCell(13, w.DropLists.years);
      s.activeFrom = g.GetText(13, row);
      lastCol = 13;
    }
    if (r.activeTo) {
      listCell(14, w.DropLists.years);
      s.activeTo = g.GetText(14, row);
      lastCol = 14;
    }
    // All eleven A/L texts are recorded whatever the rights.
    for (int col = 15; col <= 25; ++col) s.al[col - 15] = g.GetText(col, row);
    if (lastCol > 0) {
      g.Row = row;
      g.Col = lastCol;
      g.Lock = false;
    }
  }
  w.EditRow = row;
  HiliteRow(w, row);
}

void ResetEditRow(ChartWindow& w, std::int32_t row) {
  if (row < 1) return;
  // Every column PrepareEditRow may turn into a list cell, whether or not it did for this row.
  for (int col : {5, 8, 6, 13, 14}) {
    w.grdAcct.Row = row;
    w.grdAcct.Col = col;
    w.grdAcct.CellType = kv::spread::TypeStaticText;
  }
}

void SortPropertyGrid(ChartWindow& w, std::int32_t col, std::int16_t order) {
  kv::SpreadGrid& g = w.grdAcct;
  // Bold is cleared and list cells are reset before the sort moves rows. EditRow is zeroed so
  // PrepareEditRow does not skip the active row, which may now show another entry.
  GridSetCellBold(g, g.ActiveCol(), g.ActiveRow(), false);
  ResetEditRow(w, g.ActiveRow());
  GridSortByColumn(g, col, order);
  w.EditRow = 0;
  PrepareEditRow(w, g.ActiveRow());
}

void HiliteRow(ChartWindow& w, std::int32_t row) {
  // The old row is restored before the new one is painted; row 0 leaves no row highlighted.
  if (w.HilitedRow > 0) grdAcctUnHiliteRow(w, w.HilitedRow);
  if (row > 0) SetRowBackColor(w, row, kHighlight);
  w.HilitedRow = row;
}

void grdAcctUnHiliteRow(ChartWindow& w, std::int32_t row) {
  if (row < 1 || row > w.grdAcct.MaxRows()) return;
  SetRowBackColor(w, row, kPlain);
  // SetRowBackColor painted every column white, so the read-only shading is put back, and for
  // income and expense accounts the A/L shading too.
  for (int col : kReadOnlyColumns) GridShadeCell(w.grdAcct, col, row);
  const std::int32_t p = positionOfRow(w, row);
  if (p > 0 && incomeExpense(chart().codes[p]))
    for (int col : kNoALColumns) GridShadeCell(w.grdAcct, col, row);
}

void SetRowBackColor(ChartWindow& w, std::int32_t row, long colour) {
  kv::SpreadGrid& g = w.grdAcct;
  if (row < 1 || row > g.MaxRows()) return;
  for (int col = 1; col <= g.MaxCols(); ++col) {
    // Cells already of that colour are skipped, so no Row, Col or BackColor write is made for
    // them.
    if (g.cellBackColor(col, row) == colour) continue;
    g.Row = row;
    g.Col = col;
    g.BackColor = colour;
  }
}

void GridClick(ChartWindow& w, int col, int row) {
  (void)col;
  const auto& codes = chart().codes;
  // Another user's add or delete: the chart is read again and the grid filled anew, the clicked
  // entry's row (where it is now) becoming the edit row.
  if (ChartIndexTable::IsCOAIdxCountChanged(codes.empty() ? 0 : codes[0])) {
    ChartCommands::Refresh(w);
    row = w.grdAcct.ActiveRow();
  }
  PrepareEditRow(w, row);
}

void GridLeaveCell(ChartWindow& w, int col, int row, int newCol, int newRow) {
  // PrepareEditRow runs only when moving to another row, and not when newRow is -1.
  if (newRow != row && newRow != -1) PrepareEditRow(w, newRow);
  GridSetCellBold(w.grdAcct, col, row, false);
  if (newCol >= 1 && newRow >= 1) GridSetCellBold(w.grdAcct, newCol, newRow, true);
}

void GridDblClick(ChartWindow& w, int col, int row) {
  // A double-click on the heading row sorts by that column; order 0 toggles.
  if (row == 0) {
    SortPropertyGrid(w, col, 0);
    return;
  }
  if (row < 0) return;
  if (col < 1 || col > ChartGridColumns::ColumnCount) {
    kv::MsgBox("Invalid column in grdAcct_DblClick" + kv::StrForm(col));
    return;
  }
  switch (col) {
    // The read-only columns never enter edit mode.
    case 2: case 4: case 7: case 9: case 10: case 11: case 12:
      w.grdAcct.EditMode = false;
      return;
    // For these columns a double-click leaves EditMode as it is.
    case 1: case 6: case 8: case 13: case 14: case 18:
      return;
    default:
      w.grdAcct.EditMode = ChartGridEditing::CellEditAllowed(w, col);
      return;
  }
}

void GridGotFocus(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  FocusStyle::LabelBoldOn(w.lblCOA(3));
  PrepareEditRow(w, g.ActiveRow());
  GridSetCellBold(g, g.ActiveCol(), g.ActiveRow(), true);
  ChartCommands::UpdatePasteCmd(w, true);
}

void GridLostFocus(ChartWindow& w) { FocusStyle::LabelBoldOff(w.lblCOA(3)); }

void GridColWidthChange(ChartWindow& w, int col1, int col2) {
  (void)col2;
  if (col1 < 1 || col1 > ChartGridColumns::ColumnCount) return;
  kv::Menu& item = w.mnuViewDetailItems(col1);
  const double width = w.grdAcct.ColWidth(col1);
  // Keeps the View Details menu item's check in step with whether the column is visible, that is,
  // its width is above 0.
  if (width > 0 && !item.Checked()) item.Checked = true;
  else if (width <= 0 && item.Checked()) item.Checked = false;
}

void GridKeyDown(ChartWindow& w, int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::Tab:
      // Shift+Tab from the first column moves the focus to the tree and swallows the key.
      if (shift == kv::shiftmask::Shift && w.grdAcct.ActiveCol() == 1) {
        focusTree(w);
        keyCode = 0;
      }
      return;
    // Delete empties a date, the description, or Active From / To (which an empty text leaves
    // as it was) when the cell is not being edited.
    case kv::key::Delete: {
      kv::SpreadGrid& g = w.grdAcct;
      const int col = g.ActiveCol();
      const ChartEditRights& r = w.Rights;
      // The right index is col - 15: column 16 uses al[1], 19 uses al[4], 23 uses al[8] and 25
      // uses al[10].
      const bool flag = col == 13   ? r.activeFrom
                        : col == 14 ? r.activeTo
                        : (col == 16 || col == 19 || col == 23 || col == 25) && r.al[static_cast<std::size_t>(col - 15)];
      if (!flag || g.EditMode()) return;
      g.SetText(col, g.ActiveRow(), "");
      // The emptied cell goes through GridChange, the same path as a typed change.
      ChartGridEditing::GridChange(w, col, g.ActiveRow());
      keyCode = 0;
      return;
    }
    case kv::key::F2: {
      kv::SpreadGrid& g = w.grdAcct;
      const int col = g.ActiveCol();
      if (col < 1 || col > ChartGridColumns::ColumnCount) {
        kv::MsgBox("Invalid columns for grdAcct_Keydown" + kv::StrForm(static_cast<std::int64_t>(col)));
        return;
      }
      // F2 again ends the edit, with the text typed; the key opens no editor anew.
      if (g.EditMode()) {
        g.EditMode = false;
        keyCode = 0;
        return;
      }
      const bool allowed = ChartGridEditing::CellEditAllowed(w, col);
      g.EditMode = allowed;
      if (!allowed) keyCode = 0;
      return;
    }
    case kv::key::Escape:
      ChartGridEditing::GridUndo(w);
      return;
    case 'Z':
      if (shift != kv::shiftmask::Ctrl) return;
      ChartGridEditing::GridUndo(w);
      // After the undo, the key is passed on as Escape.
      keyCode = kv::key::Escape;
      return;
    case 93:
      ChartCommands::ShowPropPopupMenu(w);
      return;
    default:
      // Any other key goes to the form's own key handler.
      w.Form_KeyDown(keyCode, shift);
      return;
  }
}

void GridKeyPress(ChartWindow& w, int& keyAscii) {
  const int col = w.grdAcct.ActiveCol();
  if (col < 1 || col > ChartGridColumns::ColumnCount) {
    kv::MsgBox("Invalid Column before Edit" + kv::StrForm(static_cast<std::int64_t>(col)));
    return;
  }
  // A keystroke in a cell that may not be edited is swallowed.
  if (!ChartGridEditing::CellEditAllowed(w, col)) keyAscii = 0;
}

void GridMouseUp(ChartWindow& w, int button) {
  if (button == kv::mousebutton::Right) ChartCommands::ShowPropPopupMenu(w);
}

}  // namespace ChartPropertyGrid
