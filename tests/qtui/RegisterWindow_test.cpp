// The register window in the real desktop backend, offscreen: the program entry starts it on the
// demo ledger, its File > Open takes the statement the file-selection window proposes, and the
// window draws both grids filled. Keys reach it as the desktop delivers them: to the widget that
// has the focus. Pictures are saved beside the test program (qtui_register*.png, qtui_options*.png).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QMessageBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <set>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "desktop/ThreeButtonQuestion.h"
#include "dialogs/FontDialog.h"
#include "dialogs/OptionBoxDialog.h"
#include "dialogs/PrintPreviewWindow.h"
#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/Money.h"
#include "platform/print/PrintDocument.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SummaryWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"
#include "qtui/DemoProgramTest.h"
#include "qtui/FormWindow.h"
#include "qtui/Pictures.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "qtui/Units.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "HostLedger.h"
#include "register/DownloadContext.h"
#include "register/LedgerFixture.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using kvtest::qt::PdfWord;
using kvtest::qt::pdfWords;

namespace col = Register::col;

class QtRegisterWindow : public kvtest::qt::DemoProgramTest {
 protected:
  // The program entry with the host's words; the file-selection window's Load takes the statement.
  RegisterWindow& start() { return kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane"); }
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
  // From the first row's Post? cell, as the register starts: Down to the row, with the register
  // grid focused; on to its Payee/Payor cell; on to its Account cell (Tab on the payee's name
  // steps on to Pay#, four steps right reach Account).
  void toRow(RegisterWindow& w, int row) {
    tableOf(w.grdKVTrn)->setFocus();
    kvtest::qt::settle();
    for (int r = 1; r < row; ++r) key(Qt::Key_Down);
  }
  void toPayeeCell(RegisterWindow& w, int row) {
    toRow(w, row);
    for (int c = col::Post; c < col::Payee; ++c) key(Qt::Key_Right);
  }
  void toAccountCell(RegisterWindow& w, int row) {
    toPayeeCell(w, row);
    key(Qt::Key_Tab);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Right);
  }
  // The name typed into the payee or account box of a row, over what the box showed: the register
  // grid focused, stepped up or down to the row, the box focused.
  void typeIntoBox(RegisterWindow& w, int row, kv::ComboBox& box, const char* typed) {
    tableOf(w.grdKVTrn)->setFocus();
    kvtest::qt::settle();
    while (w.grdKVTrn.ActiveRow() != row) key(w.grdKVTrn.ActiveRow() < row ? Qt::Key_Down : Qt::Key_Up);
    QApplication::setActiveWindow(ui.windowOf(w));
    auto* shown = qobject_cast<QComboBox*>(kvtest::qt::widgetOf(ui, box));
    ASSERT_NE(shown, nullptr);
    shown->setFocus();
    kvtest::qt::settle();
    ASSERT_EQ(w.ActiveControl(), &box);
    shown->lineEdit()->selectAll();
    typeText(QString::fromUtf8(typed));
  }
  // Post by its key (Ctrl+T), Yes to the question; the summary after the post closed (`seen` runs
  // as it shows). The demo's rows without an account are left: no question offers to exit.
  void postByKey(const std::string& question, const std::function<void(SummaryWindow&)>& seen = {}) {
    kvtest::qt::whenFormShown("frmKVSum", [seen](kv::Form& f) {
      auto& summary = static_cast<SummaryWindow&>(f);
      if (seen) seen(summary);
      summary.cmdKVSum(1).userClick();
    });
    kvtest::qt::BoxAnswers boxes;
    boxes.expect(question, QMessageBox::Yes);
    key(Qt::Key_T, Qt::ControlModifier);
  }
  static int toPixelsOf(int twips) { return kv::qt::toPixels(twips); }
  int rowNamed(RegisterWindow& w, const std::string& name) {
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r)
      if (w.grdKVTrn.GetText(col::Name, r) == name) return r;
    return 0;
  }
};

TEST_F(QtRegisterWindow, StartsOnTheDemoStatementWithBothGridsFilled) {
  // The register window where a user left it: large enough for both grids to show rows.
  for (const auto& [key, value] : {std::pair{"Top", "300"}, std::pair{"Left", "300"}, std::pair{"Height", "14400"},
                                   std::pair{"Width", "17700"}})
    ASSERT_NE(kv::WritePrivateProfileString("Korvane", key, value, "HVWIN.INI"), 0);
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
  // The first row's partner in the ledger grid is on view too.
  QTableView* ledgerTable = tableOf(w.grdHVTrn);
  ASSERT_NE(ledgerTable, nullptr);
  const int partner = Register::LastLedgerRowOfMatch(1);
  ASSERT_GT(partner, 1);
  EXPECT_EQ(w.grdHVTrn.TopRow(), partner);
  EXPECT_EQ(ledgerTable->rowAt(0) + 1, partner);
  // The payee box stands over the first row's Payee/Payor cell.
  QWidget* box = kvtest::qt::widgetOf(ui, w.cboPayee);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  const QRect cell = table->visualRect(table->model()->index(0, col::Payee - 1));
  const QPoint cellAt = table->viewport()->mapTo(box->parentWidget(), cell.topLeft());
  EXPECT_LE(std::abs(box->x() - cellAt.x()), 2);
  EXPECT_LE(std::abs(box->y() - cellAt.y()), 2);
  EXPECT_LE(std::abs(box->width() - cell.width()), 2);
  // The File menu's separators are lines, with no text a style could show.
  QMenuBar* bar = ui.windowOf(w)->menuBar();
  ASSERT_FALSE(bar->actions().isEmpty());
  int separators = 0;
  for (QAction* item : bar->actions().front()->menu()->actions())
    if (item->isSeparator()) {
      ++separators;
      EXPECT_TRUE(item->text().isEmpty());
    }
  EXPECT_GE(separators, 1);
  kvtest::qt::saveShot(ui, w, "qtui_register.png");
}

// The payee and account boxes stand over their own cells, Payee/Payor and Account, whether the
// imported columns are shown (from the start, or by View > Bank Data) or hidden, on the first row
// and on the row a move reaches.
TEST_F(QtRegisterWindow, TheBoxesStandOverTheirOwnCellsWhateverColumnsAreShown) {
  for (const auto& [key, value] : {std::pair{"Height", "14400"}, std::pair{"Width", "17700"},
                                   std::pair{"ViewBankTransactions", "1"}})
    ASSERT_NE(kv::WritePrivateProfileString("Korvane", key, value, "HVWIN.INI"), 0);
  RegisterWindow& w = start();
  QTableView* table = tableOf(w.grdKVTrn);
  ASSERT_NE(table, nullptr);
  const auto expectOver = [&](const kv::ComboBox& box, int column, const char* when) {
    const int row = w.grdKVTrn.ActiveRow();
    QWidget* widget = kvtest::qt::widgetOf(ui, box);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << when;
    const QRect cell = table->visualRect(table->model()->index(row - 1, column - 1));
    const QPoint cellAt = table->viewport()->mapTo(widget->parentWidget(), cell.topLeft());
    EXPECT_LE(std::abs(widget->x() - cellAt.x()), 2) << when << ": column " << column << ", row " << row;
    EXPECT_LE(std::abs(widget->y() - cellAt.y()), 2) << when << ": column " << column << ", row " << row;
    EXPECT_LE(std::abs(widget->width() - cell.width()), 2) << when << ": column " << column;
  };
  const auto expectBoth = [&](const char* when) {
    expectOver(w.cboPayee, col::Payee, when);
    expectOver(w.cboAccount, col::AccountName, when);
  };
  EXPECT_FALSE(table->isColumnHidden(col::Account - 1));
  expectBoth("imported columns shown from the start");
  table->setFocus();
  kvtest::qt::settle();
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  expectBoth("shown, after a move");
  w.mnuViewInvestmentData.userClick();
  kvtest::qt::settle();
  EXPECT_TRUE(table->isColumnHidden(col::Account - 1));
  expectBoth("hidden by View > Bank Data");
  w.mnuViewInvestmentData.userClick();
  kvtest::qt::settle();
  expectBoth("shown again by View > Bank Data");
  kvtest::qt::saveShot(ui, w, "qtui_register_imported.png");
}

