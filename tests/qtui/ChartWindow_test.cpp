// The chart of accounts window in the real desktop backend, offscreen, on the demo ledger: the
// tree and the grid drawn filled, a node clicked, and the splitter dragged with the mouse onto
// the grid. The window is saved as qtui_chart.png beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "accounts/AccountBoxDialog.h"
#include "accounts/CashFlowSections.h"
#include "accounts/ChartWindow.h"
#include "accounts/TaxCodes.h"
#include "base/Session.h"
#include "dialogs/FindDialog.h"
#include "ledger/LedgerConnection.h"
#include "ledger/AccountFormats.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtBackend.h"
#include "qtui/DemoChartLedger.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

using kvtest::qt::DemoChartLedger;

// The chart window shown on the desktop over the demo ledger, unloaded and ended with the scope,
// before the desktop and the ledger go.
struct ShownChart {
  ShownChart() {
    w.Show();
    kvtest::qt::settle();
  }
  ~ShownChart() {
    w.Unload();
    ChartWindow::release();
  }
  QTreeWidget* tree() { return dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(ui, w.tvwCOA)); }
  QTableView* grid() { return dynamic_cast<QTableView*>(kvtest::qt::widgetOf(ui, w.grdAcct)); }
  // A click on the grid's cell (columns and rows from 1), the window active again as a user's
  // click makes it.
  void clickCell(int col, int row) {
    QTableView* view = grid();
    const QModelIndex cell = view->model()->index(row - 1, col - 1);
    QApplication::setActiveWindow(view->window());
    view->setFocus();
    view->scrollTo(cell);
    kvtest::qt::settle();
    kvtest::qt::click(view->viewport(), view->visualRect(cell).center());
    kvtest::qt::settle();
  }
  // The first category of the tree with at least this many accounts.
  kv::Node* categoryWith(int accounts) {
    for (const auto& n : w.tvwCOA.Nodes)
      if (n->Key().rfind("C_", 0) == 0 && n->Children() >= accounts) return n.get();
    return nullptr;
  }
  // The grid listing the first category that has accounts, as a click on it lists it; `account`
  // is the category's first account.
  QTableView* listFirstCategory(std::int32_t& account) {
    kv::Node* category = categoryWith(1);
    if (!category) return nullptr;
    account = ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(category->children()[0]->Tag()))];
    w.tvwCOA.SelectedItem(category);
    w.tvwCOA.NodeClick(*category);
    w.Timer1.fire();
    kvtest::qt::settle();
    return grid();
  }
  // The tree's first account node, and the account number a node of an account stands for.
  kv::Node* firstAccount() {
    for (const auto& n : w.tvwCOA.Nodes)
      if (n->Key().rfind("A_", 0) == 0) return n.get();
    return nullptr;
  }
  static std::int32_t numberOf(const kv::Node& account) {
    return ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(account.Tag()))];
  }
  // F2 on the node selected in the focused tree: the label's editor, null when none opened.
  QLineEdit* editLabel(kv::Node* node) {
    w.tvwCOA.SelectedItem(node);
    kvtest::qt::settle();
    tree()->setFocus();
    kvtest::qt::pressKey(tree(), Qt::Key_F2);
    kvtest::qt::settle();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  }
  // The first row's Starting Balance cell clicked and its editor opened; null when none opens.
  static QLineEdit* editFirstStartingBalance(QTableView* grid) {
    kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 2)).center());
    kvtest::qt::settle();
    grid->edit(grid->model()->index(0, 2));
    return qobject_cast<QLineEdit*>(grid->focusWidget());
  }
  static std::string firstStartingBalance(QTableView* grid) {
    return grid->model()->index(0, 2).data().toString().toStdString();
  }
  // The refresh timer's real ticks are let pass without running it until releaseTheRefresh, so that
  // a loaded machine's late event loop cannot run the refresh before the test fires it.
  void holdTheRefresh() {
    held_ = true;
    w.Timer1.Timer = [this, fill = w.Timer1.Timer] {
      if (!held_) fill();
    };
  }
  void releaseTheRefresh() { held_ = false; }
  DemoChartLedger demo;
  kv::qt::QtBackend ui;
  ChartWindow& w = ChartWindow::instance();

 private:
  bool held_ = false;
};

TEST(QtChartWindow, DrawsTheDemoChartAndTheSplitterFollowsTheMouse) {
  ShownChart chart;
  kv::qt::QtBackend& ui = chart.ui;
  ChartWindow& w = chart.w;
  QTreeWidget* tree = chart.tree();
  QTableView* grid = chart.grid();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Chart of Accounts");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 5);
  EXPECT_EQ(grid->model()->rowCount(), 34);
  kvtest::qt::saveShot(ui, w, "qtui_chart.png");

  // A click on a class: the grid follows once the refresh timer has run.
  chart.holdTheRefresh();
  QTreeWidgetItem* income = tree->topLevelItem(0)->child(3);
  tree->setCurrentItem(income);
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), w.tvwCOA.Nodes(1).children()[3]->Key());
  // The refresh is armed, not run: its tick fills the grid (fired here rather than waited for).
  ASSERT_TRUE(w.Timer1.running());
  EXPECT_EQ(grid->model()->rowCount(), 34);
  chart.releaseTheRefresh();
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
}

// Letters typed into the tree go to the desktop's type-ahead, which selects the first node whose
// name begins with them; the grid is filled once, when the refresh timer that the selections
// armed runs, for the node the typing ended on.
TEST(QtChartWindow, LettersTypedIntoTheTreeSelectANodeAndTheGridFollowsOnce) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTreeWidget* tree = chart.tree();
  QTableView* grid = chart.grid();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(grid, nullptr);
  int fills = 0;
  w.Timer1.Timer = [&fills, fill = w.Timer1.Timer] {
    ++fills;
    fill();
  };
  chart.holdTheRefresh();
  tree->setFocus();
  for (const char c : std::string("home r")) {
    const int key = c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(tree, &press);
    QCoreApplication::sendEvent(tree, &release);
  }
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), "Home Repairs");
  EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Home Repairs");
  ASSERT_TRUE(w.Timer1.running());
  EXPECT_EQ(fills, 0);
  chart.releaseTheRefresh();
  w.Timer1.fire();
  kvtest::qt::settle();
  EXPECT_EQ(fills, 1);
  EXPECT_FALSE(w.Timer1.running());
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(w.grdAcct.GetText(1, 2), "Home Repairs");
}

