// The payee and account boxes of the register window: cboPayee over the current row's
// Payee/Payor cell (column 21) and cboAccount over its Account cell (column 26). A typed, stepped
// or picked text reaches the row only when its box loses the focus: an existing payee or account
// goes into columns 21/22 or 26/27, an unknown name leads to the add questions, a blank name to a
// confirmation. While a box has the focus the window's key hook turns Tab into Enter (commit and
// come back) and Shift+Tab into Left.
//
// Guards: ComboDropping while a drop-down is handled, the look-up marks while a look-up window is
// open (no box takes the focus back then), the two commit guards against re-entry through the
// focus events of a commit's own windows, and the cell-leave permission (false while the
// add-account question is open).
#include <cmath>

#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/RegisterHeadings.h"
#include "base/Session.h"
#include "controls/SpreadGridOps.h"
#include "desktop/ComboBoxes.h"
#include "desktop/FocusStyle.h"
#include "desktop/WindowHelpers.h"
#include "ledger/JournalClasses.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/Payees.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/NewAccounts.h"
#include "posting/NewPayeePrompt.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"

namespace {

namespace col = Register::col;
namespace key = kv::key;
constexpr std::size_t kPayeeTextLimit = 511, kNameLimit = 255;

// Look-up marks: which kind of window a box has open.
enum LookupMark { AccountLookupMark = 2, PayeeLookupMark = 4, AddPayeeMark = 5, PayeeListMark = 8, AccountListMark = 9 };

// Sets a flag for the life of a scope.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

bool wholeTextSelected(const kv::ComboBox& box) {
  const int length = static_cast<int>(kv::CharCount(box.Text()));
  return length == 0 || (box.SelStart() == 0 && box.SelLength() >= length);
}

// The deposit word of the register's headings: the ID the audit gives deposit rows.
std::string depositWord() {
  return kv::LTrim(RegisterHeadings::RegisterTitleTail());
}

}  // namespace

// ---- placing ----

void RegisterWindow::MeasureComboColumns() {
  auto measure = [this](int c, std::int32_t& left, std::int32_t& width) {
    int x = 0, y = 0, w = 0, h = 0;
    // A column scrolled out of view places its box where it would stand; the frame clips it.
    if (!grdKVTrn.GetCellPos(c, 0, x, y, w, h)) {
      x = (grdKVTrn.DisplayRowHeaders() ? grdKVTrn.ColumnTwips(0) : 0) - grdKVTrn.LeftColOffset();
      for (int k = c; k < grdKVTrn.LeftCol(); ++k)
        if (!grdKVTrn.ColHidden(k)) x -= grdKVTrn.ColumnTwips(k);
    }
    left = grdKVTrn.Left() + x + 24;
    width = grdKVTrn.ColumnTwips(c);
  };
  measure(col::Payee, PayeeComboLeft, PayeeComboWidth);
  measure(col::AccountName, AccountComboLeft, AccountComboWidth);
}

namespace {
// The top of a box over the row, twips inside the register frame; nothing while the row is not on
// view (scrolled above the top row or hidden). belowTheEdge: also nothing for a row the user
// scrolled below the grid's bottom edge, where a box would stand over the ledger's frame.
std::optional<int> boxTop(const kv::SpreadGrid& grid, std::int32_t row, bool belowTheEdge = false) {
  int x = 0, y = 0, w = 0, h = 0;
  int c = 1;
  while (c < grid.MaxCols() && grid.ColHidden(c)) ++c;
  if (row < grid.TopRow() || grid.RowHidden(row)) return std::nullopt;
  if (!grid.GetCellPos(c, row, x, y, w, h)) {
    // The first shown column is scrolled away: the row's height stands all the same.
    y = (grid.DisplayColHeaders() ? grid.RowHeightToTwips(0) : 0) - grid.TopRowOffset();
    for (std::int32_t r = grid.TopRow(); r < row; ++r)
      if (!grid.RowHidden(r)) y += grid.RowHeightToTwips(r);
  }
  // A row cut by the bottom edge keeps its box while its upper half shows.
  if (belowTheEdge && y + grid.RowHeightToTwips(row) / 2 >= grid.Height()) return std::nullopt;
  return grid.Top() + y + 24 - 37;
}
// A box covers its row's cell, a pixel over at the top and the bottom.
int boxHeight(const kv::SpreadGrid& grid, std::int32_t row) { return grid.RowHeightToTwips(row) + 2 * kv::TwipsPerPixel; }
}  // namespace

