// The Qt backend driven offscreen: message and input boxes answered by simulated keys, modal
// windows, the window's geometry in twips, the close button, keys routed through the model, the
// clipboard and the busy pointer. Dialogs are answered from a zero-time timer that runs inside
// the dialog's own event loop.
#include "qtui/QtBackend.h"

#include <clocale>
#include <cstdio>

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Clock.h"
#include "qtui/FormWindow.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"

namespace {

using kv::qt::FormWindow;
using kv::qt::QtBackend;
using kvtest::qt::App;
using kvtest::qt::pressKey;

struct BoxCase {
  const char* name;
  int style;
  int key;             // Qt key pressed in the box
  int answer;          // what MsgBox returns
  QMessageBox::Icon icon;
  QMessageBox::StandardButton defaultButton;
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }

const BoxCase kBoxes[] = {
    {"ok_enter", 0, Qt::Key_Return, kv::mb::OK, QMessageBox::NoIcon, QMessageBox::Ok},
    {"ok_esc", 64, Qt::Key_Escape, kv::mb::OK, QMessageBox::Information, QMessageBox::Ok},
    {"okcancel_esc", 1 + 32, Qt::Key_Escape, kv::mb::Cancel, QMessageBox::Question, QMessageBox::Ok},
    {"okcancel_def2", 1 + 256, Qt::Key_Return, kv::mb::Cancel, QMessageBox::NoIcon, QMessageBox::Cancel},
    {"ari_def3", 2 + 16 + 512, Qt::Key_Return, kv::mb::Ignore, QMessageBox::Critical, QMessageBox::Ignore},
    {"ari_def2", 2 + 48 + 256, Qt::Key_Return, kv::mb::Retry, QMessageBox::Warning, QMessageBox::Retry},
    {"ync_esc", 3 + 32, Qt::Key_Escape, kv::mb::Cancel, QMessageBox::Question, QMessageBox::Yes},
    {"ync_def2", 3 + 256, Qt::Key_Return, kv::mb::No, QMessageBox::NoIcon, QMessageBox::No},
    {"yn_enter", 4, Qt::Key_Return, kv::mb::Yes, QMessageBox::NoIcon, QMessageBox::Yes},
    {"rc_esc", 5 + 48, Qt::Key_Escape, kv::mb::Cancel, QMessageBox::Warning, QMessageBox::Retry},
};

class QtBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(QtBoxTest, ButtonsIconDefaultAndKeys) {
  App();
  QtBackend ui;
  const BoxCase& c = GetParam();
  QString seenTitle, seenText;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    seenText = box->text();
    seenIcon = box->icon();
    seenDefault = box->standardButton(box->defaultButton());
    pressKey(box, c.key);
  });
  EXPECT_EQ(ui.MsgBox("Line one\r\nLine <two>", c.style, "Korvane"), c.answer);
  EXPECT_EQ(seenTitle, "Korvane");
  EXPECT_EQ(seenText, "Line one\nLine <two>");
  EXPECT_EQ(seenIcon, c.icon);
  EXPECT_EQ(seenDefault, c.defaultButton);
}

INSTANTIATE_TEST_SUITE_P(Styles, QtBoxTest, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Esc does not answer a box without Cancel (Yes/No, Abort/Retry/Ignore): the user must choose.
TEST(QtBackend, EscapeIsRefusedWithoutACancelButton) {
  App();
  QtBackend ui;
  for (int style : {kv::mb::YesNo, kv::mb::AbortRetryIgnore}) {
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      pressKey(box, Qt::Key_Escape);
      stillOpen = box->isVisible();
      box->button(style == kv::mb::YesNo ? QMessageBox::No : QMessageBox::Abort)->click();
    });
    int answer = ui.MsgBox("Sure?", style, "Korvane");
    EXPECT_TRUE(stillOpen) << style;
    EXPECT_EQ(answer, style == kv::mb::YesNo ? kv::mb::No : kv::mb::Abort);
  }
}

// A server's answer can hold a word of any length: the box wraps it inside the screen.
TEST(QtBackend, ABoxWrapsAWordLongerThanTheScreen) {
  App();
  QtBackend ui;
  const std::string word(1500, 'M');
  int narrowest = 0, screen = 0;
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    narrowest = label->minimumSizeHint().width();
    screen = box->screen()->availableGeometry().width();
    shown = box->text().remove(QChar(0x200B));
    box->button(QMessageBox::Ok)->click();
  });
  ui.MsgBox("Error: 2000\r\n" + word, kv::mb::OKOnly, "Korvane");
  EXPECT_LT(narrowest, screen);
  EXPECT_EQ(shown.toStdString(), "Error: 2000\n" + word);
}

TEST(QtBackend, InputBoxAnswersTheTextOrCancel) {
  App();
  QtBackend ui;
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->labelText(), "Name:");
    EXPECT_EQ(dlg->textValue(), "old");
    dlg->setTextValue("new name");
    dlg->accept();
  });
  std::string answer;
  EXPECT_TRUE(ui.InputBox("Name:", "Rename", "old", answer));
  EXPECT_EQ(answer, "new name");
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  answer = "untouched";
  EXPECT_FALSE(ui.InputBox("Name:", "Rename", "old", answer));
  EXPECT_EQ(answer, "untouched");
}