// Find in Properties for the grid's last row, below the rows shown: the view scrolls to it.
TEST(QtChartWindow, FindInPropertiesScrollsTheHitIntoView) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTableView* grid = chart.grid();
  ASSERT_NE(grid, nullptr);
  const int last = w.grdAcct.MaxRows();
  const QModelIndex hit = grid->model()->index(last - 1, 0);
  ASSERT_FALSE(grid->viewport()->rect().intersects(grid->visualRect(hit))) << "the last row starts out of view";
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& find = static_cast<FindDialog&>(f);
    find.cboFind.Text = w.grdAcct.GetText(1, last);
    find.cmdFind(0).userClick();
  });
  w.mnuFindinProp.userClick();
  kvtest::qt::settle();
  EXPECT_EQ(w.grdAcct.ActiveRow(), last);
  EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(hit))) << "the hit is on view";
}

// Ctrl+T with the tree on the account of the grid's last row, below the rows shown: the view
// scrolls to its Tax Code, and F2 opens the cell's list where the user sees it.
TEST(QtChartWindow, TaxCodeByItsKeyShowsItsCellAndItsEditor) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTableView* grid = chart.grid();
  ASSERT_NE(grid, nullptr);
  const int last = w.grdAcct.MaxRows();
  const QModelIndex cell = grid->model()->index(last - 1, 5);
  ASSERT_FALSE(grid->viewport()->rect().intersects(grid->visualRect(cell))) << "the last row starts out of view";
  kv::Node* account = nullptr;
  for (const auto& n : w.tvwCOA.Nodes)
    if (n->Key().rfind("A_", 0) == 0 && std::stol(n->Tag()) == w.grdAcct.RowData(last)) account = n.get();
  ASSERT_NE(account, nullptr);
  w.tvwCOA.SelectedItem(account);  // selected without listing its category: the grid stays
  kvtest::qt::settle();
  QApplication::setActiveWindow(grid->window());
  chart.tree()->setFocus();
  kvtest::qt::pressKey(chart.tree(), Qt::Key_T, Qt::ControlModifier);
  kvtest::qt::settle();
  ASSERT_EQ(w.grdAcct.ActiveRow(), last);
  ASSERT_EQ(w.grdAcct.ActiveCol(), 6);
  EXPECT_EQ(grid->currentIndex(), cell);
  EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(cell))) << "the cell is on view";
  kvtest::qt::pressKey(grid, Qt::Key_F2);
  kvtest::qt::settle();
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, grid) << "F2 opened the cell's editor";
  EXPECT_TRUE(grid->viewport()->rect().contains(QRect(editor->mapTo(grid->viewport(), QPoint(0, 0)), editor->size())))
      << "the editor where the user sees it";
  kvtest::qt::pressKey(editor, Qt::Key_Escape);
  kvtest::qt::settle();
}

// F2 on an account opens the label's editor in the tree; Enter renames the account in the ledger
// and the tree shows the name as stored.
TEST(QtChartWindow, F2RenamesTheSelectedAccount) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTreeWidget* tree = chart.tree();
  ASSERT_NE(tree, nullptr);
  kv::Node* account = chart.firstAccount();
  ASSERT_NE(account, nullptr);
  const std::int32_t number = ShownChart::numberOf(*account);
  auto* editor = chart.editLabel(account);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().toStdString(), account->Text());
  editor->setText("renamed by f2");
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();  // the editor commits
  kvtest::qt::settle();  // the tree shows the name
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), "RENAMED BY F2");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_RENAMED BY F2");
  EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "RENAMED BY F2");
  std::string stored;
  AccountsTable::ACTReadName(number, stored);
  EXPECT_EQ(kv::RTrim(stored), "RENAMED BY F2");
}

// A name typed into an account's label, its editor still open, is taken before a menu command
// runs by its key, as a click elsewhere would take it: Close (Ctrl+W) leaves the account renamed.
// A name the rename refuses (too long, told in its box) leaves the window open.
TEST(QtChartWindow, AMenuCommandTakesTheLabelTypedFirst) {
  std::string tooLong;
  while (tooLong.size() < 256) tooLong += "long name ";
  tooLong.resize(256);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    ShownChart chart;
    ChartWindow& w = chart.w;
    kv::Node* account = chart.firstAccount();
    ASSERT_NE(account, nullptr);
    const std::int32_t number = ShownChart::numberOf(*account);
    std::string before;
    AccountsTable::ACTReadName(number, before);
    QPointer<QLineEdit> editor = chart.editLabel(account);
    ASSERT_NE(editor, nullptr);
    editor->setText(refused ? QString::fromStdString(tooLong) : QString("renamed before close"));
    {
      kvtest::qt::BoxAnswers answers;
      if (refused) answers.expect(tooLong + "\r\nis too long. Name is limited to  255 characters.", QMessageBox::Ok);
      kvtest::qt::pressKey(editor, Qt::Key_W, Qt::ControlModifier);
      kvtest::qt::settle();
    }
    EXPECT_EQ(w.Visible(), refused);
    std::string stored;
    AccountsTable::ACTReadName(number, stored);
    EXPECT_EQ(kv::RTrim(stored), refused ? kv::RTrim(before) : "RENAMED BEFORE CLOSE");
  }
}

