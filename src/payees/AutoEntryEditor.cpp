/*
 * Edits up to 100 automatic-entry lines of the current payee in the AutoEntryWindow's grid,
 * working on a copy kept in one module-level State. ShowAutoEntryWindow copies the caller's lines
 * and multiple-distribution flag into that state and fills each grid row with account, action,
 * side (debit or credit label, or Memo) and amount or memo. It records that as the shown lines,
 * shows the window modal, and copies the lines back only when the window answers above 0. The
 * window calls the other functions as the user picks or types accounts, actions and sides and as
 * it inserts, deletes or clears lines; StoreAutoEntryLines turns the grid back into lines before
 * saving. Most work on st().line or the grid's active row, which the caller sets first.
 */
#include "payees/AutoEntryEditor.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "accounts/AccountLookup.h"
#include "base/MessageBoxes.h"
#include "base/RegisterHeadings.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "ledger/AccountClasses.h"
#include "ledger/Money.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/ActionCodes.h"
#include "payees/ActionSelection.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AutoEntryEditor {

namespace {

using Lines = AutoEntryLinesTable::AutoEntryLines;
constexpr int kLines = AutoEntryLinesTable::LineCount;

struct State {
  Lines lines;
  std::int16_t md = 0;
  Lines shownLines;  // the working copy as the window showed it
  std::int16_t shownMd = 0;
  std::string debit = "Chg", credit = "Dep";
  int line = 1;  // the current line 1..100
  bool picking = false;
};
State& st() {
  static State s;
  return s;
}

AutoEntryWindow& win() { return TheAutoEntryWindow(); }
kv::SpreadGrid& grid() { return win().grdAutoEntry; }
std::size_t at(int line) { return static_cast<std::size_t>(std::clamp(line, 1, kLines) - 1); }
int absCode(int line) { return std::abs(st().lines.Action[at(line)]); }

std::string cell(int col, int row) { return grid().GetText(col, row); }
void setCell(int col, int row, const std::string& text) { grid().SetText(col, row, text); }

// The line's account read into CurrentAccount (balances and budgets of months 0 to 12).
void readLineAccount(int line) { AccountRecords::ReadAccountWithBalances(st().lines.Account[at(line)]); }

// 0 without an account, 1 for a balance-sheet code, 2 otherwise; as a side effect, CurrentAccount
// becomes the line's account.
int accountClass(int line) {
  if (st().lines.Account[at(line)] < 1) return 0;
  readLineAccount(line);
  return AccountClasses::IsBalanceSheetCode(AccountRecords::CurrentAccount().Code) ? 1 : 2;
}

// A positive code shows the debit label and a negative one the credit label: -16 shows "Dep" by
// default, and 120 shows "Memo".
std::string sideText(int code) {
  if (code == 0) return {};
  if (std::abs(code) > 111) return "Memo";
  return code > 0 ? st().debit : st().credit;
}

std::string amountText(int line) {
  return ActionSelection::ActionAmountText(absCode(line), line - 1, Session::CurrentMonth(), st().lines);
}

std::string accountName(std::int32_t account) {
  AccountRecords::ReadAccountWithBalances(account);
  return kv::RTrim(AccountRecords::CurrentAccount().Name);
}

bool payeeIsPayor() { return PayeeRecords::CurrentPayee().PayeePayor == 2; }

// Puts back the name of the action the line keeps and returns focus to the action combo.
void rejectAction(const std::string& reason, int keep) {
  MessageBoxes::AlertExclamation("Invalid action code!\r\n" + reason);
  ShowLineAction(keep);
  if (win().Visible()) win().FocusActionCombo();
}

}  // namespace

const Lines& WorkingLines() { return st().lines; }
std::int16_t WorkingMultipleDistribution() { return st().md; }
const std::string& DebitLabel() { return st().debit; }
const std::string& CreditLabel() { return st().credit; }