class LogForm : public kv::Form {
 public:
  explicit LogForm(std::string name) : Form(std::move(name)) {}
  std::vector<std::string> log;
  int refuseClose = 0;
  void Form_Load() override { log.push_back("Load"); }
  void Form_Activate() override { log.push_back("Activate"); }
  void Form_Resize() override {
    log.push_back("Resize " + std::to_string(ScaleWidth()) + "x" + std::to_string(ScaleHeight()));
  }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    log.push_back("QueryUnload " + std::to_string(UnloadMode));
    Cancel = refuseClose;
  }
  void Form_KeyDown(int& KeyCode, int Shift) override {
    log.push_back("KeyDown " + std::to_string(KeyCode) + " " + std::to_string(Shift));
    if (KeyCode == 'Q') KeyCode = 0;
  }
  void Form_KeyPress(int& KeyAscii) override { log.push_back("KeyPress " + std::to_string(KeyAscii)); }
  void Form_KeyUp(int& KeyCode, int Shift) override {
    log.push_back("KeyUp " + std::to_string(KeyCode) + " " + std::to_string(Shift));
  }
};

TEST(QtBackend, ModalShowReturnsWhenTheWindowHidesItself) {
  App();
  QtBackend ui;
  LogForm main("frmMain"), dlg("frmDlg");
  main.Show();
  dlg.BorderStyle = 3;
  dlg.Caption = "Pick one";
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    FormWindow* w = ui.windowOf(dlg);
    wasModal = w && w->isVisible() && w->isModal() && dlg.IsModal();
    dlg.Tag = "chosen";
    dlg.Hide();
  });
  // Shown as modal at once: not shown, then hidden and shown again.
  dlg.Load();
  kvtest::qt::EventCount shows(ui.windowOf(dlg), QEvent::Show);
  dlg.Show(kv::vbModal);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(shows.count, 1);
  EXPECT_EQ(dlg.Tag(), "chosen");
  EXPECT_FALSE(ui.windowOf(dlg)->isVisible());
  EXPECT_EQ(kv::ActiveForm(), &main);
  dlg.Unload();
  EXPECT_EQ(ui.windowOf(dlg), nullptr);
  // Load, then the first Resize before Activate; Activate again on coming back from the dialog.
  EXPECT_EQ(main.log, (std::vector<std::string>{"Load", "Resize 4680x3135", "Activate", "Activate"}));
}

// A window whose drawing is held keeps what it showed, however often the events are served, and
// is drawn once when the last hold lets go; a window never held draws as its controls change.
// The desktop's drawing waits on Qt's thread pool for tall fills; one worker serves it.
TEST(QtBackend, QtsFillsTakeOneWorker) { EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 1); }

TEST(QtBackend, AHeldWindowIsDrawnOnceWhenLetGo) {
  App();
  QtBackend ui;
  struct LabelForm : kv::Form {
    kv::Label lbl{*this, "lblText"};
    LabelForm() : Form("frmHeld") { lbl.Move(120, 120, 3000, 300); }
  } f;
  f.Show();
  QWidget* label = kvtest::qt::widgetOf(ui, f.lbl);
  ASSERT_NE(label, nullptr);
  for (int i = 0; i < 3; ++i) kvtest::qt::settle();
  kvtest::qt::EventCount paints(label, QEvent::Paint);
  ui.holdDrawing(f, true);
  ui.holdDrawing(f, true);
  for (const char* text : {"one", "two", "three"}) {
    f.lbl.Caption = text;
    kvtest::qt::settle();
  }
  ui.holdDrawing(f, false);
  for (int i = 0; i < 3; ++i) kvtest::qt::settle();
  EXPECT_EQ(paints.count, 0);
  ui.holdDrawing(f, false);
  for (int i = 0; i < 3; ++i) kvtest::qt::settle();
  EXPECT_EQ(paints.count, 1);
  f.lbl.Caption = "four";
  for (int i = 0; i < 3; ++i) kvtest::qt::settle();
  EXPECT_EQ(paints.count, 2);
  f.Unload();
}

