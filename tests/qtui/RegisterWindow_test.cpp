// The register window in the real desktop backend, offscreen: the program entry starts it on the
// demo ledger, its File > Open takes the statement the file-selection window proposes, and the
// window draws both grids filled. Keys reach it as the desktop delivers them: to the widget that
// has the focus. Pictures are saved beside the test program (qtui_register*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <set>

#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "register/LedgerFixture.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

namespace col = Register::col;

class QtRegisterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(windows.path());
    ledger.writeHvsqlIni();
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
    kvtest::ResetRegisterModules();
    hostledger::DemoOptions demo;
    demo.year = 2024;
    hostledger::WriteDemoStatement(ledger.folder().file("statements"), demo);
    hostledger::WriteDemoProgramSettings(ledger.folder().path(), ledger.folder().file("statements"), demo);
  }
  void TearDown() override {
    RegisterWindow::release();
    kvtest::qt::settle();
    kvtest::ResetRegisterModules();
    StatementLoader::reset();
    kv::SetProgramEndHandler(nullptr);
    kv::resetFolders();
  }
  // The program entry with the host's words; the file-selection window's Load takes the statement.
  RegisterWindow& start() {
    QTimer::singleShot(0, [] {
      auto* selection = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
      ASSERT_NE(selection, nullptr);
      selection->cmdKVPrices(4).userClick();
    });
    ProgramStart::Main(std::to_string(ledger.demo().checking) + " 3 1 2024", "korvane");
    EXPECT_TRUE(RegisterWindow::exists());
    RegisterWindow& w = RegisterWindow::instance();
    // Offscreen, no window is active until one is made so: the keys then reach the focused widget.
    QApplication::setActiveWindow(ui.windowOf(w));
    kvtest::qt::settle();
    return w;
  }
  QTableView* tableOf(const kv::SpreadGrid& grid) {
    return dynamic_cast<QTableView*>(ui.windowOf(grid.form())->viewFor(grid)->widget());
  }
  // A key as the desktop delivers it: to the focused widget; then what it set off runs.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    kvtest::qt::pressKey(focus, k, mods);
    kvtest::qt::settle();
  }
  void typeText(const QString& text) {
    for (QChar ch : text) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      kvtest::qt::pressKey(focus, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    }
    kvtest::qt::settle();
  }
  int rowNamed(RegisterWindow& w, const std::string& name) {
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r)
      if (w.grdKVTrn.GetText(col::Name, r) == name) return r;
    return 0;
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempLedger ledger{kv::Engine::SQLite, true};
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

TEST_F(QtRegisterWindow, StartsOnTheDemoStatementWithBothGridsFilled) {
  RegisterWindow& w = start();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.grdKVTrn.DataRowCnt(), 14);
  EXPECT_EQ(w.grdHVTrn.DataRowCnt(), 33);
  int matched = 0;
  for (int r = 1; r <= 14; ++r) matched += Register::IsRowMatched(r);
  EXPECT_EQ(matched, 10);
  // The first row's ledger side is on view: the imported columns are hidden and the grid starts
  // at its Match? column.
  QTableView* table = tableOf(w.grdKVTrn);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columnAt(0) + 1, col::Match);
  EXPECT_EQ(table->rowAt(0) + 1, 1);
  // The payee box stands over the first row's Payee/Payor cell.
  QWidget* box = kvtest::qt::widgetOf(ui, w.cboPayee);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  const QRect cell = table->visualRect(table->model()->index(0, col::Payee - 1));
  const QPoint cellAt = table->viewport()->mapTo(box->parentWidget(), cell.topLeft());
  EXPECT_LE(std::abs(box->x() - cellAt.x()), 2);
  EXPECT_LE(std::abs(box->y() - cellAt.y()), 2);
  EXPECT_LE(std::abs(box->width() - cell.width()), 2);
  kvtest::qt::saveShot(ui, w, "qtui_register.png");
}