void ShowAutoEntryWindow(std::int16_t& md, Lines& lines, std::string& title, std::int16_t& result) {
  State& s = st();
  BusyPointer::PleaseWaitOn();
  RegisterHeadings::GetDebitCreditLabels(s.debit, s.credit);
  title = AutoEntryWindow::kCaption;
  s.md = md;
  s.lines = lines;
  AutoEntryWindow& w = win();
  w.Load();
  const auto& payee = PayeeRecords::CurrentPayee();
  w.lblAutoEntry(0).Caption = PayeeSearch::PayeeKindWord(payee.PayeePayor) + ": ";
  w.lblAutoEntry(2).Caption = PayeeSearch::ForFromWord(payee.PayeePayor) + ": ";
  w.lblAutoEntry(1).Caption = TextEdits::DoubleAmpersands(payee.Name);
  w.lblAutoEntry(3).Caption = TextEdits::DoubleAmpersands(payee.For) + Payees::PayeeNumberInParens(payee.PayNo);

  kv::SpreadGrid& g = grid();
  g.ReDraw = false;
  // The previous line's action: once a line has action 0, the next line shows no action name, so
  // the rows after the end stay blank.
  int previous = 1;
  for (int line = 1; line <= kLines; ++line) {
    const std::size_t i = at(line);
    s.line = line;
    std::string name;
    if (s.lines.Account[i] >= 1 && !(line == 1 && s.md == 1)) {
      name = accountName(s.lines.Account[i]);
    } else if (line == 1) {
      s.md = 1;
    }
    if (line == 1 && s.md == 1) {
      name = MultipleDistributionText;
      if (s.lines.Account[i] == 0) s.lines.Account[i] = 1;
    }
    if (line == 1 && s.lines.Action[i] == 0) s.lines.Action[i] = 16;
    setCell(AutoEntryWindow::ColAccount, line, name);
    const int code = s.lines.Action[i];
    const std::string actionName = previous == 0 ? std::string() : ActionCodes::GetActionInfo(std::abs(code)).name;
    setCell(AutoEntryWindow::ColAction, line, actionName);
    g.Col = AutoEntryWindow::ColSign;
    g.Row = line;
    g.CellType = kv::spread::TypeEdit;
    setCell(AutoEntryWindow::ColSign, line, sideText(code));
    // Codes 18..63 need the account's balances for the amount text. Code 35 then takes the
    // account's Payment, which depends on this read.
    if (s.lines.Account[i] >= 1 && std::abs(code) >= 18 && std::abs(code) <= 63) readLineAccount(line);
    const std::string text = amountText(line);
    if (sideText(code) == "Memo") {
      SetMemoCell(line);
    } else {
      if (std::abs(code) == 35) s.lines.Amount[i] = AccountRecords::CurrentAccount().Payment;
      SetAmountCell(line, std::abs(code));
    }
    setCell(AutoEntryWindow::ColAmount, line, text);
    if (line == 1) {
      w.cboAccount.Text = name;
      w.cboAction.Text = actionName;
    }
    previous = code;
  }
  g.ReDraw = true;
  // The baseline for ShownLinesChanged, taken after the defaults above have been applied.
  s.shownLines = s.lines;
  s.shownMd = s.md;
  SpreadGridOps::GridSetFocusCell(g, AutoEntryWindow::ColAccount, 1);
  w.ActivateEntryRow(1);
  BusyPointer::PleaseWaitOff();
  w.Show(kv::vbModal);
  // 0 when the window was unloaded during the modal Show; the caller's lines are then left
  // untouched.
  result = AutoEntryWindowExists() && win().Loaded() ? win().result() : 0;
  if (result > 0) {
    md = s.md;
    lines = s.lines;
  }
}

bool ShownLinesChanged() {
  const State& s = st();
  return s.md != s.shownMd || s.lines.Action != s.shownLines.Action || s.lines.Account != s.shownLines.Account ||
         s.lines.Amount != s.shownLines.Amount || s.lines.Memo != s.shownLines.Memo;
}

const AutoEntryLinesTable::AutoEntryLines& ShownLines() { return st().shownLines; }

void UnloadAutoEntryWindow() {
  if (AutoEntryWindowExists() && win().Loaded()) win().Unload();
}

void PickLineAccount(std::int32_t& position) {
  State& s = st();
  s.line = grid().ActiveRow();
  const std::size_t i = at(s.line);
  AccountRecords::CurrentAccount().AccountNo = s.lines.Account[i];
  position = 0;
  AccountRecords::FindAccountIndex(position);
  const std::string text = cell(AutoEntryWindow::ColAccount, s.line);
  s.picking = true;
  AccountLookup::SelectAccount(position, text);
  s.picking = false;
  if (position < 1) return;
  const std::int32_t picked = AccountRecords::CurrentAccount().AccountNo;
  if (win().cboAccount.Text().empty() || picked != s.lines.Account[i]) {
    s.lines.Account[i] = picked;
    if (s.line == 1) s.md = 0;
    ApplyLineAccount(s.line - 1);
  }
}

