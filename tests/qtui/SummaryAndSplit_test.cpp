// The transaction summary and the split editor in the real desktop backend, offscreen, on the
// demo ledger: the program starts and loads the demo statement; the summary that follows the load
// is drawn (saved as qtui_summary.png), a row dragged by its handle moves into the group above,
// Print takes the grid lines away for its picture and brings them back; then the split editor,
// opened by Ctrl+D and driven by keys (an amount typed with a third decimal, Enter, Alt+2, F4, F3),
// writes the check's two lines back as they show (saved as qtui_split.png); the summary then
// (Ctrl+M) counts the statement's lines, and scrolled it still shows its columns whole.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SplitTransactionDialog.h"
#include "posting/SummaryWindow.h"
#include "posting/TransactionSummary.h"
#include "qtui/DemoProgramTest.h"
#include "platform/print/PrintService.h"
#include "qtui/QtPrintService.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WindowFit.h"
#include "register/LedgerFixture.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using namespace Register;

QTableView* tableOf(kv::qt::QtBackend& ui, const kv::Control& grid) {
  return qobject_cast<QTableView*>(kvtest::qt::widgetOf(ui, grid));
}

// A left-button drag from one cell to another. The press lands on the view that shows the first
// cell (a fixed column is drawn by a frozen view over the table), which keeps the mouse until the
// release: the later events are placed over the second cell wherever its own view shows it.
void drag(QTableView* table, int fromRow, int fromCol, int toRow, int toCol) {
  const QModelIndex start = table->model()->index(fromRow, fromCol), end = table->model()->index(toRow, toCol);
  QTableView* view = kvtest::qt::viewShowing(table, start);
  QTableView* endView = kvtest::qt::viewShowing(table, end);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(endView, nullptr);
  QWidget* viewport = view->viewport();
  const QPoint from = view->visualRect(start).center();
  const QPoint to = viewport->mapFromGlobal(endView->viewport()->mapToGlobal(endView->visualRect(end).center()));
  QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

// Stands in for the desktop's printer: keeps what is printed, and runs `onPrint` as each document
// goes out.
struct RecordingPrinter final : kv::PrintService {
  std::function<void()> onPrint;
  std::vector<kv::PrintDocument> printed;
  std::string deviceName() override { return "Recorder"; }
  std::vector<std::string> fontNames() override { return {}; }
  double textWidth(const kv::PrintFont&, std::string_view text) override { return kv::FixedCellTextWidth(text); }
  double lineHeight(const kv::PrintFont&) override { return kv::kTextCellHeight; }
  kv::PageSetup pageSetup() override { return {}; }
  bool printDialog(kv::PrintDocument&) override { return true; }
  bool pageSetupDialog(kv::PageSetup&) override { return true; }
  bool printerSetupDialog() override { return true; }
  void print(const kv::PrintDocument& document) override {
    if (onPrint) onPrint();
    printed.push_back(document);
  }
};

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  kvtest::qt::pressKey(QApplication::focusWidget(), k, mods, text);
}

// The register's CHECK 1004 split by Ctrl+D; the script runs in the split editor, its grid holding
// the focus. The check's row; shown tells whether the editor came.
int splitCheck(kv::qt::QtBackend& ui, RegisterWindow& w, bool& shown,
               const std::function<void(SplitTransactionDialog&)>& script) {
  int check = 1;
  while (w.grdKVTrn.GetText(col::Name, check) != "CHECK 1004") ++check;
  kvtest::qt::splitRow(ui, w, check, shown, script);
  return check;
}

