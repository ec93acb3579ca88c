/*
 * Shows a modal question with OK, Cancel and a caller-captioned third button, and returns which
 * one was pressed. AlertB3 gets a box in character cells from AlertBoxLayout, turns it into twips
 * at 120 per column and 240 per row, and loads the window. It sets the buttons, and ShowMessage
 * measures the text, widens the window if needed and calls Form_Resize to lay out the label and
 * buttons. Each button's Click writes its index into Tag and hides the window, which ends the
 * modal Show. AlertB3 then reads Tag and unloads the window.
 */
#include "desktop/ThreeButtonQuestion.h"

#include <algorithm>
#include <cmath>

#include "base/Edition.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"

ThreeButtonQuestionWindow::ThreeButtonQuestionWindow() : Form("frmAlertB3") {
  BorderStyle = 2;
  MinButton = false;
  MaxButton = false;
  KeyPreview = true;  // keys typed on a button reach the window's handler
  Move(1680, 1110, 6615, 3345);
  struct Design {
    int index, left;
    const char* caption;
  };
  // Indexes 1 to 3 are the answer numbers, and TabIndex 0 to 2 makes the tab order follow them.
  for (Design d : {Design{1, 4320, "O&K"}, Design{2, 5520, "Cancel"}, Design{3, 108, "&B3"}}) {
    kv::CommandButton& b = cmdAlertB3.add(d.index);
    b.Caption = d.caption;
    b.Move(d.left, 2880, 972, 372);
    b.TabIndex = d.index - 1;
  }
  cmdAlertB3(1).Default = true;
  cmdAlertB3(2).Cancel = true;
  lblAlertB3.Move(0, 120, 1215, 495);
  lblAlertB3.Alignment = kv::align::Center;
  lblAlertB3.FontName = "MS Sans Serif";
  lblAlertB3.FontSize = 9.75;
  lblAlertB3.WordWrap = true;
  lblAlertB3.UseMnemonic = false;  // the question quotes names as they were typed ("Smith & Sons")

  cmdAlertB3.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] {
      // Hide rather than Unload, so that Tag can still be read after the modal Show returns.
      Tag = std::to_string(index);
      Hide();
    };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    // Every button loses its bold first, so only the button under the pointer is bold.
    b.MouseMove = [this, &b](int, int, float, float) {
      clearBold();
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

void ThreeButtonQuestionWindow::clearBold() {
  FocusStyle::ResetButtonsBold(*this);
}

void ThreeButtonQuestionWindow::Form_Resize() {
  // WindowState 1 is minimised, where there is nothing to lay out.
  if (WindowState() == 1) return;
  int frameH = Height() - ScaleHeight(), frameW = Width() - ScaleWidth();
  // The client area is held to at least one button row plus 960 twips; the width must fit the
  // third button where it stands plus OK, Cancel and 480 twips.
  int minHeight = cmdAlertB3(1).Height() + 960 + frameH;
  int minWidth = cmdAlertB3(3).Width() + cmdAlertB3(3).Left() + cmdAlertB3(1).Width() + cmdAlertB3(2).Width() + 480 + frameW;
  if (Height() < minHeight) Height = minHeight;
  if (Width() < minWidth) Width = minWidth;
  // The button row sits 120 twips above the client bottom, and the label fills the space above it.
  int top = ScaleHeight() - 120 - cmdAlertB3(2).Height();
  lblAlertB3.Height = top;
  // Centres the measured block, for example a client of 6000 and a block of 4000 give left 1000
  // and width 5000. A block wider than the client starts at 0.
  if (textBlockWidth_ > 0) lblAlertB3.Left = std::max((ScaleWidth() - textBlockWidth_) / 2, 0);
  lblAlertB3.Width = ScaleWidth() - lblAlertB3.Left();
  // Cancel's left is 1200 twips in from the outer width, and OK's is 1200 left of Cancel.
  cmdAlertB3(2).Move(Width() - 1200, top);
  cmdAlertB3(1).Move(cmdAlertB3(2).Left() - 1200, top);
  cmdAlertB3(3).Top = top;
}

void ThreeButtonQuestionWindow::Form_KeyPress(int& KeyAscii) {
  int key = TypedKeys::KeyAsciiUpper(KeyAscii);
  // Only letters are matched; the first enabled button with that accelerator is pressed, and later
  // ones with the same letter are not tried.
  if (key < 'A' || key > 'Z') return;
  for (int i = 1; i <= 3; ++i) {
    if (TextEdits::GetAcceleratorKey(cmdAlertB3(i)) == key && cmdAlertB3(i).Enabled()) {
      cmdAlertB3(i).Value = true;
      return;
    }
  }
}

void ThreeButtonQuestionWindow::Form_MouseMove(int, int, float, float) { clearBold(); }

void ThreeButtonQuestionWindow::ShowMessage(const std::string& text) {
  const kv::FontSpec font{lblAlertB3.FontName(), lblAlertB3.FontSize(), lblAlertB3.FontBold(), lblAlertB3.FontItalic()};
  double widest = 0;
  // The condition start <= size measures the empty piece after a final CR LF, and one empty line
  // for an empty text. The loop ends when start passes size by 2.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    widest = std::max(widest, kv::backend().TextWidth(text.substr(start, end - start), font));
    start = end + 2;
  }
  // A pixel more than measured, as a line drawn a fraction wider than its room would wrap.
  textBlockWidth_ = static_cast<int>(std::ceil(widest)) + kv::TwipsPerPixel;
  lblAlertB3.Alignment = kv::align::Left;
  lblAlertB3.Caption = text;
  // No wider than the widest box of cells (78 and a margin on either side): longer lines wrap.
  constexpr int kMargins = 2 * 120, kWidest = 80 * 120;
  const int frame = Width() - ScaleWidth();
  // The window is only ever widened. For example, a 12000 block with a 6000 client gives
  // min(12240, 9600) = 9600, while a client already wider than 9600 keeps its width.
  if (textBlockWidth_ + kMargins > ScaleWidth())
    Width = std::min(textBlockWidth_ + kMargins, std::max(kWidest, ScaleWidth())) + frame;
  Form_Resize();
}