void CheckLineAccountText() {
  State& s = st();
  if (s.picking) return;
  s.line = grid().ActiveRow();
  AutoEntryWindow& w = win();
  std::string text = kv::RTrim(w.cboAccount.Text());
  std::int32_t position = 0;
  if (s.line == 1) {
    if (text.empty()) {
      ClearAutoEntryLines(1);
      text = kv::Trim(w.cboAccount.Text());
    }
    if (!text.empty() && text[0] == '*') {
      s.md = 1;
      s.lines.Account[0] = 1;
      w.cboAccount.Text = MultipleDistributionText;
      setCell(AutoEntryWindow::ColAccount, 1, MultipleDistributionText);
      return;
    }
    s.md = 0;
    ResolveLineAccountText(text, position);
    return;
  }
  if (text.empty()) {
    s.lines.Account[at(s.line)] = 0;
    w.FocusActionCombo();
    return;
  }
  ResolveLineAccountText(text, position);
}

void ResolveLineAccountText(std::string text, std::int32_t& position) {
  State& s = st();
  std::int32_t mode = 0;
  // A position of 1 or more means the text matched, and CurrentAccount holds the match.
  position = AccountLookup::LookupAccountText(text, mode);
  if (position >= 1) {
    s.lines.Account[at(s.line)] = AccountRecords::CurrentAccount().AccountNo;
    ApplyLineAccount(s.line - 1);
  } else if (!s.picking && win().Visible()) {
    win().FocusAccountCombo();
  }
}

// Takes a 0-based index. A line that gets an account while it has no action gets 16, on the credit
// side (-16) for a payor.
void ApplyLineAccount(int index) {
  State& s = st();
  s.line = index + 1;
  const std::size_t i = at(s.line);
  const std::string name = accountName(s.lines.Account[i]);
  win().cboAccount.Text = name;
  setCell(AutoEntryWindow::ColAccount, s.line, name);
  if (s.lines.Action[i] == 0 && s.lines.Account[i] >= 1) {
    s.lines.Action[i] = static_cast<std::int16_t>(payeeIsPayor() ? -16 : 16);
    setCell(AutoEntryWindow::ColSign, s.line, sideText(s.lines.Action[i]));
    ShowLineAction(16);
  }
  RefreshLineAmount();
}

// changed becomes -1 only when a different code is picked; picking the same rate action opens its
// rates again.
void PickLineAction(std::int16_t& changed) {
  State& s = st();
  s.line = grid().ActiveRow();
  const auto old = static_cast<std::int16_t>(absCode(s.line));
  std::int16_t code = old;
  std::string item;
  ActionSelection::SelectActionCode(code, accountClass(s.line), s.md, s.line, item);
  if (code != old) {
    SetLineAction(code);
    RefreshLineAmount();
    changed = -1;
  } else if (ActionCodes::IsRateAction(code)) {
    ActionSelection::EditActionRates(code);
    RefreshLineAmount();
  }
}

void CheckLineActionText() {
  st().line = grid().ActiveRow();
  const std::string text = kv::RTrim(win().cboAction.Text());
  // Rounds the typed number, so "16.6" gives 17; anything beyond 32767 becomes -1, which the range
  // check rejects.
  const double number = std::round(kv::Val(text));
  SetLineAction(std::fabs(number) > 32767 ? -1 : static_cast<int>(number));
}

