#include "qtui/QtBackend.h"

#include "qtui/SecretStore.h"
#include "qtui/SendKeys.h"

#include "qtui/GridViews.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <algorithm>
#include <clocale>
#include <QClipboard>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintService.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RuntimeError.h"
#include "qtui/CaptionRoom.h"
#include "qtui/CommonDialogs.h"
#include "qtui/Dragging.h"
#include "qtui/FileIcons.h"
#include "qtui/FormWindow.h"
#include "qtui/KeyMap.h"
#include "qtui/QtPrintService.h"
#include "qtui/Units.h"
#include "qtui/Views.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

// Keeps Esc from answering a box that has no Cancel button: Yes/No and Abort/Retry/Ignore boxes
// must be answered with one of their buttons.
class EscapeBlocker final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  }
};

struct BoxButton {
  QMessageBox::StandardButton qt;
  int answer;
};

std::vector<BoxButton> buttonsFor(int style) {
  using B = QMessageBox;
  switch (style & mb::ButtonsMask) {
    case mb::OKCancel: return {{B::Ok, mb::OK}, {B::Cancel, mb::Cancel}};
    case mb::AbortRetryIgnore: return {{B::Abort, mb::Abort}, {B::Retry, mb::Retry}, {B::Ignore, mb::Ignore}};
    case mb::YesNoCancel: return {{B::Yes, mb::Yes}, {B::No, mb::No}, {B::Cancel, mb::Cancel}};
    case mb::YesNo: return {{B::Yes, mb::Yes}, {B::No, mb::No}};
    case mb::RetryCancel: return {{B::Retry, mb::Retry}, {B::Cancel, mb::Cancel}};
    default: return {{B::Ok, mb::OK}};
  }
}

QMessageBox::Icon iconFor(int style) {
  switch (style & mb::IconMask) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The widest a message box's line of text grows before it wraps: half the screen, at most 500
// pixels, as the message box itself reckons it.
int boxTextWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return std::min(500, (screen ? screen->availableGeometry().width() : 1024) / 2);
}

Qt::CursorShape cursorFor(int pointer) {
  switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

QtBackend::QtBackend() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::logic_error("the Qt backend needs a QApplication");
  // QApplication takes the user's locale for the C library too; numbers read and written by the
  // program (grids, files, SQL) must keep "." whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  // Qt's raster drawing hands every fill taller than about a hundred lines to its global thread
  // pool in parts and waits for them. On windows of our size, waking a worker for each part costs
  // more than the part: one worker takes them in turn, and the drawing is the same.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  installStandardViews();
  // Printing and print preview measure, show and print with Qt Print Support.
  installPrintService();
  // The dialogs Qt opens of its own (the printer dialog's file box) are its widgets too, so their
  // file views are kept to names as ours are (FileIcons.h); a platform's native dialog would
  // read the files of the folders it shows in this process.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  qApp->installEventFilter(this);
  // An event loop about to wait has served every event that was waiting, whichever loop it is
  // (the main loop, a modal window's): a run that starts just after asks no serving of its own.
  if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance())
    connect(events, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { eventsServedAt_ = kv::clock().monotonicSeconds(); });
  setBackend(this);
}

QtBackend::~QtBackend() {
  qApp->removeEventFilter(this);
  if (pointerOverridden_) QGuiApplication::restoreOverrideCursor();
  for (auto& [f, w] : windows_)
    if (w) {
      w->detach();
      delete w.data();
    }
  if (hasBackend() && &backend() == this) setBackend(nullptr);
}

