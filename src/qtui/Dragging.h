// The desktop side of the program's drag and drop (platform/forms/DragDrop.h): once a drag has
// begun, the tracker follows the pointer over the source's window, reports the control under it
// (or the window) to the drag session, shows the source's drag icon as the cursor and an outline
// of the source that moves with the pointer, and drops on release (Escape cancels).
//
// Life: idle --start(source)--> tracking (application-wide mouse and key filter, override
// cursor, outline shown) --stop()--> idle. The drag session calls start and stop through the
// backend, so a drop or cancel from any side ends the tracking.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QRubberBand;

namespace kv {
class Control;
}

namespace kv::qt {

class FormWindow;

class DragTracker final : public QObject {
 public:
  static DragTracker& instance();
  void start(Control& source, FormWindow& window);
  void stop();
  bool tracking() const { return source_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The control under a point of the screen, in the source's window; x, y in its twips.
  Control* targetAt(QPoint global, float& x, float& y) const;
  void report(QPoint global, bool drop);
  void showCursor();

  Control* source_ = nullptr;
  QPointer<FormWindow> window_;
  QPointer<QRubberBand> outline_;
  QPoint pressed_;     // where the pointer was when the drag began (global)
  QRect sourceRect_;   // the source's rectangle in the window's client area then
  bool cursorSet_ = false;
};

}  // namespace kv::qt
