#include "qtui/FormWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "qtui/KeyMap.h"
#include "qtui/Units.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

// The window's frame and caption in twips, as the models count them: a window's Width and Height
// are its outer size, and the client area is what is left inside this standard frame and the
// menu bar. Using fixed values (not the window manager's) keeps the layout the same everywhere.
constexpr int kFrameTwips = 120;
constexpr int kCaptionTwips = 345;

// The key events routeKey is handing to Qt right now, innermost last.
std::vector<const QEvent*>& deliveries() {
  static std::vector<const QEvent*> d;
  return d;
}

int asciiForCode(int code, int shift) {
  switch (code) {
    case key::Return: return 13;
    case key::Escape: return 27;
    case key::Back: return 8;
    case key::Space: return 32;
    default: break;
  }
  if (code >= 'A' && code <= 'Z') return (shift & shiftmask::Shift) ? code : code - 'A' + 'a';
  if (code >= '0' && code <= '9') return code;
  return 0;
}

// Alt with a printable character and no Ctrl (AltGr may come as Ctrl+Alt): an access key.
bool accessKeyOnly(const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers();
  if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
  const QString text = e.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

int buttonOf(Qt::MouseButton b) {
  return b == Qt::LeftButton ? mousebutton::Left : b == Qt::RightButton ? mousebutton::Right
       : b == Qt::MiddleButton ? mousebutton::Middle : 0;
}

}  // namespace

FormWindow::FormWindow(Form& form) : QWidget(nullptr), form_(form) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setObjectName(qs(form.name()));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  layout_->addWidget(client_, 1);
  syncForm();
}

FormWindow::~FormWindow() {
  // The views are children of this object and die with it; they must not reach the model.
  for (auto& [c, v] : views_) v->detach();
}

QMenuBar* FormWindow::menuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    layout_->setMenuBar(menuBar_);
    syncForm();
  }
  return menuBar_;
}

int FormWindow::menuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

QAction* FormWindow::menuTitleFor(const QKeySequence& key) const {
  if (!menuBar_ || !menuBar_->isVisible()) return nullptr;
  for (QAction* title : menuBar_->actions())
    if (title->isVisible() && title->isEnabled() && QKeySequence::mnemonic(title->text()) == key) return title;
  return nullptr;
}

QWidget* FormWindow::areaFor(Control* container) const {
  if (container) {
    if (WidgetView* v = viewFor(*container); v && v->childArea()) return v->childArea();
  }
  return client_;
}

WidgetView* FormWindow::viewFor(const Control& c) const {
  auto it = views_.find(&c);
  return it == views_.end() ? nullptr : it->second;
}

void FormWindow::buildViews() {
  if (dead_) return;
  std::vector<WidgetView*> made;
  for (Control* c : form_.controls()) {
    if (views_.count(c)) continue;
    auto v = makeView(*c, *this);
    WidgetView* raw = v.release();
    raw->setParent(this);
    views_[c] = raw;
    made.push_back(raw);
  }
  // Containers first have to exist before their contents are placed; placing after making all
  // lets a frame be declared after the controls it holds.
  for (WidgetView* v : made) v->place();
}

WidgetView* FormWindow::addView(Control& c) {
  if (dead_) return nullptr;
  if (WidgetView* v = viewFor(c)) return v;
  buildViews();
  return viewFor(c);
}

void FormWindow::removeView(Control& c) {
  auto it = views_.find(&c);
  if (it == views_.end()) return;
  WidgetView* v = it->second;
  views_.erase(it);
  v->detach();
  if (v->widget()) v->widget()->hide();
  v->deleteLater();
}

