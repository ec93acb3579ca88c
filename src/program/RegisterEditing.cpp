// The register window's two grids at work: making a row current, check-box clicks and cell
// changes, leaving a cell, keys and the date keys, the calendar of date cells, sorting by a
// heading, the splitter, column widths and scrolling, focus, tooltips, the display steps after a
// load, and the small procedures the load and the menus call (fonts, month captions, Post, menu
// permissions, row numbers).
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/DateTexts.h"
#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "base/TypedDates.h"
#include "controls/PlainNumberCopy.h"
#include "controls/SpreadGridOps.h"
#include "controls/ToolbarModel.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "dialogs/Calendar.h"
#include "dialogs/FontPreference.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/AutoEntryFromRow.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "users/UserProfiles.h"

namespace {

namespace col = Register::col;
namespace key = kv::key;
constexpr int kContextMenuKey = 93;
constexpr long kButtonFace = 0x8000000F;

bool isDateColumn(std::int32_t c) { return c == col::LedgerDate || c == col::SecDate; }

// The cell's text as a date; nothing when it holds none.
std::optional<kv::DateValue> cellDate(const kv::SpreadGrid& grid, std::int32_t c, std::int32_t row) {
  const std::string text = grid.GetText(c, row);
  if (!kv::IsDate(text)) return std::nullopt;
  return kv::CDate(text);
}

}  // namespace

// ---- rows ----

void RegisterWindow::ShowRegisterRow(std::int32_t row) {
  if (grdKVTrn.DataRowCnt() == 0) row = 0;
  if (row <= 0) {
    Register::TransactionDetailText(0);
    return;
  }
  Register::RefreshRowLock(row);
  PlacePayeeCombo(row);
  PlaceAccountCombo(row);
  Register::TransactionDetailText(row);
  Register::RefreshRowLock(row);
  Register::HighlightRegisterPair(row);
}

void RegisterWindow::LeaveRegisterRow(std::int32_t row) {
  if (Register::AutoEntryChoice() != 0) {
    // The automatic-entry item armed on this row is spent on leaving it, written or not.
    const std::int16_t mode = Register::AutoEntryChoice();
    if (!Register::GridGetText(col::PayNo, row).empty()) {
      const auto action = static_cast<std::int16_t>(std::abs(PayeeRecords::CurrentPayee().Lines.Action[0]));
      AutoEntryFromRow::WriteAutoEntryToPayee(row, mode, action);
    }
    for (int i : {1, 2}) mnuAutoEntry(i).Checked = false;
    Register::AutoEntryChoice() = 0;
  }
  Register::ClearRegisterStatusText();
}

std::int32_t RegisterWindow::PrevVisibleRow(std::int32_t row) const {
  for (std::int32_t r = row - 1; r >= 1; --r)
    if (!grdKVTrn.RowHidden(r)) return r;
  return row;
}

std::int32_t RegisterWindow::NextVisibleRow(std::int32_t row) const {
  for (std::int32_t r = row + 1; r <= grdKVTrn.DataRowCnt(); ++r)
    if (!grdKVTrn.RowHidden(r)) return r;
  return row;
}

Register::RowIdKinds RegisterWindow::ShowLoadedTransactions(Register::RememberedPayeeOffers& left) {
  Register::RowIdKinds ids;
  BusyPointer::PleaseWaitOn();
  {
    // The register is drawn once, sorted, filled and with its columns as the View items say.
    const Register::HeldRedraw held(grdKVTrn);
    Register::SortRegisterRows(3, 2, 5);
    // The order posting and the unposted file follow, whatever the user sorts the register by later.
    Register::NumberRowsInStatementOrder();
    // File > Open colours every loaded cell with the register's font next (ApplyRegisterFont),
    // greying each row's other amount cell again: the audit's greys would be painted over.
    Register::DisplayTransactions(false, &ids, &left);
    // The display lays the ledger columns out anew: Pay# and Acct# follow their View items again.
    Register::ApplyPayNoColumnView();
    Register::ApplyActNoColumnView();
  }
  EnablePostCommand(true);
  SetAutoEntryMenuPermissions();
  BusyPointer::PleaseWaitOff();
  return ids;
}

