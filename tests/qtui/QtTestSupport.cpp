/*
 * Supports the Qt backend tests: one QApplication whose log drops two kinds of offscreen-platform
 * noise, setup and teardown of the demo program around startOnDemo, and synthetic key, mouse and
 * window events sent straight to widgets or routed through their windows. PopupAnswer, BoxAnswers,
 * BoxLog, NoBoxes, PrintDialogAnswers and whenFormShown poll on QTimers, so they act from inside
 * whatever modal event loop the program is running, and each waits until its menu, box, dialog or
 * form is active and visible. The PDF checks run poppler's pdftotext, pdftoppm and pdfinfo and
 * parse what they print. prepareDemoStart comes before startOnDemo, and endProgram undoes the
 * state both set.
 */
#include "qtui/QtTestSupport.h"

#include <cctype>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QTableView>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SplitTransactionDialog.h"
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
  // Messages with either prefix are dropped; every other message is formatted with Qt's current
  // message pattern and written to stderr.
  if (msg.startsWith("This plugin does not support") || msg.startsWith("QStandardPaths:")) return;
  fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}
}  // namespace

void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows) {
  hostledger::DemoOptions demo;
  // Only the year is set; every other option keeps its DemoOptions default.
  demo.year = 2024;
  prepareDemoStart(ledger, windows, demo);
}

void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows, const hostledger::DemoOptions& demo) {
  // The folders are set before the ini is written, so the ini and everything after it go to the
  // test's own ledger folder.
  kv::SetAppPath(ledger.folder().path());
  kv::SetWindowsFolder(windows.path());
  ledger.writeHvsqlIni();
  // The program keeps its ledger connection for the life of the process: each test's start opens
  // its own ledger, not the one an earlier test posted into.
  LedgerConnection::reset();
  // The query, data-file and entity caches are per-process in the same way as the connection, so
  // they are cleared with it.
  QueryRunner::reset();
  DataFileSpecs::reset();
  EntityTable::reset();
  // A program end is turned into a thrown kv::ProgramEnded, so it unwinds to the test instead of
  // ending the test process.
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  kvtest::ResetRegisterModules();
  // The statement file is written first, because the program settings written next name it as the
  // statement to propose.
  hostledger::WriteDemoStatement(ledger.folder().file("statements"), demo);
  hostledger::WriteDemoProgramSettings(ledger.folder().path(), ledger.folder().file("statements"), demo, ledger.demo());
}

RegisterWindow& startOnDemo(kv::qt::QtBackend& ui, long journal, const std::string& program) {
  // A zero-delay single shot runs once Main has entered the file-selection window's event loop.
  // ASSERT_NE there returns from the lambda, not from startOnDemo.
  QTimer::singleShot(0, [] {
    auto* selection = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
    ASSERT_NE(selection, nullptr);
    selection->cmdKVPrices(4).userClick();
  });
  // Registered before Main runs, so it is already polling when the summary window opens after the
  // load.
  whenFormShown("frmKVSum", [](kv::Form& f) { static_cast<SummaryWindow&>(f).cmdKVSum(1).userClick(); });
  // The first argument is the journal, then the fixed words "3 1 2024": journal 7 gives "7 3 1
  // 2024".
  ProgramStart::Main(std::to_string(journal) + " 3 1 2024", program);
  EXPECT_TRUE(RegisterWindow::exists());
  RegisterWindow& w = RegisterWindow::instance();
  // Offscreen, no window becomes active unless told to, and key events would not reach the
  // register's focused widget.
  QApplication::setActiveWindow(ui.windowOf(w));
  settle();
  return w;
}

void splitRow(kv::qt::QtBackend& ui, RegisterWindow& w, int row, bool& shown,
              const std::function<void(SplitTransactionDialog&)>& script) {
  // The split command works on the grid's active cell, so the row is selected in the Post column
  // before the key is sent.
  w.grdKVTrn.SetActiveCell(Register::col::Post, row);
  shown = false;
  // The caller's shown flag is captured by reference; the script runs inside the split editor's
  // modal loop, which starts during pressKey below. The settle calls inside let the editor finish
  // showing before its grid takes the focus.
  whenFormShown("frmKVSplit", [&ui, &shown, script](kv::Form& f) {
    shown = true;
    auto& d = static_cast<SplitTransactionDialog&>(f);
    settle();
    d.grdSplit.SetFocus();
    settle();
    script(d);
  });
  // Ctrl+D in the register grid is the Split command.
  pressKey(widgetOf(ui, w.grdKVTrn), Qt::Key_D, Qt::ControlModifier, "\x04");
  settle();
}