Qt::WindowFlags FormWindow::flagsFor() const {
  Qt::WindowFlags f;
  int border = form_.BorderStyle();
  switch (border) {
    case 0: f = Qt::Window | Qt::FramelessWindowHint; break;
    case 3: f = Qt::Dialog; break;
    case 4: case 5: f = Qt::Tool; break;
    default: f = Qt::Window; break;
  }
  if (border == 0) return f;
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (form_.ControlBox()) {
    f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Fixed dialogs and tool windows have no minimise or maximise buttons.
    if (border == 1 || border == 2) {
      if (form_.MinButton()) f |= Qt::WindowMinimizeButtonHint;
      if (form_.MaxButton() && border == 2) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  return f;
}

QSize FormWindow::clientSizeFromModel() const {
  bool framed = form_.BorderStyle() != 0;
  int w = form_.Width() - (framed ? kFrameTwips : 0);
  int h = form_.Height() - (framed ? kFrameTwips + kCaptionTwips : 0);
  return {std::max(1, toPixels(w)), std::max(1, toPixels(h) - menuBarHeight())};
}

void FormWindow::syncForm() {
  if (dead_) return;
  ++syncing_;
  setWindowTitle(qs(form_.Caption()));
  QFont font = fontFor(form_.FontName(), form_.FontSize());
  if (font != this->font()) {
    setFont(font);
    for (auto& [c, v] : views_) v->sync();
  }
  Qt::WindowFlags flags = flagsFor();
  if (flags != windowFlags()) {
    bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();
  }
  QSize client = clientSizeFromModel();
  int border = form_.BorderStyle();
  bool fixed = border == 1 || border == 3 || border == 4;
  QSize outer(client.width(), client.height() + menuBarHeight());
  if (fixed) {
    setFixedSize(outer);
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Always resized, also to the same size: a window Qt thinks was never sized takes its size
    // hint when shown.
    if (form_.WindowState() == 0) resize(outer);
  }
  if (shownOnce_ && form_.WindowState() == 0) {
    QPoint at(toPixels(form_.Left()), toPixels(form_.Top()));
    if (pos() != at) move(at);
  }
  if (isVisible()) {
    Qt::WindowStates want = form_.WindowState() == 1 ? Qt::WindowMinimized
                          : form_.WindowState() == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != want) setWindowState(want);
  }
  --syncing_;
}

void FormWindow::showForm() {
  if (dead_) return;
  buildViews();
  if (!shownOnce_) {
    shownOnce_ = true;
    // The window that opened this one stays its owner, so a dialog stays in front of it.
    QWidget* opener = QApplication::activeWindow();
    if (opener && opener != this) {
      winId();
      if (windowHandle() && opener->windowHandle()) windowHandle()->setTransientParent(opener->windowHandle());
    }
    if (form_.Left() == 0 && form_.Top() == 0) {
      // A window the program never placed opens centred over its opener, or on the screen.
      QRect over = opener && opener != this ? opener->frameGeometry()
                 : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
      QSize s = size();
      QPoint at = over.isValid() ? over.center() - QPoint(s.width() / 2, s.height() / 2) : QPoint(0, 0);
      form_.Left.setQuietly(toTwips(std::max(0, at.x())));
      form_.Top.setQuietly(toTwips(std::max(0, at.y())));
    }
    syncForm();
  }
  ++syncing_;
  // A dialog shown modally is modal from its first showing: made modal later, it must be shown anew.
  if (!isVisible() && form_.IsModal()) setWindowModality(Qt::ApplicationModal);
  switch (form_.WindowState()) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: show(); break;
  }
  raise();
  activateWindow();
  --syncing_;
  // Presses reach the window's own filter before the widgets (pressRefused).
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  // The focus starts on the first control in tab order, unless the program put it elsewhere.
  Control* first = form_.ActiveControl();
  if (!first) {
    auto order = form_.tabOrder();
    if (!order.empty()) first = order.front();
  }
  if (first)
    if (WidgetView* v = viewFor(*first); v && v->widget()) v->widget()->setFocus(Qt::TabFocusReason);
  reportClientSize();
}

void FormWindow::hideForm() {
  if (modalLoop_) modalLoop_->quit();
  ++syncing_;
  hide();
  --syncing_;
}

void FormWindow::closeEditorsForModal() {
  forEachView([](WidgetView& v) { v.closeEditorForModal(); });
}

void FormWindow::commitEditors() {
  forEachView([](WidgetView& v) { v.commitEditor(); });
}

bool FormWindow::takeEditsForButton(QWidget* button) {
  if (dead_) return false;
  QPointer<FormWindow> self(this);
  WidgetView* view = viewOf(button);
  bool taken = true;
  RunEvent([&] { taken = view ? form_.EditsBeforePress(view->control()) : form_.CommitEdits(); });
  return taken && self && !dead_;
}

// A left press on a command button takes the focus from an open editor, which would hand its text
// over on losing it, too late to keep the button from clicking when the text is refused: the
// editors are asked first, as the button's access key asks them, and a refusal drops the press,
// so the button neither goes down nor clicks. A Cancel closes them without their text first.
bool FormWindow::pressRefused(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  auto* button = qobject_cast<QPushButton*>(childAt(e->position().toPoint()));
  if (!button || !button->isEnabled() || button->hasFocus() || !viewOf(button)) return false;
  return !takeEditsForButton(button);
}

void FormWindow::forEachView(const std::function<void(WidgetView&)>& step) {
  if (dead_) return;
  // A view's editor closing runs its grid's events, which may remove views or unload the window:
  // the views are gone through as they stood, each while it and the window live.
  std::vector<QPointer<WidgetView>> views;
  for (auto& [c, v] : views_) views.emplace_back(v);
  for (const QPointer<WidgetView>& v : views)
    if (v && !v->dead() && !dead_) step(*v);
}