// View > Matched Transactions off and on again: the active row and its ledger partner show again,
// and the ledger grid brings the partner into view as a click on the row does.
TEST_F(QtRegisterWindow, MatchedRowsShownAgainBringTheActiveRowsPartnerIntoView) {
  // The window as large as a user left it.
  for (const auto& [key, value] : {std::pair{"Top", "300"}, std::pair{"Left", "300"}, std::pair{"Height", "14400"},
                                   std::pair{"Width", "17700"}})
    ASSERT_NE(kv::WritePrivateProfileString("Korvane", key, value, "HVWIN.INI"), 0);
  RegisterWindow& w = start();
  QTableView* ledgerTable = tableOf(w.grdHVTrn);
  ASSERT_NE(ledgerTable, nullptr);
  const int partner = Register::LastLedgerRowOfMatch(1);
  ASSERT_GT(partner, 1);
  ASSERT_EQ(w.grdKVTrn.ActiveRow(), 1);
  w.mnuViewMatched.userClick();
  kvtest::qt::settle();
  EXPECT_TRUE(ledgerTable->isRowHidden(partner - 1));
  w.mnuViewMatched.userClick();
  kvtest::qt::settle();
  EXPECT_EQ(Register::HighlightedLedgerRow(), partner);
  EXPECT_EQ(ledgerTable->rowAt(0) + 1, partner);
}

// A double-click on a ledger heading sorts the ledger in the real window, and the pair highlight
// the view paints stays on the active row's partner wherever the sort put it: one ledger row is
// yellow, where the partner's old place was left painted too once the user moved on.
TEST_F(QtRegisterWindow, ALedgerSortKeepsThePairHighlightOnThePartner) {
  RegisterWindow& w = start();
  QTableView* ledgerTable = tableOf(w.grdHVTrn);
  ASSERT_NE(ledgerTable, nullptr);
  const int before = Register::LastLedgerRowOfMatch(1);
  ASSERT_EQ(Register::HighlightedLedgerRow(), before);
  QHeaderView* header = ledgerTable->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(col::Payee - 1) + 5, header->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), QPointF(header->viewport()->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &e);
  }
  kvtest::qt::settle();
  ASSERT_EQ(w.grdHVTrn.SortKey(1), col::Payee);
  const int partner = Register::LastLedgerRowOfMatch(1);
  ASSERT_NE(partner, before);
  const auto yellowRows = [&] {
    std::vector<int> rows;
    for (int r = 0; r < ledgerTable->model()->rowCount(); ++r) {
      const QVariant paint = ledgerTable->model()->data(ledgerTable->model()->index(r, col::Charge - 1), Qt::BackgroundRole);
      if (paint.canConvert<QBrush>() && paint.value<QBrush>().color() == QColor(255, 255, 0)) rows.push_back(r + 1);
    }
    return rows;
  };
  EXPECT_EQ(yellowRows(), std::vector<int>{partner});
  kvtest::qt::saveShot(ui, w, "qtui_register_ledger_sorted.png");
  // On to an unmatched row: no ledger row is its partner.
  int check = 0;
  for (int r = 1; r <= w.grdKVTrn.DataRowCnt() && check == 0; ++r)
    if (w.grdKVTrn.GetText(col::Name, r) == "CHECK 1004") check = r;
  ASSERT_GT(check, 0);
  kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::Post, check); });
  kvtest::qt::settle();
  ASSERT_FALSE(Register::IsRowMatched(check));
  EXPECT_EQ(yellowRows(), std::vector<int>{});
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
  toPayeeCell(w, row);
  EXPECT_EQ(w.grdKVTrn.ActiveRow(), row);
  EXPECT_EQ(w.ActiveControl(), &w.cboPayee);
  typeText("O'Neil's Hardware");
  EXPECT_EQ(w.cboPayee.Text(), "O'Neil's Hardware");
  key(Qt::Key_Tab);
  EXPECT_EQ(w.grdKVTrn.GetText(col::Payee, row), "O'Neil's Hardware");
  EXPECT_EQ(w.ActiveControl(), &w.cboPayee);
  kvtest::qt::saveShot(ui, w, "qtui_register_payee.png");

  // Tab on the kept name steps on to Status, past the hidden Pay#; three steps right reach the
  // Account cell.
  key(Qt::Key_Tab);
  EXPECT_EQ(w.grdKVTrn.ActiveCol(), col::Status);
  for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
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
  // and hidden, so the window offers to exit, and No keeps it. The summary after the post is
  // closed.
  bool summaryAfterPost = false;
  postByKey("Post 13 Transactions for Mar?", [&](SummaryWindow&) { summaryAfterPost = true; });
  EXPECT_TRUE(summaryAfterPost);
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

// The grocery row (cleared in the statement, open in the ledger as transaction 31) carries the
// status-change mark in its Status cell and in its ledger partner's: drawn there, a corner mark in
// the text's colour, and on none of their other cells. A click on that cell, one on another row, and
// the Font dialog's Bold (the active cell's bold and the register's bold font) leave it drawn on
// those cells alone and leave it to Post, which carries the status into transaction 31.
TEST_F(QtRegisterWindow, TheStatusChangeMarkIsDrawnOnItsCellsAloneAndPostCarriesIt) {
  RegisterWindow& w = start();
  const int grocery = rowNamed(w, "MAIN ST GROCERY #0412");
  ASSERT_GT(grocery, 0);
  QTableView* registerTable = tableOf(w.grdKVTrn);
  QTableView* ledgerTable = tableOf(w.grdHVTrn);
  // A cell of a grid as drawn: the view showing it, its rectangle and the viewport's picture.
  const auto markShown = [](QTableView* table, int row, int col) {
    kvtest::qt::settle();
    const QModelIndex i = table->model()->index(row - 1, col - 1);
    QTableView* view = kvtest::qt::viewShowing(table, i);
    const QRect r = view->visualRect(i);
    const QImage image = view->viewport()->grab().toImage();
    EXPECT_TRUE(image.rect().contains(r.topRight())) << "cell " << col << "," << row << " out of view";
    // The top right corner in another colour than the top left: the mark.
    return image.pixelColor(r.right() - 1, r.top() + 1) != image.pixelColor(r.left() + 1, r.top() + 1);
  };
  const auto clickCell = [&](int row, int col) {
    const QModelIndex i = registerTable->model()->index(row - 1, col - 1);
    QTableView* view = kvtest::qt::viewShowing(registerTable, i);
    kvtest::qt::click(view->viewport(), view->visualRect(i).center());
    kvtest::qt::settle();
  };
  const auto expectDrawnOnTheStatusCellsAlone = [&](const char* when) {
    SCOPED_TRACE(when);
    const int partner = Register::LastLedgerRowOfMatch(grocery);
    ASSERT_GT(partner, 0);
    EXPECT_TRUE(markShown(registerTable, grocery, col::Status));
    EXPECT_FALSE(markShown(registerTable, grocery, col::LedgerDate));
    EXPECT_FALSE(markShown(registerTable, grocery, col::Charge));
    EXPECT_TRUE(Register::IsStatusFlagSet(grocery));
    if (w.grdHVTrn.TopRow() == partner) {
      EXPECT_TRUE(markShown(ledgerTable, partner, col::Status));
      EXPECT_FALSE(markShown(ledgerTable, partner, col::LedgerDate));
    }
  };
  expectDrawnOnTheStatusCellsAlone("after the load");
  clickCell(grocery, col::Status);
  ASSERT_EQ(w.grdKVTrn.ActiveRow(), grocery);
  ASSERT_EQ(w.grdKVTrn.ActiveCol(), col::Status);
  EXPECT_TRUE(w.grdKVTrn.cellBold(col::Status, grocery)) << "the active cell's emphasis";
  expectDrawnOnTheStatusCellsAlone("the cell active");
  clickCell(1, col::LedgerDate);
  ASSERT_EQ(w.grdKVTrn.ActiveRow(), 1);
  EXPECT_FALSE(w.grdKVTrn.cellBold(col::Status, grocery));
  expectDrawnOnTheStatusCellsAlone("the cell left");

  kvtest::qt::whenFormShown("frmFont", [](kv::Form& f) {
    auto& font = static_cast<FontDialog&>(f);
    font.lstFont(2).ListIndex(2);  // Bold
    font.cmdFont(1).userClick();
  });
  w.mnuFont.userClick();
  kvtest::qt::settle();
  EXPECT_TRUE(w.grdKVTrn.cellBold(col::LedgerDate, grocery)) << "the register's font";
  expectDrawnOnTheStatusCellsAlone("the font bold");
  kvtest::qt::saveShot(ui, w, "qtui_register_status_mark.png");

  QApplication::setActiveWindow(ui.windowOf(w));
  registerTable->setFocus();
  kvtest::qt::settle();
  postByKey("Post 12 Transactions for Mar?");
  EXPECT_EQ(ledger.connect()
                ->execute("SELECT Status FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 31", {})
                .rows.at(0)
                .at(0)
                .toText(),
            "2");
}