// Keys typed into a label's editor edit its text, whatever the tree does with them otherwise:
// Delete deletes a character, not the account; Insert adds no account, Ctrl+] moves nothing, and
// Enter on the tree's last node renames it without adding an account after it.
TEST(QtChartWindow, KeysInALabelsEditorEditItsText) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTreeWidget* tree = chart.tree();
  ASSERT_NE(tree, nullptr);
  const auto accounts = [&w] {
    std::vector<std::string> keys;
    for (const auto& n : w.tvwCOA.Nodes)
      if (n->Key().rfind("A_", 0) == 0) keys.push_back(n->Key());
    return keys;
  };
  const std::vector<std::string> before = accounts();
  kv::Node* last = w.tvwCOA.outline().back();
  ASSERT_EQ(last->Key().rfind("A_", 0), 0u) << last->Key();
  const QString name = QString::fromStdString(last->Text());
  const std::string key = last->Key();
  QPointer<QLineEdit> editor = chart.editLabel(last);
  ASSERT_NE(editor, nullptr);
  kvtest::qt::NoBoxes noBoxes;
  for (const auto& [pressed, mods] : {std::pair{Qt::Key_Home, Qt::NoModifier}, std::pair{Qt::Key_Delete, Qt::NoModifier},
                                      std::pair{Qt::Key_Insert, Qt::NoModifier},
                                      std::pair{Qt::Key_BracketRight, Qt::ControlModifier}}) {
    kvtest::qt::pressKey(editor, pressed, mods);
    kvtest::qt::settle();
    ASSERT_TRUE(editor) << "the editor stays open";
  }
  EXPECT_EQ(editor->text(), name.mid(1));
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), name.mid(1).toUpper().toStdString());
  std::vector<std::string> renamed = before;
  std::replace(renamed.begin(), renamed.end(), key, "A_" + name.mid(1).toUpper().toStdString());
  std::vector<std::string> after = accounts();
  std::sort(renamed.begin(), renamed.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, renamed);
}

// An account pressed in the tree and let go over another account of its category moves right
// after it, in the tree and in the stored chart order.
TEST(QtChartWindow, ADraggedAccountMovesAfterTheAccountItIsDroppedOn) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  QTreeWidget* tree = chart.tree();
  ASSERT_NE(tree, nullptr);
  kv::Node* category = chart.categoryWith(2);
  ASSERT_NE(category, nullptr);
  kv::Node* first = category->children()[0];
  kv::Node* second = category->children()[1];
  const std::string firstKey = first->Key(), secondKey = second->Key();
  const std::int32_t account =
      ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(first->Tag()))];
  const int position = std::stoi(first->Tag());
  w.tvwCOA.SelectedItem(first);
  kvtest::qt::settle();
  const auto itemOf = [&](const std::string& text) {
    const auto found = tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  };
  QTreeWidgetItem* from = itemOf(first->Text());
  QTreeWidgetItem* onto = itemOf(second->Text());
  ASSERT_NE(from, nullptr);
  ASSERT_NE(onto, nullptr);
  tree->scrollToItem(from);
  kvtest::qt::settle();
  const QPoint press = tree->visualItemRect(from).center();
  mouse(tree->viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
  kvtest::qt::settle();
  const QPoint drop = tree->visualItemRect(onto).center();
  mouse(tree->viewport(), QEvent::MouseMove, drop, Qt::LeftButton);
  kvtest::qt::settle();
  mouse(tree->viewport(), QEvent::MouseButtonRelease, drop, Qt::NoButton);
  kvtest::qt::settle();
  ASSERT_TRUE(w.tvwCOA.Nodes.exists(firstKey));
  EXPECT_EQ(w.tvwCOA.Nodes(firstKey).Previous(), &w.tvwCOA.Nodes(secondKey));
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), firstKey);
  EXPECT_EQ(ChartIndexTable::GRPIDXIndexOfAccount(account), position + 1);
}

// A starting balance typed into the grid is written with the net worth; Escape in the cell puts
// back the amount the row had and applies it.
TEST(QtChartWindow, EscapeInAGridCellUndoesItsChange) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  std::int32_t account = 0;
  QTableView* grid = chart.listFirstCategory(account);
  ASSERT_NE(grid, nullptr);
  const auto cell = [&] { return ShownChart::firstStartingBalance(grid); };
  const std::string before = cell();
  const double stored = w.Caches.account(account).startBalance;
  auto* editor = ShownChart::editFirstStartingBalance(grid);
  ASSERT_NE(editor, nullptr);
  editor->setText("1234.56");
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_EQ(cell(), "1,234.56");
  EXPECT_EQ(w.Caches.account(account).startBalance, 123456);
  grid->setFocus();
  kvtest::qt::pressKey(grid, Qt::Key_Escape);
  kvtest::qt::settle();
  EXPECT_EQ(cell(), before);
  EXPECT_EQ(w.Caches.account(account).startBalance, stored);
}

// A starting balance past what the cell holds, typed and committed by Enter: the limit's message
// comes once the cell's editor has closed, and the cell and the ledger keep the amount; after the
// box the figure is back in the cell's editor, selected, and typed over it goes into the cell.
TEST(QtChartWindow, AStartingBalancePastTheCellsLimitIsRefusedWithTheLimit) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  std::int32_t account = 0;
  QTableView* grid = chart.listFirstCategory(account);
  ASSERT_NE(grid, nullptr);
  const std::string before = ShownChart::firstStartingBalance(grid);
  const double stored = w.Caches.account(account).startBalance;
  QPointer<QLineEdit> editor = ShownChart::editFirstStartingBalance(grid);
  ASSERT_NE(editor, nullptr);
  editor->setText("99999999999");
  {
    kvtest::qt::BoxAnswers answers;
    answers.expect("Amount will exceed system limits of 2,000,000,009.99", QMessageBox::Ok,
                   [&editor] { EXPECT_TRUE(!editor || !editor->isVisible()) << "the cell's editor is closed"; });
    kvtest::qt::pressKey(editor, Qt::Key_Return);
    kvtest::qt::settle();
    kvtest::qt::settle();
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(ShownChart::firstStartingBalance(grid), before);
  EXPECT_EQ(w.Caches.account(account).startBalance, stored);
  ASSERT_TRUE(kvtest::qt::servedUntil([&w] { return w.grdAcct.Editing(); })) << "the figure is back in its editor";
  EXPECT_EQ((std::vector<int>{w.grdAcct.EditCol(), w.grdAcct.EditRow()}), (std::vector<int>{3, 1}));
  editor = grid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().toStdString(), "99999999999");
  EXPECT_EQ(editor->selectedText().toStdString(), "99999999999");
  kvtest::qt::pressKey(editor, Qt::Key_9, Qt::NoModifier, "9");
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_EQ(ShownChart::firstStartingBalance(grid), "9.00");
  EXPECT_EQ(w.Caches.account(account).startBalance, 900);
}

