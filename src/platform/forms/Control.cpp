/*
 * Implements the behaviour all controls share. A control joins its form when built and leaves it
 * when destroyed. Property and content changes go to the view the backend attached, and focus,
 * stacking and drag requests go through the form and backend. Each backend call is guarded by
 * hasBackend().
 */
#include "platform/forms/Control.h"

#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Form.h"
#include "platform/forms/TabStrip.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {

// Registering here gives the form its controls in construction order.
Control::Control(Form& form, std::string name, int index) : form_(form), name_(std::move(name)), index_(index) {
  form_.addControl(this);
}

Control::~Control() {
  forgetDragControl(*this);
  // Out of the form before its view goes: hiding the view may move the focus on, and the form
  // must not report the lost focus to this control, whose own parts are gone by now.
  form_.removeControl(this);
  // Only a control that was given a view is reported to the backend.
  if (view_ && hasBackend()) backend().controlRemoved(*this);
}

void Control::propertyChanged() {
  if (view_) view_->sync();
}

void Control::contentChanged() {
  if (view_) view_->contentChanged();
}

void Control::Move(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  if (width >= 0) Width = width;
  if (height >= 0) Height = height;
}

void Control::SetFocus() {
  focusWithoutChoosing();
  // Only while it holds the focus: its GotFocus may have sent it on.
  if (HasFocus()) focusSet();
}

void Control::focusWithoutChoosing() {
  // Only this control's own Enabled and Visible are tested, not its containers'. While the window
  // is hidden, the control becomes active with no backend focus call.
  if (!Enabled() || !Visible()) throw RuntimeError(err::InvalidProcedureCall);
  form_.setActive(this);
  if (hasBackend() && form_.Visible()) backend().focusControl(*this);
}

bool Control::isShown() const {
  const Control* c = this;
  // Walks up the Container chain. A tab strip above the control hides it when it is not on the
  // shown tab.
  while (c) {
    if (!c->Visible()) return false;
    const Control* holder = c->Container();
    if (holder && holder->kind() == ControlKind::TabStrip &&
        !static_cast<const TabStrip*>(holder)->isOnShownTab(*c))
      return false;
    c = holder;
  }
  return true;
}

bool Control::isEnabledInChain() const {
  for (const Control* c = this; c; c = c->Container())
    if (!c->Enabled()) return false;
  return true;
}

bool Control::HasFocus() const { return form_.ActiveControl() == this; }

void Control::ZOrder(int position) {
  // These counters are shared by every control of every form. Position 0 stamps 1, 2, 3…, so the
  // latest one brought forward ranks highest. Any other position stamps -1, -2…, so the latest one
  // sent back ranks lowest.
  static long long front = 0, back = 0;
  zStamp_ = position == 0 ? ++front : --back;
  propertyChanged();
}

void Control::Drag(int action) {
  // Cancel and EndDrag act only on the control being dragged.
  switch (action) {
    case dragaction::Cancel:
      if (DraggedControl() == this) cancelDrag();
      break;
    case dragaction::BeginDrag: beginDrag(*this); break;
    case dragaction::EndDrag:
      if (DraggedControl() == this) dropDraggedControl();
      break;
    default: break;
  }
}

void Control::copyPropertiesFrom(const Control& o) {
  // Visible is not copied. Container is, so a loaded element sits in the model's frame.
  Left = o.Left();
  Top = o.Top();
  Width = o.Width();
  Height = o.Height();
  Enabled = o.Enabled();
  TabStop = o.TabStop();
  Tag = o.Tag();
  ToolTipText = o.ToolTipText();
  FontName = o.FontName();
  FontSize = o.FontSize();
  FontBold = o.FontBold();
  FontItalic = o.FontItalic();
  BackColor = o.BackColor();
  ForeColor = o.ForeColor();
  Container = o.Container();
}

}  // namespace kv
