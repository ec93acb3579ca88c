// The one interface between the program and a desktop. Everything that needs a screen, a user or
// the outside world's timing goes through it: message and input boxes, showing windows (modal
// shows wait here), the event pump, waits, the busy pointer, the clipboard, beeps. Two backends
// implement it: the Qt desktop (src/qtui) and the scripted headless backend for tests (src/testui).
// Program code never includes a backend; it calls backend().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class Form;
class Control;
class TimerControl;
class Menu;
class CommonDialog;
enum class DialogKind;

// Fixed at 15 twips per pixel (96 dpi), as the program's layout assumes.
inline constexpr int TwipsPerPixel = 15;

// A font as the program names it; size 0 means the default of 8.25 points.
struct FontSpec {
  std::string name;
  double size = 0;
  bool bold = false, italic = false;
};

// A rectangle in pixels of the whole desktop, whose origin is the primary monitor's top-left.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};
// A display monitor: its rectangle and its work area (without task bar and docked bars).
struct MonitorInfo {
  PixelRect monitor, work;
  bool operator==(const MonitorInfo&) const = default;
};

// Message-box styles (added together) and answers.
namespace mb {
inline constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512;
inline constexpr int ButtonsMask = 7, IconMask = 112, DefaultMask = 768;
inline constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace mb

class Backend {
 public:
  virtual ~Backend() = default;

  // A modal message box; returns the answer (mb::OK ... mb::No). Esc answers Cancel where there is
  // a Cancel button (OK in an OK-only box); Enter answers the default button.
  virtual int MsgBox(const std::string& prompt, int style, const std::string& title) = 0;
  // A modal input box; false when the user cancelled (the caller then sees "").
  virtual bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        std::string& answer) = 0;

  // Window life. runModal returns when the window is hidden or unloaded.
  virtual void formLoaded(Form& form) = 0;
  virtual void formShown(Form& form) = 0;
  virtual void runModal(Form& form) = 0;
  virtual void formHidden(Form& form) = 0;
  virtual void formUnloaded(Form& form) = 0;
  // A control was created after its window was drawn (a control-array element loaded at run time).
  virtual void controlAdded(Control& control) = 0;
  // The program moved the focus (SetFocus).
  virtual void focusControl(Control& control) = 0;
  // A control is being destroyed (an array element unloaded, or its window destroyed); the
  // backend drops whatever it drew for it. Its derived part is already gone.
  virtual void controlRemoved(Control& control) { (void)control; }
  // A property of a loaded window changed (Caption, geometry, WindowState, ...).
  virtual void formChanged(Form& form) { (void)form; }
  // An item editor open in one of the window's controls (a grid's cell) hands its text to its
  // control now, as the focus leaving it does (Form::CommitEdits).
  virtual void commitEditors(Form& form) { (void)form; }
  // The item editors open in the window close without handing their text over (Form::DropEdits).
  virtual void dropEditors(Form& form) { (void)form; }

  // Serves pending window events (DoEvents); whether user input is waiting.
  virtual void DoEvents() = 0;
  virtual bool InputPending() = 0;
  // Waits the given seconds while serving window events.
  virtual void Wait(double seconds) = 0;

  // Mouse pointer of the screen: 0 default, 11 hourglass.
  virtual void setMousePointer(int pointer) = 0;
  // The pointer set last.
  virtual int mousePointer() const { return 0; }
  virtual void Beep() = 0;

  virtual void ClipboardClear() = 0;
  virtual std::string ClipboardGetText() = 0;
  virtual void ClipboardSetText(const std::string& text) = 0;

  // --- With defaults: a backend overrides what it offers. ---

  // Holds a window's drawing while the program changes much of it (a statement's load), or lets it
  // go again: a held window keeps what it showed and is drawn once, with all of it, when let go.
  virtual void holdDrawing(Form& form, bool held) { (void)form, (void)held; }

  // A timer of a loaded window started or stopped; the backend calls timer.fire() each interval.
  virtual void startTimer(TimerControl& timer);
  virtual void stopTimer(TimerControl& timer);
  // Work that waits on something outside the program (a process it started and does not wait
  // for): `done` runs as an event once `ended()` answers true, which is asked now and then while
  // the window events are served; the caller goes on at once. The default, without an event loop,
  // asks until it does and runs `done` before it returns.
  virtual void WhenDone(std::function<bool()> ended, std::function<void()> done);
  // A common dialog: fills the dialog's properties from the user's choice; false when cancelled.
  virtual bool ShowCommonDialog(CommonDialog& dialog, DialogKind kind);
  // A pop-up menu at (x, y) twips in the window's client area; the backend returns the item the
  // user chose, nullptr when none (the caller then runs its Click). flags as the runtime's.
  virtual Menu* PopupMenu(Form& form, Menu& menu, int flags, float x, float y, Menu* defaultItem);
  // The display monitors in the desktop's order; the default is one 1024 x 768 screen.
  virtual std::vector<MonitorInfo> Monitors();
  virtual bool MonitorsShareColourFormat() { return true; }
  // Size of a text in a font, in twips. The default estimates from the font size.
  virtual double TextWidth(const std::string& text, const FontSpec& font);
  virtual double TextHeight(const std::string& text, const FontSpec& font);
  // Prints the window's image on the default printer; raises RuntimeError on failure.
  virtual void PrintForm(Form& form);
  // A drag began (Control::Drag, or an automatic drag the backend itself started) or ended: the
  // desktop follows the pointer and reports it through the drag session (DragDrop.h).
  virtual void dragStarted(Control& source) { (void)source; }
  virtual void dragEnded() {}
  // The desktop's secret store (a keyring), where remembered passwords live: they never touch a
  // file of the program's. Keys are the program's own names. Without a store, Available says why
  // and the other calls keep nothing.
  virtual bool SecretStoreAvailable(std::string& whyNot);
  virtual bool StoreSecret(const std::string& key, const std::string& secret);
  virtual std::optional<std::string> LookupSecret(const std::string& key);
  virtual void ClearSecret(const std::string& key) { (void)key; }
  // Sends keystrokes to the control that has the focus, as if typed ("{Enter}", "{LEFT}",
  // "+{F4}"); wait: return only after they were processed. The default sends nothing.
  virtual void SendKeys(const std::string& keys, bool wait = false) { (void)keys, (void)wait; }
};

// The backend in force. Using it before one is installed is a programming error.
Backend& backend();
void setBackend(Backend* b);
bool hasBackend();

// The application title (App.Title): the product name, set by the program entry.
const std::string& applicationTitle();
void setApplicationTitle(const std::string& title);

// The runtime's MsgBox: a box titled with the product name unless a title is given.
int MsgBox(const std::string& prompt, int style = mb::OKOnly, const std::string& title = {});
// The runtime's InputBox: "" when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = {}, const std::string& defaultText = {});
void DoEvents();

// Runs an event procedure as a backend dispatches it (a click, a key, a timer, a window closing).
// An error the procedure leaves unhandled, whatever the exception, never reaches the desktop's
// event loop: the error box shows it (the phrase naming what was done when it has one, "Error: "
// with the number, and the error's text), where Retry runs the procedure again and Abort or
// Ignore end the event there, with the default mouse pointer. Returns false when the event ended
// on an error.
bool RunEvent(const std::function<void()>& procedure);

// The screen: the primary monitor's size in twips (the monitor at the desktop's origin, else the
// first one).
int ScreenWidth();
int ScreenHeight();

}  // namespace kv