FormWindow* QtBackend::windowOf(const Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

FormWindow* QtBackend::ensureWindow(Form& form) {
  if (FormWindow* w = windowOf(form); w && !w->dead()) return w;
  auto* w = new FormWindow(form);
  windows_[&form] = w;
  w->buildViews();
  return w;
}

void QtBackend::closeEditorsForModal() {
  std::vector<QPointer<FormWindow>> windows;
  for (auto& [form, w] : windows_) windows.push_back(w);
  for (const QPointer<FormWindow>& w : windows)
    if (w && !w->dead()) w->closeEditorsForModal();
}

void QtBackend::commitEditors(Form& form) {
  if (FormWindow* w = windowOf(form); w && !w->dead()) w->commitEditors();
}

void QtBackend::dropEditors(Form& form) {
  if (FormWindow* w = windowOf(form); w && !w->dead()) w->closeEditorsForModal();
}

int QtBackend::MsgBox(const std::string& prompt, int style, const std::string& title) {
  closeEditorsForModal();
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(qs(title));
  box.setTextFormat(Qt::PlainText);
  // The box wraps its text at blanks; a word wider than half the screen (a long name typed
  // without one) gets break points, or it would make the box wider than the screen.
  box.setText(breakLongWords(displayText(prompt), box.font(), boxTextWidth()));
  box.setIcon(iconFor(style));
  auto buttons = buttonsFor(style);
  std::vector<QPushButton*> made;
  for (const auto& b : buttons) made.push_back(box.addButton(b.qt));
  size_t def = static_cast<size_t>((style & mb::DefaultMask) / mb::DefaultButton2);
  if (def >= made.size()) def = 0;
  box.setDefaultButton(made[def]);
  int cancelling = mb::Cancel;  // what a box closed without a button answers
  if (auto it = std::find_if(buttons.begin(), buttons.end(), [](auto& b) { return b.answer == mb::Cancel; });
      it != buttons.end()) {
    box.setEscapeButton(made[static_cast<size_t>(it - buttons.begin())]);
  } else if (buttons.size() == 1) {
    box.setEscapeButton(made[0]);
    cancelling = mb::OK;
  } else {
    box.installEventFilter(new EscapeBlocker(&box));
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowCloseButtonHint);
    cancelling = buttons[0].answer == mb::Yes ? mb::No : mb::Abort;
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].answer;
  return cancelling;
}

bool QtBackend::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         std::string& answer) {
  closeEditorsForModal();
  QInputDialog dlg(QApplication::activeWindow());
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(qs(title));
  dlg.setLabelText(breakLongWords(displayText(prompt), dlg.font(), boxTextWidth()));
  dlg.setTextValue(qs(defaultText));
  if (dlg.exec() != QDialog::Accepted) return false;
  answer = ss(dlg.textValue());
  return true;
}

void QtBackend::formLoaded(Form& form) { ensureWindow(form); }

void QtBackend::formShown(Form& form) { ensureWindow(form)->showForm(); }

void QtBackend::runModal(Form& form) {
  closeEditorsForModal();
  if (FormWindow* w = windowOf(form)) w->runModal();
}

void QtBackend::formHidden(Form& form) {
  if (FormWindow* w = windowOf(form)) w->hideForm();
}

void QtBackend::formUnloaded(Form& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  QPointer<FormWindow> w = it->second;
  windows_.erase(it);
  if (w) {
    w->detach();
    // The window may be running the very handler that unloaded it: delete it from the loop.
    w->deleteLater();
  }
}

void QtBackend::formChanged(Form& form) {
  if (FormWindow* w = windowOf(form)) w->syncForm();
}

void QtBackend::holdDrawing(Form& form, bool held) {
  if (FormWindow* w = windowOf(form)) w->holdDrawing(held);
}

void QtBackend::controlAdded(Control& control) {
  if (FormWindow* w = windowOf(control.form())) w->addView(control);
}

void QtBackend::dragStarted(Control& source) {
  if (FormWindow* w = windowOf(source.form())) DragTracker::instance().start(source, *w);
}

void QtBackend::dragEnded() { DragTracker::instance().stop(); }

void QtBackend::controlRemoved(Control& control) {
  if (FormWindow* w = windowOf(control.form())) w->removeView(control);
}

void QtBackend::focusControl(Control& control) {
  FormWindow* w = windowOf(control.form());
  if (!w) return;
  if (WidgetView* v = w->viewFor(control); v && v->widget()) v->widget()->setFocus(Qt::OtherFocusReason);
}

void QtBackend::DoEvents() {
  eventsServedAt_ = kv::clock().monotonicSeconds();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Qt offers no portable look at the window system's queue. Input counts as waiting once events
// have gone unserved for a twentieth of a second: a key or a click waits no longer than that,
// while a run that asks after every row does not repaint its windows for each row.
bool QtBackend::InputPending() {
  constexpr double kServeEvery = 0.05;  // seconds
  return eventsServedAt_ < 0 || kv::clock().monotonicSeconds() - eventsServedAt_ >= kServeEvery;
}

void QtBackend::Wait(double seconds) {
  if (seconds <= 0) {
    DoEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000 + 0.5), &loop, &QEventLoop::quit);
  loop.exec();
}

void QtBackend::setMousePointer(int pointer) {
  pointer_ = pointer;
  if (pointer == 0) {
    if (pointerOverridden_) QGuiApplication::restoreOverrideCursor();
    pointerOverridden_ = false;
    return;
  }
  QCursor c(cursorFor(pointer));
  if (pointerOverridden_) QGuiApplication::changeOverrideCursor(c);
  else QGuiApplication::setOverrideCursor(c);
  pointerOverridden_ = true;
}

