// The simple intrinsic controls: command button, label, text box, check box, option button,
// frame, image, scroll bar, line and timer. Each is plain state plus events; a backend draws it
// from its properties and reports the user's actions through the `user...` functions, which
// change the state as the user did and fire the events the program's windows expect.
// List controls (combo and list box), the picture box, menus and the common controls have
// headers of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

// Alignment of label and text-box text.
namespace align {
inline constexpr int Left = 0, Right = 1, Center = 2;
}  // namespace align

class CommandButton : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::CommandButton; }

  Property<std::string> Caption{this};
  // Enter anywhere in the window presses the Default button, Esc the Cancel button.
  Property<bool> Default{this}, Cancel{this};
  // The button abandons what the window holds (a Cancel): pressing it (a click, its access key,
  // Esc) closes the window's open editors without their text, where any other button takes their
  // text first and is not pressed when it is refused (Form::EditsBeforePress).
  Property<bool> DiscardsEdits{this};
  // Setting Value to True runs Click, as pressing the button does; it reads False again after.
  Property<bool> Value{this, false, [](PropertyOwner& o) { static_cast<CommandButton&>(o).valueSet(); }};
  Property<std::string> Picture{this};

  bool isDefaultButton() const override { return Default(); }
  bool isCancelButton() const override { return Cancel(); }
  bool keepsEnter() const override { return true; }
  std::string captionText() const override { return Caption(); }
  void copyPropertiesFrom(const Control& other) override;

  // The user pressed the button (mouse, Space, or Enter on the focused button).
  void userClick();

 private:
  void valueSet();
};

class Label : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::Label; }

  Property<std::string> Caption{this};
  Property<int> Alignment{this, align::Left};
  Property<bool> AutoSize{this}, WordWrap{this};
  Property<int> BorderStyle{this, 0}, BackStyle{this, 1};  // BackStyle 0 transparent
  // True: "&" marks the access key ("&&" shows one "&"). False: the caption shows as it stands,
  // for labels that show a message or a name as typed ("Smith & Sons").
  Property<bool> UseMnemonic{this, true};

  bool canTakeFocus() const override { return false; }
  std::string captionText() const override { return Caption(); }
  void copyPropertiesFrom(const Control& other) override;
};

class TextBox : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::TextBox; }

  // A program write puts the caret at the start and runs Change.
  Property<std::string> Text{this, {}, [](PropertyOwner& o) { static_cast<TextBox&>(o).textSet(); }};
  Property<std::string> PasswordChar{this};  // "" or one character shown for each typed one
  Property<int> MaxLength{this, 0};          // 0: no limit; limits typing only
  Property<bool> MultiLine{this}, Locked{this};
  Property<int> ScrollBars{this, 0};  // 0 none, 1 horizontal, 2 vertical, 3 both
  Property<int> Alignment{this, align::Left};
  Property<int> BorderStyle{this, 1};

  // Selection in characters; setting one clamps it to the text.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SelStart(int start);
  void SelLength(int length);
  std::string SelText() const;
  // Replaces the selection by the text (runs Change); the caret goes after it.
  void SelText(const std::string& text);

  std::function<void()> Change;

  bool keepsEnter() const override { return MultiLine(); }
  void copyPropertiesFrom(const Control& other) override;

  // The user typed one character (after KeyPress let it through): it replaces the selection,
  // unless the box is locked or full. Backspace (8) deletes. Returns whether the text changed.
  bool userTypedChar(char32_t ch);
  // The widget's text was edited by the user: takes it and the caret, runs Change.
  void userEdited(const std::string& text, int caret);

 private:
  void textSet();
  void clampSelection();
  int selStart_ = 0, selLength_ = 0;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::CheckBox; }

  Property<std::string> Caption{this};
  // 0 unchecked, 1 checked, 2 grey. A program write that changes it runs Click.
  Property<int> Value{this, 0, [](PropertyOwner& o) { static_cast<CheckBox&>(o).fire(); }};
  Property<int> Alignment{this, align::Left};

  std::string captionText() const override { return Caption(); }
  void copyPropertiesFrom(const Control& other) override;
  // A click flips unchecked and checked (grey becomes unchecked).
  void userClick();

 private:
  void fire() {
    if (Click) Click();
  }
};