void RegisterWindow::placeBox(kv::ComboBox& box, std::int32_t left, std::int32_t width, std::int32_t row, int textCol) {
  // The box moves while shown: hiding it would take the focus from it.
  const auto top = boxTop(grdKVTrn, row);
  if (top)
    box.Move(left, *top, width, boxHeight(grdKVTrn, row));
  else
    hideBox(box);
  box.Text = Register::GridGetText(textCol, row);
  if (!top) return;
  box.Visible = true;
  box.ZOrder(0);
}

void RegisterWindow::standOverRow(kv::ComboBox& box, std::int32_t left, std::int32_t width, std::int32_t row,
                                  bool scrolled) {
  if (row < 1) return;
  const auto top = boxTop(grdKVTrn, row, scrolled);
  if (!top) return hideBox(box);
  box.Move(left, *top, width, boxHeight(grdKVTrn, row));
  box.Visible = true;
  box.ZOrder(0);
}

void RegisterWindow::standBoxesOverTheirRows(bool scrolled) {
  MeasureComboColumns();
  standOverRow(cboPayee, PayeeComboLeft, PayeeComboWidth, PayeeComboRow, scrolled);
  standOverRow(cboAccount, AccountComboLeft, AccountComboWidth, AccountComboRow, scrolled);
}

void RegisterWindow::hideBox(kv::ComboBox& box) {
  const bool focused = ActiveControl() == &box;
  box.Visible = false;
  if (focused && grdKVTrn.isShown() && grdKVTrn.isEnabledInChain()) grdKVTrn.SetFocus();
}

void RegisterWindow::PlacePayeeCombo(std::int32_t row) {
  if (row < 1) return;
  MeasureComboColumns();
  PayeeComboRow = row;
  placeBox(cboPayee, PayeeComboLeft, PayeeComboWidth, row, col::Payee);
  cboPayee.Tag = Register::GridGetText(col::PayNo, row);
  Register::SetSavedPayeeText(cboPayee.Text());
}

void RegisterWindow::PlaceAccountCombo(std::int32_t row) {
  if (row < 1) return;
  MeasureComboColumns();
  AccountComboRow = row;
  placeBox(cboAccount, AccountComboLeft, AccountComboWidth, row, col::AccountName);
  Register::SetSavedAccountText(cboAccount.Text());
}

// ---- focus ----

bool RegisterWindow::IsLookupOpen() const {
  for (bool mark : LookupOpenMarks)
    if (mark) return true;
  return false;
}

void RegisterWindow::FocusComboForColumn(std::int32_t c) {
  if (IsLookupOpen()) return;
  if (c == col::Payee) FocusPayeeCombo();
  if (c == col::AccountName) FocusAccountCombo();
}

namespace {
void focusIfUsable(kv::Form& window, kv::ComboBox& box) {
  if (!box.Visible() || !box.Enabled() || !window.Visible()) return;
  try {
    if (!WindowHelpers::IsActiveForm(window)) return;
    box.SetFocus();
  } catch (const kv::RuntimeError&) {
    // The focus is a courtesy: a box that cannot take it now is left.
  }
}
}  // namespace

void RegisterWindow::FocusPayeeCombo() { focusIfUsable(*this, cboPayee); }
void RegisterWindow::FocusAccountCombo() { focusIfUsable(*this, cboAccount); }

void RegisterWindow::comboGotFocus(kv::ComboBox& box) {
  const bool account = &box == &cboAccount;
  if (account) Register::SetSavedAccountText(box.Text());
  FocusStyle::FrameBoldOn(fraGrd);
  kv::DoEvents();
  box.FontBold = true;
  KeyHook = [](int keyCode, long keyData, int shift, bool& handled) {
    if (keyCode == key::Tab) SpreadGridOps::TabKeyToGridKeys(keyData, shift, handled);
  };
  if (!account) {
    Register::SetSavedPayeeText(box.Text());
    return;
  }
  RefreshRegisterScrollBars();
  if (RegisterOptions::GetCreateSecName() != 0 && kv::RTrim(box.Text()).empty() &&
      Register::IsSecNameTrnType(AccountComboRow))
    box.Text = Register::BuildSecurityName(AccountComboRow);
}