TEST(QtSummaryAndSplit, TheSummaryAfterTheLoadAndTheSplitEditorWorkOnTheDesktop) {
  QApplication& app = kvtest::qt::App();
  (void)app;
  kvtest::TempLedger ledger(kv::Engine::SQLite, true);
  kvtest::TempFolder windows;
  kvtest::qt::prepareDemoStart(ledger, windows);
  {
    kv::qt::QtBackend ui;
    // The file-selection window proposes the demo statement; its Load button takes it.
    kvtest::qt::whenFormShown("frmKVPrices", [](kv::Form& f) { static_cast<FileSelectionWindow&>(f).cmdKVPrices(4).userClick(); });
    bool summaryShown = false;
    kvtest::qt::whenFormShown("frmKVSum", [&](kv::Form& f) {
      summaryShown = true;
      auto& w = static_cast<SummaryWindow&>(f);
      kvtest::qt::settle();
      kvtest::qt::saveShot(ui, w, "qtui_summary.png");
      kv::FlexGrid& g = w.flexKVSum;
      QTableView* table = tableOf(ui, g);
      ASSERT_NE(table, nullptr);
      // Check, the first row of group 2, dragged by its handle onto row 2 joins group 1.
      int check = 1;
      while (g.TextMatrix(check, 2)() != "Check") ++check;
      drag(table, check, 0, 2, 2);
      kvtest::qt::settle();
      EXPECT_EQ(g.TextMatrix(2, 2)(), "Check");
      EXPECT_EQ(g.TextMatrix(2, 1)(), g.TextMatrix(3, 1)());
      // Print: while its picture is taken there are no grid lines; afterwards they are back. The
      // picture goes out as a document of one page named after the window.
      bool gridWhilePrinting = true;
      RecordingPrinter printer;
      printer.onPrint = [&] { gridWhilePrinting = table->showGrid(); };
      kv::setPrintService(&printer);
      w.cmdKVSum(3).userClick();
      kv::qt::installPrintService();
      kvtest::qt::settle();
      EXPECT_FALSE(gridWhilePrinting);
      EXPECT_TRUE(table->showGrid());
      ASSERT_EQ(printer.printed.size(), 1u);
      EXPECT_EQ(printer.printed[0].title(), "Korvane Transactions Summary");
      ASSERT_EQ(printer.printed[0].pageCount(), 1);
      ASSERT_EQ(printer.printed[0].pages[0].items.size(), 1u);
      EXPECT_EQ(printer.printed[0].pages[0].items[0].kind, kv::PrintItem::Kind::Image);
      EXPECT_EQ(g.BackColorFixed(), 0x8000000F);
      EXPECT_TRUE(w.cmdKVSum(1).Visible());
      w.cmdKVSum(1).userClick();
    });
    ProgramStart::Main(std::to_string(ledger.demo().checking) + " 3 1 2024", "korvane");
    kvtest::qt::settle();
    EXPECT_TRUE(summaryShown);
    ASSERT_TRUE(RegisterWindow::exists());
    RegisterWindow& w = RegisterWindow::instance();

    // The desktop shows the loaded register as the program left it: every row, the first row's
    // Post cell current with the Match column leftmost, the first row at the top, and the focus
    // in the grid, whose frame caption is bold.
    QTableView* rows = tableOf(ui, w.grdKVTrn);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->isVisible());
    EXPECT_EQ(rows->model()->rowCount(), 14);
    EXPECT_EQ(rows->currentIndex(), rows->model()->index(0, col::Post - 1));
    EXPECT_EQ(rows->rowAt(0), 0);
    EXPECT_EQ(rows->columnAt(0), col::Match - 1);
    EXPECT_EQ(rows->window()->focusWidget(), rows);
    EXPECT_TRUE(w.fraGrd.FontBold());

    // The new check of 250.00 split into 100.00 and the remainder.
    bool splitShown = false;
    const int check = splitCheck(ui, w, splitShown, [&](SplitTransactionDialog& d) {
      for (const char c : std::string("100.005"))
        key(c == '.' ? Qt::Key_Period : Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
      key(Qt::Key_Return);
      kvtest::qt::settle();
      EXPECT_EQ(d.grdSplit.GetText(1, 1), "100.01");
      EXPECT_EQ(d.grdSplit.ActiveRow(), 2);
      key(Qt::Key_2, Qt::AltModifier);
      key(Qt::Key_F4);
      kvtest::qt::settle();
      // The third decimal is rounded away as the line shows it: what balances is what is posted.
      EXPECT_EQ(d.grdSplit.GetText(1, 2), "149.99");
      EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kTotalRow), "250.00");
      EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), "0.00");
      kvtest::qt::saveShot(ui, d, "qtui_split.png");
      key(Qt::Key_F3);
    });
    EXPECT_TRUE(splitShown);
    EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), "100.01");
    EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check + 1), "149.99");
    EXPECT_EQ(w.grdKVTrn.GetText(col::Name, check + 1), "CHECK 1004");

    // Ctrl+M right after the split: the statement's fourteen lines, the split check one of them,
    // and no "Invalid" row. Made low enough to scroll, the grid still shows its columns whole
    // beside its scroll bar.
    bool splitSummaryShown = false;
    kvtest::qt::whenFormShown("frmKVSum", [&](kv::Form& f) {
      splitSummaryShown = true;
      auto& s = static_cast<SummaryWindow&>(f);
      kvtest::qt::settle();
      kv::FlexGrid& g = s.flexKVSum;
      const int total = TransactionSummary::GetLastSummaryRow();
      for (int r = 1; r < total; ++r) EXPECT_NE(g.TextMatrix(r, 2)(), "Invalid") << r;
      EXPECT_EQ(g.TextMatrix(total, 2)(), "Total");
      EXPECT_EQ(g.TextDisplay(total, 3), "14");
      QTableView* table = tableOf(ui, g);
      ASSERT_NE(table, nullptr);
      s.Height = s.Height() / 2;
      kvtest::qt::settle();
      EXPECT_TRUE(table->verticalScrollBar()->isVisible());
      EXPECT_EQ(kvtest::qt::WhatIsCutAtTheRight(ui, g), std::vector<std::string>{});
      s.cmdKVSum(1).userClick();
    });
    kvtest::qt::pressShortcut(kvtest::qt::widgetOf(ui, w.grdKVTrn), Qt::Key_M, Qt::ControlModifier);
    kvtest::qt::settle();
    EXPECT_TRUE(splitSummaryShown);
    RegisterWindow::release();
  }
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  TransactionSummary::reset();
  kv::SetProgramEndHandler(nullptr);
  kv::resetFolders();
}