void RegisterWindow::SelectFirstRegisterRow() {
  const std::int32_t row = grdKVTrn.DataRowCnt() == 0 ? 0 : NextVisibleRow(0);
  // No row shown: the boxes stand on none, not on a row of the rows replaced.
  if (row == 0) {
    closeCombos();
    return;
  }
  {
    // The grids' views go to the row, scroll and show its highlight and its ledger partner's in one go.
    const Register::HeldRedraw held(grdKVTrn), heldLedger(grdHVTrn);
    grdKVTrn.SetActiveCell(col::Post, row);
    grdKVTrn.TopRow = row;
    PayeeComboRow = row;
    AccountComboRow = row;
    grdKVTrn.LeftCol = col::Match;
    // Shown as any move onto it shows it: a matched first row is locked, its boxes disabled (its
    // posting carries only the ledger transaction's status, so a payee or an account put on it is
    // never written).
    ShowRegisterRow(row);
  }
  if (Visible() && grdKVTrn.Visible()) grdKVTrn.SetFocus();
}

// ---- grid events ----

void RegisterWindow::wireGrids() {
  grdKVTrn.ButtonClicked = [this](int c, int row, int state) {
    if (c == col::Match) {
      if (!cboAccount.Visible()) return;
      // The user's choice, kept with the row: a later match or the unposted file pairs it again
      // only when the user checks the box again. A split line pairs and unpairs whole: its rows
      // that share the row's match number (the line a load paired, or the pairing offered to a line
      // the user unpaired) follow the click, so that no row of it is paired alone, nor booked beside
      // the transaction the others carry their status into.
      const bool matched = Register::IsRowMatched(row);
      std::vector<std::int32_t> rows{row};
      if (const std::string number = grdKVTrn.GetText(col::MatchNo, row); !number.empty())
        for (const std::int32_t r : Register::RowsOfItsLine(row))
          if (r != row && grdKVTrn.GetText(col::MatchNo, r) == number && Register::IsRowMatched(r) != matched &&
              grdKVTrn.cellFormat(col::Match, r).type == kv::spread::TypeCheckBox)
            rows.push_back(r);
      for (const std::int32_t r : rows) {
        if (r != row) Register::SetCheckCell(grdKVTrn, col::Match, r, matched);
        Register::SetRowUnpairedByUser(r, !matched);
        if (matched)
          Register::CompareMatchedStatus(r, Register::LastLedgerRowOfMatch(r));
        else
          Register::ResetPostCheckBox(r);
      }
    } else if (c == col::Post) {
      // A row that waits for the user's check waits until it is posted, through the unposted file
      // too: the click only chooses whether this Post posts it (and an edit that completes it
      // marks it then).
      const bool waited = Register::RowWaitsForCheck(row);
      if (waited) Register::SetRowChosenToPost(row, state == 1);
      // Marked by the user: a row left unmarked through the unposted file is the user's to post now.
      if (state == 1) Register::SetRowLeftUnmarked(row, false);
      // True also in a later session, or for another user of the folder, whose load of the row
      // from the unposted file came after the change.
      static const std::string changedByAnother =
          std::string(kv::CrLf) + kv::CrLf +
          "A post left this row waiting for your check: another user had changed or deleted a ledger transaction "
          "that may be its line.";
      static const std::string earlierFile =
          std::string(kv::CrLf) + kv::CrLf +
          "This row of a split line came back from an unposted file an earlier version wrote: the ledger holds a "
          "transaction like it, which may be another row of its line posted before, or this row itself.";
      // What the user checks in the ledger: a row another user's change left waiting may be its
      // whole line, posted already; a row of an earlier version's file stands beside rows of its
      // line posted before, which the ledger always holds, so the question is the row itself.
      const bool earlier = Register::RowWaitsForEarlierFile(row);
      const std::string& mayBeInLedger = earlier ? earlierFile : changedByAnother;
      const std::string held = earlier ? "this row" : "its line";
      if (state == 1 && (!Register::IsValidTrn(row) || Register::IsRowMatched(row))) {
        Register::ResetPostCheckBox(row);
        // Unpaired from a transaction another user changed, a row has only the payee and account
        // it had of its own: it is told what it lacks, which marks it once given.
        if (waited && !Register::IsRowMatched(row))
          if (const std::string lacks = Register::RowLacks(row); !lacks.empty())
            MessageBoxes::AlertExclamation("This row needs " + lacks + " before it can be posted." + mayBeInLedger +
                                           " If the ledger does not hold " + held + ", give the row " + lacks +
                                           ": it is then marked to post. If the ledger holds " + held +
                                           ", leave the row unmarked.");
      } else if (state == 1 && waited) {
        // Marked by the click, which may come long after the box of the post that left it waiting
        // (in another session, or another user's of the folder through the unposted file): the
        // ledger may hold its line, or the row, already.
        MessageBoxes::AlertExclamation("This row is marked to post." + mayBeInLedger + " Post it only if the ledger "
                                       "does not hold " + held + "; if the ledger holds " + held +
                                       ", clear its Post? box.");
      }
    }
  };
  grdKVTrn.Change = [](int c, int row) {
    if (c != col::Post) Register::RefreshRowPostFlag(row);
    // A split line's shares stay its rows' own; those lent go by the amounts now.
    if (c == col::Deposit || c == col::Charge) Register::RowAmountChanged(row);
  };
  SpreadGridOps::TellRefusedNumbers(grdKVTrn);
  grdKVTrn.LeaveCell = [this](int c, int row, int newCol, int newRow, bool& cancel) {
    if ((newCol == -1 && newRow == -1) || !CellLeaveAllowed) {
      cancel = true;
      return;
    }
    SetRegisterCellBold(grdKVTrn, c, row, false);
    GoToRegisterCell(grdKVTrn, newCol, newRow);
    if (newRow != row) LeaveRegisterRow(row);
    ShowRegisterRow(newRow);
    // A box hidden until the row showed it takes the focus now.
    FocusComboForColumn(newCol);
  };
  grdHVTrn.LeaveCell = [](int, int, int, int newRow, bool& cancel) {
    if (newRow == -1) {
      cancel = false;
      return;
    }
    Register::HighlightLedgerPair(newRow);
  };

  grdKVTrn.KeyDown = [this](int& keyCode, int shift) {
    const std::int32_t c = grdKVTrn.ActiveCol(), row = grdKVTrn.ActiveRow();
    if (((keyCode == 'L' || keyCode == key::Down) && shift == kv::shiftmask::Alt)) {
      if (mnuAllowEdit.Checked() && !Register::IsRowMatched(row) && isDateColumn(c)) {
        grdKVTrn.EditMode = true;
        PickDateForCell(c, row);
        keyCode = 0;
      }
    } else if (keyCode == 'C' && shift == kv::shiftmask::Ctrl) {
      PlainNumberCopy::ClipboardSetStripped(grdKVTrn.GetText(c, row));
      keyCode = 0;
    } else if (keyCode == key::F2) {
      grdKVTrn.EditMode = !grdKVTrn.EditMode();
      keyCode = 0;
    } else if (keyCode == key::Delete) {
      const bool emptied = c == col::Post || c == col::Payee || c == col::PayNo || c == col::AccountName ||
                           c == col::AcctNo || c >= col::SecQty;
      if (!grdKVTrn.EditMode() && emptied) {
        keyCode = 0;
        // A posted row is never marked for posting again.
        if (c == col::Post && Register::GridGetText(col::Post, row) == "Posted") return;
        // Cleared by the user, a waiting row is no longer chosen to post, as a click clears it.
        if (c == col::Post && Register::RowWaitsForCheck(row)) Register::SetRowChosenToPost(row, false);
        Register::GridSetText(c, row, "");
        if (c != col::Post) Register::RefreshRowPostFlag(row);
        if (c >= col::Payee && c <= col::AcctNo) ShowRegisterRow(row);
      }
    } else if (keyCode == kContextMenuKey) {
      LedgerGridActive = false;
      ShowGridPopup(grdKVTrn);
    } else if (keyCode == key::F1) {
      Form_KeyDown(keyCode, shift);
    }
  };
  grdKVTrn.KeyPress = [this](int& keyAscii) {
    const std::int32_t c = grdKVTrn.ActiveCol(), row = grdKVTrn.ActiveRow();
    if (mnuAllowEdit.Checked() && !Register::IsRowMatched(row) && isDateColumn(c)) DateKeyStep(keyAscii, c, row);
  };
  // The register grid's key-up reaches the window's shortcuts, as the window sees no keys of its
  // controls.
  grdKVTrn.KeyUp = [this](int& keyCode, int shift) { Form_KeyUp(keyCode, shift); };
  grdHVTrn.KeyDown = [this](int& keyCode, int shift) {
    if (keyCode == 'C' && shift == kv::shiftmask::Ctrl) {
      PlainNumberCopy::ClipboardSetStripped(grdHVTrn.GetText(grdHVTrn.ActiveCol(), grdHVTrn.ActiveRow()));
      keyCode = 0;
    } else if (keyCode == kContextMenuKey) {
      LedgerGridActive = true;
      ShowGridPopup(grdHVTrn);
    }
  };
  grdKVTrn.MouseDown = [this](int button, int, float, float) {
    if (button != kv::mousebutton::Right) return;
    LedgerGridActive = false;
    ShowGridPopup(grdKVTrn);
  };
  grdHVTrn.MouseDown = [this](int button, int, float, float) {
    if (button != kv::mousebutton::Right) return;
    LedgerGridActive = true;
    ShowGridPopup(grdHVTrn);
  };
  for (kv::SpreadGrid* grid : {&grdKVTrn, &grdHVTrn}) {
    grid->MouseMove = [this, grid](int button, int, float x, float y) {
      const std::string tip = GridToolTip(*grid, button, x, y);
      if (tip != grid->ToolTipText()) grid->ToolTipText = tip;
    };
    grid->DblClick = [this, grid](int c, int row) {
      if (row == 0 && c >= 1) SortGridByColumn(c, *grid);
    };
  }
  for (int i : {2, 3, 4, 6, 7, 9, 11, 12})
    lblBrokerStmt(i).MouseUp = [this](int button, int, float, float) {
      if (button == kv::mousebutton::Right) PopupMenu(mnuView);
    };
  fraBrokerStmt.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuView);
  };

  // The boxes go with their rows, keeping what is typed into them.
  grdKVTrn.ColWidthChange = [this](int first, int) {
    if (first <= col::AcctNo) standBoxesOverTheirRows();
    Register::CopyColWidthToLedger(first);
  };
  grdHVTrn.ColWidthChange = [this](int first, int) {
    Register::CopyColWidthToRegister(first);
    if (first <= col::AcctNo) standBoxesOverTheirRows();
  };
  grdKVTrn.RowHeightChange = [this](int, int) { standBoxesOverTheirRows(); };
  grdKVTrn.TopLeftChange = [this](int, int, int, int) { standBoxesOverTheirRows(true); };

  // The splitter: dropped on either grid or the register frame, it sets the split.
  auto dropped = [this](kv::Control& target) {
    return [this, &target](kv::Control* source, float, float y) {
      if (source != &picSplit) return;
      double distance = y;
      if (&target == &grdKVTrn) distance = y + grdKVTrn.Top();
      if (&target == &grdHVTrn) distance = y + grdHVTrn.Top() + fraHVTrn.Top() - fraGrd.Top();
      const double room = fraGrd.Height() - picSplit.Height();
      if (room <= 0) return;
      SplitPercent = static_cast<std::int16_t>(std::clamp<int>(kv::CInt((distance - picSplit.Height()) / room * 100), 1, 100));
      ArrangeRegisterWindow();
    };
  };
  auto dragOver = [this](kv::Control*, float, float, int state) {
    if (state == 0) grdKVTrn.DragPicture = "nodrag";
    if (state == 1) grdKVTrn.DragPicture = "drag";
  };
  for (kv::Control* target : std::initializer_list<kv::Control*>{&grdKVTrn, &grdHVTrn, &fraGrd}) {
    target->DragDrop = dropped(*target);
    target->DragOver = dragOver;
  }

  grdKVTrn.GotFocus = [this] {
    FocusStyle::FrameBoldOn(fraGrd);
    SetRegisterCellBold(grdKVTrn, grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow(), true);
    FocusComboForColumn(grdKVTrn.ActiveCol());
    RefreshRegisterScrollBars();
  };
  grdKVTrn.LostFocus = [this] {
    FocusStyle::FrameBoldOff(fraGrd);
    SetRegisterCellBold(grdKVTrn, grdKVTrn.ActiveCol(), grdKVTrn.ActiveRow(), false);
    RefreshRegisterScrollBars();
  };
  grdHVTrn.GotFocus = [this] {
    FocusStyle::FrameBoldOn(fraHVTrn);
    LedgerGridActive = true;
  };
  grdHVTrn.LostFocus = [this] {
    FocusStyle::FrameBoldOff(fraHVTrn);
    LedgerGridActive = false;
  };
}