// The post hides the active row and with it the account box that had the focus: no hidden box
// keeps the focus or takes keys. Alt+N and Alt+P step the month at once, and a letter typed goes
// into no hidden box.
TEST_F(QtRegisterWindow, AfterAPostNoHiddenBoxKeepsTheFocus) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "GAS-N-GO #1234");
  ASSERT_GT(row, 0);
  ASSERT_TRUE(Register::IsPostChecked(row));
  toAccountCell(w, row);
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  const std::string account = w.cboAccount.Text();
  postByKey("Post 12 Transactions for Mar?");
  ASSERT_EQ(w.grdKVTrn.GetText(col::Post, row), "Posted");
  ASSERT_FALSE(w.cboAccount.Visible());
  // The desktop gives the register window back its activation once the boxes are gone.
  QApplication::setActiveWindow(ui.windowOf(w));
  kvtest::qt::settle();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus->isVisible());
  EXPECT_EQ(w.ActiveControl(), &w.grdKVTrn);
  const int month = Session::CurrentMonth();
  kvtest::qt::pressShortcut(focus, Qt::Key_N, Qt::AltModifier);
  kvtest::qt::settle();
  EXPECT_EQ(Session::CurrentMonth(), month + 1);
  kvtest::qt::pressShortcut(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
  kvtest::qt::settle();
  EXPECT_EQ(Session::CurrentMonth(), month);
  // A letter goes into no hidden box.
  typeText("c");
  EXPECT_EQ(w.cboAccount.Text(), account);
  EXPECT_FALSE(w.cboAccount.Visible());
  ASSERT_NE(w.ActiveControl(), nullptr);
  EXPECT_TRUE(w.ActiveControl()->isShown());
}

// A name typed into a box and not yet taken by Tab or Enter is the row's when a command reads the
// rows: Post by its key posts the account the box shows, as leaving the box would have taken it.
TEST_F(QtRegisterWindow, PostTakesTheAccountTypedIntoItsBox) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "GAS-N-GO #1234");
  ASSERT_GT(row, 0);
  toAccountCell(w, row);
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  ASSERT_EQ(w.grdKVTrn.GetText(col::AccountName, row), "Fuel");
  auto* box = qobject_cast<QComboBox*>(kvtest::qt::widgetOf(ui, w.cboAccount));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->lineEdit(), nullptr);
  box->lineEdit()->selectAll();
  typeText("Groceries");
  postByKey("Post 12 Transactions for Mar?");
  ASSERT_EQ(w.grdKVTrn.GetText(col::Post, row), "Posted");
  std::vector<std::string> accounts;
  for (int r = 1; r <= w.grdHVTrn.DataRowCnt(); ++r)
    if (w.grdHVTrn.GetText(col::Payee, r) == "Gas-N-Go" && w.grdHVTrn.GetText(col::Charge, r) == "45.67")
      accounts.push_back(w.grdHVTrn.GetText(col::AccountName, r));
  EXPECT_EQ(accounts, std::vector<std::string>{"Groceries"});
}

// A figure typed into a cell of the grid, its editor still open, is the row's when a command runs
// by its key: Post posts the charge the cell shows. A figure the cell refuses leaves the command
// unrun, the row as it was, and the figure in its editor to correct.
TEST_F(QtRegisterWindow, PostTakesTheFigureTypedIntoAnOpenCell) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "GAS-N-GO #1234");
  ASSERT_GT(row, 0);
  // Edit > Allow Edit opens the row's cells to typing.
  w.mnuAllowEdit.userClick();
  ASSERT_TRUE(w.mnuAllowEdit.Checked());
  // Tab on the payee's name steps on past the hidden Pay# to Status; two steps right reach Charge.
  toPayeeCell(w, row);
  key(Qt::Key_Tab);
  for (int i = 0; i < 2; ++i) key(Qt::Key_Right);
  ASSERT_EQ(w.grdKVTrn.ActiveCol(), col::Charge);
  ASSERT_EQ(w.grdKVTrn.GetText(col::Charge, row), "45.67");
  auto charges = [&] {
    std::vector<std::string> found;
    for (int r = 1; r <= w.grdHVTrn.DataRowCnt(); ++r)
      if (w.grdHVTrn.GetText(col::Payee, r) == "Gas-N-Go") found.push_back(w.grdHVTrn.GetText(col::Charge, r));
    return found;
  };
  const std::vector<std::string> before = charges();
  typeText("99999999999999");
  ASSERT_TRUE(w.grdKVTrn.Editing());
  {
    kvtest::qt::BoxAnswers boxes;
    boxes.expect("Amount will exceed system limits of " + kv::Format(Money::MaxAmount() / 100.0, "##,###,###,###.00"),
                 QMessageBox::Ok);
    key(Qt::Key_T, Qt::ControlModifier);
  }
  EXPECT_TRUE(Register::IsPostChecked(row));
  EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, row), "45.67");
  EXPECT_EQ(charges(), before);
  // The desktop gives the register back its activation once the alert is gone; the figure is back
  // in its editor, selected, and what is typed replaces it.
  QApplication::setActiveWindow(ui.windowOf(w));
  ASSERT_TRUE(kvtest::qt::servedUntil([&w] { return w.grdKVTrn.Editing(); }));
  ASSERT_EQ(w.grdKVTrn.ActiveCol(), col::Charge);
  typeText("50");
  ASSERT_TRUE(w.grdKVTrn.Editing());
  postByKey("Post 12 Transactions for Mar?");
  ASSERT_EQ(w.grdKVTrn.GetText(col::Post, row), "Posted");
  std::vector<std::string> after = charges();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "50.00");
}