// Key sequences on a Starting Balance cell as the desktop's table takes them: an edit begun
// there is written there (Ctrl+A selects the editor's text rather than going to the Name cell;
// F2 opens the editor with its text selected), Tab and the down arrow commit it, and a move of
// the active cell by the program (the Name command from the menu) drops the editor's text. The
// account keeps its name throughout.
TEST(QtChartWindow, AnEditIsWrittenInTheCellItBeganInWhateverKeysFollow) {
  ShownChart chart;
  ChartWindow& w = chart.w;
  std::int32_t account = 0;
  QTableView* grid = chart.listFirstCategory(account);
  ASSERT_NE(grid, nullptr);
  const std::string name = w.Caches.account(account).name;
  const auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    kvtest::qt::pressKey(QApplication::focusWidget(), key, mods, text);
    kvtest::qt::settle();
  };
  const struct {
    std::vector<std::string> steps;
    double startBalance;  // cents, afterwards
  } cases[] = {
      {{"F2", "^A", "t:123", "Enter"}, 12300},
      {{"F2", "t:45", "Enter"}, 4500},
      {{"t:67", "Enter"}, 6700},
      {{"F2", "t:89", "Tab"}, 8900},
      {{"F2", "t:12", "Down"}, 1200},
      {{"F2", "t:999", "menu:Name", "Enter"}, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.steps));
    kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 2)).center());
    grid->setFocus();
    kvtest::qt::settle();
    ASSERT_EQ(w.grdAcct.ActiveCol(), 3);
    for (const std::string& step : c.steps) {
      if (step == "F2") press(Qt::Key_F2);
      else if (step == "^A") press(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
      else if (step == "Enter") press(Qt::Key_Return);
      else if (step == "Tab") press(Qt::Key_Tab, Qt::NoModifier, "\t");
      else if (step == "Down") press(Qt::Key_Down);
      else if (step == "menu:Name") w.mnuProp(1).Click(), kvtest::qt::settle();
      else for (const char ch : step.substr(2)) press(ch, Qt::NoModifier, QString(QChar(ch)));
    }
    kvtest::qt::settle();
    EXPECT_EQ(w.Caches.account(account).name, name);
    EXPECT_EQ(w.Caches.account(account).startBalance, c.startBalance);
    EXPECT_FALSE(w.grdAcct.Editing());
  }
  std::string stored;
  AccountsTable::ACTReadName(account, stored);
  EXPECT_EQ(kv::RTrim(stored), name);
}

// The chart window shown on the demo ledger for a test of its own.
class QtChart : public testing::Test, public ShownChart {};

// The tree's item that shows the text; null when none does.
QTreeWidgetItem* itemOf(QTreeWidget* tree, const std::string& text) {
  const auto found = tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// The label's editor that a second click on the selected node opens, once the double-click time
// has passed (waited for as the editor taking the focus); null when none opens.
QLineEdit* editorAfterSecondClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QPoint at = tree->visualItemRect(item).center();
  mouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) return editor;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return nullptr;
}

// The tree's labels are edited by a second click on the selected node; an editor closed with its
// text unchanged renames nothing (the category keeps its name without the colon a rename adds).
// Ctrl+C in the tree copies the selected node's name and Ctrl+V renames the selected account;
// inside the label's editor Ctrl+V pastes into its text and runs no command.
TEST_F(QtChart, TheTreesLabelsAreEditedByASecondClickAndCopiedAndPastedByKeys) {
  QTreeWidget* tree = this->tree();
  ASSERT_NE(tree, nullptr);
  const auto storedFolderName = [](std::int32_t group) {
    std::int32_t code = 0;
    std::string name;
    std::int16_t kind = 0, formatType = 0, taxCode = 0;
    ChartGroupsTable::GRPSQLRead(group, code, name, kind, formatType, taxCode);
    return kv::RTrim(name);
  };
  kv::Node* category = categoryWith(2);
  ASSERT_NE(category, nullptr);
  const std::string categoryName = category->Text();
  ASSERT_NE(categoryName.back(), ':');
  const std::int32_t group = ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(category->Tag()))];
  w.tvwCOA.SelectedItem(category);
  kvtest::qt::settle();
  tree->setFocus();
  kvtest::qt::settle();
  QLineEdit* editor = editorAfterSecondClick(tree, itemOf(tree, categoryName));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().toStdString(), categoryName);
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  kvtest::qt::settle();
  EXPECT_EQ(category->Text(), categoryName);
  EXPECT_EQ(storedFolderName(group), categoryName);

  // Copy from one account, paste onto the next.
  kv::Node* first = category->children()[0];
  kv::Node* second = category->children()[1];
  const std::int32_t secondNumber =
      ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(second->Tag()))];
  w.tvwCOA.SelectedItem(first);
  kvtest::qt::settle();
  tree->setFocus();
  kvtest::qt::pressKey(tree, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui.ClipboardGetText(), first->Text());
  editor = editorAfterSecondClick(tree, itemOf(tree, first->Text()));
  ASSERT_NE(editor, nullptr);
  ui.ClipboardSetText(" Reserve");
  kvtest::qt::pressKey(editor, Qt::Key_End);  // the editor opens with its text selected
  kvtest::qt::pressKey(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text().toStdString(), first->Text() + " Reserve");
  EXPECT_EQ(first->Text().find("Reserve"), std::string::npos);  // nothing renamed yet
  kvtest::qt::pressKey(editor, Qt::Key_Escape);
  kvtest::qt::settle();
  w.tvwCOA.SelectedItem(second);
  kvtest::qt::settle();
  tree->setFocus();
  ui.ClipboardSetText("Pasted Name");
  kvtest::qt::pressKey(tree, Qt::Key_V, Qt::ControlModifier);
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_PASTED NAME");
  std::string stored;
  AccountsTable::ACTReadName(secondNumber, stored);
  EXPECT_EQ(kv::RTrim(stored), "PASTED NAME");
  EXPECT_NE(itemOf(tree, "PASTED NAME"), nullptr);
}

