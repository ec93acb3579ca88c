// What the desktop draws for one control: a WidgetView holds the Qt widget (or, for a timer or a
// menu item, the Qt object) that shows a control of any window model, places it by the control's
// twips inside its container, pushes the control's properties to it on sync(), and turns the
// user's actions on it into the control's events.
//
// Views are made by a factory per ControlKind. The intrinsic and common controls register theirs
// here; other subsystems add theirs with registerViewFactory (the grids do).
//
// Life of a view:
//   created (FormWindow::addView: factory, setWidget) --place()--> parented and placed, synced
//   --sync()--> shows the model's state again (any number of times)
//   --detach()--> dead: the control or its window is gone; it filters no event, fires nothing,
//                 touches no control, and is deleted with its window (or later, for a control
//                 removed on its own).
// While sync() runs the view ignores its widget's signals, so pushing a value never echoes back
// into the model as a user's change.
#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Control.h"

namespace kv::qt {

class FormWindow;

class WidgetView : public QObject, public ControlView {
 public:
  WidgetView(Control& control, FormWindow& window);
  ~WidgetView() override;

  Control& control() const { return control_; }
  FormWindow& window() const { return window_; }
  QWidget* widget() const { return widget_; }
  bool dead() const { return dead_; }

  // Where the controls that name this one as Container are placed (a frame's inside, a picture
  // box, the current tab's page). The view's widget unless the kind says otherwise.
  virtual QWidget* childArea() const { return widget_; }
  // Whether Tab reaches the control as a key (grids keep it); otherwise it moves the focus.
  virtual bool wantsTab() const { return false; }
  // Whether the view places itself by its container's size (a toolbar or status bar without a
  // size of its own), so it is placed again when the window is resized.
  virtual bool followsContainer() const { return false; }
  // Whether a control placed in this one is shown now (a tab control shows the current tab's).
  virtual bool showsChild(const Control& child) const { (void)child; return true; }

  // Whether Qt has work queued for the widget that draws it again as soon as it runs (a table's
  // layout after rows or columns changed): the window then draws after that work, once.
  virtual bool redrawQueued() const { return false; }
  // Runs that work now, and what it queues in turn (the scroll bars a table's new ranges ask for):
  // the window calls it right before it draws.
  virtual void runQueuedLayout() {}
  // A modal window or box is about to run its loop: an item editor open in the view (a grid's
  // cell, a tree's label) closes without its text first, so that nothing the loop runs can delete
  // it while Qt still uses it, and the user does not type into it behind the box.
  virtual void closeEditorForModal() {}
  // A key runs what a click on a button runs: an item editor open in the view hands its text to
  // the control and closes, as when the focus leaves it for the button.
  virtual void commitEditor() {}

  // Parents the widget in its container and shows the model's state.
  void place();
  void sync() final;
  // Shows what the control holds again (syncContent), leaving the common properties as they are.
  void contentChanged() final;
  // The control or its window is gone.
  void detach();

 protected:
  // Subclasses create their widget in their constructor and hand it over here. Pass the widgets
  // that receive the mouse inside it too (a scroll area's viewport).
  void setWidget(QWidget* w, std::initializer_list<QWidget*> mouseWidgets = {});
  // Sends the object's events through eventFilter until the view is detached.
  void watch(QObject* o);
  // Pushes the kind's own properties to the widget; the common ones (geometry, Visible, Enabled,
  // ToolTipText, font, colours) are done already.
  virtual void syncContent() {}
  // Where the widget goes inside its container, in pixels: the control's Left, Top, Width and
  // Height unless the kind places itself otherwise (a line by its end points).
  virtual QRect placement() const;
  // The kind's own colours over the palette the common properties give (a grid's colour below
  // its rows).
  virtual void adjustPalette(QPalette& palette) const { (void)palette; }
  // The kind's own change of the font the common properties give (a caption drawn condensed).
  virtual void adjustFont(QFont& font) const { (void)font; }
  // Whether the widget takes the mouse only to report it (labels, frames, pictures): such views
  // fire Click on a left-button release and keep the event from the containers behind them.
  virtual bool passiveMouse() const { return false; }

  // The font the control is drawn in: its own, else its window's.
  QFont controlFont() const;

  bool syncing() const { return syncing_ > 0; }
  // Runs a change of the widget that must not be taken for the user's (a deferred refresh).
  void quietly(const std::function<void()>& change);
  // Runs one of the control's events for a user's action: never while syncing, never when dead.
  // Afterwards the widget shows the model's state again, whatever the widget did by itself (a
  // radio button the model keeps checked). Returns false when the view died during the event.
  bool fire(const std::function<void()>& event, bool resync = true);
  // The mouse and key events: nothing to show again afterwards.
  template <typename... A>
  bool fire(const std::function<void(A...)>& event, A... args) {
    if (!event) return !dead_;
    return fire([&] { event(args...); }, false);
  }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  long long stackedAs_ = 0;  // the control's z-order stamp last applied
  // The palette last given to the widget: an unchanged one is not given again, since each new
  // palette walks the widget and all its children.
  QPalette appliedPalette_;
  bool paletteApplied_ = false;
  void applyCommon();
  void stopWatching();
  Control& control_;
  FormWindow& window_;
  QPointer<QWidget> widget_;
  // What the view filters the events of. A view detached or deleted stops filtering them at once:
  // Qt sends events while it destroys the widgets (a scroll area's viewport going), and a view
  // that heard them would call into a widget already half destroyed.
  std::vector<QPointer<QObject>> watched_;
  int syncing_ = 0;
  bool dead_ = false;
};

// The view of the widget or of its nearest ancestor that draws a control; nullptr when none.
WidgetView* viewOf(QWidget* w);

using ViewFactory = std::function<std::unique_ptr<WidgetView>(Control& control, FormWindow& window)>;
// Installs the factory for a kind of control, replacing any earlier one. Kinds without one are
// drawn as an empty placeholder of the control's size.
void registerViewFactory(ControlKind kind, ViewFactory factory);
// The factory in force for a kind (empty when none): lets a caller wrap or restore it.
ViewFactory viewFactory(ControlKind kind);
std::unique_ptr<WidgetView> makeView(Control& control, FormWindow& window);

}  // namespace kv::qt
