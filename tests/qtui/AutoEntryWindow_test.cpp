// The automatic-entry window in the real desktop backend, offscreen, on the demo ledger: keys
// that run its buttons take the amount still being typed in the grid's cell, as a click does; its
// pop-up acts on the line it opens over, and each line keeps its own memo through inserted and
// deleted rows, as the ledger then holds them (SQLite and MariaDB).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QWheelEvent>
#include <QWindow>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/ActionSelection.h"
#include "payees/AutoEntryEditor.h"
#include "payees/AutoEntryTurn.h"
#include "payees/AutoEntryWindow.h"
#include "payees/MaintainedPayee.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "qtui/DemoChartLedger.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

constexpr std::int16_t EnterAmount = 16, ConstantAmount = 104;

// The modules a test of the automatic entries used, fresh again.
void resetAutoEntryModules() {
  DestroyAutoEntryWindow();
  ActionSelection::reset();
  MaintainedPayee::reset();
  PayeeRecords::reset();
  PayeesTable::reset();
  AutoEntryLinesTable::reset();
  AccountLookup::reset();
  AccountRecords::reset();
  BalancesTable::reset();
  AccountIndexTable::reset();
  AccountIndexCache::reset();
  AccountsTable::reset();
  Session::reset();
  LedgerConnection::reset();
  QueryRunner::reset();
  kv::resetFolders();
}

QWidget* widgetOf(const kv::Control& c) {
  return kvtest::qt::widgetOf(static_cast<kv::qt::QtBackend&>(kv::backend()), c);
}

// OK by its key (F3), asking nothing.
void okByKey(AutoEntryWindow& w) {
  kvtest::qt::NoBoxes noBoxes;
  kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_F3);
  kvtest::qt::servedUntil([&w] { return !w.Visible(); });
}

// The shown window's grid holds the focus on line 1's amount cell; false when it could not.
bool focusFirstAmount(AutoEntryWindow& w) {
  kvtest::qt::settle();
  QWidget* grid = widgetOf(w.grdAutoEntry);
  if (grid == nullptr) return false;
  w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColAmount, 1);
  QApplication::setActiveWindow(grid->window());
  w.grdAutoEntry.SetFocus();
  kvtest::qt::settle();
  return QApplication::focusWidget() == grid;
}

// The shown window's account or action box holds the focus (on its line), as a click into it
// gives it.
bool focusBox(AutoEntryWindow& w, kv::ComboBox& box) {
  kvtest::qt::settle();
  QWidget* widget = widgetOf(box);
  if (widget == nullptr) return false;
  QApplication::setActiveWindow(widget->window());
  box.SetFocus();
  kvtest::qt::settle();
  return w.ActiveControl() == &box;
}
bool focusAccountBox(AutoEntryWindow& w) { return focusBox(w, w.cboAccount); }

// The demo ledger in March 2024, entity 1, with its account index read.
class QtAutoEntryWindow : public testing::Test {
 protected:
  ~QtAutoEntryWindow() override { resetAutoEntryModules(); }

  // The window shown over the lines until a script closes it; its answer (8 OK, 0 Cancel).
  static std::int16_t show(AutoEntryLinesTable::AutoEntryLines& lines) {
    std::int16_t md = 0, result = -1;
    std::string title;
    AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
    return result;
  }
  // Twenty Enter Amount lines, the first on one account and the others on another.
  static AutoEntryLinesTable::AutoEntryLines twentyLines(std::int32_t first, std::int32_t others) {
    AutoEntryLinesTable::AutoEntryLines lines;
    for (std::size_t i = 0; i < 20; ++i) {
      lines.Account[i] = i == 0 ? first : others;
      lines.Action[i] = EnterAmount;
    }
    return lines;
  }
  // The demo's account of that name.
  std::int32_t accountNamed(const std::string& name) {
    auto db = ledger.connect();
    return std::stoi(db->execute("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = ?", {name})
                         .rows.at(0).at(0).toText());
  }

  kvtest::qt::DemoChartLedger demo;
  kvtest::TempLedger& ledger = demo.ledger;
  kv::qt::QtBackend ui;
};

