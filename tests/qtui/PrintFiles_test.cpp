// The files a user names for the program to write, in the real Qt dialogs on the folder of an open
// SQLite ledger: the print dialog's file of a list print and the Save dialog's choice. The
// program's own files (the ledger's, under any name, and its settings) are refused before anything
// opens them, without Qt's question whether to replace them: the program keeps its lock on the
// ledger, the ledger's and the settings' files stay as they were, and another user of the host
// still sees the rows the program commits afterwards.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "LedgerHold.h"
#include "platform/forms/CommonDialog.h"
#include "platform/grids/GridPrint.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/RuntimeError.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using kvtest::qt::HostQuery;
using kvtest::qt::LockedForOthers;

// A file as another process finds it, read without a descriptor of this process on the ledger's
// files (whose close would drop the locks): its inode, size and change time; the bytes of the
// other files.
struct FileState {
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  long long changed = 0;
  std::string bytes;
  bool operator==(const FileState&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const FileState& s) {
    if (!s.exists) return os << "(none)";
    return os << "inode " << s.inode << ", " << s.size << " bytes, changed " << s.changed;
  }
};

FileState StateOf(const std::string& path, bool ledgerFile) {
  FileState s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s = {true, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, {}};
  if (!ledgerFile) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    s.bytes = bytes.str();
  }
  return s;
}

// The program's own files forgotten when the test ends, a failed check too.
struct OwnFilesKept {
  explicit OwnFilesKept(const std::vector<std::string>& files) {
    for (const std::string& f : files) kv::KeepAsOwnFile(f);
  }
  ~OwnFilesKept() { kv::resetOwnFiles(); }
};

class ProgramsOwnFiles : public testing::Test {
 protected:
  void SetUp() override {
    KV_SKIP_WITHOUT_ENGINE(kv::Engine::SQLite);
    ledger.emplace(kv::Engine::SQLite);
    folder = ledger->folder().path();
    database = ledger->ledger().database;
    settings = ledger->writeHvsqlIni();
    program = ledger->connect();
    other.write("HVWIN.INI", "[Korvane]\r\nTop=120\r\n");
    std::filesystem::create_symlink(database + "-shm", other.file("index link"));
    kept.emplace(std::vector<std::string>{settings, other.file("HVWIN.INI"), other.file("hvu2.dat")});
    ASSERT_TRUE(LockedForOthers(database + "-shm")) << "the session holds the ledger's shared index";
    before = states();
  }

  std::vector<FileState> states() const {
    std::vector<FileState> out;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) out.push_back(StateOf(database + suffix, true));
    for (const std::string& f : {settings, other.file("HVWIN.INI"), other.file("hvu2.dat")})
      out.push_back(StateOf(f, false));
    return out;
  }

  // The names a user may type for the program's own files: the ledger's by every name, its
  // settings, a profile file not made yet.
  struct Typed {
    const char* name;
    std::string text;
  };
  std::vector<Typed> ownNames() const {
    const std::string base = database.substr(database.rfind('/') + 1);
    const std::string dotted = folder + "/../" + folder.substr(folder.rfind('/') + 1) + "/./" + base + "-shm";
    return {{"Database", database},
            {"WriteAheadLog", database + "-wal"},
            {"SharedIndex", database + "-shm"},
            {"JournalNotThere", database + "-journal"},
            {"LinkToTheIndex", other.file("index link")},
            {"DottedName", dotted},
            {"ConnectionSettings", settings},
            {"WindowSettings", other.file("HVWIN.INI")},
            {"ProfilesNotThere", other.file("hvu2.dat")}};
  }

  // The ledger as the program left it: its lock and files kept, and another user who opens and
  // closes it sees a row the program commits afterwards.
  void expectLedgerHeld() {
    EXPECT_TRUE(LockedForOthers(database + "-shm"));
    EXPECT_EQ(states(), before);
    EXPECT_EQ(HostQuery(folder, "SELECT COUNT(*) FROM DBVersion"), "0");
    EXPECT_TRUE(std::filesystem::exists(database + "-wal"));
    program->execute("INSERT INTO DBVersion (VerNo) VALUES (1)", {});
    EXPECT_EQ(HostQuery(folder, "SELECT COUNT(*) FROM DBVersion"), "1");
  }

  QApplication& app = kvtest::qt::App();
  std::optional<kvtest::TempLedger> ledger;
  kvtest::TempFolder other;
  std::string folder, database, settings;
  std::shared_ptr<kv::Connection> program;
  std::optional<OwnFilesKept> kept;
  std::vector<FileState> before;
};

