#include "qtui/WidgetView.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QMouseEvent>
#include <map>
#include <utility>

#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Form.h"
#include "qtui/FormWindow.h"
#include "qtui/KeyMap.h"
#include "qtui/Units.h"

namespace kv::qt {
namespace {

constexpr const char* kViewProperty = "kvView";

std::map<ControlKind, ViewFactory>& factories() {
  static std::map<ControlKind, ViewFactory> f;
  return f;
}

// Kinds nobody registered a view for: an empty widget of the control's size, so the layout
// still shows where the control sits.
class PlaceholderView final : public WidgetView {
 public:
  PlaceholderView(Control& c, FormWindow& w) : WidgetView(c, w) { setWidget(new QWidget); }
};

int widgetButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return mousebutton::Left;
    case Qt::RightButton: return mousebutton::Right;
    case Qt::MiddleButton: return mousebutton::Middle;
    default: return 0;
  }
}

int buttonsOf(Qt::MouseButtons bs) {
  int b = 0;
  if (bs & Qt::LeftButton) b |= mousebutton::Left;
  if (bs & Qt::RightButton) b |= mousebutton::Right;
  if (bs & Qt::MiddleButton) b |= mousebutton::Middle;
  return b;
}

}  // namespace

void registerViewFactory(ControlKind kind, ViewFactory factory) { factories()[kind] = std::move(factory); }

ViewFactory viewFactory(ControlKind kind) {
  auto it = factories().find(kind);
  return it == factories().end() ? ViewFactory() : it->second;
}

std::unique_ptr<WidgetView> makeView(Control& control, FormWindow& window) {
  auto it = factories().find(control.kind());
  if (it != factories().end() && it->second) {
    if (auto v = it->second(control, window)) return v;
  }
  return std::make_unique<PlaceholderView>(control, window);
}

WidgetView* viewOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property(kViewProperty);
    if (v.isValid()) {
      auto* view = static_cast<WidgetView*>(v.value<void*>());
      if (view && !view->dead()) return view;
      return nullptr;
    }
    if (w->isWindow()) break;
  }
  return nullptr;
}

WidgetView::WidgetView(Control& control, FormWindow& window) : control_(control), window_(window) {
  control_.setView(this);
}

WidgetView::~WidgetView() {
  if (!dead_) control_.setView(nullptr);
  stopWatching();
  if (widget_) {
    widget_->setProperty(kViewProperty, QVariant());
    delete widget_.data();
  }
}

void WidgetView::setWidget(QWidget* w, std::initializer_list<QWidget*> mouseWidgets) {
  widget_ = w;
  if (!w) return;
  w->setProperty(kViewProperty, QVariant::fromValue<void*>(this));
  w->setObjectName(qs(control_.index() >= 0 ? control_.name() + "(" + std::to_string(control_.index()) + ")"
                                            : control_.name()));
  watch(w);
  w->setMouseTracking(true);
  // The mouse over a control is the control's alone: a move its widget does not take (a button
  // takes none without a button held) reaches no frame or window behind it, whose own handlers
  // would undo what the control's did (a button made bold under the mouse, made plain again).
  w->setAttribute(Qt::WA_NoMousePropagation);
  for (QWidget* m : mouseWidgets) {
    watch(m);
    m->setMouseTracking(true);
  }
}

void WidgetView::watch(QObject* o) {
  if (dead_) return;
  o->installEventFilter(this);
  watched_.emplace_back(o);
}

void WidgetView::detach() {
  if (dead_) return;
  dead_ = true;
  control_.setView(nullptr);
  if (widget_) widget_->setProperty(kViewProperty, QVariant());
  stopWatching();
}

void WidgetView::stopWatching() {
  for (const QPointer<QObject>& o : std::exchange(watched_, {}))
    if (o) o->removeEventFilter(this);
}

void WidgetView::place() {
  if (dead_) return;
  if (widget_) {
    QWidget* parent = window_.areaFor(control_.Container());
    // Stacked in the order of the controls, also when the widget was made in its place.
    if (widget_->parentWidget() != parent) widget_->setParent(parent);
    else widget_->raise();
  }
  sync();
}

void WidgetView::sync() {
  if (dead_) return;
  ++syncing_;
  if (widget_) {
    QWidget* parent = window_.areaFor(control_.Container());
    if (widget_->parentWidget() != parent) widget_->setParent(parent);
    applyCommon();
  }
  syncContent();
  --syncing_;
}