void endProgram() {
  // The window is released first, and settle runs its deferred deletions before the module state
  // it may still use is reset.
  RegisterWindow::release();
  settle();
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  kv::SetProgramEndHandler(nullptr);
  kv::resetFolders();
}

QApplication& App() {
  // The comma expression installs the handler once, on the first call, through the static's
  // initialisation.
  static bool quiet = (qInstallMessageHandler(quietHandler), true);
  (void)quiet;
  // argc and argv are static because QApplication keeps referring to them for its whole life.
  static int argc = 1;
  static char name[] = "test_qtui";
  static char* argv[] = {name, nullptr};
  // An application created elsewhere is reused rather than a second one constructed.
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QString t = text;
  // Empty text is filled in only for Return, Escape and Backspace, with the characters those keys
  // type; other keys keep empty text.
  if (t.isEmpty()) {
    if (key == Qt::Key_Return) t = "\r";
    else if (key == Qt::Key_Escape) t = QString(QChar(27));
    else if (key == Qt::Key_Backspace) t = QString(QChar(8));
  }
  // sendEvent delivers synchronously to the widget, skipping the window system; the press goes
  // first, then the release.
  QKeyEvent down(QEvent::KeyPress, key, mods, t);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, t);
  QCoreApplication::sendEvent(w, &up);
}

void pressShortcut(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(w, key, mods); }

void typeInto(QWidget* w, const std::string& text) {
  // Qt's letter key codes are the uppercase ASCII codes, so 'a' is sent as key 0x41 (Qt::Key_A)
  // with text "a"; digits and punctuation keep their own codes.
  for (char c : text) pressKey(w, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, QString(QChar(c)));
}

void click(QWidget* w, QPoint at) {
  // (-1, -1) is the sentinel for the widget's centre.
  if (at == QPoint(-1, -1)) at = w->rect().center();
  QPointF local(at), global(w->mapToGlobal(at));
  // The press reports the left button held; the release reports no button held.
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

void clickAsUser(QWidget* w) {
  QWidget* top = w->window();
  // Sent to the top-level window handle at the widget's position in that window, so Qt itself
  // finds the widget under the point, as it does for a real click.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, w->rect().center()));
}

void rightClickAsUser(QWidget* w, QPoint at) {
  // (-1, -1) means the centre here as well.
  if (at == QPoint(-1, -1)) at = w->rect().center();
  QWidget* top = w->window();
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, w->mapTo(top, at));
}

// The path must hold at least one index, since front() and back() are read. A single index gives a
// press and a release on one cell with no move.
void drag(QTableView* t, const std::vector<QModelIndex>& path) {
  QWidget* vp = t->viewport();
  auto send = [&](QEvent::Type type, const QModelIndex& i, Qt::MouseButton button, Qt::MouseButtons held) {
    // visualRect is in viewport coordinates, so the events are aimed at the viewport and not at
    // the table.
    QPointF at(t->visualRect(i).center());
    QMouseEvent e(type, at, vp->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &e);
  };
  send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
  for (std::size_t k = 1; k < path.size(); ++k) send(QEvent::MouseMove, path[k], Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
}

PopupAnswer::PopupAnswer(std::string item) : item_(std::move(item)) {
  // It polls every 5 ms from construction until it finds a menu to answer.
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  timer_.start();
}

void PopupAnswer::answer() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // A menu that is visible but does not yet hold the focus window is left for a later tick.
  if (!menu || !menu->isVisible() || QGuiApplication::focusWindow() != menu->windowHandle()) return;
  timer_.stop();
  came = true;
  QAction* chosen = nullptr;
  // Every visible non-separator caption is recorded; when two captions match, the later action is
  // the one chosen.
  for (QAction* a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    shown.push_back(a->text().toStdString());
    if (a->text().toStdString() == item_) chosen = a;
  }
  if (chosen == nullptr) {
    menu->close();
    return;
  }
  // The chosen action is made current, and Return triggers it the way a user's key would.
  menu->setActiveAction(chosen);
  pressKey(menu, Qt::Key_Return);
}

