// The desktop's dialogs that list a folder, shown on the folder of an open ledger (offscreen, the
// real Qt dialogs): the program's session keeps its hold on the ledger, so another user's session
// in a process of its own (hostledger query) that opens, reads and closes the ledger leaves the
// write-ahead log in place and sees a row the program commits afterwards.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "base/Session.h"
#include "dialogs/PrinterSetup.h"
#include "import/FileSelectionSettings.h"
#include "import/FileSelectionWindow.h"
#include "platform/forms/CommonDialog.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtBackend.h"
#include "LedgerHold.h"
#include "qtui/QtTestSupport.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using kvtest::qt::HomeFolder;
using kvtest::qt::HostQuery;

// Closes each dialog shown once a file model of it has taken in `folder`, by when every file of
// the folder has had its icon and type looked up. A dialog that never lists it is closed after
// 20 s and leaves `listed` false.
class CloseOnceListed : public QObject {
 public:
  explicit CloseOnceListed(const std::string& folder)
      : folder_(QFileInfo(QString::fromStdString(folder)).canonicalFilePath()) {
    qApp->installEventFilter(this);
  }
  ~CloseOnceListed() override { qApp->removeEventFilter(this); }
  bool listed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* dialog = e->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
    if (!dialog) return false;
    // Shown, its event loop not yet run: no model has taken in a folder.
    for (QFileSystemModel* model : dialog->findChildren<QFileSystemModel*>())
      connect(model, &QFileSystemModel::directoryLoaded, dialog, [this, dialog](const QString& path) {
        if (QFileInfo(path).canonicalFilePath() != folder_) return;
        listed = true;
        dialog->reject();
      });
    QTimer::singleShot(20000, dialog, &QDialog::reject);
    return false;
  }

 private:
  QString folder_;
};

struct DialogCase {
  const char* name;
  // Shows the dialog on the ledger's folder as a user would open it, and returns once it is closed.
  std::function<void(kv::qt::QtBackend& ui, const std::string& ledgerFolder)> show;
};

std::ostream& operator<<(std::ostream& os, const DialogCase& c) { return os << c.name; }

const DialogCase kDialogs[] = {
    {"Browse",
     [](kv::qt::QtBackend& ui, const std::string& folder) {
       Session::SetCurrentEntity("Demo");
       Register::SetBankAccountNumber("12345");
       RegisterOptions::SaveBrokerIdOption("12345", "WaMu");
       FileSelectionSettings::SaveInstitutionFolder("WaMu", folder + "/");
       QTimer::singleShot(0, [&ui] {
         auto* w = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
         ASSERT_NE(w, nullptr);
         kvtest::qt::click(kvtest::qt::widgetOf(ui, w->cmdKVPrices(2)));
         w->Unload();
       });
       Register::SetTransactionFileName("");
       FileSelectionWindow::ShowSelection();
     }},
    // Qt's printer dialog completes a file name from the files of the home folder.
    {"PrintSetup",
     [](kv::qt::QtBackend&, const std::string& folder) {
       HomeFolder home(folder);
       kv::CommonDialog dialog;
       bool cancelled = false;
       PrinterSetup::ShowPrinterSetup(dialog, cancelled);
       EXPECT_TRUE(cancelled);
     }},
};

class LedgerFolderDialog : public testing::TestWithParam<std::tuple<DialogCase, kv::Engine>> {
 protected:
  LedgerFolderDialog() {
    kv::SetWindowsFolder(settings.path());
    kv::SetAppPath(settings.path());
  }
  ~LedgerFolderDialog() override {
    Register::reset();
    Session::reset();
    kv::resetFolders();
  }
  void SetUp() override { KV_SKIP_WITHOUT_ENGINE(std::get<1>(GetParam())); }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder settings;
  kv::qt::QtBackend ui;
};

TEST_P(LedgerFolderDialog, LeavesTheProgramsHoldOnTheLedger) {
  const auto& [dialog, engine] = GetParam();
  kvtest::TempLedger ledger(engine);
  ledger.writeHvsqlIni();
  const std::string folder = ledger.folder().path();
  const auto program = ledger.connect();

  CloseOnceListed closer(folder);
  dialog.show(ui, folder);
  ASSERT_TRUE(closer.listed) << "the dialog never listed " << folder;

  EXPECT_EQ(HostQuery(folder, "SELECT COUNT(*) FROM DBVersion"), "0");
  if (engine == kv::Engine::SQLite) {
    EXPECT_TRUE(std::filesystem::exists(ledger.ledger().database + "-wal"));
  }
  program->execute("INSERT INTO DBVersion (VerNo) VALUES (1)", {});
  EXPECT_EQ(HostQuery(folder, "SELECT COUNT(*) FROM DBVersion"), "1");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LedgerFolderDialog, testing::Combine(testing::ValuesIn(kDialogs), kvtest::AllEngines()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == kv::Engine::SQLite ? "_SQLite" : "_MariaDB");
                         });

}  // namespace