// The toolbar shows a picture on every button, large at first; Small Icons shows small ones, the
// toolbar gets lower and the chart below it moves up with it.
TEST_F(QtChart, TheToolbarShowsPicturesLargeOrSmall) {
  auto* bar = dynamic_cast<QToolBar*>(kvtest::qt::widgetOf(ui, w.tbrToolbar));
  ASSERT_NE(bar, nullptr);
  const auto shown = [&](int size) {
    EXPECT_EQ(bar->iconSize(), QSize(size, size));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(w.tbrToolbar.Height(), bar->height() * 15);
    EXPECT_EQ(w.fraCOA.Top(), w.tbrToolbar.Top() + w.tbrToolbar.Height());
  };
  shown(24);
  const int large = bar->height();
  w.mnuToolBarIcons(1).userClick();
  kvtest::qt::settle();
  shown(16);
  EXPECT_LT(bar->height(), large);
}

// An account added under a category, with the tree holding the focus: the grid's active cell, on
// row 1 before and after, is drawn plain, not as a highlight left behind by the grid.
TEST_F(QtChart, AnAddedAccountLeavesNoHighlightInTheGrid) {
  auto* grid = dynamic_cast<QTableView*>(kvtest::qt::widgetOf(ui, w.grdAcct));
  ASSERT_NE(grid, nullptr);
  kv::Node* category = categoryWith(2);
  ASSERT_NE(category, nullptr);
  w.tvwCOA.userClickNode(*category);
  w.Timer1.fire();
  kvtest::qt::settle();
  ASSERT_EQ(w.grdAcct.ActiveRow(), 1);
  kvtest::qt::whenFormShown("frmActBox", [](kv::Form& box) {
    auto& accountBox = static_cast<AccountBoxDialog&>(box);
    accountBox.cboActBox.Text = "GARDEN TOOLS";
    accountBox.cmdActBox(AccountBoxDialog::OkButton).userClick();
  });
  w.mnuAdd.userClick();
  if (w.Timer1.running()) w.Timer1.fire();
  kvtest::qt::settle();
  ASSERT_TRUE(w.tvwCOA.Nodes.exists("A_GARDEN TOOLS"));
  ASSERT_FALSE(grid->hasFocus());
  // Row 1's name cell looks as row 2's does.
  const QRect first = grid->visualRect(grid->model()->index(0, 0)), second = grid->visualRect(grid->model()->index(1, 0));
  const QImage drawn = grid->viewport()->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(first.left() + 2, first.center().y()), drawn.pixelColor(second.left() + 2, second.center().y()));
}

// A name typed into a tree label that the rename refuses with a box (too long): the box comes once
// the label's editor has closed, and the account keeps its name.
TEST_F(QtChart, ARenameRefusedWithABoxShowsItOnceTheLabelsEditorHasClosed) {
  QTreeWidget* tree = this->tree();
  ASSERT_NE(tree, nullptr);
  kv::Node* account = categoryWith(1)->children()[0];
  const std::string name = account->Text();
  QPointer<QLineEdit> editor = editLabel(account);
  ASSERT_NE(editor, nullptr);
  std::string typed;
  while (typed.size() < 256) typed += "long name ";
  typed.resize(256);
  editor->setText(QString::fromStdString(typed));
  kvtest::qt::BoxAnswers answers;
  answers.expect(typed + "\r\nis too long. Name is limited to  255 characters.", QMessageBox::Ok,
                 [&editor] { EXPECT_TRUE(!editor || !editor->isVisible()) << "the label's editor is closed"; });
  kvtest::qt::pressKey(editor, Qt::Key_Return);
  kvtest::qt::settle();
  kvtest::qt::settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(account->Text(), name);
}

// The tree's third account of a category selected, the grid listing the category: the first row's
// name changed to the second's and the edit ended by a click on the third row. The rename is
// refused with its box and leaves the tree's selection as it was: tree and grid both show the
// account clicked.
TEST_F(QtChart, ANameRefusedInTheGridLeavesTheTreesSelectionAsItWas) {
  kv::Node* category = categoryWith(3);
  ASSERT_NE(category, nullptr);
  kv::Node* third = category->children()[2];
  w.tvwCOA.SelectedItem(third);
  w.tvwCOA.NodeClick(*third);
  w.Timer1.fire();
  kvtest::qt::settle();
  QTableView* grid = this->grid();
  ASSERT_NE(grid, nullptr);
  const auto name = [&](int row) { return grid->model()->index(row, 0).data().toString().toStdString(); };
  const std::string first = name(0), second = name(1);
  ASSERT_EQ(name(2), third->Text());
  kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
  kvtest::qt::settle();
  grid->edit(grid->model()->index(0, 0));
  auto* editor = qobject_cast<QLineEdit*>(grid->focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText(QString::fromStdString(second));
  kvtest::qt::BoxAnswers answers;
  answers.expect("Account:\r\n     " + kv::UCase(second) + "\r\nalready exists.", QMessageBox::Ok);
  kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(2, 0)).center());
  kvtest::qt::settle();
  kvtest::qt::settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(name(0), first);
  EXPECT_EQ(w.grdAcct.ActiveRow(), 3);
  ASSERT_NE(w.tvwCOA.SelectedItem(), nullptr);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), third->Text());
}