// Dates and headings read whole: no shown column is narrower than its heading or than a date.
TEST_F(QtRegisterWindow, DatesAndHeadingsFitTheirColumns) {
  RegisterWindow& w = start();
  QTableView* table = tableOf(w.grdKVTrn);
  const QFontMetrics bold([&] {
    QFont f = table->font();
    f.setBold(true);
    return f;
  }());
  for (int c = 1; c <= w.grdKVTrn.MaxCols(); ++c) {
    if (table->isColumnHidden(c - 1) || table->columnWidth(c - 1) == 0) continue;
    const QString heading = table->model()->headerData(c - 1, Qt::Horizontal).toString();
    EXPECT_GE(table->columnWidth(c - 1), bold.horizontalAdvance(heading)) << c << " " << heading.toStdString();
  }
  EXPECT_GE(table->columnWidth(col::LedgerDate - 1), bold.horizontalAdvance("03/04/2026"));
}

// The user gives the unmatched CHECK 1004 a payee and an account with the keyboard: the payee box
// and the account box take the typed names, Tab commits each and keeps the box; Post writes the
// row, and the ledger grid shows it.
TEST_F(QtRegisterWindow, APayeeAndAnAccountTypedIntoTheBoxesArePosted) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "CHECK 1004");
  ASSERT_GT(row, 0);
  QTableView* table = tableOf(w.grdKVTrn);
  table->setFocus();
  kvtest::qt::settle();
  for (int r = 1; r < row; ++r) key(Qt::Key_Down);
  for (int c = col::Post; c < col::Payee; ++c) key(Qt::Key_Right);
  EXPECT_EQ(w.grdKVTrn.ActiveRow(), row);
  EXPECT_EQ(w.ActiveControl(), &w.cboPayee);
  typeText("O'Neil's Hardware");
  EXPECT_EQ(w.cboPayee.Text(), "O'Neil's Hardware");
  key(Qt::Key_Tab);
  EXPECT_EQ(w.grdKVTrn.GetText(col::Payee, row), "O'Neil's Hardware");
  EXPECT_EQ(w.ActiveControl(), &w.cboPayee);
  kvtest::qt::saveShot(ui, w, "qtui_register_payee.png");

  // Tab on the kept name steps on to Pay#; four steps right reach the Account cell.
  key(Qt::Key_Tab);
  for (int i = 0; i < 4; ++i) key(Qt::Key_Right);
  EXPECT_EQ(w.grdKVTrn.ActiveCol(), col::AccountName);
  EXPECT_EQ(w.ActiveControl(), &w.cboAccount);
  typeText("Home Repairs");
  key(Qt::Key_Tab);
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, row), "Home Repairs");
  EXPECT_EQ(w.grdKVTrn.ActiveCol(), col::AccountName);
  EXPECT_EQ(w.ActiveControl(), &w.cboAccount);
  EXPECT_TRUE(Register::IsPostChecked(row));
  kvtest::qt::saveShot(ui, w, "qtui_register_account.png");

  // Post (Ctrl+T): the check joins the two rows with remembered payees; the active row is posted
  // and hidden, so the window offers to exit, and No keeps it.
  {
    kvtest::qt::BoxAnswers boxes;
    boxes.expect("Post 13 Transactions for Mar?", QMessageBox::Yes)
        .expect("All transactions posted.\r\n\r\nExit Korvane?", QMessageBox::No);
    key(Qt::Key_T, Qt::ControlModifier);
  }
  EXPECT_EQ(w.grdKVTrn.GetText(col::Post, row), "Posted");
  const int last = w.grdHVTrn.DataRowCnt();
  ASSERT_EQ(last, 36);
  int posted = 0;
  for (int r = 34; r <= last; ++r) {
    if (w.grdHVTrn.GetText(col::Payee, r) != "O'Neil's Hardware") continue;
    ++posted;
    EXPECT_EQ(w.grdHVTrn.GetText(col::Charge, r), "250.00");
    EXPECT_EQ(w.grdHVTrn.GetText(col::AccountName, r), "Home Repairs");
  }
  EXPECT_EQ(posted, 1);
}

}  // namespace