class QtSplitEditor : public kvtest::qt::DemoProgramTest {};

// 40 and 210 on the check's lines 1 and 2, then a figure past the cell's limit typed over line 2
// and left in its editor.
void typeAFigurePastTheLimitOverLine2(SplitTransactionDialog& d) {
  const auto type = [](const std::string& digits) {
    for (const char ch : digits) key(Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
  };
  for (const char* line : {"40", "210"}) {
    type(line);
    key(Qt::Key_Return);
    kvtest::qt::settle();
  }
  key(Qt::Key_Up);
  kvtest::qt::settle();
  ASSERT_EQ(d.grdSplit.ActiveRow(), 2);
  type("999999999999");
  ASSERT_TRUE(d.grdSplit.Editing());
}

using kvtest::qt::servedUntil;

// A key that runs a button takes the line being typed as a click on the button does: the check of
// 250.00 split into 40 on line 1 and a figure still in line 2's editor. OK by its access key
// (Alt+K) or its key (F3) writes 40 and 210 back; Remainder by its key (F4) or its access key
// (Alt+R) adds what remains to the 100 typed, and no editor is left open to put the 100 back.
TEST_F(QtSplitEditor, KeysThatRunAButtonTakeTheLineBeingTyped) {
  const struct Case {
    const char* name;
    const char* typed;  // into line 2
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool closes;  // OK: the editor closes with the lines written back
  } cases[] = {
      {"Alt+K", "210", Qt::Key_K, Qt::AltModifier, true},
      {"F3", "210", Qt::Key_F3, Qt::NoModifier, true},
      {"F4", "100", Qt::Key_F4, Qt::NoModifier, false},
      {"Alt+R", "100", Qt::Key_R, Qt::AltModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    bool shown = false;
    std::optional<kvtest::qt::NoBoxes> noBoxes;  // OK asks nothing of lines that balance
    if (c.closes) noBoxes.emplace();
    const int check = splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
      const auto type = [](const std::string& digits) {
        for (const char ch : digits) key(Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
      };
      type("40");
      key(Qt::Key_Return);
      kvtest::qt::settle();
      ASSERT_EQ(d.grdSplit.ActiveRow(), 2);
      type(c.typed);
      ASSERT_TRUE(d.grdSplit.Editing());
      if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(QApplication::focusWidget(), c.key, c.mods);
      else key(c.key);
      if (c.closes) {
        // The window goes, the lines written back (checked in the register); one left open fails.
        if (!servedUntil([&d] { return !d.Visible(); })) {
          ADD_FAILURE() << "the split editor stays open";
          d.cmdKVSplit(2).userClick();
        }
        return;
      }
      EXPECT_TRUE(servedUntil([&d] { return !d.cmdKVSplit(4).Enabled(); })) << "Remainder ran";
      EXPECT_FALSE(d.grdSplit.Editing());
      EXPECT_EQ(d.grdSplit.GetText(1, 2), "210.00");
      EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), "0.00");
      kvtest::qt::BoxAnswers answers;
      answers.expect("Save changes before exiting?", QMessageBox::No);
      d.grdSplit.SetFocus();
      kvtest::qt::settle();
      key(Qt::Key_Escape);
    });
    noBoxes.reset();
    EXPECT_TRUE(shown);
    if (c.closes) {
      EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), "40.00");
      EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check + 1), "210.00");
    } else {
      EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), "250.00");
    }
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