// Closes through the QWindow, which turns the request into a close event for the widget, as a
// close box or Alt+F4 does.
void closeByWindowManager(QWidget* w) { w->window()->windowHandle()->close(); }

void moveMouse(QWidget* w, QPoint at) {
  if (at == QPoint(-1, -1)) at = w->rect().center();
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  if (!handle) return;
  // The position in the window is given as both the local and the scene position, because the
  // event goes to the QWindow.
  const QPointF inWindow(w->mapTo(top, at)), global(w->mapToGlobal(at));
  QMouseEvent move(QEvent::MouseMove, inWindow, inWindow, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &move);
}

QTableView* viewShowing(QTableView* table, const QModelIndex& index) {
  // The table is the view when neither the cell's row nor its column is hidden in it.
  if (!table->isRowHidden(index.row()) && !table->isColumnHidden(index.column())) return table;
  // Otherwise the first visible direct child view that shows both is taken.
  for (QTableView* frozen : table->findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
    if (frozen->isVisible() && !frozen->isRowHidden(index.row()) && !frozen->isColumnHidden(index.column()))
      return frozen;
  // When no frozen view shows the cell, the table is returned anyway.
  return table;
}

void settle() {
  QCoreApplication::processEvents();
  // Objects passed to deleteLater are deleted here, so a test checking afterwards sees them gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool servedUntil(const std::function<bool()>& done) {
  // Gives up after 20 seconds; each pass waits at most 50 ms for new events, and the result is
  // done() checked once more.
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done();
}

PaintRecorder::PaintRecorder(QWidget* w) { w->installEventFilter(this); }

bool PaintRecorder::eventFilter(QObject*, QEvent* e) {
  // Each paint's region is added to the union of all regions drawn so far.
  if (e->type() == QEvent::Paint) drawn += static_cast<QPaintEvent*>(e)->region();
  // Returning false lets the widget paint as usual.
  return false;
}

QWidget* widgetOf(kv::qt::QtBackend& ui, const kv::Control& c) {
  // A form with no window, or a control with no view, gives null.
  kv::qt::FormWindow* w = ui.windowOf(c.form());
  kv::qt::WidgetView* v = w ? w->viewFor(c) : nullptr;
  return v ? v->widget() : nullptr;
}

void saveShot(kv::qt::QtBackend& ui, const kv::Form& form, const char* name) {
  QImage shot = ui.grabForm(form);
  // On a null grab, ASSERT_FALSE returns from saveShot before anything is saved.
  ASSERT_FALSE(shot.isNull()) << name;
  shot.save(QCoreApplication::applicationDirPath() + "/" + name);
  // Every third pixel in both directions is sampled: a 300×200 image gives 100×67 samples. More
  // than three distinct colours counts as not blank.
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 3u) << name << " is blank";
}

// gtest streams the message only when the check fails, so front() is read only when the deque is
// not empty.
BoxAnswers::~BoxAnswers() { EXPECT_TRUE(expected_.empty()) << "unanswered: " << expected_.front().text; }

void BoxAnswers::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // Boxes that are not QMessageBoxes are ignored, and with nothing expected the box is left open.
  if (!box || !box->isVisible() || expected_.empty()) return;
  Box next = expected_.front();
  expected_.pop_front();
  // The expected "\r\n" becomes "\n" before the comparison: "A\r\nB" is compared as "A\nB".
  QString want = QString::fromStdString(next.text).replace("\r\n", "\n");
  EXPECT_EQ(box->text().toStdString(), want.toStdString());
  // whileShown runs before the click, while the box is still up.
  if (next.whileShown) next.whileShown();
  box->button(next.button)->click();
}

