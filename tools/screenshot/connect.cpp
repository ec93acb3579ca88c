// connect-screenshots PROGRAM_FOLDER OUT_FOLDER WORDS...: the real bank edition with the Qt
// backend (run it with QT_QPA_PLATFORM=offscreen) on a demo ledger, with a local HTTPS server
// playing Bank of America's OFX server and the update server. It does what a user does: Signon
// in the file-selection window, the sign-on typed in, Retrieve, the Save box accepted. The bank's
// first answer is a failure with 3 MB of status message, which the window must show at once, cut
// to a readable box; Retrieve again downloads the statement, which the register then shows. Then
// Help > About and Help > Software Update, and the "Software Update Changes" question over the
// update's changes as a caller would ask it.
// Each step's window is saved as a PNG in OUT_FOLDER. WORDS are the host's command line.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "base/Edition.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/UpdateChangesWindow.h"
#include "dialogs/UpdateWindow.h"
#include "import/DirectConnectWindow.h"
#include "import/FileSelectionWindow.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Format.h"
#include "posting/SummaryWindow.h"
#include "program/AboutWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "support/TlsTestServer.h"

namespace {

kv::qt::QtBackend* ui = nullptr;
std::string outFolder, statementFile;

void fail(const std::string& why) {
  std::fprintf(stderr, "connect-screenshots: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

kv::Form* shown(const char* name) {
  for (kv::Form* f : kv::Forms())
    if (f->name() == name && f->Visible()) return f;
  return nullptr;
}

void shot(const kv::Form& form, const std::string& name) {
  const std::string path = outFolder + "/" + name;
  if (!ui->grabForm(form).save(QString::fromStdString(path), "PNG")) fail("cannot write " + path);
  std::printf("saved %s\n", path.c_str());
}

// Runs `step` once `ready` holds, polling every 100 ms for up to 20 s.
void when(std::function<bool()> ready, std::function<void()> step, const char* what, int tries = 200) {
  QTimer::singleShot(100, [=] {
    if (ready()) return step();
    if (tries <= 0) fail(std::string("timed out waiting for ") + what);
    when(ready, step, what, tries - 1);
  });
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "Software Update Changes" question over the update's changes, answered No.
void changesWindow() {
  when([] { return shown("frmSUList") != nullptr; },
       [] {
         auto* w = static_cast<UpdateChangesWindow*>(shown("frmSUList"));
         w->lstSUList.ListIndex(0);
         QTimer::singleShot(300, [w] {
           shot(*w, "update-changes.png");
           w->cmdSUList(UpdateChangesWindow::No).userClick();
         });
       },
       "the Software Update Changes window");
  const bool yes = UpdateChangesWindow::Ask(
      "Korvane 9.0.13 is ready to install. It brings the changes listed below.\r\n\r\nInstall it now?",
      {"Faster matching of deposits.", "New reports.", "Direct connect keeps the bank's long messages readable.",
       "The options window marks the transactions that hold a payee."},
      false);
  std::printf("changes answered %s\n", yes ? "Yes" : "No");
  std::printf("done\n");
  std::fflush(stdout);
  std::_Exit(0);
}

void updateWindow() {
  RegisterWindow& reg = RegisterWindow::instance();
  when([] { return shown("FrmUpdateInfo") != nullptr; },
       [] {
         when([] { return static_cast<UpdateWindow*>(shown("FrmUpdateInfo"))->Label3.Caption() != "Checking for latest update."; },
              [] {
                auto* w = static_cast<UpdateWindow*>(shown("FrmUpdateInfo"));
                std::printf("update: %s\n", w->Label3.Caption().c_str());
                shot(*w, "update.png");
                QTimer::singleShot(100, changesWindow);
                w->cmdUpdInfo(1).userClick();
              },
              "the update reply");
       },
       "the update window");
  reg.mnuHelpUpdateSoftware.userClick();
}

void aboutWindow() {
  RegisterWindow& reg = RegisterWindow::instance();
  when([] { return shown("frmAbout") != nullptr; },
       [] {
         auto* w = static_cast<AboutWindow*>(shown("frmAbout"));
         shot(*w, "about.png");
         QTimer::singleShot(100, updateWindow);
         w->cmdAbout(1).userClick();
       },
       "the About window");
  reg.mnuHelpAbout.userClick();
}

void registerShown() {
  when([] {
         kv::Form* reg = shown("frmKVTrn");
         return reg && kv::ActiveForm() == reg && RegisterWindow::instance().grdKVTrn.DataRowCnt() > 0 &&
                !QApplication::activeModalWidget();
       },
       [] {
         RegisterWindow& reg = RegisterWindow::instance();
         std::printf("register rows: %d\n", static_cast<int>(reg.grdKVTrn.DataRowCnt()));
         QTimer::singleShot(1500, [] {
           shot(RegisterWindow::instance(), "register-from-signon.png");
           QTimer::singleShot(100, aboutWindow);
         });
       },
       "the register with the downloaded rows");
}

// The transaction summary that follows the load: O&K closes it, then `next` goes on.
void summaryClosed(std::function<void()> next) {
  when([] { return shown("frmKVSum") != nullptr; },
       [next] {
         next();
         static_cast<SummaryWindow*>(shown("frmKVSum"))->cmdKVSum(1).userClick();
       },
       "the transaction summary");
}

// The Save box accepted with the download's file; `after` then waits for what follows.
void saveBox(std::function<void()> after) {
  when([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
       [after] {
         auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
         box->selectFile(QString::fromStdString(statementFile));
         after();
         QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
       },
       "the Save box");
}

QElapsedTimer retrieveClock;

// The failed download's box, shown with the window's output box behind it; then Retrieve again.
void failedDownload() {
  when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
       [] {
         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
         std::printf("failure box after %lld ms, %lld characters\n", static_cast<long long>(retrieveClock.elapsed()),
                     static_cast<long long>(box->text().size()));
         const std::string path = outFolder + "/signon-failed-box.png";
         if (!box->grab().save(QString::fromStdString(path), "PNG")) fail("cannot write " + path);
         std::printf("saved %s\n", path.c_str());
         auto* w = static_cast<DirectConnectWindow*>(shown("frmOFXComm"));
         shot(*w, "signon-failed.png");
         QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
         QTimer::singleShot(200, [w] {
           saveBox([] { summaryClosed(registerShown); });
           w->cmdOFXComm(7).userClick();
         });
       },
       "the failed download's box");
}

void signonWindow() {
  when([] { return shown("frmOFXComm") != nullptr; },
       [] {
         auto* w = static_cast<DirectConnectWindow*>(shown("frmOFXComm"));
         // The setup page with the focus on a check box of the "Signon" frame: both captions bold.
         w->chkOFXComm(1).SetFocus();
         QTimer::singleShot(300, [w] {
           shot(*w, "signon-setup.png");
           w->txtOFXComm(1).Text = "demo";
           w->txtOFXComm(2).Text = "demo-pin";
           w->cmdOFXComm(1).userClick();
           QTimer::singleShot(300, [w] {
             shot(*w, "signon.png");
             saveBox(failedDownload);
             retrieveClock.start();
             w->cmdOFXComm(7).userClick();
           });
         });
       },
       "the direct-connect window");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: connect-screenshots PROGRAM_FOLDER OUT_FOLDER WORDS...\n");
    return 2;
  }
  QApplication app(argc, argv);
  kv::qt::QtBackend backend;
  ui = &backend;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  const std::string program = argv[1];
  outFolder = argv[2];
  statementFile = outFolder + "/BofA_download.ofx";
  kv::SetAppPath(program);

  // The bank's server and the update server. The OFX answer is the demo's own statement.
  kvtest::TlsTestServer server;
  const char* statementPath = std::getenv("DEMO_STATEMENT");
  const std::string statement = statementPath ? readFile(statementPath) : std::string();
  if (statement.empty()) fail("DEMO_STATEMENT names no statement file");
  // The bank's first answer fails with a status message of 3 MB; the next ones are the statement.
  const std::string failure = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>2000"
                              "<SEVERITY>ERROR<MESSAGE>" + std::string(3 << 20, 'M') +
                              "</STATUS></SONRS></SIGNONMSGSRSV1></OFX>\n";
  auto statementRequests = std::make_shared<int>(0);
  server.setHandler([statement, failure, statementRequests](const kvtest::ReceivedRequest& r) -> kvtest::CannedReply {
    if (r.path == "/cgi-forte/fortecgi") return {200, (*statementRequests)++ == 0 ? failure : statement};
    if (r.path == "/web/product/updates2.pl")
      return {200, "; the update server of the demo\n9.0.13\nFaster matching of deposits.\nNew reports.\n", "text/plain"};
    return {404, "", "text/plain"};
  });
  ProgramSettings::WriteHVWinIni("Network", "CAFile", server.caFile());
  ProgramSettings::WriteHVWinIni("Network", "WebHost", server.hostPort());
  ProgramSettings::WriteHVWinIni("OFX Bank of America", "Host", "127.0.0.1");
  ProgramSettings::WriteHVWinIni("OFX Bank of America", "Port", std::to_string(server.port()));
  // The demo account now downloads from Bank of America; its last update check was today.
  ProgramSettings::PutIniString(program + "/Demo Household.gdo", "0012345678", "Bank", "BofA");
  ProgramSettings::PutIniString(program + "/gd090.ini", "Software Update", "LastUpdate",
                                kv::Format(kv::Today(), "yyyy-mm-dd"));

  when([] { return shown("frmKVPrices") != nullptr; },
       [] {
         auto* w = static_cast<FileSelectionWindow*>(shown("frmKVPrices"));
         if (w->lblBroker.Caption() != "Bank of America") fail("the file-selection window shows " + w->lblBroker.Caption());
         shot(*w, "file-selection.png");
         signonWindow();
         w->cmdKVPrices(3).userClick();
       },
       "the file-selection window");
  std::string words;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) words += ' ';
    words += argv[i];
  }
  ProgramStart::Main(words, "korvane");
  if (!kv::Forms().empty()) app.exec();
  return 1;
}