// OK by any road stops where the line being typed is refused: the check of 250.00 split into 40
// and 210, then a figure past the cell's limit typed over line 2 and left in its editor. A click
// on OK, its access key (Alt+K) and its key (F3) each tell the limit and leave the window open
// with 40 and 210 on its lines and the figure back in line 2's editor; nothing reaches the
// register.
TEST_F(QtSplitEditor, OkByAnyRoadStopsAtALineTheCellRefuses) {
  const struct Case {
    const char* name;
    Qt::Key key;  // none: a click on OK
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"click", Qt::Key_unknown, Qt::NoModifier},
      {"Alt+K", Qt::Key_K, Qt::AltModifier},
      {"F3", Qt::Key_F3, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    bool shown = false;
    const int check = splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
      typeAFigurePastTheLimitOverLine2(d);
      if (::testing::Test::HasFatalFailure()) return;
      auto* ok = qobject_cast<QAbstractButton*>(kvtest::qt::widgetOf(ui, d.cmdKVSplit(1)));
      ASSERT_NE(ok, nullptr);
      {
        bool told = false;
        kvtest::qt::BoxAnswers answers;
        answers.expect("Amount will exceed system limits of 99,999,999,999.99", QMessageBox::Ok,
                       [&told] { told = true; });
        if (c.key == Qt::Key_unknown) kvtest::qt::clickAsUser(ok);
        else if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(QApplication::focusWidget(), c.key, c.mods);
        else key(c.key);
        // An access key's click comes once the button has been drawn pressed: it has come and gone
        // when the button is up again.
        EXPECT_TRUE(servedUntil([&] { return told && (!d.Visible() || !ok->isDown()); }));
        kvtest::qt::settle();
      }
      if (!d.Visible()) return;
      EXPECT_TRUE(servedUntil([&d] { return d.grdSplit.Editing(); })) << "the figure is back in its editor";
      EXPECT_EQ(d.grdSplit.EditRow(), 2);
      auto* editor = kvtest::qt::widgetOf(ui, d.grdSplit)->findChild<QLineEdit*>();
      EXPECT_EQ(editor ? editor->text().toStdString() : "(none)", "999999999999");
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 1), "40.00");
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 2), "210.00");
      kvtest::qt::BoxAnswers answers;
      answers.expect("Save changes before exiting?", QMessageBox::No);
      d.cmdKVSplit(2).userClick();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), "250.00") << "the split editor closed and wrote its lines";
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