// ---- date cells ----

void RegisterWindow::DateKeyStep(int& keyAscii, std::int32_t c, std::int32_t row) {
  int days = 0;
  switch (keyAscii) {
    case '+': case '=': case '>': case '.': days = 1; break;
    case '-': case '_': case '<': case ',': days = -1; break;
    default: return;
  }
  keyAscii = 0;
  AddDaysToDateCell(days, c, row);
}

void RegisterWindow::AddDaysToDateCell(int days, std::int32_t c, std::int32_t row) {
  const auto date = cellDate(grdKVTrn, c, row);
  if (!date) return;
  const kv::DateValue moved{date->serial + days};
  Register::GridSetText(c, row, DateTexts::PadDateText(kv::Format(moved, "Short Date")));
}

void RegisterWindow::PickDateForCell(std::int32_t c, std::int32_t row) {
  int month = 0, day = 0, year = 0;
  if (const auto date = cellDate(grdKVTrn, c, row)) {
    month = kv::Month(*date);
    day = kv::Day(*date);
    year = kv::Year(*date);
    // The two-digit-year window reads these years a century early.
    if (year >= 1900 && year <= 1939) year += 100;
  }
  if (!Calendar::PickDateFromCalendar(month, day, year)) return;
  // The short date is made from the whole date: a two-digit year would read 2035 back as 1935.
  Register::GridSetText(c, row, DateTexts::PadDateText(kv::Format(kv::DateSerial(year, month, day), "Short Date")));
}

