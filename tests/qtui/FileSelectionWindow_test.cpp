// The file-selection window in the real desktop backend, offscreen: the load driver shows it, the
// user browses in the desktop's Open dialog and the picked file is handed over into the download
// context. The window is saved as a PNG beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "app/KorvaneBas.h"
#include "import/LoadTrnBas.h"
#include "import/frmKVPrices.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "register/DownloadContext.h"
#include "register/KVTrnOptBas.h"
#include "support/TempFolder.h"

namespace {

class QtFileSelection : public testing::Test {
 protected:
  QtFileSelection() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    KorvaneBas::SetCurrentEntity("Demo");
    KVTrnBas::SetBankAccountNumber("12345");
    KVTrnOptBas::SaveBrokerIdOption("12345", "WaMu");
    KVTrnOptBas::SaveDatemmddyyOption("12345", "013125");
  }
  ~QtFileSelection() override {
    KVTrnBas::reset();
    KorvaneBas::reset();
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
    auto* w = dynamic_cast<frmKVPrices*>(kv::ActiveForm());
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
  KVTrnBas::SetTransactionFileName("");
  frmKVPrices::ShowSelection();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(browsed);
  EXPECT_EQ(KVTrnBas::GetTransactionFileName(), picked);
  EXPECT_EQ(KVTrnBas::GetFromDate(), "013125");
  EXPECT_EQ(KVTrnBas::GetBankId(), "WaMu");
  EXPECT_EQ(frmKVPrices::loaded(), nullptr);
}

}  // namespace
