/*
 * A find-and-replace form that only collects the request. It holds a find box, a replace box, two
 * match options, and the buttons Find Next, Replace, Replace All, Cancel and Help. Each action
 * hides the form and leaves its word in the Cancel button's Tag: "Find", "Replace", "Replace All"
 * or "Cancel". Unloading also sets "Cancel". Find Next, Replace and Replace All are enabled only
 * while the find box holds text. Keys are routed by hand: F1 and F3 act when the key is released,
 * and letters are matched to the check boxes before the buttons. Clicking a box's prompt, or
 * pressing Alt+L, opens a calendar for a date and the calculator otherwise.
 */
#include "ui/frmReplace.h"

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/KeyAscUC.h"
#include "app/ModHV.h"
#include "app/StripStrBas.h"
#include "app/WinHelp.h"
#include "app/WinSubBas.h"
#include "platform/runtime/Dates.h"
#include "ui/DesignSize.h"
#include "ui/MHCALEND.h"

namespace {
// This is the Shift-mask value for Alt. Alt+L is compared for equality, but Down only tests
// whether the Alt bit is set.
constexpr int kAltMask = 4;
constexpr const char* kSection = "Replace";
// These are the indexes into cmdReplace; FindNext is 0.
enum Button { FindNext = 0, Cancel = 1, Help = 2, Replace = 3, ReplaceAll = 4 };
}  // namespace

frmReplace::frmReplace() : kv::Form("frmReplace") {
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
  // Labels 0 and 1 are the prompts of boxes 0 and 1. Labels 2 and 4 start hidden, and labels 3 and
  // 5 are blank labels beside them.
  const LabelSpec labels[] = {{0, "Fi&nd what:", 0, 120, true, true},   {2, "Found:", 0, 480, true, false},
                              {3, "", 1440, 480, false, true},          {1, "Replace &with:", 0, 960, true, true},
                              {4, "Change to:", 0, 1420, true, false},  {5, "", 1440, 1420, false, true}};
  for (const LabelSpec& l : labels) {
    auto& label = lblReplace.add(l.index);
    label.Caption = l.caption;
    // Prompts are 1335 twips wide and right-aligned up to the boxes at 1440. The other labels take
    // the boxes' 4335 width.
    label.Move(l.left, l.top, l.prompt ? 1335 : 4335, 375);
    if (l.prompt) label.Alignment = kv::align::Right;
    label.Visible = l.visible;
    // Only labels 0 and 1 get a combo box, created right after the label at the same top.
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
  const ButtonSpec buttons[] = {{FindNext, "&Find Next", 120}, {Replace, "&Replace", 960},
                                {ReplaceAll, "Replace &All", 1440}, {Cancel, "Cancel", 1920}, {Help, "&Help", 2400}};
  for (const ButtonSpec& b : buttons) {
    auto& button = cmdReplace.add(b.index);
    button.Caption = b.caption;
    button.Move(5880, b.top, 1215, 375);
  }
  // No button is marked Cancel; Escape is handled in combo_KeyDown and control_KeyDown instead.
  cmdReplace(FindNext).Default = true;

  lblReplace.wire([this](kv::Label& l, int i) {
    l.Click = [this, i] {
      // Only the two prompts react to a click, each for its own box.
      if (i <= 1) calendarOrCalculator(i);
    };
  });
  cboReplace.wire([this](kv::ComboBox& c, int i) {
    c.KeyDown = [this, i](int& k, int s) { combo_KeyDown(i, k, s); };
    c.KeyUp = [this](int& k, int s) { control_KeyUp(k, s); };
    c.Change = [this, i] {
      // Only the find box drives which action buttons are enabled.
      if (i == 0) updateButtons();
    };
    c.Click = [this, i] {
      if (i == 0) updateButtons();
    };
    c.GotFocus = [this, &c, i] {
      // Entering a box selects all of its text and remembers it, so Escape can restore it.
      c.SelStart(0);
      c.SelLength(static_cast<int>(c.Text().size()));
      textAtFocus_ = c.Text();
      FocusBas::LabelBoldOn(lblReplace(i));
      if (i == 0) updateButtons();
    };
    c.LostFocus = [this, i] { FocusBas::LabelBoldOff(lblReplace(i)); };
  });
  chkReplace.wire([this](kv::CheckBox& c, int) {
    c.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    c.KeyUp = [this](int& k, int s) { control_KeyUp(k, s); };
    c.KeyPress = [this](int& k) { control_KeyPress(k); };
    c.GotFocus = [&c] { FocusBas::CheckBoxBoldOn(c); };
    c.LostFocus = [&c] { FocusBas::CheckBoxBoldOff(c); };
  });
  cmdReplace.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdReplace_Click(i); };
    b.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    b.KeyUp = [this](int& k, int s) { control_KeyUp(k, s); };
    b.KeyPress = [this](int& k) { control_KeyPress(k); };
    b.GotFocus = [&b] { FocusBas::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusBas::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      ModHV::ResetButtonsBold(*this);
      FocusBas::ButtonBoldOn(b);
    };
  });
}

void frmReplace::Form_Load() {
  // The buttons are set for the find box's starting text before the form is shown.
  FormBas::RestoreFormPosition(kSection, *this, false, true);
  updateButtons();
}

