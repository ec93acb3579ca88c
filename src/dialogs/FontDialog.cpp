/*
 * Builds the font dialog's controls in code and wires their events, then on load fills the name
 * and size lists and shows the section's saved settings. selectEntry picks a list entry and passes
 * it through applyList, which copies it into the matching text box and the sample. Typing goes
 * through textChanged, which only moves list selections and the sample size. The input mode
 * decides which of the two paths an event takes. accept reads the lists, the size box and the
 * sample's colours into FontSettings, saves them through FontPreference and hides the window.
 */
#include "dialogs/FontDialog.h"

#include <cmath>

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/NumberKeyFilters.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/ColourChoice.h"
#include "dialogs/FontLists.h"
#include "dialogs/FontPreference.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace {

// Each value is also the index of that part's label, text box and list in the control arrays;
// label 6 (colour) has no list, since colours come from buttons 4 and 5.
enum List { Name = 1, Style = 2, Size = 3, Alignment = 4, Underline = 5 };
namespace FontButton {
enum : int { OK = 1, Cancel = 2, Help = 3, TextColour = 4, BackColour = 5 };
}  // namespace FontButton
constexpr const char* kFontSection = "Font";
// The order is used as an index in both directions: showSettings picks (bold ? 2 : 0) + (italic ?
// 1 : 0), and accept reads list index 1 as italic, 2 as bold and 3 as both; e.g. bold without
// italic gives index 2.
const char* const kStyles[] = {"Reqular", "Italic", "Bold", "Bold Italic"};

// Whatever kv::Val returns for the text, or 0 when it throws; callers treat 0 or less as no size.
double LeadingNumber(const std::string& text) {
  try {
    return kv::Val(text);
  } catch (const kv::RuntimeError&) {
    return 0;
  }
}

}  // namespace

FontDialog::FontDialog() : kv::Form("frmFont") {
  Caption = "Font";
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 6810, 4890);
  struct Column {
    int index;
    const char* caption;
    int left, width;
    const char* tip;
  };
  // The three columns share one layout: the label at top 120, the text box at 360 and the list at
  // 720, each as wide as its column.
  const Column columns[] = {{Name, "&Font:", 120, 2535, "Set Font Name"},
                            {Style, "F&ont Style:", 2880, 2535, "Set Font Style"},
                            {Size, "&Size:", 5640, 1095, "Set Font Size"}};
  for (const Column& c : columns) {
    lblFont.add(c.index).Caption = c.caption;
    lblFont(c.index).Move(c.left, 120, c.width, 240);
    txtFont.add(c.index).Move(c.left, 360, c.width, 315);
    txtFont(c.index).ToolTipText = c.tip;
    lstFont.add(c.index).Move(c.left, 720, c.width, 1035);
    lstFont(c.index).ToolTipText = c.tip;
  }
  // Only the name list is sorted; the style, underline and alignment lists keep the order they are
  // added in, because accept turns their list indexes into codes.
  lstFont(Name).Sorted = true;
  for (const char* s : kStyles) lstFont(Style).AddItem(s);
  lblFont.add(Underline).Caption = "&Underline:";
  lblFont(Underline).Move(120, 1920, 2535, 240);
  lstFont.add(Underline).Move(120, 2160, 2535, 645);
  lstFont(Underline).ToolTipText = "Set Underline";
  // Index 0, 1 and 2 here become 1, 0 and -1 in accept's kUnderline table.
  for (const char* s : {"(As is)", "None", "Single"}) lstFont(Underline).AddItem(s);
  lblFont.add(6).Caption = "Color:";
  lblFont(6).Move(2880, 1920, 2535, 240);
  lblFont.add(Alignment).Caption = "Alig&nment:";
  lblFont(Alignment).Move(5640, 1920, 1095, 240);
  lstFont.add(Alignment).Move(5640, 2160, 1095, 840);
  lstFont(Alignment).ToolTipText = "Set Alignmnet";
  // Index 0 to 3 here become -1, 1, 4 and 7 in accept's kAlignment table.
  for (const char* s : {"(As is)", "Left", "Center", "Right"}) lstFont(Alignment).AddItem(s);
  fraSample.Caption = "Sample";
  fraSample.ToolTipText = "Preview sample of formated text";
  fraSample.Move(120, 3120, 6615, 1150);
  lblSample.Container = &fraSample;
  lblSample.Caption = "AaBbCcYyZz";
  lblSample.BorderStyle = 1;
  lblSample.ToolTipText = "Preview Sample of Formatted Text";
  lblSample.Move(120, 240, 6375, 800);
  struct ButtonSpec {
    int index;
    const char* caption;
    int left, top, width;
    const char* tip;
  };
  const ButtonSpec buttons[] = {{FontButton::OK, "O&K", 3000, 4440, 1095, "Apply Formating and Close Window"},
                                {FontButton::Cancel, "&Cancel", 4320, 4440, 1095, ""},
                                {FontButton::Help, "&Help", 5640, 4440, 1095, ""},
                                {FontButton::TextColour, "&Text Color...", 2880, 2160, 2535, "Set Color of Text"},
                                {FontButton::BackColour, "&Background Color...", 2880, 2640, 2535, "Set Color for Background"}};
  for (const ButtonSpec& b : buttons) {
    auto& button = cmdFont.add(b.index);
    button.Caption = b.caption;
    button.ToolTipText = b.tip;
    button.Move(b.left, b.top, b.width, 375);
  }
  // Enter presses OK and Esc presses Cancel.
  cmdFont(FontButton::OK).Default = true;
  cmdFont(FontButton::Cancel).Cancel = true;

  // Focus on a text box sets input mode 1. When applyList writes a text box in mode 2, its Change
  // event is ignored, so a list click does not feed back into textChanged.
  txtFont.wire([this](kv::TextBox& t, int i) {
    t.GotFocus = [this, &t, i] {
      inputMode_ = 1;
      FocusStyle::LabelBoldOn(lblFont(i));
      FocusStyle::TextBoxSelectAll(t);
    };
    t.LostFocus = [this, i] { FocusStyle::LabelBoldOff(lblFont(i)); };
    t.Change = [this, i] {
      if (inputMode_ == 1) textChanged(i);
    };
    if (i == Size) t.KeyPress = [this, &t](int& k) { NumberKeyFilters::NumericKeyPress(k, t, 3); };
  });
  // Focus on a list sets mode 2. When typing moves a list's selection in mode 1, the Click does
  // not apply the entry. Code that sets a selection outside mode 2 must call applyList itself, as
  // selectEntry does.
  lstFont.wire([this](kv::ListBox& l, int i) {
    l.GotFocus = [this, i] {
      inputMode_ = 2;
      FocusStyle::LabelBoldOn(lblFont(i));
    };
    l.LostFocus = [this, i] { FocusStyle::LabelBoldOff(lblFont(i)); };
    l.Click = [this, i] {
      if (inputMode_ == 2) applyList(i);
    };
  });
  cmdFont.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdFont_Click(i); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    // The pointer over a button makes only that button bold; Form_MouseMove clears them all when
    // the pointer is over the form itself.
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

void FontDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kFontSection, *this, false, true);
  // With an option off, its list is disabled but still filled. showSettings still selects "(As
  // is)" there, since LoadFontSettings gives the as-is codes for options that are off.
  if (!FontPreference::FontUnderlineOption()) {
    lblFont(Underline).Enabled = false;
    FocusStyle::DisableListBox(lstFont(Underline));
  }
  if (!FontPreference::FontAlignmentOption()) {
    lblFont(Alignment).Enabled = false;
    FocusStyle::DisableListBox(lstFont(Alignment));
  }
  // Mode 1 writes the loading count into the name label, so the label's caption is set back
  // afterwards.
  FontLists::LoadFontNameList(lstFont(Name), 1, &lblFont(Name));
  lblFont(Name).Caption = "&Font:";
  FontLists::FillFontSizeList(lstFont(Size));
  // Runs after the lists are filled, so the saved name and size can be found among their entries.
  showSettings();
}

void FontDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kFontSection, *this); }

void FontDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void FontDialog::selectEntry(int list, const std::string& text) {
  // A text not in the list (e.g. a font this printer lacks) leaves the selection and the sample as
  // they were.
  int index = lstFont(list).items().find(text, false);
  if (index < 0) return;
  lstFont(list).ListIndex(index);
  applyList(list);
}

void FontDialog::showSettings() {
  FontPreference::FontSettings s;
  FontPreference::LoadFontSettings(FontPreference::CurrentSection(), s);
  if (!s.name.empty()) selectEntry(Name, s.name);
  selectEntry(Style, kStyles[(s.bold ? 2 : 0) + (s.italic ? 1 : 0)]);
  // A saved size of 0 leaves the size box empty.
  if (s.size > 0) {
    txtFont(Size).Text = std::to_string(s.size);
    textChanged(Size);
  }
  // The codes follow FontPreference: 1 as is, 0 none, -1 single. Any other value shows a message
  // and falls back to "(As is)".
  switch (s.underline) {
    case -1: selectEntry(Underline, "Single"); break;
    case 0: selectEntry(Underline, "None"); break;
    case 1: selectEntry(Underline, "(As is)"); break;
    default:
      kv::MsgBox("Cell underline not define" + kv::StrForm(s.underline), kv::mb::OKOnly);
      selectEntry(Underline, "(As is)");
  }
  lblSample.ForeColor = s.textColour;
  lblSample.BackColor = s.backColour;
  // Several grid codes share one entry, e.g. 3, 4 and 5 all select "Center". Any other code shows
  // a message and selects nothing.
  switch (s.alignment) {
    case -1: selectEntry(Alignment, "(As is)"); break;
    case 0:
    case 1:
    case 2:
    case 9: selectEntry(Alignment, "Left"); break;
    case 3:
    case 4:
    case 5: selectEntry(Alignment, "Center"); break;
    case 6:
    case 7:
    case 8: selectEntry(Alignment, "Right"); break;
    default: kv::MsgBox("Cell alignment not define" + kv::StrForm(s.alignment), kv::mb::OKOnly);
  }
}