// The desktop's print service for the prints of a test.
struct QtPrintServiceInstalled {
  QtPrintServiceInstalled() { kv::setPrintService(&service); }
  ~QtPrintServiceInstalled() { kv::setPrintService(nullptr); }
  QtPrintServiceInstalled(const QtPrintServiceInstalled&) = delete;
  QtPrintServiceInstalled& operator=(const QtPrintServiceInstalled&) = delete;
  kv::qt::QtPrintService service;
};

kv::GridPrintJob AccountList() {
  kv::GridPrintJob list;
  list.jobName = "Select Account";
  list.header = kv::GridHeaderLiteral(list.jobName);
  list.showPrinterDialog = true;
  list.rows = {{{.text = "Account"}}, {{.text = "Checking"}}};
  list.headingRows = 1;
  return list;
}

// A list print's dialog with one of the program's files typed and Print clicked: the print is
// refused with error 70 and Qt asks nothing. A relative name is the file under the home folder
// that Qt writes, never one where the program runs: in the ledger's folder as home it is refused,
// and with the program running in the ledger's folder it is written under home.
TEST_F(ProgramsOwnFiles, ThePrintDialogRefusesThemBeforeOpeningThem) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: the dialog proposes it";
  const kvtest::qt::DocumentsFolder documents(other.file("Documents"));
  kv::qt::QtBackend ui;
  const QtPrintServiceInstalled printing;
  const kv::GridPrintJob list = AccountList();
  std::vector<Typed> names = ownNames();
  const std::string base = database.substr(database.rfind('/') + 1);
  names.push_back({"RelativeInTheLedgersFolderAsHome", base + "-shm"});
  for (const Typed& typed : names) {
    SCOPED_TRACE(typed.name);
    std::optional<kvtest::qt::HomeFolder> home;
    if (typed.text.front() != '/') home.emplace(folder);
    const kvtest::qt::PrintDialogAnswers dialogs(true, QString::fromStdString(typed.text));
    try {
      kv::printGridJob(list);
      ADD_FAILURE() << "printed";
    } catch (const kv::RuntimeError& e) {
      EXPECT_EQ(e.number(), 70);
    }
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    EXPECT_TRUE(LockedForOthers(database + "-shm"));
    EXPECT_EQ(states(), before);
  }
  {
    const kvtest::qt::HomeFolder home(other.path());
    const std::filesystem::path ran = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const kvtest::qt::PrintDialogAnswers dialogs(true, QString::fromStdString(base + "-shm"));
    const bool printed = kv::printGridJob(list);
    std::filesystem::current_path(ran);
    EXPECT_TRUE(printed);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(other.file(base + "-shm")));
  }
  expectLedgerHeld();
}

// A Save dialog (Save Unposted, the download's file) with `typed` typed over its proposal and Save
// clicked: the error it was refused with (none when it chose the file), the boxes Qt showed over
// it (each answered No) and the file it named.
struct SaveOutcome {
  std::optional<kv::RuntimeError> refused;
  std::vector<std::string> boxes;
  std::string fileName;
};

SaveOutcome SaveTyping(const std::string& folder, const std::string& typed) {
  SaveOutcome out;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
      out.boxes.push_back(box->text().toStdString());
      box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || !dialog->isVisible() || !out.boxes.empty()) {
      if (dialog && dialog->isVisible()) dialog->reject();
      return;
    }
    answer.stop();
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(typed));
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click(); },
        Qt::QueuedConnection);
    answer.start();
  });
  answer.start(0);
  kv::CommonDialog save;
  save.DialogTitle = "Save Unposted Transactions";
  save.Filter = "All Files (*.*)|*.*";
  save.InitDir = folder;
  save.FileName = "ck013125.unp";
  save.Flags = kv::cdlflags::OverwritePrompt;
  save.CancelError = true;
  try {
    save.ShowSave();
  } catch (const kv::RuntimeError& e) {
    out.refused = e;
  }
  out.fileName = save.FileName;
  return out;
}

