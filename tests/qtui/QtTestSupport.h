// Helpers of the Qt backend tests: the one QApplication of the test program (offscreen, as
// ctest sets QT_QPA_PLATFORM) and simulated keys and clicks sent as a user's would be.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QTableView>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kv {
class Control;
class Form;
namespace qt {
class QtBackend;
}
}  // namespace kv

class RegisterWindow;
class SplitTransactionDialog;

namespace hostledger {
struct DemoOptions;
}  // namespace hostledger

namespace kvtest {
class TempFolder;
class TempLedger;
}  // namespace kvtest

namespace kvtest::qt {

QApplication& App();
// The program set up as the host starts it on the demo ledger: its folders, the ledger's settings
// and a connection not yet open, the register modules fresh, program ends thrown as
// kv::ProgramEnded, and the demo statement of 2024 that the file-selection window proposes.
void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows);
// The same for the demo the options describe (the investor's, with the broker edition).
void prepareDemoStart(kvtest::TempLedger& ledger, kvtest::TempFolder& windows, const hostledger::DemoOptions& demo);
// The program started as the host starts it, on the prepared demo: its file-selection window's Load
// takes the proposed statement and the summary that follows the load is closed. The register window
// is made the active one, as the desktop would, so keys reach its focused widget.
RegisterWindow& startOnDemo(kv::qt::QtBackend& ui, long journal, const std::string& program);
// The started program gone: its register window, its modules' state, its folders.
void endProgram();
// The register row split by Ctrl+D: the script runs in the split editor, its grid holding the
// focus; shown tells whether the editor came.
void splitRow(kv::qt::QtBackend& ui, RegisterWindow& w, int row, bool& shown,
              const std::function<void(SplitTransactionDialog&)>& script);
// Sends a key press and its release to the widget, through the application's event filters.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Presses a key (with Alt: an access key) as the desktop delivers it: as a shortcut of the widget's
// window first, then to the widget (the focused one when none is given).
void pressShortcut(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods);
// Types the text into the widget key by key; printable ASCII keys share their codes with Qt's.
void typeInto(QWidget* w, const std::string& text);
// A left click at the widget's centre (or at the point given).
void click(QWidget* w, QPoint at = {-1, -1});
// A left click at the widget's centre as the desktop delivers a user's, to its window: the press
// takes the focus first (from an editor open elsewhere, which hands its text over), then the
// release.
void clickAsUser(QWidget* w);
// A right click at a point of the widget (its centre unless given) as the desktop delivers a user's,
// to its window: the widget under the point takes the press, then the context-menu request that
// follows it, then the release.
void rightClickAsUser(QWidget* w, QPoint at = {-1, -1});
// A mouse drag over the cells: press on the first, move over the others, release on the last. The
// events go to the table's viewport, as the desktop sends them.
void drag(QTableView* t, const std::vector<QModelIndex>& path);
// Answers the next pop-up menu as a user choosing the item of that caption ("&" included; an empty
// caption closes the menu unchosen), and notes the captions of the items it showed. It answers once
// the desktop has activated the menu, as a user sees it first: the activation served after the
// menu closed would leave the closed menu the active window, and the user's next key nowhere.
class PopupAnswer {
 public:
  explicit PopupAnswer(std::string item);
  bool came = false;
  std::vector<std::string> shown;

 private:
  void answer();
  std::string item_;
  QTimer timer_;
};
// Closes the window that shows the widget as the window manager does for its close box or Alt+F4:
// the window system's close request to the window, which the toolkit turns into a close event.
void closeByWindowManager(QWidget* w);
// Moves the mouse, no button held, to a point of the widget (its centre unless given) as the desktop
// reports a move: to the widget's window, which finds the widget under the point and delivers the
// move there (and to its parents when it does not take it).
void moveMouse(QWidget* w, QPoint at = {-1, -1});
// The view that draws a cell of a grid's table: the table, or the frozen view over its margin that
// shows a fixed row or column.
QTableView* viewShowing(QTableView* table, const QModelIndex& index);
// Serves pending events, deferred deletions included.
void settle();
// Serves events until the condition holds (a button pressed by its access key clicks once its
// pressed look has been shown); false when it never did.
bool servedUntil(const std::function<bool()>& done);
// Counts the events of one type that reach an object from now on (paints, shows).
class EventCount : public QObject {
 public:
  EventCount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == type_;
    return false;
  }

 private:
  QEvent::Type type_;
};
// Records the parts of a widget drawn from now on.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* w);
  QRegion drawn;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