// In mode 0 or 1 this is reached only through selectEntry. The loop only repeats when the user
// answers Retry after an error.
void FontDialog::applyList(int list) {
  kv::ListBox& l = lstFont(list);
  if (l.ListIndex() < 0) return;
  const std::string entry = l.List(l.ListIndex());
  while (true) {
    try {
      switch (list) {
        case Name:
          txtFont(Name).Text = entry;
          lblSample.FontName = entry;
          break;
        case Style:
          txtFont(Style).Text = entry;
          lblSample.FontBold = entry == "Bold" || entry == "Bold Italic";
          lblSample.FontItalic = entry == "Italic" || entry == "Bold Italic";
          break;
        case Size:
          txtFont(Size).Text = entry;
          lblSample.FontSize = LeadingNumber(txtFont(Size).Text());
          break;
        case Alignment:
          if (entry == "Left") lblSample.Alignment = kv::align::Left;
          if (entry == "Center") lblSample.Alignment = kv::align::Center;
          if (entry == "Right") lblSample.Alignment = kv::align::Right;
          break;
        case Underline:
          // "(As is)" leaves the underline flag as it was; "None" clears it and "Single" sets it.
          if (entry != "(As is)") sampleUnderlined_ = entry == "Single";
          break;
      }
      return;
    } catch (const kv::RuntimeError& e) {
      // A value the sample refuses is passed over.
      if (e.number() == kv::err::InvalidPropertyValue) return;
      // Abort and Ignore both leave without applying; Retry runs the whole switch again.
      int answer = kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" + Caption(),
                              kv::mb::AbortRetryIgnore);
      if (answer != kv::mb::Retry) return;
    }
  }
}

// Name and style select the first list entry starting with the typed text. A size above 0 selects
// the size list's matching entry, and below 100 also sets the sample; e.g. "14" does both, while
// "120" does neither.
void FontDialog::textChanged(int box) {
  const std::string text = txtFont(box).Text();
  if (box == Name || box == Style) {
    FocusStyle::ListBoxSelectPrefix(text, lstFont(box));
    return;
  }
  double size = LeadingNumber(text);
  if (size <= 0) return;
  int index = lstFont(Size).items().find(text, false);
  if (index >= 0) lstFont(Size).ListIndex(index);
  if (size < 100) lblSample.FontSize = size;
}

// The name comes from the list's selection, not the text box, so a typed name with no list
// selection saves an empty name, meaning keep the current font.
void FontDialog::accept() {
  FontPreference::SetFontApplied(true);
  FontPreference::FontSettings s;
  kv::ListBox& names = lstFont(Name);
  s.name = names.ListIndex() >= 0 ? names.List(names.ListIndex()) : std::string();
  int style = lstFont(Style).ListIndex();
  s.bold = style == 2 || style == 3;
  s.italic = style == 1 || style == 3;
  // Rounded before saving, e.g. 10.6 becomes 11; 0 or less saves 0, meaning keep the current size.
  double size = std::round(LeadingNumber(txtFont(Size).Text()));
  s.size = size > 0 ? static_cast<int>(size) : 0;
  // No selection counts as "(As is)" (1).
  static constexpr int kUnderline[] = {1, 0, -1};
  int underline = lstFont(Underline).ListIndex();
  s.underline = underline >= 0 ? kUnderline[underline] : 1;
  // Left, centre and right as codes that read back to the same entries.
  static constexpr int kAlignment[] = {-1, 1, 4, 7};
  int alignment = lstFont(Alignment).ListIndex();
  // No selection gives -1 (as is). For example, "Center" is index 2, saved as 4, which
  // showSettings reads back as "Center".
  s.alignment = alignment >= 0 ? kAlignment[alignment] : -1;
  // A negative colour is saved as 0 for text and 0xFFFFFF for background, the same defaults
  // LoadFontSettings uses.
  s.textColour = lblSample.ForeColor() < 0 ? 0 : lblSample.ForeColor();
  s.backColour = lblSample.BackColor() < 0 ? 0xFFFFFF : lblSample.BackColor();
  FontPreference::SaveFontSettings(s);
  // Only hides; ShowFontDialog unloads the window after the modal Show returns.
  Hide();
}

void FontDialog::cmdFont_Click(int index) {
  switch (index) {
    case FontButton::OK: accept(); break;
    case FontButton::Cancel: Hide(); break;
    case FontButton::Help: HelpPages::ShowHelpForForm(*this); break;
    case FontButton::TextColour:
    case FontButton::BackColour: {
      bool text = index == FontButton::TextColour;
      long colour = text ? lblSample.ForeColor() : lblSample.BackColor();
      // The colour picker starts from black text or a white background when the sample's colour is
      // negative.
      if (colour < 0) colour = text ? 0 : 0xFFFFFF;
      bool cancelled = true;
      // cancelled starts true, so the sample keeps its colour unless ChooseColor reports a choice.
      ColourChoice::ChooseColor(CommonDialog1, colour, cancelled);
      if (cancelled) break;
      if (text)
        lblSample.ForeColor = colour;
      else
        lblSample.BackColor = colour;
      break;
    }
  }
}
