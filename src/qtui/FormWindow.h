// The desktop window of one loaded Form: a top-level widget with an optional menu bar above a
// client area in which every control's view is placed by its twips. It pushes the window's
// properties (Caption, geometry, WindowState, BorderStyle) to Qt and reports the user's doings back
// to the model: resizing (Form::resizedByUser with the client size in twips), moving, activation
// coming from another window of the program, the close button (Unload with FormControlMenu; a
// refused unload keeps the window), keys (through Form::sendKeyDown/Press/Up) and the mouse.
//
// Life of a window:
//   created (formLoaded) --showForm()--> visible --hideForm()--> hidden (and back)
//   visible --runModal()--> visible and application-modal, a nested event loop runs until
//                           hideForm() or detach() ends it
//   any --detach()--> dead: the form was unloaded or destroyed; the window is hidden, its views
//                     touch no control any more, and it is deleted by the event loop.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/forms/Form.h"

class QMenuBar;
class QKeyEvent;
class QMouseEvent;
class QVBoxLayout;

namespace kv::qt {

class WidgetView;

class FormWindow final : public QWidget {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  Form& form() const { return form_; }
  bool dead() const { return dead_; }
  QWidget* clientArea() const { return client_; }
  // The window's menu bar, made on first use (by the first top-level menu).
  QMenuBar* menuBar();
  // The title of the window's menu bar, shown and enabled, whose access key is this key sequence
  // (Alt and its marked letter); null when none is.
  QAction* menuTitleFor(const QKeySequence& key) const;
  // Where a control with this Container is placed.
  QWidget* areaFor(Control* container) const;
  std::string fontName() const { return form_.FontName(); }
  double fontSize() const { return form_.FontSize(); }
  WidgetView* viewFor(const Control& c) const;

  // Makes the views of the controls that have none yet, then places them.
  void buildViews();
  WidgetView* addView(Control& c);
  void removeView(Control& c);

  void syncForm();
  void showForm();
  void hideForm();
  void runModal();
  void detach();
  // A modal loop is about to run: every item editor open in the window closes without its text
  // (WidgetView::closeEditorForModal).
  void closeEditorsForModal();
  // Every item editor open in the window hands its text to its control (WidgetView::commitEditor).
  void commitEditors();
  // A command button of the window is about to be pressed (a click, its access key): the item
  // editors open in the window hand their text over first, or drop it for a Cancel
  // (Form::EditsBeforePress). False when a control refused it, or the window went meanwhile: the
  // button is not pressed then, and the focus stays where it was.
  bool takeEditsForButton(QWidget* button);
  // Holds the window's drawing (held counts up, let go counts down): a held window keeps what it
  // showed, and is drawn once when the last hold lets go.
  void holdDrawing(bool held);

  // Routes a key event of this window to the model; true when it was dealt with (delivered
  // already, swallowed or replaced by the rewritten key).
  bool routeKey(QWidget* receiver, QKeyEvent* e);
  // Whether an event is one routeKey is delivering right now (its own pass through Qt).
  static bool delivering(const QEvent* e);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Qt::WindowFlags flagsFor() const;
  QSize clientSizeFromModel() const;
  void reportClientSize();
  void reportPosition();
  int menuBarHeight() const;
  void deliver(QWidget* receiver, QKeyEvent* e);
  // A press as the window system delivers it, before any widget sees it; true when it is dropped.
  bool pressRefused(QMouseEvent* e);
  // Runs the step on every view of the window that is not dead (closeEditorsForModal, commitEditors).
  void forEachView(const std::function<void(WidgetView&)>& step);

  Form& form_;
  QVBoxLayout* layout_;
  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  std::map<const Control*, WidgetView*> views_;
  QPointer<QEventLoop> modalLoop_;
  int syncing_ = 0;
  bool dead_ = false, shownOnce_ = false;
  bool paintPutOff_ = false;  // the last request to draw waited for work queued for the views
  int drawingHeld_ = 0;
  bool drawingWaits_ = false;  // a request to draw came while the drawing was held
  QSize reported_{-1, -1};
  int unclaimedAccessKey_ = 0;  // an Alt+character no control took: told when its key is let go
};

}  // namespace kv::qt