std::vector<PdfWord> pdfWords(const QString& pdf) {
  QProcess run;
  // With -bbox, pdftotext writes HTML with one word element per word; "-" sends it to stdout.
  run.start("pdftotext", {"-bbox", pdf, "-"});
  EXPECT_TRUE(run.waitForFinished(-1)) << "pdftotext (poppler-utils, scripts/deps) reads the PDF";
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  std::vector<PdfWord> words;
  int page = 0;
  // The regex matches either a page tag or a word, in document order, so each "<page " moves the
  // count on and words get page numbers from 1.
  const QRegularExpression item(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == "<page ") {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    // Only the five XML entities are decoded.
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // The font draws "fi", "fl" and their kin as one glyph, which the PDF maps back to a ligature
    // letter: a word reads as the letters printed, whatever glyphs drew them.
    for (QChar ligature = QChar(0xFB00); ligature <= QChar(0xFB06); ligature = QChar(ligature.unicode() + 1))
      text.replace(ligature, QString(ligature).normalized(QString::NormalizationForm_KC));
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, in points.
    words.push_back({text.toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), page});
  }
  return words;
}

PdfInk pdfInk(const QString& pdf, int page) {
  // Two dots a point: half a point is the finest the box tells.
  constexpr int kDotsPerPoint = 2;
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  QProcess run;
  // At 144 dpi, -f and -l pick the single page, and -singlefile drops the page-number suffix, so
  // the output is prefix plus ".pgm".
  run.start("pdftoppm", {"-gray", "-r", QString::number(72 * kDotsPerPoint), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdf, prefix});
  EXPECT_TRUE(run.waitForFinished(-1) && run.exitCode() == 0) << "pdftoppm (poppler-utils, scripts/deps) draws the PDF";
  const QImage image(prefix + ".pgm");
  EXPECT_FALSE(image.isNull()) << "page " << page << " of " << pdf.toStdString();
  // Left and top start past the image and right and bottom at -1, so right < 0 after the scan
  // means no ink was found.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (line[x] < 224) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  PdfInk ink;
  // An A4 page renders as 1190×1684 dots, which is 595×842 points.
  ink.sheet = QSizeF(image.width(), image.height()) / kDotsPerPoint;
  if (right >= 0)
    ink.box = QRectF(QPointF(left, top) / kDotsPerPoint, QPointF(right + 1, bottom + 1) / kDotsPerPoint);
  return ink;
}

int pdfPages(const QString& pdf) {
  QProcess run;
  run.start("pdfinfo", {pdf});
  EXPECT_TRUE(run.waitForFinished(-1)) << "pdfinfo (poppler-utils, scripts/deps) reads the PDF";
  const QRegularExpressionMatch m =
      QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(run.readAllStandardOutput()));
  // 0 when the output has no Pages line.
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

DocumentsFolder::DocumentsFolder(const std::string& folder)
    : config_(qgetenv("XDG_CONFIG_HOME")), hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      settings_(folder + "/.config-of-the-test") {
  QDir().mkpath(QString::fromStdString(settings_));
  QFile dirs(QString::fromStdString(settings_ + "/user-dirs.dirs"));
  EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
  // user-dirs.dirs holds lines of the form XDG_DOCUMENTS_DIR="path".
  dirs.write(QByteArray::fromStdString("XDG_DOCUMENTS_DIR=\"" + folder + "\"\n"));
  dirs.close();
  // The variable is pointed at the folder only after the file in it is written.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings_));
}

DocumentsFolder::~DocumentsFolder() {
  // The old value is restored, or the variable unset when it had none, and then the test's
  // configuration folder is removed.
  if (hadConfig_) qputenv("XDG_CONFIG_HOME", config_);
  else qunsetenv("XDG_CONFIG_HOME");
  QDir(QString::fromStdString(settings_)).removeRecursively();
}

PrintDialogAnswers::PrintDialogAnswers(bool confirm, QString file) : confirm_(confirm), file_(std::move(file)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  // An interval of 0 makes it check on every pass of the event loop.
  timer_.start(0);
}