void SetLineAction(int code) {
  State& s = st();
  const int line = s.line;
  const int old = absCode(line);
  const int cls = accountClass(line);
  const int bit = ActionCodes::PlacementBit(line, s.md == 1);
  if (code < 0 || code > ActionCodes::HighestCode) return rejectAction("Enter number between 0 and 127.", old);
  ShowLineAction(code);
  if (((code >= 23 && code <= 31) || code == 76) && (line <= 2 || absCode(2) >= 112))
    return rejectAction("Not valid with action in line 2.", old);
  if (code == 77 && (line <= 3 || absCode(3) >= 112)) return rejectAction("Not valid with action in line 3.", old);
  const int digit = ActionCodes::PlacementDigit(code, cls);
  if (ActionCodes::ValidActionTable(0, cls).find(static_cast<char>(code)) == std::string::npos)
    return rejectAction("Not valid for this account.", old);
  if ((digit & bit) == 0) return rejectAction("Not valid on this line.", old);
  // Code 0 ends the entries at this line: it and every later line are cleared.
  if (code == 0) {
    ClearAutoEntryLines(line - 1);
    return;
  }
  // The sign comes from the side cell, so a line showing the credit label stores -code.
  const bool credit = cell(AutoEntryWindow::ColSign, line) == s.credit;
  s.lines.Action[at(line)] = static_cast<std::int16_t>(credit ? -code : code);
  if (ActionCodes::IsRateAction(code)) {
    ActionSelection::EditActionRates(code);
    RefreshLineAmount();
    return;
  }
  if (code == old) return;
  // The constant memo the cell shows, typed over or not, is the line's own: another constant memo
  // action shows it again, as does a return to one after a memo action without it.
  if (ActionCodes::IsConstantMemoAction(old)) s.lines.Memo[at(line)] = cell(AutoEntryWindow::ColAmount, line);
  // 113 is the boundary between amount codes and memo codes, and crossing it rebuilds the amount
  // cell.
  if (code < 113 && old >= 113) SwitchLineToAmount(code);
  else if (code >= 113 && old < 113) SwitchLineToMemo();
  // A move between two codes of 64..103 keeps the amount already typed.
  if (!(code >= 64 && code <= 103 && old >= 64 && old <= 103)) RefreshLineAmount();
}

void ShowLineAction(int code) {
  const std::string name = ActionCodes::GetActionInfo(std::abs(code)).name;
  setCell(AutoEntryWindow::ColAction, grid().ActiveRow(), name);
  win().cboAction.Text = name;
}

void SwitchLineToMemo() {
  const int row = st().line;
  setCell(AutoEntryWindow::ColSign, row, "Memo");
  SetMemoCell(row);
  setCell(AutoEntryWindow::ColAmount, row, "");
}

// Back on an amount, the side resets to credit for a payor and debit otherwise, and the old memo
// and amount are dropped.
void SwitchLineToAmount(int code) {
  State& s = st();
  const int row = s.line;
  setCell(AutoEntryWindow::ColSign, row, payeeIsPayor() ? s.credit : s.debit);
  SetAmountCell(row, code);
  setCell(AutoEntryWindow::ColAmount, row, "");
  s.lines.Memo[at(row)].clear();
  s.lines.Amount[at(row)] = 0;
}

void RefreshLineAmount() {
  const int line = st().line;
  const int code = absCode(line);
  // Codes 18..63 show values of the line's account, so it is read before the amount text is built.
  if (code >= 18 && code <= 63) readLineAccount(line);
  kv::SpreadGrid& g = grid();
  if (cell(AutoEntryWindow::ColSign, line) != "Memo") {
    g.Col = AutoEntryWindow::ColAmount;
    g.Row = line;
    g.TypeFloatDecimalPlaces = LineDecimalPlaces(line);
  }
  setCell(AutoEntryWindow::ColAmount, line, amountText(line));
}

// The typed side matches case-insensitively as a prefix: with the default labels, "c" gives Chg
// and a positive code, "de" gives Dep and a negative code, "m" gives Memo. A non-memo action
// becomes 113. Empty text passes only when the line has no action; any other text is refused and
// the cell refocused.
void CheckSignCell(int index) {
  State& s = st();
  s.line = index + 1;
  const std::size_t i = at(s.line);
  const std::string text = kv::RTrim(cell(AutoEntryWindow::ColSign, s.line));
  if (text.empty()) {
    if (s.lines.Action[i] == 0) return;
  } else {
    auto starts = [&](const std::string& label) { return kv::UCase(label.substr(0, text.size())) == kv::UCase(text); };
    const int code = std::abs(s.lines.Action[i]);
    if (starts(s.debit)) {
      setCell(AutoEntryWindow::ColSign, s.line, s.debit);
      s.lines.Action[i] = static_cast<std::int16_t>(code);
      return;
    }
    if (starts(s.credit)) {
      setCell(AutoEntryWindow::ColSign, s.line, s.credit);
      s.lines.Action[i] = static_cast<std::int16_t>(-code);
      return;
    }
    if (starts("Memo")) {
      setCell(AutoEntryWindow::ColSign, s.line, "Memo");
      if (!ActionCodes::IsMemoAction(code)) s.lines.Action[i] = 113;
      return;
    }
  }
  MessageBoxes::AlertExclamation("Chg/Dep:\r\n     " + text + "\r\nis not valid!\r\n\r\nEnter " + s.debit + " or " +
                                 s.credit + " or Memo.");
  if (win().Visible()) {
    SpreadGridOps::GridSetFocusCell(grid(), AutoEntryWindow::ColSign, s.line);
    win().grdAutoEntry.SetFocus();
  }
}