// File > Open closed without a file leaves the rows as the user left them: the name typed into a
// box, not yet taken by Tab or Enter, is the row's when the register comes back.
TEST_F(QtRegisterWindow, ACancelledOpenKeepsTheNameTypedIntoABox) {
  RegisterWindow& w = start();
  const struct {
    const char* name;  // the row's statement name
    bool payee;
    const char* typed;
  } cases[] = {{"GAS-N-GO #1234", false, "Groceries"}, {"MONTHLY SERVICE FEE", true, "City Power & Light"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const int row = rowNamed(w, c.name);
    ASSERT_GT(row, 0);
    typeIntoBox(w, row, c.payee ? w.cboPayee : w.cboAccount, c.typed);
    bool selectionShown = false;
    kvtest::qt::whenFormShown("frmKVPrices", [&](kv::Form& f) {
      selectionShown = true;
      static_cast<FileSelectionWindow&>(f).mnuFileClose.userClick();
    });
    {
      // No file chosen: Cancel to the question returns to the rows.
      kvtest::qt::BoxAnswers boxes;
      boxes.expect("No Bank transaction file selected.\r\n\r\n14 unposted transactions are in the register.\r\n"
                   "Save them to the unposted transaction file:\r\n" +
                       UnpostedFile::UnpostedFileName(Register::GetTransactionFileName()) +
                       "\r\nbefore ending Korvane?\r\n\r\nCancel returns to the transactions.",
                   QMessageBox::Cancel);
      key(Qt::Key_O, Qt::ControlModifier);
    }
    EXPECT_TRUE(selectionShown);
    EXPECT_EQ(w.grdKVTrn.GetText(c.payee ? col::Payee : col::AccountName, row), c.typed);
    QApplication::setActiveWindow(ui.windowOf(w));
  }
}

// Up and Down in a box take the name typed into it to its own row, as Tab, Enter or Page Down do,
// and then step to the next row shown: the name never lands on that row, a matched one included,
// nor is dropped.
TEST_F(QtRegisterWindow, UpAndDownInABoxTakeTheNameTypedToItsOwnRow) {
  RegisterWindow& w = start();
  const struct {
    const char* name;  // the row's statement name
    bool payee;
    int key;
    const char* typed;
    const char* shown;  // what the row then shows
  } cases[] = {
      {"GAS-N-GO #1234", false, Qt::Key_Down, "Groceries", "Groceries"},  // onto a matched row
      {"INTEREST PAID", false, Qt::Key_Up, "Other Income", "Other Income"},  // onto a matched row
      {"INTEREST PAID", false, Qt::Key_Down, "Dividends", "Dividends"},
      {"MONTHLY SERVICE FEE", true, Qt::Key_Up, "City Power & Light", "City Power & Light"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.payee ? ", payee box, " : ", account box, ") + c.typed);
    const int row = rowNamed(w, c.name);
    ASSERT_GT(row, 0);
    const int next = c.key == Qt::Key_Down ? row + 1 : row - 1;
    const int textCol = c.payee ? col::Payee : col::AccountName;
    const std::string nextBefore = w.grdKVTrn.GetText(textCol, next);
    typeIntoBox(w, row, c.payee ? w.cboPayee : w.cboAccount, c.typed);
    key(c.key);
    EXPECT_EQ(w.grdKVTrn.ActiveRow(), next);
    EXPECT_EQ(w.grdKVTrn.GetText(textCol, row), c.shown);
    EXPECT_EQ(w.grdKVTrn.GetText(textCol, next), nextBefore);
  }
}

// The post hides the active row as it posts it, and the boxes over it go with it before anything
// shows over the register: the summary after the post finds no box standing over the posted row,
// whether the focus was in the grid or in a box.
TEST_F(QtRegisterWindow, NoBoxStandsOverAPostedRowWhileTheSummaryShows) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "GAS-N-GO #1234");
  ASSERT_GT(row, 0);
  toRow(w, row);
  ASSERT_EQ(w.ActiveControl(), &w.grdKVTrn);
  ASSERT_TRUE(w.cboAccount.Visible());
  QWidget* payee = kvtest::qt::widgetOf(ui, w.cboPayee);
  QWidget* account = kvtest::qt::widgetOf(ui, w.cboAccount);
  ASSERT_NE(payee, nullptr);
  ASSERT_NE(account, nullptr);
  std::vector<std::string> shown;
  postByKey("Post 12 Transactions for Mar?", [&](SummaryWindow&) {
    for (auto [box, widget] : {std::pair{&w.cboPayee, payee}, std::pair{&w.cboAccount, account}})
      if (box->Visible() || widget->isVisible()) shown.push_back(box->name() + " \"" + box->Text() + "\"");
  });
  ASSERT_EQ(w.grdKVTrn.GetText(col::Post, row), "Posted");
  EXPECT_EQ(shown, std::vector<std::string>{});
}

// "&Help" and "Existing &Halvorn Transactions" mark one letter: Alt+H opens the Help menu on its
// first item at every press, and never moves the focus into the ledger grid.
TEST_F(QtRegisterWindow, AltHOpensTheHelpMenuAtEveryPress) {
  RegisterWindow& w = start();
  QApplication::setActiveWindow(ui.windowOf(w));
  tableOf(w.grdKVTrn)->setFocus();
  kvtest::qt::settle();
  std::vector<std::string> opened;
  for (int press = 0; press < 3; ++press) {
    kvtest::qt::pressShortcut(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    kvtest::qt::settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    opened.push_back(menu ? menu->title().toStdString() + " on " +
                                (menu->activeAction() ? menu->activeAction()->text().toStdString() : "nothing")
                          : std::string("no menu"));
    EXPECT_NE(w.ActiveControl(), &w.grdHVTrn);
    if (menu) menu->close();
    kvtest::qt::settle();
  }
  EXPECT_EQ(opened, (std::vector<std::string>(3, "&Help on &Contents")));
}

// "Add new account?" answered with "&Chart of Accounts": the chart opens over the register, Add
// there proposes the typed name, and the account added goes into the row.
TEST_F(QtRegisterWindow, TheChartOfAccountsAddsTheAccountTheRowAskedFor) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "CHECK 1004");
  ASSERT_GT(row, 0);
  QTableView* table = tableOf(w.grdKVTrn);
  table->setFocus();
  kvtest::qt::settle();
  for (int r = 1; r < row; ++r) key(Qt::Key_Down);
  for (int i = 0; i < col::AccountName && w.grdKVTrn.ActiveCol() != col::AccountName; ++i) key(Qt::Key_Right);
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  typeText("Garden Tools");
  bool added = false;
  kvtest::qt::whenFormShown("frmAlertB3", [&](kv::Form& question) {
    kvtest::qt::whenFormShown("frmCOA", [&](kv::Form& f) {
      auto& chart = static_cast<ChartWindow&>(f);
      kv::Node* category = nullptr;
      for (const auto& n : chart.tvwCOA.Nodes)
        if (!category && n->Key().rfind("C_", 0) == 0 && n->Children() > 0) category = n.get();
      ASSERT_NE(category, nullptr);
      chart.tvwCOA.userClickNode(*category);
      kvtest::qt::whenFormShown("frmActBox", [](kv::Form& box) {
        auto& accountBox = static_cast<AccountBoxDialog&>(box);
        EXPECT_EQ(accountBox.cboActBox.Text(), "GARDEN TOOLS");
        accountBox.cmdActBox(AccountBoxDialog::OkButton).userClick();
      });
      chart.mnuAdd.userClick();
      kvtest::qt::settle();
      added = chart.tvwCOA.Nodes.exists("A_GARDEN TOOLS");
      chart.mnuClose.userClick();
    });
    static_cast<ThreeButtonQuestionWindow&>(question).cmdAlertB3(3).userClick();
  });
  key(Qt::Key_Tab);
  kvtest::qt::settle();
  EXPECT_TRUE(added);
  EXPECT_EQ(kv::UCase(w.grdKVTrn.GetText(col::AccountName, row)), "GARDEN TOOLS");
  ChartWindow::release();
}

