/*
 * A modal month calendar. The constructor builds one button array and two picture boxes: OK,
 * Cancel, Help, four navigation buttons and twelve month buttons. MHCALEND does the layout,
 * drawing, hit testing and day selection, and this form only routes clicks and keys to it. OK and
 * Cancel record the outcome through MHCALEND::SetCancelled and then hide the form; closing it with
 * the close box also counts as cancelled. The window position is restored on load and saved on
 * unload under the "Calendar" section.
 */
#include "ui/MhCal.h"

#include <cmath>

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/ModHV.h"
#include "app/PleaWaitBas.h"
#include "app/WinHelp.h"
#include "ui/DesignSize.h"
#include "ui/MHCALEND.h"

namespace {
// These are the indexes into cmdCalendar. The month buttons take January to January + 11, so month
// m (1 to 12) is button January + m - 1.
enum Button { OK = 1, Cancel = 2, NextMonth = 3, PrevMonth = 4, NextYear = 5, PrevYear = 6, Help = 7, January = 8 };
constexpr const char* kSection = "Calendar";
}  // namespace

MhCal::MhCal() : kv::Form("MhCal") {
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
  // This is the right-hand column of buttons, each 1215 twips wide and 375 high, with tops 480
  // twips apart except for the gap before Next Month.
  const Spec specs[] = {{OK, "O&K", 4080, 120, 1215},          {Cancel, "Cancel", 4080, 600, 1215},
                        {Help, "&Help", 4080, 1080, 1215},     {NextMonth, "&Next Month", 4080, 1920, 1215},
                        {PrevMonth, "&Prev Month", 4080, 2400, 1215}, {NextYear, "Nex&t Year", 4080, 2880, 1215},
                        {PrevYear, "Prev Y&ear", 4080, 3360, 1215}};
  for (const Spec& s : specs) {
    auto& b = cmdCalendar.add(s.index);
    b.Caption = s.caption;
    b.Move(s.left, s.top, s.width, 375);
  }
  const char* months[] = {"&Jan", "&Feb", "&Mar", "Ap&r", "Ma&y", "J&un", "Ju&l", "Au&g", "&Sep", "&Oct", "No&v", "&Dec"};
  // The month buttons sit in six columns. Months 1 to 6 go on the row at top 3960 and months 7 to
  // 12 on the row at 4440. For example, Sep (m = 8) takes lefts[2] = 1875 on the second row.
  const int lefts[] = {120, 1005, 1875, 2760, 3645, 4515};
  for (int m = 0; m < 12; ++m) {
    auto& b = cmdCalendar.add(January + m);
    b.Caption = months[m];
    b.Move(lefts[m % 6], m < 6 ? 3960 : 4440, 775, 375);
  }
  cmdCalendar(OK).Default = true;
  cmdCalendar(Cancel).Cancel = true;
  // Every button's click goes through cmdCalendar_Click with its index. Hovering over a button
  // first clears bold on all buttons, so only the hovered one is bold.
  cmdCalendar.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdCalendar_Click(i); };
    b.GotFocus = [&b] { FocusBas::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusBas::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      ModHV::ResetButtonsBold(*this);
      FocusBas::ButtonBoldOn(b);
    };
  });

  // Picture2 and the hidden BlankPicture get the same rectangle, and both keep their drawing
  // between repaints.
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
  // The mouse reports twips; the grid works in its own units, rounded to whole ones.
  Picture2.MouseDown = [this](int, int, float x, float y) {
    downX_ = std::lround(Picture2.fromTwipsX(x));
    downY_ = std::lround(Picture2.fromTwipsY(y));
  };
  Picture2.Click = [this] {
    // The position comes from the preceding MouseDown. A click where HitTest finds no day (it
    // returns 0) changes nothing.
    if (int day = MHCALEND::HitTest(downX_, downY_)) MHCALEND::SelectDay(*this, day);
  };
  // A double click accepts the selection exactly as the OK button does.
  Picture2.DblClick = [this] { cmdCalendar_Click(OK); };
}

