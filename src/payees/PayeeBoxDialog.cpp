/*
 * The modal payee box. The constructor lays out the controls and wires their events; PayeeBox
 * creates, fills and shows it modally, then reads the answer. Three Tags carry state as text: the
 * combo's Tag holds the lookup mode, the label's Tag holds the payee type, and the List button's
 * Tag holds the answer ("OK" or "Cancel"). Buttons, letter keys, function keys and Page Up/Down
 * all lead to AcceptPayBox, StepPayBox and ListFromPayBox. AcceptPayBox splits and checks the
 * typed text, looks it up, and on success hides the window, which ends the modal show. The
 * position is restored on load and saved on unload under kSection.
 */
#include "payees/PayeeBoxDialog.h"

#include <algorithm>

#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/PayeeSets.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace {

const char* const kSection = "PayBox";
// The limit applies to the name and to the for text each, counted in characters, not bytes.
constexpr std::size_t kMaxText = 255;
constexpr int kSavedElement = 69;  // held at 0 while the box is shown
constexpr const char* CrLf = "\r\n";

}  // namespace

PayeeBoxDialog::PayeeBoxDialog() : kv::Form("frmPayBox") {
  MinButton = false;
  MaxButton = false;
  Move(1335, 3480);
  DesignSize::SetInnerSize(*this, 6135, 2625);
  lblPayBox.Caption = "Pa&yee/Payor:";
  lblPayBox.Alignment = kv::align::Right;
  lblPayBox.Move(120, 240, 1200, 240);
  cboPayBox.Move(1440, 240, 4560, 315);
  lblPayFor.Caption = " &For:";
  lblPayFor.Alignment = kv::align::Right;
  lblPayFor.Move(120, 720, 1200, 240);
  txtPayFor.Move(1440, 720, 3375, 285);
  lblPaySetNo.Move(240, 1200, 4320, 240);
  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width;
  };
  const ButtonDesign buttons[] = {{ListButton, "&List...", "Display List of Payees/Payors", 240, 1680, 972},
                                  {PrevButton, "&Prev", "Display Previous Payee/Payor (Page Up)", 1440, 1680, 972},
                                  {UseSetButton, "&Use Set #...", "Select by Set Number", 2640, 1680, 2172},
                                  {NextButton, "&Next", "Display Next Payee/Payor (Page Down)", 1440, 2160, 972},
                                  {OkButton, "O&K ", "", 2640, 2160, 972},
                                  {CloseButton, "&Close", "", 3840, 2160, 972},
                                  {HelpButton, "&Help", "", 5040, 2160, 972}};
  // Each button joins the control array at its index, with the shared height of 372 twips.
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdPayBox.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, 372);
  }
  // Enter runs OK and Esc runs Close wherever the focus is.
  cmdPayBox(OkButton).Default = true;
  cmdPayBox(CloseButton).Cancel = true;
  DialogKeys::WireButtons(*this, cmdPayBox, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});
  cboPayBox.GotFocus = [this] { comboGotFocus(); };
  cboPayBox.LostFocus = [this] {
    cboPayBox.SelLength(0);
    FocusStyle::LabelBoldOff(lblPayBox);
  };
  cboPayBox.KeyDown = [this](int& k, int s) { comboKeyDown(k, s); };
  cboPayBox.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  cboPayBox.KeyPress = [this](int& k) { textKeyPress(k, cboPayBox.Text(), cboPayBox.SelLength()); };
  // Its drop-down arrow opens the pick list; the combo's own list stays empty.
  cboPayBox.DropDown = [this] {
    std::int32_t picked = 0;
    ListFromPayBox(picked);
    // A picked payee has already gone through AcceptPayBox, and an unloaded window needs nothing
    // more. Otherwise the focus goes to OK and then back to the combo.
    if (picked > 0 || !Loaded()) return;
    FocusStyle::SetFocusButtonIfEnabled(cmdPayBox(OkButton));
    if (cboPayBox.isShown()) cboPayBox.SetFocus();
    WindowHelpers::SendShiftF4UnlessNT();
  };
  txtPayFor.GotFocus = [this] {
    FocusStyle::TextBoxSelectAll(txtPayFor);
    FocusStyle::LabelBoldOn(lblPayFor);
  };
  txtPayFor.LostFocus = [this] {
    txtPayFor.SelLength(0);
    FocusStyle::LabelBoldOff(lblPayFor);
  };
  txtPayFor.KeyDown = [this](int& k, int s) { forKeyDown(k, s); };
  txtPayFor.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  txtPayFor.KeyPress = [this](int& k) { textKeyPress(k, txtPayFor.Text(), txtPayFor.SelLength()); };
}