// Folders view with Assets selected lists its groups. On the Investments row a value is picked
// from the drop-down of the Tax Code, Section or Format Type cell and committed by Enter, by a
// click on another cell or by a click on the tree (the focus leaving the editor); the question
// "Change ... for all under:" follows, answered Yes, No or Cancel. The question waits until the
// drop-down's editor is closed: the program goes on whatever the answer, the change is taken for
// Yes and No and the cell shows its old text after Cancel.
TEST_F(QtChart, AQuestionAfterADropDownsValueWaitsForTheEditorToClose) {
  QTableView* grid = this->grid();
  QTreeWidget* tree = this->tree();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(tree, nullptr);
  w.mnuViewAccounts(3).userClick();
  for (int col : {5, 6, 8})
    if (!w.mnuViewDetailItems(col).Checked()) w.mnuViewDetailItems(col).userClick();
  kv::Node* assets = w.tvwCOA.Nodes(1).children()[0];
  w.tvwCOA.userClickNode(*assets);
  w.Timer1.fire();
  kvtest::qt::settle();
  ASSERT_EQ(w.grdAcct.GetText(1, 2), "Investments");
  const auto position = static_cast<std::size_t>(w.grdAcct.RowData(2));
  enum class Commit { Enter, OtherCell, Tree, Escape };
  const struct {
    int col;
    Commit commit;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {6, Commit::Enter, QMessageBox::Yes},       {8, Commit::Enter, QMessageBox::No},
      {5, Commit::Enter, QMessageBox::Cancel},    {6, Commit::OtherCell, QMessageBox::Cancel},
      {8, Commit::OtherCell, QMessageBox::Yes},   {5, Commit::OtherCell, QMessageBox::No},
      {6, Commit::Tree, QMessageBox::No},         {8, Commit::Tree, QMessageBox::Cancel},
      {5, Commit::Tree, QMessageBox::Yes},
      // Escape closes the drop-down's editor without the value picked: nothing is asked.
      {8, Commit::Escape, QMessageBox::NoButton},
  };
  const auto title = [](int col) {
    return std::string(col == 6 ? "Change Tax Code for all accounts under:"
                       : col == 8 ? "Change Section for all under:"
                                  : "Change Format for all under:");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col) + ", commit " + std::to_string(static_cast<int>(c.commit)) +
                 ", answer " + std::to_string(c.answer));
    const QModelIndex cell = grid->model()->index(1, c.col - 1);
    clickCell(c.col, 2);
    ASSERT_EQ(w.grdAcct.ActiveCol(), c.col);
    ASSERT_EQ(w.EditRow, 2);
    const std::string before = w.grdAcct.GetText(c.col, 2);
    grid->edit(cell);
    QComboBox* box = nullptr;
    for (QComboBox* editor : grid->viewport()->findChildren<QComboBox*>())
      if (editor->isVisible()) box = editor;
    ASSERT_NE(box, nullptr) << w.grdAcct.lastEditRefusal();
    // The next entry of the list, picked in its drop-down.
    box->showPopup();
    kvtest::qt::settle();
    kvtest::qt::pressKey(box->view(), Qt::Key_Down);
    kvtest::qt::pressKey(box->view(), Qt::Key_Return);
    kvtest::qt::settle();
    const std::string picked = box->currentText().toStdString();
    ASSERT_NE(picked, before);
    const auto noEditorShown = [grid] {
      for (QComboBox* editor : grid->viewport()->findChildren<QComboBox*>()) EXPECT_FALSE(editor->isVisible());
    };
    kvtest::qt::BoxAnswers answers;
    std::optional<kvtest::qt::NoBoxes> noBoxes;
    if (c.commit == Commit::Escape) noBoxes.emplace();
    else answers.expect(title(c.col) + "\r\n     Investments\r\nto " + picked + "?", c.answer, noEditorShown);
    if (c.col == 6 && c.answer == QMessageBox::Yes)
      answers.expect("Are you sure you want to change all Tax Codes for all categories and accounts under:\r\n"
                     "     Investments\r\nto " + picked + "?",
                     QMessageBox::No, noEditorShown);
    switch (c.commit) {
      case Commit::Enter: kvtest::qt::pressKey(box, Qt::Key_Return); break;
      case Commit::OtherCell:
        kvtest::qt::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
        break;
      case Commit::Tree: tree->setFocus(Qt::MouseFocusReason); break;
      case Commit::Escape: kvtest::qt::pressKey(box, Qt::Key_Escape); break;
    }
    kvtest::qt::settle();
    kvtest::qt::settle();
    EXPECT_FALSE(w.grdAcct.Editing());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const std::string shown = c.answer == QMessageBox::Cancel || c.commit == Commit::Escape ? before : picked;
    EXPECT_EQ(w.grdAcct.GetText(c.col, 2), shown);
    const auto& chart = ChartIndexTable::COAIndexArrays();
    const std::int32_t group = chart.groups[position];
    switch (c.col) {
      case 6: EXPECT_EQ(TaxCodes::TaxCodeName(chart.taxCodes[position], w.TaxCodeTable), shown); break;
      case 8: EXPECT_EQ(CashFlowSections::SectionName(chart.sections[position]), shown); break;
      default:
        EXPECT_EQ(AccountFormats::FormatDisplayName(w.FormatNames, w.Caches.group(group).formatType), shown);
        break;
    }
  }
}

// The keys of a step pressed on the focused widget, a word each: "F2", "Esc", "Enter", "AltDown"
// (opens a cell's drop-down list), "ListEsc" (Escape in that list, which closes it) and "t:abc",
// which types the letters.
void pressSteps(const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << step;
    if (step == "F2") kvtest::qt::pressKey(focus, Qt::Key_F2);
    else if (step == "Esc") kvtest::qt::pressKey(focus, Qt::Key_Escape);
    else if (step == "Enter") kvtest::qt::pressKey(focus, Qt::Key_Return);
    else if (step == "AltDown") kvtest::qt::pressKey(focus, Qt::Key_Down, Qt::AltModifier);
    else if (step == "ListEsc") {
      ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list is open";
      kvtest::qt::pressKey(focus, Qt::Key_Escape);
      ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is closed";
    } else {
      for (const char c : step.substr(2))
        kvtest::qt::pressKey(focus, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, QString(QChar(c)));
    }
    kvtest::qt::settle();
  }
}