// A new account typed on CHECK 1004 and "Add new account?" answered OK: Select Class opens on
// Income, E takes the focus to Expense and chooses it, and Enter creates the account as an
// expense, as the box showed it.
TEST_F(QtRegisterWindow, TheClassTheKeyChoseIsTheNewAccountsClass) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "CHECK 1004");
  ASSERT_GT(row, 0);
  toRow(w, row);
  for (int i = 0; i < col::AccountName && w.grdKVTrn.ActiveCol() != col::AccountName; ++i) key(Qt::Key_Right);
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  typeText("Garden Tools");
  bool openedOnIncome = false, expenseShown = false;
  kvtest::qt::whenFormShown("frmAlertB3", [&](kv::Form& question) {
    kvtest::qt::whenFormShown("frmOptionBox", [&](kv::Form& f) {
      auto& box = static_cast<OptionBoxDialog&>(f);
      kvtest::qt::settle();
      openedOnIncome = box.optButton(3).Value() && box.ActiveControl() == &box.optButton(3);
      kvtest::qt::pressKey(kvtest::qt::widgetOf(ui, box.optButton(3)), Qt::Key_E, Qt::NoModifier, "e");
      auto* expense = qobject_cast<QAbstractButton*>(kvtest::qt::widgetOf(ui, box.optButton(4)));
      expenseShown = box.ActiveControl() == &box.optButton(4) && expense && expense->isChecked();
      kvtest::qt::pressKey(expense, Qt::Key_Return);
    });
    static_cast<ThreeButtonQuestionWindow&>(question).cmdAlertB3(1).userClick();
  });
  key(Qt::Key_Tab);
  kvtest::qt::settle();
  EXPECT_TRUE(openedOnIncome);
  EXPECT_TRUE(expenseShown);
  const auto found = ledger.connect()->execute(
      "SELECT Account_Code FROM Accounts WHERE Entity_No = 1 AND Account_Name = 'GARDEN TOOLS'", {});
  ASSERT_EQ(found.rows.size(), 1u);
  const int code = std::stoi(found.rows.at(0).at(0).toText());
  EXPECT_TRUE(code >= 30000 && code <= 39999) << "an expense's code: " << code;
  EXPECT_EQ(kv::UCase(w.grdKVTrn.GetText(col::AccountName, row)), "GARDEN TOOLS");
}

// Ctrl+U goes to the next unresolved row: the cell it leaves loses its highlight at once, not at
// the user's next move.
TEST_F(QtRegisterWindow, CtrlUTakesTheHighlightToTheUnresolvedRow) {
  RegisterWindow& w = start();
  QTableView* table = tableOf(w.grdKVTrn);
  table->setFocus();
  kvtest::qt::settle();
  const QModelIndex left = table->currentIndex();
  ASSERT_TRUE(left.isValid());
  const QRect cell = table->visualRect(left);
  kvtest::qt::PaintRecorder paints(table->viewport());
  key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(w.grdKVTrn.ActiveCol(), col::AccountName);
  EXPECT_EQ(table->currentIndex(), table->model()->index(w.grdKVTrn.ActiveRow() - 1, col::AccountName - 1));
  EXPECT_FALSE(table->selectionModel()->isSelected(left));
  EXPECT_TRUE(paints.drawn.contains(cell));
}

// Mouse work on the real window: a header double-click sorts, the splitter drags the split, and
// the views, the split and the column widths come back after a restart.
TEST_F(QtRegisterWindow, HeadingsSortTheSplitterDragsAndPreferencesComeBack) {
  RegisterWindow& w = start();
  EXPECT_TRUE(w.mnuKVTranOptions.Enabled());
  EXPECT_TRUE(w.tbrToolBar.Buttons.find("Options")->Enabled());
  EXPECT_TRUE(w.tbrToolBar.Buttons.find("Split")->Enabled());
  EXPECT_TRUE(w.tbrToolBar.Buttons.find("Post")->Enabled());

  QTableView* table = tableOf(w.grdKVTrn);
  QHeaderView* header = table->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(col::Charge - 1) + 5, header->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), QPointF(header->viewport()->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &e);
  }
  kvtest::qt::settle();
  EXPECT_EQ(w.grdKVTrn.SortKey(1), col::Charge);

  // The splitter taken with the mouse and let go halfway up the register grid.
  QWidget* splitter = kvtest::qt::widgetOf(ui, w.picSplit);
  QWidget* upper = tableOf(w.grdKVTrn)->viewport();
  ASSERT_NE(splitter, nullptr);
  const int before = w.grdKVTrn.Height();
  const QPoint from = splitter->mapToGlobal(splitter->rect().center());
  const QPoint to = upper->mapToGlobal(QPoint(upper->width() / 2, upper->height() / 2));
  auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(splitter->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &e);
  };
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  kvtest::qt::settle();
  EXPECT_LT(w.grdKVTrn.Height(), before);
  const int split = w.SplitPercent;
  EXPECT_NE(split, 86);

  w.mnuViewBrokerStmt.userClick();
  w.grdKVTrn.userResizeColumn(col::Memo, 31);
  EXPECT_THROW(w.mnuFileClose.userClick(), kv::ProgramEnded);
  RegisterWindow::release();
  kvtest::qt::settle();
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  RegisterWindow& again = start();
  EXPECT_EQ(again.SplitPercent, split);
  EXPECT_FALSE(again.mnuViewBrokerStmt.Checked());
  EXPECT_FALSE(kvtest::qt::widgetOf(ui, again.fraBrokerStmt)->isVisible());
  EXPECT_EQ(again.grdKVTrn.ColWidth(col::Memo), 31);
  EXPECT_EQ(tableOf(again.grdKVTrn)->columnWidth(col::Memo - 1), toPixelsOf(again.grdKVTrn.ColumnTwips(col::Memo)));
}

// What a PDF of the document `name` is called in the documents folder.
QString pdfName(const std::string& name) { return QString::fromStdString(kv::DocumentFileName(name, ".pdf")); }

// Where a page's ink may stand: inside the margins (points) on all four sides.
void expectInkWithin(const QString& pdf, double margin) {
  const int pages = kvtest::qt::pdfPages(pdf);
  ASSERT_GT(pages, 0) << pdf.toStdString();
  for (int page = 1; page <= pages; ++page) {
    const kvtest::qt::PdfInk ink = kvtest::qt::pdfInk(pdf, page);
    SCOPED_TRACE(pdf.toStdString() + " page " + std::to_string(page));
    ASSERT_FALSE(ink.box.isEmpty());
    EXPECT_GE(ink.box.left(), margin - 0.5);
    EXPECT_GE(ink.box.top(), margin - 0.5);
    EXPECT_LE(ink.box.right(), ink.sheet.width() - margin + 0.5);
    EXPECT_LE(ink.box.bottom(), ink.sheet.height() - margin + 0.5);
  }
}

