// Access keys: the letter a caption marks with "&", the control each such caption leads to, and
// what Alt and a letter do in a window. The desktop backend lets its toolkit deliver the keys and
// follows these rules where the toolkit would differ; the test backend delivers them here. Knows
// nothing of a toolkit.
//
// Alt and a letter, where neither a window key nor a menu title takes it, goes to the controls on
// view, enabled, whose captions mark it (buttons, check boxes, options, labels, frames) and to the
// tabs of tab controls:
// - one such control: a button is pressed (open editors hand their text over first), a check box
//   flips, an option is chosen, a label moves the focus to its field, a frame to its first
//   control, a tab is shown;
// - several: the focus goes round them in tab order, from the control after the focused one,
//   pressing no button and flipping no check box; an option it reaches is chosen all the same, as
//   its own key would choose it, so that the window never shows one choice and keeps another.
#pragma once

#include <string_view>

namespace kv {

class Control;
class Form;
class Frame;
class Label;

// The character a caption marks as its access key ("&x"), upper-cased; 0 when it marks none
// ("&&" shows one "&" and marks nothing).
int AccessKeyOf(std::string_view caption);
// The access key a control's caption gives it as the window shows it: 0 for a label that shows
// its caption as typed (UseMnemonic off), a frame drawn without its border and caption, and
// controls without a caption of their own.
int AccessKeyOf(const Control& control);

// The control a label's access key moves the focus to; nullptr when none follows it. It is the
// control the label stands before: the nearest one that takes the focus in the label's container,
// to its right on its line or below it under its text (only one on view when `onView`: a window
// may place, show and hide its fields after the label). Without one there, the next control made
// after the label (windows declare a label just before its field), unless TabIndex puts that one
// before the label; then the next in the tab order.
Control* LabelTarget(const Label& label, bool onView);
// The control a frame's access key moves the focus to: the first in the frame, in the window's
// tab order, that the user can reach as the window stands now; nullptr when none is.
Control* FrameTarget(const Frame& frame);

// Alt and the key (an upper-case letter, a digit or a sign) pressed in the window, as the header
// says; false when no control took it.
bool PressAccessKey(Form& form, int key);

}  // namespace kv
