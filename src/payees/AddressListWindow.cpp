/*
 * Runs the modal list of every stored address, read from the Address table into a sortable grid.
 * It lets the user pick one to assign or copy to the current payee, or delete one, or list the
 * payees using it. ShowAddressList sets the address to select, shows the window and reads the word
 * the closing button stored in shared state. The window hides rather than unloads, so the grid's
 * current row stays readable. Sort column, sort order, column widths and the window's position are
 * kept in the program settings under the window's caption. Deleting rechecks the row against the
 * ledger inside one transaction before removing it.
 */
#include "payees/AddressListWindow.h"

#include <algorithm>

#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/FlexGridFind.h"
#include "dialogs/ListWindowErrors.h"
#include "dialogs/PickList.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AddressTable.h"
#include "ledger/tables/EntityTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace key = kv::key;

namespace {

// Fields 0..21 are the table columns read into the grid and matched against its header names.
constexpr int kAddressFields = 22;  // Address_No .. the table's last column

// State shared across calls: button is the word the window closed with, number the address to
// select or last selected, window made on first use.
struct ListState {
  std::string button = "CLOSE";
  std::int32_t number = 0;
  std::unique_ptr<AddressListWindow> window;
};
ListState& state() {
  static ListState s;
  return s;
}

// The grid's columns are named by ADRFieldName for fields 0..21, in that order.
LedgerTableSource::Table addressTable() {
  LedgerTableSource::Table t{"Address", {}};
  for (std::int16_t f = 0; f < kAddressFields; ++f) t.columns.push_back(AddressTable::ADRFieldName(f));
  return t;
}

// The fixed field of a column name shown in the grid's header; -1 when it is none of them.
int fieldOfName(const std::string& name) {
  // Compared upper-cased, so a header "address_no" still finds its field.
  for (std::int16_t f = 0; f < kAddressFields; ++f)
    if (kv::UCase(AddressTable::ADRFieldName(f)) == kv::UCase(name)) return f;
  return -1;
}

std::string plain(std::int64_t n) { return std::to_string(n); }

// Whether the address of a row (named as shown) may be acted on: not when the ledger holds another
// one under its number or this one changed (told here), nor when it could not be read. One deleted
// meanwhile may: it is gone, or has no payees.
bool stillShown(const AddressRecords::ShownAddress& shown, const std::string& name) {
  const AddressRecords::Standing standing = AddressRecords::StandingOf(shown);
  // Only a changed address is told; an unreadable one is refused silently, and a deleted one
  // passes.
  if (standing == AddressRecords::Standing::Changed) AddressList::TellAddressNotAsShown(standing, name, shown.number);
  return standing == AddressRecords::Standing::AsShown || standing == AddressRecords::Standing::Deleted;
}

}  // namespace