// The demo's statement in a folder under the ledger's (by default one whose path holds "/r" and
// "/p", as removable media and report folders do): the file-selection window proposes it there.
void statementUnderReports(kvtest::TempLedger& ledger, const std::string& under = "runs/reports/pat") {
  hostledger::DemoOptions demo;
  demo.year = 2024;
  const std::string folder = ledger.folder().file(under);
  hostledger::WriteDemoStatement(folder, demo);
  hostledger::WriteDemoProgramSettings(ledger.folder().path(), folder, demo, ledger.demo());
}

// A home of the test's own while it lives, with its documents folder: where a print without a
// printer writes its PDF.
class PrintHome {
 public:
  PrintHome() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", QByteArray::fromStdString(home_.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_.file(".config")));
    kv::qt::installPrintService();
  }
  ~PrintHome() {
    qputenv("HOME", oldHome_);
    if (oldConfig_.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  QDir documents() const { return QDir(QString::fromStdString(home_.file("Documents"))); }

 private:
  kvtest::TempFolder home_;
  QByteArray oldHome_, oldConfig_;
};

// Print New Transactions of a statement under ".../runs/reports/pat": the question, the cancel
// box "Printing " and the title while the pages go out, and without a printer a PDF in the
// documents folder named after it without the statement's folders. On its first page the header
// is one line above the headings, the path as it reads, inside the quarter-inch margins; every cell
// is whole, amounts end under their heading's end. Print Screen (Ctrl+P) then gives a PDF of the
// window named after it, and no message.
TEST_F(QtRegisterWindow, PrintingShowsTheCancelBoxAndGivesAPdf) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is printed";
  const PrintHome home;
  statementUnderReports(ledger);
  RegisterWindow& w = start();
  const std::string statement = Register::GetTransactionFileName();
  ASSERT_NE(statement.find("/runs/reports/pat/"), std::string::npos);
  QString boxText;
  std::vector<std::string> otherBoxes;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
        for (QLabel* label : dialog->findChildren<QLabel*>())
          if (label->text().startsWith("Printing ")) boxText = label->text();
    // A message nobody expects (a printer error) is noted and closed.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible() &&
                                                                                    !box->text().endsWith("?")) {
      otherBoxes.push_back(box->text().toStdString());
      box->reject();
    }
  });
  watch.start(0);
  {
    kvtest::qt::BoxAnswers boxes;
    boxes.expect("Print New Transactions?", QMessageBox::Yes);
    w.mnuFilePrint.userClick();
  }
  const std::string title = w.Caption() + "  New Korvane Transactions";
  EXPECT_EQ(boxText.toStdString(), "Printing " + title);
  const QDir documents = home.documents();
  const QStringList pdfs = documents.entryList({"*.pdf"});
  ASSERT_EQ(pdfs, QStringList{pdfName(title)});
  EXPECT_EQ(pdfs[0].toStdString().find("reports"), std::string::npos) << "named without the statement's folders";
  const QString pdf = documents.filePath(pdfs[0]);
  const std::vector<PdfWord> words = pdfWords(pdf);
  auto first = [&](const std::string& text) -> const PdfWord* {
    for (const PdfWord& word : words)
      if (word.page == 1 && word.text == text) return &word;
    return nullptr;
  };
  const PdfWord* header = first("Korvane");
  const PdfWord* payee = first("Payee/Payor");
  const PdfWord* deposit = first("Deposit");
  ASSERT_TRUE(header && payee && deposit);
  // One header line above the headings: every word above them stands on the header's line, and
  // the statement's path is one of them, as it reads.
  std::string path;
  for (const PdfWord& word : words) {
    if (word.page != 1 || word.yMax > payee->yMin) continue;
    EXPECT_NEAR(word.yMin, header->yMin, 1) << word.text;
    if (word.text.find("/runs/") != std::string::npos) path = word.text;
  }
  EXPECT_EQ(path, statement);
  // Inside the quarter-inch margins, and starting at them.
  const kvtest::qt::PdfInk ink = kvtest::qt::pdfInk(pdf, 1);
  EXPECT_NEAR(ink.box.left(), 18, 3);
  EXPECT_NEAR(ink.box.top(), 18, 4);
  expectInkWithin(pdf, 18);
  std::set<std::string> printed;
  for (const PdfWord& word : words) printed.insert(word.text);
  for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) {
    if (w.grdKVTrn.RowHidden(r)) continue;
    for (int c : {col::Id, col::LedgerDate, col::Deposit, col::Charge}) {
      const std::string text = w.grdKVTrn.GetText(c, r);
      if (!text.empty()) {
        EXPECT_TRUE(printed.count(text)) << "row " << r << " column " << c << ": " << text;
      }
    }
    const std::string amount = w.grdKVTrn.GetText(col::Deposit, r);
    if (amount.empty()) continue;
    for (const PdfWord& word : words)
      if (word.page == 1 && word.text == amount) {
        EXPECT_NEAR(word.xMax, deposit->xMax, 1.0) << amount;
      }
  }

  w.mnuFilePrintScreen.userClick();
  watch.stop();
  EXPECT_EQ(otherBoxes, std::vector<std::string>{});
  QStringList both = documents.entryList({"*.pdf"});
  both.sort();
  QStringList expected{pdfName(title), pdfName(w.Caption())};
  expected.sort();
  EXPECT_EQ(both, expected);
  EXPECT_GT(QFileInfo(documents.filePath(pdfName(w.Caption()))).size(), 1000);
  expectInkWithin(documents.filePath(pdfName(w.Caption())), 72);
}

// A statement deep in folders makes the title longer than the landscape page beside the date and
// page number: the header keeps one line, its start and its end ("New Korvane Transactions") with
// "…" where the middle of the path was, inside the margins.
TEST_F(QtRegisterWindow, ALongStatementPathKeepsTheHeaderOnOneLine) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is printed";
  const PrintHome home;
  const std::string side = "Statements from the bank/First National Bank of Springfield/Checking ending 6789";
  statementUnderReports(ledger, side + "/Middle folder/" + side);
  RegisterWindow& w = start();
  {
    kvtest::qt::BoxAnswers boxes;
    boxes.expect("Print New Transactions?", QMessageBox::Yes);
    w.mnuFilePrint.userClick();
  }
  const QStringList pdfs = home.documents().entryList({"*.pdf"});
  ASSERT_EQ(pdfs.size(), 1);
  const QString pdf = home.documents().filePath(pdfs[0]);
  const std::vector<PdfWord> words = pdfWords(pdf);
  const PdfWord* heading = nullptr;
  for (const PdfWord& word : words)
    if (word.page == 1 && word.text == "Payee/Payor") heading = &word;
  ASSERT_TRUE(heading && !words.empty());
  const PdfWord& first = words.front();
  EXPECT_EQ(first.text, "Korvane");
  std::string header;
  for (const PdfWord& word : words) {
    if (word.page != 1 || word.yMax > heading->yMin) continue;
    EXPECT_NEAR(word.yMin, first.yMin, 1) << word.text << " stands on the header's line";
    header += word.text + " ";
  }
  const std::string end = "New Korvane Transactions " + kv::Format(kv::Today(), "Short Date") + " Page 1 ";
  ASSERT_GE(header.size(), end.size());
  EXPECT_EQ(header.substr(header.size() - end.size()), end);
  EXPECT_NE(header.find("\u2026"), std::string::npos) << header;
  EXPECT_EQ(header.find("Middle folder"), std::string::npos) << "the middle of the path gave way: " << header;
  expectInkWithin(pdf, 18);
}