// The widget that draws a control of a shown window; null while none does.
QWidget* widgetOf(kv::qt::QtBackend& ui, const kv::Control& c);
// Saves the window as a PNG beside the test program and checks that it is not blank.
void saveShot(kv::qt::QtBackend& ui, const kv::Form& form, const char* name);
// Answers the message boxes of a test in order, as a user clicking a button: each box must show
// the expected text (line ends as the box shows them). A box nobody expected is left open and
// fails the test when it ends.
class BoxAnswers {
 public:
  BoxAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start();
  }
  ~BoxAnswers();
  // whileShown runs as the box shows, before it is answered (a check of what else is on screen).
  BoxAnswers& expect(std::string text, QMessageBox::StandardButton button, std::function<void()> whileShown = {}) {
    expected_.push_back({std::move(text), button, std::move(whileShown)});
    return *this;
  }
  // Every box expected has been answered.
  bool answered() const { return expected_.empty(); }

 private:
  struct Box {
    std::string text;
    QMessageBox::StandardButton button;
    std::function<void()> whileShown;
  };
  void answer();
  QTimer timer_;
  std::deque<Box> expected_;
};

// Answers every message box shown while it lives, whatever it says, with `answer` when the box
// has that button (else as NoBoxes closes a box), and keeps the texts shown in order, line ends as
// the program wrote them ("\r\n"): for a step whose boxes a test compares whole afterwards, and
// which must not wait on a box nobody expected.
class BoxLog {
 public:
  explicit BoxLog(QMessageBox::StandardButton answer);
  std::vector<std::string> shown;

 private:
  void answer();
  QMessageBox::StandardButton answer_;
  QTimer timer_;
};

// A word of a PDF page with its box in points, as pdftotext -bbox gives it.
struct PdfWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
  int page;  // from 1
};
std::vector<PdfWord> pdfWords(const QString& pdf);
// What a page of a PDF shows, as pdftoppm renders it: the box of everything drawn on it (texts,
// rules and pictures alike; empty for a blank page) and the sheet, both in points from the sheet's
// top left. Page from 1.
struct PdfInk {
  QRectF box;
  QSizeF sheet;
};
PdfInk pdfInk(const QString& pdf, int page);
// The PDF's page count, as pdfinfo gives it.
int pdfPages(const QString& pdf);

// Points the desktop's documents folder (where prints without a printer go) at a folder of the
// test, through the XDG user folders of a configuration folder of its own; the environment is
// restored when it goes out of scope.
class DocumentsFolder {
 public:
  explicit DocumentsFolder(const std::string& folder);
  ~DocumentsFolder();
  DocumentsFolder(const DocumentsFolder&) = delete;
  DocumentsFolder& operator=(const DocumentsFolder&) = delete;

 private:
  QByteArray config_;
  bool hadConfig_;
  std::string settings_;
};

// Answers the print dialogs that open while it lives as a user would: notes the file each
// proposes, types `file` over it when given, and prints (or cancels). A box over a dialog (a file
// refused) is noted and closed, and a dialog still open after its answer is cancelled, so that a
// refusal fails the test instead of holding it.
class PrintDialogAnswers {
 public:
  explicit PrintDialogAnswers(bool confirm = true, QString file = {});
  std::vector<QString> shown;       // the file each dialog proposed
  std::vector<std::string> boxes;  // the texts of boxes shown over a dialog
  QImage picture;                  // the first dialog as it showed

 private:
  void answer();
  bool confirm_;
  QString file_;
  QObject* answered_ = nullptr;
  QPointer<QAbstractButton> clicking_;  // the button a queued click is for, until it is clicked
  QTimer timer_;
};

// Fails the test on every message box shown while it lives, quoting the box, and closes the box
// with its No button (else its Escape button, else its default one), so that the test goes on
// and keeps nothing: for steps that must ask nothing.
class NoBoxes {
 public:
  NoBoxes();

 private:
  void close();
  QTimer timer_;
};

// Runs the script inside the next modal window's event loop, on the window then active.
void whenShown(std::function<void(kv::Form&)> script);
// Runs the script once the window of that name is the active one (checked every 20 ms for as
// long as the test runs; one never shown fails the test): for a modal window that opens after
// other work.
void whenFormShown(const std::string& name, std::function<void(kv::Form&)> script);

}  // namespace kvtest::qt