AddressListWindow::AddressListWindow() : kv::Form("frmListAdr") {
  Caption = kCaption;
  Width = 11115;
  Height = 4800;
  MinButton = false;
  flexListAdr.Move(0, 0, 10935, 4215);
  const char* captions[] = {"&Assign", "&Copy", "Clos&e", "&Help", "&Refresh"};
  // All five buttons start at the same spot; Form_Resize lines them up along the bottom right.
  for (int i = 0; i < 5; ++i) {
    auto& b = cmdListAdr.add(i);
    b.Caption = captions[i];
    b.Move(0, 4320, 975, 375);
  }
  cmdListAdr(0).ToolTipText = "Set This Address to be Assigned to the Current Payee.";
  cmdListAdr(1).ToolTipText = "Copy This Address to the Current Payee";
  cmdListAdr(2).Default = true;
  mnuPopup.Caption = "Popup";
  mnuPopup.Visible = false;
  mnuAssign.Caption = "&Assign";
  mnuCopy.Caption = "&Copy";
  mnuClose.Caption = "Clos&e";
  mnuHelp.Caption = "&Help";
  mnuUsedbyPayee.Caption = "&Used by Payee...";
  mnuDelete.Caption = "&Delete";
  mnuSort.Caption = "&Sort";
  mnuFind.Caption = "&Find...";
  mnuFindNext.Caption = "Find Next";
  mnuColumnHide.Caption = "Column Hide";
  mnuColumnUnhide.Caption = "Column Unhide";
  mnuPrintList.Caption = "Print &List...";
  mnuPrintScreen.Caption = "&Print Screen";
  mnuRefresh.Caption = "Refresh";
  for (kv::Menu* sep : {&mnuSep1, &mnuSep2, &mnuSep3, &mnuSep4, &mnuSep5, &mnuSep6, &mnuSep7}) sep->Caption = "-";
  // Element 0 exists from the start; buildSortColumnMenu adds one item per grid column once the
  // grid is loaded.
  auto& first = mnuSortCol.add(0);
  first.setParent(&mnuSort);
  first.Caption = "Col Name";

  // Button index 0 Assign, 1 Copy, 2 Close, 3 Help, 4 Refresh.
  cmdListAdr.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] {
      switch (i) {
        case 0: closeWith("ASSIGN"); break;
        case 1: closeWith("COPY"); break;
        case 2: closeWith("CLOSE"); break;
        case 3: HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption())); break;
        case 4: LoadAddressList(1, true); break;
        default: break;
      }
    };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.KeyDown = [this](int& k, int s) { Form_KeyDown(k, s); };
    b.KeyPress = [this](int& k) { buttonKeyPress(k); };
  });
  mnuAssign.Click = [this] { closeWith("ASSIGN"); };
  mnuCopy.Click = [this] { closeWith("COPY"); };
  mnuClose.Click = [this] { closeWith("CLOSE"); };
  mnuHelp.Click = [this] { HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption())); };
  mnuUsedbyPayee.Click = [this] { UsedByPayee(); };
  mnuDelete.Click = [this] { DeleteAddress(); };
  mnuFind.Click = [this] { FindInAddressList(false); };
  mnuFindNext.Click = [this] { FindInAddressList(true); };
  mnuColumnHide.Click = [this] {
    int a = 0, b = 0;
    FlexGridOps::GetFlexSelectedCols(flexListAdr, a, b);
    FlexGridOps::SetFlexColumnsShown(flexListAdr, a, b, true);
    SaveAddressListColumns();
  };
  mnuColumnUnhide.Click = [this] {
    int a = 0, b = 0;
    FlexGridOps::GetFlexSelectedCols(flexListAdr, a, b);
    FlexGridOps::SetFlexColumnsShown(flexListAdr, a, b, false);
    SaveAddressListColumns();
  };
  mnuPrintList.Click = [this] { FlexGridOps::PrintFlexGrid(flexListAdr, Caption()); };
  mnuPrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };
  mnuRefresh.Click = [this] { LoadAddressList(1, true); };
  // Sort menu item i sorts by grid column i, toggling the order when it is already the sort
  // column.
  mnuSortCol.wire([this](kv::Menu& m, int i) { m.Click = [this, i] { LoadAddressList(i, false); }; });

  flexListAdr.DblClick = [this] {
    // Only a double-click on the header row sorts, by the column under the mouse.
    if (flexListAdr.MouseRow() == 0) LoadAddressList(flexListAdr.MouseCol(), false);
  };
  flexListAdr.KeyDown = [this](int& k, int s) {
    if (k == key::Home || k == key::End) {
      // Home and End jump to the first or last row, and the key is swallowed by setting it to 0.
      FlexGridOps::GoToFlexListEnd(flexListAdr, k == key::Home, 1);
      k = 0;
      return;
    }
    Form_KeyDown(k, s);
  };
  flexListAdr.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) ShowAddressListMenu();
  };
  flexListAdr.MouseMove = [this](int button, int, float, float) { gridMouseMove(button); };
  flexListAdr.RowColChange = [this] {
    const int row = flexListAdr.Row();
    // Row 0 is the header and is never taken as an address; column 0 holds the address number.
    if (row >= 1 && row < flexListAdr.Rows())
      state().number = static_cast<std::int32_t>(kv::Val(flexListAdr.TextMatrix(row, 0)()));
  };
  flexListAdr.BeforeScrollTip = [this](int row) {
    // The scroll tip shows the first column carrying a sort mark, column 0 when none does.
    int col = 0;
    for (int c = 0; c < flexListAdr.Cols(); ++c)
      if (flexListAdr.ColSort(c) > 0) {
        col = c;
        break;
      }
    flexListAdr.ScrollTipText = flexListAdr.TextMatrix(row, col)();
  };
  flexListAdr.AfterSort = [this](int col, int order) {
    if (flexListAdr.Row() > 0) flexListAdr.ShowCell(flexListAdr.Row(), 1);
    // Only the column just sorted keeps a mark, so the saved settings record one sort column.
    for (int c = 0; c < flexListAdr.Cols(); ++c) flexListAdr.ColSort(c) = 0;
    flexListAdr.ColSort(col) = order;
  };
}

