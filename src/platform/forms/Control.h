// The base of every control a window holds: geometry in twips, the properties all controls share,
// focus, and the events all controls share. A control belongs to one Form, registers itself there
// on construction (so the form knows its controls in declaration order), and is drawn by whatever
// view the backend attaches. Control-specific properties and events live in the derived classes.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/Property.h"

namespace kv {

class Form;

// Key codes and shift bits of the key events.
namespace key {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19;
inline constexpr int Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
inline constexpr int F9 = 120, F10 = 121, F11 = 122, F12 = 123;
inline constexpr int Add = 107, Subtract = 109;
inline constexpr int ContextMenu = 93;  // the menu key beside the right Ctrl
}  // namespace key
namespace shiftmask {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}  // namespace shiftmask
namespace mousebutton {
inline constexpr int Left = 1, Right = 2, Middle = 4;
}  // namespace mousebutton

enum class ControlKind {
  CommandButton, Label, TextBox, ComboBox, ListBox, CheckBox, OptionButton, Frame, PictureBox, Image,
  ScrollBar, Timer, Menu, Line, Toolbar, StatusBar, ProgressBar, TreeView, ListView, ImageList,
  TabStrip, SpreadGrid, FlexGrid, PreviewPane,
};

// What a backend attaches to a control to draw it.
class ControlView {
 public:
  virtual ~ControlView() = default;
  // The control's state changed: show it again.
  virtual void sync() = 0;
  // Only what the control holds changed (a tree's nodes, its selection), not its place, font,
  // colours or visibility: a tree of thousands of nodes asks for this once per node.
  virtual void contentChanged() { sync(); }
};

class Control : public PropertyOwner {
 public:
  // index: the element number in a control array, -1 for a single control.
  Control(Form& form, std::string name, int index = -1);
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual ControlKind kind() const = 0;
  Form& form() const { return form_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }

  // Geometry in twips, relative to the container (the window's client area unless Container is set).
  Property<int> Left{this}, Top{this}, Width{this}, Height{this};
  Property<bool> Visible{this, true}, Enabled{this, true}, TabStop{this, true};
  Property<int> TabIndex{this};
  Property<std::string> Tag{this}, ToolTipText{this};
  Property<std::string> FontName{this};
  Property<double> FontSize{this, 0.0};  // 0: the window's font size
  Property<bool> FontBold{this}, FontItalic{this};
  Property<long> BackColor{this, -1}, ForeColor{this, -1};  // -1: the system colour
  // The frame, picture box or tab that holds this control; nullptr for the window itself.
  Property<Control*> Container{this, nullptr};
  // Drag and drop (platform/forms/DragDrop.h): DragMode 1 (automatic) starts a drag when the
  // user presses the left button on the control, which then sees no mouse events of that press;
  // 0 (manual) only by Drag. DragIcon: the picture shown while the control is dragged ("" the
  // desktop's drag cursor).
  Property<int> DragMode{this, 0};
  Property<std::string> DragIcon{this};

  void Move(int left, int top, int width = -1, int height = -1);
  // Error 5 when the control is disabled or hidden, as the runtime raises it; the focus helpers
  // of the program test Enabled first. An option button given the focus so is chosen (its Click
  // runs), as the desktop chooses an option that the focus reaches by a key: its letter, Home,
  // End, an arrow.
  void SetFocus();
  // The focus alone, choosing nothing: Tab onto an option of a group where none is chosen, or the
  // focus put on an option for the user to choose one.
  void focusWithoutChoosing();
  bool HasFocus() const;
  // Brings the control in front of its siblings (0) or behind them (1).
  void ZOrder(int position = 0);
  // How the control was last stacked: above 0 brought to the front (later is higher), below 0
  // sent to the back, 0 never; for views.
  long long zOrderStamp() const { return zStamp_; }
  // Drag: 0 cancels the drag, 1 begins dragging this control, 2 drops it where the pointer is.
  void Drag(int action = 1);
  // Repaints the control now.
  void Refresh() { propertyChanged(); }

  // Events shared by controls. Key handlers may change the key or swallow it by setting it to 0.
  std::function<void()> Click, DblClick, GotFocus, LostFocus;
  std::function<void(int& KeyCode, int Shift)> KeyDown, KeyUp;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown, MouseMove, MouseUp;
  // Drag and drop between controls; State 0 enter, 1 leave, 2 over.
  std::function<void(Control* Source, float X, float Y, int State)> DragOver;
  std::function<void(Control* Source, float X, float Y)> DragDrop;

  // Whether the user sees the control: it and every container visible, and on the shown page of a
  // tab control. Likewise whether it and every container are enabled.
  bool isShown() const;
  bool isEnabledInChain() const;
  // Whether this kind of control can hold the focus at all (labels, frames, lines, timers do not).
  virtual bool canTakeFocus() const { return true; }
  // The caption the control shows ("" for kinds without one): for access keys and diagnostics.
  virtual std::string captionText() const { return {}; }
  // The window was loaded or unloaded (timers start and stop with it).
  virtual void formLoadStateChanged() {}

  void propertyChanged() override;
  // What the control holds changed, and nothing else (ControlView::contentChanged).
  void contentChanged();
  void setView(ControlView* view) { view_ = view; }
  ControlView* view() const { return view_; }

  // Copies the design-time properties of another control of the same kind: used when a control
  // array loads a new element at run time. The new element starts hidden.
  virtual void copyPropertiesFrom(const Control& other);

  // Command buttons answer these: Enter presses the window's Default button, Esc its Cancel button.
  virtual bool isDefaultButton() const { return false; }
  virtual bool isCancelButton() const { return false; }
  // Whether the control keeps Enter for itself (a command button with the focus, a multi-line text).
  virtual bool keepsEnter() const { return false; }
  // True while the control edits a text in place (a grid's cell editor, a tree's label): the keys
  // that edit text (Ctrl+A, C, V, X) go to it rather than to the window's menu shortcuts, and
  // Escape is the editor's alone (Form::sendKeyDown).
  virtual bool keepsEditingKeys() const { return false; }
  // True while the control's editor is an edit box of its own over it (a tree's label, a flexible
  // grid's cell): every key typed there but F1 is the editor's (a flexible grid's KeyDownEdit sees
  // it), and none reaches the control's KeyDown, KeyPress or KeyUp; Enter there ends the edit and
  // presses no Default button. A spreadsheet grid edits in its cell: its key events go on, and its
  // handlers read EditMode.
  virtual bool editorTakesKeys() const { return false; }
  // Whether the control refused the text its last editor handed over (a figure past a cell's
  // limits, a text its validation turned down): the text went into no cell (Form::CommitEdits).
  virtual bool editRefused() const { return false; }

 protected:
  // SetFocus gave the control the focus.
  virtual void focusSet() {}

 private:
  Form& form_;
  std::string name_;
  int index_;
  ControlView* view_ = nullptr;
  long long zStamp_ = 0;
};

}  // namespace kv