// ---- sorting ----

void RegisterWindow::SortGridByColumn(std::int32_t c, kv::SpreadGrid& grid) {
  auto sort = [&] {
    int key1 = grid.SortKey(1), order1 = grid.SortKeyOrder(1);
    int key2 = grid.SortKey(2), order2 = grid.SortKeyOrder(2);
    int key3 = grid.SortKey(3), order3 = grid.SortKeyOrder(3);
    if (c == key1) {
      order1 = order1 == kv::spread::SortAscending ? kv::spread::SortDescending : kv::spread::SortAscending;
    } else {
      key3 = key2, order3 = order2;
      key2 = key1, order2 = order1;
      key1 = c, order1 = kv::spread::SortAscending;
    }
    const int keys[] = {key1, key2, key3}, orders[] = {order1, order2, order3};
    for (int i = 0; i < 3; ++i) {
      grid.SortKey(i + 1) = keys[i];
      grid.SortKeyOrder(i + 1) = orders[i];
    }
    Register::SortGridRows(grid);
  };
  // The pair highlight knows its rows by number: its paint is taken off before a sort moves them,
  // and the pair is painted again where the sort put it.
  if (&grid != &grdKVTrn) {
    Register::SetLedgerHighlight(0);
    sort();
    if (const std::int32_t row = Register::HighlightedRegisterRow(); row >= 1) Register::HighlightRegisterPair(row);
    return;
  }
  if (grdKVTrn.DataRowCnt() == 0) return;
  const std::int32_t row = grdKVTrn.ActiveRow();
  SetRegisterCellBold(grdKVTrn, grdKVTrn.ActiveCol(), row, false);
  Register::SetRegisterHighlight(0);
  sort();
  Register::SetRowBlock(0, 0);
  ShowRegisterRow(row);
}