bool AddressListWindow::mayChange() const {
  // Assign, Copy and Delete are allowed only when the current user's profile does not deny
  // permission 228 in its change column.
  return !UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), 228);
}

void AddressListWindow::closeWith(const char* word) {
  // Assign and Copy change the current payee: they need the change right, by button, letter or menu.
  if ((std::string(word) == "ASSIGN" || std::string(word) == "COPY") && !mayChange()) return;
  // Hide, not Unload: the modal Show returns and the grid with its current row stays loaded for
  // ShowAddressList.
  Hide();
  AddressList::SetListAdrButton(word);
}

void AddressListWindow::Form_Load() {
  AddressList::SetListAdrButton("CLOSE");
  WindowPlacement::RestoreFormPosition(kCaption, *this, false, true);
  flexListAdr.FixedRows = 1;
  flexListAdr.FixedCols = 0;
  flexListAdr.ExplorerBar = true;
  flexListAdr.ScrollTips = true;
  flexListAdr.SelectionMode = kv::flex::SelFree;
  flexListAdr.AllowUserResizing = true;
  // Loaded before the sort menu and lastColumn_ are set, because both come from the grid's header
  // row.
  LoadAddressList(getSavedSortColumn(), true);
  buildSortColumnMenu();
  lastColumn_ = flexListAdr.Cols() - 1;
  if (lastColumn_ >= 0) flexListAdr.AutoSize(0, lastColumn_);
  loadAddressListColumns();
}

int AddressListWindow::getSavedSortColumn() {
  // Takes the first column with a positive saved "ColSort", e.g. "2ColSort" = 2 gives column 2,
  // descending. It returns 1 when no column has one.
  for (int i = 0; i <= lastColumn_; ++i) {
    const double v = kv::Val(ProgramSettings::GetHVWinIni(kCaption, std::to_string(i) + "ColSort"));
    if (v > 0) {
      sortColumn_ = i;
      sortOrder_ = static_cast<int>(v);
      return i;
    }
  }
  return 1;
}

void AddressListWindow::LoadAddressList(int column, bool useSavedOrder) {
  // Order 1 is ascending and 2 descending. A saved reload keeps the saved column and order, while
  // a new choice toggles: column 3 at 1 becomes 2, then 1 again, and any other column starts at 1.
  int direction = 1;
  if (useSavedOrder) {
    direction = sortOrder_ > 0 ? sortOrder_ : 1;
    if (sortColumn_ > 0) column = sortColumn_;
  } else {
    direction = column == sortColumn_ ? (sortOrder_ == 2 ? 1 : 2) : 1;
  }
  const bool inGrid = column >= 0 && column < flexListAdr.Cols();
  // Only one of the table's own column names ever reaches ORDER BY.
  int field = inGrid && !flexListAdr.TextMatrix(0, column)().empty() ? fieldOfName(flexListAdr.TextMatrix(0, column)())
                                                                    : (column < kAddressFields ? column : -1);
  if (field < 0) field = 1;
  if (inGrid) {
    if (sortColumn_ >= 0 && sortColumn_ < flexListAdr.Cols()) flexListAdr.ColSort(sortColumn_) = 0;
    flexListAdr.ColSort(column) = direction;
    sortColumn_ = column;
    sortOrder_ = direction;
  }
  // The new source is opened before the old one is dropped; on failure the grid is detached and
  // keeps only its header row.
  auto source = std::make_unique<LedgerTableSource>();
  const kv::StepOutcome read = kv::RunStep(
      "Loading", [&] { source->OpenRecordset(addressTable(), field, direction == 2, 3); },
      ListWindowErrors::WindowStepAsk(*this, "Loading"));
  if (read != kv::StepOutcome::Done) {
    // The list stays empty; the program goes on.
    flexListAdr.setDataSource(nullptr);
    source_.reset();
    flexListAdr.Rows = 1;
    return;
  }
  // The grid gets the raw pointer, and source_ keeps ownership so the data outlives this call.
  flexListAdr.setDataSource(source.get());
  source_ = std::move(source);
  SelectCurrentAddressRow();
}

