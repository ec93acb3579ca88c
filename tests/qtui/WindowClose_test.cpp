// The window manager's close (the close box, Alt+F4) in the real desktop backend, offscreen, on
// the demo program: a figure or a name still in an open editor is taken as the window's own Close
// or Cancel takes it, and a text refused there keeps the window, in every window alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "accounts/ChartWindow.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "payees/AutoEntryEditor.h"
#include "payees/AutoEntryWindow.h"
#include "platform/runtime/Text.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterWindow.h"
#include "qtui/DemoProgramTest.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "register/LedgerFixture.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using namespace Register;

constexpr std::int16_t kConstantAmount = 104;

kv::qt::QtBackend& desktop() { return static_cast<kv::qt::QtBackend&>(kv::backend()); }

// Keys to the widget that has the focus, as a user types them: the first one may open an editor,
// which takes the others.
void typeKeys(const std::string& text) {
  for (const char ch : text) kvtest::qt::typeInto(QApplication::focusWidget(), std::string(1, ch));
}
void pressOn(int key) {
  kvtest::qt::pressKey(QApplication::focusWidget(), key);
  kvtest::qt::settle();
}

// The window closed as the window manager closes it, every box on the way answered Yes: the boxes'
// texts.
std::vector<std::string> closeAsTheWindowManagerDoes(kv::Form& f) {
  kvtest::qt::BoxLog boxes(QMessageBox::Yes);
  kvtest::qt::closeByWindowManager(desktop().windowOf(f));
  kvtest::qt::settle();
  return boxes.shown;
}

// The chart window's first account and its label's editor (F2 in the tree); null when none opened.
kv::Node* firstAccount(ChartWindow& w) {
  for (const auto& n : w.tvwCOA.Nodes)
    if (n->Key().rfind("A_", 0) == 0) return n.get();
  return nullptr;
}
std::int32_t accountOf(const kv::Node& node) {
  return ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(std::stoi(node.Tag()))];
}
QLineEdit* editLabel(ChartWindow& w, kv::Node* node) {
  auto* tree = dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(desktop(), w.tvwCOA));
  if (!tree) return nullptr;
  QApplication::setActiveWindow(tree->window());
  w.tvwCOA.SelectedItem(node);
  kvtest::qt::settle();
  tree->setFocus();
  pressOn(Qt::Key_F2);
  return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}
// The grid listing the category of the first account, and the editor of that account's cell in the
// grid's column (from 1); null when none opened.
QLineEdit* editAccountCell(ChartWindow& w, std::int32_t& account, int col) {
  kv::Node* first = firstAccount(w);
  if (!first) return nullptr;
  account = accountOf(*first);
  w.tvwCOA.SelectedItem(first->Parent());
  w.tvwCOA.NodeClick(*first->Parent());
  w.Timer1.fire();
  kvtest::qt::settle();
  auto* grid = dynamic_cast<QTableView*>(kvtest::qt::widgetOf(desktop(), w.grdAcct));
  if (!grid) return nullptr;
  QApplication::setActiveWindow(grid->window());
  const QModelIndex cell = grid->model()->index(0, col - 1);
  kvtest::qt::click(grid->viewport(), grid->visualRect(cell).center());
  grid->setFocus();
  kvtest::qt::settle();
  grid->edit(cell);
  return qobject_cast<QLineEdit*>(grid->focusWidget());
}
std::string storedName(std::int32_t account) {
  std::string name;
  AccountsTable::ACTReadName(account, name);
  return kv::RTrim(name);
}

// The split editor over the check of 250.00 (CHECK 1004), its grid holding the focus.
int openSplit(RegisterWindow& w) {
  int check = 1;
  while (w.grdKVTrn.GetText(col::Name, check) != "CHECK 1004") ++check;
  w.grdKVTrn.SetActiveCell(col::Post, check);
  kvtest::qt::pressKey(kvtest::qt::widgetOf(desktop(), w.grdKVTrn), Qt::Key_D, Qt::ControlModifier, "\x04");
  kvtest::qt::settle();
  return check;
}