void MhCal::Form_Load() {
  // The wait cursor covers the position restore, the grid layout and the first drawing of the
  // month.
  PleaWaitBas::PleaseWaitOn();
  FormBas::RestoreFormPosition(kSection, *this, false, true);
  MHCALEND::LayoutGrid(*this);
  MHCALEND::DrawMonth(*this);
  PleaWaitBas::PleaseWaitOff();
}

// The grid takes the keys from the start.
void MhCal::Form_Activate() {
  if (!ActiveControl()) Picture2.SetFocus();
}

// OK and Cancel record the outcome and hide the form without unloading it. Help shows the topic
// and puts focus back on OK. The navigation and month buttons redraw through MHCALEND and then
// give focus back to the grid.
void MhCal::cmdCalendar_Click(int index) {
  switch (index) {
    case OK:
      MHCALEND::SetCancelled(false);
      Hide();
      return;
    case Cancel:
      MHCALEND::SetCancelled(true);
      Hide();
      return;
    case Help:
      WinHelp::ShowHelp(kSection);
      FocusBas::SetFocusButtonIfEnabled(cmdCalendar(OK));
      return;
    case NextMonth: MHCALEND::NextMonth(*this); break;
    case PrevMonth: MHCALEND::PrevMonth(*this); break;
    case NextYear: MHCALEND::NextYear(*this); break;
    case PrevYear: MHCALEND::PrevYear(*this); break;
    default:
      // An index outside the twelve month buttons does nothing at all.
      if (index < January || index > January + 11) return;
      // For example, button January + 4 sets month 5.
      MHCALEND::SetMonth(*this, index - January + 1);
      break;
  }
  // Focus goes back to the grid, so the arrow keys keep moving the day after a button click.
  if (Visible() && Picture2.Enabled()) Picture2.SetFocus();
}

void MhCal::Picture2_KeyDown(int& keyCode, int shift) {
  // Each letter is the access key of the month caption at the same index; for example,
  // kMonthKeys[3] is 'R' for "Ap&r".
  static constexpr const char* kMonthKeys = "JFMRYULGSOVD";
  const bool shifted = (shift & kv::shiftmask::Shift) != 0;
  switch (keyCode) {
    case kv::key::Left:
    case kv::key::Subtract:
    // Left and Right move one day, and Up and Down move one week (7 days).
    case 189: MHCALEND::MoveSelection(*this, -1); return;
    case kv::key::Right:
    case kv::key::Add:
    case 187: MHCALEND::MoveSelection(*this, 1); return;
    case kv::key::Up: MHCALEND::MoveSelection(*this, -7); return;
    case kv::key::Down: MHCALEND::MoveSelection(*this, 7); return;
    case kv::key::Home: MHCALEND::FirstDay(*this); return;
    case kv::key::End: MHCALEND::LastDay(*this); return;
    // PageUp and PageDown change the month, or the year when Shift is held.
    case kv::key::PageUp: cmdCalendar_Click(shifted ? PrevYear : PrevMonth); return;
    case kv::key::PageDown: cmdCalendar_Click(shifted ? NextYear : NextMonth); return;
    // These letters repeat the buttons' access keys, because the keys reach the grid and not the
    // buttons.
    case 'N': cmdCalendar_Click(NextMonth); return;
    case 'P': cmdCalendar_Click(PrevMonth); return;
    case 'T': cmdCalendar_Click(NextYear); return;
    case 'E': cmdCalendar_Click(PrevYear); return;
    case 'K': cmdCalendar_Click(OK); return;
    case 'H':
    case kv::key::F1: cmdCalendar_Click(Help); return;
    default: break;
  }
  // Letters not handled above are matched against the month keys; any other key is ignored.
  for (int m = 0; m < 12; ++m)
    if (keyCode == kMonthKeys[m]) {
      cmdCalendar_Click(January + m);
      return;
    }
}

// The close box counts as Cancel.
void MhCal::Form_QueryUnload(int&, int unloadMode) {
  // Other unload modes leave the recorded outcome unchanged.
  if (unloadMode == kv::unloadmode::FormControlMenu) MHCALEND::SetCancelled(true);
}

// This saves the position that Form_Load restores, under the same section.
void MhCal::Form_Unload(int&) { FormBas::SaveFormPosition(kSection, *this); }

// Moving over the form itself, away from every button, clears the hover bold.
void MhCal::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }
