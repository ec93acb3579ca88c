// The file-selection window in the real desktop backend, offscreen: the load driver shows it, the
// user browses in the desktop's Open dialog and the picked file is handed over into the download
// context. The window is saved as a PNG beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

#include "base/Session.h"
#include "dialogs/CalendarWindow.h"
#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"

namespace {

class QtFileSelection : public testing::Test {
 protected:
  QtFileSelection() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    Session::SetCurrentEntity("Demo");
    Register::SetBankAccountNumber("12345");
    RegisterOptions::SaveBrokerIdOption("12345", "WaMu");
    RegisterOptions::SaveDatemmddyyOption("12345", "013125");
  }
  ~QtFileSelection() override {
    Register::reset();
    Session::reset();
    kv::resetFolders();
  }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder dir;
  kv::qt::QtBackend ui;
};

TEST_F(QtFileSelection, OpensBrowsesAndHandsAFileOver) {
  dir.write("statement_20250131.ofx", "OFXHEADER:100\r\n");
  const std::string picked = dir.file("statement_20250131.ofx");
  bool shown = false, browsed = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
    ASSERT_NE(w, nullptr);
    shown = true;
    EXPECT_EQ(w->lblBroker.Caption(), "Washington Mutual");
    EXPECT_EQ(w->lblFileName(0).Caption(), "wm013125.ofx");
    QImage shot = ui.grabForm(*w);
    ASSERT_FALSE(shot.isNull());
    shot.save(QCoreApplication::applicationDirPath() + "/qtui_fileselection.png");
    // Browse opens the desktop's Open dialog in its own loop; the pick is handed over at once.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Open Washington Mutual Transaction File");
      browsed = true;
      dialog->selectFile(QString::fromStdString(picked));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its own override protected
    });
    kvtest::qt::click(widgetOf(w->cmdKVPrices(2)));
  });
  // Shown as the load driver shows it, with the statement file name cleared.
  Register::SetTransactionFileName("");
  FileSelectionWindow::ShowSelection();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(browsed);
  EXPECT_EQ(Register::GetTransactionFileName(), picked);
  EXPECT_EQ(Register::GetFromDate(), "013125");
  EXPECT_EQ(Register::GetBankId(), "WaMu");
  EXPECT_EQ(FileSelectionWindow::loaded(), nullptr);
}

// Alt+A, Alt+C and Alt+L are the window's keys (Load, Close, Calendar), although "To D&ate",
// "&Change Bank..." and "&Load" mark the same letters: the access keys move no focus and press no
// button.
TEST_F(QtFileSelection, TheWindowKeysWinOverTheCaptionsAccessKeys) {
  // Any other window or box that opens (the bank list of "&Change Bank...", the question of
  // "&Load") is closed and noted.
  std::vector<std::string> others;
  bool answering = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (answering) return;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      others.push_back(box->text().toStdString());
      box->done(QMessageBox::Cancel);
      return;
    }
    kv::Form* f = kv::ActiveForm();
    if (f && f->name() != "frmKVPrices" && f->name() != "MhCal") {
      others.push_back(f->name());
      f->Hide();
    }
  });
  guard.start(20);
  bool shown = false, calendar = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
    ASSERT_NE(w, nullptr);
    shown = true;
    EXPECT_EQ(w->cmdKVPrices(5).Caption(), "&Change Bank...");
    EXPECT_EQ(w->lblKVPrices(1).Caption(), "To D&ate (optional):");
    EXPECT_EQ(w->cmdKVPrices(4).Caption(), "&Load");
    QWidget* date = widgetOf(w->txtKVPrices(0));
    ASSERT_NE(date, nullptr);
    date->setFocus();
    kvtest::qt::settle();
    {
      // Load: the statement file of the date is not there, and the window asks where it is.
      answering = true;
      kvtest::qt::BoxAnswers boxes;
      boxes.expect("Location not set for Bank transaction file.\r\nBrowse to find file?", QMessageBox::No);
      kvtest::qt::pressShortcut(date, Qt::Key_A, Qt::AltModifier);
      kvtest::qt::settle();
    }
    answering = false;
    // The desktop gives the window back its activation once the box is gone.
    QApplication::setActiveWindow(ui.windowOf(*w));
    kvtest::qt::settle();
    EXPECT_EQ(w->ActiveControl(), &w->txtKVPrices(0));
    kvtest::qt::whenFormShown("MhCal", [&](kv::Form& c) {
      calendar = true;
      c.Hide();
    });
    kvtest::qt::pressShortcut(date, Qt::Key_L, Qt::AltModifier);
    kvtest::qt::settle();
    QApplication::setActiveWindow(ui.windowOf(*w));
    kvtest::qt::settle();
    kvtest::qt::pressShortcut(date, Qt::Key_C, Qt::AltModifier);
  });
  Register::SetTransactionFileName("");
  FileSelectionWindow::ShowSelection();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(calendar);
  EXPECT_EQ(others, std::vector<std::string>{});
  EXPECT_EQ(FileSelectionWindow::loaded(), nullptr);
  EXPECT_EQ(Register::GetTransactionFileName(), "");
}

}  // namespace