void AddressListWindow::buildSortColumnMenu() {
  for (int i = 0; i < flexListAdr.Cols(); ++i) {
    // Items only grow here; each visible item is captioned from its column header.
    if (!mnuSortCol.exists(i)) {
      mnuSortCol.Load(i).setParent(&mnuSort);
    }
    mnuSortCol(i).Caption = flexListAdr.TextMatrix(0, i)();
    mnuSortCol(i).Visible = true;
  }
}

void AddressListWindow::loadAddressListColumns() {
  std::vector<int> widths, sorts;
  bool anyWidth = false;
  for (int i = 0; i <= lastColumn_; ++i) {
    widths.push_back(static_cast<int>(kv::Val(ProgramSettings::GetHVWinIni(kCaption, std::to_string(i) + "ColWidth"))));
    sorts.push_back(static_cast<int>(kv::Val(ProgramSettings::GetHVWinIni(kCaption, std::to_string(i) + "ColSort"))));
    anyWidth = anyWidth || widths.back() > 100;
  }
  for (int i = 0; i <= lastColumn_; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Saved widths apply only when one of them exceeds 100, so settings with no widths keep the
    // AutoSize widths from loading.
    if (anyWidth) flexListAdr.ColWidth(i) = widths[at];
    if (sorts[at] > 0 && sorts[at] < flexListAdr.Cols()) flexListAdr.ColSort(i) = sorts[at];
  }
}

void AddressListWindow::SaveAddressListColumns() {
  kv::ProfileKeys keys;
  // Two keys per column ("nColWidth", "nColSort"), written in one call.
  for (int i = 0; i <= lastColumn_ && i < flexListAdr.Cols(); ++i) {
    keys.emplace_back(std::to_string(i) + "ColWidth", kv::StrForm(flexListAdr.ColWidth(i)));
    keys.emplace_back(std::to_string(i) + "ColSort", kv::StrForm(flexListAdr.ColSort(i)));
  }
  ProgramSettings::WriteHVWinIniKeys(kCaption, keys);
}

int AddressListWindow::FindAddressRow(std::int32_t address) const {
  // A linear search of column 0; 0, the header row, when the address is not listed.
  for (int r = 1; r < flexListAdr.Rows(); ++r)
    if (static_cast<std::int32_t>(kv::Val(flexListAdr.TextMatrix(r, 0)())) == address) return r;
  return 0;
}

void AddressListWindow::SelectCurrentAddressRow() {
  const std::int32_t number = AddressList::GetListAdrNumber();
  // With no number to select, the grid keeps its current row; an unlisted number moves it to the
  // header row.
  if (number <= 0) return;
  const int row = FindAddressRow(number);
  flexListAdr.Row = row;
  if (row > 0) flexListAdr.ShowCell(row, 1);
}

void AddressListWindow::FindInAddressList(bool findNext) {
  kv::FlexGrid& g = flexListAdr;
  // Find Next reuses the last text, options and range; otherwise the range is taken from the
  // selection and the find dialog asks again.
  if (findNext && !findText_.empty()) {
    FlexGridFind::FindNextInFlexGrid(g, findText_, wholeWord_, matchCase_, findFirstCol_, findLastCol_, foundCol_,
                                     findFirstRow_, findLastRow_, foundRow_, true);
    return;
  }
  FlexGridFind::FlexFindRange(g, findFirstRow_, findFirstCol_, findLastRow_, findLastCol_);
  FlexGridFind::FindInFlexGrid(g, findText_, findHistory_, wholeWord_, matchCase_, findFirstCol_, findLastCol_,
                               foundCol_, findFirstRow_, findLastRow_, foundRow_, "Find", true);
}

