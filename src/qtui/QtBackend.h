// The desktop backend: the window models drawn with Qt 6 Widgets, message and input boxes as Qt
// dialogs, modal shows as nested event loops, the clipboard, the busy pointer and waits that keep
// the windows alive. Needs a QApplication; construct one QtBackend after it (the program entry
// does) and it installs itself as the backend until destroyed.
//
// Keys and focus are caught for all windows at once by an application event filter: a key goes
// first to the model (KeyPreview, Default and Cancel buttons, handlers that swallow or rewrite it)
// and then, unless swallowed, to the widget; a widget taking the focus moves the model's focus.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

class QTimer;

#include "platform/forms/Backend.h"

namespace kv::qt {

class FormWindow;

class QtBackend final : public QObject, public Backend {
 public:
  QtBackend();
  ~QtBackend() override;

  // The window drawing a loaded form; nullptr when it has none.
  FormWindow* windowOf(const Form& form) const;

  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                std::string& answer) override;
  void formLoaded(Form& form) override;
  void formShown(Form& form) override;
  void runModal(Form& form) override;
  void formHidden(Form& form) override;
  void formUnloaded(Form& form) override;
  void formChanged(Form& form) override;
  void holdDrawing(Form& form, bool held) override;
  void controlAdded(Control& control) override;
  void controlRemoved(Control& control) override;
  void focusControl(Control& control) override;
  void DoEvents() override;
  bool InputPending() override;
  void Wait(double seconds) override;
  void setMousePointer(int pointer) override;
  int mousePointer() const override { return pointer_; }
  void Beep() override;
  void ClipboardClear() override;
  std::string ClipboardGetText() override;
  void ClipboardSetText(const std::string& text) override;

  void startTimer(TimerControl& timer) override;
  void stopTimer(TimerControl& timer) override;
  void WhenDone(std::function<bool()> ended, std::function<void()> done) override;
  bool ShowCommonDialog(CommonDialog& dialog, DialogKind kind) override;
  Menu* PopupMenu(Form& form, Menu& menu, int flags, float x, float y, Menu* defaultItem) override;
  std::vector<MonitorInfo> Monitors() override;
  bool MonitorsShareColourFormat() override;
  double TextWidth(const std::string& text, const FontSpec& font) override;
  double TextHeight(const std::string& text, const FontSpec& font) override;
  void PrintForm(Form& form) override;
  bool SecretStoreAvailable(std::string& whyNot) override;
  bool StoreSecret(const std::string& key, const std::string& secret) override;
  std::optional<std::string> LookupSecret(const std::string& key) override;
  void ClearSecret(const std::string& key) override;
  void SendKeys(const std::string& keys, bool wait = false) override;
  void dragStarted(Control& source) override;
  void dragEnded() override;
  void commitEditors(Form& form) override;
  void dropEditors(Form& form) override;

  // The image of a window's client area as drawn now (what PrintForm prints).
  QImage grabForm(const Form& form) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormWindow* ensureWindow(Form& form);
  // Before a box, a dialog, a modal window or a pop-up menu runs its loop: no item editor of any
  // window stays open under it (FormWindow::closeEditorsForModal).
  void closeEditorsForModal();
  std::map<const Form*, QPointer<FormWindow>> windows_;
  std::map<const TimerControl*, QTimer*> timers_;
  bool pointerOverridden_ = false;
  int pointer_ = 0;
  // The clock's seconds when events were last served (DoEvents, or an event loop going back to
  // wait); -1 never.
  double eventsServedAt_ = -1;
};

}  // namespace kv::qt
