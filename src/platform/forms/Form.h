// A window of the program, as a model: its properties, its controls and its event procedures.
// A window class derives from Form, declares its controls as members and overrides the events
// it handles. The backend draws it and feeds user actions back as events.
//
// Life cycle:
//   unloaded --Load()--> loaded, hidden --Show()--> shown --Hide()--> loaded, hidden
//   loaded/shown --Unload()--> unloaded (unless QueryUnload or Unload set Cancel)
// Show() loads the window first when needed. Show(vbModal) returns only when the window is hidden
// or unloaded again; while it runs, the backend serves the window (a nested event loop on the
// desktop, the test's script in tests). Resize fires when a window is shown (the backend reports
// its inner size) and whenever its size or state changes while it is shown. Activate fires on the first show and whenever the window
// becomes active again coming from another window of the program, never for an OS focus change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Property.h"

namespace kv {

class Menu;

inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

// UnloadMode of QueryUnload.
namespace unloadmode {
inline constexpr int FormControlMenu = 0;  // the user closed the window
inline constexpr int FormCode = 1;         // Unload called by the program
inline constexpr int AppWindows = 2;
inline constexpr int TaskManager = 3;
}  // namespace unloadmode

class Form : public PropertyOwner {
 public:
  explicit Form(std::string name);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  Property<std::string> Caption{this}, Tag{this}, Icon{this};
  Property<int> Left{this}, Top{this}, Width{this, 4800}, Height{this, 3600};  // twips
  Property<int> WindowState{this, 0};   // 0 normal, 1 minimised, 2 maximised
  Property<int> BorderStyle{this, 2};   // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4/5 tool window
  Property<bool> KeyPreview{this}, ControlBox{this, true}, MinButton{this, true}, MaxButton{this, true};
  Property<bool> ShowInTaskbar{this, true};
  // Keys the window's own key handling takes ahead of the access keys its captions mark: the
  // desktop hands them to the window (KeyPreview) instead of pressing the button or focusing the
  // box whose caption carries the same letter.
  std::vector<KeyChord> WindowKeys;
  bool isWindowKey(int keyCode, int shift) const;
  Property<int> MousePointer{this, 0};
  Property<std::string> FontName{this}; Property<double> FontSize{this, 8.25};

  // Inner (client) size in twips. The backend reports the real size once the window is drawn;
  // before that it is the outer size less a standard frame.
  int ScaleWidth() const;
  int ScaleHeight() const;
  void setClientSize(int widthTwips, int heightTwips);  // backends only

  bool Loaded() const { return loaded_; }
  bool Visible() const { return visible_; }
  bool IsModal() const { return modal_; }

  void Load();
  void Show(int modal = vbModeless);
  void Hide();
  // Returns false when the window refused to close. The user's close (FormControlMenu) first takes
  // the text of open editors (CommitEdits) and refuses to close when a control refused it.
  bool Unload(int unloadMode = unloadmode::FormCode);
  void Move(int left, int top, int width = -1, int height = -1);
  // Prints the window's image (the backend raises RuntimeError when printing fails).
  void PrintForm();
  void Refresh();
  // Shows a menu as a pop-up at (x, y) twips in the client area (the mouse position when both
  // are negative) and waits; the chosen item's Click runs before it returns. The text of open
  // editors goes to their controls first (CommitEdits); refused there, no menu shows.
  void PopupMenu(Menu& menu, int flags = 0, float x = -1, float y = -1, Menu* defaultItem = nullptr);
  // Size of a text in the window's font, in twips.
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  // Controls in declaration (and run-time load) order.
  const std::vector<Control*>& controls() const { return controls_; }
  Control* findControl(const std::string& name, int index = -1) const;
  Control* ActiveControl() const { return active_; }
  // The controls the focus visits, in tab order (TabIndex, then declaration order): shown,
  // enabled, with TabStop, of a kind that takes the focus; of a group of options the chosen one
  // alone, where Tab reaches it. `also` stands in its place in the order, a stop or not.
  std::vector<Control*> tabOrder(const Control* also = nullptr) const;
  // Moves the focus to the next (or previous) control in tab order, as Tab and Shift+Tab do.
  void moveFocus(bool backward);
  // The menu-bar titles, in declaration order.
  std::vector<Menu*> menuBar() const;