// Shows the Folders view of Assets (its groups, Investments on row 2) or the Accounts view of its
// first category; the grid's widget.
QTableView* showAssets(ShownChart& chart, bool folders) {
  ChartWindow& w = chart.w;
  if (!w.mnuViewAccounts(folders ? 3 : 1).Checked()) w.mnuViewAccounts(folders ? 3 : 1).userClick();
  kv::Node* node = w.tvwCOA.Nodes(1).children()[0];
  if (!folders) node = node->children()[0]->children()[0];
  w.tvwCOA.userClickNode(*node);
  w.Timer1.fire();
  kvtest::qt::settle();
  return chart.grid();
}

// An editor left by Escape, or closed with the value it opened with, changes nothing, writes
// nothing and asks nothing. In the Folders view, Investments' Tax Code and Section (whose change a
// folder would carry to everything under it, once asked) opened by F2, with a letter typed or its
// list dropped and closed again; and Escape with no editor open, the grid's undo, with nothing
// changed to undo. In the Accounts view an account's name, which a rename would store in capitals.
TEST_F(QtChart, AnEditorLeftByEscapeOrUnchangedChangesNothing) {
  if (!w.mnuViewDetailItems(8).Checked()) w.mnuViewDetailItems(8).userClick();
  const struct Case {
    bool folders;
    int col, row;
    std::vector<std::string> steps;
  } cases[] = {
      {true, 6, 2, {"F2", "Esc"}},
      {true, 6, 2, {"F2", "AltDown", "ListEsc", "Esc"}},
      {true, 6, 2, {"F2", "t:i", "Esc"}},
      {true, 6, 2, {"F2", "Enter"}},
      {true, 6, 2, {"Esc"}},
      {true, 8, 2, {"F2", "Esc"}},
      {true, 8, 2, {"F2", "AltDown", "ListEsc", "Esc"}},
      {false, 1, 1, {"Esc"}},
      {false, 1, 1, {"F2", "Esc"}},
      {false, 1, 1, {"t:zeta", "Esc"}},
      {false, 1, 1, {"F2", "Enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.folders ? "folders, column " : "accounts, column ") + std::to_string(c.col) + ": " +
                 ::testing::PrintToString(c.steps));
    QTableView* grid = showAssets(*this, c.folders);
    ASSERT_NE(grid, nullptr);
    const auto position = static_cast<std::size_t>(w.grdAcct.RowData(c.row));
    const ChartIndexTable::ChartArrays before = ChartIndexTable::COAIndexArrays();
    const std::int32_t number = before.groups[position];
    std::string storedName;
    if (!c.folders) AccountsTable::ACTReadName(number, storedName);
    const std::string shown = w.grdAcct.GetText(c.col, c.row);
    clickCell(c.col, c.row);
    ASSERT_EQ(w.grdAcct.ActiveCol(), c.col);
    ASSERT_EQ(w.EditRow, c.row);
    {
      kvtest::qt::NoBoxes noBoxes;
      pressSteps(c.steps);
      kvtest::qt::settle();
    }
    EXPECT_FALSE(w.grdAcct.Editing());
    EXPECT_EQ(w.grdAcct.GetText(c.col, c.row), shown);
    const ChartIndexTable::ChartArrays& after = ChartIndexTable::COAIndexArrays();
    EXPECT_EQ(after.taxCodes, before.taxCodes);
    EXPECT_EQ(after.sections, before.sections);
    if (!c.folders) {
      std::string stored;
      AccountsTable::ACTReadName(number, stored);
      EXPECT_EQ(stored, storedName);
      EXPECT_EQ(w.Caches.account(number).name, kv::RTrim(storedName));
    }
  }
}

// Arrow keys, Tab and Shift+Tab, Home and End never make a hidden column the active cell: in both
// views the Section column and the others the chart opens with hidden are passed over.
TEST_F(QtChart, KeysPassOverHiddenColumns) {
  const struct Case {
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int to;
  } cases[] = {
      {7, Qt::Key_Right, Qt::NoModifier, 13}, {13, Qt::Key_Left, Qt::NoModifier, 7},
      {7, Qt::Key_Tab, Qt::NoModifier, 13},   {13, Qt::Key_Backtab, Qt::ShiftModifier, 7},
      {6, Qt::Key_End, Qt::NoModifier, 14},   {6, Qt::Key_Home, Qt::NoModifier, 1},
  };
  for (const bool folders : {true, false}) {
    QTableView* grid = showAssets(*this, folders);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(w.grdAcct.ColWidth(8), 0) << "Section starts hidden";
    for (const Case& c : cases) {
      SCOPED_TRACE((folders ? "folders, from column " : "accounts, from column ") + std::to_string(c.from) +
                   ", key " + std::to_string(c.key));
      clickCell(c.from, 1);
      ASSERT_EQ(w.grdAcct.ActiveCol(), c.from);
      kvtest::qt::pressKey(grid, c.key, c.mods, c.key == Qt::Key_Tab ? "\t" : "");
      kvtest::qt::settle();
      EXPECT_EQ(w.grdAcct.ActiveCol(), c.to);
      EXPECT_EQ(grid->currentIndex().column() + 1, c.to);
    }
  }
}

// F2 on a new account that the Add selected, then Escape in its label's editor, and Escape again
// in the tree: the node keeps the new account's name (the Add selected it, so it was not the node
// last clicked).
TEST_F(QtChart, TheLabelOfAnAddedAccountLeftByEscapeKeepsItsName) {
  QTreeWidget* tree = this->tree();
  ASSERT_NE(tree, nullptr);
  kv::Node* checking = categoryWith(1)->children()[0];
  const std::string checkingName = checking->Text();
  w.tvwCOA.userClickNode(*checking);
  w.Timer1.fire();
  kvtest::qt::settle();
  kvtest::qt::whenFormShown("frmActBox", [](kv::Form& box) {
    auto& accountBox = static_cast<AccountBoxDialog&>(box);
    accountBox.cboActBox.Text = "ZETA FUND";
    accountBox.cmdActBox(AccountBoxDialog::OkButton).userClick();
  });
  tree->setFocus();
  kvtest::qt::pressKey(tree, Qt::Key_Insert);
  if (w.Timer1.running()) w.Timer1.fire();
  kvtest::qt::settle();
  ASSERT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_ZETA FUND");
  QApplication::setActiveWindow(tree->window());
  tree->setFocus();
  kvtest::qt::pressKey(tree, Qt::Key_F2);
  kvtest::qt::settle();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  kvtest::qt::pressKey(editor, Qt::Key_Escape);
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), "ZETA FUND");
  tree->setFocus();
  kvtest::qt::pressKey(tree, Qt::Key_Escape);
  kvtest::qt::settle();
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), "ZETA FUND");
  EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "ZETA FUND");
  EXPECT_EQ(checking->Text(), checkingName);
}

}  // namespace