void AddressListWindow::ApplyAddressListPermissions() {
  // With change denied, the Assign and Copy buttons and the Assign, Copy and Delete menu items are
  // disabled.
  if (mayChange()) return;
  cmdListAdr(0).Enabled = false;
  cmdListAdr(1).Enabled = false;
  mnuAssign.Enabled = false;
  mnuCopy.Enabled = false;
  mnuDelete.Enabled = false;
}

void AddressListWindow::ShowAddressListMenu() {
  // Permissions are applied before each popup as well as on activation.
  ApplyAddressListPermissions();
  PopupMenu(mnuPopup);
}

void AddressListWindow::Form_Activate() {
  SelectCurrentAddressRow();
  ApplyAddressListPermissions();
}

void AddressListWindow::Form_Unload(int&) {
  WindowPlacement::SaveFormPosition(kCaption, *this);
  SaveAddressListColumns();
  // Reset so that closing by the close box reports "CLOSE" to ShowAddressList.
  AddressList::SetListAdrButton("CLOSE");
}

void AddressListWindow::Form_Resize() {
  // State 1 is skipped. Otherwise the window is held to at least one button row plus margins in
  // height and the buttons' total width in width.
  if (WindowState() == 1) return;
  const int frameH = Height() - ScaleHeight(), frameW = Width() - ScaleWidth();
  const int minH = cmdListAdr(0).Height() + 2 * 285 + 120 + frameH;
  int total = 300;
  cmdListAdr.forEach([&](kv::CommandButton& b, int) { total += b.Width(); });
  if (Height() < minH) Height = minH;
  if (Width() < total + frameW) Width = total + frameW;
  flexListAdr.Move(flexListAdr.Left(), flexListAdr.Top(), std::max(ScaleWidth() - 2 * flexListAdr.Left(), 300),
                   std::max(ScaleHeight() - cmdListAdr(3).Height() - 40 - 120 - flexListAdr.Top(), 300));
  const int top = ScaleHeight() - cmdListAdr(3).Height() - 40;
  int right = ScaleWidth() - 120;
  // Laid out from the right edge, 120 apart: Help, Refresh, Close, Copy and Assign.
  for (int i : {3, 4, 2, 1, 0}) {
    right -= cmdListAdr(i).Width();
    cmdListAdr(i).Move(right, top);
    right -= 120;
  }
}

void AddressListWindow::Form_KeyDown(int& KeyCode, int Shift) {
  const bool ctrl = (Shift & kv::shiftmask::Ctrl) != 0;
  // Ctrl+F finds, F1 opens help, F3 finds next and key code 93 opens the popup. Other keys go to
  // the print hotkey and are not swallowed.
  if (ctrl && KeyCode == 'F') {
    FindInAddressList(false);
  } else if (KeyCode == key::F1 && Shift == 0) {
    HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
  } else if (KeyCode == key::F3 && Shift == 0) {
    FindInAddressList(true);
  } else if (KeyCode == 93) {
    ShowAddressListMenu();
  } else {
    FocusStyle::FormPrintHotkey(KeyCode, Shift);
    return;
  }
  KeyCode = 0;
}

void AddressListWindow::buttonKeyPress(int& keyAscii) {
  const std::int32_t letter = TypedKeys::KeyAsciiUpper(keyAscii);
  // A letter typed on a button clicks the visible button with that accelerator, e.g. "r" clicks
  // "&Refresh".
  for (int i = 0; i <= 4; ++i) {
    kv::CommandButton& b = cmdListAdr(i);
    if (!b.Visible() || TextEdits::GetAcceleratorKey(b.Caption(), true) != letter) continue;
    keyAscii = 0;
    b.Click();
    return;
  }
}

void AddressListWindow::gridMouseMove(int button) {
  // No tip while a mouse button is down or the list is empty. The header row always hints at
  // sorting, and a cell shows its text only when it is wider than its column.
  if (button != 0 || flexListAdr.Rows() < 2) return;
  const int row = flexListAdr.MouseRow(), col = flexListAdr.MouseCol();
  std::string tip;
  if (row == 0) {
    tip = "Double click headers to sort columns.";
  } else if (row > 0 && col >= 0 && row < flexListAdr.Rows() && col < flexListAdr.Cols()) {
    const std::string text = flexListAdr.TextMatrix(row, col)();
    if (TextWidth(text) > flexListAdr.ColWidth(col)) tip = text;
  }
  if (flexListAdr.ToolTipText() != tip) flexListAdr.ToolTipText = tip;
}