void RegisterWindow::comboLostFocus(kv::ComboBox& box) {
  KeyHook = nullptr;
  if (!ComboDropping) box.SelLength(0);
  commitBoxText(box);
  box.FontBold = false;
}

void RegisterWindow::commitBoxText(kv::ComboBox& box) {
  // A box closed stands on no row: its row was posted or replaced, and its text goes nowhere.
  const std::int32_t row = &box == &cboPayee ? PayeeComboRow : AccountComboRow;
  if (ComboDropping || row < 1) return;
  const std::string text = kv::RTrim(box.Text());
  if (&box == &cboPayee) {
    if (!text.empty() && text != Register::GetSavedPayeeText()) {
      CommitPayeeText(PayeeComboRow, text);
      Register::RefreshRowPostFlag(PayeeComboRow);
    }
  } else if (!text.empty() && text != Register::GetSavedAccountText()) {
    CommitAccountText(AccountComboRow, text);
    Register::RefreshRowPostFlag(AccountComboRow);
  }
}

void RegisterWindow::takeTypedBoxText() {
  kv::Control* active = ActiveControl();
  if (active == &cboPayee) commitBoxText(cboPayee);
  if (active == &cboAccount) commitBoxText(cboAccount);
}

// ---- keys ----

namespace {
// The column beside `col` on the side of `step` (-1 left, 1 right) that the user sees, hidden ones
// passed over as the grid's own keys pass them; `col` itself when there is none.
std::int32_t shownColumnBeside(const kv::SpreadGrid& grid, std::int32_t col, int step) {
  for (std::int32_t c = col + step; c >= 1 && c <= grid.MaxCols(); c += step)
    if (grid.ColShown(c)) return c;
  return col;
}
}  // namespace

void RegisterWindow::moveToCell(kv::ComboBox& box, int ownColumn, std::int32_t c, std::int32_t row) {
  GoToRegisterCell(grdKVTrn, c, row);
  if (c == ownColumn) {
    if (&box == &cboPayee)
      FocusPayeeCombo();
    else
      FocusAccountCombo();
  }
}

void RegisterWindow::comboKeyDown(kv::ComboBox& box, int ownColumn, int& keyCode, int shift) {
  if (ComboDropping) return;
  WindowHelpers::HandleAltLKey(keyCode, shift);
  if (keyCode == 0) return;
  const bool payee = &box == &cboPayee;
  std::int32_t& comboRow = payee ? PayeeComboRow : AccountComboRow;
  const std::string saved = payee ? Register::GetSavedPayeeText() : Register::GetSavedAccountText();
  const bool ctrl = (shift & kv::shiftmask::Ctrl) != 0, alt = (shift & kv::shiftmask::Alt) != 0;
  auto consumed = [&keyCode] { keyCode = 0; };
  // The name typed goes to the box's own row before the row is left: the box then stands on the
  // next row, and a matched row there disables it, which would take the name to that row.
  auto leaveRow = [this, &box] {
    commitBoxText(box);
    LeaveRegisterRow(grdKVTrn.ActiveRow());
  };
  switch (keyCode) {
    case key::Escape:
      if (box.Text() != saved)
        box.Text = saved;
      else
        ComboBoxes::ToggleComboSelection(box);
      return consumed();
    case key::Return:
      if (box.Text() != saved) {
        if (payee)
          ConfirmBlankPayee();
        else
          ConfirmBlankAccount();
        moveToCell(box, ownColumn, ownColumn, comboRow);
      } else {
        moveToCell(box, ownColumn, shownColumnBeside(grdKVTrn, ownColumn, 1), comboRow);
      }
      return consumed();
    case key::Home:
    case key::End:
      if (ctrl) consumed();
      return;
    case key::Up:
    case key::Down: {
      if (alt || box.droppedDown()) return;
      const std::int16_t step = keyCode == key::Up ? -1 : 1;
      consumed();
      if (ctrl) {
        if (payee)
          StepPayeeCombo(step);
        else
          StepAccountCombo(step);
        return;
      }
      leaveRow();
      const std::int32_t row = step < 0 ? PrevVisibleRow(comboRow) : NextVisibleRow(comboRow);
      if (row > grdKVTrn.DataRowCnt()) return;
      comboRow = row;
      ShowRegisterRow(comboRow);
      moveToCell(box, ownColumn, ownColumn, comboRow);
      return;
    }
    case key::Left:
    case key::Right:
      if (!box.droppedDown() && (wholeTextSelected(box) || alt)) {
        moveToCell(box, ownColumn, shownColumnBeside(grdKVTrn, ownColumn, keyCode == key::Left ? -1 : 1), comboRow);
        consumed();
      }
      return;
    case key::PageUp:
    case key::PageDown: {
      leaveRow();
      const std::int32_t row = keyCode == key::PageUp ? std::max<std::int32_t>(1, comboRow - 20)
                                                       : std::min<std::int32_t>(comboRow + 20, grdKVTrn.DataRowCnt());
      moveToCell(box, ownColumn, ownColumn, row);
      ShowRegisterRow(row);
      return consumed();
    }
    case key::F2:
      ComboBoxes::ToggleComboSelection(box);
      return consumed();
    default:
      Form_KeyDown(keyCode, shift);
  }
}