// Every print command keeps its margins on all four sides, without a printer as PDFs in the
// documents folder: the ledger grid's print a quarter inch, the others the printer's inch; the
// list print and the Software Update print through the print dialog, the update's footer
// ("Printed: ... Page 1") on its page.
TEST_F(QtRegisterWindow, EveryPrintCommandKeepsItsMargins) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is kept as a PDF";
  kvtest::TempFolder home;
  const kvtest::qt::DocumentsFolder folder(home.file("Documents"));
  const QDir documents(QString::fromStdString(home.file("Documents")));
  kv::qt::installPrintService();
  statementUnderReports(ledger);
  RegisterWindow& w = start();
  struct Command {
    const char* name;
    double margin;  // points
    std::function<void()> run;
  };
  const Command commands[] = {
      {"Print Existing HV Transactions", 18,
       [&] {
         kvtest::qt::BoxAnswers boxes;
         boxes.expect("Print Existing HV Transactions?", QMessageBox::Yes);
         w.mnuFilePrintExisting.userClick();
       }},
      {"Print Screen", 72, [&] { w.mnuFilePrintScreen.userClick(); }},
      {"Transactions Summary's Print", 72,
       [&] {
         kvtest::qt::whenFormShown("frmKVSum", [](kv::Form& f) {
           auto& summary = static_cast<SummaryWindow&>(f);
           summary.cmdKVSum(3).userClick();
           summary.cmdKVSum(1).userClick();
         });
         w.mnuViewTransSummary.userClick();
       }},
      {"Chart's Print Properties", 72,
       [&] {
         kvtest::qt::whenFormShown("frmCOA", [](kv::Form& f) {
           auto& chart = static_cast<ChartWindow&>(f);
           chart.mnuPrintProp.userClick();
           chart.mnuClose.userClick();
         });
         w.mnuToolsCOA.userClick();
         ChartWindow::release();
       }},
      {"Account List's Print List", 72,
       [&] {
         const kvtest::qt::PrintDialogAnswers dialogs;
         kvtest::qt::whenFormShown("frmActList", [](kv::Form& f) {
           auto& list = static_cast<AccountListWindow&>(f);
           list.mnuPrintList.userClick();
           list.cmdListBox(AccountListWindow::CancelButton).userClick();
         });
         std::int32_t position = 1;
         AccountLookup::SelectAccount(position, "");
         ASSERT_EQ(dialogs.shown.size(), 1u);
         EXPECT_EQ(dialogs.shown[0].toStdString(), documents.filePath("Select Account.pdf").toStdString());
         dialogs.picture.save(QCoreApplication::applicationDirPath() + "/qtui_print_dialog.png");
         EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
       }},
      {"Software Update's Print", 72,
       [&] {
         const kvtest::qt::PrintDialogAnswers dialogs;
         PrintPreviewWindow& printer = PrintPreviewWindow::instance();
         printer.SetHeader("Latest Software Update Information for Korvane");
         printer.SetFooter("Printed: 12/14/2026 9:30:00 AM||Page %d");
         printer.PrintData("Version 9.1 is available.\r\nIt fixes the statement import.", "");
         ASSERT_EQ(dialogs.shown.size(), 1u);
         EXPECT_EQ(dialogs.shown[0].toStdString(),
                   documents.filePath("Latest Software Update Information for Korvane.pdf").toStdString());
       }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const QStringList before = documents.entryList({"*.pdf"});
    c.run();
    kvtest::qt::settle();
    QStringList added;
    for (const QString& name : documents.entryList({"*.pdf"}))
      if (!before.contains(name)) added << name;
    ASSERT_EQ(added.size(), 1) << added.join("|").toStdString();
    expectInkWithin(documents.filePath(added[0]), c.margin);
    if (std::string(c.name) == "Software Update's Print") {
      std::set<std::string> printed;
      for (const PdfWord& word : pdfWords(documents.filePath(added[0]))) printed.insert(word.text);
      EXPECT_TRUE(printed.count("Printed:") && printed.count("Page") && printed.count("1")) << "the footer";
    }
  }
}

// Tools > Transaction Options opens the options window over the register: its tabs switch, keypad
// "+" expands the payee tree (with Ctrl, the whole branch), OK writes the options file and the
// register matches again after a change of the match days. Pictures: qtui_options*.png.
TEST_F(QtRegisterWindow, TheOptionsWindowSwitchesTabsExpandsAndSaves) {
  using W = RegisterOptionsWindow;
  RegisterWindow& w = start();
  const auto matchedRows = [](const RegisterWindow& window) {
    int n = 0;
    for (int r = 1; r <= window.grdKVTrn.DataRowCnt(); ++r) n += window.grdKVTrn.GetText(col::MatchNo, r).empty() ? 0 : 1;
    return n;
  };
  const int before = matchedRows(w);
  ASSERT_GT(before, 0);
  bool shown = false;
  kvtest::qt::whenFormShown("frmKVTrnOptions", [&](kv::Form& f) {
    shown = true;
    auto& o = static_cast<W&>(f);
    kvtest::qt::settle();
    EXPECT_EQ(o.MatchDaysListValue(0, o.cboMatchDays(0).ListIndex()), 7);
    kvtest::qt::saveShot(ui, o, "qtui_options_general.png");
    auto* tabs = dynamic_cast<QWidget*>(kvtest::qt::widgetOf(ui, o.tabKVTrnOpt));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->count(), 3);
    kvtest::qt::click(bar, bar->tabRect(W::AssignTab).center());
    kvtest::qt::settle();
    EXPECT_EQ(o.tabKVTrnOpt.Tab(), W::AssignTab);
    auto* tree = dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(ui, o.tvwKVTrnOpt));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    auto treeKey = [&](int k, Qt::KeyboardModifiers mods) {
      tree->setFocus();
      kvtest::qt::settle();
      key(k, mods);
    };
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("Transactions")); });
    kvtest::qt::settle();
    treeKey(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_FALSE(o.tvwKVTrnOpt.Nodes("POS").Expanded());
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("POS")); });
    kvtest::qt::settle();
    treeKey(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(o.tvwKVTrnOpt.Nodes("POS").Expanded()) << "keypad + expands";
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("Transactions")); });
    kvtest::qt::settle();
    treeKey(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_TRUE(o.tvwKVTrnOpt.Nodes("SRVCHG").Expanded()) << "Ctrl with keypad + expands the whole branch";
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("POS--gas-n-go #")); });
    kvtest::qt::settle();
    EXPECT_EQ(o.lblPay.Caption(), "Point of sale debit or credit-gas-n-go #");
    EXPECT_EQ(o.cboPay.Text(), "Gas-N-Go") << "the demo's remembered payee";
    // Each node's picture tells whether it holds a payee; the selected one shows the open picture.
    auto pictureOf = [&](const std::string& key) {
      const QString text = QString::fromStdString(o.tvwKVTrnOpt.Nodes(key).Text());
      const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
      return items.size() == 1 ? items[0]->icon(0).pixmap(16, 16).toImage() : QImage();
    };
    auto picture = [](const char* name) { return kv::qt::pictureFor(name).toImage(); };
    EXPECT_FALSE(picture("payeetree-line").isNull());
    EXPECT_EQ(pictureOf("POS--gas-n-go #"), picture("payeetree-open"));
    EXPECT_EQ(pictureOf("CREDIT"), picture("payeetree-line"));
    EXPECT_TRUE(pictureOf("Transactions").isNull()) << "the root has no picture";
    kvtest::qt::saveShot(ui, o, "qtui_options_assign.png");
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("POS")); });
    kvtest::qt::settle();
    EXPECT_EQ(pictureOf("POS--gas-n-go #"), picture("payeetree-payee"));
    EXPECT_EQ(pictureOf("POS"), picture("payeetree-open"));

    kvtest::qt::click(bar, bar->tabRect(W::GeneralTab).center());
    kvtest::qt::settle();
    kv::RunEvent([&] { o.cboMatchDays(0).userSelect(0); });
    kv::RunEvent([&] { o.cboMatchDays(1).userSelect(0); });
    EXPECT_TRUE(o.cmdKVTrnOpt(W::ApplyButton).Enabled());
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  kv::RunEvent([&] { w.mnuKVTranOptions.userClick(); });
  kvtest::qt::settle();
  EXPECT_TRUE(shown);
  std::string buffer(64, '\0');
  const long n = kv::GetPrivateProfileString(Register::CurrentBankAccountNumber(), "NumberofMatchDays", "", buffer, 64,
                                             RegisterOptions::TrnOptionsFile());
  EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), "0");
  EXPECT_LT(matchedRows(w), before) << "matched again within the exact date";
}

