/*
 * Builds the calendar window's buttons and grid picture, and turns clicks, double-clicks and keys
 * into Calendar operations. The constructor puts seven command buttons and twelve month buttons
 * into one control array keyed by Button, and wires every one of them to cmdCalendar_Click.
 * Form_Load restores the position, lays out the grid and draws the month. OK and Cancel record the
 * outcome in Calendar's state before hiding the window, which ends the modal show; the close box
 * records a cancel through Form_QueryUnload. A grid click works only because MouseDown stores the
 * point before Click reads it.
 */
#include "dialogs/CalendarWindow.h"

#include <cmath>

#include "desktop/BusyPointer.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"

namespace {
// Indices into cmdCalendar. The twelve month buttons take January..January+11, so index - January
// + 1 is the month number: index 8 gives 1 and index 19 gives 12.
enum Button { OK = 1, Cancel = 2, NextMonth = 3, PrevMonth = 4, NextYear = 5, PrevYear = 6, Help = 7, January = 8 };
// One name serves as both the saved-position section and the help page.
constexpr const char* kSection = "Calendar";
}  // namespace

CalendarWindow::CalendarWindow() : kv::Form("MhCal") {
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 5370, 4905);
  struct Spec {
    int index;
    const char* caption;
    int left, top, width;
  };
  // OK, Cancel and Help come first, then the month and year steps, stacked in one column at left
  // 4080; every button is 375 high.
  const Spec specs[] = {{OK, "O&K", 4080, 120, 1215},          {Cancel, "Cancel", 4080, 600, 1215},
                        {Help, "&Help", 4080, 1080, 1215},     {NextMonth, "&Next Month", 4080, 1920, 1215},
                        {PrevMonth, "&Prev Month", 4080, 2400, 1215}, {NextYear, "Nex&t Year", 4080, 2880, 1215},
                        {PrevYear, "Prev Y&ear", 4080, 3360, 1215}};
  for (const Spec& s : specs) {
    auto& b = cmdCalendar.add(s.index);
    b.Caption = s.caption;
    b.Move(s.left, s.top, s.width, 375);
  }
  // Each caption's access letter is the letter that kMonthKeys gives the same month in
  // Picture2_KeyDown.
  const char* months[] = {"&Jan", "&Feb", "&Mar", "Ap&r", "Ma&y", "J&un", "Ju&l", "Au&g", "&Sep", "&Oct", "No&v", "&Dec"};
  const int lefts[] = {120, 1005, 1875, 2760, 3645, 4515};
  // The buttons form two rows of six. For example m = 7 (Aug) takes lefts[1] = 1005 and the lower
  // top 4440.
  for (int m = 0; m < 12; ++m) {
    auto& b = cmdCalendar.add(January + m);
    b.Caption = months[m];
    b.Move(lefts[m % 6], m < 6 ? 3960 : 4440, 775, 375);
  }
  cmdCalendar(OK).Default = true;
  cmdCalendar(Cancel).Cancel = true;
  // Every button, the steps and the months included, reaches cmdCalendar_Click with its own index.
  cmdCalendar.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdCalendar_Click(i); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });

  // Both boxes cover the same rectangle; Picture2 is shown and BlankPicture stays hidden.
  // AutoRedraw keeps what has been drawn across repaints.
  for (kv::PictureBox* p : {&Picture2, &BlankPicture}) {
    p->Move(240, 120, 3690, 3691);
    p->BorderStyle = 0;
    p->AutoRedraw = true;
  }
  BlankPicture.Visible = false;
  BlankPicture.FontName = "MS Sans Serif";
  BlankPicture.FontSize = 9.75;
  // The template's design drawing area, in its own units.
  BlankPicture.Scale(0, 0, 15, 13.65306);

  Picture2.KeyDown = [this](int& k, int s) { Picture2_KeyDown(k, s); };
  // The mouse reports twips; the grid works in whole units of its own, the unit the point lies in:
  // a cell is two units wide, and a point rounded to the nearest unit left the cell it lay in
  // for the next day's from its last quarter on.
  Picture2.MouseDown = [this](int, int, float x, float y) {
    downX_ = static_cast<long>(std::floor(Picture2.fromTwipsX(x)));
    downY_ = static_cast<long>(std::floor(Picture2.fromTwipsY(y)));
  };
  // Click reads the point that MouseDown stored. HitTest gives 0 outside every day's cell, and
  // then nothing is selected.
  Picture2.Click = [this] {
    if (int day = Calendar::HitTest(downX_, downY_)) Calendar::SelectDay(*this, day);
  };
  // A double-click accepts the selected date, just as OK does.
  Picture2.DblClick = [this] { cmdCalendar_Click(OK); };
}

