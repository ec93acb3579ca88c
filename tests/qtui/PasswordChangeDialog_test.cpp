// The OFX password-change window's keys and highlighting in the real desktop backend, offscreen,
// with keys and mouse moves sent as the desktop sends them: Down and Enter go on to the next box
// (from the last, to OK without pressing it), Up back to the one above (from the first, to OK), a
// box entered selects its text and shows its label and frame bold, F1 is help and reaches no box,
// and a button under the mouse turns bold until the mouse moves over the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <string>

#include "desktop/ProgramFiles.h"
#include "import/PasswordChangeDialog.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"

namespace {

using kvtest::qt::pressKey;

class QtPasswordChange : public testing::Test {
 protected:
  QtPasswordChange() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  ~QtPasswordChange() override { kv::resetFolders(); }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder dir;
  kv::qt::QtBackend ui;
};

TEST_F(QtPasswordChange, KeysMoveBetweenTheBoxesAndTheirCaptionsShowWhichHasTheFocus) {
  PasswordChangeDialog d;
  d.Load();
  d.lblBrokerid(1).Caption = "TD Ameritrade";
  d.lblUserName(1).Caption = "JSMITH";
  bool shown = false;
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& w = static_cast<PasswordChangeDialog&>(f);
    shown = true;
    kvtest::qt::settle();
    // Which box has the focus, and which captions are bold: box index, or "OK".
    const auto focus = [&] {
      for (int i = 0; i <= 2; ++i)
        if (w.ActiveControl() == &w.txtChgPW(i)) return std::to_string(i);
      return w.ActiveControl() == &w.cmdChgPw(0) ? std::string("OK") : std::string("elsewhere");
    };
    const auto bold = [&] {
      std::string shownBold;
      for (int i = 0; i <= 2; ++i)
        if (widgetOf(w.lblChgPW(i))->font().bold()) shownBold += "label" + std::to_string(i) + " ";
      if (widgetOf(w.fraChgFrom)->font().bold()) shownBold += "From ";
      if (widgetOf(w.fraChgTo)->font().bold()) shownBold += "To ";
      if (widgetOf(w.cmdChgPw(0))->font().bold()) shownBold += "OK ";
      return shownBold;
    };
    ASSERT_EQ(focus(), "0");
    EXPECT_EQ(bold(), "label0 From ");
    kvtest::qt::typeInto(widgetOf(w.txtChgPW(0)), "old");

    struct Step {
      int key;
      const char* from;
      const char* to;
      const char* bold;
    };
    const Step steps[] = {
        {Qt::Key_Down, "0", "1", "label1 To "},   {Qt::Key_Return, "1", "2", "label2 To "},
        {Qt::Key_Up, "2", "1", "label1 To "},     {Qt::Key_Up, "1", "0", "label0 From "},
        {Qt::Key_Up, "0", "OK", "OK "},           {Qt::Key_Tab, "OK", "elsewhere", ""},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.from) + " -> " + s.to);
      ASSERT_EQ(focus(), s.from);
      pressKey(QApplication::focusWidget(), s.key);
      kvtest::qt::settle();
      EXPECT_EQ(focus(), s.to);
      EXPECT_EQ(bold(), s.bold);
    }
    // Entered again, a box selects what it holds.
    w.txtChgPW(0).SetFocus();
    kvtest::qt::settle();
    EXPECT_EQ(static_cast<QLineEdit*>(widgetOf(w.txtChgPW(0)))->selectedText(), "old");
    // From the last box Enter and Down go to OK and press nothing: no "must be entered" message.
    for (int key : {Qt::Key_Return, Qt::Key_Down}) {
      w.txtChgPW(2).SetFocus();
      kvtest::qt::settle();
      pressKey(widgetOf(w.txtChgPW(2)), key);
      kvtest::qt::settle();
      EXPECT_EQ(focus(), "OK");
      EXPECT_TRUE(w.Visible());
    }
    // F1 shows help for the window (here: its help folder is missing) and types nothing.
    w.txtChgPW(1).SetFocus();
    {
      kvtest::qt::BoxAnswers boxes;
      boxes.expect("Help file not found.\r\n\r\n   " + ProgramFiles::GetHelpFilePath() +
                       "\r\n\r\nReinstall application or contact Halvorn, Inc. for support",
                   QMessageBox::Ok);
      pressKey(widgetOf(w.txtChgPW(1)), Qt::Key_F1);
    }
    EXPECT_EQ(w.txtChgPW(1).Text(), "");
    // The mouse over Help makes it the one bold button; over the window, none is.
    kvtest::qt::moveMouse(widgetOf(w.cmdChgPw(2)));
    EXPECT_TRUE(widgetOf(w.cmdChgPw(2))->font().bold());
    EXPECT_FALSE(widgetOf(w.cmdChgPw(0))->font().bold());
    QWidget* client = widgetOf(w.cmdChgPw(2))->parentWidget();
    kvtest::qt::moveMouse(client, QPoint(client->width() - 3, client->height() - 3));
    EXPECT_FALSE(widgetOf(w.cmdChgPw(2))->font().bold());
    w.cmdChgPw(1).userClick();
  });
  d.Show(kv::vbModal);
  EXPECT_TRUE(shown);
}

}  // namespace