// A figure the line refuses, past its limit or no number, ended by Enter, Tab or Alt and another
// line's digit: the box comes once the cell's editor has closed; after its OK the figure is back in
// line 1's editor, selected, the line still empty and the check whole. Typed over, the figure goes
// into line 1. Or, with nothing changed, Cancel closes the editor without a question.
TEST_F(QtSplitEditor, ARefusedFigureIsToldAndKeptInItsEditor) {
  const struct Case {
    const char* name;
    const char* typed;
    Qt::Key end;
    const char* told;
    bool corrected;  // "25" typed over it and Enter; else Cancel
    Qt::KeyboardModifiers endMods = Qt::NoModifier;
  } cases[] = {
      {"past the limit, Enter", "100000000000", Qt::Key_Return, "Amount will exceed system limits of 99,999,999,999.99",
       false},
      {"past the limit, Tab", "100000000000", Qt::Key_Tab, "Amount will exceed system limits of 99,999,999,999.99",
       true},
      {"no number, Enter", "1,2", Qt::Key_Return, "Invalid number\r\n1,2", true},
      {"no number, Alt+3", "1,2", Qt::Key_3, "Invalid number\r\n1,2", true, Qt::AltModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    bool shown = false;
    const int check = splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
      for (const char ch : std::string(c.typed))
        key(ch == ',' ? Qt::Key_Comma : Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
      ASSERT_TRUE(d.grdSplit.Editing());
      {
        bool told = false;
        kvtest::qt::BoxAnswers answers;
        answers.expect(c.told, QMessageBox::Ok, [&d, &told] {
          told = true;
          EXPECT_FALSE(d.grdSplit.Editing()) << "the line's editor is closed";
        });
        key(c.end, c.endMods);
        EXPECT_TRUE(servedUntil([&told] { return told; }));
        kvtest::qt::settle();
      }
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 1), "");
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, SplitTransactionDialog::kRemainingRow), "250.00");
      EXPECT_EQ(d.grdSplit.ActiveRow(), 1);
      EXPECT_EQ(d.grdSplit.EditRow(), 1);
      // The desktop gives the window back its focus once the box has gone; offscreen, the test does.
      QApplication::setActiveWindow(kvtest::qt::widgetOf(ui, d.grdSplit)->window());
      kvtest::qt::settle();
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      EXPECT_NE(editor, nullptr) << "the figure is back in its editor";
      EXPECT_EQ(editor ? editor->text().toStdString() : "(none)", c.typed);
      EXPECT_EQ(editor ? editor->selectedText().toStdString() : "(none)", c.typed);
      if (c.corrected && editor) {
        {
          kvtest::qt::NoBoxes noBoxes;
          for (const char ch : std::string("25")) key(Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
          key(Qt::Key_Return);
          kvtest::qt::settle();
        }
        EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 1), "25.00");
        EXPECT_EQ(d.grdSplit.ActiveRow(), 2);
        kvtest::qt::BoxAnswers answers;
        answers.expect("Save changes before exiting?", QMessageBox::No);
        d.cmdKVSplit(2).userClick();
        return;
      }
      kvtest::qt::NoBoxes noBoxes;
      kvtest::qt::clickAsUser(kvtest::qt::widgetOf(ui, d.cmdKVSplit(2)));
      EXPECT_TRUE(servedUntil([&d] { return !d.Visible(); }));
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), "250.00");
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