void FormWindow::runModal() {
  if (dead_ || !form_.Visible()) return;
  // Modality only takes effect on a window shown anew: one shown as modal already is not shown
  // (and drawn) twice.
  if (!isVisible() || windowModality() != Qt::ApplicationModal) {
    ++syncing_;
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    --syncing_;
  }
  QEventLoop loop;
  modalLoop_ = &loop;
  QPointer<FormWindow> self(this);
  if (!dead_ && form_.Visible()) loop.exec(QEventLoop::DialogExec);
  if (self) {
    modalLoop_ = nullptr;
    if (!isVisible()) setWindowModality(Qt::NonModal);
  }
}

void FormWindow::detach() {
  if (dead_) return;
  if (modalLoop_) modalLoop_->quit();
  for (auto& [c, v] : views_) v->detach();
  dead_ = true;
  ++syncing_;
  hide();
  --syncing_;
}

void FormWindow::holdDrawing(bool held) {
  if (held) {
    ++drawingHeld_;
    return;
  }
  if (drawingHeld_ == 0 || --drawingHeld_ > 0 || !drawingWaits_) return;
  // Qt asks for no drawing while the one it asked for is outstanding: it is asked for again.
  drawingWaits_ = false;
  QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

void FormWindow::reportClientSize() {
  if (dead_ || !isVisible()) return;
  QSize s = client_->size();
  if (s == reported_) return;
  reported_ = s;
  for (auto& [c, v] : views_)
    if (v->followsContainer()) v->sync();
  int w = toTwips(s.width()), h = toTwips(s.height());
  if (form_.WindowState() == 0) {
    bool framed = form_.BorderStyle() != 0;
    form_.Width.setQuietly(w + (framed ? kFrameTwips : 0));
    form_.Height.setQuietly(h + toTwips(menuBarHeight()) + (framed ? kFrameTwips + kCaptionTwips : 0));
  }
  RunEvent([&] { form_.resizedByUser(w, h); });
}

void FormWindow::reportPosition() {
  if (dead_ || !isVisible() || syncing_ || form_.WindowState() != 0) return;
  form_.Left.setQuietly(toTwips(pos().x()));
  form_.Top.setQuietly(toTwips(pos().y()));
}

bool FormWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      // A window under a modal one is not the program's active window, whatever order the window
      // system reports activations in: its Activate would run behind the dialog's back.
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) break;
      if (!dead_ && form_.Visible()) RunEvent([this] { form_.activatedByUser(); });
      break;
    case QEvent::WindowStateChange:
      if (!dead_ && !syncing_) {
        Qt::WindowStates s = windowState();
        form_.WindowState.setQuietly(s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0);
      }
      break;
    case QEvent::Move:
      reportPosition();
      break;
    case QEvent::UpdateRequest:
      if (drawingHeld_ > 0 && !dead_) {
        drawingWaits_ = true;
        return true;
      }
      // Drawn once, after the work queued for its views instead of before and again after it: the
      // drawing is put off once, and what is queued then runs before it.
      if (!dead_ && !paintPutOff_)
        for (auto& [c, v] : views_)
          if (v->redrawQueued()) {
            paintPutOff_ = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
            return true;
          }
      paintPutOff_ = false;
      if (!dead_)
        for (auto& [c, v] : views_) v->runQueuedLayout();
      // A widget shown asks to be drawn from an event it posts itself: taken now, it is drawn in
      // this drawing instead of in another one right after it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
      break;
    case QEvent::DeferredDelete:
      // A message box or dialog open over the window lives on the stack of its caller: the window
      // goes when the dialog has closed, never taking the dialog with it.
      for (QDialog* open : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (open->isVisible()) {
          connect(open, &QObject::destroyed, this, &QObject::deleteLater, Qt::UniqueConnection);
          return true;
        }
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The window goes only when the model agrees; Unload hides and releases it through the backend.
  e->ignore();
  if (!dead_) RunEvent([this] { form_.Unload(unloadmode::FormControlMenu); });
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (dead_) return false;
  if (watched == windowHandle())
    return e->type() == QEvent::MouseButtonPress && pressRefused(static_cast<QMouseEvent*>(e));
  if (watched != client_) return false;
  switch (e->type()) {
    case QEvent::Resize:
      reportClientSize();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      float x = toTwipsF(me->position().x()), y = toTwipsF(me->position().y());
      int shift = shiftFromQt(me->modifiers());
      RunEvent([&] {
        if (e->type() == QEvent::MouseButtonPress) form_.Form_MouseDown(buttonOf(me->button()), shift, x, y);
        else if (e->type() == QEvent::MouseButtonRelease) form_.Form_MouseUp(buttonOf(me->button()), shift, x, y);
        else {
          int b = 0;
          if (me->buttons() & Qt::LeftButton) b |= mousebutton::Left;
          if (me->buttons() & Qt::RightButton) b |= mousebutton::Right;
          if (me->buttons() & Qt::MiddleButton) b |= mousebutton::Middle;
          form_.Form_MouseMove(b, shift, x, y);
        }
      });
      break;
    }
    default:
      break;
  }
  return false;
}