// ---------------------------------------------------------------- the driver

std::int16_t PayeeBoxDialog::PayeeBox(const std::string& name, const std::string& forText, const std::string& caption,
                                      std::int16_t type, std::int32_t& mode) {
  auto& settings = Session::EntitySettings();
  // The setting is held at 0 while the box is up and restored before unloading, whatever the
  // answer.
  const std::int16_t saved = settings[kSavedElement];
  settings[kSavedElement] = 0;
  PayeeSearch::DuplicateCheckOn() = -1;
  PayeeBoxDialog w;
  w.Load();
  // The mode travels as text in the combo's Tag and is copied back only on OK, so a cancelled box
  // leaves the caller's mode as it was.
  w.cboPayBox.Tag = std::to_string(mode);
  w.cboPayBox.Text = kv::RTrim(name);
  w.txtPayFor.Text = kv::RTrim(forText);
  w.Caption = caption;
  w.lblPayBox.Tag = std::to_string(type);
  const std::string kind = PayeeSearch::PayeeKindWord(type);
  // An ampersand goes after the second character, making the third the access key: a kind word
  // such as "Payee/Payor" gives "Pa&yee/Payor:".
  w.lblPayBox.Caption = kind.substr(0, 2) + "&" + kind.substr(2) + ":";
  w.lblPayFor.Caption = std::string(1, '&').append(PayeeSearch::ForFromWord(type)).append(":");
  w.ShowPayBoxSetCaption();
  w.Show(kv::vbModal);
  std::int16_t result = 0;
  // Only AcceptPayBox sets "OK"; Close sets "Cancel", and a box closed any other way leaves the
  // Tag empty, so each of those gives 0.
  if (w.Loaded() && w.cmdPayBox(ListButton).Tag() == "OK") {
    mode = static_cast<std::int32_t>(kv::Val(w.cboPayBox.Tag()));
    result = 1;
  }
  settings[kSavedElement] = saved;
  // Unloading runs Form_Unload, which saves the window's position.
  w.Unload();
  return result;
}

// ---------------------------------------------------------------- life

void PayeeBoxDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  FocusStyle::FormLoadHook(*this);
}

void PayeeBoxDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kSection, *this); }

void PayeeBoxDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void PayeeBoxDialog::Form_Resize() {
  // A minimized window (state 1) is left alone.
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdPayBox(HelpButton);
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // The height is fixed to the Help button's bottom plus a 240 margin and the frame. The width may
  // only grow past the least width: at or below it, the width is clamped and nothing is stretched.
  const int height = help.Top() + help.Height() + 240 + frameHeight;
  if (Height() != height) Height = height;
  const int leastWidth = help.Left() + help.Width() + 120 + frameWidth;
  if (Width() <= leastWidth) {
    if (Width() < leastWidth) Width = leastWidth;
    return;
  }
  // The combo and the for box stretch with the window, keeping right margins of 120 and 360 twips;
  // max stops a negative width.
  cboPayBox.Width = std::max(0, ScaleWidth() - cboPayBox.Left() - 120);
  txtPayFor.Width = std::max(0, ScaleWidth() - txtPayFor.Left() - 360);
  if (Visible() && cboPayBox.isShown() && cboPayBox.Enabled()) cboPayBox.SetFocus();
}

std::int16_t PayeeBoxDialog::type() const { return static_cast<std::int16_t>(kv::Val(lblPayBox.Tag())); }

void PayeeBoxDialog::ShowPayBoxSetCaption() { lblPaySetNo.Caption = PayeeSets::PayeeSetCaption(); }

// ---------------------------------------------------------------- commands

void PayeeBoxDialog::buttonClicked(int index) {
  switch (index) {
    case ListButton: {
      std::int32_t picked = 0;
      ListFromPayBox(picked);
      break;
    }
    case PrevButton: StepPayBox(-1); break;
    case UseSetButton: useSetNumber(); break;
    case NextButton: StepPayBox(1); break;
    case OkButton: AcceptPayBox(); break;
    case CloseButton:
      Hide();
      cmdPayBox(ListButton).Tag = "Cancel";
      break;
    case HelpButton: showHelp(); break;
    default: break;
  }
}