void ClearAutoEntryLines(int index) {
  State& s = st();
  const int first = index + 1;
  s.line = first;
  bool used = false;
  for (int line = first; line <= kLines; ++line) used = used || s.lines.Action[at(line)] != 0;
  std::vector<std::array<std::string, 4>> kept;
  for (int row = first; row <= kLines; ++row) {
    std::array<std::string, 4> texts;
    for (int c = 1; c <= 4; ++c) {
      texts[static_cast<std::size_t>(c - 1)] = cell(c, row);
      setCell(c, row, "");
    }
    kept.push_back(texts);
  }
  win().cboAccount.Text = "";
  setCell(AutoEntryWindow::ColAction, first, "End Entries");
  if (!used) return;
  if (MessageBoxes::AlertYesNoCancelDefNo("Are these changes correct?") == kv::mb::Yes) {
    AutoEntryLinesTable::PAYAEClearFrom(s.lines, static_cast<std::int16_t>(index));
    if (first == 1 && s.md == 1) s.md = 0;
    return;
  }
  for (int row = first; row <= kLines; ++row) {
    const auto& texts = kept[static_cast<std::size_t>(row - first)];
    for (int c = 1; c <= 4; ++c) {
      std::string text = texts[static_cast<std::size_t>(c - 1)];
      const int code = absCode(row);
      // An amount of "0" is shown blank on a row without an action name or with a no-amount code
      // (0..34, 36..63).
      if (c == 4 && text == "0" && (texts[1].empty() || (code >= 0 && code <= 34) || (code >= 36 && code <= 63)))
        text.clear();
      setCell(c, row, text);
    }
  }
  win().cboAccount.Text = cell(AutoEntryWindow::ColAccount, first);
  ShowLineAction(s.lines.Action[at(first)]);
  if (first == 1 && s.md == 1) setCell(AutoEntryWindow::ColAccount, 1, MultipleDistributionText);
}

// Each line keeps only what its code uses: 0..15 and 113..119 nothing, 16..34 and 36..63 the
// account, 35 and 104..111 the amount in cents, other codes up to 112 the typed amount, and
// 120..124 the memo text from the amount column. The action's sign is first aligned with the side
// cell.
bool StoreAutoEntryLines() {
  State& s = st();
  bool ok = true;
  for (int line = 1; line <= kLines; ++line) {
    s.line = line;
    const std::size_t i = at(line);
    CheckLineAccountRequired(ok);
    const std::string side = cell(AutoEntryWindow::ColSign, line);
    if (side == s.debit && s.lines.Action[i] < 0) s.lines.Action[i] = static_cast<std::int16_t>(-s.lines.Action[i]);
    if (side == s.credit && s.lines.Action[i] > 0) s.lines.Action[i] = static_cast<std::int16_t>(-s.lines.Action[i]);
    const int code = std::abs(s.lines.Action[i]);
    // A float cell gives its number; a text cell falls back to Val of its text.
    const std::optional<double> number = grid().GetNumber(AutoEntryWindow::ColAmount, line);
    const double typed = number.value_or(kv::Val(cell(AutoEntryWindow::ColAmount, line)));
    if (code <= 15 || (code >= 113 && code <= 119)) {
      s.lines.Account[i] = 0;
      s.lines.Amount[i] = 0;
      s.lines.Memo[i].clear();
    } else if (code <= 34 || (code >= 36 && code <= 63)) {
      s.lines.Amount[i] = 0;
      s.lines.Memo[i].clear();
    } else if (code == 35 || (code >= 104 && code <= 111)) {
      // The cents the cell shows: 100.005 shows, and is stored, as 100.01.
      s.lines.Amount[i] = static_cast<double>(kv::cells::FixedUnits(typed, 2).value_or(0));
      s.lines.Memo[i].clear();
    } else if (code <= 112) {
      s.lines.Amount[i] = typed;
      s.lines.Memo[i].clear();
    } else if (code <= 124) {
      s.lines.Account[i] = 0;
      s.lines.Amount[i] = 0;
      s.lines.Memo[i] = kv::RTrim(cell(AutoEntryWindow::ColAmount, line));
    }
  }
  // The stored lines end at the first empty one, and an inserted row leaves one between the lines
  // the window shows: the empty lines go and the lines after them close up, so that every line
  // shown is stored. Only once the lines pass: a refused line keeps the window, its rows and lines
  // side by side.
  if (ok) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLines); ++i) {
      if (s.lines.Action[i] == 0) continue;
      if (i != kept) {
        s.lines.Account[kept] = s.lines.Account[i];
        s.lines.Action[kept] = s.lines.Action[i];
        s.lines.Amount[kept] = s.lines.Amount[i];
        s.lines.Memo[kept] = s.lines.Memo[i];
      }
      ++kept;
    }
    for (std::size_t i = kept; i < static_cast<std::size_t>(kLines); ++i) {
      s.lines.Account[i] = 0;
      s.lines.Action[i] = 0;
      s.lines.Amount[i] = 0;
      s.lines.Memo[i].clear();
    }
  }
  if (s.md == 1) s.lines.Account[0] = 1;
  return ok;
}