// ---- tooltips ----

std::string RegisterWindow::GridToolTip(kv::SpreadGrid& grid, int button, float x, float y) {
  if (button != 0 || grid.DataRowCnt() == 0) return {};
  int c = -1, row = -1;
  if (!grid.GetCellFromScreenCoord(c, row, static_cast<int>(x), static_cast<int>(y)) || c < 1) return {};
  if (row == 0) return "Double click headers to sort columns.";
  const std::string text = grid.GetText(c, row);
  if (!text.empty() && TextWidth(text) > grid.ColumnTwips(c)) return text;
  if (&grid != &grdKVTrn || (c != col::Match && c != col::Post)) return {};
  if (Register::IsRowMatched(row)) {
    const std::string post = grid.GetText(col::Post, row);
    if (post == "Clr") return "Matched transaction will be cleared.";
    if (post == " ") return "Matched transaction will not be posted again.";
    if (post == "Out") return "Matched transaction but status will be changed to outstanding.";
    if (post == "Posted") return "Transaction has just been posted.";
    return {};
  }
  return Register::IsPostChecked(row) ? "Transaction will be posted." : "Transaction will not be posted.";
}

// ---- the active cell ----

void RegisterWindow::SetRegisterCellBold(kv::SpreadGrid& grid, std::int32_t c, std::int32_t row, bool bold) {
  if (c < 1 || row < 1) return;
  SpreadGridOps::GridSetCellBold(grid, c, row, bold);
  if (LedgerGridActive) return;
  if (c == col::Payee) cboPayee.FontBold = bold;
  if (c == col::AccountName) cboAccount.FontBold = bold;
}