// Returns true only after an error message, and then the caller stops. "Smith/Rent" in the combo
// gives the name "Smith" and the for text "Rent", which replaces what the for box held. Both parts
// are proper-cased by the earlier step. A slash in first place is refused, as is a name longer
// than 255 characters before the slash.
bool PayeeBoxDialog::SplitPayBoxText(std::string& name, std::string& forText) {
  name = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(cboPayBox.Text()));
  forText = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(txtPayFor.Text()));
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) {
    if (kv::CharCount(name) > kMaxText) {
      // The byte length of the first 255 characters, so the cut never splits a multibyte
      // character. The overflow becomes the for text.
      const std::size_t cut = kv::CharPrefixBytes(name, kMaxText);
      forText = NameCase::ProperCaseUnlessKeepCase(name.substr(cut));
      name.erase(cut);
    }
    return false;
  }
  if (slash == 0) {
    MessageBoxes::AlertExclamation(name + CrLf + "Name cannot start with a slash(/)!");
    return true;
  }
  if (kv::CharCount(name.substr(0, slash)) > kMaxText) {
    MessageBoxes::AlertExclamation(name + CrLf + "Name cannot be longer than " + std::to_string(kMaxText) +
                                   " before the slash(/)!");
    return true;
  }
  forText = name.substr(slash + 1);
  name.erase(slash);
  return false;
}

void PayeeBoxDialog::AcceptPayBox() {
  std::int32_t mode = static_cast<std::int32_t>(kv::Val(cboPayBox.Tag()));
  std::string name, forText;
  if (SplitPayBoxText(name, forText)) return;
  const auto tooLong = [](const char* what, const std::string& text) {
    MessageBoxes::AlertExclamation(std::string(what) + ":" + CrLf + "     " + text + CrLf + what +
                                   " cannot be longer than" + kv::StrForm(static_cast<std::int64_t>(kMaxText)) + ".");
  };
  if (kv::CharCount(name) > kMaxText) return tooLong("Name", name);
  // The for text comes either from its own box or from after the slash, and is not cut, so it can
  // exceed the limit.
  if (kv::CharCount(forText) > kMaxText) return tooLong("For", forText);
  const std::int32_t result = PayeeLookup::LookupPayeeText(name, forText, type(), mode);
  // The lookup may change the mode; it is stored back even when the box stays open, so the next
  // try starts from it.
  cboPayBox.Tag = std::to_string(mode);
  // The box closes when the lookup found a payee, or when a non-blank name comes with a non-zero
  // mode; otherwise it stays open for another try.
  if (result > 0 || (!name.empty() && mode != 0)) {
    Hide();
    cmdPayBox(ListButton).Tag = "OK";
  }
}

void PayeeBoxDialog::ListFromPayBox(std::int32_t& picked) {
  std::int32_t position = 0;
  // The list starts from the typed texts. The set caption is refreshed because the list can change
  // the set range. A pick fills both boxes from CurrentPayee and is accepted at once.
  picked = PayeeLookup::SelectPayee(position, type(), cboPayBox.Text(), txtPayFor.Text());
  ShowPayBoxSetCaption();
  if (picked <= 0) return;
  const auto& payee = PayeeRecords::CurrentPayee();
  cboPayBox.Text = kv::RTrim(payee.Name);
  txtPayFor.Text = kv::RTrim(payee.For);
  AcceptPayBox();
}

void PayeeBoxDialog::StepPayBox(std::int16_t step) {
  const std::int16_t asked = step;
  std::string name, forText;
  SplitPayBoxText(name, forText);
  std::string key = forText.empty() ? name : name + "/" + forText;
  std::int32_t position = 0;
  // Nothing typed: no search, and the step stays 0.
  if (key.empty()) {
    step = 0;
  } else if (key != textAtFocus_) {
    // The payee typed is shown first, when it passes the filters.
    if (forText.empty()) key += "/";
    // The key ends with "/" even without for text, so it keeps the name-slash form.
    PayeeSearch::FindPayeeByName(key, position, type());
    step = 0;
  }
  PayeeSearch::StepPayee(step, asked, position, type());
  const auto& payee = PayeeRecords::CurrentPayee();
  cboPayBox.Text = kv::RTrim(payee.Name);
  txtPayFor.Text = kv::RTrim(payee.For);
  // Recording the shown text as the text at focus means the next Prev or Next steps onward instead
  // of searching for it again.
  comboGotFocus();
}

void PayeeBoxDialog::useSetNumber() {
  PayeeSets::AskPayeeSetRange(PayeeSets::PayeeSetFrom(), PayeeSets::PayeeSetTo());
  ShowPayBoxSetCaption();
  FocusStyle::SetFocusButtonIfEnabled(cmdPayBox(OkButton));
}

void PayeeBoxDialog::showHelp() {
  HelpPages::ShowHelp("Select Payee");
  FocusStyle::SetFocusButtonIfEnabled(cmdPayBox(OkButton));
}