// ---- deleting an address, and its payees ----

AddressRecords::ShownAddress AddressListWindow::ShownAddressAt(int row) const {
  // Row 0 and rows past the end give an empty record with number 0. Otherwise the number and every
  // header/text pair are taken for StandingOf to compare.
  AddressRecords::ShownAddress shown;
  if (row < 1 || row >= flexListAdr.Rows()) return shown;
  shown.number = static_cast<std::int32_t>(kv::Val(flexListAdr.TextMatrix(row, 0)()));
  for (int c = 0; c < flexListAdr.Cols(); ++c)
    shown.columns.emplace_back(flexListAdr.TextMatrix(0, c)(), flexListAdr.TextMatrix(row, c)());
  return shown;
}

void AddressListWindow::DeleteAddress() {
  if (!mayChange()) return;
  // A deleted address, hidden, is none to act on.
  const int r = FlexGridOps::ShownFlexRow(flexListAdr, flexListAdr.Row());
  if (r < 1) return;
  const AddressRecords::ShownAddress shown = ShownAddressAt(r);
  const std::int32_t n = shown.number;
  if (n <= 0) return;
  const std::string name = flexListAdr.TextMatrix(r, 1)();
  // Counted before the standing check, so the number and question below concern the address as
  // shown.
  std::int32_t count = PayeesTable::PAYCountForAddress(n);
  // The count and the question are about the address the row shows, not another one its number
  // has gone to since: looked at after the count, the row still reads as shown when counted.
  if (!stillShown(shown, name)) return;
  // With no payee counted, the user confirms before anything is written.
  if (count < 1) {
    if (MessageBoxes::AlertYesNoCancelDefNo("Delete Address Number:" + plain(n) + " for: \r\n" + name + "?") !=
        kv::mb::Yes)
      return;
    // Looked at and counted again with the delete, in one transaction, once the address's row is
    // taken (the writers' order, AddressTable): a payee linked meanwhile is counted and keeps its
    // address, and one linked after waits and finds it gone; an address changed, or its number
    // given to another one, meanwhile is left as it is.
    auto standing = AddressRecords::Standing::AsShown;
    const bool deleted = LedgerEdits::WriteInOneTransaction([&] {
      standing = AddressRecords::StandingOf(shown);
      if (standing == AddressRecords::Standing::Unknown || standing == AddressRecords::Standing::Changed)
        return false;
      count = PayeesTable::PAYCountForAddress(n);
      // An address already deleted counts as done without a delete; any payee counted inside the
      // transaction stops the deletion.
      return count < 1 && (standing == AddressRecords::Standing::Deleted || AddressTable::ADRSQLDelete(n));
    }, true);
    if (deleted) {
      // The row is hidden rather than the list read again, and the current row moves to a shown
      // one.
      flexListAdr.RowHidden(r) = true;
      FlexGridOps::KeepFlexCurrentRowShown(flexListAdr, 1);
      return;
    }
    if (standing == AddressRecords::Standing::Changed) {
      AddressList::TellAddressNotAsShown(standing, name, n);
      return;
    }
    // A payee linked meanwhile is told below; anything else stopped the deletion.
    if (count < 1) {
      kv::MsgBox(LedgerEdits::NotSavedMessage);
      return;
    }
  }
  // Reached when payees use the address, whether counted at first or linked during the
  // transaction.
  if (MessageBoxes::AlertYesNoCancelDefNo("Address:" + name + "\r\nstill being used by " + plain(count) +
                                          " other payee(s).\r\nCannot be deleted.\r\n\r\n"
                                          "Show list of Payees using this address?") == kv::mb::Yes)
    AddressList::ShowPayeesUsingAddress(n, name);
}

