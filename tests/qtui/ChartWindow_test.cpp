// The chart of accounts window in the real desktop backend, offscreen, on the demo ledger: the
// tree and the grid drawn filled, a node clicked, and the splitter dragged with the mouse onto
// the grid. The window is saved as qtui_chart.png beside the test program.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTableView>
#include <QTreeWidget>

#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(QtChartWindow, DrawsTheDemoChartAndTheSplitterFollowsTheMouse) {
  kvtest::qt::App();
  kvtest::TempLedger ledger(kv::Engine::SQLite, true);
  kvtest::TempFolder windows;
  kv::SetAppPath(ledger.folder().path());
  kv::SetWindowsFolder(windows.path());
  ledger.writeHvsqlIni();
  LedgerConnection::reset();
  QueryRunner::reset();
  LedgerConnection::SetCurrentEntityNo(1);
  LedgerConnection::SetCurrentYear(2024);
  Session::InitProgramWideValues();
  Session::CurrentMonth() = 3;
  AccountIndexCache::AccountIndex().assign(101, 0);
  AccountRecords::LoadAccountIndex();
  {
    kv::qt::QtBackend ui;
    ChartWindow& w = ChartWindow::instance();
    w.Show();
    kvtest::qt::settle();
    auto* tree = dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(ui, w.tvwCOA));
    auto* grid = dynamic_cast<QTableView*>(kvtest::qt::widgetOf(ui, w.grdAcct));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Chart of Accounts");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 34);
    kvtest::qt::saveShot(ui, w, "qtui_chart.png");

    // A click on a class: the grid follows once the refresh timer has run.
    QTreeWidgetItem* income = tree->topLevelItem(0)->child(3);
    tree->setCurrentItem(income);
    kvtest::qt::settle();
    EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), w.tvwCOA.Nodes(1).children()[3]->Key());
    // The refresh is armed, not run: its tick fills the grid (fired here rather than waited for).
    ASSERT_TRUE(w.Timer1.running());
    EXPECT_EQ(grid->model()->rowCount(), 34);
    w.Timer1.fire();
    kvtest::qt::settle();
    EXPECT_EQ(grid->model()->rowCount(), 5);

    QWidget* splitter = kvtest::qt::widgetOf(ui, w.picSplit);
    ASSERT_NE(splitter, nullptr);
    const std::int16_t before = w.SplitPercent;
    const QPoint start = splitter->rect().center();
    mouse(splitter, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const QPoint onGrid = grid->viewport()->mapFromGlobal(splitter->mapToGlobal(start)) + QPoint(200, 0);
    mouse(grid->viewport(), QEvent::MouseMove, onGrid, Qt::LeftButton);
    mouse(grid->viewport(), QEvent::MouseButtonRelease, onGrid, Qt::NoButton);
    kvtest::qt::settle();
    EXPECT_GT(w.SplitPercent, before);
    EXPECT_EQ(splitter->geometry().left(), (w.picSplit.Left() + 7) / 15);  // moved on the screen too
    w.Unload();
    ChartWindow::release();
  }
  LedgerConnection::reset();
  QueryRunner::reset();
  AccountIndexCache::reset();
  Session::reset();
  kv::resetFolders();
}

}  // namespace