// One window with a text left in an open editor, closed by the window manager.
struct CloseCase {
  const char* name;
  const char* window;  // the window's runtime name
  // Opens the window modally from the started program; returns when it has gone.
  std::function<void(RegisterWindow&)> open;
  // In the shown window: leaves a text in an open editor.
  std::function<void(kv::Form&)> type;
  std::vector<std::string> told;  // the boxes the close shows, each answered Yes
  bool stays;                     // the close leaves the window open (closed then by Cancel)
  // Afterwards: the text reached what the window's own Close or Cancel gives it.
  std::function<void(RegisterWindow&)> check;
};

class QtWindowClose : public kvtest::qt::DemoProgramTest {};

TEST_F(QtWindowClose, TheWindowManagersCloseTakesTheTextOfAnOpenEditor) {
  int check = 0;
  std::int32_t account = 0;
  std::string nameBefore;
  std::int16_t autoResult = -1;
  AutoEntryLinesTable::AutoEntryLines lines;
  std::string tooLong;
  while (tooLong.size() < 256) tooLong += "long name ";
  tooLong.resize(256);
  std::int32_t rent = 0;

  const auto split = [&](RegisterWindow& w) { check = openSplit(w); };
  const auto chart = [](RegisterWindow&) {
    ChartWindow::ShowChartOfAccounts();
  };
  const auto autoEntries = [&](RegisterWindow&) {
    lines = {};
    lines.Account[0] = ledger.demo().groceries;
    lines.Action[0] = kConstantAmount;
    lines.Amount[0] = 4567;
    std::int16_t md = 0;
    std::string title;
    AutoEntryEditor::ShowAutoEntryWindow(md, lines, title, autoResult);
  };
  const auto splitLines = [](const std::vector<std::string>& figures) {
    return [figures](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      kvtest::qt::settle();
      QApplication::setActiveWindow(kvtest::qt::widgetOf(desktop(), d.grdSplit)->window());
      d.grdSplit.SetFocus();
      kvtest::qt::settle();
      for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i] == "Up") {
          pressOn(Qt::Key_Up);
          continue;
        }
        typeKeys(figures[i]);
        if (i + 1 < figures.size()) pressOn(Qt::Key_Return);
      }
      EXPECT_TRUE(d.grdSplit.Editing());
    };
  };
  const auto registerCharges = [&](std::vector<std::string> charges) {
    return [&check, charges](RegisterWindow& w) {
      for (std::size_t i = 0; i < charges.size(); ++i)
        EXPECT_EQ(w.grdKVTrn.GetText(col::Charge, check + static_cast<int>(i)), charges[i]);
    };
  };
  const auto chartCell = [&](int col, const std::string& typed) {
    return [&, col, typed](kv::Form& f) {
      auto& w = static_cast<ChartWindow&>(f);
      QLineEdit* editor = editAccountCell(w, account, col);
      ASSERT_NE(editor, nullptr);
      editor->setText(QString::fromStdString(typed));
    };
  };
  const auto chartLabel = [&](const std::string& typed) {
    return [&, typed](kv::Form& f) {
      auto& w = static_cast<ChartWindow&>(f);
      kv::Node* node = firstAccount(w);
      ASSERT_NE(node, nullptr);
      account = accountOf(*node);
      nameBefore = storedName(account);
      QLineEdit* editor = editLabel(w, node);
      ASSERT_NE(editor, nullptr);
      editor->setText(QString::fromStdString(typed));
    };
  };
  const auto firstAmount = [](const std::string& typed) {
    return [typed](kv::Form& f) {
      auto& w = static_cast<AutoEntryWindow&>(f);
      kvtest::qt::settle();
      QWidget* grid = kvtest::qt::widgetOf(desktop(), w.grdAutoEntry);
      ASSERT_NE(grid, nullptr);
      w.grdAutoEntry.SetActiveCell(AutoEntryWindow::ColAmount, 1);
      QApplication::setActiveWindow(grid->window());
      w.grdAutoEntry.SetFocus();
      kvtest::qt::settle();
      typeKeys(typed);
      EXPECT_TRUE(w.grdAutoEntry.Editing());
    };
  };

  const CloseCase cases[] = {
      {"split editor: a line being typed", "frmKVSplit", split, splitLines({"40", "210"}),
       {"Save changes before exiting?"}, false, registerCharges({"40.00", "210.00"})},
      {"split editor: a line past the cell's limit", "frmKVSplit", split,
       splitLines({"40", "210", "Up", "999999999999"}), {"Amount will exceed system limits of 99,999,999,999.99"}, true,
       registerCharges({"250.00"})},
      {"chart: a starting balance", "frmCOA", chart, chartCell(3, "1234.56"), {}, false,
       [&](RegisterWindow&) { EXPECT_EQ(ChartWindow::instance().Caches.account(account).startBalance, 123456); }},
      {"chart: an account's name in the grid", "frmCOA", chart, chartCell(1, "renamed in the grid"), {}, false,
       [&](RegisterWindow&) { EXPECT_EQ(storedName(account), "RENAMED IN THE GRID"); }},
      {"chart: an account's label in the tree", "frmCOA", chart, chartLabel("renamed in the tree"), {}, false,
       [&](RegisterWindow&) { EXPECT_EQ(storedName(account), "RENAMED IN THE TREE"); }},
      {"chart: a label past the name's limit", "frmCOA", chart, chartLabel(tooLong),
       {tooLong + "\r\nis too long. Name is limited to  255 characters."}, true,
       [&](RegisterWindow&) { EXPECT_EQ(storedName(account), nameBefore); }},
      {"automatic entries: an amount being typed", "frmAutoEntry3", autoEntries, firstAmount("12.34"),
       {"Save changes before exiting?"}, false,
       [&](RegisterWindow&) {
         EXPECT_EQ(autoResult, 8);
         EXPECT_EQ(lines.Amount[0], 1234);
       }},
      {"automatic entries: an account typed into its box", "frmAutoEntry3", autoEntries,
       [](kv::Form& f) {
         auto& w = static_cast<AutoEntryWindow&>(f);
         kvtest::qt::settle();
         QWidget* box = kvtest::qt::widgetOf(desktop(), w.cboAccount);
         ASSERT_NE(box, nullptr);
         QApplication::setActiveWindow(box->window());
         w.cboAccount.SetFocus();
         kvtest::qt::settle();
         ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
         typeKeys("rent");
         EXPECT_EQ(w.cboAccount.Text(), "RENT");
       },
       {"Save changes before exiting?"}, false,
       [&](RegisterWindow&) {
         EXPECT_EQ(autoResult, 8);
         EXPECT_EQ(lines.Account[0], rent);
       }},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().checking, "korvane");
    rent = std::stoi(ledger.connect()
                         ->execute("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = 'Rent'", {})
                         .rows.at(0).at(0).toText());
    bool shown = false;
    kvtest::qt::whenFormShown(c.window, [&](kv::Form& f) {
      shown = true;
      c.type(f);
      EXPECT_EQ(closeAsTheWindowManagerDoes(f), c.told);
      EXPECT_EQ(f.Visible(), c.stays);
      if (!f.Visible()) return;
      // Left by its own Cancel or Close, giving up what it holds.
      kvtest::qt::BoxLog boxes(QMessageBox::No);
      if (auto* d = dynamic_cast<SplitTransactionDialog*>(&f)) d->cmdKVSplit(2).userClick();
      else f.Unload();
      kvtest::qt::settle();
    });
    c.open(w);
    EXPECT_TRUE(shown);
    c.check(w);
    ChartWindow::release();
    DestroyAutoEntryWindow();
    kvtest::qt::endProgram();
    kvtest::qt::prepareDemoStart(ledger, windows);
  }
}

}  // namespace
