// The file-selection window in the real desktop backend, offscreen: the load driver shows it, the
// user browses in the desktop's Open dialog and the picked file is handed over into the download
// context. The window is saved as a PNG beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "base/Session.h"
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

}  // namespace