void QtBackend::Beep() { QApplication::beep(); }

void QtBackend::ClipboardClear() { QGuiApplication::clipboard()->clear(); }

std::string QtBackend::ClipboardGetText() { return ss(QGuiApplication::clipboard()->text()); }

void QtBackend::ClipboardSetText(const std::string& text) { QGuiApplication::clipboard()->setText(qs(text)); }

void QtBackend::startTimer(TimerControl& timer) {
  stopTimer(timer);
  auto* t = new QTimer(this);
  t->setInterval(std::max(1, timer.Interval()));
  QObject::connect(t, &QTimer::timeout, this, [&timer] { RunEvent([&timer] { timer.fire(); }); });
  timers_[&timer] = t;
  t->start();
}

void QtBackend::stopTimer(TimerControl& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  it->second->stop();
  // The timer may be stopped from its own event; it goes once that has returned.
  it->second->deleteLater();
  timers_.erase(it);
}

// Asked every twentieth of a second until it answers; the timer goes with the answer.
void QtBackend::WhenDone(std::function<bool()> ended, std::function<void()> done) {
  auto* poll = new QTimer(this);
  poll->setInterval(50);
  QObject::connect(poll, &QTimer::timeout, this, [poll, ended = std::move(ended), done = std::move(done)] {
    if (!ended()) return;
    poll->stop();
    poll->deleteLater();
    RunEvent(done);
  });
  poll->start();
}

bool QtBackend::ShowCommonDialog(CommonDialog& dialog, DialogKind kind) {
  closeEditorsForModal();
  return showCommonDialog(dialog, kind, QApplication::activeWindow());
}

Menu* QtBackend::PopupMenu(Form& form, Menu& menu, int /*flags*/, float x, float y, Menu* defaultItem) {
  FormWindow* w = windowOf(form);
  if (!w) return nullptr;
  closeEditorsForModal();
  QPoint at = x < 0 && y < 0 ? QCursor::pos()
                             : w->clientArea()->mapToGlobal(QPoint(toPixels(static_cast<int>(x)), toPixels(static_cast<int>(y))));
  return runPopupMenu(*w, menu, at, defaultItem);
}