// Delete and Space in a line's open editor edit the text typed, as in any text box; without an
// editor they empty the line. "250", Left, Delete: 25. A line of 25.00 typed over with "5", a
// space and Escape keeps its 25.00: the space emptied nothing behind the editor. F2 while a line
// is typed ends its edit with the text typed.
TEST_F(QtSplitEditor, DeleteSpaceAndF2InALinesEditor) {
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
  bool shown = false;
  splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
    const auto type = [](const std::string& digits) {
      for (const char ch : digits) key(Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
    };
    type("250");
    key(Qt::Key_Left);
    key(Qt::Key_Delete);
    ASSERT_TRUE(d.grdSplit.Editing());
    key(Qt::Key_Return);
    kvtest::qt::settle();
    EXPECT_EQ(d.grdSplit.GetText(1, 1), "25.00");
    key(Qt::Key_Up);
    kvtest::qt::settle();
    ASSERT_EQ(d.grdSplit.ActiveRow(), 1);
    type("5");
    key(Qt::Key_Space, Qt::NoModifier, " ");
    ASSERT_TRUE(d.grdSplit.Editing());
    key(Qt::Key_Escape);
    kvtest::qt::settle();
    EXPECT_FALSE(d.grdSplit.Editing());
    EXPECT_EQ(d.grdSplit.GetText(1, 1), "25.00");
    // No editor open: Delete empties the line.
    key(Qt::Key_Delete);
    EXPECT_EQ(d.grdSplit.GetText(1, 1), "");
    type("7");
    ASSERT_TRUE(d.grdSplit.Editing());
    key(Qt::Key_F2);
    kvtest::qt::settle();
    EXPECT_FALSE(d.grdSplit.Editing());
    EXPECT_EQ(d.grdSplit.GetText(1, 1), "7.00");
    kvtest::qt::BoxAnswers answers;
    answers.expect("Save changes before exiting?", QMessageBox::No);
    key(Qt::Key_Escape);
  });
  EXPECT_TRUE(shown);
}

// A figure cell takes no letter: one typed into a line, or the access letter of a disabled button
// (Calc Amount, off on the check, which has no quantity), goes nowhere, and Enter takes the figure
// typed. A formula keeps its letters. Each case is typed into the next line of the check of 250.00.
TEST_F(QtSplitEditor, AFigureCellTakesNoLetters) {
  const struct Case {
    const char* name;
    const char* typed;
    Qt::Key altKey;  // pressed with Alt after the text: an access key
    const char* line;  // the line's figure after Enter
  } cases[] = {
      {"a letter", "200r", Qt::Key_unknown, "200.00"},
      {"a disabled button's access key", "20", Qt::Key_A, "20.00"},
      {"a letter amid the figure", "1x0", Qt::Key_unknown, "10.00"},
      {"a formula", "=sum(10,5)", Qt::Key_unknown, "=sum(10,5)"},
  };
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
  bool shown = false;
  kvtest::qt::BoxLog boxes(QMessageBox::No);
  splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const int line = d.grdSplit.ActiveRow();
      for (const char ch : std::string(c.typed))
        key(std::toupper(static_cast<unsigned char>(ch)), Qt::NoModifier, QString(QChar(ch)));
      if (c.altKey != Qt::Key_unknown)
        kvtest::qt::pressShortcut(QApplication::focusWidget(), c.altKey, Qt::AltModifier);
      ASSERT_TRUE(d.grdSplit.Editing());
      key(Qt::Key_Return);
      kvtest::qt::settle();
      EXPECT_FALSE(d.grdSplit.Editing());
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, line), c.line);
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, line + 1);
      kvtest::qt::settle();
    }
    EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, SplitTransactionDialog::kTotalRow), "245.00");
    d.grdSplit.SetFocus();
    kvtest::qt::settle();
    key(Qt::Key_Escape);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Save changes before exiting?"}));
}