// The Save dialog (Save Unposted, the download's file) with one of the program's files typed and
// Save clicked: refused with error 70, the file named, without Qt's question whether to replace it.
TEST_F(ProgramsOwnFiles, TheSaveDialogRefusesThemWithoutAskingToReplaceThem) {
  kv::qt::QtBackend ui;
  for (const Typed& typed : ownNames()) {
    SCOPED_TRACE(typed.name);
    const SaveOutcome saved = SaveTyping(folder, typed.text);
    ASSERT_TRUE(saved.refused) << "chosen";
    EXPECT_EQ(saved.refused->number(), 70);
    EXPECT_EQ(saved.refused->description(),
              "Permission denied: this is one of the program's own files (its ledger, its settings or the statement "
              "it shows), which it never writes over. Type the name of another file.");
    EXPECT_EQ(saved.boxes, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(saved.fileName).parent_path(),
                                            std::filesystem::path(typed.text).parent_path()))
        << saved.fileName;
    EXPECT_TRUE(LockedForOthers(database + "-shm"));
    EXPECT_EQ(states(), before);
  }
  expectLedgerHeld();
}

// Names typed for a print or a save that are no plain file: a FIFO (its reader held open
// without waiting, so that a write would not hold the test), a device, a socket, a folder. The
// print dialog and the Save dialog refuse each with error 75 before anything opens it, Qt asking
// nothing; the FIFO never receives a byte. A folder typed in the Save dialog is opened, as ever.
class NotPlainFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(folder.file("print.pdf").c_str(), 0600), 0);
    reader = ::open(folder.file("print.pdf").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.file("socket.unp");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(folder.file("Folder.unp"));
  }
  void TearDown() override {
    ::close(reader);
    ::close(listening);
  }
  // Bytes that reached the FIFO.
  std::string fifoBytes() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder folder;
  int reader = -1, listening = -1;
};

TEST_F(NotPlainFiles, ThePrintAndSaveDialogsRefuseThemBeforeOpeningThem) {
  kv::qt::QtBackend ui;
  struct Typed {
    const char* name;
    std::string text;
    bool save;         // typed in the Save dialog too
    const char* kind;  // as the refusal names it
  };
  const Typed names[] = {{"Fifo", folder.file("print.pdf"), true, "a FIFO (a pipe to another program)"},
                         {"Device", "/dev/null", true, "a device"},
                         {"Socket", folder.file("socket.unp"), true, "a socket"},
                         {"Folder", folder.file("Folder.unp"), false, "a folder"}};
  const auto why = [](const Typed& typed) {
    return std::string("Path/File access error: this name is ") + typed.kind +
           ", not a plain file, so nothing was written to it. Type the name of a file.";
  };
  const bool printer = !QPrinterInfo::availablePrinters().isEmpty();
  const QtPrintServiceInstalled printing;
  const kv::GridPrintJob list = AccountList();
  for (const Typed& typed : names) {
    SCOPED_TRACE(typed.name);
    if (!printer) {
      const kvtest::qt::DocumentsFolder documents(folder.file("Documents"));
      const kvtest::qt::PrintDialogAnswers dialogs(true, QString::fromStdString(typed.text));
      try {
        kv::printGridJob(list);
        ADD_FAILURE() << "printed";
      } catch (const kv::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_EQ(e.description(), why(typed));
      }
      EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    }
    if (typed.save) {
      const SaveOutcome saved = SaveTyping(folder.path(), typed.text);
      ASSERT_TRUE(saved.refused) << "chosen";
      EXPECT_EQ(saved.refused->number(), 75);
      EXPECT_EQ(saved.refused->description(), why(typed));
      EXPECT_EQ(saved.boxes, std::vector<std::string>{});
    }
    EXPECT_EQ(fifoBytes().size(), 0u) << "bytes written into the FIFO";
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("print.pdf")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("Folder.unp")));
}

}  // namespace