void ThreeButtonQuestionWindow::PlaceOver(const kv::Form& opener) {
  const int left = opener.Left() + (opener.Width() - Width()) / 2, top = opener.Top() + (opener.Height() - Height()) / 2;
  // The max with 0 keeps the clamp's upper bound valid when the window is larger than the screen,
  // which puts it at 0.
  Move(std::clamp(left, 0, std::max(kv::ScreenWidth() - Width(), 0)),
       std::clamp(top, 0, std::max(kv::ScreenHeight() - Height(), 0)));
}

namespace ThreeButtonQuestion {

void AlertBoxLayout(const std::string& text, std::int16_t minWidth, std::int16_t& top, std::int16_t& left,
                    std::int16_t& bottom, std::int16_t& right) {
  std::string copy = text;
  // With a CR LF always at the end, the find in the loop below never fails and the last line
  // counts like the others.
  if (copy.size() < 2 || copy.compare(copy.size() - 2, 2, "\r\n") != 0) copy += "\r\n";
  int lines = 0, width = 0;
  for (std::size_t start = 0; start < copy.size();) {
    std::size_t end = copy.find("\r\n", start);
    width = std::max(width, static_cast<int>(kv::CharCount(std::string_view(copy).substr(start, end - start))));
    ++lines;
    start = end + 2;
  }
  // The minimum is applied first, so 78 wins over a larger minWidth.
  width = std::min(std::max(width, static_cast<int>(minWidth)), 78);
  // Room for long lines that the label wraps.
  double quotient = static_cast<double>(kv::CharCount(text)) / width;
  // The quotient counts every character of the text, CR LF included. For example, one
  // 200-character line gives width 78 and 200/78 = 2.56, which rounds to 3 lines. That gives top
  // (26-3)/2 = 11, left 1, bottom 15 and right 80.
  if (quotient > lines) lines = static_cast<int>(kv::RoundHalfEven(quotient));
  if (top == 0) top = static_cast<std::int16_t>((26 - lines) / 2);
  if (left == 0) left = static_cast<std::int16_t>((81 - width) / 2);
  if (bottom == 0) bottom = static_cast<std::int16_t>(top + lines + 1);
  if (right == 0) right = static_cast<std::int16_t>(left + width + 1);
}

std::int16_t AlertB3(const std::string& text, const std::string& thirdCaption, bool okEnabled, bool thirdEnabled) {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  auto captionLength = static_cast<int>(kv::CharCount(thirdCaption));
  // Adding 34 cells to the caption length keeps room for the row of three buttons.
  AlertBoxLayout(text, static_cast<std::int16_t>(captionLength + 34), top, left, bottom, right);
  auto twips16 = [](long v) {
    // The cell arithmetic is held to 16 bits, and any twips value outside that range raises
    // overflow.
    if (v > 32767 || v < -32768) throw kv::RuntimeError(kv::err::Overflow);
    return static_cast<int>(v);
  };
  // Taken before the new window loads, so the result is the window that asks.
  kv::Form* opener = kv::ActiveForm();
  ThreeButtonQuestionWindow window;
  window.Load();
  window.Caption = Edition::ProductName;
  // The example box above gives left 0, top 2400, width 9600 and a height of (15-11+6)*240 = 2400.
  // The 6 extra rows hold the buttons and the caption bar.
  window.Move(twips16((left - 1) * 120L), twips16((top - 1) * 240L), twips16((right - left + 1) * 120L),
              twips16((bottom - top + 6) * 240L));
  window.cmdAlertB3(1).Enabled = okEnabled;
  window.cmdAlertB3(3).Enabled = thirdEnabled;
  window.cmdAlertB3(3).Caption = thirdCaption;
  // The third button is the caption's length plus 3 cells wide.
  window.cmdAlertB3(3).Width = twips16((captionLength + 3) * 120L);
  window.lblAlertB3.Width = window.Width();
  window.ShowMessage(text);
  if (opener && opener->Visible()) window.PlaceOver(*opener);
  window.Show(kv::vbModal);
  // A window closed with its close box leaves Tag empty, which gives 0.
  auto answer = static_cast<std::int16_t>(kv::Val(window.Tag()));
  window.Unload();
  return answer;
}

}  // namespace ThreeButtonQuestion
