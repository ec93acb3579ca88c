/*
 * Follows a drag from its start to its drop or cancel. start records the source, its window, the
 * pointer's screen position and the source's rectangle in the client area. It then puts a
 * rubber-band outline over that rectangle, filters every event of the application and sets an
 * override cursor. Each mouse move shifts the outline by the pointer's offset from the press and
 * reports the control under the pointer, in twips, to the drag session. A left release drops and
 * Escape cancels. stop undoes start and does nothing when idle.
 */
#include "qtui/Dragging.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include "platform/forms/Backend.h"
#include "platform/forms/Control.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Form.h"
#include "qtui/FormWindow.h"
#include "qtui/Pictures.h"
#include "qtui/Units.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

// A drag icon without a picture file shows the desktop's own cursors: "nodrag" the one that
// refuses a drop, any other the one that moves.
QCursor cursorFor(const Control& source) {
  const std::string& icon = source.DragIcon();
  if (!icon.empty()) {
    const QPixmap picture = pictureFor(icon);
    if (!picture.isNull()) return QCursor(picture);
    if (icon == "nodrag") return QCursor(Qt::ForbiddenCursor);
    return QCursor(Qt::DragMoveCursor);
  }
  // With no drag icon at all the cursor is the four-way one.
  return QCursor(Qt::SizeAllCursor);
}

}  // namespace

DragTracker& DragTracker::instance() {
  static DragTracker tracker;
  return tracker;
}

void DragTracker::start(Control& source, FormWindow& window) {
  // Ending any earlier drag first keeps a single filter and a single override cursor in place.
  stop();
  source_ = &source;
  window_ = &window;
  pressed_ = QCursor::pos();
  QWidget* client = window.clientArea();
  sourceRect_ = {};
  if (WidgetView* view = window.viewFor(source); view && view->widget()) {
    QWidget* w = view->widget();
    // Mapped into the client area, which is the outline's parent; a source without a widget leaves
    // an empty rectangle.
    sourceRect_ = QRect(w->mapTo(client, QPoint(0, 0)), w->size());
  }
  outline_ = new QRubberBand(QRubberBand::Rectangle, client);
  outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
  outline_->setGeometry(sourceRect_);
  outline_->show();
  qApp->installEventFilter(this);
  showCursor();
}

void DragTracker::stop() {
  if (!source_) return;
  source_ = nullptr;
  qApp->removeEventFilter(this);
  if (outline_) outline_->deleteLater();
  outline_ = nullptr;
  if (cursorSet_) QGuiApplication::restoreOverrideCursor();
  cursorSet_ = false;
  window_ = nullptr;
}

void DragTracker::showCursor() {
  if (!source_) return;
  const QCursor cursor = cursorFor(*source_);
  // Qt stacks override cursors: the first showing pushes one, later ones replace it, and stop pops
  // exactly that one.
  if (cursorSet_) QGuiApplication::changeOverrideCursor(cursor);
  else QGuiApplication::setOverrideCursor(cursor);
  cursorSet_ = true;
}

Control* DragTracker::targetAt(QPoint global, float& x, float& y) const {
  QWidget* client = window_->clientArea();
  const QPoint inClient = client->mapFromGlobal(global);
  QWidget* under = client->childAt(inClient);
  // The outline follows the pointer: look through it.
  if (under && under == outline_.data()) {
    outline_->hide();
    under = client->childAt(inClient);
    outline_->show();
  }
  WidgetView* view = under ? viewOf(under) : nullptr;
  if (view && &view->window() == window_.data() && view->widget()) {
    QPoint inside = view->widget()->mapFrom(client, inClient);
    // A frame's point is counted past its border: 5 px into a QFrame whose contents start 2 px in
    // gives 3 px.
    if (auto* frame = qobject_cast<QFrame*>(view->widget())) inside -= frame->contentsRect().topLeft();
    x = toTwipsF(inside.x());
    y = toTwipsF(inside.y());
    return &view->control();
  }
  // Over no control of this window the target is null and the point is in the client area's twips.
  x = toTwipsF(inClient.x());
  y = toTwipsF(inClient.y());
  return nullptr;
}

void DragTracker::report(QPoint global, bool drop) {
  if (!source_ || !window_ || window_->dead()) {
    RunEvent([] { cancelDrag(); });
    return;
  }
  // Pressed at (100,100) on a source at (20,30), with the pointer now at (110,95), the outline
  // goes to (30,25).
  if (outline_) outline_->move(sourceRect_.topLeft() + (global - pressed_));
  float x = 0, y = 0;
  Control* target = targetAt(global, x, y);
  Form& form = window_->form();
  if (drop) {
    RunEvent([&] { dragDroppedAt(form, target, x, y); });
    return;
  }
  RunEvent([&] { dragPointerAt(form, target, x, y); });
  // Set after the report, so the cursor follows the source's drag icon as the session's handlers
  // left it.
  showCursor();
}

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
  (void)watched;
  if (!source_) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
      report(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), false);
      // Every mouse event is swallowed while dragging, so no widget sees it; a release of another
      // button neither drops nor passes on.
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        report(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), true);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) RunEvent([] { cancelDrag(); });
      return true;
    default:
      return false;
  }
}

}  // namespace kv::qt