// Each action that needs an account and has none is refused with its own alert, but the store loop
// continues, so several alerts can appear.
void CheckLineAccountRequired(bool& ok) {
  State& s = st();
  const int code = absCode(s.line);
  if (!ActionCodes::NeedsAccount(code) || s.lines.Account[at(s.line)] >= 1) return;
  // Line 1 of a multiple distribution holds the marker, not an account.
  if (s.line == 1 && s.md == 1) return;
  ok = false;
  MessageBoxes::AlertExclamation("An account is required for this action code! " + std::to_string(code));
  SpreadGridOps::GridSetFocusCell(grid(), AutoEntryWindow::ColAccount, s.line);
}

void InsertAutoEntryLine(int row) {
  Lines& l = st().lines;
  for (int line = kLines; line > row; --line) {
    const std::size_t to = at(line), from = at(line - 1);
    l.Account[to] = l.Account[from];
    l.Action[to] = l.Action[from];
    l.Amount[to] = l.Amount[from];
    l.Memo[to] = l.Memo[from];
  }
  const std::size_t i = at(row);
  l.Account[i] = 0;
  l.Action[i] = 0;
  l.Amount[i] = 0;
  l.Memo[i].clear();
}

// Lines after row move up one, and the last line is cleared through PAYAEClearFrom at index 99.
void DeleteAutoEntryLine(int row) {
  Lines& l = st().lines;
  for (int line = row; line < kLines; ++line) {
    const std::size_t to = at(line), from = at(line + 1);
    l.Account[to] = l.Account[from];
    l.Action[to] = l.Action[from];
    l.Amount[to] = l.Amount[from];
    l.Memo[to] = l.Memo[from];
  }
  AutoEntryLinesTable::PAYAEClearFrom(l, kLines - 1);
}

// Takes a 0-based index and returns the signed code; an index outside 0..99 gives 0.
int LineActionCode(int index) {
  if (index < 0 || index >= kLines) return 0;
  return st().lines.Action[static_cast<std::size_t>(index)];
}

int LineDecimalPlaces(int row) {
  if (row < 1 || row > kLines) return 2;
  return AmountDecimalPlaces(absCode(row));
}

// Factor actions take 9 decimal places, everything else 2.
int AmountDecimalPlaces(int code) { return ActionCodes::IsFactorAction(std::abs(code)) ? 9 : 2; }

void SetAmountCell(int row, int code) {
  kv::SpreadGrid& g = grid();
  g.Col = AutoEntryWindow::ColAmount;
  g.Row = row;
  g.CellType = kv::spread::TypeFloat;
  g.TypeFloatDecimalPlaces = AmountDecimalPlaces(code);
  // The cell allows at most MaxAmount / 100 on either side of zero.
  const std::string limit = kv::GeneralNumber(Money::MaxAmount() / 100);
  g.TypeFloatMin = "-" + limit;
  g.TypeFloatMax = limit;
  g.TypeFloatSeparator = true;
  g.TypeHAlign = kv::spread::AlignRight;
  g.AllowUserFormulas = true;
}

// A left-aligned text cell of up to 255 characters for the memo.
void SetMemoCell(int row) {
  kv::SpreadGrid& g = grid();
  g.Col = AutoEntryWindow::ColAmount;
  g.Row = row;
  g.CellType = kv::spread::TypeEdit;
  g.TypeHAlign = kv::spread::AlignLeft;
  g.TypeMaxEditLen = 255;
}

}  // namespace AutoEntryEditor