// ---------------------------------------------------------------- focus and keys

void PayeeBoxDialog::comboGotFocus() {
  const std::string name = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(cboPayBox.Text()));
  const std::string forText = NameCase::ProperCaseUnlessKeepCase(kv::LTrim(txtPayFor.Text()));
  // The same form as StepPayBox's key, so an untouched box compares equal there.
  textAtFocus_ = forText.empty() ? name : name + "/" + forText;
  FocusStyle::ComboSelectAll(cboPayBox);
  FocusStyle::LabelBoldOn(lblPayBox);
}

void PayeeBoxDialog::textKeyPress(int& keyAscii, const std::string& text, int selLength) {
  // Any typed character forgets a remembered function key, so an F1 or F3 release acts only after
  // its own press.
  functionKeys_.forget();
  if (keyAscii == kv::key::Back) return;
  const std::size_t length = kv::CharCount(text);
  // At 255 characters a key is refused with a beep unless the selection covers the whole text,
  // which it then replaces. For example, 255 characters with 3 selected refuses the key, while all
  // 255 selected lets it through. Backspace always passes.
  if (length >= kMaxText && static_cast<std::size_t>(selLength) < length) {
    keyAscii = 0;
    kv::backend().Beep();
  }
}

void PayeeBoxDialog::comboKeyDown(int& keyCode, int shift) {
  if (keyCode == kv::key::Up) {
    keyCode = 0;
    // Ctrl+Up steps to the previous payee and plain Up moves to OK; below, Ctrl+Down steps to the
    // next payee and plain Down moves to the for box.
    if (shift == kv::shiftmask::Ctrl) StepPayBox(-1);
    else FocusStyle::SetFocusButtonIfEnabled(cmdPayBox(OkButton));
    return;
  }
  if (keyCode == kv::key::Down) {
    if (shift == kv::shiftmask::Alt) return;  // the combo's own: its drop-down opens the pick list
    keyCode = 0;
    if (shift == kv::shiftmask::Ctrl) StepPayBox(1);
    else FocusStyle::SetFocusTextIfEnabled(txtPayFor);
    return;
  }
  windowKeyDown(keyCode, shift);
}

void PayeeBoxDialog::forKeyDown(int& keyCode, int shift) {
  if (keyCode == kv::key::Up) {
    // In the for box, Up goes back to the combo and Down moves on to List.
    keyCode = 0;
    if (cboPayBox.isShown()) cboPayBox.SetFocus();
    return;
  }
  if (keyCode == kv::key::Down) {
    keyCode = 0;
    FocusStyle::SetFocusButtonIfEnabled(cmdPayBox(ListButton));
    return;
  }
  windowKeyDown(keyCode, shift);
}

void PayeeBoxDialog::windowKeyDown(int& keyCode, int shift) {
  // A key the function-key tracker takes ends the handling here.
  if (functionKeys_.pressed(keyCode, shift)) return;
  functionKeys_.forget();
  switch (keyCode) {
    case kv::key::Home:
      // Home and End jump to the combo or the for box only as hotkeys; otherwise they are left to
      // the control's own editing.
      if (TypedKeys::IsHotkeyContext(shift) && cboPayBox.isShown()) {
        keyCode = 0;
        cboPayBox.SetFocus();
      }
      return;
    case kv::key::End:
      if (TypedKeys::IsHotkeyContext(shift)) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayFor);
      }
      return;
    case kv::key::PageUp:
      keyCode = 0;
      StepPayBox(-1);
      return;
    case kv::key::PageDown:
      keyCode = 0;
      StepPayBox(1);
      return;
    // Every other key may be the print hotkey.
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

// F1 and F3 act on release, and only after their own press in this window.
void PayeeBoxDialog::windowKeyUp(int& keyCode, int) {
  functionKeys_.released(keyCode, [this] { showHelp(); }, [this] { AcceptPayBox(); });
}

// Letters on a focused button.
void PayeeBoxDialog::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  // The letters match the buttons' access keys, with F for the for box; only a letter that is
  // handled is swallowed.
  switch (TypedKeys::KeyAsciiUpper(keyAscii)) {
    case 'F': FocusStyle::SetFocusTextIfEnabled(txtPayFor); break;
    case 'H': showHelp(); break;
    case 'K': AcceptPayBox(); break;
    case 'L': buttonClicked(ListButton); break;
    case 'N': StepPayBox(1); break;
    case 'P': StepPayBox(-1); break;
    case 'U': useSetNumber(); break;
    default: return;
  }
  keyAscii = 0;
}