TEST(QtBackend, WindowFollowsTheModelsTwipsAndReportsUserResizing) {
  App();
  QtBackend ui;
  LogForm f("frmGeo");
  f.Caption = "Geometry";
  f.Move(1500, 750, 6120, 4065);  // client 6000 x 3600 twips: 400 x 240 pixels
  f.Show();
  FormWindow* w = ui.windowOf(f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Geometry");
  EXPECT_EQ(w->clientArea()->size(), QSize(400, 240));
  EXPECT_EQ(w->pos(), QPoint(100, 50));
  f.Caption = "Renamed";
  EXPECT_EQ(w->windowTitle(), "Renamed");
  f.log.clear();
  w->resize(300, 200);  // as the user drags the frame
  QCoreApplication::processEvents();
  EXPECT_EQ(f.ScaleWidth(), 4500);
  EXPECT_EQ(f.ScaleHeight(), 3000);
  EXPECT_EQ(f.Width(), 4620);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Resize 4500x3000"}));
}

TEST(QtBackend, CloseButtonUnloadsUnlessTheWindowRefuses) {
  App();
  QtBackend ui;
  LogForm f("frmClose");
  f.Show();
  f.refuseClose = 1;
  ui.windowOf(f)->close();
  EXPECT_TRUE(f.Loaded());
  ASSERT_NE(ui.windowOf(f), nullptr);
  EXPECT_TRUE(ui.windowOf(f)->isVisible());
  f.refuseClose = 0;
  ui.windowOf(f)->close();
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(ui.windowOf(f), nullptr);
  EXPECT_EQ(f.log.back(), "QueryUnload 0");
}

TEST(QtBackend, KeysReachTheWindowFirstAndCanBeSwallowed) {
  App();
  QtBackend ui;
  LogForm f("frmKeys");
  f.KeyPreview = true;
  f.Show();
  f.log.clear();
  FormWindow* w = ui.windowOf(f);
  pressKey(w, Qt::Key_A, Qt::ShiftModifier, "A");
  pressKey(w, Qt::Key_Q, Qt::ControlModifier);
  pressKey(w, Qt::Key_F3);
  EXPECT_EQ(f.log, (std::vector<std::string>{"KeyDown 65 1", "KeyPress 65", "KeyUp 65 1", "KeyDown 81 2",
                                             "KeyUp 81 2", "KeyDown 114 0", "KeyUp 114 0"}));
}

// A control that goes while it has the focus: hiding its view moves the focus on, and the lost
// focus must not be reported to the control, whose own parts are already gone.
TEST(QtBackend, AControlTakenApartWithTheFocusHearsNothingOfItsLostFocus) {
  App();
  QtBackend ui;
  kv::Form f("frmGoing");
  struct Going : kv::TextBox {
    using kv::TextBox::TextBox;
    ~Going() override { *gone = true; }
    bool* gone = nullptr;
  };
  bool gone = false, heardWhenGone = false;
  kv::TextBox stays(f, "txtStays");
  auto going = std::make_unique<Going>(f, "txtGoing");
  going->gone = &gone;
  going->LostFocus = [&] { heardWhenGone = heardWhenGone || gone; };
  f.Show();
  going->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(f.ActiveControl(), going.get());
  going.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(heardWhenGone);
  EXPECT_NE(f.ActiveControl(), nullptr);  // the focus moved on to the control that stays
}

TEST(QtBackend, ClipboardAndBusyPointer) {
  App();
  QtBackend ui;
  ui.ClipboardSetText("Payee\t12.50");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Payee\t12.50");
  EXPECT_EQ(ui.ClipboardGetText(), "Payee\t12.50");
  ui.ClipboardClear();
  EXPECT_EQ(ui.ClipboardGetText(), "");
  ui.setMousePointer(11);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui.setMousePointer(11);
  ui.setMousePointer(0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Callers serve waiting input between the rows of a long run; events count as waiting once they
// have gone unserved for a twentieth of a second, and serving them starts the wait again.
TEST(QtBackend, InputCountsAsWaitingOnceEventsWentUnservedAMoment) {
  struct StepClock final : kv::ClockSource {
    double seconds = 100;
    std::chrono::system_clock::time_point now() const override { return {}; }
    double monotonicSeconds() const override { return seconds; }
  } clock;
  App();
  kv::setClock(&clock);
  QtBackend ui;
  EXPECT_TRUE(ui.InputPending());  // never served
  bool served = false;
  QTimer::singleShot(0, [&] { served = true; });
  ui.DoEvents();
  EXPECT_TRUE(served);
  EXPECT_FALSE(ui.InputPending());
  clock.seconds += 0.04;
  EXPECT_FALSE(ui.InputPending());
  clock.seconds += 0.02;
  EXPECT_TRUE(ui.InputPending());
  ui.DoEvents();
  EXPECT_FALSE(ui.InputPending());
  // Any event loop that goes back to wait has served what was waiting, a modal window's loop as
  // well as the main one: a run that starts just after serves nothing at once.
  clock.seconds += 0.06;
  EXPECT_TRUE(ui.InputPending());
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(ui.InputPending());
  kv::setClock(nullptr);
}

}  // namespace

namespace {

TEST(QtBackendLocale, NumbersKeepThePointUnderAnyDesktopLanguage) {
  // As on a desktop whose language writes decimal commas: QApplication has set the C library's
  // locale from the user's before the backend is made.
  kvtest::qt::App();
  kvtest::CommaDecimalLocale comma;
  ASSERT_TRUE(comma.active());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 12.5);
  ASSERT_STREQ(buf, "12,5");
  kv::qt::QtBackend backend;
  std::snprintf(buf, sizeof buf, "%.1f", 12.5);
  EXPECT_STREQ(buf, "12.5");
}

}  // namespace