void PrintDialogAnswers::answer() {
  QWidget* modal = QApplication::activeModalWidget();
  // A message box over the dialog is noted and rejected before the dialog is looked at.
  if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
    boxes.push_back(box->text().toStdString());
    box->reject();
    return;
  }
  auto* dialog = qobject_cast<QPrintDialog*>(modal);
  if (!dialog || !dialog->isVisible()) return;
  // A click on its way: a second one queued behind it would land in the same batch of events, and
  // a Cancel after the OK would undo the print before the dialog returns.
  if (clicking_) return;
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  auto* file = dialog->findChild<QLineEdit*>("filename");
  ASSERT_TRUE(buttons && file);
  // Clicked once this check has returned: a box the click opens comes to the next check.
  const auto click = [&](QDialogButtonBox::StandardButton b) {
    QAbstractButton* button = buttons->button(b);
    clicking_ = button;
    QMetaObject::invokeMethod(
        button,
        [this, button] {
          clicking_ = nullptr;
          button->click();
        },
        Qt::QueuedConnection);
  };
  // A dialog answered once and still open is cancelled, so a refused print ends instead of holding
  // the test.
  if (answered_ == dialog) {
    click(QDialogButtonBox::Cancel);
    return;
  }
  answered_ = dialog;
  // Only the first dialog is pictured.
  if (picture.isNull()) picture = dialog->grab().toImage();
  shown.push_back(file->text());
  // The given file replaces the proposed one after the proposed one has been noted.
  if (!file_.isEmpty()) file->setText(file_);
  click(confirm_ ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
}

NoBoxes::NoBoxes() {
  // It polls every 5 ms for as long as it lives.
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { close(); });
  timer_.start();
}

void NoBoxes::close() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  ADD_FAILURE() << "a box was shown: " << box->text().toStdString();
  // The button is picked in order: No, then the Escape button, then the default one, then the last
  // button.
  QAbstractButton* button = box->button(QMessageBox::No);
  if (!button) button = box->escapeButton() ? box->escapeButton() : box->defaultButton();
  if (!button && !box->buttons().isEmpty()) button = box->buttons().back();
  if (button) button->click();
}

BoxLog::BoxLog(QMessageBox::StandardButton answer) : answer_(answer) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { this->answer(); });
  timer_.start();
}

void BoxLog::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  // Newlines are stored back as "\r\n": "A\nB" is kept as "A\r\nB".
  shown.push_back(box->text().replace("\n", "\r\n").toStdString());
  // The button is picked in order: the requested answer, then the Escape button, then the default
  // one, then the last button.
  QAbstractButton* button = box->button(answer_);
  if (!button) button = box->escapeButton() ? box->escapeButton() : box->defaultButton();
  if (!button && !box->buttons().isEmpty()) button = box->buttons().back();
  if (button) button->click();
}

void whenShown(std::function<void(kv::Form&)> script) {
  // A zero-delay shot fires at the next event-loop pass, which for a modal window is the loop its
  // exec has started. ASSERT_NE returns from the lambda only.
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

// Any timer still alive and active at the end of a test belongs to a window never shown: it is
// reported and deleted. A shown one is stopped, or already null because its deleteLater has run.
class UnshownAtTheEnd : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    for (auto& [name, timer] : unshown) {
      if (!timer || !timer->isActive()) continue;  // shown: stopped, and deleted from the loop
      ADD_FAILURE() << "window " << name << " was never shown";
      delete timer.data();
    }
    // Cleared so the next test starts with no waits.
    unshown.clear();
  }
};

}  // namespace

void whenFormShown(const std::string& name, std::function<void(kv::Form&)> script) {
  // The static initialiser appends the listener once per process; gtest's listener list takes
  // ownership of it.
  static const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new UnshownAtTheEnd);
    return true;
  }();
  (void)listening;
  // The timer has no parent; it lives until its form shows and deleteLater runs, or until the
  // test-end listener deletes it.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, name, script = std::move(script)] {
    kv::Form* f = kv::ActiveForm();
    // Forms with another name are skipped. The timer is stopped before the script runs, so a
    // nested loop inside the script cannot fire it again, and deleteLater keeps it alive until the
    // lambda has returned.
    if (f == nullptr || f->name() != name) return;
    timer->stop();
    timer->deleteLater();
    script(*f);
  });
  // Registered so that the test-end listener can fail a window that never showed.
  unshown.emplace_back(name, timer);
  timer->start(20);
}

}  // namespace kvtest::qt