bool FormWindow::delivering(const QEvent* e) {
  for (const QEvent* d : deliveries())
    if (d == e) return true;
  return false;
}

void FormWindow::deliver(QWidget* receiver, QKeyEvent* e) {
  if (!receiver) return;
  deliveries().push_back(e);
  QCoreApplication::sendEvent(receiver, e);
  deliveries().pop_back();
}

bool FormWindow::routeKey(QWidget* receiver, QKeyEvent* e) {
  if (dead_) return false;
  WidgetView* view = viewOf(receiver);
  Control* target = view ? &view->control() : nullptr;
  QPointer<QWidget> to(receiver);
  QPointer<FormWindow> self(this);
  // A widget the key's handler hid (a cell's editor closed for the box the handler showed) takes
  // the key no more: left to Qt, the key would go on to the widgets around it.
  const bool shown = receiver && receiver->isVisible();
  auto gone = [&] { return !self || dead_ || !to || (shown && !to->isVisible()) || (view && view->dead()); };
  int code = keyCodeFromQt(e->key(), e->modifiers());
  int shift = shiftFromQt(e->modifiers());
  // Tab moves the focus and reaches no control, unless the control keeps it (a grid).
  bool modelSees = code != 0 && !(code == key::Tab && !(view && view->wantsTab()));

  // A window's keyboard hook sees a Tab before it moves the focus.
  if (code == key::Tab && !modelSees) {
    int c = code;
    bool swallowed = false;
    RunEvent([&] { swallowed = form_.hookKey(c, shift, e->type() == QEvent::KeyRelease, e->isAutoRepeat()); });
    if (gone() || swallowed) return true;
  }
  // Tab and Shift+Tab follow the model's tab order (TabIndex), not the order widgets were made.
  if (code == key::Tab && !modelSees && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    if (e->type() == QEvent::KeyPress) RunEvent([&] { form_.moveFocus(shift & shiftmask::Shift); });
    return true;
  }

  if (e->type() == QEvent::KeyRelease) {
    const bool unclaimed = unclaimedAccessKey_ != 0 && unclaimedAccessKey_ == e->key() && !e->isAutoRepeat();
    if (unclaimed) unclaimedAccessKey_ = 0;
    if (modelSees && !e->isAutoRepeat()) {
      int c = code;
      // A key whose handler failed goes no further.
      bool keep = false;
      RunEvent([&] { keep = form_.sendKeyUp(target, c, shift); });
      if (gone()) return true;
      // Taken by the window's keys as it is let go (the register's Alt+C): no beep.
      if (!keep) return true;
    }
    if (unclaimed) {
      QApplication::beep();
      return true;
    }
    deliver(to, e);
    return true;
  }
  unclaimedAccessKey_ = 0;

  bool rewritten = false;
  if (modelSees) {
    int c = code;
    bool keep = false;
    RunEvent([&] { keep = form_.sendKeyDown(target, c, shift, e->isAutoRepeat()); });
    if (gone() || !keep) return true;
    if (c != code) {
      rewritten = true;
      code = c;
    }
    // An arrow on an option moves the focus and the choice within its group, never along Qt's
    // chain of widgets.
    if (target && target->kind() == ControlKind::OptionButton &&
        (code == key::Left || code == key::Up || code == key::Right || code == key::Down)) {
      if (shift == 0) RunEvent([&] { static_cast<OptionButton*>(target)->userArrowKey(code); });
      return true;
    }
  }
  int ascii = rewritten ? asciiForCode(code, 0) : keyAsciiFromEvent(*e);
  bool retyped = false;
  if (ascii != 0) {
    int a = ascii;
    bool keep = false;
    RunEvent([&] { keep = form_.sendKeyPress(target, a); });
    if (gone() || !keep) return true;
    if (a != ascii) {
      retyped = true;
      ascii = a;
    }
  }
  if (!rewritten && !retyped) {
    // Alt with a character is a command, never text: its control took it already as an access key
    // (a shortcut), so here it has none, or a disabled one. No box, list or cell types or searches
    // with its letter ("TOLL ROADI" for Alt+I of a disabled Initial Caps); the user hears a beep.
    if (accessKeyOnly(*e)) {
      unclaimedAccessKey_ = e->key();
      return true;
    }
    deliver(to, e);
    return true;
  }
  // The handler changed the key: the control gets the new one, as if typed without modifiers.
  int qtKey = retyped ? qtKeyFromAscii(ascii) : qtKeyFromCode(code);
  QString text;
  if (ascii) {
    char32_t ch = static_cast<char32_t>(ascii);
    text = QString::fromUcs4(&ch, 1);
  }
  QKeyEvent replaced(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
  deliver(to, &replaced);
  return true;
}

}  // namespace kv::qt