namespace {

// The Folders view of Assets in a window whose grid ends inside the Schedule column, scrolled to
// its left edge: Right from Schedule (clicked where it shows) makes Active From current past the
// edge, and the grid scrolls to it, its first column cut at the end of the range; F2 opens the
// cell's list where the user sees it. Left goes back to Schedule, on view too.
TEST_F(QtChart, TheGridShowsItsCurrentCell) {
  QTableView* grid = showAssets(*this, true);
  ASSERT_NE(grid, nullptr);
  const auto rectOf = [grid](int col) { return grid->visualRect(grid->model()->index(0, col - 1)); };
  // The window sized so that the grid's right edge cuts Schedule in half (the grid takes the
  // part of the width the tree leaves).
  for (int tries = 0; tries < 5; ++tries) {
    grid->horizontalScrollBar()->setValue(0);
    kvtest::qt::settle();
    const int excess = rectOf(7).center().x() - grid->viewport()->width();
    if (std::abs(excess) <= 2) break;
    w.Width = w.Width() + excess * kv::TwipsPerPixel * 100 / (100 - w.SplitPercent);
    kvtest::qt::settle();
  }
  const QRect view = grid->viewport()->rect();
  ASSERT_TRUE(view.contains(rectOf(7).topLeft()) && !view.contains(rectOf(7))) << "Schedule cut by the edge";
  ASSERT_FALSE(view.intersects(rectOf(13))) << "Active From past the edge";

  QApplication::setActiveWindow(grid->window());
  grid->setFocus();
  kvtest::qt::click(grid->viewport(), rectOf(7).intersected(view).center());
  kvtest::qt::settle();
  ASSERT_EQ(w.grdAcct.ActiveCol(), 7);
  kvtest::qt::pressKey(grid, Qt::Key_Right);
  kvtest::qt::settle();
  ASSERT_EQ(w.grdAcct.ActiveCol(), 13);
  EXPECT_TRUE(view.contains(grid->visualRect(grid->currentIndex()))) << "Active From on view";
  kvtest::qt::pressKey(grid, Qt::Key_F2);
  kvtest::qt::settle();
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, grid) << "F2 opened the cell's editor";
  EXPECT_TRUE(view.contains(QRect(editor->mapTo(grid->viewport(), QPoint(0, 0)), editor->size())))
      << "the editor where the user sees it";
  kvtest::qt::pressKey(editor, Qt::Key_Escape);
  kvtest::qt::settle();
  kvtest::qt::pressKey(grid, Qt::Key_Left);
  kvtest::qt::settle();
  EXPECT_EQ(w.grdAcct.ActiveCol(), 7);
  EXPECT_TRUE(view.intersects(grid->visualRect(grid->currentIndex())));
}

}  // namespace

namespace {

// A folder renamed by F2 in the tree, with the grid listing its contents: the caption over the
// grid names it as the tree now does, and so do the account rows' Group or Category cells; the
// ledger holds the new name. A category's name takes its colon.
TEST_F(QtChart, TheCaptionNamesAFolderAsTheTreeShowsItAfterARename) {
  const struct Case {
    const char* folder;
    const char* typed;
    const char* shown;  // as the tree shows it once renamed
    int column;         // the account rows' cell that names the folder
  } cases[] = {{"Housing", "Home Costs", "Home Costs:", 11}, {"Home", "House", "House", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    kv::Node* node = nullptr;
    for (const auto& n : w.tvwCOA.Nodes)
      if (n->Text() == c.folder) node = n.get();
    ASSERT_NE(node, nullptr);
    w.tvwCOA.userClickNode(*node);
    w.Timer1.fire();
    kvtest::qt::settle();
    ASSERT_EQ(w.lblCOA(4).Caption(), std::string("       Contents of: ") + c.folder + "     For current month: Mar");
    QLineEdit* editor = editLabel(node);
    ASSERT_NE(editor, nullptr);
    editor->setText(c.typed);
    kvtest::qt::pressKey(editor, Qt::Key_Return);
    kvtest::qt::settle();
    if (w.Timer1.running()) w.Timer1.fire();
    kvtest::qt::settle();
    ASSERT_EQ(node->Text(), c.shown);
    EXPECT_EQ(w.lblCOA(4).Caption(), std::string("       Contents of: ") + c.shown + "     For current month: Mar");
    ASSERT_GE(w.grdAcct.DataRowCnt(), 1);
    for (int row = 1; row <= w.grdAcct.DataRowCnt(); ++row) EXPECT_EQ(w.grdAcct.GetText(c.column, row), c.shown) << row;
    auto db = demo.ledger.connect();
    EXPECT_EQ(db->execute("SELECT COUNT(*) FROM COA WHERE Entity_No = 1 AND Group_Name = ?", {std::string(c.shown)})
                  .rows.at(0).at(0).toText(),
              "1");
  }
}

}  // namespace