void RegisterWindow::GoToRegisterCell(kv::SpreadGrid& grid, std::int32_t c, std::int32_t row) {
  SpreadGridOps::GridSetFocusCell(grid, c, row);
  SetRegisterCellBold(grid, c, row, true);
  if (&grid == &grdKVTrn) FocusComboForColumn(c);
}

// ---- small procedures of the load and the menus ----

void RegisterWindow::EnablePostCommand(bool enabled) {
  mnuFilePost.Enabled = enabled;
  ToolbarModel::EnableToolbarButton(tbrToolBar, "Post", enabled);
}

void RegisterWindow::ApplyRegisterMenuPermissions(std::int32_t column) {
  UserProfiles::EnableMenuByPermission(column, 222, mnuPeriodicTrans);
  UserProfiles::EnableMenuByPermission(column, 223, mnuAutomaticEntries);
  UserProfiles::EnableMenuByPermission(column, 228, mnuInfoNameAddress);
  UserProfiles::EnableMenuByPermission(column, 408, mnuToolsCOA);
  disableMissingCommands();
}

void RegisterWindow::SetMonthMenuCaptions() {
  const std::string& names = FiscalMonths::FiscalMonthNames();
  for (int i = 1; i <= 12; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i - 1) * 12;
    std::string caption = slot < names.size() ? kv::Trim(names.substr(slot, 12)) : TypedDates::MonthAbbrev(i - 1);
    const int pos = FiscalMonths::MonthMenuAccessKeyPos(caption);
    if (pos >= 1 && pos <= static_cast<int>(caption.size())) {
      const std::size_t at = static_cast<std::size_t>(pos - 1);
      caption = caption.substr(0, at) + "&" + caption.substr(at);
    }
    mnuMmm(i).Caption = caption;
    mnuMmm(i).Checked = i == Session::CurrentMonth();
  }
}

void RegisterWindow::ToggleRowNumbers() {
  mnuViewRowNo.Checked = !mnuViewRowNo.Checked();
  grdKVTrn.DisplayRowHeaders = mnuViewRowNo.Checked();
  grdHVTrn.DisplayRowHeaders = mnuViewRowNo.Checked();
  placeCombos();
}

void RegisterWindow::ApplyRegisterFont(const Register::RowIdKinds* known) {
  FontPreference::FontSettings font;
  FontPreference::LoadFontSettings("Korvane", font);
  auto applyTo = [&](kv::SpreadGrid& grid, long back) {
    const int rows = grid.DataRowCnt();
    if (rows < 1) return;
    grid.Row = 1;
    grid.Row2 = rows;
    grid.Col = 1;
    grid.Col2 = grid.MaxCols();
    grid.BlockMode = true;
    kv::SpreadGrid::CellStyle style;
    if (!font.name.empty()) style.fontName = font.name;
    style.bold = font.bold;
    style.italic = font.italic;
    if (font.size > 0) style.fontSize = font.size;
    style.foreColor = font.textColour;
    style.backColor = back;
    grid.SetStyle(style);
    grid.BlockMode = false;
  };
  {
    const Register::HeldRedraw held(grdKVTrn);
    applyTo(grdKVTrn, font.backColour);
    if (grdKVTrn.DataRowCnt() > 0) Register::GreyOtherAmountCells(known);
  }
  applyTo(grdHVTrn, kButtonFace);
  for (kv::ComboBox* box : {&cboPayee, &cboAccount}) {
    if (!font.name.empty()) box->FontName = font.name;
    box->FontItalic = font.italic;
    if (font.size > 0) box->FontSize = font.size;
    box->ForeColor = font.textColour;
    box->BackColor = font.backColour;
  }
  Register::SetRegisterCellColour(font.backColour);
}