// Cancel and Escape never take a figure still being typed: with 40 and 210 on the check's lines
// and a figure past the cell's limit typed over line 2, a click on Cancel drops the figure without
// its limit box and asks the save question, where Yes saves the lines shown; the first Escape
// drops the figure, the second asks, and No leaves the check whole.
TEST_F(QtSplitEditor, CancelAndEscapeDropAFigureBeingTyped) {
  const struct Case {
    const char* name;
    bool click;  // else Escape, twice
    QMessageBox::StandardButton answer;
    const char* first;  // the check's charge afterwards, and the row below it
    const char* second;
  } cases[] = {
      {"click", true, QMessageBox::Yes, "40.00", "210.00"},
      {"Escape", false, QMessageBox::No, "250.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    bool shown = false;
    std::vector<std::string> boxesShown;
    const int check = splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
      typeAFigurePastTheLimitOverLine2(d);
      if (::testing::Test::HasFatalFailure()) return;
      bool closed = false;
      {
        kvtest::qt::BoxLog boxes(c.answer);
        if (c.click) {
          kvtest::qt::clickAsUser(kvtest::qt::widgetOf(ui, d.cmdKVSplit(2)));
        } else {
          key(Qt::Key_Escape);
          kvtest::qt::settle();
          EXPECT_TRUE(d.Visible());
          EXPECT_FALSE(d.grdSplit.Editing());
          EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 2), "210.00");
          EXPECT_EQ(boxes.shown, std::vector<std::string>{}) << "the first Escape is the editor's";
          key(Qt::Key_Escape);
        }
        closed = servedUntil([&d] { return !d.Visible(); });
        boxesShown = boxes.shown;
      }
      if (!closed) {
        ADD_FAILURE() << "the split editor stays open";
        kvtest::qt::BoxLog no(QMessageBox::No);
        d.cmdKVSplit(2).userClick();
      }
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxesShown, std::vector<std::string>{"Save changes before exiting?"});
    EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check), c.first);
    const bool splitRow = w.grdKVTrn.GetText(col::Name, check + 1) == "CHECK 1004";
    EXPECT_EQ(splitRow ? w.grdKVTrn.GetText(col::Charge, check + 1) : "", c.second);
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

// Figures typed by keys alone, each line ended by Tab or Shift+Tab: the editor that opens over the
// next line (Qty, hidden, is passed over) takes what is typed into that line, and so on after it.
// The check of 250.00: 40, Tab, 210, Enter leaves nothing remaining. Alt and a line's digit ends
// the figure being typed as Tab does, into its own line, before going to that line.
TEST_F(QtSplitEditor, FiguresEndedByKeysGoToTheLineTheEditorShowsOver) {
  const struct Case {
    const char* name;
    std::vector<std::string> steps;  // figures typed, and the keys between them
    std::vector<std::string> lines;  // lines 1 to 3 afterwards
    const char* remaining;
  } cases[] = {
      {"Tab, Enter", {"40", "Tab", "210", "Enter"}, {"40.00", "210.00", ""}, "0.00"},
      {"Tab, Tab", {"40", "Tab", "200", "Tab", "5", "Enter"}, {"40.00", "200.00", "5.00"}, "5.00"},
      {"Tab, Shift+Tab", {"40", "Tab", "210", "Shift+Tab", "9", "Enter"}, {"9.00", "210.00", ""}, "31.00"},
      {"Alt+3", {"40", "Alt+3", "7", "Enter"}, {"40.00", "", "7.00"}, "203.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    bool shown = false;
    splitCheck(ui, w, shown, [&](SplitTransactionDialog& d) {
      int line = 1;
      for (const std::string& step : c.steps) {
        if (step == "Tab" || step == "Shift+Tab") {
          step == "Tab" ? key(Qt::Key_Tab) : key(Qt::Key_Backtab, Qt::ShiftModifier);
          kvtest::qt::settle();
          line += step == "Tab" ? 1 : -1;
          EXPECT_EQ(d.grdSplit.ActiveCol(), SplitTransactionDialog::kAmountCol);
          EXPECT_EQ(d.grdSplit.ActiveRow(), line);
        } else if (step.starts_with("Alt+")) {
          line = step.back() - '0';
          key(Qt::Key_0 + line, Qt::AltModifier);
          kvtest::qt::settle();
          EXPECT_EQ(d.grdSplit.ActiveRow(), line);
        } else if (step == "Enter") {
          key(Qt::Key_Return);
          kvtest::qt::settle();
        } else {
          for (const char ch : step) key(Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
          EXPECT_TRUE(d.grdSplit.Editing());
          EXPECT_EQ(d.grdSplit.EditRow(), line) << "the edit is the line the editor shows over";
        }
      }
      for (int l = 1; l <= 3; ++l) EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, l), c.lines[l - 1]);
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, SplitTransactionDialog::kRemainingRow),
                c.remaining);
      kvtest::qt::BoxAnswers answers;
      answers.expect("Save changes before exiting?", QMessageBox::No);
      key(Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

}  // namespace