// In Transaction Options an arrow key in the Status group and in the Month group takes the focus
// and the choice to the other option, and O&K writes what the window shows chosen.
TEST_F(QtRegisterWindow, TheArrowsMoveTheChoiceOfStatusAndMonth) {
  using W = RegisterOptionsWindow;
  RegisterWindow& w = start();
  std::string wanted;
  int month = 0;
  bool shown = false;
  kvtest::qt::whenFormShown("frmKVTrnOptions", [&](kv::Form& f) {
    shown = true;
    auto& o = static_cast<W&>(f);
    kvtest::qt::settle();
    const int s = o.optStatus(0).Value() ? 0 : 1;
    wanted = o.optStatus(1 - s).Caption().substr(1, 1);
    o.optStatus(s).SetFocus();
    kvtest::qt::pressKey(kvtest::qt::widgetOf(ui, o.optStatus(s)), Qt::Key_Down);
    EXPECT_EQ(o.ActiveControl(), &o.optStatus(1 - s));
    EXPECT_TRUE(o.optStatus(1 - s).Value());
    auto* chosen = qobject_cast<QAbstractButton*>(kvtest::qt::widgetOf(ui, o.optStatus(1 - s)));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    month = o.optPostMonth(1).Value() ? 2 : 1;
    o.optPostMonth(3 - month).SetFocus();
    kvtest::qt::pressKey(kvtest::qt::widgetOf(ui, o.optPostMonth(3 - month)), Qt::Key_Up);
    EXPECT_EQ(o.ActiveControl(), &o.optPostMonth(month));
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  kv::RunEvent([&] { w.mnuKVTranOptions.userClick(); });
  kvtest::qt::settle();
  ASSERT_TRUE(shown);
  const auto read = [](const char* key) {
    std::string buffer(64, '\0');
    const long n = kv::GetPrivateProfileString(Register::CurrentBankAccountNumber(), key, "", buffer, 64,
                                               RegisterOptions::TrnOptionsFile());
    return buffer.substr(0, static_cast<std::size_t>(n));
  };
  EXPECT_EQ(read("Status"), wanted);
  EXPECT_EQ(read("PostMonth"), std::to_string(month));
}

// Arrow keys and Enter in the payee and account boxes never make a hidden column the active
// cell: the Payee# and Acct# columns beside them, hidden as the register opens, are passed over.
TEST_F(QtRegisterWindow, TheBoxesStepOverHiddenColumns) {
  RegisterWindow& w = start();
  const int row = rowNamed(w, "CHECK 1004");
  ASSERT_GT(row, 0);
  ASSERT_TRUE(w.grdKVTrn.ColHidden(col::PayNo));
  ASSERT_TRUE(w.grdKVTrn.ColHidden(col::AcctNo));
  tableOf(w.grdKVTrn)->setFocus();
  kvtest::qt::settle();
  for (int r = 1; r < row; ++r) key(Qt::Key_Down);
  // The first column on the right of a box's own that is shown.
  const auto shownAfter = [&w](int c) {
    do ++c;
    while (w.grdKVTrn.ColHidden(c));
    return c;
  };
  const struct {
    int box;
    Qt::Key key;
  } cases[] = {{col::Payee, Qt::Key_Right}, {col::Payee, Qt::Key_Return},
               {col::AccountName, Qt::Key_Right}, {col::AccountName, Qt::Key_Return}};
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.box) + ", key " + std::to_string(c.key));
    w.GoToRegisterCell(w.grdKVTrn, c.box, row);
    kvtest::qt::settle();
    ASSERT_EQ(w.ActiveControl(), c.box == col::Payee ? &w.cboPayee : &w.cboAccount);
    key(c.key);
    EXPECT_EQ(w.grdKVTrn.ActiveCol(), shownAfter(c.box));
    EXPECT_FALSE(w.grdKVTrn.ColHidden(w.grdKVTrn.ActiveCol()));
  }
}

}  // namespace

namespace {

// The mouse wheel turned by some notches (down when positive) over the widget, as the desktop sends it.
void turnWheel(QWidget* w, int notches) {
  const QPointF at(w->rect().center());
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

// The mouse wheel scrolls the register grid while a name is being typed into a box: the box goes
// with its row and keeps the name while the row is on view, and once the row is scrolled below
// the grid's bottom edge the box closes and the row takes the name; nothing stands over the
// ledger's frame. Scrolled back, the box stands over its row again.
TEST_F(QtRegisterWindow, TheBoxesGoWithTheirRowAndKeepTheNameTyped) {
  RegisterWindow& w = start();
  QTableView* table = tableOf(w.grdKVTrn);
  QWidget* box = kvtest::qt::widgetOf(ui, w.cboAccount);
  ASSERT_TRUE(table && box);
  const auto overItsRow = [&] {
    const QRect cell = table->visualRect(table->model()->index(w.grdKVTrn.ActiveRow() - 1, col::AccountName - 1));
    const QPoint cellAt = table->viewport()->mapTo(box->parentWidget(), cell.topLeft());
    return box->isVisible() && table->viewport()->rect().contains(cell) && std::abs(box->y() - cellAt.y()) <= 2 &&
           std::abs(box->x() - cellAt.x()) <= 2;
  };
  const int gas = rowNamed(w, "GAS-N-GO #1234"), fee = rowNamed(w, "MONTHLY SERVICE FEE");
  ASSERT_TRUE(gas > 0 && fee > gas);
  typeIntoBox(w, gas, w.cboAccount, "Groceries");
  const int top = w.grdKVTrn.TopRow();
  turnWheel(table->viewport(), 1);
  kvtest::qt::settle();
  ASSERT_GT(w.grdKVTrn.TopRow(), top);
  EXPECT_TRUE(overItsRow());
  EXPECT_EQ(w.cboAccount.Text(), "GROCERIES");
  EXPECT_EQ(w.ActiveControl(), &w.cboAccount);
  key(Qt::Key_Tab);
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, gas), "Groceries");

  typeIntoBox(w, fee, w.cboAccount, "Bank Fees");
  {
    kvtest::qt::NoBoxes noBoxes;
    turnWheel(table->viewport(), -3);
    kvtest::qt::settle();
  }
  ASSERT_EQ(w.grdKVTrn.TopRow(), 1);
  EXPECT_FALSE(box->isVisible()) << "the row is below the grid's bottom edge";
  EXPECT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, fee), "Bank Fees");
  turnWheel(table->viewport(), 3);
  kvtest::qt::settle();
  EXPECT_TRUE(overItsRow());
  EXPECT_EQ(w.cboAccount.Text(), "Bank Fees");
}

}  // namespace
