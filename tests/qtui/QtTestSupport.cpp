#include "qtui/QtTestSupport.h"

#include <cctype>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTableView>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SummaryWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/WidgetView.h"
#include "register/LedgerFixture.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace kvtest::qt {

namespace {
// The offscreen platform says so for every raise() and size hint; that says nothing of our code.
void quietHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.startsWith("This plugin does not support") || msg.startsWith("QStandardPaths:")) return;
  fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}
}  // namespace

void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows) {
  hostledger::DemoOptions demo;
  demo.year = 2024;
  prepareDemoStart(ledger, windows, demo);
}

void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows, const hostledger::DemoOptions& demo) {
  kv::SetAppPath(ledger.folder().path());
  kv::SetWindowsFolder(windows.path());
  ledger.writeHvsqlIni();
  // The program keeps its ledger connection for the life of the process: each test's start opens
  // its own ledger, not the one an earlier test posted into.
  LedgerConnection::reset();
  QueryRunner::reset();
  DataFileSpecs::reset();
  EntityTable::reset();
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  kvtest::ResetRegisterModules();
  hostledger::WriteDemoStatement(ledger.folder().file("statements"), demo);
  hostledger::WriteDemoProgramSettings(ledger.folder().path(), ledger.folder().file("statements"), demo, ledger.demo());
}

RegisterWindow& startOnDemo(kv::qt::QtBackend& ui, long journal, const std::string& program) {
  QTimer::singleShot(0, [] {
    auto* selection = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
    ASSERT_NE(selection, nullptr);
    selection->cmdKVPrices(4).userClick();
  });
  whenFormShown("frmKVSum", [](kv::Form& f) { static_cast<SummaryWindow&>(f).cmdKVSum(1).userClick(); });
  ProgramStart::Main(std::to_string(journal) + " 3 1 2024", program);
  EXPECT_TRUE(RegisterWindow::exists());
  RegisterWindow& w = RegisterWindow::instance();
  QApplication::setActiveWindow(ui.windowOf(w));
  settle();
  return w;
}

void endProgram() {
  RegisterWindow::release();
  settle();
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  kv::SetProgramEndHandler(nullptr);
  kv::resetFolders();
}

QApplication& App() {
  static bool quiet = (qInstallMessageHandler(quietHandler), true);
  (void)quiet;
  static int argc = 1;
  static char name[] = "test_qtui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QString t = text;
  if (t.isEmpty()) {
    if (key == Qt::Key_Return) t = "\r";
    else if (key == Qt::Key_Escape) t = QString(QChar(27));
    else if (key == Qt::Key_Backspace) t = QString(QChar(8));
  }
  QKeyEvent down(QEvent::KeyPress, key, mods, t);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, t);
  QCoreApplication::sendEvent(w, &up);
}

void pressShortcut(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(w, key, mods); }

void typeInto(QWidget* w, const std::string& text) {
  for (char c : text) pressKey(w, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, QString(QChar(c)));
}

void click(QWidget* w, QPoint at) {
  if (at == QPoint(-1, -1)) at = w->rect().center();
  QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

void moveMouse(QWidget* w, QPoint at) {
  if (at == QPoint(-1, -1)) at = w->rect().center();
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  if (!handle) return;
  const QPointF inWindow(w->mapTo(top, at)), global(w->mapToGlobal(at));
  QMouseEvent move(QEvent::MouseMove, inWindow, inWindow, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &move);
}

QTableView* viewShowing(QTableView* table, const QModelIndex& index) {
  if (!table->isRowHidden(index.row()) && !table->isColumnHidden(index.column())) return table;
  for (QTableView* frozen : table->findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
    if (frozen->isVisible() && !frozen->isRowHidden(index.row()) && !frozen->isColumnHidden(index.column()))
      return frozen;
  return table;
}

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PaintRecorder::PaintRecorder(QWidget* w) { w->installEventFilter(this); }

bool PaintRecorder::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Paint) drawn += static_cast<QPaintEvent*>(e)->region();
  return false;
}

QWidget* widgetOf(kv::qt::QtBackend& ui, const kv::Control& c) {
  kv::qt::FormWindow* w = ui.windowOf(c.form());
  kv::qt::WidgetView* v = w ? w->viewFor(c) : nullptr;
  return v ? v->widget() : nullptr;
}

void saveShot(kv::qt::QtBackend& ui, const kv::Form& form, const char* name) {
  QImage shot = ui.grabForm(form);
  ASSERT_FALSE(shot.isNull()) << name;
  shot.save(QCoreApplication::applicationDirPath() + "/" + name);
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 3u) << name << " is blank";
}

BoxAnswers::~BoxAnswers() { EXPECT_TRUE(expected_.empty()) << "unanswered: " << expected_.front().text; }

void BoxAnswers::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || expected_.empty()) return;
  Box next = expected_.front();
  expected_.pop_front();
  QString want = QString::fromStdString(next.text).replace("\r\n", "\n");
  EXPECT_EQ(box->text().toStdString(), want.toStdString());
  if (next.whileShown) next.whileShown();
  box->button(next.button)->click();
}

NoBoxes::NoBoxes() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { close(); });
  timer_.start();
}

void NoBoxes::close() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  ADD_FAILURE() << "a box was shown: " << box->text().toStdString();
  QAbstractButton* button = box->button(QMessageBox::No);
  if (!button) button = box->escapeButton() ? box->escapeButton() : box->defaultButton();
  if (!button && !box->buttons().isEmpty()) button = box->buttons().back();
  if (button) button->click();
}

void whenShown(std::function<void(kv::Form&)> script) {
  QTimer::singleShot(0, [script = std::move(script)] {
    kv::Form* f = kv::ActiveForm();
    ASSERT_NE(f, nullptr);
    script(*f);
  });
}

namespace {

// The windows a test waits for that have not been shown yet. The wait has no time limit (a loaded
// machine may take long over the work before the window): the test's end ends it.
std::vector<std::pair<std::string, QPointer<QTimer>>> unshown;

class UnshownAtTheEnd : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    for (auto& [name, timer] : unshown) {
      if (!timer || !timer->isActive()) continue;  // shown: stopped, and deleted from the loop
      ADD_FAILURE() << "window " << name << " was never shown";
      delete timer.data();
    }
    unshown.clear();
  }
};

}  // namespace

void whenFormShown(const std::string& name, std::function<void(kv::Form&)> script) {
  static const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new UnshownAtTheEnd);
    return true;
  }();
  (void)listening;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, name, script = std::move(script)] {
    kv::Form* f = kv::ActiveForm();
    if (f == nullptr || f->name() != name) return;
    timer->stop();
    timer->deleteLater();
    script(*f);
  });
  unshown.emplace_back(name, timer);
  timer->start(20);
}

}  // namespace kvtest::qt