void WidgetView::contentChanged() {
  if (dead_) return;
  ++syncing_;
  syncContent();
  --syncing_;
}

QRect WidgetView::placement() const {
  return rectFromTwips(control_.Left(), control_.Top(), control_.Width(), control_.Height());
}

void WidgetView::quietly(const std::function<void()>& change) {
  ++syncing_;
  change();
  --syncing_;
}

// Each control has its own font, the window's unless it sets one: a control inside a frame with
// a bold caption is not bold.
QFont WidgetView::controlFont() const {
  if (control_.FontName().empty() && control_.FontSize() <= 0 && !control_.FontBold() && !control_.FontItalic())
    return window_.font();
  return fontFor(control_.FontName().empty() ? window_.fontName() : control_.FontName(),
                 control_.FontSize() > 0 ? control_.FontSize() : window_.fontSize(), control_.FontBold(),
                 control_.FontItalic());
}

void WidgetView::applyCommon() {
  QWidget* w = widget_;
  w->setGeometry(placement());
  w->setEnabled(control_.Enabled());
  w->setToolTip(qs(control_.ToolTipText()));
  QFont font = controlFont();
  adjustFont(font);
  w->setFont(font);
  QColor back = colorFromNumber(control_.BackColor()), fore = colorFromNumber(control_.ForeColor());
  QPalette p;  // without colours of its own the widget takes its window's
  if (back.isValid() || fore.isValid()) {
    p = window_.palette();
    if (back.isValid())
      for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) p.setColor(role, back);
    if (fore.isValid())
      for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, fore);
  }
  adjustPalette(p);
  if (!paletteApplied_ || p != appliedPalette_ || p.resolveMask() != appliedPalette_.resolveMask()) {
    w->setPalette(p);
    appliedPalette_ = p;
    paletteApplied_ = true;
  }
  w->setAutoFillBackground(back.isValid());
  if (control_.zOrderStamp() != stackedAs_) {
    stackedAs_ = control_.zOrderStamp();
    if (stackedAs_ > 0) w->raise();
    if (stackedAs_ < 0) w->lower();
  }
  bool shown = control_.Visible();
  if (Control* holder = control_.Container(); holder && shown)
    if (WidgetView* hv = window_.viewFor(*holder)) shown = hv->showsChild(control_);
  if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
}

bool WidgetView::fire(const std::function<void()>& event, bool resync) {
  if (dead_ || syncing()) return !dead_;
  if (event) RunEvent(event);
  if (!dead_ && resync) sync();
  return !dead_;
}

bool WidgetView::eventFilter(QObject* watched, QEvent* event) {
  if (dead_ || syncing() || !widget_) return false;
  auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* me = static_cast<QMouseEvent*>(event);
  auto* from = qobject_cast<QWidget*>(watched);
  // The event may come from a widget inside ours (a table's viewport): map it up to ours. Mapping
  // down from a widget that is not an ancestor would walk off the parent chain.
  QPoint p = me->position().toPoint();
  if (from && from != widget_.data())
    p = widget_->isAncestorOf(from) ? from->mapTo(widget_.data(), p) : widget_->mapFromGlobal(me->globalPosition().toPoint());
  // Positions count from the inside of the control's border, as its drawing does.
  QPoint inside = p;
  if (auto* frame = qobject_cast<QFrame*>(widget_.data())) inside -= frame->contentsRect().topLeft();
  float x = toTwipsF(inside.x()), y = toTwipsF(inside.y());
  int shift = shiftFromQt(me->modifiers());
  Control& c = control_;
  bool passive = passiveMouse();
  // A control in automatic drag mode is dragged by a left press and sees no mouse event of it.
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && c.DragMode() == 1) {
    fire([&] { beginDrag(c); }, false);
    return true;
  }
  switch (type) {
    case QEvent::MouseButtonPress:
      if (!fire(c.MouseDown, widgetButtonOf(me->button()), shift, x, y)) return true;
      break;
    case QEvent::MouseMove:
      if (!fire(c.MouseMove, buttonsOf(me->buttons()), shift, x, y)) return true;
      break;
    case QEvent::MouseButtonRelease:
      if (!fire(c.MouseUp, widgetButtonOf(me->button()), shift, x, y)) return true;
      if (passive && me->button() == Qt::LeftButton && widget_->rect().contains(p) && !fire(c.Click, false)) return true;
      break;
    case QEvent::MouseButtonDblClick:
      if (!fire(c.DblClick, false)) return true;
      break;
    default:
      break;
  }
  return passive;
}

}  // namespace kv::qt
