// The three-button question: OK, Cancel and a third button whose caption the caller sets. The
// answer travels in Tag: "1" OK, "2" Cancel, "3" the third button; a window closed with its close
// box leaves Tag empty. AlertB3 sizes, fills, shows and unloads it: sized on a notional screen of
// 80 x 25 character cells, and shown over the window that asks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class ThreeButtonQuestionWindow : public kv::Form {
 public:
  ThreeButtonQuestionWindow();

  kv::ControlArray<kv::CommandButton> cmdAlertB3{*this, "cmdAlertB3"};
  kv::Label lblAlertB3{*this, "lblAlertB3"};

  void Form_Resize() override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  // Shows the message's lines left-aligned in a block centred in the window (a name indented under
  // its heading stays under it), the window widened where the block is wider than its cells.
  void ShowMessage(const std::string& text);
  // Centres the window over the one it is opened from, inside the screen.
  void PlaceOver(const kv::Form& opener);

 private:
  void clearBold();
  int textBlockWidth_ = 0;  // twips; 0 while no message was measured
};

namespace ThreeButtonQuestion {

// OK, Cancel and a third button with the caller's caption (it may hold an "&"): 1 OK, 2 Cancel,
// 3 the third button, 0 when the window was closed with its close box. The window is sized to
// the text; a text needing more than 129 lines is error 6 (overflow), as the cell arithmetic is
// 16-bit. A button whose command the program cannot carry out yet is shown disabled.
std::int16_t AlertB3(const std::string& text, const std::string& thirdCaption, bool okEnabled = true,
                     bool thirdEnabled = true);
// The cell box of a text on the 80 x 25 cell screen: only the coordinates passed as 0 are
// computed. Lines are cut at CR LF; long lines count as wrapped at the box's width (at most 78).
void AlertBoxLayout(const std::string& text, std::int16_t minWidth, std::int16_t& top, std::int16_t& left,
                    std::int16_t& bottom, std::int16_t& right);

}  // namespace ThreeButtonQuestion