// One line on Groceries; 12.34 typed into its amount cell and left open there, then OK by its
// access key (Alt+K) or its key (F3). A constant amount is stored as typed (the 45.67 it held is
// gone); on an Enter Amount line the amount is refused as a click on OK refuses it, and the
// window stays until Cancel, which leaves the lines as they came.
TEST_F(QtAutoEntryWindow, OkByAKeyTakesTheAmountBeingTyped) {
  const struct Case {
    const char* name;
    std::int16_t action;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::int16_t result;  // the window's answer: 8 OK, 0 Cancel
    double amount;        // line 1's, in cents, afterwards
  } cases[] = {
      {"Alt+K, constant amount", ConstantAmount, Qt::Key_K, Qt::AltModifier, 8, 1234},
      {"F3, constant amount", ConstantAmount, Qt::Key_F3, Qt::NoModifier, 8, 1234},
      {"Alt+K, Enter Amount", EnterAmount, Qt::Key_K, Qt::AltModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoEntryLinesTable::AutoEntryLines lines;
    lines.Account[0] = ledger.demo().groceries;
    lines.Action[0] = c.action;
    lines.Amount[0] = c.action == ConstantAmount ? 4567 : 0;
    kvtest::qt::whenFormShown("frmAutoEntry3", [&c](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      ASSERT_TRUE(focusFirstAmount(w));
      // The first character opens the cell's editor, which takes the others.
      for (const char ch : std::string("12.34")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
      ASSERT_TRUE(w.grdAutoEntry.Editing());
      kvtest::qt::BoxAnswers answers;
      bool refused = false;
      if (c.result == 0)
        answers.expect("Amount is not allowed for the Action Enter Amount.\r\n\r\n"
                       "Either remove amount or use the Action Constant Amount.",
                       QMessageBox::Ok, [&refused] { refused = true; });
      if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(QApplication::focusWidget(), c.key, c.mods);
      else kvtest::qt::pressKey(QApplication::focusWidget(), c.key);
      // OK's access key clicks once the button has been drawn pressed.
      kvtest::qt::servedUntil([&] { return !w.Visible() || refused; });
      kvtest::qt::settle();
      if (c.result == 0) {
        EXPECT_TRUE(w.Visible()) << "the refused amount keeps the window";
        answers.expect("Save changes before exiting?", QMessageBox::No);
        w.cmdAutoEntry(9).userClick();
      }
    });
    std::int16_t md = 0, result = -1;
    std::string title;
    AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lines.Amount[0], c.amount);
  }
}

// 12.34 typed into line 1's amount (a constant 45.67) and left open there, then a key of the
// window that moves to another cell (another line by Alt and its digit, a column by its letter,
// the first cell by Ctrl+Home): the amount goes into line 1 first, and OK stores it.
TEST_F(QtAutoEntryWindow, KeysThatMoveToAnotherCellTakeTheAmountBeingTyped) {
  const struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int col, row;  // the active cell afterwards
  } cases[] = {
      {"Alt+2", Qt::Key_2, Qt::AltModifier, AutoEntryWindow::ColAmount, 2},
      {"Alt+A", Qt::Key_A, Qt::AltModifier, AutoEntryWindow::ColAccount, 1},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, AutoEntryWindow::ColAccount, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoEntryLinesTable::AutoEntryLines lines;
    for (std::size_t i = 0; i < 2; ++i) {
      lines.Account[i] = ledger.demo().groceries;
      lines.Action[i] = ConstantAmount;
      lines.Amount[i] = 4567;
    }
    kvtest::qt::whenFormShown("frmAutoEntry3", [&c](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      ASSERT_TRUE(focusFirstAmount(w));
      for (const char ch : std::string("12.34")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
      ASSERT_TRUE(w.grdAutoEntry.Editing());
      kvtest::qt::NoBoxes noBoxes;
      kvtest::qt::pressKey(QApplication::focusWidget(), c.key, c.mods);
      kvtest::qt::settle();
      EXPECT_EQ(w.grdAutoEntry.ActiveCol() * 100 + w.grdAutoEntry.ActiveRow(), c.col * 100 + c.row);
      EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 1), "12.34");
      w.cmdAutoEntry(8).userClick();
    });
    EXPECT_EQ(show(lines), 8);
    EXPECT_EQ(lines.Amount[0], 1234);
  }
}

// An amount past what the cell holds typed into line 1 and committed by Enter: the limit's message
// comes once the cell's editor has closed, the line keeps its 45.67 with the figure back in its
// editor; Escape drops the figure, and OK stores 45.67.
TEST_F(QtAutoEntryWindow, AnAmountPastTheCellsLimitIsRefusedWithTheLimit) {
  AutoEntryLinesTable::AutoEntryLines lines;
  lines.Account[0] = ledger.demo().groceries;
  lines.Action[0] = ConstantAmount;
  lines.Amount[0] = 4567;
  bool told = false;
  kvtest::qt::whenFormShown("frmAutoEntry3", [&told](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    ASSERT_TRUE(focusFirstAmount(w));
    for (const char ch : std::string("9000000000010")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
    ASSERT_TRUE(w.grdAutoEntry.Editing());
    kvtest::qt::BoxAnswers answers;
    answers.expect("Amount will exceed system limits of 9,000,000,000,009.99", QMessageBox::Ok, [&w, &told] {
      told = true;
      EXPECT_FALSE(w.grdAutoEntry.Editing()) << "the cell's editor is closed";
    });
    kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Return);
    kvtest::qt::servedUntil([&told] { return told; });
    kvtest::qt::settle();
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 1), "45.67");
    // The figure is back in its editor; Escape drops it.
    EXPECT_TRUE(kvtest::qt::servedUntil([&w] { return w.grdAutoEntry.Editing(); }));
    if (auto* editor = widgetOf(w.grdAutoEntry)->findChild<QLineEdit*>()) {
      EXPECT_EQ(editor->text().toStdString(), "9000000000010");
      kvtest::qt::pressKey(editor, Qt::Key_Escape);
      kvtest::qt::settle();
    }
    w.cmdAutoEntry(8).userClick();
  });
  std::int16_t md = 0, result = -1;
  std::string title;
  AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
  EXPECT_TRUE(told);
  EXPECT_EQ(result, 8);
  EXPECT_EQ(lines.Amount[0], 4567);
}

