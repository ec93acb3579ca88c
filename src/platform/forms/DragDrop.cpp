/*
 * Runs one drag at a time from a single static session, and turns the backend's pointer reports
 * into DragOver and DragDrop events. beginDrag sets the source. dragPointerAt compares each report
 * with the last one: a change sends Leave to the old form or target before Enter to the new one,
 * and an unchanged report sends Over. A drop, a cancel or a forgotten source clears the session
 * through end, which tells the backend.
 */
#include "platform/forms/DragDrop.h"

#include "platform/forms/Backend.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"

namespace kv {
namespace {

struct Session {
  Control* source = nullptr;
  // What the pointer was last reported over: a control, or else the window.
  Form* form = nullptr;
  Control* target = nullptr;
  float x = 0, y = 0;
  // True only while form, target, x and y hold a report; dropDraggedControl drops only when it is
  // set.
  bool reported = false;
};

Session& session() {
  static Session s;
  return s;
}

void fireOver(Form& form, Control* target, Control* source, float x, float y, int state) {
  if (target) {
    if (target->DragOver) target->DragOver(source, x, y, state);
  } else {
    form.Form_DragOver(source, x, y, state);
  }
}

void end() {
  // dragEnded reaches the backend only when a drag was running, so a second end does nothing.
  const bool was = session().source != nullptr;
  session() = {};
  if (was && hasBackend()) backend().dragEnded();
}

}  // namespace

Control* DraggedControl() { return session().source; }

void beginDrag(Control& source) {
  if (session().source) end();
  session().source = &source;
  if (hasBackend()) backend().dragStarted(source);
}

void dragPointerAt(Form& form, Control* target, float x, float y) {
  Session& s = session();
  Control* source = s.source;
  if (!source) return;
  // For example, moving from a control to the window's own area (target nullptr) makes same false,
  // so the control gets Leave at its last x, y before the window gets Enter.
  const bool same = s.reported && s.form == &form && s.target == target;
  if (s.reported && !same) {
    Form* oldForm = s.form;
    Control* oldTarget = s.target;
    // Copied because the Leave handler may change or clear the session.
    const float oldX = s.x, oldY = s.y;
    s.reported = false;
    fireOver(*oldForm, oldTarget, source, oldX, oldY, dragstate::Leave);
    if (session().source != source) return;  // the event ended the drag
  }
  s.form = &form;
  s.target = target;
  s.x = x;
  s.y = y;
  s.reported = true;
  fireOver(form, target, source, x, y, same ? dragstate::Over : dragstate::Enter);
}

void dragDroppedAt(Form& form, Control* target, float x, float y) {
  Control* source = session().source;
  if (!source) return;
  // Ended first, so DraggedControl() is nullptr while DragDrop runs.
  end();
  if (target) {
    if (target->DragDrop) target->DragDrop(source, x, y);
  } else {
    form.Form_DragDrop(source, x, y);
  }
}

void dropDraggedControl() {
  // A copy, since dragDroppedAt clears the session before reading it.
  const Session s = session();
  if (!s.source) return;
  if (!s.reported) {
    end();
    return;
  }
  dragDroppedAt(*s.form, s.target, s.x, s.y);
}

void cancelDrag() { end(); }

void forgetDragControl(const Control& control) {
  Session& s = session();
  // A target going away only loses its report, so the next report sends Enter and no Leave to it.
  if (s.source == &control) end();
  else if (s.target == &control) s.reported = false;
}

void forgetDragForm(const Form& form) {
  Session& s = session();
  if (s.source && &s.source->form() == &form) end();
  else if (s.form == &form) s.reported = false;
}

}  // namespace kv