std::vector<MonitorInfo> QtBackend::Monitors() {
  std::vector<MonitorInfo> out;
  auto rect = [](const QRect& r) { return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
  for (QScreen* s : QGuiApplication::screens()) out.push_back({rect(s->geometry()), rect(s->availableGeometry())});
  if (out.empty()) return Backend::Monitors();
  return out;
}

bool QtBackend::MonitorsShareColourFormat() {
  auto screens = QGuiApplication::screens();
  for (QScreen* s : screens)
    if (s->depth() != screens.front()->depth()) return false;
  return true;
}

namespace {
QStringList linesOf(const std::string& text) {
  QString t = qs(text);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t.split('\n');
}
}  // namespace

double QtBackend::TextWidth(const std::string& text, const FontSpec& font) {
  QFontMetricsF fm(fontFor(font.name, font.size, font.bold, font.italic));
  double widest = 0;
  for (const QString& line : linesOf(text)) widest = std::max(widest, fm.horizontalAdvance(line));
  return std::round(widest) * kTwipsPerPixel;
}

double QtBackend::TextHeight(const std::string& text, const FontSpec& font) {
  QFontMetricsF fm(fontFor(font.name, font.size, font.bold, font.italic));
  return static_cast<double>(linesOf(text).size()) * std::round(fm.lineSpacing()) * kTwipsPerPixel;
}

QImage QtBackend::grabForm(const Form& form) const {
  FormWindow* w = windowOf(form);
  if (!w) return {};
  return w->clientArea()->grab().toImage();
}

// The window's image goes to the print service as a document of its own, named after the window:
// printed like every other document, or without a printer kept as a PDF.
void QtBackend::PrintForm(Form& form) {
  QImage image = grabForm(form);
  if (image.isNull()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  PrintDocument doc;
  doc.name = form.Caption();
  doc.setup = printService().pageSetup();
  // The window at its size on the screen, or shrunk to fit the page.
  const QSizeF size = image.deviceIndependentSize();
  const double width = size.width() * kTwipsPerPixel, height = size.height() * kTwipsPerPixel;
  const double scale = std::min({1.0, doc.setup.printableWidth() / width, doc.setup.printableHeight() / height});
  const int left = doc.setup.marginLeft, top = doc.setup.marginTop;
  doc.addImage(left, top, left + static_cast<int>(width * scale), top + static_cast<int>(height * scale),
               std::string(png.constData(), static_cast<std::size_t>(png.size())));
  printService().print(doc);
}

bool QtBackend::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      if (FormWindow::delivering(e)) return false;
      auto* w = qobject_cast<QWidget*>(watched);
      auto* fw = w ? dynamic_cast<FormWindow*>(w->window()) : nullptr;
      if (!fw || fw->dead()) return false;
      return fw->routeKey(w, static_cast<QKeyEvent*>(e));
    }
    case QEvent::ShortcutOverride: {
      // A window key wins over an access key of the same letter: accepted here, the key goes on
      // to the focused widget as a key press and so to the window's key handling.
      auto* w = qobject_cast<QWidget*>(watched);
      auto* fw = w ? dynamic_cast<FormWindow*>(w->window()) : nullptr;
      if (!fw || fw->dead()) return false;
      auto* k = static_cast<QKeyEvent*>(e);
      if (!fw->form().isWindowKey(keyCodeFromQt(k->key(), k->modifiers()), shiftFromQt(k->modifiers()))) return false;
      e->accept();
      return true;
    }
    case QEvent::Shortcut: {
      // A letter that a title of the window's menu bar marks opens that menu, although a caption
      // in the window marks it too (the register's "&Help" and "Existing &Halvorn Transactions"):
      // the menu bar is the window's own, as the keys its key handling takes are. Left alone, the
      // desktop would take turns between the two at each press.
      auto* shortcut = static_cast<QShortcutEvent*>(e);
      if (auto* w = qobject_cast<QWidget*>(watched); w && shortcut->isAmbiguous() && !qobject_cast<QMenuBar*>(w))
        if (auto* fw = dynamic_cast<FormWindow*>(w->window()); fw && !fw->dead())
          if (QAction* title = fw->menuTitleFor(shortcut->key())) {
            // Opened as its own access key opens it: on its first item.
            fw->menuBar()->setActiveAction(title);
            if (QMenu* menu = title->menu())
              for (QAction* item : menu->actions())
                if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                  menu->setActiveAction(item);
                  break;
                }
            return true;
          }
      // A button's access key presses it as a click does: an editor open in the window (a grid's
      // cell) hands its text over first, and a text refused there leaves the button unpressed (a
      // Cancel drops the text); then the focus goes to the button, and what the button runs reads
      // the text.
      // A letter several captions share takes the focus round them and presses nothing, but an
      // option it reaches is chosen as its own letter would choose it: the window never shows the
      // focus on one choice while it keeps another.
      auto* button = qobject_cast<QAbstractButton*>(watched);
      auto* fw = button ? dynamic_cast<FormWindow*>(button->window()) : nullptr;
      if (!fw || fw->dead() || !button->isEnabled() || button->focusPolicy() == Qt::NoFocus ||
          (shortcut->isAmbiguous() && !qobject_cast<QRadioButton*>(button)))
        return false;
      QPointer<QAbstractButton> pressed(button);
      if (!button->hasFocus()) {
        if (!fw->takeEditsForButton(button) || !pressed) return true;
        if (pressed->isEnabled()) pressed->setFocus(Qt::ShortcutFocusReason);
      }
      // An option or a check box takes its choice at once, not after the pressed look a command
      // button shows: Enter right after the key writes what the key chose.
      if (pressed && pressed->isEnabled() &&
          (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))) {
        pressed->click();
        return true;
      }
      return false;
    }
    case QEvent::FocusIn: {
      auto* w = qobject_cast<QWidget*>(watched);
      auto* fw = w ? dynamic_cast<FormWindow*>(w->window()) : nullptr;
      if (!fw || fw->dead()) return false;
      if (WidgetView* v = viewOf(w)) fw->form().focusMovedTo(&v->control());
      return false;
    }
    case QEvent::Show:
      // Before the dialog's event loop: a file model takes in its folder only from there.
      if (auto* dialog = qobject_cast<QDialog*>(watched)) keepFileModelsToNames(dialog);
      return false;
    default:
      return false;
  }
}

void QtBackend::SendKeys(const std::string& keys, bool wait) {
  sendKeyStrokes(parseSendKeys(keys));
  // Waiting means the keys have been handled before the caller goes on.
  if (wait) QApplication::processEvents();
}

bool QtBackend::SecretStoreAvailable(std::string& whyNot) { return secrets::Available(whyNot); }
bool QtBackend::StoreSecret(const std::string& key, const std::string& secret) { return secrets::Store(key, secret); }
std::optional<std::string> QtBackend::LookupSecret(const std::string& key) { return secrets::Lookup(key); }
void QtBackend::ClearSecret(const std::string& key) { secrets::Clear(key); }

}  // namespace kv::qt