// An amount past what the cell holds left in its editor, then OK by any road (a click, its access
// key Alt+K, its key F3) or Next by its key (Page Down): the limit is told once and the window
// stays with line 1's 45.67 and the figure back in its editor; Cancel then hands the lines back as
// they came.
TEST_F(QtAutoEntryWindow, OkByAnyRoadStopsAtAnAmountTheCellRefuses) {
  const struct Case {
    const char* name;
    Qt::Key key;  // none: a click on OK
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"click", Qt::Key_unknown, Qt::NoModifier},
      {"Alt+K", Qt::Key_K, Qt::AltModifier},
      {"F3", Qt::Key_F3, Qt::NoModifier},
      {"Page Down", Qt::Key_PageDown, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoEntryLinesTable::AutoEntryLines lines;
    lines.Account[0] = ledger.demo().groceries;
    lines.Action[0] = ConstantAmount;
    lines.Amount[0] = 4567;
    std::vector<std::string> told;
    kvtest::qt::whenFormShown("frmAutoEntry3", [&c, &told](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      ASSERT_TRUE(focusFirstAmount(w));
      for (const char ch : std::string("9000000000010")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
      ASSERT_TRUE(w.grdAutoEntry.Editing());
      auto* ok = qobject_cast<QAbstractButton*>(widgetOf(w.cmdAutoEntry(8)));
      ASSERT_NE(ok, nullptr);
      {
        kvtest::qt::BoxLog boxes(QMessageBox::Ok);
        if (c.key == Qt::Key_unknown) kvtest::qt::clickAsUser(ok);
        else if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(QApplication::focusWidget(), c.key, c.mods);
        else kvtest::qt::pressKey(QApplication::focusWidget(), c.key);
        // An access key's click comes once the button has been drawn pressed: it has come and gone
        // when the button is up again.
        kvtest::qt::servedUntil([&] { return !w.Visible() || (!boxes.shown.empty() && !ok->isDown()); });
        kvtest::qt::settle();
        told = boxes.shown;
      }
      if (!w.Visible()) return;
      EXPECT_TRUE(kvtest::qt::servedUntil([&w] { return w.grdAutoEntry.Editing(); })) << "the figure is back";
      EXPECT_EQ(w.grdAutoEntry.EditRow(), 1);
      EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 1), "45.67");
      kvtest::qt::BoxLog boxes(QMessageBox::No);
      w.cmdAutoEntry(9).userClick();
    });
    const std::int16_t result = show(lines);
    EXPECT_EQ(told, std::vector<std::string>{"Amount will exceed system limits of 9,000,000,000,009.99"});
    EXPECT_EQ(result, 0) << "the window closed by its own road";
    EXPECT_EQ(lines.Amount[0], 4567);
  }
}

// An amount cell takes no letter: "12r" and Enter give line 1 12.00. A figure past the cell's
// limit then left in its editor and a click on Cancel: the figure is dropped without its limit box,
// the question asks about the 12.00, and No hands the lines back as they came.
TEST_F(QtAutoEntryWindow, AnAmountTakesNoLetterAndCancelDropsAnAmountBeingTyped) {
  AutoEntryLinesTable::AutoEntryLines lines;
  lines.Account[0] = ledger.demo().groceries;
  lines.Action[0] = ConstantAmount;
  lines.Amount[0] = 4567;
  std::vector<std::string> told;
  kvtest::qt::whenFormShown("frmAutoEntry3", [&told](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    ASSERT_TRUE(focusFirstAmount(w));
    for (const char ch : std::string("12r")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
    kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Return);
    kvtest::qt::settle();
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 1), "12.00");
    ASSERT_TRUE(focusFirstAmount(w));
    for (const char ch : std::string("9000000000010")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
    ASSERT_TRUE(w.grdAutoEntry.Editing());
    kvtest::qt::BoxLog boxes(QMessageBox::No);
    kvtest::qt::clickAsUser(widgetOf(w.cmdAutoEntry(9)));
    kvtest::qt::servedUntil([&w] { return !w.Visible(); });
    told = boxes.shown;
    if (w.Visible()) w.cmdAutoEntry(9).userClick();
  });
  const std::int16_t result = show(lines);
  EXPECT_EQ(told, std::vector<std::string>{"Save changes before exiting?"});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lines.Amount[0], 4567);
}

