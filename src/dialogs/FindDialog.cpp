/*
 * Builds the Find window in code: layout, captions, and the event wiring that routes keys through
 * DialogKeys. pendingKey_ carries a key's press to its release for F1 and F3. Find Next and Cancel
 * only hide the window after writing the result word into cmdFind(1).Tag, so the driver can still
 * read it. Unloading writes "Cancel" and saves the position that loading restored under the "Find"
 * section.
 */
#include "dialogs/FindDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/DialogKeys.h"
#include "platform/runtime/Dates.h"

namespace {
// The section under which the window's position is restored on load and saved on unload.
constexpr const char* kFindSection = "Find";
}  // namespace

FindDialog::FindDialog() : kv::Form("frmFind") {
  Caption = "Find";
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 5640, 1560);
  lblFind.Caption = "Fi&nd what:";
  lblFind.Alignment = kv::align::Right;
  lblFind.Move(120, 120, 1095, 255);
  cboFind.Move(1320, 120, 2895, 315);
  chkFind.add(1).Caption = "Match &whole word only";
  chkFind(1).Move(1320, 600, 2295, 375);
  chkFind.add(2).Caption = "Match &case";
  chkFind(2).Move(1320, 960, 2295, 375);
  const char* captions[] = {"&Find Next", "Cancel", "&Help"};
  for (int i = 0; i <= 2; ++i) {
    auto& b = cmdFind.add(i);
    b.Caption = captions[i];
    b.Move(4320, 120 + 480 * i, 1215, 375);
  }
  // As the default button, Find Next is what Enter presses.
  cmdFind(0).Default = true;

  // The label opens the calendar when the box holds a date and the calculator otherwise; Alt+L
  // does the same from the box.
  lblFind.Click = [this] { calendarOrCalculator(); };
  cboFind.KeyDown = [this](int& k, int s) { cboFind_KeyDown(k, s); };
  cboFind.KeyUp = [this](int& k, int s) { control_KeyUp(k, s); };
  cboFind.Change = [this] { updateFindButton(); };
  cboFind.Click = [this] { updateFindButton(); };
  // The whole text is selected so that typing replaces it, and textAtFocus_ records what Escape
  // restores.
  cboFind.GotFocus = [this] {
    cboFind.SelStart(0);
    cboFind.SelLength(static_cast<int>(cboFind.Text().size()));
    textAtFocus_ = cboFind.Text();
    FocusStyle::LabelBoldOn(lblFind);
    updateFindButton();
  };
  cboFind.LostFocus = [this] { FocusStyle::LabelBoldOff(lblFind); };
  const DialogKeys::KeyHandlers keys{
      [this](int& k, int s) { control_KeyDown(k, s); },
      [this](int& k, int s) { control_KeyUp(k, s); },
      [this](int& k) { control_KeyPress(k); },
  };
  DialogKeys::WireCheckBoxes(chkFind, keys);
  DialogKeys::WireButtons(*this, cmdFind, [this](int i) { cmdFind_Click(i); }, keys);
}

void FindDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kFindSection, *this, false, true);
  // Find Next starts disabled while the box is empty.
  updateFindButton();
}

void FindDialog::Form_Activate() {
  // Focus goes to the box only when no control has it yet.
  if (!ActiveControl()) cboFind.SetFocus();
}

void FindDialog::Form_Unload(int&) {
  // The close box reaches only this handler, so writing "Cancel" here makes it read as a cancel.
  // Find Next hides the window instead of unloading it, so its "Find" survives.
  cmdFind(1).Tag = "Cancel";
  WindowPlacement::SaveFormPosition(kFindSection, *this);
}

void FindDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void FindDialog::updateFindButton() { cmdFind(0).Enabled = !cboFind.Text().empty(); }

void FindDialog::findNext() {
  cmdFind(1).Tag = "Find";
  Hide();
}

void FindDialog::cancel() {
  cmdFind(1).Tag = "Cancel";
  Hide();
}

void FindDialog::showHelp() { HelpPages::ShowHelp(Caption()); }

void FindDialog::cmdFind_Click(int index) {
  switch (index) {
    case 0: findNext(); break;
    case 1: cancel(); break;
    case 2: showHelp(); break;
  }
}

void FindDialog::calendarOrCalculator() {
  if (kv::IsDate(cboFind.Text()))
    Calendar::CalendarForTextBox(cboFind);
  else
    Launchers::RunCalculator();
}

void FindDialog::cboFind_KeyDown(int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::Escape:
      // The first Escape only undoes the edit and swallows the key. When the text is unchanged,
      // Escape falls through to control_KeyDown, which cancels.
      if (cboFind.Text() != textAtFocus_) {
        cboFind.Text = textAtFocus_;
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      FocusStyle::SetFocusButtonIfEnabled(cmdFind(2));
      keyCode = 0;
      return;
    case kv::key::Down:
      // Alt+Down is left unhandled so the list drops down. Up and Down otherwise move the focus,
      // to Help or to the first check box.
      if (shift & kv::shiftmask::Alt) return;  // opens the list
      if (chkFind(1).Enabled()) chkFind(1).SetFocus();
      keyCode = 0;
      return;
    case 'L':
      if (shift == kv::shiftmask::Alt) {
        calendarOrCalculator();
        keyCode = 0;
        return;
      }
      break;
  }
  control_KeyDown(keyCode, shift);
}

void FindDialog::control_KeyDown(int& keyCode, int shift) {
  DialogKeys::ControlKeyDown(keyCode, shift, pendingKey_, [this] { cancel(); });
}

void FindDialog::control_KeyUp(int& keyCode, int) {
  DialogKeys::ControlKeyUp(keyCode, pendingKey_, [this] { showHelp(); }, [this] { findNext(); });
}

void FindDialog::control_KeyPress(int& keyAscii) {
  if (DialogKeys::ControlKeyPress(keyAscii, pendingKey_, chkFind, cmdFind, 2,
                                     [this](int i) { cmdFind_Click(i); }))
    return;
  // 'N', the access letter in the label's caption, moves focus to the box when DialogKeys has not
  // handled the key.
  if (keyAscii == 'N') cboFind.SetFocus();
}