void RegisterWindow::wireBoxes() {
  cboPayee.GotFocus = [this] { comboGotFocus(cboPayee); };
  cboAccount.GotFocus = [this] { comboGotFocus(cboAccount); };
  cboPayee.LostFocus = [this] { comboLostFocus(cboPayee); };
  cboAccount.LostFocus = [this] { comboLostFocus(cboAccount); };
  cboPayee.KeyDown = [this](int& keyCode, int shift) { comboKeyDown(cboPayee, col::Payee, keyCode, shift); };
  cboAccount.KeyDown = [this](int& keyCode, int shift) { comboKeyDown(cboAccount, col::AccountName, keyCode, shift); };
  cboPayee.KeyPress = [this](int& keyAscii) {
    if (ComboDropping || keyAscii == key::Back || keyAscii == key::Return) return;
    const std::string text = cboPayee.Text();
    const std::size_t length = kv::CharCount(text);
    const bool all = wholeTextSelected(cboPayee) && length > 0;
    // The name before "/" holds at most 255 characters; the "for" text may follow it.
    const bool refused = (length >= kPayeeTextLimit && !all) ||
                         (!all && length >= kNameLimit && text.find('/') == std::string::npos && keyAscii != '/');
    if (!refused) return;
    keyAscii = 0;
    kv::backend().Beep();
  };
  cboAccount.KeyPress = [this](int& keyAscii) {
    if (ComboDropping) return;
    keyAscii = NameCase::UpperKeyUnlessKeepCase(keyAscii);
    if (keyAscii == key::Back || keyAscii == key::Return) return;
    if (kv::CharCount(cboAccount.Text()) >= kNameLimit && !(wholeTextSelected(cboAccount) && !cboAccount.Text().empty())) {
      keyAscii = 0;
      kv::backend().Beep();
    }
  };
  cboPayee.KeyUp = [this](int& keyCode, int shift) {
    if (keyCode != key::F4) Form_KeyUp(keyCode, shift);
  };
  cboAccount.KeyUp = [this](int& keyCode, int shift) { Form_KeyUp(keyCode, shift); };
  // The boxes have no list of their own: their drop-down opens the program's pick lists.
  cboPayee.DropDown = [this] {
    {
      Raised dropping(ComboDropping);
      ShowPayeeListForRow(PayeeComboRow);
      WindowHelpers::SendShiftF4UnlessNT();
    }
    cboPayee.CloseDropDown();
  };
  cboAccount.DropDown = [this] {
    {
      Raised dropping(ComboDropping);
      ShowAccountListForRow(AccountComboRow);
      WindowHelpers::SendShiftF4UnlessNT();
    }
    cboAccount.CloseDropDown();
  };
}

// ---- stepping ----

void RegisterWindow::StepPayeeCombo(std::int16_t step) {
  const std::int16_t kind = GetRowPayeeKind(PayeeComboRow);
  auto& payee = PayeeRecords::CurrentPayee();
  if (kv::Trim(cboPayee.Text()).empty() && PayeeComboRow != 1) {
    cboPayee.Text = Register::GridGetText(col::Payee, PayeeComboRow - 1);
    cboPayee.Tag = std::to_string(payee.PayNo);
    return;
  }
  payee.PayNo = static_cast<std::int32_t>(kv::Val(cboPayee.Tag()));
  cboPayee.Text = NameCase::ProperCaseUnlessKeepCase(cboPayee.Text());
  std::int32_t position = 0;
  if (cboPayee.Text() != PayeeRecords::PayeeDisplayName(payee.Name, payee.For)) {
    PayeeSearch::FindPayeeByName(cboPayee.Text(), position, kind);
    step = 0;
  }
  PayeeSearch::StepPayee(step, step, position, kind);
  cboPayee.Text = PayeeRecords::PayeeDisplayName(payee.Name, payee.For);
  cboPayee.Tag = std::to_string(payee.PayNo);
  FocusPayeeCombo();
}

void RegisterWindow::StepAccountCombo(std::int16_t step) {
  AccountRecords::CurrentAccount().AccountNo = static_cast<std::int32_t>(kv::Val(cboAccount.Tag()));
  AccountLookup::NavigateAccountCombo(step, cboAccount);
  cboAccount.Tag = std::to_string(AccountRecords::CurrentAccount().AccountNo);
}

// ---- committing ----

std::int16_t RegisterWindow::GetRowPayeeKind(std::int32_t row) const {
  const bool journalEntry = JournalClasses::IsJournalEntryClass(Register::GetJournalAccountCode());
  if (journalEntry || Session::EntityJournal() == 1) return 0;
  return IsDepositRow(row) ? 2 : 1;
}

bool RegisterWindow::IsDepositRow(std::int32_t row) const {
  return kv::Trim(Register::GridGetText(col::Id, row)) == depositWord();
}

double RegisterWindow::GetRowAcctNoValue(std::int32_t row) const { return kv::Val(Register::GridGetText(col::AcctNo, row)); }

void RegisterWindow::CommitPayeeText(std::int32_t row, std::string text) {
  if (PayeeCommitBusy) return;
  Raised busy(PayeeCommitBusy);
  const std::int16_t kind = GetRowPayeeKind(row);
  std::int32_t position = 0;
  {
    Raised open(LookupOpenMarks[PayeeLookupMark]);
    std::string forText;
    std::int32_t mode = PayeeLookup::NewNameMode;
    position = PayeeLookup::LookupPayeeText(text, forText, kind, mode);
  }
  if (position > 0) {
    Register::ApplyPayeeToRow(row);
    Register::RememberOrForgetRowPayee(row);
    return;
  }
  if (kv::RTrim(text).empty()) {
    if (!IsLookupOpen()) FocusPayeeCombo();
    return;
  }
  bool memo = false;
  std::int32_t number = -32767;
  {
    Raised open(LookupOpenMarks[AddPayeeMark]);
    NewPayeePrompt::PromptAddNewPayee(memo, text, number, row);
  }
  if (memo) {
    cboPayee.Text = text;
    Register::GridSetText(col::Payee, row, kv::RTrim(text));
    Register::GridSetText(col::PayNo, row, "");
    Register::SetSavedPayeeText(cboPayee.Text());
  } else if (number != -32767) {
    Register::ApplyPayeeToRow(row);
    Register::RememberOrForgetRowPayee(row);
  } else if (kv::Val(cboPayee.Tag()) != 0) {
    cboPayee.Text = Register::GetSavedPayeeText();
    if (!IsLookupOpen()) FocusPayeeCombo();
  }
}