// Right in an amount being typed moves the editor's cursor, as in any text box (it steps to the
// account box only from a cell not being typed into), and Delete deletes a typed character:
// "12", Home, Right, "5", End, ".09", Left, Delete reads 152.0, which OK by its key (F3) stores.
TEST_F(QtAutoEntryWindow, ArrowsAndDeleteInAnAmountBeingTypedEditItsText) {
  AutoEntryLinesTable::AutoEntryLines lines;
  lines.Account[0] = ledger.demo().groceries;
  lines.Action[0] = ConstantAmount;
  lines.Amount[0] = 4567;
  bool typing = false;  // the amount's editor kept the focus through the keys
  kvtest::qt::whenFormShown("frmAutoEntry3", [&typing](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    ASSERT_TRUE(focusFirstAmount(w));
    const auto type = [](const std::string& text) {
      for (const char ch : text) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
    };
    const auto press = [](Qt::Key k) {
      kvtest::qt::pressKey(QApplication::focusWidget(), k);
      kvtest::qt::settle();
    };
    type("12");
    ASSERT_TRUE(w.grdAutoEntry.Editing());
    press(Qt::Key_Home);
    press(Qt::Key_Right);
    type("5");
    press(Qt::Key_End);
    type(".09");
    press(Qt::Key_Left);
    press(Qt::Key_Delete);
    typing = w.grdAutoEntry.Editing() && w.ActiveControl() == &w.grdAutoEntry;
    // Without the editor the keys went elsewhere: the window goes without a word.
    if (!typing) return w.Hide();
    kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_F3);
    kvtest::qt::servedUntil([&w] { return !w.Visible(); });
  });
  std::int16_t md = 0, result = -1;
  std::string title;
  AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
  EXPECT_TRUE(typing);
  EXPECT_EQ(result, 8);
  EXPECT_EQ(lines.Amount[0], 15200);
}

// An account typed into the account box of line 1 and OK by its key (F3) or its access key
// (Alt+K): the line takes the account typed, as when a click on OK takes the focus from the box.
TEST_F(QtAutoEntryWindow, OkByAKeyTakesTheAccountBeingTyped) {
  auto db = ledger.connect();
  const std::int32_t rent = std::stoi(
      db->execute("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = 'Rent'", {})
          .rows.at(0).at(0).toText());
  const struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } cases[] = {{"F3", Qt::Key_F3, Qt::NoModifier}, {"Alt+K", Qt::Key_K, Qt::AltModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoEntryLinesTable::AutoEntryLines lines;
    lines.Account[0] = ledger.demo().groceries;
    lines.Action[0] = ConstantAmount;
    lines.Amount[0] = 4567;
    kvtest::qt::whenFormShown("frmAutoEntry3", [&c](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      kvtest::qt::settle();
      QWidget* box = kvtest::qt::widgetOf(static_cast<kv::qt::QtBackend&>(kv::backend()), w.cboAccount);
      ASSERT_NE(box, nullptr);
      QApplication::setActiveWindow(box->window());
      w.cboAccount.SetFocus();
      kvtest::qt::settle();
      ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
      for (const char ch : std::string("rent")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
      ASSERT_EQ(w.cboAccount.Text(), "RENT");
      kvtest::qt::NoBoxes noBoxes;
      if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(QApplication::focusWidget(), c.key, c.mods);
      else kvtest::qt::pressKey(QApplication::focusWidget(), c.key);
      kvtest::qt::servedUntil([&w] { return !w.Visible(); });
      EXPECT_FALSE(w.Visible());
    });
    std::int16_t md = 0, result = -1;
    std::string title;
    AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, result);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(lines.Account[0], rent);
    EXPECT_EQ(lines.Amount[0], 4567);
  }
}

// Closes the window, as Cancel, at the end of a script that a failed check left early.
struct ClosedAtEnd {
  explicit ClosedAtEnd(kv::Form& form) : f(form) {}
  ~ClosedAtEnd() {
    if (f.Visible()) f.Hide();
  }
  kv::Form& f;
};

// Rent 1,450.00 (a constant amount) and its memo line; Insert by its access key (Alt+S) from line
// 1's account box puts an empty row above them, and OK (F3) hands back both lines, closed up.
TEST_F(QtAutoEntryWindow, OkHandsBackEveryLineShownAroundAnInsertedRow) {
  const std::int32_t rent = accountNamed("Rent");
  AutoEntryLinesTable::AutoEntryLines lines;
  lines.Account[0] = rent;
  lines.Action[0] = ConstantAmount;
  lines.Amount[0] = 145000;
  lines.Action[1] = 120;
  lines.Memo[1] = "Apartment 4B";
  // The payee's own lines, as payee maintenance hands them to the window.
  PayeeRecords::CurrentPayee().Lines = lines;
  kvtest::qt::whenFormShown("frmAutoEntry3", [](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    const ClosedAtEnd closed(w);
    ASSERT_TRUE(focusAccountBox(w));
    ASSERT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 2), "Apartment 4B");
    kvtest::qt::pressShortcut(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // Insert's access key clicks once the button has been drawn pressed.
    ASSERT_TRUE(kvtest::qt::servedUntil(
        [&w] { return w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 3) == "Apartment 4B"; }));
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 1), "");
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 2), "Rent");
    okByKey(w);
  });
  EXPECT_EQ(show(lines), 8);
  EXPECT_EQ(lines.Account[0], rent);
  EXPECT_EQ(lines.Action[0], ConstantAmount);
  EXPECT_EQ(lines.Amount[0], 145000);
  EXPECT_EQ(lines.Action[1], 120);
  EXPECT_EQ(lines.Memo[1], "Apartment 4B");
  EXPECT_EQ(lines.Action[2], 0);
}