void AddressListWindow::UsedByPayee() {
  // A deleted address, hidden, is none to act on.
  const int r = FlexGridOps::ShownFlexRow(flexListAdr, flexListAdr.Row());
  if (r < 1) return;
  const AddressRecords::ShownAddress shown = ShownAddressAt(r);
  if (shown.number <= 0) return;
  const std::string name = flexListAdr.TextMatrix(r, 1)();
  // The payees of another address that took the number since are none of this one's.
  if (stillShown(shown, name)) AddressList::ShowPayeesUsingAddress(shown.number, name);
}

namespace AddressList {

// The closing word ShowAddressList returns.
void SetListAdrButton(const std::string& word) { state().button = word; }
void SetListAdrNumber(std::int32_t address) { state().number = address; }
std::int32_t GetListAdrNumber() { return state().number; }

// The window is created on first use and kept until reset.
AddressListWindow& Window() {
  auto& w = state().window;
  if (!w) w = std::make_unique<AddressListWindow>();
  return *w;
}
bool WindowExists() { return state().window != nullptr; }

void reset() {
  // Unloaded first, so its position and columns are saved before the state is replaced.
  if (state().window && state().window->Loaded()) state().window->Unload();
  state() = ListState{};
}

void ReadAgainIfLoaded() {
  // Re-reads the list, with the saved sort order, only while the window is loaded.
  if (state().window && state().window->Loaded()) state().window->LoadAddressList(1, true);
}

// address in: the number to select. result out: the closing word. chosenRow out: the grid row for
// ASSIGN or COPY, 0 for CLOSE or CANCEL. Any other word is told and leaves chosenRow unchanged.
void ShowAddressList(std::string& result, std::int32_t& chosenRow, std::int32_t& address) {
  if (!AddressTable::ADRTableExists()) {
    kv::MsgBox("Address table does not exist.");
    result = "CANCEL";
    chosenRow = 0;
    address = 0;
    return;
  }
  SetListAdrNumber(address);
  AddressListWindow& w = Window();
  w.Show(kv::vbModal);
  result = state().button;
  const std::string word = kv::UCase(result);
  if (word == "ASSIGN" || word == "COPY") {
    // The row is read through ShownFlexRow, so a hidden (deleted) row yields no address row.
    chosenRow = WindowExists() && w.Loaded() ? FlexGridOps::ShownFlexRow(w.flexListAdr, w.flexListAdr.Row()) : 0;
  } else if (word == "CLOSE" || word == "CANCEL") {
    chosenRow = 0;
  } else {
    kv::MsgBox("Undefined button from List Addresses");
  }
}

void TellAddressNotAsShown(AddressRecords::Standing standing, const std::string& name, std::int32_t address) {
  const std::string named = "Address:\r\n     " + name + " (" + plain(address) + ")\r\n";
  if (standing == AddressRecords::Standing::Deleted) kv::MsgBox(named + "has been deleted.");
  else kv::MsgBox(named + "has been changed since the list was read.\r\nRefresh the list and select the address again.");
}

void ShowPayeesUsingAddress(std::int32_t address, const std::string& name) {
  std::vector<std::int16_t> entities;
  std::vector<std::int32_t> payees;
  PayeesTable::PAYListUsingAddress(address, entities, payees);
  // Element 0 of entities holds the count; elements 1..count pair each entity with its payee
  // number.
  const std::int32_t count = entities.empty() ? 0 : entities[0];
  if (count < 1) {
    kv::MsgBox("Address:\r\n" + name + Payees::PayeeNumberInParens(address) + "\r\nnot used by any payees.");
    return;
  }
  std::vector<std::string> items{"Payees using address - " + name + Payees::PayeeNumberInParens(address)};
  // Each item shows the payee's display name and number, then "in" and its entity's name.
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    std::string payeeName, forText;
    PayeesTable::PAYReadNameAndFor(payees[at], entities[at], payeeName, forText);
    items.push_back(PayeeRecords::PayeeDisplayName(payeeName, forText) + Payees::PayeeNumberInParens(payees[at]) +
                    " in " + EntityTable::GetEntityName(entities[at]));
  }
  PickList::ShowSimpleListBox(items, count);
  BusyPointer::PleaseWaitOff();
}

}  // namespace AddressList