void frmReplace::Form_Activate() {
  if (!ActiveControl()) cboReplace(0).SetFocus();
}

void frmReplace::Form_Unload(int&) {
  // Whatever causes the unload, the caller reads "Cancel".
  cmdReplace(Cancel).Tag = "Cancel";
  FormBas::SaveFormPosition(kSection, *this);
}

void frmReplace::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }

void frmReplace::updateButtons() {
  // Any find text at all, even a single space, enables the three action buttons.
  bool any = !cboReplace(0).Text().empty();
  for (int i : {FindNext, Replace, ReplaceAll}) cmdReplace(i).Enabled = any;
}

void frmReplace::finish(const char* word) {
  // The caller reads the chosen action from this Tag after the form hides.
  cmdReplace(Cancel).Tag = word;
  Hide();
}

void frmReplace::showHelp() { WinHelp::ShowHelp(Caption()); }

void frmReplace::cmdReplace_Click(int index) {
  switch (index) {
    case FindNext: finish("Find"); break;
    case Replace: finish("Replace"); break;
    case ReplaceAll: finish("Replace All"); break;
    case Cancel: finish("Cancel"); break;
    case Help: showHelp(); break;
  }
}

void frmReplace::calendarOrCalculator(int box) {
  // A box holding a date opens the calendar on that box; any other text starts the calculator.
  if (kv::IsDate(cboReplace(box).Text()))
    MHCALEND::CalendarForTextBox(cboReplace(box));
  else
    WinSubBas::RunCalculator();
}

void frmReplace::combo_KeyDown(int box, int& keyCode, int shift) {
  kv::ComboBox& combo = cboReplace(box);
  switch (keyCode) {
    case kv::key::Escape:
      // Escape first undoes any edits made since the box got focus. With nothing to undo, it falls
      // through to control_KeyDown, which cancels the form.
      if (combo.Text() != textAtFocus_) {
        combo.Text = textAtFocus_;
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      // Up from the find box wraps around to Help; from the replace box it goes to the find box.
      if (box == 0)
        FocusBas::SetFocusButtonIfEnabled(cmdReplace(Help));
      else
        FocusBas::SetFocusComboIfEnabled(cboReplace(0));
      keyCode = 0;
      return;
    case kv::key::Down:
      // The key is left untouched and control_KeyDown is skipped.
      if (shift & kAltMask) return;  // opens the list
      // Down moves from the find box to the replace box, then to the whole-word check box.
      if (box == 0)
        FocusBas::SetFocusComboIfEnabled(cboReplace(1));
      else if (chkReplace(1).Enabled())
        chkReplace(1).SetFocus();
      keyCode = 0;
      return;
    case 'L':
      // Only Alt alone with L opens the calendar or calculator; other shift states fall through to
      // control_KeyDown.
      if (shift == kAltMask) {
        calendarOrCalculator(box);
        keyCode = 0;
        return;
      }
      break;
  }
  control_KeyDown(keyCode, shift);
}

void frmReplace::control_KeyDown(int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::Escape:
      finish("Cancel");
      keyCode = 0;
      return;
    case kv::key::F1:
    case kv::key::F3:
      // F1 and F3 only arm pendingKey_ when pressed, and the action waits for the key's release.
      // With Shift held, nothing new is armed.
      if (!(shift & kv::shiftmask::Shift)) pendingKey_ = keyCode == kv::key::F1 ? "F1" : "F3";
      return;
    // Every other key is offered to the print hotkey.
    default: FocusBas::FormPrintHotkey(keyCode, shift);
  }
}

void frmReplace::control_KeyUp(int& keyCode, int) {
  // A release does nothing unless pendingKey_ holds a key that has not been cleared since; a
  // KeyPress clears it.
  if (pendingKey_.empty()) return;
  // F3 finds even while the Find Next button is disabled.
  if (keyCode == kv::key::F1) showHelp();
  if (keyCode == kv::key::F3) finish("Find");
}

void frmReplace::control_KeyPress(int& keyAscii) {
  // A character key clears any armed F1 or F3.
  pendingKey_.clear();
  keyAscii = KeyAscUC::KeyAsciiUpper(keyAscii);
  // The check boxes first: W toggles whole word although "Replace &with:" marks W too.
  for (int i = 1; i <= 2; ++i) {
    kv::CheckBox& c = chkReplace(i);
    if (c.Enabled() && StripStrBas::GetAcceleratorKey(c.Caption(), true) == keyAscii) {
      // The value toggles between 1 and 0, so any value other than 1 becomes 1.
      c.Value = c.Value() == 1 ? 0 : 1;
      c.SetFocus();
      return;
    }
  }
  // Next come the buttons, in index order. A visible match calls cmdReplace_Click directly,
  // whether or not the button is enabled.
  for (int i = 0; i <= 4; ++i) {
    kv::CommandButton& b = cmdReplace(i);
    if (b.Visible() && StripStrBas::GetAcceleratorKey(b) == keyAscii) {
      cmdReplace_Click(i);
      return;
    }
  }
  // N, the find prompt's access key, moves focus to the find box. W never gets here, because the
  // whole-word check box claims it above.
  if (keyAscii == 'N') FocusBas::SetFocusComboIfEnabled(cboReplace(0));
}