// The mouse wheel turned by some notches (down when positive) over the widget, as the desktop sends it.
void turnWheel(QWidget* w, int notches) {
  const QPointF at(w->rect().center());
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

// A left click at a point of the window, delivered to whatever the user sees there.
void clickWindowAt(QWidget* window, QPoint at) {
  QWindow* handle = window->windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPointF local(at), global(window->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &release);
}

// Twenty lines, Fuel on line 1 and Rent on the others; the grid scrolled by the wheel until line 1
// is out of view, and no box shows while it is. Where line 1's account box stood the user sees
// row 4's account cell: a click there brings both boxes over line 4. "gifts" typed and line 4
// scrolled away too: its box closes and line 4 takes Gifts; letters and Delete in the grid then
// change no account cell. Scrolled back, the boxes stand over line 4 again; OK (F3) stores Gifts
// on line 4, and line 1 keeps Fuel.
TEST_F(QtAutoEntryWindow, TheBoxesStandOverTheLineTheyWrite) {
  const std::int32_t fuel = accountNamed("Fuel"), rent = accountNamed("Rent"), gifts = accountNamed("Gifts");
  AutoEntryLinesTable::AutoEntryLines lines = twentyLines(fuel, rent);
  kvtest::qt::whenFormShown("frmAutoEntry3", [](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    const ClosedAtEnd closed(w);
    ASSERT_TRUE(focusAccountBox(w));
    auto* grid = qobject_cast<QTableView*>(widgetOf(w.grdAutoEntry));
    QWidget* account = widgetOf(w.cboAccount);
    QWidget* action = widgetOf(w.cboAction);
    ASSERT_TRUE(grid && account && action);
    QWidget* window = grid->window();
    const auto cellInWindow = [&](int row, int col) {
      const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
      return QRect(grid->viewport()->mapTo(window, r.topLeft()), r.size());
    };
    // A box stands over its line's cell: it covers the cell's middle.
    const auto over = [&](QWidget* box, int row, int col) {
      return box->isVisible() && QRect(box->mapTo(window, QPoint(0, 0)), box->size()).contains(cellInWindow(row, col).center());
    };
    EXPECT_TRUE(over(account, 1, AutoEntryWindow::ColAccount));
    EXPECT_TRUE(over(action, 1, AutoEntryWindow::ColAction));
    const QPoint boxAt = account->mapTo(window, account->rect().center());

    turnWheel(grid->viewport(), 1);
    kvtest::qt::settle();
    ASSERT_EQ(w.grdAutoEntry.TopRow(), 4) << "one notch scrolls three rows";
    EXPECT_FALSE(account->isVisible()) << "line 1 is out of view";
    EXPECT_FALSE(action->isVisible());
    EXPECT_EQ(w.grdAutoEntry.ActiveRow(), 1);

    clickWindowAt(window, boxAt);
    kvtest::qt::settle();
    EXPECT_EQ(w.grdAutoEntry.ActiveRow(), 4);
    EXPECT_TRUE(over(account, 4, AutoEntryWindow::ColAccount));
    EXPECT_TRUE(over(action, 4, AutoEntryWindow::ColAction));
    kvtest::qt::typeInto(QApplication::focusWidget(), "gifts");
    EXPECT_EQ(w.cboAccount.Text(), "GIFTS");

    // Line 4 scrolled away with the name typed: its box closes, and the name goes to line 4.
    turnWheel(grid->viewport(), 2);
    kvtest::qt::settle();
    ASSERT_EQ(w.grdAutoEntry.TopRow(), 10);
    EXPECT_FALSE(account->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 4), "Gifts");
    // Letters and Delete in the grid change no account cell: accounts are typed into their box.
    kvtest::qt::typeInto(grid, "x");
    kvtest::qt::pressKey(grid, Qt::Key_Delete);
    kvtest::qt::settle();
    EXPECT_FALSE(w.grdAutoEntry.Editing());
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 4), "Gifts");

    turnWheel(grid->viewport(), -3);
    kvtest::qt::settle();
    ASSERT_EQ(w.grdAutoEntry.TopRow(), 1);
    EXPECT_TRUE(over(account, 4, AutoEntryWindow::ColAccount));
    EXPECT_TRUE(over(action, 4, AutoEntryWindow::ColAction));
    EXPECT_EQ(w.cboAccount.Text(), "Gifts");
    EXPECT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 1), "Fuel");
    okByKey(w);
  });
  EXPECT_EQ(show(lines), 8);
  EXPECT_EQ(lines.Account[0], fuel);
  EXPECT_EQ(lines.Account[3], gifts);
  EXPECT_EQ(lines.Account[4], rent);
}

