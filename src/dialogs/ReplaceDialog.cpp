/*
 * Builds the Replace window and turns its buttons and keys into a result word for the replace run.
 * Find Next, Replace, Replace All and Cancel all go through finish, which writes the word into the
 * Tag of the Cancel button and only hides the form, so it stays loaded for the caller to read.
 * Unloading writes "Cancel" and saves the window's place. The find box's text decides whether the
 * three action buttons are on. Keys pass from combo_KeyDown into the shared DialogKeys handlers,
 * which keep a pending key in pendingKey_ between key down, up and press.
 */
#include "dialogs/ReplaceDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/DialogKeys.h"
#include "platform/runtime/Dates.h"

namespace {
constexpr const char* kReplaceSection = "Replace";
namespace ReplaceButton {
enum : int { FindNext = 0, Cancel = 1, Help = 2, Replace = 3, ReplaceAll = 4 };
}  // namespace ReplaceButton
}  // namespace

ReplaceDialog::ReplaceDialog() : kv::Form("frmReplace") {
  Caption = "Replace";
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 7170, 2850);
  // In the design's order, each box made just after its prompt: the prompt's access key leads
  // to the control made next.
  struct LabelSpec {
    int index;
    const char* caption;
    int left, top;
    bool prompt, visible;
  };
  // Labels 2 and 4 stay hidden, while 3 and 5, which show the found text and its change, are
  // visible but start empty.
  const LabelSpec labels[] = {{0, "Fi&nd what:", 0, 120, true, true},   {2, "Found:", 0, 480, true, false},
                              {3, "", 1440, 480, false, true},          {1, "Re&place with:", 0, 960, true, true},
                              {4, "Change to:", 0, 1420, true, false},  {5, "", 1440, 1420, false, true}};
  for (const LabelSpec& l : labels) {
    auto& label = lblReplace.add(l.index);
    label.Caption = l.caption;
    label.Move(l.left, l.top, l.prompt ? 1335 : 4335, 375);
    if (l.prompt) label.Alignment = kv::align::Right;
    else label.UseMnemonic = false;  // the found text and its change, as the cell holds them
    label.Visible = l.visible;
    // Only the two prompts get a combo box, placed on the prompt's own row and created right after
    // it.
    if (l.index <= 1) cboReplace.add(l.index).Move(1440, l.top, 4335, 315);
  }
  chkReplace.add(1).Caption = "Match &whole word only";
  chkReplace(1).Move(1440, 1800, 2295, 375);
  chkReplace.add(2).Caption = "Match &case";
  chkReplace(2).Move(1440, 2160, 2295, 375);
  struct ButtonSpec {
    int index;
    const char* caption;
    int top;
  };
  const ButtonSpec buttons[] = {{ReplaceButton::FindNext, "&Find Next", 120}, {ReplaceButton::Replace, "&Replace", 960},
                                {ReplaceButton::ReplaceAll, "Replace &All", 1440}, {ReplaceButton::Cancel, "Cancel", 1920}, {ReplaceButton::Help, "&Help", 2400}};
  for (const ButtonSpec& b : buttons) {
    auto& button = cmdReplace.add(b.index);
    button.Caption = b.caption;
    button.Move(5880, b.top, 1215, 375);
  }
  cmdReplace(ReplaceButton::FindNext).Default = true;

  lblReplace.wire([this](kv::Label& l, int i) {
    l.Click = [this, i] {
      // Clicking either prompt opens the calendar or the calculator for its box; the other labels
      // do nothing.
      if (i <= 1) calendarOrCalculator(i);
    };
  });
  cboReplace.wire([this](kv::ComboBox& c, int i) {
    c.KeyDown = [this, i](int& k, int s) { combo_KeyDown(i, k, s); };
    c.KeyUp = [this](int& k, int s) { control_KeyUp(k, s); };
    c.Change = [this, i] {
      if (i == 0) updateButtons();
    };
    c.Click = [this, i] {
      if (i == 0) updateButtons();
    };
    // Selecting all text on focus means typing replaces it, and the text saved here is what Esc
    // restores in combo_KeyDown.
    c.GotFocus = [this, &c, i] {
      c.SelStart(0);
      c.SelLength(static_cast<int>(c.Text().size()));
      textAtFocus_ = c.Text();
      FocusStyle::LabelBoldOn(lblReplace(i));
      if (i == 0) updateButtons();
    };
    c.LostFocus = [this, i] { FocusStyle::LabelBoldOff(lblReplace(i)); };
  });
  const DialogKeys::KeyHandlers keys{
      [this](int& k, int s) { control_KeyDown(k, s); },
      [this](int& k, int s) { control_KeyUp(k, s); },
      [this](int& k) { control_KeyPress(k); },
  };
  DialogKeys::WireCheckBoxes(chkReplace, keys);
  DialogKeys::WireButtons(*this, cmdReplace, [this](int i) { cmdReplace_Click(i); }, keys);
}

void ReplaceDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kReplaceSection, *this, false, true);
  updateButtons();
}

void ReplaceDialog::Form_Activate() {
  // Focus goes to the find box only when no control has it yet, so activating the window again
  // keeps the user's place.
  if (!ActiveControl()) cboReplace(0).SetFocus();
}

void ReplaceDialog::Form_Unload(int&) {
  // The close box also ends in "Cancel", like the Cancel button.
  cmdReplace(ReplaceButton::Cancel).Tag = "Cancel";
  WindowPlacement::SaveFormPosition(kReplaceSection, *this);
}

void ReplaceDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void ReplaceDialog::updateButtons() {
  // Find Next, Replace and Replace All need something to find; Cancel and Help stay on.
  bool any = !cboReplace(0).Text().empty();
  for (int i : {ReplaceButton::FindNext, ReplaceButton::Replace, ReplaceButton::ReplaceAll}) cmdReplace(i).Enabled = any;
}

void ReplaceDialog::finish(const char* word) {
  cmdReplace(ReplaceButton::Cancel).Tag = word;
  // Hide rather than Unload: the form stays loaded and the caller reads the word from the Tag.
  Hide();
}

void ReplaceDialog::showHelp() { HelpPages::ShowHelp(Caption()); }

void ReplaceDialog::cmdReplace_Click(int index) {
  switch (index) {
    case ReplaceButton::FindNext: finish("Find"); break;
    case ReplaceButton::Replace: finish("Replace"); break;
    case ReplaceButton::ReplaceAll: finish("Replace All"); break;
    case ReplaceButton::Cancel: finish("Cancel"); break;
    case ReplaceButton::Help: showHelp(); break;
  }
}

void ReplaceDialog::calendarOrCalculator(int box) {
  // A date in the box opens the calendar on that box; any other text, empty included, starts the
  // calculator.
  if (kv::IsDate(cboReplace(box).Text()))
    Calendar::CalendarForTextBox(cboReplace(box));
  else
    Launchers::RunCalculator();
}

void ReplaceDialog::combo_KeyDown(int box, int& keyCode, int shift) {
  kv::ComboBox& combo = cboReplace(box);
  switch (keyCode) {
    case kv::key::Escape:
      // The first Esc after an edit only undoes it, back to the text the box had when it got
      // focus, and swallows the key. An Esc with the text unchanged goes on to the shared
      // handling.
      if (combo.Text() != textAtFocus_) {
        combo.Text = textAtFocus_;
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      // Up from the find box wraps round to Help when Help is enabled; from the replacement box it
      // goes back to the find box.
      if (box == 0)
        FocusStyle::SetFocusButtonIfEnabled(cmdReplace(ReplaceButton::Help));
      else
        FocusStyle::SetFocusComboIfEnabled(cboReplace(0));
      keyCode = 0;
      return;
    case kv::key::Down:
      if (shift & kv::shiftmask::Alt) return;  // opens the list
      // Down moves from the find box to the replacement box, and from there to the whole-word
      // check box when it is enabled.
      if (box == 0)
        FocusStyle::SetFocusComboIfEnabled(cboReplace(1));
      else if (chkReplace(1).Enabled())
        chkReplace(1).SetFocus();
      keyCode = 0;
      return;
    case 'L':
      // Exactly Alt: Alt with Shift or Ctrl passes on to the shared handling.
      if (shift == kv::shiftmask::Alt) {
        calendarOrCalculator(box);
        keyCode = 0;
        return;
      }
      break;
  }
  control_KeyDown(keyCode, shift);
}

void ReplaceDialog::control_KeyDown(int& keyCode, int shift) {
  DialogKeys::ControlKeyDown(keyCode, shift, pendingKey_, [this] { finish("Cancel"); });
}

void ReplaceDialog::control_KeyUp(int& keyCode, int) {
  DialogKeys::ControlKeyUp(keyCode, pendingKey_, [this] { showHelp(); }, [this] { finish("Find"); });
}

void ReplaceDialog::control_KeyPress(int& keyAscii) {
  // A letter without Alt: the check boxes first, then the buttons, then N for the find box.
  if (DialogKeys::ControlKeyPress(keyAscii, pendingKey_, chkReplace, cmdReplace, 4,
                                     [this](int i) { cmdReplace_Click(i); }))
    return;
  if (keyAscii == 'N') FocusStyle::SetFocusComboIfEnabled(cboReplace(0));
}