void CalendarWindow::Form_Load() {
  // The busy pointer stays on through placement, layout and the first month's drawing. LayoutGrid
  // runs before the first DrawMonth.
  BusyPointer::PleaseWaitOn();
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  Calendar::LayoutGrid(*this);
  Calendar::DrawMonth(*this);
  BusyPointer::PleaseWaitOff();
}

// The grid takes the keys from the start.
void CalendarWindow::Form_Activate() {
  if (!ActiveControl()) Picture2.SetFocus();
}

void CalendarWindow::cmdCalendar_Click(int index) {
  switch (index) {
    // OK and Cancel record the outcome in Calendar's state before Hide, so the caller finds it set
    // once the modal show is over.
    case OK:
      Calendar::SetCancelled(false);
      Hide();
      return;
    case Cancel:
      Calendar::SetCancelled(true);
      Hide();
      return;
    // Help returns here, and the focus goes back to OK rather than to the grid.
    case Help:
      HelpPages::ShowHelp(kSection);
      FocusStyle::SetFocusButtonIfEnabled(cmdCalendar(OK));
      return;
    case NextMonth: Calendar::NextMonth(*this); break;
    case PrevMonth: Calendar::PrevMonth(*this); break;
    case NextYear: Calendar::NextYear(*this); break;
    case PrevYear: Calendar::PrevYear(*this); break;
    default:
      // An index outside the month range is ignored, and the focus does not move.
      if (index < January || index > January + 11) return;
      Calendar::SetMonth(*this, index - January + 1);
      break;
  }
  // After a step or a month change the grid takes the focus back, so arrow and letter keys keep
  // reaching Picture2_KeyDown. This is skipped while the window is hidden or the grid is disabled.
  if (Visible() && Picture2.Enabled()) Picture2.SetFocus();
}

void CalendarWindow::Picture2_KeyDown(int& keyCode, int shift) {
  static constexpr const char* kMonthKeys = "JFMRYULGSOVD";
  // Any Shift bit counts, whatever other keys are held.
  const bool shifted = (shift & kv::shiftmask::Shift) != 0;
  switch (keyCode) {
    // Moves across month ends happen inside MoveSelection. Each handled key returns, so it is
    // never also read as a month letter.
    case kv::key::Left:
    case kv::key::Subtract:
    case 189: Calendar::MoveSelection(*this, -1); return;
    case kv::key::Right:
    case kv::key::Add:
    case 187: Calendar::MoveSelection(*this, 1); return;
    case kv::key::Up: Calendar::MoveSelection(*this, -7); return;
    case kv::key::Down: Calendar::MoveSelection(*this, 7); return;
    case kv::key::Home: Calendar::FirstDay(*this); return;
    case kv::key::End: Calendar::LastDay(*this); return;
    // Shift with PageUp or PageDown steps a year; without Shift they step a month.
    case kv::key::PageUp: cmdCalendar_Click(shifted ? PrevYear : PrevMonth); return;
    case kv::key::PageDown: cmdCalendar_Click(shifted ? NextYear : NextMonth); return;
    // These letters match the buttons' access keys. They are checked before the month letters, and
    // none of N, P, T, E, K or H appears in kMonthKeys.
    case 'N': cmdCalendar_Click(NextMonth); return;
    case 'P': cmdCalendar_Click(PrevMonth); return;
    case 'T': cmdCalendar_Click(NextYear); return;
    case 'E': cmdCalendar_Click(PrevYear); return;
    case 'K': cmdCalendar_Click(OK); return;
    case 'H':
    case kv::key::F1: cmdCalendar_Click(Help); return;
    default: break;
  }
  // A letter's position in kMonthKeys is the month less one: 'R' at position 3 picks April, which
  // is button January + 3. A key that matches nothing is ignored.
  for (int m = 0; m < 12; ++m)
    if (keyCode == kMonthKeys[m]) {
      cmdCalendar_Click(January + m);
      return;
    }
}

// The close box counts as Cancel.
void CalendarWindow::Form_QueryUnload(int&, int unloadMode) {
  // Other unload modes leave cancelled as OK or Cancel set it.
  if (unloadMode == kv::unloadmode::FormControlMenu) Calendar::SetCancelled(true);
}

// The position is saved under the same section that Form_Load restores from.
void CalendarWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kSection, *this); }

// Moving over the form, off every button, clears the bold that a button's MouseMove set.
void CalendarWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