// Down in the account box steps to the next line, Up back: past the last row shown the grid
// scrolls by one row, and the box, focused, stands over the line it now writes.
TEST_F(QtAutoEntryWindow, UpAndDownInABoxScrollItsLineIntoView) {
  const std::int32_t rent = accountNamed("Rent");
  AutoEntryLinesTable::AutoEntryLines lines = twentyLines(rent, rent);
  kvtest::qt::whenFormShown("frmAutoEntry3", [](kv::Form& f) {
    auto& w = static_cast<AutoEntryWindow&>(f);
    const ClosedAtEnd closed(w);
    ASSERT_TRUE(focusAccountBox(w));
    auto* grid = qobject_cast<QTableView*>(widgetOf(w.grdAutoEntry));
    QWidget* account = widgetOf(w.cboAccount);
    ASSERT_TRUE(grid && account);
    const auto boxOverActiveRow = [&] {
      const QRect cell = grid->visualRect(grid->model()->index(w.grdAutoEntry.ActiveRow() - 1, 0));
      return account->isVisible() && grid->viewport()->rect().contains(cell) &&
             account->geometry().contains(grid->viewport()->mapTo(account->parentWidget(), cell.center()));
    };
    const int shown = w.visibleRows();
    ASSERT_GT(shown, 3);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
      for (int i = 0; i < shown; ++i) {
        kvtest::qt::pressKey(QApplication::focusWidget(), key);
        kvtest::qt::settle();
        ASSERT_TRUE(boxOverActiveRow()) << "row " << w.grdAutoEntry.ActiveRow();
        ASSERT_EQ(QApplication::focusWidget(), account);
      }
      EXPECT_EQ(w.grdAutoEntry.ActiveRow(), key == Qt::Key_Down ? shown + 1 : 1);
      EXPECT_EQ(w.grdAutoEntry.TopRow(), key == Qt::Key_Down ? 2 : 1);
    }
  });
  EXPECT_EQ(show(lines), 0);
}

// The demo's Landlord Properties, whose automatic entry is Rent 1,450.00 (a constant amount) and
// the memo "Monthly rent", in the automatic-entry turn of payee maintenance on each engine: what OK
// stores is read back from the ledger.
class QtAutoEntryLedger : public testing::TestWithParam<kv::Engine> {
 protected:
  static constexpr int ConstantMemo = 123;
  void SetUp() override {
    KV_SKIP_WITHOUT_ENGINE(GetParam());
    demo.emplace(hostledger::DemoOptions{}, GetParam());
    db = demo->ledger.connect();
    landlord = number("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Landlord Properties'");
    rent = number("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = 'Rent'");
  }
  void TearDown() override {
    if (demo) resetAutoEntryModules();
  }
  std::int32_t number(const std::string& sql) const {
    return std::stoi(db->execute(sql, {}).rows.at(0).at(0).toText());
  }

  // The payee's lines from line 1 on: Rent 1,450.00, then a constant memo on each line after it.
  void setLines(const std::vector<std::string>& memos) const {
    db->execute("DELETE FROM PayeeAE WHERE Entity_No = 1 AND Pay_No = ?", {landlord});
    const auto add = [&](int line, std::int32_t account, int action, double amount, const std::string& memo) {
      db->execute("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount, Pay_Memo) "
                  "VALUES (1, ?, ?, ?, ?, ?, ?)",
                  {landlord, line, account, action, amount, memo});
    };
    add(0, rent, ConstantAmount, 1450, "");
    for (std::size_t i = 0; i < memos.size(); ++i) add(static_cast<int>(i + 1), 0, ConstantMemo, 0, memos[i]);
  }
  // The automatic-entry turn on the payee, its window driven by the script; OK closes it.
  void turn(const std::function<void(AutoEntryWindow&)>& script) const {
    kvtest::qt::whenFormShown("frmAutoEntry3", [script](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      const ClosedAtEnd closed(w);
      script(w);
    });
    auto& payee = PayeeRecords::CurrentPayee();
    payee.PayNo = landlord;
    payee.LoadEntries = 1;
    PayeeRecords::ReadPayeeRecord(payee);
    std::int16_t payeeIndexFlag = 0, accountIndexFlag = -1, code = -1;
    std::int32_t payeeNumber = landlord, position = 0;
    std::string title;
    AutoEntryTurn::AutoEntriesTurn(payeeIndexFlag, accountIndexFlag, payeeNumber, position, title, code);
    EXPECT_EQ(code, 8) << "closed by OK";
  }
  // The payee's stored lines, each "line:account/action/amount/memo" from line 1 on.
  std::vector<std::string> stored() const {
    std::vector<std::string> out;
    const auto result = db->execute(
        "SELECT e.Line_No, a.Account_Name, e.Pay_Action, e.Amount, e.Pay_Memo FROM PayeeAE e LEFT JOIN Accounts a "
        "ON a.Entity_No = e.Entity_No AND a.Account_No = e.Account_No WHERE e.Entity_No = 1 AND e.Pay_No = ? "
        "ORDER BY e.Line_No",
        {landlord});
    for (const auto& row : result.rows) {
      std::ostringstream line;
      line << std::stoi(row.at(0).toText()) + 1 << ':' << kv::RTrim(row.at(1).toText()) << '/' << row.at(2).toText()
           << '/' << std::stod(row.at(3).toText()) << '/' << row.at(4).toText();
      out.push_back(line.str());
    }
    return out;
  }
  // The shown window's grid cell under a right click of the user's, the pop-up's item chosen.
  static std::vector<std::string> rightClickCell(AutoEntryWindow& w, int row, int col, const std::string& item) {
    auto* grid = qobject_cast<QTableView*>(widgetOf(w.grdAutoEntry));
    if (grid == nullptr) return {};
    kvtest::qt::PopupAnswer answer(item);
    kvtest::qt::rightClickAsUser(grid->viewport(), grid->visualRect(grid->model()->index(row - 1, col - 1)).center());
    kvtest::qt::settle();
    return answer.shown;
  }
  // The code typed into the focused action box and Tab, which leaves it.
  static void typeAction(const std::string& code) {
    kvtest::qt::typeInto(QApplication::focusWidget(), code);
    kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    kvtest::qt::settle();
  }