// Options with the same window and container form one group: setting one clears the others.
// The option the focus reaches by a key is the chosen one (Control::SetFocus); Tab stops only at
// the chosen option of a group (Form::tabOrder).
class OptionButton : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::OptionButton; }

  Property<std::string> Caption{this};
  // Setting True clears the rest of the group and runs Click.
  Property<bool> Value{this, false, [](PropertyOwner& o) { static_cast<OptionButton&>(o).valueSet(); }};
  Property<int> Alignment{this, align::Left};

  std::string captionText() const override { return Caption(); }
  void copyPropertiesFrom(const Control& other) override;
  void userClick();
  // An arrow key the option's KeyDown let through: Up and Left take the focus to the option before
  // it in its group (in tab order, round from the first to the last), Down and Right to the one
  // after it, and choose that one. The options the user cannot reach (hidden, disabled) are passed
  // over; another key does nothing.
  void userArrowKey(int keyCode);
  // The options of its window in its container, in tab order, itself among them.
  std::vector<OptionButton*> group() const;

 protected:
  void focusSet() override;

 private:
  void valueSet();
};

class Frame : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::Frame; }
  Property<std::string> Caption{this};
  Property<int> BorderStyle{this, 1};
  bool canTakeFocus() const override { return false; }
  std::string captionText() const override { return Caption(); }
};

class Image : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::Image; }
  // A picture resource name or file path; "" for none.
  Property<std::string> Picture{this};
  Property<bool> Stretch{this};
  Property<int> BorderStyle{this, 0};
  bool canTakeFocus() const override { return false; }
  void copyPropertiesFrom(const Control& other) override;
};

class ScrollBar : public Control {
 public:
  // vertical: a vertical scroll bar (VScrollBar), else horizontal.
  ScrollBar(Form& form, std::string name, int index = -1, bool vertical = true)
      : Control(form, std::move(name), index), vertical_(vertical) {}
  ControlKind kind() const override { return ControlKind::ScrollBar; }
  bool vertical() const { return vertical_; }

  Property<int> Min{this, 0}, Max{this, 32767}, SmallChange{this, 1}, LargeChange{this, 1};
  // A program write runs Change; a value outside Min..Max is error 380.
  Property<int> Value{this, 0, [](PropertyOwner& o) { static_cast<ScrollBar&>(o).fireChange(); }};
  void setValue(int v);  // Value with the range check

  std::function<void()> Change, Scroll;

  void copyPropertiesFrom(const Control& other) override;
  // The user dragged the thumb (Scroll) or let it go / clicked an arrow or the track (Change).
  void userScroll(int value, bool finished);

 private:
  void fireChange() {
    if (Change) Change();
  }
  bool vertical_;
};

class Line : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::Line; }
  Property<int> X1{this}, Y1{this}, X2{this}, Y2{this};  // twips
  Property<long> BorderColor{this, 0};
  Property<int> BorderWidth{this, 1}, BorderStyle{this, 1};
  bool canTakeFocus() const override { return false; }
};

// A timer runs while its window is loaded, Enabled is set and Interval (ms) is above 0; each
// interval the backend runs Timer. Changing Interval or Enabled restarts the count.
class TimerControl : public Control {
 public:
  using Control::Control;
  ~TimerControl() override;
  ControlKind kind() const override { return ControlKind::Timer; }

  Property<int> Interval{this, 0};
  std::function<void()> Timer;

  bool running() const { return running_; }
  bool canTakeFocus() const override { return false; }
  void propertyChanged() override;
  void formLoadStateChanged() override;
  // Called by the backend when an interval has passed.
  void fire() {
    if (running_ && Timer) Timer();
  }

 private:
  void update();
  bool running_ = false;
  int interval_ = 0;
};

}  // namespace kv
