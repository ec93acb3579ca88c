// The register window in the real desktop backend, offscreen: the program entry starts it on the
// demo ledger, its File > Open takes the statement the file-selection window proposes, and the
// window draws both grids filled. The window
// is saved as qtui_register.png beside the test program.
#include <gtest/gtest.h>

#include <QImage>
#include <QTableView>
#include <QTimer>
#include <set>

#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SummaryWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "register/LedgerFixture.h"
#include "register/Matching.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

TEST(QtRegisterWindow, StartsOnTheDemoStatementWithBothGridsFilled) {
  QApplication& app = kvtest::qt::App();
  (void)app;
  kvtest::TempLedger ledger(kv::Engine::SQLite, true);
  kvtest::TempFolder windows;
  kv::SetAppPath(ledger.folder().path());
  kv::SetWindowsFolder(windows.path());
  // The register window where a user left it: large enough for both grids to show rows.
  windows.write("HVWIN.INI", "[Korvane]\r\nTop=300\r\nLeft=300\r\nHeight=14400\r\nWidth=17700\r\n");
  ledger.writeHvsqlIni();
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  kvtest::ResetRegisterModules();
  hostledger::DemoOptions demo;
  demo.year = 2024;
  hostledger::WriteDemoStatement(ledger.folder().file("statements"), demo);
  hostledger::WriteDemoProgramSettings(ledger.folder().path(), ledger.folder().file("statements"), demo);
  {
    kv::qt::QtBackend ui;
    // The file-selection window proposes the demo statement; its Load button takes it.
    bool selectionShown = false;
    QTimer::singleShot(0, [&selectionShown] {
      auto* selection = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
      ASSERT_NE(selection, nullptr);
      selectionShown = true;
      selection->cmdKVPrices(4).userClick();
    });
    // The summary that follows the load is closed.
    kvtest::qt::whenFormShown("frmKVSum", [](kv::Form& f) { static_cast<SummaryWindow&>(f).cmdKVSum(1).userClick(); });
    ProgramStart::Main(std::to_string(ledger.demo().checking) + " 3 1 2024", "korvane");
    EXPECT_TRUE(selectionShown);
    ASSERT_TRUE(RegisterWindow::exists());
    RegisterWindow& w = RegisterWindow::instance();
    kvtest::qt::settle();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.grdKVTrn.DataRowCnt(), 14);
    EXPECT_EQ(w.grdHVTrn.DataRowCnt(), 33);
    int matched = 0;
    for (int r = 1; r <= 14; ++r) matched += Register::IsRowMatched(r);
    EXPECT_EQ(matched, 10);
    // The first row's ledger side is on view: the grid scrolled to its Match? column.
    auto* table = dynamic_cast<QTableView*>(ui.windowOf(w)->viewFor(w.grdKVTrn)->widget());
    ASSERT_NE(table, nullptr);
    const int matchAt = table->columnViewportPosition(16);
    EXPECT_GE(matchAt, 0);
    EXPECT_LT(matchAt, table->viewport()->width() / 2);
    EXPECT_EQ(table->rowAt(0) + 1, 1);
    // The first row's partner in the ledger grid is on view too.
    auto* ledgerTable = dynamic_cast<QTableView*>(ui.windowOf(w)->viewFor(w.grdHVTrn)->widget());
    ASSERT_NE(ledgerTable, nullptr);
    const int partner = Register::LastLedgerRowOfMatch(1);
    ASSERT_GT(partner, 1);
    EXPECT_EQ(w.grdHVTrn.TopRow(), partner);
    EXPECT_EQ(ledgerTable->rowAt(0) + 1, partner);
    QImage shot = ui.grabForm(w);
    ASSERT_FALSE(shot.isNull());
    shot.save(QCoreApplication::applicationDirPath() + "/qtui_register.png");
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << "the register window is blank";
    RegisterWindow::release();
  }
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  kv::SetProgramEndHandler(nullptr);
  kv::resetFolders();
}

}  // namespace