  QApplication& app = kvtest::qt::App();
  std::optional<kvtest::qt::DemoChartLedger> demo;
  kv::qt::QtBackend ui;
  std::shared_ptr<kv::Connection> db;
  std::int32_t landlord = 0, rent = 0;
};

const std::vector<std::string> kPopUp{"&Insert Row", "&Delete Row"};

// Two memo lines under Rent. A row inserted above line 2 (Insert, Alt+S), line 2 deleted (its
// pop-up's Delete Row), or another memo typed over line 2's; then the memo action of the line
// "Monthly rent" (or "Second memo", or the memo typed) came to changed to 122 (typed, Tab): the
// line keeps its own memo, and OK stores every line with its own.
TEST_P(QtAutoEntryLedger, AMemoStaysWithItsLineAfterAnInsertOrADelete) {
  enum class Step { Insert, Delete, Type };
  const struct Case {
    const char* name;
    Step step;
    int row;  // the memo line changed afterwards
    std::string memo;
    std::vector<std::string> stored;
  } cases[] = {
      {"insert above line 2", Step::Insert, 3, "Monthly rent",
       {"1:Rent/104/1450/", "2:/122/0/Monthly rent", "3:/123/0/Second memo"}},
      {"delete line 2", Step::Delete, 2, "Second memo", {"1:Rent/104/1450/", "2:/122/0/Second memo"}},
      {"another memo typed", Step::Type, 2, "Rent for May",
       {"1:Rent/104/1450/", "2:/122/0/Rent for May", "3:/123/0/Second memo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLines({"Monthly rent", "Second memo"});
    std::string shown;
    turn([&](AutoEntryWindow& w) {
      ASSERT_TRUE(focusAccountBox(w));
      kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Down);
      kvtest::qt::settle();
      ASSERT_EQ(w.grdAutoEntry.ActiveRow(), 2);
      switch (c.step) {
        case Step::Insert:
          kvtest::qt::pressShortcut(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
          ASSERT_TRUE(kvtest::qt::servedUntil([&w] {
            return w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, 1) == "Rent" &&
                   w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, 2).empty();
          }));
          break;
        case Step::Delete:
          ASSERT_EQ(rightClickCell(w, 2, AutoEntryWindow::ColAmount, "&Delete Row"), kPopUp);
          break;
        case Step::Type:
          // Left from the account box steps to the line's memo; the first letter opens its editor.
          kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Left);
          kvtest::qt::settle();
          ASSERT_EQ(w.grdAutoEntry.ActiveCol(), AutoEntryWindow::ColAmount);
          for (const char ch : c.memo) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
          kvtest::qt::pressKey(QApplication::focusWidget(), Qt::Key_Return);
          kvtest::qt::settle();
          break;
      }
      ASSERT_EQ(w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, c.row), c.memo);
      w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColAction, c.row);
      w.ActivateEntryRow(c.row);
      ASSERT_TRUE(focusBox(w, w.cboAction));
      typeAction("122");
      shown = w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, c.row);
      okByKey(w);
    });
    EXPECT_EQ(shown, c.memo);
    EXPECT_EQ(stored(), c.stored);
  }
}

// With line 1 (Rent) current, a right click on another line and an item of its pop-up: Delete Row
// deletes the line clicked, also in an entry of 34 lines scrolled by the wheel; Insert Row puts
// the empty row above it. Over the amount being typed into line 1 the window's pop-up comes up
// too, by a right click or the menu key, and the amount typed is the line's.
TEST_P(QtAutoEntryLedger, ThePopUpActsOnTheLineItOpensOver) {
  std::vector<std::string> memos;
  for (int line = 2; line <= 34; ++line) memos.push_back("Memo " + std::to_string(line));
  std::vector<std::string> allButLine20{"1:Rent/104/1450/"};
  for (int line = 2; line <= 34; ++line)
    if (line != 20) allButLine20.push_back(std::to_string(line - (line > 20)) + ":/123/0/Memo " + std::to_string(line));
  const struct Case {
    const char* name;
    std::vector<std::string> memos;
    int notches;  // the wheel turned down first
    int row;      // the line clicked
    bool typing;  // 1500 being typed into line 1's amount, the pop-up opened over its editor
    bool dragged;  // lines 1 to 3 of the amounts dragged over first, the click inside them
    Qt::Key key;  // the pop-up opened by a key, or (none) by a right click
    std::string item;
    std::vector<int> rows;           // rows whose account and amount (or memo) are checked afterwards
    std::vector<std::string> shows;  // what they show
    std::vector<std::string> stored;
  } cases[] = {
      {"Delete Row", {"Monthly rent"}, 0, 2, false, false, Qt::Key_unknown, "&Delete Row", {1, 2},
       {"Rent 1,450.00", " "}, {"1:Rent/104/1450/"}},
      {"Insert Row", {"Monthly rent"}, 0, 2, false, false, Qt::Key_unknown, "&Insert Row", {1, 2, 3},
       {"Rent 1,450.00", " ", " Monthly rent"}, {"1:Rent/104/1450/", "2:/123/0/Monthly rent"}},
      {"Delete Row, scrolled", memos, 5, 20, false, false, Qt::Key_unknown, "&Delete Row", {1, 19, 20},
       {"Rent 1,450.00", " Memo 19", " Memo 21"}, allButLine20},
      {"Insert Row over the amount typed", {"Monthly rent"}, 0, 1, true, false, Qt::Key_unknown, "&Insert Row", {1, 2},
       {" ", "Rent 1,500.00"}, {"1:Rent/104/1500/", "2:/123/0/Monthly rent"}},
      {"Insert Row by the menu key over the amount typed", {"Monthly rent"}, 0, 1, true, false, Qt::Key_Menu,
       "&Insert Row", {1, 2}, {" ", "Rent 1,500.00"}, {"1:Rent/104/1500/", "2:/123/0/Monthly rent"}},
      {"Delete Row inside a block dragged over", {"Monthly rent", "Second memo"}, 0, 2, false, true, Qt::Key_unknown,
       "&Delete Row", {1, 2}, {"Rent 1,450.00", " Second memo"}, {"1:Rent/104/1450/", "2:/123/0/Second memo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLines(c.memos);
    turn([&](AutoEntryWindow& w) {
      ASSERT_TRUE(focusAccountBox(w));
      auto* grid = qobject_cast<QTableView*>(widgetOf(w.grdAutoEntry));
      ASSERT_NE(grid, nullptr);
      if (c.notches > 0) {
        turnWheel(grid->viewport(), c.notches);
        kvtest::qt::settle();
        ASSERT_EQ(w.grdAutoEntry.TopRow(), 1 + 3 * c.notches) << "three rows a notch";
      }
      if (c.dragged) {
        const int amount = AutoEntryWindow::ColAmount - 1;
        kvtest::qt::drag(grid, {grid->model()->index(0, amount), grid->model()->index(2, amount)});
        kvtest::qt::settle();
        ASSERT_EQ(w.grdAutoEntry.ActiveRow(), 3) << "the drag ends on line 3";
      }
      if (c.typing) {
        ASSERT_TRUE(focusFirstAmount(w));
        // The first character opens the cell's editor, which takes the others.
        for (const char ch : std::string("1500")) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
        ASSERT_TRUE(w.grdAutoEntry.Editing());
        kvtest::qt::PopupAnswer answer(c.item);
        if (c.key == Qt::Key_unknown) kvtest::qt::rightClickAsUser(QApplication::focusWidget());
        else kvtest::qt::pressKey(QApplication::focusWidget(), c.key);
        kvtest::qt::settle();
        EXPECT_EQ(answer.shown, kPopUp);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no text menu of the editor after it";
      } else {
        EXPECT_EQ(rightClickCell(w, c.row, AutoEntryWindow::ColAmount, c.item), kPopUp);
      }
      std::vector<std::string> shows;
      for (const int row : c.rows)
        shows.push_back(w.grdAutoEntry.GetText(AutoEntryWindow::ColAccount, row) + " " +
                        w.grdAutoEntry.GetText(AutoEntryWindow::ColAmount, row));
      EXPECT_EQ(shows, c.shows);
      okByKey(w);
    });
    EXPECT_EQ(stored(), c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, QtAutoEntryLedger, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