void RegisterWindow::CommitAccountText(std::int32_t row, std::string text) {
  if (AccountCommitBusy) return;
  Raised busy(AccountCommitBusy);
  if (kv::CharCount(text) > kNameLimit) {
    MessageBoxes::AlertExclamation(std::string("Account:") + kv::CrLf + "     " + text + kv::CrLf +
                                   "Name cannot be longer than " + std::to_string(kNameLimit));
    cboAccount.Text = Register::GetSavedAccountText();
    FocusAccountCombo();
    return;
  }
  std::int32_t position = 0;
  {
    Raised open(LookupOpenMarks[AccountLookupMark]);
    std::int32_t mode = AccountLookup::NewNameMode;
    position = AccountLookup::LookupAccountText(text, mode);
  }
  if (position >= 1) {
    bool cancel = false;
    Register::ApplyAccountToRow(row, cancel);
    return;
  }
  if (position == 0) {
    cboAccount.Text = Register::GetSavedAccountText();
    FocusAccountCombo();
    return;
  }
  CellLeaveAllowed = false;
  NewAccounts::PromptAddNewAccount(text, position, row);
  cboAccount.Text = Register::GetSavedAccountText();
  FocusAccountCombo();
  CellLeaveAllowed = true;
}

// ---- blank names ----

void RegisterWindow::ConfirmBlankPayee() {
  if (!kv::Trim(cboPayee.Text()).empty()) return;
  if (MessageBoxes::AlertYesNoCancel("Blank Payee name?") == 1) {
    auto& payee = PayeeRecords::CurrentPayee();
    payee.PayNo = 0;
    payee.Name = std::string(kNameLimit, ' ');
    Register::SetRowPayee(PayeeComboRow, payee.Name, payee.PayNo);
    Register::UncheckPostFlag(PayeeComboRow);
  } else {
    cboPayee.Text = Register::GetSavedPayeeText();
  }
}

void RegisterWindow::ConfirmBlankAccount() {
  if (!kv::Trim(cboAccount.Text()).empty()) return;
  if (MessageBoxes::AlertYesNoCancel("Blank account name?") == 1) {
    auto& account = AccountRecords::CurrentAccount();
    account.AccountNo = 0;
    account.Name = std::string(kNameLimit, ' ');
    Register::SetRowAccount(AccountComboRow, account.Name, account.AccountNo);
    Register::UncheckPostFlag(AccountComboRow);
  } else {
    cboAccount.Text = Register::GetSavedAccountText();
  }
}

// ---- the pick lists ----

void RegisterWindow::ShowPayeeListForRow(std::int32_t row) {
  PayeeLookup::RefreshPayeeIndexIfChanged();
  auto& payee = PayeeRecords::CurrentPayee();
  payee.PayNo = static_cast<std::int32_t>(kv::Val(cboPayee.Tag()));
  const std::int32_t old = payee.PayNo;
  const std::int16_t kind = GetRowPayeeKind(row);
  std::int32_t position = 0;
  const std::string cell = grdKVTrn.GetText(grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow());
  if (cell == cboPayee.Text() && payee.PayNo >= 1) Payees::FindPayeeIndex(position);
  {
    Raised open(LookupOpenMarks[PayeeListMark]);
    PayeeLookup::SelectPayee(position, kind, cboPayee.Text(), "");
  }
  if (position < 1 || payee.PayNo == old) return;
  Register::ApplyPayeeToRow(row);
  Register::RememberOrForgetRowPayee(row);
  FocusStyle::ComboSelectAll(cboPayee);
}

void RegisterWindow::ShowAccountListForRow(std::int32_t row) {
  AccountListCache::CheckAccountIndexCurrent();
  auto& account = AccountRecords::CurrentAccount();
  const auto old = static_cast<std::int32_t>(GetRowAcctNoValue(row));
  account.AccountNo = old;
  std::int32_t position = 0;
  const std::string cell = grdKVTrn.GetText(grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow());
  if (cell == cboAccount.Text()) AccountRecords::FindAccountIndex(position);
  std::string symbol = Register::GridGetText(Register::SecTextColumnNumber(), row);
  std::int16_t saleSelection = symbol.empty() ? 0 : RegisterOptions::GetSelectAccount();
  const std::string title = symbol.empty() ? "Select Account" : "Select Investment";
  {
    Raised open(LookupOpenMarks[AccountListMark]);
    AccountLookup::ShowAccountList(position, cboAccount.Text(), symbol, saleSelection, title);
  }
  if (position < 1 || account.AccountNo == old) return;
  CommitAccountText(row, kv::RTrim(account.Name));
  FocusStyle::ComboSelectAll(cboAccount);
}