  // A keyboard hook over the whole window: while set, every key pressed or released in the window
  // reaches it before anything else, Tab included (before it moves the focus). keyData carries
  // bit 31 while the key is released and bit 30 on an auto-repeat; setting handled swallows the
  // key. A window switches it on and off as its controls take and lose the focus.
  using KeyHookHandler = std::function<void(int keyCode, long keyData, int shift, bool& handled)>;
  KeyHookHandler KeyHook;
  // Hands a key to the hook alone (a backend does so for a Tab that moves the focus); true when
  // the hook swallowed it.
  bool hookKey(int& keyCode, int shift, bool released, bool autoRepeat = false);

  // Input from the backend. Each returns false when the key was swallowed on the way. The key
  // hook sees the key first; then a menu item's shortcut runs the item; Enter and Esc press the
  // Default and Cancel buttons; then the window sees the key first when KeyPreview is on, then
  // the control. Esc in a control's open editor (keepsEditingKeys) goes to the editor alone,
  // which closes without its text: it runs no Cancel button and no key handler, so it changes
  // nothing. Keys typed into a tree's label or a flexible grid's cell editor (editorTakesKeys)
  // reach no key event of the control, F1 excepted, and Enter there ends the edit without pressing
  // the Default button. Enter or Esc pressing a button takes an open editor's text first
  // (CommitEdits) and presses nothing when it is refused; Esc pressing a Cancel that discards edits
  // drops it (EditsBeforePress).
  bool sendKeyDown(Control* target, int& keyCode, int shift, bool autoRepeat = false);
  bool sendKeyPress(Control* target, int& keyAscii);
  bool sendKeyUp(Control* target, int& keyCode, int shift);
  // An editor open in one of the window's controls (a grid's cell) hands its text to its control
  // now, as the focus leaving it for a button would: called before a key runs what a click on a
  // button runs, and before a menu command or a toolbar button runs, which read what the controls
  // hold. False when a control refused the text (Control::editRefused): what was to run then
  // does not.
  bool CommitEdits();
  // The editors open in the window close without handing their text over, as Escape in them does.
  void DropEdits();
  // What the window's open editors do before a button is pressed (a click, its access key, Enter or
  // Esc): their text goes to their controls (CommitEdits), and false, when it was refused, stops the
  // press; a button that discards edits (CommandButton::DiscardsEdits) drops their text instead.
  bool EditsBeforePress(const Control& button);
  // Moves the focus as the user did (fires LostFocus and GotFocus).
  void focusMovedTo(Control* control);
  // The window became active coming from another window of the program.
  void activatedByUser();
  void resizedByUser(int widthTwips, int heightTwips);

  // Bookkeeping used by Control.
  void addControl(Control* c);
  void removeControl(Control* c);
  void propertyChanged() override;

  // Events. Key handlers may change the key or swallow it by setting it to 0.
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_QueryUnload(int& Cancel, int UnloadMode) { (void)Cancel, (void)UnloadMode; }
  virtual void Form_Unload(int& Cancel) { (void)Cancel; }
  virtual void Form_Resize() {}
  virtual void Form_KeyDown(int& KeyCode, int Shift) { (void)KeyCode, (void)Shift; }
  virtual void Form_KeyPress(int& KeyAscii) { (void)KeyAscii; }
  virtual void Form_KeyUp(int& KeyCode, int Shift) { (void)KeyCode, (void)Shift; }
  virtual void Form_MouseDown(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void Form_MouseMove(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void Form_MouseUp(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void Form_DragOver(Control* Source, float X, float Y, int State) { (void)Source, (void)X, (void)Y, (void)State; }
  virtual void Form_DragDrop(Control* Source, float X, float Y) { (void)Source, (void)X, (void)Y; }

 private:
  std::string name_;
  std::vector<Control*> controls_;
  Control* active_ = nullptr;
  bool loaded_ = false, visible_ = false, modal_ = false, activatedOnce_ = false;
  int clientWidth_ = -1, clientHeight_ = -1;
  int lastWidth_ = -1, lastHeight_ = -1, lastState_ = 0;
  friend class Control;
  void setActive(Control* c);
  void becomeActive();
};

// The loaded windows in load order (the runtime's Forms collection).
const std::vector<Form*>& Forms();
// The window of the program that is active (Screen.ActiveForm); nullptr when none is shown.
Form* ActiveForm();

}  // namespace kv
